// Stream compression: every stream the kit writes is deflated once per
// write, also when the file is linearized (optimize) and when page content
// is spilled, and the writer copies the compressed bytes as they stand;
// pages that are mostly paths are deflated as such. The output is checked
// with qpdf, pdfinfo and pdftotext.

#include "pdfkit/kit_deflate.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// Pages of text in an embedded font, a template drawn on each page; the
// number of deflate calls the document took.
uint64_t write_document(const std::string& path, const std::string& docopts, int level, int pages)
{
	const uint64_t before = pdfkit::deflate_calls();
	PDF* p = PDF_new();
	PDF_begin_document(p, path.c_str(), 0, docopts.c_str());
	PDF_set_option(p, ("compress=" + std::to_string(level)).c_str());
	int font = PDF_load_font(p, kSerif, 0, "unicode", "embedding");
	int tpl = PDF_begin_template_ext(p, 50, 20, "");
	PDF_rect(p, 0, 0, 50, 20);
	PDF_stroke(p);
	PDF_end_template_ext(p, 0, 0);
	for (int i = 1; i <= pages; ++i) {
		PDF_begin_page_ext(p, 300, 400, "");
		PDF_setfont(p, font, 11);
		for (int line = 0; line < 20; ++line) {
			PDF_set_text_pos(p, 20, 360 - line * 14);
			PDF_show(p, ("page " + std::to_string(i) + " line " + std::to_string(line) + " words").c_str());
		}
		PDF_fit_image(p, tpl, 200, 20, "");
		PDF_end_page_ext(p, "");
	}
	PDF_end_document(p, "");
	PDF_delete(p);
	return pdfkit::deflate_calls() - before;
}

// The object numbers of the streams in the file that are not qpdf's own
// (the hint stream of a linearized file), each with its /Filter.
std::vector<std::pair<int, std::string>> streams_of(const std::string& path)
{
	std::string json = kittest::run_ok({ "qpdf", "--json=2", "--json-key=qpdf", path });
	std::vector<std::pair<int, std::string>> out;
	// "obj:N 0 R": { "stream": { "dict": { ... } } }
	std::regex object("\"obj:([0-9]+) 0 R\": \\{\\s*\"stream\": \\{\\s*\"dict\": \\{([^}]*)\\}");
	for (std::sregex_iterator it(json.begin(), json.end(), object), end; it != end; ++it) {
		const std::string dict = (*it)[2];
		if (dict.find("\"/S\"") != std::string::npos)
			continue;  // the hint stream qpdf makes for a linearized file
		std::smatch filter;
		std::regex_search(dict, filter, std::regex("\"/Filter\": \"(/[A-Za-z]+)\""));
		out.emplace_back(std::stoi((*it)[1]), filter.empty() ? std::string() : filter[1].str());
	}
	return out;
}

std::string stream_data(const std::string& path, int obj, const char* which)
{
	return kittest::run_ok({ "qpdf", path, "--show-object=" + std::to_string(obj), which });
}

// The sides of a ruled table's cells as the program draws them: in each
// row the left and right sides of every cell (a side two cells share is
// drawn twice), then their tops and bottoms; rows rows of cols cells.
template <class Line>
void ruled_cells(int rows, int cols, double top, Line line)
{
	for (int r = 0; r < rows; ++r) {
		const double t = top + r * 19.1719, b = t + 19.1719;
		for (int c = 0; c < cols; ++c) {
			const double l = 50.25 + c * 60;
			line(l, t, l, b);
			line(l + 60, t, l + 60, b);
		}
		for (int c = 0; c < cols; ++c) {
			const double l = 50.25 + c * 60;
			line(l, t, l + 60, t);
			line(l, b, l + 60, b);
		}
	}
}

std::string zlib_deflate(const std::string& data, int level)
{
	uLongf z = compressBound(static_cast<uLong>(data.size()));
	std::string out(z, '\0');
	EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &z, reinterpret_cast<const Bytef*>(data.data()),
				  data.size(), level),
		Z_OK);
	out.resize(z);
	return out;
}

// packed inflated by zlib (size: the inflated size expected).
std::string inflated(const std::string& packed, size_t size)
{
	std::string back(size + 16, '\0');
	uLongf n = back.size();
	EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &n, reinterpret_cast<const Bytef*>(packed.data()),
				  packed.size()),
		Z_OK);
	back.resize(n);
	return back;
}

