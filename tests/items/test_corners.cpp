// Corner shapes: rectangle paths with rounded, inverse, inset, bevel, fancy
// and unknown corners, the radius rules, the text-frame corner outline, and
// filled corner rectangles checked by pixel probes; corners without effect
// sharing one record until one is changed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geom_test_util.h"
#include "items/ccorner.h"
#include "items/item_paths.h"

using namespace geomtest;

namespace {

// Returns a new object with the same kind and radius in entries 1 to 4; entry 0 keeps its empty
// default. RectanglePaths deletes these objects itself, while the tests that hand one to
// add_property do not delete it afterwards.
ccorner* corners4(const char* type, double r)
{
	ccorner_data d;
	for (int32 i = 1; i < 5; ++i) {
		d.set_type(i, type);
		d.set_radius(i, r);
	}
	return new ccorner(d);
}

}  // namespace

// Builds rectangle paths and compares their points, written out as text, with the expected run.
// With corners in effect the path starts in the middle of the top edge, goes clockwise with y
// downward and returns to its start. Without them it lists the four box corners from the left top.
TEST(CornerShapes, RectanglePaths)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 50));
	// Entry 1 is the top left corner and entry 2 the top right. An unknown kind still stops at the
	// radius distance on both edges but runs through the box corner: entry 2 with radius 20 gives
	// 80 0, 100 0, 100 20. Entries 3 and 4 stay unset and add just their box corner.
	ccorner_data mixed;
	mixed.set_type(1, "wavy");
	mixed.set_radius(1, 10);
	mixed.set_type(2, "wavy");
	mixed.set_radius(2, 20);
	struct row {
		const char* what;
		ccorner* corners;
		PMRect_ box;
		// Read together with align; half of it enters the corner. For outset 4 and align 1 a
		// rounded radius of 10 becomes 8, so the top edge ends at 92. For align 2 the inverse arc
		// is shifted by 2 and runs from 90 2 to 98 10.
		double outset;
		int align;
		std::string expect;
	};
	const std::vector<row> rows = {
		{"no corners", nullptr, {0, 0, 100, 50}, 0, 0, "move 0 0; line 100 0; line 100 50; line 0 50; "},
		{"radius 0 is no corner", corners4("rounded", 0), {10, 20, 30, 40}, 0, 0,
			"move 10 20; line 30 20; line 30 40; line 10 40; "},
		{"rounded, limited to half the short side", corners4("rounded", 40), {0, 0, 100, 50}, 0, 0,
			"move 50 0; line 75 0; elliptical 100 25; line 100 25; elliptical 75 50; line 25 50; "
			"elliptical 0 25; line 0 25; elliptical 25 0; line 50 0; "},
		{"inset", corners4("inset", 10), {0, 0, 100, 50}, 0, 0,
			"move 50 0; line 90 0; line 90 10; line 100 10; line 100 40; line 90 40; line 90 50; line 10 50; "
			"line 10 40; line 0 40; line 0 10; line 10 10; line 10 0; line 50 0; "},
		{"bevel", corners4("bevel", 10), {0, 0, 100, 50}, 0, 0,
			"move 50 0; line 90 0; line 100 10; line 100 40; line 90 50; line 10 50; line 0 40; line 0 10; "
			"line 10 0; line 50 0; "},
		{"fancy: a staircase of thirds", corners4("fancy", 30), {0, 0, 100, 100}, 0, 0,
			"move 50 0; line 70 0; line 70 20; line 90 20; line 90 10; line 80 10; line 80 30; line 100 30; "
			"line 100 70; line 80 70; line 80 90; line 90 90; line 90 80; line 70 80; line 70 100; "
			"line 30 100; line 30 80; line 10 80; line 10 90; line 20 90; line 20 70; line 0 70; "
			"line 0 30; line 20 30; line 20 10; line 10 10; line 10 20; line 30 20; line 30 0; line 50 0; "},
		{"unknown kinds are square", new ccorner(mixed), {0, 0, 100, 50}, 0, 0,
			"move 50 0; line 80 0; line 100 0; line 100 20; line 100 50; line 0 50; line 0 10; line 0 0; "
			"line 10 0; line 50 0; "},
		{"inverse outside: shifted by half the outset", corners4("inverse", 10), {0, 0, 100, 50}, 4, 2,
			"move 50 0; line 90 0; line 90 2; elliptical 98 10; line 100 10; line 100 40; line 98 40; "
			"elliptical 90 48; line 90 50; line 10 50; line 10 48; elliptical 2 40; line 0 40; line 0 10; "
			"line 2 10; elliptical 10 2; line 10 0; line 50 0; "},
		{"rounded inside: radius minus half the outset", corners4("rounded", 10), {0, 0, 100, 50}, 4, 1,
			"move 50 0; line 92 0; elliptical 100 8; line 100 42; elliptical 92 50; line 8 50; elliptical 0 42; "
			"line 0 8; elliptical 8 0; line 50 0; "},
	};
	for (const row& r : rows) {
		const int path = it->get_rect_path(p, r.box, r.corners, r.outset, r.align, "", 0);
		ASSERT_NE(path, -1) << r.what;
		EXPECT_EQ(describe(read_path(p, path)), r.expect) << r.what;
		PDF_delete_path(p, path);
		// The rows hold plain pointers, so the corners are released here once their path has been
		// read. Deleting the null of the first row does nothing.
		delete r.corners;
	}
	// Without a PDF there is nothing to hold a path, and the answer is -1 instead of a handle.
	EXPECT_EQ(it->get_rect_path(nullptr, PMRect_(0, 0, 1, 1), nullptr, 0, 0, "", 0), -1);

	// A bevel outside grows by the delta less its tangent share.
	ccorner* bevel = corners4("bevel", 10);
	const int path = it->get_rect_path(p, PMRect_(0, 0, 100, 50), bevel, 4, 2, "", 0);
	// Point 1 is the end of the top edge. Half the outset is 2, so the radius grows to 12, less 2
	// times tan(22.5 degrees): 12 - 0.828 = 11.172, and the edge ends at x 88.828.
	EXPECT_NEAR(read_path(p, path)[1].x, 100 - (12 - 0.414213562373095 * 2), 1e-9);
	PDF_delete_path(p, path);
	delete bevel;
	PDF_delete(p);
}

