// The text calls of the kit's C interface: fonts and text lines, text flows
// and tables (pdf_api.h).

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_fit.h"
#include "pdfkit/kit_table.h"
#include "pdfkit/kit_text.h"
#include "pdfkit/kit_textflow.h"
#include "pdfkit/kit_textpath.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"
#include "pdfkit/pdf_api_entry.h"

#include <cmath>
#include <string>
#include <string_view>

using namespace pdfkit;
using namespace pdfkit::api_entry;

// --- Fonts and text lines -----------------------------------------------------

int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding, const char* optlist_)
{
	// A handle call: with the return policy in force a failure answers -1 instead of throwing. The
	// call's own errorpolicy is read right after the parse, so a bad name or a failed load obeys
	// it, while a list that does not parse falls back to the policy in the kit's options.
	return trap(p, "PDF_load_font", true, [&] {
		optlist opts = optlist::parse(optlist_);
		call_policy(p, opts);
		std::string name = text_arg(fontname, len, "Font name");
		std::string enc = encoding ? encoding : "auto";
		return p->fFonts.load(name, enc, opts, p->fOptions.searchPath);
	});
}

double PDF_info_font(PDF* p, int fonthandle, const char* keyword, const char* optlist_)
{
	return trap(p, "PDF_info_font", false, [&] {
		optlist opts = optlist::parse(optlist_);
		font& f = p->fFonts.get(fonthandle);
		std::string key = text_arg(keyword, 0, "Keyword");
		double size = 1;
		opts.get_number("fontsize", size);
		// Font metrics count in thousandths of the font size, so a capheight of 700 at fontsize 12
		// answers 8.4. With no fontsize the size is 1, and the same font answers 0.7.
		double k = size / 1000.0;
		if (key == "ascender")
			return f.ascender() * k;
		if (key == "descender")
			return f.descender() * k;
		if (key == "capheight")
			return f.capheight() * k;
		if (key == "xheight")
			return f.xheight() * k;
		// The angle and the counts do not grow with the size, so k is left out from here on.
		if (key == "italicangle")
			return f.italicangle();
		if (key == "unitsperem")
			return static_cast<double>(f.unitsperem());
		if (key == "numglyphs")
			return static_cast<double>(f.numglyphs());
		// A double cannot carry a string, so the answer is the number intern gives for it. The
		// casts are needed because the lambda names no return type: its returns must all deduce to
		// the same one.
		if (key == "fonttype")
			return static_cast<double>(p->intern(f.fonttype()));
		if (key == "fontname")
			return static_cast<double>(p->intern(f.psname()));
		if (key == "fontfile")
			return static_cast<double>(p->intern(f.path()));
		fail(kErrParameter, "Unknown keyword '" + key + "' for font information");
	});
}

void PDF_setfont(PDF* p, int fonthandle, double fontsize)
{
	trap(p, "PDF_setfont", false, [&] {
		// The font itself is not used here. The lookup comes first so that a handle it rejects
		// leaves the current font and size as they were.
		p->fFonts.get(fonthandle);
		// Written as a negated comparison because NaN compares false with everything: fontsize <=
		// 0 would let it through. Infinity passes the comparison and is caught by isfinite.
		if (!(fontsize > 0) || !std::isfinite(fontsize))
			fail(kErrParameter, "Font size " + num(fontsize) + " must be above 0");
		textstate& ts = p->state_canvas().state().text;
		ts.font = fonthandle;
		ts.size = fontsize;
	});
}

void PDF_set_text_pos(PDF* p, double x, double y)
{
	trap(p, "PDF_set_text_pos", false, [&] {
		// Both coordinates are checked before either is stored, so a failing call never moves the
		// position halfway.
		finite(x, "Coordinate");
		finite(y, "Coordinate");
		gstate& st = p->state_canvas().state();
		st.textx = x;
		st.texty = y;
	});
}

