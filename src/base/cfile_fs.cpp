// cfile_fs: the file-system helpers shared by the cfile sources.

#include "base/cfile_fs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace cfile_fs {

bool lexists(const std::string& p)
{
	struct stat st;
	return ::lstat(p.c_str(), &st) == 0;
}

std::string folder_of(const std::string& p)
{
	size_t last = p.rfind('/');
	if (last == std::string::npos)
		return ".";
	if (last == 0)
		return "/";
	return p.substr(0, last);
}

std::vector<std::string> list_folder(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = ::opendir(folder.c_str());
	if (!dir)
		return names;
	while (struct dirent* e = ::readdir(dir)) {
		if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
			continue;
		names.push_back(e->d_name);
	}
	::closedir(dir);
	return names;
}

}  // namespace cfile_fs
