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

area4 area_args(const callargs& a, int i)
{
	return {static_cast<long>(a.integer(i)), static_cast<long>(a.integer(i + 1)),
		static_cast<long>(a.integer(i + 2)), static_cast<long>(a.integer(i + 3))};
}

namespace {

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
	range_upkeep upkeep(ip, parent_of(t), table::get_anchorpos(t, nullptr));
	return f(t);
}

int64_t SI_insert_rows(cinterpreter& ip, callargs& a)
{
	return story_change(ip, a, true, [&](const UIDRef& t) {
		return table::insert_rows(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
			a.integer(3) < 0 ? Tables::eBefore : Tables::eAfter, PMReal(a.number(4)));
	});
}

int64_t SI_insert_cols(cinterpreter& ip, callargs& a)
{
	return story_change(ip, a, false, [&](const UIDRef& t) {
		return table::insert_cols(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
			a.integer(3) < 0 ? Tables::eBefore : Tables::eAfter, PMReal(a.number(4)));
	});
}

int64_t SI_remove_rows(cinterpreter& ip, callargs& a)
{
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

template <long (*F)(const UIDRef&, long)>
int64_t convert_rows(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? F(t, static_cast<long>(a.integer(1, 1))) : table::tableRefErr;
}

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
	return table::merge(t, r.left, r.top, r.right, r.bottom, a.integer(7) == 1);
}

int64_t SI_unmerge(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? table::unmerge(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)))
							  : table::tableRefErr;
}

// --- break settings ---

crow* row_of(const UIDRef& t, long r, long& err)
{
	ctablemodel* m = table::model(t);
	err = table::tableRefErr;
	if (!m)
		return nullptr;
	err = table::tableIndexErr;
	if (r < 0 || r >= m->GetTotalRows().count)
		return nullptr;
	err = 0;
	return m->GetRow(static_cast<int32>(r));
}

int64_t SI_get_keep_with_next_row(cinterpreter&, callargs& a)
{
	long err = 0;
	crow* r = a.count() < 2 ? nullptr : row_of(table_ref(a, 0), static_cast<long>(a.integer(1)), err);
	return r && r->GetKeepWithNext() ? 1 : 0;
}

int64_t SI_get_row_start(cinterpreter&, callargs& a)
{
	long err = 0;
	crow* r = a.count() < 2 ? nullptr : row_of(table_ref(a, 0), static_cast<long>(a.integer(1)), err);
	return r ? r->GetStartAt() : 0;
}

template <bool Keep>
int64_t set_row_setting(cinterpreter&, callargs& a)
{
	long err = 0;
	crow* r = row_of(table_ref(a, 0), static_cast<long>(a.integer(1)), err);
	if (!r)
		return err;
	if (Keep)
		r->SetKeepWithNext(a.integer(2) != 0);
	else
		r->SetStartAt(static_cast<Tables::ERowStartAtValue>(a.integer(2)));
	return 0;
}

// Table settings: 0 headers start, 1 footers start, 2 skip first header, 3
// skip last footer.
template <int Which>
int64_t get_table_setting(cinterpreter&, callargs& a)
{
	ctablemodel* m = a.count() < 1 ? nullptr : table::model(table_ref(a, 0));
	if (!m)
		return 0;
	switch (Which) {
	case 0: return m->GetStartHeadersOn();
	case 1: return m->GetStartFootersOn();
	case 2: return m->GetSkipFirstHeader() ? 1 : 0;
	default: return m->GetSkipLastFooter() ? 1 : 0;
	}
}

template <int Which>
int64_t set_table_setting(cinterpreter&, callargs& a)
{
	ctablemodel* m = table::model(table_ref(a, 0));
	if (!m)
		return table::tableRefErr;
	const int64_t v = a.integer(1);
	switch (Which) {
	case 0: m->SetStartHeadersOn(static_cast<Tables::EHeaderFootersBreakValues>(v)); break;
	case 1: m->SetStartFootersOn(static_cast<Tables::EHeaderFootersBreakValues>(v)); break;
	case 2: m->SetSkipFirstHeader(v != 0); break;
	default: m->SetSkipLastFooter(v != 0); break;
	}
	return 0;
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablegrid.inc"
