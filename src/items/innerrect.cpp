// chierarchy::calc_inner_rect: the inner box of a rotated page item.
#include <cmath>

#include "items/chierarchy.h"

namespace {
constexpr ErrorCode kGeometryNotValid = 1113;
constexpr double kPi = 3.141592653589793;
}  // namespace

// Finds the box with the proportions of the item's own outer path that just fits into bbox once
// turned by in_theta. A negative angle gets one full turn added, so it mustn't lie below -360.
ErrorCode chierarchy::calc_inner_rect(const PMRect_& bbox, const PMReal& in_theta, PMPoint& out_size, PMPoint& out_pos,
	bool& unique, const PMReal&)
{
	out_size = PMPoint(0, 0);
	out_pos = PMPoint(0, 0);
	unique = false;
	const double W = ToDouble(bbox.Width()), H = ToDouble(bbox.Height());
	if (W <= 4 || H <= 4)
		return kGeometryNotValid;
	double a = ToDouble(in_theta);
	if (a < 0)
		a += 360;
	double acute = a;
	if (a <= 90)
		acute = a;
	else if (a <= 180)
		acute = std::fabs(a - 180);
	else if (a <= 270)
		acute = a - 180;
	else
		acute = std::fabs(a - 360);
	const double s = std::sin(acute * kPi / 180), c = std::cos(acute * kPi / 180);
	const PMRect_ own = get_bbox(kOuterPath, nullptr);
	const double ow = ToDouble(own.Width()), oh = ToDouble(own.Height());
	if (ow <= 0)
		return kGeometryNotValid;
	const double k = oh / ow;
	double w = W / (s * k + c), h = w * k;
	// The first solution fills the width; if it is too tall, the height decides. Unrotated with k
	// = 0.5 in 100 x 40, w = 100 gives h = 50, so w becomes 80 and h 40.
	if ((c * w + s * h) - W > 0.000001 || (s * w + c * h) - H > 0.000001) {
		w = H / (c * k + s);
		h = w * k;
	}
	out_size = PMPoint(w, h);
	// The slack is split evenly on both sides, in that example dx = 10 and dy = 0.
	const double dx = (W - s * h - c * w) / 2, dy = (H - c * h - s * w) / 2;
	if (a <= 90)
		out_pos = PMPoint(dx, w * s + dy);
	else if (a <= 180)
		out_pos = PMPoint(w * c + dx, H - dy);
	else if (a <= 270)
		out_pos = PMPoint(W - dx, h * c + dy);
	else
		out_pos = PMPoint(h * s + dx, dy);
	return 0;
}
