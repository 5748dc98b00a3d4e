#pragma once
// The host built-ins: system:: facts of the host computer and its regional
// conventions (login and host name from the system, fixed texts for the
// rest), written into the buffer argument; and the timer:: built-ins, through
// which scripts time their own sections with the profiler's script domain.
//
// Timers record only while the main log is written; otherwise every timer
// call does nothing and the queries answer as for a timer that does not exist
// (-10). Misuse shows in the result only (1, -1, -1.0, -10) and in the warning
// for the frame timers of the layout program, which this program does not
// have.
//
// Failure: no row ends the script. A system:: row without a buffer argument
// answers 0 or the argument unchanged and writes nothing; the text is written
// through callargs::write_text (bounded, a cut logged).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kHostInfoRows;

}  // namespace script
