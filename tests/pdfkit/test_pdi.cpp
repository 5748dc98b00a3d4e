// Imported PDF pages and PDF object queries of the PDF kit, checked with
// readers we did not write: pdftotext, pdffonts, pdfinfo, pdftoppm and qpdf.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

size_t count_of(const std::string& bytes, const std::string& what)
{
	size_t n = 0;
	for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
		++n;
	return n;
}

void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out << bytes;
}

// The source of the imports: two pages of 300 x 400 points. Page 2 has a
// trim box {20 30 280 370} and two lines of Helvetica text. The info
// dictionary has a Title in PDFDocEncoding and a Subject that needs UTF-16.
void write_source(const std::string& path)
{
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "staticid=true");
	PDF_set_info(p, "Title", "Grüße");
	PDF_set_info(p, "Subject", "Привет");
	int font = PDF_load_font(p, "Helvetica", 0, "unicode", "");
	PDF_begin_page_ext(p, 300, 400, "");
	PDF_setfont(p, font, 20);
	PDF_set_text_pos(p, 40, 300);
	PDF_show(p, "Erste");
	PDF_end_page_ext(p, "");
	PDF_begin_page_ext(p, 300, 400, "trimbox={20 30 280 370}");
	PDF_setfont(p, font, 20);
	PDF_set_text_pos(p, 40, 300);
	PDF_show(p, "Zweite Seite");
	PDF_set_text_pos(p, 40, 60);
	PDF_show(p, "Unten");
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
}

struct word {
	std::string text;
	double xmin, ymin, xmax, ymax;  // pdftotext: from the top left corner
};

std::vector<word> words(const std::string& path, int page)
{
	std::string out = kittest::run_ok({ "pdftotext", "-bbox", "-f", std::to_string(page), "-l",
			std::to_string(page), path, "-" });
	std::regex re("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
	std::vector<word> r;
	for (std::sregex_iterator it(out.begin(), out.end(), re), end; it != end; ++it)
		r.push_back({ (*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]) });
	return r;
}

const word* find_word(const std::vector<word>& ws, const std::string& text)
{
	for (auto& w : ws)
		if (w.text == text)
			return &w;
	return nullptr;
}

// Writes an output document of one page (w x h) per entry of fits: the
// page opened with pageopts placed at (x, y) with fitopts.
struct placing {
	std::string pageopts;
	double x, y;
	std::string fitopts;
};

void write_placed(const std::string& out, const std::string& source, double w, double h,
		const std::vector<placing>& fits, const std::string& docopts = "")
{
	PDF* p = PDF_new();
	try {
		PDF_set_option(p, docopts.c_str());
		PDF_begin_document(p, out.c_str(), 0, "");
		int doc = PDF_open_pdi_document(p, source.c_str(), 0, "");
		for (auto& f : fits) {
			PDF_begin_page_ext(p, w, h, "");
			int page = PDF_open_pdi_page(p, doc, 2, f.pageopts.c_str());
			PDF_fit_pdi_page(p, page, f.x, f.y, f.fitopts.c_str());
			PDF_close_pdi_page(p, page);
			PDF_end_page_ext(p, "");
		}
		PDF_close_pdi_document(p, doc);
		PDF_end_document(p, "");
	} catch (const pdfkit::error& e) {
		ADD_FAILURE() << "kit error " << e.errnum() << " in " << e.apiname() << ": " << e.what();
	}
	PDF_delete(p);
}

