#pragma once
// Placeholder statements run on the publishing server: a placeholder's load
// or save statement, a data-driven table's insert statement or a data
// provider's statement is fetched from the server (pscontext.h), filled with
// the calling placeholder's values (record id tokens, dates, function
// variables, the tag values of its text or frame, the script's key/value
// pairs) and sent through the current data pool; the server:: rows hand the
// results to scripts.
//
// Pair values reach a statement quoted: backslashes and single quotes get a
// backslash, the whole goes in single quotes (quote_value), so a value can
// never end the literal it stands in.
//
// Failure: 400 without a current data pool or connection, 401 when the
// statement fails; the fetch errors of pscontext.h for the table and data
// provider runners.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "db/statement.h"
#include "placeholders/pscontext.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;
class idlist;

namespace placeholder {

long ps_load_placeholder(cstring& resultStr, IDataLinkDataTagTextAttr* in_currentTag, UIDRef& frameRef,
	ctextmodel* textModel, long startPos, long length, StringPairList* keyValues, const cstring& caller,
	StringList* funcVarNames, StringList* funcVarValues);
long ps_save_placeholder(const char* value, IDataLinkDataTagTextAttr* currentTag, UIDRef& frameRef,
	ctextmodel* textModel, long startPos, long length, StringPairList* keyValues, StringList* funcVarNames,
	StringList* funcVarValues);
long ps_load_table_ids(const UIDRef& tableRef, long column, long row, long type, long tableInsertScriptId,
	idlist* resultList, StringList* moreGroups, StringPairList* keyValues, StringList* funcVarNames,
	StringList* funcVarValues);
// The statement of a table cell's action slot (the table module's cell
// actions), handed down at start-up for ps_load_table_ids; the kind of the
// statement into kind. None before: the statement stays as fetched.
using cell_action = cstring (*)(const UIDRef& tableRef, int32 row, int32 column, int32 slot, const cstring& statement,
	statement::statement_type& kind);
void set_cell_action(cell_action action);
// Runs a data provider into the script object argument resultArg of the
// call names, of kind type: a String, a character buffer (written with the
// bounded writer: cut to its room and logged), a StringList or an
// IDTypeList. Lists are appended to.
long ps_dataprovider_load(const script::callargs& a, int resultArg, const cstring& dataproviderId,
	const cstring& resultEntityId, const cstring& search, script::alloc_type type, StringPairList* keyValues);

extern const script::rowtable kServerRows;

}  // namespace placeholder
