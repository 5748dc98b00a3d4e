// Regular expressions: search, match, the general operation with captured
// groups, zero-length matches, the classic option bits, the log lines of every
// failure, the UTF-8 check (compared with python3's UTF-8 decoder) and
// cstring::split.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cregex.h"
#include "base/idtype.h"
#include "services/coreservices.h"
#include "../common/main_log.h"

namespace fs = std::filesystem;

namespace {

const size_t kNone = static_cast<size_t>(-1);

struct Capture {
	long start;
	long len;
	std::string text;
};

std::vector<Capture> captures(const idlist& list)
{
	std::vector<Capture> out;
	for (SInt32 i = 0; i < list.length(); i++) {
		idtype* id = static_cast<idtype*>(const_cast<idlist&>(list).get_object(i, false));
		EXPECT_EQ(id->l3, 0);
		out.push_back({id->l1, id->l2, std::string(id->s1)});
	}
	return out;
}

} // namespace

TEST(Cregex, GeneralOperationSearchAndMatch)
{
	struct Row {
		const char* pattern;
		std::string subject;
		size_t start;
		std::vector<int> options; // empty: a null option array
		size_t pos;               // pcre's result
		size_t len;
		const char* log;          // a text the main log must hold; "" for an empty log
	};
	const std::string ae = "\xC3\xA4"; // ä
	const std::vector<Row> rows = {
		{"a+", "xaay", 0, {}, 1, 2, ""},
		{"a+", "xaay", 2, {}, 2, 1, ""},
		{"a+", "xyz", 0, {}, kNone, 0, ""},
		// zero-length matches are matches for pcre, none for search
		{"x*", "abc", 0, {}, 0, 0, ""},
		{"(?=c)", "abc", 0, {}, 2, 0, ""},
		// a start at the end (or behind it) compiles nothing, even for $
		{"$", "abc", 3, {}, kNone, 0, ""},
		{"(", "abc", 3, {}, kNone, 0, ""},
		{"a", "", 0, {}, kNone, 0, ""},
		{"", "abc", 0, {}, kNone, 0, ""},
		// UTF-8 mode and Unicode properties: offsets and lengths in bytes
		{"\\p{L}+", "12" + ae + "b" + ae + "3", 0, {}, 2, 5, ""},
		{"\\w+", "--" + ae + "nder", 0, {}, 2, 6, ""},
		{".", ae, 0, {}, 0, 2, ""},
		{"\\d+", "x\xD9\xA3" "1", 0, {}, 1, 3, ""}, // Arabic-Indic three is a digit under UCP
		// classic option bits
		{"\xC3\x84" "B", ae + "b", 0, {PCRE_CASELESS, 0, 0}, 0, 3, ""},
		{"(a)", "a", 0, {PCRE_UTF8, 0, 0}, 0, 1, ""},
		{"^b", "a\nb", 0, {PCRE_MULTILINE, 0, 0}, 2, 1, ""},
		{"^b", "a\rb", 0, {PCRE_MULTILINE, 0, 0}, kNone, 0, ""},
		{"^b", "a\rb", 0, {PCRE_MULTILINE | PCRE_NEWLINE_CR, 0, 0}, 2, 1, ""},
		{"^b", "a\rb", 0, {PCRE_MULTILINE, 0, PCRE_NEWLINE_CR}, 2, 1, ""},
		{"a b", "ab", 0, {PCRE_EXTENDED, 0, 0}, 0, 2, ""},
		{"a.+", "xa\nb", 0, {PCRE_DOTALL, 0, 0}, 1, 3, ""},
		{"a+", "xaay", 0, {0, 0, PCRE_ANCHORED}, kNone, 0, ""},
		{"^a", "ab", 0, {0, 0, PCRE_NOTBOL}, kNone, 0, ""},
		{"a*", "bab", 0, {0, 0, PCRE_NOTEMPTY}, 1, 1, ""},
		{"a+", "xaay", 0, {0, PCRE_STUDY_JIT_COMPILE, 0}, 1, 2, ""},
		{"a+?", "xaay", 0, {PCRE_UNGREEDY, 0, 0}, 1, 2, ""},
		{"a", "xa", 0, {PCRE_NO_UTF8_CHECK, 0, PCRE_NO_UTF8_CHECK}, 1, 1, ""},
		// failures and their log lines
		{"(", "abc", 0, {}, kNone, 0, "# Cannot compile regular expression '(' : '"},
		{"[a", "abc", 0, {}, kNone, 0, "# Cannot compile regular expression '[a' : '"},
		{"a", "abc", 0, {0x40000000, 0, 0}, kNone, 0,
			"# Cannot compile regular expression 'a' : 'unknown option bit(s) set'.\n"},
		{"a", "abc", 0, {0x00600000, 0, 0}, kNone, 0,
			"# Cannot compile regular expression 'a' : 'inconsistent NEWLINE options'.\n"},
		{"a", "abc", 0, {PCRE_NEVER_UTF, 0, 0}, kNone, 0, "# Cannot compile regular expression 'a' : '"},
		{"a", "abc", 0, {0, 0x10, 0}, kNone, 0, "# Cannot study regular expression 'a' : '"},
		{"a", "abc", 0, {0, 0, PCRE_CASELESS}, kNone, 0,
			"# A bad option was passed while executing regular expression 'a'\n"},
		{"a", "abc", 0, {0, 0, 0x00700000}, kNone, 0,
			"# Error PCRE_ERROR_BADNEWLINE while executing regular expression 'a'\n"},
		{"abc", "xab", 0, {0, 0, PCRE_PARTIAL_SOFT}, kNone, 0,
			"# Error PCRE_ERROR_PARTIAL while executing regular expression 'abc'\n"},
		// a start inside a two-byte character
		{"x", ae + "x", 1, {}, kNone, 0, "# Error PCRE_ERROR_BADUTF8/16 while executing regular expression 'x'\n"},
		{"x", "ab\xFFx", 0, {}, kNone, 0,
			"# Cannot execute regular expression 'x', bad UTF-8 byte in string\n"
			"# Error at byte 2 right behind\nab......\n"
			"# Failed context :\n"
			"# CHAR\t: \xFF x - - - -\n"
			"# DEC\t: 255 120 0 0 0 0\n"
			"# HEX \t: xFF x78 x00 x00 x00 x00\n\n"},
	};

	MainLog log;
	for (const Row& r : rows) {
		SCOPED_TRACE(std::string(r.pattern) + " / " + r.subject + " @" + std::to_string(r.start));
		std::vector<int> opts = r.options;
		int* options = opts.empty() ? nullptr : opts.data();

		size_t len = 99;
		size_t pos = cregex::pcre(cstring(r.pattern), cstring(r.subject), r.start, len, nullptr, options);
		EXPECT_EQ(pos, r.pos);
		EXPECT_EQ(len, r.len);
		std::string written = log.take();
		if (*r.log)
			EXPECT_NE(written.find(r.log), std::string::npos) << written;
		else
			EXPECT_EQ(written, "");

		// search and match: -2 for no match and for a match of length 0
		cregex re(r.pattern);
		int matchlen = 99;
		int s = re.search(cstring(r.subject), matchlen, static_cast<int>(r.start), options);
		bool found = r.pos != kNone && r.len > 0;
		EXPECT_EQ(s, found ? static_cast<int>(r.pos) : -2);
		EXPECT_EQ(matchlen, found ? static_cast<int>(r.len) : 0);
		EXPECT_EQ(re.match(cstring(r.subject), static_cast<int>(r.start), options), s);
		log.take();
	}
}

