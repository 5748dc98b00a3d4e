// Editing named ranges and paragraph styles: clearing ranges from a stretch
// (trimmed at its edges, kept when they reach over both), placeholders put
// on a stretch (reusing a start run, clearing inner placeholders, no tag),
// paragraph styles over one or several paragraphs, and the tables anchored
// in a byte range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story_util.h"
#include "text_test_util.h"
#include "items/frametags.h"
#include "styles/cstyle.h"

namespace {

using storytest::Story;

// The runs as "name+@pos" (start) and "name-@pos" (end) in list order.
std::string runs(ctextmodel& m)
{
	std::string out;
	clist_iterator<ctext::style> it(&m.fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next())
		out += std::string(s->get_name()) + (s->is_start() ? "+@" : "-@") + std::to_string(s->get_pos()) + " ";
	return out;
}

IDataLinkDataTagTextAttr* new_tag(int32 placeholderID)
{
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	tag->SetPlaceholderID(placeholderID);
	return tag;
}

int32 placeholder_id(ctext::style* run)
{
	auto* tag = dynamic_cast<IDataLinkDataTagTextAttr*>(run->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR));
	return tag ? tag->GetPlaceholderID() : -1;
}

const char* const kThirty = "012345678901234567890123456789";

}  // namespace

TEST(TextRanges, DeleteStylesAtTheEdges)
{
	struct Case {
		int32 s, e;
		const char* expected;
	};
	// Clearing [10, 15).
	const std::vector<Case> cases = {
		{11, 13, "cColor+@14 "},                // inside: both runs go
		{4, 12, "qz+@4 qz-@10 cColor+@14 "},    // reaching in from the left: ends at 10
		{12, 20, "cColor+@14 qz+@15 qz-@20 "},  // reaching out to the right: starts at 15, list order kept
		{4, 20, "qz+@4 cColor+@14 qz-@20 "},    // over both edges: unchanged
		{12, 15, "qz+@12 cColor+@14 qz-@15 "},  // ending exactly at the edge: unchanged
		{10, 20, "qz+@10 cColor+@14 qz-@20 "},  // starting exactly at the edge, ending behind: unchanged
	};
	for (const Case& c : cases) {
		Story st(kThirty);
		st.qz(c.s, " 5, 100");
		if (c.e < 14)
			st.qz(c.e);
		st.tv(14, "cColor", "Red");
		if (c.e >= 14)
			st.qz(c.e);
		EXPECT_EQ(st.m.delete_styles("qz", 10, 5, false), 0);
		EXPECT_EQ(runs(st.m), c.expected) << c.s << ".." << c.e;
	}

	Story toEnd(kThirty);
	toEnd.qz(12, " 5, 100");
	toEnd.qz(29);
	EXPECT_EQ(toEnd.m.delete_styles("qz", 10, -1, false), 0);
	EXPECT_EQ(runs(toEnd.m), "");
	EXPECT_EQ(toEnd.m.delete_styles("qz", -1, 5, false), -1);
	EXPECT_EQ(toEnd.m.delete_styles("qz", 10, 0, false), 0);

	// Another name: the end run of a range reaching in moves to the start.
	Story color(kThirty);
	color.tv(2, "cColor", "Red");
	color.tv(5, "cColor", "");
	EXPECT_EQ(color.m.delete_styles("cColor", 3, 4, false), 0);
	EXPECT_EQ(runs(color.m), "cColor+@2 cColor-@3 ");

	// dontThinkTwice: every run of the name inside the stretch goes.
	Story blunt(kThirty);
	blunt.qz(4, " 5, 100");
	blunt.tv(11, "cColor", "Red");
	blunt.qz(12);
	blunt.qz(16, " 5, 100");
	EXPECT_EQ(blunt.m.delete_styles("qz", 10, 5, true), 0);
	EXPECT_EQ(runs(blunt.m), "qz+@4 cColor+@11 qz+@16 ");
	EXPECT_EQ(Story().m.delete_styles("qz", 0, 5, false), 0);
}

TEST(TextRanges, SetTag)
{
	struct Case {
		const char* what;
		int32 s, e;  // a placeholder there first (s -1: none)
		int32 start, len, id;  // set_tag with a new tag of that placeholder id (0: no tag)
		ErrorCode result;
		const char* expected;
	};
	const std::vector<Case> cases = {
		{"reuses the start run, moves the end", 0, 4, 0, 10, 7, 0, "qz+@0 qz-@10 "},
		{"clears inner placeholders", 3, 5, 2, 5, 8, 0, "qz+@2 qz-@7 "},
		{"no tag: the start run ends, no end run added", 0, 4, 0, 10, 0, 0, "qz-@0 qz-@4 "},
		{"short range", -1, -1, 2, 2, 9, 0, "qz+@2 qz-@4 "},
		{"negative start", -1, -1, -1, 2, 9, -1, ""},
		{"empty range", -1, -1, 3, 0, 9, -1, ""},
	};
	for (const Case& c : cases) {
		Story st(kThirty);
		if (c.s >= 0) {
			st.qz(c.s, " 5, 100");
			st.qz(c.e);
		}
		EXPECT_EQ(st.m.set_tag(c.start, c.len, c.id ? new_tag(c.id) : nullptr), c.result) << c.what;
		EXPECT_EQ(runs(st.m), c.expected) << c.what;
		if (c.id && c.result == 0) {
			EXPECT_EQ(placeholder_id(st.m.fText->fStyles.first()), c.id) << c.what;
		}
	}
}

