#include "pdfkit/kit_canvas.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace pdfkit {

namespace {

const double kPi = 3.14159265358979323846;

unsigned long long next_serial()
{
	static std::atomic<unsigned long long> serial { 0 };
	return ++serial;
}

void put(std::string& out, double v)
{
	append_num(out, v);
	out += ' ';
}

// The texts of the path coordinates and translations written lately, each
// with its blank, by the value's bits: the sides of a table's cells, the
// rules of a page and the starts of its text lines share a few numbers. A
// slot holds the last value that fell on it.
class coordinate_texts {
public:
	void put(std::string& out, double v)
	{
		char text[kNumChars + 1];
		out.append(text, static_cast<size_t>(put(text, v) - text));
	}
	// The same into out (room for kNumChars + 1 bytes); answers the end.
	char* put(char* out, double v)
	{
		uint64_t bits = 0;
		std::memcpy(&bits, &v, sizeof bits);
		slot& s = fSlots[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
		if (s.size == 0 || s.bits != bits) {
			char* end = write_num(out, v);
			*end++ = ' ';
			const auto n = static_cast<size_t>(end - out);
			if (n > sizeof s.text)
				return end;
			std::memcpy(s.text, out, n);
			s.size = static_cast<unsigned char>(n);
			s.bits = bits;
			return end;
		}
		// The whole slot in one fixed-size copy (out has room for it).
		std::memcpy(out, s.text, sizeof s.text);
		return out + s.size;
	}

private:
	static constexpr int kSlotBits = 10;
	struct slot {
		uint64_t bits = 0;
		unsigned char size = 0;  // 0: empty
		char text[23];
	};
	slot fSlots[size_t(1) << kSlotBits];
	static_assert(sizeof(slot::text) <= kNumChars + 1, "a slot's text fits where a number is put");
};

thread_local coordinate_texts gCoordinateTexts;

// The text of a path point, as the path collects it.
void point_text(std::string& out, double x, double y)
{
	gCoordinateTexts.put(out, x);
	gCoordinateTexts.put(out, y);
}

// The room the path text of one line takes at most.
constexpr size_t kLineChars = 4 * (kNumChars + 1) + 4;

// The path text of moveto(x1, y1) and lineto(x2, y2) at out (room for
// kLineChars); answers its end.
char* line_chars(char* out, double x1, double y1, double x2, double y2)
{
	char* at = gCoordinateTexts.put(out, x1);
	at = gCoordinateTexts.put(at, y1);
	*at++ = 'm';
	*at++ = '\n';
	at = gCoordinateTexts.put(at, x2);
	at = gCoordinateTexts.put(at, y2);
	*at++ = 'l';
	*at++ = '\n';
	return at;
}

// The path text of moveto(x1, y1) and lineto(x2, y2) and then after.
void line_text(std::string& out, double x1, double y1, double x2, double y2, std::string_view after)
{
	char text[kLineChars + 16];
	char* at = line_chars(text, x1, y1, x2, y2);
	const size_t n = static_cast<size_t>(at - text);
	if (after.size() <= sizeof text - n) {
		if (!after.empty())
			std::memcpy(at, after.data(), after.size());
		out.append(text, n + after.size());
		return;
	}
	out.append(text, n);
	out += after;
}

}  // namespace

void append_matrix(std::string& out, const matrix& m)
{
	// The six numbers are written side by side and appended in one piece.
	char buf[kMatrixChars];
	out.append(buf, static_cast<size_t>(write_matrix(buf, m) - buf));
}

char* write_matrix(char* out, const matrix& m)
{
	static_assert(kMatrixChars >= 6 * (kNumChars + 1), "room for six numbers and their blanks");
	char* at = out;
	if (m.a == 1 && m.b == 0 && m.c == 0 && (m.d == 1 || m.d == -1)) {
		// Text matrices and translations, flipped in topdown spaces or not:
		// the first four numbers are their digits.
		const std::string_view unit = m.d == 1 ? "1 0 0 1 " : "1 0 0 -1 ";
		std::memcpy(at, unit.data(), unit.size());
		at += unit.size();
	} else {
		for (double v : { m.a, m.b, m.c, m.d }) {
			at = write_num(at, v);
			*at++ = ' ';
		}
	}
	// The translation (where a text line starts: a column's left, a line's
	// baseline) mostly repeats numbers written lately.
	at = gCoordinateTexts.put(at, m.e);
	return gCoordinateTexts.put(at, m.f);
}

matrix matrix::after(const matrix& m) const
{
	// Row vectors: p' = p * m * this.
	matrix r;
	r.a = m.a * a + m.b * c;
	r.b = m.a * b + m.b * d;
	r.c = m.c * a + m.d * c;
	r.d = m.c * b + m.d * d;
	r.e = m.e * a + m.f * c + e;
	r.f = m.e * b + m.f * d + f;
	return r;
}

void matrix::apply(double& x, double& y) const
{
	double nx = a * x + c * y + e;
	double ny = b * x + d * y + f;
	x = nx;
	y = ny;
}

matrix matrix::rotate(double degrees)
{
	double r = degrees * kPi / 180.0;
	double cs = std::cos(r), sn = std::sin(r);
	// Exact values for the right angles keep rotated content on whole points.
	if (std::fmod(std::fabs(degrees), 90.0) == 0) {
		cs = std::round(cs);
		sn = std::round(sn);
	}
	return { cs, sn, -sn, cs, 0, 0 };
}

canvas::canvas(colorspaces& spaces, bool topdown, double left, double top)
	: fSpaces(spaces), fTopdown(topdown), fSerial(next_serial())
{
	fStack.emplace_back();
	// A topdown canvas starts with the flip that puts the origin at the top
	// left corner of its box; otherwise user space is PDF's default space.
	if (topdown)
		concat(matrix { 1, 0, 0, -1, left, top });
}


canvas::line_look canvas::look() const
{
	const level& l = fStack.back();
	return line_look { fSerial, l.want.line, l.have.line, l.have.stroke, fLastGstate };
}

bool canvas::has_look(const line_look& look) const
{
	const level& l = fStack.back();
	// The numbers first, the resource's name last.
	return look.canvas == fSerial && look.stroke == l.have.stroke && look.want == l.want.line &&
			look.have == l.have.line && look.gstate == fLastGstate;
}

std::string canvas::line_path(double x1, double y1, double x2, double y2)
{
	std::string out;
	line_text(out, x1, y1, x2, y2, std::string_view());
	return out;
}

void canvas::write_line(std::string_view before, double x1, double y1, double x2, double y2, std::string_view after)
{
	if (!before.empty())
		fOps += before;
	const size_t start = fOps.size();
	line_text(fOps, x1, y1, x2, y2, after);
	fPathBytes += fOps.size() - start;
	fStartX = x1;
	fStartY = y1;
	fX = x2;
	fY = y2;
	fHasPoint = false;
}

void canvas::write_lines(const double* ends, size_t n, std::string_view each, std::string_view after)
{
	if (n == 0)
		return;
	const size_t start = fOps.size();
	// Collected in a piece of many lines, appended when it is full.
	char piece[8192];
	char* at = piece;
	// A short text after each line (a paint operator) is put as one word
	// of its bytes and whatever follows them: those are written over next.
	char word[8] = {};
	const bool shortEach = each.size() <= sizeof word;
	if (shortEach && !each.empty())
		std::memcpy(word, each.data(), each.size());
	const size_t room = kLineChars + (shortEach ? sizeof word : each.size());
	for (const double* e = ends; e != ends + 4 * n; e += 4) {
		if (static_cast<size_t>(piece + sizeof piece - at) < room) {
			fOps.append(piece, static_cast<size_t>(at - piece));
			at = piece;
		}
		at = line_chars(at, e[0], e[1], e[2], e[3]);
		if (shortEach)
			std::memcpy(at, word, sizeof word);
		else
			std::memcpy(at, each.data(), each.size());
		at += each.size();
	}
	fOps.append(piece, static_cast<size_t>(at - piece));
	fPathBytes += fOps.size() - start;
	fOps += after;
	const double* last = ends + 4 * (n - 1);
	fStartX = last[0];
	fStartY = last[1];
	fX = last[2];
	fY = last[3];
	fHasPoint = false;
}

void canvas::save()
{
	fOps += "q\n";
	fStack.push_back(fStack.back());
}

void canvas::restore()
{
	if (fStack.size() <= 1)
		fail(kErrGraphics, "Graphics state restored without a matching save");
	fStack.pop_back();
	fOps += "Q\n";
}

void canvas::concat(const matrix& m)
{
	if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0)
		return;
	if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
			!std::isfinite(m.e) || !std::isfinite(m.f))
		fail(kErrParameter, "Transformation with a value that is not a number");
	if (m.a * m.d - m.b * m.c == 0)
		fail(kErrParameter, "Transformation matrix is degenerate");
	std::string& o = fOps;
	append_matrix(o, m);
	o += "cm\n";
	gstate& st = state();
	st.ctm = st.ctm.after(m);
}

