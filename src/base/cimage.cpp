#include "base/cimage.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "base/cfile.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/runlimits.h"

SInt64 cimage::stID = 0;
SInt32 cimage::stDownloadCounter = 1;

namespace {

// The outcome of reading a whole file: the bytes (null when none), and the
// error to record when `report` is set.
struct file_bytes {
	Handle bytes = nullptr;
	bool report = false;
	OSErr code = 0;
	cstring text;
};

void fail(file_bytes& out, OSErr code, const cstring& text)
{
	out.report = true;
	out.code = code;
	out.text = text;
}

// Reads the file whole, through the checked read bound by the limit of
// image files. A missing file or a folder gives no bytes and nothing to
// report; a FIFO or device is not opened and reads as an empty file; a file
// over the limit is refused unread, its name and the limit reported.
file_bytes read_bytes(const cfile& fi)
{
	file_bytes out;
	const std::string path(fi.fullpath());
	size_t size = 0;
	const int fd = regular_file::open_sized(path, limit_of(run_limit::image_bytes), size);
	if (fd < 0) {
		const int e = errno;
		if (e == EINVAL)
			fail(out, 0, "file empty");
		else if (e == EFBIG)
			fail(out, static_cast<OSErr>(e),
				cstring("cannot read image file '" + path + "': " + regular_file::reason(e, run_limit::image_bytes)));
		else if (e != ENOENT && e != ENOTDIR && e != EISDIR)
			fail(out, static_cast<OSErr>(e), "cannot open file");
		return out;
	}
	if (size == 0) {
		::close(fd);
		fail(out, 0, "file empty");
		return out;
	}
	Handle h = NewHandle(static_cast<Size>(size));
	if (GetHandleSize(h) != size) {
		fail(out, kOutOfMemory, "cannot create internal handle");
		::close(fd);
		DisposeHandle(h);
		return out;
	}
	HLock(h);
	size_t count = 0;
	const int r = regular_file::read_sized(fd, static_cast<char*>(*h), size, count);
	if (r != 0)
		fail(out, static_cast<OSErr>(r), "reading image file");
	else if (count != size)
		fail(out, kBadParameter, "reading image file");
	else {
		out.bytes = h;
		return out;
	}
	HUnlock(h);
	DisposeHandle(h);
	return out;
}

// An address of one of the schemes the image reader fetches.
bool is_image_address(const std::string& path)
{
	std::string upper;
	for (char c : path.substr(0, 8))
		upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	for (const char* scheme : {"HTTP:", "HTTPS:", "FTP:", "FTPS:", "FILE:"})
		if (upper.compare(0, std::strlen(scheme), scheme) == 0)
			return true;
	return false;
}

// Deletes a file; a folder at the path is left alone.
void delete_file(const cstring& path)
{
	cfile f(path);
	if (!f.is_folder())
		f.remove();
}

} // namespace

// --- construction and destruction ---

cimage::cimage() : ID(++stID) {}

cimage::cimage(Handle data, bool my_data, bool icreated)
	: created(icreated), handle(data), my_handle(my_data), ID(++stID)
{
}

cimage::cimage(const cfile& fi, bool readOriginal) : ID(++stID)
{
	file = new (std::nothrow) cfile(fi);
	if (!file) {
		set_error(kOutOfMemory, "cannot create internal file ref");
		return;
	}
	if (!readOriginal)
		return;
	file_bytes got = read_bytes(*file);
	if (got.report)
		set_error(got.code, got.text);
	if (got.bytes) {
		handle = got.bytes;
		my_handle = true;
		created = true;
	}
}

cimage::cimage(database* dbc, const cstring& basepath, const cstring& id, const cstring& startTime, order progress)
	: ID(++stID)
{
	cfile copy = cfile::soap_cached(dbc, basepath, id, datetime(startTime, shortDateTime), progress, false, false);
	if (!copy.fullpath().empty())
		*this = cimage(copy, true);
}

cimage::cimage(const cimage& other) : ID(++stID)
{
	*this = other;
}

cimage& cimage::operator=(const cimage& other)
{
	if (this == &other)
		return *this;
	Handle bytes = nullptr;
	if (other.handle) {
		Size n = GetHandleSize(other.handle);
		bytes = NewHandle(n);
		if (n && GetHandleSize(bytes) == n)
			std::memcpy(static_cast<char*>(*bytes), static_cast<char*>(*other.handle), n);
	}
	cfile* fi = other.file ? new (std::nothrow) cfile(*other.file) : nullptr;

	if (my_handle)
		DisposeHandle(handle);
	delete file;
	created = other.created;
	created_err = other.created_err;
	desc = other.desc;
	handle = bytes;
	// A copied handle is always this image's own to free.
	my_handle = bytes ? true : other.my_handle;
	file = fi;
	return *this;
}

cimage::~cimage()
{
	destroy();
	delete file;
}

