// Page item paths: the free shape as a kit path, the flattening of curves,
// offset outlines (grown, shrunk, one-sided) of point lists, shapes and kit
// paths, and the path scale.

#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "items/item_paths.h"
#include "items/itemlimits.h"

using namespace geomtest;

namespace {

// The corners run left top, right top, right bottom, left bottom, and the first is not repeated.
// The expected path strings below depend on this order.
std::vector<PMPathPoint> rect_points(double l, double t, double r, double b)
{
	return {corner(l, t), corner(r, t), corner(r, b), corner(l, b)};
}

// The list gets its own heap copy of each point, so the table rows stay unchanged. Tests empty the
// list with clear(true) before it goes out of scope.
void fill_list(PMPathPointList& l, const std::vector<PMPathPoint>& pts)
{
	for (const PMPathPoint& p : pts)
		l.insert(new PMPathPoint(p));
}

// n smooth points on a circle (handles along the tangent).
std::vector<PMPathPoint> smooth_ring(int n, double r)
{
	std::vector<PMPathPoint> pts;
	for (int i = 0; i < n; ++i) {
		const double a = 2 * M_PI * i / n;
		const double x = r * std::cos(a), y = r * std::sin(a);
		// The handles reach 0.2 of the radius along the tangent, for example 10 units at radius
		// 50. With every point smooth, a ring of n points has n curved segments, which the point
		// counts below rely on.
		const double tx = -std::sin(a) * r * 0.2, ty = std::cos(a) * r * 0.2;
		pts.push_back(PMPathPoint(kCS, PMPoint(x - tx, y - ty), PMPoint(x, y), PMPoint(x + tx, y + ty)));
	}
	return pts;
}

double extent(PDF* p, int path, const char* key) { return PDF_info_path(p, path, key, ""); }

}  // namespace

TEST(ItemPaths, ShapeAsKitPath)
{
	Doc doc;
	PDF* p = PDF_new();
	struct row {
		const char* what;
		std::vector<std::vector<PMPathPoint>> subpaths;
		double yscale;
		std::string expect;
	};
	// k is the usual handle length for a quarter circle of radius 10, about 5.523. The handles
	// therefore sit at 15.523 and 4.477, rounded to three decimals so that the text compares
	// equal.
	const double k = 0.5522847498 * 10;
	char circle[512];
	snprintf(circle, sizeof(circle),
		"move 10 0; control %g 0; control 20 %g; curve 20 10; control 20 %g; control %g 20; curve 10 20; "
		"control %g 20; control 0 %g; curve 0 10; control 0 %g; control %g 0; curve 10 0; ",
		std::round((10 + k) * 1000) / 1000, std::round((10 - k) * 1000) / 1000, std::round((10 + k) * 1000) / 1000,
		std::round((10 + k) * 1000) / 1000, std::round((10 - k) * 1000) / 1000, std::round((10 + k) * 1000) / 1000,
		std::round((10 - k) * 1000) / 1000, std::round((10 - k) * 1000) / 1000);
	// A straight closing edge is left out of the kit path, but a closing curve is written. In the
	// mixed row the corner points have no handles, so the corner itself serves as the control
	// point: 10 0 on the way out and 0 0 on the way back.
	const std::vector<row> rows = {
		{"rectangle: no closing edge", {rect_points(0, 0, 10, 20)}, 1, "move 0 0; line 10 0; line 10 20; line 0 20; "},
		{"flipped", {rect_points(0, 5, 10, 20)}, -1, "move 0 -5; line 10 -5; line 10 -20; line 0 -20; "},
		{"circle: four curves, closing one included", {geomtest::circle(10, 10, 10)}, 1, circle},
		{"mixed: a curve only where a point is smooth",
			{{corner(0, 0), corner(10, 0), PMPathPoint(kCK, PMPoint(10, 5), PMPoint(10, 10), PMPoint(5, 10))}}, 1,
			"move 0 0; line 10 0; control 10 0; control 10 5; curve 10 10; control 5 10; control 0 0; curve 0 0; "},
		{"compound", {rect_points(0, 0, 1, 1), rect_points(5, 5, 6, 6)}, 1,
			"move 0 0; line 1 0; line 1 1; line 0 1; move 5 5; line 6 5; line 6 6; line 5 6; "},
	};
	long uid = 10;
	for (const row& r : rows) {
		chierarchy* it = doc.item(++uid, PMRect_(0, 0, 100, 100));
		for (const auto& sp : r.subpaths)
			add_subpath(it, sp);
		// The start value lies on none of the shapes, so a call that leaves it untouched fails the
		// check.
		PMPoint start(-1, -1);
		const int path = it->get_path(p, r.yscale, &start);
		ASSERT_NE(path, -1) << r.what;
		EXPECT_EQ(describe(read_path(p, path)), r.expect) << r.what;
		// The start is the first anchor of the last sub path, before yscale: the flipped row
		// answers (0, 5) although its path begins at 0 -5, and the compound row answers (5, 5).
		EXPECT_EQ(start, r.subpaths.back().front().fAnchorPt) << r.what;
		PDF_delete_path(p, path);
	}
	chierarchy* plain = doc.item(++uid, PMRect_(0, 0, 100, 100));
	EXPECT_EQ(plain->get_path(p, 1), -1);
	// The item now has a shape, so the -1 that follows comes from the null PDF alone.
	add_subpath(plain, rect_points(0, 0, 1, 1));
	EXPECT_EQ(plain->get_path(nullptr, 1), -1);
	PDF_delete(p);
}

