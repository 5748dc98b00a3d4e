// The abstract database: labels, equality, the login sequence with the
// process-wide action lists, error handling, keywords and entities, and the
// data-pool descriptor.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/datapool.h"
#include "log_capture.h"
#include "memdb_util.h"
#include "xmldb/cxmldatafiles.h"

using namespace dbtest;

namespace {

// An action target: records the calls and answers a preset result.
class actor : public service {
public:
	// Shared by the actors of a test and not owned, so one vector shows the order of calls across
	// different lists.
	std::vector<int>* trace;
	int id;
	// Zero means success; another value makes the database stop the list at this action.
	SInt32 result;

	actor(std::vector<int>* trace, int id, SInt32 result) : trace(trace), id(id), result(result) {}
	SInt32 run(void* dbc, void*)
	{
		EXPECT_NE(dbc, nullptr);
		trace->push_back(id);
		return result;
	}
};

class DatabaseTest : public ::testing::Test {
protected:
	// The lists belong to the process and hold pointers to actors that are locals of a test. Left
	// in place, they would be called by the next login after those actors are gone.
	void TearDown() override { database::clear_actions(database::all_actions); }
};

}  // namespace

// An empty user or server is shown as "*", while client and database appear only when set. The
// playback name is the label with slash, backslash and colon turned into underscores.
TEST_F(DatabaseTest, LabelsAndPlaybackNames)
{
	struct row {
		const char *user, *client, *server, *db, *label, *playback;
	};
	const std::vector<row> rows = {
		{"", "", "", "", "*@*", "*@*"},
		{"", "", "host", "", "*@host", "*@host"},
		{"anna", "acme", "host", "", "anna[acme]@host", "anna[acme]@host"},
		{"anna", "acme", "host", "pim", "anna[acme]@host:pim", "anna[acme]@host_pim"},
		{"u", "", "a/b\\c", "d:e", "u@a/b\\c:d:e", "u@a_b_c_d_e"},
	};
	for (const auto& r : rows) {
		memdb db;
		db.user = r.user;
		db.client = r.client;
		db.server = r.server;
		db.dbname = r.db;
		EXPECT_EQ(std::string(db.label()), r.label);
		EXPECT_EQ(std::string(db.get_playback_name()), r.playback);
	}
}

TEST_F(DatabaseTest, EqualsAndConnectionErrors)
{
	memdb soap(SOAP);
	soap.server = "host";
	soap.user = "u";
	soap.password = "p";
	soap.dbname = "d";
	soap.client = "c";
	// The server compares without regard to case and without the "AEM@" prefix, so "AEM@Host"
	// equals "host". The two lines below change the type and then the password, and each alone is
	// enough to differ.
	EXPECT_TRUE(soap.equals(SOAP, "AEM@Host", "u", "p", "d", "c"));
	EXPECT_FALSE(soap.equals(ODBC, "host", "u", "p", "d", "c"));
	EXPECT_FALSE(soap.equals(SOAP, "host", "u", "x", "d", "c"));

	// The wording decides: "Login timed out" counts as a lost connection, but "out of memory,
	// timed" does not, although it has both words.
	const std::vector<std::pair<const char*, bool>> cases = {
		{"", false},
		{"Network error, connection closed", true},
		{"Timeout expired", true},
		{"Login timed out", true},
		{"connection refused", false},
		{"out of memory, timed", false},
		{"broken network pipe", true},
	};
	memdb db;
	for (const auto& c : cases) {
		db.fLastErrorMessage = c.first;
		EXPECT_EQ(db.is_connection_error(true, nullptr), c.second) << c.first;
	}
}

