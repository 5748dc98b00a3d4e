// The document's style and object lookups (root styles, style stacks, adding
// styles, objects by reference) and the removal of page items.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "document/cpage.h"
#include "items/cgroup.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"

namespace {

using itemtest::Doc;

cstyle* style(Doc& doc, PMIID kind, long uid, const char* name, long basedOn = 0, bool root = false)
{
	auto* st = new cstyle(UIDRef(doc.db(), UID(uid)), name, kind);
	st->set_based_on(UID(basedOn));
	st->set_is_root(root);
	doc.d->find_style_list(kind)->insert(st);
	return st;
}

std::string names(cstyles* list)
{
	std::string out;
	clist_iterator<cstyle> it(list);
	for (cstyle* st = it.first(); st; st = it.next())
		out += std::string(st->fName) + " ";
	return out;
}

std::string stack_of(Doc& doc, const UIDRef& ref)
{
	std::unique_ptr<cstyles> stack(doc.d->query_style_stack(ref));
	return names(stack.get());
}

}  // namespace

TEST(DocumentStyles, RootStyleIsTheFirstMarkedOne)
{
	Doc doc;
	EXPECT_EQ(doc.d->find_root_style(IID_ICELLSTYLE), nullptr);
	style(doc, IID_ICELLSTYLE, 500, "Plain");
	cstyle* root = style(doc, IID_ICELLSTYLE, 501, "[None]", 0, true);
	style(doc, IID_ICELLSTYLE, 502, "[Other root]", 0, true);
	style(doc, IID_IPARASTYLE, 503, "[Para root]", 0, true);
	EXPECT_EQ(doc.d->find_root_style(IID_ICELLSTYLE), root);
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), nullptr);
	EXPECT_EQ(doc.d->find_root_style(IID_IPAGE), nullptr);
	EXPECT_EQ(doc.d->find_style(cstring(), IID_ICELLSTYLE), root);
	EXPECT_EQ(doc.d->find_style(cstring(), IID_ICELLSTYLE), root);
}

TEST(DocumentStyles, StyleStacksRunFromTheRootToTheStyle)
{
	Doc doc;
	style(doc, IID_IPARASTYLE, 500, "A", 0, true);
	style(doc, IID_IPARASTYLE, 501, "B", 500);
	style(doc, IID_IPARASTYLE, 502, "Body", 501);
	// A parent of another kind is not followed; a loop ends the walk.
	style(doc, IID_ICHARSTYLE, 503, "Char", 501);
	style(doc, IID_IOBJECTSTYLE, 504, "LoopA", 505);
	style(doc, IID_IOBJECTSTYLE, 505, "LoopB", 504);
	style(doc, IID_ITABLESTYLE, 506, "Self", 506);
	style(doc, IID_ICELLSTYLE, 507, "Orphan", 999);
	// Numbering lists are not searched.
	style(doc, IID_INUMBERINGTABLE, 508, "List");

	Doc other;
	struct stack_case {
		UIDRef ref;
		std::string want;
	};
	const stack_case cases[] = {
		{UIDRef(doc.db(), UID(502)), "A B Body "},
		{UIDRef(doc.db(), UID(500)), "A "},
		{UIDRef(doc.db(), UID(503)), "Char "},
		{UIDRef(doc.db(), UID(504)), "LoopB LoopA "},
		{UIDRef(doc.db(), UID(506)), "Self "},
		{UIDRef(doc.db(), UID(507)), "Orphan "},
		{UIDRef(doc.db(), UID(508)), ""},
		{UIDRef(doc.db(), UID(4711)), ""},
		{UIDRef(doc.db(), UID(0)), ""},
		{UIDRef(other.db(), UID(502)), ""},
		{UIDRef::gNull, ""},
	};
	for (const stack_case& c : cases)
		EXPECT_EQ(stack_of(doc, c.ref), c.want) << c.ref.fUID.uid;
	// The list does not own the styles: they outlive it.
	EXPECT_NE(doc.d->find_style(UID(502), IID_IPARASTYLE), nullptr);
}

