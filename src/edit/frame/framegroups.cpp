// Layout groups and frame groups of single frames (framegroups.h).

#include "edit/frame/framegroups.h"

#include <memory>
#include <unordered_set>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "sdk/iids.h"


namespace frame {

namespace {

// Builds, dissolves and queries two independent kinds of group. A layout group is a page item of
// its own that holds its children in fGroupData; the other kind is just a number on an item, equal
// to the uid of the item that owns the group. get_group() and get_top_group() climb the first kind
// through parents, while is_member_of() follows the numbers and, on request, the parents too.
// Changes to the numbered kind are checked here and handed on to itemlist.
bool is_direct_inline(const chierarchy* item)
{
	return item && item->fParent && item->fParent->fInterfaceID == IID_ITEXTMODEL;
}

// Both tests are needed, as callers use fGroupData right after a true answer.
bool is_group(const chierarchy* item) { return item && item->get_type() == chierarchy::kTypeGroup && item->fGroupData; }

}  // namespace

ErrorCode group(const UIDList& items, UIDRef& out)
{
	// Cleared first, so the caller holds no group after a failure.
	out = UIDRef::gNull;
	lock_savers savers;
	bool anyLocked = false;
	for (int32 i = 0; i < items.Length(); ++i) {
		// Created before the items change parents, so that locked ones are unlocked during the
		// grouping.
		auto* saver = new lock_saver(items.GetRef(i));
		anyLocked = anyLocked || saver->was_locked();
		savers.insert(saver, -1);
	}
	if (items.IsEmpty())
		return -1;
	chierarchy* first = page_item(items.GetRef(0));
	cpage* page = first ? first->get_page() : nullptr;
	if (!page || !page->fUIDRef.fDB)
		return -1;
	IDataBase* db = page->fUIDRef.fDB;
	// The new item starts with an empty box on the first frame's page and takes that frame's
	// layer, so the order of the list matters.
	auto* g = new chierarchy(UIDRef(db, db->get_next_uid()), page, PMRect_());
	g->fGroupData = new cgroup(UIDRef(db, db->get_next_uid()), g);
	g->fLayerUID = first->fLayerUID;
	for (int32 i = 0; i < items.Length(); ++i)
		// Frames anchored in text stay in their text.
		if (chierarchy* m = page_item(items.GetRef(i)); m && m != g && !is_direct_inline(m))
			g->fGroupData->add_child(m);
	// None of the frames could be added, so the empty group item is removed again.
	if (g->fGroupData->count_children() == 0) {
		delete g;
		return -1;
	}
	out = g->fUIDRef;
	if (anyLocked)
		for (lock_saver* s = savers.first(); s; s = savers.next())
			s->set_locker(true);
	return 0;
}

ErrorCode ungroup(const UIDList& items, UIDList* contents, bool execute)
{
	if (contents)
		contents->Clear();
	std::vector<chierarchy*> groups;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* g = page_item(items.GetRef(i));
		if (!is_group(g))
			continue;
		// Groups are collected first and dissolved afterwards, so the contents are listed while
		// the group items still exist.
		groups.push_back(g);
		if (!contents)
			continue;
		if (!contents->GetDataBase())
			*contents = UIDList(items.GetDataBase());
		for (int32 c = 0; c < g->fGroupData->count_children(); ++c) {
			chierarchy* child = g->fGroupData->get_nth(c);
			if (!child)
				break;
			contents->Append(child->fUIDRef.fUID);
		}
	}
	// Without execute the call only lists the children.
	if (!execute || groups.empty())
		return 0;
	for (chierarchy* g : groups) {
		// The count is read once and child 0 removed that many times, because the others move up.
		// A failing removal ends the call with the remaining children still grouped.
		cgroup* data = g->fGroupData;
		// The group item goes with its last child: nothing of it is used
		// after the last removal.
		for (int32 n = data->count_children(); n > 0; --n)
			if (const ErrorCode r = data->rmv_child(data->get_nth(0), false); r != 0)
				return r;
	}
	return 0;
}

UIDRef get_group(const UIDRef& ref)
{
	chierarchy* item = page_item(ref);
	// The parent of a frame anchored in text is the story, so such a frame has no layout group.
	if (!item || is_direct_inline(item))
		return UIDRef::gNull;
	chierarchy* parent = item->QueryParent();
	return is_group(parent) ? parent->fUIDRef : UIDRef::gNull;
}

UIDRef get_top_group(const UIDRef& ref)
{
	if (!ref)
		return UIDRef::gNull;
	// Shared by both climbs below; a uid met twice ends them, so circular links cannot loop
	// forever.
	std::unordered_set<uint32_t> seen;
	UIDRef cur = ref;
	seen.insert(cur.fUID.uid);
	// First leaves the text: an anchored frame is replaced by the frame that holds it, as often as
	// needed.
	while (cur && is_direct_inline(page_item(cur))) {
		UIDRef holder;
		int32 pos = -1;
		if (parent(cur, holder, pos, true) != 0 || !holder || !seen.insert(holder.fUID.uid).second)
			break;
		cur = holder;
	}
	if (!cur)
		return UIDRef::gNull;
	// Then climbs the groups. A frame anchored in frame 12, which lies in group 20 inside group
	// 30, gives 30; a frame with no group gives itself.
	for (UIDRef g = get_group(cur); g && seen.insert(g.fUID.uid).second; g = get_group(cur))
		cur = g;
	return cur;
}

