// Record sources of data-driven tables: the parent macros of action texts
// and the parent search behind them (with and without its index), and row,
// column and content actions over an XML data folder, with and without the
// quoted data file name in front of their statements, and the records the
// build links the cells with.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../common/main_log.h"
#include "../common/temp_dir.h"
#include "edit/table/tableparents.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "table_doc.h"
#include "tablemodule/datapanel.h"
#include "xmldb/cxmls.h"

namespace {

void owner(tmtest::TableDoc& doc, int32 r, int32 c, long l1, long l2)
{
	tableattrs::set_cellattr(doc.t, r, c, kCellOwnerCell, 0, cstring(), idtype(l1, l2));
}

void content_type(tmtest::TableDoc& doc, int32 r, int32 c)
{
	tableattrs::set_cellattr(doc.t, r, c, kContentType, 1, cstring(), idtype());
}

// A catalogue of cell actions for one test, emptied at its end.
struct actions {
	~actions() { DataPanel::stActions.clear(true); }
	void add(int32 id, const char* statement)
	{
		DataPanel::action* a = new DataPanel::action(id, cstring("a"), cstring(), cstring());
		a->statement = cstring(statement);
		DataPanel::stActions.insert(a);
	}
	// The statements over xml_pool's records: all (31), Pear (33), Kiwi (35)
	// and a missing data file (34).
	void add_xml()
	{
		add(31, "\"p.xml\" xmlget i, z, z, n, g node l.r");
		add(33, "\"p.xml\" xmlget i, z, z, n, g node l.r where i = 2");
		add(34, "\"nosuch.xml\" xmlget i, z, z, n, g node l.r");
		add(35, "\"p.xml\" xmlget i, z, z, n, g node l.r where i = 3");
	}
};

}  // namespace

TEST(TableRecords, ParentMacros)
{
	// (2, 2) reaches its column parent (2, 0), whose row parent is (1, 0).
	tmtest::TableDoc doc(3, 3);
	content_type(doc, 2, 2);
	content_type(doc, 2, 0);
	content_type(doc, 1, 0);
	owner(doc, 2, 2, 2, 2);
	owner(doc, 2, 0, 2, 0);
	owner(doc, 1, 0, 1, 0);
	cellinfo(doc.t, 2, 0, false).set_id(cellinfo::kCol, idtype(5L, 0L, 0L, cstring("c5")));
	cellinfo(doc.t, 2, 0, false).set_id(cellinfo::kRow, idtype(9L, 0L, 0L, cstring("it's")));
	cellinfo(doc.t, 1, 0, false).set_id(cellinfo::kRow, idtype(3000000000L, 4L, 6L, cstring("r")));
	cellinfo(doc.t, 1, 0, false).set_contentid(idtype(77L, 0L, 0L, cstring()));
	struct {
		const char* text;
		const char* want;
	} cases[] = {
		{"<RowParent.ColParent.RowRecordID>", "3000000000"},
		{"<RowParent.ColParent.RowRecordID2>/<RowParent.ColParent.RowRecordID3>", "4/6"},
		{"<RowParent.ColParent.CellRecordID>", "77"},
		{"<ColParent.RowRecordStringID>", "'it''s'"},
		{"<ColParent.ColumnRecordID> <ColParent.ColumnRecordString>", "5 'c5'"},
		{"<ColParent.ColParent.RowRecordID>", "0"},
		{"<ColParent.ColParent.RowRecordStringID>", "0"},
		{"<ColParent.RowRecord>", "0"},
		{"<&RowParent.RowRecordID> <RowParent.RowRecord.Id>", "<&RowParent.RowRecordID> <RowParent.RowRecord.Id>"},
		{"a<ColParent.RowRecordID>b<ColParent.RowRecordID>", "a9b9"},
	};
	cellinfo ci(doc.t, 2, 2, false);
	for (int pass = 0; pass < 2; ++pass) {
		// The second pass with the index of the parent search.
		std::unique_ptr<table::parent_index> index;
		if (pass == 1)
			index = std::make_unique<table::parent_index>(doc.t);
		for (const auto& c : cases)
			EXPECT_EQ(tmtest::prepared(ci, c.text), c.want) << c.text << " pass " << pass;
	}
	// The owner number is back as it was.
	int32 v = 0;
	cstring s;
	idtype id;
	tableattrs::get_cellattr(doc.t, 2, 2, kCellOwnerCell, v, s, id);
	EXPECT_EQ(id.l1, 2);
	EXPECT_EQ(id.l2, 2);
}

