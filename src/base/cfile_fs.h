#pragma once
// Small file-system helpers shared by the cfile sources (operations, archives,
// transfers). They never fail loudly: a path that cannot be examined or read
// gives the neutral result (false, an empty list).

#include <string>
#include <vector>

namespace cfile_fs {

// True when something exists at p, a dangling symbolic link included (lstat).
bool lexists(const std::string& p);

// The folder that holds p: its folder part, "/" for an item in the root, "."
// for a bare relative name.
std::string folder_of(const std::string& p);

// The entries of a folder in the order the system lists them, without "." and
// "..". A folder that cannot be read lists as empty.
std::vector<std::string> list_folder(const std::string& folder);

}  // namespace cfile_fs
