// Running stored statements: XML queries and updates on a data folder, SQL
// queries, updates and stored functions on a connection, the record and
// playback of a run, result types, the more-defines hook, prepare, and the
// runs that are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "base/datetime.h"
#include "db/recorder.h"
#include "db/statement.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"
#include "memdb_util.h"
#include "test_statement_util.h"

using dbtest::memdb;
namespace fs = std::filesystem;

namespace {

// A test source whose procedures write down their calls and return 99.
class procdb : public memdb {
public:
	std::vector<std::string> calls;

	class proc : public database::procedure {
	public:
		procdb* db;
		proc(procdb* d, const cstring& n) : procedure(d, n), db(d) {}
		bool execute(bool) override
		{
			std::string s = std::string(name) + "(";
			for (param* p = values.first(); p; p = values.next()) {
				if (s.back() != '(')
					s += ", ";
				if (p->type == bind_type_long)
					s += "long " + std::to_string(*static_cast<long*>(p->data));
				else if (p->type == bind_type_double)
					s += "double " + std::string(cstring(nullptr, "%g", *static_cast<double*>(p->data)));
				else if (p->type == bind_type_cstr)
					s += "text " + std::string(*static_cast<cstring*>(p->data));
				else
					s += "other";
			}
			db->calls.push_back(s + ")");
			if (ret && ret->data)
				*static_cast<long*>(ret->data) = 99;
			return true;
		}
	};
	procedure* new_procedure(const cstring& n) override { return new proc(this, n); }
};

// Counts reset_locals.
class counting_statement : public statement {
public:
	int resets = 0;
	using statement::statement;
	void reset_locals() override { resets++; }
};

// A more-defines callback that adds a second text column.
class extra_column : public service {
public:
	cstring extra;
	statement* seen = nullptr;
	SInt32 add(void* stmt, void* q)
	{
		seen = static_cast<statement*>(stmt);
		*static_cast<database::query*>(q) >> extra;
		return 0;
	}
};

}  // namespace

TEST(statement_exec, OnAnXMLPool)
{
	sttest::folder dir;
	datapool pool = dir.pool();
	struct run_case {
		SInt32 id;
		define_type type;
		idtype record;
		signed char format;  // 0: no infos
		bool result;
		const char* value;
		SInt32 rows;
	};
	const datetime stamp(cstring("2020-03-02 10:20:30"), shortDateTime);
	const std::string date16 = cstring(stamp, shortDateTime);
	const std::vector<run_case> cases = {
		{10, define_type_cstr, idtype(3), 0, true, "it's", 1},
		{10, define_type_str, idtype(1), 0, true, "bolt", 1},
		{10, define_type_cstr, idtype(77), 0, true, "", 0},
		{11, define_type_cstr, idtype(2), 0, true, "washer", 3},
		{16, define_type_long, idtype(3), 0, true, "7", 1},
		{16, define_type_longlong, idtype(3), 0, true, "7", 1},
		{16, define_type_short, idtype(2), 0, true, "3", 1},
		{16, define_type_double, idtype(1), 0, true, "5.000000", 1},
		{16, define_type_char, idtype(1), 0, true, "5", 1},
		{16, define_type_image, idtype(1), 0, true, "", 0},
		{17, define_type_date, idtype(1), 0, true, date16.c_str(), 1},
		{17, define_type_date, idtype(1), static_cast<signed char>(iso_date), true, "2020-03-02", 1},
		{13, define_type_cstr, idtype(1), 0, false, "", 0},   // refused at load
		{14, define_type_cstr, idtype(1), 0, false, "stale", 0},  // a function in the text variant
		{15, define_type_cstr, idtype(1), 0, false, "", 0},   // empty: no kind
		{99, define_type_cstr, idtype(1), 0, false, "", 0},   // no such statement
	};
	for (const run_case& c : cases) {
		statements cache;
		statement* s = cache.insert(pool, c.id, "panelstatements", "statement", c.type, nullptr, nullptr, nullptr,
			nullptr);
		cstring value("stale");
		signed char format = c.format;
		EXPECT_EQ(cache.execute(pool, c.id, c.record, value, c.format ? &format : nullptr, false), c.result) << c.id;
		EXPECT_EQ(std::string(value), c.result || c.id == 14 ? c.value : std::string(value)) << c.id;
		EXPECT_EQ(s->counter, c.rows) << c.id;
		EXPECT_TRUE(s->record_id == c.record);
	}
	statement s10(10, "panelstatements", "statement", define_type_cstr);
	cstring value;
	ASSERT_TRUE(s10.execute(pool, value, idtype(4), nullptr, false));
	EXPECT_EQ(s10.fLastCommand, cstring("xmlget name node items.item where id = <ID>"));
	EXPECT_EQ(value, cstring("washer"));

	// The number variant runs stored functions only.
	SInt32 n = 5;
	EXPECT_FALSE(s10.execute(pool, n, idtype(4), nullptr, false));
}

