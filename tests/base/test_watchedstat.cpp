// The kept answers of watched_stat: after every kind of change made to a
// file, to a folder above it or to a folder's entries, the next look gives
// what a fresh stat gives; paths through a link, relative or unnormal paths
// and file systems whose changes are not reported are never kept.

#include "base/watchedstat.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/safewrite.h"
#include "base_test_util.h"

namespace {

// Whether answers below folder can be kept here: every folder from "/" down
// is no link and on a file system that reports its changes.
bool keepable_below(const std::string& folder)
{
	for (std::string p = folder;; p = p.substr(0, std::max<size_t>(p.rfind('/'), 1))) {
		struct stat st {};
		struct statfs fs {};
		if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::statfs(p.c_str(), &fs) != 0 ||
			!watched_stat_rules::reported_kind(static_cast<long>(fs.f_type)))
			return false;
		if (p == "/")
			return true;
	}
}

// The answer of a look equals that of ::stat: the same result, the same
// error, the same file with the same size, mode, links and times.
void expect_same(const std::string& path, const struct stat& fresh, int freshRc, int freshErr,
	const std::function<int(struct stat&)>& look)
{
	struct stat kept {};
	errno = 0;
	const int keptRc = look(kept);
	const int keptErr = keptRc != 0 ? errno : 0;
	ASSERT_EQ(keptRc, freshRc) << path;
	EXPECT_EQ(keptErr, freshErr) << path;
	if (freshRc != 0)
		return;
	EXPECT_EQ(kept.st_dev, fresh.st_dev) << path;
	EXPECT_EQ(kept.st_ino, fresh.st_ino) << path;
	EXPECT_EQ(kept.st_mode, fresh.st_mode) << path;
	EXPECT_EQ(kept.st_nlink, fresh.st_nlink) << path;
	EXPECT_EQ(kept.st_uid, fresh.st_uid) << path;
	EXPECT_EQ(kept.st_size, fresh.st_size) << path;
	EXPECT_EQ(kept.st_mtim.tv_sec, fresh.st_mtim.tv_sec) << path;
	EXPECT_EQ(kept.st_mtim.tv_nsec, fresh.st_mtim.tv_nsec) << path;
	EXPECT_EQ(kept.st_ctim.tv_sec, fresh.st_ctim.tv_sec) << path;
	EXPECT_EQ(kept.st_ctim.tv_nsec, fresh.st_ctim.tv_nsec) << path;
}

// The answer of watched_stat, and of a look through held when given,
// equals that of ::stat.
void expect_same_as_stat(const std::string& path, watched_entry* held = nullptr)
{
	struct stat fresh {};
	errno = 0;
	const int freshRc = ::stat(path.c_str(), &fresh);
	const int freshErr = freshRc != 0 ? errno : 0;
	expect_same(path, fresh, freshRc, freshErr, [&](struct stat& st) { return watched_stat(path, st); });
	if (held) {
		expect_same(path, fresh, freshRc, freshErr, [&](struct stat& st) { return watched_stat(path, st, *held); });
		EXPECT_EQ(watched_is_folder(path, *held), freshRc == 0 && S_ISDIR(fresh.st_mode)) << path;
	}
}

// Sets the access and modification times of path (as touch does).
void set_times(const std::string& path)
{
	const timespec times[2] = {{1000000, 5}, {1000000, 7}};
	ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Puts another file of the same size in place of d/a/f.txt by a rename.
void rename_another_over(const std::string& d)
{
	put(d + "/a/new.txt", "12345");
	ASSERT_EQ(::rename((d + "/a/new.txt").c_str(), (d + "/a/f.txt").c_str()), 0);
}

}  // namespace

