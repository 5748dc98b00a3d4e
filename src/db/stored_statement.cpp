// statement: loading stored texts by id and deciding their kind; statements:
// the id-sorted cache.

#include "db/statement.h"

#include <sys/stat.h>

#include <memory>
#include <utility>

#include "base/clogfile.h"
#include "base/cscanner.h"
#include "base/textcipher.h"
#include "base/watchedstat.h"
#include "base/wordvalues.h"
#include "xmldb/cxmltree.h"

namespace {

// Gets a statement's text by id from a database or an XML data pool, works out its kind from the
// first word and caches statements in a list sorted by id. load_command fetches the text into
// fCommand and hands it to query_type, while define_cmd sends a given text through the same test.
// The word codes, from this enum or the SOAP table, decide the kind or refuse the text. A text
// read from a script file is remembered with that file's version, so stored_text_changed can tell
// whether it is still current. The list finds or creates an entry by id, then loads, defines or
// executes it.
enum sql_word {
	kWordSelect = 1000,
	kWordFrom = 1001,
	kWordWhere = 1002,
	kWordUpdate = 1003,
	kWordDelete = 1004,
	kWordExec = 1005,
	kWordCreate = 1006,
	kWordDrop = 1007,
	kWordAlter = 1008,
	kWordInsert = 1009,
	kWordCall = 1010
};

}  // namespace

// "exec" and "execute" share a code, so both name a function call. No branch of first_word_kind
// tests "from" or "where", so a text that starts with one of them stays a script.
cscanner::keymap statement::sql_keys[] = {
	{"select", kWordSelect}, {"from", kWordFrom}, {"where", kWordWhere}, {"update", kWordUpdate},
	{"delete", kWordDelete}, {"exec", kWordExec}, {"execute", kWordExec}, {"drop", kWordDrop},
	{"alter", kWordAlter}, {"create", kWordCreate}, {"insert", kWordInsert}, {"call", kWordCall},
	{nullptr, 0}};

// Words refused in plain SQL count as SOAP calls under this table: "delete" gives 308, inside the
// 300 to 313 that first_word_kind takes as kSoap, whereas sql_keys gives it 1004, which is
// refused.
cscanner::keymap statement::soap_keys[] = {
	{"getProductList", 300}, {"getProductList1", 301}, {"getSubProductList", 302}, {"getSubProductList1", 303},
	{"method", 304}, {"call", 304}, {"getlist", 305}, {"listmethod", 305}, {"elementlist", 306},
	{"select", 307}, {"update", 308}, {"delete", 308}, {"exec", 308}, {"execute", 308}, {"drop", 308},
	{"alter", 308}, {"create", 308}, {"insert", 308}, {"commit", 308}, {"autovomragetnextjob", 309},
	{"autovomrasetstart", 310}, {"autovomrasetdone", 311}, {"autovomrasetstatus", 312},
	{"autovomragetnexthotfolder", 313}, {"autovomragetjobparams", 314}, {"getmessage", 315}, {"bounce", 316},
	{"setlanguage", 317}, {nullptr, 0}};

