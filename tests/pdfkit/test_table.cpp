// Tables of the PDF kit: rows continued over boxes with the header repeated,
// join groups, return words, growing rows, blind fits, grid info keys, cell
// fills (pixel probes through pdftoppm), the error of a box too small for
// one body row, rows split over boxes, the ruling lines of "stroke" and the
// text heights handed in for cells measured by their caller. Text
// is read back with pdftotext.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

const char* kText = "encoding=unicode textformat=utf8 fontname={Helvetica} fontsize=9";

std::string page_text(const std::string& pdf, int page)
{
	return kittest::run_ok({ "pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-" });
}

// Words of a text in order.
std::vector<std::string> words(const std::string& text)
{
	std::istringstream in(text);
	std::vector<std::string> out;
	std::string w;
	while (in >> w)
		out.push_back(w);
	return out;
}

// The colour of one pixel at 72 dpi (x, y from the top left corner).
std::vector<int> pixel(const std::string& pdf, int x, int y)
{
	std::string out = kittest::run_ok({ "pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-x", std::to_string(x),
		"-y", std::to_string(y), "-W", "1", "-H", "1", pdf });
	// "P6\n1 1\n255\n" and three bytes.
	if (out.size() < 3)
		return {};
	std::string rgb = out.substr(out.size() - 3);
	return { static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]), static_cast<unsigned char>(rgb[2]) };
}

struct table_doc {
	kittest::tempdir dir;
	std::string path = dir.file("table.pdf");
	PDF* p = PDF_new();
	table_doc()
	{
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, path.c_str(), 0, "");
	}
	~table_doc() { PDF_delete(p); }

	// 3 columns of 100, one header row and `rows` body rows of 20 points.
	int build(int rows, const std::function<std::string(int row, int col)>& extra = nullptr)
	{
		int tbl = -1;
		for (int r = 1; r <= rows + 1; ++r) {
			for (int c = 1; c <= 3; ++c) {
				std::string text = r == 1 ? "Head" + std::to_string(c)
										  : "R" + std::to_string(r - 1) + "C" + std::to_string(c);
				int tf = PDF_add_textflow(p, -1, text.c_str(), 0, kText);
				std::string opts = "colwidth=100 rowheight=20 margin=4 continuetextflow=true textflow=" +
						std::to_string(tf) + " fittextflow={firstlinedist=ascender verticalalign=top}";
				if (extra)
					opts += " " + extra(r, c);
				tbl = PDF_add_table_cell(p, tbl, c, r, "", 0, opts.c_str());
			}
		}
		return tbl;
	}
};

TEST(PdfkitTable, RowsOverBoxes)
{
	struct row {
		const char* name;
		std::function<std::string(int, int)> extra;
		std::vector<double> heights;          // of the consecutive boxes
		std::vector<std::string> answers;
		std::vector<int> lastBodyRow;         // kit row numbers, header counted
	};
	const std::vector<row> rows = {
		{ "plain", nullptr, { 500, 500 }, { "_boxfull", "_stop" }, { 25, 41 } },
		{ "join group over the box end",
				[](int r, int) { return r >= 24 && r <= 27 ? std::string("rowjoingroup=g1") : std::string(); },
				{ 500, 500 }, { "_boxfull", "_stop" }, { 23, 41 } },
		{ "return word", [](int r, int c) { return r == 10 && c == 1 ? std::string("return={eStartNextFrame_10}") : std::string(); },
				{ 500, 500, 500 }, { "eStartNextFrame_10", "_boxfull", "_stop" }, { 10, 34, 41 } },
		{ "three boxes", nullptr, { 300, 300, 300 }, { "_boxfull", "_boxfull", "_stop" }, { 15, 29, 41 } },
	};
	for (const row& r : rows) {
		table_doc d;
		int tbl = d.build(40, r.extra);
		std::vector<std::string> seen;
		for (size_t i = 0; i < r.heights.size(); ++i) {
			PDF_begin_page_ext(d.p, 595, 842, "");
			// A blind fit first: the same answer, nothing drawn; rewind=-1 repeats it.
			std::string blind = PDF_fit_table(d.p, tbl, 50, 50 + r.heights[i], 350, 50,
					"header=1 footer=0 stroke={{line=frame linewidth=0.0} {line=other linewidth=0.0}} blind");
			int blindLast = static_cast<int>(PDF_info_table(d.p, tbl, "lastbodyrow"));
			EXPECT_EQ(blindLast, r.lastBodyRow[i]) << r.name;
			std::string answer = PDF_fit_table(d.p, tbl, 50, 50 + r.heights[i], 350, 50, "header=1 rewind=-1");
			EXPECT_EQ(answer, r.answers[i]) << r.name << ", box " << i;
			EXPECT_EQ(PDF_info_table(d.p, tbl, "lastbodyrow"), r.lastBodyRow[i]) << r.name << ", box " << i;
			EXPECT_EQ(PDF_info_table(d.p, tbl, "firstbodyrow"), i == 0 ? 2 : r.lastBodyRow[i - 1] + 1) << r.name;
			EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, "xvertline0"), 50);
			EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, "xvertline3"), 350);
			EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, "yhorline0"), 50);
			int first = static_cast<int>(PDF_info_table(d.p, tbl, "firstbodyrow"));
			EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, ("yhorline" + std::to_string(first - 1)).c_str()), 70);
			EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, "y1"),
					50 + 20.0 * (1 + r.lastBodyRow[i] - first + 1));
			EXPECT_EQ(blind, answer) << r.name;
			PDF_end_page_ext(d.p, "");
		}
		PDF_delete_table(d.p, tbl, "");
		EXPECT_THROW(PDF_info_table(d.p, tbl, "y1"), pdfkit::error);
		PDF_end_document(d.p, "");
		// Every box starts with the header; the body rows come once, in order.
		std::vector<std::string> body;
		for (size_t i = 0; i < r.heights.size(); ++i) {
			std::vector<std::string> w = words(page_text(d.path, static_cast<int>(i) + 1));
			ASSERT_GE(w.size(), 3u) << r.name;
			EXPECT_EQ(w[0] + w[1] + w[2], "Head1Head2Head3") << r.name << ", page " << i + 1;
			body.insert(body.end(), w.begin() + 3, w.end());
		}
		ASSERT_EQ(body.size(), 120u) << r.name;
		for (int k = 0; k < 120; ++k)
			EXPECT_EQ(body[static_cast<size_t>(k)], "R" + std::to_string(k / 3 + 1) + "C" + std::to_string(k % 3 + 1))
					<< r.name;
	}
}

