// The action catalogue: filled from the actions table of a SQLite data pool
// and from "actions.xml" with the enciphered scripts actions/<id>.crpt of an
// XML data folder, its fixed entries and separators, lookups, labels, the
// parameter counts of the built-in functions and the area texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/temp_dir.h"
#include "../placeholders/sqlite_pool.h"
#include "base/textcipher.h"
#include "db/datapool.h"
#include "tablemodule/datapanel.h"

namespace {

// A plain function pointer serves as the pool source, so it can carry no state of its own; the
// pool it returns has to sit in this global.
datapool gPool;
datapool current_pool() { return gPool; }

// Puts pool in force for the catalogue while it lives; the lists are
// emptied again at its end.
class pool_scope {
public:
	// The source in force before is kept first, then replaced; from here on a load that asks for
	// the current pool gets gPool.
	explicit pool_scope(const datapool& pool) : fKept(datapool::set_current_source(&current_pool)) { gPool = pool; }
	// The four lists are static members of DataPanel and outlive a test. Without the clearing,
	// entries read from this pool would still stand in them when the next test starts.
	~pool_scope()
	{
		datapool::set_current_source(fKept);
		gPool = datapool();
		for (DataPanel::actions* l : {&DataPanel::stActions, &DataPanel::stShapeActions,
				 &DataPanel::stCellFuncVarValueActions, &DataPanel::stCellFuncVarDynamicDefinitionActions})
			l->clear(true);
	}
	// A copy would run the destructor a second time, emptying the lists and gPool while the first
	// scope is still in use.
	pool_scope(const pool_scope&) = delete;
	pool_scope& operator=(const pool_scope&) = delete;

private:
	datapool::current_source fKept;
};

// "id:name" of every entry, each followed by "|".
std::string entries(DataPanel::actions& l)
{
	// The list keeps the position of the walk itself, as next() takes no argument, so the body
	// must not start another walk over the same list.
	std::string out;
	for (DataPanel::action* a = l.first(); a; a = l.next())
		out += std::to_string(a->id) + ":" + std::string(a->name) + "|";
	return out;
}

// In the order the catalogue lists them. The separator "-" has the same id -1 as the unknown
// entry, so an id alone does not tell the two apart.
const char* const kFixedShapes =
	"-1:Unknown shape action|-1:-|-100:Merge similar rows|-101:Merge similar cols|-102:Broaden table to frame|"
	"-103:Equal column width|-104:Fit column|-105:Merge equal cells|-106:Unmerge cell|";

phtest::sqlite_pool& sql()
{
	// Made at the first call and shared by the tests of this file, so tables created by one test
	// are still there in the next.
	static phtest::sqlite_pool p;
	return p;
}

// Drops and recreates the actions table before running the given statements, so each call starts
// from an empty one. The statements need not be inserts. A failed ASSERT leaves only this
// function; the calling test goes on.
void fill(const std::vector<std::string>& rows)
{
	std::vector<std::string> all = {"drop table if exists actions",
		"create table actions (id integer, name text, statement text, inputdocumentation text, "
		"outputdocumentation text, classid integer, typeid integer, sequencenr integer)"};
	all.insert(all.end(), rows.begin(), rows.end());
	ASSERT_TRUE(sql().run_all(all));
}

}  // namespace

