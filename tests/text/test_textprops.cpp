// Properties in effect at a text position: values from a local run, a
// character style, the paragraph style and the document default, with the
// run that supplied them and the stretch they keep applying over; the exact
// end of a range, closed ranges, overridesOnly, the underline text form,
// colours, table cells, refused IDs and positions outside the text.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "text_test_util.h"
#include "document/interfaceptr.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"

namespace {

using itemtest::Doc;

struct Fixture {
	Doc doc;
	ctextmodel* story;

	cstyle* style(PMIID kind, long uid, const char* name)
	{
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid)), name, kind);
		doc.d->find_style_list(kind)->insert(s);
		return s;
	}
	void run(ctextmodel* in, int32 pos, const char* name, const char* value)
	{
		auto* r = new ctext::style(pos);
		r->fProperty = new ctaggedval(name, value, cstring(name) == "ParaStyle" ? IID_IPARASTYLE : IID_IDEFAULTIID);
		in->fText->fStyles.insert(r);
	}
	struct Run {
		int32 pos;
		const char* name;
		const char* value;
	};
	// The story text with its runs, in list order.
	void fill(const char* text, std::initializer_list<Run> rs)
	{
		story->fText->fText = text;
		for (const Run& r : rs)
			run(story, r.pos, r.name, r.value);
	}

	// Document default: size 10, no language. "Body": size 12, language
	// "German". "Plain": nothing of its own. Character style "Strong":
	// size 14.
	Fixture()
	{
		auto* standard = style(IID_IPARASTYLE, 500, "");
		standard->fProperties.insert(new crealval(10.0, IID_IFONTSIZE));
		auto* body = style(IID_IPARASTYLE, 501, "Body");
		body->fProperties.insert(new crealval(12.0, IID_IFONTSIZE));
		body->fProperties.insert(new cstringval("German", IID_ILANGUAGE));
		style(IID_IPARASTYLE, 502, "Plain");
		style(IID_ICHARSTYLE, 503, "Strong")->fProperties.insert(new crealval(14.0, IID_IFONTSIZE));
		story = texttest::text_frame(doc, 40);
	}
};

struct Answer {
	double value;  // -1: null
	int32 start;
	int32 len;
	bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a)
{
	return os << "(" << a.value << ", " << a.start << ", " << a.len << ")";
}

Answer size_at(ctextmodel* story, int32 pos, bool overridesOnly = false)
{
	int32 start = 99, len = 99;
	std::unique_ptr<crealval> v(story->get_property<crealval>(IID_IFONTSIZE, pos, overridesOnly, start, len));
	return {v ? v->fValue : -1.0, start, len};
}

std::string text_at(ctextmodel* story, PMIID iid, int32 pos, int32* start = nullptr)
{
	int32 s = 99, len = 99;
	std::unique_ptr<cstringval> v(story->get_property<cstringval>(iid, pos, false, s, len));
	if (start)
		*start = s;
	return v ? std::string(v->fValue) : "<null>";
}

}  // namespace

