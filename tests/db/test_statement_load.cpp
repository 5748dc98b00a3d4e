// Stored statements: the kind test on SQL, XML and publishing-server pools,
// the split of XML statements, loading by id from an SQL table, from
// "panelstatements.xml" and from ".crpt" scripts, and the id-sorted cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "base/textcipher.h"
#include "db/statement.h"
#include "memdb_util.h"
#include "test_statement_util.h"

using dbtest::memdb;

namespace {

// The same text can get another kind on another pool: "getlist x" is kScript on kSQL but kSoap on
// kSOAP. kXML stands for a folder pool, the other two for a connection.
enum pool_kind { kSQL, kXML, kSOAP };

// One text with the full state it must leave in a statement. A refused text such as "delete from
// t" on kSQL has result and okay false and no kind; an unknown XML verb is not refused, it just
// leaves xmlkind undefined.
struct kind_case {
	const char* text;
	pool_kind pool;
	statement_type kind;      // after query_type
	bool result;
	bool okay;
	// Filled from the word after exec or execute. A bare "exec" is still kFunction, with an empty
	// name.
	const char* function;
	statement_type xmlkind;
	const char* path;
	const char* xmlget;
};

}  // namespace

// Puts each text through every way of finding its kind: the member query_type, the static
// query_type, text_kind and define_cmd. All must agree, so a change to the word test has to hold
// for all four.
TEST(statement_kind, FirstWordDecides)
{
	memdb sql;
	memdb soap(SOAP);
	sttest::folder dir;
	const statement_type U = statement::kUndef;
	const std::vector<kind_case> cases = {
		{"select a from t", kSQL, statement::kSelect, true, true, "", U, "", ""},
		{"  /* note */ SeLeCt a", kSQL, statement::kSelect, true, true, "", U, "", ""},
		{"// note\n\tselect a", kSQL, statement::kSelect, true, true, "", U, "", ""},
		{"#pragma var X 1\nselect a", kSQL, statement::kSelect, true, true, "", U, "", ""},
		{"update t set a = ?", kSQL, statement::kUpdate, true, true, "", U, "", ""},
		{"delete from t", kSQL, U, false, false, "", U, "", ""},
		{"CREATE table t", kSQL, U, false, false, "", U, "", ""},
		{"drop table t", kXML, U, false, false, "", U, "", ""},
		{"Alter table t", kSQL, U, false, false, "", U, "", ""},
		{"insert into t", kSQL, U, false, false, "", U, "", ""},
		{"exec shop.price(1)", kSQL, statement::kFunction, true, true, "shop.price", U, "", ""},
		{"EXECUTE f", kXML, statement::kFunction, true, true, "f", U, "", ""},
		{"exec", kSQL, statement::kFunction, true, true, "", U, "", ""},
		{"call p(1)", kSQL, statement::kCall, true, true, "", U, "", ""},
		{"from t", kSQL, statement::kScript, true, true, "", U, "", ""},
		{"showmessage(\"x\")", kSQL, statement::kScript, true, true, "", U, "", ""},
		{"42", kSQL, statement::kScript, true, true, "", U, "", ""},
		{"", kSQL, statement::kScript, true, true, "", U, "", ""},
		{"getlist x", kSQL, statement::kScript, true, true, "", U, "", ""},
		{"\"items.xml\" xmlget a node b", kXML, statement::kXMLGet, true, true, "", statement::kSelect, "items.xml",
			"xmlget a node b"},
		{"'d.xml'  XMLSET a = 1 node b ", kXML, statement::kXMLGet, true, true, "", statement::kUpdate, "d.xml",
			"XMLSET a = 1 node b"},
		{"\"d.xml\" insert node x", kSQL, statement::kXMLGet, true, true, "", statement::kInsert, "d.xml",
			"insert node x"},
		{"\"d.xml\" xmldelete node x", kXML, statement::kXMLGet, true, true, "", statement::kDelete, "d.xml",
			"xmldelete node x"},
		{"\"d.xml\"\ncommit", kXML, statement::kXMLGet, true, true, "", statement::kCommit, "d.xml", "commit"},
		{"\"d.xml\" frobnicate", kXML, statement::kXMLGet, true, true, "", U, "d.xml", "frobnicate"},
		{"\"d.xml\"", kXML, statement::kXMLGet, true, true, "", U, "d.xml", ""},
		{"select a", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"getlist x", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"GETPRODUCTLIST", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"autovomragetnexthotfolder", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"delete from t", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"exec f", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"call f", kSOAP, statement::kSoap, true, true, "", U, "", ""},
		{"getmessage 1", kSOAP, statement::kScript, true, true, "", U, "", ""},
		{"setlanguage de", kSOAP, statement::kScript, true, true, "", U, "", ""},
		{"where x", kSOAP, statement::kScript, true, true, "", U, "", ""},
	};
	for (const kind_case& c : cases) {
		// The two connections are shared by the rows, since deciding a kind only reads the text
		// and the sort of pool. The pool object is made anew for each row.
		datapool pool = c.pool == kXML ? dir.pool() : sttest::db_pool(c.pool == kSOAP ? &soap : &sql);
		statement s(1, define_type_cstr, c.text);
		// Giving the text to the constructor decides nothing, because the kind depends on the
		// pool. It stays kUndef until query_type runs.
		EXPECT_EQ(s.fStmtType, statement::kUndef);
		EXPECT_EQ(s.query_type(pool), c.result) << c.text;
		EXPECT_EQ(s.fStmtType, c.kind) << c.text;
		EXPECT_EQ(s.okay, c.okay) << c.text;
		EXPECT_EQ(std::string(s.fFunction), c.function) << c.text;
		EXPECT_EQ(s.fStmtXMLType, c.xmlkind) << c.text;
		EXPECT_EQ(std::string(s.fXMLPath), c.path) << c.text;
		EXPECT_EQ(std::string(s.fXMLGet), c.xmlget) << c.text;
		// For an XML statement cmd() is the part behind the file name; for the others it is the
		// whole text. With "\"items.xml\" xmlget a node b" it gives "xmlget a node b".
		EXPECT_EQ(s.cmd(), c.kind == statement::kXMLGet ? s.fXMLGet : s.fCommand);

		// The static test agrees, touching no statement.
		statement_type kind = statement::kProductPool, xmlkind = U;
		// kind starts at kProductPool, which no row expects, so a refused text passes only if the
		// call really writes kUndef into it.
		EXPECT_EQ(statement::query_type(c.text, pool, kind, xmlkind), c.result) << c.text;
		EXPECT_EQ(kind, c.kind) << c.text;
		EXPECT_EQ(xmlkind, c.xmlkind) << c.text;
		EXPECT_EQ(statement::text_kind(c.text, pool), c.kind) << c.text;

		statement given(2, define_type_cstr, "");
		// define_cmd keeps the full text even when it refuses it: after "delete from t" fCommand
		// holds that text, while the result is false and the kind kUndef.
		EXPECT_EQ(given.define_cmd(c.text, pool), c.result);
		EXPECT_EQ(given.fCommand, cstring(c.text));
		EXPECT_EQ(given.fStmtType, c.kind);
	}
}