TEST(WatchedStat, NormalPaths)
{
	const struct {
		std::string path;
		bool normal;
	} rows[] = {
		{"/", true},
		{"/a", true},
		{"/a/b.xml", true},
		{"/a/.b/c..", true},
		{"", false},
		{"a/b", false},
		{"//a", false},
		{"/a//b", false},
		{"/a/", false},
		{"/./a", false},
		{"/a/.", false},
		{"/a/../b", false},
		{"/a/..", false},
		{std::string("/a\0b", 4), false},
	};
	for (const auto& r : rows)
		EXPECT_EQ(watched_stat_rules::normal_path(r.path), r.normal) << r.path;
}

TEST(WatchedStat, ReportedKinds)
{
	const struct {
		long kind;
		bool reported;
	} rows[] = {
		{EXT4_SUPER_MAGIC, true},
		{XFS_SUPER_MAGIC, true},
		{static_cast<long>(BTRFS_SUPER_MAGIC), true},
		{TMPFS_MAGIC, true},
		{static_cast<long>(F2FS_SUPER_MAGIC), true},
		{NFS_SUPER_MAGIC, false},
		{SMB_SUPER_MAGIC, false},
		{static_cast<long>(CIFS_SUPER_MAGIC), false},
		{FUSE_SUPER_MAGIC, false},
		{OVERLAYFS_SUPER_MAGIC, false},
		{PROC_SUPER_MAGIC, false},
		{0, false},
	};
	for (const auto& r : rows)
		EXPECT_EQ(watched_stat_rules::reported_kind(r.kind), r.reported) << std::hex << r.kind;
}

