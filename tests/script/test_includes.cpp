// Script includes: the built-in headers, the include forms against each kind
// of data pool, the include cache and its clearing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../db/log_capture.h"
#include "../db/memdb_util.h"
#include "base/datetime.h"
#include "base/textcipher.h"
#include "db/datapool.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/headers.h"
#include "script/runtime/includes.h"
#include "sdk/calert.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(VOMRA_FIXTURES) + "/script/includes";

// The pool the handler sees while a test runs.
datapool stPool;
// The current source is a plain function pointer and cannot carry an object with it, which is why
// the pool lives at namespace scope.
datapool test_pool() { return stPool; }

// Installs a pool (an XML folder or a connection) for one test; the cache
// starts and ends empty.
class pool_scope {
public:
	// With a null connection and no folder the pool has neither source. Scopes must not be nested,
	// because the inner one leaves stPool empty instead of giving back the outer pool. A
	// connection passed in has to outlive the scope.
	explicit pool_scope(database* dbc, const std::string& xml = std::string())
	{
		stPool = datapool(dbc, cstring(xml), datetime::now(shortDateTime), cstring(), nullptr);
		fSaved = datapool::set_current_source(&test_pool);
		// Cached texts are found by their include path, so an entry left by an earlier test could
		// answer for this pool.
		clear_includes();
	}
	~pool_scope()
	{
		clear_includes();
		// The former source comes back before stPool is emptied, so the handler is no longer
		// directed at this pool when it lets go of the connection.
		datapool::set_current_source(fSaved);
		stPool = datapool();
	}

private:
	datapool::current_source fSaved = nullptr;
};

// A text comes with rc 0 and a failure with rc -1 and a message in err. An include form that does
// not suit the pool also gives 0, with an empty text.
struct answer {
	int rc;
	std::string text;
	std::string err;
};

// Calls the handler directly, without an interpreter, so that return code, text and message can be
// checked separately.
answer include(const std::string& path)
{
	answer a;
	a.rc = script_include_handler(path, a.text, a.err);
	return a;
}

// Runs a script in a script host; its output, or "Error <n>: <description>".
std::string run(const std::string& text)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cscript s(1 << 20, "", -2000);
	// The handler stores code and description in the form the tests compare, such as "Error 3:
	// Duplicate identifier : kShortDate". The static text is meaningful here just when the run has
	// failed, since a good run returns its output instead.
	s.error_handler = [](const std::string&, int32_t, int code, const std::string& d, int) {
		cinterpreter::stErrDescr = "Error " + std::to_string(code) + ": " + d;
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run(text, false);
	// The capture is ended before the result is looked at, so a failed run does not leave stdout
	// captured for the next test.
	const std::string out = testing::internal::GetCapturedStdout();
	return ok ? out : cinterpreter::stErrDescr;
}

// A work folder of the test's own, removed with it.
struct work_folder {
	fs::path dir;
	work_folder()
	{
		// The counter separates folders made within one process, the process id those of processes
		// running side by side.
		static int n = 0;
		dir = fs::temp_directory_path() / ("script_includes_" + std::to_string(getpid()) + "_" + std::to_string(n++));
		fs::create_directories(dir);
	}
	~work_folder() { fs::remove_all(dir); }
	// An action script as the data folder stores it: scrambled.
	std::string write_action(const std::string& name, const std::string& text) const
	{
		return write(name, textcipher::crypt(cstring(text), textcipher::kScriptShift));
	}
	std::string write(const std::string& name, const std::string& text) const
	{
		// The temporary stream is destroyed at the end of this statement, so the file is flushed
		// and closed before its path is returned. An existing file is replaced, which the tests
		// use to change an include between two reads.
		std::ofstream(dir / name, std::ios::binary) << text;
		return (dir / name).string();
	}
};

