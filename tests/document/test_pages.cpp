// Pages and spreads: appending and inserting, moving and removing pages,
// redistribution over spreads, page numbers and sections, master spreads,
// master pages and overrides, the spread and page list objects, and the
// items of a page (each once, in the order given, also after the list was
// changed directly).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"

namespace {

// The outer vector holds one entry per spread, in document order, so comparing two of these checks
// both the page order and where the spreads break.
typedef std::vector<std::vector<std::string>> Layout;

// The document's spreads as lists of page titles.
Layout layout(cdocument* doc)
{
	// Both getters take unsigned indexes while the counts are signed, hence the casts in the two
	// loops.
	Layout out;
	for (int32 s = 0; s < doc->count_spreads(); ++s) {
		cspread* spread = doc->get_spread(static_cast<uint32>(s));
		std::vector<std::string> pages;
		for (int32 p = 0; p < spread->count_pages(); ++p)
			pages.push_back(std::string(spread->get_page(static_cast<uint32>(p))->fTitle));
		out.push_back(pages);
	}
	return out;
}

// Owns a document for the length of a test. perSpread is the number of pages per spread and right
// tells whether the document starts with a right page. Deleting the document also frees what the
// tests add with new and leave in it, so most tests have no cleanup of their own.
struct Doc {
	cdocument* d;
	Doc(uint32 perSpread, bool right) : d(new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, perSpread, right))
	{
	}
	~Doc() { delete d; }
	cpage* append(const std::string& title, const UID& master = UID())
	{
		// kNoPosition together with spread -1 means at the end. With the default master UID the
		// page takes over the master of its neighbour.
		return d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(title), kZeroPoint, kZeroRect, kZeroRect, master);
	}
	cpage* insert(const std::string& title, long pos)
	{
		// Here pos counts pages over the whole document from 0. A value past the end appends, as
		// the insertion at 99 in InsertMoveRemove shows.
		return d->add_page(UIDRef::gNull, pos, 0, cstring(title), kZeroPoint, kZeroRect, kZeroRect, UID());
	}
	void append_n(int n)
	{
		for (int i = 1; i <= n; ++i)
			append(std::to_string(i));
	}
};

// A new item of doc lying on page (the constructor puts it on the page).
chierarchy* new_item(cdocument* doc, cpage* page)
{
	// The item takes a fresh UID from the document's database. The page keeps the returned pointer
	// in its list, so a caller may delete the item only if the page does not do it later.
	return new chierarchy(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), page, PMRect_(0, 0, 10, 10));
}

// The page's item list as positions in items (-1 for an item not there).
std::vector<int> item_order(cpage* page, const std::vector<chierarchy*>& items)
{
	std::vector<int> out;
	for (int32 k = 0; k < page->count_children(); ++k) {
		// Compares addresses only and never follows the pointers, so items may still hold entries
		// that were deleted meanwhile.
		auto at = std::find(items.begin(), items.end(), page->get_nth(k));
		out.push_back(at == items.end() ? -1 : static_cast<int>(at - items.begin()));
	}
	return out;
}

}  // namespace

TEST(Pages, ItemsOnAPage)
{
	Doc doc(1, false);
	cpage* page = doc.append("1");
	cpage* other = doc.append("2");
	std::vector<chierarchy*> items;
	for (int i = 0; i < 4; ++i)
		items.push_back(new_item(doc.d, page));
	EXPECT_EQ(item_order(page, items), (std::vector<int>{0, 1, 2, 3}));

	// Added again, an item stays where it is; null is ignored.
	page->add_child(items[1]);
	page->add_child(nullptr);
	EXPECT_EQ(item_order(page, items), (std::vector<int>{0, 1, 2, 3}));
	EXPECT_EQ(items[1]->fParent, page);

	// Moved to the back directly in the list: still once on the page.
	page->get_children_list()->remove(static_cast<void*>(items[3]));
	// Position 0 is the front of the list, giving 3, 0, 1, 2. The add_child that follows must
	// notice that the item is already there and leave the order alone.
	page->get_children_list()->insert(items[3], 0);
	page->add_child(items[3]);
	EXPECT_EQ(item_order(page, items), (std::vector<int>{3, 0, 1, 2}));

	// Taken off, an item can come back (in front); taking it off twice fails.
	EXPECT_EQ(page->rmv_child(items[0], false), 0);
	EXPECT_EQ(items[0]->fParent, nullptr);
	EXPECT_EQ(page->rmv_child(items[0], false), -1);
	EXPECT_EQ(page->rmv_child(nullptr, false), -1);
	page->add_child(items[0]);
	EXPECT_EQ(item_order(page, items), (std::vector<int>{3, 1, 2, 0}));

	// An item put into the list directly counts as on the page; one taken
	// out of it directly does not.
	chierarchy* direct = new_item(doc.d, other);
	items.push_back(direct);
	page->get_children_list()->insert(direct);
	page->add_child(direct);
	EXPECT_EQ(item_order(page, items), (std::vector<int>{3, 1, 2, 0, 4}));
	// The list is now 3, 1, 0, 4. Item 2 counts as gone although rmv_child never ran for it, so
	// adding it puts it at the end instead of being ignored.
	page->get_children_list()->remove(static_cast<void*>(items[2]));
	EXPECT_EQ(page->rmv_child(items[2], false), -1);
	page->add_child(items[2]);
	EXPECT_EQ(item_order(page, items), (std::vector<int>{3, 1, 0, 4, 2}));
	// The item leaves the first page without being deleted because the other page still lists it.
	// Only the second removal destroys it.
	EXPECT_EQ(page->rmv_child(direct, false), 0);
	EXPECT_EQ(other->rmv_child(direct, true), 0);

	// Deleted, an item leaves its page.
	delete items[1];
	// Nulling the entry instead of erasing it keeps the numbers of the other items, so the
	// expected order can still be given as 3, 0, 2.
	items[1] = nullptr;
	EXPECT_EQ(item_order(page, items), (std::vector<int>{3, 0, 2}));

	// An item the list holds twice dies once with its page.
	page->get_children_list()->insert(items[0]);
	EXPECT_EQ(page->count_children(), 4);
}

