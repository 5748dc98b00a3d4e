#pragma once
// Edits a file: replace_in_file replaces the first occurrence of a text;
// edit_in_place does so the way a check of size and modification second
// alone would miss: to is of the same length as from and the modification
// time moves by one nanosecond within its second.

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testutil {

// The first occurrence of from in the file replaced by to (any length);
// false when the file cannot be read or written or from is not in it.
inline bool replace_in_file(const std::string& path, const std::string& from, const std::string& to)
{
	std::string text;
	{
		std::ifstream in(path, std::ios::binary);
		if (!in)
			return false;
		text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}
	const size_t at = text.find(from);
	if (at == std::string::npos)
		return false;
	text.replace(at, from.size(), to);
	return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::trunc) << text);
}

// False when the file cannot be read or written or from is not in it.
inline bool edit_in_place(const std::string& path, const std::string& from, const std::string& to)
{
	struct stat before;
	if (from.size() != to.size() || stat(path.c_str(), &before) != 0)
		return false;
	if (!replace_in_file(path, from, to))
		return false;
	struct timespec times[2] = {before.st_mtim, before.st_mtim};
	times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
	return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace testutil
