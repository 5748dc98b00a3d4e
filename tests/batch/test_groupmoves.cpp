// Product-group moves: the member search, moving a group by an offset and to
// a page, the import that is not carried out, and the page grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "batch/cmdcontext.h"
#include "batch/framescope.h"
#include "batch/grouplist.h"
#include "batch/groupmoves.h"
#include "document/cpage.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;

// Two pages (each its own spread); group 10 of items 10 and 11 on the first,
// 12 on the second page.
struct GroupDoc {
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	GroupDoc()
	{
		doc.item(10, PMRect_(10, 20, 110, 70));
		doc.item(11, PMRect_(10, 100, 110, 150));
		doc.item(12, PMRect_(50, 50, 100, 100), second);
		doc.item(13, PMRect_(300, 300, 350, 350));
		itemlist::create_vomragroup(list({10, 11, 12}), 0);
	}
	UIDList list(std::initializer_list<long> uids)
	{
		UIDList l(doc.db());
		for (long u : uids)
			l.Append(UID(static_cast<int32>(u)));
		return l;
	}
	PMRect_ box(long uid) { return dynamic_cast<chierarchy*>(UIDRef(doc.db(), UID(static_cast<int32>(uid))).get_data())->fBBox; }
	chierarchy* item(long uid) { return dynamic_cast<chierarchy*>(UIDRef(doc.db(), UID(static_cast<int32>(uid))).get_data()); }
};

struct Ctx {
	C c;
	Ctx(GroupDoc& g, C::Scope scope, const UIDRef& target, const char* options = "")
		: c(g.doc.d->fUIDRef, target, scope)
	{
		c.validateRequest(options);
		c.parseOptions();
		c.setVisibilityFlag(C::kAllItems);
	}
};

TEST(GroupMembers, SearchAndFirstPage)
{
	GroupDoc g;
	Ctx x(g, C::kDocument, UIDRef::gNull);
	UIDList members;
	UIDRef first;
	EXPECT_EQ(0, server::utils::find_groupmembers(x.c, 10, members, first, false, UIDRef::gNull, false));
	EXPECT_EQ(3, members.Length());
	EXPECT_EQ(g.doc.page->fUIDRef, first);
	// The page arguments do not restrict the search.
	EXPECT_EQ(0, server::utils::find_groupmembers(x.c, 10, members, first, true, g.second->fUIDRef, false));
	EXPECT_EQ(3, members.Length());

	struct Case {
		const char* name;
		long group;
		bool hideAll;
		bool noDoc;
		ErrorCode result;
	};
	for (const Case& k : {Case{"no such group", 99, false, false, 538637}, Case{"item without group", 13, false, false, 538637},
			 Case{"all hidden, only visible", 10, true, false, 538637}, Case{"no document", 10, false, true, 538637}}) {
		GroupDoc h;
		if (k.hideAll)
			for (long u : {10, 11, 12})
				hide_frame(UIDRef(h.doc.db(), UID(static_cast<int32>(u))));
		Ctx y(h, C::kDocument, UIDRef::gNull, "visibility:visible");
		if (k.noDoc)
			y.c.docRef = UIDRef::gNull;
		UIDList m;
		UIDRef p;
		EXPECT_EQ(k.result, server::utils::find_groupmembers(y.c, k.group, m, p, false, UIDRef::gNull, true)) << k.name;
	}
	// Hidden members still count without onlyVisible.
	GroupDoc h;
	hide_frame(UIDRef(h.doc.db(), UID(10)));
	Ctx y(h, C::kDocument, UIDRef::gNull, "visibility:visible");
	UIDList m;
	UIDRef p;
	EXPECT_EQ(0, server::utils::find_groupmembers(y.c, 10, m, p, false, UIDRef::gNull, false));
	EXPECT_EQ(3, m.Length());
	EXPECT_EQ(0, server::utils::find_groupmembers(y.c, 10, m, p, false, UIDRef::gNull, true));
	EXPECT_EQ(2, m.Length());
}

TEST(GroupMoves, MoveByMovesEveryMemberOnce)
{
	GroupDoc g;
	Ctx x(g, C::kVomraGroup, UIDRef::gNull);
	EXPECT_EQ(0, server::move_vomragroup_by(x.c, 10, 100, 10));
	EXPECT_EQ(PMRect_(110, 30, 210, 80), g.box(10));
	EXPECT_EQ(PMRect_(110, 110, 210, 160), g.box(11));
	EXPECT_EQ(PMRect_(150, 60, 200, 110), g.box(12));
	EXPECT_EQ(PMRect_(300, 300, 350, 350), g.box(13));
	EXPECT_EQ(538637, server::move_vomragroup_by(x.c, 13, 1, 1));
	EXPECT_EQ(PMRect_(300, 300, 350, 350), g.box(13));
}

