// The script rows over the operations of edit/table/tablegrid.cpp, which does the work:
// Rows and columns of tables: inserting, resizing and removing them, the
// borders between header, body and footer rows, merging and unmerging, and
// the break settings of rows and tables.

#include <algorithm>
#include <iterator>

#include "base/corestate.h"
#include "script/frame/framerows.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "tables/rowheights.h"

using namespace script;
using namespace framerows;

namespace tablerows {

using table::scriptable::range_upkeep;
using table::scriptable::table_ref;

// Takes the four arguments as they stand, in the order left, top, right, bottom. Unlike rows_area
// and cols_area it turns no count into an end.
area4 area_args(const callargs& a, int i)
{
	return {static_cast<long>(a.integer(i)), static_cast<long>(a.integer(i + 1)),
		static_cast<long>(a.integer(i + 2)), static_cast<long>(a.integer(i + 3))};
}

namespace {

// Null for a table without a model, which range_upkeep accepts as nothing to keep in step.
ctextmodel* parent_of(const UIDRef& t)
{
	ctablemodel* m = table::model(t);
	return m ? m->GetParent() : nullptr;
}

// A row or column change inside the placeholder-range upkeep: 11 when the
// table fails the test (ref: the reference test, else the UID test).
template <class F>
int64_t story_change(cinterpreter& ip, const callargs& a, bool refTest, F f)
{
	const UIDRef t = table_ref(a, 0);
	if (refTest ? !table::ref_test(t) : !table::uid_test(t))
		return table::tableRefErr;
	// The anchor position and the story's length are read before the change. The upkeep closes
	// after f has returned, so it sees the changed story, and this holds when f returns an error
	// too.
	range_upkeep upkeep(ip, parent_of(t), table::get_anchorpos(t, nullptr));
	return f(t);
}

int64_t SI_insert_rows(cinterpreter& ip, callargs& a)
{
	// Only the sign of argument 3 counts: negative inserts before the given row, 0 or more after
	// it. This binding asks for the reference test, while the column and removal bindings below
	// ask for the UID test.
	return story_change(ip, a, true, [&](const UIDRef& t) {
		return table::insert_rows(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
			a.integer(3) < 0 ? Tables::eBefore : Tables::eAfter, PMReal(a.number(4)));
	});
}

int64_t SI_insert_cols(cinterpreter& ip, callargs& a)
{
	// Same argument layout as for rows, including the sign of argument 3 for before or after.
	return story_change(ip, a, false, [&](const UIDRef& t) {
		return table::insert_cols(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
			a.integer(3) < 0 ? Tables::eBefore : Tables::eAfter, PMReal(a.number(4)));
	});
}

int64_t SI_remove_rows(cinterpreter& ip, callargs& a)
{
	// The removed rows take their text out of the story, so the change runs inside the upkeep.
	return story_change(ip, a, false, [&](const UIDRef& t) {
		return table::remove_rows(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)));
	});
}

int64_t SI_remove_cols(cinterpreter& ip, callargs& a)
{
	return story_change(ip, a, false, [&](const UIDRef& t) {
		return table::remove_cols(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)));
	});
}

int64_t SI_resize_rows(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	float h = a.number(3);
	const float mn = a.number(4, -1.0f), mx = a.number(5, -1.0f);
	// An equal, positive minimum and maximum fix the height and override argument 3: height 10
	// with both limits at 20 gives 20. The default of -1 for both does not count as fixed.
	if (mn > 0 && mn == mx)
		h = mn;
	return table::resize_rows(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), PMReal(h), PMReal(mn),
		PMReal(mx));
}

int64_t SI_resize_cols(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	return table::resize_cols(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), PMReal(a.number(3)));
}

// One body for the conversions that need only a table and a count; the operation is the template
// argument. A missing count means one row.
template <long (*F)(const UIDRef&, long)>
int64_t convert_rows(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? F(t, static_cast<long>(a.integer(1, 1))) : table::tableRefErr;
}

// Written out separately because it also takes a start row, which does not fit the signature
// convert_rows expects. The count again defaults to 1.
int64_t SI_convert_to_bodyrows(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t)
		? table::convert_to_bodyrows(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2, 1)))
		: table::tableRefErr;
}

int64_t SI_merge(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	const area4 r = area_args(a, 1);
	// Argument 7 must be exactly 1 to count as true; other non-zero values are false. Arguments 5
	// and 6 are not read here.
	return table::merge(t, r.left, r.top, r.right, r.bottom, a.integer(7) == 1);
}

int64_t SI_unmerge(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? table::unmerge(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)))
							  : table::tableRefErr;
}

// --- break settings ---

int64_t SI_get_keep_with_next_row(cinterpreter&, callargs& a)
{
	// With fewer than two arguments the answer is 0 and the table is not asked.
	return a.count() >= 2 && table::get_keep_with_next_row(table_ref(a, 0), static_cast<long>(a.integer(1))) ? 1 : 0;
}

int64_t SI_get_row_start(cinterpreter&, callargs& a)
{
	return a.count() < 2 ? 0 : table::get_row_start(table_ref(a, 0), static_cast<long>(a.integer(1)));
}

template <bool Keep>
int64_t set_row_setting(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	const long row = static_cast<long>(a.integer(1));
	// Argument 2 is a yes or no for the keep setting, where 2 counts as yes, but a number passed
	// on unchanged for the row start.
	return Keep ? table::set_keep_with_next_row(t, row, a.integer(2) != 0)
				: table::set_row_start(t, row, static_cast<long>(a.integer(2)));
}

template <int Which>
int64_t get_table_setting(cinterpreter&, callargs& a)
{
	// Which is cast to table_setting, so the number given in the binding must be that setting's
	// value in the enumeration; the setter below depends on the same match.
	return a.count() < 1 ? 0 : table::get_table_setting(table_ref(a, 0), static_cast<table::table_setting>(Which));
}

template <int Which>
int64_t set_table_setting(cinterpreter&, callargs& a)
{
	return table::set_table_setting(table_ref(a, 0), static_cast<table::table_setting>(Which),
		static_cast<long>(a.integer(1)));
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablegrid.inc"
