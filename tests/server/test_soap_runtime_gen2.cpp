// The second-generation messages on the wire: the literal request form
// (xsi:type, field order, null and empty fields, repeated conditions,
// optional times, action and endpoint), the results of the operations read
// back from a loopback server (every result class, fields in any order,
// unknown fields, "result" for "return", wrong and derived types, faults),
// and file contents out (MTOM part or DIME record) and in (inline Base64,
// xop:Include, href to a DIME or MIME attachment).

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "base/base64.h"
#include "server/soap_attach.h"
#include "server/soap_envelope.h"
#include "server/soap_gen2.h"
#include "server/soap_runtime.h"
#include "soap_fake_server.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_gen2_tests {

using namespace newsoap;
using soaptest::answer;
using soaptest::loopback;
using soaptest::ns_of;
using soaptest::request;

std::string envelope(const std::string& inner)
{
	return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
		   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
		   "xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" xmlns:ns1=\"" +
		ns_of("ns1") + "\"><SOAP-ENV:Body>" + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The answer of an operation: "ns1:<op>Response" around the inner text.
std::string response(const std::string& op, const std::string& inner)
{
	return envelope("<ns1:" + op + "Response>" + inner + "</ns1:" + op + "Response>");
}

// The loopback server of these tests: unknown actions get a client fault.
struct fake : soaptest::by_action {
	fake() : by_action(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode></SOAP-ENV:Fault>")) {}
};

using ctx_guard = soaptest::context;

// The body element of a request without the envelope around it.
std::string operation(const std::string& body)
{
	const size_t start = body.find("<ns1:");
	const size_t end = body.find("</SOAP-ENV:Body>");
	return start == std::string::npos || end == std::string::npos ? body : body.substr(start, end - start);
}

char* txt(const char* s)
{
	return const_cast<char*>(s);
}

TEST(SoapGen2, RequestForms)
{
	fake f;
	for (const char* op : {"login", "logout", "getProductList", "autovomraSetStart", "autovomraSetDone",
			 "checkoutDocument", "getMessage", "autovomraGetNextHotfolder", "uploadMetaData"})
		f.answers[op] = response(op, "");
	ctx_guard g;
	const std::string url = f.server.url();

	ns1__login login{txt("u"), txt("p<w"), txt("c"), txt("de")};
	ns1__loginResponse lr;
	EXPECT_EQ(soap_call___ns1__login(g.ctx, url.c_str(), "login", &login, &lr), kSoapOK);
	ns1__logout noSession;
	ns1__logoutResponse lo;
	EXPECT_EQ(soap_call___ns1__logout(g.ctx, url.c_str(), "logout", &noSession, &lo), kSoapOK);
	ns1__logout emptySession{txt("")};
	EXPECT_EQ(soap_call___ns1__logout(g.ctx, url.c_str(), "logout", &emptySession, &lo), kSoapOK);

	ns1__vomraCondition c1{txt("id"), txt("="), txt("5")};
	ns1__vomraCondition c2{txt("name"), txt("like"), nullptr};
	ns1__vomraCondition* two[] = {&c1, &c2};
	ns1__getProductList pl;
	pl.sessionId = txt("S");
	pl.__sizeconditions = 2;
	pl.conditions = two;
	ns1__getProductListResponse plr;
	EXPECT_EQ(soap_call___ns1__getProductList(g.ctx, url.c_str(), "getProductList", &pl, &plr), kSoapOK);

	ns1__autovomraSetStart noStart{txt("S"), 7, nullptr, 2, txt("c")};
	ns1__autovomraSetStartResponse ssr;
	EXPECT_EQ(soap_call___ns1__autovomraSetStart(g.ctx, url.c_str(), "autovomraSetStart", &noStart, &ssr), kSoapOK);
	int64_t start = 1767323045;  // 2026-01-02T03:04:05Z
	int64_t end = 0;
	ns1__autovomraSetDone done{txt("S"), 7, 3, &start, &end, -1};
	ns1__autovomraSetDoneResponse sdr;
	EXPECT_EQ(soap_call___ns1__autovomraSetDone(g.ctx, url.c_str(), "autovomraSetDone", &done, &sdr), kSoapOK);
	ns1__checkoutDocument co{txt("S"), txt("D1"), nullptr, txt("cb"), txt("")};
	ns1__checkoutDocumentResponse cor;
	EXPECT_EQ(soap_call___ns1__checkoutDocument(g.ctx, url.c_str(), "checkoutDocument", &co, &cor), kSoapOK);
	ns1__getMessage gm{nullptr, 5};
	ns1__getMessageResponse gmr;
	EXPECT_EQ(soap_call___ns1__getMessage(g.ctx, url.c_str(), "getMessage", &gm, &gmr), kSoapOK);
	ns1__autovomraGetNextHotfolder hf{txt("S"), txt("prog"), nullptr, 1, 4};
	ns1__autovomraGetNextHotfolderResponse hfr;
	EXPECT_EQ(
		soap_call___ns1__autovomraGetNextHotfolder(g.ctx, url.c_str(), "autovomraGetNextHotfolder", &hf, &hfr), kSoapOK);
	ns1__serverDocument meta;  // no contents: an empty content element
	meta.documentID = txt("D2");
	ns1__uploadMetaData up{txt("S"), txt("D2"), &meta, nullptr};
	ns1__uploadMetaDataResponse upr;
	EXPECT_EQ(soap_call___ns1__uploadMetaData(g.ctx, url.c_str(), "uploadMetaData", &up, &upr), kSoapOK);

	const std::string expected[] = {
		"<ns1:login xsi:type=\"ns1:login\"><user>u</user><password>p&lt;w</password><client>c</client>"
		"<language>de</language></ns1:login>",
		"<ns1:logout xsi:type=\"ns1:logout\"></ns1:logout>",
		"<ns1:logout xsi:type=\"ns1:logout\"><sessionId></sessionId></ns1:logout>",
		"<ns1:getProductList xsi:type=\"ns1:getProductList\"><sessionId>S</sessionId>"
		"<conditions xsi:type=\"ns1:vomraCondition\"><expr>id</expr><op>=</op><value>5</value></conditions>"
		"<conditions xsi:type=\"ns1:vomraCondition\"><expr>name</expr><op>like</op></conditions>"
		"</ns1:getProductList>",
		"<ns1:autovomraSetStart xsi:type=\"ns1:autovomraSetStart\"><sessionId>S</sessionId><id>7</id>"
		"<status>2</status><client>c</client></ns1:autovomraSetStart>",
		"<ns1:autovomraSetDone xsi:type=\"ns1:autovomraSetDone\"><sessionId>S</sessionId><id>7</id><status>3</status>"
		"<starttime>2026-01-02T03:04:05Z</starttime><endtime>1970-01-01T00:00:00Z</endtime><exitValue>-1</exitValue>"
		"</ns1:autovomraSetDone>",
		"<ns1:checkoutDocument xsi:type=\"ns1:checkoutDocument\"><sessionID>S</sessionID><documentID>D1</documentID>"
		"<callback>cb</callback><options></options></ns1:checkoutDocument>",
		"<ns1:getMessage xsi:type=\"ns1:getMessage\"><resultCode>5</resultCode></ns1:getMessage>",
		"<ns1:autovomraGetNextHotfolder xsi:type=\"ns1:autovomraGetNextHotfolder\"><sessionId>S</sessionId>"
		"<program>prog</program><status>1</status><id>4</id></ns1:autovomraGetNextHotfolder>",
		"<ns1:uploadMetaData xsi:type=\"ns1:uploadMetaData\"><sessionID>S</sessionID><documentID>D2</documentID>"
		"<document xsi:type=\"ns1:serverDocument\"><content></content><documentID>D2</documentID></document>"
		"</ns1:uploadMetaData>",
	};
	const auto reqs = f.server.requests();
	ASSERT_EQ(reqs.size(), std::size(expected));
	for (size_t i = 0; i < reqs.size(); i++) {
		EXPECT_EQ(operation(reqs[i].body), expected[i]) << i;
		// Literal: no encoding style anywhere; the body is plain XML.
		EXPECT_EQ(reqs[i].body.find("encodingStyle"), std::string::npos) << i;
		EXPECT_EQ(reqs[i].header("Content-Type").rfind("text/xml", 0), 0u) << i;
	}
	EXPECT_EQ(reqs[0].header("SOAPAction"), "\"login\"");
	// Every prefix of the table is declared, "ns1" with its setting.
	EXPECT_NE(reqs[0].body.find("xmlns:ns1=\"" + ns_of("ns1") + "\""), std::string::npos);
	EXPECT_EQ(f.server.connections(), 1);  // keep-alive
}

TEST(SoapGen2, ActionAndEndpoint)
{
	const std::string fixed = soap_default_endpoint();
	EXPECT_EQ(fixed, "http://localhost:8080/VivovIvarozSOAP/VomraDovantService");
	fake f;
	f.answers[""] = response("logout", "<return><resultCode>0</resultCode></return>");
	ctx_guard g;
	soap_set_default_endpoint(f.server.url("/VivovIvarozSOAP/VomraDovantService"));
	ns1__logout lo{txt("S")};
	ns1__logoutResponse r;
	// No endpoint: the default address; no action: an empty one.
	EXPECT_EQ(soap_call___ns1__logout(g.ctx, nullptr, nullptr, &lo, &r), kSoapOK);
	soap_set_default_endpoint(fixed);
	ASSERT_NE(r.return_, nullptr);
	// A null response only sends.
	EXPECT_EQ(soap_call___ns1__logout(g.ctx, f.server.url().c_str(), "logout", &lo, nullptr), kSoapOK);
	const auto reqs = f.server.requests();
	ASSERT_EQ(reqs.size(), 2u);
	EXPECT_EQ(reqs[0].start, "POST /VivovIvarozSOAP/VomraDovantService HTTP/1.1");
	EXPECT_EQ(reqs[0].header("SOAPAction"), "\"\"");
	EXPECT_EQ(reqs[1].header("SOAPAction"), "\"logout\"");

	// SOAP 1.2: the envelope of that version, still literal; no action header
	// for an empty action.
	std::string answer12 = response("logout", "<return><resultCode>4</resultCode></return>");
	answer12.replace(answer12.find("http://schemas.xmlsoap.org/soap/envelope/"), 41, "http://www.w3.org/2003/05/soap-envelope");
	f.answers[""] = answer12;
	g.ctx->version = 2;
	ASSERT_EQ(soap_call___ns1__logout(g.ctx, f.server.url().c_str(), nullptr, &lo, &r), kSoapOK);
	ASSERT_NE(r.return_, nullptr);
	EXPECT_EQ(r.return_->resultCode, 4);
	const request last = f.server.requests().back();
	EXPECT_EQ(last.header("SOAPAction"), "");
	EXPECT_NE(last.body.find("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""), std::string::npos);
	EXPECT_EQ(last.body.find("encodingStyle"), std::string::npos);
	EXPECT_NE(last.body.find("<ns1:logout xsi:type=\"ns1:logout\"><sessionId>S</sessionId></ns1:logout>"),
		std::string::npos);
}

// The result code a call with an empty request reads; -1 for a failed call,
// -2 for a missing result.
template <class Request, class Response>
int code_of(soap* ctx, const char* url, const char* action, int (*run)(soap*, const char*, const char*, Request*, Response*))
{
	Request q;
	Response r;
	if (run(ctx, url, action, &q, &r))
		return -1;
	return r.return_ ? r.return_->resultCode : -2;
}

TEST(SoapGen2, ResultClasses)
{
	fake f;
	f.answers["login"] = response("login",
		"<return xsi:type=\"ns1:loginResult\"><sessionId>S-1</sessionId><extra><x/></extra><message>hello</message>"
		"<resultCode>0</resultCode></return>");
	f.answers["getMessage"] = response("getMessage", "<return><resultCode>5</resultCode><message>Price missing</message></return>");
	f.answers["setLanguage"] = response("setLanguage", "<return><message>ok</message><resultCode>3</resultCode></return>");
	f.answers["call"] = response("call",
		"<return xsi:type=\"ns1:callResult\"><resultCode>0</resultCode><item>a</item><item xsi:nil=\"true\"/>"
		"<other>x</other><item>b c</item></return>");
	f.answers["getList"] = response("getList",
		"<return><row xsi:type=\"ns1:row\"><item>a</item><item>1</item></row><row xsi:nil=\"true\"/>"
		"<resultCode>0</resultCode><row><item>c</item><item>3</item></row></return>");
	f.answers["getProductList"] = response("getProductList",
		"<return><resultCode>0</resultCode><productList xsi:type=\"ns1:vomraProduct\"><stringId>s</stringId><id>1</id>"
		"<name>P</name><forceDelete>true</forceDelete><classId>4</classId><pageitemId>9</pageitemId></productList>"
		"<productList><id>2</id><id2>22</id2><id3>33</id3><imageId>7</imageId><docId>8</docId><grid>g</grid>"
		"<gridId>5</gridId><gridelement>ge</gridelement><gridelementId>6</gridelementId><masterpage>M</masterpage>"
		"<num>n</num><panelStatementId>11</panelStatementId></productList></return>");
	f.answers["getElementList"] = response("getElementList",
		"<return><resultCode>0</resultCode><elementList><id>1</id><id2>2</id2><id3>3</id3><classId>4</classId>"
		"<pageitemId>5</pageitemId><formatString>f</formatString><stringId>s</stringId></elementList></return>");
	f.answers["documentStatus"] = response("documentStatus", "<return><status>4</status><resultCode>0</resultCode></return>");
	f.answers["autovomraGetNextJob"] = response("autovomraGetNextJob",
		"<return><resultCode>0</resultCode><job xsi:type=\"ns1:autovomraJob\"><templatePath>t</templatePath>"
		"<startTime>2026-01-02T03:04:05Z</startTime><statusId>2</statusId><id>9</id><doAgain>true</doAgain>"
		"<command>run</command><commandId>3</commandId><delay>10</delay><name>J</name><objectId>4</objectId>"
		"<objectPath>o</objectPath><priority>1</priority></job></return>");
	f.answers["autovomraGetNextHotfolder"] = response("autovomraGetNextHotfolder",
		"<return><resultCode>0</resultCode><hotfolder><command>c</command><commandId>1</commandId>"
		"<errorFolder>e</errorFolder><id>2</id><inFolder>i</inFolder><outFolder>o</outFolder><parameter>p</parameter>"
		"</hotfolder></return>");
	for (const char* op : {"logout", "putBinaryFile", "checkinDocument", "revertDocument", "uploadMetaData",
			 "autovomraSetStart", "autovomraSetStatus", "autovomraSetDone"})
		f.answers[op] = response(op, std::string("<return xsi:type=\"ns1:") + op + "Result\"><resultCode>" +
				std::to_string(strlen(op)) + "</resultCode></return>");
	ctx_guard g;
	const std::string url = f.server.url();
	const char* u = url.c_str();

	ns1__loginResponse login;
	ns1__login lq{txt("u"), txt("p"), nullptr, nullptr};
	ASSERT_EQ(soap_call___ns1__login(g.ctx, u, "login", &lq, &login), kSoapOK);
	ASSERT_NE(login.return_, nullptr);
	EXPECT_STREQ(login.return_->sessionId, "S-1");
	EXPECT_STREQ(login.return_->message, "hello");
	EXPECT_EQ(login.return_->resultCode, 0);

	ns1__getMessage gmq{txt("S"), 5};
	ns1__getMessageResponse gm;
	ASSERT_EQ(soap_call___ns1__getMessage(g.ctx, u, "getMessage", &gmq, &gm), kSoapOK);
	EXPECT_EQ(gm.return_->resultCode, 5);
	EXPECT_STREQ(gm.return_->message, "Price missing");
	ns1__setLanguage slq{txt("S"), txt("de")};
	ns1__setLanguageResponse sl;
	ASSERT_EQ(soap_call___ns1__setLanguage(g.ctx, u, "setLanguage", &slq, &sl), kSoapOK);
	EXPECT_EQ(sl.return_->resultCode, 3);
	EXPECT_STREQ(sl.return_->message, "ok");

	ns1__call cq{txt("S"), txt("m"), txt("a b")};
	ns1__callResponse call;
	ASSERT_EQ(soap_call___ns1__call(g.ctx, u, "call", &cq, &call), kSoapOK);
	ASSERT_EQ(call.return_->__sizeitem, 3);
	EXPECT_STREQ(call.return_->item[0], "a");
	EXPECT_EQ(call.return_->item[1], nullptr);
	EXPECT_STREQ(call.return_->item[2], "b c");

	ns1__getList glq{txt("S"), txt("sql"), txt("select x from t")};
	ns1__getListResponse list;
	ASSERT_EQ(soap_call___ns1__getList(g.ctx, u, "getList", &glq, &list), kSoapOK);
	ASSERT_EQ(list.return_->__sizerow, 3);
	ASSERT_NE(list.return_->row[0], nullptr);
	ASSERT_EQ(list.return_->row[0]->__sizeitem, 2);
	EXPECT_STREQ(list.return_->row[0]->item[1], "1");
	EXPECT_EQ(list.return_->row[1], nullptr);
	EXPECT_STREQ(list.return_->row[2]->item[0], "c");

	ns1__getProductList plq{txt("S")};
	ns1__getProductListResponse pl;
	ASSERT_EQ(soap_call___ns1__getProductList(g.ctx, u, "getProductList", &plq, &pl), kSoapOK);
	ASSERT_EQ(pl.return_->__sizeproductList, 2);
	const ns1__vomraProduct* p0 = pl.return_->productList[0];
	const ns1__vomraProduct* p1 = pl.return_->productList[1];
	EXPECT_EQ(p0->id, 1);
	EXPECT_STREQ(p0->name, "P");
	EXPECT_TRUE(p0->forceDelete);
	EXPECT_EQ(p0->classId, 4);
	EXPECT_EQ(p0->pageitemId, 9);
	EXPECT_STREQ(p0->stringId, "s");
	EXPECT_EQ(p0->grid, nullptr);
	EXPECT_EQ(p1->id2 + p1->id3 + p1->imageId + p1->docId + p1->gridId + p1->gridelementId + p1->panelStatementId,
		22 + 33 + 7 + 8 + 5 + 6 + 11);
	EXPECT_STREQ(p1->grid, "g");
	EXPECT_STREQ(p1->gridelement, "ge");
	EXPECT_STREQ(p1->masterpage, "M");
	EXPECT_STREQ(p1->num, "n");
	EXPECT_FALSE(p1->forceDelete);

	ns1__getElementList elq{txt("S"), txt("m"), txt("a")};
	ns1__getElementListResponse el;
	ASSERT_EQ(soap_call___ns1__getElementList(g.ctx, u, "getElementList", &elq, &el), kSoapOK);
	ASSERT_EQ(el.return_->__sizeelementList, 1);
	const ns1__vomraElement* e = el.return_->elementList[0];
	EXPECT_EQ(e->id * 10000 + e->id2 * 1000 + e->id3 * 100 + e->classId * 10 + e->pageitemId, 12345);
	EXPECT_STREQ(e->formatString, "f");
	EXPECT_STREQ(e->stringId, "s");

	ns1__documentStatus dsq{txt("S"), txt("D"), nullptr};
	ns1__documentStatusResponse ds;
	ASSERT_EQ(soap_call___ns1__documentStatus(g.ctx, u, "documentStatus", &dsq, &ds), kSoapOK);
	EXPECT_EQ(ds.return_->status, 4);

	ns1__autovomraGetNextJob jq{txt("S"), txt("p"), txt("c"), 1};
	ns1__autovomraGetNextJobResponse job;
	ASSERT_EQ(soap_call___ns1__autovomraGetNextJob(g.ctx, u, "autovomraGetNextJob", &jq, &job), kSoapOK);
	const ns1__autovomraJob* j = job.return_->job;
	ASSERT_NE(j, nullptr);
	EXPECT_EQ(j->id, 9);
	EXPECT_TRUE(j->doAgain);
	ASSERT_NE(j->startTime, nullptr);
	EXPECT_EQ(soap_datetime_text(*j->startTime), "2026-01-02T03:04:05Z");
	EXPECT_EQ(j->endTime, nullptr);  // optional and absent
	EXPECT_EQ(j->commandId + j->delay + j->objectId + j->priority + j->statusId, 3 + 10 + 4 + 1 + 2);
	EXPECT_STREQ(j->command, "run");
	EXPECT_STREQ(j->name, "J");
	EXPECT_STREQ(j->objectPath, "o");
	EXPECT_STREQ(j->templatePath, "t");

	ns1__autovomraGetNextHotfolder hq{txt("S")};
	ns1__autovomraGetNextHotfolderResponse hot;
	ASSERT_EQ(soap_call___ns1__autovomraGetNextHotfolder(g.ctx, u, "autovomraGetNextHotfolder", &hq, &hot), kSoapOK);
	const ns1__autovomraHotfolder* h = hot.return_->hotfolder;
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(h->id * 10 + h->commandId, 21);
	EXPECT_EQ(std::string(h->command) + h->errorFolder + h->inFolder + h->outFolder + h->parameter, "ceiop");

	// The results that hold only a code (each answered with its name's length).
	const std::pair<const char*, int> coded[] = {
		{"logout", code_of(g.ctx, u, "logout", soap_call___ns1__logout)},
		{"putBinaryFile", code_of(g.ctx, u, "putBinaryFile", soap_call___ns1__putBinaryFile)},
		{"checkinDocument", code_of(g.ctx, u, "checkinDocument", soap_call___ns1__checkinDocument)},
		{"revertDocument", code_of(g.ctx, u, "revertDocument", soap_call___ns1__revertDocument)},
		{"uploadMetaData", code_of(g.ctx, u, "uploadMetaData", soap_call___ns1__uploadMetaData)},
		{"autovomraSetStart", code_of(g.ctx, u, "autovomraSetStart", soap_call___ns1__autovomraSetStart)},
		{"autovomraSetStatus", code_of(g.ctx, u, "autovomraSetStatus", soap_call___ns1__autovomraSetStatus)},
		{"autovomraSetDone", code_of(g.ctx, u, "autovomraSetDone", soap_call___ns1__autovomraSetDone)},
	};
	for (const auto& [op, code] : coded)
		EXPECT_EQ(code, static_cast<int>(strlen(op))) << op;
	soap_end(g.ctx);
}

TEST(SoapGen2, ReturnEdgeCases)
{
	struct row {
		const char* name;
		std::string inner;
		int code;
		bool hasResult;
		int items;
	} rows[] = {
		{"no item: empty list", "<return><resultCode>0</resultCode></return>", kSoapOK, true, 0},
		{"result for return", "<result><resultCode>0</resultCode><item>x</item></result>", kSoapOK, true, 1},
		{"prefixed return", "<ns1:return><item>x</item><item>y</item></ns1:return>", kSoapOK, true, 2},
		{"other case", "<Return><item>x</item></Return>", kSoapOK, false, 0},
		{"no return", "", kSoapOK, false, 0},
		{"nil return", "<return xsi:nil=\"true\"/>", kSoapOK, false, 0},
		{"its class under another prefix",
			"<return xmlns:q=\"" + ns_of("ns1") + "\" xsi:type=\"q:callResult\"><item>x</item></return>", kSoapOK, true,
			1},
		{"a base class", "<return xsi:type=\"ns1:result\"><item>x</item></return>", kSoapType, false, 0},
		{"another class", "<return xsi:type=\"ns1:loginResult\"><item>x</item></return>", kSoapType, false, 0},
		{"class of another namespace", "<return xmlns:q=\"urn:other\" xsi:type=\"q:callResult\"/>", kSoapType, false, 0},
		{"wrong field type", "<return><resultCode xsi:type=\"xsd:boolean\">0</resultCode></return>", kSoapType, false,
			0},
		{"field not a number", "<return><resultCode>zero</resultCode></return>", kSoapType, false, 0},
	};
	for (const row& r : rows) {
		fake f;
		f.answers["call"] = response("call", r.inner);
		ctx_guard g;
		ns1__call q{txt("S"), txt("m"), nullptr};
		ns1__callResponse resp;
		EXPECT_EQ(soap_call___ns1__call(g.ctx, f.server.url().c_str(), "call", &q, &resp), r.code) << r.name;
		EXPECT_EQ(soap_error(g.ctx), r.code) << r.name;
		EXPECT_EQ(resp.return_ != nullptr, r.hasResult) << r.name;
		if (resp.return_) {
			EXPECT_EQ(resp.return_->__sizeitem, r.items) << r.name;
		}
	}
}

// The text without its last n bytes.
std::string cut(const std::string& text, size_t n)
{
	return text.substr(0, text.size() - n);
}

TEST(SoapGen2, OtherAnswers)
{
	const std::string answer = response("call", "<return><item>x</item></return>");
	struct row {
		const char* name;
		std::string body;
		int code;
		std::string type = "text/xml";
	} rows[] = {
		{"server fault", envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>down</faultstring>"
								  "</SOAP-ENV:Fault>"),
			kSoapSvrFault},
		{"another operation's answer", response("logout", "<return/>"), kSoapTagMismatch},
		{"first generation's answer",
			envelope("<vomra:callResponse xmlns:vomra=\"" + ns_of("vomra") + "\"><callResult/></vomra:callResponse>"),
			kSoapTagMismatch},
		{"empty body", envelope(""), kSoapNoTag},
		{"unclosed", cut(answer, 40), kSoapEOF},
		{"MIME part without end", "--B\r\nContent-Type: text/xml\r\n\r\n" + answer, kSoapEOF,
			"multipart/related; boundary=B"},
		{"DIME header cut short", cut(soap_dime_record(0x06, 2, "", "http://schemas.xmlsoap.org/soap/envelope/", answer),
									  answer.size() + 40),
			kSoapEOF, "application/dime"},
		{"ten megabytes of text in an item",
			response("call", "<return><item>" + std::string(10u << 20, 'x') + "</item></return>"), kSoapOK},
	};
	for (const row& r : rows) {
		fake f;
		f.answers["call"] = r.body;
		f.types["call"] = r.type;
		ctx_guard g;
		ns1__call q{txt("S"), txt("m"), nullptr};
		ns1__callResponse resp;
		EXPECT_EQ(soap_call___ns1__call(g.ctx, f.server.url().c_str(), "call", &q, &resp), r.code) << r.name;
		EXPECT_EQ(resp.return_ != nullptr, r.code == kSoapOK) << r.name;
		if (resp.return_) {
			ASSERT_EQ(resp.return_->__sizeitem, 1);
			EXPECT_EQ(strlen(resp.return_->item[0]), 10u << 20);
		}
	}
}

// The id of the outgoing attachment and its DIME record id.
const char* const kId = "cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i";

TEST(SoapGen2, ContentsOut)
{
	struct row {
		const char* name;
		bool mtom;
		const char* id;
		const char* type;
		std::string httpType;  // beginning of the request's content type
		std::string element;   // the content element in the envelope
		std::string attachment;  // a piece of the attachment's framing
	} rows[] = {
		{"MTOM on: MIME part", true, kId, "text/plain", "multipart/related;",
			"<content><xop:Include href=\"cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\"></xop:Include></content>",
			"Content-Type: text/plain\r\nContent-Transfer-Encoding: binary\r\n"
			"Content-ID: <0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i>\r\n\r\npay\nload\r\n--"},
		{"MTOM off: DIME record", false, kId, "text/plain", "application/dime",
			"<content href=\"cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\"></content>",
			soap_dime_record(0x02, 1, "0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i", "text/plain", "pay\nload")},
		{"no id nor type: inline", true, nullptr, nullptr, "text/xml",
			"<content>" + Base64Encode(reinterpret_cast<const unsigned char*>("pay\nload"), 8) + "</content>", ""},
	};
	for (const row& r : rows) {
		fake f;
		f.answers["putBinaryFile"] = response("putBinaryFile", "<return><resultCode>0</resultCode></return>");
		ctx_guard g;
		if (r.mtom)
			g.ctx->mode |= kSoapEncMTOM;
		const unsigned mode = g.ctx->mode;
		unsigned char bytes[] = {'p', 'a', 'y', '\n', 'l', 'o', 'a', 'd'};
		ns1__vomraBinary file;
		file.content.__ptr = bytes;
		file.content.__size = 8;
		file.content.id = const_cast<char*>(r.id);
		file.content.type = const_cast<char*>(r.type);
		file.filename = txt("n.txt");
		file.mimetype = txt("text/plain");
		file.size = 8;
		ns1__putBinaryFile q{txt("S"), txt("f2"), &file};
		ns1__putBinaryFileResponse resp;
		ASSERT_EQ(soap_call___ns1__putBinaryFile(g.ctx, f.server.url().c_str(), "putBinaryFile", &q, &resp), kSoapOK)
			<< r.name;
		ASSERT_NE(resp.return_, nullptr) << r.name;
		const request req = f.server.requests().back();
		EXPECT_EQ(req.header("Content-Type").rfind(r.httpType, 0), 0u) << r.name << ": " << req.header("Content-Type");
		EXPECT_NE(req.body.find("<file xsi:type=\"ns1:vomraBinary\">" + r.element +
					  "<filename>n.txt</filename><mimetype>text/plain</mimetype><size>8</size></file>"),
			std::string::npos)
			<< r.name << ": " << req.body;
		if (!r.attachment.empty()) {
			EXPECT_NE(req.body.find(r.attachment), std::string::npos) << r.name;
		}
		EXPECT_TRUE(g.ctx->out_parts.empty()) << r.name;
		EXPECT_EQ(g.ctx->mode, mode) << r.name;  // the call leaves the modes as they were
	}
}

TEST(SoapGen2, ContentsIn)
{
	const std::string fileRecord = "<filename>a.png</filename><mimetype>image/png</mimetype><size>3</size>";
	const std::string docAnswer = response("checkoutDocument",
		"<return><resultCode>0</resultCode><document xsi:type=\"ns1:serverDocument\"><documentID>D1</documentID>"
		"<content href=\"cid:k9\"/><path>/p</path></document></return>");
	struct row {
		const char* name;
		std::string op;
		std::string body;
		std::string type;
		std::string bytes;
		const char* id;  // of the include record, null for inline contents
	} rows[] = {
		{"inline Base64", "getBinaryFile",
			response("getBinaryFile",
				"<return><resultCode>0</resultCode><file>" + fileRecord + "<content>UE5H\r\n</content></file></return>"),
			"text/xml", "PNG", nullptr},
		{"xop:Include to a MIME part", "getBinaryFile",
			"--B\r\nContent-Type: application/xop+xml\r\nContent-ID: <root>\r\n\r\n" +
				response("getBinaryFile",
					"<return><resultCode>0</resultCode><file>" + fileRecord +
						"<content><xop:Include href=\"cid:k1\"/></content></file></return>") +
				"\r\n--B\r\nContent-Type: image/png\r\nContent-ID: <k1>\r\n\r\n" + std::string("P\0G", 3) +
				"\r\n--B--\r\n",
			"multipart/related; boundary=B; start=\"<root>\"", std::string("P\0G", 3), "k1"},
		{"href to a DIME record", "checkoutDocument",
			soap_dime_record(0x04, 2, "", "http://schemas.xmlsoap.org/soap/envelope/", docAnswer) +
				soap_dime_record(0x02, 1, "k9", "application/x-vezi", "VEZI"),
			"application/dime", "VEZI", "k9"},
		{"href to a MIME part", "checkoutDocument",
			"--B\r\nContent-Type: text/xml\r\n\r\n" + docAnswer +
				"\r\n--B\r\nContent-Type: application/x-vezi\r\nContent-ID: <k9>\r\n\r\nVEZI\r\n--B--\r\n",
			"multipart/related; boundary=B", "VEZI", "k9"},
	};
	for (const row& r : rows) {
		fake f;
		f.answers[r.op] = r.body;
		f.types[r.op] = r.type;
		ctx_guard g;
		const char* u = nullptr;
		const std::string url = f.server.url();
		u = url.c_str();
		const _xop__Include* content = nullptr;
		ns1__getBinaryFile gq{txt("S"), txt("f1")};
		ns1__getBinaryFileResponse gr;
		ns1__checkoutDocument cq{txt("S"), txt("D1")};
		ns1__checkoutDocumentResponse cr;
		if (r.op == "getBinaryFile") {
			ASSERT_EQ(soap_call___ns1__getBinaryFile(g.ctx, u, "getBinaryFile", &gq, &gr), kSoapOK) << r.name;
			ASSERT_NE(gr.return_, nullptr);
			ASSERT_NE(gr.return_->file, nullptr) << r.name;
			EXPECT_STREQ(gr.return_->file->filename, "a.png") << r.name;
			EXPECT_EQ(gr.return_->file->size, 3) << r.name;
			content = &gr.return_->file->content;
		} else {
			ASSERT_EQ(soap_call___ns1__checkoutDocument(g.ctx, u, "checkoutDocument", &cq, &cr), kSoapOK) << r.name;
			ASSERT_NE(cr.return_, nullptr);
			ASSERT_NE(cr.return_->document, nullptr) << r.name;
			EXPECT_STREQ(cr.return_->document->documentID, "D1") << r.name;
			EXPECT_STREQ(cr.return_->document->path, "/p") << r.name;
			EXPECT_EQ(cr.return_->document->filename, nullptr) << r.name;
			content = &cr.return_->document->content;
		}
		ASSERT_NE(content->__ptr, nullptr) << r.name;
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->__ptr), static_cast<size_t>(content->__size)),
			r.bytes)
			<< r.name;
		EXPECT_EQ(content->__ptr[content->__size], 0) << r.name;  // a zero byte after the contents
		if (r.id) {
			EXPECT_STREQ(content->id, r.id) << r.name;
		} else {
			EXPECT_EQ(content->id, nullptr) << r.name;
		}
		soap_end(g.ctx);
	}
	// A reference to an attachment the answer does not carry.
	fake f;
	f.answers["checkoutDocument"] = docAnswer;
	ctx_guard g;
	ns1__checkoutDocument cq{txt("S"), txt("D1")};
	ns1__checkoutDocumentResponse cr;
	EXPECT_EQ(soap_call___ns1__checkoutDocument(g.ctx, f.server.url().c_str(), "checkoutDocument", &cq, &cr),
		kSoapMimeHref);
	EXPECT_EQ(cr.return_, nullptr);
}

