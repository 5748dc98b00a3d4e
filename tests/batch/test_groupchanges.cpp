// Product-group changes over built documents: the command words of
// modify_vomragroup, deleting, and replacing a group by a template change or
// a new placement (a failed placement keeps the old group).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../common/item_doc.h"
#include "../products/built_pool.h"
#include "batch/cmdcontext.h"
#include "batch/eventid.h"
#include "batch/framescope.h"
#include "batch/groupchanges.h"
#include "batch/placetemplate.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "products/productsservice.h"
#include "services/vomragroups.h"

namespace {

using C = CmdContext;
using PS = IProductsServiceUtils;

constexpr long kNone = event_id("iQRN");
constexpr long kPage = event_id("iQRC");

using testutil::left_top;

int32 group_of(const UIDRef& f) { return DataPanelGroupServices::get_vomragroup(f, true); }

long uid_of(const UIDRef& f) { return static_cast<long>(f.GetUID().uid); }

// The frame is a member of group g, nested groups included.
bool in_group(const UIDRef& f, int32 g)
{
	UIDList members(f.GetDataBase());
	DataPanelGroupServices::get_vomragroup_members(g, members, true, false);
	return members.Location(f.GetUID()) >= 0;
}

bool alive(const UIDRef& f) { return PS::frame_exists(f); }

struct Built {
	testutil::build_env env;
	testutil::built_document built{14};
	UIDRef f(int32 n) const { return testutil::frame_of(built.docRef, n); }
};

}  // namespace

TEST(GroupChanges, HideThenShowRestoresVisibility)
{
	Built b;
	ASSERT_EQ(b.built.built, 0) << b.built.errmess.c_str();
	const UIDRef f1 = b.f(1), f2 = b.f(2);
	ASSERT_TRUE(f1 && f2);
	std::vector<long> ids = {uid_of(f1), uid_of(f2), 999999};
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "show"), 0);
	EXPECT_TRUE(is_visible(f1));
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "hide"), 0);
	EXPECT_FALSE(is_visible(f1));
	EXPECT_FALSE(is_visible(f2));
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "show"), 0);
	EXPECT_TRUE(is_visible(f1));
	EXPECT_TRUE(is_visible(f2));
}

TEST(GroupChanges, CommandWordsWithoutTargetOrUnknown)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f1 = b.f(1);
	std::vector<long> ids = {uid_of(f1)};
	struct Case {
		const char* cmd;
		bool target;
		ErrorCode result;
	};
	const Case cases[] = {
		{"add", false, 538637},
		{"remove", false, 538637},
		{"fold", true, 538648},
		{"Show", true, 538648},
		{"resolve", false, 0},
	};
	for (const Case& k : cases) {
		C c(b.built.docRef, k.target ? b.f(2) : UIDRef::gNull, C::kDocument);
		EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, k.cmd), k.result) << k.cmd;
	}
}

TEST(GroupChanges, AddRemoveAndResolve)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f1 = b.f(1), f2 = b.f(2);
	ASSERT_NE(group_of(f1), group_of(f2));
	std::vector<long> ids = {uid_of(f2)};
	C c(b.built.docRef, f1, C::kDocument);
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "add"), 0);
	EXPECT_TRUE(in_group(f2, group_of(f1)));
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "remove"), 0);
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "resolve"), 0);
	EXPECT_EQ(group_of(f1), 0);
	// The target has no group any more: nothing to remove or resolve.
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "remove"), 0);
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "resolve"), 0);
}

TEST(GroupChanges, JoinMakesAGrouplessFirstItemTheMaster)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f1 = b.f(1), f2 = b.f(2), f3 = b.f(3);
	{
		C c(b.built.docRef, f1, C::kDocument);
		std::vector<long> one = {uid_of(f1)};
		ASSERT_EQ(server::modify_vomragroup(c, one.data(), 1, "resolve"), 0);
		ASSERT_EQ(group_of(f1), 0);
	}
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	std::vector<long> ids = {uid_of(f1), uid_of(f2), uid_of(f3)};
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "join"), 0);
	EXPECT_EQ(group_of(f1), static_cast<int32>(uid_of(f1)));
	EXPECT_TRUE(in_group(f2, group_of(f1)));
	EXPECT_TRUE(in_group(f3, group_of(f1)));
	// A direct member leaves the target's group.
	C withTarget(b.built.docRef, f1, C::kDocument);
	std::vector<long> three = {uid_of(f3)};
	EXPECT_EQ(server::modify_vomragroup(withTarget, three.data(), 1, "remove"), 0);
	EXPECT_FALSE(in_group(f3, group_of(f1)));
	// Joining again takes f3 back; then nothing changes.
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "join"), 0);
	EXPECT_TRUE(in_group(f3, group_of(f1)));
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 3, "join"), 0);
	EXPECT_TRUE(in_group(f2, group_of(f1)));
	// Nothing to join.
	EXPECT_EQ(server::modify_vomragroup(c, nullptr, 0, "join"), 0);
	std::vector<long> zero = {0, uid_of(f2)};
	EXPECT_EQ(server::modify_vomragroup(c, zero.data(), 2, "join"), 0);
}

