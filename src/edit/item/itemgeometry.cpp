// Item lists as a whole on the page: their common box, moving them as a
// block (to a position, to another page, by a distance), deleting their
// items, and moving groups of page items.

#include <memory>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"

namespace itemlist {

namespace {

// Gives -1 for a null item, an item on no page, or a missing document; bbox reads any negative
// number as "not on a page" and leaves that item out.
int32 page_num_of(cdocument* doc, chierarchy* item)
{
	cpage* page = item ? item->get_page() : nullptr;
	return page && doc ? doc->get_page_num(page) : -1;
}

}  // namespace

// Works in two passes: the first finds the lowest page number among the items, or the highest with
// lastPage, the second unites the boxes on that page. List order plays no part: with items on
// pages 3, 1 and 3 the box covers the second item alone, or with lastPage the first and third.
ErrorCode bbox(const UIDList* items, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel, bool lastPage)
{
	if (!items)
		return -1;
	if (items->IsEmpty()) {
		l = t = r = b = 0.0;
		return 0;
	}
	cdocument* doc = items->fDB ? items->fDB->get_document() : nullptr;
	// The items and their page numbers, found once (a few items: in place).
	const int32 count = items->Length();
	constexpr int32 kInPlace = 16;
	int32 inPlace[kInPlace];
	chierarchy* itemsInPlace[kInPlace];
	std::vector<int32> more;
	std::vector<chierarchy*> moreItems;
	// Lists of up to 16 items use the stack arrays; the vectors are sized only for longer ones,
	// and both passes go through the two pointers below.
	if (count > kInPlace) {
		more.resize(static_cast<size_t>(count));
		moreItems.resize(static_cast<size_t>(count));
	}
	int32* const pages = count > kInPlace ? more.data() : inPlace;
	chierarchy** const found = count > kInPlace ? moreItems.data() : itemsInPlace;
	int32 chosen = -1;
	for (int32 i = 0; i < count; ++i) {
		found[i] = item_of(items->GetRef(i));
		const int32 n = pages[i] = page_num_of(doc, found[i]);
		if (n < 0)
			continue;
		if (chosen < 0 || (lastPage ? n > chosen : n < chosen))
			chosen = n;
	}
	bool any = false;
	PMReal L, T, R, B;
	for (int32 i = 0; i < count && chosen >= 0; ++i) {
		if (pages[i] != chosen)
			continue;
		PMReal il, it, ir, ib;
		if (frame::bbox(found[i], il, it, ir, ib, spreadRel, Geometry::kPathBounds, false) != 0)
			continue;
		// The first readable box is taken as it is, because L, T, R and B hold no measured value
		// before it.
		if (!any || il < L)
			L = il;
		if (!any || it < T)
			T = it;
		if (!any || ir > R)
			R = ir;
		if (!any || ib > B)
			B = ib;
		any = true;
	}
	if (!any)
		return -1;
	// The results are written only here, so on -1 the caller's four values are unchanged.
	l = L, t = T, r = R, b = B;
	return 0;
}

ErrorCode move_items_to(const UIDList& items, const PMReal& left, const PMReal& top, int32 newPage)
{
	if (items.IsEmpty())
		return 0;
	if (!items.fDB)
		return kItemEmptyErr;
	cdocument* doc = items.fDB->get_document();
	if (!doc)
		return rowcodes::kDocNotFound;
	if (newPage > 0) {
		// The page is checked before anything moves.
		cpage* target = newPage <= doc->count_pages() ? doc->get_page(static_cast<uint32>(newPage - 1)) : nullptr;
		if (!target)
			return rowcodes::kPageNotFound;
		// The outermost frame changes page, so a list entry inside a layout group takes its whole
		// group along. A second entry of that group then finds page equal to target and moves
		// nothing.
		for (int32 i = 0; i < items.Length(); ++i) {
			chierarchy* item = item_of(items.GetRef(i));
			chierarchy* top_frame = item ? item->get_top_frame() : nullptr;
			if (!top_frame)
				top_frame = item;
			cpage* page = top_frame ? top_frame->get_page() : nullptr;
			if (top_frame && page && page != target && top_frame->fParent == page) {
				page->rmv_child(top_frame, false);
				target->add_child(top_frame);
			}
		}
	}
	// Such a left value ends the call with -1 before any positioning, but the page changes made
	// above remain.
	if (ToDouble(left) < -1e20)
		return -1;
	PMReal l, t, r, b;
	if (bbox(&items, l, t, r, b, false, false) != 0)
		return items.Length() == 1 ? kItemEmptyErr : 0;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = item_of(items.GetRef(i));
		if (!item)
			continue;
		// Every item is shifted by the same distance, which keeps the block's inner layout. With
		// the block's left at 10 and a target of 100, an item at 30 goes to 100 - 10 + 30 = 120,
		// still 20 from the block's edge.
		const PMRect_ own = item->get_bbox(chierarchy::kStrokePath, nullptr);
		item->MoveTo(PMPoint(left - l + own.left, top - t + own.top));
	}
	return 0;
}

