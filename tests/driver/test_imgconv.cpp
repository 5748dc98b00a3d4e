// The external converters: user scripts of the imgconv folder first, then
// the standard tools, here stand-ins on PATH that note their arguments.
// Scripts placed as images and text-variable metadata run end to end in
// tests/e2e/imgconv.sh.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "base/embeddedpath.h"
#include "document/cdocument.h"
#include "driver/imgconv.h"
#include "driver/jobs.h"
#include "driver/ps2pdf.h"
#include "driver_test_util.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"

using namespace driver_test;

namespace {

// A tool stand-in: notes its arguments one a line (after a line "--") in
// $IMGCONV_TOOL_LOG, writes "made" to its last argument and ends with
// $IMGCONV_TOOL_STATUS.
const char* const kStandIn =
	"#!/bin/sh\n"
	"{ echo \"-- $(basename \"$0\")\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >>\"$IMGCONV_TOOL_LOG\"\n"
	"for a in \"$@\"; do last=$a; done\n"
	"echo made >\"$last\"\n"
	"exit \"${IMGCONV_TOOL_STATUS:-0}\"\n";

struct ImgConv : ::testing::Test {
	testutil::Quiet quiet;
	ProgramFolder pf;
	testutil::services_scope services;
	std::string oldPath;
	std::string toolLog;

	void SetUp() override
	{
		ICoreServiceUtils::set_cache_path(cstring(dir("cache")));
		fs::create_directories(dir("cache"));
		helpers::reset_imgconv(cstring(dir("imgconv")));
		for (const char* tool : {"convert", "ps2pdfwr"}) {
			spit(dir("tools") + "/" + tool, kStandIn);
			fs::permissions(dir("tools") + "/" + tool, fs::perms::owner_all);
		}
		oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
		::setenv("PATH", (dir("tools") + ":" + oldPath).c_str(), 1);
		toolLog = dir("tools.log");
		::setenv("IMGCONV_TOOL_LOG", toolLog.c_str(), 1);
		::unsetenv("IMGCONV_TOOL_STATUS");
	}
	void TearDown() override
	{
		::setenv("PATH", oldPath.c_str(), 1);
		::unsetenv("IMGCONV_TOOL_LOG");
		::unsetenv("IMGCONV_TOOL_STATUS");
		helpers::reset_imgconv();
	}
	std::string dir(const std::string& name) const { return pf.str() + "/" + name; }
	// A converter script: main declares fh and b, appends a line "ran" to
	// runs.log, then body follows.
	void script(const char* file, const std::string& body)
	{
		spit(dir("imgconv") + "/" + file,
			"int main ()\n{\n\tint fh;\n\tchar b[4000];\n\n\tfh = file::open (\"" + dir("runs.log") + "\", \"a\");\n"
			"\tfile::write (fh, \"ran\\n\");\n\tfile::close (fh);\n" + body + "\n}\n");
	}
	int runs() const
	{
		const std::string t = slurp(dir("runs.log"));
		int n = 0;
		for (size_t p = t.find("ran"); p != std::string::npos; p = t.find("ran", p + 1))
			++n;
		return n;
	}
	std::string tools() const { return slurp(toolLog); }
	std::string pdf() const
	{
		const std::string p = dir("in.pdf");
		if (!fs::exists(p))
			spit(p, "%PDF-1.4\n");
		return p;
	}
};

}  // namespace

