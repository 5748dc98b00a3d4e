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
		EXPECT_EQ(dests(ci.fPreactions), r.kept) << r.list;
	}
	// kResetAll stores the empty text and leaves the loaded list.
	doc.set(0, 0, kPreprocess, six.c_str());
	cellinfo ci(doc.t, 0, 0, false);
	ci.get_preactions();
	EXPECT_EQ(ci.clear_preactions(cellinfo::kRow, cellinfo::kResetAll), 0);
	EXPECT_EQ(doc.get(0, 0, kPreprocess), "");
	EXPECT_EQ(ci.fPreactions.length(), 6);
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
	EXPECT_EQ(ci.fShapeActions.first()->id, 3);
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
	EXPECT_EQ(again.fPostactions.length(), 2);
	EXPECT_EQ(again.fPreactions.length(), 2);

	// A readable record followed by a rejected text loads one record and
	// returns the whole text.
	const std::string text = list_of({{9, 2}}) + "junk";
	doc.set(0, 0, kPreprocess, text.c_str());
	EXPECT_EQ(std::string(again.get_preactions()), text);
	EXPECT_EQ(again.fPreactions.length(), 1);
}
