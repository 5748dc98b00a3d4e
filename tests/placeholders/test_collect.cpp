// The collection of placeholders into tag references: the collecting walker
// with every tag or only the best one, its filters and a missing result list;
// the choice of
// the first frame in a reading direction and the frame queries on null
// references.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/funcvars.h"
#include "placeholders/tagrefs.h"
#include "placeholders/tagwalkers.h"
#include "text/ctextmodel.h"

namespace {

// The two %d slots take the placeholder ID and the record ID in that order; the rest is fixed.
// ph(7, 1) therefore gives "<qz: 7, 1, 0, 0, '', definition ...>", and the closing "<qz:>" must be
// added by the caller after the tagged text.
const char* const kCollectedTag = "<qz: %d, %d, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0>";

struct tagged_story {
	ctextmodel m{UIDRef(), nullptr, nullptr};
	// The markers are consumed on insertion and take up no text positions, so the positions
	// checked in the tests count the plain characters alone. The "%!TT" prefix goes in front of
	// the string here, and callers pass just the tagged text.
	explicit tagged_story(const std::string& tagged)
	{
		m.insert_text(cstring("%!TT" + tagged), -1, false, nullptr, false, cstring(), 1);
	}
};

std::string ph(int placeholder, int id) { return std::string(cstring(nullptr, kCollectedTag, placeholder, id)); }

// Keeps the order of the list instead of sorting, so comparing with an expected vector checks the
// order of collection as well as the hits.
std::vector<int32> starts(tagrefs& list)
{
	std::vector<int32> out;
	clist_iterator<tagref> it(&list);
	for (tagref* r = it.first(); r; r = it.next())
		out.push_back(r->startPos);
	return out;
}

}  // namespace

TEST(CollectTagrefs, EveryTagOrTheBestOne)
{
	// Record 0 is no link for a walk that wants linked ones.
	tagged_story s(ph(7, 1) + "ab<qz:> " + ph(9, 0) + "c<qz:> " + ph(8, 3) + "d<qz:>");
	struct Case {
		const char* name;
		tagref::findType type;
		bool mustLinked;
		bool coordinates;
		std::vector<int32> expected;
	};
	// Without its markers the story reads "ab c d", so the three tags start at 0, 3 and 5. The one
	// at 3 has record ID 0 and drops out where mustLinked is true. The walk runs from the end,
	// which is why 5 comes before 0 in the expected lists.
	const std::vector<Case> cases = {
		{"every linked tag, from the end", tagref::firstIgnore, true, true, {5, 0}},
		{"every tag", tagref::firstIgnore, false, false, {5, 3, 0}},
		{"without coordinates each tag is kept", tagref::firstLeftTop, true, false, {5, 0}},
		// Equal boxes: the first found (the last in the text) stays.
		{"the best one", tagref::firstLeftTop, true, true, {5}},
		{"any type but four keeps the first", tagref::findAny, true, true, {5}},
	};
	for (const Case& c : cases) {
		// A new list and walker for each case keep the hits of one case from competing with, or
		// adding to, those of the next.
		tagrefs found;
		DataLinkCollectStoryCallback walker(&found, c.type, nullptr, c.mustLinked, c.coordinates);
		EXPECT_EQ(walker.Callback(&s.m, -1, -1), 0) << c.name;
		EXPECT_EQ(starts(found), c.expected) << c.name;
	}
	tagrefs found;
	DataLinkCollectStoryCallback walker(&found, tagref::firstIgnore, nullptr, true, true);
	walker.Callback(&s.m, -1, -1);
	// The first entry of the list is the last tag in the text, the "d" of placeholder 8. Its range
	// is half open: it starts at 5 and ends at 6.
	const tagref* last = found.first();
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->endPos, 6);
	EXPECT_EQ(last->textModel, &s.m);
	EXPECT_FALSE(last->isFrame);
	EXPECT_EQ(last->tag->GetPlaceholderID(), 8);
	EXPECT_EQ(last->ownerStartPos, -1);
	EXPECT_EQ(last->ownerEndPos, 0);

	// Only the placeholders of the definitions given.
	PlaceholderDefinitions_ only8;
	// The filter compares placeholder IDs: of the two linked tags, 7 at position 0 and 8 at
	// position 5, just the second passes. The walker is handed the address of this list, so the
	// list is cleared after the walk and not before.
	only8.insert(new PlaceholderDefinition(8), -1);
	tagrefs filtered;
	DataLinkCollectStoryCallback byDefinition(&filtered, tagref::firstIgnore, &only8, true, false);
	byDefinition.Callback(&s.m, -1, -1);
	EXPECT_EQ(starts(filtered), std::vector<int32>{5});
	only8.clear(true);
}