// Covers the split into file name and command, then the test whether a statement can run as a
// given kind.
TEST(statement_kind, SplitAndExecutable)
{
	// Both start filled so that the failed split below shows that it empties them instead of
	// leaving old values behind.
	cstring path("x"), xmlget("y");
	// The split needs a quoted file name in front. Without one it returns 1234, with one it
	// returns 0.
	EXPECT_EQ(statement::query_xmlget("xmlget a node b", path, xmlget, nullptr), 1234);
	EXPECT_TRUE(path.empty() && xmlget.empty());
	EXPECT_EQ(statement::query_xmlget("#pragma var A 1\n\"a.xml\"\t xmlget a  \n", path, xmlget, nullptr), 0);
	EXPECT_EQ(path, cstring("a.xml"));
	EXPECT_EQ(xmlget, cstring("xmlget a"));
	// A file name alone is a valid split with an empty command; executable is what turns such a
	// statement down.
	EXPECT_EQ(statement::query_xmlget("'a.xml'", path, xmlget, nullptr), 0);
	EXPECT_EQ(path, cstring("a.xml"));
	EXPECT_TRUE(xmlget.empty());
	// An opening quote that is never closed counts as no file name.
	EXPECT_EQ(statement::query_xmlget("\"", path, xmlget, nullptr), 1234);

	sttest::folder dir;
	statement bad(1, define_type_cstr, "select 1");
	bad.query_type(dir.pool());
	bad.fCommand = "xmlget x";
	EXPECT_EQ(bad.query_xmlget(path, xmlget, nullptr), 1234);

	// A statement is executable only if it exists, is okay and its decided kind equals the one
	// asked for. An XML statement also needs a command behind its file name.
	EXPECT_FALSE(statement::executable(nullptr, statement::kSelect));
	statement sel(1, define_type_cstr, "select 1");
	EXPECT_FALSE(statement::executable(&sel, statement::kSelect));  // kind not decided yet
	sel.query_type(dir.pool());
	EXPECT_TRUE(statement::executable(&sel, statement::kSelect));
	EXPECT_FALSE(statement::executable(&sel, statement::kUpdate));
	// The kind still matches here, so okay alone makes the answer false.
	sel.okay = false;
	EXPECT_FALSE(statement::executable(&sel, statement::kSelect));
	// The kind is kXMLGet, but fXMLGet is empty and there would be nothing to run.
	statement only(1, define_type_cstr, "\"a.xml\"");
	only.query_type(dir.pool());
	EXPECT_FALSE(statement::executable(&only, statement::kXMLGet));
	statement full(1, define_type_cstr, "\"a.xml\" xmlget a node b");
	full.query_type(dir.pool());
	EXPECT_TRUE(statement::executable(&full, statement::kXMLGet));
}

