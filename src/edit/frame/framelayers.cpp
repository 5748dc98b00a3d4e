// A frame's visibility, printing, names, layer, stacking order and master
// item overrides (framelayers.h).

#include "edit/frame/framelayers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/idatabase.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametext.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/masterspreadutils.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "text/ctextmodel.h"


namespace frame {

namespace {

// Reads and changes how a page item sits in its document: visibility and printing, layer, stacking
// order, name and its link to a master item. Visibility and printing are integer properties of the
// item, and the layer is a UID stored in it. Master links are pairs of master and page item kept
// in the page's override list; the lookups, override_masteritem and remove_masteritem_override all
// work from that list. Stacking is left to Arranger and the making of an override to
// IMasterSpreadUtils. The move_to_layer forms taking a name or an index find the layer and pass it
// to the list form.
constexpr ErrorCode kNoFrameGeometryErr = 115;

// The value of an integer property; def when the item has none.
int32 int_property(const chierarchy* item, PMIID iid, int32 def)
{
	// A property of another type stored under iid counts as missing, since the cast then gives
	// null.
	auto* v = dynamic_cast<cint32val*>(const_cast<chierarchy*>(item)->fProperties.find(iid));
	return v ? v->fValue : def;
}

clayer* layer_at(IDataBase* db, UID uid)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	return doc && uid.uid ? doc->find_layer(uid, nullptr) : nullptr;
}

cpage* page_of(IDataBase* db, int32 pgNum)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	// Page numbers count from 1; anything lower is turned away before the lookup.
	if (!doc || pgNum < 1)
		return nullptr;
	const UIDRef p = page::get(doc, pgNum);
	return p ? dynamic_cast<cpage*>(p.get_data()) : nullptr;
}

// The path bounds in spread coordinates; false for no page item.
bool spread_box(const UIDRef& ref, PMRect_& box)
{
	return bbox(ref, box.Left(), box.Top(), box.Right(), box.Bottom(), true, Geometry::kPathBounds, false) == 0;
}

// Sets an integer property of the frame's item.
ErrorCode set_int_property(const UIDRef& frameRef, PMIID iid, int32 value)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return kNoFrameGeometryErr;
	item->fProperties.set_property<cint32val>(iid, value);
	return 0;
}

}  // namespace

ErrorCode show(const UIDRef& frameRef, bool visible) { return set_int_property(frameRef, IID_IVISIBLE, visible ? 1 : 0); }

bool is_hidden(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	// An item without the property counts as visible, and a reference without page item is not
	// reported as hidden.
	return item && int_property(item, IID_IVISIBLE, 1) == 0;
}

ErrorCode set_printable(const UIDRef& frameRef, bool printable)
{
	// The stored property has the opposite sense: printable true writes 0, false writes 1.
	return set_int_property(frameRef, IID_INONPRINTABLE, printable ? 0 : 1);
}

bool get_printable(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	// Only a stored 1 makes an item non-printing; a missing property or a missing page item
	// answers true.
	return !item || int_property(item, IID_INONPRINTABLE, 0) != 1;
}

cstring get_layer(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return cstring();
	if (clayer* l = layer_at(frameRef.fDB, item->fLayerUID))
		return l->GetName();
	// Reached when the item exists but its layer UID finds no layer; a missing item has already
	// answered with an empty name.
	return "Layer 1";
}

ErrorCode move_to_layer(const UIDList& items, const UIDRef& layerRef, bool autoUnlock)
{
	clayer* target = layerRef ? layer_at(layerRef.fDB, layerRef.fUID) : nullptr;
	if (!layerRef || layerRef.fUID.uid == 0)
		return -1;
	// Collects the layers unlocked here so that exactly these are locked again at the end. Layers
	// that were open before stay open.
	std::vector<clayer*> unlocked;
	auto unlock = [&unlocked](clayer* l) {
		l->SetLock(false);
		unlocked.push_back(l);
	};
	ErrorCode result = 0;
	if (target && target->IsLocked()) {
		if (!autoUnlock)
			return -1;
		unlock(target);
	}
	// The savers are made before any layer assignment changes and live until the function returns,
	// after the layers have been locked again.
	lock_savers savers;
	for (int32 i = 0; i < items.Length(); ++i)
		savers.insert(new lock_saver(items.GetRef(i)), -1);
	bool blocked = false;
	// This pass finishes before the first item is moved. Without autoUnlock, one item on a locked
	// layer therefore stops the move for the whole list, not just for that item.
	for (int32 i = 0; i < items.Length() && !blocked; ++i) {
		chierarchy* item = page_item(items.GetRef(i));
		clayer* own = item ? layer_at(items.GetDataBase(), item->fLayerUID) : nullptr;
		if (own && own->IsLocked()) {
			if (autoUnlock)
				unlock(own);
			else
				blocked = true;
		}
	}
	if (!blocked && target)
		for (int32 i = 0; i < items.Length(); ++i) {
			chierarchy* item = page_item(items.GetRef(i));
			if (!item) {
				// An entry without page item sets the answer to -1, but the remaining items are
				// still moved.
				result = -1;
				continue;
			}
			item->fLayerUID = layerRef.fUID;
		}
	for (clayer* l : unlocked)
		l->SetLock(true);
	return result;
}

