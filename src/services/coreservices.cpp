#include "services/coreservices.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <utility>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/keptanswers.h"
#include "base/profiler.h"
#include "base/regularfile.h"
#include "base/watchedstat.h"
#include "db/datapool.h"
#include "db/serverfiles.h"
#include "db/statement.h"
#include "edit/grid/grids.h"
#include "items/framehandles.h"
#include "script/host/execscript.h"
#include "script/runtime/datapoolrows.h"
#include "sdk/calert.h"
#include "sdk/logalerts.h"
#include "services/connection.h"
#include "services/datapanelservice.h"
#include "services/documentserver.h"
#include "services/servicehooks.h"
#include "services/textservice.h"
#include "settings/runstate.h"
#include "settings/safefile.h"
#include "settings/stringkeys.h"
#include "text/ctextmodel.h"
#include "xml/cxmlentities.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

#include "vomra_version.h"

// The plain state lives in corestate; these accessors forward to it.

namespace {

// The caches live for the whole run; reset_global_buffers empties them in
// place (descriptors keep pointing at the same objects).
cxmldatafiles* stXMLDataFiles = new cxmldatafiles;
cxmlentities* stXMLEntities = new cxmlentities;
cxmlindex* stXMLIndex = new cxmlindex;
bool stXMLDataFilesInited = false;
bool stXMLDataFilesLoaded = false;
bool stXMLEntitiesInited = false;
bool stXMLEntitiesLoaded = false;
bool stXMLIndexInited = false;

}  // namespace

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

// --- the current data pool and the XML data folder ---

namespace {

int32 stXMLCounter = 0;
int32 stXMLCounterIntern = 0;
std::vector<order> stXMLActions;
datetime stLastLogin = datetime::now(shortDateTime);
ICoreServiceUtils::globals_hook stGlobalsHook = nullptr;

// The folder check of the open folder_check_scope: the depth of the scopes,
// whether the held path was found to be a folder in them, and the round of
// the path (corestate::xmlpath_round) it was found in.
int stFolderScopes = 0;
bool stFolderChecked = false;
UInt64 stCheckedRound = 0;

bool valid_xml_folder(const cstring& path)
{
	if (path.empty())
		return false;
	// A file found in the folder tells that the folder is one: a single look
	// (the pool is asked for at nearly every statement).
	thread_local kept_fullpath statementsPath("panelstatements.xml");
	const cstring& statements = statementsPath.of(path);
	struct stat st {};
	// Nearly always the same folder (the look is held for any thread).
	static watched_entry look;
	// Only a regular file: a FIFO or a device there would stop the reads of
	// the folder's statements (and is refused by the checked read).
	return !statements.empty() && watched_stat(statements, st, look) == 0 && S_ISREG(st.st_mode);
}

// Runs the folder callbacks (on a copy of the list) with path; the count of
// calls and whether all answered 0.
bool run_xml_actions(const cstring& path, int& count)
{
	const std::vector<order> list = stXMLActions;
	cstring arg = path;
	count = 0;
	for (const order& o : list) {
		++count;
		if (o.execute(&arg, nullptr) != 0)
			return false;
	}
	return true;
}

// The login script of the folder: panel statement 92 when it is a script.
void run_folder_login_script(const datapool& pool)
{
	statement st(92, "panelstatements", "statement", define_type_cstr);
	++stXMLCounter;
	// Without a folder there is nothing to load (an empty path would name
	// the working folder).
	if (pool.xml().empty())
		return;
	if (!st.load_command(pool) || st.fCommand.empty() || st.fStmtType != statement::kScript)
		return;
	cstring text(nullptr, "int gLogins = %d;\n\n#pragma _start_\n", static_cast<int>(stXMLCounter));
	script::exec_script_frame(text + st.fCommand, -8, "Loginscript (Panelstatement 92)", 0);
}

// The connection of the current pool: the server's, else the database's;
// null for none.
database* pool_connection()
{
	if (connection::is_connected(datapool::SOAP_Pool))
		return connection::fSoap;
	if (connection::is_connected(datapool::DATABASE_Pool))
		return connection::dbc;
	return nullptr;
}

const cstring kNoFolder;

// The XML folder path of the pool without a connection, after the folder
// check get_datapool tells of (empty: none); first holds the path of the
// run's first query.
const cstring& checked_xmlpath(bool autoRequest, bool checkShutDown, cstring& first)
{
	const cstring& held = corestate::held_xmlpath();
	const cstring* path = &kNoFolder;
	if (stXMLCounterIntern == 0) {
		// The first query runs the folder actions, after reading the path.
		first = ICoreServiceUtils::get_xmlpath(autoRequest, checkShutDown);
		path = &first;
	} else if (!checkShutDown || !gShuttingDown) {
		path = &held;
	}
	// The held path found in this scope and not set since.
	const bool known =
		stFolderScopes > 0 && stFolderChecked && path == &held && stCheckedRound == corestate::xmlpath_round();
	if (!path->empty() && !known && !valid_xml_folder(*path)) {
		show_error(PMString(*path + " : \r\r" + kCoreServiceXMLPathNotExists));
		corestate::set_xmlpath(cstring(), nullptr);
		path = &kNoFolder;
	}
	if (stFolderScopes > 0 && !known) {
		stFolderChecked = !path->empty() && (path == &held || *path == held);
		stCheckedRound = corestate::xmlpath_round();
	}
	return *path;
}

}  // namespace

