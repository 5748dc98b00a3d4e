#pragma once
// Test helper: points the main log at a fresh file in a temporary folder for
// the lifetime of the object and reads back what was written into it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/coreservices.h"

class MainLog {
public:
	MainLog()
	{
		char tmpl[] = "/tmp/vomra-log-XXXXXX";
		fDir = mkdtemp(tmpl);
		fPath = fDir + "/main.log";
		ICoreServiceUtils::set_log_path(cstring(fPath.c_str()));
		set_logstate(1);
		std::filesystem::remove(fPath);  // the banner written on switching on
	}
	~MainLog()
	{
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
		std::filesystem::remove_all(fDir);
	}
	MainLog(const MainLog&) = delete;
	MainLog& operator=(const MainLog&) = delete;

	// Everything written since the last take; the log is emptied.
	std::string take()
	{
		std::ifstream in(fPath, std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		std::filesystem::remove(fPath);
		return ss.str();
	}

private:
	std::string fDir;
	std::string fPath;
};