// The index answers every step of the parent search as the walk does, on a
// table of scattered record ids, owner numbers and merged cells.
TEST(TableRecords, IndexedParentSearchMatchesWalk)
{
	tmtest::TableDoc doc(14, 4);
	table::merge(doc.t, 1, 3, 2, 5, false);
	table::merge(doc.t, 2, 8, 4, 9, false);
	unsigned seed = 7;
	auto next = [&seed](unsigned n) {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) % n;
	};
	for (int32 r = 0; r < 14; ++r)
		for (int32 c = 0; c < 4; ++c) {
			cellinfo ci(doc.t, r, c, false);
			if (next(3) != 0)
				ci.set_id(cellinfo::kRow, idtype(static_cast<long>(r + 1), 0L, 0L, cstring()));
			if (next(3) != 0)
				ci.set_id(cellinfo::kCol, idtype(static_cast<long>(c + 1), 0L, 0L, cstring()));
			owner(doc, r, c, static_cast<long>(next(5)), static_cast<long>(next(5)));
		}
	std::vector<long> walked, indexed;
	for (int pass = 0; pass < 2; ++pass) {
		std::unique_ptr<table::parent_index> index;
		if (pass == 1)
			index = std::make_unique<table::parent_index>(doc.t);
		std::vector<long>& out = pass == 0 ? walked : indexed;
		for (long r = 0; r < 14; ++r)
			for (long c = 0; c < 4; ++c)
				for (long dir = 1; dir <= 2; ++dir) {
					long orow = -1, ocol = -1;
					out.push_back(table::get_org_line(doc.t, r, c, dir, orow, ocol) ? orow * 10 + ocol : -1);
				}
	}
	EXPECT_EQ(walked, indexed);
	EXPECT_GT(std::count_if(walked.begin(), walked.end(), [](long v) { return v >= 0; }), 20);
}

namespace {

// An XML data folder of three records (p.xml: Apple, Pear, Kiwi) as the
// current data pool while it lives.
struct xml_pool {
	testutil::temp_dir dir;
	cstring oldPath;
	xml_pool()
	{
		const std::string folder = dir.path();
		std::ofstream(folder + "/panelstatements.xml") << "<?xml version=\"1.0\"?><statements/>\n";
		std::ofstream(folder + "/p.xml") << "<?xml version=\"1.0\"?><l><r><i>1</i><z>0</z><n>Apple</n><g>A</g></r>"
											"<r><i>2</i><z>0</z><n>Pear</n><g></g></r><r><i>3</i><z>0</z><n>Kiwi</n><g></g>"
											"</r></l>\n";
		ICoreServiceUtils::set_xmlpath_temp(cstring(folder), &oldPath);
	}
	~xml_pool() { end(); }
	void end()
	{
		if (ended)
			return;
		ended = true;
		ICoreServiceUtils::get_treebuffer()->clear(true);
		ICoreServiceUtils::set_xmlpath_temp(oldPath, nullptr);
	}
	bool ended = false;
	xml_pool(const xml_pool&) = delete;
	xml_pool& operator=(const xml_pool&) = delete;
};

}  // namespace