namespace {

// A more-defines callback that loads another statement while the first one
// runs, and adds a second column.
class nested_load : public service {
public:
	statement* inner = nullptr;
	datapool pool;
	cstring innerValue;
	bool innerResult = false;
	cstring extra;
	SInt32 add(void*, void* tree)
	{
		innerResult = inner->execute(pool, innerValue, idtype(3), nullptr, false);
		*static_cast<cxmltree*>(tree) >> extra;
		return 0;
	}
};

}  // namespace

// With a tree cache the loads of a thread share one engine, made again as a
// new one for each load: every answer is the answer of a load on an engine of
// its own (without the cache), also for a load made while another one runs.
TEST(statement_exec, LoadsOnOneKeptEngine)
{
	sttest::folder dir;
	datapool pool = dir.pool();
	cxmls trees;
	struct run_case {
		SInt32 id;
		define_type type;
		idtype record;
	};
	const std::vector<run_case> cases = {
		{10, define_type_cstr, idtype(3)},
		{11, define_type_cstr, idtype(2)},
		{16, define_type_long, idtype(3)},
		{10, define_type_cstr, idtype(77)},
		{17, define_type_date, idtype(1)},
		{13, define_type_cstr, idtype(1)},
		{16, define_type_double, idtype(1)},
		{15, define_type_cstr, idtype(1)},
		{11, define_type_cstr, idtype(1)},
		{10, define_type_str, idtype(1)},
	};
	for (int round = 0; round < 2; ++round) {
		for (const run_case& c : cases) {
			statements own, kept;
			statement* a =
				own.insert(pool, c.id, "panelstatements", "statement", c.type, nullptr, nullptr, nullptr, nullptr);
			statement* b =
				kept.insert(pool, c.id, "panelstatements", "statement", c.type, &trees, nullptr, nullptr, nullptr);
			cstring va("stale"), vb("stale");
			const bool ra = own.execute(pool, c.id, c.record, va, nullptr, false);
			const bool rb = kept.execute(pool, c.id, c.record, vb, nullptr, false);
			EXPECT_EQ(ra, rb) << c.id;
			EXPECT_EQ(va, vb) << c.id;
			EXPECT_EQ(a->counter, b->counter) << c.id;
		}
	}

	// A load inside a load.
	statement outer(1, define_type_cstr,
		"\"items.xml\" xmlget name, qty node items.item where group = <ID> orderby name", &trees);
	statement inner(2, define_type_long, "\"items.xml\" xmlget qty node items.item where id = <ID>", &trees);
	outer.query_type(pool);
	inner.query_type(pool);
	nested_load hook;
	hook.inner = &inner;
	hook.pool = pool;
	outer.change_more_defines_order(order(&hook, &nested_load::add));
	cstring value;
	ASSERT_TRUE(outer.execute(pool, value, idtype(2), nullptr, false));
	EXPECT_TRUE(hook.innerResult);
	EXPECT_EQ(hook.innerValue, cstring("7"));
	EXPECT_EQ(value, cstring("washer"));
	EXPECT_EQ(hook.extra, cstring("0"));
	EXPECT_EQ(outer.counter, 3);
	cstring after;
	ASSERT_TRUE(inner.execute(pool, after, idtype(1), nullptr, false));
	EXPECT_EQ(after, cstring("5"));
}

