// Actions and annotations of the PDF kit, read back with qpdf --json.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <iterator>

namespace {

using json = nlohmann::json;

// The objects and pages of a written PDF as qpdf shows them (JSON v2).
struct pdfjson {
	// Keyed as in "obj:12 0 R", with the trailer under "trailer". An object has a "value", or a
	// "stream" if it is one.
	json objects;
	std::vector<std::string> pages;  // "N 0 R" per page

	explicit pdfjson(const std::string& path)
	{
		json j = json::parse(kittest::run_ok({ "qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", path }));
		// In this JSON version "qpdf" is an array of two: a header with general data, then the map
		// of the objects.
		objects = j["qpdf"][1];
		for (auto& pg : j["pages"])
			pages.push_back(pg["object"].get<std::string>());
	}
	// The value of an object reference, or the value itself when it is
	// direct.
	const json& deref(const json& v) const
	{
		// A reference is a string that ends in " R", like "12 0 R". The size is tested first
		// because size() - 2 would wrap around for shorter strings. A reference without an object
		// makes at() throw.
		if (v.is_string() && v.get<std::string>().size() > 2 &&
				v.get<std::string>().compare(v.get<std::string>().size() - 2, 2, " R") == 0)
			return objects.at("obj:" + v.get<std::string>()).at("value");
		return v;
	}
	// The annotations of page index.
	std::vector<json> annots(size_t page) const
	{
		std::vector<json> out;
		// The page entry is a reference, so the result lies in objects and not in the temporary
		// json made for the call, which is gone after this line.
		const json& pg = deref(json(pages.at(page)));
		// A page without annotations may lack the key altogether; that counts as an empty list.
		if (!pg.contains("/Annots"))
			return out;
		// The array can be direct or an object of its own, and so can its entries. The order of
		// the file is kept, and the tests index by it.
		for (auto& a : deref(pg["/Annots"]))
			out.push_back(deref(a));
		return out;
	}
};

std::vector<double> numbers(const json& arr)
{
	// Integers are read as doubles too, so it makes no difference whether the file says 50 or
	// 50.0.
	std::vector<double> v;
	for (auto& n : arr)
		v.push_back(n.get<double>());
	return v;
}

// Writes a document of n pages of 400 x 400 with topdown coordinates; draw
// runs on each page (index from 0) inside the kit's error frame.
void write_doc(const std::string& path, int n, const std::function<void(PDF*, int)>& draw)
{
	PDF* p = PDF_new();
	// A failed ASSERT leaves this function only; the calling test goes on.
	ASSERT_NE(p, nullptr);
	try {
		ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1);
		PDF_set_option(p, "topdown=true");
		for (int i = 0; i < n; ++i) {
			PDF_begin_page_ext(p, 400, 400, "");
			draw(p, i);
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
	} catch (const pdfkit::error& e) {
		// An error of the kit becomes a test failure here, so it does not leave the function
		// before the kit object is deleted.
		ADD_FAILURE() << "kit error " << e.errnum() << " in " << e.apiname() << ": " << e.what();
	}
	PDF_delete(p);
}

TEST(PdfkitAnnot, UriLinkInUserCoordinates)
{
	kittest::tempdir dir;
	const std::string out = dir.file("uri.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		int a = PDF_create_action(p, "URI", "url={https://example.com/a b/Größe}");
		// The corners may come in any order. On the 400 pt page, y 120 becomes 280 and y 100
		// becomes 300, and the file gets the lower left corner first: 50 280 150 300.
		PDF_create_annotation(p, 50, 120, 150, 100, "Link",
				("linewidth=0 usercoordinates=true highlight=invert action={activate=" + std::to_string(a) + "}").c_str());
		// Default space: taken as given.
		PDF_create_annotation(p, 10, 20, 30, 40, "Link", "highlight=push");
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 2u);
	EXPECT_EQ(an[0]["/Subtype"], "/Link");
	// y runs down from the top of the 400 pt page.
	EXPECT_EQ(numbers(an[0]["/Rect"]), (std::vector<double> { 50, 280, 150, 300 }));
	EXPECT_EQ(an[0]["/BS"]["/W"].get<double>(), 0);
	EXPECT_EQ(an[0]["/H"], "/I");
	const json& act = pj.deref(an[0]["/A"]);
	EXPECT_EQ(act["/S"], "/URI");
	// Characters outside ASCII are escaped as their UTF-8 bytes, ö as C3 B6 and ß as C3 9F, and
	// the space as %20. The slashes and the colon stay.
	EXPECT_EQ(act["/URI"], "u:https://example.com/a%20b/Gr%C3%B6%C3%9Fe");
	// Topdown is on for this page as well, but without usercoordinates the rectangle is not turned
	// over.
	EXPECT_EQ(numbers(an[1]["/Rect"]), (std::vector<double> { 10, 20, 30, 40 }));
	EXPECT_EQ(an[1]["/H"], "/P");
	EXPECT_EQ(an[1]["/BS"]["/W"].get<double>(), 1);
	EXPECT_FALSE(an[1].contains("/A"));
	std::string check;
	// qpdf ends with 3 for mere warnings, so 0 asks for a file without errors and without
	// warnings.
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

// The border entry: a link has one of width 1 by default; a text note has
// none unless its options ask for a width or dashes.
TEST(PdfkitAnnot, BorderOnlyWhereTheKindOrTheOptionsHaveOne)
{
	kittest::tempdir dir;
	const std::string out = dir.file("border.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		PDF_create_annotation(p, 10, 10, 10, 10, "Text", "title={plain}");
		PDF_create_annotation(p, 10, 10, 10, 10, "Text", "title={wide} linewidth=2");
		PDF_create_annotation(p, 10, 10, 10, 10, "Text", "title={dashed} dasharray={3 1}");
		PDF_create_annotation(p, 10, 20, 30, 40, "Link", "");
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 4u);
	// A border can be given in two ways, /BS or the older /Border array; the plain note must have
	// neither.
	EXPECT_FALSE(an[0].contains("/BS"));
	EXPECT_FALSE(an[0].contains("/Border"));
	EXPECT_EQ(an[1]["/BS"]["/W"].get<double>(), 2);
	EXPECT_EQ(an[2]["/BS"]["/S"], "/D");
	// Dashes alone are enough to get a border entry, and its width is then the default of 1.
	EXPECT_EQ(an[2]["/BS"]["/W"].get<double>(), 1);
	EXPECT_EQ(an[3]["/BS"]["/W"].get<double>(), 1);
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

// A note with its reply: title, icon, the last open wins, print flags,
// dates, the rich text of a flow (paragraphs at CR, U+0008 and U+000B, a
// line break at U+2028), the reply chain and custom entries of every type.
TEST(PdfkitAnnot, TextNoteWithRichTextRepliesAndCustomEntries)
{
	kittest::tempdir dir;
	const std::string out = dir.file("text.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		// The literal is split after each hex escape because the escape would otherwise swallow
		// the next letter: d, e and f are hex digits themselves. E2 80 A8 is U+2028 in UTF-8.
		const int tf = PDF_add_textflow(p, -1, "a & <b>\rc\x08" "d\xE2\x80\xA8" "e\x0B" "f\r", 0, "fontname=Helvetica encoding=unicode fontsize=12");
		PDF_create_annotation(p, 10, 10, 10, 10, "Text",
				("iconname=help title={Note} name={n_1\n} open=false open=true display=noprint "
				 "datestring={D:20240305101112+05'30'} usercoordinates=true createrichtext={textflow " +
						std::to_string(tf) +
						"} custom={ {key={QZ_A} type=string value='a} b={x'} {key=QZ_B type=integer value=3} "
						"{key=QZ_C type=name value=Check} {key=QZ_D type=float value=1.5} {key=QZ_E type=boolean value=true} }")
						.c_str());
		// The name is matched with its line feed, exactly as the first note was given it.
		PDF_create_annotation(p, 10, 10, 10, 10, "Text", "title={ben} name={n_2\n} replyto=reply inreplyto={n_1\n}");
		PDF_create_annotation(p, 10, 10, 10, 10, "Text", "title={x} replyto=reply inreplyto={nobody}");
		// Caught inside the page callback, so the refused annotation leaves no trace and the page
		// goes on.
		EXPECT_THROW(PDF_create_annotation(p, 10, 10, 10, 10, "Text", "custom={ {key=Rect value=1} }"), pdfkit::error);
		// The flow is gone before the page ends, yet its text is expected in the file, so the
		// annotation must have taken it over when it was made.
		PDF_delete_textflow(p, tf);
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 3u);  // the custom /Rect is refused
	EXPECT_EQ(an[0]["/Name"], "/Help");
	EXPECT_EQ(an[0]["/T"], "u:Note");
	EXPECT_EQ(an[0]["/NM"], "u:n_1\n");
	EXPECT_EQ(an[0]["/Open"], true);
	// Without a display option the print flag, value 4, is set, as on the reply below. noprint
	// leaves it out, which gives 0.
	EXPECT_EQ(an[0]["/F"], 0);
	EXPECT_EQ(an[0]["/M"], "u:D:20240305101112+05'30'");
	EXPECT_EQ(an[0]["/CreationDate"], an[0]["/M"]);
	// A rectangle without any extent is allowed. Only its y is turned over: 400 - 10 = 390.
	EXPECT_EQ(numbers(an[0]["/Rect"]), (std::vector<double> { 10, 390, 10, 390 }));
	// In the plain text every kind of break becomes a CR, the line break included, and the break
	// at the end is dropped. /RC keeps paragraphs and line break apart and escapes & and <.
	EXPECT_EQ(an[0]["/Contents"], "u:a & <b>\rc\rd\re\rf");
	const std::string rc = an[0]["/RC"].get<std::string>();
	EXPECT_NE(rc.find("<p dir=\"ltr\"><p>a &amp; &lt;b&gt;</p><p>c</p><p>d<br/>e</p><p>f</p></p></body>"), std::string::npos) << rc;
	EXPECT_EQ(an[0]["/QZ_A"], "u:a} b={x");
	EXPECT_EQ(an[0]["/QZ_B"], 3);
	EXPECT_EQ(an[0]["/QZ_C"], "/Check");
	EXPECT_EQ(an[0]["/QZ_D"].get<double>(), 1.5);
	EXPECT_EQ(an[0]["/QZ_E"], true);
	EXPECT_EQ(an[0]["/F"], 0);
	EXPECT_FALSE(an[0].contains("/IRT"));
	EXPECT_EQ(an[1]["/RT"], "/R");
	// /IRT refers to the annotation object itself, so the test follows it and compares the name
	// found there.
	EXPECT_EQ(pj.deref(an[1]["/IRT"])["/NM"], "u:n_1\n");
	EXPECT_EQ(an[1]["/Name"], "/Comment");
	EXPECT_EQ(an[1]["/Open"], false);
	EXPECT_EQ(an[1]["/F"], 4);
	// A reply to a name the page does not have stands on its own.
	EXPECT_FALSE(an[2].contains("/IRT"));
	EXPECT_FALSE(an[2].contains("/RT"));
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

TEST(PdfkitAnnot, RotatedRectangleBecomesItsBoundingBox)
{
	kittest::tempdir dir;
	const std::string out = dir.file("rot.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		PDF_save(p);
		PDF_translate(p, 100, 100);
		PDF_rotate(p, 30);
		PDF_create_annotation(p, 0, 20, 40, 0, "Link", "usercoordinates linewidth=0");
		PDF_restore(p);
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 1u);
	// Topdown: user (x, y) goes to (100 + x cos - y sin ... ) with y down;
	// the corners mapped by hand.
	const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
	// With cos 0.866 and sin 0.5 the corners land at (100, 300), (134.64, 280), (124.64, 262.68)
	// and (90, 282.68). The expected rectangle is therefore about 90 262.68 134.64 300, larger
	// than the 40 x 20 of the link.
	double xs[4], ys[4];
	const double ux[4] = { 0, 40, 40, 0 }, uy[4] = { 0, 0, 20, 20 };
	for (int i = 0; i < 4; ++i) {
		xs[i] = 100 + ux[i] * c - uy[i] * s;
		ys[i] = 400 - (100 + ux[i] * s + uy[i] * c);
	}
	auto r = numbers(an[0]["/Rect"]);
	ASSERT_EQ(r.size(), 4u);
	// The file holds rounded decimals, hence the tolerance.
	EXPECT_NEAR(r[0], *std::min_element(xs, xs + 4), 0.01);
	EXPECT_NEAR(r[1], *std::min_element(ys, ys + 4), 0.01);
	EXPECT_NEAR(r[2], *std::max_element(xs, xs + 4), 0.01);
	EXPECT_NEAR(r[3], *std::max_element(ys, ys + 4), 0.01);
}

TEST(PdfkitAnnot, GoToResolvesForwardPagesAndDropsMissingOnes)
{
	kittest::tempdir dir;
	const std::string out = dir.file("goto.pdf");
	write_doc(out, 3, [](PDF* p, int page) {
		// The links are all on the first page; the other two exist as targets and stay empty.
		if (page != 0)
			return;
		// Page 3 does not exist yet; page 9 never will.
		int fwd = PDF_create_action(p, "GoTo", " destination={page=3 type=fitwidth}");
		// The document ends at three pages, so this target can only be given up when the document
		// is finished. The link itself stays and merely loses its /A.
		int gone = PDF_create_action(p, "GoTo", "destination={page=9 type=fitwindow}");
		int uri = PDF_create_action(p, "URI", "url=https://example.com");
		PDF_create_annotation(p, 0, 0, 10, 10, "Link", ("action={activate=" + std::to_string(fwd) + "}").c_str());
		PDF_create_annotation(p, 0, 20, 10, 30, "Link", ("action={activate=" + std::to_string(gone) + "}").c_str());
		PDF_create_annotation(p, 0, 40, 10, 50, "Link",
				("action={activate={" + std::to_string(fwd) + " " + std::to_string(uri) + "}}").c_str());
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 3u);
	const json& go = pj.deref(an[0]["/A"]);
	EXPECT_EQ(go["/S"], "/GoTo");
	const json& d = pj.deref(go["/D"]);
	ASSERT_EQ(d.size(), 3u);
	// Pages count from 1 in the options, so page=3 is the entry with index 2, and inside the same
	// document the target is the page object itself.
	EXPECT_EQ(d[0], pj.pages[2]);
	EXPECT_EQ(d[1], "/FitH");
	// No top was given; null tells the viewer to keep its current position.
	EXPECT_TRUE(d[2].is_null());
	EXPECT_FALSE(an[1].contains("/A"));
	// A chain: the GoTo first, then the URI; the shared GoTo keeps no /Next.
	const json& chain = pj.deref(an[2]["/A"]);
	EXPECT_EQ(chain["/S"], "/GoTo");
	ASSERT_EQ(chain["/Next"].size(), 1u);
	EXPECT_EQ(pj.deref(chain["/Next"][0])["/S"], "/URI");
	// The first link uses the same GoTo alone. If the chain were hung onto that shared action, a
	// click on the first link would open the address too, so the chain needs a GoTo of its own.
	EXPECT_FALSE(go.contains("/Next"));
	// Also covers a page that has no annotations at all.
	EXPECT_TRUE(pj.annots(1).empty());
}

TEST(PdfkitAnnot, GoToRNamesTheFileAndThePageIndex)
{
	kittest::tempdir dir;
	const std::string out = dir.file("gotor.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		// The inner braces belong to the file name, as they are balanced. The destination list is
		// written without equals signs here, which has to read the same as with them.
		int a = PDF_create_action(p, "GoToR", "filename={other {1}.pdf} destination={page 3 type fitheight left 12}");
		// Lower case names of actions and annotations are taken too.
		int b = PDF_create_action(p, "gotor", "filename=x.pdf destination={page=1 type=fixed}");
		PDF_create_annotation(p, 0, 0, 10, 10, "Link", ("action={activate=" + std::to_string(a) + "}").c_str());
		PDF_create_annotation(p, 0, 0, 10, 10, "link", ("action={activate=" + std::to_string(b) + "}").c_str());
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 2u);
	const json& a = pj.deref(an[0]["/A"]);
	EXPECT_EQ(a["/S"], "/GoToR");
	EXPECT_EQ(a["/F"]["/F"], "u:other {1}.pdf");
	EXPECT_EQ(a["/F"]["/UF"], "u:other {1}.pdf");
	// The pages of another file are no objects of this one, so the target is a plain index from 0:
	// page 3 becomes 2.
	EXPECT_EQ(a["/D"], json::parse(R"([2, "/FitV", 12])"));
	// For a fixed view, left and top that are not given become null and the zoom becomes 0, which
	// both mean unchanged.
	EXPECT_EQ(pj.deref(an[1]["/A"])["/D"], json::parse(R"([0, "/XYZ", null, null, 0])"));
}

// Each destination type, with the coordinates it takes, as its view array.
TEST(PdfkitAnnot, EveryDestinationTypeGivesItsView)
{
	// Several rows give more coordinates than their type takes. The surplus ones must vanish:
	// fitwidth with left=1 top=5 keeps the 5 only. The 0 at the front is page=1 as an index.
	const struct {
		const char* destination;
		const char* view;
	} rows[] = {
		{ "type=fixed left=1 top=2 zoom=3", R"([0, "/XYZ", 1, 2, 3])" },
		{ "type=fitwindow left=1 top=2", R"([0, "/Fit"])" },
		{ "type=fitwidth left=1 top=5", R"([0, "/FitH", 5])" },
		{ "type=fitheight left=6 top=2", R"([0, "/FitV", 6])" },
		{ "type=fitrect left=1 bottom=2 right=3 top=4", R"([0, "/FitR", 1, 2, 3, 4])" },
		{ "type=fitvisible left=1 top=2", R"([0, "/FitB"])" },
		{ "type=fitvisiblewidth top=7", R"([0, "/FitBH", 7])" },
		{ "type=fitvisibleheight", R"([0, "/FitBV", null])" },
	};
	kittest::tempdir dir;
	const std::string out = dir.file("views.pdf");
	write_doc(out, 1, [&](PDF* p, int) {
		// One link per row, all with the same rectangle; they keep the order of creation, so
		// annotation i belongs to row i.
		for (const auto& r : rows) {
			const std::string opts = std::string("filename=x.pdf destination={page=1 ") + r.destination + "}";
			const int a = PDF_create_action(p, "GoToR", opts.c_str());
			PDF_create_annotation(p, 0, 0, 10, 10, "Link", ("action={activate=" + std::to_string(a) + "}").c_str());
		}
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), std::size(rows));
	for (size_t i = 0; i < std::size(rows); ++i)
		EXPECT_EQ(pj.deref(an[i]["/A"])["/D"], json::parse(rows[i].view)) << rows[i].destination;
}

// Calls that must fail, each with the error number it gives.
TEST(PdfkitAnnot, RefusedCalls)
{
	const struct {
		const char* what;
		std::function<void(PDF*)> call;
		int errnum;
	} cases[] = {
		{ "URI without url", [](PDF* p) { PDF_create_action(p, "URI", ""); }, 2102 },
		{ "unknown action", [](PDF* p) { PDF_create_action(p, "Launch", "filename=x"); }, 2002 },
		{ "GoTo without destination", [](PDF* p) { PDF_create_action(p, "GoTo", ""); }, 2102 },
		{ "GoTo page 0", [](PDF* p) { PDF_create_action(p, "GoTo", "destination={page=0}"); }, 2102 },
		{ "unknown annotation", [](PDF* p) { PDF_create_annotation(p, 0, 0, 1, 1, "Sound", ""); }, 2002 },
		{ "unknown action handle", [](PDF* p) { PDF_create_annotation(p, 0, 0, 1, 1, "Link", "action={activate=7}"); },
				2003 },
		{ "negative line width", [](PDF* p) { PDF_create_annotation(p, 0, 0, 1, 1, "Link", "linewidth=-1"); }, 2102 },
		{ "bad colour", [](PDF* p) { PDF_create_annotation(p, 0, 0, 1, 1, "Link", "annotcolor={rgb 1 2 0}"); },
				2102 },
		{ "field without a name", [](PDF* p) { PDF_create_field(p, 0, 0, 1, 1, "", 0, "textfield", ""); }, 2002 },
		{ "field name with a period", [](PDF* p) { PDF_create_field(p, 0, 0, 1, 1, "a.b", 0, "textfield", ""); },
				2002 },
		{ "unknown field type", [](PDF* p) { PDF_create_field(p, 0, 0, 1, 1, "a", 0, "checkbox", ""); }, 2002 },
		{ "field font handle", [](PDF* p) { PDF_create_field(p, 0, 0, 1, 1, "a", 0, "textfield", "font=9"); }, 2003 },
		{ "negative tab order", [](PDF* p) { PDF_create_field(p, 0, 0, 1, 1, "a", 0, "textfield", "taborder=-1"); },
				2102 },
		{ "field inside a template",
				[](PDF* p) {
					// The template has to be closed before the error travels on, or the page could
					// not be ended afterwards. The error is then thrown again for the loop below
					// to read its number.
					PDF_begin_template_ext(p, 10, 10, "");
					try {
						PDF_create_field(p, 0, 0, 1, 1, "a", 0, "textfield", "");
					} catch (...) {
						PDF_end_template_ext(p, 0, 0);
						throw;
					}
				},
				2001 },
		{ "inside a template",
				[](PDF* p) {
					PDF_begin_template_ext(p, 10, 10, "");
					try {
						PDF_create_annotation(p, 0, 0, 1, 1, "Link", "");
					} catch (...) {
						PDF_end_template_ext(p, 0, 0);
						throw;
					}
				},
				2001 },
	};
	kittest::tempdir dir;
	for (const auto& c : cases) {
		// A fresh kit object for each case, so the state after one error cannot influence the next
		// call.
		PDF* p = PDF_new();
		ASSERT_NE(p, nullptr);
		ASSERT_EQ(PDF_begin_document(p, dir.file("refused.pdf").c_str(), 0, ""), 1);
		PDF_begin_page_ext(p, 100, 100, "");
		// Stays 0 if the call goes through, which no case expects.
		int got = 0;
		try {
			c.call(p);
		} catch (const pdfkit::error& e) {
			got = e.errnum();
		}
		EXPECT_EQ(got, c.errnum) << c.what << ": " << PDF_get_errmsg(p);
		// The kit goes on: the page and the document still end.
		EXPECT_NO_THROW({
			PDF_end_page_ext(p, "");
			PDF_end_document(p, "");
		}) << c.what;
		PDF_delete(p);
	}
}

// --- form fields ---

// The document's /AcroForm.
json acroform(const pdfjson& pj)
{
	// The way leads from the trailer over the catalog to the form. at() throws if one of the steps
	// is missing, so a document without a form fails the test.
	return pj.deref(pj.deref(pj.objects.at("trailer").at("value").at("/Root")).at("/AcroForm"));
}

TEST(PdfkitField, TextFieldWithItsWidgetFormAndAppearance)
{
	kittest::tempdir dir;
	const std::string out = dir.file("field.pdf");
	write_doc(out, 1, [](PDF* p, int) {
		const int f = PDF_load_font(p, "Times-Roman", 0, "winansi", "");
		PDF_create_field(p, 100, 120, 300, 100, "email", 0, "textfield",
				("usercoordinates font=" + std::to_string(f) +
						" fontsize=9 backgroundcolor={rgb 1 1 0} bordercolor={gray 0} linewidth=2 tooltip={Your e-mail}")
						.c_str());
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 1u);
	const json& w = an[0];
	EXPECT_EQ(w["/Subtype"], "/Widget");
	EXPECT_EQ(w["/FT"], "/Tx");
	EXPECT_EQ(w["/T"], "u:email");
	EXPECT_EQ(w["/TU"], "u:Your e-mail");
	// No flag option was given, and then the key is left out altogether instead of being 0.
	EXPECT_FALSE(w.contains("/Ff"));
	EXPECT_EQ(numbers(w["/Rect"]), (std::vector<double> { 100, 280, 300, 300 }));
	// Font resource, size and text colour in one string; the colour is black although no option
	// names it.
	EXPECT_EQ(w["/DA"], "u:/TiRo 9 Tf 0 g");
	EXPECT_EQ(numbers(w["/MK"]["/BG"]), (std::vector<double> { 1, 1, 0 }));
	EXPECT_EQ(numbers(w["/MK"]["/BC"]), (std::vector<double> { 0 }));
	EXPECT_EQ(w["/BS"]["/W"].get<double>(), 2);
	// The appearance is a stream, so its dictionary lies under "stream" and not under the "value"
	// that deref reads. Its box starts at 0 0 and has the size of the widget, 300 - 100 by 300 -
	// 280.
	const json& ap = pj.objects.at("obj:" + pj.deref(w["/AP"])["/N"].get<std::string>()).at("stream").at("dict");
	EXPECT_EQ(numbers(ap["/BBox"]), (std::vector<double> { 0, 0, 200, 20 }));
	// The form lists the field; its resources hold the simple-encoded
	// standard font the /DA names.
	json form = acroform(pj);
	ASSERT_EQ(form["/Fields"].size(), 1u);
	EXPECT_EQ(pj.deref(form["/Fields"][0])["/T"], "u:email");
	const json& font = pj.deref(pj.deref(form["/DR"])["/Font"]["/TiRo"]);
	EXPECT_EQ(font["/Subtype"], "/Type1");
	EXPECT_EQ(font["/BaseFont"], "/Times-Roman");
	EXPECT_EQ(font["/Encoding"], "/WinAnsiEncoding");
	// The background is in the appearance: poppler shows it.
	kittest::graymap g = kittest::render(out, dir.file("field"));
	// One pixel is one point, counted from the top left. The field covers x 100 to 300 and y 100
	// to 120, so (200, 110) is its middle, while (200, 200) lies on blank paper and must be pure
	// white.
	EXPECT_LT(g.at(200, 110), 250);
	EXPECT_EQ(g.at(200, 200), 255);
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

// Each option gives exactly its /Ff bit.
TEST(PdfkitField, FlagsOfTheOptions)
{
	// scrollable works the other way round: true is the normal state and has no bit, false sets
	// 8388608. Bits add up, as in the last row: 2 + 4096 + 8388608 = 8392706.
	const struct {
		const char* opts;
		long ff;
	} cases[] = {
		{ "", 0 },
		{ "readonly=true", 1 },
		{ "readonly=false", 0 },
		{ "required=true", 2 },
		{ "multiline=true", 4096 },
		{ "password=true", 8192 },
		{ "scrollable=true", 0 },
		{ "scrollable=false", 8388608 },
		{ "required=true multiline=true scrollable=false", 8392706 },
	};
	kittest::tempdir dir;
	const std::string out = dir.file("flags.pdf");
	write_doc(out, 1, [&](PDF* p, int) {
		// Every field needs its own name, since a repeated one would become a further widget of
		// the same field.
		int i = 0;
		for (const auto& c : cases)
			PDF_create_field(p, 0, 0, 10, 10, ("f" + std::to_string(i++)).c_str(), 0, "textfield", c.opts);
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), std::size(cases));
	// A missing /Ff counts as 0, so the rows without a flag do not demand the key.
	for (size_t i = 0; i < an.size(); ++i)
		EXPECT_EQ(an[i].contains("/Ff") ? an[i]["/Ff"].get<double>() : 0, cases[i].ff) << cases[i].opts;
}

// /Annots: fields by tab order, then the rest as made; a name made again
// adds a widget to its field.
TEST(PdfkitField, TabOrderAndRepeatedNames)
{
	kittest::tempdir dir;
	const std::string out = dir.file("order.pdf");
	write_doc(out, 2, [](PDF* p, int page) {
		if (page == 0) {
			// Made first, yet expected last: links have no tab order and follow the fields. The
			// fields are made as c, a, b and must come out as a, b, c.
			PDF_create_annotation(p, 0, 0, 5, 5, "Link", "");
			PDF_create_field(p, 0, 0, 10, 10, "c", 0, "textfield", "taborder=3");
			PDF_create_field(p, 0, 0, 10, 10, "a", 0, "textfield", "taborder=1 readonly");
			PDF_create_field(p, 0, 0, 10, 10, "b", 0, "textfield", "taborder=2");
		} else {
			// The name exists already, so this call adds only a second widget. Its multiline is
			// not taken over: /Ff stays 1, from the readonly of the first call.
			PDF_create_field(p, 20, 20, 30, 30, "a", 0, "textfield", "multiline");
		}
	});
	pdfjson pj(out);
	auto an = pj.annots(0);
	ASSERT_EQ(an.size(), 4u);
	EXPECT_EQ(an[1]["/T"], "u:b");
	EXPECT_EQ(an[2]["/T"], "u:c");
	EXPECT_EQ(an[3]["/Subtype"], "/Link");
	// "a" became a parent of two widgets; its flags are the first call's.
	json form = acroform(pj);
	ASSERT_EQ(form["/Fields"].size(), 3u);
	// /Fields keeps the order of creation, c, a, b, whatever the tab order, which puts "a" at
	// index 1.
	const json& a = pj.deref(form["/Fields"][1]);
	EXPECT_EQ(a["/T"], "u:a");
	EXPECT_EQ(a["/Ff"].get<double>(), 1);
	ASSERT_EQ(a["/Kids"].size(), 2u);
	// Both sides are reference strings, so equal text means the same object. The name stands on
	// the parent only, and this is how the test recognises the first annotation as "a".
	EXPECT_EQ(an[0]["/Parent"], form["/Fields"][1]);
	EXPECT_FALSE(an[0].contains("/T"));
	auto an2 = pj.annots(1);
	ASSERT_EQ(an2.size(), 1u);
	EXPECT_EQ(an2[0]["/Parent"], form["/Fields"][1]);
	EXPECT_EQ(numbers(an2[0]["/Rect"]), (std::vector<double> { 20, 20, 30, 30 }));
	std::string check;
	EXPECT_EQ(kittest::run({ "qpdf", "--check", out }, check), 0) << check;
}

}  // namespace
