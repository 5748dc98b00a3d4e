#pragma once
// The include handler of the script host and the process-wide include cache.
//
// An include path is read as an address; its first part (up to the first
// "/") picks the source:
//   internal/<header>             a built-in header (headers.h), not cached
//   <xml>/, [xml]/, .xml_/<rest>  the XML data folder: "<id> <key>" runs the
//                                 folder's panel statement <id> with the key
//                                 bound, any other rest loads the folder's
//                                 action script of that name
//   <sql>/, [sql]/, .sql_/<stmt>  the statement against the connected database
//   <soap>/, [soap]/, .soap_/<id> a file of the publishing server ("actions/<n>"
//                                 is the stored action script n)
//   [dozudidav]/...               a file of a fourth-generation publishing
//                                 server, the whole path as its id
//   anything else                 a file (path macros expanded; relative to
//                                 the XML data folder when there is one)
// A data-source form that does not fit the current data pool includes
// nothing and succeeds. Texts taken from a data source are kept in the cache
// under the path as written and served from there by every later include of
// that path in any run, until clear_includes (at each data-pool login and
// logout). Files are read on every include.
//
// Failure: the handler answers -1 with a message in errmess; nothing is
// cached then. Nothing throws.
//
// Threads: main thread only, one run at a time.

#include <cstddef>
#include <string>

namespace script {

// The handler the script host installs (include_func of the tokenizer): 0 and
// the text to include (with a final line feed unless empty), or -1 and
// errmess.
int script_include_handler(const std::string& path, std::string& text, std::string& errmess);

// The cache. get_include: true and the text of the entry whose key equals key
// exactly (value emptied otherwise). insert_include: hands the pair to the
// script dump as an include, then appends it (no test for an existing key).
// clear_includes: logs "# Cleaning includes buffer (%d includes)" and empties
// the cache.
bool get_include(const std::string& key, std::string& value);
void insert_include(const std::string& key, const std::string& value);
void clear_includes();
size_t include_count();

// Adds clear_includes to the after-login and after-logout actions of the
// database layer, so that every data-pool login and logout empties the cache.
// The driver calls it once at start-up; a second call adds nothing.
void install_include_actions();

}  // namespace script
