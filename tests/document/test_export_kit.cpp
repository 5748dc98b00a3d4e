// The kit options the document export relies on: ICC based colour spaces
// from a loaded profile, the call log, compression, and the discarding of an
// unfinished document.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "export_test_util.h"
#include "pdfkit/pdf_api.h"

namespace fs = std::filesystem;

namespace {

using exporttest::run;
using exporttest::TempDir;

// A file that cannot be opened yields an empty string instead of an error, so a missing PDF or log
// shows up as a failed search in the checks. Binary mode keeps the bytes of the PDF as they are.
std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

const char* const kProfile = "/usr/share/color/icc/ghostscript/srgb.icc";

}  // namespace

TEST(ExportKit, IccProfileLogAndCompression)
{
	TempDir tmp;
	struct Row {
		const char* name;
		int compress;
		bool icc;
	};
	const Row rows[] = { { "plain0.pdf", 0, false }, { "plain9.pdf", 9, false }, { "icc.pdf", 9, true } };
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// The skip leaves the whole test, not just this round of the loop. The ICC row stands
		// last, so the two plain rows have already been checked by then.
		if (row.icc && !fs::exists(kProfile))
			GTEST_SKIP() << "no sRGB profile installed";
		const std::string out = tmp / row.name;
		const std::string log = tmp / (std::string(row.name) + ".log");
		PDF* p = PDF_new();
		ASSERT_NE(p, nullptr);
		try {
			PDF_set_option(p, "errorpolicy=return");
			PDF_set_option(p, ("logging {filename {" + log + "} remove flush }").c_str());
			ASSERT_EQ(PDF_begin_document(p, out.c_str(), 0, "objectstreams=none  optimize=true"), 1);
			PDF_set_option(p, ("topdown=true compress=" + std::to_string(row.compress)).c_str());
			if (row.icc) {
				int h = PDF_load_iccprofile(p, kProfile, 0, "usage=iccbased");
				ASSERT_GE(h, 0) << PDF_get_errmsg(p);
				// The profile handle is handed over as text in an option list. It has to be set
				// before the colour space "iccbasedrgb" is used for the fill below.
				PDF_set_option(p, ("iccprofilergb={" + std::to_string(h) + "}").c_str());
				// With errorpolicy=return the failed load gives -1 instead of throwing. It also
				// puts the error line into the log that the last check of this row looks for.
				EXPECT_EQ(PDF_load_iccprofile(p, (tmp / "missing.icc").c_str(), 0, "usage=iccbased"), -1);
			}
			PDF_begin_page_ext(p, 0, 0, "width=200 height=100 transparencygroup={colorspace=DeviceRGB}");
			PDF_setcolor(p, "fill", row.icc ? "iccbasedrgb" : "rgb", 1, 0, 0, 0);
			for (int i = 0; i < 50; ++i)
				PDF_rect(p, 10 + i, 90, 20, 20);
			PDF_fill(p);
			PDF_end_page_ext(p, "");
			PDF_end_document(p, "");
		} catch (const pdfkit::error& e) {
			ADD_FAILURE() << e.apiname() << ": " << e.what();
		}
		// Runs after a caught error too. The PDF and the log are read only once the object is
		// gone.
		PDF_delete(p);
		const std::string pdf = slurp(out);
		EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
		// qpdf writes the streams out uncompressed, so names can be searched at any compression
		// level. If qpdf cannot run, the output is empty and the /Group check fails.
		const std::string qdf = run("qpdf --qdf --object-streams=disable '" + out + "' - 2>/dev/null");
		EXPECT_NE(qdf.find("/Group"), std::string::npos);
		EXPECT_NE(qdf.find("/DeviceRGB"), std::string::npos);
		EXPECT_EQ(qdf.find("/ICCBased") != std::string::npos, row.icc);
		// The page's content (50 rectangles) is readable only uncompressed.
		EXPECT_EQ(pdf.find(" re\n") != std::string::npos, row.compress == 0);
		const std::string text = slurp(log);
		EXPECT_NE(text.find("PDF_begin_document\n"), std::string::npos) << text;
		EXPECT_NE(text.find("PDF_end_document\n"), std::string::npos) << text;
		if (row.icc) {
			EXPECT_NE(text.find("  error ["), std::string::npos) << text;
		}
	}
}

TEST(ExportKit, UnfinishedDocumentLeavesNoFile)
{
	TempDir tmp;
	const std::string out = tmp / "gone.pdf";
	PDF* p = PDF_new();
	ASSERT_NE(p, nullptr);
	ASSERT_EQ(PDF_begin_document(p, out.c_str(), 0, ""), 1);
	PDF_begin_page_ext(p, 100, 100, "");
	PDF_end_page_ext(p, "");
	PDF_delete(p);
	// The whole directory is checked, not just gone.pdf, so a leftover under another name would
	// fail the test as well.
	EXPECT_TRUE(fs::is_empty(tmp.path));
}
