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
#include "base/corestate.h"
#include "base/cstring.h"

class datapool;
class cxmldatafiles;
class cxmlentities;
class cxmlindex;
class cxmls;
class profiler;

class ICoreServiceUtils {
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

	// A copy of the current data pool: without a connection, the current XML
	// data folder (empty when none); its cache folder is cache_path().
	static datapool get_datapool(bool autoRequest = false, bool checkShutDown = true);
	// The absolute path of the current XML data folder; empty when none.
	static cstring get_xmlpath(bool autoRequest = false, bool checkShutDown = true);
	// Replaces the XML data-folder path without any check; the old path goes to
	// *oldpath when given. Returns true.
	static bool set_xmlpath_temp(const cstring& newpath, cstring* oldpath);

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
