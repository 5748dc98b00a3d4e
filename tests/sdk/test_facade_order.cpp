// Z-order questions and moves, the five ordering callbacks of the sortable
// UID lists, and the master spread utilities (sorting by bases, ancestors,
// overrides, unused masters, cycles among bases).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "facades/cmdutils.h"
#include "facades/masterspreadutils.h"
#include "facades/zorder.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

namespace {

// The page is made through add_page, which uses d, so the constructor must assign d first.
struct Doc {
	testutil::Quiet quiet;
	cdocument* d;
	cpage* page;
	Doc()
	{
		d = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
		page = add_page();
	}
	~Doc()
	{
		delete d;
	}
	cpage* add_page(const UID& master = UID())
	{
		return d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, master);
	}
	// A null parent means the first page. An item that belongs to no page therefore has to be
	// constructed directly, as the sorting test does.
	chierarchy* item(long uid, cdocobject* parent = nullptr, const PMRect_& r = PMRect_(10, 20, 110, 70))
	{
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), parent ? parent : page, r);
	}
	UIDRef ref(long uid) { return UIDRef(&d->fDB, UID(uid)); }
	UIDList list(const std::vector<long>& uids)
	{
		UIDList l(&d->fDB);
		for (long u : uids)
			l.push_back(UID(u));
		return l;
	}
};

// Joins the UIDs with single spaces in list order, without one at the end.
std::string uids(const UIDList& l)
{
	std::string out;
	for (int32 i = 0; i < l.Length(); i++)
		out += (out.empty() ? "" : " ") + std::to_string(l.At(i).uid);
	return out;
}

// The first number is the rearmost child and the last the frontmost, as the moves to back and
// front below show.
std::string children(chierarchies* list)
{
	std::string out;
	for (SInt32 i = 0; i < list->length(); i++)
		out += (out.empty() ? "" : " ") + std::to_string(list->get_object(i)->fUIDRef.fUID.uid);
	return out;
}

InterfacePtr<chierarchy> handle(chierarchy* item)
{
	return InterfacePtr<chierarchy>(item, IID_IHIERARCHY);
}

}  // namespace

