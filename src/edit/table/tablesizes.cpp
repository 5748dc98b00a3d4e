// Cell sizes, the overset test of cells on the scratch canvas, row and
// column measures, and column fitting (searching a column's width, widening
// a table to its frame, equal columns, the first column outside the frame).

#include "edit/table/tablescript.h"

#include <algorithm>
#include <iterator>

#include "base/corestate.h"
#include "edit/frame/framescript.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "tables/rowheights.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

namespace table {

// The box starts at (0, 0) and spans one column width and one row height. With insetRelative it
// moves in by the left and top insets and ends before the right and bottom ones: a 100 by 40 cell
// with insets of 4 gives (4, 4, 96, 36). If the insets cannot be read, bbox keeps the full cell
// size and the error is returned.
long get_cellsize(const UIDRef& table, long left, long top, bool insetRelative, PMRect_& bbox)
{
	ctablemodel* t = nullptr;
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	if (const long e = justified_model(table, a, t))
		return e;
	bbox = PMRect_(0, 0, t->GetColWidth(a.col), GetRowHeight(t, a.row, nullptr));
	if (!insetRelative)
		return 0;
	PMRect_ in;
	const long e = get_cellinsets(table, a.col, a.row, in);
	if (e == 0)
		bbox = PMRect_(bbox.Left() + in.Left(), bbox.Top() + in.Top(), bbox.Right() - in.Right(),
			bbox.Bottom() - in.Bottom());
	return e;
}

// Turns the used percentage of a text into a position one past the used part, rounding down first:
// length 200 with 37.5 percent gives 75 + 1 = 76, and 100 percent gives 201.
long overset_position(long length, double usedPercent)
{
	const double used = std::clamp(usedPercent, 0.0, 100.0);
	return static_cast<long>(static_cast<double>(length) * used / 100.0) + 1;
}

// Lays the cell's text out as a textflow on the scratch canvas and compares its extent with the
// inner cell size. A return of 0 means the test was decided and isOverset holds the answer; other
// values mean it could not be made.
long cell_is_overset(const UIDRef& table, long left, long top, bool& isOverset, long* firstOversetIndex)
{
	// Both outputs are set before the first early return, so a caller reads false and -1 when the
	// test stops early.
	isOverset = false;
	if (firstOversetIndex)
		*firstOversetIndex = -1;
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	if (!justify_cells(table, a))
		return tableIndexErr;
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	// A cell covered by a merge reports "not overset" here. A caller interested in the merged cell
	// has to resolve its anchor first, as scan_column does.
	if (!t->IsAnchor(a))
		return 0;
	ccell* cell = t->GetCell(static_cast<int32>(top), static_cast<int32>(left));
	if (!cell)
		return -1;
	ctextmodel* story = cell->get_textmodel();
	// A story whose span is at most 1 counts as empty and needs no layout.
	if (!story || story->GetPrimaryStoryThreadSpan() <= 1)
		return 0;
	crow* row = t->GetRow(a.row);
	if (!row)
		return -1;
	const PMPoint inner = get_cell_innersize(t, a.row, a.col);
	const double w = ToDouble(inner.X());
	double h = ToDouble(inner.Y());
	// Text with no room inside the insets is overset without a layout; firstOversetIndex stays -1
	// in this case.
	if (w <= 0 || h <= 0) {
		isOverset = true;
		return 0;
	}
	// A row that can still grow is measured against its maximum height, so text that merely
	// exceeds the current height is not reported.
	if (t->GetAutoGrow(a.row, std::max<int32>(1, cell->GetSpan().height)))
		h = ToDouble(row->GetMaxHeight());
	PDF* canvas = open_canvas();
	const int tf = canvas ? create_textflow(cell, canvas, a.row, a.col) : -1;
	if (tf < 0)
		return -1;
	// PDF_fit_textflow returns "_stop" when the whole text was placed; another result, such as a
	// full box, means text was left over.
	const cstring res = PDF_fit_textflow(canvas, tf, 0, 0, w, h, "linespreadlimit=120% firstlinedist=ascender");
	const double rightx = PDF_info_textflow(canvas, tf, "rightlinex");
	// The text end gets one unit of slack: with h = 100 an end at 100.9 counts as 99.9 and fits,
	// while 101.5 counts as 100.5 and is overset.
	const double endy = PDF_info_textflow(canvas, tf, "textendy") - 1.0;
	isOverset = res != "_stop" || rightx > w + 1e-8 || endy > h + 1e-8;
	// The used percentage has to be read before the textflow is deleted below.
	if (isOverset && firstOversetIndex)
		*firstOversetIndex = overset_position(story->GetPrimaryStoryThreadSpan(), PDF_info_textflow(canvas, tf, "used"));
	PDF_delete_textflow(canvas, tf);
	// The handle was just deleted, so the story must not go on holding it; the story is then
	// exported again on the canvas.
	story->fTextflow = -1;
	story->export_(canvas, cdocobject::kExportDone, false, true, false, ctextmodel::kStdWordSplitting);
	return 0;
}

// Returns the first overset cell in the table's iteration order. A cell whose test fails is passed
// over like one that fits, and left and top stay untouched when the result is false.
bool find_overset(const UIDRef& table, long& left, long& top)
{
	ctablemodel* t = model(table);
	if (!t)
		return false;
	for (auto it = t->begin(); it != t->end(); ++it) {
		bool over = false;
		if (cell_is_overset(table, (*it).col, (*it).row, over, nullptr) == 0 && over) {
			left = (*it).col;
			top = (*it).row;
			return true;
		}
	}
	return false;
}

// Sums n rows from startRow: which 1 takes the maximum height, 2 the minimum height, another value
// the current height. Negative rows and rows the table does not return add nothing, and without a
// table the sum is 0.
PMReal get_row_height(const UIDRef& table, long startRow, long n, int which)
{
	ctablemodel* t = model(table);
	PMReal sum = 0;
	for (long r = startRow; t && r < startRow + n; ++r)
		if (crow* row = r >= 0 ? t->GetRow(static_cast<int32>(r)) : nullptr)
			sum += which == 1 ? row->GetMaxHeight() : which == 2 ? row->GetMinHeight(false) : row->GetHeight();
	return sum;
}

// Column numbers are passed on without a range test, so startCol should be at least 0: -1 is the
// argument with which broaden_to_frame asks for the width of the whole table.
PMReal get_col_width(const UIDRef& table, long startCol, long n)
{
	ctablemodel* t = model(table);
	PMReal sum = 0;
	for (long c = startCol; t && c < startCol + n; ++c)
		sum += t->GetColWidth(static_cast<int32>(c));
	return sum;
}

// --- column fitting ---

namespace {

bool near_equal(double a, double b) { return std::abs(a - b) < 1e-8; }

// The overset scan of one column: 0 with over telling whether a cell of it is
// overset, or the first failing test's result.
long scan_column(const UIDRef& table, ctablemodel* t, long col, long rowCount, bool& over)
{
	over = false;
	for (long r = 0; r < rowCount && !over; ++r) {
		GridAddress a(static_cast<int32>(r), static_cast<int32>(col));
		// A covered cell is replaced by its anchor, but just in the anchor's own row. With rows 2
		// to 4 merged, rows 3 and 4 find an anchor in row 2 and are skipped, so the cell is tested
		// once. An anchor in a column further left is still tested, so a wide merged cell counts
		// for the columns it covers.
		if (!t->IsAnchor(a)) {
			a = t->FindCellAnchor(a, -1);
			if (a.row != r)
				continue;
		}
		if (const long e = cell_is_overset(table, a.col, a.row, over, nullptr); e != 0)
			return e;
	}
	return 0;
}

}  // namespace

// Finds the narrowest width by bisection: low is a width known to be too narrow, high one that is
// taken to fit. The trials resize the real column, so after an error return it keeps the width of
// the last trial.
long fit_col(const UIDRef& table, long col, bool canShrink, bool keepLineHeights, const PMReal& precisionIn,
	const PMReal& maxWidthIn, int emergencyExit)
{
	if (!ref_test(table))
		return -1;
	if (col < 0 || col >= columns(table))
		return tableIndexErr;
	const long rowCount = rows(table, kAllRows);
	ctablemodel* t = model(table);
	if (!t)
		return tableNotFoundErr;
	double precision = ToDouble(precisionIn);
	// A tiny or negative precision is replaced by 0.1, as the search ends when the interval is no
	// wider than this.
	if (precision < 0.001)
		precision = 0.1;
	const double maxWidth = ToDouble(maxWidthIn);
	bool over = false;
	if (const long e = scan_column(table, t, col, rowCount, over); e != 0)
		return e;
	if (!over && !canShrink)
		return 0;
	// An overset column searches up to maxWidth. One that fits searches up to its present width
	// plus 60: at 100 the interval is 0 to 160 and the first trial is 80.
	double low = 0, high = over ? maxWidth : ToDouble(t->GetColWidth(static_cast<int32>(col))) + 60.0;
	int trial = 1;
	// The row heights are measured before the first resize, since the trials themselves change
	// them.
	const double refHeight = keepLineHeights ? ToDouble(GetRowHeights(t, 0, static_cast<int32>(rowCount))) : 0.0;
	double last = -1.0;
	bool heightsChanged = false;
	for (;;) {
		const double width = (low + high) / 2.0;
		// The midpoint has stopped moving although the last trial did not fit; one that fitted
		// would have returned at so small an interval.
		if (near_equal(width, last) && keepLineHeights && !heightsChanged) {
			wlog("# table::fit_col : Cannot remove overset of column %ld without changing row heights.\n", col);
			wlog("#    Giving up after %d loops.\n", trial);
			wlog("#    To remove overset of column, call table::fit_col without keepLineHeight.\n");
			return cannotRemoveOversetErr;
		}
		last = width;
		if (const long e = resize_cols(table, col, 1, PMReal(width)); e != 0)
			return e;
		if (const long e = scan_column(table, t, col, rowCount, over); e != 0)
			return e;
		heightsChanged = false;
		if (over) {
			low = width;
		} else {
			// Text that fits only because the rows grew counts as too narrow when heights are to
			// be kept. The total may rise by 1.0 before it counts as changed, and low is raised
			// instead of lowering high.
			if (keepLineHeights)
				heightsChanged = ToDouble(GetRowHeights(t, 0, static_cast<int32>(rowCount))) > refHeight + 1.0;
			(heightsChanged ? low : high) = width;
		}
		// A small interval is not enough: the column now has the width of this trial, so the trial
		// itself must fit. After an overset one the loop goes on towards high.
		if (high - low <= precision + 1e-8 && !over && !heightsChanged)
			return 0;
		// The trial did not finish the search and lies within the precision of maxWidth, so no
		// room for a wider one is left.
		if (maxWidth - width <= precision + 1e-8) {
			wlog("# table::fit_col : Cannot remove overset of column %ld, given limit for maximum width too small.\n",
				col);
			wlog("#    Try to call table::fit_col with a bigger maximum width, current maximum width was %f.\n", maxWidth);
			return maxWidthTooSmallErr;
		}
		// The counter starts at 1, so an emergencyExit of 20 allows 20 resizes.
		if (++trial > emergencyExit) {
			wlog("# table::fit_col : Cannot remove overset of column %ld, emergency exit reached after %d loops.\n", col,
				emergencyExit);
			return emergencyExitErr;
		}
	}
}

namespace {

// The frame showing cell (0, 0) of the table; the null reference, or err.
UIDRef frame_of_table(const UIDRef& table, long& err)
{
	ctextmodel* story = nullptr;
	long start = 0, len = 0;
	// The caller has to tell two null results apart: with err set the lookup failed, with err 0
	// the story has no frame.
	err = get_text_model(table, 0, 0, story, start, len);
	if (err != 0 || !story)
		return UIDRef::gNull;
	// Before the text is laid out no frame holds a position yet: the first
	// frame of the story then.
	const UIDRef shown = story->GetFrameContaining(static_cast<int32>(start));
	if (shown != UIDRef::gNull)
		return shown;
	const UIDList frames = story->QueryFrameList();
	return frames.fUIDs.empty() ? UIDRef::gNull : UIDRef(frames.fDB, UID(frames.fUIDs.front()));
}

}  // namespace

// A negative col scales the columns in proportion; otherwise the one column takes up the whole
// difference. With a table of 400 in a frame of 500, a column of 100 becomes 125 in the first case
// and 200 in the second.
long broaden_to_frame(const UIDRef& table, long col)
{
	if (!ref_test(table))
		return -1;
	const long ncols = columns(table);
	if (col >= ncols)
		return tableIndexErr;
	ctablemodel* t = model(table);
	if (!t)
		return tableNotFoundErr;
	long err = 0;
	const UIDRef frameRef = frame_of_table(table, err);
	if (err != 0)
		return err;
	if (frameRef == UIDRef::gNull)
		return 0;
	const double frameWidth = ToDouble(frame::get_bbox(frameRef, 1).Width());
	const double tableWidth = ToDouble(t->GetColWidth(-1));
	if (col < 0) {
		// Every column keeps its share of the width: a table without width
		// has none to keep.
		if (tableWidth <= 0)
			return -1;
		// tableWidth was read before the loop and must stay the old total, because the resizes
		// change the table's width as they go.
		for (long c = 0; c < ncols; ++c) {
			const double w = ToDouble(t->GetColWidth(static_cast<int32>(c))) * frameWidth / tableWidth;
			if (const long e = resize_cols(table, c, 1, PMReal(w)); e != 0)
				return e;
		}
		return 0;
	}
	// A table wider than its frame shrinks the column instead. If nothing positive is left (150 +
	// 200 - 400 = -50) the column stays as it is and the result is 0.
	const double w = ToDouble(t->GetColWidth(static_cast<int32>(col))) + frameWidth - tableWidth;
	return w > 0 ? resize_cols(table, col, 1, PMReal(w)) : 0;
}

long equal_cols(const UIDRef& table, const std::vector<long>& given)
{
	if (!ref_test(table))
		return -1;
	const long ncols = columns(table);
	std::vector<long> list;
	for (long c : given) {
		// A negative entry stands for the columns after the last one listed: {1, -1} in a table of
		// five columns gives 1, 2, 3, 4. As the first entry it means the whole table, like an
		// empty list.
		if (c < 0) {
			for (long k = list.empty() ? 0 : list.back() + 1; k < ncols; ++k)
				list.push_back(k);
		} else if (c < ncols && std::find(list.begin(), list.end(), c) == list.end()) {
			list.push_back(c);
		}
	}
	if (given.empty())
		for (long k = 0; k < ncols; ++k)
			list.push_back(k);
	// Equalising needs at least two columns.
	if (list.size() < 2)
		return -1;
	ctablemodel* t = model(table);
	if (!t)
		return tableNotFoundErr;
	double sum = 0;
	for (long c : list)
		sum += ToDouble(t->GetColWidth(static_cast<int32>(c)));
	// The columns share their present total, so the table's width is kept: 50, 70 and 90 become 70
	// each. An average of 4 or less is refused before a column has changed.
	const double w = sum / static_cast<double>(list.size());
	if (w <= 4.0)
		return geometryNotValidErr;
	for (long c : list)
		if (const long e = resize_cols(table, c, 1, PMReal(w)); e != 0)
			return e;
	return 0;
}

// Returns the zero-based index of the first column whose right edge passes the limit, -1 when none
// does and -2 when the frame or table cannot be found. With a limit of 300, columns of 100, 120
// and 90 reach 310 at the third, so the result is 2.
long get_firstouter(const UIDRef& table)
{
	if (!ref_test(table))
		return -2;
	long err = 0;
	const UIDRef frameRef = frame_of_table(table, err);
	chierarchy* frame = err == 0 ? frame::page_item(frameRef) : nullptr;
	ctablemodel* t = model(table);
	if (!frame || !t)
		return -2;
	// The columns are measured from the frame's left edge: the limit is the
	// width of its outer bounds less the right text inset.
	const PMRect_ outer = frame::get_bbox(frameRef, 2);
	const double limit = ToDouble(outer.Width()) - ToDouble(frame->GetRectInset().Right());
	const long ncols = t->GetTotalCols().count;
	double sum = 0;
	for (long c = 1; c <= ncols; ++c) {
		sum += ToDouble(t->GetColWidth(static_cast<int32>(c - 1)));
		// A column ending exactly at the limit still counts as inside.
		if (sum > limit + 1e-8)
			return c - 1;
	}
	return -1;
}

}  // namespace table
