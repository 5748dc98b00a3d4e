#pragma once
// Layout groups (group page items holding other page items) and the script
// side of frame groups (Vomra group membership) for single frames.
//
// Walks up through groups, anchors and group ids keep a visited set, so a
// damaged document whose parents or group ids form a cycle ends the walk
// instead of looping.
//
// Failure: integer codes; -1 nothing grouped or found, 1115 missing
// arguments, 1217 a missing list or reference, 1244 no frame.

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace frame {

// Makes a new group page item of the list's page items (in list order) on
// the page of the first entry. out is the null reference unless 0 is
// answered; -1 for an empty list or a first entry on no page.
ErrorCode group(const UIDList& items, UIDRef& out);
// Reports the direct children of the list's group items into contents
// (emptied first; may be null) and, with execute, puts them back on their
// page (the group item goes with its last child). 0, or the first failing
// removal's code.
ErrorCode ungroup(const UIDList& items, UIDList* contents, bool execute);
// The group item directly holding the item; the null reference for none
// and for a frame anchored in text.
UIDRef get_group(const UIDRef& ref);
// The page items of a group (its children); an empty list of the group's
// database for no page item.
UIDList group_content(const UIDRef& group);
// The outermost group holding the item, climbing first from a frame
// anchored directly in text to the frame showing its anchor; the item itself
// when it is in no group; the null reference for the null reference. A cycle
// stops the climb at the last item not seen before.
UIDRef get_top_group(const UIDRef& ref);

// Frame groups of single frames. The group id of the frame, 0 for none.
int32 get_vomragroup(const UIDRef& ref);
// Whether the frame belongs to group id (its own id, or with
// searchHierarchy through its layout groups, or through the group it
// belongs to, for an owner the group its group is nested in); visited
// collects the frames seen (a cycle answers false).
bool is_member_of(const UIDRef& ref, int32 groupID, bool searchHierarchy, UIDList& visited);
// The frame owns a group (and, with checkForMembers, has members).
bool is_vomragroup_parent(const UIDRef& ref, bool checkForMembers);
// For the owner of a group with members: the group its group is nested in
// (its tag's parent group id, 0 for none); -1 for any other frame.
int32 get_parentgroup(const UIDRef& ref);
// The member of the frame's group with smart-item label label: the frame
// itself when it has the label, else the first member with the label and
// the frame's continuation number, else the first with continuation 0, else
// the last with the label; the null reference for none.
UIDRef get_vomragroup_member(const UIDRef& ref, const cstring& label);
// Adds the frame to group groupID: -1 when groupID names no frame or
// another group's member.
ErrorCode add_to_vomragroup(const UIDRef& ref, int32 groupID);
// Takes the frame out of its group (groupID -1: whatever group; another id
// than the frame's answers -1 and changes nothing). An owner leaving
// dissolves the group, the rest forming a group owned by the first of them.
ErrorCode remove_from_vomragroup(const UIDRef& ref, int32 groupID);

}  // namespace frame