datapool ICoreServiceUtils::get_datapool(bool autoRequest, bool checkShutDown)
{
	// The pool is asked for at nearly every statement.
	database* const dbc = pool_connection();
	cstring first;
	const cstring& path = dbc ? kNoFolder : checked_xmlpath(autoRequest, checkShutDown, first);
	cxmldatafiles* const files = stXMLDataFilesInited ? stXMLDataFiles : nullptr;
	// The pools answered share one text of each path while it reads the same.
	thread_local kept_answers<cstring, datapool::shared_path, 1> xmlPaths, cachePaths;
	const auto shared = [](kept_answers<cstring, datapool::shared_path, 1>& kept, const cstring& text) {
		return text.empty() ? datapool::shared_path() : kept.get(text, datapool::share);
	};
	datapool pool(dbc, shared(xmlPaths, path), stLastLogin, shared(cachePaths, corestate::held_cache_path()), files);
	pool.fInfos = connection::fInfos;
	return pool;
}

database* ICoreServiceUtils::check_datapool(bool autoRequest, bool checkShutDown)
{
	database* const dbc = pool_connection();
	cstring first;
	if (!dbc)
		checked_xmlpath(autoRequest, checkShutDown, first);
	return dbc;
}

ICoreServiceUtils::folder_check_scope::folder_check_scope()
{
	++stFolderScopes;
	datapool::begin_folder_scope();
}

ICoreServiceUtils::folder_check_scope::~folder_check_scope()
{
	datapool::end_folder_scope();
	if (--stFolderScopes == 0)
		stFolderChecked = false;
}

cstring ICoreServiceUtils::get_xmlpath(bool, bool checkShutDown)
{
	if (checkShutDown && gShuttingDown)
		return cstring();
	// Handed back as it is read (no copy of a path kept const).
	cstring path = corestate::get_xmlpath();
	if (stXMLCounterIntern == 0) {
		stXMLCounterIntern = 1;
		exec_xml_actions();
	}
	return path;
}

bool ICoreServiceUtils::set_xmlpath_temp(const cstring& newpath, cstring* oldpath)
{
	if (gShuttingDown)
		return false;
	stFolderChecked = false;
	corestate::set_xmlpath(newpath, oldpath);
	return true;
}

ErrorCode ICoreServiceUtils::set_xmlpath(const cstring& path)
{
	if (gShuttingDown)
		return -1;
	const cstring full = cfile(path).fullpath();
	if (!cfile(full).is_folder()) {
		CAlert::ErrorAlert(cstring(nullptr, "XML data folder '%s' not found.\n", full.c_str()));
		return -1;
	}
	cfile statements(full + "/panelstatements.xml");
	if (!statements.exists() || statements.is_folder()) {
		CAlert::ErrorAlert(cstring(nullptr, "'%s' is not a valid XML folder.\n", full.c_str()));
		return -1;
	}
	// A FIFO, device or socket in its place counts as a missing file, with
	// the reason.
	if (const int e = regular_file::check(std::string(statements.fullpath().c_str())); e != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "'%s' is not a valid XML folder: '%s': %s.\n", full.c_str(),
			statements.fullpath().c_str(), regular_file::reason(e).c_str()));
		return -1;
	}
	stFolderChecked = false;
	corestate::set_xmlpath(full, nullptr);
	exec_xml_actions();
	return 0;
}

