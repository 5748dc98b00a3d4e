// The record loading of a table build: the records of a line action (a
// statement of the data pool or a script, less the records of its omit
// action) and the content id of a cell.

#include <memory>
#include <optional>

#include "base/cscanner.h"
#include "db/database.h"
#include "db/query.h"
#include "document/idatabase.h"
#include "edit/table/tableparents.h"
#include "edit/table/tablescript.h"
#include "placeholders/prologs.h"
#include "script/host/execscript.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/cellinfo_steps.h"
#include "tablemodule/record_engine.h"
#include "tablemodule/script_handle.h"
#include "tables/datalinktableattr.h"

using namespace cellbuild;

// --- record loading ---

namespace {

// The words a line action may begin with, as long as they are.
constexpr size_t kProductPoolWord = sizeof("ProductPool") - 1;
constexpr size_t kFindStatementWord = sizeof("FindStatement") - 1;

// What a fetch of the records of a line action logs when it fails.
struct fetch_texts {
	const char* noMemory;
	const char* sqlFailed;
	const char* xmlForm;
	const char* xmlFailed;
};
const fetch_texts kLoadTexts{"Cannot load IDs, out of memory.", "Cannot load IDs, syntax error in sql statement.",
	"Cannot load IDs, syntax error in xmlquery statement, must be of form \"file\" statemtent",
	"Cannot load IDs, syntax error in xmlquery statement."};
const fetch_texts kOmitTexts{"Cannot load IDs, out of memory.", "Cannot load IDs to omit, syntax error in sql statement.",
	"Cannot load IDs to omit, syntax error in xmlquery statement, must be of form \"file\" statement",
	"Cannot load IDs to omit, syntax error in xmlquery statement."};

// The records of the statement text (not a script) of pool: a query of its
// database, an xmlget statement over its data folder, nothing for any other
// pool. Three numbers and the string id a row, and with groups a group text.
// Without omit they are added to ids (their group texts to groups when
// given); with omit every entry of ids equal to one of them is taken out,
// with its group text (groups given). 0, or the code of the failure, logged
// with its text of texts when there are texts.
int32 fetch_ids(const datapool& pool, const cstring& text, bool omit, idlist& ids, StringList* groups,
	const fetch_texts* texts)
{
	const auto failed = [texts](int32 code, const char* fetch_texts::*which) {
		if (texts)
			log_error(code, texts->*which);
		return code;
	};
	const auto take = [&](auto& q) {
		if (omit)
			tablerecords::omit_fetched(q, ids, *groups);
		else
			tablerecords::fetch_records(q, ids, groups);
	};
	if (pool.dbc()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return failed(cellinfo::kNoMemory, &fetch_texts::noMemory);
		q->send(text, false);
		if (!q->execute(0, true))
			return failed(cellinfo::kStatementFailed, &fetch_texts::sqlFailed);
		take(*q);
		return 0;
	}
	if (!pool.xmled())
		return 0;
	cstring path, get;
	if (const short e = statement::query_xmlget(text, path, get, ICoreServiceUtils::get_xmldatafiles()); e != 0)
		return failed(e, &fetch_texts::xmlForm);
	record_engine tree(path, pool);
	tree->send(get, false);
	if (!tree->execute(true))
		return failed(cellinfo::kStatementFailed, &fetch_texts::xmlFailed);
	take(tree.tree());
	return 0;
}

}  // namespace

