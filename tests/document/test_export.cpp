// Document PDF export: output path and folders, info entries, page boxes with
// and without bleed, spread-wide pages, crop boxes, failing pages, the
// export problems report, and the PDF preset reading behind it. Output files
// are checked with qpdf --check and pdfinfo.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/services.h"

#include "base/runlimits.h"
#include "base/typedlists.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/pdfsetup.h"
#include "export_test_util.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/runstate.h"

namespace fs = std::filesystem;

namespace {

using exporttest::run;
using exporttest::TempDir;

// Binary mode keeps the bytes as given, zero bytes among them, which the preset tests rely on. An
// existing file is replaced.
void write_text(const std::string& path, const std::string& text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
}

// The run settings as the driver leaves them, with alerts kept off the
// terminal unless a test captures them.
struct Settings {
	// True only when this object made gArgs. The destructor then releases it; settings made by
	// someone else are left in place.
	bool fOwned = false;
	// gArgs is global and outlives a test, so the settings the tests change are put back to known
	// values here, whatever the test before left in them.
	Settings()
	{
		if (!gArgs) {
			args::init(cstring("/opt/vomra-export-tests"));
			fOwned = true;
		}
		gArgs->pdfsettings = cstring();
		gArgs->spreadwise = false;
		gArgs->crop = false;
		gArgs->cropRect = PMRect_(0.0, 0.0, 0.0, 0.0);
		gArgs->compression = 9;
		gArgs->desttype = "pdf";
		gArgs->metadata = 0;
		gArgs->applyColorProfiles = 0;
		gArgs->no_bash_colors = 1;
		// Forgets the preset text and the preset problems already reported, which would otherwise
		// carry over from one test to the next.
		helpers::reset_pdf_prefs();
	}
	~Settings()
	{
		helpers::reset_pdf_prefs();
		if (fOwned)
			args::release();
	}
	// A copy would release the global settings a second time.
	Settings(const Settings&) = delete;
	Settings& operator=(const Settings&) = delete;
};

// A document of pages of 400 x 500 points in spreads of perSpread pages.
struct Doc {
	cdocument* d;
	// The pages are appended one by one and fill the spreads in order: 4 pages with 2 per spread
	// make 2 spreads. The document has no path, so no reader is called.
	explicit Doc(uint32 perSpread, int pages = 2)
		: d(new cdocument(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, perSpread, false))
	{
		// Page names count from 1 but get_page counts from 0, so get_page(1) is the page named
		// "2".
		for (int i = 1; i <= pages; ++i)
			d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(std::to_string(i).c_str()), kZeroPoint, kZeroRect,
				kZeroRect, UID());
	}
	~Doc() { delete d; }
	Doc(const Doc&) = delete;
	Doc& operator=(const Doc&) = delete;
};

// Runs the export with the standard output captured.
struct Export {
	ErrorCode result = 0;
	std::string console;
	// The export runs in the constructor, so making the object is the act under test. A null page
	// list exports all pages.
	Export(cdocument* doc, const std::string& path, LongintList* pages = nullptr)
	{
		// Google Test allows one capture of the standard output at a time, so an Export must not
		// be made while a test is capturing by itself.
		testing::internal::CaptureStdout();
		result = doc->export_to_doc(cstring(path.c_str()), cstring(), pages);
		console = testing::internal::GetCapturedStdout();
	}
};

// Asks for both the exit status 0 and the closing sentence of qpdf. The path goes to the shell in
// single quotes, so it must not contain one itself.
bool qpdf_clean(const std::string& path)
{
	int status = -1;
	std::string out = run("qpdf --check '" + path + "' 2>&1", &status);
	return status == 0 && out.find("No syntax or stream encoding errors") != std::string::npos;
}

// pdfinfo's lines "Key: value" (document) and "Page    N Box: ..." (pages),
// keyed "Key" and "N Box".
std::map<std::string, std::string> pdfinfo(const std::string& path)
{
	std::map<std::string, std::string> out;
	// Pages past 99 are not asked for. Error output is dropped, so an unreadable file gives an
	// empty map, and a lookup in it an empty string that fails the comparison.
	std::istringstream in(run("pdfinfo -box -f 1 -l 99 '" + path + "' 2>/dev/null"));
	std::string line;
	while (std::getline(in, line)) {
		// Splits at the first colon, so a value with colons of its own stays whole.
		size_t colon = line.find(':');
		if (colon == std::string::npos)
			continue;
		std::string key = line.substr(0, colon);
		std::string value = line.substr(colon + 1);
		// For a value of blanks only, find_first_not_of answers npos and erase then empties the
		// string.
		value.erase(0, value.find_first_not_of(' '));
		// The blank in "Page " keeps the "Pages" line out of this branch. A line such as "Page
		// 2 TrimBox: ..." becomes the key "2 TrimBox", however wide the gap before the number is.
		if (key.rfind("Page ", 0) == 0) {
			std::istringstream k(key.substr(5));
			std::string num, box;
			k >> num >> box;
			key = num + " " + box;
		}
		out[key] = value;
	}
	return out;
}

// Takes left, bottom, right and top and prints them as pdfinfo does, with two decimals. After
// squeeze, box(2, 3, 402, 503) reads "2.00 3.00 402.00 503.00".
std::string box(double a, double b, double c, double d)
{
	char buf[128];
	snprintf(buf, sizeof(buf), "%8.2f %8.2f %8.2f %8.2f", a, b, c, d);
	std::string s(buf);
	s.erase(0, s.find_first_not_of(' '));
	return s;
}

// Turns each run of blanks into one, so comparisons do not hang on the column widths of pdfinfo.
// Other white space is left alone.
std::string squeeze(std::string s)
{
	std::string out;
	for (char c : s)
		if (!(c == ' ' && !out.empty() && out.back() == ' '))
			out += c;
	return out;
}

