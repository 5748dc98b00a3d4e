#pragma once
// The tag types passed to the geometry functions: which bounds of a page item
// are meant, and in which coordinate space. Their meaning is applied by the
// geometry code; here they only carry their numbers.

#include "sdk/pmmatrix.h"

namespace Geometry {

class BoundsKind {
public:
	int32 bounds_kind = 0;

	explicit BoundsKind(int32 kind) : bounds_kind(kind) {}
	BoundsKind(const BoundsKind&) = default;
	BoundsKind& operator=(const BoundsKind&) = default;
};

inline BoundsKind OuterStrokeBounds() { return BoundsKind(0); }
inline BoundsKind PathBounds() { return BoundsKind(1); }
inline BoundsKind RealSizeBounds() { return BoundsKind(4); }
inline BoundsKind RealPathBounds() { return BoundsKind(5); }

}  // namespace Geometry

namespace Transform {

class CoordinateSpace {
public:
	int32 base_space = 0;
	PMMatrix final_space;

	explicit CoordinateSpace(int32 space, const PMMatrix& m = PMMatrix()) : base_space(space), final_space(m) {}
	CoordinateSpace(const CoordinateSpace&) = default;
	CoordinateSpace& operator=(const CoordinateSpace&) = default;

	// Compares the space numbers only, not the matrices.
	bool operator!=(const CoordinateSpace& o) const { return base_space != o.base_space; }
};

inline CoordinateSpace InnerCoordinates(const PMMatrix& m) { return CoordinateSpace(2, m); }

}  // namespace Transform
