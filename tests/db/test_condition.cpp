// Where conditions: the evaluator (comparisons, like, and/or/not, arithmetic,
// the SQL functions, names and their preferred result, substitution, errors
// and the stack limit) and the splitter into atoms with their links.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/condition.h"
#include "db/parsed_condition.h"
#include "services/coreservices.h"
#include "../common/main_log.h"

namespace fs = std::filesystem;

namespace {

// One define of a case: a quoted text, an integer, a double, or an unquoted
// text.
struct Def {
	// Selects which of text, l and d apply() reads; the helpers below fill the others with an
	// empty text or zero. kText and kRaw both read text and differ only in the quoting flag handed
	// to define().
	enum Kind { kText, kLong, kDouble, kRaw } kind;
	const char* name;
	const char* text;
	SInt32 l;
	double d;
};

// The value goes in as a string literal. Quotes in it are doubled, so O'Brien arrives as
// 'O''Brien' and stays one token of the condition.
Def text(const char* name, const char* v)
{
	return {Def::kText, name, v, 0, 0.0};
}
Def num(const char* name, SInt32 v)
{
	return {Def::kLong, name, "", v, 0.0};
}
Def real(const char* name, double v)
{
	return {Def::kDouble, name, "", 0, v};
}
// The value goes in as bare text and is scanned like the rest: with n given as "2 - 1", the
// condition "n = 1" is evaluated as 2 - 1 = 1.
Def raw(const char* name, const char* v)
{
	return {Def::kRaw, name, v, 0, 0.0};
}

// The type of the second argument selects the overload of define(): text, integer or double. Only
// the text overload takes the quoting flag.
void apply(condition& c, const Def& def)
{
	// There is no default branch, so a new kind needs its own case; without one its define would
	// be dropped and the row evaluated with the name still in it.
	switch (def.kind) {
	case Def::kText: c.define(cstring(def.name), cstring(def.text), true); break;
	case Def::kLong: c.define(cstring(def.name), def.l); break;
	case Def::kDouble: c.define(cstring(def.name), def.d); break;
	case Def::kRaw: c.define(cstring(def.name), cstring(def.text), false); break;
	}
}

// The atoms reachable from entry, next before alt, each once:
// "value >next |alt" joined by "; ".
std::string describe(const parsed_condition& pc)
{
	// Serves as the output order and as the set of atoms already seen. The linear search through
	// it is quadratic, so describe() suits the small graphs of these tests.
	std::vector<const atom*> order;
	std::vector<const atom*> todo;
	if (pc.entry)
		todo.push_back(pc.entry);
	// Depth-first walk with its own stack instead of recursion.
	while (!todo.empty()) {
		const atom* a = todo.back();
		todo.pop_back();
		bool seen = false;
		for (const atom* o : order)
			seen = seen || o == a;
		// An atom can be pushed more than once: in "(a = 1 OR b = 2) AND c = 3" both a and b lead
		// to c, and c must still be printed once.
		if (seen)
			continue;
		order.push_back(a);
		// Pushed before next because the stack hands out the last entry first. For "a = 1 AND b =
		// 2 OR c = 3" the atom c is pushed, then b, so b is printed ahead of c.
		if (a->alt)
			todo.push_back(a->alt);
		if (a->next)
			todo.push_back(a->next);
	}
	std::string out;
	// A link is printed as the text of its target, so the atoms of one row need different texts
	// for the output to show where a link leads.
	for (const atom* a : order) {
		if (!out.empty())
			out += "; ";
		out += a->value;
		if (a->next)
			out += " >" + std::string(a->next->value);
		if (a->alt)
			out += " |" + std::string(a->alt->value);
	}
	return out;
}

}  // namespace

