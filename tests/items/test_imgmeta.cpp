// Image metadata: the built-in EXIF reader on hand-built JPEG sections, and
// the display texts of a placed image, checked against exiftool on a small
// camera JPEG.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "base/cfile.h"
#include "base/typedlists.h"
#include "items/cimg.h"
#include "items/exifreader.h"
#include "items/imgmeta.h"

namespace {

typedef std::vector<unsigned char> bytes;

// The value holds raw bytes already in the byte order of the block. The count is written as given
// and is not checked against the value, which lets a case claim more data than it has.
struct entry {
	int tag, format;
	unsigned count;
	bytes value;  // count * size of the format
};

// Writes the low 16 bits of v: 0x0112 becomes 01 12 with mm and 12 01 without. The casts cut off
// higher bits.
void put16(bytes& b, unsigned v, bool mm)
{
	if (mm) {
		b.push_back(static_cast<unsigned char>(v >> 8));
		b.push_back(static_cast<unsigned char>(v));
	} else {
		b.push_back(static_cast<unsigned char>(v));
		b.push_back(static_cast<unsigned char>(v >> 8));
	}
}

// The order of the two halves must follow the same flag as the bytes in each half: 0x12345678
// becomes 12 34 56 78 with mm and 78 56 34 12 without.
void put32(bytes& b, unsigned v, bool mm)
{
	put16(b, mm ? v >> 16 : v & 0xFFFF, mm);
	put16(b, mm ? v & 0xFFFF : v >> 16, mm);
}

// The flag must be the one given to tiff, since the reader takes a single byte order for the whole
// block.
bytes u16(unsigned v, bool mm)
{
	bytes b;
	put16(b, v, mm);
	return b;
}

// Eight bytes, numerator first, so 28 and 10 stand for 2.8. Being longer than four bytes, the
// value lands behind the directory.
bytes rational(unsigned num, unsigned den, bool mm)
{
	bytes b;
	put32(b, num, mm);
	put32(b, den, mm);
	return b;
}

// The closing zero byte is part of the value, so the count for "Pier" is 5.
bytes ascii(const char* s) { return bytes(s, s + std::strlen(s) + 1); }

// A TIFF block with one directory holding entries, the directory at
// firstIfd (its real place is always 8).
bytes tiff(const std::vector<entry>& entries, bool mm, unsigned firstIfd = 8)
{
	bytes b;
	b.push_back(mm ? 'M' : 'I');
	b.push_back(mm ? 'M' : 'I');
	put16(b, 42, mm);
	put32(b, firstIfd, mm);
	put16(b, static_cast<unsigned>(entries.size()), mm);
	// Offset of the first byte behind the directory: 8 for the header, 2 for the entry count, 12
	// per entry and 4 for the link to the next directory. Two entries give 8 + 2 + 24 + 4 = 38.
	unsigned data = static_cast<unsigned>(8 + 2 + 12 * entries.size() + 4);
	bytes tail;
	for (const entry& e : entries) {
		put16(b, e.tag, mm);
		put16(b, e.format, mm);
		put32(b, e.count, mm);
		// A value of up to four bytes sits in the entry itself, filled up with zeros at the end; a
		// longer one is replaced by its offset. An empty value with a count of 4000 therefore
		// reads as 4000 bytes from offset 0, beyond the end of the block.
		if (e.value.size() <= 4) {
			bytes v = e.value;
			v.resize(4, 0);
			b.insert(b.end(), v.begin(), v.end());
		} else {
			// Offsets count from the start of the TIFF block, not of the file, so the block can be
			// put into a section unchanged.
			put32(b, data + static_cast<unsigned>(tail.size()), mm);
			tail.insert(tail.end(), e.value.begin(), e.value.end());
		}
	}
	// A link of zero means that no further directory follows.
	put32(b, 0, mm);
	b.insert(b.end(), tail.begin(), tail.end());
	return b;
}

void section(bytes& out, int marker, const bytes& data)
{
	out.push_back(0xFF);
	out.push_back(static_cast<unsigned char>(marker));
	// The length includes its own two bytes and is big-endian whatever the order in the TIFF
	// block. The 15 bytes of the frame header give 17, written as 00 11.
	put16(out, static_cast<unsigned>(data.size() + 2), true);
	out.insert(out.end(), data.begin(), data.end());
}

// A JPEG: start of image, the APP1 Exif block (when tiffBlock is not empty),
// a 3-component frame header of 40 x 30, start of scan.
bytes jpeg(const bytes& tiffBlock)
{
	bytes out = {0xFF, 0xD8};
	if (!tiffBlock.empty()) {
		bytes app1 = {'E', 'x', 'i', 'f', 0, 0};
		app1.insert(app1.end(), tiffBlock.begin(), tiffBlock.end());
		section(out, 0xE1, app1);
	}
	// The height stands before the width: 0, 30 and then 0, 40, after the precision of 8 bits.
	section(out, 0xC0, {8, 0, 30, 0, 40, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
	section(out, 0xDA, {1, 1, 0, 0, 63, 0});
	return out;
}

struct decoded {
	EXIFINFO info;
	bool result;
	std::string error;
};

// Takes the file by value because fmemopen needs a writable buffer; the caller's bytes stay usable
// for another call.
decoded decode(bytes file)
{
	decoded d;
	// Fields the reader does not set must read as zero, which several checks below rely on.
	std::memset(&d.info, 0, sizeof d.info);
	FILE* f = fmemopen(file.data(), file.size(), "rb");
	Cexif reader(&d.info);
	d.result = reader.DecodeExif(f);
	d.error = reader.m_szLastError;
	std::fclose(f);
	// The reader and its file are gone once this returns, so the copy handed out carries no
	// thumbnail pointer.
	d.info.ThumbnailPointer = nullptr;
	return d;
}

// The output of a program started with argv (no shell).
std::string run(std::vector<std::string> argv)
{
	return testutil::run_output(std::move(argv));
}

const char* kCamera = VOMRA_FIXTURES "/images/exif_camera.jpg";

}  // namespace

TEST(ExifReader, SectionWalkAndBlockCases)
{
	const bool mm = true, ii = false;
	// Result and isExif are separate: a damaged Exif block still returns true, with isExif false
	// and a message, while a file that is not a JPEG returns false with no message. The last case
	// claims 0x4000 = 16384 entries, 196608 bytes at 12 each, in a block of ten bytes.
	struct {
		const char* name;
		bytes file;
		bool result, isExif;
		const char* error;
	} cases[] = {
		{"png", {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, false, false, ""},
		{"no app1", jpeg({}), true, false, ""},
		{"first ifd 20", jpeg(tiff({}, ii, 20)), true, false, "Suspicious offset of first IFD value"},
		{"format 13", jpeg(tiff({{0x8827, 13, 1, u16(100, ii)}}, ii)), true, false,
			"Illegal format code in EXIF dir"},
		{"format 0", jpeg(tiff({{0x8827, 0, 7, {}}}, ii)), true, true, ""},
		{"value beyond block", jpeg(tiff({{0x010F, 2, 4000, {}}}, mm)), true, false,
			"Illegal pointer offset value in EXIF."},
		{"directory beyond block", jpeg(bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0x40, 0}), true, false,
			"Illegally sized directory"},
	};
	for (auto& c : cases) {
		decoded d = decode(c.file);
		EXPECT_EQ(c.result, d.result) << c.name;
		EXPECT_EQ(c.isExif, d.info.IsExif) << c.name;
		EXPECT_EQ(c.error, d.error) << c.name;
	}
	// Without an Exif block the size, the colour flag and the process come from the frame header
	// alone.
	decoded plain = decode(jpeg({}));
	EXPECT_EQ(40, plain.info.Width);
	EXPECT_EQ(30, plain.info.Height);
	EXPECT_EQ(1, plain.info.IsColor);
	EXPECT_EQ(0xC0, plain.info.Process);

	// The sections are tiny and well formed, so their number is the sole reason for the refusal.
	bytes many = {0xFF, 0xD8};
	for (int i = 0; i < 21; ++i)
		section(many, 0xE2, {1, 2, 3});
	EXPECT_FALSE(decode(many).result);
	EXPECT_EQ("Too many sections in jpg file", decode(many).error);
}

TEST(ExifReader, Values)
{
	// The same values are stored in both byte orders and have to give identical results.
	for (bool mm : {true, false}) {
		// The first eight bytes name the character code and the text follows. Both the code and
		// the two trailing blanks are missing from the expected "Go now".
		bytes comment = {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'G', 'o', ' ', 'n', 'o', 'w', ' ', ' '};
		decoded d = decode(jpeg(tiff(
			{
				{0x010E, 2, 5, ascii("Pier")},
				{0x010F, 2, 6, ascii("Canon")},
				{0x0110, 2, 7, ascii("EOS 5D")},
				{0x0112, 3, 1, u16(9, mm)},
				{0x0128, 3, 1, u16(3, mm)},
				{0x0131, 2, 5, ascii("Shop")},
				{0x829A, 5, 1, rational(1, 100, mm)},
				{0x829D, 5, 1, rational(28, 10, mm)},
				{0x8827, 3, 1, u16(32, mm)},
				{0x9003, 2, 20, ascii("2019:05:03 10:20:30")},
				{0x9201, 10, 1, rational(5, 1, mm)},
				{0x920A, 5, 1, rational(50, 1, mm)},
				{0x9286, 7, static_cast<unsigned>(comment.size()), comment},
			},
			mm)));
		ASSERT_TRUE(d.info.IsExif) << mm << d.error;
		EXPECT_STREQ("Pier", d.info.CameraName);
		EXPECT_STREQ("Canon", d.info.CameraMake);
		EXPECT_STREQ("EOS 5D", d.info.CameraModel);
		EXPECT_STREQ("Shop", d.info.Creator);
		EXPECT_STREQ("2019:05:03 10:20:30", d.info.DateTime);
		// Orientation 9 lies outside the range 1 to 8: it is stored as 0 and leaves a message, but
		// the block still counts as Exif and the entries after it are read.
		EXPECT_EQ(0, d.info.Orientation);
		EXPECT_EQ("Undefined rotation value", d.error);
		// Unit 3 is the centimetre, expressed in inches: 1 / 2.54 = 0.3937.
		EXPECT_FLOAT_EQ(0.39370078f, d.info.ResolutionUnit);
		EXPECT_FLOAT_EQ(0.01f, d.info.ExposureTime);  // kept over the shutter speed
		EXPECT_FLOAT_EQ(2.8f, d.info.ApertureFNumber);
		EXPECT_FLOAT_EQ(50.0f, d.info.FocalLength);
		// The small value 32 is scaled by 200 to 6400, while the 100 in the block below is taken
		// as it is.
		EXPECT_EQ(6400, d.info.ISOequivalent);
		EXPECT_STREQ("Go now", d.info.Comments);
	}
	decoded d = decode(jpeg(tiff({{0x0128, 3, 1, u16(7, true)}, {0x8827, 3, 1, u16(100, true)},
									{0x9201, 10, 1, rational(5, 1, true)}},
		true)));
	// With no exposure time given, it is derived from the shutter speed of 5 as 2 to the power of
	// -5 = 1/32 = 0.03125. The unknown unit 7 gives 0 for the resolution unit.
	EXPECT_FLOAT_EQ(0.03125f, d.info.ExposureTime);
	EXPECT_EQ(100, d.info.ISOequivalent);
	EXPECT_EQ(0.0f, d.info.ResolutionUnit);
}

TEST(ImageMetadata, CameraJpegAgreesWithExiftool)
{
	// Plain numbers, one value per line in the order asked for. This confirms what the camera file
	// holds before the built-in reader is measured against it.
	std::string tool = run({"exiftool", "-n", "-s3", "-Make", "-Model", "-ExposureTime", "-FNumber",
		"-DateTimeOriginal", "-FocalLength", "-ISO", kCamera});
	ASSERT_EQ("Canon\nEOS 5D\n0.004\n2.8\n2019:05:03 10:20:30\n50\n100\n", tool);

	itemtest::Doc doc;
	cimg img(UIDRef(doc.db(), UID(900)), nullptr, clipinfo());
	img.fPath = kCamera;
	EXPECT_EQ("<unknown>", img.get_exif_camera(""));  // before reading
	ASSERT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	ASSERT_TRUE(img.fExifInfo);
	EXPECT_STREQ("Canon", img.fExifInfo->CameraMake);
	EXPECT_EQ("EOS 5D", img.get_exif_camera(""));
	// 0.004 seconds are shown as 1/250; the leading blank is part of the text.
	EXPECT_EQ(" 1/250", img.get_exif_shutter(""));
	EXPECT_EQ("2.8", img.get_exif_aperture(""));
	EXPECT_EQ("50.0 mm", img.get_exif_focal_length(""));
	EXPECT_EQ("100", img.get_exif_iso(""));
	EXPECT_EQ("Harbour at dawn", img.get_exif_image_description(""));
	EXPECT_EQ("Shop", img.get_exif_software(""));
	EXPECT_EQ(imgmeta::format_date(2019, 5, 3, ""), img.get_exif_capturedate(""));
	EXPECT_EQ("05/03/19", img.get_exif_capturedate(""));  // the C locale's date form
	// Readers of the external tags, also the profile, stay unknown.
	EXPECT_EQ("<unknown>", img.get_exif_keywords(""));
	EXPECT_EQ("<unknown>", img.get_exif_icc_profile(""));
	EXPECT_EQ("<unknown>", img.get_exif_color_depth(""));

	// No exposure time: unknown, not a division by zero.
	img.fExifInfo->ExposureTime = 0;
	EXPECT_EQ("<unknown>", img.get_exif_shutter(""));
	// An impossible or colon-free date.
	std::strcpy(img.fExifInfo->DateTime, "0000:00:00 00:00:00");
	EXPECT_EQ("<unknown>", img.get_exif_capturedate(""));
	std::strcpy(img.fExifInfo->DateTime, "May 2019");
	EXPECT_EQ("May 2019", img.get_exif_capturedate(""));
}

TEST(ImageMetadata, ReadOnceAndExternalValues)
{
	itemtest::Doc doc;
	cimg img(UIDRef(doc.db(), UID(901)), nullptr, clipinfo());
	img.fPath = VOMRA_FIXTURES "/images/no-such-file.jpg";
	// A failed read is remembered: the next call returns 0 without trying the new path, and the
	// values stay unknown until reset_exif allows another attempt.
	EXPECT_EQ(-1, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	img.fPath = kCamera;
	EXPECT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));  // no second attempt
	EXPECT_FALSE(img.fExifInfo);
	EXPECT_EQ("<unknown>", img.get_exif_camera(""));
	img.reset_exif();
	EXPECT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	EXPECT_EQ("EOS 5D", img.get_exif_camera(""));

	// Values of the external reader.
	img.reset_exif();
	// Sets up the state the external reader would leave behind, so the getters take their values
	// from fExifData by tag name.
	img.fExifReader = cimg::kEXIFTool;
	img.fExifData["Bits Per Sample"] = "8";
	img.fExifData["Color Components"] = "3";
	img.fExifData["Camera Model Name"] = "X100";
	img.fExifData["Date/Time Original"] = "2019:05:03 10:20:30";
	// Bits per sample times components: 8 * 3 = 24. Without the components entry the product is 0,
	// as the last check shows.
	EXPECT_EQ("24", img.get_exif_color_depth(""));
	EXPECT_EQ("X100", img.get_exif_camera(""));
	// With the external reader a missing tag gives an empty text, or a dash for the profile,
	// instead of the unknown word.
	EXPECT_EQ("", img.get_exif_keywords(""));
	EXPECT_EQ("-", img.get_exif_icc_profile(""));
	EXPECT_EQ("05/03/19", img.get_exif_capturedate(""));
	img.fExifData.erase("Color Components");
	EXPECT_EQ("0", img.get_exif_color_depth(""));
}

// The external reader installed by the program comes first: its pairs are
// taken by position (a pair without key or value, or with an empty key, is
// left out; a later equal key wins); when it delivers nothing the built-in
// reader answers.
TEST(ImageMetadata, ExternalReaderFirst)
{
	itemtest::Doc doc;
	cimg img(UIDRef(doc.db(), UID(903)), nullptr, clipinfo());
	img.fPath = kCamera;
	int calls = 0;
	cstring seen;
	bool deliver = true;
	// The hook keeps references to calls, seen and deliver, so these are declared before the scope
	// and outlive it.
	testutil::item_hooks_scope hooks;
	hooks.change([&](items::hooks& h) {
		h.exif_script = [&](const cstring& path, StringList& keys, StringList& values) {
			++calls;
			seen = path;
			// Five keys meet four values: the empty key loses its value, the camera name goes from
			// First to Second, and Rating is left without a value.
			for (const char* k : {"Camera Model Name", "", "Lens", "Camera Model Name", "Rating"})
				keys.insert(new cstring(k));
			for (const char* v : {"First", "no key", "Zoom", "Second"})
				values.insert(new cstring(v));
			return deliver;
		};
	});
	ASSERT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	EXPECT_EQ(1, calls);
	EXPECT_EQ(std::string(cfile(cstring(kCamera)).fullpath()), std::string(seen));
	EXPECT_EQ(cimg::kEXIFTool, img.fExifReader);
	EXPECT_FALSE(img.fExifInfo);
	EXPECT_EQ("Second", img.get_exif_camera(""));
	EXPECT_EQ("Zoom", img.get_exif_lens(""));
	EXPECT_EQ(0u, img.fExifData.count(""));
	EXPECT_EQ("", img.get_exif_rating(""));  // a key without value
	EXPECT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	EXPECT_EQ(1, calls);  // read once

	// The reader says no: its pairs are dropped, the built-in reader answers.
	deliver = false;
	// Without the reset the first result would stay in force and the hook would not be asked
	// again. It still fills both lists before returning false, so the unknown lens below proves
	// that those pairs are dropped.
	img.reset_exif();
	ASSERT_EQ(0, img.read_exif_data(cimg::kEXIFReaderUnknown, ""));
	EXPECT_EQ(2, calls);
	EXPECT_EQ(cimg::kEXIFInfo, img.fExifReader);
	EXPECT_EQ("EOS 5D", img.get_exif_camera(""));
	EXPECT_EQ("<unknown>", img.get_exif_lens(""));
}

TEST(ImageMetadata, LanguageTexts)
{
	// Copied into a string because a later setlocale call may overwrite the text behind the
	// pointer. The check after the dates makes sure that formatting leaves the locale of the
	// process unchanged.
	const std::string before = std::setlocale(LC_ALL, nullptr);
	EXPECT_EQ("03.05.2019", std::string(imgmeta::format_date(2019, 5, 3, "de_DE")));
	EXPECT_EQ("05/03/2019", std::string(imgmeta::format_date(2019, 5, 3, "en_US")));
	// 2019 is not a leap year, so February 29 does not exist and the text is empty.
	EXPECT_EQ("", std::string(imgmeta::format_date(2019, 2, 29, "en_US")));
	EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));

	testutil::item_hooks_scope hooks;
	hooks.change([](items::hooks& h) {
		h.unknown_word = [](const cstring&) { return cstring("unbekannt"); };
		h.locale_name = [](const cstring&) { return cstring("de_DE"); };
	});
	itemtest::Doc doc;
	cimg img(UIDRef(doc.db(), UID(902)), nullptr, clipinfo());
	img.fPath = kCamera;
	// Asked before anything is read, so the word comes from the hook and the angle brackets are
	// added around it.
	EXPECT_EQ("<unbekannt>", img.get_exif_lens("German"));
	img.read_exif_data(cimg::kEXIFReaderUnknown, "German");
	// The language name goes through the locale_name hook, which answers de_DE, and that puts the
	// day first.
	EXPECT_EQ("03.05.2019", img.get_exif_capturedate("German"));
}
