// The build of a data-driven table: action preparation, record loading, row
// and column expansion, the content linking of the cells, cleaning, and the
// driver that runs them in order (cellinfo::apply). The insertion and marking
// of the new lines are in cellinfo_marks.cpp.
//
// Generated lines carry no mark of their own: they are known by the parent
// ids written into their cells, which is how the next build or a reduce
// finds and removes them.

#include <algorithm>
#include <memory>
#include <optional>

#include "base/corestate.h"
#include "base/cregex.h"
#include "base/cscanner.h"
#include "base/optquote.h"
#include "db/database.h"
#include "db/query.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "edit/table/tablescript.h"
#include "facades/cmdutils.h"
#include "placeholders/prologs.h"
#include "script/host/execscript.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/statement1.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/datapanel.h"
#include "tablemodule/record_engine.h"
#include "tablemodule/script_handle.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"
#include "tables/datalinktabletableattr.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

cellinfo::placeholder_hooks cellinfo::stPlaceholderHooks;

namespace {

const idtype kNoRecord(0L, 0L, 0L, cstring());
const idtype kNoPair(0L, 0L);
// A tag the placeholder statement of a cell may answer.
const cregex stStatementTag("[<][a-zA-Z_#][^>]+[>]");

// The log's printf with every integer argument written as an int.
inline int narrow(long v) { return static_cast<int>(v); }
inline int narrow(int v) { return v; }
inline const char* narrow(const char* v) { return v; }

template <class... A>
void logf(const char* fmt, A... args)
{
	if constexpr (sizeof...(A) == 0)
		wlog("%s", fmt);
	else
		wlog(fmt, narrow(args)...);
}

void log_error(long code, const cstring& message)
{
	logf("# Error %d : ", static_cast<int>(code));
	wlog(message);
	logf("\n");
}

cstring format(const char* fmt, long a, long b = 0, long c = 0, long d = 0, long e = 0)
{
	char buf[256];
	std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
	return cstring(buf);
}

cstring number(long long v)
{
	cstring out;
	append_decimal(out, v);
	return out;
}

// A value as a quoted SQL literal: single quotes doubled inside.
cstring quoted(const cstring& v)
{
	cstring s(v);
	s.replace_all("'", "''");
	return cstring("'") + s + "'";
}

// Every key an action's text is prepared with (of ids, variables, mappings, parent macros, tags) begins
// with "<": a text without one holds none, and no step writes one but a value it replaces a key with.
bool keyless(const cstring& text) { return text.find('<') == std::string::npos; }

// The three forms of a quoted key ("<&Name>"): <Name> quoted, <Unquoted_Name>
// with its quotes doubled, <Content_Name> as it stands.
void replace_key(cstring& text, const char* name, const cstring& value)
{
	// All three forms hold the name.
	if (keyless(text) || text.find(name) == std::string::npos)
		return;
	text.replace_qu(cstring("<&") + name + ">", value);
}

// The number keys, the string key and (unless withFields is false) the
// eight publication fields of one id source.
void replace_source(cstring& text, const char* prefix, const idtype& id, bool numbers, bool withFields)
{
	// Every key of the source holds its prefix: a text without it keeps as
	// it is.
	if (keyless(text) || text.find(prefix) == std::string::npos)
		return;
	const cstring p(prefix);
	// One key buffer for all the keys looked up: "<" (for the numbers) and
	// the prefix, then each key's rest.
	cstring key("<");
	key += p;
	const auto with = [&](size_t from, const char* rest) -> const cstring& {
		key.resize(from);
		key += rest;
		return key;
	};
	if (numbers) {
		// A number is written only for a key the text holds, each place
		// from the first one found on, left to right (a number holds no key).
		const auto put = [&](const char* suffix, long long value) {
			if (keyless(text))
				return;
			size_t at = text.find(with(p.size() + 1, suffix));
			if (at == std::string::npos)
				return;
			const cstring n = number(value);
			for (; at != std::string::npos; at = text.find(key, at + n.size()))
				text.replace(at, key.size(), n);
		};
		put("RecordID>", id.l1);
		put("RecordID2>", id.l2);
		put("RecordID3>", id.l3);
		replace_key(text, with(p.size() + 1, "RecordStringID").c_str() + 1, id.s1);
	}
	// Every field key is the prefix with "Record." or "Entity.".
	if (!withFields || keyless(text) ||
		(text.find(with(p.size() + 1, "Record.").c_str() + 1) == std::string::npos &&
						   text.find(with(p.size() + 1, "Entity.").c_str() + 1) == std::string::npos))
		return;
	cstring f[8];
	id.s1.get_pubid_tokens(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
	static const char* const kFields[8] = {"Record.Id", "Record.GroupId", "Entity.Id", "Entity.Class",
		"Record.ParentId", "Record.ParentGroupId", "Entity.ParentId", "Entity.ParentClass"};
	for (int i = 0; i < 8; ++i) {
		replace_key(text, with(p.size() + 1, kFields[i]).c_str() + 1, f[i]);
	}
}

}  // namespace

// --- ids ---

idtype cellinfo::get_tableid(cstring& objectName) const
{
	objectName = cstring();
	if (!bound())
		return kNoRecord;
	int32 v = 0;
	idtype unused;
	get_table(kTableObjectName, v, objectName, unused);
	return table_id();
}

idtype cellinfo::table_id() const
{
	// The slot's id through the record's getter; the empty id without a table model or a record.
	const IDataLinkTableTableAttr* a = tableattrs::table_record(table::model(fTableRef));
	return a ? a->GetID() : kNoRecord;
}

int32 cellinfo::set_tableid(const idtype& id, const cstring& objectName)
{
	if (!bound())
		return static_cast<int32>(table::tableRefErr);
	const int32 e = put_table(kTableID, 0, cstring(), id);
	if (e != 0)
		return e;
	return put_table(kTableObjectName, 0, objectName, idtype());
}

namespace {

// The number an id-source code names; false for a code outside the table.
bool source_number(int32 code, const idtype& root, const idtype& col, const idtype& row, SInt32& out)
{
	const idtype* src = code >= 2 && code <= 5 ? &root : code >= 7 && code <= 10 ? &col : code >= 12 && code <= 15 ? &row : nullptr;
	if (!src)
		return false;
	switch ((code - 2) % 5) {
	case 0: out = src->l1; break;
	case 1: out = src->l2; break;
	case 2: out = src->l3; break;
	default: out = static_cast<SInt32>(src->s1); break;
	}
	return true;
}

}  // namespace

idtype cellinfo::current_id() const { return current_id(table::model(fTableRef)); }

idtype cellinfo::current_id(ctablemodel* t) const
{
	const slot_reader cell(t, fRow, fCol);
	if (!cell.bound())
		return kNoRecord;
	return cell.number(kContentType) != 0 ? cell.id(kContentID, kNoRecord) : mapped_id(cell);
}

idtype cellinfo::mapped_id(const slot_reader& cell, std::optional<idtype>* root) const
{
	// The id-source codes are the four numbers of the content map.
	const idtype map = cell.id(&IDataLinkTableAttr::GetContentMap, idtype(0L, 0L, 0L, 0L));
	const int32 f1 = map.l1, f2 = map.l2, f3 = map.l3, fs = map.l4;
	// Only the id sources the codes name are read.
	const auto names = [&](int32 low, int32 high, int32 bit) {
		const auto in = [&](int32 code) { return code >= low && code <= high; };
		return in(f1) || in(f2) || in(f3) || in(fs) || (fs > 15 && (fs & bit) != 0);
	};
	const auto table = [&]() -> idtype {
		if (!root)
			return table_id();
		if (!*root)
			*root = table_id();
		return **root;
	};
	return composed_id(f1, f2, f3, fs, names(2, 5, 16) ? table() : kNoRecord,
		names(7, 10, 64) ? cell.id(&IDataLinkTableAttr::GetColID, kNoRecord) : kNoRecord,
		names(12, 15, 32) ? cell.id(&IDataLinkTableAttr::GetRowID, kNoRecord) : kNoRecord);
}

idtype cellinfo::current_id(const idtype& root, const idtype& col, const idtype& row) const
{
	const slot_reader cell(*this);
	if (!cell.bound())
		return kNoRecord;
	int32 type = 0, entry = 0, f1 = 0, f2 = 0, f3 = 0, fs = 0;
	id_sources(cell, type, entry, f1, f2, f3, fs);
	return type != 0 ? cell.id(kContentID, kNoRecord) : composed_id(f1, f2, f3, fs, root, col, row);
}

idtype cellinfo::composed_id(int32 f1, int32 f2, int32 f3, int32 fs, const idtype& root, const idtype& col,
	const idtype& row)
{
	idtype id = kNoRecord;
	source_number(f1, root, col, row, id.l1);
	source_number(f2, root, col, row, id.l2);
	source_number(f3, root, col, row, id.l3);
	SInt32 n = 0;
	if (fs == 5 || fs == 10 || fs == 15)
		id.s1 = fs == 5 ? root.s1 : fs == 10 ? col.s1 : row.s1;
	else if (source_number(fs, root, col, row, n))
		id.s1 = number(n);
	else if (fs == 16 || fs == 32 || fs == 64)
		id.s1 = fs == 16 ? root.s1 : fs == 32 ? row.s1 : col.s1;
	else if (fs > 15) {
		id.s1 = cstring();
		if (fs & 16)
			id.s1 += root.s1;
		id.s1 += cstring::stStringIDDelim;
		if (fs & 64)
			id.s1 += col.s1;
		id.s1 += cstring::stStringIDDelim;
		if (fs & 32)
			id.s1 += row.s1;
	}
	return id;
}

// --- preparation ---

cstring cellinfo::prepare_action(slot_type slot, statement_kind& type)
{
	return prepare_action(slot, get_action(slot), type);
}

cstring cellinfo::prepare_action(slot_type slot, int32 actionID, statement_kind& type)
{
	type = statement::kUndef;
	if (actionID <= 0)
		return cstring();
	DataPanel::action* a = DataPanel::find(DataPanel::stActions, actionID);
	if (!a || a->statement.empty())
		return cstring();
	return prepared_text(slot, actionID, a->statement, type);
}

cstring cellinfo::prepare_action(slot_type slot, const cstring& text, statement_kind& type)
{
	return prepared_text(slot, get_action(slot), text, type);
}

cstring cellinfo::prepared_text(slot_type slot, int32 actionID, const cstring& text, statement_kind& type)
{
	cstring result(text);
	read_identmappings();
	// The table's, the column's and the row's ids are read at their first
	// use, and before the cell's variables where used after them (their
	// scripts may change the ids): a text that names none needs none.
	std::optional<idtype> rootId, colId, rowId;
	const auto root = [&]() -> const idtype& { return rootId ? *rootId : *(rootId = table_id()); };
	const auto col = [&]() -> const idtype& { return colId ? *colId : *(colId = get_id(kCol)); };
	const auto row = [&]() -> const idtype& { return rowId ? *rowId : *(rowId = get_id(kRow)); };
	const auto source = [&](const char* prefix, const auto& id) {
		// replace_source leaves a text without a key or the prefix as it is.
		if (!keyless(result) && result.find(prefix) != std::string::npos)
			replace_source(result, prefix, id(), true, true);
	};
	// The cell's own id is composed once, for a text that names it.
	std::optional<idtype> cell;
	const auto cell_source = [&](bool numbers, bool withFields) {
		if (keyless(result) || result.find("Cell") == std::string::npos)
			return;
		if (!cell)
			cell = current_id(root(), col(), row());
		replace_source(result, "Cell", *cell, numbers, withFields);
	};
	source("RootTable", root);
	source("Column", col);
	source("Row", row);
	cell_source(true, false);
	statement::clean_pragmavars(result, nullptr);
	// Read before the cell's variables only when making those may run actions, else where used.
	if ((fIdentMappings.length() != 0 || !cell) && CellFunctionVariableUtils::actionMayDefineVars(actionID))
		(void)root(), (void)col(), (void)row();
	for (const CellFunctionVariable& v : CellFunctionVariableUtils::getResultCellFuncVars(fTableRef, fRow, fCol,
			 actionID, CellFunctionVariableUtils::cellInfoSlotTypeToActionType(slot)))
		replace_key(result, v.fName.c_str(), v.fValue.fActualValue);
	cell_source(false, true);
	for (idtype* m = fIdentMappings.first(); m; m = fIdentMappings.next()) {
		const int32 code = m->l1;
		SInt32 n = 0;
		const cstring key = cstring("<") + m->s1 + ">";
		if (code == 5 || code == 10 || code == 15)
			result.replace_all(key, quoted(code == 5 ? root().s1 : code == 10 ? col().s1 : row().s1));
		else if (source_number(code, root(), col(), row(), n))
			result.replace_all(key, number(n));
	}
	replace_parent_macros(slot, result);
	// When the cell's text can be found: the tags the placeholder statement
	// of the cell's place knows, and the statement kind for the current pool
	// (from the text before those tags). The cell's position in the story is
	// looked up only for a text that still holds a tag, since finding it
	// walks the rows before the cell.
	ctablemodel* model = table::model(fTableRef);
	GridAddress at(fRow, fCol);
	if (!model || !table::justify_cells(fTableRef, at) || !model->IsAnchor(at) || !model->GetParent())
		return result;
	type = statement::text_kind(result, ICoreServiceUtils::get_datapool(false, true));
	int len = 0;
	ctextmodel* story = nullptr;
	long start = 0, length = 0;
	if (may_hold_tag(result) && stStatementTag.search(result, len, 0) >= 0 &&
		table::get_text_model(fTableRef, fCol, fRow, story, start, length) == 0 && story) {
		statement1 tags(result);
		tags.Init(story, static_cast<SInt32>(start), 0);
		cstring replaced;
		tags.replace_tags(replaced);
		result = replaced;
	}
	return result;
}

bool cellinfo::may_hold_tag(const cstring& text)
{
	const auto opens = [](char c) {
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
	};
	for (size_t at = text.find('<'); at != std::string::npos && at + 1 < text.size(); at = text.find('<', at + 1))
		if (opens(text[at + 1])) {
			const size_t close = text.find('>', at + 2);
			if (close == std::string::npos)
				return false;
			if (close > at + 2)
				return true;
		}
	return false;
}

bool cellinfo::may_hold_tables(ctextmodel* story)
{
	// table::count reads the text from the story's start, the primary
	// thread's bytes when it has one.
	const ctext* text = story ? story->get_ctext() : nullptr;
	return !text || story->GetPrimaryStoryThreadSpan() <= 0 || text->fText.find("TTT") != std::string::npos;
}

namespace {

// One or more steps (RowParent. or ColParent.) and the record name.
const cregex stParentExp("<(((Row)|(Col))Parent\\.)+((Row)|(Column)|(Cell))(Record)[a-zA-Z0-9]*>");

}  // namespace

void cellinfo::replace_parent_macros(slot_type slot, cstring& text)
{
	// The parent search reads the cell's owner number in the direction of
	// the slot from the cell itself; the stored one is back when the text is
	// done. Its lines are read into a live index before the change.
	// Every macro holds "Parent.": a text without it has none to search for,
	// and a cell with a record keeps its owner number as it is.
	const bool any = text.find("Parent.") != std::string::npos;
	if (!any) {
		table::parent_index::keep(fTableRef, fRow, fCol);
		if (tableattrs::cell_record(table::model(fTableRef), fRow, fCol, false))
			return;
	}
	const idtype held = cell_id(kCellOwnerCell, idtype(-1L, -1L));
	idtype now(held.l1, held.l2);
	(slot == kRow ? now.l1 : now.l2) = slot == kRow ? fRow : fCol;
	if (any)
		table::parent_index::keep(fTableRef, fRow, fCol);
	put_cell(kCellOwnerCell, 0, cstring(), now);
	int len = 0;
	for (int pos = any ? stParentExp.search(text, len, 0) : -1; pos >= 0; pos = stParentExp.search(text, len, pos)) {
		std::vector<std::string> parts;
		const std::string inner = text.substr(static_cast<size_t>(pos) + 1, static_cast<size_t>(len) - 2);
		for (size_t from = 0;;) {
			const size_t dot = inner.find('.', from);
			parts.push_back(inner.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
			if (dot == std::string::npos)
				break;
			from = dot + 1;
		}
		long r = fRow, c = fCol;
		bool reached = true;
		for (long i = static_cast<long>(parts.size()) - 2; i >= 0 && reached; --i) {
			const std::string& step = parts[static_cast<size_t>(i)];
			if (step != "RowParent" && step != "ColParent")
				continue;
			long pr = -1, pc = -1;
			table::cell_get_parent(fTableRef, r, c, step == "RowParent" ? 1 : 2, pr, pc);
			reached = pr >= 0;
			r = pr;
			c = pc;
		}
		cstring value("0");
		if (reached) {
			const cellinfo p(fTableRef, static_cast<int32>(r), static_cast<int32>(c), false);
			const std::string& name = parts.back();
			const idtype id = name.find("Row") != std::string::npos ? p.get_id(kRow)
				: name.find("Column") != std::string::npos            ? p.get_id(kCol)
																	   : p.current_id();
			if (name.find("String") != std::string::npos)
				value = quoted(id.s1);
			else if (name.find("ID3") != std::string::npos)
				value = number(id.l3);
			else if (name.find("ID2") != std::string::npos)
				value = number(id.l2);
			else if (name.find("ID") != std::string::npos)
				value = number(id.l1);
		}
		text.replace(static_cast<size_t>(pos), static_cast<size_t>(len), value);
		pos += static_cast<int>(value.size());
	}
	put_cell(kCellOwnerCell, 0, cstring(), held);
}

// --- record loading ---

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
				stmt = cstring(stmt.substr(11)).trim();
				stmtType = statement::kProductPool;
			} else if (word == "FINDSTATEMENT") {
				stmt = cstring(stmt.substr(13)).trim();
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
		log_error(405, "Cannot load IDs, no connection to data pool.");
		return 405;
	}
	if (stmtType == statement::kProductPool || stmtType == statement::kFindStatement)
		return 0;
	if (stmtType == statement::kScript)
		return run_script(typ, actionID, stmt, ids, moreGroups);
	if (pool.dbc()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q) {
			log_error(-108, "Cannot load IDs, out of memory.");
			return -108;
		}
		q->send(stmt, false);
		if (!q->execute(0, true)) {
			log_error(401, "Cannot load IDs, syntax error in sql statement.");
			return 401;
		}
		tablerecords::fetch_records(*q, ids, &moreGroups);
		if (!omit.empty()) {
			std::unique_ptr<database::query> o(pool.dbc()->new_query());
			if (!o) {
				log_error(-108, "Cannot load IDs, out of memory.");
				return -108;
			}
			o->send(omit, false);
			if (!o->execute(0, true)) {
				log_error(401, "Cannot load IDs to omit, syntax error in sql statement.");
				return 401;
			}
			tablerecords::omit_fetched(*o, ids, moreGroups);
		}
		return 0;
	}
	if (!pool.xmled())
		return 0;
	cstring path, get;
	short e = statement::query_xmlget(stmt, path, get, ICoreServiceUtils::get_xmldatafiles());
	if (e != 0) {
		log_error(e, "Cannot load IDs, syntax error in xmlquery statement, must be of form \"file\" statemtent");
		return e;
	}
	{
		record_engine tree(path, pool);
		tree->send(get, false);
		if (!tree->execute(true)) {
			log_error(401, "Cannot load IDs, syntax error in xmlquery statement.");
			return 401;
		}
		tablerecords::fetch_records(tree.tree(), ids, &moreGroups);
	}
	if (omit.empty())
		return 0;
	e = statement::query_xmlget(omit, path, get, ICoreServiceUtils::get_xmldatafiles());
	if (e != 0) {
		log_error(e,
			"Cannot load IDs to omit, syntax error in xmlquery statement, must be of form \"file\" statement");
		return e;
	}
	record_engine otree(path, pool);
	otree->send(get, false);
	if (!otree->execute(true)) {
		log_error(401, "Cannot load IDs to omit, syntax error in xmlquery statement.");
		return 401;
	}
	tablerecords::omit_fetched(otree.tree(), ids, moreGroups);
	return 0;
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
			log_error(403, format("Script %ld returned with error code.", actionID));
			return 403;
		}
	}
	for (scid_t* id = products.first(); id; id = products.next())
		ids.insert(new idtype(*id));
	for (cstring* g = moreGroups2.first(); !content && g; g = moreGroups2.next())
		moreGroups.insert(new cstring(*g));
	return 0;
}

