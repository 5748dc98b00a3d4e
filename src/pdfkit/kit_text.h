#pragma once
// kit_text.h: text lines of the PDF kit: the text options, measuring shaped
// text, and writing it into a canvas as Identity-H glyph strings with the
// displacements HarfBuzz asked for, ActualText spans where ToUnicode cannot
// tell the text, and character and word spacing as glyph displacements.
//
// Ownership: nothing here keeps state; fonts belong to the fontlist.
// Failure: kit_failure (kErrParameter without a font, kErrOptionValue).

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_font.h"

#include <string>
#include <vector>

class QPDF;

namespace pdfkit {

class optlist;

// What the text code needs of the kit object.
struct text_context {
	fontlist* fonts;
	colorspaces* spaces;  // null outside a document: colour options are refused
	const int* iccDefaults;
	const std::vector<std::string>* searchpath;
};

// Applies text options (PDF_set_text_option, PDF_fit_textline) to a state.
void apply_text_options(const optlist& opts, gstate& st, text_context& ctx);

// Shaped text ready to show.
struct text_line {
	font* f = nullptr;
	int handle = -1;
	double size = 0;
	glyph_run run;
	std::vector<double> extra;  // spacing after each glyph, thousandths of the size
	double width = 0;           // points, horizontal scaling applied
	int unmapped = 0;           // characters without glyph
};

// Decodes and shapes text (len 0: up to the terminating zero) with the
// state's font; throws when no font is set.
text_line measure_text(const char* text, int len, const textstate& ts, text_context& ctx);
// What of a graphics state shown text takes: its colours, line width, and
// text rendering, scaling and rise.
struct text_look {
	color fill;
	color stroke;
	double linewidth = 1;
	int rendering = 0;
	double horizscaling = 100;  // percent
	double rise = 0;

	static text_look of(const gstate& st)
	{
		return { st.fill, st.stroke, st.line.width, st.text.rendering, st.text.horizscaling, st.text.rise };
	}
};

// Glyphs of a run shown where they stand: count glyphs, the spacing after
// each (thousandths of the size), and the run's clusters, which the glyphs'
// cluster numbers index; the glyphs stand for the clusters [clusterFirst,
// clusterEnd), whose ActualText marks showing them sets.
struct glyph_span {
	font* f = nullptr;
	int handle = -1;
	double size = 0;
	const glyph_run::glyph* glyphs = nullptr;
	const double* extra = nullptr;
	size_t count = 0;
	glyph_run::cluster* clusters = nullptr;
	size_t clusterFirst = 0, clusterEnd = 0;
};

// Writes the glyphs with text matrix tm (the baseline origin and direction).
void show_glyphs(canvas& cv, QPDF& pdf, const glyph_span& span, const text_look& look, const matrix& tm);
// The same for a whole line.
void show_text(canvas& cv, QPDF& pdf, text_line& line, const text_look& look, const matrix& tm);
inline void show_text(canvas& cv, QPDF& pdf, text_line& line, const gstate& st, const matrix& tm)
{
	show_text(cv, pdf, line, text_look::of(st), tm);
}

}  // namespace pdfkit
