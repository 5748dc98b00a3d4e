#pragma once
// The clip settings of a frame's image: a clipping path or an alpha channel
// by name or index, with tolerances; the PDF output honours them when the
// page is written. The image rows (script/image) read and set them.
//
// Failure: integer codes; 1226 an index out of range, -1 a frame without
// image content, 1286 an alpha index without channel name.

#include <cstdint>

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

namespace image {

// Getters of the clip record for other areas (the stored values; -1 or an
// empty text without image content).
cstring pathname(const UIDRef& frameRef, int32 index);
int32 clipindex(const UIDRef& frameRef);
cstring alpha_pathname(const UIDRef& frameRef);
int32 alphaindex(const UIDRef& frameRef);

// Index -2 changes nothing; -3 and -4 store 0 for clipping paths.
int32 setclip(const UIDRef& frameRef, int32 index, const cstring& name, double tolerance, double minPathSize,
	double inset, uint32 flags, bool clipToFrame);
int32 set_alpha_channel(const UIDRef& frameRef, int32 index, const cstring& name, double tolerance, double minPathSize,
	double inset, uint32 flags, int64_t threshold, bool clipToFrame);

}  // namespace image
