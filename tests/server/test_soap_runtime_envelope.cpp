// SOAP envelopes written and read: fields in any order, multi-reference links,
// type checks, arrays, faults of both SOAP versions, MIME and DIME answers
// (whole and cut short), and the writer's forms of null, empty and encoded
// values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base64.h"
#include "server/soap_attach.h"
#include "server/soap_envelope.h"
#include "server/soap_runtime.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_envelope_tests {

// Each test has its own context, freed also when a failed ASSERT leaves the test early.
struct ctx_guard {
	soap* ctx = soap_new(0);
	~ctx_guard() { soap_free(ctx); }
};

using soaptest::ns_of;

// Wraps the inner XML in an envelope whose prefixes (E, i, s, enc, t, v) differ from those the
// runtime writes. Reading succeeds only if prefixes are resolved to namespaces and not compared as
// text. The env argument switches to the SOAP 1.2 envelope; the other namespaces stay the same.
std::string envelope(const std::string& inner, const char* env = "http://schemas.xmlsoap.org/soap/envelope/")
{
	return std::string("<E:Envelope xmlns:E=\"") + env +
		"\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
		"xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:t=\"" +
		ns_of("vomraxsd") + "\" xmlns:v=\"" + ns_of("vomra") + "\"><E:Body>" + inner + "</E:Body></E:Envelope>";
}

// Reads "v:loginResponse/loginResult" and its three fields.
struct login_result {
	std::string message, session;
	// A value that no row sends, so an untouched field cannot be taken for a result code that was
	// read.
	int32_t code = -99;
	bool hasSession = false;
};

// Takes the steps in the order a call routine needs: parse, find the response element, find its
// result, check the type, read the fields. The first error ends it. Elements are passed on as
// indexes, with -1 for "not found".
int read_login(soap* ctx, const std::string& text, login_result& out, const std::string& type = "text/xml")
{
	// Must come before each answer, because the rows of a test share one context and would
	// otherwise meet what the previous answer left there.
	soap_begin_call(ctx);
	if (const int err = soap_read_answer(ctx, type, text))
		return err;
	int response = -1, result = -1, f = -1;
	if (const int err = soap_body_element(ctx, "vomra:loginResponse", response))
		return err;
	// Also finds "loginReturn", which the second row of the test uses.
	if (const int err = soap_field(ctx, response, "loginResult", result))
		return err;
	// A missing field is not an error of soap_field itself, so the caller decides: here the result
	// is required. The message, in contrast, may be absent, as in the second and third rows.
	if (result < 0)
		return kSoapNoResult;
	if (const int err = soap_check_type(ctx, result, "vomraxsd:LoginResult"))
		return err;
	bool present = false;
	// The second call runs only if the first gave 0, and err then holds the code of whichever
	// failed.
	if (int err = soap_field(ctx, result, "message", f); err || (err = soap_in_string(ctx, f, out.message, present)))
		return err;
	if (int err = soap_field(ctx, result, "sessionId", f);
		err || (err = soap_in_string(ctx, f, out.session, out.hasSession)))
		return err;
	if (int err = soap_field(ctx, result, "resultCode", f); err || (err = soap_in_int(ctx, f, out.code)))
		return err;
	return kSoapOK;
}

