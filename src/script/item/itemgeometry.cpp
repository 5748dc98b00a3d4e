// Item lists as a whole on the page: their common box, moving them as a
// block (to a position, to another page, by a distance), deleting their
// items, and moving groups of page items; with the itemlist:: rows and the
// frame fitting rows of single items.

#include <memory>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/frame/framefit.h"
#include "edit/frame/framescript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "script/document/docscript.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"
#include "script/item/itemscript.h"
#include "script/item/rowtables.h"
#include "script/runtime/strings.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace itemlist {

namespace {

// Yields -1 for a null item, an item on no page or a null document, so callers treat a negative
// number as "not on a page" and skip the item.
int32 page_num_of(cdocument* doc, chierarchy* item)
{
	cpage* page = item ? item->get_page() : nullptr;
	return page && doc ? doc->get_page_num(page) : -1;
}

}  // namespace

// Works in two passes: the first picks one page, the second unites the boxes of the items on that
// page only. With items on pages 2, 2 and 5, the result covers the two on page 2, or the one on
// page 5 when lastPage is set. An empty list succeeds with a zero box; a null list, or one where
// no item yields a box, gives -1.
ErrorCode bbox(const UIDList* items, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel, bool lastPage)
{
	if (!items)
		return -1;
	if (items->IsEmpty()) {
		l = t = r = b = 0.0;
		return 0;
	}
	cdocument* doc = items->fDB ? items->fDB->get_document() : nullptr;
	int32 chosen = -1;
	for (int32 i = 0; i < items->Length(); ++i) {
		const int32 n = page_num_of(doc, item_of(items->GetRef(i)));
		if (n < 0)
			continue;
		if (chosen < 0 || (lastPage ? n > chosen : n < chosen))
			chosen = n;
	}
	bool any = false;
	PMReal L, T, R, B;
	for (int32 i = 0; i < items->Length() && chosen >= 0; ++i) {
		const UIDRef ref = items->GetRef(i);
		if (page_num_of(doc, item_of(ref)) != chosen)
			continue;
		PMReal il, it, ir, ib;
		if (frame::bbox(ref, il, it, ir, ib, spreadRel, Geometry::kPathBounds, false) != 0)
			continue;
		// L, T, R and B mean nothing until a first box has been taken, so any forces that box in
		// whole before comparisons count.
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
	// The caller's variables are written only here and for an empty list, so a failure leaves them
	// as they were.
	l = L, t = T, r = R, b = B;
	return 0;
}

// Changes pages first and positions second, because the common box must be measured where the
// items finally lie. newPage counts from 1; zero or a negative number leaves the items on their
// pages.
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
		for (int32 i = 0; i < items.Length(); ++i) {
			chierarchy* item = item_of(items.GetRef(i));
			chierarchy* top_frame = item ? item->get_top_frame() : nullptr;
			if (!top_frame)
				top_frame = item;
			cpage* page = top_frame ? top_frame->get_page() : nullptr;
			// Only a frame that hangs directly on its page is moved over, and one already on the
			// target is left alone. Items inside a larger frame travel with their top frame.
			if (top_frame && page && page != target && top_frame->fParent == page) {
				page->rmv_child(top_frame, false);
				target->add_child(top_frame);
			}
		}
	}
	// A left value below -1e20 ends the call before any positioning, but after the page change
	// above, which stays in effect.
	if (ToDouble(left) < -1e20)
		return -1;
	PMReal l, t, r, b;
	// Without a common box nothing is positioned: that is an error for a single item, while a
	// longer list reports success.
	if (bbox(&items, l, t, r, b, false, false) != 0)
		return items.Length() == 1 ? kItemEmptyErr : 0;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = item_of(items.GetRef(i));
		if (!item)
			continue;
		const PMRect_ own = item->get_bbox(chierarchy::kStrokePath, nullptr);
		// Each item keeps its offset from the common box. With the box at left 100, a requested
		// left of 20 and an item at 130, the item goes to 20 - 100 + 130 = 50.
		item->MoveTo(PMPoint(left - l + own.left, top - t + own.top));
	}
	return 0;
}

