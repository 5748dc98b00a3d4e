#pragma once
// cxmltree: the XML statement engine. One XML file (or an XML text, or a node
// tree built in memory) answers like a database table, with the protocol of a
// database query: send ... << ... >> ... execute ... fetch ... fetch.
//
// The statement language ("xmlget", "xmlset", "xmlinsert", "xmldelete",
// "xmlcommit" and their SQL spellings) is read by analyseQuery
// (cxmltree_parse.cpp; an xmlget's analysis is kept per thread for its
// shape, the text without its integers, in cxmltree_shape.cpp), run by
// execute and query (cxmltree_exec.cpp), its rows
// ordered and fetched in cxmltree_fetch.cpp, its changes written back in
// cxmltree_change.cpp; any other statement runs as XPath 1.0
// (cxmltree_xpath.cpp).
//
// Ownership:
//  - The tree: with a tree cache (cxmls) the parsed document belongs to the
//    cache and outlives the engine; without one the engine owns its parser
//    (cxml) and the parser owns the tree. An engine built on a node borrows
//    the node tree and never deletes it.
//  - The data-folder objects (tree cache, index definitions, entities, data
//    files) are borrowed from their owner (the core services) and never
//    deleted here.
//  - Result rows of xmlget point into the tree and into fColumns; they are
//    valid until the next execute, reset or change of the tree. Cells of
//    XPath rows are copies owned by the engine (fCellStore).
//  - Output bindings made with >> or output belong to the engine; those
//    handed in with set_extern_result_rows belong to the caller.
//
// Failure: nothing throws. Statement errors (error) make execute return
// false and run the process-wide show_error_handler; execution errors
// (set_exec_error) are recorded while execute still succeeds. A missing or
// broken file is reported by execute with -43.
//
// Threads: main thread only. The order keys of the sorter, the index sort flag,
// the temporary-file counter, the error handler and gXMLExecTime are
// process-wide and unguarded.

#include <memory>
#include <string>
#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "base/order.h"
#include "base/typedlists.h"
#include "db/datapool.h"
#include "db/define.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmlindex.h"

class cxmls;
class cxmlentities;
class cxmldatafiles;
class database;
class datetime;
class condition;

// One result row: one text per cell, not owned by the row.
class xmlQueryRow : public typedlist<cstring> {
};

// The rows of a statement; clear(true) deletes the rows (not their cells).
class xmlQueryResultSet : public typedlist<xmlQueryRow> {
};

// One "node ... where ..." clause of a statement.
struct nodeWhere {
	cstring node;
	cstring where;
};
class nodeWhereList : public typedlist<nodeWhere> {
};

// One column descriptor: its text and its kind (257 integer, 259 text).
struct column {
	cstring name;
	int type = 259;
	column(const cstring& name, int type) : name(name), type(type) {}
};
class xmlcolumns : public typedlist<column> {
};

// The time (millionths of a second, waits included) spent inside execute
// since the start of the run; defined with the other run statistics.
extern long gXMLExecTime;

// The keyword table of the statement language (38 rows and the end row).
extern cscanner::keymap xmlquery_keys[];

class cxmltree : public service {
public:
	typedef cxml::parse_type parse_type;

	enum StatementType { kStatementUndef = 0, kStatementXMLQuery = 1, kStatementXPATH = 2, kStatementXEVAL = 3 };
	enum query_type { xmlget = 1, xmlset = 2, xmlinsert = 3, xmldelete = 4, xmlcommit = 5 };

	// --- data (public: callers set fQuiet directly) ---
	cstring xml_path;
	database* dbc = nullptr;            // not owned
	cxml* parser = nullptr;             // owned unless fTreeBuffer is set
	XMLNode* root = nullptr;            // not owned
	void* pugiDoc = nullptr;            // pugi::xml_document of the parser; not owned
	order* onOpen = nullptr;            // from the data-file entry; not owned
	bool fromString = false;
	bool fromNode = false;
	bool fQuiet = false;
	parse_type fParseType = cxml::kParserDefault;
	static order show_error_handler;
	cxmls* fTreeBuffer = nullptr;       // not owned
	xmlQueryResultSet fResults;
	xmlcolumns fColumns;                // owned descriptors
	SInt32 fChangedRows = 0;
	cstring fRetCols;
	database* fUploadDestination = nullptr;
	cstring fCommand;
	bool fResetCommand = false;
	bool fInitFetch = true;
	cstring fQueryError;
	cstring fExecErrorString;
	SInt32 fExecError = 0;
	SInt32 fErrnum = 0;
	defines fResultRows;
	bool fExternResultRows = false;
	StringList fUpdateValues;           // owned texts
	bool fAutoCommit = false;
	bool fChanged = false;
	bool fAutoupdateIndex = true;
	cxmlindex* indexlist = nullptr;     // not owned
	cxmlentities* fEntities = nullptr;  // not owned
	StringList fCellStore;              // owned copies: the cells of XPath rows