void ICoreServiceUtils::exec_xml_actions()
{
	// The actions run here; the first path query need not run them again.
	stXMLCounterIntern = 1;
	stFolderChecked = false;
	cstring path = get_xmlpath(false, true);
	const cstring logPath = path;
	const bool valid = valid_xml_folder(path);
	if (!stXMLActions.empty())
		wlog("\n# Executing actions for setting/changing xml path to '%s'\n", path.c_str());
	if (!valid)
		wlog("\n# '%s' is not a valild xml folder\n", path.c_str());
	set_lastlogin();
	reset_global_buffers();
	if (!valid)
		path = cstring();

	datapool pool(nullptr, path, datetime::now(shortDateTime), cache_path(true), nullptr);
	pool.fInfos.hasGlobals = true;
	IDataPanelServiceUtils::read_globals(pool);
	run_globals_hook();
	run_folder_login_script(pool);

	int count = 0;
	const bool ok = run_xml_actions(path, count);
	if (!path.empty()) {
		// The page-item and page-template loaders of the folder are not part
		// of this build; their first statement loaded the folder's entities,
		// which probes the feature flags. That happens here.
		get_xmlentities();
	}
	if (!stXMLActions.empty()) {
		if (path.empty())
			wlog("# %d actions done for resetting\n", count);
		else if (ok)
			wlog("# %d actions done for setting/changing xml path '%s'\n", count, logPath.c_str());
		else
			wlog("# Error on action %d for setting/changing xml path '%s'\n", count, logPath.c_str());
	}
}

void ICoreServiceUtils::exec_xml_logout_actions()
{
	if (gShuttingDown)
		return;
	if (get_xmlpath(false, true).empty())
		return;
	database* keptSoap = connection::fSoap;
	database* keptDBC = connection::dbc;
	connection::fSoap = nullptr;
	connection::dbc = nullptr;
	cstring keptPath;
	const bool hidden = set_xmlpath_temp(cstring(), &keptPath);
	reset_global_buffers();
	int count = 0;
	const bool ok = run_xml_actions(cstring(), count);
	if (!stXMLActions.empty()) {
		if (ok)
			wlog("# %d %s actions done\n", count, "after-logout");
		else
			wlog("# Error on %s action %d\n", "after-logout", count);
	}
	connection::fSoap = keptSoap;
	connection::dbc = keptDBC;
	if (hidden)
		set_xmlpath_temp(keptPath, nullptr);
}

void ICoreServiceUtils::add_xml_action(const order& action, SInt32 pos)
{
	for (const order& o : stXMLActions)
		if (o == action)
			return;
	if (pos < 0 || static_cast<size_t>(pos) > stXMLActions.size())
		stXMLActions.push_back(action);
	else
		stXMLActions.insert(stXMLActions.begin() + pos, action);
}

void ICoreServiceUtils::clear_xml_actions()
{
	stXMLActions.clear();
}

void ICoreServiceUtils::add_dbc_action(database::action_type type, const order& action, SInt32 pos)
{
	static bool stCleared = false;
	if (!stCleared) {
		// The lists keep copies they do not free themselves; they go at exit,
		// before the lists.
		stCleared = true;
		std::atexit(+[] { database::clear_actions(database::all_actions); });
	}
	database::add_action(type, action, pos);
}

void ICoreServiceUtils::remove_dbc_action(database::action_type type, const order& action)
{
	database::remove_action(type, action);
}

void ICoreServiceUtils::clear_dbc_actions(database::action_type type)
{
	database::clear_actions(type);
}

void ICoreServiceUtils::set_globals_hook(globals_hook hook)
{
	stGlobalsHook = hook;
}

