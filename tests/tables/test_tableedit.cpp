// Structure editing of tables: rows and columns with their merged cells and
// header and footer counts, merging and unmerging, cell copies with their
// edge strokes, and the grid queries they rest on.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "document/idatabase.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

// The spans of a table, one row per line: "hxw" per cell, "." for (0, 0).
std::string spans(ctablemodel* t)
{
	std::string out;
	for (int32 r = 0; r < t->fRowNum; ++r) {
		for (int32 c = 0; c < t->fColNum; ++c) {
			const GridSpan sp = t->GetCell(r, c)->GetSpan();
			out += sp.height == 0 && sp.width == 0 ? std::string(".") : std::to_string(sp.height) + "x" + std::to_string(sp.width);
			out += c + 1 < t->fColNum ? " " : "";
		}
		out += "|";
	}
	return out;
}

// The document is declared before the table because members are built in declaration order and the
// table's constructor needs doc.db(). Destruction runs the other way, so the table goes while its
// database still exists.
struct Table {
	Doc doc;
	ctablemodel t;
	Table(int32 rows, int32 cols, int32 header = 0, int32 footer = 0)
		: t(UIDRef(doc.db(), UID(6100)), nullptr, rows, cols, header, footer, cstring(), nullptr)
	{
	}
	void text(int32 r, int32 c, const char* s)
	{
		InterfacePtr<ctextmodel> story(t.GetCell(r, c), IID_ITEXTMODEL);
		story->insert_text(cstring(s), -1, false, nullptr, false, cstring(), 1);
	}
	std::string text(int32 r, int32 c) { return std::string(t.GetCellText(r, c, ctextmodel::kPlain)); }
};

}  // namespace

TEST(TableEdit, GridQueries)
{
	// Five rows less one header row and two footer rows leave rows 1 and 2 as the body. The far
	// edges of a GridArea are exclusive, so that body is (1, 0, 3, 3), and the footer starts at
	// row 3.
	Table x(5, 3, 1, 2);
	ctablemodel& t = x.t;
	EXPECT_EQ(t.GetBodyRows().start, 1);
	EXPECT_EQ(t.GetBodyRows().count, 2);
	EXPECT_TRUE(t.GetBodyArea() == GridArea(1, 0, 3, 3));
	EXPECT_EQ(t.GetFooterRows().start, 3);
	EXPECT_TRUE(t.IsFirstBodyAfterHeader(1));
	EXPECT_TRUE(t.IsLastBodyBeforeFooter(2));
	// With no header rows, row 0 is the first body row but follows no header, so the answer is
	// false.
	EXPECT_FALSE(Table(2, 2).t.IsFirstBodyAfterHeader(0));
	EXPECT_EQ(t.get_cell(0, 3), nullptr);
	EXPECT_EQ(t.GetCell(-1, 0), nullptr);
	EXPECT_EQ(t.GetRow(5, false), nullptr);
	EXPECT_FALSE(t.ContainsCompleteCells(t.GetTotalArea()));

	std::string walked;
	const Table two(2, 3);
	for (GridAddress a : two.t)
		walked += "(" + std::to_string(a.row) + "," + std::to_string(a.col) + ")";
	EXPECT_EQ(walked, "(0,0)(0,1)(0,2)(1,0)(1,1)(1,2)");
	const Table none(0, 3);
	// Without rows the walk must be empty even though there are three columns; otherwise a range
	// loop would visit cells that do not exist.
	EXPECT_TRUE(none.t.begin() == none.t.end());

	Table m(4, 4);
	// The merge covers rows 1 and 2 of columns 1 and 2. Its anchor (1, 1) holds the span, and the
	// other three cells have span (0, 0).
	ASSERT_EQ(m.t.Merge(GridArea(1, 1, 3, 3)), 0);
	EXPECT_EQ(m.t.FindCellAnchor(GridAddress(2, 2), -1), GridAddress(1, 1));
	EXPECT_EQ(m.t.FindCellAnchor(GridAddress(0, 0), -1), GridAddress(0, 0));
	// An address outside the grid comes back unchanged, so a result from FindCellAnchor is not
	// proof that the cell exists.
	EXPECT_EQ(m.t.FindCellAnchor(GridAddress(9, 9), -1), GridAddress(9, 9));
	EXPECT_TRUE(m.t.GetCellSpan(GridAddress(2, 2)) == GridSpan(0, 0));
	EXPECT_TRUE(m.t.GetCellArea(GridAddress(2, 2)).IsEmpty());
	// An area touching only a covered cell grows to the whole merge around it.
	EXPECT_TRUE(m.t.GetAreaSpan(GridArea(2, 2, 3, 3)) == GridArea(1, 1, 3, 3));
	// This area cuts through the merge and is refused, while the next one holds the merge entirely
	// and is accepted.
	EXPECT_FALSE(m.t.CanMergeCells(GridArea(2, 2, 4, 4), GridArea()));
	EXPECT_TRUE(m.t.CanMergeCells(GridArea(0, 0, 3, 3), GridArea()));
	// Only the anchor can be unmerged. The refused call must leave the merge as it was, since the
	// next call still has to succeed.
	EXPECT_EQ(m.t.Unmerge(GridAddress(2, 2)), -1);
	EXPECT_EQ(m.t.Unmerge(GridAddress(1, 1)), 0);
	EXPECT_EQ(spans(&m.t), "1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|");
}

