#include "driver/login.h"

#include <memory>

#include "base/base64.h"
#include "base/textcipher.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "sdk/calert.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "settings/args.h"
#include "settings/runstate.h"
#include "xmldb/cxmltree.h"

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
	cxmltree tree(path, datapool(), true, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	tree.send("xmlget id, name,type,server,user,password,client,db,lang,passcredentials node "
			  "connections.connection where name = ?");
	tree << logname;
	tree >> e.id >> e.name >> e.type >> e.service >> e.username >> e.password >> e.client >> e.dbname >>
		e.language >> e.passcredentials;
	bool found = false;
	if (tree.execute())
		while (tree.fetch())
			found = true;
	if (!found || e.type.tolower() == "xmlfolder" || !e.password.empty())
		return found;
	cxmltree stored(path, datapool(), true, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	stored.send("xmlget PASSWORD node connections.connection where name = ?");
	stored << logname;
	cstring text;
	stored >> text;
	bool row = false;
	if (stored.execute())
		while (stored.fetch())
			row = true;
	if (row)
		e.password = stored_password(text);
	wipe(text);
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
	// The session of --l_session needs a server connection, which this build
	// cannot open: a server login never succeeds here.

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

	if (gArgs->inpath.empty() && !gArgs->docid.empty()) {
		// Checking out needs the publishing server; without its connection
		// the check-out answers 400.
		rs.returnValue = 400;
		CAlert::ErrorAlert(cstring(nullptr, "Inpath empty and checking out document using id '%s' failed.\n",
			gArgs->docid.c_str()));
		return;
	}

	if (!gArgs->itemsXML.empty()) {
		report_failure(rs, kBuildProductsError,
			"Error while building products : product lists are not supported by this build.");
		return;
	}
	run_inpath_job(rs);
}
