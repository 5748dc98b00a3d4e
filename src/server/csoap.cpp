#include "server/csoap.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "base/cscanner.h"
#include "base/texthelpers.h"
#include "sdk/calert.h"
#include "server/soap_client.h"
#include "server/soap_gen1.h"
#include "server/soaperrors.h"
#include "services/documentsservice.h"

namespace {

const char* const loginErr1 = "Login failed, cannot allocate environment handle (new zoltrane).";
const char* const loginErr2 = "Login failed, local error while executing login.";
const char* const loginErr3 = "Login failed, service error when executing login.";
const char* const loginErr4 = "Login failed, no sessionId received.";
const char* const loginErr6 = "Login failed, no login result";

constexpr int kLoginTries = 10;
constexpr const char* kStarLine = "****************************************************\n";

bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_line_end(char c)
{
	return c == '\n' || c == '\r';
}

// Everything the settings file can set, with its defaults.
struct soap_flags {
	vomra_zoltrane_settings client;
	std::string version = "1.1";
	int loginTimeout = 5;
	int requestTimeout = -1;
	// The reverse-domain prefix of the publication data provider's class
	// name; empty for the default.
	std::string providerPrefix;
};

// A prefix goes into the provider's class name inside the quotes of every
// command: only the characters of a reverse domain name.
bool is_prefix_text(const std::string& s)
{
	for (unsigned char c : s)
		if (!std::isalnum(c) && c != '.' && c != '_' && c != '-')
			return false;
	return true;
}

int to_number(const std::string& text)
{
	return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string upper(std::string s)
{
	for (char& c : s)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return s;
}

const char* yes_no(bool b)
{
	return b ? "yes" : "no";
}

// Reads the keys of a settings text into flags; false with pos at the first
// text that is neither blank, comment nor a known key.
bool parse_flags(const std::string& text, soap_flags& flags, size_t& pos)
{
	enum value_end { kBlank, kLine };
	enum key_id {
		kProxyHost, kProxyPort, kProxyUser, kProxyPasswd, kMtom, kHttpMultipartType, kHttpMultipartStart,
		kSoapMultipartType, kHttpType, kSoapType, kSoapVersion, kCaFile, kLoginTimeout, kRequestTimeout,
		kKeepAlive, kUseIE, kEntitiesAsTags, kProviderPrefix
	};
	static const struct {
		const char* key;
		value_end end;
		key_id id;
	} keys[] = {
		{"proxy_host=", kBlank, kProxyHost},
		{"proxy_port=", kBlank, kProxyPort},
		{"proxy_user=", kBlank, kProxyUser},
		{"proxy_passwd=", kBlank, kProxyPasswd},
		{"mtom=", kBlank, kMtom},
		{"http-multipart-type=", kLine, kHttpMultipartType},
		{"http-multipart-start-info=", kLine, kHttpMultipartStart},
		{"soap-multipart-type=", kLine, kSoapMultipartType},
		{"http-type=", kLine, kHttpType},
		{"soap-type=", kLine, kSoapType},
		{"soap-version=", kLine, kSoapVersion},
		{"ca-file=", kLine, kCaFile},
		{"login-timeout=", kLine, kLoginTimeout},
		{"request-timeout=", kLine, kRequestTimeout},
		{"keep-alive=", kLine, kKeepAlive},
		{"use-ie-options=", kLine, kUseIE},
		{"entities-as-tags=", kLine, kEntitiesAsTags},
		{"provider-prefix=", kLine, kProviderPrefix},
	};
	vomra_zoltrane_settings& c = flags.client;
	pos = 0;
	while (pos < text.size()) {
		if (is_blank(text[pos])) {
			++pos;
			continue;
		}
		if (text[pos] == '#' || text.compare(pos, 2, "/*") == 0) {
			while (pos < text.size() && !is_line_end(text[pos]))
				++pos;
			continue;
		}
		bool known = false;
		for (const auto& k : keys) {
			const size_t len = std::strlen(k.key);
			if (text.compare(pos, len, k.key) != 0)
				continue;
			known = true;
			size_t end = pos + len;
			while (end < text.size() && !(k.end == kBlank ? is_blank(text[end]) : is_line_end(text[end])))
				++end;
			const std::string value = text.substr(pos + len, end - pos - len);
			if (k.id == kProviderPrefix && !is_prefix_text(value))
				return false;
			pos = end;
			switch (k.id) {
			case kProxyHost: c.proxyHost = value; break;
			case kProxyPort: c.proxyPort = to_number(value); break;
			case kProxyUser: c.proxyUser = value; break;
			case kProxyPasswd: c.proxyPassword = value; break;
			case kMtom: {
				const std::string v = upper(value);
				c.mtom = !(v == "FALSE" || v == "DISABLED" || v == "NO");
				break;
			}
			case kHttpMultipartType: c.httpMultipartType = value; break;
			case kHttpMultipartStart: c.httpMultipartStartInfo = value; break;
			case kSoapMultipartType: c.soapMultipartType = value; break;
			case kHttpType: c.httpType = value; break;
			case kSoapType: c.soapType = value; break;
			case kSoapVersion: flags.version = value == "1.2" ? "1.2" : "1.1"; break;
			case kCaFile: c.caFile = cfile(cstring(value)).fullpath(); break;
			case kLoginTimeout: flags.loginTimeout = to_number(value); break;
			case kRequestTimeout: flags.requestTimeout = to_number(value); break;
			case kKeepAlive: c.keepAlive = value != "no"; break;
			case kUseIE: c.useSystemOptions = value == "yes"; break;
			case kEntitiesAsTags: c.entitiesAsTags = value == "yes" || value == "1" || value == "true"; break;
			case kProviderPrefix: flags.providerPrefix = value; break;
			}
			break;
		}
		if (!known)
			return false;
	}
	return true;
}

// The text with the value of every proxy password replaced by asterisks: the
// rest of an invalid settings file is reported as it stands otherwise.
std::string mask_proxy_password(std::string text)
{
	static const std::string key = "proxy_passwd=";
	for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos)) {
		pos += key.size();
		size_t end = pos;
		while (end < text.size() && !is_blank(text[end]))
			++end;
		text.replace(pos, end - pos, end > pos ? "***" : "");
	}
	return text;
}

