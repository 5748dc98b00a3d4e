// Documents, pages, boxes, info, fonts and text lines of the PDF kit, checked
// with readers we did not write: pdfinfo, pdffonts, pdftotext and qpdf.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

// qpdf without its PointerHolder compatibility layer, as the kit is built.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

// The kit's number and matrix writers.
#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_common.h"

#include <harfbuzz/hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Writes the two-page document of the acceptance checks.
void write_two_pages(const std::string& path)
{
	PDF* p = PDF_new();
	ASSERT_NE(p, nullptr);
	try {
		ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, "objectstreams=none  optimize=true"), 1);
		PDF_set_option(p, "hypertextencoding=unicode hypertextformat=utf8");
		PDF_set_info(p, "Creator", "vomra_pdf v4.1.6 R25152");
		PDF_set_info(p, "Title", "Zwei Seiten – Grüße");
		PDF_set_option(p, "topdown=true compress=9 filenamehandling=unicode");

		int sans = PDF_load_font(p, "Helvetica", 0, "auto", "");
		int serif = PDF_load_font(p, "DejaVuSerif", 0, "auto", "keepfont=true");
		ASSERT_GE(sans, 0);
		ASSERT_GE(serif, 0);

		// Page 1: A4 with bleed, trim and art boxes.
		PDF_begin_page_ext(p, 0, 0,
				"width=607.276 height=853.89 mediabox={0 0 607.276 853.89} bleedbox={0 0 607.276 853.89} "
				"trimbox={6 6 601.276 847.89} artbox={6 6 601.276 847.89}");
		PDF_setfont(p, sans, 14);
		PDF_set_text_pos(p, 50, 100);
		PDF_show(p, "Grüße aus Köln: „Anführung“ und ‘Zitat’");
		// DejaVu Serif sets two ligatures in these 13 characters ("ff", "fi").
		const char* serifOpts = "fontname=DejaVuSerif encoding=unicode fontsize=16";
		EXPECT_EQ(PDF_info_textline(p, "Waffel finden", 0, "numglyphs", serifOpts), 11);
		PDF_fit_textline(p, "Die Fläche der Waffel finden", 0, 50, 140, serifOpts);
		PDF_end_page_ext(p, "");

		// Page 2: US letter with a crop box.
		PDF_begin_page_ext(p, 612, 792, "cropbox={10 10 602 782}");
		PDF_setfont(p, serif, 12);
		PDF_set_text_pos(p, 72, 72);
		PDF_show(p, "Öffentliche Ämter");
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
	} catch (const pdfkit::error& e) {
		ADD_FAILURE() << "kit error " << e.errnum() << " in " << e.apiname() << ": " << e.what();
	}
	PDF_delete(p);
}

TEST(PdfkitDocument, TwoPagesReadBack)
{
	kittest::tempdir dir;
	std::string path = dir.file("two.pdf");
	write_two_pages(path);
	ASSERT_TRUE(std::filesystem::exists(path));

	std::string info = kittest::run_ok({ "pdfinfo", "-box", "-f", "1", "-l", "2", path });
	EXPECT_NE(info.find("Title:           Zwei Seiten – Grüße"), std::string::npos) << info;
	EXPECT_NE(info.find("Creator:         vomra_pdf v4.1.6 R25152"), std::string::npos) << info;
	EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
	struct box_row {
		const char* label;
		const char* expected;
	};
	const box_row rows[] = {
		{ "Page    1 size:", "607.276 x 853.89 pts" },
		{ "Page    1 MediaBox:", "0.00     0.00   607.28   853.89" },
		{ "Page    1 BleedBox:", "0.00     0.00   607.28   853.89" },
		{ "Page    1 TrimBox:", "6.00     6.00   601.28   847.89" },
		{ "Page    1 ArtBox:", "6.00     6.00   601.28   847.89" },
		{ "Page    2 size:", "592 x 772 pts" },  // pdfinfo reports the crop box
		{ "Page    2 MediaBox:", "0.00     0.00   612.00   792.00" },
		{ "Page    2 CropBox:", "10.00    10.00   602.00   782.00" },
	};
	for (auto& r : rows) {
		size_t at = info.find(r.label);
		ASSERT_NE(at, std::string::npos) << r.label << "\n" << info;
		std::string line = info.substr(at, info.find('\n', at) - at);
		EXPECT_NE(line.find(r.expected), std::string::npos) << line;
	}

	// Only embedded subsets with ToUnicode maps.
	std::string fonts = kittest::run_ok({ "pdffonts", path });
	std::istringstream lines(fonts);
	std::string line;
	int count = 0;
	while (std::getline(lines, line)) {
		if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0)
			continue;
		++count;
		EXPECT_TRUE(std::regex_search(line, std::regex("^[A-Z]{6}\\+"))) << line;
		EXPECT_TRUE(std::regex_search(line, std::regex("Identity-H\\s+yes\\s+yes\\s+yes"))) << line;
	}
	EXPECT_EQ(count, 2) << fonts;

	std::string text = kittest::run_ok({ "pdftotext", "-enc", "UTF-8", path, "-" });
	EXPECT_NE(text.find("Grüße aus Köln: „Anführung“ und ‘Zitat’"), std::string::npos) << text;
	EXPECT_NE(text.find("Die Fläche der Waffel finden"), std::string::npos) << text;
	EXPECT_NE(text.find("Öffentliche Ämter"), std::string::npos) << text;

	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
	EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
	EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
}

