// Property resolution of tables and cells (owners and their order, region
// cell styles), the alternating fills and strokes of the table face, cell
// fill colours and the paragraph style around a table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "document/idatabase.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "tables/ctableface.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

struct TableDoc {
	Doc doc;
	ctablemodel* t;
	long nextUid = 7000;

	TableDoc(int32 rows, int32 cols, int32 header, int32 footer)
	{
		t = new ctablemodel(UIDRef(doc.db(), UID(6000)), nullptr, rows, cols, header, footer, cstring(), nullptr);
	}
	~TableDoc() { delete t; }
	cstyle* style(PMIID kind, const char* name)
	{
		auto* s = new cstyle(UIDRef(doc.db(), UID(nextUid++)), name, kind);
		doc.d->find_style_list(kind)->insert(s);
		return s;
	}
	// The table style "TS" naming the body ("Body"), header ("Head") and
	// left column ("like body cells") cell styles, for the table.
	cstyle* region_styles()
	{
		cstyle* ts = style(IID_ITABLESTYLE, "TS");
		t->fStyle = "TS";
		ts->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
		ts->fProperties.insert(new cstringval("Head", IID_HEADER_CELLSTYLE));
		ts->fProperties.insert(new cstringval("__like_body_cells__", IID_LEFTCOL_CELLSTYLE));
		return ts;
	}
	void ints(cproperties& to, std::initializer_list<std::pair<PMIID, long>> values)
	{
		for (const auto& v : values)
			to.insert(new cint32val(v.second, v.first));
	}
};

std::string value_of(cproperty* p) { return p ? std::string(p->write(cproperty::kContent)) : std::string("-"); }

}  // namespace

TEST(TableFace, OwnersInTheirOrder)
{
	TableDoc d(4, 3, 1, 1);
	ctablemodel* t = d.t;
	cstyle* ts = d.region_styles();
	cstyle* body = d.style(IID_ICELLSTYLE, "Body");
	cstyle* head = d.style(IID_ICELLSTYLE, "Head");
	cstyle* own = d.style(IID_ICELLSTYLE, "Own");
	const PMIID k = IID_ICELL_LEFTINSET;
	ts->fProperties.insert(new crealval(5.0, k));
	body->fProperties.insert(new crealval(3.0, k));
	head->fProperties.insert(new crealval(6.0, k));
	own->fProperties.insert(new crealval(2.0, k));

	Tables::ECellPropertyOwner owner = Tables::eDirect;
	EXPECT_EQ(value_of(t->GetProperty(1, 1, k, false, true, &owner)), "3.000000");
	EXPECT_EQ(owner, Tables::eCellStyleFromTable);
	// Header cell in column 0: the header style, not the left column's.
	EXPECT_EQ(value_of(t->GetProperty(0, 0, k, false, true, &owner)), "6.000000");
	// Left column "like body cells".
	EXPECT_EQ(value_of(t->GetProperty(2, 0, k, false, true, &owner)), "3.000000");
	t->GetCell(1, 1)->fStyle = "Own";
	EXPECT_EQ(value_of(t->GetProperty(1, 1, k, false, true, &owner)), "2.000000");
	EXPECT_EQ(owner, Tables::eCellStyle);
	t->GetCell(1, 1)->fProperties.insert(new crealval(1.0, k));
	EXPECT_EQ(value_of(t->GetProperty(1, 1, k, false, true, &owner)), "1.000000");
	EXPECT_EQ(owner, Tables::eDirect);
	EXPECT_EQ(t->GetProperty(1, 1, IID_ICELL_TOPINSET, false, false, &owner), nullptr);
	EXPECT_EQ(owner, Tables::eUnknown);

	// "[None]" skips the cell's own style but not the region's.
	t->GetCell(2, 1)->fStyle = "[None]";
	EXPECT_EQ(value_of(t->GetProperty(2, 1, k, false, true, &owner)), "3.000000");
	// Footer without a region style: the table's own value, then the table
	// style's.
	EXPECT_EQ(value_of(t->GetProperty(3, 1, k, false, true, &owner)), "5.000000");
	EXPECT_EQ(owner, Tables::eTableStyle);
	t->fProperties.insert(new crealval(4.0, k));
	EXPECT_EQ(value_of(t->GetProperty(3, 1, k, false, true, &owner)), "4.000000");
	EXPECT_EQ(owner, Tables::eFromTable);
	EXPECT_EQ(t->GetProperty(9, 9, k, false, true, &owner), nullptr);
	EXPECT_EQ(owner, Tables::eUnknown);

	// A covered cell asks its anchor when told to.
	ASSERT_EQ(t->Merge(GridArea(1, 1, 3, 3)), 0);
	EXPECT_EQ(value_of(t->GetProperty(2, 2, k, true, true, &owner)), "1.000000");
	EXPECT_EQ(owner, Tables::eDirect);

	// The style copy of the constructor and the style setters.
	EXPECT_EQ(t->SetStyle("Nope", false), -1);
	EXPECT_EQ(std::string(t->fStyle), "TS");
	EXPECT_EQ(t->SetStyle("TS", true), 0);
	EXPECT_EQ(t->fProperties.find(k), nullptr);  // the style's value wins now
	EXPECT_EQ(t->GetCell(1, 1)->SetStyle("Nope", false), -1);
	EXPECT_EQ(t->GetCell(1, 1)->SetStyle("Body", true), 0);
	EXPECT_EQ(t->GetCell(1, 1)->fProperties.length(), 0);
}

