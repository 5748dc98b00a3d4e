// The page items a batch call addresses: the items of each scope with
// groups resolved, the visibility and layer filter, showing and hiding, and
// the stacking order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../common/item_doc.h"
#include "batch/cmdcontext.h"
#include "batch/framescope.h"
#include "document/cpage.h"
#include "items/cgroup.h"
#include "items/placeholdertag.h"
#include "sdk/iids.h"
#include "styles/cproperty.h"

namespace {

using C = CmdContext;

// A page with the items 301 (back), a group 302 of 304 and 305 and the item
// 306 (front).
struct ScopeDoc : itemtest::Doc {
	chierarchy* back = item(301, PMRect_(0, 0, 50, 50));
	chierarchy* group = item(302, PMRect_(0, 0, 300, 300));
	chierarchy* m1 = item(304, PMRect_(10, 10, 60, 60));
	chierarchy* m2 = item(305, PMRect_(40, 40, 90, 90));
	chierarchy* front = item(306, PMRect_(100, 100, 150, 150));
	ScopeDoc()
	{
		group->fGroupData = new cgroup(UIDRef(db(), UID(303)), group);
		group->fGroupData->add_child(m1);
		group->fGroupData->add_child(m2);
	}
	std::vector<int32> frames(C::Scope scope, const UIDRef& target, ErrorCode& result, bool checkVisibility = true,
		C::ItemVisibility visibility = C::kAllItems)
	{
		C c(d->fUIDRef, target, scope);
		c.parseOptions();
		c.visibleFlag = visibility;
		std::unique_ptr<UIDList> list(get_frames_in_scope(c, result, checkVisibility, false));
		return list ? list->fUIDs : std::vector<int32>{-1};
	}
};

using V = std::vector<int32>;

TEST(FramesInScope, ScopesGiveTheirItems)
{
	ScopeDoc doc;
	ErrorCode result = 99;
	const V all = doc.frames(C::kDocument, UIDRef::gNull, result);
	EXPECT_EQ(0, result);
	EXPECT_EQ(1, std::count(all.begin(), all.end(), 304));
	EXPECT_EQ(1, std::count(all.begin(), all.end(), 305));
	EXPECT_EQ(0, std::count(all.begin(), all.end(), 302));
	EXPECT_EQ(4u, all.size());
	EXPECT_EQ(all, doc.frames(C::kPage, doc.page->fUIDRef, result));
	EXPECT_EQ(all, doc.frames(C::kSpread, UIDRef(doc.db(), doc.d->get_spread(0)->fUIDRef.fUID), result));

	result = 99;
	EXPECT_EQ(V{-1}, doc.frames(C::kSpread, doc.page->fUIDRef, result));
	EXPECT_EQ(538644, result);
	EXPECT_EQ(V{-1}, doc.frames(C::kPage, UIDRef::gNull, result));
	EXPECT_EQ(1116, result);
	EXPECT_EQ(V{-1}, doc.frames(C::kPage, doc.front->fUIDRef, result));
	EXPECT_EQ(1219, result);

	result = 99;
	EXPECT_EQ(V{}, doc.frames(C::kPlaceholder, UIDRef::gNull, result));
	EXPECT_EQ(99, result);
	EXPECT_EQ(V{306}, doc.frames(C::kElement, doc.front->fUIDRef, result));
	EXPECT_EQ(0, result);
	EXPECT_EQ((V{304, 305}), doc.frames(C::kElement, doc.group->fUIDRef, result));
}

TEST(FramesInScope, VisibilityFilter)
{
	ScopeDoc doc;
	doc.front->fProperties.set_property<cint32val>(IID_IVISIBLE, 0);
	ErrorCode result = 99;
	EXPECT_EQ(V{}, doc.frames(C::kElement, doc.front->fUIDRef, result, true, C::kVisibleItems));
	EXPECT_EQ(0, result);
	EXPECT_EQ(V{306}, doc.frames(C::kElement, doc.front->fUIDRef, result, false, C::kVisibleItems));
	EXPECT_EQ(V{306}, doc.frames(C::kElement, doc.front->fUIDRef, result, true, C::kHiddenItems));

	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	c.visibleFlag = C::kVisibleItems;
	UIDList list(doc.db());
	for (int32 uid : {306, 301, 304})
		list.Append(UID(uid));
	filter_frames(c, &list, true);
	EXPECT_EQ((V{301, 304}), list.fUIDs);
}

TEST(FramesInScope, ShowHideAndRecordIds)
{
	ScopeDoc doc;
	const UIDRef ref = doc.front->fUIDRef;
	EXPECT_FALSE(show_if_hidden(ref));
	hide_frame(ref);
	EXPECT_FALSE(is_visible(ref));
	EXPECT_TRUE(show_if_hidden(ref));
	EXPECT_TRUE(is_visible(ref));
	hide_frame(UIDRef::gNull);
	EXPECT_TRUE(empty_record(get_frame_recordID(ref)));
	EXPECT_TRUE(get_frame_recordID(UIDRef::gNull) == idtype());
	// The record the tag names, also without a placeholder; the build id first.
	auto* item = dynamic_cast<chierarchy*>(ref.get_data());
	ASSERT_TRUE(item);
	item->fTag->ReadFromString("ID=5 ID2=6 ID3=7 StringID='s'", false);
	const idtype record = get_frame_recordID(ref);
	EXPECT_EQ(5, record.l1);
	EXPECT_EQ(7, record.l3);
	EXPECT_EQ(cstring("s"), record.s1);
	item->fTag->SetBuildByID(idtype(9, 0, 0, cstring()));
	EXPECT_EQ(9, get_frame_recordID(ref).l1);
	EXPECT_TRUE(empty_record(idtype()));
	EXPECT_FALSE(empty_record(record));
}

TEST(ZSort, BackToFront)
{
	ScopeDoc doc;
	UIDList list(doc.db());
	for (int32 uid : {306, 301, 302})
		list.Append(UID(uid));
	server::utils::zsort(list);
	EXPECT_EQ((V{301, 302, 306}), list.fUIDs);
	UIDList one(doc.db(), UID(306));
	server::utils::zsort(one);
	EXPECT_EQ(V{306}, one.fUIDs);
	const UIDRef a = doc.back->fUIDRef, b = doc.front->fUIDRef;
	EXPECT_EQ(1, server::utils::zcompare(&a, &b));
	EXPECT_EQ(0, server::utils::zcompare(&b, &a));
	EXPECT_EQ(0, server::utils::zcompare(&a, nullptr));
	const UIDRef none = UIDRef::gNull;
	EXPECT_EQ(0, server::utils::zcompare(&none, &b));
}

}  // namespace
