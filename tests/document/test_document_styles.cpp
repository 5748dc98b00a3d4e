// The document's style and object lookups (root styles, style stacks, adding
// styles, objects by reference) and the removal of page items.

#include <gtest/gtest.h>

#include <cmath>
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

// The root style, a style's place in its list and an object by reference
// are answered through the indexes of the lists: the answers hold through
// removals, inserts in front, a null element (a style behind it is still in
// the list), a root flag that changes, and a style of the same UID
// registered in another document in front of this document's.
TEST(DocumentStyles, RootsMembersAndObjectsThroughEveryChange)
{
	Doc doc;
	Doc other;
	cstyles& list = doc.d->fObjectstyles;
	auto* a = new cstyle(UIDRef(doc.db(), UID(600)), "A", IID_IOBJECTSTYLE);
	auto* b = new cstyle(UIDRef(doc.db(), UID(601)), "B", IID_IOBJECTSTYLE);
	doc.d->add_style(a, IID_IOBJECTSTYLE);
	doc.d->add_style(b, IID_IOBJECTSTYLE);
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), nullptr);
	list.remove(a);
	doc.d->add_style(a, IID_IOBJECTSTYLE);
	doc.d->add_style(b, IID_IOBJECTSTYLE);
	EXPECT_EQ(names(&list), "B A ");

	auto* root = new cstyle(UIDRef(doc.db(), UID(602)), "[Root]", IID_IOBJECTSTYLE);
	root->set_is_root(true);
	list.insert(root, 0);
	doc.d->add_style(root, IID_IOBJECTSTYLE);
	EXPECT_EQ(names(&list), "[Root] B A ");
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), root);
	b->set_is_root(true);
	root->set_is_root(false);
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), b);
	list.remove(b);
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), nullptr);
	doc.d->add_style(b, IID_IOBJECTSTYLE);
	EXPECT_EQ(doc.d->find_root_style(IID_IOBJECTSTYLE), b);

	list.insert(static_cast<cstyle*>(nullptr));
	auto* behind = new cstyle(UIDRef(doc.db(), UID(603)), "Behind", IID_IOBJECTSTYLE);
	list.insert(behind);
	doc.d->add_style(behind, IID_IOBJECTSTYLE);
	EXPECT_EQ(list.length(), 5);
	EXPECT_EQ(list.get_pos(behind), 4);

	// A style of another document's UID 601 in front of this one's.
	auto* foreign = new cstyle(UIDRef(other.db(), UID(601)), "Foreign", IID_IOBJECTSTYLE);
	list.insert(foreign, 0);
	EXPECT_EQ(doc.d->query_object(b->fUIDRef), b);
	EXPECT_EQ(doc.d->query_object(a->fUIDRef), a);
	list.remove(foreign);
	delete foreign;
	list.remove(static_cast<cstyle*>(nullptr));
	EXPECT_EQ(doc.d->query_object(behind->fUIDRef), behind);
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

