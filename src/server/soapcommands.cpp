// The command language of a publishing-server data pool.

#include "server/soapcommands.h"

#include <string>

#include "base/cscanner.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "db/parsed_condition.h"

namespace {

// Several words share a code where they lead to the same request: "method" and "call" both give
// kSoapCall, and the SQL words from "update" to "commit" give kSoapDataStatement. "select" keeps
// its own code because it becomes a getList instead of a call. soap_parse_command takes only codes
// from kSoapGetProductList to kSoapSetLanguage, so a word added with a code outside that range
// would be refused as unknown.
keymap stSoapKeys[] = {
	{"getProductList", kSoapGetProductList},
	{"getProductList1", kSoapGetProductList1},
	{"getSubProductList", kSoapGetSubProductList},
	{"getSubProductList1", kSoapGetSubProductList1},
	{"method", kSoapCall},
	{"call", kSoapCall},
	{"getlist", kSoapGetList},
	{"listmethod", kSoapGetList},
	{"elementlist", kSoapElementList},
	{"select", kSoapSelect},
	{"update", kSoapDataStatement},
	{"delete", kSoapDataStatement},
	{"exec", kSoapDataStatement},
	{"execute", kSoapDataStatement},
	{"drop", kSoapDataStatement},
	{"alter", kSoapDataStatement},
	{"create", kSoapDataStatement},
	{"insert", kSoapDataStatement},
	{"commit", kSoapDataStatement},
	{"autovomragetnextjob", kSoapGetNextJob},
	{"autovomrasetstart", kSoapSetStart},
	{"autovomrasetdone", kSoapSetDone},
	{"autovomrasetstatus", kSoapSetStatus},
	{"autovomragetnexthotfolder", kSoapGetNextHotfolder},
	{"autovomragetjobparams", kSoapGetJobParams},
	{"getmessage", kSoapGetMessage},
	{"bounce", kSoapBounce},
	{"setlanguage", kSoapSetLanguage},
	{nullptr, 0},
};

// These codes overlap those of stSoapKeys, which does no harm because each table goes to a scanner
// of its own. They start at 300 so that soap_split_condition can recognise them with one
// comparison.
keymap stConditionKeys[] = {
	{"is", 300},
	{"like", 301},
	{">=", 302},
	{"<=", 303},
	{"==", 304},
	{"!=", 305},
	{"<>", 306},
	{nullptr, 0},
};

// A null pointer and a text of blanks alone both give an empty string. The end position is
// inclusive, hence the + 1: " ab " has b = 1 and e = 2, so two characters are kept.
cstring trimmed(const char* s)
{
	std::string t(s ? s : "");
	const char* blanks = " \t\n\r\v\f";
	size_t b = t.find_first_not_of(blanks);
	if (b == std::string::npos)
		return cstring();
	size_t e = t.find_last_not_of(blanks);
	return cstring(t.substr(b, e - b + 1));
}

// The comparisons of a condition in the order the server gets them: from the
// first one along the AND links (an OR ends the walk). false when the text
// does not parse.
bool condition_atoms(const cstring& text, std::vector<cstring>& atoms)
{
	parsed_condition pc(text);
	if (!pc.okay())
		return false;
	// The atoms are appended to what the vector already holds, and a text that does not parse
	// leaves it unchanged.
	for (const atom* a = pc.entry; a; a = a->next)
		atoms.push_back(a->value);
	return true;
}

cstring decimal(SInt32 n)
{
	return cstring(std::to_string(n));
}

// A text parameter: its value without the quotes around it.
cstring unquoted(const cstring& v)
{
	// The first and last characters go whatever they are: a quoted abc has 5 characters and yields
	// the 3 from index 1. The size test also keeps size() - 2 from wrapping around for shorter
	// texts.
	return v.size() >= 2 ? cstring(v.substr(1, v.size() - 2)) : cstring();
}

// The method name after a command word ("=" optional), and the rest as
// argument text.
bool method_name(cscanner& sc, cstring& name, cstring& rest)
{
	int t = sc.yylex(true, true);
	if (t == '=')
		t = sc.yylex(true, true);
	if (t != cscanner::ident_)
		return false;
	name = sc.yytext;
	// What the scanner has not read yet is taken as it stands, so the argument text is not split
	// into tokens. "call = foo a b" gives the name foo and the rest "a b".
	rest = trimmed(sc.getbuffer());
	return true;
}

}  // namespace

cstring soap_condition_token_text(int token, cstring const& txt)
{
	if (token != cscanner::string_)
		return txt;
	// Inner double quotes become apostrophes so that the pair added around the text is the only
	// one in it: A"B comes out as "A'B". unquoted later relies on exactly one character at each
	// end.
	std::string s(txt);
	for (char& c : s)
		if (c == '"')
			c = '\'';
	return cstring("\"" + s + "\"");
}