int32 cellinfo::load_ids(slot_type typ, int32 actionID, idlist& ids, StringList& moreGroups, idtype& parID)
{
	statement_kind stmtType = statement::kUndef;
	cstring stmt = prepare_action(typ, actionID, stmtType);
	if (stmt.empty())
		stmt = "ProductPool selected";
	// A text that begins with a quote (a statement's file name) begins with
	// a string, not with one of the two words.
	if (stmt[0] != '"' && stmt[0] != '\'') {
		cscanner sc(stmt, nullptr, true, cscanner::cplus, true, false, true, false);
		if (sc.yylex(true, true) == cscanner::ident_) {
			const cstring word = cstring(sc.yytext).toupper();
			if (word == "PRODUCTPOOL") {
				stmt = cstring(stmt.substr(kProductPoolWord)).trim();
				stmtType = statement::kProductPool;
			} else if (word == "FINDSTATEMENT") {
				stmt = cstring(stmt.substr(kFindStatementWord)).trim();
				stmtType = statement::kFindStatement;
			}
		}
	}
	cstring omit;
	const slot_type omitSlot = typ == kCol ? kColsToOmit : kRowsToOmit;
	// The omit action and the cell's id at one look at its record; the id
	// read again after an omit action's preparation (which may run actions).
	const slot_reader cell(*this);
	if (const int32 omitAction = get_action(cell, omitSlot); omitAction > 0) {
		statement_kind omitType = statement::kUndef;
		omit = prepare_action(omitSlot, omitAction, omitType);
		parID = get_cellid();
	} else {
		const idtype id = cell.id(&IDataLinkTableAttr::GetCellID, kNoPair);
		parID = idtype(id.l1, id.l2);
	}
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined()) {
		log_error(kNoDataPool, "Cannot load IDs, no connection to data pool.");
		return kNoDataPool;
	}
	if (stmtType == statement::kProductPool || stmtType == statement::kFindStatement)
		return 0;
	if (stmtType == statement::kScript)
		return run_script(typ, actionID, stmt, ids, moreGroups);
	if (const int32 e = fetch_ids(pool, stmt, false, ids, &moreGroups, &kLoadTexts))
		return e;
	return omit.empty() ? 0 : fetch_ids(pool, omit, true, ids, &moreGroups, &kOmitTexts);
}

