#pragma once
// IDataPanelServiceUtils: the data-panel services of the core services. Here:
// the persistent script globals of a data pool, for the login and folder
// actions and the driver; the page queries, Vomra groups, document, frame,
// page and item-list services come from the classes it inherits (their own
// headers).
//
// Failure: read_globals answers 1 when the pool is not defined or its
// statement fails (no table then), 0 otherwise; value_of_global answers 1
// for a name that is not among the globals.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/datapool.h"
#include "services/documentservice.h"
#include "services/frameutils.h"
#include "services/pagequeries.h"
#include "services/tmpmacro.h"
#include "services/vomragroups.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class IDataPanelServiceUtils : public DataPanelPageServices,
							   public DataPanelGroupServices,
							   public DataPanelDocumentServices,
							   public DataPanelMacroServices,
							   public DataPanelFrameServices {
public:
	// Loads the persistent globals of pool (the table is replaced).
	static ErrorCode read_globals(datapool pool);
	// The global's kind (0 int, 1 float, 2 string; -1 when not found) and, when
	// found, its raw value (value is left alone otherwise).
	static ErrorCode value_of_global(const cstring& name, int32& type, UInt64& value);
	// Builds a data-driven table from its data (table::expand with mode -1)
	// and shrinks it to its template (table::reduce); row and column -1 for
	// the whole table. 11 for a null reference, -1 while the table module has
	// not handed its build down, else the module's result.
	static ErrorCode expand_table(const UIDRef& table, int32 row, int32 col);
	static ErrorCode reduce_table(const UIDRef& table, int32 row, int32 col);
	// reduce_table and then expand_table of the whole table, the build's
	// result. The build of a table with a record id starts by cleaning the
	// whole table as the reduce does, so such a table is not reduced twice.
	static ErrorCode rebuild_table(const UIDRef& table);
};
