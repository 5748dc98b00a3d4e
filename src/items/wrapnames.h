#pragma once
// The names under which text-wrap modes, sides and contour types are written
// in documents and reports, and their readings. The document reader reads
// with the ...2int functions; reports and scripts write with ...2string.
//
// Failure: none. A value outside its table is written as the table's
// default ("none", "both", the empty text); a name outside it reads as 0
// (mode, side) or -1 (contour type). Comparisons are exact.

#include "base/cstring.h"
#include "sdk/sdktypes.h"

namespace frame {

cstring wrapmode2string(int32 mode);
cstring wrapside2string(int32 side);
cstring wraptype2string(int32 type);
int32 wrapmode2int(const cstring& name);
int32 wrapside2int(const cstring& name);
int32 wraptype2int(const cstring& name);

}  // namespace frame
