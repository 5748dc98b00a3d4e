// Design-grid boxes: the side switch and side texts as tables, boxes by ids
// and names from an XML data folder and from SQLite (bound values, the last
// row counts), and the statement cache per login.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../services/sqlite_source.h"
#include "base/datetime.h"
#include "db/datapool.h"
#include "edit/grid/grids.h"

namespace fs = std::filesystem;

namespace {

TEST(GridSwitch, OtherSideOnlyOnAFacingPage)
{
	struct row {
		PageType page;
		int32 side, left, middle, right, want;
	};
	const row rows[] = {
		{kLeftPage, 2, 5, 6, 7, 5},   // right-side grid on a left page: left id
		{kLeftPage, 2, 0, 6, 7, 6},   // ... or middle when left is 0
		{kLeftPage, 1, 5, 6, 7, 0},   // drawn for left pages: stays
		{kLeftPage, 0, 5, 6, 7, 0},   // either side: stays
		{kRightPage, 1, 5, 6, 7, 7},  // left-side grid on a right page: right id
		{kRightPage, 1, 5, 6, 0, 6},
		{kRightPage, 2, 5, 6, 7, 0},
		{kUnisexPage, 1, 5, 6, 7, 0},  // single pages never switch
		{kUnisexPage, 2, 5, 6, 7, 0},
		{kLeftPage, 2, 0, 0, 7, 0},  // nothing to switch to
	};
	for (const row& r : rows)
		EXPECT_EQ(grid::switch_grid(r.page, r.side, r.left, r.middle, r.right), r.want)
			<< r.page << " side " << r.side;
}

TEST(GridSwitch, SideTexts)
{
	const std::pair<const char*, int32> rows[] = {{"RIGHT", 2}, {"rechts", 2}, {"Right", 2}, {"LEFT", 1}, {"links", 1},
		{"", 0}, {"middle", 0}, {"RIGHTS", 0}};
	for (const auto& [text, want] : rows)
		EXPECT_EQ(grid::side_of_text(cstring(text)), want) << text;
}

// A copy of the grid fixture folder, removed at the end.
struct folder {
	fs::path dir = fs::temp_directory_path() / ("vomra_grids_" + std::to_string(getpid()));
	folder()
	{
		fs::remove_all(dir);
		fs::create_directories(dir);
		fs::copy(std::string(VOMRA_FIXTURES) + "/xmldata", dir, fs::copy_options::recursive);
		fs::copy(std::string(VOMRA_FIXTURES) + "/xmldata_grids", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
		grid::reset_statements();
	}
	~folder()
	{
		grid::reset_statements();
		fs::remove_all(dir);
	}
	datapool pool(const datetime& start = datetime::now()) const
	{
		return datapool(nullptr, cstring(dir.string().c_str()), start, cstring(), nullptr);
	}
};

void expect_box(const grid::box& b, double l, double t, double r, double bt)
{
	EXPECT_DOUBLE_EQ(b.left, l);
	EXPECT_DOUBLE_EQ(b.top, t);
	EXPECT_DOUBLE_EQ(b.right, r);
	EXPECT_DOUBLE_EQ(b.bottom, bt);
}

TEST(GridBoxes, XmlFolderByIdsAndNames)
{
	folder f;
	const datapool p = f.pool();
	const UIDRef none;
	EXPECT_EQ(grid::load_statements(p), 1);
	EXPECT_EQ(grid::get_gridid(p, "grid1"), 1);
	EXPECT_EQ(grid::get_gridid(p, "Grid1L"), 2);
	EXPECT_EQ(grid::get_placeholderid(p, 1, "p1"), 1);
	EXPECT_EQ(grid::get_placeholderid(p, 0, "p1"), 0);
	int32 side = -1;
	expect_box(grid::bbox0(p, 1, 1, -1, none, &side), 10, 20, 110, 70);
	EXPECT_EQ(side, 2);  // "Rechts"
	expect_box(grid::bbox1(p, 2, "P1", -1, none, &side), 300, 25, 340, 55);
	EXPECT_EQ(side, 1);
	expect_box(grid::bbox2(p, "GRID1", 1, -1, none, nullptr), 10, 20, 110, 70);
	expect_box(grid::bbox3(p, "grid1", "p1", -1, none, nullptr), 10, 20, 110, 70);
	expect_box(grid::bbox0(p, 9, 1, -1, none, nullptr), grid::kNotFound, grid::kNotFound, 0, 0);
	expect_box(grid::bbox2(p, "nogrid", 1, -1, none, nullptr), 0, 0, 0, 0);
	expect_box(grid::bbox3(p, "grid1", "p9", -1, none, nullptr), 0, 0, 0, 0);
	// A quote inside a name stays part of the one bound value.
	EXPECT_EQ(grid::get_gridid(p, "x\" or name = \"GRID1"), 0);
}

TEST(GridBoxes, StatementsReadOncePerLogin)
{
	folder f;
	const datetime start = datetime::now();
	EXPECT_EQ(grid::load_statements(f.pool(start)), 1);
	std::ofstream(f.dir / "panelstatements.xml") << "<panelstatements></panelstatements>\n";
	EXPECT_EQ(grid::load_statements(f.pool(start)), 1);  // same login: cached
	EXPECT_EQ(grid::get_gridid(f.pool(start), "grid1"), 1);
	const datetime later(cstring("2099-01-01 00:00:00"), shortDateTime);
	EXPECT_EQ(grid::load_statements(f.pool(later)), 0);  // a newer login reads again
	expect_box(grid::bbox0(f.pool(later), 1, 1, -1, UIDRef(), nullptr), grid::kNotFound, grid::kNotFound, 0, 0);
	EXPECT_EQ(grid::load_statements(f.pool(later)), 0);  // and a failed load is not retried
	// Another pool with the same start time is another source.
	const datapool none(nullptr, cstring(), later, cstring(), nullptr);
	EXPECT_EQ(grid::load_statements(none), 0);
}

TEST(GridBoxes, SqliteBoundValuesLastRowCounts)
{
	sqlite_source src;
	src.exec("create table panelstatements(id integer, statement text);\n"
			 "insert into panelstatements values(81, 'select x, y, w, h, side, l, m, r from boxes where gridid = ? and "
			 "plid = ? order by x');\n"
			 "insert into panelstatements values(82, 'select id from grids where name = ?');\n"
			 "insert into panelstatements values(83, 'select plid from boxes where gridid = ? and name = ?');\n"
			 "create table grids(id integer, name text);\n"
			 "insert into grids values(1, 'GRID1');\n"
			 "create table boxes(gridid integer, plid integer, name text, x real, y real, w real, h real, side real, "
			 "l integer, m integer, r integer);\n"
			 "insert into boxes values(1, 1, 'P1', 10, 20, 100, 50, 1, 0, 0, 0);\n"
			 "insert into boxes values(1, 1, 'P1', 12.5, 20, 100, 50, 2, 0, 0, 0)");
	grid::reset_statements();
	testutil::Quiet quiet;
	std::unique_ptr<database> c(
		connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff, cstring()));
	ASSERT_NE(c, nullptr);
	const datapool p(c.get(), cstring(), datetime::now(), cstring(), nullptr);
	EXPECT_EQ(grid::get_gridid(p, "grid1"), 1);
	EXPECT_EQ(grid::get_gridid(p, "grid1' or 'a' = 'a"), 0);
	int32 side = -1;
	expect_box(grid::bbox3(p, "grid1", "p1", -1, UIDRef(), &side), 12.5, 20, 112.5, 70);
	EXPECT_EQ(side, 2);
	expect_box(grid::bbox0(p, 2, 1, -1, UIDRef(), nullptr), grid::kNotFound, grid::kNotFound, 0, 0);
	grid::reset_statements();
}

}  // namespace
