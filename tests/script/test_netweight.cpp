// Net-weight strings: the texts two placeholders are compared by (markup
// removed, paragraph breaks unified, typographic forms made plain on
// request), their comparison, and texts built to make a careless reduction
// slow or crash (1 MB of escapes, paragraph tags without an end).

#include <gtest/gtest.h>

#include <string>

#include "base/cstring.h"
#include "script/runtime/netweight.h"

namespace {

using text::compare_netweight_strings;
using text::get_netweight_string;

struct nw_row {
	const char* name;
	std::string in;
	bool typos;
	std::string out;
};

TEST(NetWeight, Reductions)
{
	const nw_row rows[] = {
		{"empty, typos: the zero-width non-joiner as a blank", "", true, " "},
		{"empty, no typos: its escape", "", false, "<0x200C>"},
		{"a leading paragraph tag at offset 4 goes", "%!TT<ParaStyle:Body>Price", false, "Price"},
		{"a second paragraph tag: one return", "%!TT<ParaStyle:A>x<ParaStyle:A>y", false, "x\ry"},
		{"a return before it is absorbed", "%!TT<ParaStyle:A>x\r<ParaStyle:A>y", false, "x\ry"},
		{"a return and line feed too", "%!TT<ParaStyle:A>x\r\n<ParaStyle:A>y", false, "x\ry"},
		{"a line feed and return: the line feed stays", "%!TT<ParaStyle:A>x\n\r<ParaStyle:A>y", false, "x\n\ry"},
		{"a tag at offset 0 without marker: a return", "<ParaStyle:A>z", false, "\rz"},
		{"escaped brackets inside the tag name", "%!TTa<ParaStyle:x\\>y>b", false, "a\rb"},
		{"an escaped tag start inside the tag name", "%!TTa<ParaStyle:x\\<ParaStyle:y>b", false, "a\rb"},
		{"a tag after an escaped bracket", "%!TTa\\<ParaStyle:y>b", false, "a\\\rb"},
		{"typographic forms made plain", "it\xE2\x80\x99s \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x93 5\xE2\x80\xB2 \xE2\x80\x96",
			true, "it's \"ok\" - 5' -"},
		{"kept without typos",
			"it\xE2\x80\x99s \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x93 5\xE2\x80\xB2 \xE2\x80\x96", false,
			"it<0x2019>s <0x201C>ok<0x201D> <0x2013> 5<0x2032> <0x2016>"},
		{"no-break space and guillemet stay", "a\xC2\xA0" "b\xC2\xAB", true, "a<0x00A0>b<0x00AB>"},
		{"primes in multiples", "\xE2\x80\xB3\xE2\x80\xB4\xE2\x81\x97", true, "'''''''''"},
		{"zero-width space and joiners become blanks", "a\xE2\x80\x8B" "b\xE2\x80\x8D" "c", true, "a b c"},
		{"a lower-case escape without marker stays", "<0x201c>", true, "<0x201c>"},
		{"with a marker it is upper-cased first", "%!TT<0x201c>", true, "\""},
		{"line-break escapes", "a<0x000A>b<000D>c\\00Dd\\00Ae", true, "a\nb\rc\nd\re"},
		{"the marker words of the reduction inside a text", "a___PARA_BLOP___b", true, "a\rb"},
	};
	for (const nw_row& r : rows)
		EXPECT_EQ(std::string(get_netweight_string(cstring(r.in), false, r.typos)), r.out) << r.name;
}

TEST(NetWeight, Comparison)
{
	EXPECT_EQ(compare_netweight_strings("abcX", "abcY", 3), 0);
	EXPECT_NE(compare_netweight_strings("abcX", "abcY", 0), 0);
	EXPECT_NE(compare_netweight_strings("abcX", "abcY", -1), 0);
	EXPECT_EQ(compare_netweight_strings("", " ", 0), 0);
	// The document text first: a as the value and b as the document text.
	EXPECT_GT(compare_netweight_strings("a", "b", 0), 0);
	EXPECT_EQ(compare_netweight_strings("\xE2\x80\x9Cx\xE2\x80\x9D", "%!TT<ParaStyle:A>\"x\"", 0), 0);
}

TEST(NetWeight, LargeAndBrokenTexts)
{
	// 1 MB of escapes to replace and paragraph tags to unify.
	std::string big;
	while (big.size() < 1000000)
		big += "\xE2\x80\x99<ParaStyle:A>\xE2\x80\x93";
	const std::string out = get_netweight_string(cstring(big), false, true);
	EXPECT_EQ(out.find("<0x"), std::string::npos);
	EXPECT_EQ(out.find("<ParaStyle"), std::string::npos);
	EXPECT_EQ(out.substr(0, 4), "'\r-'");

	// Paragraph tags that never end stay text.
	std::string open;
	while (open.size() < 1000000)
		open += "<ParaStyle:abc";
	EXPECT_EQ(std::string(get_netweight_string(cstring(open), false, true)), open);
	EXPECT_EQ(compare_netweight_strings(cstring(open), cstring(open), 0), 0);
}

}  // namespace
