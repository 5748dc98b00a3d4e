// Layout groups and frame groups of single frames: grouping and ungrouping
// on a page, the top group of nested groups, and walks that meet a cycle
// (parents or group ids leading back) ending instead of looping; new frames
// (box, columns, gutter, the page item and record of the script's frame),
// group members found by smart-item label, and layer moves with locked
// layers.

#include <gtest/gtest.h>

#include <vector>

#include "document/clayer.h"
#include "document/iapplication.h"
#include "document/vezi_reader.h"
#include "edit/frame/framecreate.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/cgroup.h"
#include "items/frametags.h"
#include "script/interpreter/cscript.h"

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../script/script_run.h"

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
	a->set_vomra_group(321);
	b->set_vomra_group(322);
	c->set_vomra_group(320);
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
	b->set_vomra_group(321);
	EXPECT_TRUE(frame::is_vomragroup_parent(ref(doc, 321), false));
	EXPECT_FALSE(frame::is_vomragroup_parent(ref(doc, 321), true));
}

std::vector<long> uids(const UIDList& l)
{
	std::vector<long> out;
	for (int32 i = 0; i < l.Length(); ++i)
		out.push_back(l[i].uid);
	return out;
}

// Group 410 (410, 411) added to group 401 (401, 402) nests: its owner keeps
// its group and names 401 as its parent group; the members are listed with
// or without the nested group's own members; resolving the outer group
// leaves the inner one whole.
TEST(FrameGroups, NestedGroupsKeepTheirOwnersAndParents)
{
	itemtest::Doc doc;
	for (long u : {401, 402, 410, 411, 420})
		doc.item(u);
	UIDList outer(doc.db()), inner(doc.db());
	outer.Append(UID(401));
	outer.Append(UID(402));
	inner.Append(UID(410));
	inner.Append(UID(411));
	ASSERT_EQ(itemlist::create_vomragroup(outer, 0), 401);
	ASSERT_EQ(itemlist::create_vomragroup(inner, 0), 410);
	ASSERT_EQ(itemlist::add_to_vomragroup(UIDList(ref(doc, 410)), 401), 0);

	EXPECT_EQ(frame::get_vomragroup(ref(doc, 410)), 410);
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 410)), 401);
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 401)), 0);
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 411)), -1);  // no owner
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 420)), -1);
	for (long u : {401, 402, 410, 411}) {
		UIDList visited(doc.db());
		EXPECT_TRUE(frame::is_member_of(ref(doc, u), 401, false, visited)) << u;
	}
	UIDList visited(doc.db());
	EXPECT_FALSE(frame::is_member_of(ref(doc, 402), 410, false, visited));

	UIDList direct(doc.db()), all(doc.db());
	LongintList dones;
	ASSERT_EQ(itemlist::get_vomragroup_members(401, direct), 0);
	EXPECT_EQ(uids(direct), (std::vector<long>{401, 402, 410}));
	ASSERT_EQ(itemlist::get_vomragroup_members(401, all, true, dones), 0);
	EXPECT_EQ(uids(all), (std::vector<long>{401, 402, 410, 411}));

	// Nesting 401 into 410 would close a ring: nothing changes.
	EXPECT_EQ(itemlist::add_to_vomragroup(UIDList(ref(doc, 401)), 410), 0);
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 401)), 0);

	ASSERT_EQ(itemlist::resolve_vomragroup(doc.d, 401), 0);
	EXPECT_EQ(frame::get_vomragroup(ref(doc, 401)), 0);
	EXPECT_EQ(frame::get_vomragroup(ref(doc, 402)), 0);
	EXPECT_EQ(frame::get_parentgroup(ref(doc, 410)), 0);
	UIDList rest(doc.db());
	ASSERT_EQ(itemlist::get_vomragroup_members(410, rest), 0);
	EXPECT_EQ(uids(rest), (std::vector<long>{410, 411}));
}

