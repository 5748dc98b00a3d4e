// Shape-action records and the cell's action lists: the stored text form
// (written, read, markers, parameter blocks), names, the destination map,
// loading, pruning, the combined list and storing an edited one.

#include <gtest/gtest.h>

#include <string>

#include "table_doc.h"
#include "tablemodule/datapanel.h"
#include "tables/tablelists.h"

namespace {

std::string dump(const shape_action& a)
{
	cstring s;
	a.dump(s);
	return s;
}

// The first action of text (default when none is read).
bool read_one(const std::string& text, shape_action& a)
{
	const cstring t(text);
	cscanner sc = tablelists::scanner(t);
	return a.scan(&sc);
}

}  // namespace

TEST(ShapeActions, TextForm)
{
	struct row {
		const char* name;
		void (*make)(shape_action&);
		const char* text;
	};
	const row rows[] = {
		{"merge for a group",
			[](shape_action& a) {
				a.set_id(cellinfo::kMergeEqualCells);
				a.dest = kDestTableCells;
				a.start = 1;
				a.memberOf = tablelists::quoted(cstring("Total"));
			},
			"-105 0 8 0 0 0 0 0 0 0 0 0 0 \"\"\"Total\"\"--PNC-- -1 -1 -1 -1 1 1 0 0\" \"\" "},
		{"switched off",
			[](shape_action& a) {
				a.set_id(7);
				a.dest = kDestSelf;
				a.start = 1;
				a.enabled = 0;
				a.notMemberOf = tablelists::quoted(cstring("Head"));
			},
			"7 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\"\"--000--\"\" \"\"Head\"\"\" "},
		{"start written one less",
			[](shape_action& a) {
				a.set_id(-106);
				a.start = 0;
				a.startcol = 5;
			},
			"-106 0 1 0 0 0 0 5 0 0 -1 0 0 \"\" \"\" "},
		{"fit parameters",
			[](shape_action& a) {
				a.set_id(cellinfo::kFitCols);
				a.start = 5;
				a.fitcol_params.canShrink = 1;
			},
			"-104 0 1 0 0 0 0 0 0 0 4 0 0 \"--PNC-- 0 1\" \"\" "},
		{"backslash doubled", [](shape_action& a) { a.memberOf = cstring("\"a\\b\""); a.start = 1; },
			"0 0 1 0 0 0 0 0 0 0 0 0 0 \"\"\"a\\\\b\"\"\" \"\" "},
	};
	for (const row& r : rows) {
		shape_action a;
		r.make(a);
		EXPECT_EQ(dump(a), r.text) << r.name;
		shape_action b;
		ASSERT_TRUE(read_one(r.text, b)) << r.name;
		EXPECT_EQ(dump(b), r.text) << r.name;
		EXPECT_EQ(b.enabled, a.enabled) << r.name;
		EXPECT_EQ(b.start, a.start) << r.name;
		EXPECT_EQ(std::string(b.memberOf), std::string(a.memberOf)) << r.name;
		EXPECT_EQ(std::string(b.notMemberOf), std::string(a.notMemberOf)) << r.name;
	}
}