// A publishing-server connection whose downloads come from a map.
class soapdb : public dbtest::memdb {
public:
	std::map<std::string, std::string> files;
	std::vector<std::string> downloaded;
	explicit soapdb(database_subtype sub) : memdb(SOAP) { set_subtype(sub); }
	bool download(const cstring& id, char*& result, SInt32& len, bool& isString, order) override
	{
		// Noted before the lookup, so that requests for files the map lacks are counted too.
		downloaded.push_back(id);
		auto it = files.find(id);
		if (it == files.end())
			return false;
		// The buffer has no terminator; len carries its size. It is handed out through result and
		// not freed here.
		result = new char[it->second.size()];
		memcpy(result, it->second.data(), it->second.size());
		len = static_cast<SInt32>(it->second.size());
		isString = true;
		return true;
	}
};

}  // namespace

TEST(BuiltinHeaders, EveryHeaderDeclaresItsConstants)
{
	// A line must be one tab, a type, a name, a value and a closing semicolon. "\tint a = 1;"
	// matches, while a comment or a second declaration on the same line does not.
	const std::regex decl("^\t(int|float) [A-Za-z_][A-Za-z0-9_]* = [^;\n]+;$");
	int total = 0;
	for (size_t i = 0; i < kBuiltinHeaderCount; ++i) {
		const builtin_header& h = kBuiltinHeaders[i];
		std::istringstream in(h.text);
		std::string line;
		int n = 0;
		while (std::getline(in, line)) {
			if (line.empty())
				continue;
			EXPECT_TRUE(std::regex_match(line, decl)) << h.name << ": " << line;
			++n;
		}
		EXPECT_EQ(n, h.constants) << h.name;
		// publications.h has the same text as products.h and is left out of the sum: 524 + 79 + 96
		// + 40 + 146 + 41 + 263 = 1189.
		if (std::string(h.name) != "publications.h")
			total += n;
	}
	EXPECT_EQ(total, 1189);
	const std::pair<const char*, int> counts[] = {{"types.h", 524}, {"table.h", 79}, {"text.h", 96}, {"panels.h", 40},
		{"products.h", 146}, {"publications.h", 146}, {"frameinfos.h", 41}, {"textattributes.h", 263}};
	for (const auto& [name, count] : counts) {
		const builtin_header* h = find_builtin_header(name);
		// Stops the test on a missing header, because the pointer is dereferenced next.
		ASSERT_NE(h, nullptr) << name;
		EXPECT_EQ(h->constants, count) << name;
	}
	EXPECT_EQ(find_builtin_header("publications.h")->text, find_builtin_header("products.h")->text);
	EXPECT_EQ(find_builtin_header("none.h"), nullptr);
}

TEST(BuiltinHeaders, ScriptsSeeTheValues)
{
	pool_scope scope(nullptr);
	// Every header in one run: no name is declared twice across them.
	const std::string all = "#include \"internal/types.h\"\n#include \"internal/table.h\"\n#include \"internal/text.h\"\n"
							"#include \"internal/panels.h\"\n#include \"internal/products.h\"\n"
							"#include \"internal/publications.h\"\n#include \"internal/frameinfos.h\"\n"
							"#include \"internal/textattributes.h\"\n";
	// The expected 2147483648 is one more than a signed 32-bit integer can hold, so the run also
	// shows that such a constant reaches printf uncut.
	EXPECT_EQ(run(all + "int main () { printf (\"%d %d %d %x %d %d %d %d %d %d %d %f %f\\n\", kShortDate, "
						"kLoadMasterItems, kFitContentHeight, kMagnetsAll, eAllSides, kExportHTMLWithStylesAndCSS, "
						"kPanelURLLink, kPreviewName, kPreviewPath, kApplyObjectStyle, kTextAttrLineStylesBoss, "
						"kCellSize, kFitBigContentProp); return 0; }"),
		"0 2147483648 20 ffffffff 63 26 421 22 6 131072 107707 -1.0000 0.0000\n");
	EXPECT_EQ(run("#include \"internal/types.h\"\nint main () { printf (\"%d %d %d %d %d\\n\", true, kWrapRightContour, "
				  "kDesignateActiveLayer, kUseServerSettings, iso_date_time_hyphen); return 0; }"),
		"1 8 -2 7 110\n");
	// A global of a name the header declares is a duplicate declaration.
	EXPECT_EQ(run("#include \"internal/types.h\"\nint kShortDate = 3;\nint main () { return 0; }"),
		"Error 3: Duplicate identifier : kShortDate");
}

