// Document jobs: opening or creating the input document (also the refusal of
// files the reader cannot read), the script step of a build without a script
// interpreter, the failure report, the jobs of a run without a login and the
// output path of the Awesome font test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "driver/jobs.h"
#include "driver_test_util.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/runstate.h"

using namespace driver_test;

namespace {

// The trailing slash lets the rows append a bare file name.
const std::string kExportFixtures = std::string(VOMRA_FIXTURES) + "/vezi/export/";

using testutil::Quiet;

// One row of the open-or-create table. opened and readError are separate outcomes: a missing file
// gives no document and no reader error, while an empty file gives no document and an error.
struct OpenCase {
	const char* what;
	std::function<std::string(const ProgramFolder&)> path; // the input path
	const char* org;                                       // product list below the folder, or null
	bool opened;
	bool readError; // a non-zero reader result is passed back
	// May be null; it runs only for a row that really got a document, with the program folder as
	// second argument.
	std::function<void(cdocument&, const std::string& pf)> check;
};

} // namespace

// Runs the whole table through open_or_create_doc: an input path opens that file, an empty path
// with a product list makes a new document beside the list, and neither of them gives null.
TEST(Jobs, OpenOrCreateDoc)
{
	Quiet quiet;
	const testutil::services_scope services;
	ProgramFolder pf;
	spit(pf.path() / "empty.vezi", "");
	spit(pf.path() / "garbage.vezi", "\x01\x02 not xml at all <<<");
	fs::create_directories(pf.path() / "folder.vezi");
	// These helpers return functions, so a row's path is worked out only when the row runs and the
	// program folder is at hand. The captured name pointers refer to string literals and stay
	// valid.
	auto fixture = [](const char* name) { return [name](const ProgramFolder&) { return kExportFixtures + name; }; };
	auto inside = [](const char* name) { return [name](const ProgramFolder& p) { return p.str() + "/" + name; }; };
	auto none = [](const ProgramFolder&) { return std::string(); };
	const std::vector<OpenCase> cases = {
		{ "two pages", fixture("two_pages.vezi"), nullptr, true, false, [](cdocument& d, const std::string&) {
			 EXPECT_EQ(d.count_pages(), 2);
			 EXPECT_EQ(d.count_spreads(), 1);
			 EXPECT_DOUBLE_EQ(ToDouble(d.fPageSize.X()), 400.0);
			 EXPECT_DOUBLE_EQ(ToDouble(d.fPageSize.Y()), 500.0);
			 EXPECT_EQ(d.fMeta_title, "Two pages");
			 EXPECT_EQ(d.fPath, kExportFixtures + "two_pages.vezi");
		 } },
		{ "no pages gets one", fixture("no_pages.vezi"), nullptr, true, false, [](cdocument& d, const std::string&) {
			 // ASSERT_EQ leaves only this lambda on failure, so the remaining rows still run.
			 ASSERT_EQ(d.count_pages(), 1);
			 EXPECT_DOUBLE_EQ(ToDouble(d.fPageSize.X()), 250.0);
		 } },
		{ "new beside the product list", none, "lists/items.xml", true, false, [](cdocument& d, const std::string& p) {
			 // The new document takes the list's path with its extension exchanged:
			 // lists/items.xml becomes lists/items.vezi. The next row shows that a name without
			 // extension just gets one added.
			 EXPECT_EQ(d.fPath, p + "/lists/items.vezi");
			 EXPECT_EQ(d.count_pages(), 1);
			 // A4 in points, held to three decimals: 210 / 25.4 * 72 is 595.2756, stored as
			 // 595.276. The tolerance of 1e-9 would reject the unrounded value.
			 EXPECT_NEAR(ToDouble(d.fPageSize.X()), 595.276, 1e-9);
			 EXPECT_NEAR(ToDouble(d.fPageSize.Y()), 841.89, 1e-9);
			 EXPECT_EQ(d.fPagesPerSpread, 2u);
			 EXPECT_TRUE(d.fStartWithRightPage);
		 } },
		{ "new, list without extension", none, "items", true, false, [](cdocument& d, const std::string& p) {
			 EXPECT_EQ(d.fPath, p + "/items.vezi");
		 } },
		{ "nothing asked", none, nullptr, false, false, nullptr },
		{ "missing file", inside("nothere.vezi"), nullptr, false, false, nullptr },
		{ "folder", inside("folder.vezi"), nullptr, false, false, nullptr },
		{ "empty file", inside("empty.vezi"), nullptr, false, true, nullptr },
		{ "not XML", inside("garbage.vezi"), nullptr, false, true, nullptr },
		{ "truncated XML", fixture("truncated.vezi"), nullptr, false, true, nullptr },
		{ "wrong root", fixture("wrong_root.vezi"), nullptr, false, true, nullptr },
		{ "old revision", fixture("old_revision.vezi"), nullptr, false, true, nullptr },
	};
	for (const OpenCase& c : cases) {
		SCOPED_TRACE(c.what);
		// Built for each row, with an empty path when there is no list; the call below gets its
		// address only if the row names a list.
		cfile org(cstring(c.org ? pf.str() + "/" + c.org : std::string()));
		// A start value that is not 0, so rows without a reader error pass only if the call itself
		// writes 0, even when no file was read at all.
		ErrorCode readError = 12345;
		std::unique_ptr<cdocument> doc(open_or_create_doc(cstring(c.path(pf)), c.org ? &org : nullptr, &readError));
		EXPECT_EQ(doc != nullptr, c.opened);
		EXPECT_EQ(readError != 0, c.readError);
		if (doc && c.check)
			c.check(*doc, pf.str());
	}
	// The result of an unread file is not asked for when the caller gives no
	// place for it.
	EXPECT_EQ(open_or_create_doc(cstring(kExportFixtures + "wrong_root.vezi"), nullptr), nullptr);
}

