/*
 * Works out how master spreads, their items and the pages using them relate, and copies master
 * items onto a page. TopoSortMasterSpread builds its order from the parent chains that
 * GetAncestorsOf returns. An override first widens the asked item to its outermost group, then
 * get_closure adds whatever is threaded to it, and only then are the copies made, linked and
 * recorded in the page's override list. GetUnusedMasterUIDs puts its question to
 * CountPagesWithMaster one master at a time.
 */
#include "facades/masterspreadutils.h"

#include <vector>

#include "document/cpage.h"
#include "facades/itemref.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"

namespace {

// The master spread with that UID in masters' document; null.
cmasterspread* find_master(cmasterspreads* list, const UID& uid)
{
	if (!list)
		return nullptr;
	for (SInt32 i = 0; i < list->length(); i++) {
		cmasterspread* m = list->get_object(i);
		if (m && m->fUIDRef.fUID == uid)
			return m;
	}
	return nullptr;
}

// The group item whose group content holds item; null.
chierarchy* group_of(chierarchy* item)
{
	cdocobject* parent = item ? item->get_parent() : nullptr;
	if (!parent)
		return nullptr;
	// A member's parent can be the group content object, whose fParent is the group item, or
	// directly an item with group data. The interface ID is what justifies the static_cast.
	if (parent->fInterfaceID == IID_IGROUP)
		return static_cast<cgroup*>(parent)->fParent;
	auto* holder = dynamic_cast<chierarchy*>(parent);
	return holder && holder->fGroupData ? holder : nullptr;
}

// The outermost group holding item, or item itself.
chierarchy* top_group(chierarchy* item)
{
	chierarchy* top = item;
	// A group chain is finite; the bound guards against a broken parent loop.
	for (int guard = 0; top && guard < 100000; guard++) {
		chierarchy* g = group_of(top);
		if (!g)
			break;
		top = g;
	}
	return top;
}

// item and, depth first, every member of its groups that is no group.
void subframes(chierarchy* item, std::vector<chierarchy*>& out)
{
	if (!item)
		return;
	if (!item->fGroupData) {
		out.push_back(item);
		return;
	}
	chierarchies* members = item->fGroupData->get_children_list();
	for (SInt32 i = 0; members && i < members->length(); i++)
		subframes(members->get_object(i), out);
}

// The story of the frame's text chain (it lives on the chain's first
// frame); null for a frame without text.
ctextmodel* chain_story(chierarchy* frame)
{
	chierarchy* first = frame;
	// Chains are finite; the bound guards against a broken link loop.
	for (int guard = 0; first && first->fPrev && guard < 1000000; guard++)
		first = first->fPrev;
	InterfacePtr<ctextmodel> story(first, IID_ITEXTMODEL);
	return story.get();
}

}  // namespace

void IMasterSpreadUtils::GetAncestorsOf(cmasterspreadlist* masters, UID master, UIDList* ancestors)
{
	if (!masters || !ancestors)
		return;
	ancestors->Clear();
	cmasterspreads* list = masters->get_masterspreads();
	cmasterspread* current = find_master(list, master);
	if (!current)
		return;
	// The list starts with the master itself, followed by its parent and so on: A based on B based
	// on C gives A, B, C. TopoSortMasterSpread depends on this order.
	ancestors->push_back(current->fUIDRef.fUID);
	while (current && current->fParent.uid != 0) {
		UID parent = current->fParent;
		// Ends the walk when parent links form a loop: with A and B based on each other, A is
		// found again after B and is not added twice.
		if (ancestors->Contains(parent))
			break;
		ancestors->push_back(parent);
		InterfacePtr<cmasterspread> next(UIDRef(current->fUIDRef.fDB, parent), IID_IMASTERSPREAD);
		current = next.get();
	}
}

void IMasterSpreadUtils::TopoSortMasterSpread(cmasterspreadlist* masters, UIDList* sorted)
{
	if (!masters || !sorted)
		return;
	sorted->Clear();
	cmasterspreads* list = masters->get_masterspreads();
	if (!list)
		return;
	for (SInt32 i = 0; i < list->length(); i++) {
		cmasterspread* m = list->get_object(i);
		if (!m || sorted->Contains(m->fUIDRef.fUID))
			continue;
		UIDList ancestors;
		GetAncestorsOf(masters, m->fUIDRef.fUID, &ancestors);
		// Walks from the farthest ancestor down to index 1, as index 0 is the master itself, added
		// after the loop. Ancestors A, B, C are thus stored as C, B, A, and B is skipped when its
		// own turn comes.
		for (int32 a = ancestors.Length() - 1; a >= 1; a--) {
			if (sorted->DoesNotContain(ancestors.At(a)))
				sorted->push_back(ancestors.At(a));
		}
		sorted->push_back(m->fUIDRef.fUID);
	}
}

bool16 IMasterSpreadUtils::IsMasterItemOverriddenOnPage(UIDRef masterItem, UIDRef page)
{
	if (!masterItem || !page)
		return false;
	InterfacePtr<cmasteroverridelist> overrides(page, IID_IMASTEROVERRIDELIST);
	if (!overrides)
		return false;
	for (int32 i = 0; i < overrides->OverrideCount(); i++) {
		UID m, p;
		overrides->GetOverridePair(i, &m, &p);
		// The list was fetched from the page in question, so a match on the master item's UID is
		// enough.
		if (m == masterItem.fUID)
			return true;
	}
	return false;
}

