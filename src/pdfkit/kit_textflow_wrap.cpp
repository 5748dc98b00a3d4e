// kit_textflow_wrap.cpp: the wrap shapes of a fit (boxes, polygons and
// path outlines) read from its wrap option list into edges of the flow's
// local layout space.

#include "pdfkit/kit_textflow_fitopts.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/optlist.h"

namespace pdfkit::fitting {

namespace {

// Level edges are tested on the mapped points, not the page ones. Fewer than two points add
// nothing.
void add_polygon(std::vector<edge>& out, const std::vector<std::pair<double, double>>& pts, const box_map& bm)
{
	if (pts.size() < 2)
		return;
	std::vector<std::pair<double, double>> loc;
	for (auto& pt : pts) {
		double u, d;
		bm.to_local(pt.first, pt.second, u, d);
		loc.emplace_back(u, d);
	}
	for (size_t i = 0; i < loc.size(); ++i) {
		auto& a = loc[i];
		// The modulo joins the last point to the first. If the input already repeats its first
		// point at the end, that edge has no height and is dropped.
		auto& b = loc[(i + 1) % loc.size()];
		if (a.second != b.second)
			out.push_back({ a.first, a.second, b.first, b.second });
	}
}

}  // namespace

void parse_wrap(PDF_s& p, const optlist& w, const box_map& bm, fit_options& fo)
{
	int rule = 0;
	// Only index 1 ("evenodd") sets the flag; "winding" and "nonzero" both clear it, and without
	// the option its earlier value stays.
	if (w.get_keyword("fillrule", { "winding", "evenodd", "nonzero" }, rule))
		fo.evenodd = rule == 1;
	bool addFitbox = false;
	w.get_bool("addfitbox", addFitbox);
	std::vector<std::string> items;
	if (w.get_items("boxes", items)) {
		for (auto& item : items) {
			std::vector<std::string> v = optlist::split_items(item);
			double n[4];
			if (v.size() != 4)
				fail(kErrOptionValue, "Option 'boxes' needs four numbers per box");
			for (int i = 0; i < 4; ++i)
				if (!parse_number(v[static_cast<size_t>(i)], n[i]))
					fail(kErrOptionValue, "Option 'boxes' has bad value '" + item + "'");
			// The numbers are two opposite corners: 10 20 110 70 gives (10,20), (110,20),
			// (110,70), (10,70).
			add_polygon(fo.wrapEdges, { { n[0], n[1] }, { n[2], n[1] }, { n[2], n[3] }, { n[0], n[3] } }, bm);
		}
	}
	if (w.get_items("polygons", items)) {
		for (auto& item : items) {
			std::vector<std::string> v = optlist::split_items(item);
			std::vector<std::pair<double, double>> pts;
			for (size_t i = 0; i + 1 < v.size(); i += 2) {
				double x = 0, y = 0;
				if (!parse_number(v[i], x) || !parse_number(v[i + 1], y))
					fail(kErrOptionValue, "Option 'polygons' has bad value '" + item + "'");
				pts.emplace_back(x, y);
			}
			add_polygon(fo.wrapEdges, pts, bm);
		}
	}
	if (w.get_items("paths", items)) {
		for (auto& item : items) {
			optlist po = optlist::parse(item);
			long h = -1;
			// The range tests must come before the lookup, since h indexes fPaths directly. An
			// empty slot fails like a bad handle.
			if (!po.get_int("path", h) || h < 0 || h >= static_cast<long>(p.fPaths.size()) || !p.fPaths[h])
				fail(kErrHandle, "Option 'paths' names no valid path handle");
			std::vector<double> ref { 0, 0 }, scale { 1, 1 };
			po.get_numbers("refpoint", ref, 2, 2);
			// A single number scales both axes, so "2" becomes 2, 2 and scale[1] can be read
			// below.
			if (po.get_numbers("scale", scale, 1, 2) && scale.size() == 1)
				scale.push_back(scale[0]);
			// Each subpath becomes its own closed polygon, so an open one gains a closing edge.
			for (auto& sub : p.fPaths[h]->geometry(ref[0], ref[1], scale[0], scale[1], 0)) {
				std::vector<std::pair<double, double>> pts;
				for (auto& seg : sub.segs) {
					if (seg.op == 'c' && !pts.empty()) {
						// Bézier curves become 12 straight pieces.
						double x0 = pts.back().first, y0 = pts.back().second;
						// Starts at 1 because the curve's start is already in pts; k = 12 gives t
						// = 1, the exact end point. x0 and y0 are copies because pts.back()
						// changes with every piece.
						for (int k = 1; k <= 12; ++k) {
							double t = k / 12.0, mt = 1 - t;
							double x = mt * mt * mt * x0 + 3 * mt * mt * t * seg.p[0] + 3 * mt * t * t * seg.p[2] +
									t * t * t * seg.p[4];
							double y = mt * mt * mt * y0 + 3 * mt * mt * t * seg.p[1] + 3 * mt * t * t * seg.p[3] +
									t * t * t * seg.p[5];
							pts.emplace_back(x, y);
						}
					} else {
						pts.emplace_back(seg.p[0], seg.p[1]);
					}
				}
				add_polygon(fo.wrapEdges, pts, bm);
			}
		}
	}
	// Only the two sides are added, as level edges are left out here too. They run in opposite
	// directions, like the sides of a closed box.
	if (addFitbox) {
		fo.wrapEdges.push_back({ 0, 0, 0, bm.LH });
		fo.wrapEdges.push_back({ bm.LW, bm.LH, bm.LW, 0 });
	}
	// Tests the edges, not the options: shapes that leave no edge do not turn wrapping on.
	fo.wraps = !fo.wrapEdges.empty();
}

}  // namespace pdfkit::fitting
