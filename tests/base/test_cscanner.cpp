/*
 * Feeds short texts to cscanner and compares every token it yields with a hand-written list. Most
 * cases are rows of settings, input and expected tokens that go through run_row; separate tests
 * cover look-ahead, leftover values, keyword lookup, init and move. Each yylex call returns a code
 * and leaves its details in yytext, yylong and yydouble, so these are read before the next call.
 * The scanner points into the caller's string, which is why each input is declared before the
 * scanner that reads it. Keyword results are compared with walked_code, a plain walk over the same
 * table.
 */
#include "base/cscanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// One expected token. The two numbers are compared only when the code is integer_ or real_, so the
// helpers for other tokens can leave them at 0.
struct Expected {
	int code;
	std::string text;
	long long integer = 0;  // checked for integer_ tokens
	double real = 0.0;      // checked for real_ tokens
};

Expected id(const std::string& text)
{
	return {cscanner::ident_, text};
}
Expected kw(int code, const std::string& text)
{
	return {code, text};
}
// A byte that belongs to no longer token is returned as its own code. The cast fixes the sign
// whatever the platform's char is: '\xC3' is expected as 195 - 256 = -61, not 195.
Expected ch(char c)
{
	return {static_cast<signed char>(c), std::string(1, c)};
}
Expected str(const std::string& content)
{
	return {cscanner::string_, content};
}
Expected num(const std::string& text, long long value)
{
	return {cscanner::integer_, text, value};
}
// The 0 fills the integer member, because aggregate initialisation goes in declaration order and
// real comes last.
Expected real(const std::string& text, double value)
{
	return {cscanner::real_, text, 0, value};
}
Expected ws(const std::string& text)
{
	return {cscanner::ws_, text};
}
Expected comment(const std::string& text)
{
	return {cscanner::comment_, text};
}

// The scanner options of one row; skipWS and escapes are passed to each yylex call, the others to
// the constructor. The rows set members by name, and C++ requires those names in declaration
// order, so moving a member here can stop rows from compiling.
struct Settings {
	// With a null table no word is a keyword and names come back as ident_.
	cscanner::keymap* keys = nullptr;
	bool caseKeys = true;
	cscanner::ident_type itype = cscanner::cplus;
	bool digitSign = true;
	bool ops = false;
	bool comments = true;
	bool minus = false;
	// True drops comments as well as blanks; false returns them as ws_ and comment_ tokens, as the
	// second row of TokenSequences shows.
	bool skipWS = true;
	bool escapes = false;
};

// One table entry. The name is a plain pointer, so the text behind it has to outlive the row.
struct Row {
	const char* name;
	Settings s;
	std::string input;
	std::vector<Expected> want;  // followed by eof_, twice
};

// Scans one row and compares token by token. The function returns void because ASSERT_EQ leaves it
// with a plain return.
void run_row(const Row& r)
{
	SCOPED_TRACE(r.name);
	// The text is passed as a C string, so a zero byte inside a row's input would cut it short
	// there.
	cstring input(r.input.c_str());
	cscanner sc(input, r.s.keys, r.s.caseKeys, r.s.itype, r.s.digitSign, r.s.ops, r.s.comments, r.s.minus);
	for (size_t i = 0; i < r.want.size(); ++i) {
		SCOPED_TRACE("token " + std::to_string(i));
		const Expected& w = r.want[i];
		int code = sc.yylex(r.s.skipWS, r.s.escapes);
		// A wrong code ends this row, since the tokens after it would be compared with the wrong
		// entries. Wrong text or a wrong value is only reported, and the scan goes on.
		ASSERT_EQ(code, w.code);
		EXPECT_EQ(static_cast<const std::string&>(sc.yytext), w.text);
		if (code == cscanner::integer_) {
			EXPECT_EQ(sc.yylong, w.integer);
		}
		if (code == cscanner::real_) {
			EXPECT_DOUBLE_EQ(sc.yydouble, w.real);
		}
	}
	// The second call checks that the end is lasting: once eof_ has been returned, another call
	// must return it again and not read past the terminator.
	EXPECT_EQ(sc.yylex(r.s.skipWS, r.s.escapes), cscanner::eof_);
	EXPECT_EQ(sc.yylex(r.s.skipWS, r.s.escapes), cscanner::eof_);
}

