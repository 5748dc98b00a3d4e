#pragma once
// The geometry of the image in a graphic frame, by frame reference: its
// position, displayed size, scale, rotation and skew, and the frame resize
// the image fitting uses.
//
// Units: points and degrees. Positions are relative to the top left corner
// of the frame's path bounds, in the frame's untransformed coordinates.
//
// Failure: the getters answer -1 for a frame without image (the position
// and size getters still write the image rectangle, zeros without image
// object). The setters answer itemEmptyErr (1116) for the null reference,
// frameNotFoundErr (1244) for a reference to no page item and noImageErr
// (101) for a frame without image object; image_scale answers -1 for all
// three.

#include "items/refpoint.h"
#include "sdk/geometrytags.h"

class chierarchy;

enum : ErrorCode { noImageErr = 101 };

// The upright box around a w x h rectangle rotated by r degrees: the image
// occupies width a1 + b2 and height a2 + b1. The angle is taken into
// (-180, 180] first and then folded into [-90, 90].
struct rotated_extent {
	double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
	double width() const { return a1 + b2; }
	double height() const { return a2 + b1; }
};
rotated_extent rotated_box(double w, double h, double r);
// r taken into (-180, 180].
double normalized_angle(double r);

namespace frame {

ErrorCode image_getpos(const UIDRef& frameRef, float* x, float* y, bool getImageLeftTop = true,
	Geometry::BoundsKind boundsKind = Geometry::OuterStrokeBounds(), bool forVEZI = false);
// Without getPathBBox the size of the upright box around the rotated image.
ErrorCode image_getsize(const UIDRef& frameRef, float* x, float* y, bool getPathBBox);
ErrorCode image_getpath_bbox(const UIDRef& frameRef, PMRect_& r, bool rel);
ErrorCode image_getscale(const UIDRef& frameRef, float* x, float* y);
// With parentRel false the frame's own rotation is added.
ErrorCode image_getrotation(const UIDRef& frameRef, float* x, PMPoint* refPoint, bool parentRel);
ErrorCode image_getskew(const UIDRef& frameRef, float* x, PMPoint* refPoint);
ErrorCode image_pos(const UIDRef& frameRef, float x, float y);
// Sets the displayed size, then moves the image by refpoint.point.
ErrorCode image_size(const UIDRef& frameRef, float x, float y, const refpoint_data& refpoint);
// Displayed size = natural size times the factors, keeping refpoint.pos
// of the image in place.
ErrorCode image_scale(const UIDRef& frameRef, float x, float y, const refpoint_data& refpoint, bool useNewMethod);
// Absolute angles.
ErrorCode image_rotate(const UIDRef& frameRef, float x, const PMPoint& centerPoint,
	Transform::CoordinateSpace coordinateSpace);
ErrorCode image_skew(const UIDRef& frameRef, float x, const PMPoint& centerPoint, float angle);
// New frame size ilefttop (a negative component keeps that dimension),
// refpoint.pos staying in place; lines keep a zero width or height. -1 for
// the null reference, frameNotFoundErr for no page item, else 0.
ErrorCode resize(const UIDRef& frameRef, const PMPoint& ilefttop, int unused, const refpoint_data& refpoint,
	bool16 disableObservers, Geometry::BoundsKind iboundsKind);

}  // namespace frame