TEST(SoapEnvelope, ReadingResults)
{
	ctx_guard g;
	// session and result are compared only in the rows with kSoapOK; the other rows hold filler
	// there. A link may lead to an element beside the response and on to another one. In the ring,
	// a leads to b and b back to a, which must end in kSoapHref and not in an endless loop.
	// 4294967296 is 2 to the power of 32 and does not fit an int32_t.
	struct row {
		const char* name;
		std::string body;
		int code;
		const char* session;
		int32_t result;
	} rows[] = {
		{"plain",
			"<v:loginResponse><loginResult><message>m</message><sessionId>S-1</sessionId><resultCode>0</resultCode>"
			"</loginResult></v:loginResponse>",
			kSoapOK, "S-1", 0},
		{"other order, extra element, typed",
			"<v:loginResponse><loginReturn i:type=\"t:LoginResult\"><extra><x/></extra><resultCode i:type=\"s:int\"> 7 "
			"</resultCode><sessionId i:type=\"s:string\">S-2</sessionId></loginReturn></v:loginResponse>",
			kSoapOK, "S-2", 7},
		{"multi-reference",
			"<v:loginResponse><loginResult href=\"#r1\"/></v:loginResponse><multiRef id=\"r1\"><sessionId "
			"href=\"#r2\"/><resultCode>3</resultCode></multiRef><multiRef id=\"r2\">S-3</multiRef>",
			kSoapOK, "S-3", 3},
		{"missing id", "<v:loginResponse><loginResult href=\"#nope\"/></v:loginResponse>", kSoapMissingId, "", -99},
		{"ring of links",
			"<v:loginResponse><loginResult href=\"#a\"/></v:loginResponse><m id=\"a\" href=\"#b\"/><m id=\"b\" href=\"#a\"/>",
			kSoapHref, "", -99},
		{"wrong type of a field",
			"<v:loginResponse><loginResult><resultCode i:type=\"s:string\">0</resultCode></loginResult></v:loginResponse>",
			kSoapType, "", -99},
		{"wrong type of the record",
			"<v:loginResponse><loginResult i:type=\"t:CallResult\"/></v:loginResponse>", kSoapType, "", -99},
		{"not a number", "<v:loginResponse><loginResult><resultCode>12x</resultCode></loginResult></v:loginResponse>",
			kSoapType, "", -99},
		{"number too large",
			"<v:loginResponse><loginResult><resultCode>4294967296</resultCode></loginResult></v:loginResponse>", kSoapType,
			"", -99},
		{"no result child", "<v:loginResponse/>", kSoapNoResult, "", -99},
		{"case differs", "<v:loginResponse><LoginResult/></v:loginResponse>", kSoapNoResult, "", -99},
		{"other namespace", "<x:loginResponse xmlns:x=\"urn:elsewhere\"/>", kSoapTagMismatch, "", -99},
		{"empty body", "", kSoapNoTag, "", -99},
		{"server fault 1.1",
			"<E:Fault><faultcode>E:Server</faultcode><faultstring>down</faultstring></E:Fault>", kSoapSvrFault, "", -99},
		{"must understand", "<E:Fault><faultcode>E:MustUnderstand</faultcode></E:Fault>", kSoapMustUnderstand, "", -99},
		{"other fault", "<E:Fault><faultcode>x:Other</faultcode></E:Fault>", kSoapFault, "", -99},
	};
	for (const row& r : rows) {
		// A new object for each row, so no value from an earlier row can pass as the expected one.
		login_result out;
		EXPECT_EQ(read_login(g.ctx, envelope(r.body), out), r.code) << r.name;
		if (r.code == kSoapOK) {
			EXPECT_EQ(out.session, r.session) << r.name;
			EXPECT_EQ(out.code, r.result) << r.name;
		}
	}
	// Holds because the row with "x:Other" is the last one of the table; a fault row added after
	// it would change this text.
	EXPECT_EQ(g.ctx->fault_code, "x:Other");
	login_result out;
	// Well-formed XML with the right local names but a foreign namespace counts as another SOAP
	// version, not as an unknown tag.
	EXPECT_EQ(read_login(g.ctx, "<Envelope xmlns=\"urn:no-soap\"><Body/></Envelope>", out), kSoapVersionMismatch);
	// Renames the start tag (first match) and the end tag (last match) alike, so the XML stays
	// well formed and the error comes from the missing Body. Both names have 6 characters, so the
	// position found in a fresh envelope still holds after the first replacement.
	EXPECT_EQ(read_login(g.ctx, envelope("").replace(envelope("").find("E:Body"), 6, "E:Bodx").replace(
										envelope("").rfind("E:Body"), 6, "E:Bodx"),
				  out),
		kSoapTagMismatch);
}

