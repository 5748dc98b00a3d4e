#include "items/item_paths.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"

namespace {

struct xy {
	double x, y;
};

bool straight(const PMPathPoint* a, const PMPathPoint* b) { return a->fAnchorType == kL && b->fAnchorType == kL; }

xy to_xy(const PMPoint& p) { return {ToDouble(p.x), ToDouble(p.y)}; }

// Clipper works on whole points; coordinates are truncated toward zero and
// kept far inside its range (a broken shape must not make it throw).
ClipperLib::cInt whole(double v)
{
	if (!std::isfinite(v))
		return 0;
	const double kLimit = 1.0e12;
	if (v > kLimit)
		v = kLimit;
	if (v < -kLimit)
		v = -kLimit;
	return static_cast<ClipperLib::cInt>(std::trunc(v));
}

// The flattened polygon of one sub path, scaled.
std::vector<xy> flatten(PMPathPointList* pl, double sx, double sy)
{
	std::vector<const PMPathPoint*> pts;
	clist_iterator<PMPathPoint> it(pl);
	for (PMPathPoint* p = it.first(); p; p = it.next())
		pts.push_back(p);
	const size_t n = pts.size();
	const int32 steps = get_number_of_basepoints(pl);
	auto scaled = [&](const PMPoint& p) { return PMPoint(ToDouble(p.x) * sx, ToDouble(p.y) * sy); };
	std::vector<xy> out;
	PMPathPointList interior;
	for (size_t i = 0; i < n; ++i) {
		const PMPathPoint* a = pts[i];
		const PMPathPoint* b = pts[(i + 1) % n];
		const PMPoint a0 = scaled(a->fAnchorPt);
		out.push_back(to_xy(a0));
		if (straight(a, b))
			continue;
		const PMPoint c1 = scaled(a->fAnchorType == kL ? a->fAnchorPt : a->fRightDirPt);
		const PMPoint c2 = scaled(b->fAnchorType == kL ? b->fAnchorPt : b->fLeftDirPt);
		curve4(&interior, steps, a0, c1, c2, scaled(b->fAnchorPt));
		clist_iterator<PMPathPoint> cit(&interior);
		for (PMPathPoint* q = cit.first(); q; q = cit.next())
			out.push_back(to_xy(q->fAnchorPt));
		interior.clear(true);
	}
	return out;
}

// The one-sided polygon of lean 1 (towards the right edge) or 2 (towards the
// left edge); other values take the left edge, no tie rule and the forward
// walk.
std::vector<xy> lean_polygon(const std::vector<xy>& poly, int32 lean, chierarchy* self, chierarchy* bounds)
{
	const size_t n = poly.size();
	auto better = [&](size_t cand, size_t best, bool top) {
		const double cy = poly[cand].y, by = poly[best].y;
		if (top ? cy < by : cy > by)
			return true;
		if (cy != by)
			return false;
		if (lean == 1)
			return poly[cand].x < poly[best].x;
		if (lean == 2)
			return poly[cand].x > poly[best].x;
		return false;
	};
	size_t top = 0, bottom = 0;
	for (size_t i = 1; i < n; ++i) {
		if (better(i, top, true))
			top = i;
		if (better(i, bottom, false))
			bottom = i;
	}
	double left = -100000.0, right = 100000.0;
	if (bounds) {
		const PMRect_ b = bounds->get_bbox(chierarchy::kStrokePath, nullptr);
		const double shift = ToDouble(self->get_bbox(chierarchy::kStrokePath, nullptr).left);
		left = ToDouble(b.left) - shift;
		right = ToDouble(b.right) - shift;
	}
	const double edge = lean == 1 ? right : left;
	bool backwards = false;
	if (lean == 1 || lean == 2) {
		for (size_t k = 1; k < n; ++k) {
			const xy& q = poly[(top + k) % n];
			if (q.x != poly[top].x) {
				backwards = lean == 1 ? q.x > poly[top].x : q.x < poly[top].x;
				break;
			}
		}
	}
	std::vector<xy> out;
	out.push_back({edge, poly[top].y});
	out.push_back(poly[top]);
	size_t i = top;
	for (size_t k = 1; k < n; ++k) {
		i = backwards ? (i + n - 1) % n : (i + 1) % n;
		if (i == bottom)
			break;
		out.push_back(poly[i]);
	}
	out.push_back(poly[bottom]);
	out.push_back({edge, poly[bottom].y});
	out.push_back({edge, poly[top].y});
	return out;
}

// Writes the polygons into path (-1: a new one): the very first point as a
// "move" with "close", the others as "line", then a closing "move" with
// "close" at the first point ((0, 0) when there was none).
int emit_polygons(PDF* p, int path, const std::vector<std::vector<xy>>& polys)
{
	bool first = true;
	xy start {0.0, 0.0};
	for (const auto& poly : polys) {
		for (const xy& q : poly) {
			if (first) {
				start = q;
				path = PDF_add_path_point(p, path, q.x, q.y, "move", "close");
				first = false;
			} else {
				path = PDF_add_path_point(p, path, q.x, q.y, "line", "");
			}
		}
	}
	return PDF_add_path_point(p, path, start.x, start.y, "move", "close");
}

// The offset outline of one sub path, appended to path (-1: a new one).
int outline_into(PDF* p, int path, PMPathPointList* pl, double distance, int32 lean, double sx, double sy,
	chierarchy* self, chierarchy* bounds)
{
	std::vector<xy> poly = flatten(pl, sx, sy);
	if (lean != 0 && !poly.empty())
		poly = lean_polygon(poly, lean, self, bounds);
	std::vector<std::vector<xy>> result;
	if (distance != 0.0) {
		ClipperLib::Path in;
		for (const xy& q : poly)
			in.push_back(ClipperLib::IntPoint(whole(q.x), whole(q.y)));
		ClipperLib::Paths solution;
		try {
			// A round join takes at most kMaxArcStepsPerCircle steps a turn
			// however far the outline lies from the shape.
			const double arcTolerance =
				std::max(0.25, std::fabs(distance) * (1 - std::cos(M_PI / kMaxArcStepsPerCircle)));
			ClipperLib::ClipperOffset offset(2.0, arcTolerance);
			offset.AddPath(in, lean == 0 ? ClipperLib::jtRound : ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
			offset.Execute(solution, distance);
		} catch (...) {
			// Clipper reports coordinates it cannot handle by throwing; the
			// outline is then empty, as for a shape that vanishes.
			solution.clear();
		}
		for (const auto& sp : solution) {
			std::vector<xy> q;
			for (const auto& ip : sp)
				q.push_back({static_cast<double>(ip.X), static_cast<double>(ip.Y)});
			result.push_back(std::move(q));
		}
	} else {
		result.push_back(std::move(poly));
	}
	return emit_polygons(p, path, result);
}

}  // namespace

int32 get_number_of_basepoints(PMPathPointList* ppl)
{
	if (!ppl)
		return 40;
	// Fewer base points the more points the path has.
	static constexpr struct {
		SInt32 points;
		int32 basepoints;
	} kSteps[] = {{8, 40}, {10, 30}, {12, 20}, {14, 14}, {16, 12}, {18, 10}, {20, 8}};
	const SInt32 n = ppl->length();
	for (const auto& step : kSteps) {
		if (n <= step.points)
			return step.basepoints;
	}
	return 6;
}

void curve4(PMPathPointList* points, int32 steps, const PMPoint& anchor1, const PMPoint& control1,
	const PMPoint& control2, const PMPoint& anchor2)
{
	if (!points || steps < 1)
		return;
	const double x1 = ToDouble(anchor1.x), y1 = ToDouble(anchor1.y);
	const double x2 = ToDouble(control1.x), y2 = ToDouble(control1.y);
	const double x3 = ToDouble(control2.x), y3 = ToDouble(control2.y);
	const double x4 = ToDouble(anchor2.x), y4 = ToDouble(anchor2.y);
	const double s1 = 1.0 / (steps + 1);
	const double s2 = s1 * s1, s3 = s2 * s1;
	const double pre1 = 3.0 * s1, pre2 = 3.0 * s2, pre4 = 6.0 * s2, pre5 = 6.0 * s3;
	const double t1x = x1 - x2 * 2.0 + x3, t1y = y1 - y2 * 2.0 + y3;
	const double t2x = (x2 - x3) * 3.0 - x1 + x4, t2y = (y2 - y3) * 3.0 - y1 + y4;
	double fx = x1, fy = y1;
	double dfx = (x2 - x1) * pre1 + t1x * pre2 + t2x * s3;
	double dfy = (y2 - y1) * pre1 + t1y * pre2 + t2y * s3;
	double ddfx = t1x * pre4 + t2x * pre5, ddfy = t1y * pre4 + t2y * pre5;
	const double dddfx = t2x * pre5, dddfy = t2y * pre5;
	for (int32 k = 0; k < steps; ++k) {
		fx += dfx;
		fy += dfy;
		dfx += ddfx;
		dfy += ddfy;
		ddfx += dddfx;
		ddfy += dddfy;
		points->insert(new PMPathPoint(PMPoint(fx, fy)));
	}
}

int chierarchy::get_path(PDF* p, const PMReal& yscale, PMPoint* startPoint)
{
	if (!p || !fShape)
		return -1;
	const double ys = ToDouble(yscale);
	int path = -1;
	auto add = [&](const PMPoint& q, const char* type, const char* opts) {
		path = PDF_add_path_point(p, path, ToDouble(q.x), ToDouble(q.y) * ys, type, opts);
	};
	auto segment = [&](const PMPathPoint* a, const PMPathPoint* b) {
		if (straight(a, b)) {
			add(b->fAnchorPt, "line", "");
			return;
		}
		add(a->fRightDirPt, "control", "");
		add(b->fLeftDirPt, "control", "");
		add(b->fAnchorPt, "curve", "");
	};
	clist_iterator<PMPathPointList> lit(&fShape->fPaths);
	for (PMPathPointList* l = lit.first(); l; l = lit.next()) {
		clist_iterator<PMPathPoint> it(l);
		PMPathPoint* first = it.first();
		if (!first)
			continue;
		if (startPoint)
			*startPoint = first->fAnchorPt;
		add(first->fAnchorPt, "move", "close");
		PMPathPoint* last = first;
		for (PMPathPoint* b = it.next(); b; b = it.next()) {
			segment(last, b);
			last = b;
		}
		// A straight closing edge is left to the "close" of the move point.
		if (last != first && !straight(last, first))
			segment(last, first);
		else if (last == first && first->fAnchorType != kL)
			segment(first, first);
	}
	return path;
}

int chierarchy::outline_path(PDF* p, PMPathPointList* pl, const PMReal& distance, int32 lean, double scalex,
	double scaley, chierarchy* bounds)
{
	if (!p || !pl)
		return -1;
	return outline_into(p, -1, pl, ToDouble(distance), lean, scalex, scaley, this, bounds);
}

int chierarchy::outline_path(PDF* p, const PMReal& distance, int32 lean, double scaley, chierarchy* bounds)
{
	if (!p || !fShape)
		return -1;
	const int plain = get_path(p, 1.0);
	if (plain == -1)
		return -1;
	PMReal sx = 1.0, sy = 1.0;
	get_path_scale(p, plain, sx, sy, kStrokePath);
	PDF_delete_path(p, plain);
	// All sub paths of a compound shape go into one kit path, so that the
	// caller's single handle carries the whole outline.
	int path = -1;
	clist_iterator<PMPathPointList> lit(&fShape->fPaths);
	for (PMPathPointList* l = lit.first(); l; l = lit.next())
		path = outline_into(p, path, l, ToDouble(distance), lean, ToDouble(sx), ToDouble(sy) * scaley, this, bounds);
	return path;
}

int chierarchy::outline_path(PDF* p, int inpath, const PMReal& distance, int32 lean, double scaley,
	chierarchy* bounds)
{
	if (!p || inpath == -1)
		return -1;
	const int n = static_cast<int>(PDF_info_path(p, inpath, "numpoints", ""));
	if (n <= 0)
		return -1;
	struct kitpoint {
		double x, y;
		bool control;
	};
	std::vector<kitpoint> read;
	for (int k = 0; k < n; ++k) {
		const cstring opts(nullptr, "point=%d", k);
		const double x = PDF_info_path(p, inpath, "px", opts.c_str());
		const double y = PDF_info_path(p, inpath, "py", opts.c_str());
		const int th = static_cast<int>(PDF_info_path(p, inpath, "type", opts.c_str()));
		const cstring type = PDF_get_string(p, th, "");
		read.push_back({x, y, type == "control"});
	}
	PMPathPointList pl;
	for (size_t i = 0; i < read.size();) {
		// A control point opens a Bezier segment: two control points and
		// the end point. A segment cut short by the end of the path is
		// dropped.
		if (read[i].control) {
			if (i + 2 >= read.size())
				break;
			pl.insert(new PMPathPoint(kCS, PMPoint(read[i].x, read[i].y), PMPoint(read[i + 2].x, read[i + 2].y),
				PMPoint(read[i + 1].x, read[i + 1].y)));
			i += 3;
		} else {
			pl.insert(new PMPathPoint(PMPoint(read[i].x, read[i].y)));
			++i;
		}
	}
	// Handle fix-up: a point read from a curve holds the curve's first
	// control point as left and its second as right handle. Each point after
	// the first takes its own right handle (the control point arriving at
	// it) as left handle and the next point's still unchanged left handle
	// (the control point leaving it) as right handle; the last point leaves
	// towards the first point's left handle. The last point's left handle is
	// fixed like the others, so that a path ending in a curve keeps the
	// curve's shape.
	std::vector<PMPathPoint*> pts;
	clist_iterator<PMPathPoint> it(&pl);
	for (PMPathPoint* q = it.first(); q; q = it.next())
		pts.push_back(q);
	if (pts.size() > 1) {
		const PMPoint firstLeft = pts.front()->fLeftDirPt;
		for (size_t i = 1; i < pts.size(); ++i) {
			pts[i]->fLeftDirPt = pts[i]->fRightDirPt;
			pts[i]->fRightDirPt = i + 1 < pts.size() ? pts[i + 1]->fLeftDirPt : firstLeft;
		}
	}
	const int out = outline_path(p, &pl, distance, lean, 1.0, scaley, bounds);
	pl.clear(true);
	return out;
}

ErrorCode chierarchy::get_path_scale(PDF* p, int path, PMReal& scalex, PMReal& scaley, PathType pathType)
{
	scalex = 1.0;
	scaley = 1.0;
	if (!p || path == -1)
		return -1;
	const PMRect_ box = get_bbox(pathType, nullptr);
	const double w = PDF_info_path(p, path, "width", "");
	const double h = PDF_info_path(p, path, "height", "");
	if (w > 0)
		scalex = box.Width() / w;
	if (h > 0)
		scaley = box.Height() / h;
	return -1;
}

void draw_path_upright(PDF* p, int path, double x, double y, const cstring& optlist)
{
	if (!p || path == -1)
		return;
	PDF_save(p);
	PDF_translate(p, x, y);
	PDF_scale(p, 1, -1);
	PDF_draw_path(p, path, 0, 0, optlist.c_str());
	PDF_restore(p);
}

void draw_path_on_box(PDF* p, int path, double left, double top, double sx, double sy, const cstring& optlist)
{
	if (!p || path == -1)
		return;
	const cstring scale(nullptr, "scale={%f %f}", sx, sy);
	const double x1 = PDF_info_path(p, path, "x1", scale.c_str());
	const double y1 = PDF_info_path(p, path, "y1", scale.c_str());
	PDF_draw_path(p, path, left - x1, top - y1, (optlist + " " + scale).c_str());
}
