/*
 * Resolves the path of a script's #include to its text, with the part before the first slash
 * choosing the source: built-in headers, XML data folder, SQL database, server, or else a plain
 * file. script_include_handler picks the resolver, which returns 0 with the text or -1 with a
 * message. Texts fetched from data sources pass through fetched into stIncludes, and their
 * resolvers look there before fetching again; built-in headers and files bypass that cache.
 * install_include_actions registers the emptying of the cache with the database's login and logout
 * actions.
 */
#include "script/runtime/includes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/order.h"
#include "base/regularfile.h"
#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "db/statement.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/headers.h"
#include "xmldb/cxmltree.h"

namespace script {

namespace {

constexpr int32_t kIncludeRowsDumpID = -120456;

// Path and text of every cached include, oldest first.
std::vector<std::pair<std::string, std::string>> stIncludes;
// The failure of an include: -1 with the message.
int failed(std::string& errmess, const std::string& message)
{
	errmess = message;
	return -1;
}

// A text fetched from a data source: a line feed appended, the pair cached.
int fetched(const std::string& path, std::string& text, std::string value)
{
	// The line feed is added before caching, so a cached text equals a freshly fetched one. Even
	// an empty value becomes a single line feed here, whereas file_include leaves an empty file
	// empty.
	value += '\n';
	insert_include(path, value);
	text = std::move(value);
	return 0;
}

// n is the length of the prefix with its slash: after("[sql]/select 1", 6) gives "select 1". The
// size check matters because substr throws when n is beyond the end; a bare prefix gives an empty
// text.
std::string after(const std::string& path, size_t n)
{
	return path.size() > n ? path.substr(n) : std::string();
}

// --- internal/<header> ---

int internal_include(const std::string& path, std::string& text, std::string& errmess)
{
	std::string name = after(path, 9);  // "internal/"
	// Only the part up to the next slash counts, so "internal/a/b" looks up "a".
	name = name.substr(0, name.find('/'));
	const builtin_header* h = find_builtin_header(name);
	if (!h)
		return failed(errmess, "#include : Internal include not found : '" + name + "'.");
	text = h->text;
	return 0;
}

// --- the XML data folder ---

// Runs the panel statement id of the folder with the key bound (the number
// when it is 1 or more, else the text).
int panel_statement_include(const datapool& pool, const std::string& path, SInt32 id, SInt32 keyNumber,
	const cstring& keyText, std::string& text, std::string& errmess)
{
	const std::string ids = std::to_string(id);
	cstring stored;
	{
		// The block ends this query before the statement it finds is run through a second tree.
		cxmltree select("panelstatements.xml", pool, false, nullptr, nullptr, nullptr, pool.datafiles(),
			cxml::kParserDefault);
		select.send("select statement node panelstatements.panelstatement where id = ?");
		select << id;
		if (!select.execute(false))
			return failed(errmess, "#include : Cannot select panelstatement " + ids + "'.");
		cstring row;
		select >> row;
		// Each row overwrites the one before, so the last one fetched wins. No row leaves stored
		// empty, which is reported below as not found.
		while (select.fetch())
			stored = row;
	}
	if (stored.empty())
		return failed(errmess, "#include : Panelstatement not found or empty " + ids + "'.");
	cstring file, statementText;
	if (statement::query_xmlget(stored, file, statementText, nullptr) != 0)
		return failed(errmess, "#include : Wrong panelstatement " + ids + " (" + std::string(stored) + ").'.");

	cxmltree run(file, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	run.send(statementText);
	// A numeric key below 1 comes with an empty keyText, so the empty text is bound for it.
	if (keyNumber >= 1)
		run << keyNumber;
	else
		run << keyText;
	if (!run.execute(false))
		return failed(errmess, "#include : Cannot execute panelstatement " + ids + " (" + std::string(stored) + ").'.");
	cstring row, value;
	run >> row;
	while (run.fetch())
		value = row;
	return fetched(path, text, value);
}

int xml_include(const datapool& pool, const std::string& path, std::string& text, std::string& errmess)
{
	// Without an XML folder the include succeeds with an empty text, as the handler has already
	// cleared it. The order of the tests means the cache answers only while the folder is
	// available; the SQL and server resolvers do likewise.
	if (!pool.xmled() || get_include(path, text))
		return 0;
	const cstring input(after(path, 6));

	cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) == cscanner::integer_) {
		// Copied before the next yylex call, since sc.yylong is read again for the second token.
		const SInt32 id = sc.yylong;
		const int second = sc.yylex(true, false);
		if (second == cscanner::integer_)
			return panel_statement_include(pool, path, id, sc.yylong, cstring(), text, errmess);
		if (second == cscanner::string_ || second == cscanner::ident_)
			return panel_statement_include(pool, path, id, 0, sc.yytext, text, errmess);
	}

