#pragma once
// The core services' process-wide state: the program folder, the cache folder
// of the run, the current data pool, the aliases of the current XML data
// folder, the main-log state and the objects of the current XML data folder.
// The plain state is held by base/corestate.h (which the base library and the
// XML layer read, so they need not include this header); the accessors here
// forward to it, and the log writer wlog and the run switches are declared
// there too. What needs the statement engine (the data-file list, entities,
// index definitions, the tree cache and the XML error alert) lives here.
//
// All members are static; the state lives for the whole run and belongs to the
// main thread, except the log writer wlog, which may be called from any thread
// (it formats under a lock of its own and then takes the log lock of clogfile,
// in that order).
//
// Failure: nothing throws; getters answer empty texts, null or 0 when nothing
// is set.

#include <vector>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/order.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/interfaceptr.h"
#include "script/interpreter/scripthooks.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "services/dovantdocs.h"

class datapool;
class cxmldatafiles;
class cxmlentities;
class cxmlindex;
class cxmls;
class profiler;
class ctextmodel;

class ICoreServiceUtils : public CoreDocumentServices {
public:
	// what 1: the folder of the running executable (from /proc/self/exe,
	// without a trailing separator, worked out once); what 2: the program's
	// file name; any other value: folder, "/" and name. A non-empty name sets
	// the program's file name (its last component).
	static cstring get_apppath(int what, const cstring& name);
	static cstring app_path();
	// The same folder as get_apppath(1, "").
	static cstring plugin_path();

	// The cache folder of the run; empty until set. The flag is not used.
	static cstring cache_path(bool dummy = true);
	static void set_cache_path(const cstring& p);

	// A copy of the current data pool, built afresh on every call: an open
	// server connection, else an open database connection, else the XML data
	// folder. A folder that has vanished (or lost its panelstatements.xml) is
	// dropped with an error ("<path> : \r\r" and the not-found text) and the
	// pool's path is empty. Start time lastlogin(), cache folder cache_path(),
	// the data-file list once loaded, the feature flags of connection::fInfos.
	static datapool get_datapool(bool autoRequest = false, bool checkShutDown = true);
	// The folder check of get_datapool alone, for a caller that needs no more
	// of the pool than its connection: the same look, error and dropped folder
	// (and the folder actions of the run's first query). The pool's
	// connection; null for none.
	static database* check_datapool(bool autoRequest = false, bool checkShutDown = true);
	// While one lives, get_datapool looks for the XML data folder's
	// panelstatements.xml once and answers the later calls for the same
	// folder path from that look; a path set since (by set_xmlpath,
	// set_xmlpath_temp or corestate::set_xmlpath, the same text included) and
	// exec_xml_actions look again. The end of the outermost one forgets
	// the look, so the first call after it checks the folder afresh. Scopes
	// nest; they belong to the main thread like the rest of this state. A
	// scope is also a folder scope of datapool::defined.
	class folder_check_scope {
	public:
		folder_check_scope();
		~folder_check_scope();
		folder_check_scope(const folder_check_scope&) = delete;
		folder_check_scope& operator=(const folder_check_scope&) = delete;
	};
	// The absolute path of the current XML data folder; empty when none and
	// while the run shuts down (with checkShutDown). The first call of the
	// run runs exec_xml_actions once.
	static cstring get_xmlpath(bool autoRequest = false, bool checkShutDown = true);
	// Replaces the XML data-folder path without any check; the old path goes to
	// *oldpath when given. False (and nothing changed) while shutting down.
	static bool set_xmlpath_temp(const cstring& newpath, cstring* oldpath);
	// Selects the XML data folder path (made absolute) and runs
	// exec_xml_actions: 0. -1 after the error "XML data folder '%s' not
	// found." or "'%s' is not a valid XML folder." (no panelstatements.xml),
	// and while shutting down; the old folder then stays.
	static ErrorCode set_xmlpath(const cstring& path);

	// Empties the four caches of the XML data folder (trees, index, entities,
	// data-file list) and forgets the placeholder and design-grid statements;
	// they load again on their next use.
	static void reset_global_buffers();
	// The actions for a set or changed folder: caches reset, persistent and
	// command-line globals, the login script (panel statement 92, gLogins =
	// the number of runs so far), the folder callbacks with the path (empty
	// for no valid folder), the feature probes of the folder.
	static void exec_xml_actions();
	// Gives the folder up for a database login: the callbacks run with an
	// empty path while connections and path are hidden; all comes back after.
	static void exec_xml_logout_actions();
	// The feature flags of a server pool (publishing server or asset store),
	// cleared and then set from the pool's XML files, read through the
	// connection dbc being logged in; written to the log with its label.
	static void probe_server_pool(database* dbc);
	// Folder callbacks: an order getting a cstring* path as its first data
	// pointer. An equal order is not added twice; pos -1 appends.
	static void add_xml_action(const order& action, SInt32 pos);
	static void clear_xml_actions();
	// Forward to database::add_action, remove_action and clear_actions.
	static void add_dbc_action(database::action_type type, const order& action, SInt32 pos);
	static void remove_dbc_action(database::action_type type, const order& action);
	static void clear_dbc_actions(database::action_type type);
	// The (re)definition of the command-line script globals that the folder
	// and login actions run after reading the persistent globals; the driver
	// installs it. Null: none.
	typedef void (*globals_hook)();
	static void set_globals_hook(globals_hook hook);
	static void run_globals_hook();
	// The core services the scripts' data rows use (logins, the XML folder
	// and its caches); the start-up hands them down (driver/startup.h).
	static script::data_services script_services();