void ICoreServiceUtils::run_globals_hook()
{
	if (stGlobalsHook)
		stGlobalsHook();
}

bool ICoreServiceUtils::get_xmlaliases(std::vector<xmlalias>& out)
{
	return corestate::get_xmlaliases(out);
}

void ICoreServiceUtils::set_xmlaliases(const std::vector<xmlalias>* list)
{
	corestate::set_xmlaliases(list);
}

// --- logins ---

database* ICoreServiceUtils::login(database_type type, const char* server, const char* user, const char* passwd,
	const char* dbname, const char* client, bool persistent, int32 unicode, database::recording_type recType,
	const cstring& recPath)
{
	if (!server || !user || !passwd || !dbname || !client)
		return nullptr;
	const unicode_level level = static_cast<unicode_level>(unicode);
	if (!persistent)
		return connection::login2(type, server, user, passwd, dbname, client, level, recType, recPath);
	const datapool::pool_type kind = type == SOAP ? datapool::SOAP_Pool : datapool::DATABASE_Pool;
	connection::login(kind, server, user, passwd, dbname, client, level, recType, recPath);
	if (!connection::is_connected(kind))
		return nullptr;
	return get_datapool(false, true).dbc();
}

bool ICoreServiceUtils::logout(datapool::pool_type type)
{
	if (!connection::is_connected(type))
		return true;
	const bool result = connection::logout(type);
	if (!gShuttingDown)
		exec_xml_actions();
	return result;
}

bool ICoreServiceUtils::is_connected(datapool::pool_type type)
{
	return connection::is_connected(type);
}

database* ICoreServiceUtils::get_dbc()
{
	return connection::dbc;
}

ErrorCode ICoreServiceUtils::get_dbtypes(const cstring& itype, datapool::pool_type& tt, database_type& dbtype,
	unicode_level& unicode)
{
	static const struct {
		const char* word;
		datapool::pool_type kind;
		database_type type;
		int unicode;  // -1: unchanged
	} kWords[] = {
		{"ODBC", datapool::DATABASE_Pool, ODBC, no_unicode},
		{"DATABASE", datapool::DATABASE_Pool, ODBC, no_unicode},
		{"OCI", datapool::DATABASE_Pool, ODBC, no_unicode},
		{"ODBC_UTF8", datapool::DATABASE_Pool, ODBC, unicode_utf8},
		{"DATABASE_UTF8", datapool::DATABASE_Pool, ODBC, unicode_utf8},
		{"OCI_UTF8", datapool::DATABASE_Pool, ODBC, unicode_utf8},
		{"ODBC_UNICODE", datapool::DATABASE_Pool, ODBC, unicode_32bit},
		{"DATABASE_UNICODE", datapool::DATABASE_Pool, ODBC, unicode_32bit},
		{"SOAP", datapool::SOAP_Pool, SOAP, -1},
		{"INTERNET", datapool::SOAP_Pool, SOAP, -1},
		{"SOAP_UTF8", datapool::SOAP_Pool, SOAP, unicode_utf8},
		{"INTERNET_UTF8", datapool::SOAP_Pool, SOAP, unicode_utf8},
		{"XML", datapool::XML_Pool, UnknownDatabaseType, -1},
		{"OFFLINE", datapool::XML_Pool, UnknownDatabaseType, -1},
	};
	const cstring word = itype.toupper();
	for (const auto& w : kWords) {
		if (word != w.word)
			continue;
		tt = w.kind;
		dbtype = w.type;
		if (w.unicode >= 0)
			unicode = static_cast<unicode_level>(w.unicode);
		return 0;
	}
	return -1;
}

datetime ICoreServiceUtils::lastlogin()
{
	return datetime(stLastLogin, shortDateTime);
}

void ICoreServiceUtils::set_lastlogin()
{
	stLastLogin = datetime::now(shortDateTime);
}

cfile ICoreServiceUtils::cached_file(database* dbc, const cstring& id, order progress)
{
	return cached_pool_file(dbc, cache_path(true), id, lastlogin(), progress);
}