TEST(TableRecords, XmlDataFolderActions)
{
	xml_pool pool;
	MainLog log;
	actions cat;
	cat.add_xml();
	cat.add(32, "select i, z, z, n, g node l.r");
	cat.add(36, "int main () { idtypelist::append (gProducts, 2, 0, 0, \"Pear\"); "
				"idtypelist::append (gProducts, 5, 0, 0, \"Fig\"); return 0; }");
	cat.add(37, "productPool whatever follows");
	cat.add(38, "FINDSTATEMENT 1");
	struct {
		const char* name;
		int32 action, omit;
		int32 code;
		long rows;
		const char* line;
	} cases[] = {
		{"records", 31, 0, 0, 4, ""},
		{"records less those to omit", 31, 33, 0, 3, ""},
		{"no file name", 32, 0, 1234, 2,
			"# Error 1234 : Cannot load IDs, syntax error in xmlquery statement, must be of form \"file\" statemtent\n"},
		{"omit without file name", 31, 32, 1234, 2,
			"# Error 1234 : Cannot load IDs to omit, syntax error in xmlquery statement, must be of form \"file\" "
			"statement\n"},
		{"bad query", 34, 0, 401, 2, "# Error 401 : Cannot load IDs, syntax error in xmlquery statement.\n"},
		{"bad omit query", 31, 34, 401, 2, "# Error 401 : Cannot load IDs to omit, syntax error in xmlquery statement.\n"},
		{"an action the catalogue lacks", 99, 0, 0, 2, ""},
		{"product pool keyword", 37, 0, 0, 2, ""},
		{"find statement keyword", 38, 0, 0, 2, ""},
		{"a script's records, its omit action not run", 36, 33, 0, 3, ""},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc doc(2, 2);
		cellinfo ci(doc.t, 1, 0, false);
		ci.set_action(cellinfo::kRow, c.action);
		ci.set_many(cellinfo::kRow, 1);
		ci.set_action(cellinfo::kRowsToOmit, c.omit);
		long created = 0, found = 0;
		log.take();
		EXPECT_EQ(ci.apply(cellinfo::kRow, created, found), c.code) << c.name;
		EXPECT_EQ(table::rows(doc.t, table::kAllRows), c.rows) << c.name;
		if (*c.line) {
			EXPECT_NE(log.take().find(c.line), std::string::npos) << c.name;
		}
	}
	{
		// The second record of a row action of records less those to omit.
		tmtest::TableDoc doc(2, 2);
		cellinfo ci(doc.t, 1, 0, false);
		ci.set_action(cellinfo::kRow, 31);
		ci.set_many(cellinfo::kRow, 1);
		ci.set_action(cellinfo::kRowsToOmit, 33);
		long created = 0, found = 0;
		ASSERT_EQ(ci.apply(cellinfo::kRow, created, found), 0);
		EXPECT_EQ(std::string(cellinfo(doc.t, 2, 0, false).get_id(cellinfo::kRow).s1), "Kiwi");
		EXPECT_EQ(std::string(ci.get_id(cellinfo::kRow).s1), "Apple");
	}
	// Content actions: the first record, and the code of a statement
	// without file name (the content id kept).
	tmtest::TableDoc doc(1, 1);
	content_type(doc, 0, 0);
	cellinfo ci(doc.t, 0, 0, false);
	ci.set_contentid(idtype(8L, 0L, 0L, cstring("kept")));
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 32, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 1234);
	EXPECT_EQ(std::string(ci.get_contentid().s1), "kept");
	// A content action's failing query answers its code and logs nothing.
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 34, cstring(), idtype());
	log.take();
	EXPECT_EQ(ci.load_contentid(), 401);
	EXPECT_EQ(log.take().find("Cannot load IDs"), std::string::npos);
	EXPECT_EQ(std::string(ci.get_contentid().s1), "kept");
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 35, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 0);
	EXPECT_EQ(ci.current_id().l1, 3);
	EXPECT_EQ(std::string(ci.current_id().s1), "Kiwi");
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 31, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 0);
	EXPECT_EQ(std::string(ci.current_id().s1), "Apple");

	pool.end();

	// Without a data pool a script action does not run either.
	tmtest::TableDoc none(2, 2);
	cellinfo nc(none.t, 1, 0, false);
	nc.set_action(cellinfo::kRow, 36);
	long created = 0, found = 0;
	log.take();
	EXPECT_EQ(nc.apply(cellinfo::kRow, created, found), 405);
	EXPECT_EQ(found, 0);
	EXPECT_NE(log.take().find("# Error 405 : Cannot load IDs, no connection to data pool.\n"), std::string::npos);
}

