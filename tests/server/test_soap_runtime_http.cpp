// The SOAP transport against a loopback server: framing of requests and
// answers (Content-Length, chunked), keep-alive and Connection: close, Basic
// proxy authorization, dropped connections and early ends with their codes
// and reasons, HTTP errors and faults, upload progress, and the debug logs
// with their secrets masked.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "base/base64.h"
#include "server/soap_envelope.h"
#include "server/soap_http.h"
#include "server/soap_runtime.h"
#include "server/soap_xml.h"
#include "services/connection.h"
#include "settings/runstate.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_http_tests {

using soaptest::after;
using soaptest::answer;
using soaptest::loopback;
using soaptest::request;

// Owns one soap context for the scope of a test, so a failed ASSERT, which returns at once, still
// frees it. Hand on the ctx pointer and not the guard: a copy of the guard would free the same
// context a second time.
struct ctx_guard {
	soap* ctx;
	explicit ctx_guard(unsigned mode = 0) : ctx(soap_new(mode)) { ctx->recv_timeout = 20; }
	~ctx_guard() { soap_free(ctx); }
};

std::string vomra_ns() { return soaptest::ns_of("vomra"); }

// Wraps the inner text in a SOAP 1.1 envelope that binds the prefix v to the vomra namespace.
// Answers can therefore say v:loginResponse while the client looks for vomra:loginResponse. The
// inner text goes in unescaped, so it must be XML already, except where a test wants it broken.
std::string envelope(const std::string& inner)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
		   "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
		   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:v=\"" +
		vomra_ns() + "\"><SOAP-ENV:Body>" + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

const std::string kLoginAnswer = envelope(
	"<v:loginResponse><loginResult><message>ok</message><sessionId>S-1</sessionId><resultCode>0</resultCode>"
	"</loginResult></v:loginResponse>");

// Builds the login request that all tests here send. The password goes to the writer as a pointer,
// so the null default means no passwd element at all, which differs from an empty one.
std::string request_envelope(soap* ctx, const std::string* password = nullptr)
{
	soap_writer w(ctx, true);
	w.begin_operation("vomra:login");
	const std::string user = "u";
	w.string("login", &user);
	w.string("passwd", password);
	return w.finish();
}

// Calls and reads the session id of a login answer; the code of the first failure.
int call_login(soap* ctx, const std::string& url, std::string& session)
{
	soap_begin_call(ctx);
	if (const int err = soap_http_call(ctx, url, "login", request_envelope(ctx), true))
		return err;
	int response = -1, result = -1, field = -1;
	if (const int err = soap_body_element(ctx, "vomra:loginResponse", response))
		return err;
	// The codes of these two lookups are not looked at. An answer without a sessionId still ends
	// in kSoapOK, and the last call in BoundsOfTheAnswer relies on that, since its loginResult
	// holds nothing but a message.
	soap_field(ctx, response, "loginResult", result);
	soap_field(ctx, result, "sessionId", field);
	bool present = false;
	return soap_in_string(ctx, field, session, present);
}

TEST(SoapHttp, ContentLengthRequestAndAnswer)
{
	loopback server([](const request&) { return answer{loopback::http(kLoginAnswer)}; });
	ctx_guard g;
	std::string session;
	ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);
	EXPECT_EQ(session, "S-1");
	const auto reqs = server.requests();
	// ASSERT and not EXPECT, because reqs[0] may be read only if a request arrived.
	ASSERT_EQ(reqs.size(), 1u);
	const request& r = reqs[0];
	EXPECT_EQ(r.start, "POST /soap HTTP/1.1");
	EXPECT_FALSE(r.chunked);
	EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
	EXPECT_EQ(r.header("SOAPAction"), "\"login\"");
	EXPECT_EQ(r.header("User-Agent"), "gSOAP/2.7");
	EXPECT_EQ(r.header("Content-Type"), "text/xml; charset=utf-8");
	EXPECT_EQ(r.header("Connection"), "close");
	EXPECT_EQ(r.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
	EXPECT_NE(r.body.find("<vomra:login><login>u</login></vomra:login>"), std::string::npos) << r.body;
	EXPECT_NE(r.body.find("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""), std::string::npos);
	EXPECT_EQ(r.body.find("passwd"), std::string::npos);  // a null field is left out
}

TEST(SoapHttp, AttachmentModesWithoutAttachmentsSendPlainXml)
{
	loopback server([](const request&) { return answer{loopback::http(kLoginAnswer)}; });
	// Each mode gets a fresh context with an empty out_parts list. The multipart type set below
	// must then stay unused, and the request must go out as plain XML.
	for (const unsigned mode : {kSoapEncMTOM, kSoapEncMIME, kSoapEncDIME}) {
		ctx_guard g(mode);
		g.ctx->http_multipart_type = "application/xop+xml; charset=utf-8";
		std::string session;
		ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);
		// Sending plain XML is a choice for this call alone: the mode bits must survive it.
		EXPECT_EQ(g.ctx->mode, mode);
	}
	for (const request& r : server.requests()) {
		EXPECT_EQ(r.header("Content-Type"), "text/xml; charset=utf-8");
		// rfind with position 0 tests a prefix: the body begins with the XML declaration, with no
		// MIME boundary or DIME header ahead of it.
		EXPECT_EQ(r.body.rfind("<?xml", 0), 0u);
	}
}

TEST(SoapHttp, ChunkedRequestAndAnswer)
{
	loopback server([](const request&) { return answer{loopback::http_chunked(kLoginAnswer)}; });
	ctx_guard g(kSoapIOChunk);
	std::string session;
	ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);
	EXPECT_EQ(session, "S-1");
	const auto reqs = server.requests();
	ASSERT_EQ(reqs.size(), 1u);
	EXPECT_TRUE(reqs[0].chunked);
	// HTTP does not allow Content-Length beside chunked transfer coding, so the header has to be
	// absent, which reads here as an empty string.
	EXPECT_EQ(reqs[0].header("Content-Length"), "");
	// The end tag shows that the message arrived through to its last chunk.
	EXPECT_NE(reqs[0].body.find("</SOAP-ENV:Envelope>"), std::string::npos);
}

