// Work that has to grow linearly with hostile input, each row at a size and
// at ten times that size through the program (`vomra_pdf`, run as a shell
// would): the processor time per unit of the larger size over that of the
// smaller has to stay at 1.3 or below.
//   oversets  a table of 10 columns whose cells are too narrow for their
//             word: one export problem per cell (unit: a cell)
//   frames    empty text frames on one page (unit: a frame)
//   pages     a call file of 10 addSpreadOrPage calls, each adding pages
//             before all others (unit: an added page)
//
//   bench_hostile_costs [work folder] [row] [program]
//                        (row: all; program: this build's vomra_pdf)
//
// Exit 1 when a render fails or a ratio is above 1.3.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"

namespace {

// rows x 10 cells of 3 points, each holding a word that cannot fit, in
// frames linked over enough pages.
std::string oversets_document(int rows)
{
	std::string table = "<ParaStyle:><TableStart:" + std::to_string(rows) + ",10:0:0>";
	for (int c = 0; c < 10; ++c)
		table += "<ColStart:><tColAttrWidth:3>";
	for (int r = 0; r < rows; ++r) {
		table += "<RowStart:>";
		for (int c = 0; c < 10; ++c)
			table += "<CellStart:1,1>overset<CellEnd:>";
		table += "<RowEnd:>";
	}
	table += "<TableEnd:>";
	return linked_frames_document(rows / 20 + 2, "900", "", 500,
		"<paragraph><content parastyle=\"[No paragraph style]\">" + bench_escape(table) + "</content></paragraph>");
}

// frames empty text frames of 2 x 2 points on one page, unlinked.
std::string frames_document(int frames)
{
	std::string d = vezi_document_head(1, std::to_string(200000 + frames), "");
	for (int i = 0; i < frames; ++i)
		d += "<element id=\"" + std::to_string(200000 + i) + "\" textmodel=\"0\" chainParentID=\"0\" seq=\"" +
			std::to_string(i) + "\"><parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"" +
			bench_number(10 + (i % 190) * 2) + "\" y=\"" + bench_number(10 + (i / 190 % 290) * 2) +
			"\" w=\"2\" h=\"2\" type=\"TextFrame\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/></properties>"
			"</element>\n";
	return d + "</elements>\n</vkt:elementlist>\n";
}

// 10 calls, each adding pages / 10 pages behind the first page.
std::string pages_calls(int pages)
{
	std::string calls = "<calls>\n";
	for (int i = 0; i < 10; ++i)
		calls += "<call method=\"addSpreadOrPage\"><path></path><scope>PAGE</scope><parent>0</parent><count>" +
			std::to_string(pages / 10) +
			"</count><masterPageName></masterPageName><options></options><resultPath></resultPath></call>\n";
	return calls + "</calls>\n";
}

struct row {
	const char* name;
	const char* unit;
	int size;
	// Writes the input of size units into folder; the program's arguments.
	std::function<std::vector<std::string>(const std::string& folder, int size)> input;
};

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder =
		argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_hostile_costs";
	const std::string only = argc > 2 ? argv[2] : "all";
	const std::string program = argc > 3 ? argv[3] : VOMRA_BIN_DIR "/vomra_pdf";
	std::filesystem::create_directories(folder + "/cache");
	const std::vector<row> rows = {
		{ "oversets", "cell", 5000,
			[](const std::string& f, int n) {
				const std::string in = f + "/oversets" + std::to_string(n) + ".vezi";
				std::ofstream(in) << oversets_document(n / 10);
				return std::vector<std::string>{ "-i", in };
			} },
		{ "frames", "frame", 2000,
			[](const std::string& f, int n) {
				const std::string in = f + "/frames" + std::to_string(n) + ".vezi";
				std::ofstream(in) << frames_document(n);
				return std::vector<std::string>{ "-i", in };
			} },
		{ "pages", "page", 200,
			[](const std::string& f, int n) {
				const std::string calls = f + "/pages" + std::to_string(n) + ".xml";
				std::ofstream(calls) << pages_calls(n);
				return std::vector<std::string>{ "-i", VOMRA_SOURCE_DIR "/examples/one-page.vezi", "-j", calls };
			} },
	};
	bool failed = false;
	for (const row& r : rows) {
		if (only != "all" && only != r.name)
			continue;
		double perUnit[2] = { 0, 0 };
		for (int k = 0; k < 2; ++k) {
			const int n = r.size * (k ? 10 : 1);
			std::vector<std::string> args = { "--no_bash_colors", "-x", folder + "/cache" };
			for (const std::string& a : r.input(folder, n))
				args.push_back(a);
			const std::string base = folder + "/" + r.name + std::to_string(n);
			args.insert(args.end(), { "-o", base + ".pdf" });
			double peakMB = 0, cpu = 0;
			const double wall = run_program(program, args, folder, base + ".log", &peakMB, &cpu);
			if (wall < 0) {
				std::printf("%-9s %7d %ss: the run failed (see %s.log)\n", r.name, n, r.unit, base.c_str());
				failed = true;
				break;
			}
			perUnit[k] = cpu / n;
			std::printf("%-9s %7d %ss: %.2f s (cpu %.2f s), %.1f us a %s (cpu); peak RSS %.1f MB\n", r.name, n, r.unit,
				wall, cpu, 1e6 * perUnit[k], r.unit, peakMB);
			std::fflush(stdout);
		}
		if (perUnit[0] > 0 && perUnit[1] > 0) {
			const double ratio = perUnit[1] / perUnit[0];
			std::printf("%-9s time per %s at 10x over 1x (cpu): %.2f\n", r.name, r.unit, ratio);
			failed = failed || ratio > 1.3;
		}
	}
	return failed ? 1 : 0;
}
