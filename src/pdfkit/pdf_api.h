#pragma once
// pdf_api.h: the PDF output kit. The renderer writes every PDF through these
// PDF_* entry points on one opaque kit object (PDF). The kit knows nothing of
// the renderer; it stands on qpdf (objects, writer), FreeType and HarfBuzz
// (metrics, shaping, subsets), fontconfig (font lookup), ICU and lcms2.
//
// ERROR HANDLING
//
// Every entry point runs inside one trap that turns every failure into a
// recorded error: an error number, the name of the failing entry point and a
// message, read with PDF_get_errnum, PDF_get_apiname and PDF_get_errmsg until
// the next failure. What the caller sees then depends on the error policy:
//
//  - "errorpolicy=return" (PDF_set_option, or the option list of the call):
//    the entry points that hand out a handle for an outside resource
//    (PDF_begin_document, PDF_load_font, PDF_load_iccprofile,
//    PDF_load_image) answer -1 and the program goes on. So do
//    PDF_open_pdi_document and PDF_open_pdi_page.
//  - every other failure, and every failure under "errorpolicy=exception"
//    (the default), throws pdfkit::error. The caller's export frame catches it,
//    reads the three values (also carried by the exception) and deletes the
//    kit object or the half-written document. The kit object stays usable
//    after an exception: a document that is not ended is discarded by
//    PDF_delete, and a discarded document leaves no file behind.
//
// PDF_new and PDF_delete never throw; PDF_new answers null when it cannot
// make an object. The three error readers never throw and never answer null.
//
// OWNERSHIP
//
// The caller owns the kit object and deletes it with PDF_delete. Handles (int,
// from 0) name objects that the kit owns: fonts, ICC profiles, spot colours,
// graphics states, path objects, templates and images. Strings that the kit answers
// (error texts, PDF_get_string) belong to the kit object: error texts stay
// valid until the next failing call, strings of PDF_get_string until
// PDF_delete. Imported PDF documents and pages are handles of their own
// (PDF_open_pdi_document, PDF_open_pdi_page). Loaded fonts and ICC profiles are read-only once loaded; the
// same font asked for twice answers the same handle.
//
// OPTION LISTS
//
// Options are text: "key=value" or "key value" separated by white space,
// bare booleans ("fill", "nofill"), lists in braces (nested), quoted strings,
// numbers in the C locale, percentages ("85%"). The last value of a key wins.
// A malformed list fails the call with a message naming the fault. Keys that
// an entry point does not know are ignored.
//
// COORDINATES
//
// Points (1/72 inch). With "topdown=true" (PDF_set_option) the origin of each
// page and template is its top left corner and y grows downwards; text, images
// and templates stay upright, and PDF_rect(x, y, w, h) covers x to x + w and
// y - h to y of the current user space (also after a caller's
// PDF_scale(1, -1)). Arcs measure their angles counter-clockwise as seen on
// the page. Path objects are drawn in the current user space at the point
// given to PDF_draw_path, without a flip of their own.
//
// Text is UTF-8 unless an option list says otherwise ("textformat").

#include <cstddef>
#include <stdexcept>
#include <string>

typedef struct PDF_s PDF;
struct stat;

namespace pdfkit {

// The exception of the kit's error frames. errnum, apiname and what() repeat
// what PDF_get_errnum, PDF_get_apiname and PDF_get_errmsg answer.
class error : public std::runtime_error {
public:
	error(int errnum, const std::string& apiname, const std::string& message)
		: std::runtime_error(message), fErrnum(errnum), fApiname(apiname) {}
	int errnum() const { return fErrnum; }
	const char* apiname() const { return fApiname.c_str(); }

private:
	int fErrnum;
	std::string fApiname;
};

}  // namespace pdfkit

// --- Kit object and errors ----------------------------------------------------