namespace {

// The kind of an XML statement by its first word; kUndef for other words.
statement_type xml_kind(const cstring& xmlget)
{
	// Without the trim a leading blank would set end to 0 and leave an empty word. "XMLGET node a"
	// is cut to "XMLGET", lowered to "xmlget" and gives kSelect.
	cstring word = xmlget.trim();
	size_t end = word.find_first_of(" \t\r\n\v\f");
	if (end != std::string::npos)
		word = cstring(word.substr(0, end));
	word = word.tolower();
	static constexpr word_row<statement_type> kKinds[] = {{"xmlget", statement::kSelect},
		{"select", statement::kSelect}, {"xmlset", statement::kUpdate}, {"update", statement::kUpdate},
		{"xmlinsert", statement::kInsert}, {"insert", statement::kInsert}, {"xmldelete", statement::kDelete},
		{"delete", statement::kDelete}, {"xmlcommit", statement::kCommit}, {"commit", statement::kCommit}};
	return word_value(word, kKinds, statement::kUndef);
}

// The outcome of the first-word test.
struct kind_result {
	// A first word without a branch of its own leaves this default. A refused text keeps it too,
	// so callers must test refused before they trust kind.
	statement_type kind = statement::kScript;
	bool refused = false;
	bool xml = false;
	cstring function;
};

kind_result first_word_kind(const cstring& command, const datapool& pool)
{
	kind_result r;
	cstring text(command);
	statement::clean_pragmavars(text, nullptr);
	const bool soap = pool.soaped();
	// text outlives the scanner, which reads it in place.
	cscanner sc(text, soap ? statement::soap_keys : statement::sql_keys, false, cscanner::sql, true, false, true, false);
	int token = sc.yylex(true, false);
	if (token == cscanner::string_) {
		// A text that opens with a quoted string names an XML file. What is done to that file is
		// decided afterwards by xml_kind, from the words behind the path.
		r.kind = statement::kXMLGet;
		r.xml = true;
	} else if (token >= 300 && token <= 313) {
		r.kind = statement::kSoap;
	} else if (token == kWordSelect) {
		r.kind = soap ? statement::kSoap : statement::kSelect;
	} else if (token == kWordUpdate) {
		r.kind = soap ? statement::kSoap : statement::kUpdate;
	} else if (token == kWordDelete || (token >= kWordCreate && token <= kWordInsert)) {
		// The range test relies on the enum's order: create, drop, alter and insert are 1006 to
		// 1009, and call at 1010 falls just outside. A code placed between them would be refused
		// as well.
		r.refused = true;
	} else if (token == kWordExec) {
		r.kind = statement::kFunction;
		// At the end of the text yytext would still hold "exec".
		if (sc.yylex(true, false) != cscanner::eof_)
			r.function = sc.yytext;
	} else if (token == kWordCall) {
		r.kind = soap ? statement::kSoap : statement::kCall;
	}
	return r;
}

}  // namespace

// --- kind ---

bool statement::query_type(const datapool& pool)
{
	kind_result r = first_word_kind(fCommand, pool);
	if (r.refused) {
		// A refused text leaves fStmtType as it was, so okay has to be checked along with the
		// kind.
		okay = false;
		return false;
	}
	fStmtType = r.kind;
	if (r.xml) {
		okay = query_xmlget(fXMLPath, fXMLGet, nullptr) == 0;
		// An unknown word gives kUndef and leaves the earlier fStmtXMLType in place.
		statement_type x = xml_kind(fXMLGet);
		if (x != kUndef)
			fStmtXMLType = x;
	} else if (r.kind == kFunction) {
		fFunction = r.function;
	}
	return true;
}

// Classifies a text without touching a statement. kUndef means refused here; a text that is merely
// unrecognised comes back as kScript.
statement_type statement::text_kind(const cstring& text, const datapool& pool)
{
	const kind_result r = first_word_kind(text, pool);
	return r.refused ? kUndef : r.kind;
}

// Unlike the member overload this stores nothing in a statement. xmlkind is written only for an
// XML text whose command word is known, so the caller must give it a value beforehand.
bool statement::query_type(const cstring& text, const datapool& pool, statement_type& kind, statement_type& xmlkind)
{
	kind = text_kind(text, pool);
	if (kind == kUndef)
		return false;
	if (kind == kXMLGet) {
		cstring path, xmlget;
		query_xmlget(text, path, xmlget, nullptr);
		statement_type x = xml_kind(xmlget);
		if (x != kUndef)
			xmlkind = x;
	}
	return true;
}

bool statement::define_cmd(const cstring& text, datapool pool)
{
	fCommand = text;
	return query_type(pool);
}

short statement::query_xmlget(cstring& path, cstring& xmlget, cxmldatafiles* files)
{
	return query_xmlget(fCommand, path, xmlget, files);
}

// Splits a command into the quoted path and the rest. For "a.xml" xmlget x, the path has 5
// characters and is found at 1, so rest is 7, just past the closing quote, and xmlget becomes
// "xmlget x". A text that does not start with a string returns 1234 with both outputs empty.
short statement::query_xmlget(const cstring& command, cstring& path, cstring& xmlget, cxmldatafiles*)
{
	path.clear();
	xmlget.clear();
	cstring text(command);
	clean_pragmavars(text, nullptr);
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) != cscanner::string_)
		return 1234;
	path = sc.yytext;
	if (path.size() + 2 <= text.size()) {
		size_t at = text.find(path);
		if (at != std::string::npos) {
			// at + size + 1 is at most text.size(): the path and one quote
			// lie inside the text.
			size_t rest = at + path.size() + 1;
			if (rest < text.size())
				xmlget = cstring(text.substr(rest)).trim();
		}
	}
	return 0;
}

