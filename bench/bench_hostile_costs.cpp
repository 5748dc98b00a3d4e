// Work that has to grow linearly with hostile input, each row at a size and
// at ten times that size through the program (`vomra_pdf`, run as a shell
// would): the processor time per unit of the larger size over that of the
// smaller has to stay at 1.3 or below.
//   oversets  a table of 10 columns whose cells are too narrow for their
//             word: one export problem per cell (unit: a cell)
//   frames    empty text frames on one page (unit: a frame)
//   pages     a call file of 10 addSpreadOrPage calls, each adding pages
//             before all others (unit: an added page)
//   parachain paragraph styles each based on the one before, the first on
//             a root style with a rule, ten paragraphs in the last of them
//             (unit: a style)
//   parastar  paragraph styles all based on the first, exported as HTML:
//             each style's rule names the styles based on it (unit: a style)
//   htmlchains paragraph styles in chains of ten, each style based on the
//             one before, each chain on the first style, exported as HTML
//             (unit: a style; one long chain is no row for HTML: the rule of
//             each style names every style below it, so the style sheet
//             itself grows with the square of the chain)
//   charstyles character styles, each given to one word of a story (unit:
//             a style)
//   swatches  swatches, each filling one rectangle (unit: a swatch)
//   fills     a script filling a frame with colours of their own values and
//             no name, one after the other (unit: a fill)
//   objectstyles object styles, the root one last, and a script giving a
//             frame the first of them with the root's settings as often as
//             there are styles (unit: a style)
//   tablecells a table of 1,000 columns with a letter in every cell, the
//             larger size at the cell limit of a table (unit: a cell)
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

// The document head with the extra styles (parastyle or charstyle elements)
// in its style list.
std::string with_styles(std::string head, const std::string& parastyles, const std::string& charstyles)
{
	const std::string end = "</parastyles>";
	head.insert(head.find(end) + end.size(), "<charstyles>" + charstyles + "</charstyles>");
	head.insert(head.find(end), parastyles);
	return head;
}

// styles paragraph styles P1 .. Pn, P1 based on the root style (which sets
// a rule above), Pi on P(based(i)), each setting a size, and ten paragraphs
// in Pn.
std::string parastyles_document(int styles, const std::function<int(int)>& based)
{
	std::string chain;
	for (int i = 1; i <= styles; ++i)
		chain += "<parastyle uid=\"" + std::to_string(1000000 + i) + "\" name=\"P" + std::to_string(i) +
			"\"><based_on uid=\"" + std::to_string(i == 1 ? 140 : 1000000 + based(i)) +
			"\"/><properties size=\"" + std::to_string(8 + i % 5) + "\"/></parastyle>";
	std::string text;
	for (int i = 0; i < 10; ++i)
		text += "<paragraph><content parastyle=\"P" + std::to_string(styles) + "\">" +
			bench_escape("<ParaStyle:P" + std::to_string(styles) + ">Chained") + "&#xD;</content></paragraph>";
	const std::string doc = linked_frames_document(1, std::to_string(2000000 + styles),
		" aboveline_on=\"1\" aboveline_width=\"0.5\"", 500, text);
	const size_t body = doc.find("<pages>");
	return with_styles(doc.substr(0, body), chain, "") + doc.substr(body);
}

// Each style based on the one before: the rule of the last is looked up
// along the whole chain.
std::string parachain_document(int styles)
{
	return parastyles_document(styles, [](int i) { return i - 1; });
}

// Every style but the first based on the first.
std::string parastar_document(int styles)
{
	return parastyles_document(styles, [](int) { return 1; });
}

// Chains of ten styles, each style based on the one before, the first of
// each chain on P1.
std::string htmlchains_document(int styles)
{
	return parastyles_document(styles, [](int i) { return (i - 1) % 10 == 0 ? 1 : i - 1; });
}

// styles character styles C1 .. Cn, each setting a size, and a story of n
// words, word i in Ci, in frames linked over enough pages.
std::string charstyles_document(int styles)
{
	std::string list, text;
	for (int i = 1; i <= styles; ++i) {
		list += "<charstyle uid=\"" + std::to_string(1000000 + i) + "\" name=\"C" + std::to_string(i) +
			"\"><properties size=\"" + std::to_string(8 + i % 5) + "\"/></charstyle>";
		text += "<CharStyle:C" + std::to_string(i) + ">w<CharStyle:> ";
	}
	const std::string doc = linked_frames_document(styles / 1500 + 2, std::to_string(2000000 + styles), "", 500,
		"<paragraph><content parastyle=\"[No paragraph style]\">" + bench_escape(text) + "</content></paragraph>");
	const size_t body = doc.find("<pages>");
	return with_styles(doc.substr(0, body), "", list) + doc.substr(body);
}