TEST(ScriptIncludes, InternalHeaders)
{
	pool_scope scope(nullptr);
	answer a = include("internal/types.h");
	EXPECT_EQ(a.rc, 0);
	// The header text arrives unchanged, whereas the text of a file gets a line end added.
	EXPECT_EQ(a.text, find_builtin_header("types.h")->text);
	a = include("internal/none.h");
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "#include : Internal include not found : 'none.h'.");
	// Without a slash the path still counts as an internal include, one with an empty name.
	EXPECT_EQ(include("internal").err, "#include : Internal include not found : ''.");
	// Neither the header that was found nor the failed names enter the cache.
	EXPECT_EQ(include_count(), 0u);
}

TEST(ScriptIncludes, FormsThatDoNotFitThePoolIncludeNothing)
{
	work_folder w;
	w.write("panelstatements.xml", "<panelstatements/>");
	dbtest::memdb sql;
	soapdb server(SOAP_WITH_QOX);
	// Connection and folder together decide the kind of pool. The first four rows have neither,
	// the next two a database, then comes an XML folder, and the last two have a publishing
	// server.
	struct {
		database* dbc;
		std::string xml;
		const char* path;
	} cases[] = {
		{nullptr, "", "<xml>/7 2"},
		{nullptr, "", "[sql]/select 1"},
		{nullptr, "", ".soap_/files/a.h"},
		{nullptr, "", "[dozudidav]/a.h"},
		{&sql, "", "<xml>/action.c"},
		{&sql, "", "<soap>/files/a.h"},
		{nullptr, w.dir.string(), ".sql_/select 1"},
		{&server, "", "<sql>/select 1"},
		{&server, "", "[dozudidav]/a.h"},  // a server before the fourth generation
	};
	for (const auto& c : cases) {
		pool_scope scope(c.dbc, c.xml);
		const answer a = include(c.path);
		EXPECT_EQ(a.rc, 0) << c.path;
		EXPECT_EQ(a.text, "") << c.path;
		EXPECT_EQ(include_count(), 0u) << c.path;
	}
	// Both connections are shared by the rows, so these two checks cover the whole loop: a form
	// that does not fit is dropped before any statement or download.
	EXPECT_TRUE(sql.executed.empty());
	EXPECT_TRUE(server.downloaded.empty());
}

TEST(ScriptIncludes, Files)
{
	pool_scope scope(nullptr);
	work_folder w;
	const std::string path = w.write("a.h", "int a = 1;");
	answer a = include(path);
	EXPECT_EQ(a.rc, 0);
	// A line end is added to a text that has content. The empty file below stays empty.
	EXPECT_EQ(a.text, "int a = 1;\n");
	// Files are read anew on every include.
	w.write("a.h", "int a = 2;");
	EXPECT_EQ(include(path).text, "int a = 2;\n");
	EXPECT_EQ(include_count(), 0u);
	EXPECT_EQ(include(w.write("e.h", "")).rc, 0);
	EXPECT_EQ(include(w.dir.string() + "/e.h").text, "");
	a = include(w.dir.string() + "/none.h");
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "#include : File not found\n\n\"" + w.dir.string() + "/none.h\"\n\n");
	// A folder does exist, so it gets the message about opening instead of the one about a missing
	// file.
	a = include(w.dir.string());
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "#include : cannot open file\n\n\"" + w.dir.string() + "\"\n\n");
}

