// Structure editing of table models: rows and columns inserted and deleted
// with their merged cells and header and footer counts, unmerging, table and
// cell styles, copies of cells and of a whole table's cells.

#include <algorithm>
#include <set>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "sdk/calert.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

constexpr double kDefaultExtent = 15.28;  // a new row's height or column's width without reference

// The edge stroke families of a cell: six values per side, sides seven IDs
// apart (the seventh, the inset, belongs to no family).
constexpr PMIID kLeftFamily = IID_ICELL_LEFTSTROKE_WIDTH;
constexpr PMIID kTopFamily = IID_ICELL_LEFTSTROKE_WIDTH + 7;
constexpr PMIID kRightFamily = IID_ICELL_LEFTSTROKE_WIDTH + 14;
constexpr PMIID kBottomFamily = IID_ICELL_LEFTSTROKE_WIDTH + 21;
constexpr PMIID kFamilySize = 6;

// The range is half-open: offsets 0 to 5 from the family's first ID belong to it, while offset 6,
// the inset, does not, so insets are neither skipped nor mirrored in ccell::assign.
bool in_family(PMIID iid, PMIID family) { return iid >= family && iid < family + kFamilySize; }

// Null stands for no database, no document or an unknown name alike; the callers that hold a
// database turn it into -1.
cstyle* find_style(IDataBase* db, const cstring& name, PMIID list)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	return doc ? doc->find_style(name, list) : nullptr;
}

}  // namespace

// --- cells ---

ErrorCode ccell::SetStyle(const cstring& styleName, bool removeOverrides)
{
	cstyle* style = nullptr;
	// An empty name, or a cell without a database, skips the lookup: the name is stored as given
	// and the pointer becomes null. RemoveCellOverrides relies on the empty name to take a cell's
	// style away.
	if (fDB && !styleName.empty()) {
		style = find_style(fDB, styleName, IID_ICELLSTYLE);
		if (!style)
			return -1;
	}
	fStyle = styleName;
	fStylePtr = style;
	if (removeOverrides)
		fProperties.clear(true);
	return 0;
}

void ccell::assign(ccell* org, IDataBase* db, bool copyContent, Tables::ESelectionSides leanOn, bool propOnly)
{
	// Copying a cell onto itself would clear the very properties that are read further down.
	if (!org || org == this)
		return;
	fStyle = org->fStyle;
	fStylePrio = org->fStylePrio;
	// The name is copied but not the pointer, which was found through org's database and may not
	// fit db.
	fStylePtr = nullptr;
	adopt_frame(nullptr);
	if (!propOnly)
		fSpan = org->fSpan;

	// The family of org's far side (not copied) and of its near side (also
	// copied onto the opposite edge, shift IDs away).
	PMIID skip = 0, mirror = 0;
	int shift = 0;
	// Traced for eTopSide: org's top strokes have offsets 7 to 12 from the left family. They are
	// copied as they are and once more 14 higher, at 21 to 26, the bottom family. Org's own bottom
	// strokes are skipped, so the bottom gets no second set of properties. With no side given,
	// skip and mirror stay 0 and every property is copied once.
	switch (leanOn) {
	case Tables::eLeftSide:
		skip = kRightFamily, mirror = kLeftFamily, shift = 14;
		break;
	case Tables::eRightSide:
		skip = kLeftFamily, mirror = kRightFamily, shift = -14;
		break;
	case Tables::eTopSide:
		skip = kBottomFamily, mirror = kTopFamily, shift = 14;
		break;
	case Tables::eBottomSide:
		skip = kTopFamily, mirror = kBottomFamily, shift = -14;
		break;
	default:
		break;
	}
	// A new cell (an insertion's) has no properties to clear.
	if (fProperties.length() != 0)
		fProperties.clear(true);
	clist_iterator<cproperty> props(&org->fProperties);
	for (cproperty* p = props.first(); p; p = props.next()) {
		const PMIID iid = p->fInterfaceID;
		if (skip && in_family(iid, skip))
			continue;
		cproperty* copy = p->duplicate(org->fDB, db);
		// A property that cannot be copied is reported and left out; the rest of the cell is still
		// copied.
		if (!copy) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot copy property of class %ld for table cell", iid));
			continue;
		}
		fProperties.append(copy);
		if (mirror && in_family(iid, mirror)) {
			if (cproperty* twin = p->duplicate(org->fDB, db)) {
				twin->set_interfaceID(iid + shift);
				fProperties.append(twin);
			}
		}
	}
	// A copy of properties alone ends here, so the cell keeps its span, its text and its database.
	if (propOnly)
		return;
	// A fresh story: an empty one is made on first request (as for every
	// cell), a copied one now.
	delete_textmodel();
	fDB = db;
	if (db && copyContent && org->get_textmodel()) {
		fTextModel = new ctextmodel(UIDRef(db, db->get_next_uid()), db, this);
		fTextModel->assign(org->get_textmodel(), this, nullptr);
	}
}

