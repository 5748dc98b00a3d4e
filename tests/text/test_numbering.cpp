// List labels and paragraph rules of the text output: numbers in every
// numbering style, the list-label codes, which paragraphs take a label, the
// rule records' weight and
// drawability, the rule anchor names, and the rule switches of a story.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story_util.h"
#include "text_test_util.h"
#include "pdfkit/pdf_api.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "text/ctextmodel.h"
#include "../common/temp_dir.h"

namespace {

TEST(NumberStrings, Styles)
{
	const struct {
		long num;
		const char* style;
		const char* expected;
	} rows[] = {
		{7, "", "7"},
		{-3, "1, 2, 3, 4...", "-3"},
		{7, "01,02,03...", "07"},
		{123, "01,02,03...", "123"},
		{7, "001,002,003...", "007"},
		{-7, "001,002,003...", "-07"},
		{0, "0001,0002,0003...", "0000"},
		{42, "0001,0002,0003...", "0042"},
		{1, "A, B, C, D...", "A"},
		{26, "A, B, C, D...", "Z"},
		{27, "A, B, C, D...", "AA"},
		{28, "A, B, C, D...", "AB"},
		{52, "A, B, C, D...", "AZ"},
		{53, "A, B, C, D...", "BA"},
		{702, "A, B, C, D...", "ZZ"},
		{703, "A, B, C, D...", "AAA"},
		{28, "a, b, c, d...", "ab"},
		{0, "a, b, c, d...", ""},
		{-5, "A, B, C, D...", ""},
		{1999, "I, II, III, IV...", "MCMXCIX"},
		{4, "I, II, III, IV...", "IV"},
		{4000, "I, II, III, IV...", "MMMM"},
		{14, "i, ii, iii, iv...", "xiv"},
		{0, "i, ii, iii, iv...", ""},
		// Backslashes of escaped style names are dropped first.
		{3, "A\\, B\\, C\\, D...", "C"},
		{3, "unknown", "3"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(std::string(ctextmodel::get_number_string(r.num, r.style)), r.expected) << r.num << " " << r.style;
}

TEST(ListLabels, Codes)
{
	const std::pair<const char*, const char*> rows[] = {
		{"\\^\\#.^t", "^\\#.\t"},
		{"^#.^t", "^#.\t"},
		{"^m", "<0x2003>"},
		{"^>", "<0x2002>"},
		{"^\\>", "<0x2002>"},
		{"^&gt;", "<0x2002>"},
		{"^_^=", "<0x2014><0x2013>"},
		{"^p^J^B^e", "<0x00B6>\xC2\xA7<0x2022><0x2026>"},
		{"^|^<^&lt;", "<0x200A><0x2009><0x2009>"},
		{"^/^\\/^.", "<0x2007><0x2007><0x2008>"},
		{"plain", "plain"},
	};
	for (const auto& [in, out] : rows)
		EXPECT_EQ(std::string(ctextmodel::convert_list_label(in)), out) << in;
}

// A paragraph takes a label where a list type run or the list type of its
// paragraph style makes it a list item; the other runs at its start (a
// placeholder's, a paragraph style without a list type, list settings
// without a type) give it none.
TEST(ListLabels, OnlyListParagraphsTakeOne)
{
	itemtest::Doc doc;
	auto style = [&doc](long uid, const char* name) {
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid)), name, IID_IPARASTYLE);
		doc.d->find_style_list(IID_IPARASTYLE)->insert(s);
		return s;
	};
	style(500, "Listed")->fProperties.insert(new cstringval("bullet", IID_ILIST_TYPE));
	style(501, "Plain");
	ctextmodel* story = texttest::text_frame(doc, 40);
	testutil::temp_dir dir("listlabels");
	PDF* p = PDF_new();
	PDF_begin_document(p, dir.file("labels.pdf").c_str(), 0, "");
	struct run {
		const char* name;
		const char* value;
	};
	const struct {
		std::vector<run> runs;
		bool labelled;
	} cases[] = {
		{{{"bnListType", "Bullet"}}, true},
		{{{"ParaStyle", "Listed"}}, true},
		{{{"qz", "x"}, {"ParaStyle", "Listed"}}, true},
		{{{"ParaStyle", "Plain"}, {"bnListType", "Bullet"}}, true},
		{{{"ParaStyle", "Plain"}}, false},
		{{{"ParaStyle", "Missing"}}, false},
		{{{"qz", "x"}}, false},
		{{{"bulCharStyle", "Strong"}, {"numListLevel", "2"}}, false},
		{{{"bnListType", "Bullet"}, {"ParaStyle", "Plain"}, {"bnListType", "NoList"}}, false},
	};
	const cstring options("fontname=LiberationSans encoding=unicode fontsize=10");
	for (const auto& c : cases) {
		story->fText->fText = "x";
		story->fText->fStyles.clear(true);
		for (const run& r : c.runs) {
			auto* st = new ctext::style(0);
			st->fProperty = new ctaggedval(r.name, r.value, cstring(r.name) == "ParaStyle" ? IID_IPARASTYLE : IID_IDEFAULTIID);
			st->fIsNew = false;
			story->fText->fStyles.insert(st);
		}
		story->ex().fTextflowBytes = 0;
		EXPECT_EQ(story->export_bullet(p, 0, options, cstring()), 0);
		EXPECT_EQ(story->ex().fTextflowBytes > 0, c.labelled) << c.runs.size() << " " << c.runs.front().name;
	}
	story->fText->fStyles.clear(true);
	PDF_delete(p);
}