void cimage::destroy()
{
	if (my_handle)
		DisposeHandle(handle);
	handle = nullptr;
	my_handle = false;
	created = false;
	created_err = 0;
	err = 0;
	desc = nullptr;
	err_mess.clear();
}

void cimage::take_handle(Handle h)
{
	if (my_handle)
		DisposeHandle(handle);
	handle = h;
	my_handle = true;
}

// --- the bytes ---

OSErr cimage::create(short, OSType, double, SInt32, const cstring& downloadPath)
{
	OSErr result = 0;
	if (created)
		result = 0;
	else if (!file)
		result = kFileNotFound;
	else {
		cstring source = file->fullpath();
		cstring target = source;
		bool generated = false;
		if (is_image_address(source)) {
			SInt32 n = stDownloadCounter++;
			if (!downloadPath.empty())
				target = downloadPath;
			else {
				target = cfile(cstring(nullptr, "$CACHE/dovant_%d_url_image%ld", static_cast<int>(::getpid()), n))
						 .fullpath();
				generated = true;
			}
			delete_file(target);
			cfile fetched(target);
			OSStatus_ r = fetched.download(source, order(), false);
			if (r != kNoErr) {
				delete_file(target);
				created_err = err = static_cast<OSErr>(r);
				return err;
			}
		}
		file_bytes got = read_bytes(cfile(target));
		if (got.bytes)
			take_handle(got.bytes);
		if (generated)
			delete_file(target);
	}
	created_err = result;
	err = result;
	return result;
}

OSStatus_ cimage::operator>>(const cstring& path)
{
	delete_file(path);
	OSStatus_ r = cfile::make_file(path, 0, 0);
	err = static_cast<OSErr>(r);
	if (r != kNoErr)
		return r;
	Size n = handle ? GetHandleSize(handle) : 0;
	if (n == 0)
		return kNoErr;
	cfile out(path);
	if (out.open(2, true) != kNoErr) {
		err = kFileNotFound;
		return kFileNotFound;
	}
	ByteCount written = 0;
	r = out.write(1, 0, n, static_cast<char*>(*handle), &written);
	out.close();
	// A short write keeps the old (empty) file; it is not reported as done.
	if (r == kNoErr && static_cast<Size>(written) != n)
		r = kFailure;
	err = static_cast<OSErr>(r);
	return r;
}

// --- answers of other platforms ---

cimage cimage::make_preview(short, OSType, double, SInt32) const
{
	set_error(0, cstring());
	return *this;
}

Handle cimage::convert(GraphicsImportComponent, short, OSType, double, SInt32) const
{
	return nullptr;
}

void cimage::pixel_dimension(SInt32&, SInt32&) {}

void cimage::dimension(double& w, double& h)
{
	w = 0;
	h = 0;
}

void cimage::resolution(SInt32& x, SInt32& y)
{
	x = 0;
	y = 0;
}

void cimage::resolution_hi(double& x, double& y)
{
	x = 0;
	y = 0;
}

SInt32 cimage::bit_depth()
{
	return 0;
}

bool cimage::is_gray()
{
	return false;
}

cstring cimage::type()
{
	return cstring();
}

void cimage::set_error(OSErr code, const cstring& text) const
{
	err = code;
	err_mess = text;
}

OSType cimage::imagetype(const char* tp)
{
	if (!tp || !*tp)
		return 7;
	std::string name(tp);
	for (char& c : name)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	static const struct {
		const char* name;
		OSType code;
	} kTypes[] = {
		{"pict", 1}, {"gif", 2}, {"giff", 2}, {"png", 3}, {"tif", 4}, {"tiff", 4}, {"photoshop", 5},
		{"sgi", 6}, {"jpg", 7}, {"jpeg", 7}, {"macpaint", 8}, {"targa", 9}, {"quickdraw", 10},
		{"quicktime", 11}, {"flash", 12}, {"flashpix", 13},
	};
	for (const auto& row : kTypes)
		if (name == row.name)
			return row.code;
	return 7;
}

// --- rectangles ---

void SetRect(Rect* rc, short l, short t, short r, short b)
{
	if (!rc)
		return;
	rc->left = l;
	rc->top = t;
	rc->right = r;
	rc->bottom = b;
}

OSErr scale_rect(Rect& r, short size)
{
	short w = static_cast<short>(r.right - r.left);
	short h = static_cast<short>(r.bottom - r.top);
	if (w <= 0 || h <= 0)
		return kBadParameter;
	r.left = 0;
	r.top = 0;
	r.right = w;
	r.bottom = h;
	if (size <= 0 || (size >= w && size >= h))
		return 0;
	double scale = h < w ? static_cast<double>(size) / w : static_cast<double>(size) / h;
	r.right = static_cast<short>(w * scale);
	r.bottom = static_cast<short>(h * scale);
	return 0;
}
