#pragma once
// The system:: built-ins and the file:: rows for transfers, launching and
// data files: environment variables, network identification, the program's
// folders and versions, the time, shell commands, file transfers and the
// desktop opener, the data files of an XML data folder, persistent script
// globals, the document watch, the suppression of layout-rule kinds, font
// information, the font database and the marking of missing font faces.
//
// Child processes: system::cmd runs its command line through the shell (that
// is its job); every other tool (the transfer tool, the desktop opener, zip
// and unzip) starts with an argument list and no shell.
//
// Result buffers: a text is written through callargs::write_text (bounded by
// the buffer, a cut logged); a String argument takes it whole and makes the
// call's result a String. Texts a row keeps of its own live until its next
// call.
//
// Process-wide state, read by other layers through the functions below: the
// document watch, the active layout-rule kinds and the marking of missing
// faces. It lives for the whole process; nothing resets it between runs.
//
// Failure: no row ends the script; missing arguments give 0, an empty text,
// 1115 or 1116, missing files -43, existing targets -48, data files that do
// not match 406.
//
// Threads: main thread only.

#include <cstdint>

#include "base/cstring.h"
#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kSystemRows;

// The document watch: on while document events run the data pool's actions.
bool docwatch_state();
void set_docwatch_state(bool on);

// The active layout-rule kinds (start 0xFFFFFFFF): with forSuppress the set
// becomes kinds AND the old set, else kinds; the old set.
uint64_t activate_layout_rules(uint64_t kinds, bool forSuppress);
uint64_t active_layout_rules();

// The program path: its folder, "/" and its name; the plug-in folder below it.
cstring app_path();
cstring plugin_path();

}  // namespace script