ErrorCode ICoreServiceUtils::soap_download(database* dbc, const cstring& id, cstring& content, cstring& errmess)
{
	content = cstring();
	if (!dbc || dbc->get_type() != SOAP) {
		errmess = "No soap connection found";
		return -1;
	}
	char* buffer = nullptr;
	SInt32 length = 0;
	bool isString = false;
	const bool ok = dbc->download(id, buffer, length, isString, order());
	if (ok && buffer && length > 0)
		content = cstring(std::string(buffer, static_cast<size_t>(length)));
	delete[] buffer;
	if (!ok) {
		errmess = cstring("Error while downloading '") + id + "'";
		return -1;
	}
	return 0;
}

cstring ICoreServiceUtils::get_session_id()
{
	datapool pool = get_datapool(false, true);
	database* dbc = pool.defined() ? pool.soap() : nullptr;
	if (!dbc || dbc->get_subtype() <= SOAP_WITH_QOX)
		return cstring();
	// The publishing-server connections are the only SOAP connections with a
	// session of their own.
	document_server* server = dynamic_cast<document_server*>(dbc);
	return server ? server->get_session_id() : cstring();
}

int32 ICoreServiceUtils::set_convert_quotas(int32 newState)
{
	const int32 old = static_cast<int32>(connection::fInfos.importConvertQuotas);
	connection::fInfos.importConvertQuotas = newState;
	return old;
}

int32 ICoreServiceUtils::get_convert_quotas()
{
	return static_cast<int32>(connection::fInfos.importConvertQuotas);
}

cstring ICoreServiceUtils::get_document_user()
{
	return csystem::getlogin();
}

InterfacePtr<ctextmodel> ICoreServiceUtils::query_textmodel(const UIDRef& frameRef)
{
	const UIDRef first = frameRef ? get_link_in(frameRef, true) : UIDRef::gNull;
	return InterfacePtr<ctextmodel>(first, IID_ITEXTMODEL);
}

ErrorCode ICoreServiceUtils::story_boundaries(ctextmodel* textModel, int32 basePos, int32& minPos, int32& maxPos)
{
	if (!textModel)
		return 200;
	minPos = 0;
	maxPos = 0;
	textModel->GetStoryThreadSpan(basePos, &minPos, &maxPos);
	maxPos += minPos - 1;
	return 0;
}

