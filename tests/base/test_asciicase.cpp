// Case folding of the ASCII letters: only "A" to "Z" and "a" to "z" change,
// digits, punctuation, control bytes and the bytes of UTF-8 sequences stay.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/asciicase.h"
#include "base/cstring.h"

namespace {

// Holds one text with its two expected foldings. They are views so that the table can be constexpr
// and a text can contain a NUL byte: the row "A\0b" passes its length 3, because a view made from
// the bare literal would end after "A".
struct fold_case {
	std::string_view text;
	std::string_view lower;
	std::string_view upper;
};

// "\xC3\x84" is "Ä", "\xC3\xA4" "ä", "\xC3\x9F" "ß" and "\xE2\x82\xAC" "€" in UTF-8.
constexpr fold_case kCases[] = {
	{"", "", ""},
	{"AbC", "abc", "ABC"},
	{"Content-Type", "content-type", "CONTENT-TYPE"},
	{"0123456789", "0123456789", "0123456789"},
	{"@[`{ !~/_", "@[`{ !~/_", "@[`{ !~/_"},
	{"Mz9aZ", "mz9az", "MZ9AZ"},
	{"\xC3\x84pfel \xC3\xA4\xC3\x9F", "\xC3\x84pfel \xC3\xA4\xC3\x9F", "\xC3\x84PFEL \xC3\xA4\xC3\x9F"},
	{"\xE2\x82\xAC" "10 EUR", "\xE2\x82\xAC" "10 eur", "\xE2\x82\xAC" "10 EUR"},
	{std::string_view("A\0b", 3), std::string_view("a\0b", 3), std::string_view("A\0B", 3)},
	{"\x80\xFF\x7F", "\x80\xFF\x7F", "\x80\xFF\x7F"},
};

}  // namespace

TEST(AsciiCase, FoldsOnlyTheAsciiLetters)
{
	for (const fold_case& c : kCases) {
		SCOPED_TRACE(std::string(c.text));
		EXPECT_EQ(ascii_lowered(c.text), c.lower);
		EXPECT_EQ(ascii_uppered(c.text), c.upper);
		// One string goes through both in-place calls, so the upper pass starts from the lowered
		// text: "Mz9aZ" becomes "mz9az" and then "MZ9AZ".
		std::string inPlace(c.text);
		ascii_lower_in_place(inPlace);
		EXPECT_EQ(inPlace, c.lower);
		ascii_upper_in_place(inPlace);
		EXPECT_EQ(inPlace, c.upper);
		EXPECT_TRUE(ascii_iequals(c.text, c.lower));
		EXPECT_TRUE(ascii_iequals(c.upper, c.lower));
	}
}

TEST(AsciiCase, FoldsSingleBytes)
{
	// The counter is an int because a char could never reach 256 and the loop would not end.
	// Failures print the number b, since many of the bytes have no visible form.
	for (int b = 0; b < 256; b++) {
		const char c = static_cast<char>(b);
		const bool upperLetter = b >= 'A' && b <= 'Z', lowerLetter = b >= 'a' && b <= 'z';
		EXPECT_EQ(ascii_lower(c), upperLetter ? static_cast<char>(b + 32) : c) << b;
		EXPECT_EQ(ascii_upper(c), lowerLetter ? static_cast<char>(b - 32) : c) << b;
	}
	// Evaluated at compile time, so the two functions must stay constexpr or this test no longer
	// builds.
	static_assert(ascii_lower('Q') == 'q' && ascii_upper('q') == 'Q' && ascii_lower('1') == '1');
}

TEST(AsciiCase, CopiesKeepTheStringTypeAndLeaveTheOriginal)
{
	const cstring name("Parastyles");
	const cstring lower = ascii_lowered(name);
	EXPECT_EQ(lower, "parastyles");
	EXPECT_EQ(ascii_uppered(name), "PARASTYLES");
	EXPECT_EQ(name, "Parastyles");
	const std::string plain("MiXeD");
	EXPECT_EQ(ascii_lowered(plain), "mixed");
	EXPECT_EQ(plain, "MiXeD");
}

// Whether text equals, and whether it begins with, other but for the case of
// the ASCII letters.
struct compare_case {
	std::string_view text;
	std::string_view other;
	bool equal;
	bool prefix;
};

// Several rows hold bytes that differ by 32 exactly as letter pairs do: "[" and "{" are 0x5B and
// 0x7B, "@" and "`" 0x40 and 0x60, and the second bytes of "Ä" and "ä" 0x84 and 0xA4. A comparison
// that merely ignored bit 0x20 would call them equal.
constexpr compare_case kCompares[] = {
	{"multipart/Related", "MULTIPART/related", true, true},
	{"", "", true, true},
	{"abc", "", false, true},
	{"", "a", false, false},
	{"Content-Type: text/xml", "content-type:", false, true},
	{"content-typ", "content-type:", false, false},
	{"abc", "abd", false, false},
	{"\xC3\x84x", "\xC3\xA4x", false, false},
	{"[", "{", false, false},
	{"@", "`", false, false},
};

TEST(AsciiCase, ComparesWithoutRegardToAsciiCase)
{
	for (const compare_case& c : kCompares) {
		SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.other));
		EXPECT_EQ(ascii_iequals(c.text, c.other), c.equal);
		// Equality must hold in both directions. The prefix test has a direction: "abc" begins
		// with "", but not the reverse.
		EXPECT_EQ(ascii_iequals(c.other, c.text), c.equal);
		EXPECT_EQ(ascii_istarts_with(c.text, c.other), c.prefix);
	}
}
