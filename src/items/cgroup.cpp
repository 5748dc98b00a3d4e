#include "items/cgroup.h"

#include "document/cpage.h"
#include "sdk/calert.h"

cgroup::cgroup(const UIDRef& ref, chierarchy* parent) : cdocobject(ref, IID_IGROUP, false), fParent(parent) {}

cgroup::~cgroup()
{
	if (!fChildren)
		return;
	// Members leave the list before they die; their own removal from their
	// parent (the group item) does not reach the list.
	while (chierarchy* c = fChildren->first()) {
		fChildren->remove(static_cast<void*>(c));
		c->fParent = nullptr;
		delete c;
	}
	delete fChildren;
	fChildren = nullptr;
}

cdocobject* cgroup::get_parent() const { return fParent; }

ErrorCode cgroup::add_child(chierarchy* mem)
{
	if (!mem) {
		recalc_bbox();
		return -1;
	}
	// The group item itself, or a group that holds it, cannot be a member.
	for (chierarchy* up = fParent; up; up = up->QueryParent())
		if (up == mem)
			return -1;
	if (chierarchy* owner = mem->QueryParent(); owner && owner != fParent && owner->fGroupData) {
		// A member of another group leaves that group first (without going
		// back to a page).
		if (owner->fGroupData->fChildren)
			owner->fGroupData->fChildren->remove_object(mem);
		mem->fParent = nullptr;
		owner->fGroupData->recalc_bbox();
	} else if (mem->fParent && mem->fParent != fParent) {
		// Its page (or story) releases it.
		mem->rmv_from_parent(false);
	}
	if (!fChildren)
		fChildren = new chierarchies;
	if (fChildren->get_pos(mem) == kNoPosition)
		fChildren->insert(mem);
	mem->fParent = fParent;
	recalc_bbox();
	return 0;
}

ErrorCode cgroup::rmv_child(chierarchy* mem, bool doDelete)
{
	if (!mem || !fChildren || fChildren->get_pos(mem) == kNoPosition) {
		recalc_bbox();
		return -1;
	}
	fChildren->remove_object(mem);
	if (doDelete) {
		mem->fParent = nullptr;
		delete mem;
	} else if (cpage* pg = mem->get_page()) {
		pg->add_child(mem);
	} else {
		mem->fParent = nullptr;
		CAlert::ErrorAlert(
			cstring(nullptr, "cgroup::rmv_child : Hierarchy %d has no parent now!", static_cast<int>(mem->fUIDRef.fUID.uid)));
	}
	if (fChildren->length() == 0 && fParent && get_document()) {
		// The empty group goes with its item (out of the group that holds
		// it, or off its page); nothing here may be touched afterwards.
		if (chierarchy* owner = fParent->QueryParent(); owner && owner->fGroupData)
			owner->fGroupData->rmv_child(fParent, true);
		else
			delete fParent;
		return 0;
	}
	recalc_bbox();
	return 0;
}

chierarchy* cgroup::get_nth(int32 n) const
{
	return fChildren && n >= 0 && n < fChildren->length() ? fChildren->get_object(n) : nullptr;
}

UIDList cgroup::get_children() const
{
	UIDList out(fUIDRef.fDB);
	if (!fChildren)
		return out;
	clist_iterator<chierarchy> it(fChildren);
	for (chierarchy* c = it.first(); c; c = it.next())
		out.Append(c->fUIDRef.fUID);
	return out;
}

void cgroup::recalc_bbox()
{
	if (!fParent)
		return;
	if (!fChildren) {
		fParent->set_bbox(kZeroRect);
		return;
	}
	PMRect_ u = kInvalidRect;
	clist_iterator<chierarchy> it(fChildren);
	for (chierarchy* c = it.first(); c; c = it.next())
		u = Union(u, c->get_bbox(chierarchy::kStrokePath, nullptr));
	fParent->set_bbox(u);
}

ErrorCode cgroup::export_(PDF*, ExportState, bool) { return -1; }