namespace {

// The records of a statement (not a script) of the current data pool, three
// numbers and the string id a row, into ids.
int32 fetch_statement(const cstring& text, idlist& ids)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 405;
	if (pool.dbc()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return -108;
		q->send(text, false);
		if (!q->execute(0, true))
			return 401;
		tablerecords::fetch_records(*q, ids, nullptr);
	} else if (pool.xmled()) {
		cstring path, get;
		const short e = statement::query_xmlget(text, path, get, ICoreServiceUtils::get_xmldatafiles());
		if (e != 0)
			return e;
		record_engine tree(path, pool);
		tree->send(get, false);
		if (!tree->execute(true))
			return 401;
		tablerecords::fetch_records(tree.tree(), ids, nullptr);
	}
	return 0;
}

}  // namespace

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
			e = fetch_statement(text, ids);
		}
		if (e != 0)
			return e;
	}
	idtype* first = ids.first();
	return set_contentid(first ? *first : kNoRecord);
}

// --- expansion ---

int32 cellinfo::apply(slot_type typ, long& countCreated, long& countResults)
{
	countCreated = countResults = 0;
	if (!fTableRef.fDB || !fTableRef.fUID.Get()) {
		log_error(11, "Table not found");
		return 11;
	}
	ctablemodel* model = table::model(fTableRef);
	if (!model) {
		log_error(11, "Table model not found, internal document error");
		return 11;
	}
	// The action and id at one look at the record: a cell without an id would
	// mark its lines with the empty pair, which cleaning reads as "not generated".
	const slot_reader own(model, fRow, fCol);
	const int32 actionID = get_action(own, typ);
	if (actionID <= 0)
		return 0;
	if (const idtype id = own.id(&IDataLinkTableAttr::GetCellID, kNoPair); idtype(id.l1, id.l2) == kNoPair)
		init_cellid();
	idlist ids;
	StringList moreGroups;
	idtype parID;
	struct lists_guard {
		idlist& i;
		StringList& g;
		~lists_guard()
		{
			i.clear(true);
			g.clear(true);
		}
	} guard{ids, moreGroups};
	int32 e = load_ids(typ, actionID, ids, moreGroups, parID);
	if (e != 0)
		return e;
	if (ids.length() == 0)
		ids.insert(new idtype(kNoRecord));
	else
		countResults = ids.length();
	const bool rows = typ != kCol;
	const long count = ids.length();
	// Both read afresh (the action may have been a script); from here on the build only edits this model.
	ctablemodel* const built = table::model(fTableRef);
	const slot_reader sizes(built, fRow, fCol);
	const int32 blockSize = sizes.number(typ == kRow ? &IDataLinkTableAttr::GetRowBlockSize : &IDataLinkTableAttr::GetColBlockSize);
	const int32 many = sizes.number(typ == kRow ? &IDataLinkTableAttr::GetRowMany : &IDataLinkTableAttr::GetColMany);
	const int32 pos = rows ? fRow : fCol;
	bool first = true, created = false;
	long ix = 0;
	const char* what = rows ? "rows" : "columns";
	for (idtype* id = ids.first(); id; id = ids.next()) {
		if (blockSize <= 1) {
			if (!first) {
				if (!created) {
					const long n = count - 1;
					if (n == 1)
						logf(rows ? "# Creating new row under cell [%d, %d] ..." : "# Creating new column after cell [%d, %d] ...",
							fRow, fCol);
					else
						logf(rows ? "# Creating %d new rows under cell [%d, %d] ..."
								  : "# Creating %d new columns after cell [%d, %d] ...",
							static_cast<int>(n), fRow, fCol);
					e = rows ? table::insert_rows(fTableRef, fRow + countCreated, n, Tables::eAfter, 0)
							 : table::insert_cols(fTableRef, fCol + countCreated, n, Tables::eAfter, 0);
					if (e != 0) {
						log_error(e, format(rows ? "Cannot insert row %ld" : "\nCannot insert column %ld",
										 pos + countCreated + 1));
						return e;
					}
					logf(" done.\n");
					created = true;
					const int32 nrows = built ? built->GetTotalRows().count : 0;
					const int32 ncols = built ? built->GetTotalCols().count : 0;
					if (rows && n == 1)
						logf("# Copy content of [%d, %d-%d] to row %d ...", fRow, fCol, ncols - 1, fRow + 1);
					else if (rows)
						logf("# Copy content of [%d, %d-%d] to rows %d - %d ...", fRow, fCol, ncols - 1, fRow + 1,
							static_cast<int>(fRow + n));
					else if (n == 1)
						logf("# Copy content of [%d-%d, %d] to column %d ...", fRow, nrows - 1, fCol, fCol + 1);
					else
						logf("# Copy content of [%d-%d, %d] to columns %d - %d ...", fRow, nrows - 1, fCol, fCol + 1,
							static_cast<int>(fCol + n));
					// One handle moved over the new cells: each gets an id and
					// the content of its model cell. The copies change no
					// lines: the table's model and size stay the ones read,
					// every cell named is inside them.
					cellinfo target(built, 0, 0, false);
					for (long k = n; k >= 1 && e == 0; --k) {
						const int32 last = rows ? ncols - 1 : nrows - 1;
						for (int32 c = last; c >= (rows ? fCol : fRow) && e == 0; --c) {
							target.fRow = rows ? fRow + static_cast<int32>(k) : c;
							target.fCol = rows ? c : fCol + static_cast<int32>(k);
							slot_writer(built, target.fRow, target.fCol).put(&IDataLinkTableAttr::SetCellID, next_cellid());
							e = !target.fTableRef.fDB ? 11
								: rows               ? target.copy_cell_from(built, fRow, c)
													 : target.copy_cell_from(built, c, fCol);
							if (e != 0)
								log_error(e, format(rows ? "Cannot copy content of row %ld to row %ld, failed at column %ld"
														 : "Cannot copy content of column %ld to column %ld, failed at row %ld",
												 pos, pos + k, c));
						}
					}
					logf(" done.\n");
					if (e != 0)
						return e;
				}
				countCreated += 1;
				if ((e = merge_cells(typ, static_cast<int32>(countCreated))) != 0) {
					log_error(e, format("Cannot merge cells at cell [%ld, %ld]", fRow, fCol));
					return e;
				}
				if ((e = set_parent(built, typ, static_cast<int32>(countCreated), parID, true, false)) != 0) {
					log_error(e, format("Cannot reset cell actions for cell [%ld, %ld]", fRow, fCol));
					return e;
				}
			}
			if ((e = set_ids(built, typ, static_cast<int32>(countCreated), *id)) != 0) {
				log_error(e, format("Cannot set ids for cell [%ld, %ld]", fRow, fCol));
				return e;
			}
		} else {
			logf("# Apply %s action %d for cell [%d, %d] with id [%d, %d, %d, '%s'] (data set %d/%d)\n",
				rows ? "row" : "column", static_cast<int>(actionID), fRow, fCol, static_cast<int>(id->l1),
				static_cast<int>(id->l2), static_cast<int>(id->l3), id->s1.c_str(), static_cast<int>(ix + 1),
				static_cast<int>(count));
			const int32 base = static_cast<int32>(ix) * blockSize;
			if (first) {
				logf("### Step 1 : ... done\n");
				logf("### Step 2 : ... done\n");
				logf("### Step 3 : ... done\n");
			} else {
				logf("### Step 1 : Inserting %d %s \n", static_cast<int>(blockSize), what);
				if ((e = insert(typ, pos, base + pos, blockSize)) != 0) {
					log_error(e, format(rows ? "Cannot insert %ld rows at cell [%ld, %ld]"
											 : "Cannot insert %ld columns at cell [%ld, %ld]",
									 blockSize, fRow, fCol));
					return e;
				}
				logf("### Step 1 : done\n");
				logf("### Step 2 : copy_cell_content\n");
				const int32 last = rows ? static_cast<int32>(table::columns(fTableRef)) - 1
										: static_cast<int32>(table::rows(fTableRef, table::kAllRows)) - 1;
				for (int32 i = 0; i < blockSize; ++i)
					for (int32 c = rows ? fCol : fRow; c <= last; ++c) {
						cellinfo target(fTableRef, rows ? fRow + base + i : c, rows ? c : fCol + base + i, false);
						e = rows ? target.copy_cell_content(fRow + i, c, -1) : target.copy_cell_content(c, fCol + i, -1);
						if (e != 0) {
							log_error(e, format(rows ? "Cannot copy content of row %ld to row %ld, failed at column %ld"
													 : "Cannot copy content of column %ld to column %ld, failed at row %ld",
											 pos + i, pos + base + i, c));
							return e;
						}
					}
				logf("### Step 2 : done\n");
				logf("### Step 3 : setting parent cell\n");
				for (int32 i = 0; i < blockSize; ++i)
					if ((e = set_parent(built, typ, base + i, parID, i == 0, true)) != 0) {
						log_error(e, format("Cannot reset cell actions for cell [%ld, %ld]", fRow, fCol));
						return e;
					}
				logf("### Step 3 : done\n");
				countCreated += blockSize;
			}
			logf("### Step 4 : calculating cell ids\n");
			for (int32 i = 0; i < blockSize; ++i)
				if ((e = set_ids(built, typ, base + i, *id)) != 0) {
					log_error(e, format("Cannot set ids for cell [%ld, %ld]", fRow, fCol));
					return e;
				}
			logf("### Step 4 : done\n");
		}
		first = false;
		ix += 1;
		if (many == 0)
			break;
	}
	if (blockSize > 1 && count > 1 && many != 0 && (rows ? fCol : fRow) > 0) {
		const GridAddress anchor = model->FindCellAnchor(GridAddress(rows ? fRow : fRow - 1, rows ? fCol - 1 : fCol), -1);
		const GridSpan sp = model->GetCellSpan(anchor);
		if ((rows ? anchor.row + sp.height : anchor.col + sp.width) == pos + blockSize) {
			const int32 m = merge_cells(typ, static_cast<int32>(ix) * blockSize - 1);
			if (m != 0)
				log_error(m, format("Cannot merge cells at cell [%ld, %ld]", fRow, fCol));
		}
	}
	if ((e = set_groups(built, typ, static_cast<int32>(countCreated), static_cast<int32>(ix))) != 0) {
		log_error(e, format("Cannot set groups for cell [%ld, %ld]", fRow, fCol));
		return e;
	}
	// The group texts in record order, read as the list is walked.
	cstring* groups = moreGroups.first();
	for (long i = 0; i < ix && blockSize > 0 && groups; ++i, groups = moreGroups.next())
		for (int32 k = 0; k < blockSize; ++k)
			if ((e = add_moregroups(typ, static_cast<int32>(i) * blockSize + k, *groups)) != 0) {
				log_error(e, format("Cannot set additional groups for cell [%ld, %ld]", fRow, fCol));
				return e;
			}
	return 0;
}