size_t count_of(const std::string& text, const std::string& what)
{
	size_t n = 0;
	// The search goes on one character after each hit, so overlapping occurrences count too: "aa"
	// is found twice in "aaa".
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

// Files of the folder other than the expected ones (temporary leftovers).
std::vector<std::string> listing(const std::string& folder)
{
	// Holds the bare name of each entry, folders included. The order is whatever the directory
	// gives, so comparing with a fixed list is sound for at most one entry.
	std::vector<std::string> names;
	for (const auto& e : fs::directory_iterator(folder))
		names.push_back(e.path().filename().string());
	return names;
}

// A page item whose drawing fails with a fixed code.
class failing_item : public chierarchy {
public:
	// Passing the page to the base class is what puts the item on it; the tests do nothing more
	// with the new object.
	failing_item(cpage* page, ErrorCode code)
		: chierarchy(GetNewUIDRef(page), page, PMRect_(10.0, 10.0, 50.0, 50.0)), fCode(code)
	{
	}
	// Fails in the kExport state only. Calls in other states succeed, so the error comes up when
	// the page is really being drawn.
	ErrorCode export_(PDF*, ExportState state, bool) override { return state == kExport ? fCode : 0; }
	ErrorCode fCode;
};

// A page item whose drawing makes the kit fail: a restore without a save.
class kit_failing_item : public chierarchy {
public:
	explicit kit_failing_item(cpage* page) : chierarchy(GetNewUIDRef(page), page, PMRect_(10.0, 10.0, 50.0, 50.0)) {}
	ErrorCode export_(PDF* p, ExportState state, bool) override
	{
		// The second restore still lacks its save if the first one happens to meet a save made
		// around the item.
		if (state == kExport) {
			PDF_restore(p);
			PDF_restore(p);
		}
		// Answers success, so the export can learn of the failure only from the kit itself.
		return 0;
	}
};

}  // namespace

TEST(Export, WritesPagesAndInfoEntries)
{
	Settings s;
	TempDir tmp;
	struct Row {
		const char* title;
		const char* idPath;
		const char* expectedTitle;
	};
	// The title falls back in steps: the document's own title, then the file name of fIDPath, then
	// the name of the output file.
	const std::vector<Row> rows = {
		{ "Catalogue 2026", "/layouts/cat.vezi", "Catalogue 2026" },
		{ "", "/layouts/cat.vezi", "cat.vezi" },
		{ "", "", "out.pdf" },
	};
	for (const Row& row : rows) {
		Doc doc(1, 2);
		doc.d->fMeta_title = row.title;
		doc.d->fIDPath = row.idPath;
		doc.d->fMeta_author = "Ann";
		const std::string out = tmp / "out.pdf";
		Export e(doc.d, out);
		ASSERT_EQ(e.result, 0) << e.console;
		EXPECT_TRUE(qpdf_clean(out));
		auto info = pdfinfo(out);
		EXPECT_EQ(info["Pages"], "2");
		// Fixed to the program's version and revision, so this line has to change together with
		// them.
		EXPECT_EQ(info["Creator"], "vomra_pdf v4.1.6 R25152");
		EXPECT_EQ(info["Title"], row.expectedTitle);
		EXPECT_EQ(info["Author"], "Ann");
		EXPECT_EQ(squeeze(info["1 MediaBox"]), squeeze(box(0, 0, 400, 500)));
		EXPECT_EQ(std::string(doc.d->fPDFPath), out);
		EXPECT_NE(e.console.find("Exporting document '" + out + "' started"), std::string::npos);
		EXPECT_NE(e.console.find("Exporting document '" + out + "' FINISHED"), std::string::npos);
		// The PDF must be the only file left, with no temporary one beside it.
		EXPECT_EQ(listing(tmp.path), std::vector<std::string>{ "out.pdf" });
		// Removed so that the next row cannot pass on the file of this one.
		fs::remove(out);
	}
}