TEST(ShapeActions, ReadingRules)
{
	// An enabled action whose non-member list begins with a group named
	// --000-- reads as switched off without that name.
	shape_action a;
	ASSERT_TRUE(read_one("2 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\"\"--000--\"\" \"\"X\"\"\" ", a));
	EXPECT_EQ(a.enabled, 0);
	EXPECT_EQ(std::string(a.notMemberOf), "\"X\"");
	// Six merge parameters: the last two 0; the old marker reads the same
	// and is written back with the new one.
	shape_action m;
	ASSERT_TRUE(read_one("-105 0 7 0 0 0 0 0 0 0 0 0 0 \"<<p&c>> 3 4 5 6 0 1\" \"\" ", m));
	EXPECT_EQ(m.mergecell_params.xjustify_h, 3);
	EXPECT_EQ(m.mergecell_params.justify_v, 1);
	EXPECT_EQ(m.mergecell_params.cmpPlaceholders, 0);
	EXPECT_EQ(m.mergecell_params.checkPageBreaks, 0);
	EXPECT_NE(dump(m).find("\"--PNC-- 3 4 5 6 0 1 0 0\""), std::string::npos);
	// A group name holding the marker cuts the list there.
	shape_action g;
	ASSERT_TRUE(read_one("3 0 2 0 0 0 0 0 0 0 0 0 0 \"\"\"a--PNC--b\"\"\" \"\" ", g));
	EXPECT_EQ(std::string(g.memberOf), "\"a");
	// Malformed: a word where a number belongs, a missing field.
	shape_action bad;
	EXPECT_FALSE(read_one("-105 0 x", bad));
	EXPECT_FALSE(read_one("-105 0 2 0 0 0 0 0 0 0 0 0 0 \"\"", bad));
	EXPECT_FALSE(read_one("", bad));
	EXPECT_FALSE(bad.scan(nullptr));
}

TEST(ShapeActions, NamesAndDestinations)
{
	shape_action a;
	for (int32 id : {0, -107}) {
		a.set_id(id);
		EXPECT_EQ(std::string(a.name), "Unknown shape action");
	}
	a.set_id(-103);
	EXPECT_EQ(std::string(a.name), "Equal column width");
	a.set_id(12);
	EXPECT_EQ(std::string(a.name), "ID 12");
	DataPanel::stShapeActions.insert(new DataPanel::action(12, cstring("Twelve"), cstring(), cstring()));
	a.set_id(12);
	EXPECT_EQ(std::string(a.name), "Twelve");
	DataPanel::stShapeActions.clear(true);
	// Copies never keep the global id.
	a.globalID = 9;
	shape_action b(&a, 1, true);
	EXPECT_EQ(b.globalID, 0);
	EXPECT_EQ(b.when, 1);
	EXPECT_TRUE(b.forTable);

	EXPECT_EQ(cellinfo::ShapeDestOfIndex(10), kDestUndef);
	EXPECT_EQ(cellinfo::ShapeDestOfIndex(-1), kDestUndef);
	EXPECT_EQ(cellinfo::ShapeDestOfIndex(0), kDestTable);
	EXPECT_EQ(cellinfo::IndexOfShapeDest(kDestUndef), 2);
	EXPECT_EQ(cellinfo::IndexOfShapeDest(kDestLast), -1);
}

// The list text of one action per destination, in order.
std::string list_of(std::initializer_list<std::pair<int32, int32>> idDest)
{
	cstring text;
	for (const auto& [id, dest] : idDest) {
		shape_action a;
		a.set_id(id);
		a.dest = dest;
		a.start = 1;
		a.dump(text);
	}
	return text;
}

std::string dests(shape_actions& l)
{
	std::string out;
	for (shape_action* a = l.first(); a; a = l.next())
		out += std::to_string(a->dest) + " ";
	return out;
}

