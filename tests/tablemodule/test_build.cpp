// The build of data-driven tables without a data pool: the table macros of
// action texts, the cell's current id from its id sources, the insertion of
// blocks, the first/last marks and group names of an expanded area, the
// cleaning of a table that was never built (and the record ids it takes) and
// the copying of cell texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/cregex.h"
#include "services/datapanelservice.h"
#include "table_doc.h"

TEST(TableBuild, MacrosOfActionTexts)
{
	tmtest::TableDoc doc(2, 2);
	cellinfo ci(doc.t, 1, 0, false);
	ci.set_id(cellinfo::kRow, idtype(7L, 8L, 3000000000L, cstring("rock'n'roll")));
	ci.set_id(cellinfo::kCol, idtype(5L, 6L, 0L, cstring("c'1")));
	cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 0L, 0L, cstring("A#B")), cstring("obj"));
	doc.set(1, 0, kIdentMappings, "15 Song 16 Other");
	struct {
		const char* text;
		const char* want;
	} cases[] = {
		{"<RowRecordStringID>", "'rock''n''roll'"},
		{"<Unquoted_RowRecordStringID>", "rock''n''roll"},
		{"<Content_RowRecordStringID>", "rock'n'roll"},
		{"<&RowRecordStringID>", "<&RowRecordStringID>"},
		{"<RowRecordID> <RowRecordID2> <RowRecordID3>", "7 8 3000000000"},
		{"<RowRecordID2><RowRecordID><RowRecordID2>", "878"},
		{"<RowRecordID> RowRecordID2 Column Cell Song", "7 RowRecordID2 Column Cell Song"},
		{"<ColumnRecordID>-<ColumnRecordID2>-<ColumnRecordID3>", "5-6-0"},
		{"<ColumnRecordStringID>/<Unquoted_ColumnRecordStringID>", "'c''1'/c''1"},
		{"<RootTableRecordID>/<RootTableRecordID3>/<Content_RootTableRecordStringID>", "1/0/A#B"},
		{"<RowParent.RowRecordID>/<ColParent.CellRecordID2>", "0/0"},
		{"RowParent. <RowParent.Row>", "RowParent. <RowParent.Row>"},
		{"<Song>", "'rock''n''roll'"},
		{"<Other>", "<Other>"},
		{"<textlen>/<Other>", "0/<Other>"},
		{"<RootTableRecord.Id>/<RootTableRecord.GroupId>/<RootTableEntity.Id>", "'A'/'B'/''"},
		{"#pragma var \"Cat//Category\" \"1//Fruit\"\nselect <RootTableRecordID>", "select 1"},
		{"  a  ", "a"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(tmtest::prepared(ci, c.text), c.want) << c.text;
	cstring name;
	EXPECT_EQ(std::string(ci.get_tableid(name).s1), "A#B");
	EXPECT_EQ(std::string(name), "obj");
	EXPECT_EQ(cellinfo().set_tableid(idtype(1L), cstring()), 11);
}

TEST(TableBuild, TagsOfStatementTexts)
{
	// The quick test never says no where the tag expression finds a tag.
	const cregex tag("[<][a-zA-Z_#][^>]+[>]");
	const char* cases[] = {"", "<", "<a", "<a>", "<ab>", "<1ab>", "<_x>", "<#x>", "a<b<c>", "<a><bc>", "<a>>",
		"< ab>", "<ab", "x<a\n>", "<\xc3\xa9>", "<a\xc3\xa9>", "text <&Name> more", "<<ab>", "<a<b>", "<a>x<",
		"select x from y", "<a>  <1> <b>", "a>b<c"};
	for (const char* c : cases) {
		int len = 0;
		EXPECT_EQ(cellinfo::may_hold_tag(cstring(c)), tag.search(cstring(c), len, 0) >= 0) << c;
	}
}

TEST(TableBuild, TablesOfCellStories)
{
	// The quick test never says no where table::count finds an anchor, and
	// says no for a story's text without the anchor mark.
	const struct {
		const char* text;
		bool may;
	} cases[] = {{"", false}, {"abc", false}, {"TT", false}, {"TT T", false}, {"\xc3\xa9TT", false},
		{"TTT", true}, {"TTT00000012", true}, {"xTTT12345678y", true}, {"TTT1234567", true},
		{"a\nTTT00000001\n", true}, {"\xc3\xa9TTT00000003", true}};
	for (const auto& c : cases) {
		ctextmodel story(UIDRef::gNull, nullptr, nullptr);
		story.fText = new ctext(&story);
		story.fText->fText = c.text;
		const bool may = cellinfo::may_hold_tables(&story);
		EXPECT_EQ(may, c.may) << c.text;
		if (!may) {
			EXPECT_EQ(table::count(&story, 0, story.TotalLength()), 0) << c.text;
		}
	}
	// A story without text: the general count answers.
	ctextmodel empty(UIDRef::gNull, nullptr, nullptr);
	EXPECT_TRUE(cellinfo::may_hold_tables(&empty));
	EXPECT_TRUE(cellinfo::may_hold_tables(nullptr));
}

TEST(TableBuild, CurrentIdFromSources)
{
	tmtest::TableDoc doc(2, 2);
	cellinfo ci(doc.t, 1, 1, false);
	cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 2L, 3L, cstring("root")), cstring());
	ci.set_id(cellinfo::kRow, idtype(12L, 22L, 32L, cstring("row")));
	ci.set_id(cellinfo::kCol, idtype(13L, 23L, 33L, cstring("col")));
	// Each source by each of its codes, the string sources by their bits, and
	// codes that name no source.
	struct {
		SInt32 maps[4];
		SInt32 l1, l2, l3;
		const char* s1;
	} cases[] = {
		{{12, 0, 0, 96}, 12, 0, 0, "|--|col|--|row"},
		{{2, 0, 0, 16}, 1, 0, 0, "root"},
		{{7, 0, 0, 15}, 13, 0, 0, "row"},
		{{0, 0, 0, 12}, 0, 0, 0, "12"},
		{{3, 4, 2, 5}, 2, 3, 1, "root"},
		{{8, 9, 7, 10}, 23, 33, 13, "col"},
		{{13, 14, 12, 13}, 22, 32, 12, "22"},
		{{2, 8, 14, 32}, 1, 23, 32, "row"},
		{{0, 0, 0, 64}, 0, 0, 0, "col"},
		{{0, 0, 0, 112}, 0, 0, 0, "root|--|col|--|row"},
		{{0, 0, 0, 48}, 0, 0, 0, "root|--||--|row"},
		{{0, 0, 0, 4}, 0, 0, 0, "3"},
		{{1, 6, 11, 0}, 0, 0, 0, ""},
	};
	for (const auto& c : cases) {
		tableattrs::set_cellattr(doc.t, 1, 1, kContentMap, 0, cstring(),
			idtype(c.maps[0], c.maps[1], c.maps[2], c.maps[3]));
		const idtype id = ci.current_id();
		EXPECT_EQ(id.l1, c.l1) << c.maps[0];
		EXPECT_EQ(id.l2, c.l2) << c.maps[1];
		EXPECT_EQ(id.l3, c.l3) << c.maps[2];
		EXPECT_EQ(std::string(id.s1), c.s1) << c.maps[3];
		// Composed from ids read before, the same.
		EXPECT_TRUE(ci.current_id(cellinfo(doc.t, 0, 0, false).table_id(), ci.get_id(cellinfo::kCol),
						ci.get_id(cellinfo::kRow)) == id);
	}
	EXPECT_TRUE(cellinfo().current_id() == idtype(0L, 0L, 0L, cstring()));
	// Content type 1: the stored content id, whatever the codes say.
	tableattrs::set_cellattr(doc.t, 1, 1, kContentType, 1, cstring(), idtype());
	ci.set_contentid(idtype(44L, 0L, 0L, cstring("stored")));
	EXPECT_EQ(ci.current_id().l1, 44);
}

