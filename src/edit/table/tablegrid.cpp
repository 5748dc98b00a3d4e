// Rows and columns of tables: inserting, resizing and removing them, the
// borders between header, body and footer rows, merging and unmerging, and
// the break settings of rows and tables.

#include "edit/table/tablescript.h"

#include <algorithm>
#include <iterator>

#include "base/corestate.h"
#include "tables/rowheights.h"

namespace table {

namespace {
// Whether growing the table by n rows (or columns) keeps it within the cell
// bound.
bool within_bound(ctablemodel* t, long rowsAdded, long colsAdded)
{
	// A count of 0 or less adds nothing; the model answers it.
	rowsAdded = std::max(rowsAdded, 0L);
	colsAdded = std::max(colsAdded, 0L);
	// Each count is held to the bound on its own first, which keeps the additions below small. The
	// product is then taken in 64 bits, where it cannot wrap round and pass as a small number.
	if (rowsAdded > ctablemodel::kMaxTableCells || colsAdded > ctablemodel::kMaxTableCells)
		return false;
	const long long cells = static_cast<long long>(t->GetTotalRows().count + rowsAdded) *
		static_cast<long long>(t->GetTotalCols().count + colsAdded);
	return cells <= ctablemodel::kMaxTableCells;
}
}  // namespace

long insert_rows(const UIDRef& table, long at, long n, Tables::ERelativePosition pos, const PMReal& height)
{
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	// The bound is tested before the model is called, so a refused insertion with -108 leaves the
	// table unchanged. The position itself is left to the model.
	if (!within_bound(t, n, 0))
		return -108;
	return t->InsertRows(RowRange(static_cast<int32>(at), static_cast<int32>(n)), pos, height);
}

long insert_cols(const UIDRef& table, long at, long n, Tables::ERelativePosition pos, const PMReal& width)
{
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	if (!within_bound(t, 0, n))
		return -108;
	return t->InsertColumns(ColRange(static_cast<int32>(at), static_cast<int32>(n)), pos, width);
}

// Sets a height with limits when a minimum or maximum above 0 is given, and otherwise a plain
// height. With none of the three above 0 it returns -1 at the first row. Rows done before an error
// keep their new height.
long resize_rows(const UIDRef& table, long at, long n, const PMReal& height, const PMReal& minHeight,
	const PMReal& maxHeight)
{
	ctablemodel* t = nullptr;
	RowRange r(static_cast<int32>(at), static_cast<int32>(n));
	if (const long e = justified_model(table, r, t))
		return e;
	const double h = ToDouble(height), mn = ToDouble(minHeight), mx = ToDouble(maxHeight);
	for (int32 row = r.start; row < r.start + r.count; ++row) {
		long e = -1;
		if (mn > 0 || mx > 0) {
			// The height falls back to the minimum and then to the maximum. Height 0 with limits
			// 10 and 30 uses 10 and passes true as the last argument; equal limits pass false. A
			// negative limit is handed on as -2.
			const double use = h > 0 ? h : mn > 0 ? mn : mx;
			e = SetRowHeight(t, row, PMReal(use), PMReal(mn >= 0 ? mn : -2.0), PMReal(mx >= 0 ? mx : -2.0), mn != mx);
		} else if (h > 0) {
			e = t->SetRowHeight(row, height);
		}
		if (e != 0)
			return e;
	}
	return 0;
}

// The columns are set one by one; an error ends the loop and leaves the earlier columns at the new
// width.
long resize_cols(const UIDRef& table, long at, long n, const PMReal& width)
{
	ctablemodel* t = nullptr;
	ColRange c(static_cast<int32>(at), static_cast<int32>(n));
	if (const long e = justified_model(table, c, t))
		return e;
	for (int32 col = c.start; col < c.start + c.count; ++col)
		if (const long e = t->SetColWidth(col, width); e != 0)
			return e;
	return 0;
}

long remove_rows(const UIDRef& table, long at, long n)
{
	const long h = rows(table, kHeaderRows), b = rows(table, kBodyRows);
	RowRange r(static_cast<int32>(at), static_cast<int32>(n));
	if (!justify_cells(table, r))
		return tableIndexErr;
	// At least one body row has to remain. Header rows in the range are skipped and the count ends
	// at the footer. With 1 header and 3 body rows, removing rows 1 to 3 brings the count to 3 and
	// is refused, while rows 1 and 2 pass.
	long body = 0;
	for (int32 row = r.start; row < r.start + r.count; ++row) {
		if (row < h)
			continue;
		if (row >= h + b)
			break;
		if (++body >= b)
			return tableIndexErr;
	}
	ctablemodel* t = model(table);
	return t ? t->DeleteRows(r) : -1;
}

long remove_cols(const UIDRef& table, long at, long n)
{
	const long c = columns(table);
	ColRange r(static_cast<int32>(at), static_cast<int32>(n));
	if (!justify_cells(table, r))
		return tableIndexErr;
	// The range has been normalised by now, so this compares real columns: a table keeps at least
	// one.
	if (c - r.count <= 0)
		return tableIndexErr;
	ctablemodel* t = model(table);
	return t ? t->DeleteColumns(r) : -1;
}

namespace {
// Moves the border of the header or footer by changing its row count alone; no row is moved or
// rewritten. The number given becomes the new count and is not added to the old one.
long convert_edge(const UIDRef& table, long n, bool header)
{
	const long b = rows(table, kBodyRows);
	if (b <= 0)
		return -1;
	// One body row has to be left: with 4 body rows a request for 10 becomes 3. A table with a
	// single body row ends at 0 here and stays unchanged, with 0 returned.
	n = std::min(n, b - 1);
	if (n <= 0)
		return 0;
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	(header ? t->fHeaderRows : t->fFooterRows) = static_cast<int32>(n);
	return 0;
}
}  // namespace

long convert_to_headerrows(const UIDRef& table, long n) { return convert_edge(table, n, true); }
long convert_to_footerrows(const UIDRef& table, long n) { return convert_edge(table, n, false); }

// Gives header or footer rows back to the body by lowering the count of that section. The header
// can shrink only from its lower end and the footer only from its upper end, as both have to stay
// unbroken blocks at the edges of the table.
long convert_to_bodyrows(const UIDRef& table, long at, long n)
{
	const long h = rows(table, kHeaderRows), b = rows(table, kBodyRows), f = rows(table, kFooterRows);
	if (b <= 0)
		return -1;
	RowRange r(static_cast<int32>(at), static_cast<int32>(n));
	if (!justify_cells(table, r))
		return tableIndexErr;
	if (r.count <= 0)
		return 0;
	// A range inside the header that stops short of its last row would leave header rows below the
	// converted ones. With 3 header rows, row 1 alone is refused, but rows 1 and 2 leave a header
	// of 1.
	if (r.start < h && r.start + r.count < h)
		return tableIndexErr;
	// The first footer row is h + b, and a range starting further down would leave footer rows
	// above the converted ones.
	if (r.start > h + b)
		return tableIndexErr;
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	if (r.start < h) {
		t->fHeaderRows = static_cast<int32>(std::max(h - r.count, 0L));
		return 0;
	}
	// With 1 header, 5 body and 2 footer rows the footer starts at row 6; converting that one row
	// leaves a footer of 1.
	if (r.start == h + b) {
		t->fFooterRows = static_cast<int32>(std::max(f - r.count, 0L));
		return 0;
	}
	// The range starts in the body, where there is nothing to convert.
	return -1;
}

void span(ctablemodel* t, GridArea& cells)
{
	if (!t)
		return;
	// The loop runs over a copy because the area grows inside it. It is a single pass: merged
	// cells that touch only the added part are not looked at, whereas fix_area_for_merge repeats
	// until nothing more sticks out.
	const GridArea before = cells;
	for (int32 r = before.topRow; r < before.bottomRow; ++r)
		for (int32 c = before.leftCol; c < before.rightCol; ++c) {
			const GridArea merged = t->GetCellArea(t->FindCellAnchor(GridAddress(r, c), -1));
			if (!merged.IsEmpty())
				cells |= merged;
		}
}

// Grows the area until no merged cell crosses its edge. Only the four border lines are examined,
// since a merged cell that sticks out has to cross one of them. The caller's area is written once,
// at the end.
void fix_area_for_merge(const UIDRef& table, GridArea& area)
{
	ctablemodel* t = model(table);
	if (!t)
		return;
	GridArea a = area;
	// Each growth starts the search again, because the new border may cut another merged cell.
	// Take row 0, columns 0 and 1, with a cell merged over rows 0 to 1 and columns 1 to 2: the
	// first round adds column 2, the second row 1, and the third finds nothing. The area only
	// grows, so the loop ends.
	for (bool changed = true; changed;) {
		changed = false;
		for (int32 r = a.topRow; r < a.bottomRow && !changed; ++r) {
			const GridAddress left = t->FindCellAnchor(GridAddress(r, a.leftCol), -1);
			if (left.col < a.leftCol) {
				a.leftCol = left.col;
				changed = true;
				break;
			}
			const GridArea right = t->GetCellArea(t->FindCellAnchor(GridAddress(r, a.rightCol - 1), -1));
			if (!right.IsEmpty() && right.rightCol > a.rightCol) {
				a.rightCol = right.rightCol;
				changed = true;
			}
		}
		for (int32 c = a.leftCol; c < a.rightCol && !changed; ++c) {
			const GridAddress top = t->FindCellAnchor(GridAddress(a.topRow, c), -1);
			if (top.row < a.topRow) {
				a.topRow = top.row;
				changed = true;
				break;
			}
			const GridArea bottom = t->GetCellArea(t->FindCellAnchor(GridAddress(a.bottomRow - 1, c), -1));
			if (!bottom.IsEmpty() && bottom.bottomRow > a.bottomRow) {
				a.bottomRow = bottom.bottomRow;
				changed = true;
			}
		}
	}
	area = a;
}

long merge(const UIDRef& table, long left, long top, long right, long bottom, bool autoExtentArea)
{
	if (!ref_test(table))
		return tableRefErr;
	GridArea area(static_cast<int32>(top), static_cast<int32>(left), static_cast<int32>(bottom),
		static_cast<int32>(right));
	if (!justify_cells(table, area))
		return tableIndexErr;
	ctablemodel* t = model(table);
	if (!t)
		return tableRefErr;
	const GridArea merged = t->GetCellArea(t->FindCellAnchor(area.GetTopLeft(), -1));
	// An area that already lies within one merged cell needs no work and counts as success.
	if (merged == area || (!merged.IsEmpty() && merged.Contains(area)))
		return 0;
	const long h = t->GetHeaderRows().count, f = t->GetFooterRows().count, all = t->GetTotalRows().count;
	// A merged cell may not reach across the border of the header or the footer. With 10 rows and
	// 2 footer rows the border is at 8, so rows 7 and 8 together are refused.
	if ((area.topRow < h && area.bottomRow > h) || (area.topRow < all - f && area.bottomRow > all - f))
		return tableTextModelErr;
	GridArea widened = area;
	fix_area_for_merge(table, widened);
	if (widened != area) {
		// Without autoExtentArea the caller gets exactly the requested area or an error; the log
		// then shows the area that would have been needed. With it, the widened area is merged
		// without a message.
		if (!autoExtentArea) {
			wlog("# Merging area extented : [C%ld R%ld - C%ld R%ld] -> [C%ld R%ld - C%ld R%ld]\n", area.leftCol, area.topRow,
				area.rightCol, area.bottomRow, widened.leftCol, widened.topRow, widened.rightCol, widened.bottomRow);
			return cannotMergeCellsErr;
		}
		area = widened;
	}
	return t->Merge(area);
}

long justification(const UIDRef& table, long left, long top, long right, long bottom, int, int)
{
	GridArea area(static_cast<int32>(top), static_cast<int32>(left), static_cast<int32>(bottom),
		static_cast<int32>(right));
	return model(table) && !justify_cells(table, area) ? static_cast<long>(tableIndexErr) : -1L;
}

long unmerge(const UIDRef& table, long left, long top)
{
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	if (!justify_cells(table, a))
		return tableIndexErr;
	ctablemodel* t = model(table);
	return t ? t->Unmerge(a) : tableRefErr;
}

// --- break settings ---

namespace {
// Row r of the table; null with err 11 without table, 12 for a row outside
// it.
crow* row_of(const UIDRef& table, long r, long& err)
{
	ctablemodel* m = model(table);
	// The error is set before each test, so whichever one fails leaves its own code behind.
	err = tableRefErr;
	if (!m)
		return nullptr;
	err = tableIndexErr;
	if (r < 0 || r >= m->GetTotalRows().count)
		return nullptr;
	err = 0;
	return m->GetRow(static_cast<int32>(r));
}
}  // namespace

// A missing table or row reads as false, and get_row_start answers 0 for it; only the setters
// report the error.
bool get_keep_with_next_row(const UIDRef& table, long row)
{
	long err = 0;
	crow* r = row_of(table, row, err);
	return r && r->GetKeepWithNext();
}

long get_row_start(const UIDRef& table, long row)
{
	long err = 0;
	crow* r = row_of(table, row, err);
	return r ? r->GetStartAt() : 0;
}

long set_keep_with_next_row(const UIDRef& table, long row, bool keep)
{
	long err = 0;
	crow* r = row_of(table, row, err);
	if (r)
		r->SetKeepWithNext(keep);
	return err;
}

long set_row_start(const UIDRef& table, long row, long startAt)
{
	long err = 0;
	crow* r = row_of(table, row, err);
	if (r)
		r->SetStartAt(static_cast<Tables::ERowStartAtValue>(startAt));
	return err;
}

// A missing table gives 0, which a caller cannot tell from a setting that is off.
// set_table_setting returns tableRefErr for it instead.
long get_table_setting(const UIDRef& table, table_setting which)
{
	ctablemodel* m = model(table);
	if (!m)
		return 0;
	switch (which) {
	case kHeadersStart: return m->GetStartHeadersOn();
	case kFootersStart: return m->GetStartFootersOn();
	case kSkipFirstHeader: return m->GetSkipFirstHeader() ? 1 : 0;
	// The last setting is read after the switch, which also gives the function a return for a
	// value outside the enumeration.
	case kSkipLastFooter: break;
	}
	return m->GetSkipLastFooter() ? 1 : 0;
}

long set_table_setting(const UIDRef& table, table_setting which, long value)
{
	ctablemodel* m = model(table);
	if (!m)
		return tableRefErr;
	switch (which) {
	case kHeadersStart: m->SetStartHeadersOn(static_cast<Tables::EHeaderFootersBreakValues>(value)); break;
	case kFootersStart: m->SetStartFootersOn(static_cast<Tables::EHeaderFootersBreakValues>(value)); break;
	// Any value other than 0 turns the flag on, and the getter reads it back as 1.
	case kSkipFirstHeader: m->SetSkipFirstHeader(value != 0); break;
	case kSkipLastFooter: m->SetSkipLastFooter(value != 0); break;
	}
	return 0;
}

}  // namespace table
