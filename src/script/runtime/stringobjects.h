#pragma once
// String objects for scripts (the script type String): growable texts made
// with string::alloc and registered with the run as kString, changed in
// place by the string:: built-ins and freed with string::release or at the
// end of the run. Own-result functions answer a String of their own (one per
// built-in, overwritten by its next call, never registered).
//
// Positions and lengths count UTF-8 characters, a character's length
// following from its lead byte alone; a negative position counts as past
// the end. The literal search of string::find and string::length count
// bytes.
//
// Failure: built-ins never end a run: a missing argument (too few, the wrong
// kind, 0) gives the neutral answer of each row (0, -1, null, an empty own
// result or the String unchanged). Texts written into char buffers are cut
// to the buffer (logged), never written beyond it.

#include <cstddef>
#include <string>

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kStringObjectRows;

// Character positions of UTF-8 text by lead bytes: the byte offset of
// character pos (the byte length for a position past the end); the number of
// characters that start before byte offset off.
size_t utf8_pos_to_byte(const std::string& s, uint64_t pos);
size_t utf8_byte_to_pos(const std::string& s, size_t off);

}  // namespace script
