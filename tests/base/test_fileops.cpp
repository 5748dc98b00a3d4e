// cfile operations on the file system: create, copy, move, rename, delete,
// list, read, write, the content buffer, sizes, line counts, dates,
// permissions and locks, and their result codes.

#include "base/cfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/typedlists.h"
#include "base_test_util.h"

namespace {

std::string S(const cstring& c)
{
	return std::string(c);
}

// A fresh folder per test, removed afterwards.
class FileOps : public ::testing::Test {
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/vomra_fileops_XXXXXX";
		char* made = ::mkdtemp(tmpl);
		ASSERT_NE(made, nullptr);
		fDir = made;
	}
	void TearDown() override
	{
		if (!fDir.empty()) {
			::chmod(fDir.c_str(), 0755);
			cfile(cstring(fDir)).remove();
		}
	}
	std::string at(const std::string& rel) const { return fDir + "/" + rel; }
	cfile F(const std::string& rel) const { return cfile(cstring(at(rel))); }

	std::string fDir;
};

// Folders on another file system than `dir`, for moves across file systems.
std::string other_file_system(const std::string& dir)
{
	struct stat own;
	if (::stat(dir.c_str(), &own) != 0)
		return "";
	for (const char* candidate : {"/dev/shm", "/run", "/var/tmp", "/tmp", "/home", "/root"}) {
		struct stat st;
		if (::stat(candidate, &st) != 0 || st.st_dev == own.st_dev || ::access(candidate, W_OK) != 0)
			continue;
		std::string tmpl = std::string(candidate) + "/vomra_xdev_XXXXXX";
		std::vector<char> buf(tmpl.begin(), tmpl.end());
		buf.push_back('\0');
		if (::mkdtemp(buf.data()))
			return buf.data();
	}
	return "";
}

} // namespace

TEST_F(FileOps, CreateMakePathAndMakeFile)
{
	put(at("plain"), "x");
	struct Row {
		std::string path;
		bool createFile, createPath;
		OSStatus_ result;
		bool fileAfter, folderAfter;
	};
	const std::vector<Row> rows = {
		{at("missing/f.txt"), true, false, kFileNotFound, false, false},
		{at("plain/f.txt"), true, false, kFileNotFolder, false, false},
		{at("deep/er/f.txt"), true, true, 0, true, false},
		{at("deep/er/f.txt"), true, true, 0, true, false},
		{at("only/folder/f.txt"), false, true, 0, false, false},
		{at("f2.txt"), true, false, 0, true, false},
		{at("plain/below/f.txt"), true, true, ENOTDIR, false, false},
	};
	for (const Row& r : rows) {
		cfile f{cstring(r.path)};
		EXPECT_EQ(f.create(r.createFile, r.createPath, 0, 0, false), r.result) << r.path;
		EXPECT_EQ(f.is_file(), r.fileAfter) << r.path;
	}
	EXPECT_TRUE(F("only/folder").is_folder());
	// a second create leaves an existing file as it is
	put(at("deep/er/f.txt"), "content");
	EXPECT_EQ(F("deep/er/f.txt").create(true, true, 0, 0, false), 0);
	EXPECT_EQ(slurp(at("deep/er/f.txt")), "content");

	struct PathRow {
		std::string path;
		OSStatus_ result;
	};
	const std::vector<PathRow> paths = {
		{"relative/x", kBadParameter},
		{"/", 0},
		{"", 0},
		{at("a/b/c"), 0},
		{at("a/b/c"), 0},
		{at("a//d/"), 0},
		{at("plain/x"), ENOTDIR},
	};
	for (const PathRow& p : paths)
		EXPECT_EQ(cfile::make_path(cstring(p.path)), p.result) << p.path;
	EXPECT_FALSE(there("relative"));
	EXPECT_TRUE(F("a/b/c").is_folder());
	EXPECT_TRUE(F("a/d").is_folder());

	put(at("full.txt"), "something");
	EXPECT_EQ(cfile::make_file(cstring(at("full.txt"))), 0);
	EXPECT_EQ(slurp(at("full.txt")), "");
	EXPECT_EQ(cfile::make_file(cstring(at("new/dir/file.txt"))), 0);
	EXPECT_TRUE(F("new/dir/file.txt").is_file());
	EXPECT_EQ(cfile::make_file(cstring(at("plain/file.txt"))), ENOTDIR);
}