TEST(GroupMoves, NestedGroupsWhoseParentsNameEachOtherEnd)
{
	GroupDoc g;
	g.doc.item(20, PMRect_(200, 20, 250, 70));
	g.doc.item(21, PMRect_(200, 100, 250, 150));
	itemlist::create_vomragroup(g.list({20, 21}), 0);
	ASSERT_EQ(0, itemlist::add_to_vomragroup(g.list({20}), 10));
	// Stored tags that make the two groups each other's parent.
	std::vector<long> members = g.item(20)->vomra_members();
	members.push_back(10);
	g.item(20)->set_vomra_members(members);
	g.item(10)->fTag->SetParentGroupID(20);
	for (long group : {10, 20}) {
		Ctx x(g, C::kDocument, UIDRef::gNull);
		UIDList found;
		UIDRef first;
		ASSERT_EQ(0, server::utils::find_groupmembers(x.c, group, found, first, false, UIDRef::gNull, false)) << group;
		for (int32 i = 0; i < found.Length(); ++i)
			EXPECT_EQ(i, found.Location(found[i])) << "twice: " << found[i].uid;
	}
	Ctx x(g, C::kDocument, UIDRef::gNull, "xmlschema:off");
	// The group report ends too, each group once.
	std::unique_ptr<XMLNode> report(server::get_vomragroups(x.c));
	ASSERT_TRUE(report);
	const std::string out = batchtest::text(report.get());
	size_t groups = 0;
	for (size_t p = out.find("<group "); p != std::string::npos; p = out.find("<group ", p + 1))
		++groups;
	EXPECT_EQ(2u, groups) << out;
	EXPECT_EQ(0, server::move_vomragroup_by(x.c, 10, 5, 0));
	EXPECT_EQ(PMRect_(15, 20, 115, 70), g.box(10));
	EXPECT_EQ(PMRect_(205, 20, 255, 70), g.box(20));
	EXPECT_EQ(PMRect_(205, 100, 255, 150), g.box(21));
}

TEST(GroupMoves, MoveToTakesTheFirstSpreadOnly)
{
	struct Case {
		const char* name;
		C::Scope scope;
		int target;	 // 0 first page, 1 second page / spread, -1 none
		ErrorCode result;
		PMRect_ box10;
		PMRect_ box12;
	};
	const PMRect_ old10(10, 20, 110, 70), old12(50, 50, 100, 100);
	for (const Case& k : {Case{"page", C::kPage, 0, 0, PMRect_(30, 40, 130, 90), old12},
			 Case{"spread", C::kSpread, 1, 0, PMRect_(30, 40, 130, 90), old12},
			 Case{"no target page", C::kPage, -1, 1219, old10, old12},
			 Case{"document scope", C::kDocument, -1, 1219, old10, old12}}) {
		GroupDoc g;
		UIDRef target;
		if (k.target >= 0) {
			cpage* page = k.target == 0 ? g.doc.page : g.second;
			target = k.scope == C::kSpread ? UIDRef(g.doc.db(), page->get_spread()->fUIDRef.fUID) : page->fUIDRef;
		}
		Ctx x(g, k.scope, target);
		EXPECT_EQ(k.result, server::move_vomragroup_to(x.c, 10, 30, 40)) << k.name;
		if (k.target == 1) {
			EXPECT_EQ(g.second, g.item(10)->get_page()) << k.name;
			EXPECT_EQ(g.second, g.item(11)->get_page()) << k.name;
		}
		EXPECT_EQ(k.box10, g.box(10)) << k.name;
		EXPECT_EQ(k.box12, g.box(12)) << k.name;
	}
	GroupDoc g;
	Ctx x(g, C::kPage, g.doc.page->fUIDRef);
	EXPECT_EQ(538637, server::move_vomragroup_to(x.c, 99, 0, 0));
}

TEST(GroupMoves, ImportIsNotCarriedOut)
{
	GroupDoc g;
	for (int i = 0; i < 2; ++i) {
		Ctx x(g, C::kPage, g.doc.page->fUIDRef);
		EXPECT_EQ(0, server::import_vomragroup_to(x.c, 10, 0, 0, g.doc.d->fUIDRef));
		EXPECT_EQ(-1199, x.c.error);
	}
}

TEST(GroupMoves, PageGrid)
{
	GroupDoc g;
	// 10 and 11 carry the tags of their group, 13 carries none.
	EXPECT_EQ(0, server::utils::set_pagegrid(g.doc.d->fUIDRef, g.doc.page->fUIDRef, 4));
	EXPECT_EQ(4, g.item(10)->fTag->GetGridID());
	EXPECT_EQ(4, g.item(11)->fTag->GetGridID());
	EXPECT_EQ(0, g.item(13)->fTag->GetGridID());
	EXPECT_EQ(0, g.item(12)->fTag->GetGridID());
	g.item(13)->fTag->SetPlaceholderID(3);
	EXPECT_EQ(0, server::utils::set_pagegrid(g.doc.d->fUIDRef, g.doc.page->fUIDRef, 5));
	EXPECT_EQ(5, g.item(13)->fTag->GetGridID());
	cpage* empty = g.doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	EXPECT_EQ(-1, server::utils::set_pagegrid(g.doc.d->fUIDRef, empty->fUIDRef, 4));
	EXPECT_EQ(-1, server::utils::set_pagegrid(g.doc.d->fUIDRef, UIDRef::gNull, 4));
}

TEST(GroupMoves, WhatCarriesATag)
{
	GroupDoc g;
	chierarchy* item = g.item(13);
	EXPECT_FALSE(server::utils::carries_tag(*item));
	const struct {
		const char* what;
		void (*set)(DataLinkDataTagTextAttr&);
	} kCases[] = {
		{"placeholder", [](DataLinkDataTagTextAttr& t) { t.SetPlaceholderID(7); }},
		{"record", [](DataLinkDataTagTextAttr& t) { t.SetID(idtype(0, 0, 4, cstring())); }},
		{"string record", [](DataLinkDataTagTextAttr& t) { t.SetID(idtype(0, 0, 0, cstring("a"))); }},
		{"group", [](DataLinkDataTagTextAttr& t) { t.SetGroupID(13, false); }},
	};
	for (const auto& k : kCases) {
		DataLinkDataTagTextAttr saved(nullptr);
		saved.CopyFrom(item->fTag);
		k.set(*item->fTag);
		EXPECT_TRUE(server::utils::carries_tag(*item)) << k.what;
		item->fTag->CopyFrom(&saved);
		EXPECT_FALSE(server::utils::carries_tag(*item)) << k.what;
	}
	EXPECT_TRUE(server::utils::carries_tag(*g.item(10)));
}

}  // namespace
