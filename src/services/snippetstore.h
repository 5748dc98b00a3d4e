#pragma once
// The shared inside of the snippet store (services/snippets.h): the kind of
// the current pool, the conditions of a load or delete in their three forms
// (SQL, server id, XML statement) and the paths of the cache folder.
// Not for use outside the store's sources.

#include <functional>
#include <memory>
#include <vector>

#include "base/cstring.h"
#include "db/database.h"
#include "db/datapool.h"
#include "services/snippets.h"

class cxmltree;
class database;

namespace snippet_store {

// The hooks installed with SnippetHandler::set_product_hooks.
const SnippetHandler::product_hooks& product_hooks();

enum pool_kind { kNoPool, kDatabase, kServer, kXML };
// The route of the pool: database, newer-generation server, XML pool.
pool_kind kind_of(const datapool& pool);

// One "name = value" condition; numbers are bound as numbers.
struct condition {
	const char* name;
	cstring text;
	SInt64 number = 0;
	bool isNumber = false;
};
using conditions = std::vector<condition>;
void add_text(conditions& c, const char* name, const cstring& value);
void add_number(conditions& c, const char* name, int32 value);
// The record parts that are given: numbers above 0, a non-empty text.
void add_record(conditions& c, int32 recordId, int32 recordId2, int32 recordId3, const cstring& recordStringId);

// " where a = ? and b = ?" (empty for no condition), the statement form of
// both the database and the XML engine.
cstring where_clause(const conditions& c);
// Binds the values in order.
void bind(database::query& q, const conditions& c);
void bind(cxmltree& t, const conditions& c);
// The engine types some element names as numbers (those ending in "Id", or
// as its entity definitions say) and would compare a text condition on them
// as a number, so that every non-numeric text matches every other. Such
// conditions go to text and are compared in memory with the element's text;
// the others go to engine.
void split_text_conditions(cxmltree& t, const conditions& c, conditions& engine, conditions& text);
// ", a, b": the columns of the text conditions.
cstring column_list(const conditions& text);
// Whether the fetched values (in the order of text) equal the conditions.
bool text_matches(const conditions& text, const std::vector<cstring>& values);

// Selects the snippet elements meeting the engine conditions: head (the
// statement up to its own columns), the text conditions' columns, the
// element and where clause, then tail. define binds the row's own outputs
// (after the engine conditions' values); row is called for every fetched row
// whose texts match. 0, or 401 when the statement does not execute.
ErrorCode select_matching(cxmltree& t, const cstring& head, const conditions& engine, const conditions& text,
	const cstring& tail, const std::function<void(cxmltree&)>& define, const std::function<void()>& row);

// "a=v&b=w", the values as they are (the server's protocol).
cstring server_conditions(const conditions& c);

// A text of the server (the connection's download); false for a failed
// download or no data.
bool download_text(database* dbc, const cstring& id, cstring& text);

// The engine on "snippets.xml" of the pool with the core services' shared
// objects.
std::unique_ptr<cxmltree> pool_engine(const datapool& pool);

// "$CACHE/Snippets" and a file in it (path macro not expanded).
cstring cache_folder();
cstring cache_file(const char* format, int32 id);

// The current time in the fourteen-digit form and the changing user.
cstring now_text();
cstring changing_user(const datapool& pool);

}  // namespace snippet_store
