// One long story through the program against the kit alone. The document:
// A4 pages with two columns (20 mm margins, 5 mm gap), one text frame a
// column and all frames one chain; justified DejaVu Serif 10 on 12 pt
// leading with a 10 pt first-line indent, hyphenation off, about 850 words a
// page; in the middle of every ten pages' words a table (numbered cells) of 5 columns and 40 body rows
// under a header row repeated in every column, cells ruled at 0.5 pt.
//
// Per size the program renders the document exactly as `vomra_pdf -i
// <document> -o <pdf>` does, and the kit alone (in a child process of its
// own) writes the same text flows with the same option list and the same
// tables into the same columns: the floor. Prints per size the processor
// time per page and the peak resident memory of both and their ratios.
// With check, it also reads the render back: pdftotext gives the
// generator's words in order (the repeated header rows aside) and qpdf
// --check is clean; a failed check or render ends the run with exit 1.
//
//   bench_long_story [work folder] [10,100,500] [check] [runs]
//
// runs: each figure the best of that many runs (1).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"
#include "pdfkit/pdf_api.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif";

// A4 in points, 20 mm margins, a 5 mm gap between the two columns.
const double kPageW = 595.276, kPageH = 841.89, kMargin = 56.693, kGap = 14.173;
const double kColW = (kPageW - 2 * kMargin - kGap) / 2, kColH = kPageH - 2 * kMargin;
const int kWordsPerPage = 850, kPagesPerTable = 10, kTableRows = 40, kTableCols = 5;
// Text for a little less than the frames hold: the tables take room too.
const double kFill = 0.96;

const char* const kWords[] = { "layout", "story", "frame", "column", "paragraph", "text", "flow", "page", "chain",
	"style", "colour", "kerning", "leading", "indent", "gutter", "inset", "baseline", "glyph", "font", "justify", "the",
	"in", "and", "on", "by" };
const int kWordCount = sizeof kWords / sizeof kWords[0];

// The story: paragraphs of words and, between them, tables (cells of one
// word each, the first row the header).
struct block {
	std::vector<std::string> words;  // a paragraph's, or the table's cells row by row
	bool table = false;
};

std::vector<block> story(int pages)
{
	std::vector<block> out;
	const long total = static_cast<long>(pages * kWordsPerPage * kFill);
	const long perTable = static_cast<long>(kPagesPerTable * kWordsPerPage * kFill);
	long made = 0, seed = 1;
	int tables = 0;
	while (made < total) {
		block para;
		const int n = 60 + static_cast<int>(seed % 80);
		for (int w = 0; w < n && made < total; ++w, ++made) {
			seed = (seed * 1103515245 + 12345) & 0x7fffffff;
			para.words.push_back(kWords[(seed >> 8) % kWordCount]);
		}
		out.push_back(para);
		if (made >= tables * perTable + perTable / 2 && made < total) {
			block t;
			t.table = true;
			for (int c = 0; c < kTableCols; ++c)
				t.words.push_back("head" + std::to_string(c + 1));
			for (int r = 0; r < kTableRows; ++r)
				for (int c = 0; c < kTableCols; ++c)
					t.words.push_back(std::to_string(r * kTableCols + c + 1));
			out.push_back(t);
			++tables;
		}
	}
	return out;
}

std::string join(const std::vector<std::string>& words)
{
	std::string s;
	for (const std::string& w : words)
		s += (s.empty() ? "" : " ") + w;
	return s;
}

std::string document(int pages)
{
	const std::string edge = "<tCellAttrLeftStrokeWeight:0.5><tCellAttrTopStrokeWeight:0.5>"
		"<tCellAttrRightStrokeWeight:0.5><tCellAttrBottomStrokeWeight:0.5>";
	std::string text;
	for (const block& b : story(pages)) {
		std::string t = "<ParaStyle:>";
		if (!b.table) {
			t += join(b.words);
		} else {
			t += "<TableStart:" + std::to_string(kTableRows + 1) + "," + std::to_string(kTableCols) + ":1:0>";
			for (int c = 0; c < kTableCols; ++c)
				t += "<ColStart:><tColAttrWidth:" + bench_number(kColW / kTableCols) + ">";
			for (size_t i = 0; i < b.words.size(); ++i) {
				if (i % kTableCols == 0)
					t += "<RowStart:>";
				t += "<CellStart:1,1" + edge + ">" + b.words[i] + "<CellEnd:>";
				if (i % kTableCols == kTableCols - 1)
					t += "<RowEnd:>";
			}
			t += "<TableEnd:>";
		}
		std::string escaped;
		for (char c : t)
			escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
		text += "<paragraph><content parastyle=\"[No paragraph style]\">" + escaped + "</content></paragraph>";
	}
	const double top = kMargin;
	return chained_frames_document(pages, kPageW, kPageH,
		{ { kMargin, top, kColW, kColH }, { kMargin + kColW + kGap, top, kColW, kColH } }, "900000",
		"font=\"DejaVu Serif\" style=\"Book\" size=\"10\"",
		" leading=\"12\" alignment=\"justify\" indent_first=\"10\" hyphen_method=\"off\"", text);
}

