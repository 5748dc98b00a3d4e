#pragma once
// watchedstat: the answer of stat for a path asked for again and again (a
// data file, a script, a picture), kept while the kernel tells of no change
// to the file or to any folder on its way.
//
// The answer of a path is kept only when the path is absolute and lexically
// normal (no ".", "..", "//" or trailing "/"), when no part of it is a
// symbolic link, when the file and every folder above it are on a local file
// system whose changes inotify reports (ext2/3/4, xfs, btrfs, tmpfs, f2fs),
// and only for a regular file or a folder that is there. Every other path,
// a missing file included, is looked at with a plain stat at every call.
//
// A kept answer is dropped when inotify tells of a change to the file itself
// (a write, a truncation, attributes, times, links, a move or deletion), of a
// change of a name on the way (a folder above it renamed, removed or replaced,
// the file renamed over or unlinked and made again), of a change of the
// folder's entries for a folder, or of a change of the mount table; the next
// call looks at the file again. Not followed: changes made through a memory
// mapping (the kernel reports none), the permissions of the folders above
// (a path once searchable is taken to stay so), and the access time (that of
// the look kept: a read alone does not drop the answer).
//
// At most kMaxWatchedPaths paths (the folders on the way included) are
// followed: the path that would pass them is looked at with plain stat and
// all are dropped, to be followed afresh as they are asked for again. A path
// the kernel refuses a watch for is looked at with plain stat.
// A child process made by fork alone uses plain stat.
//
// The kernel's news is taken in at every look. On the main thread a look
// asks the kernel only when it has news: it posts that into memory shared
// with the process (an io_uring poll), at the latest when the main thread
// next returns from the kernel, so that the main thread's own changes and
// those made before anything it waited for in the kernel are seen at its
// next look. A change made on another thread is told with
// watched_stat_take_news when the thread that made it is done (the
// safe-write helper does so for every file it writes). Where the kernel
// gives no such ring, and on every other thread, a look asks every time.
//
// Threads: any (one lock).

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// As ::stat(fullpath.c_str(), &st): 0 with st filled, or -1 with errno set.
int watched_stat(const std::string& fullpath, struct stat& st);

// The next look on any thread asks the kernel for its news: for work done on
// another thread than the main one that may have changed files (a script
// job on a thread of its own, a download, a file written).
void watched_stat_take_news();

// A caller's hold on the entry of a path it asks for again and again: a
// look through it goes to the entry of the path it last led to without
// searching the paths followed. It changes nothing in the answer: a look
// for another path, or after that entry was dropped, searches as before
// and holds the entry found. Any number may be held; a copy holds the same;
// it is read and set under the looks' lock, so threads may share one.
class watched_entry {
private:
	friend class watched_entry_access;
	void* fNode = nullptr;
	std::uint64_t fRound = 0;
};

// As watched_stat(fullpath, st), held by entry.
int watched_stat(const std::string& fullpath, struct stat& st, watched_entry& entry);

// As cfile(fullpath).is_folder(): whether fullpath names a folder (a link
// to one included).
bool watched_is_folder(const std::string& fullpath);
// As watched_is_folder(fullpath), held by entry.
bool watched_is_folder(const std::string& fullpath, watched_entry& entry);

namespace watched_stat_rules {

// The most paths followed at once.
inline constexpr std::size_t kMaxWatchedPaths = 4096;

// Whether path is absolute and lexically normal, so that its text names its
// place: "/" or "/a/b" with no empty, "." or ".." part and no NUL.
bool normal_path(std::string_view path);

// Whether a file system of this statfs kind reports every change through
// inotify (a local one of a known kind).
bool reported_kind(long fsKind);

// Whether an answer for fullpath is kept now (changes reported so far are
// taken in first). For tests.
bool kept(const std::string& fullpath);

}  // namespace watched_stat_rules
