// Layout groups and frame groups of single frames (framegroups.h) and their
// script rows.

#include "script/frame/framegroups.h"

#include <memory>
#include <unordered_set>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "edit/item/itemscript.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/frame/frametemplate.h"
#include "script/frame/framethread.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "sdk/iids.h"

using namespace script;

namespace frame {

namespace {

bool is_direct_inline(const chierarchy* item)
{
	// Decided by the interface ID of the stored parent, so an item without a parent is not inline.
	return item && item->fParent && item->fParent->fInterfaceID == IID_ITEXTMODEL;
}

// Both the type and the group data are tested, so callers may use fGroupData without a check of
// their own once this is true.
bool is_group(const chierarchy* item) { return item && item->get_type() == chierarchy::kTypeGroup && item->fGroupData; }

}  // namespace

ErrorCode group(const UIDList& items, UIDRef& out)
{
	// Cleared before anything can fail, so each -1 below leaves the caller with the null
	// reference.
	out = UIDRef::gNull;
	lock_savers savers;
	bool anyLocked = false;
	// The lock state of every item is taken before the first one moves into the group. One locked
	// item is enough to set anyLocked.
	for (int32 i = 0; i < items.Length(); ++i) {
		auto* saver = new lock_saver(items.GetRef(i));
		anyLocked = anyLocked || saver->was_locked();
		savers.insert(saver, -1);
	}
	if (items.IsEmpty())
		return -1;
	// The first item alone decides the page, database and layer of the new group. If it is dead or
	// on no page, the call fails even when later items would do.
	chierarchy* first = page_item(items.GetRef(0));
	cpage* page = first ? first->get_page() : nullptr;
	if (!page || !page->fUIDRef.fDB)
		return -1;
	IDataBase* db = page->fUIDRef.fDB;
	// The group item and its group data are separate objects, and each takes a UID of its own from
	// the database.
	auto* g = new chierarchy(UIDRef(db, db->get_next_uid()), page, PMRect_());
	g->fGroupData = new cgroup(UIDRef(db, db->get_next_uid()), g);
	g->fLayerUID = first->fLayerUID;
	for (int32 i = 0; i < items.Length(); ++i)
		// Frames anchored in text stay in their text.
		if (chierarchy* m = page_item(items.GetRef(i)); m && m != g && !is_direct_inline(m))
			g->fGroupData->add_child(m);
	// When the list held nothing but dead or inline items, the new group is still empty. It is
	// deleted again so that no group without children remains.
	if (g->fGroupData->count_children() == 0) {
		delete g;
		return -1;
	}
	out = g->fUIDRef;
	// Reached only when the group stands: one locked item among several makes this call set_locker
	// on all the savers, including those of items that were not locked.
	if (anyLocked)
		for (lock_saver* s = savers.first(); s; s = savers.next())
			s->set_locker(true);
	return 0;
}

ErrorCode ungroup(const UIDList& items, UIDList* contents, bool execute)
{
	if (contents)
		contents->Clear();
	// Groups are gathered first and dissolved in a second loop, so contents is complete before the
	// first child is taken out.
	std::vector<chierarchy*> groups;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* g = page_item(items.GetRef(i));
		// Items that are no groups are passed over without an error; a list with no group in it
		// answers 0.
		if (!is_group(g))
			continue;
		groups.push_back(g);
		if (!contents)
			continue;
		// A list without a database takes over that of items before the first UID goes in, since
		// the UIDs appended below mean nothing without it.
		if (!contents->GetDataBase())
			*contents = UIDList(items.GetDataBase());
		// Only direct children are listed, in their order. A nested group appears as one entry,
		// not as its own children.
		for (int32 c = 0; c < g->fGroupData->count_children(); ++c) {
			chierarchy* child = g->fGroupData->get_nth(c);
			if (!child)
				break;
			contents->Append(child->fUIDRef.fUID);
		}
	}
	// With execute false the call is a pure query: contents is filled and the groups stay as they
	// are.
	if (!execute || groups.empty())
		return 0;
	for (chierarchy* g : groups) {
		// With three children n runs 3, 2, 1 and child 0 is taken each time. The count is read
		// once, before the first removal, because data may not be asked again after the last. A
		// failing removal returns at once, leaving groups handled earlier dissolved.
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
	// An inline item hangs on a text model, not on an item that could be a group, so it is
	// answered before its parent is asked for.
	chierarchy* item = page_item(ref);
	if (!item || is_direct_inline(item))
		return UIDRef::gNull;
	chierarchy* parent = item->QueryParent();
	return is_group(parent) ? parent->fUIDRef : UIDRef::gNull;
}

UIDRef get_top_group(const UIDRef& ref)
{
	if (!ref)
		return UIDRef::gNull;
	std::unordered_set<uint32_t> seen;
	UIDRef cur = ref;
	// The starting frame counts as seen, and both climbs below share the set, so a chain leading
	// back to any frame already passed ends instead of looping.
	seen.insert(cur.fUID.uid);
	// First climb: from an anchored frame to the frame holding its text, repeated while that one
	// is anchored too. If no holder is found, cur stays at the last frame reached.
	while (cur && is_direct_inline(page_item(cur))) {
		UIDRef holder;
		int32 pos = -1;
		if (parent(cur, holder, pos, true) != 0 || !holder || !seen.insert(holder.fUID.uid).second)
			break;
		cur = holder;
	}
	if (!cur)
		return UIDRef::gNull;
	// Second climb, through nested groups: frame 5 in group 8 in group 12 gives 12, and a frame in
	// no group gives itself. A group anchored in text ends the climb, as get_group answers null
	// for it.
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
	// Asked before the visited test, so a direct match always counts. A frame in no group carries
	// 0 and therefore matches a groupID of 0.
	if (item->vomra_group() == groupID)
		return true;
	// The parent, owner and outer group paths can meet again or form a ring. Each frame is
	// expanded once per query, which is what ends the recursion; the caller must pass the same
	// list all the way down.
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
	// A group's ID is the UID of the frame that owns it, so the ID can be turned back into a frame
	// and asked in turn. Asking for group 3 from frame 20 in group 7 leads to frame 7, whose tag
	// may name 3 as the parent group.
	const UIDRef owner(ref.fDB, UID(static_cast<int32>(item->vomra_group())));
	if (item->vomra_group() != 0 && owner.fUID != ref.fUID && page_item(owner))
		return is_member_of(owner, groupID, searchHierarchy, visited);
	// An owner belongs to the group its group is nested in, and to the
	// groups that group lies in.
	const int32 parent = item->vomra_group() != 0 && owner.fUID == ref.fUID && item->fTag ? item->fTag->GetParentGroupID() : 0;
	// 0 stands for no parent group and must not match a groupID of 0.
	if (parent == groupID && parent != 0)
		return true;
	// The parent group is not the one sought, but it may itself lie in it: its owner frame is
	// asked the same question.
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
	// The owner is the frame whose own UID is the group's ID: UID 7 in group 7 is the parent, UID
	// 20 in group 7 a plain member.
	return item->vomra_group() != 0 && item->vomra_group() == static_cast<long>(ref.fUID.uid);
}

int32 get_parentgroup(const UIDRef& ref)
{
	chierarchy* item = page_item(ref);
	// Only an owner with members has an answer here; a plain member gives -1, not the parent group
	// of its owner.
	if (!item || !item->fTag || !is_vomragroup_parent(ref, true))
		return -1;
	return item->fTag->GetParentGroupID();
}

UIDRef get_vomragroup_member(const UIDRef& ref, const cstring& label)
{
	if (!page_item(ref))
		return UIDRef::gNull;
	// The frame itself comes first: if it bears the label, its group is not searched, and it need
	// not be in one.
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
		// For a frame continuing 9, matching members continuing 4, 0 and 9 give the third; without
		// that one, the second; with only 4 and 6 left, the one continuing 6. If the frame
		// continues nothing, the first match that continues nothing wins at once.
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
	// The group must be named by a living item in the frame's own database, because its ID is that
	// item's UID.
	if (!page_item(ref) || !page_item(UIDRef(ref.fDB, UID(groupID))))
		return -1;
	return itemlist::add_to_vomragroup(UIDList(ref), groupID);
}

ErrorCode remove_from_vomragroup(const UIDRef& ref, int32 groupID)
{
	chierarchy* item = page_item(ref);
	// -1 means whatever group the frame is in. Any other ID must be the frame's present group, so
	// a stale ID cannot take it out of a different one.
	if (!item || (groupID != -1 && groupID != item->vomra_group()))
		return -1;
	if (item->vomra_group() == 0)
		return 0;
	return itemlist::remove_from_vomragroup(UIDList(ref), static_cast<int32>(item->vomra_group()));
}

}  // namespace frame

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

