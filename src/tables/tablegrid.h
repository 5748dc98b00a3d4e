#pragma once
// An index of a table's cells, so that the table drawing finds the cell at
// (r, c) in constant time (the table's own lookup walks the cells of the
// row). A table record keeps the index of its table from its building to
// its end; while a grid_scope of it lives, cell_at answers from it. The
// table must not change meanwhile (it does not while it is built and
// placed). Rows come from the table's own row index (row_at).
//
// Threads: main thread only (the open scope is a class static).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/iids.h"
#include "sdk/sdktypes.h"

class ccell;
class cproperty;
class crow;
class cstyle;
class ctablemodel;

class table_grid {
public:
	explicit table_grid(ctablemodel* t);
	ctablemodel* fTable;
	// The cells row by row in one array: row r holds fCells[fRowStart[r]]
	// up to fCells[fRowStart[r + 1]].
	std::vector<ccell*> fCells;
	std::vector<size_t> fRowStart;  // one entry more than rows, or none
	size_t rows() const { return fRowStart.empty() ? 0 : fRowStart.size() - 1; }
};

// Opens grid (null: nothing) for the time the scope lives; scopes nest.
//
// The scope also keeps the table-wide answers to cell property look-ups:
// what a cell without its own value and without a value in its own style
// inherits, from the cell style its region names or from the table. That
// answer depends on the region, the ID, the table's properties and the
// document's styles only, none of which change while the scope lives.
class grid_scope {
public:
	// A kept answer: the property (null: none), its owner (a
	// Tables::ECellPropertyOwner value) and whether it is known yet.
	struct answer {
		cproperty* prop;
		int owner;
		bool known;
	};

	// The cell style a region names (null: none) and whether it is known
	// yet; kept as the answers are.
	struct kept_style {
		cstyle* style;
		bool known;
	};

	explicit grid_scope(const table_grid* grid) : fGrid(grid), fOuter(stOpen) { stOpen = this; }
	~grid_scope() { stOpen = fOuter; }
	grid_scope(const grid_scope&) = delete;
	grid_scope& operator=(const grid_scope&) = delete;

	// The open scope of table t; null when the innermost scope is of
	// another table or none is open.
	static grid_scope* open_for(const ctablemodel* t)
	{
		return stOpen && stOpen->fGrid && stOpen->fGrid->fTable == t ? stOpen : nullptr;
	}
	// The slot of the answer for the cells of region (one of the five
	// region cell style IDs) to the cell property iid; null for any other
	// region or ID (not kept then). Inline: asked for each property a cell
	// takes from its region or the table.
	answer* inherited(PMIID region, PMIID iid)
	{
		const PMIID offset = iid - kFirstCellID;
		if (offset < 0 || offset >= static_cast<PMIID>(kSlotCount))
			return nullptr;
		const PMIID r = region - IID_HEADER_CELLSTYLE;
		if (r < 0 || r >= static_cast<PMIID>(kRegionCount))
			return nullptr;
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

	// The slot of the cell style of region; null for any other ID than the
	// five region cell style IDs.
	kept_style* style_of(PMIID region)
	{
		const PMIID r = region - IID_HEADER_CELLSTYLE;
		return r >= 0 && r < static_cast<PMIID>(kRegionCount) ? &fStyles[static_cast<size_t>(r)] : nullptr;
	}

	// The inherited answers of region (GetInheritedProperty) to the IDs of
	// a list of up to kListSize, by their place in the list (ids): the
	// cells of a region ask for the same list one after the other. An
	// answer is known for the ID its place held last. Null for any other
	// region or a longer list.
	static constexpr int kListSize = 8;
	struct list_answers {
		uint32_t known = 0;  // bit k: found[k] is the answer for ids[k]
		PMIID ids[kListSize] = {};
		cproperty* found[kListSize] = {};
	};
	list_answers* list_of(PMIID region, int n)
	{
		const PMIID r = region - IID_HEADER_CELLSTYLE;
		if (r < 0 || r >= static_cast<PMIID>(kRegionCount) || n > kListSize)
			return nullptr;
		return &fLists[static_cast<size_t>(r)];
	}

private:
	const table_grid* fGrid;
	grid_scope* fOuter;
	// The answers of each region's cells, a block made at the region's
	// first answer kept. A block is made without clearing it: a slot is
	// set to "not known" when it is first handed out (fSlotsSet).
	static constexpr size_t kRegionCount = 5;
	// The cell property IDs lie in one span from the first cell ID on.
	static constexpr PMIID kFirstCellID = IID_ICELL_LEFTSTROKE_WIDTH;
	static constexpr size_t kSlotCount = 128;
	static_assert(IID_ICELL_FILLOVERPRINT - kFirstCellID < static_cast<PMIID>(kSlotCount) &&
		IID_ICELL_PARASTYLE > kFirstCellID);
	// The five region cell style IDs follow one another.
	static_assert(IID_FOOTER_CELLSTYLE == IID_HEADER_CELLSTYLE + 1 && IID_BODY_CELLSTYLE == IID_HEADER_CELLSTYLE + 2 &&
		IID_LEFTCOL_CELLSTYLE == IID_HEADER_CELLSTYLE + 3 && IID_RIGHTCOL_CELLSTYLE == IID_HEADER_CELLSTYLE + 4);
	std::unique_ptr<answer[]> fInherited[kRegionCount];
	uint64_t fSlotsSet[kRegionCount][kSlotCount / 64] = {};
	kept_style fStyles[kRegionCount] = {};
	list_answers fLists[kRegionCount];
	static inline grid_scope* stOpen = nullptr;
	friend ccell* cell_at(ctablemodel* t, int32 r, int32 c);
};

// The cell at (r, c) of t from the table itself.
ccell* table_cell_at(ctablemodel* t, int32 r, int32 c);

// The cell at (r, c) of t, through an open scope of t when there is one;
// null outside the grid. Inline: the table drawing asks for every property
// of every cell.
inline ccell* cell_at(ctablemodel* t, int32 r, int32 c)
{
	const table_grid* g = grid_scope::stOpen ? grid_scope::stOpen->fGrid : nullptr;
	if (g && g->fTable == t) {
		if (r < 0 || c < 0 || static_cast<size_t>(r) >= g->rows())
			return nullptr;
		const size_t at = g->fRowStart[static_cast<size_t>(r)] + static_cast<size_t>(c);
		return at < g->fRowStart[static_cast<size_t>(r) + 1] ? g->fCells[at] : nullptr;
	}
	return table_cell_at(t, r, c);
}
// The row r of t (the table's row index); null.
crow* row_at(ctablemodel* t, int32 r);