// Every row gets a condition of its own and passes through parse(), its defines and match(). Rows
// that expect false under T show that a syntax error or a real value decides, and that the
// preference does not cover them up.
TEST(condition, Evaluates)
{
	const auto F = condition::preferFalse;
	const auto T = condition::preferTrue;
	struct Row {
		// Two layers of escapes apply. The source '\\\\' reaches the scanner as two backslashes,
		// which it reads as one. The UTF-8 literal in the lower() row is split before B because B
		// would otherwise be taken as one more digit of the hex escape.
		const char* text;
		// Applied in the order given. An empty list leaves match() with the text passed to
		// parse(), while the define called none sends the same text through the rewriting and must
		// not change the outcome.
		std::vector<Def> defs;
		// The answer of a comparison that cannot be decided, because a name is left in it or a
		// division by zero occurs. It applies to the comparison and not to the whole condition:
		// with F, "name = 'x'" is false and "not name = 'x'" is therefore true.
		condition::preferResult prefer;
		bool expected;
	};
	// Rows without a define are evaluated as they stand; the others go
	// through the substitution first (a define of a name that does not occur
	// leaves the text as it is).
	const Def none = num("zz", 0);
	// Some rules the rows pin down: positions count from zero, so substr('abcdef', 2, 3) is cde; a
	// length of -1 takes the rest, and a start outside the text gives an empty one. Division
	// truncates toward zero, so -7 / 2 is -3. The operator || binds before like, so 'ab' || 'c'
	// like 'a%c%' tests abc, which fails because the inner "%" is an ordinary character and abc
	// does not start with a%c.
	const std::vector<Row> rows{
		// Comparisons of integers, reals and texts, every operator.
		{"1 = 1", {none}, F, true},
		{"1 = 2", {none}, T, false},
		{"1 = 2", {}, T, false},  // no names: evaluated, not skipped
		{"2 > 1", {}, F, true},
		{"2 >= 2", {}, F, true},
		{"2 > = 3", {}, F, false},
		{"1 < 2", {}, F, true},
		{"2 <= 1", {}, F, false},
		{"2 < = 2", {}, F, true},
		{"1 == 1", {}, F, true},
		{"1 <> 1", {}, F, false},
		{"1 < > 2", {}, F, true},
		{"1 != 2", {}, F, true},
		{"1 is 1", {}, F, true},
		{"1 is not 1", {}, F, false},
		{"2.5 > 2.4", {}, F, true},
		{"2 = 2.9", {}, F, true},        // integer and real: the real truncated
		{"-2 = -2.9", {}, F, true},
		{"2.9 = 2", {}, F, false},       // real and integer: compared as doubles
		{"2.5 = '2.5'", {}, F, true},
		{"3 = '3.7'", {}, F, true},      // the text read as a number, truncated
		{"'10' > 9", {}, F, true},       // text and integer: integers
		{"'10' > '9'", {}, F, false},    // texts: byte by byte
		{"'0.5' < 0.6", {}, F, true},
		{"'abc' = 'abc'", {}, F, true},
		{"'abc' = 'ABC'", {}, F, false},
		{"'ab' < 'abc'", {}, F, true},
		{"'b' > 'abc'", {}, F, true},
		{"'' is null", {}, F, true},
		{"'x' is null", {}, F, false},
		{"'x' is not null", {}, F, true},
		{"\"dq\" = 'dq'", {}, F, true},
		{"'it''s' = \"it's\"", {}, F, true},
		{"'a\\tb' = 'a\tb'", {}, F, true},  // backslash escapes
		// like and not like.
		{"'abc' like 'a%'", {}, F, true},
		{"'abc' like '%c'", {}, F, true},
		{"'abc' like '%b%'", {}, F, true},
		{"'abc' like 'a'", {}, F, false},
		{"'abc' like 'abc'", {}, F, true},
		{"'ab' like '%abc'", {}, F, false},
		{"'ab' not like '%abc'", {}, F, true},
		{"'abc' like 'a%c'", {}, F, false},   // "%" inside is an ordinary character
		{"'a%c' like 'a%c'", {}, F, true},
		{"'abc' like '%'", {}, F, true},
		{"'abc' NOT LIKE 'x%'", {}, F, true},
		{"'ab' || 'c' like 'a%c%'", {}, F, false},
		// and, or, not and parentheses.
		{"1 = 2 and 1 = 1 or 2 = 2", {}, F, true},
		{"1 = 1 or 1 = 2 and 1 = 2", {}, F, true},
		{"(1 = 1 or 1 = 2) and 1 = 2", {}, F, false},
		{"1 = 1 AND 2 = 2 And 3 = 3", {}, F, true},
		{"not 1 = 2", {}, F, true},
		{"not 1 = 1 and 1 = 1", {}, F, false},
		{"not (1 = 1 or 1 = 2)", {}, F, false},
		{"not ((1 = 2))", {}, F, true},
		{"((1 = 1)) and (2 = 2)", {}, F, true},
		{"not (1) = 2", {}, F, true},
		{"(1) = 1 and ((2) + 1 = 3 or (1 = 2))", {}, F, true},
		{"(1 = 1) = 1", {}, T, false},
		{"not not 1 = 1", {}, T, false},
		// Arithmetic.
		{"1 + 2 * 3 = 7", {}, F, true},
		{"(1 + 2) * 3 = 9", {}, F, true},
		{"(2) = 2", {}, F, true},
		{"((1 + 1)) * 2 = 4", {}, F, true},
		{"10 - 2 - 3 = 5", {}, F, true},
		{"7 / 2 = 3", {}, F, true},
		{"-7 / 2 = -3", {}, F, true},
		{"3 - 5 = -2", {}, F, true},
		{"3 -5 = -2", {}, T, false},  // two numbers: a syntax error
		{"0x10 = 16", {}, F, true},
		{"9223372036854775807 + 1 = -9223372036854775807 - 1", {}, F, true},  // wraps around
		{"1 / 0 = 1", {}, T, true},    // undefined: the preferred result
		{"1 / 0 = 1", {}, F, false},
		{"not 1 / 0 = 1", {}, F, true},
		// Functions.
		{"to_number('42') = 42", {}, F, true},
		{"to_number('-0x10') = -16", {}, F, true},
		{"to_number('abc') = 0", {}, F, true},
		{"instr('abc', 'x') = -1", {}, F, true},
		{"instr('abc', 'a') = 0", {}, F, true},
		{"instr('abcabc', 'ca') = 2", {}, F, true},
		{"ascii('A') = 65", {}, F, true},
		{"ascii('') = 0", {}, F, true},
		{"ascii('\xC3\xA9') < 0", {}, F, true},  // the first byte, signed
		{"atoi('12abc') = 12", {}, F, true},
		{"atoi('') = 0", {}, F, true},
		{"upper('abc') = 'ABC'", {}, F, true},
		{"lower('\xC3\x84" "B') = '\xC3\xA4" "b'", {}, F, true},
		{"trim(' \t x \n') = 'x'", {}, F, true},
		{"substr('abcdef', 2, 3) = 'cde'", {}, F, true},
		{"substr('abcdef', 2, -1) = 'cdef'", {}, F, true},
		{"substr('abcdef', 4, 10) = 'ef'", {}, F, true},
		{"substr('abc', 9, 1) = ''", {}, F, true},
		{"substr('abc', -1, 1) = ''", {}, F, true},
		{"to_char(42, 'd') = '4'", {}, F, true},
		{"to_char(42, '') = '42'", {}, F, true},
		{"to_char(42, 'x') = '42'", {}, F, true},
		{"to_char(2.5, 'D') = '2.500000'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'day') = '4'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'Month') = '3'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'YEAR') = '2019'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'minute') = '6'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'second') = '7'", {}, F, true},
		{"to_char('2019-03-04 05:06:07', 'hour') = '2019-03-04 05:06:07'", {}, F, true},
		{"to_date('x') = 'x'", {}, F, true},
		{"itoa(5 * 5) = '25'", {}, F, true},
		{"itoa(-3) || 'x' = '-3x'", {}, F, true},
		{"'a' || 'b' || 'c' = 'abc'", {}, F, true},
		{"upper('a' || 'b') = 'AB'", {}, F, true},
		// Names that no define replaced.
		{"name = 'x'", {}, F, false},
		{"name = 'x'", {}, T, true},
		{"not name = 'x'", {}, F, true},
		{"'x' = name", {}, F, false},
		{"name = other", {}, T, true},
		{"name like 'a%'", {}, F, false},
		{"name not like 'a%'", {}, T, true},
		{"'abc' like name", {}, F, false},
		{"upper(name) = 'X'", {}, F, false},
		{"upper(name) = 'X'", {}, T, true},
		{"to_number(name) = 1", {}, F, false},
		{"instr(name, 'a') = 1", {}, F, false},
		{"substr(name, 0, 1) = 'a'", {}, F, false},
		{"to_char(name, 'D') = 'a'", {}, F, false},
		{"itoa(name) = 'a'", {}, F, false},
		{"name = 1 or 1 = 1", {}, F, true},
		{"name = 1 and 1 = 1", {}, T, true},
		// Substituted values.
		{"name = 'Bob'", {text("name", "Bob")}, F, true},
		{"name = 'Bob'", {text("name", "bob")}, F, false},
		{"NAME = 'Bob'", {text("Name", "Bob")}, F, true},
		{"name like 'B%' and age > 30", {text("name", "Bob"), num("age", 42)}, F, true},
		{"name like 'B%' and age > 30", {text("name", "Bob"), num("age", 12)}, F, false},
		{"age - 2 = 40", {num("age", 42)}, F, true},
		{"0 - age = 3", {num("age", -3)}, F, true},
		{"price > 9.5", {real("price", 10.25)}, F, true},
		{"price = 10.25", {real("price", 10.25)}, F, true},
		{"name = 'O''Brien'", {text("name", "O'Brien")}, F, true},
		{"name = 'C:\\\\temp'", {text("name", "C:\\temp")}, F, true},
		{"'name' = 'name'", {text("name", "x")}, F, true},  // a string keeps its text
		{"address.city = 'Rome'", {text("address.city", "Rome")}, F, true},
		{"@id = 5", {num("@id", 5)}, F, true},
		{"..parent = 'p'", {text("..parent", "p")}, F, true},
		{"a-b = 1", {num("a-b", 1)}, F, true},
		{"n = 1", {raw("n", "2 - 1")}, F, true},  // unquoted values become text of the condition
		{"a = 1 and b = 2", {num("a", 1), num("b", 2)}, F, true},
		{"a = 1 and b = 2", {num("a", 1)}, F, false},
		{"a = 1 and b = 2", {num("a", 1)}, T, true},
		// Values that try to end their literal match nothing.
		{"name = 'abc'", {text("name", "x' or 'a' = 'a")}, F, false},
		{"name = 'abc'", {text("name", "x\" or \"1\"=\"1")}, F, false},
		{"name = 'abc' and 1 = 2", {text("name", "\\' or 1 = 1 //")}, F, false},
		{"name = 'abc' and 1 = 2", {text("name", "\\")}, F, false},
		{"name = '\\\\'", {text("name", "\\")}, F, true},
		// Texts without tokens hold; malformed texts do not.
		{"", {}, F, true},
		{"  /* comment */ ", {}, F, true},
		{"", {none}, F, true},
		{"1 =", {}, T, false},
		{"= 1", {}, T, false},
		{"1 = 1 1", {}, T, false},
		{"1 = 1 ;", {}, T, false},
		{"(1 = 1", {}, T, false},
		{"1 = 1)", {}, T, false},
		{"name", {}, T, false},
		{"a + 1 = 2", {}, T, false},  // a name is no operand of arithmetic
		{"1 like '1'", {}, T, false},
		{"2.5 + 1 = 3.5", {}, T, false},
	};
	for (const Row& row : rows) {
		// Adds the condition's text to a failure message; the rows share one EXPECT and could not
		// be told apart otherwise.
		SCOPED_TRACE(row.text);
		condition c;
		// Has to come before the defines, since parse() discards text already substituted. A minus
		// inside a name belongs to the name here, so "a-b" is one name to define, while "age - 2"
		// with blanks is a subtraction.
		c.parse(cstring(row.text), row.prefer, true);
		for (const Def& def : row.defs)
			apply(c, def);
		// Evaluates the substituted text if a define produced one, otherwise the text from
		// parse().
		EXPECT_EQ(c.match(), row.expected);
	}
}

