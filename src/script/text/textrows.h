#pragma once
// The text:: script family (replacements in a caller's text, line ends,
// typographic normalisation, fortune cookies, styled-font lookup).
//
// Every row that writes into a caller's buffer writes through
// callargs::write_text: bounded by the buffer, a longer result cut at a
// character boundary and the cut logged; the row's result stays as listed.

#include "script/interpreter/intrinsic.h"

namespace script {
extern const rowtable kTextRows;
}