TEST(SoapHttp, KeepAliveUsesOneConnection)
{
	// One row pairs what the client asks for with what the server does after an answer, and gives
	// the connections expected for three calls. A connection is shared only if both sides keep it:
	// keep-alive with after::keep gives 1, while a close from either side gives 3.
	struct row {
		unsigned mode;
		after then;
		int connections;
		const char* header;
	} rows[] = {
		{kSoapIOKeepAlive, after::keep, 1, "keep-alive"},
		{kSoapIOKeepAlive, after::close, 3, "keep-alive"},  // the server closes: a new connection each time
		{0, after::keep, 3, "close"},
	};
	for (const row& r : rows) {
		// The handler captures its own copy of the value, so it does not depend on the row.
		const after then = r.then;
		loopback server([then](const request&) {
			return answer{loopback::http(kLoginAnswer, 200, "text/xml", then == after::close ? "Connection: close\r\n" : ""),
				then};
		});
		ctx_guard g(r.mode);
		for (int i = 0; i < 3; i++) {
			std::string session;
			ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK) << i;
		}
		soap_http_close(g.ctx);
		EXPECT_EQ(server.connections(), r.connections) << r.header;
		for (const request& q : server.requests())
			EXPECT_EQ(q.header("Connection"), r.header);
	}
}

// The target host is under .invalid, a domain reserved never to resolve, so the call can succeed
// only if the client connects to the proxy and leaves the name to it.
TEST(SoapHttp, ProxyWithBasicAuthorization)
{
	loopback proxy([](const request&) { return answer{loopback::http(kLoginAnswer)}; });
	ctx_guard g;
	g.ctx->proxy_host = "127.0.0.1";
	g.ctx->proxy_port = proxy.port();
	g.ctx->proxy_userid = "pu";
	g.ctx->proxy_passwd = "pp";
	g.ctx->userid = "su";
	g.ctx->passwd = "sp";
	std::string session;
	ASSERT_EQ(call_login(g.ctx, "http://publishing.invalid:8123/soap/", session), kSoapOK);
	const auto reqs = proxy.requests();
	ASSERT_EQ(reqs.size(), 1u);
	// A request to a proxy carries the whole URL in its first line, where a direct one carries
	// just the path, as in ContentLengthRequestAndAnswer.
	EXPECT_EQ(reqs[0].start, "POST http://publishing.invalid:8123/soap/ HTTP/1.1");
	// The two pairs of credentials go into separate headers and must not be swapped. The length 5
	// counts the characters of the text without its terminating zero.
	EXPECT_EQ(reqs[0].header("Proxy-Authorization"), "Basic " + Base64Encode(reinterpret_cast<const unsigned char*>("pu:pp"), 5));
	EXPECT_EQ(reqs[0].header("Authorization"), "Basic " + Base64Encode(reinterpret_cast<const unsigned char*>("su:sp"), 5));
}

// The envelope without its two end tags.
std::string without_end(std::string text)
{
	// Cuts 36 characters, 16 for the Body end tag and 20 for the Envelope one, without looking at
	// them. The text must therefore end exactly as envelope() ends it.
	return text.erase(text.size() - std::string("</SOAP-ENV:Body></SOAP-ENV:Envelope>").size());
}

