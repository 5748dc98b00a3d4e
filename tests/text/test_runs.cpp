// Style runs: reading one tag into a run, the lean rule of run insertion,
// the range of a run, tagged values, variable and paragraph-attribute runs,
// and saving and restoring a paragraph run's content.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "text_test_util.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

ctext::style* run_of(const char* tag, int32 pos = 0)
{
	return ctext::style::new_style(UIDRef::gNull, tag, pos, nullptr);
}

// A frame story holding text, with the given runs ("name:value@pos") in
// that order.
struct Story {
	Doc doc;
	ctextmodel* story = texttest::text_frame(doc, 40);
	explicit Story(const char* text, std::vector<std::pair<std::string, int32>> runs = {})
	{
		story->fText->fText = text;
		for (auto& [tag, pos] : runs)
			story->fText->fStyles.insert(run_of(("<" + tag + ">").c_str(), pos));
	}
	ctext::styles& runs() { return story->fText->fStyles; }
	ctext::style* at(SInt32 i) { return clist_iterator<ctext::style>(&runs()).get_object(i); }
	std::string order() { return texttest::runs_of(story); }
};

}  // namespace

TEST(StyleRuns, NewStyleReadsOneTag)
{
	const struct {
		const char* tag;
		bool made;
		const char* name = "";
		const char* content = "";
		const char* outshining = "";
		int32 side = 0;
		PMIID iid = 0;
	} cases[] = {
		{"<cColor:>", true, "cColor", "", "", 0, IID_IDEFAULTIID},
		{"<cColor:Red:Blue>", true, "cColor", "Red:Blue", "", 0, IID_IDEFAULTIID},
		{"<:x>", false},
		{"<cColor>", false},
		{"<>", false},
		{"<a>", false},
		{"<ParaStyle:QZENHANCEDPARA_LEFT_Body>", true, "ParaStyle", "Body", "qz", 1, IID_IPARASTYLE},
		{"<ParaStyle:QZENHANCEDPARA_RIGHT_Body>", true, "ParaStyle", "Body", "qz", 2, IID_IPARASTYLE},
		{"<ParaStyle:QZENHANCEDPARA_Body>", true, "ParaStyle", "Body", "qz", 2, IID_IPARASTYLE},
		{"<ParaStyle:OUTERENHANCEDPARA_Body>", true, "ParaStyle", "Body", "outqz", 0, IID_IPARASTYLE},
		{"<ParaStyle:>", true, "ParaStyle", "", "", 0, IID_IPARASTYLE},
	};
	for (const auto& c : cases) {
		ctext::style* s = run_of(c.tag, 3);
		ASSERT_EQ(s != nullptr, c.made) << c.tag;
		if (!s)
			continue;
		EXPECT_EQ(std::string(s->get_name()), c.name) << c.tag;
		EXPECT_EQ(std::string(s->get_content()), c.content) << c.tag;
		EXPECT_EQ(std::string(s->get_outshining()), c.outshining) << c.tag;
		EXPECT_EQ(s->get_outshining_direction(), c.side) << c.tag;
		EXPECT_EQ(s->fProperty->fInterfaceID, c.iid) << c.tag;
		EXPECT_EQ(s->get_pos(), 3);
		EXPECT_TRUE(s->is_new());
		delete s;
	}
	// A paragraph run is always a start, never an end, whatever its content.
	ctext::style* para = run_of("<ParaStyle:>");
	EXPECT_TRUE(para->IsStart());
	EXPECT_FALSE(para->IsEnd());
	EXPECT_FALSE(para->is_start());
	delete para;

	cstring content("anchor");
	ctext::style* in = ctext::style::new_style(UIDRef::gNull, "<in:10.0, 10.0>", 1, &content);
	auto* inl = dynamic_cast<cinline*>(in->fProperty);
	ASSERT_NE(inl, nullptr);
	EXPECT_EQ(std::string(inl->mytag.value), "10.0, 10.0");
	EXPECT_EQ(std::string(inl->mytag.content), "anchor");
	EXPECT_EQ(inl->get_frame(), nullptr);
	delete in;
}

