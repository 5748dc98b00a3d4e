#include "driver/login.h"

#include <memory>
#include <string>
#include <utility>

#include "base/base64.h"
#include "base/clist.h"
#include "base/textcipher.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "driver/productsjob.h"
#include "sdk/calert.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/publication.h"
#include "settings/args.h"
#include "settings/runstate.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

void wipe(cstring& text)
{
	for (char& c : static_cast<std::string&>(text))
		c = '\0';
	text.clear();
}

// The stored form of a password: Base64 of the scrambled text.
cstring stored_password(const cstring& stored)
{
	unsigned int len = static_cast<unsigned int>(stored.size());
	unsigned char* bytes = Base64Decode(reinterpret_cast<const unsigned char*>(stored.c_str()), len);
	cstring scrambled(std::string(reinterpret_cast<const char*>(bytes)));
	for (unsigned int i = 0; i < len; ++i)
		bytes[i] = 0;
	delete[] bytes;
	cstring plain = textcipher::decrypt(scrambled, textcipher::kLoginShift);
	wipe(scrambled);
	return plain;
}

// The text of an entry's child node (or attribute) name; empty without one.
cstring node_text(XMLNode* entry, const char* name)
{
	const XMLNode* n = entry->find_child(name);
	return n ? n->content : cstring();
}

// The entry's texts, each with the node it is read from.
using E = connection_entry;
const std::pair<const char*, cstring E::*> kEntryTexts[] = {{"name", &E::name}, {"type", &E::type},
	{"server", &E::service}, {"user", &E::username}, {"password", &E::password}, {"client", &E::client},
	{"db", &E::dbname}, {"lang", &E::language}};

void override_with(cstring& value, const cstring& option)
{
	if (!option.empty() && option != "IGNORE")
		value = option;
}

}  // namespace

void connection_entry::wipe_password()
{
	wipe(password);
}

bool read_connection_entry(const cstring& path, const cstring& logname, connection_entry& e)
{
	// The entries are read node by node from the file's tree: a node that an
	// entry leaves out (an attribute counts as a node) reads as empty, where
	// a statement over all ten would pass that entry over.
	cxml xml(nullptr, false);
	if (!xml.parse(path, nullptr, order(), order(), cxml::kParserDefault) || !xml.root)
		return false;
	XMLNode* connections = xml.root->find_child("connections");
	if (!connections || !connections->fChildren)
		return false;
	bool found = false;
	cstring stored;
	clist_iterator<XMLNode> it(connections->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->fName != "connection" || node_text(c, "name") != logname)
			continue;
		// The last entry of the name wins, with all of its values.
		found = true;
		e.wipe_password();
		wipe(stored);
		e.id = static_cast<SInt32>(node_text(c, "id"));
		for (const auto& [node, field] : kEntryTexts)
			e.*field = node_text(c, node);
		e.passcredentials = static_cast<SInt32>(node_text(c, "passcredentials"));
		stored = node_text(c, "PASSWORD");
	}
	if (found && e.type.tolower() != "xmlfolder" && e.password.empty() && !stored.empty())
		e.password = stored_password(stored);
	wipe(stored);
	return found;
}

void apply_login_overrides(connection_entry& e)
{
	if (!gArgs->login_type.empty() && gArgs->login_type != "IGNORE")
		e.type = gArgs->login_type.tolower();
	override_with(e.service, gArgs->login_service);
	override_with(e.username, gArgs->login_user);
	override_with(e.password, gArgs->login_pwd);
	override_with(e.dbname, gArgs->login_db);
	override_with(e.client, gArgs->login_client);
	override_with(e.language, gArgs->login_lang);
}