void log_flags(const soap_flags& f)
{
	const vomra_zoltrane_settings& c = f.client;
	clogfile::write("# SOAP settings\n");
	clogfile::write("\tproxy host          : '%s'\n", c.proxyHost.c_str());
	clogfile::write("\tproxy port          : %d\n", c.proxyPort);
	clogfile::write("\tproxy user          : '%s'\n", c.proxyUser.c_str());
	clogfile::write("\tproxy password      : %s\n", c.proxyPassword.empty() ? "not set" : "set");
	clogfile::write("\tmtom                : %s\n", yes_no(c.mtom));
	clogfile::write("\thttp-multipart-type : '%s'\n", c.httpMultipartType.c_str());
	clogfile::write("\tmultipart-start-info: '%s'\n", c.httpMultipartStartInfo.c_str());
	clogfile::write("\tsoap-multipart-type : '%s'\n", c.soapMultipartType.c_str());
	clogfile::write("\thttp-type           : '%s'\n", c.httpType.c_str());
	clogfile::write("\tsoap-type           : '%s'\n", c.soapType.c_str());
	clogfile::write("\tsoap version        : %s\n", f.version.c_str());
	clogfile::write("\tlogin-timeout       : %d\n", f.loginTimeout);
	clogfile::write("\trequest timeout     : %d\n", f.requestTimeout);
	clogfile::write("\tca file             : '%s'\n", c.caFile.c_str());
	clogfile::write("\tca path             : '%s'\n", c.caPath.c_str());
	clogfile::write("\tkeep alive          : %s\n", yes_no(c.keepAlive));
	clogfile::write("\tuse IE options      : %s\n", yes_no(c.useSystemOptions));
}

}  // namespace

