// The SVG geometry of page items: boxes, areas, transforms, options, the
// text outline, degenerate skews and the number format under another locale.
// The frames name no page item, so their boxes are the ones worked out from
// the given inner box and centre.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "edit/svg/svgcoords.h"
#include "xml/xmlnode.h"

namespace {

// The nodes written as XML text, one per line.
std::string text(const svgnodes& nodes)
{
	std::string out;
	for (const auto& n : nodes) {
		cstring s;
		n->write(s, 0, true, true);
		out += s;
		out += "\n";
	}
	return out;
}

struct frame_case {
	const char* what;
	PMRect_ box;
	PMReal skew, rotation;
	svg_frametype type;
	std::vector<PMPoint> points;
	const char* bboxes;  // expected parts of the bounding-box text
	const char* areas;   // expected parts of the area text
};

TEST(SvgCoords, FramesGiveTheirBoxesAndAreas)
{
	const frame_case cases[] = {
		{"rect", PMRect_(10, 20, 110, 70), 0, 0, kSVGRect, {},
			"<rect x=\"10.0000\" y=\"20.0000\" width=\"100.0000\" height=\"50.0000\" fill=\"#ccffcc\" "
			"stroke=\"#669966\" stroke-width=\"0.2\" opacity=\"0.5\"/>",
			"<rect x=\"10.0000\" y=\"20.0000\" width=\"100.0000\" height=\"50.0000\" fill=\"#99cc99\" "
			"stroke=\"#336633\" stroke-width=\"0.2\"/>"},
		{"oval of equal sides", PMRect_(0, 0, 40, 40), 0, 0, kSVGOval, {}, "",
			"<circle r=\"20.0000\" cx=\"20.0000\" cy=\"20.0000\" fill="},
		{"oval", PMRect_(0, 0, 40, 20), 0, 0, kSVGOval, {}, "",
			"<ellipse rx=\"20.0000\" ry=\"10.0000\" cx=\"20.0000\" cy=\"10.0000\" fill="},
		{"rotation 30", PMRect_(10, 20, 110, 70), 0, 30, kSVGRect, {},
			"opacity=\"0.5\" transform=\"rotate(30.0000,60.0000,45.0000)\"/>",
			"height=\"50.0000\" transform=\"rotate(30.0000,60.0000,45.0000)\" fill="},
		{"rotation and skew", PMRect_(10, 20, 110, 70), 10, 30, kSVGRect, {}, "",
			"transform=\"rotate(30.0000,60.0000,45.0000) skewX(10.0000)\""},
		{"one text line", PMRect_(0, 0, 100, 20), 0, 0, kSVGTextFrame, {PMPoint(0, 0), PMPoint(80, 12)},
			"<rect x=\"0.0000\" y=\"0.0000\" width=\"80.0000\" height=\"12.0000\"",
			"<polygon points=\"0.0000,0.0000 80.0000,0.0000 80.0000,12.0000 0.0000,12.0000\" fill="},
		{"two text lines, the second shorter", PMRect_(0, 0, 100, 40), 0, 0, kSVGTextFrame,
			{PMPoint(0, 0), PMPoint(80, 12), PMPoint(0, 12), PMPoint(50, 24)}, "",
			"<polygon points=\"0.0000,0.0000 80.0000,0.0000 80.0000,12.0000 50.0000,12.0000 50.0000,24.0000 "
			"0.0000,24.0000\""},
		{"skew 45 moves the left edge", PMRect_(10, 20, 110, 70), 45, 0, kSVGRect, {},
			"<rect x=\"-35.0000\" y=\"20.0000\" width=\"145.0000\"", ""},
		{"skew 90 moves nothing", PMRect_(10, 20, 110, 70), 90, 0, kSVGRect, {}, "<rect x=\"10.0000\"",
			"skewX(90.0000)"},
		{"skew -90 moves nothing", PMRect_(10, 20, 110, 70), -90, 0, kSVGRect, {}, "<rect x=\"10.0000\"", ""},
		{"skew 270 moves nothing", PMRect_(10, 20, 110, 70), 270, 0, kSVGRect, {}, "<rect x=\"10.0000\"", ""},
		{"text frame skewed -90", PMRect_(0, 0, 100, 20), -90, 0, kSVGTextFrame, {PMPoint(0, 0), PMPoint(80, 12)},
			"<rect x=\"0.0000\" y=\"0.0000\" width=\"80.0000\" height=\"12.0000\"", ""},
		{"polygon points as added", PMRect_(0, 0, 10, 10), 0, 0, kSVGPolygon, {PMPoint(1, 2), PMPoint(3.5, 4)}, "",
			"<polygon points=\"1.0000,2.0000 3.5000,4.0000\""},
	};
	for (const frame_case& c : cases) {
		svgcoords coll;
		const PMPoint center((c.box.left + c.box.right) / 2.0, (c.box.top + c.box.bottom) / 2.0);
		coll.add_frame(UIDRef(), c.box, center, c.skew, c.rotation, c.type);
		for (const PMPoint& p : c.points)
			coll.add_point(p);
		const std::string boxes = text(coll.get_bboxes()), areas = text(coll.get_areas());
		EXPECT_NE(boxes.find(c.bboxes), std::string::npos) << c.what << "\n" << boxes;
		EXPECT_NE(areas.find(c.areas), std::string::npos) << c.what << "\n" << areas;
		// Two boxes, one area, and nothing near the huge tangent of 90 degrees.
		EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 2) << c.what;
		EXPECT_EQ(std::count(areas.begin(), areas.end(), '\n'), 1) << c.what;
		EXPECT_EQ(boxes.find("e+"), std::string::npos) << c.what;
		EXPECT_LT(boxes.size(), 600u) << c.what << "\n" << boxes;
	}
}

