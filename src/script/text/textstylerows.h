#pragma once
// The script rows that read styles, fonts and sizes at a position, set a
// paragraph style and find the paragraph around a position
// (textmodel::get_parastyle, get_charstyle, get_fontsize, get_font,
// set_parastyle, find_surrounding_paragraph), on the style lookup of
// edit/textstyles.h.
//
// Failure: the rows answer their error values.

#include "script/interpreter/intrinsic.h"

namespace script {
extern const rowtable kTextStyleRows;
}
