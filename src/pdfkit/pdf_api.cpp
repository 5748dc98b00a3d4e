#include "pdfkit/pdf_api.h"

#include "pdfkit/kit_annot.h"
#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_fit.h"
#include "pdfkit/kit_image.h"
#include "pdfkit/kit_output.h"
#include "pdfkit/kit_rule.h"
#include "pdfkit/kit_textflow.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api_entry.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

using namespace pdfkit;
using namespace pdfkit::api_entry;

namespace {

void paint(PDF* p, const char* op)
{
	canvas& cv = p->drawing();
	cv.paint(op);
}

// Whether every entry of a list of PDF_set_option is one of the options the
// kit accepts and leaves as they are (pdf_api.h): none of the options read
// there.
bool only_accepted(const optlist& opts)
{
	for (const optlist::entry& e : opts.entries())
		if (e.key != "filenamehandling" && e.key != "hypertextformat" && e.key != "hypertextencoding")
			return false;
	return true;
}


}  // namespace

// --- Kit object and errors ----------------------------------------------------

PDF* PDF_new()
{
	try {
		return new PDF_s();
	} catch (...) {
		return nullptr;
	}
}

void PDF_delete(PDF* p)
{
	try {
		delete p;
	} catch (...) {
		// Destruction releases memory and removes a temporary file; neither
		// can be reported to anyone once the object is gone.
	}
}

void PDF_unlink_temp_files()
{
	pdfkit::tempfile_unlink_all();
}

int PDF_get_errnum(PDF* p)
{
	return p ? p->fErrnum : 0;
}

const char* PDF_get_errmsg(PDF* p)
{
	return p ? p->fErrmsg.c_str() : "";
}

const char* PDF_get_apiname(PDF* p)
{
	return p ? p->fApiname.c_str() : "";
}

void PDF_set_option(PDF* p, const char* optlist_)
{
	trap(p, "PDF_set_option", false, [&] {
		// The list stays as it is through the call: nothing below sets
		// options again.
		thread_local optlist_memo set;
		const optlist& opts = set.parse(optlist_ ? optlist_ : "");
		// A list of options the kit only accepts (a renderer names the file
		// name handling before every image it loads) changes nothing.
		if (only_accepted(opts))
			return;
		// The styles applied to added text are forgotten when an option
		// changes (also where a later option of the list fails): a list
		// that sets the options as they were (a renderer sets some again
		// and again) keeps them.
		struct forget_on_change {
			PDF* p;
			const kit_options was;
			const std::array<int, 3> iccWas;
			static std::array<int, 3> icc_of(PDF* p)
			{
				const int* icc = p->fDoc ? p->fDoc->icc() : nullptr;
				return icc ? std::array<int, 3>{ icc[0], icc[1], icc[2] } : std::array<int, 3>{ -1, -1, -1 };
			}
			~forget_on_change()
			{
				if (!(p->fOptions == was) || icc_of(p) != iccWas)
					p->fFlows->applied().clear();
			}
		} forget{ p, p->fOptions, forget_on_change::icc_of(p) };
		kit_options& o = p->fOptions;
		int idx = 0;
		if (opts.get_keyword("errorpolicy", { "exception", "return", "legacy" }, idx))
			o.returnPolicy = idx == 1;
		opts.get_bool("topdown", o.topdown);
		opts.get_bool("staticid", o.staticId);
		long level = 0;
		if (opts.get_int("compress", level)) {
			if (level < 0 || level > 9)
				fail(kErrOptionValue, "Option 'compress' must lie between 0 and 9");
			o.compress = static_cast<int>(level);
			if (p->fDoc)
				p->fDoc->set_compress(o.compress);
		}
		if (opts.get_keyword("objectstreams", { "none", "all", "other", "generate" }, idx))
			o.objectStreams = idx != 0;
		std::vector<std::string> items;
		if (opts.get_items("searchpath", items)) {
			for (auto& folder : items)
				if (!folder.empty())
					o.searchPath.push_back(folder);
		}
		static const char* kIcc[3] = { "iccprofilegray", "iccprofilergb", "iccprofilecmyk" };
		static const int kComponents[3] = { 1, 3, 4 };
		for (int i = 0; i < 3; ++i) {
			long h = 0;
			if (!opts.get_int(kIcc[i], h))
				continue;
			document& d = p->doc();
			if (h >= 0 && d.spaces().icc_components(static_cast<int>(h)) != kComponents[i])
				fail(kErrOptionValue, std::string("Option '") + kIcc[i] + "' names a profile with another number of colour components");
			d.icc()[i] = static_cast<int>(h);
		}
		optlist logging;
		if (opts.get_list("logging", logging)) {
			std::string file;
			bool remove = false;
			bool flush = false;
			logging.get_string("filename", file);
			logging.get_bool("remove", remove);
			logging.get_bool("flush", flush);
			p->open_log(file, remove, flush);
		}
		// The search path of this list is in force already.
		bool enumerate = false;
		if (opts.get_bool("enumeratefonts", enumerate) && enumerate)
			p->fResources.enumerate(o.searchPath);
		optlist save;
		if (opts.get_list("saveresources", save)) {
			std::string file;
			if (!save.get_string("filename", file) || file.empty())
				fail(kErrOptionValue, "Option 'saveresources' needs a filename");
			p->fResources.save(file);
		}
	});
}

