/*
 * Computes with rectangles given by their four edges: named points, moving, containment,
 * intersection and union. Edge comparisons use the tolerant PMReal operators, except in
 * ContainsRect, which compares plain doubles. Rectangles may be inverted or have no area;
 * Normalize puts the edges in order, and the other operations do not call it.
 */
#include "sdk/pmrect.h"

namespace {

struct Point2Index {
	PMRect_::PointIndex point;
	int32 index;
};

// Each point index with its row-by-row grid number; (-1, -1) ends the table.
const Point2Index stPoint2Index[] = {
	{PMRect_::kMiddleTop, 1},
	{PMRect_::kLeftMiddle, 3},
	{PMRect_::kMiddleBottom, 7},
	{PMRect_::kRightMiddle, 5},
	{PMRect_::kLeftTop, 0},
	{PMRect_::kRightTop, 2},
	{PMRect_::kRightBottom, 8},
	{PMRect_::kLeftBottom, 6},
	{PMRect_::kCenter, 4},
	{PMRect_::kInvalidPoint, -1},
};

// Only these two values are skipped by Union; another rectangle without area still extends the
// result.
bool is_union_empty(const PMRect_& r) { return r == kZeroRect || r == kInvalidRect; }

}  // namespace

PMReal PMRect_::GetHCenter() const
{
	const PMReal w = Width();
	// A width within the tolerance of zero gives left itself rather than a value shifted by a tiny
	// half.
	return w != 0.0 ? left + w / 2.0 : left;
}

PMReal PMRect_::GetVCenter() const
{
	const PMReal h = Height();
	return h != 0.0 ? top + h / 2.0 : top;
}

PMPoint PMRect_::GetPoint(PointIndex which) const
{
	switch (which) {
	case kMiddleTop:
		return PMPoint(GetHCenter(), top);
	case kLeftMiddle:
		return PMPoint(left, GetVCenter());
	case kMiddleBottom:
		return PMPoint(GetHCenter(), bottom);
	case kRightMiddle:
		return PMPoint(right, GetVCenter());
	case kLeftTop:
		return PMPoint(left, top);
	case kRightTop:
		return PMPoint(right, top);
	case kRightBottom:
		return PMPoint(right, bottom);
	case kLeftBottom:
		return PMPoint(left, bottom);
	case kCenter:
		return GetCenter();
	default:
		return PMPoint();
	}
}

PMRect_::PointIndex PMRect_::GetPointIndex(const PMPoint& p) const
{
	// When the rectangle has no width or height, several named points coincide and the first in
	// enum order is returned.
	for (int i = kFirstPoint; i <= kLastPoint; ++i) {
		if (GetPoint(static_cast<PointIndex>(i)) == p)
			return static_cast<PointIndex>(i);
	}
	return kInvalidPoint;
}

int32 PMRect_::PointIndexToIndex(PointIndex p)
{
	// The loop stops at the end entry without comparing it, so kInvalidPoint falls through to -1.
	// Grid numbers are row * 3 + column: kRightMiddle is 1 * 3 + 2 = 5.
	for (const Point2Index* e = stPoint2Index; e->index != -1; ++e) {
		if (e->point == p)
			return e->index;
	}
	return -1;
}

PMRect_::PointIndex PMRect_::IndexToPointIndex(int32 index)
{
	for (const Point2Index* e = stPoint2Index; e->index != -1; ++e) {
		if (e->index == index)
			return e->point;
	}
	return kInvalidPoint;
}

// Each side must exceed the tolerance, so a width of 1e-9 is not valid.
bool PMRect_::IsValid() const { return Width() > 0.0 && Height() > 0.0; }

PMReal PMRect_::AspectRatio() const
{
	const PMReal w = Width();
	if (w == 0.0)
		return PMReal(0.0);
	// Height over width: 200 wide and 100 high gives 0.5.
	return Height() / w;
}

bool PMRect_::Normalize()
{
	bool swapped = false;
	// Edges inverted by less than the tolerance are left as they are and not reported as swapped.
	if (left > right) {
		const PMReal t = left;
		left = right;
		right = t;
		swapped = true;
	}
	if (bottom < top) {
		const PMReal t = top;
		top = bottom;
		bottom = t;
		swapped = true;
	}
	return swapped;
}

