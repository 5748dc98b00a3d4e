// Option table and help layout, argument masking, exit-code names, the HTML
// options file, whole-file reading, the PDF preset listing and the safe
// writing of marker files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver_test_util.h"
#include "settings/args.h"
#include "settings/options.h"
#include "settings/runstate.h"
#include "settings/safefile.h"
#include "settings/stringkeys.h"

using namespace driver_test;

// The tests call the settings code directly and compare its tables, printed text, return codes and
// files with literal expectations. Console text is collected with gtest's stdout capture, which
// allows one capture at a time, so a CaptureStdout needs its GetCapturedStdout before the next one
// starts. Tests that touch the disk create a ProgramFolder first and build their paths from it.
// gArgs is a global shared by the tests: HelpLayout sets a switch in it, and Listing reads the
// end-of-run flags that its own calls set, so the order of steps there matters.
TEST(Options, Table)
{
	// In getopt notation a letter followed by a colon takes a value, so c: expects one while L, B,
	// A, N, h and ? stand alone. The whole string is pinned: a new short option has to be entered
	// here as well.
	EXPECT_STREQ(get_optstring(), "c:l:x:v:i:o:y:u:p:q:t:e:g:La:H:P:E:s:V:C:f:r:Bz:Q:ANm:j:h?");
	int rows = 0;
	std::set<int> vals;
	size_t longest = 0;
	// The table ends at a row whose name is null, as getopt_long expects, so the loop needs no
	// count and can check kOptionCount independently.
	for (; gLongOpts[rows].name; ++rows) {
		vals.insert(gLongOpts[rows].val);
		longest = std::max(longest, std::string(gLongOpts[rows].name).size());
	}
	EXPECT_EQ(rows, kOptionCount);
	// A set drops duplicates, so its size equals the number of rows only if no two options share a
	// val. With a shared val the parser could not tell the two options apart.
	EXPECT_EQ(static_cast<int>(vals.size()), kOptionCount);
	// The longest name has 14 characters, as no_bash_colors does, which gives 15 with the one
	// added. A longer option name changes this number.
	EXPECT_EQ(longest + 1, 15u);
	// Two tabs cut a description into three fields. The help shows three such columns after the
	// option names, for example path, [app path] and the sentence about connections.xml.
	for (int i = 0; i < kOptionCount; ++i)
		EXPECT_EQ(std::count(gOptDescriptions[i], gOptDescriptions[i] + std::string(gOptDescriptions[i]).size(), '\t'), 2)
			<< gLongOpts[i].name;

	// A short letter and its long name lead to the same row, as c and conn do with row 0. Case
	// counts: L is row 14, l is row 1, and Conn is not found. The empty string and the question
	// mark give -1, although the latter stands in the short option string.
	const std::vector<std::pair<const char*, int>> lookups = {
		{ "c", 0 }, { "conn", 0 }, { "logx", 4 }, { "h", kOptionCount - 1 }, { "L", 14 }, { "l", 1 },
		{ "Conn", -1 }, { "x1", -1 }, { "", -1 }, { "?", -1 }, { "l_PWD", 41 },
	};
	for (const auto& l : lookups)
		EXPECT_EQ(find_option_row(l.first), l.second) << l.first;
}

TEST(Options, HelpLayout)
{
	ProgramFolder pf;
	// Colours go off before printing, because the expected lines hold plain text and the escape
	// count further down must be 0.
	gArgs->no_bash_colors = 1;
	testing::internal::CaptureStdout();
	print_help("/some/where/vomra_pdf", true);
	const std::string out = testing::internal::GetCapturedStdout();
	// The entries are searched for one by one, so neither their order nor the text between them is
	// checked. The program is passed with a folder in front, /some/where/vomra_pdf, yet the
	// version and usage lines show vomra_pdf alone.
	const std::vector<std::string> lines = {
		"\n Version: \n\tvomra_pdf v1.0 R25152, based on Vomra 4.1.6 and pdfkit 1.0\n",
		"\n Usage: \n\tvomra_pdf\n\t-c  | --conn           path           [app path]         Path to connections.xml\n",
		"\tn/a | --logx           path           [empty]            Path to extra logfile (API calls)\n",
		"\t-L  | --launch                        [off]              Auto launch resulting PDF\n",
		"\tn/a | --no_bash_colors                [off]              Suppress colors",
		"\tn/a | --urllink_update int            [off]              Update URL Links of input file (off | missing | all)\n",
		"\t-h  | --help                          [no]               Dovants this help\n",
		"\n Hints: \n\tIncomplete paths are resolved relative to the current application path.\n",
		"\t\\$PLUGINS" + std::string(14, ' ') + "/",
		"\n Examples: \n",
		"\n Legal notes: \n\tLegal notes for used third party software see here:\n"
		"\tPath_To_Vomra_Offline_Doku/enEN/legal_notes.html\n\n",
	};
	for (const auto& l : lines)
		EXPECT_NE(out.find(l), std::string::npos) << l;
	// Without colours there is no escape at all, the legal-notes path too.
	EXPECT_EQ(std::count(out.begin(), out.end(), '\33'), 0);

	testing::internal::CaptureStdout();
	// With false as the second argument the version block is the whole output, hence the
	// comparison for equality instead of a search.
	print_help("vomra_pdf", false);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		"\n Version: \n\tvomra_pdf v1.0 R25152, based on Vomra 4.1.6 and pdfkit 1.0\n");
}

