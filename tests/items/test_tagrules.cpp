// Layout rules of placeholder tags: entries read from and written to their
// text form, defaults chosen from the parameter choices, if/else/end blocks
// walked by position, and the list owning its entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/cscanner.h"
#include "items/tagrules.h"

namespace {

// The entries of text, read as the layout rules read them.
void read_all(tag_rules& list, const cstring& text)
{
	cscanner scanner(text, nullptr, true, cscanner::cplus, true, false, true, false);
	while (tag_rule* r = tag_rule::read(&scanner))
		list.insert(r);
}

// An entry whose destruction is counted.
int stDeleted = 0;
struct counted_rule : tag_rule {
	counted_rule(int32 id, int32 when) : tag_rule(id, when, "", "", "", "") {}
	~counted_rule() override { ++stDeleted; }
};

tag_rule* entry(int32 when)
{
	return new tag_rule(1, when, "", "", "", "");
}

constexpr std::int32_t kIf = -5;
constexpr std::int32_t kRule = 3;

std::string str(const cstring& s)
{
	return std::string(s);
}

}  // namespace

TEST(TagRules, ReadsEntriesUntilOneDoesNotRead)
{
	struct row {
		const char* text;
		std::vector<std::vector<std::string>> entries;  // id, when, v1..v4
	} rows[] = {
		{"1 2 'a'\t'b'\t'c'\t'd'", {{"1", "2", "a", "b", "c", "d"}}},
		{"1 2 'a'\t'b'\t'c'\t'd' 3 -4 'e'\t'f'\t'g'\t'h'",
			{{"1", "2", "a", "b", "c", "d"}, {"3", "-4", "e", "f", "g", "h"}}},
		// cut after the third value of the second entry: that part gives none
		{"1 2 'a'\t'b'\t'c'\t'd' 3 4 'e'\t'f'\t'g'", {{"1", "2", "a", "b", "c", "d"}}},
		{"1 2 'a'\t'b'\t'c'", {}},
		{"", {}},
		// quotes doubled inside a value, double quotes, comments between tokens
		{"7 0 'it''s'\t\"say \"\"x\"\"\"\t'' /* c */ 'z'", {{"7", "0", "it's", "say \"x\"", "", "z"}}},
		// backslashes are kept as they stand
		{"1 0 'a\\nb'\t''\t''\t''", {{"1", "0", "a\\nb", "", "", ""}}},
		// a token of another kind ends the reading
		{"1 2.5 'a'\t'b'\t'c'\t'd'", {}},
		{"x 2 'a'\t'b'\t'c'\t'd'", {}},
		{"1 2 a 'b'\t'c'\t'd'", {}},
		{"1 2 'a'\t'b'\t'c'\t'd' 'e'", {{"1", "2", "a", "b", "c", "d"}}},
		// an unclosed quote ends the text
		{"1 2 'a'\t'b'\t'c'\t'd", {}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.text);
		tag_rules list;
		read_all(list, r.text);
		ASSERT_EQ(list.length(), static_cast<SInt32>(r.entries.size()));
		for (SInt32 i = 0; i < list.length(); ++i) {
			const tag_rule* e = list.get_object(i);
			const std::vector<std::string> got = {std::to_string(e->id), std::to_string(e->when), str(e->v1),
				str(e->v2), str(e->v3), str(e->v4)};
			EXPECT_EQ(got, r.entries[static_cast<size_t>(i)]);
		}
	}
}

TEST(TagRules, WritesTheTextFormAndReadsItBack)
{
	struct row {
		std::vector<std::vector<std::string>> entries;  // v1..v4, id and when fixed by position
		const char* label;
		const char* text;
	} rows[] = {
		{{}, "", ""},
		{{{"a", "b", "c", "d"}}, "", "0 10 'a'\t'b'\t'c'\t'd'"},
		{{{"a", "", "", ""}, {"x", "y", "", "z"}}, "", "0 10 'a'\t''\t''\t'' 1 11 'x'\t'y'\t''\t'z'"},
		{{{"it's", "''", "", ""}}, "", "0 10 'it''s'\t''''''\t''\t''"},
		{{{"-", "a", "-", "a\\b"}}, "-", "0 10 ''\t'a'\t''\t'a\\b'"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.text);
		tag_rules list;
		int32 n = 0;
		for (const auto& v : r.entries) {
			list.insert(new tag_rule(n, 10 + n, v[0].c_str(), v[1].c_str(), v[2].c_str(), v[3].c_str()));
			++n;
		}
		const cstring text = list.write(PMString(r.label));
		EXPECT_EQ(str(text), r.text);

		tag_rules back;
		read_all(back, text);
		ASSERT_EQ(back.length(), list.length());
		for (SInt32 i = 0; i < list.length(); ++i) {
			const tag_rule* a = list.get_object(i);
			const tag_rule* b = back.get_object(i);
			EXPECT_EQ(b->id, a->id);
			EXPECT_EQ(b->when, a->when);
			if (*r.label == 0) {
				EXPECT_EQ(str(b->v1), str(a->v1));
				EXPECT_EQ(str(b->v2), str(a->v2));
				EXPECT_EQ(str(b->v3), str(a->v3));
				EXPECT_EQ(str(b->v4), str(a->v4));
			}
		}
	}
}