// The running script's passenger entries equal to from (or, with
// byOriginal, whose handed-over entry was from) become to's UID (0 for none).
void replace_passengers(cinterpreter& ip, const UIDRef& from, const UIDRef& to, bool byOriginal)
{
	// Only a cscript has passengers; for any other interpreter there is nothing to keep up to
	// date.
	cscript* host = dynamic_cast<cscript*>(&ip);
	if (!host || !host->fPassengers || !from)
		return;
	UIDList& list = *host->fPassengers;
	// The entries are compared as bare UIDs, and equal UIDs in two databases are different frames.
	if (list.GetDataBase() != from.fDB)
		return;
	const UID repl = to ? to.fUID : UID();
	if (!byOriginal) {
		for (int32 i = 0; i < list.Length(); ++i)
			if (list[i] == from.fUID)
				list.Replace(i, repl);
		return;
	}
	// The original list is searched because the current entry may have changed since. With 5, 6, 7
	// handed over and 5, 0, 7 now, replacing 6 by 9 still finds position 1. The two lists match by
	// position, and the current one may be shorter.
	const UIDList& org = host->fPassengersOrg;
	for (int32 i = org.Length() - 1; i >= 0; --i)
		if (org[i] == from.fUID && i < list.Length())
			list.Replace(i, repl);
}

