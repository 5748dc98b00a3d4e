#pragma once
// safewrite: replacing a file so that a failed write never leaves half a file.
// Every writer of files that matter goes through here, under one rule:
//
// - Links: a symbolic link at the path is followed (through a chain of up to
//   40 links, relative ones read from the link's own folder) and the file it
//   finally names is replaced; the links stay as they are. A dangling link
//   gets the file it names.
//   A writer asked for link_rule::replace (a file of a folder that outside
//   input names, such as a download into a document's link folder) never
//   writes through a link: a link at the path is itself replaced by the new
//   file and the file it named stays as it was.
// - Temporary file: the content goes into a new hidden file
//   ".<name>.tmp<pid>_<n>" in the folder of that final file, created with
//   O_CREAT | O_EXCL | O_NOFOLLOW (never through an existing name or a link).
// - Permissions: the new file gets the permission bits (read, write, execute
//   of user, group and others; set-id bits are not carried over) and, where
//   the process may give them, the owner and group of the file it replaces.
//   A new file gets 0666 less the process's umask, applied by the system at
//   creation; the umask is only read, never changed.
// - Stale files: a write first removes the temporary files of earlier writes
//   of the same final file whose process no longer exists (killed before it
//   could clean up); only regular files of that name pattern are removed.
// - Completion: every write, the flush, fsync and close are checked; only
//   then is the temporary file renamed over the final file.
// - Failure: the temporary file is removed, the old file stays as it was and
//   the error number (errno) is returned. EISDIR when the final file is a
//   folder, EINVAL when it is another kind of non-regular file (a device, a
//   pipe, a socket: such a file cannot be replaced), ELOOP for a chain of
//   more than 40 links; the folder must exist (ENOENT, ENOTDIR otherwise).
//
// Threads: any; writers are not shared between threads. The only shared state
// is an atomic counter for the temporary names.

#include <cstddef>
#include <cstdio>
#include <string>

// The file a write to path replaces: path with every link followed. 0 with
// target set; ELOOP or the error of reading a link otherwise.
int safe_write_target(const std::string& path, std::string& target);

// What a write does with a symbolic link at the path itself (see Links).
enum class link_rule { follow, replace };

// One-shot form: replaces the file at path by one holding the bytes given.
// 0 or the error number.
int safe_write_file(const std::string& path, const void* data, size_t size, link_rule links = link_rule::follow);
int safe_write_file(const std::string& path, const std::string& content, link_rule links = link_rule::follow);

// Streaming form: open, write pieces, then commit or abort. A writer that is
// destroyed before commit aborts. After the first error every later call
// fails with that error and commit aborts.
class safe_writer {
public:
	safe_writer() = default;
	~safe_writer();
	safe_writer(const safe_writer&) = delete;
	safe_writer& operator=(const safe_writer&) = delete;

	// Makes the temporary file for path. 0 or the error number.
	int open(const std::string& path, link_rule links = link_rule::follow);
	bool is_open() const { return fFd >= 0; }
	// Appends bytes to the temporary file. 0 or the error number.
	int write(const void* data, size_t size);
	int write(const std::string& text) { return write(text.data(), text.size()); }
	// A stdio stream over the temporary file (mode "w" or "wb"), owned by the
	// writer; from then on write() goes through it, and commit flushes it.
	// Null when no stream can be made (the writer then holds the error).
	FILE* stream(const char* mode = "wb");
	// The temporary file's descriptor, owned by the writer, for a child
	// process to write into; -1 when not open.
	int fd() const { return fFd; }
	// Records a failure found by the caller (a child that wrote into fd()
	// failed): commit then aborts and answers err.
	void fail(int err);
	// Flushes, fsyncs and closes the temporary file and renames it over the
	// target. 0 or the error number; on an error the temporary file is gone
	// and the old file stays.
	int commit();
	// As commit, but the stream stays open and passes to the caller, who
	// closes it; writes after this reach the replaced file. Null on an error
	// (then as commit on an error).
	FILE* commit_keep_stream();
	// Removes the temporary file; the old file stays. Nothing when not open.
	void abort();

	// The first error, 0 when none.
	int error() const { return fError; }
	// The file being replaced (links followed under link_rule::follow);
	// empty before open.
	const std::string& target() const { return fTarget; }

private:
	int finish(bool keepStream);

	std::string fTarget;
	std::string fTemp;
	int fTempSlot = -1;  // the temporary file's entry in the signal-cleanup list
	int fFd = -1;
	FILE* fStream = nullptr;
	int fError = 0;
};