TEST(Pages, AppendingFallsIntoSpreads)
{
	struct Row {
		uint32 perSpread;
		bool startRight;
		int pages;
		Layout want;
	};
	// With a right start the first spread of a two-page document holds page 1 alone, so five pages
	// fall into 1, 2 3, 4 5. With a left start they fall into 1 2, 3 4, 5. At one page per spread
	// the start side makes no difference.
	const std::vector<Row> rows = {
		{2, true, 5, {{"1"}, {"2", "3"}, {"4", "5"}}},
		{2, false, 5, {{"1", "2"}, {"3", "4"}, {"5"}}},
		{1, false, 3, {{"1"}, {"2"}, {"3"}}},
		{1, true, 2, {{"1"}, {"2"}}},
		{3, false, 4, {{"1", "2", "3"}, {"4"}}},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(std::to_string(r.perSpread) + (r.startRight ? " right" : " left"));
		Doc doc(r.perSpread, r.startRight);
		doc.append_n(r.pages);
		EXPECT_EQ(layout(doc.d), r.want);
		EXPECT_EQ(doc.d->count_pages(), r.pages);
	}
}

TEST(Pages, StrictRearrangement)
{
	struct Row {
		bool startRight;
		Layout want;
	};
	// The strict layout is the reverse of what appending gives. With a right start, appending four
	// pages makes 1, 2 3, 4 and the strict call turns that into 1 2, 3 4; with a left start it
	// goes the other way.
	const std::vector<Row> rows = {
		{true, {{"1", "2"}, {"3", "4"}}},
		{false, {{"1"}, {"2", "3"}, {"4"}}},
	};
	for (const Row& r : rows) {
		Doc doc(2, r.startRight);
		doc.append_n(4);
		EXPECT_EQ(doc.d->reshuffle_pages(true), 0);
		EXPECT_EQ(layout(doc.d), r.want);
	}
	// A section that starts at 10 on the third page of a left-start document.
	Doc doc(2, false);
	doc.append_n(4);
	auto* section = new csection(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()));
	// A plain section is inserted first, so the one starting at 10 gets index 1. The two
	// fSectionIndex assignments below rely on this order. The pages are then numbered 1, 2, 10,
	// 11.
	doc.d->fSections->InsertSection(new csection(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid())), -1);
	section->SetStartPageNumber(10);
	doc.d->fSections->InsertSection(section, -1);
	doc.d->get_page(0)->fSectionIndex = 0;
	doc.d->get_page(2)->fSectionIndex = 1;
	doc.d->reshuffle_pages(true);
	// Page 3 is number 10, a left page: it opens a spread; 11 joins it.
	EXPECT_EQ(layout(doc.d), (Layout{{"1"}, {"2"}, {"3", "4"}}));
	// Nothing is compared here; the call only has to cope with a null argument.
	doc.d->rearrange_pages(nullptr, true);
}