// The second box: the extent of the points (the inner box when there are
// none) placed about the centre, moved by the points' top left. An inner box
// at the origin with points relative to it (as the frame functions give
// them) puts it on the path; a box given in page coordinates without points
// moves it by the box's own corner.
TEST(SvgCoords, SecondBoxIsThePathBoxAboutTheCentre)
{
	struct Row {
		const char* what;
		PMRect_ inner;
		std::vector<PMPoint> points;
		const char* second;
	};
	const Row rows[] = {
		{"inner box at the origin, no points", PMRect_(0, 0, 200, 100), {},
			"<rect x=\"72.0000\" y=\"72.0000\" width=\"200.0000\" height=\"100.0000\""},
		{"points inside a wider stroke box", PMRect_(0, 0, 202, 102), {PMPoint(1, 1), PMPoint(201, 1), PMPoint(201, 101)},
			"<rect x=\"72.0000\" y=\"72.0000\" width=\"200.0000\" height=\"100.0000\""},
		{"page coordinates, no points", PMRect_(72, 72, 272, 172), {},
			"<rect x=\"144.0000\" y=\"144.0000\" width=\"200.0000\" height=\"100.0000\""},
	};
	for (const Row& r : rows) {
		svgcoords coll;
		coll.add_frame(UIDRef(), r.inner, PMPoint(172, 122), 0, 0, kSVGPolygon);
		for (const PMPoint& p : r.points)
			coll.add_point(p);
		const std::string boxes = text(coll.get_bboxes());
		const size_t second = boxes.find('\n') + 1;
		EXPECT_EQ(boxes.compare(second, std::string(r.second).size(), r.second), 0) << r.what << "\n" << boxes;
	}
}

TEST(SvgCoords, CallerOptionsComeFirstAndReplaceDefaults)
{
	svgoptions mine;
	mine.insert("fill", "none");
	svgcoords coll;
	coll.set_options(&mine, nullptr);
	coll.add_frame(UIDRef(), PMRect_(0, 0, 10, 10), PMPoint(5, 5), 0, 0, kSVGRect);
	const std::string boxes = text(coll.get_bboxes());
	EXPECT_NE(boxes.find("height=\"10.0000\" fill=\"none\" stroke=\"#669966\" stroke-width=\"0.2\" opacity=\"0.5\"/>"),
		std::string::npos)
		<< boxes;
	EXPECT_EQ(mine.items.size(), 1u);
	// Two nulls only fill the defaults.
	svgoptions::mergeBboxOptions(nullptr, nullptr);
	EXPECT_EQ(svgoptions::bboxOptions.items.size(), 4u);
	EXPECT_EQ(svgoptions::areaOptions.items.size(), 3u);
}

TEST(SvgCoords, PointsBeforeAFrameAndOffsets)
{
	svgcoords coll;
	coll.add_point(PMPoint(1, 1));
	EXPECT_TRUE(coll.get_areas().empty());
	coll.add_frame(UIDRef(), PMRect_(10, 20, 110, 70), PMPoint(60, 45), 0, 0, kSVGRect);
	coll.add_offsets(5, -10);
	EXPECT_NE(text(coll.get_bboxes()).find("<rect x=\"15.0000\" y=\"10.0000\" width=\"100.0000\""), std::string::npos);
	EXPECT_EQ(coll.currentFrame->center.x, 65.0);
	EXPECT_TRUE(coll.frames[0]->get_transformstr().empty());
	const std::string dbg = coll.debug_area();
	EXPECT_NE(dbg.find("<rect x=\"15.0000\""), std::string::npos) << dbg;
}

TEST(SvgCoords, NumbersInTheCLocaleWhateverTheProcessLocale)
{
	svgcoords coll;
	coll.add_frame(UIDRef(), PMRect_(0.5, 0, 10.25, 10), PMPoint(5.375, 5), 0, 12.5, kSVGOval);
	const std::string before = text(coll.get_areas()) + text(coll.get_bboxes());
	const std::string old = std::setlocale(LC_NUMERIC, nullptr);
	if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
		GTEST_SKIP() << "no de_DE.UTF-8 locale";
	const std::string after = text(coll.get_areas()) + text(coll.get_bboxes());
	std::setlocale(LC_NUMERIC, old.c_str());
	EXPECT_EQ(before, after);
	EXPECT_NE(after.find("rotate(12.5000,5.3750,5.0000)"), std::string::npos) << after;
}

}  // namespace