TEST(Options, MaskedArguments)
{
	struct Row {
		std::vector<const char*> in;
		std::vector<const char*> out;
	};
	const std::string m = kPasswordMask;
	// The value is masked both as a separate argument and behind an equals sign, where the option
	// name stays readable. Shortened names such as --cry and --l_pw count too, but --l_ does not.
	// After a bare -- nothing is an option any more. In the last row -l takes a value, so the
	// --l_pwd behind it is that value and not an option.
	const std::vector<Row> rows = {
		{ { "p", "--l_pwd", "pw" }, { "p", "--l_pwd", kPasswordMask } },
		{ { "p", "--l_PWD=x", "-c", "c" }, { "p", "--l_PWD=********", "-c", "c" } },
		{ { "p", "--cry", "pw", "--l_pw", "x" }, { "p", "--cry", kPasswordMask, "--l_pw", kPasswordMask } },
		{ { "p", "--l_", "x" }, { "p", "--l_", "x" } },
		{ { "p", "--", "--l_pwd", "x" }, { "p", "--", "--l_pwd", "x" } },
		{ { "p", "--l_pwd" }, { "p", "--l_pwd" } },
		{ { "p", "-l", "--l_pwd" }, { "p", "-l", "--l_pwd" } },
	};
	for (const auto& r : rows) {
		std::vector<cstring> got = masked_arguments(static_cast<int>(r.in.size()), r.in.data());
		// The sizes have to agree before the loop, which uses the index of one list in the other;
		// ASSERT leaves the test if they differ.
		ASSERT_EQ(got.size(), r.out.size());
		for (size_t i = 0; i < got.size(); ++i)
			EXPECT_EQ(got[i], r.out[i]) << r.in[1] << " #" << i;
	}
}

TEST(RunState, NamesAndMessages)
{
	EXPECT_STREQ(result_code_name(0), "kReturnSuccess");
	EXPECT_STREQ(result_code_name(7), "kCannotSaveAsVEZI");
	EXPECT_STREQ(result_code_name(16), "kColorspacesXMLNotFound");
	EXPECT_STREQ(result_code_name(200), "kHelpMessagePrinted");
	// Codes without a name share one answer, whether they lie in the gap after 16 or below zero.
	EXPECT_STREQ(result_code_name(17), "kUnknownErr");
	EXPECT_STREQ(result_code_name(-1), "kUnknownErr");
	// A run of line ends shrinks to a single \n, whichever of \r and \n it is made of, and a lone
	// \r becomes \n as well.
	EXPECT_EQ(normalize_message("a\r\n\r\nb"), "a\nb");
	EXPECT_EQ(normalize_message("a\rb\n\nc"), "a\nb\nc");
	EXPECT_EQ(kZeroWidthSpace, "\xE2\x80\x8C");
	EXPECT_EQ(kDataPanelPluginLanguageStringKey, "enEN");
	EXPECT_EQ(kPageTemplatesModelElementColor19StringKey1, "Gainsboro");
}

TEST(HTMLOptions, ReadOptions)
{
	ProgramFolder pf;
	struct Row {
		const char* what;
		std::string text;
		const char* path;
		const char* names;
		const char* override_;
	};
	// Entries are separated by blanks or line ends, and a comment reaches to the end of its line.
	// In the second row the blank before the equals sign spoils image-names, and the
	// image-override behind it is not taken either. The last text gets its length explicitly, 16 +
	// 1 + 12 = 29 characters, because a plain literal would already stop at the zero byte.
	const std::vector<Row> rows = {
		{ "path, comment, override", "image-path=out/img\n# comment image-names=hash\nimage-override=yes", "out/img", "full", "yes" },
		{ "blank before =", "image-path=a\nimage-names =hash image-override=yes", "a", "full", "no" },
		{ "only comment", "// nothing here", "", "full", "no" },
		{ "later wins, empty value", "image-names=hash\r\n\timage-names=embed image-path=", "", "embed", "no" },
		{ "value at end", "image-override=yes", "", "full", "yes" },
		{ "zero byte ends", std::string("image-names=hash\0image-path=x", 29), "", "hash", "no" },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.what);
		spit(pf.path() / "h.txt", r.text);
		args::html_options o;
		// The old value shows that reading starts from the defaults: rows without an image-path
		// expect an empty path, not this one.
		o.fImagePath = "stale";
		testing::internal::CaptureStdout();
		o.read_options(cstring(pf.str() + "/h.txt"));
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(o.fImagePath, r.path);
		EXPECT_EQ(o.fNamesPolicy, r.names);
		EXPECT_EQ(o.fCanOverride, r.override_);
	}
	// A missing file: the read error and the defaults.
	args::html_options o;
	o.fNamesPolicy = "hash";
	testing::internal::CaptureStdout();
	o.read_options(cstring(pf.str() + "/none.txt"));
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot read file, file does not exist"), std::string::npos);
	EXPECT_EQ(o.fNamesPolicy, "full");
	EXPECT_EQ(args::read_file(""), "");
}