// The layers are looked up in the item's own document (which need not be
// the front document).
ErrorCode move_to_layer(const UIDRef& item, const cstring& layerName, bool autoUnlock)
{
	cdocument* doc = item.fDB ? item.fDB->get_document() : nullptr;
	if (!doc)
		return rowcodes::kFrameNotFound;
	// A layer UID of 0 is refused by the list form with -1.
	return move_to_layer(UIDList(item), UIDRef(item.fDB, doc->find_layer(layerName, false)), autoUnlock);
}

ErrorCode move_to_layer(const UIDRef& item, int32 layerIndex, bool autoUnlock)
{
	cdocument* doc = item.fDB ? item.fDB->get_document() : nullptr;
	if (!doc)
		return rowcodes::kFrameNotFound;
	const int32 n = doc->count_layer();
	if (n == 0)
		return -1;
	// An index out of range, negative ones included, means the last layer: with 3 layers, -1 and 7
	// both become 2.
	if (layerIndex < 0 || layerIndex >= n)
		layerIndex = n - 1;
	return move_to_layer(UIDList(item), UIDRef(item.fDB, doc->get_nth_layer(layerIndex)), autoUnlock);
}

int32 get_z_order(const UIDRef& frameRef, bool onlyOverlapping)
{
	chierarchy* item = page_item(frameRef);
	cpage* page = item ? item->get_page() : nullptr;
	cspread* spread = page ? page->get_spread() : nullptr;
	if (!spread)
		return -1;
	// The order is worked out over the frames of all pages of the spread, not just the item's own
	// page.
	UIDList all(frameRef.fDB);
	clist_iterator<cpage> it(&spread->fPages);
	for (cpage* p = it.first(); p; p = it.next())
		all.Append(p->get_pageframes());
	// A group that is asked about is taken out before sub_frames works on the list and appended
	// again as one entry, so that its own position can be looked up at the end.
	const bool groupListed = item->fGroupData && all.Contains(frameRef.fUID);
	if (groupListed)
		all.Remove(all.Location(frameRef.fUID));
	std::unique_ptr<UIDList> frames(itemlist::sub_frames(all, false));
	UIDList list = frames ? *frames : UIDList(frameRef.fDB);
	if (groupListed)
		list.Append(frameRef.fUID);
	if (onlyOverlapping) {
		// In spread coordinates: frames of the other pages of the spread
		// overlap only where they really do.
		PMRect_ box, other;
		spread_box(frameRef, box);
		// Runs backwards because Remove shifts the entries behind the removed one. The frame
		// itself always stays in the list.
		for (int32 i = list.Length() - 1; i >= 0; --i) {
			if (list[i] == frameRef.fUID)
				continue;
			// The comparisons are strict, so frames that merely touch count as overlapping: a left
			// edge at 100 against a right edge at 100 is kept. An entry whose bounds cannot be
			// read is dropped.
			if (!spread_box(list.GetRef(i), other) || other.Left() > box.Right() || other.Right() < box.Left() ||
				other.Top() > box.Bottom() || other.Bottom() < box.Top())
				list.Remove(i);
		}
	}
	if (list.Length() < 2)
		return 1;
	Arranger().SortItemsFrontToBack(&list);
	// Positions count from 1 at the front: the frame at list index 2 answers 3.
	return list.Location(frameRef.fUID) + 1;
}

namespace {

// Finds item among the master overrides of page p, as the master item of a
// pair (ofMaster) or as its page item, and sets other to the pair's other
// item; false (other unchanged) when no pair holds it.
bool other_of_override(const cpage* p, const UIDRef& item, bool ofMaster, UIDRef& other)
{
	if (!p)
		return false;
	for (const auto& [master, local] : p->fMasterOverrideList.fOverrides)
		if ((ofMaster ? master : local) == item.fUID) {
			// Pairs hold bare UIDs, so the partner is taken to be in the same database as the item
			// passed in.
			other = UIDRef(item.fDB, ofMaster ? local : master);
			return true;
		}
	return false;
}

}  // namespace

bool is_masteritem_overriden(const UIDRef& masterItem, int32 pgNum, UIDRef& pageItem)
{
	pageItem = UIDRef::gNull;
	if (!masterItem || !masterItem.fDB)
		return false;
	return other_of_override(page_of(masterItem.fDB, pgNum), masterItem, true, pageItem);
}