TEST_F(DatabaseTest, LoginClientCheck)
{
	struct row {
		database_type type;
		const char* client;
		bool recorded;        // the check statement answers a row
		bool ok;
		// The name after login, set even when the login fails. Only the SOAP connection strips the
		// "SOAP_SOAP_" prefix; the ODBC one keeps it and sends the check.
		const char* storedClient;
		bool checkSent;
	};
	const std::vector<row> rows = {
		{ODBC, "", false, true, "", false},
		{ODBC, "acme", true, true, "acme", true},
		{ODBC, "acme", false, false, "acme", true},
		// The prefix alone skips nothing on a connection that has client tables.
		{ODBC, "SOAP_SOAP_acme", false, false, "SOAP_SOAP_acme", true},
		{SOAP, "SOAP_SOAP_acme", false, true, "acme", false},
	};
	for (const auto& r : rows) {
		memdb db(r.type);
		// The table is keyed by the statement that client_check() builds. Without this entry the
		// check finds no row and the login is refused.
		if (r.recorded)
			db.tables[client_check("anna", r.client)] = {{"7"}};
		bool ok = db.login("srv", "anna", "secret", "pim", r.client, true);
		EXPECT_EQ(ok, r.ok) << r.client;
		EXPECT_EQ(db.is_connected(), r.ok);
		EXPECT_EQ(std::string(db.client), r.storedClient);
		bool sent = false;
		for (const auto& e : db.executed)
			sent = sent || e.find("iuserxiClient") != std::string::npos;
		EXPECT_EQ(sent, r.checkSent) << r.client;
		// The password must not turn up in any statement that was sent.
		for (const auto& e : db.executed)
			EXPECT_EQ(e.find("secret"), std::string::npos);
	}
}

TEST_F(DatabaseTest, ActionListsStopAtFailureAndLog)
{
	std::vector<int> trace;
	// a2 is the one that fails; a3 comes after it and must therefore not run.
	actor a1(&trace, 1, 0), a2(&trace, 2, 1), a3(&trace, 3, 0), l1(&trace, 10, 0);
	database::add_action(database::after_login, order(&a1, &actor::run), 0);
	database::add_action(database::after_login, order(&a2, &actor::run), 99);
	database::add_action(database::after_login, order(&a2, &actor::run), 0);  // already there
	database::add_action(database::after_login, order(&a3, &actor::run), 99);
	database::add_action(database::all_actions, order(&a3, &actor::run), 0);  // adds nothing
	database::add_action(database::after_logout, order(&l1, &actor::run), 0);
	// Three and not four: adding a2 again neither duplicates it nor moves it to the front, as the
	// trace starting with 1 confirms.
	EXPECT_EQ(database::after_login_actions.length(), 3);
	EXPECT_EQ(database::before_login_actions.length(), 0);

	logcapture log;
	memdb db;
	ASSERT_TRUE(db.login("srv", "anna", "pw", "", "", true));
	// The failure of a2 keeps a3 from running, yet login() still returns true and the login
	// actions count as done.
	EXPECT_EQ(trace, (std::vector<int>{1, 2}));
	EXPECT_TRUE(db.loginActionsDone);
	db.logout(true);
	EXPECT_EQ(trace, (std::vector<int>{1, 2, 10}));
	EXPECT_FALSE(db.loginActionsDone);
	std::string text = log.text();
	EXPECT_NE(text.find("# Executing after-login actions\n"), std::string::npos);
	EXPECT_NE(text.find("# Error on after-login action 2\n"), std::string::npos);
	EXPECT_NE(text.find("# 1 after-logout actions done\n"), std::string::npos);

	// A login without actions runs no after-logout action either.
	trace.clear();
	// The last argument turns the actions off. logout() gets true as before, so it is the unset
	// loginActionsDone that holds back the after-logout action.
	ASSERT_TRUE(db.login("srv", "anna", "pw", "", "", false));
	db.logout(true);
	EXPECT_TRUE(trace.empty());

	// The entry is found by target and method: a newly made order for a2 equals the stored one.
	database::remove_action(database::after_login, order(&a2, &actor::run));
	EXPECT_EQ(database::after_login_actions.length(), 2);
	database::clear_actions(database::all_actions);
	EXPECT_EQ(database::after_login_actions.length() + database::after_logout_actions.length(), 0);
}

TEST_F(DatabaseTest, ErrorModeAndReceiver)
{
	memdb db;
	db.send_error("one");
	// A value that must be overwritten, as the call stores the former log state here. Passing the
	// variable on to the second call restores that state.
	int mode = 42;
	set_logstate(0);
	db.set_error_mode(false, mode);
	EXPECT_EQ(mode, 0);
	db.send_error("dropped");
	db.set_error_mode(true, mode);
	db.send_error("two");
	EXPECT_EQ(db.errors, (std::vector<std::string>{"one", "two"}));
	// commit and rollback report even with errors off.
	db.set_error_mode(false, mode);
	database::query* q = db.new_query();
	EXPECT_FALSE(q->commit("tx 1"));
	EXPECT_FALSE(q->rollback(""));
	// The caller owns what new_query() returns.
	delete q;
	EXPECT_EQ(db.errors.back(), "rollback ");
	// Index 2 follows "one" and "two", since "dropped" left no entry.
	EXPECT_EQ(db.errors[2], "commit  tx 1");
}

