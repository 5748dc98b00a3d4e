// JPEG files are never decoded: the markers up to the first scan give size,
// colour, resolution, the Adobe transform, an ICC profile and Photoshop
// resources, and the file's bytes become the image stream (DCTDecode).

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

#include <cstring>
#include <map>

namespace pdfkit {

namespace {

// Resolution and orientation from an Exif block (a TIFF structure).
void read_exif(const unsigned char* p, size_t n, raster_data& out, bool wantRes)
{
	// The TIFF header takes 8 bytes; this check also keeps n - 2 and n - 8 below from wrapping.
	if (n < 8)
		return;
	// The header's first letter gives the byte order of all later numbers: 'I' is little-endian,
	// anything else is read as big-endian.
	bool le = p[0] == 'I';
	auto u16 = [&](size_t at) -> unsigned { return le ? p[at] | (p[at + 1] << 8) : (p[at] << 8) | p[at + 1]; };
	auto u32 = [&](size_t at) -> uint32_t {
		return le ? uint32_t(p[at]) | (uint32_t(p[at + 1]) << 8) | (uint32_t(p[at + 2]) << 16) | (uint32_t(p[at + 3]) << 24)
				  : (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
	};
	size_t ifd = u32(4);
	if (ifd > n - 2)
		return;
	size_t count = u16(ifd);
	double xr = 0, yr = 0;
	// Inches, the TIFF default when the unit tag is absent.
	unsigned unit = 2;
	for (size_t i = 0; i < count; ++i) {
		// A two-byte count precedes entries of 12 bytes, each with its value field at offset 8.
		// With the directory at 8, entry 1 starts at 22. A count too large for the block ends the
		// loop, keeping what was read.
		size_t e = ifd + 2 + i * 12;
		if (e + 12 > n)
			break;
		unsigned tag = u16(e);
		// A rational needs 8 bytes, too many for the value field, which therefore holds an offset
		// from the start of the block. An offset out of range or a zero denominator gives 0, which
		// counts below as no resolution.
		auto rational = [&]() -> double {
			size_t off = u32(e + 8);
			if (off > n - 8)
				return 0;
			uint32_t den = u32(off + 4);
			return den ? double(u32(off)) / den : 0;
		};
		if (tag == 0x0112)
			out.orientation = static_cast<int>(u16(e + 8));
		else if (tag == 0x011A)
			xr = rational();
		else if (tag == 0x011B)
			yr = rational();
		else if (tag == 0x0128)
			unit = u16(e + 8);
	}
	if (out.orientation < 1 || out.orientation > 8)
		out.orientation = 1;
	if (wantRes && xr > 0 && yr > 0 && (unit == 2 || unit == 3)) {
		// Unit 3 is per centimetre: 118 becomes 299.72 per inch.
		double k = unit == 3 ? 2.54 : 1;
		out.resx = xr * k;
		out.resy = yr * k;
	}
}

}  // namespace

void read_jpeg(const std::string& bytes, const image_load_options& o, raster_data& out)
{
	const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
	// Scanning starts behind the two-byte start marker, whose value is not checked here.
	size_t n = bytes.size(), pos = 2;
	bool frame = false, adobe = false, jfifRes = false;
	std::map<int, std::string> iccChunks;
	while (true) {
		if (pos >= n)
			fail(kErrImage, "JPEG file ends before its first scan");
		if (b[pos] != 0xFF)
			fail(kErrImage, "JPEG file has a damaged marker");
		// A marker may be preceded by any number of 0xFF fill bytes.
		while (pos < n && b[pos] == 0xFF)
			++pos;
		if (pos >= n)
			fail(kErrImage, "JPEG file ends before its first scan");
		unsigned m = b[pos++];
		// These markers stand alone, with no length field to skip.
		if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7))
			continue;
		if (m == 0xD9)
			fail(kErrImage, "JPEG file has no image");
		if (pos + 2 > n)
			fail(kErrImage, "JPEG file ends inside a marker");
		// The length counts its own two bytes, so 16 means 14 bytes of payload. Once it is checked
		// against the rest of the file, the branches below need only test segLen before reading
		// seg.
		size_t len = (size_t(b[pos]) << 8) | b[pos + 1];
		if (len < 2 || len > n - pos)
			fail(kErrImage, "JPEG file has a marker that runs past its end");
		const unsigned char* seg = b + pos + 2;
		size_t segLen = len - 2;
		// pos stays at the scan header's length field, where the search for the end marker begins.
		if (m == 0xDA)
			break;
		// Frame headers share this range with Huffman tables (C4), a reserved code (C8) and
		// arithmetic conditioning (CC), which are stepped over like other segments.
		if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
			if (m != 0xC0 && m != 0xC1 && m != 0xC2)
				fail(kErrImage, "JPEG compression of this kind (lossless or arithmetic) is not supported");
			if (segLen < 6)
				fail(kErrImage, "JPEG frame header is too short");
			if (seg[0] != 8)
				fail(kErrImage, "JPEG with " + std::to_string(seg[0]) + " bits per sample is not supported");
			// Height comes before width, both high byte first: 0x02 0x58 is 600.
			out.height = (uint32_t(seg[1]) << 8) | seg[2];
			out.width = (uint32_t(seg[3]) << 8) | seg[4];
			out.components = seg[5];
			if (out.height == 0)
				fail(kErrImage, "JPEG that gives its height after the scan is not supported");
			if (out.components != 1 && out.components != 3 && out.components != 4)
				fail(kErrImage, "JPEG with " + std::to_string(out.components) + " colour components is not supported");
			check_image_size(out.width, out.height);
			frame = true;
		} else if (m == 0xE0 && segLen >= 12 && memcmp(seg, "JFIF\0", 5) == 0) {
			unsigned unit = seg[7];
			double xd = (seg[8] << 8) | seg[9], yd = (seg[10] << 8) | seg[11];
			// Unit 0 gives only an aspect ratio, so it sets no resolution.
			if ((unit == 1 || unit == 2) && xd > 0 && yd > 0) {
				double k = unit == 2 ? 2.54 : 1;
				out.resx = xd * k;
				out.resy = yd * k;
				jfifRes = true;
			}
		} else if (m == 0xE1 && segLen >= 6 && memcmp(seg, "Exif\0\0", 6) == 0) {
			// JFIF resolution wins in either order: if already read, it bars the Exif one, and if
			// it comes later, it overwrites it.
			read_exif(seg + 6, segLen - 6, out, !jfifRes);
		} else if (m == 0xE2 && segLen >= 14 && memcmp(seg, "ICC_PROFILE\0", 12) == 0) {
			// Keyed by the chunk's sequence number, so the profile is joined in that order
			// wherever the chunks stand in the file. A repeated number replaces the earlier chunk.
			std::string& chunk = iccChunks[seg[12]];
			size_t total = 0;
			for (auto& [k, c] : iccChunks)
				total += c.size();
			if (total + segLen - 14 <= kMaxImageMetaBytes)
				chunk.assign(reinterpret_cast<const char*>(seg + 14), segLen - 14);
		} else if (m == 0xED && segLen >= 14 && memcmp(seg, "Photoshop 3.0\0", 14) == 0) {
			if (out.resources.size() + segLen - 14 <= kMaxImageMetaBytes)
				out.resources.append(reinterpret_cast<const char*>(seg + 14), segLen - 14);
		} else if (m == 0xEE && segLen >= 12 && memcmp(seg, "Adobe", 5) == 0) {
			adobe = true;
		}
		// pos was at the length field and len includes it, so this lands on the next marker.
		pos += len;
	}
	if (!frame)
		fail(kErrImage, "JPEG file has no frame header before its scan");
	// Inside the entropy-coded data 0xFF is followed only by 0 or a restart
	// marker, so an end marker after the first scan tells a complete file
	// from a truncated one.
	bool ended = false;
	for (const unsigned char* q = b + pos; q + 1 < b + n; ++q) {
		// The last byte is left out of the search so that q[1] can be read. For FF FF D9 the first
		// hit fails, and the next step finds the marker at the second FF.
		q = static_cast<const unsigned char*>(memchr(q, 0xFF, static_cast<size_t>(b + n - q - 1)));
		if (!q)
			break;
		if (q[1] == 0xD9) {
			ended = true;
			break;
		}
	}
	if (!ended)
		fail(kErrImage, "JPEG file is truncated (no end marker)");
	for (auto& [k, c] : iccChunks)
		out.icc += c;
	out.bpc = 8;
	out.dct = true;
	// Adobe applications write CMYK and YCCK JPEGs with inverted values.
	out.invert = adobe && out.components == 4;
	// The caller hands the file's bytes over as the stream data.
	(void)o;
}

}  // namespace pdfkit
