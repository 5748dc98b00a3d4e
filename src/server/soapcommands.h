#pragma once
// The command language of a publishing-server data pool: which statement
// text becomes which server operation with which request fields.
//
// A statement sent to such a pool is a command: its first word (matched
// without regard to case) names it, the rest gives a method name and an
// argument text, a product condition, a parameter list or texts to echo.
// soap_parse_command turns one command into the client operation and its
// fields; running it, checking the answer and handing out rows belong to the
// connection's query.
//
// Failure: integer results (soap_command_result); a command that is refused
// calls no server operation and reports no message.
//
// Threads: no shared state (the tag conversion of soap_prepare_command copies
// the converter's shared buffer at once).

#include <utility>
#include <vector>

#include "base/cstring.h"

class datetime;

// Codes of the command words.
enum soap_command_token {
	kSoapGetProductList = 300,
	kSoapGetProductList1 = 301,
	kSoapGetSubProductList = 302,
	kSoapGetSubProductList1 = 303,
	kSoapCall = 304,
	kSoapGetList = 305,
	kSoapElementList = 306,
	kSoapSelect = 307,
	kSoapDataStatement = 308,
	kSoapGetNextJob = 309,
	kSoapSetStart = 310,
	kSoapSetDone = 311,
	kSoapSetStatus = 312,
	kSoapGetNextHotfolder = 313,
	kSoapGetJobParams = 314,
	kSoapGetMessage = 315,
	kSoapBounce = 316,
	kSoapSetLanguage = 317
};

enum soap_command_result {
	kSoapCommandOkay = 0,
	kSoapCommandUnknown = 1,        // the first word is no command word
	kSoapCommandNoName = 2,         // a method name (or language) is missing
	kSoapCommandBadCondition = 3,   // the product condition does not parse
	kSoapCommandBadParameters = 4,  // a job-queue command with too many or too few parameters
	kSoapCommandUnsupported = 5     // autovomrasetstart and autovomrasetdone
};

// One comparison of a product condition.
struct soap_condition {
	cstring expr;
	cstring op;
	cstring value;
};

struct soap_command {
	int token = 0;      // the command word's code; 0 when there is none
	cstring operation;  // the client operation ("call", "getList", ...); empty when nothing is called
	// The request fields after the session id, in wire order (numbers as
	// decimal texts).
	std::vector<std::pair<cstring, cstring>> fields;
	// Product lists: which of the two condition arrays is sent; the other is
	// left out.
	bool hasConditions = false;
	bool hasParentConditions = false;
	std::vector<soap_condition> conditions;
	// bounce: the texts to echo, answered without the server.
	std::vector<cstring> values;
};

// The command as it is sent: non-printable bytes written as tags and, unless
// the connection speaks UTF-8, bytes of 0x80 and above changed from Mac Roman
// to their Windows-1252 codes.
cstring soap_prepare_command(cstring const& statement, bool utf8);

// Reads one (prepared) command into out. Returns kSoapCommandOkay or the
// reason it is refused; autovomrasetstart and autovomrasetdone fill token and
// operation and give kSoapCommandUnsupported.
int soap_parse_command(cstring const& command, soap_command& out);

// Splits one comparison ("id = 5", "name like \"A%\"", "a <> b") into
// expression, operator and value; a text without an operator is all
// expression.
soap_condition soap_split_condition(cstring const& cond);

// The text of a scanned token as a part of a condition: a string token in
// double quotes (its own double quotes turned into apostrophes), any other
// token as read.
cstring soap_condition_token_text(int token, cstring const& txt);

// The parameter values of a job-queue command: the comparisons of the text,
// joined by "and", each giving the text right of its operator. false when the
// text does not parse.
bool soap_command_params(cstring const& text, std::vector<cstring>& values);

// The description of a failed command for the connection's error report;
// command is the command text.
cstring soap_command_failure(soap_command const& cmd, cstring const& command);

// The log line written before the server is called (command is the command
// text); empty for commands that write none.
cstring soap_command_logline(soap_command const& cmd, cstring const& command, datetime const& when);
