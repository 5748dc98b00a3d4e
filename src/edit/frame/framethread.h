#pragma once
// Text chains, frames in text, frame kinds, text columns, the parent of a
// frame and frame deletion, for scripts and the rest of the system.
//
// A chain is the list of page items along fNext / fPrev through which one
// story flows; linking a frame behind another deletes the story the linked
// frame held. An inline frame is a page item whose parent is a story.
//
// Failure: integer codes; -1 a missing page item, 1107 a reference that is
// no page item, 1116 an empty reference, 1121 no parent frame, 200 an
// anchored frame without story, 1217 a negative column count.

#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class svgcoords;
class svgoptions;
class XMLNode;

namespace frame {

// The next frame of the chain (toRef, the null reference for none) and the
// positions of both frames in their story's frame list (-1 when absent).
// 1 with a next frame, 0 without, -1 for the null reference.
ErrorCode get_link(const UIDRef& frameRef, UIDRef& toRef, long& fromPos, long& toPos);
// Links to behind from: get_link's answer when it is not 0 (1: from has a
// next frame already, nothing changes); 0 for the null `to`; -1 when a page
// item is missing or the link cannot be made.
ErrorCode link(const UIDRef& from, const UIDRef& to);

// Frame kinds: inline (the parent is a story), graphic (holds image data),
// text (holds a story or shows one of a chain; no group or image data).
bool is_inline(const UIDRef& frameRef);
// Takes an inline frame out of its story's text (the frame stays): false
// when the frame stands in no story, else true with the story's answer in
// result.
bool release_inline(const UIDRef& frameRef, ErrorCode& result);
bool is_graphicframe(const UIDRef& frameRef);
bool is_textframe(const UIDRef& frameRef);
// True unless the frame holds an image object with an image (a text frame
// counts as empty); false for the null reference.
bool is_empty_graphicframe(const UIDRef& frameRef);

// Columns and gutter (a negative gutter means 12 pt). -1 for no page item,
// 1217 for a negative count (nothing changes); 0 columns are stored as
// given (the text layout treats every count below 1 as one column).
ErrorCode create_columns(const UIDRef& frameRef, int32 numCols, const PMReal& gutter);
// The number of columns, gutter in points; 0 and gutter 0 for no page item.
int32 count_columns(const UIDRef& frameRef, PMReal& gutter);

// Deletes any page item: 0, or -1 for the null reference or no page item.
ErrorCode delete_textframe(const UIDRef& frameRef);

// The group holding the frame, or for a frame anchored in text the frame
// showing its anchor (textPos: the anchor position). 1121 no parent frame,
// 1116 empty reference, 1107 no page item, 200 anchored without story.
ErrorCode parent(const UIDRef& inRef, UIDRef& outRef, int32& textPos, bool queryTextframe);

// The SVG geometry of a page item into the collector result: one frame
// record (kind: oval for circles and ovals, rectangle for rectangles and
// squares, graphic frame otherwise; box with the outer stroke, centre,
// rotation, no skew) with the anchor points of every path, relative to
// the stroke box (plus the box's left top with isinline). With an offset
// every record of the collector moves by it. 0; a reference that names no
// page item adds nothing.
ErrorCode get_svgcoords(const UIDRef& frameRef, svgcoords* result, double xoff, double yoff, bool isinline);
// As above with a collector of its own (the option lists borrowed, null
// for the defaults); the nodes of its bounding boxes and areas are
// appended to bboxParent and areaParent (each may be null), which own
// them.
ErrorCode get_svgcoords(const UIDRef& frameRef, XMLNode* bboxParent, XMLNode* areaParent,
	const svgoptions* bboxOptions, const svgoptions* areaOptions, double xoff, double yoff, bool isinline);

}  // namespace frame