TEST(Export, PageBoxesFollowThePreset)
{
	Settings s;
	TempDir tmp;
	// top 1, left 2, bottom 3, right 4
	write_text(tmp / "bleed.joboptions", "<<\n /UseDocumentBleed false\n /BleedOffset [1 2 3 4]\n>>\n");
	write_text(tmp / "docbleed.joboptions", "<<\n /UseDocumentBleed true\n>>\n");
	struct Row {
		const char* name;
		uint32 perSpread;
		const char* preset;
		bool crop;
		// The order is left, top, right, bottom, and negative amounts go inward. On the 400 x 500
		// page, -10, -20, -30, -40 leave 10 to 370 across and 40 to 480 upward.
		PMRect_ cropRect;
		int page;
		std::string media, bleed, trim, cropbox;
	};
	// With bleeds of top 1, left 2, bottom 3 and right 4, a single page grows to 400 + 2 + 4 = 406
	// by 500 + 1 + 3 = 504, and its trim box starts at 2, 3. The facing pages lose the side at the
	// spine and are both 402 wide, since the exchange gives the second page a right bleed of 2.
	const std::vector<Row> rows = {
		// No preset: only the page size.
		{ "plain", 1, "", false, kZeroRect, 1, box(0, 0, 400, 500), box(0, 0, 400, 500), box(0, 0, 400, 500),
			box(0, 0, 400, 500) },
		// A single-sided page: the bleed widens the media box, the trim box
		// sits at the left and bottom bleed.
		{ "single", 1, "bleed.joboptions", false, kZeroRect, 1, box(0, 0, 406, 504), box(0, 0, 406, 504),
			box(2, 3, 402, 503), box(0, 0, 406, 504) },
		// Facing pages exported page by page: the side at the spine has no
		// bleed. The spread's first page (a right page here) keeps its left
		// bleed, not its right.
		{ "right", 2, "bleed.joboptions", false, kZeroRect, 1, box(0, 0, 402, 504), box(0, 0, 402, 504),
			box(2, 3, 402, 503), box(0, 0, 402, 504) },
		// The spread's second page (a left page): left and right bleed
		// exchanged, then the spine (left) side dropped.
		{ "left", 2, "bleed.joboptions", false, kZeroRect, 2, box(0, 0, 402, 504), box(0, 0, 402, 504),
			box(0, 3, 400, 503), box(0, 0, 402, 504) },
		// The document's own bleed.
		{ "docbleed", 1, "docbleed.joboptions", false, kZeroRect, 1, box(0, 0, 420, 520), box(0, 0, 420, 520),
			box(10, 10, 410, 510), box(0, 0, 420, 520) },
		// -C with inward crop amounts on an empty page: the page rectangle
		// shrunk by them.
		// (Absent bleed and trim boxes read as the crop box.)
		{ "crop", 1, "", true, PMRect_(-10.0, -20.0, -30.0, -40.0), 1, box(0, 0, 400, 500), box(10, 40, 370, 480),
			box(10, 40, 370, 480), box(10, 40, 370, 480) },
		// -C and bleed: the crop box moves with the bleed offset.
		{ "cropbleed", 1, "bleed.joboptions", true, PMRect_(-10.0, -20.0, -30.0, -40.0), 1, box(0, 0, 406, 504),
			box(0, 0, 406, 504), box(2, 3, 402, 503), box(12, 43, 372, 483) },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// The text of the preset last read is remembered, so each row starts by forgetting it.
		helpers::reset_pdf_prefs();
		Doc doc(row.perSpread, 2);
		// Set for all rows, but it shows only with the preset that has UseDocumentBleed true: 10
		// on each side make 420 x 520.
		doc.d->fBleed = PMRect_(10.0, 10.0, 10.0, 10.0);
		gArgs->pdfsettings = *row.preset ? cstring((tmp / row.preset).c_str()) : cstring();
		gArgs->crop = row.crop;
		gArgs->cropRect = row.cropRect;
		const std::string out = tmp / (std::string(row.name) + ".pdf");
		Export e(doc.d, out);
		ASSERT_EQ(e.result, 0) << e.console;
		EXPECT_TRUE(qpdf_clean(out));
		auto info = pdfinfo(out);
		// Builds the key of the wanted page, such as "2 " + "TrimBox", because the two facing
		// pages differ in their boxes.
		const std::string p = std::to_string(row.page) + " ";
		EXPECT_EQ(squeeze(info[p + "MediaBox"]), squeeze(row.media));
		EXPECT_EQ(squeeze(info[p + "BleedBox"]), squeeze(row.bleed));
		EXPECT_EQ(squeeze(info[p + "TrimBox"]), squeeze(row.trim));
		EXPECT_EQ(squeeze(info[p + "CropBox"]), squeeze(row.cropbox));
	}
}

TEST(Export, SpreadwiseMakesOnePagePerSpread)
{
	Settings s;
	TempDir tmp;
	// Four pages in spreads of two: the PDF gets two pages, each 2 x 400 = 800 points wide.
	Doc doc(2, 4);
	gArgs->spreadwise = true;
	const std::string out = tmp / "spreads.pdf";
	Export e(doc.d, out);
	ASSERT_EQ(e.result, 0) << e.console;
	EXPECT_TRUE(qpdf_clean(out));
	auto info = pdfinfo(out);
	EXPECT_EQ(info["Pages"], "2");
	EXPECT_EQ(squeeze(info["1 MediaBox"]), squeeze(box(0, 0, 800, 500)));
	EXPECT_EQ(squeeze(info["2 MediaBox"]), squeeze(box(0, 0, 800, 500)));
}

TEST(Export, PageFilterAndPageCounters)
{
	Settings s;
	TempDir tmp;
	Doc doc(1, 3);
	LongintList pages;
	// The filter takes page numbers counted from 1, so this keeps the middle page.
	pages.insert(2);
	// gRenderedPages keeps adding up over the exports of the whole process, so only the difference
	// can be checked.
	const long before = gRenderedPages;
	const std::string out = tmp / "filtered.pdf";
	Export e(doc.d, out, &pages);
	ASSERT_EQ(e.result, 0) << e.console;
	EXPECT_EQ(pdfinfo(out)["Pages"], "1");
	EXPECT_EQ(gRenderedPages - before, 1);
	// gPages counts the pages of the document, not those written, and gPage keeps the number
	// within the document: 2 of 3, although the PDF has one page.
	EXPECT_EQ(gPages, 3);
	EXPECT_EQ(gPage, 2);
}