// --- cleaning ---

namespace {

// A command sequence of the build or of a cleaning: begun with its name,
// ended when the work returned 0 and aborted otherwise, on every path.
class command_sequence {
public:
	explicit command_sequence(const char* name) : fSeq(CmdUtils::BeginCommandSequence())
	{
		if (fSeq)
			fSeq->SetName(PMString(name));
	}
	~command_sequence()
	{
		if (!fSeq)
			return;
		if (fResult == 0)
			CmdUtils::EndCommandSequence(fSeq);
		else
			CmdUtils::RollBackCommandSequence(fSeq);
	}
	command_sequence(const command_sequence&) = delete;
	command_sequence& operator=(const command_sequence&) = delete;
	int32 done(int32 result)
	{
		fResult = result;
		return result;
	}

private:
	ICommandSequence* fSeq;
	int32 fResult = -1;
};

}  // namespace

int32 cellinfo::delete_my_cells(slot_type what)
{
	if (!fTableRef.fDB || !table::model(fTableRef))
		return 11;
	const idtype myid = get_cellid();
	if (myid == kNoPair)
		return 0;
	command_sequence seq("Deleting rows and columns generated by the table cell");
	long e = 0;
	if ((what & kRow) && get_action(kRow) > 0)
		for (int32 c = static_cast<int32>(table::columns(fTableRef)) - 1; c >= 0 && e == 0; --c)
			for (int32 r = static_cast<int32>(table::rows(fTableRef, table::kAllRows)) - 1; r >= 0 && e == 0; --r)
				if (r != fRow && c < table::columns(fTableRef) && cellinfo(fTableRef, r, c, false).get_parent_id(kRow) == myid)
					e = table::remove_rows(fTableRef, r, 1);
	if ((what & kCol) && get_action(kCol) > 0)
		for (int32 r = static_cast<int32>(table::rows(fTableRef, table::kAllRows)) - 1; r >= 0 && e == 0; --r)
			for (int32 c = static_cast<int32>(table::columns(fTableRef)) - 1; c >= 0 && e == 0; --c)
				if (c != fCol && r < table::rows(fTableRef, table::kAllRows) &&
					cellinfo(fTableRef, r, c, false).get_parent_id(kCol) == myid)
					e = table::remove_cols(fTableRef, c, 1);
	return seq.done(static_cast<int32>(e));
}

