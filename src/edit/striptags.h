#pragma once
// Tagged text without its tags, for comparing texts regardless of their
// formatting: tags are dropped, special-character escapes ("<0x00E4>",
// "<00E4>") stay, a paragraph-style tag becomes a line feed (not at the start
// of the output, never two in a row, and the one line break right behind it
// is dropped), escaped angle brackets lose their backslash, every other
// backslash pair stays. An unclosed tag removes the rest of the text.

#include <string>

#include "base/cstring.h"

namespace tvtextadjust {

std::string str_strip_tags(const std::string& str);
inline cstring str_strip_tags(const cstring& str) { return cstring(str_strip_tags(static_cast<const std::string&>(str))); }

}  // namespace tvtextadjust
