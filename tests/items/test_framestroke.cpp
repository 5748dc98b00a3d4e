// Frame strokes: alignment inside, centred and outside, corner outlines,
// multi-line, dashed and dotted types, the two-line "thickthin" and
// "thinthick" rectangles, the red fallback for aligned path shapes, and the
// corner options, checked by pixel probes of rendered kit pages.

#include <gtest/gtest.h>

#include <memory>

#include "geom_test_util.h"
#include "items/ccorner.h"
#include "items/framestroke.h"

using namespace geomtest;

namespace {

ccolor* black() { return new ccolor(cstring(), "cmyk", 0, 0, 0, 1, IID_ISTROKECOLOR); }
ccolor* white() { return new ccolor(cstring(), "cmyk", 0, 0, 0, 0, IID_ISTROKEGAPCOLOR); }

struct stroked {
	const char* what;
	PMRect_ box;
	double w;
	int align;
	const char* type;
	std::vector<probe> probes;  // absolute page pixels
	const char* corners = nullptr;
	double radius = 0;
	const char* join = "";
};

// Draws each item's frame stroke in black over a white gap colour and
// checks the probes.
void draw_and_probe(const std::vector<stroked>& rows, const char* name)
{
	tempdir dir;
	Doc doc;
	kitpage page(dir.file(std::string(name) + ".pdf"), 400, 400);
	std::unique_ptr<ccolor> ink(black()), gap(white());
	long uid = 100;
	for (const stroked& r : rows) {
		chierarchy* it = doc.item(++uid, r.box);
		stroke(it, r.w, r.align, r.type);
		ccorner* c = nullptr;
		if (r.corners) {
			ccorner_data d;
			for (int32 i = 0; i < 5; ++i) {
				d.set_type(i, r.corners);
				d.set_radius(i, r.radius);
			}
			c = new ccorner(d);
			it->add_property(c);
		}
		PDF_save(page.p);
		EXPECT_EQ(it->draw_stroke(page.p, c,
			stroke_style(r.w, r.type, ink.get(), -1, gap.get()).ends("", r.join, 4), false, -1), 0)
			<< r.what;
		PDF_restore(page.p);
	}
	page.finish();
	pixmap m = render(page.path, dir.file(name));
	for (const stroked& r : rows)
		for (const probe& pr : r.probes)
			EXPECT_EQ(m.dark(pr.x, pr.y), pr.dark) << r.what << " at " << pr.x << "," << pr.y;
}

// Number of dark runs along a row of pixels.
int runs(const pixmap& m, int y, int x1, int x2)
{
	int n = 0;
	bool was = false;
	for (int x = x1; x <= x2; ++x) {
		const bool d = m.dark(x, y);
		if (d && !was)
			++n;
		was = d;
	}
	return n;
}

}  // namespace

TEST(FrameStrokes, AlignmentAndCorners)
{
	// 60 x 60 squares, 10 pt strokes; probes across the left edge at mid
	// height and at the corners.
	draw_and_probe(
		{
			{"inside", {20, 20, 80, 80}, 10, 1, "solid",
				{{17, 50, false}, {21, 50, true}, {28, 50, true}, {32, 50, false}, {21, 21, true}, {50, 50, false}}},
			{"centre", {120, 20, 180, 80}, 10, 0, "solid",
				{{113, 50, false}, {116, 50, true}, {123, 50, true}, {127, 50, false}, {116, 16, true}}},
			{"outside", {220, 20, 280, 80}, 10, 2, "solid",
				{{208, 50, false}, {211, 50, true}, {218, 50, true}, {222, 50, false}, {211, 11, true}}},
			// Rounded corners of radius 20 on a centred 4 pt stroke: the
			// box corner stays empty, the arc's middle is inked.
			{"rounded corners", {20, 120, 100, 200}, 4, 0, "solid",
				{{20, 120, false}, {60, 120, true}, {20, 160, true}, {22, 122, false}, {26, 126, true}}, "rounded",
				20},
			{"bevel corners outside", {120, 120, 200, 200}, 4, 2, "solid",
				{{119, 119, false}, {160, 117, true}, {160, 121, false}, {125, 119, true}}, "bevel", 10},
			{"inset corners inside", {220, 120, 300, 200}, 4, 1, "solid",
				{{221, 121, false}, {260, 121, true}, {231, 125, true}, {225, 131, true}, {225, 125, false}}, "inset",
				10},
		},
		"alignment");
}

