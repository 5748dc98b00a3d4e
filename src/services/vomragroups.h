#pragma once
// Vomra groups: the system's own grouping of frames that belong together
// (typically the frames placed for one product), independent of the layout's
// ordinary groups. A group id is the UID of the frame heading the group (the
// frame whose own group id is its UID); the heading frame keeps the member
// list, and its placeholder tag names the group that contains this group
// (GetParentGroupID, 0 for none). The document's id translation table maps
// persistent group ids (stored in files, reported to servers) to document
// UIDs after a group was rebuilt under a new UID.
//
// New groups take their frames in page-and-position order (sortByXY): by
// page number; on the same page (number above 0) by left edge, then by top
// edge. The sort is stable; a reference naming no page item is ordered
// against nothing.
//
// IDataPanelServiceUtils (services/datapanelservice.h) inherits these
// members. Nested groups are not dissolved by resolve_vomragroup (the model
// keeps no list of the groups inside a group).
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cdocument;

class DataPanelGroupServices {
public:
	// The frame's group id; 0 for none. With searchHierarchy a frame inside
	// a layout group without a group of its own answers its nearest parent's.
	static int32 get_vomragroup(const UIDRef& frameRef, bool searchHierarchy = true);
	// The group shared by all items; 0 when an item has none, the items
	// differ or the list is empty.
	static int32 get_vomragroup(const UIDList& itemRefs, bool searchHierarchy = true);
	// Appends the heading frame and the living members of the group (the
	// list's database names the document), with includeSubGroups the members
	// of nested groups in place of their heading frames; -1 for no such
	// group. topFramesOnly has no effect.
	static ErrorCode get_vomragroup_members(int32 groupID, UIDList& groupMembers, bool includeSubGroups = true,
		bool topFramesOnly = false);
	// The outermost group holding the item(s); checked collects the group
	// ids visited (and may come in non-empty: a group already in it ends the
	// walk with that group).
	static int32 get_top_vomragroup(const UIDRef& itemRef, LongintList& checked);
	static int32 get_top_vomragroup(const UIDList& itemRefs, LongintList& checked);
	// Groups the frames in sortByXY order; the id of the new group (the
	// preferred id when that is one of the frames' UIDs, else the first
	// frame's UID); 0 when no frame could be grouped.
	static int32 create_vomragroup(const UIDList& framelist, bool invalView = false, bool underReconstruction = false,
		int32 preferedID = 0);
	// Adds the frames to the existing group; -1 when the group's heading
	// frame does not exist.
	static ErrorCode add_to_vomragroup(const UIDList& framelist, int32 groupID, bool invalidateView = false,
		bool underReconstruction = false);
	// resolve_vomragroup of resolvedFirst (when given) and of the frames,
	// then create_vomragroup of the frames; frames that form that group
	// already keep it (only the head's member list is written anew). The
	// id of the group.
	static int32 regroup_vomragroup(const UIDList& frames, const UIDList* resolvedFirst = nullptr);
	// Dissolves every group one of the frames belongs to (each once). -1
	// for an empty list or a list without database, else 0.
	static ErrorCode resolve_vomragroup(const UIDList& frames, bool invalView = false);
	// The persistent id of oldGroupID (oldGroupID itself when the table does
	// not know it as a document UID) now stands for newGroupID. Equal ids: 0
	// without a change; no document: -1.
	static ErrorCode vomragroup_recreated(const UIDRef& docRef, int32 oldGroupID, int32 newGroupID,
		bool fixNotes = false);
	// Drops the table's pair that groupID stands in, on either side; -1
	// without document.
	static ErrorCode vomragroup_deleted(const UIDRef& docRef, int32 groupID);
	// Not offered: 0.0 and "", each with an error alert on its first call.
	static PMReal get_intersection(const UIDList& f1, const UIDList& f2);
	static cstring get_shape(const UIDRef& frameRef, const PMPoint& offset);

	// The frame order of new groups (strict; see above).
	static bool sortByXY(const UIDRef& a, const UIDRef& b);
	// The distinct outermost frames and groups of the items, in order of
	// first appearance (an inline frame counts as the frame holding it);
	// empty for an empty list.
	static UIDList get_main_frames(const UIDList& li);
};

// The id translation table of a document (pairs of persistent id and
// document UID).
namespace uidtrans {
// The persistent id of a document UID; the UID itself without entry.
int32 get_persistent_uid(cdocument* doc, int32 document_uid);
// Maps the persistent id of oldUID to newUID.
void insert_persistent_uid(cdocument* doc, int32 oldUID, int32 newUID);
// Erases the pair whose document UID is document_uid; nothing without one.
void remove_document_uid(cdocument* doc, int32 document_uid);
// Erases the pair whose persistent id is persistent_uid.
void remove_persistent_uid(cdocument* doc, int32 persistent_uid);
}  // namespace uidtrans