// Copies a fixture and takes away all its permissions, so the refusal comes from the access rights
// and not from the content.
TEST(Jobs, UnreadableInputIsRefused)
{
	Quiet quiet;
	const testutil::services_scope services;
	ProgramFolder pf;
	const fs::path locked = pf.path() / "locked.vezi";
	fs::copy_file(kExportFixtures + "single.vezi", locked);
	fs::permissions(locked, fs::perms::none);
	// Others need read and search rights on the folder; without them the attempt could fail at the
	// folder and never reach the locked file.
	fs::permissions(pf.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
	                               fs::perms::others_read | fs::perms::others_exec);
	// Root ignores permission bits, so the opening has to be tried as an ordinary user. Both
	// conditions are folded into the one bool that comes back.
	EXPECT_TRUE(testutil::as_unprivileged([&] {
		ErrorCode readError = 0;
		std::unique_ptr<cdocument> doc(open_or_create_doc(cstring(locked.string()), nullptr, &readError));
		return doc == nullptr && readError != 0;
	}));
	fs::permissions(locked, fs::perms::owner_all);
}

// Drives exec_script through the global arguments: actionID picks the kind of script and
// actionPath names its file. No document is passed in any row.
TEST(Jobs, ScriptStep)
{
	Quiet quiet;
	// The rows of the placing script come with the services.
	const testutil::services_scope services;
	ProgramFolder pf;
	spit(pf.path() / "empty.js", "");
	spit(pf.path() / "script.js", "int main() { return 0; }");
	// x is not declared, which makes this script fail with the error the table expects as 6.
	spit(pf.path() / "failing.js", "int main() { return x; }");
	spit(pf.path() / "calls.xml", "<calls><call method=\"ping\"/></calls>");
	fs::create_directories(pf.path() / "folder.js");
	struct Row {
		const char* what;
		int32 actionID;
		const char* path; // below the folder
		ErrorCode expected;
	};
	const std::vector<Row> rows = {
		{ "no script", 0, "", 0 },
		{ "action without a data pool", 17, "", 0 },
		{ "unknown kind", -7, "", 0 },
		{ "script file", -2000, "script.js", 0 },
		{ "failing script file: its error code", -2000, "failing.js", 6 },
		{ "empty script file", -2000, "empty.js", 404 },
		{ "missing script file", -2000, "nothere.js", 404 },
		{ "script file is a folder", -2000, "folder.js", 404 },
		{ "no script file named", -2000, nullptr, 404 },
		{ "placing script: nothing placed without a data pool", -1, "", 0 },
		{ "batch call file: its result is no script error", -2, "calls.xml", 0 },
		{ "missing batch call file", -2, "nothere.xml", 0 },
	};
	// Taken once before the loop; every row, failing ones included, must leave the same front
	// document.
	cdocument* front = GetFrontDocument();
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		gArgs->actionID = r.actionID;
		// A null path gives an empty actionPath, while "" gives the folder with a slash at its
		// end.
		gArgs->actionPath = r.path ? cstring(pf.str() + "/" + r.path) : cstring();
		clock_t spent = 0;
		EXPECT_EQ(exec_script(nullptr, spent), r.expected);
		// The time differs from run to run, so only its sign is checked.
		EXPECT_GE(spent, 0);
		EXPECT_EQ(GetFrontDocument(), front);
	}
}

