// The insertion and marking of a data-driven table's new lines: rows or
// columns inserted for the loaded records, and the parent ids, record ids,
// groups and merges written into their cells (the driver of the build is in
// cellinfo_build.cpp).

#include "edit/table/tablescript.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/stringlists.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/datapanel.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"

// Makes room for the records of a data-driven table and marks the lines made for them. The
// insertion copies spans, contents and row settings from a block of template lines. The later
// steps write into the line that lies offset lines after this cell's own, so that line has to
// exist before they run. A kCol slot works on columns, with the other direction running across
// them. Zero means success, and a step that stops with an error does not undo what it wrote
// before.
int32 cellinfo::insert(slot_type type, int32 from, int32 to, int32 cnt)
{
	ctablemodel* model = table::model(fTableRef);
	if (!fTableRef.fDB)
		return 11;
	const bool rows = type != kCol;
	const long lines = rows ? table::rows(fTableRef, table::kAllRows) : table::columns(fTableRef);
	if (from < 0 || cnt < 1 || from + cnt > lines)
		return -1;
	// The lines go in after to - 1, so the new block starts at index to: with to = 5 and cnt = 2
	// the new lines are 5 and 6. The templates are read at their old indices afterwards and
	// therefore have to lie before to.
	const long e = rows ? table::insert_rows(fTableRef, to - 1, cnt, Tables::eAfter, 0)
						: table::insert_cols(fTableRef, to - 1, cnt, Tables::eAfter, 0);
	if (e != 0)
		return static_cast<int32>(e);
	// A single line is left as the insertion made it; only blocks of two or more are copied from
	// their templates.
	if (cnt == 1)
		return 0;
	if (!(model = table::model(fTableRef)))
		return 13;
	const int32 cross = static_cast<int32>(rows ? table::columns(fTableRef) : table::rows(fTableRef, table::kAllRows));
	const int32 nrows = static_cast<int32>(table::rows(fTableRef, table::kAllRows));
	const int32 ncols = static_cast<int32>(table::columns(fTableRef));
	auto cell_of = [&](int32 line, int32 b) { return rows ? GridAddress(line, b) : GridAddress(b, line); };
	// Each pass covers the whole block before the next begins. Unmerging and merging in one pass
	// would let the unmerge of a later cell break up a span just rebuilt, and the contents are
	// copied once the final cells stand.
	for (int pass = 0; pass < 3; ++pass)
		for (int32 a = from; a < from + cnt; ++a)
			for (int32 b = 0; b < cross; ++b) {
				const GridAddress tpl = cell_of(a, b), neu = cell_of(to + a - from, b);
				long r = 0;
				if (pass == 0) {
					const GridSpan sp = model->GetCellSpan(neu);
					if (sp.width > 1 || sp.height > 1)
						r = table::unmerge(fTableRef, neu.col, neu.row);
				} else if (pass == 1) {
					const GridSpan sp = model->GetCellSpan(tpl);
					// The ends are exclusive and cut to the table's size. With from = 2 and to =
					// 5, a template at row 2, column 1 of width 2 and height 1 merges columns 1 to
					// 3 of row 5.
					if (sp.width > 1 || sp.height > 1)
						r = table::merge(fTableRef, neu.col, neu.row, std::min(neu.col + sp.width, ncols),
							std::min(neu.row + sp.height, nrows), false);
				} else {
					ccell* src = model->GetCell(tpl.row, tpl.col);
					ccell* dst = model->GetCell(neu.row, neu.col);
					if (src && dst && src != dst) {
						dst->assign(src, fTableRef.fDB, false, Tables::eNoSides, true);
						// This from hides the parameter of the same name up to the end of the
						// block. For columns both pointers stay null, so no line settings are
						// copied.
						crow* from = rows ? model->GetRow(tpl.row) : nullptr;
						crow* into = rows ? model->GetRow(neu.row) : nullptr;
						if (from && into && from != into) {
							into->SetHeight(from->GetHeight());
							into->SetMinHeight(from->GetMinHeight(false), 2);
							into->SetAutoGrow(from->GetAutoGrow());
							into->SetStartAt(from->GetStartAt());
						}
					}
				}
				if (r != 0)
					return static_cast<int32>(r);
			}
	return 0;
}

