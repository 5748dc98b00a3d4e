#pragma once
// Repeating elements: frames whose smart-item data (tag slot 49,
// edit/frame/frametemplate.h) has the type link (1) or fixed link (3).
// Before a page item's placeholders are loaded and built, its repeating
// elements are stretched down to the bottom margin of their page; afterwards
// each is fitted to the elements built into it. DataPanelPageServices
// (pagequeries.h) offers both steps as enlarge_repeating_elements and
// shrink_repeating_elements.
//
// A frame takes part when it belongs to an area-build chain (script tag
// kAreaBuildChainID holding a number of 0 or more), or when its placeholder
// tag has a placeholder id, the related-to id 6, a format above 0 and a
// record id whose first number is above 0. The placeholder tag of this
// program keeps no related-to id and no format, so only frames of area-build
// chains take part.
//
// The area-build layouts of a frame are the chains of the layout rules, as
// they hand them down at start-up (edit/frame/areahooks.h; none before);
// the shrink step
// takes the layout lookup as a parameter so that the tests can give one.
//
// Failure: 1232 for an empty frame list, 1219 when enlarging meets a frame
// on no page (later frames unchanged); resize results are not used.
//
// Threads: main thread only.

#include <map>

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace repeating {

// Smart-item types of repeating elements.
enum smart_type : int32 { kNormal = 0, kLink = 1, kRepeat = 2, kLinkFixed = 3 };

constexpr ErrorCode kEmptyFrameList = 1232;
constexpr ErrorCode kNoPage = 1219;
// The height a repeating element starts from when it is fitted.
constexpr double kMinHeight = 4.0;

// Master frame UID of an area-build layout -> frames of the asked list that
// belong to it.
using layout_map = std::map<UID, UIDList>;
using layout_lookup = layout_map (*)(const UIDList& frames);

// The area-build chain id of a frame (script tag kAreaBuildChainID); -1 for
// none, no page item or a value that is not a number of 0 or more.
int32 area_build_chain_id(const UIDRef& frameRef);
// The area-build layouts of the frames: master frame -> the other frames of
// its chain.
layout_map area_build_layout_frames(const UIDList& frames);
// The frame takes part in the two steps (see above).
bool takes_part(const UIDRef& frameRef);
// The frame's smart-item type is link or fixed link.
bool is_repeating(const UIDRef& frameRef);

// Stretches each taking-part repeating element of frames to its own width and
// the height from its top to the bottom margin of its page (top left fixed).
ErrorCode enlarge(const UIDList& frames);
// Fits each taking-part repeating element of frames to the frames built from
// its area's master (builtElements: frame UID -> frames built from it) that
// intersect it: their common height, or kMinHeight when none does (top left
// fixed). A repeating element that no frame intersects (not on a page) ends
// the pass; one without an area-build layout is left as it is.
ErrorCode shrink(const UIDList& frames, std::map<UID, UIDList> builtElements,
	layout_lookup layouts = area_build_layout_frames);

}  // namespace repeating
