#pragma once
// The template language of script formatting (printf-like, not C printf):
// flags '-', '#' with a pad character, a width, '.' and a precision, in that
// order only; conversions d i x X f F c s %; default precision 4; floats are
// the language's 32-bit floats; %s takes character buffers and Strings.
//
// Failure: none; unknown conversion characters print themselves, a zero or
// textless %s argument prints "NULL". Widths are bounded at 32,767 and
// precisions at 1,000, so no template makes the result huge.

#include <string>

#include "script/interpreter/cinterpreter.h"

namespace script {

// Appends the rendering of tmpl over the arguments from index first on to
// result; with no such argument, result gets tmpl with "%%" folded.
void StrFormatStr(const callargs& args, int first, std::string& result, const std::string& tmpl);

// The rows display/printf and format/sprintf.
int64_t SI_display(cinterpreter& ip, callargs& args);
int64_t SI_format(cinterpreter& ip, callargs& args);

}  // namespace script
