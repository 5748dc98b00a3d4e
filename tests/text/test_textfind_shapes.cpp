// The range and placeholder searches over stories of many shapes, each
// answer held against a plain walk over the runs in list order. The
// stories are made and dropped one after another, so that each one's
// searches start from whatever the stories before it left behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/frametags.h"
#include "story_util.h"

namespace find_shapes {

using storytest::Found;
using storytest::kNone;
using storytest::Story;

std::vector<ctext::style*> runs_of(ctextmodel& m)
{
	std::vector<ctext::style*> runs;
	clist_iterator<ctext::style> it(&m.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		runs.push_back(r);
	return runs;
}

IDataLinkDataTagTextAttr* tag_of(ctext::style* r)
{
	return r && r->fProperty
		? dynamic_cast<IDataLinkDataTagTextAttr*>(r->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR))
		: nullptr;
}

// The text between two positions is there and nothing but line feeds.
bool feeds_only(ctextmodel& m, int32 from, int32 to)
{
	if (to - from < 1)
		return false;
	const std::string t(m.get_text(from, to - from, ctextmodel::kPlain));
	return !t.empty() && t.find_first_not_of('\n') == std::string::npos;
}

// The range of name covering pos, walked plainly: the first start run in
// list order at or before pos whose end run (the next end run of the name)
// lies behind pos; the walk ends at the first run behind pos and at a start
// without end run. Paragraph runs only at pos. Placeholders then take in
// their neighbours of the same tag across line feeds in direction.
Found reference(ctextmodel& m, const char* name, int32 pos, ctextmodel::WalkDirection dir)
{
	const std::vector<ctext::style*> runs = runs_of(m);
	const std::string n(name);
	const auto named = [&](long i) { return runs[static_cast<size_t>(i)]->fProperty && runs[static_cast<size_t>(i)]->named(n); };
	const auto at = [&](long i) { return runs[static_cast<size_t>(i)]->get_pos(); };
	const long count = static_cast<long>(runs.size());
	const auto end_from = [&](long i) {
		for (long j = i; j < count; ++j)
			if (named(j) && runs[static_cast<size_t>(j)]->is_end())
				return j;
		return -1L;
	};
	long s = -1, e = -1;
	for (long i = 0; i < count && at(i) <= pos; ++i) {
		if (!named(i))
			continue;
		if (n == "ParaStyle") {
			if (at(i) == pos)
				return {pos, 1};
			continue;
		}
		if (runs[static_cast<size_t>(i)]->is_end())
			continue;
		const long end = end_from(i);
		if (end < 0)
			return kNone;
		if (at(end) <= pos)
			continue;
		s = i;
		e = end;
		break;
	}
	if (s < 0)
		return kNone;
	if (n != "qz")
		return {at(s), at(e) - at(s)};
	// The next placeholder run from i in step, -1 at a run without property.
	const auto next_qz = [&](long i, long step) {
		for (long k = i + step; k >= 0 && k < count; k += step) {
			if (!runs[static_cast<size_t>(k)]->fProperty)
				return -1L;
			if (named(k))
				return k;
		}
		return -1L;
	};
	const auto same_tag = [&](long i, long j) {
		IDataLinkDataTagTextAttr* a = tag_of(runs[static_cast<size_t>(i)]);
		IDataLinkDataTagTextAttr* b = tag_of(runs[static_cast<size_t>(j)]);
		return a && b && !qz_tag_changed(a, b);
	};
	if (dir == ctextmodel::kBackward) {
		for (long k = next_qz(s, -1); k >= 0 && feeds_only(m, at(k), at(s)); k = next_qz(s, -1)) {
			long s2 = k;
			while (s2 >= 0 && !(named(s2) && runs[static_cast<size_t>(s2)]->is_start()))
				--s2;
			if (s2 < 0 || !same_tag(s2, s))
				break;
			s = s2;
		}
	} else {
		for (long k = next_qz(e, 1); k >= 0 && feeds_only(m, at(e), at(k)) && same_tag(s, k); k = next_qz(e, 1)) {
			const long e2 = end_from(k);
			if (e2 < 0)
				break;
			e = e2;
		}
	}
	return {at(s), at(e) - at(s)};
}

// Whether the line feed at pos (kForward) or in front of it (kBackward) is
// an outshining mark for name, walked plainly: the first paragraph run in
// list order behind the line feed, its outshining name and direction.
bool reference_outshining(ctextmodel& m, const char* name, int32 pos, ctextmodel::WalkDirection dir)
{
	const int32 charAt = dir == ctextmodel::kForward ? pos : pos - 1;
	if (charAt < 0 || charAt >= m.fText->length() || std::string(m.get_text(charAt, 1, ctextmodel::kPlain)) != "\n")
		return false;
	const int32 paraAt = charAt + 1;
	for (ctext::style* r : runs_of(m)) {
		if (r->get_pos() != paraAt || !r->is_para())
			continue;
		if (std::string(name) == "qz" &&
			((r->fOutshiningDirection == 1 && dir == ctextmodel::kBackward) ||
				(r->fOutshiningDirection == 2 && dir == ctextmodel::kForward)))
			return false;
		return r->outshining() == name;
	}
	return false;
}

// One run of a shape: a placeholder start (its tag), a placeholder end,
// a paragraph run, or a range of another name (an empty value ends it).
struct Run {
	char kind;  // 'q' start, 'e' end, 'p' paragraph, 'c' cColor
	int32 pos;
	const char* value;
};

struct Shape {
	const char* name;
	const char* text;
	std::vector<Run> runs;
};

const char* const kA = " 5, 100";
const char* const kB = " 5, 101";

void add_runs(Story& st, const std::vector<Run>& runs)
{
	for (const Run& r : runs) {
		switch (r.kind) {
		case 'q': st.qz(r.pos, r.value); break;
		case 'e': st.qz(r.pos); break;
		case 'p': {
			// Paragraph "P" is an outshining mark of placeholders, "R" one
			// of them leaning right.
			ctext::style* para = st.para(r.pos, r.value);
			if (std::string(r.value) != "Q")
				para->set_outshining("qz");
			if (std::string(r.value) == "R")
				para->fOutshiningDirection = 2;
			break;
		}
		default: st.tv(r.pos, "cColor", r.value); break;
		}
	}
}

std::vector<Shape> shapes()
{
	std::vector<Shape> out = {
		{"no runs", "abcdef", {}},
		{"one placeholder", "abcdef", {{'q', 1, kA}, {'e', 4, ""}}},
		{"two across a feed", "ab\ncd", {{'q', 0, kA}, {'e', 2, ""}, {'q', 3, kA}, {'e', 5, ""}}},
		{"three across feeds", "ab\n\ncd\nef",
			{{'q', 0, kA}, {'e', 2, ""}, {'q', 4, kA}, {'e', 6, ""}, {'q', 7, kA}, {'e', 9, ""}}},
		{"other tags across a feed", "ab\ncd", {{'q', 0, kA}, {'e', 2, ""}, {'q', 3, kB}, {'e', 5, ""}}},
		{"adjacent", "abcd", {{'q', 0, kA}, {'e', 2, ""}, {'q', 2, kA}, {'e', 4, ""}}},
		{"nested starts", "abcdefghij", {{'q', 0, kA}, {'q', 1, kB}, {'e', 3, ""}, {'e', 5, ""}}},
		{"unclosed", "abcdefghij", {{'q', 0, kA}, {'e', 2, ""}, {'q', 4, kB}}},
		{"out of order", "abcdefghij", {{'q', 6, kA}, {'e', 8, ""}, {'q', 1, kB}, {'e', 3, ""}}},
		{"with paragraphs", "ab\ncd\nef",
			{{'p', 0, "P"}, {'q', 0, kA}, {'e', 2, ""}, {'p', 3, "Q"}, {'q', 3, kA}, {'e', 5, ""}, {'p', 6, "P"}}},
		{"with colours", "abcdefgh",
			{{'c', 0, "Red"}, {'q', 1, kA}, {'c', 2, ""}, {'e', 3, ""}, {'c', 4, "Blue"}, {'c', 6, ""}}},
		{"two-byte characters", "\xC3\xA9\xC3\xA9\n\ncd", {{'q', 0, kA}, {'e', 2, ""}, {'q', 4, kA}, {'e', 6, ""}}},
		{"end runs only", "abcd", {{'e', 1, ""}, {'e', 3, ""}}},
		{"paragraph marks", "a\nb\n\nc\n", {{'p', 2, "P"}, {'p', 4, "R"}, {'q', 4, kA}, {'e', 5, ""}, {'p', 5, "Q"}, {'p', 7, "P"}}},
		{"line feeds without paragraphs", "a\nb\n\nc\n", {{'q', 2, kA}, {'e', 3, ""}, {'q', 5, kA}, {'e', 6, ""}}},
	};
	// A long story: placeholders of two tags in turn, line feeds between.
	Shape many{"many placeholders", nullptr, {}};
	static std::string longText;
	longText.clear();
	for (int32 i = 0; i < 200; ++i) {
		const int32 at = static_cast<int32>(longText.size());
		longText += i % 3 == 2 ? "ab " : "ab\n";
		many.runs.push_back({'q', at, i % 4 < 2 ? kA : kB});
		many.runs.push_back({'e', at + 2, ""});
	}
	many.text = longText.c_str();
	out.push_back(many);
	return out;
}

void expect_as_the_walk(const Shape& shape)
{
	Story st(shape.text);
	add_runs(st, shape.runs);
	const int32 n = st.m.fText->length();
	for (int32 pos = -1; pos <= n + 1; ++pos) {
		for (ctextmodel::WalkDirection dir : {ctextmodel::kForward, ctextmodel::kBackward}) {
			const Found want = reference(st.m, "qz", pos, dir);
			int32 p = 7, l = 7;
			InterfacePtr<IDataLinkDataTagTextAttr> tag = st.m.find_placeholder(pos, p, l, dir);
			EXPECT_EQ(Found({p, l}), want) << shape.name << " placeholder at " << pos << " dir " << dir;
			EXPECT_EQ(!tag, want == kNone) << shape.name << " at " << pos;
			ctext::style* end = nullptr;
			p = l = 7;
			ctext::style* start = st.m.find_style(cstring("qz"), pos, p, l, end, dir);
			EXPECT_EQ(Found({p, l}), want) << shape.name << " qz at " << pos << " dir " << dir;
			EXPECT_EQ(start != nullptr, end != nullptr) << shape.name << " at " << pos;
		}
		for (const char* name : {"qz", "outqz"})
			for (ctextmodel::WalkDirection dir : {ctextmodel::kForward, ctextmodel::kBackward})
				EXPECT_EQ(st.m.is_outshining_style(cstring(name), pos, dir), reference_outshining(st.m, name, pos, dir))
					<< shape.name << " outshining " << name << " at " << pos << " dir " << dir;
		for (const char* name : {"cColor", "ParaStyle"}) {
			int32 p = 7, l = 7;
			ctext::style* end = nullptr;
			st.m.find_style(cstring(name), pos, p, l, end, ctextmodel::kForward);
			EXPECT_EQ(Found({p, l}), reference(st.m, name, pos, ctextmodel::kForward))
				<< shape.name << " " << name << " at " << pos;
		}
	}
}

}  // namespace find_shapes

