// The record ids a story's placeholders get from SetRecordID, which gives
// them directly for the stories set_story_recordID takes: for a table of
// story shapes every placeholder ends with the record id and state the
// record id walker gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../text/story_util.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/tagwalkers.h"
#include "text/ctextmodel.h"

namespace {

using storytest::Story;

// A run of a shape: a placeholder start run (record, class), its end run, a
// paragraph run (outshining: an outshining mark of placeholders) or another
// tagged value.
struct run {
	enum kind { kStart, kEnd, kPara, kOutshining, kValue } what;
	int32 pos;
	int record = 0;
	int cls = 3;
};

struct shape {
	const char* name;
	const char* text;
	std::vector<run> runs;
	bool direct;  // set_story_recordID takes the story (range 0, all text)
};

run start(int32 pos, int record, int cls = 3) { return {run::kStart, pos, record, cls}; }
run end(int32 pos) { return {run::kEnd, pos}; }

std::string value(int record, int cls)
{
	return std::string(cstring(nullptr, "7, %d, 0, 0, '', definition %d 1 11 0 0 0 0 0 0 0", record, cls));
}

void build(Story& s, const shape& sh)
{
	for (const run& r : sh.runs) {
		switch (r.what) {
		case run::kStart:
			s.qz(r.pos, value(r.record, r.cls).c_str());
			break;
		case run::kEnd:
			s.qz(r.pos);
			break;
		case run::kPara:
			s.para(r.pos, "P");
			break;
		case run::kOutshining:
			s.para(r.pos, "P")->set_outshining("qz");
			break;
		case run::kValue:
			s.tv(r.pos, "qz", "x");
			break;
		}
	}
}

// The record id and state of every placeholder start run, in list order.
std::vector<std::string> ids(Story& s)
{
	std::vector<std::string> out;
	clist_iterator<ctext::style> it(&s.m.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (const ctag* t = exact_property<ctag>(r->fProperty); t && t->fData) {
			const idtype id = t->fData->GetID();
			out.push_back(std::to_string(id.l1) + "/" + std::to_string(id.l2) + "/" + std::to_string(id.l3) + "/" +
				std::string(id.s1) + " state " + std::to_string(t->fData->GetState()));
		}
	return out;
}

// The second placeholder keeps its link unless statics change.
void mark_static(Story& s)
{
	int n = 0;
	clist_iterator<ctext::style> it(&s.m.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (const ctag* t = exact_property<ctag>(r->fProperty); t && t->fData && ++n == 2)
			t->fData->SetStaticLink(1);
}

const shape kShapes[] = {
	{"none", "abc", {}, true},
	{"paragraphs only", "ab\ncd", {{run::kPara, 0}, {run::kPara, 3}}, true},
	{"plain", "abc", {start(0, 1), end(3)}, true},
	{"plain inside", "xabcy", {start(1, 1), end(4)}, true},
	{"plain at the end", "xab", {start(1, 1), end(3)}, true},
	{"one character at the end", "xab", {start(2, 1), end(3)}, true},
	{"two apart", "ab cd", {start(0, 1), end(2), start(3, 2), end(5)}, true},
	{"side by side", "abcd", {start(0, 1), end(2), start(2, 2), end(4)}, true},
	{"with paragraphs", "ab\ncd", {{run::kPara, 0}, start(0, 1), end(1), {run::kPara, 3}, start(3, 2), end(5)}, true},
	{"equal tags parted by a line feed", "ab\ncd", {start(0, 1), end(2), start(3, 1), end(5)}, false},
	{"tags parted by line feeds", "ab\n\ncd", {start(0, 1), end(2), start(4, 2), end(6)}, true},
	{"equal tags parted by line feeds", "ab\n\ncd", {start(0, 1), end(2), start(4, 1), end(6)}, false},
	{"equal tags parted by a paragraph run", "ab\ncd", {start(0, 1), end(2), {run::kPara, 3}, start(3, 1), end(5)},
		false},
	{"equal tags parted by other text", "ab\nxcd", {start(0, 1), end(2), start(4, 1), end(6)}, true},
	{"nested", "abcde", {start(0, 1), start(1, 2), end(3), end(5)}, false},
	{"overlapping", "abcde", {start(0, 1), start(2, 2), end(3), end(5)}, false},
	{"nested at one start", "abcd", {start(0, 1), start(0, 2), end(2), end(4)}, false},
	{"outshining", "a\nb", {start(1, 1), end(2), {run::kOutshining, 2}, start(2, 2), end(3)}, true},
	{"outshining after a longer range", "a\n\nb", {start(1, 1), end(3), {run::kOutshining, 3}, start(3, 2), end(4)},
		true},
	{"outshining before a gap", "ab\nc", {start(0, 1), end(1), {run::kOutshining, 3}, start(3, 2), end(4)}, true},
	{"mark without line feed", "abc", {start(1, 1), end(2), {run::kOutshining, 2}, start(2, 2), end(3)}, true},
	{"reaching behind the text", "ab", {start(0, 1), end(4)}, false},
	{"starting at the text's end", "ab", {start(2, 1), end(3)}, false},
	{"empty", "ab", {start(1, 1), end(1)}, false},
	{"open", "abc", {start(1, 1)}, false},
	{"end alone", "abc", {end(1), start(1, 1), end(2)}, false},
	{"out of order", "ab cd", {start(3, 2), end(5), start(0, 1), end(2)}, false},
	{"another run of the name", "abcd", {start(0, 1), end(2), {run::kValue, 3}}, false},
	{"classes", "ab cd ef", {start(0, 1, 3), end(2), start(3, 2, 4), end(5), start(6, 3, 3), end(8)}, true},
	{"many", "abcdefghij",
		{start(0, 1), end(1), start(1, 2), end(2), start(2, 3), end(3), start(3, 4), end(4), start(4, 5), end(5),
			start(5, 6), end(6), start(6, 7), end(7), start(7, 8), end(8), start(8, 9), end(9)},
		false},
};

}  // namespace

TEST(StoryRecordIDs, GivesTheIdsTheWalkGives)
{
	const idtype id(41, 42, 43, cstring("s"));
	for (const shape& sh : kShapes) {
		Story probe(sh.text);
		build(probe, sh);
		const int32 total = probe.m.TotalLength();
		const int32 textLen = probe.m.fText->length();
		for (const int32 classID : {0, 3}) {
			for (const bool statics : {false, true}) {
				const std::vector<std::pair<int32, int32>> ranges = {{0, std::max<int32>(total, 1)}, {0, -1},
					{0, textLen}, {0, 1}, {1, total}, {0, 0}, {-1, -1}, {-1, textLen}, {-1, textLen + 1}};
				for (const auto& [pos, len] : ranges) {
					const std::string name = std::string(sh.name) + " class " + std::to_string(classID) +
						(statics ? " statics " : " ") + std::to_string(pos) + "+" + std::to_string(len);
					Story walked(sh.text), given(sh.text);
					build(walked, sh);
					build(given, sh);
					mark_static(walked);
					mark_static(given);
					DataLinkSetRecordIDStoryCallback walker(id, classID, nullptr, statics);
					const ErrorCode walk = walker.DataLinkStoryCallback::Callback(&walked.m, pos, len);
					EXPECT_EQ(DataLinkTagUtils::SetRecordID(&given.m, classID, id, pos, len, nullptr, statics), walk)
						<< name;
					EXPECT_EQ(ids(given), ids(walked)) << name;
					// The walker's own walk gives the same.
					Story again(sh.text);
					build(again, sh);
					mark_static(again);
					DataLinkSetRecordIDStoryCallback direct(id, classID, nullptr, statics);
					EXPECT_EQ(direct.Callback(&again.m, pos, len), walk) << name;
					EXPECT_EQ(ids(again), ids(walked)) << name;
				}
			}
		}
		// The range from the start over all text is given directly for the
		// shapes the direct entry takes; nothing changes where it does not.
		Story direct(sh.text);
		build(direct, sh);
		const std::vector<std::string> before = ids(direct);
		EXPECT_EQ(DataLinkTagUtils::set_story_recordID(&direct.m, 0, id, 0, total, false), sh.direct) << sh.name;
		if (!sh.direct) {
			EXPECT_EQ(ids(direct), before) << sh.name;
		}
	}
}

// A story without text is taken only without placeholders.
TEST(StoryRecordIDs, StoryWithoutText)
{
	ctextmodel none(UIDRef::gNull, nullptr, nullptr);
	EXPECT_FALSE(DataLinkTagUtils::set_story_recordID(&none, 0, idtype(1, 0, 0, cstring()), 0, 1, false));
	EXPECT_FALSE(DataLinkTagUtils::set_story_recordID(nullptr, 0, idtype(1, 0, 0, cstring()), 0, 1, false));
	Story empty("");
	EXPECT_TRUE(DataLinkTagUtils::set_story_recordID(&empty.m, 0, idtype(1, 0, 0, cstring()), 0, 1, false));
}
