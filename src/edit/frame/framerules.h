#pragma once
// Script access to the layout rules of frames: nails, magnets and rule
// actions of the frame-policy engine, the volatile marker, and the
// area-build chains (frames laid out in order inside an area frame).
//
// Nails, magnets and rule actions go to the frame-policy services through
// their start-up hooks (edit/frame/policyhooks.h); magnets are listed as
// handles that name one chain of one frame's policy and are resolved again
// at every use (a handle whose frame or chain is gone answers like 0).
// Applying layout rules runs nothing and answers 0.
//
// Area builds (settings of layout frames, chains of layout frames, the
// elements built into them) go to the area-build services of the layout-rule
// layer through their start-up hooks (edit/frame/areahooks.h); their state
// lives in script tags of the frames, hidden from the script-tag listing.
//
// Failure: integer codes (1115 missing arguments, 1244 no frame, 1217 no
// list, 802 no policy data, -1 as the rows say).

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/uid.h"

namespace frame {

// The side code of a script magnet side (0 left 6, 1 top 7, 2 right 4, 3
// bottom 5); -1 for any other value.
int32 magnet_side(int64_t side);

// The volatile marker (script tag "dovant_volatile" exactly "1").
ErrorCode set_volatile(const UIDRef& frameRef, short state);
bool get_volatile(const UIDRef& frameRef);

// Area-build layout values.
namespace area {
enum mode : int32 { kInvalidMode = 0, kColumn = 1, kRow = 2 };
enum alignment : int32 { kInvalidAlignment = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4, kCenter = 5, kJustify = 6 };
}  // namespace area

// Parameter number 0 to 12 as the rows number them; set answers -1 for an
// invalid number or value (nothing set) and otherwise the setting's write,
// get -1 for an invalid number. value is the script value, real the float
// of 10 and 11 (read back in real).
ErrorCode set_area_build_parameter(const UIDRef& frameRef, int32 param, int64_t value, double real);
int64_t get_area_build_parameter(const UIDRef& frameRef, int32 param, double& real);

}  // namespace frame

namespace document {
// The size (width, height) of the page pageRef names: 0; 1219 for the null
// reference, -1 for a reference that names no page (newSz unchanged).
ErrorCode GetPageSize(const UIDRef& pageRef, PMPoint& newSz);
}  // namespace document