bool is_overriden_masteritem(const UIDRef& pageItem, UIDRef& masterItem)
{
	masterItem = UIDRef::gNull;
	chierarchy* item = page_item(pageItem);
	return other_of_override(item ? item->get_page() : nullptr, pageItem, false, masterItem);
}

ErrorCode override_masteritem(const UIDRef& masterItem, int32 pgNum, UIDRef& newItem)
{
	newItem = UIDRef::gNull;
	if (!masterItem || !page_item(masterItem))
		return -1;
	if (pgNum < 1)
		return rowcodes::kPageNotFound;
	cpage* p = page_of(masterItem.fDB, pgNum);
	if (!p)
		return -1;
	// An existing override is handed back instead of making a second one for the same page.
	if (is_masteritem_overriden(masterItem, pgNum, newItem))
		return newItem ? 0 : -1;
	// The result goes to a local first, so newItem stays null when the call fails.
	UIDRef made;
	if (!IMasterSpreadUtils().OverrideMasterPageItem(masterItem, p->fUIDRef, 0, &made) || !made)
		return -1;
	newItem = made;
	return 0;
}

ErrorCode remove_masteritem_override(const UIDRef& pageItem)
{
	if (!pageItem)
		return -1;
	UIDRef master;
	// An item that overrides nothing is left in place and counts as success.
	if (!is_overriden_masteritem(pageItem, master))
		return 0;
	// The outermost group goes as a whole: removing the override of one member also deletes the
	// items grouped with it.
	const UIDRef top = get_top_group(pageItem);
	chierarchy* item = page_item(top);
	cpage* p = item ? item->get_page() : nullptr;
	if (!p)
		return -1;
	// The pairs of the group and every member go with the items.
	std::unique_ptr<UIDList> members(itemlist::subframes(top, false, UIDRef::gNull, false, 0));
	// The members are listed while the group still exists. Pairs are matched by their page item,
	// the second entry, and erased before the removal, so none is left pointing at a deleted item.
	UIDList gone(top);
	if (members)
		gone.Append(*members);
	auto& pairs = p->fMasterOverrideList.fOverrides;
	pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&gone](const auto& pr) { return gone.Contains(pr.second); }),
		pairs.end());
	return remove(top);
}

namespace {

// The name a frame has without one given: the image's file name, the start
// of the text, or the message key of its kind; cut to 32 bytes (at a
// character boundary) with "..." appended.
cstring default_name(const UIDRef& ref, chierarchy* item)
{
	cstring n;
	if (item->fImageData) {
		n = cfile(item->fImageData->get_path()).name('/', false);
		if (n.empty())
			n = "#GraphicFrameName";
	} else if (is_textframe(ref)) {
		if (ctextmodel* story = scriptable::get_textmodel(ref, false)) {
			// One is taken off the span, so a story of span 1 has no text to offer and falls to
			// the message key. At most 40 characters are read.
			const int32 len = std::min<int32>(story->GetPrimaryStoryThreadSpan() - 1, 40);
			if (len > 0)
				n = story->get_text(0, len, ctextmodel::kPlain);
		}
		if (n.empty())
			n = "#TextFrameName";
	} else
		n = "#RectangleFrameName";
	if (n.size() > 32) {
		size_t cut = 32;
		// Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to where
		// that character starts. When a two-byte character begins at index 31, cut becomes 31 and
		// the name has 34 bytes with the dots.
		while (cut > 0 && (static_cast<unsigned char>(n[cut]) & 0xC0) == 0x80)
			--cut;
		n = cstring(n.substr(0, cut)) + "...";
	}
	return n;
}

}  // namespace

ErrorCode set_name(const UIDRef& frameRef, const cstring& name)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	// Storing an empty name makes get_name fall back to the default name again.
	item->SetUserAssignedPageItemName(name);
	return 0;
}

cstring get_name(const UIDRef& frameRef, int64_t which)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return cstring();
	const cstring user = item->GetUserAssignedPageItemName();
	// 2 asks for the assigned name even when it is empty, 1 for the default name even when one is
	// assigned; other values prefer the assigned name.
	if (which == 2)
		return user;
	if (which == 1 || user.empty())
		return default_name(frameRef, item);
	return user;
}

bool in_front_or_back(const UIDRef& frameRef, bool front)
{
	chierarchy* item = page_item(frameRef);
	// Without a page item the answer is false for both directions, so false for the front does not
	// mean the frame is at the back.
	if (!item)
		return false;
	InterfacePtr<chierarchy> handle(item->fUIDRef, UseDefaultIID());
	Arranger arr;
	return front ? arr.IsInFront(handle) : arr.IsAtBack(handle);
}

}  // namespace frame
