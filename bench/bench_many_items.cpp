// Many page items on few pages against the same items spread thin: the
// program renders generated documents of filled rectangles exactly as
// `vomra_pdf -i <document> -o <pdf>` does, the same number of items three
// ways (all on one page, on 10 pages, 100 a page). Prints for each the time
// (wall and processor), the processor time per item and the peak resident
// memory, then the largest processor time per item over the smallest. Each
// layout is rendered once; the work per page has to grow linearly with the
// page's items, so the ratio stays near 1.
//
//   bench_many_items [work folder] [items] [program]
//                                   (items: 100000; program: this build's vomra_pdf)
//
// Exit 1 when a render fails or the ratio is above 1.5.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"

namespace {


// `pages` pages of perPage filled rectangles each, laid out in a grid that
// fills the 400 x 600 page, the colours taking turns among three swatches.
void write_document(const std::string& path, int pages, int perPage)
{
	const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(perPage * 400.0 / 600.0))));
	const int rows = (perPage + columns - 1) / columns;
	const double cellW = 380.0 / columns, cellH = 580.0 / rows;
	const char* const colours[] = { "Red", "Green", "Blue" };
	const std::string swatches =
		"<swatch name=\"Red\" uid=\"121\" space=\"rgb\" c1=\"1\" c2=\"0\" c3=\"0\" c4=\"0\" is_process=\"0\" is_visible=\"1\"/>"
		"<swatch name=\"Green\" uid=\"122\" space=\"rgb\" c1=\"0\" c2=\"1\" c3=\"0\" c4=\"0\" is_process=\"0\" is_visible=\"1\"/>"
		"<swatch name=\"Blue\" uid=\"123\" space=\"rgb\" c1=\"0\" c2=\"0\" c3=\"1\" c4=\"0\" is_process=\"0\" is_visible=\"1\"/>";
	const char* const values[] = { "c1=\"255\" c2=\"0\" c3=\"0\"", "c1=\"0\" c2=\"255\" c3=\"0\"",
		"c1=\"0\" c2=\"0\" c3=\"255\"" };
	std::ofstream out(path);
	out << vezi_document_head(pages, std::to_string(200000 + pages * perPage), "", swatches);
	char box[160];
	long id = 200000;
	for (int page = 0; page < pages; ++page) {
		for (int k = 0; k < perPage; ++k, ++id) {
			const int c = k % 3;
			std::snprintf(box, sizeof box, "x=\"%.3f\" y=\"%.3f\" w=\"%.3f\" h=\"%.3f\"", 10 + (k % columns) * cellW,
				10 + (k / columns) * cellH, cellW * 0.8, cellH * 0.8);
			out << "<element id=\"" << id << "\" textmodel=\"0\" chainParentID=\"0\" seq=\"" << id - 200000
				<< "\"><parents idgroup=\"0\" pageID=\"" << page << "\" textmodel=\"0\"/><properties><bbox " << box
				<< " type=\"\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/><fillcolor name=\"" << colours[c]
				<< "\" type=\"rgb\" " << values[c] << " c4=\"0\" tint=\"-1\"/></properties></element>\n";
		}
	}
	out << "</elements>\n</vkt:elementlist>\n";
}

struct Layout {
	int pages;
	int perPage;
	double wall = -1, cpu = 0, peakMB = 0;
};

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder =
		argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_many_items";
	const int items = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 100000;
	const std::string program = argc > 3 ? argv[3] : VOMRA_BIN_DIR "/vomra_pdf";
	std::filesystem::create_directories(folder + "/cache");
	std::vector<Layout> layouts = { { 1, items }, { 10, items / 10 }, { items / 100, 100 } };
	bool failed = false;
	for (Layout& l : layouts) {
		const std::string name = folder + "/items" + std::to_string(l.pages) + "x" + std::to_string(l.perPage);
		write_document(name + ".vezi", l.pages, l.perPage);
		l.wall = run_program(program, { "--no_bash_colors", "-x", folder + "/cache", "-i", name + ".vezi", "-o",
			name + ".pdf" }, folder, name + ".log", &l.peakMB, &l.cpu);
		if (l.wall < 0) {
			std::printf("%d pages of %d items: the render failed (see %s.log)\n", l.pages, l.perPage, name.c_str());
			failed = true;
			continue;
		}
		std::printf("%5d pages of %6d items: %.2f s (cpu %.2f s), %.1f us an item (cpu); peak RSS %.1f MB\n",
			l.pages, l.perPage, l.wall, l.cpu, 1e6 * l.cpu / (static_cast<double>(l.pages) * l.perPage), l.peakMB);
		std::fflush(stdout);
	}
	if (failed)
		return 1;
	double lo = 0, hi = 0;
	for (const Layout& l : layouts) {
		const double perItem = l.cpu / (static_cast<double>(l.pages) * l.perPage);
		lo = lo == 0 ? perItem : std::min(lo, perItem);
		hi = std::max(hi, perItem);
	}
	std::printf("time per item, largest over smallest (cpu): %.2f\n", hi / lo);
	return hi <= 1.5 * lo ? 0 : 1;
}
