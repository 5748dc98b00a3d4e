#include "base/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
	if (watched_stat(path, st) != 0)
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
		const int e = errno;
		::close(fd);
		errno = e;
	}
	return f;
}

std::string reason(int error)
{
	if (error == EISDIR)
		return "it is a folder";
	if (error == EINVAL)
		return "it is not a regular file";
	return std::strerror(error);
}

}  // namespace regular_file