// Each record query of a build reads its data file as it is then: a file
// written again between two queries (with the queries' engine kept between
// them) gives its new records, for row and content actions alike, and a
// query that failed leaves nothing to the next.
TEST(TableRecords, RecordQueriesReadTheFileAsItIsThen)
{
	xml_pool pool;
	actions cat;
	cat.add_xml();
	const std::string file = std::string(pool.dir.path()) + "/p.xml";
	const auto record = [](int i, const char* name) {
		return "<r><i>" + std::to_string(i) + "</i><z>0</z><n>" + name + "</n><g></g></r>";
	};
	struct {
		const char* name;
		std::string records;
		int32 action;
		int32 code;
		std::vector<std::string> rows;
	} cases[] = {
		{"as written first", "", 31, 0, {"Apple", "Pear", "Kiwi"}},
		{"one record", record(7, "Plum"), 31, 0, {"Plum"}},
		{"a query of a missing file", "", 34, 401, {""}},
		{"four records", record(1, "Fig") + record(2, "Lime") + record(3, "Date") + record(4, "Yuzu"), 31, 0,
			{"Fig", "Lime", "Date", "Yuzu"}},
		{"the omitted record only", record(2, "Pear"), 33, 0, {"Pear"}},
	};
	for (const auto& c : cases) {
		if (!c.records.empty())
			std::ofstream(file, std::ios::trunc) << "<?xml version=\"1.0\"?><l>" << c.records << "</l>\n";
		tmtest::TableDoc doc(2, 2);
		cellinfo ci(doc.t, 1, 0, false);
		ci.set_action(cellinfo::kRow, c.action);
		ci.set_many(cellinfo::kRow, 1);
		long created = 0, found = 0;
		EXPECT_EQ(ci.apply(cellinfo::kRow, created, found), c.code) << c.name;
		ASSERT_EQ(table::rows(doc.t, table::kAllRows), static_cast<long>(c.rows.size()) + 1) << c.name;
		for (size_t r = 0; r < c.rows.size(); ++r)
			EXPECT_EQ(std::string(cellinfo(doc.t, 1 + static_cast<int32>(r), 0, false).get_id(cellinfo::kRow).s1),
				c.rows[r])
				<< c.name << " row " << r;
	}
	// A content action after them reads the file as last written.
	tmtest::TableDoc doc(1, 1);
	content_type(doc, 0, 0);
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 31, cstring(), idtype());
	cellinfo ci(doc.t, 0, 0, false);
	ASSERT_EQ(ci.load_contentid(), 0);
	EXPECT_EQ(std::string(ci.current_id().s1), "Pear");
}

TEST(TableRecords, ContentScripts)
{
	tmtest::TableDoc doc(2, 2);
	MainLog log;
	actions cat;
	// The record a content script reports is its cell, the count of its
	// function variables and two of its globals.
	cat.add(11, "int main () { char s[200]; strcpy (s, gRowRecordStringID); strcat (s, \"|\"); strcat (s, gPSRootTableRecordId); "
				"strcat (s, \"|\"); strcat (s, gPSRootTableGroupId); strcat (s, \"|\"); strcat (s, Unit); "
				"strcat (s, stringlist::get (gFuncVarValues, 0)); "
				"idtypelist::append (gProducts, gRow, gColumn, stringlist::length (gFuncVarNames), s); "
				"idtypelist::append (gProducts, 99, 0, 0, \"second\"); return 0; }");
	cat.add(12, "int main () { return 1; }");
	cat.add(13, "int main () { return 0; }");
	cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 0L, 0L, cstring("root")), cstring());
	cellinfo ci(doc.t, 1, 1, false);
	ci.set_id(cellinfo::kRow, idtype(4L, 0L, 0L, cstring("C:\\dir \"x\"")));
	content_type(doc, 1, 1);
	doc.set(1, 1, kCellFunctionVariables, "\"Lang\" \"de\" \"5\" \"Unit\" \"mm\" \"5\" \"no name\" \"x\" \"5\" \"Row\" \"r\" \"1\"");
	tableattrs::set_cellattr(doc.t, 1, 1, kContentTypeEntry, 11, cstring(), idtype());
	log.take();
	ASSERT_EQ(ci.load_contentid(), 0);
	idtype id = ci.current_id();
	EXPECT_EQ(id.l1, 1);
	EXPECT_EQ(id.l2, 1);
	EXPECT_EQ(id.l3, 3);
	EXPECT_EQ(std::string(id.s1), "C:\\dir \"x\"|root||mmde");
	EXPECT_NE(log.take().find("# Function variable 'no name' of action 11 is no identifier"), std::string::npos);

	// A failing script keeps the content id and logs its three pieces.
	tableattrs::set_cellattr(doc.t, 1, 1, kContentTypeEntry, 12, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 403);
	EXPECT_EQ(ci.current_id().l3, 3);
	EXPECT_NE(log.take().find("# Error 403 : Script 12 returned with error code.\n"), std::string::npos);
	// A script without records stores the empty id.
	tableattrs::set_cellattr(doc.t, 1, 1, kContentTypeEntry, 13, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 0);
	id = ci.current_id();
	EXPECT_EQ(id.l1 + id.l2 + id.l3, 0);
	EXPECT_EQ(std::string(id.s1), "");
	// Content type 0: nothing runs or is written.
	ci.set_contentid(idtype(5L, 0L, 0L, cstring("five")));
	tableattrs::set_cellattr(doc.t, 1, 1, kContentType, 0, cstring(), idtype());
	tableattrs::set_cellattr(doc.t, 1, 1, kContentTypeEntry, 11, cstring(), idtype());
	EXPECT_EQ(ci.load_contentid(), 0);
	EXPECT_EQ(std::string(ci.get_contentid().s1), "five");
	EXPECT_EQ(cellinfo().load_contentid(), -1);
}