void canvas::path_point(double x, double y)
{
	point_text(fPath, x, y);
}

void canvas::moveto(double x, double y)
{
	path_point(x, y);
	fPath += "m\n";
	fHasPoint = true;
	fX = fStartX = x;
	fY = fStartY = y;
}

void canvas::lineto(double x, double y)
{
	if (!fHasPoint) {
		moveto(x, y);
		return;
	}
	path_point(x, y);
	fPath += "l\n";
	fX = x;
	fY = y;
}

void canvas::curveto(double x1, double y1, double x2, double y2, double x3, double y3)
{
	if (!fHasPoint)
		moveto(x1, y1);
	path_point(x1, y1);
	path_point(x2, y2);
	path_point(x3, y3);
	fPath += "c\n";
	fX = x3;
	fY = y3;
}

void canvas::closepath()
{
	if (!fHasPoint)
		return;
	fPath += "h\n";
	fX = fStartX;
	fY = fStartY;
}

void canvas::rect(double x, double y, double w, double h)
{
	double y0 = fTopdown ? y - h : y;
	path_point(x, y0);
	path_point(w, h);
	fPath += "re\n";
	fHasPoint = true;
	fX = fStartX = x;
	fY = fStartY = y0;
}

void canvas::arc(double x, double y, double r, double alpha, double beta, bool ccw)
{
	if (!(r >= 0) || !std::isfinite(r))
		fail(kErrParameter, "Arc radius " + num(r) + " must not be negative");
	// Angles run counter-clockwise as seen on the page: in a topdown canvas y
	// grows downwards, so the sine is taken with the opposite sign.
	double ys = fTopdown ? -1 : 1;
	if (ccw) {
		while (beta < alpha)
			beta += 360;
	} else {
		while (beta > alpha)
			beta -= 360;
	}
	double a0 = alpha * kPi / 180, a1 = beta * kPi / 180;
	double sx = x + r * std::cos(a0), sy = y + ys * r * std::sin(a0);
	if (fHasPoint)
		lineto(sx, sy);
	else
		moveto(sx, sy);
	double total = a1 - a0;
	int n = static_cast<int>(std::ceil(std::fabs(total) / (kPi / 2) - 1e-9));
	if (n < 1)
		return;
	double step = total / n;
	double k = 4.0 / 3.0 * std::tan(step / 4);
	for (int i = 0; i < n; ++i) {
		double t0 = a0 + i * step, t1 = t0 + step;
		double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
		curveto(x + r * (c0 - k * s0), y + ys * r * (s0 + k * c0), x + r * (c1 + k * s1),
				y + ys * r * (s1 - k * c1), x + r * c1, y + ys * r * s1);
	}
}