// swatches swatches S1 .. Sn on pages of 100 rectangles, rectangle i filled
// with Si.
std::string swatches_document(int swatches)
{
	std::string list;
	for (int i = 1; i <= swatches; ++i)
		list += "<swatch name=\"S" + std::to_string(i) + "\" uid=\"" + std::to_string(1000000 + i) +
			"\" space=\"rgb\" c1=\"" + bench_number((i % 256) / 255.0) +
			"\" c2=\"0\" c3=\"1\" c4=\"0\" is_process=\"0\" is_visible=\"1\"/>";
	const int pages = (swatches + 99) / 100;
	std::string d = vezi_document_head(pages, std::to_string(2000000 + swatches), "", list);
	for (int i = 0; i < swatches; ++i)
		d += "<element id=\"" + std::to_string(200000 + i) + "\" textmodel=\"0\" chainParentID=\"0\" seq=\"" +
			std::to_string(i) + "\"><parents idgroup=\"0\" pageID=\"" + std::to_string(i / 100) +
			"\" textmodel=\"0\"/><properties><bbox x=\"" + bench_number(10 + (i % 10) * 38) + "\" y=\"" +
			bench_number(10 + (i / 10 % 10) * 58) +
			"\" w=\"30\" h=\"50\" type=\"\" layer=\"120\" shape=\"Rectangle\" origin=\"lt\"/><fillcolor name=\"S" +
			std::to_string(i + 1) + "\" type=\"rgb\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"0\" tint=\"-1\"/></properties></element>\n";
	return d + "</elements>\n</vkt:elementlist>\n";
}

// A script giving one new frame fills colours of their own values and no
// name, one after the other: each asks the document for a swatch of its
// values, which it makes.
std::string fills_script(int fills)
{
	return "#include \"internal/types.h\"\nint main () { ItemRef f = item::alloc (); int i;\n"
		   "frame::create2 (f, kRectangle, 10.0, 10.0, 100.0, 100.0, 1, \"\", 0);\n"
		   "for (i = 0; i < " + std::to_string(fills) + "; i++) { frame::color_rgb (f, i % 256, (i / 256) % 256, i / 65536); }\n"
		   "return 0; }\n";
}

// styles object styles O1 .. On, then the root object style, and a script
// giving a frame O1 n times, each time with the root style's settings for
// what O1 leaves unset (looked up behind all the others).
std::string objectstyles_document(int styles)
{
	std::string list;
	for (int i = 1; i <= styles; ++i)
		list += "<objectstyle uid=\"" + std::to_string(1000000 + i) + "\" name=\"O" + std::to_string(i) + "\"/>";
	list += "<objectstyle uid=\"999999\" name=\"[None]\" is_root=\"1\"/>";
	std::string d = vezi_document_head(1, std::to_string(2000000 + styles), "") + "</elements>\n</vkt:elementlist>\n";
	const std::string end = "</parastyles>";
	d.insert(d.find(end) + end.size(), "<objectstyles>" + list + "</objectstyles>");
	return d;
}

std::string objectstyles_script(int styles)
{
	return "#include \"internal/types.h\"\nint main () { ItemRef f = item::alloc (); int i;\n"
		   "frame::create2 (f, kRectangle, 10.0, 10.0, 100.0, 100.0, 1, \"\", 0);\n"
		   "for (i = 0; i < " + std::to_string(styles) + "; i++) { frame::set_objectstyle (f, \"O1\", 1); }\n"
		   "return 0; }\n";
}

// A table of cells / 1000 rows of 1,000 columns of 20 points, a letter in
// every cell, in one frame.
std::string tablecells_document(int cells)
{
	const int rows = cells / 1000;
	std::string table = "<ParaStyle:><TableStart:" + std::to_string(rows) + ",1000:0:0>";
	for (int c = 0; c < 1000; ++c)
		table += "<ColStart:><tColAttrWidth:20>";
	std::string row = "<RowStart:>";
	for (int c = 0; c < 1000; ++c)
		row += "<CellStart:1,1>x<CellEnd:>";
	row += "<RowEnd:>";
	for (int r = 0; r < rows; ++r)
		table += row;
	table += "<TableEnd:>";
	return linked_frames_document(1, "900", "", 500,
		"<paragraph><content parastyle=\"[No paragraph style]\">" + bench_escape(table) + "</content></paragraph>");
}

