// The small text helpers: hexadecimal digits, percent-encoding and -decoding,
// escaping by a table, and the cut copy into a character array.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/texthelpers.h"

namespace {

// vformat twice over one argument list: the list is not used up.
std::pair<std::string, std::string> formatted_twice(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	std::string first = vformat(format, args);
	std::string second = vformat(format, args);
	va_end(args);
	return {first, second};
}

}  // namespace

TEST(TextHelpers, FormatsWholeTextsAndLeavesTheArgumentsAsTheyWere)
{
	const auto plain = formatted_twice("%d-%s|%05.1f", 5, "x", 2.25);
	EXPECT_EQ(plain.first, "5-x|002.2");
	EXPECT_EQ(plain.second, plain.first);
	const auto zero = formatted_twice("a%cb", 0);
	EXPECT_EQ(zero.first, std::string("a\0b", 3));
	EXPECT_EQ(zero.second, zero.first);
	EXPECT_EQ(formatted_twice("%s", "").first, "");
	const std::string longText(5000, 'q');
	EXPECT_EQ(formatted_twice("<%s>", longText.c_str()).first, "<" + longText + ">");
}

TEST(TextHelpers, HexValueAndHexText)
{
	for (const auto& [c, v] : std::vector<std::pair<unsigned char, int>>{{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15},
			 {'f', 15}, {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {0, -1}, {0xC3, -1}})
		EXPECT_EQ(hex_value(c), v) << int(c);
	// Every byte: the sixteen digits of either case answer their place among
	// them, all others (those one case bit away among them) -1.
	const std::string digits = "0123456789abcdef", upper = "ABCDEF";
	for (int b = 0; b < 256; ++b) {
		const size_t at = digits.find(static_cast<char>(b)), atUpper = upper.find(static_cast<char>(b));
		const int want = b != 0 && at != std::string::npos ? static_cast<int>(at)
			: b != 0 && atUpper != std::string::npos    ? static_cast<int>(atUpper) + 10
														: -1;
		EXPECT_EQ(hex_value(static_cast<unsigned char>(b)), want) << b;
	}
	const unsigned char bytes[] = {0x00, 0x0A, 0x7F, 0xAB, 0xFF};
	EXPECT_EQ(hex_text(bytes, sizeof bytes, true), "000A7FABFF");
	EXPECT_EQ(hex_text(bytes, sizeof bytes, false), "000a7fabff");
	EXPECT_EQ(hex_text(bytes, 0, true), "");
}

TEST(TextHelpers, PercentEncodeAndDecode)
{
	struct row {
		std::string text;
		const char* keep;
		std::string encoded;
	};
	const std::vector<row> rows = {
		{"", "", ""},
		{"AZaz09-._~", "", "AZaz09-._~"},
		{"a b&c=d/e", "", "a%20b%26c%3Dd%2Fe"},
		{"a b&c=d/e", "/&=", "a%20b&c=d/e"},
		{std::string("\0\xC3\xA4%", 4), "", "%00%C3%A4%25"},
		{"user@host:pw", "/:@&$?=", "user@host:pw"},
	};
	for (const row& r : rows) {
		EXPECT_EQ(percent_encode(r.text, r.keep), r.encoded) << r.text;
		EXPECT_EQ(percent_decode(r.encoded), r.text) << r.encoded;
	}
	// Lower-case digits are read; incomplete or foreign escapes stay as they
	// stand.
	for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{{"%c3%a4", "\xC3\xA4"}, {"%", "%"},
			 {"%4", "%4"}, {"a%4", "a%4"}, {"%41", "A"}, {"%zz%4G", "%zz%4G"}, {"100%", "100%"}, {"%%41", "%A"}})
		EXPECT_EQ(percent_decode(in), out) << in;
}

TEST(TextHelpers, EscapeChars)
{
	// The first entry of a character counts; bytes without one, a zero byte
	// and bytes past 0x7F among them, stay as they are.
	const std::initializer_list<char_escape> escapes = {{'&', "&amp;"}, {'<', "&lt;"}, {'&', "second"}, {'x', ""}};
	for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{{"", ""}, {"plain", "plain"},
			 {"a&b<c", "a&amp;b&lt;c"}, {"&&", "&amp;&amp;"}, {"xax", "a"},
			 {std::string("a\0<", 3), std::string("a\0&lt;", 6)}, {"\xC3\xA4<", "\xC3\xA4&lt;"}})
		EXPECT_EQ(escape_chars(in, escapes), out) << in;
	EXPECT_EQ(escape_chars("a<b", {}), "a<b");
}

