// The document's page index: after every kind of change of the spreads and
// pages (appends, inserts, moves, removals, redistribution, changes of the
// lists made directly, section changes) its answers are those of a walk over
// the lists, and bulk appending gives what single appends give. The notes of
// a page come from an index during an export run and from a walk otherwise,
// with the same answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "items/chierarchy.h"
#include "document/interfaceptr.h"

namespace {

using testutil::Quiet;

cdocument* new_doc(uint32 perSpread)
{
	return new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, perSpread, false);
}

// The pages in document order, by a walk over the lists.
std::vector<cpage*> walk(cdocument* d)
{
	std::vector<cpage*> out;
	clist_iterator<cspread> it(&d->fSpreads);
	for (cspread* s = it.first(); s; s = it.next()) {
		clist_iterator<cpage> pit(&s->fPages);
		for (cpage* p = pit.first(); p; p = pit.next())
			out.push_back(p);
	}
	return out;
}

// The page number of every page through the sections, counted on a walk.
std::vector<int32> walk_numbers(cdocument* d)
{
	std::vector<int32> out;
	int32 n = 0;
	for (cpage* p : walk(d)) {
		const int32 si = p->fSectionIndex;
		csection* s = si >= 0 ? d->fSections->QueryNthSection(si) : nullptr;
		if (s && (!s->fContinueFromPrev || si == 0))
			n = s->fStartPageNum > 0 ? static_cast<int32>(s->fStartPageNum)
									 : n + (s->fOffsetFromPrev > 0 ? static_cast<int32>(s->fOffsetFromPrev) : 1);
		else
			n += 1;
		out.push_back(n);
	}
	return out;
}

// Every answer of the index and of the page list object against the walk.
void expect_index_right(cdocument* d)
{
	EXPECT_TRUE(d->page_index_matches_lists());
	const std::vector<cpage*> pages = walk(d);
	const std::vector<int32> numbers = walk_numbers(d);
	InterfacePtr<cpagelist> list(d->fUIDRef, IID_IPAGELIST);
	ASSERT_TRUE(list);
	ASSERT_EQ(list->GetPageCount(), static_cast<int32>(pages.size()));
	cpage* start = nullptr;
	for (size_t i = 0; i < pages.size(); ++i) {
		const UID uid = pages[i]->fUIDRef.fUID;
		SCOPED_TRACE("page " + std::to_string(i));
		EXPECT_EQ(list->GetPageIndex(uid), static_cast<int32>(i));
		EXPECT_EQ(list->GetPageNum(uid), numbers[i]);
		if (pages[i]->fSectionIndex >= 0)
			start = pages[i];
		cpage* want = start ? start : (pages.size() > 1 ? pages[1] : nullptr);
		EXPECT_EQ(list->GetSectionStart(uid), want);
		EXPECT_EQ(pages[i]->get_spread(), d->spread_of(pages[i]));
		EXPECT_EQ(pages[i]->get_num_in_spread(),
			clist_iterator<cpage>(&pages[i]->get_spread()->fPages).get_pos(pages[i]));
	}
	// The first page of each section, by a walk.
	for (int32 s = 0; s < d->fSections->GetSectionCount(); ++s) {
		UID first;
		for (cpage* p : pages) {
			if (list->GetSectionIndex(p->fUIDRef.fUID) == s) {
				first = p->fUIDRef.fUID;
				break;
			}
		}
		EXPECT_EQ(d->fSections->QueryNthSection(s)->GetStartPageUID(), first) << "section " << s;
	}
	InterfacePtr<cspreadlist> spreads(d->fUIDRef, IID_ISPREADLIST);
	ASSERT_TRUE(spreads);
	for (int32 s = 0; s < d->count_spreads(); ++s)
		EXPECT_EQ(spreads->GetSpreadIndex(d->get_spread(static_cast<uint32>(s))->fUIDRef.fUID), s);
}

cpage* append(cdocument* d)
{
	return d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
}

// The same spreads of the same sizes, and pages of the same size with a
// master of the same prefix (or none), in one and bulk.
void expect_same_pages(cdocument* one, cdocument* bulk)
{
	ASSERT_EQ(bulk->count_spreads(), one->count_spreads());
	for (int32 s = 0; s < one->count_spreads(); ++s)
		EXPECT_EQ(bulk->get_spread(static_cast<uint32>(s))->count_pages(),
			one->get_spread(static_cast<uint32>(s))->count_pages());
	ASSERT_EQ(bulk->count_pages(), one->count_pages());
	for (int32 p = 0; p < one->count_pages(); ++p) {
		cpage* a = one->get_page(static_cast<uint32>(p));
		cpage* b = bulk->get_page(static_cast<uint32>(p));
		EXPECT_EQ(b->fSize, a->fSize) << p;
		const cmasterspread* ma = a->get_masterspread();
		const cmasterspread* mb = b->get_masterspread();
		ASSERT_EQ(mb != nullptr, ma != nullptr) << p;
		if (ma) {
			EXPECT_EQ(mb->fPrefix, ma->fPrefix) << p;
		}
	}
	expect_index_right(bulk);
}

}  // namespace

