// TIFF files through libtiff, read from memory. Gray, RGB and CMYK images
// of 8 or 16 bits in strips or tiles keep their samples (extra samples
// become the soft mask or named channels); everything else (palette,
// YCbCr, bilevel, odd bit depths) goes through libtiff's RGBA reader.
// libtiff reports errors through the handlers of the open options, which
// only keep the message.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>

namespace pdfkit {

namespace {

// Decodes one page of an in-memory TIFF into raster_data. The callbacks give libtiff a read-only
// view of the bytes, and they share one tiff_mem, which holds the read position and the first
// error message for tiff_fail to append. read_tiff reads the tags first, then picks a path: the
// RGBA reader, which fills the output itself, or a direct read that gathers all samples in one
// interleaved buffer. Only the direct path goes on to fix the byte order and split that buffer
// into colours, soft mask and named channels.
struct tiff_mem {
	const unsigned char* data;
	uint64_t size;
	uint64_t pos;
	std::string error;
};

// Gives fewer bytes than asked for near the end, and 0 at or past it. The check on pos comes first
// because mem_seek may leave it beyond size, where size - pos would wrap round.
tmsize_t mem_read(thandle_t h, void* buf, tmsize_t n)
{
	tiff_mem* m = static_cast<tiff_mem*>(h);
	if (n <= 0 || m->pos >= m->size)
		return 0;
	uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(n), m->size - m->pos);
	memcpy(buf, m->data + m->pos, take);
	m->pos += take;
	return static_cast<tmsize_t>(take);
}

tmsize_t mem_write(thandle_t, void*, tmsize_t)
{
	return 0;
}

// toff_t is unsigned, so a negative offset arrives as a huge value and the wrapping addition still
// moves backwards. The target is not clamped to the data.
toff_t mem_seek(thandle_t h, toff_t off, int whence)
{
	tiff_mem* m = static_cast<tiff_mem*>(h);
	uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
	m->pos = base + off;
	return m->pos;
}

int mem_close(thandle_t)
{
	return 0;
}

toff_t mem_size(thandle_t h)
{
	return static_cast<tiff_mem*>(h)->size;
}

// Returning 0 declines the mapping, so libtiff fetches everything through mem_read and mem_seek.
int mem_map(thandle_t, void**, toff_t*)
{
	return 0;
}

void mem_unmap(thandle_t, void*, toff_t)
{
}

// Keeps the first message, since later ones tend to be consequences of it, and cuts it to 255
// characters. The result 1 tells libtiff not to call its global handler as well.
int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap)
{
	tiff_mem* m = static_cast<tiff_mem*>(user);
	if (m->error.empty()) {
		char buf[256];
		vsnprintf(buf, sizeof(buf), fmt, ap);
		m->error = buf;
	}
	return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list)
{
	return 1;
}

struct tiff_closer {
	void operator()(TIFF* t) const { TIFFClose(t); }
};

[[noreturn]] void tiff_fail(const tiff_mem& m, const std::string& what)
{
	fail(kErrImage, m.error.empty() ? what : what + " (" + m.error + ")");
}

}  // namespace