TEST(TableFace, OpenGridKeepsTheSameAnswers)
{
	// Every region and every owner: a cell's own value, its own style, the
	// region's style, the table and the table style, and nothing.
	TableDoc d(5, 4, 1, 1);
	ctablemodel* t = d.t;
	cstyle* ts = d.region_styles();
	const PMIID a = IID_ICELL_LEFTINSET, b = IID_ICELL_TOPINSET, c = IID_ICELL_RIGHTINSET;
	t->fProperties.insert(new cstringval("Right", IID_RIGHTCOL_CELLSTYLE));
	// Where each value lies: the table style, the table, or a cell style.
	const struct {
		const char* in;
		PMIID iid;
		double value;
	} values[] = {{"TS", b, 5}, {"", c, 4}, {"Body", a, 3}, {"Head", a, 6}, {"Right", b, 7}, {"Own", a, 2}};
	for (const auto& v : values) {
		const std::string in = v.in;
		cproperties& to = in == "TS" ? ts->fProperties
			: in.empty()              ? t->fProperties
									  : d.style(IID_ICELLSTYLE, v.in)->fProperties;
		to.insert(new crealval(v.value, v.iid));
	}
	t->GetCell(2, 1)->fStyle = "Own";
	t->GetCell(3, 2)->fProperties.insert(new crealval(1.0, c));

	auto answers = [&] {
		std::string all;
		for (int32 r = 0; r < 5; ++r)
			for (int32 col = 0; col < 4; ++col)
				for (PMIID iid : {a, b, c, PMIID(IID_ICELL_BOTTOMINSET)}) {
					Tables::ECellPropertyOwner owner = Tables::eDirect;
					all += value_of(t->GetProperty(r, col, iid, false, true, &owner));
					all += ":" + std::to_string(static_cast<int>(owner)) + " ";
					// Without an owner asked for, the same value.
					all += value_of(t->GetProperty(r, col, iid, false, true, nullptr)) + "|";
				}
		return all;
	};
	const std::string direct = answers();
	EXPECT_NE(direct.find("7.000000:" + std::to_string(static_cast<int>(Tables::eCellStyleFromTable))),
		std::string::npos);
	const table_grid grid(t);
	{
		const grid_scope scope(&grid);
		EXPECT_EQ(answers(), direct);
		EXPECT_EQ(answers(), direct);  // answered from what the scope kept
	}
	// A scope of another table leaves this one's look-ups alone.
	TableDoc other(2, 2, 0, 0);
	const table_grid otherGrid(other.t);
	const grid_scope scope(&otherGrid);
	EXPECT_EQ(answers(), direct);
}