// A statement run for one record after another answers each record as a
// statement run for that record alone, whatever its text holds (pragma lines,
// white space at its ends, tags without a rule, texts changed between runs).
TEST(statement_exec, XMLRunsForRecordAfterRecord)
{
	sttest::folder dir;
	datapool pool = dir.pool();
	cxmls trees;
	struct text_case {
		const char* text;  // null: the stored text
	};
	const std::vector<text_case> texts = {
		{nullptr},
		{"  xmlget name node items.item where id = <ID>\n"},
		{"#pragma var \"Group\" 2\nxmlget name node items.item where group = <ID> orderby name"},
		{"xmlget name node items.item where id = <ID> and <Unknown> = 0"},
		{"xmlget qty node items.item where id = <ID2>"},
		{"xmlget name node items.item where id = <ID>"},
		{"xmlget name node items.item where group = 2 orderby name"},
	};
	const std::vector<idtype> records = {idtype(3), idtype(1), idtype(4, 2), idtype(77), idtype(2, 1), idtype(3)};
	for (cxmls* buffer : {static_cast<cxmls*>(nullptr), &trees}) {
		statements kept;
		statement* k =
			kept.insert(pool, 10, "panelstatements", "statement", define_type_cstr, buffer, nullptr, nullptr, nullptr);
		for (const text_case& t : texts) {
			for (const idtype& r : records) {
				statements own;
				statement* o = own.insert(
					pool, 10, "panelstatements", "statement", define_type_cstr, buffer, nullptr, nullptr, nullptr);
				cstring vk("stale"), vo("stale");
				cstring loaded;
				ASSERT_TRUE(own.execute(pool, 10, idtype(1), loaded, nullptr, false));
				if (t.text) {
					o->fXMLGet = t.text;
					ASSERT_TRUE(kept.execute(pool, 10, idtype(1), loaded, nullptr, false));
					k->fXMLGet = t.text;
				}
				const bool rk = kept.execute(pool, 10, r, vk, nullptr, false);
				const bool ro = own.execute(pool, 10, r, vo, nullptr, false);
				const std::string what = std::string(t.text ? t.text : "stored") + " / " + std::to_string(r.l1);
				EXPECT_EQ(rk, ro) << what;
				EXPECT_EQ(vk, vo) << what;
				EXPECT_EQ(k->counter, o->counter) << what;
				EXPECT_EQ(k->fLastCommand, o->fLastCommand) << what;
			}
		}
	}
	// The answers themselves, for the stored text.
	statements one;
	one.insert(pool, 10, "panelstatements", "statement", define_type_cstr, &trees, nullptr, nullptr, nullptr);
	for (const auto& [id, name] : std::vector<std::pair<SInt32, const char*>>{{3, "it's"}, {1, "bolt"}, {4, "washer"}, {2, "nut"}}) {
		cstring v;
		ASSERT_TRUE(one.execute(pool, 10, idtype(id), v, nullptr, false));
		EXPECT_EQ(std::string(v), name) << id;
	}
}

namespace {

// A more-defines callback that adds two columns, a text and a number.
class two_columns : public service {
public:
	cstring note;
	SInt32 qty = 0;
	SInt32 add(void*, void* tree)
	{
		*static_cast<cxmltree*>(tree) >> qty >> note;
		return 0;
	}
};

}  // namespace