TEST(Export, OutputPathsAndFailuresLeaveNoFile)
{
	Settings s;
	TempDir tmp;
	// Missing folders are created.
	{
		Doc doc(1, 1);
		const std::string out = tmp / "a/b/c/new.pdf";
		Export e(doc.d, out);
		EXPECT_EQ(e.result, 0) << e.console;
		EXPECT_TRUE(fs::is_regular_file(out));
	}
	// An output path naming a folder: the error, -1, nothing written, no
	// FINISHED line.
	{
		Doc doc(1, 1);
		// The folder has the very name of the output file, so the export must refuse it instead of
		// replacing it.
		fs::create_directories(tmp / "folder.pdf");
		Export e(doc.d, tmp / "folder.pdf");
		EXPECT_EQ(e.result, -1);
		EXPECT_NE(e.console.find("Cannot override existing folder '" + (tmp / "folder.pdf") + "'"),
			std::string::npos);
		EXPECT_EQ(e.console.find("FINISHED"), std::string::npos);
		EXPECT_TRUE(fs::is_empty(tmp / "folder.pdf"));
		// fPDFPath is filled by a successful export only, so an empty value tells that there is no
		// result.
		EXPECT_TRUE(doc.d->fPDFPath.empty());
	}
	// A folder that cannot be made (a file stands in its way).
	{
		Doc doc(1, 1);
		write_text(tmp / "plainfile", "x");
		Export e(doc.d, tmp / "plainfile/out.pdf");
		// Only failure is asked for here, not a certain code.
		EXPECT_NE(e.result, 0);
		EXPECT_FALSE(fs::exists(tmp / "plainfile/out.pdf"));
	}
	// A page item that fails: the export returns its code, no PDF is
	// written and an older file at the path stays as it was.
	{
		fs::create_directories(tmp / "fail");
		const std::string out = tmp / "fail/out.pdf";
		write_text(out, "old good file");
		Doc doc(1, 2);
		cpage* second = doc.d->get_page(1);
		// The item is on the second page, so the first has already been exported when the error
		// comes, and that partial result has to be dropped.
		new failing_item(second, 42);
		Export e(doc.d, out);
		EXPECT_EQ(e.result, 42);
		EXPECT_NE(e.console.find("Error 42 while exporting frame"), std::string::npos);
		std::ifstream in(out);
		std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		EXPECT_EQ(text, "old good file");
		// Neither a new PDF nor a temporary file may stay beside the old one.
		EXPECT_EQ(listing(tmp / "fail"), std::vector<std::string>{ "out.pdf" });
		EXPECT_TRUE(doc.d->fPDFPath.empty());
	}
	// A kit failure (unbalanced restores): the kit's error number, the
	// exception message, no file.
	{
		fs::create_directories(tmp / "kit");
		Doc doc(1, 1);
		new kit_failing_item(doc.d->get_page(0));
		const std::string out = tmp / "kit/out.pdf";
		Export e(doc.d, out);
		// The item answered 0, so a result other than 0 shows that the kit's exception was caught
		// and turned into an error.
		EXPECT_NE(e.result, 0);
		EXPECT_NE(e.console.find("PDFlib exception occurred : "), std::string::npos);
		EXPECT_NE(e.console.find("# Removing invalid result '" + out + "'"), std::string::npos);
		EXPECT_TRUE(fs::is_empty(tmp / "kit"));
	}
	// A page of no size is refused before the kit sees it: no file.
	{
		fs::create_directories(tmp / "nosize");
		Doc doc(1, 1);
		// Set afterwards because the helper makes pages of 400 x 500.
		doc.d->get_page(0)->fSize = PMPoint(0, 0);
		const std::string out = tmp / "nosize/out.pdf";
		Export e(doc.d, out);
		EXPECT_NE(e.result, 0);
		EXPECT_NE(e.console.find("cannot be exported: its size 0 x 0"), std::string::npos);
		EXPECT_TRUE(fs::is_empty(tmp / "nosize"));
	}
	// The HTML export goes to the writer installed by the HTML layer, with
	// the path's extension ".html" and the page list; without a writer it
	// ends with an error and writes nothing. With --metadata the metadata
	// step follows a written PDF, with the flags; the export's result stays.
	{
		// The writers are static hooks of cdocument, shared by all documents, so the ones in place
		// are kept and set again when the block is done with them.
		const cdocument::html_writer_function kept = cdocument::html_writer();
		// The lambdas are passed as plain functions and cannot capture locals, so what they see
		// has to go into static variables.
		static std::string seen;
		Doc doc(1, 1);
		LongintList pages;
		pages.insert(1);
		gArgs->desttype = "html";
		cdocument::set_html_writer(nullptr);
		Export missing(doc.d, tmp / "page.pdf");
		cdocument::set_html_writer([](cdocument&, const cfile& file, LongintList* list) -> ErrorCode {
			seen = std::string(file.fullpath()) + (list ? " with pages" : "");
			return 0;
		});
		Export written(doc.d, tmp / "page.pdf", &pages);
		// Copied at once, since the later exports of the same document overwrite fPDFPath.
		const std::string exported(doc.d->fPDFPath);
		cdocument::set_html_writer(kept);
		gArgs->desttype = "pdf";
		const cdocument::metadata_writer_function keptMeta = cdocument::metadata_writer();
		static int32 metaFlags = 0;
		static bool pdfWritten = false;
		cdocument::set_metadata_writer([](cdocument& d, int32 flags) {
			metaFlags = flags;
			// Looks for the file at the moment of the call, which proves that the PDF is at its
			// final path before the metadata step begins.
			pdfWritten = fs::exists(std::string(d.fPDFPath));
		});
		gArgs->metadata = 9;
		Export meta(doc.d, tmp / "meta.pdf");
		const int32 pdfFlags = metaFlags;
		gArgs->desttype = "html";
		// Set back to 0, so a metadata call made by the HTML export would show as 9.
		metaFlags = 0;
		// The result is not checked, because it depends on whether an HTML writer was installed
		// before this test.
		Export metaHTML(doc.d, tmp / "metahtml.pdf");
		gArgs->desttype = "pdf";
		const int32 htmlFlags = metaFlags;
		cdocument::set_metadata_writer(nullptr);
		// The flags are still 9 but nothing can write the metadata: the export says so and
		// succeeds all the same.
		Export noWriter(doc.d, tmp / "nowriter.pdf");
		cdocument::set_metadata_writer(keptMeta);
		gArgs->metadata = 0;
		EXPECT_EQ(missing.result, -1);
		EXPECT_EQ(written.result, 0);
		// The extension ".pdf" of the asked path is exchanged for ".html" before the writer gets
		// it.
		EXPECT_EQ(seen, std::string(tmp / "page.html") + " with pages");
		EXPECT_EQ(exported, std::string(tmp / "page.html"));
		EXPECT_EQ(meta.result, 0);
		EXPECT_EQ(pdfFlags, 9);
		EXPECT_TRUE(pdfWritten);
		EXPECT_TRUE(fs::exists(tmp / "meta.pdf"));
		EXPECT_EQ(htmlFlags, 0);
		EXPECT_EQ(noWriter.result, 0);
		EXPECT_TRUE(fs::exists(tmp / "nowriter.pdf"));
		EXPECT_NE(noWriter.console.find("Cannot write metadata or previews (--metadata 9): no metadata writer installed"),
			std::string::npos);
		EXPECT_FALSE(fs::exists(tmp / "page.pdf"));
		// The test's writer makes no file, so this shows that the export does not make one on its
		// own either.
		EXPECT_FALSE(fs::exists(tmp / "page.html"));
	}
}

