#pragma once
// cgroup: the group content of a group page item (IID_IGROUP): its members
// in stacking order, back first.
//
// A group content is a registered document object owned by its page item
// (fGroupData). It owns its members: destroying it destroys them. add_child
// takes a member out of its former parent (page or other group) and makes
// the group's page item the member's parent.
//
// Failure: lookups outside the list give null or UID 0; rmv_child of an item
// that is no member gives -1.

#include "document/cdocobject.h"
#include "items/chierarchy.h"

class cgroup : public cdocobject {
public:
	chierarchy* fItem = nullptr;  // the group page item; not owned
	chierarchies fChildren;

	cgroup(const UIDRef& ref, chierarchy* item);
	~cgroup() override;

	cdocobject* get_parent() const override;
	void add_child(chierarchy* child);
	// Takes child out; with doDelete it is destroyed too. 0, or -1.
	ErrorCode rmv_child(chierarchy* child, bool doDelete);
	int32 count_children() { return fChildren.length(); }
	chierarchy* get_nth(int32 n) { return n < 0 ? nullptr : fChildren.get_object(n); }
	chierarchies* get_children_list() { return &fChildren; }
	UIDList get_children();
	// The group item's box becomes the union of the members' boxes.
	void recalc_bbox();
};
