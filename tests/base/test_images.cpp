// Image files: cimage moves the bytes of the image fixtures between files,
// loopback addresses and cached server files; copies and serial numbers, the
// errors of reading and writing, the answers of other platforms, type names
// and rectangles.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/cimage.h"
#include "base/datetime.h"
#include "base/runlimits.h"
#include "base_test_util.h"
#include "db/database.h"
#include "loopback_server.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

const std::string kPNG = std::string(VOMRA_FIXTURES) + "/images/pixels.png";
const std::string kGIF = std::string(VOMRA_FIXTURES) + "/images/pixel.gif";

std::string bytes_of(const cimage& image)
{
	if (!image.handle)
		return std::string();
	return std::string(static_cast<char*>(*image.handle), GetHandleSize(image.handle));
}

class ImageDir {
public:
	ImageDir() : fDir("vomra-image")
	{
		fs::create_directories(cache());
		ICoreServiceUtils::set_cache_path(cstring(cache()));
	}
	~ImageDir()
	{
		ICoreServiceUtils::set_cache_path(cstring());
	}
	const std::string& path() const { return fDir.path(); }
	std::string cache() const { return path() + "/cache"; }

private:
	temp_folder fDir;
};

// A publishing-server connection that delivers one fixture for every id.
class image_server : public database {
public:
	image_server() : database(SOAP, order(), no_unicode, kRecordingOff) {}
	bool download(const cstring& id, cfile& fi, const cstring&, SInt32, SInt32, order) override
	{
		++calls;
		std::string path = std::string(fi.fullpath()) + "/" + std::string(id);
		fs::copy_file(kPNG, path, fs::copy_options::overwrite_existing);
		fi = cfile(cstring(path));
		return true;
	}
	int calls = 0;
};

} // namespace

TEST(Images, FileBytesInAndOut)
{
	ImageDir dir;
	for (const std::string& fixture : {kPNG, kGIF}) {
		SCOPED_TRACE(fixture);
		cimage image(cfile(fixture.c_str()), true);
		EXPECT_TRUE(image.created);
		EXPECT_TRUE(image.my_handle);
		EXPECT_EQ(image.get_error(), 0);
		EXPECT_EQ(bytes_of(image), slurp(fixture));
		ASSERT_NE(image.get_file(), nullptr);
		EXPECT_EQ(std::string(image.get_file()->fullpath()), fixture);

		std::string out = dir.path() + "/out dir/copy of $image;.bin";
		EXPECT_EQ(image >> cstring(out), 0);
		EXPECT_EQ(slurp(out), slurp(fixture));
		EXPECT_EQ(image.create(0, 0, 0, 0, cstring()), 0);
	}

	// Without reading, only the file is kept.
	cimage lazy(cfile(kPNG.c_str()), false);
	EXPECT_FALSE(lazy.created);
	EXPECT_EQ(lazy.handle, nullptr);
	// create reads a plain path without setting created.
	EXPECT_EQ(lazy.create(0, 0, 0, 0, cstring()), 0);
	EXPECT_EQ(bytes_of(lazy), slurp(kPNG));
	EXPECT_FALSE(lazy.created);

	// An empty file, a missing one and a folder give no bytes.
	std::string empty = dir.path() + "/empty.png";
	put(empty, "");
	cimage e(cfile(empty.c_str()), true);
	EXPECT_EQ(e.handle, nullptr);
	EXPECT_EQ(e.get_error(), 0);
	EXPECT_EQ(std::string(e.get_error_message()), "file empty");
	for (const std::string& p : {dir.path() + "/missing.png", dir.path()}) {
		cimage m(cfile(p.c_str()), true);
		EXPECT_EQ(m.handle, nullptr);
		EXPECT_EQ(m.get_error(), 0);
		EXPECT_TRUE(m.get_error_message().empty());
	}
	// A FIFO no writer opens reads as an empty file without blocking; a file
	// one byte over the limit of image files (sparse) is refused unread,
	// naming the file and the limit.
	const std::string pipe = dir.path() + "/pipe.png";
	ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
	cimage fifo(cfile(pipe.c_str()), true);
	EXPECT_EQ(fifo.handle, nullptr);
	EXPECT_EQ(std::string(fifo.get_error_message()), "file empty");
	const std::string big = dir.path() + "/big.png";
	put(big, slurp(kPNG));
	const int64_t most = limit_of(run_limit::image_bytes);
	ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(most + 1)), 0);
	cimage large(cfile(big.c_str()), true);
	EXPECT_EQ(large.handle, nullptr);
	EXPECT_EQ(large.get_error(), EFBIG);
	EXPECT_EQ(std::string(large.get_error_message()), "cannot read image file '" + big + "': it is larger than " +
		std::to_string(most) + " bytes (VOMRA_LIMIT_IMAGE_BYTES)");
	cimage none;
	EXPECT_EQ(none.create(0, 0, 0, 0, cstring()), kFileNotFound);
	EXPECT_EQ(none.created_err, kFileNotFound);

	// Writing an image without bytes leaves an empty file; an old file is
	// replaced; a folder is left alone.
	std::string target = dir.path() + "/target.png";
	put(target, "old content");
	EXPECT_EQ(none >> cstring(target), 0);
	EXPECT_TRUE(there(target));
	EXPECT_EQ(slurp(target), "");
	fs::create_directories(dir.path() + "/folder.png/inner");
	cimage png(cfile(kPNG.c_str()), true);
	EXPECT_EQ(png >> cstring(dir.path() + "/folder.png"), kFileNotFound);
	EXPECT_TRUE(fs::is_directory(dir.path() + "/folder.png/inner"));
}

