// The peer benchmark's job and its kit-alone engine (bench/peers.sh runs it).
//
// The job: A4 pages, two columns of justified 10/12 pt Liberation Serif
// without hyphenation, one story through all pages; every tenth page holds a
// table of 5 columns and 40 body rows instead of text, its rows split in two
// halves (one a column, each under the header row). Every column's content
// ends with a column break and fills about four fifths of the column, so each
// engine lays out the same pages whatever its line breaking; the words are
// the same in every form.
//
//   bench_peers job <pages> <folder>   writes job<pages>.vezi, .fo and .html
//   bench_peers kit <pages> <out.pdf>  the kit alone lays out the same flows
//                                      at its own defaults (no optimization,
//                                      its default compression)
//
// Exit codes: 0 done, 1 a file or the kit failed, 2 bad arguments.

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
constexpr int kParasPerColumn = 6, kWordsPerPara = 66, kTableEvery = 10, kTableRows = 40, kTableCols = 5;
const char* const kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular";

const char* const kWords[] = { "the", "layout", "of", "a", "page", "is", "set", "by", "its", "frames", "and", "text",
	"flows", "through", "them", "in", "order", "columns", "hold", "lines", "justified", "to", "both", "edges",
	"with", "space", "between", "words", "spread", "evenly", "so", "that", "each", "line", "ends", "at", "margin",
	"type", "size", "ten", "points", "on", "twelve", "leading", "gives", "about", "sixty", "per", "column",
	"tables", "carry", "rows", "cells", "numbers", "prices", "codes", "catalogue", "render", "engine", "story",
	"paragraph", "style", "serif", "glyph" };
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// One column of the job: paragraphs of text, or half of a table's body rows.
struct column {
	std::vector<std::string> paragraphs;
	int firstRow = 0;  // the table half's first body row (from 1); 0 for text
};

