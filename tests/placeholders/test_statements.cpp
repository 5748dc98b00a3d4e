// Placeholder statements bound to a text range or a frame: the range
// keywords with their forms, quoting and escaping, the frame's page, random
// numbers, the key-value service, the bindings of database and XML queries,
// and the id-sorted statement list with reloading and updates.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "../common/temp_dir.h"
#include "base/textcipher.h"
#include "document/cdocobject.h"
#include "script/runtime/statement1.h"
#include "sqlite_pool.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

namespace {

// The keys the key-value service was asked for; "known" answers 7 as an
// integer, "name" the text O'Neil, everything else is unknown.
std::vector<std::string> gAsked;

bool test_key_value(ctextmodel*, int32, int32, const UIDRef&, const cstring& key, cstring& value,
	bind_data_type& type)
{
	gAsked.push_back(key);
	if (key == "known" || key == "random" || key == "page") {
		value = "7";
		type = bind_type_long;
		return true;
	}
	if (key == "name" || key == "Content_name") {
		value = "O'Neil";
		type = bind_type_cstr;
		return true;
	}
	return false;
}

// A document with a story and two pages, the frame 42 on the second.
struct story_doc {
	itemtest::Doc doc;
	ctextmodel* story;
	chierarchy* frame;

	explicit story_doc(const char* text)
	{
		story = new ctextmodel(GetNewUIDRef(doc.d), nullptr);
		story->fDB = &doc.d->fDB;
		story->get_ctext()->fText = text;
		cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect,
			kZeroRect, UID());
		frame = new chierarchy(UIDRef(&doc.d->fDB, UID(42)), second, PMRect_(10, 20, 110, 70));
	}
	~story_doc() { delete story; }
};

std::string replaced(statement1& s, const char* tag, bool* known = nullptr)
{
	cstring v;
	const bool ok = s.replace(tag, v);
	if (known)
		*known = ok;
	return std::string(v);
}

}  // namespace

TEST(PlaceholderStatement, RangeKeywordsAndTheirQuoting)
{
	story_doc d("0123 It's more text");
	statement1 s{cstring()};
	s.Init(d.story, 5, 10);
	EXPECT_EQ(replaced(s, "textlen"), "10");
	EXPECT_EQ(replaced(s, "Content_textlen"), "10");
	s.Init(d.story, 5, 4);
	struct row {
		const char* tag;
		const char* value;
	};
	const row rows[] = {
		{"text", "'It''s'"},
		{"Unquoted_text", "It''s"},
		{"Content_text", "It's"},
		{"text upper", "'IT''S'"},
		{"Content_text substr(0, 2)", "It"},
		{"unitext", "'It''s'"},
		// The tagged text of the range only.
		{"Content_taggedtext", "It's"},
		// Forms the story does not produce: empty, quoted by the rule.
		{"textplus", "''"},
		{"Content_tttext", ""},
		{"qztext", "''"},
		{"rtftext", "''"},
		{"text_notypografics", "''"},
		{"Unquoted_textplus_notypografics", ""},
	};
	for (const row& r : rows)
		EXPECT_EQ(replaced(s, r.tag), r.value) << r.tag;
	// Keywords are compared exactly.
	bool known = true;
	EXPECT_EQ(replaced(s, "Text", &known), "Text");
	EXPECT_FALSE(known);
	// A range of length 0 reads to the end of the story.
	s.Init(d.story, 15, 0);
	EXPECT_EQ(replaced(s, "Content_text"), "text");
}

TEST(PlaceholderStatement, EscapingFormsRunTheConverters)
{
	story_doc d("It's Gr\xC3\xBC\xC3\x9F" "e");
	statement1 s{cstring()};
	s.Init(d.story, 0, 10);
	EXPECT_EQ(replaced(s, "unitext"), "'It''s Gr\\00FC\\00DFe'");
	EXPECT_EQ(replaced(s, "Content_xunitext"), "It's Gr<0x00FC><0x00DF>e");
	EXPECT_EQ(replaced(s, "Unquoted_xmlunitext"), "It''s Gr&#xFC;&#xDF;e");
}

