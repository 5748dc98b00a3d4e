#pragma once
// The frame, page and item-list entries of the data-panel services that the
// placeholder, layout-rule and product code reach through
// IDataPanelServiceUtils (services/datapanelservice.h inherits these
// members). Most forward to the frame, item-list, page and document modules
// of the script layer and answer what they answer; the two image embeddings
// are not offered and show their alert once per run.
//
// Ownership: the lists answered by pointer (itemlist_intersections,
// itemlist_pageframes, the inserted list of copy_frames) are new lists of the
// caller, null when nothing was made.
//
// Threads: main thread only; the warn-once flags are process-wide.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cimage;
namespace Geometry {
enum BoundsKindCode : int32;  // edit/frame/framescript.h
}

class DataPanelFrameServices {
public:
	// The script tag key of the frame; "" for none.
	static cstring frame_get_script_tag(const UIDRef& frameRef, const cstring& key);
	static ErrorCode frame_set_script_tag(const UIDRef& frameRef, const cstring& key, const cstring& value);
	// The label of the frame's smart-item data; "" for none.
	static cstring frame_get_label(const UIDRef& frameRef);
	static bool16 frame_getvolatile(const UIDRef& frameRef);
	// The frame's bounds of boundsKind, in page coordinates or, with
	// spreadRel, spread coordinates (coordinates adds nothing to that
	// choice); -1 for no page item.
	static ErrorCode frame_bbox(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel,
		int32 coordinates, Geometry::BoundsKindCode boundsKind, bool forExport);

	// The volatile marker of every item of the list; the first failure
	// ends the walk and is answered.
	static ErrorCode itemlist_setvolatile(const UIDList& li, short state);
	// The common path bounds of the frames (empty for none); pathType adds
	// nothing to them.
	static PMRect_ itemlist_bbox(const UIDList& frames, bool spreadRel, int32 pathType);
	static ErrorCode itemlist_move_items_to(const UIDList& items, const PMReal& left, const PMReal& top,
		int32 newPage);
	static ErrorCode itemlist_move_items_by(const UIDList& items, const PMReal& x, const PMReal& y);
	static UIDList* itemlist_intersections(const UIDRef& frameRef, bool layerOnly);
	static ErrorCode itemlist_remove_items(const UIDList& items);
	// The page's items under the layer, group and name filters; the items
	// of a page do not reach onto the pasteboard, so includePBItems adds
	// none.
	static UIDList* itemlist_pageframes(const UIDRef& pageRef, bool add_subframes, bool tagged_only,
		const cstring& layerName, int32 groupIndex, const cstring& name, bool includePBItems);

	// Page index (1-based) of the front document; the null reference for
	// none.
	static UIDRef page_get(int32 index);
	// The 1-based number of the page holding ref (page::get2); outRef, when
	// given, receives that page (the null reference for none). queryNearest
	// adds nothing: an item beside its page counts on it.
	static int32 page_get2(const UIDRef& ref, bool queryNearest, UIDRef* outRef);
	// The spread of the page holding the frame and the page's 0-based index
	// in it; the null reference (index -1) for none.
	static UIDRef page_get_spread_of_frame(const UIDRef& frameRef, int32& indexInSpread);

	// FoskHelper::copy_frames onto page pageNum (1-based) with the copies'
	// box at position.
	static ErrorCode copy_frames(const UIDList& frames, int32 pageNum, const cstring& layer_name,
		const PMPoint& position, bool doSelect, UIDList*& inserted, bool forInline, const UIDRef& hierarchyUIDRef);
	// The frames not marked built, last first (FoskHelper::filter_visibles);
	// an empty list comes back as a copy.
	static UIDList filter_visibles(const UIDList& frames);

	// Whether the document has more than one page per spread; false for no
	// document.
	static bool has_facingpages(const UIDRef& docRef);
	// Nothing to prepare before a master page is set: 0.
	static ErrorCode handle_before_set_masterpage(const UIDRef& pageRef);
	// Embedding images is not offered: the alert once per run, 0.
	static ErrorCode embed_image(const UIDRef& frameRef, cimage* img, int32 alig, const PMReal& sz);
	static ErrorCode embed_image(const UIDRef& frameRef, char* data, int32 dataSize, int32 alig, const PMReal& sz);
};