TEST(PdfkitPdi, PageTwoPlacedInABox)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf"), out = dir.file("out.pdf");
	write_source(src);
	// A 150 x 200 box at (100, 100) of a 400 x 400 page: meet scales by 0.5.
	write_placed(out, src, 400, 400, { { "", 100, 100, "boxsize={150 200} fitmethod=meet position=center" } });
	std::vector<word> ws = words(out, 1);
	ASSERT_EQ(ws.size(), 3u) << kittest::run_ok({ "pdftotext", out, "-" });
	for (auto& w : ws) {
		EXPECT_GE(w.xmin, 100) << w.text;
		EXPECT_LE(w.xmax, 250) << w.text;
		EXPECT_GE(w.ymin, 400 - 300) << w.text;
		EXPECT_LE(w.ymax, 400 - 100) << w.text;
	}
	// "Zweite" starts at 40 of the source page: 100 + 40 * 0.5 on the output.
	const word* z = find_word(ws, "Zweite");
	ASSERT_NE(z, nullptr);
	EXPECT_NEAR(z->xmin, 120, 1);
	std::string fonts = kittest::run_ok({ "pdffonts", out });
	EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+NimbusSans-Regular"))) << fonts;
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

TEST(PdfkitPdi, BoxesAndTopdown)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf");
	write_source(src);
	std::string info = kittest::run_ok({ "pdfinfo", "-box", "-f", "2", "-l", "2", src });
	std::smatch m;
	ASSERT_TRUE(std::regex_search(info, m, std::regex("Page    2 TrimBox:\\s+([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)")))
			<< info;
	double trim[4] = { std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]) };

	PDF* p = PDF_new();
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	int media = PDF_open_pdi_page(p, doc, 2, "pdiusebox=media");
	int trimmed = PDF_open_pdi_page(p, doc, 2, "pdiusebox=trim");
	int bleed = PDF_open_pdi_page(p, doc, 2, "pdiusebox=bleed");  // falls back to the crop, then the media box
	EXPECT_EQ(PDF_info_pdi_page(p, media, "pagewidth", ""), 300);
	EXPECT_EQ(PDF_info_pdi_page(p, media, "pageheight", ""), 400);
	EXPECT_NEAR(PDF_info_pdi_page(p, trimmed, "pagewidth", ""), trim[2] - trim[0], 0.01);
	EXPECT_NEAR(PDF_info_pdi_page(p, trimmed, "pageheight", ""), trim[3] - trim[1], 0.01);
	EXPECT_EQ(PDF_info_pdi_page(p, bleed, "pagewidth", ""), 300);
	EXPECT_EQ(PDF_info_pdi_page(p, trimmed, "objectwidth", "scale=0.5"), 130);
	EXPECT_EQ(PDF_info_pdi_page(p, trimmed, "objectheight", "orientate=west"), 260);
	EXPECT_EQ(PDF_info_pdi_page(p, trimmed, "objectwidth", "boxsize={130 100} fitmethod=meet"), 260.0 * 100 / 340);
	PDF_delete(p);

	// The trim box starts 20 points further right: the words move left by
	// as much. topdown=true places the same way as seen on the page.
	std::string outMedia = dir.file("media.pdf"), outTrim = dir.file("trim.pdf"), outTop = dir.file("top.pdf");
	write_placed(outMedia, src, 400, 500, { { "pdiusebox=media", 50, 50, "" } });
	write_placed(outTrim, src, 400, 500, { { "pdiusebox=trim", 50, 50, "" } });
	write_placed(outTop, src, 400, 500, { { "pdiusebox=trim", 50, 450, "" } }, "topdown=true");
	const word* a = nullptr;
	std::vector<word> wm = words(outMedia, 1), wt = words(outTrim, 1), wtop = words(outTop, 1);
	ASSERT_NE(a = find_word(wm, "Zweite"), nullptr);
	double mx = a->xmin, my = a->ymin;
	ASSERT_NE(a = find_word(wt, "Zweite"), nullptr);
	EXPECT_NEAR(a->xmin, mx - trim[0], 0.5);
	EXPECT_NEAR(a->ymin, my + trim[1], 0.5);  // pdftotext counts y from the top
	double tx = a->xmin, ty = a->ymin;
	ASSERT_NE(a = find_word(wtop, "Zweite"), nullptr);
	EXPECT_NEAR(a->xmin, tx, 0.5);
	EXPECT_NEAR(a->ymin, ty, 0.5);

	// The form clips to clippingarea and is sized by pdiusebox.
	std::string outClip = dir.file("clip.pdf"), qdf = dir.file("clip-qdf.pdf");
	write_placed(outClip, src, 400, 500, { { "pdiusebox=trim clippingarea=media", 50, 50, "" } });
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", outClip, qdf });
	std::string bytes = read_file(qdf);
	EXPECT_NE(bytes.find("/BBox [\n    0\n    0\n    300\n    400\n  ]"), std::string::npos);
	EXPECT_NE(bytes.find("/Matrix [\n    1\n    0\n    0\n    1\n    -20\n    -30\n  ]"), std::string::npos);
}