// A new kit object, owned by the caller; null when none can be made. Never throws.
PDF* PDF_new();
// Deletes the kit object and everything it owns. A document that was begun
// and not ended is discarded: its temporary file is removed, no output file
// appears. Accepts null. Never throws.
void PDF_delete(PDF* p);
// Removes every temporary file of every kit object of the process (output and
// spill files of open documents). Async-signal-safe: for a handler of SIGTERM
// or SIGINT that ends the process afterwards; the documents cannot be written
// any more then.
void PDF_unlink_temp_files();
// How the kit looks at an image file it may have embedded already, to tell
// whether the file is still the one embedded: ::stat, or the look set here
// for the whole process (null sets ::stat back). A look set here answers as
// stat does for a file, except that it may keep an answer while the file is
// unchanged and the names on its way stay as they were: a folder on the way
// that loses its search right then still gives the file embedded already.
// Set before documents are begun.
using PDF_file_look = int (*)(const std::string& path, struct stat& st);
void PDF_set_file_look(PDF_file_look look);
// The number of the last error, 0 when there was none (or p is null).
int PDF_get_errnum(PDF* p);
// The error number of an input refused for a work limit: an image or a
// placed page that would decode to more bytes than the kit takes.
constexpr int PDF_ERR_LIMIT = 2902;
// The message of the last error ("" when none). Owned by p.
const char* PDF_get_errmsg(PDF* p);
// The name of the entry point that failed last ("" when none). Owned by p.
const char* PDF_get_apiname(PDF* p);
// Document-wide options: errorpolicy (return, exception), topdown, compress
// (0 to 9), searchpath (folders for fonts and profiles, appended),
// objectstreams (none, all), iccprofilegray/rgb/cmyk (profile handles for the
// "iccbased..." colour spaces), hypertextformat/hypertextencoding (accepted;
// texts are UTF-8), filenamehandling (accepted; names are bytes), staticid
// (fixed file identifier and dates, for comparable output), logging
// ({filename {path} remove flush}: a call log with one line per entry point
// called and one per failure; remove starts the file afresh, flush writes
// every line at once; an empty filename ends logging), enumeratefonts (finds
// the fonts in the folders of the search path, not below them),
// saveresources ({filename {path}}: writes the fonts found as a Unix
// PostScript Resource file, kit_resources.h; the old file stays when it
// cannot be written).
void PDF_set_option(PDF* p, const char* optlist);
// The text of a string handle answered by another call (PDF_info_font
// "fonttype", "fontfile"). Owned by p until PDF_delete.
const char* PDF_get_string(PDF* p, int idx, const char* optlist);

// --- Document and pages -------------------------------------------------------

// Begins the output document. The file is written to a temporary file in the
// same folder and renamed to filename by PDF_end_document; a link at filename
// is written through to its target, and a replaced file keeps its permission
// bits. len is 0 for a zero-terminated name. Options: objectstreams, optimize
// (linearized output), compress, errorpolicy, spillthreshold (bytes of
// finished page content kept in memory before later pages go to a temporary
// spill file beside the output; default 8 MB or PDFKIT_SPILLTHRESHOLD),
// scratch (a file nobody keeps: written, checked and renamed the same way but
// not synced to the disk). Answers 1, or -1 (return policy) when the file
// cannot be written.
int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist);
// Writes and closes the document (fonts subset and embedded). Every write,
// the flush and the fsync (none for a scratch file) are checked before the
// rename: on failure
// (kErrFileWrite) an older file at the output path stays as it was and no
// temporary file remains.
void PDF_end_document(PDF* p, const char* optlist);
// A document information entry (Title, Subject, Author, Keywords, Creator or
// any other key except Producer, CreationDate and ModDate). UTF-8 text.
void PDF_set_info(PDF* p, const char* key, const char* value);
// Begins a page of width x height points. Options: width, height (when the
// arguments are 0), mediabox, cropbox, bleedbox, trimbox, artbox ({llx lly urx
// ury} in the page's default, bottom-up coordinates) and transparencygroup
// ({colorspace=DeviceRGB|DeviceCMYK|DeviceGray isolated knockout}).
void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist);
void PDF_end_page_ext(PDF* p, const char* optlist);

// --- Graphics state -----------------------------------------------------------

void PDF_save(PDF* p);
void PDF_restore(PDF* p);
void PDF_translate(PDF* p, double tx, double ty);
void PDF_scale(PDF* p, double sx, double sy);
// Degrees.
void PDF_rotate(PDF* p, double phi);
// Degrees; alpha skews the x axis, beta the y axis.
void PDF_skew(PDF* p, double alpha, double beta);
void PDF_concat(PDF* p, double a, double b, double c, double d, double e, double f);
void PDF_setlinewidth(PDF* p, double width);
// linewidth, linecap (butt, round, projecting), linejoin (miter, round,
// bevel), miterlimit, dasharray ({on off ...}, {} for solid), dashphase,
// flatness, fillcolor, strokecolor (colour lists as in PDF_setcolor:
// {cmyk 0 1 0 0}, {spotname All 1}, {spot 3 0.5}, {#RRGGBB}).
void PDF_set_graphics_option(PDF* p, const char* optlist);
// A graphics-state object (ExtGState): opacityfill, opacitystroke, blendmode,
// overprintfill, overprintstroke, overprintmode, alphaisshape, textknockout,
// strokeadjust, smoothness, flatness, renderingintent and the line options of
// PDF_set_graphics_option. Answers its handle; the same entries asked for again
// answer the same handle (one dictionary in the file).
int PDF_create_gstate(PDF* p, const char* optlist);
void PDF_set_gstate(PDF* p, int gstate);

