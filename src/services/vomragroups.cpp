/*
 * Finds, builds and dissolves vomra groups by reading and writing the group id and member list of
 * frames, and keeps the document's table of persistent ids. Lookups start at a frame and climb its
 * parents; expanding a group and writing a new one are left to itemlist. Creation sorts the frames
 * first, because the first one heads the group when no id is preferred. Regrouping either rewrites
 * the head's member list or dissolves the old groups and creates a new one. A caller whose group
 * got another id reports it through vomragroup_recreated, so that ids stored earlier still lead to
 * the group.
 */
#include "services/vomragroups.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "sdk/calert.h"

namespace {

// Both flags last for the whole run and are shared by all documents.
bool gIntersectionAlert = true;
bool gShapeAlert = true;

chierarchy* frame_at(IDataBase* db, int32 uid) { return db ? item_of(UIDRef(db, UID(uid))) : nullptr; }

// The page number and the path bounds sortByXY orders by; false for a
// reference naming no page item.
bool order_key(const UIDRef& ref, int32& page, PMRect_& box)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return false;
	// The page is that of the outermost frame, while the box is that of the item itself. Without a
	// page or a document the number is 0, which sortByXY treats as off any page.
	chierarchy* top = item->get_top_frame();
	cpage* pg = top ? top->get_page() : nullptr;
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	page = pg && doc ? doc->get_page_num(pg) : 0;
	box = item->get_bbox(chierarchy::kInnerPath, nullptr);
	return true;
}

}  // namespace

bool DataPanelGroupServices::sortByXY(const UIDRef& a, const UIDRef& b)
{
	int32 pa = 0, pb = 0;
	PMRect_ ba, bb;
	if (!order_key(a, pa, ba) || !order_key(b, pb, bb))
		return false;
	if (pa != pb)
		return pa < pb;
	// Two frames that are both off any page have no comparable position. They count as equal, so
	// the stable sort leaves them in the order given.
	if (pa <= 0)
		return false;
	// The edges are compared exactly: with left edges 10.0 and 10.01 the top edge is not looked
	// at. A tolerance here would make the order intransitive, which the sort does not allow.
	if (ToDouble(ba.left) != ToDouble(bb.left))
		return ToDouble(ba.left) < ToDouble(bb.left);
	return ToDouble(ba.top) < ToDouble(bb.top);
}

int32 DataPanelGroupServices::get_vomragroup(const UIDRef& frameRef, bool searchHierarchy)
{
	chierarchy* item = item_of(frameRef);
	while (item) {
		if (item->vomra_group() || !searchHierarchy)
			return static_cast<int32>(item->vomra_group());
		cdocobject* parent = item->get_parent();
		// The climb ends at the first parent that is not a hierarchy object; the interface id has
		// to be tested before the cast.
		item = parent && parent->fInterfaceID == IID_IHIERARCHY ? static_cast<chierarchy*>(parent) : nullptr;
	}
	return 0;
}

int32 DataPanelGroupServices::get_vomragroup(const UIDList& itemRefs, bool searchHierarchy)
{
	int32 common = 0;
	for (int32 i = 0; i < itemRefs.Length(); ++i) {
		const int32 g = get_vomragroup(itemRefs.GetRef(i), searchHierarchy);
		// The first item sets the common id and later ones must match it: groups 7, 7, 9 give 0 at
		// the third item.
		if (g == 0 || (i > 0 && g != common))
			return 0;
		common = g;
	}
	return common;
}

UIDList DataPanelGroupServices::get_main_frames(const UIDList& li)
{
	UIDList out(li.fDB);
	for (int32 i = 0; i < li.Length(); ++i) {
		chierarchy* item = item_of(li.GetRef(i));
		chierarchy* top = item ? item->get_top_frame() : nullptr;
		if (top && out.DoesNotContain(top->get_uidref().fUID))
			out.Append(top->get_uidref().fUID);
	}
	return out;
}

ErrorCode DataPanelGroupServices::get_vomragroup_members(int32 groupID, UIDList& members, bool includeSubGroups, bool)
{
	LongintList dones;
	return itemlist::get_vomragroup_members(groupID, members, includeSubGroups, dones);
}

namespace {

// Climbs from group to containing group through the tag of each heading frame. With 12 inside 30
// inside 45, a start at 12 returns 45 and leaves 12, 30 and 45 in checked; a later start at 30
// with the same list returns 30 at once.
int32 top_group(IDataBase* db, int32 groupID, LongintList& checked)
{
	while (groupID != 0) {
		// This also ends a circle: 12 inside 30 inside 12 returns 12 instead of looping.
		if (checked.get_pos(groupID) != kNoPosition)
			return groupID;
		checked.insert(static_cast<SInt64>(groupID));
		chierarchy* head = frame_at(db, groupID);
		const int32 parent = head && head->fTag ? head->fTag->GetParentGroupID() : 0;
		// A head that is gone, has no tag or names itself as parent makes its group the outermost.
		if (parent == 0 || parent == groupID)
			return groupID;
		groupID = parent;
	}
	return 0;
}

}  // namespace

