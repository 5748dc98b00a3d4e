#pragma once
// Inside the frame module: the out-argument helper its bindings share and the
// bindings the row table (framerows.cpp) lists.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "edit/rowcodes.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/pmreal.h"
#include "sdk/resultcodes.h"
#include "sdk/uid.h"

namespace framerows {

using script::callargs;
using script::cinterpreter;

using rowcodes::kFrameNotFound;

// Writes the values as floats into the variables arguments first, first + 1,
// ... name (each only when given and not 0).
void put_floats(const callargs& a, int first, std::initializer_list<PMReal> values);

// Calls f with the frame object of argument 0: 1217 when argument 0 is no
// frame object, else 1115 (parameter missing) with fewer than least
// arguments.
template <class F>
int64_t on_frame_object(const callargs& a, F f, int least = 0)
{
	const UIDRef* ref = a.object<UIDRef>(0, script::kUIDRef);
	if (!ref)
		return kInvalidObjectErr;
	if (a.count() < least)
		return kParameterMissingErr;
	return f(*ref);
}

// The functions the frame module's rows (src/script/builtins.tsv) name.
#define FRAME_BINDING(name) int64_t name(cinterpreter& ip, callargs& a);
FRAME_BINDING(SI_is_valid)
FRAME_BINDING(SI_bbox)
FRAME_BINDING(SI_size)
FRAME_BINDING(SI_refpoint)
FRAME_BINDING(SI_getbbox_before_adapt)
FRAME_BINDING(SI_bbox_on_creation)
FRAME_BINDING(SI_moveto)
FRAME_BINDING(SI_resize)
FRAME_BINDING(SI_rotate)
FRAME_BINDING(SI_skew)
FRAME_BINDING(SI_scale)
FRAME_BINDING(SI_get_rotate)
FRAME_BINDING(SI_get_skew)
FRAME_BINDING(SI_get_scale)
FRAME_BINDING(SI_set_script_tag)
FRAME_BINDING(SI_get_script_tag)
FRAME_BINDING(SI_remove_script_tag)
FRAME_BINDING(SI_count_script_tags)
FRAME_BINDING(SI_get_nth_script_tag)
FRAME_BINDING(SI_set_frameinfoid)
FRAME_BINDING(SI_get_frameinfoid)
FRAME_BINDING(SI_set_objectstyle)
FRAME_BINDING(SI_get_objectstyle)
FRAME_BINDING(SI_set_creationdate)
FRAME_BINDING(SI_lock)
FRAME_BINDING(SI_unlock)
FRAME_BINDING(SI_is_locked)
FRAME_BINDING(SI_opacity)
FRAME_BINDING(SI_set_blending)
FRAME_BINDING(SI_set_overprint)
FRAME_BINDING(SI_get_opacity)
FRAME_BINDING(SI_get_overprint)
FRAME_BINDING(SI_get_blendmode)
FRAME_BINDING(SI_stroke)
FRAME_BINDING(SI_stroke_rgb)
FRAME_BINDING(SI_stroke_cmyk)
FRAME_BINDING(SI_get_stroke)
FRAME_BINDING(SI_get_stroke_color)
FRAME_BINDING(SI_color)
FRAME_BINDING(SI_color_rgb)
FRAME_BINDING(SI_color_cmyk)
FRAME_BINDING(SI_get_color)
FRAME_BINDING(SI_shadow)
FRAME_BINDING(SI_noshadow)
FRAME_BINDING(SI_wrap)
FRAME_BINDING(SI_getwrap)
FRAME_BINDING(SI_wrap_ignore)
FRAME_BINDING(SI_getwrap_ignore)
FRAME_BINDING(SI_wrap_invert)
FRAME_BINDING(SI_getwrap_invert)
FRAME_BINDING(SI_wrap_zorderbased)
FRAME_BINDING(SI_getwrap_zorderbased)
FRAME_BINDING(SI_wrap_side)
FRAME_BINDING(SI_getwrap_side)
FRAME_BINDING(SI_wrap_contour)
FRAME_BINDING(SI_getwrap_contour)
FRAME_BINDING(SI_set_corner)
FRAME_BINDING(SI_get_corner)
#undef FRAME_BINDING

}  // namespace framerows
