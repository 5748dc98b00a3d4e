/*
 * Sets a line of text along a path by flattening the path into a polyline with running lengths and
 * walking the glyphs with a distance along it. Each cluster that fits is copied into a small line
 * of its own and shown with a matrix taken from the path at the cluster's middle. Reading the
 * option is a separate step that yields just the handle and the start offset.
 */
#include "pdfkit/kit_textpath.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_path.h"
#include "pdfkit/optlist.h"

#include <cmath>

namespace pdfkit {

namespace {

// The three vectors stay equally long and len strictly grows, which at() needs for its division.
// Points (0,0), (3,4), (3,10) give len 0, 5, 11.
struct polyline {
	std::vector<double> x, y, len;  // len[i]: distance of point i from the start

	void add(double px, double py)
	{
		if (!x.empty()) {
			double d = std::hypot(px - x.back(), py - y.back());
			if (d < 1e-9)
				return;
			len.push_back(len.back() + d);
		} else {
			len.push_back(0);
		}
		x.push_back(px);
		y.push_back(py);
	}
	double total() const { return len.empty() ? 0 : len.back(); }
	// The point at distance s and the unit direction there.
	void at(double s, double& px, double& py, double& tx, double& ty) const
	{
		// Needs two points or more. With len 0, 5, 11 and s = 8 the loop stops at i = 2 and t is
		// 0.5. A distance past the end extends the last piece.
		size_t i = 1;
		while (i + 1 < len.size() && len[i] < s)
			++i;
		double seg = len[i] - len[i - 1];
		double t = seg > 0 ? (s - len[i - 1]) / seg : 0;
		tx = (x[i] - x[i - 1]) / seg;
		ty = (y[i] - y[i - 1]) / seg;
		px = x[i - 1] + t * (x[i] - x[i - 1]);
		py = y[i - 1] + t * (y[i] - y[i - 1]);
	}
};

// All subpaths join one polyline, so a gap between two of them counts as length.
polyline flatten(const pathobj& path, double x, double y)
{
	polyline pl;
	for (auto& sub : path.geometry(x, y, 1, 1, 0)) {
		for (auto& seg : sub.segs) {
			if (seg.op == 'c' && !pl.x.empty()) {
				double x0 = pl.x.back(), y0 = pl.y.back();
				for (int k = 1; k <= 16; ++k) {
					double t = k / 16.0, mt = 1 - t;
					pl.add(mt * mt * mt * x0 + 3 * mt * mt * t * seg.p[0] + 3 * mt * t * t * seg.p[2] + t * t * t * seg.p[4],
							mt * mt * mt * y0 + 3 * mt * mt * t * seg.p[1] + 3 * mt * t * t * seg.p[3] + t * t * t * seg.p[5]);
				}
			} else {
				pl.add(seg.p[0], seg.p[1]);
			}
		}
	}
	return pl;
}

}  // namespace

textpath_spec read_textpath(const optlist& items)
{
	textpath_spec spec;
	long h = -1;
	if (!items.get_int("path", h))
		fail(kErrOptionValue, "Option 'textpath' needs a path handle");
	spec.path = static_cast<int>(h);
	items.get_number("startoffset", spec.startoffset);
	// A NaN or infinite offset would fail the range test for every cluster and show no text.
	if (!std::isfinite(spec.startoffset))
		fail(kErrOptionValue, "Option 'startoffset' must be a finite number");
	return spec;
}

void show_text_on_path(canvas& cv, QPDF& pdf, text_line& line, const gstate& st, const pathobj& path,
		double x, double y, double startoffset)
{
	polyline pl = flatten(path, x, y);
	if (pl.x.size() < 2 || line.run.glyphs.empty())
		return;
	// Turns thousandths of the font size into path units: size 12 at 50 percent scaling gives
	// 0.006, so an advance of 500 is 3.
	double k = line.size / 1000.0 * st.text.horizscaling / 100.0;
	double s = startoffset;
	size_t i = 0;
	while (i < line.run.glyphs.size()) {
		// One cluster at a time, so its glyphs and its text stay together.
		size_t j = i + 1;
		while (j < line.run.glyphs.size() && line.run.glyphs[j].cluster == line.run.glyphs[i].cluster)
			++j;
		double adv = 0;
		for (size_t g = i; g < j; ++g)
			adv += (line.run.glyphs[g].advance + line.extra[g]) * k;
		double mid = s + adv / 2;
		// The margins absorb rounding, so text exactly as long as the path keeps its last cluster.
		// Skipped clusters still move s on, so a negative offset hides only the leading ones.
		if (s >= -1e-9 && s + adv <= pl.total() + 1e-6) {
			double px, py, tx, ty, mx, my;
			pl.at(mid, mx, my, tx, ty);
			// Steps back half the advance along the tangent: middle (50,0), direction (1,0) and
			// advance 10 start the cluster at (45,0).
			px = mx - tx * adv / 2;
			py = my - ty * adv / 2;
			// Upright on the path as seen on the page: "up" is the direction
			// turned counter-clockwise on the page.
			double ux = cv.topdown() ? ty : -ty, uy = cv.topdown() ? -tx : tx;
			text_line part;
			part.f = line.f;
			part.handle = line.handle;
			part.size = line.size;
			part.run.clusters.push_back(line.run.clusters[line.run.glyphs[i].cluster]);
			for (size_t g = i; g < j; ++g) {
				glyph_run::glyph gl = line.run.glyphs[g];
				// The part holds one cluster, so the index into the full line's list no longer
				// applies.
				gl.cluster = 0;
				part.run.glyphs.push_back(gl);
				part.extra.push_back(line.extra[g]);
			}
			show_text(cv, pdf, part, st, { tx, ty, ux, uy, px, py });
		}
		s += adv;
		i = j;
	}
}

}  // namespace pdfkit