// Loads statements by id from the folder's stored table and checks that result, okay and kind are
// separate answers: id 99 has no node, yet the load succeeds with an empty text and no kind.
TEST(statement_load, FromAnXMLFolder)
{
	sttest::folder dir;
	struct load_case {
		SInt32 id;
		// Passed to the pool. The stored flag is read only when this is true, which is why id 10
		// appears twice with different hasStringID values.
		bool stringIDs;
		bool result;
		bool okay;
		statement_type kind;
		bool hasStringID;
		const char* xmlget;
	};
	const std::vector<load_case> cases = {
		{10, true, true, true, statement::kXMLGet, true, "xmlget name node items.item where id = <ID>"},
		{10, false, true, true, statement::kXMLGet, false, "xmlget name node items.item where id = <ID>"},
		{11, true, true, true, statement::kXMLGet, false, "xmlget name node items.item where group = <ID> orderby name"},
		{13, false, false, false, statement::kUndef, false, ""},
		{14, false, true, true, statement::kFunction, false, ""},
		{15, false, true, true, statement::kUndef, false, ""},
		{99, true, true, true, statement::kUndef, false, ""},
	};
	for (const load_case& c : cases) {
		// The table name is written in mixed case on purpose; the load finds the same stored
		// statements as with the lower-case name.
		statement s(c.id, "PanelStatements", "statement", define_type_cstr);
		EXPECT_EQ(s.load_command(dir.pool(c.stringIDs)), c.result) << c.id;
		EXPECT_TRUE(s.fAutoLoadDone);
		EXPECT_EQ(s.okay, c.okay) << c.id;
		EXPECT_EQ(s.fStmtType, c.kind) << c.id;
		EXPECT_EQ(s.hasStringID, c.hasStringID) << c.id;
		EXPECT_EQ(std::string(s.fXMLGet), c.xmlget) << c.id;
		// A second load sends nothing and succeeds, whatever the first did.
		s.fCommand = "kept";
		// The return value of a repeated load says nothing about the first one. For id 13 the
		// first load fails and this one returns true, but okay stays false, so callers must look
		// at okay.
		EXPECT_TRUE(s.load_command(dir.pool()));
		EXPECT_EQ(s.fCommand, cstring("kept"));
		EXPECT_EQ(s.okay, c.okay);
	}
	statement s11(11, "panelstatements", "statement", define_type_cstr);
	s11.load_command(dir.pool());
	EXPECT_EQ(s11.fCommand,
		cstring("#pragma var \"Group\" 2\n\"items.xml\" xmlget name node items.item where group = <ID> orderby name"));
	EXPECT_EQ(s11.fXMLPath, cstring("items.xml"));

	// Missing sources: nothing is asked.
	for (statement* s : {new statement(0, "panelstatements", "statement", define_type_cstr),
			 new statement(10, "", "statement", define_type_cstr), new statement(10, "panelstatements", "",
																		  define_type_cstr)}) {
		// Id 0, an empty table name and an empty column name each fail. The attempt still counts
		// as the one automatic load, as fAutoLoadDone shows.
		EXPECT_FALSE(s->load_command(dir.pool()));
		EXPECT_FALSE(s->okay);
		EXPECT_TRUE(s->fAutoLoadDone);
		delete s;
	}
	// A statement given its text is never loaded.
	statement given(10, define_type_cstr, "select 1");
	// Success here does not mean the kind is known: load_command leaves a given text alone, so
	// query_type must be called for it separately.
	EXPECT_TRUE(given.load_command(dir.pool()));
	EXPECT_EQ(given.fCommand, cstring("select 1"));
	EXPECT_EQ(given.fStmtType, statement::kUndef);
}