// Without a script: convert with the density rounded from the resolution
// and convert's upper-case format name; its status is the result, and the
// command line is printed first.
TEST_F(ImgConv, ConvertIsTheFallBack)
{
	const struct {
		const char* format;
		double resolution;
		const char* density;
		const char* name;
	} cases[] = {
		{"jpg", 71.5, "72", "JPEG"},
		{"JPEG", 72.49, "72", "JPEG"},
		{"Jpg", 300, "300", "JPEG"},
		{"tif", 150.5, "151", "TIFF"},
		{"png", 0.4, "0", "PNG"},
		{"gif", 96, "96", "GIF"},
	};
	const std::string in = pdf();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.format);
		fs::remove(toolLog);
		const std::string out = dir("out/img." + std::string(c.format));
		fs::create_directories(dir("out"));
		::testing::internal::CaptureStdout();
		EXPECT_EQ(helpers::make_image(cstring(in), cstring(out), cstring(c.format), PMReal(c.resolution), true), 0);
		const std::string printed = ::testing::internal::GetCapturedStdout();
		const std::string args = std::string("-density\n") + c.density + "\n-format\n" + c.name + "\n" + in + "\n" + out;
		EXPECT_EQ(tools(), "-- convert\n" + args + "\n");
		std::string line = args;
		for (char& ch : line)
			ch = ch == '\n' ? ' ' : ch;
		EXPECT_EQ(printed, "Make image (convert " + line + ")\n");
		EXPECT_EQ(slurp(out), "made\n");
	}
	// A failing convert: its status comes back.
	::setenv("IMGCONV_TOOL_STATUS", "3", 1);
	::testing::internal::CaptureStdout();
	EXPECT_EQ(helpers::make_image(cstring(in), cstring(dir("out/x.png")), "png", PMReal(72), false), 3 * 256);
	::testing::internal::GetCapturedStdout();
	// A missing input: -43 and no tool.
	fs::remove(toolLog);
	EXPECT_EQ(helpers::make_image(cstring(dir("none.pdf")), cstring(dir("out/y.png")), "png", PMReal(72), false), -43);
	EXPECT_FALSE(fs::exists(toolLog));
}

// A script that does the job: no tool; the globals carry the paths exactly
// (quotation mark, backslash, dollar sign, backquote included), the format
// as given, the numbers and a page size of 0 for the file form.
TEST_F(ImgConv, Pdf2ImageScriptDoesTheJob)
{
	script("pdf2image.cpp",
		"\tfh = file::open (\"" + dir("globals.txt") + "\", \"w\");\n"
		"\tsprintf (b, \"%s|%s|%s|%.1f|%d|%.1f %.1f %.1f %.1f|%.1f %.1f\\n\", gInfile, gOutfile, gFormat, gResolution,"
		" gAddAlpha, gClipLeft, gClipTop, gClipRight, gClipBottom, gPageWidth, gPageHeight);\n"
		"\tfile::write (fh, b);\n\tfile::close (fh);\n\t*gResult = 0;\n\treturn 0;");
	const std::string in = dir("we\"ird\\ $HOME `x`.pdf");
	spit(in, "%PDF-1.4\n");
	const std::string out = dir("out \"1\".png");
	EXPECT_EQ(helpers::make_image(cstring(in), cstring(out), "Png", PMReal(150), true), 0);
	EXPECT_EQ(slurp(dir("globals.txt")), in + "|" + out + "|Png|150.0|1|0.0 0.0 0.0 0.0|0.0 0.0\n");
	EXPECT_FALSE(fs::exists(toolLog));
	EXPECT_EQ(runs(), 1);
}

// The answers of a script: -1 switches it off for the run (the next
// conversion goes straight to convert), an untouched gResult (1) or a
// failing run leave the job to convert and the script in use.
TEST_F(ImgConv, ScriptAnswers)
{
	const struct {
		const char* what;
		const char* body;
		int runsAfterTwo;
	} cases[] = {
		{"declines for the run", "\t*gResult = -1;\n\treturn 0;", 1},
		{"leaves gResult alone", "\treturn 0;", 2},
		{"main fails", "\t*gResult = 0;\n\treturn 1;", 2},
		{"script error after its start", "\tfh = 0;\n\tb[fh - 1] = 1;\n\t*gResult = 0;\n\treturn 0;", 2},
	};
	const std::string in = pdf();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		helpers::reset_imgconv(cstring(dir("imgconv")));
		fs::remove(dir("runs.log"));
		fs::remove(toolLog);
		script("pdf2image.cpp", c.body);
		::testing::internal::CaptureStdout();
		for (int i = 0; i < 2; ++i)
			EXPECT_EQ(helpers::make_image(cstring(in), cstring(dir("o.png")), "png", PMReal(72), false), 0);
		::testing::internal::GetCapturedStdout();
		EXPECT_EQ(runs(), c.runsAfterTwo);
		const std::string t = tools();
		EXPECT_EQ(t.find("-- convert"), 0u);
		EXPECT_NE(t.find("-- convert", 1), std::string::npos) << "convert ran twice";
	}
}