// A few rows of the XML statement language's keyword table.
cscanner::keymap stStatementKeys[] = {
	{"xmlget", 261}, {"select", 261}, {"node", 262}, {"where", 263}, {"orderby", 264}, {"xmlset", 265},
	{"desc", 270}, {"distinct", 271}, {"substr", 272}, {nullptr, 0},
};
cscanner::keymap stSelectKey[] = {{"select", 261}, {nullptr, 0}};
cscanner::keymap stEmptyKeys[] = {{nullptr, 0}};
// The Kelvin sign lower-cases to the ASCII k, so this key matches "key".
cscanner::keymap stNonAsciiKeys[] = {{"\xE2\x84\xAA" "ey", 300}, {"Stra\xC3\x9F" "e", 301}, {nullptr, 0}};
// Rows that differ only in case, so row order decides: without case both words give 300 from the
// first row, with case "FROM" gives 301. The code 0 of "stop" does not end the table; only a null
// key does.
cscanner::keymap stOrderedKeys[] = {{"from", 300}, {"FROM", 301}, {"x", 259}, {"stop", 0}, {nullptr, 0}};

// These shared settings change at most one member each; whatever is not named keeps the default
// from Settings.
const Settings kDefaults{};
const Settings kRaw{.skipWS = false};
const Settings kOps{.ops = true};
const Settings kEsc{.escapes = true};

