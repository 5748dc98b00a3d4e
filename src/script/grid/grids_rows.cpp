// The script rows grid::left ... height, on the design-grid boxes of
// edit/grid/grids.h.

#include <iterator>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/query.h"
#include "db/statement.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "edit/grid/grids.h"
#include "script/grid/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/valueargs.h"
#include "xmldb/cxmltree.h"

using namespace script;

namespace {

using namespace script;

// The box the arguments name: grid and placeholder each an id or a name
// (mode 1 to 3 as given; otherwise a text argument is a name, a number an
// id), page (-1 none).
grid::box box_of(const callargs& args)
{
	const int64_t mode = args.integer(3, 0);
	const bool gridByName = mode == 2 || mode == 3 || (mode < 1 || mode > 3 ? is_text_type(args.type(0)) : false);
	const bool plByName = mode == 1 || mode == 3 || (mode < 1 || mode > 3 ? is_text_type(args.type(1)) : false);
	const int32 page = static_cast<int32>(args.integer(2, -1));
	std::string gridName, plName;
	if (gridByName)
		args.text(0, gridName);
	if (plByName)
		args.text(1, plName);
	const int32 gridID = static_cast<int32>(args.integer(0)), plID = static_cast<int32>(args.integer(1));
	datapool pool = current_pool();
	const UIDRef none;
	if (gridByName && plByName)
		return grid::bbox3(pool, cstring(gridName.c_str()), cstring(plName.c_str()), page, none, nullptr);
	if (gridByName)
		return grid::bbox2(pool, cstring(gridName.c_str()), plID, page, none, nullptr);
	if (plByName)
		return grid::bbox1(pool, gridID, cstring(plName.c_str()), page, none, nullptr);
	return grid::bbox0(pool, gridID, plID, page, none, nullptr);
}

template <double (*Pick)(const grid::box&)>
int64_t GR_value(cinterpreter&, callargs& args)
{
	return callargs::real_result(static_cast<float>(Pick(box_of(args))));
}

double pick_left(const grid::box& b) { return b.left; }
double pick_top(const grid::box& b) { return b.top; }
double pick_right(const grid::box& b) { return b.right; }
double pick_bottom(const grid::box& b) { return b.bottom; }
double pick_width(const grid::box& b) { return b.right - b.left; }
double pick_height(const grid::box& b) { return b.bottom - b.top; }

}  // namespace

#include "builtin_table_grids.inc"