TEST(Export, ColourProfilesAndKitLog)
{
	Settings s;
	TempDir tmp;
	const char* const srgb = "/usr/share/color/icc/ghostscript/srgb.icc";
	// The "Broken" entry names this XML file as its profile: the file exists and can be opened,
	// but it is no ICC profile.
	write_text(tmp / "colorprofiles.xml",
		std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<colorprofiles>\n")
			+ " <colorprofile name=\"Screen\" type=\"rgb\" version=\"2\" path=\"" + srgb + "\"/>\n"
			+ " <colorprofile name=\"Broken\" type=\"cmyk\" version=\"2\" path=\"" + (tmp / "colorprofiles.xml")
			+ "\"/>\n</colorprofiles>\n");
	// Captured only to keep the messages of the registration off the terminal.
	testing::internal::CaptureStdout();
	ccolorprofiles::register_(cstring((tmp / "colorprofiles.xml").c_str()));
	testing::internal::GetCapturedStdout();
	struct Row {
		const char* rgb;
		const char* cmyk;
		const char* warning;  // "" for none
	};
	const std::vector<Row> rows = {
		{ "No Such RGB Profile", "", "    Color profile not defined : 'No Such RGB Profile'." },
		{ "", "Broken", "    Cannot read color profile 'Broken'." },
		{ "Screen", "", "" },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.rgb + std::string("|") + row.cmyk);
		// The row with a working profile is left out where that file is not installed.
		if (!fs::exists(srgb) && std::string(row.rgb) == "Screen")
			continue;
		Doc doc(1, 1);
		doc.d->fRGB_colorprofile = row.rgb;
		doc.d->fCMYK_colorprofile = row.cmyk;
		gArgs->applyColorProfiles = 1;
		const std::string out = tmp / "icc.pdf";
		const std::string log = tmp / "logs/kit.log";
		fs::create_directories(tmp / "logs");
		// Calls the export directly, because the Export helper passes no path for the kit's log.
		testing::internal::CaptureStdout();
		const ErrorCode result = doc.d->export_to_doc(cstring(out.c_str()), cstring(log.c_str()), nullptr);
		const std::string console = testing::internal::GetCapturedStdout();
		// Switched off before the checks, so that the setting reaches no further than this one
		// export.
		gArgs->applyColorProfiles = 0;
		// A profile that is unknown or unreadable gives a warning and does not make the export
		// fail.
		EXPECT_EQ(result, 0) << console;
		EXPECT_TRUE(qpdf_clean(out));
		if (*row.warning) {
			EXPECT_NE(console.find("Export warning"), std::string::npos) << console;
			EXPECT_NE(console.find(row.warning), std::string::npos) << console;
		} else {
			EXPECT_EQ(console.find("Export warning"), std::string::npos) << console;
		}
		// The handle is good only for the PDF it was loaded into, so it must be back at -1 after
		// the export.
		EXPECT_EQ(doc.d->fIccHandleRGB, -1);
		std::ifstream in(log);
		std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		EXPECT_NE(text.find("PDF_begin_page_ext"), std::string::npos) << text;
		// An undefined profile is turned down before the kit is asked, so its log has no load
		// call. The broken one gets as far as the kit and fails there.
		EXPECT_EQ(text.find("PDF_load_iccprofile") != std::string::npos, std::string(row.rgb) == "Screen"
				|| std::string(row.cmyk) == "Broken");
	}
}

TEST(Export, EmptyPathFallsBackToTheDocumentPath)
{
	Settings s;
	TempDir tmp;
	Doc doc(1, 1);
	// Set after the document was made, so nothing is read. The folder "sub" does not exist yet, so
	// the fallback path has to create it as well.
	doc.d->fPath = cstring((tmp / "sub/catalogue.vezi").c_str());
	Export e(doc.d, "");
	EXPECT_EQ(e.result, 0) << e.console;
	EXPECT_TRUE(fs::is_regular_file(tmp / "sub/catalogue.pdf"));
	EXPECT_EQ(std::string(doc.d->fPDFPath), tmp / "sub/catalogue.pdf");
}

TEST(Export, ReadsAVeziDocument)
{
	Settings s;
	TempDir tmp;
	const testutil::services_scope services;
	const std::string fixture = std::string(VOMRA_SOURCE_DIR) + "/tests/fixtures/vezi/export-unit/facing_empty.vezi";
	testing::internal::CaptureStdout();
	// The file is read in the constructor. The page size given here is not the one checked below:
	// the pages in the file are 300 x 450.
	cdocument doc(cstring(fixture.c_str()), PMPoint(595.276, 841.89), kZeroRect, kZeroRect, 1, false);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(doc.fState, 0);
	ASSERT_EQ(doc.count_pages(), 2);
	const std::string out = tmp / "facing.pdf";
	Export e(&doc, out);
	ASSERT_EQ(e.result, 0) << e.console;
	EXPECT_TRUE(qpdf_clean(out));
	auto info = pdfinfo(out);
	EXPECT_EQ(info["Pages"], "2");
	EXPECT_EQ(info["Title"], "Facing pages");
	EXPECT_EQ(info["Author"], "vomra");
	EXPECT_EQ(squeeze(info["2 MediaBox"]), squeeze(box(0, 0, 300, 450)));
	// --spreadwise: the spread becomes one page.
	gArgs->spreadwise = true;
	// Exports the same document to the same path again, so it also covers overwriting an earlier
	// result. Two pages of 300 become one of 600.
	Export wide(&doc, out);
	ASSERT_EQ(wide.result, 0) << wide.console;
	info = pdfinfo(out);
	EXPECT_EQ(info["Pages"], "1");
	EXPECT_EQ(squeeze(info["1 MediaBox"]), squeeze(box(0, 0, 600, 450)));
}