// Cells repeating the options of the cell before, or of one further back,
// each keep their own text and take their own sizes.
TEST(PdfkitTable, RepeatedCellOptions)
{
	table_doc d;
	const double heights[] = { 20, 30, 30, 20, 30 };
	int tbl = -1;
	for (int r = 1; r <= 5; ++r)
		for (int c = 1; c <= 3; ++c) {
			const std::string text = "r" + std::to_string(r) + "c" + std::to_string(c);
			std::string opts = "colwidth=100 margin=2 rowheight=" + std::to_string(heights[r - 1]) +
					" fittextline={" + kText + "}";
			if (c == 3) {
				// The same options with a flow of its own, handed in.
				const int tf = PDF_add_textflow(d.p, -1, text.c_str(), 0, kText);
				opts += " textflow=" + std::to_string(tf);
			}
			tbl = PDF_add_table_cell(d.p, tbl, c, r, c == 3 ? "" : text.c_str(), 0, opts.c_str());
		}
	PDF_begin_page_ext(d.p, 595, 842, "");
	EXPECT_EQ(std::string(PDF_fit_table(d.p, tbl, 50, 800, 350, 50, "header=0")), "_stop");
	double y = 50;
	for (int r = 1; r <= 5; ++r) {
		y += heights[r - 1];
		EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, ("yhorline" + std::to_string(r)).c_str()), y) << r;
	}
	PDF_end_page_ext(d.p, "");
	PDF_end_document(d.p, "");
	std::vector<std::string> w = words(page_text(d.path, 1));
	ASSERT_EQ(w.size(), 15u);
	for (int k = 0; k < 15; ++k)
		EXPECT_EQ(w[static_cast<size_t>(k)], "r" + std::to_string(k / 3 + 1) + "c" + std::to_string(k % 3 + 1));
}

TEST(PdfkitTable, GrowingRowsFillsAndErrors)
{
	table_doc d;
	PDF* p = d.p;
	// Row 2 grows with a long text; cell (1, 3) is filled red.
	std::string longText;
	for (int i = 0; i < 40; ++i)
		longText += "growing ";
	int tbl = -1;
	for (int r = 1; r <= 3; ++r) {
		for (int c = 1; c <= 2; ++c) {
			int tf = PDF_add_textflow(p, -1, r == 2 && c == 2 ? longText.c_str() : "cell", 0, kText);
			std::string opts = "colwidth=120 rowheight=20 margin=3 textflow=" + std::to_string(tf);
			if (r == 3 && c == 1)
				opts += " matchbox={name=cell_fill fillcolor={rgb 1 0 0}}";
			tbl = PDF_add_table_cell(p, tbl, c, r, "", 0, opts.c_str());
		}
	}
	PDF_begin_page_ext(p, 595, 842, "");
	EXPECT_STREQ(PDF_fit_table(p, tbl, 100, 700, 340, 100, ""), "_stop");
	double grown = PDF_info_table(p, tbl, "yhorline2") - PDF_info_table(p, tbl, "yhorline1");
	EXPECT_GT(grown, 60);
	EXPECT_EQ(PDF_info_table(p, tbl, "yhorline1"), 120);
	// The cell's matchbox is the cell.
	EXPECT_EQ(PDF_info_matchbox(p, "cell_fill", 0, 1, "exists"), 1);
	EXPECT_DOUBLE_EQ(PDF_info_matchbox(p, "cell_fill", 0, 1, "x1"), 100);
	EXPECT_DOUBLE_EQ(PDF_info_matchbox(p, "cell_fill", 0, 1, "x3"), 220);
	EXPECT_DOUBLE_EQ(PDF_info_matchbox(p, "cell_fill", 0, 1, "y3"), 120 + grown);
	EXPECT_DOUBLE_EQ(PDF_info_matchbox(p, "cell_fill", 0, 1, "y1"), 140 + grown);
	double fillY = 130 + grown;

	// A row taller than the box is the kit's error 3425.
	int big = PDF_add_table_cell(p, -1, 1, 1, "", 0, "colwidth=100 rowheight=300");
	try {
		PDF_fit_table(p, big, 100, 300, 200, 100, "");
		ADD_FAILURE() << "a row taller than the box was placed";
	} catch (const pdfkit::error& e) {
		EXPECT_EQ(e.errnum(), 3425);
		EXPECT_STREQ(e.apiname(), "PDF_fit_table");
		EXPECT_EQ(std::string(e.what()).rfind("Calculated table height 300", 0), 0u) << e.what();
	}
	// The header alone with a join group that does not fit is the same error.
	int grouped = -1;
	for (int r = 1; r <= 4; ++r)
		grouped = PDF_add_table_cell(p, grouped, 1, r, "", 0, "colwidth=50 rowheight=30 rowjoingroup=all");
	EXPECT_THROW(PDF_fit_table(p, grouped, 300, 200, 400, 100, "header=1"), pdfkit::error);
	EXPECT_EQ(PDF_get_errnum(p), 3425);
	EXPECT_THROW(PDF_add_table_cell(p, -1, 0, 1, "", 0, ""), pdfkit::error);
	EXPECT_THROW(PDF_add_table_cell(p, -1, 1, 1, "", 0, "textflow=999"), pdfkit::error);
	EXPECT_THROW(PDF_info_table(p, tbl, "nothing"), pdfkit::error);
	// Keywords near the numbered ones: their answers or messages.
	struct keyword {
		const char* key;
		const char* message;  // null: answered
	};
	const keyword keywords[] = {
		{ "yhorline000000003", nullptr },
		{ "xvertline2", nullptr },
		{ "x4", nullptr },
		{ "yhorline", "Unknown keyword 'yhorline' for table information" },
		{ "yhorline0000000003", "Unknown keyword 'yhorline0000000003' for table information" },
		{ "yhorline1x", "Unknown keyword 'yhorline1x' for table information" },
		{ "xvertline9", "Table has no vertical line 9" },
		{ "yhorline9", "Horizontal line 9 was not placed in the last fit" },
		{ "x5", "Unknown keyword 'x5' for table information" },
		{ "Width", "Unknown keyword 'Width' for table information" },
	};
	for (const keyword& k : keywords) {
		if (!k.message) {
			EXPECT_NO_THROW(PDF_info_table(p, tbl, k.key)) << k.key;
			continue;
		}
		try {
			PDF_info_table(p, tbl, k.key);
			ADD_FAILURE() << k.key << " was answered";
		} catch (const pdfkit::error& e) {
			EXPECT_STREQ(e.what(), k.message) << k.key;
		}
	}
	EXPECT_EQ(PDF_info_table(p, tbl, "yhorline000000003"), PDF_info_table(p, tbl, "yhorline3"));
	// A cell with text of its own.
	int own = PDF_add_table_cell(p, -1, 1, 1, "Own text", 0, "colwidth=100 rowheight=20 fittextline={fontname=Helvetica fontsize=10}");
	EXPECT_STREQ(PDF_fit_table(p, own, 100, 800, 200, 750, ""), "_stop");
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");

	std::vector<int> red = pixel(d.path, 160, static_cast<int>(fillY));
	ASSERT_EQ(red.size(), 3u);
	EXPECT_GT(red[0], 200);
	EXPECT_LT(red[1], 60);
	std::vector<int> white = pixel(d.path, 300, static_cast<int>(fillY));
	ASSERT_EQ(white.size(), 3u);
	EXPECT_GT(white[1], 200);
	std::string text = page_text(d.path, 1);
	EXPECT_NE(text.find("Own text"), std::string::npos);
	EXPECT_EQ(words(text).size(), 5u + 40u + 1u + 1u);
}

}  // namespace

