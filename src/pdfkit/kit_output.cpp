#include "pdfkit/kit_output.h"

#include "pdfkit/kit_common.h"

#include <qpdf/Pipeline.hh>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfkit {

// --- The temporary-file registry ----------------------------------------------

namespace {

// A slot is free (0), being filled (1) or holds a live path (2). The handler
// reads only slots in state 2, whose path stays unchanged until the slot is
// freed and taken again.
constexpr int kSlots = 32;
constexpr size_t kPathMax = 4096;
struct registry_slot {
	std::atomic<int> state{ 0 };
	char path[kPathMax];
};
registry_slot stSlots[kSlots];
std::atomic<uint64_t> stSyncs{ 0 };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

std::string errtext(int err)
{
	return std::strerror(err);
}

// Writes all of data at offset (or at the file position when offset is
// null); answers 0 or the error number.
int write_all(int fd, const char* data, size_t len, uint64_t* offset)
{
	while (len > 0) {
		ssize_t n = offset ? pwrite(fd, data, len, static_cast<off_t>(*offset)) : write(fd, data, len);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			return errno;
		}
		if (n == 0)
			return EIO;
		data += n;
		len -= static_cast<size_t>(n);
		if (offset)
			*offset += static_cast<uint64_t>(n);
	}
	return 0;
}

std::string folder_of(const std::string& path)
{
	size_t slash = path.find_last_of('/');
	if (slash == std::string::npos)
		return ".";
	return path.substr(0, slash == 0 ? 1 : slash);
}

// The process that made a kit temporary file: the <pid> of a name
// ".pdfkit-<pid>-<n>.tmp" (both whole numbers), or 0 for any other name.
pid_t kit_temp_pid(const char* name)
{
	static const char kPrefix[] = ".pdfkit-";
	if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
		return 0;
	const char* p = name + sizeof kPrefix - 1;
	char* end = nullptr;
	errno = 0;
	const long pid = std::strtol(p, &end, 10);
	if (end == p || *p < '0' || *p > '9' || errno != 0 || pid <= 0 || pid > 0x3fffffff || *end != '-')
		return 0;
	const char* n = end + 1;
	const char* tail = n;
	while (*tail >= '0' && *tail <= '9')
		++tail;
	return tail > n && std::strcmp(tail, ".tmp") == 0 ? static_cast<pid_t>(pid) : 0;
}

// A process killed without a chance to clean up (kill -9, a power cut)
// leaves its temporary files in the output's folder, and no signal handler
// removed them. The next output file of that folder removes those whose
// process no longer exists; a live process (or one of another user, which
// kill cannot probe) keeps its files, and only regular files go.
void remove_dead_temps(const std::string& folder)
{
	DIR* dir = opendir(folder.c_str());
	if (!dir)
		return;
	const pid_t self = getpid();
	for (const dirent* e = readdir(dir); e; e = readdir(dir)) {
		const pid_t owner = kit_temp_pid(e->d_name);
		if (owner == 0 || owner == self || kill(owner, 0) == 0 || errno != ESRCH)
			continue;
		struct stat st;
		if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
			unlinkat(dirfd(dir), e->d_name, 0);
	}
	closedir(dir);
}

}  // namespace

