// The geometry rules of text wraps: the rectangle of a box wrap by mode and
// side, the sides towards and away from the binding, the contour distance
// and the kit option built from the entries; which wrap types trace the
// outline of an image's content.
#include <gtest/gtest.h>

#include <string>

#include "items/chierarchy.h"
#include "items/cimg.h"
#include "text/textwrap.h"

namespace {

struct BoxCase {
	const char* name;
	int32 mode, side;
	double l, t, r, b;
};

}  // namespace

TEST(TextWrap, BoxByModeAndSide)
{
	// Wrap frame's outer box (150, 150, 250, 230) in a text box (50, 50,
	// 350, 350); offsets left 6, top 7, right 8, bottom 9.
	const PMRect_ outer(150, 150, 250, 230), text(50, 50, 350, 350), offsets(6, 7, 8, 9);
	const BoxCase cases[] = {
		// Top and bottom offsets count one point less.
		{"bounding box", ctextwrap::kBoundingBox, ctextwrap::kBoth, 144, 144, 258, 238},
		// The text flows on the left only: the box reaches the right edge.
		{"bounding box, left side", ctextwrap::kBoundingBox, ctextwrap::kLeft, 144, 144, 350, 238},
		{"bounding box, right side", ctextwrap::kBoundingBox, ctextwrap::kRight, 50, 144, 258, 238},
		{"contour without shape, left side", ctextwrap::kManualContour, ctextwrap::kLeft, 144, 144, 350, 238},
		// Jump object: the text box's width, one point below the frame.
		{"band", ctextwrap::kBand, ctextwrap::kBoth, 50, 144, 350, 231},
		{"band ignores the side", ctextwrap::kBand, ctextwrap::kLeft, 50, 144, 350, 231},
		{"next frame", ctextwrap::kNextFrame, ctextwrap::kBoth, 50, 144, 350, 350},
	};
	for (const BoxCase& c : cases) {
		const PMRect_ r = textwrap::box(c.mode, c.side, outer, text, offsets);
		EXPECT_DOUBLE_EQ(ToDouble(r.left), c.l) << c.name;
		EXPECT_DOUBLE_EQ(ToDouble(r.top), c.t) << c.name;
		EXPECT_DOUBLE_EQ(ToDouble(r.right), c.r) << c.name;
		EXPECT_DOUBLE_EQ(ToDouble(r.bottom), c.b) << c.name;
	}
}

TEST(TextWrap, SidesOfTheBinding)
{
	const struct {
		int32 side, pageType, want;
	} cases[] = {
		{ctextwrap::kAwayBinding, 0, ctextwrap::kLeft},
		{ctextwrap::kToBinding, 0, ctextwrap::kRight},
		{ctextwrap::kAwayBinding, 2, ctextwrap::kRight},
		{ctextwrap::kToBinding, 2, ctextwrap::kLeft},
		{ctextwrap::kToBinding, 1, ctextwrap::kBoth},
		{ctextwrap::kAwayBinding, -1, ctextwrap::kBoth},
		{ctextwrap::kLargest, 0, ctextwrap::kBoth},
		{ctextwrap::kRight, 0, ctextwrap::kRight},
	};
	for (const auto& c : cases)
		EXPECT_EQ(textwrap::concrete_side(c.side, c.pageType), c.want) << c.side << " on " << c.pageType;
	EXPECT_EQ(textwrap::lean_of(ctextwrap::kLeft), 1);
	EXPECT_EQ(textwrap::lean_of(ctextwrap::kRight), 2);
	EXPECT_EQ(textwrap::lean_of(ctextwrap::kBoth), 0);
	// Values outside the tables: a side stays both ways, a mode wraps nothing.
	EXPECT_EQ(textwrap::lean_of(textwrap::concrete_side(77, 0)), 0);
	EXPECT_TRUE(textwrap::wraps(ctextwrap::kBand));
	EXPECT_TRUE(textwrap::wraps(ctextwrap::kRightContour));
	EXPECT_FALSE(textwrap::wraps(ctextwrap::kNone));
	EXPECT_FALSE(textwrap::wraps(77));
	EXPECT_FALSE(textwrap::wraps(-1));
}

TEST(TextWrap, ContourDistanceAndOption)
{
	// A 4 pt stroke centred on the path: 2 pt outside, plus the offset.
	EXPECT_DOUBLE_EQ(textwrap::contour_distance(PMRect_(98, 98, 202, 202), PMRect_(100, 100, 200, 200), 6), 8);
	EXPECT_TRUE(textwrap::option("", "").empty());
	EXPECT_EQ(std::string(textwrap::option(" {1 2 3 4}", "")), " wrap={ boxes={ {1 2 3 4}} fillrule=winding}");
	// Boxes before paths.
	EXPECT_EQ(std::string(textwrap::option(" {1 2 3 4}", " {path=0}")),
		" wrap={ boxes={ {1 2 3 4}} paths={ {path=0}} fillrule=winding}");
}

TEST(TextWrap, TracedContourOptions)
{
	clipinfo none, byAlpha, byPath, byIndex;
	byAlpha.alphaPath = "Alpha 1";
	byAlpha.alphaIndex = 0;
	byPath.pathname = "Path 1";
	byPath.alphaPath = "Alpha 1";
	byPath.alphaIndex = 0;
	byIndex.alphaIndex = 0;
	struct row {
		const char* what;
		int32 type;
		const clipinfo* clip;
		int32 threshold, holes;
		const char* options;
	};
	const row rows[] = {
		{ "alpha", ctextwrap::kAlpha, &none, 0, 0,
			" tracecontour=alpha tracethreshold=0 tracegrid=128 traceholes=false" },
		{ "edges with threshold and holes", ctextwrap::kEdgeDetection, &none, 40, 1,
			" tracecontour=edges tracethreshold=40 tracegrid=128 traceholes=true" },
		{ "threshold kept within a byte", ctextwrap::kEdgeDetection, &none, 300, 0,
			" tracecontour=edges tracethreshold=255 tracegrid=128 traceholes=false" },
		{ "same as a clip by alpha name", ctextwrap::kSameAsClip, &byAlpha, 0, 0,
			" tracecontour=alpha tracethreshold=0 tracegrid=128 traceholes=false" },
		{ "same as a clip by alpha index", ctextwrap::kSameAsClip, &byIndex, 0, 0,
			" tracecontour=alpha tracethreshold=0 tracegrid=128 traceholes=false" },
		{ "same as a clip by path", ctextwrap::kSameAsClip, &byPath, 0, 0, "" },
		{ "same as no clip", ctextwrap::kSameAsClip, &none, 0, 0, "" },
		{ "embedded path", ctextwrap::kEmbeddedPath, &byAlpha, 0, 0, "" },
		{ "graphic bounds", ctextwrap::kGraphicBounds, &byAlpha, 0, 0, "" },
	};
	for (const row& r : rows) {
		ctextwrap tw;
		tw.fType = r.type;
		tw.fThreshhold = r.threshold;
		tw.fAllowHoles = r.holes;
		EXPECT_EQ(std::string(textwrap::trace_options(tw, *r.clip)), r.options) << r.what;
	}
}