// --- rows ---

ErrorCode ctablemodel::InsertRows(const RowRange& rhs, Tables::ERelativePosition pos, const PMReal& in_height)
{
	crow* ref = GetRow(rhs.start, false);
	if (!ref)
		return -1;
	PMReal height = in_height;
	// Written as a negated comparison so that NaN, as well as zero and negative heights, falls
	// through to the reference row's height and then to the default.
	if (!(height.fRealValue > 0))
		height = ref->GetHeight();
	if (!(height.fRealValue > 0))
		height = PMReal(kDefaultExtent);
	IDataBase* db = fUIDRef.fDB;
	// The reference row moves down under rows put before it; each new row
	// goes right beside it. Its cells are read from the row itself, so that
	// no insertion looks the rows up again.
	int32 refAt = rows().get_pos(ref);
	// With reference row 2 and a count of 2, eBefore inserts at 2 and then at 3, as the reference
	// moves to 3 and 4; eAfter inserts at 3 both times. A failure in a later round leaves the rows
	// of the earlier rounds in the table.
	for (int32 k = 0; k < rhs.count; ++k) {
		// The product is formed in 64 bits so that it cannot overflow before the comparison.
		// Counting at least one column keeps the number of rows bounded even in a table without
		// columns.
		if ((static_cast<int64_t>(fRowNum) + 1) * std::max<int32>(fColNum, 1) > kMaxTableCells)
			return -108;
		const int32 p = pos == Tables::eBefore ? refAt : refAt + 1;
		// Until it is inserted the row belongs to this loop, so the error exits below delete it.
		auto* row = new crow(db, fColNum, this);
		row->SetHeight(height);
		clist_iterator<ccell> cells(&row->cells), refCells(&ref->cells);
		ccell* cell = cells.first();
		ccell* refCell = refCells.first();
		for (int32 c = 0; c < fColNum; ++c, cell = cells.next(), refCell = refCells.next()) {
			if (!cell || !refCell) {
				delete row;
				return -1;
			}
			cell->assign(refCell, db, false, pos == Tables::eAfter ? Tables::eBottomSide : Tables::eTopSide, false);
			if (refCell->GetSpan() == GridSpan(1, 1)) {
				cell->SetSpan(GridSpan(1, 1));
				continue;
			}
			// The new row is not in the table yet, so the lookup and refAt both use the row
			// numbers from before this insertion.
			const GridAddress a = FindCellAnchor(GridAddress(refAt, c), -1);
			ccell* anchor = GetCell(a.row, a.col);
			if (!anchor || !anchor->IsAnchor()) {
				delete row;
				return -1;
			}
			const GridArea area = GetCellArea(a);
			// The bottom row is exclusive. For a merge over rows 2 and 3 (topRow 2, bottomRow 4),
			// a row put after row 3 has p = 4 and lies outside, while one put after row 2 has p =
			// 3 and lies inside, so the height grows from 2 to 3.
			if (area.topRow == p || area.bottomRow == p) {
				// Just outside the merged cell: its horizontal merge repeats.
				cell->SetSpan(c == a.col ? GridSpan(1, area.Width()) : GridSpan(0, 0));
			} else {
				// Grown at the anchor's column alone, or a merge three columns wide would grow
				// three times. The columns after it see the taller area, but its bottom is still
				// beyond p, so they are treated as inside too.
				if (c == a.col)
					anchor->SetSpan(GridSpan(area.Height() + 1, area.Width()));
				cell->SetSpan(GridSpan(0, 0));
			}
		}
		// The new row joins the section of its reference row. This is decided before refAt and
		// fRowNum change: with 10 rows and 2 footer rows, a reference at row 8 is a footer row
		// since 8 >= 10 - 2.
		const bool header = refAt < fHeaderRows;
		const bool footer = !header && refAt >= fRowNum - fFooterRows;
		rows().insert(row, static_cast<SInt32>(p));
		if (pos == Tables::eBefore)
			++refAt;
		++fRowNum;
		if (header)
			++fHeaderRows;
		else if (footer)
			++fFooterRows;
	}
	return 0;
}