TEST(SoapEnvelope, Soap12FaultAndEnvelope)
{
	ctx_guard g;
	// Sets the version of the context to that of the envelope passed below.
	g.ctx->version = 2;
	login_result out;
	// SOAP 1.2 nests its fault texts: the code in Code/Value, the finer code in Subcode/Value and
	// the message in Reason/Text. "Receiver" leads to the same error as "Server" in version 1.1.
	EXPECT_EQ(read_login(g.ctx,
				  envelope("<E:Fault><E:Code><E:Value>E:Receiver</E:Value><E:Subcode><E:Value>x:busy</E:Value></E:Subcode>"
						   "</E:Code><E:Reason><E:Text>later</E:Text></E:Reason></E:Fault>",
					  "http://www.w3.org/2003/05/soap-envelope"),
				  out),
		kSoapSvrFault);
	EXPECT_EQ(g.ctx->fault_string, "later");
	EXPECT_EQ(g.ctx->fault_subcode, "x:busy");
}

TEST(SoapEnvelope, Arrays)
{
	ctx_guard g;
	// The declared count is an upper limit, not a promise: with string[2] the third item is left
	// out, and with string[999999999] one item gives one entry. Item names are free, and the array
	// type may be missing. An item with an href counts as one entry.
	struct row {
		const char* array;
		size_t entries;
		int nulls;
	} rows[] = {
		{"<a i:type=\"enc:Array\" enc:arrayType=\"s:string[2]\"><item>a</item><item>b</item><item>c</item></a>", 2, 0},
		{"<a><x>a</x><y>b</y><z i:nil=\"true\"/></a>", 3, 1},
		{"<a enc:arrayType=\"s:string[999999999]\"><item>a</item></a>", 1, 0},
		{"<a i:type=\"t:ArrayOfString\"><item href=\"#q\"/></a><q id=\"q\">z</q>", 1, 0},
		{"<a/>", 0, 0},
	};
	for (const row& r : rows) {
		soap_begin_call(g.ctx);
		ASSERT_EQ(soap_read_answer(g.ctx, "text/xml", envelope(std::string("<v:r>") + r.array + "</v:r>")), kSoapOK);
		int resp = -1, arr = -1;
		ASSERT_EQ(soap_body_element(g.ctx, "vomra:r", resp), kSoapOK);
		soap_field(g.ctx, resp, "a", arr);
		std::vector<int> entries;
		ASSERT_EQ(soap_in_array(g.ctx, arr, entries), kSoapOK) << r.array;
		EXPECT_EQ(entries.size(), r.entries) << r.array;
		// A nil item keeps its place in the list as the index -1, so the positions of the others
		// do not shift. Users of the list must check for it before reading.
		EXPECT_EQ(std::count(entries.begin(), entries.end(), -1), r.nulls) << r.array;
	}
	// An element that states a type other than an array is refused, even though it is empty and an
	// empty element without a type passes above.
	soap_begin_call(g.ctx);
	ASSERT_EQ(soap_read_answer(g.ctx, "text/xml", envelope("<v:r><a i:type=\"s:string\"/></v:r>")), kSoapOK);
	int resp = -1, arr = -1;
	soap_body_element(g.ctx, "vomra:r", resp);
	soap_field(g.ctx, resp, "a", arr);
	std::vector<int> entries;
	EXPECT_EQ(soap_in_array(g.ctx, arr, entries), kSoapType);
}

