// Merging cells: similar cells of one generated block of rows or columns,
// equal neighbours (with their inline images compared), the widening of an
// area to whole cells and the clearing of cell contents.

#include <algorithm>

#include "document/interfaceptr.h"
#include "edit/table/tablescript.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/runtime/netweight.h"
#include "tablemodule/cellinfo.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

// The component-wise intersection (not normalised).
GridArea intersect(const GridArea& a, const GridArea& b)
{
	// Areas that do not overlap give an end at or before its start, and loops over such an area do
	// not run.
	return GridArea(std::max(a.topRow, b.topRow), std::max(a.leftCol, b.leftCol), std::min(a.bottomRow, b.bottomRow),
		std::min(a.rightCol, b.rightCol));
}

// The alignment step after a merge: table::justification answers -1 for
// "nothing applied", which is no failure; 12 (an area it cannot adjust) is.
long justify(const UIDRef& t, const GridArea& m, int32 vertical, int32 horizontal)
{
	// Only the top left cell of the area is addressed, since after the merge it stands for the
	// whole. The table call takes columns before rows.
	const long j = table::justification(t, m.leftCol, m.topRow, m.leftCol + 1, m.topRow + 1, static_cast<int>(vertical),
		static_cast<int>(horizontal));
	return j == -1 ? 0 : j;
}

}  // namespace

// Finds the extent of the block from the first-last marks that set_groups wrote (1 first, 2
// middle, 3 last) and merges it. The result is -1 without a table model and 0 otherwise.
int32 cellinfo::merge_similar(slot_type typ)
{
	ctablemodel* t = table::model(fTableRef);
	if (!t)
		return -1;
	const bool rows = typ == kRow;
	int32 top = fRow, left = fCol;
	cellinfo current(fTableRef, top, left, false);
	for (int32 mark = current.get_firstlast(typ); (mark == 2 || mark == 1) && top > 0 && left > 0;
		 mark = current.get_firstlast(typ)) {
		if (rows)
			--top;
		else
			--left;
		if (mark == 1)
			break;
		current = cellinfo(fTableRef, top, left, false);
	}
	int32 bottom = fRow + 1, right = fCol + 1;
	current = cellinfo(fTableRef, bottom, right, false);
	// The ends are exclusive, so a line marked 3 is still counted in before the loop stops.
	for (int32 mark = current.get_firstlast(typ);
		 (mark == 2 || mark == 3) && right < table::columns(fTableRef) && bottom < table::rows(fTableRef, table::kAllRows);
		 mark = current.get_firstlast(typ)) {
		if (rows)
			++bottom;
		else
			++right;
		if (mark == 3)
			break;
		current = cellinfo(fTableRef, bottom, right, false);
	}
	widen_to_merged(t, top, left, bottom, right);
	// A refused merge (an area across header and body rows) leaves the
	// table as it is.
	table::merge(fTableRef, left, top, right, bottom, false);
	return 0;
}

// Grows the area in place to hold the merged cell that covers its top left corner; it does not
// shrink, and the other corners are not looked at. For rows 3 to 5 whose corner belongs to a cell
// anchored at row 2 with height 4, top becomes 2 and bottom 6. The model must not be null.
void cellinfo::widen_to_merged(ctablemodel* t, int32& top, int32& left, int32& bottom, int32& right)
{
	const GridAddress anchor = t->FindCellAnchor(GridAddress(top, left), -1);
	const GridSpan span = t->GetCellSpan(anchor);
	top = std::min(top, anchor.row);
	left = std::min(left, anchor.col);
	bottom = std::max(bottom, anchor.row + span.height);
	right = std::max(right, anchor.col + span.width);
}