ErrorCode ICoreServiceUtils::showhelp(const cstring& iurl, const cstring& anchor)
{
	if (cfile::is_url(iurl)) {
		cfile(iurl).launch();
		return 0;
	}
	const cstring folder = app_path() + "/Doku_enEN";
	cstring page = cstring("file://") + folder + "/" + iurl;
	if (!anchor.empty())
		page += cstring("#") + anchor;
	if (!cfile(folder).is_folder()) {
		CAlert::ErrorAlert(kCoreServiceDocuNotFoundStringKey + folder);
		return -1;
	}
	cfile(page).launch();
	return 0;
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

// The receiver of failed XML statements that init_cxmltree_errors installs.
class xml_error_alert : public service {
public:
	SInt32 show(void* engine, void*)
	{
		return cxmltree_errors::handler(static_cast<cxmltree*>(engine));
	}
};

// Loads one file of the pool with an empty statement (XML alerts off); its
// root node, or null when it did not load.
XMLNode* load_probe(cxmltree& engine, bool* executed = nullptr)
{
	cxmlerrors_off();
	engine.send("");
	const bool ok = engine.execute(false);
	cxmlerrors_on();
	if (executed)
		*executed = ok;
	return ok ? engine.root : nullptr;
}

bool has_node(XMLNode* root, const char* name)
{
	return root && root->find_subnode(name) != nullptr;
}

// The feature flags that the page items file shows by its element names.
void pageitem_flags(datapool::infos& f, XMLNode* root)
{
	f.hasPageitemScript = has_node(root, "scriptid");
	f.hasPageitemKind = has_node(root, "kind");
	f.hasPageitemMemberships = has_node(root, "memberships");
	f.hasPageitemActive = has_node(root, "active");
	f.hasPageitemRecordIDs = f.hasPageitemKind && has_node(root, "record");
	f.hasMagnets = has_node(root, "magnets");
	f.hasPIMirror = has_node(root, "mirrored");
	f.hasPageitemFormats = has_node(root, "format");
	f.hasPageitemContinue = has_node(root, "continue");
	f.hasPageitemColor = has_node(root, "color");
	f.hasPageitemTFPrefix = has_node(root, "textflowPrefix1");
	f.hasPageitemCheckAfter = has_node(root, "buildSupportScript");
	f.hasShapes = has_node(root, "hasShapes");
}

// A tree of one configuration file of the pool, for a probe; without the
// data files when dataFiles is false.
std::unique_ptr<cxmltree> probe_tree(const datapool& pool, const char* file, bool dataFiles = true)
{
	return std::make_unique<cxmltree>(file, pool, false, ICoreServiceUtils::get_treebuffer(), stXMLIndex,
		stXMLEntities, dataFiles ? stXMLDataFiles : nullptr, cxml::kParserDefault);
}

// The feature flags that the placeholder and preview statement files show
// by their element names.
void statement_file_flags(datapool::infos& f, const datapool& pool)
{
	{
		auto e = probe_tree(pool, "placeholder.xml");
		XMLNode* root = load_probe(*e);
		f.hasObjectName = has_node(root, "objectnameid");
		f.hasPlaceholderPrefix = has_node(root, "prefix");
	}
	{
		auto e = probe_tree(pool, "previewstatements.xml");
		XMLNode* root = load_probe(*e);
		f.hasPreviewButtonState = has_node(root, "hasButtonState");
		f.hasPreviewLinkScript = has_node(root, "hasLinkScript");
	}
}

// The feature flags of an XML folder, from its configuration files.
void probe_xml_folder(const datapool& pool, const cstring& name)
{
	datapool::infos& f = connection::fInfos;
	f.reset();
	{
		auto e = probe_tree(pool, "panelstatements.xml", false);
		XMLNode* root = load_probe(*e);
		f.hasStringID = has_node(root, "hasstringids");
		f.useUTF8 = has_node(root, "utf8");
	}
	auto items = probe_tree(pool, "pageitems.xml");
	auto grids = probe_tree(pool, "grids.xml");
	XMLNode* itemsRoot = load_probe(*items);
	XMLNode* gridsRoot = itemsRoot ? load_probe(*grids) : nullptr;
	if (!itemsRoot || !gridsRoot)
		return;
	pageitem_flags(f, itemsRoot);
	f.hasGlobals = f.hasVEZI = f.hasVEZIPageTemplates = true;
	f.hasGridDirection = has_node(gridsRoot, "direction");
	statement_file_flags(f, pool);
	{
		auto e = probe_tree(pool, "framerules.xml");
		bool executed = false;
		load_probe(*e, &executed);
		f.hasFrameRules = executed;
	}
	f.write_configuration(name);
	wlog("\n");
}

// Loads one server file with an empty statement while the alerts and the
// error reporting of the connection being logged in are off (an optional
// file); whether the statement executed.
bool quiet_probe(cxmltree& engine, database* dbc)
{
	int logState = 0;
	dbc->set_error_mode(false, logState);
	bool executed = false;
	load_probe(engine, &executed);
	dbc->set_error_mode(true, logState);
	return executed;
}

}  // namespace

void ICoreServiceUtils::probe_server_pool(database* dbc)
{
	datapool::infos& f = connection::fInfos;
	f.reset();
	const datapool pool = get_datapool(false, true);
	auto engine = [&pool](const char* file) { return probe_tree(pool, file); };
	{
		auto e = engine("panelstatements.xml");
		XMLNode* root = load_probe(*e);
		f.hasStringID = has_node(root, "hasstringids");
	}
	{
		auto e = engine("pageitems.xml");
		if (XMLNode* root = load_probe(*e)) {
			pageitem_flags(f, root);
			f.hasVEZI = f.hasVEZIPageTemplates = true;
			f.hasPageitemMinSize = has_node(root, "hasMinSize");
		}
	}
	{
		auto e = engine("grids.xml");
		f.hasGridDirection = has_node(load_probe(*e), "direction");
	}
	{
		auto e = engine("framerules.xml");
		f.hasFrameRules = quiet_probe(*e, dbc);
	}
	statement_file_flags(f, pool);
	f.hasGlobals = true;
	{
		auto e = engine("setting.xml");
		f.hasSetting = f.hasMoreSetting = quiet_probe(*e, dbc);
	}
	if (dbc->get_subtype() > SOAP_WITH_QOX) {
		f.hasVomraSnippets = true;
	} else {
		auto e = engine("snippets.xml");
		f.hasVomraSnippets = quiet_probe(*e, dbc);
	}
	f.hasVariants = true;
	f.write_configuration(dbc->label());
	wlog("\n");
}

