// Error reports of the publishing-server connection: the split of server
// texts into user message and details, the table of SOAP error texts and the
// two texts a report builds from the caller's description, the server's text
// and the runtime's code.

#include "server/soaperrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/datetime.h"

namespace {

// The details are the complete text, user message included, not the remainder after it. Without
// boundaries both outputs equal the input less its carriage returns.
struct split_case {
	const char* name;
	const char* in;
	const char* shortMessage;
	const char* details;
};

// The whole first line acts as the boundary if it starts with ==boundary==, so after
// "==boundary==xy" the later marks carry the xy too. Message and details are joined by one line
// feed: "\nU\n" and "D\n" give "\nU\n\nD\n". A text that lacks a line feed or a second boundary is
// used whole. Bare carriage returns must go before the "<0x000D>" tags, because a tag split by a
// return is recognised only once that return is out.
TEST(SoapErrors, MessageSplit)
{
	const split_case cases[] = {
		{"plain text is used whole", "Price missing", "Price missing", "Price missing"},
		{"carriage returns go", "a\r\nb<0x000D>c", "a\nbc", "a\nbc"},
		{"a return inside a tagged return", "a<0x\r000D>b", "ab", "ab"},
		{"user message and details",
			"==boundary==\nPrice missing\n==boundary==\nTable prices, row 7\n==boundary==",
			"\nPrice missing\n", "\nPrice missing\n\n\nTable prices, row 7\n"},
		{"boundary lines with carriage returns",
			"==boundary==\r\nUser\r\n==boundary==\r\nTech\r\n==boundary==", "\nUser\n", "\nUser\n\n\nTech\n"},
		{"longer boundary line", "==boundary==xy\nU\n==boundary==xyD\n==boundary==xy", "\nU\n", "\nU\n\nD\n"},
		{"no second boundary", "==boundary==\nonly a message", "==boundary==\nonly a message",
			"==boundary==\nonly a message"},
		{"no line feed", "==boundary==text", "==boundary==text", "==boundary==text"},
		{"boundary not at the start", "x==boundary==\na\n==boundary==\n", "x==boundary==\na\n==boundary==\n",
			"x==boundary==\na\n==boundary==\n"},
		{"details shorter than the closing boundary", "==boundary==\nU\n==boundary==\nab", "\nU\n", "\nU\n\n"},
		{"empty", "", "", ""},
	};
	// In the row ending in "ab", fewer characters follow the second boundary than a closing one
	// would take, so no details remain and only the joining line feed follows the message.
	for (const split_case& c : cases) {
		cstring s, d;
		parseMessageDetails(c.in, s, d);
		EXPECT_EQ(std::string(s), c.shortMessage) << c.name;
		EXPECT_EQ(std::string(d), c.details) << c.name;
	}
}

// A code with no entry, 0 among them, yields a text with its number rather than an empty one. The
// reports tested below embed these strings word for word, so a change to one also changes their
// expected texts.
TEST(SoapErrors, CodeTable)
{
	const std::pair<long, const char*> cases[] = {
		{-1, "(Error -1 - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving data."},
		{1, "(Error 1 - SOAP_CLI_FAULT) Client fault: The service returned a client fault (SOAP 1.2 Sender fault.)"},
		{14, "(Error 14 - SOAP_NO_DATA) No data in HTTP message."},
		{28, "(Error 28 - SOAP_TCP_ERROR) A tcp onnection error occured."},
		{32, "(Error 32 - SOAP_DIME_ERROR) DIME parsing error."},
		{33, "(Error 33) Unknown SOAP error"},
		{34, "(Error 34 - SOAP_DIME_MISMATCH) DIME version/transmission error."},
		{46, "(Error 46 - SOAP_FD_EXCEEDED) Maximum number of open connections was reached."},
		{47, "(Error 47 - SOAP_TIMEOUT! Server-side execution too long."},
		{48, "(Error 48) Unknown SOAP error"},
		{0, "(Error 0) Unknown SOAP error"},
		{-2, "(Error -2) Unknown SOAP error"},
		{1000, "(Error 1000 - Not connected to any service."},
		{1001, "(Error 1001 - Generic SOAP error, see logfile for more informations."},
	};
	for (const auto& [code, text] : cases)
		EXPECT_EQ(std::string(soap_error_text(code)), text) << code;
	// Every code of the runtime from 1 to 46 but 33 has a text of its own.
	for (long code = 1; code <= 46; ++code) {
		std::string t = soap_error_text(code);
		// Searching backwards from position 0 is a starts-with test. For 5 the prefix is "(Error 5
		// - SOAP_", for 33 it is "(Error 33)".
		EXPECT_EQ(t.rfind("(Error " + std::to_string(code) + (code == 33 ? ")" : " - SOAP_"), 0), 0u) << t;
	}
}

// A connection and client whose answers the test sets.
class fake_source : public soap_error_source {
public:
	bool fConnected = true;
	bool fClient = true;
	soap_message_answer fAnswer;
	long fErrnum = 0;
	cstring fEof;
	// Holds the codes passed to get_message, in order; an empty list shows that the report made no
	// server request.
	std::vector<long> fAsked;
	std::vector<std::string> fAskedSession;
	std::string fLog;