	// 1: a file of the data pool's XML folder (an alias "$name" is resolved
	// through datafiles), a configuration file or any path.
	cxmltree(const cstring& in_path, datapool pool, bool autocommit, cxmls* treebuffer, cxmlindex* indexlist,
		cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType);
	// 2: XML given as text, written to
	// <cachePath>/XML/<yourUniqueMaker>/<pid>_<n>.xml (the temporary folder
	// stands in for an empty cachePath) and deleted with the object.
	cxmltree(const cstring& xml, datapool pool, const cstring& cachePath, const cstring& yourUniqueMaker,
		const parse_type& parseType);
	// 3: a plain file, no data folder.
	cxmltree(const cstring& path, const parse_type& parseType);
	// 4: an existing node tree (borrowed; never loaded from a file).
	explicit cxmltree(XMLNode* rootNode);
	// An engine of constructor 1 made as constructor 1 makes it for these
	// arguments, for one more statement: what the destructor does first
	// (close), then every member as in a new engine. False, with nothing
	// done, for an engine of another constructor or without a tree cache.
	bool reopen(const cstring& in_path, const datapool& pool, bool autocommit, cxmls* treebuffer,
		cxmlindex* indexlist, cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType);
	// What the destructor does: the tree released (written back first when
	// the engine commits itself and changed it), an owned parser deleted,
	// constructor 2's file removed, the statement, bindings and results
	// dropped.
	void close();
	cxmltree(const cxmltree&) = delete;
	cxmltree& operator=(const cxmltree&) = delete;
	virtual ~cxmltree();

	// --- statement text (each appends to fCommand; after an execute the
	// first piece starts a new statement) ---
	virtual void send(char ch, bool quotas = false);
	virtual void send(const char* s, bool quotas = false);
	virtual void send(const cstring& s, bool quotas = false);
	virtual void send(short n);
	virtual void send(SInt32 n);
	virtual void send(float f, short precision = -1, bool fixed = true);
	virtual void send(double d, short precision = -1, bool fixed = true);
	virtual cstring get_command();
	virtual void reset();
	virtual void set_extern_result_rows(defines* defs);
	// Fills the first "?" outside quoted text and comments with value
	// (between double quotes when asString); false when there is none.
	virtual bool substitute(const cstring& value, bool asString);
	virtual cstring get_error();
	virtual cstring get_errnum();
	virtual void set_exec_error(SInt32 errnum, const cstring& text);
	virtual void error(SInt32 errnum, const cstring& text);
	// Loads the tree (through the tree cache when there is one); null on
	// failure with the reason in errString.
	virtual XMLNode* parse(cstring& errString);
	// Splits a statement (cxmltree_parse.cpp); true when it is valid.
	virtual bool analyseQuery(const cstring& qu, cstring& retCols, nodeWhereList& noWhL, cstring& ordCols,
		query_type& type, bool& distinct);
	virtual XMLNodes traverseTree(nodeWhereList& clauses, XMLNode* start);
	virtual SInt32 xml_entered(void* doc, void* node);
	virtual SInt32 xml_left(void* doc, void* node);
	virtual bool traverse(XMLNodes& nodes, cstring& path);
	virtual bool traverse(XMLNode* start, cstring& path, XMLNodes& found);
	virtual bool has_alternative(XMLNode* node, const cstring& name, cstring* value);
	virtual bool filter(XMLNodes& nodes, cstring& where);
	virtual bool filter(XMLNode* node, cstring& where, SInt32& nextIndex);
	virtual bool isIntegerNodeName(const cstring& name);
	virtual int nodeTypeByName(cstring& name);
	virtual xmlQueryResultSet getColumns(cstring& retCols, XMLNodes& nodes);
	// getColumns's rows put into result, which is empty.
	void fill_columns(cstring& retCols, XMLNodes& nodes, xmlQueryResultSet& result);
	virtual void orderColumns(xmlQueryResultSet& rows, cstring& retCols, cstring& ordCols);
	virtual int findCol(cstring& colName, cstring& retCols);
	virtual bool write(database* connection, const cstring& id);
	virtual OSStatus_ setColumns(cstring& retCols, XMLNodes& nodes, SInt32& changedRows);
	virtual OSStatus_ removeColumns(cstring& retCols, XMLNodes& nodes, SInt32& changedRows);
	virtual void create_index(cxmlindex::entry* entry);
	virtual cxml::index* find_index(const cstring& path);
	virtual XMLNodes find_in_index(const cstring& path, const cstring& value);
	virtual XMLNodes find_in_index(cxml::index* idx, const cstring& value);
	virtual SInt32 eval_results(xmlQueryResultSet* set);
	virtual SInt32 eval(xmlQueryRow* row);
	virtual cstring* yynext(xmlQueryRow* row);
	virtual void yydel(xmlQueryRow* row);

