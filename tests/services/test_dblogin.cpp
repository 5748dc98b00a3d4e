// A database login through the SQLite ODBC driver, registered in a private
// odbc.ini/odbcinst.ini (ODBCINI/ODBCSYSINI): the permission script and its
// gDBC, the user check, the probes, the login statement, a repeated login,
// the logout, the function-form login statement with its placeholders
// replaced, the connection-data query whose text carries the
// credentials, and the preference flags of the publishing-server connection
// kept in the login history across logins, and the page items and page
// templates a login statement brings.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "../db/log_capture.h"
#include "sqlite_source.h"
#include "db/query.h"
#include "driver/autoload.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/dbservice.h"

namespace {

bool login(const char* user, const char* password)
{
	return connection::login(datapool::DATABASE_Pool, "vomra_login", user, password, "", "", no_unicode,
		database::kRecordingOff, cstring());
}

}  // namespace

TEST(DatabaseLogin, ScriptsUserCheckProbesAndCredentialQuery)
{
	testutil::Quiet quiet;
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(5, 'U');\n"
			 "create table pageitems(id integer, scriptid integer, dataVEZI text);\n"
			 "create table panelstatements(id integer, statement text);\n"
			 "insert into panelstatements values(139, 'int main () { printf (\"allow %d %d\\n\", gLogins, "
			 "gDBC % 4294967296); return 0; }');\n"
			 "insert into panelstatements values(92, 'int main () { printf (\"login %d\\n\", gLogins); return 0; }');\n"
			 "insert into panelstatements values(110, 'select ''<server>?a=1'', ''<user>'', ''<password>'', "
			 "''set'', ''de'', ''x''')");

	dbtest::logcapture log;
	const long before = dbservice::stCounter;
	testing::internal::CaptureStdout();
	ASSERT_TRUE(login("u", "Secret-77"));
	EXPECT_TRUE(login("other", "x"));  // connected: nothing happens
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("allow " + std::to_string(before) + " 0\n"), std::string::npos) << out;
	EXPECT_NE(out.find("login " + std::to_string(before + 1) + "\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("allow " + std::to_string(before + 1)), std::string::npos) << out;
	EXPECT_EQ(connection::dbc->get_user_id(), 5);
	EXPECT_TRUE(connection::fInfos.hasPageitemScript);
	EXPECT_TRUE(connection::fInfos.hasVEZI);
	EXPECT_FALSE(connection::fInfos.hasPageitemKind);
	EXPECT_FALSE(connection::fInfos.hasStringID);
	EXPECT_EQ(ICoreServiceUtils::get_datapool().dbc(), connection::dbc);

	// The connection data of the publishing server: credentials replaced in a
	// query whose text stays out of the log.
	cstring endpoint, user, password, dataset, language;
	ASSERT_TRUE(connection::get_dovant_connection_data(endpoint, user, password, dataset, language));
	EXPECT_EQ(std::string(endpoint), "vomra_login?a=1");
	EXPECT_EQ(std::string(password), "Secret-77");
	EXPECT_EQ(std::string(connection::get_dovant_connection_label()), "u@vomra_login:set");
	testutil::temp_dir prefs("login-history");
	const std::string history = prefs.file("davivod/loginhistory.xml");
	connection::fLoginHistory = cstring(history);
	EXPECT_EQ(connection::get_dovant_connection_prefs(""), 57);
	connection::set_dovant_connection_prefs(9);
	EXPECT_EQ(connection::get_dovant_connection_prefs(""), 9);
	connection::set_dovant_connection_prefs(0x39 | 0x100);
	std::ifstream in(history);
	const std::string stored((std::istreambuf_iterator<char>(in)), {});
	EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<histories>\n <dovantprefs>\n", 0), 0u)
		<< stored;
	EXPECT_NE(stored.find("<label>u@vomra_login:set</label>\n  <flags>313</flags>"), std::string::npos) << stored;
	EXPECT_EQ(stored.find("<dovantprefs>"), stored.rfind("<dovantprefs>")) << "one entry";
	EXPECT_EQ(stored.find("Secret-77"), std::string::npos);
	EXPECT_EQ(stored.find("a=1"), std::string::npos) << "the address's query part stays out";
	EXPECT_EQ(connection::get_dovant_connection_prefs("u@vomra_login:set"), 313);
	EXPECT_EQ(connection::get_dovant_connection_prefs("other@x:y"), 57);

	EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	EXPECT_EQ(connection::dbc, nullptr);
	EXPECT_EQ(connection::fDovantPrefs, 0);

	// The next login reads the stored flags; a history that cannot be
	// written (a folder at its path) changes nothing.
	ASSERT_TRUE(login("u", "Secret-77"));
	EXPECT_EQ(connection::get_dovant_connection_prefs(""), 313);
	connection::fLoginHistory = cstring(prefs.file("davivod"));
	connection::set_dovant_connection_prefs(9);
	EXPECT_EQ(connection::get_dovant_connection_prefs(""), 313);
	EXPECT_TRUE(std::filesystem::is_directory(prefs.file("davivod")));
	connection::fLoginHistory = cstring(history);
	EXPECT_EQ(connection::get_dovant_connection_prefs("u@vomra_login:set"), 313);
	EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	connection::fLoginHistory = cstring();
	const std::string text = log.text();
	EXPECT_EQ(text.find("Secret-77"), std::string::npos);
	EXPECT_NE(text.find("# Login GRANTED"), std::string::npos);
	EXPECT_NE(text.find("may contain private data"), std::string::npos);
	EXPECT_NE(text.find("#\t\t'select '<server>?a=1'"), std::string::npos);
	EXPECT_NE(text.find("Service address:'u@vomra_login:set'"), std::string::npos);
	EXPECT_NE(text.find("# Logout action CoreService"), std::string::npos);
	EXPECT_NE(text.find("Database connection closed"), std::string::npos);

	// A name not in iuser is refused and leaves no connection.
	EXPECT_FALSE(login("nobody", "x"));
	EXPECT_EQ(connection::dbc, nullptr);
	EXPECT_NE(log.text().find("Loginname is not defined in database table iuser."), std::string::npos);
}

// A login statement of function form ("exec ..."): its placeholders are
// replaced (here the record numbers of the empty record) before the call is
// sent, so the recording table gets its row.
TEST(DatabaseLogin, FunctionFormLoginStatementHasItsTagsReplaced)
{
	testutil::Quiet quiet;
	// The placeholders replace the tags, handed down at start-up.
	const testutil::services_scope services;
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(5, 'U');\n"
			 "create table logins(id integer, id2 integer, note text);\n"
			 "create table panelstatements(id integer, statement text);\n"
			 "insert into panelstatements values(92, 'exec insert into logins values(<ID>, <ID2>, ''done'')')");
	dbtest::logcapture log;
	ASSERT_TRUE(login("u", "x"));
	EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	database* c = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
		cstring());
	ASSERT_NE(c, nullptr);
	std::unique_ptr<database::query> q(c->new_query());
	SInt32 id = -1, id2 = -1;
	cstring note;
	q->send("select id, id2, note from logins");
	*q >> id >> id2 >> note;
	ASSERT_TRUE(q->execute());
	int rows = 0;
	while (q->fetch())
		++rows;
	q.reset();
	delete c;
	EXPECT_EQ(1, rows);
	EXPECT_EQ(0, id);
	EXPECT_EQ(0, id2);
	EXPECT_EQ(std::string("done"), std::string(note));
}