	bool connected() const override { return fConnected; }
	bool has_client() const override { return fClient; }
	// A fixed id lets a test see that the session sent with the request is the one of the context.
	cstring context_session_id() const override { return "S-1"; }
	soap_message_answer get_message(cstring const& sessionId, long err) override
	{
		fAsked.push_back(err);
		fAskedSession.push_back(sessionId);
		return fAnswer;
	}
	long soap_errnum() const override { return fErrnum; }
	cstring eof_message() const override { return fEof; }
	void log(cstring const& text) override { fLog += text; }
};

// hasMessage is set even for "", which keeps an empty message distinct from an answer that has
// none.
soap_message_answer text_answer(const char* text)
{
	soap_message_answer a;
	a.hasResult = true;
	a.hasMessage = true;
	a.message = text;
	return a;
}

// With err and result both 0 there is nothing to add, so both texts are the description alone. The
// log starts without a line feed, as no request came before the report.
TEST(SoapErrors, ReportWithoutServerText)
{
	fake_source src;
	long result = 0;
	soap_error_texts t = soap_error_report(src, result, 0, "Checkout document 'd7' failed.");
	EXPECT_EQ(std::string(t.full), "Checkout document 'd7' failed.");
	EXPECT_EQ(std::string(t.shortText), "Checkout document 'd7' failed.");
	EXPECT_TRUE(src.fAsked.empty()) << "no server request for err 0";
	EXPECT_NE(src.fLog.find("] Error on soap service : Checkout document 'd7' failed.\n"), std::string::npos)
		<< src.fLog;
	EXPECT_EQ(src.fLog.rfind("### [ ", 0), 0u) << src.fLog;
}

// An err other than 0 on a live connection makes the report fetch the server's text for that code.
// The full text holds the description, a blank line and the server's text; the short one gives
// only the user's part, after "User message : ". Answers without usable text are described in
// words instead.
TEST(SoapErrors, ReportWithServerText)
{
	struct report_case {
		const char* name;
		soap_message_answer answer;
		const char* full;
		const char* shortText;
		// A failing request puts its own rc in place of the caller's 0, and the report then adds
		// that code's text: -1 brings the SOAP_EOF text, which becomes the whole short text.
		long resultAfter;
	};
	soap_message_answer failed;
	failed.rc = -1;
	soap_message_answer noResult;
	soap_message_answer coded;
	coded.hasResult = true;
	coded.resultCode = 9;
	soap_message_answer empty = text_answer("");
	soap_message_answer none;
	none.hasResult = true;
	const report_case cases[] = {
		{"plain text", text_answer("Price missing"), "Executing 'call' command failed : \n\nPrice missing",
			"Executing 'call' command failed : \n\nUser message : Price missing", 0},
		{"user message and details",
			text_answer("==boundary==\nPrice missing\n==boundary==\nrow 7\n==boundary=="),
			"Executing 'call' command failed : \n\n\nPrice missing\n\n\nrow 7\n",
			"Executing 'call' command failed : \n\nUser message : \nPrice missing\n", 0},
		{"the request fails",
			failed,
			"Executing 'call' command failed : \n\nCannot get error message 5.\n\n# (Error -1 - SOAP_EOF) Unexpected "
			"end of file, no input, or timeout while receiving data..",
			"(Error -1 - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving data.", -1},
		{"no result", noResult, "Executing 'call' command failed : \n\nCannot get error message, result code empty.",
			"Executing 'call' command failed : \n\nCannot get error message, result code empty.", 0},
		{"result code", coded, "Executing 'call' command failed : \n\nCannot get error message 5, result code 9.",
			"Executing 'call' command failed : \n\nCannot get error message 5, result code 9.", 0},
		{"empty text", empty, "Executing 'call' command failed : \n\nCannot get error message 5, message empty.",
			"Executing 'call' command failed : \n\nCannot get error message 5, message empty.", 0},
		{"no text", none, "Executing 'call' command failed : \n\nCannot get error message 5, message empty.",
			"Executing 'call' command failed : \n\nCannot get error message 5, message empty.", 0},
	};
	for (const report_case& c : cases) {
		// A new source for each row keeps earlier rows out of fAsked and fLog; the size check of 1
		// relies on that.
		fake_source src;
		src.fAnswer = c.answer;
		long result = 0;
		soap_error_texts t = soap_error_report(src, result, 5, "Executing 'call' command failed : ");
		EXPECT_EQ(std::string(t.full), c.full) << c.name;
		EXPECT_EQ(std::string(t.shortText), c.shortText) << c.name;
		EXPECT_EQ(result, c.resultAfter) << c.name;
		ASSERT_EQ(src.fAsked.size(), 1u) << c.name;
		EXPECT_EQ(src.fAsked[0], 5) << c.name;
		EXPECT_EQ(src.fAskedSession[0], "S-1") << c.name;
		EXPECT_EQ(src.fLog.rfind("\n### [ ", 0), 0u) << c.name << ": the request's line end, then the report";
	}
}

// Here err is 0, so no server text is requested and result alone selects what is added. The full
// text is the description, a blank line, "# ", the code's text and a period; the short text is the
// code's text alone, without that period.
TEST(SoapErrors, ReportOfRuntimeCodes)
{
	struct code_case {
		const char* name;
		bool connected;
		bool client;
		long result;
		// Takes the place of a result of 1001 if there is a client: 28 is then reported, while
		// without a client 1001 stays.
		long errnum;
		// Follows the SOAP_EOF text on a line of its own, in the full and the short text alike.
		const char* eof;
		const char* full;
		const char* shortText;
	};
	const code_case cases[] = {
		{"end of input with its reasons", true, true, -1, 0, "SOAP_EOF (-1) reason(s) : connection reset",
			"Call failed.\n\n# (Error -1 - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving "
			"data.\nSOAP_EOF (-1) reason(s) : connection reset.",
			"(Error -1 - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving data.\nSOAP_EOF (-1) "
			"reason(s) : connection reset"},
		{"unknown code", false, true, 33, 0, "", "Call failed.\n\n# (Error 33) Unknown SOAP error.",
			"(Error 33) Unknown SOAP error"},
		{"no result becomes the runtime's number", true, true, 1001, 28, "",
			"Call failed.\n\n# (Error 28 - SOAP_TCP_ERROR) A tcp onnection error occured..",
			"(Error 28 - SOAP_TCP_ERROR) A tcp onnection error occured."},
		{"no result without a client", true, false, 1001, 28, "",
			"Call failed.\n\n# (Error 1001 - Generic SOAP error, see logfile for more informations..",
			"(Error 1001 - Generic SOAP error, see logfile for more informations."},
	};
	for (const code_case& c : cases) {
		fake_source src;
		src.fConnected = c.connected;
		src.fClient = c.client;
		src.fErrnum = c.errnum;
		src.fEof = c.eof;
		long result = c.result;
		soap_error_texts t = soap_error_report(src, result, 0, "Call failed.");
		EXPECT_EQ(std::string(t.full), c.full) << c.name;
		EXPECT_EQ(std::string(t.shortText), c.shortText) << c.name;
		EXPECT_TRUE(src.fAsked.empty()) << c.name;
	}
	// Not connected: no request even for a server code.
	fake_source src;
	src.fConnected = false;
	long result = 0;
	// Without a connection code 5 leaves no trace, and the description comes back unchanged.
	soap_error_texts t = soap_error_report(src, result, 5, "m");
	EXPECT_TRUE(src.fAsked.empty());
	EXPECT_EQ(std::string(t.full), "m");
	// An empty description gets no leading blank lines.
	fake_source quiet;
	// The call takes result by reference and may change it, so it is set anew here.
	result = 2;
	t = soap_error_report(quiet, result, 0, "");
	EXPECT_EQ(std::string(t.full),
		"# (Error 2 - SOAP_SVR_FAULT) The service returned a server fault (SOAP 1.2 Receiver fault.).");
}

TEST(SoapErrors, LogLineDate)
{
	datetime when("20261218081749", ddmmyyyy_hhmmss);
	std::string line = soap_error_logline("boom", when);
	EXPECT_EQ(line, "### [ " + std::string(when.write(ddmmyyyy_hhmmss)) + " ] Error on soap service : boom\n");
	// The comparison above builds its expectation with the same write call and would hold for any
	// date format; these two searches fix day, month, year with dots and the time with colons.
	EXPECT_NE(line.find("18.12.2026"), std::string::npos) << line;
	EXPECT_NE(line.find("08:17:49"), std::string::npos) << line;
}

}  // namespace
