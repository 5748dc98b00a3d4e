// The core services' login side: type words, the XML data folder with its
// refusals, callbacks and login script, the current data pool, the
// connection's fixed answers, the private log scope, and a database login
// through the SQLite ODBC driver (permission script, user check, probes and
// the connection-data query whose text carries the credentials).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "../db/log_capture.h"
#include "../server/soap_fake_server.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/dbservice.h"
#include "settings/runstate.h"
#include "text/ctextmodel.h"

namespace fs = std::filesystem;

namespace {

struct temp_folder {
	std::string path;
	temp_folder()
	{
		char tmpl[] = "/tmp/vomra_login_XXXXXX";
		path = mkdtemp(tmpl) ? tmpl : "";
	}
	~temp_folder()
	{
		std::error_code ec;
		fs::remove_all(path, ec);
	}
	void write(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
};

// Counts the folder callbacks and keeps the last path.
class folder_watch : public service {
public:
	int calls = 0;
	std::string last;
	SInt32 changed(void* in, void*)
	{
		++calls;
		last = in ? std::string(*static_cast<const cstring*>(in)) : std::string("(null)");
		return 0;
	}
};

// Puts the folder state back after a test.
struct folder_reset {
	~folder_reset()
	{
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
};

}  // namespace

TEST(CoreLogin, TypeWords)
{
	const struct {
		const char* word;
		ErrorCode result;
		datapool::pool_type kind;
		database_type type;
		unicode_level unicode;
	} rows[] = {
		{"odbc", 0, datapool::DATABASE_Pool, ODBC, no_unicode},
		{"odbc_utf8", 0, datapool::DATABASE_Pool, ODBC, unicode_utf8},
		{"Database_Unicode", 0, datapool::DATABASE_Pool, ODBC, unicode_32bit},
		{"OCI_UTF8", 0, datapool::DATABASE_Pool, ODBC, unicode_utf8},
		{"soap", 0, datapool::SOAP_Pool, SOAP, unicode_16bit},  // unicode unchanged
		{"internet_utf8", 0, datapool::SOAP_Pool, SOAP, unicode_utf8},
		{"offline", 0, datapool::XML_Pool, UnknownDatabaseType, unicode_16bit},
		{"oci_unicode", -1, datapool::SOAP_Pool, Oracle, unicode_16bit},  // untouched
		{"xmlfolder", -1, datapool::SOAP_Pool, Oracle, unicode_16bit},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.word);
		datapool::pool_type kind = datapool::SOAP_Pool;
		database_type type = Oracle;
		unicode_level unicode = unicode_16bit;
		EXPECT_EQ(ICoreServiceUtils::get_dbtypes(r.word, kind, type, unicode), r.result);
		EXPECT_EQ(kind, r.kind);
		EXPECT_EQ(type, r.type);
		EXPECT_EQ(unicode, r.unicode);
	}
}

TEST(CoreLogin, XMLFolderRefusalsCallbacksAndLoginScript)
{
	testutil::Quiet quiet;
	folder_reset reset;
	temp_folder t;
	fs::create_directories(t.path + "/plain");
	t.write("panelstatements.xml", "<panelstatements><panelstatement><id>92</id><statement>"
								   "int main () { printf (\"g %d\\n\", gLogins); return 0; }"
								   "</statement></panelstatement></panelstatements>\n");
	folder_watch watch;
	ICoreServiceUtils::add_xml_action(order(&watch, &folder_watch::changed), -1);
	ICoreServiceUtils::add_xml_action(order(&watch, &folder_watch::changed), -1);  // kept once

	EXPECT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path + "/none")), -1);
	EXPECT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path + "/plain")), -1);
	EXPECT_EQ(watch.calls, 0);

	testing::internal::CaptureStdout();
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path)), 0);
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path)), 0);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(watch.calls, 2);
	EXPECT_EQ(watch.last, t.path);
	// One line per run, gLogins one higher each time.
	const size_t first = out.find("g ");
	ASSERT_NE(first, std::string::npos) << out;
	const int n = std::atoi(out.c_str() + first + 2);
	EXPECT_NE(out.find("g " + std::to_string(n + 1) + "\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("g " + std::to_string(n + 2)), std::string::npos) << out;

	// Giving the folder up for a database login: callbacks get an empty path,
	// the folder comes back.
	ICoreServiceUtils::exec_xml_logout_actions();
	EXPECT_EQ(watch.calls, 3);
	EXPECT_EQ(watch.last, "");
	EXPECT_EQ(std::string(ICoreServiceUtils::get_xmlpath()), t.path);
}

TEST(CoreLogin, VanishedFolderIsDropped)
{
	testutil::Quiet quiet;
	folder_reset reset;
	temp_folder t;
	fs::create_directories(t.path + "/X");
	t.write("X/panelstatements.xml", "<panelstatements/>\n");
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path + "/X")), 0);
	EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), t.path + "/X");
	fs::remove_all(t.path + "/X");
	EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	EXPECT_TRUE(ICoreServiceUtils::get_xmlpath().empty());

	// The folder check without a pool keeps a folder that is there and drops
	// one that vanished alike.
	fs::create_directories(t.path + "/X");
	t.write("X/panelstatements.xml", "<panelstatements/>\n");
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path + "/X")), 0);
	EXPECT_EQ(ICoreServiceUtils::check_datapool(), nullptr);
	EXPECT_EQ(std::string(ICoreServiceUtils::get_xmlpath()), t.path + "/X");
	fs::remove_all(t.path + "/X");
	EXPECT_EQ(ICoreServiceUtils::check_datapool(), nullptr);
	EXPECT_TRUE(ICoreServiceUtils::get_xmlpath().empty());
}