cstring soap_prepare_command(cstring const& statement, bool utf8)
{
	cstring cmd(s_CStr2TaggedNonPrintables(statement));
	// UTF-8 text is left alone because a change byte by byte would break its multi-byte sequences.
	// The casts matter where char is signed: there a byte of 0x80 would compare as -128 and be
	// skipped.
	if (!utf8)
		for (char& c : cmd)
			if (static_cast<unsigned char>(c) >= 0x80)
				c = static_cast<char>(mac_to_win(static_cast<unsigned char>(c)));
	return cmd;
}

soap_condition soap_split_condition(cstring const& cond)
{
	soap_condition out;
	if (cond.empty())
		return out;
	cscanner sc(cond, stConditionKeys, false, cscanner::cplus, true, true, true, false);
	cstring* part = &out.expr;
	for (int t = sc.yylex(true, true); t != cscanner::eof_; t = sc.yylex(true, true)) {
		// Only the first operator splits the text. Once part points to the value, later operators
		// are appended to it like any other token. For "id = 5" the parts are "id", "=" and "5".
		if (part == &out.expr && (t >= 300 || t == '<' || t == '>' || t == '=')) {
			out.op = sc.yytext;
			part = &out.value;
			continue;
		}
		*part += soap_condition_token_text(t, sc.yytext);
	}
	return out;
}

bool soap_command_params(cstring const& text, std::vector<cstring>& values)
{
	std::vector<cstring> atoms;
	if (!condition_atoms(text, atoms))
		return false;
	// What stands left of an operator is dropped, so parameters count by position and not by name:
	// "id = 5 and status = 2" gives "5" and "2". A comparison without an operator still takes a
	// place, with an empty value.
	for (const cstring& a : atoms)
		values.push_back(soap_split_condition(a).value);
	return true;
}

int soap_parse_command(cstring const& command, soap_command& out)
{
	// The reset clears results of an earlier command. An unknown word thus leaves token 0, for
	// which soap_command_failure and soap_command_logline return empty texts.
	out = soap_command();
	cscanner sc(command, stSoapKeys, false, cscanner::sql, true, false, true, false);
	int token = sc.yylex(true, true);
	if (token < kSoapGetProductList || token > kSoapSetLanguage)
		return kSoapCommandUnknown;
	// Set before the remaining checks, so that a command refused further down can still be
	// described by its token.
	out.token = token;
	cstring name, rest;
	switch (token) {
	case kSoapCall:
	case kSoapGetList:
	case kSoapElementList:
		if (!method_name(sc, name, rest))
			return kSoapCommandNoName;
		out.operation = token == kSoapCall ? "call" : token == kSoapGetList ? "getList" : "getElementList";
		out.fields = {{"method", name}, {"arg", rest}};
		return kSoapCommandOkay;
	case kSoapSetLanguage:
		if (!method_name(sc, name, rest))
			return kSoapCommandNoName;
		out.operation = "setLanguage";
		out.fields = {{"language", name}};
		return kSoapCommandOkay;
	case kSoapDataStatement:
		out.operation = "call";
		// The whole command is the argument, first word included, since that word is part of the
		// SQL statement. The select case below does the same.
		out.fields = {{"method", "sql.dml"}, {"arg", command}};
		return kSoapCommandOkay;
	case kSoapSelect:
		out.operation = "getList";
		out.fields = {{"method", "sql"}, {"arg", command}};
		return kSoapCommandOkay;
	case kSoapGetProductList:
	case kSoapGetProductList1:
	case kSoapGetSubProductList:
	case kSoapGetSubProductList1: {
		out.operation = "getProductList";
		std::vector<cstring> atoms;
		if (!condition_atoms(trimmed(sc.getbuffer()), atoms))
			return kSoapCommandBadCondition;
		for (const cstring& a : atoms)
			out.conditions.push_back(soap_split_condition(a));
		// Both kinds of list fill the same conditions vector; exactly one of the two flags tells
		// which array it stands for.
		bool parents = token == kSoapGetSubProductList || token == kSoapGetSubProductList1;
		out.hasConditions = !parents;
		out.hasParentConditions = parents;
		return kSoapCommandOkay;
	}
	case kSoapSetStart:
	case kSoapSetDone:
		out.operation = token == kSoapSetStart ? "autovomraSetStart" : "autovomraSetDone";
		return kSoapCommandUnsupported;
	case kSoapBounce:
		out.operation = "bounce";
		// Reads string tokens separated by commas and stops at the first token that does not fit.
		// Without a string the command still succeeds, with no values.
		while (sc.yylex(true, true) == cscanner::string_) {
			out.values.push_back(sc.yytext);
			if (sc.yylex(true, true) != ',')
				break;
		}
		return kSoapCommandOkay;
	default:
		break;
	}
	// The job-queue commands and getmessage: a fixed list of parameters.
	struct job_command {
		const char* operation;
		size_t parameters;
	};
	// By token from kSoapGetNextJob; the set commands were handled above.
	static const job_command kJobCommands[] = {{"autovomraGetNextJob", 3}, {nullptr, 0}, {nullptr, 0},
		{"autovomraSetStatus", 2}, {"autovomraGetNextHotfolder", 4}, {"autovomraGetJobParams", 1},
		{"getMessage", 1}};
	// The index is the distance from kSoapGetNextJob: kSoapSetStatus gives 312 - 309 = 3, the row
	// with 2 parameters. The null rows hold the places of the two set commands that returned
	// earlier, so the table must change together with the enum's order.
	const job_command& job = kJobCommands[token - kSoapGetNextJob];
	out.operation = job.operation;
	std::vector<cstring> p;
	// The exact count is what makes the fixed indexes into p below valid.
	if (!soap_command_params(trimmed(sc.getbuffer()), p) || p.size() != job.parameters)
		return kSoapCommandBadParameters;
	auto number = [&p](size_t i) { return decimal(static_cast<SInt32>(p[i])); };
	switch (token) {
	case kSoapGetNextJob:
		out.fields = {{"program", unquoted(p[0])}, {"client", unquoted(p[1])}, {"status", number(2)}};
		break;
	case kSoapSetStatus:
		out.fields = {{"id", number(0)}, {"status", number(1)}};
		break;
	case kSoapGetNextHotfolder:
		// The parameters come as id, program, status, client but are sent in another order: 7,
		// "P", 2, "C" becomes program P, client C, status 2, id 7.
		out.fields = {{"program", unquoted(p[1])}, {"client", unquoted(p[3])}, {"status", number(2)},
			{"id", number(0)}};
		break;
	case kSoapGetJobParams:
		out.fields = {{"id", number(0)}};
		break;
	default:
		// Only kSoapGetMessage is left here.
		out.fields = {{"resultCode", number(0)}};
		break;
	}
	return kSoapCommandOkay;
}

