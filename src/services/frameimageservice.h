#pragma once
// The file import's fitting for the frame functions of scripts: the start-up
// hands place_content down through script::hooks, so that
// frame::place_content (edit/frame/frameimage_place.h) applies placement
// codes through ImportFile::place_content, with its image scale cap.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "sdk/uid.h"

namespace frameimageservice {

ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale);

}  // namespace frameimageservice
