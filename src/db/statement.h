#pragma once
// statement: a stored statement of a data pool, kept under a numeric id (an
// SQL query or update, a stored-function call, a publishing-server command, a
// query of the XML statement language, or a script); statementlist: the typed
// list of statement pointers; statements: the id-sorted cache of statements.
//
// A statement is loaded by id from the data pool (an SQL table, the file
// "panelstatements.xml" of an XML data folder, or a stored ".crpt" script),
// classified by its first word, given the values of a record (tags, string
// ids and the caller's translations) and run through a query of the
// connection or the XML statement engine. The work is split over
// stored_statement.cpp (loading, kind, cache), statement_subst.cpp (tags,
// translations, pragma lines) and statement_exec.cpp (runs).
//
// Text safety: values reach SQL as bound parameters. A value tag ("<*name>")
// that would put a value into the text of a statement sent to a database is
// resolved only when the value is empty, a number, a list of numbers or a
// (schema.)identifier; any other value refuses the statement with a log line.
// Table, column and procedure names taken from configuration or data must be
// (schema.)identifiers, and the XML file a statement names may not climb out
// of the data folder (no separators, no "..").
//
// A statement derives from service so that its member functions can be bound
// into orders; its destructor is virtual, so lists delete subclasses (the
// placeholder statement) through it.
//
// Ownership: the statement owns its translations. The XML caches
// (treebuffer, xmlindex, entities) are borrowed and never deleted. Queries,
// procedures and XML engines live for one run and are deleted on every path.
// A statementlist deletes its statements only in clear(true); its destructor
// just empties it. A statements cache owns its statements.
//
// Failure: results are false (or a non-zero code); `okay` says whether the
// statement is usable. Nothing throws.
//
// Threads: main thread only; nothing is locked.

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "base/fileversion.h"
#include "base/idtype.h"
#include "base/order.h"
#include "base/watchedstat.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/define.h"
#include "db/query.h"

class cxmls;
class cxmlindex;
class cxmlentities;
class cxmldatafiles;
class cxmltree;
class cregex;

class statement : public service {
public:
	// The kind of a statement.
	enum statement_type {
		kUndef = 0,          // not decided, or refused by the static kind test
		kSelect = 1,         // SQL query with one result value; XML kind "xmlget"/"select"
		kUpdate = 2,         // SQL statement writing one value; XML kind "xmlset"/"update"
		kFunction = 3,       // call of a stored function ("exec"/"execute")
		kScript = 4,         // anything else: run by the callers through the interpreter
		kXMLGet = 5,         // statement of the XML statement language on a named file
		kInsert = 6,         // XML kind "xmlinsert"/"insert"
		kDelete = 7,         // XML kind "xmldelete"/"delete"
		kCommit = 8,         // XML kind "xmlcommit"/"commit"
		kSoap = 9,           // command for the publishing-server connection
		kProductPool = 10,
		kFindStatement = 11,
		kCall = 12           // SQL "call" of a procedure, run like a query
	};

	// One named value for the substitution: a text (with its quoted flag), a
	// 64-bit number or a double; `type` says which.
	class translation {
	public:
		cstring key;
		cstring s;
		SInt32 l = 0;
		double d = 0.0;
		define_type type = define_type_cstr;
		bool quoted = false;
		// Kept by the owning statement between runs: the place in its list
		// of kept translations; -1 while the translation is in a list.
		SInt32 kept_at = -1;

		translation(const cstring& key, const cstring& s, bool quoted)
			: key(key), s(s), type(define_type_cstr), quoted(quoted)
		{
		}
		translation(const cstring& key, SInt32 l) : key(key), l(l), type(define_type_long) {}
		translation(const cstring& key, double d) : key(key), d(d), type(define_type_double) {}
	};

