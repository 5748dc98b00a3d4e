/*
 * Runs XPress-tagged text through the converter and compares the tagged text that comes back
 * behind the prefix %!TT. convert keeps only that text, while check_rows keeps the converter
 * itself, since result and error text must come from the same run. The failing rows also pin the
 * order of work: character and paragraph styles are replaced before the remaining tags, and
 * unstyled lines get their paragraph tags after those.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/texttempl2zarvel.h"

namespace {

// The sixteen groups bring the mark to 92 characters (12 + 16 * 5). No separator follows the last
// one, so an id of 12 reads as \#00012 there and the mark has to be matched at its full length.
std::string link_start()
{
	std::string s = "<A(3,\"NAAF\",";
	for (int i = 0; i < 16; ++i)
		s += "\\#000";
	return s;
}

const std::string kLS = link_start();
const std::string kLE = "<A(3,\"NAA&\",X)[88]>";
const std::string kTab = "\\#009";

// The converter is a temporary, so its text is copied into the returned string before it goes. A
// failed step shows here only as a differing text.
std::string convert(const std::string& in, bool enclose = true)
{
	return cxTexttempl2Zarvel(cstring(in), enclose).getTag();
}

struct template_row {
	const char* name;
	std::string in;
	std::string out;
};

TEST(TextTemplate, Conversions)
{
	// The sizes 20 and 10 of the link text are multiplied by 7.2 / 2.54, giving 56.692913 and
	// 28.346457. The xoffset is minus 20.5 by the same factor.
	const std::string floating = "<floating:56.692913, 28.346457, \"/Volumes/Disk/img/pic.tif\", anchor_len 5, side "
								 "above, base top_below, xoffset -58.110236></floating>";
	// Of a link's fields the first, second, fourth and seventh reach the qz tag, and a missing or
	// empty one becomes -1: the fields 12, 7, x, 5 give 12,7,5,-1. A field 5\#013 counts as 5.
	const template_row rows[] = {
		{ "empty", "", "%!TT" },
		{ "header alone", "<v2.05><e0>", "%!TT<ParaStyle:>" },
		{ "whole example",
			"<v2.05><e0>\n@Body:Hello <@Bold>big<@$> world<\\#8212>\n@$:Next <f\"Arial\">line",
			"%!TT<ParaStyle:Body>Hello <CharStyle:Bold>big<CharStyle:> world<0x2014><ParaStyle:>Next line" },
		{ "unstyled lines take the last style", "@Body:One\nTwo\nThree",
			"%!TT<ParaStyle:Body>One<ParaStyle:Body>Two<ParaStyle:Body>Three" },
		{ "unstyled first lines", "plain\nsecond", "%!TT<ParaStyle:>plain<ParaStyle:>second" },
		// The header ends at the line break before the first ":".
		{ "text before the first style mark goes", "plain\n@H:Head", "%!TT<ParaStyle:H>Head" },
		{ "line break at the end", "@Body:x\n", "%!TT<ParaStyle:Body>x<ParaStyle:Body>" },
		{ "character marks", "@P:<\\#65><\\#0x20ac><\\!-><\\n><\\!r><\\t><\\p><\\c>",
			"%!TT<ParaStyle:P><0x0041><0x20AC><0x2011><0x000A><0x000D><0x0009><0x2008><0xc>" },
		{ "other tags removed, escaped > kept in the tag", "@P:a<B>b<*L><\\>c>d<in:x></in>",
			"%!TT<ParaStyle:P>ab<0x>c>d<in:x></in>" },
		{ "link with seven fields", "@P:" + kLS + "12" + kTab + "7" + kTab + "x" + kTab + "5" + kTab + "y" + kTab + "z" + kTab
				+ "9)[hidden]>linked" + kLE + " tail",
			"%!TT<ParaStyle:P><qz:12,7,5,9>linked</qz> tail" },
		{ "link with two fields", "@P:" + kLS + "12" + kTab + "7)[h]>t" + kLE, "%!TT<ParaStyle:P><qz:12,7,-1,-1>t</qz>" },
		{ "link with four fields", "@P:" + kLS + "12" + kTab + "7" + kTab + "x" + kTab + "5)[h]>t" + kLE,
			"%!TT<ParaStyle:P><qz:12,7,5,-1>t</qz>" },
		{ "link with empty second field", "@P:" + kLS + "12" + kTab + kTab + "x" + kTab + "5\\#013" + kTab + "8)[h]>t" + kLE,
			"%!TT<ParaStyle:P><qz:12,-1,5,-1>t</qz>" },
		{ "inline link splits the text",
			"@Body:before " + kLS + "350000028" + kTab + "1)[h]>20\t10\tDisk:img:pic.tif" + kLE + " after",
			"%!TT<ParaStyle:Body>before " + floating + " after" },
		// The header step runs on every part: the text before the line
		// break in front of the next ":" goes, the paragraph mark too.
		{ "part after an inline link loses its header",
			kLS + "350000013" + kTab + ")[h]>20\t10\tDisk:img:pic.tif" + kLE + "lost\n@Body:kept\nmore",
			"%!TT<ParaStyle:>" + floating + "kept<ParaStyle:>more" },
		{ "other link ids stay links", "@P:" + kLS + "350000029" + kTab + "1)[h]>t" + kLE,
			"%!TT<ParaStyle:P><qz:350000029,1,-1,-1>t</qz>" },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.name);
		EXPECT_EQ(convert(r.in), r.out);
	}
}

// With enclose off, line breaks stay in the text and only a line with its own mark gets a
// paragraph tag. With it on, the y of the second case would get a ParaStyle:H tag too.
TEST(TextTemplate, WithoutEnclosingParagraphs)
{
	EXPECT_EQ(convert("plain\nline", false), "%!TTplain\nline");
	EXPECT_EQ(convert("@H:x\ny", false), "%!TT<ParaStyle:H>x\ny");
}

// A conversion's result and its error text.
struct error_row {
	const char* name;
	std::string in;
	std::string out;
	std::string error;
};

template <size_t N>
void check_rows(const error_row (&rows)[N])
{
	for (const auto& r : rows) {
		SCOPED_TRACE(r.name);
		cxTexttempl2Zarvel conv{ cstring(r.in) };
		EXPECT_EQ(std::string(conv.getTag()), r.out);
		EXPECT_EQ(std::string(conv.error_text()), r.error);
	}
}

TEST(TextTemplate, FailedStepsAndErrorTexts)
{
	// The first three rows stop before a paragraph tag is written, so the input comes back as it
	// was. Positions count from 0 in the converted text without its prefix: the ParaStyle:Body tag
	// takes 16 characters and "a " two more, hence 18.
	const error_row rows[] = {
		{ "font tag without end", "@P:<f\"Arial<B>", "%!TT@P:<f\"Arial<B>", "Error in Replacing Font Styles." },
		{ "char style without end", "@P:<@Bold", "%!TT@P:<@Bold", "Error in Replacing Char Styles." },
		{ "paragraph mark without colon", "@Body", "%!TT@Body", "Error in Replacing Paragraph Styles." },
		{ "unclosed tag", "@Body:a <b", "%!TT<ParaStyle:Body>a <b",
			"Error in Replacing XTags at 18 near '<ParaStyle:Body>a <b'." },
		// Step 5 fails and goes on; step 7 then fails on the same "<".
		{ "lone character mark", "a<\\#", "%!TTa<\\#", "Error in Replacing XTags at 1 near 'a<\\#'." },
		{ "a good and a lone character mark", "a<\\#x> <\\#", "%!TTa<0x0000> <\\#",
			"Error in Replacing XTags at 10 near 'a<0x0000> <\\#'." },
	};
	check_rows(rows);
	cxTexttempl2Zarvel conv{ cstring("@Body:a <b") };
	EXPECT_EQ(conv.error_pos(), 18);
	cstring again("@Body:fine");
	// A new text on the same object replaces both result and error; -1 is the position when
	// nothing failed.
	conv.setQXPTag(again);
	EXPECT_EQ(std::string(conv.getTag()), "%!TT<ParaStyle:Body>fine");
	EXPECT_EQ(std::string(conv.error_text()), "");
	EXPECT_EQ(conv.error_pos(), -1);
}

// Links that are cut short are no inline links and no placeholders: their
// marks stay in the text and are treated as any other XPress tag; nothing is
// read beyond the text.
// A size of any length keeps all its digits in the floating frame's tag.
TEST(TextTemplate, LargeSizesKeepTheirDigits)
{
	const std::string out = convert("@Body:" + kLS + "350000028" + kTab + "1)[h]>1e60\t1e300\tDisk:pic.tif" + kLE);
	const size_t at = out.find("<floating:");
	ASSERT_NE(at, std::string::npos) << out;
	char* end = nullptr;
	// The 10 skips "<floating:". strtod leaves end behind the width, so the height starts after
	// the two separator characters checked next.
	const double w = std::strtod(out.c_str() + at + 10, &end);
	EXPECT_DOUBLE_EQ(w, 1e60 * 7.2 / 2.54);
	ASSERT_EQ(std::string(end, 2), ", ");
	EXPECT_DOUBLE_EQ(std::strtod(end + 2, nullptr), 1e300 * 7.2 / 2.54);
}

TEST(TextTemplate, IncompleteLinks)
{
	// Forty digits exceed a 64-bit integer, so the row using them holds only if the id passes
	// through as text.
	const std::string forty(40, '7');
	// A start mark with no separator after its id stays in the text and stops the tag step, before
	// lines are enclosed. A link with a missing or misplaced end loses its marks instead, and the
	// conversion runs on with the link error kept: "x t" still gets its ParaStyle tag.
	const error_row rows[] = {
		{ "inline link without link end", "x " + kLS + "350000028" + kTab + "1)[h]>t", "%!TT<ParaStyle:>x t",
			"Error in Link Replacement." },
		{ "link start at the very end", "x " + kLS, "%!TTx " + kLS, "Error in Replacing XTags at 2 near 'x " + kLS + "'." },
		{ "no backslash after the id", "x " + kLS + "350000028", "%!TTx " + kLS + "350000028",
			"Error in Replacing XTags at 2 near 'x " + kLS + "350000028'." },
		{ "forty-digit id", "@P:" + kLS + forty + kTab + "2)[h]>t" + kLE,
			"%!TT<ParaStyle:P><qz:" + forty + ",2,-1,-1>t</qz>", "" },
		{ "closing marks before the link", "@P:)[ ]> " + kLE + " " + kLS + "5" + kTab + "1)[h]>t" + kLE,
			"%!TT<ParaStyle:P>)[ ]>  t", "Error in Link Replacement." },
		// The first ")[" of the part is now in the first link's text.
		{ "link text holding a closing mark", "@P:" + kLS + "1)[h]>a)[b" + kLE + " " + kLS + "2)[h]>t" + kLE,
			"%!TT<ParaStyle:P><qz:1,-1,-1,-1>a)[b</qz> t", "Error in Link Replacement." },
		{ "link end before the link", "@P:" + kLE + kLS + "5)[h]>t", "%!TT<ParaStyle:P>t", "Error in Link Replacement." },
	};
	check_rows(rows);
}

TEST(TextTemplate, ManyTags)
{
	std::string in = "@Body:";
	std::string want = "%!TT<ParaStyle:Body>";
	// Input and expected text grow side by side, one of five kinds of mark per turn, so a
	// replacement at a shifted place shows as a difference.
	for (int i = 0; i < 100000; ++i) {
		switch (i % 5) {
		case 0:
			in += "<B>a";
			want += "a";
			break;
		case 1:
			in += "<@Em>b";
			want += "<CharStyle:Em>b";
			break;
		case 2:
			in += "<\\#8212>";
			want += "<0x2014>";
			break;
		case 3:
			in += "<f\"Arial\">c";
			want += "c";
			break;
		default:
			in += "\n@H:d";
			want += "<ParaStyle:H>d";
			break;
		}
	}
	EXPECT_EQ(convert(in), want);

	std::string links = "@P:";
	std::string linked = "%!TT<ParaStyle:P>";
	// Each id occurs once, so links that were swapped or repeated would show.
	for (int i = 0; i < 20000; ++i) {
		links += kLS + std::to_string(i) + kTab + "7)[h]>t" + kLE + " ";
		linked += "<qz:" + std::to_string(i) + ",7,-1,-1>t</qz> ";
	}
	EXPECT_EQ(convert(links), linked);
}

}  // namespace
