/*
 * Turns text options into graphics state, text into a measured line of shaped glyphs, and such a
 * line into PDF text operators. measure_text decodes, normalizes and shapes the bytes and works
 * out the spacing behind each glyph; show_text passes its result to show_glyphs as a span of
 * borrowed pointers. show_glyphs writes one BT ... ET block, gathering its operators in an
 * ops_buffer while the canvas appends its own to the same content string. The order of the two is
 * kept by wrapping canvas calls in canvas_writes.
 */
#include "pdfkit/kit_text.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_linebreak.h"
#include "pdfkit/optlist.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace pdfkit {

namespace {

std::u32string decode(const char* text, int len, const font& f, const textstate& ts)
{
	// With length 0 the text must be zero-terminated; a length above 0 may take in zero bytes.
	size_t n = len > 0 ? static_cast<size_t>(len) : strlen(text);
	std::string_view bytes(text, n);
	if (ts.bytes) {
		// Byte text in the font's encoding: winansi is Windows-1252, the
		// others read as Latin-1.
		if (f.encoding() == "winansi" || f.encoding() == "cp1252" || f.encoding() == "auto")
			return cp1252_to_utf32(bytes);
		std::u32string out;
		// Reading the bytes as unsigned keeps those from 0x80 up from turning negative: 0xE9
		// becomes U+00E9.
		for (unsigned char c : bytes)
			out += static_cast<char32_t>(c);
		return out;
	}
	return utf8_to_utf32(bytes);
}

std::string utf16_hex_bom(std::u32string_view text)
{
	// FEFF is the byte order mark by which a PDF reader knows the string as UTF-16BE.
	return "FEFF" + utf16be_hex(text);
}

// The operators of a text, gathered in a buffer of the call and appended to
// the content in pieces: before the canvas writes operators of its own
// (flush) and when the room is full.
class ops_buffer {
public:
	explicit ops_buffer(std::string& out) : fOut(out) {}
	ops_buffer(const ops_buffer&) = delete;
	ops_buffer& operator=(const ops_buffer&) = delete;

	void put(char c)
	{
		room(1);
		fBuf[fLen++] = c;
	}
	void put(std::string_view s)
	{
		// A string longer than the whole buffer can never fit, so what is gathered goes out first
		// to keep the order, and the string follows it directly.
		if (s.size() > sizeof(fBuf)) {
			flush();
			fOut.append(s);
			return;
		}
		room(s.size());
		std::memcpy(fBuf + fLen, s.data(), s.size());
		fLen += s.size();
	}
	void num(double v, int decimals)
	{
		// write_num writes straight into the buffer, so room for its longest result is made
		// beforehand; the end it returns gives the new length.
		room(kNumChars);
		fLen = static_cast<size_t>(write_num(fBuf + fLen, v, decimals) - fBuf);
	}
	// A glyph id as four hexadecimal digits.
	void hex4(unsigned gid)
	{
		static const char* const kHex = "0123456789ABCDEF";
		room(4);
		char* hex = fBuf + fLen;
		// Takes the low 16 bits, highest digit first: glyph 419 (0x1A3) gives 01A3.
		hex[0] = kHex[(gid >> 12) & 15];
		hex[1] = kHex[(gid >> 8) & 15];
		hex[2] = kHex[(gid >> 4) & 15];
		hex[3] = kHex[gid & 15];
		fLen += 4;
	}
	void matrix_of(const matrix& m)
	{
		room(kMatrixChars);
		fLen = static_cast<size_t>(write_matrix(fBuf + fLen, m) - fBuf);
	}
	void flush()
	{
		fOut.append(fBuf, fLen);
		fLen = 0;
	}
	// Runs body, which may write operators of the canvas: those come behind
	// the ones gathered so far (which are then in the content), and nothing
	// is appended when it writes none.
	template <class Body>
	void canvas_writes(const Body& body)
	{
		const size_t at = fOut.size();
		body();
		if (fOut.size() != at && fLen > 0) {
			// The body has appended already, so the gathered operators go in at the old end: with
			// 100 bytes before, 7 from the body and 20 gathered, the 20 land at 100 and the body's
			// 7 move to 120. The body may therefore only append to the content.
			fOut.insert(at, fBuf, fLen);
			fLen = 0;
		}
	}

private:
	void room(size_t n)
	{
		// Flushing empties the buffer but does not enlarge it, so n must not exceed its size.
		if (fLen + n > sizeof(fBuf))
			flush();
	}
	std::string& fOut;
	char fBuf[512];
	size_t fLen = 0;
};

}  // namespace

