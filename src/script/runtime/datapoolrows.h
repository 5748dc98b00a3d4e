#pragma once
// Data pools for scripts: the datapool:: rows (pool objects, the kind of the
// current pool, logging in to and out of a database, a server or an XML data
// folder).

#include "script/interpreter/cinterpreter.h"

namespace script {

extern const rowtable kDatapoolRows;

}  // namespace script