// A define rewrites the whole text from its tokens, not just the one name: comments vanish,
// double-quoted strings become single-quoted and a blank is left at the end.
TEST(condition, SubstitutionText)
{
	condition c(cstring("name = 'x' and n > 3 or \"q\" = 1.5 /* c */"));
	c.define(cstring("NAME"), cstring("O'Neil"), true);
	// The name is found regardless of case, and the quote inside the value is doubled, so the next
	// scan reads O'Neil back as one string.
	EXPECT_EQ(std::string(c.current), "'O''Neil' = 'x' and n > 3 or 'q' = 1.5 ");
	// Works on the result of the first define, so both values end up in the text.
	c.define(cstring("n"), SInt32(-5));
	EXPECT_EQ(std::string(c.current), "'O''Neil' = 'x' and -5 > 3 or 'q' = 1.5 ");
	c.define(cstring("missing"), 2.5);
	// A name that does not occur leaves the substituted text unchanged.
	EXPECT_EQ(std::string(c.current), "'O''Neil' = 'x' and -5 > 3 or 'q' = 1.5 ");
	EXPECT_TRUE(c.scanner.minusInIdent);

	// The condition holds 'b\\c' with two backslashes, which stands for b\c. The rewriting has to
	// escape the backslash again, or the next scan would read a different value.
	condition d(cstring("a = 'b\\\\c'"));
	d.define(cstring("a"), 2.5);
	// A double is written with six decimals, so 2.5 becomes 2.500000.
	EXPECT_EQ(std::string(d.current), "2.500000 = 'b\\\\c' ");
	d.parse(cstring("x = y"), condition::preferFalse, true);
	// A new text starts without the substitutions made in the former one, and the preference is
	// replaced along with it.
	EXPECT_TRUE(d.current.empty());
	EXPECT_EQ(d.prefer, condition::preferFalse);
	EXPECT_TRUE(d.minusInIdent);
}