TEST(SoapEnvelope, SimpleValues)
{
	ctx_guard g;
	soap_begin_call(g.ctx);
	ASSERT_EQ(soap_read_answer(g.ctx, "text/xml",
				  envelope("<v:r><b1>true</b1><b2>0</b2><b3>yes</b3><t1>1970-01-01T00:00:00Z</t1>"
						   "<t2>2026-12-18T10:15:00.5+01:00</t2><t3>soon</t3><s i:nil=\"true\"/><e/>"
						   "<t4>2026-12-18T10:15:00+1666666:00</t4><t5>2026-12-18T10:15:00-14:60</t5>"
						   "<t6>2026-12-18T10:15:00-9:30</t6></v:r>")),
		kSoapOK);
	int r = -1, f = -1;
	ASSERT_EQ(soap_body_element(g.ctx, "vomra:r", r), kSoapOK);
	bool b = false;
	soap_field(g.ctx, r, "b1", f);
	EXPECT_EQ(soap_in_bool(g.ctx, f, b), kSoapOK);
	EXPECT_TRUE(b);
	soap_field(g.ctx, r, "b2", f);
	EXPECT_EQ(soap_in_bool(g.ctx, f, b), kSoapOK);
	// b was true from the step before, so this also shows that "0" really overwrites it.
	EXPECT_FALSE(b);
	soap_field(g.ctx, r, "b3", f);
	EXPECT_EQ(soap_in_bool(g.ctx, f, b), kSoapType);
	// Starts at -1, because the first time read is the epoch, 0, and must be told apart from a
	// value never written.
	int64_t t = -1;
	soap_field(g.ctx, r, "t1", f);
	EXPECT_EQ(soap_in_time(g.ctx, f, t), kSoapOK);
	EXPECT_EQ(t, 0);
	soap_field(g.ctx, r, "t2", f);
	EXPECT_EQ(soap_in_time(g.ctx, f, t), kSoapOK);
	// 10:15 at +01:00 is 09:15 in UTC, and the half second is dropped.
	EXPECT_EQ(soap_datetime_text(t), "2026-12-18T09:15:00Z");
	soap_field(g.ctx, r, "t3", f);
	EXPECT_EQ(soap_in_time(g.ctx, f, t), kSoapType);
	// An offset beyond 14 hours or 59 minutes is no time.
	for (const char* name : {"t4", "t5"}) {
		soap_field(g.ctx, r, name, f);
		EXPECT_EQ(soap_in_time(g.ctx, f, t), kSoapType) << name;
	}
	soap_field(g.ctx, r, "t6", f);
	EXPECT_EQ(soap_in_time(g.ctx, f, t), kSoapOK);
	// A one-digit hour is accepted in the offset: 10:15 plus 9:30 gives 19:45.
	EXPECT_EQ(soap_datetime_text(t), "2026-12-18T19:45:00Z");
	// Both variables start with the opposite of what is expected, so a call that leaves them alone
	// would fail the test.
	std::string s = "kept";
	bool present = true;
	soap_field(g.ctx, r, "s", f);
	EXPECT_EQ(soap_in_string(g.ctx, f, s, present), kSoapOK);
	// A nil element and an empty one differ: nil gives "not present", while <e/> is present with
	// the text "".
	EXPECT_FALSE(present);
	soap_field(g.ctx, r, "e", f);
	EXPECT_EQ(soap_in_string(g.ctx, f, s, present), kSoapOK);
	EXPECT_TRUE(present);
	EXPECT_EQ(s, "");
	soap_field(g.ctx, r, "absent", f);
	// f still held the index of <e/>, so an absent field must set it to -1 and not leave it as it
	// was.
	EXPECT_EQ(f, -1);
}

// The content is a link to the attachment with the id "abc". The MIME and DIME tests share this
// answer and supply that attachment each in its own format.
const std::string kFileAnswer = "<v:getBinaryFileResponse><getBinaryFileResult><file><content href=\"cid:abc\"/>"
								"</file></getBinaryFileResult></v:getBinaryFileResponse>";

