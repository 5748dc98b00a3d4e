#pragma once
// The process-wide state of a run that the base library and the layers above
// it read: the program folder, the cache folder, the current XML data folder
// and its data-file aliases, the main-log state, the parser kind, a few run
// switches and the hooks a higher layer hands down at start-up. The core
// services (services/coreservices.h) and the run settings set this state and
// forward their accessors to it; this header depends on base/ only, so the
// lower layers never reach up into the services.
//
// All members are static; the state lives for the whole run and belongs to the
// main thread, except the cached log state (atomic) and the log writer wlog,
// which may be called from any thread (it formats under a lock of its own and
// then takes the log lock of clogfile, in that order).
//
// Failure: nothing throws; getters answer empty texts, null or 0 when nothing
// is set.

#include <atomic>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"

class cfile;
class database;
class datetime;
class order;

class corestate {
public:
	// what 1: the folder of the running executable (from /proc/self/exe,
	// without a trailing separator, worked out once); what 2: the program's
	// file name; any other value: folder, "/" and name. A non-empty name sets
	// the program's file name (its last component).
	static cstring get_apppath(int what, const cstring& name);

	// The cache folder of the run; empty until set.
	static cstring cache_path();
	// The cache folder itself, valid until the next set_cache_path (for a
	// reader that copies it at once).
	static const cstring& held_cache_path();
	static void set_cache_path(const cstring& p);

	// The absolute path of the current XML data folder; empty when none.
	static cstring get_xmlpath();
	// The path itself, valid until the next set_xmlpath (for a reader that
	// copies it at once).
	static const cstring& held_xmlpath();
	// Replaces the XML data-folder path; the old path goes to *oldpath when
	// given.
	static void set_xmlpath(const cstring& newpath, cstring* oldpath);
	// How often set_xmlpath ran so far: a reader that keeps what it found for
	// the path tells by it that the path was not set since.
	static UInt64 xmlpath_round();

	// One enabled-or-not entry of the data-file list, as the path macros read
	// it: the alias (without "$") and the file's path.
	struct xmlalias {
		cstring alias;
		cstring path;
		bool enabled = true;
	};
	// The data-file list of the current XML data folder in list order; false
	// (and out untouched) when there is none.
	static bool get_xmlaliases(std::vector<xmlalias>& out);
	// Installs a copy of the list; null removes it.
	static void set_xmlaliases(const std::vector<xmlalias>* list);

	// 1 while a main-log path is held, else 0.
	static int log_state();
	// The main-log path once one was set, else empty.
	static cstring log_path();
	// Stores the main-log path (empty: none) and makes the cached log state
	// unresolved (-1). Writes nothing.
	static void set_log_path(const cstring& p);
	// Switches the main log to p, or off for an empty p, through the
	// log_switch hook; without it only set_log_path(p).
	static void switch_log(const cstring& p);

	static int get_pid();

	// The name of the standard layer for new frames; empty when none.
	static cstring get_std_layer();
	static void set_std_layer(const cstring& name);
	// The login for a transfer address (cfile::download and upload): true with
	// user and password set when the transfer_login hook gives one; false and
	// both texts untouched without it.
	static bool transfer_login(const cstring& url, cstring& user, cstring& password);
	// The SOAP traffic dump switch; 0 at start.
	static long get_soaplog();
	static void set_soaplog(long state);

