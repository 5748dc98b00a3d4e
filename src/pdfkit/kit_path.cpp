/*
 * Turns a list of typed path points into move, line and cubic Bézier segments, then paints, clips
 * or measures them. geometry is the shared core: it maps the points through origin and scale,
 * replaces arcs and quadratic curves by cubics and rounds corners last. draw_path sends its
 * sub-paths to a canvas, grouped by drawing options, while info_path takes sizes and length from
 * the same segments. Each sub-path points at the options of the point that began it, so the
 * pathobj must outlive the result and get no new points while the result is in use.
 */
#include "pdfkit/kit_path.h"

#include "pdfkit/kit_common.h"

#include <algorithm>
#include <cmath>

namespace pdfkit {

namespace {

const double kPi = 3.14159265358979323846;

struct pt {
	double x, y;
};

pt operator+(pt a, pt b) { return { a.x + b.x, a.y + b.y }; }
pt operator-(pt a, pt b) { return { a.x - b.x, a.y - b.y }; }
pt operator*(pt a, double k) { return { a.x * k, a.y * k }; }
double dot(pt a, pt b) { return a.x * b.x + a.y * b.y; }
double len(pt a) { return std::sqrt(dot(a, a)); }

// Appends Bézier segments of an arc of centre c, radii rx/ry, from angle a0
// through the signed sweep.
void append_arc(std::vector<pathobj::segment>& out, pt c, double rx, double ry, double a0, double sweep)
{
	// One cubic covers at most a quarter turn, which keeps the error tiny. The 1e-9 stops rounding
	// from adding a piece: a full circle gives 4, not 5.
	int n = static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9));
	if (n < 1)
		n = 1;
	double step = sweep / n;
	// Distance of the control points along the tangent, as a share of the radius: about 0.5523 for
	// a quarter turn. It takes the sign of step, so clockwise arcs bend the right way too.
	double k = 4.0 / 3.0 * std::tan(step / 4);
	for (int i = 0; i < n; ++i) {
		double t0 = a0 + i * step, t1 = t0 + step;
		double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
		// Only the curve is appended, never a move, so the current point must already lie at angle
		// a0.
		out.push_back({ 'c', { c.x + rx * (c0 - k * s0), c.y + ry * (s0 + k * c0), c.x + rx * (c1 + k * s1),
				c.y + ry * (s1 - k * c1), c.x + rx * c1, c.y + ry * s1 } });
	}
}

pt end_of(const pathobj::segment& s)
{
	return s.op == 'c' ? pt { s.p[4], s.p[5] } : pt { s.p[0], s.p[1] };
}