// Scripts lie in a folder named like the table, one file per id, such as "actions/21.crpt".
// crypt_script writes them and load_command reads them back as plain text.
TEST(statement_load, FromScriptFiles)
{
	sttest::folder dir;
	MainLog log;
	std::filesystem::create_directories(dir.file("actions"));
	ASSERT_EQ(textcipher::crypt_script("showmessage(\"<ID>\");", 21, "actions", "script", dir.pool()), 0);
	ASSERT_EQ(textcipher::crypt_script("select name from items", 22, "actions", "script", dir.pool()), 0);
	EXPECT_TRUE(std::filesystem::exists(dir.file("actions/21.crpt")));
	// The file must not hold the script in readable form, so a word of the text may not be found
	// in it.
	EXPECT_EQ(dir.text("actions/21.crpt").find("showmessage"), std::string::npos);

	// Table and column are given in other letter case than when the file was written, and the load
	// still finds it.
	statement script(21, "Actions", "Script", define_type_cstr);
	EXPECT_TRUE(script.load_command(dir.pool()));
	EXPECT_EQ(script.fCommand, cstring("showmessage(\"<ID>\");"));
	EXPECT_EQ(script.fStmtType, statement::kScript);
	EXPECT_TRUE(script.okay);

	statement sql(22, "actions", "script", define_type_cstr);
	EXPECT_TRUE(sql.load_command(dir.pool()));
	// The kind comes from the text and not from where it was stored: a script file that starts
	// with select is kSelect.
	EXPECT_EQ(sql.fStmtType, statement::kSelect);

	statement missing(23, "actions", "script", define_type_cstr);
	// A missing file is a failure, unlike a missing node in the XML table, which loads as an empty
	// text.
	EXPECT_FALSE(missing.load_command(dir.pool()));
	EXPECT_FALSE(missing.okay);
	EXPECT_TRUE(missing.fCommand.empty());

	// A folder name that would climb out of the data pool is refused.
	statement climbing(21, "../actions", "script", define_type_cstr);
	EXPECT_FALSE(climbing.load_command(dir.pool()));
	EXPECT_FALSE(climbing.okay);
	// No such file exists outside the folder either, so the failed load alone would prove little.
	// The log line shows that the name was refused rather than the file not found.
	EXPECT_NE(log.take().find("refused"), std::string::npos);
}

// Clearing fAutoLoadDone is what allows another load; each step below does so before it calls
// load_command again.
TEST(statement_load, ScriptFilesReadAgainOnlyWhenChanged)
{
	sttest::folder dir;
	std::filesystem::create_directories(dir.file("actions"));
	ASSERT_EQ(textcipher::crypt_script("select a from b", 31, "actions", "script", dir.pool()), 0);
	statement s(31, "actions", "script", define_type_cstr);
	EXPECT_TRUE(s.load_command(dir.pool()));
	EXPECT_EQ(s.fCommand, cstring("select a from b"));

	// Loaded again unchanged: the same text.
	s.fAutoLoadDone = false;
	EXPECT_TRUE(s.load_command(dir.pool()));
	EXPECT_EQ(s.fCommand, cstring("select a from b"));

	// Rewritten with a text of the same length within the same second: the
	// next load reads the new text.
	ASSERT_EQ(textcipher::crypt_script("select c from d", 31, "actions", "script", dir.pool()), 0);
	s.fAutoLoadDone = false;
	EXPECT_TRUE(s.load_command(dir.pool()));
	EXPECT_EQ(s.fCommand, cstring("select c from d"));

	// Another folder's file of the same id: its own text.
	sttest::folder other;
	std::filesystem::create_directories(other.file("actions"));
	ASSERT_EQ(textcipher::crypt_script("select e from f", 31, "actions", "script", other.pool()), 0);
	// The question is about the text the statement holds now. The same id in another folder counts
	// as changed, although neither file was touched since it was written.
	EXPECT_TRUE(s.stored_text_changed(other.pool()));
	s.fAutoLoadDone = false;
	EXPECT_TRUE(s.load_command(other.pool()));
	EXPECT_EQ(s.fCommand, cstring("select e from f"));
	// The statement now holds the other folder's text, so going back to the first folder is a
	// change again, until the load below makes the answer false.
	EXPECT_TRUE(s.stored_text_changed(dir.pool()));
	s.fAutoLoadDone = false;
	EXPECT_TRUE(s.load_command(dir.pool()));
	EXPECT_EQ(s.fCommand, cstring("select c from d"));
	EXPECT_FALSE(s.stored_text_changed(dir.pool()));

	// Gone: the load fails and keeps nothing of the old text.
	std::filesystem::remove(dir.file("actions/31.crpt"));
	s.fAutoLoadDone = false;
	EXPECT_FALSE(s.load_command(dir.pool()));
	EXPECT_TRUE(s.fCommand.empty());
}

