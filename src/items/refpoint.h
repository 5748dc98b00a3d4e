#pragma once
// frame::refpoint_data: a reference point of a frame's box (one of its four
// corners, the middle of a side or the centre) with an optional offset, as
// the frame and image geometry functions take it.
//
// Failure: none. Positions outside the nine points become the top left
// corner; a frame reference that names no page item gives (0, 0).

#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace frame {

class refpoint_data {
public:
	PMRect_::ReferencePointPosition pos = PMRect_::kTopLeftReferencePoint;
	PMPoint point;

	refpoint_data() = default;
	explicit refpoint_data(int ppos);
	explicit refpoint_data(PMRect_::ReferencePointPosition ppos);
	explicit refpoint_data(PMPoint pt) : point(pt) {}
	refpoint_data(float x, float y) : point(x, y) {}
	refpoint_data(int ppos, float x, float y);

	// The point pos names on the frame's path bounds (page coordinates,
	// rotation and skew not applied), plus point divided by the scales
	// when both are non-zero.
	PMPoint calculate(const UIDRef& frameRef, const PMReal& scaleX, const PMReal& scaleY) const;
	// The fractions of width and height at which pos lies ((0, 0) top
	// left, (1, 1) bottom right).
	static PMPoint fractions(PMRect_::ReferencePointPosition pos);
};

}  // namespace frame
