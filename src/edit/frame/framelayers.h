#pragma once
// A frame's place in its document: visibility, printing, names, its layer,
// its place in the stacking order and the relation between master items and
// their local copies on document pages.
//
// Failure: integer codes; 115 no page item (visibility), 1244 no frame or
// document, 1219 no such page, -1 nothing found or done.

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace frame {

// Visibility (the item's IID_IVISIBLE property) and printing
// (IID_INONPRINTABLE); 115 for no page item.
ErrorCode show(const UIDRef& frameRef, bool visible);
bool is_hidden(const UIDRef& frameRef);
ErrorCode set_printable(const UIDRef& frameRef, bool printable);
bool get_printable(const UIDRef& frameRef);

// The name of the item's layer ("" for no page item).
cstring get_layer(const UIDRef& frameRef);
// Moves the items (only themselves: group members keep their layers) onto
// the layer: -1 for no layer or a locked one without autoUnlock; items on a
// locked layer stay without autoUnlock (0). Layers unlocked here are locked
// again.
ErrorCode move_to_layer(const UIDList& items, const UIDRef& layerRef, bool autoUnlock);
// By name or by index (below 0 or past the last: the last layer) of the
// item's document: 1244 without document, -1 for no such layer.
ErrorCode move_to_layer(const UIDRef& item, const cstring& layerName, bool autoUnlock);
ErrorCode move_to_layer(const UIDRef& item, int32 layerIndex, bool autoUnlock);

// Place in the stacking order of the frame's spread, 1 the frontmost
// (with onlyOverlapping among the frames overlapping it); -1 for no frame.
int32 get_z_order(const UIDRef& frameRef, bool onlyOverlapping);
// Whether the frame stands in front of (front) or behind everything it
// overlaps; false for no page item.
bool in_front_or_back(const UIDRef& frameRef, bool front);

// The name the user gave the frame: -1 for no page item, else 0.
ErrorCode set_name(const UIDRef& frameRef, const cstring& name);
// The frame's name: which 2 the name the user gave (maybe empty), 1 the
// name it has without one (the image's file name, the start of the text,
// or the message key of its kind; cut to 32 bytes at a character boundary
// with "..." appended), otherwise the given name or, without one, the name
// it has without one. Empty for no page item.
cstring get_name(const UIDRef& frameRef, int64_t which);

// Master items: whether masterItem is overridden on page pgNum (pageItem
// the local copy), whether pageItem is the local copy of a master item.
bool is_masteritem_overriden(const UIDRef& masterItem, int32 pgNum, UIDRef& pageItem);
bool is_overriden_masteritem(const UIDRef& pageItem, UIDRef& masterItem);
// The local copy of masterItem on page pgNum, made when there is none:
// 1219 for pgNum below 1, -1 for no master item, page or copy.
ErrorCode override_masteritem(const UIDRef& masterItem, int32 pgNum, UIDRef& newItem);
// Deletes the local copy (its whole top group) so the master item shows
// again: 0 also for an item that is no local copy; -1 for the null reference.
ErrorCode remove_masteritem_override(const UIDRef& pageItem);

}  // namespace frame