// A list holding a whole group, added to another group, nests it: in
// policy.vezi group g of A and B (301, 302) takes the list of E and F, the
// group h (304, 305). F stays in h, g lists A, B and E, and deleting g
// without its nested groups leaves E and F (and G) on the page.
TEST(FrameGroups, AListOfAWholeGroupNestsIt)
{
	testutil::Quiet quiet;
	cdocument doc(cstring(), PMPoint(500, 500), kZeroRect, kZeroRect, 1, false);
	cfile file{cstring(VOMRA_FIXTURES "/vezi/policies/policy.vezi")};
	ASSERT_EQ(vezi_reader::read_file(doc, file, false), 0);
	cdocument* oldFront = GetFrontDocument();
	SetFrontDocument(&doc);
	const script_test::outcome made = script_test::run(script_test::M(R"(
		ItemList l = itemlist::allframes (); ItemList gl = itemlist::alloc (); ItemList b = itemlist::alloc ();
		ItemRef a = item::alloc (); ItemRef e = item::alloc (); int g, h;
		itemlist::get (l, a, 0); itemlist::append (gl, a); itemlist::get (l, a, 1); itemlist::append (gl, a);
		itemlist::get (l, a, 2); itemlist::append (b, a); itemlist::get (l, a, 3); itemlist::append (b, a);
		g = itemlist::create_vomragroup (gl); h = itemlist::create_vomragroup (b);
		printf ("%d %d|%d|", g, h, itemlist::add_to_vomragroup (b, g));
		itemlist::get (l, e, 2);
		printf ("%d %d|", frame::get_vomragroup (a), frame::get_vomragroup (e));
		printf ("%d %d", itemlist::length (itemlist::get_vomragroup_members (0, g)), itemlist::length (itemlist::get_vomragroup_members (0, h)));)"));
	EXPECT_TRUE(made.ok) << script::cinterpreter::stErrDescr;
	EXPECT_EQ(made.out, "301 304|0|304 304|3 2");
	EXPECT_EQ(frame::get_parentgroup(UIDRef(&doc.fDB, UID(304))), 301);
	const script_test::outcome removed = script_test::run(
		script_test::M(R"(printf ("%d %d", itemlist::remove_vomragroup (0, 301), itemlist::length (itemlist::allframes ()));)"));
	SetFrontDocument(oldFront);
	EXPECT_EQ(removed.out, "0 3");
	for (long gone : {301, 302})
		EXPECT_FALSE(item_of(UIDRef(&doc.fDB, UID(gone)))) << gone;
	for (long kept : {304, 305, 306})
		EXPECT_TRUE(item_of(UIDRef(&doc.fDB, UID(kept)))) << kept;
}

// Group 340 (owner 340, members 341 to 344) with smart-item labels and
// continuation numbers: the frame's own label first, then a member of the
// frame's continuation, then one continuing nothing, then the last.
TEST(FrameGroups, MemberByLabel)
{
	itemtest::Doc doc;
	struct Member {
		long uid;
		const char* label;
		int32 cont;
	} const members[] = {{340, "A", 0}, {341, "B", 2}, {342, "B", 0}, {343, "C", 3}, {344, "C", 4}, {345, "A", 0}};
	for (const Member& m : members) {
		chierarchy* item = doc.item(m.uid);
		item->set_vomra_group(m.uid == 345 ? 0 : 340);
		frame::smart_item_data d(ref(doc, m.uid), false);
		d.label = m.label;
		ASSERT_EQ(d.write(), 0);
		frame::change_tag(ref(doc, m.uid), frame::kSlotContinue, m.cont, "");
	}
	frame::page_item(ref(doc, 340))->set_vomra_members({341, 342, 343, 344});
	struct Case {
		long from;
		const char* label;
		long want;
	} const cases[] = {
		{340, "A", 340}, {341, "A", 340}, {341, "B", 341}, {340, "B", 342}, {343, "B", 342}, {342, "C", 344},
		{343, "C", 343}, {340, "D", 0}, {345, "B", 0}, {345, "A", 345},
	};
	for (const Case& k : cases) {
		const UIDRef got = frame::get_vomragroup_member(ref(doc, k.from), cstring(k.label));
		EXPECT_EQ(got, k.want ? ref(doc, k.want) : UIDRef()) << k.from << " " << k.label;
	}
	EXPECT_FALSE(frame::get_vomragroup_member(ref(doc, 999), cstring("A")));
}

}  // namespace