// --- Colour -------------------------------------------------------------------

// fstype "fill", "stroke" or "fillstroke"; colorspace "gray", "rgb", "cmyk",
// "lab" (L 0..100, a and b -128..127), "spot" (c1 the spot handle, c2 the
// tint), "iccbasedgray", "iccbasedrgb", "iccbasedcmyk" (with the profile set
// by the option iccprofilegray/rgb/cmyk). Components of gray, rgb and cmyk
// run from 0 to 1.
void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace,
		double c1, double c2, double c3, double c4);
// A spot colour (Separation) named spotname whose alternate is the current
// fill colour (gray, rgb, cmyk, lab or ICC based). The same name answers the
// same handle. "All" and "None" are the PDF colourants of that name. The
// name is the ink's own (any bytes, UTF-8 for text), written as a PDF name
// with #xx escapes for blanks, delimiters, '#' and bytes outside ASCII, so
// readers show it unchanged; handles count from 0.
int PDF_makespotcolor(PDF* p, const char* spotname, int len);
// Loads an ICC profile file (checked by lcms2). Options: usage (iccbased,
// outputintent: also written as the document's output intent), errorpolicy.
// Answers the handle, or -1 (return policy).
int PDF_load_iccprofile(PDF* p, const char* profilename, int len, const char* optlist);

// --- Paths --------------------------------------------------------------------

void PDF_moveto(PDF* p, double x, double y);
void PDF_lineto(PDF* p, double x, double y);
void PDF_curveto(PDF* p, double x1, double y1, double x2, double y2, double x3, double y3);
// Circular arcs, counter-clockwise (arc) or clockwise (arcn) from alpha to
// beta degrees; a line joins the current point to the start of the arc.
void PDF_arc(PDF* p, double x, double y, double r, double alpha, double beta);
void PDF_arcn(PDF* p, double x, double y, double r, double alpha, double beta);
void PDF_circle(PDF* p, double x, double y, double r);
void PDF_rect(PDF* p, double x, double y, double width, double height);
void PDF_closepath(PDF* p);
void PDF_stroke(PDF* p);
// One straight line in a graphics state of its own, as PDF_save,
// PDF_set_gstate(gstate) (none for -1), PDF_save, PDF_set_graphics_option
// (lineoptions: line options only), PDF_setcolor("stroke", colorspace, c1,
// c2, c3, c4), PDF_setlinewidth(width), PDF_moveto(x1, y1), PDF_lineto(x2,
// y2), PDF_stroke, PDF_restore and PDF_restore write it, in one call: the
// many short lines of a table's cell sides.
void PDF_stroke_line(PDF* p, int gstate, const char* lineoptions, const char* colorspace, double c1, double c2,
		double c3, double c4, double width, double x1, double y1, double x2, double y2);
// As PDF_stroke_line, but a line of the values of the line before, written
// right after it (nothing else written between, the state the same), is
// stroked in that line's graphics states: its path and its own S go before
// their restores. Every line is still stroked on its own, in the same state:
// the page shows the same, written in fewer bytes.
// As n calls of PDF_stroke_rule with these values, line i from (ends[4i],
// ends[4i + 1]) to (ends[4i + 2], ends[4i + 3]): the sides of a table that
// share a look.
void PDF_stroke_rules(PDF* p, int gstate, const char* lineoptions, const char* colorspace, double c1, double c2,
		double c3, double c4, double width, const double* ends, size_t n);
inline void PDF_stroke_rule(PDF* p, int gstate, const char* lineoptions, const char* colorspace, double c1,
		double c2, double c3, double c4, double width, double x1, double y1, double x2, double y2)
{
	const double ends[4] = { x1, y1, x2, y2 };
	PDF_stroke_rules(p, gstate, lineoptions, colorspace, c1, c2, c3, c4, width, ends, 1);
}
void PDF_closepath_stroke(PDF* p);
void PDF_fill(PDF* p);
void PDF_fill_stroke(PDF* p);
void PDF_closepath_fill_stroke(PDF* p);
void PDF_clip(PDF* p);
void PDF_endpath(PDF* p);

