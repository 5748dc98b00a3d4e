// The script rows over the operations of edit/table/tablesizes.cpp, which does the work:
// Cell sizes, the overset test of cells on the scratch canvas, row and
// column measures, and column fitting (searching a column's width, widening
// a table to its frame, equal columns, the first column outside the frame).

#include <algorithm>
#include <iterator>

#include "base/corestate.h"
#include "edit/frame/framescript.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "script/frame/framerows.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/intlists.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "sdk/calert.h"
#include "tables/rowheights.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

using namespace script;
using namespace framerows;

namespace tablerows {

using table::scriptable::table_ref;

namespace {

// Reentrancy guard of SI_fit_col: true while table::fit_col runs, so a nested call of the row
// returns 0 at once instead of starting a second fitting.
bool stInFitCol = false;
// Set at the first warning and not reset here, so a script measuring rows in a loop raises the
// alert once.
bool stRowHeightWarned = false;

// Shared body of the two cell rows, which read argument 3 differently: get_cellsize takes any
// non-zero value as set, get_cellbox only 1. A value of 2 is therefore true for the first and
// false for the second.
int64_t size_row(callargs& a, bool relativeExactlyOne)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	const int64_t rel = a.integer(3);
	PMRect_ box;
	const long e = table::get_cellsize(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
		relativeExactlyOne ? rel == 1 : rel != 0, box);
	if (e != 0)
		return e;
	// Results go out from argument 4 on, two values for the size and four for the box. An error
	// has returned above, so the script's variables then keep their values.
	if (!relativeExactlyOne)  // get_cellsize: width and height
		put_floats(a, 4, {box.Width(), box.Height()});
	else
		put_floats(a, 4, {box.Left(), box.Top(), box.Right(), box.Bottom()});
	return 0;
}

int64_t SI_get_cellsize(cinterpreter&, callargs& a) { return size_row(a, false); }
int64_t SI_get_cellbox(cinterpreter&, callargs& a) { return size_row(a, true); }

// Answers 1 only for an overset cell. Too few arguments and a failed test both give 0, so a script
// cannot tell them from a cell that fits; a bad table gives tableRefErr.
int64_t SI_cell_is_overset(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	if (a.count() < 3)
		return 0;
	bool over = false;
	long first = -1;
	if (table::cell_is_overset(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), over, &first) != 0 ||
		!over)
		return 0;
	// The first overset position is optional and is written only when the cell is overset.
	if (a.count() > 3)
		a.put_int(3, first);
	return 1;
}

int64_t SI_find_overset(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	long c = 0, r = 0;
	// Arguments 1 and 2 receive column and row, so with fewer than three arguments the search is
	// not even started.
	if (a.count() < 3 || !table::find_overset(t, c, r))
		return 0;
	a.put_int(1, c);
	a.put_int(2, r);
	return 1;
}

// One body for several measuring rows: Which 3 asks for column widths, any other value is handed
// on to get_row_height. A bad table gives the real 0.0 here, not an error code, because the result
// is a real.
template <int Which>
int64_t row_measure(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return callargs::real_result(0.0);
	if (Which == 0 && !stRowHeightWarned) {
		stRowHeightWarned = true;
		CAlert::WarningAlert(
			cstring("# table::get_row_height returns the current height, not the final height after rendering."));
	}
	// A missing count means one row or column.
	const long start = static_cast<long>(a.integer(1)), n = static_cast<long>(a.integer(2, 1));
	return callargs::real_result(ToDouble(Which == 3 ? table::get_col_width(t, start, n) : table::get_row_height(t, start, n, Which)));
}

int64_t SI_fit_col(cinterpreter&, callargs& a)
{
	if (stInFitCol)
		return 0;
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	stInFitCol = true;
	// Omitted limits default to 0.1 and 1000, and the last argument to 30.
	const long r = table::fit_col(t, static_cast<long>(a.integer(1)), a.integer(2) != 0, a.integer(3) != 0,
		PMReal(a.number(4, 0.1f)), PMReal(a.number(5, 1000.0f)), static_cast<int>(a.integer(6, 30)));
	stInFitCol = false;
	return r;
}

int64_t SI_broaden_to_frame(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? table::broaden_to_frame(t, static_cast<long>(a.integer(1))) : table::tableRefErr;
}

int64_t SI_equal_cols(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	std::vector<long> cols;
	// Columns start at argument 1, after the table. With none given the list stays empty and
	// equal_cols decides what that means.
	for (int i = 1; i < a.count(); ++i)
		cols.push_back(static_cast<long>(a.integer(i)));
	return table::equal_cols(t, cols);
}

int64_t SI_equal_cols_by_list(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	std::vector<long> cols;
	// A null list is treated like an empty one, so equal_cols is still called.
	if (auto* list = static_cast<LongintListCl*>(a.object(1, kCLList)))
		for (SInt32 i = 0; i < list->length(); ++i)
			cols.push_back(static_cast<long>(list->get_object(i)));
	return table::equal_cols(t, cols);
}

int64_t SI_get_firstouter_column(cinterpreter&, callargs& a)
{
	return table::get_firstouter(table_ref(a, 0));
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablesizes.inc"
