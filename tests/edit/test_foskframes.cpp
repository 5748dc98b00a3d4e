// The frame-list helpers: filtering built frames, the three sorts and their
// tolerance, relinking's log line, the copy codes and the group rebuild's
// refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "base/idtype.h"
#include "edit/document/foskhelper.h"
#include "items/placeholdertag.h"

namespace {

// Flattens the list to plain numbers so that contents and order compare in one step. The list's
// database is lost on the way, so a test that cares about it has to check fDB itself.
std::vector<long> frame_uids(const UIDList& l)
{
	std::vector<long> out;
	for (int32 i = 0; i < l.Length(); ++i)
		out.push_back(static_cast<long>(l.At(i).uid));
	return out;
}

// Appends the ids in the order given, duplicates included. Nothing here checks that the database
// holds such items, so a test has to create them first if the helper looks them up.
UIDList frames_of(IDataBase* db, std::vector<long> ids)
{
	UIDList l(db);
	for (long id : ids)
		l.Append(UID(id));
	return l;
}

TEST(FoskFrames, FilteringKeepsTheUnbuiltFramesLastFirst)
{
	itemtest::Doc doc;
	chierarchy* a = doc.item(101);
	chierarchy* b = doc.item(102);
	chierarchy* c = doc.item(103);
	const UIDList all = frames_of(doc.db(), {101, 102, 103});
	FoskHelper helper;
	b->fTag->SetBuildUsage(1);
	// Just 102 counts as built, so it drops out, and the other two come back in reverse of their
	// input order.
	EXPECT_EQ(frame_uids(helper.filter_visibles(all)), (std::vector<long>{103, 101}));
	a->fTag->SetBuildUsage(1);
	c->fTag->SetBuildUsage(1);
	// With all three built the filter would leave nothing; the whole list comes back instead, this
	// time in input order.
	EXPECT_EQ(frame_uids(helper.filter_visibles(all)), (std::vector<long>{101, 102, 103}));
	EXPECT_EQ(helper.filter_visibles(UIDList()).Length(), 0);
}

TEST(FoskFrames, SortsAreStableAndTolerant)
{
	itemtest::Doc doc;
	doc.item(105, PMRect_(50, 10 + 5e-9, 60, 20));
	// 104 and 103 share one box, so they must keep their input order; their falling uids would
	// betray a sort that breaks ties by uid.
	doc.item(104, PMRect_(20, 10, 30, 20));
	doc.item(103, PMRect_(20, 10, 30, 20));
	doc.item(102, PMRect_(0, 5, 10, 20));
	FoskHelper helper;
	UIDList l = frames_of(doc.db(), {105, 104, 103, 102});
	helper.sort_frames(l);
	EXPECT_EQ(frame_uids(l), (std::vector<long>{102, 104, 103, 105}));
	// Reordering must not cost the list its database, which frame_uids cannot show.
	EXPECT_EQ(l.fDB, doc.db());
	helper.sort_frames_by_uid(l);
	EXPECT_EQ(frame_uids(l), (std::vector<long>{102, 103, 104, 105}));

	// Copies by their sources: 105 copies 1, 103 copies 2; the unmapped
	// come first in input order.
	idlist mappings;
	// Source 2 goes in ahead of source 1, so the expected 105 before 103 cannot come from the
	// order of insertion.
	mappings.insert(new idtype(2, 103));
	mappings.insert(new idtype(1, 105));
	l = frames_of(doc.db(), {103, 104, 105, 102});
	helper.sort_frames_by_mapping(l, &mappings);
	EXPECT_EQ(frame_uids(l), (std::vector<long>{104, 102, 105, 103}));
	// Without mappings the sort falls back to rising uids.
	helper.sort_frames_by_mapping(l, nullptr);
	EXPECT_EQ(frame_uids(l), (std::vector<long>{102, 103, 104, 105}));
	mappings.clear(true);
}

TEST(FoskFrames, RelinkingLogsOnlyForTwoOrMoreFrames)
{
	itemtest::Doc doc;
	doc.item(101);
	doc.item(102);
	MainLog log;
	FoskHelper helper;
	// A single frame and two lists of unequal length stay silent, yet both still return 0. The
	// silent rows come first, so a line logged too early shows up at once.
	const struct {
		std::vector<long> org, dest;
		const char* line;
	} rows[] = {
		{{101}, {101}, ""},
		{{101, 102}, {101}, ""},
		{{101, 102}, {102, 101}, "# The duplicated list contains no linked frames inside itself.\n"},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(helper.relink_frames(frames_of(doc.db(), r.org), frames_of(doc.db(), r.dest), false), 0);
		EXPECT_EQ(log.take(), r.line);
	}
	// Start values other than 0 make it visible that a frame without links leaves both outputs
	// alone.
	int32 from = 7, to = 8;
	EXPECT_FALSE(helper.get_linked_frame(UIDRef(doc.db(), UID(101)), from, to));
	EXPECT_EQ(from, 7);
	EXPECT_EQ(to, 8);
}

TEST(FoskFrames, CopyCodesAndRefusedRebuilds)
{
	itemtest::Doc doc;
	doc.item(101);
	FoskHelper helper;
	const UIDList one = frames_of(doc.db(), {101});
	UIDList* inserted = nullptr;
	// An empty list counts as success, while a list that holds a frame but has a null database
	// gives 400.
	EXPECT_EQ(helper.copy_frames(UIDList(), 1, "", PMPoint(0, 0), false, inserted), 0);
	EXPECT_EQ(helper.copy_frames(one, 0, "", PMPoint(0, 0), false, inserted), 1219);
	EXPECT_EQ(helper.copy_frames(UIDList(nullptr, UID(101)), 1, "", PMPoint(0, 0), false, inserted), 400);
	EXPECT_EQ(inserted, nullptr);
	UIDList result;
	EXPECT_EQ(helper.copy_frames(one, UIDRef(), result, false, PMPoint(0, 0)), 1116);
	EXPECT_EQ(helper.get_page_frames(UIDRef(), UIDRef(), result, false), 1116);
	// The document is known here, but 101 is a frame and not a page, hence another code than for
	// the null reference.
	EXPECT_EQ(helper.get_page_frames(UIDRef(), UIDRef(doc.db(), UID(101)), result, false), 1219);
	EXPECT_EQ(helper.get_all_frames(UIDRef(), result), -1);

	idlist empty;
	// No frames means nothing to rebuild, so even a null document passes. With one frame, an empty
	// and a null mapping list are refused alike.
	EXPECT_EQ(helper.reconstruct_vomra_data(UIDList(), UIDRef(), nullptr, UIDList(), false), 0);
	EXPECT_EQ(helper.reconstruct_vomra_data(one, GetUIDRef(doc.d), &empty, UIDList(), false), -1);
	EXPECT_EQ(helper.reconstruct_vomra_data(one, GetUIDRef(doc.d), nullptr, UIDList(), false), -1);

	testutil::Quiet quiet;
	// Starts filled, so that the failing call is seen to empty the list and to drop its database
	// too.
	UIDList sel = one;
	EXPECT_EQ(helper.get_selected_frames(sel), -1);
	EXPECT_EQ(sel.Length(), 0);
	EXPECT_EQ(sel.fDB, nullptr);
}

}  // namespace
