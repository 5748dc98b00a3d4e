#pragma once
// Helpers of the driver tests: a temporary program folder and file access.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/args.h"

namespace driver_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p)
{
	std::ifstream in(p, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// The standard output of a shell command line (test commands only).
inline std::string output_of(const std::string& command)
{
	std::string out;
	if (FILE* f = ::popen(command.c_str(), "r")) {
		char buf[4096];
		size_t n;
		while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
			out.append(buf, n);
		::pclose(f);
	}
	return out;
}

inline void spit(const fs::path& p, const std::string& text)
{
	fs::create_directories(p.parent_path());
	std::ofstream out(p, std::ios::binary);
	out << text;
}

// A fresh temporary folder standing in for the program folder, with run
// settings created on it; both go when the object goes.
class ProgramFolder {
public:
	ProgramFolder()
	{
		char templ[] = "/tmp/vomra_driver_XXXXXX";
		fPath = ::mkdtemp(templ);
		args::release();
		args::init(cstring(fPath.string()));
	}
	~ProgramFolder()
	{
		args::release();
		std::error_code ec;
		fs::remove_all(fPath, ec);
	}
	const fs::path& path() const { return fPath; }
	std::string str() const { return fPath.string(); }
	// Fresh settings on the same folder.
	void reset()
	{
		args::release();
		args::init(cstring(fPath.string()));
	}

private:
	fs::path fPath;
};

} // namespace driver_test