// The check-out by id: the local document becomes the input, its PDF goes
// into the document's ".meta" folder. False (the run's exit code the
// check-out's error number) when it fails.
static bool check_out_document(run_state& rs)
{
	cstring documentPath;
	rs.returnValue = publication::checkout_document_with_server(gArgs->docid, documentPath);
	if (rs.returnValue != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Inpath empty and checking out document using id '%s' failed.\n",
			gArgs->docid.c_str()));
		return false;
	}
	const std::string name(cfile(documentPath).name().c_str());
	const size_t dot = name.rfind('.');
	const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
	gArgs->inpath = documentPath;
	gArgs->outpath = cstring(nullptr, "%s.meta/%s.pdf", documentPath.c_str(), stem.c_str());
	rs.documentWasCheckedOut = true;
	CAlert::InformationAlert(cstring(nullptr, "In document file: '%s'\n", gArgs->inpath.c_str()));
	CAlert::InformationAlert(cstring(nullptr, "Out document file: '%s'\n", gArgs->outpath.c_str()));
	return true;
}

void finish_checked_out_document(const run_state& rs, bool merged)
{
	if (!rs.documentWasCheckedOut)
		return;
	cstring path = gArgs->inpath;
	if (merged)
		publication::checkin_document_with_server(gArgs->docid, path);
	else
		publication::revert_document_with_server(gArgs->docid, path);
}

void run_job_with_login(run_state& rs)
{
	connection_entry e;
	if (!gArgs->logname.empty() && !read_connection_entry(gArgs->connections, gArgs->logname, e)) {
		e.wipe_password();
		report_failure(rs, kConnectionsXMLNotValid,
			cstring(nullptr, "Connection xml not valid or name (option -login) not found : '%s'.",
				gArgs->logname.c_str()));
		return;
	}
	apply_login_overrides(e);

	datapool::pool_type kind = datapool::XML_Pool;
	database_type dbtype = UnknownDatabaseType;
	unicode_level unicode = no_unicode;
	if (ICoreServiceUtils::get_dbtypes(e.type, kind, dbtype, unicode) != 0) {
		e.wipe_password();
		report_failure(rs, kWrongConnectionType,
			cstring(nullptr, "Wrong type for entry '%s'.", gArgs->logname.c_str()));
		return;
	}

	bool okay = false;
	const auto recording = static_cast<database::recording_type>(gArgs->playback);
	if (kind == datapool::XML_Pool)
		okay = ICoreServiceUtils::set_xmlpath(e.service) == 0;
	else if (kind == datapool::DATABASE_Pool)
		okay = connection::login(kind, e.service, e.username, e.password, e.dbname, e.client, unicode, recording,
			gArgs->playbackPath);
	else if (kind == datapool::SOAP_Pool)
		okay = connection::login(kind, e.service, e.username, e.password, e.client, e.language, unicode, recording,
			gArgs->playbackPath);
	e.wipe_password();
	// A session lent by a calling application server: every server call of
	// the pool sends it instead of the pool's own.
	if (okay && kind == datapool::SOAP_Pool && !gArgs->login_session.empty()) {
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		if (pool.soaped() && pool.dbc()) {
			pool.dbc()->set_api_session_id(gArgs->login_session);
			pool.dbc()->set_use_transparent_session(true);
			rs.useTransparentSession = true;
		}
	}

	if (!okay) {
		if (!gArgs->logname.empty())
			CAlert::ErrorAlert(cstring(nullptr, "Cannot connect to '%s'.", gArgs->logname.c_str()));
		else
			CAlert::ErrorAlert(cstring(nullptr, "Cannot connect to '%s' as user '%s'.",
				gArgs->login_service.c_str(), gArgs->login_user.c_str()));
		rs.returnValue = kCannotConnectToDatapool;
		return;
	}
	CAlert::InformationAlert("Connection okay.\n");
	gArgs->fix_settings();

	if (gArgs->inpath.empty() && !gArgs->docid.empty() && !check_out_document(rs))
		return;

	if (!gArgs->itemsXML.empty()) {
		run_products_job(rs);
		return;
	}
	run_inpath_job(rs);
}