int32 DataPanelGroupServices::get_top_vomragroup(const UIDRef& itemRef, LongintList& checked)
{
	return top_group(itemRef.fDB, get_vomragroup(itemRef, true), checked);
}

int32 DataPanelGroupServices::get_top_vomragroup(const UIDList& itemRefs, LongintList& checked)
{
	// Items without a common group start the walk at 0, so the answer is 0 and checked stays as it
	// was.
	return top_group(itemRefs.fDB, get_vomragroup(itemRefs, true), checked);
}

namespace {

// The frames in the order of a new group.
UIDList group_order(const UIDList& framelist)
{
	IDataBase* db = framelist.fDB;
	UIDList list(db);
	list.fUIDs = framelist.fUIDs;
	const auto before = [db](int32 a, int32 b) {
		return DataPanelGroupServices::sortByXY(UIDRef(db, UID(a)), UIDRef(db, UID(b)));
	};
	// Two frames (a product's text and picture) are in the order the stable
	// sort gives them from its one comparison, without the buffer it takes;
	// one frame or none is in order.
	std::vector<int32>& uids = list.fUIDs;
	if (uids.size() == 2) {
		if (before(uids[1], uids[0]))
			std::swap(uids[0], uids[1]);
	} else if (uids.size() > 2) {
		std::stable_sort(uids.begin(), uids.end(), before);
	}
	return list;
}

// Whether dissolving the groups of the frames (in group order) and grouping
// them anew would give the group they form already: every frame a page's
// own item (no layout group, none above it) of group sorted[0], listed once,
// keeping no member list unless it heads the group, and the head listing
// none but them. The head's list is then the one thing a regrouping
// writes.
bool forms_group(const UIDList& sorted, std::vector<long>& rest)
{
	if (sorted.IsEmpty() || !sorted.fDB)
		return false;
	// The id must be that of the first frame in sort order, since a new group would be headed by
	// it. If frames 15 and 20 sort in that order but form group 20, the answer is false and
	// regrouping gives them id 15.
	const int32 id = sorted.fUIDs.front();
	chierarchy* owner = nullptr;
	for (size_t i = 0; i < sorted.fUIDs.size(); ++i) {
		const int32 uid = sorted.fUIDs[i];
		chierarchy* item = item_of(UIDRef(sorted.fDB, UID(uid)));
		const DataLinkDataTagTextAttr* tag = item ? item->fTag.find() : nullptr;
		if (!tag || item->fGroupData || tag->GetGroupID() != id)
			return false;
		const cdocobject* parent = item->get_parent();
		if (parent && parent->fInterfaceID == IID_IHIERARCHY)
			return false;
		// Only the entries before position i are searched, so a hit means that the frame is listed
		// twice.
		if (std::find(sorted.fUIDs.begin(), sorted.fUIDs.begin() + static_cast<std::ptrdiff_t>(i), uid) !=
			sorted.fUIDs.begin() + static_cast<std::ptrdiff_t>(i))
			return false;
		if (i == 0) {
			owner = item;
			continue;
		}
		if (!tag->fGroupMembers.empty())
			return false;
		rest.push_back(uid);
	}
	// The test runs one way only. A head listing 21 passes when rest holds 21 and 22, because the
	// caller writes the whole of rest; a listed frame outside rest would be dropped from the
	// group, so it fails.
	for (long m : owner->vomra_members())
		if (std::find(rest.begin(), rest.end(), m) == rest.end())
			return false;
	return true;
}

}  // namespace

int32 DataPanelGroupServices::create_vomragroup(const UIDList& framelist, bool, bool, int32 preferedID)
{
	return itemlist::create_vomragroup(group_order(framelist), preferedID);
}

int32 DataPanelGroupServices::regroup_vomragroup(const UIDList& frames, const UIDList* resolvedFirst)
{
	const UIDList sorted = group_order(frames);
	std::vector<long> rest;
	// The short way is open only when resolvedFirst adds nothing to dissolve; a different list may
	// name other groups that have to go. When forms_group fails, rest may be partly filled and is
	// not used.
	if ((!resolvedFirst || *resolvedFirst == frames) && forms_group(sorted, rest)) {
		chierarchy* owner = item_of(sorted.GetRef(0));
		owner->set_vomra_members(rest);
		return sorted.fUIDs.front();
	}
	// Both lists are dissolved before the new group is written, or the clearing would undo it. An
	// empty resolvedFirst yields -1 here, which is ignored.
	if (resolvedFirst)
		resolve_vomragroup(*resolvedFirst, false);
	resolve_vomragroup(frames, false);
	return itemlist::create_vomragroup(sorted, 0);
}