TEST(SoapHttp, BrokenAnswersGiveCodesAndReasons)
{
	// Announces the full length of the login answer, so that a body cut at 300 bytes leaves the
	// client waiting for more when the connection closes.
	const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
		std::to_string(kLoginAnswer.size()) + "\r\n\r\n";
	// Shows which code wins. A fault in the body outranks the HTTP status, so the 500 answers give
	// the fault's own code, while the plain text 404 gives 404 itself. An empty body counts as an
	// early end with the same reason as a connection dropped before any answer.
	struct row {
		const char* name;
		answer a;
		int code;
		// A part of the expected reason text, or null where the reason is not checked. "[EOF_1"
		// has no closing bracket on purpose of matching: it accepts any number that starts with 1,
		// such as [EOF_12].
		const char* reason;
	} rows[] = {
		{"dropped before any answer", {"", after::drop}, kSoapEOF, "[EOF_35]"},
		{"header cut", {"HTTP/1.1 200 OK\r\nContent-Ty", after::close}, kSoapEOF, "[EOF_37]"},
		{"body cut in an element", {head + kLoginAnswer.substr(0, 300), after::close}, kSoapEOF, "[EOF_1"},
		{"empty body", {loopback::http(""), after::close}, kSoapEOF, "[EOF_35]"},
		{"not found", {loopback::http("nothing", 404, "text/plain"), after::close}, 404, nullptr},
		{"no envelope", {loopback::http("<html/>"), after::close}, kSoapVersionMismatch, nullptr},
		{"unclosed tags",
			{loopback::http(without_end(envelope("<v:loginResponse><loginResult>"))), after::close},
			kSoapEOF, "[EOF_12]"},
		{"ten megabytes of text", {loopback::http(std::string(10 << 20, 'x')), after::close}, kSoapSyntaxError, nullptr},
		{"server fault",
			{loopback::http(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>down</faultstring>"
									 "</SOAP-ENV:Fault>"),
				 500),
				after::close},
			kSoapSvrFault, nullptr},
		{"client fault",
			{loopback::http(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode></SOAP-ENV:Fault>"), 500),
				after::close},
			kSoapCliFault, nullptr},
		{"unexpected element", {loopback::http(envelope("<v:other/>")), after::close}, kSoapTagMismatch, nullptr},
		{"MIME part without end",
			{loopback::http("--b\r\nContent-Type: text/xml\r\n\r\n" + kLoginAnswer, 200,
				 "multipart/related; boundary=b; type=\"text/xml\""),
				after::close},
			kSoapEOF, "[EOF_30]"},
	};
	// Every row has its own server and context, so a failure leaves nothing behind for the next.
	// The checks are EXPECTs that print the row's name, so one bad row does not hide the others.
	for (const row& r : rows) {
		const answer a = r.a;
		loopback server([a](const request&) { return a; });
		ctx_guard g;
		std::string session;
		EXPECT_EQ(call_login(g.ctx, server.url(), session), r.code) << r.name;
		if (r.reason) {
			const std::string reasons = soap_get_eof_message(g.ctx);
			EXPECT_EQ(reasons.rfind("SOAP_EOF (-1) reason(s) : ", 0), 0u) << r.name << ": " << reasons;
			EXPECT_NE(reasons.find(r.reason), std::string::npos) << r.name << ": " << reasons;
		}
	}
}

// One context makes three calls, which also shows that it can be used again after kSoapEOM. The
// message is a little over 10 MB: first the 2 MB length bound stops it, then the 1 MB envelope
// bound, and with both at their defaults it passes.
TEST(SoapHttp, BoundsOfTheAnswer)
{
	const std::string big = envelope("<v:loginResponse><loginResult><message>" + std::string(10 << 20, 'm') +
		"</message></loginResult></v:loginResponse>");
	loopback server([&big](const request&) { return answer{loopback::http(big), after::close}; });
	ctx_guard g;
	g.ctx->recv_maxlength = 2 << 20;
	std::string session;
	EXPECT_EQ(call_login(g.ctx, server.url(), session), kSoapEOM);
	// The length bound goes back up first; otherwise it would stop the second call too and the
	// envelope bound would go untested.
	g.ctx->recv_maxlength = kSoapMaxMessage;
	g.ctx->recv_maxenvelope = 1 << 20;
	EXPECT_EQ(call_login(g.ctx, server.url(), session), kSoapEOM);
	g.ctx->recv_maxenvelope = kSoapMaxEnvelope;
	EXPECT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);  // a 10 MB message within the bounds
}

