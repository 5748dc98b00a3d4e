#pragma once
// IDataFilesServiceUtils: re-points a data file of the current data pool (a
// named XML file that statements, entity and index definitions refer to) to
// another path at run time, in the core services' list and where the list
// is stored (the table globals of an SQL pool, "datafiles.xml" of an XML
// pool), and refreshes what resolved paths through it. The same store holds
// the persistent script globals under negative ids; changing one of those
// refreshes nothing.
//
// Enabling a data file and making a new one are not offered: the first call
// of each in a run shows an error alert, every call fails.
//
// Failure: false (null) as described per function; nothing throws.
// Threads: main thread only; the core-service objects are used unguarded.

#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/sdktypes.h"

class cxmldatafile;

class IDataFilesServiceUtils {
public:
	// Gives the data file named by id (first number not 0) or else by alias
	// the new path: the list entry first (its old tree dropped from the
	// cache), then the store. False without id and alias, without a list,
	// without a query of the database or when the stored update fails; a
	// path changed in the list stays changed.
	static bool change_datafile(const idtype& id, const cstring& alias, const cstring& path);
	// Not offered: false, one error alert per run.
	static bool enable_datafile(const idtype& id, bool state);
	// Not offered: null, one error alert per run.
	static cxmldatafile* find_or_create_datafile(const cstring& alias, const cstring& path, bool state);
	// 0; the globals are written by their own function.
	static ErrorCode commit_global(const cstring& name);
	// Drops the cached parse tree of the pool file path; false for a pool
	// that is not XML based.
	static bool remove_parsetree(const cstring& path);
};
