// cfile: the operations on the file system: creating, renaming, moving,
// copying, deleting, listing, reading and writing, the content buffer, sizes,
// line counts, dates, permissions and locks.

#include "base/cfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile_fs.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "base/typedlists.h"

namespace {

using cfile_fs::folder_of;
using cfile_fs::lexists;
using cfile_fs::list_folder;

const Size kMiB = 1048576;

// Copies the file src to dst, which must not exist yet (O_EXCL: a file that
// appeared meanwhile is never overwritten). The copy gets the source's
// permission bits. 0 or the system's error number; a failed copy is removed.
int copy_file(const std::string& src, const std::string& dst)
{
	int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
	if (in < 0)
		return errno;
	struct stat st;
	if (::fstat(in, &st) != 0) {
		int e = errno;
		::close(in);
		return e;
	}
	int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
	if (out < 0) {
		int e = errno;
		::close(in);
		return e;
	}
	int result = 0;
	char buf[65536];
	for (;;) {
		ssize_t n = ::read(in, buf, sizeof buf);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			result = errno;
			break;
		}
		if (n == 0)
			break;
		for (ssize_t done = 0; done < n;) {
			ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
			if (w < 0) {
				if (errno == EINTR)
					continue;
				result = errno;
				break;
			}
			done += w;
		}
		if (result)
			break;
	}
	if (::close(out) != 0 && result == 0)
		result = errno;
	::close(in);
	if (result)
		::unlink(dst.c_str());
	return result;
}

// A new symbolic link at dst with the target of the link src.
int copy_link(const std::string& src, const std::string& dst)
{
	std::vector<char> target(PATH_MAX + 1);
	ssize_t n = ::readlink(src.c_str(), target.data(), target.size() - 1);
	if (n < 0)
		return errno;
	target[static_cast<size_t>(n)] = '\0';
	if (::symlink(target.data(), dst.c_str()) != 0)
		return errno;
	return 0;
}

bool is_link(const std::string& p)
{
	struct stat st;
	return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// p joined into the folder of the path `of` (see folder_of); a bare relative
// name stays bare.
std::string sibling(const std::string& of, const std::string& name)
{
	size_t last = of.rfind('/');
	if (last == std::string::npos)
		return name;
	return of.substr(0, last + 1) + name;
}

UInt64 tree_size(const std::string& p)
{
	struct stat st;
	if (::lstat(p.c_str(), &st) != 0)
		return 0;
	UInt64 total = static_cast<UInt64>(st.st_size);
	if (S_ISDIR(st.st_mode)) {
		for (const std::string& e : list_folder(p)) {
			std::string child = p + "/" + e;
			struct stat target;
			// A link whose target is missing adds nothing; every other entry
			// counts with its own size, links not followed.
			if (::stat(child.c_str(), &target) != 0)
				continue;
			total += tree_size(child);
		}
	}
	return total;
}

// A lock on the whole file at the system level.
struct flock whole_file_lock(short type)
{
	struct flock fl;
	std::memset(&fl, 0, sizeof fl);
	fl.l_type = type;
	fl.l_whence = SEEK_SET;
	fl.l_start = 0;
	fl.l_len = 0;
	return fl;
}

// Wall-clock seconds (a datetime's count since 1970 without a zone) to the
// UTC instant they show in the machine's local time: the inverse of the
// local-time conversion that get_date applies.
time_t wallclock_to_epoch(SInt64 wall)
{
	time_t t = static_cast<time_t>(wall);
	struct tm fields;
	if (!::gmtime_r(&t, &fields))
		return static_cast<time_t>(-1);
	fields.tm_isdst = -1;
	return ::mktime(&fields);
}

int positioning(FILE* f, short positionMode, SInt32 positionOffset)
{
	switch (positionMode) {
	case 1: return std::fseek(f, positionOffset, SEEK_SET);
	case 2: return std::fseek(f, positionOffset, SEEK_END);
	case 0:
	case 3: return positionOffset != 0 ? std::fseek(f, positionOffset, SEEK_CUR) : 0;
	}
	return 0;
}

} // namespace

