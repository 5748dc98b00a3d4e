#pragma once
// The frame row of the placeholder:: script functions: build (the build
// placeholders of a frame). The driver adds the table to the host's at
// start-up (script::add_rows).
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"

namespace script {
struct script_outdata;
}

namespace placeholder {

// Runs the build actions of ref's frame placeholders; 0.
ErrorCode build(const UIDRef& ref, script::script_outdata* outdata, bool retainExisting, UIDList* retainedFrames);
// The path of the image the frame shows (empty without one), slashes for
// backslashes.

extern const script::rowtable kFrameRows;

}  // namespace placeholder
