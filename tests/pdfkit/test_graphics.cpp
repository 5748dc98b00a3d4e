// Graphics, colour, paths and templates of the PDF kit, checked by rendering
// with poppler (pdftoppm) and ghostscript (inkcov, tiffsep) and by reading the
// written objects.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::graymap;
using kittest::render;
using kittest::slurp;

TEST(PdfkitGraphics, TopdownRectangleProbes)
{
	kittest::tempdir dir;
	std::string path = dir.file("rect.pdf");
	PDF* p = PDF_new();
	PDF_set_option(p, "topdown=true");
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, 200, 200, "");
	PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
	PDF_rect(p, 10, 100, 50, 20);  // covers y 80 to 100 from the top
	PDF_fill(p);
	// After the caller's own flip the rectangle still covers y - h to y of
	// the current user space: here y 30 to 50 from the bottom.
	PDF_save(p);
	PDF_translate(p, 0, 200);
	PDF_scale(p, 1, -1);
	PDF_rect(p, 100, 50, 20, 20);
	PDF_fill(p);
	PDF_restore(p);
	// An arc counter-clockwise as seen on the page, from 0 to 90 degrees:
	// its quarter disc lies above and right of the centre.
	PDF_moveto(p, 150, 100);
	PDF_arc(p, 150, 100, 30, 0, 90);
	PDF_closepath(p);
	PDF_fill(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	graymap g = render(path, dir.file("rect"));
	ASSERT_EQ(g.width, 200);
	struct probe {
		int x, y;
		bool black;
	};
	const probe probes[] = {
		{ 30, 81, true }, { 30, 99, true }, { 30, 78, false }, { 30, 102, false },  // first rectangle
		{ 8, 90, false }, { 62, 90, false },
		{ 110, 151, true }, { 110, 169, true }, { 110, 148, false }, { 110, 172, false },  // flipped one
		{ 160, 90, true }, { 160, 110, false }, { 140, 90, false },                       // arc quadrant
	};
	for (auto& pr : probes)
		EXPECT_EQ(g.at(pr.x, pr.y) < 128, pr.black) << "pixel " << pr.x << "," << pr.y;
}