TEST(GroupChanges, DeleteAtNoneLeavesNoMember)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f2 = b.f(2), f3 = b.f(3);
	const PMPoint before = left_top(f3);
	const int32 group = group_of(f2);
	ASSERT_NE(group, 0);
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::delete_vomragroup(c, group, kNone), 0);
	EXPECT_FALSE(alive(f2));
	UIDList members(b.built.docRef.GetDataBase());
	EXPECT_NE(DataPanelGroupServices::get_vomragroup_members(group, members, true, false), 0);
	EXPECT_EQ(left_top(f3), before);
}

TEST(GroupChanges, DeleteAtPageClosesTheGap)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f2 = b.f(2), f3 = b.f(3);
	const PMPoint gap = left_top(f2);
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::delete_vomragroup(c, group_of(f2), kPage), 0);
	EXPECT_FALSE(alive(f2));
	EXPECT_EQ(left_top(f3), gap);
	// No such group: the listing's code at every level, nothing re-flowed.
	const PMPoint kept = left_top(f3);
	EXPECT_EQ(server::delete_vomragroup(c, 987654, kNone), -1);
	EXPECT_EQ(server::delete_vomragroup(c, 987654, kPage), -1);
	EXPECT_EQ(left_top(f3), kept);
}

TEST(GroupChanges, AddWithSubgroupsNestsTheItemsFirst)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f1 = b.f(1), f2 = b.f(2);
	{
		C c(b.built.docRef, f2, C::kDocument);
		std::vector<long> one = {uid_of(f2)};
		ASSERT_EQ(server::modify_vomragroup(c, one.data(), 1, "resolve"), 0);
	}
	C c(b.built.docRef, f1, C::kDocument);
	c.setValue(C::kSubgroups, C::kString, "true");
	std::vector<long> ids = {uid_of(f2)};
	EXPECT_EQ(server::modify_vomragroup(c, ids.data(), 1, "add"), 0);
	EXPECT_EQ(group_of(f2), static_cast<int32>(uid_of(f2)));
	EXPECT_TRUE(in_group(f2, group_of(f1)));
	// Nothing that could form the nested group.
	std::vector<long> unknown = {999999};
	EXPECT_EQ(server::modify_vomragroup(c, unknown.data(), 1, "add"), 538644);
}

TEST(GroupChanges, ReplaceWithTheSameTemplateKeepsTheFrames)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f4 = b.f(4);
	const int32 group = group_of(f4);
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::replace_vomragroup(c, group, -1, idtype(11, 0, 0, ""), kNone), 0);
	EXPECT_TRUE(alive(f4));
	EXPECT_EQ(c.targetID, group);
	const DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(f4);
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(tag->GetID().l1, 11);
}

// Replacing the group of product n: by a template change (the record 0, 0,
// 0) or a new placement of template 102 for record 9 or for a record read
// from an empty text; the new frames start where the old group began, the
// old frames are gone and targetID names the resulting group.
TEST(GroupChanges, ReplaceStartsAtTheOldBox)
{
	struct Case {
		int32 product;
		idtype record;
		bool sameGroup;  // targetID keeps the old group's persistent id
	};
	const Case cases[] = {
		{1, idtype(0, 0, 0, ""), true},
		{1, idtype(cstring("0,0,0")), true},
		{2, idtype(9, 0, 0, ""), false},
		{3, idtype(cstring("")), false},
	};
	for (const Case& k : cases) {
		Built b;
		ASSERT_EQ(b.built.built, 0);
		const UIDRef old = b.f(k.product);
		const PMPoint place = left_top(old);
		const int32 group = group_of(old);
		C c(b.built.docRef, UIDRef::gNull, C::kDocument);
		EXPECT_EQ(server::replace_vomragroup(c, group, 102, k.record, kNone), 0) << k.product;
		EXPECT_FALSE(alive(old));
		ASSERT_NE(c.targetID, 0);
		EXPECT_EQ(c.targetID == group, k.sameGroup);
		UIDList members(b.built.docRef.GetDataBase());
		UIDRef firstPage;
		ASSERT_EQ(server::utils::find_groupmembers(c, itemlist::doc_id(b.built.doc, c.targetID), members,
					  firstPage, false, UIDRef::gNull, false),
			0);
		EXPECT_EQ(left_top(members.GetRef(0)), place);
		EXPECT_NE(members.GetRef(0), old);
	}
}

TEST(GroupChanges, FailedPlacementKeepsTheOldGroup)
{
	Built b;
	ASSERT_EQ(b.built.built, 0);
	const UIDRef f2 = b.f(2);
	const PMPoint place = left_top(f2);
	const int32 group = group_of(f2);
	C c(b.built.docRef, UIDRef::gNull, C::kDocument);
	EXPECT_NE(server::replace_vomragroup(c, group, 999, idtype(9, 0, 0, ""), kNone), 0);
	EXPECT_TRUE(alive(f2));
	EXPECT_EQ(group_of(f2), group);
	EXPECT_EQ(left_top(f2), place);
	// An unknown group: the member search's code, nothing else happens.
	EXPECT_EQ(server::replace_vomragroup(c, 987654, 102, idtype(9, 0, 0, ""), kNone), 538637);
}