// What the error report reads from a connection.
class csoap_error_source : public soap_error_source {
public:
	explicit csoap_error_source(csoap& c) : con(c) {}
	bool connected() const override { return con.is_connected(); }
	bool has_client() const override { return con.fData != nullptr; }
	cstring context_session_id() const override { return con.get_context_session_id(); }
	soap_message_answer get_message(cstring const& sessionId, long err) override
	{
		soap_message_answer a;
		vomra__getMessageResponse response{};
		a.rc = con.fData ? con.fData->getMessage(sessionId.c_str(), static_cast<int>(err), response) : kSoapNoResult;
		const vomraxsd__GetMessageResult* r = response.getMessageResult;
		if (a.rc == 0 && r) {
			a.hasResult = true;
			a.resultCode = r->resultCode;
			a.hasMessage = r->message != nullptr;
			if (r->message)
				a.message = r->message;
		}
		if (con.fData)
			con.fData->free(&response);
		return a;
	}
	long soap_errnum() const override { return con.fData ? con.fData->get_soap_errnum() : 0; }
	cstring eof_message() const override
	{
		const char* m = con.fData ? con.fData->soap_get_eof_message() : nullptr;
		return m ? cstring(m) : cstring();
	}
	void log(cstring const& text) override { clogfile::write("%s", text.c_str()); }

private:
	csoap& con;
};

csoap::csoap(order err_handler, unicode_level ucl) : database(SOAP, err_handler, ucl, kRecordingOff)
{
}

csoap::~csoap()
{
	logout(true);
}

bool csoap::read_settings(vomra_zoltrane_settings& settings, int& loginTimeout, int& requestTimeout)
{
	soap_flags flags;
	const cstring path = cfile(cstring("$VOMRA/soapflags.ini")).fullpath();
	// The checked read (base/regularfile.h): a FIFO, a device or a folder is
	// no settings file, as a missing one; a file over VOMRA_LIMIT_XML_BYTES is
	// refused unread.
	std::string content;
	const int readError = regular_file::read_all(std::string(path.c_str()), content);
	if (readError == ENOENT || readError == ENOTDIR || readError == ELOOP || readError == EINVAL || readError == EISDIR) {
		if (readError != ENOENT)
			clogfile::write("# Cannot read '%s': %s\n", path.c_str(), regular_file::reason(readError).c_str());
		clogfile::write("\n#\n");
		clogfile::write("# soapflags.ini not found : '%s'\n", path.c_str());
		clogfile::write("# Please note : This file is NOT REQUIRED!\n");
		clogfile::write("# Using default options for connection.\n#\n");
	} else {
		clogfile::write("# Reading SOAP environment flags from '%s'\n", path.c_str());
		if (readError != 0) {
			clogfile::write("Failed to read SOAP environment flags from %s: %s\n", path.c_str(),
				regular_file::reason(readError).c_str());
			return false;
		}
		if (!content.empty()) {
			size_t pos = 0;
			if (!parse_flags(content, flags, pos)) {
				error(kSoapInvalidSettings, cstring(nullptr, "Invalid definitions in '%s':\n'%s'\n", path.c_str(),
					mask_proxy_password(content.substr(pos)).c_str()));
				return false;
			}
			log_flags(flags);
		}
	}
	if (flags.client.caFile.empty()) {
		cfile certs{cstring("$PREFS/davivod/certs.pem")};
		if (certs.exists()) {
			flags.client.caFile = certs.fullpath();
			clogfile::write("\n# Using default SSH certifications\n");
			clogfile::write("# '%s'\n", flags.client.caFile.c_str());
		}
	}
	flags.client.soapVersion = flags.version == "1.2" ? 2 : 1;
	settings = flags.client;
	IDocumentsServiceUtils::set_provider_prefix(cstring(flags.providerPrefix.c_str()));
	loginTimeout = flags.loginTimeout;
	requestTimeout = flags.requestTimeout;
	return true;
}