TEST(PdfkitGraphics, CmykMagentaAndSpotPlate)
{
	kittest::tempdir dir;
	std::string path = dir.file("colors.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, 100, 100, "");
	PDF_setcolor(p, "fill", "cmyk", 0, 1, 0, 0);
	PDF_rect(p, 0, 0, 100, 100);
	PDF_fill(p);
	PDF_end_page_ext(p, "");

	PDF_begin_page_ext(p, 100, 100, "");
	PDF_save(p);
	PDF_setcolor(p, "fill", "cmyk", 0, 0.6, 1, 0);
	int spot = PDF_makespotcolor(p, "Vomra Orange", 0);
	PDF_restore(p);
	EXPECT_EQ(PDF_makespotcolor(p, "Vomra Orange", 0), spot);  // same name, same handle
	PDF_setcolor(p, "fill", "spot", spot, 0.5, 0, 0);
	PDF_rect(p, 10, 10, 50, 50);
	PDF_fill(p);
	PDF_set_graphics_option(p, "fillcolor={spotname {Vomra Orange} 1}");
	PDF_rect(p, 60, 60, 20, 20);
	PDF_fill(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	std::string ink = kittest::run_ok({ "gs", "-q", "-o", "-", "-dFirstPage=1", "-dLastPage=1", "-sDEVICE=inkcov", path });
	std::istringstream in(ink);
	double c = -1, m = -1, y = -1, k = -1;
	in >> c >> m >> y >> k;
	EXPECT_EQ(c, 0) << ink;
	EXPECT_NEAR(m, 1, 0.001) << ink;
	EXPECT_EQ(y, 0) << ink;
	EXPECT_EQ(k, 0) << ink;

	std::string sep = dir.file("sep.tif");
	kittest::run_ok({ "gs", "-q", "-o", sep, "-dFirstPage=2", "-dLastPage=2", "-sDEVICE=tiffsep", path });
	EXPECT_TRUE(std::filesystem::exists(dir.file("sep(Vomra Orange).tif")));
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
}

TEST(PdfkitGraphics, OverprintOnlyInItsOwnGraphicsState)
{
	kittest::tempdir dir;
	std::string path = dir.file("op.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "compress=0");
	PDF_begin_page_ext(p, 100, 100, "");
	const char* states[] = {
		" overprintmode=0 overprintfill=false overprintstroke=false",
		" overprintmode=1 overprintfill=true  overprintstroke=true ",
		" overprintmode=0 overprintfill=false overprintstroke=false",
	};
	for (int i = 0; i < 3; ++i) {
		PDF_set_gstate(p, PDF_create_gstate(p, states[i]));
		PDF_setcolor(p, "fill", "cmyk", 0, 0, 1, 0);
		PDF_rect(p, 10 + 30 * i, 10, 20, 20);
		PDF_fill(p);
	}
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	std::string pdf = slurp(path);
	// The three fills in order, each after its own graphics state.
	std::regex fill("/(GS\\d+) gs\\n(?:[^\\n]*\\n)*?[^\\n]*re\\nf\\n");
	std::vector<std::string> names;
	for (std::sregex_iterator it(pdf.begin(), pdf.end(), fill), end; it != end; ++it)
		names.push_back((*it)[1]);
	ASSERT_EQ(names.size(), 3u) << pdf;
	for (int i = 0; i < 3; ++i) {
		std::smatch ref;
		ASSERT_TRUE(std::regex_search(pdf, ref, std::regex("/" + names[i] + " (\\d+) 0 R")));
		std::smatch obj;
		ASSERT_TRUE(std::regex_search(pdf, obj, std::regex("\\n" + ref[1].str() + " 0 obj\\n<<([^>]*)>>")));
		std::string dict = obj[1];
		EXPECT_EQ(dict.find("/OP true") != std::string::npos, i == 1) << dict;
		EXPECT_EQ(dict.find("/op true") != std::string::npos, i == 1) << dict;
	}
}

// A long document asks for a graphics state per item: the same entries
// answer the same handle, so the file holds one dictionary per distinct state.
TEST(PdfkitGraphics, EqualGraphicsStatesShareOneObject)
{
	kittest::tempdir dir;
	std::string path = dir.file("gs.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "compress=0");
	std::set<int> handles;
	for (int page = 0; page < 50; ++page) {
		PDF_begin_page_ext(p, 100, 100, "");
		for (const char* opts : { "opacityfill=0.5", "opacityfill=0.5 blendmode=Multiply", "opacityfill=0.5",
		                          "linewidth=2", "linewidth=3" }) {
			int gs = PDF_create_gstate(p, opts);
			handles.insert(gs);
			PDF_set_gstate(p, gs);
			PDF_rect(p, 10, 10, 20, 20);
			PDF_fill(p);
		}
		PDF_end_page_ext(p, "");
	}
	PDF_end_document(p, "");
	PDF_delete(p);
	EXPECT_EQ(handles.size(), 4u);
	std::string pdf = slurp(path);
	size_t count = 0;
	for (size_t at = pdf.find("/Type /ExtGState"); at != std::string::npos; at = pdf.find("/Type /ExtGState", at + 1))
		++count;
	EXPECT_EQ(count, 4u);
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
}

// Option texts asked for again answer the handle of their first answer,
// also past the texts the document remembers, and a text in error fails
// each time it is asked for.
TEST(PdfkitGraphics, GraphicsStateTextsAskedAgain)
{
	kittest::tempdir dir;
	std::string path = dir.file("gstexts.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "compress=0");
	PDF_begin_page_ext(p, 100, 100, "");
	std::vector<std::string> texts;
	for (int i = 0; i < 150; ++i)
		texts.push_back("opacityfill=" + std::to_string(i / 200.0));
	// Texts of equal entries, written apart.
	texts.push_back("opacityfill=0.5 ");
	texts.push_back(" opacityfill=0.50");
	std::vector<int> first;
	for (const std::string& t : texts)
		first.push_back(PDF_create_gstate(p, t.c_str()));
	for (int round = 0; round < 2; ++round)
		for (size_t i = 0; i < texts.size(); ++i)
			EXPECT_EQ(PDF_create_gstate(p, texts[i].c_str()), first[i]) << texts[i];
	EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 150u);
	EXPECT_EQ(first[150], first[100]);
	EXPECT_EQ(first[151], first[100]);
	for (int round = 0; round < 2; ++round) {
		EXPECT_ANY_THROW(PDF_create_gstate(p, "opacityfill=2"));
		EXPECT_NE(std::string(PDF_get_errmsg(p)).find("opacityfill"), std::string::npos) << PDF_get_errmsg(p);
	}
	PDF_set_gstate(p, first[3]);
	PDF_rect(p, 10, 10, 20, 20);
	PDF_fill(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
}

TEST(PdfkitGraphics, PathsAndTemplates)
{
	kittest::tempdir dir;
	std::string path = dir.file("paths.pdf");
	PDF* p = PDF_new();
	PDF_set_option(p, "topdown=true");
	PDF_begin_document(p, path.c_str(), 0, "compress=0");
	PDF_begin_page_ext(p, 200, 200, "transparencygroup={colorspace=DeviceCMYK}");

	// A disc from three points: move, control, circular (radius 20 at 50,50).
	int circle = PDF_add_path_point(p, -1, -20, 0, "move", "");
	PDF_add_path_point(p, circle, 20, 0, "control", "");
	PDF_add_path_point(p, circle, -20, 0, "circular", "");
	EXPECT_NEAR(PDF_info_path(p, circle, "width", ""), 40, 0.01);
	EXPECT_NEAR(PDF_info_path(p, circle, "height", ""), 40, 0.01);
	EXPECT_EQ(PDF_info_path(p, circle, "numpoints", ""), 3);
	EXPECT_STREQ(PDF_get_string(p, (int)PDF_info_path(p, circle, "type", "point=1"), ""), "control");
	PDF_draw_path(p, circle, 50, 50, "fill");
	PDF_delete_path(p, circle);

	// A closed square whose sub-path options fill it in black, with rounded corners.
	int square = PDF_add_path_point(p, -1, 0, 0, "move", "close fill fillcolor={gray 0}");
	PDF_add_path_point(p, square, 40, 0, "line", "");
	PDF_add_path_point(p, square, 40, 40, "line", "");
	PDF_add_path_point(p, square, 0, 40, "line", "");
	PDF_draw_path(p, square, 120, 20, "round=10");
	EXPECT_NEAR(PDF_info_path(p, square, "x3", "scale={2 1}"), 80, 0.01);
	PDF_delete_path(p, square);
	EXPECT_THROW(PDF_delete_path(p, square), pdfkit::error);

	// A topdown template holding a rectangle, placed so that its content
	// lands where it would on the page, in a knockout group.
	int t = PDF_begin_template_ext(p, 200, 200, "topdown=true transparencygroup={ isolated=true knockout=true}");
	PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
	PDF_rect(p, 20, 180, 40, 20);  // y 160 to 180 from the top
	PDF_fill(p);
	PDF_end_template_ext(p, 0, 0);
	EXPECT_EQ(PDF_info_image(p, t, "imageheight", ""), 200);
	PDF_fit_image(p, t, 0, PDF_info_image(p, t, "imageheight", ""), "");
	PDF_close_image(p, t);
	EXPECT_THROW(PDF_fit_image(p, t, 0, 0, ""), pdfkit::error);

	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	graymap g = render(path, dir.file("paths"));
	struct probe {
		int x, y;
		bool black;
	};
	const probe probes[] = {
		{ 50, 50, true }, { 50, 32, true }, { 68, 50, true }, { 50, 28, false }, { 35, 35, false },  // disc
		{ 140, 40, true }, { 121, 21, false }, { 158, 58, false }, { 121, 40, true },               // rounded square
		{ 40, 170, true }, { 40, 158, false }, { 40, 182, false }, { 18, 170, false },              // template
	};
	for (auto& pr : probes)
		EXPECT_EQ(g.at(pr.x, pr.y) < 128, pr.black) << "pixel " << pr.x << "," << pr.y;
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
	EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
	// The page's group and the template's knockout group.
	std::string pdf = slurp(path);
	EXPECT_NE(pdf.find("/Group << /CS /DeviceCMYK /S /Transparency /Type /Group >>"), std::string::npos);
	EXPECT_NE(pdf.find("/Group << /I true /K true /S /Transparency /Type /Group >>"), std::string::npos);
}

TEST(PdfkitGraphics, IccLabAndOutputIntent)
{
	const char* folder = "/usr/share/color/icc/ghostscript";
	if (!std::filesystem::exists(std::string(folder) + "/default_cmyk.icc"))
		GTEST_SKIP() << "ghostscript's ICC profiles are not installed";
	kittest::tempdir dir;
	std::string path = dir.file("icc.pdf");
	PDF* p = PDF_new();
	PDF_set_option(p, (std::string("searchpath={") + folder + "}").c_str());
	PDF_begin_document(p, path.c_str(), 0, "compress=0");
	int rgb = PDF_load_iccprofile(p, "default_rgb.icc", 0, "usage=iccbased");
	int cmyk = PDF_load_iccprofile(p, "default_cmyk.icc", 0, "usage=outputintent");
	ASSERT_GE(rgb, 0);
	ASSERT_GE(cmyk, 0);
	PDF_set_option(p, ("iccprofilergb={" + std::to_string(rgb) + "} iccprofilecmyk=" + std::to_string(cmyk)).c_str());
	EXPECT_THROW(PDF_set_option(p, ("iccprofilegray=" + std::to_string(rgb)).c_str()), pdfkit::error);
	PDF_begin_page_ext(p, 100, 100, "");
	PDF_setcolor(p, "fill", "iccbasedrgb", 1, 0, 0, 0);
	PDF_rect(p, 0, 0, 50, 50);
	PDF_fill(p);
	PDF_setcolor(p, "fill", "iccbasedcmyk", 0, 0, 1, 0);
	PDF_rect(p, 50, 0, 50, 50);
	PDF_fill(p);
	PDF_setcolor(p, "fillstroke", "lab", 50, 60, -20, 0);
	PDF_rect(p, 0, 50, 50, 50);
	PDF_fill_stroke(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	std::string pdf = slurp(path);
	EXPECT_NE(pdf.find("/OutputIntents"), std::string::npos);
	EXPECT_NE(pdf.find("/S /GTS_PDFX"), std::string::npos);
	EXPECT_NE(pdf.find("/ICCBased"), std::string::npos);
	EXPECT_NE(pdf.find("/Lab"), std::string::npos);
	EXPECT_NE(pdf.find("/CSlab cs\n50 60 -20 scn\n"), std::string::npos);
	EXPECT_NE(pdf.find("/CSlab CS\n50 60 -20 SCN\n"), std::string::npos);
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", path }, check), 0) << check;
	EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
	// Ghostscript reads the profiles: the ICC CMYK yellow stays pure yellow.
	std::string ink = kittest::run_ok({ "gs", "-q", "-o", "-", "-sDEVICE=inkcov", path });
	EXPECT_NE(ink.find("CMYK OK"), std::string::npos) << ink;
}

TEST(PdfkitGraphics, ColorErrors)
{
	kittest::tempdir dir;
	std::string path = dir.file("err.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, 50, 50, "");
	std::string junk = dir.file("junk.icc");
	std::ofstream(junk) << "this is no colour profile at all, only text";
	const std::string fifo = dir.file("pipe.icc");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	struct row {
		std::function<void(PDF*)> call;
		std::string message;
	};
	const row rows[] = {
		{ [](PDF* q) { PDF_setcolor(q, "fill", "rgb", 1.5, 0, 0, 0); },
				"Color value 1.5 out of range for color space 'rgb' (0 to 1)" },
		{ [](PDF* q) { PDF_setcolor(q, "fill", "spot", 7, 1, 0, 0); }, "Spot color handle 7 is not valid" },
		{ [](PDF* q) { PDF_setcolor(q, "fill", "iccbasedrgb", 1, 0, 0, 0); },
				"Color space 'iccbasedrgb' needs an ICC profile (option iccprofilergb)" },
		{ [](PDF* q) { PDF_setcolor(q, "border", "gray", 0, 0, 0, 0); },
				"Color type 'border' is not fill, stroke or fillstroke" },
		{ [](PDF* q) { PDF_set_graphics_option(q, "fillcolor={spotname Nowhere 1}"); },
				"Spot color 'Nowhere' is not defined" },
		{ [](PDF* q) { PDF_set_graphics_option(q, "strokecolor={cmyk 0 1 0}"); },
				"Option 'strokecolor' needs 4 color values for 'cmyk'" },
		{ [](PDF* q) { PDF_load_iccprofile(q, "/nonexistent/profile.icc", 0, ""); },
				"Couldn't open ICC profile file '/nonexistent/profile.icc'" },
		{ [&](PDF* q) { PDF_load_iccprofile(q, junk.c_str(), 0, ""); }, "'" + junk + "' is not a valid ICC profile" },
		// A FIFO would block the open: refused before it.
		{ [&](PDF* q) { PDF_load_iccprofile(q, fifo.c_str(), 0, ""); },
				"Couldn't open ICC profile file '" + fifo + "': it is not a regular file" },
	};
	for (auto& r : rows) {
		try {
			r.call(p);
			ADD_FAILURE() << "no error for: " << r.message;
		} catch (const pdfkit::error& e) {
			EXPECT_EQ(e.what(), r.message);
		}
	}
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
}

// The calls PDF_stroke_line stands for.
void stroke_line_by_steps(PDF* p, int gstate, const char* lineOptions, const char* space, const double (&c)[4],
	double width, double x1, double y1, double x2, double y2)
{
	PDF_save(p);
	if (gstate != -1)
		PDF_set_gstate(p, gstate);
	PDF_save(p);
	PDF_set_graphics_option(p, lineOptions);
	PDF_setcolor(p, "stroke", space, c[0], c[1], c[2], c[3]);
	PDF_setlinewidth(p, width);
	PDF_moveto(p, x1, y1);
	PDF_lineto(p, x2, y2);
	PDF_stroke(p);
	PDF_restore(p);
	PDF_restore(p);
}

// The objects of the pages draw writes (uncompressed, on a 200 x 200 page it
// finds open) and their content, up to the cross-reference table (the
// file's identifier differs from run to run).
std::string pages_drawn(const std::string& path, const std::function<void(PDF*)>& draw)
{
	kittest::one_page(path, 200, 200, draw);
	const std::string qdf = kittest::run_ok({ "qpdf", "--qdf", "--no-original-object-ids", path, "-" });
	const size_t page = qdf.find("%% Page 1"), end = qdf.find("\nxref\n");
	if (page == std::string::npos || end == std::string::npos || page > end)
		return "no page in " + qdf;
	return qdf.substr(page, end - page);
}

// A stroked line in one call writes what the calls it stands for write,
// whatever the line options, the colour and the state around it, also
// where the lines of a run change their options and colours.
TEST(PdfkitGraphics, StrokeLineWritesWhatItsStepsWrite)
{
	struct line_case {
		const char* lineOptions;
		const char* space;
		double c[4];
		bool gstate;
		bool roundBefore;  // a round cap set before the line
	};
	const line_case cases[] = {
		{ " linecap=butt", "cmyk", { 0, 0, 0, 1 }, true, true },
		{ "linecap=round linejoin=bevel miterlimit=3", "gray", { 0.5, 0, 0, 0 }, false, false },
		{ "dasharray={2 1} dashphase=1", "rgb", { 1, 0, 0, 0 }, true, false },
		{ "", "cmyk", { 0.2, 0.4, 0, 0 }, true, true },
	};
	const size_t count = sizeof cases / sizeof cases[0];
	for (size_t c = 0; c < count; ++c) {
		const line_case& k = cases[c];
		kittest::tempdir dir;
		std::string content[2];
		for (int oneCall = 0; oneCall < 2; ++oneCall)
			content[oneCall] = pages_drawn(dir.file(std::to_string(oneCall) + ".pdf"), [&](PDF* p) {
				if (k.roundBefore)
					PDF_set_graphics_option(p, "linecap=round");
				const int g = k.gstate ? PDF_create_gstate(p, "smoothness=0.0") : -1;
				// Lines of the case's values, and between them one of the next
				// case's options and colour at the width of the line before.
				for (int n = 0; n < 5; ++n) {
					const line_case& l = n == 2 ? cases[(c + 1) % count] : k;
					const double y = 20 + 30 * n, width = 0.5 + (n == 2 ? 1 : n);
					if (oneCall)
						PDF_stroke_line(p, g, l.lineOptions, l.space, l.c[0], l.c[1], l.c[2], l.c[3], width, 10, y, 150, y);
					else
						stroke_line_by_steps(p, g, l.lineOptions, l.space, l.c, width, 10, y, 150, y);
				}
			});
		EXPECT_NE(content[0].find(" l\nS\n"), std::string::npos) << k.lineOptions;
		EXPECT_EQ(content[0], content[1]) << k.lineOptions;
	}
}

// Lines that repeat the values of the line before, with a step between
// some of them that can change what the next line must write.
enum class between { nothing, width, dash, fillColor, strokeColor, strokePath, gstate, page, tmpl, otherKit };
struct repeated_case {
	const char* what;
	const char* lineOptions;
	const char* space;  // "spot": a spot colour of its own
	bool gstate;
	between step;  // done before the third and fifth lines
	// The graphics-state set-ups of the seven lines written as rules: a
	// run ends where something is written between two lines, the line
	// style asked for changes or the values change (the last line's width).
	int runs;
};
const repeated_case kRepeatedCases[] = {
	{ "repeated", " linecap=butt", "cmyk", true, between::nothing, 2 },
	{ "no graphics state", " linecap=butt", "gray", false, between::nothing, 2 },
	{ "a width asked for", " linecap=butt", "cmyk", true, between::width, 3 },
	{ "a dash asked for", "", "rgb", true, between::dash, 3 },
	{ "a fill colour asked for", " linecap=butt", "cmyk", true, between::fillColor, 2 },
	{ "a stroke colour asked for", " linecap=butt", "cmyk", true, between::strokeColor, 2 },
	{ "a path stroked", " linecap=butt", "cmyk", true, between::strokePath, 4 },
	{ "a graphics state applied", " linecap=butt", "cmyk", true, between::gstate, 4 },
	{ "another page", " linecap=butt", "cmyk", true, between::page, 4 },
	{ "a template", " linecap=butt", "cmyk", true, between::tmpl, 4 },
	{ "another kit object", " linecap=butt", "cmyk", true, between::otherKit, 4 },
	{ "a spot colour", " linecap=butt", "spot", true, between::nothing, 7 },
	{ "a colour option", "strokecolor={rgb 0 1 0}", "cmyk", true, between::nothing, 7 },
	{ "a graphics-state option", "opacitystroke=0.5", "gray", false, between::nothing, 7 },
};

// How the lines of draw_repeated are written.
enum class line_writer { steps, line, rule };

// Seven lines of case k (their ends and widths differ) with k's steps
// between them, on p's open page.
void draw_repeated(PDF* p, const repeated_case& k, const kittest::tempdir& dir, line_writer writer)
{
	PDF* other = PDF_new();
	PDF_begin_document(other, dir.file("other.pdf").c_str(), 0, "");
	PDF_begin_page_ext(other, 100, 100, "");
	const int g = k.gstate ? PDF_create_gstate(p, "smoothness=0.0") : -1;
	const int g2 = PDF_create_gstate(p, "linewidth=3");
	const bool spot = std::string(k.space) == "spot";
	const double spotColor = spot ? PDF_makespotcolor(p, "Line", 0) : 0;
	const double c[4] = { spot ? spotColor : 0.25, spot ? 1 : 0.5, 0, 1 };
	int tmpl = -1;
	for (int n = 0; n < 7; ++n) {
		if (n == 2 || n == 4) {
			switch (k.step) {
			case between::nothing: break;
			case between::width: PDF_setlinewidth(p, 2); break;
			case between::dash: PDF_set_graphics_option(p, "dasharray={2 1}"); break;
			case between::fillColor: PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0); break;
			case between::strokeColor: PDF_setcolor(p, "stroke", "gray", 0.5, 0, 0, 0); break;
			case between::strokePath:
				PDF_setcolor(p, "stroke", k.space, c[0], c[1], c[2], c[3]);
				PDF_setlinewidth(p, 0.5);
				PDF_moveto(p, 0, 0);
				PDF_lineto(p, 5, 5);
				PDF_stroke(p);
				break;
			case between::gstate: PDF_set_gstate(p, n == 2 ? g2 : g); break;
			case between::page:
				PDF_end_page_ext(p, "");
				PDF_begin_page_ext(p, 200, 200, "");
				break;
			case between::tmpl:
				if (n == 2)
					tmpl = PDF_begin_template_ext(p, 50, 50, "");
				else
					PDF_end_template_ext(p, 0, 0);
				break;
			case between::otherKit:
				PDF_stroke_line(other, -1, " linecap=butt", "cmyk", 0.25, 0.5, 0, 1, 0.5, 1, 1, 9, 9);
				break;
			}
		}
		const double y = 20 + 20 * n, width = n < 6 ? 0.5 : 1;
		switch (writer) {
		case line_writer::steps:
			stroke_line_by_steps(p, g, k.lineOptions, k.space, c, width, 10 + n, y, 150, y + n);
			break;
		case line_writer::line:
			PDF_stroke_line(p, g, k.lineOptions, k.space, c[0], c[1], c[2], c[3], width, 10 + n, y, 150, y + n);
			break;
		case line_writer::rule:
			PDF_stroke_rule(p, g, k.lineOptions, k.space, c[0], c[1], c[2], c[3], width, 10 + n, y, 150, y + n);
			break;
		}
	}
	if (tmpl != -1)
		PDF_fit_image(p, tmpl, 10, 10, "");
	PDF_end_page_ext(other, "");
	PDF_end_document(other, "");
	PDF_delete(other);
}

// Lines that repeat the values of the line before, one call each, write
// what their steps write, also where the state between them changes (a
// width, dash or colour asked for, a stroke colour or line written, a
// graphics state applied), where another page, a template or another kit
// object comes between, and where the options or the colour are not line
// values and device colours.
TEST(PdfkitGraphics, RepeatedStrokeLinesWriteWhatTheirStepsWrite)
{
	for (const repeated_case& k : kRepeatedCases) {
		kittest::tempdir dir;
		std::string content[2];
		for (int oneCall = 0; oneCall < 2; ++oneCall)
			content[oneCall] = pages_drawn(dir.file(std::to_string(oneCall) + ".pdf"), [&](PDF* p) {
				draw_repeated(p, k, dir, oneCall ? line_writer::line : line_writer::steps);
			});
		EXPECT_NE(content[0].find(" l\nS\nQ\nQ\n"), std::string::npos) << k.what;
		EXPECT_EQ(content[0], content[1]) << k.what;
	}
}

// What the content streams of a written file paint, read apart from the
// kit: one row per painting operator (and per text object and XObject
// drawn), with the graphics state it paints in (every value an operator set,
// by kind, through q and Q) and its path.
std::vector<std::string> paintings(const std::string& qdf)
{
	auto kind = [](const std::string& op) -> std::string {
		static const std::set<std::string> strokeColour { "G", "RG", "K", "SC", "SCN" };
		static const std::set<std::string> fillColour { "g", "rg", "k", "sc", "scn" };
		if (strokeColour.count(op))
			return "stroke colour";
		if (fillColour.count(op))
			return "fill colour";
		return op;
	};
	static const std::set<std::string> pathOps { "m", "l", "c", "v", "y", "h", "re" };
	static const std::set<std::string> paintOps { "S", "s", "f", "f*", "F", "B", "B*", "b", "b*", "n", "BT", "Do" };
	std::vector<std::string> rows;
	for (size_t at = qdf.find("\nstream\n"); at != std::string::npos; at = qdf.find("\nstream\n", at + 1)) {
		const size_t begin = at + 8, end = qdf.find("\nendstream", begin);
		if (end == std::string::npos)
			break;
		std::istringstream in(qdf.substr(begin, end - begin));
		std::vector<std::map<std::string, std::string>> stack(1);
		std::string token, operands, path;
		while (in >> token) {
			const unsigned char first = static_cast<unsigned char>(token[0]);
			if (!std::isalpha(first) && first != '\'' && first != '"') {
				operands += token + " ";
				continue;
			}
			if (token == "q") {
				stack.push_back(stack.back());
			} else if (token == "Q") {
				if (stack.size() > 1)
					stack.pop_back();
				else
					rows.push_back("unbalanced Q");
			} else if (pathOps.count(token)) {
				path += operands + token + " ";
			} else if (paintOps.count(token)) {
				std::string row;
				for (const auto& [k, v] : stack.back())
					row += k + ": " + v + "; ";
				rows.push_back(row + "path: " + path + operands + token);
				path.clear();
			} else if (token == "gs" || token == "cm") {
				stack.back()[token] += operands;
			} else if (token == "G" || token == "RG" || token == "K" || token == "g" || token == "rg" || token == "k") {
				stack.back()[kind(token)] = operands + token;
				stack.back()[std::isupper(first) ? "CS" : "cs"] = token;
			} else {
				stack.back()[kind(token)] = operands;
			}
			operands.clear();
		}
		rows.push_back("end of stream");
	}
	return rows;
}

// Lines written as rules paint what the same lines written one at a time
// paint, in the same order and states (every line stroked on its own, also
// where a run shares a state), and show the same; each run of lines of the
// same values with nothing between writes its state once.
TEST(PdfkitGraphics, StrokeRulesPaintWhatOneLineAtATimePaints)
{
	for (const repeated_case& k : kRepeatedCases) {
		kittest::tempdir dir;
		std::string content[2];
		graymap shown[2];
		for (int asRules = 0; asRules < 2; ++asRules) {
			const std::string path = dir.file(std::to_string(asRules) + ".pdf");
			content[asRules] = pages_drawn(path, [&](PDF* p) {
				draw_repeated(p, k, dir, asRules ? line_writer::rule : line_writer::line);
			});
			shown[asRules] = render(path, dir.file(std::to_string(asRules)));
		}
		const std::vector<std::string> one = paintings(content[0]), joined = paintings(content[1]);
		EXPECT_GE(std::count_if(one.begin(), one.end(), [](const std::string& r) {
			return r.size() >= 4 && r.compare(r.size() - 4, 4, " l S") == 0;
		}), 7)
			<< k.what;
		EXPECT_EQ(one, joined) << k.what;
		EXPECT_EQ(shown[0].pixels, shown[1].pixels) << k.what;
		auto saves = [](const std::string& text) {
			size_t n = 0;
			for (size_t at = text.find("\nq\n"); at != std::string::npos; at = text.find("\nq\n", at + 1))
				++n;
			return n;
		};
		EXPECT_EQ(saves(content[0]) - saves(content[1]), 2 * static_cast<size_t>(7 - k.runs)) << k.what;
		if (k.runs < 7) {
			EXPECT_LT(content[1].size(), content[0].size()) << k.what;
		}
	}
}

// A number as PDF content has it: at most four decimals, no trailing zeros.
std::string content_number(double v)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%.4f", v);
	std::string t = buf;
	while (t.back() == '0')
		t.pop_back();
	if (t.back() == '.')
		t.pop_back();
	return t == "-0" ? "0" : t;
}

// Runs of short lines, as a table's cell sides are drawn: each line in a
// state of its own writes its own colour, width and coordinates, whatever
// the lines before it wrote (more coordinates than a page's rules share).
TEST(PdfkitGraphics, RunsOfLinesWriteEachLinesValues)
{
	struct look {
		const char* space;
		double c[4];
		const char* written;  // the stroke colour's operator
	};
	const look looks[] = {
		{ "gray", { 0.5, 0, 0, 0 }, "0.5 G\n" },
		{ "rgb", { 1, 0, 0, 0 }, "1 0 0 RG\n" },
		{ "cmyk", { 0, 0, 0, 1 }, "0 0 0 1 K\n" },
		{ "rgb", { 1, 0, 0, 0 }, "1 0 0 RG\n" },
		{ "cmyk", { 0, 0.25, 0, 1 }, "0 0.25 0 1 K\n" },
	};
	const double widths[] = { 0.5, 1, 0.5, 2 };
	auto text = content_number;
	kittest::tempdir dir;
	const std::string path = dir.file("runs.pdf");
	PDF* p = PDF_new();
	PDF_set_option(p, "compress=0");
	PDF_begin_document(p, path.c_str(), 0, "");
	PDF_begin_page_ext(p, 200, 200, "");
	std::string expected;
	const int lines = 600;
	for (int i = 0; i < lines; ++i) {
		const look& k = looks[i % 5];
		const double width = widths[i % 4];
		const double x1 = 10 + (i % 7) * 1.5, x2 = 150 + (i % 3) * 0.0625, y = 5 + i * 0.3125;
		PDF_save(p);
		PDF_setcolor(p, "stroke", k.space, k.c[0], k.c[1], k.c[2], k.c[3]);
		PDF_setlinewidth(p, width);
		PDF_moveto(p, x1, y);
		PDF_lineto(p, x2, y);
		PDF_stroke(p);
		PDF_restore(p);
		// The page's state has a line width of 1: such a line writes none.
		expected += std::string("q\n") + k.written + (width == 1 ? "" : text(width) + " w\n") + text(x1) + " " +
			text(y) + " m\n" + text(x2) + " " + text(y) + " l\nS\nQ\n";
	}
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	const std::string qdf = kittest::run_ok({ "qpdf", "--qdf", "--no-original-object-ids", path, "-" });
	const size_t at = qdf.find("q\n");
	ASSERT_NE(at, std::string::npos);
	EXPECT_EQ(qdf.substr(at, expected.size()), expected);
}

// Rules of one look over many more coordinates than a page's rules share,
// each drawn twice (a side stroked twice paints darker anti-aliased pixels
// than once): every segment is written, twice, with its own numbers, in
// the order drawn.
TEST(PdfkitGraphics, RulesOverManyCoordinatesWriteEverySegment)
{
	kittest::tempdir dir;
	std::vector<std::string> segments;
	const std::string content = pages_drawn(dir.file("rules.pdf"), [&](PDF* p) {
		const int g = PDF_create_gstate(p, "smoothness=0.0");
		for (int i = 0; i < 3000; ++i) {
			const double x1 = 10 + (i % 11) * 0.375, y1 = 0.0625 * i, x2 = 150 + (i % 13) * 0.1, y2 = y1 + (i % 3);
			const std::string path = content_number(x1) + " " + content_number(y1) + " m\n" + content_number(x2) +
				" " + content_number(y2) + " l\n";
			for (int twice = 0; twice < 2; ++twice) {
				PDF_stroke_rule(p, g, " linecap=butt", "cmyk", 0, 0, 0, 1, 0.5, x1, y1, x2, y2);
				segments.push_back(path);
			}
		}
	});
	size_t at = 0, paths = 0;
	for (size_t i = 0; i < segments.size(); ++i) {
		at = content.find(segments[i], at);
		ASSERT_NE(at, std::string::npos) << "segment " << i << ": " << segments[i];
		at += segments[i].size();
	}
	for (size_t m = content.find(" m\n"); m != std::string::npos; m = content.find(" m\n", m + 1))
		++paths;
	EXPECT_EQ(paths, segments.size());
}

// The options and colour space of a rule are read each call: texts changed
// in place in the caller's buffers stroke the next rule with the new values.
TEST(PdfkitGraphics, RuleOptionsChangedInPlaceAreTheNewValues)
{
	kittest::tempdir dir;
	char options[32] = " linecap=butt";
	char space[16] = "gray";
	const std::string content = pages_drawn(dir.file("inplace.pdf"), [&](PDF* p) {
		PDF_stroke_rule(p, -1, options, space, 0, 0, 0, 0, 1, 10, 10, 100, 10);
		std::snprintf(options, sizeof options, "%s", " linecap=round");
		PDF_stroke_rule(p, -1, options, space, 0, 0, 0, 0, 1, 10, 20, 100, 20);
		std::snprintf(space, sizeof space, "%s", "rgb");
		PDF_stroke_rule(p, -1, options, space, 0, 0, 0, 0, 1, 10, 30, 100, 30);
	});
	const size_t second = content.find("10 20 m\n"), third = content.find("10 30 m\n");
	ASSERT_NE(second, std::string::npos);
	ASSERT_NE(third, std::string::npos);
	const size_t round = content.find("1 J\n");
	EXPECT_TRUE(round != std::string::npos && round < second) << content;
	const size_t rgb = content.find(" RG\n");
	EXPECT_TRUE(rgb != std::string::npos && content.find("10 20 m\n") < rgb && rgb < third) << content;
}

}  // namespace

namespace {

// Rules in one call of several lines write what a call a line writes (the
// content and the log), whatever was written before them, whether the kit
// keeps their look or not, and a line the kit refuses stops them there.
TEST(PdfkitGraphics, RulesInOneCallWriteWhatACallALineWrites)
{
	struct rules_case {
		const char* what;
		const char* space;
		double c[4];
		std::function<void(PDF*)> before;
		bool logged;
		double badAt;  // the line of a coordinate not a number; -1: none
	};
	const auto nothing = [](PDF*) {};
	const rules_case cases[] = {
		{ "first on the page", "cmyk", { 0, 0, 0, 1 }, nothing, false, -1 },
		{ "after a rule of another width", "cmyk", { 0, 0, 0, 1 },
			[](PDF* p) { PDF_stroke_rule(p, -1, " linecap=butt", "cmyk", 0, 0, 0, 1, 2, 5, 5, 50, 5); }, false, -1 },
		{ "after a rule of the same look", "rgb", { 1, 0, 0, 0 },
			[](PDF* p) { PDF_stroke_rule(p, -1, " linecap=butt", "rgb", 1, 0, 0, 0, 0.5, 5, 5, 50, 5); }, false, -1 },
		{ "width asked before", "gray", { 0.5, 0, 0, 0 }, [](PDF* p) { PDF_setlinewidth(p, 3); }, false, -1 },
		{ "a look the kit does not keep", "lab", { 50, 10, 10, 0 }, nothing, false, -1 },
		{ "logged", "cmyk", { 0, 0, 0, 1 }, nothing, true, -1 },
		{ "a line refused", "cmyk", { 0, 0, 0, 1 }, nothing, false, 3 },
	};
	for (const rules_case& k : cases) {
		SCOPED_TRACE(k.what);
		kittest::tempdir dir;
		std::vector<double> ends;
		for (int i = 0; i < 6; ++i)
			ends.insert(ends.end(), { 10.0 + i, 20.0 + 7 * i, 150.0, i == k.badAt ? std::nan("") : 20.0 + 7 * i });
		std::string content[2], log[2];
		for (int oneCall = 0; oneCall < 2; ++oneCall) {
			const std::string logFile = dir.file(std::to_string(oneCall) + ".log");
			content[oneCall] = pages_drawn(dir.file(std::to_string(oneCall) + ".pdf"), [&](PDF* p) {
				if (k.logged)
					PDF_set_option(p, ("logging {filename {" + logFile + "}}").c_str());
				k.before(p);
				const int g = PDF_create_gstate(p, "smoothness=0.0");
				bool refused = false;
				try {
					if (oneCall)
						PDF_stroke_rules(p, g, " linecap=butt", k.space, k.c[0], k.c[1], k.c[2], k.c[3], 0.5,
							ends.data(), ends.size() / 4);
					else
						for (size_t i = 0; i < ends.size(); i += 4)
							PDF_stroke_rule(p, g, " linecap=butt", k.space, k.c[0], k.c[1], k.c[2], k.c[3], 0.5,
								ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
				} catch (const std::exception&) {
					// The refused line's path and states are left as its call left them.
					refused = true;
					PDF_endpath(p);
					PDF_restore(p);
					PDF_restore(p);
				}
				EXPECT_EQ(refused, k.badAt >= 0);
				if (k.logged)
					PDF_set_option(p, "logging {filename {}}");
			});
			std::ifstream in(logFile);
			log[oneCall].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
		// The lines before a refused one are written, none after it.
		EXPECT_NE(content[0].find("150 34 l\n"), std::string::npos) << content[0];
		EXPECT_EQ(content[0].find("150 55 l\n") != std::string::npos, k.badAt < 0) << content[0];
		EXPECT_EQ(content[0], content[1]);
		EXPECT_EQ(log[0], log[1]);
		EXPECT_EQ(log[0].find("PDF_stroke_rule") != std::string::npos, k.logged) << log[0];
	}
}

}  // namespace
