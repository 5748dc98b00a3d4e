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

}  // namespace text