TEST(ItemPaths, Flattening)
{
	// Lists with more points get fewer steps per curve. The pairs stand on both sides of each
	// change, for example 8 points give 40 steps and 9 give 30, so a limit moved by one is caught.
	const std::vector<std::pair<int, int>> table = {
		{0, 40}, {1, 40}, {8, 40}, {9, 30}, {10, 30}, {11, 20}, {12, 20}, {13, 14}, {14, 14}, {15, 12}, {16, 12},
		{17, 10}, {18, 10}, {19, 8}, {20, 8}, {21, 6}, {25, 6},
	};
	for (const auto& [points, steps] : table) {
		PMPathPointList l;
		for (int i = 0; i < points; ++i)
			l.insert(new PMPathPoint(PMPoint(i, i)));
		EXPECT_EQ(get_number_of_basepoints(&l), steps) << points;
		l.clear(true);
	}
	EXPECT_EQ(get_number_of_basepoints(nullptr), 40);

	// Forward differencing against the Bernstein form.
	const double P[4][2] = {{0, 0}, {0, 30}, {30, 30}, {45, -10}};
	for (int steps : {1, 3, 40}) {
		PMPathPointList l;
		// Only points between the two ends are added, evenly spaced in t. One step gives t = 0.5,
		// which is (16.875, 21.25) for this curve; three steps give 0.25, 0.5 and 0.75. The caller
		// has to add the end points itself.
		curve4(&l, steps, PMPoint(P[0][0], P[0][1]), PMPoint(P[1][0], P[1][1]), PMPoint(P[2][0], P[2][1]),
			PMPoint(P[3][0], P[3][1]));
		ASSERT_EQ(l.length(), steps);
		for (int k = 1; k <= steps; ++k) {
			const double t = static_cast<double>(k) / (steps + 1), u = 1 - t;
			const double bx = u * u * u * P[0][0] + 3 * u * u * t * P[1][0] + 3 * u * t * t * P[2][0] + t * t * t * P[3][0];
			const double by = u * u * u * P[0][1] + 3 * u * u * t * P[1][1] + 3 * u * t * t * P[2][1] + t * t * t * P[3][1];
			PMPathPoint* q = l.get_object(k - 1);
			EXPECT_NEAR(ToDouble(q->fAnchorPt.x), bx, 1e-9);
			EXPECT_NEAR(ToDouble(q->fAnchorPt.y), by, 1e-9);
			EXPECT_EQ(q->fAnchorType, kL);
			// With the handle on the anchor, a flattened point has no curvature left.
			EXPECT_EQ(q->fLeftDirPt, q->fAnchorPt);
		}
		l.clear(true);
	}
	PMPathPointList none;
	curve4(&none, 0, PMPoint(0, 0), PMPoint(1, 1), PMPoint(2, 2), PMPoint(3, 3));
	EXPECT_EQ(none.length(), 0);
}