// Expected values worth tracing: 18446744073709551617 is 2^64 + 1 and wraps to 1, and
// 9223372036854775808 is 2^63 and wraps to INT64_MIN. In "\1234" the octal escape takes three
// digits, 1*64 + 2*8 + 3 = 83 or 'S', and the 4 stays a plain character. "1e5" is the integer 1
// and the name e5, because a real needs a decimal point, while "1.e5" is the real 100000.
TEST(cscanner, TokenSequences)
{
	// With escapes on, a string that starts with a brace, a carriage return and "tf" counts as
	// RTF: the carriage return goes back to a backslash and an r, and later escapes stay as
	// written. So '{\015tf\n}' gives the text {\rtf\n}, since octal 015 is the carriage return.
	// The header counts only at the very start, so 'x{\rtf' keeps the real control character.
	// Doubled quotes are still reduced to one inside RTF.
	const std::vector<Row> rows = {
		// The default settings.
		{"defaults", kDefaults, "name='O''Neil' -12 3.5e2 0x1F // the end",
			{id("name"), ch('='), str("O'Neil"), num("-12", -12), real("3.5e2", 350.0), num("0x1F", 31)}},
		{"defaults, white space and comments as tokens", kRaw, "name='O''Neil' -12 3.5e2 0x1F // the end",
			{id("name"), ch('='), str("O'Neil"), ws(" "), num("-12", -12), ws(" "), real("3.5e2", 350.0), ws(" "),
				num("0x1F", 31), ws(" "), comment("// the end")}},
		{"empty text", kDefaults, "", {}},
		{"only blanks", kDefaults, " \t\r\n\v\f ", {}},
		{"blank run as one token", kRaw, " \t\r\n\v\f x", {ws(" \t\r\n\v\f "), id("x")}},

		// Statement-language samples: the settings the statement parser uses.
		{"xmlget statement", {.keys = stStatementKeys, .minus = true},
			"xmlget distinct @item-no, substr(@name, 0, 10) node product\n"
			"where @price >= 3.5 and @title == 'O''Neil' orderby 2 desc /* first */",
			{kw(261, "xmlget"), kw(271, "distinct"), id("@item-no"), ch(','), kw(272, "substr"), ch('('),
				id("@name"), ch(','), num("0", 0), ch(','), num("10", 10), ch(')'), kw(262, "node"), id("product"),
				kw(263, "where"), id("@price"), ch('>'), ch('='), real("3.5", 3.5), id("and"), id("@title"),
				ch('='), ch('='), str("O'Neil"), kw(264, "orderby"), num("2", 2), kw(270, "desc")}},
		{"xmlset statement with operators and escapes",
			{.keys = stStatementKeys, .ops = true, .minus = true, .escapes = true},
			"xmlset @qty = -3, @note = \"line\\none \"\"two\"\"\" node order where @id != 0x2A",
			{kw(265, "xmlset"), id("@qty"), ch('='), num("-3", -3), ch(','), id("@note"), ch('='),
				str("line\none \"two\""), kw(262, "node"), id("order"), kw(263, "where"), id("@id"),
				kw(cscanner::neq_, "!="), num("0x2A", 42)}},
		{"column text walked in xmlquery mode",
			{.keys = stEmptyKeys, .itype = cscanner::xmlquery, .minus = true},
			"\"__1substrX__\",./title,../@id-x,a:b.c",
			{str("__1substrX__"), ch(','), id("."), ch('/'), id("title"), ch(','), id(".."), ch('/'),
				id("@id-x"), ch(','), id("a:b.c")}},

		// Two-character operators.
		{"operators", kOps, "a<=b c<>d e<f g>=h i==j k!=l m=n o!p",
			{id("a"), kw(cscanner::less_eq_, "<="), id("b"), id("c"), kw(cscanner::ls_gt_, "<>"), id("d"),
				id("e"), ch('<'), id("f"), id("g"), kw(cscanner::gt_eq_, ">="), id("h"), id("i"),
				kw(cscanner::eq_, "=="), id("j"), id("k"), kw(cscanner::neq_, "!="), id("l"), id("m"), ch('='),
				id("n"), id("o"), ch('!'), id("p")}},
		{"operators off", kDefaults, "a<=b a<>b", {id("a"), ch('<'), ch('='), id("b"), id("a"), ch('<'), ch('>'), id("b")}},

		// Strings and escapes.
		{"escapes on", kEsc, "\"a\\tb\\x41\\101\\q\"", {str("a\tbAA\\q")}},
		{"escapes off", kDefaults, "\"a\\tb\\x41\\101\\q\"", {str("a\\tb\\x41\\101\\q")}},
		{"simple escapes", kEsc, "\"\\\"\\'\\\\\\b\\f\\n\\r\\t\" '\\\"'",
			{str("\"'\\\b\f\n\r\t"), str("\"")}},
		{"octal escapes", kEsc, "'\\377' '\\060\\1234' '\\000x' '\\18z' '\\0' '\\4' '\\9'",
			{str("\xFF"), str("0S4"), str("x"), str("8z"), str(""), str("\\4"), str("\\9")}},
		{"hexadecimal escapes", kEsc, "'\\XfF' '\\x00y' '\\xg1' '\\x4' '\\x414'",
			{str("\xFF"), str("y"), str("g1"), str("4"), str("A4")}},
		{"doubled quotes", kDefaults, "\"say \"\"hi\"\"\" 'it''s' 'a\"b' \"a'b\" '' '''' \"\"",
			{str("say \"hi\""), str("it's"), str("a\"b"), str("a'b"), str(""), str("'"), str("")}},
		{"escaped quote next to a doubled one", kEsc, "'a\\'b''c'", {str("a'b'c")}},
		{"backslash before the closing quote without escapes", kDefaults, "'a\\' b", {str("a\\"), id("b")}},
		{"UTF-8 inside a string", kDefaults, "'\xC3\xA4'", {str("\xC3\xA4")}},

		// RTF documents written as string literals.
		{"rtf keeps its backslashes", kEsc, "\"{\\rtf1\\ansi\\par}\"", {str("{\\rtf1\\ansi\\par}")}},
		{"rtf without escapes", kDefaults, "\"{\\rtf1\\ansi}\"", {str("{\\rtf1\\ansi}")}},
		{"rtf header from an octal carriage return", kEsc, "'{\\015tf\\n}'", {str("{\\rtf\\n}")}},
		{"rtf header needs the first four steps", kEsc, "'{\\x00\\rtf\\n'", {str("{\rtf\n")}},
		{"rtf header in a doubled-quote string", kEsc, "'{\\rtf''\\n'", {str("{\\rtf'\\n")}},
		{"literal carriage return without escapes", kDefaults, "'{\rtf'", {str("{\rtf")}},
		{"literal carriage return with escapes", kEsc, "'{\rtf\\n'", {str("{\\rtf\\n")}},
		{"no rtf header later in the string", kEsc, "'x{\\rtf'", {str("x{\rtf")}},

		// Unterminated strings end the text.
		{"unterminated double quote", kDefaults, "x \"abc", {id("x")}},
		{"unterminated after a backslash", kEsc, "'abc\\", {}},
		{"unterminated after a doubled quote", kDefaults, "'abc''", {}},

		// Identifier rules.
		{"sql identifiers", {.itype = cscanner::sql}, "t.col _a.b :x .y",
			{id("t.col"), id("_a.b"), ch(':'), id("x"), ch('.'), id("y")}},
		{"cplus identifiers", kDefaults, "t.col t.5 a:b :c _1",
			{id("t"), ch('.'), id("col"), id("t"), real(".5", 0.5), id("a:b"), id(":c"), id("_1")}},
		{"other itype values behave as cplus", {.itype = static_cast<cscanner::ident_type>(7)}, "t.col :x",
			{id("t"), ch('.'), id("col"), id(":x")}},
		{"xmlquery identifiers", {.itype = cscanner::xmlquery}, ".5 a.b:c ..",
			{id(".5"), id("a.b:c"), id("..")}},
		{"minus in identifiers", {.minus = true}, "@item-no $v$w x-1 -y",
			{id("@item-no"), id("$v"), id("$w"), id("x-1"), ch('-'), id("y")}},
		{"minus not in identifiers", kDefaults, "@item-no $v",
			{ch('@'), id("item"), ch('-'), id("no"), ch('$'), id("v")}},
		{"UTF-8 outside a string", kDefaults, "\xC3\xA4x", {ch('\xC3'), ch('\xA4'), id("x")}},

		// Keyword tables.
		{"keywords without case", {.keys = stSelectKey, .caseKeys = false}, "SELECT Select select selected",
			{kw(261, "SELECT"), kw(261, "Select"), kw(261, "select"), id("selected")}},
		{"keywords with case", {.keys = stSelectKey}, "SELECT Select select",
			{id("SELECT"), id("Select"), kw(261, "select")}},
		{"non-ASCII keys compared lower-cased", {.keys = stNonAsciiKeys, .caseKeys = false}, "KEY key strasse",
			{kw(300, "KEY"), kw(300, "key"), id("strasse")}},
		{"empty keyword table", {.keys = stEmptyKeys}, "select", {id("select")}},
		{"first matching row wins", {.keys = stOrderedKeys, .caseKeys = false}, "FROM from",
			{kw(300, "FROM"), kw(300, "from")}},
		{"keyword codes are returned as they are", {.keys = stOrderedKeys}, "FROM x stop y",
			{kw(301, "FROM"), kw(cscanner::string_, "x"), kw(0, "stop"), id("y")}},

		// Numbers.
		{"exponents", kDefaults, "1e5 1.e5 1.5e 2.5E-1 .5e+2",
			{num("1", 1), id("e5"), real("1.e5", 100000.0), num("1", 1), ch('.'), num("5", 5), id("e"),
				real("2.5E-1", 0.25), real(".5e+2", 50.0)}},
		{"signs with digitSign", kDefaults, "x-1 x - 1 +7 -.5 -0x10 - +",
			{id("x"), num("-1", -1), id("x"), ch('-'), num("1", 1), num("+7", 7), real("-.5", -0.5),
				num("-0x10", -16), ch('-'), ch('+')}},
		{"signs without digitSign", {.digitSign = false}, "x-1 -2.5 +3",
			{id("x"), ch('-'), num("1", 1), ch('-'), real("2.5", 2.5), ch('+'), num("3", 3)}},
		{"hexadecimal", kDefaults, "0XaB 0x 0xg 0x1.5",
			{num("0XaB", 171), ch('0'), id("x"), ch('0'), id("xg"), num("0x1", 1), real(".5", 0.5)}},
		{"64-bit wrap", kDefaults, "18446744073709551617 9223372036854775808 -9223372036854775808 0xFFFFFFFFFFFFFFFF",
			{num("18446744073709551617", 1), num("9223372036854775808", INT64_MIN),
				num("-9223372036854775808", INT64_MIN), num("0xFFFFFFFFFFFFFFFF", -1)}},
		{"reals", kDefaults, "10 10.0 1. .5.5 007",
			{num("10", 10), real("10.0", 10.0), real("1.", 1.0), real(".5", 0.5), real(".5", 0.5), num("007", 7)}},

		// Comments.
		{"block and line comments", kDefaults, "a/*x*/b/**/c // d\r\ne /* open",
			{id("a"), id("b"), id("c"), id("e")}},
		{"a single slash", kDefaults, "a/b", {id("a"), ch('/'), id("b")}},
		{"comments as tokens", kRaw, "a// x\r\nb/* y */c/*/ z",
			{id("a"), comment("// x\r"), ws("\n"), id("b"), comment("/* y */"), id("c"), comment("/*/ z")}},
		{"line comment ended by a line feed", kRaw, "//x\ny", {comment("//x\n"), id("y")}},
		{"comments off", {.comments = false}, "a//b/*c*/",
			{id("a"), ch('/'), ch('/'), id("b"), ch('/'), ch('*'), id("c"), ch('*'), ch('/')}},
	};
	// A failed assertion returns from run_row only, so the remaining rows still run.
	for (const Row& r : rows)
		run_row(r);
}

