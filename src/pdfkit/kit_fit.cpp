/*
 * Turns placement options into scale, offset, rotation and an optional clipping box, then into
 * matrices and content operators. fit_object applies the box after scale and position are read,
 * since fitting multiplies the requested scale and the offsets need the final size. Offsets and
 * box corners stay in unrotated, y-up coordinates around the reference point; box_matrix alone
 * adds the rotation and the top-down flip.
 */
#include "pdfkit/kit_fit.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace pdfkit {

namespace {

// One item of position: a percentage or a keyword of the given axis.
double position_item(const std::string& item, bool horizontal)
{
	double v = 0;
	std::string s = item;
	if (!s.empty() && s.back() == '%')
		s.pop_back();
	// Numbers are tried before keywords, and keywords are compared with the unstripped item, so
	// "50%" gives 50 but "left%" fails.
	if (parse_number(s, v))
		return v;
	const char* t = item.c_str();
	if (strcasecmp(t, "center") == 0)
		return 50;
	if (horizontal && strcasecmp(t, "left") == 0)
		return 0;
	if (horizontal && strcasecmp(t, "right") == 0)
		return 100;
	if (!horizontal && strcasecmp(t, "bottom") == 0)
		return 0;
	if (!horizontal && strcasecmp(t, "top") == 0)
		return 100;
	fail(kErrOptionValue, "Option 'position' has bad value '" + item + "'");
}

}  // namespace

double placement::width() const
{
	return w * sx;
}

double placement::height() const
{
	return h * sy;
}

placement fit_object(double w, double h, const optlist& opts, bool allowScale)
{
	placement pl;
	pl.w = w;
	pl.h = h;
	std::vector<double> v;
	if (allowScale && opts.get_numbers("scale", v, 1, 2)) {
		pl.sx = v[0];
		pl.sy = v.size() > 1 ? v[1] : v[0];
		if (pl.sx == 0 || pl.sy == 0)
			fail(kErrOptionValue, "Option 'scale' must not be 0");
	}
	opts.get_number("rotate", pl.rotate);

	double px = 0, py = 0;
	std::vector<std::string> items;
	if (opts.get_items("position", items)) {
		if (items.size() == 1) {
			const char* t = items[0].c_str();
			if (strcasecmp(t, "left") == 0 || strcasecmp(t, "right") == 0) {
				px = position_item(items[0], true);
				py = 50;
			} else if (strcasecmp(t, "top") == 0 || strcasecmp(t, "bottom") == 0) {
				px = 50;
				py = position_item(items[0], false);
			} else {
				px = py = position_item(items[0], true);
			}
		} else if (items.size() == 2) {
			px = position_item(items[0], true);
			py = position_item(items[1], false);
		} else {
			fail(kErrOptionValue, "Option 'position' needs one or two values");
		}
	}

	if (opts.get_numbers("boxsize", v, 2, 2)) {
		pl.boxed = true;
		pl.bw = v[0];
		pl.bh = v[1];
		int method = 0;
		opts.get_keyword("fitmethod", { "nofit", "clip", "meet", "auto", "entire", "slice" }, method);
		// A mirrored object fits as the upright one does; the factors keep
		// the signs of the scale.
		double ow = std::fabs(w * pl.sx), oh = std::fabs(h * pl.sy);
		// An object side of zero length takes the other side's factor, and both stay 1 when both
		// sides are zero. A box height of 0 leaves the width to decide.
		double fx = ow > 0 ? pl.bw / ow : 1, fy = oh > 0 ? pl.bh / oh : 1;
		if (ow <= 0)
			fx = fy;
		if (oh <= 0 || pl.bh <= 0)
			fy = fx;
		switch (method) {
		case 1:
			pl.clip = true;
			break;
		// A 200 x 100 object in a 100 x 100 box has factors 0.5 and 1: meet takes 0.5 and gives
		// 100 x 50, slice takes 1 and clips the overflow.
		case 2: {
			double f = std::min(fx, fy);
			pl.sx *= f;
			pl.sy *= f;
			break;
		}
		case 3:
			// Shrinks a line that is too wide, keeping its proportions.
			if (ow > pl.bw && ow > 0) {
				pl.sx *= fx;
				pl.sy *= fx;
			}
			break;
		case 4:
			pl.sx *= fx;
			pl.sy *= fy;
			break;
		case 5: {
			double f = std::max(fx, fy);
			pl.sx *= f;
			pl.sy *= f;
			pl.clip = true;
			break;
		}
		default:
			break;
		}
		// Position shares out the free space: at 50, a result 60 wide in a box 100 wide starts at
		// 20. Mirrored, its width is -60, so it starts at 80 and runs back to 20.
		pl.ox = px / 100 * (pl.bw - pl.width());
		pl.oy = py / 100 * (pl.bh - pl.height());
		// With the signed size above, a mirrored object is the upright one
		// reflected about the position's point; so is its clipping box.
		if (pl.sx < 0)
			pl.cx = (2 * px / 100 - 1) * pl.bw;
		if (pl.sy < 0)
			pl.cy = (2 * py / 100 - 1) * pl.bh;
	} else {
		// Without a box, position picks the point of the object that lands on the reference point:
		// 50 with width 60 gives -30.
		pl.ox = -px / 100 * pl.width();
		pl.oy = -py / 100 * pl.height();
	}
	return pl;
}

matrix box_matrix(const placement& pl, double x, double y, bool topdown)
{
	matrix m = matrix::translate(x, y);
	if (topdown)
		m = m.after(matrix::scale(1, -1));
	if (pl.rotate != 0)
		m = m.after(matrix::rotate(pl.rotate));
	return m;
}

matrix placement_matrix(const placement& pl, double x, double y, bool topdown)
{
	matrix m = box_matrix(pl, x, y, topdown);
	m = m.after(matrix::translate(pl.ox, pl.oy));
	return m.after(matrix::scale(pl.sx, pl.sy));
}

std::string clip_ops(const placement& pl)
{
	return num(pl.cx) + ' ' + num(pl.cy) + ' ' + num(pl.bw) + ' ' + num(pl.bh) + " re W n\n";
}

void enter_placement(canvas& cv, const placement& pl, double x, double y)
{
	cv.save();
	if (pl.clip) {
		// The rectangle is in box coordinates, so it must be written after the box matrix and
		// before the object's offset and scale.
		cv.concat(box_matrix(pl, x, y, cv.topdown()));
		cv.ops() += clip_ops(pl);
		cv.concat(matrix::translate(pl.ox, pl.oy).after(matrix::scale(pl.sx, pl.sy)));
	} else {
		cv.concat(placement_matrix(pl, x, y, cv.topdown()));
	}
}

}  // namespace pdfkit