TEST(Cregex, CapturedGroups)
{
	struct Row {
		const char* pattern;
		const char* subject;
		std::vector<Capture> expected;
	};
	const std::vector<Row> rows = {
		{"(\\d+)-(\\d+)", "x12-345", {{1, 6, "12-345"}, {1, 2, "12"}, {4, 3, "345"}}},
		// a last group that took no part still has its entry
		{"(a)(b)?", "ac", {{0, 1, "a"}, {0, 1, "a"}, {-1, 0, ""}}},
		{"(a)|(b)", "b", {{0, 1, "b"}, {-1, 0, ""}, {0, 1, "b"}}},
		// equal groups are not merged
		{"((a))", "a", {{0, 1, "a"}, {0, 1, "a"}, {0, 1, "a"}}},
		// an empty group is a group of length 0
		{"a()b", "ab", {{0, 2, "ab"}, {1, 0, ""}}},
		{"(?:x)(y)", "xy", {{0, 2, "xy"}, {1, 1, "y"}}},
		{"\\p{Lu}(\\p{Ll}+)", "--\xC3\x84pfel", {{2, 6, "\xC3\x84pfel"}, {4, 4, "pfel"}}},
		{"z", "abc", {}},
	};
	MainLog log;
	for (const Row& r : rows) {
		SCOPED_TRACE(r.pattern);
		idlist list;
		list.idtypeList::insert(new idtype(7, 7, 7, cstring("old")), kNoPosition);
		size_t len = 0;
		cregex::pcre(cstring(r.pattern), cstring(r.subject), 0, len, &list, nullptr);
		std::vector<Capture> got = captures(list);
		ASSERT_EQ(got.size(), r.expected.size());
		for (size_t i = 0; i < got.size(); i++) {
			EXPECT_EQ(got[i].start, r.expected[i].start) << i;
			EXPECT_EQ(got[i].len, r.expected[i].len) << i;
			EXPECT_EQ(got[i].text, r.expected[i].text) << i;
		}
		list.clear(true);
	}
	EXPECT_EQ(log.take(), "");
}