	// The statement's translations in insertion order, in one array (a run
	// of additions allocates nothing once the array has grown). Walked with
	// first and next, or as a range. Owns its elements: clear(true) and the
	// destructor delete them.
	class translations {
	public:
		translations() = default;
		// Owning lists are not copied (the elements would be deleted twice).
		translations(const translations&) = delete;
		translations& operator=(const translations&) = delete;
		~translations() { clear(true); }

		SInt32 length() const { return static_cast<SInt32>(fItems.size()); }
		// Inserts t to have index pos; a position out of range appends.
		void insert(translation* t, SInt32 pos = kNoPosition);
		// The element at pos, or null.
		translation* get_object(SInt32 pos) const;
		// Takes the element at pos out of the list and gives it; null when
		// there is none.
		translation* remove(SInt32 pos);
		// Empties the list, deleting the elements when del.
		void clear(bool del);
		// The first element and the one after the last given; null at the end.
		translation* first();
		translation* next();
		// Counts the changes of the list (insert, remove, clear).
		UInt32 changes() const { return fChanges; }
		std::vector<translation*>::const_iterator begin() const { return fItems.begin(); }
		std::vector<translation*>::const_iterator end() const { return fItems.end(); }

	private:
		std::vector<translation*> fItems;
		size_t fNext = 0;
		UInt32 fChanges = 0;
	};

	// One variable of a "#pragma var" line: its name, the texts of the
	// further tokens of the line, and as its value the first of them.
	class pragma_var {
	public:
		cstring name;
		std::vector<cstring> values;
		cstring value;
	};

	// Pragma variables in line order; owns its elements.
	class pragma_vars : public typedlist<pragma_var> {
	public:
		pragma_vars() = default;
		pragma_vars(const pragma_vars&) = delete;
		pragma_vars& operator=(const pragma_vars&) = delete;
		~pragma_vars() { clear(true); }
	};

	// The tag forms of the substitution: value tags "<*name ...>" and tags
	// "<name ...>".
	static const cregex cregex_tagvalue;
	static const cregex cregex_tag;

	// The word tables of the kind test and of stored-function texts: the SQL
	// words (select 1000 ... call 1010) and the publishing-server command
	// words (getProductList 300 ... setlanguage 317). Both are compared
	// without regard to case; each ends with a null row.
	static cscanner::keymap sql_keys[];
	static cscanner::keymap soap_keys[];

	SInt32 fID = 0;                       // id of the stored statement; 0: none
	idtype record_id;                     // the record of the run
	cstring fCommand;                     // the statement text
	cstring fLastCommand;                 // text of the last run, before substitution
	define_type fType = define_type_ignore;  // type of the one result value
	statement_type fStmtType = kUndef;
	statement_type fStmtXMLType = kUndef; // for kXMLGet: the kind of the XML statement
	SInt32 counter = 0;                   // rows fetched by the last load
	cstring fXMLPath;                     // for kXMLGet: the file name, without quotes
	cstring fXMLGet;                      // for kXMLGet: the rest of the text, trimmed
	bool okay = true;                     // the statement is usable
	cxmls* treebuffer = nullptr;          // borrowed
	cxmlindex* xmlindex = nullptr;        // borrowed
	cxmlentities* entities = nullptr;     // borrowed
	bool hasStringID = false;             // the stored row says it works with string ids
	order more_defines_order;             // run after execute, before the rows are fetched
	bool fAutoLoad = false;               // the text is to be loaded by id
	bool fAutoLoadDone = true;            // loading has been tried
	cstring fActionTable;                 // table (or folder) holding the text
	cstring fActionAttribute;             // column holding the text
	cstring fFunction;                    // for kFunction: the stored function's name
	// The script file of an XML data folder the text was last read from,
	// with its version before the read and the text read: an unchanged file
	// is not read again.
	struct read_file {
		cstring path;
		bool known = false;  // the file was there
		file_version version;
		cstring text;