TEST(FrameStrokes, StrokeTypes)
{
	// Left edges at x 40 (rows at y 20..80) and x 240; 12 pt centred strokes.
	draw_and_probe(
		{
			// Full stroke 34..46, gap 36..44, inner line 39..41.
			{"triple", {40, 20, 140, 80}, 12, 0, "triple",
				{{34, 50, true}, {35, 50, true}, {37, 50, false}, {39, 50, true}, {40, 50, true}, {42, 50, false},
					{45, 50, true}, {47, 50, false}}},
			// Full stroke, gap 36..44, no inner line.
			{"thinthin", {240, 20, 340, 80}, 12, 0, "thinthin",
				{{234, 50, true}, {237, 50, false}, {240, 50, false}, {245, 50, true}}},
			// Outer thick line 34..40, gap, inner thin line 44..46.
			{"thickthin", {40, 120, 140, 180}, 12, 0, "thickthin",
				{{34, 150, true}, {39, 150, true}, {41, 150, false}, {43, 150, false}, {44, 150, true}}},
			// Outer thin line 34..36, gap, inner thick line 40..46.
			{"thinthick", {240, 120, 340, 180}, 12, 0, "thinthick",
				{{234, 150, true}, {237, 150, false}, {238, 150, false}, {240, 150, true},
					{245, 150, true}}},
			{"unknown types are solid", {40, 220, 140, 280}, 12, 0, "zigzag",
				{{34, 250, true}, {40, 250, true}, {45, 250, true}, {47, 250, false}}},
			{"thickthick", {240, 220, 340, 280}, 12, 0, "thickthick",
				{{234, 250, true}, {237, 250, true}, {239, 250, false}, {241, 250, false}, {243, 250, true}}},
		},
		"types");
}

TEST(FrameStrokes, DashedAndDotted)
{
	tempdir dir;
	Doc doc;
	kitpage page(dir.file("dashes.pdf"), 400, 300);
	std::unique_ptr<ccolor> ink(black()), gap(white());
	struct row {
		const char* type;
		PMRect_ box;
		const char* corners;
	};
	const row rows[] = {
		{"dashed", {40, 40, 340, 100}, nullptr},
		{"dot", {40, 140, 340, 200}, nullptr},
		{"dashed", {40, 240, 340, 280}, "rounded"},
	};
	long uid = 1;
	for (const row& r : rows) {
		chierarchy* it = doc.item(++uid, r.box);
		stroke(it, 6, 0, r.type);
		ccorner* c = nullptr;
		if (r.corners) {
			ccorner_data d;
			for (int32 i = 1; i < 5; ++i) {
				d.set_type(i, r.corners);
				d.set_radius(i, 10);
			}
			c = new ccorner(d);
			it->add_property(c);
		}
		PDF_save(page.p);
		EXPECT_EQ(it->draw_stroke(page.p, c,
			stroke_style(6, r.type, ink.get(), -1, gap.get()).ends("", "", 4), false, 0.5), 0);
		PDF_restore(page.p);
	}
	page.finish();
	pixmap m = render(page.path, dir.file("dashes"));
	// Dashed: a filled square at each corner (at the fill opacity 0.5),
	// dashes along the sides, nothing outside the stroke's outer edge.
	auto half = [&](int x, int y) { return m.gray(x, y) > 90 && m.gray(x, y) < 170; };
	EXPECT_TRUE(half(38, 38));
	EXPECT_TRUE(half(341, 101));
	EXPECT_FALSE(m.dark(35, 35));
	EXPECT_GE(runs(m, 40, 44, 336), 5);
	EXPECT_GE(runs(m, 100, 44, 336), 5);
	// Dotted: half-tone dots of 6 pt along the sides, corner dots on the
	// vertical sides.
	EXPECT_TRUE(half(40, 140));
	int rowRuns = 0, columnRuns = 0;
	for (int x = 30, was = 0; x <= 350; ++x) {
		const int d = half(x, 140) ? 1 : 0;
		rowRuns += d && !was ? 1 : 0;
		was = d;
	}
	for (int y = 130, was = 0; y <= 210; ++y) {
		const int d = half(40, y) ? 1 : 0;
		columnRuns += d && !was ? 1 : 0;
		was = d;
	}
	EXPECT_GE(rowRuns, 10);
	EXPECT_GE(columnRuns, 3);
	// Dashed corner rectangle: dashes along the outline, the corner empty.
	EXPECT_GE(runs(m, 240, 60, 320), 5);
	EXPECT_FALSE(m.dark(40, 240));
}

