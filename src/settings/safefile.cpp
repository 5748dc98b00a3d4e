#include "settings/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "base/cfile.h"

namespace {

std::atomic<unsigned long> stTempCounter{ 0 };

std::string folder_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int make_parent_folders(const cstring& path)
{
	std::string full = cfile(path).fullpath();
	std::string folder = folder_of(full);
	if (folder == "." || folder == "/")
		return 0;
	return cfile::make_path(folder);
}

int write_file_replacing(const cstring& path, const std::string& content)
{
	std::string target = cfile(path).fullpath();
	if (target.empty())
		return ENOENT;
	struct stat st;
	if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
		return EISDIR;
	std::string folder = folder_of(target);
	std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);

	std::string temp;
	int fd = -1;
	for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
		temp = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++stTempCounter);
		fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
		if (fd < 0 && errno != EEXIST)
			return errno;
	}
	if (fd < 0)
		return EEXIST;

	int err = 0;
	size_t done = 0;
	while (done < content.size()) {
		ssize_t n = ::write(fd, content.data() + done, content.size() - done);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			err = errno;
			break;
		}
		done += static_cast<size_t>(n);
	}
	if (::close(fd) != 0 && !err)
		err = errno;
	if (!err && ::rename(temp.c_str(), target.c_str()) != 0)
		err = errno;
	if (err)
		::unlink(temp.c_str());
	return err;
}