TEST(TableBuild, InsertionAndMarks)
{
	tmtest::TableDoc doc(4, 2);
	cellinfo ci(doc.t, 2, 0, false);
	EXPECT_EQ(ci.insert(cellinfo::kRow, 3, 4, 2), -1);
	EXPECT_EQ(table::rows(doc.t, table::kAllRows), 4);
	table::merge(doc.t, 1, 2, 2, 4, false);
	EXPECT_EQ(ci.insert(cellinfo::kRow, 2, 4, 2), 0);
	EXPECT_EQ(table::rows(doc.t, table::kAllRows), 6);
	EXPECT_EQ(doc.span(4, 1), "1 4 2 6");

	// Three data sets of two rows from (1, 0): marks 1, 2, 3 and the names.
	tmtest::TableDoc g(7, 1);
	cellinfo gi(g.t, 1, 0, false);
	gi.set_blocksize(cellinfo::kRow, 2);
	gi.set_group(cellinfo::kRow, cstring("A"));
	gi.set_group_prefix1(cellinfo::kRow, cstring("F"));
	gi.set_group_prefixN(cellinfo::kRow, cstring("L"));
	EXPECT_EQ(gi.set_groups(cellinfo::kRow, 4, 3), 0);
	const char* groups[] = {"\"A\" \"AF\"", "\"A\" \"AF\"", "\"A\"", "\"A\"", "\"A\" \"AL\"", "\"A\" \"AL\""};
	for (int32 r = 1; r <= 6; ++r) {
		EXPECT_EQ(cellinfo(g.t, r, 0, false).get_firstlast(cellinfo::kRow), (r + 1) / 2) << r;
		EXPECT_EQ(g.get(r, 0, kGroups), groups[r - 1]) << r;
	}
	EXPECT_EQ(cellinfo(g.t, 0, 0, false).get_firstlast(cellinfo::kRow), 0);
}