void PMRect_::MoveTo(const PMReal& x, const PMReal& y)
{
	// The far edges go first because they need the old left and top: moving left from 10 to 50
	// takes right from 30 to 70.
	right += x - left;
	bottom += y - top;
	left = x;
	top = y;
}

void PMRect_::MoveRel(const PMReal& dx, const PMReal& dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
}

PMRect_& PMRect_::CenterOn(const PMReal& x, const PMReal& y)
{
	const PMReal w = Width();
	const PMReal h = Height();
	const PMReal halfW = w == 0.0 ? PMReal(0.0) : w / 2.0;
	const PMReal halfH = h == 0.0 ? PMReal(0.0) : h / 2.0;
	// MoveTo keeps the size, so a width of 20 centred on x = 100 runs from 90 to 110.
	MoveTo(x - halfW, y - halfH);
	return *this;
}

bool PMRect_::ConstrainTo(const PMRect_& r)
{
	// The rectangle takes over r whole, without clipping. The comparison must precede the
	// assignment to tell whether anything changed.
	const bool equal = *this == r;
	*this = r;
	return equal;
}

// The leading :: is needed because the member name hides the free function.
void PMRect_::Union(const PMRect_& r) { *this = ::Union(*this, r); }

PMReal PMRect_::DistanceTo(const PMPoint& pt) const
{
	// Measures to the nearest corner, not to an edge, and gives no 0 for points inside: the centre
	// of a 6 by 8 rectangle is 5 away.
	const PMPoint corners[] = {LeftTop(), RightTop(), LeftBottom(), RightBottom()};
	PMReal best = distanceBetweenPoints(pt, corners[0]);
	for (int i = 1; i < 4; ++i) {
		const PMReal d = distanceBetweenPoints(pt, corners[i]);
		if (d < best)
			best = d;
	}
	return best;
}

void PMRect_::Inset(const PMReal& dx, const PMReal& dy)
{
	// Negative amounts enlarge. Nothing stops the edges from crossing: an inset of 6 turns 0..10
	// into 6..4.
	left += dx;
	top += dy;
	right -= dx;
	bottom -= dy;
}

bool PMRect_::PointIn(const PMPoint& p) const
{
	return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool PMRect_::RectIn(const PMRect_& r) const
{
	return top <= r.top && bottom >= r.bottom && left <= r.left && right >= r.right;
}

bool PMRect_::ContainsRect(const PMRect_& r) const
{
	// Exact where RectIn is tolerant: an r whose left lies 1e-9 outside passes RectIn but fails
	// here.
	return ToDouble(top) <= ToDouble(r.top) && ToDouble(bottom) >= ToDouble(r.bottom) &&
		ToDouble(left) <= ToDouble(r.left) && ToDouble(right) >= ToDouble(r.right);
}

bool16 Intersect(const PMRect_& a, const PMRect_& b)
{
	// Rectangles that merely touch count as intersecting, for example a.right = 10 and b.left =
	// 10.
	if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom)
		return false;
	return true;
}

PMRect_ Intersection(const PMRect_& a, const PMRect_& b)
{
	PMRect_ r;
	r.left = a.left > b.left ? a.left : b.left;
	r.top = a.top > b.top ? a.top : b.top;
	r.right = a.right < b.right ? a.right : b.right;
	r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
	// Unlike in Intersect, a shared edge is not enough: both sides of the overlap must exceed the
	// tolerance, otherwise a default rectangle is returned.
	if ((r.right - r.left) > 0.0 && (r.bottom - r.top) > 0.0)
		return r;
	return PMRect_();
}

PMRect_ Union(const PMRect_& a, const PMRect_& b)
{
	if (is_union_empty(a))
		return b;
	if (is_union_empty(b))
		return a;
	PMRect_ r = a;
	// An edge moves only when b reaches beyond a by more than the tolerance; otherwise the value
	// from a stays.
	if (b.left < a.left)
		r.left = b.left;
	if (b.top < a.top)
		r.top = b.top;
	if (b.right > a.right)
		r.right = b.right;
	if (b.bottom > a.bottom)
		r.bottom = b.bottom;
	return r;
}