// Path objects. path -1 starts a new path; answers the path handle. type
// "move", "line", "control" (a control point for the next "curve" or
// "circular"), "curve" (a Bézier curve through the pending control points),
// "circular" (a circular arc from the current point through the control point;
// with equal start and end a whole circle), "elliptical" (an elliptical arc;
// options radius, clockwise, largearc). Options of a "move" point describe
// its sub path: close, fill, stroke, nofill, nostroke, fillcolor,
// strokecolor, linewidth, linecap, linejoin, miterlimit, dasharray.
int PDF_add_path_point(PDF* p, int path, double x, double y, const char* type,
		const char* optlist);
// Draws the path with its origin at (x, y). Options: fill, stroke, clip,
// close, fillrule (winding, evenodd), scale ({sx sy} or s), round (corner
// radius of straight corners; negative for inverse corners), and the sub path
// options above as defaults.
void PDF_draw_path(PDF* p, int path, double x, double y, const char* optlist);
// Keys: numpoints, px, py, type (of the point given by "point=n" from 0; type
// as a string handle), width, height, x1, y1, x3, y3 (the bounding box),
// length. Options: point, scale.
double PDF_info_path(PDF* p, int path, const char* keyword, const char* optlist);
void PDF_delete_path(PDF* p, int path);

// --- Templates (Form XObjects) ------------------------------------------------

// Begins a template of width x height points; drawing goes into it until
// PDF_end_template_ext. Options: topdown, transparencygroup ({colorspace
// isolated knockout}). Answers an image handle for PDF_fit_image.
int PDF_begin_template_ext(PDF* p, double width, double height, const char* optlist);
// width and height other than 0 replace those given at the beginning.
void PDF_end_template_ext(PDF* p, double width, double height);
// Places an image or template with its lower left corner at (x, y) (as seen
// on the page). Options: scale ({sx sy} or s), rotate (degrees), boxsize,
// position, fitmethod (nofit, meet, entire, clip, auto).
void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist);
// Keys: imagewidth, imageheight, width, height (after the fitting options).
double PDF_info_image(PDF* p, int image, const char* keyword, const char* optlist);
void PDF_close_image(PDF* p, int image);

// --- Fonts and text lines -----------------------------------------------------

// Loads a font by PostScript name ("Helvetica" and the other standard 14
// names map to the URW base35 fonts), by full name, or by font file (with or
// without extension, absolute or below a search path folder). encoding
// "auto", "unicode", "winansi" or "builtin" says how byte text is read; text
// is UTF-8 unless "textformat=bytes". Options: ascender, descender,
// capheight, xheight (in percent of the font size, replacing the font's
// own values), keepfont, embedding, errorpolicy. A font that cannot be found
// is an error, never a quiet substitute. Answers the handle, or -1 (return
// policy).
int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding,
		const char* optlist);
// Keys: ascender, descender (negative), capheight, xheight, italicangle,
// unitsperem (at "fontsize=...", default 1), fonttype and fontname and
// fontfile (string handles for PDF_get_string; fontfile -1 without outline
// file), numglyphs.
double PDF_info_font(PDF* p, int font, const char* keyword, const char* optlist);
void PDF_setfont(PDF* p, int font, double fontsize);
void PDF_set_text_pos(PDF* p, double x, double y);
// Shows the text at the text position with the current font and moves the
// text position to its end.
void PDF_show(PDF* p, const char* text);
void PDF_show2(PDF* p, const char* text, int len);
// Text state: font, fontsize, charspacing, wordspacing, horizscaling (percent),
// textrendering (0 to 7), textrise, kerning, features (HarfBuzz feature
// names, "-liga" or "noliga" to switch one off), script, language, textformat
// (utf8, bytes), normalize (none, nfc, nfd, nfkc, nfkd), fillcolor,
// strokecolor, strokewidth.
void PDF_set_text_option(PDF* p, const char* optlist);
// One line of text placed at (x, y): its box is the advance width by the cap
// height, the baseline at the bottom. Options: the text options above, font
// or fontname + encoding, boxsize, position, fitmethod (nofit, clip, meet,
// auto, entire, slice), rotate, textpath={path=N startoffset=s} (the text
// runs along the path object N placed at (x, y), starting s points from the
// path's start; fitting options do not apply then).
void PDF_fit_textline(PDF* p, const char* text, int len, double x, double y,
		const char* optlist);
