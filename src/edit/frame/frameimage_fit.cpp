// Fitting images and graphic frames to each other (frameimage_place.h):
// fit_content, fill_frame, fit_frame, fit_frame_to_image, the stored
// fitting options and the measuring function that is not available.
//
// Angles are degrees; sines and cosines take pi as 3.1415926. A skewed
// image is never fitted (false, nothing changed).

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
#include "sdk/calert.h"


namespace frame {

namespace {

// Computes sizes, angles and positions that fit an image to its frame or the frame to its image,
// and sets them. fit_content and fill_frame change the image, fit_frame and fit_frame_to_image the
// frame. The first three ask unskewed before they change anything and set the image through the
// image_ functions; fit_frame_to_image changes the page item and its image data directly. Each
// reads the frame's box before its first change, because the new values are worked out from the
// old geometry.
constexpr double kPi = 3.1415926;
constexpr int kRealPathBounds = 4;
constexpr int kOuterStrokeBounds = 2;

double rad(double deg) { return deg * kPi / 180.0; }

// The image is not skewed (a skew below 1 degree counts as none).
bool unskewed(const UIDRef& frameRef)
{
	// The cast truncates towards zero, so 0.9 and -0.9 both pass while 1.0 is refused.
	float skew = 0;
	image_getskew(frameRef, &skew, nullptr);
	return static_cast<int>(skew) == 0;
}

bool centre(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	return item && item->align_image(PMRect_::kCenterReferencePoint, 0) == 0;
}

}  // namespace

bool has_image(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	return item && item->fImageData && item->fImageData->has_image();
}

bool fit_content(const UIDRef& frameRef, bool doFill, bool proportional, const PMRect_& crop)
{
	float rot = 0;
	image_getrotation(frameRef, &rot, nullptr, true);
	if (!unskewed(frameRef))
		return false;
	const PMRect_ box = get_bbox(frameRef, kRealPathBounds);
	// Positive crop amounts make the target larger than the frame, negative ones smaller.
	const double W = ToDouble(box.Width()) + ToDouble(crop.left) + ToDouble(crop.right);
	const double H = ToDouble(box.Height()) + ToDouble(crop.top) + ToDouble(crop.bottom);
	float iw = 0, ih = 0;
	image_getsize(frameRef, &iw, &ih, true);
	if (iw <= 0 || ih <= 0)
		return false;
	const double r = static_cast<double>(iw) / ih;
	const double c = std::fabs(std::cos(rad(rot))), s = std::fabs(std::sin(rad(rot)));
	double nw = 0, nh = 0;
	if (!doFill) {
		// A size nw x nh turned by the angle takes nw*c + nh*s across and nw*s + nh*c down. Each
		// pair solves one of these for a frame side at ratio r, and the smaller pair fits both.
		// Unturned, a 400 x 100 image in a 200 x 100 frame gives 200 x 50 and 400 x 100, so 200 x
		// 50 is used.
		const double ha = W / (c * r + s), wa = r * ha;
		const double wb = H / (c / r + s), hb = wb / r;
		nw = ha < hb ? wa : wb;
		nh = ha < hb ? ha : hb;
	} else if (proportional) {
		// Here the frame is measured along the axes of the turned image and the larger pair covers
		// it: the same image gets 400 x 100.
		const double ha = W * s + H * c, wa = r * ha;
		const double wb = H * s + W * c, hb = wb / r;
		nw = ha > hb ? wa : wb;
		nh = ha > hb ? ha : hb;
	} else {
		nw = H * s + W * c;
		nh = W * s + H * c;
	}
	if (image_size(frameRef, static_cast<float>(nw), static_cast<float>(nh), refpoint_data()) != 0)
		return false;
	return centre(frameRef);
}

bool fill_frame(const UIDRef& frameRef, bool prop)
{
	float start = 0;
	image_getrotation(frameRef, &start, nullptr, false);
	if (!unskewed(frameRef))
		return false;
	const PMRect_ box = get_bbox(frameRef, kRealPathBounds);
	const double W = ToDouble(box.Width()), H = ToDouble(box.Height());
	if (W <= 0 || H <= 0)
		return false;
	// For angles from -180 to 180 this keeps the cosine from going negative: 120 becomes 60 and
	// -120 becomes -300, both with cosine 0.5.
	double a = start;
	if (a > 90)
		a = 180 - a;
	else if (a < -90)
		a = a - 180;
	const double c = std::cos(rad(a));
	// W is the hypotenuse of a right triangle with legs a1 and b1, and h1 its altitude; H is
	// treated alike. A 200 x 100 frame at 30 degrees gives a1 173.2, b1 100, h1 86.6, a2 86.6, b2
	// 50 and h2 43.3, so the image needs 223.2 x 186.6.
	const double a1 = c * W, b1 = std::sqrt(std::max(0.0, W * W - a1 * a1)), q1 = a1 * a1 / W, p1 = W - q1;
	const double h1 = std::sqrt(std::max(0.0, p1 * q1));
	const double a2 = c * H, b2 = std::sqrt(std::max(0.0, H * H - a2 * a2)), q2 = a2 * a2 / H, p2 = H - q2;
	const double h2 = std::sqrt(std::max(0.0, p2 * q2));
	// The image is measured and sized unturned; its angle is put back afterwards.
	image_rotate(frameRef, 0, PMPoint(0, 0), Transform::CoordinateSpace(0));
	float iw0 = 0, ih0 = 0;
	image_getsize(frameRef, &iw0, &ih0, false);
	if (!prop) {
		image_size(frameRef, static_cast<float>(a1 + b2), static_cast<float>(a2 + b1), refpoint_data());
		image_rotate(frameRef, start, PMPoint(0, 0), Transform::CoordinateSpace(0));
		image_pos(frameRef, static_cast<float>(-h2), static_cast<float>(-h1));
		return true;
	}
	if (iw0 <= 0 || ih0 <= 0)
		return false;
	if (ih0 >= iw0)
		image_size(frameRef, static_cast<float>(a1 + b2), static_cast<float>(ih0 * (a1 + b2) / iw0), refpoint_data());
	else
		image_size(frameRef, static_cast<float>(iw0 * (a2 + b1) / ih0), static_cast<float>(a2 + b1), refpoint_data());
	image_rotate(frameRef, start, PMPoint(0, 0), Transform::CoordinateSpace(0));
	return centre(frameRef);
}

bool fit_frame(const UIDRef& frameRef)
{
	float a = 0;
	image_getrotation(frameRef, &a, nullptr, false);
	if (!unskewed(frameRef))
		return false;
	float iw = 0, ih = 0, ix = 0, iy = 0;
	image_getsize(frameRef, &iw, &ih, false);
	image_getpos(frameRef, &ix, &iy);
	const PMRect_ box = get_bbox(frameRef, kOuterStrokeBounds);
	// The image offset is turned by the image's angle before it is added to the frame's corner: at
	// 90 degrees (10, 20) becomes (-20, 10).
	const double x1 = std::cos(rad(a)) * ix - std::sin(rad(a)) * iy;
	const double y1 = std::sin(rad(a)) * ix + std::cos(rad(a)) * iy;
	image_pos(frameRef, 0, 0);
	moveto(frameRef, PMPoint(ToDouble(box.left) + x1, ToDouble(box.top) + y1), -1);
	resize(frameRef, PMPoint(iw, ih), 0);
	return true;
}

ErrorCode fit_frame_to_image(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item || !item->fImageData || !item->fImageData->has_image())
		return -1;
	float iw = 0, ih = 0, rot = 0;
	image_getsize(frameRef, &iw, &ih, true);
	image_getrotation(frameRef, &rot, nullptr, false);
	const PMPoint ipos = item->fImageData->get_pos();
	const PMRect_ b = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMPoint sc = item->get_scale(true);
	const double w = ToDouble(b.Width()), h = ToDouble(b.Height());
	const double ra = rad(ToDouble(item->get_rotate())), sk = std::tan(rad(ToDouble(item->get_skew())));
	double ox = 0, oy = 0;
	// The fourth corner is the origin, covered by the start values of ox and oy. A 100 x 50 box at
	// scale 1, unskewed and turned by 90 degrees, gives ox -50 and oy 0.
	const double corners[3][2] = {{w, 0}, {w, h}, {0, h}};
	for (const auto& p : corners) {
		const double sx = p[0] * ToDouble(sc.x), sy = p[1] * ToDouble(sc.y);
		double x = std::cos(ra) * sx - std::sin(ra) * sy;
		const double y = std::sin(ra) * sx + std::cos(ra) * sy;
		x += y * sk;
		if (x < ox)
			ox = x;
		if (y < oy)
			oy = y;
	}
	const double left = ToDouble(ipos.x) + ToDouble(b.left) + ox, top = ToDouble(ipos.y) + ToDouble(b.top) + oy;
	// Both angles are cleared before the box is written, so iw and ih are the sides of an unturned
	// frame. The image's former angle then goes to the item.
	item->rotate(0, PMPoint(0, 0), false, false);
	item->fImageData->fRotation = 0;
	item->fImageData->set_pos(PMPoint(0, 0));
	item->set_bbox(PMRect_(left, top, left + iw, top + ih));
	item->rotate(rot, PMPoint(0, 0), true, false);
	return 0;
}

ErrorCode set_fitting_options(const UIDRef& frameRef, int32 refPoint, int32 fitting, const PMRect_& cropRect,
	bool autoFit, bool immediateApply)
{
	if (!frameRef)
		return -1;
	UIDList items(frameRef);
	return Utils<Facade::IFrameContentFacade>()->SetFittingOptions(items,
		static_cast<PMRect_::ReferencePointPosition>(refPoint), cropRect,
		static_cast<IFrameContentSuite::PersistentFitOptions>(fitting), autoFit, immediateApply);
}

double get_visible_area(const UIDRef& frameRef, uint32, double* out_self_area)
{
	static bool stShown = false;
	if (out_self_area)
		*out_self_area = 0;
	// A null reference does not use up the single alert.
	if (frameRef && !stShown) {
		stShown = true;
		CAlert::ErrorAlert("frame::get_visible_area not implemented for now.");
	}
	return 0.0;
}

}  // namespace frame
