#pragma once
// Data pools for scripts: the datapool:: rows (pool objects, the kind of the
// current pool, logging in to and out of a database, a server or an XML data
// folder).

#include "script/interpreter/cinterpreter.h"

namespace script {

extern const rowtable kDatapoolRows;

}  // namespace script

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/database.h"
#include "db/datapool.h"
#include "sdk/sdktypes.h"

class cxmls;
class cxmlindex;
class cxmlentities;
class cxmldatafiles;

namespace script {

// What the data rows need of the core services (a layer above the scripts),
// installed at start-up (driver/startup.h). Unset entries: logins fail
// (null, false, -1) and statements run without the folder's caches. The data
// pool is datapool::current().
struct data_services {
	database* (*login)(database_type type, const char* server, const char* user, const char* password,
		const char* dbname, const char* client, bool persistent, int32 unicode) = nullptr;
	bool (*logout)(datapool::pool_type type) = nullptr;
	bool (*is_connected)(datapool::pool_type type) = nullptr;
	ErrorCode (*set_xmlpath)(const cstring& path) = nullptr;
	cxmls* (*treebuffer)() = nullptr;
	cxmlindex* (*xmlindex)() = nullptr;
	cxmlentities* (*entities)() = nullptr;
	cxmldatafiles* (*datafiles)() = nullptr;
};
void set_data_services(const data_services& s);
const data_services& dataservices();
// The current data pool: datapool::current().
datapool current_pool();

}  // namespace script
