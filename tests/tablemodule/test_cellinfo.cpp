// The cell engine: binding, anchors, the slot accessors with their
// direction aliases and defaults, cell ids made unique in the run, the
// parent search, the child area, id sources and ident mappings.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "table_doc.h"

TEST(CellEngine, BindingAndDefaults)
{
	// No table: empty.
	cellinfo none(UIDRef::gNull, 1, 1, false);
	EXPECT_EQ(none.get_row(), -1);
	EXPECT_EQ(none.get_col(), -1);
	EXPECT_FALSE(none.isanchor());
	EXPECT_EQ(none.set_many(cellinfo::kRow, 1), -1);
	EXPECT_EQ(none.clear_tags2(), 11);
	EXPECT_EQ(none.read_identmappings(), -1);
	EXPECT_FALSE(none.set_id_sources(1, cellinfo::kID1));

	tmtest::TableDoc doc(3, 3);
	// Row 5 of a 3-row table: bound, reads the defaults, writes nothing.
	cellinfo out(doc.t, 5, 0, false);
	EXPECT_EQ(out.get_row(), 5);
	EXPECT_FALSE(out.isanchor());
	EXPECT_EQ(out.get_many(cellinfo::kCol), 0);
	EXPECT_EQ(std::string(out.get_group(cellinfo::kRow)), "");
	EXPECT_EQ(out.set_group(cellinfo::kRow, cstring("g")), -1);
	EXPECT_EQ(out.clear_tags2(), 0);

	// Covered cells are no anchors; the merged cell's top-left is.
	table::merge(doc.t, 1, 1, 3, 3, false);
	EXPECT_TRUE(cellinfo(doc.t, 1, 1, false).isanchor());
	EXPECT_FALSE(cellinfo(doc.t, 2, 2, false).isanchor());
	EXPECT_TRUE(cellinfo(doc.t, 0, 0, false).isanchor());
}

TEST(CellEngine, SelectorsAndSwitches)
{
	tmtest::TableDoc doc(2, 2);
	cellinfo ci(doc.t, 0, 1, false);
	for (cellinfo::slot_type tp : {cellinfo::kID2, cellinfo::kStringID, cellinfo::kAllIDMaps}) {
		EXPECT_EQ(ci.get_action(tp), 0);
		EXPECT_EQ(ci.set_action(tp, 5), -1);
	}
	EXPECT_EQ(ci.get_firstlast(cellinfo::kLoadCell), 0);
	// kEntry is the column, kCopy the row; other selectors read the row.
	doc.set(0, 1, kColGroup, "colgroup");
	EXPECT_EQ(std::string(ci.get_group(cellinfo::kEntry)), "colgroup");
	ci.set_id(cellinfo::kRow, idtype(4L, 0L, 0L, cstring("r")));
	EXPECT_EQ(std::string(ci.get_id(cellinfo::kCopy).s1), "r");
	ci.set_parent_id(cellinfo::kRow, idtype(3L, 9L));
	EXPECT_EQ(ci.get_parent_id(cellinfo::kLoadCell).l2, 9);
	EXPECT_EQ(ci.set_action(cellinfo::kRowsToOmit, 8), 0);
	EXPECT_EQ(ci.get_action(cellinfo::kRowsToOmit), 8);
	EXPECT_EQ(ci.get_action(cellinfo::kRow), 0);

	// The auto-remove switch stores its own number.
	EXPECT_EQ(ci.set_autoremove(5), 0);
	EXPECT_TRUE(ci.get_autoremove());
	tableattrs::set_tableattr(doc.t, kTableAutoRemove, 1, cstring(), idtype());
	EXPECT_FALSE(ci.get_autoremove());

	// The cell id: only its first two numbers.
	ci.set_cellid(idtype(1L, 2L, 3L, 4L));
	EXPECT_EQ(ci.get_cellid(), idtype(1L, 2L));

	// Id sources.
	ci.set_id_sources(5, cellinfo::kID1);
	ci.set_id_sources(9, cellinfo::kStringID);
	ci.set_id_sources(7, cellinfo::kID2);
	EXPECT_TRUE(ci.set_id_sources(4, cellinfo::kAllIDMaps));
	int32 type = 0, entry = 0, a = 0, b = 0, c = 0, s = 0;
	ci.get_id_sources(type, entry, a, b, c, s);
	EXPECT_EQ(std::to_string(type) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
			std::to_string(s),
		"0 5 7 0 9");
	cellinfo bare(doc.t, 1, 1, false);
	bare.get_id_sources(type, entry, a, b, c, s);
	EXPECT_EQ(type, 0);
}