	// What the where text of a statement's first clause says to the index
	// search of select_nodes: its atoms from the entry over next, each with
	// its identifiers other than "like" in order, its operator tokens joined
	// (or "like"), its literals (a real counts as two) and the last of them.
	struct index_atom {
		bool alt = false;
		std::vector<cstring> names;
		cstring op;
		int literals = 0;
		bool integerLiteral = false;
		bool isString = false;
		cstring value;
	};
	struct where_plan {
		bool usable = false;        // the text parsed and has an atom
		std::vector<index_atom> atoms;
		bool plainEquality = false;  // one atom and is_plain_integer_equality
		bool operator==(const where_plan& o) const;
	};
	static where_plan plan_where(const cstring& where);

	// --- run and read ---
	bool execute(bool autoShowErrors = true);
	// Writes the statement to the log as execute does (the file, then the
	// text), unless the engine is quiet or has no statement.
	void log_statement() const;
	xmlQueryResultSet query(const cstring& statement);
	// query's rows put into result, which is empty, instead of a copy
	// made of them.
	void query_into(const cstring& statement, xmlQueryResultSet& result);
	xmlQueryResultSet query_pugi(const cstring& statement, bool isNodeSet);
	bool fetch();
	bool commit(database* dest, const cstring& id) { return write(dest, id); }
	// For a caller that changed the engine's tree through its nodes (added,
	// changed or deleted some) outside a statement: the tree's indexes are
	// dropped (the next statement makes those it asks for again) and no
	// answer kept from the trees (cxmls::generation) is given again, as after
	// an xmldelete. Nothing is written.
	void nodes_changed();
	void append_command(const cstring& s);
	// The statement text the next piece sent is appended to (after an
	// execute an emptied one, as append_command starts it).
	cstring& command_to_append();

	// --- input values (each fills the next "?") ---
	cxmltree& operator<<(char& c);
	cxmltree& operator<<(const cstring& s);
	cxmltree& operator<<(short n);
	cxmltree& operator<<(SInt32 n);
	cxmltree& operator<<(double d);
	cxmltree& operator<<(const datetime& dt);

	// --- output bindings (the n-th binding receives the n-th column) ---
	cxmltree& operator>>(char& c);
	cxmltree& operator>>(cstring& s);
	cxmltree& operator>>(short& n);
	cxmltree& operator>>(SInt32& n);
	cxmltree& operator>>(SInt32* n);
	cxmltree& operator>>(SInt64& n);
	cxmltree& operator>>(SInt64* n);
	cxmltree& operator>>(double& d);
	cxmltree& operator>>(float& f);
	cxmltree& operator>>(float* f);
	cxmltree& operator>>(datetime& dt);
	void output(char* buf, SInt32 len);
	void output(cstring* s);

	// --- accessors ---
	SInt32 get_exec_error(cstring& msg);
	StatementType get_statement_type();
	// The kind of a statement text: a query of the engine's own language
	// (empty or led by one of its words), an XPath expression or an XPath
	// function call. scanned_statement_type reads the text's first tokens
	// in every case.
	static StatementType statement_type_of(const cstring& command);
	static StatementType scanned_statement_type(const cstring& command);
	bool parsetime(datetime& result);
	SInt32 count_columns();
	// The cells of the widest row of the present results (0 without any),
	// the most output bindings a fetch of them can fill: each binding it
	// fills takes at least one cell of its row, in binding order.
	SInt32 widest_row();
	// The output bindings made since the last reset.
	SInt32 count_bindings() const { return fResultRows.length(); }
	cstring get_column_name(SInt32 index);
	// The value of the next output column: sc walks fRetCols, r's cursor
	// stands on the column's first cell.
	cstring get_next_column(cscanner* sc, xmlQueryRow* r);
	// True when the columns hold no operator and no text (which may name a
	// function): get_next_column then answers the cell at r's cursor for
	// every column.
	static bool plain_columns(const cstring& retCols);
	static bool is_coldelimiter(int token);
	// Nonzero when row1 belongs before row2 under the current order keys.
	int compareRows(void* row1, void* row2);
	static int sortNodes(void* node1, void* node2);
	static int findNode(const void* value, const XMLNode* node);

