// The client object of a publishing-server connection against a loopback
// server that answers in either service generation: the generation chosen
// at login, the translation of second-generation answers into the
// first-generation records (and their release), the job queue in the first
// generation on any server, the document operations, answers without a
// result, attachments with their content ids, and a client without context.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/soap_client.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_client_tests {

using soaptest::after;
using soaptest::answer;
using soaptest::loopback;
using soaptest::ns_of;
using soaptest::request;

// What the client wrote to its log function.
std::string gLog;

// Printf-style sink given to the client as its log function. It only appends and adds no separator
// of its own, so the tabs and line breaks in the expected strings are what the client wrote, and
// successive calls run together until a test clears gLog. vsnprintf cuts a single message at 8191
// characters instead of overrunning the buffer.
void capture(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	char buffer[8192];
	std::vsnprintf(buffer, sizeof buffer, format, args);
	va_end(args);
	gLog += buffer;
}

// Wraps body XML in a complete SOAP 1.1 envelope. The prefixes of both generations are declared
// together, so the same wrapper serves "vomra:" and "ns1:" answers. The inner text is inserted
// unescaped and must already be well-formed XML.
std::string envelope(const std::string& inner)
{
	return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
		   "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
		   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
		   "xmlns:vomraxsd=\"" +
		ns_of("vomraxsd") + "\" xmlns:vomra=\"" + ns_of("vomra") + "\" xmlns:ns1=\"" + ns_of("ns1") +
		"\"><SOAP-ENV:Body>" + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The body sent for a request with no table entry. The client reports it in its log as SOAP error
// 1 (SOAP_CLI_FAULT), which the tests use to tell a Fault from an answer that is merely empty.
const std::string kFault =
	envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>no</faultstring></SOAP-ENV:Fault>");

// A first-generation answer of the operation with the result record's inner
// XML; a second-generation one with the inner XML of "return" of the type.
std::string answer1(const std::string& op, const std::string& result)
{
	// For "login" this gives vomra:loginResponse around an unprefixed loginResult; the operation's
	// name alone decides both element names.
	return envelope("<vomra:" + op + "Response><" + op + "Result>" + result + "</" + op + "Result></vomra:" + op +
		"Response>");
}
std::string answer2(const std::string& op, const std::string& type, const std::string& inner)
{
	return envelope("<ns1:" + op + "Response><return xsi:type=\"ns1:" + type + "\">" + inner + "</return></ns1:" +
		op + "Response>");
}
// A well-formed response element with nothing inside. It goes out with status 200, so the exchange
// itself succeeds and the client has to notice the absent "return" by itself.
std::string noreturn2(const std::string& op)
{
	return envelope("<ns1:" + op + "Response></ns1:" + op + "Response>");
}

// The generation of a request, by its body element.
int generation(const request& r)
{
	// Searches the whole body, not just its start, because an MTOM request has MIME headers before
	// the envelope. The leading "<" matters: a mere xmlns:ns1 declaration does not count as a
	// second-generation element.
	return r.body.find("<ns1:") != std::string::npos ? 2 : 1;
}
std::string action(const request& r)
{
	std::string a = r.header("SOAPAction");
	// A quoted header value such as "login" in double quotes becomes the bare name used as table
	// key. The length test keeps a lone quote from reaching substr with a wrapped-around count; an
	// unquoted value is returned unchanged.
	if (a.size() >= 2 && a.front() == '"')
		a = a.substr(1, a.size() - 2);
	return a;
}

// A server with answers per generation and SOAP action; a request without
// an answer gets a SOAP Fault.
struct fake {
	// Keyed by SOAP action without quotes. The tables are consulted at each request, so a test may
	// add, replace or erase an answer between two calls of the same client.
	std::map<std::string, std::string> gen1, gen2;
	// Content type of the answers taken from the tables; the Fault does not use it. A test that
	// serves a multipart answer has to change it so that the boundary is announced.
	std::string type = "text/xml; charset=utf-8";
	bool dropGen1 = false;  // first-generation requests: the connection closed without an answer
	// The handler captures this, so a fake must stay where it was built and not be copied or
	// moved. The server is declared after the tables and flags it reads: they are constructed
	// before it starts and destroyed only after it is gone.
	loopback server{[this](const request& r) {
		// Tested before the table lookup, so a dropped first generation stays dropped even if gen1
		// holds an answer for the action.
		if (dropGen1 && generation(r) == 1)
			return answer{std::string(), after::drop};
		const auto& table = generation(r) == 2 ? gen2 : gen1;
		const auto it = table.find(action(r));
		if (it == table.end())
			return answer{loopback::http(kFault, 500)};
		return answer{loopback::http(it->second, 200, type)};
	}};
	std::vector<request> requests() { return server.requests(); }
};

// The session ids S-1 and S-2 differ so that a test can tell from the login record which
// generation supplied it.
const std::string kLogin1 = answer1("login", "<message>stringpara=off</message><sessionId>S-1</sessionId>"
											 "<resultCode>0</resultCode>");
const std::string kLogin2 = answer2("login", "loginResult",
	"<resultCode>0</resultCode><message>charset=utf8</message><sessionId>S-2</sessionId>");

// Builds a client for the fake's URL that logs through capture. The fake must be declared before
// the guard, so that the server outlives the client. The defaults are MTOM on and SOAP version 1;
// attachments by content id need mtom 0.
struct client_guard {
	explicit client_guard(fake& f, int16_t mtom = 1, int16_t soapVersion = 1)
		: client(f.server.url().c_str(), capture, nullptr, 0, nullptr, nullptr, mtom, "", "", "", "", "", nullptr,
			  nullptr, soapVersion, 1, 0, 0)
	{
		// Cleared after the client is constructed, so anything logged during construction cannot
		// disturb tests that compare the whole log.
		gLog.clear();
		client.settimeout(20);
	}
	vomra_zoltrane client;
};

// A client logged in at a second-generation server.
void login2(fake& f, vomra_zoltrane& c)
{
	// Only gen2 gets a login answer, so the client's first attempt meets a Fault and the second
	// succeeds. Every login2 therefore leaves two requests at the server, and the first operation
	// after it is request number 2, counted from zero.
	f.gen2["login"] = kLogin2;
	vomra__loginResponse r{};
	// A failing ASSERT here leaves only this helper; the calling test goes on.
	ASSERT_EQ(c.login("u", "pw", "cl", "de", r), 0);
	ASSERT_EQ(c.get_version(), vomra_zoltrane::kVersion2Service);
	c.free(&r);
	// Removes the login's lines, so that the caller can compare the log of the next operation
	// exactly.
	gLog.clear();
}

bool has(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// Runs one login per row against a fresh server and client, so no generation chosen in one row
// carries over to the next. Each row states how the two attempts end, then the return code, the
// version kept, the session and the log lines that follow.
TEST(SoapClient, GenerationChoiceAtLogin)
{
	struct row {
		const char* name;
		bool gen1, gen2, gen2NoReturn, drop1;
		int rc;
		int version;
		const char* session;  // null: no login result
		// Substrings that must, and must not, occur in the log. Substrings are used because some
		// lines contain text that varies, such as the server's URL.
		std::vector<const char*> logged, notLogged;
	};
	// The version changes to 2 only when the second attempt delivers a result; otherwise it stays
	// at 1. If both attempts fail, the code depends on the first one: after a Fault it is
	// kSoapNoResult, after a dropped connection kSoapEOF, although the second attempt ended in the
	// same Fault in both rows.
	const std::vector<row> rows = {
		{"first generation", true, true, false, false, 0, vomra_zoltrane::kVersion1Service, "S-1", {"\tvomra__login done"},
			{"trying version 2"}},
		{"first faulted, second answers", false, true, false, false, 0, vomra_zoltrane::kVersion2Service, "S-2",
			{"\tlogin failed, trying version 2 service...\n\tusing service specification version 2\n\tvomra__login done"},
			{"SOAP error"}},
		{"both faulted", false, false, false, false, kSoapNoResult, vomra_zoltrane::kVersion1Service, nullptr,
			{"\tlogin failed, trying version 2 service...\n", "\tvomra__login : SOAP error 1 (SOAP_CLI_FAULT: ",
				"\tvomra__login : No response from server '", "\tvomra__login returned with error 1001"},
			{"using service specification version 2"}},
		{"second without return", false, false, true, false, kSoapNoResult, vomra_zoltrane::kVersion1Service, nullptr,
			{"\tvomra__login : No response from server '", "\tvomra__login returned with error 1001"},
			{"SOAP error", "using service specification version 2"}},
		// A lost connection stays the result: the connection tries again.
		{"first dropped, second faulted", false, false, false, true, kSoapEOF, vomra_zoltrane::kVersion1Service,
			nullptr,
			{"\tlogin failed, trying version 2 service...\n", "\tvomra__login : SOAP error 1 (SOAP_CLI_FAULT: ",
				"\tvomra__login returned with error -1"},
			{"using service specification version 2"}},
		{"first dropped, second answers", false, true, false, true, 0, vomra_zoltrane::kVersion2Service, "S-2",
			{"\tusing service specification version 2\n\tvomra__login done"}, {"SOAP error"}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		fake f;
		f.dropGen1 = r.drop1;
		if (r.gen1)
			f.gen1["login"] = kLogin1;
		if (r.gen2)
			f.gen2["login"] = kLogin2;
		// Written after the gen2 answer, so it would replace it if a row set both flags; no row
		// does.
		if (r.gen2NoReturn)
			f.gen2["login"] = noreturn2("login");
		client_guard g(f);
		vomra__loginResponse result{};
		EXPECT_EQ(g.client.login("u", "pw-9", "cl", "de", result), r.rc);
		EXPECT_EQ(g.client.get_version(), r.version);
		if (r.session) {
			ASSERT_NE(result.loginResult, nullptr);
			EXPECT_STREQ(result.loginResult->sessionId, r.session);
		} else {
			EXPECT_EQ(result.loginResult, nullptr);
		}
		for (const char* line : r.logged)
			EXPECT_TRUE(has(gLog, line)) << line << "\n" << gLog;
		for (const char* line : r.notLogged)
			EXPECT_FALSE(has(gLog, line)) << line << "\n" << gLog;
		// The password has a value found nowhere else in the test, so this search shows that the
		// client keeps it out of its log, in the successful and the failing rows alike.
		EXPECT_FALSE(has(gLog, "pw-9"));
		const auto reqs = f.requests();
		// One first-generation attempt, at most one second-generation one.
		ASSERT_EQ(reqs.size(), r.gen1 ? 1u : 2u);
		// The order is fixed: the first generation is tried first, even when the server would only
		// answer the second.
		EXPECT_EQ(generation(reqs[0]), 1);
		if (!r.gen1) {
			EXPECT_EQ(generation(reqs[1]), 2);
			EXPECT_EQ(action(reqs[1]), "login");
			// One contiguous string, so it checks the order of the elements and their closeness as
			// well as their values.
			EXPECT_TRUE(has(reqs[1].body, "<user>u</user><password>pw-9</password><client>cl</client>"
											"<language>de</language>"));
		}
		// Only a record built from a second-generation answer is released.
		const vomraxsd__LoginResult* before = result.loginResult;
		g.client.free(&result);
		// In the rows where login fails, before is null already and the comparison is null with
		// null. In the first-generation row free must leave the pointer as it was.
		EXPECT_EQ(result.loginResult, r.version == vomra_zoltrane::kVersion2Service ? nullptr : before);
	}
}

// Each row sends one operation through a client logged in at the second generation and reads the
// answer through the first-generation record. The loop at the end supplies the server, the login
// and the canned answer, then checks the return code, the log and the request; the lambdas check
// what is particular to the operation.
TEST(SoapClient, SecondGenerationAnswersTranslated)
{
	// Each row: the operation (= SOAP action), the answer's "return" type and
	// inner XML, the call and the checks of the first-generation record.
	struct row {
		// Serves as table key, expected SOAP action and part of the expected log line, so it must
		// match the wire name exactly.
		const char* op;
		const char* type;
		std::string inner;
		// Returns the client's return code, which the loop expects to be 0. Values inside the
		// record have to be checked before the lambda calls free.
		std::function<int(vomra_zoltrane&)> run;
		// Receives the operation's request, not the logins; null where the row has nothing to add
		// to the loop's own checks.
		std::function<void(const request&)> checkRequest;
	};
	std::string checked;
	const std::vector<row> rows = {
		{"logout", "logoutResult", "<resultCode>3</resultCode>",
			[&](vomra_zoltrane& c) {
				vomra__logoutResponse r{};
				const int rc = c.logout("S-2", r);
				// A nonzero resultCode is part of the answer's data. The call itself still returns
				// 0, since the exchange succeeded.
				EXPECT_EQ(r.logoutResult->resultCode, 3);
				c.free(&r);
				EXPECT_EQ(r.logoutResult, nullptr);
				return rc;
			},
			[](const request& q) { EXPECT_TRUE(has(q.body, "<sessionId>S-2</sessionId>")); }},
		{"setLanguage", "setLanguageResult", "<resultCode>0</resultCode><message>ok</message>",
			[&](vomra_zoltrane& c) {
				vomra__setLanguageResponse r{};
				const int rc = c.setLanguage("S-2", "fr", r);
				EXPECT_STREQ(r.setLanguageResult->message, "ok");
				c.free(&r);
				EXPECT_EQ(r.setLanguageResult, nullptr);
				return rc;
			},
			[](const request& q) { EXPECT_TRUE(has(q.body, "<language>fr</language>")); }},
		{"call", "callResult", "<resultCode>0</resultCode><item>a</item><item>b c</item>",
			[&](vomra_zoltrane& c) {
				vomra__callResponse r{};
				const int rc = c.call("S-2", "m", "x y", r);
				const ArrayOfString* items = r.callResult->result;
				// The repeated item elements become one array in document order: "a" at index 0
				// and "b c" at index 1, the space kept inside one entry.
				EXPECT_EQ(items->__size, 2);
				EXPECT_STREQ(items->__ptr[1], "b c");
				c.free(&r);
				EXPECT_EQ(r.callResult, nullptr);
				return rc;
			},
			[](const request& q) { EXPECT_TRUE(has(q.body, "<method>m</method><arg>x y</arg>")); }},
		{"call", "callResult", "<resultCode>4</resultCode>",
			[&](vomra_zoltrane& c) {
				vomra__callResponse r{};
				const int rc = c.call("S-2", "m", "", r);
				// No item: an empty array, not a missing one.
				if (!r.callResult->result) {
					ADD_FAILURE() << "no array";
					// Any nonzero value makes the loop's check fail; returning here avoids
					// dereferencing the null array below.
					return -99;
				}
				EXPECT_EQ(r.callResult->result->__size, 0);
				EXPECT_EQ(r.callResult->resultCode, 4);
				c.free(&r);
				return rc;
			},
			nullptr},
		{"getMessage", "getMessageResult", "<resultCode>5</resultCode><message>Price missing</message>",
			[&](vomra_zoltrane& c) {
				vomra__getMessageResponse r{};
				const int rc = c.getMessage("S-2", 5, r);
				EXPECT_STREQ(r.getMessageResult->message, "Price missing");
				EXPECT_EQ(r.getMessageResult->resultCode, 5);
				c.free(&r);
				return rc;
			},
			[](const request& q) { EXPECT_TRUE(has(q.body, "<resultCode>5</resultCode>")); }},
		{"getList", "getListResult",
			"<resultCode>0</resultCode><row xsi:type=\"ns1:row\"><item>a</item><item>1</item></row>"
			"<row xsi:nil=\"true\"/><row xsi:type=\"ns1:row\"><item>c</item><item>3</item></row>",
			[&](vomra_zoltrane& c) {
				vomra__getListResponse r{};
				const int rc = c.getList("S-2", "sql", "select x from t", r);
				const ArrayOfArrayOfString* list = r.getListResult->list;
				// The row marked xsi:nil keeps its place as a null pointer, so the size is 3, not
				// 2, and the last row stays at index 2. Code that walks a list has to expect null
				// entries.
				EXPECT_EQ(list->__size, 3);
				EXPECT_EQ(list->__ptr[0]->__size, 2);
				EXPECT_STREQ(list->__ptr[0]->__ptr[0], "a");
				EXPECT_EQ(list->__ptr[1], nullptr);
				EXPECT_STREQ(list->__ptr[2]->__ptr[1], "3");
				c.free(&r);
				EXPECT_EQ(r.getListResult, nullptr);
				return rc;
			},
			nullptr},
		{"getElementList", "getElementListResult",
			"<resultCode>0</resultCode><elementList xsi:type=\"ns1:vomraElement\"><classId>4</classId>"
			"<formatString>%s</formatString><id>7</id><id2>8</id2><id3>9</id3><pageitemId>11</pageitemId>"
			"<stringId>e7</stringId></elementList><elementList xsi:nil=\"true\"/>",
			[&](vomra_zoltrane& c) {
				vomra__getElementListResponse r{};
				const int rc = c.getElementList("S-2", "m", "a", r);
				const ArrayOfVomraElement* list = r.getElementListResult->elementList;
				EXPECT_EQ(list->__size, 2);
				const vomraxsd__VomraElement* e = list->__ptr[0];
				// 7 + 8 + 9 = 24.
				EXPECT_EQ(e->id + e->id2 + e->id3, 24);
				EXPECT_EQ(e->classId, 4);
				EXPECT_EQ(e->pageitemId, 11);
				EXPECT_STREQ(e->stringId, "e7");
				EXPECT_STREQ(e->formatString, "%s");
				EXPECT_EQ(list->__ptr[1], nullptr);
				c.free(&r);
				return rc;
			},
			nullptr},
		{"getProductList", "getProductListResult",
			"<resultCode>0</resultCode><productList xsi:type=\"ns1:vomraProduct\"><classId>1</classId><docId>2</docId>"
			"<forceDelete>true</forceDelete><grid>g</grid><gridId>3</gridId><gridelement>ge</gridelement>"
			"<gridelementId>4</gridelementId><id>5</id><id2>6</id2><id3>7</id3><imageId>8</imageId>"
			"<masterpage>mp</masterpage><name>N</name><num>n1</num><pageitemId>9</pageitemId>"
			"<panelStatementId>10</panelStatementId><stringId>s</stringId></productList>"
			"<productList xsi:type=\"ns1:vomraProduct\"><id>12</id></productList>",
			[&](vomra_zoltrane& c) {
				// The record's fields are plain char pointers, hence the casts on the literals.
				// The conditions live on the stack and need to last only until getProductList
				// returns.
				vomraxsd__VomraCondition c1{const_cast<char*>("id"), const_cast<char*>("="), const_cast<char*>("5")};
				vomraxsd__VomraCondition c2{const_cast<char*>("x"), const_cast<char*>("<"), const_cast<char*>("9")};
				vomraxsd__VomraCondition* ptrs[] = {&c1, &c2};
				ArrayOfVomraCondition conditions{ptrs, 2};
				vomra__getProductListResponse r{};
				const int rc = c.getProductList("S-2", &conditions, nullptr, r);
				const ArrayOfVomraProduct* list = r.getProductListResult->productList;
				EXPECT_EQ(list->__size, 2);
				const vomraxsd__VomraProduct* p = list->__ptr[0];
				// Each id gets its own decimal place: 1, 2, 3 and 4 give 1234, so two swapped
				// fields would change the number.
				EXPECT_EQ(p->classId * 1000 + p->docId * 100 + p->gridId * 10 + p->gridelementId, 1234);
				// 5 + 6 + 7 + 8 + 9 + 10 = 45.
				EXPECT_EQ(p->id + p->id2 + p->id3 + p->imageId + p->pageitemId + p->panelStatementId, 45);
				EXPECT_TRUE(p->forceDelete);
				EXPECT_STREQ(p->grid, "g");
				EXPECT_STREQ(p->gridelement, "ge");
				EXPECT_STREQ(p->masterpage, "mp");
				EXPECT_STREQ(p->name, "N");
				EXPECT_STREQ(p->num, "n1");
				EXPECT_STREQ(p->stringId, "s");
				EXPECT_EQ(list->__ptr[1]->id, 12);
				// The second product carries nothing but an id; an absent flag reads as false.
				EXPECT_FALSE(list->__ptr[1]->forceDelete);
				c.free(&r);
				return rc;
			},
			[](const request& q) {
				EXPECT_TRUE(has(q.body, "<expr>id</expr><op>=</op><value>5</value>"));
				// The less-than operator has to be escaped on the wire, or the request would not
				// be well-formed XML.
				EXPECT_TRUE(has(q.body, "<expr>x</expr><op>&lt;</op><value>9</value>"));
				// The second condition list was passed as null and is left out of the request
				// altogether, not sent as an empty element.
				EXPECT_FALSE(has(q.body, "parentConditions"));
			}},
		{"getBinaryFile", "getBinaryFileResult",
			"<resultCode>0</resultCode><file xsi:type=\"ns1:vomraBinary\"><content>aGVsbG8=</content>"
			"<filename>a.txt</filename><mimetype>text/plain</mimetype><size>99</size></file>",
			[&](vomra_zoltrane& c) {
				vomra__getBinaryFileResponse r{};
				const int rc = c.getBinaryFile("S-2", "f1", r);
				const vomraxsd__VomraBinary* file = r.getBinaryFileResult->file;
				EXPECT_STREQ(file->filename, "a.txt");
				EXPECT_STREQ(file->mimetype, "text/plain");
				// The answer claims a size of 99, but the base64 text decodes to the five bytes of
				// "hello", and the decoded length wins.
				EXPECT_EQ(file->size, 5);  // the content's length
				// There is no href to follow in this generation: the bytes wait in the client's
				// mtom_outdata until getAttachment takes them.
				EXPECT_EQ(file->content.href, nullptr);
				EXPECT_EQ(c.mtom_outsize, 5u);
				// The string comparison relies on a zero byte after the content, one that
				// mtom_outsize does not count.
				EXPECT_STREQ(reinterpret_cast<const char*>(c.mtom_outdata), "hello");
				c.free(&r);
				EXPECT_EQ(r.getBinaryFileResult, nullptr);
				// The content changes hands.
				vomra_zoltrane::attachment a;
				// Comes after free on purpose: releasing the record must not release the bytes. A
				// null href still finds them, because they are held by the client and not looked
				// up by content id.
				EXPECT_EQ(c.getAttachment(nullptr, "a.txt", nullptr, a), 0);
				EXPECT_EQ(std::string(a.ptr, a.size), "hello");
				EXPECT_STREQ(a.filename, "a.txt");
				EXPECT_EQ(a.mimetype, nullptr);
				EXPECT_TRUE(a.isString);
				// Once handed over, the bytes are held by the attachment alone; a second owner
				// would mean a double release.
				EXPECT_EQ(c.mtom_outdata, nullptr);
				return rc;
			},
			[](const request& q) { EXPECT_TRUE(has(q.body, "<fileId>f1</fileId>")); }},
		{"getBinaryFile", "getBinaryFileResult", "<resultCode>6</resultCode>",
			[&](vomra_zoltrane& c) {
				vomra__getBinaryFileResponse r{};
				const int rc = c.getBinaryFile("S-2", "f1", r);
				const vomraxsd__VomraBinary* file = r.getBinaryFileResult->file;
				// An answer without a file still yields a file record, with null strings and size
				// 0, so callers can read its fields without a check.
				if (!file) {
					ADD_FAILURE() << "no file";
					return -99;
				}
				EXPECT_EQ(file->filename, nullptr);
				EXPECT_EQ(file->size, 0);
				EXPECT_EQ(r.getBinaryFileResult->resultCode, 6);
				c.free(&r);
				return rc;
			},
			nullptr},
		{"putBinaryFile", "putBinaryFileResult", "<resultCode>0</resultCode>",
			[&](vomra_zoltrane& c) {
				static const char payload[] = "PAYLOAD-BYTES";
				std::string href = "untouched";
				// An invalid marker address, never dereferenced. It shows that addAttachment sets
				// the pointer to null itself instead of leaving it alone.
				char* out = reinterpret_cast<char*>(1);
				EXPECT_EQ(c.addAttachment(href, &out, payload, 13, "text/plain", SOAP_MIME_BINARY, nullptr, nullptr), 0);
				// With MTOM in the second generation no content id is handed back, so href keeps
				// the caller's text. The queued bytes go out with the next putBinaryFile, whose
				// file record has a null href.
				EXPECT_EQ(href, "untouched");
				EXPECT_EQ(out, nullptr);
				vomraxsd__VomraBinary file{const_cast<char*>("n.txt"), const_cast<char*>("text/plain"), 13, {nullptr}};
				vomra__putBinaryFileResponse r{};
				const int rc = c.putBinaryFile("S-2", "f2", &file, r);
				EXPECT_EQ(r.putBinaryFileResult->resultCode, 0);
				c.free(&r);
				EXPECT_EQ(r.putBinaryFileResult, nullptr);
				return rc;
			},
			[](const request& q) {
				// MTOM: the bytes travel in a MIME part named by the include.
				EXPECT_TRUE(has(q.body, "PAYLOAD-BYTES"));
				EXPECT_TRUE(has(q.body, "href=\"cid:"));
				EXPECT_TRUE(has(q.body, "<filename>n.txt</filename>"));
				// rfind with position 0 can match only at the start, so this is a prefix test.
				EXPECT_EQ(q.header("Content-Type").rfind("multipart/related;", 0), 0u);
			}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(std::string(r.op) + " " + r.inner);
		fake f;
		client_guard g(f);
		login2(f, g.client);
		// Added after the login, once the client has already settled on the second generation.
		f.gen2[r.op] = answer2(r.op, r.type, r.inner);
		EXPECT_EQ(r.run(g.client), 0);
		// The whole log is compared, so an additional message of any kind fails the row. The
		// "done" line has no line break after it.
		EXPECT_EQ(gLog, std::string("\tvomra__") + r.op + " done");
		// Two logins, then the operation.
		const auto reqs = f.requests();
		ASSERT_EQ(reqs.size(), 3u);
		EXPECT_EQ(generation(reqs[2]), 2);
		EXPECT_EQ(action(reqs[2]), r.op);
		EXPECT_TRUE(has(reqs[2].body, "<sessionId>S-2</sessionId>"));
		if (r.checkRequest)
			r.checkRequest(reqs[2]);
		g.client.end_call();
	}
}

// Two ways to end up without a result: an empty response, then a Fault. Both return kSoapNoResult
// and leave the result pointer null; only the Fault adds a SOAP error line to the log.
TEST(SoapClient, AnswerWithoutResult)
{
	fake f;
	client_guard g(f);
	login2(f, g.client);
	f.gen2["getList"] = noreturn2("getList");
	vomra__getListResponse r{};
	EXPECT_EQ(g.client.getList("S-2", "sql", "select 1", r), kSoapNoResult);
	EXPECT_EQ(r.getListResult, nullptr);
	EXPECT_EQ(g.client.get_soap_errnum(), kSoapNoResult);
	EXPECT_EQ(gLog, "\tvomra__getList : No response from server '" + f.server.url() +
			"'\n\tvomra__getList returned with error 1001");
	// Releasing a response whose result is null has to be harmless, since callers may free without
	// looking at the return code.
	g.client.free(&r);

	// A runtime failure: the line of its code too.
	gLog.clear();
	// Without its entry the operation falls through to the Fault answer.
	f.gen2.erase("getList");
	EXPECT_EQ(g.client.getList("S-2", "sql", "select 1", r), kSoapNoResult);
	EXPECT_EQ(r.getListResult, nullptr);
	EXPECT_TRUE(has(gLog, "\tvomra__getList : SOAP error 1 (SOAP_CLI_FAULT: ")) << gLog;
	EXPECT_TRUE(has(gLog, "\tvomra__getList returned with error 1001")) << gLog;
}

// The client has chosen the second generation at login, yet both job calls must go out in the
// first. Their answers exist only in gen1, so a request in the other generation would get a Fault.
TEST(SoapClient, JobQueueSpeaksFirstGeneration)
{
	fake f;
	client_guard g(f);
	login2(f, g.client);
	f.gen1["autovomraSetStatus"] = answer1("autovomraSetStatus", "<resultCode>0</resultCode>");
	f.gen1["autovomraGetJobParams"] =
		answer1("autovomraGetJobParams", "<resultCode>0</resultCode><parameter>p=1</parameter>");
	// Neither record is passed to free: both come from first-generation answers, which free leaves
	// alone.
	vomra__autovomraSetStatusResponse s{};
	EXPECT_EQ(g.client.autovomraSetStatus("S-2", 7, 3, s), 0);
	ASSERT_NE(s.autovomraSetStatusResult, nullptr);
	vomra__autovomraGetJobParamsResponse p{};
	EXPECT_EQ(g.client.autovomraGetJobParams("S-2", 7, p), 0);
	ASSERT_NE(p.autovomraGetJobParamsResult, nullptr);
	EXPECT_STREQ(p.autovomraGetJobParamsResult->parameter, "p=1");
	// Two calls without clearing in between, so the two "done" messages stand directly behind each
	// other.
	EXPECT_EQ(gLog, "\tvomra__autovomraSetStatus done\tvomra__autovomraGetJobParams done");
	const auto reqs = f.requests();
	// Two login attempts and two job calls.
	ASSERT_EQ(reqs.size(), 4u);
	EXPECT_EQ(generation(reqs[2]), 1);
	EXPECT_TRUE(has(reqs[2].body, "<vomra:autovomraSetStatus"));
	EXPECT_EQ(generation(reqs[3]), 1);
}

// These operations need a second-generation login and hand out the newsoap response objects
// directly, with no translation into first-generation records. A client that has not logged in
// still counts as first generation.
TEST(SoapClient, DocumentOperations)
{
	fake f;
	{
		// First generation: refused at once, nothing sent or written.
		client_guard g(f);
		newsoap::ns1__checkoutDocumentResponse co;
		newsoap::ns1__documentStatusResponse st;
		newsoap::ns1__checkinDocumentResponse ci;
		EXPECT_EQ(g.client.checkoutDocument("S", "d1", "m1", "cb", "o", co), -1);
		EXPECT_EQ(g.client.documentStatus("S", "d1", "cb", st), -1);
		EXPECT_EQ(g.client.checkinDocument("S", "cb", nullptr, ci), -1);
		EXPECT_TRUE(f.requests().empty());
		EXPECT_EQ(gLog, "");
	}
	client_guard g(f);
	login2(f, g.client);
	f.gen2["documentStatus"] = answer2("documentStatus", "documentStatusResult",
		"<resultCode>0</resultCode><status>3</status>");
	newsoap::ns1__documentStatusResponse st;
	EXPECT_EQ(g.client.documentStatus("S-2", "d1", "cb", st), 0);
	ASSERT_NE(st.return_, nullptr);
	EXPECT_EQ(st.return_->status, 3);
	EXPECT_EQ(gLog, "\tvomra__documentStatus done");
	// Must be a copy: requests() returns a vector by value, and a reference to its last element
	// would dangle after this statement.
	const request q = f.requests().back();
	EXPECT_EQ(action(q), "documentStatus");
	// The element names here end in "ID", unlike the sessionId of the other operations.
	EXPECT_TRUE(has(q.body, "<sessionID>S-2</sessionID><documentID>d1</documentID><callback>cb</callback>"));

	// Without "return": the log lines under the operation's two names.
	struct row {
		// The prefix differs between the message about the missing response and the closing one:
		// downloadMetaData closes with no prefix at all, checkinDocument with a single underscore.
		// The texts are therefore spelled out per row and not built from op.
		const char* op;
		std::function<int()> run;
		const char* errorName;
		const char* endName;
	};
	const std::vector<row> rows = {
		{"downloadMetaData",
			[&] {
				newsoap::ns1__downloadMetaDataResponse r;
				return g.client.downloadMetaData("S-2", "d1", "cb", r);
			},
			"vomra__downloadMetaData", "downloadMetaData"},
		{"checkinDocument",
			[&] {
				newsoap::ns1__checkinDocumentResponse r;
				return g.client.checkinDocument("S-2", "cb", nullptr, r);
			},
			"vomra__checkinDocument", "vomra_checkinDocument"},
		{"revertDocument",
			[&] {
				newsoap::ns1__revertDocumentResponse r;
				return g.client.revertDocument("S-2", "d1", "cb", r);
			},
			"vomra__revertDocument", "vomra__revertDocument"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.op);
		// All rows share one client, so the lines of the row before have to go first.
		gLog.clear();
		f.gen2[r.op] = noreturn2(r.op);
		EXPECT_EQ(r.run(), kSoapNoResult);
		EXPECT_EQ(gLog, std::string("\t") + r.errorName + " : No response from server '" + f.server.url() + "'\n\t" +
				r.endName + " returned with error 1001");
	}
}

// A first-generation answer with a MIME attachment named k1.
std::string file_answer()
{
	// The root part names its attachment by "cid:k1", which has to agree with the Content-ID <k1>
	// of the second part. The boundary B must also be the one in the fake's content type.
	const std::string root = envelope(
		"<vomra:getBinaryFileResponse><getBinaryFileResult><file><filename>a.png</filename><size>3</size>"
		"<content href=\"cid:k1\"/></file><resultCode>0</resultCode></getBinaryFileResult>"
		"</vomra:getBinaryFileResponse>");
	// The line break before a boundary belongs to the boundary, so the attachment is exactly the
	// three bytes "PNG". Its type is text/plain despite the .png file name, which lets the test
	// see which of the two decides isString.
	return "--B\r\nContent-Type: text/xml\r\n\r\n" + root +
		"\r\n--B\r\nContent-Type: text/plain\r\nContent-ID: <k1>\r\nContent-Description: d\r\n\r\nPNG\r\n--B--\r\n";
}

// MTOM is off and no login takes place, so attachments travel as MIME parts linked by content id.
// The test covers sending with a generated and a given id, the queue being dropped by the next
// operation, and fetching a received part.
TEST(SoapClient, FirstGenerationAttachments)
{
	fake f;
	client_guard g(f, 0);
	// Content ids: a new serial id, or the one given.
	struct row {
		const char* id;
		int encoding;
		// True where addAttachment also returns the encoded text through its out pointer, as it
		// does for base64.
		bool encodedBack;
	};
	for (const row& r : {row{nullptr, SOAP_MIME_BINARY, false}, row{"given-id", SOAP_MIME_BASE64, true}}) {
		SCOPED_TRACE(r.id ? r.id : "serial");
		f.gen1["putBinaryFile"] = answer1("putBinaryFile", "<resultCode>0</resultCode>");
		std::string href;
		char* out = nullptr;
		ASSERT_EQ(g.client.addAttachment(href, &out, "payload", 7, "text/plain", r.encoding, "desc", r.id), 0);
		ASSERT_EQ(href.rfind("cid:", 0), 0u);
		// Skips the four characters of "cid:"; the MIME header carries the bare id in angle
		// brackets.
		const std::string id = href.substr(4);
		if (r.id) {
			EXPECT_EQ(id, r.id);
		} else {
			EXPECT_EQ(id.size(), 32u);
			EXPECT_EQ(id.find_first_not_of(soaputil::kSerialChars), std::string::npos);
		}
		if (r.encodedBack) {
			ASSERT_NE(out, nullptr);
			// Seven bytes make two full groups of three and one byte left over, hence twelve
			// characters with two padding signs.
			EXPECT_STREQ(out, "cGF5bG9hZA==");
			// The encoded copy belongs to the caller and was allocated as an array.
			delete[] out;
		} else {
			EXPECT_EQ(out, nullptr);
		}
		// The record only points into href, so href must stay alive and unchanged until
		// putBinaryFile has returned.
		vomraxsd__VomraBinary file{const_cast<char*>("n.txt"), const_cast<char*>("text/plain"), 7,
			{const_cast<char*>(href.c_str())}};
		vomra__putBinaryFileResponse pr{};
		ASSERT_EQ(g.client.putBinaryFile("S", "f2", &file, pr), 0);
		const request q = f.requests().back();
		EXPECT_TRUE(has(q.body, "<content href=\"" + href + "\">")) << q.body;
		EXPECT_TRUE(has(q.body, "Content-ID: <" + id + ">\r\n")) << q.body;
		EXPECT_TRUE(has(q.body, "Content-Description: desc\r\n"));
		EXPECT_TRUE(has(q.body, r.encodedBack ? "\r\n\r\ncGF5bG9hZA==\r\n" : "\r\n\r\npayload\r\n")) << q.body;
	}
	// The next operation forgets what was queued.
	std::string href;
	// Queued and never sent: the following getBinaryFile has to discard it. The out pointer may be
	// null when the caller does not want the encoded text.
	ASSERT_EQ(g.client.addAttachment(href, nullptr, "zzz-unsent", 10, "text/plain", SOAP_MIME_BINARY, nullptr, nullptr),
		0);
	f.gen1["getBinaryFile"] = file_answer();
	// Applies to every table answer from here on, so it is set only after the plain XML answers of
	// the loop have been served.
	f.type = "multipart/related; boundary=B";
	vomra__getBinaryFileResponse gr{};
	ASSERT_EQ(g.client.getBinaryFile("S", "f1", gr), 0);
	EXPECT_FALSE(has(f.requests().back().body, "zzz-unsent"));

	vomra_zoltrane::attachment missing;
	// An unknown id fails with -1 and leaves the attachment empty; not even the file name passed
	// in is stored.
	EXPECT_EQ(g.client.getAttachment("cid:nope", "x", "y", missing), -1);
	EXPECT_EQ(missing.ptr, nullptr);
	EXPECT_EQ(missing.filename, nullptr);
	vomra_zoltrane::attachment a;
	EXPECT_EQ(g.client.getAttachment(gr.getBinaryFileResult->file->content.href, "a.png", "image/png", a), 0);
	EXPECT_EQ(std::string(a.ptr, a.size), "PNG");
	EXPECT_TRUE(a.isString);  // text/plain
	// A string attachment has a zero byte just behind its content, outside the reported size of 3.
	EXPECT_EQ(a.ptr[3], 0);
	EXPECT_STREQ(a.id, "k1");
	EXPECT_STREQ(a.type, "text/plain");
	EXPECT_STREQ(a.description, "d");
	EXPECT_STREQ(a.filename, "a.png");
	EXPECT_STREQ(a.mimetype, "image/png");
	// No href: nothing to look for.
	vomra_zoltrane::attachment none;
	// Unlike an unknown id, a null href counts as success: it returns 0 with an empty attachment,
	// so a result of 0 does not prove that there are bytes.
	EXPECT_EQ(g.client.getAttachment(nullptr, nullptr, nullptr, none), 0);
	EXPECT_EQ(none.ptr, nullptr);
	g.client.end_call();
}

// Calls the record's get directly on hand-made parts, without a client or server. It covers the
// decoding, the choice between string and binary by MIME type, and taking several parts in a row.
TEST(SoapClient, ReceivedAttachmentRecord)
{
	struct row {
		const char* type;
		soap_mime_encoding encoding;
		std::string bytes;
		std::string expected;
		bool isString;
	};
	// The explicit length 3 keeps the embedded zero, where a plain literal would stop after "a".
	// In the text/xml row the line break inside the base64 is skipped: "PHg+" gives the three
	// bytes <x> and "PC94Pg==" the four bytes </x>, seven in all. Octet streams count as strings
	// here, images do not.
	const std::vector<row> rows = {
		{"application/octet-stream", SOAP_MIME_BINARY, std::string("a\0b", 3), std::string("a\0b", 3), true},
		{"image/png", SOAP_MIME_BINARY, "PNG", "PNG", false},
		{"text/xml", SOAP_MIME_BASE64, "PHg+\r\nPC94Pg==", "<x></x>", true},
		{"image/gif", SOAP_MIME_BASE64, "R0lG", "GIF", false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.type);
		soap_multipart part;
		part.type = r.type;
		part.encoding = r.encoding;
		part.bytes = r.bytes;
		part.id = "i";
		part.location = "loc";
		vomra_zoltrane::attachment a;
		a.get(&part, nullptr, "m/t");
		ASSERT_EQ(a.size, r.expected.size());
		// Compares by size, since a C string comparison would stop at the embedded zero.
		EXPECT_EQ(std::string(a.ptr, a.size), r.expected);
		EXPECT_EQ(a.isString, r.isString);
		if (r.isString) {
			EXPECT_EQ(a.ptr[a.size], 0);
		}
		// Still the encoding the part arrived with, although base64 content has been decoded by
		// now; do not decode again on the strength of this field.
		EXPECT_EQ(a.encoding, r.encoding);
		EXPECT_STREQ(a.location, "loc");
		EXPECT_EQ(a.options, nullptr);
		EXPECT_EQ(a.filename, nullptr);
		EXPECT_STREQ(a.mimetype, "m/t");
		// Taking another part replaces the first without leaking it.
		a.get(&part, "f", nullptr);
		EXPECT_STREQ(a.filename, "f");
		// A null part changes nothing: the record keeps the earlier file name "f" and ignores "g".
		a.get(nullptr, "g", nullptr);
		EXPECT_STREQ(a.filename, "f");
	}
}

// After free_data the client object still exists but has no context. Operations must return
// kNoContext before anything reaches the server, and the simple queries must still answer.
TEST(SoapClient, WithoutContext)
{
	fake f;
	client_guard g(f);
	g.client.free_data();
	EXPECT_FALSE(g.client.valid());
	EXPECT_EQ(g.client.get_soap_errnum(), vomra_zoltrane::kNoContext);
	vomra__callResponse r{};
	EXPECT_EQ(g.client.call("S", "m", "a", r), vomra_zoltrane::kNoContext);
	std::string href;
	EXPECT_EQ(g.client.addAttachment(href, nullptr, "x", 1, "t", SOAP_MIME_BINARY, nullptr, nullptr),
		vomra_zoltrane::kNoContext);
	EXPECT_EQ(g.client.soap_get_eof_message(), nullptr);
	EXPECT_TRUE(f.requests().empty());
	// The endpoint survives the loss of the context, and the argument does not replace it.
	EXPECT_STREQ(g.client.getEndpoint("ignored"), f.server.url().c_str());
}

TEST(SoapClient, ContentTypesBySoapVersion)
{
	// The request's content type: the default of the version, or the setting.
	struct row {
		int16_t version;
		const char* httpType;
		const char* expected;
	};
	// An empty setting selects the default of the SOAP version; a non-empty one is sent exactly as
	// given, with no charset added.
	for (const row& r : {row{1, "", "text/xml; charset=utf-8"}, row{2, "", "application/soap+xml; charset=utf-8"},
			 row{1, "text/x-custom", "text/x-custom"}}) {
		fake f;
		f.gen1["logout"] = answer1("logout", "<resultCode>0</resultCode>");
		// Built directly because client_guard has no parameter for the content type. The log
		// function is null here, so the client has to work without one.
		vomra_zoltrane c(f.server.url().c_str(), nullptr, "", 0, "", "", 1, "", "", "", r.httpType, "", "", "",
			r.version, 1, 0, 0);
		vomra__logoutResponse lo{};
		c.logout("S", lo);
		// Only the request that reached the server matters in this test, so the return code of
		// logout is not looked at.
		ASSERT_EQ(f.requests().size(), 1u);
		EXPECT_EQ(f.requests()[0].header("Content-Type"), r.expected);
	}
	// The remaining checks ask the lookup function directly, which needs neither a client nor a
	// server.
	EXPECT_STREQ(soap_default_content_type(1, kSoapCtSoapMultipart), "application/xop+xml; text/xml; charset=utf-8");
	EXPECT_STREQ(soap_default_content_type(2, kSoapCtSoapMultipart),
		"application/xop+xml; charset=utf-8; type=\"application/soap+xml\"");
	EXPECT_STREQ(soap_default_content_type(1, kSoapCtHttpMultipart), "application/xop+xml; charset=utf-8");
	EXPECT_STREQ(soap_default_content_type(2, kSoapCtHttpMultipartStartInfo), "application/soap+xml; charset=utf-8");
}

}  // namespace soap_client_tests