void csoap::parse_handshake(const cstring& text)
{
	clogfile::write("\n*****************************************\n*\n");
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	cstring key;
	int prev2 = 0, prev1 = 0;
	for (int tok = sc.yylex(true, false); tok != cscanner::eof_; tok = sc.yylex(true, false)) {
		if (tok == cscanner::ident_ && prev1 == '=' && prev2 == cscanner::ident_) {
			const cstring value = sc.yytext;
			if (key == "stringpara" && (value == "no" || value == "off")) {
				stringpara = stringpara_off;
			} else if (key == "charset" && value == "mac") {
				charset = charset_mac;
			} else if (key == "charset" && value == "win") {
				charset = charset_win;
			} else if (key == "charset" && value == "utf8") {
				clogfile::write("* soap: utf8 / latin conversion disabled\n");
				charset = charset_utf8;
				ucl = unicode_utf8;
				if (fData)
					fData->setconvertutf8(0);
			} else if (key == "appserv" && value == "ruk4") {
				clogfile::write("* Hello DeridozovuRuvodo! Switching to ruk4 protocol\n");
				subtype = SOAP_RUK4;
			} else if (key == "publications" && value == "ruk4") {
				clogfile::write("* Using direct connection for publication data\n");
				subtype = SOAP_RUK4PP;
			}
			// A pair is used up: its value does not start the next one.
			prev2 = prev1 = 0;
			continue;
		}
		if (tok == cscanner::ident_)
			key = sc.yytext;
		prev2 = prev1;
		prev1 = tok;
	}
}

bool csoap::login(const cstring& s, const cstring& u, const cstring& p, const cstring& lang, const cstring& c,
	bool doLoginActions)
{
	if (connected)
		return true;
	language = lang;
	if (is_playback()) {
		server = s;
		user = u;
		password = p;
		dbname = lang;
		client = c;
		clogfile::write("# USING PLAYBACK MODE for connection\n");
		clogfile::write("# Data folder '%s'\n", get_records_folder().c_str());
	}

	vomra_zoltrane_settings settings;
	int loginTimeout = 5, requestTimeout = -1;
	if (!read_settings(settings, loginTimeout, requestTimeout))
		return false;
	settings.server = s;

	clogfile::write("# Creating connection environment ... ");
	fData = std::make_unique<vomra_zoltrane>(settings, static_cast<soaputil::ErrFunc>(&clogfile::write));
	if (!fData->valid()) {
		fData.reset();
		clogfile::write("\n%s\n", loginErr1);
		error(0, loginErr1);
		return false;
	}
	clogfile::write("done\n");
	if (!settings.keepAlive) {
		clogfile::write("#\n");
		clogfile::write("# ATTENTION : This is a non-keep-alive connection!\n");
		clogfile::write("# Connections of this type are 2-3 times slower!\n");
		clogfile::write("# To turn off this mode, remove keep-alive=no from your soapflags.ini\n");
		clogfile::write("# or remove soapflags.ini from your dovant:vomra Plug-Ins folder.\n");
		clogfile::write("#\n");
	}
	fData->settimeout(loginTimeout);
	if (ucl == unicode_utf8)
		fData->setconvertutf8(0);

	// The answer of the last try; a record the client built from a
	// second-generation answer is released when the login is over.
	struct login_answer {
		std::unique_ptr<vomra_zoltrane>& client;
		vomra__loginResponse response{};
		~login_answer()
		{
			if (client)
				client->free(&response);
		}
	} answer{fData};
	vomraxsd__LoginResult*& result = answer.response.loginResult;
	fResult = -1;
	// All tries of the login share one time (base/runlimits.h): a server
	// that keeps the connection busy cannot hold the run.
	const auto loginEnd = std::chrono::steady_clock::now() + std::chrono::seconds(limit_of(run_limit::transfer_seconds));
	fData->setdeadline(loginEnd);
	for (int i = 1; i <= kLoginTries && fResult < 0; ++i) {
		if (i > 1 && std::chrono::steady_clock::now() >= loginEnd) {
			clogfile::write("# The login has used its %lld s (%s)\n",
				static_cast<long long>(limit_of(run_limit::transfer_seconds)), limit_variable(run_limit::transfer_seconds));
			break;
		}
		if (is_playback()) {
			fResult = 0;
			break;
		}
		clogfile::write("# Connecting (%d. try) ...\n", i);
		fData->free(&answer.response);
		fResult = fData->login(u.c_str(), p.c_str(), c.c_str(), lang.c_str(), answer.response);
		clogfile::write("\n");
	}
	fData->setdeadline({});
	fData->settimeout(requestTimeout >= 1 ? requestTimeout : 0);

	if (fResult != 0) {
		error(0, loginErr2);
		return false;
	}
	cstring handshake, session;
	if (is_playback()) {
		read_record_data(get_records_folder() + "/_handshake", handshake);
		read_record_data(get_records_folder() + "/_sessionid", session);
	} else {
		if (!result) {
			error(0, loginErr6);
			return false;
		}
		if (result->resultCode != 0) {
			if (result->message && *result->message)
				error(result->resultCode, result->message);
			else
				error(result->resultCode, loginErr3);
			return false;
		}
		if (!result->sessionId || !*result->sessionId) {
			error(0, loginErr4);
			return false;
		}
		if (result->message)
			handshake = result->message;
		session = result->sessionId;
	}

	clogfile::write("Parsing login message '%s'\n", handshake.c_str());
	if (!handshake.empty())
		parse_handshake(handshake);

	sessionId = session;
	clogfile::write("* Session.Id : '%s'\n", sessionId.c_str());
	clogfile::write("*\n*****************************************\n\n");

	connected = true;
	if (ucl == unicode_utf8)
		fData->setconvertutf8(0);

	database::login(s, u, p, lang, "SOAP_SOAP_" + c, doLoginActions);
	client = c;

	if (is_recording()) {
		write_record_data(get_records_folder() + "/_handshake", handshake);
		write_record_data(get_records_folder() + "/_sessionid", sessionId);
	}
	if (!is_playback())
		fData->end_call();
	soap_free();
	return connected;
}

