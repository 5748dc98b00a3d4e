// The ODBC databases against real drivers: the SQLite ODBC driver (no server)
// and the PostgreSQL ODBC drivers (ANSI and Unicode) against a private
// PostgreSQL 15 server that the tests start themselves. Data sources are
// registered in a private odbc.ini/odbcinst.ini through ODBCINI/ODBCSYSINI.

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/datetime.h"
#include "db/odbc_wdatabase.h"
#include "log_capture.h"
#include "pg_server.h"
#include "script/runtime/globals.h"
#include "services/coreservices.h"

using dbtest::pg_server;

namespace {

// Runs the narrow and the wide ODBC connection classes against SQLite and PostgreSQL, with most
// tests repeating one body over several data sources. The first use of setup() writes the driver
// manager's configuration to a temporary folder and points the environment at it, which has to
// happen before a connection is opened. The first use of postgres() starts the shared server and
// then adds its data sources to that configuration. A test creates a sink for error messages,
// builds a connection reporting to it, logs in and works through queries or procedures.
// Connections hold a pointer to their sink, so the sink is declared first.
const char* const kDrivers = "/usr/lib/x86_64-linux-gnu/odbc/";

// The private driver-manager configuration of this test run.
class odbc_setup {
public:
	// Holds both configuration files, the SQLite database and the recordings; the destructor
	// removes it with all its content.
	std::string folder;