TEST(FacadeZOrder, CompareAndMove)
{
	Doc doc;
	UID front = doc.d->find_layer(cstring(), true);
	ASSERT_EQ(doc.d->add_layer("Top", UIDRef::gNull), 0);
	UID top = doc.d->find_layer("Top", false);
	int32 fi = -1, ti = -1;
	// The layer indexes are looked up rather than assumed, because the expected results for item
	// 14 depend on which layer is lower.
	doc.d->find_layer(front, &fi);
	doc.d->find_layer(top, &ti);
	ASSERT_NE(fi, ti);
	// Items 11, 12, 13 on the front layer, 14 (behind them in the page list)
	// on the other layer.
	chierarchy* a = doc.item(11);
	chierarchy* b = doc.item(12);
	chierarchy* c = doc.item(13);
	chierarchy* other = doc.item(14);
	for (chierarchy* it : {a, b, c})
		it->fLayerUID = front;
	other->fLayerUID = top;
	// Item 14 was appended behind 11 to 13 when it was created. It is taken out and put in at
	// position 0, so that its place in the page list and its layer can be told apart.
	doc.page->rmv_child(other, false);
	doc.page->fChildren.insert(other, 0);
	// The insertion goes straight into the child list, so the parent is set by hand.
	other->fParent = doc.page;
	chierarchy* text = doc.item(15);
	text->fLayerUID = front;
	text->convert_to_textframe();
	chierarchy* anchored = doc.item(16, text->fTextData);

	Arranger arr;
	// The layer index is compared before the position in the page list. Item 14 comes first in the
	// list, yet it counts as less than 11 just when its layer index is the lower one.
	const bool otherLess = ti < fi;
	struct Less {
		long a, b;
		bool less;
	};
	// The comparison is strict, so 11 is not less than itself, and a UID that names no item
	// answers false on either side.
	for (const Less& l : std::vector<Less>{{11, 12, true}, {12, 11, false}, {11, 13, true}, {11, 11, false},
			 {14, 11, otherLess}, {11, 14, !otherLess}, {11, 999, false}, {0, 11, false}}) {
		EXPECT_EQ(arr.IsLessThan(doc.ref(l.a), doc.ref(l.b)), l.less) << l.a << " < " << l.b;
	}
	// The number is the item's position among its siblings, not a nesting level: 14 is at 0 and 11
	// at 1. A null item gives -1.
	EXPECT_EQ(arr.NodeDepth(handle(a)), 1);
	EXPECT_EQ(arr.NodeDepth(handle(other)), 0);
	EXPECT_EQ(arr.NodeDepth(InterfacePtr<chierarchy>(static_cast<cdocobject*>(nullptr), IID_IHIERARCHY)), -1);

	// Front and back among the frames of the same layer.
	EXPECT_TRUE(arr.IsAtBack(handle(a)));
	// Item 11 has 14 before it in the page list but still counts as being at the back, since 14 is
	// on another layer. Item 14 is alone on its layer and is both in front and at the back.
	EXPECT_FALSE(arr.IsInFront(handle(a)));
	EXPECT_TRUE(arr.IsInFront(handle(text)));
	EXPECT_TRUE(arr.IsInFront(handle(other)));
	EXPECT_TRUE(arr.IsAtBack(handle(other)));
	EXPECT_FALSE(arr.IsInFront(InterfacePtr<chierarchy>(static_cast<cdocobject*>(nullptr), IID_IHIERARCHY)));

	// Moves: the page list is 14 11 12 13 15 at the start.
	struct Move {
		long uid;
		Arranger::ZMoveType how;
		ErrorCode expect;
		const char* after;
	};
	// The rows build on each other, each starting from the list the previous one left. A move that
	// is already at its end succeeds without a change. Sending 12 to the back puts it before 14,
	// so moves go by the whole page list and not by layer. The anchored frame 16 and the UIDs
	// without an item give -1.
	for (const Move& m : std::vector<Move>{{14, Arranger::kBackward, 0, "14 11 12 13 15"},
			 {15, Arranger::kToFront, 0, "14 11 12 13 15"}, {15, Arranger::kForward, 0, "14 11 12 13 15"},
			 {11, Arranger::kForward, 0, "14 12 11 13 15"}, {11, Arranger::kBackward, 0, "14 11 12 13 15"},
			 {12, Arranger::kToFront, 0, "14 11 13 15 12"}, {12, Arranger::kToBack, 0, "12 14 11 13 15"},
			 {16, Arranger::kToBack, -1, "12 14 11 13 15"}, {999, Arranger::kToBack, -1, "12 14 11 13 15"},
			 {0, Arranger::kToBack, -1, "12 14 11 13 15"}}) {
		EXPECT_EQ(arr.ZMove(doc.ref(m.uid), m.how), m.expect) << m.uid << " " << m.how;
		EXPECT_EQ(children(doc.page->get_children_list()), m.after) << m.uid << " " << m.how;
	}
	EXPECT_EQ(anchored->get_parent(), text->fTextData);
	// An anchored frame belongs to its inline property, not to the story.
	delete anchored;

	// Group members move among the members.
	chierarchy* group = doc.item(20);
	group->fGroupData = new cgroup(UIDRef(&doc.d->fDB, UID(21)), group);
	doc.item(22, group->fGroupData);
	doc.item(23, group->fGroupData);
	// The same call works on the list the item is in, here the group's: 23 passes 22 and the page
	// list is not involved.
	EXPECT_EQ(arr.ZMove(doc.ref(23), Arranger::kToBack), 0);
	EXPECT_EQ(children(group->fGroupData->get_children_list()), "23 22");
	// move_hier needs a list, and the item must be in it. Item 11 is a child of the page, so the
	// group's list refuses it.
	EXPECT_EQ(arr.move_hier(nullptr, a, Arranger::kToBack), -1);
	EXPECT_EQ(arr.move_hier(group->fGroupData->get_children_list(), a, Arranger::kToBack), -1);
}