// Inputs that end in the middle of a look-ahead. The blanks in front make the
// string longer than the in-object buffer, so it lies on the heap with room for
// the terminator only and a read past it would be caught by the sanitizer.
TEST(cscanner, EndOfTextInsideLookAhead)
{
	// Operators, minus in names and escapes are all on, so that each of these look-aheads can meet
	// the end of the text.
	const Settings s{.ops = true, .minus = true, .escapes = true};
	// Open strings and open comments yield no token, only the end. An incomplete number falls back
	// to shorter tokens: "1.5e+" has no exponent digits, so it is not a real at all and comes out
	// as 1, '.', 5, e and '+'.
	const std::vector<std::pair<std::string, std::vector<Expected>>> edges = {
		{"\"abc\\x", {}}, {"'\\x4", {}}, {"'\\0", {}}, {"'\\01", {}}, {"'\\", {}}, {"'", {}}, {"\"\"\"", {}},
		{"/", {ch('/')}}, {"/*", {}}, {"/* *", {}}, {"//", {}}, {"<", {ch('<')}}, {"!", {ch('!')}},
		{"1.", {real("1.", 1.0)}}, {"1e", {num("1", 1), id("e")}}, {".", {ch('.')}},
		{"0x", {ch('0'), id("x")}}, {"-", {ch('-')}}, {"+", {ch('+')}},
		{"1.5e", {num("1", 1), ch('.'), num("5", 5), id("e")}},
		{"1.5e+", {num("1", 1), ch('.'), num("5", 5), id("e"), ch('+')}},
		{"1.e", {num("1", 1), ch('.'), id("e")}}, {"@", {id("@")}}, {"a-", {id("a-")}},
		{"0x1", {num("0x1", 1)}}, {"-0", {num("-0", 0)}}, {"\\", {ch('\\')}},
	};
	// The 16 blanks are skipped because skipWS keeps its default of true, so they need no entry in
	// the expected list.
	for (const auto& [edge, want] : edges)
		run_row({edge.c_str(), s, std::string(16, ' ') + edge, want});
}

