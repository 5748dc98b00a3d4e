#pragma once
// Persistent script globals: named string, float and integer values of a
// data pool that outlive a run and the process. They are loaded into one
// process-wide table (at most 8192 entries, newest first), every script sees
// them as globals found after its own, the command line can add more (-g),
// and a script writes changed values back on request.
//
// Storage: only in pools whose feature hasGlobals is set. A database keeps
// them in the table "globals" (columns id, alias, path), an XML data folder
// as datafiles.datafile nodes of its "datafiles.xml" with the same fields;
// id -1 string, -2 float, -3 integer (records with ids of 0 or more are the
// pool's data files, not globals). Values are written back as text: the
// string, the float with "%.4f", the integer with all 64 bits. Only records
// that exist are updated; a global added in memory is not stored.
//
// Kinds in the table: 0 integer (64 bits), 1 float (single precision),
// 2 string (at most 8191 bytes); names at most 255 bytes. Longer values are
// cut.
//
// Failure: read_globals answers 1 (and leaves no table) for an undefined pool
// or a failing statement, 0 otherwise (also without the feature, then with
// no table). Lookups that find nothing answer their not-found results.
// write_globals reports nothing and answers 0.
//
// Runs: while a table is loaded every run finds its globals after the
// built-ins and its own globals (which hide them). Scripts and the functions
// below share one storage (pinned entries of the script space), so an
// assignment of a script is what get_global answers at once, and set_global
// changes what the script reads. A string global is a buffer of 8192 bytes;
// a run that points it at a text of its own hands that text to the buffer
// when it ends. Storage of entries that leave the table stays readable for
// a run that still uses it and passes to the next entry of that name and
// kind.
//
// Threads: main thread only; one run at a time.

#include <cstdint>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/datapool.h"

namespace script {

// Empties the table and loads it from pool.
int read_globals(datapool pool);
// Writes the loaded globals (all, or only the one named onlyThis) back to
// pool; with canDelete the table is emptied afterwards. Always 0.
int write_globals(datapool pool, bool canDelete, const cstring& onlyThis);
// The newest global of that name: its kind (0, 1, 2) and raw value (the
// integer, the float's bits in the low 32 bits, 0 for a string); 0. Not
// found or no table: type -1, value 0, result 1.
int value_of_global(const cstring& name, int& type, int64_t& value);
// A string global's text, a float written with "%lf", an integer with all
// its digits; empty for a name not in the table.
cstring get_global(const cstring& name);
// No table: 1. An existing name: changed as a string (refused with the log
// line for another kind); a new name: added as a string global.
int set_global(const cstring& name, const cstring& value);
// type: -1 string, -2 float, -3 integer (0, no kind given, adds a string);
// what: 1 change (the kind must match, else a log line and 1), 2 remove (the
// entry loses its name; answers 1), 3 add (starts an empty table when none is
// loaded; 1 when the table is full). 0 on success, 1 otherwise.
int global_changed(const cstring& name, const cstring& value, int type, int what);
// Forgets the whole table (no table afterwards).
void delete_globals();
// True while a table is loaded.
bool globals_loaded();

}  // namespace script
