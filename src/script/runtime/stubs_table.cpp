// The table of the functions this system does not implement, one row each
// (name, the stub that answers it, result type), written from the built-in
// description.

#include <iterator>

#include "script/runtime/stubs.h"

namespace script {

#include "builtin_table_stubs_table.inc"

}  // namespace script