TEST(PdfkitDocument, LigatureIsOneGlyphAndReadsAsLetters)
{
	kittest::tempdir dir;
	std::string path = dir.file("liga.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "");
	int f = PDF_load_font(p, "DejaVuSans", 0, "unicode", "");
	PDF_begin_page_ext(p, 300, 100, "");
	// "fi" and "ffl" become ligature glyphs in DejaVu Sans.
	std::string opts = "font=" + std::to_string(f) + " fontsize=20";
	EXPECT_EQ(PDF_info_textline(p, "fi", 0, "numglyphs", opts.c_str()), 1);
	EXPECT_EQ(PDF_info_textline(p, "fi", 0, "numglyphs", (opts + " features={noliga}").c_str()), 2);
	EXPECT_EQ(PDF_info_textline(p, "fi", 0, "numglyphs", (opts + " features={-liga}").c_str()), 2);
	PDF_fit_textline(p, "finden", 0, 20, 40, ("font=" + std::to_string(f) + " fontsize=20").c_str());
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	std::string text = kittest::run_ok({ "pdftotext", "-enc", "UTF-8", path, "-" });
	EXPECT_NE(text.find("finden"), std::string::npos) << text;
}

TEST(PdfkitDocument, UnwritableOutputUnderReturnPolicy)
{
	kittest::tempdir dir;
	const std::string cases[] = {
		dir.file("missing/folder/out.pdf"),  // folder does not exist
		dir.path().string(),                 // an existing folder
	};
	for (const auto& path : cases) {
		PDF* p = PDF_new();
		PDF_set_option(p, "errorpolicy=return");
		EXPECT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), -1) << path;
		EXPECT_NE(PDF_get_errnum(p), 0);
		EXPECT_STREQ(PDF_get_apiname(p), "PDF_begin_document");
		EXPECT_NE(std::string(PDF_get_errmsg(p)).find("Couldn't open PDF file"), std::string::npos)
				<< PDF_get_errmsg(p);
		PDF_delete(p);
	}
	EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
	// Nothing but the folder itself was left behind.
	EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The options the kit only accepts change nothing, alone or with others;
// the options beside them are read, and a list that does not parse fails.
TEST(PdfkitDocument, AcceptedOptionsBesideOthers)
{
	struct row {
		const char* name;
		std::vector<const char*> lists;  // set in turn
		bool returns;                    // a failing handle call answers -1
	};
	const row rows[] = {
		{ "accepted alone keep the policy", { "errorpolicy=return", "filenamehandling=unicode" }, true },
		{ "all accepted together", { "errorpolicy=return", "hypertextencoding=unicode hypertextformat=utf8" }, true },
		{ "an empty list", { "errorpolicy=return", "" }, true },
		{ "a read option behind an accepted one",
				{ "errorpolicy=return", "filenamehandling=unicode errorpolicy=exception" }, false },
		{ "a read option in front of an accepted one",
				{ "filenamehandling=unicode", "errorpolicy=return filenamehandling=unicode" }, true },
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		PDF* p = PDF_new();
		for (const char* list : r.lists)
			PDF_set_option(p, list);
		if (r.returns) {
			EXPECT_EQ(PDF_load_font(p, "NoSuchFontAnywhere", 0, "auto", ""), -1);
		} else {
			EXPECT_THROW(PDF_load_font(p, "NoSuchFontAnywhere", 0, "auto", ""), pdfkit::error);
		}
		PDF_delete(p);
	}
	PDF* p = PDF_new();
	EXPECT_THROW(PDF_set_option(p, "filenamehandling={unicode"), pdfkit::error);
	EXPECT_STREQ(PDF_get_apiname(p), "PDF_set_option");
	PDF_delete(p);
}

