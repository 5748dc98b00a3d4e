#pragma once
// Conversion of PostScript files (PS, EPS) to PDF (defined with the other
// converters in imgconv.cpp): the user script ps2pdf of the imgconv folder
// first (driver/imgconv.h), else Ghostscript's ps2pdfwr with the prepress
// settings and the EPS bounding box as the page.
//
// ps2pdfwr runs from an argument list (posix_spawn, never a shell; the paths
// reach it as they are), with Ghostscript's file access limited to its input
// and output (-dSAFER, its default), and is stopped after conversion_seconds
// or when the conversions of the run have used run_conversion_seconds
// together (base/runlimits.h); once they have, no further one starts.
// Its temporary folder (TMPDIR, TEMP, TMP) is a new empty folder of mode
// 0700 below the cache folder, removed after the run, so the PostScript
// reaches no other temporary files. A file whose conversion failed or timed
// out is not tried again in the run, nor is any file of the same content
// (under any name): later calls answer the first failure's status at once.
// The PDF is written to a temporary file beside target and renamed into
// place only after a successful run, so a failed conversion leaves no
// target behind.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

namespace helpers {

// Converts the PostScript file src into the PDF file target. 0 when the
// script or ps2pdfwr did it; otherwise the tool's wait status, -1 when it
// cannot be started or the PDF cannot be put in place. Reports nothing.
int32 ps2pdf(const cstring& src, const cstring& target);

}  // namespace helpers
