// Throughput of the PDF kit: a document of 1,000 pages, each with 45 shaped
// text lines in two fonts (kerning, ligatures, umlauts, typographic quotes),
// a few rectangles and a spot colour. Prints the time, pages per second, the
// file size and the peak resident memory.
//
//   bench_pdfkit_textlines [output.pdf] [pages]

#include "bench_report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
	std::string out = argc > 1 ? argv[1] : "bench_textlines.pdf";
	int pages = argc > 2 ? std::atoi(argv[2]) : 1000;
	const char* lines[] = {
		"Grüße aus Köln – „Anführungszeichen“ und ‚halbe‘ auch",
		"Waffle offices flourish: fi fl ffi ffl in every line",
		"AVATAR Toyota WAVE — kerning pairs at work, 1234567890",
		"Die Fläche der Straße misst 42,5 m² bei 17 °C Außentemperatur",
	};
	return run_kit_bench(pages, out, [&](PDF* p) -> long {
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, out.c_str(), 0, "objectstreams=none");
		PDF_set_info(p, "Creator", "bench_pdfkit_textlines");
		int sans = PDF_load_font(p, "Helvetica", 0, "auto", "");
		int serif = PDF_load_font(p, "DejaVuSerif", 0, "auto", "");
		PDF_setcolor(p, "fill", "cmyk", 0, 0.6, 1, 0);
		int spot = PDF_makespotcolor(p, "Bench Orange", 0);
		std::string optSans = "font=" + std::to_string(sans) + " fontsize=10";
		std::string optSerif = "font=" + std::to_string(serif) + " fontsize=11 fillcolor={cmyk 1 0.5 0 0.2}";
		for (int pg = 0; pg < pages; ++pg) {
			PDF_begin_page_ext(p, 595, 842, "trimbox={10 10 585 832}");
			PDF_setcolor(p, "fill", "spot", spot, 0.3, 0, 0);
			PDF_rect(p, 40, 70, 515, 30);
			PDF_fill(p);
			for (int i = 0; i < 45; ++i) {
				const std::string& opts = (i % 3 == 0) ? optSerif : optSans;
				PDF_fit_textline(p, lines[(i + pg) % 4], 0, 50, 100 + 16 * i, opts.c_str());
			}
			PDF_setcolor(p, "stroke", "gray", 0.2, 0, 0, 0);
			PDF_rect(p, 40, 820, 515, 790);
			PDF_stroke(p);
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
		return static_cast<long>(pages) * 45;
	});
}