// Each slot a scope keeps starts unknown: every cell property ID (and the
// IDs around them) of every region, asked twice under a scope, answers as
// without one.
TEST(TableFace, OpenGridAnswersEverySlotAsTheTable)
{
	TableDoc d(4, 3, 1, 1);
	ctablemodel* t = d.t;
	cstyle* ts = d.region_styles();
	cstyle* body = d.style(IID_ICELLSTYLE, "Body");
	const PMIID first = IID_ICELL_LEFTSTROKE_WIDTH;
	for (PMIID iid = first; iid < first + 130; iid += 3)
		(iid % 2 ? ts : body)->fProperties.insert(new cint32val(iid - first, iid));
	t->fProperties.insert(new crealval(9.0, first + 7));
	auto answers = [&] {
		std::string all;
		for (PMIID region = IID_HEADER_CELLSTYLE - 1; region <= IID_RIGHTCOL_CELLSTYLE + 1; ++region)
			for (PMIID iid = first - 2; iid < first + 131; ++iid) {
				Tables::ECellPropertyOwner owner = Tables::eDirect;
				all += value_of(t->GetInheritedProperty(region, iid, &owner));
				all += ":" + std::to_string(static_cast<int>(owner)) + " ";
			}
		return all;
	};
	const std::string direct = answers();
	const table_grid grid(t);
	const grid_scope scope(&grid);
	EXPECT_EQ(answers(), direct);
	EXPECT_EQ(answers(), direct);
}

// The stroke values a cell holds, from one walk, are those inherits_properties
// finds it holding one by one: cells holding no value, one value of a side
// at each of its IDs, the unused ID after a side and the IDs around the
// four, a null item ending the walk, a cell style of its own, and a covered
// cell.
TEST(TableFace, HeldSideValuesAsAskedOneByOne)
{
	const PMIID first = IID_ICELL_LEFTSTROKE_WIDTH;
	const PMIID bases[4] = { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
		IID_ICELL_BOTTOMSTROKE_WIDTH };
	std::vector<std::vector<PMIID>> held = { {} };
	for (PMIID iid = first - 2; iid < first + 30; ++iid)
		held.push_back({ iid });
	held.push_back({ IID_ICELL_TOPSTROKE_WIDTH + 3, IID_ICELL_BOTTOMSTROKE_WIDTH + 5, IID_ICELL_LEFTINSET });
	int heldValues = 0, inheriting = 0;
	for (int variant = 0; variant < 4; ++variant)
		for (const std::vector<PMIID>& ids : held) {
			SCOPED_TRACE(std::to_string(variant) + " " + (ids.empty() ? std::string("-") : std::to_string(ids[0])));
			TableDoc d(2, 2, 0, 0);
			if (variant == 3) {
				ASSERT_EQ(d.t->Merge(GridArea(0, 0, 1, 2)), 0);
			}
			ccell* cell = d.t->GetCell(0, variant == 3 ? 1 : 0);
			if (variant == 1)
				cell->fProperties.insert(nullptr);
			for (PMIID iid : ids)
				cell->fProperties.insert(new crealval(1.0, iid));
			if (variant == 2)
				cell->fStyle = "Own";
			unsigned values = 0;
			const bool inherits = held_side_values(*cell, values);
			EXPECT_EQ(inherits, inherits_properties(*cell, IID_ICELL_LEFTINSET + 1000, 1));
			if (!inherits)
				continue;
			++inheriting;
			for (int s = 0; s < 4; ++s)
				for (int k = 0; k < 6; ++k) {
					const unsigned bit = (values >> (6 * s + k)) & 1u;
					EXPECT_EQ(bit, inherits_properties(*cell, bases[s] + k, 1) ? 0u : 1u) << s << " " << k;
					heldValues += static_cast<int>(bit);
				}
			EXPECT_EQ(values >> 24, 0u);
		}
	EXPECT_GT(inheriting, 50);
	EXPECT_GT(heldValues, 40);
}

