// The SOAP runtime's additions: tolerant names, end-of-file reasons, progress,
// numeric references and text conversion, content types, masking of secrets
// in the sent-bytes log, the namespace table, and the XML reader's bounds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/soap_runtime.h"
#include "server/soap_xml.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_runtime_tests {

// Frees the context on each way out of a test, including the early return of a failed ASSERT. A
// copy would free the same context twice, so it is used in place and never copied.
struct ctx_guard {
	soap* ctx = soap_new(0);
	~ctx_guard() { soap_free(ctx); }
};

TEST(SoapRuntime, TolerantNames)
{
	// The two words stand for each other only at the end of a name and with the same case of the
	// first letter: "loginResult" equals "loginReturn", but "result" differs from "Result", and
	// "resultx" from "returnx".
	ctx_guard g;
	struct row {
		const char* a;
		const char* b;
		bool equal;
	} rows[] = {
		{"loginResult", "loginReturn", true},
		{"loginReturn", "loginResult", true},
		{"return", "result", true},
		{"result", "Result", false},
		{"abc", "abcd", false},
		{"abcd", "abc", false},
		{"same", "same", true},
		{"", "", true},
		{"resultx", "returnx", false},
		{"loginResults", "loginReturn", false},
	};
	// Like strcmp, 0 means equal. The pairs "abc" and "abcd" are tried both ways round, so neither
	// a shorter first name nor a shorter second one passes as a match.
	for (const row& r : rows)
		EXPECT_EQ(strcmp2(g.ctx, r.a, r.b) == 0, r.equal) << r.a << " / " << r.b;
	// The comparison also works without a context, tolerance included.
	EXPECT_NE(strcmp2(nullptr, "abc", "abcd"), 0);
	EXPECT_EQ(strcmp2(nullptr, "callReturn", "callResult"), 0);
}

TEST(SoapRuntime, TagMatchUsesNamespacesAfterNames)
{
	ctx_guard g;
	std::vector<soap_namespace> table = soap_namespaces();
	// The namespace is taken from the table and not written out, so the rows keep matching if its
	// value changes.
	std::string vomra;
	for (const soap_namespace& row : table) {
		if (row.id == "vomra")
			vomra = row.ns;
	}
	// The prefix received does not matter; its resolved namespace is compared with the one the
	// table gives for the expected prefix. "loginReturn" has no prefix, so there the namespace is
	// not compared. Both SOAP versions' envelope namespaces match SOAP-ENV, but a URI that merely
	// looks alike does not. An empty local name, as in "x:", matches nothing here.
	struct row {
		const char* received;
		std::string ns;
		const char* expected;
		bool match;
	} rows[] = {
		{"ns:loginResponse", vomra, "vomra:loginResponse", true},
		{"loginResponse", vomra, "vomra:loginResponse", true},
		{"loginResponse", "urn:other", "vomra:loginResponse", false},
		{"x:loginResult", "", "loginReturn", true},
		{"Result", "", "result", false},
		{"x:", "", "vomra:", false},
		{"Envelope", "http://www.w3.org/2003/05/soap-envelope", "SOAP-ENV:Envelope", true},
		{"Envelope", "http://schemas.xmlsoap.org/soap/envelope/", "SOAP-ENV:Envelope", true},
		{"Envelope", "http://example.org/soap-envelope", "SOAP-ENV:Envelope", false},
	};
	for (const row& r : rows)
		EXPECT_EQ(soap_match_tag(g.ctx, r.received, r.ns, r.expected, table), r.match) << r.received << " " << r.expected;
}