TEST(TableEdit, InsertRows)
{
	// One gap can be named in two ways, and the named row decides which region grows. Two rows
	// after header row 0 raise the header count from 1 to 3, while a row before body row 1 leaves
	// it at 1. Likewise, inserting before footer row 3 makes two footer rows, but inserting after
	// body row 2 keeps one.
	const struct {
		const char* name;
		int32 header, footer;
		GridArea merge;
		int32 start, count;
		Tables::ERelativePosition pos;
		// A row inserted within a merge heightens it, so 2x2 becomes 3x2. A row at its upper or
		// lower edge leaves it alone and gets a 1x2 merge of its own, repeating the merge's width.
		const char* spans;
		int32 newHeader, newFooter;
	} cases[] = {
		{"2 after the last header row", 1, 0, GridArea(), 0, 2, Tables::eAfter, "1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|", 3, 0},
		{"before the first body row", 1, 0, GridArea(), 1, 1, Tables::eBefore, "1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|", 1, 0},
		{"before the first footer row", 0, 1, GridArea(), 3, 1, Tables::eBefore, "1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|", 0, 2},
		{"after the last body row", 0, 1, GridArea(), 2, 1, Tables::eAfter, "1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|1x1 1x1|", 0, 1},
		{"inside a 2x2 merge", 0, 0, GridArea(0, 0, 2, 2), 0, 1, Tables::eAfter, "3x2 .|. .|. .|1x1 1x1|1x1 1x1|", 0, 0},
		{"below a 2x2 merge", 0, 0, GridArea(0, 0, 2, 2), 1, 1, Tables::eAfter, "2x2 .|. .|1x2 .|1x1 1x1|1x1 1x1|", 0, 0},
		{"above a 2x2 merge", 0, 0, GridArea(0, 0, 2, 2), 0, 1, Tables::eBefore, "1x2 .|2x2 .|. .|1x1 1x1|1x1 1x1|", 0, 0},
		{"below a 1x2 merge", 0, 0, GridArea(0, 0, 1, 2), 0, 1, Tables::eAfter, "1x2 .|1x2 .|1x1 1x1|1x1 1x1|1x1 1x1|", 0, 0},
	};
	for (const auto& c : cases) {
		Table x(4, 2, c.header, c.footer);
		if (!c.merge.IsEmpty()) {
			// A failed ASSERT leaves the whole test, so later cases do not run; the EXPECT lines
			// below let the loop go on.
			ASSERT_EQ(x.t.Merge(c.merge), 0) << c.name;
		}
		EXPECT_EQ(x.t.InsertRows(RowRange(c.start, c.count), c.pos, PMReal(0.0)), 0) << c.name;
		EXPECT_EQ(spans(&x.t), c.spans) << c.name;
		EXPECT_EQ(x.t.fHeaderRows, c.newHeader) << c.name;
		EXPECT_EQ(x.t.fFooterRows, c.newFooter) << c.name;
	}
	Table h(2, 1);
	// The neighbouring row is set to zero height so that neither it nor the requested 0.0 supplies
	// a usable height, and the new row falls back to 15.28.
	h.t.GetRow(0)->fHeight = PMReal(0.0);
	EXPECT_EQ(h.t.InsertRows(RowRange(0, 1), Tables::eAfter, PMReal(0.0)), 0);
	EXPECT_DOUBLE_EQ(h.t.GetRow(1)->GetHeight().fRealValue, 15.28);
	EXPECT_EQ(h.t.InsertRows(RowRange(1, 1), Tables::eAfter, PMReal(-1.0)), 0);
	EXPECT_DOUBLE_EQ(h.t.GetRow(2)->GetHeight().fRealValue, 15.28);
	EXPECT_EQ(h.t.InsertRows(RowRange(9, 1), Tables::eAfter, PMReal(5.0)), -1);
}

