// The session arguments of scripts: the run's command-line arguments in
// their order (gArgStrings, filled when the driver logs them), element 0 the
// program's full path. The system keeps no named session arguments.
//
// The texts reach the script unchanged; nothing here writes a log.

#include "script/runtime/sessionargs.h"

#include <iterator>
#include <string>

#include "base/clist.h"
#include "script/interpreter/rowbind.h"
#include "settings/args.h"

namespace script {

namespace {

int64_t count_session_args() { return gArgStrings.length(); }

// The argument at a position counted from 0; "" without an argument or
// outside the list. The answer is the built-in's own text, valid until its
// next call (two answers in one expression both show the later one).
std::string get_nth_session_arg(const callargs& a)
{
	std::string text;
	const int64_t n = a.count() < 1 ? -1 : a.integer(0);
	if (n >= 0 && n < gArgStrings.length())
		if (const cstring* arg = gArgStrings.get_object(static_cast<SInt32>(n)))
			text = *arg;
	return text;
}

cstring get_session_arg(const callargs&) { return cstring(); }

}  // namespace

#include "builtin_table_sessionargs.inc"

}  // namespace script
