// Membership of groups of page items: testing, adding and removing
// members, dissolving and deleting groups.
//
// A group is owned by the page item whose UID is the group id: its group id
// (vomra_group, kept in its placeholder tag) is its own UID and its tag lists
// the other members; every member's group id is the group id. Groups
// nest: an owner added to another group keeps its own group, is listed
// among the members of the other one and records it as its parent group
// (the parent group id of its placeholder tag).

#include <algorithm>
#include <memory>
#include <vector>

#include "document/cdocument.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"

namespace itemlist {

namespace {

chierarchy* owner_of(IDataBase* db, long groupID)
{
	chierarchy* o = groupID ? item_of(UIDRef(db, UID(static_cast<int32>(groupID)))) : nullptr;
	return o && o->vomra_group() == groupID ? o : nullptr;
}

bool is_owner(const chierarchy* item) { return item->vomra_group() == item->fUIDRef.fUID.uid; }

// Takes item out of its group's member list and clears its group.
void leave(chierarchy* item)
{
	if (chierarchy* o = owner_of(item->fUIDRef.fDB, item->vomra_group()); o && o != item) {
		o->remove_vomra_member(item->fUIDRef.fUID.uid);
	}
	item->set_vomra_group(0);
}

// Puts item into the group of owner.
void join(chierarchy* item, chierarchy* owner)
{
	if (item == owner || item->vomra_group() == owner->vomra_group())
		return;
	leave(item);
	item->set_vomra_group(owner->vomra_group());
	owner->add_vomra_member(item->fUIDRef.fUID.uid);
}

int32 parent_group(const chierarchy* item) { return item->fTag ? item->fTag->GetParentGroupID() : 0; }

// Whether group groupID lies (directly or further down) in the group of
// inner's owner, so that making groupID's owner a sub-group of it would
// close a ring. The walk up the parent groups ends at a group seen before.
bool lies_in(IDataBase* db, long groupID, long inner)
{
	std::vector<long> seen;
	for (long g = groupID; g != 0 && std::find(seen.begin(), seen.end(), g) == seen.end();) {
		if (g == inner)
			return true;
		seen.push_back(g);
		chierarchy* o = owner_of(db, g);
		g = o ? parent_group(o) : 0;
	}
	return false;
}

// An owner leaves the group its group was nested in.
void unnest(chierarchy* item)
{
	const int32 parent = parent_group(item);
	if (parent == 0)
		return;
	if (chierarchy* o = owner_of(item->fUIDRef.fDB, parent)) {
		o->remove_vomra_member(item->fUIDRef.fUID.uid);
	}
	item->fTag->SetParentGroupID(0);
}

// Puts item into the group of owner; an owner of a group of its own keeps
// it and nests it in owner's group (nothing when that would close a ring).
void join_with_members(chierarchy* item, chierarchy* owner)
{
	if (item == owner || !is_owner(item)) {
		join(item, owner);
		return;
	}
	const long outer = owner->vomra_group();
	if (!item->fTag || parent_group(item) == outer || lies_in(item->fUIDRef.fDB, outer, item->vomra_group()))
		return;
	unnest(item);
	item->fTag->SetParentGroupID(static_cast<int32>(outer));
	owner->add_vomra_member(item->fUIDRef.fUID.uid);
}

void forget_persistent(cdocument* doc, int32 uid)
{
	if (!doc)
		return;
	auto& t = doc->fUIDTranstable;
	t.erase(std::remove_if(t.begin(), t.end(), [uid](const auto& p) { return p.second == uid; }), t.end());
}

}  // namespace

bool are_members_of(const UIDList& items, int32 groupID)
{
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = item_of(items.GetRef(i));
		if (!item || item->vomra_group() != groupID || groupID == 0)
			return false;
	}
	return true;
}

ErrorCode add_to_vomragroup(const UIDList& items, int32 groupID)
{
	if (items.IsEmpty())
		return 0;
	std::unique_ptr<UIDList> frames(sub_frames(items, false));
	if (!frames)
		return -1;
	chierarchy* owner = item_of(UIDRef(items.fDB, UID(groupID)));
	if (!owner)
		return -1;
	// A frame without group becomes the owner of a new one.
	if (owner->vomra_group() == 0)
		owner->set_vomra_group(groupID);
	if (owner->vomra_group() != groupID)
		return -1;
	// A member of a group whose owner is in the list stays in that group:
	// the owner brings it along.
	std::vector<long> owners;
	for (int32 i = 0; i < frames->Length(); ++i)
		if (chierarchy* item = item_of(frames->GetRef(i)); item && is_owner(item))
			owners.push_back(item->vomra_group());
	for (int32 i = 0; i < frames->Length(); ++i) {
		chierarchy* item = item_of(frames->GetRef(i));
		if (!item || (!is_owner(item) && std::find(owners.begin(), owners.end(), item->vomra_group()) != owners.end()))
			continue;
		join_with_members(item, owner);
	}
	return 0;
}