// The kind must match exactly. An XML statement also needs both its path and its command, as a
// lone quoted path is still classified as kXMLGet.
bool statement::executable(statement* stmt, statement_type kind)
{
	if (!stmt || stmt->fStmtType != kind || !stmt->okay)
		return false;
	if (kind == kXMLGet)
		return !stmt->fXMLPath.empty() && !stmt->fXMLGet.empty();
	return true;
}

// --- loading ---

bool statement::load_command(const datapool& pool)
{
	if (!fAutoLoad || fAutoLoadDone)
		return true;
	fCommand.clear();
	// Set before the load is tried, so later calls return at once even after a failure; okay
	// carries the outcome.
	fAutoLoadDone = true;
	if (fID == 0 || fActionTable.empty() || fActionAttribute.empty()) {
		okay = false;
		return false;
	}
	const bool panel = fActionTable.tolower() == "panelstatements";
	const bool askStringID = panel && pool.fInfos.hasStringID;

	if (pool.dbased()) {
		// Both names go into the statement text: only identifiers do.
		if (!safe_sql_name(fActionTable) || !safe_sql_name(fActionAttribute)) {
			clogfile::write("# Statement %ld: table or column name refused (identifiers only)\n", fID);
			okay = false;
			return false;
		}
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q) {
			okay = false;
			return false;
		}
		// Table and column names cannot be bound as parameters, so they are sent as part of the
		// text, while the id is bound to the question mark.
		q->send("select ");
		q->send(fActionAttribute);
		if (askStringID)
			q->send(", hasstringids");
		q->send(" from  ");
		q->send(fActionTable);
		q->send(" where ID = ?");
		*q << fID;
		SInt32 flag = 0;
		*q >> fCommand;
		// Outputs are bound in column order, so this must follow fCommand and depend on the same
		// condition as the extra column above.
		if (askStringID)
			*q >> flag;
		if (!q->execute(0, true)) {
			okay = false;
			return false;
		}
		// Fetching fills the bound variables. Without a row, hasStringID keeps its value and
		// fCommand stays empty.
		while (q->fetch()) {
			if (askStringID)
				hasStringID = flag > 0;
		}
	} else if (pool.xmlbased()) {
		if (panel) {
			// Panel statements share one XML file, and the text is taken from its statement node
			// whatever fActionAttribute says.
			cxmltree tree("panelstatements.xml", pool, false, treebuffer, xmlindex, entities, pool.datafiles(),
				cxml::kParserDefault);
			tree.send("xmlget statement");
			tree.send(" node panelstatements.panelstatement where id = ?");
			tree << fID;
			if (!tree.execute(true)) {
				okay = false;
				return false;
			}
			tree >> fCommand;
			while (tree.fetch()) {
			}
			if (askStringID) {
				// The flag needs a second query on the same tree. If that fails, the load still
				// succeeds and hasStringID is left alone.
				tree.send("xmlget hasstringids node panelstatements.panelstatement where id = ?");
				tree << fID;
				if (tree.execute(true)) {
					SInt32 flag = 0;
					tree >> flag;
					while (tree.fetch())
						hasStringID = flag > 0;
				}
			}
		} else {
			// The script loader confines the folder name to the data pool.
			cstring table = fActionTable.tolower();
			cstring attribute = fActionAttribute.tolower();
			// A script file of the folder itself (no server behind it) that is
			// unchanged since the last read keeps the text then read.
			read_file now = script_file(pool);
			if (now.known && now.same_file(fReadFile)) {
				fCommand = fReadFile.text;
			} else if (textcipher::decrypt_script(fCommand, fID, table.c_str(), attribute.c_str(), pool, false) != 0) {
				fCommand.clear();
				fReadFile = read_file();
				okay = false;
				return false;
			} else {
				// The version was taken before the file was read. If the file is replaced in
				// between, the older version is recorded and the next comparison finds a
				// difference, so the new text is not missed.
				now.text = fCommand;
				fReadFile = now.known ? now : read_file();
			}
		}
	}
	if (fCommand.empty()) {
		// An empty text is valid but is not classified, so fStmtType stays unchanged.
		okay = true;
		return true;
	}
	okay = query_type(pool);
	return okay;
}