// Under a grid scope a cell is found at the place the table itself finds
// it, and outside the grid there is none: tables of one cell, one row, one
// column, with merged cells, without rows, and a scope of another table.
TEST(TableGrid, CellsAtTheTablesOwnPlaces)
{
	struct shape {
		const char* what;
		int32 rows, cols;
		GridArea merged;  // empty: none
	};
	const shape shapes[] = {
		{ "one cell", 1, 1, GridArea() },
		{ "one row", 1, 6, GridArea() },
		{ "one column", 5, 1, GridArea() },
		{ "merged", 4, 3, GridArea(1, 0, 3, 2) },
		{ "no rows", 0, 3, GridArea() },
	};
	for (const shape& sh : shapes) {
		SCOPED_TRACE(sh.what);
		TableDoc d(sh.rows, sh.cols, 0, 0);
		if (!sh.merged.IsEmpty()) {
			ASSERT_EQ(d.t->Merge(sh.merged), 0);
		}
		TableDoc other(2, 2, 0, 0);
		for (int scoped = 0; scoped < 3; ++scoped) {
			const table_grid grid(scoped == 2 ? other.t : d.t);
			const grid_scope scope(scoped ? &grid : nullptr);
			for (int32 r = -1; r <= sh.rows + 1; ++r)
				for (int32 c = -1; c <= sh.cols + 1; ++c) {
					ccell* own = table_cell_at(d.t, r, c);
					EXPECT_EQ(cell_at(d.t, r, c), own) << scoped << " at " << r << ", " << c;
					EXPECT_EQ(own != nullptr, r >= 0 && r < sh.rows && c >= 0 && c < sh.cols) << r << ", " << c;
				}
		}
	}
}

TEST(TableFace, RegionStyleNamesOfEveryKind)
{
	const PMIID k = IID_ICELL_LEFTINSET;
	struct Row {
		const char* what;
		cproperty* body;    // the table's body cell style property
		cproperty* footer;  // the table's footer cell style property
		const char* bodyCell;
		const char* footerCell;
	};
	const Row rows[] = {
		{"text names", new cstringval("Body", IID_BODY_CELLSTYLE), new cstringval("Foot", IID_FOOTER_CELLSTYLE),
			"3.000000", "6.000000"},
		{"a number names the style of its written form", new cint32val(7, IID_BODY_CELLSTYLE), nullptr, "7.000000",
			"5.000000"},
		{"like body cells, body a number", new cint32val(7, IID_BODY_CELLSTYLE),
			new cstringval("__like_body_cells__", IID_FOOTER_CELLSTYLE), "7.000000", "7.000000"},
		{"like body cells without a body", nullptr, new cstringval("__like_body_cells__", IID_FOOTER_CELLSTYLE),
			"5.000000", "5.000000"},
		{"no style, unknown style", new cstringval("[None]", IID_BODY_CELLSTYLE),
			new cstringval("Nope", IID_FOOTER_CELLSTYLE), "5.000000", "5.000000"},
		{"empty name", new cstringval("", IID_BODY_CELLSTYLE), nullptr, "5.000000", "5.000000"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.what);
		TableDoc d(3, 3, 0, 1);
		ctablemodel* t = d.t;
		cstyle* ts = d.style(IID_ITABLESTYLE, "TS");
		d.style(IID_ICELLSTYLE, "Body")->fProperties.insert(new crealval(3.0, k));
		d.style(IID_ICELLSTYLE, "Foot")->fProperties.insert(new crealval(6.0, k));
		d.style(IID_ICELLSTYLE, "7")->fProperties.insert(new crealval(7.0, k));
		t->fStyle = "TS";
		ts->fProperties.insert(new crealval(5.0, k));
		if (row.body)
			ts->fProperties.insert(row.body);
		if (row.footer)
			ts->fProperties.insert(row.footer);
		Tables::ECellPropertyOwner owner = Tables::eUnknown;
		EXPECT_EQ(value_of(t->GetProperty(1, 1, k, false, true, &owner)), row.bodyCell);
		EXPECT_EQ(owner, row.bodyCell == std::string("5.000000") ? Tables::eTableStyle : Tables::eCellStyleFromTable);
		EXPECT_EQ(value_of(t->GetProperty(2, 1, k, false, true, &owner)), row.footerCell);
		EXPECT_EQ(owner, row.footerCell == std::string("5.000000") ? Tables::eTableStyle : Tables::eCellStyleFromTable);
	}
}

