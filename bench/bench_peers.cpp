// The peer benchmark's job and its kit-alone engine (bench/peers.sh runs it).
//
// The job: A4 pages, two columns of justified 10/12 pt Liberation Serif
// (spaces that stretch, never shrink; no hyphenation, no widow or orphan
// control), one story through all pages, about 830 words a page. The columns
// fill: the story runs on from column to column as each engine breaks its
// lines, and after about nine and a half pages of text (the first after half
// as many) comes a table of 5 columns and 40 body rows, its cells ruled,
// that splits where the flow splits it, the header row repeated in each part.
// The story is as long as the kit, whose line breaking vomra_pdf shares,
// needs for the pages asked, its last page about half full, so that engines
// whose lines break a little otherwise end on the same page count. The words
// are the same in every form, but for the header rows the splits repeat.
//
//   bench_peers job <pages> <folder>       writes job<pages>.vezi, .fo, .html
//                                          and .paragraphs (the story's length)
//   bench_peers kit <paragraphs> <out.pdf> the kit alone lays out the story of
//                                          that length at its own defaults (no
//                                          optimization, its default compression)
//
// Exit codes: 0 done, 1 a file or the kit failed, 2 bad arguments.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_vezi.h"
#include "pdfkit/pdf_api.h"

namespace {

// A4 and its 20 mm margins, two columns 5 mm apart, in points.
constexpr double kPageW = 595.276, kPageH = 841.89, kMargin = 56.693, kGap = 14.173;
constexpr double kColW = (kPageW - 2 * kMargin - kGap) / 2, kColH = kPageH - 2 * kMargin;
// Leading, the font's ascender at 10 pt, a table row (a line and 1 pt above
// and below) and the cells' rules.
constexpr double kLeading = 12, kAscender = 8.91, kRowH = 14, kRule = 0.5;
constexpr int kMinWords = 40, kMaxWords = 110, kTableRows = 40, kTableCols = 5;
// Paragraphs between two tables, about nine and a half pages of text (the
// first table after half as many).
constexpr int kParasPerTable = 112;
const char* const kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular";

const char* const kWords[] = { "the", "layout", "of", "a", "page", "is", "set", "by", "its", "frames", "and", "text",
	"flows", "through", "them", "in", "order", "columns", "hold", "lines", "justified", "to", "both", "edges", "with",
	"space", "between", "words", "spread", "evenly", "so", "that", "each", "line", "ends", "at", "margin", "type",
	"size", "ten", "points", "on", "twelve", "leading", "gives", "about", "sixty", "per", "column", "tables", "carry",
	"rows", "cells", "numbers", "prices", "codes", "catalogue", "render", "engine", "story", "paragraph", "style",
	"serif", "glyph", "composition", "paragraphs", "fittings", "typesetting", "measurement", "proportion",
	"description", "availability", "stainless", "aluminium", "dimensions", "delivery", "warranty", "material",
	"surface", "finishing", "standard", "package", "quantity", "ordering", "article", "products", "assortment",
	"selection", "reference", "measurement", "coating", "diameter", "threaded", "fastening", "cabinet", "drawers",
	"shelving", "workshop", "electric", "tolerance", "precision", "hardened", "galvanised", "adjustable", "mounting",
	"bracket", "hinges", "handles", "profiles", "sections", "industrial", "customers", "supplier", "warehouse",
	"shipping", "pallets", "cartons", "labelled", "printed", "assembly", "finished", "baseline" };
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// One piece of the story: a paragraph, or a table (its first body row's
// number, from 1; 0 for a paragraph).
struct piece {
	std::string text;
	int firstRow = 0;
};

// The first `paragraphs` paragraphs of the story and the tables between them.
std::vector<piece> story(int paragraphs)
{
	std::vector<piece> pieces;
	unsigned seed = 12345;
	auto next = [&seed] {
		seed = seed * 1103515245u + 12345u;
		return seed >> 16;
	};
	int tables = 0;
	for (int para = 0; para < paragraphs; ++para) {
		if (para % kParasPerTable == kParasPerTable / 2)
			pieces.push_back({ "", 1 + kTableRows * tables++ });
		const int words = kMinWords + static_cast<int>(next() % (kMaxWords - kMinWords + 1));
		std::string t;
		for (int w = 0; w < words; ++w) {
			if (w)
				t += ' ';
			t += kWords[next() % kWordCount];
		}
		pieces.push_back({ t, 0 });
	}
	return pieces;
}

const char* const kHead[kTableCols] = { "Item", "Code", "Size", "Count", "Price" };

std::string cell(int row, int c)
{
	switch (c) {
	case 0: return "item" + std::to_string(row);
	case 1: return "A" + std::to_string(1000 + row * 7);
	case 2: return std::to_string(10 + row % 30) + "mm";
	case 3: return std::to_string(row * 3);
	default: return std::to_string(row) + ".95";
	}
}

std::string xml_escape(const std::string& s)
{
	std::string out;
	for (char ch : s)
		out += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : ch == '&' ? "&amp;" : std::string(1, ch);
	return out;
}

bool write(const std::string& path, const std::string& text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
	out.close();
	if (!out)
		std::fprintf(stderr, "bench_peers: cannot write %s\n", path.c_str());
	return static_cast<bool>(out);
}

// --- vezi ---------------------------------------------------------------------

// A table in tagged text: fixed column widths, rows of kRowH at least, every
// cell ruled on its four sides and inset 2 pt left and right, 1 pt above and
// below.
std::string tagged_table(int firstRow)
{
	std::string cellAttrs;
	for (const char* side : { "Left", "Top", "Right", "Bottom" }) {
		const bool vertical = side[0] == 'T' || side[0] == 'B';
		cellAttrs += std::string("<tCellAttr") + side + "StrokeWeight:" + bench_number(kRule) + "><tCellAttr" + side +
			"Inset:" + (vertical ? "1" : "2") + ">";
	}
	std::string t = "<TableStart:" + std::to_string(kTableRows + 1) + "," + std::to_string(kTableCols) + ":1:0>";
	for (int c = 0; c < kTableCols; ++c)
		t += "<ColStart:<tColAttrWidth:" + bench_number(kColW / kTableCols) + ">>";
	for (int r = 0; r <= kTableRows; ++r) {
		t += "<RowStart:<tRowAttrHeight:" + bench_number(kRowH) + "><tRowAttrMinRowSize:" + bench_number(kRowH) + ">>";
		for (int c = 0; c < kTableCols; ++c)
			t += "<CellStart:1,1" + cellAttrs + ">" + (r == 0 ? std::string(kHead[c]) : cell(firstRow + r - 1, c)) +
				"<CellEnd:>";
		t += "<RowEnd:>";
	}
	return t + "<TableEnd:>";
}

std::string vezi(const std::vector<piece>& pieces, int pages)
{
	// One story: a paragraph of tagged text for each piece, a table alone in
	// its paragraph.
	std::string text;
	for (const piece& p : pieces)
		text += "<paragraph><content parastyle=\"[No paragraph style]\">" +
			xml_escape("<ParaStyle:>" + (p.firstRow ? tagged_table(p.firstRow) : p.text)) + "</content></paragraph>";
	return chained_frames_document(pages, kPageW, kPageH,
		{ { kMargin, kMargin, kColW, kColH }, { kMargin + kColW + kGap, kMargin, kColW, kColH } }, "900000",
		"font=\"Times New Roman\" style=\"Regular\" size=\"10\"",
		" leading=\"12\" alignment=\"justifyleft\" hyphen_method=\"off\" wordspace_min=\"2\"", text);
}

// --- XSL-FO -------------------------------------------------------------------

std::string fo(const std::vector<piece>& pieces)
{
	std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"Liberation Serif\" font-size=\"10pt\" "
		"line-height=\"12pt\" hyphenate=\"false\" orphans=\"1\" widows=\"1\" word-spacing.minimum=\"0pt\" "
		"word-spacing.optimum=\"0pt\" word-spacing.maximum=\"100pt\">\n"
		"<fo:layout-master-set><fo:simple-page-master master-name=\"A4\" page-width=\"210mm\" page-height=\"297mm\" "
		"margin=\"20mm\"><fo:region-body column-count=\"2\" column-gap=\"5mm\"/></fo:simple-page-master>"
		"</fo:layout-master-set>\n<fo:page-sequence master-reference=\"A4\"><fo:flow flow-name=\"xsl-region-body\">\n";
	const std::string row = "<fo:table-row height=\"" + bench_number(kRowH - kRule) + "pt\">";
	const std::string cellOpen = "<fo:table-cell border=\"" + bench_number(kRule) +
		"pt solid black\" padding=\"0 2pt\"><fo:block>";
	for (const piece& p : pieces) {
		if (!p.firstRow) {
			d += "<fo:block text-align=\"justify\">" + p.text + "</fo:block>\n";
			continue;
		}
		d += "<fo:table table-layout=\"fixed\" width=\"100%\" border-collapse=\"collapse\">";
		for (int c = 0; c < kTableCols; ++c)
			d += "<fo:table-column column-width=\"20%\"/>";
		d += "<fo:table-header>" + row;
		for (int c = 0; c < kTableCols; ++c)
			d += cellOpen + kHead[c] + "</fo:block></fo:table-cell>";
		d += "</fo:table-row></fo:table-header><fo:table-body>";
		for (int r = 0; r < kTableRows; ++r) {
			d += row;
			for (int c = 0; c < kTableCols; ++c)
				d += cellOpen + cell(p.firstRow + r, c) + "</fo:block></fo:table-cell>";
			d += "</fo:table-row>";
		}
		d += "</fo:table-body></fo:table>\n";
	}
	return d + "</fo:flow></fo:page-sequence></fo:root>\n";
}

// --- HTML ---------------------------------------------------------------------

std::string html(const std::vector<piece>& pieces)
{
	std::string d = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>peers</title><style>\n"
		"@page { size: A4; margin: 20mm }\n"
		"body { margin: 0; font-family: \"Liberation Serif\"; font-size: 10pt; line-height: 12pt; hyphens: manual;"
		" columns: 2; column-gap: 5mm; column-fill: auto }\n"
		"p { margin: 0; text-align: justify; orphans: 1; widows: 1 }\n"
		"table { border-collapse: collapse; width: 100%; table-layout: fixed }\n"
		"tr { height: " + bench_number(kRowH) + "pt }\n"
		"th, td { padding: 0 2pt; border: " + bench_number(kRule) + "pt solid black; text-align: left;"
		" font-weight: normal }\n"
		"</style></head><body>\n";
	for (const piece& p : pieces) {
		if (!p.firstRow) {
			d += "<p>" + p.text + "</p>\n";
			continue;
		}
		d += "<table><thead><tr>";
		for (int c = 0; c < kTableCols; ++c)
			d += std::string("<th>") + kHead[c] + "</th>";
		d += "</tr></thead><tbody>";
		for (int r = 0; r < kTableRows; ++r) {
			d += "<tr>";
			for (int c = 0; c < kTableCols; ++c)
				d += "<td>" + cell(p.firstRow + r, c) + "</td>";
			d += "</tr>";
		}
		d += "</tbody></table>\n";
	}
	return d + "</body></html>\n";
}

// --- the kit alone ------------------------------------------------------------

// Where the kit's layout of a story ended: the pages it began and the height
// of the last page its columns used, as a fraction of the page's two columns.
struct kit_end {
	int pages = 0;
	double lastFill = 0;
};

// The column the kit fills: its page and column, and the top of the space
// left in it (topdown).
class kit_columns {
public:
	explicit kit_columns(PDF* p) : fP(p) { next(); }
	double llx() const { return kMargin + fColumn * (kColW + kGap); }
	double urx() const { return llx() + kColW; }
	double top() const { return fTop; }
	double bottom() const { return kMargin + kColH; }
	void set_top(double top) { fTop = top; }
	// Ends the column and begins the next one, on a new page after the second.
	void next()
	{
		if (fColumn == 1 || fPages == 0) {
			if (fPages)
				PDF_end_page_ext(fP, "");
			PDF_begin_page_ext(fP, kPageW, kPageH, "");
			++fPages;
			fColumn = 0;
		} else {
			fColumn = 1;
		}
		fTop = kMargin;
	}
	kit_end finish()
	{
		PDF_end_page_ext(fP, "");
		return { fPages, (fColumn + (fTop - kMargin) / kColH) / 2 };
	}

private:
	PDF* fP;
	int fPages = 0, fColumn = -1;
	double fTop = kMargin;
};

// Fits a run of paragraphs from the column's top on, column after column.
bool kit_text(PDF* p, kit_columns& cols, const std::vector<std::string>& paragraphs, const std::string& opts)
{
	int tf = -1;
	for (size_t i = 0; i < paragraphs.size(); ++i)
		tf = PDF_add_textflow(p, tf, (i ? "\r" + paragraphs[i] : paragraphs[i]).c_str(), 0, opts.c_str());
	if (tf == -1)
		return false;
	const std::string fitOpts = "firstlinedist=ascender lastlinedist=" + bench_number(kLeading - kAscender);
	for (;;) {
		// Each line takes its leading: from the top of its ascender to as far
		// below its baseline as the leading leaves.
		const std::string answer = PDF_fit_textflow(p, tf, cols.llx(), cols.top(), cols.urx(), cols.bottom(),
			fitOpts.c_str());
		if (answer == "_stop") {
			cols.set_top(PDF_info_textflow(p, tf, "textendy") + kLeading - kAscender);
			break;
		}
		if (answer != "_boxfull" && answer != "_boxempty") {
			PDF_delete_textflow(p, tf);
			return false;
		}
		cols.next();
	}
	PDF_delete_textflow(p, tf);
	return true;
}

// Fits a table below what the column holds, its rows split over the columns
// as they fill, the header row repeated.
bool kit_table(PDF* p, kit_columns& cols, int firstRow, const std::string& font)
{
	int tbl = -1;
	const std::string cellOpts = "colwidth=" + bench_number(kColW / kTableCols) + " rowheight=" +
		bench_number(kRowH) + " marginleft=2 marginright=2 fittextline={" + font +
		" position={0 50}}";
	for (int r = 0; r <= kTableRows; ++r)
		for (int c = 0; c < kTableCols; ++c) {
			const std::string t = r == 0 ? kHead[c] : cell(firstRow + r - 1, c);
			tbl = PDF_add_table_cell(p, tbl, c + 1, r + 1, t.c_str(), 0, cellOpts.c_str());
		}
	if (tbl == -1)
		return false;
	const std::string fitOpts = "header=1 stroke={{line=frame linewidth=" + bench_number(kRule) +
		"} {line=other linewidth=" + bench_number(kRule) + "}}";
	bool ok = true;
	for (;;) {
		// The header and one body row need the room of two rows.
		if (cols.bottom() - cols.top() < 2 * kRowH) {
			cols.next();
			continue;
		}
		const std::string answer = PDF_fit_table(p, tbl, cols.llx(), cols.top(), cols.urx(), cols.bottom(),
			fitOpts.c_str());
		if (answer == "_stop") {
			cols.set_top(cols.top() + PDF_info_table(p, tbl, "height"));
			break;
		}
		if (answer != "_boxfull") {
			ok = false;
			break;
		}
		cols.next();
	}
	PDF_delete_table(p, tbl, "");
	return ok;
}

// Lays the story out page after page into out; false when the kit failed.
bool kit(const std::vector<piece>& pieces, const std::string& out, kit_end& end)
{
	PDF* p = PDF_new();
	if (!p)
		return false;
	PDF_set_option(p, "errorpolicy=return");
	if (PDF_begin_document(p, out.c_str(), 0, "") == -1) {
		std::fprintf(stderr, "bench_peers: %s\n", PDF_get_errmsg(p));
		PDF_delete(p);
		return false;
	}
	PDF_set_option(p, "topdown=true");
	const std::string font = std::string("encoding=unicode embedding textformat=utf8 fontname={") + kFontFile +
		"} fontsize=10 fillcolor={gray 0}";
	const std::string text = font + " leading=" + bench_number(kLeading) + " alignment=justify minspacing=100%";
	kit_columns cols(p);
	bool ok = true;
	std::vector<std::string> run;
	for (size_t i = 0; i <= pieces.size() && ok; ++i) {
		if (i < pieces.size() && !pieces[i].firstRow) {
			run.push_back(pieces[i].text);
			continue;
		}
		if (!run.empty())
			ok = kit_text(p, cols, run, text);
		run.clear();
		if (ok && i < pieces.size())
			ok = kit_table(p, cols, pieces[i].firstRow, font);
	}
	end = cols.finish();
	if (!ok)
		std::fprintf(stderr, "bench_peers: the kit failed (%s)\n", PDF_get_errmsg(p));
	if (ok)
		PDF_end_document(p, "");
	ok = ok && PDF_get_errnum(p) == 0;
	if (!ok && PDF_get_errnum(p))
		std::fprintf(stderr, "bench_peers: %s\n", PDF_get_errmsg(p));
	PDF_delete(p);
	return ok;
}

// --- the story's length -------------------------------------------------------

// Paragraphs a page, to begin the search with.
constexpr double kParasPerPage = 10.8;

// Where the kit's layout of the story of n paragraphs ends, in pages from
// the first page's top (its pages in `pages`); negative when the kit failed.
double story_end(int n, const std::string& scratch, int& pages)
{
	kit_end end;
	if (!kit(story(n), scratch, end))
		return -1;
	pages = end.pages;
	return end.pages - 1 + end.lastFill;
}

// The number of paragraphs whose story the kit lays out on `pages` pages,
// the last one as near half full as a paragraph more or less allows (the
// story's end only moves on as it grows); 0 when the kit failed or no
// length does.
int paragraphs_for(int pages, const std::string& scratch)
{
	const double target = pages - 0.5;
	int lo = std::max(1, static_cast<int>(target * kParasPerPage * 0.9)), hi = lo + 1, loPages = 0, hiPages = 0;
	double loEnd = story_end(lo, scratch, loPages), hiEnd = 0;
	while (loEnd > target && lo > 1) {
		lo = std::max(1, lo / 2);
		loEnd = story_end(lo, scratch, loPages);
	}
	for (hi = static_cast<int>(target * kParasPerPage * 1.1) + 2;; hi *= 2) {
		hiEnd = story_end(hi, scratch, hiPages);
		if (hiEnd < 0 || loEnd < 0 || hiEnd > target)
			break;
		lo = hi, loEnd = hiEnd, loPages = hiPages;
	}
	while (hiEnd >= 0 && loEnd >= 0 && hi - lo > 1) {
		int mid = lo + (hi - lo) / 2, midPages = 0;
		const double midEnd = story_end(mid, scratch, midPages);
		if (midEnd < 0)
			return 0;
		if (midEnd <= target)
			lo = mid, loEnd = midEnd, loPages = midPages;
		else
			hi = mid, hiEnd = midEnd, hiPages = midPages;
	}
	if (hiEnd < 0 || loEnd < 0)
		return 0;
	const bool loFits = loPages == pages, hiFits = hiPages == pages;
	if (hiFits && (!loFits || hiEnd - target < target - loEnd))
		return hi;
	if (loFits)
		return lo;
	std::fprintf(stderr, "bench_peers: no story length fills %d pages\n", pages);
	return 0;
}

}  // namespace

int main(int argc, char** argv)
{
	const int count = argc == 4 ? std::atoi(argv[2]) : 0;
	if (count <= 0) {
		std::fprintf(stderr, "usage: bench_peers job <pages> <folder> | bench_peers kit <paragraphs> <out.pdf>\n");
		return 2;
	}
	const std::string mode = argv[1], target = argv[3];
	kit_end end;
	if (mode == "kit")
		return kit(story(count), target, end) ? 0 : 1;
	if (mode != "job")
		return 2;
	const std::string base = target + "/job" + std::to_string(count);
	const int n = paragraphs_for(count, base + ".scratch.pdf");
	if (n == 0)
		return 1;
	std::remove((base + ".scratch.pdf").c_str());
	const std::vector<piece> pieces = story(n);
	return write(base + ".paragraphs", std::to_string(n) + "\n") && write(base + ".vezi", vezi(pieces, count)) &&
			write(base + ".fo", fo(pieces)) && write(base + ".html", html(pieces))
		? 0
		: 1;
}