TEST(ActionCatalogue, FromSqlPool)
{
	ASSERT_TRUE(sql().db) << sql().errors.text;
	const pool_scope scope(datapool(sql().db.get(), cstring(), datetime::now(), cstring(), nullptr));
	struct row {
		const char* name;
		std::vector<std::string> inserts;
		std::string cells;
		std::string shapes;
	};
	// Type 23 goes to the cell actions and type 24 to the shape actions. The separator appears
	// only when the pool adds an entry: "no actions" has none. Id -3 is left out although its type
	// is 23. Sequence outranks name: Z with 0 comes before A and B with 1, and these two follow by
	// name although B was inserted first.
	const row rows[] = {
		{"no actions", {}, "0:No action|-1:Unknown action|", kFixedShapes},
		{"one of each kind",
			{"insert into actions values (5, 'Rows', 'select id from t', 'a##b', 'c', 0, 23, 2)",
				"insert into actions values (7, 'Stripe', 'int main () { return 0; }', '', '', 0, 24, 1)",
				"insert into actions values (-3, 'Below', 'x', '', '', 0, 23, 1)"},
			"0:No action|-1:Unknown action|-1:-|5:Rows|", std::string(kFixedShapes) + "-1:-|7:Stripe|"},
		{"order by sequence and name",
			{"insert into actions values (9, 'B', '', '', '', 0, 23, 1)",
				"insert into actions values (8, 'A', '', '', '', 0, 23, 1)",
				"insert into actions values (6, 'Z', '', '', '', 0, 23, 0)"},
			"0:No action|-1:Unknown action|-1:-|6:Z|8:A|9:B|", kFixedShapes},
	};
	for (const row& r : rows) {
		fill(r.inserts);
		DataPanel::LoadCellActions(true);
		DataPanel::LoadShapeActions(-1, true);
		EXPECT_EQ(entries(DataPanel::stActions), r.cells) << r.name;
		EXPECT_EQ(entries(DataPanel::stShapeActions), r.shapes) << r.name;
	}
	fill({"insert into actions values (5, 'Rows', 'select id from t', 'a##b', 'c##d##e##f##g', 0, 23, 2)"});
	// With false the table is read here too: the last row above left ids 6, 8 and 9 in the list,
	// so id 5 can only come from this load.
	DataPanel::LoadCellActions(false);
	const DataPanel::action* a = DataPanel::find(DataPanel::stActions, 5);
	ASSERT_TRUE(a);
	EXPECT_EQ(std::string(a->statement), "select id from t");
	// Each documentation text is split at "##". The input parts start at index 0, and an index
	// without a part, here 2, stays empty.
	EXPECT_EQ(std::string(a->labels[0]) + "," + std::string(a->labels[1]) + "," + std::string(a->labels[2]), "a,b,");
	// The output parts start at index 4: "f" is the fourth part of "c##d##e##f##g", so it lands at
	// 4 + 3 = 7.
	EXPECT_EQ(std::string(a->labels[7]), "f");
	// Id -1 finds "Unknown action", never the separator.
	EXPECT_EQ(std::string(DataPanel::find(DataPanel::stActions, -1)->name), "Unknown action");
	// The built-in functions' parameter counts.
	DataPanel::LoadShapeActions(-1, false);
	for (const auto& [id, count] : {std::pair{-104, "5"}, std::pair{-105, "7"}, std::pair{-106, "6"}})
		EXPECT_EQ(std::string(DataPanel::find(DataPanel::stShapeActions, id)->inputdocu), count) << id;

	// Function-variable actions: the separator behind the first two.
	fill({"insert into actions values (1, 'A', '', '', '', 56, 0, 1)",
		"insert into actions values (2, 'B', '', '', '', 56, 0, 2)",
		"insert into actions values (3, 'C', '', '', '', 56, 0, 3)",
		"insert into actions values (4, 'D', '', '', '', 56, 0, 4)",
		"insert into actions values (0, 'Def', '', '', '', 58, 0, 1)"});
	// Class 56 fills the value list and class 58 the dynamic definitions; the type is 0 in both.
	// An action with id 0 is kept here, and a list of one entry gets no separator.
	DataPanel::LoadCellFuncVarActions();
	EXPECT_EQ(entries(DataPanel::stCellFuncVarValueActions), "1:A|2:B|-1:-|3:C|4:D|");
	EXPECT_EQ(entries(DataPanel::stCellFuncVarDynamicDefinitionActions), "0:Def|");

	// The logout restores the fixed entries.
	DataPanel::ClearCellActions(true);
	DataPanel::ClearShapeActions(true);
	EXPECT_EQ(entries(DataPanel::stActions), "0:No action|-1:Unknown action|");
	EXPECT_EQ(entries(DataPanel::stShapeActions), kFixedShapes);
}

TEST(ActionCatalogue, FromXmlFolder)
{
	// Declared before the scope, so the folder is removed only after the scope has let go of the
	// pool.
	testutil::temp_dir dir;
	const std::string folder = dir.path();
	// No database handle but a folder: the catalogue then reads the XML files.
	datapool pool(nullptr, cstring(folder), datetime::now(), cstring(), nullptr);
	// The stream is a temporary that closes at the end of this statement, so the file is complete
	// before the first load. Type 25 belongs to neither list, so "Other" must not turn up in
	// either.
	std::ofstream(folder + "/actions.xml")
		<< "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n"
		   "<action><id>7</id><name>Stripe</name><sequencenr>1</sequencenr><inputdocumentation>i</inputdocumentation>"
		   "<outputdocumentation>o</outputdocumentation><type>24</type></action>\n"
		   "<action><id>5</id><name>Rows</name><sequencenr>1</sequencenr><inputdocumentation></inputdocumentation>"
		   "<outputdocumentation></outputdocumentation><type>23</type></action>\n"
		   "<action><id>6</id><name>Other</name><sequencenr>1</sequencenr><inputdocumentation></inputdocumentation>"
		   "<outputdocumentation></outputdocumentation><type>25</type></action>\n"
		   "</actions>\n";
	// The script of action 7 is written into this folder. Action 5 gets none, which gives the case
	// of a missing script below.
	std::filesystem::create_directories(folder + "/actions");
	ASSERT_EQ(textcipher::crypt_script("int main () { return 0; }", 7, "actions", "statement", pool), 0);
	const pool_scope scope(pool);
	DataPanel::LoadCellActions(true);
	DataPanel::LoadShapeActions(-1, true);
	EXPECT_EQ(entries(DataPanel::stActions), "0:No action|-1:Unknown action|-1:-|5:Rows|");
	EXPECT_EQ(entries(DataPanel::stShapeActions), std::string(kFixedShapes) + "-1:-|7:Stripe|");
	EXPECT_EQ(std::string(DataPanel::find(DataPanel::stShapeActions, 7)->statement), "int main () { return 0; }");
	// No script file: an empty statement.
	EXPECT_EQ(std::string(DataPanel::find(DataPanel::stActions, 5)->statement), "");

	// A folder without actions.xml keeps the fixed entries.
	testutil::temp_dir empty;
	// Swapping the global is enough, since the source hands out gPool anew at each call. The
	// reload must also drop "Stripe", left from the first folder.
	gPool = datapool(nullptr, cstring(empty.path()), datetime::now(), cstring(), nullptr);
	DataPanel::LoadShapeActions(-1, true);
	EXPECT_EQ(entries(DataPanel::stShapeActions), kFixedShapes);
}