// A statement run again on the kept engine answers each run as a first run
// does: more rows, fewer rows, no rows and empty cells, with another
// statement run in between, leave nothing of one run's values in the next.
TEST(statement_exec, XMLRunsAgainAnswerAfresh)
{
	sttest::folder dir;
	{
		std::ofstream out(dir.file("parts.xml"), std::ios::binary);
		out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<parts>\n"
			   "<part><id>1</id><g>1</g><name>a</name><qty>4</qty><note>first</note></part>\n"
			   "<part><id>2</id><g>1</g><name>b</name><qty>5</qty><note>second</note></part>\n"
			   "<part><id>3</id><g>1</g><name>c</name><qty>6</qty><note>third</note></part>\n"
			   "<part><id>4</id><g>2</g><name></name><qty></qty><note></note></part>\n"
			   "<part><id>5</id><g>4</g><name>e</name><qty>8</qty><note>fifth</note></part>\n"
			   "<part><id>6</id><g>4</g><name>f</name><qty>9</qty><note></note></part>\n"
			   "</parts>\n";
	}
	datapool pool = dir.pool();
	cxmls trees;
	const char* text = "\"parts.xml\" xmlget name, qty, note node parts.part where g = <ID> orderby name";
	statement kept(1, define_type_cstr, text, &trees);
	statement between(2, define_type_long, "\"parts.xml\" xmlget qty node parts.part where id = <ID>", &trees);
	kept.query_type(pool);
	between.query_type(pool);
	two_columns keptHook;
	kept.change_more_defines_order(order(&keptHook, &two_columns::add));
	struct run_case {
		SInt32 group;
		SInt32 rows;
		const char* name;  // the last row's
		SInt32 qty;
		const char* note;
	};
	// No rows: the text is emptied, the added columns are not written.
	const std::vector<run_case> cases = {
		{1, 3, "c", 6, "third"},
		{2, 1, "", 0, ""},
		{1, 3, "c", 6, "third"},
		{3, 0, "", -1, "stale"},
		{4, 2, "f", 9, ""},
		{3, 0, "", -1, "stale"},
		{2, 1, "", 0, ""},
		{4, 2, "f", 9, ""},
	};
	for (int round = 0; round < 2; ++round) {
		for (const run_case& c : cases) {
			const std::string what = std::to_string(round) + " / " + std::to_string(c.group);
			// The same statement on an engine of its own, made for this run.
			statement fresh(1, define_type_cstr, text);
			fresh.query_type(pool);
			two_columns freshHook;
			fresh.change_more_defines_order(order(&freshHook, &two_columns::add));
			cstring value("stale"), freshValue("stale");
			keptHook.note = freshHook.note = "stale";
			keptHook.qty = freshHook.qty = -1;
			ASSERT_TRUE(kept.execute(pool, value, idtype(c.group), nullptr, false)) << what;
			ASSERT_TRUE(fresh.execute(pool, freshValue, idtype(c.group), nullptr, false)) << what;
			EXPECT_EQ(kept.counter, c.rows) << what;
			EXPECT_EQ(std::string(value), c.name) << what;
			EXPECT_EQ(keptHook.qty, c.qty) << what;
			EXPECT_EQ(std::string(keptHook.note), c.note) << what;
			EXPECT_EQ(kept.counter, fresh.counter) << what;
			EXPECT_EQ(value, freshValue) << what;
			EXPECT_EQ(keptHook.qty, freshHook.qty) << what;
			EXPECT_EQ(keptHook.note, freshHook.note) << what;

			// Another statement of other columns on the same engine.
			cstring qty("stale");
			ASSERT_TRUE(between.execute(pool, qty, idtype(c.group + 1), nullptr, false)) << what;
			// The qty of part group + 1 (an empty cell reads as 0).
			const char* const nextQty[] = {"", "5", "6", "0", "8"};
			EXPECT_EQ(std::string(qty), nextQty[c.group]) << what;
			EXPECT_EQ(between.counter, 1) << what;
		}
	}
}