TEST(TagRules, KindsOfEntryByWhen)
{
	struct row {
		const char* text;
		bool isIf, isElse, isEnd;
	} rows[] = {
		{"1 -2147483647 ''\t''\t''\t''", false, false, true},
		{"1 -2147483646 ''\t''\t''\t''", false, true, false},
		{"1 -2147483645 ''\t''\t''\t''", true, false, false},
		{"1 -5 ''\t''\t''\t''", true, false, false},
		{"1 -1 ''\t''\t''\t''", true, false, false},
		{"1 0 ''\t''\t''\t''", false, false, false},
		{"1 7 ''\t''\t''\t''", false, false, false},
		{"1 -2147483648 ''\t''\t''\t''", false, false, false},
		// the markers by their 32-bit patterns, however the number was written
		{"1 2147483649 ''\t''\t''\t''", false, false, true},
		{"1 0x80000002 ''\t''\t''\t''", false, true, false},
		{"1 4294967291 ''\t''\t''\t''", true, false, false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.text);
		tag_rules list;
		read_all(list, r.text);
		ASSERT_EQ(list.length(), 1);
		const tag_rule* e = list.get_object(0);
		EXPECT_EQ(e->is_if(), r.isIf);
		EXPECT_EQ(e->is_else(), r.isElse);
		EXPECT_EQ(e->is_end(), r.isEnd);
		// written as the 32-bit value, which reads back as the same kind
		tag_rules back;
		read_all(back, list.write(PMString("")));
		ASSERT_EQ(back.length(), 1);
		EXPECT_EQ(back.get_object(0)->when, static_cast<int32>(e->when32()));
		EXPECT_EQ(back.get_object(0)->is_if(), r.isIf);
		EXPECT_EQ(back.get_object(0)->is_end(), r.isEnd);
	}
}