TEST(TextHelpers, ReplaceAll)
{
	// The search goes on behind each match, never into a replacement; an
	// empty search leaves the text as it is (and ends).
	struct row {
		std::string text, search, repl, expected;
	};
	for (const row& r : std::vector<row>{{"", "a", "b", ""}, {"abc", "", "x", "abc"}, {"abc", "", "", "abc"},
			 {"aaa", "a", "aa", "aaaaaa"}, {"aaaa", "aa", "a", "aa"}, {"xyyy", "yy", "y", "xyy"},
			 {"a.b.c", ".", "", "abc"}, {"yy-yy", "yy", "yyyy", "yyyy-yyyy"}, {"no match", "z", "q", "no match"}}) {
		EXPECT_EQ(replace_all(r.text, r.search, r.repl), r.expected) << r.text << " / " << r.search;
		cstring c(r.text.c_str());
		EXPECT_EQ(std::string(c.replace_all(r.search.c_str(), r.repl.c_str())), r.expected) << r.text;
	}
}

TEST(TextHelpers, CopyTextCut)
{
	struct row {
		SInt64 size;
		std::string text;
		std::string expected;  // what the array holds up to its zero; "#" when untouched
	};
	for (const row& r : std::vector<row>{{0, "abc", "#"}, {-1, "abc", "#"}, {1, "abc", ""}, {3, "abc", "ab"},
			 {4, "abc", "abc"}, {8, "abc", "abc"}, {8, "", ""}}) {
		char buf[10];
		std::fill(buf, buf + sizeof buf, '#');
		copy_text_cut(buf, r.size, r.text);
		if (r.expected == "#") {
			EXPECT_EQ(buf[0], '#') << r.size;
			continue;
		}
		EXPECT_EQ(std::string(buf), r.expected) << r.size;
		// Nothing written past the terminating zero.
		EXPECT_EQ(buf[r.expected.size() + 1], '#') << r.size;
	}
	char one[2] = {'#', '#'};
	copy_text_cut(one, 2, nullptr, 5);
	EXPECT_EQ(one[0], 0);
	EXPECT_EQ(one[1], '#');
}

// Bytes named by a table become the row's text; a text without them stays
// the same object's content, and bytes above 127 are compared as bytes.
TEST(TextHelpers, ReplaceBytesByTable)
{
	struct row {
		char ch;
		const char* text;
	};
	const row rows[] = {{'&', "&amp;"}, {'\xE9', "[e]"}, {'\n', "\\n"}};
	const auto text_of = [](const row& r) { return r.text; };
	std::string s = "a&b\n\xE9";
	replace_bytes(s, rows, text_of);
	EXPECT_EQ(s, "a&amp;b\\n[e]");
	std::string plain = "nothing here";
	const char* before = plain.data();
	replace_bytes(plain, rows, text_of);
	EXPECT_EQ(plain, "nothing here");
	EXPECT_EQ(plain.data(), before);
	std::string empty;
	replace_bytes(empty, rows, text_of);
	EXPECT_TRUE(empty.empty());
}

// The literal appended to a text is the text followed by the literal made on
// its own, for plain, quoted and control bytes.
TEST(TextHelpers, LiteralEscapeAppends)
{
	const std::pair<std::string, std::string> cases[] = {{"", ""}, {"plain 123", "plain 123"},
		{"a\"b", "a\\\"b"}, {"back\\slash", "back\\\\slash"}, {std::string("n\nt\t\x7f\x01", 6), "n\\x0At\\x09\\x7F\\x01"},
		{"\xc3\xa4", "\xc3\xa4"}};
	for (const auto& [value, literal] : cases) {
		EXPECT_EQ(literal_escape(value), literal) << value;
		std::string out = "x = \"";
		literal_escape(out, value);
		EXPECT_EQ(out, "x = \"" + literal) << value;
	}
}

// The first place two texts differ, at every place of texts of every length
// around the block and word steps, and for texts that do not differ.
TEST(TextHelpers, FirstDifference)
{
	for (size_t n = 0; n <= 200; ++n) {
		std::string a(n, 'x');
		for (size_t i = 0; i < n; ++i)
			a[i] = static_cast<char>('a' + i % 23);
		EXPECT_EQ(first_difference(a.data(), a.data(), n), n) << n;
		for (size_t d = 0; d < n; ++d) {
			for (const char other : {'\0', '\xff', 'A'}) {
				std::string b = a;
				b[d] = other;
				if (b[d] == a[d])
					continue;
				EXPECT_EQ(first_difference(a.data(), b.data(), n), d) << n << " " << d;
				// A later difference does not hide an earlier one.
				if (d + 9 < n)
					b[d + 9] = '#';
				EXPECT_EQ(first_difference(b.data(), a.data(), n), d) << n << " " << d;
			}
		}
	}
}