namespace {

// The twelve script globals of one id source: three numbers, the string id
// and its eight publication fields, the texts written as escaped literals.
void id_globals(std::string& text, const char* prefix, const idtype& id)
{
	const std::string p(prefix);
	text += "int\t\t\tg" + p + "RecordID\t\t= " + std::to_string(id.l1) + ";\n";
	text += "int\t\t\tg" + p + "RecordID2\t\t= " + std::to_string(id.l2) + ";\n";
	text += "int\t\t\tg" + p + "RecordID3\t\t= " + std::to_string(id.l3) + ";\n";
	text += "char\t\tg" + p + "RecordStringID[]\t= \"" + script::literal_escape(id.s1) + "\";\n";
	cstring f[8];
	id.s1.get_pubid_tokens(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
	static const char* const kNames[8] = {"RecordId", "GroupId", "EntityId", "EntityClass", "ParentRecordId",
		"ParentGroupId", "ParentEntityId", "ParentEntityClass"};
	for (int i = 0; i < 8; ++i)
		text += "char\t\tgPS" + p + kNames[i] + "[] = \"" + script::literal_escape(f[i]) + "\";\n";
}

}  // namespace

int32 cellinfo::run_script(slot_type typ, int32 actionID, const cstring& stmt, idlist& ids, StringList& moreGroups)
{
	// A content action (kLoadCell) gets its globals in another order, the
	// variables stored in the cell and no table information; its groups are
	// not read.
	const bool content = typ == kLoadCell;
	ctablemodel* model = table::model(fTableRef);
	ctextmodel* story = model ? model->GetParent() : nullptr;
	UIDRef docRef = fTableRef.fDB ? UIDRef(fTableRef.fDB, fTableRef.fDB->GetRootUID()) : UIDRef::gNull;
	cstring documentID;
	DataPanelDocumentServices::get_api_document_id(documentID, docRef);
	const CellFuncVars vars = content
		? CellFunctionVariableUtils::getCellFuncVarsFromCell(fTableRef, fRow, fCol, CellFunctionVariable::kContentAction)
		: CellFunctionVariableUtils::getResultCellFuncVars(fTableRef, fRow, fCol, actionID,
			  CellFunctionVariableUtils::cellInfoSlotTypeToActionType(typ));
	UIDRef live = fTableRef;
	scidlist_t products;
	StringListCl moreGroups2(0, 0), names(0, 0), values(0, 0);
	std::string text;
	{
		const script_handle hTable(script::kTable, &live), hProducts(script::kIdTypeList, &products);
		const script_handle hGroups(script::kCLStringList, &moreGroups2);
		const script_handle hNames(script::kCLStringList, &names), hValues(script::kCLStringList, &values);
		const std::string cell = "int\t\t\tgColumn\t\t= " + std::to_string(fCol) + ";\n" +
			"int\t\t\tgRow\t\t\t= " + std::to_string(fRow) + ";\n";
		const std::string lists = "IDTypeList\tgProducts \t\t\t= " + std::to_string(hProducts.handle()) + ";\n" +
			"StringList\tgMoreGroups \t\t= " + std::to_string(hGroups.handle()) + ";\n";
		text += "Table\t\tgTable \t\t\t= " + std::to_string(hTable.handle()) + ";\n";
		text += content ? lists + cell : cell + lists;
		const idtype root = table_id(), col = get_id(kCol), row = get_id(kRow);
		id_globals(text, "RootTable", root);
		id_globals(text, "Column", col);
		id_globals(text, "Row", row);
		id_globals(text, "Cell", current_id(root, col, row));
		text += "\nchar\t\tgDocumentID[]   = \"" + script::literal_escape(documentID) + "\";\n";
		for (const CellFunctionVariable& v : vars) {
			if (v.fType != CellFunctionVariable::kFunctionVariable)
				continue;
			names.insert(new cstring(v.fName));
			values.insert(new cstring(v.fValue.fActualValue));
			if (placeholders::funcvar_is_global(v.fName, actionID))
				text += "char\t\t" + std::string(v.fName) + "[]\t\t=\t\t\"" +
					script::literal_escape(v.fValue.fActualValue) + "\";\n";
		}
		text += "StringList gFuncVarNames = " + std::to_string(hNames.handle()) + ";\n";
		text += "StringList gFuncVarValues = " + std::to_string(hValues.handle()) + ";\n";
		text += "\n\n";
		text += stmt;
		char name[64];
		std::snprintf(name, sizeof name, content ? "Table module cell content action %d" : "Table module action %d",
			static_cast<int>(actionID));
		script::script_tableinfo info;
		info.fTableRef = fTableRef;
		info.fTableColumn = fCol;
		info.fTableRow = fRow;
		info.fTableSlotType = typ;
		const bool ran = script::exec_script_text(text, &docRef, story, 0, 0, nullptr, UIDRef::gNull, -1, nullptr,
			name, actionID, content ? nullptr : &info);
		// The script may have changed the table's lines or ids.
		table::parent_index::forget(fTableRef);
		if (!ran) {
			ids.clear(true);
			moreGroups.clear(true);
			log_error(kScriptFailed, format("Script %ld returned with error code.", actionID));
			return kScriptFailed;
		}
	}
	for (scid_t* id = products.first(); id; id = products.next())
		ids.insert(new idtype(*id));
	for (cstring* g = moreGroups2.first(); !content && g; g = moreGroups2.next())
		moreGroups.insert(new cstring(*g));
	return 0;
}

int32 cellinfo::load_contentid()
{
	if (!bound())
		return -1;
	// The content action is prepared only for a cell whose content comes
	// from it.
	if (cell_int(kContentType) == 0)
		return 0;
	statement_kind kind = statement::kUndef;
	cstring text = prepare_action(kLoadCell, kind);
	const int32 actionID = cell_int(kContentTypeEntry);
	idlist ids;
	struct ids_guard {
		idlist& i;
		~ids_guard() { i.clear(true); }
	} guard{ids};
	if (!text.empty() && actionID > 0) {
		int32 e = 0;
		if (kind == statement::kScript) {
			StringList unusedGroups;
			e = run_script(kLoadCell, actionID, text, ids, unusedGroups);
			unusedGroups.clear(true);
		} else {
			statement::clean_pragmavars(text, nullptr);
			for (const CellFunctionVariable& v : CellFunctionVariableUtils::getCellFuncVarsFromCell(fTableRef, fRow,
					 fCol, CellFunctionVariable::kContentAction)) {
				text.replace_all(cstring("<") + v.fName + ">", v.fValue.fActualValue);
				replace_key(text, v.fName.c_str(), v.fValue.fActualValue);
			}
			datapool pool = ICoreServiceUtils::get_datapool(false, true);
			e = pool.defined() ? fetch_ids(pool, text, false, ids, nullptr, nullptr) : kNoDataPool;
		}
		if (e != 0)
			return e;
	}
	idtype* first = ids.first();
	return set_contentid(first ? *first : kNoRecord);
}