ErrorCode add_to_vomragroup(UIDList* inserted, const UIDRef& frameRef)
{
	chierarchy* anchor = item_of(frameRef);
	if (!anchor || !inserted || inserted->IsEmpty())
		return -1;
	if (anchor->vomra_group() == 0)
		create_vomragroup(UIDList(frameRef.fDB, frameRef.fUID), 0);
	chierarchy* owner = owner_of(frameRef.fDB, anchor->vomra_group());
	if (!owner)
		return -1;
	std::unique_ptr<UIDList> frames(sub_frames(*inserted, false));
	const UID spread = anchor->GetSpreadUID();
	for (int32 i = 0; frames && i < frames->Length(); ++i) {
		chierarchy* item = item_of(frames->GetRef(i));
		// Frames of other spreads and members of other groups stay.
		if (!item || item->GetSpreadUID() != spread || (item->vomra_group() != 0 && !is_owner(item)))
			continue;
		join_with_members(item, owner);
	}
	return 0;
}

ErrorCode remove_from_vomragroup(const UIDList& items, int32 groupID)
{
	std::unique_ptr<UIDList> frames(sub_frames(items, false));
	if (!frames || frames->IsEmpty())
		return -1;
	for (int32 i = 0; i < frames->Length(); ++i) {
		chierarchy* item = item_of(frames->GetRef(i));
		if (!item || item->vomra_group() != groupID)
			continue;
		if (!is_owner(item)) {
			leave(item);
			continue;
		}
		// The owner leaves: the remaining members form a group of their
		// own, owned by the first of them.
		UIDList rest(items.fDB);
		for (long m : item->vomra_members())
			if (chierarchy* c = item_of(UIDRef(items.fDB, UID(static_cast<int32>(m)))); c && c->vomra_group() == groupID) {
				c->set_vomra_group(0);
				rest.Append(UID(static_cast<int32>(m)));
			}
		item->set_vomra_members({});
		item->set_vomra_group(0);
		forget_persistent(items.fDB ? items.fDB->get_document() : nullptr, groupID);
		if (rest.Length() > 1)
			create_vomragroup(rest, 0);
	}
	return 0;
}

ErrorCode resolve_vomragroup(cdocument* doc, int32 groupID, bool resolveSubGroups)
{
	if (!doc)
		return 201;
	UIDList members(&doc->fDB);
	if (const ErrorCode r = get_vomragroup_members(groupID, members); r != 0)
		return r;
	// The owner of a nested group leaves this group and keeps its own (or,
	// resolving sub-groups, has it resolved as well); every other member
	// leaves its group.
	for (int32 i = 0; i < members.Length(); ++i)
		if (chierarchy* item = item_of(members.GetRef(i))) {
			if (item->fUIDRef.fUID.uid != static_cast<uint32_t>(groupID) && is_owner(item) &&
				parent_group(item) == groupID) {
				item->fTag->SetParentGroupID(0);
				if (resolveSubGroups)
					resolve_vomragroup(doc, static_cast<int32>(item->vomra_group()), true);
				continue;
			}
			if (item->fUIDRef.fUID.uid == static_cast<uint32_t>(groupID))
				unnest(item);
			item->set_vomra_group(0);
			item->set_vomra_members({});
		}
	return 0;
}

ErrorCode remove_vomragroup(cdocument* doc, int32 groupID, bool removeSubGroups)
{
	if (!doc)
		return -1;
	UIDList members(&doc->fDB);
	LongintList dones;
	if (const ErrorCode r = get_vomragroup_members(groupID, members, removeSubGroups, dones); r != 0)
		return r;
	// Nested groups survive unless asked for: their owners stay.
	UIDList doomed(&doc->fDB);
	for (int32 i = 0; i < members.Length(); ++i)
		if (chierarchy* item = item_of(members.GetRef(i)); item && (removeSubGroups || item->vomra_group() == groupID))
			doomed.Append(members.At(i));
	return remove_items(doomed);
}

}  // namespace itemlist