// The order of a cell's two expansions, a failing row action and the
// automatic removal of a build.
TEST(TableRecords, BuildDriver)
{
	xml_pool pool;
	MainLog log;
	actions cat;
	cat.add_xml();
	struct {
		const char* name;
		int32 rowAction, colAction, order;
		bool autoRemove;
		int32 code;
		long rows, cols, tables;
		const char* first;  // the expansion logged first
	} cases[] = {
		{"rows first", 31, 31, 26112008, false, 0, 4, 4, 1, "# Creating 2 new rows"},
		{"columns first", 31, 31, 0, false, 0, 4, 4, 1, "# Creating 2 new columns"},
		{"a failing row action ends the build", 34, 31, 26112008, false, 401, 2, 2, 1, "failed with error 401"},
		{"one record keeps the table", 35, 0, 0, true, 0, 2, 2, 1, "successfully finished"},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc doc(2, 2);
		cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L), cstring());
		cellinfo(doc.t, 0, 0, false).set_autoremove(c.autoRemove ? cellinfo::kAutoRemoveOn : 0);
		cellinfo ci(doc.t, 1, 1, false);
		ci.set_action(cellinfo::kRow, c.rowAction);
		ci.set_many(cellinfo::kRow, 1);
		ci.set_action(cellinfo::kCol, c.colAction);
		ci.set_many(cellinfo::kCol, 1);
		ci.set_apply_order(c.order);
		log.take();
		EXPECT_EQ(cellinfo::apply(doc.t, -1, -1), c.code) << c.name;
		EXPECT_EQ(table::rows(doc.t, table::kAllRows), c.rows) << c.name;
		EXPECT_EQ(table::columns(doc.t), c.cols) << c.name;
		EXPECT_EQ(table::count(&doc.story, 0, -1), c.tables) << c.name;
		const std::string text = log.take();
		const size_t rows = text.find("# Creating 2 new rows"), cols = text.find("# Creating 2 new columns");
		const size_t first = text.find(c.first);
		EXPECT_NE(first, std::string::npos) << c.name;
		if (rows != std::string::npos && cols != std::string::npos) {
			EXPECT_EQ(std::min(rows, cols), first) << c.name;
		}
	}
}

namespace {

// What a build leaves of a table: its size and, cell by cell, the record of
// its row and whether another cell made it.
std::string build_state(tmtest::TableDoc& doc)
{
	const long rows = table::rows(doc.t, table::kAllRows), cols = table::columns(doc.t);
	std::string out = std::to_string(rows) + "x" + std::to_string(cols);
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c) {
			const cellinfo ci(doc.t, r, c, false);
			const idtype id = ci.get_id(cellinfo::kRow);
			out += " " + std::to_string(id.l1) + std::string(id.s1) +
			       (ci.get_parent_id(cellinfo::kRow) == idtype(0L, 0L) ? "" : "*");
		}
	return out;
}

// The table module's expansion and reduction as the core's table runners
// while it lives.
struct table_runners {
	table::shape_runner shapes = table::get_shape_runner();
	table::reduce_runner reduce = table::get_reduce_runner();
	table_runners()
	{
		table::set_shape_runner(&cellinfo::expand_shapes);
		table::set_reduce_runner(&cellinfo::reduce);
	}
	~table_runners()
	{
		table::set_shape_runner(shapes);
		table::set_reduce_runner(reduce);
	}
	table_runners(const table_runners&) = delete;
	table_runners& operator=(const table_runners&) = delete;
};

}  // namespace

