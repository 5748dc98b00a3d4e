/*
 * Strokes a page item's outline into a PDF by painting layers over each other, widest first.
 * draw_stroke works out the box of the stroke's centre line and the kit path, if there is one,
 * packs them into a stroke_pass and hands that to one of three stages, chosen by stroke type and
 * outline. The stages paint mainly through draw_stroke_path, which saves and restores the graphics
 * state around each layer. A stage may replace the path in the pass, so draw_stroke deletes
 * whichever path the pass holds at the end.
 */
#include "items/framestroke.h"

#include <cmath>

#include "items/item_paths.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace {

bool valid_color(ccolor* c) { return c && c->is_valid_color(); }

bool round_join(const cstring& join) { return join == "round" || join == "bevel"; }

// Works on its own copy of the box; a negative d makes the box larger.
PMRect_ inset(PMRect_ r, double d)
{
	r.Inset(d, d);
	return r;
}

void set_gstate(PDF* p, const cstring& opts) { PDF_set_gstate(p, PDF_create_gstate(p, opts.c_str())); }

}  // namespace

bool frame_stroke_widths(const cstring& strokeType, double w, double& gap, double& inner)
{
	gap = 0.0;
	inner = 0.0;
	if (strokeType == "triple") {
		// With w = 6 the gap line is 4 wide and leaves 1 of the full stroke on each side; the
		// inner line of 1 then splits the gap into two strips of 1.5.
		gap = 4 * w / 6;
		inner = w / 6;
	} else if (strokeType == "thinthin") {
		gap = 4 * w / 6;
	} else if (strokeType == "thinthickthin") {
		gap = 4 * w / 6;
		inner = w / 3.5;
	} else if (strokeType == "thickthick") {
		gap = w / 3;
	} else if (strokeType == "thickthinthick") {
		gap = w / 2.1;
		inner = w / 9;
	} else {
		return false;
	}
	return true;
}

bool frame_stroke_is_dashed(const cstring& t)
{
	return t == "dashed" || t == "dash4x4" || t == "dash3x2" || t == "dash_long";
}

bool frame_stroke_is_dotted(const cstring& t) { return t == "dot" || t == "japanesedots"; }

// Reads just the simple corner entry. The result starts with a blank so that it can be appended to
// other options, and it is empty when there is no corner data, no positive radius or no known
// corner type. A radius of 5 gives " round=5.000000" for "rounded" and " round=-5.000000" for
// "inverse".
cstring chierarchy::get_corner_opts(ccorner* corners)
{
	if (!corners || !corners->data())
		return cstring();
	const cstring type = corners->get_type(CornerEntries::kSimpleCorner);
	const double r = ToDouble(corners->data()->get_radius(CornerEntries::kSimpleCorner));
	if (r <= 0.0 || type == "nothing")
		return cstring();
	if (type == "rounded")
		return cstring(nullptr, " round=%f", r);
	if (type == "inverse")
		return cstring(nullptr, " round=-%f", r);
	return cstring();
}

// Builds the path and leaves it open for use: the caller must follow with a clip or a stroke. The
// radius o2 applies to all four corners.
void chierarchy::draw_round_rect(PDF* p, PMRect_ bbox, const PMReal& o2)
{
	if (!p)
		return;
	const double r = ToDouble(o2);
	const double L = ToDouble(bbox.left), T = ToDouble(bbox.top);
	const double R = ToDouble(bbox.right), B = ToDouble(bbox.bottom);
	PDF_moveto(p, L + r, T);
	PDF_lineto(p, R - r, T);
	PDF_arcn(p, R - r, T + r, r, 90, 0);
	PDF_lineto(p, R, B - r);
	PDF_arcn(p, R - r, B - r, r, 0, 270);
	PDF_lineto(p, L + r, B);
	PDF_arcn(p, L + r, B - r, r, 270, 180);
	PDF_lineto(p, L, T + r);
	PDF_arcn(p, L + r, T + r, r, 180, 90);
}

