// A story of 100 pages through linked text frames: the program renders a
// generated document (one 300 x 500 point frame a page, all frames one
// chain, Arial 10 pt on 12 pt leading) exactly as `vomra_pdf -i <document>
// -o <pdf>` does; then the kit alone lays the same text into the same boxes
// with its text flow (the work the story export hands to the kit). Prints
// pages/s and peak resident memory of both and their time ratio (each the
// best of three runs); the run
// fails (exit 1) when a render fails or the program takes more than twice
// the kit's time for its text. The program's own text path is the time of
// the document less that of the same document with its frames hidden (which
// reads the story but draws nothing).
//
//   bench_story_pdf [work folder] [pages] [nohyphens]
//
// nohyphens switches the story's hyphenation off (the kit alone never
// hyphenates).

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_vezi.h"
#include "pdfkit/pdf_api.h"

extern char** environ;

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";
const char* const kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular";

std::vector<std::string> paragraphs(int pages)
{
	static const char* const words[] = { "layout", "story", "frame", "column", "paragraph", "text", "flow", "page",
		"chain", "style", "colour", "kerning", "leading", "indent", "gutter", "inset", "baseline", "glyph", "font",
		"justify" };
	std::vector<std::string> out;
	for (int para = 0; para < pages * 6; ++para) {
		std::string t;
		for (int w = 0; w < 60; ++w) {
			if (w)
				t += ' ';
			t += words[(para * 13 + w * 7) % 20];
		}
		out.push_back(t);
	}
	return out;
}

bool stHyphensOff = false;

std::string document(int pages, bool withText, bool visible = true)
{
	std::string text;
	if (withText)
		for (const std::string& p : paragraphs(pages))
			// Each paragraph opens with its paragraph tag, as documents write
			// them: that tag starts the new paragraph in the story.
			text += "<paragraph><content parastyle=\"[No paragraph style]\">&lt;ParaStyle:&gt;" + p +
				"</content></paragraph>";
	return linked_frames_document(pages, "900000",
		std::string(" leading=\"12\"") + (stHyphensOff ? " hyphen_method=\"off\"" : ""), 500, text, visible);
}

// Runs the program on doc; seconds, or -1 on failure. peakMB: the peak RSS of
// the children so far.
double render(const std::string& folder, const std::string& name, const std::string& doc, double& peakMB)
{
	const std::string in = folder + "/" + name + ".vezi", out = folder + "/" + name + ".pdf";
	std::ofstream(in) << doc;
	return run_program(kProgram, { "--no_bash_colors", "-x", folder + "/cache", "-i", in, "-o", out }, folder,
		folder + "/" + name + ".log", &peakMB);
}

// The kit alone: the same paragraphs into the same boxes, one page a box.
double kit_only(const std::string& folder, int pages, int& made)
{
	const auto start = std::chrono::steady_clock::now();
	PDF* p = PDF_new();
	PDF_set_option(p, "errorpolicy=return");
	if (PDF_begin_document(p, (folder + "/kit.pdf").c_str(), 0, "objectstreams=none  optimize=true") == -1)
		return -1;
	// The output options of the program's export (compression 9 by default).
	PDF_set_option(p, "topdown=true compress=9");
	int tf = -1;
	const std::string opts = std::string("encoding=unicode embedding textformat=utf8 fontname={") + kFont +
		"} fontsize=10 leading=12 fillcolor={gray 0} charref=true";
	for (const std::string& para : paragraphs(pages))
		tf = PDF_add_textflow(p, tf, (para + "\r").c_str(), 0, opts.c_str());
	std::string answer;
	made = 0;
	for (int pg = 0; pg < pages && answer != "_stop"; ++pg) {
		PDF_begin_page_ext(p, 400, 600, "");
		answer = PDF_fit_textflow(p, tf, 50, 50, 350, 550.3, " linespreadlimit=120% firstlinedist=ascender");
		PDF_end_page_ext(p, "");
		++made;
	}
	PDF_delete_textflow(p, tf);
	PDF_end_document(p, "");
	PDF_delete(p);
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
	const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/bench_story";
	const int pages = argc > 2 ? std::atoi(argv[2]) : 100;
	stHyphensOff = argc > 3 && std::string(argv[3]) == "nohyphens";
	std::filesystem::create_directories(folder + "/cache");
	// Each figure is the best of three runs (the machine is shared).
	double peakHidden = 0, peak = 0, hidden = -1, full = -1, kit = -1;
	int kitPages = 0;
	auto best = [](double a, double b) { return a < 0 || b < 0 ? std::max(a, b) < 0 ? -1 : std::max(a, b) : std::min(a, b); };
	for (int run = 0; run < 3; ++run) {
		hidden = best(hidden, render(folder, "hidden", document(pages, true, false), peakHidden));
		full = best(full, render(folder, "story", document(pages, true), peak));
		kit = best(kit, kit_only(folder, pages, kitPages));
	}
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	if (hidden < 0 || full < 0 || kit < 0) {
		std::printf("a render failed (see %s)\n", folder.c_str());
		return 1;
	}
	const double text = full - hidden;
	std::printf("program: %d pages in %.2f s (%.1f pages/s), reading the story %.2f s, text path %.2f s (%.1f pages/s); "
		"peak RSS %.1f MB\n", pages, full, pages / full, hidden, text, pages / text, peak);
	std::printf("kit alone: %d pages in %.2f s (%.1f pages/s); peak RSS %.1f MB\n", kitPages, kit, kitPages / kit,
		ru.ru_maxrss / 1024.0);
	std::printf("text path / kit: %.2f\n", text / kit);
	return text <= 2 * kit ? 0 : 1;
}