void canvas::circle(double x, double y, double r)
{
	fHasPoint = false;
	moveto(x + r, y);
	arc(x, y, r, 0, 360, true);
	closepath();
}

void canvas::paint(const char* op)
{
	if (fPath.empty())
		return;
	bool fills = op[0] == 'f' || op[0] == 'B' || op[0] == 'b';
	bool strokes = op[0] == 'S' || op[0] == 's' || op[0] == 'B' || op[0] == 'b';
	if (fills)
		sync_fill();
	if (strokes) {
		sync_stroke();
		sync_line();
	}
	const size_t start = fOps.size();
	fOps += fPath;
	fOps += op;
	fOps += '\n';
	fPathBytes += fOps.size() - start;
	fPath.clear();
	fHasPoint = false;
}

void canvas::clip(bool evenodd)
{
	if (fPath.empty())
		return;
	const size_t start = fOps.size();
	fOps += fPath;
	fOps += evenodd ? "W* n\n" : "W n\n";
	fPathBytes += fOps.size() - start;
	fPath.clear();
	fHasPoint = false;
}

void canvas::write_color(const color& c, bool fill)
{
	std::string& o = fOps;
	emitted& have = fStack.back().have;
	const color& old = fill ? have.fill : have.stroke;
	switch (c.kind) {
	case color::kGray:
	case color::kRGB:
	case color::kCMYK: {
		// Items in a row repeat their colours: a device colour written
		// last is written again from its text.
		written<color>& w = fColorText[fill ? 0 : 1];
		if (!w.known || w.value != c) {
			w.text.clear();
			const int n = c.kind == color::kGray ? 1 : c.kind == color::kRGB ? 3 : 4;
			for (int i = 0; i < n; ++i)
				put(w.text, c.c[i]);
			static const char* const kOperator[2][3] = { { "G\n", "RG\n", "K\n" }, { "g\n", "rg\n", "k\n" } };
			w.text += kOperator[fill ? 1 : 0][c.kind];
			w.value = c;
			w.known = true;
		}
		o += w.text;
		break;
	}
	default: {
		std::string name;
		QPDFObjectHandle object;
		fSpaces.resource(c, name, object);
		use("ColorSpace", name, object);
		if (old.kind != c.kind || old.handle != c.handle) {
			o += '/' + name;
			o += fill ? " cs\n" : " CS\n";
		}
		int n = c.kind == color::kSpot ? 1 : c.kind == color::kLab ? 3 : fSpaces.icc_components(c.handle);
		for (int i = 0; i < n; ++i)
			put(o, c.c[i]);
		o += fill ? "scn\n" : "SCN\n";
		break;
	}
	}
	(fill ? have.fill : have.stroke) = c;
}