TEST(Pages, LookupsAndNumbers)
{
	Doc doc(2, false);
	doc.append_n(3);
	cdocument* d = doc.d;
	// Pages are fetched by index from 0, while get_page_num counts from 1. A missing page gives
	// null, -1 or UID(0), depending on what the method returns.
	EXPECT_EQ(d->get_page(3), nullptr);
	EXPECT_EQ(d->get_page_num(d->get_page(0)), 1);
	EXPECT_EQ(d->get_page_num(d->get_page(2)), 3);
	// The cast selects the overload that takes a page pointer, since another one takes a UIDRef.
	EXPECT_EQ(d->get_page_num(static_cast<cpage*>(nullptr)), -1);
	EXPECT_EQ(d->get_page_num(d->get_page(1)->fUIDRef), 2);
	EXPECT_EQ(d->get_page_num(UIDRef::gNull), -1);
	// A valid reference to an object that is not a page also gives -1.
	EXPECT_EQ(d->get_page_num(d->get_spread(0)->fUIDRef), -1);
	EXPECT_EQ(d->GetNthPageUID(1), d->get_page(1)->fUIDRef.fUID);
	EXPECT_EQ(d->GetNthPageUID(9), UID(0));
	EXPECT_EQ(d->GetPageCount(), 3);
	EXPECT_EQ(d->get_spread(2), nullptr);
	cpage* second = d->get_page(1);
	EXPECT_EQ(second->get_spread(), d->get_spread(0));
	EXPECT_EQ(second->get_parent(), d->get_spread(0));
	EXPECT_EQ(second->GetSpreadUID(), d->get_spread(0)->fUIDRef.fUID);
	EXPECT_EQ(second->get_num_in_spread(), 1);
	EXPECT_TRUE(second->fSize == PMPoint(500, 700));
	EXPECT_EQ(second->fSectionIndex, -1);
	// The page side by page number: odd right, even left.
	EXPECT_EQ(d->get_page(0)->get_pagetype(), kRightPage);
	EXPECT_EQ(second->get_pagetype(), kLeftPage);
	Doc single(1, false);
	single.append_n(1);
	// With one page per spread there are no sides.
	EXPECT_EQ(single.d->get_page(0)->get_pagetype(), kUnisexPage);

	// Older documents count by position and start side.
	d->fVomraRevision = "8022";
	d->fStartWithRightPage = true;
	EXPECT_EQ(d->get_page(0)->get_pagetype(), kRightPage);
	EXPECT_EQ(second->get_pagetype(), kLeftPage);
	d->fStartWithRightPage = false;
	EXPECT_EQ(d->get_page(0)->get_pagetype(), kLeftPage);

	cspread* spread = d->get_spread(0);
	EXPECT_EQ(spread->GetPageIndex(second->fUIDRef.fUID), 1);
	EXPECT_EQ(spread->GetPageIndex(UID(0)), -1);
	EXPECT_EQ(spread->QueryNthPage(-1), nullptr);
	EXPECT_EQ(spread->get_page(2), nullptr);
	EXPECT_EQ(spread->GetNthPageUID(5), UID(0));
	cstring dump;
	// An unsupported format must fail before anything is written to the string.
	EXPECT_EQ(spread->write(dump, cdocobject::kFormatPDF), -1);
	EXPECT_TRUE(dump.empty());
	EXPECT_EQ(spread->write(dump, cdocobject::kFormatDebug), 0);
	// rfind with position 0 can only match at the very start, so this tests for a prefix.
	EXPECT_EQ(std::string(dump).rfind("\tSpread (" + std::to_string(spread->fUIDRef.fUID.uid) + ") : \n", 0), 0U);
	EXPECT_NE(std::string(dump).find("\t\tPage no. -1 '2' ("), std::string::npos);
	EXPECT_NE(std::string(dump).find("size [500.000000 x 700.000000] \n"), std::string::npos);

	InterfacePtr<cspreadlist> spreads(d->fUIDRef, IID_ISPREADLIST);
	ASSERT_TRUE(spreads);
	EXPECT_EQ(spreads->GetSpreadCount(), 2);
	EXPECT_EQ(spreads->GetNthSpreadUID(1), d->get_spread(1)->fUIDRef.fUID);
	EXPECT_EQ(spreads->GetNthSpreadUID(2), UID(0));
	EXPECT_EQ(spreads->GetSpreadIndex(d->get_spread(1)->fUIDRef.fUID), 1);
	// The list object hands out the document's own container, not a copy, so changes made through
	// it reach the document.
	EXPECT_EQ(spreads->get_spreads(), &d->fSpreads);
	// Without a document behind it, the list answers as an empty one.
	cspreadlist loose(UIDRef::gNull);
	EXPECT_EQ(loose.GetSpreadCount(), 0);
	EXPECT_EQ(loose.GetSpreadIndex(UID(1)), -1);
}

