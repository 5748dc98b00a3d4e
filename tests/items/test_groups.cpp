// Group contents: membership moves between the page and the group, the
// group box, removal of the last member, refused members.

#include <gtest/gtest.h>

#include <functional>

#include "../common/item_doc.h"
#include "document/cpage.h"
#include "items/cgroup.h"

using itemtest::Doc;

namespace {

chierarchy* make_group(Doc& doc, long uid, cdocobject* parent = nullptr)
{
	chierarchy* g = doc.item(uid, PMRect_(0, 0, 1, 1), parent);
	g->fGroupData = new cgroup(GetNewUIDRef(g), g);
	return g;
}

bool on_page(Doc& doc, chierarchy* item) { return doc.page->fChildren.get_pos(item) != kNoPosition; }

bool alive(Doc& doc, long uid) { return doc.db()->get_object(UID(uid)) != nullptr; }

}  // namespace

TEST(Groups, MembershipCases)
{
	// Each case starts from a group item 10 on the page with members 11 and
	// 12, boxes (0, 0, 10, 10) and (20, 5, 30, 40), and a loose frame 13 on
	// the page.
	struct {
		const char* name;
		std::function<ErrorCode(Doc&, cgroup*, chierarchy* m11, chierarchy* f13)> act;
		ErrorCode result;
		int32 count;  // members afterwards
		bool m11OnPage, f13Alive, f13OnPage;
		PMRect_ box;  // of the group afterwards
	} cases[] = {
		{"add again", [](Doc&, cgroup* g, chierarchy* m11, chierarchy*) { return g->add_child(m11); }, 0, 2, false,
			true, true, PMRect_(0, 0, 30, 40)},
		{"add loose frame", [](Doc&, cgroup* g, chierarchy*, chierarchy* f) { return g->add_child(f); }, 0, 3, false,
			true, false, PMRect_(-5, -5, 30, 40)},
		{"add null", [](Doc&, cgroup* g, chierarchy*, chierarchy*) { return g->add_child(nullptr); }, -1, 2, false,
			true, true, PMRect_(0, 0, 30, 40)},
		{"add the group item", [](Doc&, cgroup* g, chierarchy*, chierarchy*) { return g->add_child(g->fParent); }, -1,
			2, false, true, true, PMRect_(0, 0, 30, 40)},
		{"take out to page", [](Doc&, cgroup* g, chierarchy* m11, chierarchy*) { return g->rmv_child(m11, false); },
			0, 1, true, true, true, PMRect_(20, 5, 30, 40)},
		{"delete member", [](Doc&, cgroup* g, chierarchy* m11, chierarchy*) { return g->rmv_child(m11, true); }, 0,
			1, false, true, true, PMRect_(20, 5, 30, 40)},
		{"member deleted on its own", [](Doc&, cgroup*, chierarchy* m11, chierarchy*) {
			 delete m11;
			 return ErrorCode(0);
		 },
			0, 1, false, true, true, PMRect_(20, 5, 30, 40)},
		{"delete no member", [](Doc&, cgroup* g, chierarchy*, chierarchy* f) { return g->rmv_child(f, true); }, -1,
			2, false, true, true, PMRect_(0, 0, 30, 40)},
		{"take out no member", [](Doc&, cgroup* g, chierarchy*, chierarchy* f) { return g->rmv_child(f, false); },
			-1, 2, false, true, true, PMRect_(0, 0, 30, 40)},
	};
	for (auto& c : cases) {
		Doc doc;
		chierarchy* group = make_group(doc, 10);
		chierarchy* m11 = doc.item(11, PMRect_(0, 0, 10, 10));
		chierarchy* m12 = doc.item(12, PMRect_(20, 5, 30, 40));
		chierarchy* f13 = doc.item(13, PMRect_(-5, -5, 0, 0));
		cgroup* g = group->fGroupData;
		ASSERT_EQ(0, g->add_child(m11));
		ASSERT_EQ(0, g->add_child(m12));
		ASSERT_FALSE(on_page(doc, m11)) << c.name;
		EXPECT_EQ(PMRect_(0, 0, 30, 40), group->fBBox) << c.name;
		EXPECT_EQ(c.result, c.act(doc, g, m11, f13)) << c.name;
		EXPECT_EQ(c.count, g->count_children()) << c.name;
		EXPECT_EQ(c.box, group->fBBox) << c.name;
		EXPECT_EQ(c.m11OnPage, on_page(doc, m11)) << c.name;
		if (c.m11OnPage) {
			EXPECT_EQ(doc.page, m11->fParent) << c.name;
		}
		EXPECT_EQ(c.f13Alive, alive(doc, 13)) << c.name;
		EXPECT_EQ(c.f13OnPage, alive(doc, 13) && on_page(doc, f13)) << c.name;
		EXPECT_EQ(m12, g->get_nth(c.m11OnPage || (c.result == 0 && c.count == 1) ? 0 : 1)) << c.name;
		EXPECT_EQ(nullptr, g->get_nth(c.count)) << c.name;
		EXPECT_EQ(nullptr, g->get_nth(-1)) << c.name;
	}
}