void IMasterSpreadUtils::get_closure(UIDList& items)
{
	int32 examined = 0;
	// The list serves as its own work queue. Starting with one item, the first pass may append a
	// second; the next pass looks only at that one, and the loop ends once a pass appends nothing.
	while (examined < items.Length()) {
		const int32 start = items.Length();
		for (int32 i = examined; i < start; i++) {
			std::vector<chierarchy*> frames;
			subframes(item_of(items.GetRef(i)), frames);
			for (chierarchy* frame : frames) {
				ctextmodel* story = chain_story(frame);
				if (!story)
					continue;
				UIDList chain = story->QueryFrameList();
				for (int32 c = 0; c < chain.Length(); c++) {
					// A threaded frame is entered as its outermost group, so that the group is
					// copied whole. The duplicate test also lets the loop end when frames of a
					// chain lead back to each other.
					chierarchy* top = top_group(item_of(chain.GetRef(c)));
					if (top && items.DoesNotContain(top->fUIDRef.fUID))
						items.push_back(top->fUIDRef.fUID);
				}
			}
		}
		// Each pass only looks at the entries the previous pass added.
		examined = start;
	}
}

bool16 IMasterSpreadUtils::OverrideMasterPageItem(UIDRef masterItem, UIDRef page, int32, UIDRef* overriddenItem)
{
	if (!masterItem || !page || !page.fDB)
		return false;
	InterfacePtr<cpage> target(page, UseDefaultIID());
	InterfacePtr<cmasteroverridelist> overrides(page, IID_IMASTEROVERRIDELIST);
	chierarchy* asked = item_of(masterItem);
	// All lookups are checked before the first copy is made, so a false answer leaves the page
	// without partial copies.
	if (!target || !overrides || !asked)
		return false;
	chierarchy* top = top_group(asked);
	UIDList items(masterItem.fDB, top->fUIDRef.fUID);
	get_closure(items);

	idlist mappings;
	std::vector<std::pair<chierarchy*, chierarchy*>> copies;
	for (int32 i = 0; i < items.Length(); i++) {
		chierarchy* src = item_of(items.GetRef(i));
		if (!src)
			continue;
		auto* copy = new chierarchy(src, target.get(), &mappings);
		copy->fLayerUID = src->fLayerUID;
		copies.emplace_back(src, copy);
	}
	// Frames threaded on the master stay threaded among their copies.
	for (auto& [src, copy] : copies) {
		if (!src->fNext)
			continue;
		// Linking needs a second loop because a frame's successor may be copied after the frame
		// itself. If A runs into B and both are in the list, A's copy is linked to B's copy.
		for (auto& [src2, copy2] : copies) {
			if (src2 == src->fNext)
				link_frames(copy->fUIDRef, copy2->fUIDRef);
		}
	}
	bool16 done = !copies.empty();
	for (idtype* m = mappings.first(); m; m = mappings.next()) {
		overrides->AddOverride(UID(m->l1), UID(m->l2));
		// The asked item may sit inside the copied group, so it is looked up by UID in the
		// mappings rather than in copies. Without an entry for it the output keeps its old value.
		if (overriddenItem && m->l1 == masterItem.fUID.uid)
			*overriddenItem = UIDRef(page.fDB, UID(m->l2));
	}
	mappings.clear(true);
	return done;
}

int32 IMasterSpreadUtils::CountPagesWithMaster(UIDList* masters, int32*, UIDList* pages)
{
	if (!pages)
		return 0;
	// Cleared before the checks, so a null or empty master list or one without a database yields
	// an empty result instead of old entries.
	pages->Clear();
	if (masters && !masters->IsEmpty() && masters->GetDataBase()) {
		IDataBase* db = masters->GetDataBase();
		InterfacePtr<cdocument> doc(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
		if (doc) {
			for (int32 i = 0; i < doc->count_pages(); i++) {
				cpage* p = doc->get_page(static_cast<uint32>(i));
				cmasterspread* m = p ? p->get_masterspread() : nullptr;
				// Only the page's own master is compared; parent links are not followed.
				if (m && masters->Contains(m->fUIDRef.fUID))
					pages->push_back(p->fUIDRef.fUID);
			}
		}
	}
	return pages->Length();
}

UIDList IMasterSpreadUtils::GetUnusedMasterUIDs(InterfacePtr<cdocument> doc)
{
	if (!doc)
		return UIDList();
	IDataBase* db = doc->fUIDRef.fDB;
	UIDList unused(db);
	InterfacePtr<cmasterspreadlist> masters(doc.get(), IID_IMASTERSPREADLIST);
	if (!masters)
		return unused;
	for (int32 i = 0; i < masters->GetMasterSpreadCount(); i++) {
		UID uid = masters->GetNthMasterSpreadUID(i);
		if (uid.uid == 0)
			continue;
		// The list must carry the database, because CountPagesWithMaster finds the document
		// through it; without one it would count 0 pages and the master would be reported as
		// unused.
		UIDList one(db, uid);
		UIDList pages(db);
		if (CountPagesWithMaster(&one, nullptr, &pages) == 0)
			unused.push_back(uid);
	}
	return unused;
}
