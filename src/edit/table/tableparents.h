#pragma once
// The parent search of data-driven tables: the cell that generated a cell's
// row (direction 1) or column (direction 2), found through the record ids
// and owner numbers (slot kCellOwnerCell) the expansion writes.
//
// One step (get_org_line) goes back through the lines above (left of) the
// cell and takes the first anchor whose record id in the direction is set
// and whose owner number is below the cell's own. Without an index that is a
// walk over the lines; while a parent_index lives for the table, each line
// (a column for direction 1, a row for direction 2) is read once into a list
// of its candidates with, for each, the nearest earlier candidate of a
// smaller owner number, so a step jumps over every candidate that cannot
// match and gives the same first match as the walk.
//
// An index trusts the table not to change while it lives: the holder keeps
// the lines, record ids and owner numbers of the table as they are, and calls
// forget() after anything may have changed them (a script run) and keep() for
// a cell whose owner number it changes for a while, before the change.
//
// Threads: main thread only (the live indexes are a file-level list).

#include <map>
#include <vector>

#include "base/basetypes.h"
#include "sdk/uid.h"

namespace table {

// One step of the parent search from (row, col) in direction dir (1 rows,
// 2 columns); orow and ocol get the cell found, -1 when none.
bool get_org_line(const UIDRef& table, long row, long col, long dir, long& orow, long& ocol);
// The parent of (row, col) in direction dir: 0 found, -1 none, 15 no table
// model. orow and ocol name the cell found (-1 when none).
long cell_get_parent(const UIDRef& table, long row, long col, long dir, long& orow, long& ocol);

class parent_index {
public:
	explicit parent_index(const UIDRef& table);
	~parent_index();
	parent_index(const parent_index&) = delete;
	parent_index& operator=(const parent_index&) = delete;

	// Drops what the live index of table has read.
	static void forget(const UIDRef& table);
	// Reads the two lines through (row, col) into the live index of table (if
	// any) as they stand now.
	static void keep(const UIDRef& table, long row, long col);

	// The live index of table; null when there is none.
	static parent_index* of(const UIDRef& table);
	// The step of get_org_line from the line position pos (below which it
	// searches) on line `line` of direction dir, for the owner number own:
	// the position found, or -1.
	long find(long dir, long line, long pos, long own);

private:
	struct candidate {
		long pos;
		long owner;
		long smaller;  // index of the nearest earlier candidate of a smaller owner, -1 for none
	};
	std::vector<candidate>& line_of(long dir, long line);

	UIDRef fTable;
	std::map<long, std::vector<candidate>> fLines[2];
};

}  // namespace table