// Walks from the response down to the content element; each step yields the index the next one
// starts from. The codes of the three soap_field calls are not checked, so the function suits
// answers that have this path.
int read_content(soap* ctx, const std::string& type, const std::string& body, std::string& bytes)
{
	soap_begin_call(ctx);
	if (const int err = soap_read_answer(ctx, type, body))
		return err;
	int r = -1, res = -1, file = -1, content = -1;
	if (const int err = soap_body_element(ctx, "vomra:getBinaryFileResponse", r))
		return err;
	soap_field(ctx, r, "getBinaryFileResult", res);
	soap_field(ctx, res, "file", file);
	soap_field(ctx, file, "content", content);
	bool present = false;
	return soap_in_content(ctx, content, bytes, present);
}

TEST(SoapEnvelope, MimeAnswers)
{
	ctx_guard g;
	const std::string root = envelope(kFileAnswer);
	// The length is given because the content has a NUL in the middle; strlen would stop after
	// "hello".
	const std::string b64 = Base64Encode(reinterpret_cast<const unsigned char*>("hello\0world"), 11);
	// Text before the first boundary is allowed and must be skipped. The root part is named by the
	// start parameter and its Content-ID, not by its position alone.
	const std::string whole = "preamble\r\n--MB\r\nContent-Type: text/xml\r\nContent-ID: <root>\r\n\r\n" + root +
		"\r\n--MB\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <abc>\r\n"
		"Content-Location: here\r\n\r\n" +
		b64 + "\r\n--MB--\r\n";
	const std::string type = "multipart/related; boundary=\"MB\"; type=\"text/xml\"; start=\"<root>\"";
	std::string bytes;
	ASSERT_EQ(read_content(g.ctx, type, whole, bytes), kSoapOK);
	EXPECT_EQ(bytes, std::string("hello\0world", 11));
	soap_multipart* part = soap_get_multipart(g.ctx);
	ASSERT_NE(part, nullptr);
	// The id comes without the angle brackets of the header, which lets it match the "abc" after
	// "cid:".
	EXPECT_STREQ(soap_get_multipart_id(part), "abc");
	EXPECT_STREQ(soap_get_multipart_type(part), "image/png");
	EXPECT_STREQ(soap_get_multipart_location(part), "here");
	EXPECT_EQ(soap_get_multipart_encoding(part), SOAP_MIME_BASE64);
	// The size is that of the decoded bytes, 11, and not of the 16 Base64 characters sent.
	EXPECT_EQ(soap_get_multipart_size(part), 11u);
	// The list holds attachments only: the root part is not in it, so the one image is both first
	// and last.
	EXPECT_EQ(soap_next_multipart(part), nullptr);
	EXPECT_EQ(soap_get_multipart_size(nullptr), 0u);

	// The broken bodies are cut from the good one at known marks. "--MB--" occurs just at the end,
	// and the 2 takes off the line break before it, so the last part has no closing boundary at
	// all.
	struct row {
		const char* name;
		std::string body;
		std::string type;
		int code;
		const char* reason;
	} rows[] = {
		{"part without end", whole.substr(0, whole.find("--MB--") - 2), type, kSoapEOF, "[EOF_30]"},
		{"headers without end", whole.substr(0, whole.find("Content-Location")), type, kSoapEOF, "[EOF_29]"},
		{"no boundary", whole, "multipart/related; type=\"text/xml\"", kSoapMimeError, nullptr},
		{"root missing", whole, "multipart/related; boundary=MB; start=\"<other>\"", kSoapMimeError, nullptr},
		{"attachment missing", whole.substr(0, whole.find("\r\n--MB\r\nContent-Type: image")) + "\r\n--MB--", type,
			kSoapMimeHref, nullptr},
	};
	for (const row& r : rows) {
		// Needed so that a reason from the row before cannot satisfy the search below.
		soap_reset_eof_message(g.ctx);
		EXPECT_EQ(read_content(g.ctx, r.type, r.body, bytes), r.code) << r.name;
		if (r.reason) {
			EXPECT_NE(std::string(soap_get_eof_message(g.ctx)).find(r.reason), std::string::npos) << r.name;
		}
	}
}

