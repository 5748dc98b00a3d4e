// The document's spreads, pages and layers.

#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"

namespace {

// Every element of a list in order, null elements included (an iterator's
// walk would stop at the first null).
template <typename T>
std::vector<T*> elements_of(clist* list)
{
	// The length is taken first and exactly that many steps are made, so a null element does not
	// end the walk: a list of A, null, B gives three entries. A null list gives an empty vector
	// without touching the iterator.
	std::vector<T*> out;
	const SInt32 n = list ? list->length() : 0;
	out.reserve(static_cast<size_t>(n));
	clist_iterator<T> it(list);
	for (SInt32 k = 0; k < n; ++k)
		out.push_back(k == 0 ? it.first() : it.next());
	return out;
}

}  // namespace

int32 cdocument::count_masterspreads() const { return const_cast<cmasterspreads&>(fMasterSpreads).length(); }

cmasterspread* cdocument::get_masterspread(uint32 index) const
{
	// The index is unsigned, so a negative number converted by a caller becomes a huge one and is
	// refused here as well.
	if (index >= static_cast<uint32>(count_masterspreads()))
		return nullptr;
	return clist_iterator<cmasterspread>(const_cast<cmasterspreads*>(&fMasterSpreads))
		.get_object(static_cast<SInt32>(index));
}

int32 cdocument::count_spreads() const { return const_cast<cspreads&>(fSpreads).length(); }

cspread* cdocument::get_spread(uint32 index) const
{
	// The index is built on first use after a change. The lookups below share this pattern, so
	// code that alters the lists only has to invalidate it.
	if (!fPageIndexValid)
		build_page_index();
	if (index < fSpreadOrder.size())
		return fSpreadOrder[index];
	// Past a null spread the list still has elements the index leaves out.
	if (fPageIndexCut && index < static_cast<uint32>(count_spreads()))
		return clist_iterator<cspread>(const_cast<cspreads*>(&fSpreads)).get_object(static_cast<SInt32>(index));
	return nullptr;
}

int32 cdocument::count_pages() const
{
	if (!fPageIndexValid)
		build_page_index();
	// Null pages are counted, since they take a place in fPageOrder; pages behind a null spread
	// are not, as the index ends there.
	return static_cast<int32>(fPageOrder.size());
}

cpage* cdocument::get_page(uint32 index) const
{
	if (!fPageIndexValid)
		build_page_index();
	return index < fPageOrder.size() ? fPageOrder[index] : nullptr;
}

int32 cdocument::get_page_num(cpage* page) const
{
	// The page is dereferenced before it is looked up, so it must be a live object, unlike in
	// spread_of, which uses the pointer as a mere key.
	if (!page || page->fInterfaceID != IID_IPAGE)
		return -1;
	if (!fPageIndexValid)
		build_page_index();
	auto it = fPageSlots.find(page);
	// Numbers are 1-based: the page at index 0 is number 1, and -1 means the page is not in the
	// index.
	return it == fPageSlots.end() ? -1 : it->second.fIndex + 1;
}

int32 cdocument::get_page_num(const UIDRef& pageRef) const
{
	if (!pageRef)
		return -1;
	return get_page_num(interface_cast<cpage>(pageRef.get_data()));
}

void cdocument::collect_pages(cpages& out) const
{
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		// This walk ends at a null page and goes on with the next spread, whereas the index gives
		// null pages a place. The two can therefore differ in length.
		clist_iterator<cpage> pit(&s->fPages);
		for (cpage* p = pit.first(); p; p = pit.next())
			out.insert(p);
	}
}

// --- page index ---

void cdocument::index_page(cspread* spread, cpage* page, int32 inSpread) const
{
	// Taken before the push, so it is the new element's own position. A null page uses up a
	// position but gets no lookup entries. emplace keeps an existing entry, so for pages A, B, A
	// the lookup of A gives 0, not 2.
	const int32 index = static_cast<int32>(fPageOrder.size());
	fPageOrder.push_back(page);
	if (!page)
		return;
	fPageSlots.emplace(page, PageSlot{index, inSpread, spread});
	fPageByUID.emplace(page->fUIDRef.fUID.uid, index);
}

void cdocument::build_page_index() const
{
	fSpreadOrder.clear();
	fPageOrder.clear();
	fSpreadSlots.clear();
	fPageSlots.clear();
	fPageByUID.clear();
	fPageIndexCut = false;
	// The numbering runs parallel to fPageOrder, and the section map holds positions in it, so
	// neither can outlive the old order.
	fNumberingValid = false;
	fSectionFirstPageValid = false;
	const SInt32 spreads = const_cast<cspreads&>(fSpreads).length();
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		fSpreadSlots.emplace(s, static_cast<int32>(fSpreadOrder.size()));
		fSpreadOrder.push_back(s);
		int32 k = 0;
		// Every element counts, null pages too, as count_pages always did.
		for (cpage* p : elements_of<cpage>(&s->fPages))
			index_page(s, p, k++);
	}
	// The walk stops at a null spread while length counts everything: for A, null, B the order
	// holds 1 of 3 spreads and the index is marked as cut. get_spread then falls back to the list
	// for higher indexes.
	fPageIndexCut = static_cast<SInt32>(fSpreadOrder.size()) < spreads;
	fPageIndexValid = true;
}