		// The same file (or none) in the same version (base/fileversion.h).
		bool same_file(const read_file& o) const { return same_file(o.path, o.known, o.version); }
		bool same_file(const cstring& otherPath, bool otherKnown, const file_version& otherVersion) const
		{
			return path == otherPath && known == otherKnown && version == otherVersion;
		}
	};
	read_file fReadFile;

	// A statement given its text: never loaded, kind kUndef until decided.
	statement(SInt32 id, define_type type, const cstring& command, cxmls* treebuffer = nullptr,
		cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);
	// A statement whose text is loaded by id from table and attribute on
	// first use.
	statement(SInt32 id, const cstring& table, const cstring& attribute, define_type type,
		cxmls* treebuffer = nullptr, cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);
	// A statement owns its translations and is not copied.
	statement(const statement&) = delete;
	statement& operator=(const statement&) = delete;
	// Deletes the translations; the XML caches are not touched.
	virtual ~statement();

	// --- loading and kind (stored_statement.cpp) ---
	// Loads the text by id from the pool once (fAutoLoadDone) and decides its
	// kind. True when there was nothing to load, the load was tried before,
	// the text is empty, or the kind test accepted it.
	virtual bool load_command(const datapool& pool);
	// Whether a load already done may now read another text: true unless
	// the text came from a script file of an XML data folder that still has
	// the same size and modification time (texts of databases, servers and
	// panelstatements.xml are read again); false for statements not yet
	// loaded.
	bool stored_text_changed(const datapool& pool) const;
	// Decides fStmtType (and for XML statements fXMLPath, fXMLGet,
	// fStmtXMLType and okay) from fCommand. False only for the refused SQL
	// words (delete, create, drop, alter, insert), which set okay false.
	virtual bool query_type(const datapool& pool);
	// The same test on any text, touching no statement: kind starts as
	// kScript; refused words give kUndef and false.
	static bool query_type(const cstring& text, const datapool& pool, statement_type& kind, statement_type& xmlkind);
	// The kind alone of that test (kUndef for a refused word), without
	// splitting an XML statement's text.
	static statement_type text_kind(const cstring& text, const datapool& pool);
	// fCommand becomes text; the result of query_type.
	bool define_cmd(const cstring& text, datapool pool);
	// Splits an XML statement into its file name (without quotes) and the
	// rest (trimmed): 0, or 1234 when the text does not start with a quoted
	// file name. The data-file list is not used.
	short query_xmlget(cstring& path, cstring& xmlget, cxmldatafiles* files);
	static short query_xmlget(const cstring& text, cstring& path, cstring& xmlget, cxmldatafiles* files);
	// The statement exists, has the kind, is okay and, for kXMLGet, has a
	// file name and a statement.
	static bool executable(statement* stmt, statement_type kind);

	// --- running (statement_exec.cpp) ---
	// Runs the statement for record and gives its one text result. infos
	// points to the datetime format code of date results (null: 16).
	virtual bool execute(
		const datapool& pool, cstring& value, const idtype& record, signed char* infos, bool transaction);
	// The same for stored functions (kFunction): the function's return value.
	virtual bool execute(
		const datapool& pool, SInt32& value, const idtype& record, signed char* infos, bool transaction);
	// Query with one result: the first column of the last row.
	virtual bool load(database* dbc, cstring& value, signed char* infos, bool transaction);
	// XML query on the pool's file fXMLPath.
	virtual bool load(const datapool& pool, cstring& value, signed char* infos, bool transaction);
	// Update: the tag values and then value are bound in this order.
	virtual bool store(database* dbc, const cstring& value, bool transaction);
	// XML update followed by "commit"; value is not used.
	virtual bool store(const datapool& pool, const cstring& value, bool transaction);
	// Stored function fFunction with the arguments of the exec text.
	virtual bool exec(database* dbc, SInt32& value, bool transaction);
	// Called after every execute; a hook for subclasses.
	virtual void reset_locals();
	// For callers that run the query themselves: out becomes the substituted
	// text; nothing is sent. False for an empty text or a refused value.
	bool prepare(const idtype& record, database::query* q, cstring& out);
	bool prepare(const idtype& record, cxmltree* tree, cstring& out);
	// Run the more-defines callback with the statement and the query or
	// tree; true when it returned 0.
	virtual bool more_defines(database::query* q);
	virtual bool more_defines(cxmltree* tree);