ErrorCode move_items_by(const UIDList& items, const PMReal& x, const PMReal& y)
{
	// A missing page item is an error only when it is the sole entry; in longer lists it is
	// skipped.
	if (items.Length() == 1 && !item_of(items.GetRef(0)))
		return kItemEmptyErr;
	for (int32 i = 0; i < items.Length(); ++i)
		if (chierarchy* item = item_of(items.GetRef(i)))
			item->MoveRel(PMPoint(x, y));
	return 0;
}

ErrorCode remove_items(const UIDList& items)
{
	if (items.IsEmpty())
		return -1;
	// The loop runs over a copy, so its length and entries stay fixed while items are being
	// deleted.
	const UIDList copy = items;
	for (int32 i = 0; i < copy.Length(); ++i)
		if (const ErrorCode r = frame::remove(copy.GetRef(i)); r != 0)
			return r;
	return 0;
}

// The owner of group groupID and its members that still exist.
ErrorCode get_vomragroup_members(int32 groupID, UIDList& members)
{
	LongintList dones;
	return get_vomragroup_members(groupID, members, false, dones);
}

ErrorCode get_vomragroup_members(int32 groupID, UIDList& members, bool includeSubGroups, LongintList& dones)
{
	// A group already entered adds nothing and counts as success, which ends the recursion when
	// groups are nested in a ring.
	if (dones.get_pos(static_cast<SInt64>(groupID)) != kNoPosition)
		return 0;
	dones.insert(static_cast<SInt64>(groupID));
	chierarchy* owner = members.fDB ? item_of(UIDRef(members.fDB, UID(groupID))) : nullptr;
	if (!owner || owner->vomra_group() != groupID)
		return -1;
	if (!members.Contains(UID(groupID)))
		members.Append(UID(groupID));
	// The owner's list alone is not enough: a listed item must also point back, by its own group
	// id or its parent group id. If group 10 lists 11 and the nested owner 20, which lists 21, the
	// result is 10, 11, 20, and with includeSubGroups 10, 11, 20, 21.
	for (long m : owner->vomra_members()) {
		const UID u(static_cast<int32>(m));
		chierarchy* item = item_of(UIDRef(members.fDB, u));
		if (!item || u == UID(groupID))
			continue;
		// A direct member, or the owner of a group nested in this one.
		const bool nested = item->vomra_group() == m && item->fTag && item->fTag->GetParentGroupID() == groupID;
		if (item->vomra_group() != groupID && !nested)
			continue;
		if (nested && includeSubGroups)
			get_vomragroup_members(static_cast<int32>(m), members, true, dones);
		else if (!members.Contains(u))
			members.Append(u);
	}
	return 0;
}

}  // namespace itemlist
