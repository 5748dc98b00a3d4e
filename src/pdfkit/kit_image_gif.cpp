// GIF files through giflib, read from memory record by record: the frame
// asked for (the first by default) becomes an indexed image; the
// transparent index of its graphic control extension becomes a colour-key
// mask. giflib reports errors by return codes only.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace pdfkit {

namespace {

// Decodes one frame of a GIF held in memory into palette indices. read_gif gives giflib a cursor
// over the caller's bytes, which gif_read moves forward, so those bytes must outlive the giflib
// handle. Records are taken in file order, and each has to be consumed whole before the next type
// is asked for. Transparency found in an extension is held until the image that follows it.
struct gif_mem {
	const unsigned char* data;
	size_t size;
	size_t pos;
};

int gif_read(GifFileType* g, GifByteType* buf, int n)
{
	gif_mem* m = static_cast<gif_mem*>(g->UserData);
	if (n <= 0)
		return 0;
	// pos never passes size, so the subtraction cannot wrap. With 10 bytes left and 255 wanted, 10
	// are copied, and the short count tells giflib that the data has ended.
	size_t take = std::min(static_cast<size_t>(n), m->size - m->pos);
	memcpy(buf, m->data + m->pos, take);
	m->pos += take;
	return static_cast<int>(take);
}

struct gif_closer {
	void operator()(GifFileType* g) const
	{
		// giflib wants somewhere to put a closing error; it is dropped, since a deleter has nobody
		// to report it to.
		int err = 0;
		DGifCloseFile(g, &err);
	}
};

[[noreturn]] void gif_fail(int err, const char* what)
{
	// Null for a code giflib does not know; the message then carries no reason.
	const char* reason = GifErrorString(err);
	fail(kErrImage, std::string(what) + (reason ? std::string(" (") + reason + ")" : std::string()));
}

}  // namespace

void read_gif(const std::string& bytes, const image_load_options& o, raster_data& out)
{
	gif_mem m { reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0 };
	int err = 0;
	std::unique_ptr<GifFileType, gif_closer> gif(DGifOpen(&m, gif_read, &err));
	if (!gif)
		gif_fail(err, "not a readable GIF file");
	GifFileType* g = gif.get();
	int transparent = -1;
	long frame = 0;
	while (true) {
		GifRecordType type;
		if (DGifGetRecordType(g, &type) != GIF_OK)
			gif_fail(g->Error, "GIF file is damaged or truncated");
		if (type == TERMINATE_RECORD_TYPE)
			fail(kErrImage, frame == 0 ? "GIF file has no image" : "GIF file has no page " + std::to_string(o.page));
		if (type == EXTENSION_RECORD_TYPE) {
			int code = 0;
			GifByteType* ext = nullptr;
			if (DGifGetExtension(g, &code, &ext) != GIF_OK)
				gif_fail(g->Error, "GIF file is damaged or truncated");
			// ext[0] is the block's length, ext[1] the flags and ext[4] the index: 4, 1, 0, 0, 7
			// makes index 7 transparent. A later block without the flag bit clears it again.
			if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
				transparent = (ext[1] & 1) ? ext[4] : -1;
			// The remaining sub-blocks must be drained, or the next record type would be read from
			// the middle of this extension.
			while (ext) {
				if (DGifGetExtensionNext(g, &ext) != GIF_OK)
					gif_fail(g->Error, "GIF file is damaged or truncated");
			}
			continue;
		}
		if (type != IMAGE_DESC_RECORD_TYPE)
			continue;
		if (DGifGetImageDesc(g) != GIF_OK)
			gif_fail(g->Error, "GIF file is damaged or truncated");
		// Frames count from 1, so a page of 0 or 1 both select the first.
		++frame;
		const GifImageDesc& d = g->Image;
		if (d.Width <= 0 || d.Height <= 0)
			fail(kErrImage, "GIF frame has no pixels");
		check_image_size(static_cast<uint64_t>(d.Width), static_cast<uint64_t>(d.Height));
		uint32_t w = static_cast<uint32_t>(d.Width), h = static_cast<uint32_t>(d.Height);
		if (frame < o.page) {
			// Skips the frame's compressed data without decoding it.
			int codeSize = 0;
			GifByteType* block = nullptr;
			if (DGifGetCode(g, &codeSize, &block) != GIF_OK)
				gif_fail(g->Error, "GIF file is damaged or truncated");
			while (block) {
				if (DGifGetCodeNext(g, &block) != GIF_OK)
					gif_fail(g->Error, "GIF file is damaged or truncated");
			}
			// A control extension applies to the next image only; the skipped frame's must not
			// reach a later one.
			transparent = -1;
			continue;
		}
		// The frame's own table takes precedence over the file's global one.
		const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
		if (!map || map->ColorCount <= 0 || map->ColorCount > 256 || !map->Colors)
			fail(kErrImage, "GIF frame has no colour table");
		out.width = w;
		out.height = h;
		out.components = 1;
		out.bpc = 8;
		out.indexed = true;
		for (int i = 0; i < map->ColorCount; ++i) {
			out.palette += static_cast<char>(map->Colors[i].Red);
			out.palette += static_cast<char>(map->Colors[i].Green);
			out.palette += static_cast<char>(map->Colors[i].Blue);
		}
		if (transparent >= 0 && transparent < map->ColorCount && !o.ignoreMask)
			out.colorKey = transparent;
		check_decoded_size(w, h, 1);
		if (o.infoOnly)
			return;
		// The indices are decoded into the image data itself.
		size_t count = size_t(w) * h;
		// One byte a pixel, so row y starts at y * w without padding.
		out.data.resize(count);
		GifPixelType* pixels = reinterpret_cast<GifPixelType*>(out.data.data());
		auto line = [&](uint32_t y) {
			if (DGifGetLine(g, pixels + size_t(y) * w,
						static_cast<int>(w)) != GIF_OK)
				gif_fail(g->Error, "GIF file is damaged or truncated");
		};
		if (d.Interlace) {
			// Interlaced rows arrive in four passes. For h = 10 the order is 0, 8, then 4, then 2,
			// 6, then 1, 3, 5, 7, 9; each row is written straight to its final place.
			static const uint32_t kStart[] = { 0, 4, 2, 1 }, kStep[] = { 8, 8, 4, 2 };
			for (int pass = 0; pass < 4; ++pass)
				for (uint32_t y = kStart[pass]; y < h; y += kStep[pass])
					line(y);
		} else {
			for (uint32_t y = 0; y < h; ++y)
				line(y);
		}
		// Indices beyond the colour table show its last colour.
		GifPixelType top = static_cast<GifPixelType>(map->ColorCount - 1);
		for (size_t i = 0; i < count; ++i)
			if (pixels[i] > top)
				pixels[i] = top;
		return;
	}
}

}  // namespace pdfkit
