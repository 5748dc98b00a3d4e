#include "settings/safefile.h"

#include <cerrno>

#include "base/cfile.h"
#include "base/safewrite.h"

int make_parent_folders(const cstring& path)
{
	std::string full = cfile(path).fullpath();
	size_t slash = full.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return 0;
	return cfile::make_path(cstring(full.substr(0, slash)));
}

int write_file_replacing(const cstring& path, const std::string& content)
{
	std::string target = cfile(path).fullpath();
	if (target.empty())
		return ENOENT;
	return safe_write_file(target, content);
}
