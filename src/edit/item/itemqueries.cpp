// Item list queries: the page items of a document, of a page, inside a
// frame and overlapping a frame, with the layer, group and name filters,
// and the page items of story chains, inlines and master pages.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/cregex.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/zorder.h"
#include "items/cgroup.h"
#include "items/frametags.h"
#include "items/layertest.h"
#include "text/ctextmodel.h"

namespace itemlist {

namespace {

bool tagged(chierarchy* item) { return item && item->fTag && item->fTag->GetPlaceholderID() != 0; }

// Appends item, or for a layout group its members (recursively).
void add_flat(UIDList& out, chierarchy* item, bool only_tagged)
{
	if (!item)
		return;
	// The group's own UID is never appended, and a tag on the group itself is not looked at;
	// only_tagged is tested on the innermost items.
	if (item->fGroupData) {
		for (int32 i = 0; i < item->fGroupData->count_children(); ++i)
			add_flat(out, item->fGroupData->get_nth(i), only_tagged);
		return;
	}
	if (!only_tagged || tagged(item))
		out.Append(item->fUIDRef.fUID);
}

// Keeps the items that pass the layer test (items/layertest.h).
void layer_index_only(UIDList* list, cdocument* doc, int32 layerIndex)
{
	// Values below -2, such as layer::kNoLayer, mean no filter; -1 and -2 are passed on to the
	// layer test.
	if (!list || layerIndex < -2)
		return;
	// Running from the end keeps the indexes still to be visited valid: removing entry 2 of 5
	// shifts only entries 3 and 4, which have been tested already.
	for (int32 i = list->Length(); i-- > 0;)
		if (!item_on_layer(item_of(list->GetRef(i)), doc, layerIndex))
			list->Remove(i);
}

bool touches(PMRect_ a, PMRect_ b)
{
	// The comparisons include equality, so boxes that merely share an edge count: a right side at
	// 100 touches a left side at 100.
	return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
}

PMRect_ outer_box(const UIDRef& ref)
{
	PMReal l, t, r, b;
	// Spread-relative bounds put both boxes that touches compares into one coordinate system.
	if (frame::bbox(ref, l, t, r, b, true, Geometry::kOuterStrokeBounds, false) != 0)
		return PMRect_();
	return PMRect_(l, t, r, b);
}

}  // namespace

// Callers must expect null as well as a list, since an empty result is never handed out.
UIDList* sub_frames(const UIDList& list, bool only_tagged)
{
	auto out = std::make_unique<UIDList>(list.GetDataBase());
	for (int32 i = 0; i < list.Length(); ++i)
		add_flat(*out, item_of(list.GetRef(i)), only_tagged);
	return out->IsEmpty() ? nullptr : out.release();
}

void layer_only(UIDList* list, const UIDRef& layerRef)
{
	if (!list || list->IsEmpty() || !layerRef)
		return;
	// An entry whose page item cannot be found stays in the list here, whereas group_only removes
	// it.
	for (int32 i = list->Length(); i-- > 0;)
		if (chierarchy* item = item_of(list->GetRef(i)); item && item->fLayerUID != layerRef.fUID)
			list->Remove(i);
}

// Can leave the list empty without deleting it; allframes turns that into null, while pageframes,
// subframes and chained return the empty list.
void group_only(UIDList* list, int32 groupIndex)
{
	if (!list || list->IsEmpty() || groupIndex == 0)
		return;
	for (int32 i = list->Length(); i-- > 0;) {
		chierarchy* item = item_of(list->GetRef(i));
		if (!item || item->vomra_group() != groupIndex)
			list->Remove(i);
	}
}

UIDList* allframes(bool add_subframes, bool tagged_only, int32 layerIndex, int32 groupIndex, const UIDRef& docRef)
{
	cdocument* doc = docRef ? docRef.fDB->get_document() : nullptr;
	// The front document also steps in when the reference is defined but its database yields no
	// document.
	if (!doc)
		doc = GetFrontDocument();
	if (!doc)
		return nullptr;
	UIDList all(&doc->fDB);
	for (int32 i = 0; i < doc->count_pages(); ++i)
		if (cpage* page = doc->get_page(static_cast<uint32>(i)))
			all.Append(page->get_pageframes());
	// Layers are tested before groups are expanded, so a layout group passes or fails as one item
	// and its members are not tested singly. The group filter comes after the expansion and sees
	// each member's own group id.
	layer_index_only(&all, doc, layerIndex);
	UIDList* result = nullptr;
	if (add_subframes) {
		result = sub_frames(all, tagged_only);
	} else {
		result = new UIDList(&doc->fDB);
		for (int32 i = 0; i < all.Length(); ++i)
			if (!tagged_only || tagged(item_of(all.GetRef(i))))
				result->Append(all.At(i));
	}
	group_only(result, groupIndex);
	if (result && result->IsEmpty()) {
		delete result;
		return nullptr;
	}
	return result;
}

UIDList* pageframes(const UIDRef& pageRef, bool add_subframes, bool tagged_only, const cstring& layerName,
	int32 groupIndex, const cstring& name)
{
	if (!pageRef)
		return nullptr;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	cdocument* doc = pageRef.fDB->get_document();
	if (!page || !doc)
		return nullptr;
	UIDList list = page->get_pageframes();
	list.fDB = pageRef.fDB;
	const int32 li = layer::index(UIDRef(pageRef.fDB, pageRef.fDB->GetRootUID()), layerName);
	// A name that matches no layer switches the filter off, so the items of all layers pass.
	if (li != layer::kNoLayer)
		layer_index_only(&list, doc, li);
	UIDList* result = nullptr;
	if (add_subframes) {
		result = sub_frames(list, tagged_only);
	} else {
		result = new UIDList(pageRef.fDB);
		for (int32 i = 0; i < list.Length(); ++i)
			if (!tagged_only || tagged(item_of(list.GetRef(i))))
				result->Append(list.At(i));
	}
	group_only(result, groupIndex);
	if (result && !name.empty()) {
		// Only "%" is translated; other characters go into the expression unchanged and keep their
		// regex meaning. "pic%1" becomes "pic[^\x00]*1", which finds "my pic 21".
		std::string pattern;
		for (char c : static_cast<const std::string&>(name))
			pattern += c == '%' ? std::string("[^\\x00]*") : std::string(1, c);
		const cregex re(pattern.c_str());
		UIDList kept(result->GetDataBase());
		for (int32 i = 0; i < result->Length(); ++i) {
			chierarchy* item = item_of(result->GetRef(i));
			int len = 0;
			// Items without a name drop out, and so does a match of length zero.
			if (item && !item->fUsername.empty() && re.search(item->fUsername, len) >= 0 && len > 0)
				kept.Append(result->At(i));
		}
		*result = kept;
	}
	return result;
}

UIDList* subframes(const UIDRef& frame, bool only_tagged, const UIDRef& layerRef, bool removeParent, int32 groupIndex)
{
	if (!item_of(frame))
		return nullptr;
	UIDList* result = sub_frames(UIDList(frame), only_tagged);
	if (!result)
		return nullptr;
	// For a frame that is no group, sub_frames returns the frame itself, so removing it leaves an
	// empty list, not null. A group's UID is not in the expanded list to begin with.
	if (removeParent)
		while (result->Contains(frame.fUID))
			result->Remove(result->Location(frame.fUID));
	layer_only(result, layerRef);
	group_only(result, groupIndex);
	return result;
}

UIDList* intersections(const UIDRef& frameRef, bool layerOnly)
{
	chierarchy* item = item_of(frameRef);
	if (!item)
		return nullptr;
	cpage* page = item->get_page();
	cdocument* doc = frameRef.fDB->get_document();
	if (!page || !doc)
		return nullptr;
	// The items of the frame's page (group members in place of groups).
	UIDList pageItems = page->get_pageframes();
	pageItems.fDB = frameRef.fDB;
	const bool isGroup = item->fGroupData != nullptr;
	// The group is taken out before the expansion, otherwise its own members would be reported as
	// overlapping it.
	if (isGroup)
		while (pageItems.Contains(frameRef.fUID))
			pageItems.Remove(pageItems.Location(frameRef.fUID));
	std::unique_ptr<UIDList> all(sub_frames(pageItems, false));
	if (!all)
		all = std::make_unique<UIDList>(frameRef.fDB);
	if (isGroup)
		all->Append(frameRef.fUID);
	auto result = std::make_unique<UIDList>(frameRef);
	const PMRect_ box = outer_box(frameRef);
	for (int32 i = 0; i < all->Length(); ++i) {
		const UIDRef other = all->GetRef(i);
		// The frame was put into result at its creation, so it is skipped here to avoid a second
		// entry.
		if (other == frameRef)
			continue;
		chierarchy* o = item_of(other);
		if (!o || (layerOnly && o->fLayerUID != item->fLayerUID))
			continue;
		if (touches(box, outer_box(other)))
			result->Append(other.fUID);
	}
	if (result->Length() > 1) {
		// The frame's place at the head of the list is only provisional; the z-order sort decides
		// where it ends up.
		Arranger().SortItemsFrontToBack(result.get());
	}
	return result.release();
}

UIDList* chained(ctextmodel* textModel, bool add_subframes, bool tagged_only, const UIDRef& layerRef,
	int32 groupIndex)
{
	if (!textModel)
		return nullptr;
	const UIDList chain = textModel->QueryFrameList();
	if (chain.IsEmpty())
		return nullptr;
	UIDList* result = nullptr;
	if (add_subframes) {
		result = sub_frames(chain, tagged_only);
	} else {
		result = new UIDList(chain.GetDataBase());
		for (int32 i = 0; i < chain.Length(); ++i)
			if (!tagged_only || tagged(item_of(chain.GetRef(i))))
				result->Append(chain.At(i));
	}
	// The filters remove entries without reordering, so the story's chain order survives. result
	// may be null here, which both filters accept.
	layer_only(result, layerRef);
	group_only(result, groupIndex);
	return result;
}

UIDList* inlines(const UIDRef& frameRef, int32 pos, int32 len)
{
	ctextmodel* story = frameRef && frameRef.fDB ? textmodel::story_of_frame(frameRef) : nullptr;
	if (!story)
		return nullptr;
	// The list is copied to the heap because the caller takes ownership; found frees it when it is
	// empty.
	auto found = std::make_unique<UIDList>(story->get_inlines(pos, len));
	return found->IsEmpty() ? nullptr : found.release();
}

UIDList* masteritems(const UIDRef& docRef, const cstring& masterName, int32 ipageIndex, bool linkedOnly,
	int32 placeholderID, const idtype& id, const cstring& info1, const cstring& info2)
{
	cdocument* doc = docRef && docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc || !doc->fDocMasters)
		return nullptr;
	cmasterspread* master = nullptr;
	int32 at = -1;
	// ipageIndex has two meanings: without a master name it is a document page number, and
	// get_masterpage fills in the position within the master; with a name it is that position
	// itself, counted from 1. A named lookup with 0 gives at = -1 and so null.
	if (masterName.empty()) {
		const UIDRef pageRef = page::get(doc, ipageIndex);
		const cpage* p = pageRef ? dynamic_cast<cpage*>(pageRef.get_data()) : nullptr;
		if (!p || !p->get_masterpage(&at))
			return nullptr;
		master = p->get_masterspread();
	} else {
		for (int32 i = 0; i < doc->count_masterspreads() && !master; ++i) {
			cmasterspread* m = doc->get_masterspread(static_cast<uint32>(i));
			PMString n;
			if (m)
				m->GetName(&n);
			if (m && cstring(n) == masterName)
				master = m;
		}
		at = ipageIndex - 1;
	}
	if (!master || at < 0)
		return nullptr;
	// Without a name the masters the page's master is based on count too,
	// nearest first (a chain that loops back ends there).
	UIDList collected(&doc->fDB);
	std::vector<const cmasterspread*> seen;
	for (const cmasterspread* m = master; m && std::find(seen.begin(), seen.end(), m) == seen.end();) {
		seen.push_back(m);
		// The same position is read in every master of the chain; a master without a page there
		// adds nothing, but the walk goes on to its parent.
		if (cpage* mp = m->get_page(static_cast<uint32>(at))) {
			UIDList items = mp->get_pageframes();
			for (int32 i = 0; i < items.Length(); ++i)
				add_flat(collected, item_of(items.GetRef(i)), false);
		}
		if (!masterName.empty() || m->fParent.uid == 0)
			break;
		// A parent that is not a master spread casts to null and ends the loop.
		m = dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, m->fParent).get_data());
	}
	if (linkedOnly)
		for (int32 i = collected.Length(); i-- > 0;) {
			chierarchy* item = item_of(collected.GetRef(i));
			const idtype rid = item && item->fTag ? item->fTag->GetID() : idtype();
			if (!tagged(item) || (rid.l1 == 0 && rid.l2 == 0 && rid.l3 == 0 && rid.s1.empty()))
				collected.Remove(i);
		}
	// Null is returned only up to this point; when the filters below remove everything, the caller
	// gets an empty list.
	if (collected.IsEmpty())
		return nullptr;
	const bool byRecord = id.l1 > 0 || id.l2 > 0 || id.l3 > 0 || !id.s1.empty();
	for (int32 i = collected.Length(); i-- > 0;) {
		chierarchy* item = item_of(collected.GetRef(i));
		const IDataLinkDataTagTextAttr* tag = item ? item->fTag.get() : nullptr;
		// Items without a tag pass this filter; only a tag with a different placeholder id removes
		// an entry.
		if (placeholderID > 0 && tag && tag->GetPlaceholderID() != placeholderID) {
			collected.Remove(i);
			continue;
		}
		if (byRecord) {
			const idtype rid = tag ? tag->GetID() : idtype();
			// All four parts must agree, not just those that are set: asking for l1 = 12 with l2 =
			// 0 drops a tag holding 12 and 3. An item without a tag is compared as a default
			// idtype.
			if (rid.l1 != id.l1 || rid.l2 != id.l2 || rid.l3 != id.l3 || rid.s1 != id.s1) {
				collected.Remove(i);
				continue;
			}
		}
	}
	// The tags keep no info texts: the info filters find nothing to compare
	// and pass every entry.
	(void)info1;
	(void)info2;
	return new UIDList(collected);
}

}  // namespace itemlist