const char* PDF_get_string(PDF* p, int idx, const char* optlist_)
{
	return trap(p, "PDF_get_string", false, [&]() -> const char* {
		optlist::parse(optlist_);
		if (idx < 0 || idx >= static_cast<int>(p->fStrings.size()))
			fail(kErrHandle, "String handle " + std::to_string(idx) + " is not valid");
		return p->fStrings[idx].c_str();
	});
}

// --- Document and pages -------------------------------------------------------

int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist_)
{
	return trap(p, "PDF_begin_document", true, [&] {
		optlist opts = optlist::parse(optlist_);
		call_policy(p, opts);
		if (p->fDoc)
			fail(kErrScope, "A document is open already");
		std::string path = text_arg(filename, len, "File name");
		p->fFonts.reset_document();
		p->fDoc = std::make_unique<document>(path, opts, p->fOptions);
		p->fFlows->boxes().clear();
		p->fFlows->applied().clear();
		return 1;
	});
}

void PDF_end_document(PDF* p, const char* optlist_)
{
	trap(p, "PDF_end_document", false, [&] {
		optlist::parse(optlist_);
		document& d = p->doc();
		try {
			d.finish(p->fFonts);
		} catch (...) {
			// A document that cannot be written is dropped: no file remains.
			p->fFonts.reset_document();
			p->fDoc.reset();
			throw;
		}
		p->fFonts.reset_document();
		p->fDoc.reset();
		p->fFlows->applied().clear();
	});
}

void PDF_set_info(PDF* p, const char* key, const char* value)
{
	trap(p, "PDF_set_info", false, [&] {
		p->doc().set_info(text_arg(key, 0, "Info key"), text_arg(value, 0, "Info value"));
	});
}

void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist_)
{
	trap(p, "PDF_begin_page_ext", false, [&] {
		optlist opts = optlist::parse(optlist_);
		p->doc().begin_page(width, height, opts, p->fOptions.topdown);
		p->fFlows->boxes().clear();
	});
}

void PDF_end_page_ext(PDF* p, const char* optlist_)
{
	trap(p, "PDF_end_page_ext", false, [&] {
		optlist::parse(optlist_);
		p->doc().end_page();
	});
}

// --- Graphics state -----------------------------------------------------------

namespace {

// The steps of the graphics calls, each the body of its call (run inside
// the call's trap): PDF_stroke_line runs a line's calls as these steps.

// PDF_save and PDF_restore: a path under construction is ended first.
template <typename Step>
void state_step(PDF* p, Step step)
{
	p->doc();
	canvas* cv = p->fDoc->current();
	if (cv && cv->in_path())
		p->drawing(false);
	step(p->state_canvas());
}

void save_step(PDF* p)
{
	state_step(p, [](canvas& cv) { cv.save(); });
}

void restore_step(PDF* p)
{
	state_step(p, [](canvas& cv) { cv.restore(); });
}

// PDF_set_gstate.
void gstate_step(PDF* p, int handle)
{
	p->doc().apply_gstate(p->state_canvas(), handle);
}

// PDF_setlinewidth.
void linewidth_step(PDF* p, double width)
{
	if (!(width >= 0) || !std::isfinite(width))
		fail(kErrParameter, "Line width " + num(width) + " must not be negative");
	p->state_canvas().state().line.width = width;
}

// An option list of PDF_set_graphics_option as read once: the line values
// it gives (lineMask: which) and whether it holds the other options.
struct graphics_options {
	optlist opts;
	linestyle line;
	unsigned lineMask = 0;
	bool fill = false, stroke = false, gstateOnly = false;