TEST(Export, MissingPresetIsReportedOnce)
{
	Settings s;
	TempDir tmp;
	// A preset under settings/pdfprofiles of the program folder is reported by its bare name in
	// brackets, not by its path.
	gArgs->pdfsettings = gArgs->fProgramFolder + "/settings/pdfprofiles/NoSuchPreset.joboptions";
	std::string console;
	// Two documents of three pages each: the missing preset must be reported once for both exports
	// together, not once for each page or document.
	for (int run = 0; run < 2; ++run) {
		Doc doc(1, 3);
		Export e(doc.d, tmp / "out.pdf");
		EXPECT_EQ(e.result, 0);
		console += e.console;
	}
	EXPECT_EQ(count_of(console, "PDF profile not found : '[NoSuchPreset]'"), 1u) << console;
	EXPECT_TRUE(qpdf_clean(tmp / "out.pdf"));
}

// Problems are kept once by category and message however many there are;
// the report prints the first VOMRA_LIMIT_DOCUMENT_WARNINGS (100) of a
// category and counts the rest in one line, the other categories in full.
TEST(Export, ProblemsOfOneKindArePrintedUpToTheLimit)
{
	Settings s;
	Doc doc(1, 1);
	// The second pass repeats the same 250 messages and must add nothing, so 250 + 3 = 253
	// problems are kept.
	for (int pass = 0; pass < 2; ++pass)
		for (int i = 0; i < 250; ++i)
			doc.d->add_export_error(cdocument::kOverset, CAlert::kWarningAlert, cstring(nullptr, "Overset cell %d", i));
	for (int i = 0; i < 3; ++i)
		doc.d->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, cstring(nullptr, "Notice %d", i));
	EXPECT_EQ(doc.d->fExportErrors.length(), 253);

	testing::internal::CaptureStdout();
	doc.d->write_export_errors();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(count_of(out, "253 export warnings"), 1u) << out;
	EXPECT_EQ(count_of(out, "    Overset cell "), 100u);
	// Cells 0 to 99 are the first hundred, so 99 is the last one printed and 100 the first one
	// left out. The line break in the pattern ties the match to the whole number.
	EXPECT_EQ(count_of(out, "    Overset cell 99\n"), 1u);
	EXPECT_EQ(count_of(out, "    Overset cell 100\n"), 0u);
	EXPECT_EQ(count_of(out, "    ... and 150 more oversets not shown (VOMRA_LIMIT_DOCUMENT_WARNINGS)"), 1u) << out;
	EXPECT_EQ(count_of(out, "    Notice "), 3u);
	// The three notices are below the limit, so their category gets no line about a rest.
	EXPECT_EQ(count_of(out, " more export warnings not shown"), 0u);
	EXPECT_EQ(doc.d->fExportErrors.length(), 0);

	// The report forgets what it printed: the same problem is kept again.
	doc.d->add_export_error(cdocument::kOverset, CAlert::kWarningAlert, "Overset cell 1");
	EXPECT_EQ(doc.d->fExportErrors.length(), 1);
	doc.d->fExportErrors.clear(true);
}

TEST(Export, ProblemsAreReportedOnceAtTheEnd)
{
	Settings s;
	Doc doc(1, 1);
	doc.d->add_export_error(cdocument::kOverset, CAlert::kWarningAlert, "Text overset in frame 7");
	// Same category and message as the one before; the other kind of alert does not make it a new
	// problem.
	doc.d->add_export_error(cdocument::kOverset, CAlert::kErrorAlert, "Text overset in frame 7");
	// The same message in another category is kept, which is why it is printed twice below.
	doc.d->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, "Text overset in frame 7");
	doc.d->add_export_error(cdocument::kICCProfileNotLoaded, CAlert::kWarningAlert, "No profile for img.tif");
	EXPECT_EQ(doc.d->fExportErrors.length(), 3);
	doc.d->missing_image("/img/a.tif", false);
	// The second argument marks an EPS image and switches on fShowEPSMessage. The repeated path is
	// counted, not listed again: two images, one of them "(3 times)".
	doc.d->missing_image("/img/b.eps", true);
	doc.d->missing_image("/img/b.eps", true);
	doc.d->missing_image("/img/b.eps", true);
	EXPECT_TRUE(doc.d->fShowEPSMessage);

	testing::internal::CaptureStdout();
	doc.d->write_missing_images();
	doc.d->write_export_errors();
	const std::string out = testing::internal::GetCapturedStdout();
	const std::vector<std::string> expected = { "2 missing images", "    /img/a.tif\n",
		"    /img/b.eps (3 times)", "3 export warnings", "    [To find frames by UIDs in the PDF, please use option -au.]",
		"    Text overset in frame 7", "    No profile for img.tif", "    To load ICC profiles, please use option --apply_icc" };
	// Each search starts where the one before ended up, so the lines must come in this order, the
	// missing images ahead of the warnings.
	size_t at = 0;
	for (const std::string& line : expected) {
		size_t found = out.find(line, at);
		ASSERT_NE(found, std::string::npos) << line << "\n" << out;
		at = found;
	}
	EXPECT_EQ(count_of(out, "Text overset in frame 7"), 2u);
	// Writing the reports empties them, and the next report on this document starts anew.
	EXPECT_TRUE(doc.d->fMissingImages.empty());
	EXPECT_FALSE(doc.d->fShowEPSMessage);
	EXPECT_EQ(doc.d->fExportErrors.length(), 0);

	// One of each: the singular heads.
	doc.d->missing_image("/img/c.tif", false);
	doc.d->add_export_error(cdocument::kOverset, CAlert::kWarningAlert, "x");
	testing::internal::CaptureStdout();
	doc.d->write_missing_images();
	doc.d->write_export_errors();
	const std::string single = testing::internal::GetCapturedStdout();
	EXPECT_NE(single.find("Missing image\n"), std::string::npos) << single;
	EXPECT_NE(single.find("Export warning\n"), std::string::npos) << single;

	// A problem of an item outside any document is shown at once.
	testing::internal::CaptureStdout();
	cdocument::add_export_error(UIDRef::gNull, cdocument::kOverset, CAlert::kWarningAlert, "lonely problem");
	EXPECT_NE(testing::internal::GetCapturedStdout().find("lonely problem"), std::string::npos);
}