namespace {

// Words with their boxes from pdftotext -bbox (points, origin top left).
struct placed_word {
	std::string text;
	int page;
	double x0, y0, x1, y1;
};

std::vector<placed_word> placed_words(const table_doc& d)
{
	std::string html = d.dir.file("words.html");
	kittest::run_ok({ "pdftotext", "-bbox", d.path, html });
	std::ifstream in(html, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	std::string out = ss.str();
	std::vector<placed_word> words;
	int page = 0;
	auto attr = [&](size_t from, const char* name) {
		size_t a = out.find(std::string(name) + "=\"", from);
		return std::stod(out.substr(a + strlen(name) + 2));
	};
	for (size_t pos = 0; pos < out.size();) {
		size_t pg = out.find("<page ", pos), w = out.find("<word ", pos);
		if (pg == std::string::npos && w == std::string::npos)
			break;
		if (pg < w) {
			++page;
			pos = pg + 6;
			continue;
		}
		size_t gt = out.find('>', w), end = out.find("</word>", w);
		words.push_back({ out.substr(gt + 1, end - gt - 1), page, attr(w, "xMin"), attr(w, "yMin"), attr(w, "xMax"),
			attr(w, "yMax") });
		pos = end + 7;
	}
	return words;
}

std::string numbered(const char* prefix, int count)
{
	std::string s;
	char buf[16];
	for (int i = 1; i <= count; ++i) {
		snprintf(buf, sizeof(buf), "%s%03d", prefix, i);
		s += (i > 1 ? " " : "") + std::string(buf);
	}
	return s;
}

}  // namespace

TEST(PdfkitTable, SplitRows)
{
	// Two columns of 150: a header row, a short row, row 3 with a long text
	// (words w001 ...) in column 1, a short last row. Short rows are 20 high.
	struct row {
		const char* name;
		int words;             // in the long cell
		bool longContinues;    // continuetextflow of row 3
		double longRowheight;  // 0: as high as its text
		double boxHeight;
		std::vector<std::string> answers;
		std::vector<std::pair<int, int>> bodyRows;  // firstbodyrow, lastbodyrow per box
	};
	const std::vector<row> rows = {
		{ "a long row goes on in the next box", 150, true, 0, 200, { "_boxfull", "_stop" }, { { 2, 3 }, { 3, 4 } } },
		{ "without continuetextflow the row moves whole", 90, false, 0, 200,
				{ "_boxfull", "_boxfull", "_stop" }, { { 2, 2 }, { 3, 3 }, { 4, 4 } } },
		{ "with it the same row is split", 90, true, 0, 200, { "_boxfull", "_stop" }, { { 2, 3 }, { 3, 4 } } },
		{ "a row taller than every box runs over several", 150, true, 0, 100,
				{ "_boxfull", "_boxfull", "_boxfull", "_boxfull", "_stop" },
				{ { 2, 3 }, { 3, 3 }, { 3, 3 }, { 3, 3 }, { 4, 4 } } },
		{ "a high row whose text fits moves whole", 3, true, 120, 140,
				{ "_boxfull", "_boxfull", "_stop" }, { { 2, 2 }, { 3, 3 }, { 4, 4 } } },
		{ "a high row first in its box is split", 3, true, 150, 100,
				{ "_boxfull", "_boxfull", "_boxfull", "_stop" }, { { 2, 2 }, { 3, 3 }, { 3, 3 }, { 4, 4 } } },
	};
	const char* kMono = "encoding=unicode textformat=utf8 fontname={Courier} fontsize=9";
	for (const row& r : rows) {
		table_doc d;
		PDF* p = d.p;
		int tbl = -1;
		for (int rr = 1; rr <= 4; ++rr) {
			for (int c = 1; c <= 2; ++c) {
				bool isLong = rr == 3 && c == 1;
				std::string text = isLong ? numbered("w", r.words) : "r" + std::to_string(rr) + "c" + std::to_string(c);
				int tf = PDF_add_textflow(p, -1, text.c_str(), 0, kMono);
				std::string opts = "colwidth=150 margin=4 textflow=" + std::to_string(tf) +
						" fittextflow={firstlinedist=ascender lastlinedist=0 verticalalign=top rewind=1}";
				if (rr == 3) {
					opts += r.longContinues ? " continuetextflow=true" : " continuetextflow=false";
					if (r.longRowheight > 0)
						opts += " rowheight=" + std::to_string(r.longRowheight);
				} else {
					opts += " continuetextflow=true rowheight=20";
				}
				tbl = PDF_add_table_cell(p, tbl, c, rr, "", 0, opts.c_str());
			}
		}
		for (size_t i = 0; i < r.answers.size(); ++i) {
			PDF_begin_page_ext(p, 595, 842, "");
			// Blind first: the same answer and rows; rewind=-1 then draws that fit.
			std::string blind = PDF_fit_table(p, tbl, 50, 50, 350, 50 + r.boxHeight, "header=1 blind");
			auto blindRows = std::make_pair(static_cast<int>(PDF_info_table(p, tbl, "firstbodyrow")),
					static_cast<int>(PDF_info_table(p, tbl, "lastbodyrow")));
			std::string answer = PDF_fit_table(p, tbl, 50, 50, 350, 50 + r.boxHeight, "header=1 rewind=-1");
			EXPECT_EQ(answer, r.answers[i]) << r.name << ", box " << i;
			EXPECT_EQ(blind, answer) << r.name << ", box " << i;
			auto got = std::make_pair(static_cast<int>(PDF_info_table(p, tbl, "firstbodyrow")),
					static_cast<int>(PDF_info_table(p, tbl, "lastbodyrow")));
			EXPECT_EQ(got, r.bodyRows[i]) << r.name << ", box " << i;
			EXPECT_EQ(blindRows, got) << r.name << ", box " << i;
			EXPECT_LE(PDF_info_table(p, tbl, "y1"), 50 + r.boxHeight + 1e-6) << r.name;
			PDF_end_page_ext(p, "");
		}
		PDF_end_document(p, "");

		// Every word once, in order, inside its box; the header on every page.
		std::vector<placed_word> words = placed_words(d);
		std::vector<placed_word> story;
		std::map<int, int> headers;
		for (auto& w : words) {
			EXPECT_GE(w.y0, 50 - 0.6) << r.name << ": " << w.text;
			EXPECT_LE(w.y1, 50 + r.boxHeight + 0.6) << r.name << ": " << w.text;
			if (w.text[0] == 'w') {
				EXPECT_LE(w.x1, 200.6) << r.name << ": " << w.text;
				story.push_back(w);
			}
			if (w.text == "r1c1")
				++headers[w.page];
		}
		EXPECT_EQ(headers.size(), r.answers.size()) << r.name;
		std::stable_sort(story.begin(), story.end(), [](const placed_word& a, const placed_word& b) {
			return a.page != b.page ? a.page < b.page : std::fabs(a.y0 - b.y0) > 1 ? a.y0 < b.y0 : a.x0 < b.x0;
		});
		std::string got, want = numbered("w", r.words);
		for (auto& w : story)
			got += (got.empty() ? "" : " ") + w.text;
		EXPECT_EQ(got, want) << r.name;
	}
}

namespace {

// The pixels of one page at 72 dpi.
struct raster {
	int width = 0, height = 0;
	std::string data;
	raster(const std::string& pdf, int page)
	{
		std::string out = kittest::run_ok({ "pdftoppm", "-r", "72", "-f", std::to_string(page), "-l",
			std::to_string(page), pdf });
		std::istringstream in(out);
		std::string magic;
		int maxval = 0;
		in >> magic >> width >> height >> maxval;
		in.get();
		data = out.substr(static_cast<size_t>(in.tellg()));
	}
	// True when the pixel at x, y (points from the top left) is inked.
	bool dark(int x, int y) const
	{
		size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
		if (at + 2 >= data.size())
			return false;
		return static_cast<unsigned char>(data[at]) < 160 || static_cast<unsigned char>(data[at + 1]) < 160 ||
				static_cast<unsigned char>(data[at + 2]) < 160;
	}
};

}  // namespace

TEST(PdfkitTable, StrokeLines)
{
	// Three columns of 100 from x 100, three rows of 40 from y 100; row 3
	// has one cell over columns 2 and 3. Grid lines: x 100 200 300 400,
	// y 100 140 180 220.
	struct probe {
		const char* name;
		int x, y;
	};
	const std::vector<probe> probes = {
		{ "top", 145, 100 }, { "left", 100, 160 }, { "bottom", 250, 220 }, { "right", 400, 160 },
		{ "vert1", 200, 120 }, { "vert2 row 2", 300, 160 }, { "vert2 in the spanning cell", 300, 200 },
		{ "hor1", 150, 140 }, { "hor2", 250, 180 }, { "dash on", 105, 100 }, { "dash off", 115, 100 },
	};
	struct row {
		const char* stroke;
		const char* fit;
		std::set<std::string> inked;
	};
	const std::vector<row> rows = {
		{ "{line=frame linewidth=4}", "header=1", { "top", "left", "bottom", "right", "dash on", "dash off" } },
		{ "{line=other linewidth=4}", "header=1",
				{ "top", "left", "bottom", "right", "vert1", "vert2 row 2", "hor1", "hor2", "dash on", "dash off" } },
		{ "{line=frame linewidth=0} {line=other linewidth=4 strokecolor={rgb 1 0 0}}", "header=1",
				{ "vert1", "vert2 row 2", "hor1", "hor2" } },
		{ "{line=vert1 linewidth=4} {line=hor2 linewidth=4}", "header=1", { "vert1", "hor2" } },
		{ "{line=header linewidth=4 dasharray={2 0}}", "header=1", { "hor1" } },
		{ "{line=footer linewidth=4}", "header=1 footer=1", { "hor2" } },
		{ "{line=vertother linewidth=4}", "header=1", { "left", "right", "vert1", "vert2 row 2" } },
		{ "{line=horother linewidth=4} {line=frame linewidth=0}", "header=1", { "hor1", "hor2" } },
		{ "{line=hor0 linewidth=4 dasharray={10 10}} {line=other linewidth=0}", "", { "top", "dash on" } },
		{ "{line=other linewidth=4} {line=vert2 linewidth=0} {line=hor2 linewidth=0}", "",
				{ "top", "left", "bottom", "right", "vert1", "hor1", "dash on", "dash off" } },
	};
	table_doc d;
	PDF* p = d.p;
	for (const row& r : rows) {
		int tbl = -1;
		for (int rr = 1; rr <= 3; ++rr)
			for (int c = 1; c <= 3; ++c)
				if (!(rr == 3 && c == 3))
					tbl = PDF_add_table_cell(p, tbl, c, rr, "", 0,
							("colwidth=100 rowheight=40" + std::string(rr == 3 && c == 2 ? " colspan=2" : "")).c_str());
		PDF_begin_page_ext(p, 595, 842, "");
		std::string opts = std::string(r.fit) + " stroke={" + r.stroke + "}";
		EXPECT_STREQ(PDF_fit_table(p, tbl, 100, 100, 400, 400, opts.c_str()), "_stop") << r.stroke;
		PDF_end_page_ext(p, "");
		PDF_delete_table(p, tbl, "");
	}
	int bad = PDF_add_table_cell(p, -1, 1, 1, "", 0, "colwidth=100 rowheight=40");
	PDF_begin_page_ext(p, 595, 842, "");
	for (const char* stroke : { "stroke={{line=diagonal linewidth=1}}", "stroke={{linewidth=1}}",
				 "stroke={{line=other linewidth=-1}}", "stroke={{line=vertx linewidth=1}}" })
		EXPECT_THROW(PDF_fit_table(p, bad, 100, 100, 400, 400, stroke), pdfkit::error) << stroke;
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");

	for (size_t i = 0; i < rows.size(); ++i) {
		raster img(d.path, static_cast<int>(i) + 1);
		ASSERT_GT(img.width, 400) << rows[i].stroke;
		for (const probe& pr : probes)
			EXPECT_EQ(img.dark(pr.x, pr.y), rows[i].inked.count(pr.name) == 1) << rows[i].stroke << ": " << pr.name;
		if (i == 2) {
			// The red of the stroke colour.
			size_t at = (static_cast<size_t>(120) * static_cast<size_t>(img.width) + 200) * 3;
			EXPECT_GT(static_cast<unsigned char>(img.data[at]), 200);
			EXPECT_LT(static_cast<unsigned char>(img.data[at + 1]), 60);
		}
	}
}

namespace {

// With releasetextflows a fit deletes the flows of the body rows earlier
// fits placed; the header's flows stay, the rows still to come keep theirs,
// and a freed handle is the next one a new flow takes (lowest first).
// Cells found by their place whatever the order they come in: each added
// once, then each added again at its place (replacing the first), in the
// orders of the table; the page shows the second texts row by row.
TEST(PdfkitTable, CellsReplacedInAnyOrder)
{
	const int rows = 4, cols = 3;
	using order = std::vector<std::pair<int, int>>;  // (row, col) from 1
	auto by_rows = [&](bool reversed) {
		order o;
		for (int r = 1; r <= rows; ++r)
			for (int c = 1; c <= cols; ++c)
				o.push_back({ r, c });
		if (reversed)
			std::reverse(o.begin(), o.end());
		return o;
	};
	auto by_cols = [&]() {
		order o;
		for (int c = 1; c <= cols; ++c)
			for (int r = 1; r <= rows; ++r)
				o.push_back({ r, c });
		return o;
	};
	// Rows in order, a cell of each row left out and added after the rest.
	auto gaps = [&]() {
		order o, late;
		for (int r = 1; r <= rows; ++r)
			for (int c = 1; c <= cols; ++c)
				(c == 1 + r % cols ? late : o).push_back({ r, c });
		o.insert(o.end(), late.begin(), late.end());
		return o;
	};
	struct row {
		const char* name;
		order first, second;
	};
	const std::vector<row> table = {
		{ "rows, then rows", by_rows(false), by_rows(false) },
		{ "rows, then reversed", by_rows(false), by_rows(true) },
		{ "reversed, then rows", by_rows(true), by_rows(false) },
		{ "columns, then columns", by_cols(), by_cols() },
		{ "gaps, then reversed", gaps(), by_rows(true) },
		{ "columns, then gaps", by_cols(), gaps() },
	};
	for (const row& t : table) {
		table_doc d;
		int tbl = -1;
		auto add = [&](const order& o, const char* prefix) {
			for (const auto& [r, c] : o) {
				const std::string text = prefix + std::to_string(r) + "c" + std::to_string(c);
				tbl = PDF_add_table_cell(d.p, tbl, c, r, text.c_str(), 0,
					(std::string("colwidth=100 rowheight=20 margin=2 fittextline={") + kText + "}").c_str());
			}
		};
		add(t.first, "old");
		add(t.second, "r");
		PDF_begin_page_ext(d.p, 595, 842, "");
		EXPECT_EQ(std::string(PDF_fit_table(d.p, tbl, 50, 800, 350, 50, "header=0")), "_stop") << t.name;
		EXPECT_DOUBLE_EQ(PDF_info_table(d.p, tbl, "y1"), 50 + 20.0 * rows) << t.name;
		PDF_end_page_ext(d.p, "");
		PDF_delete_table(d.p, tbl, "");
		PDF_end_document(d.p, "");
		std::vector<std::string> w = words(page_text(d.path, 1));
		ASSERT_EQ(w.size(), static_cast<size_t>(rows * cols)) << t.name;
		for (int k = 0; k < rows * cols; ++k)
			EXPECT_EQ(w[static_cast<size_t>(k)], "r" + std::to_string(k / cols + 1) + "c" + std::to_string(k % cols + 1))
				<< t.name;
	}
}

TEST(PdfkitTable, ReleasedFlowsOfPlacedRows)
{
	table_doc d;
	int tbl = d.build(40);
	// The handles of the cells in the order build made them: row by row.
	auto handle = [](int row, int col) { return (row - 1) * 3 + (col - 1); };
	PDF_begin_page_ext(d.p, 595, 842, "");
	EXPECT_EQ(std::string(PDF_fit_table(d.p, tbl, 50, 550, 350, 50, "header=1 releasetextflows")), "_boxfull");
	const int last = static_cast<int>(PDF_info_table(d.p, tbl, "lastbodyrow"));
	EXPECT_EQ(last, 25);
	PDF_end_page_ext(d.p, "");
	// Nothing placed earlier yet: every flow is still there.
	EXPECT_NO_THROW(PDF_info_textflow(d.p, handle(2, 1), "used"));
	PDF_begin_page_ext(d.p, 595, 842, "");
	EXPECT_EQ(std::string(PDF_fit_table(d.p, tbl, 50, 550, 350, 50, "header=1 releasetextflows")), "_stop");
	PDF_end_page_ext(d.p, "");
	EXPECT_THROW(PDF_info_textflow(d.p, handle(2, 1), "used"), pdfkit::error);
	EXPECT_THROW(PDF_info_textflow(d.p, handle(last, 3), "used"), pdfkit::error);
	EXPECT_NO_THROW(PDF_info_textflow(d.p, handle(1, 2), "used"));         // header
	EXPECT_NO_THROW(PDF_info_textflow(d.p, handle(last + 1, 1), "used"));  // placed by this fit
	EXPECT_EQ(PDF_add_textflow(d.p, -1, "new", 0, kText), handle(2, 1));
	// A cell added again at its place replaces the old one.
	int tf = PDF_add_textflow(d.p, -1, "Replaced", 0, kText);
	EXPECT_EQ(PDF_add_table_cell(d.p, tbl, 1, 1, "", 0,
				  ("colwidth=100 rowheight=20 margin=4 textflow=" + std::to_string(tf)).c_str()),
		tbl);
	PDF_begin_page_ext(d.p, 595, 842, "");
	PDF_fit_table(d.p, tbl, 50, 550, 350, 50, "header=1 rewind=1");
	PDF_end_page_ext(d.p, "");
	PDF_delete_table(d.p, tbl, "");
	PDF_end_document(d.p, "");
	std::vector<std::string> w = words(page_text(d.path, 3));
	ASSERT_GE(w.size(), 3u);
	EXPECT_EQ(w[0] + w[1] + w[2], "ReplacedHead2Head3");
	// The rows released before the rewind come back without text.
	EXPECT_EQ(std::count(w.begin(), w.end(), "R1C1"), 0);
}

// A cell spanning rows goes with the fit after the one that placed its last
// row, whichever box its first row stood in; the cells of a row, added in any
// order, are drawn in the order they came.
TEST(PdfkitTable, ReleasedFlowsOfSpanningCells)
{
	table_doc d;
	int tbl = -1;
	std::map<std::pair<int, int>, int> flowAt;
	// Rows 1 (header) to 31; column 1 of rows 10 and 11 is one cell, column
	// 2 of rows 19 to 21 another. Each row's cells come last column first.
	auto covered = [](int r, int c) { return (r == 11 && c == 1) || ((r == 20 || r == 21) && c == 2); };
	for (int r = 1; r <= 31; ++r)
		for (int c = 3; c >= 1; --c) {
			if (covered(r, c))
				continue;
			const std::string text = r == 1 ? "Head" + std::to_string(c) : "R" + std::to_string(r) + "C" + std::to_string(c);
			const int tf = PDF_add_textflow(d.p, -1, text.c_str(), 0, kText);
			flowAt[{ r, c }] = tf;
			std::string opts = "colwidth=100 rowheight=20 margin=4 continuetextflow=true textflow=" + std::to_string(tf) +
					" fittextflow={firstlinedist=ascender verticalalign=top}";
			if (r == 10 && c == 1)
				opts += " rowspan=2";
			if (r == 19 && c == 2)
				opts += " rowspan=3";
			tbl = PDF_add_table_cell(d.p, tbl, c, r, "", 0, opts.c_str());
		}
	// Boxes of 10 rows: the header and 9 body rows each.
	std::vector<int> lastRows;
	std::string answer = "_boxfull";
	for (int box = 0; box < 5 && answer == "_boxfull"; ++box) {
		PDF_begin_page_ext(d.p, 595, 842, "");
		answer = PDF_fit_table(d.p, tbl, 50, 250, 350, 50, "header=1 releasetextflows");
		lastRows.push_back(static_cast<int>(PDF_info_table(d.p, tbl, "lastbodyrow")));
		PDF_end_page_ext(d.p, "");
		if (box == 1) {
			// Rows 10 and 11 stand together in the second box; the fit of the
			// second box released the first box's rows only.
			EXPECT_THROW(PDF_info_textflow(d.p, flowAt[{ 9, 1 }], "used"), pdfkit::error);
			EXPECT_NO_THROW(PDF_info_textflow(d.p, flowAt[{ 10, 1 }], "used"));
		}
	}
	EXPECT_EQ(answer, "_stop");
	ASSERT_EQ(lastRows.size(), 4u);
	EXPECT_EQ(lastRows[0], 9);
	EXPECT_EQ(lastRows[1], 18);
	EXPECT_THROW(PDF_info_textflow(d.p, flowAt[{ 10, 1 }], "used"), pdfkit::error);
	EXPECT_THROW(PDF_info_textflow(d.p, flowAt[{ 19, 2 }], "used"), pdfkit::error);
	EXPECT_THROW(PDF_info_textflow(d.p, flowAt[{ 27, 2 }], "used"), pdfkit::error);
	EXPECT_NO_THROW(PDF_info_textflow(d.p, flowAt[{ 1, 2 }], "used"));
	PDF_delete_table(d.p, tbl, "");
	PDF_end_document(d.p, "");
	std::vector<std::string> body;
	for (int page = 1; page <= 4; ++page) {
		std::vector<std::string> w = words(page_text(d.path, page));
		ASSERT_GE(w.size(), 3u);
		EXPECT_EQ(w[0] + w[1] + w[2], "Head1Head2Head3") << page;
		body.insert(body.end(), w.begin() + 3, w.end());
	}
	std::vector<std::string> want;
	for (int r = 2; r <= 31; ++r)
		for (int c = 1; c <= 3; ++c)
			if (!covered(r, c))
				want.push_back("R" + std::to_string(r) + "C" + std::to_string(c));
	EXPECT_EQ(body, want);
}

}  // namespace

// Cells whose option texts repeat the last cell's but for the flow handle
// add as cells of texts read afresh (each made unlike the others by its
// spaces): handles at the end, in the middle, written with zeros in front,
// given twice (the last one holds), unknown handles, rows and columns.
TEST(PdfkitTable, CellsRepeatingTheLastOptionTextAddAsTextsReadEachTime)
{
	struct variant {
		const char* name;
		std::function<std::string(int tf, int r)> opts;
	};
	const std::vector<variant> variants = {
		{ "handle last",
				[](int tf, int r) {
					return "colwidth=100 rowheight=" + std::to_string(10 + r % 3 * 5) +
							" margin=3 continuetextflow=true textflow=" + std::to_string(tf);
				} },
		{ "handle in the middle",
				[](int tf, int) {
					return "colwidth=90 margin=2 continuetextflow=false textflow=" + std::to_string(tf) +
							" fittextflow={ firstlinedist=ascender lastlinedist=0 verticalalign=top rewind=1}";
				} },
		{ "zeros in front",
				[](int tf, int) { return "colwidth=80 margin=4 textflow=000" + std::to_string(tf) + " rowheight=12"; } },
		{ "handle twice",
				[](int tf, int) {
					return "colwidth=80 margin=4 textflow=" + std::to_string(tf + 1) + " rowheight=12 textflow=" +
							std::to_string(tf);
				} },
		{ "unknown handle",
				[](int tf, int r) {
					return "colwidth=80 margin=4 textflow=" + std::to_string(r == 3 ? tf + 500 : tf) + " rowheight=12";
				} },
	};
	for (const variant& v : variants) {
		SCOPED_TRACE(v.name);
		auto build = [&](bool fresh) {
			table_doc d;
			std::vector<std::string> seen;
			int tbl = -1, k = 0;
			for (int r = 1; r <= 6; ++r)
				for (int c = 1; c <= 3; ++c) {
					const std::string text = "r" + std::to_string(r) + "c" + std::to_string(c);
					const int tf = PDF_add_textflow(d.p, -1, (text + " " + text).c_str(), 0, kText);
					std::string opts = v.opts(tf, r);
					if (fresh)
						opts = std::string(static_cast<size_t>(++k), ' ') + opts;
					try {
						tbl = PDF_add_table_cell(d.p, tbl, c, r, "", 0, opts.c_str());
						seen.push_back(std::to_string(tbl));
					} catch (const pdfkit::error&) {
						seen.push_back(PDF_get_errmsg(d.p));
					}
				}
			seen.push_back(std::to_string(tbl));
			if (tbl == -1)
				return seen;
			PDF_begin_page_ext(d.p, 595, 842, "");
			seen.push_back(PDF_fit_table(d.p, tbl, 50, 800, 350, 50, "header=1"));
			for (int r = 0; r <= 6; ++r)
				seen.push_back(std::to_string(PDF_info_table(d.p, tbl, ("yhorline" + std::to_string(r)).c_str())));
			PDF_end_page_ext(d.p, "");
			PDF_end_document(d.p, "");
			for (const std::string& w : words(page_text(d.path, 1)))
				seen.push_back(w);
			return seen;
		};
		const std::vector<std::string> repeated = build(false);
		EXPECT_GT(repeated.size(), 26u) << v.name;
		EXPECT_EQ(repeated, build(true)) << v.name;
	}
}

// The tables of a document made one after the other, each deleted before
// the next, whose cells repeat the option texts of the table before: each
// table's cells add, fit and draw as cells whose lists are read afresh (each
// made unlike the one before by its spaces and its entries given again).
// Matchboxes, another list in between, a failing first cell and an unknown
// handle in a first cell.
TEST(PdfkitTable, TablesInARowAddTheirCellsAsTextsReadEachTime)
{
	struct variant {
		const char* name;
		// The options of table t's cell at row r, column c, for flow tf;
		// empty for a cell not added.
		std::function<std::string(int t, int r, int c, int tf)> opts;
	};
	const auto plain = [](int tf) {
		return "colwidth=60 rowheight=14 margin=3 continuetextflow=false textflow=" + std::to_string(tf) +
				" fittextflow={ firstlinedist=ascender lastlinedist=0 verticalalign=top rewind=1}";
	};
	const std::vector<variant> variants = {
		{ "same options", [&](int, int, int, int tf) { return plain(tf); } },
		{ "another list in the second table",
				[&](int t, int, int, int tf) {
					return t == 1 ? "colwidth=45 rowheight=20 margin=5 textflow=" + std::to_string(tf) : plain(tf);
				} },
		{ "matchboxes",
				[&](int t, int, int c, int tf) {
					return plain(tf) + (c == 2 || t == 1 ? " matchbox={fillcolor={rgb 1 0 0}}" : "");
				} },
		{ "a failing first cell",
				[&](int t, int r, int c, int tf) {
					return t == 1 && r == 1 && c == 1 ? "colwidth=-5 textflow=" + std::to_string(tf) : plain(tf);
				} },
		{ "an unknown handle first",
				[&](int t, int r, int c, int tf) { return plain(t == 2 && r == 1 && c == 1 ? tf + 500 : tf); } },
	};
	for (const variant& v : variants) {
		SCOPED_TRACE(v.name);
		auto build = [&](bool fresh) {
			table_doc d;
			std::vector<std::string> seen;
			int k = 0;
			PDF_begin_page_ext(d.p, 595, 842, "");
			for (int t = 0; t < 4; ++t) {
				int tbl = -1;
				for (int r = 1; r <= 3; ++r)
					for (int c = 1; c <= 2; ++c) {
						const std::string text = "t" + std::to_string(t) + "r" + std::to_string(r) + "c" + std::to_string(c);
						const int tf = PDF_add_textflow(d.p, -1, text.c_str(), 0, kText);
						std::string opts = v.opts(t, r, c, tf);
						if (fresh) {
							// Given two to four times (the last of each key holds):
							// no cell's list reads as the one before it.
							const std::string once = opts;
							++k;
							for (int n = 1; n < 2 + k % 3; ++n)
								opts += " " + once;
							opts = std::string(static_cast<size_t>(k), ' ') + opts;
						}
						try {
							tbl = PDF_add_table_cell(d.p, tbl, c, r, "", 0, opts.c_str());
							seen.push_back(std::to_string(tbl));
						} catch (const pdfkit::error&) {
							seen.push_back(PDF_get_errmsg(d.p));
							PDF_delete_textflow(d.p, tf);
						}
					}
				if (tbl == -1)
					continue;
				const double top = 40 + 180.0 * t;
				seen.push_back(PDF_fit_table(d.p, tbl, 50, top, 400, top + 170, ""));
				for (const char* key : { "width", "height", "yhorline1", "yhorline2" })
					seen.push_back(std::to_string(PDF_info_table(d.p, tbl, key)));
				PDF_delete_table(d.p, tbl, "");
			}
			PDF_end_page_ext(d.p, "");
			PDF_end_document(d.p, "");
			for (const std::string& w : words(page_text(d.path, 1)))
				seen.push_back(w);
			const kittest::graymap g = kittest::render(d.path, d.dir.file("page"));
			seen.push_back(std::to_string(g.width) + "x" + std::to_string(g.height));
			seen.emplace_back(g.pixels.begin(), g.pixels.end());
			return seen;
		};
		const std::vector<std::string> repeated = build(false);
		EXPECT_GT(repeated.size(), 30u);
		EXPECT_EQ(repeated, build(true));
	}
}

// A fit whose "stroke" entries draw no line (width 0) places and draws the
// table as a fit without "stroke": the same answers, grid and page, for
// header and footer rows, spans, rows continued over boxes and blind fits.
TEST(PdfkitTable, InvisibleRulesDrawAsNoRules)
{
	struct variant {
		const char* name;
		const char* fit;
		double boxHeight;
		std::function<std::string(int r, int c)> extra;
	};
	const std::vector<variant> variants = {
		{ "one box", "header=1", 400, nullptr },
		{ "header and footer", "header=1 footer=1", 400, nullptr },
		{ "spans", "header=1",
				400, [](int r, int c) { return r == 3 && c == 2 ? std::string("colspan=2") : std::string(); } },
		{ "over boxes", "header=1", 70, nullptr },
		{ "blind", "header=1 blind", 400, nullptr },
		{ "fills", "",
				400, [](int r, int) { return r % 2 ? std::string("matchbox={fillcolor={rgb 0 0 1}}") : std::string(); } },
	};
	for (const variant& v : variants) {
		SCOPED_TRACE(v.name);
		auto build = [&](const std::string& stroke) {
			table_doc d;
			std::vector<std::string> seen;
			const int tbl = d.build(4, v.extra);
			for (int box = 0; box < 3; ++box) {
				PDF_begin_page_ext(d.p, 595, 842, "");
				const std::string answer = PDF_fit_table(d.p, tbl, 50, 50, 350, 50 + v.boxHeight, (v.fit + stroke).c_str());
				seen.push_back(answer);
				for (const char* key : { "firstbodyrow", "lastbodyrow", "height", "yhorline1", "xvertline1" })
					seen.push_back(std::to_string(PDF_info_table(d.p, tbl, key)));
				PDF_end_page_ext(d.p, "");
				if (answer == "_stop")
					break;
			}
			PDF_delete_table(d.p, tbl, "");
			PDF_end_document(d.p, "");
			for (const std::string& w : words(kittest::run_ok({ "pdftotext", d.path, "-" })))
				seen.push_back(w);
			const kittest::graymap g = kittest::render(d.path, d.dir.file("page"));
			seen.push_back(std::to_string(g.width) + "x" + std::to_string(g.height));
			seen.emplace_back(g.pixels.begin(), g.pixels.end());
			return seen;
		};
		const std::vector<std::string> plain = build("");
		EXPECT_GE(plain.size(), 8u);
		EXPECT_EQ(build(" stroke={{line=frame linewidth=0.0} {line=other linewidth=0.0}}"), plain);
	}
}

TEST(PdfkitTable, FitListsTakenInTurnFitAsTheirOwnValues)
{
	// Fit lists of other header and footer rows, taken in turn (more of them
	// than a few, each handed in again): each fit places the rows its own
	// list asks for. A box of five rows of 20 points holds the header rows,
	// the footer rows and the body rows between them.
	table_doc d;
	const int tbl = d.build(6);
	PDF_begin_page_ext(d.p, 595, 842, "");
	for (int i = 0; i < 24; ++i) {
		const int header = i % 3, footer = i / 3 % 2;
		const std::string list = "header=" + std::to_string(header) + " footer=" + std::to_string(footer) +
				" rewind=1 blind" + std::string(static_cast<size_t>(i / 6 % 2), ' ');
		EXPECT_EQ(std::string(PDF_fit_table(d.p, tbl, 50, 50, 350, 150, list.c_str())), "_boxfull") << list;
		EXPECT_EQ(PDF_info_table(d.p, tbl, "firstbodyrow"), header + 1) << list;
		EXPECT_EQ(PDF_info_table(d.p, tbl, "lastbodyrow"), 5 - footer) << list;
	}
	// A value that does not read is told after the rows the list names.
	const struct {
		const char* list;
		const char* error;
	} bad[] = { { "header=9 blind releasetextflows=maybe", "name more rows" },
		{ "blind releasetextflows=maybe", "releasetextflows" }, { "header=0 blind releasetextflows=maybe", "releasetextflows" } };
	for (const auto& b : bad) {
		for (int again = 0; again < 2; ++again) {
			EXPECT_THROW(PDF_fit_table(d.p, tbl, 50, 50, 350, 150, b.list), pdfkit::error) << b.list;
			EXPECT_NE(std::string(PDF_get_errmsg(d.p)).find(b.error), std::string::npos)
					<< b.list << ": " << PDF_get_errmsg(d.p);
		}
	}
	PDF_end_page_ext(d.p, "");
	PDF_end_document(d.p, "");
}

TEST(PdfkitTable, ATableMadeAfterADeletedOneHasOnlyItsOwnLines)
{
	// A table made after one was fitted and deleted knows no line before its
	// own fit, and then the lines of its own rows (two rows of 30, one of 20,
	// placed from the top of the box down).
	table_doc d;
	PDF_begin_page_ext(d.p, 595, 842, "");
	const int first = d.build(6);
	EXPECT_EQ(std::string(PDF_fit_table(d.p, first, 50, 50, 350, 800, "header=1")), "_stop");
	EXPECT_DOUBLE_EQ(PDF_info_table(d.p, first, "yhorline7"), 190);
	PDF_delete_table(d.p, first, "");
	int next = -1;
	const double heights[] = { 30, 30, 20 };
	for (int r = 1; r <= 3; ++r)
		next = PDF_add_table_cell(d.p, next, 1, r, "", 0,
				("colwidth=80 rowheight=" + std::to_string(heights[r - 1])).c_str());
	for (const char* line : { "yhorline1", "yhorline4", "yhorline7" })
		EXPECT_THROW(PDF_info_table(d.p, next, line), pdfkit::error) << line;
	EXPECT_EQ(std::string(PDF_fit_table(d.p, next, 50, 50, 350, 800, "")), "_stop");
	const double lines[] = { 50, 80, 110, 130 };
	for (int k = 0; k < 4; ++k)
		EXPECT_DOUBLE_EQ(PDF_info_table(d.p, next, ("yhorline" + std::to_string(k)).c_str()), lines[k]) << k;
	EXPECT_THROW(PDF_info_table(d.p, next, "yhorline7"), pdfkit::error);
	PDF_end_page_ext(d.p, "");
	PDF_end_document(d.p, "");
}

// A cell's text height handed in for the width the kit lays its flow out at
// is the row's need: the true one draws the table as the kit's own measure
// does, another one sizes the row by it, and one for another width is not
// taken.
TEST(PdfkitTable, HandedCellMeasures)
{
	const std::string fit = "firstlinedist=ascender verticalalign=top";
	const char* wrapped = "one two three four five six seven eight nine ten eleven";
	struct variant {
		const char* name;
		bool hand;
		double width;   // below 0: the cell's layout width (92)
		double height;  // below 0: the flow's own text height
		bool sameAsMeasured;
	};
	const variant variants[] = {
		{ "measured by the kit", false, -1, -1, true },
		{ "the true height", true, -1, -1, true },
		{ "another height", true, -1, 50, false },
		{ "another width", true, 91, 50, true },
	};
	table_doc d;
	PDF* p = d.p;
	double measuredRow = 0;
	for (const variant& v : variants) {
		SCOPED_TRACE(v.name);
		int tbl = -1, first = -1;
		for (int r = 1; r <= 2; ++r)
			for (int c = 1; c <= 2; ++c) {
				const int tf = PDF_add_textflow(p, -1, r == 1 && c == 1 ? wrapped : "cell", 0, kText);
				if (first == -1)
					first = tf;
				const std::string opts = "colwidth=100 rowheight=10 margin=4 textflow=" + std::to_string(tf) +
						" fittextflow={" + fit + "}";
				tbl = PDF_add_table_cell(p, tbl, c, r, "", 0, opts.c_str());
			}
		// The caller's measure: a blind fit at the cell's width less its margins.
		EXPECT_STREQ(PDF_fit_textflow(p, first, 0, 0, 92, 1000, (fit + " blind rewind=1").c_str()), "_stop");
		const double th = PDF_info_textflow(p, first, "textheight");
		EXPECT_GT(th, 15);  // more than one line
		if (v.hand)
			PDF_set_table_cell_measure(p, tbl, 1, 1, v.width < 0 ? 92 : v.width, v.height < 0 ? th : v.height);
		PDF_begin_page_ext(p, 595, 842, "");
		EXPECT_STREQ(PDF_fit_table(p, tbl, 50, 50, 250, 450, ""), "_stop");
		const double row = PDF_info_table(p, tbl, "yhorline1") - PDF_info_table(p, tbl, "yhorline0");
		PDF_end_page_ext(p, "");
		if (measuredRow == 0)
			measuredRow = row;
		EXPECT_DOUBLE_EQ(row, v.sameAsMeasured ? measuredRow : 58);
		EXPECT_DOUBLE_EQ(measuredRow, th + 8);
		EXPECT_THROW(PDF_set_table_cell_measure(p, tbl, 3, 1, 92, th), pdfkit::error);
		EXPECT_THROW(PDF_set_table_cell_measure(p, tbl, 1, 1, -1, th), pdfkit::error);
		PDF_delete_table(p, tbl, "");
	}
	PDF_end_document(p, "");
	// Each word of a page where the others place it, but for the page
	// whose first row took another height (its second row lower).
	std::map<int, std::vector<std::pair<std::string, std::pair<double, double>>>> pages;
	for (const placed_word& w : placed_words(d))
		pages[w.page].push_back({ w.text, { w.x0, w.y0 } });
	ASSERT_EQ(pages.size(), 4u);
	EXPECT_GE(pages[1].size(), 14u);
	EXPECT_EQ(pages[2], pages[1]);
	EXPECT_NE(pages[3], pages[1]);
	EXPECT_EQ(pages[4], pages[1]);
}

// A measure handed in for the cell added last sizes that cell's row, as one
// for a cell added before does.
TEST(PdfkitTable, HandedMeasureOfTheLastCell)
{
	table_doc d;
	PDF* p = d.p;
	int tbl = -1;
	for (int r = 1; r <= 2; ++r)
		for (int c = 1; c <= 2; ++c) {
			const int tf = PDF_add_textflow(p, -1, "cell", 0, kText);
			const std::string opts = "colwidth=100 rowheight=10 margin=4 textflow=" + std::to_string(tf) +
					" fittextflow={firstlinedist=ascender verticalalign=top}";
			tbl = PDF_add_table_cell(p, tbl, c, r, "", 0, opts.c_str());
		}
	PDF_set_table_cell_measure(p, tbl, 2, 2, 92, 50);
	PDF_begin_page_ext(p, 595, 842, "");
	EXPECT_STREQ(PDF_fit_table(p, tbl, 50, 50, 250, 450, ""), "_stop");
	const double first = PDF_info_table(p, tbl, "yhorline1") - PDF_info_table(p, tbl, "yhorline0");
	const double second = PDF_info_table(p, tbl, "yhorline2") - PDF_info_table(p, tbl, "yhorline1");
	PDF_end_page_ext(p, "");
	EXPECT_DOUBLE_EQ(second, 58);
	EXPECT_LT(first, 58);
	PDF_delete_table(p, tbl, "");
	PDF_end_document(p, "");
}