// Rounds the corners of a sub path that is made of straight lines only.
void round_corners(pathobj::subpath& sp, double r, bool closed)
{
	if (sp.segs.size() < 3)
		return;
	// A single curve leaves the whole sub-path unrounded.
	for (auto& s : sp.segs)
		if (s.op == 'c')
			return;
	std::vector<pt> v;
	for (auto& s : sp.segs)
		v.push_back({ s.p[0], s.p[1] });
	// A closed outline may repeat its first point at the end. The copy would make a side of length
	// zero, and that corner would stay sharp.
	if (closed && len(v.back() - v.front()) < 1e-9)
		v.pop_back();
	size_t n = v.size();
	if (n < 3)
		return;
	std::vector<pathobj::segment> out;
	bool inverse = r < 0;
	r = std::fabs(r);
	// Replaces vertex i by a line to A, on the side towards the previous vertex, and a curve to B,
	// on the side towards the next. Indices wrap around, which closed outlines need; with first
	// set, the sub-path starts at A by a move.
	auto corner = [&](size_t i, bool first) {
		pt V = v[i], P = v[(i + n - 1) % n], N = v[(i + 1) % n];
		pt d1 = P - V, d2 = N - V;
		double l1 = len(d1), l2 = len(d2);
		if (l1 < 1e-9 || l2 < 1e-9) {
			out.push_back({ first ? 'm' : 'l', { V.x, V.y } });
			return;
		}
		pt u1 = d1 * (1 / l1), u2 = d2 * (1 / l2);
		double cosT = std::clamp(dot(u1, u2), -1.0, 1.0);
		double theta = std::acos(cosT);
		// Sides that fold back or run straight on have no corner to round, and the divisions below
		// would meet a tangent or a length near zero.
		if (theta < 1e-6 || kPi - theta < 1e-6) {
			out.push_back({ first ? 'm' : 'l', { V.x, V.y } });
			return;
		}
		// Distance from the vertex to A and B. A convex arc touches both sides: for r 10 it is 10
		// at a 90 degree corner and about 17.3 at 60 degrees. A negative r cuts out an arc of
		// radius |r| about the vertex.
		double d = inverse ? r : r / std::tan(theta / 2);
		// At most half of each side is used, so the arcs at its two ends cannot overlap.
		d = std::min({ d, l1 / 2, l2 / 2 });
		pt A = V + u1 * d, B = V + u2 * d;
		out.push_back({ first ? 'm' : 'l', { A.x, A.y } });
		pt c1, c2;
		if (!inverse) {
			// The radius is worked out again from d, as the limit above may have shortened it.
			double rr = d * std::tan(theta / 2);
			double h = 4.0 / 3.0 * std::tan((kPi - theta) / 4) * rr;
			c1 = A - u1 * h;
			c2 = B - u2 * h;
		} else {
			// A concave arc about the corner point.
			pt t1 = u2 - u1 * cosT, t2 = u1 - u2 * cosT;
			// t1 and t2 have length sin(theta) here, which the straight-corner test keeps above
			// zero. Scaled to length 1, they are the arc's tangents at A and B.
			t1 = t1 * (1 / len(t1));
			t2 = t2 * (1 / len(t2));
			double h = 4.0 / 3.0 * std::tan(theta / 4) * d;
			c1 = A + t1 * h;
			c2 = B + t2 * h;
		}
		out.push_back({ 'c', { c1.x, c1.y, c2.x, c2.y, B.x, B.y } });
	};
	if (closed) {
		for (size_t i = 0; i < n; ++i)
			corner(i, i == 0);
	} else {
		// An open path keeps its two end points; only the vertices between them are rounded.
		out.push_back({ 'm', { v[0].x, v[0].y } });
		for (size_t i = 1; i + 1 < n; ++i)
			corner(i, false);
		out.push_back({ 'l', { v[n - 1].x, v[n - 1].y } });
	}
	sp.segs = std::move(out);
}

}  // namespace

// The table index is cast to ptype, so the names must stand in the order of the enum, here and in
// type_name.
pathobj::ptype pathobj::type_of(const std::string& name)
{
	static const char* kNames[] = { "move", "line", "control", "curve", "circular", "elliptical" };
	for (int i = 0; i < 6; ++i)
		if (name == kNames[i])
			return static_cast<ptype>(i);
	fail(kErrParameter, "Unknown path point type '" + name +
			"' (move, line, control, curve, circular or elliptical expected)");
}

const char* pathobj::type_name(ptype t)
{
	static const char* kNames[] = { "move", "line", "control", "curve", "circular", "elliptical" };
	return kNames[t];
}

// Only the coordinates are checked here. Whether control points suit the point after them shows
// when geometry runs.
void pathobj::add(double x, double y, ptype type, optlist options)
{
	if (!std::isfinite(x) || !std::isfinite(y))
		fail(kErrParameter, "Path point coordinate is not a number");
	point p;
	p.x = x;
	p.y = y;
	p.type = type;
	p.options = std::move(options);
	fPoints.push_back(std::move(p));
}