TEST(ActionCatalogue, AreaTexts)
{
	// GridArea takes top row, left column, bottom row and right column, counted from 0 with the
	// last two exclusive. The text names the column first and counts from 1: rows 2 to 5 of column
	// 1 read "[2, 3-5]". An area without columns, 1 to 1, gives an empty text.
	EXPECT_EQ(std::string(DataPanel::grid_mess(GridArea(2, 1, 3, 2))), " table cell [2, 3]");
	EXPECT_EQ(std::string(DataPanel::grid_mess(GridArea(2, 1, 5, 2))), " table cells [2, 3-5]");
	EXPECT_EQ(std::string(DataPanel::grid_mess(GridArea(2, 1, 3, 4))), " table cells [2-4, 3]");
	EXPECT_EQ(std::string(DataPanel::grid_mess(GridArea(0, 0, 2, 2))), " table cell [1-2, 1-2]");
	EXPECT_EQ(std::string(DataPanel::grid_mess(GridArea(2, 1, 3, 1))), "");
	EXPECT_EQ(DataPanel::fast_cell_selection(), 1);
	EXPECT_EQ(DataPanel::fast_cell_selection(), 1);
}

// The shape actions of a stored page item: names that are not plain are
// refused before they reach a statement or a path.
TEST(ActionCatalogue, StoredTableShapes)
{
	ASSERT_TRUE(sql().db) << sql().errors.text;
	// Both tables stay empty. "keep" is there only to show whether a statement smuggled in through
	// a name was run.
	fill({"create table pageitems (ID integer, data blob)", "create table keep (ID integer)"});
	const datapool db(sql().db.get(), cstring(), datetime::now(), cstring(), nullptr);
	DataPanel::table_shapes shapes;
	// A value set beforehand shows that a failing call leaves the caller's shapes untouched.
	shapes.preactions = "kept";
	struct row {
		const char* name;
		const char* attr;
		const char* table;
		int32 want;
	};
	// Two null names are accepted and the lookup runs, ending in 406 as no row has id 12. A table
	// name without a column name is refused with 403, like the names that carry a statement.
	const row rows[] = {
		{"no row", nullptr, nullptr, 406},
		{"statement in the table name", "data", "pageitems where 1=1; drop table keep; --", 403},
		{"statement in the column name", "ID from keep; drop table keep; --", "items", 403},
		{"no column", nullptr, "items", 403},
	};
	for (const row& r : rows)
		EXPECT_EQ(DataPanel::retreive_shapeactions(&shapes, db, r.attr, r.table, 12), r.want) << r.name;
	// The count itself does not matter: the select would fail if one of the names above had
	// dropped the table.
	EXPECT_TRUE(sql().run("select count(*) from keep"));
	EXPECT_EQ(std::string(shapes.preactions), "kept");

	testutil::temp_dir dir;
	const datapool xml(nullptr, cstring(dir.path()), datetime::now(), cstring(), nullptr);
	// In a folder pool the missing item gives -43 instead of the 406 of the database.
	EXPECT_EQ(DataPanel::retreive_shapeactions(&shapes, xml, nullptr, nullptr, 12), -43);
	// As part of a path this table name would climb out of the data folder, so it gets the same
	// 403 as a bad name in a statement.
	EXPECT_EQ(DataPanel::retreive_shapeactions(&shapes, xml, "data", "../..", 12), 403);
	// A pool with neither database nor folder is answered with 400.
	EXPECT_EQ(DataPanel::retreive_shapeactions(&shapes, datapool(), nullptr, nullptr, 12), 400);
}