void PDF_show2(PDF* p, const char* text, int len)
{
	trap(p, "PDF_show2", false, [&] {
		if (!text)
			fail(kErrParameter, "Text must not be null");
		canvas& cv = p->drawing(false);
		gstate& st = cv.state();
		text_context ctx = p->text_ctx();
		text_line line = measure_text(text, len, st.text, ctx);
		// The mirroring applies before the shift, so the glyphs flip about their own baseline and
		// the position stays put. On a top-down page a point 10 above the baseline at (50, 100)
		// becomes (0, -10) and lands at (50, 90), which is higher on the page.
		matrix tm = matrix::translate(st.textx, st.texty);
		if (cv.topdown())
			tm = tm.after(matrix::scale(1, -1));
		// The drawing works on a copy, so what it does to the state it is handed stays out of the
		// canvas's own.
		gstate copy = st;
		show_text(cv, p->doc().pdf(), line, copy, tm);
		st.textx += line.width;
	});
}

void PDF_show(PDF* p, const char* text)
{
	// Failures are recorded under the name PDF_show2, since the trap runs there.
	PDF_show2(p, text, 0);
}

void PDF_set_text_option(PDF* p, const char* optlist_)
{
	trap(p, "PDF_set_text_option", false, [&] {
		optlist opts = optlist::parse(optlist_);
		text_context ctx = p->text_ctx();
		if (p->fDoc) {
			// Here the options go into the current state itself and hold for later text calls,
			// unlike those of a fitted line, which work on a copy.
			apply_text_options(opts, p->state_canvas().state(), ctx);
		} else {
			// Without a document the options are checked only.
			gstate dummy;
			apply_text_options(opts, dummy, ctx);
		}
	});
}

namespace {

struct fitted_line {
	text_line line;
	placement pl;
	gstate st;
	// Height before the fitting scales it; pl.height() is the one after.
	double boxheight = 0;
};

// Measures and places one line for both PDF_fit_textline and PDF_info_textline, so the figures
// reported come from the same steps as the drawing. The base state is copied, which keeps the
// call's options from outliving the call.
fitted_line fit_line(PDF* p, const char* text, int len, const optlist& opts, const gstate& base)
{
	fitted_line r;
	r.st = base;
	text_context ctx = p->text_ctx();
	// The options must be in the state before measuring, because the font and size they may set
	// decide the width and the box.
	apply_text_options(opts, r.st, ctx);
	r.line = measure_text(text, len, r.st.text, ctx);
	r.boxheight = r.line.f->capheight() / 1000.0 * r.line.size;
	r.pl = fit_object(r.line.width, r.boxheight, opts, false);
	return r;
}

}  // namespace

void PDF_fit_textline(PDF* p, const char* text, int len, double x, double y, const char* optlist_)
{
	trap(p, "PDF_fit_textline", false, [&] {
		optlist opts = optlist::parse(optlist_);
		finite(x, "Coordinate");
		finite(y, "Coordinate");
		if (!text)
			fail(kErrParameter, "Text must not be null");
		canvas& cv = p->drawing(false);
		fitted_line f = fit_line(p, text, len, opts, cv.state());
		optlist pathItems;
		// A line on a path takes its place from the path, x, y and the start offset. The placement
		// worked out by fit_line is not handed on.
		if (opts.get_list("textpath", pathItems)) {
			textpath_spec tp = read_textpath(pathItems);
			show_text_on_path(cv, p->doc().pdf(), f.line, f.st, get_path(p, tp.path), x, y, tp.startoffset);
			return;
		}
		// The text box is the line's advance by its cap height, with the
		// baseline at its bottom; the scale of the fitting goes into the text
		// matrix, the line's own horizscaling into Tz.
		matrix tm = placement_matrix(f.pl, x, y, cv.topdown());
		bool isolated = f.pl.clip;
		// PDF can undo a clip only by restoring a saved graphics state, hence the save and restore
		// around the drawing. The position and the page's direction now go into the concatenated
		// box matrix, so the text matrix is replaced by one holding just the offset and scale
		// inside the box. Keeping the earlier one would apply the placement twice.
		if (isolated) {
			cv.save();
			cv.concat(box_matrix(f.pl, x, y, cv.topdown()));
			cv.ops() += clip_ops(f.pl);
			tm = matrix::translate(f.pl.ox, f.pl.oy).after(matrix::scale(f.pl.sx, f.pl.sy));
		}
		show_text(cv, p->doc().pdf(), f.line, f.st, tm);
		if (isolated)
			cv.restore();
	});
}

