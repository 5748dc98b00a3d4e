#pragma once
// The box of one page item in the HTML export: an element with inline CSS for
// its size, transformation, insets, fill, corner radii and blend mode, a
// placement script, the item's content (story or image), its stroke overlay
// and the end of the box.
//
// Two forms, chosen by the group id: inside a product group (gid not 0) a
// division with the item's UID as id, placed by a script and followed by
// fit_parent; as an inline frame of a story (gid 0) only the style attribute
// of the inline frame element, whose page goes into its srcDoc attribute.

#include "base/basetypes.h"
#include "sdk/pmrect.h"

class chierarchy;

namespace html {

class htmlout;

// Visible everywhere (not switched off, not on a hidden layer) and with
// numbers that can be written; an item whose numbers cannot is recorded as
// an export problem.
bool is_shown(chierarchy& item);
// The whole item: nothing for a hidden item (0); the content's result is not
// used.
ErrorCode export_item(htmlout& out, chierarchy& item, long gid, long lastUID, const PMRect_& groupBBox,
	long moreIndents);
// The start and the end of the box.
ErrorCode html_start(htmlout& out, chierarchy& item, long gid, long lastUID, const PMRect_& groupBBox,
	bool zeroPadding, long moreIndents);
ErrorCode html_end(htmlout& out, chierarchy& item, long gid, long moreIndents);
// The stroke overlay with its fix_border call; nothing without a visible
// stroke.
ErrorCode html_draw_stroke(htmlout& out, chierarchy& item);

}  // namespace html
