// Moves of run positions left pending in a run list: every way a run can be
// reached (its index, a pointer held across edits, a walk of the list, a
// copy of the list, a change of the list) sees the position an eager move
// would have given, also when reads come in between the edits of a pass
// from back to front.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_test_util.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

using texttest::run_of;

ctext::style* color_run(int32 pos) { return ctext::style::new_style(UIDRef::gNull, "<cColor:Red>", pos, nullptr); }

// A run list and the positions an eager move gives (model, in list order).
struct Runs {
	ctext::styles list;
	std::vector<ctext::style*> runs;
	std::vector<int32> model;

	explicit Runs(int count)
	{
		for (int i = 0; i < count; ++i)
			add_back(color_run(2 * i), 2 * i);
	}
	~Runs() { list.clear(true); }
	void add_back(ctext::style* r, int32 pos)
	{
		list.insert(r);
		runs.push_back(r);
		model.push_back(pos);
	}
	void shift(size_t from, int32 by)
	{
		list.shift_tail(static_cast<SInt32>(from), by);
		for (size_t i = from; i < model.size(); ++i)
			model[i] += by;
	}
	// A new run at pos put in at index at by insert_near.
	void insert_near(size_t at, int32 pos)
	{
		std::vector<ctext::style*> one{color_run(pos)};
		list.insert_near(static_cast<SInt32>(at), one.begin(), one.end());
		runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), one[0]);
		model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), pos);
	}
	// By index: the moves stay pending.
	std::string by_index() const
	{
		std::string out;
		for (size_t i = 0; i < runs.size(); ++i)
			out += std::to_string(list.pos_at(static_cast<SInt32>(i), runs[i])) + " ";
		return out;
	}
	std::string expected() const
	{
		std::string out;
		for (int32 p : model)
			out += std::to_string(p) + " ";
		return out;
	}
	std::string by_walk(ctext::styles& l) const
	{
		std::string out;
		clist_iterator<ctext::style> it(&l);
		for (ctext::style* r = it.first(); r; r = it.next())
			out += std::to_string(r->get_pos()) + " ";
		return out;
	}
};

}  // namespace

TEST(RunShifts, EveryAccessSeesTheEagerPositions)
{
	// Each row: the moves (index from, by) made before the reads, and the
	// way the runs are read then.
	enum Read { kIndex, kPointer, kWalk, kCopy, kSetPos, kSetPosAt, kInsertFront, kInsertBehind, kRemove, kReplace };
	const struct {
		std::vector<std::pair<size_t, int32>> moves;
		Read read;
		bool stillPending;  // the moves are still pending after the reads
	} cases[] = {
		{{{8, 3}, {5, -1}, {2, 4}}, kIndex, true},
		{{{8, 3}, {9, 2}, {5, -1}}, kIndex, true},  // a shorter tail after a longer one
		{{{0, 5}, {11, -7}}, kIndex, true},
		{{{6, 2}, {3, 1}}, kPointer, false},
		{{{6, 2}, {3, 1}}, kWalk, false},
		{{{6, 2}, {3, 1}}, kCopy, false},
		{{{10, 1}, {4, 3}}, kSetPos, false},
		{{{10, 1}, {4, 3}}, kSetPosAt, true},
		{{{10, 1}, {4, 3}}, kInsertFront, true},
		{{{10, 1}, {4, 3}}, kInsertBehind, false},
		{{{10, 1}, {4, 3}}, kRemove, false},
		{{{10, 1}, {4, 3}}, kReplace, false},
	};
	for (const auto& c : cases) {
		Runs r(12);
		ctext::style* held = r.runs.back();
		for (auto [from, by] : c.moves)
			r.shift(from, by);
		EXPECT_TRUE(r.list.shifted());
		SCOPED_TRACE(static_cast<int>(c.read));
		switch (c.read) {
		case kIndex:
			EXPECT_EQ(r.by_index(), r.expected());
			break;
		case kPointer:
			EXPECT_EQ(held->get_pos(), r.model.back());
			break;
		case kWalk:
			EXPECT_EQ(r.by_walk(r.list), r.expected());
			break;
		case kCopy: {
			ctext::styles copy(r.list);
			EXPECT_EQ(r.by_walk(copy), r.expected());
			copy.clear(false);
			break;
		}
		case kSetPos:
			// A run behind the moves written directly: the others keep theirs.
			r.runs[11]->set_pos(100);
			r.model[11] = 100;
			break;
		case kSetPosAt:
			r.list.set_pos_at(11, r.runs[11], 100);
			r.model[11] = 100;
			EXPECT_EQ(r.by_index(), r.expected());
			break;
		case kInsertFront:
			// In front of every moved run: the moves stay pending.
			r.insert_near(1, 1);
			EXPECT_EQ(r.by_index(), r.expected());
			break;
		case kInsertBehind:
			r.insert_near(11, 30);
			break;
		case kRemove:
			delete r.list.remove(static_cast<SInt32>(6));
			r.runs.erase(r.runs.begin() + 6);
			r.model.erase(r.model.begin() + 6);
			break;
		case kReplace: {
			ctext::style* fresh = color_run(50);
			delete r.list.replace(r.runs[7], fresh);
			r.runs[7] = fresh;
			r.model[7] = 50;
			break;
		}
		}
		EXPECT_EQ(r.list.shifted(), c.stillPending);
		EXPECT_EQ(r.by_index(), r.expected());
		EXPECT_EQ(r.by_walk(r.list), r.expected());
		EXPECT_FALSE(r.list.shifted());
	}
	EXPECT_EQ(ctext::styles::sShiftedLists, 0);
}