ErrorCode chierarchy::draw_stroke_path(PDF* p, PMRect_& bb, int path, ccolor* col, double tint, double linewidth,
	const cstring& cornerOpts, const cstring& action, bool scalePath)
{
	if (!p)
		return -1;
	// Nothing to draw counts as success, so a stage can pass a null gap colour and carry on with
	// its next layer.
	if (linewidth <= 0.0 || !col)
		return 0;
	PDF_save(p);
	// The item's own shape is scaled to its box and placed on bb; rectangles
	// and corner paths are drawn from the corner fOrigin names.
	const bool shape = path != -1 && scalePath;
	// This flips the y axis, which is why the top is handed on as -t below. The restore at the end
	// takes the flip back.
	if (!shape)
		PDF_scale(p, 1, -1);
	PDF_setlinewidth(p, linewidth);
	set_color(p, fUIDRef.fDB, col, tint, action);
	const cstring opts = action + " " + cornerOpts;
	if (shape) {
		PMReal sx(1.0), sy(1.0);
		get_path_scale(p, path, sx, sy, kStrokePath);
		draw_path_on_box(p, path, ToDouble(bb.left), ToDouble(bb.top), ToDouble(sx), ToDouble(sy), opts);
	} else {
		double l = ToDouble(bb.left), t = ToDouble(bb.top);
		double w = ToDouble(bb.Width()), h = ToDouble(bb.Height());
		// Starting from the bottom or the right edge needs a negative height or width, so that the
		// outline still runs back over the same box.
		if (fOrigin == "lb" || fOrigin == "rb") {
			t = ToDouble(bb.bottom);
			h = -h;
		}
		if (fOrigin == "rt" || fOrigin == "rb") {
			l = ToDouble(bb.right);
			w = -w;
		}
		if (path == -1) {
			PDF_rect(p, l, -t, w, h);
			PDF_stroke(p);
		} else {
			draw_path_upright(p, path, l, -t, opts);
		}
	}
	PDF_restore(p);
	return 0;
}

// What the stages of one draw_stroke call share: the outline (its box, the
// box at the origin, the kit path of a shape or a corner rectangle) and how
// it is stroked.
struct chierarchy::stroke_pass {
	PDF* p;
	const stroke_style& style;
	double W;
	ccolor* col;
	ccorner* corners;
	int32 align;
	PMRect_ bb;
	PMRect_ bb0;
	// -1 stands for a plain rectangle without a kit path. Any other value is a handle that
	// draw_stroke deletes once the stage has returned.
	int path;
	bool isPath;
	bool cornerPath;
	cstring cornerOpts;
	PMPoint itemScale;
};

