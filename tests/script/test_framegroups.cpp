// Layout groups and frame groups of single frames: grouping and ungrouping
// on a page, the top group of nested groups, and walks that meet a cycle
// (parents or group ids leading back) ending instead of looping.

#include <gtest/gtest.h>

#include "items/cgroup.h"
#include "script/frame/framegroups.h"

#include "../common/item_doc.h"

namespace {

UIDRef ref(itemtest::Doc& doc, long uid) { return UIDRef(doc.db(), UID(uid)); }

TEST(FrameGroups, GroupAndUngroupOnThePage)
{
	itemtest::Doc doc;
	doc.item(301);
	doc.item(302, PMRect_(200, 300, 250, 350));
	UIDRef out = ref(doc, 301);
	EXPECT_EQ(frame::group(UIDList(doc.db()), out), -1);
	EXPECT_FALSE(out);

	UIDList both(doc.db());
	both.Append(UID(301));
	both.Append(UID(302));
	ASSERT_EQ(frame::group(both, out), 0);
	ASSERT_TRUE(out);
	EXPECT_EQ(doc.page->count_children(), 1);
	EXPECT_EQ(frame::get_group(ref(doc, 302)), out);
	EXPECT_EQ(frame::get_top_group(ref(doc, 301)), out);
	EXPECT_EQ(frame::get_top_group(out), out);

	UIDList contents(doc.db());
	// A frame that is no group reports nothing and changes nothing.
	EXPECT_EQ(frame::ungroup(UIDList(ref(doc, 301)), &contents, true), 0);
	EXPECT_TRUE(contents.IsEmpty());
	EXPECT_EQ(frame::ungroup(UIDList(out), &contents, true), 0);
	EXPECT_EQ(contents, both);
	EXPECT_EQ(doc.page->count_children(), 2);
	EXPECT_FALSE(frame::get_group(ref(doc, 301)));
}

TEST(FrameGroups, TopGroupOfNestedGroupsAndOfACycle)
{
	itemtest::Doc doc;
	chierarchy* outer = doc.item(310);
	outer->fGroupData = new cgroup(GetNewUIDRef(outer), outer);
	chierarchy* inner = doc.item(311);
	inner->fGroupData = new cgroup(GetNewUIDRef(inner), inner);
	chierarchy* member = doc.item(312);
	inner->fGroupData->add_child(member);
	outer->fGroupData->add_child(inner);
	EXPECT_EQ(frame::get_top_group(ref(doc, 312)), ref(doc, 310));
	EXPECT_EQ(frame::get_top_group(UIDRef()), UIDRef());

	// A damaged tree: the outer group's parent is the inner group. The
	// climb stops at the last item not seen before.
	cdocobject* saved = outer->fParent;
	outer->fParent = inner;
	EXPECT_EQ(frame::get_top_group(ref(doc, 312)), ref(doc, 310));
	EXPECT_EQ(frame::get_top_group(ref(doc, 311)), ref(doc, 310));
	outer->fParent = saved;
}

TEST(FrameGroups, MembershipWalksEndOnAGroupIdCycle)
{
	itemtest::Doc doc;
	chierarchy* a = doc.item(320);
	chierarchy* b = doc.item(321);
	chierarchy* c = doc.item(322);
	// 320 -> 321 -> 322 -> 320: nobody owns a group.
	a->fVomraGroup = 321;
	b->fVomraGroup = 322;
	c->fVomraGroup = 320;
	struct Case {
		long uid;
		int32 group;
		bool hierarchy;
		bool want;
	} const cases[] = {
		{320, 999, false, false}, {320, 999, true, false}, {320, 320, false, true}, {321, 320, true, true},
		{322, 0, false, false},
	};
	for (const Case& k : cases) {
		UIDList visited(doc.db());
		EXPECT_EQ(frame::is_member_of(ref(doc, k.uid), k.group, k.hierarchy, visited), k.want)
			<< k.uid << " in " << k.group;
	}
	EXPECT_FALSE(frame::is_vomragroup_parent(ref(doc, 320), false));
	b->fVomraGroup = 321;
	EXPECT_TRUE(frame::is_vomragroup_parent(ref(doc, 321), false));
	EXPECT_FALSE(frame::is_vomragroup_parent(ref(doc, 321), true));
}

}  // namespace