void apply_text_options(const optlist& opts, gstate& st, text_context& ctx)
{
	textstate& ts = st.text;
	long n = 0;
	double v = 0;
	bool pct = false;
	if (opts.get_int("font", n)) {
		if (!ctx.fonts->valid(static_cast<int>(n)))
			fail(kErrHandle, "Font handle " + std::to_string(n) + " is not valid");
		ts.font = static_cast<int>(n);
	}
	std::string name;
	// Read after "font", so a font name wins when both are given. The encoding counts only beside
	// a name.
	if (opts.get_string("fontname", name)) {
		std::string enc = "unicode";
		opts.get_string("encoding", enc);
		ts.font = ctx.fonts->load(name, enc, optlist(), *ctx.searchpath);
	}
	// The size is set before the spacings and the rise, whose percentages are turned into points
	// at once: charspacing 5% with fontsize 12 stores 0.6. A later change of size alone does not
	// rescale them.
	if (opts.get_number("fontsize", v)) {
		if (v <= 0 || v > 1e6)
			fail(kErrOptionValue, "Option 'fontsize' must be above 0");
		ts.size = v;
	}
	if (opts.get_number("charspacing", v, &pct))
		ts.charspacing = pct ? v / 100 * ts.size : v;
	if (opts.get_number("wordspacing", v, &pct))
		ts.wordspacing = pct ? v / 100 * ts.size : v;
	// The value is kept as a percentage, with or without the sign: 80 and 80% both store 80.
	if (opts.get_number("horizscaling", v, &pct)) {
		if (v == 0)
			fail(kErrOptionValue, "Option 'horizscaling' must not be 0");
		ts.horizscaling = v;
	}
	if (opts.get_int("textrendering", n)) {
		if (n < 0 || n > 7)
			fail(kErrOptionValue, "Option 'textrendering' must lie between 0 and 7");
		ts.rendering = static_cast<int>(n);
	}
	if (opts.get_number("textrise", v, &pct))
		ts.rise = pct ? v / 100 * ts.size : v;
	opts.get_bool("kerning", ts.kerning);
	std::vector<std::string> items;
	if (opts.get_items("features", items)) {
		// A new list replaces the old one; its items are joined by blanks, as in "liga smcp".
		ts.features.clear();
		for (auto& i : items)
			ts.features += (ts.features.empty() ? "" : " ") + i;
	}
	opts.get_string("script", ts.script);
	opts.get_string("language", ts.language);
	int idx = 0;
	if (opts.get_keyword("textformat", { "utf8", "bytes", "auto" }, idx))
		ts.bytes = idx == 1;
	if (opts.get_keyword("normalize", { "none", "nfc", "nfd", "nfkc", "nfkd" }, idx))
		ts.normalize = idx;
	if (opts.has("fillcolor") || opts.has("strokecolor")) {
		if (!ctx.spaces)
			fail(kErrScope, "Colors can be set only inside a document");
		if (opts.get_items("fillcolor", items))
			st.fill = parse_color(items, *ctx.spaces, ctx.iccDefaults, "fillcolor");
		if (opts.get_items("strokecolor", items))
			st.stroke = parse_color(items, *ctx.spaces, ctx.iccDefaults, "strokecolor");
	}
	if (opts.get_number("strokewidth", v)) {
		if (v < 0)
			fail(kErrOptionValue, "Option 'strokewidth' must not be negative");
		st.line.width = v;
	}
}

