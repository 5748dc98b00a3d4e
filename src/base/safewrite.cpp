// safewrite: the one way files that matter are replaced (see safewrite.h).

#include "base/safewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "base/tempfiles.h"
#include "base/watchedstat.h"

namespace {

const int kMaxLinks = 40;
// Room for ".", ".tmp", the pid and the counter within a 255-byte name.
const size_t kMaxTempBase = 200;

std::atomic<unsigned long> stTempCounter{0};

std::string folder_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// --- the temporary files' lifetime ---
// The one place where a temporary path comes into being (create_temp) and
// goes, removed (remove_temp) or renamed into place (release_temp); each is
// listed for the signal cleanup while it exists.

// The process id of a temporary name ".<base>.tmp<pid>_<n>" of base, or 0
// when name is no such name.
long temp_owner(const std::string& name, const std::string& base)
{
	const std::string prefix = "." + base + ".tmp";
	if (name.compare(0, prefix.size(), prefix) != 0)
		return 0;
	size_t i = prefix.size();
	long pid = 0;
	size_t digits = 0;
	for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10; ++i, ++digits)
		pid = pid * 10 + (name[i] - '0');
	if (digits == 0 || i >= name.size() || name[i] != '_' || ++i == name.size())
		return 0;
	for (; i < name.size(); ++i)
		if (name[i] < '0' || name[i] > '9')
			return 0;
	return pid;
}

// Removes the temporary files of earlier writes of target that a process
// killed without a chance to clean up (kill -9, a power cut) left beside
// it: only regular files of that name whose process no longer exists.
void remove_stale_temps(const std::string& target)
{
	const std::string folder = folder_of(target);
	const std::string base = name_of(target).substr(0, kMaxTempBase);
	DIR* dir = ::opendir(folder.c_str());
	if (!dir)
		return;
	while (const dirent* e = ::readdir(dir)) {
		const std::string name = e->d_name;
		const long pid = temp_owner(name, base);
		if (pid <= 0 || pid == static_cast<long>(::getpid()))
			continue;
		if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
			continue;
		const std::string path = folder + "/" + name;
		struct stat st;
		if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
			::unlink(path.c_str());
	}
	::closedir(dir);
}

// A new temporary file beside the final file target: its descriptor, or
// -errno. temp receives its path.
// The path is listed for the signal cleanup (tempfiles) before the file
// exists and stays listed until it is removed or renamed, so no signal can
// leave it behind; slot receives its entry.
int create_temp(const std::string& target, mode_t mode, std::string& temp, int& slot)
{
	remove_stale_temps(target);
	std::string folder = folder_of(target);
	std::string base = name_of(target).substr(0, kMaxTempBase);
	for (int attempt = 0; attempt < 100; ++attempt) {
		std::string candidate = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "_" +
			std::to_string(++stTempCounter);
		slot = tempfiles::add(candidate);
		int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
		if (fd >= 0) {
			temp = candidate;
			return fd;
		}
		int err = errno;
		tempfiles::remove(slot);
		slot = -1;
		if (err != EEXIST)
			return -err;
	}
	return -EEXIST;
}

void remove_temp(std::string& temp, int& slot)
{
	if (!temp.empty())
		::unlink(temp.c_str());
	temp.clear();
	tempfiles::remove(slot);
	slot = -1;
}

void release_temp(std::string& temp, int& slot)
{
	temp.clear();
	tempfiles::remove(slot);
	slot = -1;
}

} // namespace

int safe_write_target(const std::string& path, std::string& target)
{
	std::string p = path;
	for (int hops = 0;; ++hops) {
		struct stat st;
		// Nothing there (or nothing to be seen): the path itself is the file
		// to make, and opening the temporary file reports what is wrong.
		if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
			target = p;
			return 0;
		}
		if (hops == kMaxLinks)
			return ELOOP;
		std::vector<char> buf(PATH_MAX + 1);
		ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
		if (n < 0)
			return errno;
		std::string link(buf.data(), static_cast<size_t>(n));
		if (link.empty())
			return ENOENT;
		p = link[0] == '/' ? link : folder_of(p) + "/" + link;
	}
}

int safe_write_file(const std::string& path, const void* data, size_t size, link_rule links)
{
	safe_writer w;
	int r = w.open(path, links);
	if (r == 0)
		r = w.write(data, size);
	return r == 0 ? w.commit() : r;
}

int safe_write_file(const std::string& path, const std::string& content, link_rule links)
{
	return safe_write_file(path, content.data(), content.size(), links);
}

