#include "driver/cachefolders.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/corestate.h"
#include "sdk/calert.h"

namespace {

// The process id of a cache folder name "U<digits>", or 0 for any other name.
pid_t cache_folder_pid(const std::string& name)
{
	if (name.size() < 2 || name.size() > 11 || name[0] != 'U')
		return 0;
	long long pid = 0;
	for (size_t i = 1; i < name.size(); ++i) {
		if (name[i] < '0' || name[i] > '9')
			return 0;
		pid = pid * 10 + (name[i] - '0');
	}
	return pid > 0 && pid <= 0x3fffffff ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

namespace driver {

void remove_dead_cache_folders(const cstring& ownCacheFolder)
{
	const std::filesystem::path own(static_cast<const std::string&>(ownCacheFolder));
	const std::filesystem::path root = own.parent_path();
	if (root.empty())
		return;
	std::error_code ec;
	std::filesystem::directory_iterator it(root, ec), end;
	for (; !ec && it != end; it.increment(ec)) {
		const std::string name = it->path().filename().string();
		const pid_t pid = cache_folder_pid(name);
		if (pid == 0 || pid == ::getpid() || it->path() == own)
			continue;
		struct stat st {};
		if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
			continue;
		if (::lstat((it->path() / kKeptCacheMarker).c_str(), &st) == 0)
			continue;
		if (::kill(pid, 0) == 0 || errno != ESRCH)
			continue;
		std::error_code removed;
		std::filesystem::remove_all(it->path(), removed);
		if (removed)
			wlog("# Cannot remove the cache folder '%s' of the ended process %d: %s\n", it->path().c_str(),
				static_cast<int>(pid), removed.message().c_str());
		else
			wlog("# Removed the cache folder '%s' of the ended process %d\n", it->path().c_str(), static_cast<int>(pid));
	}
}

bool check_cache_folder(const cstring& folder)
{
	const std::string path(folder.c_str());
	std::error_code ec;
	if (path.empty()) {
		ec = std::make_error_code(std::errc::no_such_file_or_directory);
	} else if (!std::filesystem::is_directory(path, ec)) {
		ec.clear();
		std::filesystem::create_directories(path, ec);
		if (!ec && !std::filesystem::is_directory(path, ec))
			ec = std::make_error_code(std::errc::not_a_directory);
	}
	// Files are made inside it, so it must be writable and searchable.
	if (!ec && ::access(path.c_str(), W_OK | X_OK) != 0)
		ec = std::error_code(errno, std::generic_category());
	if (!ec)
		return true;
	CAlert::ErrorAlert(cstring(nullptr, "Cannot write the cache folder '%s' (%s): give a cache folder with -x.",
		path.c_str(), ec.message().c_str()));
	return false;
}

}  // namespace driver
