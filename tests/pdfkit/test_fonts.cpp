// Fonts and text lines of the PDF kit: lookup, handles, metrics (checked
// against the font files' own OS/2 tables, read by a few lines of Python),
// shaping results and text-line measures.

// The kit's font class, with qpdf's headers beneath it as the kit is built
// (without qpdf's PointerHolder compatibility layer).
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include "pdfkit/kit_common.h"
#include "pdfkit/kit_font.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kGaruda = "/usr/share/fonts/truetype/tlwg/Garuda";
const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

std::string font_file(PDF* p, int font)
{
	return PDF_get_string(p, static_cast<int>(PDF_info_font(p, font, "fontfile", "")), "");
}

TEST(PdfkitFonts, LookupAndHandles)
{
	PDF* p = PDF_new();
	PDF_set_option(p, "errorpolicy=return searchpath={/usr/share/fonts/truetype/liberation2}");
	int helv = PDF_load_font(p, "Helvetica", 0, "auto", "");
	ASSERT_GE(helv, 0) << PDF_get_errmsg(p);
	EXPECT_EQ(PDF_load_font(p, "Helvetica", 0, "auto", ""), helv);
	EXPECT_EQ(PDF_load_font(p, "NimbusSans-Regular", 0, "unicode", ""), helv);  // the same face
	EXPECT_EQ(font_file(p, helv), kNimbusSans);
	EXPECT_STREQ(PDF_get_string(p, (int)PDF_info_font(p, helv, "fonttype", ""), ""), "OpenType");

	struct row {
		const char* name;
		const char* file;  // expected file, or null for "not found"
		const char* type;
	};
	const row rows[] = {
		{ kGaruda, "/usr/share/fonts/truetype/tlwg/Garuda.ttf", "TrueType" },
		{ "/usr/share/fonts/truetype/tlwg/Garuda.ttf", "/usr/share/fonts/truetype/tlwg/Garuda.ttf", "TrueType" },
		{ "Times-BoldItalic", "/usr/share/fonts/opentype/urw-base35/NimbusRoman-BoldItalic.otf", "OpenType" },
		{ "ZapfDingbats", "/usr/share/fonts/opentype/urw-base35/D050000L.otf", "OpenType" },
		{ "LiberationSerif-Bold", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", "TrueType" },
		{ "DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "TrueType" },  // full name
		{ "NoSuchFont-Bold", nullptr, nullptr },
		{ "/usr/share/fonts/truetype/tlwg/Nothing", nullptr, nullptr },
	};
	for (const row& r : rows) {
		int f = PDF_load_font(p, r.name, 0, "auto", "");
		if (!r.file) {
			EXPECT_EQ(f, -1) << r.name;
			EXPECT_EQ(std::string(PDF_get_errmsg(p)), std::string("Font '") + r.name + "' not found");
			EXPECT_STREQ(PDF_get_apiname(p), "PDF_load_font");
			continue;
		}
		ASSERT_GE(f, 0) << r.name << ": " << PDF_get_errmsg(p);
		EXPECT_EQ(font_file(p, f), r.file) << r.name;
		EXPECT_STREQ(PDF_get_string(p, (int)PDF_info_font(p, f, "fonttype", ""), ""), r.type) << r.name;
	}
	// Not a font the kit can embed, and a bad encoding.
	EXPECT_EQ(PDF_load_font(p, "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", 0, "auto", ""), -1);
	EXPECT_STREQ(PDF_get_errmsg(p), "Font file '/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1' is a "
									"Type 1 font; only TrueType and OpenType fonts can be used");
	EXPECT_EQ(PDF_load_font(p, "Helvetica", 0, "klingon", ""), -1);
	EXPECT_STREQ(PDF_get_errmsg(p), "Encoding 'klingon' is not supported (auto, unicode, winansi, builtin)");
	// The call's own policy overrides the kit's.
	EXPECT_THROW(PDF_load_font(p, "NoSuchFont", 0, "auto", "errorpolicy=exception"), pdfkit::error);
	PDF_delete(p);

	PDF* q = PDF_new();  // default policy: an exception
	EXPECT_THROW(PDF_load_font(q, "NoSuchFont-Bold", 0, "auto", ""), pdfkit::error);
	EXPECT_EQ(PDF_load_font(q, "NoSuchFont-Bold", 0, "auto", "errorpolicy=return"), -1);
	PDF_delete(q);
}

TEST(PdfkitFonts, MetricsMatchTheFontFiles)
{
	// unitsPerEm from head, sxHeight and sCapHeight from OS/2 (0 where the
	// table is too old to have them).
	const char* script =
			"import struct,sys\n"
			"for f in sys.argv[1:]:\n"
			"  d=open(f,'rb').read()\n"
			"  n=struct.unpack('>H',d[4:6])[0]\n"
			"  t={}\n"
			"  for i in range(n):\n"
			"    tag,cs,off,ln=struct.unpack('>4sIII',d[12+16*i:28+16*i]); t[tag]=off\n"
			"  upem=struct.unpack('>H',d[t[b'head']+18:t[b'head']+20])[0]\n"
			"  o=t[b'OS/2']\n"
			"  ver=struct.unpack('>H',d[o:o+2])[0]\n"
			"  xh,ch=struct.unpack('>hh',d[o+86:o+90]) if ver>=2 else (0,0)\n"
			"  print(upem,xh,ch)\n";
	const char* files[] = { kNimbusSans, "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
		"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" };
	std::istringstream out(kittest::run_ok({ "python3", "-c", script, files[0], files[1], files[2] }));
	PDF* p = PDF_new();
	for (const char* file : files) {
		double upem = 0, xh = 0, ch = 0;
		out >> upem >> xh >> ch;
		ASSERT_GT(upem, 0) << file;
		int f = PDF_load_font(p, file, 0, "auto", "");
		double cap = PDF_info_font(p, f, "capheight", "fontsize=10");
		double x = PDF_info_font(p, f, "xheight", "fontsize=10");
		if (ch > 0) {
			EXPECT_NEAR(cap, ch / upem * 10, 1e-9) << file;
			EXPECT_NEAR(x, xh / upem * 10, 1e-9) << file;
		} else {
			// Without the values in OS/2 they come from the glyphs H and x.
			EXPECT_GT(cap, x) << file;
			EXPECT_GT(x, 3) << file;
		}
		EXPECT_GT(PDF_info_font(p, f, "ascender", "fontsize=10"), cap) << file;
		EXPECT_LT(PDF_info_font(p, f, "descender", "fontsize=10"), 0) << file;
		EXPECT_EQ(PDF_info_font(p, f, "unitsperem", ""), upem) << file;
	}
	// Metric options replace the font's values (percent of the size).
	int g = PDF_load_font(p, "LiberationSans-Bold", 0, "auto", "keepfont=true ascender=80 descender=-20");
	EXPECT_NEAR(PDF_info_font(p, g, "ascender", "fontsize=12.5"), 10, 1e-9);
	EXPECT_NEAR(PDF_info_font(p, g, "descender", "fontsize=12.5"), -2.5, 1e-9);
	// Beside a font name in a text flow they count when the font is first
	// loaded.
	PDF_add_textflow(p, -1, "x", 0, "fontname={LiberationSerif-Italic} fontsize=10 ascender=70 descender=-30");
	int h = PDF_load_font(p, "LiberationSerif-Italic", 0, "unicode", "");
	EXPECT_NEAR(PDF_info_font(p, h, "ascender", "fontsize=10"), 7, 1e-9);
	EXPECT_NEAR(PDF_info_font(p, h, "descender", "fontsize=10"), -3, 1e-9);
	PDF_delete(p);
}

TEST(PdfkitFonts, TextLineMeasures)
{
	PDF* p = PDF_new();
	int f = PDF_load_font(p, "Helvetica", 0, "auto", "");
	std::string base = "font=" + std::to_string(f) + " fontsize=20";
	auto info = [&](const char* text, const char* key, const std::string& opts) {
		return PDF_info_textline(p, text, 0, key, opts.c_str());
	};
	// Helvetica's "H" is 722/1000 em wide.
	EXPECT_NEAR(info("HH", "textwidth", base), 2 * 0.722 * 20, 0.01);
	EXPECT_NEAR(info("HH", "textwidth", base + " charspacing=1"), 2 * 0.722 * 20 + 2, 0.01);
	EXPECT_NEAR(info("H H", "textwidth", base + " wordspacing=5") - info("H H", "textwidth", base), 5, 0.01);
	EXPECT_NEAR(info("HH", "textwidth", base + " horizscaling=50"), 0.722 * 20, 0.01);
	EXPECT_LT(info("AVAV", "textwidth", base), info("AVAV", "textwidth", base + " kerning=false"));
	EXPECT_NEAR(info("H", "textheight", base), PDF_info_font(p, f, "capheight", "fontsize=20"), 1e-9);
	// Fitting into a box: meet keeps proportions, entire stretches.
	double w = info("HHHH", "textwidth", base);
	EXPECT_NEAR(info("HHHH", "width", base + " boxsize={28.88 100} fitmethod=meet"), 28.88, 0.01);
	EXPECT_NEAR(info("HHHH", "scaley", base + " boxsize={28.88 100} fitmethod=meet"), 28.88 / w, 1e-6);
	EXPECT_NEAR(info("HHHH", "height", base + " boxsize={200 30} fitmethod=entire"), 30, 1e-6);
	EXPECT_NEAR(info("HHHH", "width", base + " boxsize={10 30} fitmethod=nofit"), w, 1e-9);
	// A character the font lacks is counted, never replaced quietly.
	EXPECT_EQ(info("Aกb", "unmappedchars", base), 1);
	EXPECT_THROW(info("x", "textwidth", "fontsize=10"), pdfkit::error);
	EXPECT_STREQ(PDF_get_errmsg(p), "No font set for the text (PDF_setfont, or the option font or fontname)");
	PDF_delete(p);
}

// The glyphs (ids, clusters, advances, offsets) and clusters (texts and
// marks) of got are those of want.
void expect_same_run(const pdfkit::glyph_run& got, const pdfkit::glyph_run& want)
{
	ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
	for (size_t g = 0; g < want.glyphs.size(); ++g) {
		const auto &a = got.glyphs[g], &b = want.glyphs[g];
		EXPECT_EQ(a.gid, b.gid);
		EXPECT_EQ(a.cluster, b.cluster);
		EXPECT_EQ(a.advance, b.advance);
		EXPECT_EQ(a.xoff, b.xoff);
		EXPECT_EQ(a.yoff, b.yoff);
	}
	ASSERT_EQ(got.clusters.size(), want.clusters.size());
	for (size_t c = 0; c < want.clusters.size(); ++c) {
		EXPECT_EQ(got.clusters[c].text, want.clusters[c].text);
		EXPECT_EQ(got.clusters[c].unmapped, want.clusters[c].unmapped);
		EXPECT_EQ(got.clusters[c].actualtext, want.clusters[c].actualtext);
	}
}

// Shaping into a run that held another text gives what shaping afresh
// gives: glyphs, clusters and their marks, run after run of other lengths,
// ligatures, characters the font lacks and other features among them.
TEST(PdfkitFonts, ShapingIntoAUsedRunAsAfresh)
{
	pdfkit::font f(kNimbusSans, 0, "unicode", pdfkit::optlist());
	struct row {
		std::u32string text;
		bool kerning;
		const char* features;
	};
	std::u32string longText;
	for (int i = 0; i < 300; ++i)
		longText += U"office AVATAR Waßer ";
	const std::vector<row> rows = {
		{ longText, true, "" }, { U"fi", true, "" }, { U"A一丁b", true, "" }, { U"AVAV", false, "" },
		{ U"", true, "" }, { U"office ffl", true, "noliga" }, { U"é́x", true, "" },
		{ longText + U"一", true, "" }, { U"Q", true, "" }, { U"一", true, "" }, { U"flow", true, "" },
		// Right to left: the glyphs come in the reverse order of the text.
		{ U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true, "" }, { U"office", true, "" },
	};
	pdfkit::glyph_run used;
	for (int pass = 0; pass < 2; ++pass) {
		for (const row& r : rows) {
			SCOPED_TRACE(r.text.size());
			pdfkit::textstate ts;
			ts.kerning = r.kerning;
			ts.features = r.features;
			const pdfkit::glyph_run fresh = f.shape(r.text, ts);
			f.shape(r.text, ts, used);
			expect_same_run(used, fresh);
			// The clusters are the text in its order, each glyph in one.
			std::u32string joined;
			for (const auto& cl : used.clusters)
				joined += cl.text;
			EXPECT_EQ(joined, r.text);
			for (const auto& gl : used.glyphs)
				EXPECT_LT(gl.cluster, used.clusters.size());
			// Recording marks clusters for ActualText; the next text starts
			// without them.
			f.record(used);
		}
	}
	const pdfkit::glyph_run rtl = f.shape(rows[rows.size() - 2].text, pdfkit::textstate());
	ASSERT_FALSE(rtl.glyphs.empty());
	EXPECT_GT(rtl.glyphs.front().cluster, rtl.glyphs.back().cluster);
}

// A short text shaped again, with the same shaping values or others, gives
// what a font that never shaped it gives: texts met again close behind and
// far behind (more texts between than the font keeps), texts of the longest
// length kept and longer, and states that differ in one value only.
TEST(PdfkitFonts, ShapedAgainAsNeverShaped)
{
	struct row {
		std::u32string text;
		bool kerning;
		const char* features;
		const char* script;
		const char* language;
	};
	std::vector<row> rows = {
		{ U"AVAV", true, "", "", "" }, { U"AVAV", false, "", "", "" }, { U"office", true, "", "", "" },
		{ U"office", true, "noliga", "", "" }, { U"1", true, "", "", "" }, { U"10", true, "", "", "" },
		{ U"100", true, "", "", "" }, { U"AVAV", true, "", "Latn", "" }, { U"AVAV", true, "", "", "de" },
		{ U"\u05E9\u05DC\u05D5\u05DD", true, "", "", "" }, { U"\u0301x", true, "", "", "" },
		{ U"Wa\u00DFer 12.50", true, "", "", "" }, { U"\u4E00", true, "", "", "" },
		{ std::u32string(24, U'f'), true, "", "", "" }, { std::u32string(25, U'f'), true, "", "", "" },
		{ std::u32string(23, U'f') + U"i", true, "", "", "" },
	};
	for (int i = 0; i < 20; ++i)
		rows.push_back({ U"Item " + std::u32string(1, static_cast<char32_t>(U'A' + i)), true, "", "", "" });
	auto state_of = [](const row& r) {
		pdfkit::textstate ts;
		ts.kerning = r.kerning;
		ts.features = r.features;
		ts.script = r.script;
		ts.language = r.language;
		return ts;
	};
	// Each row's run from a font of its own that shapes nothing else.
	std::vector<pdfkit::glyph_run> fresh;
	for (const row& r : rows) {
		pdfkit::font g(kNimbusSans, 0, "unicode", pdfkit::optlist());
		fresh.push_back(g.shape(r.text, state_of(r)));
	}
	pdfkit::font f(kNimbusSans, 0, "unicode", pdfkit::optlist());
	pdfkit::glyph_run used;
	// In order three times, then each row right behind another.
	std::vector<size_t> order;
	for (int pass = 0; pass < 3; ++pass)
		for (size_t i = 0; i < rows.size(); ++i)
			order.push_back(i);
	for (size_t i = 0; i < rows.size(); ++i)
		order.insert(order.end(), { i, (i * 7) % rows.size(), i });
	for (size_t i : order) {
		SCOPED_TRACE(i);
		f.shape(rows[i].text, state_of(rows[i]), used);
		expect_same_run(used, fresh[i]);
		// Recording marks the run's clusters; the run shaped next is not
		// marked by it.
		f.record(used);
	}
	// States that shape apart do: kerning changes AVAV, noliga office.
	EXPECT_NE(fresh[0].glyphs[1].advance, fresh[1].glyphs[1].advance);
	EXPECT_NE(fresh[2].glyphs.size(), fresh[3].glyphs.size());
}

// Texts that come again and again among texts met once (a table's
// quantities among its prices) are shaped once, however many others pass
// through; every run given is the one a font that never shaped it gives.
TEST(PdfkitFonts, RecurringTextsStayKeptAmongTextsMetOnce)
{
	const std::vector<std::u32string> recurring = { U"1", U"10", U"100" };
	auto once = [](int product, int k) {
		std::u32string t = k == 0 ? U"Product " : k == 1 ? U"A line about item " : U"";
		for (char c : std::to_string(product * 100 + k))
			t += static_cast<char32_t>(c);
		if (k >= 2)
			t += U".07";
		return t;
	};
	pdfkit::font f(kNimbusSans, 0, "unicode", pdfkit::optlist());
	const pdfkit::textstate ts;
	pdfkit::glyph_run used;
	auto check = [&](const std::u32string& text) {
		pdfkit::font g(kNimbusSans, 0, "unicode", pdfkit::optlist());
		f.shape(text, ts, used);
		expect_same_run(used, g.shape(text, ts));
		f.record(used);
	};
	// More texts met once a round than the font keeps runs of.
	constexpr int kOnce = 20;
	for (int product = 0; product < 12; ++product) {
		SCOPED_TRACE(product);
		const size_t before = f.shaped_count();
		for (int k = 0; k < kOnce; ++k) {
			check(once(product, k));
			if (k % 7 == 0)
				for (const std::u32string& t : recurring)
					check(t);
		}
		EXPECT_EQ(f.shaped_count() - before, product == 0 ? kOnce + recurring.size() : kOnce);
	}
}

// A glyph's width read again is the width read first, for every glyph and
// for ids beyond the font's glyphs.
TEST(PdfkitFonts, GlyphWidthsReadAgainAsFirst)
{
	pdfkit::font f(kNimbusSans, 0, "unicode", pdfkit::optlist());
	ASSERT_GT(f.numglyphs(), 100u);
	std::vector<double> first;
	for (unsigned g = 0; g < f.numglyphs() + 3; g += 7)
		first.push_back(f.width(g));
	size_t i = 0;
	for (unsigned g = 0; g < f.numglyphs() + 3; g += 7)
		EXPECT_EQ(f.width(g), first[i++]) << g;
	pdfkit::glyph_run h = f.shape(U"H", pdfkit::textstate());
	ASSERT_EQ(h.glyphs.size(), 1u);
	EXPECT_NEAR(f.width(h.glyphs[0].gid), 722, 1);  // Helvetica's H
}

// A cluster copied over another, or given a text, holds what it was given
// whatever it held: one character over one, longer texts and none.
TEST(PdfkitFonts, ClusterCopiedOverAnother)
{
	const std::u32string texts[] = { U"a", U"b", U"ffi", U"", U"e\u0301\u0301\u0301\u0301\u0301\u0301", U"Q" };
	for (const std::u32string& was : texts) {
		for (const std::u32string& now : texts) {
			pdfkit::glyph_run::cluster to, from;
			to.text = was;
			to.actualtext = true;
			from.text = now;
			from.unmapped = true;
			to.copy_from(from);
			EXPECT_EQ(to.text, now);
			EXPECT_FALSE(to.actualtext);
			EXPECT_TRUE(to.unmapped);
			to.set_text(was);
			EXPECT_EQ(to.text, was);
		}
	}
}

// Recording a run marks for ActualText the clusters of several glyphs and
// the clusters whose glyph is .notdef or stands for another text already;
// a glyph stands for the text it was first recorded with. Runs of one glyph
// per cluster in order are recorded as the same run with a cluster without
// glyphs after them.
TEST(PdfkitFonts, RecordMarksWhatOnlyActualTextCanSay)
{
	struct glyph_of {
		unsigned gid;
		size_t cluster;
	};
	struct row {
		std::vector<std::u32string> clusters;
		std::vector<glyph_of> glyphs;
		std::vector<bool> actualtext;
	};
	const std::vector<row> rows = {
		{ { U"A", U"B" }, { { 36, 0 }, { 37, 1 } }, { false, false } },
		// The same texts again, another text of a glyph, and .notdef.
		{ { U"A", U"X", U"Q" }, { { 36, 0 }, { 36, 1 }, { 0, 2 } }, { false, true, true } },
		// A cluster of two glyphs: its first glyph stands for its text.
		{ { U"fi", U"B" }, { { 70, 0 }, { 71, 0 }, { 37, 1 } }, { true, false } },
		{ { U"f", U"fi", U"i" }, { { 70, 0 }, { 70, 1 }, { 71, 2 } }, { true, false, false } },
		// Glyphs in the reverse order of their clusters.
		{ { U"C", U"D" }, { { 41, 1 }, { 40, 0 } }, { false, false } },
		{ { U"C", U"D", U"E" }, { { 40, 0 }, { 41, 1 }, { 42, 2 } }, { false, false, false } },
		{ { U"D", U"C" }, { { 40, 0 }, { 41, 1 } }, { true, true } },
		// A cluster without glyphs keeps its mark.
		{ { U"E", U"", U"" }, { { 42, 0 }, { 43, 2 } }, { false, false, false } },
		{ { U"\u00E9" }, { { 44, 0 } }, { false } },
	};
	auto make = [](const row& r, bool glyphless) {
		pdfkit::glyph_run run;
		for (const std::u32string& t : r.clusters) {
			run.clusters.emplace_back();
			run.clusters.back().text = t;
		}
		if (glyphless)
			run.clusters.emplace_back();
		for (const glyph_of& g : r.glyphs) {
			run.glyphs.emplace_back();
			run.glyphs.back().gid = g.gid;
			run.glyphs.back().cluster = g.cluster;
		}
		return run;
	};
	pdfkit::font f(kNimbusSans, 0, "unicode", pdfkit::optlist());
	pdfkit::font g(kNimbusSans, 0, "unicode", pdfkit::optlist());
	for (size_t i = 0; i < rows.size(); ++i) {
		SCOPED_TRACE(i);
		pdfkit::glyph_run run = make(rows[i], false), other = make(rows[i], true);
		f.record(run);
		g.record(other);
		for (size_t c = 0; c < rows[i].clusters.size(); ++c) {
			EXPECT_EQ(run.clusters[c].actualtext, rows[i].actualtext[c]) << "cluster " << c;
			EXPECT_EQ(other.clusters[c].actualtext, rows[i].actualtext[c]) << "cluster " << c;
		}
	}
}

// Text shaped as plain text (see font::always_harfbuzz) is shaped as
// HarfBuzz shapes it, in every font installed: each printable ASCII
// character alone, words with kerning pairs and ligatures, digits and
// prices, with kerning off, features that change letters or digits, and
// scripts and languages of their own.
TEST(PdfkitFonts, PlainTextShapedAsHarfBuzzShapesIt)
{
	std::vector<std::u32string> texts = { U"Product 123", U"A line about item 45", U"45.67", U"100", U"10", U"1",
		U"AVAV To Wa Ty", U"office ffl fi", U"The quick brown fox jumps over the lazy dog.", U"  ", U"a  b",
		U"i I \u0131", U"12/34 1/2", U"(x) [y] {z} <w>", U"--- ~~~ ^^^", U"Q", U"fi", U"\"quoted\" 'single'",
		U"9,99 EUR", U"x\u0301", U"caf\u00E9", U"11.11 1111", U"AVAVA LTLT", U"Ty. Yo, P. \"A\" 'V'", U"r, y. f' 7/4" };
	for (char32_t c = 0x20; c < 0x7F; ++c)
		texts.push_back(std::u32string(1, c));
	for (char32_t c = 0x21; c < 0x7F; c += 3)
		texts.push_back(std::u32string { c, static_cast<char32_t>(c + 1), U' ', static_cast<char32_t>(0x7E - c + 0x21) });
	// Strings of any printable characters, of up to 40.
	uint32_t seed = 12345;
	for (int i = 0; i < 150; ++i) {
		std::u32string t;
		seed = seed * 1103515245u + 12345u;
		for (uint32_t len = 1 + (seed >> 16) % 40; t.size() < len;) {
			seed = seed * 1103515245u + 12345u;
			t += static_cast<char32_t>(0x20 + (seed >> 16) % 95);
		}
		texts.push_back(t);
	}
	struct state {
		bool kerning;
		const char* features;
		const char* script;
		const char* language;
	};
	const state states[] = { { true, "", "", "" }, { false, "", "", "" }, { true, "noliga", "", "" },
		{ true, "smcp", "", "" }, { true, "onum", "", "" }, { true, "", "Latn", "tr" }, { true, "smcp", "", "tr" },
		{ true, "", "", "de" }, { true, "", "Zyyy", "" }, { true, "", "Xxxx", "nl" },
		{ true, "", "Thai", "" }, { true, "", "Arab", "" } };
	size_t fonts = 0, plain = 0;
	for (const auto& item : std::filesystem::recursive_directory_iterator("/usr/share/fonts")) {
		const std::string path = item.path().string();
		const std::string ext = item.path().extension().string();
		if (ext != ".ttf" && ext != ".otf")
			continue;
		std::unique_ptr<pdfkit::font> f, g;
		try {
			f = std::make_unique<pdfkit::font>(path, 0, "unicode", pdfkit::optlist());
			g = std::make_unique<pdfkit::font>(path, 0, "unicode", pdfkit::optlist());
		} catch (const pdfkit::kit_failure&) {
			continue;
		}
		++fonts;
		g->always_harfbuzz(true);
		for (const state& st : states) {
			pdfkit::textstate ts;
			ts.kerning = st.kerning;
			ts.features = st.features;
			ts.script = st.script;
			ts.language = st.language;
			for (const std::u32string& t : texts) {
				SCOPED_TRACE(path + " " + st.features + st.script + st.language + " " +
						std::to_string(t.size()) + " " + std::to_string(t[0]));
				expect_same_run(f->shape(t, ts), g->shape(t, ts));
			}
		}
		EXPECT_EQ(g->plain_count(), 0u);
		plain += f->plain_count();
	}
	EXPECT_GT(fonts, 10u);
	EXPECT_GT(plain, fonts * texts.size());
	// Text of the catalogue's font is plain, the font's kept runs aside.
	pdfkit::font garuda("/usr/share/fonts/truetype/tlwg/Garuda.ttf", 0, "unicode", pdfkit::optlist());
	for (const char* t : { "Product 123", "A line about item 45", "45.67" })
		garuda.shape(std::u32string(t, t + strlen(t)), pdfkit::textstate());
	EXPECT_EQ(garuda.plain_count(), 3u);
	// So are the prices of a font with a kern table of pairs (which may
	// move any glyph followed by another), moved as HarfBuzz moves them.
	const char* liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
	pdfkit::font kerned(liberation, 0, "unicode", pdfkit::optlist());
	pdfkit::font reference(liberation, 0, "unicode", pdfkit::optlist());
	reference.always_harfbuzz(true);
	const char* prices[] = { "13.07", "14.32", "15.57", "20.64", "9.99", "11.11", "111.17", "Product 1", "A line about item 100", "AVAV To Wa Ty." };
	for (const char* t : prices) {
		SCOPED_TRACE(t);
		const std::u32string text(t, t + strlen(t));
		expect_same_run(kerned.shape(text, pdfkit::textstate()), reference.shape(text, pdfkit::textstate()));
	}
	EXPECT_EQ(kerned.plain_count(), std::size(prices));
	EXPECT_EQ(kerned.shaped_count(), 0u);
}

}  // namespace