text_line measure_text(const char* text, int len, const textstate& ts, text_context& ctx)
{
	if (!text)
		text = "";
	if (len < 0)
		fail(kErrParameter, "Text length must not be negative");
	if (ts.font < 0)
		fail(kErrParameter, "No font set for the text (PDF_setfont, or the option font or fontname)");
	if (ts.size <= 0)
		fail(kErrParameter, "No font size set for the text (PDF_setfont, or the option fontsize)");
	text_line line;
	line.handle = ts.font;
	line.f = &ctx.fonts->get(ts.font);
	line.size = ts.size;
	std::u32string chars = normalize_text(decode(text, len, *line.f, ts), ts.normalize);
	line.run = line.f->shape(chars, ts);
	line.extra.assign(line.run.glyphs.size(), 0);
	// Turns points into thousandths of the size: at size 12, a spacing of 0.6 points becomes 50.
	double per = 1000.0 / ts.size;
	double total = 0;
	for (size_t i = 0; i < line.run.glyphs.size(); ++i) {
		const auto& g = line.run.glyphs[i];
		// Spacing goes behind the last glyph of a cluster only, so that a base and its marks are
		// not pulled apart.
		bool lastOfCluster = i + 1 == line.run.glyphs.size() || line.run.glyphs[i + 1].cluster != g.cluster;
		if (lastOfCluster) {
			const auto& cl = line.run.clusters[g.cluster];
			// Counted by characters, not glyphs: a ligature standing for "ffi" gets the character
			// spacing three times.
			double extra = ts.charspacing * static_cast<double>(cl.text.size());
			if (cl.text == U" ")
				extra += ts.wordspacing;
			line.extra[i] = extra * per;
		}
		total += g.advance + line.extra[i];
	}
	for (auto& cl : line.run.clusters)
		if (cl.unmapped)
			line.unmapped += static_cast<int>(cl.text.size());
	// A total of 5000 at size 12 and 50% scaling gives 30 points.
	line.width = total / 1000.0 * ts.size * ts.horizscaling / 100.0;
	return line;
}

// The span points into the line, which must outlive the call. The line is not const because
// showing it sets marks on its clusters.
void show_text(canvas& cv, QPDF& pdf, text_line& line, const text_look& look, const matrix& tm)
{
	glyph_span span;
	span.f = line.f;
	span.handle = line.handle;
	span.size = line.size;
	span.glyphs = line.run.glyphs.data();
	span.extra = line.extra.data();
	span.count = line.run.glyphs.size();
	span.clusters = line.run.clusters.data();
	span.clusterEnd = line.run.clusters.size();
	show_glyphs(cv, pdf, span, look, tm);
}