TEST(FacadeZOrder, FiveSortingOrders)
{
	Doc doc;
	cpage* second = doc.add_page();
	// Boxes with left-top corners (10, 50), (10, 20), (5, 90) on page 1, one
	// more on page 2 and an item on no page.
	doc.item(31, nullptr, PMRect_(10, 50, 20, 60));
	// The left edge differs from that of item 31 by 0.000000005. The position order treats the two
	// as equal and goes on to the top edge, 20 before 50. An exact comparison would put 31 first.
	doc.item(32, nullptr, PMRect_(10.000000005, 20, 20, 30));
	doc.item(33, nullptr, PMRect_(5, 90, 20, 100));
	doc.item(34, second, PMRect_(0, 0, 10, 10));
	// A null parent leaves this item on no page, which the page order has to cope with.
	chierarchy* loose = new chierarchy(UIDRef(&doc.d->fDB, UID(35)), nullptr, PMRect_(1, 1, 2, 2));

	struct Sort {
		const char* name;
		cmp_func fn;
		std::vector<long> in;
		const char* out;
	};
	// Position compares left, then top; rowwise compares top first, so 33 at top 90 moves from
	// first to last. The page order puts the pageless 35 first and keeps the input order within a
	// page, hence 31 33 32. A null function leaves the list as it was.
	for (const Sort& s : std::vector<Sort>{{"position", sortFramesByPosition, {31, 32, 33}, "33 32 31"},
			 {"rowwise", sortFramesByPositionRowwise, {31, 32, 33}, "32 31 33"},
			 {"page", sortFramesByPage, {34, 31, 35, 33, 32}, "35 31 33 32 34"},
			 {"ascending", sortFramesAscending, {33, 31, 34, 32}, "31 32 33 34"},
			 {"zorder", sortFramesByZOrder, {33, 32, 31}, "31 32 33"},
			 {"zorder other page", sortFramesByZOrder, {34, 33, 31}, "34 31 33"},
			 {"null", nullptr, {33, 31}, "33 31"}}) {
		UIDRefList refs(doc.list(s.in));
		EXPECT_EQ(uids(refs.doSort(s.fn)), s.out) << s.name;
	}
	UIDRefList byPos(doc.list({31, 32, 33}));
	EXPECT_EQ(uids(byPos.sortByPosition()), "33 32 31");
	UIDRefList byPage(doc.list({34, 31}));
	EXPECT_EQ(uids(byPage.sortByPage()), "31 34");
	UIDRefList noDB(UIDList{});
	EXPECT_TRUE(static_cast<UIDList>(noDB).IsEmpty());
	UIDRef x(&doc.d->fDB, UID(31));
	// A null argument compares as equal, so the callbacks answer 0 instead of reading through it.
	EXPECT_EQ(sortFramesByPosition(nullptr, &x), 0);
	EXPECT_EQ(sortFramesByZOrder(&x, nullptr), 0);
	EXPECT_EQ(sortFramesAscending(nullptr, nullptr), 0);

	// The list itself: positions at or past the end append.
	SortableUIDList list;
	list.insert(new UIDRef(&doc.d->fDB, UID(1)), -1);
	// -1 and 7 both append while 0 inserts at the front, which gives the order 3, 1, 2.
	list.insert(new UIDRef(&doc.d->fDB, UID(2)), 7);
	list.insert(new UIDRef(&doc.d->fDB, UID(3)), 0);
	EXPECT_EQ(list.first()->fUID, UID(3));
	EXPECT_EQ(list.next()->fUID, UID(1));
	EXPECT_EQ(list.next()->fUID, UID(2));
	EXPECT_EQ(list.next(), nullptr);

	Arranger arr;
	struct Arr {
		std::vector<long> in;
		const char* frontToBack;
		const char* backToFront;
	};
	for (const Arr& a : std::vector<Arr>{{{32, 33, 31}, "33 32 31", "31 32 33"}, {{32}, "32", "32"},
			 {{34, 31, 33}, "33 31 34", "34 31 33"}}) {
		UIDList l = doc.list(a.in);
		arr.SortItemsFrontToBack(&l);
		EXPECT_EQ(uids(l), a.frontToBack);
		// The list is sorted in place, so it is filled again to give the second sort the same
		// input. The two results are exact reverses.
		l = doc.list(a.in);
		arr.SortItemsBackToFront(&l);
		EXPECT_EQ(uids(l), a.backToFront);
	}
	arr.SortItemsFrontToBack(nullptr);
	// This item has no parent that could hold it, so the test deletes it, after the last sort that
	// looks it up.
	delete loose;
}

