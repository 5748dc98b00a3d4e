// Linearized (optimized) output: the pages a document holds outside qpdf
// and the kit's own writer of the file. Every file is checked by qpdf
// (--check, --check-linearization), pdfinfo and pdftotext; where qpdf's
// writer serves the same document, both files are compared byte for byte.

#include "pdfkit/kit_writer.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

namespace lintest {

const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct doc_plan {
	const char* name;
	const char* docopts;
	int pages;
	// Extra drawing on page i (from 1), after the page's text line.
	std::function<void(PDF*, int page, int tpl, int sans)> draw;
	// Called once before the first page (after the fonts are loaded).
	std::function<void(PDF*)> start;
};

// Pages of text in an embedded font with a template (shared by every page)
// and what plan adds. served: whether the kit's own writer wrote the file.
void write(const std::string& path, const doc_plan& plan, bool* served = nullptr)
{
	const uint64_t before = pdfkit::linear_files_written();
	PDF* p = PDF_new();
	ASSERT_NE(PDF_begin_document(p, path.c_str(), 0, plan.docopts), -1) << PDF_get_errmsg(p);
	int font = PDF_load_font(p, kSerif, 0, "unicode", "embedding");
	int sans = PDF_load_font(p, kSans, 0, "unicode", "embedding");
	int tpl = PDF_begin_template_ext(p, 50, 20, "");
	PDF_rect(p, 0, 0, 50, 20);
	PDF_stroke(p);
	PDF_end_template_ext(p, 0, 0);
	if (plan.start)
		plan.start(p);
	for (int i = 1; i <= plan.pages; ++i) {
		PDF_begin_page_ext(p, 300, 400, i % 3 == 0 ? "cropbox={10 10 290 390} trimbox={20 20 280 380}" : "");
		PDF_setfont(p, font, 11);
		PDF_set_text_pos(p, 20, 360);
		PDF_show(p, ("page " + std::to_string(i) + " of the document").c_str());
		PDF_fit_image(p, tpl, 200, 20, "");
		if (plan.draw)
			plan.draw(p, i, tpl, sans);
		PDF_end_page_ext(p, "");
	}
	PDF_end_document(p, "");
	PDF_delete(p);
	if (served)
		*served = pdfkit::linear_files_written() == before + 1;
}

void expect_linearized(const std::string& path, int pages)
{
	std::string out;
	kittest::run({ "qpdf", "--check", path }, out);
	EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
	EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
	EXPECT_EQ(kittest::run({ "qpdf", "--check-linearization", path }, out), 0) << out;
	EXPECT_NE(out.find("no linearization errors"), std::string::npos) << out;
	EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
	EXPECT_NE(kittest::run_ok({ "pdfinfo", path }).find("Pages:           " + std::to_string(pages)),
		std::string::npos);
	const std::string text = kittest::run_ok({ "pdftotext", path, "-" });
	size_t at = 0;
	for (int i = 1; i <= pages; ++i) {
		size_t found = text.find("page " + std::to_string(i) + " of the document", at);
		ASSERT_NE(found, std::string::npos) << "page " << i;
		at = found;
	}
}

// A line in the second font on the pages listed.
std::function<void(PDF*, int, int, int)> sans_text_on(std::vector<int> pages)
{
	return [pages](PDF* p, int page, int, int sans) {
		if (std::find(pages.begin(), pages.end(), page) == pages.end())
			return;
		PDF_setfont(p, sans, 9);
		PDF_set_text_pos(p, 20, 300);
		PDF_show(p, "in the second font");
	};
}

TEST(PdfkitLinearize, HeldPagesMakeACheckedLinearizedFile)
{
	const doc_plan rows[] = {
		{ "one page", "optimize=true", 1, nullptr, nullptr },
		{ "pages sharing a font and a template", "optimize=true", 9, nullptr, nullptr },
		{ "spilled at once", "optimize=true spillthreshold=0", 9, nullptr, nullptr },
		{ "spilled from the third page", "optimize=true spillthreshold=900", 9, nullptr, nullptr },
		{ "a font only page 4 uses", "optimize=true", 6, sans_text_on({ 4 }), nullptr },
		{ "a font pages 2 and 5 share (not the first)", "optimize=true", 6, sans_text_on({ 2, 5 }), nullptr },
		{ "graphics states",
			"optimize=true", 4,
			[](PDF* p, int page, int, int) {
				int gs = PDF_create_gstate(p, page % 2 ? "opacityfill=0.5" : "opacityfill=0.25 blendmode=Multiply");
				PDF_set_gstate(p, gs);
				PDF_rect(p, 10, 10, 30, 30);
				PDF_fill(p);
			},
			nullptr },
		{ "info entries", "optimize=true", 3, nullptr,
			[](PDF* p) { PDF_set_info(p, "Title", "Ein Dokument (mit Klammern) \\ und Größe"); } },
	};
	for (const doc_plan& row : rows) {
		SCOPED_TRACE(row.name);
		kittest::tempdir dir;
		const std::string out = dir.file("lin.pdf");
		bool served = false;
		write(out, row, &served);
		EXPECT_TRUE(served);
		expect_linearized(out, row.pages);
		// No temporary file is left beside the output.
		int files = 0;
		for (auto& e : std::filesystem::directory_iterator(dir.path()))
			files += e.path().filename() != "lin.pdf";
		EXPECT_EQ(files, 0);
	}
	// The title arrives as written.
	kittest::tempdir dir;
	write(dir.file("t.pdf"), rows[7]);
	EXPECT_NE(kittest::run_ok({ "pdfinfo", dir.file("t.pdf") }).find("Ein Dokument (mit Klammern) \\ und Größe"),
		std::string::npos);
}

// An action made before the first page hands the pages to qpdf from the
// start: the same document is then written by qpdf's writer.
TEST(PdfkitLinearize, SameFileAsQpdfWritesForTheSameDocument)
{
	for (const char* opts : { "optimize=true staticid=true", "optimize=true staticid=true spillthreshold=0" }) {
		SCOPED_TRACE(opts);
		kittest::tempdir dir;
		doc_plan own{ "own", opts, 12, nullptr, nullptr };
		doc_plan viaQpdf{ "qpdf", opts, 12, nullptr,
			[](PDF* p) { PDF_create_action(p, "URI", "url={https://example.com/}"); } };
		bool served = false;
		write(dir.file("own.pdf"), own, &served);
		EXPECT_TRUE(served);
		write(dir.file("qpdf.pdf"), viaQpdf, &served);
		EXPECT_FALSE(served);
		expect_linearized(dir.file("own.pdf"), 12);
		expect_linearized(dir.file("qpdf.pdf"), 12);
		EXPECT_EQ(kittest::slurp(dir.file("own.pdf")), kittest::slurp(dir.file("qpdf.pdf")));
	}
}

// Annotations, links to other pages and fields need the pages as qpdf
// objects: the pages held so far go to qpdf and the file is still whole.
TEST(PdfkitLinearize, PagesGoToQpdfWhenAnnotationsArrive)
{
	kittest::tempdir dir;
	const std::string out = dir.file("annots.pdf");
	doc_plan plan{ "annotations", "optimize=true spillthreshold=0", 6,
		[](PDF* p, int page, int, int) {
			if (page == 4) {
				int a = PDF_create_action(p, "GoTo", "destination={page=2 type=fitwindow}");
				PDF_create_annotation(p, 20, 20, 120, 60, "Link", ("action={activate=" + std::to_string(a) + "}").c_str());
			}
		},
		nullptr };
	bool served = true;
	write(out, plan, &served);
	EXPECT_FALSE(served);
	expect_linearized(out, 6);
	// The link and its action to page 2 are in the file.
	const std::string json = kittest::run_ok({ "qpdf", "--json=2", "--json-key=qpdf", out });
	EXPECT_NE(json.find("\"/Subtype\": \"/Link\""), std::string::npos);
	EXPECT_NE(json.find("\"/S\": \"/GoTo\""), std::string::npos);
}

TEST(PdfkitLinearize, NotOptimizedAndUncompressedStayWithQpdf)
{
	struct row {
		const char* opts;
		bool linearized;
	} rows[] = { { "optimize=false", false }, { "optimize=true compress=0", true },
		{ "optimize=true objectstreams=generate", true } };
	for (const row& r : rows) {
		SCOPED_TRACE(r.opts);
		kittest::tempdir dir;
		const std::string out = dir.file("q.pdf");
		bool served = true;
		write(out, { "q", r.opts, 5, nullptr, nullptr }, &served);
		EXPECT_FALSE(served);
		std::string check;
		kittest::run({ "qpdf", "--check-linearization", out }, check);
		if (r.linearized)
			expect_linearized(out, 5);
		else
			EXPECT_NE(check.find("not linearized"), std::string::npos) << check;
		EXPECT_NE(kittest::run_ok({ "pdftotext", out, "-" }).find("page 5 of the document"), std::string::npos);
	}
}

// Held pages (the later ones spilled) and the objects they use: a graphics
// state on every page and one only page 4 uses, which goes with that page.
TEST(PdfkitLinearize, ObjectsOfOnePageGoWithThatPage)
{
	kittest::tempdir dir;
	const std::string out = dir.file("held.pdf");
	bool served = false;
	write(out, { "private", "optimize=true spillthreshold=600", 5,
				   [](PDF* p, int page, int, int) {
					   PDF_set_gstate(p, PDF_create_gstate(p, page == 4 ? "opacityfill=0.25" : "opacityfill=0.5"));
					   PDF_rect(p, 10, 10, 30, 30);
					   PDF_fill(p);
				   },
				   nullptr },
		&served);
	EXPECT_TRUE(served);
	expect_linearized(out, 5);
	const std::string shown = kittest::run_ok({ "qpdf", "--show-linearization", out });
	// Page 4 (3 from 0) has its page, content and graphics state; the
	// others their page and content.
	EXPECT_NE(shown.find("Page 3:\n  nobjects: 3"), std::string::npos) << shown;
	EXPECT_NE(shown.find("Page 2:\n  nobjects: 2"), std::string::npos) << shown;
	// The file identifier: two equal 16-byte strings.
	EXPECT_TRUE(std::regex_search(kittest::slurp(out), std::regex("/ID \\[<([0-9a-f]{32})><\\1>\\]")));
}

TEST(PdfkitLinearize, ReferencesFoundOutsideStrings)
{
	const std::string text = std::string("<< /A 12 0 R /B (7 0 R \\) 8 0 R) /C [ 3 0 R <4f 0 R> ] /D ") + pdfkit::kContentsMark +
		" /E " + pdfkit::kParentMark + " /F 1 2 /G 45 0 R >>";
	std::vector<long long> found;
	std::string marked;
	pdfkit::scan_references(text, [&](size_t b, size_t e, long long n) {
		found.push_back(n);
		marked += text.substr(b, e - b) + "|";
	});
	EXPECT_EQ(found, (std::vector<long long>{ 12, 3, -1, -2, 45 }));
	EXPECT_EQ(marked, "12 0 R|3 0 R|\x01|\x02|45 0 R|");
}

}  // namespace lintest