void cdocument::pages_changed()
{
	// Nothing is rebuilt here, so several changes in a row cost one rebuild at the next query. The
	// appends that extend a valid index in place do not move this counter.
	++fPageChanges;
	fPageIndexValid = false;
	fNumberingValid = false;
	fSectionFirstPageValid = false;
}

void cdocument::spread_appended(cspread* spread)
{
	// The spread must already stand last in the list. With a cut index it would lie behind the
	// null spread, and a null spread would itself cut the index, so both cases go to a full
	// rebuild.
	if (!fPageIndexValid || fPageIndexCut || !spread) {
		pages_changed();
		return;
	}
	fSpreadSlots.emplace(spread, static_cast<int32>(fSpreadOrder.size()));
	fSpreadOrder.push_back(spread);
	int32 k = 0;
	for (cpage* p : elements_of<cpage>(&spread->fPages))
		index_page(spread, p, k++);
	// An empty spread adds no page, so the numbers computed so far remain right.
	if (k > 0) {
		fNumberingValid = false;
		fSectionFirstPageValid = false;
	}
}

void cdocument::page_appended(cspread* spread, cpage* page)
{
	// Without a valid index there is nothing to extend; the next query reads the new page from the
	// lists.
	if (!fPageIndexValid)
		return;
	auto slot = fSpreadSlots.find(spread);
	if (slot == fSpreadSlots.end()) {
		// Not a spread of this document (a master spread), or one past a
		// null spread.
		if (fPageIndexCut)
			pages_changed();
		return;
	}
	// Only when no page follows does the new page simply come last.
	if (!fPageOrder.empty()) {
		// The new page may be pushed at the end only if the last indexed page lies in the same
		// spread or an earlier one. With the last page in spread 0, adding to an empty spread 1 is
		// fine; with it in spread 1, adding to spread 0 needs a rebuild. A null last page, or the
		// page itself, gives -1 and also a rebuild.
		cpage* last = fPageOrder.back();
		auto lastSlot = last && last != page ? fPageSlots.find(last) : fPageSlots.end();
		if (lastSlot == fPageSlots.end() || lastSlot->second.fSpread != spread) {
			const int32 lastSpread =
				lastSlot == fPageSlots.end() ? -1 : get_spread_index(lastSlot->second.fSpread);
			if (lastSpread < 0 || lastSpread > slot->second) {
				pages_changed();
				return;
			}
		}
	}
	// The numbering can be extended only if it was current before this page: flagged valid and
	// computed under the present stamp.
	const bool numbered = fNumberingValid && fNumberingStamp == pagenumbering::stamp();
	// The position within the spread comes from the spread's page count, so the page must be in
	// the spread's list before this method is called.
	index_page(spread, page, spread->count_pages() - 1);
	fSectionFirstPageValid = false;
	if (numbered && page) {
		// Continues from the last page's entry, giving the new page what a full pass in
		// numbering() would. An empty document starts from number 0 with no section start.
		PageNumbering state = fNumbering.empty() ? PageNumbering{0, -1} : fNumbering.back();
		count_page(state, page);
		if (page->fSectionIndex >= 0)
			state.fSectionStart = static_cast<int32>(fNumbering.size());
		fNumbering.push_back(state);
	} else {
		fNumberingValid = false;
	}
}

void cdocument::count_page(PageNumbering& state, const cpage* page) const
{
	// Takes the state from the page before to this page. Coming from number 4, a section with
	// start number 10 gives 10, one with only an offset of 3 gives 7, and one with neither gives
	// 5. A page without a section, or whose section continues the previous one, also gets 5.
	// Section 0 has nothing to continue, so its own settings count even with that flag set.
	const int32 si = page ? static_cast<int32>(page->fSectionIndex) : -1;
	csection* s = si >= 0 && static_cast<size_t>(si) < fNumberingSections.size() ? fNumberingSections[si] : nullptr;
	if (s && (!s->fContinueFromPrev || si == 0)) {
		if (s->fStartPageNum > 0)
			state.fNumber = s->fStartPageNum;
		else if (s->fOffsetFromPrev > 0)
			state.fNumber += s->fOffsetFromPrev;
		else
			state.fNumber += 1;
	} else {
		state.fNumber += 1;
	}
}

