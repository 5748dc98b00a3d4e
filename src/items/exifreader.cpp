/*
 * Walks the segments of a JPEG stream up to the start of the image data and fills an EXIFINFO with
 * frame size, comment and Exif values. DecodeExif stores each segment in Sections and hands it on
 * by marker; process_EXIF settles the byte order, which Get16u and Get32u need, before
 * ProcessExifDir follows the directories recursively. Offsets in the Exif block count from its
 * byte-order mark and are checked against the block's length before use. The kept segment buffers
 * belong to the Cexif object, and the thumbnail pointer leads into one of them.
 */
#include "items/exifreader.h"

#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes per component of the Exif value formats 0..12.
const int kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// These codes index kFormatBytes. Format 7 has a size but no name here, and ConvertAnyFormat gives
// 0 for it as it does for strings.
enum : int {
	kFmtByte = 1,
	kFmtString = 2,
	kFmtUShort = 3,
	kFmtULong = 4,
	kFmtURational = 5,
	kFmtSByte = 6,
	kFmtSShort = 8,
	kFmtSLong = 9,
	kFmtSRational = 10,
	kFmtSingle = 11,
	kFmtDouble = 12
};

// Directories nested deeper than this, or more of them in one block, are
// taken for a loop of links.
const int kMaxDirDepth = 8;
const int kMaxDirs = 32;

// Inches per unit of a resolution unit; false leaves the field unchanged.
bool unit_factor(int unit, float& out)
{
	// Unit 3, for example, gives 1 / 2.54 = 0.3937 inches, so a resolution per centimetre times
	// this factor is one per inch only after division, not multiplication.
	switch (unit) {
	case 1:
	case 2: out = 1.0f; return true;
	case 3: out = 1.0f / 2.54f; return true;
	case 4: out = 1.0f / 25.4f; return true;
	case 5: out = 1.0f / 25400.0f; return true;
	default: return false;
	}
}

// Copies a string value: up to its first zero byte, at most limit - 1 bytes
// and never beyond count bytes; the field was zero-filled.
void copy_text(char* field, size_t limit, const unsigned char* value, uint64_t count)
{
	size_t n = 0;
	// The n + 1 keeps a byte for the closing zero, so limit must be at least 1: with limit 5,
	// "Canon" becomes "Cano". A count of 0 gives an empty string.
	while (n + 1 < limit && n < count && value[n])
		++n;
	memcpy(field, value, n);
	field[n] = 0;
}

// A value read from the file as a whole number: cut towards zero and held
// within int's range; NaN gives 0.
int to_int(double v)
{
	// The range is tested before the cast because converting a double outside int's range is
	// undefined.
	if (std::isnan(v))
		return 0;
	if (v <= static_cast<double>(INT32_MIN))
		return INT32_MIN;
	if (v >= static_cast<double>(INT32_MAX))
		return INT32_MAX;
	return static_cast<int>(v);
}

// A value read from the file as an offset or length: cut towards zero; a
// negative or NaN value, or one beyond 32 bits, gives kBadOffset, which lies
// beyond every block.
constexpr uint64_t kBadOffset = uint64_t(1) << 32;
uint64_t to_offset(double v)
{
	// Written as a negated comparison so that NaN, which fails every comparison, is caught too.
	if (!(v >= 0.0) || v >= static_cast<double>(kBadOffset))
		return kBadOffset;
	return static_cast<uint64_t>(v);
}

}  // namespace

Cexif::Cexif(EXIFINFO* info) : m_exifinfo(info), freeinfo(info == nullptr)
{
	// An EXIFINFO passed in is not cleared here. It should arrive zeroed, since ProcessExifDir
	// takes an ApertureFNumber or ExposureTime of 0 as not yet set.
	if (!m_exifinfo) {
		m_exifinfo = new EXIFINFO;
		memset(m_exifinfo, 0, sizeof(EXIFINFO));
	}
	m_szLastError[0] = 0;
}

// Frees all slots, relying on unused ones holding a null Data. ThumbnailPointer is dead after
// this, even when the caller owns the EXIFINFO and goes on using it.
Cexif::~Cexif()
{
	for (int i = 0; i < kMaxSections; ++i)
		free(Sections[i].Data);
	if (freeinfo)
		delete m_exifinfo;
}