// Each pass takes an anchor cell, counts the following cells that equal it, empties those, merges
// the run and goes on behind it. The horizontal pass comes first, so the vertical one compares
// cells that may already have been widened.
int32 cellinfo::merge_equal(const shape_action* shp, const GridArea& iga)
{
	ctablemodel* t = table::model(fTableRef);
	if (!t || !shp)
		return -1;
	GridArea wa = iga;
	if (wa.Width() <= 1 && wa.Height() <= 1)
		return 0;
	const shape_action::mergecell_values& p = shp->mergecell_params;
	const int fmt = p.cmpPlaceholders == 1 ? 3 : 0;
	// The net weight conversion changes only the string being compared, not the cell.
	auto text_of = [&](int32 r, int32 c, cstring& out) {
		const long e = table::get_text(fTableRef, c, r, out, fmt);
		if (e == 0 && p.cmpPlaceholders == 3)
			out = text::get_netweight_string(out, false, true);
		return e;
	};
	// Without groups in the action any cell may join a run; otherwise a candidate has to pass both
	// membership tests.
	const auto joins_filters = [&](int32 r, int32 c) {
		if (!shp->groups)
			return true;
		cellinfo cand(fTableRef, r, c, false);
		return shp->memberOf_matches(&cand) && shp->notMemberOf_matches(&cand);
	};
	long result = 0;

	// One pass: along rows (horizontal) or along columns. The outer index
	// walks the lines, the inner one the cells of a line.
	for (const bool horizontal : {true, false}) {
		if (horizontal ? !p.justify_h : !p.justify_v)
			continue;
		const int32 lineFrom = horizontal ? wa.topRow : wa.leftCol;
		for (int32 line = lineFrom; line < (horizontal ? wa.bottomRow : wa.rightCol); ++line) {
			auto at = [&](int32 i) { return horizontal ? GridAddress(line, i) : GridAddress(i, line); };
			// The end is asked for anew each time, because wa may shrink after a merge.
			const auto end = [&] { return horizontal ? wa.rightCol : wa.bottomRow; };
			int32 i = horizontal ? wa.leftCol : wa.topRow;
			while (i + 1 < end()) {
				const GridAddress first = at(i);
				// A covered position belongs to a cell anchored elsewhere and cannot start a run.
				if (!t->IsAnchor(first)) {
					++i;
					continue;
				}
				const GridArea a = get_fullarea(GridArea(first.row, first.col, first.row + 1, first.col + 1));
				cstring t1;
				result = text_of(first.row, first.col, t1);
				if (result != 0)
					break;
				// With page breaks checked, a vertical run must stay within the frame that holds
				// the start of its first cell's text.
				UIDRef firstFrame = UIDRef::gNull;
				if (!horizontal && p.checkPageBreaks) {
					ctextmodel* story = nullptr;
					long start = 0, len = 0;
					if (table::get_text_model(fTableRef, first.col, first.row, story, start, len) == 0 && story)
						firstFrame = story->GetFrameContaining(static_cast<int32>(start));
				}
				int32 k = 1;
				while (i + k < end()) {
					const GridAddress cand = at(i + k);
					if (!t->IsAnchor(cand) || !joins_filters(cand.row, cand.col))
						break;
					const GridArea ca = get_fullarea(GridArea(cand.row, cand.col, cand.row + 1, cand.col + 1));
					// Both anchors lie on this line, so equal far edges mean equal extent across
					// it and the merged area stays a rectangle. In a horizontal pass, a cell
					// ending at row 4 does not take in one ending at row 3.
					if (horizontal ? ca.bottomRow != a.bottomRow : ca.rightCol != a.rightCol)
						break;
					if (!horizontal && p.checkPageBreaks) {
						ctextmodel* story = nullptr;
						long start = 0, len = 0;
						if (table::get_text_model(fTableRef, cand.col, cand.row, story, start, len) == 0 && story &&
							story->GetFrameContaining(static_cast<int32>(start)) != firstFrame)
							break;
					}
					cstring tk;
					result = text_of(cand.row, cand.col, tk);
					// The text is compared before the images, which need a walk through both
					// stories. A read error leaves result set, and the test after the loop then
					// gives up the line before this run is merged.
					if (result != 0 || tk != t1 || !cell_inlines_equal(first.row, first.col, cand.row, cand.col))
						break;
					++k;
				}
				if (result != 0)
					break;
				if (k > 1) {
					// The first cell is left out, so its content alone goes into the merge. With i
					// = 2 and k = 3 on a horizontal line, columns 3 and 4 are emptied and columns
					// 2 to 4 merged.
					const GridArea rest = horizontal ? GridArea(line, i + 1, line + 1, i + k)
													 : GridArea(i + 1, line, i + k, line + 1);
					result = cellinfo(fTableRef, first.row, first.col, false).clear_content(rest);
					if (result != 0)
						break;
					const GridArea m = get_fullarea(horizontal ? GridArea(line, i, line + 1, i + k)
															   : GridArea(i, line, i + k, line + 1));
					result = table::merge(fTableRef, m.leftCol, m.topRow, m.rightCol, m.bottomRow, false);
					if (result != 0)
						break;
					wa = intersect(wa, t->GetTotalArea());
					const GridSpan span = t->GetCellSpan(m.GetTopLeft());
					// The merged cell can be larger than the run counted, so the step forward is
					// taken from its real span.
					k = horizontal ? span.width : span.height;
					const int32 x = horizontal ? p.xjustify_h : p.xjustify_v;
					const int32 y = horizontal ? p.yjustify_h : p.yjustify_v;
					// A negative value asks for no alignment in that direction; the call is left
					// out only when both are negative.
					if (x >= 0 || y >= 0) {
						result = justify(fTableRef, m, y, x);
						if (result != 0)
							break;
					}
				}
				// At least one step is made, which keeps the loop from standing still.
				i += std::max<int32>(k, 1);
			}
		}
	}
	return static_cast<int32>(result);
}