TEST(Presets, Listing)
{
	ProgramFolder pf;
	// Two of the four names are listed. The ending is compared with its case, so Print.JOBOPTIONS
	// is left out, and only the last ending is removed, which turns a.b.joboptions into a.b.
	for (const char* f : { "PDFX1a.joboptions", "Print.JOBOPTIONS", "notes.txt", "a.b.joboptions" })
		spit(pf.path() / "settings/pdfprofiles" / f, "<< >>");
	// A folder with the right ending must not show up among the presets.
	fs::create_directories(pf.path() / "settings/pdfprofiles/dir.joboptions");

	testing::internal::CaptureStdout();
	// Setting the option writes the listing at once. The relative path lands in the program
	// folder, and the missing folders new and sub are created on the way.
	gArgs->set_value(kOptPdfsets, "new/sub/list.txt");
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(gArgs->fEndRun);
	std::string listing = slurp(pf.path() / "new/sub/list.txt");
	std::vector<std::string> names;
	for (size_t s = 0, e; (e = listing.find('\n', s)) != std::string::npos; s = e + 1)
		names.push_back(listing.substr(s, e - s));
	// Sorting makes the comparison independent of the order in which the listing names the
	// presets.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "PDFX1a", "a.b" }));
	EXPECT_NE(out.find("Writing PDF presets into"), std::string::npos);
	EXPECT_NE(out.find("\tPDFX1a\n"), std::string::npos);

	// This has to be checked before the next case, which sets the flag.
	EXPECT_FALSE(gArgs->fEndRunFailed);

	// A folder at the path: the error names the folder alone, and the run
	// ends as failed.
	fs::create_directories(pf.path() / "outdir");
	testing::internal::CaptureStdout();
	gArgs->list_pdf_presets(cstring(pf.str() + "/outdir"));
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Cannot write pdf presets to FOLDER 'outdir'."), std::string::npos);
	EXPECT_TRUE(gArgs->fEndRunFailed);

	// A link at the path is written through: the file it names gets the
	// listing and the link stays.
	spit(pf.path() / "keep.txt", "keep");
	fs::create_symlink(pf.path() / "keep.txt", pf.path() / "link.txt");
	testing::internal::CaptureStdout();
	gArgs->list_pdf_presets(cstring(pf.str() + "/link.txt"));
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(fs::is_symlink(pf.path() / "link.txt"));
	EXPECT_NE(slurp(pf.path() / "keep.txt").find("PDFX1a\n"), std::string::npos);
}

TEST(SafeFile, WritesThroughLinks)
{
	ProgramFolder pf;
	struct Row {
		const char* what;
		std::string target;
		int expected;
	};
	spit(pf.path() / "victim", "precious");
	fs::create_symlink(pf.path() / "victim", pf.path() / "marker");
	fs::create_directories(pf.path() / "folder");
	// The expected values are errno codes, with 0 for success. A missing parent folder is reported
	// as ENOENT and not created by the write itself.
	const std::vector<Row> rows = {
		{ "link written through", pf.str() + "/marker", 0 },
		{ "new file", pf.str() + "/fresh", 0 },
		{ "folder refused", pf.str() + "/folder", EISDIR },
		{ "missing folder", pf.str() + "/no/such/file", ENOENT },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.what);
		EXPECT_EQ(write_file_replacing(cstring(r.target), "new"), r.expected);
		if (r.expected == 0) {
			EXPECT_EQ(slurp(r.target), "new");
		}
	}
	EXPECT_TRUE(fs::is_symlink(pf.path() / "marker"));
	EXPECT_EQ(slurp(pf.path() / "victim"), "new");
	// The same path failed with ENOENT above. Only the folders are made here, not the last name in
	// the path, so the write that follows can create it as a file, even with empty content.
	EXPECT_EQ(make_parent_folders(cstring(pf.str() + "/no/such/file")), 0);
	EXPECT_EQ(write_file_replacing(cstring(pf.str() + "/no/such/file"), ""), 0);
	// No temporary file stays behind.
	for (const auto& e : fs::directory_iterator(pf.path()))
		EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
