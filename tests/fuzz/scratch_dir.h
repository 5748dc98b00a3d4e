#pragma once
// A private temporary folder of a fuzz target, made on first use and
// removed at exit (the target keeps it as a function-local static).

#include <stdlib.h>

#include <filesystem>
#include <string>

class scratch_dir {
public:
	scratch_dir()
	{
		std::string tmpl = (std::filesystem::temp_directory_path() / "vomra_fuzz_XXXXXX").string();
		if (mkdtemp(tmpl.data()))
			fDir = tmpl;
	}
	~scratch_dir()
	{
		std::error_code ec;
		if (!fDir.empty())
			std::filesystem::remove_all(fDir, ec);
	}
	scratch_dir(const scratch_dir&) = delete;
	scratch_dir& operator=(const scratch_dir&) = delete;
	// A path inside the folder; empty when it could not be made.
	std::string file(const std::string& name) const { return fDir.empty() ? std::string() : fDir + "/" + name; }

private:
	std::string fDir;
};