safe_writer::~safe_writer()
{
	abort();
}

int safe_writer::open(const std::string& path, link_rule links)
{
	abort();
	fError = 0;
	fTarget.clear();
	std::string target;
	int r = path.empty() ? ENOENT : 0;
	if (r == 0 && links == link_rule::follow)
		r = safe_write_target(path, target);
	else
		target = path;
	if (r == 0 && name_of(target).empty())
		r = EISDIR;
	struct stat st;
	bool existed = false;
	if (r == 0) {
		// Under link_rule::replace a link at the path is the entry replaced:
		// the new file takes the defaults of a new file, nothing of the
		// file the link names.
		const bool seen = (links == link_rule::follow ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0;
		const int seenError = seen ? 0 : errno;
		if (seen && !S_ISLNK(st.st_mode)) {
			if (S_ISDIR(st.st_mode))
				r = EISDIR;
			else if (!S_ISREG(st.st_mode))
				r = EINVAL;
			existed = true;
		} else if (!seen && seenError != ENOENT)
			r = seenError;
	}
	if (r != 0)
		return fError = r;

	// A file being replaced may be private: its temporary file is made
	// private and only then gets the old file's owner and permissions, before
	// any byte is written. A new file is made with 0666 and the system takes
	// the umask (or the folder's default ACL) off.
	int fd = create_temp(target, existed ? 0600 : 0666, fTemp, fTempSlot);
	if (fd < 0)
		return fError = -fd;
	fFd = fd;
	fTarget = target;
	if (existed) {
		// Giving the file away is allowed to fail: it then belongs to the
		// writing user, as any file the user makes.
		if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
			(void)!::fchown(fd, st.st_uid, st.st_gid);
		if (::fchmod(fd, st.st_mode & 0777) != 0) {
			int e = errno;
			abort();
			return fError = e;
		}
	}
	return 0;
}

int safe_writer::write(const void* data, size_t size)
{
	if (fError)
		return fError;
	if (fFd < 0)
		return EBADF;
	if (size == 0)
		return 0;
	if (!data)
		return fError = EINVAL;
	if (fStream) {
		errno = 0;
		if (std::fwrite(data, 1, size, fStream) != size)
			fError = errno ? errno : EIO;
		return fError;
	}
	const char* p = static_cast<const char*>(data);
	while (size > 0) {
		ssize_t n = ::write(fFd, p, size);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			return fError = errno;
		}
		p += n;
		size -= static_cast<size_t>(n);
	}
	return 0;
}

FILE* safe_writer::stream(const char* mode)
{
	if (fStream || fFd < 0 || fError)
		return fStream;
	fStream = ::fdopen(fFd, mode);
	if (!fStream)
		fError = errno ? errno : EINVAL;
	return fStream;
}

void safe_writer::fail(int err)
{
	if (!fError)
		fError = err ? err : EIO;
}

int safe_writer::commit()
{
	return finish(false);
}

FILE* safe_writer::commit_keep_stream()
{
	FILE* s = stream();
	if (finish(true) != 0)
		return nullptr;
	return s;
}

int safe_writer::finish(bool keepStream)
{
	if (fFd < 0)
		return fError ? fError : EBADF;
	int err = fError;
	if (fStream) {
		errno = 0;
		if (!err && (std::fflush(fStream) != 0 || std::ferror(fStream)))
			err = errno ? errno : EIO;
		if (!err && ::fsync(fFd) != 0)
			err = errno;
		if (!keepStream || err) {
			// fclose closes the descriptor also when it reports an error.
			if (std::fclose(fStream) != 0 && !err)
				err = errno;
			fStream = nullptr;
			fFd = -1;
		}
	} else {
		if (!err && ::fsync(fFd) != 0)
			err = errno;
		if (::close(fFd) != 0 && !err)
			err = errno;
		fFd = -1;
	}
	if (!err && ::rename(fTemp.c_str(), fTarget.c_str()) != 0)
		err = errno;
	if (err) {
		abort();
		return fError = err;
	}
	release_temp(fTemp, fTempSlot);
	// A write on another thread is seen by the main thread's next look.
	watched_stat_take_news();
	// A kept stream now belongs to the caller.
	fStream = nullptr;
	fFd = -1;
	return 0;
}

void safe_writer::abort()
{
	if (fStream)
		std::fclose(fStream);
	else if (fFd >= 0)
		::close(fFd);
	fStream = nullptr;
	fFd = -1;
	remove_temp(fTemp, fTempSlot);
}
