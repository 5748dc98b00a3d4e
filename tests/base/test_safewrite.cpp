// Replacing files (base/safewrite.h): new files, kept permissions and owners,
// links written through, refused targets, failed writes that keep the old
// file, and the streaming form's commit and abort. No case may leave a
// temporary file.

#include "base/safewrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base_test_util.h"

namespace fs = std::filesystem;

namespace {

// The names in a folder, hidden ones included.
std::set<std::string> names_in(const std::string& folder)
{
	std::set<std::string> names;
	for (const auto& e : fs::directory_iterator(folder))
		names.insert(e.path().filename().string());
	return names;
}

mode_t mode_of(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The process's umask as the system reports it, read without changing it.
mode_t process_umask()
{
	std::string status = slurp("/proc/self/status");
	size_t at = status.find("Umask:");
	return at == std::string::npos ? 022 : static_cast<mode_t>(std::stoul(status.substr(at + 6), nullptr, 8));
}

// Runs body in a child whose files may not grow beyond 64 bytes; a write
// beyond that fails with EFBIG instead of a signal.
bool with_small_file_limit(const std::function<bool()>& body)
{
	return in_child([&] {
		::signal(SIGXFSZ, SIG_IGN);
		struct rlimit lim = {64, 64};
		return ::setrlimit(RLIMIT_FSIZE, &lim) == 0 && body();
	});
}

} // namespace

TEST(SafeWrite, OneRuleForEveryTarget)
{
	temp_folder dir("vomra-safewrite");
	const std::string d = dir.path();
	put(d + "/private", "old");
	::chmod((d + "/private").c_str(), 0600);
	put(d + "/setid", "old");
	::chmod((d + "/setid").c_str(), 04755);
	put(d + "/real", "old");
	fs::create_symlink("real", d + "/rel-link");
	fs::create_symlink(d + "/rel-link", d + "/chain");
	fs::create_symlink("made-by-link", d + "/dangling");
	fs::create_directory(d + "/folder");
	put(d + "/plain", "x");
	::mkfifo((d + "/pipe").c_str(), 0600);
	fs::create_symlink("loop-b", d + "/loop-a");
	fs::create_symlink("loop-a", d + "/loop-b");
	const mode_t fresh = 0666 & ~process_umask();

	struct row {
		const char* what;
		std::string path;
		int result;
		std::string written;  // the file that gets the content
		mode_t mode;          // its mode afterwards
	};
	const std::vector<row> rows = {
		{"new file", d + "/new", 0, d + "/new", fresh},
		{"replaced, 0600 kept", d + "/private", 0, d + "/private", 0600},
		{"set-id bits dropped", d + "/setid", 0, d + "/setid", 0755},
		{"relative link", d + "/rel-link", 0, d + "/real", 0},
		{"chain of links", d + "/chain", 0, d + "/real", 0},
		{"dangling link", d + "/dangling", 0, d + "/made-by-link", fresh},
		{"folder", d + "/folder", EISDIR, "", 0},
		{"parent is a file", d + "/plain/x", ENOTDIR, "", 0},
		{"missing folder", d + "/none/x", ENOENT, "", 0},
		{"pipe", d + "/pipe", EINVAL, "", 0},
		{"link loop", d + "/loop-a", ELOOP, "", 0},
		{"empty path", "", ENOENT, "", 0},
	};
	const std::set<std::string> before = names_in(d);
	std::set<std::string> expected = before;
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		EXPECT_EQ(safe_write_file(r.path, std::string("new ") + r.what), r.result);
		if (r.result != 0)
			continue;
		EXPECT_EQ(slurp(r.written), std::string("new ") + r.what);
		if (r.mode) {
			EXPECT_EQ(mode_of(r.written), r.mode);
		}
		expected.insert(fs::path(r.written).filename().string());
	}
	// Links stay links; the refused targets are untouched; no temporary file.
	for (const char* link : {"/rel-link", "/chain", "/dangling"})
		EXPECT_TRUE(fs::is_symlink(d + link)) << link;
	EXPECT_TRUE(fs::is_directory(d + "/folder"));
	EXPECT_EQ(slurp(d + "/plain"), "x");
	EXPECT_EQ(names_in(d), expected);
	EXPECT_EQ(names_in(d + "/folder").size(), 0u);
}

// Under link_rule::replace a link at the path is replaced by the new file,
// whatever it names; nothing is written where it points.
TEST(SafeWrite, ReplaceRuleNeverWritesThroughALink)
{
	temp_folder dir("vomra-safewrite");
	const std::string d = dir.path();
	fs::create_directory(d + "/outside");
	put(d + "/outside/victim", "old");
	::chmod((d + "/outside/victim").c_str(), 0600);
	fs::create_symlink(d + "/outside/victim", d + "/to-file");
	fs::create_symlink("outside/victim", d + "/relative");
	fs::create_symlink(d + "/outside/made", d + "/dangling");
	fs::create_symlink(d + "/outside", d + "/to-folder");
	const mode_t fresh = 0666 & ~process_umask();
	for (const char* name : {"/to-file", "/relative", "/dangling", "/to-folder"}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(safe_write_file(d + name, std::string("new"), link_rule::replace), 0);
		EXPECT_FALSE(fs::is_symlink(d + name));
		EXPECT_EQ(slurp(d + name), "new");
		EXPECT_EQ(mode_of(d + name), fresh);
	}
	EXPECT_EQ(slurp(d + "/outside/victim"), "old");
	EXPECT_EQ(names_in(d + "/outside"), std::set<std::string>{"victim"});
	// A plain file and the refused kinds fare as under the default rule.
	put(d + "/plain", "x");
	EXPECT_EQ(safe_write_file(d + "/plain", std::string("y"), link_rule::replace), 0);
	EXPECT_EQ(slurp(d + "/plain"), "y");
	EXPECT_EQ(safe_write_file(d + "/outside", std::string("y"), link_rule::replace), EISDIR);
	EXPECT_EQ(names_in(d), (std::set<std::string>{"outside", "to-file", "relative", "dangling", "to-folder", "plain"}));
}