double PDF_info_textline(PDF* p, const char* text, int len, const char* keyword, const char* optlist_)
{
	return trap(p, "PDF_info_textline", false, [&] {
		optlist opts = optlist::parse(optlist_);
		std::string key = text_arg(keyword, 0, "Keyword");
		if (!text)
			fail(kErrParameter, "Text must not be null");
		// Without a document the line is measured from a default state, so a line can be measured
		// before any page exists.
		gstate base;
		if (p->fDoc)
			base = p->state_canvas().state();
		fitted_line f = fit_line(p, text, len, opts, base);
		double size = f.line.size;
		// textwidth, textheight and fontsize are the values before fitting, width and height those
		// after it.
		if (key == "textwidth")
			return f.line.width;
		if (key == "textheight")
			return f.boxheight;
		if (key == "width")
			return f.pl.width();
		if (key == "height")
			return f.pl.height();
		if (key == "scalex")
			return f.pl.sx;
		if (key == "scaley")
			return f.pl.sy;
		if (key == "fontsize")
			return size;
		// The vertical metrics include the fitting's scale: a cap height of 700 at size 12 with sy
		// 0.5 answers 4.2, while textheight stays 8.4.
		if (key == "ascender")
			return f.line.f->ascender() / 1000.0 * size * f.pl.sy;
		if (key == "capheight")
			return f.line.f->capheight() / 1000.0 * size * f.pl.sy;
		if (key == "xheight")
			return f.line.f->xheight() / 1000.0 * size * f.pl.sy;
		if (key == "descender")
			return f.line.f->descender() / 1000.0 * size * f.pl.sy;
		if (key == "numglyphs")
			return static_cast<double>(f.line.run.glyphs.size());
		if (key == "unmappedchars")
			return static_cast<double>(f.line.unmapped);
		if (key == "pathlength") {
			optlist pathItems;
			double start = 0;
			if (opts.get_list("textpath", pathItems))
				start = read_textpath(pathItems).startoffset;
			return start + f.line.width;
		}
		fail(kErrParameter, "Unknown keyword '" + key + "' for text line information");
	});
}

// --- Text flows -----------------------------------------------------------------

int PDF_add_textflow(PDF* p, int textflow, const char* text, int len, const char* optlist_)
{
	// Not trapped as a handle call although it answers a handle, so a failure throws under either
	// policy.
	return trap(p, "PDF_add_textflow", false, [&] {
		// The list stays as it is until the next add: adding parses no
		// list through this memo.
		thread_local optlist_memo added;
		const optlist& opts = added.parse(optlist_ ? optlist_ : "");
		flowstore& fs = *p->fFlows;
		if (textflow != -1) {
			fs.flow(textflow).add(*p, text, len, opts);
			return textflow;
		}
		// The caller never learns the handle of a new flow whose first text fails, so the flow is
		// deleted before the failure goes on. A flow that was there before is kept.
		int h = fs.new_flow();
		try {
			fs.flow(h).add(*p, text, len, opts);
		} catch (...) {
			fs.delete_flow(h);
			throw;
		}
		return h;
	});
}