void ICoreServiceUtils::reset_global_buffers()
{
	wlog("#\tCoreService : Reseting global xml buffers\n");
	get_treebuffer()->clear(true);
	stXMLEntities->clear(true);
	stXMLDataFiles->clear(true);
	stXMLIndex->clear();
	corestate::set_xmlaliases(nullptr);
	stXMLDataFilesInited = stXMLDataFilesLoaded = false;
	stXMLEntitiesInited = stXMLEntitiesLoaded = false;
	stXMLIndexInited = false;
	// The placeholder and design-grid statements are fetched again from the
	// pool: a login within the second of the one before has its start time.
	services::reset_statements();
	grid::reset_statements();
	// The documents of page items are read again from the pool now in
	// force (those of the templates closed at the end of the run then).
	if (!gShuttingDown)
		textservice::forget_templates();
	// A local copy of a server file made in the second of the next login
	// serves it only when fetched for it.
	forget_fetched_server_files();
}

namespace {

// One list of the XML folder, read on its first request. The request is
// noted first, so nested requests while it is read see it unfinished; every
// later one answers the list when it was read, else null. read fills the
// list from the pool and sets loaded; false when it could not.
template <class List, class Read>
List* xml_folder_list(bool& requested, const bool& loaded, List* list, Read read)
{
	if (requested)
		return loaded ? list : nullptr;
	requested = true;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.xmled())
		return nullptr;
	return read(pool) ? list : nullptr;
}

}  // namespace

cxmldatafiles* ICoreServiceUtils::get_xmldatafiles()
{
	return xml_folder_list(stXMLDataFilesInited, stXMLDataFilesLoaded, stXMLDataFiles, [](datapool& pool) {
		if (cxmldatafile::load_all(pool, stXMLDataFiles) != 0) {
			stXMLDataFiles->clear(true);
			return false;
		}
		const datetime listDate = cfile(pool.path("datafiles.xml")).get_date(cfile::modified);
		std::vector<xmlalias> aliases;
		clist_iterator<cxmldatafile> it(stXMLDataFiles);
		for (cxmldatafile* e = it.first(); e; e = it.next()) {
			e->mtime = listDate;
			aliases.push_back(xmlalias{e->alias, e->path, e->enabled});
		}
		corestate::set_xmlaliases(&aliases);
		stXMLDataFilesLoaded = true;
		return true;
	});
}

cxmlentities* ICoreServiceUtils::get_xmlentities()
{
	return xml_folder_list(stXMLEntitiesInited, stXMLEntitiesLoaded, stXMLEntities, [](datapool& pool) {
		pool.set_datafiles(get_xmldatafiles());
		load_entities(*stXMLEntities, pool, "xentities.xml");
		stXMLEntitiesLoaded = true;
		get_xmlindex();
		probe_xml_folder(get_datapool(false, true), get_xmlpath(false, true));
		return true;
	});
}

cxmlindex* ICoreServiceUtils::get_xmlindex()
{
	if (stXMLIndexInited)
		return stXMLIndex;
	datapool pool = get_datapool(false, true);
	pool.set_datafiles(get_xmldatafiles());
	stXMLIndex->load(pool, "xindex.xml");
	stXMLIndexInited = true;
	return stXMLIndex;
}

cxmls* ICoreServiceUtils::get_treebuffer()
{
	static cxmls* stTreeBuffer = new cxmls;
	return stTreeBuffer;
}

// --- the dealer file ---