TEST(SoapHttp, ReceiveTimeOut)
{
	// The answer never comes while the client waits; the server lets go once
	// the call has returned (or after a guard of 60 s).
	std::atomic<bool> released{false};
	// The flag is declared before the server and so outlives it, as the handler reads it by
	// reference. It is atomic because the handler runs while the test's own thread is blocked in
	// the call.
	loopback server([&released](const request&) {
		for (int i = 0; i < 6000 && !released; i++)
			usleep(10000);
		return answer{"", after::drop};
	});
	ctx_guard g;
	soap_settimeout(g.ctx, 1);
	std::string session;
	const int err = call_login(g.ctx, server.url(), session);
	// Set before any check, with the code kept in err, so that the handler is let go whatever the
	// outcome.
	released = true;
	EXPECT_EQ(err, kSoapEOF);
	// A time-out before the first byte gives the same code and reason as a connection dropped
	// before any answer.
	EXPECT_NE(std::string(soap_get_eof_message(g.ctx)).find("[EOF_35]"), std::string::npos);
}

// Only the requests matter here. The answer has an empty body, and the result of the call is not
// examined.
TEST(SoapHttp, Soap12SendsAnActionOnlyWhenGiven)
{
	loopback server([](const request&) { return answer{loopback::http("")}; });
	for (const char* action : {"", "login"}) {
		ctx_guard g;
		g.ctx->version = 2;
		soap_begin_call(g.ctx);
		soap_http_call(g.ctx, server.url(), action, request_envelope(g.ctx), true);
	}
	const auto reqs = server.requests();
	ASSERT_EQ(reqs.size(), 2u);
	// Requests are in the order of the loop, so the first is the one with the empty action: it
	// must have no SOAPAction header, not one with empty quotes.
	EXPECT_EQ(reqs[0].header("SOAPAction"), "");
	EXPECT_EQ(reqs[1].header("SOAPAction"), "\"login\"");
	EXPECT_EQ(reqs[1].header("Content-Type"), "application/soap+xml; charset=utf-8");
}

TEST(SoapHttp, RefusedConnection)
{
	int port;
	{
		// Borrows a port from a server that is gone at the end of this block, so that nothing
		// listens there when the client connects. The port has to be read before that.
		loopback gone([](const request&) { return answer{}; });
		port = gone.port();
	}
	ctx_guard g;
	std::string session;
	EXPECT_EQ(call_login(g.ctx, "http://127.0.0.1:" + std::to_string(port) + "/", session), kSoapTCPError);
}

// Records each event in the test's vector and returns 77 on the second event 2. With 1, 2, 2 the
// first two calls return 0 and the third 77. Testing the event itself keeps later events of other
// kinds from returning 77 again.
int stop_after_two(int event, int, uint64_t, uint64_t, void* data)
{
	auto* seen = static_cast<std::vector<int>*>(data);
	seen->push_back(event);
	return event == 2 && std::count(seen->begin(), seen->end(), 2) == 2 ? 77 : 0;
}

TEST(SoapHttp, UploadProgressAndItsStop)
{
	loopback server([](const request&) { return answer{loopback::http(kLoginAnswer)}; });
	for (const bool stop : {false, true}) {
		ctx_guard g(kSoapEncMIME);
		std::vector<int> seen;
		// The lambda captures nothing, so it converts to the same function pointer type as
		// stop_after_two. The vector can reach it only through the data pointer.
		soap_set_uploadprogress(g.ctx, stop ? stop_after_two : [](int e, int, uint64_t, uint64_t, void* d) {
			static_cast<std::vector<int>*>(d)->push_back(e);
			return 0;
		}, 0, &seen);
		soap_begin_call(g.ctx);
		soap_multipart part;
		part.id = "cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i";
		part.type = "application/octet-stream";
		// Large enough to be sent in several pieces, which the count of at least four events 2
		// below depends on.
		part.bytes.assign(300000, 'z');
		g.ctx->out_parts.push_back(part);
		const int err = soap_http_call(g.ctx, server.url(), "putBinaryFile", request_envelope(g.ctx), true);
		ASSERT_FALSE(seen.empty());
		EXPECT_EQ(seen[0], 1);
		if (stop) {
			// A non-zero result of the callback stops the upload and comes back unchanged as the
			// code of the call.
			EXPECT_EQ(err, 77);
		} else {
			EXPECT_EQ(err, kSoapOK);
			EXPECT_GE(std::count(seen.begin(), seen.end(), 2), 4);
		}
	}
	const auto reqs = server.requests();
	// Just one request is required, since the stopped upload need not reach the server whole. The
	// first is from the pass that ran to its end.
	ASSERT_FALSE(reqs.empty());
	const request& r = reqs[0];
	EXPECT_EQ(r.header("Content-Type").rfind("multipart/related; boundary=\"", 0), 0u) << r.header("Content-Type");
	// The part's id loses its cid: prefix and gains angle brackets in the header. The envelope
	// travels as a part of its own, with its own Content-ID.
	EXPECT_NE(r.body.find("Content-ID: <0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i>\r\n"), std::string::npos);
	EXPECT_NE(r.body.find("Content-ID: <SOAP-ENV:Envelope>\r\n"), std::string::npos);
}