TEST(Groups, BoxesListsAndTheLastMember)
{
	Doc doc;
	chierarchy* group = make_group(doc, 10);
	cgroup* g = group->fGroupData;
	EXPECT_EQ(nullptr, g->get_children_list());
	EXPECT_EQ(0, g->count_children());
	EXPECT_EQ(nullptr, g->get_nth(0));
	EXPECT_EQ(-1, g->rmv_child(doc.item(20), true));  // no list yet: nothing deleted
	EXPECT_TRUE(alive(doc, 20));
	g->recalc_bbox();
	EXPECT_EQ(kZeroRect, group->fBBox);
	EXPECT_EQ(-1, g->export_(nullptr, cdocobject::kExport, true));

	// Members in the order added; a group inside a group.
	chierarchy* a = doc.item(11, PMRect_(0, 0, 10, 10));
	chierarchy* inner = make_group(doc, 12);
	chierarchy* b = doc.item(13, PMRect_(50, 50, 60, 70));
	g->add_child(a);
	g->add_child(inner);
	inner->fGroupData->add_child(b);
	const UIDList uids = g->get_children();
	ASSERT_EQ(2, uids.Length());
	EXPECT_EQ(11, uids[0].uid);
	EXPECT_EQ(12, uids[1].uid);
	EXPECT_EQ(PMRect_(0, 0, 60, 70), group->fBBox);  // the inner group's box reaches up
	EXPECT_EQ(-1, inner->fGroupData->add_child(group));  // no group inside itself
	b->MoveRel(PMPoint(10, 10));
	EXPECT_EQ(PMRect_(0, 0, 70, 80), group->fBBox);

	// The last member leaves: the group item goes from page and document.
	EXPECT_EQ(0, inner->fGroupData->rmv_child(b, false));
	EXPECT_FALSE(alive(doc, 12));
	EXPECT_TRUE(on_page(doc, b));
	EXPECT_EQ(1, g->count_children());
	EXPECT_EQ(PMRect_(0, 0, 10, 10), group->fBBox);
	EXPECT_EQ(0, g->rmv_child(a, true));
	EXPECT_FALSE(alive(doc, 10));
	EXPECT_FALSE(alive(doc, 11));
	EXPECT_EQ(2, doc.page->count_children());  // frames 13 and 20
}

TEST(Groups, MemberOfAGroupWithoutPage)
{
	Doc doc;
	chierarchy* group = make_group(doc, 10);
	doc.page->rmv_child(group, false);  // the group item lies on no page now
	chierarchy* a = doc.item(11);
	chierarchy* b = doc.item(12);
	group->fGroupData->add_child(a);
	group->fGroupData->add_child(b);
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	EXPECT_EQ(0, group->fGroupData->rmv_child(a, false));
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	EXPECT_NE(std::string::npos, out.find("cgroup::rmv_child : Hierarchy 11 has no parent now!")) << out;
	EXPECT_EQ(nullptr, a->fParent);
	EXPECT_TRUE(alive(doc, 11));
	delete a;
	delete group;
}