	// --- substitution (statement_subst.cpp) ---
	// The textual value of one tag; false when no rule knows its name. An
	// override asks this one first (as statement1 does): the tags of the
	// record's id are answered here alone, so that the XML template fills
	// them without asking replace.
	virtual bool replace(const cstring& tag, cstring& value);
	// Binds the value of one tag to q (or to the engine's next "?"); false
	// when no rule knows its name.
	virtual bool bind(const cstring& tag, database::query* q);
	virtual bool bind(const cstring& tag, cxmltree* tree);
	// Replaces every value tag by its replace value. False only when a value
	// was refused for an SQL text (see "Text safety" above).
	virtual bool replace1(cstring& text);
	// Replaces every known tag by "?" and binds its value, left to right.
	virtual bool bind1(cstring& text, database::query* q);
	// Replaces every known tag by its replace value (XML statements).
	virtual bool bind1(cstring& text, cxmltree* tree);
	// replace1, then every known tag replaced by its value.
	virtual bool param1(cstring& text);
	// out becomes fCommand with every known tag of two or more characters
	// replaced by its value.
	bool replace_tags(cstring& out);
	// Translations: a text key holding "&" registers three names (without
	// it, with "Unquoted_" and with "Content_" in its place); "&StringID"
	// also registers "&STRINGID". Numbers and doubles use the key as given.
	// An existing key is updated in place; a new one starts with an empty
	// text and zero numbers.
	virtual void add_trans(std::string_view key, const cstring& s, bool quoted);
	virtual void add_trans(std::string_view key, SInt32 l);
	virtual void add_trans(std::string_view key, double d);
	// A group of translations with its values copied when it is made, so
	// that they are those of that time: put adds them (put_text, put_number,
	// put_real, in their order) when the translations are looked at.
	class translation_source {
	public:
		virtual ~translation_source() = default;
		virtual void put(statement& to) const = 0;

	protected:
		static void put_text(statement& to, std::string_view key, const cstring& s, bool quoted)
		{
			to.put_trans(key, s, quoted);
		}
		static void put_number(statement& to, std::string_view key, SInt32 l) { to.put_trans(key, l); }
		static void put_real(statement& to, std::string_view key, double d) { to.put_trans(key, d); }
	};
	// Adds the translations of source as add_trans would add them one by one
	// here, in the order of the additions.
	void add_source(std::unique_ptr<translation_source> source);
	// Empties trans. The translations are kept (at most
	// kSpareTranslations) and given again to the next additions of their
	// keys, so a run adding the keys of the run before in the same order
	// neither allocates nor hashes.
	virtual void clear_trans();
	// The first translation of trans whose key equals key exactly, or null.
	virtual translation* find_trans(std::string_view key);
	// The translations in insertion order (owned; keys are not changed once
	// inserted), with every addition made so far.
	translations& trans_list();
	// Removes the "#pragma var" lines of text (their line breaks stay) and
	// trims it. With args, args is emptied first and receives one variable
	// per line. Always true.
	static bool clean_pragmavars(cstring& text, pragma_vars* args);

	// The next "#pragma var" line of text at or after pos: pos becomes the
	// line's start (-1 when there is none, with an empty result) and the
	// result is the line up to its line break.
	static cstring get_pragma_line(const cstring& text, SInt32& pos);

	// The text to run: fXMLGet for kXMLGet, else fCommand.
	cstring cmd() const { return fStmtType == kXMLGet ? fXMLGet : fCommand; }
	cstring xmlpath() const { return fXMLPath; }

