#pragma once
// Database connections for scripts: the sql:: rows (ODBC connections, their
// texts, queries, stored procedures) and the soap:: rows (publishing-server
// connections; this program has no server client, so without a server
// connection they answer as the rows do for a missing one).

#include <cstdint>

#include "script/interpreter/intrinsic.h"

class database;

namespace script {

extern const rowtable kSqlRows;
extern const rowtable kSoapRows;

// The connection argument i names (kDatabase); null for none.
database* connection_arg(const callargs& args, int i);
// The handle of a connection for the script: connections the run opened keep
// their registration; others (the data pool's) are registered without being
// freed by the run. 0 for null.
int64_t connection_handle(cinterpreter& ip, database* dbc);

}  // namespace script
