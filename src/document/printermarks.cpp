/*
 * Turns the mark settings of a PDF preset into per-side margins, then paints those marks round a
 * trimmed page. init has to run before draw, since it fills the switches, offset, line width and
 * bleed that painting reads. The room reserved in init and the distances used while painting are
 * separate numbers that must agree, or marks end up outside the reserved margin. draw puts one
 * saved graphics state round all painting, so its helpers change colours and widths without
 * resetting them.
 */
#include "document/printermarks.h"

#include <cmath>
#include <utility>

#include "base/cfile.h"
#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/pdfsetup.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"

namespace {

// crop_room() in the header repeats this length as a plain 15, and kBleedMarkRoom is this length
// plus the 2.5 offset of the bleed marks; change them together.
constexpr double kMarkLength = 15.0;
// bar_room() counts on this size: 0.5 gap, 14 patch and 0.5 outline make its 15 points.
constexpr double kPatch = 14.0;

// The value when it is a finite number in [lo, hi], else fallback.
double sane(double v, double lo, double hi, double fallback)
{
	return std::isfinite(v) && v >= lo && v <= hi ? v : fallback;
}

void set_options(PDF* pdf, const char* options) { PDF_set_graphics_option(pdf, options); }

}  // namespace

// The bleed is stored and the margins are zeroed even without a preset path; the mark switches
// then keep their earlier values.
int printer_marks::init(const cstring& presetPath, const PMRect_& bleed)
{
	fMargins = PMRect_(0.0, 0.0, 0.0, 0.0);
	fCurrentBleed = bleed;
	if (presetPath.empty())
		return 0;
	const cstring prefs = helpers::get_pdf_prefs(presetPath);
	// Defaults go in before the lookups because a key that is absent or has no usable value leaves
	// its setting untouched.
	fCropMarks = fBleedMarks = fRegMarks = fColorBars = fPageInfo = false;
	fOffset = 6.0;
	fWeight = 0.25;
	if (prefs.empty())
		return 0;
	// Each key with the setting it fills (of the kind the key reads as).
	const std::pair<const char*, void*> kPrefs[] = {{"/AddCropMarks", &fCropMarks}, {"/AddBleedMarks", &fBleedMarks},
		{"/AddRegMarks", &fRegMarks}, {"/AddColorBars", &fColorBars}, {"/AddPageInfo", &fPageInfo},
		{"/MarksOffset", &fOffset}, {"/MarksWeight", &fWeight}};
	// The lookup writes through an untyped pointer, so each setting's type must match the kind its
	// key is parsed as: bool for the switches, double for offset and weight.
	for (const auto& [key, setting] : kPrefs)
		helpers::get_pdf_pref(prefs, key, setting);
	fOffset = sane(fOffset, 0.0, 144.0, 6.0);
	fWeight = sane(fWeight, 0.0, 12.0, 0.25);

	// Both arrays run left, top, right, bottom, so index 1 below is the top and 3 the bottom.
	PMReal* margin[4] = { &fMargins.left, &fMargins.top, &fMargins.right, &fMargins.bottom };
	const double side[4] = { ToDouble(bleed.left), ToDouble(bleed.top), ToDouble(bleed.right),
		ToDouble(bleed.bottom) };
	// A mark needing n outside the trim edge widens a side whose bleed is
	// smaller than n to at least n.
	auto need = [&](int s, double n) {
		// With offset 6, crop marks need 21: a bleed of 8 gives a margin of 21, while a bleed of
		// 30 already holds them and leaves the margin alone.
		if (side[s] < n && ToDouble(*margin[s]) < n)
			*margin[s] = n;
	};
	// This step assigns margins outright, so it must precede the need() calls, which only ever
	// raise them.
	if (fBleedMarks)
		for (int s = 0; s < 4; ++s)
			*margin[s] = side[s] > 0 ? kBleedMarkRoom : 0.0;
	for (int s = 0; s < 4; ++s) {
		if (fCropMarks)
			need(s, crop_room());
		if (fRegMarks)
			need(s, reg_room());
	}
	if (fColorBars)
		need(1, bar_room());
	if (fPageInfo)
		need(3, info_room());
	return 0;
}

