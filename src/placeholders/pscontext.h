#pragma once
// Placeholder statements kept on a publishing server of the fourth protocol
// generation (database subtypes SOAP_RUK4 and SOAP_RUK4PP): the requests that
// fetch the load and save statements of placeholders, the insert statements
// of data-driven tables and the statements of data providers, the lookup of
// a placeholder id by name, the reader of the publishing context (assortment,
// country, language, "well") of a placeholder load statement, and the
// key/value pairs in which callers hand replacement values to the statement
// runners (psload.h).
//
// A statement as the context reader sees it: any head, "[", a comma-separated
// parameter list, "]", ":" and the declaration after the last ":", split at
// "#" ("placeholder", the id, "get" for a placeholder load statement).
// Parameters: one beginning with a single quote runs to the next unescaped
// single quote, one beginning with "<" to the next unescaped ">"; a backslash
// escapes the next character (a run of backslashes escapes the first other
// character); backslashes and blanks stay in the text; a parameter both
// beginning and ending with a single quote loses the two quotes.
//
// Ownership: contexts made by create_from_statement are the caller's; a
// PSContextList deletes its contexts only with clear(true); a StringPairList
// likewise its pairs.
// Failure: the fetchers answer 400 without a connection or on an older
// server, 700 without a query, 401 when the command fails, 406 without a row.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "script/interpreter/alloctypes.h"
#include "sdk/uid.h"

class database;

namespace placeholder {

enum ps_statementtype {
	ps_unknown = 0,
	ps_placeholder_get = 1,
	ps_placeholder_set = 2,
	ps_table_insert = 3,
	ps_dataprovider_get = 4,
	ps_dataprovider_set = 5,
	ps_placeholder_toc_get = 6
};

class PSContext {
public:
	PSContext(long scriptId, const cstring& language, const cstring& country, const cstring& assortment,
		const cstring& well)
		: scriptId(scriptId), language(language), country(country), assortment(assortment), well(well)
	{
	}

	// The context of a placeholder load statement; scriptId 0 and empty
	// values for every other statement. Never null.
	static PSContext* create_from_statement(const cstring& statement);

	long getScriptId() const { return scriptId; }
	const cstring& getLanguage() const { return language; }
	const cstring& getCountry() const { return country; }
	const cstring& getAssortment() const { return assortment; }
	const cstring& getWell() const { return well; }
	// "id=[..],assortment=[..],country=[..],language=[..],well=[..]".
	cstring debug() const;

	// The value for one frame: a key in angle brackets resolved by the
	// key-value service, any other value unchanged.
	cstring processAssortmentForFrame(const UIDRef& frameRef) const;
	cstring processCountryForFrame(const UIDRef& frameRef) const;
	cstring processLanguageForFrame(const UIDRef& frameRef) const;
	cstring processWellForFrame(const UIDRef& frameRef) const;

private:
	long scriptId = 0;
	cstring language;
	cstring country;
	cstring assortment;
	cstring well;
};

class PSContextList_ : public typedlist<PSContext> {
};

// Contexts by script id.
class PSContextList : public PSContextList_ {
public:
	// The first context of that script id; null for none.
	PSContext* find(long scriptId);
};

class StringPair {
public:
	StringPair(const cstring& key, const cstring& value) : key(key), value(value) {}
	cstring getKey() const { return key; }
	cstring getValue() const { return value; }

private:
	cstring key;
	cstring value;
};

// Pairs in insertion order; the owner calls clear(true) before it lets the
// list go.
class StringPairList : public typedlist<StringPair> {
};

// The key of a pair whose value is a complete statement: "direct".
extern const cstring stDirectStatement;

// The index of the comma that ends the parameter starting at from; the
// length of in when none does.
long skip_parameter(const cstring& in, long from);
// Parameter n (0-based) of a parameter list; empty when there is none.
cstring get_nth_parameter(const cstring& parameterString, long n);
// value, or the value of its key (the text inside "<" and ">") for the frame.
cstring process_for_frame(const cstring& value, const UIDRef& frameRef);

// value quoted for a statement: backslashes and single quotes escaped with a
// backslash, the whole in single quotes.
cstring quote_value(const cstring& value);
// Replaces each "<key>" of statement by the quoted value of its pair, pair
// after pair.
void apply_pairs(cstring& statement, StringPairList* keyValues);

// The statement of a placeholder for a purpose ("get", "set", or empty);
// -1 without sending for an id of 0 or below.
long ps_get_placeholder_statement(database* connection, long placeholderId, cstring& result, const cstring& purpose);
// The id of a placeholder by name; result is -1 first.
long ps_get_placeholder_id_byname(database* connection, const cstring& placeholderName, long& result);
long ps_get_table_loadstatement(database* connection, long tableInsertScriptId, cstring& result);
// The statement of a data provider for a script result kind.
long ps_get_dataprovider_loadstatement(database* connection, const cstring& dataproviderId, script::alloc_type type,
	cstring& result);

}  // namespace placeholder