// A missing item is an error only when it is the whole list; in longer lists it is passed over,
// and an empty list succeeds.
ErrorCode move_items_by(const UIDList& items, const PMReal& x, const PMReal& y)
{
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
	// The loop runs over its own copy, so its indices stay valid even if the caller's list changes
	// during the deletions.
	const UIDList copy = items;
	// Stops at the first failure; items deleted before it stay deleted.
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

// Appends the owner first, then the members, to a list that must already carry its database. dones
// records the groups visited, so groups that contain each other end the recursion, and a repeated
// visit returns 0 without adding anything.
ErrorCode get_vomragroup_members(int32 groupID, UIDList& members, bool includeSubGroups, LongintList& dones)
{
	if (dones.get_pos(static_cast<SInt64>(groupID)) != kNoPosition)
		return 0;
	dones.insert(static_cast<SInt64>(groupID));
	chierarchy* owner = members.fDB ? item_of(UIDRef(members.fDB, UID(groupID))) : nullptr;
	// A group's number is the UID of its owner, and the owner must itself still carry that number.
	if (!owner || owner->vomra_group() != groupID)
		return -1;
	if (!members.Contains(UID(groupID)))
		members.Append(UID(groupID));
	for (long m : owner->vomra_members()) {
		const UID u(static_cast<int32>(m));
		chierarchy* item = item_of(UIDRef(members.fDB, u));
		if (!item || u == UID(groupID))
			continue;
		// A direct member, or the owner of a group nested in this one.
		const bool nested = item->vomra_group() == m && item->fTag && item->fTag->GetParentGroupID() == groupID;
		// The owner's member list may name items that have since joined another group; these are
		// left out.
		if (item->vomra_group() != groupID && !nested)
			continue;
		// Without includeSubGroups a nested group contributes just its owner. With it, the
		// recursive call adds that owner and its members, and a failure there does not fail the
		// outer group.
		if (nested && includeSubGroups)
			get_vomragroup_members(static_cast<int32>(m), members, true, dones);
		else if (!members.Contains(u))
			members.Append(u);
	}
	return 0;
}

}  // namespace itemlist

namespace {

int64_t SI_bbox(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return kInvalidObjectErr;
	PMReal L, T, R, B;
	if (itemlist::bbox(l, L, T, R, B, a.integer(5) != 0, a.integer(6) != 0) != 0)
		return -1;
	const PMReal v[4] = {L, T, R, B};
	// Arguments 1 to 4 receive left, top, right and bottom; on failure the script's variables are
	// not touched.
	for (int i = 0; i < 4; ++i)
		a.put_real(1 + i, ToDouble(v[i]));
	return 0;
}

int64_t SI_move_to(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	int64_t page = a.integer(3, -1);
	if (page == 0)
		page = -1;
	return itemlist::move_items_to(*l, a.number(1), a.number(2), static_cast<int32>(page));
}

int64_t SI_move_by(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	return itemlist::move_items_by(*l, a.number(1), a.number(2));
}

int64_t SI_remove_items(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	return l ? itemlist::remove_items(*l) : -1;
}

// The document of a group row: the given reference, else the run's, else
// the front document.
cdocument* group_doc(cinterpreter& ip, const callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	return d.fDB ? d.fDB->get_document() : nullptr;
}

int64_t move_group(cinterpreter& ip, callargs& a, bool to)
{
	cdocument* doc = group_doc(ip, a);
	if (!doc)
		return -1;
	const int32 id = itemlist::doc_id(doc, static_cast<int32>(a.integer(1)));
	// The list is bound to the document's database up front, since the member lookup resolves UIDs
	// through it.
	UIDList members(&doc->fDB);
	if (const ErrorCode r = itemlist::get_vomragroup_members(id, members); r != 0)
		return r;
	if (!to)
		return itemlist::move_items_by(members, a.number(2), a.number(3));
	const int64_t page = a.integer(5, -1);
	const ErrorCode r = itemlist::move_items_to(members, a.number(2), a.number(3), static_cast<int32>(page));
	// The group is set up again under the same number, only after a successful move to a position;
	// moving by a distance skips this.
	if (r == 0)
		itemlist::create_vomragroup(members, id);
	return r;
}
int64_t SI_move_vomragroup_to(cinterpreter& ip, callargs& a) { return move_group(ip, a, true); }
int64_t SI_move_vomragroup_by(cinterpreter& ip, callargs& a) { return move_group(ip, a, false); }

int64_t SI_get_vomragroup_members(cinterpreter& ip, callargs& a)
{
	cdocument* doc = group_doc(ip, a);
	if (!doc)
		return 0;
	auto members = std::make_unique<UIDList>(&doc->fDB);
	LongintList dones;
	if (itemlist::get_vomragroup_members(itemlist::doc_id(doc, static_cast<int32>(a.integer(1))), *members,
			a.integer(2) != 0, dones) != 0)
		return 0;
	// Ownership leaves the unique_ptr only here, so the earlier failure return frees the list and
	// gives the script 0.
	return ip.alloc(kItemlist, members.release());
}

// item::fitframe and item::fitframe_better: fits the frame (argument 0) to
// its content about reference point argument 1, argument 4 non-zero keeping
// the width; the size the fitting reports goes into the float variables of
// arguments 2 and 3. 0 once a frame is given, whatever the fitting answers.
int64_t SI_fitframe(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.count() > 0 ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	if (!ref || !*ref)
		return kParameterMissingErr;
	// The size as it stands: the step-wise fitting does not report one.
	const PMRect_ box = frame::get_bbox(*ref, 4);
	PMReal w = box.Width(), h = box.Height();
	frame::fit(*ref, static_cast<int>(a.integer(1)), w, h, a.integer(4) != 0, nullptr, nullptr, nullptr);
	// The frame is looked up again after fitting; if it no longer resolves to a page item, the
	// size variables stay unwritten and the result is still 0.
	if (!frame::page_item(*ref))
		return 0;
	const PMReal size[2] = {w, h};
	for (int i = 0; i < 2; ++i)
		a.put_real(2 + i, ToDouble(size[i]));
	return 0;
}

}  // namespace

#include "builtin_table_itemgeometry.inc"