// Measures the text line of PDF_fit_textline without drawing. Keys:
// textwidth, textheight, width, height, scalex, scaley, fontsize, ascender,
// capheight, xheight, descender, numglyphs, unmappedchars, pathlength (with
// textpath: the distance along the path where the text ends).
double PDF_info_textline(PDF* p, const char* text, int len, const char* keyword,
		const char* optlist);

// --- Text flows -----------------------------------------------------------------

// Adds text (len 0: up to the terminating zero) to the text flow textflow, or
// to a new flow when textflow is -1, and answers the flow's handle. The
// options persist from call to call; an empty text only changes them. Text
// options: font or fontname (+ encoding), fontsize (points or a percentage
// of the size in force), leading (points or percent of the font size),
// fillcolor and strokecolor (the colour lists of PDF_setcolor, a CSS colour
// name, or "none"), textrendering, horizscaling, charspacing, wordspacing,
// textrise (points or percent of the font size), strokewidth, underline,
// underlinewidth, underlineposition (auto, points or percent),
// strikeout, decorationabove, gstate, kerning, features, script, language,
// textformat (utf8, bytes), normalize, charref (&#x20AC; &amp; ...),
// notext (the text is drawn but stands for no text in extraction, search and
// copy: its glyphs sit in marked-content spans whose ActualText is empty).
// Paragraph options: alignment, lastalignment (left, center, right, justify,
// auto), leftindent, rightindent, parindent (negative: a hanging indent),
// minspacing, maxspacing, shrinklimit, spreadlimit, adjustmethod (auto, clip,
// nofit, shrink, split, spread), nofitlimit, hyphenchar (a character, a code
// point or none: soft hyphens break with this visible character), tabs
// (hortabmethod relative, typewriter or ruler; hortabsize; ruler={positions
// in points or percent of the fitbox width};
// tabalignment={left|center|right|decimal ...}; tabalignchar; leader={text=..}).
// Objects in the flow: matchbox={name boxwidth boxheight={top bottom}
// fillcolor strokecolor borderwidth gstate} starts a matchbox (an empty text
// with a boxwidth reserves that width in the line and ends at once),
// matchbox=end ends the innermost open one (a box started inside another
// leaves the outer one open);
// mark=N sets a mark; return=WORD makes a fit stop here and answer WORD.
int PDF_add_textflow(PDF* p, int textflow, const char* text, int len, const char* optlist);
// Places the next part of the flow into the box between the two corners
// (llx, lly) and (urx, ury) and answers "_stop" (all placed), "_boxfull",
// "_boxempty" (not one line fits), "_mark<N>" (the mark of returnatmark) or a
// return word. The answer stays valid until the next fit of the flow.
// Options: firstlinedist (leading, ascender, capheight, xheight, points),
// lastlinedist (descender or points: the least room below the last
// baseline), linespreadlimit (how far verticalalign=justify may widen a
// line distance: points or percent of the leading), verticalalign (top,
// center, bottom, justify),
// returnatmark, orientate (north, west, south, east), wrap={boxes={{x1 y1 x2
// y2} ...} polygons={{x y x y ...}} paths={{path=N refpoint={x y}
// scale={sx sy}} ...} addfitbox fillrule=winding|evenodd}, blind (lay out and
// answer without drawing), rewind (1: from the beginning, -1: again from
// where the last fit began). Without blind a page or template must be open.
const char* PDF_fit_textflow(PDF* p, int textflow, double llx, double lly, double urx, double ury,
		const char* optlist);
// Keys: used (percent of the bytes of all text handed in that is placed),
// x1..x4 and y1..y4 (corners of the text placed by the last fit: 1 lower
// left, 2 lower right, 3 upper right, 4 upper left, as seen on the page),
// textwidth, textheight, textendx, textendy (where the last line ends, on its
// baseline), rightlinex (the right end of the longest line), boxlinecount,
// linecount (lines of all fits), returnreason (a string handle of the answer),
// length (characters handed in so far), fitstart and fitend (the characters
// [fitstart, fitend) that the last fit took up; a blind fit counts too).
double PDF_info_textflow(PDF* p, int textflow, const char* keyword);
// What a fit placed, as PDF_info_textflow answers its keys textheight,
// textwidth and rightlinex after the fit.
struct PDF_fit_extent {
	double textheight = 0;
	double textwidth = 0;
	double rightlinex = 0;
};
// PDF_fit_textflow that also gives the fit's extent (extent: not null), for
// a caller that reads these values after every fit (a blind measure).
const char* PDF_fit_textflow_extent(PDF* p, int textflow, double llx, double lly, double urx, double ury,
		const char* optlist, PDF_fit_extent* extent);