TEST(Cregex, MoreGroupsThanTheVectorHolds)
{
	std::string pattern, subject;
	for (int i = 0; i < 120; i++) {
		pattern += "(a)";
		subject += "a";
	}
	MainLog log;
	idlist list;
	size_t len = 0;
	EXPECT_EQ(cregex::pcre(cstring(pattern), cstring(subject), 0, len, &list, nullptr), 0u);
	EXPECT_EQ(len, 120u);
	EXPECT_EQ(list.length(), 100);
	std::vector<Capture> got = captures(list);
	EXPECT_EQ(got[99].start, 98);
	EXPECT_EQ(got[99].len, 1);
	list.clear(true);
	EXPECT_EQ(log.take(), "# More than 300 substrings (!!) in regular expression '" + pattern + "', can only read 300!\n");
}

TEST(Cregex, PredefinedExpressions)
{
	struct Row {
		const cregex* re;
		const char* subject;
		int pos;
		int len;
	};
	const std::vector<Row> rows = {
		{&cregex_white, "ab \t\r\n\v\fc", 2, 6},
		{&cregex_int, "x-42y", 1, 3},
		{&cregex_double, "v=-3.25e+10;", 2, 9},
		{&cregex_double, "12", -2, 0},
		{&cregex_alpha, "12abC3", 2, 3},
		{&cregex_lowercase, "ABcdE", 2, 2},
		{&cregex_uppercase, "abCDe", 2, 2},
		{&cregex_alphanum, "--a1B2--", 2, 4},
		{&cregex_identifier, "9 _x9 y", 2, 3},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.subject);
		int len = 0;
		EXPECT_EQ(r.re->search(cstring(r.subject), len), r.pos);
		EXPECT_EQ(len, r.len);
	}
}

TEST(Cregex, CheckUtf8AgreesWithPython)
{
	const std::vector<std::string> rows = {
		"",
		"plain ascii",
		"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",   // valid two, three and four bytes
		"ab\xFF",                                  // invalid byte
		"a\x80z",                                  // continuation byte in lead position
		"\xC3(",                                   // bad continuation
		"xy\xE2\x82",                              // cut short by the end
		"\xC0\x80",                                // overlong
		"\xE0\x80\xAF",                            // overlong three-byte form
		"\xED\xA0\x80",                            // surrogate
		"\xF4\x90\x80\x80",                        // above U+10FFFF
		"ok\xF0\x9F\x98",                          // four-byte form cut short
		"\xF8\x88\x80\x80\x80",                    // five-byte lead
	};
	// One python3 run reads every row (as hex digits, one argument each) and
	// prints the offset of its first undecodable byte, or -1.
	std::string cmd = "python3 -c \"import sys\nfor h in sys.argv[1:]:\n"
		"  try:\n    bytes.fromhex(h[1:]).decode('utf-8'); print(-1)\n"
		"  except UnicodeDecodeError as e: print(e.start)\"";
	for (const std::string& s : rows) {
		// A leading 'x' keeps the empty text an argument; the rest is hex digits.
		cmd += " x";
		char two[3];
		for (unsigned char c : s) {
			std::snprintf(two, sizeof(two), "%02x", c);
			cmd += two;
		}
	}
	FILE* p = popen(cmd.c_str(), "r");
	ASSERT_NE(p, nullptr);
	std::vector<long> expected;
	long v = 0;
	while (fscanf(p, "%ld", &v) == 1)
		expected.push_back(v);
	pclose(p);
	ASSERT_EQ(expected.size(), rows.size());

	for (size_t row = 0; row < rows.size(); row++) {
		const std::string& s = rows[row];
		SCOPED_TRACE(row);
		unsigned char failed[6] = {9, 9, 9, 9, 9, 9};
		size_t got = cregex::check_utf8(s.c_str(), failed);
		if (expected[row] < 0) {
			EXPECT_EQ(got, kNone);
			continue;
		}
		ASSERT_EQ(got, static_cast<size_t>(expected[row]));
		for (size_t k = 0; k < 6; k++) {
			unsigned char want = got + k < s.size() ? static_cast<unsigned char>(s[got + k]) : 0;
			EXPECT_EQ(failed[k], want) << k;
		}
	}
	EXPECT_EQ(cregex::check_utf8(nullptr, nullptr), kNone);
}