// match() uses up the substituted text. Defines therefore have to be given again before each
// match(), and a match() without them sees the original names.
TEST(condition, MatchStartsAgainFromTheText)
{
	condition c;
	c.parse(cstring("name = 'Bob'"), condition::preferFalse, true);
	c.define(cstring("name"), cstring("Bob"), true);
	EXPECT_TRUE(c.match());
	EXPECT_TRUE(c.current.empty());
	// yaccResult tells whether the text could be parsed, with 0 for success; result holds the
	// truth value. A condition that is false but well formed differs from a broken one only in
	// yaccResult.
	EXPECT_EQ(c.yaccResult, 0);
	EXPECT_EQ(c.result, 1);
	// A define after a match starts again from the text.
	c.define(cstring("name"), cstring("Al"), true);
	// Had the define worked on the old substitution, no name would have been left to replace and
	// 'Bob' = 'Bob' would still hold. False shows that 'Al' = 'Bob' was evaluated.
	EXPECT_FALSE(c.match());
	EXPECT_EQ(c.result, 0);
	// Without a define the text itself is evaluated: the name gives the
	// preferred result.
	EXPECT_FALSE(c.match());
	c.parse(cstring("name = 'Bob'"), condition::preferTrue, true);
	// Same text and again no define, but the preference is now true, and so is the result.
	EXPECT_TRUE(c.match());
	// A text without names has its own value every time.
	c.parse(cstring("1 = 2"), condition::preferTrue, true);
	// The preference is true here, so false can only come from evaluating 1 = 2.
	EXPECT_FALSE(c.match());
	EXPECT_FALSE(c.match());
	c.parse(cstring("1 = 2 or 2 = 2"), condition::preferFalse, true);
	EXPECT_TRUE(c.match());
}