TEST(WatchedStat, ChangesAreSeenAtTheNextLook)
{
	// Each row: the path looked at (below the row's folder), the change,
	// and whether the path can be kept (a path through a link never is).
	const struct {
		const char* what;
		std::string path;
		std::function<void(const std::string&)> change;
		bool keptBefore;
	} rows[] = {
		{"write in place, same size", "/a/f.txt",
			[](const std::string& d) {
				const int fd = ::open((d + "/a/f.txt").c_str(), O_WRONLY);
				ASSERT_EQ(::pwrite(fd, "abcde", 5, 0), 5);
				::close(fd);
			},
			true},
		{"truncate", "/a/f.txt", [](const std::string& d) { ASSERT_EQ(::truncate((d + "/a/f.txt").c_str(), 2), 0); },
			true},
		{"chmod", "/a/f.txt", [](const std::string& d) { ASSERT_EQ(::chmod((d + "/a/f.txt").c_str(), 0600), 0); },
			true},
		{"touch", "/a/f.txt", [](const std::string& d) { set_times(d + "/a/f.txt"); }, true},
		{"another file renamed over it", "/a/f.txt", rename_another_over, true},
		{"another file renamed over it while a second link holds it", "/a/f.txt",
			[](const std::string& d) {
				ASSERT_EQ(::link((d + "/a/f.txt").c_str(), (d + "/h.txt").c_str()), 0);
				rename_another_over(d);
			},
			true},
		{"unlinked and made again", "/a/f.txt",
			[](const std::string& d) {
				ASSERT_EQ(::unlink((d + "/a/f.txt").c_str()), 0);
				put(d + "/a/f.txt", "other text");
			},
			true},
		{"unlinked", "/a/f.txt", [](const std::string& d) { ASSERT_EQ(::unlink((d + "/a/f.txt").c_str()), 0); },
			true},
		{"renamed away", "/a/f.txt",
			[](const std::string& d) {
				ASSERT_EQ(::rename((d + "/a/f.txt").c_str(), (d + "/a/g.txt").c_str()), 0);
			},
			true},
		{"a second link made elsewhere", "/a/f.txt",
			[](const std::string& d) { ASSERT_EQ(::link((d + "/a/f.txt").c_str(), (d + "/h.txt").c_str()), 0); },
			true},
		{"the folder above renamed and another put in its place", "/a/f.txt",
			[](const std::string& d) {
				ASSERT_EQ(::rename((d + "/a").c_str(), (d + "/b").c_str()), 0);
				ASSERT_EQ(::mkdir((d + "/a").c_str(), 0755), 0);
				put(d + "/a/f.txt", "12");
			},
			true},
		{"a folder's mode changed", "/a", [](const std::string& d) { ASSERT_EQ(::chmod((d + "/a").c_str(), 0700), 0); },
			true},
		{"a folder's times set", "/a", [](const std::string& d) { set_times(d + "/a"); }, true},
		{"many entries made before the file is written", "/a/f.txt",
			[](const std::string& d) {
				// More events than one read takes.
				for (int i = 0; i < 1000; ++i)
					put(d + "/a/entry-with-a-long-name-" + std::to_string(i), "");
				put(d + "/a/f.txt", "another size");
			},
			true},
		{"a folder gaining an entry", "/a", [](const std::string& d) { put(d + "/a/new.txt", "x"); }, true},
		{"a folder losing an entry", "/a",
			[](const std::string& d) { ASSERT_EQ(::unlink((d + "/a/f.txt").c_str()), 0); }, true},
		{"a folder gaining a folder", "/a",
			[](const std::string& d) { ASSERT_EQ(::mkdir((d + "/a/sub").c_str(), 0755), 0); }, true},
		{"a link on the way retargeted", "/link/f.txt",
			[](const std::string& d) {
				ASSERT_EQ(::mkdir((d + "/c").c_str(), 0755), 0);
				put(d + "/c/f.txt", "another size");
				ASSERT_EQ(::symlink((d + "/c").c_str(), (d + "/link2").c_str()), 0);
				ASSERT_EQ(::rename((d + "/link2").c_str(), (d + "/link").c_str()), 0);
			},
			false},
		{"a link to the file retargeted", "/flink",
			[](const std::string& d) {
				put(d + "/other.txt", "another size");
				ASSERT_EQ(::unlink((d + "/flink").c_str()), 0);
				ASSERT_EQ(::symlink((d + "/other.txt").c_str(), (d + "/flink").c_str()), 0);
			},
			false},
		{"the file's target written through a link", "/flink",
			[](const std::string& d) { put(d + "/a/f.txt", "longer than before"); }, false},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.what);
		temp_folder dir("watchedstat");
		ASSERT_FALSE(dir.path().empty());
		const std::string d = dir.path();
		ASSERT_EQ(::mkdir((d + "/a").c_str(), 0755), 0);
		put(d + "/a/f.txt", "12345");
		ASSERT_EQ(::symlink((d + "/a").c_str(), (d + "/link").c_str()), 0);
		ASSERT_EQ(::symlink((d + "/a/f.txt").c_str(), (d + "/flink").c_str()), 0);
		const bool keepable = keepable_below(d) && r.keptBefore;
		const std::string path = d + r.path;
		// Looks through a held entry answer as the others.
		watched_entry held;
		// The folder is followed first as one on the way to a file.
		expect_same_as_stat(d + "/a/f.txt", &held);

		expect_same_as_stat(path, &held);
		EXPECT_EQ(watched_stat_rules::kept(path), keepable);
		// A second look gives the kept answer.
		expect_same_as_stat(path, &held);
		r.change(d);
		EXPECT_FALSE(watched_stat_rules::kept(path));
		expect_same_as_stat(path, &held);
		// The answer after the change is kept again where it is there.
		struct stat st {};
		const bool there = ::stat(path.c_str(), &st) == 0;
		EXPECT_EQ(watched_stat_rules::kept(path), keepable && there);
		expect_same_as_stat(path, &held);
		// And a later change of what the path names now is seen too.
		if (there && S_ISDIR(st.st_mode))
			put(path + "/later.txt", "x");
		else if (there)
			std::ofstream(path, std::ios::binary | std::ios::app) << "later";
		EXPECT_FALSE(watched_stat_rules::kept(path));
		expect_same_as_stat(path, &held);
	}
}