std::vector<column> job(int pages)
{
	std::vector<column> cols;
	unsigned seed = 12345;
	for (int page = 0; page < pages; ++page) {
		const bool table = page % kTableEvery == kTableEvery - 1;
		for (int c = 0; c < 2; ++c) {
			column col;
			if (table) {
				col.firstRow = 1 + c * kTableRows / 2;
			} else {
				for (int para = 0; para < kParasPerColumn; ++para) {
					std::string t;
					for (int w = 0; w < kWordsPerPara; ++w) {
						seed = seed * 1103515245u + 12345u;
						if (w)
							t += ' ';
						t += kWords[(seed >> 16) % kWordCount];
					}
					col.paragraphs.push_back(t);
				}
			}
			cols.push_back(col);
		}
	}
	return cols;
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

std::string vezi(const std::vector<column>& cols, int pages)
{
	// One story: paragraphs in tagged text, each column closed by a column
	// break, a table half as a tagged table of its own.
	std::string story;
	for (size_t i = 0; i < cols.size(); ++i) {
		std::string tagged = "<ParaStyle:>";
		if (cols[i].firstRow) {
			tagged += "<TableStart:" + std::to_string(kTableRows / 2 + 1) + "," + std::to_string(kTableCols) + ":1:0>";
			for (int c = 0; c < kTableCols; ++c)
				tagged += "<ColStart:><tColAttrWidth:" + bench_number(kColW / kTableCols) + ">";
			for (int r = 0; r <= kTableRows / 2; ++r) {
				tagged += "<RowStart:>";
				for (int c = 0; c < kTableCols; ++c)
					tagged += "<CellStart:1,1>" + (r == 0 ? std::string(kHead[c]) : cell(cols[i].firstRow + r - 1, c)) +
						"<CellEnd:>";
				tagged += "<RowEnd:>";
			}
			tagged += "<TableEnd:>";
			if (i + 1 < cols.size())
				tagged += "<cNextXChars:Column>";
			story += "<paragraph><content parastyle=\"[No paragraph style]\">" + xml_escape(tagged) +
				"</content></paragraph>";
			continue;
		}
		for (size_t p = 0; p < cols[i].paragraphs.size(); ++p) {
			std::string t = (p ? "<ParaStyle:>" : tagged) + cols[i].paragraphs[p];
			if (p + 1 == cols[i].paragraphs.size() && i + 1 < cols.size())
				t += "<cNextXChars:Column>";
			story += "<paragraph><content parastyle=\"[No paragraph style]\">" + xml_escape(t) + "</content></paragraph>";
		}
	}
	return chained_frames_document(pages, kPageW, kPageH,
		{ { kMargin, kMargin, kColW, kColH }, { kMargin + kColW + kGap, kMargin, kColW, kColH } }, "900000",
		"font=\"Times New Roman\" style=\"Regular\" size=\"10\"",
		" leading=\"12\" alignment=\"justifyleft\" hyphen_method=\"off\"", story);
}

// --- XSL-FO -------------------------------------------------------------------

std::string fo(const std::vector<column>& cols)
{
	std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"Liberation Serif\" font-size=\"10pt\" "
		"line-height=\"12pt\" hyphenate=\"false\">\n"
		"<fo:layout-master-set><fo:simple-page-master master-name=\"A4\" page-width=\"210mm\" page-height=\"297mm\" "
		"margin=\"20mm\"><fo:region-body column-count=\"2\" column-gap=\"5mm\"/></fo:simple-page-master>"
		"</fo:layout-master-set>\n<fo:page-sequence master-reference=\"A4\"><fo:flow flow-name=\"xsl-region-body\">\n";
	for (size_t i = 0; i < cols.size(); ++i) {
		const std::string brk = i ? " break-before=\"column\"" : "";
		if (cols[i].firstRow) {
			d += "<fo:table" + brk + " table-layout=\"fixed\" width=\"100%\">";
			for (int c = 0; c < kTableCols; ++c)
				d += "<fo:table-column column-width=\"20%\"/>";
			d += "<fo:table-header><fo:table-row>";
			for (int c = 0; c < kTableCols; ++c)
				d += std::string("<fo:table-cell><fo:block>") + kHead[c] + "</fo:block></fo:table-cell>";
			d += "</fo:table-row></fo:table-header><fo:table-body>";
			for (int r = 0; r < kTableRows / 2; ++r) {
				d += "<fo:table-row>";
				for (int c = 0; c < kTableCols; ++c)
					d += "<fo:table-cell><fo:block>" + cell(cols[i].firstRow + r, c) + "</fo:block></fo:table-cell>";
				d += "</fo:table-row>";
			}
			d += "</fo:table-body></fo:table>\n";
			continue;
		}
		for (size_t p = 0; p < cols[i].paragraphs.size(); ++p)
			d += "<fo:block text-align=\"justify\"" + std::string(p ? "" : brk) + ">" + cols[i].paragraphs[p] +
				"</fo:block>\n";
	}
	return d + "</fo:flow></fo:page-sequence></fo:root>\n";
}

// --- HTML ---------------------------------------------------------------------

std::string html(const std::vector<column>& cols)
{
	std::string d = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>peers</title><style>\n"
		"@page { size: A4; margin: 20mm }\n"
		"body { margin: 0; font-family: \"Liberation Serif\"; font-size: 10pt; line-height: 12pt; hyphens: manual;"
		" columns: 2; column-gap: 5mm; column-fill: auto }\n"
		"p { margin: 0; text-align: justify }\n"
		".brk { break-before: column }\n"
		"table { border-collapse: collapse; width: 100%; table-layout: fixed }\n"
		"th, td { padding: 0; text-align: left; font-weight: normal }\n"
		"</style></head><body>\n";
	for (size_t i = 0; i < cols.size(); ++i) {
		const std::string brk = i ? " class=\"brk\"" : "";
		if (cols[i].firstRow) {
			d += "<table" + brk + "><thead><tr>";
			for (int c = 0; c < kTableCols; ++c)
				d += std::string("<th>") + kHead[c] + "</th>";
			d += "</tr></thead><tbody>";
			for (int r = 0; r < kTableRows / 2; ++r) {
				d += "<tr>";
				for (int c = 0; c < kTableCols; ++c)
					d += "<td>" + cell(cols[i].firstRow + r, c) + "</td>";
				d += "</tr>";
			}
			d += "</tbody></table>\n";
			continue;
		}
		for (size_t p = 0; p < cols[i].paragraphs.size(); ++p)
			d += "<p" + std::string(p ? "" : brk) + ">" + cols[i].paragraphs[p] + "</p>\n";
	}
	return d + "</body></html>\n";
}

// --- the kit alone ------------------------------------------------------------

int kit(const std::vector<column>& cols, const std::string& out)
{
	PDF* p = PDF_new();
	if (!p)
		return 1;
	PDF_set_option(p, "errorpolicy=return");
	if (PDF_begin_document(p, out.c_str(), 0, "") == -1) {
		std::fprintf(stderr, "bench_peers: %s\n", PDF_get_errmsg(p));
		PDF_delete(p);
		return 1;
	}
	PDF_set_option(p, "topdown=true");
	const std::string font = std::string("encoding=unicode embedding textformat=utf8 fontname={") + kFontFile +
		"} fontsize=10 leading=12 fillcolor={gray 0}";
	const std::string text = font + " alignment=justify";
	const double x[2] = { kMargin, kMargin + kColW + kGap };
	bool ok = true;
	for (size_t i = 0; i < cols.size() && ok; ++i) {
		if (i % 2 == 0)
			PDF_begin_page_ext(p, kPageW, kPageH, "");
		const double llx = x[i % 2], urx = llx + kColW;
		if (cols[i].firstRow) {
			int tbl = -1;
			const std::string cellOpts = "colwidth=" + bench_number(kColW / kTableCols) + " margin=2 fittextline={" +
				font + "}";
			for (int r = 0; r <= kTableRows / 2; ++r)
				for (int c = 0; c < kTableCols; ++c) {
					const std::string t = r == 0 ? kHead[c] : cell(cols[i].firstRow + r - 1, c);
					tbl = PDF_add_table_cell(p, tbl, c + 1, r + 1, t.c_str(), 0, cellOpts.c_str());
				}
			ok = tbl != -1 && std::string(PDF_fit_table(p, tbl, llx, kMargin, urx, kMargin + kColH, "header=1")) == "_stop";
			if (tbl != -1)
				PDF_delete_table(p, tbl, "");
		} else {
			int tf = -1;
			for (const std::string& para : cols[i].paragraphs)
				tf = PDF_add_textflow(p, tf, (para + "\r").c_str(), 0, text.c_str());
			ok = tf != -1 &&
				std::string(PDF_fit_textflow(p, tf, llx, kMargin, urx, kMargin + kColH, "firstlinedist=ascender")) ==
					"_stop";
			if (tf != -1)
				PDF_delete_textflow(p, tf);
		}
		if (i % 2 == 1 || i + 1 == cols.size())
			PDF_end_page_ext(p, "");
	}
	if (!ok) {
		std::fprintf(stderr, "bench_peers: a column did not fit (%s)\n", PDF_get_errmsg(p));
		PDF_delete(p);
		return 1;
	}
	PDF_end_document(p, "");
	const bool failed = PDF_get_errnum(p) != 0;
	if (failed)
		std::fprintf(stderr, "bench_peers: %s\n", PDF_get_errmsg(p));
	PDF_delete(p);
	return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
	const int pages = argc == 4 ? std::atoi(argv[2]) : 0;
	if (pages <= 0) {
		std::fprintf(stderr, "usage: bench_peers job <pages> <folder> | bench_peers kit <pages> <out.pdf>\n");
		return 2;
	}
	const std::string mode = argv[1], target = argv[3];
	const std::vector<column> cols = job(pages);
	if (mode == "kit")
		return kit(cols, target);
	if (mode != "job")
		return 2;
	const std::string base = target + "/job" + std::to_string(pages);
	return write(base + ".vezi", vezi(cols, pages)) && write(base + ".fo", fo(cols)) && write(base + ".html", html(cols))
		? 0
		: 1;
}