TEST(PageIndex, FollowsEveryChange)
{
	Quiet quiet;
	cdocument* d = new_doc(2);
	auto* second = new csection(UIDRef(&d->fDB, d->fDB.get_next_uid()));
	struct Row {
		std::string name;
		std::function<void()> change;
	};
	// Each row changes what the rows before it left.
	const std::vector<Row> rows = {
		{"append five", [&] { for (int i = 0; i < 5; ++i) append(d); }},
		{"insert at the front", [&] { d->add_page(UIDRef::gNull, 0, 0, "f", kZeroPoint, kZeroRect, kZeroRect, UID()); }},
		{"insert in the middle", [&] { d->add_page(UIDRef::gNull, 3, 0, "m", kZeroPoint, kZeroRect, kZeroRect, UID()); }},
		{"move last to front", [&] { d->move_page(d->get_page(static_cast<uint32>(d->count_pages() - 1)), 0); }},
		{"move second to the end", [&] { d->move_page(d->get_page(1), -1); }},
		{"remove the third", [&] { d->rmv_page(d->get_page(2)); }},
		{"bulk append", [&] { d->append_pages(7); }},
		{"sections set directly", [&] {
			 d->fSections->InsertSection(new csection(UIDRef(&d->fDB, d->fDB.get_next_uid())), -1);
			 d->fSections->InsertSection(second, -1);
			 d->get_page(0)->fSectionIndex = 0;
			 d->get_page(4)->fSectionIndex = 1;
		 }},
		{"section starts at 9", [&] { second->SetStartPageNumber(9); }},
		{"section continues", [&] {
			 second->fStartPageNum = 0;
			 second->fOffsetFromPrev = 3;
			 second->fContinueFromPrev = false;
		 }},
		{"strict redistribution", [&] { d->reshuffle_pages(true); }},
		{"append after sections", [&] { append(d); }},
		{"spread appends a page", [&] {
			 cspread* last = d->get_spread(static_cast<uint32>(d->count_spreads() - 1));
			 last->add_page(new cpage(UIDRef(&d->fDB, d->fDB.get_next_uid()), 0, "s", PMPoint(1, 1), kZeroRect,
								kZeroRect),
				 kNoPosition);
		 }},
		{"first spread appends a page", [&] {
			 d->get_spread(0)->add_page(
				 new cpage(UIDRef(&d->fDB, d->fDB.get_next_uid()), 0, "t", PMPoint(1, 1), kZeroRect, kZeroRect), -1);
		 }},
		{"spread inserts at its front", [&] {
			 d->get_spread(1)->add_page(
				 new cpage(UIDRef(&d->fDB, d->fDB.get_next_uid()), 0, "u", PMPoint(1, 1), kZeroRect, kZeroRect), 0);
		 }},
		{"lists changed directly", [&] {
			 cpage* p = d->get_page(1);
			 d->spread_of(p)->fPages.remove(static_cast<void*>(p));
			 d->get_spread(static_cast<uint32>(d->count_spreads() - 1))->fPages.insert(p, kNoPosition);
			 d->pages_changed();
		 }},
		{"a page's section cleared", [&] { d->get_page(4)->fSectionIndex = -1; }},
		{"remove all but one", [&] {
			 while (d->count_pages() > 1)
				 d->rmv_page(d->get_page(static_cast<uint32>(d->count_pages() / 2)));
		 }},
		{"remove the last", [&] { d->rmv_page(d->get_page(0)); }},
		{"append into an empty document", [&] { d->append_pages(3); }},
		{"cleared", [&] { d->clear(); }},
		{"append after clearing", [&] { append(d); }},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.name);
		r.change();
		expect_index_right(d);
	}
	delete d;
}