bool csoap::reconnect()
{
	if (transparentSession) {
		clogfile::write("***************************************************\n*\n* SOAP: transparent session from "
			"application server has expired or is invalid.\n* Command aborted.\n\n*");
		clogfile::write("%s", kStarLine);
		return false;
	}
	clogfile::write("***************************************************\n*\n* SOAP: session gone away, try reconnect ... \n\n*");
	connected = false;
	const cstring clientCopy = client;
	const bool ok = login(server, user, password, language, clientCopy, false);
	clogfile::write(ok ? "* succeeded!\n*\n" : "* failed!\n*\n");
	clogfile::write("%s", kStarLine);
	return ok;
}

void csoap::logout(bool doLogoutActions)
{
	if (connected) {
		exec_actions(after_logout, nullptr);
		if (!is_playback() && fData) {
			vomra__logoutResponse response{};
			fResult = fData->logout(sessionId.c_str(), response);
			fData->free(&response);
			clogfile::write("\n");
		}
		soap_free();
		fData.reset();
	}
	database::logout(doLogoutActions);
}

cstring csoap::label()
{
	if (!server.empty())
		return database::label();
	// The stored server stays empty; only the label shows the default.
	server = soap_default_service_address();
	const cstring r = database::label();
	server.clear();
	return r;
}

void csoap::set_api_session_id(const cstring& s_id)
{
	apiSessionId = s_id;
}

void csoap::set_use_transparent_session(bool useTransparentSession)
{
	transparentSession = useTransparentSession;
}

cstring csoap::get_session_id()
{
	return sessionId;
}

cstring csoap::get_context_session_id()
{
	if (transparentSession && !apiSessionId.empty())
		return apiSessionId;
	return sessionId;
}

void csoap::error(long err, const cstring& mess)
{
	csoap_error_source src(*this);
	const soap_error_texts t = soap_error_report(src, fResult, err, mess);
	err_mess = t.full;
	fLastErrorMessage = t.full;
	soap_free();
	send_error(t.shortText.c_str());
}

void csoap::query_closed()
{
	--openedQueries;
	soap_free();
}

void csoap::soap_free()
{
	if (openedQueries > 0)
		return;
	openedQueries = 0;
	if (!fData)
		return;
	clogfile::write("# Cleaning up soap deserialized and temporary data...");
	fData->end_call();
	clogfile::write(" done.\n");
}

// --- the long-call alarm ---

