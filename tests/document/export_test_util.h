#pragma once
// Helpers of the export tests: a temporary folder and the output of the
// outside checkers (qpdf, pdfinfo, ...), whose fixed command lines name only
// paths the tests made themselves.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace exporttest {

// A fresh folder "/tmp/vomra-export-XXXXXX" for one test; removed with the
// object.
struct TempDir {
	std::string path;
	TempDir()
	{
		char tmpl[] = "/tmp/vomra-export-XXXXXX";
		const char* made = mkdtemp(tmpl);
		path = made ? made : "";
	}
	~TempDir() { std::filesystem::remove_all(path); }
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;
	std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The standard output of cmd; status (when given) receives pclose's answer.
inline std::string run(const std::string& cmd, int* status = nullptr)
{
	std::string out;
	if (FILE* p = popen(cmd.c_str(), "r")) {
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
			out.append(buf, n);
		int rc = pclose(p);
		if (status)
			*status = rc;
	}
	return out;
}

}  // namespace exporttest
