// Error reports of the publishing-server connection.

#include "server/soaperrors.h"

#include <string>

#include "base/datetime.h"

namespace {

// The text is a pattern for soap_error_text, which replaces the placeholder by a string search and
// not through printf.
struct code_text {
	long code;
	const char* text;
};

// "%d" stands for the code.
constexpr code_text kSoapErrorTexts[] = {
	{-1, "(Error %d - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving data."},
	{1, "(Error %d - SOAP_CLI_FAULT) Client fault: The service returned a client fault (SOAP 1.2 Sender fault.)"},
	{2, "(Error %d - SOAP_SVR_FAULT) The service returned a server fault (SOAP 1.2 Receiver fault.)"},
	{3, "(Error %d - SOAP_TAG_MISMATCH) An XML element didn't correspond to anything expected."},
	{4, "(Error %d - SOAP_TYPE) An XML Schema type mismatch."},
	{5, "(Error %d - SOAP_SYNTAX_ERROR) An XML syntax error occurred on the input."},
	{6, "(Error %d - SOAP_NO_TAG) Begin of an element expected, but not found."},
	{7, "(Error %d - SOAP_IOB) Array index out of bounds."},
	{8, "(Error %d - SOAP_MUSTUNDERSTAND) An element needs to be ignored that need to be understood."},
	{9, "(Error %d - SOAP_NAMESPACE) Namespace name mismatch (validation error)."},
	{10, "(Error %d - SOAP_OBJ_MISMATCH) Mismatch in the size and/or shape of an object."},
	{11, "(Error %d - SOAP_FATAL_ERROR) Fatal error"},
	{12, "(Error %d - SOAP_FAULT) An exception raised by the service."},
	{13, "(Error %d - SOAP_NO_METHOD) The dispatcher did not find a matching operation for the request."},
	{14, "(Error %d - SOAP_NO_DATA) No data in HTTP message."},
	{15, "(Error %d - SOAP_GET_METHOD) HTTP GET operation not handled."},
	{16, "(Error %d - SOAP_PUT_METHOD) HTTP PUT operation not handled."},
	{17, "(Error %d - SOAP_DEL_METHOD) HTTP DEL operation not handled."},
	{18, "(Error %d - SOAP_HEAD_METHOD) HTTP HEAD operation not handled."},
	{19, "(Error %d - SOAP_HTTP_METHOD) HTTP method not handled."},
	{20, "(Error %d - SOAP_EOM) Out of memory."},
	{21, "(Error %d - SOAP_MOE) Memory overflow or memory corruption error."},
	{22, "(Error %d - SOAP_HDR) Header line too long."},
	{23, "(Error %d - SOAP_NULL) An element was null, while it is not supposed to be null."},
	{24, "(Error %d - SOAP_DUPLICATE_ID or SOAP_MULTIPLE_ID) Multiple occurrences of the same element ID on the "
	     "input."},
	{25, "(Error %d - SOAP_MISSING_ID) Element ID missing for an HREF on the input."},
	{26, "(Error %d - SOAP_HREF) Reference to object is incompatible with the object refered to."},
	{27, "(Error %d - SOAP_UDP_ERROR) Message too large to store in UDP packet."},
	{28, "(Error %d - SOAP_TCP_ERROR) A tcp onnection error occured."},
	{29, "(Error %d - SOAP_HTTP_ERROR) An HTTP error occured."},
	{30, "(Error %d - SOAP_SSL_ERROR) An SSL error occured."},
	{31, "(Error %d - SOAP_ZLIB_ERROR) A Zlib error occured."},
	{32, "(Error %d - SOAP_DIME_ERROR) DIME parsing error."},
	{34, "(Error %d - SOAP_DIME_MISMATCH) DIME version/transmission error."},
	{35, "(Error %d - SOAP_DIME_END) End of DIME error."},
	{36, "(Error %d - SOAP_MIME_ERROR) MIME parsing error."},
	{37, "(Error %d - SOAP_MIME_HREF) MIME href to missing attachment."},
	{38, "(Error %d - SOAP_MIME_END) End of MIME error."},
	{39, "(Error %d - SOAP_VERSIONMISMATCH) SOAP version mismatch or no SOAP message."},
	{40, "(Error %d - SOAP_PLUGIN_ERROR) Failed to register plugin,"},
	{41, "(Error %d - SOAP_DATAENCODINGUNKNOWN) SOAP 1.2 DataEncodingUnknown fault."},
	{42, "(Error %d - SOAP_REQUIRED) Attributed required validation error."},
	{43, "(Error %d - SOAP_PROHIBITED) Attributed prohibited validation error."},
	{44, "(Error %d - SOAP_OCCURS) Element minOccurs/maxOccurs validation error."},
	{45, "(Error %d - SOAP_LENGTH) Element length validation error."},
	{46, "(Error %d - SOAP_FD_EXCEEDED) Maximum number of open connections was reached."},
	{47, "(Error %d - SOAP_TIMEOUT! Server-side execution too long."},
	{1000, "(Error %d - Not connected to any service."},
	{1001, "(Error %d - Generic SOAP error, see logfile for more informations."},
};

// Used for codes without a row in the table; 33, for example, gives "(Error 33) Unknown SOAP
// error".
constexpr const char* kUnknownSoapError = "(Error %d) Unknown SOAP error";

// Removes every occurrence of what from s.
void remove_all(std::string& s, const std::string& what)
{
	// The search goes on at the same position because the text behind the erased part has moved
	// there. what must not be empty: an empty text is found at every position and erases nothing,
	// so the loop would not end.
	for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos))
		s.erase(pos, what.size());
}

}  // namespace