TEST(Pages, InsertMoveRemove)
{
	// With one page per spread the layout reads directly as the page order.
	Doc doc(1, false);
	doc.append_n(3);
	cdocument* d = doc.d;
	// Inserted pages go to their position; spreads are redistributed.
	doc.insert("A", 0);
	doc.insert("B", 2);
	doc.insert("C", 99);
	EXPECT_EQ(layout(d), (Layout{{"A"}, {"1"}, {"B"}, {"2"}, {"3"}, {"C"}}));

	struct Row {
		std::string page;
		long to;
		ErrorCode want;
		Layout after;
	};
	// Each row starts from the layout the previous row left.
	const std::vector<Row> rows = {
		{"B", 3, 0, {{"A"}, {"1"}, {"B"}, {"2"}, {"3"}, {"C"}}},
		{"B", 4, 0, {{"A"}, {"1"}, {"2"}, {"B"}, {"3"}, {"C"}}},
		{"3", 0, 0, {{"3"}, {"A"}, {"1"}, {"2"}, {"B"}, {"C"}}},
		{"3", -1, 0, {{"A"}, {"1"}, {"2"}, {"B"}, {"C"}, {"3"}}},
		{"A", 50, 0, {{"1"}, {"2"}, {"B"}, {"C"}, {"3"}, {"A"}}},
		{"2", 1, 0, {{"1"}, {"2"}, {"B"}, {"C"}, {"3"}, {"A"}}},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.page + " to " + std::to_string(r.to));
		cpage* page = nullptr;
		for (int32 i = 0; i < d->count_pages(); ++i) {
			// The page is looked up by title because its index changes from row to row.
			if (std::string(d->get_page(static_cast<uint32>(i))->fTitle) == r.page)
				page = d->get_page(static_cast<uint32>(i));
		}
		ASSERT_NE(page, nullptr);
		EXPECT_EQ(d->move_page(page, r.to), r.want);
		EXPECT_EQ(layout(d), r.after);
	}
	EXPECT_EQ(d->move_page(nullptr, 0), -1);

	// A copy of the reference outlives the page, so the database can be asked afterwards whether
	// the object is really gone.
	const UIDRef removed = d->get_page(0)->fUIDRef;
	EXPECT_EQ(d->rmv_page(d->get_page(0)), 0);
	EXPECT_EQ(removed.get_data(), nullptr);
	EXPECT_EQ(layout(d), (Layout{{"2"}, {"B"}, {"C"}, {"3"}, {"A"}}));
	EXPECT_EQ(d->rmv_page(nullptr), -1);
	while (d->count_pages() > 1)
		d->rmv_page(d->get_page(0));
	EXPECT_EQ(d->count_spreads(), 1);
	// Removing the only page leaves no spread.
	d->rmv_page(d->get_page(0));
	EXPECT_EQ(d->count_spreads(), 0);
	EXPECT_EQ(d->count_pages(), 0);
	// A page of no spread is not destroyed.
	cpage loose(UIDRef(&d->fDB, d->fDB.get_next_uid()), 1, "x", PMPoint(1, 1), kZeroRect, kZeroRect);
	EXPECT_EQ(d->rmv_page(&loose), 0);
	EXPECT_EQ(d->move_page(&loose, 0), -1);
}

TEST(Pages, TwoPageSpreadsAfterChanges)
{
	Doc doc(2, false);
	doc.append_n(4);
	EXPECT_EQ(layout(doc.d), (Layout{{"1", "2"}, {"3", "4"}}));
	// Any change redistributes by the page sides: odd pages are right pages.
	doc.d->rmv_page(doc.d->get_page(3));
	EXPECT_EQ(layout(doc.d), (Layout{{"1"}, {"2", "3"}}));
	// The new page becomes number 1 and stands alone as a right page. The old pages 1, 2 and 3
	// become numbers 2, 3 and 4, so 1 and 2 now share a spread.
	doc.insert("0", 0);
	EXPECT_EQ(layout(doc.d), (Layout{{"0"}, {"1", "2"}, {"3"}}));
}