	odbc_setup()
	{
		// A writable array, since mkdtemp replaces the X characters in place.
		char tmpl[] = "/tmp/vomra_odbc_XXXXXX";
		folder = mkdtemp(tmpl) ? tmpl : "";
		std::ofstream inst(folder + "/odbcinst.ini");
		// The section names are the driver names that odbc.ini refers to. DontDLClose keeps the
		// driver manager from unloading a driver on disconnect.
		inst << "[VSQLITE3]\nDriver=" << kDrivers << "libsqlite3odbc.so\nDontDLClose=1\n\n"
		     << "[VPGA]\nDriver=" << kDrivers << "psqlodbca.so\nDontDLClose=1\n\n"
		     << "[VPGW]\nDriver=" << kDrivers << "psqlodbcw.so\nDontDLClose=1\n";
		inst.close();
		// Just the SQLite source for now; the PostgreSQL sources need the socket folder of a
		// server that is not running yet.
		write_sources("");
		// Kept loaded for the life of the test: the leak check at exit can
		// then still name the drivers' own allocations.
		for (const char* lib : {"libsqlite3odbc.so", "psqlodbca.so", "psqlodbcw.so"})
			dlopen((std::string(kDrivers) + lib).c_str(), RTLD_LAZY);
		// ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names the odbc.ini
		// file itself.
		setenv("ODBCSYSINI", folder.c_str(), 1);
		setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
	}
	~odbc_setup()
	{
		// The overload with an error code does not throw on a failed removal, which matters inside
		// a destructor.
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}
	// The SQLite source, and the PostgreSQL sources when pgSocket is given.
	void write_sources(const std::string& pgSocket)
	{
		// Opening truncates the file, so each call writes it anew and has to repeat the SQLite
		// entry.
		std::ofstream ini(folder + "/odbc.ini");
		ini << "[vomra_sqlite]\nDriver=VSQLITE3\nDatabase=" << folder << "/test.db\n\n";
		if (!pgSocket.empty()) {
			for (const char* kind : {"pga", "pgw"}) {
				// The third letter selects the driver: pga gives source vomra_pga with VPGA, pgw
				// gives vomra_pgw with VPGW. A server name that is a folder path makes the
				// PostgreSQL client connect through the Unix socket in it.
				ini << "[vomra_" << kind << "]\nDriver=" << (kind[2] == 'a' ? "VPGA" : "VPGW")
				    << "\nServername=" << pgSocket << "\nPort=54329\nDatabase=postgres\n\n";
			}
		}
	}
};

odbc_setup& setup()
{
	// Created by the first caller and shared by the rest of the program run.
	static odbc_setup s;
	return s;
}

// The server of this test program run, started on first use.
pg_server* postgres()
{
	static std::unique_ptr<pg_server> server;
	// The pointer is set even when the start fails, so a failed start is not repeated for each
	// test; running and failure tell the callers.
	if (!server) {
		setup();
		server = std::make_unique<pg_server>();
		if (server->start())
			setup().write_sources(server->folder);
	}
	return server.get();
}

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in, and that
// has to be the test itself. The loop that runs once makes it a single statement.
#define REQUIRE_PG()                                                       \
	do {                                                                   \
		pg_server* s = postgres();                                         \
		ASSERT_TRUE(s->running) << "PostgreSQL did not start: " << s->failure; \
	} while (0)

// Collects what a connection reports.
class sink : public service {
public:
	std::vector<std::string> errors;
	// The message arrives as a C string behind an untyped pointer and is copied, so it need not
	// outlive the call.
	SInt32 on_error(void* in, void*)
	{
		errors.push_back(static_cast<const char*>(in));
		return 0;
	}
	// Joins the messages for the failure output of the assertions.
	std::string all() const
	{
		std::string r;
		for (auto& e : errors)
			r += e + "\n";
		return r;
	}
};

using dbtest::logcapture;

// wide selects the connection class. pg selects the login data and, in one test, which error text
// is expected.
struct source {
	const char* name;
	const char* dsn;
	bool wide;
	bool pg;
};

// Tests pick entries by index: 0 is narrow SQLite, 2 and 3 are PostgreSQL narrow and wide.
// Reordering the rows changes what those tests run against.
const std::vector<source> kSources = {
	{"sqlite ansi", "vomra_sqlite", false, false},
	{"sqlite wide", "vomra_sqlite", true, false},
	{"postgres ansi", "vomra_pga", false, true},
	{"postgres unicode", "vomra_pgw", true, true},
};

// The returned connection keeps a pointer to s, which therefore has to outlive it.
std::unique_ptr<odbc> make(sink& s, bool wide)
{
	if (wide)
		return std::make_unique<odbc_unicode>(order(&s, &sink::on_error), unicode_16bit);
	return std::make_unique<odbc>(order(&s, &sink::on_error), unicode_utf8);
}

// setup() comes first so that the environment points at the private files. The PostgreSQL branch
// also starts the server if no one has yet, since the password comes from it.
bool login(odbc& db, const source& src)
{
	setup();
	if (src.pg)
		return db.login(src.dsn, "postgres", postgres()->password, "", "", true);
	return db.login(src.dsn, "", "", "", "", true);
}

// For statements whose rows are not wanted: the query is released on return, and the result tells
// whether it executed.
bool run(database& db, const std::string& sql)
{
	std::unique_ptr<database::query> q(db.new_query());
	q->append_command(sql);
	return q->execute(0, true);
}

}  // namespace

TEST(OdbcTest, ReportWithoutDiagnostics)
{
	sink s;
	// Without a login there are no handles to ask for diagnostics, so the report falls back to the
	// bare code. A step name, when given, stands on a line of its own before it.
	odbc db(order(&s, &sink::on_error), unicode_utf8);
	db.error(-1, "");
	db.error(-1, "SQLFetch");
	ASSERT_EQ(s.errors.size(), 2u);
	EXPECT_EQ(s.errors[0], "Internal error -1");
	EXPECT_EQ(s.errors[1], "SQLFetch\n# Internal error -1");
	// Six fields of two bytes from year to second plus a four byte fraction make 16.
	EXPECT_EQ(db.sizeof_datetime(), 16);
	odbc_unicode w(order(&s, &sink::on_error), unicode_16bit);
	// Asked for 16 bit, the connection nevertheless reports 32 bit as its level.
	EXPECT_EQ(w.get_unicode_level(), unicode_32bit);
}

