/*
 * Reads and changes how an image sits in its frame, starting from a frame reference each time. The
 * position and size getters work from the item's image rectangle, the other getters from the cimg
 * that placed_image finds, and the setters either write the cimg's fields or forward to the page
 * item. An angle stored by image_rotate is what image_getrotation reports, and image_getsize
 * passes it to rotated_box to get the upright extent.
 */
#include "items/frameimage.h"

#include <algorithm>
#include <cmath>

#include "items/chierarchy.h"
#include "items/framehandles.h"

double normalized_angle(double r)
{
	if (!std::isfinite(r))
		return 0.0;
	// fmod keeps the sign and leaves a value strictly between -360 and 360, so a single turn up or
	// down is enough: 270 becomes -90, and -180 becomes 180.
	r = std::fmod(r, 360.0);
	if (r > 180.0)
		r -= 360.0;
	else if (r <= -180.0)
		r += 360.0;
	return r;
}

rotated_extent rotated_box(double w, double h, double r)
{
	r = normalized_angle(r);
	if (r > 90.0)
		r = 180.0 - r;
	else if (r < -90.0)
		r = r - 180.0;
	// The cosine is not negative after the folding, so neither are a1 and a2. For a 100 x 50 box
	// at 30 degrees, a1 is 86.6, b1 50, a2 43.3 and b2 25, which makes the upright box about 111.6
	// wide and 93.3 high.
	const double c = std::cos(pm_degrees_to_radians(r));
	rotated_extent e;
	e.a1 = c * w;
	// Rounding can push the difference slightly below zero when the cosine is close to 1; max
	// keeps sqrt from returning NaN.
	e.b1 = std::sqrt(std::max(0.0, w * w - e.a1 * e.a1));
	e.a2 = c * h;
	e.b2 = std::sqrt(std::max(0.0, h * h - e.a2 * e.a2));
	return e;
}