namespace {

// The fit of PDF_fit_textflow (inside the caller's trap): its answer.
const std::string& fit_flow(PDF* p, textflow& flow, double llx, double lly, double urx, double ury,
		const char* optlist_)
{
	// A fit reads its list before it lays out or draws anything, and
	// calls no kit function that parses through this memo.
	thread_local optlist_memo fitted;
	const std::string_view text = optlist_ ? optlist_ : "";
	// A text fitted up to one mark after the other names the mark at the
	// end of the list: the list in front of it is read as it was for the
	// marks before (and, where it does not parse alone, the whole list).
	long mark = 0;
	// For a list ending in returnatmark=7 the text in front is parsed and 7 travels separately in
	// mark. The call for mark 8 then hands the memo the same text again.
	const size_t at = optlist::last_int_at(text, "returnatmark", mark);
	const optlist* front = nullptr;
	if (at != std::string_view::npos) {
		try {
			// A failure here is swallowed and front stays null, so the whole list is parsed below
			// and any error in it is reported from there. That also means the memo is not parsed
			// again while front points into it.
			front = &fitted.parse(text.substr(0, at));
		} catch (const kit_failure&) {
		}
	}
	if (front)
		return flow.fit(*p, llx, lly, urx, ury, *front, true, -1, &mark);
	return flow.fit(*p, llx, lly, urx, ury, fitted.parse(text));
}

}  // namespace

const char* PDF_fit_textflow(PDF* p, int textflow, double llx, double lly, double urx, double ury,
		const char* optlist_)
{
	// The pointer leads into the string the fit hands back by reference, not into a copy, so it
	// lasts no longer than that string does unchanged.
	return trap(p, "PDF_fit_textflow", false,
		[&] { return fit_flow(p, p->fFlows->flow(textflow), llx, lly, urx, ury, optlist_).c_str(); });
}

const char* PDF_fit_textflow_extent(PDF* p, int textflow, double llx, double lly, double urx, double ury,
		const char* optlist_, PDF_fit_extent* extent)
{
	return trap(p, "PDF_fit_textflow_extent", false, [&] {
		// Checked ahead of the fit, so that a null extent fails before anything is drawn.
		if (!extent)
			fail(kErrParameter, "Extent must not be null");
		// The parameter textflow hides the type of the same name, hence the qualified names. The
		// extent is read from this same flow after the fit, and the caller's struct is written
		// only if the fit succeeds.
		pdfkit::textflow& flow = p->fFlows->flow(textflow);
		const char* answer = fit_flow(p, flow, llx, lly, urx, ury, optlist_).c_str();
		const pdfkit::textflow::extent placed = flow.last_extent();
		extent->textheight = placed.textheight;
		extent->textwidth = placed.textwidth;
		extent->rightlinex = placed.rightlinex;
		return answer;
	});
}

double PDF_info_textflow(PDF* p, int textflow, const char* keyword)
{
	return trap(p, "PDF_info_textflow", false, [&] {
		return p->fFlows->flow(textflow).info(*p, text_view(keyword, 0, "Keyword"));
	});
}

void PDF_delete_textflow(PDF* p, int textflow)
{
	trap(p, "PDF_delete_textflow", false, [&] { p->fFlows->delete_flow(textflow); });
}

double PDF_info_matchbox(PDF* p, const char* boxname, int len, int num, const char* keyword)
{
	return trap(p, "PDF_info_matchbox", false, [&] {
		std::string name = text_arg(boxname, len, "Matchbox name");
		std::string key = text_arg(keyword, 0, "Keyword");
		const std::vector<matchbox_rect>* rects = p->fFlows->boxes().find(name);
		// An unknown name is no error: it counts as a matchbox with no rectangles.
		size_t count = rects ? rects->size() : 0;
		if (key == "count")
			return static_cast<double>(count);
		// Rectangles are numbered from 1. The lower bound is tested first because a negative num
		// cast to size_t would turn into a huge number.
		bool exists = num >= 1 && static_cast<size_t>(num) <= count;
		if (key == "exists")
			return exists ? 1.0 : 0.0;
		// Accepts x1 to x4 and y1 to y4. A wrong keyword is rejected before the missing rectangle
		// is answered with 0, so it fails whether or not the box exists.
		bool corner = key.size() == 2 && (key[0] == 'x' || key[0] == 'y') && key[1] >= '1' && key[1] <= '4';
		if (!corner && key != "width" && key != "height")
			fail(kErrParameter, "Unknown keyword '" + key + "' for matchbox information");
		if (!exists)
			return 0.0;
		const matchbox_rect& r = (*rects)[static_cast<size_t>(num - 1)];
		// Measured between corners, so it holds for a rotated box too: from (0, 0) to (3, 4) the
		// width is 5.
		if (key == "width")
			return std::hypot(r.x[1] - r.x[0], r.y[1] - r.y[0]);
		if (key == "height")
			return std::hypot(r.x[3] - r.x[0], r.y[3] - r.y[0]);
		// The digit counts from 1 and the arrays from 0: y3 reads r.y[2].
		return key[0] == 'x' ? r.x[key[1] - '1'] : r.y[key[1] - '1'];
	});
}

