#include "items/strokes.h"

#include "base/runlimits.h"
#include "items/chierarchy.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "styles/ccolor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

bool known_line_style(const cstring& name, std::initializer_list<const char*> names)
{
	if (name == "0" || name == "1" || name == "2")
		return true;
	for (const char* n : names) {
		if (name == n)
			return true;
	}
	return false;
}

// A count of marks from a length ratio: 0 for NaN, and far inside the
// integer range however long the line or thin the weight.
long mark_count(double ratio) { return ToInt32(std::min(ratio, 1.0e15)); }

// A straight line in the current stroke colour, width and dash pattern.
void stroke_segment(PDF* p, double x1, double y1, double x2, double y2)
{
	PDF_moveto(p, x1, y1);
	PDF_lineto(p, x2, y2);
	PDF_stroke(p);
}

// More dots than kMaxMarksPerLine on one line (or than the page has left):
// round caps of a dash pattern with zero-length dashes put a dot of the
// weight at every period from the start; more than
// kMaxPatternRepeatsPerLine repeats (or than the page has left) are drawn
// solid. pageBudget: the page's dot shapes ran out, not the line's.
void draw_dots_bounded(PDF* p, long n, double period, double w, double x1, double y1, double x2, double y2,
	bool pageBudget, bool documentBudget)
{
	PDF_setlinewidth(p, w);
	if (static_cast<double>(n) > kMaxPatternRepeatsPerLine || !(period > 0)) {
		note_simplified(cstring(nullptr, "dotted stroke of %ld dots drawn solid (at most %g pattern repeats a line)",
			n, kMaxPatternRepeatsPerLine));
	} else if (take_page_pattern(static_cast<double>(n))) {
		if (pageBudget)
			note_page_simplified(documentBudget
					? cstring(nullptr, "dotted strokes beyond %ld dot shapes in the document drawn as dash patterns",
						  static_cast<long>(limit_of(run_limit::document_marks)))
					: cstring(nullptr, "dotted strokes beyond %ld dot shapes on the page drawn as dash patterns",
						  kMaxMarksPerPage));
		else
			note_simplified(cstring(nullptr,
				"dotted stroke of %ld dots drawn as a dash pattern (at most %ld dot shapes a line)", n,
				kMaxMarksPerLine));
		PDF_set_graphics_option(p, cstring(nullptr, "linecap=round dasharray={0 %f} dashphase=0", period).c_str());
	}
	stroke_segment(p, x1, y1, x2, y2);
}

}  // namespace

cstring normalize_stroke_type(const cstring& name)
{
	cstring t = name.tolower();
	if (t.compare(0, 6, "canned") == 0)
		t.erase(0, 6);
	return t;
}

bool is_dashed_stroke(const cstring& t)
{
	return t == "dashed" || t == "dash4x4" || t == "dash3x2" || t == "dash_long";
}

bool is_dotted_stroke(const cstring& t)
{
	return t == "dot" || t == "japanesedots";
}

stroke_lines get_stroke_lines(const cstring& t, double w, double rotation)
{
	stroke_lines s;
	const unsigned kOuter = 1 | 4, kAll = 1 | 2 | 4;
	if (t == "thinthin") {
		s.lines = kOuter;
		s.t1 = s.t3 = w / 6;
	} else if (t == "triple") {
		s.lines = kAll;
		s.t1 = s.t2 = s.t3 = w / 6;
	} else if (t == "thinthickthin") {
		s.lines = kAll;
		s.t1 = s.t3 = w / 9;
		s.t2 = w / 3.5;
	} else if (t == "thickthinthick") {
		s.lines = kAll;
		s.t1 = s.t3 = w / 3.5;
		s.t2 = w / 9;
	} else if (t == "thickthick") {
		s.lines = kOuter;
		s.t1 = s.t3 = w / 3;
	} else if (t == "thickthin" || t == "thinthick") {
		s.lines = kOuter;
		bool thickFirst = rotation < 180;
		if (t == "thinthick")
			thickFirst = !thickFirst;
		s.t1 = thickFirst ? w / 2 : w / 6;
		s.t3 = thickFirst ? w / 6 : w / 2;
	} else {
		s.lines = 2;
	}
	s.t2 = s.lines & 2 ? (s.t2 > 0 ? s.t2 : w) : 0;
	return s;
}