// The lengths lie just below, at and just above 512 and 1024, where a string gathered in pieces
// could lose or repeat a byte. Length 0 covers the empty literal and 3000 covers several pieces in
// a row.
TEST(cscanner, LongStringsCrossTheCollectBuffer)
{
	for (size_t length : {0, 1, 511, 512, 513, 1023, 1024, 1025, 3000}) {
		SCOPED_TRACE(length);
		std::string literal = "'";
		std::string content;
		// Each round adds exactly one byte to content, so i is also its length and the loop stops
		// at the wanted size. The literal grows faster, as a quote or line feed takes two bytes
		// there: for length 4 it holds abc'' while content is abc'. Input and output positions
		// therefore drift apart.
		for (size_t i = 0; content.size() < length; ++i) {
			// Tested first, so it wins where both conditions hold, as for i = 38 (38 % 7 = 3 and
			// 38 % 11 = 5).
			if (i % 7 == 3) {
				literal += "''";
				content += '\'';
			} else if (i % 11 == 5) {
				literal += "\\n";
				content += '\n';
			} else {
				literal += static_cast<char>('a' + i % 26);
				content += static_cast<char>('a' + i % 26);
			}
		}
		// The word after the closing quote shows that the scanner stopped exactly behind the
		// literal.
		literal += "' tail";
		cstring input(literal.c_str());
		cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
		ASSERT_EQ(sc.yylex(true, true), cscanner::string_);
		EXPECT_EQ(static_cast<const std::string&>(sc.yytext), content);
		EXPECT_EQ(sc.yylex(true, true), cscanner::ident_);
		EXPECT_EQ(static_cast<const std::string&>(sc.yytext), "tail");
	}
}

// Two ways to reach the end differ in what they leave in yytext: skipped blanks and comments keep
// the last token's text, an unterminated string clears it.
TEST(cscanner, EndOfTextKeepsOrClearsTheText)
{
	cstring input("x  // trailing comment\n");
	cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
	EXPECT_EQ(sc.yylex(true, false), cscanner::ident_);
	EXPECT_EQ(sc.yylex(true, false), cscanner::eof_);
	// The comment was skipped without being stored, so the text of the last real token is still
	// there.
	EXPECT_EQ(static_cast<const std::string&>(sc.yytext), "x");

	cstring open("abc \"never closed");
	cscanner un(open, nullptr, true, cscanner::cplus, true, false, true, false);
	EXPECT_EQ(un.yylex(true, false), cscanner::ident_);
	EXPECT_EQ(un.yylex(true, false), cscanner::eof_);
	EXPECT_TRUE(un.yytext.empty());
	// Both sides are char pointers, so this compares addresses: the position must be at the
	// terminator, with the open string used up.
	EXPECT_EQ(un.getbuffer(), open.c_str() + open.size());
	EXPECT_EQ(un.yylex(true, false), cscanner::eof_);
	EXPECT_EQ(un.yylook(true, false), cscanner::eof_);

	// A scanner without any text must report the end instead of reading through its null buffer.
	// The checks below also pin the default of every option.
	cscanner none;
	EXPECT_EQ(none.yylex(true, true), cscanner::eof_);
	EXPECT_EQ(none.yylook(false, false), cscanner::eof_);
	EXPECT_TRUE(none.yytext.empty());
	EXPECT_EQ(none.getbuffer(), nullptr);
	EXPECT_EQ(none.keys, nullptr);
	EXPECT_TRUE(none.case_sensitiv_keys);
	EXPECT_FALSE(none.hasOperators);
	EXPECT_TRUE(none.hasComments);
	EXPECT_EQ(none.itype, cscanner::cplus);
	EXPECT_TRUE(none.digitSign);
	EXPECT_FALSE(none.minusInIdent);
	EXPECT_EQ(none.yylong, 0);
	EXPECT_EQ(none.yydouble, 0.0);
}