// The option lists the program hands the kit for the body text (as its
// option trace shows them) and for a cell's text; the fit options of its
// story columns and cells.
std::string text_options()
{
	std::string options = "encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc "
		"fontname={";
	options += kFontFile;
	options += "} fontsize=10.000000 fillcolor={gray 0.000000} textrendering=0 leading=12.000000 "
		"horizscaling=100.000000% underline=false strikeout=false charspacing=0.0% alignment=justify "
		"lastalignment=auto parindent=10.000000";
	return options;
}
const char* const kFitOptions = " linespreadlimit=120% firstlinedist=ascender";

struct figures {
	double cpu = -1, peakMB = 0;
};

// The floor: the kit alone lays the story's paragraphs and tables into the
// same columns, in a child process; its processor time and peak memory.
figures kit_floor(const std::string& folder, int pages)
{
	const std::vector<block> blocks = story(pages);
	const pid_t pid = fork();
	if (pid == 0) {
		PDF* p = PDF_new();
		PDF_set_option(p, "errorpolicy=return");
		if (PDF_begin_document(p, (folder + "/kit.pdf").c_str(), 0, "objectstreams=none  optimize=true") == -1)
			_exit(1);
		PDF_set_option(p, "topdown=true compress=9");
		const std::string opts = text_options();
		const std::string cellOpts = opts + " alignment=left lastalignment=left parindent=0";
		int page = 0, column = 2;
		auto next_column = [&]() {
			if (column == 2) {
				if (page)
					PDF_end_page_ext(p, "");
				PDF_begin_page_ext(p, kPageW, kPageH, "");
				++page;
				column = 0;
			}
			const double x = kMargin + column * (kColW + kGap);
			++column;
			return x;
		};
		double x = next_column(), y = kMargin;
		for (size_t b = 0; b < blocks.size() && page <= pages; ++b) {
			if (!blocks[b].table) {
				int tf = -1;
				for (; b < blocks.size() && !blocks[b].table; ++b)
					tf = PDF_add_textflow(p, tf, (join(blocks[b].words) + "\r").c_str(), 0, opts.c_str());
				--b;
				for (;;) {
					const std::string r =
						PDF_fit_textflow(p, tf, x, y, x + kColW, kMargin + kColH + 0.3, kFitOptions);
					if (r == "_stop") {
						y = PDF_info_textflow(p, tf, "y2") + 4;
						break;
					}
					x = next_column();
					y = kMargin;
				}
				PDF_delete_textflow(p, tf);
				continue;
			}
			int tbl = -1;
			const std::vector<std::string>& cells = blocks[b].words;
			for (size_t i = 0; i < cells.size(); ++i) {
				const int tf = PDF_add_textflow(p, -1, cells[i].c_str(), 0, cellOpts.c_str());
				const std::string o = "colwidth=" + std::to_string(kColW / kTableCols) +
					" margin=4 continuetextflow=true textflow=" + std::to_string(tf) + " fittextflow={" +
					kFitOptions + "}";
				tbl = PDF_add_table_cell(p, tbl, static_cast<int>(i % kTableCols) + 1,
					static_cast<int>(i / kTableCols) + 1, "", 0, o.c_str());
			}
			if (kMargin + kColH - y < 60) {
				x = next_column();
				y = kMargin;
			}
			for (;;) {
				const std::string r = PDF_fit_table(p, tbl, x, y, x + kColW, kMargin + kColH,
					"header=1 footer=0 stroke={{line=frame linewidth=0.5} {line=other linewidth=0.5}}");
				if (r == "_stop") {
					y = PDF_info_table(p, tbl, "y2") + 4;
					break;
				}
				x = next_column();
				y = kMargin;
			}
			PDF_delete_table(p, tbl, "");
		}
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
		_exit(0);
	}
	figures f;
	int status = 0;
	struct rusage ru {};
	if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return f;
	f.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
	f.peakMB = ru.ru_maxrss / 1024.0;
	return f;
}

