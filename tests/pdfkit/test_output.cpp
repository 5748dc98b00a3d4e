// The output files of a document: page content spilled out of memory and read
// back when the document is written, failing writes that leave an older file
// as it was, and temporary files that never stay behind. Checked with qpdf,
// pdfinfo and pdftotext.

#include "pdfkit/kit_output.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/resource.h>

namespace {

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// The names in the folder besides the ones given.
std::vector<std::string> others(const kittest::tempdir& dir, std::vector<std::string> known)
{
	std::vector<std::string> names;
	for (auto& e : std::filesystem::directory_iterator(dir.path())) {
		std::string name = e.path().filename().string();
		if (std::find(known.begin(), known.end(), name) == known.end())
			names.push_back(name);
	}
	return names;
}

// Begins a document at path and writes pages pages, each naming its number
// and padded with filler shapes; ends it when end is set. Answers the error
// number of the first failure (0 when none).
int write_pages(PDF* p, const std::string& path, const std::string& docopts, int pages, int filler, bool end)
{
	try {
		PDF_begin_document(p, path.c_str(), 0, docopts.c_str());
		int font = PDF_load_font(p, "Helvetica", 0, "auto", "");
		for (int i = 1; i <= pages; ++i) {
			PDF_begin_page_ext(p, 300, 400, "");
			PDF_setfont(p, font, 12);
			PDF_set_text_pos(p, 20, 350);
			PDF_show(p, ("Seite " + std::to_string(i)).c_str());
			for (int k = 0; k < filler; ++k) {
				PDF_rect(p, 10 + k % 200, 10 + (k + i) % 300, 5, 5);
				PDF_stroke(p);
			}
			PDF_end_page_ext(p, "");
		}
		if (end)
			PDF_end_document(p, "");
	} catch (const pdfkit::error& e) {
		return e.errnum();
	}
	return 0;
}

TEST(PdfkitOutput, SpilledPagesReadBack)
{
	// All pages spilled, some spilled, none; linearized and plain.
	const char* rows[] = { "spillthreshold=0 optimize=true", "spillthreshold=300 optimize=true",
		"spillthreshold=0 optimize=false", "optimize=true" };
	for (const char* opts : rows) {
		SCOPED_TRACE(opts);
		kittest::tempdir dir;
		std::string out = dir.file("spill.pdf");
		PDF* p = PDF_new();
		ASSERT_EQ(write_pages(p, out, opts, 5, 3, true), 0) << PDF_get_errmsg(p);
		PDF_delete(p);
		std::string check = kittest::run_ok({ "qpdf", "--check", out });
		EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
		EXPECT_NE(kittest::run_ok({ "pdfinfo", out }).find("Pages:           5"), std::string::npos);
		std::string text = kittest::run_ok({ "pdftotext", out, "-" });
		EXPECT_EQ(std::regex_replace(text, std::regex("\\s+"), " "), "Seite 1 Seite 2 Seite 3 Seite 4 Seite 5 ");
		EXPECT_EQ(others(dir, { "spill.pdf" }), std::vector<std::string>());
	}
}

TEST(PdfkitOutput, DiscardedDocumentLeavesNoFiles)
{
	kittest::tempdir dir;
	PDF* p = PDF_new();
	ASSERT_EQ(write_pages(p, dir.file("gone.pdf"), "spillthreshold=0", 3, 1, false), 0);
	EXPECT_EQ(others(dir, {}).size(), 2u) << "output and spill file while the document is open";
	PDF_delete(p);
	EXPECT_EQ(others(dir, {}), std::vector<std::string>());
}

TEST(PdfkitOutput, UnlinkTempFilesRemovesLiveFiles)
{
	kittest::tempdir dir;
	PDF* p = PDF_new();
	ASSERT_EQ(write_pages(p, dir.file("cut.pdf"), "spillthreshold=0", 2, 1, false), 0);
	PDF_unlink_temp_files();
	EXPECT_EQ(others(dir, {}), std::vector<std::string>());
	PDF_delete(p);
}

// A scratch file is the same file as any other, renamed into place with no
// temporary file left, but neither it nor its folder is synced to the disk;
// every other output file and its folder are.
TEST(PdfkitOutput, ScratchFileIsNotSynced)
{
	kittest::tempdir dir;
	std::string files[2];
	const char* opts[] = { "staticid", "staticid scratch" };
	const uint64_t syncs[] = { 2, 0 };
	for (int i = 0; i < 2; ++i) {
		SCOPED_TRACE(opts[i]);
		files[i] = dir.file("out" + std::to_string(i) + ".pdf");
		PDF* p = PDF_new();
		const uint64_t before = pdfkit::output_syncs();
		ASSERT_EQ(write_pages(p, files[i], opts[i], 2, 3, true), 0) << PDF_get_errmsg(p);
		EXPECT_EQ(pdfkit::output_syncs() - before, syncs[i]);
		PDF_delete(p);
	}
	EXPECT_EQ(slurp(files[0]), slurp(files[1]));
	EXPECT_EQ(others(dir, { "out0.pdf", "out1.pdf" }), std::vector<std::string>());
	kittest::run_ok({ "qpdf", "--check", files[1] });
}

// A file size limit (with SIGXFSZ ignored) makes the writes fail part way, as
// a full disk does: in the final write, or already in the spill file.
TEST(PdfkitOutput, FailingWriteKeepsOldFile)
{
	struct row {
		const char* name;
		const char* opts;
		int filler;
	};
	const row rows[] = {
		{ "output file", "spillthreshold=100000000 optimize=true compress=0", 400 },
		{ "spill file", "spillthreshold=0", 400 },
		{ "scratch file", "spillthreshold=100000000 compress=0 scratch", 400 },
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		kittest::tempdir dir;
		std::string out = dir.file("old.pdf");
		{
			std::ofstream f(out, std::ios::binary);
			f << "%PDF-1.4 the older file\n";
		}
		std::string before = slurp(out);
		PDF* p = PDF_new();
		struct rlimit old {};
		getrlimit(RLIMIT_FSIZE, &old);
		auto oldHandler = signal(SIGXFSZ, SIG_IGN);
		struct rlimit small = old;
		small.rlim_cur = 16384;
		setrlimit(RLIMIT_FSIZE, &small);
		int err = write_pages(p, out, r.opts, 20, r.filler, true);
		std::string message = PDF_get_errmsg(p);
		PDF_delete(p);
		setrlimit(RLIMIT_FSIZE, &old);
		signal(SIGXFSZ, oldHandler);
		EXPECT_EQ(err, 2502) << message;
		EXPECT_NE(message.find("File too large"), std::string::npos) << message;
		EXPECT_EQ(slurp(out), before);
		EXPECT_EQ(others(dir, { "old.pdf" }), std::vector<std::string>());
	}
}

}  // namespace
