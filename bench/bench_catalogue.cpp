// The catalogue example (examples/catalogue/catalogue.h) at 100, 1,000 and
// 10,000 pages: the program renders each generated document exactly as
// `vomra_pdf -i <document> -o <pdf>` does. Prints per size the pages/s, the
// time per page and the peak resident memory, then the time per page of the
// largest size over that of the smallest, and for each size the floor: the
// time the PDF kit alone needs to write the same pages (the same master
// band, logo, running head and page number, the same story text as one text
// flow a page fitted into the same columns around the same picture wrap,
// the same price table of text-flow cells with its header row repeated, the
// same pictures each loaded once), and the render's time over the floor's.
// Times are given as wall time and as processor time (user + system, which a
// shared machine disturbs less); the ratios are of processor times. The
// smaller sizes are the best of three runs, the largest one run.
//
//   bench_catalogue [work folder] [sizes, e.g. 100,1000,10000] [keep]
//
// keep leaves the documents and PDFs in the work folder (they are removed
// after each size otherwise). Exit 1 when a render fails.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "bench_run.h"
#include "catalogue/catalogue.h"
#include "pdfkit/pdf_api.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";
const char* const kImages = VOMRA_SOURCE_DIR "/examples/catalogue/images";
const std::string kFonts = "/usr/share/fonts/truetype/liberation2/LiberationSans-";

std::string font(const char* face) { return "fontname={" + kFonts + face + "} encoding=unicode embedding"; }