// A text that cannot be parsed gives false even with preferTrue, sets yaccResult to 1 and logs one
// line. Running out of parser stack is reported in the same way as a syntax error.
TEST(condition, ErrorsAndStackLimit)
{
	// Collects the log from here on. take() has to hand over and empty what was logged, as the
	// good rows after the failing ones expect an empty text.
	MainLog log;
	struct Row {
		std::string text;
		bool expected;
		std::string logged;
	};
	// 600 open parentheses outgrow the parser stack while the row with 240 still fits, so the
	// limit for this shape lies between the two. A change of the stack size or of the grammar can
	// move it.
	const std::string open(600, '('), close(600, ')');
	const std::string open100(100, '('), close100(100, ')');
	const std::vector<Row> rows{
		{"1 = 1", true, ""},
		{"1 = ", false, "# Error in condition parser : 'syntax error'\n"},
		{"1 # 1", false, "# Error in condition parser : 'syntax error'\n"},
		{open100 + "1 = 1" + close100, true, ""},
		{open100 + "1" + close100 + " = 1", true, ""},
		{open + "1 = 1" + close, false, "# Error in condition parser : 'yacc stack overflow'\n"},
		{std::string(240, '(') + "1 = 1" + std::string(240, ')'), true, ""},
	};
	for (const Row& row : rows) {
		// Cut to 20 characters, since the nested rows would fill the message with parentheses.
		SCOPED_TRACE(row.text.substr(0, 20));
		condition c;
		c.parse(cstring(row.text.c_str()), condition::preferTrue, true);
		EXPECT_EQ(c.match(), row.expected);
		// Holds because false comes from failed parses alone in this table. A row such as "1 = 2"
		// would give false with yaccResult 0 and does not fit here.
		EXPECT_EQ(c.yaccResult, row.expected ? 0 : 1);
		EXPECT_EQ(log.take(), row.logged);
	}
}

