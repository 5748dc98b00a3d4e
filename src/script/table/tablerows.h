#pragma once
// Inside the table module: what the bindings of its files share and their
// row tables.

#include <cstdint>
#include <string>

#include "edit/table/tablescript.h"
#include "script/interpreter/intrinsic.h"
#include "script/table/rowtables.h"

namespace tablerows {

using script::callargs;
using script::cinterpreter;

// The area of the _rows functions (start row, count: all columns) and of the
// _cols functions (start column, count: all rows); a negative count reaches
// to the end. As left, top, right, bottom.
struct area4 {
	long left, top, right, bottom;
};
inline area4 rows_area(long start, long n) { return {0, start, -1, n < 0 ? n : start + n}; }
inline area4 cols_area(long start, long n) { return {start, 0, n < 0 ? n : start + n, -1}; }
// The area of four arguments from i on.
area4 area_args(const callargs& a, int i);

}  // namespace tablerows

namespace table::scriptable {

// The reference of argument i, the null reference for a missing Table.
UIDRef table_ref(const script::callargs& a, int i);

// Keeps the running placeholder's recorded range in step while a table
// function changes the length of a story (opened at a text position, closed
// by its end).
class range_upkeep {
public:
	range_upkeep(script::cinterpreter& ip, ctextmodel* text, long position);
	~range_upkeep();
	range_upkeep(const range_upkeep&) = delete;
	range_upkeep& operator=(const range_upkeep&) = delete;

private:
	script::cinterpreter& fIp;
	ctextmodel* fText = nullptr;
	long fPosition = 0;
	int32 fStart = 0;
	int fLen = 0;
	int32 fStoryLen = 0;
};

}  // namespace table::scriptable

