// Long tables through linked text frames: the program renders generated
// documents (one 300 x 400 point frame a page, all frames one chain, one
// table in the chain) exactly as `vomra_pdf -i <document> -o <pdf>` does,
// one document for each table shape: rows x columns, a header row repeated
// in every frame or none, the cells ruled on their four sides or not. Beside
// each render the floor: the PDF kit alone writes the same table (the same
// page and frame box, the same text-flow cells with the options the program
// hands the kit, its compression too (the program's default level, 9), the
// header row repeated in every box, the rules as the
// kit's own table strokes) and the render's processor time (user + system,
// which a shared machine disturbs less) is given over the floor's. The
// table's own share of each is given too: the render of the same frames and
// pages without the table (the program's start, the document read, the
// pages written) is taken from the render's time, and the kit writing the
// same empty pages from the floor's; the table ratio is that of the two
// shares. Each figure is the best of three runs. The first shape is rendered also with
// half its rows; the run fails (exit 1) when a render fails or the full
// table takes more than 2.6 times the half one (time linear in the rows
// gives 2). That check takes its own runs: half and full rendered one right
// after the other, in turn half first and full first, five times, and the
// least processor time of each, so that a change of the processor's clock
// or load between runs falls on both sizes alike.
//
//   bench_table_pdf [work folder] [rows] [program]
//
//   rows      body rows of the 5-column shapes (default 2000, about 110
//             pages); the 10-column shape has half as many
//   program   the vomra_pdf to time (default the build's)

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_report.h"
#include "bench_run.h"
#include "bench_vezi.h"
#include "pdfkit/pdf_api.h"