// A rebuild is a reduce and then an expansion of the whole table, also when
// the table was built before, with and without a record of the table.
TEST(TableRecords, RebuildAsReduceThenExpand)
{
	xml_pool pool;
	MainLog log;
	actions cat;
	cat.add_xml();
	const table_runners runners;
	struct {
		const char* name;
		long record;
		int32 rowAction;
		long rows;
	} cases[] = {
		{"all records", 1, 31, 5},
		{"one record", 1, 35, 3},
		{"records less those to omit", 7, 31, 4},
		{"a design table", 0, 31, 3},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc split(3, 2), whole(3, 2);
		for (tmtest::TableDoc* doc : {&split, &whole}) {
			cellinfo(doc->t, 0, 0, false).set_tableid(idtype(c.record), cstring());
			cellinfo ci(doc->t, 1, 0, false);
			ci.set_action(cellinfo::kRow, c.rowAction);
			ci.set_many(cellinfo::kRow, 1);
			if (c.record == 7)
				ci.set_action(cellinfo::kRowsToOmit, 33);
		}
		for (int round = 0; round < 2; ++round) {
			EXPECT_EQ(IDataPanelServiceUtils::reduce_table(split.t, -1, -1), 0) << c.name;
			const ErrorCode built = IDataPanelServiceUtils::expand_table(split.t, -1, -1);
			EXPECT_EQ(IDataPanelServiceUtils::rebuild_table(whole.t), built) << c.name;
			EXPECT_EQ(build_state(whole), build_state(split)) << c.name << ", round " << round;
			EXPECT_EQ(table::rows(whole.t, table::kAllRows), c.rows) << c.name << ", round " << round;
		}
	}
	EXPECT_EQ(IDataPanelServiceUtils::rebuild_table(UIDRef()), 11);
}

// A rebuild, once and again, of a table whose middle row repeats by a row
// action (its records named through the table's record and the cell's
// mappings): the rows made hold the texts of the template row and a record
// each, the rows around it stay, every cell has an id of its own.
TEST(TableRecords, RebuiltRowsTakeTheTemplateRow)
{
	xml_pool pool;
	MainLog log;
	actions cat;
	cat.add_xml();
	cat.add(39, "\"p.xml\" xmlget i, z, z, n, g node l.r where i = <Pick>");
	const table_runners runners;
	struct {
		const char* name;
		int32 action;
		long record;
		const char* state;  // build_state, then the texts in row order
	} cases[] = {
		{"all records", 31, 1, "5x2 0 0 1Apple 1Apple 2Pear* 2Pear* 3Kiwi* 3Kiwi* 0 0|h0 h1 a b a b a b f0 f1"},
		{"the record the mapping names", 39, 3, "3x2 0 0 3Kiwi 3Kiwi 0 0|h0 h1 a b f0 f1"},
		{"no record", 39, 7, "3x2 0 0 0 0 0 0|h0 h1 a b f0 f1"},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc doc(3, 2);
		doc.texts({"h0", "h1", "a", "b", "f0", "f1"});
		cellinfo(doc.t, 0, 0, false).set_tableid(idtype(c.record), cstring());
		cellinfo ci(doc.t, 1, 0, false);
		ci.set_action(cellinfo::kRow, c.action);
		ci.set_many(cellinfo::kRow, 1);
		doc.set(1, 0, kIdentMappings, "2 Pick");
		for (int round = 0; round < 2; ++round) {
			EXPECT_EQ(IDataPanelServiceUtils::rebuild_table(doc.t), 0) << c.name;
			std::string state = build_state(doc) + "|";
			std::vector<std::string> ids;
			const long rows = table::rows(doc.t, table::kAllRows);
			for (int32 r = 0; r < rows; ++r)
				for (int32 col = 0; col < 2; ++col) {
					state += (r + col ? " " : "") + doc.text(r, col);
					const idtype id = cellinfo(doc.t, r, col, false).get_cellid();
					ids.push_back(std::to_string(id.l1) + "/" + std::to_string(id.l2));
				}
			EXPECT_EQ(state, c.state) << c.name << ", round " << round;
			std::sort(ids.begin(), ids.end());
			EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << c.name << ", round " << round;
		}
	}
}