TEST(OdbcTest, DateTimeRecordsOfParameters)
{
	sink s;
	odbc db(order(&s, &sink::on_error), unicode_utf8);
	datetime d(29, 2, 2024, 13, 14, 15);
	param in(&d, param_in, 1);
	// Builds the driver's timestamp record from the datetime and leaves it in converted_data,
	// where it stays with the parameter.
	db.internalize_datetime(&in, true);
	const SQL_TIMESTAMP_STRUCT* ts = static_cast<const SQL_TIMESTAMP_STRUCT*>(in.converted_data);
	ASSERT_NE(ts, nullptr);
	EXPECT_EQ(ts->year, 2024);
	EXPECT_EQ(ts->month, 2);
	EXPECT_EQ(ts->day, 29);
	EXPECT_EQ(ts->second, 15);
	datetime o;
	param out(&o, param_out, 1);
	// An output parameter gets a filled record too: it already reads year 1961 and hour 15 before
	// any statement ran. Converting back must then give the same date and time in o.
	db.internalize_datetime(&out, false);
	ts = static_cast<const SQL_TIMESTAMP_STRUCT*>(out.converted_data);
	EXPECT_EQ(ts->year, 1961);
	EXPECT_EQ(ts->hour, 15);
	db.externalize_datetime(&out, true);
	EXPECT_EQ(o.year(), 1961);
	EXPECT_EQ(o.minute(), 5);
	// Both records are released with their values (ASan watches).
}

TEST(OdbcTest, SqliteLoginLoadsKeywordsAndRunsActions)
{
	setup();
	sink s;
	auto db = make(s, false);
	ASSERT_TRUE(login(*db, kSources[0])) << s.all();
	ASSERT_TRUE(run(*db, "drop table if exists keywords"));
	ASSERT_TRUE(run(*db, "create table keywords (id integer, keyword varchar(60), value varchar(200))"));
	ASSERT_TRUE(run(*db, "insert into keywords values (1, 'ROWNUM', 'limit ?'), (2, 'mine', 'Wert ä')"));
	// Keywords are read during login, so the rows inserted above become visible only to the second
	// login. Logging out must also null both handles.
	db->logout(true);
	EXPECT_EQ(db->henv, nullptr);
	EXPECT_EQ(db->hdbc, nullptr);
	ASSERT_TRUE(login(*db, kSources[0])) << s.all();
	EXPECT_EQ(db->key_value("ROWNUM", ""), "limit ?");
	// The row was stored as mine and is found as MINE, so the case of a keyword does not matter.
	// The second argument is put in front of the value found.
	EXPECT_EQ(db->key_value("MINE", "x "), "x Wert ä");
	EXPECT_TRUE(s.errors.empty()) << s.all();
}