TEST(PdfkitDocument, FailingCallInsideTryAndDiscardedDocument)
{
	kittest::tempdir dir;
	std::string path = dir.file("broken.pdf");
	PDF* p = PDF_new();
	bool caught = false;
	try {
		PDF_begin_document(p, path.c_str(), 0, "");
		PDF_begin_page_ext(p, 100, 100, "");
		PDF_setcolor(p, "fill", "hsv", 1, 0, 0, 0);
	} catch (const pdfkit::error& e) {
		caught = true;
		EXPECT_EQ(e.errnum(), PDF_get_errnum(p));
		EXPECT_STREQ(e.apiname(), "PDF_setcolor");
		EXPECT_STREQ(PDF_get_apiname(p), "PDF_setcolor");
		EXPECT_STREQ(PDF_get_errmsg(p), "Unknown color space 'hsv'");
		EXPECT_EQ(std::string(e.what()), PDF_get_errmsg(p));
	}
	EXPECT_TRUE(caught);
	// The export frame drops the kit object: no output, no temporary file.
	PDF_delete(p);
	EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PdfkitDocument, ScopeAndBalanceErrors)
{
	kittest::tempdir dir;
	struct row {
		const char* name;
		void (*call)(PDF*);
		const char* api;
		const char* message;
	};
	const row rows[] = {
		{ "page without document", [](PDF* p) { PDF_begin_page_ext(p, 10, 10, ""); }, "PDF_begin_page_ext",
				"Function must not be called in 'object' scope (no document is open)" },
		{ "call with errorpolicy=return",
				[](PDF* p) {
					PDF_begin_document(p, "/dev/null/x.pdf", 0, "errorpolicy=return");
				},
				"PDF_begin_document", "" },
		{ "rect outside page",
				[](PDF* p) { PDF_rect(p, 0, 0, 1, 1); }, "PDF_rect",
				"Function must not be called in 'object' scope (no page is open)" },
		{ "bad option list", [](PDF* p) { PDF_set_option(p, "topdown={true"); }, "PDF_set_option",
				"Option list: unbalanced braces in the value of 'topdown'" },
	};
	for (auto& r : rows) {
		PDF* p = PDF_new();
		bool threw = false;
		try {
			r.call(p);
		} catch (const pdfkit::error& e) {
			threw = true;
			EXPECT_STREQ(e.apiname(), r.api) << r.name;
			EXPECT_STREQ(e.what(), r.message) << r.name;
		}
		if (r.message[0])
			EXPECT_TRUE(threw) << r.name;
		else
			EXPECT_FALSE(threw) << r.name;  // the call's own errorpolicy=return answered -1
		PDF_delete(p);
	}

	// Unbalanced save at the end of a page.
	PDF* p = PDF_new();
	std::string path = dir.file("unbalanced.pdf");
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, 100, 100, "");
	PDF_save(p);
	EXPECT_THROW(PDF_end_page_ext(p, ""), pdfkit::error);
	EXPECT_STREQ(PDF_get_errmsg(p), "Page ended with 1 unmatched save(s)");
	PDF_restore(p);
	EXPECT_THROW(PDF_restore(p), pdfkit::error);
	EXPECT_STREQ(PDF_get_errmsg(p), "Graphics state restored without a matching save");
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	EXPECT_TRUE(std::filesystem::exists(path));
}

