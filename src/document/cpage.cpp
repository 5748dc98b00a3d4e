/*
 * Manages a page's items and works out which master pages apply to it. fChildren holds the items
 * in order, and fChildIndex mirrors it as a set for quick membership tests; a change counter shows
 * when the two have drifted apart. The side from get_pagetype() selects the page of the master
 * spread in get_masterpage(), and collect_masterpages() and set_masterspread() build on that
 * choice.
 */
#include "document/cpage.h"

#include <set>
#include <unordered_set>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"

cpage::cpage(const UIDRef& ref, long seq, const cstring& title, const PMPoint& size, const PMRect_& margins,
	const PMRect_& bleed)
	: cdocobject(ref, IID_IPAGE, false),
	  fTitle(title),
	  fSequenceNr(seq),
	  fSize(size),
	  fMargins(margins),
	  fBleed(bleed),
	  fMasterOverrideList(ref.fDB)
{
}

cpage::~cpage()
{
	// Items leave the list before they die, so that their own
	// rmv_from_parent finds nothing to do here. An item the list holds more
	// than once (reordered from outside) dies once.
	std::unordered_set<const chierarchy*> deleted;
	// The loop below empties the list without updating the index, so the index is declared stale
	// first.
	fIndexed = false;
	while (chierarchy* item = fChildren.first()) {
		fChildren.remove(static_cast<SInt32>(0));
		// Only the address of a repeated item is compared; the item is already destroyed and must
		// not be touched.
		if (!deleted.insert(item).second)
			continue;
		item->fParent = nullptr;
		delete item;
	}
	fMasterOverrideList.RemoveAllOverrides();
}

bool cpage::has_child(chierarchy* item)
{
	// A differing counter means that the list was changed elsewhere, and the set is then rebuilt
	// from scratch.
	if (!fIndexed || fIndexedChanges != fChildren.changes()) {
		fChildIndex.clear();
		clist_iterator<chierarchy> it(&fChildren);
		for (SInt32 k = 0, n = fChildren.length(); k < n; ++k)
			fChildIndex.insert(k == 0 ? it.first() : it.next());
		fIndexedChanges = fChildren.changes();
		fIndexed = true;
	}
	return fChildIndex.count(item) != 0;
}

void cpage::add_child(chierarchy* item)
{
	if (!item || has_child(item))
		return;
	fChildren.insert(item);
	fChildIndex.insert(item);
	// Recording the new count keeps the index valid; otherwise the next has_child() would walk the
	// whole list again, once for every item added.
	fIndexedChanges = fChildren.changes();
	item->fParent = this;
}

ErrorCode cpage::rmv_child(chierarchy* item, bool doDelete)
{
	if (!item || !has_child(item))
		return -1;
	// The cast selects removal by pointer, where the destructor's SInt32 cast selects removal by
	// position.
	fChildren.remove(static_cast<void*>(item));
	fChildIndex.erase(item);
	fIndexedChanges = fChildren.changes();
	item->fParent = nullptr;
	if (doDelete)
		delete item;
	return 0;
}

int32 cpage::rmv_children(const std::vector<chierarchy*>& items, bool doDelete)
{
	// The items to take off leave the index first, so that a second mention
	// finds nothing and the index holds just what stays.
	std::vector<chierarchy*> gone;
	gone.reserve(items.size());
	for (chierarchy* item : items)
		if (item && has_child(item)) {
			fChildIndex.erase(item);
			gone.push_back(item);
		}
	if (gone.empty())
		return 0;
	// Every place of an item taken off goes, the others stay in their order.
	std::vector<chierarchy*> kept;
	clist_iterator<chierarchy> it(&fChildren);
	for (SInt32 k = 0, n = fChildren.length(); k < n; ++k)
		if (chierarchy* c = k == 0 ? it.first() : it.next(); fChildIndex.count(c) != 0)
			kept.push_back(c);
	fChildren.clear();
	for (chierarchy* c : kept)
		fChildren.insert(c);
	fIndexedChanges = fChildren.changes();
	// Items are destroyed only after the list, index and counter agree again, so a destructor that
	// turns to the page finds its item gone.
	for (chierarchy* item : gone) {
		item->fParent = nullptr;
		if (doDelete)
			delete item;
	}
	return static_cast<int32>(gone.size());
}

UIDList cpage::get_pageframes()
{
	UIDList out(fUIDRef.fDB);
	out.fUIDs.reserve(static_cast<size_t>(fChildren.length()));
	clist_iterator<chierarchy> it(&fChildren);
	for (chierarchy* item = it.first(); item; item = it.next())
		out.Append(item->fUIDRef.fUID);
	return out;
}

cdocobject* cpage::QueryInterface(PMIID iid)
{
	if (iid == IID_IMASTERPAGE)
		return get_masterpage();
	if (iid == IID_IMASTEROVERRIDELIST)
		return &fMasterOverrideList;
	if (iid == IID_IPAGETEMPLATESMODELPAGEINFOS)
		return &fPageData;
	return nullptr;
}

cdocobject* cpage::get_parent() const { return get_spread(); }

ErrorCode cpage::write_to_string(cstring& out, Format format)
{
	if (format != kFormatDebug)
		return -1;
	out += cstring(nullptr, "\t\tPage no. %ld '%s' (%ld), size [%f x %f] \n", fSequenceNr, fTitle.c_str(),
		fUIDRef.fUID.uid, static_cast<double>(ToFloat(fSize.x)), static_cast<double>(ToFloat(fSize.y)));
	return 0;
}

UID cpage::GetSpreadUID() const
{
	cspread* s = get_spread();
	return s ? s->fUIDRef.fUID : UID();
}