TEST(ScriptIncludes, XmlDataFolder)
{
	work_folder w;
	// The fixtures are copied because the test adds an action script of its own, which must not
	// end up in the source folder.
	fs::copy(kFixtures + "/pool", w.dir);
	w.write_action("action.c", "int fromAction = 5;");
	pool_scope scope(nullptr, w.dir.string());
	// After the slash, a number picks a panelstatement and the rest is its argument, quoted or
	// bare; another word names an action script. In "<xml>/7 2" the statement is 7 and the
	// argument 2.
	struct {
		const char* path;
		int rc;
		const char* text;  // or the message
	} cases[] = {
		{"<xml>/7 2", 0, "int fromId = 2;\n"},
		{"[xml]/8 \"b\"", 0, "int fromLastB = 4;\n"},  // the last row counts
		{".xml_/8 a", 0, "int fromId = 2;\n"},
		{"<xml>/action.c", 0, "int fromAction = 5;\n"},
		{"<xml>/99 1", -1, "#include : Panelstatement not found or empty 99'."},
		{"<xml>/9 1", -1, "#include : Wrong panelstatement 9 (xmlget text node snippets.snippet).'."},
		{"<xml>/10 1", -1,
			"#include : Cannot execute panelstatement 10 (\"missing.xml\" xmlget text node snippets.snippet where id = "
			"?).'."},
		{"<xml>/none.c", -1, "#include : Cannot find action 'none.c'."},
	};
	for (const auto& c : cases) {
		const answer a = include(c.path);
		EXPECT_EQ(a.rc, c.rc) << c.path;
		EXPECT_EQ(c.rc == 0 ? a.text : a.err, c.text) << c.path;
	}
	// Four texts cached, the failures not.
	EXPECT_EQ(include_count(), 4u);
	std::string cached;
	// The key is the path exactly as written, including the style of its prefix. "[xml]/8 \"b\""
	// was included above and is found, while the same statement written with "<xml>" is not.
	EXPECT_TRUE(get_include("[xml]/8 \"b\"", cached));
	EXPECT_EQ(cached, "int fromLastB = 4;\n");
	EXPECT_FALSE(get_include("<xml>/8 \"b\"", cached));
	// A miss also empties the string passed in, which still held the text of the hit before it.
	EXPECT_EQ(cached, "");
	// A relative file is taken in the data folder.
	EXPECT_EQ(include("folder.h").text, "int fromFolder = 6;\n");
}

// Unlike a plain file, an action script is cached, so rewriting it on disk has no effect until the
// cache is cleared: the runs print 1, 1 and then 2.
TEST(ScriptIncludes, CacheServesUntilCleared)
{
	work_folder w;
	w.write("panelstatements.xml", "<panelstatements/>");
	w.write_action("action.c", "int v = 1;");
	pool_scope scope(nullptr, w.dir.string());
	const std::string script = "#include \"<xml>/action.c\"\nint main () { printf (\"%d\\n\", v); return 0; }";
	EXPECT_EQ(run(script), "1\n");
	w.write_action("action.c", "int v = 2;");
	EXPECT_EQ(run(script), "1\n");  // a later run takes the cached text
	// Capturing starts before the clearing, which writes the message itself. Its count is 1
	// because pool_scope began with an empty cache.
	dbtest::logcapture log;
	clear_includes();
	EXPECT_NE(log.text().find("# Cleaning includes buffer (1 includes)\n"), std::string::npos);
	EXPECT_EQ(run(script), "2\n");
}

namespace {
// The login and logout action lists empty for the lifetime of the object;
// what they held before (the program's own, such as the data service's,
// added once per process) comes back with its destruction.
struct actions_scope {
	// Holds copies of the orders together with their lists, so they survive the clearing of those
	// lists.
	std::vector<std::pair<database::action_type, order>> saved;
	actions_scope()
	{
		// Walks the action types by their numeric values, from before_login to before_shutdown,
		// both included.
		for (int t = database::before_login; t <= database::before_shutdown; t++) {
			const auto type = static_cast<database::action_type>(t);
			for (SInt32 i = 0; i < database::action_list(type)->length(); i++)
				saved.emplace_back(type, *database::action_list(type)->get_object(i));
		}
		database::clear_actions(database::all_actions);
	}
	~actions_scope()
	{
		// Removes what the test installed first; otherwise its actions would stay beside the
		// restored ones.
		database::clear_actions(database::all_actions);
		for (const auto& [type, o] : saved)
			database::add_action(type, o, -1);
	}
	// A copy would clear and refill the lists once more when it is destroyed, so copying is ruled
	// out.
	actions_scope(const actions_scope&) = delete;
	actions_scope& operator=(const actions_scope&) = delete;
};
}  // namespace

