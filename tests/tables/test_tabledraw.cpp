// Drawing tables: the table record, the cell sides with their owners,
// overlays and corner arms, resolving a side without a PDF, row and cell
// sizes, the rotated inner box of a page item.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../common/cache_scope.h"
#include "../common/settings_scope.h"
#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "document/idatabase.h"
#include "facades/cmdutils.h"
#include "facades/tableutils.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "tables/cellstroke.h"
#include "tables/rowheights.h"
#include "tables/tablegrid.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "text/ctext.h"
#include "../common/temp_dir.h"
#include "table_on.h"
#include "../pdfkit/kit_test_util.h"

namespace {

using itemtest::Doc;
using tabletest::TableOn;

std::string s_(const cstring& c) { return std::string(c); }

// Every side of on's cells of width 1 (the table's value), read into rec
// as a body from row 1 to 3 shows it.
void read_ruled(TableOn& on, ctable_data& rec)
{
	for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
			 IID_ICELL_BOTTOMSTROKE_WIDTH })
		on.t->fProperties.insert(new crealval(1.0, iid));
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	on.t->fFirstPartialBodyRow = 1;
	on.t->fLastPartialBodyRow = 3;
}

// The cell texts in the installed font for the helper's lifetime.
struct installed_font {
	const cstring old = gDefaultFont;
	testutil::text_hooks_scope hooks;
	installed_font()
	{
		gDefaultFont = "LiberationSans";
		hooks.change([](text::hooks& h) {
			h.font_name = [](const cstring&, PDF*, int32&, ctextmodel*) { return cstring("LiberationSans"); };
		});
	}
	~installed_font() { gDefaultFont = old; }
	installed_font(const installed_font&) = delete;
	installed_font& operator=(const installed_font&) = delete;
};

// The program's arguments for the helper's lifetime (made when there are
// none), their verbose letters and adornments as they were at the end.
struct args_scope : settings_scope {
	// Read once the base has made the arguments; put back before it
	// releases them.
	const cstring verbose = gArgs->verbose;
	const UInt32 adornments = gArgs->adornments;
	args_scope() : settings_scope("/opt/vomra-table-tests") {}
	~args_scope()
	{
		gArgs->verbose = verbose;
		gArgs->adornments = adornments;
	}
};

TEST(TableRecord, NewCopiedAndCleared)
{
	Doc doc;
	TableOn on(doc.db(), 3, 5);
	ctable_data rec;
	EXPECT_FALSE(rec.is_valid());
	EXPECT_EQ(rec.fTable, -1);
	EXPECT_EQ(rec.sdata, nullptr);
	EXPECT_EQ(ctable_data::get_stroke_width(nullptr, 3, on.t), 0.0);
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	EXPECT_EQ(rec.idx(2, 3), 52);  // its bottom side is record 55
	EXPECT_EQ(rec.sdata[55].indexInOwner, 55);
	EXPECT_EQ(rec.sdata[55].side(), stroke_data::kBottom);
	EXPECT_EQ(rec.sdata[55].row(on.t), 2);
	EXPECT_EQ(rec.sdata[55].column(on.t), 3);
	// Without a PDF only the sides are built: no kit table, no widths.
	EXPECT_EQ(rec.fTable, -1);
	EXPECT_FALSE(rec.is_valid());
	EXPECT_EQ(rec.maxTopStrokeW, 0.0);
	rec.set_lefttop(PMPoint(5, 6));
	rec.set_lefttop(PMPoint(7, 8));
	EXPECT_EQ(ToDouble(rec.leftTop.x), 5.0);
	rec.fTable = 4;  // as if built with a PDF
	ctable_data copy = rec;
	EXPECT_TRUE(copy.is_valid());
	EXPECT_EQ(copy.sdata, rec.sdata);
	copy.clear_light();
	EXPECT_TRUE(rec.is_valid());
	rec.fTable = -1;
	rec.clear(nullptr);
	EXPECT_EQ(rec.sdata, nullptr);
	EXPECT_FALSE(rec.leftTopInited);
}

// Numbers are read from reals and integers alone; every other value, and
// none, leaves the number as it was.
TEST(CellStrokes, NumbersOfRealsAndIntegersOnly)
{
	crealval real(2.5), negative(-0.25);
	cint32val whole(7);
	cstringval text(cstring("3"), IID_IUNDEF);
	ccolor colour("C", "cmyk", 0, 0, 0, 1, IID_ISTROKECOLOR);
	const struct {
		cproperty* p;
		bool read;
		double want;
	} cases[] = {
		{ &real, true, 2.5 },
		{ &negative, true, -0.25 },
		{ &whole, true, 7 },
		{ &text, false, 99 },
		{ &colour, false, 99 },
		{ nullptr, false, 99 },
	};
	for (const auto& k : cases) {
		double v = 99;
		EXPECT_EQ(table_number(k.p, v), k.read) << k.want;
		EXPECT_EQ(v, k.want);
	}
}

// The overlay of a side is the coinciding side of the neighbouring cell:
// none at the table's edges, at the first footer row's top and the last
// header row's bottom; the first and last body rows a frame shows meet the
// repeated header's bottom and footer's top.
TEST(CellStrokes, OverlayOfEverySide)
{
	Doc doc;
	TableOn on(doc.db(), 5, 3, 1, 1);
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	stroke_data* s = rec.sdata;
	auto side = [&](int32 r, int32 c, int k) { return &s[rec.idx(r, c) + k]; };
	using S = stroke_data;
	struct overlay_case {
		int32 first, last;  // the partial body rows of the frame
		int32 r, c;
		int side;
		int32 wantR, wantC;  // -1: none
		int wantSide;
	} cases[] = {
		{ 2, 4, 2, 1, S::kLeft, 2, 0, S::kRight },
		{ 2, 4, 2, 0, S::kLeft, -1, -1, 0 },
		{ 2, 4, 2, 1, S::kRight, 2, 2, S::kLeft },
		{ 2, 4, 2, 2, S::kRight, -1, -1, 0 },
		{ 2, 4, 2, 1, S::kTop, 1, 1, S::kBottom },
		{ 2, 4, 1, 1, S::kTop, 0, 1, S::kBottom },
		{ 2, 4, 0, 1, S::kTop, -1, -1, 0 },
		{ 2, 4, 4, 1, S::kTop, -1, -1, 0 },
		{ 2, 4, 2, 1, S::kBottom, 3, 1, S::kTop },
		{ 2, 4, 3, 1, S::kBottom, 4, 1, S::kTop },
		{ 2, 4, 0, 1, S::kBottom, -1, -1, 0 },
		{ 2, 4, 4, 1, S::kBottom, -1, -1, 0 },
		// A frame showing body row 2 alone, between header and footer.
		{ 3, 3, 2, 1, S::kTop, 0, 1, S::kBottom },
		{ 3, 3, 2, 1, S::kBottom, 4, 1, S::kTop },
		{ 3, 3, 3, 1, S::kTop, 2, 1, S::kBottom },
		// Outside drawing there are no overlays.
		{ -1, -1, 2, 1, S::kLeft, -1, -1, 0 },
		{ 2, -1, 2, 1, S::kTop, -1, -1, 0 },
	};
	for (const overlay_case& k : cases) {
		SCOPED_TRACE(::testing::Message() << "frame " << k.first << ".." << k.last << ", side " << k.side
											<< " of (" << k.r << ", " << k.c << ")");
		on.t->fFirstPartialBodyRow = k.first;
		on.t->fLastPartialBodyRow = k.last;
		EXPECT_EQ(side(k.r, k.c, k.side)->get_overlay(on.t),
			k.wantR < 0 ? nullptr : side(k.wantR, k.wantC, k.wantSide));
	}
	// A copy of a record outside its array, or of none, has no overlay.
	on.t->fFirstPartialBodyRow = 2;
	on.t->fLastPartialBodyRow = 4;
	stroke_data outside = *side(2, 1, S::kTop);
	outside.indexInOwner = 5 * 3 * 4 + S::kTop;
	EXPECT_EQ(outside.get_overlay(on.t), nullptr);
	outside.indexInOwner = -1;
	EXPECT_EQ(outside.get_overlay(on.t), nullptr);
	EXPECT_EQ(stroke_data().get_overlay(on.t), nullptr);
	on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
}

