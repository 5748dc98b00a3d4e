#include "services/coreservices.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "db/datapool.h"
#include "sdk/calert.h"
#include "xml/cxmldatafiles.h"
#include "xml/cxmlentities.h"
#include "xml/cxmlindex.h"
#include "xml/cxmls.h"
#include "xml/cxmltree.h"

namespace {

cstring stCachePath;
cstring stApppath;
cstring stAppname;
cstring stLogPath;
bool stLogPathInited = false;
cstring stXMLPath;
std::optional<std::vector<ICoreServiceUtils::xmlalias>> stXMLAliases;

cstring stParserSetting("FAST");
cstring stStdLayer;
long stSoapLog = 0;
bool stWriteXMLAsTT = false;

// The log state cached for the log writers; read from worker threads too.
std::atomic<int> stLogstate{-1};

// wlog's formatting buffer and its lock; the buffer only grows.
std::mutex stWLogLock;
std::vector<char> stWLogBuffer;
const size_t kWLogBlock = 255;

// The log state, asked from the core services while it is unresolved.
int get_log_state()
{
	int state = stLogstate.load();
	if (state < 0) {
		state = ICoreServiceUtils::log_state();
		stLogstate.store(state);
	}
	return state;
}

char* wlog_buffer_adjust(size_t need)
{
	if (stWLogBuffer.size() < need)
		stWLogBuffer.assign(need + kWLogBlock, '\0');
	return stWLogBuffer.data();
}

} // namespace

// --- program folder and cache folder ---