	// The line style as the list's line options leave it.
	void apply_line(linestyle& to) const
	{
		// A dash pattern and its phase share one bit of the mask: the
		// list gives them (one of them or both) again.
		if (lineMask & canvas::kDash) {
			parse_line_options(opts, to);
			return;
		}
		if (lineMask & canvas::kWidth)
			to.width = line.width;
		if (lineMask & canvas::kCap)
			to.cap = line.cap;
		if (lineMask & canvas::kJoin)
			to.join = line.join;
		if (lineMask & canvas::kMiter)
			to.miter = line.miter;
		if (lineMask & canvas::kFlatness)
			to.flatness = line.flatness;
	}
};

// PDF_set_graphics_option; true when the options give line values only.
bool graphics_option_step(PDF* p, std::string_view text)
{
	// Runs of lines repeat their options: a text among the last ones asked
	// for is not read again (a text that fails is not kept).
	thread_local recent_answers<std::string, graphics_options, 4> read;
	const graphics_options* g = read.find(text);
	if (!g) {
		graphics_options fresh;
		fresh.opts = optlist::parse(text);
		fresh.lineMask = parse_line_options(fresh.opts, fresh.line);
		fresh.fill = fresh.opts.has("fillcolor");
		fresh.stroke = fresh.opts.has("strokecolor");
		// Options that only a graphics-state object can carry make one.
		static const char* kGstateOnly[] = { "opacityfill", "opacitystroke", "blendmode", "overprintfill",
			"overprintstroke", "overprintmode", "alphaisshape", "textknockout", "strokeadjust", "smoothness",
			"renderingintent" };
		for (const char* k : kGstateOnly)
			fresh.gstateOnly = fresh.gstateOnly || fresh.opts.has(k);
		g = &read.keep(text, std::move(fresh));
	}
	gstate& st = p->state_canvas().state();
	// Line options alone cannot fail once read: they go to the state in
	// place.
	if (!g->fill && !g->stroke && !g->gstateOnly) {
		g->apply_line(st.line);
		return true;
	}
	linestyle line = st.line;
	g->apply_line(line);
	std::vector<std::string> items;
	color fill = st.fill, stroke = st.stroke;
	if (g->fill && g->opts.get_items("fillcolor", items))
		fill = parse_color(items, p->fDoc->spaces(), p->fDoc->icc(), "fillcolor");
	if (g->stroke && g->opts.get_items("strokecolor", items))
		stroke = parse_color(items, p->fDoc->spaces(), p->fDoc->icc(), "strokecolor");
	if (g->gstateOnly)
		gstate_step(p, p->doc().create_gstate(g->opts));
	st.line = line;
	st.fill = fill;
	st.stroke = stroke;
	return false;
}

// PDF_setcolor for fill, stroke or both; the colour set.
color color_step(PDF* p, bool fill, bool stroke, const std::string& space, double c1, double c2, double c3,
	double c4)
{
	document& d = p->doc();
	color c = make_color(space, c1, c2, c3, c4, d.spaces(), d.icc());
	gstate& st = p->state_canvas().state();
	if (fill)
		st.fill = c;
	if (stroke)
		st.stroke = c;
	return c;
}

// PDF_moveto and PDF_lineto.
void moveto_step(PDF* p, double x, double y)
{
	finite(x, "Coordinate");
	finite(y, "Coordinate");
	p->drawing().moveto(x, y);
}

void lineto_step(PDF* p, double x, double y)
{
	finite(x, "Coordinate");
	finite(y, "Coordinate");
	canvas& cv = p->drawing();
	if (!cv.has_current_point())
		fail(kErrScope, "PDF_lineto needs a current point (PDF_moveto first)");
	cv.lineto(x, y);
}

}  // namespace

void PDF_save(PDF* p)
{
	trap(p, "PDF_save", false, [&] { save_step(p); });
}

void PDF_restore(PDF* p)
{
	trap(p, "PDF_restore", false, [&] { restore_step(p); });
}

void PDF_translate(PDF* p, double tx, double ty)
{
	trap(p, "PDF_translate", false, [&] {
		finite(tx, "Translation");
		finite(ty, "Translation");
		p->drawing(false).concat(matrix::translate(tx, ty));
	});
}

void PDF_scale(PDF* p, double sx, double sy)
{
	trap(p, "PDF_scale", false, [&] {
		if (sx == 0 || sy == 0)
			fail(kErrParameter, "Scaling factor must not be 0");
		p->drawing(false).concat(matrix::scale(sx, sy));
	});
}