TEST(TableFace, RowFillPatternAndPriority)
{
	TableDoc d(10, 3, 1, 1);
	ctablemodel* t = d.t;
	// Counts 2 and 1, start 1, end 0, body rows 1 to 8.
	d.ints(t->fProperties, {{IID_IROWFILL_START, 1}, {IID_IROWFILL_START + 1, 0}, {IID_IROWFILL_START + 2, 2},
							   {IID_IROWFILL_START + 6, 1}});
	ctableface face(t);
	std::string got;
	for (int32 r = 0; r < 10; ++r) {
		const ctableface::fill_values* f = face.get_fill(r, 0);
		got += !f ? '-' : f == &face.fRowFill.fFirst ? '1' : '2';
	}
	EXPECT_EQ(got, "--1121121-");

	// Column fills win only with priority 1.
	d.ints(t->fProperties, {{IID_ICOLFILL_START + 2, 1}, {IID_ICOLFILL_START + 6, 1}});
	ctableface rowsWin(t);
	EXPECT_EQ(rowsWin.get_fill(2, 0), &rowsWin.fRowFill.fFirst);
	d.ints(t->fProperties, {{IID_ITABLE_FILLPATTERN_PRIORITY, 1}});
	ctableface colsWin(t);
	EXPECT_EQ(colsWin.get_fill(2, 1), &colsWin.fColFill.fSecond);
}

namespace {

std::string face_text(const ctableface& f)
{
	std::string out = std::to_string(f.fFillPriority);
	auto color = [&out](const ctableface::color& c) {
		out += " " + std::string(c.fColor ? c.fColor->fName.c_str() : "-") + "/" + std::to_string(c.fTint) + "/" +
			std::to_string(c.fOverprint);
	};
	for (const ctableface::fill_type* g : {&f.fRowFill, &f.fColFill}) {
		out += " | " + std::to_string(g->fStart) + " " + std::to_string(g->fEnd);
		for (const ctableface::fill_values* v : {&g->fFirst, &g->fSecond}) {
			out += " " + std::to_string(v->fCount);
			color(v->fColor);
		}
	}
	for (const ctableface::stroke_type* g : {&f.fRowStroke, &f.fColStroke}) {
		out += " | " + std::to_string(g->fStart) + " " + std::to_string(g->fEnd);
		for (const ctableface::stroke_values* v : {&g->fFirst, &g->fSecond}) {
			out += " " + std::to_string(v->fCount) + " " + std::to_string(v->fWidth) + " " + v->fType.c_str();
			color(v->fColor);
			color(v->fGapColor);
		}
	}
	return out;
}

}  // namespace

// A face read without asking for each property where the table holds none
// of them is the face read property by property: one value at each ID of
// the face's span and next to it, of each kind, on the table or its style.
TEST(TableFace, FaceWithoutItsPropertiesIsTheFaceReadInFull)
{
	const PMIID first = IID_ITABLE_FILLPATTERN_PRIORITY, last = IID_ICOLSTROKE_SECOND_GAPOVERPRINT;
	const std::string none = [] {
		TableDoc d(3, 3, 0, 0);
		return face_text(ctableface(d.t, true));
	}();
	int differing = 0;
	for (int kind = 0; kind < 4; ++kind)
		for (int onStyle = 0; onStyle < 3; ++onStyle)
			for (PMIID iid = first - 1; iid <= last + 1; ++iid) {
				SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(onStyle) + " " + std::to_string(iid));
				TableDoc d(3, 3, 0, 0);
				cproperty* p = kind == 0 ? static_cast<cproperty*>(new cint32val(3, iid))
					: kind == 1          ? static_cast<cproperty*>(new crealval(2.5, iid))
					: kind == 2          ? static_cast<cproperty*>(new cstringval("dashed", iid))
										 : static_cast<cproperty*>(new ccolor("Red", "cmyk", 0, 1, 1, 0, iid));
				if (onStyle == 1) {
					d.t->fStyle = "TS";
					d.style(IID_ITABLESTYLE, "TS")->fProperties.insert(p);
				} else {
					if (onStyle == 2)
						d.t->fStyle = "Missing";
					d.t->fProperties.insert(p);
				}
				const std::string all = face_text(ctableface(d.t, true));
				EXPECT_EQ(face_text(ctableface(d.t)), all);
				if (iid < first || iid > last) {
					EXPECT_EQ(all, none);
				}
				differing += all != none;
			}
	// The values read show in the face.
	EXPECT_GT(differing, 2 * 3 * 20);
	EXPECT_EQ(face_text(ctableface(nullptr)), none);
}

