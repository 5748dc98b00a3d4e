// Plain and tagged text of a story: ranges, runs, paragraph tags, escapes of
// the document form, inline frames, table anchors and the round trip through
// the tagged-text reader.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "items/chierarchy.h"
#include "story_util.h"
#include "text/cinline.h"

namespace {

using storytest::Story;

std::string s(const cstring& c) { return std::string(c); }

}  // namespace

TEST(TextExtract, PlainRanges)
{
	Story st("a<b>\\\n\xC3\xA4z");  // a < b > \ LF ä z: 8 characters
	ctextmodel& m = st.m;
	EXPECT_EQ(s(m.get_text(0, -1, ctextmodel::kPlain)), "a<b>\\\n\xC3\xA4z");
	EXPECT_EQ(s(m.get_text(0, 0, ctextmodel::kPlain)), s(m.get_text(0, -1, ctextmodel::kPlain)));
	EXPECT_EQ(s(m.get_text(1, 2, ctextmodel::kPlain)), "<b");
	EXPECT_EQ(s(m.get_text(6, 1, ctextmodel::kPlain)), "\xC3\xA4");
	EXPECT_EQ(s(m.get_text(6, 100, ctextmodel::kPlain)), "\xC3\xA4z");
	EXPECT_EQ(s(m.get_text(7, -1, ctextmodel::kPlain)), "z");
	EXPECT_EQ(s(m.get_text(8, -1, ctextmodel::kPlain)), "");
	// Negative, at or behind the span (no cell there), another format.
	EXPECT_EQ(s(m.get_text(-1, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(s(m.get_text(9, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(s(m.get_text(1000, 5, ctextmodel::kTaggedText)), "");
	EXPECT_EQ(s(m.get_text(0, -1, static_cast<ctextmodel::TextFormat>(7))), "");

	Story empty;
	EXPECT_EQ(s(empty.m.get_text(0, -1, ctextmodel::kPlain)), "");
	EXPECT_EQ(empty.text(true), "");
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
	struct Case {
		const char* name;
		const char* text;
		std::function<void(Story&)> runs;
		std::string plainForm;
		std::string documentForm;
	};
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
				t.qz(0, " 3, 4, 0, 0, '', definition 1 1 5 0 0 0 0 0 0 0, created '20240131235959', modified "
				        "'20240131235959'"),
					t.qz(3);
			},
			kFullTag + ">abc<qz:>", kFullTag + ">abc<qz:>"},
		{"table anchor without table", "aTTT00000012b", [](Story&) {}, "aTTT00000012b", "ab"},
		{"anchor-like text", "TTT0000001x", [](Story&) {}, "TTT0000001x", "TTT0000001x"},
	};
	for (const Case& c : cases) {
		Story st(c.text);
		c.runs(st);
		EXPECT_EQ(st.text(false), c.plainForm) << c.name;
		EXPECT_EQ(st.text(true), c.documentForm) << c.name;
	}
}

TEST(TextExtract, OmitQZDropsOnlyPlaceholderTags)
{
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
	itemtest::Doc doc;
	Story st("x\xE2\x80\x8Cy");
	auto* in = new cinline;
	in->mytag.fName = "in";
	in->mytag.value = "anchor";
	in->set_frame(doc.item(42), true);
	st.add(1, in);
	auto* end = new cinline;
	end->mytag.fName = "in";
	st.add(2, end);
	EXPECT_EQ(st.text(true), "xinline_0000000042y");
	EXPECT_EQ(st.text(false), "x\xE2\x80\x8Cy");
}

TEST(TextExtract, DocumentFormReadsBack)
{
	const std::vector<const char*> texts = {
		"plain", "a<b", "a>b", "back\\slash", "\\<", "\\\\", "\\0041", "<0x0041>", "x\\", "\xC3\xA4\xC3\xB6 \xE2\x82\xAC",
		"tab\tand\x06soft", "",
	};
	for (const char* text : texts) {
		Story st(text);
		const int32 n = st.m.fText->length();
		if (n > 1) {
			st.tv(1, "cColor", "Red");
			st.tv(n, "cColor", "");
		}
		Story back;
		back.m.insert_text(st.m.get_text(0, -1, ctextmodel::kTaggedText, true, false), 0, false, nullptr, false,
			cstring(), 0);
		EXPECT_EQ(s(back.m.fText->fText), text) << text;
		EXPECT_EQ(back.text(true), st.text(true)) << text;
	}
}