void PDF_rotate(PDF* p, double phi)
{
	trap(p, "PDF_rotate", false, [&] {
		finite(phi, "Rotation angle");
		p->drawing(false).concat(matrix::rotate(phi));
	});
}

void PDF_skew(PDF* p, double alpha, double beta)
{
	trap(p, "PDF_skew", false, [&] {
		if (std::fabs(std::fmod(alpha, 180.0)) == 90 || std::fabs(std::fmod(beta, 180.0)) == 90)
			fail(kErrParameter, "Skewing angle must not be 90 degrees");
		const double k = 3.14159265358979323846 / 180;
		p->drawing(false).concat({ 1, std::tan(alpha * k), std::tan(beta * k), 1, 0, 0 });
	});
}

void PDF_concat(PDF* p, double a, double b, double c, double d, double e, double f)
{
	trap(p, "PDF_concat", false, [&] { p->drawing(false).concat({ a, b, c, d, e, f }); });
}

void PDF_setlinewidth(PDF* p, double width)
{
	trap(p, "PDF_setlinewidth", false, [&] { linewidth_step(p, width); });
}

void PDF_set_graphics_option(PDF* p, const char* optlist_)
{
	trap(p, "PDF_set_graphics_option", false, [&] { graphics_option_step(p, optlist_ ? optlist_ : ""); });
}

int PDF_create_gstate(PDF* p, const char* optlist_)
{
	return trap(p, "PDF_create_gstate", false, [&] {
		return p->doc().create_gstate(std::string_view(optlist_ ? optlist_ : ""));
	});
}

void PDF_set_gstate(PDF* p, int gstate_)
{
	trap(p, "PDF_set_gstate", false, [&] { gstate_step(p, gstate_); });
}

// --- Colour -------------------------------------------------------------------

void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, double c1, double c2, double c3,
		double c4)
{
	trap(p, "PDF_setcolor", false, [&] {
		std::string type = text_arg(fstype, 0, "Color type");
		bool fill = type == "fill" || type == "fillstroke" || type == "both";
		bool stroke = type == "stroke" || type == "fillstroke" || type == "both";
		if (!fill && !stroke)
			fail(kErrParameter, "Color type '" + type + "' is not fill, stroke or fillstroke");
		color_step(p, fill, stroke, text_arg(colorspace, 0, "Color space"), c1, c2, c3, c4);
	});
}

int PDF_makespotcolor(PDF* p, const char* spotname, int len)
{
	return trap(p, "PDF_makespotcolor", false, [&] {
		std::string name = text_arg(spotname, len, "Spot color name");
		document& d = p->doc();
		return d.spaces().make_spot(name, p->state_canvas().state().fill);
	});
}

int PDF_load_iccprofile(PDF* p, const char* profilename, int len, const char* optlist_)
{
	return trap(p, "PDF_load_iccprofile", true, [&] {
		optlist opts = optlist::parse(optlist_);
		call_policy(p, opts);
		std::string name = text_arg(profilename, len, "Profile name");
		int usage = 0;
		opts.get_keyword("usage", { "iccbased", "outputintent" }, usage);
		document& d = p->doc();
		std::string path = name;
		if (name.empty() || name[0] != '/') {
			for (auto& folder : p->fOptions.searchPath) {
				std::string candidate = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
				if (FILE* f = fopen(candidate.c_str(), "rb")) {
					fclose(f);
					path = candidate;
					break;
				}
			}
		}
		return d.spaces().load_icc(path, usage == 1);
	});
}

// --- Paths --------------------------------------------------------------------

void PDF_moveto(PDF* p, double x, double y)
{
	trap(p, "PDF_moveto", false, [&] { moveto_step(p, x, y); });
}

void PDF_lineto(PDF* p, double x, double y)
{
	trap(p, "PDF_lineto", false, [&] { lineto_step(p, x, y); });
}

void PDF_curveto(PDF* p, double x1, double y1, double x2, double y2, double x3, double y3)
{
	trap(p, "PDF_curveto", false, [&] {
		for (double v : { x1, y1, x2, y2, x3, y3 })
			finite(v, "Coordinate");
		canvas& cv = p->drawing();
		if (!cv.has_current_point())
			fail(kErrScope, "PDF_curveto needs a current point (PDF_moveto first)");
		cv.curveto(x1, y1, x2, y2, x3, y3);
	});
}

