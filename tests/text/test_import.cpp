// The tagged-text import of a story: paragraphs, escapes, runs, inline
// frames, hyperlinks at their story position, typographic quotes, table tag
// rewrites, enhanced paragraphs, hostile input and the round trip through
// the document form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "story_util.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/outshinings.h"
#include "text_test_util.h"

namespace {

using storytest::Story;
using texttest::runs_of;

std::string s(const cstring& c) { return std::string(c); }

// A fresh frame story of a test document (hyperlinks need the document).
struct Docs {
	itemtest::Doc doc;
	long next = 500;
	ctextmodel* story() { return texttest::text_frame(doc, next++); }
};

ctextmodel* imported(Docs& docs, const std::string& tagged)
{
	ctextmodel* m = docs.story();
	EXPECT_EQ(m->insert_text(cstring(tagged), 0, false, nullptr, false, cstring(), 0), 0) << tagged;
	return m;
}

}  // namespace

TEST(TextImport, ParagraphsEscapesAndRuns)
{
	struct Case {
		const char* tagged;
		const char* text;
		const char* runs;
	};
	const std::vector<Case> cases = {
		{"abc<0x000D>def", "abc\ndef", "ParaStyle=@4 "},
		{"<ParaStyle:A>abc<0x000D>def", "abc\ndef", "ParaStyle=A@0 ParaStyle=A@4 "},
		{"a\\<b", "a<b", ""},
		{"a\\>b", "a>b", ""},
		{"a\\\\b", "a\\b", ""},
		{"\\\\0041", "\\0041", ""},
		{"<0x0041>", "A", ""},
		{"<0X0041>", "A", ""},
		{"<0041>", "A", ""},
		{"\\0041", "A", ""},
		{"x<cColor:Red:Blue>y<cColor:>z", "xyz", "cColor=Red:Blue@1 cColor=@2 "},
		{"x<:x>y", "xy", ""},
		{"x<cColor>y", "xy", ""},
		{"<0xD83D><0xDE00>", "\xF0\x9F\x98\x80", ""},
		{"\\D83D\\DE00", "\xF0\x9F\x98\x80", ""},
		{"a\xF0\x9F\x98\x80" "b<cColor:Red>c", "a\xF0\x9F\x98\x80" "bc", "cColor=Red@3 "},
		{"a<0x000d>b", "a\rb", ""},
		{"a<nl:>b<snl:>c", "a\rb\x06" "c", ""},
		{"a\nb", "a\x06" "b", ""},
		{"abc\r\n\r\n", "abc", ""},
		{"%!TT", "", ""},
		{"x>y<cColor:Red>z", "x>y<cColor:Red>z", ""},
		{"a<0x0003>b\x04" "c<0x0008>d", "abc\td", ""},
		// A control character taken out joins its neighbours into what a
		// later rewrite takes.
		{"a<\x03" "0x0019>b", "ab", ""},
		{"x<\x04" "cNextXChars:Page>y", "xy", ""},
		{"a\\\x03\\b", "a\\b", ""},
		{"x<cNextXChars:Page>y", "xy", ""},
		{"<ParaStyle:A>x<ParaStyle:B>y", "x\ny", "ParaStyle=A@0 ParaStyle=B@2 "},
		{"<ParaStyle:A>x<snl:><ParaStyle:B>y", "x\x06\ny", "ParaStyle=A@0 ParaStyle=B@3 "},
		{"<ParaStyle:A>x<cColor:Red><snl:><ParaStyle:B>y", "x\x06y", "ParaStyle=A@0 cColor=Red@1 ParaStyle=B@2 "},
		{"x<qz: 3, 4>y<qz:>z", "xyz", "qz= 3, 4, 0, 0, ''@1 qz=@2 "},
		{"functionvariables 'a\\<b\\\\c'", "functionvariables 'a<b\\c'", ""},
		{"x<cNote:functionvariables 'a<b>'>y", "xy", "cNote=functionvariables 'a<b>'@1 "},
		// Escaped angle brackets are text, in the story and in a run's value;
		// inside a function-variables value escapes stay as they are.
		{"a <0x003C> i <0x003E> b", "a < i > b", ""},
		{"<0X003c>x<003E>", "<x>", ""},
		{"<003e><0x003C><0X003e>", "><>", ""},
		{"x<cColor:R<0x003C>1<0x003E>>y<cColor:>z", "xyz", "cColor=R<1>@1 cColor=@2 "},
		{"x<cNote:functionvariables 'a<0x003C>'>y", "xy", "cNote=functionvariables 'a<0x003C>'@1 "},
	};
	Docs docs;
	for (const Case& c : cases) {
		ctextmodel* m = imported(docs, c.tagged);
		EXPECT_EQ(s(m->fText->fText), c.text) << c.tagged;
		EXPECT_EQ(runs_of(m), c.runs) << c.tagged;
	}
	// The rewritten tags far into a text full of other tags.
	std::string tagged;
	std::string text;
	for (int i = 0; i < 12; ++i) {
		tagged += "<:x>a";
		text += "a";
	}
	tagged += "<cNextXChars:Box>b<ParaStyle:QZAUTODETECT>c";
	text += "b\nc";
	EXPECT_EQ(s(imported(docs, tagged)->fText->fText), text);
	// Backslash escapes of four digits only while they are switched on.
	ctextmodel::stEnableUnicodeEscapes = 0;
	EXPECT_EQ(s(imported(docs, "\\0041")->fText->fText), "\\0041");
	ctextmodel::stEnableUnicodeEscapes = 1;
}

