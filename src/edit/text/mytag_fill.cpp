// The frame attributes an in-text tag asks of its frame (columns, shape,
// fill, stroke, opacity, shadow, vertical justification, text wrap,
// fitting options), through the frame module's functions, in this order.

#include <algorithm>
#include <cstdlib>

#include "edit/frame/framecreate.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/framescript.h"
#include "edit/text/mytag.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace {

// A swatch by name, or for an empty name by its rgb components; 0 for a
// name that resolves to none.
UID swatch(const cstring& name, int32 red, int32 green, int32 blue)
{
	return name.empty() ? cscolor::get(cstring(), red, green, blue) : cscolor::get(name, 0L, 0L, 0L);
}

void apply_shape(const mytag::shape_v& s, const UIDRef& frame)
{
	switch (s.type) {
	case 1:
		frame::oval(frame);
		break;
	case 2:
		frame::polygon(frame, s.sides, 0);
		break;
	case 3:
		frame::polygon(frame, s.sides, s.star_inset);
		break;
	case 4:
		frame::spline(frame);
		break;
	default:
		break;
	}
}

}  // namespace

void apply_frame_attributes(const mytag& tag, const UIDRef& ref)
{
	chierarchy* item = frame::page_item(ref);
	if (!item)
		return;
	if (tag.columns.active)
		item->fColumns = std::max(1, tag.columns.cols);
	apply_shape(tag.shape, ref);
	if (tag.color.active) {
		// A name that resolves to no swatch leaves the fill as it is.
		if (const UID c = swatch(tag.color.name, tag.color.red, tag.color.green, tag.color.blue); c != UID())
			frame::color(ref, c, -1, -1, PMReal(-1));
	}
	if (tag.stroke.active) {
		const auto& s = tag.stroke;
		// An unresolved stroke colour (0) leaves the colour and sets the rest.
		const UID gap = s.hasGapColor ? swatch(s.gapname, s.gapred, s.gapgreen, s.gapblue) : UID();
		frame::stroke(ref, swatch(s.name, s.red, s.green, s.blue), s.width, static_cast<float>(s.tint), -1, s.type,
			gap, static_cast<float>(s.gaptint), -1, s.align, static_cast<float>(s.miter));
	}
	if (tag.opacity.active)
		frame::opacity(ref, 0, PMReal(tag.opacity.val), tag.opacity.mode, -1);
	if (tag.shadow.active) {
		const auto& s = tag.shadow;
		if (const UID c = swatch(s.name, s.red, s.green, s.blue); c != UID())
			frame::shadow(ref, c, s.opac, s.mode, s.dx, s.dy, s.blur);
	}
	if (tag.vignette.active) {
		const auto& v = tag.vignette;
		frame::vignette(ref, v.corner, v.width, v.mode, v.out_opacity, v.in_opacity);
	}
	if (tag.vjust.active && item->fTextData)
		item->fTextData->fVerticalJustification = static_cast<Text::VerticalJustification>(tag.vjust.value);
	if (tag.vwrap.active) {
		const auto& w = tag.vwrap;
		frame::wrap_ignore(ref, w.ignore == 0);
		if (w.ignore != 0) {
			frame::wrap(ref, std::abs(w.mode), w.l, w.t, w.r, w.b);
			if (w.mode < 0)
				frame::wrap_invert(ref, true);
		}
	}
	if (tag.vfitting.active) {
		const auto& f = tag.vfitting;
		frame::set_fitting_options(ref, f.refpoint, f.fitting, PMRect_(f.cl, f.ct, f.cr, f.cb), f.do_auto != 0,
			f.do_apply != 0);
	}
}

}  // namespace textmodel
