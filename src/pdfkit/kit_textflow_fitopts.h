#pragma once
// The options of one fit as the text flow reads them, the map between the
// flow's local layout space and user space, and the wrap shapes read from
// the options (kit_textflow_wrap.cpp). Private to the text flow.

#include <utility>
#include <vector>

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_textflow.h"

namespace pdfkit {

class optlist;

namespace fitting {

struct edge {
	double u0, d0, u1, d1;
};

struct fit_options {
	boxheight::kind_t firstKind = boxheight::kNone;  // kNone stands for "leading"
	double firstValue = 0;
	boxheight::kind_t lastKind = boxheight::kNumber;
	double lastValue = 0;
	bool hasSpreadLimit = false;
	relvalue spreadLimit;
	int valign = 0;  // top, center, bottom, justify
	bool hasReturnAtMark = false;
	long returnAtMark = 0;
	int orient = 0;  // north, west, south, east
	bool blind = false;
	long rewind = 0;
	std::vector<edge> wrapEdges;  // local coordinates
	bool evenodd = false;
	bool wraps = false;
	bool hasWrap = false;  // the list holds a wrap option (read at each fit)
};

// Maps the flow's local layout space (u to the right along the lines, d
// downwards from the top of the box in reading direction) to user space.
struct box_map {
	double bx = 0, by = 0;  // the box's top left corner (as seen on the page), user space
	double W = 0, H = 0;    // the box as seen on the page
	double LW = 0, LH = 0;  // the box in reading direction
	int orient = 0;
	double s = 1;           // user y per visual "up": -1 in topdown spaces

	void visual(double u, double d, double& X, double& Y) const
	{
		switch (orient) {
		case 1: X = d; Y = -H + u; break;      // west
		case 2: X = W - u; Y = -H + d; break;  // south
		case 3: X = W - d; Y = -u; break;      // east
		default: X = u; Y = -d; break;
		}
	}
	void to_user(double u, double d, double& x, double& y) const
	{
		double X, Y;
		visual(u, d, X, Y);
		x = bx + X;
		y = by + s * Y;
	}
	void to_local(double x, double y, double& u, double& d) const
	{
		double X = x - bx, Y = (y - by) * s;
		switch (orient) {
		case 1: d = X; u = Y + H; break;
		case 2: u = W - X; d = Y + H; break;
		case 3: d = W - X; u = -Y; break;
		default: u = X; d = -Y; break;
		}
	}
	// The text matrix of a glyph origin at (u, d).
	matrix text_matrix(double u, double d) const
	{
		double ax, ay, upx, upy;
		switch (orient) {
		case 1: ax = 0; ay = 1; upx = -1; upy = 0; break;
		case 2: ax = -1; ay = 0; upx = 0; upy = -1; break;
		case 3: ax = 0; ay = -1; upx = 1; upy = 0; break;
		default: ax = 1; ay = 0; upx = 0; upy = 1; break;
		}
		double x, y;
		to_user(u, d, x, y);
		return { ax, s * ay, upx, s * upy, x, y };
	}
};

// Reads the wrap option list w (boxes, polygons, paths, fillrule,
// addfitbox) into fo's wrap edges, in bm's local coordinates; fails on a bad
// value as the other option readers do.
void parse_wrap(PDF_s& p, const optlist& w, const box_map& bm, fit_options& fo);

}  // namespace fitting
}  // namespace pdfkit
