// Item lists as a whole: dropping entries that lie inside other entries,
// and copying the page items of a list onto a page of the same or another
// document (with their text chains, on the layer asked for).

#include <memory>
#include <unordered_map>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"

namespace itemlist {

namespace {

// Removes from items the first occurrence of every child of item that is
// in the list, and of their children in turn; the count removed.
int32 remove_children(UIDList& items, const chierarchy* item, int depth)
{
	if (!item || depth > 64)
		return 0;
	int32 removed = 0;
	for (int32 c = 0; c < item->GetChildCount(); ++c) {
		const UID child = item->GetChildUID(c);
		const int32 at = items.Location(child);
		if (at < 0)
			continue;
		items.Remove(at);
		++removed;
		removed += remove_children(items, item->QueryChild(c), depth + 1);
	}
	return removed;
}

bool is_placeholder(const chierarchy* item)
{
	return item && item->fTag && item->fTag->GetPlaceholderID() != 0;
}

// Old UID to the UID of its copy, the first pair of each old UID.
std::unordered_map<int32, int32> copies_of(idlist& mappings)
{
	std::unordered_map<int32, int32> m;
	for (idtype* id = mappings.first(); id; id = mappings.next())
		m.emplace(id->l1, id->l2);
	return m;
}

}  // namespace

ErrorCode filter_items(UIDList& items)
{
	bool again = true;
	while (again) {
		again = false;
		for (int32 i = 0; i < items.Length(); ++i) {
			if (remove_children(items, item_of(items.GetRef(i)), 0) > 0) {
				again = true;
				break;
			}
		}
	}
	return 0;
}

ErrorCode duplicate(const UIDList& frames, const UIDRef& pageRef, const cstring& layer, const PMPoint& pos,
	UIDList& out, idlist* uid_mappings_out)
{
	out = UIDList(pageRef.fDB);
	idlist own;
	idlist& mappings = uid_mappings_out ? *uid_mappings_out : own;
	mappings.clear(true);
	if (frames.IsEmpty() || !frames.fDB)
		return 0;
	cdocument* into = pageRef && pageRef.fDB ? pageRef.fDB->get_document() : nullptr;
	cpage* page = into ? dynamic_cast<cpage*>(pageRef.get_data()) : nullptr;
	if (!page)
		return -1;
	cdocument* from = frames.fDB->get_document();
	const bool sameLayerName = layer == "::::";
	const UID target = sameLayerName ? UID() : into->find_layer(layer, true);
	PMReal l, t, r, b;
	const bool hasBox = bbox(&frames, l, t, r, b, false, false) == 0;
	const bool place = !(pos.x == -1000.0 && pos.y == -1000.0) && hasBox;

	ErrorCode result = 0;
	for (int32 i = 0; i < frames.Length(); ++i) {
		chierarchy* src = item_of(frames.GetRef(i));
		if (!src || !src->fParent || src->fParent->fInterfaceID != IID_IPAGE)
			continue;
		auto* copy = new chierarchy(src, page, &mappings);
		if (!copy->fUIDRef) {
			delete copy;
			result = -1;
			break;
		}
		if (place) {
			const PMRect_ own_box = src->get_bbox(chierarchy::kStrokePath, nullptr);
			copy->MoveTo(PMPoint(pos.x - l + own_box.left, pos.y - t + own_box.top));
		}
		UID lay = target;
		if (sameLayerName) {
			clayer* srcLayer = from ? from->find_layer(src->fLayerUID, nullptr) : nullptr;
			lay = srcLayer ? into->find_layer(srcLayer->GetName(), true) : UID();
			if (lay.uid == 0)
				lay = into->fFrontLayer.uid != 0 ? into->fFrontLayer
					: into->count_layer() > 0 ? into->get_nth_layer(into->count_layer() - 1)
											  : UID();
		}
		if (lay.uid != 0)
			copy->fLayerUID = lay;
		out.Append(copy->fUIDRef.fUID);
	}

	// Magnets between copied frames lead to the copies; each chain is
	// redirected once. A tag without a record has only blank chains (no
	// long UID, not fixed): nothing of it changes.
	for (int32 i = 0; i < out.Length(); ++i) {
		IFramePolicyTag* tag = framepolicy_tag(out.GetRef(i));
		if (!tag || !tag->FindData())
			continue;
		tag->AllChainsDo(
			[](void* c, void*) {
				static_cast<FramePolicyTagData::Chain*>(c)->SetDestFixed(0);
				return 0;
			},
			nullptr);
		for (idtype* id = mappings.first(); id; id = mappings.next()) {
			tag->AllChainsDo(
				[](void* c, void* data) {
					auto* chain = static_cast<FramePolicyTagData::Chain*>(c);
					const idtype* m = static_cast<const idtype*>(data);
					if (chain->GetLongUID() == m->l1 && chain->GetDestFixed() == 0) {
						chain->SetDestUID(UID(m->l2));
						chain->SetDestFixed(1);
					}
					return 0;
				},
				id);
		}
	}

	// Text chains between placeholder frames come back between their copies.
	std::unique_ptr<UIDList> all(sub_frames(frames, false));
	// The copies by old UID, made at the first chain.
	std::unordered_map<int32, int32> copied;
	bool mapped = false;
	auto copy_of = [&](int32 old) {
		if (!mapped) {
			copied = copies_of(mappings);
			mapped = true;
		}
		const auto it = copied.find(old);
		return it == copied.end() ? 0 : it->second;
	};
	for (int32 i = 0; all && i < all->Length(); ++i) {
		chierarchy* src = item_of(all->GetRef(i));
		if (!is_placeholder(src) || !src->fNext || !is_placeholder(src->fNext))
			continue;
		const int32 a = copy_of(src->fUIDRef.fUID.uid);
		const int32 n = copy_of(src->fNext->fUIDRef.fUID.uid);
		if (a && n)
			link_frames(UIDRef(pageRef.fDB, UID(a)), UIDRef(pageRef.fDB, UID(n)));
	}
	if (!uid_mappings_out)
		own.clear(true);
	return result;
}

}  // namespace itemlist
