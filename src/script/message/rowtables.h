#pragma once
// The built-in tables of the folder script/message (messages, log lines and
// translations), each defined in the file of its rows; the host joins them
// into its table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kMessageRows;

}  // namespace script