ErrorCode chierarchy::draw_stroke(PDF* p, ccorner* corners, const stroke_style& style, bool is_blue, double opacity)
{
	if (!p)
		return -1;
	if (style.weight <= 0.0)
		return 0;
	const double W = style.weight;
	int32 align = 0;
	PMRect_ bb = get_bbox(kOuterPath, &align);
	if (is_blue) {
		// Alignment 1 lies inside the frame edge and 2 outside it, so each choice here picks the
		// box of the frame edge itself.
		bb = get_bbox(align == 1 ? kOuterPath : align == 2 ? kInnerPath : kStrokePath, nullptr);
		align = 0;
	}
	const PMPoint itemScale = get_scale(true);
	// A mirrored, unrotated item is drawn one box height further up.
	auto place = [&](PMRect_& r) {
		if (ToDouble(fRotation) == 0.0 && ToDouble(itemScale.y) < 0.0)
			r.MoveRel(0.0, r.Height() * itemScale.y);
	};
	// The outer box is the stroke's outer edge; half the weight further in is its centre line.
	// With W = 4 the line is centred 2 inside the box and covers 0 to 4.
	bb = inset(bb, W / 2);
	place(bb);
	// Corner rectangles are built at the origin, because draw_stroke_path moves them to their
	// place on bb.
	PMRect_ bb0 = bb;
	bb0.MoveTo(0.0, 0.0);

	int path = get_path(p, 1.0, nullptr);
	const bool isPath = path != -1;
	// The pass only points to this colour, so it has to live until the stage has returned.
	ccolor fallback(cstring(), "cmyk", 0.0, 1.0, 1.0, 0.0, IID_ISTROKECOLOR);
	ccolor* col = style.color;
	if (isPath && align != 0) {
		CAlert::ErrorAlert("# Inner and outer strokes not supported for path shapes");
		CAlert::ErrorAlert(cstring(nullptr, "\tDrawing centered RED stroke for frame %ld.", fUIDRef.fUID.uid));
		CAlert::ErrorAlert("\tPlease change the strokes alignment and try again.");
		col = &fallback;
		align = 0;
		// Centred on the path: the outline's centre rectangle is the box.
		bb = get_bbox(kStrokePath, nullptr);
		// The box was just read anew, so the shift for mirrored items must be applied again.
		place(bb);
	}
	const bool heavyCorners = !isPath && corners && corners->get_complexity() == ccorner::kHeavy;
	if (heavyCorners)
		path = get_rect_path(p, bb0, corners, W, align, style.cap, W);

	cstring lineOpts;
	if (!style.join.empty())
		lineOpts += " linejoin=" + style.join;
	if (!style.cap.empty())
		lineOpts += " linecap=" + style.cap;
	// PDF allows no miter limit below 1, so smaller values leave the current one in force.
	if (style.miter >= 1.0)
		lineOpts += cstring(nullptr, " miterlimit=%lf", style.miter);
	if (!lineOpts.empty())
		PDF_set_graphics_option(p, lineOpts.c_str());

	stroke_pass s{p, style, W, col, corners, align, bb, bb0, path, isPath, !isPath && path != -1,
		isPath ? get_corner_opts(corners) : cstring(), itemScale};
	ErrorCode result = 0;
	if (!frame_stroke_is_dashed(style.type) && !frame_stroke_is_dotted(style.type))
		result = stroke_solid_kinds(s);
	else if (!isPath && !s.cornerPath)
		result = stroke_dashed_rect(s, opacity);
	else if (frame_stroke_is_dashed(style.type))
		result = stroke_dashed_outline(s);
	// Delete s.path and not the local path: the solid stage may already have deleted that one and
	// put a new path in the pass.
	if (s.path != -1)
		PDF_delete_path(p, s.path);
	return result;
}

