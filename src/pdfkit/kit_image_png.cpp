// PNG files through libpng. libpng reports errors by longjmp, so every call
// into it runs in png_run, a C-style function whose frame holds only plain
// data; the samples go into malloc'd memory that the C++ side takes over.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pdfkit {

namespace {

// All that crosses the longjmp boundary: plain data only.
struct png_job {
	const unsigned char* data;
	size_t size;
	size_t pos;
	bool infoOnly;
	char message[200];
	bool tooLarge;  // message tells a work limit
	// Answers.
	png_uint_32 width, height;
	int bitDepth, colorType, channels;
	int interlace;
	int fileDepth;  // bits per sample as stored
	// Room for the samples (rowbytes * height), owned by the caller: null
	// when it cannot be had.
	unsigned char* (*reserve)(void* ctx, size_t n) noexcept;
	void* reserveCtx;
	unsigned char* pixels;  // from reserve
	png_bytepp rows;        // malloc'd while the image is read
	size_t rowbytes;
	png_color palette[256];
	int numPalette;
	unsigned char trns[256];
	int numTrns;
	bool hasTrns;
	unsigned char* icc;  // malloc'd
	size_t iccSize;
	png_uint_32 resx, resy;
	int resUnit;
};

void png_read_mem(png_structp png, png_bytep out, size_t n)
{
	png_job* job = static_cast<png_job*>(png_get_io_ptr(png));
	if (n > job->size - job->pos)
		png_error(png, "file is truncated");
	memcpy(out, job->data + job->pos, n);
	job->pos += n;
}

void png_fail(png_structp png, png_const_charp msg)
{
	png_job* job = static_cast<png_job*>(png_get_error_ptr(png));
	snprintf(job->message, sizeof(job->message), "%s", msg ? msg : "PNG error");
	png_longjmp(png, 1);
}

void png_warn(png_structp, png_const_charp)
{
}

// Runs libpng; answers 0, or -1 with job->message set. Holds no object with
// a destructor, so the longjmp of an error skips nothing.
int png_run(png_job* job)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, png_fail, png_warn);
	if (!png) {
		snprintf(job->message, sizeof(job->message), "out of memory");
		return -1;
	}
	png_infop info = png_create_info_struct(png);
	if (!info || setjmp(png_jmpbuf(png))) {
		free(job->rows);
		job->rows = nullptr;
		png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
		if (!job->message[0])
			snprintf(job->message, sizeof(job->message), "out of memory");
		return -1;
	}
	png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
	png_set_chunk_malloc_max(png, kMaxImageMetaBytes);
	png_set_read_fn(png, job, png_read_mem);
	png_read_info(png, info);
	job->width = png_get_image_width(png, info);
	job->height = png_get_image_height(png, info);
	if (job->width == 0 || job->height == 0) {
		snprintf(job->message, sizeof(job->message), "image has no pixels");
		png_destroy_read_struct(&png, &info, nullptr);
		return -1;
	}
	if (uint64_t(job->width) * job->height > kMaxImagePixels) {
		snprintf(job->message, sizeof(job->message), "%s", pixel_limit_text(job->width, job->height).c_str());
		job->tooLarge = true;
		png_destroy_read_struct(&png, &info, nullptr);
		return -1;
	}
	job->colorType = png_get_color_type(png, info);
	png_colorp pal = nullptr;
	if (png_get_PLTE(png, info, &pal, &job->numPalette) && job->numPalette > 0 && job->numPalette <= 256)
		memcpy(job->palette, pal, sizeof(png_color) * job->numPalette);
	png_bytep trans = nullptr;
	int numTrans = 0;
	png_color_16p transColor = nullptr;
	if (png_get_tRNS(png, info, &trans, &numTrans, &transColor)) {
		job->hasTrns = true;
		if (trans && numTrans > 0 && numTrans <= 256) {
			memcpy(job->trns, trans, numTrans);
			job->numTrns = numTrans;
		}
	}
	png_charp iccName = nullptr;
	int compression = 0;
	png_bytep profile = nullptr;
	png_uint_32 profileLen = 0;
	if (png_get_iCCP(png, info, &iccName, &compression, &profile, &profileLen) && profile && profileLen > 0) {
		job->icc = static_cast<unsigned char*>(malloc(profileLen));
		if (job->icc) {
			memcpy(job->icc, profile, profileLen);
			job->iccSize = profileLen;
		}
	}
	png_get_pHYs(png, info, &job->resx, &job->resy, &job->resUnit);

	// Palettes below 8 bits and gray below 8 bits widen to a byte a sample;
	// colour-key transparency becomes an alpha channel.
	int depth = png_get_bit_depth(png, info);
	job->fileDepth = depth;
	job->interlace = png_get_interlace_type(png, info);
	if (job->colorType == PNG_COLOR_TYPE_PALETTE) {
		png_set_packing(png);
	} else {
		if (depth < 8)
			png_set_expand_gray_1_2_4_to_8(png);
		if (job->hasTrns)
			png_set_tRNS_to_alpha(png);
	}
	png_set_interlace_handling(png);
	png_read_update_info(png, info);
	job->bitDepth = png_get_bit_depth(png, info);
	job->channels = png_get_channels(png, info);
	job->rowbytes = png_get_rowbytes(png, info);
	if (uint64_t(job->rowbytes) * job->height > kMaxImageDecodedBytes) {
		snprintf(job->message, sizeof(job->message), "%s",
				decoded_size_problem(job->width, job->height, job->rowbytes / job->width).c_str());
		job->tooLarge = true;
		png_destroy_read_struct(&png, &info, nullptr);
		return -1;
	}
	if (job->infoOnly) {
		png_destroy_read_struct(&png, &info, nullptr);
		return 0;
	}
	job->pixels = job->reserve(job->reserveCtx, job->rowbytes * job->height);
	job->rows = static_cast<png_bytepp>(malloc(sizeof(png_bytep) * job->height));
	if (!job->pixels || !job->rows)
		png_error(png, "out of memory");
	for (png_uint_32 y = 0; y < job->height; ++y)
		job->rows[y] = job->pixels + job->rowbytes * y;
	png_read_image(png, job->rows);
	png_read_end(png, nullptr);
	free(job->rows);
	job->rows = nullptr;
	png_destroy_read_struct(&png, &info, nullptr);
	return 0;
}

