/*
 * Puts an asset server behind the csoap and database interfaces. A login brackets its actions and
 * the base login between begin_login and end_login, and counts as failed when a transfer failed or
 * time ran out. Uploads and downloads refuse ids with a ".." part, turn the id into a path below
 * client and pass it to the script functions. Queries run in a cxmltree that execute creates and
 * fetch drains, or come from a recording in playback mode. Failures reach the user through
 * send_error.
 */
#include "server/aem.h"

#include <cstdio>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/cscanner.h"
#include "base/runlimits.h"
#include "db/datapool.h"
#include "script/runtime/assets.h"
#include "server/soapcommands.h"
#include "services/coreservices.h"
#include "xml/cxml.h"
#include "xmldb/cxmltree.h"

namespace {

// The marker with which the script rows ask for a name of their own (the
// publishing server's convention); the name follows it.
const std::string kOwnNameMarker = "*vuh73_rexgihh";

// The code of an id that would leave the pool's folder.
constexpr int kRefusedId = -50;

// One value for the whole process: set_help_address changes it for every connection, and
// refuse_login reads it when it reports.
cstring stHelpAddress("https://experienceleague.adobe.com/docs/experience-manager-65/assets/extending/mac-api-assets.html");

// Works on a copy. The ".." test in confined splits at '/' only, so backslashes have to be turned
// first.
std::string slashed(const cstring& id)
{
	std::string s = id;
	for (char& c : s)
		if (c == '\\')
			c = '/';
	return s;
}


// The current time as the error lines show it.
std::string now_text() { return datetime::now(ddmmyyyy_hhmmss).write(ddmmyyyy_hhmmss); }

}  // namespace

const char* const aem::kDefaultServer = "http://localhost:4502";

aem::aem(order err_handler, unicode_level ucl) : csoap(err_handler, ucl), fLoginTime(datetime::now(shortDateTime))
{
	set_subtype(SOAP_AEM);
}

aem::~aem()
{
	// Does nothing unless connected is set, so an object whose login failed runs no logout actions
	// here.
	logout(true);
}

void aem::set_help_address(const cstring& address)
{
	stHelpAddress = address;
}

cstring aem::help_address()
{
	return stHelpAddress;
}

// --- login ---

bool aem::login(const cstring& s, const cstring& u, const cstring& p, const cstring& lang, const cstring& c,
	bool doLoginActions)
{
	// An open connection is kept as it is; the new server, user and password are not looked at.
	if (connected)
		return true;
	language = lang;
	fLoginTime = datetime::now(shortDateTime);
	server = s;
	user = u;
	password = p;
	dbname = lang;
	client = c;
	if (is_playback()) {
		clogfile::write("# USING PLAYBACK MODE for connection\n");
		clogfile::write("# Data folder '%s'\n", get_records_folder().c_str());
	}
	// The whole login, the access check and the pool files its actions
	// load, has one time bound (login_seconds).
	script::begin_login();
	// The core services' access check sets the slot when the pool's
	// panelstatements.xml cannot be fetched.
	long refused = 0;
	// Runs before connected is set, so a refusal here leaves nothing to log out from. Each way out
	// after begin_login calls end_login once.
	exec_actions(before_login, &refused);
	if (refused) {
		script::end_login();
		refuse_login();
		return false;
	}
	connected = true;
	database::login(s, u, p, lang, "SOAP_SOAP_" + c, doLoginActions);
	// The base login was given the prefixed form of the client. label, get_asset and refuse_login
	// need the plain root, so it is set again.
	client = c;
	// A pool whose files did not all come is no pool to render from: the
	// login fails as a refused one does.
	const script::login_transfers seen = script::end_login();
	if (connected && (seen.failed || seen.timeUsedUp)) {
		if (seen.timeUsedUp)
			std::printf("# ERROR: the login to '%s' did not end within %lld s (%s)\n", label().c_str(),
				static_cast<long long>(limit_of(run_limit::login_seconds)), limit_variable(run_limit::login_seconds));
		else
			std::printf("# ERROR: the data pool files of '%s' could not be loaded (%d failed transfers)\n",
				label().c_str(), seen.failed);
		clogfile::write("# AEM login failed: %d transfers failed%s\n", seen.failed,
			seen.timeUsedUp ? ", the login's time was used up" : "");
		// The base login has already run at this point and must be undone. The false argument asks
		// for no logout actions, and connected is cleared before the failure is reported.
		database::logout(false);
		connected = false;
		refuse_login();
		return false;
	}
	return connected;
}

// Sends folder, the separator "--////--" and the help address as one text. For client
// "/content/dam/x" the folder is the server followed by "/assets.html/content/dam/x"; a client
// with another beginning follows the server directly. It bypasses error, so err_mess and
// fLastErrorMessage stay unchanged.
void aem::refuse_login()
{
	const std::string root = client;
	std::string folder = server;
	if (root.starts_with("/api/assets") || root.starts_with("/content/dam/"))
		folder += "/assets.html";
	folder += root;
	send_error((folder + "--////--" + std::string(stHelpAddress)).c_str());
}

