#include "services/connection.h"

#include <memory>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/safewrite.h"
#include "db/odbc_database.h"
#include "db/odbc_wdatabase.h"
#include "db/query.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/dbservice.h"
#include "settings/runstate.h"
#include "settings/stringkeys.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

database* connection::dbc = nullptr;
order connection::dbc_changed;
database* connection::fSoap = nullptr;
database* connection::fDovantSoap = nullptr;
bool connection::fDovantPrefsEditable = false;
int32 connection::fDovantPrefs = 0;
int32 connection::fDovantUnsavedCommit = 0;
bool connection::fDovantChecked = false;
cstring connection::fDovantLabel;
cstring connection::fLoginHistory;
datapool::infos connection::fInfos;

unsigned long gSOAPLog = 0;

namespace {

connection::server_factory stServerFactory = nullptr;

dbc_error_handler* stErrorHandler = nullptr;
bool stShowAEMWarning = false;

constexpr int32 kDefaultDovantPrefs = 57;
const char* const kExampleService = "http://localhost:8080/dovant/service";

order error_order()
{
	return order(stErrorHandler, &dbc_error_handler::error_handler);
}

// A new ODBC connection of the unicode level (above utf8: the wide one).
database* new_odbc(unicode_level unicode)
{
	if (unicode == no_unicode || unicode == unicode_utf8)
		return new odbc(error_order(), unicode);
	return new odbc_unicode(error_order(), unicode);
}

// A publishing-server connection of the factory the server hands down; none
// without one.
database* new_soap(bool assetStore, unicode_level unicode)
{
	return stServerFactory ? stServerFactory(assetStore, error_order(), unicode) : nullptr;
}

// The run's messages are English: the texts are used as they stand.
cstring translated(const cstring& key)
{
	return key;
}

// The text up to (not including) the first "?".
cstring before_query(const cstring& address)
{
	const size_t q = address.find('?');
	return q == std::string::npos ? address : cstring(address.substr(0, q));
}

// Closes one process-wide connection: hidden folder while it goes, actions
// cleared at shut-down, caches emptied afterwards.
void close_connection(database*& slot)
{
	database* old = slot;
	slot = nullptr;
	cstring keptPath;
	const bool hidden = ICoreServiceUtils::set_xmlpath_temp(cstring(), &keptPath);
	if (gShuttingDown) {
		ICoreServiceUtils::clear_dbc_actions(database::all_actions);
		ICoreServiceUtils::clear_xml_actions();
	}
	delete old;
	ICoreServiceUtils::reset_global_buffers();
	if (hidden)
		ICoreServiceUtils::set_xmlpath_temp(keptPath, nullptr);
}

}  // namespace

void connection::set_server_factory(server_factory factory) { stServerFactory = factory; }

bool connection::init_db_stuff()
{
	if (!stErrorHandler)
		stErrorHandler = new dbc_error_handler;
	if (!dbservice::stService) {
		dbservice* s = dbservice::init();
		ICoreServiceUtils::add_dbc_action(database::before_login, order(s, &dbservice::beforelogin_action), 0);
		ICoreServiceUtils::add_dbc_action(database::after_login, order(s, &dbservice::login_action), 0);
		ICoreServiceUtils::add_dbc_action(database::after_logout, order(s, &dbservice::logout_action), 0);
	}
	dbservice::login_okay = false;
	return true;
}