TEST(TableEdit, DeleteRowsAndColumns)
{
	{
		Table x(3, 1, 1, 1);
		// Deleting the only body row reports success but removes nothing, so the count stays at 3.
		// A row index outside the table gives -1 instead.
		EXPECT_EQ(x.t.DeleteRows(RowRange(1, 1)), 0);
		EXPECT_EQ(x.t.fRowNum, 3);
		EXPECT_EQ(x.t.DeleteRows(RowRange(7, 1)), -1);
		EXPECT_EQ(x.t.DeleteRows(RowRange(2, 1)), 0);
		EXPECT_EQ(x.t.fFooterRows, 0);
		EXPECT_EQ(x.t.DeleteRows(RowRange(0, 1)), 0);
		EXPECT_EQ(x.t.fHeaderRows, 0);
		EXPECT_EQ(x.t.fRowNum, 1);
	}
	{
		Table x(4, 2);
		ASSERT_EQ(x.t.Merge(GridArea(0, 0, 3, 1)), 0);
		x.text(0, 0, "gone");
		// Row 0 holds the anchor of the 3x1 merge. The next row takes over as anchor with the
		// remaining span, 2x1, but the text goes with the deleted cell.
		EXPECT_EQ(x.t.DeleteRows(RowRange(0, 1)), 0);
		EXPECT_EQ(spans(&x.t), "2x1 1x1|. 1x1|1x1 1x1|");
		EXPECT_EQ(x.text(0, 0), "");
	}
	{
		Table x(3, 3);
		ASSERT_EQ(x.t.Merge(GridArea(0, 0, 2, 2)), 0);
		EXPECT_EQ(x.t.DeleteRows(RowRange(1, 1)), 0);
		EXPECT_EQ(spans(&x.t), "1x2 . 1x1|1x1 1x1 1x1|");
	}
	{
		Table x(2, 4);
		for (int32 c = 0; c < 4; ++c)
			x.t.SetColWidth(c, PMReal(10.0 * (c + 1)));
		ASSERT_EQ(x.t.Merge(GridArea(0, 0, 2, 3)), 0);
		// Column 1 lies inside the 2x3 merge, which narrows to 2x2. The widths move along with the
		// cells: 40.0, set for column 3, is now found at column 2.
		EXPECT_EQ(x.t.DeleteColumns(ColRange(1, 1)), 0);
		EXPECT_EQ(spans(&x.t), "2x2 . 1x1|. . 1x1|");
		EXPECT_DOUBLE_EQ(x.t.GetColWidth(2).fRealValue, 40.0);
		EXPECT_EQ(x.t.DeleteColumns(ColRange(0, 1)), 0);
		EXPECT_EQ(spans(&x.t), "2x1 1x1|. 1x1|");
		// The count runs far past the two remaining columns and is cut to fit, yet one column is
		// kept. The width list must shrink in step with fColNum.
		EXPECT_EQ(x.t.DeleteColumns(ColRange(0, 99)), 0);
		EXPECT_EQ(x.t.fColNum, 1);
		EXPECT_EQ(x.t.fColWidths.size(), 1u);
	}
}