// A script that cannot be loaded, and an empty script file: convert, no
// crash; a script file is read once per run.
TEST_F(ImgConv, BrokenEmptyAndLateScripts)
{
	const std::string in = pdf();
	::testing::internal::CaptureStdout();
	spit(dir("imgconv/pdf2image.cpp"), "int main ( { this is no script");
	EXPECT_EQ(helpers::make_image(cstring(in), cstring(dir("o.png")), "png", PMReal(72), false), 0);
	helpers::reset_imgconv(cstring(dir("imgconv")));
	spit(dir("imgconv/pdf2image.cpp"), "");
	EXPECT_EQ(helpers::make_image(cstring(in), cstring(dir("o.png")), "png", PMReal(72), false), 0);
	// Written after the first use: not seen in this run.
	script("pdf2image.cpp", "\t*gResult = 0;\n\treturn 0;");
	EXPECT_EQ(helpers::make_image(cstring(in), cstring(dir("o.png")), "png", PMReal(72), false), 0);
	::testing::internal::GetCapturedStdout();
	EXPECT_EQ(runs(), 0);
	const std::string t = tools();
	size_t n = 0;
	for (size_t p = t.find("-- convert"); p != std::string::npos; p = t.find("-- convert", p + 1))
		++n;
	EXPECT_EQ(n, 3u);
}

// The document form: the pages go to "$CACHE/<name>.pdf" first, whose first
// page size and the clipping reach the script; without document -1.
TEST_F(ImgConv, DocumentPages)
{
	std::unique_ptr<cdocument> doc(
		open_or_create_doc(cstring(std::string(VOMRA_FIXTURES) + "/merge/a4_two.vezi"), nullptr));
	ASSERT_TRUE(doc);
	EXPECT_EQ(helpers::make_image(nullptr, 0, 1, kZeroRect, cstring(dir("p.jpg")), "jpg", PMReal(72), false), -1);
	// A page past the end: the partial PDF's failure.
	EXPECT_EQ(helpers::make_image(doc.get(), 5, 1, kZeroRect, cstring(dir("p.jpg")), "jpg", PMReal(72), false), -1);

	// No script: convert on the partial PDF.
	::testing::internal::CaptureStdout();
	EXPECT_EQ(helpers::make_image(doc.get(), 0, 2, kZeroRect, cstring(dir("prev.v1.jpg")), "jpg", PMReal(36), false), 0);
	::testing::internal::GetCapturedStdout();
	const std::string partial = dir("cache/prev.v1.pdf");
	EXPECT_EQ(tools(), "-- convert\n-density\n36\n-format\nJPEG\n" + partial + "\n" + dir("prev.v1.jpg") + "\n");
	EXPECT_TRUE(fs::exists(partial));

	// A script is looked for on the first use of its converter only.
	helpers::reset_imgconv(cstring(dir("imgconv")));
	script("pdf2image.cpp",
		"\tfh = file::open (\"" + dir("globals.txt") + "\", \"w\");\n"
		"\tsprintf (b, \"%s|%.2f %.2f|%.0f %.0f %.0f %.0f\\n\", gInfile, gPageWidth, gPageHeight,"
		" gClipLeft, gClipTop, gClipRight, gClipBottom);\n"
		"\tfile::write (fh, b);\n\tfile::close (fh);\n\t*gResult = 0;\n\treturn 0;");
	fs::remove(toolLog);
	EXPECT_EQ(helpers::make_image(doc.get(), 1, 1, PMRect_(10, 20, 110, 70), cstring(dir("clip.png")), "png",
			  PMReal(72), true), 0);
	EXPECT_EQ(slurp(dir("globals.txt")), dir("cache/clip.pdf") + "|100.00 50.00|10 20 110 70\n");
	EXPECT_FALSE(fs::exists(toolLog));
}

// PostScript to PDF: ps2pdfwr with its prepress and EPS options, the paths
// as they are; a failing tool leaves no PDF and gives its status; a script
// that does the job starts no tool.
TEST_F(ImgConv, PostScriptToPdf)
{
	const std::string ps = dir("a $b \"c\".eps");
	spit(ps, "%!PS\n");
	const std::string target = dir("out/a.pdf");
	fs::create_directories(dir("out"));
	ASSERT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 0);
	EXPECT_EQ(slurp(target), "made\n");
	const std::string t = tools();
	EXPECT_EQ(t.rfind("-- ps2pdfwr\n-dPDFSETTINGS=/prepress\n-dEPSCrop\n" + ps + "\n" + target + ".", 0), 0u) << t;

	fs::remove(target);
	::setenv("IMGCONV_TOOL_STATUS", "1", 1);
	EXPECT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 256);
	EXPECT_FALSE(fs::exists(target));
	EXPECT_TRUE(fs::is_empty(dir("out"))) << "no temporary file left";

	helpers::reset_imgconv(cstring(dir("imgconv")));
	script("ps2pdf.cpp",
		"\tfh = file::open (\"" + target + "\", \"w\");\n\tfile::write (fh, gInfile);\n\tfile::close (fh);\n"
		"\t*gResult = 0;\n\treturn 0;");
	fs::remove(toolLog);
	EXPECT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 0);
	EXPECT_EQ(slurp(target), ps);
	EXPECT_FALSE(fs::exists(toolLog));
}