TEST(statement_exec, XMLUpdateThenCommit)
{
	sttest::folder dir;
	datapool pool = dir.pool();
	statement set(12, "panelstatements", "statement", define_type_cstr);
	set.add_trans("Name", "bolt 2", false);
	cstring unused;
	ASSERT_TRUE(set.execute(pool, unused, idtype(1), nullptr, false));
	EXPECT_EQ(set.fStmtXMLType, statement::kUpdate);
	EXPECT_NE(dir.text("items.xml").find("<name>bolt 2</name>"), std::string::npos);

	statement get(10, "panelstatements", "statement", define_type_cstr);
	cstring value;
	ASSERT_TRUE(get.execute(pool, value, idtype(1), nullptr, false));
	EXPECT_EQ(value, cstring("bolt 2"));

	// prepare puts the values into the text and runs nothing.
	cstring out("x");
	statement empty(1, define_type_cstr, "");
	EXPECT_FALSE(empty.prepare(idtype(1), static_cast<cxmltree*>(nullptr), out));
	EXPECT_TRUE(out.empty());
	EXPECT_TRUE(set.prepare(idtype(4, 5), static_cast<cxmltree*>(nullptr), out));
	EXPECT_EQ(out, cstring("xmlset name = 'bolt 2' node items.item where id = 4"));
	EXPECT_TRUE(set.record_id == idtype(4, 5));
	EXPECT_NE(dir.text("items.xml").find("<name>washer</name>"), std::string::npos);
}

TEST(statement_exec, XMLFileNamesStayInTheFolder)
{
	sttest::folder dir;
	MainLog log;
	for (const char* text : {"\"../items.xml\" xmlget name node items.item", "\"/etc/items.xml\" xmlget name node a",
			 "\"sub/items.xml\" xmlget name node a", "\".\" xmlget name node a", "\"..\" xmlget name node a",
			 "\"sub\\\\items.xml\" xmlget name node a", "\"c:items.xml\" xmlget name node a",
			 "\"it..ems.xml\" xmlget name node a"}) {
		statement s(18, define_type_cstr, text);
		s.query_type(dir.pool());
		cstring value;
		EXPECT_FALSE(s.load(dir.pool(), value, nullptr, false)) << text;
		EXPECT_FALSE(s.store(dir.pool(), value, false)) << text;
		EXPECT_EQ(log.take(), "# Statement 18 refused: its XML file name may not name a path\n"
							  "# Statement 18 refused: its XML file name may not name a path\n");
	}
	// Direct XML runs fail on a statement that is not okay, and succeed on
	// an empty XML statement.
	statement s(1, define_type_cstr, "\"items.xml\" xmlget name node items.item");
	s.query_type(dir.pool());
	s.okay = false;
	cstring value;
	EXPECT_FALSE(s.load(dir.pool(), value, nullptr, false));
	s.fXMLGet.clear();
	EXPECT_TRUE(s.load(dir.pool(), value, nullptr, false));
	EXPECT_TRUE(s.store(dir.pool(), value, false));
}

