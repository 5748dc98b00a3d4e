#pragma once
// kit_fit.h: placing an object (a text line, an image, a template) at a
// reference point, the way PDF_fit_textline and PDF_fit_image do it.
//
// Sizes and offsets are "as seen on the page": y grows upwards from the
// reference point whatever the canvas' orientation, and rotation runs
// counter-clockwise as seen on the page. The options are boxsize ({w h}),
// fitmethod (nofit, clip, meet, auto, entire, slice), position (a percentage pair,
// one number for both, or left/center/right and bottom/center/top), rotate
// (degrees) and, for images, scale.
//
// A negative scale mirrors the object: the fitting methods size it by its
// magnitude, as they would the upright object, and the fitted result (the
// object and, for the clipping methods, the box it is clipped to) is
// reflected about the point that position names in the box.
//
// Failure: kit_failure kErrOptionValue for bad options.

#include "pdfkit/kit_canvas.h"

namespace pdfkit {

class optlist;

struct placement {
	double sx = 1, sy = 1;  // scale applied to the object
	double ox = 0, oy = 0;  // the object's lower left corner, relative to the reference point
	double rotate = 0;      // degrees
	bool clip = false;      // clip to the box
	bool boxed = false;
	double bw = 0, bh = 0;  // the box
	double cx = 0, cy = 0;  // lower left corner of the clipping rectangle (bw x bh), box space
	double width() const;   // fitted size
	double height() const;
	double w = 0, h = 0;    // the object's own size
};

// Fits an object of size w x h. allowScale reads the option scale.
placement fit_object(double w, double h, const optlist& opts, bool allowScale);
// The matrix from the object's own space (y up, lower left corner at the
// origin, own units) into user space, for the reference point (x, y).
matrix placement_matrix(const placement& pl, double x, double y, bool topdown);
// The matrix from the box's space (as seen on the page) into user space.
matrix box_matrix(const placement& pl, double x, double y, bool topdown);
// The clipping rectangle of a clipping placement as content operators.
std::string clip_ops(const placement& pl);
// Saves the graphics state and moves into the object's own space at the
// reference point, clipped to the box when the placement clips. The caller
// draws the object and restores.
void enter_placement(canvas& cv, const placement& pl, double x, double y);

}  // namespace pdfkit