TEST(OdbcTest, RoundTrips)
{
	REQUIRE_PG();
	cstring body;
	// Stops at 19998 bytes so that the two UTF-8 bytes of the last letter bring the text to
	// exactly 20000. A loss at the very end would cut that letter.
	for (int i = 0; body.size() < 19998; i++)
		body += static_cast<char>('a' + i % 26);
	body += "é";  // 20000 bytes in all
	ASSERT_EQ(body.size(), 20000u);
	// Mixes characters of two, three and four UTF-8 bytes; the last one needs a surrogate pair in
	// UTF-16.
	const cstring name("Grüße – Ωmega ✓ 𝄞");
	// 5000000007 does not fit into 32 bits, so a narrowed bind or result would be noticed.
	const long long big = 5000000000LL + 7;
	const datetime stamp(29, 2, 2024, 13, 14, 15);
	const datetime day(31, 12, 1999);

	for (const source& src : kSources) {
		SCOPED_TRACE(src.name);
		sink s;
		auto db = make(s, src.wide);
		ASSERT_TRUE(login(*db, src)) << s.all();
		ASSERT_TRUE(run(*db, "drop table if exists rt"));
		ASSERT_TRUE(run(*db, "create table rt (id integer, name varchar(200), big bigint, body text, d timestamp, "
			"dn timestamp, dd date, nn integer)")) << s.all();
		{
			logcapture log;
			std::unique_ptr<database::query> q(db->new_query());
			q->append_command("insert into rt (id, name, big, body, d, dn, dd, nn) values (?, ?, ?, ?, ?, ?, ?, ?)");
			// The clob bind takes a pointer, so it needs a copy that can be changed and that lives
			// until execute has sent it.
			cstring b = body;
			*q << 1 << name << big << bind_clob(&b) << stamp;
			// Binds are matched to the question marks by order. This one has to go in between
			// stamp and day to become the sixth value, dn.
			q->binds.insert(new cbind(static_cast<datetime*>(nullptr)));  // a NULL date
			*q << day << static_cast<cstring*>(nullptr);
			ASSERT_TRUE(q->execute(0, true)) << s.all();
			// Shows that the long text took the route of being sent in pieces during execution and
			// not as an ordinary bound value.
			EXPECT_NE(log.text().find("SQLParamData returns SQL_NEED_DATA"), std::string::npos);
		}
		std::unique_ptr<database::query> q(db->new_query());
		q->append_command("select id, name, big, body, d, dn, dd, nn from rt where big = ?");
		*q << big;
		ASSERT_TRUE(q->execute(0, true)) << s.all();
		// nn starts at 99 so that the 0 expected for a NULL number must have been written by the
		// fetch.
		SInt32 id = 0, nn = 99;
		long long rbig = 0;
		cstring rname, rbody;
		datetime d, dn, dd;
		*q >> id >> rname >> rbig >> rbody >> d >> dn >> dd >> nn;
		ASSERT_TRUE(q->fetch()) << s.all();
		EXPECT_EQ(id, 1);
		EXPECT_EQ(rname, name);
		EXPECT_EQ(rbig, big);
		EXPECT_EQ(rbody.size(), body.size());
		EXPECT_TRUE(rbody == body);
		EXPECT_EQ(d.write(ddmmyyyy_hhmmss), stamp.write(ddmmyyyy_hhmmss));
		// A NULL date arrives as the zero datetime, not as the default value that dn was
		// constructed with.
		EXPECT_EQ(dn, datetime::zero());
		EXPECT_EQ(dd.year(), 1999);
		EXPECT_EQ(dd.month(), 12);
		EXPECT_EQ(dd.day(), 31);
		EXPECT_EQ(nn, 0);
		// The end of the rows is a plain false and must not be reported as an error, as the empty
		// sink confirms next.
		EXPECT_FALSE(q->fetch());
		EXPECT_TRUE(s.errors.empty()) << s.all();
	}
}

TEST(OdbcTest, WrongPasswordIsReportedAndFreesTheHandles)
{
	REQUIRE_PG();
	for (bool wide : {false, true}) {
		sink s;
		auto db = make(s, wide);
		EXPECT_FALSE(db->login(wide ? "vomra_pgw" : "vomra_pga", "postgres", "not-the-password", "", "", true));
		ASSERT_FALSE(s.errors.empty());
		// The message names the call that failed, which differs between the narrow and the wide
		// class. Only the beginning is compared, because the driver's own diagnostics follow it.
		const std::string head = wide ? "Login failed, check password and username (SQLConnectW)."
		                              : "Login failed, check password and username (SQLConnect).";
		EXPECT_EQ(s.errors[0].substr(0, head.size()), head);
		EXPECT_NE(s.errors[0].find("SQLSTATE="), std::string::npos) << s.errors[0];
		EXPECT_NE(s.errors[0].find("password authentication failed"), std::string::npos) << s.errors[0];
		// A failed login must give back the handles it had allocated, leaving the object as
		// unconnected as before.
		EXPECT_EQ(db->henv, nullptr);
		EXPECT_EQ(db->hdbc, nullptr);
		EXPECT_FALSE(db->is_connected());
	}
}

