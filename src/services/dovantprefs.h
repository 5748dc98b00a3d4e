#pragma once
// The preference rows of the publishing-server connection for scripts
// (dovant::set_pref, get_pref, use_soap_proxy, connection,
// set_prefs_editable and publication::unsaved_commit): the five preferences
// as bit groups of the connection's flags word (core document services).
//
//   key 1  0x1 / 0x2 / 0x4     check-out download mode 0, 1, 2
//   key 2  0x8                 local backup
//   key 3  0x10                transfer progress
//   key 4  0x20 / 0x40 / 0x80  offline policy 0, 1, 2
//   key 5  0x100               SOAP proxy
//
// The run adds the table to the host's at start-up (script::add_rows).
// Threads: main thread only.

#include "base/basetypes.h"
#include "script/interpreter/intrinsic.h"

namespace publication {

// The word with preference key set to value; other keys leave it unchanged.
int64_t with_pref(int64_t flags, int64_t key, int64_t value);
// The value of preference key in the word (0 for other keys).
int64_t pref_of(int64_t flags, int64_t key);

extern const script::rowtable kPrefRows;

}  // namespace publication
