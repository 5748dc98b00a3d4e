#pragma once
// Test helper: a folder of its own under the tests' temporary folder, with a
// fresh name for the lifetime of the object and removed with it. Runs of the
// same test side by side (ctest runs each test alone and each program whole,
// builds share /tmp) never meet in one path.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testutil {

class temp_dir {
public:
	// name: the start of the folder's name, for a reader of /tmp.
	explicit temp_dir(const std::string& name = "vomra")
	{
		std::string tmpl = testing::TempDir() + "/" + name + "-XXXXXX";
		if (::mkdtemp(tmpl.data()))
			fPath = tmpl;
	}
	~temp_dir()
	{
		std::error_code ec;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, ec);
	}
	temp_dir(const temp_dir&) = delete;
	temp_dir& operator=(const temp_dir&) = delete;

	const std::string& path() const { return fPath; }
	// A path inside the folder.
	std::string file(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

}  // namespace testutil
