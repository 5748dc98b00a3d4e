// The preparation of a table build: the record ids of the table, its lines
// and cells, and the texts of the cells' actions with the table macros, the
// cell's variables, ident mappings, parent macros and statement tags
// replaced.

#include <optional>
#include <string>
#include <vector>

#include "base/cregex.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "edit/table/tablescript.h"
#include "script/runtime/statement1.h"
#include "services/coreservices.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/cellinfo_steps.h"
#include "tablemodule/datapanel.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"
#include "tables/datalinktabletableattr.h"
#include "text/ctextmodel.h"

using namespace cellbuild;

namespace {

// A tag the placeholder statement of a cell may answer.
const cregex stStatementTag("[<][a-zA-Z_#][^>]+[>]");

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
