#pragma once
// The built-in tables of the folder script/frame (frames: geometry and looks,
// fitting, text, threads, images, creation, layers, groups, templates and
// rules), each defined in the file of its rows; the host joins them into its
// table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kFrameRows;
extern const rowtable kFrameFitRows;
extern const rowtable kFrameTextRows;
extern const rowtable kFrameThreadRows;
extern const rowtable kFrameImageRows;
extern const rowtable kFrameImageFitRows;
extern const rowtable kFrameImageUrlRows;
extern const rowtable kFrameCreateRows;
extern const rowtable kFrameLayerRows;
extern const rowtable kFrameGroupRows;
extern const rowtable kFrameTemplateRows;
extern const rowtable kFrameRuleRows;

}  // namespace script