void Cexif::set_error(const char* text)
{
	strncpy(m_szLastError, text, sizeof(m_szLastError) - 1);
	// strncpy writes no closing zero when the text fills the buffer.
	m_szLastError[sizeof(m_szLastError) - 1] = 0;
}

// JPEG segment fields are big-endian whatever byte order the Exif block declares, so this ignores
// MotorolaOrder.
int Cexif::Get16m(const unsigned char* p) { return (p[0] << 8) | p[1]; }

int Cexif::Get16u(const unsigned char* p) const
{
	return MotorolaOrder ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

unsigned long Cexif::Get32u(const unsigned char* p) const
{
	uint32_t v = MotorolaOrder ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
				   : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
	return v;
}

// Narrowing to 32 bits first extends the sign where long has 64 bits: FF FF FF FF gives -1, not
// 4294967295.
long Cexif::Get32s(const unsigned char* p) const { return static_cast<int32_t>(static_cast<uint32_t>(Get32u(p))); }

// Reads up to 8 bytes at v without a check; the caller makes sure that one whole component is
// there. A zero denominator gives 0 instead of a division by zero.
double Cexif::ConvertAnyFormat(const unsigned char* v, int Format)
{
	switch (Format) {
	case kFmtByte: return v[0];
	case kFmtSByte: return static_cast<signed char>(v[0]);
	case kFmtUShort: return Get16u(v);
	case kFmtSShort: return static_cast<int16_t>(Get16u(v));
	case kFmtULong: return static_cast<double>(Get32u(v));
	case kFmtSLong: return static_cast<double>(Get32s(v));
	case kFmtURational:
	case kFmtSRational: {
		long num = Get32s(v), den = Get32s(v + 4);
		return den == 0 ? 0.0 : static_cast<double>(num) / static_cast<double>(den);
	}
	case kFmtSingle: {
		float f;
		memcpy(&f, v, sizeof f);
		return f;
	}
	case kFmtDouble: {
		double d;
		memcpy(&d, v, sizeof d);
		return d;
	}
	default: return 0.0;
	}
}

void Cexif::process_SOFn(const unsigned char* Data, int marker, unsigned length)
{
	// Data begins with the two length bytes, then one byte of sample precision, so height is at 3,
	// width at 5 and the component count at 7, the last byte this test vouches for.
	if (length < 8)
		return;
	m_exifinfo->Height = Get16m(Data + 3);
	m_exifinfo->Width = Get16m(Data + 5);
	m_exifinfo->IsColor = Data[7] == 3 ? 1 : 0;
	m_exifinfo->Process = marker;
}

void Cexif::process_COM(const unsigned char* Data, unsigned length)
{
	char text[1000];
	// Starting at 2 skips the length bytes, so at most 998 characters and the closing zero fit
	// into text. Comments must have room for 999 bytes.
	unsigned end = length < 1000 ? length : 1000;
	size_t n = 0;
	for (unsigned a = 2; a < end; ++a) {
		unsigned char ch = Data[a];
		// The CR of a CR LF pair is dropped and the LF kept; a lone CR falls through to the next
		// test and becomes '?'.
		if (ch == '\r' && a + 1 < end && Data[a + 1] == '\n')
			continue;
		if (ch < 32 && ch != '\n' && ch != '\t')
			ch = '?';
		text[n++] = static_cast<char>(ch);
	}
	text[n] = 0;
	memcpy(m_exifinfo->Comments, text, n + 1);
}

// Succeeds only on reaching the start-of-scan marker. The file must stand at its first byte and is
// left open.
bool Cexif::DecodeExif(FILE* hFile)
{
	if (!hFile)
		return false;
	if (fgetc(hFile) != 0xFF || fgetc(hFile) != 0xD8)
		return false;
	bool haveComment = false;
	for (;;) {
		if (SectionsRead >= kMaxSections) {
			set_error("Too many sections in jpg file");
			return false;
		}
		int marker = 0;
		// Up to six 0xFF bytes may come before the marker code; a seventh ends the scan.
		for (int a = 0; a < 7; ++a) {
			marker = fgetc(hFile);
			if (marker != 0xFF)
				break;
			if (a >= 6) {
				printf("too many padding unsigned chars\n");
				return false;
			}
		}
		// Once a read hits the end, the later ones are skipped and carry EOF on, so testing ll
		// covers all three.
		int lh = marker == EOF ? EOF : fgetc(hFile);
		int ll = lh == EOF ? EOF : fgetc(hFile);
		if (ll == EOF) {
			set_error("Premature end of file?");
			return false;
		}
		unsigned itemlen = (unsigned(lh) << 8) | unsigned(ll);
		// The length counts its own two bytes: 0x0110 means 272, with 270 still to read. Below 2,
		// itemlen - 2 would wrap around.
		if (itemlen < 2) {
			set_error("invalid marker");
			return false;
		}
		auto* data = static_cast<unsigned char*>(malloc(itemlen));
		if (!data) {
			set_error("Could not allocate memory");
			return false;
		}
		tag_Section_t& sec = Sections[SectionsRead];
		sec.Data = data;
		sec.Type = marker;
		sec.Size = itemlen;
		data[0] = static_cast<unsigned char>(lh);
		data[1] = static_cast<unsigned char>(ll);
		if (fread(data + 2, 1, itemlen - 2, hFile) != itemlen - 2) {
			// The slot is emptied along with the free, or the destructor would free the same
			// buffer again.
			free(data);
			sec = tag_Section_t();
			set_error("Premature end of file?");
			return false;
		}
		++SectionsRead;
		// Gives the slot back for the next segment. sec still refers to this slot after the count
		// has gone down.
		auto drop = [&]() {
			--SectionsRead;
			free(data);
			sec = tag_Section_t();
		};
		switch (marker) {
		case 0xDA: return true;
		case 0xD9: printf("No image in jpeg!\n"); return false;
		case 0xE0: drop(); break;
		case 0xE1:
			// An Exif segment is kept even if its parsing fails, and the scan goes on: only IsExif
			// records the failure.
			if (itemlen >= 6 && memcmp(data + 2, "Exif", 4) == 0)
				m_exifinfo->IsExif = process_EXIF(data + 2, itemlen);
			else
				drop();
			break;
		case 0xFE:
			if (haveComment) {
				drop();
			} else {
				process_COM(data, itemlen);
				haveComment = true;
			}
			break;
		// C4, C8 and CC are absent because they do not start a frame: they are Huffman tables, a
		// reserved code and arithmetic conditioning.
		case 0xC0:
		case 0xC1:
		case 0xC2:
		case 0xC3:
		case 0xC5:
		case 0xC6:
		case 0xC7:
		case 0xC9:
		case 0xCA:
		case 0xCB:
		case 0xCD:
		case 0xCE:
		case 0xCF: process_SOFn(data, marker, itemlen); break;
		default: break;
		}
	}
}

bool Cexif::process_EXIF(unsigned char* CharBuf, unsigned length)
{
	m_exifinfo->FlashUsed = 0;
	m_exifinfo->Comments[0] = 0;
	ExifImageWidth = 0;
	// CharBuf holds length - 2 bytes; the header takes 14 of them.
	if (length < 2 + 14 || memcmp(CharBuf, "Exif\0\0", 6) != 0) {
		set_error("Incorrect Exif header");
		return false;
	}
	if (memcmp(CharBuf + 6, "II", 2) == 0) {
		MotorolaOrder = 0;
	} else if (memcmp(CharBuf + 6, "MM", 2) == 0) {
		MotorolaOrder = 1;
	} else {
		set_error("Invalid Exif alignment marker.");
		return false;
	}
	if (Get16u(CharBuf + 8) != 0x2A) {
		set_error("Invalid Exif start (1)");
		return false;
	}
	unsigned long first = Get32u(CharBuf + 10);
	if (first < 8 || first > 16) {
		set_error("Suspicious offset of first IFD value");
		return false;
	}
	// length - 8 leaves out the two length bytes and the six of "Exif\0\0", which gives the bytes
	// from OffsetBase to the block's end.
	if (!ProcessExifDir(CharBuf + 14, CharBuf + 6, length - 8, m_exifinfo, 0))
		return false;
	// Pixels over pixels per unit, times inches per unit: 3000 pixels at 1000 per centimetre give
	// 3 * 0.3937 = 1.18 inches.
	if (m_exifinfo->FocalplaneXRes != 0)
		m_exifinfo->CCDWidth = static_cast<float>(
			ExifImageWidth * m_exifinfo->FocalplaneUnits / m_exifinfo->FocalplaneXRes);
	return true;
}

// Reads one directory, its subdirectories and the one linked after it. DirsRead counts over the
// whole walk, so links that form a circle end at kMaxDirs even where depth stays small.
bool Cexif::ProcessExifDir(unsigned char* DirStart, unsigned char* OffsetBase, unsigned ExifLength,
	EXIFINFO* pInfo, int depth)
{
	unsigned char* end = OffsetBase + ExifLength;
	if (depth > kMaxDirDepth || ++DirsRead > kMaxDirs) {
		set_error("Illegal subdirectory link");
		return false;
	}
	if (DirStart < OffsetBase || end - DirStart < 2) {
		set_error("Illegally sized directory");
		return false;
	}
	int entries = Get16u(DirStart);
	// Ten entries need 2 + 120 bytes. The link behind them is not required here and gets its own
	// test below.
	if (static_cast<uint64_t>(end - DirStart) < 2 + 12 * static_cast<uint64_t>(entries)) {
		set_error("Illegally sized directory");
		return false;
	}
	uint64_t thumbOffset = 0, thumbLength = 0;
	bool haveThumbOffset = false, haveThumbLength = false;
	for (int de = 0; de < entries; ++de) {
		unsigned char* entry = DirStart + 2 + 12 * de;
		int tag = Get16u(entry);
		int format = Get16u(entry + 2);
		unsigned long components = Get32u(entry + 4);
		if (format > 12) {
			set_error("Illegal format code in EXIF dir");
			return false;
		}
		// Computed in 64 bits, since a 32-bit component count times 8 would overflow 32. Values of
		// up to 4 bytes sit in the entry itself; longer ones lie at an offset.
		uint64_t byteCount = static_cast<uint64_t>(components) * kFormatBytes[format];
		unsigned char* value = entry + 8;
		if (byteCount > 4) {
			unsigned long offset = Get32u(entry + 8);
			if (offset + byteCount > ExifLength) {
				set_error("Illegal pointer offset value in EXIF.");
				return false;
			}
			value = OffsetBase + offset;
		}
		// A number needs one whole component of its format.
		bool isNumber = format > 0 && components > 0 && byteCount >= static_cast<uint64_t>(kFormatBytes[format]);
		double num = isNumber ? ConvertAnyFormat(value, format) : 0.0;
		switch (tag) {
		case 0x010F: copy_text(pInfo->CameraMake, sizeof pInfo->CameraMake, value, byteCount); break;
		case 0x0110: copy_text(pInfo->CameraModel, sizeof pInfo->CameraModel, value, byteCount); break;
		case 0x010E: copy_text(pInfo->CameraName, sizeof pInfo->CameraName, value, byteCount); break;
		case 0x0131: copy_text(pInfo->Creator, sizeof pInfo->Creator, value, byteCount); break;
		case 0x9003: copy_text(pInfo->DateTime, sizeof pInfo->DateTime, value, byteCount); break;
		// No closing zero is added to these up to four bytes.
		case 0x9000: memcpy(pInfo->Version, value, byteCount < 4 ? byteCount : 4); break;
		case 0x9C9E: copy_text(pInfo->Keywords, sizeof pInfo->Keywords, value, byteCount); break;
		case 0x9286: {
			// The comment: trailing blanks go, an "ASCII" code is skipped.
			for (uint64_t a = byteCount; a-- > 1 && value[a] == ' ';)
				value[a] = 0;
			if (byteCount > 0 && value[0] == ' ')
				value[0] = 0;
			const unsigned char* start = value;
			uint64_t avail = byteCount;
			if (byteCount >= 5 && memcmp(value, "ASCII", 5) == 0) {
				start = nullptr;
				// With "ASCII", three zero bytes and "Hello", the text is found at a = 8 and avail
				// is 13 - 8 = 5. If bytes 5 to 9 are all blank or zero, Comments stays as it was.
				for (uint64_t a = 5; a < 10 && a < byteCount; ++a)
					if (value[a] != 0 && value[a] != ' ') {
						start = value + a;
						avail = byteCount - a;
						break;
					}
			}
			if (start)
				copy_text(pInfo->Comments, 200, start, avail);
			break;
		}
		case 0x0112: {
			int o = to_int(num);
			// An odd value leaves an error text but does not stop the directory, so a set error
			// does not mean failure.
			if (o < 1 || o > 8) {
				set_error("Undefined rotation value");
				o = 0;
			}
			pInfo->Orientation = o;
			break;
		}
		case 0x829D: pInfo->ApertureFNumber = static_cast<float>(num); break;
		case 0x9202:
		case 0x9205:
			// The value is a base-2 logarithm: 4 gives 2^(4/2) = f/4. It only fills a gap, while
			// tag 0x829D overwrites, so the direct f-number wins in either order.
			if (pInfo->ApertureFNumber == 0)
				pInfo->ApertureFNumber = static_cast<float>(std::exp(num * std::log(2.0) * 0.5));
			break;
		case 0x920A: pInfo->FocalLength = static_cast<float>(num); break;
		case 0x9206: pInfo->Distance = static_cast<float>(num); break;
		case 0x829A: pInfo->ExposureTime = static_cast<float>(num); break;
		case 0x9201:
			// Likewise a logarithm: 7 gives 1/128 second, unless an exposure time is already set.
			if (pInfo->ExposureTime == 0)
				pInfo->ExposureTime = static_cast<float>(1.0 / std::exp(num * std::log(2.0)));
			break;
		case 0x9209: pInfo->FlashUsed = (to_int(num) & 7) ? 1 : 0; break;
		case 0x9208: pInfo->Whitebalance = to_int(num); break;
		case 0x9207: pInfo->MeteringMode = to_int(num); break;
		case 0x8822: pInfo->ExposureProgram = to_int(num); break;
		case 0x8827: {
			const int iso = to_int(num);
			// Small numbers are taken as a scale, so 2 becomes 400. The product is made in double
			// and clamped, as a large negative iso would overflow int.
			pInfo->ISOequivalent = iso < 50 ? to_int(iso * 200.0) : iso;
			break;
		}
		case 0x9102: pInfo->CompressionLevel = to_int(num); break;
		case 0x9204: pInfo->ExposureBias = static_cast<float>(num); break;
		case 0x9203: pInfo->Brightness = static_cast<float>(num); break;
		case 0x011A: pInfo->Xresolution = static_cast<float>(num); break;
		case 0x011B: pInfo->Yresolution = static_cast<float>(num); break;
		case 0x0128: unit_factor(to_int(num), pInfo->ResolutionUnit); break;
		case 0xA20E: pInfo->FocalplaneXRes = static_cast<float>(num); break;
		case 0xA20F: pInfo->FocalplaneYRes = static_cast<float>(num); break;
		case 0xA210: unit_factor(to_int(num), pInfo->FocalplaneUnits); break;
		case 0xA002:
		case 0xA003:
			// Keeps the larger of the two dimensions, whatever their order; the upper bound keeps
			// the cast within int.
			if (num > ExifImageWidth && num < 1e9)
				ExifImageWidth = static_cast<int>(num);
			break;
		case 0x0201:
			thumbOffset = to_offset(num);
			haveThumbOffset = true;
			break;
		case 0x0202:
			thumbLength = to_offset(num);
			haveThumbLength = true;
			break;
		case 0x8769:
		case 0xA005: {
			// A value too short for an offset is given ExifLength, which the next test refuses.
			unsigned long sub = byteCount >= 4 ? Get32u(value) : ExifLength;
			if (sub >= ExifLength) {
				set_error("Illegal subdirectory link");
				return false;
			}
			// The result is ignored, so a damaged subdirectory does not cost the remaining
			// entries; a bad following directory, below, does fail the call.
			ProcessExifDir(OffsetBase + sub, OffsetBase, ExifLength, pInfo, depth + 1);
			break;
		}
		default: break;
		}
	}
	// The link to a following directory.
	unsigned char* link = DirStart + 2 + 12 * entries;
	if (end - link >= 2) {
		unsigned long next = static_cast<unsigned long>(Get16u(link));
		if (next) {
			if (next >= ExifLength) {
				set_error("Illegal subdirectory link");
				return false;
			}
			if (!ProcessExifDir(OffsetBase + next, OffsetBase, ExifLength, pInfo, depth + 1))
				return false;
		}
	}
	// Tested after the loop because the two entries may come in either order. A following
	// directory has been read by now, so this directory's thumbnail replaces that one's.
	if (haveThumbOffset && haveThumbLength && thumbOffset + thumbLength <= ExifLength) {
		pInfo->ThumbnailPointer = OffsetBase + thumbOffset;
		pInfo->ThumbnailSize = static_cast<unsigned>(thumbLength);
	}
	return true;
}