TEST(CellEngine, HoldsShapesWhereItsListTextIsSet)
{
	tmtest::TableDoc doc(2, 2);
	doc.set(0, 0, kPreprocess, "pre");
	doc.set(1, 1, kPostprocess, "post");
	// A list text set and emptied again holds none.
	doc.set(1, 0, kPreprocess, "pre");
	doc.set(1, 0, kPreprocess, "");
	ctablemodel* m = table::model(doc.t);
	const struct {
		int32 row, col;
		CellAttrSlot slot;
		bool holds;
	} cases[] = {
		{0, 0, kPreprocess, true},
		{0, 0, kPostprocess, false},
		{1, 1, kPreprocess, false},
		{1, 1, kPostprocess, true},
		{1, 0, kPreprocess, false},
		// A cell without a record, a cell outside the table.
		{0, 1, kPostprocess, false},
		{5, 0, kPreprocess, false},
	};
	for (const auto& k : cases)
		EXPECT_EQ(cellinfo::holds_shapes(m, k.row, k.col, k.slot), k.holds) << k.row << " " << k.col << " " << k.slot;
	EXPECT_FALSE(cellinfo::holds_shapes(nullptr, 0, 0, kPreprocess));
}

TEST(CellEngine, CellIdsAreUniqueInTheRun)
{
	tmtest::TableDoc doc(2, 3);
	std::set<std::pair<long, long>> seen;
	for (int32 r = 0; r < 2; ++r)
		for (int32 c = 0; c < 3; ++c) {
			cellinfo ci(doc.t, r, c, false);
			ASSERT_EQ(ci.init_cellid(), 0);
			const idtype id = ci.get_cellid();
			EXPECT_GT(id.l1, 0);
			EXPECT_GT(id.l2, 0);
			seen.insert({id.l1, id.l2});
		}
	EXPECT_EQ(seen.size(), 6u);
}

TEST(CellEngine, ParentSearchAndChildArea)
{
	tmtest::TableDoc doc(4, 4);
	cellinfo gen(doc.t, 1, 1, false);
	gen.init_cellid();
	const idtype me = gen.get_cellid();
	// Columns 2 and 3 of row 1 and rows 2 and 3 of column 1 come from it.
	for (int32 c : {2, 3})
		cellinfo(doc.t, 1, c, false).set_parent_id(cellinfo::kCol, me);
	for (int32 r : {2, 3})
		cellinfo(doc.t, r, 1, false).set_parent_id(cellinfo::kRow, me);
	int32 row = 0, col = 0;
	cellinfo(doc.t, 1, 3, false).get_parent(cellinfo::kCol, row, col);
	EXPECT_EQ(row * 10 + col, 11);
	EXPECT_EQ(cellinfo(doc.t, 3, 1, false).get_parent(cellinfo::kRow), 1);
	// No parent id: -1 without searching; a parent in the own column is
	// never found.
	EXPECT_EQ(cellinfo(doc.t, 0, 0, false).get_parent(cellinfo::kCol), -1);
	cellinfo(doc.t, 2, 1, false).set_parent_id(cellinfo::kCol, me);
	EXPECT_EQ(cellinfo(doc.t, 2, 1, false).get_parent(cellinfo::kCol), -1);

	const GridArea area = gen.get_childarea();
	EXPECT_EQ(area.topRow, 1);
	EXPECT_EQ(area.leftCol, 1);
	EXPECT_EQ(area.bottomRow, 4);
	EXPECT_EQ(area.rightCol, 4);
	const GridArea none = cellinfo().get_childarea();
	EXPECT_EQ(none.topRow, -1);
	EXPECT_EQ(none.rightCol, -1);
}

TEST(CellEngine, IdentMappingsAndAssignment)
{
	tmtest::TableDoc doc(1, 2);
	cellinfo ci(doc.t, 0, 0, false);
	EXPECT_EQ(ci.read_identmappings(), -1);
	ci.GetIdentMappings().insert(new idtype(2L, 0L, 0L, cstring("A \"q\"")));
	ci.GetIdentMappings().insert(new idtype(12L, 0L, 0L, cstring("C:\\x")));
	EXPECT_EQ(ci.write_identmappings(), 0);
	EXPECT_EQ(doc.get(0, 0, kIdentMappings), "2 \"A \"\"q\"\"\" 12 \"C:\\\\x\"");
	cellinfo back(doc.t, 0, 0, false);
	EXPECT_EQ(back.read_identmappings(), 0);
	ASSERT_EQ(back.GetIdentMappings().length(), 2);
	EXPECT_EQ(std::string(back.GetIdentMappings().get_object(0)->s1), "A \"q\"");
	EXPECT_EQ(std::string(back.GetIdentMappings().get_object(1)->s1), "C:\\x");
	EXPECT_EQ(back.GetIdentMappings().get_object(1)->l1, 12);
	// A name first reads as the empty list; a trailing code is dropped.
	doc.set(0, 0, kIdentMappings, "\"A\" 2");
	back.read_identmappings();
	EXPECT_EQ(back.GetIdentMappings().length(), 0);
	doc.set(0, 0, kIdentMappings, "2 \"A\" 5");
	back.read_identmappings();
	EXPECT_EQ(back.GetIdentMappings().length(), 1);

	// Assignment keeps the target's working sets.
	cellinfo other(doc.t, 0, 1, false);
	other = back;
	EXPECT_TRUE(other == back);
	EXPECT_EQ(other.GetIdentMappings().length(), 0);
	EXPECT_EQ(other.get_col(), 0);
}
