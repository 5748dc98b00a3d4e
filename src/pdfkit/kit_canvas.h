#pragma once
// kit_canvas.h: one content stream of the PDF kit (a page or a template)
// with its graphics-state stack and the resources it uses.
//
// The canvas keeps two states: the one the caller asked for and the one the
// PDF content has. Colours and line styles are written lazily, right before
// something is painted, and only when they differ; transformations, q/Q and
// graphics-state objects are written at once. Path construction is collected
// apart and written with its painting operator, so nothing else can end up in
// the middle of a path.
//
// Ownership: the document owns its canvases; a canvas borrows the document's
// colour spaces. Failure: save/restore imbalance and bad arguments throw
// kit_failure.

#include "pdfkit/kit_color.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

struct matrix {
	double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

	// The matrix that applies m first and then this one (PDF's "m cm").
	matrix after(const matrix& m) const;
	void apply(double& x, double& y) const;
	static matrix translate(double tx, double ty) { return { 1, 0, 0, 1, tx, ty }; }
	static matrix scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
	static matrix rotate(double degrees);
};

// Appends the six numbers of m, each followed by a blank: the operands of
// "cm" and "Tm".
void append_matrix(std::string& out, const matrix& m);
// The same written at out, which has room for kMatrixChars; answers the end.
constexpr size_t kMatrixChars = 6 * 65;
char* write_matrix(char* out, const matrix& m);

struct linestyle {
	double width = 1;
	int cap = 0;   // 0 butt, 1 round, 2 projecting
	int join = 0;  // 0 miter, 1 round, 2 bevel
	double miter = 10;
	std::vector<double> dash;
	double phase = 0;
	double flatness = 0;  // 0: the viewer's default

	bool operator==(const linestyle& o) const
	{
		return width == o.width && cap == o.cap && join == o.join && miter == o.miter && dash == o.dash &&
				phase == o.phase && flatness == o.flatness;
	}
};

// The text state the kit keeps per graphics state.
struct textstate {
	int font = -1;
	double size = 0;
	double charspacing = 0;
	double wordspacing = 0;
	double horizscaling = 100;  // percent
	int rendering = 0;
	double rise = 0;
	bool kerning = true;
	int normalize = 0;  // 0 none, 1 nfc, 2 nfd, 3 nfkc, 4 nfkd
	std::string features;  // HarfBuzz feature list, blank separated
	std::string script;
	std::string language;
	bool bytes = false;  // textformat=bytes: text read in the font's encoding
};

struct gstate {
	matrix ctm;  // relative to the canvas' own start (topdown flip included)
	color fill;
	color stroke;
	linestyle line;
	textstate text;
	double textx = 0, texty = 0;  // text position in user space
};

class canvas {
public:
	// A canvas; topdown writes the flip that puts the origin at (left, top) of
	// PDF's default space with y growing downwards.
	canvas(colorspaces& spaces, bool topdown, double left, double top);

	bool topdown() const { return fTopdown; }
	std::string& ops() { return fOps; }
	const std::string& ops() const { return fOps; }
	// Whether three fifths or more of the bytes written are paths (their
	// construction with the operator that paints or clips them; see
	// kit_deflate.h).
	bool mostly_paths() const { return fPathBytes > 0 && fPathBytes * 5 >= fOps.size() * 3; }
	gstate& state() { return fStack.back().want; }
	int depth() const { return static_cast<int>(fStack.size()) - 1; }

	void save();
	void restore();  // throws kErrGraphics without a matching save
	void concat(const matrix& m);

	// Path construction (user space).
	bool in_path() const { return !fPath.empty(); }
	void moveto(double x, double y);
	void lineto(double x, double y);
	void curveto(double x1, double y1, double x2, double y2, double x3, double y3);
	void closepath();
	// Covers x to x + w and, in topdown canvases, y - h to y; else y to y + h.
	void rect(double x, double y, double w, double h);
	// Circular arc; angles in degrees, counter-clockwise as seen on the page.
	void arc(double x, double y, double r, double alpha, double beta, bool counterclockwise);
	void circle(double x, double y, double r);
	bool has_current_point() const { return fHasPoint; }

	// Paints the collected path: op is S, s, f, f*, B, B*, b, b* or n. A call
	// without a path does nothing.
	void paint(const char* op);
	void clip(bool evenodd);