// The embedded subset of a font: its widths, its ToUnicode map and its
// outlines cover exactly the glyphs the document shows (and .notdef), read
// back by qpdf and HarfBuzz; a second document of the same kit object starts
// with none.
TEST(PdfkitDocument, SubsetHoldsTheGlyphsShownAndNoOthers)
{
	kittest::tempdir dir;
	struct doc {
		std::vector<const char*> pages;
		std::set<std::string> texts;  // what the glyphs stand for, UTF-16BE hex
		size_t glyphs;                // .notdef included
		size_t blank;                 // shown glyphs without outline
	};
	// DejaVu Sans sets "fi" as one glyph.
	const doc docs[] = {
		{ { "abcabc", "cab fi" }, { "0061", "0062", "0063", "0020", "00660069" }, 6, 1 },
		{ { "zz" }, { "007A" }, 2, 0 },
	};
	PDF* p = PDF_new();
	for (size_t d = 0; d < std::size(docs); ++d) {
		const std::string path = dir.file("subset" + std::to_string(d) + ".pdf");
		ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1);
		for (const char* text : docs[d].pages) {
			PDF_begin_page_ext(p, 300, 100, "");
			PDF_fit_textline(p, text, 0, 20, 40, "fontname=DejaVuSans encoding=unicode fontsize=20");
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");

		SCOPED_TRACE(path);
		QPDF pdf;
		pdf.processFile(path.c_str());
		QPDFObjectHandle page = pdf.getAllPages().at(0);
		QPDFObjectHandle font = page.getKey("/Resources").getKey("/Font");
		ASSERT_EQ(font.getKeys().size(), 1u);
		font = font.getKey(*font.getKeys().begin());
		QPDFObjectHandle cid = font.getKey("/DescendantFonts").getArrayItem(0);
		// /W: runs of "first [w1 w2 ...]".
		std::set<unsigned> widths;
		QPDFObjectHandle w = cid.getKey("/W");
		for (int i = 0; i + 1 < w.getArrayNItems(); i += 2) {
			const long long start = w.getArrayItem(i).getIntValue();
			for (int k = 0; k < w.getArrayItem(i + 1).getArrayNItems(); ++k)
				widths.insert(static_cast<unsigned>(start + k));
		}
		EXPECT_EQ(widths.size(), docs[d].glyphs);
		EXPECT_EQ(widths.count(0), 1u);
		// ToUnicode: "<gid> <text>" entries.
		std::string cmap;
		{
			std::shared_ptr<Buffer> data = font.getKey("/ToUnicode").getStreamData();
			cmap.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
		}
		ASSERT_NE(cmap.find("beginbfchar"), std::string::npos) << cmap;
		cmap.erase(0, cmap.find("beginbfchar"));  // the code space range is no entry
		std::set<unsigned> mapped;
		std::set<std::string> texts;
		const std::regex entry("<([0-9A-F]{4})> <([0-9A-F]+)>");
		for (auto it = std::sregex_iterator(cmap.begin(), cmap.end(), entry); it != std::sregex_iterator(); ++it) {
			mapped.insert(static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16)));
			texts.insert((*it)[2].str());
		}
		std::set<unsigned> shown = widths;
		shown.erase(0);
		EXPECT_EQ(mapped, shown);
		EXPECT_EQ(texts, docs[d].texts);
		// The outlines: none but for the glyphs shown (and .notdef).
		std::shared_ptr<Buffer> program = cid.getKey("/FontDescriptor").getKey("/FontFile2").getStreamData();
		hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(program->getBuffer()),
				static_cast<unsigned>(program->getSize()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
		hb_face_t* face = hb_face_create(blob, 0);
		hb_font_t* hf = hb_font_create(face);
		std::set<unsigned> outlined;
		for (unsigned g = 0; g < hb_face_get_glyph_count(face); ++g) {
			hb_glyph_extents_t ext;
			if (hb_font_get_glyph_extents(hf, g, &ext) && (ext.width != 0 || ext.height != 0))
				outlined.insert(g);
		}
		hb_font_destroy(hf);
		hb_face_destroy(face);
		hb_blob_destroy(blob);
		outlined.insert(0);
		EXPECT_TRUE(std::includes(widths.begin(), widths.end(), outlined.begin(), outlined.end()));
		EXPECT_EQ(outlined.size() + docs[d].blank, widths.size());
	}
	PDF_delete(p);
}

}  // namespace