namespace {

const char* const kDefaultProgram = VOMRA_BIN_DIR "/vomra_pdf";
// The compression level the program asks of the kit when no -compression is
// given (the floor writes its streams at the same level).
constexpr int kProgramCompression = 9;

// One table: its columns (each `colWidth` points), whether its first row is
// a header row repeated in every frame, whether every cell is ruled on its
// four sides (kRule points), and its body rows as a share of the rows asked
// for.
struct shape {
	const char* name;
	int cols;
	double colWidth;
	bool header;
	bool ruled;
	int rowsDivisor;
};

constexpr double kRule = 0.5;

const shape kShapes[] = {
	{ "5 columns, header", 5, 60, true, false, 1 },
	{ "5 columns, no header", 5, 60, false, false, 1 },
	{ "5 columns, header, ruled", 5, 60, true, true, 1 },
	{ "10 columns, header, ruled", 10, 30, true, true, 2 },
};

// Body rows of 11 pt text with margins of 4 stand 19.17 pt apart: 19 of
// them fit a 400 pt frame under the header row; the last frames may stay
// empty.
int pages_for(int rows) { return rows / 19 + 2; }

// The text of a cell: its row and column, in narrow columns a number of at
// most three digits (a header cell there "h" and its column).
std::string cell_text(const shape& s, int r, int c)
{
	if (s.header && r == 0)
		return (s.cols > 5 ? "h" : "head") + std::to_string(c);
	if (s.cols > 5)
		return std::to_string((r * s.cols + c) % 1000);
	return "r" + std::to_string(r) + "c" + std::to_string(c);
}

// The frames and pages of the shape's document without the table.
std::string pages_document(int rows) { return linked_frames_document(pages_for(rows), "900", "", 400, ""); }

std::string document(const shape& s, int rows)
{
	const int total = rows + (s.header ? 1 : 0);
	std::string cellAttrs;
	if (s.ruled)
		for (const char* side : { "Left", "Top", "Right", "Bottom" })
			cellAttrs += std::string("<tCellAttr") + side + "StrokeWeight:" + bench_number(kRule) + ">";
	std::string table = "<ParaStyle:><TableStart:" + std::to_string(total) + "," + std::to_string(s.cols) + ":" +
		(s.header ? "1" : "0") + ":0>";
	for (int c = 0; c < s.cols; ++c)
		table += "<ColStart:><tColAttrWidth:" + bench_number(s.colWidth) + ">";
	for (int r = 0; r < total; ++r) {
		table += "<RowStart:>";
		for (int c = 0; c < s.cols; ++c)
			table += "<CellStart:1,1" + cellAttrs + ">" + cell_text(s, r, c) + "<CellEnd:>";
		table += "<RowEnd:>";
	}
	table += "<TableEnd:>";
	return linked_frames_document(pages_for(rows), "900", "", 400,
		"<paragraph><content parastyle=\"[No paragraph style]\">" + bench_escape(table) + "</content></paragraph>");
}

// Runs the program on the document of the shape and rows; seconds, or -1 on
// failure. peakMB: the peak RSS of this run (each run in a child of its own).
// tableless: the document without its table (pages_document).
double render(const std::string& program, const std::string& folder, const std::string& name, const shape& s,
	int rows, double& peakMB, double& cpu, bool tableless = false)
{
	const std::string in = folder + "/" + name + ".vezi", out = folder + "/" + name + ".pdf";
	if (!std::filesystem::exists(in))
		std::ofstream(in) << (tableless ? pages_document(rows) : document(s, rows));
	return run_program(program, { "--no_bash_colors", "-x", folder + "/cache", "-i", in, "-o", out }, folder,
		folder + "/" + name + ".log", &peakMB, &cpu);
}

double cpu_now()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The kit alone writes the table of the shape and rows to out: a 400 x 600
// page a box of 300 x 400 points until the table is placed, then empty
// pages up to the document's page count; processor seconds, or -1.
// The cells' options are those the program hands the kit for these
// documents (11.17 pt rows, margins of 4, the text flows fitted from the
// ascender), and the fit is the program's (header rows, body rows' flows
// released once placed); a ruled table has the kit draw its frame and
// other lines at the rule's width. tableless: the same pages, all empty.
double kit_floor(const std::string& out, const shape& s, int rows, bool tableless = false)
{
	const double cpuStart = cpu_now();
	const std::string flow = "encoding=unicode embedding textformat=utf8 fontname={"
							 "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular} fontsize=10 "
							 "fillcolor={gray 0} leading=120%";
	std::string fit = std::string("header=") + (s.header ? "1" : "0") + " footer=0 releasetextflows=true";
	if (s.ruled)
		fit += " stroke={{line=frame linewidth=" + bench_number(kRule) + "} {line=other linewidth=" +
			bench_number(kRule) + "}}";
	const int total = rows + (s.header ? 1 : 0);
	const int rc = run_kit([&](PDF* p) {
		PDF_set_option(p, "errorpolicy=exception");
		PDF_begin_document(p, out.c_str(), 0, "");
		PDF_set_option(p, ("topdown=true compress=" + std::to_string(kProgramCompression)).c_str());
		int tbl = -1;
		for (int r = 0; r < (tableless ? 0 : total); ++r)
			for (int c = 0; c < s.cols; ++c) {
				const std::string text = cell_text(s, r, c);
				const int tf = PDF_add_textflow(p, -1, text.c_str(), 0, flow.c_str());
				const std::string opts = "colwidth=" + bench_number(s.colWidth) +
					" rowheight=11.171875 margin=4 continuetextflow=false textflow=" + std::to_string(tf) +
					" fittextflow={firstlinedist=ascender lastlinedist=0 verticalalign=top rewind=1}";
				tbl = PDF_add_table_cell(p, tbl, c + 1, r + 1, "", 0, opts.c_str());
			}
		int pages = 0;
		for (std::string answer = tableless ? "" : "_boxfull"; answer == "_boxfull"; ++pages) {
			PDF_begin_page_ext(p, 400, 600, "");
			answer = PDF_fit_table(p, tbl, 50, 53, 50 + s.cols * s.colWidth, 450, fit.c_str());
			PDF_end_page_ext(p, "");
		}
		for (; pages < pages_for(rows); ++pages) {
			PDF_begin_page_ext(p, 400, 600, "");
			PDF_end_page_ext(p, "");
		}
		if (tbl != -1)
			PDF_delete_table(p, tbl, "");
		PDF_end_document(p, "");
	});
	return rc == 0 ? cpu_now() - cpuStart : -1;
}

double best(double a, double b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

constexpr int kLinearPairs = 5;
constexpr double kLinearLimit = 2.6;

// The least processor seconds of the first shape's render with half the
// rows (half) and all of them (full) over kLinearPairs runs of each, the two
// sizes taken one right after the other, in turn half first and full first;
// false when a render fails.
bool linear_times(const std::string& program, const std::string& folder, int rows, double& half, double& full)
{
	const shape& s = kShapes[0];
	const int sizes[2] = { rows / 2 / s.rowsDivisor, rows / s.rowsDivisor };
	double least[2] = { -1, -1 };
	for (int pair = 0; pair < kLinearPairs; ++pair)
		for (int k = 0; k < 2; ++k) {
			const int which = pair % 2 == 0 ? k : 1 - k;
			const std::string name = "linear" + std::to_string(which) + "_" + std::to_string(sizes[which]);
			double peakMB = 0, cpu = -1;
			if (render(program, folder, name, s, sizes[which], peakMB, cpu) < 0 || cpu < 0)
				return false;
			least[which] = best(least[which], cpu);
		}
	half = least[0];
	full = least[1];
	return true;
}

struct figures {
	double wall = -1, cpu = -1, kit = -1, peakMB = 0;
	// The render and the floor of the same pages without the table.
	double pagesCpu = -1, kitPages = -1;
};

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_table";
	const int rows = argc > 2 ? std::max(4, std::atoi(argv[2])) : 2000;
	const std::string program = argc > 3 ? argv[3] : kDefaultProgram;
	std::filesystem::create_directories(folder + "/cache");
	constexpr size_t kCount = sizeof kShapes / sizeof kShapes[0];
	// The shapes, then the first with half its rows.
	std::vector<figures> got(kCount + 1);
	bool failed = false;
	// The pages without a table, best of the three rounds, by page count
	// (shapes of the same count share them): render, then kit.
	std::map<int, std::pair<double, double>> tableless;
	for (int run = 0; run < 3; ++run) {
		std::set<int> measured;  // the page counts of this round
		for (size_t k = 0; k <= kCount; ++k) {
			const shape& s = kShapes[k < kCount ? k : 0];
			const int n = (k < kCount ? rows : rows / 2) / s.rowsDivisor;
			const std::string name = "table" + std::to_string(k) + "_" + std::to_string(n);
			double cpu = -1;
			const double wall = render(program, folder, name, s, n, got[k].peakMB, cpu);
			const double kit = kit_floor(folder + "/kit_" + name + ".pdf", s, n);
			failed = failed || wall < 0 || kit < 0;
			got[k].wall = best(got[k].wall, wall);
			got[k].cpu = best(got[k].cpu, cpu);
			got[k].kit = best(got[k].kit, kit);
			if (measured.insert(pages_for(n)).second) {
				double pagesPeak = 0, pagesCpu = -1;
				const std::string pagesName = "pages_" + std::to_string(pages_for(n));
				const double pagesWall = render(program, folder, pagesName, s, n, pagesPeak, pagesCpu, true);
				const double kitPages = kit_floor(folder + "/kit_" + pagesName + ".pdf", s, n, true);
				failed = failed || pagesWall < 0 || kitPages < 0;
				const auto at = tableless.try_emplace(pages_for(n), -1, -1).first;
				at->second = { best(at->second.first, pagesCpu), best(at->second.second, kitPages) };
			}
		}
	}
	for (size_t k = 0; k <= kCount; ++k) {
		const shape& s = kShapes[k < kCount ? k : 0];
		const int n = (k < kCount ? rows : rows / 2) / s.rowsDivisor;
		const auto at = tableless.find(pages_for(n));
		if (at != tableless.end()) {
			got[k].pagesCpu = at->second.first;
			got[k].kitPages = at->second.second;
		}
	}
	if (failed) {
		std::printf("a render or the kit floor failed (see %s)\n", folder.c_str());
		return 1;
	}
	std::printf("%-28s %6s %6s %8s %9s %9s %8s %9s %9s %8s %8s\n", "table", "rows", "pages", "wall s", "render s",
		"kit s", "ratio", "table s", "kit tbl s", "tbl ratio", "peak MB");
	for (size_t k = 0; k <= kCount; ++k) {
		const shape& s = kShapes[k < kCount ? k : 0];
		const int n = (k < kCount ? rows : rows / 2) / s.rowsDivisor;
		const figures& f = got[k];
		const double table = f.cpu - f.pagesCpu, kitTable = f.kit - f.kitPages;
		std::printf("%-28s %6d %6d %8.2f %9.3f %9.3f %8.2f %9.3f %9.3f %9.2f %8.1f\n", s.name, n, pages_for(n), f.wall,
			f.cpu, f.kit, f.cpu / f.kit, table, kitTable, table / kitTable, f.peakMB);
	}
	std::printf("(render s, kit s: processor time; ratio: render / kit; table s, kit tbl s: the same less the\n"
				" same pages without the table; tbl ratio: table s / kit tbl s)\n");
	double half = -1, full = -1;
	if (!linear_times(program, folder, rows, half, full)) {
		std::printf("a render of the linear-time check failed (see %s)\n", folder.c_str());
		return 1;
	}
	std::printf("time ratio for twice the rows: %.2f (processor time, least of %d each, %.3f s / %.3f s)\n",
		full / half, kLinearPairs, full, half);
	return full <= kLinearLimit * half ? 0 : 1;
}
