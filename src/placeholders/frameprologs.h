#pragma once
// What the frame action scripts' prologs (prologs.h) are made from: the
// frame's image link and the prolog values of a frame's action.
//
// Threads: main thread only.

#include <cstdint>
#include <string>

#include "base/cstring.h"
#include "placeholders/prologs.h"

namespace placeholders {

// The path of the frame's image link (empty without one).
cstring link_of(const UIDRef& frame);

// The values of a frame action's prolog: the tag, the action, the document
// id of frame's document and the function variables vars, whose names and
// values become lists of cells.
prolog_values frame_values(prolog_objects& cells, IDataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& frame,
	FuncVars vars);

}  // namespace placeholders