// Every font a page shows stands among the page's font resources under its
// name, the one its Tf operators give, with the font's own dictionary: fonts
// shown in turn, again, on a later page, in a template, and in a second
// document of the same kit object.
TEST(PdfkitDocument, FontResourcesNameTheFontsShown)
{
	kittest::tempdir dir;
	// Each page: the fonts of its lines in turn (0: sans, 1: serif), -1 a
	// template shown there, whose text is in the sans font.
	const std::vector<std::vector<std::vector<int>>> docs = {
		{ { 0, 0, 1, 0, 0 }, { 0 }, { 1, 1 }, { 0, -1, 0 } },
		{ { 0 }, { 1, 0, 1 } },
	};
	PDF* p = PDF_new();
	for (size_t d = 0; d < docs.size(); ++d) {
		const std::string path = dir.file("fonts" + std::to_string(d) + ".pdf");
		ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, "compress=0"), 1);
		const int fonts[] = { PDF_load_font(p, "DejaVuSans", 0, "unicode", ""),
			PDF_load_font(p, "DejaVuSerif", 0, "unicode", "") };
		ASSERT_GE(fonts[0], 0);
		ASSERT_GE(fonts[1], 0);
		int tpl = PDF_begin_template_ext(p, 100, 20, "");
		PDF_fit_textline(p, "in", 0, 2, 5, ("font=" + std::to_string(fonts[0]) + " fontsize=8").c_str());
		PDF_end_template_ext(p, 0, 0);
		std::vector<std::vector<std::string>> names;  // the names each page's text asks for, in turn
		for (const std::vector<int>& page : docs[d]) {
			PDF_begin_page_ext(p, 300, 200, "");
			names.emplace_back();
			double y = 10;
			for (int f : page) {
				if (f < 0) {
					PDF_fit_image(p, tpl, 10, y, "");
				} else {
					PDF_fit_textline(p, "Ab", 0, 10, y, ("font=" + std::to_string(fonts[f]) + " fontsize=10").c_str());
					names.back().push_back("/F" + std::to_string(fonts[f]));
				}
				y += 20;
			}
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");

		SCOPED_TRACE(path);
		QPDF pdf;
		pdf.processFile(path.c_str());
		std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
		ASSERT_EQ(pages.size(), names.size());
		std::map<std::string, QPDFObjGen> dictOf;  // the same font is the same object on every page
		const std::regex tf("(/F[0-9]+) [0-9.]+ Tf");
		for (size_t i = 0; i < pages.size(); ++i) {
			std::shared_ptr<Buffer> data = pages[i].getKey("/Contents").getStreamData();
			const std::string ops(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
			std::vector<std::string> asked;
			for (auto it = std::sregex_iterator(ops.begin(), ops.end(), tf); it != std::sregex_iterator(); ++it)
				asked.push_back((*it)[1].str());
			EXPECT_EQ(asked, names[i]) << i;
			const std::set<std::string> wanted(names[i].begin(), names[i].end());
			QPDFObjectHandle res = pages[i].getKey("/Resources").getKey("/Font");
			std::set<std::string> have;
			if (res.isDictionary())
				for (const std::string& key : res.getKeys()) {
					have.insert(key);
					QPDFObjectHandle font = res.getKey(key);
					EXPECT_TRUE(font.isIndirect()) << key;
					EXPECT_EQ(font.getKey("/Subtype").getName(), "/Type0") << key;
					const auto at = dictOf.emplace(key, font.getObjGen()).first;
					EXPECT_TRUE(at->second == font.getObjGen()) << key;
				}
			EXPECT_EQ(have, wanted) << i;
		}
		// The template holds the font of its own text.
		QPDFObjectHandle xobjects = pages.back().getKey("/Resources").getKey("/XObject");
		if (d == 0) {
			ASSERT_TRUE(xobjects.isDictionary());
			ASSERT_EQ(xobjects.getKeys().size(), 1u);
			QPDFObjectHandle form = xobjects.getKey(*xobjects.getKeys().begin());
			QPDFObjectHandle font = form.getDict().getKey("/Resources").getKey("/Font");
			ASSERT_TRUE(font.isDictionary());
			EXPECT_EQ(font.getKeys(), std::set<std::string>({ "/F" + std::to_string(fonts[0]) }));
		}
	}
	PDF_delete(p);
}