void canvas::sync_fill()
{
	level& l = fStack.back();
	if (l.want.fill != l.have.fill)
		write_color(l.want.fill, true);
}

void canvas::sync_stroke()
{
	level& l = fStack.back();
	if (l.want.stroke != l.have.stroke)
		write_color(l.want.stroke, false);
}

void canvas::sync_line()
{
	level& l = fStack.back();
	linestyle& want = l.want.line;
	linestyle& have = l.have.line;
	if (want == have)
		return;
	std::string& o = fOps;
	if (want.width != have.width) {
		written<double>& w = fWidthText;
		if (!w.known || w.value != want.width) {
			w.text.clear();
			put(w.text, want.width);
			w.text += "w\n";
			w.value = want.width;
			w.known = true;
		}
		o += w.text;
	}
	if (want.cap != have.cap)
		o += std::to_string(want.cap) + " J\n";
	if (want.join != have.join)
		o += std::to_string(want.join) + " j\n";
	if (want.miter != have.miter) {
		put(o, want.miter);
		o += "M\n";
	}
	if (want.dash != have.dash || want.phase != have.phase) {
		o += '[';
		for (size_t i = 0; i < want.dash.size(); ++i) {
			if (i)
				o += ' ';
			append_num(o, want.dash[i]);
		}
		o += "] ";
		put(o, want.phase);
		o += "d\n";
	}
	if (want.flatness != have.flatness) {
		put(o, want.flatness);
		o += "i\n";
	}
	have = want;
}

void canvas::sync_text()
{
	level& l = fStack.back();
	const textstate& t = l.want.text;
	if (t.horizscaling != l.have.tz) {
		put(fOps, t.horizscaling);
		fOps += "Tz\n";
		l.have.tz = t.horizscaling;
	}
	if (t.rendering != l.have.tr) {
		fOps += std::to_string(t.rendering) + " Tr\n";
		l.have.tr = t.rendering;
	}
}

void canvas::set_rise(double rise)
{
	level& l = fStack.back();
	if (rise != l.have.ts) {
		put(fOps, rise);
		fOps += "Ts\n";
		l.have.ts = rise;
	}
}