int64_t SI_group(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	// The result reference is optional, and it is cleared before the item list is checked, so no
	// old group is left in it after an error.
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (out)
		*out = UIDRef::gNull;
	const UIDList* items = a.object<UIDList>(0, kItemlist);
	if (!items)
		return kInvalidObjectErr;
	UIDRef made;
	const ErrorCode r = frame::group(*items, made);
	if (r == 0 && out)
		*out = made;
	return r;
}

int64_t SI_ungroup(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kFrameNotFound, ref))
		return e;
	UIDList* contents = a.object<UIDList>(1, kItemlist);
	if (contents)
		*contents = UIDList(ref.fDB);
	const ErrorCode r = frame::ungroup(UIDList(ref), contents, true);
	if (r == 0)
		replace_passengers(ip, ref, UIDRef::gNull, false);
	return r;
}

int64_t SI_group_content(cinterpreter&, callargs& a)
{
	const UIDRef* g = a.object<UIDRef>(0, kUIDRef);
	UIDList* out = a.object<UIDList>(1, kItemlist);
	if (!g || !out)
		return kInvalidObjectErr;
	chierarchy* item = frame::page_item(*g);
	*out = UIDList(g->fDB);
	if (item)
		*out = item->GetChildren();
	return out->IsEmpty() ? -1 : 0;
}

int64_t SI_get_group(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!ref || !*ref || !out)
		return kInvalidObjectErr;
	*out = frame::get_group(*ref);
	return *out ? 0 : -1;
}

// The frame's outermost group (the frame itself in no group) into the
// result reference: 0, -1 for no frame.
int64_t SI_get_top_group(cinterpreter& ip, callargs& a)
{
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!out)
		return kInvalidObjectErr;
	*out = frame::get_top_group(query_frame(ip, a, 0));
	return *out ? 0 : -1;
}

