#pragma once
// Inside the table module: what the bindings of its files share and their
// row tables.

#include <cstdint>
#include <string>

#include "script/interpreter/cinterpreter.h"
#include "script/table/rowtables.h"
#include "script/table/tablescript.h"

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