void PDF_delete_textflow(PDF* p, int textflow);
// The rectangle num (from 1) of a matchbox placed on the current page by
// the latest fit that placed that name (len 0: name up to its zero). Keys:
// exists (1 or 0), count, x1..x4, y1..y4 (corners as above), width, height.
// A rectangle that does not exist answers 0 for every key.
double PDF_info_matchbox(PDF* p, const char* boxname, int len, int num, const char* keyword);

// --- Tables ---------------------------------------------------------------------

// Adds the cell at column, row (both from 1) to the table, or to a new table
// when table is -1, and answers the table's handle. Options: colspan,
// rowspan, colwidth (points or percent of the fitbox), rowheight (the least
// height), margin, marginleft, margintop, marginright, marginbottom,
// textflow (a flow handle: the table then owns the flow), fittextflow={fit
// options of the cell's flow}, continuetextflow (true: the row keeps its
// rowheight whatever the text needs, and when it does not fit the rest of
// the box its text goes on in the same row of the next box), matchbox={name fillcolor strokecolor
// borderwidth gstate}, rowjoingroup (rows of one group stay together),
// return (a word: the fit stops after this row and answers it), and for a
// cell with text of its own, fittextline={text options}.
int PDF_add_table_cell(PDF* p, int table, int column, int row, const char* text, int len,
		const char* optlist);
// Hands the table the text height the flow of the cell at (column, row)
// needs from its start laid out at width (the cell's width less its left
// and right margins), known to the caller from a blind fit of the flow at
// that width, aligned at the top, in which all of its text fitted (the flow
// not changed after it): the table's fits take it in place of measuring that
// flow again. Only for text aligned at the top; any other width is measured
// as before.
void PDF_set_table_cell_measure(PDF* p, int table, int column, int row, double width, double textheight);
// Places the header rows, the next body rows and the footer rows into the
// box and answers "_stop", "_boxfull" or a cell's return word. Options:
// header, footer (numbers of rows repeated in every box), stroke={{line=frame
// linewidth=w strokecolor={..} dasharray={..}} {line=other ...}} (line: frame,
// vert<N>, hor<N>, header, footer, vertother, horother, other; lines with a
// width are drawn), blind (answers and info values without drawing; the table goes on
// as after a drawn fit), rewind (1: from the first body row, -1: the rows of
// the last fit again). A box that cannot hold the header, the footer and
// the first body row fails with error 3425 ("Calculated table height ...").
// releasetextflows (true: the text flows of the body rows that earlier fits
// placed are deleted, so a long table holds only the text still to come; a
// later rewind finds those rows without text).
const char* PDF_fit_table(PDF* p, int table, double llx, double lly, double urx, double ury,
		const char* optlist);
// Keys of the last fit: firstbodyrow, lastbodyrow (row numbers from 1,
// header rows counted), xvertline<N> (vertical grid line N, 0 the left edge),
// yhorline<N> (the top line of row N from 0, or the bottom of the row above
// it), x1..x4, y1..y4 (the table's corners, 1 lower left), width, height,
// rowcount, colcount.
double PDF_info_table(PDF* p, int table, const char* keyword);
// Deletes the table and its cells' text flows (option keeptextflows keeps
// the flows handed in).
void PDF_delete_table(PDF* p, int table, const char* optlist);


// --- Actions and annotations -------------------------------------------------