TEST(CornerShapes, ArcsAndLimits)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* it = doc.item(1, PMRect_(0, 0, 100, 50));
	// The arc radius is the whole-point distance: 12.7 pt apart draws an
	// arc of radius 12 (a little more than a quarter circle), 12 pt apart a
	// quarter circle.
	struct row {
		const char* type;
		double d;
		bool forWraps;
		double length;
	};
	// The chord between the two points is 12.7 times the root of 2, about 17.96. On a circle of
	// radius 12 it spans about 96.9 degrees, so the arc is about 20.29 long. A quarter circle of
	// radius 12.7 would be 19.95, well beyond the tolerance of 0.02.
	const double r12 = 12 * 2 * std::asin(12.7 * std::sqrt(2.0) / 2 / 12);
	const std::vector<row> rows = {
		{"rounded", 12.7, false, r12},
		{"inverse", 12.7, false, r12},
		{"rounded", 12.0, false, 12 * M_PI / 2},
		{"rounded", 12.0, true, 12 * M_PI / 2},
	};
	for (const row& r : rows) {
		// The handle -1 starts a new path. The corner has to be appended to this very path, so the
		// call below must return the same handle.
		int path = PDF_add_path_point(p, -1, 0, 0, "move", "");
		EXPECT_EQ(it->add_corner_to_path(p, path, r.type, PMPoint(0, 0), PMPoint(r.d, r.d), 0, 0, r.forWraps), path);
		EXPECT_NEAR(PDF_info_path(p, path, "length", ""), r.length, 0.02) << r.type << " " << r.d;
		PDF_delete_path(p, path);
	}
	// Without a PDF the given handle comes back unchanged, whatever its number.
	EXPECT_EQ(it->add_corner_to_path(nullptr, 7, "bevel", PMPoint(0, 0), PMPoint(1, 1), 0, 0, false), 7);

	// The smaller of the two lengths is the limit, whichever argument holds it.
	EXPECT_DOUBLE_EQ(ToDouble(it->get_corner_limit(10, 10)), 10);
	EXPECT_DOUBLE_EQ(ToDouble(it->get_corner_limit(5, 8)), 5);
	EXPECT_DOUBLE_EQ(ToDouble(it->get_corner_limit(8, 5, 1)), 5);
	PDF_delete(p);
}