int32 cellinfo::set_parent(slot_type typ, int32 offset, const idtype& parID, bool resetActions, bool resetPreActions)
{
	return set_parent(table::model(fTableRef), typ, offset, parID, resetActions, resetPreActions);
}

int32 cellinfo::set_parent(ctablemodel* t, slot_type typ, int32 offset, const idtype& parID, bool resetActions,
	bool resetPreActions)
{
	if (!t)
		return 11;
	const bool rows = typ != kCol;
	// Only slots are read and written along the line: the table's model
	// stays the one looked up (its size read from it), each cell's record is
	// found once.
	const int32 n = rows ? t->GetTotalCols().count : t->GetTotalRows().count;
	// The first lines of a build, offsets 0 and 1, prune even when the caller does not ask for it.
	const bool prune = offset <= 1 || resetPreActions;
	// The whole line is walked from index 0, unlike the ids, which start at this cell's position.
	// The flag passed on tells the cells up to and including that position from those after it.
	for (int32 i = 0; i < n; ++i) {
		const slot_writer cell(t, rows ? fRow + offset : i, rows ? i : fCol + offset);
		if (const int32 e = reset_for_parent(cell, typ, parID, i <= (rows ? fCol : fRow), resetActions, prune); e != 0)
			return e;
	}
	return 0;
}

int32 cellinfo::set_ids(slot_type typ, int32 offset, const idtype& id, bool)
{
	return set_ids(table::model(fTableRef), typ, offset, id);
}

// Writes the id from this cell's position to the end of the line. For a cell at row 3, column 2
// and offset 4 in a table of six columns, that is row 7, columns 2 to 5.
int32 cellinfo::set_ids(ctablemodel* t, slot_type typ, int32 offset, const idtype& id)
{
	if (!t)
		return 11;
	const bool rows = typ != kCol;
	// Only slots are read and written along the line: the table's model
	// stays the one looked up (its size read from it).
	const int32 n = rows ? t->GetTotalCols().count : t->GetTotalRows().count;
	for (int32 i = rows ? fCol : fRow; i < n; ++i) {
		// The slot of set_id, then the owner number of the direction.
		const slot_writer cell(t, rows ? fRow + offset : i, rows ? i : fCol + offset);
		const int32 e = cell.put(typ == kCol ? &IDataLinkTableAttr::SetColID : &IDataLinkTableAttr::SetRowID, id);
		if (e != 0)
			return e;
		// The owner is this cell's own line without the offset, so every generated line points
		// back to the line it came from.
		cell.set_owner(rows, rows ? fRow : fCol);
	}
	return 0;
}

int32 cellinfo::set_groups(slot_type typ, int32 offset, int32 blockCount)
{
	return set_groups(table::model(fTableRef), typ, offset, blockCount);
}

