#pragma once
// Edits a file the way a check of size and modification second alone would
// miss: the first occurrence of from is replaced by to (of the same length)
// and the modification time moves by one nanosecond within its second.

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testutil {

// False when the file cannot be read or written or from is not in it.
inline bool edit_in_place(const std::string& path, const std::string& from, const std::string& to)
{
	struct stat before;
	if (from.size() != to.size() || stat(path.c_str(), &before) != 0)
		return false;
	std::string text;
	{
		std::ifstream in(path, std::ios::binary);
		text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}
	const size_t at = text.find(from);
	if (at == std::string::npos)
		return false;
	text.replace(at, from.size(), to);
	if (!(std::ofstream(path, std::ios::binary | std::ios::trunc) << text))
		return false;
	struct timespec times[2] = {before.st_mtim, before.st_mtim};
	times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
	return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace testutil