TEST(CornerShapes, TextFrameOutline)
{
	Doc doc;
	PDF* p = PDF_new();
	chierarchy* plain = doc.item(1, PMRect_(0, 0, 100, 50));
	EXPECT_EQ(plain->get_corner_path(p), -1);
	// Corners of radius 0 count as no corners, so the answer stays -1 although the property is now
	// there.
	plain->add_property(corners4("rounded", 0));
	EXPECT_EQ(plain->get_corner_path(p), -1);

	// The inner box of an inside stroke, y growing upward from its top.
	chierarchy* framed = doc.item(2, PMRect_(10, 10, 110, 60));
	// An inside stroke of weight 2 takes 2 off each side, so the box of 100 x 50 leaves 96 x 46.
	// The corner keeps its full radius of 10: the top edge ends at 86 and the bevel drops to -10.
	stroke(framed, 2, 1);
	framed->add_property(corners4("bevel", 10));
	int path = framed->get_corner_path(p);
	EXPECT_EQ(describe(read_path(p, path)),
		"move 10 0; line 86 0; line 96 -10; line 96 -36; line 86 -46; line 10 -46; line 0 -36; line 0 -10; "
		"line 10 0; ");
	PDF_delete_path(p, path);
	EXPECT_EQ(framed->get_corner_path(nullptr), -1);

	// A free shape wins over the corners and comes flipped.
	add_subpath(framed, {corner(0, 0), corner(10, 0), corner(0, 5)});
	// The bevel is still on the item, yet the path holds just the three points of the free shape;
	// its point 0 5 comes out as 0 -5.
	path = framed->get_corner_path(p);
	EXPECT_EQ(describe(read_path(p, path)), "move 0 0; line 10 0; line 0 -5; ");
	PDF_delete_path(p, path);
	PDF_delete(p);
}

// Works in two passes: the shapes are drawn into one page, which is finished and rendered, and
// then the pixels are probed. Both passes must derive l and t from i in the same way, or the
// probes miss their square.
TEST(CornerShapes, FilledCornersProbed)
{
	tempdir dir;
	Doc doc;
	kitpage page(dir.file("corners.pdf"), 520, 120);
	ccolor black(cstring(), "cmyk", 0, 0, 0, 1, IID_IFILLCOLOR);
	struct row {
		const char* kind;
		// Offsets near 80 test the opposite corner. For the bevel, 75 52 lies 5 and 28 from the
		// right and bottom edges; the sum 33 exceeds the radius 30, so it is dark. 75 60 gives 25
		// and is cut off.
		std::vector<probe> probes;  // relative to the top-left corner
	};
	// Radius 30 on 80 x 80 squares, 100 pt apart from x 10, at y 20.
	const std::vector<row> rows = {
		{"rounded", {{3, 3, false}, {15, 15, true}, {40, 40, true}, {77, 77, false}, {65, 65, true}, {-2, 40, false}}},
		{"inverse", {{3, 3, false}, {15, 15, false}, {25, 25, true}, {77, 77, false}, {55, 55, true}}},
		{"inset", {{15, 15, false}, {28, 28, false}, {32, 32, true}, {15, 35, true}, {65, 65, false}}},
		{"bevel", {{10, 10, false}, {20, 20, true}, {28, 5, true}, {5, 20, false}, {75, 52, true}, {75, 60, false}}},
		{"fancy", {{5, 5, false}, {25, 25, true}, {15, 25, false}, {40, 40, true}}},
	};
	int i = 0;
	for (const row& r : rows) {
		const double l = 10 + 100 * i++, t = 20;
		chierarchy* it = doc.item(10 + i, PMRect_(l, t, l + 80, t + 80));
		ccorner* c = corners4(r.kind, 30);
		it->add_property(c);
		// The path is made at the origin, not at l, t; the probes expect it where the item's box
		// lies.
		const int path = it->get_rect_path(page.p, PMRect_(0, 0, 80, 80), c, 0, 0, "", 0);
		PMRect_ box = it->fBBox;
		EXPECT_EQ(it->draw_stroke_path(page.p, box, path, &black, -1, 1, "", "fill", false), 0);
		PDF_delete_path(page.p, path);
	}
	// The renderer reads the file, so the page has to be finished first.
	page.finish();
	pixmap m = render(page.path, dir.file("corners"));
	i = 0;
	for (const row& r : rows) {
		const int l = 10 + 100 * i++, t = 20;
		for (const probe& pr : r.probes)
			EXPECT_EQ(m.dark(l + pr.x, t + pr.y), pr.dark) << r.kind << " at " << pr.x << "," << pr.y;
	}
}