void PDF_arc(PDF* p, double x, double y, double r, double alpha, double beta)
{
	trap(p, "PDF_arc", false, [&] {
		for (double v : { x, y, r, alpha, beta })
			finite(v, "Arc value");
		p->drawing().arc(x, y, r, alpha, beta, true);
	});
}

void PDF_arcn(PDF* p, double x, double y, double r, double alpha, double beta)
{
	trap(p, "PDF_arcn", false, [&] {
		for (double v : { x, y, r, alpha, beta })
			finite(v, "Arc value");
		p->drawing().arc(x, y, r, alpha, beta, false);
	});
}

void PDF_circle(PDF* p, double x, double y, double r)
{
	trap(p, "PDF_circle", false, [&] {
		for (double v : { x, y, r })
			finite(v, "Circle value");
		if (r < 0)
			fail(kErrParameter, "Circle radius must not be negative");
		p->drawing().circle(x, y, r);
	});
}

void PDF_rect(PDF* p, double x, double y, double width, double height)
{
	trap(p, "PDF_rect", false, [&] {
		for (double v : { x, y, width, height })
			finite(v, "Rectangle value");
		p->drawing().rect(x, y, width, height);
	});
}

void PDF_closepath(PDF* p)
{
	trap(p, "PDF_closepath", false, [&] { p->drawing().closepath(); });
}

void PDF_stroke(PDF* p)
{
	trap(p, "PDF_stroke", false, [&] { paint(p, "S"); });
}

namespace {

// The steps of PDF_stroke_line; keeps in last what they wrote for a line
// that can be repeated.
void stroke_line_steps(PDF* p, int gstate_, const char* options, const char* colorspace, const double (&values)[5],
	double x1, double y1, double x2, double y2, repeated_line& last)
{
	last.known = false;
	canvas* cv = p->fDoc ? p->fDoc->current() : nullptr;
	const canvas::line_look look = cv ? cv->look() : canvas::line_look {};
	const size_t start = cv ? cv->ops().size() : 0;
	save_step(p);
	if (gstate_ != -1)
		gstate_step(p, gstate_);
	save_step(p);
	const bool lineOnly = graphics_option_step(p, options);
	const color k = color_step(p, false, true, text_arg(colorspace, 0, "Color space"), values[0], values[1],
		values[2], values[3]);
	linewidth_step(p, values[4]);
	moveto_step(p, x1, y1);
	lineto_step(p, x2, y2);
	paint(p, "S");
	restore_step(p);
	restore_step(p);
	if (!cv || cv != p->fDoc->current() || !lineOnly ||
		(k.kind != color::kGray && k.kind != color::kRGB && k.kind != color::kCMYK))
		return;
	const std::string_view wrote = std::string_view(cv->ops()).substr(start);
	const std::string path = cv->line_path(x1, y1, x2, y2) + std::string(kLineEnd);
	if (wrote.size() < path.size() || wrote.substr(wrote.size() - path.size()) != path)
		return;
	last.before.assign(wrote.substr(0, wrote.size() - path.size()));
	last.end = cv->ops().size();
	last.after = cv->look();
	last.leftLook = false;
	last.p = p;
	last.look = look;
	last.gstate = gstate_;
	last.options = options;
	last.space = colorspace;
	std::copy(values, values + 5, last.values);
	last.known = true;
}

// PDF_stroke_line (join false) and PDF_stroke_rule (join true).
thread_local repeated_line gLastLine;

void stroke_line_call(PDF* p, int gstate_, const char* lineoptions, const char* colorspace, const double (&values)[5],
	double x1, double y1, double x2, double y2, bool join)
{
	repeated_line& last = gLastLine;
	const char* options = lineoptions ? lineoptions : "";
	canvas* cv = p->fDoc ? p->fDoc->current() : nullptr;
	const bool written =
		cv && std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
	if (written && join && last.joins(p, *cv, gstate_, options, colorspace, values)) {
		const double ends[4] = { x1, y1, x2, y2 };
		last.join(*cv, ends, 1);
		return;
	}
	if (written && last.repeats(p, *cv, gstate_, options, colorspace, values)) {
		cv->write_line(last.before, x1, y1, x2, y2, kLineEnd);
		last.end = cv->ops().size();
		last.leftLook = true;
		return;
	}
	stroke_line_steps(p, gstate_, options, colorspace, values, x1, y1, x2, y2, last);
}

}  // namespace