// yylook must give the same code, text and values as the yylex call that follows it, and leave the
// reading position where it was.
TEST(cscanner, LookAheadDoesNotConsume)
{
	cstring input("a = 12 2.5 'q' \"open");
	cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
	struct Step {
		int code;
		const char* text;
	};
	// The last step peeks at an unterminated string: yylook reports the end with empty text, yet
	// the position still has to stay in front of the open quote.
	const std::vector<Step> steps = {
		{cscanner::ident_, "a"}, {'=', "="}, {cscanner::integer_, "12"}, {cscanner::real_, "2.5"},
		{cscanner::string_, "q"}, {cscanner::eof_, ""},
	};
	for (const Step& st : steps) {
		SCOPED_TRACE(st.text);
		// Taken before the look-ahead; the later comparison is of addresses, not of the characters
		// behind them.
		char* before = sc.getbuffer();
		EXPECT_EQ(sc.yylook(true, false), st.code);
		EXPECT_EQ(static_cast<const std::string&>(sc.yytext), st.text);
		EXPECT_EQ(sc.getbuffer(), before);
		if (st.code == cscanner::integer_) {
			EXPECT_EQ(sc.yylong, 12);
		}
		if (st.code == cscanner::real_) {
			// 2.5 has an exact binary form, so a plain equality test is enough.
			EXPECT_EQ(sc.yydouble, 2.5);
		}
		EXPECT_EQ(sc.yylex(true, false), st.code);
		EXPECT_EQ(static_cast<const std::string&>(sc.yytext), st.text);
	}
	EXPECT_EQ(sc.yylex(true, false), cscanner::eof_);
}

TEST(cscanner, IntegerValueAfterOtherTokens)
{
	// The integer test clears yylong whenever it runs, so after a single byte
	// or an operator it is 0; strings, identifiers and reals leave it alone.
	cstring input("5 'x' a 2.5 7 = 9 <= 3");
	cscanner sc(input, nullptr, true, cscanner::cplus, true, true, true, false);
	// Each pair is a code and the yylong expected after it. The 5 survives the string, the name
	// and 2.5; after 7 the '=' brings it to 0, and the end of the text leaves the last 3 in place.
	const std::vector<std::pair<int, long>> steps = {
		{cscanner::integer_, 5}, {cscanner::string_, 5}, {cscanner::ident_, 5}, {cscanner::real_, 5},
		{cscanner::integer_, 7}, {'=', 0}, {cscanner::integer_, 9}, {cscanner::less_eq_, 0},
		{cscanner::integer_, 3}, {cscanner::eof_, 3},
	};
	for (const auto& [code, value] : steps) {
		EXPECT_EQ(sc.yylex(true, false), code);
		EXPECT_EQ(sc.yylong, value) << "after token " << code;
	}
	// The integers and operators after 2.5 do not touch yydouble.
	EXPECT_EQ(sc.yydouble, 2.5);
}

// The keyword rule the scanner keeps, walked row by row: the first row whose
// key equals the word (without regard to case: ASCII keys by ASCII case,
// other keys with both sides lower-cased).
int walked_code(const std::vector<cscanner::keymap>& rows, const std::string& word, bool caseKeys)
{
	// Returning at the first match makes table order decide between equal keys. A row with code 0
	// is returned like any other, so "not found" has to be ident_ and not 0.
	for (const cscanner::keymap& row : rows) {
		if (!row.key)
			break;
		const std::string key(row.key);
		// One byte from 0x80 up moves the key to the lower-casing branch. The cast is needed
		// because such a byte is negative where char is signed and would pass as ASCII.
		bool ascii = true;
		for (char c : key)
			ascii = ascii && static_cast<unsigned char>(c) < 0x80;
		bool match = false;
		// The form of the key, not of the word, picks the rule. An ASCII key "key" does not match
		// a word spelled with the Kelvin sign (3 bytes against 5), but a key spelled with it does
		// match "key". The size test also keeps std::equal from reading past a shorter word.
		if (caseKeys)
			match = key == word;
		else if (ascii)
			match = key.size() == word.size() &&
				std::equal(key.begin(), key.end(), word.begin(), [](char a, char b) {
					// Only A to Z are folded, so the result does not depend on the locale.
					const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
					return fold(a) == fold(b);
				});
		else
			match = cstring(row.key).lower() == cstring(word.c_str()).lower();
		if (match)
			return row.token;
	}
	return cscanner::ident_;
}