// Every part of the current pool comes from the run's state: the folder,
// the cache folder, the last login time, the feature flags and no
// connection; a later call sees a changed folder, cache folder and flag.
TEST(CoreLogin, PoolCarriesTheRunState)
{
	testutil::Quiet quiet;
	folder_reset reset;
	temp_folder t;
	const cstring oldCache = ICoreServiceUtils::cache_path();
	const datapool::infos oldInfos = connection::fInfos;
	for (const std::string& name : {std::string("A"), std::string("a_folder_name_longer_than_a_short_text")}) {
		fs::create_directories(t.path + "/" + name);
		t.write(name + "/panelstatements.xml", "<panelstatements/>\n");
		ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(t.path + "/" + name)), 0);
		const cstring cache(t.path + "/cache_of_" + name);
		ICoreServiceUtils::set_cache_path(cache);
		connection::fInfos.hasGlobals = name == "A";
		connection::fInfos.importConvertQuotas = static_cast<SInt64>(name.size());
		const datapool pool = ICoreServiceUtils::get_datapool();
		EXPECT_EQ(std::string(pool.xml()), t.path + "/" + name);
		EXPECT_EQ(std::string(pool.cache()), std::string(cache));
		EXPECT_TRUE(pool.starttime() == ICoreServiceUtils::lastlogin());
		EXPECT_EQ(pool.fInfos.hasGlobals, name == "A");
		EXPECT_EQ(pool.fInfos.importConvertQuotas, static_cast<SInt64>(name.size()));
		EXPECT_EQ(pool.dbc(), nullptr);
	}
	connection::fInfos = oldInfos;
	ICoreServiceUtils::set_cache_path(oldCache);
}

// A pool answered is the run's state of its moment: a later change of the
// folder or the cache folder shows in the next pool, not in one held; while
// the run shuts down the folder is left out unless the caller asks past it.
TEST(CoreLogin, PoolIsASnapshotAndSeesLaterChanges)
{
	testutil::Quiet quiet;
	folder_reset reset;
	temp_folder t;
	const cstring oldCache = ICoreServiceUtils::cache_path();
	for (const char* name : {"first_folder_of_the_pool", "second_folder_of_the_pool"}) {
		fs::create_directories(t.path + "/" + name);
		t.write(std::string(name) + "/panelstatements.xml", "<panelstatements/>\n");
	}
	const std::string a = t.path + "/first_folder_of_the_pool", b = t.path + "/second_folder_of_the_pool";
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(a)), 0);
	ICoreServiceUtils::set_cache_path(cstring(t.path + "/cache_one"));
	const datapool held = ICoreServiceUtils::get_datapool();
	ASSERT_TRUE(ICoreServiceUtils::set_xmlpath_temp(cstring(b), nullptr));
	ICoreServiceUtils::set_cache_path(cstring(t.path + "/cache_two"));
	EXPECT_EQ(std::string(held.xml()), a);
	EXPECT_EQ(std::string(held.cache()), t.path + "/cache_one");
	const datapool now = ICoreServiceUtils::get_datapool();
	EXPECT_EQ(std::string(now.xml()), b);
	EXPECT_EQ(std::string(now.cache()), t.path + "/cache_two");

	gShuttingDown = true;
	const datapool closing = ICoreServiceUtils::get_datapool();
	const datapool asked = ICoreServiceUtils::get_datapool(false, false);
	gShuttingDown = false;
	EXPECT_TRUE(closing.xml().empty());
	EXPECT_EQ(std::string(closing.cache()), t.path + "/cache_two");
	EXPECT_EQ(std::string(asked.xml()), b);

	// A folder gone is dropped from the state, and the pool after it has none.
	fs::remove_all(b);
	EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	EXPECT_TRUE(ICoreServiceUtils::get_xmlpath().empty());
	ICoreServiceUtils::set_cache_path(oldCache);
}