int32 cellinfo::clean_table()
{
	ctablemodel* model = table::model(fTableRef);
	if (!fTableRef.fDB || !model)
		return 11;
	command_sequence seq("Cleaning table");
	long e = 0;
	// The loops read and write slots only, each cell through its record:
	// the table's model and size are looked up again after a removal only.
	int32 rows = model->GetTotalRows().count;
	int32 cols = model->GetTotalCols().count;
	for (int32 r = rows - 1; r >= 0 && e == 0; --r)
		for (int32 c = cols - 1; c >= 0 && e == 0; --c) {
			if (r >= rows)
				break;
			const slot_reader cell(model, r, c);
			if (!(cell.id(&IDataLinkTableAttr::GetColParentID, kNoPair) == kNoPair))
				e = table::remove_cols(fTableRef, c, 1);
			else if (!(cell.id(&IDataLinkTableAttr::GetRowParentID, kNoPair) == kNoPair))
				e = table::remove_rows(fTableRef, r, 1);
			else
				continue;
			model = table::model(fTableRef);
			rows = static_cast<int32>(table::rows(fTableRef, table::kAllRows));
			cols = static_cast<int32>(table::columns(fTableRef));
		}
	if (e != 0)
		return seq.done(static_cast<int32>(e));
	int32 result = 0;
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c) {
			// No parents, a new cell id, no row and column ids, no owners:
			// the slots of set_parent_id, init_cellid and set_id.
			const slot_writer cell(model, r, c);
			cell.put(&IDataLinkTableAttr::SetRowParentID, kNoPair);
			cell.put(&IDataLinkTableAttr::SetColParentID, kNoPair);
			cell.put(&IDataLinkTableAttr::SetCellID, next_cellid());
			cell.put(&IDataLinkTableAttr::SetRowID, kNoRecord);
			cell.put(&IDataLinkTableAttr::SetColID, kNoRecord);
			result = cell.put(kCellOwnerCell, 0, cstring(), idtype(-1L, -1L));
		}
	if (stPlaceholderHooks.set_recordID && (model = table::model(fTableRef))) {
		// The placeholders of the range from the first cell to the last lose
		// their record ids. A walk of that range in the table's story leads
		// into the story of the first cell only (made now for a cell that has
		// none), the whole of it: that story is walked at once.
		const int32 nr = model->GetTotalRows().count;
		const int32 nc = model->GetTotalCols().count;
		const GridAddress first(0, 0);
		const GridAddress last = model->FindCellAnchor(GridAddress(nr - 1, nc - 1), -1);
		ctextmodel* owner = model->GetParent();
		ccell* cell = nr > 0 && nc > 0 ? model->GetCell(first.row, first.col) : nullptr;
		if (cell && model->IsAnchor(first) && model->IsAnchor(last) && owner && owner->get_ctext()) {
			InterfacePtr<ctextmodel> made(cell, IID_ITEXTMODEL);
			ctextmodel* story = made;
			if (story)
				stPlaceholderHooks.set_recordID(story, kNoRecord, 0, std::max<long>(story->TotalLength(), 1));
		}
	}
	return seq.done(result);
}