TEST(ItemPaths, OutlinesOfPointLists)
{
	Doc doc;
	PDF* p = PDF_new();
	// The box starts at x = 50 and the bounds run from 0 to 300. Measured from the item's left
	// edge, the bounds' edges are therefore -50 and 250, the numbers in the two bounded rows.
	chierarchy* it = doc.item(1, PMRect_(50, 0, 60, 20));
	chierarchy* bounds = doc.item(2, PMRect_(0, 0, 300, 20));
	struct row {
		const char* what;
		std::vector<PMPathPoint> pts;
		double distance;
		int lean;
		double sx, sy;
		chierarchy* bounds;
		std::string expect;  // the points; or, when it starts with '#', their count
	};
	// Each outline ends with a move back to its start, which counts as a point. The circle thus
	// has 4 anchors, 4 times 40 steps and 1 move, 165 in all; the rings give 10 + 300 + 1 and 25 +
	// 150 + 1. An outline with nothing left is still a valid path holding a single move.
	const std::vector<row> rows = {
		{"zero distance", rect_points(0, 0, 10, 20), 0, 0, 1, 1, nullptr,
			"move 0 0; line 10 0; line 10 20; line 0 20; move 0 0; "},
		{"scaled", rect_points(0, 0, 10, 20), 0, 0, 2, 0.5, nullptr,
			"move 0 0; line 20 0; line 20 10; line 0 10; move 0 0; "},
		{"lean 1, default edges", rect_points(0, 0, 10, 20), 0, 1, 1, 1, nullptr,
			"move 100000 0; line 0 0; line 0 20; line 100000 20; line 100000 0; move 100000 0; "},
		{"lean 2, default edges", rect_points(0, 0, 10, 20), 0, 2, 1, 1, nullptr,
			"move -100000 0; line 10 0; line 0 0; line 0 20; line 10 20; line -100000 20; line -100000 0; "
			"move -100000 0; "},
		{"lean 1 to the bounds' right edge", rect_points(0, 0, 10, 20), 0, 1, 1, 1, bounds,
			"move 250 0; line 0 0; line 0 20; line 250 20; line 250 0; move 250 0; "},
		{"lean 2 to the bounds' left edge", rect_points(0, 0, 10, 20), 0, 2, 1, 1, bounds,
			"move -50 0; line 10 0; line 0 0; line 0 20; line 10 20; line -50 20; line -50 0; move -50 0; "},
		{"lean 3: left edge, forward walk", rect_points(0, 0, 10, 20), 0, 3, 1, 1, nullptr,
			"move -100000 0; line 0 0; line 10 0; line 10 20; line -100000 20; line -100000 0; move -100000 0; "},
		{"shrunk away", rect_points(0, 0, 10, 20), -30, 0, 1, 1, nullptr, "move 0 0; "},
		{"0.4 pt wide truncates to nothing", rect_points(0, 0, 0.4, 10), 2, 0, 1, 1, nullptr, "move 0 0; "},
		{"empty list", {}, 0, 0, 1, 1, nullptr, "move 0 0; "},
		{"empty list, offset", {}, 5, 0, 1, 1, nullptr, "move 0 0; "},
		{"circle: 40 points per curve", geomtest::circle(0, 0, 10), 0, 0, 1, 1, nullptr, "#165"},
		{"10 points: 30 per curve", smooth_ring(10, 50), 0, 0, 1, 1, nullptr, "#311"},
		{"25 points: 6 per curve", smooth_ring(25, 50), 0, 0, 1, 1, nullptr, "#176"},
	};
	for (const row& r : rows) {
		PMPathPointList l;
		fill_list(l, r.pts);
		const int path = it->outline_path(p, &l, r.distance, r.lean, r.sx, r.sy, r.bounds);
		ASSERT_NE(path, -1) << r.what;
		const auto pts = read_path(p, path);
		if (r.expect[0] == '#')
			EXPECT_EQ(std::to_string(pts.size()), r.expect.substr(1)) << r.what;
		else
			EXPECT_EQ(describe(pts), r.expect) << r.what;
		PDF_delete_path(p, path);
		l.clear(true);
	}
	PMPathPointList l;
	EXPECT_EQ(it->outline_path(nullptr, &l, 0, 0, 1, 1, nullptr), -1);
	// A null list is an error, unlike an empty one, which gives a path in the table above.
	EXPECT_EQ(it->outline_path(p, static_cast<PMPathPointList*>(nullptr), 0, 0, 1, 1, nullptr), -1);
	PDF_delete(p);
}