TEST(CellActionLists, Pruning)
{
	tmtest::TableDoc doc(2, 2);
	const std::string six =
		list_of({{1, kDestPreRow}, {2, kDestPreCol}, {3, kDestSelf}, {4, kDestCol}, {5, kDestRow}, {6, kDestArea}});
	struct row {
		cellinfo::slot_type typ;
		cellinfo::shape_reset_type what;
		std::string list;
		const char* kept;
	};
	const row rows[] = {
		{cellinfo::kRow, cellinfo::kResetAtParentChange, six, "0 2 4 "},
		{cellinfo::kCol, cellinfo::kResetAtParentChange, six, "1 2 3 "},
		{cellinfo::kCol, cellinfo::kResetAreaShapes, six, "1 2 3 "},
		{cellinfo::kRow, cellinfo::kResetFirstCellShapes, six, "0 2 4 "},
		{cellinfo::kCol, cellinfo::kResetAtParentChange, list_of({{cellinfo::kBroadenToFrame, kDestCol},
			{cellinfo::kEqualCols, kDestCol}, {cellinfo::kFitCols, kDestCol}}), "3 "},
		{cellinfo::kRow, cellinfo::kResetAtParentChange, list_of({{1, kDestUndef}, {2, kDestTable}}), ""},
	};
	for (const row& r : rows) {
		doc.set(0, 0, kPreprocess, r.list.c_str());
		cellinfo ci(doc.t, 0, 0, false);
		EXPECT_EQ(ci.clear_preactions(r.typ, r.what), 0);
		ci.get_preactions();
		EXPECT_EQ(dests(ci.actions().pre), r.kept) << r.list;
	}
	// kResetAll stores the empty text and leaves the loaded list.
	doc.set(0, 0, kPreprocess, six.c_str());
	cellinfo ci(doc.t, 0, 0, false);
	ci.get_preactions();
	EXPECT_EQ(ci.clear_preactions(cellinfo::kRow, cellinfo::kResetAll), 0);
	EXPECT_EQ(doc.get(0, 0, kPreprocess), "");
	EXPECT_EQ(ci.actions().pre.length(), 6);
	// Unbound: -1.
	cellinfo none;
	EXPECT_EQ(none.clear_postactions(cellinfo::kRow, cellinfo::kResetAll), -1);
	EXPECT_EQ(none.get_shapeactions(true)->length(), 0);
}

TEST(CellActionLists, CombinedList)
{
	tmtest::TableDoc doc(1, 1);
	tableattrs::set_tableattr(doc.t, kTablePreprocess, 0, cstring(list_of({{1, 2}, {2, 2}})), idtype());
	doc.set(0, 0, kPreprocess, list_of({{3, 2}, {4, 2}, {5, 2}}).c_str());
	doc.set(0, 0, kPostprocess, list_of({{6, 2}}).c_str());
	tableattrs::set_tableattr(doc.t, kTablePostprocess, 0, cstring(list_of({{7, 2}, {8, 2}})), idtype());
	cellinfo ci(doc.t, 0, 0, false);
	EXPECT_EQ(ci.get_shapeactions(false)->length(), 4);
	EXPECT_EQ(ci.actions().shapes.first()->id, 3);
	shape_actions* all = ci.get_shapeactions(true);
	ASSERT_EQ(all->length(), 8);
	std::string ids;
	for (shape_action* a = all->first(); a; a = all->next())
		ids += std::to_string(a->id);
	EXPECT_EQ(ids, "12345678");
	const StringList* positions = ci.get_shapes();
	EXPECT_EQ(const_cast<StringList*>(positions)->length(), 8);
	EXPECT_EQ(std::string(*const_cast<StringList*>(positions)->get_object(2)), "2");

	// The post record keeps its place; a record moved from pre to post is
	// stored in the post list.
	shape_action* post = all->get_object(5);
	int32 newPos = 0;
	EXPECT_EQ(ci.shapeactions_changed(true, newPos, post), 0);
	EXPECT_EQ(newPos, 5);
	ci.get_shapeactions(true)->get_object(2)->when = 1;
	EXPECT_EQ(ci.shapeactions_changed(true, newPos, nullptr), 0);
	EXPECT_EQ(newPos, -1);
	cellinfo again(doc.t, 0, 0, false);
	again.get_postactions();
	again.get_preactions();
	EXPECT_EQ(again.actions().post.length(), 2);
	EXPECT_EQ(again.actions().pre.length(), 2);

	// A readable record followed by a rejected text loads one record and
	// returns the whole text.
	const std::string text = list_of({{9, 2}}) + "junk";
	doc.set(0, 0, kPreprocess, text.c_str());
	EXPECT_EQ(std::string(again.get_preactions()), text);
	EXPECT_EQ(again.actions().pre.length(), 1);
}