double cpu_now()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The kit alone writes the catalogue of `pages` pages to out; seconds, or -1;
// cpu: its processor seconds.
double kit_floor(const std::string& out, int pages, double& cpu)
{
	using namespace catalogue;
	const auto start = std::chrono::steady_clock::now();
	const double cpuStart = cpu_now();
	const int rc = run_kit([&](PDF* p) {
		PDF_set_option(p, "errorpolicy=exception");
		PDF_begin_document(p, out.c_str(), 0, "objectstreams=none optimize=true");
		PDF_set_option(p, "topdown=true compress=9");
		std::vector<int> pictures;
		for (int k = 1; k <= kPictures; ++k)
			pictures.push_back(PDF_load_image(p, "auto", (std::string(kImages) + "/product" + std::to_string(k) +
				".jpg").c_str(), 0, ""));
		const int logo = PDF_load_image(p, "auto", (std::string(kImages) + "/logo.png").c_str(), 0, "");
		const int badge = PDF_load_image(p, "auto", (std::string(kImages) + "/badge.png").c_str(), 0, "");
		PDF_setcolor(p, "fill", "cmyk", 0.8, 0, 0.9, 0.1);
		const int green = PDF_makespotcolor(p, "Catalogue Green", 0);
		const std::string regular = font("Regular") + " fillcolor={gray 0}", bold = font("Bold"), italic = font("Italic");
		const std::string body = regular + " fontsize=9 leading=11 fillcolor={gray 0} charref=true";
		const std::string list = body + " leftindent=12 parindent=-12 hortabmethod=ruler ruler={12}";
		const std::string cell = regular + " fontsize=8 leading=10 fillcolor={gray 0}";
		const std::string wrap = " wrap={boxes={{" + std::to_string(kCol1X) + " " + std::to_string(kPicY + kPicH + 8) +
			" " + std::to_string(kCol1X + kColW) + " " + std::to_string(kPicY) + "}}}";
		for (int i = 0; i < pages; ++i) {
			const Product prod = product(i);
			PDF_begin_page_ext(p, kPageW, kPageH, "");
			// The master: band, logo, running head, page number.
			PDF_setcolor(p, "fill", "spot", green, 0.25, 0, 0);
			PDF_rect(p, 0, 52, kPageW, 52);
			PDF_fill(p);
			PDF_fit_image(p, logo, 36, 40, "boxsize={90 30} fitmethod=meet");
			PDF_fit_textline(p, prod.name.c_str(), 0, 384, 34, (regular + " fontsize=9 position={right bottom}").c_str());
			const std::string number = "Page " + std::to_string(i + 1);
			PDF_fit_textline(p, number.c_str(), 0, 384, 574, (regular + " fontsize=9 position={right bottom}").c_str());
			// The pictures.
			PDF_fit_image(p, pictures[prod.picture - 1], kCol1X, kPicY + kPicH,
				("boxsize={" + std::to_string(kColW) + " " + std::to_string(kPicH) + "} fitmethod=entire").c_str());
			if (prod.badge)
				PDF_fit_image(p, badge, kCol1X, 586, "boxsize={30 30} fitmethod=meet");
			// The story: heading, body with its styled runs, the lists.
			const std::vector<std::string> paras = paragraphs(prod);
			int tf = PDF_add_textflow(p, -1, (paras[0] + "\n").c_str(), 0, (bold + " fontsize=13 leading=16").c_str());
			const std::string& b = paras[1];
			const size_t m = b.find(prod.material), pr = b.rfind(prod.price);
			tf = PDF_add_textflow(p, tf, b.substr(0, m).c_str(), 0, body.c_str());
			tf = PDF_add_textflow(p, tf, prod.material.c_str(), 0, italic.c_str());
			tf = PDF_add_textflow(p, tf, b.substr(m + prod.material.size(), pr - m - prod.material.size()).c_str(), 0,
				regular.c_str());
			tf = PDF_add_textflow(p, tf, prod.price.c_str(), 0, (bold + " fillcolor={spot " + std::to_string(green) +
				" 1}").c_str());
			tf = PDF_add_textflow(p, tf, (b.substr(pr + prod.price.size()) + "\n").c_str(), 0, regular.c_str());
			for (size_t k = 2; k < paras.size(); ++k) {
				const std::string label = k < 5 ? "\xE2\x80\xA2\t" : std::to_string(k - 4) + ".\t";
				tf = PDF_add_textflow(p, tf, (label + paras[k] + "\n").c_str(), 0, list.c_str());
			}
			PDF_fit_textflow(p, tf, kCol1X, kColY + kColH, kCol1X + kColW, kColY, ("firstlinedist=ascender" + wrap).c_str());
			const double tableTop = PDF_info_textflow(p, tf, "textendy") + 8;
			PDF_delete_textflow(p, tf);
			// The price table: header and body rows of text-flow cells, the
			// header repeated in the second column.
			int tbl = -1;
			const double widths[] = { 60, 44, 64 };
			for (int r = 0; r <= kRows; ++r) {
				const std::vector<std::string> cells = r == 0 ? std::vector<std::string>{ "Article", "Size", "Price" }
															  : row(prod, r - 1);
				for (int c = 0; c < 3; ++c) {
					const int ctf = PDF_add_textflow(p, -1, cells[c].c_str(), 0, cell.c_str());
					const std::string opts = "colwidth=" + std::to_string(widths[c]) + " margin=4 textflow=" +
						std::to_string(ctf) + " fittextflow={firstlinedist=ascender verticalalign=top}";
					tbl = PDF_add_table_cell(p, tbl, c + 1, r + 1, "", 0, opts.c_str());
				}
			}
			std::string answer = "_boxfull";
			if (kColY + kColH - tableTop > 60)
				answer = PDF_fit_table(p, tbl, kCol1X, kColY + kColH, kCol1X + kColW, tableTop, "header=1");
			if (answer == "_boxfull")
				PDF_fit_table(p, tbl, kCol2X, kColY + kColH, kCol2X + kColW, kColY, "header=1");
			PDF_delete_table(p, tbl, "");
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");
	});
	cpu = cpu_now() - cpuStart;
	return rc == 0 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

struct Figures {
	int pages = 0;
	double render = -1, renderCpu = -1, peakMB = 0, floor = -1, floorCpu = -1;
};

double best(double a, double b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_catalogue";
	const std::vector<int> sizes = bench_sizes(argc > 2 ? argv[2] : nullptr, "100,1000,10000");
	const bool keep = argc > 3 && std::string(argv[3]) == "keep";
	if (sizes.empty()) {
		std::fprintf(stderr, "usage: %s [work folder] [sizes] [keep]\n", argv[0]);
		return 2;
	}
	std::filesystem::create_directories(folder + "/cache");
	const int largest = *std::max_element(sizes.begin(), sizes.end());
	std::vector<Figures> all;
	for (int pages : sizes) {
		Figures f;
		f.pages = pages;
		const std::string name = folder + "/catalogue" + std::to_string(pages);
		{
			std::ofstream doc(name + ".vezi", std::ios::binary);
			catalogue::write_vezi(doc, pages, kImages);
		}
		const int runs = pages == largest && sizes.size() > 1 ? 1 : 3;
		for (int run = 0; run < runs; ++run) {
			double peak = 0, cpu = 0, kitCpu = 0;
			const double secs = run_program(kProgram, { "--no_bash_colors", "-x", folder + "/cache", "-i", name + ".vezi",
				"-o", name + ".pdf" }, folder, name + ".log", &peak, &cpu);
			if (secs < 0) {
				std::printf("%d pages: the render failed (see %s.log)\n", pages, name.c_str());
				return 1;
			}
			f.render = best(f.render, secs);
			f.renderCpu = best(f.renderCpu, cpu);
			f.peakMB = std::max(f.peakMB, peak);
			const double kit = kit_floor(name + "-kit.pdf", pages, kitCpu);
			f.floor = best(f.floor, kit);
			if (kit >= 0)
				f.floorCpu = best(f.floorCpu, kitCpu);
		}
		if (f.floor < 0) {
			std::printf("%d pages: the kit floor failed\n", pages);
			return 1;
		}
		std::printf("%6d pages: %.2f s (cpu %.2f s), %.1f pages/s (cpu %.1f), %.2f ms a page (cpu %.2f); peak RSS %.1f MB; "
			"kit floor %.2f s (cpu %.2f s, %.2f ms a page); render / floor (cpu) %.2f\n", pages, f.render, f.renderCpu,
			pages / f.render, pages / f.renderCpu, 1000 * f.render / pages, 1000 * f.renderCpu / pages, f.peakMB, f.floor,
			f.floorCpu, 1000 * f.floorCpu / pages, f.renderCpu / f.floorCpu);
		std::fflush(stdout);
		all.push_back(f);
		if (!keep)
			for (const char* ext : { ".vezi", ".pdf", "-kit.pdf", ".log" })
				std::filesystem::remove(name + ext);
	}
	const auto [small, large] = std::minmax_element(all.begin(), all.end(),
		[](const Figures& a, const Figures& b) { return a.pages < b.pages; });
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	std::printf("time per page at %d pages / at %d pages: %.2f (wall %.2f)\n", large->pages, small->pages,
		(large->renderCpu / large->pages) / (small->renderCpu / small->pages),
		(large->render / large->pages) / (small->render / small->pages));
	std::printf("peak RSS of the kit floor (this process): %.1f MB\n", ru.ru_maxrss / 1024.0);
	return 0;
}
