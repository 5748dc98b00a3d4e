#pragma once
// The built-in tables of the script modules, in the order they join the
// host's table.

#include <vector>

#include "script/interpreter/cinterpreter.h"

namespace script {

// The host's own rows (display, printf, format, sprintf).
extern const rowtable kHostRows;
// String objects (stringobjects.cpp).
extern const rowtable kStringRows;

// Every module's table, in order; a module adds its table here.
const std::vector<const rowtable*>& module_rows();

}  // namespace script