TEST(SafeWrite, OwnerIsKeptWherePossible)
{
	if (::geteuid() != 0)
		GTEST_SKIP() << "only root may give files away";
	temp_folder dir("vomra-safewrite");
	std::string path = dir.path() + "/owned";
	put(path, "old");
	ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
	ASSERT_EQ(safe_write_file(path, "new"), 0);
	struct stat st;
	ASSERT_EQ(::stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, 65534u);
	EXPECT_EQ(st.st_gid, 65534u);
}

TEST(SafeWrite, FailedWritesKeepTheOldFile)
{
	temp_folder dir("vomra-safewrite");
	const std::string path = dir.path() + "/keep.txt";
	put(path, "OLD CONTENT");
	const std::string big(100000, 'n');
	const std::string small(100, 's');

	// The one-shot form; the streaming form through write(); through a stream
	// whose buffer holds everything until commit flushes it.
	EXPECT_TRUE(with_small_file_limit([&] { return safe_write_file(path, big) == EFBIG; }));
	EXPECT_TRUE(with_small_file_limit([&] {
		safe_writer w;
		return w.open(path) == 0 && w.write("ok") == 0 && w.write(big) == EFBIG && w.write("x") == EFBIG &&
			w.commit() == EFBIG && w.error() == EFBIG;
	}));
	EXPECT_TRUE(with_small_file_limit([&] {
		safe_writer w;
		if (w.open(path) != 0 || !w.stream("w"))
			return false;
		std::fputs(small.c_str(), w.stream());
		return w.commit() == EFBIG;
	}));
	EXPECT_EQ(slurp(path), "OLD CONTENT");
	EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"keep.txt"}));
}

TEST(SafeWrite, StreamingCommitAndAbort)
{
	temp_folder dir("vomra-safewrite");
	const std::string path = dir.path() + "/s.txt";
	put(path, "old");

	// Nothing changes before commit; the destructor and abort() give up.
	{
		safe_writer w;
		ASSERT_EQ(w.open(path), 0);
		EXPECT_EQ(w.write("dropped"), 0);
		EXPECT_EQ(names_in(dir.path()).size(), 2u);
		EXPECT_EQ(slurp(path), "old");
	}
	safe_writer w;
	ASSERT_EQ(w.open(path), 0);
	w.write("dropped");
	w.abort();
	EXPECT_EQ(w.commit(), EBADF);
	EXPECT_EQ(slurp(path), "old");

	// A failure found by the caller aborts the commit.
	ASSERT_EQ(w.open(path), 0);
	w.fail(EPIPE);
	EXPECT_EQ(w.commit(), EPIPE);
	EXPECT_EQ(slurp(path), "old");
	EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"s.txt"}));

	// Pieces, then commit; a writer can be used again.
	ASSERT_EQ(w.open(path), 0);
	EXPECT_EQ(w.target(), path);
	EXPECT_EQ(w.write("one "), 0);
	EXPECT_EQ(w.write(std::string("two\0", 4)), 0);
	EXPECT_EQ(w.commit(), 0);
	EXPECT_EQ(slurp(path), std::string("one two\0", 8));

	// A kept stream passes to the caller; its writes reach the new file.
	ASSERT_EQ(w.open(path), 0);
	std::fputs("kept ", w.stream("w"));
	FILE* kept = w.commit_keep_stream();
	ASSERT_NE(kept, nullptr);
	EXPECT_EQ(slurp(path), "kept ");
	std::fputs("after", kept);
	std::fclose(kept);
	EXPECT_EQ(slurp(path), "kept after");
	EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"s.txt"}));
}

// A write removes the temporary files that earlier writes of the same file
// left when their process was killed (kill -9): only those of processes that
// no longer exist, only of that file's name, only regular files.
TEST(SafeWrite, StaleTemporaryFilesOfDeadWritersGo)
{
	temp_folder dir("vomra-safewrite");
	const std::string path = dir.path() + "/doc.vezi";
	put(path, "old");
	// A process id that no longer exists: a child that has ended.
	const pid_t child = ::fork();
	if (child == 0)
		::_exit(0);
	ASSERT_GT(child, 0);
	int status = 0;
	ASSERT_EQ(::waitpid(child, &status, 0), child);
	const std::string dead = std::to_string(child), live = std::to_string(::getppid());
	put(dir.path() + "/.doc.vezi.tmp" + dead + "_1", "half");
	put(dir.path() + "/.doc.vezi.tmp" + dead + "_22", "half");
	put(dir.path() + "/.doc.vezi.tmp" + live + "_3", "busy");
	put(dir.path() + "/.other.vezi.tmp" + dead + "_1", "other");
	put(dir.path() + "/.doc.vezi.tmp" + dead + "_x", "not ours");
	fs::create_directory(dir.path() + "/.doc.vezi.tmp" + dead + "_4");
	ASSERT_EQ(safe_write_file(path, std::string("new")), 0);
	EXPECT_EQ(slurp(path), "new");
	EXPECT_EQ(names_in(dir.path()),
		(std::set<std::string>{"doc.vezi", ".doc.vezi.tmp" + live + "_3", ".other.vezi.tmp" + dead + "_1",
			".doc.vezi.tmp" + dead + "_x", ".doc.vezi.tmp" + dead + "_4"}));
}