TEST_F(DatabaseTest, KeywordsAndEntities)
{
	memdb db;
	// Keyed by the exact statements that login() sends to load the two tables.
	db.tables["select keyword, value from keywords where id > 0"] = {
		{"limit", "limit 10"}, {"MyWord", "mine"}, {"latin1", "x"}};
	db.tables["select keyword, value from entities where id > 0"] = {{"&amp;", "&"}, {"user", "usr"}, {"&nix;", ""}};
	ASSERT_TRUE(db.login("srv", "u", "", "", "", false));

	// The prefix is put in front only if a value is found, so an unknown key gives an empty text
	// and no stray blank. "user" comes from the entities table but is answered as a keyword.
	const std::vector<std::pair<const char*, const char*>> lookups = {
		{"LIMIT", " limit 10"}, {"Limit", " limit 10"}, {"myword", " mine"}, {"MYWORD", " mine"},
		{"LATIN1", ""}, {"latin1", ""}, {"KEY", " key"}, {"TOP", ""}, {"user", " usr"}, {"nothing", ""},
	};
	for (const auto& l : lookups)
		EXPECT_EQ(std::string(db.key_value(l.first, " ")), l.second) << l.first;
	// The entity that names a keyword did not reach the entity table.
	EXPECT_EQ(db.entities.length(), 2);
	EXPECT_EQ(std::string(db.entities_value("&amp;", "")), "");  // answered from the keyword table

	cstring t("a &amp; b &amp;&amp; c &nix;");
	db.replace_entities(t, true);
	// "&nix;" has an empty value and is left as it is when decoding.
	EXPECT_EQ(std::string(t), "a & b && c &nix;");
	db.replace_entities(t, false);
	// Encoding must not touch the ampersands it has just written, or "&amp;" would grow again.
	EXPECT_EQ(std::string(t), "a &amp; b &amp;&amp; c &amp;nix;");

	// In a fixed buffer a replacement that does not fit is left out.
	char buf[14] = "x & y & z";
	db.replace_entities(buf, sizeof buf, false);
	EXPECT_STREQ(buf, "x &amp; y & z");

	db.logout(true);
	// Logging out drops the built-in keywords as well, so KEY has no value until the next login.
	EXPECT_EQ(db.keys.length(), 0);
	EXPECT_EQ(std::string(db.key_value("KEY", " ")), "");

	// Without tables: only the built-ins.
	memdb bare;
	ASSERT_TRUE(bare.login("srv", "u", "", "", "", false));
	EXPECT_EQ(std::string(bare.key_value("KEY", " ")), " key");
	EXPECT_EQ(std::string(bare.key_value("LIMIT", " ")), "");
	EXPECT_EQ(bare.keys.length(), 12);
	EXPECT_EQ(bare.entities.length(), 0);
}

