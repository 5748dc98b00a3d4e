// The metadata of a placed image file and their display texts.
//
// The built-in reader decodes the Exif block of JPEG files. Tag names and
// values delivered by the external reader (a user script the program
// installs, tried first) are shown as they are.

#include "items/imgmeta.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <cwchar>

#include "base/cfile.h"
#include "base/csystem.h"
#include "base/regularfile.h"
#include "base/textconv.h"
#include "base/typedlists.h"
#include "items/cimg.h"
#include "items/itemhooks.h"

namespace {

// Where a reader's value comes from.
enum class source { none, builtin, external };

// The reader kind alone doesn't prove there is data: read_exif_data leaves kEXIFInfo set, with
// fExifInfo null, when the file can't be opened or has no Exif block. Such an image counts as
// none, which is why either() can dereference fExifInfo without a check.
source source_of(const cimg& img)
{
	if (img.fExifReader == cimg::kEXIFInfo && img.fExifInfo)
		return source::builtin;
	if (img.fExifReader == cimg::kEXIFTool)
		return source::external;
	return source::none;
}

// The external value of tag; a tag not delivered reads as "" (and is noted
// with that value).
cstring external(cimg& img, const char* tag) { return img.fExifData[tag]; }

// Readers with a built-in and an external value.
template <class F> cstring either(cimg& img, F builtin, const char* tag, const cstring& language)
{
	switch (source_of(img)) {
	case source::builtin: return builtin(*img.fExifInfo);
	case source::external: return external(img, tag);
	default: return imgmeta::unknown_text(language);
	}
}

// Readers with an external value only.
cstring external_only(cimg& img, const char* tag, const cstring& language)
{
	return source_of(img) == source::external ? external(img, tag) : imgmeta::unknown_text(language);
}

cstring printed(const char* format, double v)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, format, v);
	return cstring(buf);
}

}  // namespace

cstring imgmeta::unknown_text(const cstring& language)
{
	const auto unknown_word = items::get_hooks().unknown_word;
	return cstring("<") + (unknown_word ? unknown_word(language) : cstring("unknown")) + ">";
}

cstring imgmeta::locale_name(const cstring& language)
{
	const auto locale_name = items::get_hooks().locale_name;
	return locale_name ? locale_name(language) : cstring();
}

cstring imgmeta::format_date(int year, int month, int day, const cstring& localeName)
{
	using namespace std::chrono;
	const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
		std::chrono::day(static_cast<unsigned>(day))};
	if (year < 1 || year > 9999 || month < 1 || day < 1 || !ymd.ok())
		return cstring();
	std::tm tm{};
	// struct tm counts months from 0 and years from 1900, and c_encoding() has Sunday as 0 just
	// like tm_wday. 5 March 2024 becomes tm_mon 2, tm_year 124 and tm_wday 2.
	tm.tm_mday = day;
	tm.tm_mon = month - 1;
	tm.tm_year = year - 1900;
	tm.tm_isdst = 0;
	tm.tm_wday = static_cast<int>(weekday(sys_days(ymd)).c_encoding());
	wchar_t buf[512];
	size_t n = 0;
	{
		// setlocale changes the whole process, so the change is confined to this block, and the
		// formatting has to happen before keep goes out of scope.
		csystem::save_locale keep(LC_ALL);
		if (!localeName.empty() && !std::setlocale(LC_TIME, localeName.c_str()))
			std::setlocale(LC_TIME, (localeName + ".UTF-8").c_str());
		n = std::wcsftime(buf, 511, L"%x", &tm);
	}
	// wcsftime returns 0 and leaves the buffer's contents unspecified when the text doesn't fit;
	// the terminator at n turns that into an empty string.
	buf[n] = 0;
	const char* utf8 = s_WCharStr2UTF8Str(buf);
	return cstring(utf8 ? utf8 : "");
}

// Reads once per image: every outcome moves fExifReader off kEXIFReaderUnknown, so later calls
// return 0 at once, even after a failed read, until reset_exif is called. The built-in reader runs
// only if there is no script or the script returns false. Neither parameter is used.
int32 cimg::read_exif_data(EXIFReader, cstring const&)
{
	if (fExifReader != kEXIFReaderUnknown)
		return 0;
	const cstring full = cfile(fPath).fullpath();
	StringList keys, values;
	const auto& exif_script = items::get_hooks().exif_script;
	if (exif_script && exif_script(full, keys, values)) {
		fExifReader = kEXIFTool;
		// Lists of unequal length are cut to the shorter one, entries with an empty key are
		// dropped, and of a repeated key the last value stays. The texts are assigned into the map
		// before the lists are cleared.
		for (SInt32 i = 0; i < keys.length() && i < values.length(); ++i) {
			const cstring* key = keys.get_object(i);
			const cstring* value = values.get_object(i);
			if (key && value && !key->empty())
				fExifData[*key] = *value;
		}
		keys.clear(true);
		values.clear(true);
		return 0;
	}
	keys.clear(true);
	values.clear(true);
	fExifReader = kEXIFInfo;
	FILE* f = regular_file::fopen_read(full);
	if (!f)
		return -1;
	fExifInfo = std::make_unique<tag_ExifInfo>();
	{
		Cexif reader(fExifInfo.get());
		reader.DecodeExif(f);
		// The thumbnail lies in the reader's buffers, which go now.
		fExifInfo->ThumbnailPointer = nullptr;
	}
	std::fclose(f);
	if (fExifInfo->IsExif)
		return 0;
	// Dropping the structure makes source_of report none, so the getters show the unknown text
	// instead of fields that were never filled.
	fExifInfo.reset();
	return -1;
}