// Scans all words in one text, once with case and once without, and compares each code with
// walked_code. The rows must end with a null key, as the scanner gets only a pointer and no count.
void expect_walked_codes(const std::vector<cscanner::keymap>& rows, const std::vector<std::string>& words)
{
	std::string text;
	// Each word has to scan as a single identifier under the settings below. A word such as "a-b"
	// would give several tokens and shift every later comparison.
	for (const std::string& w : words)
		text += w + " ";
	const cstring input(text.c_str());
	for (bool caseKeys : {true, false}) {
		SCOPED_TRACE(caseKeys ? "with case" : "without case");
		// The constructor takes a non-const table pointer, hence the cast.
		cscanner sc(input, const_cast<cscanner::keymap*>(rows.data()), caseKeys, cscanner::cplus, true, false,
			true, false);
		for (const std::string& w : words)
			EXPECT_EQ(sc.yylex(true, false), walked_code(rows, w, caseKeys)) << w;
	}
}

TEST(cscanner, KeywordLookupAgreesWithTheRowWalk)
{
	// Many rows (so lookups share hash slots), keys repeated in other cases
	// and exactly, a code 0, and non-ASCII keys before and after the ASCII
	// form they lower-case to.
	std::vector<std::string> keys;
	// Gives k0Y, k1_x, k2_x, k3Y and so on, so keys contain both cases and share long beginnings.
	for (int i = 0; i < 300; ++i)
		keys.push_back("k" + std::to_string(i) + (i % 3 ? "_x" : "Y"));
	// Without case, "key" now matches this row first (index 10, code 1010), ahead of "Key" at
	// index 20 and "KEY" at the end. With case each spelling finds its own row.
	keys.insert(keys.begin() + 10, "\xE2\x84\xAA" "ey");
	keys.insert(keys.begin() + 20, "Key");
	keys.push_back("KEY");
	// An exact repeat of the key at index 5; the earlier row must win, giving 1005.
	keys.push_back("k5_x");
	keys.push_back("Stra\xC3\x9F" "e");
	keys.push_back("strasse");
	std::vector<cscanner::keymap> rows;
	// The rows point into the strings of keys, so keys must be complete first: a later insert or
	// push_back could move the strings and leave dangling pointers. Codes follow the index, so a
	// hit on the wrong row shows up; index 7, "k7_x", gets 0.
	for (size_t i = 0; i < keys.size(); ++i)
		rows.push_back({keys[i].c_str(), i == 7 ? 0 : static_cast<int>(1000 + i)});
	rows.push_back({nullptr, 0});

	// Includes words that no row matches, such as "k300_x" (the numbers stop at 299), "ke" and
	// "keys", which must come back as ident_.
	std::vector<std::string> words = {"key", "KEY", "Key", "kEy", "k5_x", "K5_X", "k6Y", "k6y", "k299_X", "k300_x",
		"strasse", "STRASSE", "k", "ke", "keys", "_", "k7_x", "K7_X"};
	// Case-swapped forms of every 17th key, such as "K0y" for k0Y and "K17_X" for k17_x; they
	// match only when case is ignored.
	for (int i = 0; i < 300; i += 17)
		words.push_back("K" + std::to_string(i) + (i % 3 ? "_X" : "y"));
	expect_walked_codes(rows, words);
}

