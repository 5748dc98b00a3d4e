#pragma once
// The encoding built-ins: script text between UTF-8, tagged text (bytes with
// "<0x%.4X>" character escapes), 16-bit wide text, Windows-1252, Mac Roman
// and the system character set (Mac Roman); the MD5 digest of a text; Base64
// encoding and decoding.
//
// A conversion copies the converted text into its destination through
// callargs::write_text (bounded by the destination's entry: a longer result is
// cut and the cut logged); a wide destination (an integer array, one code unit
// per element) takes as many units as fit and always its 0 element. Base64
// results are new buffers the run releases at its end (free releases them
// earlier); the digest lives in the built-in's own holder.
//
// Failure: no row ends the script; missing or null arguments give 0 (the
// digest: the empty text). Base64 decoding never fails: characters outside
// the alphabet give wrong bytes, never bytes outside the result buffer.

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kEncodingRows;

}  // namespace script
