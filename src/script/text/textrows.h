#pragma once
// The text:: script family (replacements in a caller's text, line ends,
// typographic normalisation, fortune cookies, styled-font lookup) and the
// paragraph-style access the story functions use (text::format,
// text::get_parastyle).
//
// Every row that writes into a caller's buffer writes through
// callargs::write_text: bounded by the buffer, a longer result cut at a
// character boundary and the cut logged; the row's result stays as listed.

#include "base/basetypes.h"
#include "sdk/sdktypes.h"
#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"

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

namespace script {
extern const rowtable kTextRows;
}