TEST(statement_exec, RecordOnASourceThenPlayBack)
{
	sttest::folder dir;
	const std::string records = dir.file("records");
	const char* loadSQL = "select statement from  panelstatements where ID = 7";
	const std::string query = "select name from items where id = 42 and s = 'k''1' and p = <StringID1>";
	{
		memdb src;
		src.set_recording(database::kRecording, cstring(records));
		ASSERT_TRUE(src.login("srv", "anna", "secret", "pim", "", false));
		src.executed.clear();  // the keyword and entity tables of the login
		src.tables[loadSQL] = {{"select name from items where id = <ID> and s = <StringID> and p = <StringID1>"}};
		src.tables[query] = {{"a"}, {"b"}, {"c"}};
		datapool pool = sttest::db_pool(&src);
		statements cache;
		statement* s = cache.insert(pool, 7, "panelstatements", "statement", define_type_cstr, nullptr, nullptr,
			nullptr, nullptr);
		ASSERT_EQ(s->fStmtType, statement::kSelect);
		cstring value;
		EXPECT_TRUE(cache.execute(pool, 7, idtype(42, 0, 0, "k'1"), value, nullptr, false));
		EXPECT_EQ(value, cstring("c"));
		EXPECT_EQ(s->counter, 3);
		EXPECT_EQ(src.executed, (std::vector<std::string>{loadSQL, query}));
		// The statement's text keeps its tags; the sent text had markers.
		database::query q(&src);
		cstring out;
		EXPECT_TRUE(s->prepare(idtype(42, 0, 0, "k'1"), &q, out));
		EXPECT_EQ(out, cstring("select name from items where id = ? and s = ? and p = <StringID1>"));
		EXPECT_EQ(q.binds.length(), 2);
		EXPECT_EQ(src.executed.size(), 2u);
	}
	for (const auto& e : fs::recursive_directory_iterator(records)) {
		if (e.is_regular_file()) {
			EXPECT_EQ(dir.text(fs::relative(e.path(), dir.path()).string()).find("secret"), std::string::npos);
		}
	}

	// The played-back connection answers both statements without a source.
	recorded_database rd(order(), unicode_utf8, cstring(records));
	ASSERT_TRUE(rd.login("srv", "anna", "", "pim", "", false));
	datapool pool = sttest::db_pool(&rd);
	statements cache;
	statement* s = cache.insert(pool, 7, "panelstatements", "statement", define_type_cstr, nullptr, nullptr, nullptr,
		nullptr);
	EXPECT_EQ(s->fStmtType, statement::kSelect);
	cstring value;
	EXPECT_TRUE(cache.execute(pool, 7, idtype(42, 0, 0, "k'1"), value, nullptr, false));
	EXPECT_EQ(value, cstring("c"));
	EXPECT_EQ(s->counter, 3);
	// A record that was not recorded fails.
	EXPECT_FALSE(cache.execute(pool, 7, idtype(43, 0, 0, "k'1"), value, nullptr, false));
	EXPECT_TRUE(value.empty());
}

