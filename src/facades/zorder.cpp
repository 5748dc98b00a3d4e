/*
 * Orders page items in two ways: lists of references are sorted with interchangeable comparison
 * callbacks, and single items are compared or moved among their siblings. The callbacks resolve
 * references to items and compare boxes, page numbers or top frames, or just the UIDs; sort_with
 * feeds them to a stable merge sort that rearranges pointers, not elements. Arranger turns a
 * UIDList into a UIDRefList, sorts it and converts it back, while its moves edit the child list of
 * the item's parent directly. No order is cached here, so an answer reflects the lists at the time
 * of the call.
 */
#include "facades/zorder.h"

#include <algorithm>
#include <vector>

#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "facades/itemref.h"
#include "facades/layoutfacades.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"

namespace {

cdocument* document_of(IDataBase* db)
{
	if (!db)
		return nullptr;
	InterfacePtr<cdocument> doc(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
	return doc.get();
}

// The page the item lies on: its page ancestor, else its drawing page.
cpage* page_of(chierarchy* item)
{
	if (!item)
		return nullptr;
	cpage* page = item->get_page();
	return page ? page : item->get_drawing_page();
}

// Appends the items of list and, after each group, its members (depth
// first) whose layer is layer.
void collect_on_layer(chierarchies* list, const UID& layer, UIDList& out)
{
	if (!list)
		return;
	for (SInt32 i = 0; i < list->length(); i++) {
		chierarchy* it = list->get_object(i);
		if (!it)
			continue;
		if (it->fLayerUID == layer)
			out.push_back(it->fUIDRef.fUID);
		// Members are visited whatever the group's own layer is: a group on another layer is left
		// out, yet its members on the wanted layer still go in. A group stands before its members,
		// so they count as lying in front of it.
		if (it->fGroupData)
			collect_on_layer(it->fGroupData->get_children_list(), layer, out);
	}
}

// The frames of the item's page on the item's layer, back first; an empty
// list when the item lies on no page.
UIDList frames_on_layer(chierarchy* item)
{
	cpage* page = page_of(item);
	UIDList out(item ? item->fUIDRef.fDB : nullptr);
	// page_of gives null for a null item, so a non-null page also proves that item can be
	// dereferenced.
	if (page)
		collect_on_layer(page->get_children_list(), item->fLayerUID, out);
	return out;
}

// The inner stroke box of the item behind ref; false when there is none.
bool box_of(UIDRef* ref, PMRect_& box)
{
	if (!ref || !ref->fDB || ref->fUID.uid == 0)
		return false;
	chierarchy* item = item_of(*ref);
	if (!item)
		return false;
	box = item->get_bbox(chierarchy::kInnerPath, nullptr);
	return true;
}

// Tolerant "before" on a primary and a secondary key.
int before(const PMReal& a1, const PMReal& b1, const PMReal& a2, const PMReal& b2)
{
	// Equality is tolerant, so values that differ slightly must not be decided by less-than alone;
	// they count as equal and the secondary key decides. With left and top as keys, (10, 50) goes
	// before (10, 80), but (20, 0) does not go before (10, 80).
	if (a1 < b1 && !(a1 == b1))
		return 1;
	if (a1 == b1 && a2 < b2 && !(a2 == b2))
		return 1;
	return 0;
}

}  // namespace

// --- ordering callbacks ---

int sortFramesByPosition(UIDRef* a, UIDRef* b)
{
	PMRect_ ra, rb;
	if (!box_of(a, ra) || !box_of(b, rb))
		return 0;
	return before(ra.left, rb.left, ra.top, rb.top);
}

// Same test as sortFramesByPosition with the keys swapped. An item at left 100, top 0 goes before
// one at left 0, top 40 here, while the column order puts the second one first.
int sortFramesByPositionRowwise(UIDRef* a, UIDRef* b)
{
	PMRect_ ra, rb;
	if (!box_of(a, ra) || !box_of(b, rb))
		return 0;
	return before(ra.top, rb.top, ra.left, rb.left);
}

int sortFramesByPage(UIDRef* a, UIDRef* b)
{
	if (!a || !b || !a->fDB || !b->fDB || a->fUID.uid == 0 || b->fUID.uid == 0)
		return 0;
	chierarchy* ia = item_of(*a);
	chierarchy* ib = item_of(*b);
	if (!ia || !ib)
		return 0;
	IPageItemTypeUtils types;
	if (types.IsInline(*a) || types.IsInline(*b))
		return 0;
	cpage* pa = ia->get_page();
	cpage* pb = ib->get_page();
	// Comparing the pointers covers two items on one page as well as two items on none, before the
	// document is needed.
	if (pa == pb)
		return 0;
	cdocument* doc = document_of(a->fDB);
	if (!doc)
		return 0;
	int32 na = pa ? doc->get_page_num(pa) : -1;
	int32 nb = pb ? doc->get_page_num(pb) : -1;
	return na < nb ? 1 : 0;
}

int sortFramesAscending(UIDRef* a, UIDRef* b)
{
	if (!a || !b)
		return 0;
	return a->fUID.uid < b->fUID.uid ? 1 : 0;
}

int sortFramesByZOrder(UIDRef* a, UIDRef* b)
{
	if (!a || !b)
		return 0;
	chierarchy* ia = item_of(*a);
	chierarchy* ib = item_of(*b);
	if (!ia || !ib || a->fDB->GetRootUID() != b->fDB->GetRootUID() || document_of(a->fDB) != document_of(b->fDB))
		return 0;
	// Nested items are represented by their top frames, so two items under the same top frame get
	// the same location and keep their relative order.
	chierarchy* ta = ia->get_top_frame();
	chierarchy* tb = ib->get_top_frame();
	if (!ta || !tb)
		return 0;
	cpage* page = ta->get_page();
	if (!page)
		return 0;
	UIDList frames = page->get_pageframes();
	return frames.Location(ta->fUIDRef.fUID) < frames.Location(tb->fUIDRef.fUID) ? 1 : 0;
}

// --- SortableUIDList ---

void SortableUIDList::insert(UIDRef* ref, SInt32 position)
{
	// A position equal to the length is already past the last element, so it becomes an append
	// too.
	if (position < 0 || position >= length())
		position = kNoPosition;
	typedlist<UIDRef>::insert(ref, position);
}

void SortableUIDList::sort_with(cmp_func fn)
{
	if (!fn)
		return;
	// The pointers are sorted in a separate vector, so the list stays intact while the callbacks
	// run.
	std::vector<UIDRef*> v;
	for (SInt32 i = 0; i < length(); i++)
		v.push_back(get_object(i));
	stable_merge_sort(v, [fn](UIDRef* x, UIDRef* y) { return fn(x, y) != 0; });
	// The list must be emptied without deleting: v still points to the same elements, which are
	// put back in their new order and stay owned by the list.
	typedlist<UIDRef>::clear(false);
	for (UIDRef* r : v)
		typedlist<UIDRef>::insert(r, kNoPosition);
}

// --- UIDRefList ---

UIDRefList::UIDRefList(const UIDList& list, cmp_func) : db(list.GetDataBase())
{
	copy(list);
}

void UIDRefList::copy(const UIDList& list)
{
	// Each UID is paired with this object's db, not with list's database, so both have to be the
	// same. Existing elements stay, so a second copy appends duplicates.
	for (int32 i = 0; i < list.Length(); i++)
		insert(new UIDRef(db, list.At(i)), kNoPosition);
}

UIDRefList& UIDRefList::sortByZOrder()
{
	sort_with(sortFramesByZOrder);
	return *this;
}

UIDRefList& UIDRefList::sortByPosition()
{
	sort_with(sortFramesByPosition);
	return *this;
}

UIDRefList& UIDRefList::sortByPage()
{
	sort_with(sortFramesByPage);
	return *this;
}

UIDRefList& UIDRefList::doSort(cmp_func fn)
{
	sort_with(fn);
	return *this;
}

UIDRefList::operator UIDList()
{
	UIDList out(db);
	if (!db)
		return out;
	for (SInt32 i = 0; i < length(); i++) {
		UIDRef* r = get_object(i);
		if (r)
			out.push_back(r->fUID);
	}
	return out;
}

// --- Arranger ---

bool16 Arranger::IsInFront(InterfacePtr<chierarchy> item)
{
	if (!item)
		return false;
	UIDList frames = frames_on_layer(item.get());
	// The emptiness test has to come first, since an item on no page yields a list without a last
	// element.
	return !frames.IsEmpty() && frames.Last() == item->fUIDRef.fUID;
}

bool16 Arranger::IsAtBack(InterfacePtr<chierarchy> item)
{
	if (!item)
		return false;
	UIDList frames = frames_on_layer(item.get());
	return !frames.IsEmpty() && frames.At(0) == item->fUIDRef.fUID;
}

bool16 Arranger::IsLessThan(const UIDRef& a, const UIDRef& b)
{
	if (!a || !b || a.fDB != b.fDB)
		return false;
	chierarchy* ia = item_of(a);
	chierarchy* ib = item_of(b);
	if (!ia || !ib)
		return false;
	chierarchy* ta = ia->get_top_frame();
	chierarchy* tb = ib->get_top_frame();
	if (!ta || !tb)
		return false;
	cdocument* doc = document_of(a.fDB);
	if (!doc)
		return false;
	// A layer that is not found counts as -1, whatever find_layer left in the variable. The layer
	// decides before the z-order: layer 0 with z-order 9 is less than layer 1 with z-order 0.
	int32 la = -1, lb = -1;
	if (!doc->find_layer(ta->fLayerUID, &la))
		la = -1;
	if (!doc->find_layer(tb->fLayerUID, &lb))
		lb = -1;
	if (la != lb)
		return la < lb;
	return ta->get_z_order() < tb->get_z_order();
}

int32 Arranger::NodeDepth(InterfacePtr<chierarchy> item)
{
	return item ? item->get_z_order() : -1;
}

void Arranger::SortItemsFrontToBack(UIDList* list)
{
	if (!list || list->Length() < 2)
		return;
	UIDRefList refs(*list);
	*list = refs.sortByZOrder();
	// sortByZOrder puts the back-most first, so the result is turned round. This also reverses
	// items the callback treats as equal: x, y in the input come out as y, x.
	std::reverse(list->fUIDs.begin(), list->fUIDs.end());
}

void Arranger::SortItemsBackToFront(UIDList* list)
{
	if (!list || list->Length() < 2)
		return;
	// The second reversal undoes the one in SortItemsFrontToBack, which leaves the plain stable
	// back-first order with equal items in their input order.
	SortItemsFrontToBack(list);
	std::reverse(list->fUIDs.begin(), list->fUIDs.end());
}

ErrorCode Arranger::ZMove(const UIDRef& ref, const ZMoveType& how)
{
	IPageItemTypeUtils types;
	if (!ref || types.IsDirectInlineItem(ref))
		return -1;
	chierarchy* item = item_of(ref);
	if (!item || !item->get_parent())
		return -1;
	cdocobject* parent = item->get_parent();
	chierarchies* siblings = nullptr;
	// The interface ID tells which class the parent is, and the static casts depend on it. A
	// parent that is an item with group data is recognised by its dynamic type instead.
	if (parent->fInterfaceID == IID_IGROUP) {
		siblings = static_cast<cgroup*>(parent)->get_children_list();
	} else if (auto* groupItem = dynamic_cast<chierarchy*>(parent); groupItem && groupItem->fGroupData) {
		siblings = groupItem->fGroupData->get_children_list();
	} else if (parent->fInterfaceID == IID_IPAGE || parent->fInterfaceID == IID_IMASTERPAGE) {
		siblings = static_cast<cpage*>(parent)->get_children_list();
	}
	if (!siblings)
		return -1;
	return move_hier(siblings, item, how);
}

ErrorCode Arranger::move_hier(chierarchies* siblings, chierarchy* item, const ZMoveType& how)
{
	if (!siblings || !item)
		return -1;
	SInt32 old = siblings->get_pos(item);
	if (old == kNoPosition || old < 0)
		return -1;
	// Starting from the old position means that an unlisted value of how moves nothing and still
	// returns 0.
	SInt32 pos = old;
	switch (how) {
	case kToFront:
		pos = siblings->length();
		break;
	case kToBack:
		pos = 0;
		break;
	case kForward:
		pos = old + 1;
		break;
	case kBackward:
		pos = old - 1;
		break;
	}
	// The back-most item moved backward gets -1 and stays where it is.
	if (pos >= 0 && pos != old) {
		siblings->remove(static_cast<void*>(item));
		// pos is applied to the list after the removal. In A, B, C, moving A forward gives pos 1;
		// without A the list is B, C, and inserting at 1 gives B, A, C. Moving B forward gives pos
		// 2, which is now the length, so B is appended. The item is inserted again, so the removal
		// must not destroy it.
		siblings->insert(item, pos >= siblings->length() ? kNoPosition : pos);
	}
	return 0;
}