// Returns null when no script file stands behind the statement. Otherwise the pointer refers to
// the path held in fScriptPath, which a later call may rewrite after the id, table or folder has
// changed.
const cstring* statement::script_stat(const datapool& pool, struct stat& st) const
{
	if (!pool.xmlbased() || pool.dbc())
		return nullptr;
	// The path is made once for the statement's folder, table and id; a
	// refused one is made (and its refusal logged) every time.
	script_path& known = fScriptPath;
	if (known.id != fID || known.table != fActionTable || known.folder != pool.xml_path()) {
		const cstring table = fActionTable.tolower();
		if (table == "panelstatements")
			return nullptr;
		const cstring rel = textcipher::get_crypt_path(fID, table.c_str(), pool);
		if (rel.empty())
			return nullptr;
		known.id = fID;
		known.table = fActionTable;
		known.folder = pool.xml_path();
		known.path = pool.path(rel);
	}
	return watched_stat(known.path, st, known.look) == 0 ? &known.path : nullptr;
}

statement::read_file statement::script_file(const datapool& pool) const
{
	read_file now;
	struct stat st;
	if (const cstring* path = script_stat(pool, st)) {
		now.path = *path;
		now.known = true;
		now.version = file_version::of(st);
	}
	return now;
}

bool statement::stored_text_changed(const datapool& pool) const
{
	// Before the first load, and for statements that do not load themselves, there is no stored
	// text that could be out of date.
	if (!fAutoLoad || !fAutoLoadDone)
		return false;
	// Only a text read from a folder's script file that is still the same
	// file is kept; a database, a server or a missing file may hold a new
	// text now. The file is looked at in place, its path not copied.
	struct stat st;
	const cstring* path = script_stat(pool, st);
	return !path || !fReadFile.same_file(*path, true, file_version::of(st));
}

// --- the cache ---

int statements::compare(const void* key, const void* element)
{
	SInt32 id = *static_cast<const SInt32*>(key);
	SInt32 other = static_cast<const statement*>(element)->fID;
	// Comparing instead of subtracting avoids overflow for ids far apart, such as 2147483647 and
	// -1.
	if (id < other)
		return -1;
	return id > other ? 1 : 0;
}

statement* statements::search(SInt32 id)
{
	return find(&id, &statements::compare);
}

// Null and an id already in the list are ignored, and the object is then not taken over. The
// second parameter is unused because the id fixes the place: 8 put into 3, 7, 9 gets position 2.
void statements::insert(statement* stmt, SInt32)
{
	if (!stmt || search(stmt->fID))
		return;
	SInt32 pos = 0;
	clist_iterator<statement> it(this);
	for (statement* s = it.first(); s && s->fID < stmt->fID; s = it.next())
		pos++;
	statementlist::insert(stmt, pos);
}

// For an id already cached, the table, attribute and type passed in are ignored. The result of
// loading is not returned, so callers look at the statement's okay.
statement* statements::insert(const datapool& pool, SInt32 id, const cstring& table, const cstring& attribute,
	define_type type, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, cxmldatafiles*)
{
	statement* stmt = search(id);
	if (!stmt) {
		stmt = new statement(id, table, attribute, type, treebuffer, xmlindex, entities);
		insert(stmt, kNoPosition);
	}
	stmt->load_command(pool);
	return stmt;
}

statement* statements::insert_cmd(datapool pool, SInt32 id, const cstring& table, const cstring& attribute,
	define_type type, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, const cstring& text)
{
	statement* stmt = search(id);
	if (!stmt) {
		stmt = new statement(id, table, attribute, type, treebuffer, xmlindex, entities);
		insert(stmt, kNoPosition);
	}
	// Runs for cached entries too, so a new text replaces the old one under the same id.
	stmt->define_cmd(text, pool);
	return stmt;
}

// An id that is not in the list gives false; nothing is created or loaded here.
bool statements::execute(datapool pool, SInt32 id, const idtype& record, cstring& value, signed char* infos,
	bool transaction)
{
	statement* stmt = search(id);
	return stmt ? stmt->execute(pool, value, record, infos, transaction) : false;
}