const std::vector<cdocument::PageNumbering>& cdocument::numbering() const
{
	if (!fPageIndexValid)
		build_page_index();
	// The stamp is compared besides the flag, because it can change without pages_changed being
	// called on this document.
	if (fNumberingValid && fNumberingStamp == pagenumbering::stamp())
		return fNumbering;
	// Null sections are kept so that a page's fSectionIndex still hits the right element.
	// count_page reads this copy, also when page_appended extends the numbering later.
	fNumberingSections = fSections ? elements_of<csection>(&fSections->fSections) : std::vector<csection*>();
	fNumbering.clear();
	fNumbering.reserve(fPageOrder.size());
	// Starting from 0 makes a first page without a section number 1; -1 says that no section has
	// started yet.
	PageNumbering state{0, -1};
	for (cpage* p : fPageOrder) {
		// A null element has no number of its own.
		if (p)
			count_page(state, p);
		// The size before the push is this page's index. Pages that follow without a section
		// inherit it through the state, so each entry points back to the page where its section
		// began.
		if (p && p->fSectionIndex >= 0)
			state.fSectionStart = static_cast<int32>(fNumbering.size());
		// One entry per element of fPageOrder. A null page repeats the entry before it, which
		// keeps both vectors aligned by index.
		fNumbering.push_back(state);
	}
	fNumberingValid = true;
	fNumberingStamp = pagenumbering::stamp();
	fSectionFirstPageValid = false;
	return fNumbering;
}

cspread* cdocument::spread_of(const cpage* page) const
{
	if (!page)
		return nullptr;
	if (!fPageIndexValid)
		build_page_index();
	// The pointer serves only as a key and is not dereferenced here. A page that occurs twice
	// yields the spread of its first occurrence.
	auto it = fPageSlots.find(page);
	return it == fPageSlots.end() ? nullptr : it->second.fSpread;
}

int32 cdocument::get_spread_index(const cspread* spread) const
{
	if (!spread)
		return -1;
	if (!fPageIndexValid)
		build_page_index();
	auto it = fSpreadSlots.find(spread);
	return it == fSpreadSlots.end() ? -1 : it->second;
}

int32 cdocument::get_index_in_spread(const cpage* page) const
{
	if (!page)
		return -1;
	if (!fPageIndexValid)
		build_page_index();
	auto it = fPageSlots.find(page);
	return it == fPageSlots.end() ? -1 : it->second.fInSpread;
}

int32 cdocument::get_page_index(const UID& uid) const
{
	if (!fPageIndexValid)
		build_page_index();
	// If several pages share a UID, the first one's index is returned.
	auto it = fPageByUID.find(uid.uid);
	return it == fPageByUID.end() ? -1 : it->second;
}

int32 cdocument::get_section_page_number(int32 index) const
{
	const std::vector<PageNumbering>& n = numbering();
	// Page numbers start at 1 by default, so an index outside the document gives 0.
	return index >= 0 && static_cast<size_t>(index) < n.size() ? n[index].fNumber : 0;
}

int32 cdocument::get_section_start_index(int32 index) const
{
	const std::vector<PageNumbering>& n = numbering();
	return index >= 0 && static_cast<size_t>(index) < n.size() ? n[index].fSectionStart : -1;
}

int32 cdocument::get_first_page_of_section(int32 section) const
{
	// Must come first: it may rebuild fPageOrder and drop the section map, whose flag is tested
	// next.
	const std::vector<PageNumbering>& n = numbering();
	if (!fSectionFirstPageValid) {
		fSectionFirstPage.clear();
		// Pages before any section start belong to the section of the
		// second page (cpagelist::GetSectionStart).
		const cpage* second = fPageOrder.size() > 1 ? fPageOrder[1] : nullptr;
		IDataBase* db = fUIDRef.fDB;
		// The page is fetched again through the database by its UID. If that gives no page, the
		// pages before the first section count as section 0 below.
		if (second && db)
			second = dynamic_cast<cpage*>(db->get_object(second->fUIDRef.fUID));
		// emplace keeps the first page of each section. With section indexes -1, 0, -1, 1 on four
		// pages, the starts are -1, 1, 1, 3. Page 0 falls to the second page's section, so section
		// 0 begins at index 0 and section 1 at index 3.
		for (size_t i = 0; i < n.size(); ++i) {
			const int32 start = n[i].fSectionStart;
			const cpage* owner = start >= 0 ? fPageOrder[static_cast<size_t>(start)] : second;
			const int32 own = owner ? static_cast<int32>(owner->fSectionIndex) : 0;
			fSectionFirstPage.emplace(own, static_cast<int32>(i));
		}
		fSectionFirstPageValid = true;
	}
	auto it = fSectionFirstPage.find(section);
	return it == fSectionFirstPage.end() ? -1 : it->second;
}