TEST(PdfkitCompress, EachStreamDeflatedOncePerWrite)
{
	struct row {
		const char* opts;
		int level;
	} rows[] = {
		{ "optimize=true", 9 },
		{ "optimize=false", 9 },
		{ "optimize=true spillthreshold=0", 9 },
		{ "optimize=true spillthreshold=3000", 6 },
		{ "optimize=true", 1 },
	};
	const int pages = 7;
	for (const row& r : rows) {
		SCOPED_TRACE(std::string(r.opts) + " compress=" + std::to_string(r.level));
		kittest::tempdir dir;
		const std::string out = dir.file("once.pdf");
		const uint64_t calls = write_document(out, r.opts, r.level, pages);
		std::string check = kittest::run_ok({ "qpdf", "--check", out });
		EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
		EXPECT_NE(kittest::run_ok({ "pdfinfo", out }).find("Pages:           7"), std::string::npos);
		std::string text = kittest::run_ok({ "pdftotext", out, "-" });
		EXPECT_NE(text.find("page 7 line 19 words"), std::string::npos);
		// Every stream of the file is compressed, and each was deflated
		// exactly once: the pages, the template, the font program and its
		// ToUnicode map, and no call besides.
		const auto streams = streams_of(out);
		EXPECT_GE(streams.size(), static_cast<size_t>(pages + 3));
		for (const auto& [obj, filter] : streams)
			EXPECT_EQ(filter, "/FlateDecode") << "object " << obj;
		EXPECT_EQ(calls, streams.size());
		// The written bytes are the kit's own deflate of the content: the
		// writer neither inflated nor deflated them again.
		for (const auto& [obj, filter] : streams) {
			const std::string raw = stream_data(out, obj, "--raw-stream-data");
			const std::string plain = stream_data(out, obj, "--filtered-stream-data");
			EXPECT_EQ(raw, pdfkit::deflate_bytes(plain, r.level)) << "object " << obj;
		}
	}
}

TEST(PdfkitCompress, LevelZeroWritesPlainStreams)
{
	kittest::tempdir dir;
	const std::string out = dir.file("plain.pdf");
	EXPECT_EQ(write_document(out, "optimize=true", 0, 2), 0u);
	for (const auto& [obj, filter] : streams_of(out))
		EXPECT_EQ(filter, "") << "object " << obj;
	EXPECT_NE(kittest::run_ok({ "pdftotext", out, "-" }).find("page 2 line 19 words"), std::string::npos);
}

TEST(PdfkitCompress, DeflatedDataInflatesToItsInput)
{
	// Levels 1 to 9 (two libraries make them), for text and for paths:
	// zlib streams (header byte 0x78) that zlib inflates to the input; the
	// high levels no larger than zlib makes at that level, and for text 9
	// the smallest.
	std::string text;
	for (int i = 0; i < 2000; ++i)
		text += "BT /F0 10 Tf 1 0 0 -1 56.693 " + std::to_string(i) + " Tm [<00560053>-68.59<0044>] TJ ET\n";
	std::string paths;
	char line[96];
	ruled_cells(200, 5, 60, [&](double x1, double y1, double x2, double y2) {
		paths.append(line,
			static_cast<size_t>(std::snprintf(line, sizeof line, "%.4g %.6g m\n%.4g %.6g l\nS\n", x1, y1, x2, y2)));
	});
	const struct {
		const std::string& data;
		pdfkit::deflate_content content;
	} rows[] = { { text, pdfkit::deflate_content::any }, { paths, pdfkit::deflate_content::paths } };
	for (const auto& r : rows) {
		SCOPED_TRACE(r.content == pdfkit::deflate_content::paths ? "paths" : "text");
		size_t best = r.data.size();
		for (int level = 1; level <= 9; ++level) {
			SCOPED_TRACE(level);
			const std::string packed = pdfkit::deflate_bytes(r.data, level, r.content);
			ASSERT_GT(packed.size(), 2u);
			EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
			EXPECT_LT(packed.size(), r.data.size() / 4);
			EXPECT_EQ(inflated(packed, r.data.size()), r.data);
			if (level == 9 && r.content == pdfkit::deflate_content::any) {
				EXPECT_LE(packed.size(), best);
			}
			if (level >= 7) {
				EXPECT_LE(packed.size(), zlib_deflate(r.data, level).size());
			}
			best = std::min(best, packed.size());
		}
	}
}