bool connection::login(datapool::pool_type type, const cstring& iserver, const cstring& user,
	const cstring& password, const cstring& db, const cstring& client, unicode_level unicode,
	database::recording_type recType, const cstring& recPath)
{
	fDovantChecked = false;
	fDovantPrefsEditable = true;
	fDovantPrefs = 0;
	fDovantLabel = cstring();
	cstring failure = translated(kCoreServiceUnknownUserTextKey);
	bool report = true;
	bool result = false;

	cstring server = iserver;
	if (unicode > unicode_utf8)
		unicode = unicode_32bit;

	if (type == datapool::DATABASE_Pool) {
		if (dbc)
			return true;
		init_db_stuff();
		dbc = new_odbc(unicode);
		if (recType != database::kRecordingOff)
			dbc->set_recording(recType, recPath);
		ICoreServiceUtils::set_lastlogin();
		clogfile::write("\n# Login to database %s@%s\n", user.c_str(), server.c_str());
		const bool opened = dbc->login(server, user, password, db, client, true);
		if (!opened || !dbservice::login_okay) {
			clogfile::write("# Login to database failed!\n");
			dbc->logout(false);
			delete dbc;
			dbc = nullptr;
			result = false;
		} else {
			clogfile::write("# Login to database okay!\n\n");
			dbc_changed.execute(dbc, nullptr);
			result = is_connected(datapool::DATABASE_Pool);
		}
	} else if (type == datapool::SOAP_Pool) {
		const cstring upper = server.toupper();
		const bool assetStore = upper.compare(0, 4, "AEM@") == 0;
		if (assetStore)
			server = server.substr(4);
		if (!assetStore) {
			gSOAPLog = ICoreServiceUtils::get_soaplog() > 0 ? 1 : 0;
			if (gSOAPLog == 1) {
				for (const char* name : {"$DESKTOP/_soapTEST.log", "$DESKTOP/_soapSENT.log", "$DESKTOP/_soapRECV.log"}) {
					cfile f{cstring(name)};
					if (f.exists())
						f >> static_cast<cfile*>(nullptr);
				}
			}
		}
		if (fSoap)
			return true;
		init_db_stuff();
		fSoap = new_soap(assetStore, unicode);
		if (fSoap && recType != database::kRecordingOff)
			fSoap->set_recording(recType, recPath);
		ICoreServiceUtils::set_lastlogin();
		report = false;
		clogfile::write("\n# Connecting to internet service %s@%s\n", user.c_str(),
			server.empty() ? kExampleService : server.c_str());
		if (assetStore)
			stShowAEMWarning = true;
		const bool opened = fSoap && fSoap->login(server, user, password, db, client, true);
		if (!opened || !dbservice::login_okay) {
			clogfile::write("# Internet server connection failed!\n");
			delete fSoap;
			fSoap = nullptr;
			failure = cstring(nullptr, "%s\n\n\t\t- User/Password\n\t\t- service name (format %s)\n\t\t- computer network preferences",
				translated(kCoreServiceSoapLoginFailedStringKey).c_str(), kExampleService);
			report = true;
			result = false;
		} else {
			clogfile::write("# Connection okay!\n\n");
			dbc_changed.execute(dbc, nullptr);
			result = is_connected(datapool::SOAP_Pool);
		}
		stShowAEMWarning = false;
	} else {
		failure = translated(kCoreServiceUnknownConnectionTextKey);
	}

	if (!result && report)
		clogfile::write("%s\n", failure.c_str());
	return result;
}

database* connection::login2(database_type type, const cstring& server, const cstring& user,
	const cstring& password, const cstring& db, const cstring& client, unicode_level unicode,
	database::recording_type recType, const cstring& recPath)
{
	init_db_stuff();
	if (unicode > unicode_utf8)
		unicode = unicode_32bit;
	database* c = nullptr;
	if (type == ODBC)
		c = new_odbc(unicode);
	else if (type == SOAP)
		c = new_soap(false, unicode);
	if (!c)
		return nullptr;
	if (recType != database::kRecordingOff)
		c->set_recording(recType, recPath);
	if (!c->login(server, user, password, db, client, false)) {
		delete c;
		return nullptr;
	}
	return c;
}

bool connection::logout(datapool::pool_type type)
{
	if (fDovantSoap && fDovantSoap != fSoap)
		delete fDovantSoap;
	fDovantSoap = nullptr;
	fDovantChecked = false;
	fDovantPrefsEditable = false;
	fDovantPrefs = 0;
	fDovantLabel = cstring();

	if (type == datapool::DATABASE_Pool && dbc) {
		close_connection(dbc);
		clogfile::write("Database connection closed\n");
	} else if (type == datapool::SOAP_Pool && fSoap) {
		close_connection(fSoap);
		clogfile::write("Internet connection closed\n");
	}
	return true;
}

bool connection::is_connected(datapool::pool_type type)
{
	if (type == datapool::DATABASE_Pool)
		return dbc != nullptr;
	if (type == datapool::SOAP_Pool)
		return fSoap != nullptr;
	return false;
}

// --- the publishing-server connection ---