// A self-check that walks the lists independently and compares each lookup with what it finds. It
// builds the index if necessary and changes no list.
bool cdocument::page_index_matches_lists() const
{
	std::vector<cspread*> spreads;
	std::vector<std::pair<cpage*, cspread*>> pages;
	std::vector<int32> inSpread;
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		spreads.push_back(s);
		for (int32 k = 0; k < s->count_pages(); ++k) {
			pages.emplace_back(s->get_page(static_cast<uint32>(k)), s);
			inSpread.push_back(k);
		}
	}
	if (count_pages() != static_cast<int32>(pages.size()))
		return false;
	for (size_t i = 0; i < spreads.size(); ++i) {
		if (get_spread(static_cast<uint32>(i)) != spreads[i])
			return false;
		// get_pos finds the first position of a spread, which is also what the index keeps for one
		// that occurs twice.
		const SInt32 first = clist_iterator<cspread>(const_cast<cspreads*>(&fSpreads)).get_pos(spreads[i]);
		if (get_spread_index(spreads[i]) != first)
			return false;
	}
	for (size_t i = 0; i < pages.size(); ++i) {
		cpage* p = pages[i].first;
		if (get_page(static_cast<uint32>(i)) != p)
			return false;
		if (!p)
			continue;
		size_t first = 0;
		// Ends at i at the latest, since the page itself stands there. Comparing with the first
		// occurrence matches the way index_page keeps entries.
		while (pages[first].first != p)
			++first;
		if (spread_of(p) != pages[first].second || get_index_in_spread(p) != inSpread[first])
			return false;
		if (p->fInterfaceID == IID_IPAGE && get_page_num(p) != static_cast<int32>(first) + 1)
			return false;
		size_t byUID = 0;
		// Null pages have no UID and are passed over; the page's own entry again bounds the
		// search.
		while (!pages[byUID].first || pages[byUID].first->fUIDRef.fUID != p->fUIDRef.fUID)
			++byUID;
		if (get_page_index(p->fUIDRef.fUID) != static_cast<int32>(byUID))
			return false;
	}
	return true;
}

cspread* cdocument::add_spread(const UIDRef& ref, long pos)
{
	const UIDRef r = ref ? ref : UIDRef(&fDB, fDB.get_next_uid());
	auto* spread = new cspread(r, IID_ISPREAD);
	// Decided before the insert, which changes the count. Only a spread added at the end can
	// extend the index; any other position shifts the spreads behind it.
	const bool appending = pos == kNoPosition || pos >= count_spreads();
	fSpreads.insert(spread, pos);
	if (appending)
		spread_appended(spread);
	else
		pages_changed();
	return spread;
}

cpage* cdocument::add_page(const UIDRef& ref, long pos, long seq, const cstring& title, const PMPoint& size,
	const PMRect_& margins, const PMRect_& bleed, const UID& masterSpread)
{
	// A null reference gets a fresh UID from the document's own database, and a zero size, margin
	// or bleed stands for the document's setting.
	const UIDRef r = ref ? ref : UIDRef(&fDB, fDB.get_next_uid());
	auto* page = new cpage(r, seq, title, size == kZeroPoint ? fPageSize : size,
		margins == kZeroRect ? fMargins : margins, bleed == kZeroRect ? fBleed : bleed);

	cpages order;
	// A page with a sequence number takes the insert path even if its position is at the end.
	const bool appending = seq < 0 && (pos == kNoPosition || pos >= count_pages());
	if (appending) {
		cspread* target = count_spreads() ? get_spread(static_cast<uint32>(count_spreads() - 1)) : nullptr;
		if (!target)
			target = add_spread(UIDRef::gNull, kNoPosition);
		// A full last spread calls for a new one, as does a first spread that already holds its
		// single right-hand page. With two pages per spread and a right-hand start, four pages
		// fall as 1 | 2 3 | 4.
		const int32 held = target ? target->count_pages() : 0;
		if (target && (held >= static_cast<int32>(fPagesPerSpread) ||
						  (held >= 1 && target == get_spread(0) && fStartWithRightPage)))
			target = add_spread(UIDRef::gNull, kNoPosition);
		if (!target) {
			// The page is in no list yet, so nobody else would free it.
			delete page;
			return nullptr;
		}
		target->add_page(page, kNoPosition);
	} else {
		// This list holds the wanted final order and is handed to rearrange_pages at the end. The
		// spread chosen here is provisional, but the page needs one so that it has a number when
		// its master and its type are looked up.
		collect_pages(order);
		order.insert(page, pos);
		const SInt32 at = order.get_pos(page);
		cpage* pred = at != kNoPosition && at > 0 ? order.get_object(at - 1) : nullptr;
		if (cspread* s = pred ? spread_of(pred) : nullptr) {
			s->fPages.insert(static_cast<void*>(pred), static_cast<void*>(page));
		} else {
			cspread* first = count_spreads() ? get_spread(0) : add_spread(UIDRef::gNull, kNoPosition);
			if (!first) {
				delete page;
				return nullptr;
			}
			first->fPages.insert(page, 0);
		}
		pages_changed();
	}

	cmasterspread* master = nullptr;
	if (masterSpread.uid != 0) {
		InterfacePtr<cmasterspread> m(UIDRef(&fDB, masterSpread), UseDefaultIID());
		master = m.get();
	} else {
		const int32 num = get_page_num(page);
		// num is 1-based: page 3 looks at index 1, the page before it, while page 1 looks at index
		// 1, the page after it. An unknown page or a document of one page finds no neighbour and
		// gets no master.
		cpage* neighbour = num > 1 ? get_page(static_cast<uint32>(num - 2)) : get_page(static_cast<uint32>(num));
		if (neighbour && neighbour != page)
			master = neighbour->get_masterspread();
	}
	if (master)
		page->set_masterspread(master, false, 0);

	// An inserted page shifts all pages behind it, so they are distributed anew. An appended page
	// already has its final spread.
	if (!appending)
		rearrange_pages(&order, false);
	return page;
}

