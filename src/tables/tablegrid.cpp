/*
 * Flattens a table's cells into one row-by-row array with a start offset per row, so that a lookup
 * is one addition and one bounds check.
 */
#include "tables/tablegrid.h"

#include <algorithm>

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
		// Closes the row: rows of 3 and 2 cells give 0, 3, 5, and an empty row repeats its offset.
		fRowStart.push_back(fCells.size());
	}
}

ccell* table_cell_at(ctablemodel* t, int32 r, int32 c) { return t ? t->GetCell(r, c) : nullptr; }

crow* row_at(ctablemodel* t, int32 r) { return t ? t->GetRow(r) : nullptr; }