void show_glyphs(canvas& cv, QPDF& pdf, const glyph_span& span, const text_look& look, const matrix& tm)
{
	const size_t count = span.count;
	if (count == 0)
		return;
	const glyph_run::glyph* const glyphs = span.glyphs;
	const glyph_run::cluster* const clusters = span.clusters;
	font& f = *span.f;
	// Must run before the glyph loop, which reads the ActualText marks this sets on the clusters.
	f.record(glyphs, count, span.clusters, span.clusterFirst, span.clusterEnd);
	char resName[16] = { 'F' };
	const size_t resLength = std::min(
			static_cast<size_t>(std::to_chars(resName + 1, resName + sizeof(resName), span.handle).ptr - resName),
			sizeof(resName));
	const std::string_view res(resName, resLength);
	// The font shown last on this canvas is among its resources already,
	// under its name and with its dictionary.
	if (!cv.font_noted(span.handle) || !f.has_dict() || f.resname() != res) {
		static const std::string kFont = "Font";
		const std::string name(res);
		f.set_resname(name);
		cv.use(kFont, name, f.dict(pdf));
		cv.note_font(span.handle);
	}

	// The requested colours for this text, written before BT.
	int tr = look.rendering;
	// Only the colours and the line width change for it (and back after).
	gstate& cur = cv.state();
	// The sync calls take their values from the canvas state, so the look is put there for their
	// duration and the caller's values are put back afterwards.
	color keepFill = cur.fill, keepStroke = cur.stroke;
	const double keepWidth = cur.line.width;
	cur.fill = look.fill;
	cur.stroke = look.stroke;
	cur.line.width = look.linewidth;
	// Modes 0, 2, 4 and 6 fill and 1, 2, 5 and 6 stroke; 3 and 7 paint nothing, so they need
	// neither colour.
	if (tr == 0 || tr == 2 || tr == 4 || tr == 6)
		cv.sync_fill();
	if (tr == 1 || tr == 2 || tr == 5 || tr == 6) {
		cv.sync_stroke();
		cv.sync_line();
	}
	cur.fill = keepFill;
	cur.stroke = keepStroke;
	cur.line.width = keepWidth;

	std::string& o = cv.ops();
	ops_buffer b(o);
	b.put("BT\n/");
	b.put(res);
	b.put(' ');
	b.num(span.size, 4);
	b.put(" Tf\n");
	const double keepScaling = cur.text.horizscaling;
	const int keepRendering = cur.text.rendering;
	cur.text.horizscaling = look.horizscaling;
	cur.text.rendering = look.rendering;
	b.canvas_writes([&cv] { cv.sync_text(); });
	cur.text.horizscaling = keepScaling;
	cur.text.rendering = keepRendering;
	b.matrix_of(tm);
	b.put("Tm\n");

	double scale = span.size / 1000.0;
	bool open = false;      // inside [ ... ]
	bool inGlyphs = false;  // inside < ... >
	double pending = 0;     // displacement not yet written (TJ units)
	auto close_glyphs = [&] {
		if (inGlyphs) {
			b.put('>');
			inGlyphs = false;
		}
	};
	auto flush_number = [&] {
		// Numbers are written with three decimals, so a smaller displacement is dropped rather
		// than written.
		if (std::fabs(pending) >= 0.001) {
			close_glyphs();
			if (!open) {
				b.put('[');
				open = true;
			}
			b.put(' ');
			b.num(pending, 3);
			b.put(' ');
		}
		pending = 0;
	};
	auto end_array = [&] {
		close_glyphs();
		if (open) {
			b.put("] TJ\n");
			open = false;
		}
	};
	// No real rise has this value, so the first glyph always passes through set_rise.
	double rise = -1e300;
	size_t spanCluster = static_cast<size_t>(-1);
	for (size_t i = 0; i < count; ++i) {
		const auto& g = glyphs[i];
		const auto& cl = clusters[g.cluster];
		bool first = i == 0 || glyphs[i - 1].cluster != g.cluster;
		double r = look.rise + g.yoff * scale;
		if (first && (cl.actualtext || cl.notext)) {
			// A cluster that ToUnicode cannot express is its own span, and
			// so is one that stands for no text (its ActualText is empty).
			flush_number();
			// BDC is an operator and cannot stand inside a TJ array, so the array is closed first.
			end_array();
			if (cl.notext) {
				b.put("/Span << /ActualText () >> BDC\n");
			} else {
				b.put("/Span << /ActualText <");
				b.put(utf16_hex_bom(cl.text));
				b.put("> >> BDC\n");
			}
			spanCluster = g.cluster;
		}
		if (r != rise) {
			// Pending displacement travels into the next TJ array.
			double carry = pending;
			pending = 0;
			end_array();
			b.canvas_writes([&cv, r] { cv.set_rise(r); });
			rise = r;
			pending = carry;
		}
		// TJ subtracts its numbers, so a shift to the right is negative: an xoff of 30 writes -30.
		pending -= g.xoff;
		flush_number();
		if (!open) {
			b.put('[');
			open = true;
		}
		if (!inGlyphs) {
			b.put('<');
			inGlyphs = true;
		}
		b.hex4(g.gid);
		// The viewer moves on by the font's own width; the difference to the wanted advance is
		// left pending. With advance 480, extra 50, xoff 0 and width 500 it is -30, which moves
		// the next glyph 30 further right. Subtracting xoff undoes the shift made for this glyph
		// alone.
		pending -= g.advance + span.extra[i] - g.xoff - f.width(g.gid);
		bool last = i + 1 == count || glyphs[i + 1].cluster != g.cluster;
		if (last && spanCluster == g.cluster) {
			flush_number();
			end_array();
			b.put("EMC\n");
			spanCluster = static_cast<size_t>(-1);
		}
	}
	// Displacement behind the last glyph is written too, in an array of its own if none is open.
	flush_number();
	end_array();
	// The rise outlasts ET, so it is set back for text that follows.
	if (rise != 0)
		b.canvas_writes([&cv] { cv.set_rise(0); });
	b.put("ET\n");
	// The buffer has no destructor to do this: without the call the last operators, ET among them,
	// would be lost.
	b.flush();
}

}  // namespace pdfkit