ErrorCode DataPanelGroupServices::add_to_vomragroup(const UIDList& framelist, int32 groupID, bool, bool)
{
	UIDList members(framelist.fDB);
	// Nested groups stay represented by their heading frames; expanding them here would pull their
	// members straight into this group.
	if (get_vomragroup_members(groupID, members, false) != 0)
		return -1;
	// The new frames go behind the present members and are not sorted by position, as group_order
	// is not called here.
	members.Append(framelist);
	// Regrouping under the heading frame's id keeps the group and adds the
	// new frames.
	return itemlist::create_vomragroup(members, groupID) == groupID ? 0 : -1;
}

ErrorCode DataPanelGroupServices::resolve_vomragroup(const UIDList& frames, bool)
{
	if (frames.IsEmpty() || !frames.fDB)
		return -1;
	// All ids are collected before anything is cleared. A frame whose own group was already
	// cleared would answer with the group of an enclosing frame, and that group would be dissolved
	// as well.
	std::vector<int32> ids;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const int32 g = get_vomragroup(frames.GetRef(i), true);
		if (g && std::find(ids.begin(), ids.end(), g) == ids.end())
			ids.push_back(g);
	}
	for (int32 id : ids) {
		UIDList members(frames.fDB);
		// A group whose members cannot be found is passed over; the others are still dissolved and
		// the result remains 0.
		if (get_vomragroup_members(id, members) != 0)
			continue;
		for (int32 i = 0; i < members.Length(); ++i)
			if (chierarchy* f = item_of(members.GetRef(i))) {
				f->set_vomra_group(0);
				f->set_vomra_members({});
			}
	}
	return 0;
}

namespace uidtrans {

int32 get_persistent_uid(cdocument* doc, int32 document_uid)
{
	return doc->fUIDTranstable.get_persistent_uid(static_cast<unsigned long>(document_uid));
}

void insert_persistent_uid(cdocument* doc, int32 oldUID, int32 newUID)
{
	// Looking up the persistent id first keeps repeated rebuilds in one pair. If 10 became 25, the
	// table holds (10, 25); when 25 becomes 40, the pair turns into (10, 40), so a stored 10 still
	// finds the group. doc must not be null.
	const int32 persistent = get_persistent_uid(doc, oldUID);
	for (auto& p : doc->fUIDTranstable)
		if (p.first == persistent) {
			p.second = newUID;
			return;
		}
	doc->fUIDTranstable.emplace_back(persistent, newUID);
}

void remove_document_uid(cdocument* doc, int32 document_uid)
{
	auto& t = doc->fUIDTranstable;
	// A pair that maps an id to itself, such as (10, 10), is kept here; remove_persistent_uid is
	// what erases it.
	t.erase(std::remove_if(t.begin(), t.end(),
				[&](const std::pair<int32, int32>& p) { return p.second == document_uid && p.first != document_uid; }),
		t.end());
}

void remove_persistent_uid(cdocument* doc, int32 persistent_uid)
{
	auto& t = doc->fUIDTranstable;
	t.erase(std::remove_if(
				t.begin(), t.end(), [&](const std::pair<int32, int32>& p) { return p.first == persistent_uid; }),
		t.end());
}

}  // namespace uidtrans

namespace {

cdocument* doc_of(const UIDRef& docRef) { return docRef.fDB ? docRef.fDB->get_document() : nullptr; }

}  // namespace

ErrorCode DataPanelGroupServices::vomragroup_recreated(const UIDRef& docRef, int32 oldGroupID, int32 newGroupID,
	bool)
{
	// Tested before the document, so equal ids give 0 even for a null reference.
	if (oldGroupID == newGroupID)
		return 0;
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	uidtrans::insert_persistent_uid(doc, oldGroupID, newGroupID);
	return 0;
}

ErrorCode DataPanelGroupServices::vomragroup_deleted(const UIDRef& docRef, int32 groupID)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	// Both calls are needed: for group 25 the first drops (10, 25), the second drops pairs that
	// start with 25.
	uidtrans::remove_document_uid(doc, groupID);
	uidtrans::remove_persistent_uid(doc, groupID);
	return 0;
}

PMReal DataPanelGroupServices::get_intersection(const UIDList&, const UIDList&)
{
	if (gIntersectionAlert) {
		// Cleared before the alert is shown, so a call made meanwhile raises no second one.
		gIntersectionAlert = false;
		CAlert::ErrorAlert("IDataPanelServiceUtils::get_intersection not implemented now.");
	}
	return PMReal(0.0);
}

cstring DataPanelGroupServices::get_shape(const UIDRef&, const PMPoint&)
{
	if (gShapeAlert) {
		gShapeAlert = false;
		CAlert::ErrorAlert("IDataPanelServiceUtils::get_shape not implemented now.");
	}
	return cstring();
}