TEST(FacadeMasters, BasesAncestorsOverridesAndUnused)
{
	Doc doc;
	IDataBase* db = &doc.d->fDB;
	// Stored C, A, B with C based on B, B on A; D on a UID without master;
	// E and F based on each other.
	auto* c = new cmasterspread(UIDRef(db, UID(303)), "C", "Master", PMPoint(500, 700), 1, UID(302));
	// The pointers are not kept, but the spreads turn up in the document's master list below.
	// Constructing one is enough to register it, and the list keeps the order of creation.
	new cmasterspread(UIDRef(db, UID(301)), "A", "Master", PMPoint(500, 700), 1, UID());
	auto* b = new cmasterspread(UIDRef(db, UID(302)), "B", "Master", PMPoint(500, 700), 1, UID(301));
	new cmasterspread(UIDRef(db, UID(304)), "D", "Master", PMPoint(500, 700), 1, UID(999));
	new cmasterspread(UIDRef(db, UID(305)), "E", "Master", PMPoint(500, 700), 1, UID(306));
	new cmasterspread(UIDRef(db, UID(306)), "F", "Master", PMPoint(500, 700), 1, UID(305));
	InterfacePtr<cmasterspreadlist> masters(doc.d->fUIDRef, IID_IMASTERSPREADLIST);
	ASSERT_TRUE(masters);
	Utils<IMasterSpreadUtils> utils;

	struct Anc {
		long master;
		const char* ancestors;
	};
	// The walk starts with the master itself and follows the bases. A base that does not exist is
	// still listed (304 gives 304 999), a cycle ends before the first repeat, and an unknown
	// master gives an empty list.
	for (const Anc& a : std::vector<Anc>{{303, "303 302 301"}, {301, "301"}, {304, "304 999"}, {305, "305 306"},
			 {306, "306 305"}, {777, ""}}) {
		UIDList out(db);
		// UID 5 is put in beforehand to show that old contents of the output list are dropped.
		out.push_back(UID(5));
		utils->GetAncestorsOf(masters, UID(a.master), &out);
		EXPECT_EQ(uids(out), a.ancestors) << a.master;
	}
	UIDList sorted(db);
	utils->TopoSortMasterSpread(masters, &sorted);
	// Bases come before the masters that use them. Starting at C, the walk reaches A first: 301
	// 302 303. D brings its missing base 999 along. From E it reaches F, whose base E is already
	// being visited, so 306 comes out before 305.
	EXPECT_EQ(uids(sorted), "301 302 303 999 304 306 305");
	// These two calls check just that a null master list and a null output are tolerated.
	utils->TopoSortMasterSpread(nullptr, &sorted);
	utils->GetAncestorsOf(masters, UID(303), nullptr);

	// Pages: both use B; A, C, D, E and F are unused.
	doc.page->set_masterspread(b, false, 0);
	cpage* second = doc.add_page(UID(302));
	second->set_masterspread(b, false, 0);
	UIDList onB(db, UID(302));
	UIDList pages(db);
	EXPECT_EQ(utils->CountPagesWithMaster(&onB, nullptr, &pages), 2);
	EXPECT_EQ(uids(pages), std::to_string(doc.page->fUIDRef.fUID.uid) + " " + std::to_string(second->fUIDRef.fUID.uid));
	// The count is that of the output list, so without one the answer is 0 although two pages use
	// the master.
	EXPECT_EQ(utils->CountPagesWithMaster(&onB, nullptr, nullptr), 0);
	UIDList emptyMasters(db);
	// pages still holds two entries from the earlier call and must come back empty.
	EXPECT_EQ(utils->CountPagesWithMaster(&emptyMasters, nullptr, &pages), 0);
	EXPECT_TRUE(pages.IsEmpty());
	// Being the base of a used master does not count as use: 301 is listed although B is based on
	// it. The result keeps the stored order, 303 first.
	EXPECT_EQ(uids(utils->GetUnusedMasterUIDs(InterfacePtr<cdocument>(doc.d, IID_IDOCUMENT))), "303 301 304 305 306");
	EXPECT_TRUE(utils->GetUnusedMasterUIDs(InterfacePtr<cdocument>(static_cast<cdocobject*>(nullptr), IID_IDOCUMENT))
					.IsEmpty());

	// Master items on B's master page: a text frame threaded to a second
	// one, and a group with two members.
	cpage* mp = b->get_page(0);
	ASSERT_NE(mp, nullptr);
	chierarchy* t1 = doc.item(401, mp);
	chierarchy* t2 = doc.item(402, mp);
	t1->convert_to_textframe();
	t2->convert_to_textframe();
	// Both frames are converted first, since it is text frames that get threaded.
	ASSERT_EQ(link_frames(t1->fUIDRef, t2->fUIDRef), 0);
	chierarchy* group = doc.item(410, mp);
	group->fGroupData = new cgroup(UIDRef(db, UID(411)), group);
	doc.item(412, group->fGroupData);
	doc.item(413, group->fGroupData);
	(void)c;

	struct Over {
		long master;
		bool expect;
		std::vector<long> pairs;  // master UIDs with a pair afterwards
		int32 newChildren;
	};
	UIDRef pageRef = doc.page->fUIDRef;
	// Overriding 401 also copies the threaded 402, which makes two new page children. Asking for
	// the member 413 overrides the whole group: three pairs, but one new child, because the
	// members sit inside the copied group. The last row asks for 401 again and adds two more
	// copies.
	for (const Over& o : std::vector<Over>{{401, true, {401, 402}, 2}, {413, true, {410, 412, 413}, 1},
			 {401, true, {401, 402}, 2}}) {
		const int32 before = doc.page->count_children();
		const int32 pairsBefore = doc.page->fMasterOverrideList.OverrideCount();
		UIDRef made;
		EXPECT_EQ(utils->OverrideMasterPageItem(doc.ref(o.master), pageRef, 0, &made), o.expect) << o.master;
		EXPECT_EQ(doc.page->count_children() - before, o.newChildren) << o.master;
		for (long m : o.pairs)
			EXPECT_TRUE(utils->IsMasterItemOverriddenOnPage(doc.ref(m), pageRef)) << o.master << " " << m;
		// The copy of the asked item is named and recorded as its override.
		ASSERT_TRUE(made) << o.master;
		UID m, p;
		bool found = false;
		for (int32 i = 0; i < doc.page->fMasterOverrideList.OverrideCount(); i++) {
			doc.page->fMasterOverrideList.GetOverridePair(i, &m, &p);
			if (m == UID(o.master)) {
				EXPECT_EQ(p, made.fUID);
				found = true;
			}
		}
		EXPECT_TRUE(found);
		// The first row starts with no pairs and is left out. In the last row the pairs of 401 and
		// 402 exist already, so their number must not grow.
		if (o.master == 401 && pairsBefore > 0) {  // the second override replaces the pairs
			EXPECT_EQ(doc.page->fMasterOverrideList.OverrideCount(), pairsBefore);
		}
	}
	// An override belongs to one page. The second page uses the same master but has no pair for
	// 401.
	EXPECT_FALSE(utils->IsMasterItemOverriddenOnPage(doc.ref(401), second->fUIDRef));
	EXPECT_FALSE(utils->IsMasterItemOverriddenOnPage(UIDRef(), pageRef));
	// Nothing done is reported as a failure.
	UIDRef untouched;
	EXPECT_FALSE(utils->OverrideMasterPageItem(UIDRef(), pageRef, 0, &untouched));
	EXPECT_FALSE(utils->OverrideMasterPageItem(doc.ref(401), UIDRef(), 0, &untouched));
	EXPECT_FALSE(utils->OverrideMasterPageItem(doc.ref(999), pageRef, 0, &untouched));
	// A master page is not a valid target, here the very page the item is on.
	EXPECT_FALSE(utils->OverrideMasterPageItem(doc.ref(401), mp->fUIDRef, 0, &untouched));
	EXPECT_FALSE(untouched);

	// The closure reaches threaded frames from inside a group.
	UIDList closure(db, UID(410));
	// The group's members are not threaded, so nothing is added, and the members themselves are
	// not listed.
	utils->get_closure(closure);
	EXPECT_EQ(uids(closure), "410");
	// The list is extended in place. Starting at the second frame still finds the first, so the
	// thread is followed backwards too.
	closure = UIDList(db, UID(402));
	utils->get_closure(closure);
	EXPECT_EQ(uids(closure), "402 401");
}