TEST(TableEdit, InsertColumns)
{
	// The side matters for a tall merge: a column before a 2x1 merge gets its own 2x1 merge, but a
	// column after it widens the merge to 2x2. A 1x2 merge does not grow when the column goes
	// after its last column. Both ways of naming its inner gap give 1x3.
	const struct {
		const char* name;
		GridArea merge;
		int32 start;
		Tables::ERelativePosition pos;
		const char* spans;
	} cases[] = {
		{"before a 2x1 merge", GridArea(0, 0, 2, 1), 0, Tables::eBefore, "2x1 2x1 1x1|. . 1x1|1x1 1x1 1x1|"},
		{"after a 2x1 merge", GridArea(0, 0, 2, 1), 0, Tables::eAfter, "2x2 . 1x1|. . 1x1|1x1 1x1 1x1|"},
		{"after a 1x2 merge", GridArea(0, 0, 1, 2), 1, Tables::eAfter, "1x2 . 1x1|1x1 1x1 1x1|1x1 1x1 1x1|"},
		{"inside a 1x2 merge", GridArea(0, 0, 1, 2), 1, Tables::eBefore, "1x3 . .|1x1 1x1 1x1|1x1 1x1 1x1|"},
		{"after the first column of a 1x2 merge", GridArea(0, 0, 1, 2), 0, Tables::eAfter, "1x3 . .|1x1 1x1 1x1|1x1 1x1 1x1|"},
	};
	for (const auto& c : cases) {
		Table x(3, 2);
		ASSERT_EQ(x.t.Merge(c.merge), 0) << c.name;
		EXPECT_EQ(x.t.InsertColumns(ColRange(c.start, 1), c.pos, PMReal(0.0)), 0) << c.name;
		EXPECT_EQ(spans(&x.t), c.spans) << c.name;
		EXPECT_EQ(x.t.fColWidths.size(), 3u) << c.name;
	}
	Table x(1, 1);
	x.t.SetColWidth(0, PMReal(0.0));
	EXPECT_EQ(x.t.InsertColumns(ColRange(0, 1), Tables::eAfter, PMReal(0.0)), 0);
	EXPECT_DOUBLE_EQ(x.t.GetColWidth(1).fRealValue, 15.28);
	EXPECT_EQ(x.t.InsertColumns(ColRange(5, 1), Tables::eAfter, PMReal(1.0)), -1);
}

TEST(TableEdit, MergeMovesTexts)
{
	Table x(1, 3);
	x.text(0, 1, "one");
	x.text(0, 2, "two");
	// Texts are appended to the anchor in column order with no separator, so "", "one" and "two"
	// give "onetwo". The covered cells then have no text model, and callers must expect null.
	ASSERT_EQ(x.t.Merge(GridArea(0, 0, 1, 3)), 0);
	EXPECT_EQ(x.text(0, 0), "onetwo");
	EXPECT_EQ(x.t.GetCellTextModel(0, 1), nullptr);
	EXPECT_EQ(x.t.GetCellTextModel(0, 2), nullptr);
}

TEST(TableEdit, CellCopyLeansOnASide)
{
	Table x(1, 2);
	ccell* org = x.t.GetCell(0, 0);
	org->fStyle = "S";
	org->fProperties.insert(new crealval(1.0, IID_ICELL_TOPSTROKE_WIDTH));
	org->fProperties.insert(new crealval(3.0, IID_ICELL_BOTTOMSTROKE_WIDTH));
	org->fProperties.insert(new crealval(5.0, IID_ICELL_FILLTINT));
	x.text(0, 0, "content");
	ccell* to = x.t.GetCell(0, 1);
	// Leaning on the bottom side gives the copy's top edge the original's bottom stroke, so its
	// width is 3.0 instead of 1.0. Properties that are not strokes, such as the fill tint, are
	// copied too, while the false second argument leaves the text behind.
	to->assign(org, x.doc.db(), false, Tables::eBottomSide, false);
	EXPECT_EQ(std::string(to->fStyle), "S");
	ASSERT_TRUE(to->fProperties.find(IID_ICELL_TOPSTROKE_WIDTH));
	EXPECT_EQ(std::string(to->fProperties.find(IID_ICELL_TOPSTROKE_WIDTH)->write(cproperty::kContent)), "3.000000");
	EXPECT_EQ(std::string(to->fProperties.find(IID_ICELL_BOTTOMSTROKE_WIDTH)->write(cproperty::kContent)), "3.000000");
	EXPECT_TRUE(to->fProperties.find(IID_ICELL_FILLTINT));
	EXPECT_EQ(x.text(0, 1), "");
	// Assigning again replaces the earlier result: without a side the top stroke returns to 1.0.
	// The text now comes along, but in a text model of the cell's own, so editing one cell cannot
	// change the other.
	to->assign(org, x.doc.db(), true, Tables::eNoSides, false);
	EXPECT_EQ(x.text(0, 1), "content");
	EXPECT_EQ(std::string(to->fProperties.find(IID_ICELL_TOPSTROKE_WIDTH)->write(cproperty::kContent)), "1.000000");
	EXPECT_NE(to->get_textmodel(), org->get_textmodel());
}