// Fields of out are filled as the tags are read, so a failure later on leaves it partly set. With
// infoOnly the size, format and metadata are set but no samples.
void read_tiff(const std::string& bytes, const image_load_options& o, raster_data& out)
{
	tiff_mem m { reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {} };
	std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> topts(TIFFOpenOptionsAlloc(),
			&TIFFOpenOptionsFree);
	if (!topts)
		fail(kErrMemory, "Out of memory");
	TIFFOpenOptionsSetMaxSingleMemAlloc(topts.get(), 256 << 20);
	TIFFOpenOptionsSetErrorHandlerExtR(topts.get(), on_error, &m);
	TIFFOpenOptionsSetWarningHandlerExtR(topts.get(), on_warning, &m);
	// Declared after m and topts so that it is destroyed first: TIFFClose can still call back into
	// m.
	std::unique_ptr<TIFF, tiff_closer> tif(TIFFClientOpenExt("image", "rO", &m, mem_read, mem_write, mem_seek,
			mem_close, mem_size, mem_map, mem_unmap, topts.get()));
	if (!tif)
		tiff_fail(m, "not a readable TIFF file");
	TIFF* t = tif.get();
	// Pages count from 1 and libtiff's directories from 0. Page 1 or less stays on the directory
	// that opening has already read.
	if (o.page > 1 && !TIFFSetDirectory(t, static_cast<tdir_t>(o.page - 1)))
		fail(kErrImage, "file has no page " + std::to_string(o.page));

	uint32_t w = 0, h = 0;
	uint16_t spp = 1, bps = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
	uint16_t compression = COMPRESSION_NONE, inkset = INKSET_CMYK, unit = RESUNIT_INCH, orientation = 1;
	TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
	TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
	check_image_size(w, h);
	TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
	TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
	// Without the tag, photometric keeps its initial value of min-is-black.
	TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
	TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
	TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
	TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkset);
	if (TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
		out.orientation = orientation;
	uint16_t extraCount = 0;
	uint16_t* extraTypes = nullptr;
	TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
	// Past this check at least one sample is a colour: 4 samples with 1 extra leave 3, while 1
	// sample with 1 extra is refused.
	if (spp == 0 || extraCount >= spp || spp > kMaxImageSamples)
		fail(kErrImage, "TIFF has a bad number of samples (" + std::to_string(spp) + ")");
	float xr = 0, yr = 0;
	TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
	if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr) && xr > 0 &&
			yr > 0 && unit != RESUNIT_NONE) {
		// The output is in pixels per inch: 100 per centimetre becomes 254.
		double k = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
		out.resx = xr * k;
		out.resy = yr * k;
	}
	uint32_t len = 0;
	void* blob = nullptr;
	// The blob belongs to libtiff, so it is copied. A profile over the limit is skipped without
	// failing the image.
	if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &len, &blob) && blob && len <= kMaxImageMetaBytes)
		out.icc.assign(static_cast<const char*>(blob), len);
	if (TIFFGetField(t, TIFFTAG_PHOTOSHOP, &len, &blob) && blob && len <= kMaxImageMetaBytes)
		out.resources.assign(static_cast<const char*>(blob), len);

	out.width = w;
	out.height = h;
	int colors = spp - extraCount;
	bool direct = (bps == 8 || bps == 16) && compression != COMPRESSION_OJPEG &&
			((photometric == PHOTOMETRIC_MINISBLACK && colors == 1) ||
					(photometric == PHOTOMETRIC_MINISWHITE && colors == 1) ||
					(photometric == PHOTOMETRIC_RGB && colors == 3) ||
					(photometric == PHOTOMETRIC_SEPARATED && colors == 4 && inkset == INKSET_CMYK));
	// Ink values that miss the direct path stop here and never reach the RGBA reader.
	if (photometric == PHOTOMETRIC_SEPARATED && !direct)
		fail(kErrImage, "TIFF with separated colours other than 8 or 16 bit CMYK is not supported");
	// Widened before multiplying: 70000 x 70000 is 4.9 billion, more than 32 bits hold.
	size_t pixels = size_t(w) * h;

	if (!direct) {
		// Through the RGBA reader: 8 bit RGB and its alpha.
		char emsg[1024] = "";
		if (!TIFFRGBAImageOK(t, emsg))
			fail(kErrImage, std::string("TIFF of this kind is not supported: ") + emsg);
		out.components = 3;
		out.bpc = 8;
		// The RGBA samples, then the colours and alpha taken from them.
		check_decoded_size(w, h, 4 + 4);
		if (o.infoOnly)
			return;
		std::unique_ptr<uint32_t[]> rgba(new uint32_t[pixels]);
		// The final 0 tells libtiff to carry on after a damaged strip or tile, so part of the
		// picture may be missing without a failure here.
		if (!TIFFReadRGBAImageOriented(t, w, h, rgba.get(), ORIENTATION_TOPLEFT, 0))
			tiff_fail(m, "TIFF image data cannot be read");
		bool hasAlpha = extraCount > 0 && !o.ignoreMask;
		out.data.resize(pixels * 3);
		if (hasAlpha)
			out.smask.resize(pixels);
		for (size_t i = 0; i < pixels; ++i) {
			uint32_t px = rgba[i];
			out.data[i * 3] = static_cast<char>(TIFFGetR(px));
			out.data[i * 3 + 1] = static_cast<char>(TIFFGetG(px));
			out.data[i * 3 + 2] = static_cast<char>(TIFFGetB(px));
			if (hasAlpha)
				out.smask[i] = static_cast<char>(TIFFGetA(px));
		}
		// The RGBA reader answers premultiplied colours for associated alpha.
		out.matte = hasAlpha && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
		return;
	}

	out.components = colors;
	out.bpc = bps;
	// The samples stay as stored; only this flag records that 0 means white.
	out.invert = photometric == PHOTOMETRIC_MINISWHITE;
	// All samples, then the colours and channels taken from them.
	check_decoded_size(w, h, uint64_t(bps / 8) * spp * 2);
	if (o.infoOnly)
		return;

	// All samples, pixel-interleaved, native byte order.
	size_t bytesPer = bps / 8;
	size_t pixelBytes = bytesPer * spp;
	// Not zeroed: a header that claims more than the file holds fails while
	// reading, and the pages never written are never made resident.
	size_t allSize = pixels * pixelBytes;
	std::unique_ptr<char[]> all(new char[allSize]);
	// With a single sample both layouts are the same, so the plain copy serves.
	bool separate = planar == PLANARCONFIG_SEPARATE && spp > 1;
	size_t unitBytes = separate ? bytesPer : pixelBytes;  // bytes of one pixel in one plane
	int planes = separate ? spp : 1;
	// Copies count pixels of one row into the interleaved buffer. Separate planes are spread out:
	// for 8 bit RGB 100 pixels wide, plane 2 at x 10, y 1 starts at byte (100 + 10) * 3 + 2 = 332
	// and goes on at 335.
	auto put = [&](int plane, uint32_t x, uint32_t y, const unsigned char* src, uint32_t count) {
		char* dst = all.get() + (size_t(y) * w + x) * pixelBytes + plane * bytesPer;
		if (!separate) {
			memcpy(dst, src, count * pixelBytes);
			return;
		}
		for (uint32_t i = 0; i < count; ++i)
			memcpy(dst + i * pixelBytes, src + i * bytesPer, bytesPer);
	};
	if (TIFFIsTiled(t)) {
		uint32_t tw = 0, th = 0;
		TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
		TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
		tmsize_t tileSize = TIFFTileSize(t);
		// A zero tile side would keep the loops below from advancing, and a buffer smaller than a
		// full tile would let put read past its end.
		if (tw == 0 || th == 0 || tileSize <= 0 || uint64_t(tw) * th * unitBytes > uint64_t(tileSize) ||
				uint64_t(tw) * th > kMaxImagePixels)
			tiff_fail(m, "TIFF has a bad tile size");
		std::string tile(static_cast<size_t>(tileSize), '\0');
		for (int plane = 0; plane < planes; ++plane) {
			for (uint32_t ty = 0; ty < h; ty += th) {
				for (uint32_t tx = 0; tx < w; tx += tw) {
					ttile_t n = TIFFComputeTile(t, tx, ty, 0, static_cast<tsample_t>(plane));
					if (TIFFReadEncodedTile(t, n, tile.data(), tileSize) < 0)
						tiff_fail(m, "TIFF image data cannot be read");
					// Edge tiles are stored at full size but only partly used: at width 1000 with
					// tiles of 256, the last one starts at 768 and gives 232 pixels. The source
					// stride stays tw.
					uint32_t cw = std::min(tw, w - tx);
					for (uint32_t r = 0; r < th && ty + r < h; ++r)
						put(plane, tx, ty + r,
								reinterpret_cast<const unsigned char*>(tile.data()) + size_t(r) * tw * unitBytes, cw);
				}
			}
		}
	} else {
		tmsize_t lineSize = TIFFScanlineSize(t);
		if (lineSize <= 0 || uint64_t(lineSize) < uint64_t(w) * unitBytes)
			tiff_fail(m, "TIFF has a bad line size");
		std::string line(static_cast<size_t>(lineSize), '\0');
		// Rows are read in rising order within each plane, because libtiff decodes compressed
		// strips sequentially.
		for (int plane = 0; plane < planes; ++plane) {
			for (uint32_t y = 0; y < h; ++y) {
				if (TIFFReadScanline(t, line.data(), y, static_cast<uint16_t>(plane)) < 0)
					tiff_fail(m, "TIFF image data cannot be read");
				put(plane, 0, y, reinterpret_cast<const unsigned char*>(line.data()), w);
			}
		}
	}
	if (bytesPer == 2) {
		// PDF samples of 16 bits are big-endian.
		uint16_t probe = 1;
		// libtiff answers in native order, so only little-endian machines swap: 34 12 becomes 12
		// 34.
		if (*reinterpret_cast<unsigned char*>(&probe) == 1)
			for (size_t i = 0; i + 1 < allSize; i += 2)
				std::swap(all[i], all[i + 1]);
	}

	// Colours into the image, the transparency channel into the soft mask,
	// the other extra channels by their Photoshop names.
	int alphaIndex = -1;
	std::vector<int> named;
	// The first alpha becomes the mask and a second one counts as a named channel. Types
	// unspecified, unassociated, unspecified give alphaIndex 1 and named { 0, 2 }. The alpha stays
	// out of named even when ignoreMask is set, which keeps the names below aligned.
	for (int i = 0; i < extraCount; ++i) {
		int type = extraTypes ? extraTypes[i] : EXTRASAMPLE_UNSPECIFIED;
		if (alphaIndex < 0 && (type == EXTRASAMPLE_ASSOCALPHA || type == EXTRASAMPLE_UNASSALPHA))
			alphaIndex = i;
		else
			named.push_back(i);
	}
	size_t colorBytes = bytesPer * colors;
	out.data.resize(pixels * colorBytes);
	for (size_t i = 0; i < pixels; ++i)
		memcpy(out.data.data() + i * colorBytes, all.get() + i * pixelBytes, colorBytes);
	// Extra samples follow the colours in each pixel: extra 1 of a 16 bit RGB image lies at byte 6
	// + 2 = 8.
	auto channel = [&](int extra) {
		std::string c(pixels * bytesPer, '\0');
		size_t off = colorBytes + extra * bytesPer;
		for (size_t i = 0; i < pixels; ++i)
			memcpy(c.data() + i * bytesPer, all.get() + i * pixelBytes + off, bytesPer);
		return c;
	};
	if (alphaIndex >= 0 && !o.ignoreMask) {
		out.smask = channel(alphaIndex);
		out.smaskBpc = bps;
		// extraTypes cannot be null here, as without it every type is unspecified and alphaIndex
		// stays -1.
		out.matte = extraTypes[alphaIndex] == EXTRASAMPLE_ASSOCALPHA;
	}
	if (!o.alphaChannel.empty()) {
		photoshop_resources ps = parse_photoshop(out.resources);
		// Names pair with the non-alpha extras by position, up to the shorter list. Every channel
		// bearing the wanted name is added, so duplicates all appear.
		for (size_t i = 0; i < named.size() && i < ps.channelNames.size(); ++i)
			if (ps.channelNames[i] == o.alphaChannel)
				out.channels.emplace_back(ps.channelNames[i], channel(named[i]));
	}
}

}  // namespace pdfkit
