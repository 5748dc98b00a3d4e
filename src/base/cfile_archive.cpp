// cfile: packing files and folders into zip archives and listing or unpacking
// them with the external zip and unzip tools; the temporary archive names and
// the check of an archive's entries (cfile_net.h).

#include "base/cfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/cfile_fs.h"
#include "base/cfile_net.h"
#include "base/clogfile.h"
#include "base/regularfile.h"
#include "base/typedlists.h"

namespace {

using cfile_fs::folder_of;
using cfile_fs::lexists;
using cfile_fs::list_folder;

// The number of the last temporary archive name handed out; only grows.
int tmpcounter = 0;

// The listing reads its lines as a line reader with a buffer of this size.
const size_t kListLineBuffer = 12000;

// An archive directory above this size is not read (no real archive has one
// near it).
const UInt64 kMaxDirectory = 256ULL * 1024 * 1024;

bool starts_with(const std::string& s, const std::string& prefix)
{
	return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Little-endian fields of the zip format; callers check the bounds.
unsigned int u16(const unsigned char* p)
{
	return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8);
}

UInt64 u32(const unsigned char* p)
{
	return static_cast<UInt64>(u16(p)) | (static_cast<UInt64>(u16(p + 2)) << 16);
}

UInt64 u64(const unsigned char* p)
{
	return u32(p) | (u32(p + 4) << 32);
}

bool read_at(int fd, UInt64 offset, size_t count, unsigned char* buf)
{
	size_t done = 0;
	while (done < count) {
		ssize_t n = ::pread(fd, buf + done, count - done, static_cast<off_t>(offset + done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		done += static_cast<size_t>(n);
	}
	return true;
}

// An entry name that would be written outside the target folder: absolute,
// with a drive prefix, with a ".." component (both separators count, as the
// tool reads names of other systems with backslashes), or with a zero byte.
bool leaves_folder(const std::string& name)
{
	if (name.find('\0') != std::string::npos)
		return true;
	if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
		return true;
	if (name.size() >= 2 && name[1] == ':')
		return true;
	size_t start = 0;
	for (;;) {
		size_t end = name.find_first_of("/\\", start);
		std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (part == "..")
			return true;
		if (end == std::string::npos)
			return false;
		start = end + 1;
	}
}

// True when the tree below folder holds anything but folders and plain files.
bool holds_special(const std::string& folder)
{
	for (const std::string& e : list_folder(folder)) {
		std::string p = folder + "/" + e;
		struct stat st;
		if (::lstat(p.c_str(), &st) != 0)
			return true;
		if (S_ISDIR(st.st_mode)) {
			if (holds_special(p))
				return true;
		} else if (!S_ISREG(st.st_mode))
			return true;
	}
	return false;
}

// Moves the entries of src into the existing folder dst. Folders are merged,
// files replace what stands at their place. Nothing at dst is followed: a
// link there is replaced, never written through.
int merge_tree(const std::string& src, const std::string& dst)
{
	for (const std::string& e : list_folder(src)) {
		std::string s = src + "/" + e;
		std::string d = dst + "/" + e;
		struct stat ss, ds;
		if (::lstat(s.c_str(), &ss) != 0)
			return errno;
		if (::lstat(d.c_str(), &ds) != 0) {
			if (::rename(s.c_str(), d.c_str()) != 0)
				return errno;
			continue;
		}
		if (S_ISDIR(ds.st_mode)) {
			if (!S_ISDIR(ss.st_mode))
				return EISDIR;
			int r = merge_tree(s, d);
			if (r)
				return r;
			continue;
		}
		if (S_ISDIR(ss.st_mode) && ::unlink(d.c_str()) != 0)
			return errno;
		if (::rename(s.c_str(), d.c_str()) != 0)
			return errno;
	}
	return 0;
}

// The archive as the unzip tool gets it. The tool reads wildcards in an
// archive name and would open another file (a[1].zip opens a1.zip); such a
// name is handed over as the descriptor of the opened file instead. fd is -1
// or a descriptor the caller closes after the run.
std::string archive_argument(const std::string& path, int& fd)
{
	fd = -1;
	if (path.find_first_of("*?[]\\") == std::string::npos)
		return tool_safe_path(path);
	// Not close-on-exec: the child reads the archive through it.
	fd = ::open(path.c_str(), O_RDONLY);
	if (fd < 0)
		return tool_safe_path(path);
	return "/dev/fd/" + std::to_string(fd);
}

// The lines of text as a line reader with a buffer of kListLineBuffer bytes
// gives them: a longer line comes in pieces.
std::vector<std::string> reader_lines(const std::string& text)
{
	std::vector<std::string> lines;
	size_t pos = 0;
	while (pos < text.size()) {
		size_t end = text.find('\n', pos);
		size_t len = (end == std::string::npos ? text.size() : end + 1) - pos;
		if (len > kListLineBuffer - 1)
			len = kListLineBuffer - 1;
		lines.push_back(text.substr(pos, len));
		pos += len;
	}
	return lines;
}

} // namespace

// --- temporary archive names ---

cstring tmpzippath()
{
	std::string cache = cache_path();
	for (;;) {
		++tmpcounter;
		cstring candidate(nullptr, "%s%ctmp%c%d.zip", cache.c_str(), cfile::delimiter, cfile::delimiter, tmpcounter);
		if (!lexists(candidate))
			return candidate;
	}
}

// --- checking an archive ---

OSStatus_ check_zip_entries(const std::string& path, std::string& refused)
{
	refused.clear();
	int fd = regular_file::open_read(path);
	if (fd < 0)
		return errno;
	struct stat st;
	if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		::close(fd);
		return kFailure;
	}
	const UInt64 size = static_cast<UInt64>(st.st_size);
	const size_t kEnd = 22;        // end-of-directory record without its comment
	const size_t kLocator = 20;    // the 64-bit directory locator before it
	const size_t kDirEntry = 46;   // directory entry without name, extra and comment
	std::vector<unsigned char> tail(static_cast<size_t>(std::min<UInt64>(size, kEnd + 65535 + kLocator)));
	if (tail.size() < kEnd || !read_at(fd, size - tail.size(), tail.size(), tail.data())) {
		::close(fd);
		return kFailure;
	}

	// The end record nearest to the end of the file, as the tool finds it.
	size_t at = tail.size() - kEnd + 1;
	bool found = false;
	while (at-- > 0) {
		if (u32(&tail[at]) == 0x06054b50) {
			found = true;
			break;
		}
	}
	if (!found) {
		::close(fd);
		return kFailure;
	}
	UInt64 endPos = size - tail.size() + at;
	UInt64 count = u16(&tail[at + 10]);
	UInt64 dirSize = u32(&tail[at + 12]);
	UInt64 dirEnd = endPos;
	// The 64-bit records stand between the directory and the end record
	// whenever their locator is there, also when the end record's own fields
	// are not at their limits (the tool looks for the locator first).
	bool locator = at >= kLocator && u32(&tail[at - kLocator]) == 0x07064b50;
	if (locator) {
		// The record is where the locator says, or, in an archive with data
		// in front of it, right before the locator.
		unsigned char z64[56];
		UInt64 z64Pos = 0;
		bool read = false;
		for (UInt64 candidate : {u64(&tail[at - kLocator + 8]), endPos - kLocator - sizeof z64}) {
			if (candidate <= size && size - candidate >= sizeof z64 && read_at(fd, candidate, sizeof z64, z64) &&
				u32(z64) == 0x06064b50) {
				z64Pos = candidate;
				read = true;
				break;
			}
		}
		if (!read) {
			::close(fd);
			return kFailure;
		}
		count = u64(z64 + 32);
		dirSize = u64(z64 + 40);
		dirEnd = z64Pos;
	}
	// The directory ends where the end records begin; its recorded offset is
	// not trusted (data in front of the archive moves it), as the tool does.
	if (dirSize > dirEnd || dirSize > kMaxDirectory) {
		::close(fd);
		return kFailure;
	}
	std::vector<unsigned char> dir(static_cast<size_t>(dirSize));
	bool ok = read_at(fd, dirEnd - dirSize, dir.size(), dir.data());
	::close(fd);
	if (!ok)
		return kFailure;

	UInt64 seen = 0;
	size_t pos = 0;
	while (dir.size() - pos >= kDirEntry && u32(&dir[pos]) == 0x02014b50) {
		size_t nameLen = u16(&dir[pos + 28]);
		size_t extraLen = u16(&dir[pos + 30]);
		size_t commentLen = u16(&dir[pos + 32]);
		UInt64 mode = u32(&dir[pos + 38]) >> 16;
		if (dir.size() - pos - kDirEntry < nameLen + extraLen + commentLen)
			return kFailure;
		std::string name(reinterpret_cast<const char*>(&dir[pos + kDirEntry]), nameLen);
		if (leaves_folder(name) || (mode & 0170000) == 0120000) {
			refused = name;
			return kBadParameter;
		}
		// The Unicode path field (0x7075): version, CRC of the name, then the
		// name that the tool may use instead.
		size_t e = pos + kDirEntry + nameLen;
		size_t extraEnd = e + extraLen;
		while (extraEnd - e >= 4) {
			unsigned int id = u16(&dir[e]);
			size_t len = u16(&dir[e + 2]);
			if (extraEnd - e - 4 < len)
				break;
			if (id == 0x7075 && len >= 5) {
				std::string uname(reinterpret_cast<const char*>(&dir[e + 9]), len - 5);
				if (leaves_folder(uname)) {
					refused = uname;
					return kBadParameter;
				}
			}
			e += 4 + len;
		}
		pos += kDirEntry + nameLen + extraLen + commentLen;
		++seen;
	}
	if (seen == 0 && count != 0)
		return kFailure;
	return kNoErr;
}

// --- cfile ---

OSStatus_ cfile::zip(const cstring& destpath, int, bool)
{
	cfile item(destpath);
	if (!item.exists())
		return kFileNotFound;
	// Deleting an old archive must never take a folder tree with it.
	if (is_folder())
		return kBadParameter;

	std::string own = full_path;
	std::string cache = cache_path();
	// The zip tool adds ".zip" to a name without an extension; such an
	// archive is made under a temporary name and renamed, so that it ends up
	// under the name asked for.
	bool temporary = !starts_with(own, cache) || extender('.').empty();
	std::string work = temporary ? std::string(tmpzippath()) : own;

	clogfile::write("#\tZIP: zipping %s '%s' ...\n", item.is_folder() ? "folder" : "file", item.full_path.c_str());
	clogfile::write("#\tZIP: %s file for zip archive '%s'\n", temporary ? "temporary" : "destination", work.c_str());
	if (lexists(own)) {
		clogfile::write("#\tZIP: deleting existing file at destination '%s'\n", own.c_str());
		remove();
	}
	std::string workFolder = folder_of(work);
	if (!lexists(workFolder)) {
		OSStatus_ r = make_path(cstring(workFolder));
		if (r)
			return r;
	}

	std::string cwd = item.path(delimiter);
	if (cwd.empty())
		cwd = folder_of(item.full_path);
	std::string itemName = item.name(delimiter, false);
	// -nw: names are taken literally (no wildcards of the tool's own); "--"
	// ends the options, so a name beginning with "-" stays a name.
	std::vector<std::string> argv = {"zip", "-r", "-q", "-y", "-nw", tool_safe_path(work), "--", itemName};
	clogfile::write("#\tZIP: system::exec \n\t\t'%s'\n\t...", tool_command_line(argv).c_str());
	tool_run run;
	run.argv = argv;
	run.cwd = cwd;
	OSStatus_ result = run_tool(run);
	clogfile::write(" result=%d\n", result);

	std::string intermediate = work;
	if (temporary && result == 0) {
		cfile tmp(work.c_str());
		std::string archiveName = name(delimiter, false);
		clogfile::write("#\tZIP: rename tmp file '%s' to '%s'...", work.c_str(), archiveName.c_str());
		result = tmp.rename(cstring(archiveName));
		clogfile::write(" result=%d\n", result);
		intermediate = tmp.full_path;
		if (result == 0) {
			std::string folder = path(delimiter);
			if (folder.empty())
				folder = folder_of(own);
			clogfile::write("#\tZIP: moving file '%s' to destination folder '%s'...", tmp.full_path.c_str(),
				folder.c_str());
			make_path(cstring(folder));
			cfile destFolder(folder.c_str());
			result = tmp.move(&destFolder);
			clogfile::write(" result=%d\n", result);
			if (result == 0)
				clogfile::write("#\tZIP: checking for intermediate file '%s'\n", intermediate.c_str());
		}
	}
	if (temporary && lexists(intermediate)) {
		if (result != 0)
			clogfile::write("#\tZIP: finished with error, intermediate file can be found at'%s'\n",
				intermediate.c_str());
		else {
			clogfile::write("#\tZIP: file '%s' still exists after moving, deleting...\n", intermediate.c_str());
			cfile(intermediate.c_str()).remove();
		}
	}
	clogfile::write("#\tZIP: done with result code %d.\n\t\tfile: '%s'\n\t\tsize: %ld bytes\n", result,
		result == 0 ? full_path.c_str() : "<NULL>", result == 0 ? static_cast<SInt32>(size()) : 0L);
	return result;
}

OSStatus_ cfile::unzip(const cstring& destpath, unzip_action action, bool, StringList* paths)
{
	if (paths)
		paths->clear(true);

	if (action == kListAll) {
		if (!paths)
			return kBadParameter;
		int fd = -1;
		tool_run run;
		std::string listing;
		run.argv = {"unzip", "-l", archive_argument(full_path, fd)};
		run.output = &listing;
		int status = run_tool(run);
		if (fd >= 0)
			::close(fd);
		// The entries stand between the two separator lines; the line after
		// the second one sums them up and is no entry.
		int separators = 0;
		for (std::string line : reader_lines(listing)) {
			if (starts_with(line, "---"))
				++separators;
			if (separators >= 2 || line.size() < 2 || line[0] != ' ' || line[1] == '-')
				continue;
			std::string text;
			for (char c : line)
				if (c != '\n')
					text += c;
			size_t b = text.find_first_not_of(' ');
			if (b == std::string::npos)
				continue;
			text = text.substr(b, text.find_last_not_of(' ') - b + 1);
			if (!std::isdigit(static_cast<unsigned char>(text[0])))
				continue;
			size_t gap = text.find("   ");
			paths->insert(new cstring(gap == std::string::npos ? text : text.substr(gap + 3)));
		}
		// Exit code 1 is the tool's warning (an empty archive, for one); a
		// worse status is reported rather than an empty list.
		return (status == 0 || status == 256) ? kNoErr : status;
	}

	if (action != kDecompress)
		return kBadParameter;

	cfile dest(destpath);
	if (dest.exists() && !dest.is_folder())
		return kFileNotFound;
	if (!dest.exists()) {
		OSStatus_ r = make_path(dest.fullpath());
		if (r)
			return r;
	}
	std::string refused;
	OSStatus_ check = check_zip_entries(full_path, refused);
	if (check != kNoErr) {
		if (check == kBadParameter)
			clogfile::write("# UNZIP: '%s' not unpacked, its entry '%s' is a link or leaves the target folder\n",
				full_path.c_str(), refused.c_str());
		else
			clogfile::write("# UNZIP: '%s' not unpacked, its directory cannot be read (%d)\n", full_path.c_str(),
				check);
		return check;
	}

	// The archive is unpacked into a fresh folder inside the destination
	// (nothing already there can redirect a write), checked, and then moved
	// into place.
	std::string fresh = std::string(dest.full_path) + "/.unzip-XXXXXX";
	if (!::mkdtemp(fresh.data()))
		return errno;
	int fd = -1;
	tool_run run;
	run.argv = {"unzip", "-qq", archive_argument(full_path, fd), "-d", tool_safe_path(fresh)};
	OSStatus_ status = run_tool(run);
	if (fd >= 0)
		::close(fd);
	if (holds_special(fresh)) {
		clogfile::write("# UNZIP: '%s' not unpacked, it holds links or special files\n", full_path.c_str());
		cfile(fresh.c_str()).remove();
		return kBadParameter;
	}
	int merged = merge_tree(fresh, dest.full_path);
	cfile(fresh.c_str()).remove();
	if (status == 0 && merged != 0)
		return merged;
	return status;
}