// --- creating, renaming, moving, copying, deleting ---

OSStatus_ cfile::create(bool create_file, bool create_path, OSType, OSType, bool)
{
	if (exists())
		return kNoErr;
	std::string folder = path(delimiter);
	if (folder.empty())
		folder = folder_of(full_path);
	if (create_path) {
		OSStatus_ r = make_path(folder);
		if (r)
			return r;
	} else {
		struct stat st;
		if (::stat(folder.c_str(), &st) != 0)
			return kFileNotFound;
		if (!S_ISDIR(st.st_mode))
			return kFileNotFolder;
	}
	if (create_file) {
		// Nothing exists at the path (tested above), so opening for writing
		// creates the file and cannot empty anything.
		FILE* f = std::fopen(full_path.c_str(), "w");
		if (f)
			std::fclose(f);
		if (!exists())
			return kFailure;
	}
	return kNoErr;
}

OSStatus_ cfile::make_path(const cstring& pth)
{
	const std::string& p = pth;
	if (p.size() < 2)
		return kNoErr;
	if (p[0] != delimiter)
		return kBadParameter;
	size_t pos = 0;
	for (;;) {
		pos = p.find(delimiter, pos + 1);
		std::string prefix = p.substr(0, pos);
		if (!prefix.empty() && prefix.back() != delimiter) {
			if (::mkdir(prefix.c_str(), 0777) != 0) {
				int e = errno;
				struct stat st;
				if (e != EEXIST)
					return e;
				if (::stat(prefix.c_str(), &st) != 0)
					return errno;
				if (!S_ISDIR(st.st_mode))
					return ENOTDIR;
			}
		}
		if (pos == std::string::npos)
			break;
	}
	return kNoErr;
}

OSStatus_ cfile::make_file(const cstring& path, OSType, OSType)
{
	cfile f(path);
	OSStatus_ r = make_path(f.path(delimiter));
	if (r)
		return r;
	// Emptying an existing file is this function's job.
	FILE* out = std::fopen(f.full_path.c_str(), "w");
	if (out)
		std::fclose(out);
	return f.exists() ? kNoErr : kFailure;
}

OSStatus_ cfile::rename(const cstring& new_name)
{
	std::string target = sibling(full_path, new_name);
	if (::rename(full_path.c_str(), target.c_str()) != 0)
		return errno;
	full_path = target;
	return kNoErr;
}

OSStatus_ cfile::move(cfile* dest)
{
	if (!dest)
		return kBadParameter;
	// One rename whatever the paths look like: two folders on one file system
	// may have different first components and vice versa. Only when the
	// system says the item would cross file systems is it copied and the
	// source deleted.
	std::string target = std::string(dest->full_path) + "/" + std::string(name(delimiter, false));
	if (::rename(full_path.c_str(), target.c_str()) == 0) {
		full_path = target;
		return kNoErr;
	}
	if (errno != EXDEV)
		return errno;
	cfile copy;
	OSStatus_ r = duplicate(copy, *dest, nullptr, false);
	if (r)
		return r;
	r = remove();
	if (r) {
		// The source could not be deleted: take the copy back, so that the
		// item is in one place only and the failure is reported.
		copy.remove();
		return r;
	}
	full_path = copy.full_path;
	return kNoErr;
}

OSStatus_ cfile::operator>>(cfile& dest)
{
	if (full_path.empty())
		return kFileNotFound;
	return move(&dest);
}