ErrorCode ctablemodel::DeleteRows(const RowRange& rhs)
{
	// The index stays the same in each round, because the rows below move up into the gap.
	for (int32 k = 0; k < rhs.count; ++k) {
		const int32 r = rhs.start;
		// The last body row is kept: reaching it ends the deletion early and still counts as
		// success.
		const RowRange body = GetBodyRows();
		if (body.count == 1 && body.start == r)
			return 0;
		crow* row = GetRow(r, false);
		if (!row)
			return -1;
		for (int32 c = 0; c < fColNum; ++c) {
			ccell* cell = GetCell(r, c);
			if (!cell)
				return -1;
			const GridSpan sp = cell->GetSpan();
			if (cell->IsAnchor()) {
				// A merge that begins in this row passes to the cell below: an anchor of height 3
				// and width 2 leaves a new anchor of height 2 and width 2. The other covered cells
				// can stay as they are.
				if (sp.height > 1) {
					ccell* below = GetCell(r + 1, c);
					if (!below)
						return -1;
					below->SetSpan(GridSpan(sp.height - 1, sp.width));
				}
				continue;
			}
			// A covered cell matters here if its merge begins in a row above, and then just at the
			// anchor's column, so the height drops by one once per merge. Merges that begin in
			// this row are handled at their anchor.
			const GridAddress a = FindCellAnchor(GridAddress(r, c), -1);
			ccell* anchor = a.row < r && a.col == c ? GetCell(a.row, a.col) : nullptr;
			if (anchor && anchor->IsAnchor()) {
				const GridSpan asp = anchor->GetSpan();
				anchor->SetSpan(GridSpan(asp.height - 1, asp.width));
			}
		}
		const bool header = r < fHeaderRows;
		const bool footer = !header && r >= fRowNum - fFooterRows;
		// The spans are settled first, since the anchor lookups need the row still in place. The
		// section was also determined above, before fRowNum drops.
		delete rows().remove_object(row);
		--fRowNum;
		if (header)
			--fHeaderRows;
		else if (footer)
			--fFooterRows;
	}
	return 0;
}

// --- columns ---