TEST_F(FileOps, RenameMoveAndRemove)
{
	put(at("a.txt"), "A");
	cfile f = F("a.txt");
	EXPECT_EQ(f.rename(cstring("b.txt")), 0);
	EXPECT_EQ(S(f.fullpath()), at("b.txt"));
	EXPECT_EQ(slurp(at("b.txt")), "A");
	EXPECT_FALSE(there(at("a.txt")));
	cfile gone = F("nothing");
	EXPECT_EQ(gone.rename(cstring("x")), ENOENT);
	EXPECT_EQ(S(gone.fullpath()), at("nothing"));

	// a move on one file system renames
	cfile::make_path(cstring(at("dest")));
	cfile dest = F("dest");
	EXPECT_EQ(f.move(&dest), 0);
	EXPECT_EQ(S(f.fullpath()), at("dest/b.txt"));
	EXPECT_FALSE(there(at("b.txt")));
	// into a missing folder: the system's number, the source stays
	cfile nowhere = F("nowhere");
	EXPECT_EQ(f.move(&nowhere), ENOENT);
	EXPECT_EQ(S(f.fullpath()), at("dest/b.txt"));
	cfile empty;
	EXPECT_EQ(empty >> dest, kFileNotFound);
	cfile::make_path(cstring(at("dest2")));
	cfile dest2 = F("dest2");
	EXPECT_EQ(f >> dest2, 0);
	EXPECT_EQ(S(f.fullpath()), at("dest2/b.txt"));

	// remove: nothing there is no error; a folder goes with its tree; a link
	// goes, its target stays
	EXPECT_EQ(F("nothing").remove(), 0);
	EXPECT_EQ(F("nothing/below").remove(), 0);
	cfile::make_path(cstring(at("tree/sub/subsub")));
	put(at("tree/sub/x"), "x");
	put(at("tree/.hidden"), "h");
	cfile::make_path(cstring(at("keep")));
	put(at("keep/k"), "k");
	ASSERT_EQ(::symlink(at("keep").c_str(), at("tree/link").c_str()), 0);
	ASSERT_EQ(::symlink(at("keep").c_str(), at("toplink").c_str()), 0);
	EXPECT_EQ(F("toplink").remove(), 0);
	EXPECT_FALSE(there(at("toplink")));
	cfile tree = F("tree");
	EXPECT_EQ(tree >> static_cast<cfile*>(nullptr), 0);
	EXPECT_FALSE(there(at("tree")));
	EXPECT_EQ(slurp(at("keep/k")), "k");
	cfile other = F("keep");
	EXPECT_EQ(other >> &dest, kBadParameter);
	EXPECT_EQ(other.err, kBadParameter);
	EXPECT_TRUE(there(at("keep")));
}

TEST_F(FileOps, MoveAcrossFileSystemsNeverLeavesTheSource)
{
	std::string elsewhere = other_file_system(fDir);
	if (elsewhere.empty())
		GTEST_SKIP() << "no second writable file system";
	put(at("x.txt"), "payload");
	cfile f = F("x.txt");
	cfile target{cstring(elsewhere)};
	EXPECT_EQ(f.move(&target), 0);
	EXPECT_EQ(S(f.fullpath()), elsewhere + "/x.txt");
	EXPECT_FALSE(there(at("x.txt")));
	EXPECT_EQ(slurp(elsewhere + "/x.txt"), "payload");

	// a folder tree moves the same way
	cfile::make_path(cstring(at("tree/sub")));
	put(at("tree/sub/y"), "y");
	cfile tree = F("tree");
	EXPECT_EQ(tree.move(&target), 0);
	EXPECT_EQ(slurp(elsewhere + "/tree/sub/y"), "y");
	EXPECT_FALSE(there(at("tree")));

	// a source that cannot be deleted: the copy is taken back and the failure
	// reported. The folder is read-only to the mover; root would delete
	// anyway, so as root the move runs in a child as an unprivileged user.
	cfile::make_path(cstring(at("locked")));
	put(at("locked/z"), "z");
	::chmod(at("locked/z").c_str(), 0644);
	::chmod(at("locked").c_str(), 0555);
	::chmod(fDir.c_str(), 0755);
	::chmod(elsewhere.c_str(), 0777);
	std::string zpath = at("locked/z");
	auto attempt = [&] {
		cfile z{cstring(zpath)};
		cfile into{cstring(elsewhere)};
		return z.move(&into) == EACCES && S(z.fullpath()) == zpath;
	};
	EXPECT_TRUE(testutil::as_unprivileged(attempt));
	EXPECT_TRUE(there(at("locked/z")));
	EXPECT_FALSE(there(elsewhere + "/z"));
	::chmod(at("locked").c_str(), 0755);
	cfile(cstring(elsewhere)).remove();
}