TEST(DocumentStyles, AddStyleGoesToTheListOfItsKindOnce)
{
	Doc doc;
	auto* own = new cstyle(UIDRef(doc.db(), UID(500)), "Frame", IID_IOBJECTSTYLE);
	doc.d->add_style(own, IID_IPARASTYLE);
	doc.d->add_style(own, IID_IOBJECTSTYLE);
	EXPECT_EQ(names(&doc.d->fObjectstyles), "Frame ");
	EXPECT_EQ(doc.d->fParastyles.length(), 0);

	auto* kindless = new cstyle(UIDRef(doc.db(), UID(501)), "Body", IID_IUNDEF);
	doc.d->add_style(kindless, IID_IPARASTYLE);
	EXPECT_EQ(names(&doc.d->fParastyles), "Body ");

	auto* stray = new cstyle(UIDRef(doc.db(), UID(502)), "Stray", IID_IUNDEF);
	doc.d->add_style(stray, IID_IPAGE);
	doc.d->add_style(nullptr, IID_IPARASTYLE);
	EXPECT_EQ(doc.d->query_object(UIDRef(doc.db(), UID(502))), nullptr);
	delete stray;
}

TEST(DocumentStyles, QueryObjectFindsStylesAndSwatchesOfThisDocument)
{
	Doc doc, other;
	cstyle* para = style(doc, IID_IPARASTYLE, 500, "Body");
	cstyle* list = style(doc, IID_INUMBERINGTABLE, 501, "Steps");
	cstyle* cell = style(doc, IID_ICELLSTYLE, 502, "Cell");
	ccolor* red = doc.d->find_swatch("Red", "rgb", 1, 0, 0, 0, false, false);
	EXPECT_EQ(doc.d->query_object(para->fUIDRef), para);
	EXPECT_EQ(doc.d->query_object(list->fUIDRef), list);
	EXPECT_EQ(doc.d->query_object(cell->fUIDRef), cell);
	EXPECT_EQ(doc.d->query_object(red->fUIDRef), red);
	EXPECT_EQ(doc.d->query_object(UIDRef(other.db(), UID(500))), nullptr);
	EXPECT_EQ(doc.d->query_object(UIDRef(doc.db(), UID(4711))), nullptr);
	EXPECT_EQ(doc.d->query_object(UIDRef::gNull), nullptr);
	// A page item is no style or swatch.
	EXPECT_EQ(doc.d->query_object(doc.item(300)->fUIDRef), nullptr);
	doc.d->write_swatches("ignored");
	EXPECT_EQ(doc.d->fColors.length(), 1);
}

TEST(DocumentFrames, RemovingAPageItemGoesThroughItsParent)
{
	Doc doc;
	IDataBase* db = doc.db();
	chierarchy* plain = doc.item(300);
	EXPECT_EQ(doc.d->rmv_frame(plain), 0);
	EXPECT_EQ(UIDRef(db, UID(300)).get_data(), nullptr);
	EXPECT_EQ(doc.page->get_pageframes().Length(), 0);

	// A group member leaves its group; the group stays with its other member.
	chierarchy* group = doc.item(301);
	group->fGroupData = new cgroup(UIDRef(db, UID(302)), group);
	chierarchy* a = doc.item(303);
	chierarchy* b = doc.item(304);
	ASSERT_EQ(group->fGroupData->add_child(a), 0);
	ASSERT_EQ(group->fGroupData->add_child(b), 0);
	EXPECT_EQ(doc.d->rmv_frame(UIDRef(db, UID(303))), 0);
	EXPECT_EQ(UIDRef(db, UID(303)).get_data(), nullptr);
	EXPECT_EQ(group->fGroupData->count_children(), 1);

	// Without parent: destroyed, 0. A parent of another kind: destroyed, -1.
	chierarchy* loose = doc.item(305);
	loose->rmv_from_parent(false);
	EXPECT_EQ(doc.d->rmv_frame(loose), 0);
	EXPECT_EQ(UIDRef(db, UID(305)).get_data(), nullptr);
	chierarchy* odd = doc.item(306);
	odd->rmv_from_parent(false);
	odd->fParent = doc.d;
	EXPECT_EQ(doc.d->rmv_frame(odd), -1);
	EXPECT_EQ(UIDRef(db, UID(306)).get_data(), nullptr);

	EXPECT_EQ(doc.d->rmv_frame(static_cast<chierarchy*>(nullptr)), -1);
	EXPECT_EQ(doc.d->rmv_frame(UIDRef::gNull), -1);
	EXPECT_EQ(doc.d->rmv_frame(UIDRef(db, UID(4711))), -1);
	// Another object than a page item is left alone.
	EXPECT_EQ(doc.d->rmv_frame(doc.page->fUIDRef), -1);
	EXPECT_NE(doc.page->fUIDRef.get_data(), nullptr);
}