int32 cdocument::append_pages(int32 count)
{
	if (count <= 0)
		return 0;
	// Each page would join the spread of the page before it and then have
	// all pages redistributed; the redistribution depends only on the order
	// of the pages, so one at the end gives the same spreads.
	cspread* target = count_spreads() ? get_spread(static_cast<uint32>(count_spreads() - 1)) : nullptr;
	const bool hadPages = count_pages() > 0;
	if (!target)
		target = add_spread(UIDRef::gNull, kNoPosition);
	if (!target)
		return 0;
	int32 added = 0;
	for (; added < count; ++added) {
		// The count is also the index the new page will get, so n - 1 below is the page before it.
		const int32 n = count_pages();
		auto* page = new cpage(UIDRef(&fDB, fDB.get_next_uid()), n, cstring(), fPageSize, fMargins, fBleed);
		// The last page's spread; a document without pages takes them into
		// its first spread.
		cspread* into = n > 0 ? spread_of(get_page(static_cast<uint32>(n - 1))) : nullptr;
		// target, the last spread, serves only if the last page has no known spread, such as a
		// null page.
		if (!into)
			into = hadPages || n > 0 ? target : get_spread(0);
		into->fPages.insert(page, kNoPosition);
		// Must follow the insert directly, as page_appended reads the page's position from the
		// spread's count. Extending the index here saves a rebuild for each new page.
		page_appended(into, page);
		// Each page takes the master of the one before it, so the master of the last existing page
		// passes down to all new ones.
		cpage* neighbour = n > 0 ? get_page(static_cast<uint32>(n - 1)) : nullptr;
		if (cmasterspread* master = neighbour ? neighbour->get_masterspread() : nullptr)
			page->set_masterspread(master, false, 0);
	}
	// Up to here the new pages may be piled up in one spread, beyond fPagesPerSpread; this spreads
	// them out.
	reshuffle_pages(false);
	return added;
}

int32 cdocument::insert_pages(long pos, int32 count, const UID& masterSpread)
{
	if (count <= 0)
		return 0;
	// Behind the last page each page is appended, which keeps the page
	// index as it grows.
	if (pos == kNoPosition || pos < 0 || pos >= count_pages()) {
		int32 added = 0;
		// The position moves along with the pages added. With 5 pages and position 5, the second
		// page goes to 6; staying at 5, it would no longer count as appended. A failure ends the
		// loop and the result tells how many pages were made.
		for (; added < count; ++added)
			if (!add_page(UIDRef::gNull, pos == kNoPosition || pos < 0 ? pos : pos + added, -1, cstring(),
					kZeroPoint, kZeroRect, kZeroRect, masterSpread))
				break;
		return added;
	}
	// Each page inserted one at a time takes the master of the page before
	// the first (or, at the front, of the page after it), and the pages
	// before it; so all of them take that one master.
	cmasterspread* master = nullptr;
	if (masterSpread.uid != 0) {
		InterfacePtr<cmasterspread> m(UIDRef(&fDB, masterSpread), UseDefaultIID());
		master = m.get();
	} else if (cpage* neighbour = get_page(static_cast<uint32>(pos > 0 ? pos - 1 : 0))) {
		master = neighbour->get_masterspread();
	}
	// These pages belong to this method until insert_all puts them into a spread, so the early
	// return below has to delete them.
	std::vector<cpage*> made;
	made.reserve(static_cast<size_t>(count));
	for (int32 i = 0; i < count; ++i)
		made.push_back(new cpage(UIDRef(&fDB, fDB.get_next_uid()), -1, cstring(), fPageSize, fMargins, fBleed));
	// The new pages stand in the spreads in their order before the pages are
	// redistributed (their types follow from their numbers): behind the page
	// before them in its spread, or at the front of the first spread.
	cpage* pred = pos > 0 ? get_page(static_cast<uint32>(pos - 1)) : nullptr;
	cspread* into = pred ? spread_of(pred) : nullptr;
	// With the preceding page at position 1 in its spread, the new ones start at 2. Without a
	// preceding page they go to the front.
	const SInt32 at = into ? get_index_in_spread(pred) + 1 : 0;
	if (!into)
		into = count_spreads() ? get_spread(0) : add_spread(UIDRef::gNull, kNoPosition);
	if (!into) {
		for (cpage* p : made)
			delete p;
		return 0;
	}
	into->fPages.insert_all(at, made.begin(), made.end());
	// The index must forget the old order before rearrange_pages asks the pages for their types,
	// which depend on their numbers.
	pages_changed();
	if (master)
		for (cpage* p : made)
			p->set_masterspread(master, false, 0);
	cpages order;
	collect_pages(order);
	rearrange_pages(&order, false);
	return count;
}

