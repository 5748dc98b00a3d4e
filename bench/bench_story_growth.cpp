// The work per page of one long story against the story's length: the
// program renders, exactly as `vomra_pdf -i <document> -o <pdf>` does, a
// story through two small frames a page (all frames one chain, a few lines
// of words each, so that the text flow per page costs little and what grows
// with the chain stands out), at two sizes. Prints per size the processor
// time per page (less that of a one-page render: the start-up) and the peak
// resident memory, then the time per page of the larger size against the
// smaller; the run fails (exit 1) when a render fails or that ratio is above
// 1.3 (work on a page that walks the chain before it makes the time per page
// grow with the pages).
//
//   bench_story_growth [work folder] [sizes, e.g. 1000,10000] [runs]
//
// runs: each figure the best of that many runs (1).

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
const double kLimit = 1.3;

// A5 pages with two frames of three 12 pt lines each, one under the other.
const double kPageW = 420, kPageH = 595, kFrameW = 300, kFrameH = 40;
const int kWordsPerPage = 90;  // a little more than the frames hold

std::string document(int pages)
{
	static const char* const words[] = { "layout", "story", "frame", "column", "text", "flow", "page", "chain",
		"the", "in", "and", "on" };
	std::string text;
	for (int para = 0; para < pages; ++para) {
		std::string t;
		for (int w = 0; w < kWordsPerPage; ++w)
			t += std::string(w ? " " : "") + words[(para * 5 + w * 7) % 12];
		text += "<paragraph><content parastyle=\"[No paragraph style]\">&lt;ParaStyle:&gt;" + t +
			"</content></paragraph>";
	}
	return chained_frames_document(pages, kPageW, kPageH, { { 60, 60, kFrameW, kFrameH }, { 60, 300, kFrameW, kFrameH } },
		"900000", kBenchFont, " leading=\"12\"", text);
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder =
		argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_story_growth";
	const std::vector<int> sizes = bench_sizes(argc > 2 ? argv[2] : nullptr, "1000,10000");
	const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
	if (sizes.size() < 2) {
		std::fprintf(stderr, "two sizes at least\n");
		return 1;
	}
	std::filesystem::create_directories(folder + "/cache");
	// The best processor time of the runs on a document of that many pages;
	// -1 when a render failed.
	auto render = [&](int pages, double& peak) {
		const std::string name = folder + "/story" + std::to_string(pages);
		std::ofstream(name + ".vezi") << document(pages);
		double best = -1;
		for (int r = 0; r < runs; ++r) {
			double cpu = -1;
			if (run_program(kProgram,
					{ "--no_bash_colors", "-x", folder + "/cache", "-i", name + ".vezi", "-o", name + ".pdf" },
					folder, name + ".log", &peak, &cpu) < 0) {
				std::printf("%8d: the render failed (see %s.log)\n", pages, name.c_str());
				return -1.0;
			}
			if (best < 0 || cpu < best)
				best = cpu;
		}
		return best;
	};
	double peak = 0;
	const double startup = render(1, peak);
	if (startup < 0)
		return 1;
	std::printf("%8s %12s %10s\n", "pages", "ms/page", "peak MB");
	std::vector<double> perPage;
	for (int pages : sizes) {
		peak = 0;
		const double cpu = render(pages, peak);
		if (cpu < 0)
			return 1;
		perPage.push_back(std::max(cpu - startup, 0.0) / pages);
		std::printf("%8d %12.3f %10.1f\n", pages, 1000 * perPage.back(), peak);
		std::fflush(stdout);
	}
	const double ratio = perPage.front() > 0 ? perPage.back() / perPage.front() : 0;
	std::printf("time per page at %d pages against %d: %.2f (limit %.2f)\n", sizes.back(), sizes.front(), ratio,
		kLimit);
	return ratio > kLimit ? 1 : 0;
}
