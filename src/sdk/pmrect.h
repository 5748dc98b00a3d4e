#pragma once
// PMRect_: the rectangle of the layout SDK, (left, top, right, bottom) with y
// growing downward. A normalized rectangle has left <= right and
// top <= bottom; nothing normalizes implicitly (Width and Height are negative
// for a rectangle that is not normalized).
//
// Comparisons are the tolerant PMReal ones unless a member says "exact".
// Plain value; nothing fails: unknown point indexes give (0, 0) or
// kInvalidPoint.

#include "sdk/pmreal.h"

class PMRect_ {
public:
	// The nine characteristic points.
	enum PointIndex : int32 {
		kInvalidPoint = -1,
		kMiddleTop = 0,
		kFirstPoint = kMiddleTop,
		kLeftMiddle = 1,
		kMiddleBottom = 2,
		kRightMiddle = 3,
		kLeftTop = 4,
		kRightTop = 5,
		kRightBottom = 6,
		kLeftBottom = 7,
		kCenter = 8,
		kLastPoint = kCenter
	};
	// Reference points of frame operations, row by row over a 3 x 3 grid.
	enum ReferencePointPosition : int32 {
		kTopLeftReferencePoint = 0,
		kFirstPosition = kTopLeftReferencePoint,
		kTopCenterReferencePoint = 1,
		kTopRightReferencePoint = 2,
		kLeftCenterReferencePoint = 3,
		kCenterReferencePoint = 4,
		kRightCenterReferencePoint = 5,
		kBottomLeftReferencePoint = 6,
		kBottomCenterReferencePoint = 7,
		kBottomRightReferencePoint = 8,
		kLastPosition = kBottomRightReferencePoint,
		kOther = 9,
		kNone = 10
	};

	PMReal left;
	PMReal top;
	PMReal right;
	PMReal bottom;

	constexpr PMRect_() = default;
	constexpr PMRect_(const PMReal& l, const PMReal& t, const PMReal& r, const PMReal& b)
		: left(l), top(t), right(r), bottom(b)
	{
	}
	constexpr PMRect_(const PMPoint& leftTop, const PMPoint& rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}
	constexpr PMRect_(const PMRect_&) = default;
	constexpr PMRect_& operator=(const PMRect_&) = default;

	PMReal& Left() { return left; }
	const PMReal& Left() const { return left; }
	PMReal& Top() { return top; }
	const PMReal& Top() const { return top; }
	PMReal& Right() { return right; }
	const PMReal& Right() const { return right; }
	PMReal& Bottom() { return bottom; }
	const PMReal& Bottom() const { return bottom; }
	void Left(const PMReal& v) { left = v; }
	void Top(const PMReal& v) { top = v; }
	void Right(const PMReal& v) { right = v; }
	void Bottom(const PMReal& v) { bottom = v; }

	PMReal Width() const { return right - left; }
	PMReal Height() const { return bottom - top; }
	// (Width, Height).
	PMPoint Dimensions() const { return PMPoint(Width(), Height()); }
	PMPoint LeftTop() const { return PMPoint(left, top); }
	PMPoint RightTop() const { return PMPoint(right, top); }
	PMPoint LeftBottom() const { return PMPoint(left, bottom); }
	PMPoint RightBottom() const { return PMPoint(right, bottom); }

	// left + Width/2, or left when the width is 0 (likewise vertically).
	PMReal GetHCenter() const;
	PMReal GetVCenter() const;
	PMPoint GetCenter() const { return PMPoint(GetHCenter(), GetVCenter()); }
	// The named point; (0, 0) for any other value.
	PMPoint GetPoint(PointIndex which) const;
	// The first of the points 0..8 equal to p, else kInvalidPoint.
	PointIndex GetPointIndex(const PMPoint& p) const;
	// Grid number of a point index (-1 when none) and back (kInvalidPoint).
	static int32 PointIndexToIndex(PointIndex p);
	static PointIndex IndexToPointIndex(int32 index);

	// Width > 0 and Height > 0.
	bool IsValid() const;
	// Height / Width; 0 when the width is 0.
	PMReal AspectRatio() const;

	// Swaps left/right and top/bottom where they are reversed; true when
	// anything was swapped.
	bool Normalize();
	// Keeps the size and puts the left-top corner at (x, y).
	void MoveTo(const PMReal& x, const PMReal& y);
	void MoveTo(const PMPoint& p) { MoveTo(p.x, p.y); }
	void MoveRel(const PMReal& dx, const PMReal& dy);
	void MoveRel(const PMPoint& p) { MoveRel(p.x, p.y); }
	// Keeps the size and puts the centre at (x, y).
	PMRect_& CenterOn(const PMReal& x, const PMReal& y);
	// Becomes a copy of r; answers whether it already was equal to r.
	bool ConstrainTo(const PMRect_& r);
	// Becomes the union with r (free Union).
	void Union(const PMRect_& r);
	// The smallest distance from pt to one of the four corners.
	PMReal DistanceTo(const PMPoint& pt) const;

	void SetWidth(const PMReal& w) { right = left + w; }
	void SetHeight(const PMReal& h) { bottom = top + h; }
	void SetDimensions(const PMReal& w, const PMReal& h)
	{
		SetWidth(w);
		SetHeight(h);
	}
	// Moves each edge inward by dx, dy (negative values enlarge).
	void Inset(const PMReal& dx, const PMReal& dy);

	// The edges belong to the rectangle (tolerant).
	bool PointIn(const PMPoint& p) const;
	// r lies inside (tolerant).
	bool RectIn(const PMRect_& r) const;
	// r lies inside, exact double comparisons.
	bool ContainsRect(const PMRect_& r) const;
};

inline bool operator==(const PMRect_& a, const PMRect_& b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const PMRect_& a, const PMRect_& b) { return !(a == b); }

inline constexpr PMRect_ kZeroRect{0.0, 0.0, 0.0, 0.0};
inline constexpr PMRect_ kEmptyRect{0.0, 0.0, 0.0, 0.0};
inline constexpr PMRect_ kInvalidRect{0.0, 0.0, -1.0, -1.0};

// False when the rectangles are apart; rectangles whose edges touch intersect.
bool16 Intersect(const PMRect_& a, const PMRect_& b);
// The common part; (0, 0, 0, 0) when it has no positive width and height.
PMRect_ Intersection(const PMRect_& a, const PMRect_& b);
// The bounding rectangle; an operand equal to kZeroRect or kInvalidRect is
// left out.
PMRect_ Union(const PMRect_& a, const PMRect_& b);
