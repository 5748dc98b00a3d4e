#include "items/cgroup.h"

#include <algorithm>

#include "document/cpage.h"

cgroup::cgroup(const UIDRef& ref, chierarchy* item) : cdocobject(ref, IID_IGROUP, false), fItem(item) {}

cgroup::~cgroup()
{
	// Members leave the list before they die, so that their own
	// rmv_from_parent finds nothing to do here.
	while (chierarchy* c = fChildren.first()) {
		fChildren.remove(static_cast<void*>(c));
		c->fParent = nullptr;
		delete c;
	}
}

cdocobject* cgroup::get_parent() const { return fItem; }

void cgroup::add_child(chierarchy* child)
{
	if (!child || child == fItem)
		return;
	if (chierarchy* owner = child->QueryParent(); owner && owner->fGroupData && owner != fItem)
		owner->fGroupData->rmv_child(child, false);
	else if (child->fParent && child->fParent != this && child->fParent != fItem)
		child->rmv_from_parent(false);
	if (fChildren.get_pos(child) == kNoPosition)
		fChildren.insert(child);
	child->fParent = fItem;
}

ErrorCode cgroup::rmv_child(chierarchy* child, bool doDelete)
{
	if (!child || fChildren.get_pos(child) == kNoPosition)
		return -1;
	fChildren.remove(static_cast<void*>(child));
	child->fParent = nullptr;
	if (doDelete)
		delete child;
	return 0;
}

UIDList cgroup::get_children()
{
	UIDList out(fUIDRef.fDB);
	clist_iterator<chierarchy> it(&fChildren);
	for (chierarchy* c = it.first(); c; c = it.next())
		out.Append(c->fUIDRef.fUID);
	return out;
}

void cgroup::recalc_bbox()
{
	if (!fItem)
		return;
	PMRect_ u = kZeroRect;
	bool any = false;
	clist_iterator<chierarchy> it(&fChildren);
	for (chierarchy* c = it.first(); c; c = it.next()) {
		const PMRect_& b = c->fBBox;
		if (!any) {
			u = b;
			any = true;
			continue;
		}
		u = PMRect_(std::min(ToDouble(u.left), ToDouble(b.left)), std::min(ToDouble(u.top), ToDouble(b.top)),
			std::max(ToDouble(u.right), ToDouble(b.right)), std::max(ToDouble(u.bottom), ToDouble(b.bottom)));
	}
	fItem->fBBox = u;
}