// Both messages start as "old", which shows what report_failure leaves alone: number 0 keeps
// retMess2 and an empty text keeps retMess1. The return value is set in either case.
TEST(Jobs, FailureReport)
{
	struct Row {
		const char* what;
		ErrorCode number;
		const char* text;
		const char* mess1;
		const char* mess2;
	};
	const std::vector<Row> rows = {
		{ "text and number", 118, "Cannot open file 'a'.", "Cannot open file 'a'.",
			"Error code 118, see logfile (option -v) for more informations." },
		{ "negative number", -54, "x", "x", "Error code -54, see logfile (option -v) for more informations." },
		{ "no number keeps the old line", 0, "y", "y", "old" },
		{ "no text keeps the old description", 7, "", "old",
			"Error code 7, see logfile (option -v) for more informations." },
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		run_state rs;
		rs.retMess1 = "old";
		rs.retMess2 = "old";
		rs.result = r.number;
		report_failure(rs, kCannotCreatePDF, r.text);
		EXPECT_EQ(rs.returnValue, kCannotCreatePDF);
		EXPECT_EQ(rs.retMess1, r.mess1);
		EXPECT_EQ(rs.retMess2, r.mess2);
	}
}

// Each row fills the global arguments, runs the jobs and compares exit code and messages. A merge
// schedule alone counts as something to do and ends with 0.
TEST(Jobs, WithoutLogin)
{
	Quiet quiet;
	const testutil::services_scope services;
	ProgramFolder pf;
	struct Row {
		const char* what;
		std::function<void(args&, const std::string& pf)> set;
		int exitCode;
		const char* mess1; // with the program folder for %s
		bool number;       // an error-number line is stored
	};
	const std::vector<Row> rows = {
		{ "nothing to do", [](args&, const std::string&) {}, kConnectionMissing, "", false },
		{ "only a merge schedule", [](args& a, const std::string& p) { a.merge = cstring(p + "/merge.xml"); }, 0, "", false },
		{ "missing input", [](args& a, const std::string& p) { a.inpath = cstring(p + "/nothere.vezi"); },
			kCannotOpenDocument, "Cannot open file '%s/nothere.vezi'.", false },
		{ "unreadable input", [](args& a, const std::string&) { a.inpath = cstring(kExportFixtures + "wrong_root.vezi"); },
			kCannotOpenDocument, "", true },
		{ "failing script before the export", [](args& a, const std::string& p) {
			 a.inpath = cstring(kExportFixtures + "single.vezi");
			 a.actionID = -2000;
			 a.actionPath = cstring(p + "/fails.c");
			 // The stream is a temporary, closed at the end of this statement, so the script is
			 // complete on disk before the jobs start.
			 std::ofstream(p + "/fails.c") << "int main () { nosuch (); return 0; }\n";
			 a.outpath = cstring(p + "/never.pdf");
		 },
			kExecScriptError, "Error while executing script.", true },
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		// Has to come before set, which writes the row's arguments and files.
		pf.reset();
		r.set(*gArgs, pf.str());
		run_state rs;
		testing::internal::CaptureStdout();
		run_jobs_without_login(rs, "vomra_pdf");
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(rs.returnValue, r.exitCode);
		if (r.exitCode == kConnectionMissing) {
			EXPECT_NE(out.find(" Usage: "), std::string::npos);
		}
		// An empty mess1 means that the text is not compared, not that it must be empty.
		if (*r.mess1) {
			cstring expected = r.mess1;
			expected.replace_all("%s", cstring(pf.str()));
			EXPECT_EQ(rs.retMess1, expected);
		}
		EXPECT_EQ(!rs.retMess2.empty(), r.number);
		EXPECT_TRUE(rs.createdPDF.empty());
	}
	// The row with the failing script is the last one, so no later reset comes between its run and
	// this check that the export was not reached.
	EXPECT_FALSE(fs::exists(pf.path() / "never.pdf"));
}

// The pattern is plain text, not a printf format: only its first %s is replaced, %d and %% stay,
// and an inserted name is not searched again. So "/out/%s/%s.pdf" with "A" gives "/out/A/%s.pdf".
// An empty pattern falls back to the desktop folder.
TEST(Jobs, AwesomeOutputPath)
{
	struct Row {
		const char* pattern;
		const char* name;
		const char* expected;
	};
	const std::vector<Row> rows = {
		{ "", "FontAwesome", "$DESKTOP/FontAwesome.pdf" },
		{ "/out/%s-test.pdf", "Icons", "/out/Icons-test.pdf" },
		{ "/out/%s/%s.pdf", "A", "/out/A/%s.pdf" },
		{ "/out/fixed.pdf", "A", "/out/fixed.pdf" },
		{ "/out/%d%%.pdf", "A", "/out/%d%%.pdf" },
		{ "/out/%s.pdf", "%s", "/out/%s.pdf" },
	};
	for (const Row& r : rows)
		EXPECT_EQ(awesome_output_path(r.pattern, r.name), r.expected) << r.pattern << " " << r.name;
}