TEST(PdfkitCompress, PagesOfPathsTakeTheirOwnDeflater)
{
	// A page of a ruled table's sides (most of its bytes paths), a page of
	// text and a page of both where the text has half of the bytes: the
	// first is deflated as paths, the others as any content. Each page's
	// stream inflates to its content (qpdf), and the ruled page is no
	// larger than zlib's 9 makes it.
	kittest::tempdir dir;
	const std::string out = dir.file("paths.pdf");
	PDF* p = PDF_new();
	PDF_begin_document(p, out.c_str(), 0, "optimize=false");
	PDF_set_option(p, "compress=9");
	const int font = PDF_load_font(p, kSerif, 0, "unicode", "embedding");
	auto side = [&](double x1, double y1, double x2, double y2) {
		PDF_moveto(p, x1, y1);
		PDF_lineto(p, x2, y2);
		PDF_stroke(p);
	};
	auto text = [&](int lines) {
		PDF_setfont(p, font, 10);
		for (int i = 0; i < lines; ++i) {
			PDF_set_text_pos(p, 20, 380 - (i % 40) * 9);
			PDF_show(p, ("row " + std::to_string(i) + " of the price list, item " + std::to_string(i * 7)).c_str());
		}
	};
	PDF_begin_page_ext(p, 400, 600, "");
	ruled_cells(20, 5, 60, side);
	PDF_end_page_ext(p, "");
	PDF_begin_page_ext(p, 400, 600, "");
	text(120);
	PDF_end_page_ext(p, "");
	PDF_begin_page_ext(p, 400, 600, "");
	ruled_cells(6, 5, 60, side);
	text(60);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	EXPECT_NE(kittest::run_ok({ "qpdf", "--check", out }).find("No syntax or stream encoding errors found"),
		std::string::npos);
	// The content stream of each page, in page order.
	const std::string pages = kittest::run_ok({ "qpdf", "--show-pages", out });
	std::vector<int> contents;
	const std::regex content("content:\\s+([0-9]+) 0 R");
	for (std::sregex_iterator it(pages.begin(), pages.end(), content), end; it != end; ++it)
		contents.push_back(std::stoi((*it)[1]));
	ASSERT_EQ(contents.size(), 3u);
	const pdfkit::deflate_content kinds[3] = { pdfkit::deflate_content::paths, pdfkit::deflate_content::any,
		pdfkit::deflate_content::any };
	for (size_t i = 0; i < 3; ++i) {
		SCOPED_TRACE("page " + std::to_string(i + 1));
		const int obj = contents[i];
		const std::string raw = stream_data(out, obj, "--raw-stream-data");
		const std::string plain = stream_data(out, obj, "--filtered-stream-data");
		EXPECT_EQ(raw, pdfkit::deflate_bytes(plain, 9, kinds[i]));
		if (i == 0) {
			// The two deflaters differ on it, and the one taken is no
			// larger than zlib's best.
			EXPECT_NE(raw, pdfkit::deflate_bytes(plain, 9));
			EXPECT_LE(raw.size(), zlib_deflate(plain, 9).size());
		}
	}
}

TEST(PdfkitCompress, QueueGivesEveryItemBackInOrder)
{
	// Patterns of handing in and taking back: one at a time (the worker
	// asleep, fewer items than wake it), as many as wake it and more, and a
	// queue ended with items still in it.
	auto item = [](int i) { return "item " + std::to_string(i) + std::string(static_cast<size_t>(i % 5) * 300, 'x'); };
	const std::vector<std::vector<int>> rounds = { { 1, 1, 1, 1 }, { 2, 2, 1 }, { 3, 3, 3 }, { 7, 2, 5 }, { 12 } };
	for (const std::vector<int>& pushes : rounds) {
		pdfkit::deflate_queue queue;
		int handed = 0, taken = 0;
		for (int n : pushes) {
			for (int k = 0; k < n; ++k, ++handed)
				queue.push(item(handed), 1 + handed % 9);
			// Half of what waits is taken back now, the rest with the next
			// round.
			for (size_t k = (queue.pending() + 1) / 2; k > 0; --k, ++taken)
				EXPECT_EQ(inflated(queue.pop(), item(taken).size()), item(taken));
		}
		while (queue.pending() > 0) {
			EXPECT_EQ(inflated(queue.pop(), item(taken).size()), item(taken));
			++taken;
		}
		EXPECT_EQ(taken, handed);
	}
	// Ended with items waiting: the destructor neither waits for them nor
	// hangs.
	pdfkit::deflate_queue left;
	for (int i = 0; i < 5; ++i)
		left.push(item(i), 9);
	EXPECT_EQ(inflated(left.pop(), item(0).size()), item(0));
}

}  // namespace
