// Item list objects: reading entries, reversing, sorting and the creation
// date stamps (the rows of item::, itemlist:: and itemlistlist:: are in
// script/item/itemrows_rows.cpp).

#include <algorithm>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/zorder.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"
#include "text/ctextmodel.h"

namespace itemlist {

UIDRef get(const UIDList* list, int32 index)
{
	if (!list || index < 0 || index >= list->Length())
		return UIDRef();
	return list->GetRef(index);
}

int32 length(const UIDList* list) { return list ? list->Length() : 0; }

void revert(UIDList& list) { std::reverse(list.fUIDs.begin(), list.fUIDs.end()); }

namespace {

// Left and top of the outer stroke bounds in spread coordinates; false when
// the item has no bounds.
bool left_top(const UIDRef& ref, PMReal& l, PMReal& t)
{
	PMReal r, b;
	return ref && frame::bbox(ref, l, t, r, b, true, Geometry::kOuterStrokeBounds, false) == 0;
}

bool less(const PMReal& a, const PMReal& b) { return ToDouble(b) - ToDouble(a) > 1e-8; }
bool same(const PMReal& a, const PMReal& b) { return !less(a, b) && !less(b, a); }

}  // namespace

ErrorCode sort(UIDList& list, int32 sortType)
{
	if (sortType < 1 || sortType > 4)
		return -1;
	if (list.Length() < 2)
		return 0;
	IDataBase* db = list.GetDataBase();
	std::vector<int32> uids(list.fUIDs.begin(), list.fUIDs.end());
	// Positions read once; an item without bounds never comes before another.
	struct key {
		bool ok = false;
		PMReal l, t;
	};
	std::vector<std::pair<int32, key>> entries;
	for (int32 u : uids) {
		key k;
		if (sortType <= 2)
			k.ok = left_top(UIDRef(db, UID(u)), k.l, k.t);
		entries.emplace_back(u, k);
	}
	Arranger arranger;
	auto before = [&](const std::pair<int32, key>& a, const std::pair<int32, key>& b) -> bool {
		switch (sortType) {
		case 1:
			return a.second.ok && b.second.ok &&
				(less(a.second.l, b.second.l) || (same(a.second.l, b.second.l) && less(a.second.t, b.second.t)));
		case 2:
			return a.second.ok && b.second.ok &&
				(less(a.second.t, b.second.t) || (same(a.second.t, b.second.t) && less(a.second.l, b.second.l)));
		case 3:
			// One list holds items of one document: the z-order decides.
			return arranger.IsLessThan(UIDRef(db, UID(a.first)), UIDRef(db, UID(b.first)));
		default:
			// Strictly less: equal UIDs keep their order.
			return a.first < b.first;
		}
	};
	// A stable merge sort; the column and row orders are not transitive near
	// the tolerance, which a merge sort survives (it only ever asks the
	// predicate, never relies on it being an ordering).
	std::stable_sort(entries.begin(), entries.end(), before);
	list.fUIDs.clear();
	for (const auto& e : entries)
		list.fUIDs.push_back(e.first);
	return 0;
}

ErrorCode set_creationdate(const UIDList& items)
{
	const datetime now = datetime::now(shortDateTime);
	for (int32 i = 0; i < items.Length(); ++i)
		if (chierarchy* item = item_of(items.GetRef(i)))
			if (item->fTag)
				item->fTag->SetCreated(now);
	return 0;
}

int32 persist_id(cdocument* doc, int32 uid)
{
	return doc ? doc->fUIDTranstable.get_persistent_uid(static_cast<unsigned long>(uid)) : uid;
}

int32 doc_id(cdocument* doc, int32 persistent)
{
	return doc ? doc->fUIDTranstable.get_document_uid(static_cast<unsigned long>(persistent)) : persistent;
}

int32 get_vomragroup(const UIDList& items)
{
	if (items.IsEmpty())
		return 0;
	long common = 0;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = item_of(items.GetRef(i));
		const long group = item ? item->vomra_group() : 0;
		if (group == 0 || (i > 0 && group != common))
			return 0;
		common = group;
	}
	return static_cast<int32>(common);
}

int32 create_vomragroup(const UIDList& items, int32 preferedID)
{
	UIDList* frames = sub_frames(items, false);
	if (!frames || frames->IsEmpty()) {
		delete frames;
		return 0;
	}
	int32 id = frames->At(0).uid;
	if (preferedID && frames->Contains(UID(preferedID)))
		id = preferedID;
	chierarchy* owner = item_of(UIDRef(frames->GetDataBase(), UID(id)));
	for (int32 i = 0; i < frames->Length(); ++i) {
		chierarchy* item = item_of(frames->GetRef(i));
		if (!item)
			continue;
		// Leaves its old group's member list.
		if (item->vomra_group() && item->vomra_group() != id)
			if (chierarchy* old = item_of(UIDRef(frames->GetDataBase(), UID(static_cast<int32>(item->vomra_group()))))) {
				old->remove_vomra_member(item->fUIDRef.fUID.uid);
			}
		item->set_vomra_group(id);
		if (owner && item != owner)
			owner->add_vomra_member(item->fUIDRef.fUID.uid);
	}
	delete frames;
	return id;
}

}  // namespace itemlist