database* connection::get_dovant_connection(void* progress)
{
	fDovantChecked = true;
	if (fSoap && fSoap->get_subtype() == SOAP_RUK4PP) {
		fDovantSoap = fSoap;
		fDovantLabel = cstring(nullptr, "%s@%s:%s", fSoap->user.c_str(), before_query(fSoap->server).c_str(),
			fSoap->client.c_str());
	}
	if (!fDovantSoap) {
		clogfile::write("#\tChecking for dovant server support\n");
		cstring endpoint, user, password, dataset, language;
		if (!get_dovant_connection_data(endpoint, user, password, dataset, language, progress))
			return nullptr;
		clogfile::write("#\t\tTrying connection to %s@%s ...", user.c_str(), endpoint.c_str());
		database* c = new_soap(false, unicode_utf8);
		if (c && c->login(endpoint, user, password, language, dataset, false)) {
			fDovantSoap = c;
			clogfile::write(" OK\n");
		} else {
			delete c;
			clogfile::write(" FAILED\n");
		}
	}
	return fDovantSoap;
}

bool connection::get_dovant_connection_data(cstring& endpoint, cstring& user, cstring& password,
	cstring& dataset, cstring& language, void*)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	database* pc = pool.dbc();
	if (pool.soaped() && fSoap && fSoap->get_subtype() == SOAP_RUK4PP) {
		endpoint = fSoap->server;
		user = fSoap->user;
		password = fSoap->password;
		dataset = fSoap->client;
		language = fSoap->get_language();
		fDovantLabel = cstring(nullptr, "%s@%s:%s", user.c_str(), before_query(endpoint).c_str(), dataset.c_str());
		return true;
	}
	// Only a database pool can hold the query in this build (a server pool
	// cannot be connected).
	if (!pool.dbased() || !pc)
		return false;
	cstring text;
	{
		std::unique_ptr<database::query> q(pc->new_query());
		if (!q)
			return false;
		q->send("select statement from panelstatements where id = ?");
		*q << static_cast<SInt32>(110);
		*q >> text;
		if (!q->execute())
			return false;
		while (q->fetch()) {
		}
	}
	if (text.empty())
		return false;
	clogfile::write("#\tThe following queries may contain private data and therefore will not be logged.\n"
		"#\tQuery is derived from the following statement:\n#\t\t'%s'\n", text.c_str());

	bool found = false;
	{
		// Everything this thread would log while the text carries the
		// credentials stays out of the log; other threads go on logging.
		clogfile::private_lines quiet;
		cstring cmd = text;
		const struct {
			const char* tag;
			cstring value;
		} tags[] = {
			{"<user>", pc->user},
			{"<password>", pc->password},
			{"<client>", pc->client},
			{"<dbname>", pc->dbname},
			{"<language>", pc->get_language()},
			{"<server>", pc->server},
			{"<host>", "InDesign"},
			{"<os.host>", csystem::gethostname()},
			{"<os.user>", csystem::getlogin()},
			{"<os.ip>", csystem::get_tcpip_string()},
			{"<os>", "Mac"},
		};
		for (const auto& t : tags)
			cmd.replace_all(t.tag, t.value);
		int logState = 0;
		pc->set_error_mode(false, logState);
		cstring unused;
		for (int columns = 6; columns >= 5 && !found; --columns) {
			std::unique_ptr<database::query> q(pc->new_query());
			if (!q)
				break;
			q->send(cmd);
			*q >> endpoint >> user >> password >> dataset >> language;
			if (columns == 6)
				*q >> unused;
			if (!q->execute())
				break;
			found = q->fetch_last();
		}
		pc->set_error_mode(true, logState);
	}
	if (!found)
		return false;
	fDovantLabel = cstring(nullptr, "%s@%s:%s", user.c_str(), before_query(endpoint).c_str(), dataset.c_str());
	clogfile::write("#\tSuccessfully loaded connection data for publication support.\n#\tService address:'%s'\n",
		fDovantLabel.c_str());
	return true;
}

cstring connection::get_dovant_connection_label()
{
	if (fDovantLabel.empty()) {
		cstring e, u, p, d, l;
		if (!get_dovant_connection_data(e, u, p, d, l))
			return cstring();
	}
	return fDovantLabel;
}

namespace {

// The login history parsed; its "histories" element or null (a missing or
// unreadable file, or one without that element).
struct login_history {
	cxml xml{nullptr, true};
	XMLNode* histories = nullptr;
	bool exists = false;

	explicit login_history(const cstring& path)
	{
		cfile file(path);
		exists = file.exists();
		if (exists && !file.is_folder() && xml.parse(path, nullptr, order(), order(), cxml::kParserDefault) &&
			xml.root)
			histories = xml.root->find_child("histories");
	}

