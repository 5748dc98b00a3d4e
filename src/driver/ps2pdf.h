#pragma once
// Conversion of PostScript files (PS, EPS) to PDF through Ghostscript.
//
// Ghostscript runs with -dSAFER (no file access beyond its input and
// output), in batch mode, from an argument list (posix_spawn, never a
// shell), and is stopped after kPs2pdfSeconds. The PDF is written to a
// temporary file beside target and renamed into place only after a
// successful run, so a failed conversion leaves no target behind.

#include "base/basetypes.h"
#include "sdk/sdktypes.h"
#include "base/cstring.h"

namespace helpers {

constexpr int kPs2pdfSeconds = 60;

// Converts the PostScript file src into the PDF file target. 0 on success,
// -1 when Ghostscript cannot be started, fails or runs too long.
int32 ps2pdf(const cstring& src, const cstring& target);

}  // namespace helpers