namespace {

// The record ids the build gives the cells' stories, through its hook.
std::vector<std::pair<ctextmodel*, idtype>> stLinked;

int32 record_linked(ctextmodel* story, const idtype& id, long, long)
{
	stLinked.emplace_back(story, id);
	return 0;
}

// The record id the last call of the hook gave the story of cell (row, col).
std::string linked_id(tmtest::TableDoc& doc, int32 row, int32 col)
{
	ccell* cell = table::model(doc.t)->GetCell(row, col);
	ctextmodel* story = cell ? cell->get_textmodel() : nullptr;
	std::string out = "none";
	for (const auto& [s, id] : stLinked)
		if (story && s == story)
			out = std::to_string(id.l1) + std::string(id.s1);
	return out;
}

}  // namespace

// The cells linked by a build get the records their content maps compose
// from the table's record, also after a content script of a cell linked
// before them gave the table another record.
TEST(TableRecords, LinkingFollowsTheTableRecord)
{
	MainLog log;
	actions cat;
	cat.add(11, "int main () { table::set_cellinfo (gTable, 0, 0, \"rootTableRecordID\", 5, 0, 0, \"five\"); "
				"idtypelist::append (gProducts, 7, 0, 0, \"seven\"); return 0; }");
	const cellinfo::placeholder_hooks hooks = cellinfo::stPlaceholderHooks;
	cellinfo::stPlaceholderHooks = cellinfo::placeholder_hooks();
	cellinfo::stPlaceholderHooks.set_recordID = &record_linked;
	struct {
		const char* name;
		bool script;  // whether cell (1, 0) takes its record from action 11
		const char* cells;  // the records of (1, 1), (1, 0), (0, 1) and (0, 0)
	} cases[] = {
		{"the table's record", false, "1one 1one 1one 1one"},
		{"a script gives the table another record", true, "1one 7seven 5five 5five"},
	};
	for (const auto& c : cases) {
		tmtest::TableDoc doc(2, 2);
		cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 0L, 0L, cstring("one")), cstring());
		for (int32 r = 0; r < 2; ++r)
			for (int32 col = 0; col < 2; ++col)
				tableattrs::set_cellattr(doc.t, r, col, kContentMap, 0, cstring(), idtype(2L, 0L, 0L, 5L));
		if (c.script) {
			content_type(doc, 1, 0);
			tableattrs::set_cellattr(doc.t, 1, 0, kContentTypeEntry, 11, cstring(), idtype());
		}
		stLinked.clear();
		EXPECT_EQ(cellinfo::apply(doc.t, -1, -1), 0) << c.name;
		EXPECT_EQ(linked_id(doc, 1, 1) + " " + linked_id(doc, 1, 0) + " " + linked_id(doc, 0, 1) + " " +
				linked_id(doc, 0, 0),
			c.cells)
			<< c.name;
	}
	cellinfo::stPlaceholderHooks = hooks;
	stLinked.clear();
}

// A content script that removes the table being built ends the build with
// an error, logged for the cell, and no success: the story keeps nothing of
// the table.
TEST(TableRecords, ContentScriptRemovesTheTable)
{
	MainLog log;
	actions cat;
	cat.add(11, "int main () { return table::remove (gTable); }");
	const cellinfo::placeholder_hooks hooks = cellinfo::stPlaceholderHooks;
	cellinfo::stPlaceholderHooks = cellinfo::placeholder_hooks();
	cellinfo::stPlaceholderHooks.set_recordID = &record_linked;
	stLinked.clear();
	tmtest::TableDoc doc(1, 1);
	cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 0L, 0L, cstring("one")), cstring());
	content_type(doc, 0, 0);
	tableattrs::set_cellattr(doc.t, 0, 0, kContentTypeEntry, 11, cstring(), idtype());
	log.take();
	EXPECT_EQ(cellinfo::apply(doc.t, -1, -1), -1);
	const std::string written = log.take();
	EXPECT_NE(written.find("# Error -1 : Linking cell [0, 0]\n"), std::string::npos) << written;
	EXPECT_NE(written.find("failed with error -1."), std::string::npos) << written;
	EXPECT_EQ(written.find("successfully finished"), std::string::npos) << written;
	EXPECT_EQ(stLinked.size(), 1u);
	EXPECT_EQ(table::model(doc.t), nullptr);
	EXPECT_EQ(table::count(&doc.story, 0, doc.story.TotalLength()), 0);
	cellinfo::stPlaceholderHooks = hooks;
}
