#pragma once
// The string built-ins of the language: comparison (plain, tagged and net
// text), copying and appending, search with plain text or regular
// expressions, replacement with group references, tokens and words,
// trimming, case, cutting, inserting, substrings, hashing and character
// positions.
//
// Positions and counts are UTF-8 characters (a character's length follows
// from its lead byte alone) unless a row says bytes. A search text that
// starts with "regexp:" or "pcre:" and has at least one byte after it is a
// Perl-compatible pattern.
//
// Every write into a script buffer goes through callargs::write_text: it is
// bounded by the buffer's entry, a longer result is cut (at a character
// boundary) and the cut logged; a String argument takes the whole result and
// the call's result type becomes String. Texts a built-in returns of its own
// (strtoken, strword, strsubstring) live in one holder per built-in and run,
// replaced by its next call.
//
// Failure: no row ends the script; missing, null or empty arguments give the
// neutral answers of each row (0, -1, the empty text, the unchanged first
// argument) or 1115 (parameterMissingErr), a position outside the text 303
// (lengthErr). Pattern errors are logged and count as no match.

#include <cstdint>
#include <string>

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kStringRows;

// The built-in's own text result (cinterpreter::own_text under key): one
// holder per key until the program ends, overwritten by the next call, so
// every handle it answered reads the latest text.
int64_t own_text_result(cinterpreter& ip, const char* key, const std::string& text);
// A buffer of size bytes a built-in hands
// to the script as new data (released with the run, or earlier by free or by
// str_append when it outgrows it); its handle, 0 when the space is full.
int64_t new_script_buffer(cinterpreter& ip, size_t size);
// A new script buffer holding text and its terminating zero; its handle, 0
// when the space is full.
int64_t new_script_text(cinterpreter& ip, const std::string& text);
// Whether handle names the start of a buffer made by new_script_buffer.
bool is_script_buffer(cinterpreter& ip, int64_t handle);

// The 64-bit integer at a script address; false when no 8 bytes lie there.
bool load_int(cinterpreter& ip, int64_t handle, int64_t& v);
bool store_int(cinterpreter& ip, int64_t handle, int64_t v);

// Argument i as the call's value; a String argument makes the call's result
// type String.
int64_t arg_result(cinterpreter& ip, const callargs& args, int i);

// Writes text into argument i through callargs::write_text and answers the
// argument as arg_result does.
int64_t put_text(cinterpreter& ip, callargs& args, int i, const std::string& text);

// The same, but 0 when the text cannot be written there (no character
// buffer or String).
int64_t put_text_or_0(cinterpreter& ip, callargs& args, int i, const std::string& text);

}  // namespace script