namespace {

// The slots set_parent and set_groups write, of every cell, as one text.
std::string parent_slots(const UIDRef& t)
{
	static const CellAttrSlot kSlots[] = {kRowParentID, kColParentID, kRowFirstLast, kColFirstLast, kRowActionID,
		kColActionID, kPreprocess, kPostprocess};
	std::string out;
	for (int32 r = 0; r < table::rows(t, table::kAllRows); ++r)
		for (int32 c = 0; c < table::columns(t); ++c)
			for (CellAttrSlot slot : kSlots) {
				int32 v = 0;
				cstring s;
				idtype id;
				const int32 e = tableattrs::get_cellattr(t, r, c, slot, v, s, id);
				out += std::to_string(e) + ":" + std::to_string(v) + ":" + std::string(s) + ":" +
					std::to_string(id.l1) + "," + std::to_string(id.l2) + ";";
			}
	return out;
}

// A 3 x 3 table whose cells hold actions, marks and lists of every
// destination (some cells without any slot).
void fill_for_parent(tmtest::TableDoc& doc)
{
	const std::string six =
		list_of({{1, kDestPreRow}, {2, kDestPreCol}, {3, kDestSelf}, {4, kDestCol}, {5, kDestRow}, {6, kDestArea}});
	const std::string cols = list_of({{cellinfo::kBroadenToFrame, kDestCol}, {cellinfo::kFitCols, kDestCol}});
	for (int32 r = 0; r < 3; ++r)
		for (int32 c = 0; c < 3; ++c) {
			if (r == 2 && c == 2)
				continue;
			tableattrs::set_cellattr(doc.t, r, c, kRowActionID, 30 + r, cstring(), idtype());
			tableattrs::set_cellattr(doc.t, r, c, kColActionID, 40 + c, cstring(), idtype());
			tableattrs::set_cellattr(doc.t, r, c, kRowFirstLast, 1 + c, cstring(), idtype());
			tableattrs::set_cellattr(doc.t, r, c, kColFirstLast, 1 + r, cstring(), idtype());
			if ((r + c) % 2 == 0)
				doc.set(r, c, kPreprocess, six.c_str());
			doc.set(r, c, kPostprocess, (c == 1 ? cols : six).c_str());
		}
}

}  // namespace

// set_parent writes each cell through its record: the same slots, lists and
// results as the cell-by-cell writes of the handle.
TEST(CellActionLists, SetParentAsTheCellWrites)
{
	struct row {
		cellinfo::slot_type typ;
		int32 row, col, offset;
		bool resetActions, resetPre;
	};
	const row rows[] = {
		{cellinfo::kRow, 0, 0, 1, true, false},
		{cellinfo::kRow, 0, 1, 2, true, false},
		{cellinfo::kRow, 0, 2, 2, true, true},
		{cellinfo::kRow, 1, 0, 0, false, false},
		{cellinfo::kRow, 0, 1, 1, false, true},
		{cellinfo::kCol, 0, 0, 1, true, false},
		{cellinfo::kCol, 1, 0, 2, true, true},
		{cellinfo::kCol, 2, 0, 2, false, false},
		{cellinfo::kRow, 1, 1, 5, true, true},
		{cellinfo::kCol, 1, 1, 5, true, false},
		{cellinfo::kLoadCell, 0, 0, 1, true, true},
	};
	const idtype parent(17L, 4L);
	for (const row& r : rows) {
		tmtest::TableDoc fast(3, 3), plain(3, 3);
		fill_for_parent(fast);
		fill_for_parent(plain);
		const int32 got = cellinfo(fast.t, r.row, r.col, false).set_parent(r.typ, r.offset, parent, r.resetActions,
			r.resetPre);
		const bool lines = r.typ != cellinfo::kCol;
		int32 want = 0;
		for (int32 i = 0; i < 3 && want == 0; ++i) {
			cellinfo c(plain.t, lines ? r.row + r.offset : i, lines ? i : r.col + r.offset, false);
			want = c.set_parent_id(r.typ, parent);
			if (want == 0)
				want = c.set_firstlast(r.typ, 0);
			if (want == 0 && r.resetActions) {
				if (i <= (lines ? r.col : r.row))
					want = c.set_action(lines ? cellinfo::kRow : cellinfo::kCol, 0);
				if (want == 0)
					want = c.set_action(lines ? cellinfo::kCol : cellinfo::kRow, 0);
			}
			if (want == 0 && (r.offset <= 1 || r.resetPre)) {
				want = c.clear_preactions(r.typ, cellinfo::kResetAtParentChange);
				if (want == 0)
					want = c.clear_postactions(r.typ, cellinfo::kResetAtParentChange);
			}
		}
		EXPECT_EQ(got, want) << r.typ << " " << r.offset;
		EXPECT_EQ(parent_slots(fast.t), parent_slots(plain.t)) << r.typ << " " << r.row << " " << r.col << " " << r.offset;
	}
	// Without a table: 11.
	cellinfo none;
	EXPECT_EQ(none.set_parent(cellinfo::kRow, 1, parent, true, true), 11);
}