	// --- logins ---
	// Persistent: connection::login of SOAP_Pool (type SOAP) or DATABASE_Pool
	// and then the current pool's connection (null when that kind is not
	// connected); not persistent: connection::login2, owned by the caller.
	// Null when any text is null.
	static database* login(database_type type, const char* server, const char* user, const char* passwd,
		const char* dbname, const char* client, bool persistent, int32 unicode, database::recording_type recType,
		const cstring& recPath);
	// Closes the connection of that kind when open and then (unless shutting
	// down) runs the folder actions again. True.
	static bool logout(datapool::pool_type type);
	static bool is_connected(datapool::pool_type type);
	static database* get_dbc();
	// The type word of a connections entry (upper-cased): pool kind, database
	// type and unicode level; -1 (outputs untouched) for an unknown word.
	static ErrorCode get_dbtypes(const cstring& itype, datapool::pool_type& tt, database_type& dbtype,
		unicode_level& unicode);
	static datetime lastlogin();
	static void set_lastlogin();
	// A local copy of a server file; an empty file for any connection of
	// this build (there is no server client).
	static cfile cached_file(database* dbc, const cstring& id, order progress);
	// A server file into content: -1 with "No soap connection found" for
	// anything but a server connection.
	static ErrorCode soap_download(database* dbc, const cstring& id, cstring& content, cstring& errmess);
	// The server session id; "" without a server connection.
	static cstring get_session_id();

	// The convert-quotes switch (importConvertQuotas of the feature flags);
	// set answers the previous value.
	static int32 set_convert_quotas(int32 newState);
	static int32 get_convert_quotas();
	// The login name of the user running the program.
	static cstring get_document_user();
	// The story of the first frame of the frame's text chain; null for an
	// invalid reference or a chain without story.
	static InterfacePtr<ctextmodel> query_textmodel(const UIDRef& frameRef);
	// The first and last position of the story's primary thread (0 and -1 for
	// an empty story); 200 for a null story (outputs untouched).
	static ErrorCode story_boundaries(ctextmodel* textModel, int32 basePos, int32& minPos, int32& maxPos);
	// Leaves the text unchanged.
	static void replace_unicode_tags(cstring&) {}
	// "oem.xml" beside the program: the availability list (what 4), with
	// "<nl>" as line feeds; empty without the file.
	static cstring dealer_address(int what);
	// Writes one element of "oem.xml" as the leading marker says
	// ("<!-- ADDRESS -->", "<!-- CONTACTS -->", "<!-- COMPANY -->", "<!--
	// AVAILABLE -->" adds a word to the availability list, "<!--
	// NOT_AVAILABLE -->" removes it; no marker: the address). A new file is
	// written to a temporary file and renamed. 0 (also when the list needs no
	// change), 1238 for a failed address update, or the file error.
	static ErrorCode set_dealer_address(const cstring& istr);
	// Opens a help page: a URL unchanged, else file://<app path>/Doku_enEN/
	// iurl(#anchor); -1 after an error alert when the help folder is missing.
	static ErrorCode showhelp(const cstring& iurl, const cstring& anchor);

	// One enabled-or-not entry of the data-file list, as the path macros read
	// it: the alias (without "$") and the file's path.
	using xmlalias = corestate::xmlalias;
	// The data-file list of the current XML data folder in list order; false
	// (and out untouched) when there is none.
	static bool get_xmlaliases(std::vector<xmlalias>& out);
	// Installs the data-file list read from the current folder (a copy is
	// kept); null removes it.
	static void set_xmlaliases(const std::vector<xmlalias>* list);

	// 1 while a main-log path is held, else 0.
	static int log_state();
	// The main-log path once one was set, else empty.
	static cstring log_path();
	// Switches the main log to p (writing the separator block and the banner
	// into it), or off for an empty p (writing the closing lines into the old
	// log). Every call makes the log state unresolved (-1) again.
	static void set_log_path(const cstring& p);

	static int get_pid();

	// The name of the standard layer for new frames (-y); empty when none.
	static cstring get_std_layer();
	static void set_std_layer(const cstring& name);
	// The SOAP traffic dump switch (--soaploag); 0 at start.
	static long get_soaplog();
	static void set_soaplog(long state);

	// The process-wide profiler (base/profiler.h); never null.
	static profiler* get_profiler();

	// The process-wide objects of the current XML data folder, owned here
	// and borrowed by every statement engine of the folder. The data-file
	// list (datafiles.xml; every entry's mtime is the list file's date) is
	// loaded on the first call made while the current pool has an XML
	// folder; null while there is none. The entities (xentities.xml) are
	// loaded the same way and are null without an XML folder; the index
	// definitions (xindex.xml) are made on the first call and stay empty
	// without a folder. The tree cache is never null.
	static cxmldatafiles* get_xmldatafiles();
	static cxmlentities* get_xmlentities();
	static cxmlindex* get_xmlindex();
	static cxmls* get_treebuffer();
};

// The log writer, the parser kind and the run switches (get_logstate,
// set_logstate, get_stdlog, info_alert, wlog, get_parser_type,
// set_parser_setting, write_xml_as_tt, set_write_xml_as_tt and the wlog lock)
// are declared in base/corestate.h.

// Installs, once, the handler of failed XML statements: with alerts on it
// shows an error alert of the engine's file, its error text and its
// statement. Returns 1.
int init_cxmltree_errors();