void printer_marks::draw(PDF* pdf, double W, double H)
{
	if (!pdf || !fOwner || !any())
		return;
	PDF_save(pdf);
	if (fCropMarks) {
		const bool all[4] = { true, true, true, true };
		draw_marks(pdf, fOffset, 0, 0, W, H, all);
	}
	// The rectangle is the trim grown by the bleed. A side without bleed loses the lines pointing
	// outwards from it, but its corners keep those of the adjoining sides.
	if (fBleedMarks) {
		const double l = ToDouble(fCurrentBleed.left), t = ToDouble(fCurrentBleed.top);
		const double r = ToDouble(fCurrentBleed.right), b = ToDouble(fCurrentBleed.bottom);
		const bool sides[4] = { l > 0, t > 0, r > 0, b > 0 };
		draw_marks(pdf, 2.5, -l, -t, W + r, H + b, sides);
	}
	if (fRegMarks)
		draw_regs(pdf, W, H);
	if (fColorBars)
		draw_color_bars(pdf, W);
	if (fPageInfo)
		draw_infos(pdf, W, H);
	PDF_restore(pdf);
}

// Eight lines of 15 points at the corners of the rectangle, offset from it;
// a line reaching beyond a side is drawn only when sides[side] (left, top,
// right, bottom) is set.
void printer_marks::draw_marks(PDF* pdf, double offset, double left, double top, double right, double bottom,
	const bool sides[4])
{
	enum { kLeft, kTop, kRight, kBottom };
	const double o = offset, L = kMarkLength;
	// The wider tint 0 pass leaves a clear edge of half a point on either side of the line, which
	// keeps the mark readable over page content.
	for (int pass = 0; pass < 2; ++pass) {
		set_options(pdf, pass == 0 ? "strokecolor={spotname All 0} linecap=butt"
								   : "strokecolor={spotname All 1} linecap=butt");
		PDF_setlinewidth(pdf, pass == 0 ? fWeight + 1 : fWeight);
		auto line = [&](int side, double x1, double y1, double x2, double y2) {
			if (!sides[side])
				return;
			PDF_moveto(pdf, x1, y1);
			PDF_lineto(pdf, x2, y2);
		};
		line(kTop, left, top - o, left, top - o - L);
		line(kLeft, left - o, top, left - o - L, top);
		line(kBottom, left, bottom + o, left, bottom + o + L);
		line(kLeft, left - o, bottom, left - o - L, bottom);
		line(kTop, right, top - o, right, top - o - L);
		line(kRight, right + o, top, right + o + L, top);
		line(kBottom, right, bottom + o, right, bottom + o + L);
		line(kRight, right + o, bottom, right + o + L, bottom);
		PDF_stroke(pdf);
	}
}

void printer_marks::draw_regs(PDF* pdf, double W, double H)
{
	// The mark reaches 6 points from its centre, so it spans offset + 1 to offset + 13, the latter
	// being reg_room().
	const double d = fOffset + 7;
	draw_reg_mark(pdf, W / 2, -d);
	draw_reg_mark(pdf, W / 2, H + d);
	draw_reg_mark(pdf, -d, H / 2);
	draw_reg_mark(pdf, W + d, H / 2);
}

void printer_marks::draw_reg_mark(PDF* pdf, double x, double y)
{
	auto cross = [&](double r) {
		PDF_moveto(pdf, x - r, y);
		PDF_lineto(pdf, x + r, y);
		PDF_moveto(pdf, x, y - r);
		PDF_lineto(pdf, x, y + r);
		PDF_stroke(pdf);
	};
	for (int pass = 0; pass < 2; ++pass) {
		set_options(pdf, pass == 0 ? "strokecolor={spotname All 0} fillcolor={spotname All 0} linecap=butt"
								   : "strokecolor={spotname All 1} fillcolor={spotname All 1} linecap=butt");
		PDF_setlinewidth(pdf, pass == 0 ? fWeight + 1 : fWeight);
		cross(6);
		PDF_circle(pdf, x, y, 5);
		PDF_stroke(pdf);
		PDF_circle(pdf, x, y, 3);
		if (pass == 0)
			PDF_stroke(pdf);
		else
			PDF_fill(pdf);
	}
	// Comes last because it cuts a clear cross into the filled disc, which would otherwise cover
	// it.
	set_options(pdf, "strokecolor={spotname All 0} linecap=butt");
	PDF_setlinewidth(pdf, fWeight);
	cross(3);
}

