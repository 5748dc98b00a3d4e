// The fill colour and opacity an in-text tag asks of its frame, through
// the frame module's colour functions.

#include "script/frame/framescript.h"
#include "script/text/mytag.h"

namespace textmodel {

void apply_fill(const mytag& tag, const UIDRef& frame)
{
	if (tag.color.active) {
		// A name that resolves to no swatch leaves the fill as it is.
		const UID c = tag.color.name.empty() ? cscolor::get(cstring(), tag.color.red, tag.color.green, tag.color.blue)
											 : cscolor::get(tag.color.name, 0L, 0L, 0L);
		if (c != UID())
			frame::color(frame, c, -1, -1, PMReal(-1));
	}
	if (tag.opacity.active)
		frame::opacity(frame, 0, PMReal(tag.opacity.val), tag.opacity.mode, -1);
}

}  // namespace textmodel