// Reads a binary PGM file of pdftoppm -gray.
std::vector<unsigned char> read_pgm(const std::string& path, int& w, int& h)
{
	std::string bytes = read_file(path);
	std::istringstream in(bytes);
	std::string magic;
	int maxval = 0;
	in >> magic >> w >> h >> maxval;
	in.get();
	std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
	in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
	return pixels;
}

// A PDF written by hand from its objects, with a correct xref table.
std::string hand_pdf(const std::vector<std::string>& objects)
{
	std::string pdf = "%PDF-1.4\n";
	std::vector<size_t> offsets;
	for (size_t i = 0; i < objects.size(); ++i) {
		offsets.push_back(pdf.size());
		pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
	}
	size_t xref = pdf.size();
	pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
	for (size_t off : offsets) {
		char line[32];
		snprintf(line, sizeof(line), "%010zu 00000 n \n", off);
		pdf += line;
	}
	pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
		   std::to_string(xref) + "\n%%EOF\n";
	return pdf;
}

std::string stream(const std::string& data)
{
	return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

TEST(PdfkitPdi, RotatedPagesPlacedUpright)
{
	kittest::tempdir dir;
	// A landscape page of the kit with a black square in its top left
	// corner and a grey bar along its bottom edge, turned by qpdf.
	std::string flat = dir.file("flat.pdf"), turned = dir.file("turned.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, flat.c_str(), 0, "");
	PDF_begin_page_ext(p, 200, 100, "");
	PDF_rect(p, 0, 50, 50, 50);
	PDF_fill(p);
	PDF_setcolor(p, "fill", "gray", 0.5, 0, 0, 0);
	PDF_rect(p, 0, 0, 200, 10);
	PDF_fill(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	kittest::run_ok({ "qpdf", "--rotate=+90", flat, turned });
	// The same drawing by hand, in a crop box away from the origin, with
	// /MediaBox, /CropBox and /Rotate inherited from the page tree and the
	// content in two streams.
	std::string inherited = dir.file("inherited.pdf");
	write_file(inherited,
			hand_pdf({ "<< /Type /Catalog /Pages 2 0 R >>",
					"<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 200] /CropBox [20 10 280 190] "
					"/Rotate 270 /Resources << >> >>",
					"<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] >>", stream("0 g 20 140 60 50 re f"),
					stream("0.5 g 20 10 260 15 re f") }));

	struct row {
		std::string file;
		double width, height;
		int rotate;
	};
	const row rows[] = { { turned, 100, 200, 90 }, { inherited, 180, 260, 270 } };
	for (auto& r : rows) {
		std::string out = dir.file("out.pdf");
		p = PDF_new();
		PDF_begin_document(p, out.c_str(), 0, "");
		int doc = PDF_open_pdi_document(p, r.file.c_str(), 0, "");
		EXPECT_EQ(PDF_pcos_get_number(p, doc, "pages[0]/rotate"), r.rotate);
		int page = PDF_open_pdi_page(p, doc, 1, "");
		EXPECT_EQ(PDF_info_pdi_page(p, page, "rotate", ""), r.rotate);
		EXPECT_EQ(PDF_info_pdi_page(p, page, "pagewidth", ""), r.width);
		EXPECT_EQ(PDF_info_pdi_page(p, page, "pageheight", ""), r.height);
		PDF_begin_page_ext(p, r.width, r.height, "");
		PDF_fit_pdi_page(p, page, 0, 0, "");
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);

		// The placed page looks as a viewer shows the source page.
		std::string info = kittest::run_ok({ "pdfinfo", r.file });
		EXPECT_NE(info.find("Page rot:        " + std::to_string(r.rotate)), std::string::npos) << info;
		kittest::run_ok({ "pdftoppm", "-r", "36", "-gray", "-cropbox", r.file, dir.file("want") });
		kittest::run_ok({ "pdftoppm", "-r", "36", "-gray", out, dir.file("got") });
		int ww = 0, wh = 0, gw = 0, gh = 0;
		std::vector<unsigned char> want = read_pgm(dir.file("want-1.pgm"), ww, wh);
		std::vector<unsigned char> got = read_pgm(dir.file("got-1.pgm"), gw, gh);
		ASSERT_EQ(ww, static_cast<int>(r.width / 2)) << r.file;
		ASSERT_EQ(wh, static_cast<int>(r.height / 2)) << r.file;
		ASSERT_EQ(gw, ww);
		ASSERT_EQ(gh, wh);
		size_t topRight = 5 * static_cast<size_t>(ww) + static_cast<size_t>(ww) - 5, topLeft = 5 * static_cast<size_t>(ww) + 5;
		if (r.rotate == 90) {
			EXPECT_LT(got[topRight], 64);  // the square is now top right
			EXPECT_GT(got[topLeft], 192);
		}
		int differ = 0, dark = 0;
		for (size_t i = 0; i < want.size(); ++i) {
			differ += std::abs(want[i] - got[i]) > 32;
			dark += want[i] < 64;
		}
		EXPECT_LE(differ, 10) << r.file;
		EXPECT_GT(dark, 500) << r.file;  // the square is there to compare
	}
}

// The boxes of a page where the placed page shows them: cut to the imported
// box, moved to its corner and turned by /Rotate.
TEST(PdfkitPdi, BoxesInThePlacedPagesSpace)
{
	kittest::tempdir dir;
	std::string src = dir.file("boxes.pdf");
	write_file(src, hand_pdf({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
					"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /CropBox [20 10 280 190] /Rotate 270 "
					"/TrimBox [30 20 270 180] /BleedBox [0 0 300 200] /Resources << >> /Contents 4 0 R >>",
					stream("0 g 30 20 10 10 re f") }));
	PDF* p = PDF_new();
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	int page = PDF_open_pdi_page(p, doc, 1, "");
	ASSERT_GE(page, 0);
	// The crop box, 260 x 180, turned a quarter: 180 x 260.
	const struct {
		const char* box;
		double llx, lly, urx, ury;
	} rows[] = {
		{ "trimbox", 10, 10, 170, 250 },
		{ "bleedbox", 0, 0, 180, 260 },  // beyond the crop box: cut to it
		{ "artbox", 0, 0, 180, 260 },    // absent: the crop box
		{ "mediabox", 0, 0, 180, 260 },
		{ "cropbox", 0, 0, 180, 260 },
	};
	for (const auto& r : rows) {
		const std::string b = r.box;
		EXPECT_EQ(PDF_info_pdi_page(p, page, (b + "/llx").c_str(), ""), r.llx) << b;
		EXPECT_EQ(PDF_info_pdi_page(p, page, (b + "/lly").c_str(), ""), r.lly) << b;
		EXPECT_EQ(PDF_info_pdi_page(p, page, (b + "/urx").c_str(), ""), r.urx) << b;
		EXPECT_EQ(PDF_info_pdi_page(p, page, (b + "/ury").c_str(), ""), r.ury) << b;
	}
	for (const char* bad : { "trimbox/left", "box/llx", "slicebox/llx", "trimbox" })
		EXPECT_THROW(PDF_info_pdi_page(p, page, bad, ""), pdfkit::error) << bad;
	PDF_delete(p);
}

TEST(PdfkitPdi, SamePageOnManyPagesIsOneXObject)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf"), out = dir.file("out.pdf");
	write_source(src);
	PDF* p = PDF_new();
	PDF_begin_document(p, out.c_str(), 0, "");
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	int page = PDF_open_pdi_page(p, doc, 2, "");
	int again = PDF_open_pdi_page(p, doc, 2, "");  // the same page and box: the same form
	for (int i = 0; i < 100; ++i) {
		PDF_begin_page_ext(p, 300, 400, "");
		PDF_fit_pdi_page(p, i % 2 ? page : again, 0, 0, "scale=0.5");
		PDF_end_page_ext(p, "");
		if (i % 10 == 9) {
			// Closed and opened again, as a caller does for each placement:
			// the file is unchanged, so it is the same source.
			PDF_close_pdi_document(p, doc);
			doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
			page = PDF_open_pdi_page(p, doc, 2, "");
			again = PDF_open_pdi_page(p, doc, 2, "");
		}
	}
	// Closed before the output is written: the output keeps what it needs.
	PDF_close_pdi_document(p, doc);
	PDF_end_document(p, "");
	PDF_delete(p);

	EXPECT_EQ(kittest::run_ok({ "qpdf", "--show-npages", out }), "100\n");
	std::string qdf = dir.file("qdf.pdf");
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, qdf });
	std::string bytes = read_file(qdf);
	EXPECT_EQ(count_of(bytes, "/Subtype /Form"), 1u);
	EXPECT_EQ(count_of(bytes, "/Type /FontDescriptor"), 1u);
	std::vector<word> ws = words(out, 100);
	EXPECT_NE(find_word(ws, "Zweite"), nullptr);
}