int tempfile_register(const std::string& path)
{
	if (path.size() >= kPathMax)
		return -1;
	for (int i = 0; i < kSlots; ++i) {
		int expected = 0;
		if (!stSlots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
			continue;
		std::memcpy(stSlots[i].path, path.c_str(), path.size() + 1);
		stSlots[i].state.store(2, std::memory_order_release);
		return i;
	}
	return -1;
}

void tempfile_unregister(int slot)
{
	if (slot >= 0 && slot < kSlots)
		stSlots[slot].state.store(0, std::memory_order_release);
}

void tempfile_unlink_all()
{
	for (auto& s : stSlots)
		if (s.state.load(std::memory_order_acquire) == 2)
			unlink(s.path);
}

// --- temp_file ----------------------------------------------------------------

temp_file::temp_file(const std::string& folder, int mode, const std::string& what)
{
	static std::atomic<unsigned> counter{ 0 };
	int err = 0;
	for (int attempt = 0; attempt < 100 && fFd < 0; ++attempt) {
		fPath = folder + "/.pdfkit-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
		// Registered before it exists, so no moment passes in which a signal
		// would leave the file behind.
		fSlot = tempfile_register(fPath);
		fFd = open(fPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode >= 0 ? 0600 : 0666);
		err = errno;
		if (fFd < 0) {
			tempfile_unregister(fSlot);
			fSlot = -1;
			if (err != EEXIST)
				break;
		}
	}
	if (fFd < 0)
		fail(kErrFileOpen, "Couldn't open " + what + " for writing (" + errtext(err) + ")");
	if (mode >= 0 && fchmod(fFd, static_cast<mode_t>(mode)) != 0) {
		err = errno;
		::close(fFd);
		fFd = -1;
		unlink(fPath.c_str());
		tempfile_unregister(fSlot);
		fail(kErrFileOpen, "Couldn't open " + what + " for writing (" + errtext(err) + ")");
	}
}

temp_file::~temp_file()
{
	if (fFd >= 0)
		::close(fFd);
	if (!fKept)
		unlink(fPath.c_str());
	tempfile_unregister(fSlot);
}

bool temp_file::close()
{
	int fd = fFd;
	fFd = -1;
	return fd < 0 || ::close(fd) == 0;
}

void temp_file::keep()
{
	fKept = true;
	tempfile_unregister(fSlot);
	fSlot = -1;
}

// --- output_file --------------------------------------------------------------

// Buffers what qpdf writes and hands it to write(2), checking every call.
// It never throws: qpdf finishes its pipelines in destructors. The first
// failure is kept, later data is dropped, and commit() reports it.
class output_file::sink : public Pipeline {
public:
	sink(int fd) : Pipeline("pdfkit output", nullptr), fFd(fd) { fBuffer.reserve(kBuffer); }
	void write(unsigned char const* data, size_t len) override
	{
		if (fErr != 0)
			return;
		if (fBuffer.size() + len > kBuffer)
			finish();
		if (len >= kBuffer)
			put(reinterpret_cast<const char*>(data), len);
		else
			fBuffer.append(reinterpret_cast<const char*>(data), len);
	}
	void finish() override
	{
		if (fErr == 0 && !fBuffer.empty())
			put(fBuffer.data(), fBuffer.size());
		fBuffer.clear();
	}
	int error() const { return fErr; }
	uint64_t written() const { return fWritten; }

private:
	static constexpr size_t kBuffer = 1 << 16;
	void put(const char* data, size_t len)
	{
		fErr = write_all(fFd, data, len, nullptr);
		if (fErr == 0)
			fWritten += len;
	}
	int fFd;
	int fErr = 0;
	std::string fBuffer;
	uint64_t fWritten = 0;
};

output_file::output_file(const std::string& path, bool scratch, const std::string& what)
	: fPath(path), fWhat(what), fTarget(path), fScratch(scratch)
{
	// A link is followed to the file it names (also when that file does not
	// exist yet), so the rename replaces the target and keeps the link.
	struct stat st;
	bool exists = false;
	for (int depth = 0;; ++depth) {
		if (lstat(fTarget.c_str(), &st) != 0) {
			if (errno != ENOENT)
				fail(kErrFileOpen, "Couldn't open " + what + " '" + path + "' for writing (" + errtext(errno) + ")");
			break;
		}
		if (!S_ISLNK(st.st_mode)) {
			exists = true;
			break;
		}
		if (depth == 40)
			fail(kErrFileOpen, "Couldn't open " + what + " '" + path + "' for writing (" + errtext(ELOOP) + ")");
		std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
		ssize_t n = readlink(fTarget.c_str(), link.data(), link.size());
		if (n < 0 || static_cast<size_t>(n) >= link.size())
			fail(kErrFileOpen, "Couldn't open " + what + " '" + path + "' for writing (cannot read the link)");
		link.resize(static_cast<size_t>(n));
		fTarget = link[0] == '/' ? link : folder_of(fTarget) + "/" + link;
	}
	if (exists && S_ISDIR(st.st_mode))
		fail(kErrFileOpen, "Couldn't open " + what + " '" + path + "' for writing (it is a folder)");
	// A device, pipe or socket cannot be replaced by a file.
	if (exists && !S_ISREG(st.st_mode))
		fail(kErrFileOpen, "Couldn't open " + what + " '" + path + "' for writing (not a regular file)");
	fFolder = folder_of(fTarget);
	remove_dead_temps(fFolder);
	// The permission bits go over; set-id bits do not.
	int mode = exists ? static_cast<int>(st.st_mode & 0777) : -1;
	fTemp = std::make_unique<temp_file>(fFolder, mode, what + " '" + path + "'");
	// The replaced file keeps its owner where the process may set it.
	if (exists && (st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fTemp->fd(), st.st_uid, st.st_gid) == 0)
		fchmod(fTemp->fd(), static_cast<mode_t>(mode));
	fSink = std::make_unique<sink>(fTemp->fd());
}

output_file::~output_file() = default;

Pipeline& output_file::pipeline()
{
	return *fSink;
}

void output_file::commit()
{
	auto failed = [&](int err) {
		fTemp.reset();  // closes and removes the temporary file
		fail(kErrFileWrite, "Couldn't write " + fWhat + " '" + fPath + "' (" + errtext(err) + ")");
	};
	fSink->finish();
	if (fSink->error() != 0)
		failed(fSink->error());
	struct stat st;
	if (fstat(fTemp->fd(), &st) != 0)
		failed(errno);
	if (static_cast<uint64_t>(st.st_size) != fSink->written())
		failed(EIO);
	if (!fScratch) {
		stSyncs.fetch_add(1, std::memory_order_relaxed);
		if (fsync(fTemp->fd()) != 0)
			failed(errno);
	}
	if (!fTemp->close())
		failed(errno);
	if (rename(fTemp->path().c_str(), fTarget.c_str()) != 0)
		failed(errno);
	fTemp->keep();
	if (fScratch)
		return;
	// The rename itself reaches the disk with the folder.
	int dir = open(fFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dir >= 0) {
		stSyncs.fetch_add(1, std::memory_order_relaxed);
		fsync(dir);
		::close(dir);
	}
}

uint64_t output_syncs()
{
	return stSyncs.load(std::memory_order_relaxed);
}

// --- spill_file ---------------------------------------------------------------

spill_file::~spill_file() = default;

uint64_t spill_file::append(const std::string& data)
{
	if (!fFile)
		fFile = std::make_unique<temp_file>(fFolder, 0600, "page spill file in '" + fFolder + "'");
	uint64_t at = fSize;
	uint64_t offset = fSize;
	int err = write_all(fFile->fd(), data.data(), data.size(), &offset);
	if (err != 0)
		fail(kErrFileWrite, "Couldn't write page spill file '" + fFile->path() + "' (" + errtext(err) + ")");
	fSize = offset;
	return at;
}

template <class F>
void spill_file::read_chunks(uint64_t offset, size_t length, F&& take) const
{
	char buf[1 << 16];
	while (length > 0) {
		size_t want = length < sizeof(buf) ? length : sizeof(buf);
		ssize_t n = fFile ? pread(fFile->fd(), buf, want, static_cast<off_t>(offset)) : -1;
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			fail(kErrFileWrite, "Couldn't read page spill file in '" + fFolder + "' (" +
									(n < 0 ? errtext(errno) : std::string("file too short")) + ")");
		take(buf, static_cast<size_t>(n));
		offset += static_cast<uint64_t>(n);
		length -= static_cast<size_t>(n);
	}
}

void spill_file::read(uint64_t offset, size_t length, Pipeline& p) const
{
	read_chunks(offset, length,
		[&](const char* data, size_t n) { p.write(reinterpret_cast<const unsigned char*>(data), n); });
}

void spill_file::read(uint64_t offset, size_t length, std::string& out) const
{
	out.clear();
	out.reserve(length);
	read_chunks(offset, length, [&](const char* data, size_t n) { out.append(data, n); });
}

}  // namespace pdfkit