cspread* cpage::get_spread() const
{
	cdocument* doc = get_document();
	return doc ? doc->spread_of(this) : nullptr;
}

int32 cpage::get_num_in_spread() const
{
	cspread* s = get_spread();
	if (!s)
		return 0;
	cdocument* doc = get_document();
	// get_spread() is virtual and cmasterpage searches the master spreads instead, so the
	// document's index counts only if spread_of() names the same spread. Otherwise the spread's
	// own list is searched.
	const int32 at = doc && doc->spread_of(this) == s ? doc->get_index_in_spread(this) : -1;
	return at >= 0 ? at : clist_iterator<cpage>(&s->fPages).get_pos(const_cast<cpage*>(this));
}

PageType cpage::get_pagetype() const
{
	IDataBase* db = fUIDRef.fDB;
	if (!db)
		return kLeftPage;
	const UIDRef docRef(db, db->GetRootUID());
	InterfacePtr<cdocument> doc(docRef, UseDefaultIID());
	if (!doc)
		return kLeftPage;
	if (doc->fPagesPerSpread <= 1)
		return kUnisexPage;
	const SInt32 revision = doc->fVomraRevision;
	// From this revision on the number from the page list decides by parity alone: 3 is a right
	// page, 4 a left one. fStartWithRightPage plays no part.
	if (revision >= 8023) {
		InterfacePtr<cpagelist> pages(docRef, IID_IPAGELIST);
		if (!pages)
			return kLeftPage;
		return pages->GetPageNum(fUIDRef.fUID) % 2 != 0 ? kRightPage : kLeftPage;
	}
	const int32 num = doc->get_page_num(const_cast<cpage*>(this));
	if (num <= 0)
		return kLeftPage;
	// num counts from 1 and p from 0. With fStartWithRightPage, page 1 gives p = 0 and is a right
	// page, page 2 a left one; without it the sides swap.
	const int32 p = num - 1;
	if (doc->fStartWithRightPage)
		return p % 2 == 0 ? kRightPage : kLeftPage;
	return p % 2 == 0 ? kLeftPage : kRightPage;
}

cmasterpage* cpage::get_masterpage(int32* index) const
{
	if (!fMasterSpread)
		return nullptr;
	const int32 k = fMasterSpread->count_pages();
	const PageType type = get_pagetype();
	// Left pages use the first master page, right pages the last, and unisex pages the second if
	// there are more than two. With k = 3 that gives 0, 2 and 1; with k = 2 it gives 0, 1 and 0.
	int32 i = 0;
	if (type == kUnisexPage && k > 2)
		i = 1;
	else if (type == kRightPage && k > 1)
		i = k - 1;
	// This holds just for an empty master spread, since i stays below k once k is at least 1.
	if (i >= k)
		return nullptr;
	if (index)
		*index = i;
	return dynamic_cast<cmasterpage*>(fMasterSpread->get_page(static_cast<uint32>(i)));
}

cmasterpages* cpage::collect_masterpages() const
{
	int32 i = 0;
	cmasterpage* own = get_masterpage(&i);
	if (!own)
		return nullptr;
	auto* list = new cmasterpages;
	list->insert(own);
	IDataBase* db = fUIDRef.fDB;
	// Parents are read from documents unchecked; a chain that comes back to a
	// master already visited ends there.
	std::set<const cmasterspread*> visited{fMasterSpread};
	const cmasterspread* current = fMasterSpread;
	while (db && current->fParent.uid != 0) {
		auto* parent = dynamic_cast<cmasterspread*>(db->get_object(current->fParent));
		if (!parent || !visited.insert(parent).second)
			break;
		// Inserting at position 0 puts basic masters first: C based on B based on A yields A, B,
		// C. The index i found for the page's own master is used for every parent, and a parent
		// without a master page there is passed over while the walk goes on.
		if (auto* page = dynamic_cast<cmasterpage*>(parent->get_page(static_cast<uint32>(i))))
			list->insert(page, 0);
		current = parent;
	}
	return list;
}

ErrorCode cpage::set_masterspread(cmasterspread* master, bool removeOldOverrides, int32 resizeChoice)
{
	// This must happen while the old master is still set, because remove_master_overrides() does
	// nothing when get_masterpage() is null.
	if (removeOldOverrides) {
		const ErrorCode err = remove_master_overrides();
		if (err != 0)
			return err;
	}
	// Applying the same master again ends here, so the page size is not taken over a second time.
	if (master == fMasterSpread)
		return 0;
	// get_masterpage() reads fMasterSpread, so the assignment has to precede the size lookup.
	fMasterSpread = master;
	if (resizeChoice == 0) {
		if (cmasterpage* mp = get_masterpage())
			fSize = mp->fSize;
	}
	return 0;
}

ErrorCode cpage::remove_master_overrides()
{
	if (!get_masterpage())
		return 0;
	IDataBase* db = fUIDRef.fDB;
	for (const auto& pair : fMasterOverrideList.fOverrides) {
		if (pair.second.uid == 0 || !db)
			continue;
		cdocobject* item = db->get_object(pair.second);
		// Only page items are removed: a damaged override naming a page, a
		// spread or a layer must not delete it.
		if (!item || item->fInterfaceID != IID_IHIERARCHY)
			continue;
		cdocobject* parent = item->get_parent();
		// An item whose parent is something other than a page is kept; just its pair disappears
		// with the list.
		if (!parent || parent->fInterfaceID == IID_IPAGE)
			delete item;
	}
	fMasterOverrideList.RemoveAllOverrides();
	return 0;
}
