#pragma once
// Re-flowing the pages built from page templates after products were placed,
// removed or replaced: the product service's reorganizer started from the
// first frame of a page (by position), at one of four levels, and the page
// grid written into the tagged frames of a page before its re-flow.
//
// Only a page carrying a page template is reorganized; the first refusal of
// a page without one shows an alert (once per run), later ones answer -1
// silently. The course is written to the main log.
//
// Failure: -1 for a page without page template (page_applygrid also for a
// page without tagged frame), else the reorganizer's code; 0 for level NONE
// and when no frame is found from the page on.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

namespace server {

// Four-character codes stored as 32-bit integers.
enum class ReorganizeLevel : int32 {
	FULL = 0x69515246,        // 'iQRF': from the page on, every spread changed
	PAGE = 0x69515243,        // 'iQRC': this page only
	SUBSEQUENT = 0x69515253,  // 'iQRS': behind a frame, preferring existing pages
	NONE = 0x6951524E,        // 'iQRN': nothing is done
};

// Whether the alert of a page without page template was shown in this run
// (it is shown once a run).
extern bool stNoTemplateAlerted;

// Re-flows from the first frame of pageRef on (searching the following pages
// while a page has no frames). behindRef (or the start frame) is the frame
// to re-flow behind at SUBSEQUENT, which also leaves "prefer existing pages"
// set in the context. internalcall and doSave change nothing.
ErrorCode reorganize(CmdContext& cmdContext, const UIDRef& pageRef, const UIDRef& behindRef, ReorganizeLevel reorg,
	bool internalcall, bool doSave);
// Writes gridID into every tagged frame of the page, then reorganizes it at
// reorg; -1 when no frame was changed.
ErrorCode page_applygrid(CmdContext& cmdContext, const UIDRef& pageRef, long gridID, ReorganizeLevel reorg);

}  // namespace server
