// blurfile: inserting and removing the random runs of a blurred file.

#include "base/blurfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "base/csystem.h"
#include "base/regularfile.h"
#include "base/runlimits.h"

// The runs: 7 bytes at 0, 11 at 8, 13 at 40 and 19 at 517 of the blurred file
// (the first at 0, so that even a one-byte file is blurred). Fixed for the system: files blurred by earlier runs clean only with
// these values.
const blurfile::position blurfile::pp[5] = {
	{ 0, 7 },
	{ 8, 19 },
	{ 40, 53 },
	{ 517, 536 },
	{ -1, -1 },
};

namespace {

enum : OSStatus_ { kNoMemory = -41, kEmptyTable = -4444 };

// Reads the whole of file into a new buffer with room for extra more bytes,
// through the checked read bound by the limit of image files: a missing file
// or a folder is -43, a FIFO or device reads as empty (-36) without being
// opened, a larger file is EFBIG unread. On success data (owned by the
// caller, new[]) and size are set.
OSStatus_ read_whole(const cfile& file, SInt64 extra, unsigned char*& data, SInt64& size)
{
	data = nullptr;
	size = 0;
	size_t length = 0;
	const int fd = regular_file::open_sized(std::string(file.fullpath()), limit_of(run_limit::image_bytes), length);
	if (fd < 0) {
		const int e = errno;
		if (e == ENOENT || e == ENOTDIR || e == EISDIR)
			return kFileNotFound;
		return e == EINVAL ? kEmptyFile : e;
	}
	if (length == 0) {
		::close(fd);
		return kEmptyFile;
	}
	unsigned char* p = new (std::nothrow) unsigned char[length + static_cast<size_t>(extra)];
	if (!p) {
		::close(fd);
		return kNoMemory;
	}
	size_t got = 0;
	OSStatus_ r = regular_file::read_sized(fd, reinterpret_cast<char*>(p), length, got);
	if (r == kNoErr && got != length)
		r = kEndOfFile;
	if (r) {
		delete[] p;
		return r;
	}
	data = p;
	size = static_cast<SInt64>(length);
	return kNoErr;
}

}  // namespace

blurfile::blurfile(const cfile& file) : fi(file) {}

blurfile::~blurfile()
{
	reset();
}

void blurfile::setfile(const cfile& file)
{
	fi = file;
	reset();
}

void blurfile::reset()
{
	delete[] buf;
	buf = nullptr;
	buflen = 0;
}

OSStatus_ blurfile::blur()
{
	SInt64 blurLength = 0;
	for (const position* p = pp; p->a >= 0; ++p)
		blurLength += p->b - p->a;
	if (blurLength == 0)
		return kEmptyTable;

	unsigned char* data = nullptr;
	SInt64 length = 0;
	OSStatus_ r = read_whole(fi, blurLength, data, length);
	if (r)
		return r;

	// The buffer holds length + blurLength bytes and every run adds b - a of
	// them at most once, so the moves stay inside it.
	for (const position* p = pp; p->a >= 0 && p->a < length; ++p) {
		SInt64 run = p->b - p->a;
		std::memmove(data + p->b, data + p->a, static_cast<size_t>(length - p->a));
		for (SInt64 i = p->a; i < p->b; ++i)
			data[i] = static_cast<unsigned char>(csystem::random(256));
		length += run;
	}

	cfile out(fi);
	r = out.open(2, true, false);
	if (r == kNoErr) {
		ByteCount written = 0;
		r = out.write(1, 0, static_cast<size_t>(length), data, &written);
		if (r == kNoErr && written != length)
			r = kFailure;
		out.close();
		// The rewrite replaces the file only when everything reached the
		// disk; anything else leaves the old file, which the size shows.
		if (r == kNoErr && static_cast<SInt64>(fi.size()) != length)
			r = kFailure;
	}
	delete[] data;
	return r;
}

OSStatus_ blurfile::clean()
{
	reset();
	unsigned char* data = nullptr;
	SInt64 length = 0;
	OSStatus_ r = read_whole(fi, 0, data, length);
	if (r)
		return r;

	// The runs that blur() inserted all end inside the file; the first pair
	// that does not marks the end of them (see blur: a run that was inserted
	// ends before the end of the data, one that was not starts at or after it).
	int count = 0;
	while (pp[count].a >= 0 && pp[count].b < length)
		++count;
	for (int k = count - 1; k >= 0; --k) {
		std::memmove(data + pp[k].a, data + pp[k].b, static_cast<size_t>(length - pp[k].b));
		length -= pp[k].b - pp[k].a;
	}
	buf = data;
	buflen = length;
	return kNoErr;
}