ErrorCode ctablemodel::InsertColumns(const ColRange& rhs, Tables::ERelativePosition pos, const PMReal& in_width)
{
	PMReal width = in_width;
	if (!(width.fRealValue > 0))
		width = GetColWidth(rhs.start);
	if (!(width.fRealValue > 0))
		width = PMReal(kDefaultExtent);
	if (!IsValidColumn(rhs.start))
		return -1;
	IDataBase* db = fUIDRef.fDB;
	// n is the new column's index and rc the reference column's index after the insertion: for
	// start 2, eBefore gives n = 2 and rc = 3, eAfter gives n = 3 and rc = 2. Both hold for every
	// round; with eBefore, the column inserted last is the reference of the next round.
	const int32 n = pos == Tables::eBefore ? rhs.start : rhs.start + 1;
	const int32 rc = pos == Tables::eBefore ? rhs.start + 1 : rhs.start;
	for (int32 k = 0; k < rhs.count; ++k) {
		if (static_cast<int64_t>(fRowNum) * (fColNum + 1) > kMaxTableCells)
			return -1;
		clist_iterator<crow> rows(&this->rows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			ccell* refCell = cells.get_object(static_cast<SInt32>(rhs.start));
			if (!refCell)
				return -1;
			auto* cell = new ccell(db, this);
			cell->assign(refCell, db, false, pos == Tables::eAfter ? Tables::eRightSide : Tables::eLeftSide, false);
			// The copied span is replaced by a plain one for now. Merges are worked out in a
			// second pass, once every row has the new column and the cell addresses agree again.
			cell->SetSpan(GridSpan(1, 1));
			row->cells.insert(cell, static_cast<SInt32>(n));
		}
		// Widths and column count follow the cells before the second pass, which addresses the
		// grid by its new column numbers.
		fColWidths.insert(fColWidths.begin() + n, width);
		++fColNum;

		for (int32 r = 0; r < fRowNum; ++r) {
			const GridAddress a = FindCellAnchor(GridAddress(r, rc), n);
			ccell* anchor = GetCell(a.row, a.col);
			ccell* cell = GetCell(r, n);
			if (!anchor || !cell)
				return -1;
			const GridSpan sp = anchor->GetSpan();
			if (sp == GridSpan(1, 1) || !anchor->IsAnchor())
				continue;
			// The new column lies inside the merged cell when the cell reaches
			// across it; a merge beginning at the reference column takes in a
			// column put after it.
			const bool widen = pos == Tables::eBefore ? a.col < rc
				: a.col == rc					  ? true
												  : a.col + sp.width > n;
			// For eAfter with a merge over columns 1 to 3: after column 2, n = 3 and 1 + 3 > 3, so
			// it widens to 4; after column 3, n = 4 and 1 + 3 > 4 fails, so the new column stays
			// outside.
			if (widen) {
				// The width grows in the anchor's row alone, so a merge of several rows is widened
				// once; the new cell is covered in each of them.
				if (r == a.row)
					anchor->SetSpan(GridSpan(sp.height, sp.width + 1));
				cell->SetSpan(GridSpan(0, 0));
			} else {
				// Beside a merged cell the new column repeats the vertical merge: one cell of the
				// same height and width 1, with the rows below it covered.
				cell->SetSpan(r == a.row ? GridSpan(sp.height, 1) : GridSpan(0, 0));
			}
		}
	}
	return 0;
}

ErrorCode ctablemodel::DeleteColumns(const ColRange& rhs)
{
	const int32 c = rhs.start;
	// The table keeps at least one column; a count that asks for more ends the loop early with
	// success.
	for (int32 k = 0; k < rhs.count && fColNum > 1; ++k) {
		if (!IsValidColumn(c))
			return -1;
		for (int32 r = 0; r < fRowNum; ++r) {
			ccell* cell = GetCell(r, c);
			if (!cell)
				return -1;
			const GridSpan sp = cell->GetSpan();
			if (cell->IsAnchor()) {
				// A merge that begins in this column passes to the cell on its right, one column
				// narrower.
				if (sp.width > 1) {
					ccell* right = GetCell(r, c + 1);
					if (!right)
						return -1;
					right->SetSpan(GridSpan(sp.height, sp.width - 1));
				}
				continue;
			}
			// A merge that begins further left loses one column, counted in the anchor's row alone
			// so that its other rows do not shrink it again.
			const GridAddress a = FindCellAnchor(GridAddress(r, c), -1);
			ccell* anchor = a.col < c && a.row == r ? GetCell(a.row, a.col) : nullptr;
			if (anchor && anchor->IsAnchor()) {
				const GridSpan asp = anchor->GetSpan();
				anchor->SetSpan(GridSpan(asp.height, asp.width - 1));
			}
		}
		// The cells go after all spans are adjusted, because the pass above still looks up anchors
		// and right neighbours by the old column numbers.
		clist_iterator<crow> rows(&this->rows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			ccell* cell = row->cells.remove(static_cast<SInt32>(c));
			if (!cell)
				return -1;
			delete cell;
		}
		--fColNum;
		fColWidths.erase(fColWidths.begin() + c);
	}
	return 0;
}