// The test source answers the exact texts listed in tables and fails any other, so these keys also
// fix how the load statement is built. executed records what was sent.
TEST(statement_load, FromAnSQLTable)
{
	memdb db;
	MainLog log;
	// The double blank after "from" is part of the built text and must match. Of the two rows the
	// last one wins, for the text as well as for the flag: "first" and "0" are overwritten.
	db.tables["select statement, hasstringids from  panelstatements where ID = 7"] = {
		{"first", "0"}, {"select name from items where id = <ID>", "1"}};
	// The table name goes into the SQL in the letter case it was given. This pool is made without
	// string ids, so the flag column is not asked for.
	db.tables["select statement from  PANELSTATEMENTS where ID = 8"] = {{"exec shop.price(<ID>)"}};
	db.tables["select text from  shop.actions where ID = 9"] = {};

	statement s7(7, "panelstatements", "statement", define_type_cstr);
	EXPECT_TRUE(s7.load_command(sttest::db_pool(&db, true)));
	EXPECT_EQ(s7.fCommand, cstring("select name from items where id = <ID>"));
	EXPECT_TRUE(s7.hasStringID);
	EXPECT_EQ(s7.fStmtType, statement::kSelect);
	EXPECT_TRUE(s7.load_command(sttest::db_pool(&db, true)));
	// One text was sent for two loads: the second stopped at fAutoLoadDone.
	EXPECT_EQ(db.executed.size(), 1u);

	statement s8(8, "PANELSTATEMENTS", "statement", define_type_cstr);
	EXPECT_TRUE(s8.load_command(sttest::db_pool(&db, false)));
	EXPECT_EQ(s8.fStmtType, statement::kFunction);
	EXPECT_EQ(s8.fFunction, cstring("shop.price"));
	EXPECT_FALSE(s8.hasStringID);

	// Other tables never ask for the string-id flag; no row: an empty text.
	statement s9(9, "shop.actions", "text", define_type_cstr);
	// The entry for id 9 is an empty result, which is a success. Id 10 below has no entry at all,
	// so its statement fails and okay becomes false.
	EXPECT_TRUE(s9.load_command(sttest::db_pool(&db, true)));
	EXPECT_TRUE(s9.okay);
	EXPECT_TRUE(s9.fCommand.empty());

	// A failing statement makes the statement unusable.
	statement s10(10, "panelstatements", "statement", define_type_cstr);
	EXPECT_FALSE(s10.load_command(sttest::db_pool(&db)));
	EXPECT_FALSE(s10.okay);
	// The text did reach the source, so the failure came from running it and not from the check of
	// the names.
	EXPECT_EQ(db.executed.back(), "select statement from  panelstatements where ID = 10");

	// Names that are no identifiers never reach the text.
	const size_t sent = db.executed.size();
	statement bad(11, "panelstatements; drop table x", "statement", define_type_cstr);
	EXPECT_FALSE(bad.load_command(sttest::db_pool(&db)));
	statement badcol(11, "panelstatements", "a, b", define_type_cstr);
	EXPECT_FALSE(badcol.load_command(sttest::db_pool(&db)));
	// The refusal comes before anything is sent, for a bad table name and for a bad column name
	// alike. The dotted "shop.actions" above passes the same check.
	EXPECT_EQ(db.executed.size(), sent);
	EXPECT_EQ(log.take(), "# Statement 11: table or column name refused (identifiers only)\n"
						  "# Statement 11: table or column name refused (identifiers only)\n");
}