TEST(OdbcTest, RecordingThenPlaybackWithoutServer)
{
	REQUIRE_PG();
	const std::string records = setup().folder + "/records";
	std::vector<std::string> recorded;
	{
		sink s;
		auto db = make(s, false);
		// The mode is set before login so that the whole session is covered; playback below does
		// the same.
		db->set_recording(database::kRecording, records);
		ASSERT_TRUE(login(*db, kSources[2])) << s.all();
		ASSERT_TRUE(run(*db, "drop table if exists rec"));
		ASSERT_TRUE(run(*db, "create table rec (id integer, name varchar(40), big bigint)"));
		ASSERT_TRUE(run(*db, "insert into rec values (1, 'eins', 5000000001), (2, 'zwei ü', 2), (3, null, 3)"));
		std::unique_ptr<database::query> q(db->new_query());
		// The playback repeats this text and the bound 0 exactly, so that it asks for the same
		// result as was recorded.
		q->append_command("select id, name, big from rec where id > ? order by id");
		*q << 0;
		ASSERT_TRUE(q->execute(0, true));
		SInt32 id = 0;
		cstring name;
		long long big = 0;
		*q >> id >> name >> big;
		while (q->fetch())
			recorded.push_back(std::to_string(id) + "|" + std::string(name) + "|" + std::to_string(big));
	}
	ASSERT_EQ(recorded.size(), 3u);
	// The recording connection is already closed here. With the server down, the rows below can
	// come from nowhere but the records.
	postgres()->stop();
	std::vector<std::string> played;
	{
		sink s;
		auto db = make(s, false);
		db->set_recording(database::kPlayback, records);
		ASSERT_TRUE(login(*db, kSources[2])) << s.all();
		// Login succeeds in playback without even allocating an ODBC environment.
		EXPECT_EQ(db->henv, nullptr);
		std::unique_ptr<database::query> q(db->new_query());
		q->append_command("select id, name, big from rec where id > ? order by id");
		*q << 0;
		ASSERT_TRUE(q->execute(0, true)) << s.all();
		SInt32 id = 0;
		cstring name;
		long long big = 0;
		*q >> id >> name >> big;
		while (q->fetch())
			played.push_back(std::to_string(id) + "|" + std::string(name) + "|" + std::to_string(big));
		// A procedure needs a live statement handle.
		std::unique_ptr<database::procedure> p(db->new_procedure("f"));
		EXPECT_FALSE(p->execute(true));
	}
	// The server is shared with the tests that follow, so it is started again before the results
	// are compared.
	ASSERT_TRUE(postgres()->start()) << postgres()->failure;
	EXPECT_EQ(played, recorded);
}

TEST(OdbcTest, FunctionCallAndParameterScan)
{
	REQUIRE_PG();
	for (const source& src : {kSources[2], kSources[3]}) {
		SCOPED_TRACE(src.name);
		sink s;
		auto db = make(s, src.wide);
		ASSERT_TRUE(login(*db, src)) << s.all();
		ASSERT_TRUE(run(*db, "create or replace function vomra_twice(a integer, b varchar) returns integer "
			"as $$ select a * 2 + length(b) $$ language sql")) << s.all();
		{
			logcapture log;
			std::unique_ptr<database::procedure> p(db->new_procedure("vomra_twice"));
			SInt32 result = 0;
			p->retval(&result);
			p->parameter(SInt32(20), 1);
			p->parameter(cstring("äbc"), 2);
			EXPECT_TRUE(p->execute(true)) << s.all();
			// 20 * 2 plus the three characters of the text gives 43. Counting its four UTF-8 bytes
			// instead would give 44.
			EXPECT_EQ(result, 43);
			EXPECT_NE(log.text().find("ret = vomra_twice (20, 'äbc');"), std::string::npos) << log.text();
		}
		// 64-bit return values and in-out parameters come back into the
		// caller's variables.
		ASSERT_TRUE(run(*db, "create or replace function vomra_thrice(a bigint) returns bigint "
			"as $$ select a * 3 $$ language sql")) << s.all();
		ASSERT_TRUE(run(*db, "create or replace function vomra_doubled(inout k bigint) "
			"as $$ begin k := k * 2; end $$ language plpgsql")) << s.all();
		{
			std::unique_ptr<database::procedure> p(db->new_procedure("vomra_thrice"));
			long long result = 0;
			// The variable's type decides the width of the return value: 5000000001 * 3 =
			// 15000000003 needs 64 bits.
			p->retval(&result);
			p->parameter(5000000001LL, 1);
			EXPECT_TRUE(p->execute(true)) << s.all();
			EXPECT_EQ(result, 15000000003LL);
			std::unique_ptr<database::procedure> q(db->new_procedure("vomra_doubled"));
			long long k = 5000000002LL;
			// Passed by pointer, k supplies the argument and receives the doubled value,
			// 10000000004.
			q->parameter(&k, param_inout, 1);
			EXPECT_TRUE(q->execute(true)) << s.all();
			EXPECT_EQ(k, 10000000004LL);
		}
		std::unique_ptr<database::columns> c(db->new_columns());
		// Written in upper case, found in the driver's identifier case.
		ASSERT_TRUE(c->scan("VOMRA_TWICE", "")) << s.all();
		std::vector<std::string> seen;
		clist_iterator<column_desc> it(&c->descs);
		for (column_desc* d = it.first(); d; d = it.next())
			seen.push_back(std::string(d->col_name) + ":" + std::to_string(d->col_type) + ":" +
				std::to_string(d->data_type));
		// Each entry reads name, parameter direction and data type. The return value comes first
		// and has no name; the varchar argument is reported as the str type.
		const std::vector<std::string> expect = {
			":" + std::to_string(param_return) + ":" + std::to_string(bind_type_long),
			"a:" + std::to_string(param_in) + ":" + std::to_string(bind_type_long),
			"b:" + std::to_string(param_in) + ":" + std::to_string(bind_type_str),
		};
		EXPECT_EQ(seen, expect);
	}
}

