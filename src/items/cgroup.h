#pragma once
// cgroup: the group content of a group page item (IID_IGROUP): its members
// in stacking order, back first.
//
// A group content is a registered document object owned by its page item
// (fGroupData). It owns its members: destroying it destroys them. A member's
// own parent is the group page item, not the group content. add_child takes
// a member out of its page (or another group) and makes the group's page
// item its parent; rmv_child hands a member back to the page of the group.
// The group's box is the union of its members' stroke boxes. Taking out the
// last member deletes the group page item, and with it the group content.
//
// Failure: lookups outside the list give null; add_child of null, of the
// group item itself or of one of its own groups, and rmv_child of null or of
// an item that is no member answer -1 and change nothing.

#include "document/cdocobject.h"
#include "items/chierarchy.h"

class cgroup : public cdocobject {
public:
	chierarchy* fParent = nullptr;      // the group page item; not owned
	chierarchies* fChildren = nullptr;  // owned with the members; made by the first add_child

	cgroup(const UIDRef& ref, chierarchy* parent);
	~cgroup() override;
	cgroup(const cgroup&) = delete;
	cgroup& operator=(const cgroup&) = delete;

	cdocobject* get_parent() const override;
	// Appends mem (once) and makes the group item its parent. 0, or -1.
	ErrorCode add_child(chierarchy* mem);
	// Takes mem out; with doDelete it is destroyed, else it goes back to the
	// page of the group (without one, the alert "cgroup::rmv_child :
	// Hierarchy %d has no parent now!" and mem stays unattached). When the
	// last member went, the group item is deleted: callers must not use the
	// group or its item afterwards. 0, or -1.
	ErrorCode rmv_child(chierarchy* mem, bool doDelete);
	int32 count_children() const { return fChildren ? fChildren->length() : 0; }
	chierarchy* get_nth(int32 n) const;
	// The members' UIDs in list order.
	UIDList get_children() const;
	// The list itself (null before the first member); the group keeps it.
	chierarchies* get_children_list() { return fChildren; }
	// The group item's box becomes the union of the members' stroke boxes
	// (kInvalidRect for an empty list, all sides 0 without a list).
	void recalc_bbox();
	// A group draws nothing itself (its members are page items of their
	// own): -1.
	ErrorCode export_(PDF* p, ExportState state, bool doDraw) override;
};