TEST(RunShifts, ManyMovesOverAGrowingTail)
{
	// Moves from back to front over more runs than the first tree holds,
	// with reads by index in between and a walk at the end.
	Runs r(300);
	for (size_t from = 300; from-- > 0;) {
		r.shift(from, static_cast<int32>(from % 7) - 3);
		if (from % 50 == 0) {
			EXPECT_EQ(r.by_index(), r.expected()) << from;
		}
	}
	EXPECT_EQ(r.by_walk(r.list), r.expected());
}

namespace {

std::string story_dump(ctextmodel& story)
{
	std::string out = std::string(story.fText->fText) + "|";
	clist_iterator<ctext::style> it(&story.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		out += run_of(r);
	return out;
}

}  // namespace

TEST(RunShifts, BackToFrontReplacementsMatchEagerOnes)
{
	// The placeholders of a story replaced from the last to the first, as
	// a load does, by plain and by tagged text; in between, reads of every
	// kind (none, the placeholder searches, a held run, a walk of all runs
	// as a script does). A second story applies every move at once and lists
	// its placeholders again after each edit.
	const int n = 9;
	std::string text = "%!TT";
	// Every other tag holds a coloured range, which its replacement drops.
	for (int i = 1; i <= n; ++i)
		text += "a<qz: 7, " + std::to_string(i) + ", 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0>" +
			(i % 2 ? "x" : "<cColor:Red>x<cColor:>") + "<qz:> ";
	ctextmodel story(UIDRef(), nullptr, nullptr);
	ctextmodel eager(UIDRef(), nullptr, nullptr);
	story.insert_text(cstring(text), -1, false, nullptr, false, cstring(), 1);
	eager.insert_text(cstring(text), -1, false, nullptr, false, cstring(), 1);
	ctext::style* held = story.fText->fStyles.last();
	ctext::style* heldEager = eager.fText->fStyles.last();
	const char* const values[] = {"value", "%!TT<cColor:Red>v<cColor:>", "", "%!TTw", "longer value"};
	int32 at = story.TotalLength() - 1;
	int32 atEager = at;
	for (int k = 0; k < n; ++k) {
		SCOPED_TRACE(k);
		int32 start = -1, len = 0, startEager = -1, lenEager = 0;
		// As the walk of a load: the tag at the position, else the one in
		// front of it.
		while (at >= 0 && !story.find_placeholder(at, start, len, false, ctextmodel::kBackward))
			at = story.previous_placeholder_run(at);
		while (atEager >= 0 && !eager.find_placeholder(atEager, startEager, lenEager, false, ctextmodel::kBackward))
			atEager = eager.previous_placeholder_run(atEager);
		ASSERT_GE(at, 0);
		ASSERT_EQ(start, startEager);
		ASSERT_EQ(len, lenEager);
		const cstring value(values[k % 5]);
		ASSERT_EQ(story.replace_text(value, start, len, false, cstring(), 0), 0);
		ASSERT_EQ(eager.replace_text(value, start, len, false, cstring(), 0), 0);
		eager.fText->fStyles.apply_shifts();
		// The same list, changed: its placeholder list is made again at the
		// next search, without run indices left to move.
		eager.fText->fStyles.insert(eager.fText->fStyles.remove_last());
		// The first replacement leaves the moves of the runs behind it
		// pending (the next one, dropping a range, makes them first).
		if (k == 0) {
			EXPECT_TRUE(story.fText->fStyles.shifted());
		}
		switch (k % 4) {
		case 0:
			break;  // the next edit follows at once
		case 1: {
			// The searches by index see every placeholder where the eager
			// story has it (the moves stay pending).
			for (int32 p = 0; p < story.TotalLength(); p += 3) {
				int32 s1 = -1, l1 = 0, s2 = -1, l2 = 0;
				const bool f1 = story.find_placeholder(p, s1, l1, false, ctextmodel::kForward) != nullptr;
				const bool f2 = eager.find_placeholder(p, s2, l2, false, ctextmodel::kForward) != nullptr;
				EXPECT_EQ(f1, f2) << p;
				EXPECT_EQ(s1, s2) << p;
				EXPECT_EQ(l1, l2) << p;
				EXPECT_EQ(story.previous_placeholder_run(p), eager.previous_placeholder_run(p)) << p;
			}
			break;
		}
		case 2: {
			EXPECT_EQ(held->get_pos(), heldEager->get_pos());
			// A run put in between, as a script may.
			for (ctextmodel* m : {&story, &eager})
				m->fText->insert_style(start + 1, new ctaggedval("cColor", "Blue", IID_IDEFAULTIID), nullptr,
					ctext::kLeanDefault);
			break;
		}
		case 3:
			EXPECT_EQ(story_dump(story), story_dump(eager));
			break;
		}
		at = start - 1;
		atEager = startEager - 1;
	}
	EXPECT_EQ(story_dump(story), story_dump(eager));
	EXPECT_EQ(ctext::styles::sShiftedLists, 0);
}