TEST(statement_exec, SQLUpdatesFunctionsAndHooks)
{
	procdb db;
	MainLog log;
	datapool pool = sttest::db_pool(&db);
	db.tables["update items set stamp = 1 where id = 42 and name = 'it''s'"] = {};
	db.tables["select name, note from items where id = 42"] = {{"n1", "x1"}, {"n2", "x2"}};
	db.tables["select qty from items where id = 42"] = {{"7"}};

	// Update: the tag values first, then the value.
	counting_statement up(1, define_type_cstr, "update items set stamp = 1 where id = <ID> and name = ?");
	up.query_type(pool);
	cstring value("it's");
	EXPECT_TRUE(up.execute(pool, value, idtype(42), nullptr, false));
	EXPECT_EQ(up.resets, 1);
	for (define_type t : {define_type_ignore, define_type_image}) {
		statement other(1, t, "update items set stamp = 1 where id = <ID> and name = ?");
		other.query_type(pool);
		EXPECT_FALSE(other.execute(pool, value, idtype(42), nullptr, false));
	}

	// Query with a number result and the more-defines hook.
	statement sel(2, define_type_cstr, "select name, note from items where id = <ID>");
	sel.query_type(pool);
	extra_column hook;
	sel.change_more_defines_order(order(&hook, &extra_column::add));
	EXPECT_TRUE(sel.execute(pool, value, idtype(42), nullptr, false));
	EXPECT_EQ(value, cstring("n2"));
	EXPECT_EQ(hook.extra, cstring("x2"));
	EXPECT_EQ(hook.seen, &sel);
	statement qty(3, define_type_long, "select qty from items where id = <ID>");
	qty.query_type(pool);
	EXPECT_TRUE(qty.execute(pool, value, idtype(42), nullptr, false));
	EXPECT_EQ(value, cstring("7"));
	EXPECT_EQ(qty.counter, 1);
	// A failing query and a query without rows.
	db.tables["select qty from items where id = 5"] = {};
	EXPECT_TRUE(qty.execute(pool, value, idtype(5), nullptr, false));
	EXPECT_TRUE(value.empty());
	EXPECT_EQ(qty.counter, 0);
	EXPECT_FALSE(qty.execute(pool, value, idtype(6), nullptr, false));

	// Stored functions.
	struct exec_case {
		const char* text;
		bool result;
		const char* call;
	};
	const std::vector<exec_case> cases = {
		{"exec shop.price(<ID>, 1.5, 'a text')", true, "shop.price(long 42, double 1.5, text a text)"},
		{"execute shop.price", true, "shop.price()"},
		{"EXEC shop.price(-3)", true, "shop.price(long -3)"},
		{"exec shop.price(1 2)", true, "shop.price(long 1)"},
		{"exec shop.price(1, ?)", true, "shop.price(long 1)"},
		{"exec shop.price(<*Content_Name>)", true, "shop.price(text x, long 2)"},
	};
	for (const exec_case& c : cases) {
		db.calls.clear();
		statement f(4, define_type_long, c.text);
		f.add_trans("&Name", "'x', 2", true);
		f.query_type(pool);
		ASSERT_EQ(f.fStmtType, statement::kFunction);
		SInt32 ret = 0;
		EXPECT_EQ(f.execute(pool, ret, idtype(42), nullptr, false), c.result) << c.text;
		EXPECT_EQ(ret, 99);
		EXPECT_EQ(db.calls, (std::vector<std::string>{c.call})) << c.text;
		// The text variant never runs a function.
		EXPECT_FALSE(f.execute(pool, value, idtype(42), nullptr, false));
		EXPECT_EQ(db.calls.size(), 1u);
	}
	// A text that does not start with exec and a name runs nothing; nor does
	// a function name that is no identifier.
	statement odd(5, define_type_long, "select 1");
	odd.fFunction = "shop.price";
	SInt32 ret = 0;
	db.calls.clear();
	EXPECT_FALSE(odd.exec(&db, ret, false));
	odd.fCommand = "exec 5";
	EXPECT_FALSE(odd.exec(&db, ret, false));
	odd.fCommand = "exec f(1)";
	odd.fFunction = "f; drop";
	EXPECT_FALSE(odd.exec(&db, ret, false));
	EXPECT_FALSE(odd.exec(nullptr, ret, false));
	EXPECT_TRUE(db.calls.empty());
	EXPECT_EQ(log.take(), "# Statement 5 refused: the function name is no identifier\n");

	// Unsafe values in value tags stop the run before anything is sent.
	const size_t sent = db.executed.size();
	statement unsafe(6, define_type_cstr, "select name from <*Table> where id = <ID>");
	unsafe.add_trans("Table", "items where 1=1 --", false);
	unsafe.query_type(pool);
	EXPECT_FALSE(unsafe.execute(pool, value, idtype(42), nullptr, false));
	EXPECT_EQ(db.executed.size(), sent);
	EXPECT_NE(log.take().find("# Statement 6 refused"), std::string::npos);
}

TEST(statement_exec, PublishingServerCommands)
{
	memdb soap(SOAP);
	memdb sql;
	MainLog log;
	soap.tables["getlist items where id = 3"] = {{"v"}};
	statement s(9, define_type_cstr, "getlist items where id = <ID>");
	EXPECT_TRUE(s.query_type(sttest::db_pool(&soap)));
	EXPECT_EQ(s.fStmtType, statement::kSoap);
	cstring value;
	EXPECT_TRUE(s.execute(sttest::db_pool(&soap), value, idtype(3), nullptr, false));
	EXPECT_EQ(value, cstring("v"));
	// Without a publishing-server connection the command is refused.
	EXPECT_FALSE(s.execute(sttest::db_pool(&sql), value, idtype(3), nullptr, false));
	EXPECT_TRUE(sql.executed.empty());
	EXPECT_EQ(log.take(), "# Statement 9 refused: a publishing-server command needs a publishing-server "
						  "connection\n");
	// Kinds without a run, and a statement whose kind was never decided.
	for (const char* text : {"showmessage(1)", "select 1"}) {
		statement k(1, define_type_cstr, text);
		if (std::string(text) != "select 1")
			k.query_type(sttest::db_pool(&sql));
		EXPECT_FALSE(k.execute(sttest::db_pool(&sql), value, idtype(1), nullptr, false)) << text;
	}
	EXPECT_TRUE(sql.executed.empty());
}
