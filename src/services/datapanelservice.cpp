#include "services/datapanelservice.h"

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
