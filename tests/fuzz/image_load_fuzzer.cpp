// Fuzz target of the kit's image readers. Goal: any bytes end, at worst, in
// a refused image with a reason; nothing crashes, leaks, hangs or allocates
// more than the pixel limit allows. Each input goes through the reader its
// first bytes name, once for the information only and once whole, and its
// Photoshop resources through the path reader; an image that reads whole is
// then loaded, placed and written through the kit's entry points.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"
#include "pdfkit/pdf_api.h"

#include <cstdio>
#include <unistd.h>

namespace {

using reader = void (*)(const std::string&, const pdfkit::image_load_options&, pdfkit::raster_data&);

reader pick(const std::string& b)
{
	switch (pdfkit::sniff_image(b)) {
	case pdfkit::kJpeg:
		return pdfkit::read_jpeg;
	case pdfkit::kPng:
		return pdfkit::read_png;
	case pdfkit::kTiff:
		return pdfkit::read_tiff;
	case pdfkit::kGif:
		return pdfkit::read_gif;
	default:
		return nullptr;
	}
}

// Loads the bytes as an image file and places it (plain and clipped to its
// path) on a page of a document that is written and removed.
void through_the_kit(const std::string& bytes)
{
	const char* tmp = getenv("TMPDIR");
	std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/image-fuzz-" + std::to_string(getpid());
	std::string image = base + ".img", pdf = base + ".pdf";
	FILE* f = fopen(image.c_str(), "wb");
	if (!f)
		return;
	fwrite(bytes.data(), 1, bytes.size(), f);
	fclose(f);
	PDF* p = PDF_new();
	try {
		PDF_begin_document(p, pdf.c_str(), 0, "");
		PDF_begin_page_ext(p, 100, 100, "");
		int im = PDF_load_image(p, "auto", image.c_str(), 0, "errorpolicy=return");
		if (im < 0) {
			fprintf(stderr, "kit refused an image its reader took: %s\n", PDF_get_errmsg(p));
			abort();
		}
		PDF_fit_image(p, im, 0, 0, "boxsize={100 100} fitmethod=meet");
		PDF_fit_image(p, im, 10, 10, "scale=0.5 orientate=west");
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
	} catch (const pdfkit::error& e) {
		fprintf(stderr, "kit failed on an image its reader took: %s\n", e.what());
		abort();
	}
	PDF_delete(p);
	unlink(image.c_str());
	unlink(pdf.c_str());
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
		if (!infoOnly && !d.dct && !d.pngPredicted && d.data.size() < size_t(d.width) * d.height * d.components * d.bpc / 8)
			abort();
		pdfkit::photoshop_resources ps = pdfkit::parse_photoshop(d.resources);
		for (auto& [name, path] : ps.paths)
			pdfkit::parse_photoshop_path(name, path, d.width, d.height);
		if (!infoOnly) {
			// The outline of the content, by alpha and by edges.
			for (auto mode : { pdfkit::trace_options::kTraceAlpha, pdfkit::trace_options::kTraceEdges }) {
				pdfkit::trace_options t;
				t.mode = mode;
				pdfkit::image_path outline;
				pdfkit::trace_outline(d, t, outline);
			}
			through_the_kit(bytes);
		}
	}
	return 0;
}