TEST(CollectTagrefs, WithoutListTheWalkStops)
{
	// Both tags are linked and would be collected if there were a list, so the -1 comes from the
	// missing list and not from a story without hits. The walker also keeps its own status, -1199,
	// next to the return value.
	tagged_story s(ph(7, 1) + "a<qz:> " + ph(7, 2) + "b<qz:>");
	DataLinkCollectStoryCallback walker(nullptr, tagref::firstIgnore, nullptr, true, false);
	EXPECT_EQ(walker.Callback(&s.m, -1, -1), -1);
	EXPECT_EQ(walker.fRunStatus, -1199);
	// Mode 0 walkers do not take tag references.
	idlist ids;
	// This constructor takes a list of record IDs and a mode instead of a tagrefs list. It must
	// leave fTagrefs null and type at 0, so that the walker is not mistaken for one that collects
	// references.
	DataLinkCollectStoryCallback recordIds(&ids, 3);
	EXPECT_EQ(recordIds.type, 0);
	EXPECT_EQ(recordIds.fTagrefs, nullptr);
}

TEST(FrameChoice, IsBetterFrame)
{
	const PMRect_ page(0, 0, 600, 800);
	struct Case {
		tagref::findType type;
		PMRect_ alt, neu;
		bool better;
	};
	// Rectangles are given as left, top, right, bottom, and better means that neu should replace
	// alt. For firstLeftTop the sums of left and top are compared: 10 + 10 = 20 against 5 + 10 =
	// 15 makes the new frame better, while 20 + 10 = 30 does not. For firstOuterTop and
	// firstIgnore the first frame stays, although {0, 0, 5, 5} lies nearer to the page corner.
	const std::vector<Case> cases = {
		{tagref::firstLeftTop, {10, 10, 50, 50}, {5, 10, 50, 50}, true},
		{tagref::firstLeftTop, {10, 10, 50, 50}, {20, 10, 50, 50}, false},
		// Equal Left + Top: the higher one wins, equal tops keep the first.
		{tagref::firstLeftTop, {10, 20, 50, 50}, {20, 10, 50, 50}, true},
		{tagref::firstLeftTop, {10, 10, 50, 50}, {10, 10, 60, 60}, false},
		{tagref::firstRightTop, {10, 10, 50, 50}, {30, 10, 60, 50}, true},
		{tagref::firstRightTop, {10, 10, 50, 50}, {10, 10, 50, 40}, true},
		{tagref::firstLeftBottom, {30, 10, 50, 50}, {10, 10, 50, 50}, true},
		{tagref::firstLeftBottom, {10, 10, 50, 50}, {10, 10, 50, 60}, true},
		{tagref::firstRightBottom, {10, 10, 50, 50}, {10, 10, 60, 60}, true},
		{tagref::firstRightBottom, {10, 10, 60, 60}, {10, 10, 50, 50}, false},
		{tagref::firstOuterTop, {10, 10, 50, 50}, {0, 0, 5, 5}, false},
		{tagref::firstIgnore, {10, 10, 50, 50}, {0, 0, 5, 5}, false},
	};
	for (size_t i = 0; i < cases.size(); ++i) {
		const Case& c = cases[i];
		EXPECT_EQ(DataLinkTagUtils::IsBetterFrame(c.alt, c.neu, c.type, page), c.better) << "case " << i;
	}
}

TEST(FrameChoice, NullReferences)
{
	// Starts with ones so that the zero rectangle expected below must have been written by the
	// call.
	PMRect_ pageRect(1, 1, 1, 1);
	EXPECT_EQ(DataLinkTagUtils::GetFrameRect(UIDRef(), &pageRect), PMRect_(0, 0, 0, 0));
	EXPECT_EQ(pageRect, PMRect_(0, 0, 0, 0));
	EXPECT_EQ(GetFrameRect(UIDRef()), PMRect_(0, 0, 0, 0));
	EXPECT_FALSE(GetPageRef(UIDRef(), true));
	UIDRef none;
	// A sort comparison has to be false for equal elements, otherwise the order is not a valid one
	// for sorting. A null pointer also compares as false.
	EXPECT_FALSE(sortFrames(&none, &none));
	EXPECT_FALSE(sortFrames(nullptr, &none));
	UIDList empty;
	SortFrames(empty);
	EXPECT_EQ(empty.size(), 0);
	AddSubframes(empty, UIDRef());
	EXPECT_EQ(empty.size(), 0);
	EXPECT_EQ(DataLinkTagUtils::GetFrameTag(UIDRef(), nullptr, false), nullptr);
	tagrefs found;
	// Covers three overloads: a list of frames, a single frame and a text model. The result is -1
	// for a missing result list and equally for a valid list when there is no frame or no text to
	// search.
	EXPECT_EQ(DataLinkTagUtils::CollectPlaceholders(nullptr, UIDList(), UIDRef(), nullptr, tagref::firstIgnore, true,
				  true),
		-1);
	EXPECT_EQ(DataLinkTagUtils::CollectPlaceholders(&found, UIDList(), UIDRef(), nullptr, tagref::firstIgnore, true,
				  true),
		-1);
	EXPECT_EQ(DataLinkTagUtils::CollectPlaceholders(&found, UIDRef(), nullptr, tagref::firstIgnore, true, true, true,
				  nullptr, -1, -1, nullptr),
		-1);
	ctextmodel emptyStory(UIDRef(), nullptr, nullptr);
	EXPECT_EQ(DataLinkTagUtils::CollectPlaceholders(&found, &emptyStory, 0, -1, nullptr, true, true), -1);
}