ErrorCode cdocument::move_page(cpage* page, long to)
{
	if (!page)
		return -1;
	// The target is 0-based and the page number 1-based: page number 3 is already at target 2.
	if (get_page_num(page) == to + 1)
		return 0;
	cpage* neighbour = to > 0 ? get_page(static_cast<uint32>(to - 1)) : nullptr;
	// The target is counted with the page still in place. For a page at index 1 and target 2, the
	// page before the target is the page itself, so nothing has to move.
	if (neighbour == page)
		return 0;
	const int32 spreads = count_spreads();
	if (spreads == 0)
		return -1;

	if (cspread* from = spread_of(page))
		from->fPages.remove(static_cast<void*>(page));
	if (to == 0) {
		get_spread(0)->fPages.insert(page, 0);
	} else if (to < 0 || !neighbour) {
		// A target past the last page puts the page at the end, as a negative
		// target does: the page must stay in the document.
		get_spread(static_cast<uint32>(count_spreads() - 1))->fPages.insert(page, kNoPosition);
	} else {
		spread_of(neighbour)->fPages.insert(static_cast<void*>(neighbour), static_cast<void*>(page));
	}
	// Invalidated only now: spread_of(neighbour) above could still use the index from before the
	// removal, because the neighbour itself has not moved.
	pages_changed();
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, false);
	return 0;
}

ErrorCode cdocument::rmv_page(cpage* page)
{
	if (!page)
		return -1;
	// The page leaves its list and the index is dropped before the delete, so no lookup can return
	// the dying page. A page found in no spread is left alone, and the remaining pages are still
	// redistributed.
	if (cspread* s = spread_of(page)) {
		s->fPages.remove(static_cast<void*>(page));
		pages_changed();
		delete page;
	}
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, false);
	return 0;
}

ErrorCode cdocument::reshuffle_pages(bool rearrange_strict)
{
	// Takes the pages in their present order and deals them out again; the order itself does not
	// change.
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, rearrange_strict);
	return 0;
}