// --- Tables ---------------------------------------------------------------------

int PDF_add_table_cell(PDF* p, int table, int column, int row, const char* text, int len, const char* optlist_)
{
	return trap(p, "PDF_add_table_cell", false, [&] {
		const std::string_view optText = optlist_ ? optlist_ : "";
		flowstore& fs = *p->fFlows;
		// A new table's first cell is added to the table made for it, which
		// goes again when the cell fails.
		const int h = table != -1 ? table : fs.new_table();
		try {
			// A cell that repeats the options of the table's last cell but for
			// its flow handle takes them as they were read (a new table's
			// last cell options are those the store handed it).
			kittable* known = nullptr;
			// A bad handle is passed over here and known stays null. The lookup in front of
			// add_cell then reports it, after the options and the length have been checked.
			try {
				known = &fs.table(h);
			} catch (const kit_failure&) {
			}
			long flow = -1;
			const bool repeated = known && known->repeats_last(optText, flow);
			// A repeated cell gets an empty list, since its branch below uses just the flow handle
			// found by repeats_last. A null text makes a cell with empty content.
			optlist opts = repeated ? optlist() : optlist::parse_apart(optText, "textflow");
			if (len < 0)
				fail(kErrParameter, "Text length must not be negative");
			std::string content = text ? (len > 0 ? std::string(text, static_cast<size_t>(len)) : std::string(text))
									   : std::string();
			if (repeated)
				known->add_repeated_cell(*p, column, row, content, flow);
			else
				fs.table(h).add_cell(*p, column, row, content, opts, optText);
		} catch (...) {
			// Only a table made by this call is taken away again; one the caller passed in stays.
			if (table == -1)
				fs.delete_table(h);
			throw;
		}
		return h;
	});
}

void PDF_set_table_cell_measure(PDF* p, int table, int column, int row, double width, double textheight)
{
	trap(p, "PDF_set_table_cell_measure", false,
		[&] { p->fFlows->table(table).set_measure(column, row, width, textheight); });
}

const char* PDF_fit_table(PDF* p, int table, double llx, double lly, double urx, double ury, const char* optlist_)
{
	return trap(p, "PDF_fit_table", false, [&] {
		// A table's fit fits its cells' flows, never another table.
		thread_local optlist_memo fitted;
		const optlist& opts = fitted.parse(optlist_ ? optlist_ : "");
		return p->fFlows->table(table).fit(*p, llx, lly, urx, ury, opts).c_str();
	});
}

double PDF_info_table(PDF* p, int table, const char* keyword)
{
	return trap(p, "PDF_info_table", false, [&] {
		return p->fFlows->table(table).info(text_view(keyword, 0, "Keyword"));
	});
}

void PDF_delete_table(PDF* p, int table, const char* optlist_)
{
	trap(p, "PDF_delete_table", false, [&] {
		optlist opts = optlist::parse(optlist_);
		bool keep = false;
		opts.get_bool("keeptextflows", keep);
		flowstore& fs = *p->fFlows;
		// The release needs the table, so it must come before the delete. Text flows are kept only
		// if keeptextflows asks for it, and a list that does not parse fails before the table is
		// touched.
		fs.table(table).release(*p, keep);
		fs.delete_table(table);
	});
}