TEST(MasterSpreads, MastersOfPages)
{
	Doc doc(2, false);
	cdocument* d = doc.d;
	// Constructing a master spread with a UIDRef of the document's database is enough to register
	// it; nothing is added by hand.
	auto* a = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "Master", PMPoint(300, 400), 2, UID());
	auto* b = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "B", "Content", PMPoint(200, 200), 3,
		a->fUIDRef.fUID);
	EXPECT_EQ(d->count_masterspreads(), 2);
	EXPECT_EQ(d->get_masterspread(1), b);
	EXPECT_EQ(d->get_masterspread(2), nullptr);
	EXPECT_EQ(a->count_pages(), 2);
	auto* mp1 = dynamic_cast<cmasterpage*>(a->get_page(1));
	ASSERT_NE(mp1, nullptr);
	EXPECT_EQ(mp1->fSequenceNr, 1);
	EXPECT_EQ(mp1->GetMasterSpreadPageIndex(), 1);
	EXPECT_EQ(mp1->GetMasterSpreadUID(), a->fUIDRef.fUID);
	// A master page has no list of overrides, whereas the ordinary page queried further down
	// returns its own.
	EXPECT_EQ(mp1->QueryInterface(IID_IMASTEROVERRIDELIST), nullptr);
	EXPECT_EQ(QueryInterface(a, IID_ISPREAD), a);

	PMString name;
	b->GetName(&name);
	EXPECT_STREQ(name.GrabCString(), "B-Content");
	// Without a document no master pages are made, although two were asked for. An empty prefix
	// still leaves the dash in the name.
	cmasterspread unnamed(UIDRef(), "", "Content", PMPoint(1, 1), 2, UID());
	unnamed.GetName(&name);
	EXPECT_STREQ(name.GrabCString(), "-Content");
	EXPECT_EQ(unnamed.count_pages(), 0);
	unnamed.GetPrefix(nullptr);
	InterfacePtr<cmasterspreadlist> masters(d->fUIDRef, IID_IMASTERSPREADLIST);
	ASSERT_TRUE(masters);
	EXPECT_EQ(masters->FindMasterByName("B", "Content"), b->fUIDRef.fUID);
	// The prefix is compared with regard to case.
	EXPECT_EQ(masters->FindMasterByName("b", "Content"), UID(0));
	EXPECT_EQ(masters->GetMasterSpreadCount(), 2);
	EXPECT_EQ(masters->GetNthMasterSpreadUID(0), a->fUIDRef.fUID);
	EXPECT_EQ(masters->GetNthMasterSpreadUID(-1), UID(0));

	// Appending takes the master of the page before; inserting at 0 that of
	// the page after.
	cpage* first = doc.append("1", b->fUIDRef.fUID);
	EXPECT_EQ(first->get_masterspread(), b);
	cpage* second = doc.append("2");
	EXPECT_EQ(second->get_masterspread(), b);
	// Only the first page changes to a; the second keeps b. The page inserted at 0 then shows that
	// its master comes from the direct follower.
	first->set_masterspread(a, false, 1);
	cpage* front = doc.insert("0", 0);
	EXPECT_EQ(front->get_masterspread(), a);

	// Master pages: a right page takes the last, a left page the first.
	EXPECT_EQ(front->get_pagetype(), kRightPage);
	int32 index = -1;
	EXPECT_EQ(front->get_masterpage(&index), mp1);
	EXPECT_EQ(index, 1);
	EXPECT_EQ(first->get_pagetype(), kLeftPage);
	EXPECT_EQ(first->get_masterpage(&index), a->get_page(0));
	EXPECT_EQ(index, 0);
	EXPECT_EQ(front->QueryInterface(IID_IMASTERPAGE), mp1);
	EXPECT_EQ(front->QueryInterface(IID_IMASTEROVERRIDELIST), &front->fMasterOverrideList);

	// Applying a master with resizeChoice 0 takes the master page's size.
	EXPECT_EQ(second->set_masterspread(a, false, 0), 0);
	EXPECT_TRUE(second->fSize == PMPoint(300, 400));
	// The chain runs from the most basic master page to the page's own.
	// A left page uses index 0 in both masters.
	first->set_masterspread(b, false, 1);
	// The caller owns the returned list and has to delete it each time, but not the master pages
	// in it.
	cmasterpages* chain = first->collect_masterpages();
	ASSERT_NE(chain, nullptr);
	EXPECT_EQ(chain->length(), 2);
	EXPECT_EQ(chain->first(), a->get_page(0));
	EXPECT_EQ(chain->last(), b->get_page(0));
	delete chain;
	// The right page uses index 2 of b, which its parent a lacks.
	second->set_masterspread(b, false, 1);
	// This page is number 3. Master b has three pages, so its index is 2, and a ends at index 1
	// and adds nothing to the chain.
	chain = second->collect_masterpages();
	ASSERT_NE(chain, nullptr);
	EXPECT_EQ(chain->length(), 1);
	delete chain;
	// A cycle of parents ends.
	a->fParent = b->fUIDRef.fUID;
	chain = first->collect_masterpages();
	ASSERT_NE(chain, nullptr);
	EXPECT_EQ(chain->length(), 2);
	delete chain;
	// A null master clears the assignment; afterwards the chain is null rather than an empty list.
	second->set_masterspread(nullptr, true, 0);
	EXPECT_EQ(second->get_masterpage(), nullptr);
	EXPECT_EQ(second->collect_masterpages(), nullptr);
}

TEST(MasterSpreads, SingleSidedAndOverrides)
{
	Doc doc(1, false);
	cdocument* d = doc.d;
	auto* three = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "C", "Three", PMPoint(1, 1), 3, UID());
	cpage* page = doc.append("1", three->fUIDRef.fUID);
	int32 index = -1;
	// A page without sides takes the middle one of three master pages, index 1.
	EXPECT_EQ(page->get_masterpage(&index), three->get_page(1));
	EXPECT_EQ(index, 1);

	cmasteroverridelist& list = page->fMasterOverrideList;
	EXPECT_NE(list.fUIDRef.fUID, UID(0));
	// The override list is a member of the page but is registered in the database under a UID of
	// its own.
	EXPECT_EQ(d->fDB.get_object(list.fUIDRef.fUID), &list);
	list.AddOverride(UID(10), UID(20));
	list.AddOverride(UID(11), UID(21));
	// The first argument is the key: the pair 10, 20 becomes 10, 22 in its old place, so the count
	// stays 2.
	list.AddOverride(UID(10), UID(22));
	EXPECT_EQ(list.OverrideCount(), 2);
	UID m, p;
	list.GetOverridePair(0, &m, &p);
	EXPECT_EQ(m, UID(10));
	EXPECT_EQ(p, UID(22));
	// An index out of range sets both results to zero instead of leaving the old values. Either
	// result pointer may be null, as the next call shows.
	list.GetOverridePair(5, &m, &p);
	EXPECT_EQ(m, UID(0));
	EXPECT_EQ(p, UID(0));
	UID only;
	list.GetOverridePair(1, nullptr, &only);
	EXPECT_EQ(only, UID(21));
	list.RemoveOverride(UID(99));
	EXPECT_EQ(list.OverrideCount(), 2);
	list.RemoveOverride(UID(10));
	EXPECT_EQ(list.OverrideCount(), 1);
	// Overrides naming objects that are not page items delete nothing.
	list.AddOverride(UID(12), d->get_spread(0)->fUIDRef.fUID);
	EXPECT_EQ(page->remove_master_overrides(), 0);
	EXPECT_EQ(list.OverrideCount(), 0);
	EXPECT_EQ(d->count_spreads(), 1);
	cmasteroverridelist standalone(nullptr);
	EXPECT_EQ(standalone.fUIDRef.fUID, UID(0));
}