TEST(ParaRules, Records)
{
	cparaline rule(IID_IABOVELINE, 3);
	EXPECT_TRUE(rule.is_valid());
	EXPECT_FALSE(rule.is_drawable());
	rule.fOn = 1;
	EXPECT_TRUE(rule.is_drawable());
	EXPECT_EQ(rule.get_width(), 1.0);
	rule.set_width(2.5);
	EXPECT_EQ(rule.get_width(), 2.5);
	rule.set_width(0);
	EXPECT_EQ(rule.get_width(), 1.0);
	rule.set_width(-4);
	EXPECT_EQ(rule.get_width(), 1.0);
	EXPECT_FALSE(cparaline(IID_IBELOWLINE, 0).is_valid());
	EXPECT_EQ(std::string(cparaline(IID_IBELOWLINE, 1).fStroketype), "solid");
}

TEST(ParaRules, AnchorNamesAndLookup)
{
	storytest::Story s("text");
	EXPECT_EQ(std::string(ctextmodel::get_pararule_matchbox_name(nullptr, 3)), "pararule_0_3");
	s.m.fUIDRef = UIDRef(nullptr, UID(57));
	EXPECT_EQ(std::string(ctextmodel::get_pararule_matchbox_name(&s.m, 3)), "pararule_57_3");
	s.m.fUIDRef = UIDRef(nullptr, UID(-4));
	EXPECT_EQ(std::string(ctextmodel::get_pararule_matchbox_name(&s.m, 2)), "pararule__4_2");

	// Rules are made in the export pass only, numbered in order.
	s.m.fState = cdocobject::kExportBlind;
	EXPECT_EQ(s.m.create_paraline(IID_IABOVELINE), nullptr);
	s.m.fState = cdocobject::kExport;
	cparaline* a = s.m.create_paraline(IID_IABOVELINE);
	cparaline* b = s.m.create_paraline(IID_IBELOWLINE);
	ASSERT_TRUE(a && b);
	EXPECT_EQ(b->fMark, 2);
	EXPECT_EQ(s.m.get_paraline(1), a);
	EXPECT_EQ(s.m.get_paraline(2), b);
	EXPECT_EQ(s.m.get_paraline(3), nullptr);
	s.m.clean_para_rules();
	EXPECT_EQ(s.m.get_paraline(1), nullptr);
	EXPECT_EQ(s.m.create_para_rules(nullptr, nullptr, 0, 100, cdocobject::kExport), -1);
	EXPECT_EQ(s.m.draw_para_rules(nullptr, nullptr), -1);
}

TEST(ParaRules, Switches)
{
	const struct {
		const char* name;
		const char* value;
		bool expected;
	} rows[] = {
		{"pRuleAboveOn", "0", false},
		{"pRuleAboveOn", "1", true},
		{"pRuleBelowOn", "1", true},
		{"pRuleBelowOn", "", false},
		{"cSize", "12", false},
		// A paragraph style that no document holds switches nothing on.
		{"ParaStyle", "Ruled", false},
	};
	for (const auto& r : rows) {
		storytest::Story s("text");
		s.tv(0, r.name, r.value);
		EXPECT_EQ(s.m.has_para_rules(), r.expected) << r.name << " " << r.value;
	}
	storytest::Story empty;
	EXPECT_FALSE(empty.m.has_para_rules());
}

}  // namespace
