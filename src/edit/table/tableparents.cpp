/*
 * Finds which earlier cell of a row or column a cell hangs under by comparing owner numbers along
 * one line of the table. cell_get_parent rules cells out by position and content, then steps with
 * get_org_line, which asks the live parent_index of the table or, without one, walks the grid
 * itself. The matching rule therefore stands twice, in line_of with find and in the walk, and both
 * must change together.
 */
#include "edit/table/tableparents.h"

#include <algorithm>

#include "base/cstring.h"
#include "base/idtype.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "tables/ctablemodel.h"

namespace table {

namespace {

// The indexes that live, the latest last.
std::vector<parent_index*> stLive;

// The owner number of a cell in a direction (1: the id's first integer, 2:
// its second); -1 when the slot cannot be read.
long owner_number(const UIDRef& t, int32 r, int32 c, long dir)
{
	int32 v = 0;
	cstring text;
	idtype id;
	if (tableattrs::get_cellattr(t, r, c, kCellOwnerCell, v, text, id) != 0)
		return -1;
	return dir == 1 ? id.l1 : id.l2;
}

// Whether the anchor (r, c) has a record id in the direction.
bool has_record(const UIDRef& t, int32 r, int32 c, long dir)
{
	int32 v = 0;
	cstring text;
	idtype id;
	return tableattrs::get_cellattr(t, r, c, dir == 1 ? kRowID : kColID, v, text, id) == 0 &&
		!(id.l1 == 0 && id.l2 == 0 && id.l3 == 0 && id.l4 == 0 && id.s1.empty());
}

}  // namespace

parent_index::parent_index(const UIDRef& table) : fTable(table) { stLive.push_back(this); }

// Looked up by address, so indexes may end in any order.
parent_index::~parent_index() { stLive.erase(std::find(stLive.begin(), stLive.end(), this)); }

parent_index* parent_index::of(const UIDRef& table)
{
	for (auto it = stLive.rbegin(); it != stLive.rend(); ++it)
		if ((*it)->fTable == table)
			return *it;
	return nullptr;
}

void parent_index::forget(const UIDRef& table)
{
	if (parent_index* ix = of(table)) {
		ix->fLines[0].clear();
		ix->fLines[1].clear();
	}
}

void parent_index::keep(const UIDRef& table, long row, long col)
{
	if (parent_index* ix = of(table)) {
		// A line already read stays as it was; only lines not yet held are read here.
		ix->line_of(1, col);
		ix->line_of(2, row);
	}
}

std::vector<parent_index::candidate>& parent_index::line_of(long dir, long line)
{
	auto found = fLines[dir - 1].find(line);
	if (found != fLines[dir - 1].end())
		return found->second;
	// The list enters the map before the model test, so an empty result is held too, until
	// forget() clears it.
	std::vector<candidate>& out = fLines[dir - 1][line];
	ctablemodel* t = model(fTable);
	if (!t)
		return out;
	const long n = dir == 1 ? rows(fTable, kAllRows) : columns(fTable);
	// The candidates whose owner numbers rise, for the nearest smaller one.
	std::vector<long> rising;
	for (long k = 0; k < n; ++k) {
		const int32 r = static_cast<int32>(dir == 1 ? k : line), c = static_cast<int32>(dir == 1 ? line : k);
		if (!t->IsAnchor(GridAddress(r, c)) || !has_record(fTable, r, c, dir))
			continue;
		const long owner = owner_number(fTable, r, c, dir);
		// Equal owners are dropped as well, since smaller must be strictly smaller: owners 1, 3,
		// 2, 2 get the links -1, 0, 0, 0.
		while (!rising.empty() && out[static_cast<size_t>(rising.back())].owner >= owner)
			rising.pop_back();
		out.push_back(candidate{k, owner, rising.empty() ? -1 : rising.back()});
		rising.push_back(static_cast<long>(out.size()) - 1);
	}
	return out;
}

long parent_index::find(long dir, long line, long pos, long own)
{
	const std::vector<candidate>& c = line_of(dir, line);
	// The list rises by pos, so this yields the last candidate strictly before pos: for positions
	// 0, 2, 5 and pos 5, j is 1.
	long j = static_cast<long>(std::lower_bound(c.begin(), c.end(), pos,
								   [](const candidate& a, long p) { return a.pos < p; }) -
				 c.begin()) -
		1;
	// Every candidate between c[j].smaller and j has an owner number not
	// below c[j]'s, so none of them can match where c[j] does not; none of
	// them is below 0 either, which would have ended the walk.
	while (j >= 0) {
		const candidate& at = c[static_cast<size_t>(j)];
		if (at.owner < 0)
			return -1;
		if (at.owner < own)
			return at.pos;
		j = at.smaller;
	}
	return -1;
}

bool get_org_line(const UIDRef& table, long row, long col, long dir, long& orow, long& ocol)
{
	orow = ocol = -1;
	ctablemodel* t = model(table);
	if (!t)
		return false;
	// The cell's own number is read from the table each time, never from the index, so a holder
	// can vary it after keep().
	const long own = owner_number(table, static_cast<int32>(row), static_cast<int32>(col), dir);
	if (own < 0)
		return false;
	if (parent_index* ix = parent_index::of(table)) {
		const long k = ix->find(dir, dir == 1 ? col : row, dir == 1 ? row : col, own);
		// A miss in the index is final; the walk below runs only without an index.
		if (k < 0)
			return false;
		orow = dir == 1 ? k : row;
		ocol = dir == 1 ? col : k;
		return true;
	}
	for (long k = (dir == 1 ? row : col) - 1; k >= 0; --k) {
		const int32 r = static_cast<int32>(dir == 1 ? k : row), c = static_cast<int32>(dir == 1 ? col : k);
		if (!t->IsAnchor(GridAddress(r, c)) || !has_record(table, r, c, dir))
			continue;
		const long n = owner_number(table, r, c, dir);
		// An unreadable owner ends the search instead of being skipped, as in find.
		if (n < 0)
			return false;
		if (n < own) {
			orow = r;
			ocol = c;
			return true;
		}
	}
	return false;
}

long cell_get_parent(const UIDRef& table, long row, long col, long dir, long& orow, long& ocol)
{
	orow = ocol = -1;
	if (!ref_test(table))
		return -1;
	ctablemodel* t = model(table);
	if (!t)
		return tableNotFoundErr;
	if ((dir == 1 && row <= 0) || (dir == 2 && col <= 0))
		return -1;
	const int32 r = static_cast<int32>(row), c = static_cast<int32>(col);
	int32 contentType = 0;
	cstring text;
	idtype map(0L, 0L, 0L, 0L);
	if (tableattrs::get_cellattr(table, r, c, kContentType, contentType, text, map) != 0)
		contentType = 1;
	// Content type 0 is searched only when one of four map numbers fits the direction: with 0, 0,
	// 13, 0 direction 1 goes on and direction 2 answers -1.
	if (contentType == 0) {
		int32 v = 0;
		tableattrs::get_cellattr(table, r, c, kContentMap, v, text, map);
		bool searched = false;
		for (long src : {map.l1, map.l2, map.l3, map.l4})
			searched = searched || (dir == 2 && src >= 7 && src <= 10) || (dir == 1 && src >= 12 && src <= 15);
		if (!searched)
			return -1;
	}
	if (get_org_line(table, row, col, dir, orow, ocol))
		return 0;
	long r2 = -1, c2 = -1;
	// Without a direct match the search steps sideways and repeats from there. For cell (5, 4) in
	// direction 1, a sideways hit at (5, 1) whose own step gives (2, 1) yields (2, 4).
	if (!get_org_line(table, row, col, dir == 1 ? 2 : 1, r2, c2))
		return -1;
	long fr = -1, fc = -1;
	if (get_org_line(table, r2, c2, dir, fr, fc)) {
		orow = dir == 1 ? fr : row;
		ocol = dir == 1 ? col : fc;
		return 0;
	}
	// The answer is still -1, but orow and ocol now name the sideways cell, so callers must go by
	// the return value.
	orow = r2;
	ocol = c2;
	return -1;
}

}  // namespace table
