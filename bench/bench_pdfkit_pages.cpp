// Memory of the PDF kit on long documents: pages of shapes only (rectangles,
// lines and a colour change each), written linearized as the renderer does.
// With the finished page content going to the spill file beyond its
// threshold, the peak resident memory stays nearly flat as pages grow; run it
// with a few page counts and compare the last column.
//
//   bench_pdfkit_pages [output.pdf] [pages] [shapes per page] [spillthreshold]
//
// A large spillthreshold (e.g. 100000000000) keeps all page content in memory.

#include "bench_report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
	std::string out = argc > 1 ? argv[1] : "bench_pages.pdf";
	int pages = argc > 2 ? std::atoi(argv[2]) : 10000;
	int shapes = argc > 3 ? std::atoi(argv[3]) : 20;
	std::string docopts = "objectstreams=none optimize=true";
	if (argc > 4)
		docopts += std::string(" spillthreshold=") + argv[4];
	return run_kit_bench(pages, out, [&](PDF* p) -> long {
		PDF_set_option(p, "topdown=true compress=6");
		PDF_begin_document(p, out.c_str(), 0, docopts.c_str());
		PDF_set_info(p, "Creator", "bench_pdfkit_pages");
		for (int pg = 0; pg < pages; ++pg) {
			PDF_begin_page_ext(p, 595, 842, "trimbox={10 10 585 832}");
			for (int i = 0; i < shapes; ++i) {
				PDF_setcolor(p, "fill", "cmyk", (i % 5) * 0.2, (pg % 7) * 0.1, 0.3, 0);
				PDF_rect(p, 30 + (i % 10) * 50, 40 + (i / 10) * 60 + (pg % 13), 40, 30);
				PDF_fill(p);
				PDF_moveto(p, 30, 800 - i * 3);
				PDF_lineto(p, 565, 800 - i * 3 - (pg % 5));
				PDF_stroke(p);
			}
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
		return static_cast<long>(pages) * shapes;
	});
}