	// Installs a caller's more-defines callback; reset puts back the default,
	// std_more_defines on this statement.
	void change_more_defines_order(order o) { more_defines_order = o; }
	void reset_more_defines_order();
	// The default more-defines callback: does nothing and returns 0.
	SInt32 std_more_defines(void* in_data, void* out_data);

protected:
	// The script file load_command reads for this statement from an XML data
	// folder, with its size and modification time; size -1 (and no path)
	// when there is none or the file does not exist.
	read_file script_file(const datapool& pool) const;
	// The stat answer of that file into st and its path (held until the next
	// call); null when there is none or it does not exist.
	const cstring* script_stat(const datapool& pool, struct stat& st) const;
	// The path script_file last made, and the folder, table and id it was
	// made of (it is made again when one of them differs).
	struct script_path {
		cstring folder, table, path;
		SInt32 id = -1;
		// The look at path.
		watched_entry look;
	};
	mutable script_path fScriptPath;

	// Set by the runs whose text goes to a database: replace1 then accepts
	// only values that are safe inside SQL text.
	bool fSqlText = false;

	// The pass of replace1 with the value check switched on or off.
	bool replace_values(cstring& text, bool sqlText);
	// replace1 on a text that goes to a database (fSqlText on meanwhile).
	bool sql_replace1(cstring& text);
	// The statement's text for record with its values substituted (sql: the
	// SQL substitution, else the XML one); false for an empty text or a
	// refused value.
	bool substituted_text(const idtype& record, bool sql, cstring& out);
	// Whether value may stand in the text of an SQL statement: empty, a
	// number, a list of numbers or a (schema.)identifier.
	static bool safe_sql_value(const cstring& value);
	// Whether name is an identifier, or two joined by one dot.
	static bool safe_sql_name(const cstring& name);
	// The common start of the database runs: a new query of dbc with text
	// sent to it, after text was remembered as the last command, lost its
	// pragma lines and had its tags replaced and bound. Null (the caller's
	// run fails) without dbc or query, or when a replacement or binding was
	// refused.
	std::unique_ptr<database::query> open_query(database* dbc, cstring& text);
	// The same for the XML runs, with the XML replacement rules and tree.
	bool send_xml(const cstring& text, cxmltree& tree);
	// The XML replacement of a text (its pragma lines removed, replace1,
	// then bind1), through the template of the last text when that text is
	// the same again.
	bool substitute_xml(cstring& text, cxmltree& tree);

private:
	// A text of the XML runs read once for its runs with other records: its
	// own text, and, when removing pragma lines changes nothing but white
	// space at its ends and it holds no value tag, its trimmed text (UTF-8)
	// with the place and length of every tag bind1 would meet in it and,
	// for a tag of the record's id, which of its numbers replace gives.
	struct xml_template {
		struct tag_at {
			size_t start = 0;
			size_t length = 0;
			int record = 0;  // 1 to 4 for "ID" to "ID4", 0 for any other tag
		};
		std::string source;
		bool usable = false;
		std::string trimmed;
		std::vector<tag_at> tags;
	};
	xml_template fXMLTemplate;
	// Reads text into fXMLTemplate.
	void read_xml_template(const cstring& text);
	// Whether text is the text of the template, which substitute_xml fills.
	bool fits_xml_template(const cstring& text) const;
	// The template's text with every tag a rule knows replaced by its value
	// appended to out, as bind1 writes it.
	void append_xml_template(cstring& out);