TEST(Images, BytesFromAddresses)
{
	ImageDir dir;
	std::string root = dir.path() + "/root";
	fs::create_directories(root);
	fs::copy_file(kPNG, root + "/pixels.png");
	loopback_server server(root);
	ASSERT_TRUE(server.ok());

	// A generated cache name is used and deleted afterwards.
	cimage fetched(cfile(server.url("/pixels.png").c_str()), false);
	EXPECT_EQ(fetched.create(0, 0, 0, 0, cstring()), 0);
	EXPECT_EQ(bytes_of(fetched), slurp(kPNG));
	EXPECT_FALSE(fetched.created);
	EXPECT_EQ(std::distance(fs::directory_iterator(dir.cache()), fs::directory_iterator()), 0);

	// A target given by the caller stays; redirects are followed.
	std::string keep = dir.path() + "/kept/pixels.png";
	cimage redirected(cfile(server.url("/redirect/pixels.png").c_str()), false);
	EXPECT_EQ(redirected.create(0, 0, 0, 0, cstring(keep)), 0);
	EXPECT_EQ(bytes_of(redirected), slurp(kPNG));
	EXPECT_EQ(slurp(keep), slurp(kPNG));

	// A missing image: the transfer's error, no bytes, no file.
	cimage missing(cfile(server.url("/missing.png").c_str()), false);
	OSErr e = missing.create(0, 0, 0, 0, cstring(keep));
	EXPECT_NE(e, 0);
	EXPECT_EQ(missing.get_error(), e);
	EXPECT_EQ(missing.created_err, e);
	EXPECT_EQ(missing.handle, nullptr);
	EXPECT_FALSE(there(keep));

	// Other schemes are refused.
	cimage local(cfile(("file://" + kPNG).c_str()), false);
	EXPECT_EQ(local.create(0, 0, 0, 0, cstring()), kBadParameter);
	EXPECT_EQ(local.handle, nullptr);
}

TEST(Images, BytesFromCachedServerFiles)
{
	ImageDir dir;
	image_server server;
	server_cache_installed hook;
	std::string base = dir.cache() + "/images";
	fs::create_directories(base);
	cstring login = datetime::now().write(shortDateTime);
	cimage image(&server, cstring(base), cstring("logo.png"), login, order());
	EXPECT_EQ(server.calls, 1);
	EXPECT_EQ(bytes_of(image), slurp(kPNG));
	EXPECT_TRUE(image.created);
	EXPECT_EQ(slurp(base + "/logo.png"), slurp(kPNG));

	// No connection: an empty image.
	cimage nothing(nullptr, cstring(base), cstring("logo.png"), login, order());
	EXPECT_EQ(nothing.handle, nullptr);
	EXPECT_EQ(nothing.get_file(), nullptr);
}