// A conversion that failed is not tried again in the run while the file
// stays as it is: the same status at once, also for a copy of it under
// another name (it is remembered by its content). Another content, or the
// same file changed, is converted again.
TEST_F(ImgConv, FailedPostScriptIsTriedOnce)
{
	const std::string ps = dir("loop.eps"), other = dir("other.eps"), copy = dir("copy.eps");
	spit(ps, "%!PS\n");
	spit(other, "%!PS\n% other\n");
	spit(copy, "%!PS\n");
	const std::string target = dir("out/loop.pdf");
	fs::create_directories(dir("out"));
	const auto count = [&]() {
		const std::string t = tools();
		int n = 0;
		for (size_t p = t.find("-- ps2pdfwr"); p != std::string::npos; p = t.find("-- ps2pdfwr", p + 1))
			++n;
		return n;
	};
	::setenv("IMGCONV_TOOL_STATUS", "124", 1);
	EXPECT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 124 * 256);
	EXPECT_EQ(count(), 1);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 124 * 256);
	EXPECT_EQ(count(), 1);
	EXPECT_EQ(helpers::ps2pdf(cstring(copy), cstring(target)), 124 * 256);
	EXPECT_EQ(count(), 1);
	EXPECT_FALSE(fs::exists(target));
	EXPECT_EQ(helpers::ps2pdf(cstring(other), cstring(target)), 124 * 256);
	EXPECT_EQ(count(), 2);
	spit(ps, "%!PS\n% changed\n");
	::unsetenv("IMGCONV_TOOL_STATUS");
	EXPECT_EQ(helpers::ps2pdf(cstring(ps), cstring(target)), 0);
	EXPECT_EQ(count(), 3);
	// Not a regular file: refused without starting the tool.
	ASSERT_EQ(::mkfifo(dir("pipe.eps").c_str(), 0600), 0);
	EXPECT_EQ(helpers::ps2pdf(cstring(dir("pipe.eps")), cstring(target)), -1);
	EXPECT_EQ(count(), 3);
}

// ps2pdfwr runs with a temporary folder of its own: new, empty, mode 0700,
// below the cache folder, and removed afterwards.
TEST_F(ImgConv, PostScriptInPrivateTemporaryFolder)
{
	const std::string seen = dir("seen.txt");
	spit(dir("tools") + "/ps2pdfwr",
		"#!/bin/sh\n"
		"for v in \"$TMPDIR\" \"$TEMP\" \"$TMP\"; do echo \"$v\"; done >\"" + seen + "\"\n"
		"stat -c %a \"$TMPDIR\" >>\"" + seen + "\"\n"
		"ls -A \"$TMPDIR\" | wc -l >>\"" + seen + "\"\n"
		"for a in \"$@\"; do last=$a; done\n"
		"echo made >\"$last\"\n");
	fs::permissions(dir("tools") + "/ps2pdfwr", fs::perms::owner_all);
	const std::string ps = dir("a.eps");
	spit(ps, "%!PS\n");
	fs::create_directories(dir("out"));
	ASSERT_EQ(helpers::ps2pdf(cstring(ps), cstring(dir("out/a.pdf"))), 0);
	std::istringstream lines(slurp(seen));
	std::string tmpdir, temp, tmp, mode, entries;
	std::getline(lines, tmpdir);
	std::getline(lines, temp);
	std::getline(lines, tmp);
	std::getline(lines, mode);
	std::getline(lines, entries);
	EXPECT_EQ(tmpdir.rfind(dir("cache") + "/", 0), 0u) << tmpdir;
	EXPECT_EQ(temp, tmpdir);
	EXPECT_EQ(tmp, tmpdir);
	EXPECT_EQ(mode, "700");
	EXPECT_EQ(entries, "0");
	EXPECT_FALSE(fs::exists(tmpdir)) << tmpdir;
}

