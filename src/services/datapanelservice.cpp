#include "services/datapanelservice.h"

#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "script/runtime/globals.h"

ErrorCode IDataPanelServiceUtils::read_globals(datapool pool) { return script::read_globals(pool); }

ErrorCode IDataPanelServiceUtils::value_of_global(const cstring& name, int32& type, UInt64& value)
{
	int t = -1;
	int64_t v = 0;
	const int r = script::value_of_global(name, t, v);
	type = t;
	if (r == 0)
		value = static_cast<UInt64>(v);
	return r;
}

ErrorCode IDataPanelServiceUtils::expand_table(const UIDRef& table, int32 row, int32 col)
{
	if (!table::ref_test(table))
		return table::tableRefErr;
	const table::shape_runner run = table::get_shape_runner();
	return run ? static_cast<ErrorCode>(run(table, row, col, -1)) : -1;
}

ErrorCode IDataPanelServiceUtils::reduce_table(const UIDRef& table, int32 row, int32 col)
{
	if (!table::ref_test(table))
		return table::tableRefErr;
	const table::reduce_runner run = table::get_reduce_runner();
	return run ? static_cast<ErrorCode>(run(table, row, col)) : -1;
}

ErrorCode IDataPanelServiceUtils::rebuild_table(const UIDRef& table)
{
	if (!table::ref_test(table))
		return table::tableRefErr;
	int32 unusedInt = 0;
	cstring unusedText;
	idtype record(0L, 0L, 0L, cstring());
	tableattrs::get_tableattr(table, kTableID, unusedInt, unusedText, record);
	if (record.l1 <= 0 || !table::get_shape_runner())
		reduce_table(table, -1, -1);
	return expand_table(table, -1, -1);
}