void aem::logout(bool doLogoutActions)
{
	if (!connected)
		return;
	// The actions run before the base logout, while connected is still set.
	exec_actions(after_logout, nullptr);
	database::logout(doLogoutActions);
}

cstring aem::label()
{
	// An empty server is shown as kDefaultServer; the stored server stays empty.
	return user + "@" + (server.empty() ? cstring(kDefaultServer) : server) + client;
}

database::query* aem::new_query()
{
	return new aem::query(this);
}

bool aem::reconnect()
{
	return false;
}

void aem::soap_free() {}

// --- asset paths ---

cstring aem::get_asset(const cstring& id)
{
	const std::string text = id;
	if (cfile::is_url(id)) {
		const std::string root = script::asset_interface_form(client);
		const size_t at = root.empty() ? std::string::npos : text.find(root);
		// Cuts off whatever precedes the root in a URL. With root "/api/assets/x", a URL ending in
		// "/api/assets/x/y.png" gives "/api/assets/x/y.png". An empty root is skipped, since find
		// would match it at position 0.
		if (at != std::string::npos) {
			const std::string rest = text.substr(at + root.size());
			return cstring(root + (rest.starts_with("/") ? "" : "/") + rest);
		}
	}
	// Puts exactly one slash in when the id lacks a leading one: client "/content/dam/x" and id
	// "a/b.png" give "/content/dam/x/a/b.png".
	return cstring(std::string(client) + (text.starts_with("/") ? "" : "/") + text);
}

bool aem::confined(const cstring& id, const char* what)
{
	const std::string s = slashed(id);
	// Checks part by part: "a/../b" is refused at its second part, while "a/..b" passes because
	// the whole part has to equal "..". The last part ends at s.size(), so from becomes s.size() +
	// 1 and the loop stops.
	for (size_t from = 0; from <= s.size();) {
		size_t end = s.find('/', from);
		if (end == std::string::npos)
			end = s.size();
		if (s.compare(from, end - from, "..") == 0) {
			clogfile::write("# AEM id '%s' refused: it leaves the pool's folder\n", s.c_str());
			error(0, cstring(nullptr, "%s %s failed, error %d", what, s.c_str(), kRefusedId));
			return false;
		}
		from = end + 1;
	}
	return true;
}

// --- transfers ---

bool aem::upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring&, order)
{
	if (!confined(id, "Uploading"))
		return false;
	const std::string asset = get_asset(id);
	const size_t slash = asset.rfind('/');
	// For the asset "/content/dam/x/a/b.png" the folder is "/content/dam/x/a".
	const std::string folder = slash == std::string::npos ? std::string() : asset.substr(0, slash);
	const cstring path = fi.fullpath();
	clogfile::write("# AEM Uploading file '%s' to '%s'\n", path.c_str(), folder.c_str());
	// The local file is tested before any transfer, so a missing file or a folder gets its own
	// message instead of a transfer error code.
	if (!fi.exists()) {
		clogfile::write("# Upload failed - file not found\n");
		error(0, cstring(nullptr, "Uploading '%s' failed, file not found.", path.c_str()));
		return false;
	}
	if (fi.is_folder()) {
		clogfile::write("# Upload failed - path must not point to a folder\n");
		error(0, cstring(nullptr, "Uploading '%s' failed. Path must not point to a folder.", path.c_str()));
		return false;
	}
	const int r = script::put_asset(server, user, password, folder, path, mimetype, script::kStoreConnection);
	if (r != 0) {
		clogfile::write("# - Error %d while uploading\n", r);
		error(0, cstring(nullptr, "Uploading %s failed with error %d", id.c_str(), r));
		return false;
	}
	clogfile::write("# - done\n");
	return true;
}

bool aem::upload(unsigned char*, UInt32, const cstring&, const cstring&, const cstring&, const cstring&, order)
{
	// Uploading from memory is not supported; it answers false without reporting an error.
	return false;
}

void* aem::download(const cstring&, order)
{
	// Gives null for every id and reports no error; the other two overloads do the transfers.
	return nullptr;
}

