// The frame module's out-argument helper and the row table of the frame module.

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "facades/itemref.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/strings.h"
#include "text/ctextmodel.h"

using namespace script;

namespace framerows {

void put_floats(const callargs& a, int first, std::initializer_list<PMReal> values)
{
	int i = first;
	for (const PMReal& v : values)
		a.put_real(i++, ToDouble(v));
}

namespace {

const INTRINSIC kFrameIntrinsics[] = {
	{"frame::is_valid", SI_is_valid, int_},
	{"frame::bbox", SI_bbox, int_, 5, kParameterMissingErr},
	{"frame::size", SI_size, int_, 3, kParameterMissingErr},
	{"frame::get_size", SI_size, int_, 3, kParameterMissingErr},
	{"frame::refpoint", SI_refpoint, int_, 4, kParameterMissingErr},
	{"frame::getbbox_before_adapt", SI_getbbox_before_adapt, int_},
	{"frame::bbox_on_creation", SI_bbox_on_creation, int_, 5, kParameterMissingErr},
	{"frame::moveto", SI_moveto, int_, 3, kParameterMissingErr},
	{"frame::resize", SI_resize, int_, 3, kParameterMissingErr},
	{"frame::rotate", SI_rotate, int_, 2, kParameterMissingErr},
	{"frame::skew", SI_skew, int_, 2, kParameterMissingErr},
	{"frame::scale", SI_scale, int_, 3, kParameterMissingErr},
	{"frame::get_rotate", SI_get_rotate, float_},
	{"frame::get_skew", SI_get_skew, float_},
	{"frame::get_scale", SI_get_scale, int_},
	{"frame::set_script_tag", SI_set_script_tag, int_},
	{"frame::get_script_tag", SI_get_script_tag, string_},
	{"frame::remove_script_tag", SI_remove_script_tag, int_},
	{"frame::count_script_tags", SI_count_script_tags, int_},
	{"frame::get_nth_script_tag", SI_get_nth_script_tag, int_, 2, kParameterMissingErr},
	{"frame::set_frameinfoid", SI_set_frameinfoid, int_},
	{"frame::get_frameinfoid", SI_get_frameinfoid, string_},
	{"frame::set_objectstyle", SI_set_objectstyle, int_, 2, kParameterMissingErr},
	{"frame::get_objectstyle", SI_get_objectstyle, string_},
	{"frame::set_creationdate", SI_set_creationdate, int_},
	{"frame::lock", SI_lock, int_},
	{"frame::unlock", SI_unlock, int_},
	{"frame::is_locked", SI_is_locked, int_},
	{"frame::opacity", SI_opacity, int_},
	{"frame::set_blending", SI_set_blending, int_},
	{"frame::set_overprint", SI_set_overprint, int_},
	{"frame::get_opacity", SI_get_opacity, float_},
	{"frame::get_blending", SI_get_opacity, float_},
	{"frame::get_overprint", SI_get_overprint, int_, 2, 0},
	{"frame::get_blendmode", SI_get_blendmode, int_},
	{"frame::stroke", SI_stroke, int_},
	{"frame::stroke_rgb", SI_stroke_rgb, int_, 4, kParameterMissingErr},
	{"frame::stroke_cmyk", SI_stroke_cmyk, int_, 5, kParameterMissingErr},
	{"frame::get_stroke", SI_get_stroke, int_},
	{"frame::get_stroke_color", SI_get_stroke_color, int_},
	{"frame::color", SI_color, int_, 2, kParameterMissingErr},
	{"frame::color_rgb", SI_color_rgb, int_, 4, kParameterMissingErr},
	{"frame::color_cmyk", SI_color_cmyk, int_, 5, kParameterMissingErr},
	{"frame::get_color", SI_get_color, int_},
	{"frame::shadow", SI_shadow, int_},
	{"frame::noshadow", SI_noshadow, int_},
	{"frame::wrap", SI_wrap, int_, 2, kParameterMissingErr},
	{"frame::getwrap", SI_getwrap, int_},
	{"frame::wrap_ignore", SI_wrap_ignore, int_, 2, kParameterMissingErr},
	{"frame::getwrap_ignore", SI_getwrap_ignore, int_},
	{"frame::wrap_invert", SI_wrap_invert, int_, 2, kParameterMissingErr},
	{"frame::getwrap_invert", SI_getwrap_invert, int_},
	{"frame::wrap_zorderbased", SI_wrap_zorderbased, int_, 2, kParameterMissingErr},
	{"frame::getwrap_zorderbased", SI_getwrap_zorderbased, int_},
	{"frame::wrap_side", SI_wrap_side, int_, 2, kParameterMissingErr},
	{"frame::getwrap_side", SI_getwrap_side, int_},
	{"frame::wrap_contour", SI_wrap_contour, int_, 2, kParameterMissingErr},
	{"frame::getwrap_contour", SI_getwrap_contour, int_},
	{"frame::set_corner", SI_set_corner, int_},
	{"frame::get_corner", SI_get_corner, int_},
};

}  // namespace

}  // namespace framerows

namespace script {
const rowtable kFrameRows = {framerows::kFrameIntrinsics, std::size(framerows::kFrameIntrinsics)};
}  // namespace script