	// An action script of the folder, enciphered or plain.
	cstring script;
	// Reached too when the input starts with an integer but no number, string or identifier
	// follows it; the whole input then names the script.
	if (textcipher::decrypt_script(script, pool.path(input), pool.soap()) != 0)
		return failed(errmess, "#include : Cannot find action '" + input + "'.");
	return fetched(path, text, script);
}

// --- the SQL database ---

int sql_include(const datapool& pool, const std::string& path, std::string& text, std::string& errmess)
{
	if (!pool.dbased() || get_include(path, text))
		return 0;
	const std::string command = after(path, 6);
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return failed(errmess, "#include : Cannot create database query" + command + "'.");
	q->send(command.c_str(), false);
	if (!q->execute(0, true))
		return failed(errmess, "#include : Error while executing sql command '" + command + "'.");
	cstring row, value;
	*q >> row;
	// Only the last row's value becomes the include; a result without rows gives an empty value,
	// cached as a lone line feed.
	while (q->fetch())
		value = row;
	return fetched(path, text, value);
}

// --- the publishing server ---

// Downloads the server file id as text: 0, or -1 with errmess replaced.
int server_download(database* db, const std::string& id, std::string& text, std::string& errmess)
{
	text.clear();
	if (!db || db->get_type() != SOAP)
		return failed(errmess, "No soap connection found");
	char* data = nullptr;
	SInt32 length = 0;
	bool isString = false;
	const bool ok = db->download(cstring(id), data, length, isString, order());
	// Takes ownership before ok is tested, so that a buffer handed over by a failed download is
	// freed as well.
	std::unique_ptr<char[]> owned(data);
	if (!ok)
		return failed(errmess, "Error while downloading '" + id + "'");
	if (data && length > 0) {
		size_t n = static_cast<size_t>(length);
		if (isString)
			n = strnlen(data, n);  // a text ends at its terminator
		text.assign(data, n);
	}
	return 0;
}

// Downloads id for path with the two log lines of kind ("soap", "dozudidav").
int logged_download(const datapool& pool, const char* kind, const std::string& path, const std::string& id,
	std::string& text, std::string& errmess)
{
	wlog("# Downloading %s include '%s'\n", kind, id.c_str());
	std::string value;
	const int rc = server_download(pool.soap(), id, value, errmess);
	wlog("# Downloading %s include '%s' returned with %d (%s)\n", kind, id.c_str(), rc, errmess.c_str());
	if (rc != 0)
		return -1;
	return fetched(path, text, value);
}

// The file name of path without folder and extension, read as a number.
long action_number(const std::string& path)
{
	// For "[soap]/actions/123.x" the name shrinks to "123" and the result is 123. Without a slash
	// find_last_of gives npos, and adding 1 wraps to 0, keeping the whole path. A name not
	// starting with a number gives 0, which soap_include does not take for an action.
	std::string name = path.substr(path.find_last_of('/') + 1);
	name = name.substr(0, name.rfind('.'));
	return std::strtol(name.c_str(), nullptr, 10);
}

int soap_include(const datapool& pool, const std::string& path, std::string& text, std::string& errmess)
{
	if (!pool.soaped() || get_include(path, text))
		return 0;
	const std::string id = after(path, 7);
	errmess = "#include : ";
	const long number = action_number(path);
	if (id.rfind("actions/", 0) == 0 && number >= 1) {
		cstring script;
		if (textcipher::decrypt_script(script, static_cast<SInt32>(number), "actions", nullptr, pool) != 0)
			return -1;
		return fetched(path, text, script);
	}
	return logged_download(pool, "soap", path, id, text, errmess);
}

int dozudidav_include(const datapool& pool, const std::string& path, std::string& text, std::string& errmess)
{
	database* db = pool.soap();
	if (!db || db->get_subtype() <= SOAP_WITH_QOX || get_include(path, text))
		return 0;
	errmess = "#include : ";
	// The full path, prefix included, serves as the server id, unlike soap_include, which strips
	// its prefix.
	return logged_download(pool, "dozudidav", path, path, text, errmess);
}

// --- files ---

int file_include(const datapool& pool, const std::string& path, std::string& text, std::string& errmess)
{
	cfile f{cstring(path)};
	// A relative path is taken from the XML folder when there is one; otherwise it stays as given.
	if (pool.xmled() && !cfile::is_complete(f.fullpath()))
		f = cfile{cstring(std::string(pool.xml()) + cfile::delimiter + path)};
	std::string full = f.fullpath();
	if (!cfile::is_complete(cstring(full))) {  // named in messages by its absolute path
		std::error_code ec;
		const std::filesystem::path abs = std::filesystem::absolute(full, ec);
		if (!ec)
			full = abs.lexically_normal().string();
	}
	if (!f.exists())
		return failed(errmess, "#include : File not found\n\n\"" + full + "\"\n\n");
	// A folder, FIFO or device cannot be opened: it is refused before
	// anything opens it (a FIFO would wait for a writer for ever).
	FILE* fi = regular_file::fopen_read(full);
	if (!fi)
		return failed(errmess, "#include : cannot open file\n\n\"" + full + "\"\n\n");
	std::string value;
	char b[8192];
	size_t n;
	while ((n = fread(b, 1, sizeof b, fi)) > 0)
		value.append(b, n);
	// The error state has to be read before fclose, after which fi is no longer usable. fread
	// returns 0 both at the end and on an error, so only this tells a complete text from a
	// truncated one.
	const bool bad = ferror(fi) != 0;
	fclose(fi);
	if (bad)
		return failed(errmess, "#include : cannot open file\n\n\"" + full + "\"\n\n");
	if (!value.empty())
		value += '\n';
	text = std::move(value);
	return 0;
}

bool first_part_is(const std::string& first, std::initializer_list<const char*> names)
{
	for (const char* n : names)
		if (first == n)
			return true;
	return false;
}

// The service whose member the login and logout actions call.
class include_actions : public service {
public:
	SInt32 clear(void*, void*)
	{
		clear_includes();
		return 0;
	}
};

include_actions stActions;

}  // namespace