std::string read_all(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// pdftotext of the render against the generator's words, and qpdf --check;
// an empty answer when both hold, else what differs.
std::string check_render(const std::string& folder, const std::string& pdf, int pages)
{
	const std::string text = folder + "/story.txt";
	double peak = 0;
	if (run_program("/usr/bin/pdftotext", { "-raw", pdf, text }, folder, folder + "/pdftotext.log", &peak) < 0)
		return "pdftotext failed";
	std::vector<std::string> want, got;
	for (const block& b : story(pages))
		for (const std::string& w : b.words)
			if (w.rfind("head", 0) != 0)
				want.push_back(w);
	std::istringstream in(read_all(text));
	long headers = 0;
	for (std::string w; in >> w;)
		if (w.rfind("head", 0) == 0)
			++headers;
		else
			got.push_back(w);
	if (got != want) {
		size_t i = 0;
		while (i < got.size() && i < want.size() && got[i] == want[i])
			++i;
		return "pdftotext: " + std::to_string(got.size()) + " words for " + std::to_string(want.size()) +
			", first difference at word " + std::to_string(i) + " ('" + (i < got.size() ? got[i] : "") + "' for '" +
			(i < want.size() ? want[i] : "") + "')";
	}
	if (headers < static_cast<long>((pages + kPagesPerTable / 2) / kPagesPerTable) * kTableCols)
		return "pdftotext: header cells missing";
	if (run_program("/usr/bin/qpdf", { "--check", pdf }, folder, folder + "/qpdf.log", &peak) < 0)
		return "qpdf --check: " + read_all(folder + "/qpdf.log");
	return "";
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder =
		argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_long_story";
	const std::vector<int> sizes = bench_sizes(argc > 2 ? argv[2] : nullptr, "10,100,500");
	const bool check = argc > 3 && std::string(argv[3]) == "check";
	const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
	std::filesystem::create_directories(folder + "/cache");
	const std::string fontnames = folder + "/fontnames.xml";
	std::ofstream(fontnames) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fontnames>\n"
		"\t<fontname id=\"DejaVu Serif Book\" ps=\"DejaVuSerif\" linux=\"DejaVuSerif\"/>\n</fontnames>\n";
	int rc = 0;
	double perPage100 = -1;
	std::printf("%6s %12s %10s %12s %10s %8s %8s\n", "pages", "ms/page", "peak MB", "floor ms/pg", "floor MB",
		"time x", "memory x");
	for (int pages : sizes) {
		const std::string in = folder + "/story" + std::to_string(pages) + ".vezi";
		const std::string out = folder + "/story" + std::to_string(pages) + ".pdf";
		std::ofstream(in) << document(pages);
		figures prog, kit;
		for (int r = 0; r < runs; ++r) {
			double cpu = -1, peak = 0;
			const double secs = run_program(kProgram,
				{ "--no_bash_colors", "-x", folder + "/cache", "-P", fontnames, "-i", in, "-o", out }, folder,
				folder + "/story" + std::to_string(pages) + ".log", &peak, &cpu);
			if (secs < 0) {
				std::printf("%6d: the render failed (see %s)\n", pages, folder.c_str());
				return 1;
			}
			if (prog.cpu < 0 || cpu < prog.cpu)
				prog.cpu = cpu;
			prog.peakMB = r ? std::min(prog.peakMB, peak) : peak;
			const figures k = kit_floor(folder, pages);
			if (k.cpu < 0) {
				std::printf("%6d: the kit alone failed\n", pages);
				return 1;
			}
			if (kit.cpu < 0 || k.cpu < kit.cpu)
				kit.cpu = k.cpu;
			kit.peakMB = r ? std::min(kit.peakMB, k.peakMB) : k.peakMB;
		}
		const double perPage = prog.cpu / pages;
		std::printf("%6d %12.2f %10.1f %12.2f %10.1f %8.2f %8.2f", pages, 1000 * perPage, prog.peakMB,
			1000 * kit.cpu / pages, kit.peakMB, prog.cpu / kit.cpu, prog.peakMB / kit.peakMB);
		if (pages == 100)
			perPage100 = perPage;
		if (pages > 100 && perPage100 > 0)
			std::printf("  (per page %.2f x that at 100)", perPage / perPage100);
		std::printf("\n");
		if (check) {
			const std::string failed = check_render(folder, out, pages);
			std::printf("%6d: %s\n", pages, failed.empty() ? "pdftotext gives the words, qpdf --check clean"
														  : failed.c_str());
			if (!failed.empty())
				rc = 1;
		}
		std::fflush(stdout);
	}
	return rc;
}