// Metadata: the lists are emptied, the script fills them pair by pair;
// without a script nothing; -1 switches the script off.
TEST_F(ImgConv, ReadExifScript)
{
	StringListCl keys(0, 0), values(0, 0);
	keys.insert(new cstring("old"));
	EXPECT_FALSE(helpers::exec_readexif_script("/x/y.jpg", &keys, &values));
	EXPECT_EQ(keys.length(), 0);

	script("read_exif.cpp",
		"\tstringlist::append (gKeys, \"Aperture\");\n\tstringlist::append (gValues, \"5.6\");\n"
		"\tstringlist::append (gKeys, \"Path\");\n\tstringlist::append (gValues, gImagePath);\n"
		"\tif (strcmp (gImagePath, \"/x/off.jpg\") == 0) *gResult = -1; else *gResult = 0;\n\treturn 0;");
	helpers::reset_imgconv(cstring(dir("imgconv")));
	keys.insert(new cstring("old"));
	ASSERT_TRUE(helpers::exec_readexif_script("/x/it's \"q\".jpg", &keys, &values));
	ASSERT_EQ(keys.length(), 2);
	ASSERT_EQ(values.length(), 2);
	EXPECT_EQ(std::string(*keys.get_object(0)), "Aperture");
	EXPECT_EQ(std::string(*values.get_object(0)), "5.6");
	EXPECT_EQ(std::string(*values.get_object(1)), "/x/it's \"q\".jpg");

	// Lists of the base library, as the image metadata reach them.
	StringList k, v;
	EXPECT_TRUE(helpers::exec_readexif_lists("/x/z.jpg", k, v));
	EXPECT_EQ(k.length(), 2);
	EXPECT_EQ(std::string(*v.get_object(1)), "/x/z.jpg");
	k.clear(true);
	v.clear(true);

	EXPECT_FALSE(helpers::exec_readexif_script("/x/off.jpg", &keys, &values));
	EXPECT_EQ(runs(), 3);
	EXPECT_FALSE(helpers::exec_readexif_script("/x/z.jpg", &keys, &values));
	EXPECT_EQ(runs(), 3);
	EXPECT_EQ(keys.length(), 0);
}

// read_file: the text up to its first zero byte, or -1 and nothing for no
// file or no byte.
TEST_F(ImgConv, ReadFile)
{
	spit(dir("text.txt"), "int main ()");
	spit(dir("zero.txt"), std::string("ab\0cd", 5));
	spit(dir("lead.txt"), std::string("\0cd", 3));
	spit(dir("empty.txt"), "");
	fs::create_directories(dir("folder"));
	const struct {
		const char* name;
		long result;
		const char* text;
	} cases[] = {
		{"text.txt", 0, "int main ()"}, {"zero.txt", 0, "ab"}, {"lead.txt", 0, ""},
		{"empty.txt", -1, ""}, {"folder", -1, ""}, {"none.txt", -1, ""},
	};
	for (const auto& c : cases) {
		cstring content("stale");
		EXPECT_EQ(helpers::read_file(cstring(dir(c.name)), content), c.result) << c.name;
		EXPECT_EQ(std::string(content), c.text) << c.name;
	}
}

// Embedded files: one numbering for the process, the extension when it is
// a plain one.
TEST_F(ImgConv, EmbeddedPaths)
{
	const std::string folder = dir("cache") + "/embedded/";
	const std::string first = helpers::get_next_embedded_path("png");
	ASSERT_EQ(first.compare(0, folder.size(), folder), 0) << first;
	const long n = std::atol(first.c_str() + folder.size());
	EXPECT_EQ(first, folder + std::to_string(n) + ".png");
	EXPECT_EQ(std::string(helpers::get_next_embedded_path("png")), folder + std::to_string(n + 1) + ".png");
	EXPECT_EQ(std::string(helpers::get_next_embedded_path("")), folder + std::to_string(n + 2));
	EXPECT_EQ(std::string(helpers::get_next_embedded_path("../x")), folder + std::to_string(n + 3));
	EXPECT_FALSE(fs::exists(dir("cache/embedded")));
}