TEST(PlaceholderStatement, PageRandomAndTheKeyValueService)
{
	story_doc d("abc");
	testutil::script_hooks_scope hooks;
	statement1 s{cstring()};
	s.Init(d.frame->fUIDRef);
	EXPECT_EQ(replaced(s, "page"), "2");
	// Bound to a frame, the range keywords go to the key-value service,
	// which is empty here.
	bool known = true;
	EXPECT_EQ(replaced(s, "text", &known), "text");
	EXPECT_FALSE(known);
	for (int i = 0; i < 50; i++) {
		const int n = std::stoi(replaced(s, "random"));
		EXPECT_TRUE(n >= 0 && n <= 254) << n;
	}
	hooks.change([](script::hooks& h) { h.key_value = &test_key_value; });
	gAsked.clear();
	s.Init(d.story, 0, 3);
	EXPECT_EQ(replaced(s, "page", &known), "7");  // a range asks the service
	EXPECT_TRUE(known);
	EXPECT_EQ(replaced(s, "name"), "'O''Neil'");
	EXPECT_EQ(replaced(s, "Content_name"), "O'Neil");
	EXPECT_EQ(replaced(s, "nothing", &known), "nothing");
	EXPECT_FALSE(known);
	EXPECT_EQ(gAsked, (std::vector<std::string>{"page", "name", "Content_name", "nothing"}));
	s.reset_locals();
	EXPECT_EQ(s.fTextModel, nullptr);
	EXPECT_EQ(s.fRef, UIDRef::gNull);
}

TEST(PlaceholderStatement, DatabaseBindingsAppendOneValueEach)
{
	phtest::sqlite_pool pool;
	ASSERT_TRUE(pool.db) << pool.errors.text;
	story_doc d("It's Gr\xC3\xBC\xC3\x9F" "e");
	testutil::script_hooks_scope hooks;
	hooks.change([](script::hooks& h) { h.key_value = &test_key_value; });
	gAsked.clear();
	statement1 s{cstring()};
	s.Init(d.story, 0, 10);
	cstring cmd("select <textlen>, <unitext>, <Content_text upper>, <random>, <Unquoted_known>, <name>, <nokey>");
	std::unique_ptr<database::query> q(pool.db->new_query());
	ASSERT_TRUE(s.bind1(cmd, q.get()));
	// "random" is no binding keyword: the service is asked for it; the
	// prepared keyword goes to the service, and an unknown one stays.
	EXPECT_EQ(std::string(cmd), "select ?, ?, ?, ?, ?, ?, <nokey>");
	EXPECT_EQ(gAsked, (std::vector<std::string>{"random", "known", "name", "nokey"}));
	q->send(cstring("select ?, ?, ?, ?, ?, ?"));
	SInt32 len = 0, random = 0, known = 0;
	cstring uni, upper, name;
	ASSERT_TRUE(q->execute(0, true)) << pool.errors.text;
	*q >> len >> uni >> upper >> random >> known >> name;
	ASSERT_TRUE(q->fetch()) << pool.errors.text;
	EXPECT_EQ(len, 10);
	// Texts are bound as they are (then escaped): a bound value is no
	// literal, its quotes stay single.
	EXPECT_EQ(std::string(uni), "It's Gr\\00FC\\00DFe");
	EXPECT_EQ(std::string(upper), "IT'S GR\xC3\x9C\xC3\x9F" "E");
	EXPECT_EQ(random, 7);
	EXPECT_EQ(known, 7);
	EXPECT_EQ(std::string(name), "O'Neil");

	// Bound to a frame: "page" is an integer of its own.
	s.Init(d.frame->fUIDRef);
	gAsked.clear();
	cstring pageCmd("<page>");
	std::unique_ptr<database::query> p(pool.db->new_query());
	ASSERT_TRUE(s.bind1(pageCmd, p.get()));
	EXPECT_EQ(std::string(pageCmd), "?");
	EXPECT_TRUE(gAsked.empty());
	ASSERT_EQ(p->binds.length(), 1);
	EXPECT_EQ(p->binds.first()->type, bind_type_long);
}

TEST(PlaceholderStatement, XmlBindingsUseTheKeywordAsWritten)
{
	story_doc d("a'b");
	testutil::script_hooks_scope hooks;
	hooks.change([](script::hooks& h) { h.key_value = &test_key_value; });
	gAsked.clear();
	statement1 s{cstring()};
	s.Init(d.story, 0, 3);
	cxmltree tree(static_cast<XMLNode*>(nullptr));
	EXPECT_TRUE(s.bind("textlen", &tree));
	EXPECT_TRUE(s.bind("text", &tree));
	// The prefixes stay: the service gets the keyword as written, and its
	// text is bound as delivered.
	EXPECT_TRUE(s.bind("Content_name", &tree));
	EXPECT_FALSE(s.bind("Content_text", &tree));
	EXPECT_EQ(gAsked, (std::vector<std::string>{"Content_name", "Content_text"}));
}