namespace frame {

namespace {

cimg* image_of(const UIDRef& frameRef)
{
	chierarchy* item = frame_of(frameRef);
	return item ? item->fImageData : nullptr;
}

// The image object of a frame whose image is placed and measured.
cimg* placed_image(const UIDRef& frameRef)
{
	cimg* img = image_of(frameRef);
	return img && img->has_image() ? img : nullptr;
}

void put(float* out, double v)
{
	if (out)
		*out = static_cast<float>(v);
}

}  // namespace

ErrorCode image_getpos(const UIDRef& frameRef, float* x, float* y, bool, Geometry::BoundsKind, bool)
{
	const PMRect_ r = get_imagerect(frameRef);
	put(x, ToDouble(r.left));
	put(y, ToDouble(r.top));
	// The outputs are already written at this point, so a caller has to look at the result to tell
	// a real position from that of an empty rectangle.
	return r.Width() > PMReal(0.0) && r.Height() > PMReal(0.0) ? 0 : -1;
}

ErrorCode image_getsize(const UIDRef& frameRef, float* x, float* y, bool getPathBBox)
{
	const PMRect_ r = get_imagerect(frameRef);
	const double w = ToDouble(r.Width()), h = ToDouble(r.Height());
	// Judged on the unrotated rectangle, and returned unchanged on the rotated path as well.
	const ErrorCode result = w > 0.0 && h > 0.0 ? 0 : -1;
	float angle = 0.0f;
	// Asks for the image's own angle, without the frame's. A frame whose image is not placed fails
	// this call and gets the plain rectangle size.
	if (!getPathBBox && image_getrotation(frameRef, &angle, nullptr, true) == 0 && angle != 0.0f) {
		const rotated_extent e = rotated_box(w, h, angle);
		put(x, e.width());
		put(y, e.height());
		return result;
	}
	put(x, w);
	put(y, h);
	return result;
}

ErrorCode image_getpath_bbox(const UIDRef& frameRef, PMRect_& r, bool)
{
	cimg* img = placed_image(frameRef);
	if (!img)
		return -1;
	img->get_size(cimg::kPathBBox);
	r = img->fPathBox;
	// Fails only when both sides are zero; a box that is flat in one direction still counts.
	return r.Width() == PMReal(0.0) && r.Height() == PMReal(0.0) ? -1 : 0;
}

ErrorCode image_getscale(const UIDRef& frameRef, float* x, float* y)
{
	cimg* img = placed_image(frameRef);
	if (!img)
		return -1;
	const PMPoint s = img->get_scale();
	put(x, ToDouble(s.x));
	put(y, ToDouble(s.y));
	return 0;
}

ErrorCode image_getrotation(const UIDRef& frameRef, float* x, PMPoint* refPoint, bool parentRel)
{
	cimg* img = placed_image(frameRef);
	if (!img)
		return -1;
	double angle = ToDouble(img->fRotation);
	// The sum is not normalized: 170 for the image and 30 for the frame give 200.
	if (!parentRel)
		angle += ToDouble(frame_of(frameRef)->get_rotate());
	put(x, angle);
	if (refPoint)
		*refPoint = img->fRotationFP;
	return 0;
}

ErrorCode image_getskew(const UIDRef& frameRef, float* x, PMPoint* refPoint)
{
	cimg* img = placed_image(frameRef);
	if (!img)
		return -1;
	put(x, ToDouble(img->fSkew));
	if (refPoint)
		*refPoint = img->fSkewFP;
	return 0;
}

ErrorCode image_pos(const UIDRef& frameRef, float x, float y)
{
	return set_imagepos(frameRef, PMPoint(x, y), true);
}

ErrorCode image_size(const UIDRef& frameRef, float x, float y, const refpoint_data& refpoint)
{
	// Written as a negated comparison so that NaN is refused along with zero and negative sizes.
	if (!(x > 0.0f) || !(y > 0.0f))
		return -1;
	if (ErrorCode e = set_imagesize(frameRef, PMPoint(x, y)))
		return e;
	if (refpoint.point == PMPoint())
		return 0;
	float px = 0.0f, py = 0.0f;
	// The position is read after the resize, so the offset applies to wherever the image lies by
	// then: at (10, 20) an offset of (5, -5) moves it to (15, 15). If this read fails, the new
	// size stays in force.
	if (ErrorCode e = image_getpos(frameRef, &px, &py))
		return e;
	return image_pos(frameRef, px + ToFloat(refpoint.point.x), py + ToFloat(refpoint.point.y));
}

ErrorCode image_scale(const UIDRef& frameRef, float x, float y, const refpoint_data& refpoint, bool)
{
	cimg* img = image_of(frameRef);
	if (!img)
		return -1;
	return img->scale(PMPoint(x, y), refpoint);
}

ErrorCode image_rotate(const UIDRef& frameRef, float x, const PMPoint& centerPoint, Transform::CoordinateSpace)
{
	return with_frame(frameRef, [&](chierarchy& item) -> ErrorCode {
		// Needs only an image object, not one that passes has_image as the getters require, so an
		// angle can be stored that image_getrotation does not yet report.
		if (!item.fImageData)
			return noImageErr;
		item.fImageData->fRotation = x;
		item.fImageData->fRotationFP = centerPoint;
		return 0;
	});
}

ErrorCode image_skew(const UIDRef& frameRef, float x, const PMPoint&, float)
{
	return with_frame(frameRef, [&](chierarchy& item) -> ErrorCode {
		if (!item.fImageData)
			return noImageErr;
		item.fImageData->fSkew = x;
		return 0;
	});
}

ErrorCode resize(const UIDRef& frameRef, const PMPoint& ilefttop, int, const refpoint_data& refpoint, bool16,
	Geometry::BoundsKind)
{
	const ErrorCode result = with_frame(frameRef, [&](chierarchy& item) -> ErrorCode {
		PMPoint size = ilefttop;
		if (item.fShapeType == "Line") {
			const PMRect_ path = item.get_bbox(chierarchy::kStrokePath, nullptr);
			if (path.Width() == PMReal(0.0))
				size.x = 0.0;
			if (path.Height() == PMReal(0.0))
				size.y = 0.0;
		}
		return item.resize(size, refpoint.pos);
	});
	// Only the empty reference is mapped to -1; frameNotFoundErr passes through.
	return result == itemEmptyErr ? -1 : result;
}

}  // namespace frame