TEST(ItemPaths, OffsetsGrowAndShrink)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 50));
	std::vector<PMPathPoint> triangle = {corner(0, 0), corner(60, 0), corner(0, 80)};
	struct row {
		const char* what;
		std::vector<PMPathPoint> pts;
		double distance;
		int lean;
		// x1 and y1 are the smallest coordinates, x3 and y3 the largest.
		double x1, y1, x3, y3;  // the extent of the outline
		double tol;
	};
	// Coordinates lose their fraction before the offset: 100.9 becomes 100 and then 105, not
	// 105.9. Grown joins are round, so the triangle's tip at x = 60 reaches 64; a pointed join
	// would reach 68. Shrunk by 4, its slanted side 4x + 3y = 240 moves to 220, which meets y = 4
	// at x = 52 and x = 4 at y = 68.
	const std::vector<row> rows = {
		{"rectangle inside", rect_points(0, 0, 100, 50), -5, 0, 5, 5, 95, 45, 0.01},
		{"rectangle centre", rect_points(0, 0, 100, 50), 0, 0, 0, 0, 100, 50, 0.01},
		{"rectangle outside", rect_points(0, 0, 100, 50), 5, 0, -5, -5, 105, 55, 0.01},
		{"truncated coordinates", rect_points(0.9, 0.9, 100.9, 50.9), 5, 0, -5, -5, 105, 55, 0.01},
		{"oval inside", geomtest::circle(50, 50, 50), -10, 0, 10, 10, 90, 90, 1.0},
		{"oval outside", geomtest::circle(50, 50, 50), 10, 0, -10, -10, 110, 110, 1.0},
		{"triangle outside", triangle, 4, 0, -4, -4, 64, 84, 0.5},
		{"triangle inside", triangle, -4, 0, 4, 4, 52, 68, 1.0},
		{"one-sided, square joins", rect_points(0, 0, 10, 20), 3, 1, -3, -3, 100003, 23, 0.01},
	};
	for (const row& r : rows) {
		PMPathPointList l;
		fill_list(l, r.pts);
		const int path = it->outline_path(p, &l, r.distance, r.lean, 1, 1, nullptr);
		EXPECT_NEAR(extent(p, path, "x1"), r.x1, r.tol) << r.what;
		EXPECT_NEAR(extent(p, path, "y1"), r.y1, r.tol) << r.what;
		EXPECT_NEAR(extent(p, path, "x3"), r.x3, r.tol) << r.what;
		EXPECT_NEAR(extent(p, path, "y3"), r.y3, r.tol) << r.what;
		PDF_delete_path(p, path);
		l.clear(true);
	}
	PDF_delete(p);
}

// An outline far from its shape: round joins within the step limit a turn,
// the extent still where the distance puts it.
TEST(ItemPaths, FarOutlinesHaveBoundedJoins)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 50));
	for (double distance : {1.0e4, 1.0e6, 1.0e8}) {
		PMPathPointList l;
		fill_list(l, rect_points(0, 0, 100, 50));
		const int path = it->outline_path(p, &l, distance, 0, 1, 1, nullptr);
		// The rectangle's four quarter turns add up to one full circle, so the steps of one circle
		// bound all joins together. The 8 leaves room for the points that are not join steps.
		EXPECT_LE(PDF_info_path(p, path, "numpoints", ""), kMaxArcStepsPerCircle + 8) << distance;
		// The tolerance grows with the distance, from 1.1 at 10000 to 1001 at 100000000.
		EXPECT_NEAR(extent(p, path, "x3"), 100 + distance, distance * 1e-5 + 1) << distance;
		PDF_delete_path(p, path);
		l.clear(true);
	}
	PDF_delete(p);
}

