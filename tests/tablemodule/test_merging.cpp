// Cell merging: equal neighbours (horizontal and vertical passes, full
// areas, group filters, placeholder-aware texts, alignment), similar rows of
// a generated block, the full area of an area and the clearing of contents.

#include <gtest/gtest.h>

#include <string>

#include "script/runtime/netweight.h"
#include "table_doc.h"

namespace {

shape_action merge_action(int32 xh = -1, bool vertical = true)
{
	shape_action a;
	a.set_id(cellinfo::kMergeEqualCells);
	a.dest = kDestTable;
	a.mergecell_params.xjustify_h = xh;
	a.mergecell_params.justify_v = vertical ? 1 : 0;
	return a;
}

int32 merge_all(tmtest::TableDoc& doc, const shape_action& a)
{
	const int32 rows = static_cast<int32>(table::rows(doc.t, table::kAllRows));
	const int32 cols = static_cast<int32>(table::columns(doc.t));
	return cellinfo(doc.t, 0, 0, false).merge_equal(&a, GridArea(0, 0, rows, cols));
}

}  // namespace

TEST(CellMerging, EqualNeighbours)
{
	struct row {
		const char* name;
		long rows, cols;
		std::initializer_list<const char*> words;
		bool vertical;
		int32 xjustify;
		std::vector<std::pair<std::pair<int32, int32>, const char*>> spans;
	};
	const row rows[] = {
		{"two equal cells", 1, 2, {"A", "A"}, true, -1, {{{0, 0}, "0 0 2 1"}}},
		{"runs of a row", 1, 5, {"A", "A", "B", "B", "B"}, true, -1, {{{0, 0}, "0 0 2 1"}, {{0, 2}, "2 0 5 1"}}},
		{"runs with alignment", 1, 5, {"A", "A", "A", "B", "B"}, false, 0,
			{{{0, 0}, "0 0 3 1"}, {{0, 3}, "3 0 5 1"}}},
		{"rows then columns", 3, 2, {"A", "A", "B", "C", "B", "C"}, true, -1,
			{{{0, 1}, "0 0 2 1"}, {{2, 0}, "0 1 1 3"}, {{2, 1}, "1 1 2 3"}}},
		{"nothing equal", 2, 2, {"A", "B", "C", "D"}, true, -1, {{{1, 1}, "1 1 2 2"}}},
	};
	for (const row& r : rows) {
		tmtest::TableDoc doc(r.rows, r.cols);
		doc.texts(r.words);
		EXPECT_EQ(merge_all(doc, merge_action(r.xjustify, r.vertical)), 0) << r.name;
		for (const auto& [at, want] : r.spans)
			EXPECT_EQ(doc.span(at.first, at.second), want) << r.name;
	}
	// The merged cell keeps the text of its first cell once.
	tmtest::TableDoc doc(1, 2);
	doc.texts({"A", "A"});
	merge_all(doc, merge_action());
	EXPECT_EQ(doc.text(0, 0), "A");
}