cstring soap_error_text(long code)
{
	const char* form = kUnknownSoapError;
	for (const code_text& row : kSoapErrorTexts) {
		if (row.code == code) {
			form = row.text;
			break;
		}
	}
	std::string text(form);
	size_t pos = text.find("%d");
	// Only the first placeholder is replaced.
	if (pos != std::string::npos)
		text.replace(pos, 2, std::to_string(code));
	return cstring(text);
}

void parseMessageDetails(cstring const& in, cstring& shortMessage, cstring& messageDetails)
{
	std::string text(in);
	// Carriage returns go first, since one at the end of the first line would otherwise become
	// part of the boundary searched for below.
	remove_all(text, "\r");
	remove_all(text, "<0x000D>");
	// Both results start as the whole text, so each early return below leaves a usable message
	// when the boundary form is incomplete.
	shortMessage = text;
	messageDetails = text;
	static const std::string kBoundaryStart = "==boundary==";
	if (text.compare(0, kBoundaryStart.size(), kBoundaryStart) != 0)
		return;
	size_t lineEnd = text.find('\n', 1);
	if (lineEnd == std::string::npos)
		return;
	// The boundary is the entire first line, including whatever follows "==boundary==" on it. As
	// it starts at 0, lineEnd is also its length and is used as such below.
	std::string boundary = text.substr(0, lineEnd);
	size_t second = text.find(boundary, lineEnd);
	if (second == std::string::npos)
		return;
	shortMessage = cstring(text.substr(lineEnd, second - lineEnd));
	// The details begin after the second boundary and stop before a closing
	// boundary of the same length.
	size_t from = second + lineEnd;
	cstring details;
	// The last lineEnd characters are cut off by length alone, without being compared. Take
	// "==boundary==\nHi\n==boundary==\nMore\n==boundary==", 46 characters long: lineEnd is 12,
	// second 16 and from 28, so the short message is "\nHi\n" and the details are the 46 - 12 - 28
	// = 6 characters "\nMore\n". When nothing lies between from and that tail, the details stay
	// empty.
	if (text.size() >= lineEnd && from < text.size() - lineEnd)
		details = cstring(text.substr(from, text.size() - lineEnd - from));
	messageDetails = shortMessage + "\n" + details;
}

soap_error_texts soap_error_report(soap_error_source& src, long& result, long err, cstring const& mess)
{
	soap_error_texts t;
	t.full = mess;
	t.shortText = mess;
	// Without a connection or a server code no request is made, and result keeps the value the
	// caller passed in.
	if (src.connected() && err != 0) {
		if (!t.full.empty())
			t.full += "\n\n";
		soap_message_answer answer = src.get_message(src.context_session_id(), err);
		// The code of the message request replaces that of the failed call. If the request
		// succeeds, result becomes 0 and the runtime section further down is left out.
		result = answer.rc;
		src.log("\n");
		// The tests run from the outside in: the call itself, the result it carried, the code
		// inside that result, then the text. Each failure has its own wording, and the short text
		// then repeats the full one.
		if (result != 0) {
			t.full += "Cannot get error message " + std::to_string(err) + ".";
			t.shortText = t.full;
		} else if (!answer.hasResult) {
			t.full += "Cannot get error message, result code empty.";
			t.shortText = t.full;
		} else if (answer.resultCode != 0) {
			t.full += "Cannot get error message " + std::to_string(err) + ", result code " +
				std::to_string(answer.resultCode) + ".";
			t.shortText = t.full;
		} else if (answer.hasMessage && !answer.message.empty()) {
			cstring userMessage, details;
			// With the description "Save failed" and the plain answer "Locked", the full text
			// becomes "Save failed\n\nLocked" and the short one "Save failed\n\nUser message :
			// Locked".
			parseMessageDetails(answer.message, userMessage, details);
			// The answer can be non-empty and still leave nothing here, for example when it holds
			// only carriage returns.
			if (!userMessage.empty()) {
				if (!t.shortText.empty())
					t.shortText += "\n\n";
				t.shortText += "User message : " + userMessage;
			}
			t.full += details;
		} else {
			t.full += "Cannot get error message " + std::to_string(err) + ", message empty.";
			t.shortText = t.full;
		}
	}
	// 1001 says only that the call gave no result, so the runtime's own number takes its place.
	// This has to come before the test below, which then uses the new number and adds nothing if
	// it is 0.
	if (result == 1001 && src.has_client())
		result = src.soap_errnum();
	if (result != 0) {
		if (!t.full.empty())
			t.full += "\n\n";
		t.full += "# ";
		// The runtime's text replaces the short text completely; the caller's description and the
		// server's message then remain only in the full text.
		t.shortText = soap_error_text(result);
		if (result == -1) {
			// Only the end-of-file code has this extra message. It is added before the short text
			// is joined to the full one, so both carry it.
			cstring eof = src.eof_message();
			if (!eof.empty())
				t.shortText += "\n" + eof;
		}
		t.full += t.shortText + ".";
	}
	// Logged last, when the full text has all its parts.
	src.log(soap_error_logline(t.full, datetime::now()));
	return t;
}

cstring soap_error_logline(cstring const& full, datetime const& when)
{
	// The time is passed in and not read here, so the line depends on the arguments alone.
	return cstring("### [ ") + when.write(ddmmyyyy_hhmmss) + " ] Error on soap service : " + full + "\n";
}