// The program's arguments for the document doc, written into folder as
// <name><n>.vezi.
std::vector<std::string> vezi_input(const std::string& folder, const char* name, int n, const std::string& doc)
{
	const std::string in = folder + "/" + name + std::to_string(n) + ".vezi";
	std::ofstream(in) << doc;
	return { "-i", in };
}

struct row {
	const char* name;
	const char* unit;
	int size;
	// Writes the input of size units into folder; the program's arguments.
	std::function<std::vector<std::string>(const std::string& folder, int size)> input;
	bool html = false;  // exported as HTML (--desttype html), not as PDF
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
			[](const std::string& f, int n) { return vezi_input(f, "oversets", n, oversets_document(n / 10)); } },
		{ "frames", "frame", 2000,
			[](const std::string& f, int n) { return vezi_input(f, "frames", n, frames_document(n)); } },
		{ "pages", "page", 200,
			[](const std::string& f, int n) {
				const std::string calls = f + "/pages" + std::to_string(n) + ".xml";
				std::ofstream(calls) << pages_calls(n);
				return std::vector<std::string>{ "-i", VOMRA_SOURCE_DIR "/examples/one-page.vezi", "-j", calls };
			} },
		{ "parachain", "style", 3000,
			[](const std::string& f, int n) { return vezi_input(f, "parachain", n, parachain_document(n)); } },
		{ "parastar", "style", 3000,
			[](const std::string& f, int n) { return vezi_input(f, "parastar", n, parastar_document(n)); }, true },
		{ "htmlchains", "style", 3000,
			[](const std::string& f, int n) { return vezi_input(f, "htmlchains", n, htmlchains_document(n)); }, true },
		{ "charstyles", "style", 3000,
			[](const std::string& f, int n) { return vezi_input(f, "charstyles", n, charstyles_document(n)); } },
		{ "swatches", "swatch", 10000,
			[](const std::string& f, int n) { return vezi_input(f, "swatches", n, swatches_document(n)); } },
		{ "fills", "fill", 10000,
			[](const std::string& f, int n) {
				const std::string script = f + "/fills" + std::to_string(n) + ".c";
				std::ofstream(script) << fills_script(n);
				return std::vector<std::string>{ "-i", VOMRA_SOURCE_DIR "/examples/one-page.vezi", "-e", script };
			} },
		{ "objectstyles", "style", 3000,
			[](const std::string& f, int n) {
				std::vector<std::string> args = vezi_input(f, "objectstyles", n, objectstyles_document(n));
				const std::string script = f + "/objectstyles" + std::to_string(n) + ".c";
				std::ofstream(script) << objectstyles_script(n);
				args.insert(args.end(), { "-e", script });
				return args;
			} },
		{ "tablecells", "cell", 30000,
			[](const std::string& f, int n) { return vezi_input(f, "tablecells", n, tablecells_document(n)); } },
	};
	bool failed = false;
	for (const row& r : rows) {
		if (only != "all" && only != r.name)
			continue;
		double perUnit[2] = { 0, 0 }, peak[2] = { 0, 0 };
		for (int k = 0; k < 2; ++k) {
			const int n = r.size * (k ? 10 : 1);
			std::vector<std::string> args = { "--no_bash_colors", "-x", folder + "/cache" };
			for (const std::string& a : r.input(folder, n))
				args.push_back(a);
			const std::string base = folder + "/" + r.name + std::to_string(n);
			if (r.html)
				args.insert(args.end(), { "--desttype", "html" });
			args.insert(args.end(), { "-o", base + (r.html ? ".html" : ".pdf") });
			double peakMB = 0, cpu = 0;
			const double wall = run_program(program, args, folder, base + ".log", &peakMB, &cpu);
			if (wall < 0) {
				std::printf("%-10s %7d %ss: the run failed (see %s.log)\n", r.name, n, r.unit, base.c_str());
				failed = true;
				break;
			}
			perUnit[k] = cpu / n;
			peak[k] = peakMB;
			std::printf("%-10s %7d %ss: %.2f s (cpu %.2f s), %.1f us a %s (cpu); peak RSS %.1f MB\n", r.name, n, r.unit,
				wall, cpu, 1e6 * perUnit[k], r.unit, peakMB);
			std::fflush(stdout);
		}
		if (perUnit[0] > 0 && perUnit[1] > 0) {
			const double ratio = perUnit[1] / perUnit[0];
			std::printf("%-10s time per %s at 10x over 1x (cpu): %.2f; peak RSS at 10x over 1x: %.2f\n", r.name,
				r.unit, ratio, peak[1] / peak[0]);
			failed = failed || ratio > 1.3;
		}
	}
	return failed ? 1 : 0;
}