void PDF_stroke_line(PDF* p, int gstate_, const char* lineoptions, const char* colorspace, double c1, double c2,
		double c3, double c4, double width, double x1, double y1, double x2, double y2)
{
	trap(p, "PDF_stroke_line", false, [&] {
		const double values[5] = { c1, c2, c3, c4, width };
		stroke_line_call(p, gstate_, lineoptions, colorspace, values, x1, y1, x2, y2, false);
	});
}

void PDF_stroke_rules(PDF* p, int gstate_, const char* lineoptions, const char* colorspace, double c1, double c2,
		double c3, double c4, double width, const double* ends, size_t n)
{
	const double values[5] = { c1, c2, c3, c4, width };
	for (size_t i = 0; i < n;)
		trap(p, "PDF_stroke_rule", false, [&] {
			const double* e = ends + 4 * i++;
			stroke_line_call(p, gstate_, lineoptions, colorspace, values, e[0], e[1], e[2], e[3], true);
			// The lines joining it are written at once (but to the log: a call
			// each), up to one of ends that are not numbers.
			for (canvas* cv = p->fDoc ? p->fDoc->current() : nullptr;
					i < n && !p->fLog && gLastLine.follows(p, cv, ends + 4 * i);) {
				size_t m = i + 1;
				while (m < n && repeated_line::finite(ends + 4 * m))
					++m;
				gLastLine.join(*cv, ends + 4 * i, m - i);
				i = m;
			}
		});
}

void PDF_closepath_stroke(PDF* p)
{
	trap(p, "PDF_closepath_stroke", false, [&] { paint(p, "s"); });
}

void PDF_fill(PDF* p)
{
	trap(p, "PDF_fill", false, [&] { paint(p, "f"); });
}

void PDF_fill_stroke(PDF* p)
{
	trap(p, "PDF_fill_stroke", false, [&] { paint(p, "B"); });
}

void PDF_closepath_fill_stroke(PDF* p)
{
	trap(p, "PDF_closepath_fill_stroke", false, [&] { paint(p, "b"); });
}

void PDF_clip(PDF* p)
{
	trap(p, "PDF_clip", false, [&] { p->drawing().clip(false); });
}

void PDF_endpath(PDF* p)
{
	trap(p, "PDF_endpath", false, [&] { paint(p, "n"); });
}

int PDF_add_path_point(PDF* p, int path, double x, double y, const char* type, const char* optlist_)
{
	return trap(p, "PDF_add_path_point", false, [&] {
		optlist opts = optlist::parse(optlist_);
		pathobj::ptype t = pathobj::type_of(text_arg(type, 0, "Point type"));
		if (path == -1) {
			auto fresh = std::make_unique<pathobj>();
			fresh->add(x, y, t, std::move(opts));
			// Deleted handles are reused, so long runs do not grow the table.
			for (size_t i = 0; i < p->fPaths.size(); ++i) {
				if (!p->fPaths[i]) {
					p->fPaths[i] = std::move(fresh);
					return static_cast<int>(i);
				}
			}
			p->fPaths.push_back(std::move(fresh));
			return static_cast<int>(p->fPaths.size() - 1);
		}
		get_path(p, path).add(x, y, t, std::move(opts));
		return path;
	});
}

void PDF_draw_path(PDF* p, int path, double x, double y, const char* optlist_)
{
	trap(p, "PDF_draw_path", false, [&] {
		optlist opts = optlist::parse(optlist_);
		finite(x, "Coordinate");
		finite(y, "Coordinate");
		pathobj& po = get_path(p, path);
		canvas& cv = p->drawing(false);
		draw_path(cv, po, x, y, opts, { &p->fDoc->spaces(), p->fDoc->icc() });
	});
}

double PDF_info_path(PDF* p, int path, const char* keyword, const char* optlist_)
{
	return trap(p, "PDF_info_path", false, [&] {
		optlist opts = optlist::parse(optlist_);
		std::string typeName;
		std::string key = text_arg(keyword, 0, "Keyword");
		double v = info_path(get_path(p, path), key, opts, typeName);
		if (key == "type")
			return static_cast<double>(p->intern(typeName));
		return v;
	});
}

void PDF_delete_path(PDF* p, int path)
{
	trap(p, "PDF_delete_path", false, [&] {
		get_path(p, path);
		p->fPaths[path].reset();
	});
}

// --- Templates ----------------------------------------------------------------