namespace {

// A frame made by a script run for a placed frame takes its page item and
// the record it was built for; one made without a running script carries
// neither.
TEST(FrameCreate, PageItemAndBuildByOfTheScriptsFrame)
{
	itemtest::Doc doc;
	cdocument* oldFront = GetFrontDocument();
	SetFrontDocument(doc.d);
	doc.item(350);
	const UIDRef placed = ref(doc, 350);
	frame::change_tag(placed, frame::kSlotPageitemID, 17, "");
	frame::change_tag(placed, frame::kSlotBuildByID1, 1, "x");
	frame::change_tag(placed, frame::kSlotBuildByID2, 2, "");
	frame::change_tag(placed, frame::kSlotBuildByID3, 3, "");
	frame::change_tag(placed, frame::kSlotBuildByStringID, 4, "a\\\"b");
	struct Case {
		int32 type;
		bool buildBy;
	} const cases[] = {{0, true}, {1, false}};
	for (const Case& k : cases) {
		UIDRef docRef = GetUIDRef(doc.d);
		script::cscript s(&docRef, placed, 1 << 16, "", -2000);
		const int32 before = doc.page->count_children();
		ASSERT_TRUE(s.run("int main () { ItemRef n = item::alloc (); frame::create (n, " + std::to_string(k.type) +
				", 0.0, 0.0, 100.0, 50.0, 1); return 0; }",
			false));
		ASSERT_EQ(doc.page->count_children(), before + 1);
		const UIDRef made = doc.page->get_nth(before)->fUIDRef;
		EXPECT_EQ(frame::get_template(made), 17);
		const int64_t want[] = {1, 2, 3, 0};  // the string id slot holds no number
		int i = 0;
		for (const int32 slot : {frame::kSlotBuildByID1, frame::kSlotBuildByID2, frame::kSlotBuildByID3,
				 frame::kSlotBuildByStringID}) {
			int64_t n = -1;
			cstring t;
			ASSERT_TRUE(frame::get_tag_value(made, slot, n, t));
			EXPECT_EQ(n, k.buildBy ? want[i] : 0) << slot;
			EXPECT_EQ(std::string(t), k.buildBy && slot == frame::kSlotBuildByStringID ? "a\\\"b" : "") << slot;
			++i;
		}
	}
	UIDRef out;
	ASSERT_EQ(frame::create(out, doc.d, 1, "", 0, 0, 10, 10, true, 0, -1), 0);
	EXPECT_EQ(frame::get_template(out), 0);
	// A copy keeps the page item and the record of its source.
	UIDRef copy;
	ASSERT_EQ(frame::duplicate(copy, placed, nullptr, 1, "", PMPoint(-1000, -1000)), 0);
	EXPECT_EQ(frame::get_template(copy), 17);
	int64_t n = 0;
	cstring t;
	EXPECT_TRUE(frame::get_tag_value(copy, frame::kSlotBuildByStringID, n, t));
	EXPECT_EQ(n, 0);
	EXPECT_EQ(std::string(t), "a\\\"b");
	SetFrontDocument(oldFront);
}

// Frames made on a page with margins 36 (the page of the helper document).
TEST(FrameCreate, BoxColumnsAndGutter)
{
	itemtest::Doc doc;
	doc.page->fMargins = PMRect_(36, 36, 36, 36);
	struct Case {
		int32 page;
		bool marginRelative;
		int32 cols;
		double gutter;
		ErrorCode want;
		double left, top, wantGutter;
		bool text;
	} const cases[] = {
		{1, false, 0, -1.0, 0, 46, 56, 12.0, false},
		{1, true, 2, 0.0, 0, 10, 20, 0.0, true},
		{1, true, 1, -1.0, 0, 10, 20, 12.0, true},
		{0, true, 1, -1.0, -1, 0, 0, 0, false},
		{2, true, 1, -1.0, -1, 0, 0, 0, false},
	};
	for (const Case& k : cases) {
		UIDRef out;
		const int32 before = doc.page->count_children();
		ASSERT_EQ(frame::create(out, doc.d, k.page, "", 10, 20, 110, 70, k.marginRelative, k.cols, k.gutter), k.want);
		if (k.want != 0) {
			EXPECT_FALSE(out);
			EXPECT_EQ(doc.page->count_children(), before);
			continue;
		}
		chierarchy* item = frame::page_item(out);
		ASSERT_NE(item, nullptr);
		EXPECT_DOUBLE_EQ(ToDouble(item->fBBox.Left()), k.left);
		EXPECT_DOUBLE_EQ(ToDouble(item->fBBox.Top()), k.top);
		EXPECT_DOUBLE_EQ(ToDouble(item->fGutter), k.wantGutter);
		EXPECT_EQ(item->fColumns, k.cols);
		EXPECT_EQ(item->fTextData != nullptr, k.text);
	}
}

// A locked target layer takes frames only with autoUnlock and is locked
// again afterwards; a frame on a locked layer stays without it.
TEST(FrameLayers, LockedLayers)
{
	itemtest::Doc doc;
	auto* open = new clayer(UIDRef(doc.db(), UID(900)), "open", true, true, false, true, 0);
	auto* locked = new clayer(UIDRef(doc.db(), UID(901)), "locked", true, true, true, true, 0);
	doc.d->add_layer(open, kNoPosition);
	doc.d->add_layer(locked, kNoPosition);
	chierarchy* item = doc.item(330);
	item->fLayerUID = UID(900);
	const UIDRef ref(doc.db(), UID(330));
	EXPECT_EQ(frame::move_to_layer(ref, cstring("locked"), false), -1);
	EXPECT_EQ(frame::get_layer(ref), "open");
	EXPECT_EQ(frame::move_to_layer(ref, cstring("locked"), true), 0);
	EXPECT_EQ(frame::get_layer(ref), "locked");
	EXPECT_TRUE(locked->IsLocked());
	// From a locked layer: nothing moves without autoUnlock (still 0).
	EXPECT_EQ(frame::move_to_layer(ref, 0, false), 0);
	EXPECT_EQ(frame::get_layer(ref), "locked");
	EXPECT_EQ(frame::move_to_layer(ref, 0, true), 0);
	EXPECT_EQ(frame::get_layer(ref), "open");
	EXPECT_TRUE(locked->IsLocked());
	EXPECT_EQ(frame::move_to_layer(ref, cstring("none"), true), -1);
	// An index past the last layer is the last layer (locked here).
	EXPECT_EQ(frame::move_to_layer(ref, 99, false), -1);
	EXPECT_EQ(frame::move_to_layer(ref, 99, true), 0);
	EXPECT_EQ(frame::get_layer(ref), "locked");
}

}  // namespace