void cimg::reset_exif()
{
	fExifReader = kEXIFReaderUnknown;
	fExifData.clear();
	fExifInfo.reset();
}

cstring cimg::get_exif_capturedate(cstring const& language)
{
	cstring date;
	switch (source_of(*this)) {
	case source::builtin: date = fExifInfo->DateTime; break;
	case source::external: date = external(*this, "Date/Time Original"); break;
	case source::none: break;
	}
	if (date.empty())
		return imgmeta::unknown_text(language);
	// Text with fewer than three colon-separated parts isn't taken apart but shown as delivered.
	if (date.get_token_count(':') < 3)
		return date;
	// "2024:03:05 14:30:00" splits into 2024, 03, "05 14", 30 and 00. The third part still carries
	// the hour, so the day depends on the conversion to SInt32 stopping at the blank.
	const SInt32 y = date.get_token(0, ':'), m = date.get_token(1, ':'), d = date.get_token(2, ':');
	cstring out = imgmeta::format_date(y, m, d, imgmeta::locale_name(language));
	// An impossible date (an all-zero one, say) cannot be read.
	return out.empty() ? imgmeta::unknown_text(language) : out;
}

cstring cimg::get_exif_image_description(cstring const& language)
{
	return either(
		*this, [](const tag_ExifInfo& i) { return cstring(i.CameraName); }, "Description", language);
}

cstring cimg::get_exif_camera(cstring const& language)
{
	return either(
		*this, [](const tag_ExifInfo& i) { return cstring(i.CameraModel); }, "Camera Model Name", language);
}

cstring cimg::get_exif_aperture(cstring const& language)
{
	return either(
		*this, [](const tag_ExifInfo& i) { return printed("%3.1f", i.ApertureFNumber); }, "Aperture", language);
}

cstring cimg::get_exif_focal_length(cstring const& language)
{
	// The minimum width of 4 pads short values: 8 gives " 8.0 mm" and 50 gives "50.0 mm".
	return either(
		*this, [](const tag_ExifInfo& i) { return printed("%4.1f mm", i.FocalLength); }, "Focal Length", language);
}

cstring cimg::get_exif_software(cstring const& language)
{
	return either(
		*this, [](const tag_ExifInfo& i) { return cstring(i.Creator); }, "Software", language);
}

cstring cimg::get_exif_iso(cstring const& language)
{
	return either(
		*this, [](const tag_ExifInfo& i) { return cstring(nullptr, "%d", i.ISOequivalent); }, "ISO", language);
}

cstring cimg::get_exif_shutter(cstring const& language)
{
	switch (source_of(*this)) {
	case source::builtin: {
		// No exposure time (or one too short to print) is unknown; nothing
		// is divided by 0.
		const float t = fExifInfo->ExposureTime;
		// Written as a negation so that NaN is caught as well. Above the limit the quotient stays
		// below about 1e9, which fits an int.
		if (!(t > 1e-9f))
			return imgmeta::unknown_text(language);
		// Adding 0.5 before the cut rounds the denominator: 0.008 s gives 125.5, cut to 125, and
		// so " 1/125".
		return cstring(nullptr, " 1/%d", static_cast<int>(1.0f / t + 0.5f));
	}
	case source::external: return external(*this, "Shutter Speed");
	default: return imgmeta::unknown_text(language);
	}
}

// The readers from here to get_exif_filetype have no built-in counterpart: an image read by the
// built-in reader shows the unknown text, while a tag the script left out shows as empty.
cstring cimg::get_exif_keywords(cstring const& l) { return external_only(*this, "Keywords", l); }
cstring cimg::get_exif_country(cstring const& l) { return external_only(*this, "Country-Primary Location Name", l); }
cstring cimg::get_exif_city(cstring const& l) { return external_only(*this, "Creator City", l); }
cstring cimg::get_exif_location(cstring const& l) { return external_only(*this, "Location", l); }
cstring cimg::get_exif_title(cstring const& l) { return external_only(*this, "Title", l); }
cstring cimg::get_exif_credit(cstring const& l) { return external_only(*this, "Credit", l); }
cstring cimg::get_exif_artist(cstring const& l) { return external_only(*this, "Artist", l); }
cstring cimg::get_exif_headline(cstring const& l) { return external_only(*this, "Headline", l); }
cstring cimg::get_exif_rating(cstring const& l) { return external_only(*this, "Rating", l); }
cstring cimg::get_exif_lens(cstring const& l) { return external_only(*this, "Lens", l); }
cstring cimg::get_exif_color_space(cstring const& l) { return external_only(*this, "Color Space", l); }
cstring cimg::get_exif_filetype(cstring const& l) { return external_only(*this, "File Type", l); }

cstring cimg::get_exif_color_depth(cstring const& language)
{
	if (source_of(*this) != source::external)
		return imgmeta::unknown_text(language);
	// The depth is that of a whole pixel: 8 bits per sample and 3 components give "24".
	const long bits = static_cast<SInt32>(external(*this, "Bits Per Sample"));
	const long comps = static_cast<SInt32>(external(*this, "Color Components"));
	return cstring(nullptr, "%ld", bits * comps);
}

cstring cimg::get_exif_icc_profile(cstring const& language)
{
	if (source_of(*this) != source::external)
		return imgmeta::unknown_text(language);
	// "-" says that the external reader ran but delivered no profile name; the unknown text above
	// says that it didn't supply the data at all.
	cstring v = external(*this, "Profile Description");
	return v.empty() ? cstring("-") : v;
}
