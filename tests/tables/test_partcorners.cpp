// The corners of a part of a table placed in a frame: the rows above and
// below its lines are those shown in the frame (the repeated header rows,
// the body rows placed, the footer rows), so the part's first and last
// lines meet no row of another frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/temp_dir.h"
#include "../pdfkit/kit_test_util.h"
#include "document/idatabase.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "table_on.h"
#include "tables/cellstroke.h"
#include "tables/tablerecord.h"

namespace {

using itemtest::Doc;
using tabletest::TableOn;

// The width of the left sides of row r: each row's own, so an arm tells
// the row it was found in.
double left_width(int32 r) { return 1.0 + r; }

TEST(CellStrokes, CornersOfAPartMeetTheRowsShownWithIt)
{
	struct layout {
		int rows, header, footer;
		int32 firstPartial, lastPartial;  // one-based, as the kit numbers them
		std::vector<int32> shown;
		// The rows whose left sides meet the left end of each line shown,
		// from above and from below (-1: none), line by line from the top.
		std::vector<std::vector<int32>> lines;
	};
	const layout cases[] = {
		// A table in one frame.
		{ 4, 0, 0, 1, 4, { 0, 1, 2, 3 }, { { -1, 0 }, { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, -1 } } },
		// A middle part without header rows.
		{ 6, 0, 0, 3, 4, { 2, 3 }, { { -1, 2 }, { 2, 3 }, { 3, -1 } } },
		// A later part under the repeated header row, its first body row
		// next to the header's in the table and further down.
		{ 5, 1, 0, 3, 4, { 0, 2, 3 }, { { -1, 0 }, { 0, 2 }, { 2, 3 }, { 3, -1 } } },
		{ 6, 1, 0, 4, 5, { 0, 3, 4 }, { { -1, 0 }, { 0, 3 }, { 3, 4 }, { 4, -1 } } },
		// A middle part between the header and the footer row.
		{ 7, 1, 1, 3, 4, { 0, 2, 3, 6 }, { { -1, 0 }, { 0, 2 }, { 2, 3 }, { 3, 6 }, { 6, -1 } } },
	};
	for (const layout& lo : cases) {
		SCOPED_TRACE(std::to_string(lo.rows) + " rows, " + std::to_string(lo.header) + " header, body rows " +
			std::to_string(lo.firstPartial) + " to " + std::to_string(lo.lastPartial));
		Doc doc;
		TableOn on(doc.db(), lo.rows, 2, lo.header, lo.footer);
		for (PMIID iid : { IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH, IID_ICELL_BOTTOMSTROKE_WIDTH })
			on.t->fProperties.insert(new crealval(0.5, iid));
		for (int32 r = 0; r < lo.rows; ++r)
			for (int32 c = 0; c < 2; ++c)
				on.cell_prop(r, c, new crealval(left_width(r), IID_ICELL_LEFTSTROKE_WIDTH));
		ctable_data rec;
		ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
		on.t->fFirstPartialBodyRow = lo.firstPartial;
		on.t->fLastPartialBodyRow = lo.lastPartial;
		// Each line's left end: the start of the left side of the row below
		// it and the end of the left side of the row above it.
		ASSERT_EQ(lo.lines.size(), lo.shown.size() + 1);
		for (size_t n = 0; n < lo.shown.size(); ++n)
			for (const bool isStart : { true, false }) {
				const size_t line = isStart ? n : n + 1;
				SCOPED_TRACE("line " + std::to_string(line) + (isStart ? " from below" : " from above"));
				const stroke_data& left = rec.sdata[rec.idx(lo.shown[n], 0) + stroke_data::kLeft];
				corner_arm arms[4];
				left.find_arms(on.t, left.corner_at(on.t, isStart), arms);
				const int32 above = lo.lines[line][0], below = lo.lines[line][1];
				EXPECT_EQ(arms[1].picked, above >= 0);
				EXPECT_DOUBLE_EQ(arms[1].width, above >= 0 ? left_width(above) : 0);
				EXPECT_EQ(arms[3].picked, below >= 0);
				EXPECT_DOUBLE_EQ(arms[3].width, below >= 0 ? left_width(below) : 0);
				// No line along the table's left edge; the right arm is the
				// line's own.
				EXPECT_FALSE(arms[0].picked);
				EXPECT_TRUE(arms[2].picked);
			}
		// A pen answers every end of every side shown the arms found for
		// it alone.
		tabletest::expect_pen_arms_as_alone(on.t, rec, lo.shown, 2);
		on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
	}
}

// A line of a colour that does not show (white) along the edge of a part
// runs beyond the corner where it meets the table's left edge, as along the
// edge of a table in one frame: the bottom line of a part that goes on in a
// later frame, the top line of one that goes on from an earlier frame. The
// line 1.5 wide, the left sides 1 (the rows stand 20 apart from 10, the
// left edge at 10).
TEST(CellStrokes, OuterLinesOfAPartAsOfATable)
{
	struct layout {
		int rows;
		int32 firstPartial, lastPartial;  // one-based
		int32 row;
		int side;
		const char* start;  // the line's start
	};
	const layout cases[] = {
		{ 2, 1, 2, 1, stroke_data::kBottom, "9.5 50 m\n" },
		{ 4, 1, 2, 1, stroke_data::kBottom, "9.5 50 m\n" },
		{ 2, 1, 2, 0, stroke_data::kTop, "9.5 10 m\n" },
		{ 4, 3, 4, 2, stroke_data::kTop, "9.5 10 m\n" },
	};
	const testutil::temp_dir dir("partlines");
	for (const layout& lo : cases) {
		SCOPED_TRACE(std::to_string(lo.rows) + " rows, body rows " + std::to_string(lo.firstPartial) + " to " +
			std::to_string(lo.lastPartial));
		Doc doc;
		TableOn on(doc.db(), lo.rows, 1);
		for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
				 IID_ICELL_BOTTOMSTROKE_WIDTH })
			on.t->fProperties.insert(new crealval(1.0, iid));
		const bool bottom = lo.side == stroke_data::kBottom;
		on.cell_prop(lo.row, 0, new crealval(1.5, bottom ? IID_ICELL_BOTTOMSTROKE_WIDTH : IID_ICELL_TOPSTROKE_WIDTH));
		on.cell_prop(lo.row, 0,
			new ccolor("", "rgb", 1, 1, 1, 0, bottom ? IID_ICELL_BOTTOMSTROKE_COLOR : IID_ICELL_TOPSTROKE_COLOR));
		ctable_data rec;
		ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
		on.t->fFirstPartialBodyRow = lo.firstPartial;
		on.t->fLastPartialBodyRow = lo.lastPartial;
		for (int32 r = lo.firstPartial - 1; r < lo.lastPartial; ++r)
			for (int s = 0; s < 4; ++s) {
				stroke_data& sd = rec.sdata[rec.idx(r, 0) + s];
				sd.coords_inited = true;
				sd.l = 10;
				sd.r = 60;
				sd.t = 10 + 20 * static_cast<double>(r - (lo.firstPartial - 1));
				sd.b = sd.t + 20;
			}
		const std::string path = dir.file(std::to_string(lo.rows) + "-" + std::to_string(lo.row) + ".pdf");
		kittest::one_page(path, 300, 300, [&](PDF* p) {
			rec.sdata[rec.idx(lo.row, 0) + lo.side].draw_line(p, on.t, true, stroke_data::kAlways, nullptr, false,
				nullptr, nullptr);
		});
		const std::string bytes = kittest::slurp(path);
		EXPECT_NE(bytes.find(std::string("1 1 1 RG\n1.5 w\n") + lo.start), std::string::npos) << bytes;
		on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
	}
}

}  // namespace
