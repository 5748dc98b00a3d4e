#pragma once
// autoload: the data-pool login callbacks of the driver. At start-up it
// registers an after-login and an after-logout database action and an
// XML-folder callback with the core services; they load and empty the caches
// other subsystems keep of the data pool (the script include cache, the
// table actions, the stored layout rules, the placeholder definitions and the
// page-template list), so that nothing of one data pool survives into the
// next: a login empties them as a logout does before it loads, since a login
// to another XML folder follows no logout. shutdown logs out of the current
// data pool at the end of the run.
//
// Failure: the callbacks always answer 0. Nothing throws.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/order.h"

class autoload : public service {
public:
	// Creates the one instance on the first call.
	static autoload* init();
	// Registers the three callbacks (appended); a second call adds nothing.
	static void startup();
	// Logs out of the current pool by its kind (server, database, folder).
	static void shutdown();

	virtual SInt32 login_action(void* dbc, void* data);
	virtual SInt32 logout_action(void* dbc, void* data);
	// path: a cstring*; a non-empty path loads (login_action, which empties
	// what the folder before left), an empty one releases once after a
	// selection (logout_action).
	virtual SInt32 xmlpath_changed(void* path, void* data);

	static autoload* stService;
	static bool inited;
	static bool stInXML;
};
