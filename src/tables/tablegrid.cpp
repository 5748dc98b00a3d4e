#include "tables/tablegrid.h"

#include <algorithm>
#include <memory>

#include "tables/ctablemodel.h"

table_grid::table_grid(ctablemodel* t) : fTable(t)
{
	if (!t)
		return;
	fRowStart.reserve(static_cast<size_t>(std::max<int32>(t->fRowNum, 0)) + 1);
	fCells.reserve(static_cast<size_t>(std::max<int32>(t->fRowNum, 0)) * static_cast<size_t>(std::max<int32>(t->fColNum, 0)));
	fRowStart.push_back(0);
	for (crow* row = t->FirstRow(); row; row = t->NextRow()) {
		clist_iterator<ccell> it(&row->cells);
		for (ccell* c = it.first(); c; c = it.next())
			fCells.push_back(c);
		fRowStart.push_back(fCells.size());
	}
}

ccell* table_cell_at(ctablemodel* t, int32 r, int32 c) { return t ? t->GetCell(r, c) : nullptr; }

crow* row_at(ctablemodel* t, int32 r) { return t ? t->GetRow(r) : nullptr; }

namespace {

// The cell property IDs lie in one span from the first cell ID on.
constexpr PMIID kFirstCellID = IID_ICELL_LEFTSTROKE_WIDTH;
constexpr PMIID kCellIDSpan = 128;
// The five region cell style IDs follow one another.
static_assert(IID_FOOTER_CELLSTYLE == IID_HEADER_CELLSTYLE + 1 && IID_BODY_CELLSTYLE == IID_HEADER_CELLSTYLE + 2 &&
	IID_LEFTCOL_CELLSTYLE == IID_HEADER_CELLSTYLE + 3 && IID_RIGHTCOL_CELLSTYLE == IID_HEADER_CELLSTYLE + 4);
static_assert(IID_ICELL_FILLOVERPRINT - kFirstCellID < kCellIDSpan && IID_ICELL_PARASTYLE > kFirstCellID);

}  // namespace

grid_scope::answer* grid_scope::inherited(PMIID region, PMIID iid)
{
	const PMIID offset = iid - kFirstCellID;
	if (offset < 0 || offset >= kCellIDSpan)
		return nullptr;
	const PMIID r = region - IID_HEADER_CELLSTYLE;
	if (r < 0 || r >= static_cast<PMIID>(kRegionCount))
		return nullptr;
	static_assert(static_cast<size_t>(kCellIDSpan) == kSlotCount);
	const auto region_at = static_cast<size_t>(r), at = static_cast<size_t>(offset);
	std::unique_ptr<answer[]>& block = fInherited[region_at];
	if (!block)
		block = std::make_unique_for_overwrite<answer[]>(kSlotCount);
	answer& slot = block[at];
	uint64_t& set = fSlotsSet[region_at][at / 64];
	const uint64_t bit = uint64_t(1) << (at % 64);
	if (!(set & bit)) {
		slot = answer { nullptr, 0, false };
		set |= bit;
	}
	return &slot;
}