int script_include_handler(const std::string& path, std::string& text, std::string& errmess)
{
	text.clear();
	errmess.clear();
	const datapool pool = datapool::current();
	// Without a slash find gives npos and the whole path is the first part. "lib/a.js" gives
	// "lib", which matches no source and so ends in file_include.
	const std::string first = path.substr(0, path.find('/'));
	if (first == "internal")
		return internal_include(path, text, errmess);
	if (first_part_is(first, {"<xml>", "[xml]", ".xml_"}))
		return xml_include(pool, path, text, errmess);
	if (first_part_is(first, {"<sql>", "[sql]", ".sql_"}))
		return sql_include(pool, path, text, errmess);
	if (first_part_is(first, {"<soap>", "[soap]", ".soap_"}))
		return soap_include(pool, path, text, errmess);
	if (first == "[dozudidav]")
		return dozudidav_include(pool, path, text, errmess);
	return file_include(pool, path, text, errmess);
}

bool get_include(const std::string& key, std::string& value)
{
	// Clears value before searching, so key must not refer to the same string. A miss leaves value
	// empty.
	value.clear();
	for (const auto& e : stIncludes) {
		if (e.first == key) {
			value = e.second;
			return true;
		}
	}
	return false;
}

void insert_include(const std::string& key, const std::string& value)
{
	cscript::dump_script(kIncludeRowsDumpID, key, value);
	// Duplicates are not checked: get_include would keep returning the older entry for a key, so
	// callers look a key up before they insert it.
	stIncludes.emplace_back(key, value);
}

void clear_includes()
{
	wlog("# Cleaning includes buffer (%d includes)\n", static_cast<int>(stIncludes.size()));
	stIncludes.clear();
}

size_t include_count()
{
	return stIncludes.size();
}

void install_include_actions()
{
	static bool installed = false;
	// The order refers to stActions by address, which is why that object has static lifetime.
	const order clear(&stActions, &include_actions::clear);
	database::add_action(database::after_login, clear, 0x7fffffff);
	database::add_action(database::after_logout, clear, 0x7fffffff);
	if (!installed) {
		// The action lists do not free their entries; these two go at exit,
		// before the lists themselves.
		installed = true;
		// The lambda captures nothing, as atexit takes a plain function pointer; it therefore
		// builds an equal order from the same object and member for the removal.
		std::atexit(+[] {
			const order c(&stActions, &include_actions::clear);
			database::remove_action(database::after_login, c);
			database::remove_action(database::after_logout, c);
		});
	}
}

// The result points into the static table, so callers must not free it; null means no header has
// exactly this name.
const builtin_header* find_builtin_header(const std::string& name)
{
	for (size_t i = 0; i < kBuiltinHeaderCount; ++i)
		if (name == kBuiltinHeaders[i].name)
			return &kBuiltinHeaders[i];
	return nullptr;
}

}  // namespace script