TEST(WatchedStat, KeepsTheCallersErrnoAndFollowsNothingElse)
{
	temp_folder dir("watchedstat");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	put(d + "/f.txt", "text");
	ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
	struct stat st {};
	ASSERT_EQ(watched_stat(d + "/f.txt", st), 0);
	errno = EBADF;
	ASSERT_EQ(watched_stat(d + "/f.txt", st), 0);
	EXPECT_EQ(errno, EBADF);

	// Missing files, other kinds of files, unnormal or relative paths and
	// file systems that do not report their changes are looked at each time.
	const std::string rows[] = {
		d + "/missing",
		d + "/f.txt/below",
		d + "/pipe",
		d + "//f.txt",
		d + "/./f.txt",
		d + "/../" + d.substr(d.rfind('/') + 1) + "/f.txt",
		"/proc/self/status",
		"/dev/null",
		"f.txt",
		"",
	};
	for (const std::string& path : rows) {
		expect_same_as_stat(path);
		expect_same_as_stat(path);
		EXPECT_FALSE(watched_stat_rules::kept(path)) << path;
	}
	// A child made by fork looks at every path itself.
	EXPECT_EQ(watched_stat_rules::kept(d + "/f.txt"), keepable_below(d));
	EXPECT_TRUE(in_child([&] {
		struct stat mine {};
		return !watched_stat_rules::kept(d + "/f.txt") && watched_stat(d + "/f.txt", mine) == 0 &&
			mine.st_size == 4;
	}));
}

TEST(WatchedStat, AnswersPastTheLimitStartAfresh)
{
	temp_folder dir("watchedstat");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	const size_t count = watched_stat_rules::kMaxWatchedPaths + 8;
	std::vector<std::string> files;
	for (size_t i = 0; i < count; ++i) {
		files.push_back(d + "/f" + std::to_string(i));
		put(files.back(), "x");
	}
	// Entries held from before the limit was reached: the first, middle and
	// last file's.
	const size_t picked[3] = {0, count / 2, count - 1};
	watched_entry held[3];
	for (size_t i = 0; i < 3; ++i)
		expect_same_as_stat(files[picked[i]], &held[i]);
	for (const std::string& f : files)
		expect_same_as_stat(f);
	// The first ones were dropped when the limit was reached, the last are
	// kept (where the kernel grants the watches); each answer follows a
	// change.
	long watches = 0;
	std::ifstream("/proc/sys/fs/inotify/max_user_watches") >> watches;
	const bool keepable = keepable_below(d) && watches > 4 * static_cast<long>(count);
	EXPECT_FALSE(watched_stat_rules::kept(files.front()));
	if (keepable) {
		EXPECT_TRUE(watched_stat_rules::kept(files.back()));
	}
	for (size_t i = 0; i < 3; ++i) {
		const std::string& f = files[picked[i]];
		expect_same_as_stat(f, &held[i]);
		put(f, "longer");
		expect_same_as_stat(f, &held[i]);
	}
}

TEST(WatchedStat, ThreadsLookAtOnceWhileAFileChanges)
{
	temp_folder dir("watchedstat");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	const std::string files[] = {d + "/one", d + "/two"};
	for (const std::string& f : files)
		put(f, "x");
	std::atomic<bool> done{false};
	std::atomic<int> failed{0};
	// One entry held by all threads for both files in turn.
	watched_entry shared;
	std::vector<std::thread> lookers;
	for (int t = 0; t < 4; ++t)
		lookers.emplace_back([&, t] {
			while (!done.load()) {
				for (const std::string& f : files) {
					struct stat st {};
					const int rc = t % 2 == 0 ? watched_stat(f, st) : watched_stat(f, st, shared);
					if (rc != 0 || !S_ISREG(st.st_mode))
						++failed;
				}
			}
		});
	for (int i = 0; i < 200; ++i)
		put(files[0], std::string(static_cast<size_t>(i % 7) + 1, 'y'));
	done = true;
	for (std::thread& t : lookers)
		t.join();
	EXPECT_EQ(failed.load(), 0);
	for (const std::string& f : files)
		expect_same_as_stat(f, &shared);
}