// The style a lookup by name or UID answers is the first in list order that
// matches, names compared byte for byte, through every way a list and its
// styles change: appends, inserts in front, removals, replacements, renames
// by copying, root flags set, duplicates of name and UID and a null element
// (where the list ends for a lookup).
TEST(DocumentStyles, LookupsAnswerTheFirstMatchThroughEveryChange)
{
	Doc doc;
	cstyles& list = doc.d->fParastyles;
	cstyle* body = style(doc, IID_IPARASTYLE, 500, "Body");
	cstyle* body2 = style(doc, IID_IPARASTYLE, 501, "Body");
	cstyle* lower = style(doc, IID_IPARASTYLE, 502, "body");
	cstyle* unnamed = style(doc, IID_IPARASTYLE, 503, "");
	cstyle* twin = style(doc, IID_IPARASTYLE, 500, "Twin");
	auto name = [&](const char* n) { return doc.d->find_style(cstring(n), IID_IPARASTYLE); };
	auto uid = [&](long u) { return doc.d->find_style(UID(u), IID_IPARASTYLE); };
	EXPECT_EQ(name("Body"), body);
	EXPECT_EQ(name("body"), lower);
	EXPECT_EQ(name("BODY"), nullptr);
	EXPECT_EQ(name("Body "), nullptr);
	EXPECT_EQ(name(""), unnamed);  // no root style: the first without a name
	EXPECT_EQ(uid(500), body);
	EXPECT_EQ(uid(999), nullptr);
	EXPECT_EQ(name("Twin"), twin);

	// A root style answers the empty name, the first one marked.
	cstyle* root = style(doc, IID_IPARASTYLE, 504, "[Root]", 0, true);
	EXPECT_EQ(name(""), root);
	lower->set_is_root(true);
	EXPECT_EQ(name(""), lower);
	lower->set_is_root(false);
	EXPECT_EQ(name(""), root);

	// In front, removed, replaced.
	auto* front = new cstyle(UIDRef(doc.db(), UID(501)), "Body", IID_IPARASTYLE);
	list.insert(front, 0);
	EXPECT_EQ(name("Body"), front);
	EXPECT_EQ(uid(501), front);
	list.remove(front);
	EXPECT_EQ(name("Body"), body);
	EXPECT_EQ(uid(501), body2);
	list.remove(body);
	EXPECT_EQ(name("Body"), body2);
	EXPECT_EQ(uid(500), twin);
	list.replace(body2, front);
	EXPECT_EQ(name("Body"), front);
	list.insert(body, 0);
	EXPECT_EQ(name("Body"), body);
	EXPECT_EQ(uid(500), body);

	// A copy appended under one name takes its source's name and root flag.
	auto* copy = new cstyle(UIDRef(doc.db(), UID(505)), root, "Made", &list);
	EXPECT_EQ(name("Made"), nullptr);
	EXPECT_EQ(name("[Root]"), root);
	EXPECT_EQ(uid(505), copy);
	list.remove(root);
	EXPECT_EQ(name("[Root]"), copy);
	EXPECT_EQ(name(""), copy);
	list.insert(root);

	// Appends after a null element stay out of reach, as for a walk.
	list.insert(static_cast<cstyle*>(nullptr));
	style(doc, IID_IPARASTYLE, 506, "Late");
	EXPECT_EQ(name("Late"), nullptr);
	EXPECT_EQ(uid(506), nullptr);
	EXPECT_EQ(name("[Root]"), copy);

	// A copy of the list answers as the list does.
	cstyles copied = list;
	EXPECT_EQ(copied.find(cstring("Body")), body);
	EXPECT_EQ(copied.find(UID(505)), copy);
	list.remove(static_cast<cstyle*>(nullptr));
	EXPECT_EQ(uid(506)->fName, "Late");
	delete body2;
}

// A swatch asked for by name or UID is the first of the list that matches,
// names compared byte for byte, through appends, removals, inserts in front
// and renames, and new swatches made by a lookup are found by the next one.
TEST(DocumentSwatches, LookupsAnswerTheFirstMatchThroughEveryChange)
{
	Doc doc;
	cdocument* d = doc.d;
	auto named = [&](const char* n) { return d->find_swatch(cstring(n), "", 0, 0, 0, 0, false, true); };
	ccolor* red = d->find_swatch("Red", "rgb", 1, 0, 0, 0, false, false);
	ccolor* lower = d->find_swatch("red", "rgb", 0.5, 0, 0, 0, false, false);
	ASSERT_TRUE(red && lower && red != lower);
	EXPECT_EQ(named("Red"), red);
	EXPECT_EQ(named("red"), lower);
	EXPECT_EQ(named("RED"), nullptr);
	EXPECT_EQ(d->find_swatch(red->fUIDRef.fUID), red);
	EXPECT_EQ(d->fColors.length(), 2);

	// Read from a file: a second swatch of the same name comes later.
	auto* second = new ccolor(UIDRef(doc.db(), UID(4000)), "Red", "rgb", true, 0, 1, 0, 0, IID_ICOLOR);
	d->fColors.insert(second);
	EXPECT_EQ(named("Red"), red);
	EXPECT_EQ(d->find_swatch(UID(4000)), second);
	d->fColors.remove(red);
	EXPECT_EQ(named("Red"), second);
	d->fColors.insert(red, 0);
	EXPECT_EQ(named("Red"), red);

	// A swatch given another name by its own definition.
	red->set_value(cstring("COLOR:RGB:Spot:1,0,0"), UIDRef::gNull, -1);
	EXPECT_EQ(named("Red"), second);
	EXPECT_EQ(named("COLOR:RGB:Spot:1,0,0"), red);
	second->set_value(lower->fUIDRef, UIDRef::gNull, -1);
	EXPECT_EQ(named("Red"), nullptr);
	EXPECT_EQ(named("red"), lower);
	d->fColors.remove(lower);
	EXPECT_EQ(named("red"), second);
	delete lower;

	// Overridden values of a swatch found by name, and a new one.
	ccolor* found = d->find_swatch("red", "cmyk", 0, 0, 0, 1, true, false);
	EXPECT_EQ(found, second);
	EXPECT_EQ(found->colspace, "cmyk");
	ccolor* fresh = d->find_swatch("Fresh", "rgb", 0, 0, 1, 0, false, false);
	EXPECT_EQ(named("Fresh"), fresh);
	EXPECT_EQ(d->fColors.get_object(d->fColors.length() - 1), fresh);
	EXPECT_EQ(d->find_swatch(UID(0)), nullptr);
}

