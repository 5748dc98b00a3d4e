/*
 * Makes the folder with any missing parents, then probes it with access; the first step that fails
 * leaves its reason in ec, which decides the result and words the alert.
 */
#include "driver/cachefolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sdk/calert.h"

bool check_cache_folder(const cstring& folder)
{
	const std::string path(folder.c_str());
	std::error_code ec;
	if (path.empty()) {
		ec = std::make_error_code(std::errc::no_such_file_or_directory);
	} else if (!std::filesystem::is_directory(path, ec)) {
		// Asking about a missing folder can itself set ec, which would otherwise count as a
		// failure before the folder is made.
		ec.clear();
		std::filesystem::create_directories(path, ec);
		if (!ec && !std::filesystem::is_directory(path, ec))
			ec = std::make_error_code(std::errc::not_a_directory);
	}
	// Files are made inside it, so it must be writable and searchable.
	if (!ec && ::access(path.c_str(), W_OK | X_OK) != 0)
		ec = std::error_code(errno, std::generic_category());
	if (!ec)
		return true;
	CAlert::ErrorAlert(cstring(nullptr, "Cannot write the cache folder '%s' (%s): give a cache folder with -x.",
		path.c_str(), ec.message().c_str()));
	return false;
}
