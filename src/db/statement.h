#pragma once
// statement: a stored statement of a data pool, kept under a numeric id (an
// SQL query or update, a stored-function call, a publishing-server command, a
// query of the XML statement language, or a script); statementlist: the typed
// list of statement pointers.
//
// This header holds the statement's data, its two constructions, its
// translations (named values for the text substitution) and the more-defines
// callback. A statement derives from service so that its member functions can
// be bound into orders; its destructor is virtual, so lists delete subclasses
// (the placeholder statement) through it.
//
// Ownership: the statement owns its translations. The XML caches
// (treebuffer, xmlindex, entities) are borrowed and never deleted.
// A statementlist deletes its statements only in clear(true); its destructor
// just empties it.
//
// Failure: nothing here reports; `okay` says whether the statement is usable.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/define.h"
#include "db/order.h"

class cxmls;
class cxmlindex;
class cxmlentities;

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

		translation(const cstring& key, const cstring& s, bool quoted)
			: key(key), s(s), type(define_type_cstr), quoted(quoted)
		{
		}
		translation(const cstring& key, SInt32 l) : key(key), l(l), type(define_type_long) {}
		translation(const cstring& key, double d) : key(key), d(d), type(define_type_double) {}
	};

	// The statement's translations in insertion order. Owns its elements:
	// clear(true) and the destructor delete them.
	class translations : public typedlist<translation> {
	public:
		translations() = default;
		// Owning lists are not copied (the elements would be deleted twice).
		translations(const translations&) = delete;
		translations& operator=(const translations&) = delete;
		~translations() { clear(true); }
	};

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
	translations trans;                   // owned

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

	// The text to run: fXMLGet for kXMLGet, else fCommand.
	cstring cmd() const { return fStmtType == kXMLGet ? fXMLGet : fCommand; }
	cstring xmlpath() const { return fXMLPath; }

	// Installs a caller's more-defines callback; reset puts back the default,
	// std_more_defines on this statement.
	void change_more_defines_order(order o) { more_defines_order = o; }
	void reset_more_defines_order();
	// The default more-defines callback: does nothing and returns 0.
	SInt32 std_more_defines(void* in_data, void* out_data);
};

// Statement pointers; clear(true) deletes each statement through its virtual
// destructor.
class statementlist : public typedlist<statement> {
};

typedef statement::statement_type statement_type;