// A swatch asked for by its values (no name) is the first of the list with
// that space and those components (c4 in "cmyk" only, either zero for a zero,
// never a component that is not a number), whatever its name, through
// appends, removals, inserts in front, swatches made by such a lookup and
// every way a listed swatch's values change.
TEST(DocumentSwatches, LookupsByValuesAnswerTheFirstMatchThroughEveryChange)
{
	Doc doc;
	cdocument* d = doc.d;
	auto values = [&](const char* space, double c1, double c2, double c3, double c4) {
		return d->find_swatch(cstring(), cstring(space), c1, c2, c3, c4, false, true);
	};
	ccolor* named = d->find_swatch("Named", "rgb", 1, 0, 0, 0.25, false, false);
	ASSERT_NE(named, nullptr);
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), named);
	EXPECT_EQ(values("rgb", 1, -0.0, 0, 7), named);
	EXPECT_EQ(values("RGB", 1, 0, 0, 0), nullptr);
	EXPECT_EQ(values("rgb", 1, std::nan(""), 0, 0), nullptr);

	// Made by a lookup: the new swatch is found by the next one.
	ccolor* made = d->find_swatch(cstring(), "cmyk", 0, 0, 0, 1, false, false);
	ASSERT_NE(made, nullptr);
	EXPECT_NE(made, named);
	EXPECT_EQ(values("cmyk", 0, 0, 0, 1), made);
	EXPECT_EQ(values("cmyk", 0, 0, 0, 0.5), nullptr);
	auto* nan = new ccolor(UIDRef(doc.db(), UID(4100)), "NaN", "rgb", false, std::nan(""), 0, 0, 0, IID_ICOLOR);
	d->fColors.insert(nan);
	EXPECT_EQ(values("rgb", std::nan(""), 0, 0, 0), nullptr);

	// A later swatch of the same values, then one in front of all.
	auto* later = new ccolor(UIDRef(doc.db(), UID(4101)), "Later", "rgb", false, 1, 0, 0, 0, IID_ICOLOR);
	d->fColors.insert(later);
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), named);
	auto* front = new ccolor(UIDRef(doc.db(), UID(4102)), "Front", "rgb", false, 1, 0, 0, 0, IID_ICOLOR);
	d->fColors.insert(front, 0);
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), front);
	d->fColors.remove(front);
	delete front;
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), named);

	// Values changed by each way a swatch's values change.
	named->set_values({ "lab", false, 50, 0, 0, 0 });
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), later);
	EXPECT_EQ(values("lab", 50, 0, 0, 0), named);
	later->copy_values(*made);
	EXPECT_EQ(values("rgb", 1, 0, 0, 0), nullptr);
	EXPECT_EQ(values("cmyk", 0, 0, 0, 1), made);
	d->fColors.remove(made);
	EXPECT_EQ(values("cmyk", 0, 0, 0, 1), later);
	delete made;
	ccolor* overridden = d->find_swatch("Later", "rgb", 0, 1, 0, 0, true, false);
	EXPECT_EQ(overridden, later);
	EXPECT_EQ(values("rgb", 0, 1, 0, 0), later);
	EXPECT_EQ(values("cmyk", 0, 0, 0, 1), nullptr);
	later->set_value(cstring("COLOR:RGB:Process:0,0,1"), UIDRef::gNull, -1);
	EXPECT_EQ(values("rgb", 0, 0, 1, 0), later);
	EXPECT_EQ(values("rgb", 0, 1, 0, 0), nullptr);
	named->clear_definition();
	EXPECT_EQ(values("", 0, 0, 0, 0), named);
	EXPECT_EQ(values("lab", 50, 0, 0, 0), nullptr);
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