int32 cellinfo::clean_moregroups()
{
	if (!fTableRef.fDB || !table::model(fTableRef))
		return 11;
	query_table_for_groups();
	if (fMoreGroups.length() == 0)
		return 0;
	for (int32 r = static_cast<int32>(table::rows(fTableRef, table::kAllRows)) - 1; r >= 0; --r)
		for (int32 c = static_cast<int32>(table::columns(fTableRef)) - 1; c >= 0; --c) {
			cellinfo ci(fTableRef, r, c, false);
			for (cstring* g = fMoreGroups.first(); g; g = fMoreGroups.next())
				ci.remove_group(*g);
		}
	return put_table(kTableMoreGroups, 0, cstring(), kNoRecord);
}

long cellinfo::reduce(const UIDRef& tableRef, long row, long col)
{
	if (!tableRef.fDB || !tableRef.fUID.Get())
		return table::tableRefErr;
	if (row < 0) {
		cellinfo ci(tableRef, static_cast<int32>(row), static_cast<int32>(col), false);
		ci.fTableRef = tableRef;
		const int32 e = ci.clean_table();
		if (e == 0)
			ci.clean_moregroups();
		return e;
	}
	cellinfo ci(tableRef, static_cast<int32>(row), static_cast<int32>(col), false);
	ci.fTableRef = tableRef;
	return ci.delete_my_cells(kLoadCell);
}