TEST(PageIndex, BulkAppendIsSingleAppends)
{
	Quiet quiet;
	// Single appends at an explicit sequence number redistribute after each
	// page; append_pages does it once. Spreads, sequence numbers and masters
	// must come out the same, for single and facing pages, with a master on
	// the last page before the new ones.
	for (uint32 perSpread : {1u, 2u}) {
		for (int32 before : {0, 1, 4}) {
			SCOPED_TRACE("per spread " + std::to_string(perSpread) + ", pages before " + std::to_string(before));
			cdocument* one = new_doc(perSpread);
			cdocument* bulk = new_doc(perSpread);
			for (cdocument* d : {one, bulk}) {
				auto* master = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "M", PMPoint(300, 400), 2,
					UID());
				for (int32 i = 0; i < before; ++i)
					append(d);
				if (before > 0)
					d->get_page(static_cast<uint32>(before - 1))->set_masterspread(master, false, 1);
			}
			for (int32 i = 0; i < 5; ++i)
				one->add_page(UIDRef::gNull, kNoPosition, one->count_pages(), cstring(), one->fPageSize, one->fMargins,
					kZeroRect, UID());
			EXPECT_EQ(bulk->append_pages(5), 5);
			for (int32 p = 0; p < one->count_pages() && p < bulk->count_pages(); ++p)
				EXPECT_EQ(bulk->get_page(static_cast<uint32>(p))->fSequenceNr,
					one->get_page(static_cast<uint32>(p))->fSequenceNr) << p;
			expect_same_pages(one, bulk);
			delete one;
			delete bulk;
		}
	}
}

TEST(PageIndex, BulkInsertIsSingleInserts)
{
	Quiet quiet;
	// Single inserts at pos, pos + 1, ... redistribute after each page;
	// insert_pages does it once. Spreads, page order, sizes and masters must
	// come out the same: at the front, in the middle and behind the last
	// page, for single and facing pages, with the neighbour's master and with
	// one given.
	for (uint32 perSpread : {1u, 2u}) {
		for (long pos : {0L, 1L, 3L, 4L, 9L}) {
			for (bool given : {false, true}) {
				SCOPED_TRACE("per spread " + std::to_string(perSpread) + ", at " + std::to_string(pos) +
					(given ? ", master given" : ""));
				cdocument* one = new_doc(perSpread);
				cdocument* bulk = new_doc(perSpread);
				UID masters[2];
				for (int k = 0; k < 2; ++k) {
					cdocument* d = k ? bulk : one;
					auto* a = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "M", PMPoint(300, 400), 2,
						UID());
					auto* b = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "B", "M", PMPoint(300, 400), 2,
						UID());
					masters[k] = b->fUIDRef.fUID;
					for (int32 i = 0; i < 4; ++i)
						append(d);
					for (int32 i = 0; i < 4; ++i)
						d->get_page(static_cast<uint32>(i))->set_masterspread(i % 2 ? a : b, false, 0);
					d->get_page(1)->fSize = PMPoint(111, 222);
				}
				for (long i = 0; i < 5; ++i)
					ASSERT_TRUE(one->add_page(UIDRef::gNull, pos + i, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect,
						given ? masters[0] : UID()));
				EXPECT_EQ(bulk->insert_pages(pos, 5, given ? masters[1] : UID()), 5);
				expect_same_pages(one, bulk);
				delete one;
				delete bulk;
			}
		}
	}
}

TEST(PageIndex, NotesOfPagesDuringAnExport)
{
	Quiet quiet;
	cdocument* d = new_doc(2);
	d->append_pages(3);
	auto* item = new chierarchy(UIDRef(&d->fDB, d->fDB.get_next_uid()), d->get_page(2), PMRect_(0, 0, 10, 10));
	d->get_page(2)->add_child(item);
	// (kind, reference): a page's UID, a page's position, an item, unknown.
	const std::vector<std::pair<int32, int32>> refs = {{2, item->fUIDRef.fUID.uid},
		{0, d->get_page(1)->fUIDRef.fUID.uid}, {1, 2}, {1, 0}, {0, d->get_page(2)->fUIDRef.fUID.uid}, {7, 1},
		{1, 5}, {2, 424242}};
	for (const auto& r : refs) {
		auto* note = new cannotation(UIDRef(&d->fDB, d->fDB.get_next_uid()), 1);
		note->referenceType = r.first;
		note->referenceUID = r.second;
		d->fAnnotations.insert(note);
	}
	std::vector<std::vector<cannotation*>> walked;
	for (int32 p = 0; p < d->count_pages(); ++p)
		walked.push_back(d->notes_of_page(d->get_page(static_cast<uint32>(p))));
	EXPECT_EQ(walked[0].size(), 1u);
	EXPECT_EQ(walked[1].size(), 1u);
	ASSERT_EQ(walked[2].size(), 3u);
	EXPECT_EQ(walked[2][0], d->fAnnotations.get_object(0));
	d->export_started(cstring());
	for (int32 p = 0; p < d->count_pages(); ++p)
		EXPECT_EQ(d->notes_of_page(d->get_page(static_cast<uint32>(p))), walked[static_cast<size_t>(p)]) << p;
	d->export_finished(cstring(), 0);
	EXPECT_EQ(d->notes_of_page(d->get_page(2)), walked[2]);
	delete d;
}
