// Searches over a story's runs: named ranges (nested, unclosed, at the
// edges), placeholders and their joining across paragraph breaks, list
// indexes, paragraphs, outshining marks and the next tag of tagged text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "items/frametags.h"
#include "story_util.h"

namespace {

using storytest::Found;
using storytest::kNone;
using storytest::Story;

Found style_at(Story& st, const char* name, int32 pos, ctextmodel::WalkDirection dir = ctextmodel::kForward)
{
	int32 outpos = 7, outlen = 7;
	ctext::style* end = nullptr;
	ctext::style* start = st.m.find_style(cstring(name), pos, outpos, outlen, end, dir);
	EXPECT_EQ(start == nullptr, outpos == -1);
	if (start && cstring(name) != "ParaStyle") {
		EXPECT_NE(end, nullptr);
	}
	return {outpos, outlen};
}

Found placeholder_at(Story& st, int32 pos, ctextmodel::WalkDirection dir)
{
	int32 outpos = 7, outlen = 7;
	InterfacePtr<IDataLinkDataTagTextAttr> tag = st.m.find_placeholder(pos, outpos, outlen, dir);
	EXPECT_EQ(!tag, outpos == -1);
	return {outpos, outlen};
}

}  // namespace

TEST(TextFind, NamedRanges)
{
	// "abcdefgh": Red from 1, Blue from 2, ends at 4 and 6.
	Story st("abcdefgh");
	st.tv(1, "cColor", "Red");
	st.tv(2, "cColor", "Blue");
	st.tv(4, "cColor", "");
	st.tv(6, "cColor", "");
	st.tv(7, "cSize", "9");  // never closed
	struct Case {
		const char* name;
		int32 pos;
		Found expected;
	};
	const std::vector<Case> cases = {
		{"cColor", 0, kNone},
		{"cColor", 1, {1, 3}},
		{"cColor", 3, {1, 3}},  // nested: the earliest start covering pos
		{"cColor", 4, kNone},   // both starts end at 4
		{"cColor", 8, kNone},
		{"cSize", 7, kNone},    // start without end run
		{"cFont", 2, kNone},
		{"cColor", -1, kNone},
	};
	for (const Case& c : cases)
		EXPECT_EQ(style_at(st, c.name, c.pos), c.expected) << c.name << " at " << c.pos;

	// An unclosed start stops the search, later ranges are not tried.
	Story unclosed("abcd");
	unclosed.tv(0, "cColor", "Red");
	unclosed.tv(1, "cSize", "9");
	unclosed.tv(2, "cSize", "");
	EXPECT_EQ(style_at(unclosed, "cColor", 1), kNone);
	EXPECT_EQ(style_at(unclosed, "cSize", 1), Found({1, 1}));

	Story empty;
	EXPECT_EQ(style_at(empty, "cColor", 0), kNone);
	ctextmodel bare(UIDRef::gNull, nullptr, nullptr);
	int32 p = 0, l = 5;
	ctext::style* e = nullptr;
	EXPECT_EQ(bare.find_style(cstring("qz"), 0, p, l, e, ctextmodel::kForward), nullptr);
	EXPECT_EQ(Found({p, l}), kNone);
}

TEST(TextFind, ParagraphRunOnlyAtItsPosition)
{
	Story st("ab\ncd");
	st.para(0, "Body");
	st.para(3, "Head");
	EXPECT_EQ(style_at(st, "ParaStyle", 3), Found({3, 1}));
	EXPECT_EQ(style_at(st, "ParaStyle", 4), kNone);
	EXPECT_EQ(style_at(st, "ParaStyle", 0), Found({0, 1}));
}