	// The last "dovantprefs" element of label; null when there is none.
	XMLNode* entry(const cstring& label) const
	{
		XMLNode* found = nullptr;
		if (!histories || !histories->fChildren)
			return nullptr;
		clist_iterator<XMLNode> it(histories->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next()) {
			cstring text;
			if (!c->write_as_attribute && c->fName == "dovantprefs" && c->node_val("label", text, cstring()) &&
				text == label)
				found = c;
		}
		return found;
	}
};

// The flags stored for label, else fallback.
int32 stored_prefs(const cstring& label, int32 fallback)
{
	const login_history history(connection::get_xloginhistory());
	XMLNode* e = history.entry(label);
	long flags = fallback;
	if (e)
		e->node_val("flags", flags, fallback);
	return static_cast<int32>(flags);
}

// Writes prefs for label into the login history; true once stored.
bool store_prefs(const cstring& label, int32 prefs)
{
	const cstring path = connection::get_xloginhistory();
	login_history history(path);
	std::unique_ptr<XMLNode> made;
	if (!history.exists) {
		made = std::make_unique<XMLNode>("histories", XMLNode::kNormal);
		history.histories = made.get();
	}
	if (!history.histories)
		return false;
	const cstring flags(std::to_string(prefs).c_str());
	if (XMLNode* e = history.entry(label)) {
		if (XMLNode* f = e->find_child("flags"))
			f->content = flags;
		else
			e->add_child("flags", flags);
	} else {
		auto* added = new XMLNode("dovantprefs", XMLNode::kNormal);
		added->add_child("label", label);
		added->add_child("flags", flags);
		history.histories->insert_child(added);
	}
	cstring text("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
	history.histories->write(text, 0);
	cfile file(path);
	if (!history.exists && file.create(false, true) != 0)
		return false;
	const int err = safe_write_file(file.fullpath(), text);
	if (err != 0)
		clogfile::write("# Error %d while storing the connection preferences in '%s'\n", err, file.fullpath().c_str());
	return err == 0;
}

}  // namespace

cstring connection::get_xloginhistory()
{
	if (!fLoginHistory.empty())
		return fLoginHistory;
	return cfile(cstring("$PREFS/davivod/loginhistory.xml")).fullpath();
}

int32 connection::get_dovant_connection_prefs(const cstring& connectionlabel)
{
	if (!connectionlabel.empty())
		return stored_prefs(connectionlabel, kDefaultDovantPrefs);
	if (fDovantPrefs != 0)
		return fDovantPrefs;
	fDovantPrefs = kDefaultDovantPrefs;
	if (fDovantLabel.empty() && get_dovant_connection_label().empty())
		return fDovantPrefs;
	fDovantPrefs = stored_prefs(fDovantLabel, fDovantPrefs);
	return fDovantPrefs;
}

void connection::set_dovant_connection_prefs(int32 prefs)
{
	if (fDovantLabel.empty() && get_dovant_connection_label().empty())
		return;
	if (store_prefs(fDovantLabel, prefs))
		fDovantPrefs = prefs;
}

// --- errors ---

SInt32 dbc_error_handler::error_handler(void* in, void*)
{
	const char* mess = static_cast<const char*>(in);
	const cstring text = mess ? cstring(mess) : cstring("Unknown error");
	clogfile::write("Database execution error :\n");
	clogfile::write(text);
	clogfile::write("\n");
	if (stShowAEMWarning) {
		cstring outmess, url, help;
		prepare_aem_warning(text, outmess, url, help);
		CAlert::ErrorAlert(outmess);
		stShowAEMWarning = false;
	} else {
		CAlert::WarningAlert(text);
	}
	return 1;
}

void prepare_aem_warning(const cstring& mess, cstring& outmess, cstring& url, cstring& help)
{
	const size_t at = mess.find("--////--");
	if (at == std::string::npos)
		return;
	url = mess.substr(0, at);
	help = mess.substr(at + 8);
	// The two slots are filled in order without reading the texts as formats.
	std::string text = translated(kCoreServiceAEMLoginErrorStringKey);
	const std::string values[2] = {url, help};
	size_t from = 0;
	for (const std::string& v : values) {
		const size_t slot = text.find("%s", from);
		if (slot == std::string::npos)
			break;
		text.replace(slot, 2, v);
		from = slot + v.size();
	}
	outmess = cstring(text);
}

void warn_not_supported_playback(database::recording_type recType, const cstring& connectionType)
{
	CAlert::WarningAlert(cstring(nullptr,
		"# WARNING : Playback type %d not supported for %s connections for now. Using normal mode.",
		static_cast<int>(recType), connectionType.c_str()));
}
