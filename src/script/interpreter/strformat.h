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

#include "script/interpreter/intrinsic.h"

namespace script {

// Appends the rendering of tmpl over the arguments from index first on to
// result; with no such argument, result gets tmpl with "%%" folded.
void StrFormatStr(const callargs& args, int first, std::string& result, const std::string& tmpl);

// The rows display/printf and format/sprintf.
int64_t SI_display(cinterpreter& ip, callargs& args);
int64_t SI_format(cinterpreter& ip, callargs& args);

}  // namespace script

namespace script {

// The output buffer of SFormatStr.
constexpr size_t kSFormatBufferSize = 32768;

// The fixed-buffer form of the template language for C++ callers: the same
// flags and conversions, but every conversion that takes an argument takes
// the next of the count slots at params (one past them reads 0), "%%" prints
// "%" as any unknown conversion prints itself, and %s takes a slot as a
// C string (0 prints "NULL"). The output stops at byte 32,762 and then ends
// with " ...\n"; a string argument stops at byte 32,751 of the output, and
// one longer than that is followed by "...\n...\n", which ends the output.
// Always terminated. Returns result.
char* SFormatStr(char (&result)[kSFormatBufferSize], const char* tmpl, const int64_t* params, size_t count);

// C printf formatting of format over count slots, into s: count 0 gives
// format unchanged; a count outside 0 to 33 gives "Too many parameters (%d)
// for formatted writing, max parameters 32.". Integer conversions read a slot
// as a 64-bit integer (whatever length letters the template gives), floating
// conversions as the language's single float in its low 32 bits, %c its low
// byte (a zero byte gives nothing), %s a C string (0 prints "NULL"); %n
// writes nothing and %p prints the slot in hex; a slot past count reads 0.
// Each conversion is formatted on its own, so no template reads a slot as
// another type than this, and widths and precisions are bounded at 32,767.
void script_sprintf(std::string& s, const char* format, int count, const int64_t* params);

}  // namespace script