// Tells whether the inline images of two cells allow a merge. The texts are compared by the
// caller, so a cell without a story or with an empty one is no obstacle here.
bool cellinfo::cell_inlines_equal(int32 row1, int32 col1, int32 rowk, int32 colk) const
{
	ctablemodel* t = table::model(fTableRef);
	ccell* c1 = t ? t->get_cell(row1, col1) : nullptr;
	ccell* ck = t ? t->get_cell(rowk, colk) : nullptr;
	ctextmodel* s1 = c1 ? c1->get_textmodel() : nullptr;
	ctextmodel* sk = ck ? ck->get_textmodel() : nullptr;
	if (!s1 || !sk || s1->GetPrimaryStoryThreadSpan() == 0 || sk->GetPrimaryStoryThreadSpan() == 0)
		return true;
	const UIDList l1 = s1->get_inlines(0, s1->TotalLength());
	const UIDList lk = sk->get_inlines(0, sk->TotalLength());
	if (l1.Length() == 0)
		return true;
	if (l1.Length() != lk.Length())
		return false;
	for (int32 n = 0; n < l1.Length(); ++n) {
		const UIDRef r1 = l1.GetRef(n), rk = lk.GetRef(n);
		InterfacePtr<chierarchy> h1(r1, IID_IHIERARCHY), hk(rk, IID_IHIERARCHY);
		// Inlines without a hierarchy are passed over and do not make the cells differ.
		if (!h1 || !hk)
			continue;
		if (s1->get_inline_pos(r1) != sk->get_inline_pos(rk))
			return false;
		cimg* i1 = h1->fImageData;
		cimg* ik = hk->fImageData;
		// An inline without image data cannot be compared and counts as different, which keeps its
		// cells apart.
		if (!i1 || !ik)
			return false;
		// Images are equal when path, size, position, scale, skew, rotation and clipping all
		// agree; the path stands for the picture, whose data is not read.
		if (i1->get_original_path() != ik->get_original_path() ||
			i1->get_size(cimg::kCurrentSize) != ik->get_size(cimg::kCurrentSize) || i1->get_pos() != ik->get_pos() ||
			i1->get_scale() != ik->get_scale() || i1->fSkew != ik->fSkew || i1->fSkewFP != ik->fSkewFP ||
			i1->fRotation != ik->fRotation || i1->fRotationFP != ik->fRotationFP ||
			i1->fClipinfo.pathname != ik->fClipinfo.pathname || i1->fClipinfo.pathindex != ik->fClipinfo.pathindex ||
			i1->fClipinfo.alphaPath != ik->fClipinfo.alphaPath || i1->fClipinfo.alphaIndex != ik->fClipinfo.alphaIndex)
			return false;
	}
	return true;
}

// Widens an area to the outer edges of all cells it touches. If row 2, column 1 belongs to a cell
// anchored at (1, 1) that spans two rows and two columns, the result is rows 1 to 3 and columns 1
// to 3, ends exclusive. Without a table model the area comes back unchanged.
GridArea cellinfo::get_fullarea(const GridArea& ga) const
{
	ctablemodel* t = table::model(fTableRef);
	if (!t)
		return ga;
	GridArea out = ga;
	// The loops run over the area given, not over the growing result.
	for (int32 c = ga.leftCol; c < ga.rightCol; ++c)
		for (int32 r = ga.topRow; r < ga.bottomRow; ++r) {
			const GridArea m = t->GetCellArea(t->FindCellAnchor(GridAddress(r, c), -1));
			out.topRow = std::min(out.topRow, m.topRow);
			out.leftCol = std::min(out.leftCol, m.leftCol);
			out.bottomRow = std::max(out.bottomRow, m.bottomRow);
			out.rightCol = std::max(out.rightCol, m.rightCol);
		}
	return out;
}

// Empties the cells anchored in the area; this object's own row and column play no part. The first
// error ends the walk and leaves the remaining cells as they are.
int32 cellinfo::clear_content(const GridArea& ga)
{
	ctablemodel* t = table::model(fTableRef);
	if (!t)
		return -1;
	for (int32 c = ga.leftCol; c < ga.rightCol; ++c)
		for (int32 r = ga.topRow; r < ga.bottomRow; ++r) {
			// A covered position has no content of its own, and its anchor may lie outside the
			// area, where the text has to stay.
			if (!t->IsAnchor(GridAddress(r, c)))
				continue;
			if (const long e = table::set_text(fTableRef, c, r, cstring(), 0, -1))
				return static_cast<int32>(e);
			ctextmodel* story = nullptr;
			long start = 0, len = 0;
			if (const long e = table::get_text_model(fTableRef, c, r, story, start, len))
				return static_cast<int32>(e);
		}
	return 0;
}
