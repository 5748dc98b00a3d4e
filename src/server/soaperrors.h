#pragma once
// Error reports of the publishing-server connection.
//
// Every failure of the connection and of its commands ends in one report that
// joins three things: the caller's description, the server's own text for a
// server result code (asked for with the client's getMessage) and the SOAP
// runtime's code of the last call. The report yields a full text (logged and
// kept as the connection's last error) and a short text (handed to the data
// pool's error handler, which shows it to the user).
//
// The connection supplies what the report reads through soap_error_source;
// storing the texts, releasing the call data and handing the short text on
// stay with the connection.
//
// Failure: the report never fails; a failed message request is itself
// described in the full text.
//
// Threads: no shared state.

#include "base/cstring.h"

class datetime;

// The text of a SOAP error code as the report shows it ("(Error -1 - SOAP_EOF)
// ..."), its "%d" replaced by the code; unknown codes give "(Error %d) Unknown
// SOAP error".
cstring soap_error_text(long code);

// Splits a server text into a user message and technical details. Carriage
// returns (plain or tagged as "<0x000D>") are removed. A text that begins with
// "==boundary==" and repeats its first line further on gives the stretch
// between the two boundary lines (beginning with the line feed that ends the
// first one) as shortMessage, and shortMessage, "\n" and the text after the
// second boundary up to a closing boundary of the same length as
// messageDetails. Any other text is used whole for both.
void parseMessageDetails(cstring const& in, cstring& shortMessage, cstring& messageDetails);

// The server's answer to a message request.
struct soap_message_answer {
	long rc = 0;              // the return code of the client's getMessage call
	bool hasResult = false;   // the response carried a message result
	long resultCode = 0;      // the result code inside that result
	bool hasMessage = false;  // the result carried a (possibly empty) text
	cstring message;
};

// What the report reads from the connection and its client object.
class soap_error_source {
public:
	virtual ~soap_error_source() = default;
	virtual bool connected() const = 0;
	virtual bool has_client() const = 0;
	// The context session id; the message request is sent with it.
	virtual cstring context_session_id() const = 0;
	// Asks the server for its text of err; the answer is copied out and the
	// response released before returning.
	virtual soap_message_answer get_message(cstring const& sessionId, long err) = 0;
	// The runtime's error number of the last failure.
	virtual long soap_errnum() const = 0;
	// The runtime's end-of-input message; empty when there is none.
	virtual cstring eof_message() const = 0;
	// Writes text to the connection's log.
	virtual void log(cstring const& text) = 0;
};

struct soap_error_texts {
	cstring full;
	cstring shortText;
};

// Builds the two texts of a report for the server result code err (0 when the
// failure is not a server result) and the caller's description mess, asking
// the server for its text when the connection is connected and err is not 0.
// result is the connection's return code of the last client call; it takes
// the code of the message request and, for a call without result (1001), the
// runtime's error number. Logs the report line (soap_error_logline) as well.
soap_error_texts soap_error_report(soap_error_source& src, long& result, long err, cstring const& mess);

// The log line of a report: "### [ <date time> ] Error on soap service : <full>\n".
cstring soap_error_logline(cstring const& full, datetime const& when);