TEST(OdbcTest, ReconnectAfterTheServerEndedTheSession)
{
	REQUIRE_PG();
	for (const source& src : {kSources[2], kSources[3]}) {
		SCOPED_TRACE(src.name);
		// Two sinks keep the errors of the connection under test apart from those of the one that
		// ends its session.
		sink s, s2;
		auto db = make(s, src.wide);
		auto killer = make(s2, false);
		ASSERT_TRUE(login(*db, src)) << s.all();
		ASSERT_TRUE(login(*killer, kSources[2])) << s2.all();
		// Identifies the server process behind db, both to end it and to recognise afterwards that
		// another one answers.
		SInt32 pid = 0;
		{
			std::unique_ptr<database::query> q(db->new_query());
			q->append_command("select pg_backend_pid()");
			ASSERT_TRUE(q->execute(0, true));
			*q >> pid;
			ASSERT_TRUE(q->fetch());
		}
		{
			std::unique_ptr<database::query> q(killer->new_query());
			// Ends the session of db from outside. db itself learns of it at its next statement.
			q->append_command("select pg_terminate_backend(?)");
			*q << pid;
			ASSERT_TRUE(q->execute(0, true)) << s2.all();
		}
		logcapture log;
		std::unique_ptr<database::query> q(db->new_query());
		q->append_command("select pg_backend_pid(), 41 + 1");
		// Execute must notice the lost connection, log in again and repeat the statement, all
		// within this one call that returns true.
		ASSERT_TRUE(q->execute(0, true)) << s.all() << log.text();
		SInt32 newPid = 0, answer = 0;
		*q >> newPid >> answer;
		ASSERT_TRUE(q->fetch());
		EXPECT_EQ(answer, 42);
		EXPECT_NE(newPid, pid);
		const std::string text = log.text();
		EXPECT_NE(text.find(std::string(52, '*') + "\n*\n* ODBC: connection gone away, try reconnect "),
			std::string::npos) << text;
		EXPECT_NE(text.find("* succeeded!"), std::string::npos) << text;
		// The retry marker is back at 0 once the repeated statement has succeeded.
		EXPECT_EQ(db->secondTry, 0);
	}
}