namespace {

cstring oem_path()
{
	return ICoreServiceUtils::plugin_path() + "/oem.xml";
}

cstring trimmed(const std::string& text)
{
	const char* ws = " \t\n\r\v\f";
	const size_t a = text.find_first_not_of(ws);
	if (a == std::string::npos)
		return cstring();
	return cstring(text.substr(a, text.find_last_not_of(ws) - a + 1));
}

}  // namespace

cstring ICoreServiceUtils::dealer_address(int)
{
	cstring result;
	const cstring path = oem_path();
	if (!cfile(path).is_file())
		return result;
	cxmltree e(path, datapool(), false, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	cxmlerrors_off();
	e.send("select available node oem");
	cstring value;
	e >> value;
	if (e.execute(false))
		while (e.fetch()) {
			result = value;
			result.replace_all("<nl>", "\n");
		}
	cxmlerrors_on();
	return result;
}

ErrorCode ICoreServiceUtils::set_dealer_address(const cstring& istr)
{
	static const struct {
		const char* marker;
		const char* element;
	} kMarkers[] = {
		{"<!-- ADDRESS -->", "address"},
		{"<!-- CONTACTS -->", "contacts"},
		{"<!-- COMPANY -->", "company"},
		{"<!-- NOT_AVAILABLE -->", "available"},
		{"<!-- AVAILABLE -->", "available"},
	};
	std::string element = "address";
	std::string value = istr;
	std::string marker;
	for (const auto& m : kMarkers) {
		if (istr.compare(0, std::strlen(m.marker), m.marker) == 0) {
			marker = m.marker;
			element = m.element;
			value = istr.substr(std::strlen(m.marker));
			break;
		}
	}
	if (element == "available") {
		std::string list = dealer_address(4);
		const bool add = marker == "<!-- AVAILABLE -->";
		if (add && value == "standard")
			value.clear();
		if (value.empty()) {
			list.clear();
		} else if (add) {
			if (list.find(value) != std::string::npos)
				return 0;
			list += " " + value;
		} else {
			if (list.find(value) == std::string::npos)
				return 0;
			for (size_t at = list.find(value); at != std::string::npos; at = list.find(value, at))
				list.erase(at, value.size());
			list = trimmed(list);
		}
		value = list;
	}

	const cstring path = oem_path();
	if (!cfile(path).exists()) {
		std::string text = "<?xml version=\"1.0\"?>\n\n<oem>\n";
		for (const char* name : {"address", "contacts", "company", "available"}) {
			const std::string v = element == name ? std::string(cxml::escape(value, true, true, false)) : "";
			text += std::string("\t<") + name + ">" + v + "</" + name + ">\n";
		}
		text += "</oem>\n";
		return write_file_replacing(path, text);
	}
	cxmltree e(path, datapool(), false, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	if (element == "address") {
		e.send("update address = ? node oem");
		e << cstring(value);
		if (!e.execute(true))
			return 1238;
	} else {
		cxmlerrors_off();
		e.send(cstring("delete node oem." + element));
		e.execute(false);
		cxmlerrors_on();
		XMLNode* oem = e.root ? e.root->find_subnode("oem") : nullptr;
		if (oem)
			oem->add_child(element, value);
	}
	e.commit(nullptr, cstring());
	return 0;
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

// The data rows of the scripts reach the core services through these entries.
namespace {

database* script_login(database_type type, const char* server, const char* user, const char* password,
	const char* dbname, const char* client, bool persistent, int32 unicode)
{
	return ICoreServiceUtils::login(type, server, user, password, dbname, client, persistent, unicode,
		database::kRecordingOff, cstring());
}

}  // namespace

script::data_services ICoreServiceUtils::script_services()
{
	script::data_services s;
	s.login = script_login;
	s.logout = ICoreServiceUtils::logout;
	s.is_connected = ICoreServiceUtils::is_connected;
	s.set_xmlpath = ICoreServiceUtils::set_xmlpath;
	s.treebuffer = ICoreServiceUtils::get_treebuffer;
	s.xmlindex = ICoreServiceUtils::get_xmlindex;
	s.entities = ICoreServiceUtils::get_xmlentities;
	s.datafiles = ICoreServiceUtils::get_xmldatafiles;
	return s;
}