TEST(CellMerging, EdgesOfEqualMerging)
{
	// A one-cell area changes nothing.
	tmtest::TableDoc one(1, 2);
	one.texts({"A", "A"});
	const shape_action a = merge_action();
	EXPECT_EQ(cellinfo(one.t, 0, 0, false).merge_equal(&a, GridArea(0, 0, 1, 1)), 0);
	EXPECT_EQ(one.span(0, 0), "0 0 1 1");
	// Equal neighbours whose full areas end in different rows stay apart.
	tmtest::TableDoc tall(2, 2);
	tall.texts({"A", "A", "x", "y"});
	table::merge(tall.t, 1, 0, 2, 2, false);
	EXPECT_EQ(merge_all(tall, merge_action(-1, false)), 0);
	EXPECT_EQ(tall.span(0, 0), "0 0 1 1");
	// A candidate outside the group filter ends the run; the first cell of
	// a run is not filtered.
	tmtest::TableDoc grouped(1, 3);
	grouped.texts({"A", "A", "A"});
	grouped.set(0, 1, kGroups, "\"G\"");
	grouped.set(0, 2, kGroups, "\"H\"");
	shape_action g = merge_action();
	g.groups = 1;
	g.memberOf = cstring("\"G\"");
	EXPECT_EQ(merge_all(grouped, g), 0);
	EXPECT_EQ(grouped.span(0, 0), "0 0 2 1");
	EXPECT_EQ(grouped.span(0, 2), "2 0 3 1");
	// Compared by their net-weight strings, typographic and plain quotes
	// are equal.
	tmtest::TableDoc quotes(1, 2);
	quotes.texts({"\xE2\x80\x9C" "A" "\xE2\x80\x9D", "\"A\""});
	shape_action q = merge_action();
	EXPECT_EQ(merge_all(quotes, q), 0);
	EXPECT_EQ(quotes.span(0, 0), "0 0 1 1");
	q.mergecell_params.cmpPlaceholders = 3;
	EXPECT_EQ(merge_all(quotes, q), 0);
	EXPECT_EQ(quotes.span(0, 0), "0 0 2 1");
	EXPECT_EQ(std::string(text::get_netweight_string(cstring("a\xE2\x80\x94" "b"), false, true)), "a-b");
	EXPECT_EQ(std::string(text::get_netweight_string(cstring(), false, false)), "<0x200C>");
	// Without a table: -1.
	EXPECT_EQ(cellinfo().merge_equal(&a, GridArea(0, 0, 2, 2)), -1);
}

TEST(CellMerging, SimilarRows)
{
	// A block of three generated rows marked 1, 2, 3 under a row above it,
	// in the middle column: from the row above to the block's last row.
	tmtest::TableDoc doc(5, 3);
	for (int32 r = 1; r <= 3; ++r)
		for (int32 c = 0; c < 3; ++c)
			cellinfo(doc.t, r, c, false).set_firstlast(cellinfo::kRow, r);
	EXPECT_EQ(cellinfo(doc.t, 1, 1, false).merge_similar(cellinfo::kRow), 0);
	EXPECT_EQ(doc.span(1, 1), "1 0 2 4");
	// In column 0 nothing walks upward.
	tmtest::TableDoc edge(5, 3);
	for (int32 r = 1; r <= 3; ++r)
		for (int32 c = 0; c < 3; ++c)
			cellinfo(edge.t, r, c, false).set_firstlast(cellinfo::kRow, r);
	EXPECT_EQ(cellinfo(edge.t, 1, 0, false).merge_similar(cellinfo::kRow), 0);
	EXPECT_EQ(edge.span(1, 0), "0 1 1 4");
	EXPECT_EQ(cellinfo().merge_similar(cellinfo::kRow), -1);
}

TEST(CellMerging, FullAreaAndClearing)
{
	tmtest::TableDoc doc(4, 5);
	table::merge(doc.t, 1, 1, 4, 3, false);
	cellinfo ci(doc.t, 0, 0, false);
	const GridArea f = ci.get_fullarea(GridArea(2, 2, 3, 3));
	EXPECT_EQ(f.topRow, 1);
	EXPECT_EQ(f.leftCol, 1);
	EXPECT_EQ(f.bottomRow, 3);
	EXPECT_EQ(f.rightCol, 4);
	doc.texts({"a", "b", "c", "d", "e", "f", "g"});
	EXPECT_EQ(ci.clear_content(GridArea(0, 0, 2, 2)), 0);
	EXPECT_EQ(doc.text(0, 0), "");
	EXPECT_EQ(doc.text(1, 1), "");
	EXPECT_EQ(doc.text(0, 2), "c");
	EXPECT_EQ(cellinfo().clear_content(GridArea(0, 0, 1, 1)), -1);
	// table::justification: 12 for an area it cannot adjust, else -1.
	EXPECT_EQ(table::justification(doc.t, 0, 0, 1, 1, 0, 0), -1);
	EXPECT_EQ(table::justification(doc.t, 9, 9, 10, 10, 0, 0), 12);
}