	// Makes the content's colours and line style what the state asks for.
	void sync_fill();
	void sync_stroke();
	void sync_line();
	// Text state operators Tz and Tr for text about to be shown (inside BT).
	// Character and word spacing are applied by the text code as glyph
	// displacements, so Tc and Tw stay 0.
	void sync_text();
	// Writes Ts when the rise differs from the content's.
	void set_rise(double rise);

	// Applies a graphics-state object; line values it sets are given so the
	// state tracking stays right (null: it sets none).
	void apply_gstate(const std::string& name, const QPDFObjectHandle& object, const linestyle* line,
			unsigned lineMask);

	// Resources used by the content: kind is "Font", "XObject", "ExtGState",
	// "ColorSpace".
	void use(const std::string& kind, const std::string& name, QPDFObjectHandle object);
	QPDFObjectHandle resources() const;
	// The text resources().unparse() gives, written without the dictionary
	// when every name is plain and every object indirect (a page's fonts and
	// images).
	std::string resources_text() const;
	// The font handle whose resource the text code told use() last: text in
	// that font again finds the name in use (it keeps its object) and need
	// not ask.
	bool font_noted(int handle) const { return fHasFontNoted && fFontNoted == handle; }
	void note_font(int handle)
	{
		fFontNoted = handle;
		fHasFontNoted = true;
	}

	// Line-style mask bits for apply_gstate.
	enum : unsigned { kWidth = 1, kCap = 2, kJoin = 4, kMiter = 8, kDash = 16, kFlatness = 32 };

	// What a line stroked in graphics states of its own (PDF_stroke_line:
	// saved state, graphics-state object, saved state, line values, a device
	// colour, the path, both states restored) writes depends on besides its
	// own values: the canvas (its document's graphics-state objects), the
	// line style asked for and the one written, the stroke colour written
	// and the graphics-state object applied last. Two such lines with the
	// same values on canvases of the same look write the same; a line of
	// the same values right after one (nothing written between, the look
	// it left) can be stroked in its states (PDF_stroke_rule).
	struct line_look {
		unsigned long long canvas = 0;  // the canvas' serial number
		linestyle want, have;
		color stroke;
		std::string gstate;
	};
	line_look look() const;
	bool has_look(const line_look& look) const;
	// The path text moveto(x1, y1) and lineto(x2, y2) collect.
	std::string line_path(double x1, double y1, double x2, double y2);
	// Writes before, the path of line_path and after; the current point
	// values are those the path leaves, and no path stays (as after paint).
	void write_line(std::string_view before, double x1, double y1, double x2, double y2, std::string_view after);
	// Writes n lines, line i from (ends[4i], ends[4i + 1]) to (ends[4i + 2],
	// ends[4i + 3]), each path followed by each, and after behind them; the
	// current point values and the path as write_line leaves them.
	void write_lines(const double* ends, size_t n, std::string_view each, std::string_view after);

private:
	struct emitted {
		color fill;
		color stroke;
		linestyle line;
		double tz = 100, ts = 0;
		int tr = 0;
	};
	struct level {
		gstate want;
		emitted have;
	};

	void write_color(const color& c, bool fill);
	void path_point(double x, double y);

	colorspaces& fSpaces;
	bool fTopdown;
	unsigned long long fSerial;  // one number a canvas
	std::string fOps;
	std::string fPath;
	size_t fPathBytes = 0;  // of fOps
	bool fHasPoint = false;
	double fX = 0, fY = 0, fStartX = 0, fStartY = 0;
	std::vector<level> fStack;
	std::map<std::string, std::map<std::string, QPDFObjectHandle>> fResources;
	int fFontNoted = 0;
	bool fHasFontNoted = false;
	std::string fLastGstate;  // the graphics-state resource applied last
	// The operands and operator written last for a kind of value.
	template <class V>
	struct written {
		V value{};
		bool known = false;
		std::string text;
	};
	written<color> fColorText[2];  // stroke, fill: device colours only
	written<double> fWidthText;
};

class optlist;

// Reads the line options linewidth, linecap, linejoin, miterlimit, dasharray,
// dashphase and flatness into line; answers the mask (canvas::kWidth ...) of
// the values given. Throws kErrOptionValue for bad values.
unsigned parse_line_options(const optlist& opts, linestyle& line);

}  // namespace pdfkit