// After a login statement the login itself loads the pool's page items and
// page templates, so both are known without a further call; without a login
// statement it loads neither. The program's own after-login action, which
// loads them too, is taken out for the test and put back after it.
TEST(DatabaseLogin, LoginStatementLoadsPageItemsAndTemplates)
{
	testutil::Quiet quiet;
	const testutil::services_scope services;
	const order afterLogin(autoload::init(), &autoload::login_action);
	ICoreServiceUtils::remove_dbc_action(database::after_login, afterLogin);
	struct restore {
		order action;
		~restore() { ICoreServiceUtils::add_dbc_action(database::after_login, action, -1); }
	} restored{afterLogin};

	const std::string pool = "create table iuser(ID integer, LoginName text);\n"
							 "insert into iuser values(5, 'U');\n"
							 "create table pageitems(ID integer, name text, leftpos real, toppos real, rightpos real, "
							 "bottompos real, spreadID integer, leftid integer, middleid integer, rightid integer, "
							 "domainid integer);\n"
							 "insert into pageitems values(21, 'Box', 0, 0, 100, 40, 0, 0, 0, 0, 0);\n"
							 "create table pagetemplates(ID integer, Name text, DocName text, PageType integer, "
							 "SuccessorID integer, OpositeID integer, PageNum integer, OwnerID integer, Active integer, "
							 "Barrier integer, Masterpages text, Templates text);\n"
							 "insert into pagetemplates values(3, 'Catalogue', '', 0, 3, 0, 0, 0, 1, 0, '', '');\n"
							 "create table panelstatements(id integer, statement text);\n";
	struct row {
		const char* what;
		const char* statement;  // panel statement 92, or null for none
		bool loaded;
	};
	const row rows[] = {
		{"script", "int main () { return 0; }", true},
		{"sql", "select id from iuser", true},
		{"none", nullptr, false},
	};
	for (const row& r : rows) {
		sqlite_source src;
		src.exec(pool + (r.statement ? "insert into panelstatements values(92, '" + std::string(r.statement) + "');" : ""));
		IProductsServiceUtils::release_pageitems();
		IPageTemplatesUIServiceUtils::release_pagetemplates();
		ASSERT_TRUE(login("u", "x")) << r.what;
		const IProductsServiceUtils::simple* item = IProductsServiceUtils::find_pageitem(21);
		EXPECT_EQ(r.loaded, item != nullptr) << r.what;
		if (item) {
			EXPECT_EQ(std::string(item->name), "Box") << r.what;
		}
		EXPECT_EQ(std::string(IPageTemplatesUIServiceUtils::find_pagetemplate(3)->GetName()), r.loaded ? "Catalogue" : "")
			<< r.what;
		EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	}
}