TEST(Images, CopiesAndSerialNumbers)
{
	cimage a(cfile(kPNG.c_str()), true);
	cimage b(a);
	EXPECT_EQ(b.ID, a.ID + 1);
	EXPECT_EQ(bytes_of(b), bytes_of(a));
	EXPECT_NE(b.handle, a.handle);
	EXPECT_TRUE(b.my_handle);
	ASSERT_NE(b.get_file(), nullptr);
	EXPECT_NE(b.get_file(), a.get_file());

	cimage c;
	SInt64 id = c.ID;
	c.set_error(-1, cstring("kept"));
	c = a;
	EXPECT_EQ(c.ID, id);
	EXPECT_EQ(c.get_error(), -1);
	EXPECT_EQ(std::string(c.get_error_message()), "kept");
	EXPECT_EQ(bytes_of(c), bytes_of(a));
	auto& self = c;  // (a plain "c = c" draws a warning)
	c = self;
	EXPECT_EQ(bytes_of(c), bytes_of(a));

	// Adopted bytes: freed only when the image owns them.
	Handle h = NewHandle(3);
	{
		cimage borrowed(h, false, false);
		EXPECT_EQ(borrowed.handle, h);
	}
	EXPECT_EQ(GetHandleSize(h), 3UL);
	{
		cimage owner(h, true, true);
		EXPECT_TRUE(owner.created);
	}

	// destroy keeps the file object.
	a.destroy();
	EXPECT_EQ(a.handle, nullptr);
	EXPECT_FALSE(a.created || a.my_handle);
	EXPECT_NE(a.get_file(), nullptr);

	// make_preview clears the error and returns a copy.
	b.set_error(-50, cstring("x"));
	cimage preview = b.make_preview(0, 0, 0, 0);
	EXPECT_EQ(b.get_error(), 0);
	EXPECT_EQ(bytes_of(preview), bytes_of(b));
}

TEST(Images, AnswersOfOtherPlatforms)
{
	cimage image(cfile(kPNG.c_str()), true);
	SInt32 pw = 7, ph = 9, rx = 7, ry = 9;
	double w = 7, h = 9, hx = 7, hy = 9;
	image.pixel_dimension(pw, ph);
	EXPECT_EQ(pw, 7);
	EXPECT_EQ(ph, 9);
	image.dimension(w, h);
	image.resolution(rx, ry);
	image.resolution_hi(hx, hy);
	EXPECT_EQ(w + h + hx + hy, 0.0);
	EXPECT_EQ(rx + ry, 0);
	EXPECT_EQ(image.bit_depth(), 0);
	EXPECT_FALSE(image.is_gray());
	EXPECT_TRUE(image.type().empty());
	EXPECT_EQ(image.convert(nullptr, 0, 0, 0, 0), nullptr);
	EXPECT_EQ(image.desc, nullptr);
}

TEST(Images, TypeNames)
{
	struct row {
		const char* name;
		OSType code;
	};
	const std::vector<row> rows = {
		{"pict", 1}, {"GIF", 2}, {"giff", 2}, {"png", 3}, {"tif", 4}, {"Tiff", 4}, {"photoshop", 5},
		{"sgi", 6}, {"jpg", 7}, {"JPEG", 7}, {"macpaint", 8}, {"targa", 9}, {"quickdraw", 10},
		{"quicktime", 11}, {"flash", 12}, {"FlashPix", 13}, {"bmp", 7}, {"", 7}, {nullptr, 7}, {"pngx", 7},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name ? r.name : "(null)");
		EXPECT_EQ(cimage::imagetype(r.name), r.code);
	}
}

TEST(Images, Rectangles)
{
	struct row {
		Rect in;
		short size;
		OSErr result;
		Rect out;
	};
	const std::vector<row> rows = {
		{{10, 20, 110, 70}, 50, 0, {0, 0, 50, 25}},
		{{10, 20, 110, 70}, 200, 0, {0, 0, 100, 50}},
		{{10, 20, 110, 70}, 0, 0, {0, 0, 100, 50}},
		{{0, 0, 30, 90}, 45, 0, {0, 0, 15, 45}},
		{{0, 0, 7, 3}, 2, 0, {0, 0, 2, 0}},
		{{5, 5, 5, 50}, 10, kBadParameter, {5, 5, 5, 50}},
		{{5, 50, 40, 10}, 10, kBadParameter, {5, 50, 40, 10}},
	};
	for (const row& r : rows) {
		Rect rc = r.in;
		EXPECT_EQ(scale_rect(rc, r.size), r.result);
		EXPECT_EQ(std::memcmp(&rc, &r.out, sizeof rc), 0)
			<< rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
	}
	Rect rc;
	SetRect(&rc, 1, 2, 3, 4);
	EXPECT_EQ(rc.left + 10 * rc.top + 100 * rc.right + 1000 * rc.bottom, 4321);
	SetRect(nullptr, 1, 2, 3, 4);
}