TEST(TableFace, ZeroAndNegativeCountsGiveNoPattern)
{
	const struct {
		long first, second;
		bool fill, stroke;
	} cases[] = {{1, 0, false, true}, {0, 0, false, false}, {-3, 3, false, false}, {-1, -1, false, false},
		{2, -2, false, false}, {1, 1, true, true}};
	for (const auto& c : cases) {
		TableDoc d(4, 4, 0, 0);
		d.ints(d.t->fProperties, {{IID_IROWFILL_START + 2, c.first}, {IID_IROWFILL_START + 6, c.second},
									 {IID_IROWSTROKE_START + 2, c.first}, {IID_IROWSTROKE_START + 11, c.second}});
		ctableface face(d.t);
		EXPECT_EQ(face.get_fill(1, 1) != nullptr, c.fill) << c.first << "," << c.second;
		EXPECT_EQ(face.get_stroke(1, 1, ITableTypes::kRow) != nullptr, c.stroke) << c.first << "," << c.second;
	}
}

TEST(TableFace, StrokePatternSkipsTheLastRowAndColumn)
{
	TableDoc d(4, 3, 0, 0);
	d.ints(d.t->fProperties, {{IID_IROWSTROKE_START + 1, 0}, {IID_IROWSTROKE_START + 2, 1},
								 {IID_ICOLSTROKE_START + 1, 0}, {IID_ICOLSTROKE_START + 11, 1}});
	ctableface face(d.t);
	EXPECT_TRUE(face.has_strokes(ITableTypes::kRow));
	EXPECT_EQ(face.get_stroke(0, 0, ITableTypes::kRow), &face.fRowStroke.fFirst);
	EXPECT_EQ(face.get_stroke(2, 0, ITableTypes::kRow), &face.fRowStroke.fFirst);
	EXPECT_EQ(face.get_stroke(3, 0, ITableTypes::kRow), nullptr);
	EXPECT_EQ(face.get_stroke(0, 1, ITableTypes::kCol), &face.fColStroke.fSecond);
	EXPECT_EQ(face.get_stroke(0, 2, ITableTypes::kCol), nullptr);
}

TEST(TableFace, CellColor)
{
	TableDoc d(3, 2, 0, 0);
	ctablemodel* t = d.t;
	ccolor* pink = d.doc.d->find_swatch("Pink", "RGB", 1, 0.9, 0.9, 0, false, false);
	ASSERT_TRUE(pink);
	EXPECT_EQ(std::string(t->get_cell_color(nullptr, 0, 0, nullptr)), "");
	t->GetCell(0, 0)->fProperties.insert(new ccolor(d.doc.db(), "Pink", IID_ICELL_FILLCOLOR));
	const std::string own = t->get_cell_color(nullptr, 0, 0, nullptr);
	EXPECT_NE(own, "");
	// "None" on the cell gives way to the pattern's colour.
	t->fProperties.insert(new ccolor(d.doc.db(), "Pink", IID_IROWFILL_START + 3));
	d.ints(t->fProperties, {{IID_IROWFILL_START + 2, 1}, {IID_IROWFILL_START + 6, 1}});
	t->GetCell(0, 1)->fProperties.insert(new ccolor(d.doc.db(), "None", IID_ICELL_FILLCOLOR));
	EXPECT_EQ(std::string(t->get_cell_color(nullptr, 0, 1, nullptr)), own);
	EXPECT_EQ(std::string(t->get_cell_color(nullptr, 1, 1, nullptr)), "");
	EXPECT_EQ(std::string(t->get_cell_color(nullptr, -1, 0, nullptr)), "");
	EXPECT_EQ(std::string(t->get_cell_color(nullptr, 0, 2, nullptr)), "");
}