TEST(Sections, PageNumbersAndTexts)
{
	Doc doc(1, false);
	doc.append_n(4);
	cdocument* d = doc.d;
	InterfacePtr<cpagelist> pages(d->fUIDRef, IID_IPAGELIST);
	ASSERT_TRUE(pages);
	auto uid = [&](int i) { return d->get_page(static_cast<uint32>(i))->fUIDRef.fUID; };
	auto numbers = [&] {
		std::vector<int32> n;
		for (int i = 0; i < 4; ++i)
			n.push_back(pages->GetPageNum(uid(i)));
		return n;
	};
	EXPECT_EQ(numbers(), (std::vector<int32>{1, 2, 3, 4}));
	// The old text proves that the call clears the string when the page has no section.
	PMString text("old");
	pages->GetPageString(uid(0), &text, false, false, kDefaultPageType, false, false);
	EXPECT_STREQ(text.GrabCString(), "");
	EXPECT_EQ(pages->GetPageCount(), 4);
	EXPECT_EQ(pages->GetPageIndex(uid(2)), 2);
	EXPECT_EQ(pages->GetPageIndex(UID(12345)), -1);
	// An unknown page has number 0 here, while get_page_num of the document returns -1.
	EXPECT_EQ(pages->GetPageNum(UID(12345)), 0);

	auto* first = new csection(UIDRef(&d->fDB, d->fDB.get_next_uid()));
	auto* second = new csection(UIDRef(&d->fDB, d->fDB.get_next_uid()));
	// The second section goes in first and the other is then placed before it, so the indexes 0
	// and 1 are final only after both calls.
	d->fSections->InsertSection(second, -1);
	d->fSections->InsertSection(first, 0);
	EXPECT_EQ(d->fSections->GetSectionIndex(first), 0);
	EXPECT_EQ(d->fSections->QueryNthSection(-1), nullptr);
	EXPECT_EQ(pages->SetSectionIndex(uid(0), 0), 0);
	EXPECT_EQ(pages->SetSectionIndex(uid(2), 1), 0);
	EXPECT_EQ(pages->SetSectionIndex(UID(12345), 1), -1);
	// A page without a section start of its own belongs to the nearest start before it: page index
	// 3 to the one at 2, page index 1 to the one at 0.
	EXPECT_EQ(pages->GetSectionStart(uid(3)), d->get_page(2));
	EXPECT_EQ(pages->GetSectionIndex(uid(1)), 0);
	EXPECT_EQ(second->GetStartPageUID(), uid(2));

	struct Row {
		bool cont;
		int32 start, offset;
		std::vector<int32> want;
	};
	// The first section ends with number 2. Without a start number the offset is added to it, 2 +
	// 3 = 5. Continuing ignores the start number 10, which counts only when continuing is off.
	// Offset 0 still gives 3 and does not repeat number 2.
	const std::vector<Row> rows = {
		{false, 0, 3, {1, 2, 5, 6}},
		{true, 10, 1, {1, 2, 3, 4}},
		{false, 10, 1, {1, 2, 10, 11}},
		{false, 0, 0, {1, 2, 3, 4}},
	};
	for (const Row& r : rows) {
		second->SetContinueFromPrevSection(r.cont);
		second->SetStartPageNumber(r.start);
		second->SetOffsetFromPrevSection(r.offset);
		EXPECT_EQ(numbers(), r.want);
	}
	first->SetStartPageNumber(7);
	EXPECT_EQ(pages->GetPageNum(uid(0)), 7);
	// Back to no start number, so that the texts below count from 1 again.
	first->SetStartPageNumber(0);

	second->SetContinueFromPrevSection(true);
	struct Text {
		const char* style;
		PageNumberType kind;
		int page;
		bool includeName, integer, showPrefix, sectionPrefix;
		const char* want;
	};
	second->SetName("A-");
	// The ordinal is the page's index from 0, so page index 2 gives B or II and index 0 has no
	// Roman form. The other kinds use the page number, 4 for index 3. includeName adds the section
	// name by itself, while showPrefix also needs the section's own flag. integer overrides the
	// style, and double_zero pads 3 to 003.
	const std::vector<Text> texts = {
		{"arabic", kOrdinalType, 0, false, false, false, false, "0"},
		{"roman_upper", kOrdinalType, 0, false, false, false, false, ""},
		{"letters_upper", kOrdinalType, 2, false, false, false, false, "B"},
		{"roman_upper", kOrdinalType, 2, false, false, false, false, "II"},
		{"roman_lower", kDefaultPageType, 3, true, false, false, false, "A-iv"},
		{"roman_lower", kActualType, 3, false, false, true, false, "iv"},
		{"roman_lower", kActualType, 3, false, false, true, true, "A-iv"},
		{"roman_upper", kDefaultPageType, 3, false, true, false, false, "4"},
		{"double_zero", kDefaultPageType, 2, false, false, false, false, "003"},
		{"Arabic", kDefaultPageType, 2, false, false, false, false, "3"},
	};
	for (const Text& t : texts) {
		SCOPED_TRACE(t.style);
		// Both sections get the style because the rows use pages of either one.
		first->SetStyleInfo(cstring(t.style));
		second->SetStyleInfo(cstring(t.style));
		second->SetPageNumberIncludeSectionPrefix(t.sectionPrefix);
		PMString out;
		pages->GetPageString(uid(t.page), &out, t.includeName, t.integer, t.kind, false, t.showPrefix);
		EXPECT_STREQ(out.GrabCString(), t.want);
	}
	pages->GetPageString(uid(0), nullptr, false, false, kDefaultPageType, false, false);

	// Removing a section start keeps the section object.
	EXPECT_EQ(pages->SetSectionIndex(uid(2), -1), 0);
	EXPECT_EQ(d->fSections->GetSectionCount(), 2);
	// The section stays in the list but no longer belongs to a page.
	EXPECT_EQ(second->GetStartPageUID(), UID(0));
}

