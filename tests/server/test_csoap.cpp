// The publishing-server connection against a loopback server: the login and
// its session id, a login on a connected connection, the reconnect with a
// new session, the lent (transparent) session that is never renewed, the
// context session id, the label with the default server text, the recording
// of the handshake and the session id, and the playback login that reads them
// back without any server call (with the handshake's effects).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/csoap.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "server/soap_gen1.h"
#include "server/soap_runtime.h"
#include "soap_loopback.h"

namespace {

namespace fs = std::filesystem;
using soaptest::answer;
using soaptest::loopback;
using soaptest::request;

using soaptest::ns_of;

std::string envelope(const std::string& inner)
{
	return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
		   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:vomra=\"" +
		ns_of("vomra") + "\"><SOAP-ENV:Body>" + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A server that gives each login the next session id ("S-1", "S-2" ...) and
// the handshake, and answers a logout with result code 0.
struct server {
	std::string handshake = "charset=win";
	int logins = 0;
	loopback srv{[this](const request& r) {
		const std::string action = r.header("SOAPAction");
		if (action.find("logout") != std::string::npos)
			return answer{loopback::http(envelope("<vomra:logoutResponse><logoutResult><resultCode>0</resultCode>"
												  "</logoutResult></vomra:logoutResponse>"))};
		++logins;
		return answer{loopback::http(envelope("<vomra:loginResponse><loginResult><message>" + handshake +
			"</message><sessionId>S-" + std::to_string(logins) +
			"</sessionId><resultCode>0</resultCode></loginResult></vomra:loginResponse>"))};
	}};
	size_t count(const char* op)
	{
		size_t n = 0;
		for (const request& r : srv.requests())
			n += r.header("SOAPAction").find(op) != std::string::npos;
		return n;
	}
};

struct temp_folder {
	fs::path path = fs::temp_directory_path() / ("csoap_" + std::to_string(getpid()));
	temp_folder() { fs::create_directories(path); }
	~temp_folder()
	{
		std::error_code ec;
		fs::remove_all(path, ec);
	}
	std::string read(const char* name) const
	{
		std::ifstream in(path / name);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}
	void write(const char* name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(Csoap, LoginReconnectAndLogout)
{
	server s;
	{
		csoap c(order(), no_unicode);
		ASSERT_TRUE(c.login(s.srv.url(), "u", "p", "de", "cl", false));
		EXPECT_EQ(c.get_session_id(), "S-1");
		EXPECT_EQ(c.get_context_session_id(), "S-1");
		EXPECT_EQ(c.charset, database::charset_win);
		EXPECT_EQ(c.client, "cl");
		EXPECT_EQ(c.get_language(), "de");
		// A connected connection logs in at once, without a request.
		EXPECT_TRUE(c.login(s.srv.url(), "u", "p", "de", "cl", false));
		EXPECT_EQ(s.count("login"), 1u);

		ASSERT_TRUE(c.reconnect());
		EXPECT_EQ(c.get_session_id(), "S-2");
		EXPECT_EQ(c.client, "cl");
		EXPECT_EQ(s.count("login"), 2u);
		const std::string body = s.srv.requests().at(1).body;
		EXPECT_NE(body.find("<client>cl</client><language>de</language>"), std::string::npos) << body;

		// A session lent from outside is sent by every call and never renewed.
		c.set_api_session_id("X-9");
		c.set_use_transparent_session(true);
		EXPECT_EQ(c.get_context_session_id(), "X-9");
		EXPECT_FALSE(c.reconnect());
		EXPECT_EQ(s.count("login"), 2u);
		EXPECT_TRUE(c.is_connected());
		c.set_api_session_id("");
		EXPECT_EQ(c.get_context_session_id(), "S-2");
		c.set_use_transparent_session(false);
		c.set_api_session_id("X-9");
		EXPECT_EQ(c.get_context_session_id(), "S-2");
	}
	// The destructor logs out with the session.
	ASSERT_EQ(s.count("logout"), 1u);
	EXPECT_NE(s.srv.requests().back().body.find("<sessionId>S-2</sessionId>"), std::string::npos);
}

TEST(Csoap, LabelShowsTheDefaultServer)
{
	struct row {
		const char* server;
		const char* user;
		const char* client;
		const char* lang;
		std::string label;
	} rows[] = {
		{"", "u", "cl", "de", "u[cl]@" + soap_default_service_address() + ":de"},
		{"http://h/s", "u", "", "", "u@http://h/s"},
		{"", "", "", "", "*@" + soap_default_service_address()},
	};
	for (const row& r : rows) {
		csoap c(order(), no_unicode);
		c.server = r.server;
		c.user = r.user;
		c.client = r.client;
		c.dbname = r.lang;
		EXPECT_EQ(c.label(), r.label) << r.server;
		EXPECT_EQ(c.server, r.server);
	}
}

TEST(Csoap, RecordingAndPlayback)
{
	temp_folder dir;
	server s;
	s.handshake = "appserv=ruk4 charset=utf8 stringpara=off";
	{
		csoap c(order(), no_unicode);
		c.set_recording(database::kRecording, dir.path.string());
		ASSERT_TRUE(c.login(s.srv.url(), "u", "p", "de", "cl", false));
	}
	EXPECT_EQ(dir.read("_handshake"), "appserv=ruk4 charset=utf8 stringpara=off");
	EXPECT_EQ(dir.read("_sessionid"), "S-1");
	const size_t requests = s.srv.requests().size();

	// Playback: the recorded handshake and session, no server call at all.
	{
		csoap c(order(), no_unicode);
		c.set_recording(database::kPlayback, dir.path.string());
		ASSERT_TRUE(c.login(s.srv.url(), "u", "p", "de", "cl", false));
		EXPECT_EQ(c.get_session_id(), "S-1");
		EXPECT_EQ(c.get_subtype(), SOAP_RUK4);
		EXPECT_EQ(c.charset, database::charset_utf8);
		EXPECT_EQ(c.get_unicode_level(), unicode_utf8);
		EXPECT_EQ(c.stringpara, database::stringpara_off);
		EXPECT_EQ(c.server, s.srv.url());
	}
	EXPECT_EQ(s.srv.requests().size(), requests);
}

TEST(Csoap, HandshakePairs)
{
	struct row {
		const char* handshake;
		database_subtype subtype;
		database::charset_type charset;
		database::stringpara_type stringpara;
	} rows[] = {
		{"", UnknownDatabaseSubType, database::charset_undef, database::stringpara_on},
		{"publications=ruk4", SOAP_RUK4PP, database::charset_undef, database::stringpara_on},
		{"publications=ruk4 appserv=ruk4", SOAP_RUK4, database::charset_undef, database::stringpara_on},
		{"appserv=ruk4, publications=ruk4", SOAP_RUK4PP, database::charset_undef, database::stringpara_on},
		{"charset=mac stringpara=no", UnknownDatabaseSubType, database::charset_mac, database::stringpara_off},
		{"charset=latin1 stringpara=yes", UnknownDatabaseSubType, database::charset_undef, database::stringpara_on},
		{"Charset=win charset = win", UnknownDatabaseSubType, database::charset_win, database::stringpara_on},
		{"charset=5 appserv=\"ruk4\" stringpara=off", UnknownDatabaseSubType, database::charset_undef,
			database::stringpara_off},
		{"/* charset=mac */ charset=win", UnknownDatabaseSubType, database::charset_win, database::stringpara_on},
	};
	for (const row& r : rows) {
		temp_folder dir;
		dir.write("_handshake", r.handshake);
		dir.write("_sessionid", "P-1");
		csoap c(order(), no_unicode);
		c.set_recording(database::kPlayback, dir.path.string());
		ASSERT_TRUE(c.login("", "u", "p", "de", "", false)) << r.handshake;
		EXPECT_EQ(c.get_subtype(), r.subtype) << r.handshake;
		EXPECT_EQ(c.charset, r.charset) << r.handshake;
		EXPECT_EQ(c.stringpara, r.stringpara) << r.handshake;
		EXPECT_EQ(c.get_unicode_level(), no_unicode) << r.handshake;
		EXPECT_EQ(c.get_session_id(), "P-1");
	}
}

// The session id the core services hand out: only a newer server's.
TEST(Csoap, CoreServicesSessionId)
{
	server s;
	csoap c(order(), no_unicode);
	ASSERT_TRUE(c.login(s.srv.url(), "u", "p", "de", "cl", false));
	struct pool_guard {
		explicit pool_guard(database* d) { connection::fSoap = d; }
		~pool_guard() { connection::fSoap = nullptr; }
	} guard(&c);
	const struct {
		database_subtype subtype;
		const char* id;
	} rows[] = {{SOAP_RUK4PP, "S-1"}, {SOAP_RUK4, "S-1"}, {SOAP_WITH_QOX, ""}, {UnknownDatabaseSubType, ""}};
	for (const auto& r : rows) {
		c.set_subtype(r.subtype);
		EXPECT_EQ(ICoreServiceUtils::get_session_id(), r.id) << r.subtype;
	}
}

TEST(Csoap, LongCallShortForm)
{
	const std::string provider = "call stringlist plugin(globalName='DataProviderManager',methodName='get')";
	struct row {
		std::string command;
		const char* shown;
	} rows[] = {
		{"call slow a b", "call slow a b"},
		{"  call m\r\nx  ", "call m  x"},
		{"select 1234567890 from t where a = 123456789", "select 1234567890 from t where a = 12345"},
		{provider + " [<Session.Id>, 'a', 'b']", "... 'a', 'b']"},
		{provider + "[<Session.Id>,'a']", "...'a']"},
		{provider + ",'a', " + provider + ",'b'", "...'a', ...'b'"},
		{"getlist m" + std::string(34, ' ') + "tail", "getlist m"},
		{"   ", ""},
	};
	for (const row& r : rows)
		EXPECT_EQ(soap_long_call_short_form(r.command), r.shown) << r.command;
}

}  // namespace