OSStatus_ cfile::duplicate(cfile& newFile, cfile& destDir, const char* destName, bool createDestDir, ItemCount,
	FSCatalogInfoBitmap, bool, CopyObjectFilterProcPtr, void*)
{
	if (!destDir.exists()) {
		if (!createDestDir)
			return kFileNotFound;
		OSStatus_ r = make_path(destDir.fullpath());
		if (r)
			return r;
	}
	if (!exists())
		return kFileNotFound;

	std::string itemName = name(delimiter, true);
	std::string shortName = shortname('.', true);
	std::string ext = extender('.');
	if (destName && *destName) {
		cfile given(destName);
		itemName = destName;
		shortName = given.shortname('.', true);
		ext = given.extender('.');
	}
	std::string folder = destDir.full_path;
	std::string candidate = folder + "/" + itemName;
	for (unsigned long counter = 1; lexists(candidate); ++counter)
		candidate = folder + "/" + shortName + "_" + std::to_string(counter) + "." + ext;

	if (is_folder()) {
		if (!CopyDir(full_path, cstring(candidate)))
			return kBadParameter;
	} else {
		int r = is_link(full_path) ? copy_link(full_path, candidate) : copy_file(full_path, candidate);
		if (r)
			return r;
	}
	newFile = cfile(cstring(candidate));
	return kNoErr;
}

