#pragma once
// Helpers shared by the file, transfer and image tests: whole-file reads and
// writes, an existence check that sees dangling links, a temporary folder
// removed with everything in it at the end of its scope, checks run in a
// child process, and the server file cache installed as at start-up.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../common/child_process.h"
#include "../common/hooks_scope.h"
#include "base/cfile.h"
#include "db/serverfiles.h"

// The bytes of a file; empty when it cannot be read.
inline std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Writes text as the whole file (nothing happens when it cannot be opened).
inline void put(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

// As put, creating the missing folders above the file first.
inline void put_with_folders(const std::string& path, const std::string& text)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	put(path, text);
}

// True when something exists at path, a dangling symbolic link included.
inline bool there(const std::string& path)
{
	struct stat st;
	return ::lstat(path.c_str(), &st) == 0;
}

// A fresh folder "/tmp/<prefix>-XXXXXX" for one scope. path() is empty when
// the folder could not be made.
class temp_folder {
public:
	explicit temp_folder(const std::string& prefix)
	{
		std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
		if (::mkdtemp(tmpl.data()))
			fPath = tmpl;
	}
	~temp_folder()
	{
		if (!fPath.empty())
			std::filesystem::remove_all(fPath);
	}
	temp_folder(const temp_folder&) = delete;
	temp_folder& operator=(const temp_folder&) = delete;
	const std::string& path() const { return fPath; }

private:
	std::string fPath;
};

using testutil::in_child;

// The database code's server file cache as cfile's hook (what start-up
// installs) for one scope; the hooks before come back afterwards.
struct server_cache_installed {
	server_cache_installed()
	{
		hooks.change([](corestate::hooks& h) { h.server_cache = &cached_server_file; });
	}
	testutil::core_hooks_scope hooks;
};