	// --- housekeeping ---
	void clear_results(xmlQueryResultSet* set);
	void delete_tree();
	SInt32 default_error_handler(void* engine, void* unused);

	static void change_error_hdl(const order& hdl);
	// The analysis of one statement shape, kept in the memo of shapes
	// (cxmltree_shape.cpp).
	struct shaped_analysis;
	// One column of an xmlget's column list (below).
	struct wanted_column;
	// The clauses of a statement taken from a shape's analysis, whose texts
	// (and the literals of their plan) are written only when they are read:
	// analysis with the statement's integers. Its first clause is told by
	// the shape of its texts (firstShape, a number never given to another
	// shape) and the integers put into them: integers[n] for every n of
	// firstSlots, in order.
	struct shaped_clauses {
		const shaped_analysis* analysis = nullptr;  // null: none taken
		std::vector<std::string> integers;
		bool pending = false;  // the texts not yet written
		UInt64 firstShape = 0;
		const std::vector<size_t>* firstSlots = nullptr;
		// The column list as read and whether it is plain (plain_columns),
		// when the list is the same for every statement of the shape; else
		// null.
		const std::vector<wanted_column>* columns = nullptr;
		bool plainColumns = false;
	};
	// Empties this thread's memo of xmlget shapes (see analyse_shaped): the
	// next statement of every shape is analysed afresh.
	static void forget_shapes();
	// The first byte of text at or after from that splits it for a shape (a
	// digit or a quote), or the text's size when there is none.
	static size_t next_shape_stop(const std::string& text, size_t from);
	// Loads a stored statement by id from panelstatements.xml: 0 with the
	// quoted file name in xmlpath and the statement in xmlget; 501 for a
	// pool that is not XML-based, 500 when it cannot be run or is empty,
	// 1234 when the stored text does not start with a quoted file name.
	static OSStatus_ get_panelstatement(SInt32 ID, datapool pool, cstring& xmlpath, cstring& xmlget,
		cxmls* treebuffer, cxmlindex* indexlist, cxmlentities* ent, cxmldatafiles* dfs);

private:
	// The fewest records for which a filter gets an automatic index: a walk
	// evaluates the whole condition again for every record, so that an index
	// already pays at two (a page item's variant asked for every product from
	// a pageitems.xml of a few records).
	static constexpr SInt32 kAutomaticIndexRecords = 2;

	bool fOwnsParser = false;
	// The last load through the cache failed on a file version whose failure
	// was reported before: execute fails the statement without a message.
	bool fFailureKnown = false;
	cstring fTempFile;  // constructor 2's file, deleted with the object
	// The name and the pool's folder text that open made xml_path of last
	// (a name that is no alias): a reopen with both the same keeps it.
	cstring fPathName;
	datapool::shared_path fPathFolder;
	bool fPathMade = false;
	// Whether the output columns fRetCols are plain names only, when known:
	// told with fRetCols by a statement whose shape knows it, else found by
	// fetch. Every change of fRetCols makes it unknown.
	bool fPlainColsKnown = false;
	bool fPlainCols = false;
	// Output bindings and result rows the engine dropped, emptied, kept for
	// its next statements (at most kSpareKept of each; deleted with the
	// object): a binding is taken again only for a binding of the same kind,
	// and renewed as a new one.
	static constexpr size_t kSpareKept = 8;
	std::vector<define*> fSpareBindings;
	std::vector<xmlQueryRow*> fSpareRows;