TEST(Sections, StylesAndFormatters)
{
	EXPECT_EQ(csection::NumberType2Class(csection::kLettersUpperPageNumbering), 43);
	EXPECT_EQ(csection::NumberType2Class(csection::kRomanUpperPageNumbering), 41);
	// Unknown values fall back to the Arabic style, in both directions and for style names too.
	EXPECT_EQ(csection::NumberType2Class(static_cast<csection::NumberType>(99)), 37);
	EXPECT_EQ(csection::Class2NumberType(42), csection::kRomanLowerPageNumbering);
	EXPECT_EQ(csection::Class2NumberType(45), csection::kArabicPageNumbering);
	EXPECT_EQ(csection::StyleName2NumberType("letters_lower"), csection::kLettersLowerPageNumbering);
	EXPECT_EQ(csection::StyleName2NumberType("roman"), csection::kArabicPageNumbering);

	struct Row {
		cstring got;
		const char* want;
	};
	// The second argument of dec2arabic sets a minimum width of one more than itself, so 7 with 3
	// gives 0007 and longer numbers are not cut. Letters count without a zero: 52 is 1 * 26 + 26,
	// AZ, and 702 is 26 * 26 + 26, ZZ, so 703 needs a third letter. Roman numbers repeat M above
	// 3999 and very large values fall back to digits.
	const std::vector<Row> rows = {
		{dec2arabic(7, 0), "7"},
		{dec2arabic(7, 1), "07"},
		{dec2arabic(7, 3), "0007"},
		{dec2arabic(12345, 1), "12345"},
		{dec2arabic(-3, 1), "-3"},
		{dec2roman(1994, false), "MCMXCIV"},
		{dec2roman(1994, true), "mcmxciv"},
		{dec2roman(0, false), ""},
		{dec2roman(4000, false), "MMMM"},
		{dec2roman(2000000, false), "2000000"},
		{dec2letter(1, false), "A"},
		{dec2letter(26, false), "Z"},
		{dec2letter(27, false), "AA"},
		{dec2letter(52, false), "AZ"},
		{dec2letter(53, false), "BA"},
		{dec2letter(702, false), "ZZ"},
		{dec2letter(703, false), "AAA"},
		{dec2letter(28, true), "ab"},
		{dec2letter(0, false), ""},
	};
	for (const Row& r : rows)
		EXPECT_EQ(std::string(r.got), r.want);

	// Declared before the section, the database is destroyed after it and outlives the object
	// registered in it.
	IDataBase db;
	csection s(UIDRef(&db, UID(4)));
	EXPECT_EQ(db.get_object(UID(4)), &s);
	EXPECT_TRUE(s.GetContinueFromPrevSection());
	EXPECT_EQ(s.GetOffsetFromPrevSection(), 1);
	EXPECT_EQ(s.GetStartPageUID(), UID(0));
	ClassID id = 0;
	s.GetStyleInfo(&id);
	EXPECT_EQ(id, 37);
	// The cast selects the overload for class ids; another one takes a style name.
	s.SetStyleInfo(ClassID(40));
	s.GetStyleInfo(&id);
	EXPECT_EQ(id, 40);
	s.SetMarker("m");
	PMString marker;
	s.GetMarker(&marker);
	EXPECT_STREQ(marker.GrabCString(), "m");
}