std::vector<pathobj::subpath> pathobj::geometry(double x, double y, double sx, double sy, double round) const
{
	std::vector<subpath> result;
	std::vector<pt> controls;
	bool have = false;
	pt cur { 0, 0 };
	auto map = [&](const point& p) { return pt { x + p.x * sx, y + p.y * sy }; };
	for (const point& p : fPoints) {
		pt q = map(p);
		if (p.type == kMove || !have) {
			// A path that does not begin with "move" starts at its first point.
			subpath sp;
			// Points into fPoints, so no copy of the options is made.
			sp.options = &p.options;
			sp.segs.push_back({ 'm', { q.x, q.y } });
			result.push_back(std::move(sp));
			have = true;
			cur = q;
			controls.clear();
			continue;
		}
		auto& segs = result.back().segs;
		switch (p.type) {
		case kMove:
			break;
		case kLine:
			segs.push_back({ 'l', { q.x, q.y } });
			break;
		case kControl:
			controls.push_back(q);
			// Skips the clearing at the end of the loop, so control points pile up until a point
			// of another type uses or drops them.
			continue;
		case kCurve:
			if (controls.size() == 2) {
				segs.push_back({ 'c', { controls[0].x, controls[0].y, controls[1].x, controls[1].y, q.x, q.y } });
			} else if (controls.size() == 1) {
				// Quadratic curve written as a cubic one.
				pt c1 = cur + (controls[0] - cur) * (2.0 / 3.0);
				// With cur (0,0), control (3,3) and end (6,0) the cubic gets the control points
				// (2,2) and (4,2).
				pt c2 = q + (controls[0] - q) * (2.0 / 3.0);
				segs.push_back({ 'c', { c1.x, c1.y, c2.x, c2.y, q.x, q.y } });
			} else if (controls.empty()) {
				segs.push_back({ 'l', { q.x, q.y } });
			} else {
				fail(kErrPath, "A curve point follows more than two control points");
			}
			break;
		case kCircular: {
			// The circle runs through the start, control and end points after scaling, so it stays
			// a true circle when sx and sy differ.
			if (controls.size() != 1)
				fail(kErrPath, "A circular point needs exactly one control point before it");
			pt s = cur, c = controls[0], e = q;
			if (len(e - s) < 1e-9) {
				// Start and end meet: the whole circle with s and c on a diameter.
				pt m = (s + c) * 0.5;
				double r = len(c - s) / 2;
				if (r < 1e-9)
					break;
				double a0 = std::atan2(s.y - m.y, s.x - m.x);
				append_arc(segs, m, r, r, a0, 2 * kPi);
				break;
			}
			// Zero when the three points lie on one line. No circle passes through them then, and
			// the centre formula divides by d.
			double d = 2 * (s.x * (c.y - e.y) + c.x * (e.y - s.y) + e.x * (s.y - c.y));
			if (std::fabs(d) < 1e-12) {
				segs.push_back({ 'l', { e.x, e.y } });
				break;
			}
			double s2 = dot(s, s), c2 = dot(c, c), e2 = dot(e, e);
			pt o { (s2 * (c.y - e.y) + c2 * (e.y - s.y) + e2 * (s.y - c.y)) / d,
				(s2 * (e.x - c.x) + c2 * (s.x - e.x) + e2 * (c.x - s.x)) / d };
			double r = len(s - o);
			double as = std::atan2(s.y - o.y, s.x - o.x);
			double ac = std::atan2(c.y - o.y, c.x - o.x);
			double ae = std::atan2(e.y - o.y, e.x - o.x);
			auto ccw = [](double from, double to) {
				double a = to - from;
				while (a < 0)
					a += 2 * kPi;
				return a;
			};
			// Start at 0, end at 180 degrees: a control point at 90 lies within the sweep of 180,
			// which stays. One at 270 lies beyond it, so the sweep becomes -180.
			double sweep = ccw(as, ae);
			if (ccw(as, ac) > sweep)
				sweep -= 2 * kPi;  // the control point lies on the clockwise side
			append_arc(segs, o, r, r, as, sweep);
			break;
		}
		case kElliptical: {
			// An SVG-style arc without rotation: radius, clockwise, largearc.
			std::vector<double> radius;
			p.options.get_numbers("radius", radius, 1, 2);
			if (radius.empty())
				fail(kErrPath, "An elliptical point needs the option radius");
			double rx = std::fabs(radius[0]) * std::fabs(sx);
			double ry = std::fabs(radius.size() > 1 ? radius[1] : radius[0]) * std::fabs(sy);
			bool clockwise = false, large = false;
			p.options.get_bool("clockwise", clockwise);
			p.options.get_bool("largearc", large);
			pt s = cur, e = q;
			if (rx < 1e-9 || ry < 1e-9 || len(e - s) < 1e-9) {
				segs.push_back({ 'l', { e.x, e.y } });
				break;
			}
			double dx = (s.x - e.x) / 2, dy = (s.y - e.y) / 2;
			double lambda = dx * dx / (rx * rx) + dy * dy / (ry * ry);
			// Radii too small to span the two points grow until they just do: radius 5 for points
			// 20 apart gives lambda 4 and radius 10, with the centre midway.
			if (lambda > 1) {
				rx *= std::sqrt(lambda);
				ry *= std::sqrt(lambda);
			}
			double num = rx * rx * ry * ry - rx * rx * dy * dy - ry * ry * dx * dx;
			double den = rx * rx * dy * dy + ry * ry * dx * dx;
			// Rounding can take num slightly below zero when the radii only just fit; the square
			// root must not see that.
			double f = std::sqrt(std::max(0.0, num / den));
			bool sweepPositive = !clockwise;
			// Two ellipses of these radii pass through both points. The sign picks the centre that
			// gives the wanted size and direction.
			if (large == sweepPositive)
				f = -f;
			double cxp = f * rx * dy / ry, cyp = -f * ry * dx / rx;
			pt o { cxp + (s.x + e.x) / 2, cyp + (s.y + e.y) / 2 };
			double a0 = std::atan2((dy - cyp) / ry, (dx - cxp) / rx);
			double a1 = std::atan2((-dy - cyp) / ry, (-dx - cxp) / rx);
			double sweep = a1 - a0;
			// The difference of two angles may run the wrong way round: from 170 to -170 degrees
			// it is -340, which becomes 20 when the angle has to grow.
			if (sweepPositive && sweep < 0)
				sweep += 2 * kPi;
			if (!sweepPositive && sweep > 0)
				sweep -= 2 * kPi;
			append_arc(segs, o, rx, ry, a0, sweep);
			break;
		}
		}
		controls.clear();
		cur = q;
		// The next segment starts where the last one really ended, so rounding in an arc leaves no
		// gap. A circle that added nothing leaves cur in place.
		if (!segs.empty())
			cur = end_of(segs.back());
	}
	// Rounding waits until the sub-paths are complete, as a corner needs both neighbours. It works
	// on mapped coordinates, so the scale does not change the radius.
	if (round != 0) {
		for (auto& sp : result) {
			bool closed = false;
			if (sp.options)
				sp.options->get_bool("close", closed);
			round_corners(sp, round, closed);
		}
	}
	return result;
}