int PDF_begin_template_ext(PDF* p, double width, double height, const char* optlist_)
{
	return trap(p, "PDF_begin_template_ext", false, [&] {
		optlist opts = optlist::parse(optlist_);
		document& d = p->doc();
		if (canvas* cv = d.current(); cv && cv->in_path())
			p->drawing(false);
		bool topdown = p->fOptions.topdown;
		opts.get_bool("topdown", topdown);
		return d.begin_template(width, height, opts, topdown);
	});
}

void PDF_end_template_ext(PDF* p, double width, double height)
{
	trap(p, "PDF_end_template_ext", false, [&] { p->doc().end_template(width, height); });
}

void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist_)
{
	trap(p, "PDF_fit_image", false, [&] {
		// Placing an image places no other through this memo.
		thread_local optlist_memo placed;
		const optlist& opts = placed.parse(optlist_ ? optlist_ : "");
		finite(x, "Coordinate");
		finite(y, "Coordinate");
		document& d = p->doc();
		document::image& im = d.get_image(image);
		if (im.raster)
			return fit_image(*p, image, *im.raster, x, y, opts);
		canvas& cv = p->drawing(false);
		placement pl = fit_object(im.width, im.height, opts, true);
		std::string name = "Fm" + std::to_string(image);
		cv.use("XObject", name, im.xobject);
		enter_placement(cv, pl, x, y);
		cv.ops() += '/' + name + " Do\n";
		cv.restore();
	});
}

double PDF_info_image(PDF* p, int image, const char* keyword, const char* optlist_)
{
	return trap(p, "PDF_info_image", false, [&] {
		optlist opts = optlist::parse(optlist_);
		document::image& im = p->doc().get_image(image);
		std::string key = text_arg(keyword, 0, "Keyword");
		bool known = false;
		if (im.raster) {
			double v = info_image(*im.raster, key, opts, known);
			if (known)
				return v;
			fail(kErrParameter, "Unknown keyword '" + key + "' for image information");
		}
		if (key == "imagewidth")
			return im.width;
		if (key == "imageheight")
			return im.height;
		placement pl = fit_object(im.width, im.height, opts, true);
		if (key == "width")
			return pl.width();
		if (key == "height")
			return pl.height();
		fail(kErrParameter, "Unknown keyword '" + key + "' for image information");
	});
}

void PDF_close_image(PDF* p, int image)
{
	trap(p, "PDF_close_image", false, [&] {
		document& d = p->doc();
		if (d.get_image(image).raster)
			pdfkit::close_image(*p, image);
		else
			d.close_image(image);
	});
}

// --- Actions and annotations -------------------------------------------------

namespace {

// An annotation rectangle in default space, for the open page outside
// templates: with usercoordinates the corners go through the current
// transformation and their upright bounding box is taken.
void annot_rect(PDF* p, double llx, double lly, double urx, double ury, const optlist& opts, double rect[4])
{
	if (p->doc().template_open())
		fail(kErrScope, "Function must not be called in 'template' scope");
	canvas& cv = p->drawing(false);
	rect[0] = llx;
	rect[1] = lly;
	rect[2] = urx;
	rect[3] = ury;
	bool user = false;
	if (opts.get_bool("usercoordinates", user) && user) {
		const matrix& m = cv.state().ctm;
		double xs[4] = { llx, urx, urx, llx }, ys[4] = { lly, lly, ury, ury };
		for (int i = 0; i < 4; ++i)
			m.apply(xs[i], ys[i]);
		rect[0] = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
		rect[1] = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
		rect[2] = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
		rect[3] = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
	}
}

}  // namespace

int PDF_create_action(PDF* p, const char* type, const char* optlist_)
{
	return trap(p, "PDF_create_action", false, [&] {
		optlist opts = optlist::parse(optlist_);
		document& d = p->doc();
		return d.annots().create_action(d.pdf(), text_arg(type, 0, "Action type"), opts);
	});
}

void PDF_create_annotation(PDF* p, double llx, double lly, double urx, double ury, const char* type,
		const char* optlist_)
{
	trap(p, "PDF_create_annotation", false, [&] {
		optlist opts = optlist::parse(optlist_);
		double rect[4];
		annot_rect(p, llx, lly, urx, ury, opts, rect);
		document& d = p->doc();
		// createrichtext={textflow N}: the text handed to flow N.
		const std::u32string* richtext = nullptr;
		optlist rich;
		if (opts.get_list("createrichtext", rich)) {
			long flow = -1;
			if (!rich.get_int("textflow", flow) || !p->fFlows->valid_flow(static_cast<int>(flow)))
				fail(kErrHandle, "Option 'createrichtext' needs a valid textflow handle");
			richtext = &p->fFlows->flow(static_cast<int>(flow)).text();
		}
		d.annots().create_annotation(d.pdf(), rect, text_arg(type, 0, "Annotation type"), opts, richtext);
	});
}