TEST(WatchedStat, ChangesMadeElsewhereAreSeenAtTheNextLook)
{
	temp_folder dir("watchedstat");
	ASSERT_FALSE(dir.path().empty());
	const std::string f = dir.path() + "/f.txt";
	const bool keepable = keepable_below(dir.path());
	// Each row changes the file from outside this thread, and this thread
	// looks right after it has waited for that.
	const std::vector<std::pair<const char*, std::function<void()>>> rows = {
		{"a program run and waited for",
			[&] {
				const std::string cmd = "printf abc >> '" + f + "'";
				ASSERT_EQ(std::system(cmd.c_str()), 0);
			}},
		{"a child made by fork alone",
			[&] {
				const pid_t child = ::fork();
				ASSERT_GE(child, 0);
				if (child == 0) {
					const int fd = ::open(f.c_str(), O_WRONLY | O_APPEND);
					const bool ok = fd >= 0 && ::write(fd, "de", 2) == 2;
					::_exit(ok ? 0 : 1);
				}
				int status = 0;
				ASSERT_EQ(::waitpid(child, &status, 0), child);
				ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
			}},
		{"a safe write on another thread",
			[&] { std::thread([&] { EXPECT_EQ(safe_write_file(f, std::string("written")), 0); }).join(); }},
		{"a plain write on another thread, told",
			[&] {
				std::thread([&] {
					std::ofstream(f, std::ios::app) << "told";
					watched_stat_take_news();
				}).join();
			}},
	};
	put(f, "x");
	for (const auto& [what, change] : rows) {
		SCOPED_TRACE(what);
		expect_same_as_stat(f);
		expect_same_as_stat(f);
		if (keepable) {
			EXPECT_TRUE(watched_stat_rules::kept(f));
		}
		struct stat before {};
		ASSERT_EQ(::stat(f.c_str(), &before), 0);
		change();
		struct stat st {};
		ASSERT_EQ(watched_stat(f, st), 0);
		// Every change leaves the file another size.
		EXPECT_NE(st.st_size, before.st_size);
		expect_same_as_stat(f);
	}
}

TEST(WatchedStat, AMountOnTheWayIsSeenAtTheNextLook)
{
	// The mount table followed is the one of the first look: the test runs in
	// a process of its own that looks only after it has a namespace of its
	// own.
	static const char kInner[] = "WATCHEDSTAT_MOUNT_TEST";
	if (!std::getenv(kInner)) {
		char self[PATH_MAX] = {};
		ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
		const std::string cmd = std::string(kInner) + "=1 '" + self +
			"' --gtest_filter=WatchedStat.AMountOnTheWayIsSeenAtTheNextLook >/dev/null";
		EXPECT_EQ(std::system(cmd.c_str()), 0);
		return;
	}
	temp_folder dir("watchedstat");
	ASSERT_FALSE(dir.path().empty());
	const std::string d = dir.path();
	ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0755), 0);
	const std::string f = d + "/sub/f.txt";
	put(f, "below");
	// A mount of this process's own: in a namespace of its own, whose mounts
	// reach no other.
	if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
		GTEST_SKIP() << "no mount namespace of its own here";
	expect_same_as_stat(f);
	expect_same_as_stat(f);
	if (keepable_below(d)) {
		EXPECT_TRUE(watched_stat_rules::kept(f));
	}
	// A file system mounted over the folder hides the file; unmounted, the
	// file is back.
	ASSERT_EQ(::mount("none", (d + "/sub").c_str(), "tmpfs", 0, nullptr), 0);
	struct stat st {};
	EXPECT_NE(watched_stat(f, st), 0);
	expect_same_as_stat(f);
	ASSERT_EQ(::umount((d + "/sub").c_str()), 0);
	expect_same_as_stat(f);
	EXPECT_EQ(watched_stat(f, st), 0);
	EXPECT_EQ(st.st_size, 5);
}