namespace {

// The value of a sub-path option: the move point's own, else the drawing's.
const optlist& pick(const optlist* own, const optlist& draw, const char* key)
{
	// The drawing's list may lack the key as well, so callers preset a default or test again.
	return own && own->has(key) ? *own : draw;
}

std::string signature(const optlist* own, const optlist& draw)
{
	// "close" is left out on purpose of grouping: it is applied to each sub-path separately and
	// does not split a group.
	static const char* kKeys[] = { "fill", "stroke", "fillcolor", "strokecolor", "linewidth", "linecap",
		"linejoin", "miterlimit", "dasharray", "dashphase", "fillrule" };
	std::string s;
	for (const char* k : kKeys) {
		const optlist& o = pick(own, draw, k);
		const optlist::entry* e = o.find(k);
		s += e ? (e->bare ? std::string("true") : e->value) : std::string("-");
		// The separator keeps neighbouring values apart, so "1" and "23" never read the same as
		// "12" and "3".
		s += '\x1f';
	}
	return s;
}

}  // namespace

void draw_path(canvas& cv, const pathobj& path, double x, double y, const optlist& opts,
		const color_context& colors)
{
	std::vector<double> scale;
	double sx = 1, sy = 1;
	if (opts.get_numbers("scale", scale, 1, 2)) {
		sx = scale[0];
		sy = scale.size() > 1 ? scale[1] : scale[0];
	}
	double round = 0;
	opts.get_number("round", round);
	std::vector<pathobj::subpath> geo = path.geometry(x, y, sx, sy, round);
	if (geo.empty())
		return;

	bool clip = false;
	opts.get_bool("clip", clip);
	auto evenodd = [&](const optlist* own) {
		int rule = 0;
		pick(own, opts, "fillrule").get_keyword("fillrule", { "winding", "evenodd" }, rule);
		return rule == 1;
	};
	auto emit = [&](const pathobj::subpath& sp) {
		for (auto& s : sp.segs) {
			if (s.op == 'm')
				cv.moveto(s.p[0], s.p[1]);
			else if (s.op == 'l')
				cv.lineto(s.p[0], s.p[1]);
			else
				cv.curveto(s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5]);
		}
		bool close = false;
		pick(sp.options, opts, "close").get_bool("close", close);
		if (close)
			cv.closepath();
	};
	if (clip) {
		for (auto& sp : geo)
			emit(sp);
		// All sub-paths form one clipping area, and the first one decides the fill rule. Nothing
		// is painted.
		cv.clip(evenodd(geo[0].options));
		return;
	}
	for (size_t i = 0; i < geo.size();) {
		std::string sig = signature(geo[i].options, opts);
		size_t j = i + 1;
		// Neighbours with equal options are painted by one operator, which lets an inner outline
		// cut a hole into an outer one. Options in the order A, A, B, A give three paintings, so
		// the stacking order holds.
		while (j < geo.size() && signature(geo[j].options, opts) == sig)
			++j;
		const optlist* own = geo[i].options;
		bool fill = false, stroke = false;
		pick(own, opts, "fill").get_bool("fill", fill);
		pick(own, opts, "stroke").get_bool("stroke", stroke);
		if (fill || stroke) {
			bool local = false;
			for (const char* k : { "fillcolor", "strokecolor", "linewidth", "linecap", "linejoin",
						 "miterlimit", "dasharray", "dashphase" })
				if (pick(own, opts, k).has(k))
					local = true;
			// Colours and line settings must be set before the first moveto, because PDF allows no
			// such operators between building a path and painting it.
			if (local) {
				cv.save();
				gstate& st = cv.state();
				std::vector<std::string> items;
				if (pick(own, opts, "fillcolor").get_items("fillcolor", items))
					st.fill = parse_color(items, *colors.spaces, colors.iccDefaults, "fillcolor");
				if (pick(own, opts, "strokecolor").get_items("strokecolor", items))
					st.stroke = parse_color(items, *colors.spaces, colors.iccDefaults, "strokecolor");
				// Each line option may come from the point or from the drawing.
				for (const char* k : { "linewidth", "linecap", "linejoin", "miterlimit", "dasharray",
							 "dashphase" }) {
					const optlist& o = pick(own, opts, k);
					if (o.has(k)) {
						optlist single;
						// parse_line_options takes a single list, but the options may come from
						// two, so each is parsed again into a list of its own.
						single = optlist::parse(std::string(k) + "={" + o.find(k)->value + "}");
						parse_line_options(single, st.line);
					}
				}
			}
			for (size_t k = i; k < j; ++k)
				emit(geo[k]);
			bool eo = evenodd(own);
			// PDF operators: B fills and strokes, f fills, S strokes; the star selects the
			// even-odd rule, which has no meaning for a stroke alone.
			cv.paint(fill && stroke ? (eo ? "B*" : "B") : fill ? (eo ? "f*" : "f") : "S");
			if (local)
				cv.restore();
		}
		i = j;
	}
}

