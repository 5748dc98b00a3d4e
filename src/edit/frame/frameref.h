#pragma once
// The frame primitives other areas call with a UIDRef, apart from the rest
// of the frame operations (edit/frame/framescript.h includes this header;
// code that also sees the item layer's bounds kinds of items/frameimage.h
// includes only this one): the page item of a reference, bounds of a type
// code, moves, resizes and script tags. How a script row finds its frame is
// script/runtime/framequery.h.

#include "base/cstring.h"
#include "items/chierarchy.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace frame {

// The page item ref names; null for the null reference, a reference into a
// database of no open document (its document was closed) or no page item.
chierarchy* page_item(const UIDRef& ref);

// The box of a type code (0 inner, 1 path, 2 outer, 3 to 5 unrotated;
// other codes path); (0, 0, 0, 0) on failure.
PMRect_ get_bbox(const UIDRef& frameRef, int type);

// Puts the frame's outermost frame onto page (1-based; 1219 when there is
// none; 0 or less: its own page) and moves it so that the left top corner of
// its path bounds lands on lefttop. An x below -1e20 gives -1.
ErrorCode moveto(const UIDRef& frameRef, const PMPoint& lefttop, int32 page);
ErrorCode resize(const UIDRef& frameRef, const PMPoint& size, int32 refpoint);

// Script tags (ordered key-value texts; some keys are hidden from the
// listing).
cstring get_script_tag(const UIDRef& frameRef, const cstring& key);
ErrorCode remove_script_tag(const UIDRef& frameRef, const cstring& key);


}  // namespace frame