// --- merged cells ---

ErrorCode ctablemodel::Unmerge(const GridAddress& ga)
{
	// The address must be that of the anchor itself; a cell covered by a merge gives -1 and
	// nothing changes.
	ccell* anchor = GetCell(ga.row, ga.col);
	if (!anchor || !anchor->IsAnchor() || FindCellAnchor(ga, -1) != ga)
		return -1;
	// Taken before the loop, whose first step already resets the anchor's span and with it the
	// size of the merge.
	const GridArea area = GetCellArea(ga);
	for (int32 r = area.topRow; r < area.bottomRow; ++r) {
		for (int32 c = area.leftCol; c < area.rightCol; ++c) {
			if (ccell* cell = GetCell(r, c))
				cell->SetSpan(GridSpan(1, 1));
		}
	}
	return 0;
}

// The value passed in scratch is overwritten; the parameter serves as working room. An area over
// columns 0 and 1 that cuts a merge over columns 1 and 2 grows to columns 0 to 2, differs from
// area and gives false.
bool ctablemodel::CanMergeCells(const GridArea& area, GridArea scratch) const
{
	scratch = area;
	// Grown until no merged cell crosses its edges; each round grows it or
	// ends, so the rounds are bounded by the grid's size.
	for (;;) {
		const GridArea grown = GetAreaSpan(scratch);
		if (grown == scratch)
			break;
		scratch = grown;
	}
	return scratch == area;
}

// --- styles ---

ErrorCode ctablemodel::SetStyle(const cstring& styleName, bool removeOverrides)
{
	cstyle* style = nullptr;
	// With a database an unknown style fails before anything changes. Without one the name is
	// stored unchecked, and no overrides can be removed below, as that needs the style's property
	// list.
	if (fUIDRef.fDB) {
		style = find_style(fUIDRef.fDB, styleName, IID_ITABLESTYLE);
		if (!style)
			return -1;
	}
	fStyle = styleName;
	if (!removeOverrides || !style)
		return 0;
	clist_iterator<cproperty> props(&style->fProperties);
	for (cproperty* p = props.first(); p; p = props.next()) {
		// The table loses its own value just for properties that the style carries; its other
		// overrides stay.
		if (cproperty* own = fProperties.find(p->fInterfaceID)) {
			fProperties.remove_object(own);
			delete own;
		}
	}
	const GridArea body = GetBodyArea(), header = GetHeaderArea(), footer = GetFooterArea();
	// The outer columns are left to the left and right column regions: columns 0 to 4 (exclusive)
	// become 1 to 3. For a single column the result is 1 to 0, over which the loops in
	// RemoveCellOverrides do nothing.
	const auto inner = [](GridArea a) {
		++a.leftCol;
		--a.rightCol;
		return a;
	};
	const struct {
		PMIID iid;
		GridArea area;
	} regions[] = {{IID_BODY_CELLSTYLE, inner(body)}, {IID_HEADER_CELLSTYLE, inner(header)},
		{IID_FOOTER_CELLSTYLE, inner(footer)}, {IID_LEFTCOL_CELLSTYLE, GridArea(0, 0, fRowNum, 1)},
		{IID_RIGHTCOL_CELLSTYLE, GridArea(0, fColNum - 1, fRowNum, fColNum)}};
	for (const auto& region : regions) {
		// Looked up after the removal above, so this sees the cell style properties the table
		// still holds itself. Regions without one keep the overrides of their cells.
		cproperty* own = fProperties.find(region.iid);
		if (own && own->write(cproperty::kContent) != kNoStyle)
			RemoveCellOverrides(region.area);
	}
	return 0;
}

