#pragma once
// The paragraph style of a story at a position, set and read by its name:
// the paragraph-style access the text operations use (text::format,
// text::get_parastyle).

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class ctextmodel;

namespace text {

enum : int32 { kTextNoModelErr = 105, kEmptySettingNameErr = 307 };

// Sets the paragraph style iname (backslashes removed) at start: 105 without
// a story, 307 for a null or empty name or one of only backslashes, else the
// story's answer. len and the last argument are not used.
int32 format(ctextmodel* textModel, int32 start, int32 len, const char* iname, bool replaceOverrides, int32 unused);
// The full name of the paragraph style at pos; "" without a story.
cstring get_parastyle(ctextmodel* textModel, int32 pos, bool getUTF8name);

}  // namespace text