TEST(TextImport, PlaceholderRunsAreDataLinkTags)
{
	Docs docs;
	ctextmodel* m = imported(docs, "x<qz: 3, 4>y<qz:>z");
	ASSERT_EQ(m->fText->fStyles.length(), 2);
	auto* start = dynamic_cast<ctag*>(m->fText->fStyles.get_object(0)->fProperty);
	auto* end = dynamic_cast<ctag*>(m->fText->fStyles.get_object(1)->fProperty);
	ASSERT_NE(start, nullptr);
	ASSERT_NE(end, nullptr);
	EXPECT_NE(start->fData, nullptr);
	EXPECT_EQ(end->fData, nullptr);
}

TEST(TextImport, InlineFrameGetsAnchorBetweenItsRuns)
{
	Docs docs;
	ctextmodel* m = imported(docs, "x<in:w=10>content<in:>y");
	EXPECT_EQ(s(m->fText->fText), "x\xE2\x80\x8Cy");
	ASSERT_EQ(m->fText->fStyles.length(), 2);
	auto* start = dynamic_cast<cinline*>(m->fText->fStyles.get_object(0)->fProperty);
	auto* end = dynamic_cast<cinline*>(m->fText->fStyles.get_object(1)->fProperty);
	ASSERT_NE(start, nullptr);
	ASSERT_NE(end, nullptr);
	EXPECT_EQ(m->fText->fStyles.get_object(0)->get_pos(), 1);
	EXPECT_EQ(m->fText->fStyles.get_object(1)->get_pos(), 2);
	EXPECT_EQ(s(start->mytag.content), "content");
	EXPECT_TRUE(end->mytag.value.empty());
	// Nested inline frames: the outer one takes the inner as its content.
	m = imported(docs, "a<in:1>b<in:2>c<in:>d<in:>e");
	EXPECT_EQ(s(m->fText->fText), "a\xE2\x80\x8C" "e");
	EXPECT_EQ(s(dynamic_cast<cinline*>(m->fText->fStyles.get_object(0)->fProperty)->mytag.content), "b<in:2>c<in:>d");
}

// A link in the second paragraph (the reader inserts paragraph by
// paragraph) is placed where it stands in the whole story.
TEST(TextImport, HyperlinkOffsetsCountFromTheInsertionPoint)
{
	Docs docs;
	const std::string link = "<Hyperlink:=<HyperlinkName:n><HyperlinkDest:https://example.com><HyperlinkLength:8>>";
	for (bool oneCall : {true, false}) {
		ctextmodel* m = docs.story();
		const std::string first = "<ParaStyle:A>first";
		const std::string second = "<ParaStyle:B>ab" + link + "linktext and more";
		if (oneCall) {
			m->insert_text(cstring(first + second), 0, false, nullptr, false, cstring(), 0);
		} else {
			m->insert_text(cstring(first), -1, false, nullptr, false, cstring(), 0);
			m->insert_text(cstring(second), -1, false, nullptr, false, cstring(), 0);
		}
		EXPECT_EQ(s(m->fText->fText), "first\nablinktext and more");
		std::vector<int32> marks;
		clist_iterator<ctext::style> it(&m->fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			if (r->get_name() == "Hyperlink")
				marks.push_back(r->get_pos());
		}
		EXPECT_EQ(marks, (std::vector<int32>{8, 16})) << oneCall;
		EXPECT_EQ(s(m->get_text(8, 8, ctextmodel::kPlain)), "linktext");
		// The import's hyperlinks are placed: the story keeps no link lists.
		EXPECT_FALSE(m->has_links());
	}
}