// A matrix is written as its six numbers, each as a number alone is written
// and followed by a blank; a number written in place is the number's text.
TEST(PdfkitCommon, MatricesAreTheirNumbersInTurn)
{
	const double values[] = { 0, -0.0, 1, -1, 0.5, 2.5, -0.00004, 0.00005, 1.0 / 3.0, -2.0 / 3.0, 595.2756, 33553407.99996,
		1e300, -1e300, 1e-300, 123456.78905, NAN, INFINITY, -INFINITY, 841.88976377952763, -12.34565 };
	const size_t n = std::size(values);
	for (size_t i = 0; i < n; ++i) {
		for (int decimals : { 0, 3, 4, 6, 7 }) {
			char buf[pdfkit::kNumChars];
			const char* end = pdfkit::write_num(buf, values[i], decimals);
			const std::string text(static_cast<const char*>(buf), end);
			EXPECT_EQ(text, pdfkit::num(values[i], decimals)) << values[i] << " " << decimals;
		}
		const pdfkit::matrix m { values[i], values[(i + 1) % n], values[(i + 2) % n], values[(i + 3) % n],
			values[(i + 5) % n], values[(i + 7) % n] };
		std::string expected = "q ";
		for (double v : { m.a, m.b, m.c, m.d, m.e, m.f })
			expected += pdfkit::num(v) + " ";
		std::string got = "q ";
		pdfkit::append_matrix(got, m);
		EXPECT_EQ(got, expected) << i;
	}
	// Matrices of the unit's linear part, flipped or not, or near it.
	const double linear[][4] = { { 1, 0, 0, 1 }, { 1, -0.0, 0, -1 }, { 1, 0, -0.0, 1 }, { 1, 0, 0, -1.0000001 },
		{ 1.0000000001, 0, 0, 1 }, { 1, 1e-9, 0, 1 }, { -1, 0, 0, 1 }, { 1, 0, 0, 0.99999999 }, { 1, 0, 1, 1 } };
	for (const auto& l : linear) {
		for (size_t i = 0; i < n; ++i) {
			const pdfkit::matrix m { l[0], l[1], l[2], l[3], values[i], values[(i + 3) % n] };
			std::string expected;
			for (double v : { m.a, m.b, m.c, m.d, m.e, m.f })
				expected += pdfkit::num(v) + " ";
			std::string got;
			pdfkit::append_matrix(got, m);
			EXPECT_EQ(got, expected) << l[1] << " " << l[3] << " " << i;
		}
	}
}

// A page's resources are written as their dictionary writes itself, whether
// the names and objects let the canvas write them alone or not.
TEST(PdfkitCanvas, ResourcesTextIsTheDictionaryAsWritten)
{
	QPDF pdf;
	pdf.emptyPDF();
	pdfkit::colorspaces spaces(pdf);
	const auto indirect = [&](const char* type) {
		QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
		d.replaceKey("/Type", QPDFObjectHandle::newName(type));
		return pdf.makeIndirectObject(d);
	};
	struct entry {
		const char* kind;
		const char* name;
		bool direct;
	};
	const std::vector<std::vector<entry>> cases = {
		{},
		{ { "Font", "F1", false } },
		{ { "XObject", "Im2", false }, { "Font", "F2", false }, { "Font", "F1", false }, { "XObject", "Im1", false } },
		// Names the dictionary writes with escapes, and a direct value.
		{ { "Font", "F 1", false }, { "XObject", "Im1", false } },
		{ { "Font", "F#1", false } },
		{ { "Font", "F1", false }, { "ExtGState", "GS1", true } },
	};
	for (size_t i = 0; i < cases.size(); ++i) {
		pdfkit::canvas cv(spaces, false, 0, 0);
		for (const entry& e : cases[i])
			cv.use(e.kind, e.name, e.direct ? QPDFObjectHandle::newDictionary() : indirect("/Font"));
		EXPECT_EQ(cv.resources_text(), cv.resources().unparse()) << i;
	}
}