TEST_F(DatabaseTest, IdentifierNames)
{
	// A name may have one qualifier before a dot, and each part must be present: "dbo.keywords"
	// passes, "a." and "a.b.c" do not.
	const std::vector<std::pair<const char*, bool>> cases = {
		{"keywords", true}, {"dbo.keywords", true}, {"_t1", true}, {"", false}, {"1abc", false},
		{"a.b.c", false}, {"a;drop", false}, {"../x", false}, {"a.", false}, {"a b", false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(dbkeys::is_identifier_name(c.first), c.second) << c.first;
}

TEST_F(DatabaseTest, DatapoolKindsPathsAndConfiguration)
{
	datapool empty;
	EXPECT_FALSE(empty.defined());
	EXPECT_FALSE(empty.xmled() || empty.dbased() || empty.soaped() || empty.xmlbased());
	EXPECT_EQ(empty.soap(), nullptr);

	namespace fs = std::filesystem;
	// The process id keeps test runs at the same time out of each other's folder.
	fs::path dir = fs::temp_directory_path() / ("db_pool_" + std::to_string(getpid()));
	fs::create_directories(dir);
	const std::string folder = dir.string();

	memdb soapdb(SOAP);
	datapool sp(&soapdb, folder, datetime::now(shortDateTime), "", nullptr);
	EXPECT_TRUE(sp.soaped() && sp.xmled() && sp.xmlbased());
	EXPECT_FALSE(sp.dbased());
	EXPECT_EQ(sp.soap(), &soapdb);
	EXPECT_EQ(std::string(sp.path("a.xml")), folder + "/a.xml");
	// Unlike path(), path2() of a SOAP pool ignores the folder and resolves the name as a plain
	// file.
	EXPECT_EQ(std::string(sp.path2("a.xml")), std::string(cfile(cstring("a.xml")).fullpath()));

	cxmldatafiles files;
	// The second argument switches the entry on. "$off" and the unknown "$none" are not resolved
	// and end up as ordinary names in the folder.
	files.insert(new cxmldatafile(1, 1, "/data/on.xml", "on", "", "", 0, 0));
	files.insert(new cxmldatafile(2, 0, "/data/off.xml", "off", "", "", 0, 0));
	datapool xp(nullptr, folder, datetime::now(shortDateTime), "", &files);
	EXPECT_TRUE(xp.defined());
	EXPECT_EQ(std::string(xp.path2("$on")), "/data/on.xml");
	EXPECT_EQ(std::string(xp.path2("$off")), folder + "/$off");
	EXPECT_EQ(std::string(xp.path2("$none")), folder + "/$none");
	EXPECT_EQ(std::string(xp.path2("b.xml")), folder + "/b.xml");
	EXPECT_EQ(std::string(xp.path2("/abs/c.xml")), "/abs/c.xml");

	datapool copy(xp);
	// Set to something other than the default, so that a self-assignment which resets the flags
	// would be noticed.
	copy.fInfos.hasVEZI = true;
	auto& self = copy;  // (a plain "copy = copy" draws a warning)
	copy = self;
	EXPECT_TRUE(copy.fInfos.hasVEZI);
	EXPECT_EQ(copy.datafiles(), &files);

	// The temporary stream is closed at the end of the statement, so the file is on disk when the
	// pool looks at it.
	std::ofstream(folder + "/file.txt") << "x";
	datapool filepool(nullptr, folder + "/file.txt", datetime::now(shortDateTime), "", nullptr);
	EXPECT_FALSE(filepool.defined());

	// In a folder scope a folder found once is not looked at again for the
	// same path; a file is looked at every time; after the outermost scope
	// the folder is looked at afresh.
	const std::string gone = folder + "/gone";
	fs::create_directories(gone);
	datapool gp(nullptr, gone, datetime::now(shortDateTime), "", nullptr);
	// Scopes nest, and the answer for a folder is kept until the outermost one ends. That is why
	// gp stays defined below after its folder is removed and after the first end_folder_scope().
	datapool::begin_folder_scope();
	datapool::begin_folder_scope();
	EXPECT_TRUE(gp.defined());
	EXPECT_FALSE(filepool.defined());
	fs::remove(gone);
	EXPECT_TRUE(gp.defined());
	datapool::end_folder_scope();
	EXPECT_TRUE(gp.defined());
	datapool::end_folder_scope();
	EXPECT_FALSE(gp.defined());

	{
		logcapture log;
		datapool::infos flags;
		flags.hasStringID = true;
		flags.write_configuration("anna@srv");
		std::string text = log.text();
		EXPECT_NE(text.find("\n# Configuration for 'anna@srv'\n#\tStringIDs : YES\n#\tPageitem scripts : NO\n"),
			std::string::npos);
		size_t lines = 0;
		// The step by one moves past the match just found; without it the search would find the
		// same place forever.
		for (size_t p = 0; (p = text.find("#\t", p)) != std::string::npos; p++)
			lines++;
		// Changes with each flag added to or removed from the configuration output.
		EXPECT_EQ(lines, 27u);
		EXPECT_NE(text.find("#\tHas placeholder variants : NO\n"), std::string::npos);
	}
	files.clear(true);
	fs::remove_all(dir);
}