TEST(Cregex, Split)
{
	struct Row {
		std::string text;
		const char* by;
		std::vector<std::string> pieces;
	};
	const std::vector<Row> rows = {
		{"a  b", " ", {"a", "b"}},
		{" a", " ", {"a"}},
		{"a ", " ", {"a"}},
		{"", " ", {""}},
		{"abc", "", {"abc"}},
		{"x\ty z", "\\s+", {"x", "y", "z"}},
		{",a,b,,c,", ",", {"a", "b", "c"}},
		{",,,", ",", {}},
		{"l1\r\nl2\nl3\r", "\r\n|\n|\r", {"l1", "l2", "l3"}},
		{"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xB6", {"\xC3\xA4", "\xC3\xBC"}},
		{"no separator", ";", {"no separator"}},
		// expressions that can match the empty string split at their non-empty matches
		{"a b  c", "\\s*", {"a", "b", "c"}},
		{"abc", "x*", {"abc"}},
		// a failing expression counts as no match
		{"a(b", "(", {"a(b"}},
	};
	MainLog log;
	for (const Row& r : rows) {
		SCOPED_TRACE(r.text + " by " + r.by);
		std::vector<cstring> got = cstring(r.text).split(cstring(r.by));
		ASSERT_EQ(got.size(), r.pieces.size());
		for (size_t i = 0; i < got.size(); i++)
			EXPECT_EQ(std::string(got[i]), r.pieces[i]);
	}
}

// A pattern used again answers as at its first use, also between uses of
// other patterns and options; one that fails reports its failure at every
// use; more patterns than a thread keeps still answer.
TEST(Cregex, PatternsUsedAgainAnswerAsAtTheirFirstUse)
{
	MainLog log;
	int caseless[3] = {PCRE_CASELESS, 0, 0};
	int badStudy[3] = {0, 0x10, 0};
	for (int round = 0; round < 3; ++round) {
		SCOPED_TRACE(round);
		size_t len = 0;
		EXPECT_EQ(cregex::pcre(cstring("b+"), cstring("aBbb"), 0, len), 2u);
		EXPECT_EQ(len, 2u);
		// The same expression with other options is another compiled pattern.
		EXPECT_EQ(cregex::pcre(cstring("b+"), cstring("aBbb"), 0, len, nullptr, caseless), 1u);
		EXPECT_EQ(len, 3u);
		EXPECT_EQ(cregex::pcre(cstring("b+"), cstring("aBbb"), 0, len), 2u);
		EXPECT_EQ(len, 2u);
		EXPECT_EQ(log.take(), "");
		EXPECT_EQ(cregex::pcre(cstring("("), cstring("abc"), 0, len), kNone);
		EXPECT_NE(log.take().find("# Cannot compile regular expression '(' : '"), std::string::npos);
		// A study failure is reported although the expression compiled before.
		EXPECT_EQ(cregex::pcre(cstring("b+"), cstring("abc"), 0, len, nullptr, badStudy), kNone);
		EXPECT_NE(log.take().find("# Cannot study regular expression 'b+' : '"), std::string::npos);
	}
	// Many distinct patterns, then the first ones again.
	for (int i = 0; i < 600; ++i) {
		const std::string digits = std::to_string(i);
		size_t len = 0;
		EXPECT_EQ(cregex::pcre(cstring(("x" + digits + "y").c_str()), cstring(("ax" + digits + "y").c_str()), 0, len),
			1u)
			<< i;
		EXPECT_EQ(len, digits.size() + 2) << i;
	}
	cregex first("x0y");
	int matchlen = 0;
	EXPECT_EQ(first.search(cstring("--x0y"), matchlen), 2);
	EXPECT_EQ(matchlen, 3);
	EXPECT_EQ(log.take(), "");
}
