#pragma once
// Data pools for scripts: the datapool:: rows (pool objects, the kind of the
// current pool, logging in to and out of a database, a server or an XML data
// folder).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kDatapoolRows;

}  // namespace script

#include "db/datapool.h"
#include "script/interpreter/scripthooks.h"

namespace script {

// The core services of script::get_hooks().
const data_services& dataservices();
// The current data pool: datapool::current().
datapool current_pool();

}  // namespace script