// The cache holds one statement per id in rising id order, whatever the order of the inserts, and
// owns what it accepted.
TEST(statements, SortedCache)
{
	sttest::folder dir;
	statements cache;
	// Made with new because the cache takes them over; s7 is deleted by hand only after it has
	// been taken out again.
	statement* s7 = new statement(7, define_type_cstr, "select 7");
	statement* s3 = new statement(3, define_type_cstr, "select 3");
	cache.insert(s7);
	cache.insert(s3);
	statement dup(3, define_type_cstr, "other");
	// Id 3 is already there, so the cache must neither store nor delete dup, which lives on the
	// stack.
	cache.insert(&dup);  // the caller keeps it
	ASSERT_EQ(cache.length(), 2);
	EXPECT_EQ(cache.first(), s3);
	EXPECT_EQ(cache.next(), s7);
	EXPECT_EQ(cache.search(7), s7);
	EXPECT_EQ(cache.search(5), nullptr);

	// Creating inserts keep the order and load the new statements once.
	statement* s10 = cache.insert(dir.pool(), 10, "panelstatements", "statement", define_type_cstr, nullptr,
		nullptr, nullptr, nullptr);
	statement* s1 = cache.insert(dir.pool(), 1, "panelstatements", "statement", define_type_cstr, nullptr,
		nullptr, nullptr, nullptr);
	ASSERT_NE(s10, nullptr);
	EXPECT_EQ(s10->fStmtType, statement::kXMLGet);
	EXPECT_TRUE(s1->okay);  // no such node: an empty text without a kind
	EXPECT_EQ(s1->fStmtType, statement::kUndef);
	std::vector<SInt32> ids;
	// first and next move a position kept inside the cache, so such a walk must not be mixed with
	// another one on the same cache.
	for (statement* s = cache.first(); s; s = cache.next())
		ids.push_back(s->fID);
	EXPECT_EQ(ids, (std::vector<SInt32>{1, 3, 7, 10}));
	// An id that is present wins over the arguments: s3 comes back with its own text and type, and
	// the define_type_long asked for is ignored.
	EXPECT_EQ(cache.insert(dir.pool(), 3, "panelstatements", "statement", define_type_long, nullptr, nullptr,
				  nullptr, nullptr),
		s3);
	EXPECT_EQ(s3->fCommand, cstring("select 3"));
	EXPECT_EQ(s3->fType, define_type_cstr);

	// insert_cmd gives an existing statement its new text and kind.
	EXPECT_EQ(cache.insert_cmd(dir.pool(), 3, "", "", define_type_cstr, nullptr, nullptr, nullptr, "update t"), s3);
	EXPECT_EQ(s3->fCommand, cstring("update t"));
	EXPECT_EQ(s3->fStmtType, statement::kUpdate);
	statement* s5 = cache.insert_cmd(dir.pool(), 5, "", "", define_type_cstr, nullptr, nullptr, nullptr, "exec f");
	EXPECT_EQ(s5->fStmtType, statement::kFunction);
	// The ids are now 1, 3, 5, 7, 10, so the new statement stands at position 2, counted from 0.
	EXPECT_EQ(cache.get_pos(s5), 2);

	// A statement taken out belongs to the caller.
	EXPECT_EQ(cache.remove_object(s7), s7);
	EXPECT_EQ(cache.search(7), nullptr);
	delete s7;

	cstring value("x");
	// Id 42 was never inserted, and execute reports that as a failed run.
	EXPECT_FALSE(cache.execute(dir.pool(), 42, idtype(1), value, nullptr, false));
	EXPECT_TRUE(cache.execute(dir.pool(), 10, idtype(3), value, nullptr, false));
	EXPECT_EQ(value, cstring("it's"));
	// The first argument points to a bare id and the second to a statement. ids[0] is 1 and s3 has
	// id 3, so the result is -1.
	EXPECT_EQ(statements::compare(&ids[0], s3), -1);
}
