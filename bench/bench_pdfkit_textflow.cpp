// Throughput of the PDF kit's text flows: one long story of styled chunks
// (two fonts, sizes, colours, justified and left-aligned paragraphs, soft
// hyphens, a matchbox per paragraph) flowing through 100 pages of three boxes
// each, the middle box with a wrap rectangle. Prints the time, pages and
// lines per second, the file size and the peak resident memory. A long run
// (2000 pages, one flow) shows that neither the time per page nor the flow's
// memory grows with the pages already written (beyond the text handed in).
//
//   bench_pdfkit_textflow [output.pdf] [pages]

#include "bench_report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
	std::string out = argc > 1 ? argv[1] : "bench_textflow.pdf";
	int pages = argc > 2 ? std::atoi(argv[2]) : 100;
	const char* words[] = { "Grüße", "aus", "Köln", "–", "„Anführungs\u00ADzeichen“", "und", "‚halbe‘", "Waffle",
		"offices", "flourish", "fi", "fl", "ffi", "AVATAR", "Toyota", "WAVE", "kerning", "pairs", "Fläche",
		"Stra\u00ADße", "misst", "42,5", "m²", "bei", "17", "°C", "Außen\u00ADtemperatur", "Typo\u00ADgra\u00ADphie" };
	const int nWords = sizeof(words) / sizeof(words[0]);
	const char* base = "encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc";
	long lines = 0;
	return run_kit_bench(pages, out, [&](PDF* p) -> long {
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, out.c_str(), 0, "objectstreams=none");
		PDF_set_info(p, "Creator", "bench_pdfkit_textflow");
		// About 60 words per paragraph, enough paragraphs for every box.
		int tf = -1;
		int paragraphs = pages * 16;
		for (int para = 0; para < paragraphs; ++para) {
			std::string opts = std::string(base) +
					(para % 3 == 0 ? " fontname={DejaVuSerif} fontsize=10.5 leading=125% fillcolor={cmyk 1 0.5 0 0.2}"
								   : " fontname={Helvetica} fontsize=9.5 leading=120% fillcolor={gray 0}") +
					(para % 2 ? " alignment=justify" : " alignment=left") + " parindent=12";
			tf = PDF_add_textflow(p, tf, "", 0, opts.c_str());
			tf = PDF_add_textflow(p, tf, "", 0, ("matchbox={name=para_" + std::to_string(para) + " boxheight={0 0}}").c_str());
			tf = PDF_add_textflow(p, tf, "", 0, "matchbox=end");
			std::string text;
			for (int w = 0; w < 60; ++w) {
				if (w)
					text += ' ';
				text += words[(para * 13 + w * 7) % nWords];
			}
			tf = PDF_add_textflow(p, tf, (text + "\n").c_str(), 0, "");
		}
		std::string answer;
		int made = 0;
		for (int pg = 0; pg < pages; ++pg) {
			++made;
			PDF_begin_page_ext(p, 595, 842, "");
			const double x[3][4] = { { 40, 60, 290, 430 }, { 305, 60, 555, 430 }, { 40, 450, 555, 800 } };
			for (int b = 0; b < 3; ++b) {
				std::string fit = "firstlinedist=ascender lastlinedist=descender";
				if (b == 1)
					fit += " wrap={boxes={{380 150 480 260}}}";
				answer = PDF_fit_textflow(p, tf, x[b][0], x[b][3], x[b][2], x[b][1], fit.c_str());
				lines += static_cast<long>(PDF_info_textflow(p, tf, "boxlinecount"));
				if (answer == "_stop")
					break;
			}
			PDF_end_page_ext(p, "");
			if (answer == "_stop")
				break;
		}
		std::printf("%d pages made, last answer %s, used %.2f%%\n", made, answer.c_str(),
				PDF_info_textflow(p, tf, "used"));
		PDF_delete_textflow(p, tf);
		PDF_end_document(p, "");
		return lines;
	});
}