TEST(SoapRuntime, EndOfFileReasons)
{
	ctx_guard g;
	// A new context has an empty text, not a null one.
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "");
	soap_add_eof_message(g.ctx, "[EOF_12] first");
	// An empty reason adds nothing; otherwise the joined text below would show a stray ", "
	// between the first and second reason.
	soap_add_eof_message(g.ctx, "");
	soap_add_eof_message(g.ctx, "[EOF_35] second");
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "SOAP_EOF (-1) reason(s) : [EOF_12] first, [EOF_35] second");
	soap_reset_eof_message(g.ctx);
	ASSERT_NE(soap_get_eof_message(g.ctx), nullptr);
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "");
	// While switched off, added reasons are dropped and not kept for later: after switching on
	// again, the text holds just the one added then.
	soap_enable_eof_message(g.ctx, 0);
	soap_add_eof_message(g.ctx, "[EOF_9] off");
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "");
	soap_enable_eof_message(g.ctx, 1);
	// The format uses %zd, so the argument must have the type ssize_t; a plain 8 would be an int
	// and undefined behaviour in a variadic call.
	soap_add_eof_reason(g.ctx, "[EOF_20] soap_getdimefield : %zd bytes expected, but EOF reached", static_cast<ssize_t>(8));
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "SOAP_EOF (-1) reason(s) : [EOF_20] soap_getdimefield : 8 bytes expected, but EOF reached");
	// A null context gives a null pointer, whereas a context without reasons gives "". Callers
	// that may have no context must check before reading the text.
	EXPECT_EQ(soap_get_eof_message(nullptr), nullptr);
	soap_add_eof_message(nullptr, "x");  // no context: nothing happens
}

// Records each progress callback as the row {event, err, full, current} and returns the chosen
// answer, so a test can play a callback that asks to stop. cb is static to fit a plain function
// pointer; the object itself comes back through the data pointer.
struct events {
	std::vector<std::vector<uint64_t>> seen;
	int answer = 0;
	static int cb(int event, int err, uint64_t full, uint64_t current, void* data)
	{
		auto* self = static_cast<events*>(data);
		// The casts are needed because braces do not allow the narrowing from int to uint64_t.
		self->seen.push_back({static_cast<uint64_t>(event), static_cast<uint64_t>(err), full, current});
		return self->answer;
	}
};

TEST(SoapRuntime, NullContextsAndParts)
{
	// soap_freedata also sets the caller's own variable to null, which is why the same variable
	// can be passed again below.
	void* block = malloc(16);
	soap_freedata(block);
	EXPECT_EQ(block, nullptr);
	soap_freedata(block);  // a null pointer stays null
	EXPECT_EQ(soap_get_multipart(nullptr), nullptr);
	EXPECT_EQ(soap_get_multipart_ptr(nullptr), nullptr);
	EXPECT_EQ(soap_get_multipart_encoding(nullptr), SOAP_MIME_NONE);
	EXPECT_EQ(soap_call_progress(nullptr, 1, 0), 0);
	EXPECT_EQ(soap_call_uploadprogress(nullptr, 1, 0), 0);
	EXPECT_EQ(soap_setfullsize(nullptr, 5), 0);
	soap_set_convertutf8(nullptr, 0);
	soap_reset_eof_message(nullptr);
	ctx_guard g;
	soap_settimeout(g.ctx, 7);
	EXPECT_EQ(g.ctx->recv_timeout, 7);
	g.ctx->error = 12;
	EXPECT_EQ(soap_error(g.ctx), 12);
	// These three are the defaults of a new context: conversion on, entities not shown as tags,
	// end-of-file reasons on. Other tests here rely on them without setting them.
	EXPECT_EQ(g.ctx->convertutf8, 1);
	EXPECT_EQ(g.ctx->entitiesAsTags, 0);
	EXPECT_EQ(g.ctx->eof_message_enabled, 1);
	// Without its text object the context answers like a null one. Adding does not create the
	// object again, but the reset does, as the last line shows.
	g.ctx->eof_message.reset();
	EXPECT_EQ(soap_get_eof_message(g.ctx), nullptr);
	soap_add_eof_message(g.ctx, "x");  // no text object: nothing
	soap_reset_eof_message(g.ctx);
	EXPECT_STREQ(soap_get_eof_message(g.ctx), "");
}

