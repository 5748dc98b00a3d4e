/*
 * Checks the geometry value types, grid types and path points through a table of small predicates,
 * and PMString through a plain sequence of expectations. A table row pairs a description with a
 * callable that builds its own values, so rows share no mutable state and can be added or
 * reordered freely. The loop after the table runs them and reports a failing row by its
 * description. Two helpers compare raw doubles, because the operators under test accept small
 * differences and would hide a drift in the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "sdk/geometrytags.h"
#include "sdk/gridtypes.h"
#include "sdk/pmmatrix.h"
#include "sdk/pmpathpoint.h"
#include "sdk/pmstring.h"

namespace {

// Exact comparison of all four edges (the operators under test are tolerant).
bool same(const PMRect_& r, double l, double t, double rt, double b)
{
	return ToDouble(r.left) == l && ToDouble(r.top) == t && ToDouble(r.right) == rt && ToDouble(r.bottom) == b;
}

// The expected values follow the index order m[0] to m[5]. The 1e-12 limit leaves room for
// rounding but is far tighter than the PMReal tolerance.
bool near(const PMMatrix& m, double a, double b, double c, double d, double e, double f)
{
	const double want[] = {a, b, c, d, e, f};
	for (int i = 0; i < 6; ++i) {
		if (std::fabs(ToDouble(m[i]) - want[i]) > 1e-12)
			return false;
	}
	return true;
}

struct Case {
	const char* what;
	// std::function gives lambdas of different types one common type, including the one that
	// captures t90.
	std::function<bool()> holds;
};

}  // namespace

TEST(SdkValueTypes, Table)
{
	// Uses the same shortened pi as the matrix code; with full pi the cosine would differ by about
	// 2.7e-8 and fail the 1e-12 check.
	const double t90 = 90 * 3.1415926 / 180;
	// The first rows bracket the PMReal tolerance: a difference of 9e-9 counts as equal, 2e-8 does
	// not. Ordering follows the same rule, so 1.0 <= 0.999999995 holds although the left side is
	// larger.
	const std::vector<Case> cases = {
		// PMReal tolerance
		{"1.0 == 1.000000009", [] { return PMReal(1.0) == PMReal(1.000000009); }},
		{"not 1.0 < 1.000000009", [] { return !(PMReal(1.0) < PMReal(1.000000009)); }},
		{"1.0 < 1.00000002", [] { return PMReal(1.0) < PMReal(1.00000002); }},
		{"1.00000002 > 1.0", [] { return PMReal(1.00000002) > 1.0; }},
		{"1.0 <= 0.999999995", [] { return PMReal(1.0) <= PMReal(0.999999995); }},
		{"0.999999995 >= 1.0", [] { return PMReal(0.999999995) >= PMReal(1.0); }},
		{"not 0.99 >= 1.0", [] { return !(PMReal(0.99) >= PMReal(1.0)); }},
		{"NaN: == < > false, != true",
			[] {
				const PMReal n(std::nan(""));
				return !(n == n) && !(n < 1.0) && !(n > 1.0) && n != n;
			}},
		{"arithmetic in place",
			[] {
				// 10 - 4 = 6, * 3 = 18, / 2 = 9, + 1 = 10; these values are exact in binary, so an
				// exact comparison works. Division by zero gives infinity.
				PMReal r(10.0);
				r -= 4.0;
				r *= 3.0;
				r /= 2.0;
				r += 1.0;
				return ToDouble(r) == 10.0 && ToDouble(-r) == -10.0 && std::isinf(ToDouble(PMReal(1.0) / 0.0));
			}},
		{"ToInt32(-2.7) is -2", [] { return ToInt32(PMReal(-2.7)) == -2 && ToInt16(PMReal(2.9)) == 2; }},
		{"ToInt32 of NaN and huge", [] { return ToInt32(PMReal(std::nan(""))) == 0 && ToInt32(PMReal(1e300)) > 0; }},
		{"ToFloat(0.1) is the float nearest 0.1", [] { return ToFloat(PMReal(0.1)) == 0.1f; }},
		// PMPoint
		{"point arithmetic",
			[] {
				PMPoint p(1.0, 2.0);
				p += PMPoint(3.0, 4.0);
				p -= PMPoint(1.0, 1.0);
				// p is (3, 5) here, so the product is (6, 15), then (5, 14), then (4, 13).
				const PMPoint q = (p * PMPoint(2.0, 3.0)) - PMPoint(1.0, 1.0) + (-PMPoint(1.0, 1.0));
				return p == PMPoint(3.0, 5.0) && q == PMPoint(4.0, 13.0) && q != PMPoint(4.0, 13.1);
			}},
		{"X/Y setters",
			[] {
				PMPoint p;
				p.X(PMReal(7.0));
				p.Y() = 8.0;
				return ToDouble(p.X()) == 7.0 && ToDouble(p.y) == 8.0;
			}},
		{"IsDefaultScale",
			[] {
				// A zero component counts as unscaled, just like a component within tolerance of
				// 1.
				return PMPoint(0.0, 0.0).IsDefaultScale() && PMPoint(1.0, 0.0).IsDefaultScale() &&
					PMPoint(1.000000001, 1.0).IsDefaultScale() && !PMPoint(0.5, 1.0).IsDefaultScale();
			}},
		{"distanceBetweenPoints 3-4-5", [] { return distanceBetweenPoints(PMPoint(1, 1), PMPoint(4, 5)) == 5.0; }},
		// Rectangles
		{"union with kZeroRect keeps the rectangle",
			[] {
				// A plain minimum and maximum would stretch the result to the origin; the zero and
				// invalid rectangles must leave the other operand unchanged.
				const PMRect_ r(10, 10, 20, 20);
				return same(Union(r, kZeroRect), 10, 10, 20, 20) && same(Union(kZeroRect, r), 10, 10, 20, 20) &&
					same(Union(kInvalidRect, r), 10, 10, 20, 20);
			}},
		{"union grows",
			[] {
				PMRect_ r(10, 10, 20, 20);
				r.Union(PMRect_(5, 12, 15, 30));
				return same(r, 5, 10, 20, 30);
			}},
		{"touching rectangles: Intersect true, Intersection zero",
			[] {
				// Sharing only the edge x = 10 counts as intersecting, yet the intersection is the
				// zero rectangle and not (10, 0, 10, 10). A true result therefore does not promise
				// a common area.
				const PMRect_ a(0, 0, 10, 10), b(10, 0, 20, 10);
				return Intersect(a, b) && same(Intersection(a, b), 0, 0, 0, 0);
			}},
		{"apart rectangles do not intersect", [] { return !Intersect(PMRect_(0, 0, 10, 10), PMRect_(11, 0, 20, 10)); }},
		{"Intersection of overlapping",
			[] { return same(Intersection(PMRect_(0, 0, 10, 10), PMRect_(5, -5, 20, 7)), 5, 0, 10, 7); }},
		{"CenterOn(50, 50) on (0, 0, 10, 20)",
			[] {
				PMRect_ r(0, 0, 10, 20);
				return same(r.CenterOn(50, 50), 45, 40, 55, 60);
			}},
		{"centre of a zero-width rectangle is its left edge",
			[] { return PMRect_(3, 4, 3, 10).GetCenter() == PMPoint(3, 7); }},
		{"GetPointIndex (5,0) is kMiddleTop, (3,3) invalid",
			[] {
				// Only the named points are hit, not the area between them. When they coincide, as
				// in the rectangle of size zero, the answer is kMiddleTop, so the order of the
				// checks matters.
				const PMRect_ r(0, 0, 10, 10);
				return r.GetPointIndex(PMPoint(5, 0)) == PMRect_::kMiddleTop &&
					r.GetPointIndex(PMPoint(3, 3)) == PMRect_::kInvalidPoint &&
					r.GetPointIndex(PMPoint(10, 10)) == PMRect_::kRightBottom &&
					PMRect_(2, 2, 2, 2).GetPointIndex(PMPoint(2, 2)) == PMRect_::kMiddleTop;
			}},
		{"GetPoint of an unknown index is (0, 0)",
			[] { return PMRect_(1, 1, 5, 5).GetPoint(static_cast<PMRect_::PointIndex>(42)) == kZeroPoint; }},
		{"grid index mapping",
			[] {
				return PMRect_::IndexToPointIndex(4) == PMRect_::kCenter &&
					PMRect_::PointIndexToIndex(PMRect_::kInvalidPoint) == -1 &&
					PMRect_::PointIndexToIndex(PMRect_::kMiddleBottom) == 7 &&
					PMRect_::IndexToPointIndex(9) == PMRect_::kInvalidPoint;
			}},
		{"Normalize swaps",
			[] {
				PMRect_ r(10, 20, 0, 5);
				const bool swapped = r.Normalize();
				PMRect_ n(0, 0, 1, 1);
				return swapped && same(r, 0, 5, 10, 20) && !n.Normalize();
			}},
		{"MoveTo keeps the size, MoveRel shifts",
			[] {
				PMRect_ r(1, 2, 11, 7);
				r.MoveTo(PMPoint(100, 200));
				const bool moved = same(r, 100, 200, 110, 205);
				r.MoveRel(-100, -200);
				return moved && same(r, 0, 0, 10, 5);
			}},
		{"ConstrainTo answers the old equality",
			[] {
				// The result tells whether the rectangle already matched before the call, so the
				// first call returns false even though it changes the rectangle.
				PMRect_ r(0, 0, 1, 1);
				const bool first = r.ConstrainTo(PMRect_(0, 0, 2, 2));
				const bool second = r.ConstrainTo(PMRect_(0, 0, 2, 2));
				return !first && second && same(r, 0, 0, 2, 2);
			}},
		{"DistanceTo is a corner distance also inside",
			[] { return PMRect_(0, 0, 10, 10).DistanceTo(PMPoint(5, 5)) == std::sqrt(50.0); }},
		{"width 5e-9 is not valid", [] { return !PMRect_(0, 0, 5e-9, 10).IsValid() && PMRect_(0, 0, 1, 1).IsValid(); }},
		{"AspectRatio", [] { return PMRect_(0, 0, 0, 10).AspectRatio() == 0.0 && PMRect_(0, 0, 4, 2).AspectRatio() == 0.5; }},
		{"PointIn with tolerance", [] { return PMRect_(0, 0, 10, 10).PointIn(PMPoint(10 + 5e-9, 10)); }},
		{"ContainsRect exact, RectIn tolerant",
			[] {
				const PMRect_ r(0, 0, 10, 10), wider(0, 0, 10 + 5e-9, 10);
				return !r.ContainsRect(wider) && r.RectIn(wider) && r.ContainsRect(r);
			}},
		{"Inset(-2, -2) grows",
			[] {
				PMRect_ r(0, 0, 10, 10);
				r.Inset(-2, -2);
				return same(r, -2, -2, 12, 12);
			}},
		{"SetDimensions, Dimensions",
			[] {
				PMRect_ r(1, 1, 2, 2);
				r.SetDimensions(5, 6);
				return same(r, 1, 1, 6, 7) && r.Dimensions() == PMPoint(5, 6);
			}},
		{"rect != tolerant", [] { return !(PMRect_(0, 0, 1, 1) != PMRect_(0, 0, 1, 1 + 1e-9)); }},
		// Matrices
		{"inverse of a translation",
			[] { return near(PMMatrix(1, 0, 0, 1, 5, 7).Inverse(), 1, 0, 0, 1, -5, -7); }},
		{"determinant 1e-9 is not inverted",
			[] {
				// Here the determinant is 1e-9, which is treated as singular; Invert then leaves
				// the matrix as it was, and a caller has to ask IsSingular to notice.
				PMMatrix m(1e-9, 0, 0, 1, 3, 4);
				m.Invert();
				return m.IsSingular() && near(m, 1e-9, 0, 0, 1, 3, 4);
			}},
		{"general inverse times matrix is identity",
			[] {
				const PMMatrix m(2, 1, 1, 3, 4, 5);
				return (m * m.Inverse()).IsIdentity();
			}},
		{"Rotate(90) uses pi 3.1415926",
			[t90] {
				PMMatrix m;
				m.Rotate(90);
				// The range check on m.a pins the shortened pi independently of t90: it leaves a
				// cosine near 2.68e-8, where full pi would leave about 6e-17.
				return near(m, std::cos(t90), -std::sin(t90), std::sin(t90), std::cos(t90), 0, 0) &&
					ToDouble(m.a) > 2.6e-8 && ToDouble(m.a) < 2.7e-8;
			}},
		{"product applies the left matrix first",
			[] {
				// Scaling first takes (1, 1) to (2, 3) and then to (12, 23); the opposite order
				// would give (22, 63).
				PMMatrix m;
				m.Scale(2, 3);
				m.Translate(PMPoint(10, 20));
				PMPoint p(1, 1);
				m.Transform(&p);
				return p == PMPoint(12, 23);
			}},
		{"rotated rectangle is not normalized",
			[] {
				// Corner (10, 5) lands near (-5, 10) while (0, 0) stays, so left exceeds right
				// until the caller normalizes.
				PMMatrix m;
				m.Rotate(-90);
				PMRect_ r(0, 0, 10, 5);
				m.Transform(&r);
				return r.left > r.right;
			}},
		{"Transform ignores null pointers",
			[] {
				PMReal x(1.0);
				const PMMatrix m(1, 0, 0, 1, 5, 5);
				// With one coordinate missing the other is left alone too: x stays 1 and does not
				// become 6.
				m.Transform(&x, nullptr);
				m.Transform(static_cast<PMRect_*>(nullptr));
				return ToDouble(x) == 1.0;
			}},
		{"RotateAbout keeps the pivot",
			[] {
				PMMatrix m;
				m.RotateAbout(PMPoint(5, 5), 37);
				PMPoint p(5, 5);
				m.Transform(&p);
				return p == PMPoint(5, 5);
			}},
		{"ScaleFrom keeps the pivot",
			[] {
				PMMatrix m;
				m.ScaleFrom(PMPoint(2, 3), 4, 5);
				// The offset from the pivot is (1, 1), scaled to (4, 5), which added to (2, 3)
				// gives (6, 8).
				PMPoint p(3, 4);
				m.Transform(&p);
				return p == PMPoint(6, 8);
			}},
		{"PreRotate puts the rotation first",
			[] {
				PMMatrix m(1, 0, 0, 1, 10, 0);
				// The rotation acts before the existing translation: (1, 0) goes to (0, -1), then
				// to (10, -1). The 1e-6 limit below absorbs the error from the shortened pi.
				m.PreRotate(90);
				PMPoint p(1, 0);
				m.Transform(&p);
				return std::fabs(ToDouble(p.x) - 10) < 1e-6 && std::fabs(ToDouble(p.y) + 1) < 1e-6;
			}},
		{"skews",
			[] {
				PMMatrix h, v;
				h.SkewHorizontal(45);
				v.SkewVertical(45);
				const double t = std::tan(45 * 3.1415926 / 180);
				return near(h, 1, 0, t, 1, 0, 0) && near(v, 1, t, 0, 1, 0, 0);
			}},
		{"SkewFrom with zero angles is the identity",
			[] {
				PMMatrix m;
				m.SkewFrom(PMPoint(3, 4), 0, 0);
				return m.IsIdentity();
			}},
		{"indexing",
			[] {
				const PMMatrix m(1, 2, 3, 4, 5, 6);
				// A linear index past 5 yields 0. The row and column form adds an implied third
				// column of 0, 0, 1, and an invalid row yields 0.
				return ToDouble(m[5]) == 6 && ToDouble(m[6]) == 0 && ToDouble(m(2, 1)) == 6 && ToDouble(m(2, 2)) == 1 &&
					ToDouble(m(0, 2)) == 0 && ToDouble(m(3, 0)) == 0;
			}},
		// Path points
		{"path points",
			[] {
				const PMPathPoint d;
				const PMPathPoint c(PMPoint(2, 3));
				PMPathPoint k(kCS, PMPoint(1, 1), PMPoint(2, 2), PMPoint(3, 3));
				k.SetRightDirPoint(PMPoint(4, 4));
				PMPathPoint copy;
				copy = k;
				return d.GetAnchorType() == kL && d.GetAnchorPoint() == kZeroPoint && c.GetLeftDirPoint() == PMPoint(2, 3) &&
					c.GetRightDirPoint() == PMPoint(2, 3) && copy.GetAnchorType() == kCS &&
					copy.GetRightDirPoint() == PMPoint(4, 4);
			}},
		{"path lists own their points only through clear(true)",
			[] {
				PMPathPointLists path;
				auto* sub = new PMPathPointList;
				sub->insert(new PMPathPoint(PMPoint(1, 1)));
				// Position 0 puts this point ahead of the one already inserted, which makes it the
				// first.
				sub->insert(new PMPathPoint(PMPoint(0, 0)), 0);
				path.insert(sub);
				const bool ok = path.get_object(0) == sub && sub->first()->GetAnchorPoint() == kZeroPoint;
				// The points must go before the outer list is cleared, since that deletes the
				// sublists through which they are reached.
				for (PMPathPointList* l = path.first(); l; l = path.next())
					l->clear(true);
				path.clear(true);
				return ok && path.length() == 0;
			}},
		// Grid types
		{"grid defaults", [] { return GridAddress() == GridAddress(-1, -1) && GridSpan() == GridSpan(1, 1); }},
		{"GridArea(2, 3, 2, 5) is empty",
			[] {
				// The order is top, left, bottom, right with exclusive ends, so equal rows give a
				// span of 0 by 2 that does not contain even its own top left cell.
				const GridArea g(2, 3, 2, 5);
				return g.IsEmpty() && !g.Contains(GridAddress(2, 3)) && g.GetSpan() == GridSpan(0, 2);
			}},
		{"bounding area does not skip empty areas",
			[] { return (GridArea(0, 0, 2, 2) | GridArea(5, 5, 5, 5)) == GridArea(0, 0, 5, 5); }},
		{"GetBottomRightElem", [] { return GridArea(1, 1, 3, 4).GetBottomRightElem() == GridAddress(2, 3); }},
		{"area from address and span, containment",
			[] {
				const GridArea g(GridAddress(1, 2), GridSpan(3, 4));
				return g == GridArea(1, 2, 4, 6) && g.Contains(GridArea(1, 2, 1, 2)) && !g.Contains(GridArea(0, 2, 2, 3)) &&
					g.Width() == 4 && g.Height() == 3 && g.GetTopLeft() == GridAddress(1, 2);
			}},
		{"ranges",
			[] {
				// The arguments are start and count: RowRange(2, 3) covers rows 2, 3 and 4.
				return RowRange(2, 3).Contains(4) && !RowRange(2, 3).Contains(5) && RowRange(1, 0).IsEmpty() &&
					ColRange(2, 2).End() == 4 && !ColRange(2, 2).Contains(4);
			}},
		// Tags
		{"bounds kinds and spaces",
			[] {
				// The two spaces hold different matrices yet compare equal, so the comparison
				// looks at the kind and ignores the matrix.
				const Transform::CoordinateSpace s1 = Transform::InnerCoordinates(PMMatrix(2, 0, 0, 2, 0, 0));
				const Transform::CoordinateSpace s2(2, PMMatrix());
				return Geometry::RealPathBounds().bounds_kind == 5 && Geometry::PathBounds().bounds_kind == 1 &&
					!(s1 != s2) && (s1 != Transform::CoordinateSpace(0));
			}},
	};
	for (const Case& c : cases) {
		// The trace adds the description to a failure message, and EXPECT lets the remaining rows
		// run after a failure.
		SCOPED_TRACE(c.what);
		EXPECT_TRUE(c.holds());
	}
}

TEST(SdkValueTypes, PMStringMembers)
{
	PMString s("Ab");
	// Set on purpose so that the later check can show that editing the text drops the flag.
	s.SetTranslatable(true);
	s.AppendNumber(-42);
	EXPECT_STREQ(s.GrabCString(), "Ab-42");
	EXPECT_EQ(s.Length(), 5);
	s.ToUpper();
	EXPECT_STREQ(s.GrabCString(), "AB-42");
	EXPECT_FALSE(s.fTranslatable);
	s.ToLower();
	EXPECT_STREQ(s.GrabCString(), "ab-42");

	EXPECT_STREQ(kNullString.GrabCString(), "");
	PMString w;
	w.AppendW('A');
	w.AppendW(0x00E4);
	w.AppendW(0);
	EXPECT_STREQ(w.GrabCString(), "A\xC3\xA4");
	// GetWChar counts characters, not UTF-8 bytes: index 1 yields the whole two-byte character.
	// Negative indexes and those past the end yield 0.
	EXPECT_EQ(w.GetWChar(0), 'A');
	EXPECT_EQ(w.GetWChar(1), 0x00E4);
	EXPECT_EQ(w.GetWChar(3), 0);
	EXPECT_EQ(w.GetWChar(99), 0);
	EXPECT_EQ(w.GetWChar(-1), 0);
}