// Links and destinations written inside a table stay in the text of their
// cell, whose story makes them, whole also where the table tags are rewritten
// (a link tag ends in ">>", the end of a nested table tag); those outside
// become markers of the story.
TEST(TextImport, HyperlinksInTablesStayWithTheirCell)
{
	const auto link = [](const std::string& name, int len) {
		return "<Hyperlink:=<HyperlinkName:" + name + "><HyperlinkDest:https://example.com/" + name +
			"><HyperlinkLength:" + std::to_string(len) + ">>";
	};
	const std::string dest = "<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:5>>";
	const std::string table = "<TableStart:1,2:0:0><ColStart:><ColStart:><RowStart:><CellStart:1,1>a<CellEnd:>"
							  "<CellStart:1,1>our " + link("cell", 9) + "<cColor:Red>shop<cColor:> here" + dest +
		"<CellEnd:><RowEnd:><TableEnd:>";
	Docs docs;
	ctextmodel* m = docs.story();
	{
		// The rewrite alone: tables nested in tables and a table without end
		// keep theirs.
		chyperlinks links, defs;
		const std::string nested = "<TableStart:1,1:0:0><RowStart:><CellStart:1,1><TableStart:1,1:0:0><RowStart:>"
								   "<CellStart:1,1>" + link("in", 1) + "x<CellEnd:><RowEnd:><TableEnd:>" + link("mid", 1) +
			"y<CellEnd:><RowEnd:><TableEnd:>";
		cstring txt(link("a", 1) + "a" + nested + link("b", 1) + "b<TableStart:1,1:0:0>" + link("c", 1) + "c");
		m->transform_hyperlink_tags(txt, &links, &defs);
		EXPECT_EQ(links.length(), 2);
		const std::string out = s(txt);
		EXPECT_EQ(out.find("<HYPERLINK:"), 0u) << out;
		EXPECT_NE(out.find(nested + "<HYPERLINK:"), std::string::npos) << out;
		EXPECT_NE(out.find("<TableStart:1,1:0:0>" + link("c", 1) + "c"), std::string::npos) << out;
		links.clear(true);
		defs.clear(true);
	}
	m->insert_text(cstring("<ParaStyle:A>see " + link("home", 4) + "home" + table + "<ParaStyle:A>end"), 0, false,
		nullptr, false, cstring(), 0);
	const auto marks = [](ctextmodel* story) {
		std::vector<int32> at;
		clist_iterator<ctext::style> it(&story->fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			if (r->get_name() == "Hyperlink")
				at.push_back(r->get_pos());
		}
		return at;
	};
	EXPECT_EQ(marks(m), (std::vector<int32>{4, 8}));
	EXPECT_FALSE(m->get_hyperlink_destdefs());
	ASSERT_EQ(m->fTableModels.GetModelCount(false), 1);
	ctablemodel* t = m->fTableModels.QueryModelByUID(m->fTableModels.GetNthModelUID(0));
	ASSERT_TRUE(t);
	InterfacePtr<ctextmodel> cell(t->GetCell(0, 1), IID_ITEXTMODEL);
	ASSERT_TRUE(cell);
	EXPECT_EQ(s(cell->fText->fText), "our shop here");
	EXPECT_EQ(marks(cell.fData), (std::vector<int32>{4, 13}));
	ASSERT_TRUE(cell->get_hyperlink_destdefs());
	EXPECT_EQ(cell->get_hyperlink_destdefs()->length(), 1);
}

TEST(TextImport, DestinationDefinitionsAreRecordedOnce)
{
	Docs docs;
	ctextmodel* m = imported(docs,
		"a<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:5>>b"
		"<HyperlinkDestDefn:=<HyperlinkDestName:e><HyperlinkDestKey:5>><HyperlinkDestDefn:=<HyperlinkDestKey:6>>");
	EXPECT_EQ(s(m->fText->fText), "ab");
	ASSERT_TRUE(m->get_hyperlink_destdefs());
	EXPECT_EQ(m->get_hyperlink_destdefs()->length(), 2);
}

TEST(TextImport, TypographicQuotesOnlyOutsideTags)
{
	Docs docs;
	testutil::text_hooks_scope hooks;
	hooks.change([](text::hooks& h) {
		h.quote_source = [](const cstring&, cstring q[4]) {
			q[0] = "<0x201C>", q[1] = "<0x201D>", q[2] = "<0x2018>", q[3] = "<0x2019>";
			return true;
		};
	});
	ctextmodel* m = docs.story();
	m->fTypographicQuotas = true;
	m->insert_text("say \"hi\" <cFont:\"Times\"><cColor:'x'>it's 'q\"", 0, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "say \xE2\x80\x9Chi\xE2\x80\x9D it\xE2\x80\x98s \xE2\x80\x99q\xE2\x80\x9C");
	EXPECT_EQ(runs_of(m), "cFont=\"Times\"@9 cColor='x'@9 ");
	// Without the story's switch nothing changes.
	ctextmodel* plain = imported(docs, "\"a\"");
	EXPECT_EQ(s(plain->fText->fText), "\"a\"");
}