TEST(SoapRuntime, ReceiveProgressNeedsAFullSize)
{
	ctx_guard g;
	events e;
	soap_setprogress(g.ctx, events::cb, 0, &e);
	// A current size alone is not enough: until a full size is set, the callback is not called and
	// the result is 0.
	g.ctx->currentSize = 500;
	EXPECT_EQ(soap_call_progress(g.ctx, 2, 0), 0);
	EXPECT_TRUE(e.seen.empty());
	g.ctx->bufidx = 1000;
	EXPECT_EQ(soap_setfullsize(g.ctx, 4000), 0);
	ASSERT_EQ(e.seen.size(), 1u);
	// Setting the full size reports event 1 at once. Its current value is 65536 - 1000 = 64536, so
	// bufidx is subtracted, and the 500 stored before plays no part.
	EXPECT_EQ(e.seen[0], (std::vector<uint64_t>{1, 0, 4000, 65536 - 1000}));
	// The callback's answer is handed back unchanged, so a caller can tell that it should stop.
	e.answer = 7;
	EXPECT_EQ(soap_call_progress(g.ctx, 0, 0), 7);
	EXPECT_EQ(e.seen.back(), (std::vector<uint64_t>{0, 0, 4000, 0}));
	// e is destroyed before g, so the callback is taken out while the object it points to still
	// exists.
	soap_setprogress(g.ctx, nullptr, 0, nullptr);  // the end event, then removed
	EXPECT_EQ(e.seen.back()[0], 3u);
	const size_t n = e.seen.size();
	EXPECT_EQ(soap_call_progress(g.ctx, 2, 0), 0);
	EXPECT_EQ(e.seen.size(), n);
}

TEST(SoapRuntime, SendProgress)
{
	ctx_guard g;
	// A leftover error, to show that setting the size clears it even when no callback is set.
	g.ctx->error = 99;
	EXPECT_EQ(soap_setuploadsize(g.ctx, 100), 0);  // no callback
	EXPECT_EQ(g.ctx->error, 0);
	events e;
	soap_set_uploadprogress(g.ctx, events::cb, 12345, &e);
	EXPECT_EQ(g.ctx->fullSize2, 100u);  // the size argument is not stored
	e.answer = 5;
	// A non-zero answer is both returned and stored as the context's error, unlike the receiving
	// side above, where just the result is checked.
	EXPECT_EQ(soap_setuploadsize(g.ctx, 70000), 5);
	EXPECT_EQ(g.ctx->error, 5);
	EXPECT_EQ(e.seen.back(), (std::vector<uint64_t>{1, 0, 70000, 0}));
	e.answer = 0;
	soap_set_uploadprogress(g.ctx, nullptr, 0, nullptr);
	// Removal reports event 3 with the current value equal to the full size, 70000, although no
	// bytes were sent here.
	EXPECT_EQ(e.seen.back(), (std::vector<uint64_t>{3, 0, 70000, 70000}));
	EXPECT_EQ(soap_setuploadsize(nullptr, 1), 0);
}

// Drops the return code and gives back whatever text was produced, so the rows compare text alone.
std::string read_string(soap* ctx, const std::string& raw)
{
	std::string out;
	soap_string_in(ctx, raw, out, true);
	return out;
}

TEST(SoapRuntime, NumericReferencesAndConversion)
{
	ctx_guard g;
	// The flags act on different things. With tags on, a reference becomes "<0x00E4>" whatever
	// utf8 says (0xE4 is 228). With tags off it becomes UTF-8 bytes, even with utf8 on, while the
	// raw bytes C3 A4 are then reduced to the one byte E4. Code 0x10000, too many digits and no
	// digits all give U+FFFD. Inside CDATA references stay as text, but bytes are still converted.
	struct row {
		int16_t tags;
		int16_t utf8;
		const char* raw;
		std::string expected;
	} rows[] = {
		{1, 1, "&#228;", "<0x00E4>"},
		{1, 1, "&#xE4;", "<0x00E4>"},
		{1, 0, "&#xe4;", "<0x00E4>"},
		{0, 1, "&#228;", "\xC3\xA4"},
		{0, 0, "&#228;", "\xC3\xA4"},
		{0, 0, "&#x10000;", "\xEF\xBF\xBD"},
		{1, 1, "a&#x20AC;b", "a<0x20AC>b"},
		{0, 1, "\xC3\xA4", "\xE4"},
		{0, 0, "\xC3\xA4", "\xC3\xA4"},
		{0, 1, "\xEF\xBB\xBFx", "x"},
		{0, 1, "\xC3x", "\xC3x"},
		{0, 1, "&amp;&lt;&gt;&quot;&apos;&bogus;", "&<>\"'&bogus;"},
		{0, 1, "<![CDATA[<&#228;>\xC3\xA4]]>", "<&#228;>\xE4"},
		{0, 1, "&#12345678901234567;", "\xEF\xBF\xBD"},
		{0, 1, "&#x;", "\xEF\xBF\xBD"},
		{0, 1, "&#228 rest", "\xC3\xA4 rest"},
		{1, 1, "&#xE4", "<0x00E4>"},
		{0, 1, "a&b", "a&b"},
	};
	for (const row& r : rows) {
		soap_set_entities_as_tags(g.ctx, r.tags);
		soap_set_convertutf8(g.ctx, r.utf8);
		EXPECT_EQ(read_string(g.ctx, r.raw), r.expected) << r.raw << " tags=" << r.tags << " utf8=" << r.utf8;
		// The reading state must be back to 0 after each text, or it would carry over into the
		// next one read with this context.
		EXPECT_EQ(g.ctx->stringin, 0);
	}
}