// A cell copy holds one property of each interface ID: of doubles in the
// original the last one, at the end of the list.
TEST(TableEdit, CellCopyKeepsTheLastOfDoubles)
{
	Table x(1, 2);
	ccell* org = x.t.GetCell(0, 0);
	org->fProperties.insert(new crealval(1.0, IID_ICELL_FILLTINT));
	org->fProperties.insert(new crealval(5.0, IID_ITABLE_SPACE_BEFORE));
	// The extra arguments let a second fill tint stand at the end of the list beside the first,
	// giving tint 1.0, space 5.0, tint 2.0.
	org->fProperties.insert(new crealval(2.0, IID_ICELL_FILLTINT), kNoPosition, true);
	ccell* to = x.t.GetCell(0, 1);
	to->assign(org, x.doc.db(), false, Tables::eNoSides, false);
	ASSERT_EQ(to->fProperties.length(), 2);
	// The earlier double is dropped rather than overwritten in its place, so the space property
	// moves to the front and the tint of 2.0 stays last.
	EXPECT_EQ(to->fProperties.GetClassN(0), IID_ITABLE_SPACE_BEFORE);
	EXPECT_EQ(to->fProperties.GetClassN(1), IID_ICELL_FILLTINT);
	EXPECT_EQ(std::string(to->fProperties.find(IID_ICELL_FILLTINT)->write(cproperty::kContent)), "2.000000");
}

TEST(TableEdit, AssignCellsCopiesTheTable)
{
	Table x(2, 2);
	x.t.fProperties.insert(new crealval(4.0, IID_ITABLE_SPACE_BEFORE));
	x.t.SetColWidth(1, PMReal(33.0));
	x.t.GetRow(1)->SetHeight(PMReal(12.0));
	x.t.fSkipLastFooter = true;
	ASSERT_EQ(x.t.Merge(GridArea(0, 0, 1, 2)), 0);
	x.text(1, 1, "cell");
	// The target has the same 2 by 2 size but its own UID and no merge, width or property set, so
	// what is checked below must come from assign_cells.
	ctablemodel copy(UIDRef(x.doc.db(), UID(6200)), nullptr, 2, 2, 0, 0, cstring(), nullptr);
	copy.assign_cells(&x.t);
	EXPECT_EQ(spans(&copy), "1x2 .|1x1 1x1|");
	EXPECT_DOUBLE_EQ(copy.GetColWidth(1).fRealValue, 33.0);
	EXPECT_DOUBLE_EQ(copy.GetRow(1)->GetHeight().fRealValue, 12.0);
	EXPECT_TRUE(copy.fSkipLastFooter);
	EXPECT_TRUE(copy.fProperties.find(IID_ITABLE_SPACE_BEFORE));
	EXPECT_EQ(std::string(copy.GetCellText(1, 1, ctextmodel::kPlain)), "cell");
	EXPECT_TRUE(copy.GetAutoGrow(0, 2));
	// One row with auto grow off makes the answer false for a range containing it. The range (0,
	// 2) includes row 1, while (0, 1) stops at row 0 and stays true.
	copy.GetRow(1)->SetAutoGrow(false);
	EXPECT_FALSE(copy.GetAutoGrow(0, 2));
	EXPECT_TRUE(copy.GetAutoGrow(0, 1));
}