// A new action of the document, for the option "action={activate=N}" of
// annotations; answers its handle (from 0, valid until the document ends).
// type "URI" (option url: the address; bytes outside printable ASCII are
// percent-encoded), "GoTo" (destination={page=N type=T ...}: page N of
// this document, counted from 1; the page may be made later, its reference
// is resolved by PDF_end_document; a page the document never gets leaves
// the annotations of the action without an action), "GoToR" (filename: the
// other PDF file; destination: its page N from 1, written as the index N-1;
// newwindow). Destination types: fixed (left, top, zoom; 0 and left-out
// values keep the viewer's), fitwindow, fitwidth (top), fitheight (left),
// fitrect (left bottom right top), fitvisible, fitvisiblewidth (top),
// fitvisibleheight (left); default fixed.
int PDF_create_action(PDF* p, const char* type, const char* optlist);
// A new annotation of type "Link" (or "Text", a closed note) on the open page (not in a template) over
// the rectangle (llx, lly)-(urx, ury), written into the page's /Annots when
// the page ends. Options: usercoordinates (the rectangle is in the current
// user space, transformations and topdown included: its corners are mapped
// to PDF's default space and their upright bounding box taken; default
// false: default space), action={activate=N ...} (action handles; several
// run in turn), highlight (none, invert, outline, push), linewidth (the
// border the viewer draws, default 1; 0 for none), dasharray, annotcolor
// ({gray g}, {rgb r g b}, {cmyk c m y k}: the border colour), contents,
// name (/NM), hidden, noprint, display (visible, hidden, noview, noprint).
// Text annotations also take title (/T), iconname (comment, help, insert,
// key, newparagraph, note, paragraph; default comment), open (default
// false), datestring (a PDF date: /M and /CreationDate),
// createrichtext={textflow N} (the text handed to flow N as /RC, one XHTML
// paragraph per paragraph of the flow, and as /Contents), replyto (reply,
// group) with inreplyto (the name of an annotation of this page; a name no
// annotation of the page has leaves the note on its own) and
// custom={{key=K type=T value=V} ...} (entries of the annotation's
// dictionary; T string, name, integer, float or boolean, default string).
void PDF_create_annotation(PDF* p, double llx, double lly, double urx, double ury, const char* type,
		const char* optlist);
// A new form field of type "textfield" named name (len 0: zero-terminated;
// no period) with its widget on the open page (not in a template) over the
// rectangle, placed like an annotation (usercoordinates). The field enters
// the document's form; a name used before adds this widget to that field.
// Options: font (handle; its text is shown in the standard font the loaded
// face stands for, else Helvetica, simple-encoded), fontsize (default 12; 0
// auto), backgroundcolor and bordercolor ({gray g}, {rgb r g b}, {cmyk c m
// y k}), linewidth (of the border; left out: none given), taborder (the
// widget's place in the page's annotations: lower first, before the
// annotations without), readonly, required, multiline, password,
// scrollable (false: the text does not scroll), tooltip, hidden, noprint.
void PDF_create_field(PDF* p, double llx, double lly, double urx, double ury, const char* name, int len,
		const char* type, const char* optlist);

// --- Imported PDF pages and PDF object queries ----------------------------------

// Opens a PDF file for importing its pages and querying its objects (len 0:
// name up to its zero). A file without a PDF header (an image, a layered
// image file) is refused before it is parsed. Options: password (the user or
// owner password), shrug (true: use the file although its permissions
// forbid copying or changing it, as far as it can be opened), repair (none:
// a damaged file fails; auto, force: damaged files are reconstructed where
// possible, the default), errorpolicy. Answers the handle, or -1 (return
// policy) with "Cannot open PDF file '<name>': <reason>". Output documents
// that import its pages read the file again when they are written: it must
// stay in place, unchanged, until then, also after PDF_close_pdi_document.
// An unencrypted file opened again unchanged while it is still open or
// needed by the output document is the same source: its pages are written
// once however often it is opened.
int PDF_open_pdi_document(PDF* p, const char* filename, int len, const char* optlist);
// Closes the document and every page of it that is still open.
void PDF_close_pdi_document(PDF* p, int doc);
// Opens page pagenumber (from 1) for placing. Options: pdiusebox (media,
// crop, bleed, trim, art; default crop) names the box whose area is the
// imported page (boxes fall back as PDF defines: crop to media, bleed, trim
// and art to crop; each box is cut to the media box); clippingarea (the same
// names; default the pdiusebox) the box that clips the page's content, which
// may reach beyond the placed size; errorpolicy. The page's /Rotate is
// honoured: the page is placed upright as a viewer shows it. Inside an
// output document the page is imported at once, so a page whose content
// cannot be read fails here. Answers the page handle, or -1 (return policy)
// with "Cannot open page N of '<name>': <reason>". Page handles outlive
// output documents.
int PDF_open_pdi_page(PDF* p, int doc, int pagenumber, const char* optlist);
void PDF_close_pdi_page(PDF* p, int page);
// Places the page with its lower left corner (as seen on the page) at (x, y)
// in the current user space, as one Form XObject: a page placed many times is
// written once. Options: those of PDF_fit_image (scale, boxsize, fitmethod
// nofit, clip, meet, slice, entire, auto; position, rotate) and orientate
// (north, west, south, east: the page turned inside its box). Honours
// topdown like templates.
void PDF_fit_pdi_page(PDF* p, int page, double x, double y, const char* optlist);
// Keys: pagewidth, pageheight (also width, height: the box of the page as a
// viewer shows it, after /Rotate and /UserUnit), objectwidth, objectheight
// (the extent on the page after the fitting options of optlist, rotate
// included), rotate (the page's /Rotate: 0, 90, 180, 270); mediabox/llx,
// mediabox/lly, mediabox/urx, mediabox/ury and the same of cropbox, bleedbox,
// trimbox and artbox: that box of the source page (with PDF's defaults) cut
// to the imported box, in the space of the page placed at (0, 0) without
// fitting options (upright, as a viewer shows it), so an output page of the
// page's width and height can carry the source's boxes.
double PDF_info_pdi_page(PDF* p, int page, const char* keyword, const char* optlist);
// PDF object queries of an open document (doc -1, the output document, is
// not supported). Paths: "/Info/Title", "/Root/Pages/Count" and any other
// path of keys and [indexes] from the trailer; "pages[N]/..." (N from 0)
// with the page attributes resolved: width, height (of the crop box, before
// /Rotate), rotate, MediaBox, CropBox (inherited; CropBox falls back to
// MediaBox), BleedBox, TrimBox, ArtBox (falling back to CropBox), Resources,
// then any key of the page; "pdfversionstring" ("1.7"), "pdfversion" (17),
// "filename", "encrypt/algorithm" (0 none, 1 RC4, 2 AES-128, 3 AES-256, 4
// other; as a string "none", "RC4", "AES-128", "AES-256"),
// "encrypt/keylength", "encrypt/nocopy", "encrypt/noprint",
// "encrypt/nomodify", "encrypt/master" (1 when opened with the owner
// password or not encrypted). "length:" in front answers the number of
// items of an array or dictionary ("length:pages": the page count);
// "type:" the kind: null, boolean, number, name, string, array, dict,
// stream (as a number 0 to 7). Booleans read as 1 and 0. A path that names
// nothing, or a value of the wrong kind, is an error.
double PDF_pcos_get_number(PDF* p, int doc, const char* path);
// Strings are UTF-8 (text strings decoded from PDFDocEncoding or UTF-16BE),
// names without their slash, numbers in the C locale. The answer belongs to
// p and stays valid until the next PDF_pcos_get_string.
const char* PDF_pcos_get_string(PDF* p, int doc, const char* path);