TEST(ScriptIncludes, LoginAndLogoutClearTheCache)
{
	// Has to come before the installing: the length of 1 checked below holds only if the list was
	// empty. Declared first, it is also destroyed last, after the pool and the connection.
	actions_scope actions;
	install_include_actions();
	install_include_actions();  // added once
	EXPECT_EQ(database::action_list(database::after_login)->length(), 1);
	dbtest::memdb db;
	pool_scope scope(&db);
	// Put into the cache directly, so no statement has to run. The entry is inserted again before
	// the logout, since the login actions have already removed it.
	insert_include("<sql>/x", "1\n");
	db.exec_actions(database::after_login, nullptr);
	EXPECT_EQ(include_count(), 0u);
	insert_include("<sql>/x", "1\n");
	db.exec_actions(database::after_logout, nullptr);
	EXPECT_EQ(include_count(), 0u);
}

TEST(ScriptIncludes, SqlStatements)
{
	dbtest::memdb db;
	db.tables["select code from scripts where id = 1"] = {{"int a = 1;"}, {"int a = 2;"}};
	pool_scope scope(&db);
	const std::string script =
		"#include \"<sql>/select code from scripts where id = 1\"\nint main () { printf (\"%d\\n\", a); return 0; }";
	EXPECT_EQ(run(script), "2\n");  // the last row counts
	EXPECT_EQ(run(script), "2\n");
	// Two runs but one executed statement.
	EXPECT_EQ(db.executed.size(), 1u);  // the second run took the cache
	// Clearing drops the "<sql>" entry, so the count of 1 at the end stands for the "[sql]" entry
	// alone; the failed statement adds none.
	clear_includes();
	EXPECT_EQ(include("[sql]/select code from scripts where id = 1").text, "int a = 2;\n");
	EXPECT_EQ(db.executed.size(), 2u);
	// The connection has no table for this statement, so executing it fails.
	const answer a = include("<sql>/select nothing");
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "#include : Error while executing sql command 'select nothing'.");
	EXPECT_EQ(include_count(), 1u);
}

TEST(ScriptIncludes, ServerFiles)
{
	soapdb db(SOAP_RUK4);
	// The keys are the ids the handler asks for. "<soap>/" is taken off the path, while
	// "[dozudidav]/" stays part of the id.
	db.files["files/a.h"] = "int a = 1;";
	db.files["[dozudidav]/b.h"] = "int b = 2;";
	pool_scope scope(&db);
	dbtest::logcapture log;
	answer a = include("<soap>/files/a.h");
	EXPECT_EQ(a.rc, 0);
	EXPECT_EQ(a.text, "int a = 1;\n");
	// The other prefix style is another cache key, so the same file is downloaded a second time.
	// The repeated call after it is served from the cache, which makes three downloads for four
	// includes.
	EXPECT_EQ(include("[soap]/files/a.h").text, "int a = 1;\n");
	EXPECT_EQ(include("[soap]/files/a.h").text, "int a = 1;\n");
	EXPECT_EQ(include("[dozudidav]/b.h").text, "int b = 2;\n");
	EXPECT_EQ(db.downloaded, (std::vector<std::string>{"files/a.h", "files/a.h", "[dozudidav]/b.h"}));
	// A stored action script is loaded, not downloaded; here there is none.
	a = include("<soap>/actions/12.crpt");
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "#include : ");
	// Still three, so the path under actions did not reach download at all.
	EXPECT_EQ(db.downloaded.size(), 3u);
	a = include(".soap_/files/none.h");
	EXPECT_EQ(a.rc, -1);
	EXPECT_EQ(a.err, "Error while downloading 'files/none.h'");
	const std::string t = log.text();
	EXPECT_NE(t.find("# Downloading soap include 'files/a.h'\n"), std::string::npos);
	EXPECT_NE(t.find("# Downloading soap include 'files/a.h' returned with 0 (#include : )\n"), std::string::npos);
	EXPECT_NE(t.find("# Downloading dozudidav include '[dozudidav]/b.h' returned with 0"), std::string::npos);
	EXPECT_NE(t.find("# Downloading soap include 'files/none.h' returned with -1 (Error while downloading "
					 "'files/none.h')\n"),
		std::string::npos);
	// The three texts are a.h under each of its two prefix styles and b.h; the two failed includes
	// left nothing behind.
	EXPECT_EQ(include_count(), 3u);
}