TEST(TextImport, TableTagRewrite)
{
	struct Case {
		const char* in;
		const char* out;
	};
	const std::vector<Case> cases = {
		{"<TableStart:3,2:1:0<tBaseAttr:x>><CellStart:1,1<cSize:9>>a<CellEnd:>><TableEnd:>",
			"<TableStart:3,2:1:0><tBaseAttr:x>><CellStart:1,1><cSize:9>>a<CellEnd:>><TableEnd:>"},
		{"<TableStart:1,1:0:0><ColStart:<tColAttrWidth:20>><RowStart:<tRowAttrHeight:5>><TableEnd:>",
			"<TableStart:1,1:0:0><ColStart:><tColAttrWidth:20><RowStart:><tRowAttrHeight:5>><TableEnd:>"},
		{"<TableStart:1,1:0:0><Nextstyle:a b><DefineParaStyle:P=><TableEnd:>", "<TableStart:1,1:0:0><TableEnd:>"},
		{"<TableStart:1,1:0:0>ReservedLong6=12>>\xFF\xFE<TableEnd:>", "<TableStart:1,1:0:0>ReservedLong6=12>\xFF\xFE<TableEnd:>"},
		{"no table <CellStart:1,1<x>", "no table <CellStart:1,1<x>"},
		{"<TableStart:1,1:0:0><CellStart:1,1>>><cSize:9>a<CellEnd:>><pLeftIndent:3><TableEnd:>",
			"<TableStart:1,1:0:0><CellStart:1,1>><cSize:9>a<CellEnd:><pLeftIndent:3><TableEnd:>"},
		{"<TableStart:1,1:0:0><DefineTableStyle:T=><DefineParaStyle:P=>>><cColor:Red>x<TableEnd:>",
			"<TableStart:1,1:0:0>><cColor:Red>x<TableEnd:>"},
		{"<TableStart:1,1:0:0><Nextstyle:abc ReservedLong6=7 <DefineParaStyle:P<TableEnd:>", "<TableStart:1,1:0:0>"},
		// Heads without all their numbers, or with a space before the
		// nested tag, stay; a "<" a head took starts no head of its own.
		{"<TableStart:1,1:0:0><CellStart:1,1<CellStart:2,2<x>><TableEnd:>",
			"<TableStart:1,1:0:0><CellStart:1,1><CellStart:2,2<x>><TableEnd:>"},
		{"<TableStart:1,1:0:0><CellStart:1,<x><CellStart:,1<x><CellStart:12,345<x><CellStart:1,1 <x><TableEnd:>",
			"<TableStart:1,1:0:0><CellStart:1,<x><CellStart:,1<x><CellStart:12,345><x><CellStart:1,1 <x><TableEnd:>"},
		{"<TableStart:1,1:0<x><TableStart:1,1:0:7<y><TableEnd:>", "<TableStart:1,1:0<x><TableStart:1,1:0:7><y><TableEnd:>"},
		// The heads of the other rewrites without a match.
		{"<TableStart:1,1:0:0>>><c>>><p-<DefineTableStyle:ReservedLong6=7>><TableEnd:>",
			"<TableStart:1,1:0:0>>><c>>><p-<DefineTableStyle:ReservedLong6=7><TableEnd:>"},
	};
	Story st;
	for (const Case& c : cases) {
		cstring t(c.in);
		const bool nothing = st.m.transform_table_tags(t);
		EXPECT_EQ(s(t), c.out) << c.in;
		EXPECT_EQ(nothing, std::string(c.in) == c.out) << c.in;
	}
	// The same rewrites far into a table of flat cells (a text long enough
	// to be screened for the rewrites' first bytes).
	std::string cells;
	for (int i = 0; i < 20; ++i)
		cells += "<CellStart:1,1>x<CellEnd:>";
	const std::string head = "<TableStart:1,1:0:0>";
	for (const Case& c : cases) {
		const std::string in(c.in), out(c.out);
		if (!in.starts_with(head) || !out.starts_with(head))
			continue;
		cstring deep(head + cells + in.substr(head.size()));
		st.m.transform_table_tags(deep);
		EXPECT_EQ(s(deep), head + cells + out.substr(head.size())) << c.in;
	}
	// The rewrites in one long text, each on what those before it left:
	// a paragraph style definition that only the removal of the next
	// style's tag makes goes too.
	cstring all(head + cells + ">><cSize:9>a>><pLeftIndent:3>ReservedLong6=12>><<Nextstyle:n>DefineParaStyle:P=>" +
		">><cColor:Red>b<TableEnd:>");
	st.m.transform_table_tags(all);
	EXPECT_EQ(s(all), head + cells + "><cSize:9>a><pLeftIndent:3>ReservedLong6=12>><cColor:Red>b<TableEnd:>");
	// A long text grows without a fixed limit.
	std::string big = "<TableStart:1,1:0:0>";
	for (int i = 0; i < 5000; ++i)
		big += "<CellStart:1,1<cSize:9>>x<CellEnd:>";
	big += "<TableEnd:>";
	cstring t(big);
	st.m.transform_table_tags(t);
	EXPECT_EQ(s(t).size(), big.size() + 5000);
}

TEST(TextImport, NextSymFindsTheNearestTableTag)
{
	const cstring text("ab<TableStart:1,1><CellEnd:>x<TableEnd:>");
	unsigned long at = 0;
	EXPECT_EQ(next_sym(text, 0, at), 1);
	EXPECT_EQ(at, 2u);
	EXPECT_EQ(next_sym(text, 3, at), 3);
	EXPECT_EQ(at, 18u);
	EXPECT_EQ(next_sym(text, 19, at), 2);
	EXPECT_EQ(at, 29u);
	EXPECT_EQ(next_sym(text, 30, at), -1);
	EXPECT_EQ(at, static_cast<unsigned long>(-1));
}