TEST(StyleRuns, InsertStyleLeansAtASharedPosition)
{
	const struct {
		ctext::LeanType lean;
		const char* order;
	} cases[] = {
		{ctext::kLeanDefault, "cColor=@5 x=new@5 cSize=9@5 "},
		{ctext::kLeanLeft, "x=new@5 cColor=@5 cSize=9@5 "},
		{ctext::kLeanRight, "cColor=@5 cSize=9@5 x=new@5 "},
	};
	for (const auto& c : cases) {
		Story st("abcdefgh", {{"cColor:", 5}, {"cSize:9", 5}});
		ctext::style* made = nullptr;
		EXPECT_EQ(st.story->fText->insert_style(5, new ctaggedval("x", "new", IID_IDEFAULTIID), &made, c.lean), -1);
		ASSERT_NE(made, nullptr);
		EXPECT_EQ(st.order(), c.order) << c.lean;
	}
	// Runs behind the position stay behind; a negative position means the
	// last character.
	Story st("abcdefgh", {{"cColor:", 7}});
	st.story->fText->insert_style(6, new ctaggedval("x", "a", IID_IDEFAULTIID), nullptr, ctext::kLeanRight);
	st.story->fText->insert_style(-1, new ctaggedval("y", "b", IID_IDEFAULTIID), nullptr, ctext::kLeanDefault);
	EXPECT_EQ(st.order(), "x=a@6 cColor=@7 y=b@7 ");
}

TEST(StyleRuns, InsertStyleRefusesWithoutPlace)
{
	Story st("");
	auto* prop = new ctaggedval("x", "a", IID_IDEFAULTIID);
	ctext::style* made = reinterpret_cast<ctext::style*>(1);
	EXPECT_EQ(st.story->fText->insert_style(-1, prop, &made, ctext::kLeanDefault), -1);
	EXPECT_EQ(made, nullptr);
	EXPECT_EQ(st.runs().length(), 0);
	ctext orphan(nullptr);
	orphan.fText = "abc";
	EXPECT_EQ(orphan.insert_style(0, prop, nullptr, ctext::kLeanDefault), -1);
	EXPECT_EQ(orphan.fStyles.length(), 0);
	st.story->fText->insert_style(0, nullptr, &made, ctext::kLeanDefault);
	EXPECT_EQ(st.runs().length(), 0);
	delete prop;  // still the caller's
}

TEST(StyleRuns, RangeOfARun)
{
	// 0 ParaStyle:A, 1 cColor:Red, 4 ParaStyle:B, 6 cColor:, 6 cSize:, 8 ParaStyle:C
	Story st("ab\ncd\nefgh\nij", {{"ParaStyle:A", 0}, {"cColor:Red", 1}, {"ParaStyle:B", 4}, {"cColor:", 6},
								  {"cSize:", 6}, {"ParaStyle:C", 8}});
	const struct {
		SInt32 run;
		int32 start, end;
		SInt32 opposite;  // -1: none
	} cases[] = {
		{0, 0, 4, -1},   // paragraph run: up to the next paragraph run
		{1, 1, 4, -1},   // character range closes at the next paragraph
		{3, 1, 6, 1},    // end run: back to the start of its name
		{4, -1, 6, -1},  // end run without start
		{5, 8, -1, -1},  // last paragraph
	};
	for (const auto& c : cases) {
		int32 start = 0, end = 0;
		ctext::style* opposite = reinterpret_cast<ctext::style*>(1);
		EXPECT_EQ(st.at(c.run)->get_range(&st.runs(), start, end, opposite), 0) << c.run;
		EXPECT_EQ(start, c.start) << c.run;
		EXPECT_EQ(end, c.end) << c.run;
		EXPECT_EQ(opposite, c.opposite < 0 ? nullptr : st.at(c.opposite)) << c.run;
	}
	ctext::style* outside = run_of("<cColor:Red>");
	int32 start = 0, end = 0;
	ctext::style* opposite = outside;
	EXPECT_EQ(outside->get_range(&st.runs(), start, end, opposite), -1);
	EXPECT_EQ(start, -1);
	EXPECT_EQ(end, -1);
	EXPECT_EQ(opposite, nullptr);
	EXPECT_EQ(outside->get_range(nullptr, start, end, opposite), -1);
	delete outside;
}

