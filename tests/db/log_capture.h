#pragma once
// Test helper of the database tests: routes the main log into a file of the
// test's own for the lifetime of the object and reads it back; the previous
// log state comes back and the file is removed with the object.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/coreservices.h"

namespace dbtest {

class logcapture {
public:
	std::string path;
	int oldState;

	logcapture()
	{
		static int counter = 0;
		path = (std::filesystem::temp_directory_path() /
			("db_log_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".log")).string();
		std::remove(path.c_str());
		ICoreServiceUtils::set_log_path(path);
		oldState = set_logstate(1);
	}
	~logcapture()
	{
		ICoreServiceUtils::set_log_path("");
		set_logstate(oldState);
		std::remove(path.c_str());
	}
	logcapture(const logcapture&) = delete;
	logcapture& operator=(const logcapture&) = delete;
	std::string text() const
	{
		std::ifstream in(path);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}
};

}  // namespace dbtest