// The reader of a received answer is the one the calls use.
TEST(SoapGen2, ReadsParsedAnswer)
{
	ctx_guard g;
	soap_begin_call(g.ctx);
	ASSERT_EQ(soap_read_answer(g.ctx, "text/xml",
				  response("downloadMetaData",
					  "<return><resultCode>2</resultCode><document><content>VkVa</content><filename>m.xml</filename>"
					  "</document></return>")),
		kSoapOK);
	ns1__downloadMetaDataResponse r;
	ASSERT_EQ(soap_get_response(g.ctx, &r), kSoapOK);
	ASSERT_NE(r.return_, nullptr);
	EXPECT_EQ(r.return_->resultCode, 2);
	ASSERT_NE(r.return_->document, nullptr);
	EXPECT_STREQ(r.return_->document->filename, "m.xml");
	EXPECT_EQ(r.return_->document->content.__size, 3);
	ns1__loginResponse other;
	EXPECT_EQ(soap_get_response(g.ctx, &other), kSoapTagMismatch);
	EXPECT_EQ(other.return_, nullptr);
}


// The whole exchange against the end-to-end tests' fake server, which parses
// the requests on its own and logs what it understood.
TEST(SoapGen2, AgainstTheFakeServer)
{
	soaptest::python_fake fake;
	ASSERT_TRUE(fake.start(R"({
		"generation": 2, "handshake": "stringpara=off charset=utf8", "sessions": ["S-7"],
		"rules": [
			{"op": "getList", "list": [["a", "1"], null, ["c", "3"]]},
			{"op": "call", "result": ["x", "y z"]},
			{"op": "getBinaryFile", "match": {"fileId": "inline"},
				"file": {"filename": "a.txt", "mimetype": "text/plain", "size": 3, "content": "ABC"}},
			{"op": "getBinaryFile", "match": {"fileId": "mtom"},
				"file": {"filename": "b.txt", "mimetype": "text/plain", "content": "MTOM", "mtom": true, "id": "m1"}},
			{"op": "getBinaryFile", "match": {"fileId": "dime"},
				"file": {"filename": "c.txt", "mimetype": "text/plain", "content": "DIME", "dime": true, "id": "d1"}},
			{"op": "getBinaryFile", "match": {"fileId": "href"},
				"file": {"filename": "d.txt", "mimetype": "text/plain", "content": "HREF", "href": true, "id": "h1"}},
			{"op": "getProductList", "productList": [{"id": 1, "name": "P", "forceDelete": true}, {"id": 2}]},
			{"op": "autovomraGetNextJob", "job": {"id": 9, "starttime": "2026-01-02T03:04:05Z"}},
			{"op": "documentStatus", "status": 3}
		]})"))
		<< fake.failure;
	ctx_guard g;
	const std::string url = fake.url();
	const char* u = url.c_str();

	ns1__login lq{txt("u"), txt("secret"), txt("db"), txt("de")};
	ns1__loginResponse login;
	ASSERT_EQ(soap_call___ns1__login(g.ctx, u, "login", &lq, &login), kSoapOK);
	ASSERT_NE(login.return_, nullptr);
	EXPECT_STREQ(login.return_->sessionId, "S-7");
	EXPECT_STREQ(login.return_->message, "stringpara=off charset=utf8");

	ns1__getList glq{txt("S-7"), txt("sql"), txt("select x from t")};
	ns1__getListResponse list;
	ASSERT_EQ(soap_call___ns1__getList(g.ctx, u, "getList", &glq, &list), kSoapOK);
	ASSERT_EQ(list.return_->__sizerow, 3);
	EXPECT_STREQ(list.return_->row[0]->item[0], "a");
	EXPECT_EQ(list.return_->row[1], nullptr);
	EXPECT_STREQ(list.return_->row[2]->item[1], "3");

	ns1__call cq{txt("S-7"), txt("m"), txt("a b")};
	ns1__callResponse call;
	ASSERT_EQ(soap_call___ns1__call(g.ctx, u, "call", &cq, &call), kSoapOK);
	ASSERT_EQ(call.return_->__sizeitem, 2);
	EXPECT_STREQ(call.return_->item[1], "y z");

	const std::pair<const char*, const char*> files[] = {
		{"inline", "ABC"}, {"mtom", "MTOM"}, {"dime", "DIME"}, {"href", "HREF"}};
	for (const auto& [id, bytes] : files) {
		ns1__getBinaryFile q{txt("S-7"), txt(id)};
		ns1__getBinaryFileResponse r;
		ASSERT_EQ(soap_call___ns1__getBinaryFile(g.ctx, u, "getBinaryFile", &q, &r), kSoapOK) << id;
		ASSERT_NE(r.return_->file, nullptr) << id;
		const _xop__Include& c = r.return_->file->content;
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.__ptr), static_cast<size_t>(c.__size)), bytes) << id;
	}

	ns1__vomraCondition c1{txt("id"), txt("="), txt("5")};
	ns1__vomraCondition c2{txt("name"), txt("="), txt("x")};
	ns1__vomraCondition* two[] = {&c1, &c2};
	ns1__getProductList plq;
	plq.sessionId = txt("S-7");
	plq.__sizeconditions = 2;
	plq.conditions = two;
	ns1__getProductListResponse pl;
	ASSERT_EQ(soap_call___ns1__getProductList(g.ctx, u, "getProductList", &plq, &pl), kSoapOK);
	ASSERT_EQ(pl.return_->__sizeproductList, 2);
	EXPECT_STREQ(pl.return_->productList[0]->name, "P");
	EXPECT_TRUE(pl.return_->productList[0]->forceDelete);
	EXPECT_EQ(pl.return_->productList[1]->id, 2);

	ns1__autovomraGetNextJob jq{txt("S-7"), txt("p"), txt("c"), 1};
	ns1__autovomraGetNextJobResponse job;
	ASSERT_EQ(soap_call___ns1__autovomraGetNextJob(g.ctx, u, "autovomraGetNextJob", &jq, &job), kSoapOK);
	ASSERT_NE(job.return_->job, nullptr);
	ASSERT_NE(job.return_->job->startTime, nullptr);
	EXPECT_EQ(soap_datetime_text(*job.return_->job->startTime), "2026-01-02T03:04:05Z");

	ns1__documentStatus dq{txt("S-7"), txt("D1"), txt("cb")};
	ns1__documentStatusResponse ds;
	ASSERT_EQ(soap_call___ns1__documentStatus(g.ctx, u, "documentStatus", &dq, &ds), kSoapOK);
	EXPECT_EQ(ds.return_->status, 3);

	// File contents out: DIME with MTOM off, a MIME part with it on.
	unsigned char bytes[] = {'p', 'a', 'y', 'l', 'o', 'a', 'd'};
	ns1__vomraBinary file;
	file.content.__ptr = bytes;
	file.content.__size = 7;
	file.content.id = const_cast<char*>(kId);
	file.content.type = txt("text/plain");
	file.filename = txt("n.txt");
	file.size = 7;
	ns1__putBinaryFile pq{txt("S-7"), txt("f2"), &file};
	ns1__putBinaryFileResponse put;
	ASSERT_EQ(soap_call___ns1__putBinaryFile(g.ctx, u, "putBinaryFile", &pq, &put), kSoapOK);
	g.ctx->mode |= kSoapEncMTOM;
	ASSERT_EQ(soap_call___ns1__putBinaryFile(g.ctx, u, "putBinaryFile", &pq, &put), kSoapOK);

	const auto log = fake.requests();
	ASSERT_EQ(log.size(), 12u);
	const std::pair<size_t, std::string> seen[] = {
		{0, "\"fields\": {\"client\": \"db\", \"language\": \"de\", \"password\": \"secret\", \"user\": \"u\"}"},
		{0, "\"generation\": 2"},
		{0, "\"op\": \"login\""},
		{1, "\"fields\": {\"arg\": \"select x from t\", \"method\": \"sql\", \"sessionId\": \"S-7\"}"},
		{7, "\"fields\": {\"conditions\": [{\"expr\": \"id\", \"op\": \"=\", \"value\": \"5\"}, "
			"{\"expr\": \"name\", \"op\": \"=\", \"value\": \"x\"}], \"sessionId\": \"S-7\"}"},
		{9, "\"fields\": {\"callback\": \"cb\", \"documentID\": \"D1\", \"sessionID\": \"S-7\"}"},
		{10, "\"Content-Type\": \"application/dime\""},
		{10, "\"attachments\": [{\"id\": \"0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\", \"size\": 7, \"text\": \"payload\", "
			 "\"type\": \"text/plain\"}]"},
		{10, "\"content\": {\"href\": \"cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\"}"},
		{11, "\"Content-Type\": \"multipart/related;"},
		{11, "\"attachments\": [{\"id\": \"0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\", \"size\": 7, \"text\": \"payload\", "
			 "\"type\": \"text/plain\"}]"},
		{11, "\"content\": {\"href\": \"cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\"}"},
	};
	for (const auto& [line, piece] : seen)
		EXPECT_NE(log[line].find(piece), std::string::npos) << line << ": " << piece << "\nin: " << log[line];
	soap_end(g.ctx);
}

}  // namespace soap_gen2_tests