// Solid and multi-line types: the full width, then the gap colour and an
// inner line over it; "thickthin" and "thinthick" rectangles as two nested
// rectangles (corner rectangles: the gap between them).
ErrorCode chierarchy::stroke_solid_kinds(stroke_pass& s)
{
	PDF* p = s.p;
	const stroke_style& style = s.style;
	const double W = s.W;
	ccolor* col = s.col;
	// Replaces the corner path by one for another line weight. The old handle is freed first and
	// the new one stored in the pass, so one path at a time is held.
	auto rebuild = [&](const PMRect_& r, double outset, double weight) {
		if (s.path != -1)
			PDF_delete_path(p, s.path);
		s.path = get_rect_path(p, r, s.corners, outset, s.align, style.cap, weight);
	};
	auto stroke = [&](PMRect_& r, int path, ccolor* c, double tint, double width, bool scalePath) {
		return draw_stroke_path(p, r, path, c, tint, width, s.cornerOpts, "stroke", scalePath);
	};
	double gapW = 0.0, innerW = 0.0;
	ErrorCode result = stroke(s.bb, s.path, col, style.tint, W, s.isPath);
	// The full-width stroke is already complete for "solid". Types that match no branch below, and
	// "thickthin" or "thinthick" on a path shape, also stay as this single line.
	if (result != 0 || style.type == "solid") {
	} else if (frame_stroke_widths(style.type, W, gapW, innerW)) {
		if (s.cornerPath)
			rebuild(s.bb0, W, gapW);
		result = stroke(s.bb, s.path, style.gapColor, style.gapTint, gapW, s.isPath);
		if (result == 0 && innerW > 0.0) {
			if (s.cornerPath)
				rebuild(s.bb0, W, innerW);
			result = stroke(s.bb, s.path, col, style.tint, innerW, s.isPath);
		}
	} else if ((style.type == "thickthin" || style.type == "thinthick") && !s.isPath) {
		const bool thinthick = style.type == "thinthick";
		if (!s.cornerPath) {
			PMRect_ gapRect = inset(s.bb, W / 6);
			result = stroke(gapRect, -1, style.gapColor, style.gapTint, W, false);
			if (result == 0 && valid_color(col)) {
				PMRect_ o = inset(get_bbox(kOuterPath, nullptr), W / 2);
				const PMRect_ o0 = o;
				const bool mirrored = ToDouble(s.itemScale.y) < 0.0 && ToDouble(fRotation) == 0.0;
				// PDF_rect is given the lower edge, so the box moves down by its height and its
				// top becomes the old bottom. o0 keeps the unmoved box for draw_round_rect, which
				// takes the top edge.
				o.MoveRel(0.0, mirrored ? 0.0 : ToDouble(o.Height()));
				double t1 = W / 2, t3 = W / 6;
				if (thinthick)
					std::swap(t1, t3);
				const double ol = ToDouble(o.left), ot = ToDouble(o.top);
				const double ow = ToDouble(o.Width()), oh = ToDouble(o.Height());
				set_color(p, fUIDRef.fDB, col, style.tint, "stroke");
				// x is the distance from the centre line to the middle of the outer line. With W =
				// 12, t1 = 6 gives x = 3, covering 0 to 6 outwards; below, t3 = 2 gives x = 5,
				// covering 4 to 6 inwards. The 4 between them remain gap.
				double x = (W - t1) / 2;
				PDF_setlinewidth(p, t1);
				if (round_join(style.join))
					draw_round_rect(p,
						PMRect_(o0.left - x, o0.top - x, o0.left + o0.Width() + x, o0.top + o0.Height() + x), x);
				else
					PDF_rect(p, ol - x, ot + x, ow + 2 * x, oh + 2 * x);
				PDF_stroke(p);
				x = (W - t3) / 2;
				PDF_setlinewidth(p, t3);
				PDF_rect(p, ol + x, ot - x, ow - 2 * x, oh - 2 * x);
				PDF_stroke(p);
			}
		} else {
			const double g = W / 3;
			// With W = 12 the gap is 4 wide and its middle lies 2 inside the centre line for
			// "thickthin", 2 outside for "thinthick". The full-width stroke underneath shows on
			// both sides as the two lines.
			PMRect_ r = inset(s.bb0, thinthick ? -g / 2 : g / 2);
			rebuild(r, thinthick ? W + g : g, g);
			result = stroke(s.bb, s.path, style.gapColor, style.gapTint, g, false);
		}
	}
	return result;
}