TEST(FrameStrokes, PathShapesAreCentredInRed)
{
	tempdir dir;
	Doc doc;
	kitpage page(dir.file("oval.pdf"), 300, 300);
	std::unique_ptr<ccolor> ink(black());
	chierarchy* oval = doc.item(7, PMRect_(50, 50, 150, 150));
	oval->fShapeType = "Oval";
	add_subpath(oval, circle(50, 50, 50));
	stroke(oval, 6, 2);
	chierarchy* centred = doc.item(8, PMRect_(170, 50, 270, 150));
	add_subpath(centred, circle(50, 50, 50));
	stroke(centred, 6, 0);

	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	EXPECT_EQ(oval->draw_stroke(page.p, nullptr,
		stroke_style(6, "solid", ink.get(), -1).ends("", "", 4), false, -1), 0);
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	EXPECT_NE(out.find("# Inner and outer strokes not supported for path shapes"), std::string::npos) << out;
	EXPECT_NE(out.find("Drawing centered RED stroke for frame 7."), std::string::npos) << out;
	EXPECT_NE(out.find("Please change the strokes alignment and try again."), std::string::npos) << out;

	testing::internal::CaptureStdout();
	CAlert::SetShowAlerts(true);
	EXPECT_EQ(centred->draw_stroke(page.p, nullptr,
		stroke_style(6, "dashed", ink.get(), -1).ends("", "", 4), false, -1), 0);
	CAlert::SetShowAlerts(false);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	page.finish();

	pixmap m = render(page.path, dir.file("oval"));
	// Centred on the circle: 47..53 at the top, in red.
	EXPECT_TRUE(m.red(100, 48));
	EXPECT_TRUE(m.red(100, 51));
	EXPECT_FALSE(m.dark(100, 45));
	EXPECT_FALSE(m.dark(100, 55));
	EXPECT_TRUE(m.red(148, 100));
	EXPECT_FALSE(m.dark(100, 100));
	// The dashed circle: dark dashes on the circle, alternating.
	int dark = 0;
	for (int x = 175; x < 265; ++x)
		dark += m.dark(x, 148) || m.dark(x, 149) || m.dark(x, 150) || m.dark(x, 151) ? 1 : 0;
	EXPECT_GT(dark, 0);
	EXPECT_FALSE(m.dark(220, 100));
}

TEST(FrameStrokes, EdgesAndOptions)
{
	Doc doc;
	chierarchy* it = doc.item(1, PMRect_(0, 0, 10, 10));
	std::unique_ptr<ccolor> ink(black());
	EXPECT_EQ(it->draw_stroke(nullptr, nullptr,
		stroke_style(2, "solid", ink.get(), -1).ends("", "", 4), false, -1), -1);
	PDF* p = PDF_new();
	EXPECT_EQ(it->draw_stroke(p, nullptr, stroke_style(0, "solid", ink.get(), -1).ends("", "", 4), false, -1), 0);
	PMRect_ bb(0, 0, 1, 1);
	EXPECT_EQ(it->draw_stroke_path(nullptr, bb, -1, ink.get(), 1, 1, "", "stroke", false), -1);
	EXPECT_EQ(it->draw_stroke_path(p, bb, -1, nullptr, 1, 1, "", "stroke", false), 0);
	EXPECT_EQ(it->draw_stroke_path(p, bb, -1, ink.get(), 1, 0, "", "stroke", false), 0);
	chierarchy::draw_round_rect(nullptr, bb, 1);
	PDF_delete(p);

	struct row {
		const char* type;
		double radius;
		std::string expect;
	};
	const std::vector<row> rows = {
		{"rounded", 5, " round=5.000000"}, {"inverse", 2.5, " round=-2.500000"}, {"bevel", 5, ""},
		{"rounded", 0, ""}, {"nothing", 5, ""}, {"", 5, ""},
	};
	for (const row& r : rows) {
		ccorner_data d;
		d.set_type(0, r.type);
		d.set_radius(0, r.radius);
		ccorner c(d);
		EXPECT_EQ(std::string(chierarchy::get_corner_opts(&c)), r.expect) << r.type;
	}
	EXPECT_EQ(std::string(chierarchy::get_corner_opts(nullptr)), "");

	double gapW = 0, innerW = 0;
	EXPECT_TRUE(frame_stroke_widths("thinthickthin", 7, gapW, innerW));
	EXPECT_DOUBLE_EQ(gapW, 4 * 7.0 / 6);
	EXPECT_DOUBLE_EQ(innerW, 2.0);
	EXPECT_TRUE(frame_stroke_widths("thickthinthick", 9, gapW, innerW));
	EXPECT_DOUBLE_EQ(gapW, 9 / 2.1);
	EXPECT_DOUBLE_EQ(innerW, 1.0);
	EXPECT_FALSE(frame_stroke_widths("Triple", 9, gapW, innerW));
	EXPECT_TRUE(frame_stroke_is_dashed("dash_long"));
	EXPECT_FALSE(frame_stroke_is_dashed("dot"));
	EXPECT_TRUE(frame_stroke_is_dotted("japanesedots"));
}