ErrorCode ctablemodel::RemoveCellOverrides(const GridArea& ga)
{
	// The area is clipped to the grid, so one that reaches outside it or is empty is no error.
	// Each cell loses its style name along with its properties.
	for (int32 r = std::max<int32>(ga.topRow, 0); r < std::min(ga.bottomRow, fRowNum); ++r) {
		for (int32 c = std::max<int32>(ga.leftCol, 0); c < std::min(ga.rightCol, fColNum); ++c) {
			if (ccell* cell = GetCell(r, c))
				cell->SetStyle(cstring(), true);
		}
	}
	return 0;
}

bool ctablemodel::GetAutoGrow(int32 startRow, int32 numRows)
{
	// Rows that do not exist do not count against the answer, and an empty range gives true.
	for (int32 r = startRow; r < startRow + numRows; ++r) {
		crow* row = GetRow(r, false);
		if (row && !row->GetAutoGrow())
			return false;
	}
	return true;
}

// --- copies ---

void ctablemodel::assign_cells(ctablemodel* src)
{
	if (!src || src == this)
		return;
	// The table's style name and its header and footer row counts are not copied here and stay as
	// they are.
	fStartHeadersOn = src->fStartHeadersOn;
	fFootersHeadersOn = src->fFootersHeadersOn;
	fSkipFirstHeader = src->fSkipFirstHeader;
	fSkipLastFooter = src->fSkipLastFooter;
	fFirstPartialBodyRow = src->fFirstPartialBodyRow;
	fLastPartialBodyRow = src->fLastPartialBodyRow;
	IDataBase* db = fUIDRef.fDB;
	std::set<std::string> cellStyles;
	clist_iterator<crow> toRows(&rows());
	clist_iterator<crow> fromRows(&src->rows());
	crow* from = fromRows.first();
	// Both tables are walked in step and the walk ends with the shorter one; no rows or cells are
	// added or removed, here or in the inner loop.
	for (crow* to = toRows.first(); to && from; to = toRows.next(), from = fromRows.next()) {
		to->fHeight = from->fHeight;
		to->fMinHeight = from->fMinHeight;
		to->fMinHeightSet = from->fMinHeightSet;
		to->fMaxHeight = from->fMaxHeight;
		to->fAutoGrow = from->fAutoGrow;
		to->fStartAt = from->fStartAt;
		clist_iterator<ccell> toCells(&to->cells);
		clist_iterator<ccell> fromCells(&from->cells);
		ccell* fc = fromCells.first();
		for (ccell* tc = toCells.first(); tc && fc; tc = toCells.next(), fc = fromCells.next()) {
			// Without a side to lean on, all edges are copied unchanged, together with the span
			// and the text.
			tc->assign(fc, db, true, Tables::eNoSides, false);
			if (!fc->fStyle.empty())
				cellStyles.insert(fc->fStyle);
		}
	}
	IDataBase* srcDB = src->fUIDRef.fDB;
	// The cells hold their styles by name, so between two databases the named styles are
	// duplicated as well, once per name thanks to the set.
	if (srcDB && db && srcDB != db) {
		for (const std::string& name : cellStyles)
			cstyle::duplicate(cstring(name), IID_ICELLSTYLE, srcDB, db);
	}
	for (int32 c = 0; c < fColNum; ++c)
		SetColWidth(c, src->GetColWidth(c));
	// The table's own properties are dropped first, so none that src lacks remains and none is
	// held twice.
	fProperties.clear(true);
	clist_iterator<cproperty> props(&src->fProperties);
	for (cproperty* p = props.first(); p; p = props.next()) {
		cproperty* copy = p->duplicate(srcDB, db);
		if (!copy) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot copy property of class %ld for table", p->fInterfaceID));
			continue;
		}
		fProperties.insert(copy);
	}
}