TEST(ItemPaths, OutlinesOfShapesAndKitPaths)
{
	Doc doc;
	PDF* p = PDF_new();
	// A shape drawn at twice the box size is scaled down to the box first.
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 50));
	add_subpath(it, rect_points(0, 0, 200, 100));
	int path = it->outline_path(p, 0, 0, 1.0, nullptr);
	EXPECT_EQ(describe(read_path(p, path)), "move 0 0; line 100 0; line 100 50; line 0 50; move 0 0; ");
	PDF_delete_path(p, path);
	// A negative scale mirrors the outline in y but keeps the order of its points.
	path = it->outline_path(p, 0, 0, -1.0, nullptr);
	EXPECT_EQ(describe(read_path(p, path)), "move 0 0; line 100 0; line 100 -50; line 0 -50; move 0 0; ");
	PDF_delete_path(p, path);

	// Every sub path of a compound shape is in the one path answered.
	chierarchy* two = doc.item(2, PMRect_(0, 0, 30, 10));
	add_subpath(two, rect_points(0, 0, 10, 10));
	add_subpath(two, rect_points(20, 0, 30, 10));
	path = two->outline_path(p, 0, 0, 1.0, nullptr);
	EXPECT_EQ(describe(read_path(p, path)),
		"move 0 0; line 10 0; line 10 10; line 0 10; move 0 0; "
		"move 20 0; line 30 0; line 30 10; line 20 10; move 20 0; ");
	PDF_delete_path(p, path);
	chierarchy* none = doc.item(3, PMRect_(0, 0, 30, 10));
	// Without a shape there is nothing to outline, and the answer is -1 rather than an empty path.
	EXPECT_EQ(none->outline_path(p, 0, 0, 1.0, nullptr), -1);

	// A kit path of lines keeps its corners; a curve is flattened.
	int kit = PDF_add_path_point(p, -1, 0, 0, "move", "");
	PDF_add_path_point(p, kit, 40, 0, "line", "");
	PDF_add_path_point(p, kit, 40, 30, "line", "");
	path = it->outline_path(p, kit, 0, 0, 1.0, nullptr);
	EXPECT_EQ(describe(read_path(p, path)), "move 0 0; line 40 0; line 40 30; move 0 0; ");
	PDF_delete_path(p, path);
	// The offset applies on both sides, so a width of 40 becomes 40 + 2 * 2 = 44.
	path = it->outline_path(p, kit, 2, 0, 1.0, nullptr);
	EXPECT_NEAR(extent(p, path, "width"), 44, 0.01);
	PDF_delete_path(p, path);
	// These points extend the same kit path, which ends in a curve from here on.
	PDF_add_path_point(p, kit, 30, 40, "control", "");
	PDF_add_path_point(p, kit, 10, 40, "control", "");
	PDF_add_path_point(p, kit, 0, 30, "curve", "");
	path = it->outline_path(p, kit, 0, 0, 1.0, nullptr);
	const auto pts = read_path(p, path);
	// Four anchors, 40 points inside each curved segment (the closing one
	// too, since the curve's end point is smooth), and the closing move.
	EXPECT_EQ(pts.size(), 4u + 2 * 40 + 1);
	// The curve keeps its incoming handle (10, 40) at its end point; its
	// outgoing handle at the line point before it is that point itself.
	EXPECT_NEAR(extent(p, path, "y3"), 30 + 40.0 / 9, 0.1);
	PDF_delete_path(p, path);
	// A curve cut short by the end of the path is dropped.
	int cut = PDF_add_path_point(p, -1, 0, 0, "move", "");
	PDF_add_path_point(p, cut, 10, 0, "line", "");
	// A curve needs two controls and an end point. This lone control has neither partner, so the
	// outline ends at 10 0.
	PDF_add_path_point(p, cut, 10, 10, "control", "");
	path = it->outline_path(p, cut, 0, 0, 1.0, nullptr);
	EXPECT_EQ(describe(read_path(p, path)), "move 0 0; line 10 0; move 0 0; ");
	PDF_delete_path(p, path);
	EXPECT_EQ(it->outline_path(p, -1, 0, 0, 1.0, nullptr), -1);
	EXPECT_EQ(it->outline_path(nullptr, kit, 0, 0, 1.0, nullptr), -1);
	PDF_delete_path(p, kit);
	PDF_delete_path(p, cut);
	PDF_delete(p);
}