int count_events(int, int, uint64_t, uint64_t, void* data)
{
	++*static_cast<int*>(data);
	return 0;
}

TEST(SoapHttp, ReceiveCallbackWithoutSizeSeesNothing)
{
	// The spaces after the envelope make the answer about 200 KB without changing its XML, so
	// there is plenty to report if the callback were active.
	loopback server([](const request&) { return answer{loopback::http(kLoginAnswer + std::string(200000, ' '))}; });
	ctx_guard g;
	int events = 0;
	soap_setprogress(g.ctx, count_events, 0, &events);
	std::string session;
	ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);
	EXPECT_EQ(events, 0);
	// The size is larger than the whole answer, yet at least one event must come: reports do not
	// wait until that many bytes have arrived.
	soap_setprogress(g.ctx, count_events, 1000000, &events);
	ASSERT_EQ(call_login(g.ctx, server.url(), session), kSoapOK);
	EXPECT_GT(events, 0);
}

// A file that cannot be opened reads as an empty string. A check that a text is absent would then
// pass, so the log test also looks for texts that must be present.
std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

TEST(SoapHttp, DebugLogsMaskSecrets)
{
	// mkdtemp writes the final name over the X characters, so this has to be a writable array and
	// not a pointer to a literal.
	char folder[] = "/tmp/soaplogXXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	// The log folder and switch are globals shared with other tests, so both are saved here and
	// put back before the logs are read.
	const cstring savedFolder = gDocumentsFolder;
	const unsigned long savedLog = gSOAPLog;
	gDocumentsFolder = std::string(folder) + "/";
	gSOAPLog = 1;
	{
		loopback server([](const request&) { return answer{loopback::http(kLoginAnswer)}; });
		ctx_guard g;
		g.ctx->userid = "user";
		g.ctx->passwd = "topsecret";
		// A request larger than the pieces the transport sends.
		const std::string password = std::string(100000, ' ') + "hunter2";
		soap_begin_call(g.ctx);
		EXPECT_EQ(soap_http_call(g.ctx, server.url(), "login", request_envelope(g.ctx, &password), true), kSoapOK);
		int node = -1;
		EXPECT_EQ(soap_body_element(g.ctx, "vomra:loginResponse", node), kSoapOK);
		const auto reqs = server.requests();
		ASSERT_EQ(reqs.size(), 1u);
		EXPECT_NE(reqs[0].body.find("hunter2</passwd>"), std::string::npos);  // the server gets it
	}
	gSOAPLog = savedLog;
	gDocumentsFolder = savedFolder;
	const std::string dir(folder);
	const std::string sent = read_file(dir + "/_soapSENT.log");
	const std::string recv = read_file(dir + "/_soapRECV.log");
	const std::string test = read_file(dir + "/_soapTEST.log");
	EXPECT_NE(sent.find("<passwd>********</passwd>"), std::string::npos) << sent;
	EXPECT_NE(sent.find("Authorization: ********"), std::string::npos) << sent;
	// The word stands 100000 spaces after the opening tag, so this holds only if the mask covers
	// the whole value, even where it is sent in several pieces.
	EXPECT_EQ(sent.find("hunter2"), std::string::npos);
	// Base64 hides nothing, so the encoded credentials must be missing from the log as well. The
	// length 14 is that of the text without its terminating zero.
	EXPECT_EQ(sent.find(Base64Encode(reinterpret_cast<const unsigned char*>("user:topsecret"), 14)), std::string::npos);
	EXPECT_NE(recv.find("S-1"), std::string::npos);
	EXPECT_NE(test.find("POST http://127.0.0.1:"), std::string::npos) << test;
	for (const char* name : {"/_soapSENT.log", "/_soapRECV.log", "/_soapTEST.log"})
		unlink((dir + name).c_str());
	// rmdir removes only an empty folder, so the logs have to go first.
	rmdir(folder);
}

}  // namespace soap_http_tests