TEST(Export, ExportOptionsFromThePreset)
{
	Settings s;
	TempDir tmp;
	write_text(tmp / "p.joboptions",
		"<<\n /IncludeBookmarks false\n /IncludeInteractive true\n /DestinationProfileName (ISO Coated v2)\n"
		" /ConvertColors /ConvertToCMYK\n /UntaggedRGBHandling /LeaveUntagged\n>>\n");
	Doc doc(1, 1);
	gArgs->pdfsettings = cstring((tmp / "p.joboptions").c_str());
	// With true the values are taken from the preset. The names of choices become numbers:
	// ConvertToCMYK gives 2 and LeaveUntagged gives 1.
	doc.d->init_export_options(true);
	EXPECT_FALSE(doc.d->fIncludeBookmarks);
	EXPECT_TRUE(doc.d->fIncludeHyperlinks);
	EXPECT_TRUE(doc.d->fIncludeInteractive);
	EXPECT_EQ(std::string(doc.d->fColorProfile), "ISO Coated v2");
	EXPECT_EQ(doc.d->fConvertColors, 2);
	EXPECT_EQ(doc.d->fUntaggedRGBHandling, 1);
	// The preset has no key for this one, so it stays at 0.
	EXPECT_EQ(doc.d->fUntaggedCMYKHandling, 0);
	// With false the preset is left aside although gArgs still names it, and the values of the
	// call before must not linger.
	doc.d->init_export_options(false);
	EXPECT_TRUE(doc.d->fIncludeBookmarks);
	EXPECT_FALSE(doc.d->fIncludeInteractive);
	EXPECT_TRUE(doc.d->fColorProfile.empty());
	EXPECT_EQ(doc.d->fConvertColors, 0);
}

TEST(PdfPresets, KeyLookups)
{
	struct Row {
		const char* text;
		const char* key;
		bool found;
		// Expected value as text: bool "1"/"0", rect "t l b r", number, choice, string.
		const char* value;
	};
	// Being found and being readable are two things: "/IncludeLayers 1" and a BleedOffset of three
	// numbers are found, yet the caller's variable keeps its value. An unknown choice is
	// different, as it writes 0.
	const std::vector<Row> rows = {
		{ "/IncludeLayers true\n", "/IncludeLayers", true, "1" },
		{ "/IncludeLayers false\n", "/IncludeLayers", true, "0" },
		{ "/IncludeLayers 1\n", "/IncludeLayers", true, "unchanged" },
		{ "/Other true\n", "/IncludeLayers", false, "unchanged" },
		{ "/BleedOffset [1 2 3 4]\n", "/BleedOffset", true, "1 2 3 4" },
		{ "/BleedOffset [1.5 -2 3 4.25]", "/BleedOffset", true, "1.5 -2 3 4.25" },
		{ "/BleedOffset [1 2 3]\n", "/BleedOffset", true, "unchanged" },
		{ "/MarksOffset 6.5\n", "/MarksOffset", true, "6.5" },
		{ "/MarksWeight true\n", "/MarksWeight", true, "unchanged" },
		{ "/ConvertColors /Nonsense\n", "/ConvertColors", true, "0" },
		{ "/UntaggedRGBHandling /LeaveUntagged\n", "/UntaggedRGBHandling", true, "1" },
		{ "/UntaggedCMYKHandling /ConvertToRGB\n", "/UntaggedCMYKHandling", true, "1" },
		{ "/DestinationProfileName (Coated FOGRA39)\n", "/DestinationProfileName", true, "Coated FOGRA39" },
		{ "/DestinationProfileName ()\n", "/DestinationProfileName", true, "" },
		{ "/DestinationProfileName (A\\(b\\))\r/X 1", "/DestinationProfileName", true, "A\\(b\\)" },
		{ "/DestinationProfileName (no line end)", "/DestinationProfileName", true, "" },
		// The first occurrence counts, also inside a longer key.
		{ "/IncludeLayersX false\n/IncludeLayers true\n", "/IncludeLayers", true, "0" },
		{ "/AddCropMarks /* note */ true\n", "/AddCropMarks", true, "1" },
		{ "", "/IncludeLayers", false, "unchanged" },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(std::string(row.text) + " | " + row.key);
		const cstring text(row.text);
		const cstring key(row.key);
		std::string got = "unchanged";
		bool found = false;
		if (key == "/BleedOffset") {
			// The value -7 appears in no row, so a variable that still holds it was not written.
			PMRect_ r(-7.0, -7.0, -7.0, -7.0);
			found = helpers::get_pdf_pref(text, key, &r);
			if (r.left.fRealValue != -7.0) {
				std::ostringstream o;
				o << r.top.fRealValue << " " << r.left.fRealValue << " " << r.bottom.fRealValue << " "
				  << r.right.fRealValue;
				got = o.str();
			}
		} else if (key == "/MarksOffset" || key == "/MarksWeight") {
			double d = -7;
			found = helpers::get_pdf_pref(text, key, &d);
			if (d != -7) {
				std::ostringstream o;
				o << d;
				got = o.str();
			}
		} else if (key.find("Handling") != std::string::npos || key == "/ConvertColors") {
			// The number of a choice belongs to its key: 1 stands for LeaveUntagged with the RGB
			// key and for ConvertToRGB with the CMYK key.
			int32 v = -7;
			found = helpers::get_pdf_pref(text, key, &v);
			if (v != -7)
				got = std::to_string(v);
		} else if (key == "/DestinationProfileName") {
			// The string is taken up to the closing bracket at the line's end, with its
			// backslashes kept. Without a line end the result is empty, not "unchanged".
			cstring v("unchanged");
			found = helpers::get_pdf_pref(text, key, &v);
			got = v;
		} else {
			// Two variables starting from opposite values: if the lookup writes one they end up
			// equal, and if it writes nothing they stay different.
			bool yes = true, no = false;
			found = helpers::get_pdf_pref(text, key, &yes);
			helpers::get_pdf_pref(text, key, &no);
			if (yes == no)
				got = yes ? "1" : "0";
		}
		EXPECT_EQ(found, row.found);
		EXPECT_EQ(got, row.value);
		// Without a variable to fill, the lookup still answers whether the key is there.
		EXPECT_EQ(helpers::get_pdf_pref(text, key, nullptr), row.found);
	}
}