TEST(TextFindShapes, SearchesAnswerAsThePlainWalk)
{
	const std::vector<find_shapes::Shape> all = find_shapes::shapes();
	// Forward, then backward through the table: each story follows stories
	// of other shapes.
	for (const find_shapes::Shape& shape : all)
		find_shapes::expect_as_the_walk(shape);
	for (auto it = all.rbegin(); it != all.rend(); ++it)
		find_shapes::expect_as_the_walk(*it);
}

// A story whose runs change between searches answers for its runs as they
// are, and the next story answers for its own runs.
TEST(TextFindShapes, SearchesFollowChangesAcrossStories)
{
	for (const find_shapes::Shape& shape : find_shapes::shapes()) {
		storytest::Story st(shape.text);
		find_shapes::add_runs(st, shape.runs);
		int32 p = 0, l = 0;
		st.m.find_placeholder(1, p, l, ctextmodel::kBackward);
		// A placeholder over the last two characters, added after a search.
		const int32 n = st.m.fText->length();
		st.qz(n - 2, find_shapes::kB);
		st.qz(n);
		for (int32 pos = 0; pos <= n; ++pos) {
			p = l = 7;
			st.m.find_placeholder(pos, p, l, ctextmodel::kBackward);
			EXPECT_EQ(storytest::Found({p, l}), find_shapes::reference(st.m, "qz", pos, ctextmodel::kBackward))
				<< shape.name << " at " << pos;
		}
	}
}