// --- contents ---

int32 cellinfo::copy_cell_content(long fromRow, long fromCol, long)
{
	if (!fTableRef.fDB)
		return 11;
	const long nrows = table::rows(fTableRef, table::kAllRows), ncols = table::columns(fTableRef);
	if (fromRow >= nrows || fromCol >= ncols || fRow >= nrows || fCol >= ncols || fromRow < 0 || fromCol < 0 ||
		fRow < 0 || fCol < 0)
		return 0;
	return copy_cell_from(table::model(fTableRef), static_cast<int32>(fromRow), static_cast<int32>(fromCol));
}

int32 cellinfo::copy_cell_from(ctablemodel* model, int32 fromRow, int32 fromCol)
{
	if (!model)
		return 11;
	ccell* from = model->GetCell(fromRow, fromCol);
	ccell* to = model->GetCell(fRow, fCol);
	if (!from || !to)
		return 515;
	if (from == to)
		return 0;
	to->delete_textmodel();
	ctextmodel* target = static_cast<ctextmodel*>(to->QueryInterface(IID_ITEXTMODEL));
	ctextmodel* source = from->get_textmodel();
	if (target && source)
		target->assign(source, to, nullptr);
	return 0;
}

long cellinfo::copy_content(const UIDRef& tableRef, long fromRow, long fromCol, long toRow, long toCol)
{
	cellinfo target(tableRef, static_cast<int32>(toRow), static_cast<int32>(toCol), false);
	target.fTableRef = tableRef;
	return target.copy_cell_content(fromRow, fromCol, -1);
}

int32 cellinfo::load_cell_content(bool suppressLoad)
{
	std::optional<idtype> root;
	ctablemodel* model = table::model(fTableRef);
	return link_cell(model, model ? model->GetCell(fRow, fCol) : nullptr, suppressLoad, root);
}

int32 cellinfo::link_cell(ctablemodel*& model, ccell* cell, bool suppressLoad, std::optional<idtype>& root)
{
	if (!fTableRef.fDB || !model)
		return 11;
	// A cell whose content does not come from its content action has no
	// content id to load (load_contentid's first test): the model and the
	// cell found stay the table's, and the cell's id is composed from the
	// record read for its content type.
	idtype id;
	if (const slot_reader record(model, cell); record.number(&IDataLinkTableAttr::GetContentType) != 0) {
		// The content action may run a script: the table's id is read again,
		// its model and the cell looked up again.
		root.reset();
		const int32 loaded = load_contentid();
		if (loaded != 0)
			return loaded;
		if (!(model = table::model(fTableRef)))
			return 11;
		cell = model->GetCell(fRow, fCol);
		id = current_id(model);
	} else
		id = mapped_id(record, &root);
	if (!model->IsValid(GridAddress(fRow, fCol)))
		return static_cast<int32>(table::tableIndexErr);
	if (!cell || !cell->IsAnchor())
		return static_cast<int32>(table::tableTextContainerErr);
	if (!model->GetParent())
		return 13;
	// The placeholder services walk the cell's own story (made now for a
	// cell that has none), the whole of it: the range the cell takes in
	// the table's story is that story from its start, and a walk from the
	// table's story would only lead there (a walk over all rows before the
	// cell, for every cell the build links).
	ctextmodel* story = nullptr;
	long rangeLen = 0, storyLen = 0;
	const bool placing = stPlaceholderHooks.set_recordID || stPlaceholderHooks.load;
	if (placing) {
		InterfacePtr<ctextmodel> made(cell, IID_ITEXTMODEL);
		story = made;
		if (!story)
			return 13;
		storyLen = story->TotalLength();
		rangeLen = std::max<long>(storyLen, 1);
	}
	ctextmodel* own = cell ? cell->get_textmodel() : nullptr;
	logf("# Linking table cell (%d, %d) with id [%d, %d, %d, '%s']\n", fRow, fCol, id.l1, id.l2, id.l3, id.s1.c_str());
	int32 result = stPlaceholderHooks.set_recordID ? stPlaceholderHooks.set_recordID(story, id, 0, rangeLen) : 0;
	int32 k = 0;
	// Giving the placeholders a record id leaves the text as it is: the
	// cell's own story is the one just measured.
	const long ownLen = !own ? 0 : own == story ? storyLen : own->TotalLength();
	for (long i = 0; own && may_hold_tables(own) && i < table::count(own, 0, ownLen); ++i) {
		const UIDRef inner = table::get_nth(own, i, 0, ownLen);
		if (!table::model(inner))
			break;
		++k;
		logf("# Set RootTableRecordID of %d. inner table of cell (%d, %d) to [%d, %d, %d, '%s'].\n", k, fRow, fCol,
			id.l1, id.l2, id.l3, id.s1.c_str());
		tableattrs::set_tableattr(inner, kTableID, 0, cstring(), id);
		tableattrs::set_tableattr(inner, kTableParentUID, static_cast<int32>(fTableRef.fUID.Get()), cstring(), kNoRecord);
		logf("# Building %d. inner table of cell (%d, %d)\n", k, fRow, fCol);
		int32 ie = static_cast<int32>(reduce(inner, -1, -1));
		if (ie != 0) {
			logf("# Building %d. inner table of cell (%d, %d) FAILED with error %d on table::reset.\n", k, fRow, fCol,
				ie);
			return ie;
		}
		ie = apply(inner, -1, -1);
		if (ie != 0) {
			logf("# Building %d. inner table of cell (%d, %d) FAILED with error %d.\n", k, fRow, fCol, ie);
			return ie;
		}
		logf("# Building %d. inner table of cell (%d, %d) done.\n", k, fRow, fCol);
	}
	// An inner table's build may run scripts: the table's id is read again,
	// its model looked up again.
	if (k > 0) {
		root.reset();
		model = table::model(fTableRef);
	}
	// A failed tagging stays the result, also when inner tables were built.
	if (result != 0)
		return result;
	if (suppressLoad || !stPlaceholderHooks.load)
		return 0;
	result = stPlaceholderHooks.load(story, 0, rangeLen);
	// The placeholders' scripts may have changed the table's lines or ids.
	table::parent_index::forget(fTableRef);
	root.reset();
	model = table::model(fTableRef);
	return result;
}

