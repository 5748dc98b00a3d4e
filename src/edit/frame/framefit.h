#pragma once
// Fitting a text frame to its text, and measuring how much of its story a
// frame shows. Measuring never draws: the story is laid out on the scratch
// canvas (text/scratchcanvas.h) in blind mode and the frame is resized about
// a reference point.
//
// Two ways: a plain single-column rectangle is made very high, the story is
// flowed into it once and the frame takes the height of the placed text
// (and, for one line, its width); a frame with a shape of its own or several
// columns is searched step by step (grow by 100 pt, shrink by 10 pt, grow by
// 2 pt until the text fits again). A frame holding an image is fitted to its
// image instead.
//
// Failure: -1 nothing was fitted (no frame, no story, empty text, a frame
// missing from its chain); 1107 a later frame of the chain has no page item.
// A kit failure while measuring ends the pass and the frame gets the size it
// had before (unless a table needs a larger frame, then it is grown to the
// table height the kit reported and fitted again).
//
// Threads: main thread only (the scratch canvas is process-wide).

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace frame {

// Fits (overset null) or measures (overset given: the frame keeps its size,
// *overset receives the share of the story that did not fit, 1 for table
// rows left over, 0 when the story ends here or goes on in a next frame).
// width and height receive the fitted size on the direct way (the placed
// text size when measuring). constantWidth false lets a one-line text set
// the width. lastFrameWithText: the chain frame in which the flow ended;
// textflowResult: the reason the last flow stopped ("undef" when none ran).
ErrorCode fit(const UIDRef& frameRef, int refpoint, PMReal& width, PMReal& height, bool constantWidth,
	long* overset, UIDRef* lastFrameWithText, cstring* textflowResult);

}  // namespace frame