TEST(SoapRuntime, AmpersandsReadInOnePass)
{
	// Two million ampersands without a semicolon: one pass, all kept.
	ctx_guard g;
	// The size is the point: looking ahead for a semicolon to the end of the text at each
	// ampersand would take some two million million steps.
	const std::string raw(2000000, '&');
	EXPECT_EQ(read_string(g.ctx, raw), raw);
	// The last one opens a reference without digits: U+FFFD, three bytes.
	EXPECT_EQ(read_string(g.ctx, std::string(1000000, '&') + std::string(1000000, '#')).size(), 2000001u);
}

TEST(SoapRuntime, CharacterOutput)
{
	ctx_guard g;
	std::string out;
	// With conversion on, the byte E4 is taken as one character and written as C3 A4. The control
	// character 01 is dropped, since XML 1.0 does not allow it, while the tab stays.
	soap_string_out(g.ctx, out, "a<b>&\"\xE4\x01\t");
	EXPECT_EQ(out, "a&lt;b&gt;&amp;\"\xC3\xA4\t");
	out.clear();
	soap_set_convertutf8(g.ctx, 0);
	// The last argument asks for the attribute form, in which the quote becomes "&quot;"; in
	// element text above it stays. With conversion off the bytes C3 A4 pass through and are not
	// encoded a second time.
	soap_string_out(g.ctx, out, "\xC3\xA4\"", true);
	EXPECT_EQ(out, "\xC3\xA4&quot;");
	soap_set_convertutf8(g.ctx, 1);
	struct row {
		unsigned long code;
		std::string bytes;
	} rows[] = {{0x41, "A"}, {0xE4, "\xC3\xA4"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
	// Covers UTF-8 lengths of one to four bytes and reads each result back, so writer and reader
	// must agree on the code.
	for (const row& r : rows) {
		out.clear();
		soap_pututf8(g.ctx, out, r.code);
		EXPECT_EQ(out, r.bytes);
		const char* p = out.data();
		EXPECT_EQ(soap_getutf8(g.ctx, p, out.data() + out.size()), static_cast<long>(r.code));
	}
}

TEST(SoapRuntime, ContentTypes)
{
	ctx_guard g;
	soap* c = g.ctx;
	// One context is changed step by step, so each expectation depends on the settings above it;
	// moving a block changes its result.
	c->http_multipart_type = "application/xop+xml; charset=utf-8";
	c->http_multipart_start_info = "text/xml; charset=utf-8";
	c->soap_multipart_type = "application/xop+xml; text/xml; charset=utf-8";
	EXPECT_EQ(soap_http_content_type(c, 10), "text/xml; charset=utf-8");
	// A type set by the caller replaces the default of a plain message, but not the one of MTOM,
	// as the next step shows.
	c->http_type = "text/xml; charset=iso";
	EXPECT_EQ(soap_http_content_type(c, 10), "text/xml; charset=iso");
	c->mode = kSoapEncMTOM;
	EXPECT_EQ(soap_http_content_type(c, 10), "application/xop+xml; charset=utf-8");
	c->mime_boundary = "==b==";
	c->mime_start = "<SOAP-ENV:Envelope>";
	// The type parameter carries the media type without its charset, while start-info repeats the
	// whole text. The MIME form further down has no start-info.
	EXPECT_EQ(soap_http_content_type(c, 10),
		"multipart/related; boundary=\"==b==\"; type=\"application/xop+xml\"; start=\"<SOAP-ENV:Envelope>\"; "
		"start-info=\"text/xml; charset=utf-8\"");
	EXPECT_EQ(soap_root_part_header(c),
		"--==b==\r\nContent-Type: application/xop+xml; text/xml; charset=utf-8\r\nContent-Transfer-Encoding: "
		"binary\r\nContent-ID: <SOAP-ENV:Envelope>\r\n\r\n");
	c->mode = kSoapEncMIME;
	EXPECT_EQ(soap_http_content_type(c, 10),
		"multipart/related; boundary=\"==b==\"; type=\"text/xml\"; start=\"<SOAP-ENV:Envelope>\"");
	// The boundary and start are still set at this point; DIME does not use them.
	c->mode = kSoapEncDIME;
	EXPECT_EQ(soap_http_content_type(c, 10), "application/dime");
	c->mode = 0;
	c->version = 2;
	c->http_type.clear();
	EXPECT_EQ(soap_http_content_type(c, 0), "application/soap+xml; charset=utf-8");
	// For version 2 the second argument decides: 0 gives the SOAP 1.2 type, 5 gives the one stored
	// in http_multipart_type.
	EXPECT_EQ(soap_http_content_type(c, 5), "application/xop+xml; charset=utf-8");
	c->mode = kSoapEncMIME;
	// A boundary of 900 characters with a start of 50 is too long for the header. The answer is
	// then an empty text, not a header cut short.
	c->mime_boundary = std::string(900, 'b');
	c->mime_start = std::string(50, 's');
	EXPECT_EQ(soap_root_part_header(c), "");
}

TEST(SoapRuntime, SecretsAreMaskedInTheSentLog)
{
	// Matches the whole local name behind any prefix: "ns:password" is masked, "passwords" is not.
	// The mask has eight stars whatever the length, so it does not give the length away; an empty
	// value stays empty. Header names are matched in any case of letters. A value without its end
	// tag is masked up to the end of the text.
	struct row {
		std::string in;
		std::string out;
	} rows[] = {
		{"<login>u</login><passwd>secret</passwd>", "<login>u</login><passwd>********</passwd>"},
		{"<ns:password xsi:type=\"xsd:string\">s&amp;t</ns:password>",
			"<ns:password xsi:type=\"xsd:string\">********</ns:password>"},
		{"<passwd/><passwd></passwd>", "<passwd/><passwd></passwd>"},
		{"<passwords>x</passwords>", "<passwords>x</passwords>"},
		{"POST / HTTP/1.1\r\nAuthorization: Basic dTpw\r\nHost: h\r\n",
			"POST / HTTP/1.1\r\nAuthorization: ********\r\nHost: h\r\n"},
		{"X: 1\r\nproxy-authorization: Basic cDpx\r\n\r\n", "X: 1\r\nproxy-authorization: ********\r\n\r\n"},
		{"<passwd>cut", "<passwd>********"},
	};
	for (const row& r : rows)
		EXPECT_EQ(soap_mask_secrets(r.in), r.out) << r.in;
}

TEST(SoapRuntime, NamespaceTableIsGuarded)
{
	// A copy of the table, needed at the end to put it back.
	const std::vector<soap_namespace> before = soap_namespaces();
	ASSERT_EQ(before.size(), 12u);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		// t is captured by value, because the loop variable changes while the threads run. Threads
		// 1 and 3 write, 0 and 2 read.
		threads.emplace_back([t] {
			for (int i = 0; i < 2000; i++) {
				if (t % 2)
					soap_set_namespace("ns1", "urn:t" + std::to_string(i));
				else
					EXPECT_EQ(soap_namespaces().size(), 12u);
			}
		});
	}
	for (std::thread& t : threads)
		t.join();
	// Setting replaces the namespace of a known id. An unknown id is refused and not added, which
	// keeps the table at 12 rows.
	EXPECT_FALSE(soap_set_namespace("nope", "urn:x"));
	soap_select_version(2);
	// Selecting a version rewrites the first two rows, envelope and encoding, so their positions
	// in the table matter.
	EXPECT_EQ(soap_namespaces()[0].ns, kSoap12EnvNs);
	soap_select_version(1);
	EXPECT_EQ(soap_namespaces()[1].ns, kSoap11EncNs);
	// The table belongs to the process and not to a context. Without this loop ns1 would stay
	// "urn:t1999" for the tests that run later.
	for (const soap_namespace& row : before)
		soap_set_namespace(row.id, row.ns);
}

TEST(SoapRuntime, XmlReaderBounds)
{
	ctx_guard g;
	struct row {
		std::string text;
		int code;
		// The number in the reason tells where the text ended: in content, in a tag, in an
		// attribute or in an end tag. The code alone is kSoapEOF for all of these.
		const char* reason;  // part of the end-of-file text, or null
	} rows[] = {
		{"<a><b>x</b></a>", kSoapOK, nullptr},
		{"<a><b>x</b>", kSoapEOF, "[EOF_12]"},
		{"<a><b", kSoapEOF, "[EOF_15]"},
		{"<a x='1", kSoapEOF, "[EOF_14]"},
		{"<a></", kSoapEOF, "[EOF_13]"},
		{"", kSoapEOF, "[EOF_35]"},
		{"<a></b>", kSoapSyntaxError, nullptr},
		{"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", kSoapSyntaxError, nullptr},
		{"<a x='1' x='2'/>", kSoapSyntaxError, nullptr},
		{"<a><b id='1'/><c id='1'/></a>", kSoapDuplicateId, nullptr},
		{"<a/><b/>", kSoapSyntaxError, nullptr},
		{"x<a/>", kSoapSyntaxError, nullptr},
		{std::string(300, '<'), kSoapSyntaxError, nullptr},
		{"<a><b><c><d", kSoapEOF, "[EOF_15]"},
	};
	for (const row& r : rows) {
		// Clears the reasons of the row before; otherwise an old "[EOF_15]" could satisfy the
		// search in a later row.
		soap_reset_eof_message(g.ctx);
		soap_doc doc;
		EXPECT_EQ(soap_xml_parse(g.ctx, r.text, doc), r.code) << r.text;
		if (r.reason) {
			EXPECT_NE(std::string(soap_get_eof_message(g.ctx)).find(r.reason), std::string::npos) << r.text;
		}
	}
	// The tags are never closed, so without the depth limit the answer would be kSoapEOF.
	// kSoapSyntaxError shows that the limit was reached first.
	std::string deep;
	for (int i = 0; i < kSoapMaxDepth + 1; i++)
		deep += "<a>";
	soap_doc doc;
	EXPECT_EQ(soap_xml_parse(g.ctx, deep, doc), kSoapSyntaxError);
	// The text is 3 + 200 + 4 = 207 bytes long, over the limit of 100, and is refused although it
	// is well formed.
	g.ctx->recv_maxenvelope = 100;
	EXPECT_EQ(soap_xml_parse(g.ctx, "<a>" + std::string(200, 'x') + "</a>", doc), kSoapEOM);
}

TEST(SoapRuntime, XmlReaderResolvesNamespacesAndTypes)
{
	ctx_guard g;
	soap_doc doc;
	ASSERT_EQ(soap_xml_parse(g.ctx,
				  "<e:Env xmlns:e='urn:e' xmlns:t='urn:t'><x xmlns='urn:d' a='&lt;1' t:type='t:Foo'>a&amp;b<y/>c</x>"
				  "<e:z xmlns:e='urn:inner'/></e:Env>",
				  doc),
		kSoapOK);
	// Nodes are stored in document order: e:Env is 0, x is 1, y is 2 and e:z is 3. The count is
	// asserted because the lines below index into the list.
	ASSERT_EQ(doc.nodes.size(), 4u);
	EXPECT_EQ(doc.nodes[0].ns, "urn:e");
	EXPECT_EQ(doc.nodes[1].ns, "urn:d");
	// The text before and after the child y is joined, and references stay undecoded until a value
	// is read. Attribute values, in contrast, are decoded already, as "<1" below shows.
	EXPECT_EQ(doc.nodes[1].raw, "a&amp;bc");
	const soap_attr* a = soap_find_attr(doc.nodes[1], "a");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->value, "<1");
	const soap_attr* t = soap_find_attr(doc.nodes[1], "type", "urn:t");
	ASSERT_NE(t, nullptr);
	// The prefix inside the value "t:Foo" is resolved as well, since the meaning of a type name
	// depends on the declarations in force at that element.
	EXPECT_EQ(t->value_ns, "urn:t");
	// y has no declaration of its own and inherits the default namespace of x. The prefix e is
	// bound anew on e:z and counts for that very element.
	EXPECT_EQ(doc.nodes[2].ns, "urn:d");
	EXPECT_EQ(doc.nodes[3].ns, "urn:inner");
	// next leads to the following sibling and passes over the child y, which has index 2.
	EXPECT_EQ(doc.nodes[1].next, 3);
}

}  // namespace soap_runtime_tests
