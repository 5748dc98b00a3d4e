// The script rows over the operations of edit/table/tablestyles.cpp, which does the work:
// Cell and table styles of tables: finding them by name, applying a cell
// style to an area (merged cells keep one style), applying a table style,
// and the names of the styles a table and a cell have.

#include <iterator>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "script/frame/framerows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "styles/cstyle.h"

using namespace script;
using namespace framerows;

namespace tablerows {

using table::scriptable::table_ref;

namespace {

// The table of argument 0 and the style of it that argument 1 names
// (through find): 0 with both set, else tableRefErr or styleNotFoundErr.
int64_t table_and_style(const callargs& a, UIDRef (*find)(const cstring&, const UIDRef&), UIDRef& t, UIDRef& style)
{
	t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	style = find(cstring(a.str(1)), t);
	if (style == UIDRef::gNull)
		return table::styleNotFoundErr;
	return 0;
}

int64_t SI_apply_cellstyle(cinterpreter&, callargs& a)
{
	UIDRef t, style;
	if (const int64_t e = table_and_style(a, table::find_cellstyle, t, style))
		return e;
	const area4 r = area_args(a, 2);
	return table::apply_cellstyle(style, t,
		GridArea(static_cast<int32>(r.top), static_cast<int32>(r.left), static_cast<int32>(r.bottom),
			static_cast<int32>(r.right)),
		a.integer(6) != 0);
}

int64_t SI_apply_tablestyle(cinterpreter&, callargs& a)
{
	UIDRef t, style;
	if (const int64_t e = table_and_style(a, table::find_tablestyle, t, style))
		return e;
	return table::apply_tablestyle(style, t, a.integer(2) != 0, a.integer(3, 1) != 0);
}

int64_t SI_get_style(cinterpreter& ip, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	const cstring name = a.count() >= 1 && table::uid_test(t) ? table::get_stylename(table::get_tablestyle(t)) : cstring();
	return ip.own_result(a, name);
}

int64_t SI_get_cell_style(cinterpreter& ip, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	cstring name;
	if (a.count() >= 3 && table::uid_test(t))
		name = table::get_stylename(
			table::get_cellstyle(t, GridAddress(static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1)))));
	return ip.own_result(a, name);
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablestyles.inc"