void draw_circle(PDF* p, double x, double y, double radius)
{
	if (!p)
		return;
	int path = PDF_add_path_point(p, -1, -radius, 0, "move", "");
	path = PDF_add_path_point(p, path, radius, 0, "control", "");
	path = PDF_add_path_point(p, path, -radius, 0, "circular", "");
	PDF_draw_path(p, path, x, y, "fill");
	PDF_delete_path(p, path);
}

void chierarchy::get_dashes(double& dash1, double& dash2, const cstring& strokeType, double istrokeW, double hypot,
	bool fullDashed)
{
	dash1 = dash2 = 1;
	const double w = istrokeW < 1 ? 1 : istrokeW;
	if (!is_dashed_stroke(strokeType))
		return;
	long n = mark_count(hypot / 12);
	if (strokeType == "dash4x4") {
		n = mark_count(hypot / 4 / w);
	} else if (strokeType == "dash3x2") {
		n = mark_count(hypot / 2.6 / w);
		if (w <= 1)
			n += 4;
		else if (w >= 23 && w < 24)
			n -= 2;
	}
	if (n <= 2)
		n = 3;
	if (n % 2 == 0)
		n += 1;
	const double d = hypot / static_cast<double>(n);
	dash1 = dash2 = 1.0 / static_cast<double>(n) + d;
	if (strokeType == "dash3x2") {
		dash1 = 1.2 * d;
		dash2 = 0.8 * d;
	} else if (strokeType == "dash_long") {
		dash1 = dash2 = 2;
	}
	// Stretch so that whole dash-gap pairs (and a closing dash when full)
	// fill the length. A length too short for one pair keeps the pattern:
	// the stretch would divide by zero or give negative lengths there.
	const double f = fullDashed ? 1 : 0;
	const double k = std::floor((hypot - dash1 * f) / (dash1 + dash2));
	if (k < 0 || 2 * k + f <= 0)
		return;
	const double r = (hypot - k * (dash2 + dash1) - dash1 * f) / (2 * k + f);
	dash1 += r;
	dash2 += r;
}