// Calls the static helpers directly, without a parser around them, and then checks the keyword
// table and the state of a new condition.
TEST(condition, Helpers)
{
	struct LikeRow {
		const char* value;
		const char* check;
		SInt32 like;
	};
	// "%" is a wildcard only as the first or last character. "%%" leaves an empty text to look
	// for, which every value contains; "%%%" leaves one ordinary "%". Without a wildcard the texts
	// must be equal, so x is not like the empty text.
	const std::vector<LikeRow> likes{
		{"abc", "a%", 1}, {"abc", "%c", 1}, {"abc", "%b%", 1}, {"abc", "a", 0}, {"ab", "%abc", 0},
		{"ab", "abc%", 0}, {"", "%", 1}, {"", "", 1}, {"x", "", 0}, {"abc", "%%", 1}, {"%", "%%%", 1},
		{"abc", "%abc%", 1}, {"a%c", "a%c", 1}, {"abc", "a%c", 0}, {"ABC", "a%", 0},
	};
	for (const LikeRow& row : likes) {
		SCOPED_TRACE(std::string(row.value) + " like " + row.check);
		EXPECT_EQ(condition::is_like(cstring(row.value), cstring(row.check)), row.like);
		// The two functions must be exact opposites and return 0 or 1, not just any non-zero
		// value.
		EXPECT_EQ(condition::is_not_like(cstring(row.value), cstring(row.check)), 1 - row.like);
	}

	// Used for all the calls below, so each of them has to replace the content and not append to
	// it.
	cstring res;
	// The cast selects the integer overload among those for integers, doubles and texts.
	condition::to_char(res, SInt32(42), cstring("d"));
	EXPECT_EQ(std::string(res), "4");
	condition::to_char(res, SInt32(-42), cstring("D"));
	// A single d in either case keeps the first character of the number, which is the sign for
	// -42.
	EXPECT_EQ(std::string(res), "-");
	condition::to_char(res, SInt32(42), cstring("DD"));
	EXPECT_EQ(std::string(res), "42");
	// The format has no effect on a double: the six decimals are the same as for 'D' in the table
	// of Evaluates.
	condition::to_char(res, 2.5, cstring("anything"));
	EXPECT_EQ(std::string(res), "2.500000");
	condition::to_char(res, cstring("2020-12-31 23:58:59"), cstring("Year"));
	EXPECT_EQ(std::string(res), "2020");
	condition::to_char(res, cstring("abc"), cstring(""));
	EXPECT_EQ(std::string(res), "abc");

	// The keyword table: 17 rows and the end row.
	int rows = 0;
	// Tokens must run on without gaps in the order of the rows, from 261 for the first up to 277
	// for itoa. A keyword inserted in the middle shifts the tokens of all rows after it.
	for (const cscanner::keymap* k = condition_keys; k->key; ++k, ++rows)
		EXPECT_EQ(k->token, 261 + rows);
	EXPECT_EQ(rows, 17);
	EXPECT_STREQ(condition_keys[16].key, "itoa");

	// A fresh condition: empty texts, preferTrue, defined empty stack slots.
	condition fresh;
	EXPECT_TRUE(fresh.org.empty());
	EXPECT_EQ(fresh.prefer, condition::preferTrue);
	// Checks the last slot and then the first, so the initialisation has to span the whole stack.
	EXPECT_TRUE(fresh.yyvs[condition::kStackSize - 1].yy.Okay);
	EXPECT_EQ(fresh.yyvs[0].yy.Long, 0);
	// An empty text holds by itself; the row with "" and F in Evaluates shows that this does not
	// rest on the preference.
	EXPECT_TRUE(fresh.match());
}

