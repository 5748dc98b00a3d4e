// The table of the functions this system does not implement, one row each
// (name, the answer it gets, result type), written from the built-in
// description.

#include <iterator>

#include "script/runtime/unsupported.h"

namespace script {

#include "builtin_table_unsupported_rows.inc"

}  // namespace script