// The concatenated IDAT chunks (the zlib stream of the filtered rows), or
// empty when the chunk structure is not sound.
std::string idat_data(const std::string& bytes)
{
	std::string out;
	size_t pos = 8;
	while (pos + 12 <= bytes.size()) {
		const unsigned char* c = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
		size_t len = (size_t(c[0]) << 24) | (size_t(c[1]) << 16) | (size_t(c[2]) << 8) | c[3];
		if (len > bytes.size() - pos - 12)
			return {};
		if (memcmp(c + 4, "IDAT", 4) == 0)
			out.append(reinterpret_cast<const char*>(c + 8), len);
		if (memcmp(c + 4, "IEND", 4) == 0)
			return out;
		pos += 12 + len;
	}
	return {};
}

}  // namespace

void read_png(const std::string& bytes, const image_load_options& o, raster_data& out)
{
	png_job job {};
	job.data = reinterpret_cast<const unsigned char*>(bytes.data());
	job.size = bytes.size();
	job.infoOnly = o.infoOnly;
	// The samples are decoded into a string that becomes the image data
	// (alpha split off in place), so no second copy of them is made.
	std::string samples;
	job.reserveCtx = &samples;
	job.reserve = [](void* ctx, size_t n) noexcept -> unsigned char* {
		try {
			auto* s = static_cast<std::string*>(ctx);
			s->resize(n);
			return reinterpret_cast<unsigned char*>(s->data());
		} catch (...) {
			return nullptr;
		}
	};
	int rc = png_run(&job);
	std::unique_ptr<unsigned char, decltype(&free)> icc(job.icc, &free);
	if (rc != 0)
		fail(job.tooLarge ? kErrLimit : kErrImage, job.message);

	out.width = job.width;
	out.height = job.height;
	out.bpc = job.bitDepth;
	if (job.iccSize)
		out.icc.assign(reinterpret_cast<const char*>(icc.get()), job.iccSize);
	if (job.resUnit == PNG_RESOLUTION_METER && job.resx > 0 && job.resy > 0) {
		out.resx = job.resx * 0.0254;
		out.resy = job.resy * 0.0254;
	}
	bool palette = job.colorType == PNG_COLOR_TYPE_PALETTE;
	int alpha = (job.colorType & PNG_COLOR_MASK_ALPHA) || (!palette && job.hasTrns) ? 1 : 0;
	int colors = job.channels - alpha;
	if (palette) {
		if (job.numPalette <= 0)
			fail(kErrImage, "palette image without a palette");
		out.indexed = true;
		out.components = 1;
		for (int i = 0; i < job.numPalette; ++i) {
			out.palette += static_cast<char>(job.palette[i].red);
			out.palette += static_cast<char>(job.palette[i].green);
			out.palette += static_cast<char>(job.palette[i].blue);
		}
	} else {
		out.components = colors;
	}
	if (o.infoOnly)
		return;

	size_t pixelsCount = size_t(job.width) * job.height;
	const unsigned char* src = job.pixels;
	if (palette && (job.numTrns == 0 || o.ignoreMask) && job.interlace == PNG_INTERLACE_NONE && !o.plainSamples) {
		out.data = idat_data(bytes);
		if (!out.data.empty()) {
			out.pngPredicted = true;
			out.bpc = job.fileDepth;
			return;
		}
	}
	if (palette) {
		// One byte an index (packed indices are widened).
		samples.resize(pixelsCount);
		out.data = std::move(samples);
		src = reinterpret_cast<const unsigned char*>(out.data.data());
		// Palette alpha: one value per index, opaque beyond the table.
		bool partial = false;
		for (int i = 0; i < job.numTrns; ++i)
			partial = partial || job.trns[i] != 255;
		if (partial && !o.ignoreMask) {
			int zeros = 0, opaque = 0, zeroIndex = -1;
			for (int i = 0; i < job.numTrns; ++i) {
				if (job.trns[i] == 0) {
					++zeros;
					zeroIndex = i;
				} else if (job.trns[i] == 255) {
					++opaque;
				}
			}
			if (zeros == 1 && zeros + opaque == job.numTrns) {
				out.colorKey = zeroIndex;
			} else {
				out.smask.resize(pixelsCount);
				for (size_t i = 0; i < pixelsCount; ++i) {
					unsigned char idx = src[i];
					out.smask[i] = static_cast<char>(idx < job.numTrns ? job.trns[idx] : 255);
				}
			}
		}
		return;
	}
	if (!alpha) {
		// Without transparency and interlacing the file's compressed rows
		// serve as they are (PNG predictors), once libpng has read them
		// without fault.
		if (job.interlace == PNG_INTERLACE_NONE && !o.plainSamples) {
			out.data = idat_data(bytes);
			if (!out.data.empty()) {
				out.pngPredicted = true;
				out.bpc = job.fileDepth;
				return;
			}
		}
		out.data = std::move(samples);
		return;
	}
	// Split the alpha channel off into the soft mask.
	size_t bytesPer = job.bitDepth == 16 ? 2 : 1;
	size_t pixelBytes = bytesPer * job.channels;
	size_t colorBytes = bytesPer * colors;
	if (!o.ignoreMask)
		out.smask.resize(pixelsCount * bytesPer);
	out.smaskBpc = job.bitDepth;
	// The colours move down within the samples: pixel i's colours land at or
	// before where its pixel began.
	unsigned char* d = job.pixels;
	for (size_t i = 0; i < pixelsCount; ++i) {
		const unsigned char* px = d + i * pixelBytes;
		if (!o.ignoreMask)
			memcpy(out.smask.data() + i * bytesPer, px + colorBytes, bytesPer);
		memmove(d + i * colorBytes, px, colorBytes);
	}
	samples.resize(pixelsCount * colorBytes);
	out.data = std::move(samples);
}

}  // namespace pdfkit