// --- the driver ---

namespace {

void banner_line() { logf("# ***************************************************************\n"); }

int32 design_posts(const UIDRef& tableRef)
{
	const int uid = static_cast<int>(tableRef.fUID.Get());
	logf("\n# TABLE : Executing design post-actions of table with UID %d ...\n", uid);
	// One handle moved from cell to cell: each run loads the cell's list.
	// A cell without post-actions runs nothing, so the table's model and
	// size stay the ones read until a cell's actions have run.
	ctablemodel* model = table::model(tableRef);
	cellinfo ci(model, 0, 0, false);
	int32 rows = model ? model->GetTotalRows().count : 0;
	int32 cols = model ? model->GetTotalCols().count : 0;
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c) {
			ccell* cell = model ? model->GetCell(r, c) : nullptr;
			if (!cell || !cell->IsAnchor() || !cellinfo::holds_shapes(model, cell, kPostprocess))
				continue;
			ci.fRow = r;
			ci.fCol = c;
			const int32 e = ci.execute_shapes(cellinfo::PostAction);
			if (e != 0) {
				log_error(e, format("Executing POST-actions of cell [%ld, %ld]", r, c));
				return e;
			}
			model = table::model(tableRef);
			rows = static_cast<int32>(table::rows(tableRef, table::kAllRows));
			cols = static_cast<int32>(table::columns(tableRef));
		}
	const int32 e = cellinfo::table_holds_shapes(table::model(tableRef), kTablePostprocess)
		? cellinfo(tableRef, 0, 0, false).execute_shapes(cellinfo::PostActionTable)
		: 0;
	if (e != 0) {
		log_error(e, "Executing POST-actions of Table");
		return e;
	}
	logf("# TABLE : Executing design post-actions of table with UID %d successfully finished.\n\n", uid);
	return 0;
}

// Removes the table from its story; false when it cannot be found there.
bool remove_table(const UIDRef& tableRef, int32& result)
{
	ctextmodel* story = nullptr;
	long start = 0, len = 0;
	if (table::get_text_model(tableRef, 0, 0, story, start, len) != 0 || !story)
		return false;
	for (long i = 0; i < table::count(story, 0, -1); ++i)
		if (table::get_nth(story, i, 0, -1) == tableRef) {
			result = static_cast<int32>(table::remove(tableRef));
			return result == 0;
		}
	return false;
}

}  // namespace

