// The table operations of the script module on a table in a story of a
// one-page document: address normalisation, removing rows and columns,
// header and footer borders, merging, the cell bound of insertions, the
// image tag, the overset position and the attribute slots.

#include <gtest/gtest.h>

#include <string>

#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "script/interpreter/cscript.h"
#include "text/ctextmodel.h"

#include "../common/item_doc.h"

namespace {

// Exercises the table functions on a document that also owns a text story, in which make creates
// the tables. Each test builds its own fixture, changes the table through the ref it got, and
// reads row counts, areas or attributes back to see whether a refused call left things alone. The
// last test goes through the script interpreter instead, where creating a table must also update
// the script's text range.
struct TableDoc : itemtest::Doc {
	// The base class is built first, so d is ready for this initialiser, and the story is
	// destroyed before the document it points into.
	ctextmodel story{UIDRef(&d->fDB, UID(700)), &d->fDB, nullptr};
	// The row count includes header rows: make(5, 3, 2) has five rows, two of them header. A
	// refused creation shows as the null ref, not as an error code.
	UIDRef make(long rows, long cols, int header = 0, int footer = 0)
	{
		return table::create(&story, -1, rows, cols, PMReal(20.0), PMReal(30.0), header, footer);
	}
};

struct area_case {
	long top, left, bottom, right;
	bool ok;
	// Compared only when ok is true; what a refused area holds afterwards is left open.
	GridArea want;
};

TEST(ScriptTables, JustifyCellsNormalisesAreas)
{
	TableDoc doc;
	const UIDRef t = doc.make(3, 4);
	ASSERT_NE(t, UIDRef::gNull);
	// Bottom and right are exclusive, and -1 there means up to the end: {1, 2, 2, -1} on 3 by 4
	// becomes row 1, columns 2 and 3. Values outside are clamped, but an area left without cells
	// is refused, as with top 2 and bottom 2, or left 4 in four columns.
	const area_case cases[] = {
		{0, 0, -1, -1, true, GridArea(0, 0, 3, 4)},
		{1, 2, 2, -1, true, GridArea(1, 2, 2, 4)},
		{-5, -5, 9, 9, true, GridArea(0, 0, 3, 4)},
		{2, 0, 2, -1, false, GridArea()},
		{0, 4, -1, -1, false, GridArea()},
		{3, 0, -1, -1, false, GridArea()},
	};
	for (const area_case& c : cases) {
		GridArea a(static_cast<int32>(c.top), static_cast<int32>(c.left), static_cast<int32>(c.bottom),
			static_cast<int32>(c.right));
		EXPECT_EQ(table::justify_cells(t, a), c.ok) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
		if (c.ok) {
			EXPECT_EQ(a, c.want) << c.top << " " << c.left;
		}
	}
	// In an address, -1 is the last row or column itself, hence (2, 3) and not the exclusive (3,
	// 4) of an area.
	GridAddress last(-1, -1);
	EXPECT_TRUE(table::justify_cells(t, last));
	EXPECT_EQ(last, GridAddress(2, 3));
	EXPECT_FALSE(table::justify_cells(UIDRef::gNull, last));
}

TEST(ScriptTables, RowsKeepOneBodyRowAndColumnsOneColumn)
{
	TableDoc doc;
	const UIDRef t = doc.make(5, 3, 2);
	// Taking all rows would leave no body row, so the call is refused whole and the count stays 5.
	EXPECT_EQ(table::remove_rows(t, 0, -1), table::tableIndexErr);
	EXPECT_EQ(table::rows(t, table::kAllRows), 5);
	// Here -1 does not stand for the last row, unlike in justify_cells; it is refused.
	EXPECT_EQ(table::insert_rows(t, -1, 1, Tables::eAfter, PMReal(0.0)), -1);
	EXPECT_EQ(table::resize_rows(t, 0, -1, PMReal(0.0), PMReal(-1.0), PMReal(-1.0)), -1);
	// The four rows taken include both header rows, so the one left is a body row and the header
	// count falls to 0.
	EXPECT_EQ(table::remove_rows(t, 0, 4), 0);
	EXPECT_EQ(table::rows(t, table::kBodyRows), 1);
	EXPECT_EQ(table::rows(t, table::kHeaderRows), 0);
	EXPECT_EQ(table::remove_cols(t, 0, -1), table::tableIndexErr);
	EXPECT_EQ(table::remove_cols(t, 0, 2), 0);
	EXPECT_EQ(table::columns(t), 1);
}

TEST(ScriptTables, HeaderAndBodyBorders)
{
	TableDoc doc;
	const UIDRef t = doc.make(4, 2);
	// Ten is cut to three, since one of the four rows must remain body.
	EXPECT_EQ(table::convert_to_headerrows(t, 10), 0);
	EXPECT_EQ(table::rows(t, table::kHeaderRows), 3);
	// Turning row 0 into body would leave header rows beneath a body row. Converting from row 1 on
	// is accepted and keeps row 0 as header.
	EXPECT_EQ(table::convert_to_bodyrows(t, 0, 1), table::tableIndexErr);
	EXPECT_EQ(table::convert_to_bodyrows(t, 1, 2), 0);
	EXPECT_EQ(table::rows(t, table::kHeaderRows), 1);
}

TEST(ScriptTables, MergeWidensOnlyWhenAsked)
{
	TableDoc doc;
	const UIDRef t = doc.make(4, 4);
	// The arguments run left, top, right, bottom, column first, while GridArea starts with the
	// row. The square calls hide this; the result of fix_area_for_merge below depends on it.
	EXPECT_EQ(table::merge(t, 0, 0, 2, 2, false), 0);
	// Lies wholly inside the cell just merged, which counts as success.
	EXPECT_EQ(table::merge(t, 0, 0, 1, 1, false), 0);
	// Columns 1 and 2 of rows 0 and 1 cut through the merged cell, so without widening the merge
	// fails.
	EXPECT_EQ(table::merge(t, 1, 0, 3, 2, false), table::cannotMergeCellsErr);
	// Cell (1, 1) is covered by the merged cell but is not its top left.
	EXPECT_EQ(table::unmerge(t, 1, 1), -1);
	// Widening takes in the whole earlier cell: columns 1 to 2 become 0 to 2, over rows 0 and 1.
	EXPECT_EQ(table::merge(t, 1, 0, 3, 2, true), 0);
	// One cell, row 0 and column 1, grows to the merged cell around it, two rows by three columns.
	GridArea a(0, 1, 1, 2);
	table::fix_area_for_merge(t, a);
	EXPECT_EQ(a, GridArea(0, 0, 2, 3));
}

TEST(ScriptTables, CountsFromScriptsStayWithinTheCellBound)
{
	TableDoc doc;
	EXPECT_EQ(doc.make(100000000, 1), UIDRef::gNull);
	const UIDRef t = doc.make(2, 2);
	EXPECT_EQ(table::insert_rows(t, 0, 100000000, Tables::eAfter, PMReal(0.0)), -108);
	EXPECT_EQ(table::insert_cols(t, 0, ctablemodel::kMaxTableCells, Tables::eAfter, PMReal(0.0)), -108);
	EXPECT_EQ(table::rows(t, table::kAllRows), 2);
	EXPECT_EQ(table::columns(t), 2);
	// The same kind of call with a small count succeeds, so the refusals above come from the size.
	EXPECT_EQ(table::insert_rows(t, 0, 2, Tables::eAfter, PMReal(0.0)), 0);
	EXPECT_EQ(table::rows(t, table::kAllRows), 4);
}

TEST(ScriptTables, ImageTagQuotesThePathOrRefusesIt)
{
	struct tag_case {
		const char* path;
		long result;
		const char* tag;
	};
	// The path goes in single quotes, or in double ones if it contains a single quote. With both
	// kinds inside, or with angle brackets that would clash with the tag's own, it is refused and
	// the tag stays empty. Backslashes become slashes.
	const tag_case cases[] = {
		{"/a/x.jpg", 0, "%!TT<in: 120.000000, 40.000000, '/a/x.jpg', 5, 0.000000></in>"},
		{"/a/it's.jpg", 0, "%!TT<in: 120.000000, 40.000000, \"/a/it's.jpg\", 5, 0.000000></in>"},
		{"C:\\a\\x.jpg", 0, "%!TT<in: 120.000000, 40.000000, 'C:/a/x.jpg', 5, 0.000000></in>"},
		{"/a/it's \"x\".jpg", table::fileNotFoundErr, ""},
		{"/a/<x>.jpg", table::fileNotFoundErr, ""},
	};
	for (const tag_case& c : cases) {
		cstring tag;
		EXPECT_EQ(table::image_tag(cstring(c.path), 120, 40, 5, 0, -2, 4, false, 0, 0, 0, tag), c.result) << c.path;
		EXPECT_EQ(std::string(tag), c.tag) << c.path;
	}
	cstring tag;
	// Index 0 and a true flag bring in the clip attributes; the rows above, with -2 and false,
	// have none.
	table::image_tag(cstring("/x.jpg"), 1, 2, 5, 0, 0, 4, true, 0, 0, 0, tag);
	EXPECT_EQ(std::string(tag), "%!TT<in: 1.000000, 2.000000, '/x.jpg', 5, 0.000000, clipindex 0, clipflags 4, "
								"cliptoframe, cliptolerance 0.000000, clipminpath 0.000000, clipinset 0.000000></in>");
}

TEST(ScriptTables, OversetPositionClampsTheShare)
{
	// Positions count from 1: half of 200 is 100, plus 1 gives 101. Shares are held between 0 and
	// 100 percent, so 250 gives 201 and -10 gives 1.
	EXPECT_EQ(table::overset_position(200, 50.0), 101);
	EXPECT_EQ(table::overset_position(200, 250.0), 201);
	EXPECT_EQ(table::overset_position(200, -10.0), 1);
}

// The four slot accessors: reads preset their outputs and never make a
// record, writes make one; a missing table or cell answers -1.
TEST(ScriptTables, AttributeAccessors)
{
	TableDoc doc;
	const UIDRef t = doc.make(2, 2);
	// The outputs start with other values so that the presets show. Of the id only l1 is cleared;
	// l2 keeps its 9.
	int32 v = 5;
	cstring s("x");
	idtype id(4L, 9L, 0L, cstring("keep"));
	EXPECT_EQ(tableattrs::get_cellattr(t, 1, 0, kGroups, v, s, id), -1);
	EXPECT_EQ(v, 0);
	EXPECT_EQ(std::string(s), "");
	EXPECT_EQ(id.l1, 0);
	EXPECT_EQ(id.l2, 9);
	EXPECT_EQ(tableattrs::get_tableattr(t, kTableInfo1, v, s, id), -1);

	EXPECT_EQ(tableattrs::set_cellattr(t, 1, 0, kGroups, 0, cstring("A B"), idtype()), 0);
	EXPECT_EQ(tableattrs::get_cellattr(t, 1, 0, kGroups, v, s, id), 0);
	EXPECT_EQ(std::string(s), "A B");
	// A slot of the other record reads as the preset.
	EXPECT_EQ(tableattrs::get_cellattr(t, 1, 0, kTableID, v, s, id), 0);
	EXPECT_EQ(id.l1, 0);
	EXPECT_EQ(tableattrs::set_cellattr(t, 5, 0, kGroups, 0, cstring("A"), idtype()), -1);
	EXPECT_EQ(tableattrs::set_cellattr(UIDRef::gNull, 0, 0, kGroups, 0, cstring("A"), idtype()), -1);

	// The backslash comes back unchanged, unlike in an image tag.
	EXPECT_EQ(tableattrs::set_tableattr(t, kTableInfo1, 0, cstring("C:\\new"), idtype()), 0);
	EXPECT_EQ(tableattrs::get_tableattr(t, kTableInfo1, v, s, id), 0);
	EXPECT_EQ(std::string(s), "C:\\new");

	// The same on a table model looked up once (none: -1), and reads from a
	// cell's record found once: a cell never written has none.
	ctablemodel* m = table::model(t);
	ctablemodel* none = nullptr;
	EXPECT_EQ(tableattrs::get_cellattr(m, 1, 0, kGroups, v, s, id), 0);
	EXPECT_EQ(std::string(s), "A B");
	EXPECT_EQ(tableattrs::get_cellattr(none, 1, 0, kGroups, v, s, id), -1);
	EXPECT_EQ(tableattrs::set_cellattr(none, 1, 0, kGroups, 0, cstring("A"), idtype()), -1);
	EXPECT_EQ(tableattrs::set_tableattr(m, kTableInfo1, 0, cstring("again"), idtype()), 0);
	EXPECT_EQ(tableattrs::get_tableattr(m, kTableInfo1, v, s, id), 0);
	EXPECT_EQ(std::string(s), "again");
	EXPECT_EQ(tableattrs::get_tableattr(none, kTableInfo1, v, s, id), -1);
	EXPECT_EQ(tableattrs::cell_record(m, 0, 1), nullptr);
	EXPECT_EQ(tableattrs::cell_record(none, 1, 0), nullptr);
	IDataLinkTableAttr* record = tableattrs::cell_record(m, 1, 0);
	ASSERT_NE(record, nullptr);
	EXPECT_EQ(tableattrs::get_cellattr(record, kGroups, v, s, id), 0);
	EXPECT_EQ(std::string(s), "A B");
	// Earlier reads have overwritten these, so they are set again to show that a null record
	// presets them too.
	v = 5;
	id = idtype(4L, 9L, 0L, cstring("keep"));
	EXPECT_EQ(tableattrs::get_cellattr(tableattrs::cell_record(m, 0, 1), kGroups, v, s, id), -1);
	EXPECT_EQ(v, 0);
	EXPECT_EQ(std::string(s), "");
	EXPECT_EQ(id.l1, 0);
	EXPECT_EQ(id.l2, 9);
	// Made on request for an existing cell, then written through.
	IDataLinkTableAttr* made = tableattrs::cell_record(m, 0, 1, true);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(tableattrs::cell_record(m, 0, 1), made);
	// Asking for creation makes a record for an existing cell but does not extend the table to row
	// 7.
	EXPECT_EQ(tableattrs::cell_record(m, 7, 1, true), nullptr);
	EXPECT_EQ(tableattrs::set_cellattr(made, kGroups, 0, cstring("C"), idtype()), 0);
	EXPECT_EQ(tableattrs::get_cellattr(t, 0, 1, kGroups, v, s, id), 0);
	EXPECT_EQ(std::string(s), "C");
	EXPECT_EQ(tableattrs::set_cellattr(static_cast<IDataLinkTableAttr*>(nullptr), kGroups, 0, cstring("C"), idtype()),
		-1);
}

}  // namespace