ErrorCode chierarchy::draw_stroke_line(PDF* p, const PMPoint& p1, const PMPoint& p2, double mir, double rotation,
	IDataBase* db, const stroke_style& style, bool fullDashed, bool drawEndBullets)
{
	if (!p)
		return -1;
	const double strokeW = style.weight;
	if (strokeW <= 0.000001 || p1 == p2)
		return 0;
	const cstring type = normalize_stroke_type(style.type);
	PDF_save(p);

	// Cap and join names the kit does not know are left out: the kit would
	// fail the whole export for them.
	cstring opts;
	if (!style.join.empty() && known_line_style(style.join, { "miter", "round", "bevel" }))
		opts += " linejoin=" + style.join;
	if (!style.cap.empty() && known_line_style(style.cap, { "butt", "round", "projecting" }))
		opts += " linecap=" + style.cap;
	if (style.miter >= 1)
		opts += cstring(nullptr, " miterlimit=%lf", style.miter);
	if (!opts.empty())
		PDF_set_graphics_option(p, opts.c_str());

	if (style.gapColor && style.gapColor->is_valid_color() && type != "solid") {
		draw_stroke_line(p, p1, p2, mir, rotation, db, stroke_style(strokeW, "solid", style.gapColor, style.gapTint),
			true, true);
	}

	if (!style.color || style.color->fName.tolower() == "none") {
		PDF_restore(p);
		return 0;
	}
	set_color(p, db, style.color, style.tint, "stroke");
	const double x1 = ToDouble(p1.x), y1 = ToDouble(p1.y), x2 = ToDouble(p2.x), y2 = ToDouble(p2.y);
	const double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
	const double len = std::sqrt(dx * dx + dy * dy);
	if (len <= 0) {
		// Points the tolerant comparison tells apart but that coincide.
		PDF_restore(p);
		return 0;
	}
	const double sina = dy / len, cosa = dx / len;

	if (is_dashed_stroke(type)) {
		double dash1 = 1, dash2 = 1;
		get_dashes(dash1, dash2, type, strokeW, len, fullDashed);
		const double repeats = len / (dash1 + dash2);
		if (repeats > kMaxPatternRepeatsPerLine) {
			note_simplified(cstring(nullptr, "dashed stroke drawn solid (more than %g dashes on a line)",
				kMaxPatternRepeatsPerLine));
		} else if (take_page_pattern(repeats)) {
			cstring dash(nullptr, "dasharray={%f %f}", dash1, dash2);
			if (!fullDashed)
				dash += cstring(nullptr, " dashphase=%f", dash1 / 2);
			PDF_set_graphics_option(p, dash.c_str());
		}
	}

	if (is_dotted_stroke(type)) {
		set_color(p, db, style.color, style.tint, "fill");
		const double r = strokeW / 2;
		if (strokeW >= len) {
			draw_circle(p, x1, y1, r);
		} else if (2 * strokeW >= len) {
			draw_circle(p, x1, y1, r);
			draw_circle(p, x2, y2, r);
		} else {
			const double L = len + strokeW * (sina + cosa);
			const long s = type == "japanesedots" ? 2 : 3;
			const long m = mark_count(L / strokeW);
			long n = m / s;
			if (1.0 / static_cast<double>(s) > static_cast<double>(n) * strokeW / L)
				n += 1;
			const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
			const bool lineBudget = n > kMaxMarksPerLine;
			const bool budgetOut = !lineBudget && n > 1 && !take_page_marks(n);
			if (lineBudget || budgetOut) {
				const bool documentBudget = budgetOut && document_budget_out();
				const double g = (L - static_cast<double>(n) * strokeW) / static_cast<double>(n - 1);
				draw_dots_bounded(p, n, g + strokeW, strokeW, x1, y1, x2, y2, !lineBudget, documentBudget);
				PDF_restore(p);
				return 0;
			}
			if (n > 1) {
				const double g = (L - static_cast<double>(n) * strokeW) / static_cast<double>(n - 1);
				for (long i = drawEndBullets ? 1 : 0; i <= n - 2; ++i) {
					const double step = static_cast<double>(i) * (g + strokeW);
					draw_circle(p, x1 + step * ux, y1 + step * uy, r);
				}
			}
			if (!drawEndBullets)
				draw_circle(p, x2, y2, r);
		}
		PDF_restore(p);
		return 0;
	}

	const stroke_lines sl = get_stroke_lines(type, strokeW, rotation);
	// The offsets lie across the segment when the signed differences have
	// the sign of the mirror factor; for the other diagonals the vertical
	// offset changes its sign so that the outer lines stay parallel beside
	// the centre line instead of sliding along it.
	const double prod = (x2 - x1) * (y2 - y1);
	const double ysign = prod != 0 && (prod > 0) != (mir > 0) ? -1 : 1;
	auto outer = [&](double t, double side) {
		const double ox = (strokeW - t) * sina / 2;
		const double oy = (strokeW - t) * cosa / 2 * mir * ysign;
		PDF_setlinewidth(p, t);
		stroke_segment(p, x1 + side * ox, y1 - side * oy, x2 + side * ox, y2 - side * oy);
	};
	if (sl.lines & 1)
		outer(sl.t1, 1);
	if (sl.lines & 2) {
		PDF_setlinewidth(p, sl.t2);
		stroke_segment(p, x1, y1, x2, y2);
	}
	if (sl.lines & 4)
		outer(sl.t3, -1);
	PDF_restore(p);
	return 0;
}