// Marks all lines from this cell's up to the block at offset, not just that block. A call with a
// larger offset therefore rewrites the marks of the earlier ones.
int32 cellinfo::set_groups(ctablemodel* t, slot_type typ, int32 offset, int32 blockCount)
{
	// The cell's group names and block size through its record; the
	// table's style switch only for named groups.
	const slot_reader own(t, fRow, fCol);
	const bool row = typ == kRow;
	const cstring group = own.text(row ? &IDataLinkTableAttr::GetRowGroup : &IDataLinkTableAttr::GetColGroup);
	const cstring firstSuffix =
		own.text(row ? &IDataLinkTableAttr::GetRowGroupPrefix1 : &IDataLinkTableAttr::GetColGroupPrefix1);
	const cstring lastSuffix =
		own.text(row ? &IDataLinkTableAttr::GetRowGroupPrefixN : &IDataLinkTableAttr::GetColGroupPrefixN);
	if (!t)
		return 11;
	const bool rows = typ != kCol;
	// A block size of zero or less counts as 1, so the range holds at least one line.
	const int32 bs = std::max<int32>(
		own.number(row ? &IDataLinkTableAttr::GetRowBlockSize : &IDataLinkTableAttr::GetColBlockSize), 1);
	const int32 first = rows ? fRow : fCol, end = first + offset + bs;
	const int32 nrows = rows ? end : t->GetTotalRows().count;
	const int32 ncols = rows ? t->GetTotalCols().count : end;
	const bool named = !group.empty() || !firstSuffix.empty() || !lastSuffix.empty();
	int32 v = 0;
	cstring s;
	idtype unused;
	const bool asStyle = named && get_table(kTableUseGroupAsStyle, v, s, unused) == 0 && v == 1;
	// Without group names only the first-last marks are written, slot
	// writes on the table's model looked up once.
	for (int32 r = rows ? fRow : 0; r < nrows; ++r)
		for (int32 c = rows ? 0 : fCol; c < ncols; ++c) {
			const int32 x = rows ? r : c;
			const int32 mark = offset == 0 ? 2 : x < first + bs ? 1 : x >= end - bs ? 3 : 2;
			if (!named) {
				set_firstlast(slot_writer(t, r, c), typ, mark);
				continue;
			}
			cellinfo ci(fTableRef, r, c, false);
			cstring name = group;
			if (offset != 0 && mark == 1)
				name = group + firstSuffix;
			else if (offset != 0 && mark == 3)
				name = group + lastSuffix;
			// A line that was in the last block at a smaller offset may now be in the middle, so
			// both suffixed groups go before the right ones are added.
			ci.remove_group(group + firstSuffix);
			ci.remove_group(group + lastSuffix);
			if (!group.empty())
				ci.add_group(group, false, true, asStyle);
			if (name != group)
				ci.add_group(name, false, true, asStyle);
			// A lone block is first and last at once and gets both suffixed groups.
			if (blockCount == 1) {
				if (!firstSuffix.empty())
					ci.add_group(group + firstSuffix, false, true, asStyle);
				if (!lastSuffix.empty())
					ci.add_group(group + lastSuffix, false, true, asStyle);
			}
			ci.set_firstlast(typ, mark);
		}
	return 0;
}

int32 cellinfo::set_moregroups(slot_type typ, int32 offset, StringList* moreGroups, int32 index)
{
	if (!fTableRef.fDB)
		return 11;
	// No list, an empty list or a null entry means there is nothing to add, which is a success.
	if (!moreGroups || moreGroups->length() == 0)
		return 0;
	if (!table::model(fTableRef))
		return 11;
	const cstring* entry = static_cast<cstring*>(moreGroups->get_object(index));
	return entry ? add_moregroups(typ, offset, *entry) : 0;
}

int32 cellinfo::add_moregroups(slot_type typ, int32 offset, const cstring& entry)
{
	if (entry.empty())
		return 0;
	const bool rows = typ != kCol;
	const int32 n = static_cast<int32>(rows ? table::columns(fTableRef) : table::rows(fTableRef, table::kAllRows));
	for (int32 i = rows ? fCol : fRow; i < n; ++i) {
		cellinfo c(fTableRef, rows ? fRow + offset : i, rows ? i : fCol + offset, false);
		// The scanner uses up its text, so each cell starts a new one on the same entry. Every
		// token becomes one group name.
		cscanner sc(entry, nullptr, true, cscanner::cplus, true, false, true, false);
		while (sc.yylex(true, true) != cscanner::eof_)
			c.add_group(cstring(sc.yytext), true, true, false);
	}
	return 0;
}

// Merges the cells just before this one, across all lines made so far. For a row slot at row 3,
// column 2 with offset 4 this is column 1, rows 3 to 7. A cell at index 0 has no such neighbour
// and nothing is merged.
int32 cellinfo::merge_cells(slot_type typ, int32 offset)
{
	const bool rows = typ != kCol;
	if ((rows ? fCol : fRow) == 0)
		return 0;
	ctablemodel* model = table::model(fTableRef);
	if (!model)
		return 11;
	int32 left = rows ? fCol - 1 : fCol, top = rows ? fRow : fRow - 1;
	int32 right = rows ? left + 1 : left + offset + 1, bottom = rows ? top + offset + 1 : top + 1;
	// The neighbour may already be part of a merged cell from an earlier offset; the area has to
	// take in that whole cell.
	widen_to_merged(model, top, left, bottom, right);
	return static_cast<int32>(table::merge(fTableRef, left, top, right, bottom, false));
}
