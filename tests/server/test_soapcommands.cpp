// The command language of a publishing-server data pool: which statement
// becomes which server operation with which fields, the split of product
// conditions and job parameters, the texts of failures and log lines.

#include "server/soapcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/datetime.h"

namespace {

// A parsed command as one line: "op field=value ... [expr|op|value ...]
// {value ...}", or the refusal code.
std::string describe(const char* text)
{
	soap_command cmd;
	int rc = soap_parse_command(text, cmd);
	std::string s;
	// A refused statement still prints the operation known by then: "refused 3 getProductList" was
	// recognised before its condition failed, while "refused 2 " ends in a bare blank because no
	// operation was set.
	if (rc != kSoapCommandOkay)
		s = "refused " + std::to_string(rc) + " ";
	s += cmd.operation;
	for (const auto& [name, value] : cmd.fields)
		s += " " + std::string(name) + "=" + std::string(value);
	// The flags decide, not the list: getProductList without a condition prints "[]", which sets
	// it apart from a command that takes no conditions at all.
	if (cmd.hasConditions || cmd.hasParentConditions) {
		s += cmd.hasParentConditions ? " parent[" : " [";
		for (const soap_condition& c : cmd.conditions)
			s += "(" + std::string(c.expr) + "|" + std::string(c.op) + "|" + std::string(c.value) + ")";
		s += "]";
	}
	// Bounce is told by its token, because an empty value list must still print as "{}".
	if (cmd.token == kSoapBounce) {
		s += " {";
		for (const cstring& v : cmd.values)
			s += "(" + std::string(v) + ")";
		s += "}";
	}
	return s;
}

// SQL statements travel whole, first word included, as the argument of the methods sql and
// sql.dml, whereas call and getlist strip their keyword and an optional "=". Keywords match in any
// case, but the text after them keeps its own. In these rows code 1 goes with an unknown or empty
// statement, 2 with a missing name or language, 3 with an unclosed parenthesis, and 4 or 5 with
// parameters that are too few or lack a value.
TEST(SoapCommands, CommandTable)
{
	const std::pair<const char*, const char*> cases[] = {
		{"call = m a b", "call method=m arg=a b"},
		{"call m a b", "call method=m arg=a b"},
		{"method myMethod   some text  ", "call method=myMethod arg=some text"},
		{"CALL m", "call method=m arg="},
		{"call sql.x 1", "call method=sql.x arg=1"},
		{"call", "refused 2 "},
		{"call 'x'", "refused 2 "},
		{"call = ", "refused 2 "},
		{"getlist m", "getList method=m arg="},
		{"listmethod = rows a, b", "getList method=rows arg=a, b"},
		{"elementlist els x", "getElementList method=els arg=x"},
		{"select x from t", "getList method=sql arg=select x from t"},
		{"delete from t", "call method=sql.dml arg=delete from t"},
		{"Update t set a = 1", "call method=sql.dml arg=Update t set a = 1"},
		{"commit", "call method=sql.dml arg=commit"},
		{"setlanguage de", "setLanguage language=de"},
		{"setlanguage", "refused 2 "},
		{"getSubProductList id = 5", "getProductList parent[(id|=|5)]"},
		{"getSubProductList1 id = 5", "getProductList parent[(id|=|5)]"},
		{"getProductList", "getProductList []"},
		{"getproductlist1 id = 12 and name like 'A%'", "getProductList [(id|=|12)(name|like|\"A%\")]"},
		{"getProductList a = 1 or b = 2", "getProductList [(a|=|1)]"},
		{"getProductList (a = 1", "refused 3 getProductList"},
		{"autovomragetjobparams 7", "autovomraGetJobParams id=0"},
		{"autovomragetjobparams id = 7", "autovomraGetJobParams id=7"},
		{"autovomrasetstatus id = 7", "refused 4 autovomraSetStatus"},
		{"autovomrasetstatus id = 7 and status = 3", "autovomraSetStatus id=7 status=3"},
		{"autovomrasetstart id = 7", "refused 5 autovomraSetStart"},
		{"autovomrasetdone x", "refused 5 autovomraSetDone"},
		{"autovomragetnextjob program = 'prog' and client = \"cl\" and status = 2",
			"autovomraGetNextJob program=prog client=cl status=2"},
		{"autovomragetnexthotfolder id = 3 and program = 'p' and status = 1 and client = 'c'",
			"autovomraGetNextHotfolder program=p client=c status=1 id=3"},
		{"getmessage code = 5", "getMessage resultCode=5"},
		{"getmessage", "refused 4 getMessage"},
		{"bounce 'a', 'b'", "bounce {(a)(b)}"},
		{"bounce", "bounce {}"},
		{"bounce 'a' 'b'", "bounce {(a)}"},
		{"bounce 'a', 7, 'b'", "bounce {(a)}"},
		{"frobnicate x", "refused 1 "},
		{"", "refused 1 "},
		{"/* note */ call m x", "call method=m arg=x"},
	};
	for (const auto& [text, want] : cases)
		EXPECT_EQ(describe(text), want) << text;
}

// The operator may be a word or a symbol, and a symbol needs no blanks around it. A value in
// single quotes comes back in double quotes, with inner double quotes turned into single ones:
// 'say "hi"' becomes "say 'hi'". Text without an operator is all expression and leaves op and
// value empty.
TEST(SoapCommands, ConditionSplit)
{
	struct split_case {
		const char* cond;
		const char* expr;
		const char* op;
		const char* value;
	};
	const split_case cases[] = {
		{"id = 5", "id", "=", "5"},
		{"name like \"A%\"", "name", "like", "\"A%\""},
		{"name LIKE 'say \"hi\"'", "name", "LIKE", "\"say 'hi'\""},
		{"a <> b", "a", "<>", "b"},
		{"a >= 2", "a", ">=", "2"},
		{"a<b", "a", "<", "b"},
		{"flag is null", "flag", "is", "null"},
		{"f(x) = g ( y )", "f(x)", "=", "g(y)"},
		{"7", "7", "", ""},
		{"", "", "", ""},
	};
	for (const split_case& c : cases) {
		soap_condition s = soap_split_condition(c.cond);
		EXPECT_EQ(std::string(s.expr), c.expr) << c.cond;
		EXPECT_EQ(std::string(s.op), c.op) << c.cond;
		EXPECT_EQ(std::string(s.value), c.value) << c.cond;
	}
	std::vector<cstring> params;
	// There is one entry per condition joined by "and", holding the value only. The bare 7 has no
	// operator, so it keeps its place as an empty string and the count stays 3.
	ASSERT_TRUE(soap_command_params("id = 12 and name = 'x' and 7", params));
	ASSERT_EQ(params.size(), 3u);
	EXPECT_EQ(std::string(params[0]), "12");
	EXPECT_EQ(std::string(params[1]), "\"x\"");
	EXPECT_EQ(std::string(params[2]), "");
	params.clear();
	EXPECT_FALSE(soap_command_params("(id = 1", params));
}

TEST(SoapCommands, PreparedText)
{
	// Mac Roman bytes become Windows-1252 unless the pool speaks UTF-8.
	EXPECT_EQ(std::string(soap_prepare_command("call m \x8A", false)), "call m \xE4");
	// 0x8A is "ä" in Mac Roman and 0xE4 is the same letter in Windows-1252; with true the byte
	// passes unchanged.
	EXPECT_EQ(std::string(soap_prepare_command("call m \x8A", true)), "call m \x8A");
	// Non-printable bytes travel as tags.
	std::string tagged = soap_prepare_command("call m a\x01z", true);
	// The spelling of the tag is left open: the raw byte must be gone and the text on both sides
	// must survive. In the literal, z ends the hex escape; a letter from a to f there would be
	// read as part of it.
	EXPECT_EQ(tagged.find('\x01'), std::string::npos) << tagged;
	EXPECT_EQ(tagged.rfind("call m a", 0), 0u) << tagged;
	EXPECT_EQ(tagged.back(), 'z') << tagged;
}

// The command named is the operation, not the keyword typed: "delete from t" reports 'call', and
// job operations drop their autovomra prefix. Those texts quote the whole statement, while
// element, product and bounce failures have fixed texts.
TEST(SoapCommands, FailureTexts)
{
	const std::pair<const char*, const char*> cases[] = {
		{"call m x", "Executing 'call' command failed : \n\ncall m x"},
		{"delete from t", "Executing 'call' command failed : \n\ndelete from t"},
		{"select a from b", "Executing 'getList' command failed : \n\nselect a from b"},
		{"elementlist e", "Selecting Elements failed\n"},
		{"getSubProductList id = 5", "Selecting products failed\n"},
		{"autovomragetnextjob a = 'p' and b = 'c' and c = 1",
			"Executing 'getNextJob' command failed : \n\nautovomragetnextjob a = 'p' and b = 'c' and c = 1"},
		{"autovomrasetstatus a = 1 and b = 2", "Executing 'setStatus' command failed : \n\nautovomrasetstatus a = 1 and b = 2"},
		{"autovomragetjobparams id = 7", "Executing 'getJobParams' command failed : \n\nautovomragetjobparams id = 7"},
		{"getmessage c = 5", "Executing 'getMessage' command failed : \n\ngetmessage c = 5"},
		{"bounce 'a'", "Bounce failed\n"},
		{"setlanguage de", "Failed setLanguage command : setLanguage 'de'"},
	};
	for (const auto& [text, want] : cases) {
		soap_command cmd;
		soap_parse_command(text, cmd);
		EXPECT_EQ(std::string(soap_command_failure(cmd, text)), want) << text;
	}
}

TEST(SoapCommands, LogLines)
{
	// The digits are year first, 2026-12-18 08:17:49, although the same format constant writes the
	// day first. Taking the stamp from this datetime keeps the expected lines in step with that
	// format.
	datetime when("20261218081749", ddmmyyyy_hhmmss);
	const std::string stamp = "[ " + std::string(when.write(ddmmyyyy_hhmmss)) + " ] ";
	const std::pair<const char*, std::string> cases[] = {
		{"call m a b", stamp + "soap.call (\n    m,\n    a b)\n"},
		{"select x from t", stamp + "soap.getList (\n    sql,\n    select x from t)\n"},
		{"elementlist e 1", stamp + "soap.getElementList (\n    e,\n    1)\n"},
		{"setlanguage de", stamp + "soap.setLanguage (\n    de,\n    )\n"},
		{"getProductList id = 1", stamp + "getProductList id = 1\n"},
		{"autovomragetjobparams 7", stamp + "soap.autovomraGetJobParams (autovomragetjobparams 7)\n"},
		{"getmessage c = 5", stamp + "soap.getMessage (getmessage c = 5)\n"},
		{"autovomrasetdone x", stamp + "soap.autovomraSetDone (autovomrasetdone x)\n# Not supported on Linux for now\n"},
		{"bounce 'a'", ""},
	};
	// The parser refuses "autovomrasetdone x" with code 5, yet the row expects a log line, so the
	// line depends on the recognised operation and not on a successful parse. Bounce logs nothing.
	for (const auto& [text, want] : cases) {
		soap_command cmd;
		soap_parse_command(text, cmd);
		EXPECT_EQ(std::string(soap_command_logline(cmd, text, when)), want) << text;
	}
}

}  // namespace