TEST(TableBuild, CleaningAndCopies)
{
	tmtest::TableDoc doc(2, 2);
	doc.texts({"a", "b", "c", "d"});
	EXPECT_EQ(cellinfo(doc.t, 0, 0, false).clean_table(), 0);
	EXPECT_EQ(table::rows(doc.t, table::kAllRows), 2);
	for (int32 r = 0; r < 2; ++r)
		for (int32 c = 0; c < 2; ++c) {
			cellinfo ci(doc.t, r, c, false);
			EXPECT_GT(ci.get_cellid().l1, 0);
			EXPECT_TRUE(ci.get_parent_id(cellinfo::kRow) == idtype(0L, 0L));
		}
	EXPECT_EQ(cellinfo(doc.t, 0, 0, false).delete_my_cells(cellinfo::kCol), 0);
	EXPECT_EQ(cellinfo().clean_table(), 11);

	cellinfo target(doc.t, 1, 1, false);
	EXPECT_EQ(target.copy_cell_content(1, 1, -1), 0);
	EXPECT_EQ(target.copy_cell_content(5, 0, -1), 0);
	EXPECT_EQ(doc.text(1, 1), "d");
	EXPECT_EQ(target.copy_cell_content(0, 0, -1), 0);
	EXPECT_EQ(doc.text(1, 1), "a");
	EXPECT_EQ(doc.text(0, 0), "a");
}

namespace {

struct record_call {
	ctextmodel* story;
	idtype id;
	long start, len;
};
std::vector<record_call> stRecordCalls;

int32 record_call_of(ctextmodel* story, const idtype& id, long start, long len)
{
	stRecordCalls.push_back({story, id, start, len});
	return 0;
}

}  // namespace

TEST(TableBuild, CleaningTakesTheFirstCellsRecordIDs)
{
	// The cleaning hands the placeholder service the first cell's own story,
	// made when the cell has none, from its start over the whole of it, to
	// give its placeholders no record.
	const cellinfo::placeholder_hooks hooks = cellinfo::stPlaceholderHooks;
	cellinfo::stPlaceholderHooks = cellinfo::placeholder_hooks();
	cellinfo::stPlaceholderHooks.set_recordID = &record_call_of;
	struct {
		const char* name;
		long rows, cols;
		const char* first;  // the text of cell (0, 0); null: no text set
		bool mergeLast;  // the last row's cells merged into one
	} cases[] = {
		{"one cell", 1, 1, "alpha", false},
		{"2 x 3", 2, 3, "a", false},
		{"first cell without text", 2, 2, nullptr, false},
		{"last cell merged", 3, 2, "a longer text", true},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc doc(c.rows, c.cols);
		if (c.first)
			table::set_text(doc.t, 0, 0, cstring(c.first), 0, -1);
		if (c.mergeLast) {
			EXPECT_EQ(table::merge(doc.t, 0, c.rows - 1, c.cols, c.rows, false), 0) << c.name;
		}
		stRecordCalls.clear();
		EXPECT_EQ(cellinfo(doc.t, 0, 0, false).clean_table(), 0) << c.name;
		ccell* cell = table::model(doc.t)->GetCell(0, 0);
		ctextmodel* story = cell ? cell->get_textmodel() : nullptr;
		ASSERT_NE(story, nullptr) << c.name;
		ASSERT_EQ(stRecordCalls.size(), 1u) << c.name;
		EXPECT_EQ(stRecordCalls[0].story, story) << c.name;
		EXPECT_TRUE(stRecordCalls[0].id == idtype(0L, 0L, 0L, cstring())) << c.name;
		EXPECT_EQ(stRecordCalls[0].start, 0) << c.name;
		EXPECT_GE(stRecordCalls[0].len, std::max<long>(story->TotalLength(), 1)) << c.name;
	}
	cellinfo::stPlaceholderHooks = hooks;
	stRecordCalls.clear();
}