TEST(TextImport, EnhancedParagraphMarkers)
{
	struct Case {
		const char* in;
		const char* out;
	};
	const std::vector<Case> cases = {
		{"<qz:1>\r\n<qz:><ParaStyle:Body>x", "<qz:1><qz:>\r\n<ParaStyle:QZENHANCEDPARA_LEFT_Body>x"},
		{"<qz:1>A\r\n<qz:><ParaStyle:Body>x", "<qz:1>A<qz:>\r\n<ParaStyle:QZENHANCEDPARA_RIGHT_Body>x"},
		{"<qz:1>ab<0x0009>\r\n<qz:><ParaStyle:Body>", "<qz:1>ab<0x0009><qz:>\r\n<ParaStyle:QZENHANCEDPARA_RIGHT_Body>"},
		{"<qz:1>\r\n<qz:>t<ParaStyle:Body>", "<qz:1>\r\n<qz:>t<ParaStyle:Body>"},
		{"<qz:1>A<qz:><ParaStyle:Body>", "<qz:1>A<qz:><ParaStyle:Body>"},
		{"<qz:1>A\r\n", "<qz:1>A\r\n"},
		{"<qz:1>\r\n<qz:><qz:2>\r\n<qz:><ParaStyle:B>",
			"<qz:1>\r\n<qz:><qz:2><qz:>\r\n<ParaStyle:QZENHANCEDPARA_LEFT_B>"},
	};
	for (const Case& c : cases) {
		cstring t(c.in);
		helpers::prepare_outshinings(t);
		EXPECT_EQ(s(t), c.out) << c.in;
	}
}

TEST(TextImport, HostileInputEndsCleanly)
{
	Docs docs;
	std::string nested;
	for (int i = 0; i < 10000; ++i)
		nested += "<in:x>";
	nested += "y";
	for (int i = 0; i < 10000; ++i)
		nested += "<in:>";
	std::string deepTags;
	for (int i = 0; i < 10000; ++i)
		deepTags += "<a:";
	deepTags += "b";
	for (int i = 0; i < 10000; ++i)
		deepTags += ">";
	const std::vector<std::string> inputs = {"a<b", "a<b 'open", "<cColor:\"x>y", "<<<<", ">>>>", nested, deepTags,
		"<Hyperlink:=<HyperlinkName:x>", "<in:x>no end", std::string("a\0b", 3), "<TableStart:1,1:0:0>x",
		"<HYPERLINK:99>x", "ab\xA9<cColor:Red>c\xE2<cSize:1>d\xF0\x9F<cSize:>"};
	for (const std::string& in : inputs) {
		ctextmodel* m = docs.story();
		m->insert_text(cstring(in), 0, false, nullptr, false, cstring(), 0);
		const int32 n = m->fText->length();
		clist_iterator<ctext::style> it(&m->fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next())
			EXPECT_LE(r->get_pos(), n) << in.substr(0, 40);
		m->get_text(0, -1, ctextmodel::kTaggedText, true);
		m->get_text(0, -1, ctextmodel::kTaggedText, false);
	}
	// Markup that cannot be read stays as text.
	EXPECT_EQ(s(imported(docs, "a<b 'open")->fText->fText), "a<b 'open");
	EXPECT_EQ(s(imported(docs, "<in:x>no end")->fText->fText), "<in:x>no end");
	// Broken UTF-8 becomes U+FFFD, so that the runs count the same characters
	// as the text.
	ctextmodel* broken = imported(docs, "ab\xA9<cColor:Red>c\xE2<cSize:1>d");
	EXPECT_EQ(s(broken->fText->fText), "ab\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d");
	EXPECT_EQ(runs_of(broken), "cColor=Red@3 cSize=1@5 ");
	EXPECT_EQ(s(imported(docs, nested)->fText->fText).substr(0, 6), "<in:x>");
}