cstring ICoreServiceUtils::get_apppath(int what, const cstring& name)
{
	if (stApppath.empty())
		stApppath = csystem::app_path();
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

cstring ICoreServiceUtils::app_path()
{
	return get_apppath(0, cstring());
}

cstring ICoreServiceUtils::plugin_path()
{
	return get_apppath(1, cstring());
}

cstring ICoreServiceUtils::cache_path(bool)
{
	return stCachePath;
}

void ICoreServiceUtils::set_cache_path(const cstring& p)
{
	stCachePath = p;
}

// --- the current data pool ---

datapool ICoreServiceUtils::get_datapool(bool autoRequest, bool checkShutDown)
{
	static const datetime stLoginTime = datetime::now(shortDateTime);
	return datapool(nullptr, get_xmlpath(autoRequest, checkShutDown), stLoginTime, stCachePath, nullptr);
}

cstring ICoreServiceUtils::get_xmlpath(bool, bool)
{
	return stXMLPath;
}

bool ICoreServiceUtils::set_xmlpath_temp(const cstring& newpath, cstring* oldpath)
{
	if (oldpath)
		*oldpath = stXMLPath;
	stXMLPath = newpath;
	return true;
}

bool ICoreServiceUtils::get_xmlaliases(std::vector<xmlalias>& out)
{
	if (!stXMLAliases)
		return false;
	out = *stXMLAliases;
	return true;
}

void ICoreServiceUtils::set_xmlaliases(const std::vector<xmlalias>* list)
{
	if (list)
		stXMLAliases = *list;
	else
		stXMLAliases.reset();
}

// --- main log ---

int ICoreServiceUtils::log_state()
{
	return stLogPath.empty() ? 0 : 1;
}

cstring ICoreServiceUtils::log_path()
{
	return stLogPathInited ? stLogPath : cstring();
}

void ICoreServiceUtils::set_log_path(const cstring& p)
{
	stLogstate.store(-1);
	if (!p.empty()) {
		stLogPathInited = true;
		stLogPath = p;
		for (int i = 0; i < 4; ++i)
			wlog("\n");
		std::string separator;
		for (int i = 0; i < 44; ++i)
			separator += "/\\";
		wlog("%s\n", separator.c_str());
		for (int i = 0; i < 4; ++i)
			wlog("\n");
		std::string appname = get_apppath(2, cstring());
		cstring banner = app_path() +
			cstring(nullptr, "\n// %s : v%s R%s, based on Vomra %s and PDFlib %s", appname.c_str(), "1.0",
				"25152", "4.1.6", "9.2.0");
		clogfile::init(banner);
		return;
	}
	if (stLogPathInited && !stLogPath.empty()) {
		for (int i = 0; i < 3; ++i)
			wlog("\n");
		wlog("# Writing logfile disabled.\n");
		wlog("# BYE BYE.\n");
		for (int i = 0; i < 4; ++i)
			wlog("\n");
	}
	stLogPathInited = false;
	stLogPath.clear();
	stLogstate.store(-1);
}

int ICoreServiceUtils::get_pid()
{
	return static_cast<int>(::getpid());
}

cstring ICoreServiceUtils::get_std_layer()
{
	return stStdLayer;
}

void ICoreServiceUtils::set_std_layer(const cstring& name)
{
	stStdLayer = name;
}

long ICoreServiceUtils::get_soaplog()
{
	return stSoapLog;
}

void ICoreServiceUtils::set_soaplog(long state)
{
	stSoapLog = state;
}

// --- log writer ---

int get_logstate()
{
	return stLogstate.load();
}

int set_logstate(int state)
{
	return stLogstate.exchange(state);
}

cstring get_stdlog()
{
	return ICoreServiceUtils::log_path();
}

void info_alert(const char*) {}

int get_parser_type()
{
	std::string setting = stParserSetting;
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
	stWLogLock.lock();
}

void releaseWLogLock()
{
	stWLogLock.unlock();
}

void wlog(const char* format, ...)
{
	if (get_log_state() <= 0)
		return;
	std::lock_guard<std::mutex> lock(stWLogLock);
	if (!format) {
		clogfile::write(cstring("NULL"));
		return;
	}
	if (!*format)
		return;
	va_list args;
	va_start(args, format);
	va_list measure;
	va_copy(measure, args);
	int n = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (n > 0) {
		char* buf = wlog_buffer_adjust(static_cast<size_t>(n) + 1);
		std::vsnprintf(buf, static_cast<size_t>(n) + 1, format, args);
		clogfile::writeb(buf);
	} else if (n < 0) {
		// The formatter refused the text. A bigger buffer cannot cure that, so
		// one try with a 1 MiB limit is made, not a series of ever larger
		// allocations.
		const size_t limit = 0x100000;
		char* buf = wlog_buffer_adjust(limit);
		int m = std::vsnprintf(buf, limit, format, args);
		if (m > 0 && static_cast<size_t>(m) < limit)
			clogfile::writeb(buf);
	}
	va_end(args);
}

void wlog(const cstring& m)
{
	if (get_log_state() <= 0 || m.empty())
		return;
	clogfile::write(m);
}

// --- the objects of the current XML data folder ---

namespace {

cxmldatafiles* stXMLDataFiles = nullptr;
cxmlentities* stXMLEntities = nullptr;
cxmlindex* stXMLIndex = nullptr;

// The receiver of failed XML statements that init_cxmltree_errors installs.
class xml_error_alert : public service {
public:
	SInt32 show(void* engine, void*)
	{
		cxmltree* t = static_cast<cxmltree*>(engine);
		if (t && CAlert::GetShowAlerts())
			CAlert::ErrorAlert(t->xml_path + "\n\nError : " + t->get_error() + "\n\nCommand : " + t->get_command());
		return 1;
	}
};

}  // namespace

cxmldatafiles* ICoreServiceUtils::get_xmldatafiles()
{
	if (stXMLDataFiles)
		return stXMLDataFiles;
	datapool pool = get_datapool(false, true);
	if (!pool.xmled())
		return nullptr;
	cxmldatafiles* list = new cxmldatafiles;
	if (cxmldatafile::load_all(pool, list) != 0) {
		delete list;
		return nullptr;
	}
	const datetime listDate = cfile(pool.path("datafiles.xml")).get_date(cfile::modified);
	clist_iterator<cxmldatafile> it(list);
	for (cxmldatafile* e = it.first(); e; e = it.next())
		e->mtime = listDate;
	stXMLDataFiles = list;
	return stXMLDataFiles;
}

cxmlentities* ICoreServiceUtils::get_xmlentities()
{
	if (stXMLEntities)
		return stXMLEntities;
	datapool pool = get_datapool(false, true);
	if (!pool.xmled())
		return nullptr;
	pool.set_datafiles(get_xmldatafiles());
	stXMLEntities = new cxmlentities;
	stXMLEntities->load(pool, "xentities.xml");
	return stXMLEntities;
}

cxmlindex* ICoreServiceUtils::get_xmlindex()
{
	if (stXMLIndex)
		return stXMLIndex;
	datapool pool = get_datapool(false, true);
	pool.set_datafiles(get_xmldatafiles());
	stXMLIndex = new cxmlindex;
	stXMLIndex->load(pool, "xindex.xml");
	return stXMLIndex;
}

cxmls* ICoreServiceUtils::get_treebuffer()
{
	static cxmls* stTreeBuffer = new cxmls;
	return stTreeBuffer;
}

int init_cxmltree_errors()
{
	static xml_error_alert stReceiver;
	static bool stInstalled = false;
	if (!stInstalled) {
		cxmltree::change_error_hdl(order(&stReceiver, &xml_error_alert::show));
		stInstalled = true;
	}
	return 1;
}
