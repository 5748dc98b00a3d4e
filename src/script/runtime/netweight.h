#pragma once
// The net-weight string of a text: the plain comparison text in which
// tagged-text markup is resolved, paragraph breaks are unified to one
// carriage return and, with replace_typos, the escaped line breaks,
// typographic quotes and primes, special spaces and dashes are made plain
// ASCII. Two texts with equal net-weight strings count as equal.
//
// Failure: none; an empty text counts as one zero-width non-joiner.
// Threads: the shared expressions are built once and never changed.

#include "base/cstring.h"

namespace text {

cstring get_netweight_string(const cstring& str, bool doConvertUnitgas, bool replace_typos);
// The net-weight strings (escapes kept, typographic forms made plain) of
// idoctext and ivalue compared as C strings, that of idoctext first, over
// at most maxlen bytes when maxlen is above 0: 0 when equal, negative when
// the document text sorts first.
int compare_netweight_strings(const cstring& ivalue, const cstring& idoctext, int maxlen);

}  // namespace text