void cdocument::rearrange_pages(cpages* pages, bool do_strict)
{
	if (!pages)
		return;
	// Types are read while the pages still stand in their spreads, as they depend on the page
	// numbers. types[i] belongs to the i-th page of the list, which both walks pass in the same
	// order.
	std::vector<PageType> types;
	{
		clist_iterator<cpage> it(pages);
		for (cpage* p = it.first(); p; p = it.next())
			types.push_back(p->get_pagetype());
	}
	std::vector<csection*> sections;
	if (do_strict && fSections)
		sections = elements_of<csection>(&fSections->fSections);

	// The spreads as they stand (a walk ends at a null spread), emptied; new
	// spreads are appended to both lists.
	std::vector<cspread*> spreads;
	{
		clist_iterator<cspread> it(&fSpreads);
		for (cspread* s = it.first(); s; s = it.next()) {
			// The pages must survive this, as they are inserted again below from the list passed
			// in.
			s->fPages.clear(false);
			spreads.push_back(s);
		}
	}
	// The index still describes the spreads as they were before being emptied.
	pages_changed();
	auto append_spread = [&]() -> cspread* {
		auto* s = new cspread(UIDRef(&fDB, fDB.get_next_uid()), IID_ISPREAD);
		fSpreads.insert(s, kNoPosition);
		spreads.push_back(s);
		return s;
	};
	if (count_spreads() == 0)
		append_spread();
	uint32 currentIndex = 0;
	// A null spread at the front of the list leaves nothing to start with, which the check in the
	// loop reports.
	cspread* current = spreads.empty() ? nullptr : spreads[0];

	const int32 perSpread = static_cast<int32>(fPagesPerSpread);
	int32 number = 0;
	size_t i = 0;
	clist_iterator<cpage> it(pages);
	for (cpage* p = it.first(); p; p = it.next(), ++i) {
		PageType type = types[i];
		if (do_strict) {
			// In strict mode the stored type is ignored. With one page per spread there are no
			// sides, so the page stays unisex.
			type = kUnisexPage;
			if (perSpread > 1) {
				const int32 si = p->fSectionIndex;
				csection* section =
					si >= 0 && static_cast<size_t>(si) < sections.size() ? sections[static_cast<size_t>(si)] : nullptr;
				if (section) {
					if (section->fStartPageNum > 0)
						number = section->fStartPageNum;
					else if (section->fOffsetFromPrev > 0)
						number += section->fOffsetFromPrev;
				} else {
					number += 1;
				}
				const bool odd = number % 2 != 0;
				if (fStartWithRightPage)
					type = odd ? kLeftPage : kRightPage;
				else
					type = odd ? kRightPage : kLeftPage;
			}
		}
		// A left page opens a new spread even if the current one has room. With two per spread,
		// right, left, right, left becomes 1 | 2 3 | 4. The first page is exempt, or the first
		// spread would stay empty.
		if (i > 0 && current && (type == kLeftPage || current->count_pages() >= perSpread)) {
			++currentIndex;
			// Existing spreads are refilled in order and new ones made only when they run out, so
			// the spread objects in use stay the same where possible.
			current = currentIndex < spreads.size() ? spreads[currentIndex] : append_spread();
		}
		if (!current) {
			CAlert::ErrorAlert(do_strict ? "# Internal error while reshufflling pages: No spread!"
										 : "# Internal error while reshuffling pages: No spread!");
			break;
		}
		current->fPages.insert(p, kNoPosition);
	}

	// Spreads are filled from the front, so the surplus ones are at the end. With no pages at all,
	// every spread collected above goes.
	while (!spreads.empty() && spreads.back()->count_pages() == 0) {
		cspread* last = spreads.back();
		spreads.pop_back();
		fSpreads.remove(static_cast<void*>(last));
		delete last;
	}
	// The index may have been rebuilt in the meantime and would then still point to the deleted
	// spreads.
	pages_changed();
}

int32 cdocument::count_layer() const { return const_cast<clayers&>(fLayers).length(); }

UID cdocument::get_nth_layer(int32 n) const
{
	clayer* l = clist_iterator<clayer>(const_cast<clayers*>(&fLayers)).get_object(n);
	return l ? l->fUIDRef.fUID : UID();
}

UID cdocument::find_layer(const cstring& name, bool doAdd)
{
	if (name.empty()) {
		// An empty name means the front layer. It is chosen once, as the first unlocked layer, and
		// kept in fFrontLayer; without doAdd the stored value is returned, which may be the zero
		// UID.
		if (doAdd && fFrontLayer.uid == 0) {
			clist_iterator<clayer> it(&fLayers);
			for (clayer* l = it.first(); l; l = it.next()) {
				if (!l->fLocked) {
					fFrontLayer = l->fUIDRef.fUID;
					break;
				}
			}
			// Reached when there is no layer or all are locked.
			if (fFrontLayer.uid == 0) {
				auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), "Layer 1", true, true, false, false, 0);
				fLayers.insert(l, kNoPosition);
				fFrontLayer = l->fUIDRef.fUID;
			}
		}
		return fFrontLayer;
	}
	clist_iterator<clayer> it(&fLayers);
	for (clayer* l = it.first(); l; l = it.next()) {
		// The casts select the plain std::string comparison, which is exact and case-sensitive.
		if (static_cast<const std::string&>(l->fName) == static_cast<const std::string&>(name))
			return l->fUIDRef.fUID;
	}
	if (!doAdd)
		return UID();
	auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), name, true, true, false, false, 0);
	fLayers.insert(l, kNoPosition);
	return l->fUIDRef.fUID;
}

clayer* cdocument::find_layer(const UID& uid, int32* layerIndex) const
{
	clist_iterator<clayer> it(const_cast<clayers*>(&fLayers));
	int32 i = 0;
	for (clayer* l = it.first(); l; l = it.next(), ++i) {
		if (l->fUIDRef.fUID == uid) {
			if (layerIndex)
				*layerIndex = i;
			return l;
		}
	}
	// The index is written on failure too, so a caller may test either result.
	if (layerIndex)
		*layerIndex = -1;
	return nullptr;
}

ErrorCode cdocument::add_layer(const cstring& newName, const UIDRef& before)
{
	const int32 count = count_layer();
	auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), newName, true, true, false, true, count >= 2 ? count - 1 : 1);
	// The layer goes to the front of the list if no reference is given or the given one is not
	// found.
	SInt32 pos = 0;
	if (before) {
		clist_iterator<clayer> it(&fLayers);
		SInt32 i = 0;
		for (clayer* x = it.first(); x; x = it.next(), ++i) {
			if (x->fUIDRef == before) {
				pos = i;
				break;
			}
		}
	}
	fLayers.insert(l, pos);
	return 0;
}

