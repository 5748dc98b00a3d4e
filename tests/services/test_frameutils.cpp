// The frame, page and item-list entries of the data-panel services: each
// answers what the module it forwards to answers for the same frames.

#include <gtest/gtest.h>

#include <memory>

#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/rect_text.h"
#include "../common/services.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "services/datapanelservice.h"

namespace {

using DP = IDataPanelServiceUtils;

// A front document of three facing pages (1 right, 2 and 3 a spread) with
// two frames on page 1 and one on page 2.
struct Front {
	// Members are built in this order: alerts are off and the services installed before the
	// document is created, and both are still in place when the destructor deletes it.
	testutil::Quiet quiet;
	testutil::services_scope services;
	cdocument* d = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	// Read before the constructor body sets the new front document, so that the destructor can put
	// the old one back.
	cdocument* oldFront = GetFrontDocument();
	chierarchy* a;
	chierarchy* b;
	chierarchy* c;
	Front()
	{
		d->append_pages(3);
		SetFrontDocument(d);
		// Frames a and b overlap in the 10 x 10 square from (100, 60) to (110, 70), which the
		// intersection test needs. get_page counts from 0, so c stands on page 3.
		a = new chierarchy(UIDRef(&d->fDB, UID(901)), d->get_page(0), PMRect_(10, 20, 110, 70));
		b = new chierarchy(UIDRef(&d->fDB, UID(902)), d->get_page(0), PMRect_(100, 60, 200, 160));
		c = new chierarchy(UIDRef(&d->fDB, UID(903)), d->get_page(2), PMRect_(300, 300, 350, 350));
	}
	~Front()
	{
		// Put back before the delete, so that the front document never refers to a deleted one.
		SetFrontDocument(oldFront);
		delete d;
	}
	UIDList both() const
	{
		UIDList l(&d->fDB);
		l.Append(a->fUIDRef.fUID);
		l.Append(b->fUIDRef.fUID);
		return l;
	}
};

std::string show(const PMRect_& r) { return rect_text(r); }

}  // namespace

TEST(DataPanelFrames, ScriptTagsLabelsAndVolatility)
{
	Front f;
	const UIDRef a = f.a->fUIDRef;
	EXPECT_EQ(0, DP::frame_set_script_tag(a, "colour", "red"));  // key before value
	EXPECT_EQ(std::string("red"), std::string(DP::frame_get_script_tag(a, "colour")));
	EXPECT_EQ(std::string(""), std::string(DP::frame_get_label(a)));
	EXPECT_FALSE(DP::frame_getvolatile(a));
	// One call on the list has to reach both frames, hence the two checks after it.
	EXPECT_EQ(0, DP::itemlist_setvolatile(f.both(), 1));
	EXPECT_TRUE(DP::frame_getvolatile(a));
	EXPECT_TRUE(DP::frame_getvolatile(f.b->fUIDRef));
	PMReal l, t, r, b;
	ASSERT_EQ(0, DP::frame_bbox(a, l, t, r, b, false, 0, Geometry::kPathBounds, false));
	EXPECT_EQ("10 20 110 70", show(PMRect_(l, t, r, b)));
	EXPECT_EQ(-1, DP::frame_bbox(UIDRef::gNull, l, t, r, b, false, 0, Geometry::kPathBounds, false));
}