TEST(CoreLogin, FolderCheckedOnceInAScopeAndAfreshAfterIt)
{
	testutil::Quiet quiet;
	folder_reset reset;
	temp_folder t;
	for (const char* name : {"X", "Y"}) {
		fs::create_directories(t.path + "/" + name);
		t.write(std::string(name) + "/panelstatements.xml", "<panelstatements/>\n");
	}
	const std::string x = t.path + "/X", y = t.path + "/Y";
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(x)), 0);
	{
		ICoreServiceUtils::folder_check_scope outer;
		EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), x);
		{
			ICoreServiceUtils::folder_check_scope inner;
			// The folder was looked at in this scope: the calls for the same
			// path answer from that look.
			fs::remove(x + "/panelstatements.xml");
			EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), x);
		}
		EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), x);
		// Another path is looked at again, at once.
		ASSERT_TRUE(ICoreServiceUtils::set_xmlpath_temp(cstring(y), nullptr));
		fs::remove_all(y);
		EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
		// So is the first path given again.
		ASSERT_TRUE(ICoreServiceUtils::set_xmlpath_temp(cstring(x), nullptr));
		EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	}
	// After the scope the first call checks the folder afresh.
	t.write("X/panelstatements.xml", "<panelstatements/>\n");
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(x)), 0);
	{
		ICoreServiceUtils::folder_check_scope scope;
		EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), x);
	}
	fs::remove_all(x);
	EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	EXPECT_TRUE(ICoreServiceUtils::get_xmlpath().empty());

	// The same path made again is seen as it is at the next scope: here with
	// its statements a folder.
	fs::create_directories(x);
	t.write("X/panelstatements.xml", "<panelstatements/>\n");
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(x)), 0);
	{
		ICoreServiceUtils::folder_check_scope scope;
		EXPECT_EQ(std::string(ICoreServiceUtils::get_datapool().xml()), x);
		// A path set through the base state is looked at again, at once.
		corestate::set_xmlpath(cstring(y), nullptr);
		EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	}
	ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(x)), 0);
	fs::remove_all(x);
	fs::create_directories(x + "/panelstatements.xml");
	{
		ICoreServiceUtils::folder_check_scope scope;
		EXPECT_TRUE(ICoreServiceUtils::get_datapool().xml().empty());
	}
}

TEST(CoreLogin, FixedAnswersWithoutConnections)
{
	testutil::Quiet quiet;
	dbtest::logcapture log;
	EXPECT_FALSE(connection::login(datapool::XML_Pool, "s", "u", "p", "", "", no_unicode, database::kRecordingOff,
		cstring()));
	EXPECT_FALSE(connection::login(datapool::SOAP_Pool, "http://localhost:1/x", "u", "p", "", "", no_unicode,
		database::kRecordingOff, cstring()));
	EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	EXPECT_TRUE(ICoreServiceUtils::logout(datapool::SOAP_Pool));
	EXPECT_EQ(ICoreServiceUtils::login(ODBC, nullptr, "u", "p", "", "", true, 0, database::kRecordingOff,
				  cstring()),
		nullptr);
	cstring content = "x", err;
	EXPECT_EQ(ICoreServiceUtils::soap_download(nullptr, "id", content, err), -1);
	EXPECT_EQ(std::string(err), "No soap connection found");
	EXPECT_TRUE(content.empty());
	EXPECT_TRUE(ICoreServiceUtils::get_session_id().empty());
	EXPECT_EQ(connection::get_dovant_connection(), nullptr);
	EXPECT_EQ(connection::get_dovant_connection_prefs("any@label:x"), 57);
	const std::string text = log.text();
	EXPECT_NE(text.find("Unknown connection type"), std::string::npos);
	EXPECT_NE(text.find("# Internet server connection failed!"), std::string::npos);
	EXPECT_EQ(text.find("p\n"), std::string::npos);
}

TEST(CoreLogin, PrivateLinesKeepOtherThreads)
{
	dbtest::logcapture log;
	{
		clogfile::private_lines quiet;
		clogfile::write("secret line\n");
		std::thread other([] { clogfile::write("other thread line\n"); });
		other.join();
	}
	clogfile::write("after line\n");
	const std::string text = log.text();
	EXPECT_EQ(text.find("secret line"), std::string::npos);
	EXPECT_NE(text.find("other thread line"), std::string::npos);
	EXPECT_NE(text.find("after line"), std::string::npos);
}

TEST(CoreLogin, ConvertQuotes)
{
	const int32 old = ICoreServiceUtils::set_convert_quotas(2);
	EXPECT_EQ(ICoreServiceUtils::get_convert_quotas(), 2);
	EXPECT_EQ(ICoreServiceUtils::set_convert_quotas(old), 2);
}

