#pragma once
// connection: the process-wide data-pool connections of the run and the login
// and logout that open and close them. There is at most one database
// connection (ODBC, narrow or wide) and at most one publishing-server
// connection; both are created, owned and deleted here. What happens inside a
// login once the connection is open (permission script, user check, schema
// probes, login statement) is done by the database actions of dbservice,
// which init_db_stuff registers; login only reads their verdict.
//
// The publishing-server connection of the document operations
// (get_dovant_connection) is the SOAP_Pool connection itself when it speaks
// the direct publication protocol, else one opened with the connection data
// of the pool.
//
// Passwords are handed to the connection only; nothing here writes one to a
// log or an alert. The connection-data query, whose text carries the
// credentials, runs inside a clogfile::private_lines scope: its lines never
// reach the log, while other threads keep logging.
//
// Failure: login answers false and leaves no connection behind; the failure
// text goes to the main log. login2 answers null. Nothing throws.
//
// Threads: main thread only; nothing is locked.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/order.h"
#include "db/database.h"
#include "db/datapool.h"
#include "sdk/sdktypes.h"

class connection {
public:
	// Creates a publishing-server connection (the asset store's when
	// assetStore) with the error handler and unicode level: the server's
	// connection classes, handed down at start-up. None before: no
	// publishing-server connection is made and its login fails.
	using server_factory = database* (*)(bool assetStore, order errorHandler, unicode_level unicode);
	static void set_server_factory(server_factory factory);

	// Opens the process-wide connection of kind type (DATABASE_Pool or
	// SOAP_Pool; any other kind fails with "Unknown connection type"). A kind
	// that is connected already answers true and changes nothing.
	static bool login(datapool::pool_type type, const cstring& iserver, const cstring& user, const cstring& password,
		const cstring& db, const cstring& client, unicode_level unicode, database::recording_type recType,
		const cstring& recPath);
	// A separate connection (ODBC or SOAP) that the caller owns; the database
	// actions do not run for it. Null on failure.
	static database* login2(database_type type, const cstring& server, const cstring& user,
		const cstring& password, const cstring& db, const cstring& client, unicode_level unicode,
		database::recording_type recType, const cstring& recPath);
	// Closes the process-wide connection of that kind (the after-logout
	// actions run from its destructor); always true.
	static bool logout(datapool::pool_type type);
	static bool is_connected(datapool::pool_type type);
	// Creates the error handler and the database service and registers the
	// service's actions, once; clears dbservice::login_okay.
	static bool init_db_stuff();
	// The login-history file of the publishing-server preferences:
	// fLoginHistory when set, else "$PREFS/davivod/loginhistory.xml". Below
	// its "histories" element one "dovantprefs" element per connection label
	// with the children "label" and "flags" (decimal). A label is
	// "user@address:dataset" (the address without its query part); no
	// password is ever stored.
	static cstring get_xloginhistory();

	// --- the publishing-server connection of the check-out and check-in ---
	// The connection, searched for (once per login) and opened when needed;
	// null when there is none.
	static database* get_dovant_connection(void* progress = nullptr);
	// The server's connection data from statement 110 of the pool; sets
	// fDovantLabel. False when there are none.
	static bool get_dovant_connection_data(cstring& endpoint, cstring& user, cstring& password, cstring& dataset,
		cstring& language, void* progress = nullptr);
	static cstring get_dovant_connection_label();
	// The flags stored for a label in the login history, 57 when none are;
	// for the current connection (empty label) fDovantPrefs, read from the
	// login history at the first call of a login (57 when none are stored).
	static int32 get_dovant_connection_prefs(const cstring& connectionlabel);
	// Stores the flags for the current connection's label in the login
	// history (the file is made when missing; written through the safe-write
	// helper) and, once stored, keeps them in fDovantPrefs. Without a label,
	// or when the file cannot be read or written, nothing changes.
	static void set_dovant_connection_prefs(int32 prefs);

	static database* dbc;               // owned
	static order dbc_changed;           // run with dbc after every login; nobody fills it
	static database* fSoap;             // owned
	static database* fDovantSoap;       // fSoap or an own connection
	static bool fDovantPrefsEditable;
	static int32 fDovantPrefs;
	static int32 fDovantUnsavedCommit;
	static bool fDovantChecked;
	static cstring fDovantLabel;
	static cstring fLoginHistory;       // the login-history path when not the default
	static datapool::infos fInfos;      // feature flags of the connected data model
};

// The receiver of connection errors: logs "Database execution error :" and
// the message and shows it as a warning (during an asset-store login once as
// the asset-store error alert). Answers 1.
class dbc_error_handler : public service {
public:
	SInt32 error_handler(void* mess, void* data);
};

// The asset-store login error: the message holds the store's address and a
// help reference separated by "--////--"; without the marker nothing changes.
void prepare_aem_warning(const cstring& mess, cstring& outmess, cstring& url, cstring& help);

// "# WARNING : Playback type %d not supported for %s connections for now.
// Using normal mode." as a warning. Nothing calls it.
void warn_not_supported_playback(database::recording_type recType, const cstring& connectionType);

// 1 while SOAP traffic is logged.
extern unsigned long gSOAPLog;