TEST(CornerRecords, EmptyCornersShareOneRecordUntilChanged)
{
	ccorner a;
	// The braces matter: with round brackets this line would declare a function named b. One
	// object comes from the default constructor, the other from untouched data, and both must end
	// at the same record.
	ccorner b{ccorner_data()};
	// Corners without effect read one record and answer its empty values.
	EXPECT_EQ(a.data(), b.data());
	for (int32 i = 0; i < 5; ++i) {
		EXPECT_EQ(std::string(b.data()->get_type(i)), "");
		EXPECT_EQ(ToDouble(b.data()->get_radius(i)), 0.0);
		EXPECT_EQ(std::string(b.get_type(static_cast<CornerEntries::CornerType>(i))), "");
	}
	EXPECT_EQ(std::string(b.write(cproperty::kContent)), "");
	EXPECT_EQ(b.get_complexity(), ccorner::kNothing);

	// Changing one makes its own record; the other keeps the empty values.
	a.get_value()->set_type(CornerEntries::kLiveTopLeftCorner, "rounded");
	// The second get_value call must reach the record that the first one made, or the type set
	// before would be lost. Reading goes through data, which leaves the sharing as it is.
	a.get_value()->set_radius(CornerEntries::kLiveTopLeftCorner, 4.0);
	EXPECT_NE(a.data(), b.data());
	EXPECT_EQ(std::string(a.data()->get_type(CornerEntries::kLiveTopLeftCorner)), "rounded");
	EXPECT_EQ(std::string(b.data()->get_type(CornerEntries::kLiveTopLeftCorner)), "");
	EXPECT_EQ(ToDouble(b.data()->get_radius(CornerEntries::kLiveTopLeftCorner)), 0.0);
	EXPECT_EQ(a.get_complexity(), ccorner::kHeavy);

	// A copy keeps the values; set_value replaces them.
	std::unique_ptr<cproperty> copy(a.duplicate(nullptr, nullptr));
	auto* c = dynamic_cast<ccorner*>(copy.get());
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(std::string(c->write(cproperty::kContent)), std::string(a.write(cproperty::kContent)));
	b.set_value(*a.data());
	EXPECT_EQ(std::string(b.write(cproperty::kContent)), std::string(a.write(cproperty::kContent)));

	// A record that differs from the empty one only by a negative zero
	// radius is kept as given.
	ccorner_data negative;
	// Since -0.0 == 0.0 holds, comparing the radii by value would take this record for the empty
	// one and drop the sign. That is why signbit is used to check it.
	negative.set_radius(CornerEntries::kLiveBottomRightCorner, -0.0);
	ccorner n(negative);
	EXPECT_NE(n.data(), ccorner().data());
	EXPECT_TRUE(std::signbit(ToDouble(n.data()->get_radius(CornerEntries::kLiveBottomRightCorner))));
}