TEST(PdfkitPdi, PageHandlesServeSeveralOutputDocuments)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf");
	write_source(src);
	PDF* p = PDF_new();
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	int page = PDF_open_pdi_page(p, doc, 2, "");  // before any output document
	for (int i = 0; i < 3; ++i) {
		std::string out = dir.file("out" + std::to_string(i) + ".pdf");
		PDF_begin_document(p, out.c_str(), 0, "");
		for (int n = 0; n < 2; ++n) {
			PDF_begin_page_ext(p, 300, 400, "");
			PDF_fit_pdi_page(p, page, 0, 0, "");
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
		EXPECT_NE(find_word(words(out, 2), "Zweite"), nullptr) << out;
		std::string qdf = dir.file("qdf.pdf");
		kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, qdf });
		EXPECT_EQ(count_of(read_file(qdf), "/Subtype /Form"), 1u) << out;
	}
	PDF_delete(p);
}

size_t open_descriptors()
{
	size_t n = 0;
	for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
		++n;
	return n;
}

TEST(PdfkitPdi, ClosedSourcesHoldNoFiles)
{
	// Each source stays needed until the output is written, but a closed one
	// holds no file descriptor meanwhile.
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf"), out = dir.file("out.pdf");
	write_source(src);
	PDF* p = PDF_new();
	PDF_begin_document(p, out.c_str(), 0, "");
	std::vector<std::string> copies;
	for (int i = 0; i < 100; ++i) {
		copies.push_back(dir.file("copy" + std::to_string(i) + ".pdf"));
		std::filesystem::copy_file(src, copies.back());
	}
	size_t before = open_descriptors();
	for (int i = 0; i < 200; ++i) {
		int doc = PDF_open_pdi_document(p, copies[static_cast<size_t>(i / 2)].c_str(), 0, "");
		PDF_begin_page_ext(p, 300, 400, "");
		PDF_fit_pdi_page(p, PDF_open_pdi_page(p, doc, 1 + i % 2, ""), 0, 0, "");
		PDF_end_page_ext(p, "");
		PDF_close_pdi_document(p, doc);
	}
	EXPECT_LE(open_descriptors(), before + 2);
	PDF_end_document(p, "");
	PDF_delete(p);
	EXPECT_EQ(kittest::run_ok({ "qpdf", "--show-npages", out }), "200\n");
	std::vector<word> ws = words(out, 200);
	EXPECT_NE(find_word(ws, "Zweite"), nullptr);
	// Each copy is a source of its own: 100 files, two pages each.
	std::string qdf = dir.file("qdf.pdf");
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, qdf });
	EXPECT_EQ(count_of(read_file(qdf), "/Subtype /Form"), 200u);
}