bool aem::download(const cstring& id, cfile& fi, const cstring& new_name, SInt32, SInt32, order)
{
	const cstring plain(slashed(id));
	const cstring asset = get_asset(plain);
	std::string name = new_name;
	// A name the script rows chose comes behind their marker.
	if (name.starts_with(kOwnNameMarker))
		name = name.substr(kOwnNameMarker.size());
	// Also reached when the marker stood alone, since stripping it leaves nothing. The name then
	// comes from the id with its slashes already turned.
	if (name.empty())
		name = cfile(plain).name('/');
	const cstring dest(std::string(fi.fullpath()) + "/" + name);
	if (!confined(plain, "Downloading")) {
		// fi names the destination on every return, refused and failed downloads included, so
		// callers must go by the result and not by fi.
		fi = cfile(dest);
		return false;
	}
	clogfile::write("# AEM download '%s' to '%s'\n", asset.c_str(), dest.c_str());
	std::string answer;
	const int r = script::fetch_asset(server, user, password, asset, dest, answer, script::kStoreConnection);
	if (r != 0) {
		clogfile::write("# - Error %d while downloading\n", r);
		error(0, cstring(nullptr, "Downloading %s failed, error %d", plain.c_str(), r));
	} else {
		clogfile::write("# - done\n");
	}
	fi = cfile(dest);
	return r == 0;
}

bool aem::download(const cstring& id, char*& result, SInt32& result_len, bool& is_string, order)
{
	if (!confined(id, "Downloading"))
		return false;
	const cstring asset = get_asset(id);
	clogfile::write("# AEM download '%s'\n", asset.c_str());
	std::string answer;
	// The empty destination goes with taking the content from answer instead of from a file.
	const int r = script::fetch_asset(server, user, password, asset, std::string(), answer, script::kStoreConnection);
	if (r != 0) {
		error(0, cstring(nullptr, "Downloading %s failed with error %d", id.c_str(), r));
		clogfile::write("# - Error %d while downloading\n", r);
		return false;
	}
	clogfile::write("# - done\n");
	result_len = static_cast<SInt32>(answer.size());
	is_string = true;
	// The caller owns this array and frees it with delete[]. It has one byte more than result_len
	// for the closing zero: 5 bytes of content take 6. On failure none of the three output
	// arguments is written.
	result = new char[answer.size() + 1];
	answer.copy(result, answer.size());
	result[answer.size()] = 0;
	return true;
}

// --- errors ---

void aem::error(long, const cstring& mess)
{
	// The numeric code is not used; only the text is logged, stored in both message members and
	// sent.
	clogfile::write("### [ %s ] Error on aem service : %s\n", now_text().c_str(), mess.c_str());
	err_mess = mess;
	fLastErrorMessage = mess;
	send_error(mess.c_str());
}

// --- statements ---

aem::query::query(aem* con) : csoap::query(con) {}

aem::query::~query()
{
	// A tree is still here when the rows were not fetched to the end.
	delete fTree;
	fTree = nullptr;
}

bool aem::query::define_results()
{
	return true;
}

void aem::query::error(long err, const cstring& mess)
{
	if (auto* c = static_cast<aem*>(connection))
		c->error(err, mess);
}

bool aem::query::execute(UInt32 fetch_rows, bool replaceBindings)
{
	if (!init())
		return false;
	callIndex = 0;
	// An empty command counts as success and leaves any existing tree alone.
	if (no_command())
		return true;
	init_cache(replaceBindings);
	const cstring text =
		soap_prepare_command(dump_command(replaceBindings), connection->get_unicode_level() == unicode_utf8);
	if (is_playback()) {
		clogfile::write("# AEM RECORDED COMMAND =========\n%s\n# ===============\n", text.c_str());
		// Playback returns here, so neither a tree is made nor the clearing at the end of this
		// method run.
		return database::query::execute(fetch_rows, replaceBindings);
	}
	clogfile::write("# AEM COMMAND =========\n%s\n# ===============\n", text.c_str());
	bool ok = false;
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) == cscanner::string_) {
		const cstring path = sc.yytext;
		// Steps over the path and its two quotes: for "a.xml" the path has 5 characters, so the
		// statement starts at offset 7. When nothing follows, the statement is empty.
		const size_t skip = path.size() + 2;
		const cstring statement = skip < text.size() ? cstring(text.substr(skip)).trim() : cstring();
		// Frees a tree left by an earlier execute whose rows were not all fetched; deleting null
		// is harmless.
		delete fTree;
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		fTree = new cxmltree(path, pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
			ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		fTree->send(statement, false);
		ok = fTree->execute(true);
	} else {
		clogfile::write("# ERROR : Direct aem commands not implemented now.\n");
	}
	// The statement is done: the next piece of text starts a new one.
	clear_command();
	// Runs after success and failure alike, so a failed statement leaves no text or binds for the
	// next one.
	clear_binds();
	set_state_for_recording(ok);
	return ok;
}

bool aem::query::fetch()
{
	if (fTree) {
		fTree->set_extern_result_rows(&results);
		const bool more = fTree->fetch();
		if (!more) {
			// Dropping the finished tree sends the next call down the path below, which gives
			// false outside playback.
			delete fTree;
			fTree = nullptr;
		}
		return more;
	}
	colNums = 0;
	// Without a tree only a recording has rows: a failed statement outside
	// playback yields none (the base would count rows without end).
	if (!is_playback() || !database::query::fetch())
		return false;
	return playback_data();
}
