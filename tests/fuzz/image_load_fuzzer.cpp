// Fuzz target of the kit's image readers. Goal: any bytes end, at worst, in
// a refused image with a reason; nothing crashes, leaks, hangs or allocates
// more than the pixel limit allows. Each input goes through the reader its
// first bytes name, once for the information only and once whole, and its
// Photoshop resources through the path reader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

namespace {

using reader = void (*)(const std::string&, const pdfkit::image_load_options&, pdfkit::raster_data&);

reader pick(const std::string& b)
{
	if (b.size() >= 3 && memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0)
		return pdfkit::read_jpeg;
	if (b.size() >= 4 && memcmp(b.data(), "\x89PNG", 4) == 0)
		return pdfkit::read_png;
	if (b.size() >= 4 && (memcmp(b.data(), "II", 2) == 0 || memcmp(b.data(), "MM", 2) == 0))
		return pdfkit::read_tiff;
	if (b.size() >= 3 && memcmp(b.data(), "GIF", 3) == 0)
		return pdfkit::read_gif;
	return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string bytes(reinterpret_cast<const char*>(data), size);
	reader read = pick(bytes);
	if (!read)
		return 0;
	for (bool infoOnly : { true, false }) {
		pdfkit::image_load_options o;
		o.infoOnly = infoOnly;
		o.alphaChannel = infoOnly ? "" : "Alpha 1";
		pdfkit::raster_data d;
		try {
			read(bytes, o, d);
		} catch (const pdfkit::kit_failure& e) {
			if (e.message.empty())
				abort();
			continue;
		}
		if (d.width == 0 || d.height == 0 || uint64_t(d.width) * d.height > pdfkit::kMaxImagePixels)
			abort();
		if (!infoOnly && !d.dct && d.data.size() < size_t(d.width) * d.height * d.components * d.bpc / 8)
			abort();
		pdfkit::photoshop_resources ps = pdfkit::parse_photoshop(d.resources);
		for (auto& [name, path] : ps.paths)
			pdfkit::parse_photoshop_path(name, path, d.width, d.height);
	}
	return 0;
}