namespace {

// A table made inside a placeholder's range: the range grows by what the
// story gained; an empty range stays empty.
TEST(ScriptTables, PlaceholderRangeKeepsStepWithTheStory)
{
	for (const int len : {5, 0}) {
		TableDoc doc;
		doc.story.insert_text(cstring("Hello world"), 0, false, nullptr, false, cstring(), ctextmodel::kLeft);
		// Measured after the text is in, so the growth of 11 below is the table's alone; that
		// "Hello world" also has 11 characters is chance.
		const int32 before = doc.story.GetPrimaryStoryThreadSpan();
		script::cscript s(nullptr, &doc.story, 0, len, 1 << 16, nullptr, "", -2000);
		testing::internal::CaptureStdout();
		const bool ok = s.run("int main () { Table t = table::alloc (); printf (\"%d\", table::create (t, 0, 1, 1, 2)); "
							  "return 0; }",
			false);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "0");
		EXPECT_TRUE(ok);
		const int32 grown = doc.story.GetPrimaryStoryThreadSpan() - before;
		EXPECT_EQ(grown, 11);
		// A range of 5 becomes 16. The empty one stays 0 although the story grew just as much and
		// the table was made.
		EXPECT_EQ(s.fLen, len == 0 ? 0 : len + grown) << len;
		EXPECT_EQ(s.fStart, 0);
		EXPECT_EQ(table::count(&doc.story, -1, -1), 1);
	}
}

}  // namespace
