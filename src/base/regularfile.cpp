/*
 * Opens and reads files only after making sure that they are regular ones. The calls build on each
 * other: check looks at the path, open_read repeats the test on the descriptor, open_sized adds
 * the size bound, and read_all fetches the bytes through read_sized. Functions that return a
 * descriptor or stream report failure through errno, the others return the error number.
 */
#include "base/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/runlimits.h"
#include "base/watchedstat.h"

namespace {

int kind_error(const struct stat& st)
{
	if (S_ISREG(st.st_mode))
		return 0;
	return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

namespace regular_file {

int check(const std::string& path)
{
	struct stat st {};
	if (path.empty())
		return ENOENT;
	// Mostly the file checked last (the look is held for any thread).
	static watched_entry look;
	if (watched_stat(path, st, look) != 0)
		return errno;
	return kind_error(st);
}

int open_read(const std::string& path)
{
	if (const int e = check(path)) {
		errno = e;
		return -1;
	}
	const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return -1;
	struct stat st {};
	int e = ::fstat(fd, &st) != 0 ? errno : kind_error(st);
	if (e == 0) {
		// Nonblocking mode was needed only for the open; it is removed once the kind is known, so
		// callers get ordinary blocking reads.
		const int flags = ::fcntl(fd, F_GETFL);
		if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
			e = errno;
	}
	if (e != 0) {
		::close(fd);
		errno = e;
		return -1;
	}
	return fd;
}

std::FILE* fopen_read(const std::string& path)
{
	const int fd = open_read(path);
	if (fd < 0)
		return nullptr;
	std::FILE* f = ::fdopen(fd, "rb");
	if (!f) {
		// A failed fdopen leaves the descriptor with us, and close may change errno, so the error
		// is saved first.
		const int e = errno;
		::close(fd);
		errno = e;
	}
	return f;
}

int open_sized(const std::string& path, int64_t most, size_t& size)
{
	size = 0;
	const int fd = open_read(path);
	if (fd < 0)
		return -1;
	struct stat st {};
	int e = ::fstat(fd, &st) != 0 ? errno : 0;
	// The bound is inclusive: with most at 10, a file of 10 bytes passes and one of 11 gives
	// EFBIG.
	if (e == 0 && (st.st_size < 0 || st.st_size > most))
		e = EFBIG;
	if (e != 0) {
		::close(fd);
		errno = e;
		return -1;
	}
	size = static_cast<size_t>(st.st_size);
	return fd;
}

// Takes over fd and closes it on success and failure alike, so the caller must not close it again.
// Short reads are joined: 4 bytes and then 6 fill a size of 10.
int read_sized(int fd, char* data, size_t size, size_t& got)
{
	got = 0;
	int e = 0;
	while (got < size) {
		const ssize_t n = ::read(fd, data + got, size - got);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0) {
			e = errno;
			break;
		}
		if (n == 0)
			break;  // the file was cut while it was read: what it held
		got += static_cast<size_t>(n);
	}
	::close(fd);
	return e;
}

int read_all(const std::string& path, std::string& out, int64_t most)
{
	out.clear();
	size_t size = 0;
	const int fd = open_sized(path, most > 0 ? most : limit_of(run_limit::xml_bytes), size);
	if (fd < 0)
		return errno;
	// Room for the bytes and a terminator that parsers may add.
	out.resize(size);
	out.reserve(size + 1);
	size_t got = 0;
	if (const int e = read_sized(fd, out.data(), size, got)) {
		std::string().swap(out);
		return e;
	}
	out.resize(got);
	return 0;
}

int read_all(const std::string& path, std::string& out, run_limit which)
{
	return read_all(path, out, limit_of(which));
}

std::string reason(int error, run_limit which)
{
	if (error == EISDIR)
		return "it is a folder";
	if (error == EINVAL)
		return "it is not a regular file";
	if (error == EFBIG)
		return "it is larger than " + std::to_string(limit_of(which)) + " bytes (" + limit_variable(which) + ")";
	return std::strerror(error);
}

}  // namespace regular_file