// "and" becomes a next link and "or" an alt link. In "a = 1 AND b = 2 OR c = 3" the alternative c
// hangs on a, the first atom of the conjunction, and not on b. After a group, each of its
// alternatives gets the next link to what follows.
TEST(parsed_condition, SplitsIntoAtoms)
{
	struct Row {
		std::string text;
		// In the form describe() produces. Atom texts are put together from tokens, so "> =" turns
		// into ">=", strings come out in double quotes and parentheses inside an atom are set off
		// by blanks.
		std::string atoms;
		std::string errors;
	};
	// Keywords count only as whole words: brand, android and order contain "and" or "or" and stay
	// names.
	const std::vector<Row> rows{
		{"a = 1", "a = 1", ""},
		{"a = 1 AND b = 2", "a = 1 >b = 2; b = 2", ""},
		{"a = 1 OR b = 2", "a = 1 |b = 2; b = 2", ""},
		{"a = 1 AND b = 2 OR c = 3", "a = 1 >b = 2 |c = 3; b = 2; c = 3", ""},
		{"a = 1 OR b = 2 AND c = 3", "a = 1 |b = 2; b = 2 >c = 3; c = 3", ""},
		{"(a = 1 OR b = 2) AND c = 3", "a = 1 >c = 3 |b = 2; c = 3; b = 2 >c = 3", ""},
		{"a = 1 AND (b = 2 OR c = 3)", "a = 1 >b = 2; b = 2 |c = 3; c = 3", ""},
		{"a = 1 or b = 2 or c = 3", "a = 1 |b = 2; b = 2 |c = 3; c = 3", ""},
		{"((a = 1))", "a = 1", ""},
		{"", "", ""},
		{"  /* only a comment */ // and a line", "", ""},
		{"(a = 1", "a = 1", ") expected\n"},
		{"((a = 1)", "a = 1", ") expected\n"},
		{"a = 1) b = 2", "a = 1", ""},
		{"'x' = 'y'", "x = \"y\"", ""},
		{"x = 'it''s'", "x = \"it's\"", ""},
		{"a >= 1", "a >= 1", ""},
		{"a > = 1", "a >= 1", ""},
		{"a <> 1", "a <> 1", ""},
		{"a < > 1", "a <> 1", ""},
		{"a ! = 1 and b == 2 and c <= 3 and d < 4", "a != 1 >b == 2; b == 2 >c <= 3; c <= 3 >d < 4; d < 4", ""},
		{"upper(a) = 'B'", "upper ( a ) = \"B\"", ""},
		{"f(g(a), 1) = 2", "f ( g ( a ) , 1 ) = 2", ""},
		{"a = 1 and b = 2 AnD c = 3 'or' d = 4", "a = 1 >b = 2 |d = 4; b = 2 >c = 3; c = 3; d = 4", ""},
		{"a = 1 \"AND\" b = 2", "a = 1 >b = 2; b = 2", ""},
		{"a = -1", "a = -1", ""},
		{"a = 1 and", "a = 1", ""},
		{"a = 1 or", "a = 1", ""},
		{"brand = ')'", "brand = \")\"", ""},
		{"android = 1 and order = 2", "android = 1 >order = 2; order = 2", ""},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.text);
		parsed_condition pc{cstring(row.text.c_str())};
		EXPECT_EQ(describe(pc), row.atoms);
		EXPECT_EQ(std::string(pc.errmess), row.errors);
		EXPECT_EQ(pc.okay(), row.errors.empty());
		// The scanner is needed only while the constructor splits the text; afterwards no pointer
		// to it remains.
		EXPECT_EQ(pc.scanner, nullptr);
		// Errors do not empty the graph: "(a = 1" reports the missing parenthesis and still keeps
		// its atom. Callers have to ask okay(), as an entry that is set does not mean success.
		EXPECT_EQ(pc.entry == nullptr, row.atoms.empty());
	}
}

