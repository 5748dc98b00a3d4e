#pragma once
// dbservice: the database actions of every process-wide login (registered by
// connection::init_db_stuff). Before an asset-store login it checks that the
// store holds a configuration; after the login it runs the pool's permission
// script (panel statement 139), checks the user in the table iuser (databases),
// probes the schema for the feature flags connection::fInfos, reads the
// persistent script globals and runs the login statement (panel statement
// 92); after a logout it writes a log line.
//
// The scripts get gLogins, the number of accepted logins of the process so
// far (stCounter); the permission script also gets gDBC, a handle of the
// connection registered with its run (kDatabase, never freed by the run): no
// native address enters script text.
//
// Failure: a refused login answers 1 from login_action and leaves login_okay
// false; probes that fail leave their flag false and are silent. Nothing
// throws.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/order.h"

class database;

class dbservice : public service {
public:
	// Creates the one instance on the first call.
	static dbservice* init();

	// data: the long result the connection examines (0 goes on).
	SInt32 beforelogin_action(void* dbc, void* data);
	// 0 when the login is accepted (login_okay set), 1 otherwise.
	SInt32 login_action(void* dbc, void* data);
	// "# Logout action CoreService"; 0.
	SInt32 logout_action(void* dbc, void* data);

	// The schema probes of a database connection: every flag of fInfos the
	// probe table names (useUTF8 and importConvertQuotas keep their values).
	// False when no query could be created.
	static bool probe_database(database* dbc);
	// The permission script's text with its generated globals (gLogins; gDBC
	// is declared by the run), as the run sees it.
	static cstring permission_script(const cstring& statementText);

	static dbservice* stService;
	static bool inited;
	static bool login_okay;
	static long stCounter;
};