// Without group names set_groups writes the first-last marks only, as the
// cell-by-cell writes give them.
TEST(CellActionLists, UnnamedGroupMarksAsTheCellWrites)
{
	struct row {
		cellinfo::slot_type typ;
		int32 row, col, offset, blockSize;
	};
	const row rows[] = {
		{cellinfo::kRow, 0, 0, 0, 1},
		{cellinfo::kRow, 0, 1, 2, 1},
		{cellinfo::kRow, 1, 0, 1, 1},
		{cellinfo::kCol, 0, 0, 2, 1},
		{cellinfo::kCol, 1, 1, 1, 1},
		{cellinfo::kRow, 0, 0, 2, 2},
		{cellinfo::kCol, 0, 0, 1, 2},
	};
	for (const row& r : rows) {
		tmtest::TableDoc fast(4, 4), plain(4, 4);
		for (tmtest::TableDoc* d : {&fast, &plain})
			for (int32 i = 0; i < 4; ++i)
				for (int32 j = 0; j < 4; ++j)
					tableattrs::set_cellattr(d->t, i, j, r.typ == cellinfo::kCol ? kColBlockSize : kRowBlockSize,
						r.blockSize, cstring(), idtype());
		EXPECT_EQ(cellinfo(fast.t, r.row, r.col, false).set_groups(r.typ, r.offset, 1), 0);
		const bool lines = r.typ != cellinfo::kCol;
		const int32 first = lines ? r.row : r.col, end = first + r.offset + r.blockSize;
		const int32 nrows = lines ? end : 4, ncols = lines ? 4 : end;
		for (int32 i = lines ? r.row : 0; i < nrows; ++i)
			for (int32 j = lines ? 0 : r.col; j < ncols; ++j) {
				const int32 x = lines ? i : j;
				const int32 mark = r.offset == 0 ? 2 : x < first + r.blockSize ? 1 : x >= end - r.blockSize ? 3 : 2;
				cellinfo(plain.t, i, j, false).set_firstlast(r.typ, mark);
			}
		EXPECT_EQ(parent_slots(fast.t), parent_slots(plain.t)) << r.typ << " " << r.offset;
	}
}

// The lists are made at their first use only; a cellinfo that never uses
// them (and its copy) has none, and reset empties lists once made.
TEST(CellActionLists, MadeAtFirstUse)
{
	tmtest::TableDoc doc(1, 1);
	doc.set(0, 0, kPreprocess, list_of({{3, 2}, {4, 2}}).c_str());
	cellinfo ci(doc.t, 0, 0, false);
	EXPECT_EQ(ci.fActions, nullptr);
	ci.reset();
	EXPECT_EQ(ci.fActions, nullptr);
	cellinfo used(doc.t, 0, 0, false);
	used.get_preactions();
	ASSERT_NE(used.fActions, nullptr);
	EXPECT_EQ(used.actions().pre.length(), 2);
	const cellinfo copy(used);
	EXPECT_EQ(copy.fActions, nullptr);
	used.reset();
	EXPECT_EQ(used.actions().pre.length(), 0);
	EXPECT_EQ(used.actions().shapes.length(), 0);
}
