// Raster images in the PDF kit: either every image file given on one page
// (JPEGs pass through, so the time should be that of copying their bytes),
// or one image on many pages (embedded once, so the file stays small).
// Prints the time, the file size and the peak resident memory.
//
//   bench_pdfkit_images output.pdf --page image...
//   bench_pdfkit_images output.pdf image [pages]

#include "pdfkit/pdf_api.h"
#include "bench_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
	if (argc < 3) {
		std::fprintf(stderr, "usage: %s output.pdf (--page image... | image [pages])\n", argv[0]);
		return 2;
	}
	std::string out = argv[1];
	bool onePage = std::strcmp(argv[2], "--page") == 0;
	std::vector<std::string> files;
	int pages = 1;
	if (onePage) {
		for (int i = 3; i < argc; ++i)
			files.push_back(argv[i]);
	} else {
		files.push_back(argv[2]);
		pages = argc > 3 ? std::atoi(argv[3]) : 1000;
	}
	auto start = std::chrono::steady_clock::now();
	long placed = 0;
	int rc = run_kit([&](PDF* p) {
		PDF_begin_document(p, out.c_str(), 0, "");
		for (int pg = 0; pg < pages; ++pg) {
			PDF_begin_page_ext(p, 595, 842, "");
			for (size_t i = 0; i < files.size(); ++i) {
				int im = PDF_load_image(p, "auto", files[i].c_str(), 0, "");
				double x = 20 + static_cast<double>(i % 4) * 140, y = 20 + static_cast<double>(i / 4) * 160;
				PDF_fit_image(p, im, x, y, "boxsize={130 150} fitmethod=meet");
				PDF_close_image(p, im);
				++placed;
			}
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
	});
	if (rc != 0)
		return rc;
	print_bench_report(pages, placed, start, out);
	return 0;
}
