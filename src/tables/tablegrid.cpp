#include "tables/tablegrid.h"

#include "tables/ctablemodel.h"

table_grid::table_grid(ctablemodel* t) : fTable(t)
{
	if (!t)
		return;
	for (crow* row = t->FirstRow(); row; row = t->NextRow()) {
		std::vector<ccell*> line;
		clist_iterator<ccell> it(&row->cells);
		for (ccell* c = it.first(); c; c = it.next())
			line.push_back(c);
		fCells.push_back(std::move(line));
	}
}

ccell* table_cell_at(ctablemodel* t, int32 r, int32 c) { return t ? t->GetCell(r, c) : nullptr; }

crow* row_at(ctablemodel* t, int32 r) { return t ? t->GetRow(r) : nullptr; }