TEST(cscanner, TablesInTheSamePlaceAndManyTables)
{
	// A table built where another one was: the scanner reads the new rows.
	std::vector<std::string> names = {"alpha", "beta"};
	std::vector<cscanner::keymap> rows = {{names[0].c_str(), 1}, {names[1].c_str(), 2}, {nullptr, 0}};
	expect_walked_codes(rows, {"alpha", "beta", "gamma"});
	std::vector<std::string> others = {"gamma", "alpha"};
	// Assigning elements does not reallocate the vector, so the table keeps its address while its
	// content changes. A result remembered by address alone would still give 1 for "alpha" instead
	// of 4, and would still find "beta".
	rows[0] = {others[0].c_str(), 3};
	rows[1] = {others[1].c_str(), 4};
	expect_walked_codes(rows, {"alpha", "beta", "gamma"});
	// Now the table ends after "gamma", so "alpha" must become a plain identifier although the
	// address is again the same.
	rows[1] = {nullptr, 0};
	expect_walked_codes(rows, {"alpha", "beta", "gamma"});

	// More tables than the scanner keeps searchable forms of.
	std::vector<std::vector<std::string>> tableKeys;
	// Neighbouring tables share words under different codes: without case "w5" is 5 in table 5 but
	// 904 in table 4, where the key is "W5". An answer from the wrong table is therefore noticed.
	for (int t = 0; t < 100; ++t)
		tableKeys.push_back({"w" + std::to_string(t), "common", "W" + std::to_string(t + 1)});
	for (int t = 0; t < 100; ++t) {
		SCOPED_TRACE("table " + std::to_string(t));
		const auto& k = tableKeys[static_cast<size_t>(t)];
		// Built and destroyed in each round, so a later table may well get the same memory as an
		// earlier one.
		std::vector<cscanner::keymap> table = {
			{k[0].c_str(), t}, {k[1].c_str(), 500 + t}, {k[2].c_str(), 900 + t}, {nullptr, 0}};
		expect_walked_codes(table, {"w" + std::to_string(t), "COMMON", "w" + std::to_string(t + 1), "x"});
	}
}

// init takes no arguments for comments and for minus in names, so those two must survive from the
// constructor while everything else is replaced.
TEST(cscanner, InitRestartsAndKeepsTwoSettings)
{
	cstring first("one two");
	cstring second("@a-b SELECT // c");
	// Each option starts with the opposite of what init sets, so a value that init failed to
	// replace would be visible.
	cscanner sc(first, nullptr, true, cscanner::sql, false, true, false, true);
	EXPECT_EQ(sc.yylex(true, false), cscanner::ident_);
	sc.init(second, stSelectKey, false, cscanner::cplus, true, false);
	EXPECT_TRUE(sc.yytext.empty());
	// Pointer comparisons: the scanner has to refer to the new string itself and start at its
	// first byte.
	EXPECT_EQ(sc.buffer_start, second.c_str());
	EXPECT_EQ(sc.getbuffer(), second.c_str());
	EXPECT_EQ(sc.keys, stSelectKey);
	EXPECT_FALSE(sc.case_sensitiv_keys);
	EXPECT_EQ(sc.itype, cscanner::cplus);
	EXPECT_TRUE(sc.digitSign);
	EXPECT_FALSE(sc.hasOperators);
	EXPECT_FALSE(sc.hasComments);
	EXPECT_TRUE(sc.minusInIdent);
	// minusInIdent kept: one identifier; hasComments kept off: the slashes are bytes.
	EXPECT_EQ(sc.yylex(true, false), cscanner::ident_);
	EXPECT_EQ(static_cast<const std::string&>(sc.yytext), "@a-b");
	// "SELECT" matches the lower-case key because init switched case sensitivity off.
	EXPECT_EQ(sc.yylex(true, false), 261);
	EXPECT_EQ(sc.yylex(true, false), '/');
	EXPECT_EQ(sc.yylex(true, false), '/');
	EXPECT_EQ(sc.yylex(true, false), cscanner::ident_);
	EXPECT_EQ(sc.yylex(true, false), cscanner::eof_);
}

// A scanner moved in the middle of a text must carry on from the same position with the same
// options and last token.
TEST(cscanner, MoveAndRestOfText)
{
	cstring input("xmlget rest of text");
	cscanner a(input, stStatementKeys, true, cscanner::cplus, true, false, true, true);
	EXPECT_EQ(a.yylex(true, false), 261);
	// The blank after the keyword is still there: a token ends at its last byte, and blanks are
	// skipped only by the next call. This lets a caller take the unread rest of the text as it
	// stands.
	EXPECT_STREQ(a.getbuffer(), " rest of text");

	cscanner b;
	b = std::move(a);
	EXPECT_EQ(static_cast<const std::string&>(b.yytext), "xmlget");
	// The move carries over the pointer to the text, so input must also outlive the scanner that
	// was assigned to.
	EXPECT_EQ(b.buffer_start, input.c_str());
	EXPECT_EQ(b.keys, stStatementKeys);
	EXPECT_TRUE(b.minusInIdent);
	EXPECT_EQ(b.yylex(true, false), cscanner::ident_);
	EXPECT_EQ(static_cast<const std::string&>(b.yytext), "rest");
	EXPECT_STREQ(b.getbuffer(), " of text");
}

} // namespace
