#include "tables/tablegrid.h"

#include "tables/ctablemodel.h"

namespace {
grid_scope* stScope = nullptr;
}  // namespace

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

grid_scope::grid_scope(const table_grid* grid) : fGrid(grid), fOuter(stScope) { stScope = this; }

grid_scope::~grid_scope() { stScope = fOuter; }

ccell* cell_at(ctablemodel* t, int32 r, int32 c)
{
	const table_grid* g = stScope ? stScope->fGrid : nullptr;
	if (g && g->fTable == t) {
		if (r < 0 || c < 0 || static_cast<size_t>(r) >= g->fCells.size())
			return nullptr;
		const std::vector<ccell*>& line = g->fCells[static_cast<size_t>(r)];
		return static_cast<size_t>(c) < line.size() ? line[static_cast<size_t>(c)] : nullptr;
	}
	return t ? t->GetCell(r, c) : nullptr;
}

crow* row_at(ctablemodel* t, int32 r) { return t ? t->GetRow(r) : nullptr; }
