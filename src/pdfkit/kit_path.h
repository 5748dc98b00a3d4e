#pragma once
// kit_path.h: path objects of the PDF kit (PDF_add_path_point and friends).
//
// A path object is a list of points, each with a type and, for "move"
// points, the options of the sub path it starts. It is turned into geometry
// (lines and Bézier curves) when drawn or measured; drawing writes it into a
// canvas at a point, optionally scaled and with rounded corners.
//
// Ownership: the kit object owns its path objects until PDF_delete_path or
// PDF_delete. Failure: kit_failure (kErrPath for points that make no
// geometry, kErrOptionValue for bad options).

#include "pdfkit/kit_canvas.h"
#include "pdfkit/optlist.h"

#include <string>
#include <vector>

namespace pdfkit {

class pathobj {
public:
	enum ptype { kMove, kLine, kControl, kCurve, kCircular, kElliptical };
	struct point {
		double x = 0, y = 0;
		ptype type = kMove;
		optlist options;
	};

	// Throws kErrParameter for an unknown type name.
	static ptype type_of(const std::string& name);
	static const char* type_name(ptype t);

	void add(double x, double y, ptype type, optlist options);
	const std::vector<point>& points() const { return fPoints; }

	// Geometry of one sub path: segments 'm' (1 point), 'l' (1), 'c' (3).
	struct segment {
		char op;
		double p[6];
	};
	struct subpath {
		std::vector<segment> segs;
		const optlist* options = nullptr;  // of its move point
	};
	// The geometry placed at (x, y) with the scale; round > 0 rounds the
	// corners between straight segments, round < 0 makes inverse corners.
	std::vector<subpath> geometry(double x, double y, double sx, double sy, double round) const;

private:
	std::vector<point> fPoints;
};

// How the kit resolves colour options for a drawn path.
struct color_context {
	colorspaces* spaces;
	const int* iccDefaults;  // gray, rgb, cmyk profile handles
};

// Draws the path into the canvas (see PDF_draw_path for the options).
void draw_path(canvas& cv, const pathobj& path, double x, double y, const optlist& opts,
		const color_context& colors);
// The value of PDF_info_path for keyword, or -1 when the keyword is unknown.
// typeName receives the point type for the keyword "type".
double info_path(const pathobj& path, const std::string& keyword, const optlist& opts,
		std::string& typeName);

}  // namespace pdfkit
