// Frame infos of many frames in the data file of an XML folder: a document of
// n tagged frames (100 a page) writes the records of all its frames into a
// new frameinfo.xml, then writes them again (every frame finds and updates
// its stored element), then restores their positions from the stored
// records, then deletes them frame by frame in one call. Run for
// several sizes; prints the processor time of each run and, less that of a
// run with an empty script (opening and exporting the document), per frame,
// then for each step the largest time per frame over the smallest across
// the sizes. The file is loaded and
// written once per call and every frame finds its elements without walking
// the others, so the ratio stays near 1.
//
//   bench_frameinfos [work folder] [sizes]     (sizes: 1000,4000,16000)
//
// Exit 1 when a run fails or the ratio is above 3 (the times are differences of two runs, which a loaded machine makes noisy).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";

void write_document(const std::string& path, int frames)
{
	const int pages = (frames + 99) / 100;
	std::ofstream out(path);
	out << vezi_document_head(pages, std::to_string(200000 + frames), "");
	char box[96];
	for (int k = 0; k < frames; ++k) {
		std::snprintf(box, sizeof box, "x=\"%d\" y=\"%d\" w=\"30\" h=\"20\"", 10 + (k % 10) * 38, 10 + (k % 100) / 10 * 58);
		out << "<element id=\"" << 200000 + k << "\" textmodel=\"0\" chainParentID=\"0\" seq=\"" << k
			<< "\"><parents idgroup=\"0\" pageID=\"" << k / 100 << "\" textmodel=\"0\"/><properties><bbox " << box
			<< " type=\"\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/><brelk2 placeholder=\"Placeholder=" << k
			<< " ID=" << k << " PageitemID=" << k % 50 << " StringID='" << k << "#1#2'\"/></properties></element>\n";
	}
	out << "</elements>\n</vkt:elementlist>\n";
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder =
		argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_frameinfos";
	const std::vector<int> sizes = bench_sizes(argc > 2 ? argv[2] : nullptr, "1000,4000,16000");
	std::filesystem::create_directories(folder + "/cache");
	const char* const kSteps[][2] = {
		{"baseline", "int main () { return 0; }"},
		{"write new", "int main () { return document::write_frame_info (0, 1 + 4 + 16); }"},
		{"write again", "int main () { return document::write_frame_info (0, 1 + 4 + 16); }"},
		{"restore", "int main () { return document::apply_frame_info (0, 8 + 16, 1 + 4 + 16); }"},
		{"delete", "int main () { return document::delete_frame_info (0, 1 + 4 + 16); }"},
	};
	double lo[std::size(kSteps)] = {}, hi[std::size(kSteps)] = {};
	for (int n : sizes) {
		double base = 0;
		const std::string name = folder + "/frames" + std::to_string(n);
		const std::string data = name + "_X";
		std::filesystem::remove_all(data);
		std::filesystem::create_directories(data);
		std::ofstream(data + "/panelstatements.xml").close();
		write_document(name + ".vezi", n);
		for (size_t k = 0; k < std::size(kSteps); ++k) {
			const auto& step = kSteps[k];
			std::ofstream(name + ".c") << step[1] << "\n";
			double cpu = 0, peak = 0;
			const double wall = run_program(kProgram, { "--no_bash_colors", "-x", folder + "/cache", "--l_type", "xml",
				"--l_service", data, "-i", name + ".vezi", "-e", name + ".c", "-o", name + ".pdf" }, folder,
				name + ".log", &peak, &cpu);
			if (wall < 0) {
				std::printf("%d frames, %s: the run failed (see %s.log)\n", n, step[0], name.c_str());
				return 1;
			}
			if (k == 0)
				base = cpu;
			const double perFrame = std::max(cpu - base, 1e-6) / n;
			std::printf("%6d frames, %-11s: %.2f s (cpu %.2f s), %.1f us a frame (cpu); peak RSS %.1f MB\n", n, step[0],
				wall, cpu, 1e6 * perFrame, peak);
			std::fflush(stdout);
			if (k == 0)
				continue;
			lo[k] = lo[k] == 0 ? perFrame : std::min(lo[k], perFrame);
			hi[k] = std::max(hi[k], perFrame);
		}
	}
	bool steady = true;
	for (size_t k = 1; k < std::size(kSteps); ++k) {
		std::printf("%-11s: time per frame, largest over smallest (cpu): %.2f\n", kSteps[k][0], hi[k] / lo[k]);
		steady = steady && hi[k] <= 3 * lo[k];
	}
	return steady ? 0 : 1;
}