int32 get_vomragroup(const UIDRef& ref)
{
	chierarchy* item = page_item(ref);
	return item ? static_cast<int32>(item->vomra_group()) : 0;
}

bool is_member_of(const UIDRef& ref, int32 groupID, bool searchHierarchy, UIDList& visited)
{
	chierarchy* item = page_item(ref);
	if (!item)
		return false;
	// Comes before the visited test, so a direct match counts even for an item already seen.
	if (item->vomra_group() == groupID)
		return true;
	// The list is carried through the whole recursion and stops cycles. It should be empty at the
	// start, or items already in it are not followed.
	if (visited.Contains(ref.fUID))
		return false;
	if (!visited.GetDataBase())
		visited = UIDList(ref.fDB);
	visited.Append(ref.fUID);
	if (searchHierarchy) {
		if (!item->fParent)
			return false;
		// Pages and stories are no page items and answer false.
		if (chierarchy* parent = item->QueryParent();
			parent && is_member_of(parent->fUIDRef, groupID, searchHierarchy, visited))
			return true;
	}
	const UIDRef owner(ref.fDB, UID(static_cast<int32>(item->vomra_group())));
	// A plain member asks the owner of its group. Item 7 in group 10, whose owner is nested in
	// group 20, is a member of 20: the owner's parent number matches below.
	if (item->vomra_group() != 0 && owner.fUID != ref.fUID && page_item(owner))
		return is_member_of(owner, groupID, searchHierarchy, visited);
	// An owner belongs to the group its group is nested in, and to the
	// groups that group lies in.
	const int32 parent = item->vomra_group() != 0 && owner.fUID == ref.fUID && item->fTag ? item->fTag->GetParentGroupID() : 0;
	if (parent == groupID && parent != 0)
		return true;
	const UIDRef outer(ref.fDB, UID(parent));
	if (parent != 0 && outer.fUID != ref.fUID && page_item(outer))
		return is_member_of(outer, groupID, searchHierarchy, visited);
	return false;
}

bool is_vomragroup_parent(const UIDRef& ref, bool checkForMembers)
{
	chierarchy* item = page_item(ref);
	if (!item || (checkForMembers && item->vomra_members().empty()))
		return false;
	// An owner is known by carrying its own uid as its group number.
	return item->vomra_group() != 0 && item->vomra_group() == static_cast<long>(ref.fUID.uid);
}

int32 get_parentgroup(const UIDRef& ref)
{
	chierarchy* item = page_item(ref);
	// -1 means not an owner with members; 0 is an owner whose group is not nested.
	if (!item || !item->fTag || !is_vomragroup_parent(ref, true))
		return -1;
	return item->fTag->GetParentGroupID();
}

UIDRef get_vomragroup_member(const UIDRef& ref, const cstring& label)
{
	if (!page_item(ref))
		return UIDRef::gNull;
	if (smart_item_data(ref, true).label == label)
		return ref;
	const int32 id = get_vomragroup(ref);
	if (id == 0)
		return UIDRef::gNull;
	const int32 cont = get_continue(ref);
	UIDList members(ref.fDB);
	if (itemlist::get_vomragroup_members(id, members) != 0)
		return UIDRef::gNull;
	// One pass for the three choices: a member of the frame's continuation
	// wins at once, else the first one continuing nothing, else the last.
	UIDRef first0, last;
	for (int32 i = 0; i < members.Length(); ++i) {
		const UIDRef m = members.GetRef(i);
		if (smart_item_data(m, true).label != label)
			continue;
		// If the frame continues 5 and the matching members continue 0, 3 and 5, the third is
		// returned; with only 0 and 3 it is the first, with 3 and 4 the second.
		const int32 c = get_continue(m);
		if (c == cont)
			return m;
		if (c == 0 && !first0)
			first0 = m;
		last = m;
	}
	return first0 ? first0 : last;
}

ErrorCode add_to_vomragroup(const UIDRef& ref, int32 groupID)
{
	// A group number is valid only if an item with that uid exists to own it.
	if (!page_item(ref) || !page_item(UIDRef(ref.fDB, UID(groupID))))
		return -1;
	return itemlist::add_to_vomragroup(UIDList(ref), groupID);
}

ErrorCode remove_from_vomragroup(const UIDRef& ref, int32 groupID)
{
	chierarchy* item = page_item(ref);
	// -1 stands for whatever group the item is in; another number must match its present group.
	if (!item || (groupID != -1 && groupID != item->vomra_group()))
		return -1;
	// Nothing to leave counts as success.
	if (item->vomra_group() == 0)
		return 0;
	return itemlist::remove_from_vomragroup(UIDList(ref), static_cast<int32>(item->vomra_group()));
}

UIDList group_content(const UIDRef& group)
{
	chierarchy* item = page_item(group);
	// Without an item the empty list still carries the database.
	return item ? item->GetChildren() : UIDList(group.fDB);
}

}  // namespace frame