TEST(TextFind, PlaceholdersJoinAcrossParagraphBreaks)
{
	const char* a = " 5, 100";
	const char* b = " 5, 101";
	struct Case {
		const char* name;
		const char* text;
		const char* secondTag;
		int32 secondStart;
		int32 pos;
		ctextmodel::WalkDirection dir;
		Found expected;
	};
	// First placeholder over "ab" (0..2), the second from secondStart, 2 long.
	const std::vector<Case> cases = {
		{"backward from the second", "ab\n\ncd", a, 4, 5, ctextmodel::kBackward, {0, 6}},
		{"forward from the second", "ab\n\ncd", a, 4, 5, ctextmodel::kForward, {4, 2}},
		{"forward from the first", "ab\n\ncd", a, 4, 1, ctextmodel::kForward, {0, 6}},
		{"backward from the first", "ab\n\ncd", a, 4, 1, ctextmodel::kBackward, {0, 2}},
		{"adjacent", "abcd", a, 2, 3, ctextmodel::kBackward, {2, 2}},
		{"separated by a space", "ab cd", a, 3, 4, ctextmodel::kBackward, {3, 2}},
		{"other record id", "ab\ncd", b, 3, 4, ctextmodel::kBackward, {3, 2}},
		{"between them", "ab\ncd", a, 3, 2, ctextmodel::kBackward, kNone},
		{"three line feeds", "ab\n\n\ncd", a, 5, 6, ctextmodel::kBackward, {0, 7}},
		{"three line feeds forward", "ab\n\n\ncd", a, 5, 1, ctextmodel::kForward, {0, 7}},
		{"a space among the feeds", "ab\n \ncd", a, 5, 6, ctextmodel::kBackward, {5, 2}},
		{"a space among the feeds forward", "ab\n \ncd", a, 5, 1, ctextmodel::kForward, {0, 2}},
		{"a character of two bytes in the gap", "ab\xC3\xA9\ncd", a, 4, 5, ctextmodel::kBackward, {4, 2}},
		{"characters of two bytes behind", "ab\n\n\xC3\xA9\xC3\xA9", a, 4, 5, ctextmodel::kBackward, {0, 6}},
		{"feeds behind characters of two bytes", "\xC3\xA9\xC3\xA9\n\ncd", a, 4, 5, ctextmodel::kBackward, {0, 6}},
		{"a NUL after a feed", "ab\n@cd", a, 4, 5, ctextmodel::kBackward, {0, 6}},
		{"a NUL first", "ab@\ncd", a, 4, 5, ctextmodel::kBackward, {4, 2}},
	};
	for (const Case& c : cases) {
		Story st(c.text);
		// '@' stands for a NUL byte of the story's text.
		std::replace(st.m.fText->fText.begin(), st.m.fText->fText.end(), '@', '\0');
		st.qz(0, a);
		st.qz(2);
		st.qz(c.secondStart, c.secondTag);
		st.qz(c.secondStart + 2);
		EXPECT_EQ(placeholder_at(st, c.pos, c.dir), c.expected) << c.name;
	}
	// The run form hands out the start run.
	Story st("ab\ncd");
	st.qz(0, a);
	st.qz(2);
	int32 p = 0, l = 0;
	EXPECT_EQ(st.m.find_placeholder(1, p, l, false, ctextmodel::kForward), st.m.fText->fStyles.get_object(0));
}

TEST(TextFind, ListSearches)
{
	Story st("abcdefg");
	st.tv(1, "cColor", "Red");  // 0
	st.para(5, "P");            // 1
	st.tv(5, "cColor", "");     // 2
	st.tv(5, "cColor", "Blue"); // 3
	st.tv(6, "cColor", "");     // 4
	ctext::styles* li = &st.m.fText->fStyles;
	auto run = [&](int i) { return li->get_object(i); };
	ctextmodel& m = st.m;
	EXPECT_EQ(m.find_start_tag(li, cstring("cColor"), 4, false), run(3));
	EXPECT_EQ(m.find_start_tag(li, cstring("cColor"), 2, false), run(0));
	EXPECT_EQ(m.find_start_tag(li, cstring("cColor"), 99, false), run(3));
	EXPECT_EQ(m.find_start_tag(li, cstring("cColor"), -1, false), nullptr);
	EXPECT_EQ(m.find_start_tag(li, cstring(), 4, false), nullptr);
	EXPECT_EQ(m.find_start_tag(nullptr, cstring("cColor"), 4, false), nullptr);

	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 0, false, true, false), run(2));
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 0, false, false, false), run(0));
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 1, true, true, true), run(1));
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 1, true, true, false), nullptr);
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 3, true, true, false), nullptr);  // a start run ends the walk
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 4, true, true, false), run(4));
	EXPECT_EQ(m.find_end_tag(li, cstring("cColor"), 5, false, true, false), nullptr);

	EXPECT_EQ(m.find_next_tag(li, cstring("cColor"), 1), run(2));
	EXPECT_EQ(m.find_next_tag(li, cstring("ParaStyle"), 2), nullptr);
	EXPECT_EQ(m.find_next_tag(li, cstring("cColor"), 5), nullptr);

	EXPECT_EQ(m.find_start_style(cstring("cColor"), 5, ctext::kLeanLeft), run(3));
	EXPECT_EQ(m.find_start_style(cstring("cColor"), 1, ctext::kLeanRight), run(0));
	EXPECT_EQ(m.find_start_style(cstring("cColor"), 6, ctext::kLeanDefault), nullptr);
	EXPECT_EQ(m.find_first_style(5), run(1));
	EXPECT_EQ(m.find_first_style(2), nullptr);

	EXPECT_EQ(m.find_pos_in_styles(5, ctextmodel::kLeft), 4);
	EXPECT_EQ(m.find_pos_in_styles(5, ctextmodel::kRight), 1);
	EXPECT_EQ(m.find_pos_in_styles(0, ctextmodel::kRight), 0);
	EXPECT_EQ(m.find_pos_in_styles(50, ctextmodel::kLeft), 5);
}