TEST(TextRanges, SetParastyle)
{
	itemtest::Doc doc;
	for (auto [uid, name] : {std::pair<long, const char*>{500, "Body"}, {501, "Head"}})
		doc.d->fParastyles.insert(new cstyle(UIDRef(doc.db(), UID(uid)), name, IID_IPARASTYLE));
	ctextmodel* story = texttest::text_frame(doc, 40);
	auto para = [&](int32 pos) {
		story->fText->insert_style(pos, new ctaggedval("ParaStyle", "Body", IID_IPARASTYLE), nullptr, ctext::kLeanDefault);
	};
	story->fText->fText = "ab\ncd\nef";
	para(0);
	para(3);
	para(6);
	story->fText->insert_style(4, new ctaggedval("cSize", "9", IID_IDEFAULTIID), nullptr, ctext::kLeanDefault);
	story->fText->insert_style(5, new ctaggedval("cSize", "", IID_IDEFAULTIID), nullptr, ctext::kLeanDefault);

	EXPECT_EQ(story->set_parastyle(4, 0, "Head", false, true), 0);
	EXPECT_EQ(texttest::runs_of(story), "ParaStyle=Body@0 ParaStyle=Head@3 cSize=9@4 cSize=@5 ParaStyle=Body@6 ");
	// A range over several paragraphs restyles each.
	EXPECT_EQ(story->set_parastyle(1, 5, "Head", false, true), 0);
	EXPECT_EQ(texttest::runs_of(story), "ParaStyle=Head@0 ParaStyle=Head@3 cSize=9@4 cSize=@5 ParaStyle=Body@6 ");
	EXPECT_EQ(story->set_parastyle(3, 0, "Body", true, true), 0);
	EXPECT_EQ(texttest::runs_of(story), "ParaStyle=Head@0 ParaStyle=Body@3 ParaStyle=Body@6 ");
	EXPECT_EQ(story->set_parastyle(3, 0, "Nothing", false, true), -1);

	// A story without paragraph runs gets one at its start.
	ctextmodel* bare = texttest::text_frame(doc, 41);
	bare->fText->fText = "abc";
	EXPECT_EQ(bare->set_parastyle(1, 0, "Head", false, true), 0);
	EXPECT_EQ(texttest::runs_of(bare), "ParaStyle=Head@0 ");

	// Misuse for character styles: one warning, -1 on every call.
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	EXPECT_EQ(story->set_parastyle(0, 1, "Head", false, false), -1);
	EXPECT_EQ(story->set_parastyle(0, 1, "Head", false, false), -1);
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	EXPECT_EQ(out.find("Do NOT use set_parastyle"), out.rfind("Do NOT use set_parastyle"));
	EXPECT_NE(out.find("Do NOT use set_parastyle"), std::string::npos);
}

TEST(TextRanges, DeleteTablesOfRange)
{
	itemtest::Doc doc;
	ctextmodel* story = texttest::text_frame(doc, 40);
	auto* t1 = new ctablemodel(UIDRef(doc.db(), UID(901)), story, 1, 1, 0, 0, cstring(), nullptr);
	auto* t2 = new ctablemodel(UIDRef(doc.db(), UID(902)), story, 1, 1, 0, 0, cstring(), nullptr);
	story->fTableModels.AddModel(t1);
	story->fTableModels.AddModel(t2);
	// Bytes: "ä" 0..1, anchor 1 at 2..12, "b" 13, anchor 2 at 14..24.
	story->fText->fText = cstring("ä") + ctablemodel::build_anchor(t1->fUIDRef) + "b" +
		ctablemodel::build_anchor(t2->fUIDRef);
	story->delete_tables_of_range(14, 24);  // a cut anchor is no anchor
	story->delete_tables_of_range(-5, -1);
	EXPECT_EQ(story->fTableModels.GetModelCount(false), 2);
	story->delete_tables_of_range(0, 13);
	ASSERT_EQ(story->fTableModels.GetModelCount(false), 1);
	EXPECT_EQ(story->fTableModels.QueryNthModel(0)->fUIDRef.fUID, UID(902));
	story->delete_tables_of_range(0, 1000);
	EXPECT_EQ(story->fTableModels.GetModelCount(false), 0);
}
