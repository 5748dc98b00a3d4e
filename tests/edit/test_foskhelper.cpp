// The document helpers: temporary names and their confinement to the cache's
// tmp folder, reserving a name, new documents' defaults, opening in place and
// as a copy with the log lines, and the codes of show and close.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/cache_scope.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/temp_dir.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/vezi_reader.h"
#include "edit/document/foskhelper.h"

namespace fs = std::filesystem;

namespace {

// With the second argument true the name carries a running number and the third argument is
// ignored; with false the third argument becomes part of the name and no number is used.
TEST(FoskHelper, TemporaryNamesAreNumberedOnceAndStayInTheTmpFolder)
{
	testutil::temp_dir dir("fosk");
	cache_scope cache(dir.file("cache"));
	// The expected folder goes through cfile as well, so both sides of the comparisons have the
	// same form of path.
	const std::string tmp = std::string(cfile(dir.file("cache").c_str()).fullpath()) + "/tmp/";
	FoskHelper helper;
	EXPECT_EQ(std::string(helper.tmpfilename("pdf", true, "")), tmp + "_davivod_1.pdf");
	EXPECT_EQ(std::string(helper.tmpfilename("pdf", true, "ignored")), tmp + "_davivod_2.pdf");
	// Asking for a name is enough to create the folder.
	EXPECT_TRUE(fs::is_directory(tmp));
	const struct {
		const char* part;
		const char* name;
	} rows[] = {
		{"pit12", "_davivod_pit12.indd"},
		{"", "_davivod_.indd"},
		{"../../etc/x", "_davivod_.._.._etc_x.indd"},
		{"..", "_davivod_...indd"},
		{"a\\b", "_davivod_a_b.indd"},
	};
	// Slashes and backslashes turn into underscores while dots stay, so a part cannot add a path
	// level: ".." merely gives "_davivod_" + ".." + ".indd".
	for (const auto& r : rows)
		EXPECT_EQ(std::string(helper.tmpfilename("indd", false, r.part)), tmp + r.name) << r.part;
	// The extension cannot leave the folder either.
	EXPECT_EQ(std::string(helper.tmpfilename("/../x", false, "p")), tmp + "_davivod_p._.._x");
}

TEST(FoskHelper, ReservingRemovesWhatStandsThereButNeverThroughALink)
{
	testutil::temp_dir dir("fosk");
	cache_scope cache(dir.file("cache"));
	FoskHelper helper;
	const std::string name(helper.tmpfilename("indd", false, "f"));
	// A folder with a file in it stands at the name, so removing it has to be recursive.
	fs::create_directories(name + "/inner");
	std::ofstream(name + "/inner/x") << "x";
	cfile fi;
	ASSERT_EQ(helper.tmpfile(fi, "indd", false, "f"), 0);
	EXPECT_EQ(std::string(fi.fullpath()), name);
	// Reserving leaves the path free; it does not create the file.
	EXPECT_FALSE(fs::exists(name));

	// A link at the name: the link goes, what it points to stays.
	const std::string kept = dir.file("kept");
	fs::create_directories(kept);
	std::ofstream(kept + "/precious") << "p";
	fs::create_directory_symlink(kept, name);
	ASSERT_EQ(helper.tmpfile(fi, "indd", false, "f"), 0);
	// symlink_status looks at the link itself. Had the target been deleted and the link left
	// dangling, a plain exists on the name would also be false and hide the mistake.
	EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
	EXPECT_TRUE(fs::exists(kept + "/precious"));
}

TEST(FoskHelper, ClearingTheCacheFoldersLogsEachFolderFound)
{
	testutil::temp_dir dir("fosk");
	cache_scope cache(dir.file("cache"));
	MainLog log;
	FoskHelper helper;
	// Missing folders are no error and leave no log line.
	EXPECT_EQ(helper.delete_xcache_tmp_files(), 0);
	EXPECT_EQ(log.take(), "");
	fs::create_directories(dir.file("cache") + "/BuildTrace/a");
	// A plain file under this name, not a folder: it must survive and stay out of the log.
	std::ofstream(dir.file("cache") + "/vezi_tmp") << "a file";
	EXPECT_EQ(helper.delete_xcache_tmp_files(), 0);
	EXPECT_FALSE(fs::exists(dir.file("cache") + "/BuildTrace"));
	EXPECT_TRUE(fs::exists(dir.file("cache") + "/vezi_tmp"));
	const std::string lines = log.take();
	EXPECT_NE(lines.find("# Delete tmp folder '"), std::string::npos);
	EXPECT_EQ(lines.find("vezi_tmp"), std::string::npos);
}

TEST(FoskHelper, NewDocumentsTakeA4AndTheDefaultMargins)
{
	FoskHelper helper;
	// Sizes of 0 and margins of -1000 ask for the defaults. The margins follow from the page:
	// 595.276 / 20 = 29.7638 at the sides and 841.89 / 20 = 42.0945 at top and bottom.
	const UIDRef ref = helper.create_document(0, 0, 0, 1, 1, -1000, -1000, -1000, -1000);
	ASSERT_TRUE(ref);
	cdocument* doc = ref.fDB->get_document();
	EXPECT_NEAR(ToDouble(doc->fPageSize.x), 595.276, 1e-9);
	EXPECT_NEAR(ToDouble(doc->fPageSize.y), 841.89, 1e-9);
	EXPECT_NEAR(ToDouble(doc->fMargins.left), 29.7638, 1e-4);
	EXPECT_NEAR(ToDouble(doc->fMargins.top), 42.0945, 1e-4);
	EXPECT_NEAR(ToDouble(doc->fMargins.right), 29.7638, 1e-4);
	EXPECT_NEAR(ToDouble(doc->fMargins.bottom), 42.0945, 1e-4);
	// Each size is judged on its own: the height of 500 is kept although the width is left open,
	// and given margins are taken as they are.
	const UIDRef other = helper.create_document(0, -1, 500, 1, 2, 10, 20, 30, 40);
	EXPECT_NEAR(ToDouble(other.fDB->get_document()->fPageSize.y), 500, 1e-9);
	EXPECT_NEAR(ToDouble(other.fDB->get_document()->fMargins.left), 10, 1e-9);
	EXPECT_EQ(helper.close_document(other), 0);
	EXPECT_EQ(helper.close_document(ref), 0);
}

TEST(FoskHelper, OpeningInPlaceFindsTheOpenDocumentACopyMakesAnother)
{
	testutil::temp_dir dir("fosk");
	vezi_reader::install();
	MainLog log;
	const std::string path = dir.file("d.vezi");
	// Works on a private copy, so the path belongs to this test and no other document can be open
	// on it.
	fs::copy_file(std::string(VOMRA_SOURCE_DIR) + "/tests/fixtures/vezi/docutil/kv.vezi", path);
	FoskHelper helper;
	bool opened = false;
	// Starts at 5, so the 0 checked below must have been written by the call.
	ErrorCode code = 5;
	const UIDRef first = helper.open_document(opened, cfile(path.c_str()), "", true, false, 0,
		IOpenFileCmdData::kUseLockFile, &code);
	ASSERT_TRUE(first);
	EXPECT_TRUE(opened);
	EXPECT_EQ(code, 0);
	const std::string full(cfile(path.c_str()).fullpath());
	// kv.vezi's settings give no bleed: the reader names the value it passed over.
	const std::string noBleed = "Node 'bleed_top' used in columns not found.\n";
	EXPECT_EQ(log.take(), "# Opening file '" + full + "'\n" + noBleed + "# ... done successfully\n");
	// The same path answers the same reference; opened turns false to tell the caller that this
	// call opened nothing.
	const UIDRef again = helper.open_document(opened, cfile(path.c_str()));
	EXPECT_EQ(again, first);
	EXPECT_FALSE(opened);
	EXPECT_EQ(log.take(), "# Opening file '" + full + "'\n# File already open\n");
	// A copy skips the search for an open document and the "Opening file" line. It gets its own
	// database, and isopen goes on answering the first document for the path.
	const UIDRef copy = helper.open_copy(opened, cfile(path.c_str()));
	ASSERT_TRUE(copy);
	EXPECT_EQ(log.take(), noBleed + "# ... done successfully\n");
	EXPECT_TRUE(opened);
	EXPECT_NE(copy.fDB, first.fDB);
	EXPECT_EQ(helper.isopen(cfile(path.c_str())), first);

	// opened is still true from the copy, so this also shows that a failed open resets it. A
	// folder fails just like a missing file.
	EXPECT_FALSE(helper.open_document(opened, cfile(dir.file("missing.vezi").c_str())));
	EXPECT_FALSE(opened);
	EXPECT_FALSE(helper.open_document(opened, cfile(dir.path().c_str())));
	EXPECT_EQ(log.take(), "# Opening file '" + std::string(cfile(dir.file("missing.vezi").c_str()).fullpath()) +
							  "'\n# ... cannot open file\n# Opening file '" + std::string(cfile(dir.path().c_str()).fullpath()) +
							  "'\n# ... cannot open file\n");

	EXPECT_EQ(helper.show_document(UIDRef()), -1);
	EXPECT_EQ(helper.show_document(copy), 0);
	EXPECT_EQ(GetFrontDocument(), copy.fDB->get_document());
	EXPECT_EQ(helper.close_document(UIDRef()), 1116);
	// Both documents must be closed before isopen can answer the null reference for the path.
	EXPECT_EQ(helper.close_document(copy, true), 0);
	EXPECT_EQ(helper.close_document(first), 0);
	EXPECT_EQ(helper.isopen(cfile(path.c_str())), UIDRef());
}

TEST(FoskHelper, TheUserInterfaceCallsAreRefused)
{
	// Keeps the refusals from raising alerts during the run.
	testutil::Quiet quiet;
	FoskHelper helper;
	UIDList none;
	cfile f;
	EXPECT_EQ(helper.document_saveas(UIDRef(), f), -1);
	EXPECT_EQ(helper.document_saveacopy(UIDRef(), f), -1);
	EXPECT_EQ(helper.preview_frames(f, 100, none, 0, false, 0, 72, false), -1);
}

}  // namespace