TEST(OdbcTest, CommitAndRollbackEndTransactions)
{
	REQUIRE_PG();
	for (const source& src : kSources) {
		SCOPED_TRACE(src.name);
		sink s;
		auto db = make(s, src.wide);
		ASSERT_TRUE(login(*db, src)) << s.all();
		ASSERT_TRUE(run(*db, "drop table if exists tx"));
		ASSERT_TRUE(run(*db, "create table tx (id integer)"));
		// Done directly on the driver handle and after the table was created. With autocommit on,
		// the insert of 1 would be permanent at once; switched off earlier, the rollback could
		// take the table with it.
		ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectAttr(static_cast<SQLHDBC>(db->hdbc), SQL_ATTR_AUTOCOMMIT,
			(SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0)));
		std::unique_ptr<database::query> q(db->new_query());
		ASSERT_TRUE(run(*db, "insert into tx values (1)"));
		// Rollback and commit act on the connection, so q can end transactions whose inserts ran
		// through other queries.
		EXPECT_TRUE(q->rollback(""));
		ASSERT_TRUE(run(*db, "insert into tx values (2)"));
		EXPECT_TRUE(q->commit(""));
		q->append_command("select id from tx");
		ASSERT_TRUE(q->execute(0, true));
		SInt32 id = 0;
		std::vector<SInt32> ids;
		*q >> id;
		while (q->fetch())
			ids.push_back(id);
		EXPECT_EQ(ids, std::vector<SInt32>{2});
		EXPECT_TRUE(run(*db, "drop table tx"));
		// Autocommit is still off, so the drop needs its own commit to last.
		EXPECT_TRUE(q->commit(""));
	}
}

TEST(OdbcTest, SqliteKeepsScriptGlobals)
{
	setup();
	sink s;
	auto db = make(s, false);
	ASSERT_TRUE(login(*db, kSources[0])) << s.all();
	ASSERT_TRUE(run(*db, "drop table if exists globals"));
	ASSERT_TRUE(run(*db, "create table globals (id integer, alias varchar(255), path varchar(8192))"));
	// Globals sit in rows with negative ids. The row with id 1 has the same alias as a global and
	// must be neither read as one nor overwritten.
	ASSERT_TRUE(run(*db, "insert into globals values (-1, 'greeting', 'hello'), (-3, 'big', '9000000000'), "
		"(-2, 'factor', '1.5'), (1, 'greeting', 'a data file')"));
	// The pool gets a plain pointer; db stays the owner and, being declared earlier, outlives it.
	datapool pool(db.get(), cstring(), datetime(), cstring(), nullptr);
	// Set by hand before reading, to tell the pool that its database has a globals table.
	pool.fInfos.hasGlobals = true;
	ASSERT_EQ(script::read_globals(pool), 0) << s.all();
	EXPECT_EQ(std::string(script::get_global("big")), "9000000000");
	EXPECT_EQ(script::set_global("greeting", "it's"), 0);
	// Changes a value by alias and id; -2 is the id that factor was inserted with.
	EXPECT_EQ(script::global_changed("factor", "-2.25", -2, 1), 0);
	EXPECT_EQ(script::write_globals(pool, true, cstring()), 0);
	std::unique_ptr<database::query> q(db->new_query());
	q->send("select id, path from globals order by id");
	SInt32 id = 0;
	cstring path;
	*q >> id >> path;
	ASSERT_TRUE(q->execute());
	std::string rows;
	while (q->fetch())
		rows += std::to_string(id) + "=" + std::string(path) + ";";
	// Id -3 was not changed and keeps its text. The factor is written with four decimals, the
	// quote in it's survives the SQL, and the data file row is untouched.
	EXPECT_EQ(rows, "-3=9000000000;-2=-2.2500;-1=it's;1=a data file;");
	EXPECT_TRUE(s.errors.empty()) << s.all();
}

