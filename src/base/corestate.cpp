/*
 * Keeps the run's shared state in file-local statics and feeds the main log from it. A wlog call
 * resolves the cached log state from the held path, formats under its own lock and passes the
 * finished text to clogfile, which comes back here for the state and the target path. Setting a
 * log path drops the cached state, so the next wlog call resolves it afresh. Log switching, user
 * errors and transfer logins go to installed hooks first. Apart from the cached state and the
 * formatting buffer, the statics have no lock.
 */
#include "base/corestate.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"

namespace {

cstring stCachePath;
cstring stApppath;
cstring stAppname;
cstring stLogPath;
bool stLogPathInited = false;
cstring stXMLPath;
UInt64 stXMLPathRound = 0;
// Optional, so that an installed but empty list differs from no list at all.
std::optional<std::vector<corestate::xmlalias>> stXMLAliases;

cstring stParserSetting("FAST");
cstring stStdLayer;
long stSoapLog = 0;
bool stWriteXMLAsTT = false;
corestate::hooks stHooks;

// wlog's formatting buffer and its lock; the buffer only grows.
std::mutex stWLogLock;
std::vector<char> stWLogBuffer;
const size_t kWLogBlock = 255;

// The log state, resolved from the held log path while it is unresolved.
int get_log_state()
{
	// Only a negative state is resolved, so a value forced through set_logstate stays in force.
	// Storing the answer matters beyond this call: clogfile reads the cached value itself and
	// takes -1 as off.
	int state = corestate_detail::logstate.load();
	if (state < 0) {
		state = corestate::log_state();
		corestate_detail::logstate.store(state);
	}
	return state;
}

char* wlog_buffer_adjust(size_t need)
{
	// Growth discards the old contents and invalidates earlier pointers, so call this under
	// stWLogLock and fetch the pointer anew for each text. A need of 300 allocates 555 bytes,
	// which then also serve a need of 500.
	if (stWLogBuffer.size() < need)
		stWLogBuffer.assign(need + kWLogBlock, '\0');
	return stWLogBuffer.data();
}

} // namespace

// The log state cached for the log writers; read from worker threads too.
std::atomic<int> corestate_detail::logstate{-1};

// --- program folder and cache folder ---

cstring corestate::get_apppath(int what, const cstring& name)
{
	if (stApppath.empty())
		stApppath = csystem::app_path();
	// A name is stored whatever the value of what, so asking for the folder can also set the name;
	// "/opt/x/tool" is kept as "tool".
	if (!name.empty()) {
		std::string n = name;
		size_t last = n.rfind('/');
		stAppname = last == std::string::npos ? n : n.substr(last + 1);
	}
	if (what == 1)
		return stApppath;
	if (what == 2)
		return stAppname;
	return stApppath + "/" + stAppname;
}

cstring corestate::cache_path()
{
	return stCachePath;
}

const cstring& corestate::held_cache_path()
{
	return stCachePath;
}

void corestate::set_cache_path(const cstring& p)
{
	stCachePath = p;
}

// --- the current XML data folder ---

cstring corestate::get_xmlpath()
{
	return stXMLPath;
}

const cstring& corestate::held_xmlpath()
{
	return stXMLPath;
}

void corestate::set_xmlpath(const cstring& newpath, cstring* oldpath)
{
	// The old path is copied out before newpath is read, so oldpath must not point to the same
	// object as newpath.
	if (oldpath)
		*oldpath = stXMLPath;
	stXMLPath = newpath;
	// Counts calls, not changes: setting the same path again also tells readers to drop what they
	// kept.
	++stXMLPathRound;
}

UInt64 corestate::xmlpath_round()
{
	return stXMLPathRound;
}

bool corestate::get_xmlaliases(std::vector<xmlalias>& out)
{
	if (!stXMLAliases)
		return false;
	out = *stXMLAliases;
	return true;
}

void corestate::set_xmlaliases(const std::vector<xmlalias>* list)
{
	if (list)
		stXMLAliases = *list;
	else
		stXMLAliases.reset();
}

// --- main log ---

int corestate::log_state()
{
	return stLogPath.empty() ? 0 : 1;
}

cstring corestate::log_path()
{
	return stLogPathInited ? stLogPath : cstring();
}

void corestate::set_log_path(const cstring& p)
{
	stLogPathInited = !p.empty();
	stLogPath = p;
	// Reset after the new path is in place, because the next wlog call resolves the state from
	// that path. Until then clogfile's own main-log writers see -1 and write nothing.
	corestate_detail::logstate.store(-1);
}

