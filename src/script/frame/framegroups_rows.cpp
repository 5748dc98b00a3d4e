// The script rows of layout groups and frame groups, on the operations of
// edit/frame/framegroups.h.

#include <memory>
#include <unordered_set>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "sdk/iids.h"

using namespace script;

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

// The running script's passenger entries equal to from (or, with
// byOriginal, whose handed-over entry was from) become to's UID (0 for none).
void replace_passengers(cinterpreter& ip, const UIDRef& from, const UIDRef& to, bool byOriginal)
{
	cscript* host = dynamic_cast<cscript*>(&ip);
	// A null from is turned away here, so a script reference that was never set cannot match
	// entries already replaced by 0.
	if (!host || !host->fPassengers || !from)
		return;
	UIDList& list = *host->fPassengers;
	if (list.GetDataBase() != from.fDB)
		return;
	// Entries are overwritten, never taken out. The list keeps its length, and its positions go on
	// matching those of fPassengersOrg, which the byOriginal way depends on.
	const UID repl = to ? to.fUID : UID();
	if (!byOriginal) {
		for (int32 i = 0; i < list.Length(); ++i)
			if (list[i] == from.fUID)
				list.Replace(i, repl);
		return;
	}
	const UIDList& org = host->fPassengersOrg;
	// Position and not present value decides here: an entry set to 0 by an earlier ungroup can
	// still receive the UID of the group made in its place.
	for (int32 i = org.Length() - 1; i >= 0; --i)
		if (org[i] == from.fUID && i < list.Length())
			list.Replace(i, repl);
}

int64_t SI_group(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (out)
		*out = UIDRef::gNull;
	// A missing list is an error of its own, while an empty one goes on to frame::group and comes
	// back as its -1.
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
	// The script's list is reset to the frame's database before the call, so whatever it held from
	// another document is dropped.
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
	*out = frame::group_content(*g);
	// The list is handed over in either case; -1 only tells the script that it is empty.
	return out->IsEmpty() ? -1 : 0;
}

int64_t SI_get_group(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	// Both references are needed, since the group has no other way back to the script than the
	// second one.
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
	// An unresolved frame needs no check of its own: get_top_group answers null for a null
	// reference, which ends here as -1.
	return *out ? 0 : -1;
}

// add_to_group and add_list_to_group: the frame's group (or the frame as
// the start of a new one) dissolved and built again with the new items.
int64_t regroup_with(cinterpreter& ip, const UIDRef& ref, const UIDList& added, bool checkChildren)
{
	chierarchy* item = frame::page_item(ref);
	// The group to rebuild may be the frame itself, the group around it, or none. With none,
	// nothing is dissolved and no passenger entry changes.
	const UIDRef old = item && item->fGroupData ? ref : frame::get_group(ref);
	UIDList contents(ref.fDB);
	if (old) {
		if (const ErrorCode r = frame::ungroup(UIDList(old), &contents, false); r != 0)
			return r;
		// Only the single-frame row asks for this check. A list goes through the rebuild even when
		// all its frames are in the group already.
		if (checkChildren && added.Length() == 1 && contents.Contains(added[0]))
			return 0;
		if (const ErrorCode r = frame::ungroup(UIDList(old), &contents, true); r != 0)
			return r;
	} else
		contents.Append(ref.fUID);
	// Old children keep their order and new ones follow; duplicates are dropped. Children 11, 12
	// with 12, 13 added give 11, 12, 13.
	for (int32 i = 0; i < added.Length(); ++i)
		if (!contents.Contains(added[i]))
			contents.Append(added[i]);
	UIDRef made;
	const ErrorCode r = frame::group(contents, made);
	// Needed because the old group's UID no longer names anything, while the running script may
	// still have it among its passengers.
	if (old)
		replace_passengers(ip, old, r == 0 ? made : UIDRef::gNull, false);
	return r;
}

int64_t SI_add_to_group(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const UIDRef* add = a.object<UIDRef>(1, kUIDRef);
	// The added frame must still exist. This is checked before regroup_with, which dissolves the
	// old group before it builds the new one.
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
	// The frame cannot be added to its own group, so a list naming it changes nothing at all, not
	// even for its other entries.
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
	// Copied before the old reference is written: should both arguments be the same object, the
	// new value is still at hand.
	const UIDRef to = made && *made ? *made : UIDRef::gNull;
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
	// Frame first, then label: a dead frame answers kFrameNotFound even when the label is missing
	// as well.
	if (!a.text(1, label) || label.empty())
		return kLengthErr;
	const UIDRef found = frame::get_vomragroup_member(ref, cstring(label));
	if (UIDRef* out = a.object<UIDRef>(2, kUIDRef))
		*out = found;
	return found ? 0 : -1;
}

int32 doc_group_id(const UIDRef& ref, int64_t id)
{
	// A reference without a database has no document, and doc_id is then called with null.
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	return itemlist::doc_id(doc, static_cast<int32>(id));
}

int64_t SI_is_member_of(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	UIDList visited(ref.fDB);
	// The ID is converted before the search, as frames are compared by the document's group IDs.
	// The answers are 1 and 0, with -1 kept for no frame.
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
	const int64_t id = a.integer(1);
	// Converted IDs must equal the frame's present group, or frame::remove_from_vomragroup answers
	// -1 without a change.
	return frame::remove_from_vomragroup(ref, id == -1 ? -1 : doc_group_id(ref, id));
}

int64_t SI_remove_sub_vomragroups(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int32 id = frame::get_vomragroup(ref);
	// Without a group there are no sub-groups, which is a success and not an error.
	if (id == 0)
		return 0;
	UIDList members(ref.fDB);
	if (const ErrorCode r = itemlist::get_vomragroup_members(id, members); r != 0)
		return r;
	for (int32 i = 0; i < members.Length(); ++i)
		if (frame::get_vomragroup(members.GetRef(i)) != id)
			if (const ErrorCode r = frame::remove(members.GetRef(i)); r != 0)
				return r;
	return 0;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framegroups.inc"
