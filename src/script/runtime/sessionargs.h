#pragma once
// The session arguments of scripts (server::count_session_args,
// server::get_nth_session_arg, server::get_session_arg): the run's
// command-line arguments in their order.

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kSessionArgRows;

}  // namespace script