TEST(ItemPaths, PathScale)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 40));
	stroke(it, 4, 2);
	int path = PDF_add_path_point(p, -1, 0, 0, "move", "");
	PDF_add_path_point(p, path, 200, 0, "line", "");
	PDF_add_path_point(p, path, 200, 20, "line", "");
	// Both scales start at 7, a value no case expects, so the checks prove that the call wrote
	// them.
	PMReal sx = 7, sy = 7;
	// The scales are filled in although the result is -1: the box of 100 by 40 over a path of 200
	// by 20 gives 0.5 and 2.
	EXPECT_EQ(it->get_path_scale(p, path, sx, sy, chierarchy::kStrokePath), -1);
	EXPECT_DOUBLE_EQ(ToDouble(sx), 0.5);
	EXPECT_DOUBLE_EQ(ToDouble(sy), 2.0);
	it->get_path_scale(p, path, sx, sy, chierarchy::kOuterPath);
	// The outer path adds 4 on each side of the box, which makes it 108 by 48 before the division.
	EXPECT_DOUBLE_EQ(ToDouble(sx), 108.0 / 200);
	EXPECT_DOUBLE_EQ(ToDouble(sy), 48.0 / 20);
	// A vertical line has no width to divide by, so its x scale falls back to 1, while y is still
	// 40 / 20.
	int flat = PDF_add_path_point(p, -1, 0, 5, "move", "");
	PDF_add_path_point(p, flat, 0, 25, "line", "");
	it->get_path_scale(p, flat, sx, sy, chierarchy::kStrokePath);
	EXPECT_DOUBLE_EQ(ToDouble(sx), 1.0);
	EXPECT_DOUBLE_EQ(ToDouble(sy), 2.0);
	sx = sy = 7;
	// An invalid path resets both scales to 1 instead of leaving the caller's old values.
	it->get_path_scale(p, -1, sx, sy, chierarchy::kStrokePath);
	EXPECT_DOUBLE_EQ(ToDouble(sx), 1.0);
	EXPECT_DOUBLE_EQ(ToDouble(sy), 1.0);
	PDF_delete(p);
}