TEST(StyleRuns, TaggedValueAndRunKinds)
{
	ctaggedval v("cColor", "Grün", IID_IDEFAULTIID);
	EXPECT_EQ(std::string(v.write(cproperty::kAll)), "<cColor:Gr<0x00FC>n>");
	EXPECT_EQ(std::string(v.write(cproperty::kName)), "cColor");
	EXPECT_EQ(std::string(v.write(cproperty::kContent)), "Grün");
	// Angle brackets of a value are written as escapes; backslash escapes
	// and a function-variables value stay as the reader gives them back.
	const std::vector<std::pair<const char*, const char*>> angles = {
		{"R<1>", "<cColor:R<0x003C>1<0x003E>>"},
		{"<>", "<cColor:<0x003C><0x003E>>"},
		{"x\\<y\\>", "<cColor:x\\<y\\>>"},
		{"functionvariables 'a<b>' <", "<cColor:functionvariables 'a<b>' <0x003C>>"},
		{"functionvariables 'a''<'", "<cColor:functionvariables 'a''<'>"},
	};
	for (const auto& [value, written] : angles)
		EXPECT_EQ(std::string(ctaggedval("cColor", value, IID_IDEFAULTIID).write(cproperty::kAll)), written) << value;

	const struct {
		const char* tag;
		bool variableStart, variableStuff, paraProperty;
	} cases[] = {
		{"<cPageNumType:1>", true, false, false},
		{"<cPageNumType:>", false, true, false},
		{"<TextVarName:>", false, true, false},
		{"<TextVarName:Date>", false, true, false},
		{"<pLeftIndent:12>", false, false, true},
		{"<pRuleBelowGapOverprint:1>", false, false, true},
		{"<cColor:Red>", false, false, false},
	};
	for (const auto& c : cases) {
		ctext::style* s = run_of(c.tag);
		EXPECT_EQ(s->is_variable_start(), c.variableStart) << c.tag;
		EXPECT_EQ(s->is_variable_stuff(), c.variableStuff) << c.tag;
		EXPECT_EQ(s->is_para_property(), c.paraProperty) << c.tag;
		delete s;
	}
	ctext::style bare(0);
	EXPECT_FALSE(bare.is_start());
	EXPECT_FALSE(bare.is_end());
	EXPECT_FALSE(bare.is_para_property());
	EXPECT_EQ(std::string(bare.get_name()), "");
	bare.change_content("x");
	EXPECT_FALSE(bare.has_old_content());
}

// A run's name, as named and name_in read it, is the name its property
// writes, whatever the property's class.
TEST(StyleRuns, NamedReadsTheNameOfEveryPropertyKind)
{
	auto with = [](cproperty* prop) {
		auto* s = new ctext::style(0);
		s->fProperty = prop;
		return std::unique_ptr<ctext::style>(s);
	};
	auto inlineRun = [] {
		auto* in = new cinline();
		in->mytag.fName = "in";
		return in;
	};
	const struct {
		std::unique_ptr<ctext::style> run;
		const char* name;
	} cases[] = {
		{with(nullptr), ""},
		{with(new ctaggedval("ParaStyle", "Body", IID_IPARASTYLE)), "ParaStyle"},
		{with(new ctaggedval("", "x", IID_IDEFAULTIID)), ""},
		{with(new ctag(nullptr, false)), "qz"},
		{with(inlineRun()), "in"},
		{with(new cstringval("cFont", IID_IDEFAULTIID)), "cFont"},
	};
	for (const auto& c : cases) {
		const std::string name = c.name;
		EXPECT_EQ(std::string(c.run->get_name()), name);
		cstring scratch;
		EXPECT_EQ(std::string(c.run->name_in(scratch)), name);
		EXPECT_TRUE(c.run->named(name)) << name;
		// Names of the same length, one letter longer or shorter, or
		// differing only in case are others.
		std::string otherCase = name;
		for (char& ch : otherCase) {
			const auto u = static_cast<unsigned char>(ch);
			ch = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
		}
		for (const std::string& other : {name + "x", name.empty() ? std::string("x") : name.substr(1),
				 name.empty() ? std::string("?") : std::string(name.size(), '?'), otherCase, std::string("qz"),
				 std::string("in"), std::string("QZ"), std::string("parastyle")}) {
			if (other != name) {
				EXPECT_FALSE(c.run->named(other)) << name << " / " << other;
			}
		}
	}
	EXPECT_TRUE(cases[1].run->is_para());
	EXPECT_FALSE(cases[3].run->is_para());
}