TEST(TextFind, SurroundingParagraph)
{
	Story st("ab\ncd");  // span 6
	st.para(0, "Body");
	st.para(3, "Head");
	int32 len = 0;
	cstring name("old");
	EXPECT_EQ(st.m.FindSurroundingParagraph(1, &len, false, false, &name), 0);
	EXPECT_EQ(len, 3);
	EXPECT_EQ(std::string(name), "Body");
	EXPECT_EQ(st.m.FindSurroundingParagraph(4, &len, false, false, &name), 3);
	EXPECT_EQ(len, 3);
	EXPECT_EQ(std::string(name), "Head");
	EXPECT_EQ(st.m.FindSurroundingParagraph(5, &len, true, false, nullptr), 3);
	EXPECT_EQ(len, 2);
	EXPECT_EQ(st.m.FindSurroundingParagraph(6, &len, false, false, &name), -1);
	EXPECT_EQ(std::string(name), "");
	EXPECT_EQ(st.m.FindSurroundingParagraph(-1, &len, false, false, nullptr), -1);
	Story empty;
	EXPECT_EQ(empty.m.FindSurroundingParagraph(0, &len, false, false, nullptr), 0);
	EXPECT_EQ(len, 1);
}

TEST(TextFind, NextTagOfTaggedText)
{
	struct Case {
		const char* text;
		int start;
		int pos;
		int len;
	};
	const std::vector<Case> cases = {
		{"ab<cColor:Red>c", 0, 2, 12},
		{"a\\<b\\>c<x:1>", 0, 7, 5},
		{"<x:'it''s>'>z", 0, 0, 12},
		{"<x:\"a>\">", 0, 0, 8},
		{"<a<b:1>", 0, 2, 5},
		{"ab<c:1>", 3, -1, 0},  // starts inside the tag: the ">" comes first
		{">a<b:1>", 0, -1, 0},
		{"<x:'open>", 0, -1, 0},
		{"no tag", 0, -1, 0},
		{"it's <a:1>", 0, 5, 5},  // quotes outside a tag are text
		{"", 0, -1, 0},
		{"<a:1>", 5, -1, 0},
		{"<a:1>", -3, -1, 0},
		// Long stretches between the bytes the search stops at, and bytes
		// next to them in value.
		{"abcdefghijklmnop<a:1>qrst", 0, 16, 5},
		{"a#&=?;:]^`|~ 0123456789<b:1>", 0, 23, 5},
		{"abcdefghij\\<klmnopqr\\>stuvwxyz<c:1>", 0, 30, 5},
		{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xBC<d:1>", 0, 11, 5},
		{"<x:'abcdefghijklmno>pqrs'>", 0, 0, 26},
		{"abcdefghijklmno>p<a:1>", 0, -1, 0},
		{"abcdefghijklmno\"<a:\"xyzxyzxyz>\">", 2, 16, 16},
	};
	for (const Case& c : cases) {
		int len = 99;
		EXPECT_EQ(ctextmodel::search_next_tag(cstring(c.text), len, c.start), c.pos) << c.text;
		EXPECT_EQ(len, c.len) << c.text;
	}
	// A NUL in a long stretch of text is passed over like any other byte.
	int len = 0;
	const std::string nul("abcdefghijklmnopqrst\0uvwxyz<a:'b\0c>'>", 37);
	EXPECT_EQ(ctextmodel::search_next_tag(cstring(nul), len, 0), 27);
	EXPECT_EQ(len, 10);
}

TEST(TextFind, OutshiningParagraphBreak)
{
	Story st("ab\ncd\nef");
	st.para(3, "P")->set_outshining("qz");
	st.m.fText->fStyles.get_object(0)->fOutshiningDirection = 1;  // left
	st.para(6, "Q")->set_outshining("qz");
	st.m.fText->fStyles.get_object(1)->fOutshiningDirection = 2;  // right
	ctextmodel& m = st.m;
	EXPECT_TRUE(m.is_outshining_style(cstring("qz"), 2, ctextmodel::kForward));
	EXPECT_FALSE(m.is_outshining_style(cstring("qz"), 3, ctextmodel::kBackward));  // left mark
	EXPECT_TRUE(m.is_outshining_style(cstring("qz"), 6, ctextmodel::kBackward));
	EXPECT_FALSE(m.is_outshining_style(cstring("qz"), 5, ctextmodel::kForward));  // right mark
	EXPECT_FALSE(m.is_outshining_style(cstring("outqz"), 2, ctextmodel::kForward));
	EXPECT_FALSE(m.is_outshining_style(cstring("qz"), 1, ctextmodel::kForward));  // no line feed
	EXPECT_FALSE(m.is_outshining_style(cstring("qz"), 0, ctextmodel::kBackward));
	EXPECT_FALSE(m.is_outshining_style(cstring("qz"), 8, ctextmodel::kForward));
}

// The runs of a name are those whose property writes that name, tags
// among them (whose name is not written to be compared).
TEST(TextFind, RunsOfANameAsTheirPropertiesWriteIt)
{
	Story st("ab\ncd\nef");
	st.qz(0, " 5, 100");
	st.tv(1, "cColor", "Red");
	st.qz(2);
	st.para(3, "P");
	st.tv(4, "cColor", "");
	st.qz(5, " 5, 101");
	st.qz(7);
	for (const char* name : {"qz", "cColor", "ParaStyle", "q", "qzz", ""}) {
		std::vector<ctext::style*> written;
		clist_iterator<ctext::style> it(&st.m.fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next())
			if (r->get_name() == cstring(name))
				written.push_back(r);
		EXPECT_EQ(st.m.runs_named(cstring(name)), written) << name;
	}
	EXPECT_EQ(st.m.runs_named(cstring("qz")).size(), 4u);
}

// The paragraph run of an outshining mark is found by position where the
// story's run index is good and by a walk over the runs otherwise: both
// answer alike, also with other runs at the paragraph run's position and
// with runs out of position order.
TEST(TextFind, OutshiningAnswersAlikeWithAndWithoutIndex)
{
	const auto build = [](Story& st, bool ordered) {
		st.qz(0, " 5, 100");
		st.qz(2);
		st.tv(3, "cColor", "Red");
		st.para(3, "P")->set_outshining("qz");
		st.tv(6, "cColor", "");
		st.para(6, "Q")->set_outshining("outqz");
		if (!ordered)
			st.tv(1, "cSize", "9");
		st.para(9, "R")->set_outshining("qz");
		st.m.fText->fStyles.get_object(ordered ? 6 : 7)->fOutshiningDirection = 2;
	};
	for (const bool ordered : {true, false}) {
		Story walked("ab\ncd\nef\n\xC3\xA9");
		build(walked, ordered);
		Story indexed("ab\ncd\nef\n\xC3\xA9");
		build(indexed, ordered);
		int32 p = 0, l = 0;
		indexed.m.find_placeholder(1, p, l, false, ctextmodel::kForward);
		for (const char* name : {"qz", "outqz"})
			for (int32 pos = -1; pos <= 12; ++pos)
				for (const auto dir : {ctextmodel::kForward, ctextmodel::kBackward}) {
					const bool expected = walked.m.is_outshining_style(cstring(name), pos, dir);
					EXPECT_EQ(indexed.m.is_outshining_style(cstring(name), pos, dir), expected)
						<< name << " at " << pos << (ordered ? "" : " unordered");
				}
		EXPECT_TRUE(indexed.m.is_outshining_style(cstring("qz"), 2, ctextmodel::kForward));
		EXPECT_TRUE(indexed.m.is_outshining_style(cstring("outqz"), 6, ctextmodel::kBackward));
		EXPECT_FALSE(indexed.m.is_outshining_style(cstring("qz"), 8, ctextmodel::kForward));  // right mark
		EXPECT_TRUE(indexed.m.is_outshining_style(cstring("qz"), 9, ctextmodel::kBackward));
	}
}

TEST(TextFind, PlaceholderSearchesFollowTheRunList)
{
	const char* a = " 5, 100";
	const char* b = " 5, 101";
	struct Case {
		int32 pos;
		Found expected;
	};
	// Two starts closed by one end run: the earliest start covering pos.
	Story nested("abcdefghij");
	nested.qz(0, a);
	nested.qz(1, b);
	nested.qz(3);
	nested.qz(5);
	for (const Case& c : std::vector<Case>{{0, {0, 3}}, {2, {0, 3}}, {3, kNone}, {4, kNone}, {9, kNone}})
		EXPECT_EQ(placeholder_at(nested, c.pos, ctextmodel::kBackward), c.expected) << "nested at " << c.pos;

	// A start without end run answers nothing at and behind it.
	Story unclosed("abcdefghij");
	unclosed.qz(0, a);
	unclosed.qz(2);
	unclosed.qz(4, b);
	for (const Case& c : std::vector<Case>{{1, {0, 2}}, {3, kNone}, {4, kNone}, {8, kNone}})
		EXPECT_EQ(placeholder_at(unclosed, c.pos, ctextmodel::kBackward), c.expected) << "unclosed at " << c.pos;
	EXPECT_EQ(unclosed.m.previous_placeholder_run(0), -1);
	EXPECT_EQ(unclosed.m.previous_placeholder_run(1), 0);
	EXPECT_EQ(unclosed.m.previous_placeholder_run(9), 4);

	// Runs out of position order: the search goes by list order and stops
	// at the first run behind pos.
	Story unordered("abcdefghij");
	unordered.qz(6, a);
	unordered.qz(8);
	unordered.qz(1, b);
	unordered.qz(3);
	for (const Case& c : std::vector<Case>{{2, kNone}, {7, {6, 2}}})
		EXPECT_EQ(placeholder_at(unordered, c.pos, ctextmodel::kBackward), c.expected) << "unordered at " << c.pos;
	EXPECT_EQ(unordered.m.previous_placeholder_run(5), 1);  // end runs carry no tag

	// Positions moved in place and runs added later are seen.
	Story moved("abcdefghij");
	moved.qz(1, a);
	moved.qz(3);
	EXPECT_EQ(placeholder_at(moved, 2, ctextmodel::kBackward), Found({1, 2}));
	clist_iterator<ctext::style> it(&moved.m.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		r->set_pos(r->get_pos() + 4);
	EXPECT_EQ(placeholder_at(moved, 2, ctextmodel::kBackward), kNone);
	EXPECT_EQ(placeholder_at(moved, 6, ctextmodel::kBackward), Found({5, 2}));
	EXPECT_EQ(moved.m.previous_placeholder_run(6), 5);
	moved.qz(8, b);
	moved.qz(9);
	EXPECT_EQ(placeholder_at(moved, 8, ctextmodel::kBackward), Found({8, 1}));
	EXPECT_EQ(moved.m.previous_placeholder_run(9), 8);
}

// A story without runs answers every search empty, and its first runs are
// found as in a story that had them from the start.
TEST(TextFind, StoryWithoutRunsThenWithRuns)
{
	Story st("abcdefghij");
	for (int32 pos : {0, 4, 9}) {
		EXPECT_EQ(placeholder_at(st, pos, ctextmodel::kBackward), kNone) << pos;
		EXPECT_EQ(placeholder_at(st, pos, ctextmodel::kForward), kNone) << pos;
		EXPECT_EQ(style_at(st, "qz", pos), kNone) << pos;
	}
	EXPECT_TRUE(st.m.runs_named(cstring("qz")).empty());
	EXPECT_TRUE(st.m.runs_between(0, 10).empty());
	EXPECT_EQ(st.m.previous_placeholder_run(9), -1);

	st.qz(1, " 5, 100");
	st.qz(3);
	Story from("abcdefghij");
	from.qz(1, " 5, 100");
	from.qz(3);
	for (int32 pos : {0, 1, 2, 3, 9}) {
		EXPECT_EQ(placeholder_at(st, pos, ctextmodel::kBackward), placeholder_at(from, pos, ctextmodel::kBackward))
			<< pos;
		EXPECT_EQ(style_at(st, "qz", pos), style_at(from, "qz", pos)) << pos;
	}
	EXPECT_EQ(placeholder_at(st, 2, ctextmodel::kBackward), Found({1, 2}));
	EXPECT_EQ(st.m.runs_named(cstring("qz")).size(), 2u);
	EXPECT_EQ(st.m.runs_between(0, 10).size(), 2u);
	EXPECT_EQ(st.m.previous_placeholder_run(9), 1);
	EXPECT_EQ(from.m.previous_placeholder_run(9), 1);
}