TEST(PdfPresets, ReadingAndReporting)
{
	Settings s;
	TempDir tmp;
	write_text(tmp / "empty.joboptions", "");
	// The length 33 is given because the text has a zero byte inside: 21 bytes before it and 11
	// after it. Reading must stop at the zero byte and return the first line only.
	write_text(tmp / "good.joboptions", std::string("/IncludeLayers false\n\0/After true", 33));
	// A FIFO (no writer ever comes), a file one byte over the limit of
	// presets (sparse: nothing of it is written) and one of zero bytes at the
	// limit (its text ends before its first byte).
	const std::string pipe = tmp / "pipe.joboptions";
	const std::string big = tmp / "big.joboptions";
	// Opening a FIFO for reading can wait for a writer without end, so the preset reader has to
	// see that it is no regular file before it reads.
	ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
	write_text(big, "/IncludeLayers true\n");
	const int64_t most = limit_of(run_limit::preset_bytes);
	// truncate lengthens the file to one byte more than allowed. The valid line at its start must
	// not be returned.
	ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(most + 1)), 0);
	const std::string zeros = tmp / "zeros.joboptions";
	write_text(zeros, "");
	// Exactly the limit is still allowed, so this file passes the size check and is reported as
	// empty instead.
	ASSERT_EQ(::truncate(zeros.c_str(), static_cast<off_t>(most)), 0);
	struct Row {
		std::string path;
		std::string text;
		std::string message;
	};
	// Paths inside the program folder are shortened in the messages: to the bracketed name below
	// settings/pdfprofiles, and to the relative path elsewhere.
	const std::string folder(gArgs->fProgramFolder);
	const std::vector<Row> rows = {
		{ "", "", "" },
		{ "[]", "", "" },
		{ tmp / "good.joboptions", "/IncludeLayers false\n", "" },
		{ tmp / "empty.joboptions", "", "PDF profile empty : '" + (tmp / "empty.joboptions") + "'" },
		{ folder + "/settings/pdfprofiles/Proof.joboptions", "", "PDF profile not found : '[Proof]'" },
		{ folder + "/elsewhere/x.joboptions", "", "PDF profile not found : 'elsewhere/x.joboptions'" },
		{ pipe, "", "Error -1 while reading PDF profile: '" + pipe + "' (it is not a regular file)" },
		{ big, "",
			"Error -1 while reading PDF profile: '" + big + "' (it is larger than " + std::to_string(most) +
				" bytes (VOMRA_LIMIT_PRESET_BYTES))" },
		{ zeros, "", "PDF profile empty : '" + zeros + "'" },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path);
		// Also forgets which problems were reported, so each row can expect its own message.
		helpers::reset_pdf_prefs();
		testing::internal::CaptureStdout();
		std::string first = helpers::get_pdf_prefs(cstring(row.path.c_str()));
		// The same path twice in a row must give the same text again and no second message, also
		// when the first answer was a failure.
		std::string again = helpers::get_pdf_prefs(cstring(row.path.c_str()));
		// Another path in between, then the first once more: read anew,
		// reported no second time.
		helpers::get_pdf_prefs(cstring((tmp / "good.joboptions").c_str()));
		std::string third = helpers::get_pdf_prefs(cstring(row.path.c_str()));
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(first, row.text);
		EXPECT_EQ(again, row.text);
		EXPECT_EQ(third, row.text);
		if (row.message.empty())
			EXPECT_EQ(out.find("PDF profile"), std::string::npos) << out;
		else
			EXPECT_EQ(count_of(out, row.message), 1u) << out;
	}
}

TEST(PdfPresets, KitVersionAndObjects)
{
	struct Row {
		long major, minor, revision;
		bool available;
	};
	// 9.2.0 is the highest version that counts as available. The row 8.99.99 shows that the major
	// number decides first, before the larger minor one is looked at.
	const std::vector<Row> rows = { { 8, 99, 99, true }, { 9, 1, 2, true }, { 9, 2, 0, true }, { 9, 2, 1, false },
		{ 9, 3, 0, false }, { 10, 0, 0, false } };
	for (const Row& row : rows)
		EXPECT_EQ(helpers::is_at_least_pdf_version(row.major, row.minor, row.revision), row.available)
			<< row.major << "." << row.minor << "." << row.revision;
	PDF* p = helpers::pdf_new();
	ASSERT_NE(p, nullptr);
	PDF_delete(p);
}

TEST(Export, DebugDumpAndDocumentObject)
{
	Doc doc(2, 2);
	cstring out("old");
	// The document object cannot be written in the PDF format this way: the call answers -1 and
	// also clears the old text in out.
	EXPECT_EQ(doc.d->write(out, cdocobject::kFormatPDF), -1);
	EXPECT_TRUE(out.empty());
	EXPECT_EQ(doc.d->write(out, cdocobject::kFormatDebug), 0);
	// rfind with start 0 can match at the beginning only, so this asks whether the text starts
	// with these words.
	EXPECT_EQ(std::string(out).rfind("Document '", 0), 0u) << out;
	EXPECT_NE(std::string(out).find("\tSpread ("), std::string::npos);
	// Without a kit object the document, the spread and the page each answer -1 instead of
	// drawing.
	EXPECT_EQ(doc.d->export_(nullptr, cdocobject::kExport, true), -1);
	EXPECT_EQ(doc.d->get_spread(0)->export_(nullptr, cdocobject::kExport, true, nullptr), -1);
	EXPECT_EQ(doc.d->get_page(0)->export_(nullptr, cdocobject::kExport, true), -1);
	// A spread without pages answers -1 even with a kit object.
	cspread empty(UIDRef::gNull, IID_ISPREAD);
	PDF* p = helpers::pdf_new();
	EXPECT_EQ(empty.export_(p, cdocobject::kExport, true, nullptr), -1);
	PDF_delete(p);
}
