// The script row frame::fit_image, on the fitting of
// edit/frame/frameimage_place.h.

#include <algorithm>
#include <cmath>
#include <string>

#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framethread.h"
#include "facades/cmdutils.h"
#include "facades/framecontentfacade.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/frameimage.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/runtime/framequery.h"
#include "sdk/calert.h"

using namespace script;

namespace framerows {

namespace {

// Maps a script's method number, 0 to 5, to one fitting call on the frame in argument 0. The frame
// is resolved first, then the method is range checked, and only then is an image looked for, so a
// bad method number is reported even for an empty frame. Methods 0 to 4 act on the image or frame
// as they are, while method 5 runs the placement again through frame::place_again.
constexpr int64_t kMissing = -1199;

int64_t SI_fit_image(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = frame::scriptable::query_frame(ip, a, 0);
	if (!ref || !frame::page_item(ref))
		return kFrameNotFound;
	const int64_t method = a.integer(1, 0);
	if (method < 0 || method > 5)
		return kMissing;
	// A frame without an image counts as success with nothing to fit.
	if (!frame::has_image(ref))
		return 0;
	switch (method) {
	case 0: {
		const float c = a.number(5, 0.0f);
		frame::fit_content(ref, true, true, PMRect_(c, c, c, c));
		return 0;
	}
	case 1:
		frame::fit_content(ref, false, true, PMRect_());
		return 0;
	case 2:
		frame::fit_content(ref, true, false, PMRect_());
		return 0;
	case 3:
		if (frame::is_inline(ref))
			return 0;
		return frame::fit_frame_to_image(ref);
	case 4:
		return frame::page_item(ref)->align_image(PMRect_::kCenterReferencePoint, 0);
	default:
		break;
	}
	// Method 5: placed again by the given or the stored placement.
	if (a.count() >= 3)
		return frame::place_again(ref, true, static_cast<int32>(a.integer(2, 5)), a.number(3, 0.0f),
			a.number(4, 1.0f));
	// With given false, place_again replaces the 5, 0.0f and 1.0f passed here.
	return frame::place_again(ref, false, 5, 0.0f, 1.0f);
}

}  // namespace

}  // namespace framerows

#include "builtin_table_frameimage_fit.inc"
