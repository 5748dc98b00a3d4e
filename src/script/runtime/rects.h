#pragma once
// Rectangles (rect::) and rectangle lists (rectlist::) of scripts. A rectangle
// is a PMRect_ (left, top, right, bottom in points, never normalised); edges
// compare with the PMReal tolerance. Rectangles are registered with the run
// as kRect, lists as kRectList. A list owns its rectangles: it answers them
// as handles of its own entries, takes copies when rectangles are added, and
// a rectangle taken out of it (remove, remove_by_value, remove_pos) belongs
// to the run from then on (see valueargs.h).

#include "script/interpreter/intrinsic.h"
#include "script/runtime/valueargs.h"
#include "sdk/pmrect.h"

typedef scvalues::held<PMRect_> screct_t;
typedef scvalues::heldlist<PMRect_> PMRectList;

namespace screctlist {

// The bounding box of the list: the first rectangle united (Union, which
// skips zero and invalid rectangles) with each following one; (0, 0, 0, 0)
// and -1 for an empty list, else 0.
int bbox(PMRectList& list, PMRect_& result);

}  // namespace screctlist

namespace script {
extern const rowtable kRectRows;
}
