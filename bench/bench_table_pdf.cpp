// A long table through linked text frames: the program renders a generated
// document (one 300 x 400 point frame a page, all frames one chain, one
// table of 5 columns under a header row repeated in every frame) exactly as
// `vomra_pdf -i <document> -o <pdf>` does, once with the full number of body
// rows and once with half of them. Prints pages/s and peak resident memory
// of both and the time ratio (each the best of three runs); the run fails
// (exit 1) when a render fails or the full table takes more than 2.6 times
// the half one (time linear in the rows gives 2).
//
//   bench_table_pdf [work folder] [rows]     (rows: 2000, about 100 pages)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"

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
double render(const std::string& folder, int rows, double& peakMB)
{
	const std::string name = "table" + std::to_string(rows);
	const std::string in = folder + "/" + name + ".vezi", out = folder + "/" + name + ".pdf";
	if (!std::filesystem::exists(in))
		std::ofstream(in) << document(rows);
	return run_program(kProgram, { "--no_bash_colors", "-x", folder + "/cache", "-i", in, "-o", out }, folder,
		folder + "/" + name + ".log", &peakMB);
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_table";
	const int rows = argc > 2 ? std::max(2, std::atoi(argv[2])) : 2000;
	std::filesystem::create_directories(folder + "/cache");
	double full = -1, half = -1, peakFull = 0, peakHalf = 0;
	auto best = [](double a, double b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
	bool failed = false;
	for (int run = 0; run < 3; ++run) {
		const double h = render(folder, rows / 2, peakHalf), f = render(folder, rows, peakFull);
		failed = failed || h < 0 || f < 0;
		half = best(half, h);
		full = best(full, f);
	}
	if (failed) {
		std::printf("a render failed (see %s)\n", folder.c_str());
		return 1;
	}
	const int pagesFull = pages_for(rows), pagesHalf = pages_for(rows / 2);
	std::printf("%d rows x 5 columns: %d pages in %.2f s (%.1f pages/s); peak RSS %.1f MB\n", rows, pagesFull, full,
		pagesFull / full, peakFull);
	std::printf("%d rows x 5 columns: %d pages in %.2f s (%.1f pages/s); peak RSS %.1f MB\n", rows / 2, pagesHalf,
		half, pagesHalf / half, peakHalf);
	std::printf("time ratio for twice the rows: %.2f\n", full / half);
	return full <= 2.6 * half ? 0 : 1;
}