TEST(PdfkitPdi, ObjectQueriesAgreeWithReaders)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf");
	write_source(src);
	std::string info = kittest::run_ok({ "pdfinfo", "-box", "-f", "1", "-l", "2", src });
	auto field = [&](const std::string& label) {
		std::smatch m;
		std::regex re(label + ":\\s+([^\\n]*)");
		EXPECT_TRUE(std::regex_search(info, m, re)) << label << "\n" << info;
		return m.size() > 1 ? m[1].str() : std::string();
	};

	PDF* p = PDF_new();
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	ASSERT_GE(doc, 0);
	EXPECT_EQ(std::to_string(static_cast<int>(PDF_pcos_get_number(p, doc, "length:pages"))), field("Pages"));
	EXPECT_EQ(PDF_pcos_get_string(p, doc, "pdfversionstring"), field("PDF version"));
	EXPECT_EQ(PDF_pcos_get_string(p, doc, "/Info/Title"), field("Title"));
	EXPECT_EQ(PDF_pcos_get_string(p, doc, "/Info/Subject"), field("Subject"));
	EXPECT_EQ(PDF_pcos_get_string(p, doc, "/Info/Producer"), field("Producer"));
	EXPECT_EQ(field("Page    2 size"), "300 x 400 pts");
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "pages[1]/width"), 300);
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "pages[1]/height"), 400);
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "pages[1]/rotate"), 0);
	EXPECT_EQ(field("Page    2 TrimBox"), "20.00    30.00   280.00   370.00");
	const char* trimKeys[] = { "pages[1]/TrimBox[0]", "pages[1]/TrimBox[1]", "pages[1]/TrimBox[2]", "pages[1]/TrimBox[3]" };
	const double trim[] = { 20, 30, 280, 370 };
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(PDF_pcos_get_number(p, doc, trimKeys[i]), trim[i]) << trimKeys[i];
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "pages[0]/ArtBox[2]"), 300);  // falls back to the media box
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "length:pages[1]/MediaBox"), 4);
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "/Root/Pages/Count"), 2);
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "/Root/Type"), "Catalog");
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "type:/Info/Title"), "string");
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "type:/Info/Keywords"), "null");
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "type:pages[0]/Resources"), "dict");
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "encrypt/algorithm"), 0);
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "pdfversion"), 17);

	// Unknown and missing paths are errors that name the path.
	const char* bad[] = { "pages[2]/width", "/Info/Keywords", "nonsense", "/Info/Title[x]", "pages[0]/MediaBox[4]" };
	for (const char* path : bad) {
		EXPECT_THROW(PDF_pcos_get_number(p, doc, path), pdfkit::error) << path;
		EXPECT_NE(std::string(PDF_get_errmsg(p)).find(std::string(path).substr(0, 5)), std::string::npos)
				<< PDF_get_errmsg(p);
	}
	EXPECT_THROW(PDF_pcos_get_number(p, doc, "/Info/Title"), pdfkit::error);
	EXPECT_THROW(PDF_pcos_get_string(p, -1, "length:pages"), pdfkit::error);
	PDF_close_pdi_document(p, doc);
	EXPECT_THROW(PDF_pcos_get_number(p, doc, "length:pages"), pdfkit::error);
	PDF_delete(p);

	// An encrypted copy: the algorithm as pdfinfo and qpdf name it.
	std::string enc = dir.file("enc.pdf");
	kittest::run_ok({ "qpdf", "--encrypt", "", "owner", "256", "--", src, enc });
	std::string json = kittest::run_ok({ "qpdf", "--json", "--json-key=encrypt", enc });
	EXPECT_NE(json.find("\"method\": \"AESv3\""), std::string::npos) << json;
	p = PDF_new();
	doc = PDF_open_pdi_document(p, enc.c_str(), 0, "");
	ASSERT_GE(doc, 0) << PDF_get_errmsg(p);
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "encrypt/algorithm"), 3);
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "encrypt/algorithm"), "AES-256");
	EXPECT_EQ(PDF_pcos_get_number(p, doc, "encrypt/keylength"), 256);
	EXPECT_STREQ(PDF_pcos_get_string(p, doc, "/Info/Title"), "Grüße");
	PDF_delete(p);
}