TEST(SoapEnvelope, MtomInclude)
{
	ctx_guard g;
	// Here the link is an Include element inside the content, not an href on the content itself;
	// both forms must lead to the attachment.
	const std::string root = envelope(
		"<v:getBinaryFileResponse><getBinaryFileResult><file><content><xop:Include "
		"xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:p1\"/></content></file></getBinaryFileResult>"
		"</v:getBinaryFileResponse>");
	// No start parameter and no Content-ID on the first part: the first part is then the root. The
	// second has no transfer encoding, so its bytes are taken as they are.
	const std::string body = "--B\r\nContent-Type: application/xop+xml\r\n\r\n" + root +
		"\r\n--B\r\nContent-ID: <p1>\r\n\r\nRAW\r\n--B--";
	std::string bytes;
	ASSERT_EQ(read_content(g.ctx, "multipart/related; boundary=B", body, bytes), kSoapOK);
	EXPECT_EQ(bytes, "RAW");
	// A part without any header line.
	const std::string bare = "--B\r\n\r\n" + root + "\r\n--B\r\nContent-ID: <p1>\r\n\r\nRAW\r\n--B--";
	ASSERT_EQ(read_content(g.ctx, "multipart/related; boundary=B", bare, bytes), kSoapOK);
	EXPECT_EQ(bytes, "RAW");
	// The third form, Base64 text inside the element with no attachment: "aGk=" decodes to "hi".
	// The same read_content serves all three forms.
	ASSERT_EQ(read_content(g.ctx, "text/xml",
				  envelope("<v:getBinaryFileResponse><getBinaryFileResult><file><content>aGk=</content></file>"
						   "</getBinaryFileResult></v:getBinaryFileResponse>"),
				  bytes),
		kSoapOK);
	EXPECT_EQ(bytes, "hi");
}

TEST(SoapEnvelope, DimeAnswers)
{
	ctx_guard g;
	const std::string root = envelope(kFileAnswer);
	// The first argument holds the record flags: 0x04 marks the first record of the message, 0x02
	// the last, and 0x01 says that the data goes on in the next record.
	const std::string envRecord = soap_dime_record(0x04, 2, "", "http://schemas.xmlsoap.org/soap/envelope/", root);
	const std::string first = soap_dime_record(0x01, 1, "abc", "image/png", "12345");
	// A continuing record has neither id nor type of its own; those of the first chunk count for
	// the joined data.
	const std::string last = soap_dime_record(0x02, 0, "", "", "678");
	const std::string whole = envRecord + first + last;
	std::string bytes;
	ASSERT_EQ(read_content(g.ctx, "application/dime", whole, bytes), kSoapOK);
	EXPECT_EQ(bytes, "12345678");  // chunked records joined
	std::string badVersion = whole;
	// The version stands in the upper five bits of the first byte, above the three flags. This
	// makes it 2 and keeps the first-record flag: 2 * 8 + 4 = 20.
	badVersion[0] = static_cast<char>((2 << 3) | 0x04);
	// A record starts with a fixed header of 12 bytes. Seven bytes cut the header itself, 14 leave
	// two of the three id bytes, and 13 of the last record, which has no id or type, leave one of
	// its three data bytes. Each place gives its own reason. A last record that still carries the
	// chunk flag is an error of the format, not an early end.
	struct row {
		const char* name;
		std::string body;
		int code;
		const char* reason;
	} rows[] = {
		{"header cut short", envRecord + first.substr(0, 7), kSoapEOF, "[EOF_21]"},
		{"no last record", envRecord + soap_dime_record(0, 1, "abc", "x", "1"), kSoapEOF, "[EOF_22]"},
		{"field cut short", envRecord + first.substr(0, 14), kSoapEOF, "[EOF_20]"},
		{"data cut short", envRecord + first + last.substr(0, 13), kSoapEOF, "[EOF_23]"},
		{"other version", badVersion, kSoapDimeMismatch, nullptr},
		{"ends inside a chunk", envRecord + soap_dime_record(0x03, 1, "abc", "x", "1"), kSoapDimeError, nullptr},
		{"empty", "", kSoapEOF, "[EOF_22]"},
	};
	for (const row& r : rows) {
		soap_reset_eof_message(g.ctx);
		EXPECT_EQ(read_content(g.ctx, "application/dime", r.body, bytes), r.code) << r.name;
		if (r.reason) {
			EXPECT_NE(std::string(soap_get_eof_message(g.ctx)).find(r.reason), std::string::npos)
				<< r.name << ": " << soap_get_eof_message(g.ctx);
		}
	}
}