TEST(CellStrokes, OwnersOverlaysAndBoundaries)
{
	Doc doc;
	TableOn on(doc.db(), 4, 2, 1, 1);
	// The cell's own right side (owner 1) against the table's left sides
	// (owner 4): the cell's width rules the line from both sides.
	on.cell_prop(1, 0, new crealval(2.0, IID_ICELL_RIGHTSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(0.5, IID_ICELL_LEFTSTROKE_WIDTH));
	// Equal owners, different colours on one vertical line.
	ccolor* red = new ccolor("R", "rgb", 1, 0, 0, 0, IID_ICELL_RIGHTSTROKE_COLOR);
	ccolor* blue = new ccolor("B", "rgb", 0, 0, 1, 0, IID_ICELL_LEFTSTROKE_COLOR);
	on.cell_prop(2, 0, red);
	on.cell_prop(2, 1, blue);
	// The header's bottom side rules the line below it.
	on.cell_prop(0, 0, new crealval(3.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	on.t->fFirstPartialBodyRow = 2;
	on.t->fLastPartialBodyRow = 3;
	stroke_data* s = rec.sdata;
	const stroke_data& left11 = s[rec.idx(1, 1) + stroke_data::kLeft];
	const stroke_data& right10 = s[rec.idx(1, 0) + stroke_data::kRight];
	EXPECT_EQ(left11.width_owner, Tables::eFromTable);
	EXPECT_EQ(right10.width_owner, Tables::eDirect);
	EXPECT_EQ(left11.get_overlay(on.t), &right10);
	EXPECT_DOUBLE_EQ(left11.get_value(on.t, stroke_data::kWidth), 2.0);
	EXPECT_DOUBLE_EQ(right10.get_value(on.t, stroke_data::kWidth), 2.0);
	// The left cell's right side prevails: red on both sides.
	const stroke_data& left21 = s[rec.idx(2, 1) + stroke_data::kLeft];
	const stroke_data& right20 = s[rec.idx(2, 0) + stroke_data::kRight];
	EXPECT_EQ(left21.get_color(left21.get_overlay(on.t), stroke_data::kCol), red);
	EXPECT_EQ(right20.get_color(right20.get_overlay(on.t), stroke_data::kCol), red);
	// First body row's top reads the header's bottom.
	EXPECT_DOUBLE_EQ(s[rec.idx(1, 0) + stroke_data::kTop].width, 3.0);
	// The first footer row's top has no overlay; the last header row's
	// bottom neither.
	EXPECT_EQ(s[rec.idx(3, 0) + stroke_data::kTop].get_overlay(on.t), nullptr);
	EXPECT_EQ(s[rec.idx(0, 0) + stroke_data::kBottom].get_overlay(on.t), nullptr);
	// Outside drawing (partial rows -1) there are no overlays.
	on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
	EXPECT_EQ(left11.get_overlay(on.t), nullptr);
	// get_width: out of range answers 0.
	EXPECT_EQ(left11.get_width(on.t, 1, 1, 4, nullptr, nullptr), 0.0);
	EXPECT_EQ(left11.get_width(on.t, 9, 0, 0, nullptr, nullptr), 0.0);
}

// A side takes from its overlay the winner of each value's contest, sides
// of equal values included (whatever their owners, cells and places; the
// numbers compared bit for bit).
TEST(CellStrokes, OverlayValuesAreTheWinnersOfEachContest)
{
	ccolor red("R", "rgb", 1, 0, 0, 0, IID_ICELL_RIGHTSTROKE_COLOR);
	ccolor blue("B", "rgb", 0, 0, 1, 0, IID_ICELL_LEFTSTROKE_COLOR);
	struct values {
		double width;
		const char* type;
		ccolor* col;
		double tint;
		ccolor* gapcol;
		double gaptint;
	};
	const values kValues[] = { { 1, "solid", &red, 100, nullptr, 100 }, { 1, "solid", &red, 100, nullptr, 100 },
		{ 0.0, "solid", &red, 100, nullptr, 100 }, { -0.0, "solid", &red, 100, nullptr, 100 },
		{ 1, "dot", &red, 100, nullptr, 100 }, { 1, "Solid", &blue, 50, &red, 30 }, { 2, "solid", &red, 100, &blue, 100 },
		{ 0.0, "dot", &red, 100, nullptr, 100 }, { 0.0000005, "CannedDot", &blue, 100, nullptr, 100 } };
	// The stroke types drawn as dots, whatever their width.
	auto dotted = [](const cstring& t) {
		return t == "japanesedots" || t == "dot" || t == "JapaneseDots" || t == "CannedDot";
	};
	const Tables::ECellPropertyOwner kOwners[] = { Tables::eDirect, Tables::eCellStyle, Tables::eFromTable,
		Tables::eTableStyle, Tables::eUnknown };
	auto make = [](const values& v, Tables::ECellPropertyOwner o, int64_t index) {
		stroke_data sd;
		sd.width = v.width;
		sd.type = v.type;
		sd.col = v.col;
		sd.tint = v.tint;
		sd.gapcol = v.gapcol;
		sd.gaptint = v.gaptint;
		sd.width_owner = sd.type_owner = sd.col_owner = sd.tint_owner = sd.gapcol_owner = sd.gaptint_owner = o;
		sd.indexInOwner = index;
		return sd;
	};
	auto bits = [](double d) {
		uint64_t u = 0;
		std::memcpy(&u, &d, sizeof d);
		return u;
	};
	int cases = 0;
	for (const values& a : kValues)
		for (const values& b : kValues)
			for (Tables::ECellPropertyOwner oa : kOwners)
				for (Tables::ECellPropertyOwner ob : kOwners)
					for (int64_t side = 0; side < 4; ++side) {
						const stroke_data own = make(a, oa, side), overlay = make(b, ob, (side + 2) % 4);
						stroke_data r = own;
						r.get_overlay_values(&overlay);
						EXPECT_EQ(bits(r.width), bits(own.get_value(&overlay, stroke_data::kWidth)));
						EXPECT_EQ(r.type, own.get_type(&overlay));
						EXPECT_EQ(r.col, own.get_color(&overlay, stroke_data::kCol));
						EXPECT_EQ(bits(r.tint), bits(own.get_value(&overlay, stroke_data::kTint)));
						EXPECT_EQ(r.gapcol, own.get_color(&overlay, stroke_data::kGapCol));
						EXPECT_EQ(bits(r.gaptint), bits(own.get_value(&overlay, stroke_data::kGapTint)));
						EXPECT_EQ(r.width_owner, own.width_owner);
						// The stronger owner's number; between equal owners the own
						// one where the two are equal (-0 and 0 too), else the right
						// or bottom side's.
						auto winner = [&](double mine, double theirs) {
							const bool ownWins = oa != ob ? oa < ob
														  : mine == theirs || side == stroke_data::kRight ||
									side == stroke_data::kBottom;
							return bits(ownWins ? mine : theirs);
						};
						EXPECT_EQ(bits(own.get_value(&overlay, stroke_data::kWidth)), winner(a.width, b.width));
						EXPECT_EQ(bits(own.get_value(&overlay, stroke_data::kTint)), winner(a.tint, b.tint));
						EXPECT_EQ(bits(own.get_value(&overlay, stroke_data::kGapTint)), winner(a.gaptint, b.gaptint));
						const stroke_data* none = nullptr;
						EXPECT_EQ(bits(own.get_value(none, stroke_data::kWidth)), bits(a.width));
						EXPECT_EQ(own.get_value(&overlay, stroke_data::kType), 0.0);
						// Drawing nothing as the winners say.
						EXPECT_EQ(own.resolves_to_nothing(&overlay), r.width <= 0.000001 && !dotted(r.type));
						EXPECT_EQ(own.resolves_to_nothing(nullptr), own.width <= 0.000001 && !dotted(own.type));
						++cases;
					}
	EXPECT_EQ(cases, 9 * 9 * 5 * 5 * 4);
}

// Cells that set no side of their own take the table's, cell by cell the
// same as their neighbours; a cell's own value, the header's bottom above
// the first body row and a colour named "none" still rule where they stand.
TEST(CellStrokes, SidesTakenFromTheTableCellByCell)
{
	Doc doc;
	TableOn on(doc.db(), 5, 3, 1, 1);
	on.t->fProperties.insert(new crealval(0.5, IID_ICELL_LEFTSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(0.25, IID_ICELL_BOTTOMSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(1.0, IID_ICELL_RIGHTSTROKE_WIDTH));
	on.t->fProperties.insert(new ccolor("None", "rgb", 0, 0, 0, 0, IID_ICELL_RIGHTSTROKE_COLOR));
	on.cell_prop(2, 1, new crealval(2.0, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(0, 1, new crealval(3.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
	ccolor* blue = new ccolor("B", "rgb", 0, 0, 1, 0, IID_ICELL_RIGHTSTROKE_COLOR);
	on.cell_prop(3, 2, blue);
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	struct side_case {
		int32 r, c, side;
		double width;
		Tables::ECellPropertyOwner owner;
	};
	const side_case cases[] = {
		{ 1, 0, stroke_data::kLeft, 0.5, Tables::eFromTable },
		{ 1, 1, stroke_data::kLeft, 0.5, Tables::eFromTable },
		{ 2, 1, stroke_data::kLeft, 2.0, Tables::eDirect },
		{ 3, 1, stroke_data::kLeft, 0.5, Tables::eFromTable },
		{ 4, 2, stroke_data::kLeft, 0.5, Tables::eFromTable },
		// The first body row's top is the header's bottom of its column.
		{ 1, 0, stroke_data::kTop, 0.25, Tables::eFromTable },
		{ 1, 1, stroke_data::kTop, 3.0, Tables::eDirect },
		{ 1, 2, stroke_data::kTop, 0.25, Tables::eFromTable },
		{ 2, 1, stroke_data::kTop, 0.0, Tables::eUnknown },
		{ 2, 1, stroke_data::kBottom, 0.25, Tables::eFromTable },
		// "none" leaves no width; the cell's own colour draws again.
		{ 1, 2, stroke_data::kRight, 0.0, Tables::eFromTable },
		{ 2, 0, stroke_data::kRight, 0.0, Tables::eFromTable },
		{ 3, 2, stroke_data::kRight, 1.0, Tables::eFromTable },
		{ 4, 2, stroke_data::kRight, 0.0, Tables::eFromTable },
	};
	for (const side_case& k : cases) {
		const stroke_data& sd = rec.sdata[rec.idx(k.r, k.c) + k.side];
		SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + " side " + std::to_string(k.side));
		EXPECT_DOUBLE_EQ(sd.width, k.width);
		EXPECT_EQ(sd.width_owner, k.owner);
		// The table's outer sides are the table's own (no cell).
		const bool outer = (k.side == stroke_data::kLeft && k.c == 0) || (k.side == stroke_data::kRight && k.c == 2);
		EXPECT_EQ(sd.cell, outer ? nullptr : on.t->GetCell(k.r, k.c));
		EXPECT_EQ(sd.col, k.side == stroke_data::kRight && k.r == 3 && k.c == 2 ? blue
				: k.side == stroke_data::kRight ? sd.col : stroke_data::stBlack());
	}
	EXPECT_EQ(rec.sdata[rec.idx(3, 2) + stroke_data::kRight].col_owner, Tables::eDirect);
	EXPECT_EQ(rec.sdata[rec.idx(2, 2) + stroke_data::kRight].col_owner, Tables::eFromTable);
}

// The table's own side read once and taken record by record gives each
// outer record what reading it for that record gives, whatever the record
// held before (weaker, equal or stronger owners).
TEST(CellStrokes, TableSideReadOnceAsPerRecord)
{
	Doc doc;
	TableOn on(doc.db(), 2, 2);
	on.t->fProperties.insert(new crealval(1.5, IID_ITABLE_TOP_STROKE_WIDTH));
	on.t->fProperties.insert(new cstringval("Dashed", IID_ITABLE_TOP_STROKE_TYPE));
	ccolor* green = new ccolor("G", "rgb", 0, 1, 0, 0, IID_ITABLE_TOP_STROKE_COLOR);
	on.t->fProperties.insert(green);
	on.t->fProperties.insert(new crealval(40.0, IID_ITABLE_TOP_STROKE_TINT));
	ccolor redColor("R", "rgb", 1, 0, 0, 0, IID_ICELL_TOPSTROKE_COLOR);
	ccolor* red = &redColor;
	// The value types in the order of a side's IDs.
	const stroke_data::ValueType kOrder[] = { stroke_data::kWidth, stroke_data::kType, stroke_data::kCol,
		stroke_data::kTint, stroke_data::kGapCol, stroke_data::kGapTint };
	const Tables::ECellPropertyOwner owners[] = { Tables::eUnknown, Tables::eTableStyle, Tables::eFromTable,
		Tables::eCellStyleFromTable, Tables::eDirect };
	auto owners_of = [](const stroke_data& sd) {
		return std::vector<int> { sd.width_owner, sd.type_owner, sd.col_owner, sd.tint_owner, sd.gapcol_owner,
			sd.gaptint_owner };
	};
	for (const Tables::ECellPropertyOwner before : owners) {
		SCOPED_TRACE("owner before " + std::to_string(static_cast<int>(before)));
		stroke_data prior;
		prior.width = 0.25;
		prior.type = "solid";
		prior.col = red;
		prior.tint = 70;
		prior.cell = on.t->GetCell(0, 0);
		prior.width_owner = prior.type_owner = prior.col_owner = prior.tint_owner = prior.gapcol_owner =
			prior.gaptint_owner = before;
		stroke_data general = prior, once = prior;
		for (int k = 0; k < 6; ++k) {
			const stroke_data::ValueType vtype = kOrder[k];
			general.set_value(on.t, -1, -1, IID_ITABLE_TOP_STROKE_WIDTH + k, vtype, true);
			stroke_data::found_value v;
			ASSERT_TRUE(stroke_data::find_table_value(on.t, IID_ITABLE_TOP_STROKE_WIDTH + k, v));
			once.take_value(v, vtype, true);
		}
		once.cell = nullptr;
		EXPECT_EQ(general.cell, nullptr);
		EXPECT_TRUE(once == general);
		EXPECT_EQ(owners_of(once), owners_of(general));
		EXPECT_EQ(once.inited, general.inited);
		EXPECT_EQ(s_(once.type), s_(general.type));
		// Owners weaker than the table's give way to it; stronger ones stay.
		const bool taken = before >= Tables::eFromTable;
		EXPECT_DOUBLE_EQ(once.width, taken ? 1.5 : 0.25);
		EXPECT_EQ(once.col, taken ? green : red);
	}
	// Through the build: the outer top sides are the table's.
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	for (int32 c = 0; c < 2; ++c) {
		const stroke_data& top = rec.sdata[rec.idx(0, c) + stroke_data::kTop];
		EXPECT_DOUBLE_EQ(top.width, 1.5);
		EXPECT_EQ(top.col, green);
		EXPECT_EQ(top.cell, nullptr);
	}
}

// Two corner arms are the same where their widths, tints, colours (the
// same object or equal ones) and types (ignoring case, no type as the empty
// one) are: told apart in place for the same colour object and type text,
// by the full comparison otherwise.
TEST(CellStrokes, CornerArmsCompared)
{
	ccolor black("Black", "cmyk", 0, 0, 0, 1, IID_ISTROKECOLOR), black2("Black", "cmyk", 0, 0, 0, 1, IID_ISTROKECOLOR),
		red("Red", "rgb", 1, 0, 0, 0, IID_ISTROKECOLOR);
	const cstring solid("solid"), solid2("solid"), upper("Solid"), dotted("dotted"), empty;
	const auto arm = [](double width, const cstring* type, ccolor* col, double tint) {
		return corner_arm { true, width, type, col, tint };
	};
	const struct {
		const char* what;
		corner_arm a, b;
		bool same;
	} cases[] = {
		{ "one colour and type", arm(1, &solid, &black, 100), arm(1, &solid, &black, 100), true },
		{ "the same type text", arm(1, &solid, &black, 100), arm(1, &solid2, &black, 100), true },
		{ "a type in capitals", arm(1, &solid, &black, 100), arm(1, &upper, &black, 100), true },
		{ "another type", arm(1, &solid, &black, 100), arm(1, &dotted, &black, 100), false },
		{ "no type and an empty one", arm(1, nullptr, &black, 100), arm(1, &empty, &black, 100), true },
		{ "no type and one", arm(1, nullptr, &black, 100), arm(1, &solid, &black, 100), false },
		{ "an equal colour", arm(1, &solid, &black, 100), arm(1, &solid2, &black2, 100), true },
		{ "an equal colour, a type in capitals", arm(1, &upper, &black, 100), arm(1, &solid, &black2, 100), true },
		{ "another colour", arm(1, &solid, &black, 100), arm(1, &solid, &red, 100), false },
		{ "no colour and one", arm(1, &solid, nullptr, 100), arm(1, &solid, &black, 100), false },
		{ "no colours", arm(1, &solid, nullptr, 100), arm(1, &solid2, nullptr, 100), true },
		{ "another width", arm(1, &solid, &black, 100), arm(2, &solid, &black, 100), false },
		{ "another tint", arm(1, &solid, &black, 100), arm(1, &solid, &black, 50), false },
		{ "arms of no side", corner_arm(), corner_arm(), true },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.a == c.b, c.same) << c.what;
		EXPECT_EQ(c.b == c.a, c.same) << c.what;
	}
}

TEST(CellStrokes, NoneColourAndDrawFilters)
{
	Doc doc;
	TableOn on(doc.db(), 2, 2);
	on.cell_prop(0, 0, new crealval(4.0, IID_ICELL_TOPSTROKE_WIDTH));
	on.cell_prop(0, 0, new ccolor("None", "rgb", 0, 0, 0, 0, IID_ICELL_TOPSTROKE_COLOR));
	on.cell_prop(0, 1, new crealval(1.0, IID_ICELL_TOPSTROKE_WIDTH));
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	on.t->fFirstPartialBodyRow = 1;
	on.t->fLastPartialBodyRow = 2;
	stroke_data& top00 = rec.sdata[rec.idx(0, 0) + stroke_data::kTop];
	stroke_data& top01 = rec.sdata[rec.idx(0, 1) + stroke_data::kTop];
	EXPECT_EQ(top00.width, 0.0);  // "None" draws nothing
	// Without a PDF a side is only resolved: 1, with its values.
	stroke_data result;
	bool canDraw = false;
	EXPECT_EQ(top01.draw_line(nullptr, on.t, true, stroke_data::kAlways, nullptr, false, &result, &canDraw), 1);
	EXPECT_DOUBLE_EQ(result.width, 1.0);
	EXPECT_TRUE(canDraw);
	// Highlighting leaves the record's own width alone.
	EXPECT_EQ(top01.draw_line(nullptr, on.t, true, stroke_data::kAlways, nullptr, true, &result, nullptr), 1);
	EXPECT_DOUBLE_EQ(result.width, 0.1);
	EXPECT_DOUBLE_EQ(top01.width, 1.0);
	// Filters: a side without alternating values is not drawn in kYes, an
	// alternating one not in kNo.
	EXPECT_EQ(top01.draw_line(nullptr, on.t, true, stroke_data::kYes, nullptr, false, nullptr, nullptr), -1);
	top01.isAlt = true;
	EXPECT_EQ(top01.draw_line(nullptr, on.t, true, stroke_data::kNo, nullptr, false, nullptr, nullptr), -1);
}

// A top side and the bottom side above it, both of the table style, keep
// their own values on the line they share; the same widths from anywhere
// else (the table itself, a region's cell style, the cells, a style name
// that names no style) meet in the contest of overlays, and no side of a
// table without a table style is owned by one.
TEST(CellStrokes, TableStyleSidesOnATopLine)
{
	enum where { kStyle, kTable, kRegion, kCells, kMissingStyle };
	const struct {
		where at;
		double drawn;  // the width the top side of row 1 draws with
	} cases[] = { { kStyle, 1.0 }, { kTable, 3.0 }, { kRegion, 3.0 }, { kCells, 3.0 }, { kMissingStyle, 3.0 } };
	for (const auto& k : cases) {
		SCOPED_TRACE(static_cast<int>(k.at));
		Doc doc;
		TableOn on(doc.db(), 3, 2);
		auto side = [&](PMIID iid, double w) {
			if (k.at == kStyle) {
				auto* ts = new cstyle(UIDRef(doc.db(), UID(9001)), "TS", IID_ITABLESTYLE);
				doc.d->find_style_list(IID_ITABLESTYLE)->insert(ts);
				ts->fProperties.insert(new crealval(w, iid));
				on.t->fStyle = "TS";
			} else if (k.at == kRegion) {
				auto* cs = new cstyle(UIDRef(doc.db(), UID(9002)), "Body", IID_ICELLSTYLE);
				doc.d->find_style_list(IID_ICELLSTYLE)->insert(cs);
				cs->fProperties.insert(new crealval(w, iid));
				for (PMIID region : { IID_LEFTCOL_CELLSTYLE, IID_RIGHTCOL_CELLSTYLE, IID_BODY_CELLSTYLE })
					on.t->fProperties.insert(new cstringval("Body", region));
			} else if (k.at == kCells) {
				for (int32 r = 0; r < 3; ++r)
					for (int32 c = 0; c < 2; ++c)
						on.cell_prop(r, c, new crealval(w, iid));
			} else {
				on.t->fProperties.insert(new crealval(w, iid));
				if (k.at == kMissingStyle)
					on.t->fStyle = "Nowhere";
			}
		};
		side(IID_ICELL_TOPSTROKE_WIDTH, 1.0);
		if (k.at == kStyle || k.at == kRegion) {
			// One style holding both sides.
			cstyle* held = doc.d->find_style(k.at == kStyle ? "TS" : "Body", k.at == kStyle ? IID_ITABLESTYLE : IID_ICELLSTYLE);
			ASSERT_NE(held, nullptr);
			held->fProperties.insert(new crealval(3.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
		} else {
			side(IID_ICELL_BOTTOMSTROKE_WIDTH, 3.0);
		}
		ctable_data rec;
		ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
		on.t->fFirstPartialBodyRow = 1;
		on.t->fLastPartialBodyRow = 3;
		stroke_data result;
		EXPECT_EQ(rec.sdata[rec.idx(1, 0) + stroke_data::kTop].draw_line(nullptr, on.t, true, stroke_data::kAlways,
					  nullptr, false, &result, nullptr),
			1);
		EXPECT_DOUBLE_EQ(result.width, k.drawn);
		if (k.at != kStyle)
			for (int32 r = 0; r < 3; ++r)
				for (int32 c = 0; c < 2; ++c)
					for (PMIID iid : { IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_BOTTOMSTROKE_WIDTH })
						for (const bool anchor : { false, true }) {
							Tables::ECellPropertyOwner owner = Tables::eUnknown;
							on.t->GetProperty(r, c, iid, anchor, true, &owner);
							EXPECT_NE(owner, Tables::eTableStyle);
						}
	}
}

TEST(CellStrokes, CrossingWidthByStrokeOrder)
{
	Doc doc;
	TableOn on(doc.db(), 3, 3);
	ctable_data rec;
	read_ruled(on, rec);
	stroke_data arms[4];
	// The top-left corner of the middle cell: four arms of 1.
	const stroke_data& top11 = rec.sdata[rec.idx(1, 1) + stroke_data::kTop];
	const stroke_data& left11 = rec.sdata[rec.idx(1, 1) + stroke_data::kLeft];
	EXPECT_DOUBLE_EQ(top11.get_max_cross_width(on.t, true, arms), 1.0);  // stroke order absent: 2
	for (const stroke_data& a : arms)
		EXPECT_DOUBLE_EQ(a.width, 1.0);
	EXPECT_DOUBLE_EQ(left11.get_max_cross_width(on.t, true, nullptr), 0.0);
	on.t->fProperties.insert(new cint32val(1L, IID_ITABLE_STROKEORDER));
	EXPECT_DOUBLE_EQ(top11.get_max_cross_width(on.t, true, nullptr), 0.0);
	EXPECT_DOUBLE_EQ(left11.get_max_cross_width(on.t, true, nullptr), 1.0);
}

// Arms of a corner whose colour is "None" take no width, also between arms
// that draw: the corner's arms alternate between sides of "None" and of the
// table's colour.
TEST(CellStrokes, CornerArmsOfNoneBetweenArmsThatDraw)
{
	Doc doc;
	TableOn on(doc.db(), 3, 3);
	// The left and right arms of the middle cell's top-left corner: both
	// sides of each of their lines "None".
	for (const auto& [r, c, iid] : { std::tuple<int32, int32, PMIID>{ 1, 0, IID_ICELL_TOPSTROKE_COLOR }, { 0, 0, IID_ICELL_BOTTOMSTROKE_COLOR },
			 { 1, 1, IID_ICELL_TOPSTROKE_COLOR }, { 0, 1, IID_ICELL_BOTTOMSTROKE_COLOR } })
		on.cell_prop(r, c, new ccolor("None", "rgb", 0, 0, 0, 0, iid));
	ctable_data rec;
	read_ruled(on, rec);
	stroke_data arms[4];
	rec.sdata[rec.idx(1, 1) + stroke_data::kLeft].get_max_cross_width(on.t, true, arms);
	const double want[4] = { 0, 1, 0, 1 };  // left, up, right, down
	for (int a = 0; a < 4; ++a)
		EXPECT_DOUBLE_EQ(arms[a].width, want[a]) << a;
}

// Places the cells of the rows shown one under the other, in that order,
// each 50 wide and 20 high.
void place_shown(ctable_data& rec, const std::vector<int32>& shown, int32 cols)
{
	for (size_t k = 0; k < shown.size(); ++k)
		for (int32 c = 0; c < cols; ++c)
			for (int s = 0; s < 4; ++s) {
				stroke_data& sd = rec.sdata[rec.idx(shown[k], c) + s];
				sd.coords_inited = true;
				sd.l = 10 + 50 * c;
				sd.r = sd.l + 50;
				sd.t = 10 + 20 * static_cast<double>(k);
				sd.b = sd.t + 20;
			}
}

// The bytes of the uncompressed PDF written to path with one 300 x 300
// page on which draw draws.
std::string page_bytes(const std::string& path, const std::function<void(PDF*)>& draw)
{
	kittest::one_page(path, 300, 300, draw);
	return kittest::slurp(path);
}

// The bytes of a page at path on which on's table is exported into the box
// (10, 10, 290, 290).
std::string exported_table(const std::string& path, TableOn& on)
{
	return page_bytes(path, [&](PDF* p) {
		on.m.fState = cdocobject::kExport;
		PMRect_ box;
		double bottomStroke = -1;
		EXPECT_EQ(on.m.draw_table(p, on.t->fUIDRef.fUID, nullptr, PMRect_(10, 10, 290, 290),
					  PMRect_(10, 10, 100000, 290), box, bottomStroke, nullptr, false),
			0);
	});
}

// How often what stands in bytes.
int count_of(const std::string& bytes, const std::string& what)
{
	int n = 0;
	for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
		++n;
	return n;
}

// The option texts of the kit cells of on's table as its build (on a page
// at path) traces them, in arguments' scope.
struct kit_cells {
	std::string printed;
	kit_cells(const std::string& path, TableOn& on, const args_scope& arguments)
	{
		page_bytes(path, [&](PDF* p) {
			on.m.fState = cdocobject::kExport;
			ctable_data rec;
			gArgs->verbose = "T";
			testing::internal::CaptureStdout();
			const int built = rec.init(p, &on.m, on.t, nullptr, 0, 0);
			printed = testing::internal::GetCapturedStdout();
			gArgs->verbose = arguments.verbose;
			EXPECT_EQ(built, 0);
			rec.clear(p);
		});
	}
	// The options of the kit cell of (r, c); "" for none.
	std::string options(int r, int c) const
	{
		const std::string head = "[" + std::to_string(r) + " " + std::to_string(c) + "] : ";
		const size_t at = printed.find(head);
		return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
	}
};

// The content (from its first "q") of a page at path on which the sides of
// rec at the indices given are drawn in that order with one pen, or (own)
// each with a pen of its own.
std::string drawn_with_pen(const std::string& path, ctable_data& rec, ctablemodel* t,
	const std::vector<int64_t>& sides, bool own)
{
	const std::string bytes = page_bytes(path, [&](PDF* p) {
		edge_pen shared;
		for (const int64_t i : sides) {
			edge_pen mine;
			rec.sdata[i].draw_line(p, t, true, stroke_data::kAlways, nullptr, false, nullptr, nullptr,
				own ? &mine : &shared);
			mine.flush();
		}
		shared.flush();
	});
	const size_t from = bytes.find("q\n"), to = bytes.find("endstream", from);
	return from != std::string::npos && to != std::string::npos ? bytes.substr(from, to - from) : std::string();
}

// The sides of one pass fit their ends to the corners they meet as sides
// drawn each with a pen of its own do: a pen finds the arms of a corner once
// for all the sides that meet there (up to four, each drawn twice where
// two cells meet), among sides of many widths, colours and tints, some of
// no width, with a header row repeated above a later body row.
TEST(CellStrokes, PenFitsEachCornerOnceForAllItsSides)
{
	Doc doc;
	TableOn on(doc.db(), 5, 3, 1);
	const PMIID widthOf[4] = { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
		IID_ICELL_BOTTOMSTROKE_WIDTH };
	const PMIID tintOf[4] = { IID_ICELL_LEFTSTROKE_TINT, IID_ICELL_TOPSTROKE_TINT, IID_ICELL_RIGHTSTROKE_TINT,
		IID_ICELL_BOTTOMSTROKE_TINT };
	const PMIID colourOf[4] = { IID_ICELL_LEFTSTROKE_COLOR, IID_ICELL_TOPSTROKE_COLOR, IID_ICELL_RIGHTSTROKE_COLOR,
		IID_ICELL_BOTTOMSTROKE_COLOR };
	for (int32 r = 0; r < 5; ++r)
		for (int32 c = 0; c < 3; ++c)
			for (int s = 0; s < 4; ++s) {
				const int n = r * 7 + c * 3 + s;
				on.cell_prop(r, c, new crealval(0.5 * (n % 5), widthOf[s]));
				if (n % 3 == 0)
					on.cell_prop(r, c, new crealval(50.0, tintOf[s]));
				if (n % 4 == 1)
					on.cell_prop(r, c, new ccolor("", "rgb", 1, 0, 0, 0, colourOf[s]));
			}
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	// The header row, then body rows 3 and 4 (rows 1 and 2 in an earlier
	// frame).
	on.t->fFirstPartialBodyRow = 4;
	on.t->fLastPartialBodyRow = 5;
	const std::vector<int32> shown = { 0, 3, 4 };
	place_shown(rec, shown, 3);
	std::vector<int64_t> sides;
	for (const int32 r : shown)
		for (int32 c = 0; c < 3; ++c)
			for (int s = 0; s < 4; ++s)
				sides.push_back(rec.idx(r, c) + s);
	const testutil::temp_dir dir("cornerpen");
	std::string content[2];
	for (int own = 0; own < 2; ++own) {
		content[own] = drawn_with_pen(dir.file(std::to_string(own) + ".pdf"), rec, on.t, sides, own == 1);
		ASSERT_FALSE(content[own].empty());
	}
	// The pen answers each end the arms found for it alone.
	tabletest::expect_pen_arms_as_alone(on.t, rec, shown, 3);
	// Sides of both colours, of a tint and of several widths were drawn.
	for (const char* op : { "1 0 0 RG\n", "1 0.5 0.5 RG\n", "0 0 0 1 K\n", "0 0 0 0.5 K\n", "0.5 w\n", "2 w\n" })
		EXPECT_NE(content[0].find(op), std::string::npos) << op;
	EXPECT_EQ(content[0], content[1]);
}

// The two records of a line between two cells, of equal values, are drawn
// with the same ends by a pen that drew the first as by pens of their own,
// also where the corners at their ends differ in their down arms (the
// right column's sides of width 2 and 3, row by row) and where a header
// or footer row meets a later body row.
TEST(CellStrokes, PenDrawsBothRecordsOfALineAsEachAlone)
{
	struct layout {
		int rows, cols, header, footer;
		int32 firstPartial, lastPartial;
		std::vector<int32> shown;
	};
	const layout cases[] = {
		{ 4, 3, 0, 0, 1, 4, { 0, 1, 2, 3 } },
		{ 6, 2, 1, 1, 3, 5, { 0, 2, 3, 4, 5 } },
		{ 5, 1, 1, 0, 2, 5, { 0, 1, 2, 3, 4 } },
	};
	for (const layout& lo : cases) {
		SCOPED_TRACE(std::to_string(lo.rows) + "x" + std::to_string(lo.cols));
		Doc doc;
		TableOn on(doc.db(), lo.rows, lo.cols, lo.header, lo.footer);
		for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
				 IID_ICELL_BOTTOMSTROKE_WIDTH })
			on.t->fProperties.insert(new crealval(1.0, iid));
		for (int32 r = 0; r < lo.rows; ++r)
			on.cell_prop(r, lo.cols - 1, new crealval(2.0 + r % 2, IID_ICELL_RIGHTSTROKE_WIDTH));
		ctable_data rec;
		ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
		on.t->fFirstPartialBodyRow = lo.firstPartial;
		on.t->fLastPartialBodyRow = lo.lastPartial;
		place_shown(rec, lo.shown, lo.cols);
		// Horizontal sides, then vertical ones, row by row.
		std::vector<int64_t> sides;
		for (const int first : { stroke_data::kTop, stroke_data::kLeft })
			for (const int32 r : lo.shown)
				for (int32 c = 0; c < lo.cols; ++c)
					for (const int s : { first, first + 2 })
						sides.push_back(rec.idx(r, c) + s);
		const testutil::temp_dir dir("twinpen");
		std::string content[2];
		for (int own = 0; own < 2; ++own) {
			content[own] = drawn_with_pen(dir.file(std::to_string(own) + ".pdf"), rec, on.t, sides, own == 1);
			ASSERT_FALSE(content[own].empty());
		}
		for (const char* op : { "2 w\n", "3 w\n" })
			EXPECT_NE(content[0].find(op), std::string::npos) << op;
		EXPECT_EQ(content[0], content[1]);
	}
}

// The two records of a line of a colour that does not show (white), one on
// an outer row and one not, are drawn as each alone by a pen that drew the
// first: where the line's end meets arms of two widths across it and none
// along it (the table's left edge), an outer side runs beyond the corner
// and an inner one stops short. The line: the header row's bottom, whose
// values the first body row's top takes, in column 0; its left arms 1 and
// 2 wide.
TEST(CellStrokes, PenDrawsTwinsOfOuterAndInnerRowsAsEachAlone)
{
	Doc doc;
	TableOn on(doc.db(), 3, 3, 1);
	on.cell_prop(0, 0, new crealval(1.5, IID_ICELL_BOTTOMSTROKE_WIDTH));
	on.cell_prop(0, 0, new ccolor("", "rgb", 1, 1, 1, 0, IID_ICELL_BOTTOMSTROKE_COLOR));
	on.cell_prop(1, 0, new crealval(2.0, IID_ICELL_LEFTSTROKE_WIDTH));
	ctable_data rec;
	read_ruled(on, rec);
	place_shown(rec, { 0, 1, 2 }, 3);
	// The outer record first, then the inner one: it finds the first's
	// fitting kept.
	const std::vector<int64_t> sides = { rec.idx(0, 0) + stroke_data::kBottom, rec.idx(1, 0) + stroke_data::kTop };
	const testutil::temp_dir dir("outertwins");
	std::string content[2];
	for (int own = 0; own < 2; ++own) {
		content[own] = drawn_with_pen(dir.file(std::to_string(own) + ".pdf"), rec, on.t, sides, own == 1);
		ASSERT_FALSE(content[own].empty());
	}
	// The outer side starts 1 before the table's left line (at 10), the
	// inner one 1 after it.
	EXPECT_NE(content[0].find("1 1 1 RG\n1.5 w\n9 30 m\n"), std::string::npos) << content[0];
	EXPECT_NE(content[0].find("11 30 m\n"), std::string::npos) << content[0];
	EXPECT_EQ(content[0], content[1]);
}

// A side's end at a corner where two neighbouring arms are equal (and of
// a width) while neither line runs straight through: a side unlike the two
// is shortened by half their width there; a side like them, without a
// stroke order, runs as far beyond when horizontal and stops as short when
// vertical. The corner: the top left one of the middle cell of a 3 x 3
// table of sides of width 1, its left and up arms of width 2; the other
// ends of the sides drawn meet four arms of width 1, straight lines
// crossing: a horizontal side runs through, a vertical one stops short by
// half the width (the table has no stroke order).
TEST(CellStrokes, EndsFittedToTwoEqualNeighbouringArms)
{
	Doc doc;
	TableOn on(doc.db(), 3, 3);
	// Both records of the left arm's line (the top of cell 1,0, the bottom
	// of cell 0,0) and of the up arm's (the left of 0,1, the right of 0,0).
	for (const auto& [r, c, iid] : { std::tuple<int32, int32, PMIID>{ 1, 0, IID_ICELL_TOPSTROKE_WIDTH },
			 { 0, 0, IID_ICELL_BOTTOMSTROKE_WIDTH }, { 0, 1, IID_ICELL_LEFTSTROKE_WIDTH },
			 { 0, 0, IID_ICELL_RIGHTSTROKE_WIDTH } })
		on.cell_prop(r, c, new crealval(2.0, iid));
	ctable_data rec;
	read_ruled(on, rec);
	for (int32 r = 0; r < 3; ++r)
		for (int32 c = 0; c < 3; ++c)
			for (int s = 0; s < 4; ++s) {
				stroke_data& sd = rec.sdata[rec.idx(r, c) + s];
				sd.coords_inited = true;
				sd.l = 10 + 50 * c;
				sd.r = sd.l + 50;
				sd.t = 10 + 20 * static_cast<double>(r);
				sd.b = sd.t + 20;
			}
	struct side_case {
		int32 r, c, side;
		const char* path;  // the line's path as written to the page
	};
	const side_case cases[] = {
		// The top of cell 1,1 (width 1) starts at the corner: 1 later.
		{ 1, 1, stroke_data::kTop, "61 30 m\n110 30 l\n" },
		// The left of cell 1,1 (width 1) starts there too: 1 lower.
		{ 1, 1, stroke_data::kLeft, "60 31 m\n60 49.5 l\n" },
		// The top of cell 1,0 is the left arm itself (width 2): it ends 1
		// beyond the corner; it starts on the table's left line (up and
		// down arms alike, no left one), half that line's width in.
		{ 1, 0, stroke_data::kTop, "10.5 30 m\n61 30 l\n" },
		// The left of cell 0,1 is the up arm itself (width 2): it ends 1
		// short of the corner; it starts on the table's top line.
		{ 0, 1, stroke_data::kLeft, "60 10.5 m\n60 29 l\n" },
	};
	const testutil::temp_dir dir("equalarms");
	for (const side_case& k : cases) {
		SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c) + " side " + std::to_string(k.side));
		const std::string path = dir.file(std::to_string(k.r) + std::to_string(k.c) + std::to_string(k.side) + ".pdf");
		const std::string bytes = page_bytes(path, [&](PDF* p) {
			for (const bool withPen : { false, true }) {
				edge_pen pen;
				rec.sdata[rec.idx(k.r, k.c) + k.side].draw_line(p, on.t, true, stroke_data::kAlways, nullptr, false,
					nullptr, nullptr, withPen ? &pen : nullptr);
				pen.flush();
			}
		});
		// Drawn by the page-item drawer and by a pen: the same path twice.
		const size_t first = bytes.find(k.path);
		ASSERT_NE(first, std::string::npos) << bytes;
		EXPECT_NE(bytes.find(k.path, first + 1), std::string::npos);
	}
}

TEST(TableSizes, RowHeightsAndInnerSize)
{
	Doc doc;
	TableOn on(doc.db(), 2, 2);
	EXPECT_EQ(SetRowHeight(on.t, 0, 0.0, -2.0, -2.0, true), -1);
	EXPECT_EQ(SetRowHeight(on.t, 0, -5.0, -2.0, -2.0, true), -1);
	EXPECT_EQ(ToDouble(on.t->GetRow(0)->GetHeight()), 30.0);
	ASSERT_EQ(SetRowHeight(on.t, 0, 20.0, -2.0, 10.0, true), 0);
	EXPECT_EQ(ToDouble(on.t->GetRow(0)->GetHeight()), 20.0);
	EXPECT_EQ(ToDouble(on.t->GetRow(0)->GetMaxHeight()), 20.0);
	EXPECT_EQ(SetRowHeight(on.t, 7, 20.0, -2.0, -2.0, true), -1);
	EXPECT_EQ(ToDouble(GetColWidths(on.t, 0, 2)), 200.0);
	// Insets of 2 and edges of 1 around a 100 x 30 cell.
	for (PMIID iid : { IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET })
		on.cell_prop(1, 1, new crealval(2.0, iid));
	for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
			 IID_ICELL_BOTTOMSTROKE_WIDTH })
		on.cell_prop(1, 1, new crealval(1.0, iid));
	PMPoint in = get_cell_innersize(on.t, 1, 1);
	EXPECT_DOUBLE_EQ(ToDouble(in.x), 94.5);
	EXPECT_DOUBLE_EQ(ToDouble(in.y), 26.0);
	on.cell_prop(1, 1, new cint32val(90L, IID_ICELL_ROTATION));
	in = get_cell_innersize(on.t, 1, 1);
	EXPECT_DOUBLE_EQ(ToDouble(in.x), 26.0);
	EXPECT_DOUBLE_EQ(ToDouble(in.y), 94.5);
	EXPECT_EQ(ToDouble(get_cell_innersize(on.t, 5, 5).x), 0.0);
	// A row that does not grow measures as its stored height.
	on.t->GetRow(1)->SetAutoGrow(false);
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	EXPECT_DOUBLE_EQ(ToDouble(CalculateRowHeight(on.t, 1, nullptr, &rec, &on.m)), 30.0);
	EXPECT_DOUBLE_EQ(ToDouble(CalculateRowHeight(on.t, 1, nullptr, nullptr, &on.m)), 1.0);
}

// The insets a row's measure hands on to the cell build are the cell's own
// reading: real and integer values, none, a value that is no number, and a
// merged cell the measure skips (not read).
TEST(TableSizes, MeasuredInsetsAsReadPerCell)
{
	Doc doc;
	TableOn on(doc.db(), 2, 4);
	on.cell_prop(0, 0, new crealval(3.5, IID_ICELL_LEFTINSET));
	on.cell_prop(0, 0, new cint32val(2L, IID_ICELL_BOTTOMINSET));
	on.cell_prop(0, 1, new cstringval("wide", IID_ICELL_TOPINSET));
	on.t->fProperties.insert(new crealval(1.25, IID_ICELL_RIGHTINSET));
	// Sides of their own and the neighbours' sides they meet, of either
	// width, and the table's own outer side.
	on.cell_prop(0, 0, new crealval(2.0, IID_ICELL_RIGHTSTROKE_WIDTH));
	on.cell_prop(0, 1, new crealval(0.5, IID_ICELL_LEFTSTROKE_WIDTH));
	on.cell_prop(0, 1, new crealval(3.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
	on.cell_prop(1, 1, new crealval(1.5, IID_ICELL_TOPSTROKE_WIDTH));
	on.cell_prop(0, 2, new cint32val(4L, IID_ICELL_TOPSTROKE_WIDTH));
	on.t->fProperties.insert(new crealval(6.0, IID_ITABLE_TOP_STROKE_WIDTH));
	// The look the cell build reads with them: the cell's own, the table's.
	on.cell_prop(0, 0, new cint32val(1L, IID_ICELL_VJUST));
	on.cell_prop(0, 1, new cint32val(90L, IID_ICELL_ROTATION));
	on.t->fProperties.insert(new cint32val(2L, IID_ICELL_VJUST));
	on.cell_prop(0, 2, new cstringval("Own", IID_ICELL_PARASTYLE));
	on.t->fProperties.insert(new cstringval("Table", IID_ICELL_PARASTYLE));
	ASSERT_EQ(on.t->Merge(GridArea(0, 3, 2, 4)), 0);
	ctable_data rec;
	ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
	for (const bool building : { false, true }) {
		SCOPED_TRACE(building ? "while the table is built" : "record alone");
		// While the table is built its body rows are known (the sides meet
		// their neighbours').
		on.t->fFirstPartialBodyRow = building ? 1 : -1;
		on.t->fLastPartialBodyRow = building ? 2 : -1;
		std::vector<cell_insets> insets(9);
		CalculateRowHeight(on.t, 0, nullptr, &rec, &on.m, nullptr, &insets);
		// The merged cell of column 3 is left to the cell build (not read).
		ASSERT_GE(insets.size(), 3u);
		EXPECT_TRUE(insets.size() < 4 || !insets[3].read);
		for (int32 c = 0; c < 3; ++c) {
			SCOPED_TRACE("column " + std::to_string(c));
			const cell_insets own = read_cell_insets(on.t, 0, c);
			EXPECT_FALSE(own.strokesRead);
			const cell_insets& handed = insets[static_cast<size_t>(c)];
			ASSERT_TRUE(handed.read);
			ASSERT_TRUE(handed.strokesRead);
			for (int k = 0; k < 4; ++k) {
				EXPECT_EQ(handed.has[k], own.has[k]) << k;
				EXPECT_DOUBLE_EQ(handed.value[k], own.value[k]) << k;
				EXPECT_EQ(handed.strokeWidth[k], rec.sdata[rec.idx(0, c) + k].get_value(on.t, stroke_data::kWidth))
					<< k;
			}
			ASSERT_TRUE(handed.lookRead);
			EXPECT_FALSE(own.lookRead);
			for (int k = 0; k < 4; ++k)
				EXPECT_EQ(handed.look[k], on.t->GetProperty(0, c, kCellLookIDs[k], false, true, nullptr)) << k;
		}
		// The second cell's left side meets the first cell's right one.
		EXPECT_EQ(insets[1].strokeWidth[stroke_data::kLeft], building ? 2.0 : 0.5);
		// Own alignments and the table's; a rotation of the second cell alone.
		EXPECT_NE(insets[0].look[0], on.t->fProperties.find(IID_ICELL_VJUST));
		EXPECT_EQ(insets[2].look[0], on.t->fProperties.find(IID_ICELL_VJUST));
		EXPECT_NE(insets[1].look[1], nullptr);
		EXPECT_EQ(insets[2].look[1], nullptr);
		// The table's paragraph style, and the third cell's own.
		EXPECT_EQ(insets[0].look[kCellLookParaStyle], on.t->fProperties.find(IID_ICELL_PARASTYLE));
		EXPECT_EQ(insets[2].look[kCellLookParaStyle], on.t->GetCell(0, 2)->fProperties.find(IID_ICELL_PARASTYLE));
	}
	on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
	std::vector<cell_insets> insets(9);
	CalculateRowHeight(on.t, 0, nullptr, &rec, &on.m, nullptr, &insets);
	const cell_insets first = read_cell_insets(on.t, 0, 0);
	EXPECT_TRUE(first.has[0] && first.has[3] && first.has[2] && !first.has[1]);
	EXPECT_DOUBLE_EQ(first.value[0], 3.5);
	EXPECT_DOUBLE_EQ(first.value[3], 2.0);
	EXPECT_DOUBLE_EQ(first.value[2], 1.25);
	EXPECT_FALSE(read_cell_insets(on.t, 0, 1).has[1]);
	EXPECT_DOUBLE_EQ(read_cell_insets(on.t, 0, 1).value[1], 0.0);
	// Without a record the measure reads nothing and hands on nothing.
	CalculateRowHeight(on.t, 0, nullptr, nullptr, &on.m, nullptr, &insets);
	EXPECT_TRUE(insets.empty());
}

// A cell's insets read in one walk are those each look-up of the cell
// gives: its own values of each kind (the first of an ID, none after a null
// item), its own cell style's, its region's cell style's, the table's,
// a covered cell's and a place without a cell, with the grid open or not.
TEST(TableSizes, InsetsAsEachLookUpGivesThem)
{
	// The list's owner stops at a null item too: the item behind it is the
	// test's, outliving the document.
	const std::unique_ptr<cproperty> afterNull(new crealval(6.0, IID_ICELL_BOTTOMINSET));
	Doc doc;
	TableOn on(doc.db(), 4, 4, 1, 0);
	auto* own = new cstyle(UIDRef(doc.db(), UID(9101)), "Own", IID_ICELLSTYLE);
	doc.d->find_style_list(IID_ICELLSTYLE)->insert(own);
	own->fProperties.insert(new crealval(7.0, IID_ICELL_LEFTINSET));
	auto* body = new cstyle(UIDRef(doc.db(), UID(9102)), "Body", IID_ICELLSTYLE);
	doc.d->find_style_list(IID_ICELLSTYLE)->insert(body);
	body->fProperties.insert(new crealval(2.5, IID_ICELL_RIGHTINSET));
	on.t->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	on.t->fProperties.insert(new cint32val(3L, IID_ICELL_BOTTOMINSET));
	// Items as a list may hold them: a second of an ID behind the first,
	// a null item ending the walk.
	auto raw = [&](int32 r, int32 c, cproperty* p) { static_cast<clist&>(on.t->GetCell(r, c)->fProperties).insert(p); };
	on.cell_prop(1, 1, new crealval(1.5, IID_ICELL_TOPINSET));
	raw(1, 1, new crealval(9.0, IID_ICELL_TOPINSET));
	on.cell_prop(1, 1, new cint32val(4L, IID_ICELL_LEFTINSET));
	on.cell_prop(1, 2, new cstringval("wide", IID_ICELL_RIGHTINSET));
	on.cell_prop(1, 2, new crealval(0.5, IID_ICELL_LEFTINSET + 1));
	raw(2, 1, nullptr);
	raw(2, 1, afterNull.get());  // after the null item: not the cell's
	on.cell_prop(2, 2, new crealval(8.0, IID_ICELL_TOPINSET));
	on.t->GetCell(2, 2)->fStyle = "Own";
	on.t->GetCell(3, 0)->fStyle = "[None]";
	on.cell_prop(3, 0, new crealval(5.0, IID_ICELL_RIGHTINSET));
	ASSERT_EQ(on.t->Merge(GridArea(3, 2, 4, 4)), 0);
	const PMIID ids[4] = { IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET };
	int set = 0;
	for (const bool scoped : { false, true }) {
		const table_grid grid(on.t);
		const grid_scope scope(scoped ? &grid : nullptr);
		for (int32 r = 0; r <= 4; ++r)
			for (int32 c = 0; c <= 4; ++c) {
				SCOPED_TRACE(std::to_string(scoped) + " at " + std::to_string(r) + ", " + std::to_string(c));
				const cell_insets in = read_cell_insets(on.t, r, c);
				EXPECT_TRUE(in.read);
				for (int k = 0; k < 4; ++k) {
					double v = 0;
					const bool has = table_number(on.t->GetProperty(r, c, ids[k], false, true, nullptr), v);
					EXPECT_EQ(in.has[k], has) << k;
					EXPECT_EQ(in.value[k], v) << k;
					set += has;
				}
			}
	}
	EXPECT_GT(set, 2 * 16);
	EXPECT_DOUBLE_EQ(read_cell_insets(on.t, 1, 1).value[1], 1.5);
	EXPECT_DOUBLE_EQ(read_cell_insets(on.t, 2, 1).value[3], 3.0);
}

TEST(TableRecord, NoWhitespaces)
{
	const struct {
		const char* text;
		bool want;
	} cases[] = { { "", true }, { "abc", true }, { "a b", false }, { "a\xE2\x80\x8B" "b", false },
		{ "\xE2\x80\x90", true } };
	for (const auto& c : cases)
		EXPECT_EQ(no_whitespaces(c.text), c.want) << c.text;
}

TEST(InnerRect, RotatedItemInABox)
{
	Doc doc;
	chierarchy* item = doc.item(700, PMRect_(0, 0, 20, 10));
	PMPoint size, pos;
	bool unique = true;
	const struct {
		double w, h, theta, sw, sh, px, py;
	} cases[] = {
		{ 100, 50, 0, 100, 50, 0, 0 },
		{ 100, 50, 90, 50, 25, 37.5, 50 },
		{ 100, 50, -90, 50, 25, 62.5, 0 },
	};
	for (const auto& c : cases) {
		ASSERT_EQ(item->calc_inner_rect(PMRect_(0, 0, c.w, c.h), c.theta, size, pos, unique, 0), 0);
		EXPECT_NEAR(ToDouble(size.x), c.sw, 1e-6) << c.theta;
		EXPECT_NEAR(ToDouble(size.y), c.sh, 1e-6) << c.theta;
		EXPECT_NEAR(ToDouble(pos.x), c.px, 1e-6) << c.theta;
		EXPECT_NEAR(ToDouble(pos.y), c.py, 1e-6) << c.theta;
		EXPECT_FALSE(unique);
	}
	EXPECT_EQ(item->calc_inner_rect(PMRect_(0, 0, 4, 50), 0, size, pos, unique, 0), 1113);
	EXPECT_EQ(ToDouble(size.x), 0.0);
	EXPECT_EQ(ToDouble(pos.y), 0.0);
}

TEST(TableUtils, CellContentTypes)
{
	Doc doc;
	TableOn on(doc.db(), 2, 3);
	ASSERT_EQ(on.t->Merge(GridArea(0, 0, 1, 2)), 0);
	on.t->GetCell(1, 2)->set_frameref(UIDRef(doc.db(), UID(777)));
	Utils<ITableUtils> utils;
	const UIDRef ref = on.t->get_uidref();
	EXPECT_EQ(utils->GetCellContentType(ref, GridAddress(0, 1)), kTextContentType);
	EXPECT_EQ(utils->GetCellContentType(ref, GridAddress(1, 2)), kPageItemContentType);
	EXPECT_EQ(utils->GetCellContentType(UIDRef::gNull, GridAddress(0, 0)), 0);
	EXPECT_TRUE(utils->CanConvertToGraphicCell(ref, GridAddress(1, 0)));
	EXPECT_FALSE(utils->CanConvertToGraphicCell(ref, GridAddress(1, 2)));
	EXPECT_EQ(utils->ConvertCellsType(ref, GridArea(1, 0, 2, 3), kPageItemContentType, false), -1);
}

// The tables of a thread built one after the other, with column widths
// that come back, others between them and more of them than the numbers
// kept, give the kit each its own widths as the kit reads the cells'
// option texts (six decimals).
TEST(TableRecord, TablesInARowGiveTheKitTheirOwnWidths)
{
	const installed_font font;
	Doc doc;
	// The tables are built and measured on the scratch canvas (in a cache
	// folder of the test's, whose scope closes it).
	const testutil::temp_dir scratch("widthsinarow");
	const cache_scope cache(scratch.file("cache"));
	PDF* p = open_canvas();
	ASSERT_NE(p, nullptr);
	const std::vector<double> widths = { 100, 60.125, 100, 33.3333333, 60.125, 1.0000004, 2.5, 3.25, 4.125, 5.0625,
		6.03125, 7.015625, 8.0078125, 100, 33.3333333, -0.0, 60.125 };
	for (size_t k = 0; k + 1 < widths.size(); ++k) {
		SCOPED_TRACE("table " + std::to_string(k));
		TableOn on(doc.db(), 2, 2);
		on.t->SetColWidth(0, widths[k]);
		on.t->SetColWidth(1, widths[k + 1]);
		on.m.fState = cdocobject::kExport;
		ctable_data rec;
		ASSERT_EQ(rec.init(p, &on.m, on.t, nullptr, 0, 0), 0);
		ASSERT_NE(rec.fTable, -1);
		PDF_fit_table(p, rec.fTable, 0, 0, 400, 600, "blind");
		double at = PDF_info_table(p, rec.fTable, "xvertline0");
		for (int c = 0; c < 2; ++c) {
			// The width as the kit reads it from its text.
			char text[64];
			char* end = std::to_chars(text, text + sizeof text, ToDouble(on.t->GetColWidth(c)),
					std::chars_format::fixed, 6).ptr;
			double read = 0;
			std::from_chars(text, end, read);
			const double next = PDF_info_table(p, rec.fTable, ("xvertline" + std::to_string(c + 1)).c_str());
			EXPECT_DOUBLE_EQ(next - at, read) << c;
			at = next;
		}
		rec.clear(p);
	}
}

// The options of the kit cells: their margins from the winning width of
// each side against the side of the neighbour it meets (sides all of one
// width, a wider side of a cell's own between two cells, a side alone among
// sides of no width, sides below the default margin), and after the cell's
// text flow its fitting: the cell's vertical alignment and rotation, the
// flow started again where the build measured it at the kit's width.
TEST(TableRecord, KitCellOptionsFromTheCellsSidesAndLook)
{
	const installed_font font;
	const args_scope arguments;
	const struct {
		const char* what;
		double all;        // every cell side, from the table; -1: none
		double ownRight;   // the right side of cell (0, 0), its own; -1: none
		long vjust;        // IID_ICELL_VJUST of cell (0, 0); -1: none
		long rotation;     // its IID_ICELL_ROTATION; -1: none
		const char* left;  // the margins of the kit cell (0, 0)
		const char* right; // and of (0, 1)
		const char* fit;   // the fitting option after the flow of (0, 0)
	} cases[] = {
		{ "one width", 10, -1, -1, -1, " margin=5.000000 ", " margin=5.000000 ", "verticalalign=top rewind=1}" },
		{ "a wider own side between", 10, 20, -1, -1,
			" marginleft=5.000000 margintop=5.000000 marginright=10.000000 marginbottom=5.000000 ",
			" marginleft=10.000000 margintop=5.000000 marginright=5.000000 marginbottom=5.000000 ",
			"verticalalign=top rewind=1}" },
		{ "a side alone", -1, 12, -1, -1,
			" marginleft=4.000000 margintop=4.000000 marginright=6.000000 marginbottom=4.000000 ",
			" marginleft=6.000000 margintop=4.000000 marginright=4.000000 marginbottom=4.000000 ",
			"verticalalign=top rewind=1}" },
		{ "one width below the default margin", 2, -1, -1, -1, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top rewind=1}" },
		{ "centred", -1, -1, 1, -1, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top verticalalign=center rewind=1}" },
		{ "at the bottom, turned east", -1, -1, 2, 90, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top verticalalign=bottom orientate=east rewind=1}" },
		{ "at the top, turned south", -1, -1, 0, 180, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top verticalalign=top orientate=south rewind=1}" },
		{ "turned west", -1, -1, -1, 270, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top orientate=west rewind=1}" },
		{ "a turn of no quarter", -1, -1, -1, 45, " margin=4.000000 ", " margin=4.000000 ",
			"verticalalign=top rewind=1}" },
	};
	const testutil::temp_dir dir("kitcelloptions");
	for (const auto& k : cases) {
		SCOPED_TRACE(k.what);
		Doc doc;
		TableOn on(doc.db(), 1, 2);
		on.t->GetRow(0)->SetAutoGrow(true);
		if (k.all >= 0)
			for (PMIID iid : { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
					 IID_ICELL_BOTTOMSTROKE_WIDTH })
				on.t->fProperties.insert(new crealval(k.all, iid));
		if (k.ownRight >= 0)
			on.cell_prop(0, 0, new crealval(k.ownRight, IID_ICELL_RIGHTSTROKE_WIDTH));
		if (k.vjust >= 0)
			on.cell_prop(0, 0, new cint32val(k.vjust, IID_ICELL_VJUST));
		if (k.rotation >= 0)
			on.cell_prop(0, 0, new cint32val(k.rotation, IID_ICELL_ROTATION));
		const kit_cells cells(dir.file("t.pdf"), on, arguments);
		const std::string options = cells.options(0, 0);
		EXPECT_NE(options.find(k.left), std::string::npos) << cells.printed;
		EXPECT_NE(cells.options(0, 1).find(k.right), std::string::npos) << cells.printed;
		const std::string fit = std::string(" fittextflow={ firstlinedist=ascender lastlinedist=0 ") + k.fit;
		const size_t flow = options.find(" textflow=");
		ASSERT_NE(flow, std::string::npos) << options;
		const size_t digits = flow + std::strlen(" textflow=");
		const size_t end = options.find_first_not_of("0123456789", digits);
		ASSERT_NE(end, digits) << options;
		EXPECT_EQ(options.substr(end, fit.size()), fit) << options;
	}
}

// The texts of a table's cells take the cell's paragraph style as each
// cell finds it (its own, the table's, none), in a row that grows with its
// texts and in one that does not.
TEST(TableDraw, CellTextsTakeTheCellParagraphStyle)
{
	const installed_font font;
	const struct {
		const char* what;
		bool own;      // cell (r, 0) holds the style
		bool table;    // the table holds it
		int big;       // the cells drawn in the style's size
	} cases[] = {
		{ "the cell's own", true, false, 2 },
		{ "the table's", false, true, 6 },
		{ "none", false, false, 0 },
	};
	const testutil::temp_dir dir("cellparastyle");
	for (const auto& k : cases) {
		SCOPED_TRACE(k.what);
		Doc doc;
		auto* big = new cstyle(UIDRef(doc.db(), doc.db()->get_next_uid()), "Big", IID_IPARASTYLE);
		big->fProperties.insert(new crealval(31.0, IID_IFONTSIZE));
		doc.d->add_style(big, IID_IPARASTYLE);
		TableOn on(doc.db(), 2, 3);
		on.t->GetRow(0)->SetAutoGrow(true);
		ASSERT_EQ(SetRowHeight(on.t, 1, 60.0, -2.0, -2.0, false), 0);
		for (int32 r = 0; r < 2 && k.own; ++r)
			on.cell_prop(r, 0, new cstringval("Big", IID_ICELL_PARASTYLE));
		if (k.table)
			on.t->fProperties.insert(new cstringval("Big", IID_ICELL_PARASTYLE));
		const std::string bytes = exported_table(dir.file("t.pdf"), on);
		EXPECT_EQ(count_of(bytes, " 31 Tf"), k.big) << bytes;
		// The cells' texts stay as they were.
		for (int32 r = 0; r < 2; ++r)
			for (int32 c = 0; c < 3; ++c) {
				ctextmodel* story = on.t->GetCell(r, c)->get_textmodel();
				ASSERT_NE(story, nullptr);
				EXPECT_EQ(std::string(story->fText->fText), "x");
			}
	}
}

// A graphic cell: its page item is fitted into the cell (its proportions
// kept, centred) and drawn once; the table's box comes from the kit.
// A growing row measures its cells' flows built in the PDF for the caller
// (measured after the row's flows are built, a batch at a time) as high as
// the same flows built and measured one by one on the scratch canvas: rows
// of one line, of wrapped lines, of empty cells and of mixed cells, more
// cells than a batch, at several insets.
TEST(TableSizes, KeptFlowsMeasureAsTheCanvas)
{
	const installed_font font;
	const int32 cols = 11;
	std::vector<std::vector<std::string>> rows = {
		{ "a", "bb", "ccc", "dddd" },
		{ "one two three four five six seven eight nine ten", "x", "y", "eleven twelve thirteen" },
		{ "", "", "", "" },
		{ "short", "a text that wraps over a few lines of the cell", "", "last" },
	};
	// Row 1 is highest in its first cell, in the first batch; row 3 in its
	// last cell, behind the first batch; both have more flows than a batch.
	for (size_t r = 0; r < rows.size(); ++r)
		for (size_t c = 4; c < static_cast<size_t>(cols); ++c)
			rows[r].push_back(r == 3 && c + 1 == static_cast<size_t>(cols)
					? "the longest text of them all, which wraps over more lines than any cell before it"
					: r == 1 && c % 4 == 0 ? "x" : rows[r][c % 4]);
	for (double inset : { 0.0, 4.0 }) {
		SCOPED_TRACE("inset " + std::to_string(inset));
		Doc doc;
		ctextmodel m(UIDRef(doc.db(), doc.db()->get_next_uid()), doc.db(), nullptr);
		std::string tt = "<TableStart:" + std::to_string(rows.size()) + "," + std::to_string(cols) + ":0:0>";
		for (int32 c = 0; c < cols; ++c)
			tt += "<ColStart:><tColAttrWidth:60>";
		for (const auto& row : rows) {
			tt += "<RowStart:><tRowAttrHeight:10>";
			for (const std::string& text : row)
				tt += "<CellStart:1,1>" + text + "<CellEnd:>";
			tt += "<RowEnd:>";
		}
		m.insert_text(cstring(tt + "<TableEnd:>"), -1, true, nullptr, false, cstring(), 1);
		ctablemodel* t = m.fTableModels.QueryNthModel(0);
		ASSERT_NE(t, nullptr);
		for (crow* row = t->FirstRow(); row; row = t->NextRow())
			row->SetAutoGrow(true);
		for (int32 r = 0; r < static_cast<int32>(rows.size()); ++r)
			for (int32 c = 0; c < cols; ++c)
				for (PMIID iid : { IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET })
					t->GetCell(r, c)->fProperties.insert(new crealval(inset, iid));
		ctable_data rec;
		ASSERT_EQ(rec.init(nullptr, &m, t, nullptr, 0, 0), 0);
		const testutil::temp_dir scratch("keptflows");
		const cache_scope cache(scratch.file("cache"));
		const std::string out = scratch.file("keptflows.pdf");
		PDF* p = PDF_new();
		ASSERT_NE(PDF_begin_document(p, out.c_str(), 0, ""), -1);
		PDF_begin_page_ext(p, 500, 700, "");
		m.fState = cdocobject::kExport;
		double oneLine = 0, wrapped = 0;
		for (int32 r = 0; r < static_cast<int32>(rows.size()); ++r) {
			SCOPED_TRACE("row " + std::to_string(r));
			const double one = ToDouble(CalculateRowHeight(t, r, p, &rec, &m));
			std::vector<int> kept;
			const double each = ToDouble(CalculateRowHeight(t, r, p, &rec, &m, &kept));
			EXPECT_DOUBLE_EQ(each, one);
			for (int32 c = 0; c < cols; ++c) {
				const bool text = !rows[static_cast<size_t>(r)][static_cast<size_t>(c)].empty();
				const int tf = static_cast<size_t>(c) < kept.size() ? kept[static_cast<size_t>(c)] : -1;
				EXPECT_EQ(tf != -1, text) << c;
				if (tf != -1) {
					PDF_delete_textflow(p, tf);
					t->GetCell(r, c)->get_textmodel()->fTextflow = -1;
				}
			}
			// The wrapped rows grow beyond the row of one line.
			if (r == 0) {
				oneLine = each;
			} else if (r == 1) {
				EXPECT_GT(each, oneLine + 10);
			} else if (r == 3) {
				EXPECT_GT(each, wrapped);
			}
			if (r == 1)
				wrapped = each;
		}
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
		std::remove(out.c_str());
		rec.clear(nullptr);
	}
}

TEST(TableFlow, GraphicCellFittedIntoItsCell)
{
	const installed_font font;
	Doc doc;
	TableOn on(doc.db(), 1, 2);
	for (crow* row = on.t->FirstRow(); row; row = on.t->NextRow())
		row->SetAutoGrow(false);
	chierarchy* item = doc.item(800, PMRect_(0, 0, 40, 20));
	on.t->GetCell(0, 1)->set_frameref(item->fUIDRef);
	const testutil::temp_dir scratch("graphiccell");
	const std::string out = scratch.file("graphiccell.pdf");
	PDF* p = PDF_new();
	ASSERT_NE(PDF_begin_document(p, out.c_str(), 0, ""), -1);
	PDF_set_option(p, "topdown=true");
	PDF_begin_page_ext(p, 500, 700, "");
	on.m.fState = cdocobject::kExport;
	PMRect_ box;
	double bottomStroke = -1;
	ASSERT_EQ(on.m.draw_table(p, on.t->fUIDRef.fUID, nullptr, PMRect_(50, 50, 350, 650), PMRect_(50, 50, 100000, 650),
				  box, bottomStroke, nullptr, false),
		0);
	EXPECT_EQ(s_(on.m.ex().fTextflowResult), "_stop");
	EXPECT_NEAR(ToDouble(box.left), 50, 1e-6);
	EXPECT_NEAR(ToDouble(box.top), 50, 1e-6);
	EXPECT_NEAR(ToDouble(box.right), 250, 1e-6);
	EXPECT_EQ(bottomStroke, 0.0);
	// The cell is 100 x 30 at (150, 50): a 2:1 item becomes 60 x 30, centred.
	const PMRect_ placed = item->get_bbox(chierarchy::kOuterPath, nullptr);
	EXPECT_NEAR(ToDouble(placed.left), 170, 1e-6);
	EXPECT_NEAR(ToDouble(placed.top), 50, 1e-6);
	EXPECT_NEAR(ToDouble(placed.Width()), 60, 1e-6);
	EXPECT_NEAR(ToDouble(placed.Height()), 30, 1e-6);
	// The table is done: its record is cleared.
	EXPECT_TRUE(!on.m.fTableflow || !on.m.fTableflow->is_valid());
	EXPECT_EQ(on.t->fFirstPartialBodyRow, -1);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	std::remove(out.c_str());
}

// The sides of a table draw nothing while none has a width or a dotted type
// (whichever of two sides on one line wins): no line at all then, while
// the cell edges adornment still draws each side in its highlight width,
// and one side of a width (the outer top side of a cell here: drawn once) or a
// dotted one draws as it would among others.
TEST(TableFlow, SidesOfNoWidthDrawNothingButTheirHighlight)
{
	const installed_font font;
	const args_scope arguments;
	const struct {
		const char* what;
		double topWidth;       // the top side of cell (0, 1); -1: none
		const char* topType;   // its type; null: none
		bool cellEdges;        // the cell edges adornment
		bool noneDraws;        // stroke_data::none_draws of the record
		int lines;             // the lines drawn
		const char* width;     // the width of a line drawn
	} cases[] = {
		{ "no side has a width", -1, nullptr, false, true, 0, nullptr },
		{ "a width too small to draw", 0.0000005, nullptr, false, true, 0, nullptr },
		{ "no width, with the cell edges", -1, nullptr, true, true, 16, "0.1 w" },
		{ "one side of width 2", 2, nullptr, false, false, 1, "2 w" },
		{ "a dotted side of no width", 0, "dot", false, false, 0, nullptr },
	};
	for (const auto& k : cases) {
		SCOPED_TRACE(k.what);
		gArgs->adornments = k.cellEdges ? adornment_bit('c') : 0;
		Doc doc;
		TableOn on(doc.db(), 2, 2);
		for (crow* row = on.t->FirstRow(); row; row = on.t->NextRow())
			row->SetAutoGrow(false);
		if (k.topWidth >= 0)
			on.cell_prop(0, 1, new crealval(k.topWidth, IID_ICELL_TOPSTROKE_WIDTH));
		if (k.topType)
			on.cell_prop(0, 1, new cstringval(cstring(k.topType), IID_ICELL_TOPSTROKE_TYPE));
		{
			ctable_data rec;
			ASSERT_EQ(rec.init(nullptr, &on.m, on.t, nullptr, 0, 0), 0);
			EXPECT_EQ(stroke_data::none_draws(rec.sdata, 16), k.noneDraws);
			EXPECT_EQ(rec.noSideDraws, k.noneDraws);
			// Each side then resolves to nothing against its overlay too.
			on.t->fFirstPartialBodyRow = 1;
			on.t->fLastPartialBodyRow = 2;
			for (int64_t i = 0; i < 16 && k.noneDraws; ++i)
				EXPECT_TRUE(rec.sdata[i].resolves_to_nothing(rec.sdata[i].get_overlay(on.t))) << i;
			on.t->fFirstPartialBodyRow = on.t->fLastPartialBodyRow = -1;
		}
		const testutil::temp_dir dir("nowidth");
		const std::string bytes = exported_table(dir.file("t.pdf"), on);
		EXPECT_EQ(count_of(bytes, " l\n"), k.lines) << bytes;
		if (k.width) {
			EXPECT_NE(bytes.find(k.width), std::string::npos) << bytes;
		}
	}
}

}  // namespace

// A table placed at its anchor takes the alignment (lower case, without
// underscores) and the paragraph indents of the text state there: what the
// walk folds in later does not reach it.
TEST(TableDraw, AnchorKeepsTheStateAtTheTable)
{
	Doc on;
	ctextmodel story(UIDRef(on.db(), UID(400)), on.db(), nullptr);
	auto fold = [&story](local_style& st, const char* name, const char* value) {
		ctext::style run(0);
		run.fProperty = new ctaggedval(name, value, IID_IDEFAULTIID);
		st.apply(&story, &run, false);
	};
	local_style st(nullptr, 0);
	const ctextmodel::table_marker none(UID(7), &st, false);
	ASSERT_NE(none.anchor(), nullptr);
	EXPECT_EQ(s_(none.anchor()->alignment), "");
	fold(st, "pTextAlignment", "Center_Align");
	fold(st, "pLeftIndent", "12");
	fold(st, "pRightIndent", "4.5");
	const ctextmodel::table_marker mark(UID(7), &st, false);
	fold(st, "pTextAlignment", "Right");
	fold(st, "pLeftIndent", "30");
	ASSERT_NE(mark.anchor(), nullptr);
	EXPECT_EQ(s_(mark.anchor()->alignment), "centeralign");
	EXPECT_EQ(mark.anchor()->leftIndent, 12.0);
	EXPECT_EQ(mark.anchor()->rightIndent, 4.5);
	EXPECT_EQ(s_(table_anchor::of(st).alignment), "right");
	EXPECT_EQ(table_anchor::of(st).leftIndent, 30.0);
	// Without a state there is none.
	EXPECT_EQ(ctextmodel::table_marker(UID(7), nullptr, false).anchor(), nullptr);
	// The table record keeps a copy of what it was built with.
	ctable_data rec;
	EXPECT_FALSE(rec.style.has_value());
	rec.style = *mark.anchor();
	const ctable_data copy = rec;
	ASSERT_TRUE(copy.style.has_value());
	EXPECT_EQ(s_(copy.style->alignment), "centeralign");
	rec.clear_light();
	EXPECT_FALSE(rec.style.has_value());
}
