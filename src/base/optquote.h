#pragma once
// Outside text (names of files, channels, inks, fonts) inside a PDF kit
// option list. The kit reads a value in braces up to the matching closing
// brace and a quoted value up to the same quote; it knows no escapes. So a
// text with balanced braces goes into braces as it is, else into quotes of a
// kind it does not hold. Inside an outer brace group the kit takes a quoted
// text whole only as the value right behind "key=" (key='a} b'); callers
// that nest a bare value (a colour inside fillcolor={...}) use the braced
// form only, and take another way (a handle) when braces_balance is false.

#include "base/cstring.h"

// Braces balance (never closing more than opened): the text can stand inside
// a brace-quoted option value as it is.
bool braces_balance(const cstring& s);

// The text as one option value that the kit reads back unchanged: in braces,
// else in quotes of a kind the text does not hold; "" when it cannot be
// written (then no option is made of it).
cstring quoted_value(const cstring& s);

// A number in an option list as "%f" writes it in the C locale (six
// decimals), appended to out; without the formatting cost of printf, which
// the option lists written for every cell and text run would pay.
void append_fixed6(cstring& out, double v);

// A whole number as "%d", "%ld" or "%lld" writes it, appended to out, for the
// same reason.
void append_decimal(cstring& out, long long v);