// Two rows of eleven patches standing on the line fOffset above the trim
// edge: tints of "All" from the left, process colours from the right.
void printer_marks::draw_color_bars(PDF* pdf, double W)
{
	static const char* const kProcess[11] = { "cmyk 0.5 0.5 0.5 0", "cmyk 0.5 0 0 0", "cmyk 0 0.5 0 0",
		"cmyk 0 0 0.5 0", "cmyk 1 1 1 0", "cmyk 0 1 1 0", "cmyk 1 0 1 0", "cmyk 1 1 0 0", "cmyk 1 0 0 0",
		"cmyk 0 1 0 0", "cmyk 0 0 1 0" };
	const double y = -fOffset - 0.5;  // the patch outline stays above the edge too
	for (int i = 0; i <= 10; ++i) {
		const cstring tint(nullptr, "spotname All %f", 1.0 - 0.1 * i);
		draw_color(pdf, kPatch * i + 7, y, tint.c_str());
	}
	// Patches are placed leftwards from W - 7, so the first entry of kProcess is the rightmost.
	// Each row is 154 points long; on a page narrower than 322 the process patches cover some of
	// the tints.
	for (int i = 0; i <= 10; ++i)
		draw_color(pdf, W - 7 - kPatch * (i + 1), y, kProcess[i]);
}

// One patch with its bottom left corner at (x, y): it covers y - 14 to y.
void printer_marks::draw_color(PDF* pdf, double x, double y, const char* colour)
{
	PDF_setlinewidth(pdf, 1);
	// The inner braces keep a colour of several words together as one option value.
	const cstring options(nullptr, "strokecolor={spotname All 0.85} fillcolor={%s} linecap=projecting", colour);
	set_options(pdf, options.c_str());
	PDF_rect(pdf, x, y, kPatch, kPatch);
	PDF_closepath_fill_stroke(pdf);
}

void printer_marks::draw_infos(PDF* pdf, double W, double H)
{
	cstring title = "Untitled.vezi";
	cdocument* doc = fOwner->get_document();
	if (doc)
		title = cfile(doc->fPath).name() + cstring(nullptr, " %ld", static_cast<long>(doc->get_page_num(fOwner)));
	const cstring date = datetime(abbrevDateTime).write(abbrevDateTime);

	// With this error policy a missing font comes back as -1 instead of raising a kit exception,
	// so the export goes on without the line.
	const int font = PDF_load_font(pdf, "Helvetica-Bold", 0, "auto", "errorpolicy=return");
	if (font == -1) {
		const cstring message(nullptr, "Page information of the printer marks not written: font %s cannot be loaded (%s)",
			"Helvetica-Bold", PDF_get_errmsg(pdf));
		if (doc)
			doc->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, message);
		else
			CAlert::WarningAlert(message);
		return;
	}
	// Must name the same font and size as PDF_setfont below, or the date will not end 7 points
	// from the right edge.
	const cstring measure(nullptr, "font=%d fontsize=%f", font, 8.0);
	const double dateWidth = PDF_info_textline(pdf, date.c_str(), 0, "textwidth", measure.c_str());
	set_options(pdf, "fillcolor={spotname All 1} strokecolor={spotname All 0}");
	PDF_setlinewidth(pdf, fWeight);
	// Mode 2 fills and strokes the glyphs, giving the text a tint 0 outline.
	PDF_set_text_option(pdf, "textrendering=2");
	PDF_setfont(pdf, font, 8);
	// The baseline lies offset + 10 below the trim edge; info_room() adds 4 more for descenders.
	const double y = H + 10 + fOffset;
	PDF_set_text_pos(pdf, 7, y);
	PDF_show(pdf, title.c_str());
	PDF_set_text_pos(pdf, W - 7 - dateWidth, y);
	PDF_show(pdf, date.c_str());
	PDF_set_text_option(pdf, "textrendering=0");
}