bool CopyDir(const cstring& source, const cstring& destination)
{
	const std::string& src = source;
	const std::string& dst = destination;
	struct stat st;
	if (::stat(src.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
		return false;
	if (lexists(dst))
		return false;
	// A destination inside the source would be listed by the walk and copied
	// into itself without end.
	char real[PATH_MAX];
	if (::realpath(src.c_str(), real)) {
		std::string realSrc = std::string(real) + "/";
		char parent[PATH_MAX];
		if (::realpath(folder_of(dst).c_str(), parent)) {
			std::string realDst = std::string(parent) + "/";
			if (realDst.compare(0, realSrc.size(), realSrc) == 0)
				return false;
		}
	}
	if (::mkdir(dst.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0)
		return false;
	for (const std::string& e : list_folder(src)) {
		std::string from = src + "/" + e;
		std::string to = dst + "/" + e;
		struct stat es;
		if (::lstat(from.c_str(), &es) != 0)
			continue;
		if (S_ISLNK(es.st_mode))
			copy_link(from, to);
		else if (S_ISDIR(es.st_mode)) {
			if (!CopyDir(cstring(from), cstring(to)))
				return false;
		} else
			copy_file(from, to);
	}
	return true;
}

OSStatus_ cfile::remove()
{
	struct stat st;
	if (full_path.empty())
		return kNoErr;
	if (::lstat(full_path.c_str(), &st) != 0)
		return (errno == ENOENT || errno == ENOTDIR) ? kNoErr : errno;
	if (!S_ISDIR(st.st_mode))
		return ::unlink(full_path.c_str()) == 0 ? kNoErr : errno;
	for (const std::string& e : list_folder(full_path)) {
		cfile child((std::string(full_path) + "/" + e).c_str());
		OSStatus_ r = child.remove();
		if (r)
			return r;
	}
	return ::rmdir(full_path.c_str()) == 0 ? kNoErr : errno;
}

OSStatus_ cfile::operator>>(cfile* dest)
{
	if (!dest)
		return remove();
	err = kBadParameter;
	return kBadParameter;
}

OSStatus_ cfile::launch()
{
	std::string target = full_path;
	size_t pos = 0;
	while ((pos = target.find("%23", pos)) != std::string::npos) {
		target.replace(pos, 3, "#");
		pos += 1;
	}
	return csystem::launch(cstring(target));
}

// --- listing a folder ---

UInt32 cfile::count() const
{
	if (!is_folder())
		return 0;
	return list_folder(full_path).size();
}

cfile cfile::operator[](UInt32 index) const
{
	if (!is_folder())
		return cfile();
	std::vector<std::string> names = list_folder(full_path);
	if (index >= names.size())
		return cfile();
	return cfile(cstring(std::string(full_path) + "/" + names[index]));
}

OSStatus_ cfile::directory_contents(StringList& result) const
{
	if (!is_folder())
		return kNoErr;
	for (const std::string& e : list_folder(full_path))
		result.insert(new cstring(std::string(full_path) + "/" + e));
	return kNoErr;
}

// --- reading and writing ---

OSStatus_ cfile::open(SInt8 permission, bool binary, bool append)
{
	// A stream still open is forgotten, not closed; a rewrite in progress is
	// put in place so that what was written is not lost.
	commit_rewrite(true);
	refNum = nullptr;
	fWriteFailed = false;
	if (fContent) {
		fContentSize = 0;
		return kNoErr;
	}
	std::string mode;
	switch (permission) {
	case 1: mode = "r"; break;
	case 2: mode = append ? "a" : "w"; break;
	case 3: mode = "r+"; break;
	default: return kFailure;
	}
	if (binary)
		mode += "b";

	if (permission == 2 && !append) {
		// A rewrite goes to a temporary file beside the target; close() puts it
		// in place.
		auto writer = std::make_unique<safe_writer>();
		int r = writer->open(full_path);
		FILE* f = r == 0 ? writer->stream(mode.c_str()) : nullptr;
		if (f) {
			refNum = f;
			fRewrite = writer.release();
			return kNoErr;
		}
		// A device or pipe cannot be replaced, and a folder that may not be
		// written holds no temporary file: such a target is written in place.
		// Any other failure is the open's.
		r = writer->error();
		if (r != EINVAL && r != EACCES)
			return kFailure;
	}
	refNum = std::fopen(full_path.c_str(), mode.c_str());
	return refNum ? kNoErr : kFailure;
}

void cfile::commit_rewrite(bool keep)
{
	if (!fRewrite)
		return;
	// The stream refNum belongs to the writer until here.
	std::unique_ptr<safe_writer> writer(fRewrite);
	fRewrite = nullptr;
	if (!keep) {
		writer->abort();
		refNum = nullptr;
		return;
	}
	FILE* kept = writer->commit_keep_stream();
	if (!kept)
		clogfile::write("# Cannot put the new '%s' in place (error %d), the old file is kept\n",
			writer->target().c_str(), writer->error());
}

OSStatus_ cfile::read(short positionMode, SInt32 positionOffset, size_t pRequestCount, void* buffer,
	ByteCount* actualCount)
{
	if (!refNum)
		return kFailure;
	if (positioning(refNum, positionMode, positionOffset) != 0)
		return kFailure;
	size_t n = (buffer && pRequestCount) ? std::fread(buffer, 1, pRequestCount, refNum) : 0;
	if (actualCount)
		*actualCount = static_cast<ByteCount>(n);
	return n == 0 ? kEndOfFile : kNoErr;
}

OSStatus_ cfile::write(short positionMode, SInt32 positionOffset, size_t pRequestCount, const void* buffer,
	ByteCount* actualCount)
{
	if (pRequestCount && !buffer)
		return kBadParameter;
	if (fContent) {
		Size capacity = GetHandleSize(fContent);
		Size fill = static_cast<Size>(fContentSize);
		if (capacity < fill + pRequestCount) {
			SetHandleSize(fContent, capacity + (pRequestCount / kMiB) * kMiB + kMiB);
			if (MemError())
				return MemError();
		}
		if (pRequestCount)
			std::memcpy(static_cast<char*>(*fContent) + fill, buffer, pRequestCount);
		fContentSize += static_cast<SInt32>(pRequestCount);
		return kNoErr;
	}
	if (!refNum)
		return kFailure;
	if (positioning(refNum, positionMode, positionOffset) != 0)
		return kFailure;
	size_t n = pRequestCount ? std::fwrite(buffer, 1, pRequestCount, refNum) : 0;
	if (n < pRequestCount)
		fWriteFailed = true;
	if (actualCount)
		*actualCount = static_cast<ByteCount>(n);
	return n == 0 ? kFailure : kNoErr;
}

OSStatus_ cfile::write(const char* s)
{
	if (!s || !*s)
		return kNoErr;
	ByteCount n = 0;
	return write(0, 0, std::strlen(s), s, &n);
}

cfile& cfile::operator<<(const char* s)
{
	write(s);
	return *this;
}

cfile& cfile::operator<<(const cstring& s)
{
	const std::string& text = s;
	if (!text.empty()) {
		ByteCount n = 0;
		write(0, 0, text.size(), text.data(), &n);
	}
	return *this;
}

cfile& cfile::operator<<(SInt32 n)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%ld", n);
	write(buf);
	return *this;
}

void cfile::close()
{
	if (fContent || !refNum)
		return;
	if (!fRewrite) {
		std::fclose(refNum);
		refNum = nullptr;
		fWriteFailed = false;
		return;
	}
	// The writes are checked first, so that the log tells a failed write
	// from a new file that could not be put in place.
	bool written = !fWriteFailed && std::fflush(refNum) == 0 && !std::ferror(refNum);
	refNum = nullptr;
	fWriteFailed = false;
	std::unique_ptr<safe_writer> writer(fRewrite);
	fRewrite = nullptr;
	if (!written) {
		writer->abort();
		clogfile::write("# Writing '%s' failed, the old file is kept\n", writer->target().c_str());
	} else if (writer->commit() != 0)
		clogfile::write("# Cannot put the new '%s' in place (error %d), the old file is kept\n",
			writer->target().c_str(), writer->error());
}

void cfile::mark_as_closed()
{
	// The new owner writes through the stream after this; the temporary file
	// takes the target's place now, so those writes reach the target.
	commit_rewrite(true);
	refNum = nullptr;
}

void cfile::release_all()
{
	close_content();
	close();
	commit_rewrite(true);
}

// --- content buffer ---

bool cfile::open_content()
{
	close_content();
	fContent = NewHandle(kMiB);
	if (GetHandleSize(fContent) != kMiB) {
		clogfile::write("### Failed to allocate a %d bytes handle!\n", static_cast<int>(kMiB));
		clogfile::write("\t Internal Error : %d\n", static_cast<int>(MemError()));
		DisposeHandle(fContent);
		fContent = NewHandle(0);
		if (!fContent) {
			clogfile::write("### Failed to allocate an empty handle!\n");
			return false;
		}
		SetHandleSize(fContent, kMiB);
		if (GetHandleSize(fContent) == 0) {
			clogfile::write("### Failed to resize a %d bytes handle!\n", static_cast<int>(kMiB));
			clogfile::write("\t Internal Error : %d\n", static_cast<int>(MemError()));
			DisposeHandle(fContent);
			fContent = nullptr;
			return false;
		}
	}
	fContentSize = 0;
	return true;
}

bool cfile::get_content(char*& content, SInt32& contentSize) const
{
	if (!fContent) {
		content = nullptr;
		contentSize = 0;
		return false;
	}
	content = *fContent;
	contentSize = fContentSize;
	return true;
}

void cfile::hide_content()
{
	if (!fContent)
		return;
	DisposeHandle(fHiddenContent);
	fHiddenContent = fContent;
	fContent = nullptr;
}

void cfile::close_content()
{
	DisposeHandle(fContent);
	DisposeHandle(fHiddenContent);
	fContent = nullptr;
	fHiddenContent = nullptr;
	fContentSize = 0;
}

// --- sizes, lines, dates, permissions, locks ---

UInt64 cfile::size(forktype) const
{
	if (full_path.empty())
		return 0;
	return tree_size(full_path);
}

OSStatus_ cfile::count_lines(texttype& tp, SInt32& ls)
{
	tp = kUndef_Type;
	ls = 0;
	if (!exists() || is_folder())
		return kFileNotFound;
	// A stream of its own: the object's stream and content mode stay as they
	// are.
	FILE* f = regular_file::fopen_read(std::string(full_path));
	if (!f)
		return kFailure;
	SInt32 cr = 0, lf = 0, ends = 0;
	int prev = -1;
	char block[5000];
	size_t n;
	while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
		for (size_t i = 0; i < n; ++i) {
			char c = block[i];
			if (c == '\r') {
				++cr;
				++ends;
			} else if (c == '\n') {
				++lf;
				// CR LF is one line end.
				if (prev != '\r')
					++ends;
			}
			prev = static_cast<unsigned char>(c);
		}
	}
	std::fclose(f);

	if (lf == cr && lf != 0)
		tp = kDOS;
	else if (lf > 0 && cr == 0)
		tp = kUnix;
	else if (lf == 0 && cr > 0)
		tp = kMac;
	else if (lf > 0 && cr > 0)
		tp = kUndef_Type;
	else
		tp = kMac;
	// Line ends, plus one for a last line without one.
	ls = ends + ((prev != -1 && prev != '\r' && prev != '\n') ? 1 : 0);
	return kNoErr;
}

datetime cfile::get_date(date_type what) const
{
	struct stat st;
	if (full_path.empty() || ::stat(full_path.c_str(), &st) != 0)
		return datetime::zero(shortDateTime);
	time_t t;
	switch (what) {
	case created: t = st.st_ctime; break;
	case modified: t = st.st_mtime; break;
	case access: t = st.st_atime; break;
	default: return datetime::zero(shortDateTime);
	}
	return datetime(t, shortDateTime, datetime::kToUTCYes);
}

OSStatus_ cfile::set_date(const datetime& dt, date_type what)
{
	if ((what != modified && what != access) || !exists())
		return kFailure;
	SInt64 wall = static_cast<SInt64>(static_cast<LongDateTime>(dt));
	time_t t = wallclock_to_epoch(wall);
	struct timespec times[2];
	times[0].tv_sec = 0;
	times[0].tv_nsec = UTIME_OMIT;
	times[1].tv_sec = 0;
	times[1].tv_nsec = UTIME_OMIT;
	struct timespec& which = (what == modified) ? times[1] : times[0];
	which.tv_sec = t;
	which.tv_nsec = 0;
	return ::utimensat(AT_FDCWD, full_path.c_str(), times, 0) == 0 ? kNoErr : kFailure;
}

SInt32 cfile::permissions() const
{
	struct stat st;
	if (full_path.empty() || ::stat(full_path.c_str(), &st) != 0)
		return 0;
	return static_cast<SInt32>(st.st_mode);
}

OSStatus_ cfile::permissions(SInt32* owner, SInt32* group, SInt32* perm) const
{
	struct stat st;
	if (full_path.empty() || ::stat(full_path.c_str(), &st) != 0)
		return kFailure;
	if (owner)
		*owner = static_cast<SInt32>(st.st_uid);
	if (group)
		*group = static_cast<SInt32>(st.st_gid);
	if (perm)
		*perm = static_cast<SInt32>(st.st_mode);
	return kNoErr;
}

OSStatus_ cfile::permissions(cstring*, cstring*, SInt32* perm) const
{
	struct stat st;
	if (full_path.empty() || ::stat(full_path.c_str(), &st) != 0)
		return kFailure;
	if (perm)
		*perm = static_cast<SInt32>(st.st_mode);
	return kNoErr;
}

namespace {

// Whether the mode p gives who the right whose bit for all users is bit
// (04 read, 02 write, 01 execute); the group's bit stands three places higher
// and the owner's six.
bool may(cfile::permission_type who, SInt32 p, SInt32 bit)
{
	switch (who) {
	case cfile::owner_permission: return (p & (bit << 6)) != 0;
	case cfile::group_permission: return (p & (bit << 3)) != 0;
	case cfile::all_permission: return (p & bit) != 0;
	}
	return false;
}

}  // namespace

bool cfile::can_read(permission_type who, SInt32 p)
{
	return may(who, p, 04);
}

bool cfile::can_write(permission_type who, SInt32 p)
{
	return may(who, p, 02);
}

bool cfile::can_execute(permission_type who, SInt32 p)
{
	return may(who, p, 01);
}

// Changing permissions is not offered by this class: the call is logged with
// the system's fixed message and refused, and nothing on disk changes.
OSStatus_ cfile::set_permissions(SInt32)
{
	clogfile::write("Not implemented : cfile::set_permission.");
	return kFailure;
}

bool cfile::is_locked() const
{
	int fd = ::open(full_path.c_str(), O_RDWR | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct flock fl = whole_file_lock(F_WRLCK);
	bool locked = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK && fl.l_pid != ::getpid();
	::close(fd);
	return locked;
}