TEST(TableBuild, RebuildCleansLinesAndAdditionalGroups)
{
	// A table with a root record: the rebuild removes the rows an earlier
	// build made (known by their parent ids), gives every cell a new id and
	// takes the table's additional group names out of its cells; the other
	// group names stay. A table without additional names keeps its cells'
	// groups as they are.
	for (const bool more : {true, false}) {
		tmtest::TableDoc doc(3, 2);
		tableattrs::set_tableattr(doc.t, kTableID, 0, cstring(), idtype(5L, 0L, 0L, cstring()));
		for (int32 c = 0; c < 2; ++c)
			tableattrs::set_cellattr(doc.t, 2, c, kRowParentID, 0, cstring(), idtype(7L, 1L));
		if (more)
			tableattrs::set_tableattr(doc.t, kTableMoreGroups, 0, cstring("\"M\""), idtype());
		doc.set(0, 1, kGroups, "\"G\" \"M\"");
		EXPECT_EQ(cellinfo::apply(doc.t, -1, -1), 0) << more;
		EXPECT_EQ(table::rows(doc.t, table::kAllRows), 2) << more;
		EXPECT_EQ(doc.get(0, 1, kGroups), more ? "\"G\"" : "\"G\" \"M\"") << more;
		EXPECT_EQ(doc.table_get(kTableMoreGroups), "") << more;
		for (int32 r = 0; r < 2; ++r)
			for (int32 c = 0; c < 2; ++c) {
				const cellinfo ci(doc.t, r, c, false);
				EXPECT_GT(ci.get_cellid().l1, 0) << more << r << c;
				EXPECT_TRUE(ci.get_parent_id(cellinfo::kRow) == idtype(0L, 0L)) << more << r << c;
			}
	}
}

TEST(TableBuild, CoreServiceCalls)
{
	tmtest::TableDoc doc(2, 2);
	const table::shape_runner shapes = table::get_shape_runner();
	const table::reduce_runner reduce = table::get_reduce_runner();
	table::set_shape_runner(nullptr);
	table::set_reduce_runner(nullptr);
	EXPECT_EQ(IDataPanelServiceUtils::expand_table(UIDRef(), -1, -1), 11);
	EXPECT_EQ(IDataPanelServiceUtils::expand_table(doc.t, -1, -1), -1);
	EXPECT_EQ(IDataPanelServiceUtils::reduce_table(doc.t, -1, -1), -1);
	table::set_shape_runner(&cellinfo::expand_shapes);
	table::set_reduce_runner(&cellinfo::reduce);
	// A table without root record runs its design actions only; reducing
	// gives every cell an id of its own.
	EXPECT_EQ(IDataPanelServiceUtils::expand_table(doc.t, -1, -1), 0);
	EXPECT_EQ(IDataPanelServiceUtils::reduce_table(doc.t, -1, -1), 0);
	EXPECT_GT(cellinfo(doc.t, 1, 1, false).get_cellid().l1, 0);
	EXPECT_EQ(IDataPanelServiceUtils::reduce_table(UIDRef(), -1, -1), 11);
	table::set_shape_runner(shapes);
	table::set_reduce_runner(reduce);
}