TEST(DataPanelFrames, ItemLists)
{
	Front f;
	// The union of both frames: left and top come from a, right and bottom from b.
	EXPECT_EQ("10 20 200 160", show(DP::itemlist_bbox(f.both(), false, 0)));
	EXPECT_EQ(0, DP::itemlist_move_items_by(f.both(), 5, 10));
	EXPECT_EQ("15 30 205 170", show(DP::itemlist_bbox(f.both(), false, 0)));
	// The corner of the union goes to (0, 0), not that of each frame. The size of 190 x 140 stays,
	// so the frames keep their distance and still overlap.
	EXPECT_EQ(0, DP::itemlist_move_items_to(f.both(), 0, 0, -1));
	EXPECT_EQ("0 0 190 140", show(DP::itemlist_bbox(f.both(), false, 0)));
	// The caller owns the returned list. Frame a overlaps only b, so the count of 2 includes a
	// itself.
	std::unique_ptr<UIDList> hits(DP::itemlist_intersections(f.a->fUIDRef, false));
	ASSERT_TRUE(hits);
	EXPECT_EQ(2, hits->Length());
	std::unique_ptr<UIDList> onPage(
		DP::itemlist_pageframes(f.d->get_page(0)->fUIDRef, false, false, cstring(), 0, cstring(), true));
	ASSERT_TRUE(onPage);
	EXPECT_EQ(2, onPage->Length());
	EXPECT_EQ(0, DP::itemlist_remove_items(UIDList(f.b->fUIDRef)));
	EXPECT_EQ(1, f.d->get_page(0)->count_children());
	// An empty list has to pass through the filter and come back empty.
	const UIDList none(&f.d->fDB);
	EXPECT_TRUE(DP::filter_visibles(none).IsEmpty());
	EXPECT_EQ(1, DP::filter_visibles(UIDList(f.a->fUIDRef)).Length());
}

TEST(DataPanelFrames, PagesAndSpreads)
{
	Front f;
	// page_get counts pages from 1, get_page from 0. A number past the last page gives a null
	// reference.
	EXPECT_TRUE(DP::page_get(3) == f.d->get_page(2)->fUIDRef);
	EXPECT_FALSE(DP::page_get(9));
	UIDRef page;
	EXPECT_EQ(3, DP::page_get2(f.c->fUIDRef, false, &page));
	EXPECT_TRUE(page == f.d->get_page(2)->fUIDRef);
	// A start value that no call returns, so the checks prove that the index is written, also for
	// the null frame, where it becomes -1.
	int32 index = -5;
	const UIDRef spread = DP::page_get_spread_of_frame(f.c->fUIDRef, index);
	EXPECT_TRUE(spread == f.d->get_page(2)->get_spread()->fUIDRef);
	EXPECT_EQ(1, index);  // the right page of the spread of pages 2 and 3
	EXPECT_FALSE(DP::page_get_spread_of_frame(UIDRef::gNull, index));
	EXPECT_EQ(-1, index);
	EXPECT_TRUE(DP::has_facingpages(GetUIDRef(f.d)));
	// A frame's reference is no document, and the answer is then false.
	EXPECT_FALSE(DP::has_facingpages(f.a->fUIDRef));
	EXPECT_EQ(0, DP::handle_before_set_masterpage(f.d->get_page(0)->fUIDRef));
}

TEST(DataPanelFrames, EmbeddingImagesAlertsOncePerForm)
{
	Front f;
	MainLog log;
	CAlert::SetLogAlerts(true);
	CAlert::SetShowAlerts(true);
	// Output printed while alerts are shown is captured and dropped; the test judges by the log
	// alone.
	testing::internal::CaptureStdout();
	char data[4] = {};
	// Both forms are called twice and return 0 each time, though nothing is embedded. The second
	// round must add no further line to the log.
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(0, DP::embed_image(f.a->fUIDRef, static_cast<cimage*>(nullptr), 0, PMReal(1)));
		EXPECT_EQ(0, DP::embed_image(f.a->fUIDRef, data, 4, 0, PMReal(1)));
	}
	testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const std::string text = log.take();
	for (const char* what : { "Cannot embed images, DataPanelServiceUtils::embed_image not supported.",
			 "Cannot embed images into text frames, DataPanelServiceUtils::embed_image not supported." }) {
		const size_t at = text.find(what);
		EXPECT_NE(std::string::npos, at) << what << text;
		// Searching on from one character past the first hit must find nothing. Neither message
		// contains the other, so each is counted on its own.
		EXPECT_EQ(std::string::npos, text.find(what, at + 1)) << what;
	}
}
