#pragma once
// Typographic normalisers of tagged or plain UTF-8 text, in place:
// replace_typografics makes typographic quotation marks, apostrophes and
// primes plain (0x22, 0x27); replace_whitespaces makes the special spaces
// U+2000..U+200F written as tagged-text escapes ("<2003>", "<0x2003>") plain
// blanks. Matching is exact and byte-wise (escape digits upper case only);
// characters written directly are replaced only where the lists say so.

#include "base/cstring.h"

namespace text {

void replace_typografics(cstring& str);
void replace_whitespaces(cstring& str);
// The typographic quotes, apostrophes and primes of replace_typografics in
// their long escape form ("<0x2018>") only.
void replace_typografic_escapes(cstring& str);

}  // namespace text
