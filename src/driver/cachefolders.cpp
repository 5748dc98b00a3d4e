#include "driver/cachefolders.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "sdk/calert.h"
#include "services/coreservices.h"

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

// Why folder cannot be had as a cache folder (it is made when missing);
// empty when it is ready: a folder that can be written and searched.
std::string unusable_folder(const std::string& path)
{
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
	return ec ? ec.message() : std::string();
}

// The folders of the user's own that may hold the cache folder, in the order
// tried; true for one in a folder others can write too.
std::vector<std::pair<std::string, bool>> own_cache_roots()
{
	std::vector<std::pair<std::string, bool>> roots;
	const char* xdg = std::getenv("XDG_CACHE_HOME");
	const char* home = std::getenv("HOME");
	if (xdg && xdg[0] == '/')
		roots.emplace_back(std::string(xdg) + "/vomra_pdf", false);
	else if (home && home[0] == '/')
		roots.emplace_back(std::string(home) + "/.cache/vomra_pdf", false);
	const char* tmp = std::getenv("TMPDIR");
	const std::string temp = tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
	roots.emplace_back(temp + "/vomra_pdf-" + std::to_string(::geteuid()), true);
	return roots;
}

// Makes root in a folder that others may write too (mode 0700); empty when
// root is then a folder of this user's alone, not a link; why not otherwise.
std::string private_root(const std::string& root)
{
	if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST)
		return std::strerror(errno);
	struct stat st {};
	if (::lstat(root.c_str(), &st) != 0)
		return std::strerror(errno);
	if (!S_ISDIR(st.st_mode))
		return "not a folder";
	if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
		return "not a folder of the user's alone";
	return std::string();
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

bool settle_cache_folder(bool optionGiven, cstring& failure)
{
	const std::string wanted(ICoreServiceUtils::cache_path().c_str());
	const std::string own = wanted.substr(wanted.find_last_of('/') + 1);
	const std::string why = unusable_folder(wanted);
	if (why.empty())
		return true;
	failure = cstring(nullptr, "No cache folder can be made or written: '%s' (%s)", wanted.c_str(), why.c_str());
	const std::string lead = optionGiven ? "Option -x: the cache folder" : "The cache folder";
	for (const auto& [root, shared] : own_cache_roots()) {
		const std::string folder = root + "/" + own;
		std::string whyNot = shared ? private_root(root) : std::string();
		if (whyNot.empty())
			whyNot = unusable_folder(folder);
		if (whyNot.empty()) {
			ICoreServiceUtils::set_cache_path(cstring(folder));
			CAlert::WarningAlert(cstring(nullptr, "%s '%s' cannot be made or written (%s): the run uses '%s'.",
				lead.c_str(), wanted.c_str(), why.c_str(), folder.c_str()));
			return true;
		}
		failure += cstring(nullptr, ", '%s' (%s)", folder.c_str(), whyNot.c_str());
	}
	failure += ".";
	return false;
}

}  // namespace driver
