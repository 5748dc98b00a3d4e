#pragma once
// kit_textpath.h: text lines set along a path object (the "textpath" option
// of PDF_fit_textline).
//
// Each glyph cluster stands upright on the path at its distance from the
// path's start, turned with the path's direction at the cluster's middle.
// The path is placed at the reference point of the text line (unscaled; Bézier
// curves are followed as short straight pieces). Clusters beyond the end of
// the path are left out. "pathlength" of PDF_info_textline answers the
// distance along the path where the text ends (startoffset + text width),
// which is where a following chunk continues.
//
// Ownership: nothing is kept. Failure: kit_failure (kErrHandle for a path
// handle that is not valid, kErrOptionValue).

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_text.h"

class QPDF;

namespace pdfkit {

class optlist;
class pathobj;

struct textpath_spec {
	int path = -1;
	double startoffset = 0;
};

// Reads the items of a textpath option.
textpath_spec read_textpath(const optlist& items);
// Shows the measured line along the path placed at (x, y).
void show_text_on_path(canvas& cv, QPDF& pdf, text_line& line, const gstate& st, const pathobj& path,
		double x, double y, double startoffset);

}  // namespace pdfkit