// add_to_group and add_list_to_group: the frame's group (or the frame as
// the start of a new one) dissolved and built again with the new items.
int64_t regroup_with(cinterpreter& ip, const UIDRef& ref, const UIDList& added, bool checkChildren)
{
	chierarchy* item = frame::page_item(ref);
	// A frame that is itself a group is the one extended; otherwise the group around it is used,
	// and null means a new group starts with the frame.
	const UIDRef old = item && item->fGroupData ? ref : frame::get_group(ref);
	UIDList contents(ref.fDB);
	if (old) {
		// A query first, with nothing dissolved, so that a frame already in the group can be
		// answered with 0 without touching the layout.
		if (const ErrorCode r = frame::ungroup(UIDList(old), &contents, false); r != 0)
			return r;
		if (checkChildren && added.Length() == 1 && contents.Contains(added[0]))
			return 0;
		// ungroup empties contents before filling it, so the second call does not double the
		// entries of the first.
		if (const ErrorCode r = frame::ungroup(UIDList(old), &contents, true); r != 0)
			return r;
	} else
		contents.Append(ref.fUID);
	for (int32 i = 0; i < added.Length(); ++i)
		if (!contents.Contains(added[i]))
			contents.Append(added[i]);
	UIDRef made;
	const ErrorCode r = frame::group(contents, made);
	// The rebuilt group has a new UID: 30 holding 11 and 12, extended by 13, may come back as 41,
	// and passengers naming 30 then name 41. If grouping failed, the old group is gone all the
	// same and they become 0.
	if (old)
		replace_passengers(ip, old, r == 0 ? made : UIDRef::gNull, false);
	return r;
}

int64_t SI_add_to_group(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const UIDRef* add = a.object<UIDRef>(1, kUIDRef);
	if (!ref || !add || !*add || !frame::page_item(*add))
		return kFrameNotFound;
	return regroup_with(ip, ref, UIDList(*add), true);
}

int64_t SI_add_list_to_group(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const UIDList* list = a.object<UIDList>(1, kItemlist);
	if (!ref || !list || list->IsEmpty())
		return kFrameNotFound;
	if (list->Contains(ref.fUID))
		return 0;
	return regroup_with(ip, ref, *list, false);
}

int64_t SI_regrouped(cinterpreter& ip, callargs& a)
{
	UIDRef* old = a.object<UIDRef>(0, kUIDRef);
	if (!old)
		return 0;
	const UIDRef* made = a.object<UIDRef>(1, kUIDRef);
	const UIDRef to = made && *made ? *made : UIDRef::gNull;
	// Must run before the script's reference is overwritten, as the old UID is read through that
	// same reference.
	replace_passengers(ip, *old, to, true);
	*old = to;
	return 0;
}

int64_t SI_get_vomragroup(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return 0;
	return frame::get_vomragroup(query_frame(ip, a, 0));
}

// The member of the frame's group with the label into the optional result
// reference: 0 when found, else -1.
int64_t SI_get_vomragroup_member(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	std::string label;
	if (!a.text(1, label) || label.empty())
		return kLengthErr;
	const UIDRef found = frame::get_vomragroup_member(ref, cstring(label));
	// Written on a miss too, so the script finds the null reference there and not an earlier
	// result.
	if (UIDRef* out = a.object<UIDRef>(2, kUIDRef))
		*out = found;
	return found ? 0 : -1;
}

int32 doc_group_id(const UIDRef& ref, int64_t id)
{
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	return itemlist::doc_id(doc, static_cast<int32>(id));
}

int64_t SI_is_member_of(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// The list starts empty for each query; is_member_of fills it as it climbs. Parents are
	// searched unless argument 2 is given as 0.
	UIDList visited(ref.fDB);
	return frame::is_member_of(ref, doc_group_id(ref, a.integer(1)), a.integer(2, 1) != 0, visited) ? 1 : 0;
}

int64_t SI_add_to_vomragroup(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	return frame::add_to_vomragroup(ref, doc_group_id(ref, a.integer(1)));
}

int64_t SI_remove_from_vomragroup(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// -1 is a marker for any group, not an ID, and so bypasses the conversion to the document's
	// ID.
	const int64_t id = a.integer(1);
	return frame::remove_from_vomragroup(ref, id == -1 ? -1 : doc_group_id(ref, id));
}

int64_t SI_remove_sub_vomragroups(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int32 id = frame::get_vomragroup(ref);
	if (id == 0)
		return 0;
	UIDList members(ref.fDB);
	if (const ErrorCode r = itemlist::get_vomragroup_members(id, members); r != 0)
		return r;
	// The members were listed beforehand, so removing frames does not disturb the loop. Frames
	// whose own group is another one go; direct members stay. The first failure ends the call with
	// the earlier removals done.
	for (int32 i = 0; i < members.Length(); ++i)
		if (frame::get_vomragroup(members.GetRef(i)) != id)
			if (const ErrorCode r = frame::remove(members.GetRef(i)); r != 0)
				return r;
	return 0;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framegroups.inc"