TEST(TagRules, NavigatesIfElseEndBlocks)
{
	// IF, rule, ELSE, rule, END
	tag_rules flat;
	for (std::int32_t w : {kIf, kRule, tag_rule::kElseMarker, kRule, tag_rule::kEndMarker})
		flat.insert(entry(w));
	// IF, IF, END, END
	tag_rules nested;
	for (std::int32_t w : {kIf, kIf, tag_rule::kEndMarker, tag_rule::kEndMarker})
		nested.insert(entry(w));
	// rule, IF, rule, IF, rule, ELSE, rule, END, ELSE, rule, END, rule
	tag_rules deep;
	for (std::int32_t w : {kRule, kIf, kRule, kIf, kRule, tag_rule::kElseMarker, kRule, tag_rule::kEndMarker,
			 tag_rule::kElseMarker, kRule, tag_rule::kEndMarker, kRule})
		deep.insert(entry(w));

	enum op { findIf, findElseEnd, findEnd, level };
	struct row {
		tag_rules* list;
		op what;
		SInt32 pos;
		SInt32 result;
		bool isElse;
	} rows[] = {
		{&flat, findElseEnd, 0, 2, true},
		{&flat, findElseEnd, 2, 2, true},
		{&flat, findElseEnd, 3, 4, false},
		{&flat, findElseEnd, 4, 4, false},
		{&flat, findEnd, 0, 4, false},
		{&flat, findEnd, 2, 4, false},
		{&flat, findIf, 0, 0, false},
		{&flat, findIf, 2, 0, false},
		{&flat, findIf, 4, 0, false},
		{&flat, findIf, 1, 0, false},
		{&flat, level, 0, 0, false},
		{&flat, level, 1, 1, false},
		{&flat, level, 2, 0, false},
		{&flat, level, 3, 1, false},
		{&flat, level, 4, 0, false},
		{&nested, findEnd, 0, 3, false},
		{&nested, findEnd, 1, 2, false},
		{&nested, findIf, 3, 0, false},
		{&nested, findIf, 2, 1, false},
		{&nested, level, 1, 1, false},
		{&nested, level, 2, 1, false},
		{&nested, level, 3, 0, false},
		{&deep, findElseEnd, 1, 8, true},
		{&deep, findElseEnd, 3, 5, true},
		{&deep, findElseEnd, 9, 10, false},
		{&deep, findEnd, 1, 10, false},
		{&deep, findEnd, 3, 7, false},
		{&deep, findIf, 8, 1, false},
		{&deep, findIf, 6, 3, false},
		{&deep, findIf, 0, -1, false},
		{&deep, findIf, 11, -1, false},
		{&deep, level, 0, 0, false},
		{&deep, level, 4, 2, false},
		{&deep, level, 5, 1, false},
		{&deep, level, 9, 1, false},
		{&deep, level, 11, 0, false},
		// nothing found, or no entry at the position
		{&deep, findEnd, 0, -1, false},
		{&deep, findElseEnd, 11, -1, false},
		{&flat, findIf, 5, -1, false},
		{&flat, findIf, -1, -1, false},
		{&flat, findEnd, 5, -1, false},
		{&flat, findElseEnd, 99, -1, false},
		{&flat, level, 5, -1, false},
		{&flat, level, -1, -1, false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << "list " << (r.list == &flat ? "flat" : r.list == &nested ? "nested" : "deep")
										<< " op " << r.what << " pos " << r.pos);
		r.list->get_object(1, true);
		const tag_rule* cursor = r.list->current();
		bool isElse = !r.isElse;
		SInt32 got = -2;
		switch (r.what) {
		case findIf: got = r.list->find_if(r.pos); break;
		case findElseEnd: got = r.list->find_else_end(r.pos, isElse); break;
		case findEnd: got = r.list->find_end(r.pos); break;
		case level: got = r.list->get_nesting_level(r.pos); break;
		}
		EXPECT_EQ(got, r.result);
		if (r.what == findElseEnd) {
			EXPECT_EQ(isElse, r.isElse);
		}
		EXPECT_EQ(r.list->current(), cursor);  // the list's own cursor stays
	}
}

TEST(TagRules, SetDefaultsTakesTheChoiceAtTheDefaultIndex)
{
	struct row {
		int32 index;
		const char* value;
	} rows[] = {{7, "c"}, {3, "c"}, {2, "c"}, {1, "-"}, {0, "a"}, {-1, "a"}};
	for (const row& r : rows) {
		SCOPED_TRACE(r.index);
		StringList choices;
		for (const char* c : {"a", "-", "c"})
			choices.insert(new cstring(c));
		StringList none;
		tag_rule e("rule", 1, 0, "p1", "p2", "p3", "p4", "old", "keep", "", "", &choices, &none, nullptr, nullptr,
			r.index, 1, 0, 0);
		EXPECT_EQ(choices.length(), 0);  // the caller's list comes back empty
		ASSERT_EQ(e.pl1.length(), 3);
		e.set_defaults(PMString("-"));
		// a choice equal to the label becomes empty
		EXPECT_EQ(str(e.v1), std::string(r.value) == "-" ? "" : r.value);
		EXPECT_EQ(str(e.v2), "keep");  // no choices: the value stays
		EXPECT_EQ(str(e.name), "rule");
		EXPECT_EQ(str(e.n1), "p1");
	}
}

TEST(TagRules, TheListOwnsItsEntries)
{
	stDeleted = 0;
	{
		tag_rules list;
		list.insert(new counted_rule(1, kIf));
		list.insert(new counted_rule(2, tag_rule::kEndMarker));
		{
			tag_rules copy(list);  // copies of the entries, not the entries
			ASSERT_EQ(copy.length(), 2);
			EXPECT_NE(copy.get_object(0), list.get_object(0));
			EXPECT_EQ(copy.find_end(0), 1);
		}
		EXPECT_EQ(stDeleted, 0);
		EXPECT_EQ(list.get_object(1)->id, 2);
		tag_rule* taken = list.remove(static_cast<SInt32>(0));
		delete taken;
		EXPECT_EQ(stDeleted, 1);
	}
	EXPECT_EQ(stDeleted, 2);

	stDeleted = 0;
	tag_rules cleared;
	cleared.insert(new counted_rule(1, 0));
	cleared.clear(true);
	EXPECT_EQ(stDeleted, 1);
	EXPECT_EQ(cleared.length(), 0);
}