TEST(CoreLogin, DealerFile)
{
	testutil::Quiet quiet;
	const std::string path = std::string(ICoreServiceUtils::plugin_path()) + "/oem.xml";
	std::remove(path.c_str());
	auto read = [&] {
		std::ifstream in(path);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	};
	EXPECT_TRUE(ICoreServiceUtils::dealer_address(4).empty());
	ASSERT_EQ(ICoreServiceUtils::set_dealer_address("<!-- COMPANY -->X & Co"), 0);
	EXPECT_EQ(read(), "<?xml version=\"1.0\"?>\n\n<oem>\n\t<address></address>\n\t<contacts></contacts>\n"
					  "\t<company>X &amp; Co</company>\n\t<available></available>\n</oem>\n");
	const struct {
		const char* text;
		const char* list;
	} rows[] = {
		// The word goes after a blank, also into an empty list.
		{"<!-- AVAILABLE -->a", " a"},
		{"<!-- AVAILABLE -->b", " a b"},
		{"<!-- AVAILABLE -->b", " a b"},  // there already: nothing written
		{"<!-- NOT_AVAILABLE -->a", "b"},
		{"<!-- NOT_AVAILABLE -->c", "b"},
		{"<!-- AVAILABLE -->standard", ""},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.text);
		EXPECT_EQ(ICoreServiceUtils::set_dealer_address(r.text), 0);
		EXPECT_EQ(std::string(ICoreServiceUtils::dealer_address(4)), r.list);
	}
	EXPECT_EQ(ICoreServiceUtils::set_dealer_address("Main Street 1"), 0);
	EXPECT_NE(read().find("Main Street 1"), std::string::npos);
	EXPECT_NE(read().find("X &amp; Co"), std::string::npos);
	std::remove(path.c_str());
}

TEST(CoreLogin, StoryBoundaries)
{
	int32 minPos = 7, maxPos = 7;
	EXPECT_EQ(ICoreServiceUtils::story_boundaries(nullptr, 0, minPos, maxPos), 200);
	EXPECT_EQ(minPos, 7);
	ctextmodel story(UIDRef::gNull, nullptr);
	EXPECT_EQ(ICoreServiceUtils::story_boundaries(&story, 0, minPos, maxPos), 0);
	// The last position: the thread's span (here the end mark alone) less one.
	EXPECT_EQ(minPos, 0);
	EXPECT_EQ(maxPos, story.GetPrimaryStoryThreadSpan() - 1);
	EXPECT_FALSE(ICoreServiceUtils::query_textmodel(UIDRef::gNull));
}

TEST(CoreLogin, ServerFilesOfThePresentLogin)
{
	// The local copy of a server file serves the login it was fetched in:
	// after a logout and a login to another server (within the same second,
	// as a script or a batch run does), the other server's file is fetched,
	// not the copy of the first.
	testutil::Quiet quiet;
	dbtest::logcapture log;
	testutil::services_scope services;
	folder_reset reset;
	testutil::temp_dir cache("login-cache");
	const std::string oldCache = ICoreServiceUtils::cache_path(true).c_str();
	ICoreServiceUtils::set_cache_path(cstring(cache.path()));
	const std::string rule = R"({"generation": 2, "handshake": "publications=ruk4", "rules": [{"op": "getBinaryFile",
		"match": {"fileId": "pool/f.txt"}, "file": {"filename": "f.txt", "mimetype": "text/plain", "content": ")";
	soaptest::python_fake first, second;
	ASSERT_TRUE(first.start(rule + "first\"}}]}")) << first.failure;
	ASSERT_TRUE(second.start(rule + "second\"}}]}")) << second.failure;
	for (const auto* server : {&first, &second, &first}) {
		SCOPED_TRACE(server->url());
		database* dbc = ICoreServiceUtils::login(SOAP, server->url().c_str(), "u", "p", "de", "cl", true, 0,
			database::kRecordingOff, cstring());
		ASSERT_NE(dbc, nullptr);
		const cfile copy = ICoreServiceUtils::cached_file(dbc, "pool/f.txt", order());
		EXPECT_EQ(soaptest::python_fake::read(std::string(copy.fullpath())), server == &second ? "second" : "first");
		// Asked again in the same login: the copy answers.
		EXPECT_EQ(std::string(ICoreServiceUtils::cached_file(dbc, "pool/f.txt", order()).fullpath()),
			std::string(copy.fullpath()));
		EXPECT_TRUE(ICoreServiceUtils::logout(datapool::SOAP_Pool));
	}
	ICoreServiceUtils::set_cache_path(cstring(oldCache));
}