int32 cellinfo::apply(const UIDRef& tableRef, int32 irow, int32 icol)
{
	ctablemodel* const tableModel = tableRef.fDB && tableRef.fUID.Get() ? table::model(tableRef) : nullptr;
	if (!tableModel)
		return 11;
	command_sequence seq("Build table");
	const int uid = static_cast<int>(tableRef.fUID.Get());
	int32 result = 11;
	bool endMess = false;
	// The table-level slots and lists, through the first cell.
	cellinfo first(tableModel, 0, 0, false);
	const bool design = first.table_id().l1 <= 0;
	if (design) {
		logf("\n# TABLE : Executing design pre-actions of table with UID %d ...\n", uid);
		result = first.execute_shapes(PreActionTable);
		if (result != 0)
			log_error(result, "Executing PRE-actions of Table");
		else {
			logf("# TABLE : Executing design pre-actions of table with UID %d successfully finished.\n\n", uid);
			result = design_posts(tableRef);
		}
		return seq.done(result);
	}
	// Groups are not hidden in this build (hidegroups does nothing): no
	// handle is made for it.
	result = irow < 0 ? first.clean_table()
					  : cellinfo(tableRef, irow, icol, false).delete_my_cells(kLoadCell);
	if (result != 0)
		return seq.done(result);
	{
		// A table without additional group names has none to clean out of
		// its cells (clean_moregroups reads them from the same record).
		const IDataLinkTableTableAttr* a = tableattrs::table_record(table::model(first.fTableRef));
		if (a && !a->GetMoreGroups().empty())
			cellinfo(tableRef, 0, 0, false).clean_moregroups();
	}
	int32 row = irow >= 0 ? irow : 0;
	long rows = table::rows(tableRef, table::kAllRows), cols = table::columns(tableRef);
	const long rBefore = rows, cBefore = cols;
	long rResults = 0, cResults = 0;
	logf("\n");
	banner_line();
	logf("#\n");
	logf("# TABLE : Building table with UID %d...\n", uid);
	logf("#\n");
	banner_line();
	logf("\n");
	endMess = true;
	result = table_holds_shapes(table::model(tableRef), kTablePreprocess) ? first.execute_shapes(PreActionTable) : 0;
	if (result != 0)
		log_error(result, "Executing PRE-actions of Table");
	// One handle moved over the anchors: the actions and lists of each are
	// read afresh. A cell that runs nothing leaves the table's model and
	// size the ones read: they are looked up again after a cell's steps.
	ctablemodel* model = table::model(tableRef);
	cellinfo ci(model, 0, 0, false);
	for (; result == 0 && row < rows; ++row) {
		int32 col = icol >= 0 ? icol : 0;
		cols = model ? model->GetTotalCols().count : 0;
		for (; result == 0 && col < cols; ++col) {
			ccell* anchor = model ? model->GetCell(row, col) : nullptr;
			if (!anchor || !anchor->IsAnchor())
				continue;
			ci.fRow = row;
			ci.fCol = col;
			// The model just found is the handle's while it names the table:
			// the apply order, the pre-actions and the actions of both
			// directions are read through the cell's record at once. An
			// action read so stays valid until a step of the cell has run.
			const bool own = ci.fTableRef == tableRef;
			const slot_reader cell = own ? slot_reader(model, anchor) : slot_reader(table::model(ci.fTableRef), row, col);
			const int32 order = cell.number(&IDataLinkTableAttr::GetApplyOrder);
			const bool preActions = !own || cell.holds_list(kPreprocess);
			if (preActions && (result = ci.execute_shapes(PreAction)) != 0) {
				log_error(result, format("Executing PRE-actions of cell [%ld, %ld]", row, col));
				break;
			}
			bool ran = preActions;
			for (int pass = 0; pass < 2 && result == 0; ++pass) {
				const bool doRows = (order == 26112008) == (pass == 0);
				if (!ran && cell.number(doRows ? &IDataLinkTableAttr::GetRowActionID : &IDataLinkTableAttr::GetColActionID) <= 0)
					continue;
				ran = true;
				long created = 0, found = 0;
				result = ci.apply(doRows ? kRow : kCol, created, found);
				if (result != 0) {
					log_error(result, format(doRows ? "Executing row-action of cell [%ld, %ld]"
													: "Executing column-action of cell [%ld, %ld]",
										  row, col));
				} else if (doRows) {
					rows += created;
					rResults += found;
				} else {
					cols += created;
					cResults += found;
				}
			}
			if (ran)
				model = table::model(tableRef);
			if (icol >= 0)
				break;
		}
		if (irow >= 0)
			break;
	}
	bool removed = false;
	if (result == 0 && rResults == 0 && cResults == 0 && first.get_autoremove()) {
		int32 removal = 0;
		removed = remove_table(tableRef, removal);
	}
	if (result == 0 && !removed && (irow < 0 || icol < 0)) {
		logf("# TABLE : Linking cells of table with UID %d ...\n", uid);
		{
			// Linking changes no lines, record ids or owner numbers of the table:
			// its size is read once.
			const table::parent_index parents(tableRef);
			// One handle moved from cell to cell: linking reads what it needs of each cell afresh. The table's
			// id, read at first use, and its model stay until a cell's step may run a script (see link_cell).
			cellinfo ci(tableRef, 0, 0, false);
			std::optional<idtype> root;
			ctablemodel* model = table::model(tableRef);
			const int32 width = static_cast<int32>(table::columns(tableRef));
			for (int32 r = static_cast<int32>(table::rows(tableRef, table::kAllRows)) - 1; r >= 0 && result == 0; --r)
				for (int32 c = width - 1; c >= 0 && result == 0; --c) {
					ci.fRow = r;
					ci.fCol = c;
					ccell* cell = model ? model->GetCell(r, c) : nullptr;
					if (cell && cell->IsAnchor() && (result = ci.link_cell(model, cell, true, root)) != 0)
						log_error(result, format("Linking cell [%ld, %ld]", r, c));
				}
		}
		if (result == 0) {
			logf("# TABLE : Loading cells of table with UID %d ...\n", uid);
			ctablemodel* model = table::model(tableRef);
			if (!model)
				result = 11;
			// The loads keep the model (its cells are read from it); the
			// table's width is looked up afresh for each row, so a load
			// that removed the table ends the walk.
			for (int32 r = model ? model->GetTotalRows().count - 1 : -1; r >= 0 && result == 0; --r)
				for (int32 c = static_cast<int32>(table::columns(tableRef)) - 1; c >= 0 && result == 0; --c) {
					ccell* cell = model->GetCell(r, c);
					ctextmodel* text = cell ? cell->get_textmodel() : nullptr;
					if (text && stPlaceholderHooks.load)
						result = stPlaceholderHooks.load(text, 0, -1);
				}
		}
		if (result == 0)
			result = design_posts(tableRef);
	} else if (result == 0 && !removed) {
		const int32 rn = static_cast<int32>(table::rows(tableRef, table::kAllRows));
		const int32 cn = static_cast<int32>(table::columns(tableRef));
		const GridArea ncols = cn > cBefore ? GridArea(0, icol, rn, icol + (cn - static_cast<int32>(cBefore)) + 1)
											: GridArea(0, 0, 0, 0);
		const GridArea nrows = rn > rBefore ? GridArea(irow, 0, irow + (rn - static_cast<int32>(rBefore)) + 1, cn)
											: GridArea(0, 0, 0, 0);
		logf("# TABLE : Linking cells of table with UID %d ...\n", uid);
		logf("# Inserted rows \t%d %d %d %d\n", nrows.leftCol, nrows.topRow, nrows.rightCol, nrows.bottomRow);
		logf("# Inserted columns\t%d %d %d %d\n", ncols.leftCol, ncols.topRow, ncols.rightCol, ncols.bottomRow);
		const int32 bottom = std::max(nrows.bottomRow, ncols.bottomRow), right = std::max(nrows.rightCol, ncols.rightCol);
		auto inside = [](const GridArea& a, int32 r, int32 c) {
			return r >= a.topRow && r < a.bottomRow && c >= a.leftCol && c < a.rightCol;
		};
		// Linking (pass 0) changes no lines, record ids or owner numbers; the
		// post-actions (pass 1) may.
		auto parents = std::make_unique<table::parent_index>(tableRef);
		for (int pass = 0; pass < 2 && result == 0; ++pass) {
			if (pass == 1) {
				parents.reset();
				logf("\n# TABLE : Executing design post-actions of table with UID %d ...\n", uid);
			}
			for (int32 r = irow; r < bottom && result == 0; ++r)
				for (int32 c = icol; c < right && result == 0; ++c) {
					cellinfo ci(tableRef, r, c, false);
					if (!(inside(ncols, r, c) || inside(nrows, r, c)) || !ci.isanchor())
						continue;
					result = pass == 0 ? ci.load_cell_content(false) : ci.execute_shapes(PostAction);
					if (result != 0)
						log_error(result, format(pass == 0 ? "Linking cell [%ld, %ld]" : "Executing POST-actions of cell [%ld, %ld]", r, c));
				}
			if (pass == 1 && result == 0)
				logf("# TABLE : Executing design post-actions of table with UID %d successfully finished.\n\n", uid);
		}
	}
	if (result == 0)
		DataPanel::UpdatePanel2(0);
	if (endMess) {
		logf("\n");
		banner_line();
		logf("#\n");
		if (result == 0)
			logf("# TABLE : Building table with UID %d successfully finished.\n", uid);
		else
			logf("# TABLE : Building table with UID %d failed with error %d.\n", uid, static_cast<int>(result));
		logf("#\n");
		banner_line();
		logf("\n");
	}
	return seq.done(result);
}