TEST_F(FileOps, DuplicatePicksFreeNames)
{
	cfile::make_path(cstring(at("src")));
	cfile::make_path(cstring(at("out")));
	put(at("src/report.pdf"), "R");
	put(at("out/report.pdf"), "old");
	put(at("out/report_1.pdf"), "old1");
	put(at("src/notes"), "N");
	put(at("out/notes"), "oldN");
	put(at("src/any.bin"), "P");
	put(at("out/photo.jpg"), "oldP");
	::chmod(at("src/any.bin").c_str(), 0640);

	struct Row {
		std::string source;
		std::string destDir;
		const char* destName;
		bool createDestDir;
		OSStatus_ result;
		std::string newPath;
	};
	const std::vector<Row> rows = {
		{"src/report.pdf", "out", nullptr, false, 0, "out/report_2.pdf"},
		{"src/notes", "out", nullptr, false, 0, "out/notes_1."},
		{"src/any.bin", "out", "photo.jpg", false, 0, "out/photo_1.jpg"},
		{"src/any.bin", "out", "", false, 0, "out/any.bin"},
		{"src/report.pdf", "made/here", nullptr, false, kFileNotFound, ""},
		{"src/report.pdf", "made/here", nullptr, true, 0, "made/here/report.pdf"},
		{"src/missing", "out", nullptr, false, kFileNotFound, ""},
	};
	for (const Row& r : rows) {
		cfile source = F(r.source);
		cfile destDir = F(r.destDir);
		cfile newFile;
		EXPECT_EQ(source.duplicate(newFile, destDir, r.destName, r.createDestDir), r.result) << r.source;
		if (r.result == 0) {
			EXPECT_EQ(S(newFile.fullpath()), at(r.newPath)) << r.source;
			EXPECT_EQ(slurp(at(r.newPath)), slurp(at(r.source))) << r.source;
		}
	}
	EXPECT_EQ(slurp(at("out/report.pdf")), "old");
	struct stat st;
	ASSERT_EQ(::stat(at("out/photo_1.jpg").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640u);

	// a folder tree with a link, a hidden file and a sub-folder
	cfile::make_path(cstring(at("tree/sub")));
	put(at("tree/sub/deep.txt"), "deep");
	put(at("tree/.hidden"), "h");
	ASSERT_EQ(::symlink("sub/deep.txt", at("tree/link").c_str()), 0);
	cfile tree = F("tree");
	cfile out = F("out");
	cfile copy;
	EXPECT_EQ(tree.duplicate(copy, out), 0);
	EXPECT_EQ(S(copy.fullpath()), at("out/tree"));
	EXPECT_EQ(slurp(at("out/tree/sub/deep.txt")), "deep");
	EXPECT_EQ(slurp(at("out/tree/.hidden")), "h");
	char target[256] = {0};
	ASSERT_GT(::readlink(at("out/tree/link").c_str(), target, sizeof target - 1), 0);
	EXPECT_STREQ(target, "sub/deep.txt");
	// a link to a file is copied as a link
	cfile link = F("tree/link");
	cfile linkCopy;
	EXPECT_EQ(link.duplicate(linkCopy, out), 0);
	ASSERT_EQ(::lstat(at("out/link").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	// a folder copied into itself is refused instead of recursing without end
	cfile inner = F("tree/sub");
	EXPECT_EQ(tree.duplicate(copy, inner), kBadParameter);
	EXPECT_FALSE(CopyDir(cstring(at("tree")), cstring(at("tree/sub/again"))));
	EXPECT_FALSE(CopyDir(cstring(at("tree")), cstring(at("out/tree"))));
	EXPECT_FALSE(CopyDir(cstring(at("src/notes")), cstring(at("elsewhere"))));
}

TEST_F(FileOps, ListingAFolder)
{
	cfile::make_path(cstring(at("d/sub")));
	put(at("d/a"), "a");
	put(at("d/.hidden"), "h");
	ASSERT_EQ(::symlink("a", at("d/link").c_str()), 0);
	cfile d = F("d");
	EXPECT_EQ(d.count(), 4u);
	std::set<std::string> seen;
	for (UInt32 i = 0; i < d.count(); ++i)
		seen.insert(S(d[i].fullpath()));
	EXPECT_EQ(seen, (std::set<std::string>{at("d/a"), at("d/.hidden"), at("d/link"), at("d/sub")}));
	EXPECT_EQ(S(d[4].fullpath()), "");

	StringList list;
	list.insert(new cstring("kept"));
	EXPECT_EQ(d.directory_contents(list), 0);
	std::set<std::string> listed;
	int n = 0;
	for (cstring* s = list.first(); s; s = list.next(), ++n)
		listed.insert(S(*s));
	EXPECT_EQ(n, 5);
	EXPECT_TRUE(listed.count("kept"));
	EXPECT_TRUE(listed.count(at("d/.hidden")));

	cfile file = F("d/a");
	EXPECT_EQ(file.count(), 0u);
	EXPECT_EQ(S(file[0].fullpath()), "");
	EXPECT_EQ(file.directory_contents(list), 0);
	EXPECT_EQ(F("nothing").count(), 0u);
	n = 0;
	for (cstring* s = list.first(); s; s = list.next())
		++n;
	EXPECT_EQ(n, 5);
	list.clear(true);
}

TEST_F(FileOps, StreamsReadAndWrite)
{
	put(at("r.txt"), "0123456789");
	cfile r = F("r.txt");
	char buf[32];
	ByteCount got = -1;
	EXPECT_EQ(r.read(1, 0, 4, buf, &got), kFailure);  // no stream
	ASSERT_EQ(r.open(1, true, false), 0);
	struct ReadRow {
		short mode;
		SInt32 offset;
		size_t count;
		OSStatus_ result;
		std::string bytes;
	};
	const std::vector<ReadRow> reads = {
		{1, 2, 3, 0, "234"},
		{0, 0, 2, 0, "56"},
		{3, 1, 2, 0, "89"},
		{0, 0, 4, kEndOfFile, ""},
		{2, -3, 10, 0, "789"},
		{1, 0, 10, 0, "0123456789"},
		{1, -5, 1, kFailure, ""},
	};
	for (const ReadRow& row : reads) {
		got = -1;
		OSStatus_ res = r.read(row.mode, row.offset, row.count, buf, &got);
		EXPECT_EQ(res, row.result) << row.mode << "/" << row.offset;
		if (res != kFailure) {
			EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), row.bytes) << row.mode << "/" << row.offset;
		}
	}
	r.close();
	EXPECT_EQ(r.stream(), nullptr);

	cfile missing = F("missing");
	EXPECT_EQ(missing.open(3, true, false), kFailure);
	EXPECT_EQ(missing.open(7, true, false), kFailure);
	EXPECT_EQ(missing.write(0, 0, 1, "x", &got), kFailure);

	// read and write without emptying
	cfile rw = F("r.txt");
	ASSERT_EQ(rw.open(3, true, false), 0);
	EXPECT_EQ(rw.write(1, 3, 2, "ab", &got), 0);
	EXPECT_EQ(got, 2);
	rw.close();
	EXPECT_EQ(slurp(at("r.txt")), "012ab56789");

	// append
	cfile ap = F("r.txt");
	ASSERT_EQ(ap.open(2, true, true), 0);
	ap << "X" << cstring("Y") << static_cast<SInt32>(-42);
	EXPECT_EQ(ap.write(""), 0);
	EXPECT_EQ(ap.write(static_cast<const char*>(nullptr)), 0);
	ap.close();
	EXPECT_EQ(slurp(at("r.txt")), "012ab56789XY-42");

	// rewrite: the old content stays until close puts the new file in place
	::chmod(at("r.txt").c_str(), 0604);
	cfile w = F("r.txt");
	ASSERT_EQ(w.open(2, true, false), 0);
	w << "new";
	EXPECT_EQ(slurp(at("r.txt")), "012ab56789XY-42");
	w.close();
	EXPECT_EQ(slurp(at("r.txt")), "new");
	struct stat st;
	ASSERT_EQ(::stat(at("r.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0604u);
	cfile fresh = F("fresh.txt");
	ASSERT_EQ(fresh.open(2, false, false), 0);
	fresh << "hello";
	fresh.close();
	EXPECT_EQ(slurp(at("fresh.txt")), "hello");

	// a link is followed: its target gets the new content, the link stays
	ASSERT_EQ(::symlink(at("fresh.txt").c_str(), at("alias").c_str()), 0);
	cfile viaLink = F("alias");
	ASSERT_EQ(viaLink.open(2, true, false), 0);
	viaLink << "through";
	viaLink.close();
	ASSERT_EQ(::lstat(at("alias").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(slurp(at("fresh.txt")), "through");

	// a device cannot be replaced: it is written in place and stays a device
	cfile device{cstring("/dev/null")};
	ASSERT_EQ(device.open(2, true, false), 0);
	device << "discarded";
	device.close();
	ASSERT_EQ(::stat("/dev/null", &st), 0);
	EXPECT_TRUE(S_ISCHR(st.st_mode));

	// a stream handed to another owner: its writes reach the target
	cfile handed = F("handed.txt");
	ASSERT_EQ(handed.open(2, true, false), 0);
	FILE* stream = handed.stream();
	handed.mark_as_closed();
	EXPECT_EQ(handed.stream(), nullptr);
	std::fputs("owner", stream);
	std::fclose(stream);
	EXPECT_EQ(slurp(at("handed.txt")), "owner");

	// the destructor closes and puts the file in place
	{
		cfile scoped = F("scoped.txt");
		ASSERT_EQ(scoped.open(2, true, false), 0);
		scoped << "scoped";
	}
	EXPECT_EQ(slurp(at("scoped.txt")), "scoped");
	// no temporary file is left behind
	cfile dir{cstring(fDir)};
	for (UInt32 i = 0; i < dir.count(); ++i)
		EXPECT_EQ(S(dir[i].name()).find(".tmp"), std::string::npos) << S(dir[i].fullpath());
}

TEST_F(FileOps, FailedRewriteKeepsTheOldFile)
{
	put(at("keep.txt"), "OLD CONTENT");
	std::string path = at("keep.txt");
	std::string folder = fDir;
	// In a child with a small file-size limit every write beyond it fails: the
	// rewrite must leave the old file and no temporary file.
	EXPECT_TRUE(in_child([&] {
		::signal(SIGXFSZ, SIG_IGN);
		struct rlimit lim = {64, 64};
		if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
			return false;
		std::string big(100000, 'n');
		cfile f{cstring(path.c_str())};
		if (f.open(2, true, false) != 0)
			return false;
		ByteCount got = 0;
		f.write(0, 0, big.size(), big.data(), &got);
		f.close();
		cfile small{cstring(path.c_str())};
		if (small.open(2, true, false) != 0)
			return false;
		small << std::string(100, 's').c_str();  // fits the stdio buffer, fails on close
		small.close();
		return true;
	}));
	EXPECT_EQ(slurp(path), "OLD CONTENT");
	cfile dir{cstring(folder)};
	EXPECT_EQ(dir.count(), 1u);
}

TEST_F(FileOps, ContentBuffer)
{
	cfile c = F("c.txt");
	char* data = nullptr;
	SInt32 len = -1;
	EXPECT_FALSE(c.get_content(data, len));
	ASSERT_TRUE(c.open_content());
	EXPECT_EQ(GetHandleSize(c.fContent), 1048576u);
	std::string three(3 * 1048576, 'm');
	EXPECT_EQ(c.write(0, 0, three.size(), three.data(), nullptr), 0);
	EXPECT_EQ(GetHandleSize(c.fContent), 5u * 1048576u);
	EXPECT_EQ(c.fContentSize, 3 * 1048576);
	ASSERT_TRUE(c.get_content(data, len));
	EXPECT_EQ(len, 3 * 1048576);
	EXPECT_EQ(std::memcmp(data, three.data(), three.size()), 0);
	// open in content mode only resets the fill size
	EXPECT_EQ(c.open(2, true, false), 0);
	EXPECT_EQ(c.stream(), nullptr);
	EXPECT_EQ(c.fContentSize, 0);
	c.close_content();
	EXPECT_EQ(c.fContent, nullptr);
	EXPECT_EQ(c.fContentSize, 0);

	// the writer's order: stream, content, writes, hide, one write, close
	cfile x = F("x.xml");
	ASSERT_EQ(x.open(2, true, false), 0);
	ASSERT_TRUE(x.open_content());
	x << "<a>" << cstring("text") << "</a>";
	x.close();  // content mode: nothing happens
	ASSERT_NE(x.stream(), nullptr);
	ASSERT_TRUE(x.get_content(data, len));
	EXPECT_EQ(std::string(data, len), "<a>text</a>");
	char* shown = data;
	SInt32 shownLen = len;
	x.hide_content();
	EXPECT_FALSE(x.get_content(data, len));
	ByteCount got = 0;
	EXPECT_EQ(x.write(0, 0, static_cast<size_t>(shownLen), shown, &got), 0);
	x.close_content();
	x.close();
	EXPECT_EQ(slurp(at("x.xml")), "<a>text</a>");
}

TEST_F(FileOps, SizesAndLineCounts)
{
	put(at("five"), "12345");
	cfile::make_path(cstring(at("tree/sub")));
	put(at("tree/a"), "abc");
	put(at("tree/sub/b"), "0123456789");
	ASSERT_EQ(::symlink("a", at("tree/link").c_str()), 0);
	ASSERT_EQ(::symlink("missing", at("tree/dangling").c_str()), 0);
	ASSERT_EQ(::symlink(at("tree/sub").c_str(), at("tree/dirlink").c_str()), 0);
	struct stat st;
	UInt64 expected = 0;
	for (const char* p : {"tree", "tree/a", "tree/sub", "tree/sub/b", "tree/link", "tree/dirlink"}) {
		ASSERT_EQ(::lstat(at(p).c_str(), &st), 0);
		expected += static_cast<UInt64>(st.st_size);
	}
	EXPECT_EQ(F("five").size(cfile::kDataFork), 5u);
	EXPECT_EQ(F("tree").size(), expected);
	EXPECT_EQ(F("missing").size(), 0u);

	struct Row {
		std::string content;
		cfile::texttype kind;
		SInt32 lines;
	};
	const std::vector<Row> rows = {
		{"", cfile::kMac, 0},
		{"one line", cfile::kMac, 1},
		{"a\r\nb\r\n", cfile::kDOS, 2},
		{"a\r\nb", cfile::kDOS, 2},
		{"a\nb", cfile::kUnix, 2},
		{"a\nb\n", cfile::kUnix, 2},
		{"\n", cfile::kUnix, 1},
		{"\n\n", cfile::kUnix, 2},
		{"a\rb\r", cfile::kMac, 2},
		{"a\r\nb\nc", cfile::kUndef_Type, 3},
		{std::string(4999, 'x') + "\r\n" + "y", cfile::kDOS, 2},
		{std::string(12000, 'z') + "\n", cfile::kUnix, 1},
	};
	for (size_t i = 0; i < rows.size(); ++i) {
		std::string name = "lines" + std::to_string(i);
		put(at(name), rows[i].content);
		cfile::texttype kind = cfile::kUnix;
		SInt32 lines = -1;
		cfile f = F(name);
		EXPECT_EQ(f.count_lines(kind, lines), 0) << i;
		EXPECT_EQ(kind, rows[i].kind) << i;
		EXPECT_EQ(lines, rows[i].lines) << i;
	}
	cfile::texttype kind = cfile::kUnix;
	SInt32 lines = 7;
	cfile folder = F("tree");
	EXPECT_EQ(folder.count_lines(kind, lines), kFileNotFound);
	EXPECT_EQ(kind, cfile::kUndef_Type);
	EXPECT_EQ(lines, 0);
	cfile none = F("none");
	EXPECT_EQ(none.count_lines(kind, lines), kFileNotFound);
}

TEST_F(FileOps, DatesPermissionsAndLocks)
{
	put(at("d.txt"), "d");
	cfile f = F("d.txt");
	struct stat st;
	ASSERT_EQ(::stat(at("d.txt").c_str(), &st), 0);
	struct tm local;
	::localtime_r(&st.st_mtime, &local);
	datetime m = f.get_date(cfile::modified);
	EXPECT_EQ(m.year(), local.tm_year + 1900);
	EXPECT_EQ(m.month(), local.tm_mon + 1);
	EXPECT_EQ(m.day(), local.tm_mday);
	EXPECT_EQ(m.hour(), local.tm_hour);
	EXPECT_EQ(m.minute(), local.tm_min);
	EXPECT_EQ(m.second(), local.tm_sec);
	EXPECT_EQ(f.get_date(cfile::backup).year(), 1400);
	EXPECT_EQ(f.get_date(cfile::attributes).year(), 1400);
	EXPECT_EQ(F("missing").get_date(cfile::modified).year(), 1400);

	// set the modification time only; the local wall-clock value comes back
	datetime when(15, 6, 2021, 10, 20, 30, false, shortDateTime);
	time_t accessBefore = st.st_atime;
	EXPECT_EQ(f.set_date(when, cfile::modified), 0);
	ASSERT_EQ(::stat(at("d.txt").c_str(), &st), 0);
	::localtime_r(&st.st_mtime, &local);
	EXPECT_EQ(local.tm_year + 1900, 2021);
	EXPECT_EQ(local.tm_mon + 1, 6);
	EXPECT_EQ(local.tm_mday, 15);
	EXPECT_EQ(local.tm_hour, 10);
	EXPECT_EQ(local.tm_min, 20);
	EXPECT_EQ(local.tm_sec, 30);
	EXPECT_EQ(st.st_atime, accessBefore);
	datetime back = f.get_date(cfile::modified);
	EXPECT_EQ(back.hour(), 10);
	EXPECT_EQ(back.day(), 15);
	EXPECT_EQ(f.set_date(when, cfile::access), 0);
	ASSERT_EQ(::stat(at("d.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_atime, st.st_mtime);
	EXPECT_EQ(f.set_date(when, cfile::created), kFailure);
	cfile missing = F("missing");
	EXPECT_EQ(missing.set_date(when, cfile::modified), kFailure);
	// the status-change time follows a rename
	cfile renamed = F("d.txt");
	ASSERT_EQ(renamed.rename(cstring("e.txt")), 0);
	ASSERT_EQ(::stat(at("e.txt").c_str(), &st), 0);
	::localtime_r(&st.st_ctime, &local);
	datetime c = renamed.get_date(cfile::created);
	EXPECT_EQ(c.minute(), local.tm_min);
	EXPECT_EQ(c.second(), local.tm_sec);

	// permissions
	::chmod(at("e.txt").c_str(), 0640);
	EXPECT_EQ(renamed.permissions() & 07777, 0640);
	EXPECT_TRUE(S_ISREG(renamed.permissions()));
	SInt32 owner = -1, group = -1, perm = -1;
	EXPECT_EQ(renamed.permissions(&owner, &group, &perm), 0);
	EXPECT_EQ(owner, static_cast<SInt32>(::getuid()));
	EXPECT_EQ(group, static_cast<SInt32>(st.st_gid));
	EXPECT_EQ(perm & 07777, 0640);
	EXPECT_EQ(renamed.permissions(static_cast<SInt32*>(nullptr), nullptr, nullptr), 0);
	cstring ownerName("unchanged");
	perm = 0;
	EXPECT_EQ(renamed.permissions(&ownerName, nullptr, &perm), 0);
	EXPECT_EQ(perm & 07777, 0640);
	EXPECT_EQ(S(ownerName), "unchanged");
	EXPECT_EQ(missing.permissions(), 0);
	EXPECT_EQ(missing.permissions(&owner, &group, &perm), kFailure);
	EXPECT_EQ(renamed.set_permissions(0644), kFailure);
	EXPECT_EQ(renamed.permissions() & 07777, 0640);

	struct Bits {
		int who;
		SInt32 mode;
		bool r, w, x;
	};
	const std::vector<Bits> bits = {
		{cfile::owner_permission, 0644, true, true, false},
		{cfile::group_permission, 0644, true, false, false},
		{cfile::all_permission, 0644, true, false, false},
		{cfile::owner_permission, 0100, false, false, true},
		{cfile::group_permission, 0070, true, true, true},
		{cfile::all_permission, 0001, false, false, true},
		{4, 0777, false, false, false},
		{0, 0777, false, false, false},
	};
	for (const Bits& b : bits) {
		auto who = static_cast<cfile::permission_type>(b.who);
		EXPECT_EQ(cfile::can_read(who, b.mode), b.r) << b.who << " " << b.mode;
		EXPECT_EQ(cfile::can_write(who, b.mode), b.w) << b.who << " " << b.mode;
		EXPECT_EQ(cfile::can_execute(who, b.mode), b.x) << b.who << " " << b.mode;
	}

	// locks: one held by another process counts, one of our own does not
	std::string path = at("e.txt");
	EXPECT_FALSE(renamed.is_locked());
	int ready[2], done[2];
	ASSERT_EQ(::pipe(ready), 0);
	ASSERT_EQ(::pipe(done), 0);
	pid_t pid = ::fork();
	if (pid == 0) {
		int fd = ::open(path.c_str(), O_RDWR);
		struct flock fl;
		std::memset(&fl, 0, sizeof fl);
		fl.l_type = F_RDLCK;
		fl.l_whence = SEEK_SET;
		::fcntl(fd, F_SETLK, &fl);
		char c = 1;
		(void)!::write(ready[1], &c, 1);
		(void)!::read(done[0], &c, 1);
		::_exit(0);
	}
	char token = 0;
	ASSERT_EQ(::read(ready[0], &token, 1), 1);
	EXPECT_TRUE(renamed.is_locked());
	(void)!::write(done[1], &token, 1);
	::waitpid(pid, nullptr, 0);
	EXPECT_FALSE(renamed.is_locked());
	EXPECT_FALSE(missing.is_locked());
	for (int fd : {ready[0], ready[1], done[0], done[1]})
		::close(fd);
	int own = ::open(path.c_str(), O_RDWR);
	struct flock fl;
	std::memset(&fl, 0, sizeof fl);
	fl.l_type = F_WRLCK;
	fl.l_whence = SEEK_SET;
	ASSERT_EQ(::fcntl(own, F_SETLK, &fl), 0);
	EXPECT_FALSE(renamed.is_locked());
	::close(own);
}

TEST(cfile, FinderOperationsAreFixed)
{
	cfile f{cstring("/tmp/whatever")};
	EXPECT_FALSE(f.is_name_locked());
	EXPECT_FALSE(f.is_stationary());
	EXPECT_FALSE(f.is_has_custom_icon());
	EXPECT_FALSE(f.is_has_been_inited());
	EXPECT_EQ(f.set_visible(true), kNotPossibleHere);
	EXPECT_EQ(f.set_name_locked(true), kFailure);
	EXPECT_EQ(f.set_stationary(true), kFailure);
	EXPECT_EQ(f.set_has_custom_icon(true), kFailure);
	EXPECT_EQ(f.set_has_been_inited(true), kFailure);
	EXPECT_EQ(f.type(), 0u);
	EXPECT_EQ(f.creator(), 0u);
	EXPECT_EQ(f.set_type(1), 0);
	EXPECT_EQ(f.set_creator(1), 0);
	EXPECT_EQ(S(f.finder_comment()), "No finder comments on Linux");
	EXPECT_EQ(f.set_finder_comment(cstring("x")), 0);
	EXPECT_EQ(f.get_icon(), nullptr);
}