// --- Raster images ----------------------------------------------------------------

// Loads an image file and answers an image handle for PDF_fit_image,
// PDF_info_image and PDF_close_image (shared with templates). imagetype
// "auto" (told by the file's first bytes), "jpeg", "png", "tiff" or "gif";
// len is 0 for a zero-terminated name; a relative name is looked up in the
// search path folders. JPEG data is embedded as it is; PNG, TIFF and GIF
// are decoded and compressed. The same file with the same options loaded
// again in one document answers a new handle for the one embedded copy.
// Images larger than 2^28 pixels or 2^18 pixels a side are refused.
// Options: ignoremask (no soft mask or colour-key mask), honorclippingpath
// (default true: the file's clipping path clips the placed image),
// clippingpathname={name} (that path of the file's Photoshop resources;
// a name the file does not hold is an error), alphachannelname={name} (that
// extra channel becomes the soft mask; an unknown name is an error),
// honoriccprofile (default true: an embedded profile becomes the ICC based
// colour space), iccprofile (a profile handle whose component count must
// match the image), infomode (only what PDF_info_image needs; the image
// cannot be placed), page (of a multi-page TIFF or GIF, from 1),
// errorpolicy. Answers the handle, or -1 (return policy) with an error
// "Cannot load image file '...': reason".
int PDF_load_image(PDF* p, const char* imagetype, const char* filename, int len, const char* optlist);
// PDF_fit_image places a loaded image like a template; besides the fitting
// options it reads dpi (one or two numbers, or "none"; 0 and none mean 72
// dpi; by default the file's resolution, else 72 dpi) and orientate (north,
// west, south, east: the image turned before fitting).
// PDF_info_image keys of a loaded image: width, height (pixels),
// imagewidth, imageheight (points at the file's resolution or "dpi"),
// fittedwidth, fittedheight (after the fitting options), resx, resy (0 when
// the file has none), orientation (1 to 8 as in TIFF), clippingpath (the
// handle of a path object in pixel space, y up, or -1; it belongs to the
// image handle and is deleted by PDF_close_image), boundingbox (a path
// whose bounding box is the clipping path's, or -1), iccprofile (the
// profile handle of the colour space, also in infomode, or -1),
// components, bpc. alphachannelname={Alpha} names the image's own
// transparency when no extra channel has that name; an assigned profile
// of an indexed image applies to its palette.
