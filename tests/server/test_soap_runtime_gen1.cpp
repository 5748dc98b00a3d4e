// The first-generation messages on the wire: request forms (null and empty
// fields, empty and absent arrays, times), the action and endpoint, and the
// results of the operations read back from a loopback server (lists, rows,
// products, jobs, attachments, missing and misnamed result children, faults
// and wrong types).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/soap_envelope.h"
#include "server/soap_gen1.h"
#include "server/soap_http.h"
#include "server/soap_runtime.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_gen1_tests {

using soaptest::after;
using soaptest::answer;
using soaptest::loopback;
using soaptest::request;

using soaptest::ns_of;

std::string envelope(const std::string& inner)
{
	return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
		   "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
		   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
		   "xmlns:vx=\"" +
		ns_of("vomraxsd") + "\" xmlns:vomra=\"" + ns_of("vomra") + "\"><SOAP-ENV:Body>" + inner +
		"</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The loopback server of these tests: unknown actions get a client fault.
struct fake : soaptest::by_action {
	fake() : by_action(envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode></SOAP-ENV:Fault>")) {}
};

using ctx_guard = soaptest::context;

// The body element of a request without the envelope around it.
std::string operation(const std::string& body)
{
	const size_t start = body.find("<vomra:");
	const size_t end = body.find("</SOAP-ENV:Body>");
	return start == std::string::npos || end == std::string::npos ? body : body.substr(start, end - start);
}

TEST(SoapGen1, RequestForms)
{
	fake f;
	f.answers["logout"] = envelope("<vomra:logoutResponse><logoutResult><resultCode>0</resultCode></logoutResult>"
								   "</vomra:logoutResponse>");
	f.answers["getProductList"] = envelope("<vomra:getProductListResponse/>");
	f.answers["autovomraSetStart"] = envelope("<vomra:autovomraSetStartResponse/>");
	ctx_guard g;
	const std::string url = f.server.url();
	vomra__logoutResponse lo;
	EXPECT_EQ(soap_call_vomra__logout(g.ctx, url.c_str(), nullptr, nullptr, &lo), kSoapOK);
	EXPECT_EQ(soap_call_vomra__logout(g.ctx, url.c_str(), nullptr, "", &lo), kSoapOK);
	ArrayOfVomraCondition none{nullptr, 0};
	vomraxsd__VomraCondition c1{const_cast<char*>("id"), const_cast<char*>("="), const_cast<char*>("5")};
	vomraxsd__VomraCondition* items[] = {&c1, nullptr};
	ArrayOfVomraCondition two{items, 2};
	vomra__getProductListResponse pl;
	EXPECT_EQ(soap_call_vomra__getProductList(g.ctx, url.c_str(), nullptr, "S", &none, nullptr, &pl), kSoapOK);
	EXPECT_EQ(pl.getProductListResult, nullptr);
	EXPECT_EQ(soap_call_vomra__getProductList(g.ctx, url.c_str(), nullptr, "S", nullptr, &two, &pl), kSoapOK);
	vomra__autovomraSetStartResponse ss;
	EXPECT_EQ(soap_call_vomra__autovomraSetStart(g.ctx, url.c_str(), nullptr, "S", 7, 0, 2, "c&d", &ss), kSoapOK);
	EXPECT_EQ(soap_call_vomra__autovomraSetStart(g.ctx, url.c_str(), nullptr, "S", 7, INT64_MAX, 2, nullptr, &ss), kSoapOK);

	const std::string expected[] = {
		"<vomra:logout></vomra:logout>",
		"<vomra:logout><sessionId></sessionId></vomra:logout>",
		"<vomra:getProductList><sessionId>S</sessionId><conditions></conditions></vomra:getProductList>",
		"<vomra:getProductList><sessionId>S</sessionId><parentConditions xsi:type=\"SOAP-ENC:Array\" "
		"SOAP-ENC:arrayType=\"vomraxsd:VomraCondition[2]\"><item><expr>id</expr><op>=</op><value>5</value></item>"
		"<item xsi:nil=\"true\"></item></parentConditions></vomra:getProductList>",
		"<vomra:autovomraSetStart><sessionId>S</sessionId><id>7</id><starttime>1970-01-01T00:00:00Z</starttime>"
		"<status>2</status><client>c&amp;d</client></vomra:autovomraSetStart>",
		"<vomra:autovomraSetStart><sessionId>S</sessionId><id>7</id><starttime>1969-12-31T23:59:59Z</starttime>"
		"<status>2</status></vomra:autovomraSetStart>",
	};
	const auto reqs = f.server.requests();
	ASSERT_EQ(reqs.size(), std::size(expected));
	for (size_t i = 0; i < reqs.size(); i++)
		EXPECT_EQ(operation(reqs[i].body), expected[i]);
	EXPECT_EQ(reqs[0].header("SOAPAction"), "\"logout\"");
	EXPECT_EQ(f.server.connections(), 1);  // keep-alive
}

TEST(SoapGen1, LoginResults)
{
	struct row {
		const char* name;
		std::string inner;
		int code;
		bool hasResult;
		const char* session;
	} rows[] = {
		{"plain",
			"<vomra:loginResponse><loginResult xsi:type=\"vx:LoginResult\"><message>m</message><sessionId>S-1</sessionId>"
			"<resultCode>0</resultCode></loginResult></vomra:loginResponse>",
			kSoapOK, true, "S-1"},
		{"return for result", "<vomra:loginResponse><loginReturn><sessionId>S-2</sessionId></loginReturn></vomra:loginResponse>",
			kSoapOK, true, "S-2"},
		{"other case", "<vomra:loginResponse><LoginResult><sessionId>S-3</sessionId></LoginResult></vomra:loginResponse>",
			kSoapOK, false, nullptr},
		{"no result", "<vomra:loginResponse/>", kSoapOK, false, nullptr},
		{"wrong record type", "<vomra:loginResponse><loginResult xsi:type=\"vx:CallResult\"/></vomra:loginResponse>",
			kSoapType, false, nullptr},
		{"wrong field type",
			"<vomra:loginResponse><loginResult><resultCode xsi:type=\"xsd:boolean\">0</resultCode></loginResult>"
			"</vomra:loginResponse>",
			kSoapType, false, nullptr},
		{"fault", "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>", kSoapSvrFault, false,
			nullptr},
	};
	for (const row& r : rows) {
		fake f;
		f.answers["login"] = envelope(r.inner);
		ctx_guard g;
		vomra__loginResponse resp;
		EXPECT_EQ(soap_call_vomra__login(g.ctx, f.server.url().c_str(), nullptr, "u", "p", "c", "de", &resp), r.code)
			<< r.name;
		EXPECT_EQ(resp.loginResult != nullptr, r.hasResult) << r.name;
		if (resp.loginResult && r.session) {
			EXPECT_STREQ(resp.loginResult->sessionId, r.session) << r.name;
		}
		EXPECT_EQ(operation(f.body(0)),
			"<vomra:login><login>u</login><passwd>p</passwd><client>c</client><language>de</language></vomra:login>");
	}
}

TEST(SoapGen1, ListsProductsAndJobs)
{
	fake f;
	f.answers["call"] = envelope(
		"<vomra:callResponse><callResult><result SOAP-ENC:arrayType=\"xsd:string[2]\"><item>a</item><item>b c</item>"
		"</result><resultCode>0</resultCode></callResult></vomra:callResponse>");
	f.answers["getList"] = envelope(
		"<vomra:getListResponse><getListResult><list SOAP-ENC:arrayType=\"xsd:string[3]\"><item href=\"#r1\"/>"
		"<item xsi:nil=\"true\"/><item><item>c</item><item>3</item></item></list><resultCode>0</resultCode>"
		"</getListResult></vomra:getListResponse><multiRef id=\"r1\"><item>a</item><item>1</item></multiRef>");
	f.answers["getProductList"] = envelope(
		"<vomra:getProductListResponse><getProductListResult><productList><item xsi:type=\"vx:VomraProduct\"><id>1</id>"
		"<id2>2</id2><name>P</name><forceDelete>true</forceDelete></item><item><id>3</id></item></productList>"
		"<resultCode>0</resultCode></getProductListResult></vomra:getProductListResponse>");
	f.answers["autovomraGetNextJob"] = envelope(
		"<vomra:autovomraGetNextJobResponse><autovomraGetNextJobResult><resultCode>0</resultCode><job><id>9</id>"
		"<starttime>2026-01-02T03:04:05Z</starttime><doAgain>1</doAgain><command>run</command></job>"
		"</autovomraGetNextJobResult></vomra:autovomraGetNextJobResponse>");
	f.answers["autovomraGetJobParams"] = envelope(
		"<vomra:autovomraGetJobParamsResponse><autovomraGetJobParamsResult><resultCode>0</resultCode>"
		"<connection><type>odbc</type><passwd>x</passwd></connection><mode>m</mode></autovomraGetJobParamsResult>"
		"</vomra:autovomraGetJobParamsResponse>");
	ctx_guard g;
	const std::string url = f.server.url();

	vomra__callResponse call;
	ASSERT_EQ(soap_call_vomra__call(g.ctx, url.c_str(), nullptr, "S", "m", "a b", &call), kSoapOK);
	ASSERT_NE(call.callResult, nullptr);
	ASSERT_NE(call.callResult->result, nullptr);
	ASSERT_EQ(call.callResult->result->__size, 2);
	EXPECT_STREQ(call.callResult->result->__ptr[1], "b c");

	vomra__getListResponse list;
	ASSERT_EQ(soap_call_vomra__getList(g.ctx, url.c_str(), nullptr, "S", "sql", "select x from t", &list), kSoapOK);
	ASSERT_NE(list.getListResult, nullptr);
	const ArrayOfArrayOfString* rows = list.getListResult->list;
	ASSERT_NE(rows, nullptr);
	ASSERT_EQ(rows->__size, 3);
	ASSERT_NE(rows->__ptr[0], nullptr);
	EXPECT_STREQ(rows->__ptr[0]->__ptr[0], "a");
	EXPECT_STREQ(rows->__ptr[0]->__ptr[1], "1");
	EXPECT_EQ(rows->__ptr[1], nullptr);
	EXPECT_STREQ(rows->__ptr[2]->__ptr[1], "3");

	vomra__getProductListResponse products;
	ASSERT_EQ(soap_call_vomra__getProductList(g.ctx, url.c_str(), nullptr, "S", nullptr, nullptr, &products), kSoapOK);
	const ArrayOfVomraProduct* pl = products.getProductListResult->productList;
	ASSERT_EQ(pl->__size, 2);
	EXPECT_EQ(pl->__ptr[0]->id2, 2);
	EXPECT_STREQ(pl->__ptr[0]->name, "P");
	EXPECT_TRUE(pl->__ptr[0]->forceDelete);
	EXPECT_EQ(pl->__ptr[1]->id, 3);
	EXPECT_EQ(pl->__ptr[1]->name, nullptr);

	vomra__autovomraGetNextJobResponse job;
	ASSERT_EQ(soap_call_vomra__autovomraGetNextJob(g.ctx, url.c_str(), nullptr, "S", "p", "c", 1, &job), kSoapOK);
	ASSERT_NE(job.autovomraGetNextJobResult->job, nullptr);
	EXPECT_EQ(job.autovomraGetNextJobResult->job->id, 9);
	EXPECT_TRUE(job.autovomraGetNextJobResult->job->doAgain);
	EXPECT_EQ(soap_datetime_text(job.autovomraGetNextJobResult->job->starttime), "2026-01-02T03:04:05Z");

	vomra__autovomraGetJobParamsResponse params;
	ASSERT_EQ(soap_call_vomra__autovomraGetJobParams(g.ctx, url.c_str(), nullptr, "S", 7, &params), kSoapOK);
	EXPECT_STREQ(params.autovomraGetJobParamsResult->connection->type, "odbc");
	EXPECT_STREQ(params.autovomraGetJobParamsResult->mode, "m");

	vomra__getMessageResponse unknown;  // the server faults on actions it does not know
	EXPECT_EQ(soap_call_vomra__getMessage(g.ctx, url.c_str(), nullptr, "S", 5, &unknown), kSoapCliFault);
	EXPECT_EQ(unknown.getMessageResult, nullptr);
	soap_end(g.ctx);
}

TEST(SoapGen1, Attachments)
{
	fake f;
	const std::string root = envelope(
		"<vomra:getBinaryFileResponse><getBinaryFileResult><file><filename>a.png</filename><size>3</size>"
		"<content href=\"cid:k1\"/></file><resultCode>0</resultCode></getBinaryFileResult></vomra:getBinaryFileResponse>");
	f.answers["getBinaryFile"] = "--B\r\nContent-Type: text/xml\r\n\r\n" + root +
		"\r\n--B\r\nContent-Type: image/png\r\nContent-ID: <k1>\r\n\r\nPNG\r\n--B--\r\n";
	f.type = "multipart/related; boundary=B";
	ctx_guard g;
	g.ctx->mode |= kSoapEncMIME;
	const std::string url = f.server.url();
	vomra__getBinaryFileResponse get;
	ASSERT_EQ(soap_call_vomra__getBinaryFile(g.ctx, url.c_str(), nullptr, "S", "f1", &get), kSoapOK);
	const vomraxsd__VomraBinary* file = get.getBinaryFileResult->file;
	ASSERT_NE(file, nullptr);
	EXPECT_STREQ(file->content.href, "cid:k1");
	EXPECT_STREQ(file->filename, "a.png");
	soap_multipart* part = soap_get_multipart(g.ctx);
	ASSERT_NE(part, nullptr);
	EXPECT_STREQ(soap_get_multipart_id(part), "k1");
	EXPECT_EQ(std::string(soap_get_multipart_ptr(part), soap_get_multipart_size(part)), "PNG");

	f.answers["putBinaryFile"] = envelope("<vomra:putBinaryFileResponse><putBinaryFileResult><resultCode>0</resultCode>"
										  "</putBinaryFileResult></vomra:putBinaryFileResponse>");
	f.type = "text/xml";
	soap_multipart out;
	out.id = "cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i";
	out.type = "text/plain";
	out.bytes = "payload";
	g.ctx->out_parts.push_back(out);
	vomraxsd__VomraBinary put{const_cast<char*>("n.txt"), const_cast<char*>("text/plain"), 7,
		{const_cast<char*>("cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i")}};
	vomra__putBinaryFileResponse pr;
	ASSERT_EQ(soap_call_vomra__putBinaryFile(g.ctx, url.c_str(), nullptr, "S", "f2", &put, &pr), kSoapOK);
	EXPECT_EQ(pr.putBinaryFileResult->resultCode, 0);
	const request r = f.server.requests().back();
	EXPECT_EQ(r.header("Content-Type").rfind("multipart/related;", 0), 0u);
	EXPECT_NE(r.body.find("<file><filename>n.txt</filename><mimetype>text/plain</mimetype><size>7</size>"
						  "<content href=\"cid:0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i\"></content></file>"),
		std::string::npos);
	EXPECT_NE(r.body.find("Content-ID: <0aku1blv2cmw3dnx4eoy5fpz6gq7hr8i>\r\n\r\npayload\r\n--"), std::string::npos);
	EXPECT_TRUE(g.ctx->out_parts.empty());
}

TEST(SoapGen1, DefaultEndpointAndSendOnly)
{
	soap_set_default_service_host("publishing.example:8088");
	EXPECT_EQ(soap_default_service_address(), "http://publishing.example:8088/soap/?Vomra");
	soap_set_default_service_host("localhost");
	fake f;
	f.answers["setLanguage"] = envelope("<vomra:setLanguageResponse/>");
	ctx_guard g;
	EXPECT_EQ(soap_call_vomra__setLanguage(g.ctx, f.server.url().c_str(), "custom", "S", "de", nullptr), kSoapOK);
	// Sent, with the action given; nothing read.
	const auto reqs = f.server.requests();
	ASSERT_EQ(reqs.size(), 1u);
	EXPECT_EQ(reqs[0].header("SOAPAction"), "\"custom\"");
}

}  // namespace soap_gen1_tests