namespace {

// A front document of 600 x 800 pages, page 1 alone and pages 2 and 3 one
// spread (pool T current), with template 101 placed for record 1 at
// (60, 60) of page 3, the spread's right page.
struct TwoPageSpread {
	testutil::build_env env;
	cdocument* oldFront = GetFrontDocument();
	cdocument* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	UIDRef docRef;
	UIDRef right;
	int32 group = 0;
	TwoPageSpread()
	{
		doc->append_pages(3);
		doc->find_layer("Layer 1", true);
		SetFrontDocument(doc);
		docRef = GetUIDRef(doc);
		right = doc->get_page(2)->fUIDRef;
		C c(docRef, UIDRef::gNull, C::kDocument);
		if (server::place_template(c, right, 101, idtype(1, 0, 0, ""), 60, 60, kNone, false) == 0)
			group = static_cast<int32>(c.targetID);
	}
	~TwoPageSpread()
	{
		SetFrontDocument(oldFront);
		delete doc;
	}
	TwoPageSpread(const TwoPageSpread&) = delete;
	TwoPageSpread& operator=(const TwoPageSpread&) = delete;
	// The members of group g and the page of the first.
	UIDList members(int32 g, UIDRef& page) const
	{
		UIDList m(docRef.GetDataBase());
		C c(docRef, UIDRef::gNull, C::kDocument);
		server::utils::find_groupmembers(c, g, m, page, false, UIDRef::gNull, false);
		return m;
	}
};

}  // namespace

// A group on the right page of a spread: the new placement goes through the
// spread and lands on that page at the old box (replace) or one point above
// or below it (insert).
TEST(GroupChanges, PlacementsBesideAGroupStayOnItsPage)
{
	struct Case {
		bool replace;
		bool before;
		double top;
	};
	const Case cases[] = {{true, false, 60}, {false, true, 59}, {false, false, 61}};
	for (const Case& k : cases) {
		TwoPageSpread s;
		ASSERT_EQ(s.doc->count_spreads(), 2);
		ASSERT_EQ(s.doc->get_spread(1)->count_pages(), 2);
		ASSERT_NE(s.group, 0);
		C c(s.docRef, UIDRef::gNull, C::kDocument);
		const ErrorCode result = k.replace ? server::replace_vomragroup(c, s.group, 102, idtype(9, 0, 0, ""), kNone)
										   : server::insert_template(c, s.group, 102, idtype(9, 0, 0, ""), kNone, k.before);
		ASSERT_EQ(result, 0) << k.top;
		ASSERT_NE(c.targetID, 0);
		UIDRef page;
		const UIDList placed = s.members(itemlist::doc_id(s.doc, static_cast<int32>(c.targetID)), page);
		ASSERT_FALSE(placed.IsEmpty()) << k.top;
		EXPECT_EQ(page, s.right) << k.top;
		EXPECT_EQ(left_top(placed.GetRef(0)), PMPoint(60, k.top)) << k.top;
		UIDRef oldPage;
		EXPECT_EQ(s.members(s.group, oldPage).IsEmpty(), k.replace) << k.top;
	}
}

// A group whose first page lies in no spread: replacing it by a new
// placement answers 538636 and keeps it; a position on something that is no
// page answers 538645.
TEST(GroupChanges, ReplaceWithoutSpreadKeepsTheGroup)
{
	itemtest::Doc d;
	// The page is no spread's; it goes (with its item) before the document.
	const std::unique_ptr<cpage> loose(
		new cpage(UIDRef(d.db(), UID(950)), 0, cstring(), PMPoint(500, 700), kZeroRect, kZeroRect));
	ASSERT_EQ(loose->get_spread(), nullptr);
	chierarchy* head = d.item(801, PMRect_(10, 20, 110, 70), loose.get());
	head->set_vomra_group(801);
	C c(GetUIDRef(d.d), UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::replace_vomragroup(c, 801, 102, idtype(9, 0, 0, ""), kNone), 538636);
	UIDList members(d.db());
	EXPECT_EQ(DataPanelGroupServices::get_vomragroup_members(801, members, true, false), 0);
	EXPECT_EQ(members.Length(), 1);
	EXPECT_EQ(server::insert_template(c, 801, 102, idtype(9, 0, 0, ""), kNone, true), 538636);
	EXPECT_EQ(server::utils::place_at_page_position(c, d.d->get_spread(0)->fUIDRef, 0, 0, 102, idtype(), kNone),
		538645);
	EXPECT_EQ(server::utils::place_at_page_position(c, UIDRef::gNull, 0, 0, 102, idtype(), kNone), 538645);
}