TEST(TextProperties, CascadeAndStretch)
{
	Fixture f;
	// "0123456789\nabcdef": paragraph "Body" at 0 with a local size 20 over
	// 2..4 and "Strong" over 5..8; paragraph "Plain" at 11 with "Strong"
	// over 13..15. Span 18.
	f.fill("0123456789\nabcdef", {{0, "ParaStyle", "Body"}, {2, "cSize", "20"}, {4, "cSize", ""},
		{5, "CharStyle", "Strong"}, {8, "CharStyle", ""}, {11, "ParaStyle", "Plain"}, {13, "CharStyle", "Strong"},
		{15, "CharStyle", ""}});
	struct Case {
		int32 pos;
		bool overridesOnly;
		Answer expected;
	};
	const std::vector<Case> cases = {
		{0, false, {12, 0, 2}},   // paragraph style, up to the local run
		{1, false, {12, 0, 1}},
		{2, false, {20, 2, 2}},   // local run, up to its end run
		{3, false, {20, 2, 1}},
		{4, false, {20, 2, 0}},   // at the end run itself
		{5, false, {14, 5, 3}},   // character style
		{8, false, {14, 5, 0}},
		{9, false, {12, 0, 2}},   // style closed before: the paragraph style again, up to the next paragraph
		{12, false, {10, 11, 1}}, // "Plain" sets nothing: document default up to "Strong"
		{13, false, {14, 13, 2}},
		{16, false, {10, 11, 2}}, // default to the end of the story
		{17, false, {10, 11, 1}}, // the end position
		{3, true, {20, 2, 1}},
		{0, true, {-1, 0, 2}},    // only the paragraph style: null, but its run and stretch
		{12, true, {-1, -1, 0}},
		{18, false, {-1, -1, 0}}, // behind the span, no table
		{-1, false, {-1, -1, 0}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(size_at(f.story, c.pos, c.overridesOnly), c.expected) << "pos " << c.pos << " " << c.overridesOnly;
}

TEST(TextProperties, LeadingDefaultsAndClosedRuns)
{
	Fixture f;
	// No paragraph run: the default applies from 0 up to the first local
	// run; a local run closed before the position and an earlier one are
	// both passed over.
	f.fill("abcdefgh", {{1, "cSize", "30"}, {2, "cSize", "20"}, {3, "cSize", ""}, {4, "cSize", ""}});
	EXPECT_EQ(size_at(f.story, 0), (Answer{10, 0, 1}));
	EXPECT_EQ(size_at(f.story, 2), (Answer{20, 2, 1}));
	EXPECT_EQ(size_at(f.story, 5), (Answer{10, 1, 4}));
	EXPECT_EQ(size_at(f.story, 0, true), (Answer{-1, -1, 0}));

	// A story without runs answers the default over its whole span.
	Fixture plain;
	plain.story->fText->fText = "abc";
	EXPECT_EQ(size_at(plain.story, 1), (Answer{10, 0, 3}));
}

TEST(TextProperties, StringsUnderlineColoursAndRefusedIds)
{
	Fixture f;
	f.fill("0123456789\nabcd", {{0, "ParaStyle", "Body"}, {1, "cUnderline", "1"}, {1, "cColor", "Red"},
		{3, "cUnderline", ""}, {3, "cColor", ""}, {5, "CharStyle", "Strong"}, {7, "CharStyle", ""},
		{11, "ParaStyle", "Plain"}, {12, "cLanguage", "French"}, {13, "cLanguage", ""}});

	int32 start = 0;
	EXPECT_EQ(text_at(f.story, IID_ILANGUAGE, 0), "German");
	EXPECT_EQ(text_at(f.story, IID_ILANGUAGE, 12), "French");
	EXPECT_EQ(text_at(f.story, IID_ILANGUAGE, 14, &start), "");  // the document default: the empty text
	EXPECT_EQ(start, 11);
	EXPECT_EQ(text_at(f.story, IID_IUNDERLINE, 2, &start), "1");
	EXPECT_EQ(start, 1);
	EXPECT_EQ(text_at(f.story, IID_IUNDERLINE, 6, &start), "");  // the character style run answers
	EXPECT_EQ(start, 5);
	EXPECT_EQ(text_at(f.story, IID_IUNDERLINE, 9, &start), "");  // the paragraph run answers
	EXPECT_EQ(start, 0);

	int32 len = 0;
	std::unique_ptr<cint32val> sw(f.story->get_property<cint32val>(IID_IUNDERLINE, 2, false, start, len));
	ASSERT_NE(sw, nullptr);
	EXPECT_EQ(sw->fValue, 1);
	std::unique_ptr<ccolor> red(f.story->get_property<ccolor>(IID_IFONTCOLOR, 2, false, start, len));
	ASSERT_NE(red, nullptr);
	EXPECT_EQ(std::string(red->fName), "Red");
	EXPECT_EQ(len, 1);
	std::unique_ptr<ccolor> gray(f.story->get_property<ccolor>(IID_IFONTCOLOR, 4, false, start, len));
	ASSERT_NE(gray, nullptr);
	EXPECT_EQ(std::string(gray->fName), "##gray##");
	EXPECT_EQ(text_at(f.story, IID_IPARASTYLE, 2), "<null>");  // no tagged-text attribute

	// The paragraph rule IDs: one error alert each, null.
	const bool16 shown = CAlert::GetShowAlerts();
	const bool16 logged = CAlert::GetLogAlerts();
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(false);
	for (PMIID iid : {IID_IABOVELINE_COLOR, IID_IBELOWLINE_ON}) {
		testing::internal::CaptureStdout();
		std::unique_ptr<crealval> v(f.story->get_property<crealval>(iid, 2, false, start, len));
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(v, nullptr);
		EXPECT_EQ(start, -1);
		EXPECT_NE(out.find("unsupported interface ID"), std::string::npos) << out;
	}
	CAlert::SetShowAlerts(shown);
	CAlert::SetLogAlerts(logged);
}

TEST(TextProperties, PositionsInTableCells)
{
	Fixture f;
	f.story->fText->fText = "ab";
	auto* table = new ctablemodel(UIDRef(f.doc.db(), UID(900)), f.story, 1, 2, 0, 0, cstring(), nullptr);
	f.story->fTableModels.AddModel(table);
	InterfacePtr<ctextmodel> cell(table->GetCell(0, 1), IID_ITEXTMODEL);
	cell->fText = new ctext(cell);
	cell->fText->fText = "xyz";
	f.run(cell, 1, "cSize", "30");
	f.run(cell, 2, "cSize", "");
	// Span 3, first cell 3 (one position, no story text), second cell from 4.
	EXPECT_EQ(size_at(f.story, 5), (Answer{30, 1, 1}));
	EXPECT_EQ(size_at(f.story, 4), (Answer{10, 0, 1}));
	EXPECT_EQ(size_at(f.story, 20), (Answer{-1, -1, 0}));
}