TEST(StyleRuns, ChangeContentSavesWhatItFinds)
{
	ctext::style* s = run_of("<ParaStyle:A>");
	EXPECT_FALSE(s->has_old_content());
	s->change_content("B");
	EXPECT_TRUE(s->has_old_content());
	s->change_content("C");
	EXPECT_EQ(std::string(s->get_content()), "C");
	s->restore_content();
	EXPECT_EQ(std::string(s->get_content()), "B");
	EXPECT_FALSE(s->has_old_content());
	s->restore_content();
	EXPECT_EQ(std::string(s->get_content()), "B");
	delete s;
}

// A run holds the outshining name last set, the empty one included, and
// answers the empty name before any is set.
TEST(StyleRuns, OutshiningNameAsLastSet)
{
	const std::vector<std::vector<const char*>> cases = {
		{}, {""}, {"qz"}, {"outqz", "qz"}, {"qz", ""}, {"", "outqz"}, {"qz", "", "qz"}};
	for (const auto& sets : cases) {
		ctext::style run(0);
		std::string last;
		for (const char* name : sets) {
			run.set_outshining(cstring(name));
			last = name;
		}
		EXPECT_EQ(std::string(run.outshining()), last) << sets.size();
		EXPECT_EQ(std::string(run.get_outshining()), last) << sets.size();
	}
}

TEST(StyleRuns, InsertNearAsInsertAll)
{
	// Each case: the positions of the insertions in turn (each of two
	// elements), and whether the list is changed some other way in between
	// or copied, so that the kept place is not used.
	const struct {
		const char* name;
		std::vector<SInt32> at;
		bool otherChange;
		bool copied;
	} cases[] = {
		{"back to front", {40, 36, 30, 30, 12, 3, 0}, false, false},
		{"front to back", {0, 4, 9, 20, 41, 60}, false, false},
		{"anywhere", {17, 2, 33, 33, 5, 50, 1}, false, false},
		{"behind the end and negative", {45, 200, -1, 7, kNoPosition}, false, false},
		{"changed in between", {40, 30, 20, 10}, true, false},
		{"a copy", {40, 30, 20, 10}, false, true},
	};
	for (const auto& c : cases) {
		clist ref;
		ctext::styles near;
		std::vector<int> items(40 + 3 * c.at.size() + 4);
		for (size_t i = 0; i < 40; ++i) {
			ref.insert(&items[i]);
			near.insert(reinterpret_cast<ctext::style*>(&items[i]));
		}
		size_t next = 40;
		for (SInt32 pos : c.at) {
			void* two[2] = {&items[next], &items[next + 1]};
			next += 2;
			ref.insert_all(pos, two, two + 2);
			if (c.copied) {
				ctext::styles copy(near);
				copy.insert_near(pos, two, two + 2);
				near = copy;
			} else {
				near.insert_near(pos, two, two + 2);
			}
			if (c.otherChange) {
				ref.insert(&items[next], 3);
				near.insert(reinterpret_cast<ctext::style*>(&items[next]), 3);
				ref.remove(SInt32{0});
				near.remove(SInt32{0});
				++next;
			}
			ASSERT_EQ(ref.length(), near.length()) << c.name;
			for (SInt32 i = 0; i < ref.length(); ++i)
				ASSERT_EQ(ref.get_object(i), static_cast<void*>(near.get_object(i))) << c.name << " index " << i;
		}
	}
}