TEST(PdfkitPdi, ErrorsUnderReturnPolicy)
{
	kittest::tempdir dir;
	std::string src = dir.file("src.pdf");
	write_source(src);
	std::string bytes = read_file(src);

	write_file(dir.file("text.pdf"), "Hello, this is plain text.\n");
	write_file(dir.file("layers.pdf"), std::string("8BPS\0\1\0\0\0\0\0\0", 12) + std::string(200, '\0'));
	write_file(dir.file("empty.pdf"), "");
	// Cut off before startxref: qpdf rebuilds the cross-reference table from
	// the objects and the trailer.
	size_t sx = bytes.rfind("startxref");
	ASSERT_NE(sx, std::string::npos);
	write_file(dir.file("tailcut.pdf"), bytes.substr(0, sx));
	// Cut in the middle: no trailer, nothing to recover.
	write_file(dir.file("halfcut.pdf"), bytes.substr(0, bytes.size() / 2));
	std::string encRestricted = dir.file("restricted.pdf"), encUser = dir.file("user.pdf");
	kittest::run_ok({ "qpdf", "--encrypt", "", "owner", "256", "--extract=n", "--modify=none", "--", src, encRestricted });
	kittest::run_ok({ "qpdf", "--encrypt", "user", "owner", "256", "--", src, encUser });

	struct row {
		std::string file;
		const char* options;
		bool opens;
		const char* message;  // a part of the message when it fails
	};
	const row rows[] = {
		{ dir.file("missing.pdf"), "", false, "No such file or directory" },
		{ dir.path().string(), "", false, "not a regular file" },
		{ dir.file("text.pdf"), "", false, "not a PDF file" },
		{ dir.file("layers.pdf"), "", false, "a layered image file (8BPS), not a PDF file" },
		{ dir.file("empty.pdf"), "", false, "the file is empty" },
		{ dir.file("tailcut.pdf"), "", true, "" },
		{ dir.file("tailcut.pdf"), "repair=force", true, "" },
		{ dir.file("tailcut.pdf"), "repair=none", false, "it is damaged" },
		{ dir.file("halfcut.pdf"), "", false, "it is damaged (unable to find trailer dictionary" },
		{ encRestricted, "", false, "permissions do not allow" },
		{ encRestricted, "shrug=true", true, "" },
		{ encRestricted, "password=owner", true, "" },
		{ encUser, "", false, "password is missing or wrong" },
		{ encUser, "password=user", true, "" },
	};
	for (auto& r : rows) {
		PDF* p = PDF_new();
		PDF_set_option(p, "errorpolicy=return");
		int doc = PDF_open_pdi_document(p, r.file.c_str(), 0, r.options);
		std::string msg = PDF_get_errmsg(p);
		if (r.opens) {
			// Repaired and decrypted pages read back.
			EXPECT_GE(doc, 0) << r.file << " " << r.options << ": " << msg;
			std::string out = dir.file("out.pdf");
			PDF_begin_document(p, out.c_str(), 0, "");
			PDF_begin_page_ext(p, 300, 400, "");
			int page = PDF_open_pdi_page(p, doc, 2, "");
			EXPECT_GE(page, 0) << r.file << ": " << PDF_get_errmsg(p);
			PDF_fit_pdi_page(p, page, 0, 0, "");
			PDF_end_page_ext(p, "");
			PDF_end_document(p, "");
			EXPECT_NE(find_word(words(out, 1), "Zweite"), nullptr) << r.file << " " << r.options;
		} else {
			EXPECT_EQ(doc, -1) << r.file << " " << r.options;
			EXPECT_STREQ(PDF_get_apiname(p), "PDF_open_pdi_document");
			EXPECT_EQ(msg.find("Cannot open PDF file '" + r.file + "': "), 0u) << msg;
			EXPECT_NE(msg.find(r.message), std::string::npos) << msg;
		}
		PDF_delete(p);
	}

	// Pages outside the document, with the return policy of the call.
	PDF* p = PDF_new();
	int doc = PDF_open_pdi_document(p, src.c_str(), 0, "");
	for (int number : { 0, 3, -1 }) {
		EXPECT_EQ(PDF_open_pdi_page(p, doc, number, "errorpolicy=return"), -1) << number;
		EXPECT_EQ(std::string(PDF_get_errmsg(p)),
				"Cannot open page " + std::to_string(number) + " of '" + src + "': the document has 2 page(s)");
	}
	EXPECT_THROW(PDF_open_pdi_page(p, doc, 3, ""), pdfkit::error);
	EXPECT_THROW(PDF_open_pdi_page(p, doc, 1, "pdiusebox=paper"), pdfkit::error);
	// Pages that cannot be used: content that does not decode, an empty box.
	std::string broken = dir.file("broken.pdf");
	write_file(broken,
			hand_pdf({ "<< /Type /Catalog /Pages 2 0 R >>",
					"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>",
					"<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
					"<< /Type /Page /Parent 2 0 R /TrimBox [50 50 50 90] >>",
					"<< /Length 12 /Filter /FlateDecode >>\nstream\nnot deflated\nendstream" }));
	int brokenDoc = PDF_open_pdi_document(p, broken.c_str(), 0, "");
	EXPECT_EQ(PDF_open_pdi_page(p, brokenDoc, 1, "errorpolicy=return"), -1);
	EXPECT_NE(std::string(PDF_get_errmsg(p)).find("Cannot open page 1 of '" + broken + "': its content cannot be read"),
			std::string::npos)
			<< PDF_get_errmsg(p);
	EXPECT_EQ(PDF_open_pdi_page(p, brokenDoc, 2, "pdiusebox=trim errorpolicy=return"), -1);
	EXPECT_EQ(std::string(PDF_get_errmsg(p)), "Cannot open page 2 of '" + broken + "': its TrimBox is empty");
	EXPECT_GE(PDF_open_pdi_page(p, brokenDoc, 2, ""), 0);
	EXPECT_THROW(PDF_fit_pdi_page(p, 0, 0, 0, ""), pdfkit::error);  // no page handle, no page open
	EXPECT_THROW(PDF_close_pdi_document(p, 99), pdfkit::error);
	// A document dropped with a placed page and its source still open
	// leaves nothing behind.
	std::string dropped = dir.file("dropped.pdf");
	PDF_begin_document(p, dropped.c_str(), 0, "");
	PDF_begin_page_ext(p, 300, 400, "");
	PDF_fit_pdi_page(p, PDF_open_pdi_page(p, doc, 1, ""), 0, 0, "");
	PDF_delete(p);
	EXPECT_FALSE(std::filesystem::exists(dropped));

	// The source goes away before the output is written: the output cannot
	// be written, and says so.
	std::string gone = dir.file("gone.pdf"), out = dir.file("gone-out.pdf");
	std::filesystem::copy_file(src, gone);
	p = PDF_new();
	PDF_begin_document(p, out.c_str(), 0, "");
	doc = PDF_open_pdi_document(p, gone.c_str(), 0, "");
	PDF_begin_page_ext(p, 300, 400, "");
	PDF_fit_pdi_page(p, PDF_open_pdi_page(p, doc, 2, ""), 0, 0, "");
	PDF_end_page_ext(p, "");
	PDF_close_pdi_document(p, doc);
	std::filesystem::remove(gone);
	EXPECT_THROW(PDF_end_document(p, ""), pdfkit::error);
	PDF_delete(p);
	EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