// Column descriptions and the diagnostics of a failed execution read the same
// through the narrow and the wide calls.
TEST(OdbcTest, ColumnDescriptionsAndExecutionDiagnostics)
{
	REQUIRE_PG();
	for (const source& src : kSources) {
		SCOPED_TRACE(src.name);
		sink s;
		auto db = make(s, src.wide);
		ASSERT_TRUE(login(*db, src)) << s.all();
		ASSERT_TRUE(run(*db, "drop table if exists cd"));
		ASSERT_TRUE(run(*db, "create table cd (\"Grüße_id\" integer, label varchar(40), price double precision)"))
			<< s.all();
		std::unique_ptr<database::query> q(db->new_query());
		q->append_command("select \"Grüße_id\", label, price from cd");
		// The columns can be counted and described without executing the statement first.
		ASSERT_EQ(q->result_columns(), 3);
		struct column {
			const char* name;
			define_type type;
		};
		const column expected[] = {{"Grüße_id", define_type_long}, {"label", define_type_str},
			{"price", define_type_double}};
		for (SInt32 i = 0; i < 3; i++) {
			cstring name;
			// The starting values differ from the expected type and nullability, so a description
			// that leaves them unset is caught.
			define_type type = define_type_ignore;
			short precision = 0, scale = 0;
			bool nullable = false;
			// Columns count from 1, the table of expected values from 0.
			ASSERT_TRUE(q->column_description(i + 1, name, type, precision, scale, nullable)) << i;
			EXPECT_EQ(std::string(name), expected[i].name);
			EXPECT_EQ(type, expected[i].type) << expected[i].name;
			EXPECT_TRUE(nullable);
		}

		logcapture log;
		// Emptied so that errors[0] is the first message of the failing statement.
		s.errors.clear();
		EXPECT_FALSE(run(*db, "select no_such_column from cd"));
		ASSERT_FALSE(s.errors.empty());
		EXPECT_NE(s.errors[0].find("no_such_column"), std::string::npos) << s.errors[0];
		EXPECT_NE(s.errors[0].find(", SQLSTATE="), std::string::npos) << s.errors[0];
		// SQLite refuses the statement when it is prepared; PostgreSQL when
		// it runs, and the execution's diagnostics are logged one by one.
		const std::string step = src.pg ? "SQLExec [select no_such_column from cd] : " : "SQLPrepare [4]";
		EXPECT_EQ(s.errors[0].substr(0, step.size()), step);
		if (src.pg) {
			// 42703 is PostgreSQL's SQLSTATE for an undefined column.
			EXPECT_NE(log.text().find("# ODBC Error, state : 42703 (native error "), std::string::npos) << log.text();
			EXPECT_NE(log.text().find("no_such_column"), std::string::npos) << log.text();
		}
	}
}

namespace {

// The parts kind hands out are of its own nested classes and belong to it.
template <class Kind>
void expect_own_parts(Kind& dbc)
{
	// Parts can be created without a login. The casts look at the real class behind the general
	// pointers, and connection must lead back to the object that made the part.
	std::unique_ptr<database::query> q(dbc.new_query());
	std::unique_ptr<database::procedure> p(dbc.new_procedure("proc"));
	std::unique_ptr<database::columns> c(dbc.new_columns());
	EXPECT_NE(dynamic_cast<typename Kind::query*>(q.get()), nullptr);
	EXPECT_NE(dynamic_cast<typename Kind::procedure*>(p.get()), nullptr);
	EXPECT_NE(dynamic_cast<typename Kind::columns*>(c.get()), nullptr);
	EXPECT_EQ(q->connection, &dbc);
	EXPECT_EQ(std::string(p->name), "proc");
}

}  // namespace

// Each ODBC connection kind hands out parts of its own kind.
TEST(OdbcTest, ConnectionsHandOutTheirOwnParts)
{
	// Built with an empty order, so these connections have no receiver for errors.
	odbc narrow{order()};
	odbc_unicode wide(order(), no_unicode);
	expect_own_parts(narrow);
	expect_own_parts(wide);
	std::unique_ptr<database::query> q(narrow.new_query());
	// A cast also succeeds for a class derived from the one asked for, so the narrow query is
	// checked here for not being of the wide kind.
	EXPECT_EQ(dynamic_cast<odbc_unicode::query*>(q.get()), nullptr);
}