TEST(TableFace, ReportAttribute)
{
	crealval w(2.0, IID_ICELL_LEFTSTROKE_WIDTH);
	cstring name, value;
	EXPECT_EQ(reportAttribute(0, &w, name, value), -1);
	EXPECT_EQ(reportAttribute(IID_ICELL_LEFTSTROKE_WIDTH, nullptr, name, value), -1);
	EXPECT_EQ(reportAttribute(IID_ICELL_LEFTSTROKE_WIDTH, &w, name, value), 0);
	EXPECT_EQ(std::string(value), "2.000000");
}

TEST(TableFace, SurroundingParagraphStyle)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), doc.db()->get_next_uid()), doc.db(), nullptr);
	story.insert_text(cstring("<ParaStyle:P1>x<ParaStyle:P2>y<TableStart:1,1:0:0><RowStart:><CellStart:1,1>c<CellEnd:>"
							  "<RowEnd:><TableEnd:><ParaStyle:P3>z"),
		-1, true, nullptr, false, cstring(), 1);
	ctablemodel* t = story.fTableModels.QueryNthModel(0);
	ASSERT_TRUE(t);
	EXPECT_EQ(std::string(t->get_surrounding_parastyle(true)), "P2");

	// The body cell style's paragraph style comes first.
	auto* para = new cstyle(UIDRef(doc.db(), UID(8000)), "CellPara", IID_IPARASTYLE);
	doc.d->find_style_list(IID_IPARASTYLE)->insert(para);
	auto* body = new cstyle(UIDRef(doc.db(), UID(8001)), "Body", IID_ICELLSTYLE);
	body->set_charstyle(UID(8000));
	doc.d->find_style_list(IID_ICELLSTYLE)->insert(body);
	t->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	EXPECT_EQ(std::string(t->get_surrounding_parastyle(true)), "CellPara");
	para->set_is_root(true);
	EXPECT_EQ(std::string(t->get_surrounding_parastyle(true)), "P2");
	EXPECT_EQ(std::string(t->get_surrounding_parastyle(false)), "CellPara");
}

TEST(TableFace, NewTableCopiesItsStyles)
{
	Doc from, into;
	auto* ts = new cstyle(UIDRef(from.db(), UID(8100)), "TS", IID_ITABLESTYLE);
	ts->fProperties.insert(new cstringval("Body", IID_BODY_CELLSTYLE));
	ts->fProperties.insert(new cstringval("__like_body_cells__", IID_HEADER_CELLSTYLE));
	from.d->find_style_list(IID_ITABLESTYLE)->insert(ts);
	from.d->find_style_list(IID_ICELLSTYLE)->insert(new cstyle(UIDRef(from.db(), UID(8101)), "Body", IID_ICELLSTYLE));
	ctablemodel t(UIDRef(into.db(), UID(8200)), nullptr, 2, 2, 1, 0, "TS", from.db());
	EXPECT_EQ(std::string(t.fStyle), "TS");
	EXPECT_NE(into.d->find_style("TS", IID_ITABLESTYLE), nullptr);
	EXPECT_NE(into.d->find_style("Body", IID_ICELLSTYLE), nullptr);
	EXPECT_EQ(into.d->find_style("__like_body_cells__", IID_ICELLSTYLE), nullptr);
	// Without a source database only the name is kept.
	ctablemodel u(UIDRef(into.db(), UID(8201)), nullptr, 1, 1, 0, 0, "Other", nullptr);
	EXPECT_EQ(std::string(u.fStyle), "Other");
	EXPECT_EQ(into.d->find_style("Other", IID_ITABLESTYLE), nullptr);
}
