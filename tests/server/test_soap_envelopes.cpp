// The request of every operation of both message generations, byte for byte:
// the SOAP action, the content type and the whole body sent to a loopback
// server, for full, null and empty arguments, arrays with nil entries, times
// and file contents (generation 1: an href; generation 2: inline Base64, an
// MTOM part, a DIME record). The expected bytes are those the hand-written
// call routines sent (soap_envelopes.inc); the generated ones must match.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "server/soap_gen1.h"
#include "server/soap_gen2.h"
#include "server/soap_runtime.h"
#include "soap_loopback.h"

// A named namespace: the file may be compiled in one unit with others.
namespace soap_envelope_tests {

using namespace newsoap;

// The request structures take char* fields, so the const of a literal is cast away here. The
// result still points at the literal itself, so code that receives it must not write through it.
char* txt(const char* s)
{
	return const_cast<char*>(s);
}

// One expected request, filled by position from soap_envelopes.inc: name, action, content type,
// body. check() finds it by name, so the name must be spelled exactly as in the operation lists
// below.
struct golden {
	const char* name;
	const char* action;
	const char* type;
	// A std::string built with an explicit length, because a body can hold NUL bytes: the file
	// content used below has one at index 4, and a C string would end there.
	std::string body;
};

const golden kGolden[] = {
#include "soap_envelopes.inc"
};

// One call; what reached the server: the SOAP action, the content type and
// the body of the first request.
using caller = std::function<void(soap* ctx, const char* url)>;

// All three texts stay empty when the server received nothing, so a call that fails before sending
// shows up as a mismatch with its golden entry and not as a crash.
struct sent {
	std::string action;
	std::string type;
	std::string body;
};

// The MIME boundary holds the clock and a counter: shown as one word.
std::string fixed_boundary(const std::string& text)
{
	// Static, so the pattern is compiled once. It wants exactly 16 lower-case hex digits:
	// "==vomra0123456789abcdef==" is replaced, while a boundary of another shape stays as it is
	// and fails the comparison.
	static const std::regex boundary("==vomra[0-9a-f]{16}==");
	// This shortens each boundary from 25 to 18 characters, so body lengths are those after the
	// replacement, both in the golden entries and in the capture.
	return std::regex_replace(text, boundary, "==vomra-boundary==");
}

// Runs one call against a fresh loopback server with a fresh context, so no state passes from one
// operation to the next. The call's own result is not looked at; what counts is the request that
// arrived.
sent send(const caller& call, unsigned mode = 0)
{
	soaptest::by_action server("<x/>");
	soaptest::context g;
	// The bits are added to the mode the context already has, and this must happen before the
	// call, which builds its request from the context.
	g.ctx->mode |= mode;
	call(g.ctx, server.server.url().c_str());
	const std::vector<soaptest::request> got = server.server.requests();
	// Without this check got[0] would read past the end of an empty vector when the call never
	// reached the server.
	if (got.empty())
		return {};
	// The boundary stands both in the Content-Type header and in the body, so both need the
	// replacement; the action has none.
	return {got[0].header("SOAPAction"), fixed_boundary(got[0].header("Content-Type")), fixed_boundary(got[0].body)};
}

struct operation {
	const char* name;
	caller call;
	// Extra mode bits for send(). Rows that leave out the third value get 0; the MTOM rows pass
	// kSoapEncMTOM.
	unsigned mode = 0;
};

// The objects are static because the lambdas run after this function has returned. A lambda may
// also name a static local without capturing it, which is why the capture lists are empty.
std::vector<operation> gen1_operations()
{
	// The "<" in the value makes the escaping of element text part of the comparison.
	static vomraxsd__VomraCondition c1{txt("id"), txt("="), txt("5<")};
	// The null second entry has to be written as a nil item, while the array still counts two.
	static vomraxsd__VomraCondition* two[] = {&c1, nullptr};
	static ArrayOfVomraCondition conditions{two, 2};
	// An array object without entries, which is a different input from the null array pointer
	// passed in the "null" row.
	static ArrayOfVomraCondition none{nullptr, 0};
	// The ampersand in the name and the quote in the href test escaping in both places; a raw
	// quote would end an attribute value early.
	static vomraxsd__VomraBinary file{txt("a&b.pdf"), txt("application/pdf"), 12, {txt("cid:x\"1")}};
	static vomraxsd__VomraBinary bare{nullptr, nullptr, 0, {nullptr}};
	return {
		{"gen1 login", [](soap* ctx, const char* url) {
			 vomra__loginResponse r;
			 soap_call_vomra__login(ctx, url, nullptr, "u", "p<w>&'\"", "", nullptr, &r);
		 }},
		{"gen1 login null", [](soap* ctx, const char* url) {
			 // Everything that may be null is null, the response pointer too, and the action is
			 // given as "act". Together with the null action above and the empty one of logout,
			 // this covers three forms of the action argument.
			 soap_call_vomra__login(ctx, url, "act", nullptr, nullptr, nullptr, nullptr, nullptr);
		 }},
		{"gen1 logout", [](soap* ctx, const char* url) {
			 vomra__logoutResponse r;
			 soap_call_vomra__logout(ctx, url, "", "S", &r);
		 }},
		{"gen1 setLanguage", [](soap* ctx, const char* url) {
			 vomra__setLanguageResponse r;
			 soap_call_vomra__setLanguage(ctx, url, nullptr, "S", "de", &r);
		 }},
		{"gen1 call", [](soap* ctx, const char* url) {
			 vomra__callResponse r;
			 soap_call_vomra__call(ctx, url, nullptr, "S", "m", "a b", &r);
		 }},
		{"gen1 getMessage", [](soap* ctx, const char* url) {
			 vomra__getMessageResponse r;
			 // A negative number, so that the sign is part of the expected text.
			 soap_call_vomra__getMessage(ctx, url, nullptr, "S", -17, &r);
		 }},
		{"gen1 getProductList", [](soap* ctx, const char* url) {
			 vomra__getProductListResponse r;
			 soap_call_vomra__getProductList(ctx, url, nullptr, "S", &conditions, &none, &r);
		 }},
		{"gen1 getProductList null", [](soap* ctx, const char* url) {
			 vomra__getProductListResponse r;
			 soap_call_vomra__getProductList(ctx, url, nullptr, "S", nullptr, nullptr, &r);
		 }},
		{"gen1 getBinaryFile", [](soap* ctx, const char* url) {
			 vomra__getBinaryFileResponse r;
			 soap_call_vomra__getBinaryFile(ctx, url, nullptr, "S", "f1", &r);
		 }},
		{"gen1 putBinaryFile", [](soap* ctx, const char* url) {
			 vomra__putBinaryFileResponse r;
			 soap_call_vomra__putBinaryFile(ctx, url, nullptr, "S", "f1", &file, &r);
		 }},
		{"gen1 putBinaryFile bare", [](soap* ctx, const char* url) {
			 vomra__putBinaryFileResponse r;
			 soap_call_vomra__putBinaryFile(ctx, url, nullptr, "S", "f1", &bare, &r);
		 }},
		{"gen1 putBinaryFile null", [](soap* ctx, const char* url) {
			 vomra__putBinaryFileResponse r;
			 soap_call_vomra__putBinaryFile(ctx, url, nullptr, "S", "f1", nullptr, &r);
		 }},
		{"gen1 getElementList", [](soap* ctx, const char* url) {
			 vomra__getElementListResponse r;
			 soap_call_vomra__getElementList(ctx, url, nullptr, "S", "m", nullptr, &r);
		 }},
		{"gen1 getList", [](soap* ctx, const char* url) {
			 vomra__getListResponse r;
			 soap_call_vomra__getList(ctx, url, nullptr, "S", "m", "", &r);
		 }},
		{"gen1 autovomraGetNextJob", [](soap* ctx, const char* url) {
			 vomra__autovomraGetNextJobResponse r;
			 soap_call_vomra__autovomraGetNextJob(ctx, url, nullptr, "S", "p", "c", 3, &r);
		 }},
		{"gen1 autovomraSetStart", [](soap* ctx, const char* url) {
			 vomra__autovomraSetStartResponse r;
			 soap_call_vomra__autovomraSetStart(ctx, url, nullptr, "S", 7, 1700000000, 2, "c&d", &r);
		 }},
		{"gen1 autovomraSetStart far", [](soap* ctx, const char* url) {
			 vomra__autovomraSetStartResponse r;
			 // The largest 64-bit time lies far beyond any calendar date the text form can show.
			 // The row pins down what is sent for it; the comment argument is null here, unlike in
			 // the row before.
			 soap_call_vomra__autovomraSetStart(ctx, url, nullptr, "S", 7, INT64_MAX, 2, nullptr, &r);
		 }},
		{"gen1 autovomraSetStatus", [](soap* ctx, const char* url) {
			 vomra__autovomraSetStatusResponse r;
			 soap_call_vomra__autovomraSetStatus(ctx, url, nullptr, "S", 7, 4, &r);
		 }},
		{"gen1 autovomraSetDone", [](soap* ctx, const char* url) {
			 vomra__autovomraSetDoneResponse r;
			 soap_call_vomra__autovomraSetDone(ctx, url, nullptr, "S", 7, 5, 0, -1, 9, &r);
		 }},
		{"gen1 autovomraGetNextHotfolder", [](soap* ctx, const char* url) {
			 vomra__autovomraGetNextHotfolderResponse r;
			 soap_call_vomra__autovomraGetNextHotfolder(ctx, url, nullptr, "S", "p", "c", 1, 2, &r);
		 }},
		{"gen1 autovomraGetJobParams", [](soap* ctx, const char* url) {
			 vomra__autovomraGetJobParamsResponse r;
			 soap_call_vomra__autovomraGetJobParams(ctx, url, nullptr, "S", 8, &r);
		 }},
	};
}

// A generation-2 call of the operation with the request.
template <class Request, class Response>
caller gen2(int (*routine)(soap*, const char*, const char*, Request*, Response*), Request request,
	const char* action = "a")
{
	// The request is copied into the lambda, so each operation owns its structure, but pointers
	// inside it still lead to the statics of gen2_operations(). The lambda is mutable because the
	// routine takes a non-const Request*, and a captured copy would otherwise be const. The action
	// is kept as a bare pointer, so it must be a literal or null.
	return [routine, request, action](soap* ctx, const char* url) mutable {
		Response r;
		routine(ctx, url, action, &request, &r);
	};
}

// Rows fill their request structures by position. Arrays are given as a count followed by a
// pointer, so the two values must be changed together.
std::vector<operation> gen2_operations()
{
	static ns1__vomraCondition c1{txt("id"), txt("="), txt("5<")};
	static ns1__vomraCondition c2{nullptr, txt(""), nullptr};
	// Three entries: a full one, a nil one and one with null and empty fields. The "parents" row
	// passes the count 2 and so sends just the first two.
	static ns1__vomraCondition* two[] = {&c1, nullptr, &c2};
	// The NUL and the 0xff show that content goes by its length and not by a terminator. Seven
	// bytes give 12 Base64 characters, the last two being "=".
	static unsigned char bytes[] = {'%', 'P', 'D', 'F', 0, 0xff, '\n'};
	static ns1__vomraBinary inlineFile{{bytes, 7, nullptr, nullptr, nullptr}, txt("a&b.pdf"), txt("application/pdf"), 7};
	// Same bytes as inlineFile but with an id. Two rows send it and differ only in the mode: 0 for
	// the DIME record, kSoapEncMTOM for the MTOM part.
	static ns1__vomraBinary partFile{
		{bytes, 7, txt("cid:fixed-1"), txt("application/pdf"), nullptr}, txt("a.pdf"), nullptr, 7};
	static ns1__vomraBinary emptyFile{};
	// Takes the first three bytes, "%PD", which become "JVBE" in Base64 without padding.
	static ns1__serverDocument doc{{bytes, 3, nullptr, nullptr, nullptr}, txt("D1"), txt("f.vz"), txt("/p/q")};
	static ns1__serverDocument partDoc{{bytes, 4, txt("cid:fixed-2"), nullptr, nullptr}, txt("D2"), nullptr, nullptr};
	// Times are passed by pointer in this generation, so a null pointer can mean "no time", which
	// the "no time" rows use.
	static int64_t start = 1700000000;
	// Five seconds before the epoch, so a time before 1970 is covered as well.
	static int64_t end = -5;
	return {
		{"gen2 login", gen2(soap_call___ns1__login, ns1__login{txt("u"), txt("p<w>&'\""), txt(""), nullptr}, "login")},
		{"gen2 login null", gen2(soap_call___ns1__login, ns1__login{}, nullptr)},
		{"gen2 logout", gen2(soap_call___ns1__logout, ns1__logout{txt("S")}, "")},
		{"gen2 setLanguage", gen2(soap_call___ns1__setLanguage, ns1__setLanguage{txt("S"), txt("de")})},
		{"gen2 call", gen2(soap_call___ns1__call, ns1__call{txt("S"), txt("m"), txt("a b")})},
		{"gen2 getMessage", gen2(soap_call___ns1__getMessage, ns1__getMessage{txt("S"), -17})},
		{"gen2 getProductList",
			gen2(soap_call___ns1__getProductList, ns1__getProductList{txt("S"), 3, two, 0, nullptr})},
		{"gen2 getProductList parents",
			gen2(soap_call___ns1__getProductList, ns1__getProductList{nullptr, 0, nullptr, 2, two})},
		{"gen2 getBinaryFile", gen2(soap_call___ns1__getBinaryFile, ns1__getBinaryFile{txt("S"), txt("f1")})},
		{"gen2 putBinaryFile inline",
			gen2(soap_call___ns1__putBinaryFile, ns1__putBinaryFile{txt("S"), txt("f1"), &inlineFile})},
		{"gen2 putBinaryFile empty",
			gen2(soap_call___ns1__putBinaryFile, ns1__putBinaryFile{txt("S"), txt("f1"), &emptyFile})},
		{"gen2 putBinaryFile null",
			gen2(soap_call___ns1__putBinaryFile, ns1__putBinaryFile{txt("S"), nullptr, nullptr})},
		{"gen2 putBinaryFile dime",
			gen2(soap_call___ns1__putBinaryFile, ns1__putBinaryFile{txt("S"), txt("f1"), &partFile})},
		{"gen2 putBinaryFile mtom",
			gen2(soap_call___ns1__putBinaryFile, ns1__putBinaryFile{txt("S"), txt("f1"), &partFile}), kSoapEncMTOM},
		{"gen2 getElementList", gen2(soap_call___ns1__getElementList, ns1__getElementList{txt("S"), txt("m"), nullptr})},
		{"gen2 getList", gen2(soap_call___ns1__getList, ns1__getList{txt("S"), txt("m"), txt("")})},
		{"gen2 autovomraGetNextJob",
			gen2(soap_call___ns1__autovomraGetNextJob, ns1__autovomraGetNextJob{txt("S"), txt("p"), txt("c"), 3})},
		{"gen2 autovomraSetStart",
			gen2(soap_call___ns1__autovomraSetStart, ns1__autovomraSetStart{txt("S"), 7, &start, 2, txt("c&d")})},
		{"gen2 autovomraSetStart no time",
			gen2(soap_call___ns1__autovomraSetStart, ns1__autovomraSetStart{txt("S"), 7, nullptr, 2, nullptr})},
		{"gen2 autovomraSetStatus",
			gen2(soap_call___ns1__autovomraSetStatus, ns1__autovomraSetStatus{txt("S"), 7, 4})},
		{"gen2 autovomraSetDone",
			gen2(soap_call___ns1__autovomraSetDone, ns1__autovomraSetDone{txt("S"), 7, 5, &start, &end, 9})},
		{"gen2 autovomraSetDone no times",
			gen2(soap_call___ns1__autovomraSetDone, ns1__autovomraSetDone{txt("S"), 7, 5, nullptr, nullptr, 9})},
		{"gen2 autovomraGetNextHotfolder", gen2(soap_call___ns1__autovomraGetNextHotfolder,
											   ns1__autovomraGetNextHotfolder{txt("S"), txt("p"), txt("c"), 1, 2})},
		{"gen2 checkinDocument",
			gen2(soap_call___ns1__checkinDocument, ns1__checkinDocument{txt("S"), &doc, txt("cb")})},
		{"gen2 checkinDocument part",
			gen2(soap_call___ns1__checkinDocument, ns1__checkinDocument{txt("S"), &partDoc, nullptr}), kSoapEncMTOM},
		{"gen2 revertDocument",
			gen2(soap_call___ns1__revertDocument, ns1__revertDocument{txt("S"), txt("D1"), txt("cb")})},
		{"gen2 checkoutDocument", gen2(soap_call___ns1__checkoutDocument,
									  ns1__checkoutDocument{txt("S"), txt("D1"), txt("M1"), txt("cb"), txt("o=1")})},
		{"gen2 uploadMetaData",
			gen2(soap_call___ns1__uploadMetaData, ns1__uploadMetaData{txt("S"), txt("D1"), &doc, txt("cb")})},
		{"gen2 uploadMetaData null",
			gen2(soap_call___ns1__uploadMetaData, ns1__uploadMetaData{txt("S"), nullptr, nullptr, nullptr})},
		{"gen2 documentStatus",
			gen2(soap_call___ns1__documentStatus, ns1__documentStatus{txt("S"), txt("D1"), nullptr})},
		{"gen2 downloadMetaData",
			gen2(soap_call___ns1__downloadMetaData, ns1__downloadMetaData{nullptr, txt("D1"), txt("cb")})},
	};
}

// Non-printable bytes as \xNN, for a readable failure and the capture.
std::string shown(const std::string& bytes)
{
	// The loop variable is unsigned: as a plain char, 0xff could be negative and print as
	// ffffffff. Backslash and quote are escaped too, so two different bodies never show as the
	// same text.
	std::string out;
	for (const unsigned char c : bytes) {
		if (c == '\\' || c == '"' || c < 0x20 || c >= 0x7f) {
			char hex[8];
			// The two quotes close and reopen the literal after each escape. A hex escape in C++
			// takes every hex digit that follows, so byte 0x01 before the letter "a" would
			// otherwise read back as 0x1a. Four characters, two quotes and the terminator make 7
			// bytes, which fit in hex.
			snprintf(hex, sizeof hex, "\\x%02x\"\"", c);
			out += hex;
		} else {
			out += static_cast<char>(c);
		}
	}
	return out;
}

void check(const std::vector<operation>& operations)
{
	// Pointers into kGolden are enough, since it lives as long as the program. If two entries had
	// one name, the later one would win.
	std::map<std::string, const golden*> expected;
	for (const golden& g : kGolden)
		expected[g.name] = &g;
	// With the variable set, to any value, nothing is compared: the requests are printed as
	// entries ready for soap_envelopes.inc, and the test passes.
	const bool capture = std::getenv("SOAP_ENVELOPE_CAPTURE") != nullptr;
	for (const operation& op : operations) {
		const sent got = send(op.call, op.mode);
		if (capture) {
			// The printed length is that of the raw body, not of its escaped form, so the
			// std::string in the entry gets NUL bytes back in full.
			std::printf("\t{\"%s\", \"%s\", \"%s\",\n\t\tstd::string(\"%s\", %zu)},\n", op.name,
				shown(got.action).c_str(), shown(got.type).c_str(), shown(got.body).c_str(), got.body.size());
			continue;
		}
		const auto it = expected.find(op.name);
		// A missing entry ends check() at once, because the lines below use the iterator. The
		// EXPECT lines let the remaining operations run after a mismatch.
		ASSERT_NE(it, expected.end()) << op.name;
		EXPECT_EQ(got.action, it->second->action) << op.name;
		EXPECT_EQ(got.type, it->second->type) << op.name;
		EXPECT_EQ(shown(got.body), shown(it->second->body)) << op.name;
	}
}

TEST(SoapEnvelopes, FirstGenerationRequestsAsBefore)
{
	check(gen1_operations());
}

TEST(SoapEnvelopes, SecondGenerationRequestsAsBefore)
{
	check(gen2_operations());
}

}  // namespace soap_envelope_tests