// Dashed and dotted rectangles: corner squares and four sides under a clip
// to the outer edge of the stroke. Always 0.
ErrorCode chierarchy::stroke_dashed_rect(stroke_pass& s, double opacity)
{
	PDF* p = s.p;
	const stroke_style& style = s.style;
	const double W = s.W;
	ccolor* col = s.col;
	IDataBase* db = fUIDRef.fDB;
	const bool dashed = frame_stroke_is_dashed(style.type);
	int32 a2 = 0;
	PMRect_ c = inset(get_bbox(kOuterPath, &a2), W / 2);
	// The clip set below can only be undone by restoring this state.
	PDF_save(p);
	const PMRect_ outer = get_bbox(kOuterPath, nullptr);
	if (dashed) {
		PDF_setlinewidth(p, 0.2);
		if (round_join(style.join))
			draw_round_rect(p, outer, W / 2);
		else
			PDF_rect(p, ToDouble(c.left) - W / 2, ToDouble(c.bottom) + W / 2, ToDouble(c.Width()) + W,
				ToDouble(c.Height()) + W);
		PDF_clip(p);
	} else {
		PDF_setlinewidth(p, W);
		draw_round_rect(p, outer, W / 2);
		PDF_clip(p);
		c = get_bbox(kStrokePath, nullptr);
		// The stroke path is the frame edge here, so the centre line lies half a weight inside it
		// for alignment 1 and half a weight outside for 2.
		if (a2 == 1)
			c = inset(c, W / 2);
		else if (a2 == 2)
			c = inset(c, -W / 2);
	}
	// "dash_long" has the line's own colour between its dashes, at the gap tint.
	ccolor* gapColor = style.type == "dash_long" ? col : style.gapColor;
	draw_stroke_path(p, s.bb, -1, gapColor, style.gapTint, W, s.cornerOpts, "stroke", false);
	if (valid_color(col)) {
		set_color(p, db, col, style.tint, "fill");
		const double cl = ToDouble(c.left), ct = ToDouble(c.top);
		const double cr = ToDouble(c.right), cb = ToDouble(c.bottom);
		double off = 0.0;
		bool opened = false;
		if (dashed) {
			if (opacity >= 0.0) {
				PDF_save(p);
				set_gstate(p, cstring(nullptr, "opacityfill=%f", opacity));
			}
			const double corners4[4][2] = {{cl, ct}, {cl, cb}, {cr, ct}, {cr, cb}};
			for (const auto& q : corners4) {
				// Adding W / 2 to y gives the lower edge, which centres the square on the corner
				// point.
				PDF_rect(p, q[0] - W / 2, q[1] + W / 2, W, W);
				PDF_fill(p);
			}
			if (opacity >= 0.0)
				PDF_restore(p);
			// Dashed sides start where the corner squares end: with W = 4 a square reaches 2 past
			// the corner point and the side begins at 2. Dotted sides keep 0 and run from corner
			// point to corner point.
			off = W / 2;
		} else if (opacity >= 0.0) {
			PDF_save(p);
			set_gstate(p, cstring(nullptr, "opacityfill=%f", opacity));
			// For dots the opacity has to last over all four sides, so this save is closed after
			// the loop; for dashes it covers just the corner squares.
			opened = true;
		}
		struct side {
			double x1, y1, x2, y2;
			bool bullets;
		};
		const side sides[4] = {
			{cl + off, ct, cr - off, ct, true},
			{cr, ct + off, cr, cb - off, false},
			{cl + off, cb, cr - off, cb, true},
			{cl, ct + off, cl, cb - off, false},
		};
		stroke_style line = style;
		line.weight = W;
		line.color = col;
		// The gap colour already lies under all four sides, so the copied style leaves it out.
		line.gapColor = nullptr;
		line.gapTint = -1.0;
		for (const side& sd : sides)
			draw_stroke_line(p, PMPoint(sd.x1, sd.y1), PMPoint(sd.x2, sd.y2), 1.0, ToDouble(fRotation), db, line,
				false, sd.bullets);
		if (opened)
			PDF_restore(p);
	}
	PDF_restore(p);
	return 0;
}

// Dashed outlines of paths and corner rectangles: the gap colour under the
// whole outline, then the dashes.
ErrorCode chierarchy::stroke_dashed_outline(stroke_pass& s)
{
	PDF* p = s.p;
	const stroke_style& style = s.style;
	const double W = s.W;
	ErrorCode result =
		draw_stroke_path(p, s.bb, s.path, style.gapColor, style.gapTint, W, s.cornerOpts, "stroke", s.isPath);
	if (result != 0)
		return result;
	double d1 = 0.0, d2 = 0.0;
	const double h = ToDouble(s.bb.Height()), w = ToDouble(s.bb.Width());
	get_dashes(d1, d2, style.type, W, std::sqrt(h * h + w * w), true);
	PDF_save(p);
	// The outline is about as long as the box's perimeter.
	const double repeats = 2 * (std::fabs(w) + std::fabs(h)) / (d1 + d2);
	if (repeats > kMaxPatternRepeatsPerLine)
		note_simplified(
			cstring(nullptr, "dashed outline drawn solid (more than %g dashes)", kMaxPatternRepeatsPerLine));
	else if (take_page_pattern(repeats))
		PDF_set_graphics_option(p, cstring(nullptr, "dasharray={%f %f} dashphase={%f}", d1, d2, 0.0).c_str());
	result = draw_stroke_path(p, s.bb, s.path, s.col, style.tint, W, s.cornerOpts, "stroke", s.isPath);
	// Drops the dash array, so that later strokes are not dashed too.
	PDF_restore(p);
	return result;
}
