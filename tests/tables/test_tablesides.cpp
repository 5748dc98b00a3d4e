// Building the sides of a table's cells: each as reading its six values one
// by one gives it, from the cells, their region's cell style or the table;
// the cell properties a list of IDs reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "../common/item_doc.h"
#include "document/idatabase.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "table_on.h"
#include "tables/cellstroke.h"
#include "tables/rowheights.h"
#include "tables/tablegrid.h"
#include "tables/tablerecord.h"

namespace {

using itemtest::Doc;
using tabletest::expect_sides_as_read;
using tabletest::TableOn;

// The table style of on's table, naming the cell styles of the regions
// (body, header, "like body cells" for the left column, right column),
// with side values in the styles and the table; a cell style "Own" too.
void style_regions(Doc& doc, TableOn& on, long uid)
{
	auto style = [&](PMIID kind, const char* name) {
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid++)), name, kind);
		doc.d->find_style_list(kind)->insert(s);
		return s;
	};
	cstyle* ts = style(IID_ITABLESTYLE, "TS");
	on.t->fStyle = "TS";
	ts->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	ts->fProperties.insert(new cstringval("Head", IID_HEADER_CELLSTYLE));
	ts->fProperties.insert(new cstringval("__like_body_cells__", IID_LEFTCOL_CELLSTYLE));
	ts->fProperties.insert(new cstringval("Right", IID_RIGHTCOL_CELLSTYLE));
	ts->fProperties.insert(new crealval(30.0, IID_ICELL_TOPSTROKE_GAPTINT));
	cstyle* body = style(IID_ICELLSTYLE, "Body");
	body->fProperties.insert(new crealval(1.5, IID_ICELL_LEFTSTROKE_WIDTH));
	body->fProperties.insert(new ccolor("G", "rgb", 0, 1, 0, 0, IID_ICELL_LEFTSTROKE_COLOR));
	body->fProperties.insert(new cstringval("Dashed", IID_ICELL_TOPSTROKE_TYPE));
	body->fProperties.insert(new crealval(60.0, IID_ICELL_BOTTOMSTROKE_TINT));
	style(IID_ICELLSTYLE, "Head")->fProperties.insert(new crealval(2.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
	style(IID_ICELLSTYLE, "Right")->fProperties.insert(new ccolor("None", "rgb", 0, 0, 0, 0, IID_ICELL_RIGHTSTROKE_COLOR));
	style(IID_ICELLSTYLE, "Own")->fProperties.insert(new crealval(4.0, IID_ICELL_TOPSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(0.5, IID_ICELL_RIGHTSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(0.75, IID_ICELL_BOTTOMSTROKE_WIDTH));
}

// The cell sides the build takes from the region's cell style or the table
// are those each record reads value by value, for every region, with
// header and footer rows, cells with values or a cell style of their own,
// "like body cells" and a "none" colour among them.
TEST(CellStrokes, RegionSidesAsReadValueByValue)
{
	Doc doc;
	TableOn on(doc.db(), 6, 4, 1, 1);
	style_regions(doc, on, 9100);
	on.cell_prop(2, 1, new crealval(3.0, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(4, 2, new ccolor("B", "rgb", 0, 0, 1, 0, IID_ICELL_BOTTOMSTROKE_GAPCOLOR));
	// Own values of a side at its other places: its type, tint and gap tint.
	on.cell_prop(1, 2, new cstringval("Dotted", IID_ICELL_LEFTSTROKE_TYPE));
	on.cell_prop(3, 2, new crealval(40.0, IID_ICELL_RIGHTSTROKE_TINT));
	on.cell_prop(2, 2, new crealval(20.0, IID_ICELL_TOPSTROKE_GAPTINT));
	on.t->GetCell(3, 1)->fStyle = "Own";
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	const int inherited = expect_sides_as_read(on.t, rec, 6, 4);
	// The region styles supply some of the sides.
	EXPECT_GT(inherited, 10);
	EXPECT_DOUBLE_EQ(rec.sdata[rec.idx(2, 2) + stroke_data::kLeft].width, 1.5);
	EXPECT_EQ(rec.sdata[rec.idx(1, 1) + stroke_data::kTop].width_owner, Tables::eCellStyleFromTable);
	EXPECT_DOUBLE_EQ(rec.sdata[rec.idx(1, 1) + stroke_data::kTop].width, 2.0);
}

// A region's inherited values read from its cell style as found once are
// those GetInheritedProperty gives, owners included: of the region's style,
// of the table or its table style, or none (the footer's style, named by
// the table itself, is missing); with a scope of the table open or not.
TEST(CellStrokes, InheritedFromTheRegionStyleAsLookedUp)
{
	Doc doc;
	TableOn on(doc.db(), 4, 3, 1, 1);
	style_regions(doc, on, 9200);
	on.t->fProperties.insert(new cstringval("Missing", IID_FOOTER_CELLSTYLE));
	const PMIID regions[] = { IID_HEADER_CELLSTYLE, IID_FOOTER_CELLSTYLE, IID_BODY_CELLSTYLE, IID_LEFTCOL_CELLSTYLE,
		IID_RIGHTCOL_CELLSTYLE };
	const PMIID ids[] = { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_BOTTOMSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_COLOR,
		IID_ICELL_TOPSTROKE_GAPTINT, IID_ICELL_RIGHTSTROKE_WIDTH, IID_ICELL_LEFTSTROKE_TINT };
	int fromStyle = 0;
	for (const bool scoped : { false, true }) {
		const table_grid grid(on.t);
		const grid_scope scope(scoped ? &grid : nullptr);
		for (const PMIID region : regions)
			for (const PMIID iid : ids) {
				SCOPED_TRACE(std::to_string(region) + " " + std::to_string(iid) + (scoped ? " scoped" : ""));
				Tables::ECellPropertyOwner looked = Tables::eDirect, read = Tables::eDirect;
				cproperty* want = on.t->GetInheritedProperty(region, iid, &looked);
				EXPECT_EQ(on.t->InheritedFromStyle(on.t->GetInheritedStyle(region), iid, &read), want);
				EXPECT_EQ(read, looked);
				fromStyle += looked == Tables::eCellStyleFromTable;
			}
	}
	// The header's bottom width, the left width of the body and the left
	// column and the right colour of the right column, twice.
	EXPECT_EQ(fromStyle, 8);
	// A table without a database inherits nothing.
	ctablemodel alone(UIDRef(nullptr, UID(1)), nullptr, 1, 1, 0, 0, cstring(), nullptr, false);
	Tables::ECellPropertyOwner owner = Tables::eDirect;
	EXPECT_EQ(alone.InheritedFromStyle(nullptr, IID_ICELL_LEFTSTROKE_WIDTH, &owner), nullptr);
	EXPECT_EQ(owner, Tables::eUnknown);
}

// Cells holding the same side numbers in the same region take the same
// sides, each its own as read value by value: ruled cells of equal widths
// in every region, among them cells of other numbers (another width, an
// integer, -0 beside 0, a tint), of a type, of a second value behind the
// first, of a cell style, on the lines of the header and footer rows.
TEST(CellStrokes, CellsOfTheSameNumbersTakeTheirOwnSides)
{
	Doc doc;
	const int32 rows = 8, cols = 5;
	TableOn on(doc.db(), rows, cols, 1, 1);
	long uid = 9300;
	auto style = [&](const char* name, PMIID iid, double v) {
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid++)), name, IID_ICELLSTYLE);
		doc.d->find_style_list(IID_ICELLSTYLE)->insert(s);
		s->fProperties.insert(new crealval(v, iid));
		return s;
	};
	style("Body", IID_ICELL_LEFTSTROKE_TINT, 40.0);
	style("Left", IID_ICELL_TOPSTROKE_TINT, 70.0);
	style("Own", IID_ICELL_RIGHTSTROKE_WIDTH, 3.0);
	on.t->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	on.t->fProperties.insert(new cstringval("Left", IID_LEFTCOL_CELLSTYLE));
	on.t->fProperties.insert(new crealval(0.25, IID_ICELL_BOTTOMSTROKE_WIDTH));
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c)
			for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
					 IID_ICELL_BOTTOMSTROKE_WIDTH })
				if (!(r == 4 && iid == IID_ICELL_BOTTOMSTROKE_WIDTH) &&
					!(r >= 2 && r <= 3 && c >= 1 && c <= 3 && iid == IID_ICELL_LEFTSTROKE_WIDTH))
					on.cell_prop(r, c, new crealval(0.5, iid));
	auto raw = [&](int32 r, int32 c, cproperty* p) { static_cast<clist&>(on.t->GetCell(r, c)->fProperties).insert(p); };
	on.cell_prop(2, 2, new crealval(1.0, IID_ICELL_TOPSTROKE_TINT));
	on.cell_prop(2, 3, new cint32val(1L, IID_ICELL_LEFTSTROKE_WIDTH));
	for (auto [r, c] : { std::pair<int32, int32>(2, 1), { 2, 2 }, { 3, 3 } })
		on.cell_prop(r, c, new crealval(0.5, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(3, 1, new crealval(-0.0, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(3, 2, new crealval(0.0, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(3, 3, new cstringval("Dashed", IID_ICELL_RIGHTSTROKE_TYPE));
	raw(4, 1, new crealval(2.0, IID_ICELL_LEFTSTROKE_WIDTH));  // behind the first: not the cell's
	on.cell_prop(5, 2, new crealval(60.0, IID_ICELL_BOTTOMSTROKE_GAPTINT));
	on.t->GetCell(5, 3)->fStyle = "Own";
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	expect_sides_as_read(on.t, rec, rows, cols);
	const struct {
		int32 r, c, side;
		double width, tint;
	} cases[] = { { 2, 1, stroke_data::kLeft, 0.5, 40 }, { 2, 0, stroke_data::kTop, 0.5, 70 },
		{ 2, 3, stroke_data::kLeft, 1.0, 40 }, { 2, 4, stroke_data::kLeft, 0.5, 100 },
		{ 4, 2, stroke_data::kBottom, 0.25, 100 }, { 4, 1, stroke_data::kLeft, 0.5, 40 },
		{ 5, 3, stroke_data::kRight, 0.5, 100 } };
	for (const auto& k : cases) {
		SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + " side " + std::to_string(k.side));
		const stroke_data& sd = rec.sdata[rec.idx(k.r, k.c) + k.side];
		EXPECT_DOUBLE_EQ(sd.width, k.width);
		EXPECT_DOUBLE_EQ(sd.tint, k.tint);
		EXPECT_EQ(sd.cell, on.t->GetCell(k.r, k.c));
	}
	EXPECT_TRUE(std::signbit(rec.sdata[rec.idx(3, 1) + stroke_data::kLeft].width));
	EXPECT_FALSE(std::signbit(rec.sdata[rec.idx(3, 2) + stroke_data::kLeft].width));
}

// Regions naming one cell style give their cells that style's sides, a
// region naming a style the document lacks the table's own, and a region
// of another style that one's: both columns "Edge", the body "Inner", the
// header a missing style.
TEST(CellStrokes, RegionsOfOneStyleTakeItsSides)
{
	Doc doc;
	TableOn on(doc.db(), 4, 3, 1, 0);
	long uid = 9200;
	auto style = [&](const char* name, double width) {
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid++)), name, IID_ICELLSTYLE);
		doc.d->find_style_list(IID_ICELLSTYLE)->insert(s);
		s->fProperties.insert(new crealval(width, IID_ICELL_TOPSTROKE_WIDTH));
		return s;
	};
	style("Edge", 2.5);
	style("Inner", 1.25);
	on.t->fProperties.insert(new cstringval("Edge", IID_LEFTCOL_CELLSTYLE));
	on.t->fProperties.insert(new cstringval("Edge", IID_RIGHTCOL_CELLSTYLE));
	on.t->fProperties.insert(new cstringval("Inner", IID_BODY_CELLSTYLE));
	on.t->fProperties.insert(new cstringval("Missing", IID_HEADER_CELLSTYLE));
	on.t->fProperties.insert(new crealval(0.75, IID_ICELL_TOPSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(0.5, IID_ICELL_LEFTSTROKE_WIDTH));
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	EXPECT_GT(expect_sides_as_read(on.t, rec, 4, 3), 0);
	const struct {
		int32 r, c, side;
		double width;
	} cases[] = { { 2, 0, stroke_data::kTop, 2.5 }, { 2, 2, stroke_data::kTop, 2.5 },
		{ 2, 1, stroke_data::kTop, 1.25 }, { 3, 1, stroke_data::kTop, 1.25 }, { 0, 1, stroke_data::kLeft, 0.5 },
		{ 2, 1, stroke_data::kLeft, 0.5 } };
	for (const auto& k : cases) {
		SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + " side " + std::to_string(k.side));
		EXPECT_DOUBLE_EQ(rec.sdata[rec.idx(k.r, k.c) + k.side].width, k.width);
	}
}

// The properties of a list of IDs are those each look-up gives, in every
// region, with lists of other IDs, lengths and orders asked in turn while
// a grid scope is open (its regions' answers kept): the lists of one place
// holding other IDs, a list longer than the scope keeps.
TEST(TableSizes, ListedPropertiesAsEachLookUpGivesThem)
{
	Doc doc;
	TableOn on(doc.db(), 4, 4, 1, 0);
	auto* body = new cstyle(UIDRef(doc.db(), UID(9401)), "Body", IID_ICELLSTYLE);
	doc.d->find_style_list(IID_ICELLSTYLE)->insert(body);
	body->fProperties.insert(new crealval(2.5, IID_ICELL_RIGHTINSET));
	body->fProperties.insert(new cint32val(90L, IID_ICELL_ROTATION));
	auto* head = new cstyle(UIDRef(doc.db(), UID(9402)), "Head", IID_ICELLSTYLE);
	doc.d->find_style_list(IID_ICELLSTYLE)->insert(head);
	head->fProperties.insert(new crealval(6.0, IID_ICELL_RIGHTINSET));
	on.t->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	on.t->fProperties.insert(new cstringval("Head", IID_HEADER_CELLSTYLE));
	on.t->fProperties.insert(new crealval(1.0, IID_ICELL_TOPINSET));
	on.t->fProperties.insert(new cint32val(2L, IID_ICELL_VJUST));
	on.cell_prop(1, 1, new crealval(4.0, IID_ICELL_RIGHTINSET));
	on.cell_prop(2, 2, new crealval(0.5, IID_ICELL_TOPSTROKE_WIDTH));
	on.cell_prop(2, 2, new cint32val(0L, IID_ICELL_ROTATION));
	on.t->GetCell(3, 1)->fStyle = "Body";
	const PMIID a[7] = { IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET,
		IID_ICELL_VJUST, IID_ICELL_ROTATION, IID_ICELL_FILLCOLOR };
	const PMIID b[3] = { IID_ICELL_ROTATION, IID_ICELL_RIGHTINSET, IID_ICELL_TOPSTROKE_WIDTH };
	PMIID wide[10];
	for (int k = 0; k < 10; ++k)
		wide[k] = IID_ICELL_LEFTSTROKE_WIDTH + 3 * k;
	const struct {
		const PMIID* ids;
		int n;
	} lists[] = { { a, 7 }, { a, 4 }, { b, 3 }, { a + 2, 3 }, { wide, 10 } };
	int found = 0;
	for (const bool scoped : { false, true }) {
		const table_grid grid(on.t);
		const grid_scope scope(scoped ? &grid : nullptr);
		for (int round = 0; round < 2; ++round)
			for (int32 r = 0; r < 4; ++r)
				for (int32 c = 0; c < 4; ++c)
					for (const auto& list : lists) {
						SCOPED_TRACE(std::to_string(scoped) + " at " + std::to_string(r) + ", " + std::to_string(c) +
							" list of " + std::to_string(list.n));
						cproperty* got[10];
						read_cell_properties(on.t, r, c, list.ids, list.n, got);
						for (int k = 0; k < list.n; ++k) {
							EXPECT_EQ(got[k], on.t->GetProperty(r, c, list.ids[k], false, true, nullptr)) << k;
							found += got[k] != nullptr;
						}
					}
	}
	EXPECT_GT(found, 100);
}

}  // namespace