	// The index of the translations by key, valid as of the list state
	// fTransIndexed (trans.changes()); while it is, every key has one entry:
	// the first translation of trans with that key, or, for a key trans
	// does not hold, the kept translation of that key. find_trans and the
	// additions build it again (and drop the kept translations) when the
	// list was changed otherwise than through add_trans.
	translations trans;
	std::unordered_map<std::string_view, translation*> fTransIndex;
	UInt32 fTransIndexed = 0;
	// Translations clear_trans took from trans, in the order they had there
	// (then those of earlier runs); a slot is empty once its translation is
	// in trans again. fKeptNext: the slot the next addition is compared
	// with first.
	static constexpr size_t kSpareTranslations = 256;
	std::vector<std::unique_ptr<translation>> fKept;
	std::vector<std::unique_ptr<translation>> fKeptSwap;
	size_t fKeptNext = 0;
	cstring fKeyForm;  // one "&" form of a key while add_trans registers it
	// The additions since the translations were last looked at, in their
	// order: most runs of a statement never look one up, so they are made
	// only when trans is asked for (find_trans, trans_list) and dropped by
	// clear_trans. The first fPendingCount entries are in use; the others
	// keep their storage for the next run. At most kPendingTranslations
	// wait.
	// An entry of a source stands for all its translations: fSources[l].
	struct pending_translation {
		std::string key;
		cstring s;
		SInt32 l = 0;
		double d = 0.0;
		define_type type = define_type_cstr;
		bool quoted = false;
		bool source = false;
	};
	static constexpr size_t kPendingTranslations = 1024;
	std::vector<pending_translation> fPending;
	size_t fPendingCount = 0;
	// The sources of the waiting entries.
	std::vector<std::unique_ptr<translation_source>> fSources;
	// The next pending entry for key (made at most kPendingTranslations
	// wait, after the waiting ones were made).
	pending_translation& pend(std::string_view key, define_type type);
	// Makes the waiting additions, in their order.
	void make_pending();
	// The additions themselves.
	void put_trans(std::string_view key, const cstring& s, bool quoted);
	void put_trans(std::string_view key, SInt32 l);
	void put_trans(std::string_view key, double d);

	// The translation of trans for key (form: the text put in place of every
	// "&" of key; null: the key as given): the one there, else the kept one
	// or a new one, appended with an empty text and zero numbers.
	translation* take_trans(std::string_view key, const char* form);
	// Builds the index again when it is not valid.
	void check_index();
	// Appends t (not in trans) to trans; the index stays valid.
	void append_trans(translation* t);
};

// Statement pointers; clear(true) deletes each statement through its virtual
// destructor.
class statementlist : public typedlist<statement> {
};

// The id-sorted cache of statements; at most one statement per id. Owns its
// statements and deletes them in its destructor (or in clear(true)); a
// statement taken out with remove_object belongs to the caller.
class statements : public statementlist {
public:
	statements() = default;
	statements(const statements&) = delete;
	statements& operator=(const statements&) = delete;
	virtual ~statements() { clear(true); }

	// search(id), then that statement's text-result execute; false when the
	// id is not cached.
	virtual bool execute(datapool pool, SInt32 id, const idtype& record, cstring& value, signed char* infos,
		bool transaction);
	// The statement with that fID, or null (halving search).
	virtual statement* search(SInt32 id);
	// Adds stmt in id order, before the first statement whose id is not
	// lower; nothing happens when the id is cached already (the caller keeps
	// stmt then). pos is not used.
	void insert(statement* stmt, SInt32 pos = kNoPosition);
	// Finds or creates (for loading) the statement with id, then runs its
	// load_command with pool and returns it. The data-file list is not used.
	virtual statement* insert(const datapool& pool, SInt32 id, const cstring& table, const cstring& attribute,
		define_type type, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, cxmldatafiles* files);
	// Finds or creates the statement with id, then gives it text with
	// define_cmd and returns it.
	virtual statement* insert_cmd(datapool pool, SInt32 id, const cstring& table, const cstring& attribute,
		define_type type, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, const cstring& text);
	// -1, 0 or 1 as the key id (a SInt32) is below, equal to or above the
	// statement's fID.
	static int compare(const void* key, const void* element);
};

typedef statement::statement_type statement_type;