TEST(PlaceholderStatementList, AscendingIdsReloadAndUpdate)
{
	testutil::temp_dir dir("vomra-phstmt");
	datapool pool;
	pool.set_xml(cstring(dir.path().c_str()));
	for (int id : {3, 5, 7, 9})
		textcipher::crypt_script(cstring(nullptr, "showmessage (\"%d\");", id), id, "actions", "statement", pool);
	statements1 list;
	for (int id : {3, 5, 9, 7})
		list.insert(pool, id, "actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr);
	std::vector<SInt32> ids;
	for (statement* s = list.first(); s; s = list.next())
		ids.push_back(s->fID);
	EXPECT_EQ(ids, (std::vector<SInt32>{3, 5, 7, 9}));
	statement* seven = list.search(7);
	ASSERT_NE(seven, nullptr);
	EXPECT_NE(dynamic_cast<statement1*>(seven), nullptr);
	EXPECT_EQ(std::string(seven->fCommand), "showmessage (\"7\");");
	// A second insert of a known id gives the same statement, read again.
	textcipher::crypt_script("showmessage (\"new\");", 7, "actions", "statement", pool);
	EXPECT_EQ(list.insert(pool, 7, "actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr),
		seven);
	EXPECT_EQ(std::string(seven->fCommand), "showmessage (\"new\");");
	EXPECT_EQ(list.length(), 4);

	list.update(5, "\"items.xml\" xmlget id node items.item");
	EXPECT_EQ(std::string(list.search(5)->fCommand), "\"items.xml\" xmlget id node items.item");
	list.update(6, "select 1");
	EXPECT_EQ(list.length(), 4);
	EXPECT_EQ(list.search(6), nullptr);
	for (statement* s = list.first(); s; s = list.next())
		EXPECT_NE(std::string(s->fCommand), "select 1");
}

// The list answers each id it holds, in whatever order they came, and no
// statement for an id below, between or above them.
TEST(PlaceholderStatementList, SearchFindsEachHeldId)
{
	testutil::temp_dir dir("vomra-phsearch");
	datapool pool;
	pool.set_xml(cstring(dir.path().c_str()));
	statements1 list;
	for (int id : {40, 10, 30, -5, 20, 50})
		list.insert(pool, id, "actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr);
	for (SInt32 id : {-5, 10, 20, 30, 40, 50}) {
		statement* s = list.search(id);
		ASSERT_NE(s, nullptr) << id;
		EXPECT_EQ(s->fID, id);
	}
	for (SInt32 id : {-6, 0, 11, 35, 51})
		EXPECT_EQ(list.search(id), nullptr) << id;
	statements1 none;
	EXPECT_EQ(none.search(1), nullptr);
}

// A known id of a folder's actions answers the text of the script file the
// pool names as it is at the load: rewritten, of another folder, removed and
// made again between two loads.
TEST(PlaceholderStatementList, FolderActionsFollowTheirFileBetweenLoads)
{
	testutil::temp_dir first("vomra-phstmt-a"), second("vomra-phstmt-b");
	datapool a, b;
	a.set_xml(cstring(first.path().c_str()));
	b.set_xml(cstring(second.path().c_str()));
	const auto write = [](const datapool& pool, const char* text) {
		ASSERT_EQ(textcipher::crypt_script(text, 12, "actions", "statement", pool), 0);
	};
	write(a, "select a from one");
	write(b, "select b from two");
	statements1 list;
	statement* const twelve =
		list.insert(a, 12, "actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr);
	const auto remove = [](const testutil::temp_dir& dir) {
		std::filesystem::remove(std::filesystem::path(dir.path()) / "actions" / "12.crpt");
	};
	// Written by another process (as another program would).
	const auto write_elsewhere = [](const datapool& pool, const char* text) {
		const pid_t pid = ::fork();
		ASSERT_GE(pid, 0);
		if (pid == 0)
			::_exit(textcipher::crypt_script(text, 12, "actions", "statement", pool) == 0 ? 0 : 1);
		int status = 0;
		ASSERT_EQ(::waitpid(pid, &status, 0), pid);
		ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	};
	// Another file moved in under the name, of the same size and with the
	// same times (a copy that keeps them).
	testutil::temp_dir third("vomra-phstmt-c");
	const auto replace_keeping_time = [&](const char* text) {
		datapool c;
		c.set_xml(cstring(third.path().c_str()));
		write(c, text);
		const std::string from = (std::filesystem::path(third.path()) / "actions" / "12.crpt").string();
		const std::string to = (std::filesystem::path(first.path()) / "actions" / "12.crpt").string();
		struct stat old;
		ASSERT_EQ(::stat(to.c_str(), &old), 0);
		const struct timespec times[2] = {old.st_atim, old.st_mtim};
		ASSERT_EQ(::utimensat(AT_FDCWD, from.c_str(), times, 0), 0);
		ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
	};
	struct step {
		const char* what;
		std::function<void()> change;
		const datapool* pool;
		const char* text;  // "" when the load fails
		statement_type kind;
	} steps[] = {
		{"unchanged", [] {}, &a, "select a from one", statement::kSelect},
		{"rewritten, same length", [&] { write(a, "select c from six"); }, &a, "select c from six",
			statement::kSelect},
		{"rewritten by another process, same length", [&] { write_elsewhere(a, "select e from ten"); }, &a,
			"select e from ten", statement::kSelect},
		{"rewritten as a script", [&] { write(a, "showmessage (\"a\");"); }, &a, "showmessage (\"a\");",
			statement::kScript},
		{"another folder", [] {}, &b, "select b from two", statement::kSelect},
		{"back to the first folder", [] {}, &a, "showmessage (\"a\");", statement::kScript},
		{"removed", [&] { remove(first); }, &a, "", statement::kScript},
		{"made again", [&] { write(a, "select d from one"); }, &a, "select d from one", statement::kSelect},
		{"unchanged again", [] {}, &a, "select d from one", statement::kSelect},
		{"replaced by a file of the same size and time", [&] { replace_keeping_time("select f from one"); }, &a,
			"select f from one", statement::kSelect},
	};
	for (const step& st : steps) {
		st.change();
		statement* got =
			list.insert(*st.pool, 12, "actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr);
		EXPECT_EQ(got, twelve) << st.what;
		EXPECT_EQ(std::string(got->fCommand), st.text) << st.what;
		EXPECT_EQ(got->okay, *st.text != 0) << st.what;
		if (*st.text) {
			EXPECT_EQ(got->fStmtType, st.kind) << st.what;
		}
	}
	EXPECT_EQ(list.length(), 1);
}

// Actions of a database keep the text loaded first until the list is emptied
// (as at a login); an unknown action gives a statement without text.
TEST(PlaceholderStatementList, DatabaseActionsReadAgainForAKnownId)
{
	phtest::sqlite_pool db;
	ASSERT_TRUE(db.db) << db.errors.text;
	// A table of its own: the test program shares one connection.
	ASSERT_TRUE(db.run_all({"drop table if exists kept_actions",
		"create table kept_actions (ID integer, Statement varchar(200))",
		"insert into kept_actions values (4, 'select 1')"}))
		<< db.errors.text;
	const datapool pool(db.db.get(), cstring(), datetime::now(), cstring(), nullptr);
	ASSERT_TRUE(pool.dbased());
	statements1 list;
	auto insert = [&](SInt32 id) {
		return list.insert(pool, id, "kept_actions", "Statement", define_type_cstr, nullptr, nullptr, nullptr, nullptr);
	};
	statement* four = insert(4);
	EXPECT_EQ(std::string(four->fCommand), "select 1");
	EXPECT_EQ(four->fStmtType, statement::kSelect);
	ASSERT_TRUE(db.run("update kept_actions set Statement = 'exec shop.price(<ID>)' where ID = 4")) << db.errors.text;
	EXPECT_EQ(insert(4), four);
	EXPECT_EQ(std::string(four->fCommand), "exec shop.price(<ID>)");
	EXPECT_EQ(four->fStmtType, statement::kFunction);
	statement* nine = insert(9);
	EXPECT_TRUE(nine->fCommand.empty());

	list.clear(true);
	four = insert(4);
	EXPECT_EQ(std::string(four->fCommand), "exec shop.price(<ID>)");
	EXPECT_EQ(four->fStmtType, statement::kFunction);
}