ErrorCode cdocument::add_layer(clayer* lay, int32 pos)
{
	// A layer already in the list is not entered twice. That and a null layer both return 0, so
	// the result does not tell whether something was inserted.
	if (lay && fLayers.get_pos(lay) == kNoPosition)
		fLayers.insert(lay, pos);
	return 0;
}

ErrorCode cdocument::move_layer(const UID& from, const UID& before)
{
	if (before.uid == 0)
		return 0;
	clayer* fromLayer = find_layer(from, nullptr);
	if (!fromLayer)
		return -1;
	clayer* beforeLayer = find_layer(before, nullptr);
	// Both layers are checked before the list is touched, so a failure leaves the order unchanged.
	if (!beforeLayer || beforeLayer == fromLayer)
		return -1;
	fLayers.remove(static_cast<void*>(fromLayer));
	fLayers.insert(static_cast<void*>(beforeLayer), static_cast<void*>(fromLayer));
	return 0;
}

ErrorCode cdocument::rename_layer(const UID& layerUID, const cstring& newName)
{
	clayer* layer = find_layer(layerUID, nullptr);
	if (!layer)
		return -1;
	auto taken = [this](const std::string& name) {
		clist_iterator<clayer> it(&fLayers);
		for (clayer* l = it.first(); l; l = it.next()) {
			if (static_cast<const std::string&>(l->fName) == name)
				return true;
		}
		return false;
	};
	// Numbers start at 2: with "Text" and "Text 2" present, the result is "Text 3". If all
	// candidates are taken, the layer keeps its name and -1 is returned.
	for (int n = 1; n <= 9998; ++n) {
		std::string candidate = newName;
		if (n > 1)
			candidate += " " + std::to_string(n);
		if (!taken(candidate)) {
			layer->fName = cstring(candidate);
			return 0;
		}
	}
	return -1;
}

ErrorCode cdocument::remove_layer(const UID& layerUID)
{
	// A copy: callers may pass the layer's own UID, which dies with it.
	const UID target = layerUID;
	// A document keeps at least one layer, so a first layer is there to take over as the front
	// layer at the end.
	if (count_layer() <= 1)
		return -1;
	clayer* layer = find_layer(target, nullptr);
	if (!layer)
		return -1;
	// The layer's items go first: the top-level items of every page (a
	// group with all its members, a text frame with its share of a story),
	// and of the master pages, whose overrides on the pages go with them.
	// The pages are collected before anything dies, as destruction walks
	// nothing of the spread lists.
	std::vector<cpage*> pages;
	std::vector<cpage*> masterPages;
	for (cspread* s : elements_of<cspread>(&fSpreads))
		if (s)
			for (cpage* p : elements_of<cpage>(&s->fPages))
				pages.push_back(p);
	for (cmasterspread* s : elements_of<cmasterspread>(&fMasterSpreads))
		if (s)
			for (cpage* p : elements_of<cpage>(&s->fPages))
				masterPages.push_back(p);
	auto destroy_items_on_layer = [&](cpage* page, std::vector<UID>* destroyed) {
		if (!page)
			return;
		// A list of UIDs rather than pointers: deleting a group also removes its members, and a
		// UID can be looked up again where a pointer would dangle.
		const UIDList frames = page->get_pageframes();
		for (int32 i = 0; i < frames.Length(); ++i) {
			// Looked up anew: nothing destroyed before may be touched.
			cdocobject* o = fDB.get_object(frames.At(i));
			// The interface ID is checked before the static_cast, which does no check of its own.
			// Items already gone and items on other layers are passed over.
			auto* item = o && o->fInterfaceID == IID_IHIERARCHY ? static_cast<chierarchy*>(o) : nullptr;
			if (!item || item->fLayerUID != target)
				continue;
			// Noted before the delete, while the item can still be read. Only the master pages ask
			// for this list.
			if (destroyed)
				destroyed->push_back(item->fUIDRef.fUID);
			delete item;
		}
	};
	// Master items go first, since the page loop needs the complete list of their UIDs to clear
	// the override entries that refer to them.
	std::vector<UID> masterItems;
	for (cpage* p : masterPages)
		destroy_items_on_layer(p, &masterItems);
	for (cpage* p : pages) {
		destroy_items_on_layer(p, nullptr);
		for (const UID& m : masterItems)
			p->fMasterOverrideList.RemoveOverride(m);
	}
	// The layer is taken out of the list before it is deleted, so that the list holds no dangling
	// pointer and get_nth_layer below finds a remaining layer.
	fLayers.remove(static_cast<void*>(layer));
	delete layer;
	if (fFrontLayer == target)
		fFrontLayer = get_nth_layer(0);
	return 0;
}