// Tokens without a case, among them 0 and the two unsupported set commands, give an empty text.
cstring soap_command_failure(soap_command const& cmd, cstring const& command)
{
	const char* what = nullptr;
	switch (cmd.token) {
	case kSoapCall:
	case kSoapDataStatement:
		what = "call";
		break;
	case kSoapGetList:
	case kSoapSelect:
		what = "getList";
		break;
	case kSoapElementList:
		return "Selecting Elements failed\n";
	case kSoapGetProductList:
	case kSoapGetProductList1:
	case kSoapGetSubProductList:
	case kSoapGetSubProductList1:
		return "Selecting products failed\n";
	case kSoapGetNextJob:
		what = "getNextJob";
		break;
	case kSoapSetStatus:
		what = "setStatus";
		break;
	case kSoapGetNextHotfolder:
		what = "getNextHotfolder";
		break;
	case kSoapGetJobParams:
		what = "getJobParams";
		break;
	case kSoapGetMessage:
		what = "getMessage";
		break;
	case kSoapBounce:
		return "Bounce failed\n";
	case kSoapSetLanguage:
		// The fields are empty when the command was refused for a missing language, so the name is
		// read only if there is one.
		return cstring("Failed setLanguage command : setLanguage '") +
			(cmd.fields.empty() ? cstring() : cmd.fields[0].second) + "'";
	default:
		return cstring();
	}
	return cstring("Executing '") + what + "' command failed : \n\n" + command;
}

cstring soap_command_logline(soap_command const& cmd, cstring const& command, datetime const& when)
{
	cstring stamp = cstring("[ ") + when.write(ddmmyyyy_hhmmss) + " ] ";
	// A missing field reads as empty, which lets a command refused before its fields were filled
	// be written without reading past the vector.
	auto field = [&cmd](size_t i) { return i < cmd.fields.size() ? cmd.fields[i].second : cstring(); };
	switch (cmd.token) {
	case kSoapCall:
	case kSoapDataStatement:
	case kSoapGetList:
	case kSoapSelect:
	case kSoapElementList:
		return stamp + "soap." + cmd.operation + " (\n    " + field(0) + ",\n    " + field(1) + ")\n";
	case kSoapSetLanguage:
		return stamp + "soap.setLanguage (\n    " + field(0) + ",\n    )\n";
	case kSoapGetProductList:
	case kSoapGetProductList1:
	case kSoapGetSubProductList:
	case kSoapGetSubProductList1:
		return stamp + command + "\n";
	case kSoapSetStart:
	case kSoapSetDone:
		return stamp + "soap." + cmd.operation + " (" + command + ")\n# Not supported on Linux for now\n";
	case kSoapGetNextJob:
	case kSoapSetStatus:
	case kSoapGetNextHotfolder:
	case kSoapGetJobParams:
	case kSoapGetMessage:
		return stamp + "soap." + cmd.operation + " (" + command + ")\n";
	// Bounce ends here and writes no line, as does token 0.
	default:
		return cstring();
	}
}