	// What the base library needs of the layers above it, handed down in one
	// piece at start-up (driver/startup.h). A null member keeps the fallback
	// of the function that uses it.
	struct hooks {
		// Switches the main log (the core services' ICoreServiceUtils::
		// set_log_path, which writes the separator block and the banner, or
		// the closing lines).
		void (*log_switch)(const cstring& p) = nullptr;
		// The login of a transfer address; it belongs to the data layer (the
		// login comes from the current pool's connection).
		bool (*transfer_login)(const cstring& url, cstring& user, cstring& password) = nullptr;
		// The local cache of server files (cfile::soap_cached); it works on
		// the connection and belongs to the data layer (db/serverfiles.h).
		cfile (*server_cache)(database* dbc, const cstring& base, const cstring& id, const datetime& startTime,
			order progress, bool doCrypt, bool removeExisting) = nullptr;
		// Reads the server item id through the connection dbc as text (the
		// XML parser's download, cxml::parse): kServerTextOkay with text set,
		// or the failure; it belongs to the data layer (db/serverfiles.h).
		int (*server_text)(database* dbc, const cstring& id, cstring& text) = nullptr;
		// Stores text as the server file id named name through dbc (the XML
		// writer's upload, cxml::write): 0, kServerNoContent for an empty text
		// on a publishing server, kServerUploadFailed, or the error of writing
		// the asset store's temporary file; it belongs to the data layer
		// (db/serverfiles.h).
		int (*server_store)(database* dbc, const cstring& id, const cstring& name, const cstring& text) = nullptr;
		// Shows an error to the user (the layout SDK's error alert); without
		// it the text goes to the main log only.
		void (*error_alert)(const cstring& text) = nullptr;
	};
	// An error for the user through hooks::error_alert; nothing for an
	// empty text.
	static void error_alert(const cstring& text);
	// The failures of hooks::server_store.
	static constexpr int kServerNoContent = -108;
	static constexpr int kServerUploadFailed = -889;
	// The answers of hooks::server_text.
	enum server_text_result {
		kServerTextOkay = 0,
		kServerNotConnected = 1,  // no connection, or one that is not logged in
		kServerNoDownload = 2,    // the download failed
		kServerNoText = 3         // no data, zero length or data not marked as text
	};
	// Replaces all hooks at once.
	static void set_hooks(const hooks& h);
	// The hooks in force.
	static const hooks& get_hooks();
};

// The log state: -1 while unresolved (at start and after set_log_path), else
// what log_state() answered when wlog last resolved it. Resolves nothing.
int get_logstate();
// Overrides the cached log state (0 silences the main log until the next
// set_log_path or set_logstate); returns the old value.
int set_logstate(int state);
// The main-log path; empty while none is set.
cstring get_stdlog();
// The information hook of the log writer: does nothing.
void info_alert(const char* text);
namespace corestate_detail {
// The cached log state that get_logstate answers.
extern std::atomic<int> logstate;
}
// The writers behind wlog: they resolve an unresolved log state and write
// while logging is on.
void wlog_write(const char* format, ...) __attribute__((format(printf, 1, 2)));
void wlog_write(const cstring& m);
// Writes a printf-style text to the main log while logging is on. Once the
// log state is resolved to off (0), a call tests it in line and returns: the
// writers run about a hundred times for each product of a catalogue build,
// mostly with the log off. The arguments are evaluated first in either case,
// as for any call, and every call site keeps its format check. Only GCC
// hands the arguments on from an inline function; under other compilers
// wlog is a plain call of its own.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::always_inline, gnu::format(printf, 1, 2)]] inline void wlog(const char* format, ...)
{
	if (corestate_detail::logstate.load() == 0)
		return;
	wlog_write(format, __builtin_va_arg_pack());
}
#else
void wlog(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif
// Writes the text unchanged to the main log while logging is on.
inline void wlog(const cstring& m)
{
	if (corestate_detail::logstate.load() != 0)
		wlog_write(m);
}
// The XML parser kind of the run settings: 2 for the setting "OPTIMIZED", 3
// for "FAST" (compared upper-cased), 1 for any other value. The setting starts
// as "FAST"; the run settings change it with set_parser_setting.
int get_parser_type();
void set_parser_setting(const cstring& setting);
// The process-wide switch for writing XML as tagged text; false at start.
bool write_xml_as_tt();
// Sets the switch; returns state.
bool set_write_xml_as_tt(bool state);
// The lock of wlog's formatting buffer (taken before the log lock).
void acquireWLogLock();
void releaseWLogLock();