TEST(ItemPaths, OutlinesRendered)
{
	// An oval grown by 10, a triangle shrunk by 5 and the plain shape,
	// filled upright in a flipped top-down space as page items place them.
	tempdir dir;
	Doc doc;
	kitpage page(dir.file("outlines.pdf"), 300, 200);
	PDF* p = page.p;
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 100));
	struct shape {
		std::vector<PMPathPoint> pts;
		double distance, x, y;
	};
	const shape shapes[] = {
		{geomtest::circle(50, 50, 30), 10, 0, 0},
		{{corner(0, 0), corner(80, 0), corner(0, 80)}, -5, 120, 0},
		{rect_points(0, 0, 60, 40), 0, 220, 0},
	};
	PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
	for (const shape& s : shapes) {
		PMPathPointList l;
		fill_list(l, s.pts);
		const int path = it->outline_path(p, &l, s.distance, 0, 1, 1, nullptr);
		PDF_save(p);
		// The save and restore around this flip keep it from adding up over the shapes.
		PDF_scale(p, 1, -1);
		// In the flipped space y grows the other way, hence the negated offset. The extra 20
		// leaves a margin at the top, which the probes add back as 20 + y.
		draw_path_upright(p, path, s.x, -s.y - 20, "fill");
		PDF_restore(p);
		PDF_delete_path(p, path);
		l.clear(true);
	}
	// The page has to be finished before it is rendered, since render reads the written file.
	page.finish();
	pixmap m = render(page.path, dir.file("outlines"));
	// The probes sit just inside and just outside the expected edges. The grown oval has radius 40
	// around (50, 50), so y = 12 is dark and y = 8 is not; the shrunk triangle starts 5 in from
	// its legs, so x = 6 is dark and x = 3 is not.
	const probe probes[] = {
		{50, 20 + 50, true}, {50, 20 + 12, true}, {50, 20 + 8, false}, {88, 20 + 50, true}, {92, 20 + 50, false},
		{120 + 6, 20 + 6, true}, {120 + 3, 20 + 40, false}, {120 + 6, 20 + 40, true}, {120 + 40, 20 + 3, false},
		{120 + 70, 20 + 2, false},
		{220 + 1, 20 + 1, true}, {220 + 59, 20 + 39, true}, {220 + 61, 20 + 20, false}, {220 + 30, 20 + 41, false},
	};
	for (const probe& pr : probes)
		EXPECT_EQ(m.dark(pr.x, pr.y), pr.dark) << pr.x << "," << pr.y;
}

TEST(ItemPaths, PathsPlacedOnBoxes)
{
	// One right triangle (right angle at the left top) far from the origin,
	// running down the page, the same running upward (turned over by a
	// negative y scale), and the same as a clip that outlives the call:
	// each lands on its box whatever its coordinates.
	tempdir dir;
	kitpage page(dir.file("placed.pdf"), 400, 100);
	PDF* p = page.p;
	auto triangle = [&](double ys) {
		// Passing -1 creates a path, and later calls extend it through the returned handle. Both
		// legs are 80 long, and ys = -1 mirrors the triangle to y from -700 to -780.
		int path = PDF_add_path_point(p, -1, 500, 700 * ys, "move", "close");
		PDF_add_path_point(p, path, 580, 700 * ys, "line", "");
		return PDF_add_path_point(p, path, 500, 780 * ys, "line", "");
	};
	const int down = triangle(1), up = triangle(-1);
	PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
	draw_path_on_box(p, down, 20, 20, 1, 0.5, "fill");
	// The path is already mirrored, so the negative scale turns it upright again. Like the first
	// one it covers 80 by 40, with its right angle at the left top.
	draw_path_on_box(p, up, 150, 20, 1, -0.5, "fill");
	// The clip stays in force after the call, so the save and restore confine it to this one
	// rectangle.
	PDF_save(p);
	draw_path_on_box(p, down, 280, 20, 1, 0.5, "clip");
	// The rectangle reaches past the triangle's box on each side. The light probes around that box
	// stay light only if the clip holds.
	PDF_rect(p, 270, 90, 120, 80);
	PDF_fill(p);
	PDF_restore(p);
	// A null PDF and an invalid path are both accepted and must leave the page usable, since it is
	// finished afterwards.
	draw_path_on_box(nullptr, down, 0, 0, 1, 1, "fill");
	draw_path_on_box(p, -1, 0, 0, 1, 1, "fill");
	PDF_delete_path(p, down);
	PDF_delete_path(p, up);
	page.finish();
	pixmap m = render(page.path, dir.file("placed"));
	for (const double x : {20.0, 150.0, 280.0}) {
		const int l = static_cast<int>(x);
		// Inside the box the slanted side is x + 2y = 80, measured from the left top corner. The
		// probe at (60, 4) gives 68 and is dark, while (75, 35) gives 145 and is light. A triangle
		// left upside down would be light at (60, 4).
		const probe probes[] = {{l + 2, 22, true}, {l + 60, 24, true}, {l + 3, 55, true}, {l + 75, 55, false},
			{l - 3, 30, false}, {l + 20, 17, false}, {l + 20, 63, false}};
		for (const probe& pr : probes)
			EXPECT_EQ(m.dark(pr.x, pr.y), pr.dark) << pr.x << "," << pr.y;
	}
}