TEST(SoapEnvelope, WriterForms)
{
	ctx_guard g;
	soap_begin_call(g.ctx);
	soap_writer w(g.ctx, true);
	w.begin_operation("vomra:getProductList");
	const std::string empty;
	// A null text writes no element at all, whereas an empty one writes <arg></arg>, so the
	// receiver can tell them apart.
	w.string("sessionId", nullptr);
	w.string("arg", &empty);
	// With no entries the element is written and closed at once, and false tells the caller to add
	// no items and not to close it. True means that the array is open and the items follow.
	EXPECT_FALSE(w.begin_array("conditions", 0, "vomraxsd:VomraCondition"));
	EXPECT_TRUE(w.begin_array("parentConditions", 1, "vomraxsd:VomraCondition"));
	w.begin("item");
	w.time("starttime", 0);
	// The largest 64-bit time comes out as 1969-12-31T23:59:59Z, one second before the epoch. The
	// expected text below fixes this form.
	w.time("endtime", INT64_MAX);
	w.boolean("doAgain", false);
	w.integer("id", -5);
	// finish() also closes what is still open: the item, the array and the operation are never
	// closed by the test itself.
	const std::string text = w.finish();
	EXPECT_NE(text.find("<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
						"<vomra:getProductList><arg></arg><conditions></conditions><parentConditions "
						"xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"vomraxsd:VomraCondition[1]\"><item>"
						"<starttime>1970-01-01T00:00:00Z</starttime><endtime>1969-12-31T23:59:59Z</endtime>"
						"<doAgain>false</doAgain><id>-5</id></item></parentConditions></vomra:getProductList>"
						"</SOAP-ENV:Body></SOAP-ENV:Envelope>"),
		std::string::npos)
		<< text;
	EXPECT_EQ(text.find("sessionId"), std::string::npos);
	// All twelve prefixes are declared on every envelope, also those that this message does not
	// use.
	for (const char* prefix : {"SOAP-ENV", "SOAP-ENC", "xsi", "xsd", "vomraxsd", "vomra", "xop", "wsa", "wsse", "wsu",
			 "xmime5", "ns1"})
		EXPECT_NE(text.find(std::string(" xmlns:") + prefix + "=\""), std::string::npos) << prefix;

	// The version must be set before the writer is made, because the envelope's namespace depends
	// on it.
	g.ctx->version = 2;
	soap_begin_call(g.ctx);
	soap_writer w2(g.ctx, true);
	w2.begin_operation("vomra:call");
	// The size in the start tag comes from the count argument, before any item is written; here
	// none follows, and the 2 is written all the same.
	w2.begin_array("a", 2, "xsd:string");
	const std::string v12 = w2.finish();
	EXPECT_NE(v12.find("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""), std::string::npos);
	// In version 1.2 the encodingStyle stands on the operation element and no longer on the Body,
	// as it did in the 1.1 text above.
	EXPECT_NE(v12.find("<SOAP-ENV:Body><vomra:call SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\">"),
		std::string::npos)
		<< v12;
	// Version 1.2 splits the array's description in two: "type[2]" of version 1.1 becomes an
	// itemType and an arraySize.
	EXPECT_NE(v12.find("SOAP-ENC:itemType=\"xsd:string\" SOAP-ENC:arraySize=\"2\""), std::string::npos);
}

}  // namespace soap_envelope_tests