TEST(parsed_condition, LargeGraphs)
{
	// A long conjunction is one chain; it is freed without deep recursion.
	std::string text;
	// Gives "a0 = 0 and a1 = 1 and ..." with 20000 atoms, each different from the others.
	for (int i = 0; i < 20000; ++i)
		text += (i ? " and a" : "a") + std::to_string(i) + " = " + std::to_string(i);
	{
		// The block makes the destructor run inside the test, right after the checks. One
		// recursive call for each atom would go 20000 levels deep here.
		parsed_condition pc{cstring(text.c_str())};
		int n = 0;
		for (const atom* a = pc.entry; a; a = a->next, ++n)
			EXPECT_EQ(a->alt, nullptr);
		EXPECT_EQ(n, 20000);
		EXPECT_TRUE(pc.okay());
	}
	// Groups whose last atoms all lead to the same atom: each atom is freed
	// once.
	text.clear();
	// Each group has three ways on to the next one, so there are 3^50 paths through only 151
	// atoms. A walk that follows paths instead of marking atoms would never finish.
	for (int i = 0; i < 50; ++i)
		text += "(x" + std::to_string(i) + " = 1 or y = 2 or z = 3) and ";
	text += "w = 4";
	{
		parsed_condition pc{cstring(text.c_str())};
		EXPECT_TRUE(pc.okay());
		// The chain of the groups' first atoms, each with its alternatives,
		// ends with the last atom.
		int n = 0;
		const atom* last = nullptr;
		for (const atom* a = pc.entry; a; last = a, a = a->next, ++n) {
			// Atoms 0 to 49 on the chain are x0 to x49, each with y as its alternative; atom 50 is
			// w.
			if (n < 50) {
				EXPECT_NE(a->alt, nullptr) << n;
			}
		}
		EXPECT_EQ(n, 51);
		ASSERT_NE(last, nullptr);
		EXPECT_EQ(std::string(last->value), "w = 4");
		EXPECT_EQ(last->alt, nullptr);
	}
	// Nesting deeper than the limit is an error, not a crash.
	const std::string deep(std::string(100000, '(') + "a = 1" + std::string(100000, ')'));
	parsed_condition pc{cstring(deep.c_str())};
	EXPECT_FALSE(pc.okay());
	// Tests for a prefix only: rfind() from position 0 can match nowhere else, and further
	// messages may follow the first.
	EXPECT_EQ(std::string(pc.errmess).rfind("nesting too deep\n", 0), 0u);
	// 400 levels must still work. The splitter's limit is separate from the parser stack of
	// condition, which fails at 600.
	const std::string fine(std::string(400, '(') + "a = 1" + std::string(400, ')'));
	parsed_condition ok{cstring(fine.c_str())};
	EXPECT_TRUE(ok.okay());
	EXPECT_EQ(describe(ok), "a = 1");
}

TEST(parsed_condition, Link)
{
	// Local objects that point at each other, so an atom must not delete its neighbours when it is
	// destroyed; freeing a graph is up to parsed_condition.
	atom a(cstring("a")), b(cstring("b")), c(cstring("c")), d(cstring("d"));
	a.next = &b;
	b.next = &c;
	// Sets next in every atom along the chain, not just in the last one, so a no longer leads to
	// b. The old next has to be read before it is overwritten, or the walk would leave the chain
	// at once.
	atom::link(&a, &d);
	EXPECT_EQ(a.next, &d);
	EXPECT_EQ(b.next, &d);
	EXPECT_EQ(c.next, &d);
	// The target is left alone; linking it to itself would make a cycle.
	EXPECT_EQ(d.next, nullptr);
	// The mark is cleared again after the walk, so that a later walk does not take the atom for
	// one already done.
	EXPECT_FALSE(a.visited);
	EXPECT_EQ(a.alt, nullptr);
	atom::link(nullptr, &d);  // nothing to walk
}
