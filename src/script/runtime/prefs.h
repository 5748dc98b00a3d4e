#pragma once
// The prefs:: built-ins and the process-wide preferences they keep: the script
// buffer size of the runs the services start, template and preview switches,
// tag switches, the fit-frame precision, the active magnet kinds, quote
// conversion (global: the run setting typos; per data source: a stored mode),
// the log of inserted texts, unicode escapes, the update type and folder of
// recorded placeholder content, and the panels this program does not have.
// Quote conversion and the log switch of inserted texts are kept beside the
// text operations that read them (edit/quotes.h, edit/textmodel.h).
//
// Every preference starts with its default when the program starts and lives
// for the whole process; nothing resets it between runs. The readers of other
// layers call the functions below.
//
// Failure: no row ends the script; missing arguments take their defaults,
// prefs::enable_panel answers 1115 and 303 as its row says.
//
// Threads: main thread only.

#include <cstdint>

#include "base/cstring.h"
#include "edit/quotes.h"
#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kPrefsRows;

}  // namespace script

namespace preferences {

enum update_type : int { kUpdateStd = 0, kUpdateRecord = 1, kUpdateReplay = 2 };

// The script buffer size in bytes for the runs the services start; a size of
// 0 or less becomes 128 kB first (logged).
int64_t script_buffer_size();
// The show-URL-progress flag: 0 clears it, a positive value sets it, a
// negative value only reads it; the flag afterwards.
long show_url_progress(long value);
void set_fitframe_precision(float precision);
float get_fitframe_precision();
// The active magnet kinds: what 0 removes the bits of kinds, 1 adds them, -1
// toggles them, other values change nothing; the set before. The mask is
// the frame-policy services' one when they are installed
// (edit/frame/policyhooks.h), else one of this module.
uint32_t activate_magnets(uint32_t kinds, int what);
uint32_t active_magnets();
// The log of inserted texts (0 off).
int64_t log_text_inserts();
// Non-zero while backslash escapes of four hex digits are converted.
int64_t unicode_escapes();
int get_updatetype();
// The update folder; the default (the run setting updatePath, else the
// program folder + "/dump", created) is stored first when none is.
cstring get_updatepath();

}  // namespace preferences