	void init_members();
	// error(0, ...) when the engine holds an error number or text: a clear
	// one is left as it is.
	void clear_error()
	{
		if (fErrnum != 0 || !fQueryError.empty())
			error(0, cstring());
	}
	// Constructor 1's part after init_members.
	void open(const cstring& in_path, const datapool& pool, bool autocommit, cxmls* treebuffer,
		cxmlindex* indexlist, cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType);
	void add_binding(define_type type, define_version version, void* dest, UInt32 len, bool alloc);
	// Empties fResultRows; the engine's own bindings are kept as spares or
	// deleted.
	void drop_bindings();
	// An empty row: a spare one, or a new one.
	xmlQueryRow* new_row();
	// Empties row (its cells are not owned) and keeps it as a spare or
	// deletes it.
	void drop_row(xmlQueryRow* row);
	bool load_through_cache(cstring& errString);
	// find_index of the path node "." field, without making that path.
	cxml::index* find_field_index(const cstring& node, const cstring& field);
	// The nodes the clauses select, through an index when the first
	// clause's where text allows one (plan: that text's plan, with the
	// atoms' literals in values when given; null: made here), into
	// selection, which is empty. False, with nothing done, when no index
	// answers: the nodes are then those traverseTree finds.
	// shaped: the statement's clauses when they came from a shape, filled.
	bool select_nodes(nodeWhereList& clauses, const where_plan* plan, const std::vector<cstring>* values,
		const shaped_clauses* shaped, XMLNodes& selection, bool& stop);
	// analyseQuery through the memo of statement shapes (cxmltree_shape.cpp):
	// an xmlget whose text differs from one analysed before only in its
	// integers takes that analysis with its own integers put in. plan then
	// becomes its first clause's where plan, whose atoms' literals are
	// the values fill_clauses writes; otherwise plan is null (select_nodes
	// makes it). The clauses of such a statement are there in number, their
	// texts and the values pending in shaped (written by fill_clauses);
	// shaped.analysis is null for any other statement.
	bool analyse_shaped(const cstring& qu, cstring& retCols, nodeWhereList& clauses, cstring& ordCols,
		query_type& type, bool& distinct, std::shared_ptr<const where_plan>& plan, shaped_clauses& shaped);
	// Writes the texts of clauses and the values shaped holds pending.
	static void fill_clauses(shaped_clauses& shaped, nodeWhereList& clauses, std::vector<cstring>& values);
	// The selection kept for the one clause of clauses on this tree, put
	// into selection, which is empty; false when there is none.
	bool kept_answer(nodeWhereList& clauses, const shaped_clauses& shaped, XMLNodes& selection);
	// The index of a field of the records a node clause selects, its keys
	// compared as numbers (numeric) or as texts, made at the first question
	// for a tree of the cache and kept with the parsed file until it changes
	// (as a definition's index): null when the engine has no cached tree,
	// when there are fewer than kAutomaticIndexRecords records, when one of
	// them has the field other than once or, for a field that is not an
	// integer field, when a key holds a quote, a backslash or a control
	// character. found: the index already found at the field's numeric path,
	// if any (answered without looking it up again).
	cxml::index* automatic_index(const cstring& recordPath, const cstring& field, bool numeric,
		cxml::index* found = nullptr);
	// Which automatic index answers the comparison a of a field with value
	// by "=" (alone: the where text's only comparison; integerField: the
	// field's name is an integer field's, isIntegerNodeName): 1 a numeric
	// one, 2 one of texts, 0 none.
	int automatic_kind(bool integerField, const index_atom& a, const cstring& value, bool alone);
	// The columns of a list, kept read per thread (valid until the next call).
	const std::vector<wanted_column>& wanted_columns(const cstring& retCols);
	// fill_columns with the columns of the list as read.
	void fill_columns(const std::vector<wanted_column>& wanted, XMLNodes& nodes, xmlQueryResultSet& result);
	// The columns of a list as read, without their types.
	static std::vector<wanted_column> read_columns(const cstring& retCols);
	// Column lists wanted_columns keeps read, per thread.
	static constexpr size_t kColumnListsKept = 64;
	// A field path of a where text, in the order the filter reads them, and
	// whether it is the text's last token.
	struct where_field {
		cstring path;
		bool atEnd = false;
	};
	static std::vector<where_field> where_fields(const cstring& where);
	// Whether node passes where (whose fields are given), cond taking the
	// values; cond may be one used for other nodes before.
	bool filter_fields(XMLNode* node, cstring& where, const std::vector<where_field>& fields, condition& cond);
	// The clause walk of traverseTree; with firstPassed the nodes of the
	// first clause are taken as they are, without its where text.
	XMLNodes walk_clauses(nodeWhereList& clauses, XMLNode* start, bool firstPassed);
	// Whether where is one comparison of a field with a decimal integer by
	// "=" or "==" and nothing more.
	static bool is_plain_integer_equality(const cstring& where);
	void drop_indexes();
	void remove_duplicates(xmlQueryResultSet& rows);
	cstring evaluate_function(const cstring& marker, cscanner* sc, xmlQueryRow* r);
};

struct cxmltree::wanted_column {
	cstring name;
	bool literal = false;  // a number or string given as the value itself
	bool plain = false;    // one name step: a child of the row's node
};