TEST(TextImport, InsertingInsideMovesTheRunsBehind)
{
	Docs docs;
	ctextmodel* m = imported(docs, "ab<cColor:Red>cd<cColor:>ef");
	m->insert_text("XY", 1, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "aXYbcdef");
	EXPECT_EQ(runs_of(m), "cColor=Red@4 cColor=@6 ");
	// Runs of the inserted text land at the insertion point.
	m->insert_text("<cSize:9>Z<cSize:>", 4, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "aXYbZcdef");
	EXPECT_EQ(runs_of(m), "cColor=Red@4 cSize=9@4 cSize=@5 cColor=@7 ");
	// A position behind the end appends, runs included.
	m->insert_text("<cSize:7>W", 100, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(runs_of(m), "cColor=Red@4 cSize=9@4 cSize=@5 cColor=@7 cSize=7@9 ");
}

TEST(TextImport, EmptyParagraphStyleInheritsFromAnEarlierParagraph)
{
	Docs docs;
	ctextmodel* m = imported(docs, "<ParaStyle:Body>abc");
	// A trailing paragraph escape makes an empty last paragraph; raw line
	// ends at the end go.
	m->insert_text("def<0x000D>\r\n", -1, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "abcdef\n");
	EXPECT_EQ(runs_of(m), "ParaStyle=Body@0 ParaStyle=Body@7 ");
	m->insert_text("ghi", -1, false, nullptr, false, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "abcdef\nghi");
	EXPECT_EQ(runs_of(m), "ParaStyle=Body@0 ParaStyle=Body@7 ");
}

TEST(TextImport, DocumentFormRoundTrip)
{
	const std::vector<std::string> cases = {
		"plain",
		"back\\\\slash \\\\\\\\ two",
		"a\\<b\\>c",
		"<0x00E4><0x00F6> <0x20AC> \xF0\x9F\x98\x80",
		"<0xD83D><0xDE00> and \\\\0041",
		"<ParaStyle:A>one<ParaStyle:B>two<ParaStyle:>three",
		"<ParaStyle:A>x<cColor:Red>y<cColor:>z",
		"a<cColor:Red:Blue>b<cColor:>c",
		"x<qz: 3, 4>y<qz:>z",
		"<ParaStyle:A><qz: 3, 4>p<qz:><ParaStyle:B>q",
		"tab\tand<snl:>soft<nl:>hard",
		"link <Hyperlink:=<HyperlinkName:n><HyperlinkDest:https://e.com/?a=\\<b\\>><HyperlinkLength:4>>here done",
		"<ParaStyle:A>first<ParaStyle:B>x<Hyperlink:=<HyperlinkName:m><HyperlinkDest:http://x><HyperlinkLength:3>>abc",
		"<Hyperlink:=<HyperlinkName:<0x00E4>><HyperlinkDest:d\\\\e><HyperlinkLength:2>>ab<Hyperlink:=<HyperlinkName:z>"
		"<HyperlinkLength:1>>c",
		"<ParaStyle:A><Hyperlink:=<HyperlinkName:s><HyperlinkLength:1>>s",
		"a<cFont:Times New Roman><cSize:9>b<cSize:><cFont:>",
		"a<cColor:x\\<y>b",
		"a<cColor:Red><cSize:9>b<cSize:><cColor:>c",
		"\\\\<0x000D>",
		"<ParaStyle:Body>a<0x000D>b<0x000D>c",
		"a<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:5>>b",
		"a <0x003C> i <0x003E> b",
		"x<cColor:R<0x003C>1<0x003E>>y<cColor:>z",
		"x<cColor:<0x003C>\\<<0x003E>>y<cColor:>z",
		"x<cNote:functionvariables 'a<b>'>y",
	};
	Docs docs;
	for (const std::string& tagged : cases) {
		ctextmodel* m = imported(docs, tagged);
		const cstring form = m->get_text(0, -1, ctextmodel::kTaggedText, true);
		ctextmodel* back = imported(docs, form);
		EXPECT_EQ(s(back->fText->fText), s(m->fText->fText)) << tagged << " -> " << s(form);
		EXPECT_EQ(runs_of(back), runs_of(m)) << tagged << " -> " << s(form);
		EXPECT_EQ(s(back->get_text(0, -1, ctextmodel::kTaggedText, true)), s(form)) << tagged;
	}
}

// Run values holding angle brackets come back from the document form.
TEST(TextImport, RunValuesWithAnglesReadBack)
{
	const char* values[] = {"R<1>", "a>b", "<>", "<0x003C>", "x\\<y", "functionvariables 'a<b>'"};
	Docs docs;
	for (const char* value : values) {
		Story st("xyz");
		st.tv(1, "cColor", value);
		st.tv(2, "cColor", "");
		ctextmodel* back = imported(docs, s(st.m.get_text(0, -1, ctextmodel::kTaggedText, true)));
		EXPECT_EQ(s(back->fText->fText), "xyz") << value;
		EXPECT_EQ(runs_of(back), runs_of(&st.m)) << value;
	}
}

TEST(TextEdit, DeleteKeepsRangesConsistent)
{
	struct Case {
		int32 from, to;  // the range over "abcd"
		const char* runs;
	};
	// Deleting "bc" (characters 1 and 2).
	const std::vector<Case> cases = {
		{0, 3, "r=x@0 r=@1 "},
		{1, 4, "r=x@1 r=@2 "},
		{2, 3, ""},
		{1, 3, "r=x@1 r=@1 "},
		{0, 4, "r=x@0 r=@2 "},
	};
	for (const Case& c : cases) {
		Story st("abcd");
		st.tv(c.from, "r", "x");
		st.tv(c.to, "r", "");
		EXPECT_EQ(st.m.delete_text(1, 2), 0);
		EXPECT_EQ(s(st.m.fText->fText), "ad");
		EXPECT_EQ(runs_of(&st.m), c.runs) << c.from << "-" << c.to;
	}
}

TEST(TextEdit, DeleteAcrossParagraphs)
{
	{
		Story st("ab\ncd");
		st.para(0, "A");
		st.para(3, "B");
		st.m.delete_text(1, 2);  // "b" and the separator: B's run moves to 1
		EXPECT_EQ(s(st.m.fText->fText), "acd");
		EXPECT_EQ(runs_of(&st.m), "ParaStyle=A@0 ParaStyle=B@1 ");
	}
	{
		Story st("ab\ncd");
		st.para(0, "A");
		st.para(3, "B");
		st.m.delete_text(2, 2);  // the separator and "c": B's run goes
		EXPECT_EQ(s(st.m.fText->fText), "abd");
		EXPECT_EQ(runs_of(&st.m), "ParaStyle=A@0 ");
	}
	{
		Story st("abcd");
		st.tv(2, "r", "x");
		st.m.fText->fHyphenated = "a-bcd";
		st.m.ex().fTextflowBytes = 4;
		st.m.ex().fRangeData.insert(new ctextmodel::range_data(0, 3, UIDRef::gNull));
		EXPECT_EQ(st.m.delete_text(1, 0), 0);  // nothing deleted, the caches dropped (and freed)
		EXPECT_TRUE(st.m.fText->fHyphenated.empty());
		EXPECT_EQ(st.m.ex().fTextflowBytes, 0u);
		EXPECT_EQ(st.m.ex().fRangeData.length(), 0);
		EXPECT_EQ(st.m.delete_text(1, -1), 0);
		EXPECT_EQ(s(st.m.fText->fText), "a");
		EXPECT_EQ(runs_of(&st.m), "");  // the open range lay wholly in the deleted text
	}
	ctextmodel noText(UIDRef::gNull, nullptr, nullptr);
	EXPECT_EQ(noText.delete_text(0, 1), -1);
}

TEST(TextEdit, ReplaceText)
{
	{
		Story st("abcdef");
		st.tv(1, "r", "x");
		st.tv(5, "r", "");
		EXPECT_EQ(st.m.replace_text("XYZW", 2, 2, false, cstring(), 0), 0);
		EXPECT_EQ(s(st.m.fText->fText), "abXYZWef");
		EXPECT_EQ(runs_of(&st.m), "r=x@1 r=@7 ");
		EXPECT_EQ(st.m.replace_text("Q", 2, 4, false, cstring(), 0), 0);
		EXPECT_EQ(s(st.m.fText->fText), "abQef");
		EXPECT_EQ(runs_of(&st.m), "r=x@1 r=@4 ");
		// Nothing to delete: nothing inserted.
		EXPECT_EQ(st.m.replace_text("zz", 1, 0, false, cstring(), 0), 0);
		EXPECT_EQ(s(st.m.fText->fText), "abQef");
		// A range wholly inside the shortened part goes.
		st.tv(3, "t", "y");
		st.tv(4, "t", "");
		EXPECT_EQ(st.m.replace_text("-", 2, 3, false, cstring(), 0), 0);
		EXPECT_EQ(s(st.m.fText->fText), "ab-");
		EXPECT_EQ(runs_of(&st.m), "r=x@1 r=@3 ");
	}
	{
		// Plain text with a CR is tagged text.
		Docs docs;
		ctextmodel* a = imported(docs, "<ParaStyle:A>abcdef");
		ctextmodel* b = imported(docs, "<ParaStyle:A>abcdef");
		a->replace_text("x\ry", 2, 1, false, cstring(), 0);
		b->replace_text("%!TTx\ry", 2, 1, false, cstring(), 0);
		EXPECT_EQ(s(a->fText->fText), s(b->fText->fText));
		EXPECT_EQ(runs_of(a), runs_of(b));
		EXPECT_EQ(s(a->fText->fText), "abx\rydef");
		// Tagged replacement with a run.
		a->replace_text("%!TT<cColor:Red>Q<cColor:>", 0, 2, false, cstring(), 0);
		EXPECT_EQ(s(a->fText->fText), "Qx\rydef");
		EXPECT_EQ(runs_of(a), "ParaStyle=A@0 cColor=Red@0 cColor=@1 ");
	}
}

TEST(TextEdit, CleanStyles)
{
	Story st("abcdef");
	ctext::styles li;
	auto add = [&](int32 pos, cproperty* p) {
		auto* r = new ctext::style(pos);
		r->fProperty = p;
		li.insert(r);
	};
	add(0, new ctag(cstring(" 3, 4")));  // empty placeholder range: goes
	add(0, new ctag(cstring("")));
	add(1, new ctag(cstring(" 3, 4")));  // two equal neighbours join
	add(2, new ctag(cstring("")));
	add(2, new ctag(cstring(" 3, 4")));
	add(3, new ctag(cstring("")));
	add(3, new ctaggedval("pLeftIndent", "", IID_IDEFAULTIID));  // paragraph attribute end: goes
	add(4, new ctaggedval("cColor", "Red", IID_IDEFAULTIID));  // empty range: goes
	add(4, new ctaggedval("cColor", "", IID_IDEFAULTIID));
	add(5, new ctaggedval("cSize", "9", IID_IDEFAULTIID));  // empty, but a text variable stands there
	add(5, new ctaggedval("TextVarName", "v", IID_IDEFAULTIID));
	add(5, new ctaggedval("cSize", "", IID_IDEFAULTIID));
	EXPECT_EQ(st.m.clean_styles(&li, 0), 0);
	std::string out;
	clist_iterator<ctext::style> it(&li);
	for (ctext::style* r = it.first(); r; r = it.next())
		out += texttest::run_of(r);
	EXPECT_EQ(out, "qz= 3, 4, 0, 0, ''@1 qz=@3 cSize=9@5 TextVarName=v@5 cSize=@5 ");
	li.clear(true);
	EXPECT_EQ(st.m.clean_styles(nullptr, 0), -1);
}

TEST(TextEdit, RemoveLocalOverrides)
{
	Story st("ab\ncd\nef");
	st.para(0, "A");
	st.tv(1, "cColor", "Red");
	st.para(3, "B");
	st.tv(3, "cColor", "Red");
	st.tv(4, "CharStyle", "C");
	st.qz(4, " 3, 4");
	st.tv(5, "cColor", "");
	st.para(6, "C");
	st.tv(7, "cSize", "9");
	EXPECT_EQ(st.m.remove_local_overrides(4, nullptr), 0);
	EXPECT_EQ(runs_of(&st.m),
		"ParaStyle=A@0 cColor=Red@1 ParaStyle=B@3 CharStyle=C@4 qz= 3, 4, 0, 0, ''@4 ParaStyle=C@6 cSize=9@7 ");
	EXPECT_EQ(st.m.remove_local_overrides(100, nullptr), -1);
}

TEST(TextImport, InDesignStyleAndParagraphAttributes)
{
	Docs docs;
	// The leading paragraph tag names the paragraph at the position.
	ctextmodel* m = imported(docs, "<ParaStyle:A>abc");
	EXPECT_EQ(m->insert_text("<ParaStyle:B>xy", 0, true, nullptr, false, cstring(), 0), 0);
	EXPECT_EQ(s(m->fText->fText), "xyabc");
	EXPECT_EQ(runs_of(m), "ParaStyle=B@0 ");
	// Paragraph attributes before the first paragraph tag go to the story's
	// runs and follow their paragraph; their ends are dropped.
	m = imported(docs, "<ParaStyle:A>abc");
	m->insert_text("<pLeftIndent:3>x<pLeftIndent:>y", 1, false, nullptr, true, cstring(), 0);
	EXPECT_EQ(s(m->fText->fText), "axybc");
	EXPECT_EQ(runs_of(m), "ParaStyle=A@0 pLeftIndent=3@0 ");
	// The nearest run of the list: with leanOn and kRight, in front of the
	// start runs at the position.
	m = imported(docs, "ab<cColor:Red>cd");
	m->insert_text("<cSize:9>X", 2, false, nullptr, false, cstring("x"), ctextmodel::kRight);
	EXPECT_EQ(s(m->fText->fText), "abXcd");
	EXPECT_EQ(runs_of(m), "cSize=9@2 cColor=Red@3 ");
}

TEST(TextImport, GivenTextImportsAsACopiedOne)
{
	// Tagged texts of every kind the conversion passes change; each one
	// goes into a story copied and into a story of a like document given up
	// (the tables then take the same ids).
	const std::vector<std::string> cases = {
		"%!TT<ParaStyle:A>abc<0x000D>def",
		"a\\<b<cColor:Red>red<cColor:> \"quoted\"",
		"%!TT<ParaStyle:><TableStart:1,2:0:0><ColStart:><tColAttrWidth:30><ColStart:><tColAttrWidth:30><RowStart:>"
		"<CellStart:1,1<tCellAttrLeftStrokeWeight:0.5>>x<CellEnd:><CellStart:1,1>y<CellEnd:><RowEnd:><TableEnd:>",
		"plain text only",
		"%!TT",
	};
	for (const std::string& tagged : cases) {
		Docs docsA, docsB;
		ctextmodel* copied = docsA.story();
		ctextmodel* given = docsB.story();
		ASSERT_EQ(copied->insert_text(cstring(tagged), -1, false, nullptr, false, cstring(), 1), 0) << tagged;
		cstring text(tagged);
		ASSERT_EQ(given->insert_given_text(std::move(text), -1, false, nullptr, false, cstring(), 1), 0) << tagged;
		const std::string a = copied->fText ? std::string(copied->fText->fText) : std::string();
		const std::string b = given->fText ? std::string(given->fText->fText) : std::string();
		EXPECT_EQ(a, b) << tagged;
		EXPECT_EQ(runs_of(copied), runs_of(given)) << tagged;
		EXPECT_EQ(copied->fTableModels.GetModelCount(false), given->fTableModels.GetModelCount(false)) << tagged;
	}
}