void PDF_create_field(PDF* p, double llx, double lly, double urx, double ury, const char* name, int len,
		const char* type, const char* optlist_)
{
	trap(p, "PDF_create_field", false, [&] {
		optlist opts = optlist::parse(optlist_);
		double rect[4];
		annot_rect(p, llx, lly, urx, ury, opts, rect);
		document& d = p->doc();
		std::string base = "Helvetica";
		long fh = -1;
		if (opts.get_int("font", fh)) {
			if (!p->fFonts.valid(static_cast<int>(fh)))
				fail(kErrHandle, "Font handle " + std::to_string(fh) + " is not valid");
			if (const char* std14 = standard14_name(p->fFonts.get(static_cast<int>(fh)).psname()))
				base = std14;
		}
		d.annots().create_field(d.pdf(), rect, text_arg(name, len, "Field name"), text_arg(type, 0, "Field type"),
			base, opts);
	});
}

// --- Imported PDF pages and PDF object queries ----------------------------------

int PDF_open_pdi_document(PDF* p, const char* filename, int len, const char* optlist_)
{
	return trap(p, "PDF_open_pdi_document", true, [&] {
		optlist opts = optlist::parse(optlist_);
		call_policy(p, opts);
		return p->fPdi->open_document(text_arg(filename, len, "File name"), opts);
	});
}

void PDF_close_pdi_document(PDF* p, int doc)
{
	trap(p, "PDF_close_pdi_document", false, [&] { p->fPdi->close_document(doc); });
}

int PDF_open_pdi_page(PDF* p, int doc, int pagenumber, const char* optlist_)
{
	return trap(p, "PDF_open_pdi_page", true, [&] {
		optlist opts = optlist::parse(optlist_);
		call_policy(p, opts);
		return p->fPdi->open_page(doc, pagenumber, opts, p->fDoc.get());
	});
}

void PDF_close_pdi_page(PDF* p, int page)
{
	trap(p, "PDF_close_pdi_page", false, [&] { p->fPdi->close_page(page); });
}

void PDF_fit_pdi_page(PDF* p, int page, double x, double y, const char* optlist_)
{
	trap(p, "PDF_fit_pdi_page", false, [&] {
		optlist opts = optlist::parse(optlist_);
		finite(x, "Coordinate");
		finite(y, "Coordinate");
		canvas& cv = p->drawing(false);
		p->fPdi->fit(cv, p->doc(), page, x, y, opts);
	});
}

double PDF_info_pdi_page(PDF* p, int page, const char* keyword, const char* optlist_)
{
	return trap(p, "PDF_info_pdi_page", false, [&] {
		optlist opts = optlist::parse(optlist_);
		return p->fPdi->info(page, text_arg(keyword, 0, "Keyword"), opts);
	});
}

double PDF_pcos_get_number(PDF* p, int doc, const char* path)
{
	return trap(p, "PDF_pcos_get_number", false, [&] {
		if (doc == -1)
			fail(kErrParameter, "PDF object queries of the output document are not supported");
		return p->fPdi->pcos_number(doc, text_arg(path, 0, "Path"));
	});
}

const char* PDF_pcos_get_string(PDF* p, int doc, const char* path)
{
	return trap(p, "PDF_pcos_get_string", false, [&]() -> const char* {
		if (doc == -1)
			fail(kErrParameter, "PDF object queries of the output document are not supported");
		return p->fPdi->pcos_string(doc, text_arg(path, 0, "Path"));
	});
}

// --- Raster images ----------------------------------------------------------------

int PDF_load_image(PDF* p, const char* imagetype, const char* filename, int len, const char* optlist_)
{
	return trap(p, "PDF_load_image", true, [&] {
		// Loading an image loads no other through this memo.
		thread_local optlist_memo loaded;
		const optlist& opts = loaded.parse(optlist_ ? optlist_ : "");
		call_policy(p, opts);
		std::string type = text_arg(imagetype, 0, "Image type");
		std::string name = text_arg(filename, len, "File name");
		return load_image(*p, type, name, opts);
	});
}