// Items taken off a page together end as taken off one by one: the page's
// list, the parents, the items the database still knows and the count.
TEST(Pages, ItemsLeaveTogether)
{
	struct Case {
		std::vector<int> list;  // the page's list (item numbers, possibly twice)
		std::vector<int> gone;  // the items taken off (-1: one of another page, -2: null)
	};
	// The rows cover removal in list order and in reverse, an item named twice in the request,
	// items held twice by the page, an empty request, and one with a foreign item and a null.
	const Case cases[] = {
		{{0, 1, 2, 3}, {0, 1, 2, 3}},
		{{0, 1, 2, 3}, {3, 2, 1, 0}},
		{{0, 1, 2, 3}, {3, 1}},
		{{0, 1, 2, 3}, {2, 0, 2}},
		{{0, 1, 2, 3, 1}, {1}},
		{{3, 0, 1, 0, 2}, {0, 3}},
		{{0, 1, 2, 3}, {}},
		{{0, 1, 2, 3}, {-1, -2, 1}},
	};
	// What is compared between the two ways. Items are recorded by number, not by address, because
	// each way builds its own document.
	struct State {
		std::vector<int> order;
		// Deleted items have no entry here, so this list can be shorter than known.
		std::vector<int> parents;  // 0: none, 1: the page, 2: the other page
		std::vector<bool> known;
		int32 off = 0;
		// Compares all four members, so a new one joins the comparison without further work.
		bool operator==(const State&) const = default;
	};
	for (const Case& c : cases) {
		for (const bool doDelete : {false, true}) {
			State states[2];
			// Way 0 removes the items one by one and serves as the reference; way 1 makes a single
			// rmv_children call. A fresh document each time keeps the first run from affecting the
			// second.
			for (int way = 0; way < 2; ++way) {
				Doc doc(1, false);
				cpage* page = doc.append("1");
				cpage* other = doc.append("2");
				std::vector<chierarchy*> items;
				std::vector<UID> uids;
				for (int i = 0; i < 4; ++i)
					items.push_back(new_item(doc.d, page));
				chierarchy* stranger = new_item(doc.d, other);
				items.push_back(stranger);
				// The UIDs are saved now because a deleted item can no longer be asked for its
				// own.
				for (chierarchy* item : items)
					uids.push_back(item->fUIDRef.fUID);
				// The constructor has already listed the items in order 0 to 3. The list is
				// rebuilt directly to allow other orders and duplicates; the parents stay set.
				page->get_children_list()->clear();
				for (int k : c.list)
					page->get_children_list()->insert(items[static_cast<size_t>(k)]);
				std::vector<chierarchy*> gone;
				for (int k : c.gone)
					gone.push_back(k == -1 ? stranger : k == -2 ? nullptr : items[static_cast<size_t>(k)]);
				State& s = states[way];
				if (way == 0) {
					// When deleting, the request 2, 0, 2 passes an item that no longer exists, so
					// the page has to look for the address in its list without reading the item.
					for (chierarchy* item : gone)
						s.off += page->rmv_child(item, doDelete) == 0 ? 1 : 0;
				} else {
					s.off = page->rmv_children(gone, doDelete);
				}
				s.order = item_order(page, items);
				for (size_t i = 0; i < items.size(); ++i) {
					// Asking the database shows whether an item still exists without touching it.
					cdocobject* known = doc.d->fDB.get_object(uids[i]);
					s.known.push_back(known != nullptr);
					if (!known)
						continue;
					s.parents.push_back(items[i]->fParent == page ? 1 : items[i]->fParent == other ? 2 : 0);
				}
				// The page still answers for what it holds.
				for (size_t i = 0; i < 4; ++i)
					if (s.known[i]) {
						// Read before the call, because rmv_child clears the parent. An item
						// already taken off must not be found again, so one the list held twice
						// has to have left with both entries.
						const bool on = items[i]->fParent == page;
						EXPECT_EQ(page->rmv_child(items[i], false) == 0, on);
					}
				// After the loop above no page owns the surviving items, so the test deletes them.
				// The foreign item, number 4, is left to its own page.
				for (size_t i = 0; i < 4; ++i)
					if (s.known[i] && !items[i]->fParent)
						delete items[i];
			}
			// The pointer difference gives the index of the failing row.
			EXPECT_EQ(states[1], states[0]) << "case " << &c - cases << (doDelete ? ", deleted" : "");
		}
	}
}