namespace {

constexpr int kFirstAlarmMs = 2000;
constexpr int kFirstRepeatMs = 200;
constexpr int kRepeatMs = 150;

// The alarm state; the timer thread and the command execution share it under
// stAlarmLock.
std::mutex stAlarmLock;
std::condition_variable stAlarmWake;
std::thread stAlarmThread;
bool stAlarmCancelled = false;
cstring stCurrentCommand;
long long stStartTime = 0;
bool stLongTimeExec = false;
long long stLongTimeCounter = 0;
bool stLongTimeCounterInfo = false;
char stWaiting[256] = "";

long long now_ms()
{
	using namespace std::chrono;
	return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

cstring soap_long_call_short_form(const cstring& command)
{
	std::string s = command;
	for (char& c : s)
		if (c == '\n' || c == '\r')
			c = ' ';
	for (const char* prefix : {"call stringlist plugin(globalName='DataProviderManager',methodName='get') [<Session.Id>,",
		     "call stringlist plugin(globalName='DataProviderManager',methodName='get')[<Session.Id>,",
		     "call stringlist plugin(globalName='DataProviderManager',methodName='get'),"})
		s = replace_all(s, prefix, "...");
	s = s.substr(0, 40);
	const size_t first = s.find_first_not_of(' ');
	if (first == std::string::npos)
		return cstring();
	return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

namespace {

// Steps back over the elapsed-time text shown last (with colours only: without
// them it was not written).
void step_back()
{
	if (!HasBashColors())
		return;
	for (size_t i = 0; stWaiting[i]; ++i)
		std::fputc('\b', stdout);
}

void show_elapsed()
{
	step_back();
	std::snprintf(stWaiting, sizeof stWaiting, "%.1f secs", static_cast<double>(now_ms() - stStartTime) / 1000.0);
	PrintGray(stWaiting);
	std::fflush(stdout);
}

// The first alarm, 2 seconds after the start of the command.
void first_alarm()
{
	const cstring shortForm = soap_long_call_short_form(stCurrentCommand);
	++stLongTimeCounter;
	clogfile::write("# Waiting for long time call [%lld] (\n", stLongTimeCounter);
	clogfile::write("%s", stCurrentCommand.c_str());
	clogfile::write("\n)\n");
	std::printf("# Waiting for long time call [%lld] \"%s...\" : ", stLongTimeCounter, shortForm.c_str());
	stWaiting[0] = 0;
	show_elapsed();
	stLongTimeExec = true;
}

// The timer: waits for the first alarm, then repeats until cancelled.
void alarm_thread()
{
	std::unique_lock<std::mutex> lock(stAlarmLock);
	int wait = kFirstAlarmMs;
	while (!stAlarmWake.wait_for(lock, std::chrono::milliseconds(wait), [] { return stAlarmCancelled; })) {
		if (!stLongTimeExec) {
			first_alarm();
			wait = kFirstRepeatMs;
		} else {
			show_elapsed();
			wait = kRepeatMs;
		}
	}
}

void cancel_alarm()
{
	if (!stAlarmThread.joinable())
		return;
	{
		std::lock_guard<std::mutex> lock(stAlarmLock);
		stAlarmCancelled = true;
	}
	stAlarmWake.notify_all();
	stAlarmThread.join();
}

}  // namespace

void soap_long_call_start(const cstring& command)
{
	cancel_alarm();
	{
		std::lock_guard<std::mutex> lock(stAlarmLock);
		stCurrentCommand = command;
		stLongTimeExec = false;
		stStartTime = now_ms();
		stAlarmCancelled = false;
	}
	stAlarmThread = std::thread(alarm_thread);
}

void soap_long_call_finished(long neededTime)
{
	cancel_alarm();
	std::lock_guard<std::mutex> lock(stAlarmLock);
	if (!stLongTimeExec)
		return;
	step_back();
	PrintBlueBold(cstring(nullptr, "%.1f secs", static_cast<double>(neededTime) / 1000.0));
	std::printf("\n");
	std::fflush(stdout);
	if (!stLongTimeCounterInfo) {
		InformationAlert(cstring(nullptr, "# Search logfile for '# Waiting for long time call [%lld]' for full command.",
			stLongTimeCounter));
		InformationAlert(cstring("# Enable logfile writing by option -v log_path."));
	}
	stLongTimeCounterInfo = true;
	stLongTimeExec = false;
	stWaiting[0] = 0;
}
