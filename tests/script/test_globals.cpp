// Persistent script globals: loading from an XML data folder and from a
// database, access, changes, writing back (integers with all 64 bits) and
// what script runs see of them.

#include <gtest/gtest.h>

#include <string>

#include "../db/log_capture.h"
#include "../db/memdb_util.h"
#include "../xml/xmltest_util.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/globals.h"
#include "sdk/calert.h"
#include "services/datapanelservice.h"

using namespace script;

namespace {

std::string record(int id, const std::string& alias, const std::string& path)
{
	return "<datafile><id>" + std::to_string(id) + "</id><alias>" + alias + "</alias><path>" + path + "</path></datafile>\n";
}

// An XML data folder whose datafiles.xml holds a data file and the records.
struct xmlpool {
	xmltest::tempdir dir;
	datapool pool;
	explicit xmlpool(const std::string& records, bool feature = true)
	{
		xmltest::write_file(dir.file("datafiles.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafiles>\n" +
			record(1, "items", "items.xml") + records + "</datafiles>\n");
		pool.set_xml(cstring(dir.path()));
		pool.fInfos.hasGlobals = feature;
	}
	std::string file() const { return xmltest::read_file(dir.file("datafiles.xml")); }
};

const std::string kThree = record(-1, "greeting", "hello") + record(-2, "factor", "1.5") + record(-3, "count", "42");

std::string run_main(const std::string& body)
{
	CAlert::SetShowAlerts(false);
	cscript s(1 << 16, "", -2000);
	testing::internal::CaptureStdout();
	s.run(body, false);
	return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Globals, LoadGetSetWrite)
{
	xmlpool p(kThree + record(-3, "big", "9000000000") + record(-2, "neg", "-2.25") + record(-7, "odd", "x"));
	ASSERT_EQ(read_globals(p.pool), 0);
	EXPECT_EQ(std::string(get_global("greeting")), "hello");
	EXPECT_EQ(std::string(get_global("factor")), "1.500000");
	EXPECT_EQ(std::string(get_global("count")), "42");
	EXPECT_EQ(std::string(get_global("items")), "");  // a data file, not a global
	int type = 9;
	int64_t value = 0;
	EXPECT_EQ(value_of_global("count", type, value), 0);
	EXPECT_EQ(type, 0);
	EXPECT_EQ(value, 42);
	EXPECT_EQ(value_of_global("none", type, value), 1);
	EXPECT_EQ(type, -1);
	int32 t32 = 0;
	UInt64 v64 = 7;
	EXPECT_EQ(IDataPanelServiceUtils::value_of_global("nothing", t32, v64), 1);
	EXPECT_EQ(v64, 7u);  // left alone when not found
	EXPECT_EQ(IDataPanelServiceUtils::value_of_global("big", t32, v64), 0);
	EXPECT_EQ(v64, 9000000000u);

	dbtest::logcapture log;
	EXPECT_EQ(set_global("greeting", "bye"), 0);
	EXPECT_EQ(set_global("count", "7"), 1);
	EXPECT_NE(log.text().find("# Cannot change value of 'count' to 7, its not a string.\n"), std::string::npos);
	EXPECT_EQ(set_global("fresh", "new"), 0);
	EXPECT_EQ(std::string(get_global("fresh")), "new");

	EXPECT_EQ(write_globals(p.pool, false, cstring()), 0);
	const std::string f = p.file();
	EXPECT_NE(f.find("<path>bye</path>"), std::string::npos) << f;
	EXPECT_NE(f.find("<path>1.5000</path>"), std::string::npos) << f;
	EXPECT_NE(f.find("<path>42</path>"), std::string::npos) << f;
	EXPECT_NE(f.find("<path>9000000000</path>"), std::string::npos) << f;  // all 64 bits
	EXPECT_NE(f.find("<path>-2.2500</path>"), std::string::npos) << f;
	EXPECT_NE(f.find("<path>x</path>"), std::string::npos) << f;  // a record of no kind stays
	EXPECT_EQ(f.find("fresh"), std::string::npos) << f;            // added in memory only
	EXPECT_NE(f.find("<path>items.xml</path>"), std::string::npos) << f;

	// A reload sees what was written; canDelete empties the table.
	ASSERT_EQ(read_globals(p.pool), 0);
	EXPECT_EQ(std::string(get_global("greeting")), "bye");
	EXPECT_EQ(write_globals(p.pool, true, cstring("greeting")), 0);
	EXPECT_FALSE(globals_loaded());
}

TEST(Globals, ChangesByKind)
{
	delete_globals();
	EXPECT_EQ(set_global("a", "1"), 1);  // no table
	EXPECT_EQ(global_changed("n", "5", -3, 1), 1);
	EXPECT_EQ(global_changed("n", "5", -3, 3), 0);  // starts a table
	EXPECT_TRUE(globals_loaded());
	struct {
		const char* name;
		const char* value;
		int type, what, result;
		const char* after;
	} rows[] = {
		{"n", "-9223372036854775807", -3, 1, 0, "-9223372036854775807"},
		{"n", "2", -2, 1, 1, "-9223372036854775807"},
		{"f", "0.25", -2, 3, 0, "0.250000"},
		{"f", "3,5", -2, 1, 0, "3.000000"},
		{"s", "text", -1, 3, 0, "text"},
		{"s", "more", -1, 1, 0, "more"},
		{"s", "", -1, 2, 1, ""},
		{"u", "untyped", 0, 3, 0, "untyped"},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(global_changed(r.name, r.value, r.type, r.what), r.result) << r.name << " " << r.value;
		EXPECT_EQ(std::string(get_global(r.name)), r.after) << r.name;
	}
	// Names and texts are cut, never inside a character.
	const std::string longName(300, 'n'), longText = std::string(8190, 'x') + "\xc3\xa4\xc3\xa4";
	EXPECT_EQ(global_changed(longName, longText, -1, 3), 0);
	EXPECT_EQ(std::string(get_global(longName.substr(0, 255))).size(), 8190u + 0u);
	delete_globals();
}

TEST(Globals, CapacityAndFeature)
{
	std::string many;
	for (int i = 0; i < 8193; ++i)
		many += record(-3, "g" + std::to_string(i), std::to_string(i));
	xmlpool p(many);
	ASSERT_EQ(read_globals(p.pool), 0);
	EXPECT_EQ(std::string(get_global("g8191")), "8191");
	EXPECT_EQ(std::string(get_global("g8192")), "");
	EXPECT_EQ(global_changed("more", "1", -3, 3), 1);  // full

	xmlpool off(kThree, false);
	EXPECT_EQ(read_globals(off.pool), 0);
	EXPECT_FALSE(globals_loaded());
	EXPECT_EQ(set_global("greeting", "x"), 1);
	datapool none;
	none.fInfos.hasGlobals = true;
	EXPECT_EQ(read_globals(none), 1);
	EXPECT_FALSE(globals_loaded());
}

TEST(Globals, Database)
{
	dbtest::memdb db;
	db.tables["select id, alias, path from globals where id < 0"] = {{"-1", "greeting", "hello"}, {"-3", "big", "-9000000000"}};
	datapool pool(&db, cstring(), datetime(), cstring(), nullptr);
	pool.fInfos.hasGlobals = true;
	ASSERT_EQ(read_globals(pool), 0);
	EXPECT_EQ(std::string(get_global("big")), "-9000000000");
	EXPECT_EQ(set_global("greeting", "it's"), 0);
	db.executed.clear();
	EXPECT_EQ(write_globals(pool, false, cstring("big")), 0);
	ASSERT_EQ(db.executed.size(), 1u);
	EXPECT_NE(db.executed[0].find("'-9000000000'"), std::string::npos) << db.executed[0];
	EXPECT_EQ(write_globals(pool, false, cstring()), 0);
	ASSERT_EQ(db.executed.size(), 3u);
	EXPECT_NE(db.executed[2].find("'it''s'"), std::string::npos) << db.executed[2];
	db.tables.clear();
	EXPECT_EQ(read_globals(pool), 1);  // the statement fails
	EXPECT_FALSE(globals_loaded());
}

TEST(Globals, RunsSeeAndChangeThem)
{
	delete_globals();
	global_changed("count", "41", -3, 3);
	global_changed("factor", "1.5", -2, 3);
	global_changed("name", "abc", -1, 3);
	global_changed("shadowed", "1", -3, 3);
	EXPECT_EQ(run_main("int shadowed = 5; int main () { printf (\"%d %f %s %d|\", count, factor, name, shadowed); "
		"count = count + 1; factor = 2.5; name = \"xyz\"; shadowed = 9; return 0; }"),
		"41 1.5000 abc 5|");
	EXPECT_EQ(std::string(get_global("count")), "42");
	EXPECT_EQ(std::string(get_global("factor")), "2.500000");
	EXPECT_EQ(std::string(get_global("name")), "xyz");
	EXPECT_EQ(std::string(get_global("shadowed")), "1");
	// A string global is a buffer of 8192 bytes the script may fill.
	EXPECT_EQ(run_main("int main () { int i; for (i = 0; i < 8191; i++) name[i] = 'a'; name[8191] = 0; return 0; }"), "");
	EXPECT_EQ(std::string(get_global("name")).size(), 8191u);
	run_main("int main () { name[8192] = 0; return 0; }");
	EXPECT_EQ(cinterpreter::stErr, 14);  // outside its buffer
	delete_globals();
	EXPECT_EQ(run_main("int main () { printf (\"%d\", count); return 0; }"), "");
	EXPECT_EQ(cinterpreter::stErr, 6);  // undeclared without a table
}

// A run and the built-ins share one storage: what a built-in sets the script
// reads at once, and what the script assigns the built-ins see at once.
TEST(Globals, RunsAndBuiltinsShareOneStorage)
{
	delete_globals();
	global_changed("count", "5", -3, 3);
	global_changed("factor", "1.5", -2, 3);
	global_changed("greeting", "hello", -1, 3);
	struct {
		const char* body;
		const char* out;
	} rows[] = {
		{"printf (\"%d [%s]\", system::set_global (\"greeting\", \"bye\"), greeting);", "0 [bye]"},
		{"count = count + 1; printf (\"[%s]\", system::get_global (\"count\"));", "[6]"},
		{"factor = 2.5; printf (\"[%s]\", system::get_global (\"factor\"));", "[2.500000]"},
		{"strcpy (greeting, \"copied\"); printf (\"[%s]\", system::get_global (\"greeting\"));", "[copied]"},
		{"greeting = \"literal\"; printf (\"[%s]\", system::get_global (\"greeting\")); "
		 "system::set_global (\"greeting\", \"set\"); printf (\"[%s]\", greeting);",
			"[literal][set]"},
		{"printf (\"[%s] %d\", greeting, count);", "[set] 6"},  // kept between runs
		// Pointed at a local buffer, the global reads it while the buffer
		// lives; once it is gone, the global reads its own buffer again.
		{"char b[8]; strcpy (b, \"local\"); greeting = b; printf (\"[%s]\", system::get_global (\"greeting\"));", "[local]"},
		{"printf (\"[%s]\", greeting);", "[set]"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(run_main(std::string("int main () { ") + r.body + " return 0; }"), r.out) << r.body;
	EXPECT_EQ(std::string(get_global("greeting")), "set");
	EXPECT_EQ(std::string(get_global("count")), "6");
	// A reload that leaves no table: what the run already reads stays readable.
	EXPECT_EQ(run_main("int main () { printf (\"%d \", count); system::reload_globals (); printf (\"%d\", count); return 0; }"),
		"6 6");
	EXPECT_EQ(cinterpreter::stErr, 0);
	EXPECT_FALSE(globals_loaded());
	delete_globals();
}