TEST(DataLinkAlerts, OperationsNotOffered)
{
	// Capturing starts and ends around the one call, so the returned string holds nothing printed
	// by earlier calls.
	const auto console = [](const std::function<void()>& f) {
		testing::internal::CaptureStdout();
		f();
		return testing::internal::GetCapturedStdout();
	};
	// Select is given this variable itself, so the lambda below captures it by reference, and it
	// has to outlive the table of calls.
	bool found = true;
	struct Case {
		const char* text;
		std::function<ErrorCode()> call;
	};
	// The texts are searched for literally in the output, so they have to match the printed
	// messages letter by letter.
	const std::vector<Case> everyCall = {
		{"DataLinkTagUtils::Sync not implemented now.",
			[] { return DataLinkTagUtils::Sync(0, IDesignate::kDocument, nullptr, nullptr, nullptr, false); }},
		{"DataLinkTagUtils::SerachUnsync not implemented now.",
			[] {
				return DataLinkTagUtils::SearchUnsync(nullptr, 0, IDesignate::kDocument, nullptr, nullptr, nullptr,
					false, false);
			}},
		{"DataLinkTagUtils::SearchOverridden not implemented now.",
			[] {
				return DataLinkTagUtils::SearchOverridden(nullptr, 0, IDesignate::kDocument, nullptr, nullptr, nullptr,
					false, false);
			}},
		{"DataLinkTagUtils::Find not implemented now.",
			[] {
				return DataLinkTagUtils::Find(0, IDesignate::kDocument, nullptr, nullptr, nullptr, nullptr, nullptr,
					UIDRef());
			}},
		{"DataLinkTagUtils::Select not implemented now.",
			[&found] {
				return DataLinkTagUtils::Select(0, idtype(), found, nullptr, 0, true, false, false);
			}},
		{"DataLinkTagUtils::Sync_placeholder_definitions not implemented now.",
			[] { return DataLinkTagUtils::Sync_placeholder_definitions(0, UIDRef(), nullptr, 0, -1); }},
	};
	for (const Case& c : everyCall)
		for (int i = 0; i < 2; ++i) {
			// Starts at -1, so the 0 expected afterwards has to come from the call. Running each
			// call twice shows that these messages are repeated, unlike those of the second table.
			ErrorCode r = -1;
			EXPECT_NE(console([&] { r = c.call(); }).find(c.text), std::string::npos) << c.text << " call " << i;
			EXPECT_EQ(r, 0) << c.text;
		}
	struct Once {
		const char* text;
		std::function<void()> call;
	};
	const std::vector<Once> firstCall = {
		{"Do NOT use DataLinkTagUtils::Insert without arguments in vomra_pdf.", [] { DataLinkTagUtils::Insert(); }},
		{"Do NOT use DataLinkTagUtils::Display in vomra_pdf!.", [] { DataLinkTagUtils::Display(); }},
		{"Do NOT use DataLinkTagUtils::Hilite in vomra_pdf.", [] { DataLinkTagUtils::Hilite(); }},
		{"DataLinkTagUtils::FitFrame not available.",
			[] { DataLinkTagUtils::FitFrame(idtype(), 0, IDesignate::kDocument, nullptr); }},
	};
	// The order of the two checks matters: the first call prints the message and the second stays
	// silent. An earlier call of the same function in this process would use up the message and
	// make the first check fail.
	for (const Once& c : firstCall) {
		EXPECT_NE(console(c.call).find(c.text), std::string::npos) << c.text;
		EXPECT_EQ(console(c.call).find(c.text), std::string::npos) << c.text;
	}
}
