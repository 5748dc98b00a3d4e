// Tagged text: the layout-SDK string form, plain text of a tagged text, and
// replacing its first text run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cstring.h"
#include "sdk/pmstring.h"

namespace {

std::string S(const std::string& s)
{
	return s;
}

}  // namespace

TEST(Tagged, PmString)
{
	struct Row {
		const char* in;
		bool decode;
		const char* text;
	};
	const std::vector<Row> rows = {
		{ "", false, "" },
		{ "abc", false, "abc" },
		{ "\xC3\xA4", false, "<0x00E4>" },
		{ "<0x00e4>", true, "<0x00E4>" },
		{ "<0x00e4>", false, "<0x00e4>" },
		{ "x\xE2\x82\xAC", false, "x<0x20AC>" },
		{ "\xF0\x9F\x98\x80", false, "<0xD83D><0xDE00>" },
	};
	for (const Row& r : rows) {
		PMString pm = cstring(r.in).pmstring(r.decode);
		EXPECT_EQ(S(pm), r.text) << r.in << " " << r.decode;
		EXPECT_TRUE(pm.fTranslated);
		EXPECT_FALSE(pm.fTranslatable);
	}
}

TEST(Tagged, ToPlainText)
{
	struct Row {
		const char* in;
		bool conv;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "<ASCII-WIN>", false, "" },
		{ "<ascii-mac>", false, "" },
		{ "<ASCII-WIN><ParaStyle:Body>Hello<nl:>World", false, "Hello\rWorld" },
		{ "<ASCII-MAC>a<snl:>b<nl:>c", false, "a\rb\rc" },
		{ "%!TT_html_A<b>B", false, "AB" },
		{ "%!tt_html_A<b>B", false, "AB" },
		{ "%!TT", false, "" },
		{ "%!T+x", false, "x" },
		{ "%!PPx_html_", false, "x_html_" },  // the marker only right after the header
		{ "%!XXabc", false, "%!XXabc" },       // not a header
		{ "ab", false, "ab" },
		{ "<b>x</b>", false, "<b>x</b>" },     // no header: unchanged, tags and all
		{ "<ASCII-WIN>\\<tag\\>", false, "<tag>" },
		{ "<ASCII-WIN>a<0x00e4>b", false, "a<0x00E4>b" },
		{ "<ASCII-WIN>a<0X00e4>b", false, "a<0x00E4>b" },
		{ "<ASCII-WIN><CharStyle:<0x00e4>>x", false, "<0x00E4>x" },  // escapes count inside tags too
		{ "<ASCII-WIN>x<00E4>y", false, "xy" },                        // the short form is a tag here
		{ "<ASCII-WIN>a>b", false, "a>b" },
		{ "<ASCII-WIN><a<b>>c", false, "c" },
		{ "<ASCII-WIN>a\\nb\\", false, "a\\nb\\" },
		{ "<ASCII-WIN>a<tag", false, "a" },
		{ "<ASCII-WIN>a<0x00E", false, "a" },
		{ "<ASCII-WIN>\xC3\xA4", false, "\xC3\xA4" },
		{ "<ASCII-WIN>\xC3\xA4", true, "<0x00E4>" },
		{ "<ASCII-WIN>\xF0\x9F\x98\x80", true, "<0xD83D><0xDE00>" },
		{ "\xC3\xA4<b>", true, "<0x00E4><b>" },  // no header, but still in escape form
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(S(s.TaggedTextToPlainText(r.conv)), r.out) << r.in << " " << r.conv;
		EXPECT_EQ(S(s), r.in);
	}
}

TEST(Tagged, ReplaceText)
{
	struct Row {
		const char* in;
		bool conv;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "<ASCII-WIN><ParaStyle:Body>old text<CharStyle:>more", false,
			"<ASCII-WIN><ParaStyle:Body>new<CharStyle:>more" },
		{ "<b>x</b>", false, "new" },                // no header
		{ "%!TTabc", false, "new" },                 // 10 bytes or fewer
		{ "%!TTabcdefgh", false, "%!TTnew" },
		{ "%!ttabcdefgh", false, "%!ttnew" },
		{ "%!PPabcdefgh", false, "new" },            // a form this function does not know
		{ "<ASCII-WIN>", false, "<ASCII-WIN>" },     // no text: unchanged
		{ "<ASCII-WIN><a><b>", false, "<ASCII-WIN><a><b>" },
		{ "<ASCII-WIN><a>x\\<y<b>z", false, "<ASCII-WIN><a>new<b>z" },
		{ "<ASCII-WIN><ParaStyle:A>\rold", false, "<ASCII-WIN><ParaStyle:A>\rnew" },
		{ "<ASCII-WIN><a>\rold", false, "<ASCII-WIN><a>new" },  // too close to the body start
		{ "<ASCII-WIN><p>line<nl:>two<q>", false, "<ASCII-WIN><p>new<q>" },
		{ "<ASCII-WIN><p>a<snl:>b", false, "<ASCII-WIN><p>new<snl:>b" },
		{ "<ASCII-WIN>>x<a>", false, "<ASCII-WIN>new<a>" },
		{ "<ASCII-WIN><p<0x00E4>>x", false, "<ASCII-WIN><p<0x00E4>>new" },
		// character escapes are text: they belong to the run
		{ "<ASCII-WIN><p>caf<0x00E9> au lait<q>x", false, "<ASCII-WIN><p>new<q>x" },
		{ "<ASCII-WIN><0x00C4>pfel<q>", false, "<ASCII-WIN>new<q>" },
		{ "<ASCII-WIN><p>\xC3\x84pfel<q>", true, "<ASCII-WIN><p>new<q>" },
		{ "<ASCII-WIN><p>\xC3\x84pfel<q>\xC3\xA4", true, "<ASCII-WIN><p>new<q><0x00E4>" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(S(s.TaggedTextReplaceText(r.conv, "new")), r.out) << r.in << " " << r.conv;
		EXPECT_EQ(S(s), r.in);
	}
}
