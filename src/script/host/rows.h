#pragma once
// The host's table of built-ins: every script module's table, in the order
// they join it (of two rows of one name the later wins), after them the
// tables the layers above add at start-up. Each module declares its own
// table beside its rows; the rows are described in src/script/builtins.tsv,
// from which the build writes each table's rows.

#include <vector>

#include "script/interpreter/intrinsic.h"

namespace script {

// The host's own rows (display, printf, format, sprintf).
extern const rowtable kHostRows;

// Every module's table, in order; a module adds its table here.
const std::vector<const rowtable*>& module_rows();

// Adds a table of a layer above the script layer (the HTML tools) to the
// host's table (cscript::intrinsics), after the module tables and the tables
// added before it; a table already added is not added again. Called at
// start-up, before any script runs.
void add_rows(const rowtable& table);

}  // namespace script