void canvas::apply_gstate(const std::string& name, const QPDFObjectHandle& object, const linestyle* line,
		unsigned mask)
{
	// A name used last is among the resources already (a name keeps its
	// object).
	if (name != fLastGstate) {
		use("ExtGState", name, object);
		fLastGstate = name;
	}
	fOps += '/';
	fOps += name;
	fOps += " gs\n";
	if (!line || !mask)
		return;
	level& l = fStack.back();
	for (linestyle* ls : { &l.want.line, &l.have.line }) {
		if (mask & kWidth)
			ls->width = line->width;
		if (mask & kCap)
			ls->cap = line->cap;
		if (mask & kJoin)
			ls->join = line->join;
		if (mask & kMiter)
			ls->miter = line->miter;
		if (mask & kDash) {
			ls->dash = line->dash;
			ls->phase = line->phase;
		}
		if (mask & kFlatness)
			ls->flatness = line->flatness;
	}
}

void canvas::use(const std::string& kind, const std::string& name, QPDFObjectHandle object)
{
	// A name in use already keeps its object (and makes no entry first).
	fResources[kind].try_emplace(name, std::move(object));
}

QPDFObjectHandle canvas::resources() const
{
	QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
	for (auto& [kind, entries] : fResources) {
		QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
		for (auto& [name, obj] : entries)
			dict.replaceKey("/" + name, obj);
		res.replaceKey("/" + kind, dict);
	}
	return res;
}

namespace {

// A name that the dictionary writes as it stands: no byte it writes as a
// hexadecimal escape.
bool name_as_written(const std::string& name)
{
	if (name.empty())
		return false;
	for (const char c : name)
		if (c < 33 || c > 126 || std::strchr("#()<>[]{}/%", c))
			return false;
	return true;
}

}  // namespace

std::string canvas::resources_text() const
{
	// As the dictionary writes itself: the keys in order, each value followed
	// by a space, a null value left out.
	std::string text = "<< ";
	for (auto& [kind, entries] : fResources) {
		if (!name_as_written(kind))
			return resources().unparse();
		text += '/';
		text += kind;
		text += " << ";
		for (auto& [name, obj] : entries) {
			QPDFObjectHandle value = obj;
			if (!name_as_written(name) || !value.isIndirect() || value.isNull())
				return resources().unparse();
			text += '/';
			text += name;
			text += ' ';
			text += std::to_string(value.getObjectID());
			text += ' ';
			text += std::to_string(value.getGeneration());
			text += " R ";
		}
		text += ">> ";
	}
	text += ">>";
	return text;
}

unsigned parse_line_options(const optlist& opts, linestyle& line)
{
	unsigned mask = 0;
	double v = 0;
	if (opts.get_number("linewidth", v)) {
		if (v < 0)
			fail(kErrOptionValue, "Option 'linewidth' must not be negative");
		line.width = v;
		mask |= canvas::kWidth;
	}
	auto style = [&](const char* key, std::vector<std::string_view> names, int& out, unsigned bit) {
		const optlist::entry* e = opts.find(key);
		if (!e)
			return;
		double n = 0;
		if (parse_number(e->value, n) && (n == 0 || n == 1 || n == 2)) {
			out = static_cast<int>(n);
		} else {
			int idx = 0;
			opts.get_keyword(key, names, idx);
			out = idx;
		}
		mask |= bit;
	};
	style("linecap", { "butt", "round", "projecting" }, line.cap, canvas::kCap);
	style("linejoin", { "miter", "round", "bevel" }, line.join, canvas::kJoin);
	if (opts.get_number("miterlimit", v)) {
		if (v < 1)
			fail(kErrOptionValue, "Option 'miterlimit' must be at least 1");
		line.miter = v;
		mask |= canvas::kMiter;
	}
	std::vector<double> dash;
	if (opts.get_numbers("dasharray", dash)) {
		bool any = false;
		for (double d : dash) {
			if (d < 0)
				fail(kErrOptionValue, "Option 'dasharray' must not hold negative lengths");
			if (d > 0)
				any = true;
		}
		// An all-zero pattern would be invalid in PDF: it means solid here.
		line.dash = any ? dash : std::vector<double>();
		mask |= canvas::kDash;
	}
	if (opts.get_number("dashphase", v)) {
		line.phase = v;
		mask |= canvas::kDash;
	}
	if (opts.get_number("flatness", v)) {
		if (v < 0 || v > 100)
			fail(kErrOptionValue, "Option 'flatness' must lie between 0 and 100");
		line.flatness = v;
		mask |= canvas::kFlatness;
	}
	return mask;
}

}  // namespace pdfkit
