// Plain and tagged text of a story: ranges, runs, paragraph tags, escapes of
// the document form, inline frames, table anchors, the tagged text of a part
// of a story (the runs in effect at its start, links cut to it) and the round
// trip through the tagged-text reader.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "items/chierarchy.h"
#include "story_util.h"
#include "document/cdocument.h"
#include "text/chyperlink.h"
#include "text/cinline.h"

namespace {

using storytest::Story;

// Converts to std::string so that the expectations compare by content and print readable text on
// failure.
std::string s(const cstring& c) { return std::string(c); }

}  // namespace

// Positions and lengths count characters, not bytes: the two-byte ä is the single cell 6, so the z
// behind it is at 7.
TEST(TextExtract, PlainRanges)
{
	Story st("a<b>\\\n\xC3\xA4z");  // a < b > \ LF ä z: 8 characters
	ctextmodel& m = st.m;
	EXPECT_EQ(s(m.get_text(0, -1, ctextmodel::kPlain)), "a<b>\\\n\xC3\xA4z");
	// A length of 0 means the same as -1, up to the end of the text; it does not ask for an empty
	// range.
	EXPECT_EQ(s(m.get_text(0, 0, ctextmodel::kPlain)), s(m.get_text(0, -1, ctextmodel::kPlain)));
	EXPECT_EQ(s(m.get_text(1, 2, ctextmodel::kPlain)), "<b");
	EXPECT_EQ(s(m.get_text(6, 1, ctextmodel::kPlain)), "\xC3\xA4");
	// A length that reaches past the end is cut to what is there.
	EXPECT_EQ(s(m.get_text(6, 100, ctextmodel::kPlain)), "\xC3\xA4z");
	EXPECT_EQ(s(m.get_text(7, -1, ctextmodel::kPlain)), "z");
	// Position 8 is just behind the last character and gives an empty string, as the positions
	// further out do.
	EXPECT_EQ(s(m.get_text(8, -1, ctextmodel::kPlain)), "");
	// Negative, at or behind the span (no cell there), another format.
	EXPECT_EQ(s(m.get_text(-1, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(s(m.get_text(9, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(s(m.get_text(1000, 5, ctextmodel::kTaggedText)), "");
	// A format value outside the enumeration has to give an empty string too.
	EXPECT_EQ(s(m.get_text(0, -1, static_cast<ctextmodel::TextFormat>(7))), "");

	Story empty;
	EXPECT_EQ(s(empty.m.get_text(0, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(empty.text(true), "");
	// A model built on null references has no text object behind it, yet reading it must still
	// return an empty string.
	ctextmodel noText(UIDRef::gNull, nullptr, nullptr);
	EXPECT_EQ(s(noText.get_text(0, -1, ctextmodel::kTaggedText, true)), "");
}

// A placeholder tag in tagged text: every attribute written, dates as
// fourteen digits.
const std::string kFullTag = "<qz: 3, 4, 0, 0, '', definition 1 1 5 0 0 0 0 0 0 0, infos1 '', infos2 '', prefix '', "
                             "prefixifempty '', postfix '', postfixifempty '', created '20240131235959', modified "
                             "'20240131235959', rules '', functionvariables '', valuehashes ''";

// A chunk of plain text in its tagged forms, whether it is taken as it is
// (printable ASCII without the bytes the forms change) or converted.
TEST(TextExtract, ChunkForms)
{
	// The two forms differ in three ways here. The document form escapes the angle brackets and
	// the backslash, writes non-ASCII as a hex tag, and drops TTT followed by eight digits; with
	// four digits the letters stay. For "x\r\ny" it keeps the one CR, while the other form puts a
	// CR before the LF regardless and ends up with two.
	struct Case {
		const char* chunk;
		const char* document;  // the form for the document (forVEZI)
		const char* plain;     // the other form
	};
	const std::vector<Case> cases = {
		{"10", "10", "10"},
		{"Product 12, A-Z ~!", "Product 12, A-Z ~!", "Product 12, A-Z ~!"},
		{"a<b>c\\", "a\\<b\\>c\\\\", "a<b>c\\"},
		{"x\ny", "x\r\ny", "x\r\ny"},
		{"x\r\ny", "x\r\ny", "x\r\r\ny"},
		{"a\tb", "a\tb", "a\tb"},
		{"\xC3\xA4", "<0x00E4>", "\xC3\xA4"},
		{"TTT1234", "TTT1234", "TTT1234"},
		{"aTTT12345678b", "ab", "aTTT12345678b"},
		{"TT", "TT", "TT"},
		{"\x7F", "\x7F", "\x7F"},
	};
	Story st("");
	for (const Case& c : cases) {
		// Starts with a character already in the buffer, which shows that the chunk is appended
		// and the earlier content is neither replaced nor escaped.
		cstring document("<");
		st.m.write_tt_chunk(document, cstring(c.chunk), true);
		EXPECT_EQ(s(document), std::string("<") + c.document) << c.chunk;
		cstring plain;
		st.m.write_tt_chunk(plain, cstring(c.chunk), false);
		EXPECT_EQ(s(plain), c.plain) << c.chunk;
	}
}

TEST(TextExtract, TaggedForms)
{
	// Each case builds a story from text, lets runs place its tags by character position, and
	// compares both tagged forms; name only labels a failure.
	struct Case {
		const char* name;
		const char* text;
		std::function<void(Story&)> runs;
		std::string plainForm;
		std::string documentForm;
	};
	// In the document form a paragraph tag stands for the line feed before it, so "x\ny" with a
	// tag at 2 has no CR LF; without such a tag the line feed is written. The plain form writes
	// the line feed itself and drops a paragraph tag inside a line. A run placed at 9 in a text of
	// two characters is still written, at the end.
	const std::vector<Case> cases = {
		{"paragraphs", "x\ny", [](Story& t) { t.para(0, "A"), t.para(2, "B"); }, "<ParaStyle:A>x\r\n<ParaStyle:B>y",
			"<ParaStyle:A>x<ParaStyle:B>y"},
		{"paragraph tag without line feed is dropped", "xy", [](Story& t) { t.para(0, "A"), t.para(1, "B"); },
			"<ParaStyle:A>xy", "<ParaStyle:A>x<ParaStyle:B>y"},
		{"escapes", "a<b>c\\d", [](Story&) {}, "a<b>c\\d", "a\\<b\\>c\\\\d"},
		{"backslash before hex digits", "\\0041", [](Story&) {}, "\\0041", "\\\\0041"},
		{"non-ASCII", "\xC3\xA4\xE2\x82\xAC", [](Story&) {}, "\xC3\xA4\xE2\x82\xAC", "<0x00E4><0x20AC>"},
		{"character run", "abc", [](Story& t) { t.tv(1, "cColor", "Red"), t.tv(2, "cColor", ""); },
			"a<cColor:Red>b<cColor:>c", "a<cColor:Red>b<cColor:>c"},
		{"run at the end and behind it", "ab", [](Story& t) { t.tv(2, "cColor", "Red"), t.tv(9, "cColor", ""); },
			"ab<cColor:Red><cColor:>", "ab<cColor:Red><cColor:>"},
		{"line feeds", "a\nb\r\nc", [](Story&) {}, "a\r\nb\r\r\nc", "a\r\nb\r\nc"},
		{"soft line break raw", "a\x06" "b", [](Story&) {}, "a\x06" "b", "a\x06" "b"},
		{"placeholder", "abc",
			[](Story& t) {
				// Only some attributes are given here; the writer fills in the rest as empty
				// values, which gives kFullTag.
				t.qz(0, " 3, 4, 0, 0, '', definition 1 1 5 0 0 0 0 0 0 0, created '20240131235959', modified "
				        "'20240131235959'"),
					t.qz(3);
			},
			kFullTag + ">abc<qz:>", kFullTag + ">abc<qz:>"},
		{"table anchor without table", "aTTT00000012b", [](Story&) {}, "aTTT00000012b", "ab"},
		{"anchor-like text", "TTT0000001x", [](Story&) {}, "TTT0000001x", "TTT0000001x"},
	};
	for (const Case& c : cases) {
		// A fresh story for each case, because runs changes it.
		Story st(c.text);
		c.runs(st);
		EXPECT_EQ(st.text(false), c.plainForm) << c.name;
		EXPECT_EQ(st.text(true), c.documentForm) << c.name;
	}
}

TEST(TextExtract, OmitQZDropsOnlyPlaceholderTags)
{
	// The second argument of text leaves out the placeholder tags at 0 and 3, while the color tags
	// and all the characters stay.
	Story st("abcd");
	st.qz(0, " 3, 4");
	st.tv(1, "cColor", "Red");
	st.tv(2, "cColor", "");
	st.qz(3);
	EXPECT_EQ(st.text(true, true), "a<cColor:Red>b<cColor:>cd");
	EXPECT_EQ(st.text(false, true), "a<cColor:Red>b<cColor:>cd");
}

TEST(TextExtract, InlineFrameLabelInDocumentForm)
{
	// Declared before the story, so it is destroyed after the story that holds an inline for one
	// of its items.
	itemtest::Doc doc;
	Story st("x\xE2\x80\x8Cy");
	auto* in = new cinline;
	in->mytag.fName = "in";
	in->mytag.value = "anchor";
	// The label is built from the item's number, padded to ten digits: 42 becomes
	// inline_0000000042.
	in->set_frame(doc.item(42), true);
	st.add(1, in);
	// An inline without a value ends the one before it, so the frame covers character 1 alone and
	// y stays outside.
	auto* end = new cinline;
	end->mytag.fName = "in";
	st.add(2, end);
	EXPECT_EQ(st.text(true), "xinline_0000000042y");
	EXPECT_EQ(st.text(false), "x\xE2\x80\x8Cy");
	// Ranges: the label stands for the frame's character in each of them.
	EXPECT_EQ(s(st.m.get_text(1, 1, ctextmodel::kTaggedText, true)), "inline_0000000042");
	EXPECT_EQ(s(st.m.get_text(0, 2, ctextmodel::kTaggedText, true)), "xinline_0000000042");
	EXPECT_EQ(s(st.m.get_text(1, -1, ctextmodel::kTaggedText, true)), "inline_0000000042y");
	EXPECT_EQ(s(st.m.get_text(2, 1, ctextmodel::kTaggedText, true)), "y");
	EXPECT_EQ(s(st.m.get_text(1, 1, ctextmodel::kTaggedText, false)), "\xE2\x80\x8C");
}

TEST(TextExtract, DocumentFormReadsBack)
{
	// Texts that would change if an escape were missed or undone twice: "<0x0041>" must come back
	// as these eight characters and not as A, and "x\\" ends in a lone backslash.
	const std::vector<const char*> texts = {
		"plain", "a<b", "a>b", "back\\slash", "\\<", "\\\\", "\\0041", "<0x0041>", "x\\", "\xC3\xA4\xC3\xB6 \xE2\x82\xAC",
		"tab\tand\x06soft", "",
	};
	for (const char* text : texts) {
		Story st(text);
		const int32 n = st.m.fText->length();
		// The run goes from 1 to n, so it needs at least two characters; shorter texts are tested
		// without one.
		if (n > 1) {
			st.tv(1, "cColor", "Red");
			st.tv(n, "cColor", "");
		}
		Story back;
		back.m.insert_text(st.m.get_text(0, -1, ctextmodel::kTaggedText, true, false), 0, false, nullptr, false,
			cstring(), 0);
		// Equal text alone would not reveal a lost or shifted run, so the tagged forms are
		// compared as well.
		EXPECT_EQ(s(back.m.fText->fText), text) << text;
		EXPECT_EQ(back.text(true), st.text(true)) << text;
	}
}

namespace {

// The tagged text of a range in both forms, and the plain text that the
// document form reads back to in a new story.
struct RangeCase {
	// Character position and length as passed to get_text: -1 or 0 for the length reads to the
	// end, and a negative position gives nothing.
	int32 pos;
	int32 len;
	std::string documentForm;
	std::string plainForm;
};

// Inserts the tagged text into an empty story, so the result comes from the tagged text alone.
std::string read_back(const cstring& tagged)
{
	Story back;
	back.m.insert_text(tagged, 0, false, nullptr, false, cstring(), 0);
	return s(back.m.get_text(0, -1, ctextmodel::kPlain));
}

void expect_ranges(ctextmodel& m, const std::vector<RangeCase>& cases)
{
	for (const RangeCase& c : cases) {
		const std::string what = std::to_string(c.pos) + "," + std::to_string(c.len);
		const cstring doc = m.get_text(c.pos, c.len, ctextmodel::kTaggedText, true);
		EXPECT_EQ(s(doc), c.documentForm) << what;
		EXPECT_EQ(s(m.get_text(c.pos, c.len, ctextmodel::kTaggedText, false)), c.plainForm) << what;
		// Ties the two formats together: whatever tags a range gains, reading it back must give
		// exactly its plain characters. The paragraph tag that opens a range must therefore not
		// turn into a line feed.
		EXPECT_EQ(read_back(doc), s(m.get_text(c.pos, c.len, ctextmodel::kPlain))) << what;
	}
}

}  // namespace

// A range opens with the runs in effect at its start and closes those still open at its end. For
// 5,4 the text is "wo", LF, "t": paragraph A and red were set earlier and are repeated in front, B
// stands for the line feed, and the closing color tag is added although red runs on to 10.
TEST(TextExtract, TaggedRangeHoldsTheRunsInEffect)
{
	// o n e _ t w o LF t h r e e _ f o u r: 18 characters, red from 4 to 10.
	Story st("one two\nthree four");
	// The line feed is character 7, so B starts at 8, and a range from 8 opens with B alone,
	// without A.
	st.para(0, "A"), st.tv(4, "cColor", "Red"), st.para(8, "B"), st.tv(10, "cColor", "");
	const std::string whole = "<ParaStyle:A>one <cColor:Red>two<ParaStyle:B>th<cColor:>ree four";
	const std::string wholePlain = "<ParaStyle:A>one <cColor:Red>two\r\n<ParaStyle:B>th<cColor:>ree four";
	expect_ranges(st.m,
		{
			{0, -1, whole, wholePlain},
			{0, 18, whole, wholePlain},
			{0, 100, whole, wholePlain},
			{0, 3, "<ParaStyle:A>one", "<ParaStyle:A>one"},
			{0, 5, "<ParaStyle:A>one <cColor:Red>t<cColor:>", "<ParaStyle:A>one <cColor:Red>t<cColor:>"},
			{5, 4, "<ParaStyle:A><cColor:Red>wo<ParaStyle:B>t<cColor:>",
				"<ParaStyle:A><cColor:Red>wo\r\n<ParaStyle:B>t<cColor:>"},
			{8, 2, "<ParaStyle:B><cColor:Red>th<cColor:>", "<ParaStyle:B><cColor:Red>th<cColor:>"},
			{4, 6, "<ParaStyle:A><cColor:Red>two<ParaStyle:B>th<cColor:>",
				"<ParaStyle:A><cColor:Red>two\r\n<ParaStyle:B>th<cColor:>"},
			{14, -1, "<ParaStyle:B>four", "<ParaStyle:B>four"},
			{14, 100, "<ParaStyle:B>four", "<ParaStyle:B>four"},
			{14, 0, "<ParaStyle:B>four", "<ParaStyle:B>four"},
			{17, 1, "<ParaStyle:B>r", "<ParaStyle:B>r"},
			{18, 1, "", ""},
			{19, -1, "", ""},
			{-1, 3, "", ""},
		});
}

// The placeholder covers characters 1 to 3, and a range that starts inside it, such as 2,1,
// repeats the full opening tag and closes it again. The story's literal is split before the d
// because d is a hex digit and would be read as part of the escape.
TEST(TextExtract, TaggedRangeOfPlaceholdersAndEscapes)
{
	// A placeholder over "b<c" and a "<" and an a-umlaut in the text.
	Story st("ab<c\xC3\xA4" "d");
	st.qz(1, " 3, 4");
	st.qz(4);
	const std::string whole = st.text(true);
	const size_t inside = whole.find("b\\<c");
	// The next line computes with this position, so the test has to stop here if the text was not
	// found.
	ASSERT_NE(inside, std::string::npos) << whole;
	// Takes the opening tag from the output instead of spelling out its attributes: it lies
	// between the a at index 0 and the escaped text.
	const std::string qz = whole.substr(1, inside - 1);
	ASSERT_EQ(qz.compare(0, 6, "<qz: 3"), 0) << whole;
	expect_ranges(st.m,
		{
			{1, 3, qz + "b\\<c<qz:>", qz + "b<c<qz:>"},
			{2, 1, qz + "\\<<qz:>", qz + "<<qz:>"},
			{3, 2, qz + "c<qz:><0x00E4>", qz + "c<qz:>\xC3\xA4"},
			{4, 1, "<0x00E4>", "\xC3\xA4"},
			{0, 2, "a" + qz + "b<qz:>", "a" + qz + "b<qz:>"},
		});
	// With placeholder tags omitted, the range gets neither the repeated opening tag nor a closing
	// one.
	EXPECT_EQ(s(st.m.get_text(2, 2, ctextmodel::kTaggedText, true, true)), "\\<c");
}

TEST(TextExtract, TaggedRangeCutsLinksToIt)
{
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	auto* story = new ctextmodel(GetNewUIDRef(doc), nullptr);
	story->get_ctext()->fText = "0123456789";
	// One link over 2..6.
	story->links().fHyperlinksTT.insert(new chyperlink("<HyperlinkLength:5>", chyperlink::kTypeURL, 1, true));
	// Gives link 1 its start at 2; with the length of 5 from its tag it covers 2 to 6.
	story->links().fHyperlinksTT.update_start(1, story, 2);
	ASSERT_EQ(story->links().fHyperlinksTT.place_marks(), 1);
	// Condenses the tagged text of a range to "start+length text", with a dash for a number that
	// is absent. The characters are taken from behind the last closing bracket, which works
	// because the story holds only digits.
	const auto link_numbers = [&](int32 pos, int32 len) {
		const std::string tt = s(story->get_text(pos, len, ctextmodel::kTaggedText, true));
		const auto number = [&](const char* name) {
			const size_t at = tt.find(name);
			return at == std::string::npos ? std::string("-") : tt.substr(at + std::strlen(name), tt.find('>', at) - at - std::strlen(name));
		};
		return number("<HyperlinkStartOffset:") + "+" + number("<HyperlinkLength:") + " " +
			(tt.find("Hyperlink") == std::string::npos ? tt : tt.substr(tt.rfind('>') + 1));
	};
	EXPECT_EQ(link_numbers(0, -1), "2+5 0123456789");
	// The range 4 to 8 shares 4 to 6 with the link, so the link starts at 0 within the range and
	// is 3 long.
	EXPECT_EQ(link_numbers(4, 5), "0+3 45678");
	// Here the end is cut: only 2 and 3 lie in the range, and the start stays 2.
	EXPECT_EQ(link_numbers(0, 4), "2+2 0123");
	EXPECT_EQ(link_numbers(3, 2), "0+2 34");
	// Position 7 is just behind the link, so no link tag is written at all.
	EXPECT_EQ(link_numbers(7, 2), "-+- 78");
	EXPECT_EQ(link_numbers(0, 2), "-+- 01");
	// The story's marks keep their numbers.
	EXPECT_EQ(link_numbers(0, -1), "2+5 0123456789");
	// The story goes first, since its reference was made from doc.
	delete story;
	delete doc;
}