void corestate::switch_log(const cstring& p)
{
	// With a hook installed nothing is stored here; the hook has to store the path through
	// set_log_path, as calling switch_log again would recurse.
	if (stHooks.log_switch)
		stHooks.log_switch(p);
	else
		set_log_path(p);
}

const corestate::hooks& corestate::get_hooks()
{
	return stHooks;
}

void corestate::set_hooks(const hooks& h)
{
	stHooks = h;
}

void corestate::error_alert(const cstring& text)
{
	if (text.empty())
		return;
	if (stHooks.error_alert)
		stHooks.error_alert(text);
	else
		wlog("# %s\n", text.c_str());
}

int corestate::get_pid()
{
	return static_cast<int>(::getpid());
}

cstring corestate::get_std_layer()
{
	return stStdLayer;
}

void corestate::set_std_layer(const cstring& name)
{
	stStdLayer = name;
}

bool corestate::transfer_login(const cstring& url, cstring& user, cstring& password)
{
	return stHooks.transfer_login && stHooks.transfer_login(url, user, password);
}

long corestate::get_soaplog()
{
	return stSoapLog;
}

void corestate::set_soaplog(long state)
{
	stSoapLog = state;
}

// --- log writer ---

int get_logstate()
{
	return corestate_detail::logstate.load();
}

int set_logstate(int state)
{
	// Forcing 1 while no path is held still writes nothing, since clogfile::open then finds an
	// empty target.
	return corestate_detail::logstate.exchange(state);
}

cstring get_stdlog()
{
	return corestate::log_path();
}

// Called by clogfile::write while the log lock is held, so any work added here would delay all
// other log writers.
void info_alert(const char*) {}

int get_parser_type()
{
	std::string setting = stParserSetting;
	// The cast to unsigned char is needed because toupper is undefined for negative values other
	// than EOF.
	for (char& c : setting)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	if (setting == "OPTIMIZED")
		return 2;
	if (setting == "FAST")
		return 3;
	return 1;
}

void set_parser_setting(const cstring& setting)
{
	stParserSetting = setting;
}

bool write_xml_as_tt()
{
	return stWriteXMLAsTT;
}

bool set_write_xml_as_tt(bool state)
{
	stWriteXMLAsTT = state;
	return state;
}

void acquireWLogLock()
{
	// This mutex is not recursive: a thread that holds it must not call the printf-style wlog
	// while logging is on, as vwlog would wait for itself.
	stWLogLock.lock();
}

void releaseWLogLock()
{
	stWLogLock.unlock();
}

namespace {

__attribute__((format(printf, 1, 0))) void vwlog(const char* format, va_list args)
{
	if (get_log_state() <= 0)
		return;
	// Held until clogfile has written the text, because buf points into the buffer that all
	// threads share.
	std::lock_guard<std::mutex> lock(stWLogLock);
	if (!format) {
		clogfile::write(cstring("NULL"));
		return;
	}
	if (!*format)
		return;
	va_list measure;
	// Measuring uses up an argument list, so it works on a copy and args stays fresh for the one
	// formatting pass below.
	va_copy(measure, args);
	int n = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (n > 0) {
		char* buf = wlog_buffer_adjust(static_cast<size_t>(n) + 1);
		std::vsnprintf(buf, static_cast<size_t>(n) + 1, format, args);
		// writeb takes the text as it is; the printf-style write would interpret percent signs
		// that came in with the arguments.
		clogfile::writeb(buf);
	} else if (n < 0) {
		// The formatter refused the text. A bigger buffer cannot cure that, so
		// one try with a 1 MiB limit is made, not a series of ever larger
		// allocations.
		const size_t limit = 0x100000;
		char* buf = wlog_buffer_adjust(limit);
		int m = std::vsnprintf(buf, limit, format, args);
		// A length at or above the limit means the text was cut off, and it is dropped rather than
		// logged in part.
		if (m > 0 && static_cast<size_t>(m) < limit)
			clogfile::writeb(buf);
	}
}

} // namespace

void wlog_write(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	vwlog(format, args);
	va_end(args);
}

#if !defined(__GNUC__) || defined(__clang__)
// Built only where the header declares wlog as a plain function; the test for logging being off
// then happens inside vwlog.
void wlog(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	vwlog(format, args);
	va_end(args);
}
#endif

void wlog_write(const cstring& m)
{
	// No formatting takes place, so neither the shared buffer nor its lock is needed.
	if (get_log_state() <= 0 || m.empty())
		return;
	clogfile::write(m);
}
