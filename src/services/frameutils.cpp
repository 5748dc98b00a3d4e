/*
 * Passes the data panel's frame, item-list and page requests on to the script layer's modules and
 * to FoskHelper, mostly in a single call. What is added here is small: fixed arguments, a changed
 * argument order, null checks and default answers. Finding a frame's spread and testing for facing
 * pages are worked out here from the document objects. The methods are static and independent of
 * each other, and the only state kept between calls is the pair of alert flags.
 */
#include "services/frameutils.h"

#include <utility>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "services/pagequeries.h"

namespace {
// Both start true and are cleared by the first call of their embed_image overload. They are
// separate, so one alert does not silence the other.
bool gEmbedImageAlert = true;
bool gEmbedDataAlert = true;
}  // namespace

cstring DataPanelFrameServices::frame_get_script_tag(const UIDRef& frameRef, const cstring& key)
{
	return frame::get_script_tag(frameRef, key);
}

ErrorCode DataPanelFrameServices::frame_set_script_tag(const UIDRef& frameRef, const cstring& key,
	const cstring& value)
{
	// The module takes the value before the key, the reverse of this method's order. Both are
	// strings, so a mix-up would compile and store the tag under the wrong name.
	return frame::set_script_tag(frameRef, value, key);
}

cstring DataPanelFrameServices::frame_get_label(const UIDRef& frameRef)
{
	return frame::smart_item_data(frameRef, true).label;
}

bool16 DataPanelFrameServices::frame_getvolatile(const UIDRef& frameRef) { return frame::get_volatile(frameRef); }

ErrorCode DataPanelFrameServices::frame_bbox(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& r, PMReal& b,
	bool spreadRel, int32, Geometry::BoundsKindCode boundsKind, bool forExport)
{
	return frame::bbox(frameRef, l, t, r, b, spreadRel, boundsKind, forExport);
}

ErrorCode DataPanelFrameServices::itemlist_setvolatile(const UIDList& li, short state)
{
	// Items ahead of the failing one keep their new state; nothing is rolled back.
	for (int32 i = 0; i < li.Length(); ++i)
		if (const ErrorCode r = frame::set_volatile(li.GetRef(i), state))
			return r;
	return 0;
}

PMRect_ DataPanelFrameServices::itemlist_bbox(const UIDList& frames, bool spreadRel, int32)
{
	PMReal l, t, r, b;
	if (itemlist::bbox(&frames, l, t, r, b, spreadRel, false) != 0)
		return PMRect_();
	return PMRect_(l, t, r, b);
}

ErrorCode DataPanelFrameServices::itemlist_move_items_to(const UIDList& items, const PMReal& left, const PMReal& top,
	int32 newPage)
{
	return itemlist::move_items_to(items, left, top, newPage);
}

ErrorCode DataPanelFrameServices::itemlist_move_items_by(const UIDList& items, const PMReal& x, const PMReal& y)
{
	return itemlist::move_items_by(items, x, y);
}

UIDList* DataPanelFrameServices::itemlist_intersections(const UIDRef& frameRef, bool layerOnly)
{
	return itemlist::intersections(frameRef, layerOnly);
}

ErrorCode DataPanelFrameServices::itemlist_remove_items(const UIDList& items) { return itemlist::remove_items(items); }

UIDList* DataPanelFrameServices::itemlist_pageframes(const UIDRef& pageRef, bool add_subframes, bool tagged_only,
	const cstring& layerName, int32 groupIndex, const cstring& name, bool)
{
	return itemlist::pageframes(pageRef, add_subframes, tagged_only, layerName, groupIndex, name);
}

UIDRef DataPanelFrameServices::page_get(int32 index) { return page::get(GetFrontDocument(), index); }

int32 DataPanelFrameServices::page_get2(const UIDRef& ref, bool, UIDRef* outRef)
{
	// The page reference is looked up separately from the number and is written before it,
	// whatever page::get2 then answers.
	if (outRef)
		*outRef = DataPanelPageServices::get_pageref(ref);
	return page::get2(ref);
}

UIDRef DataPanelFrameServices::page_get_spread_of_frame(const UIDRef& frameRef, int32& indexInSpread)
{
	// Set first so that each early return leaves -1 in the caller's variable.
	indexInSpread = -1;
	// Climbs from the item to its page and on to the spread; a null at any step ends in the null
	// reference.
	chierarchy* item = item_of(frameRef);
	cpage* page = item ? item->get_page() : nullptr;
	cspread* spread = page ? page->get_spread() : nullptr;
	if (!spread)
		return UIDRef();
	// The index is the page's position in its spread: the second page of a two-page spread gives
	// 1.
	for (int32 i = 0; i < spread->count_pages(); ++i)
		if (spread->get_page(static_cast<uint32>(i)) == page)
			indexInSpread = i;
	return spread->fUIDRef;
}

ErrorCode DataPanelFrameServices::copy_frames(const UIDList& frames, int32 pageNum, const cstring& layer_name,
	const PMPoint& position, bool doSelect, UIDList*& inserted, bool forInline, const UIDRef& hierarchyUIDRef)
{
	// The last two arguments are not open to callers of this entry and are fixed here.
	return FoskHelper().copy_frames(frames, pageNum, layer_name, position, doSelect, inserted, forInline,
		hierarchyUIDRef, false, UIDRef());
}

UIDList DataPanelFrameServices::filter_visibles(const UIDList& frames)
{
	if (frames.IsEmpty())
		return frames;
	return FoskHelper().filter_visibles(frames);
}

bool DataPanelFrameServices::has_facingpages(const UIDRef& docRef)
{
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	// The document is found through the database, so the comparison makes sure that docRef names
	// the document itself and not some other object in it. Two pages per spread answer true, one
	// answers false.
	return doc && GetUIDRef(doc) == docRef && doc->fPagesPerSpread > 1;
}

ErrorCode DataPanelFrameServices::handle_before_set_masterpage(const UIDRef&) { return 0; }

ErrorCode DataPanelFrameServices::embed_image(const UIDRef&, cimage*, int32, const PMReal&)
{
	// The exchange clears the flag before the alert opens, so a call arriving while it is shown
	// stays quiet. The 0 lets callers carry on as after a success.
	if (std::exchange(gEmbedImageAlert, false))
		CAlert::ErrorAlert(cstring("Cannot embed images, DataPanelServiceUtils::embed_image not supported."));
	return 0;
}

ErrorCode DataPanelFrameServices::embed_image(const UIDRef&, char*, int32, int32, const PMReal&)
{
	if (std::exchange(gEmbedDataAlert, false))
		CAlert::ErrorAlert(
			cstring("Cannot embed images into text frames, DataPanelServiceUtils::embed_image not supported."));
	return 0;
}
