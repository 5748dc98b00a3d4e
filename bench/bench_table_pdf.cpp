// A long table through linked text frames: the program renders a generated
// document (one 300 x 400 point frame a page, all frames one chain, one
// table of 5 columns under a header row repeated in every frame) exactly as
// `vomra_pdf -i <document> -o <pdf>` does, once with the full number of body
// rows and once with half of them. Prints pages/s and peak resident memory
// of both and the time ratio (each the best of three runs); the run fails
// (exit 1) when a render fails or the full table takes more than 2.6 times
// the half one (time linear in the rows gives 2). Beside each render the
// floor: the PDF kit alone writes the same table (the same page and frame
// box, the same text-flow cells with the options the program hands the kit,
// the header row repeated in every box) and the render's processor time
// (user + system, which a shared machine disturbs less) is given over the
// floor's.
//
//   bench_table_pdf [work folder] [rows]     (rows: 2000, about 100 pages)

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "bench_run.h"
#include "bench_vezi.h"
#include "pdfkit/pdf_api.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";

// Body rows of 11 pt text with margins of 4 stand 19.17 pt apart: 19 of
// them fit a 400 pt frame under the header row.
int pages_for(int rows) { return rows / 19 + 2; }

std::string document(int rows)
{
	const int pages = pages_for(rows);
	std::string table = "<ParaStyle:><TableStart:" + std::to_string(rows + 1) + ",5:1:0>";
	for (int c = 0; c < 5; ++c)
		table += "<ColStart:><tColAttrWidth:60>";
	for (int r = 0; r <= rows; ++r) {
		table += "<RowStart:>";
		for (int c = 0; c < 5; ++c)
			table += "<CellStart:1,1>" + (r == 0 ? "head" + std::to_string(c) : "r" + std::to_string(r) + "c" +
				std::to_string(c)) + "<CellEnd:>";
		table += "<RowEnd:>";
	}
	table += "<TableEnd:>";
	return linked_frames_document(pages, "900", "", 400,
		"<paragraph><content parastyle=\"[No paragraph style]\">" + bench_escape(table) + "</content></paragraph>");
}

// Runs the program on the document of rows; seconds, or -1 on failure.
// peakMB: the peak RSS of this run (each run in a child of its own).
double render(const std::string& folder, int rows, double& peakMB, double& cpu)
{
	const std::string name = "table" + std::to_string(rows);
	const std::string in = folder + "/" + name + ".vezi", out = folder + "/" + name + ".pdf";
	if (!std::filesystem::exists(in))
		std::ofstream(in) << document(rows);
	return run_program(kProgram, { "--no_bash_colors", "-x", folder + "/cache", "-i", in, "-o", out }, folder,
		folder + "/" + name + ".log", &peakMB, &cpu);
}

double cpu_now()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The kit alone writes the table of rows to out: a 400 x 600 page a box of
// 300 x 400 points until the table is placed, then empty pages up to the
// document's page count (its last frames may stay empty); processor seconds,
// or -1.
// The cells' options are those the program hands the kit for this
// document (11.17 pt rows, margins of 4, the text flows fitted from the
// ascender), and the fit is the program's: header row 1, body rows' flows
// released once placed.
double kit_floor(const std::string& out, int rows)
{
	const double cpuStart = cpu_now();
	const std::string flow = "encoding=unicode embedding textformat=utf8 fontname={"
							 "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular} fontsize=10 "
							 "fillcolor={gray 0} leading=120%";
	const int rc = run_kit([&](PDF* p) {
		PDF_set_option(p, "errorpolicy=exception");
		PDF_begin_document(p, out.c_str(), 0, "");
		PDF_set_option(p, "topdown=true");
		int tbl = -1;
		for (int r = 0; r <= rows; ++r)
			for (int c = 0; c < 5; ++c) {
				const std::string text = r == 0 ? "head" + std::to_string(c)
												: "r" + std::to_string(r) + "c" + std::to_string(c);
				const int tf = PDF_add_textflow(p, -1, text.c_str(), 0, flow.c_str());
				const std::string opts = "colwidth=60 rowheight=11.171875 margin=4 continuetextflow=false textflow=" +
					std::to_string(tf) + " fittextflow={firstlinedist=ascender lastlinedist=0 verticalalign=top rewind=1}";
				tbl = PDF_add_table_cell(p, tbl, c + 1, r + 1, "", 0, opts.c_str());
			}
		int pages = 0;
		for (std::string answer = "_boxfull"; answer == "_boxfull"; ++pages) {
			PDF_begin_page_ext(p, 400, 600, "");
			answer = PDF_fit_table(p, tbl, 50, 53, 350, 450, "header=1 footer=0 releasetextflows=true");
			PDF_end_page_ext(p, "");
		}
		for (; pages < pages_for(rows); ++pages) {
			PDF_begin_page_ext(p, 400, 600, "");
			PDF_end_page_ext(p, "");
		}
		PDF_delete_table(p, tbl, "");
		PDF_end_document(p, "");
	});
	return rc == 0 ? cpu_now() - cpuStart : -1;
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_table";
	const int rows = argc > 2 ? std::max(2, std::atoi(argv[2])) : 2000;
	std::filesystem::create_directories(folder + "/cache");
	double full = -1, half = -1, peakFull = 0, peakHalf = 0;
	double cpuFull = -1, cpuHalf = -1, kitFull = -1, kitHalf = -1;
	auto best = [](double a, double b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
	bool failed = false;
	for (int run = 0; run < 3; ++run) {
		double ch = 0, cf = 0;
		const double h = render(folder, rows / 2, peakHalf, ch), f = render(folder, rows, peakFull, cf);
		const double kh = kit_floor(folder + "/kit_half.pdf", rows / 2), kf = kit_floor(folder + "/kit.pdf", rows);
		failed = failed || h < 0 || f < 0 || kh < 0 || kf < 0;
		half = best(half, h);
		full = best(full, f);
		cpuHalf = best(cpuHalf, ch);
		cpuFull = best(cpuFull, cf);
		kitHalf = best(kitHalf, kh);
		kitFull = best(kitFull, kf);
	}
	if (failed) {
		std::printf("a render or the kit floor failed (see %s)\n", folder.c_str());
		return 1;
	}
	const int pagesFull = pages_for(rows), pagesHalf = pages_for(rows / 2);
	std::printf("%d rows x 5 columns: %d pages in %.2f s (%.1f pages/s, cpu %.2f s); peak RSS %.1f MB; "
		"kit floor cpu %.2f s; render / floor (cpu) %.2f\n", rows, pagesFull, full, pagesFull / full, cpuFull, peakFull,
		kitFull, cpuFull / kitFull);
	std::printf("%d rows x 5 columns: %d pages in %.2f s (%.1f pages/s, cpu %.2f s); peak RSS %.1f MB; "
		"kit floor cpu %.2f s; render / floor (cpu) %.2f\n", rows / 2, pagesHalf, half, pagesHalf / half, cpuHalf,
		peakHalf, kitHalf, cpuHalf / kitHalf);
	std::printf("time ratio for twice the rows: %.2f\n", full / half);
	return full <= 2.6 * half ? 0 : 1;
}
