/*
 * Tests the paths of the side options and warns of unusable ones, changing nothing on disk or in
 * the settings. The public function passes the options to look, each with its use; look resolves
 * the path and tests its kind, and asks unwritable only about output paths that passed that test.
 */
#include "driver/pathoptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/cfile.h"
#include "base/regularfile.h"
#include "sdk/calert.h"
#include "settings/args.h"

namespace {

enum class use { read, written, folder };

void warn(const char* option, const std::string& path, const std::string& why)
{
	CAlert::WarningAlert(cstring(nullptr, "Option %s: '%s' %s, the option is not used.", option, path.c_str(),
		why.c_str()));
}

// Why a file or folder cannot be made or written at path (it need not be
// there: then the nearest folder above it that is there has to be
// writable); empty when it can.
std::string unwritable(const std::string& path)
{
	struct stat st {};
	std::string at = path;
	// Climbs until stat succeeds: with only '/a' there, '/a/b/c.log' goes to '/a/b', then to '/a'.
	while (::stat(at.c_str(), &st) != 0) {
		const size_t slash = at.find_last_of('/');
		// The test for '/' ends the climb: the parent of '/' is '/' again, so the loop would not
		// stop.
		if (slash == std::string::npos || at == "/")
			return std::string();
		// For '/x' the slash is at 0, where substr alone would give an empty path instead of the
		// root.
		at = slash == 0 ? std::string("/") : at.substr(0, slash);
	}
	if (::access(at.c_str(), W_OK) == 0)
		return std::string();
	// errno is turned into text at once, before another call can change it.
	const std::string why = std::strerror(errno);
	if (at == path)
		return "is not writable (" + why + ")";
	return "cannot be made: its folder '" + at + "' is not writable (" + why + ")";
}

void look(const char* option, const cstring& value, use how)
{
	if (value.empty())
		return;
	const std::string path(cfile(value).fullpath().c_str());
	struct stat st {};
	const bool there = ::stat(path.c_str(), &st) == 0;
	if (how == use::folder) {
		if (there && !S_ISDIR(st.st_mode))
			warn(option, path, "is not a folder");
		return;
	}
	if (there) {
		if (const int e = regular_file::check(path); e != 0) {
			warn(option, path, e == EISDIR ? "is a folder" : "is not a regular file");
			// Returning here keeps an option to one warning.
			return;
		}
	}
	if (how == use::written)
		if (const std::string why = unwritable(path); !why.empty())
			warn(option, path, why);
}

}  // namespace

namespace driver {

void warn_unusable_path_options()
{
	if (!gArgs)
		return;
	const args& a = *gArgs;
	look("-E", a.esp_escs, use::read);
	look("--awesome", a.awesome, use::read);
	look("--scriptin", a.scriptin, use::read);
	look("-v", a.vomralog, use::written);
	look("--logx", a.apilog, use::written);
	look("--pidstart", a.pidStart, use::written);
	look("--piddone", a.pidDone, use::written);
	look("--playback_path", a.playbackPath, use::folder);
	look("--update_path", a.updatePath, use::folder);
	for (idtype* f = const_cast<idlist&>(a.folders).first(); f; f = const_cast<idlist&>(a.folders).next())
		look("-f", f->s1, use::folder);
}

}  // namespace driver
