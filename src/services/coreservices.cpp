#include "services/coreservices.h"

#include <string>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/profiler.h"
#include "db/datapool.h"
#include "sdk/calert.h"
#include "sdk/logalerts.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

#include "vomra_version.h"

// The plain state lives in corestate; these accessors forward to it.

// --- program folder and cache folder ---

cstring ICoreServiceUtils::get_apppath(int what, const cstring& name)
{
	return corestate::get_apppath(what, name);
}

cstring ICoreServiceUtils::app_path()
{
	return corestate::get_apppath(0, cstring());
}

cstring ICoreServiceUtils::plugin_path()
{
	return corestate::get_apppath(1, cstring());
}

cstring ICoreServiceUtils::cache_path(bool)
{
	return corestate::cache_path();
}

void ICoreServiceUtils::set_cache_path(const cstring& p)
{
	corestate::set_cache_path(p);
}

// --- the current data pool ---

datapool ICoreServiceUtils::get_datapool(bool, bool)
{
	return datapool::current();
}

cstring ICoreServiceUtils::get_xmlpath(bool, bool)
{
	return corestate::get_xmlpath();
}

bool ICoreServiceUtils::set_xmlpath_temp(const cstring& newpath, cstring* oldpath)
{
	corestate::set_xmlpath(newpath, oldpath);
	return true;
}

bool ICoreServiceUtils::get_xmlaliases(std::vector<xmlalias>& out)
{
	return corestate::get_xmlaliases(out);
}

void ICoreServiceUtils::set_xmlaliases(const std::vector<xmlalias>* list)
{
	corestate::set_xmlaliases(list);
}

// --- main log ---

int ICoreServiceUtils::log_state()
{
	return corestate::log_state();
}

cstring ICoreServiceUtils::log_path()
{
	return corestate::log_path();
}

void ICoreServiceUtils::set_log_path(const cstring& p)
{
	if (!p.empty()) {
		// Holding the path first resolves the log on, so the separator block
		// lands in the new log.
		corestate::set_log_path(p);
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
			cstring(nullptr, "\n// %s : v%s R%s, based on Vomra %s and %s %s", appname.c_str(), "1.0",
				"25152", "4.1.6", PDFKIT_NAME, PDFKIT_VERSION);
		clogfile::init(banner);
		return;
	}
	// The closing lines go into the old log while its path is still held.
	set_logstate(-1);
	if (!corestate::log_path().empty()) {
		for (int i = 0; i < 3; ++i)
			wlog("\n");
		wlog("# Writing logfile disabled.\n");
		wlog("# BYE BYE.\n");
		for (int i = 0; i < 4; ++i)
			wlog("\n");
	}
	corestate::set_log_path(cstring());
}

int ICoreServiceUtils::get_pid()
{
	return corestate::get_pid();
}

cstring ICoreServiceUtils::get_std_layer()
{
	return corestate::get_std_layer();
}

void ICoreServiceUtils::set_std_layer(const cstring& name)
{
	corestate::set_std_layer(name);
}

long ICoreServiceUtils::get_soaplog()
{
	return corestate::get_soaplog();
}

void ICoreServiceUtils::set_soaplog(long state)
{
	corestate::set_soaplog(state);
}

profiler* ICoreServiceUtils::get_profiler()
{
	return profiler::get_instance();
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
		return cxmltree_errors::handler(static_cast<cxmltree*>(engine));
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
		cxmltree_errors::stShowMessage = true;
		cxmltree::change_error_hdl(order(&stReceiver, &xml_error_alert::show));
		stInstalled = true;
	}
	return 1;
}