double info_path(const pathobj& path, const std::string& keyword, const optlist& opts,
		std::string& typeName)
{
	const auto& pts = path.points();
	if (keyword == "numpoints")
		return static_cast<double>(pts.size());
	if (keyword == "px" || keyword == "py" || keyword == "type") {
		long n = 0;
		if (!opts.get_int("point", n))
			fail(kErrOptionValue, "Keyword '" + keyword + "' needs the option point");
		// Points count from 0: a path of 3 points takes 0 to 2.
		if (n < 0 || n >= static_cast<long>(pts.size()))
			fail(kErrOptionValue, "Option 'point' " + std::to_string(n) + " is out of range");
		if (keyword == "px")
			return pts[n].x;
		if (keyword == "py")
			return pts[n].y;
		// The type is answered through typeName, and the returned 0 carries no meaning.
		typeName = pathobj::type_name(pts[n].type);
		return 0;
	}
	std::vector<double> scale;
	double sx = 1, sy = 1;
	if (opts.get_numbers("scale", scale, 1, 2)) {
		sx = scale[0];
		sy = scale.size() > 1 ? scale[1] : scale[0];
	}
	// Measured from the origin and without rounded corners, so positions are relative to the
	// path's own reference point.
	auto geo = path.geometry(0, 0, sx, sy, 0);
	double x1 = 0, y1 = 0, x3 = 0, y3 = 0, length = 0;
	bool any = false;
	auto add = [&](double x, double y) {
		// The first point sets the box; starting from zeros would stretch it to the origin. An
		// empty path keeps 0 for every measure.
		if (!any) {
			x1 = x3 = x;
			y1 = y3 = y;
			any = true;
		}
		x1 = std::min(x1, x);
		x3 = std::max(x3, x);
		y1 = std::min(y1, y);
		y3 = std::max(y3, y);
	};
	for (auto& sp : geo) {
		double px = 0, py = 0;
		for (auto& s : sp.segs) {
			if (s.op == 'c') {
				// Curves are measured on 32 points of their course.
				double lx = px, ly = py;
				for (int k = 1; k <= 32; ++k) {
					double t = k / 32.0, u = 1 - t;
					double bx = u * u * u * px + 3 * u * u * t * s.p[0] + 3 * u * t * t * s.p[2] + t * t * t * s.p[4];
					double by = u * u * u * py + 3 * u * u * t * s.p[1] + 3 * u * t * t * s.p[3] + t * t * t * s.p[5];
					add(bx, by);
					// Adds up straight chords, so the length of a curve comes out slightly short,
					// never long.
					length += std::hypot(bx - lx, by - ly);
					lx = bx;
					ly = by;
				}
				px = s.p[4];
				py = s.p[5];
			} else {
				// A move changes the position without adding length.
				if (s.op == 'l')
					length += std::hypot(s.p[0] - px, s.p[1] - py);
				px = s.p[0];
				py = s.p[1];
				add(px, py);
			}
		}
	}
	if (keyword == "width")
		return x3 - x1;
	if (keyword == "height")
		return y3 - y1;
	if (keyword == "x1")
		return x1;
	if (keyword == "y1")
		return y1;
	if (keyword == "x3")
		return x3;
	if (keyword == "y3")
		return y3;
	if (keyword == "length")
		return length;
	// Reached only after geometry has run, so a malformed path reports its own error before an
	// unknown keyword does.
	fail(kErrParameter, "Unknown keyword '" + keyword + "' for path information");
}

}  // namespace pdfkit
