// Text flows of the PDF kit: answers of fits over several boxes, used,
// blind fits and rewind, matchboxes, marks and return words, justification,
// horizontal scaling, tabs (percentage rulers too), linespreadlimit, markup
// left as text, wraps and text on paths. Placement is checked
// with invariants read back by poppler's pdftotext (-bbox): every word placed
// once, in order, inside its box and off the wrap shapes.

// The kit's flow store too, with qpdf's headers beneath it as the kit is
// built (without qpdf's PointerHolder compatibility layer).
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include "pdfkit/kit_blocknumbers.h"
#include "pdfkit/kit_textflow.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace {

const char* kBase = "encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc";

struct word {
	double x0, y0, x1, y1;
	std::string text;
	int page;
};

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Words with their boxes (points, origin top left) from pdftotext -bbox.
std::vector<word> words_of(const kittest::tempdir& dir, const std::string& pdf)
{
	std::string html = dir.file("words.html");
	kittest::run_ok({ "pdftotext", "-bbox", pdf, html });
	std::string text = read_file(html);
	std::vector<word> out;
	int pageNo = 0;
	auto attr = [&](size_t from, const char* name) {
		size_t a = text.find(std::string(name) + "=\"", from);
		return std::stod(text.substr(a + strlen(name) + 2));
	};
	for (size_t pos = 0; pos < text.size();) {
		size_t pg = text.find("<page ", pos), w = text.find("<word ", pos);
		if (pg == std::string::npos && w == std::string::npos)
			break;
		if (pg < w) {
			++pageNo;
			pos = pg + 6;
			continue;
		}
		size_t gt = text.find('>', w), end = text.find("</word>", w);
		out.push_back({ attr(w, "xMin"), attr(w, "yMin"), attr(w, "xMax"), attr(w, "yMax"),
			text.substr(gt + 1, end - gt - 1), pageNo });
		pos = end + 7;
	}
	return out;
}

std::string page_text(const std::string& pdf, int page)
{
	return kittest::run_ok({ "pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-layout", pdf, "-" });
}

std::string squeeze(const std::string& s, bool dropHyphens)
{
	std::string out;
	for (size_t i = 0; i < s.size(); ++i) {
		unsigned char c = static_cast<unsigned char>(s[i]);
		if (c <= ' ' || (dropHyphens && c == '-'))
			continue;
		// The soft hyphen U+00AD (C2 AD) is no visible text.
		if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xAD) {
			++i;
			continue;
		}
		out += s[i];
	}
	return out;
}

struct box {
	double x0, y0, x1, y1;  // topdown: y0 top
	bool holds(const word& w, double tol = 0.6) const
	{
		return w.x0 >= x0 - tol && w.x1 <= x1 + tol && w.y0 >= y0 - tol && w.y1 <= y1 + tol;
	}
	bool overlaps(const word& w) const { return w.x0 < x1 - 0.01 && w.x1 > x0 + 0.01 && w.y0 < y1 - 0.01 && w.y1 > y0 + 0.01; }
};

using kittest::flow_of;
using kittest::kitdoc;

std::string story_words(int count)
{
	static const char* kWords[] = { "Lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
		"Gr\xC3\xBC\xC3\x9F" "e", "Stra\xC3\x9F" "e", "Typo\xC2\xAD" "gra\xC2\xAD" "phie", "office", "waffle", "AVATAR",
		"Silben\xC2\xAD" "trennung", "quick", "brown", "fox", "jumps", "over" };
	std::string s;
	for (int i = 0; i < count; ++i) {
		if (i)
			s += ' ';
		s += kWords[(i * 7 + i / 3) % 20];
	}
	return s;
}

// What a fit answers followed by the flow's figures after it (keys), as
// one text: two flows that fit alike give the same text.
std::string fit_answer(PDF* p, int tf, const double box[4], const std::string& opts,
	std::initializer_list<const char*> keys)
{
	std::string r = PDF_fit_textflow(p, tf, box[0], box[1], box[2], box[3], opts.c_str());
	for (const char* key : keys)
		r += " " + std::to_string(PDF_info_textflow(p, tf, key));
	return r;
}

TEST(PdfkitTextflow, StoryOverThreeBoxes)
{
	kitdoc d;
	PDF* p = d.p;
	// The story comes in chunks whose options persist: fonts, sizes, colours.
	std::string a = story_words(90), b = story_words(120), c = story_words(60);
	int tf = PDF_add_textflow(p, -1, a.c_str(), 0,
			(std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=125% alignment=justify").c_str());
	ASSERT_GE(tf, 0);
	EXPECT_EQ(PDF_add_textflow(p, tf, "", 0, "fontname={DejaVuSerif} fontsize=12 fillcolor={cmyk 0 1 0 0}"), tf);
	PDF_add_textflow(p, tf, (" " + b + "\n").c_str(), 0, "");
	PDF_add_textflow(p, tf, c.c_str(), 0, "fontsize=90% fillcolor={gray 0.2} alignment=left parindent=12");
	std::string story = a + " " + b + "\n" + c;

	const box boxes[3] = { { 40, 60, 290, 400 }, { 305, 60, 555, 400 }, { 40, 420, 555, 800 } };
	const box wrap = { 380, 150, 480, 260 };  // inside the second box
	const char* expect[3] = { "_boxfull", "_boxfull", "_stop" };
	double lastUsed = 0;
	const double length = PDF_info_textflow(p, tf, "length");
	EXPECT_GT(length, 2000.0);  // characters, not bytes (the soft hyphens take two)
	EXPECT_LT(length, static_cast<double>(story.size()));
	double lastEnd = 0;
	for (int i = 0; i < 3; ++i) {
		std::string opts = "firstlinedist=ascender lastlinedist=descender";
		if (i == 1)
			opts += " wrap={boxes={{380 150 480 260}}}";
		const char* r = PDF_fit_textflow(p, tf, boxes[i].x0, boxes[i].y1, boxes[i].x1, boxes[i].y0, opts.c_str());
		EXPECT_STREQ(r, expect[i]) << "box " << i;
		double used = PDF_info_textflow(p, tf, "used");
		EXPECT_GT(used, lastUsed) << "box " << i;
		lastUsed = used;
		// Each fit takes up the characters from where the one before ended.
		EXPECT_EQ(PDF_info_textflow(p, tf, "fitstart"), lastEnd) << "box " << i;
		lastEnd = PDF_info_textflow(p, tf, "fitend");
		EXPECT_GT(lastEnd, PDF_info_textflow(p, tf, "fitstart")) << "box " << i;
		EXPECT_STREQ(PDF_get_string(p, static_cast<int>(PDF_info_textflow(p, tf, "returnreason")), ""), expect[i]);
	}
	EXPECT_DOUBLE_EQ(lastUsed, 100.0);
	EXPECT_EQ(lastEnd, length);
	// Fitting a finished flow answers _stop again and places nothing.
	EXPECT_STREQ(PDF_fit_textflow(p, tf, 40, 820, 555, 805, ""), "_stop");
	EXPECT_EQ(PDF_info_textflow(p, tf, "boxlinecount"), 0);
	PDF_delete_textflow(p, tf);
	EXPECT_THROW(PDF_info_textflow(p, tf, "used"), pdfkit::error);
	d.finish();

	std::vector<word> words = words_of(d.dir, d.path);
	ASSERT_FALSE(words.empty());
	std::string placed;
	for (const word& w : words) {
		placed += w.text;
		bool inside = boxes[0].holds(w) || boxes[1].holds(w) || boxes[2].holds(w);
		EXPECT_TRUE(inside) << w.text << " at " << w.x0 << "," << w.y0 << " " << w.x1 << "," << w.y1;
		EXPECT_FALSE(wrap.overlaps(w)) << w.text << " lies over the wrap";
	}
	// The story once and in order (soft hyphens show as hyphens at line ends).
	EXPECT_EQ(squeeze(placed, true), squeeze(story, true));
}

TEST(PdfkitTextflow, Answers)
{
	struct row {
		const char* name;
		std::vector<std::pair<std::string, std::string>> chunks;  // text, options
		double height;
		std::string fitOptions;
		std::vector<std::string> answers;  // of consecutive fits
	};
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	const std::vector<row> rows = {
		{ "box too small for one line", { { "Hello world", font } }, 8, "", { "_boxempty", "_boxempty" } },
		{ "fits at once", { { "Hello world", font } }, 100, "", { "_stop", "_stop" } },
		{ "return word", { { "Column one", font }, { "", "return=COLFULL" }, { "Column two", "" } }, 300, "",
				{ "COLFULL", "_stop" } },
		{ "return at the start", { { "", font + " return=FRAMEFULL" }, { "Text", "" } }, 300, "",
				{ "FRAMEFULL", "_stop" } },
		{ "mark asked for", { { "Before the mark\n", font }, { "", "mark=7" }, { "after", "" } }, 300,
				"returnatmark=7", { "_mark7", "_stop" } },
		{ "mark not asked for", { { "Before", font }, { "", "mark=7" }, { " after", "" } }, 300, "returnatmark=8",
				{ "_stop" } },
		{ "mark at the very end", { { "Text", font }, { "", "mark=3" } }, 300, "returnatmark=3", { "_mark3", "_stop" } },
		{ "mark behind other options", { { "Before the mark\n", font }, { "", "mark=-4" }, { "after", "" } }, 300,
				"verticalalign=center firstlinedist=ascender returnatmark=-4", { "_mark-4", "_stop" } },
		{ "mark in front of other options", { { "Before the mark\n", font }, { "", "mark=7" }, { "after", "" } },
				300, "returnatmark=7 verticalalign=center", { "_mark7", "_stop" } },
		{ "the later of two marks asked for",
				{ { "One\n", font }, { "", "mark=3" }, { "Two\n", "" }, { "", "mark=7" }, { "Three", "" } }, 300,
				"returnatmark=3 blind returnatmark=7", { "_mark7", "_stop" } },
		{ "mark behind a bare key", { { "Before the mark\n", font }, { "", "mark=7" }, { "after", "" } }, 300,
				"blind returnatmark=7", { "_mark7", "_stop" } },
		{ "empty flow", { { "", font } }, 100, "", { "_stop" } },
		{ "second box full", { { story_words(80), font } }, 60, "", { "_boxfull", "_boxfull" } },
	};
	for (const row& r : rows) {
		PDF* p = PDF_new();
		PDF_set_option(p, "topdown=true");
		kittest::tempdir dir;
		PDF_begin_document(p, dir.file("a.pdf").c_str(), 0, "");
		PDF_begin_page_ext(p, 595, 842, "");
		int tf = -1;
		for (auto& ch : r.chunks)
			tf = PDF_add_textflow(p, tf, ch.first.c_str(), 0, ch.second.c_str());
		for (size_t i = 0; i < r.answers.size(); ++i)
			EXPECT_EQ(PDF_fit_textflow(p, tf, 50, 100 + r.height, 300, 100, r.fitOptions.c_str()), r.answers[i])
					<< r.name << ", fit " << i;
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
	}
}

// Each fit answers why it stopped, also where the fit before it stopped
// for another mark, another return word or in a flow made before in the
// same storage (a deleted flow's storage goes to the next one made: the
// second flow of words holds its words the other way round).
TEST(PdfkitTextflow, AnAnswerIsThatOfItsOwnFit)
{
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	kitdoc d;
	// Fits in turn: the fit's options, the box height and the answer.
	struct fit {
		std::string options;
		double height;
		std::string answer;
	};
	const auto fits_in_turn = [&d](int tf, const std::vector<fit>& fits) {
		for (const fit& f : fits)
			EXPECT_EQ(PDF_fit_textflow(d.p, tf, 50, 100 + f.height, 300, 100, f.options.c_str()), f.answer)
					<< f.options;
	};
	const int marks = flow_of(d.p, font, { { "One\n", "" }, { "", "mark=3" }, { "Two\n", "" }, { "", "mark=7" },
												 { "Three", "" } });
	fits_in_turn(marks, { { "returnatmark=3", 300, "_mark3" }, { "returnatmark=7", 300, "_mark7" },
								{ "", 300, "_stop" }, { "rewind=1 returnatmark=3", 300, "_mark3" },
								{ "rewind=1 blind returnatmark=7", 300, "_mark7" },
								{ "rewind=1 returnatmark=7", 300, "_mark7" }, { "rewind=1", 8, "_boxempty" },
								{ "", 300, "_stop" } });
	PDF_delete_textflow(d.p, marks);
	for (const std::string word : { "FIRST", "SECOND" }) {
		SCOPED_TRACE(word);
		const std::string other = word == "FIRST" ? "SECOND" : "FIRST";
		const int words = flow_of(d.p, font, { { "One", "" }, { "", "return=" + word }, { "Two", "" },
													 { "", "return=" + other }, { "Three", "" } });
		fits_in_turn(words, { { "", 300, word } });
		EXPECT_EQ(PDF_get_string(d.p, static_cast<int>(PDF_info_textflow(d.p, words, "returnreason")), ""), word);
		fits_in_turn(words, { { "", 300, other }, { "", 300, "_stop" }, { "rewind=1", 300, word } });
		PDF_delete_textflow(d.p, words);
	}
	d.finish();
}

// A list whose part in front of its mark does not read on its own is read
// whole: the mark is the value of the key in front.
TEST(PdfkitTextflow, MarkReadAsTheValueOfTheKeyInFront)
{
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	for (const char* fitOptions : { "verticalalign= returnatmark=7", "verticalalign={ returnatmark=7" }) {
		SCOPED_TRACE(fitOptions);
		kitdoc d;
		int tf = PDF_add_textflow(d.p, -1, "Before the mark\n", 0, font.c_str());
		tf = PDF_add_textflow(d.p, tf, "", 0, "mark=7");
		tf = PDF_add_textflow(d.p, tf, "after", 0, "");
		EXPECT_THROW(PDF_fit_textflow(d.p, tf, 50, 400, 300, 100, fitOptions), pdfkit::error);
		// The same list a second time fails alike.
		EXPECT_THROW(PDF_fit_textflow(d.p, tf, 50, 400, 300, 100, fitOptions), pdfkit::error);
		EXPECT_STREQ(PDF_fit_textflow(d.p, tf, 50, 400, 300, 100, "returnatmark=7"), "_mark7");
		d.finish();
	}
}

TEST(PdfkitTextflow, BlindAndRewind)
{
	kitdoc d;
	PDF* p = d.p;
	std::string text = story_words(150);
	int tf = PDF_add_textflow(p, -1, text.c_str(), 0, (std::string(kBase) + " fontname={Times-Roman} fontsize=11").c_str());
	struct result {
		std::string answer;
		double used, height, lines;
	};
	auto fit = [&](const char* opts) {
		result r;
		r.answer = PDF_fit_textflow(p, tf, 60, 300, 300, 80, opts);
		r.used = PDF_info_textflow(p, tf, "used");
		r.height = PDF_info_textflow(p, tf, "textheight");
		r.lines = PDF_info_textflow(p, tf, "boxlinecount");
		return r;
	};
	result blind = fit("blind");
	result again = fit("blind");  // goes on where the blind fit stopped
	result drawn = fit("rewind=1");
	EXPECT_EQ(blind.answer, "_boxfull");
	EXPECT_EQ(drawn.answer, blind.answer);
	EXPECT_DOUBLE_EQ(drawn.used, blind.used);
	EXPECT_DOUBLE_EQ(drawn.height, blind.height);
	EXPECT_DOUBLE_EQ(drawn.lines, blind.lines);
	EXPECT_GT(again.used, blind.used);
	result back = fit("rewind=-1 blind");  // the same box again
	EXPECT_DOUBLE_EQ(back.used, drawn.used);
	EXPECT_GT(blind.height, 0);
	EXPECT_LE(blind.height, 220.0 + 11 * 0.35);  // the last line's descender may hang below
	// Blind fits need no page.
	PDF_end_page_ext(p, "");
	result outside = fit("rewind=1 blind");
	EXPECT_DOUBLE_EQ(outside.used, blind.used);
	EXPECT_THROW(PDF_fit_textflow(p, tf, 60, 300, 300, 80, ""), pdfkit::error);
	PDF_begin_page_ext(p, 595, 842, "");
	fit("blind rewind=1");  // a page with a blind fit only
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	// Page 1 holds the drawn fit once, page 2 nothing.
	std::string first = page_text(d.path, 1), second = page_text(d.path, 2);
	EXPECT_NE(squeeze(first, true).find("Lorem"), std::string::npos);
	EXPECT_EQ(squeeze(second, false), "");
}

// A fit that gives its extent answers as PDF_fit_textflow, and its extent
// holds what PDF_info_textflow answers for textheight, textwidth and
// rightlinex after that fit, fit after fit.
TEST(PdfkitTextflow, FitWithItsExtent)
{
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	struct row {
		const char* name;
		std::string text, textOptions;
		double width, height;
		const char* fitOptions;
		int fits;
	};
	const std::vector<row> rows = {
		{ "short text, blind", "13.07", font, 44, 1000, "firstlinedist=ascender lastlinedist=0 blind", 1 },
		{ "centred lines", "Hello world\nand more", font + " alignment=center", 200, 300, "blind", 1 },
		{ "over three boxes", story_words(60), font, 150, 60, "", 3 },
		{ "box too small for one line", "Hello world", font, 100, 8, "blind", 1 },
		{ "mark", "Before the mark\n", font, 200, 300, "returnatmark=7", 2 },
		{ "again from the start", story_words(20), font, 120, 400, "blind rewind=1", 2 },
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		kitdoc d;
		int read[2];
		for (int& tf : read) {
			tf = PDF_add_textflow(d.p, -1, r.text.c_str(), 0, r.textOptions.c_str());
			tf = PDF_add_textflow(d.p, tf, "", 0, "mark=7");
			tf = PDF_add_textflow(d.p, tf, "after", 0, "");
		}
		for (int i = 0; i < r.fits; ++i) {
			const std::string answer = PDF_fit_textflow(d.p, read[0], 50, 100, 50 + r.width, 100 + r.height,
				r.fitOptions);
			PDF_fit_extent extent;
			EXPECT_EQ(PDF_fit_textflow_extent(d.p, read[1], 50, 100, 50 + r.width, 100 + r.height, r.fitOptions,
						  &extent),
				answer)
				<< "fit " << i;
			EXPECT_EQ(extent.textheight, PDF_info_textflow(d.p, read[0], "textheight")) << "fit " << i;
			EXPECT_EQ(extent.textwidth, PDF_info_textflow(d.p, read[0], "textwidth")) << "fit " << i;
			EXPECT_EQ(extent.rightlinex, PDF_info_textflow(d.p, read[0], "rightlinex")) << "fit " << i;
		}
		EXPECT_THROW(PDF_fit_textflow_extent(d.p, read[1], 50, 100, 300, 400, "blind", nullptr), pdfkit::error);
		d.finish();
	}
}

// A blind fit does not change what later fits of the flow give: whatever
// the heights of the measuring box and of the next boxes, the flow that was
// measured answers and measures as one that was not (a table measures a
// cell's text in a tall box and then draws it in its row).
TEST(PdfkitTextflow, MeasuringFirstChangesNoLaterFit)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string text = story_words(45) + "\n" + "<mark> " + story_words(30);
	const std::string flowOpts = std::string(kBase) + " fontname={Times-Roman} fontsize=11 leading=125%";
	auto fit = [&](int tf, double height, const std::string& opts) {
		const double box[4] = { 60, 60, 260, 60 + height };
		return fit_answer(p, tf, box, opts, { "used", "textheight", "textwidth", "boxlinecount", "textendx",
			"textendy", "rightlinex", "x1", "y1", "x3", "y3" });
	};
	struct step {
		double measure, box;   // heights of the measuring box and of the boxes after it
		const char* measureOpts, *opts;
	};
	const step steps[] = {
		{ 1e6, 90, "", "" },                                       // fewer lines than measured
		{ 90, 1e6, "", "" },                                       // more lines than measured
		{ 90, 60, "", "verticalalign=center" },
		{ 300, 300, "", "verticalalign=bottom" },
		{ 300, 300, "", "verticalalign=justify linespreadlimit=3" },
		{ 4, 300, "", "" },                                        // the measure placed no line
		{ 1e6, 1e6, "", "lastlinedist=descender" },                // other line options
		{ 1e6, 1e6, "", "returnatmark=7" },
		{ 1e6, 70, "returnatmark=7", "returnatmark=7" },
		{ 1e6, 1e6, "returnatmark=7", "returnatmark=8" },
	};
	for (const step& s : steps) {
		SCOPED_TRACE(std::to_string(s.measure) + " / " + std::to_string(s.box) + " " + s.opts);
		const std::string withMark = text.substr(0, text.find("<mark>"));
		int flows[2];
		for (int& tf : flows) {
			tf = PDF_add_textflow(p, -1, withMark.c_str(), 0, flowOpts.c_str());
			PDF_add_textflow(p, tf, "", 0, "mark=7");
			PDF_add_textflow(p, tf, text.substr(text.find("<mark>") + 6).c_str(), 0, flowOpts.c_str());
		}
		const std::string base = std::string("firstlinedist=ascender lastlinedist=0 ") + s.opts;
		fit(flows[0], s.measure, std::string("blind firstlinedist=ascender lastlinedist=0 ") + s.measureOpts);
		// Drawn and blind, from the start and going on, until the text ends.
		for (int k = 0; k < 12; ++k) {
			const std::string opts = base + (k == 0 ? " rewind=1" : "") + (k % 2 ? " blind" : "");
			const std::string measured = fit(flows[0], s.box, opts);
			EXPECT_EQ(measured, fit(flows[1], s.box, opts)) << k;
			if (measured.rfind("_stop", 0) == 0)
				break;
		}
		for (int tf : flows)
			PDF_delete_textflow(p, tf);
	}
	d.finish();
}

// The corners of the text area and the end of the text that a flow tells
// are those of its last fit, in every orientation: the corners stand the
// text's width and height apart, a fit that places no line ends its text at
// the fourth corner and its right line end at the first, and neither another
// flow's fit nor text added changes them (a flow not fitted tells 0).
TEST(PdfkitTextflow, CornersAndTextEndAreThoseOfTheLastFit)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	const char* const keys[] = { "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "textendx", "textendy",
		"rightlinex" };
	const auto told = [&](int tf) {
		std::map<std::string, double> v;
		for (const char* key : keys)
			v[key] = PDF_info_textflow(p, tf, key);
		return v;
	};
	struct fit_case {
		const char* orient;
		double box[4];
		bool placed;  // a line fits
	};
	const fit_case cases[] = { { "north", { 100, 100, 300, 300 }, true }, { "west", { 100, 100, 300, 300 }, true },
		{ "south", { 100, 100, 300, 300 }, true }, { "east", { 100, 100, 300, 300 }, true },
		{ "north", { 100, 100, 300, 104 }, false }, { "east", { 100, 100, 104, 300 }, false } };
	for (const fit_case& c : cases) {
		SCOPED_TRACE(std::string(c.orient) + (c.placed ? " placed" : " empty"));
		const int tf = PDF_add_textflow(p, -1, "a few words\nand a line", 0, font.c_str());
		for (const auto& [key, value] : told(tf))
			EXPECT_EQ(value, 0.0) << key;
		const std::string opts = std::string("orientate=") + c.orient;
		const std::string answer = PDF_fit_textflow(p, tf, c.box[0], c.box[1], c.box[2], c.box[3], opts.c_str());
		EXPECT_EQ(answer, c.placed ? "_stop" : "_boxempty");
		std::map<std::string, double> v = told(tf);
		const auto apart = [&v](int a, int b) {
			const std::string n[] = { std::to_string(a), std::to_string(b) };
			return std::hypot(v["x" + n[0]] - v["x" + n[1]], v["y" + n[0]] - v["y" + n[1]]);
		};
		EXPECT_NEAR(apart(1, 2), PDF_info_textflow(p, tf, "textwidth"), 1e-9);
		EXPECT_NEAR(apart(4, 3), PDF_info_textflow(p, tf, "textwidth"), 1e-9);
		EXPECT_NEAR(apart(2, 3), PDF_info_textflow(p, tf, "textheight"), 1e-9);
		EXPECT_NEAR(apart(1, 4), PDF_info_textflow(p, tf, "textheight"), 1e-9);
		if (!c.placed) {
			EXPECT_EQ(v["textendx"], v["x4"]);
			EXPECT_EQ(v["textendy"], v["y4"]);
			EXPECT_EQ(v["rightlinex"], v["x1"]);
		} else {
			EXPECT_GT(PDF_info_textflow(p, tf, "textwidth"), 0);
			EXPECT_FALSE(v["textendx"] == v["x4"] && v["textendy"] == v["y4"]);
		}
		const int other = PDF_add_textflow(p, -1, "other text", 0, font.c_str());
		PDF_fit_textflow(p, other, 20, 400, 90, 600, "orientate=west");
		PDF_add_textflow(p, tf, " more", 0, "");
		EXPECT_EQ(told(tf), v);
		PDF_delete_textflow(p, other);
		PDF_delete_textflow(p, tf);
	}
	d.finish();
}

// Nor does a blind fit at another width: a table cell's text is measured
// at one width and fitted and drawn at its cell's. Every line, alignment
// and break must come out as from a flow fitted at the second width alone.
TEST(PdfkitTextflow, MeasuringAtAnotherWidthChangesNoLaterFit)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	auto fit = [&](int tf, double width, const std::string& opts) {
		const double box[4] = { 60, 60, 60 + width, 560 };
		return fit_answer(p, tf, box, opts, { "used", "textheight", "textwidth", "boxlinecount", "textendx",
			"textendy", "rightlinex", "x1", "y1", "x2", "x3", "y3" });
	};
	const char* texts[] = { "Code", "item1\nA1007\n22.95", "a few words that wrap in a narrow box",
		"Item\t1.5", "extraordinarily", "two\n\nlines" };
	const char* styles[] = { "", "alignment=center", "alignment=right rightindent=4 leftindent=3",
		"alignment=justify lastalignment=justify", "alignment=justify",
		"hortabmethod=ruler ruler={50%} tabalignment={right}" };
	struct widths {
		double measure, box;
	};
	const widths pairs[] = { { 200, 120 }, { 120, 200 }, { 60, 40 }, { 40, 60 }, { 30, 24 }, { 25, 200 } };
	for (const char* text : texts)
		for (const char* style : styles)
			for (const widths& w : pairs) {
				SCOPED_TRACE(std::string(text) + " | " + style + " | " + std::to_string(w.measure) + " -> " +
						std::to_string(w.box));
				const std::string opts = font + " " + style;
				int flows[2];
				for (int& tf : flows)
					tf = PDF_add_textflow(p, -1, text, 0, opts.c_str());
				fit(flows[0], w.measure, "blind firstlinedist=ascender lastlinedist=0");
				for (const char* again : { "blind rewind=1", "blind rewind=1 verticalalign=center", "rewind=1" }) {
					const std::string o = std::string("firstlinedist=ascender lastlinedist=0 ") + again;
					EXPECT_EQ(fit(flows[0], w.box, o), fit(flows[1], w.box, o)) << again;
				}
				for (int tf : flows)
					PDF_delete_textflow(p, tf);
			}
	d.finish();
}

TEST(PdfkitTextflow, Matchboxes)
{
	kitdoc d;
	PDF* p = d.p;
	std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	int tf = PDF_add_textflow(p, -1, "Start ", 0, font.c_str());
	PDF_add_textflow(p, tf, "", 0, "matchbox={boxwidth=0 boxheight={0 0} name=rule_1}");
	PDF_add_textflow(p, tf, "", 0, "matchbox=end");
	PDF_add_textflow(p, tf, "", 0, "matchbox={name=link_1 boxheight={fontsize none}}");
	PDF_add_textflow(p, tf, "a linked text that runs over the line end", 0, "");
	PDF_add_textflow(p, tf, "", 0, "matchbox=end");
	PDF_add_textflow(p, tf, " tail", 0, "");
	PDF_add_textflow(p, tf, "", 0, "matchbox={boxwidth=40 boxheight={20 0} name=inline_7 fillcolor={rgb 1 0 0}}");
	PDF_add_textflow(p, tf, " end", 0, "matchbox=end");
	const double left = 100, top = 100, right = 260, bottom = 400;
	EXPECT_STREQ(PDF_fit_textflow(p, tf, left, bottom, right, top, "firstlinedist=ascender"), "_stop");

	// The zero-size box exists, has no extent and lies inside the box.
	EXPECT_EQ(PDF_info_matchbox(p, "rule_1", 0, 1, "exists"), 1);
	EXPECT_EQ(PDF_info_matchbox(p, "rule_1", 0, 2, "exists"), 0);
	double rx = PDF_info_matchbox(p, "rule_1", 0, 1, "x1"), ry = PDF_info_matchbox(p, "rule_1", 0, 1, "y1");
	EXPECT_DOUBLE_EQ(rx, PDF_info_matchbox(p, "rule_1", 0, 1, "x3"));
	EXPECT_DOUBLE_EQ(ry, PDF_info_matchbox(p, "rule_1", 0, 1, "y3"));
	EXPECT_GT(rx, left);
	EXPECT_LT(rx, right);
	EXPECT_GT(ry, top);
	EXPECT_LT(ry, bottom);
	// The link runs over a line end: two rectangles, the second one lower.
	EXPECT_EQ(PDF_info_matchbox(p, "link_1", 0, 0, "count"), 2);
	EXPECT_EQ(PDF_info_matchbox(p, "link_1", 0, 2, "exists"), 1);
	EXPECT_EQ(PDF_info_matchbox(p, "link_1", 0, 3, "exists"), 0);
	EXPECT_EQ(PDF_info_matchbox(p, "link_1", 0, 3, "x1"), 0);
	for (int n = 1; n <= 2; ++n) {
		double x1 = PDF_info_matchbox(p, "link_1", 0, n, "x1"), y1 = PDF_info_matchbox(p, "link_1", 0, n, "y1");
		double x3 = PDF_info_matchbox(p, "link_1", 0, n, "x3"), y3 = PDF_info_matchbox(p, "link_1", 0, n, "y3");
		EXPECT_LT(x1, x3);
		EXPECT_NEAR(y1 - y3, 12, 1e-9) << "boxheight={fontsize none}";  // topdown: y1 is the lower edge
		EXPECT_GE(x1, left - 1e-9);
		EXPECT_LE(x3, right + 1e-9);
		EXPECT_DOUBLE_EQ(PDF_info_matchbox(p, "link_1", 0, n, "x4"), x1);
	}
	EXPECT_GT(PDF_info_matchbox(p, "link_1", 0, 2, "y1"), PDF_info_matchbox(p, "link_1", 0, 1, "y1"));
	// An empty chunk with a box width reserves its room in the line.
	EXPECT_NEAR(PDF_info_matchbox(p, "inline_7", 0, 1, "width"), 40, 1e-9);
	EXPECT_NEAR(PDF_info_matchbox(p, "inline_7", 0, 1, "height"), 20, 1e-9);
	EXPECT_EQ(PDF_info_matchbox(p, "nothing", 0, 1, "exists"), 0);
	EXPECT_THROW(PDF_info_matchbox(p, "link_1", 0, 1, "colour"), pdfkit::error);
	// A new page starts without matchboxes.
	PDF_end_page_ext(p, "");
	PDF_begin_page_ext(p, 595, 842, "");
	EXPECT_EQ(PDF_info_matchbox(p, "link_1", 0, 1, "exists"), 0);
	d.finish();
}

// A mark and an inline object inside a link leave the link open: it ends
// where its own end stands.
TEST(PdfkitTextflow, MatchboxesInsideAMatchbox)
{
	kitdoc d;
	PDF* p = d.p;
	std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 leading=14";
	int tf = PDF_add_textflow(p, -1, "Go ", 0, font.c_str());
	PDF_add_textflow(p, tf, "", 0, "matchbox={name=link_2 boxheight={fontsize none}}");
	PDF_add_textflow(p, tf, "here", 0, "");
	PDF_add_textflow(p, tf, "", 0, "matchbox={boxwidth=0 boxheight={0 0} name=mark_1}");
	PDF_add_textflow(p, tf, "", 0, "matchbox=end");
	PDF_add_textflow(p, tf, "", 0, "matchbox={boxwidth=20 boxheight={10 0} name=inline_8}");
	PDF_add_textflow(p, tf, " and there", 0, "");
	PDF_add_textflow(p, tf, "", 0, "matchbox=end");
	PDF_add_textflow(p, tf, " now", 0, "");
	EXPECT_STREQ(PDF_fit_textflow(p, tf, 100, 400, 500, 100, "firstlinedist=ascender"), "_stop");
	ASSERT_EQ(PDF_info_matchbox(p, "link_2", 0, 0, "count"), 1);
	const double x1 = PDF_info_matchbox(p, "link_2", 0, 1, "x1"), x3 = PDF_info_matchbox(p, "link_2", 0, 1, "x3");
	const double mark = PDF_info_matchbox(p, "mark_1", 0, 1, "x1");
	const double inl = PDF_info_matchbox(p, "inline_8", 0, 1, "x3");
	const double there = PDF_info_textline(p, " and there", 0, "width", "fontname={Helvetica} encoding=unicode fontsize=12");
	EXPECT_LT(x1, mark);
	EXPECT_GT(x3, inl);
	EXPECT_NEAR(x3 - inl, there, 0.01);
	d.finish();
}

TEST(PdfkitTextflow, WidthsAlignmentAndTabs)
{
	kitdoc d;
	PDF* p = d.p;
	std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12";
	auto width = [&](const std::string& opts) {
		int tf = PDF_add_textflow(p, -1, "", 0, font.c_str());
		PDF_add_textflow(p, tf, "Scaled text line", 0, opts.c_str());
		PDF_fit_textflow(p, tf, 0, 0, 1000, 100, "blind");
		double w = PDF_info_textflow(p, tf, "textwidth");
		PDF_delete_textflow(p, tf);
		return w;
	};
	double full = width("");
	EXPECT_NEAR(full, PDF_info_textline(p, "Scaled text line", 0, "textwidth", "fontname=Helvetica encoding=unicode fontsize=12"), 1e-6);
	EXPECT_NEAR(width("horizscaling=50%") / full, 0.5, 1e-9);
	EXPECT_NEAR(width("fontsize=200%") / full, 2, 1e-9);
	EXPECT_NEAR(width("charspacing=10%") - full, 16 * 1.2, 1e-6);

	// Justified lines reach the right edge; the last line does not.
	const double L = 60, R = 250;
	int tf = PDF_add_textflow(p, -1, story_words(60).c_str(), 0, (font + " alignment=justify maxspacing=10000%").c_str());
	PDF_fit_textflow(p, tf, L, 400, R, 60, "");
	// Decimal tabs: the full stops stand at the ruler positions.
	int tabs = PDF_add_textflow(p, -1, "Item\t1.5\t12.25\nLonger item\t123.75\t4.5", 0,
			(font + " hortabmethod=ruler ruler={150 250} tabalignment={decimal decimal}").c_str());
	PDF_fit_textflow(p, tabs, 100, 600, 400, 500, "");
	d.finish();

	std::vector<word> words = words_of(d.dir, d.path);
	std::map<long, std::pair<double, double>> lineExtent;  // baseline bucket -> left, right
	for (const word& w : words) {
		if (w.y0 > 400)
			continue;
		auto& e = lineExtent[std::lround(w.y1)];
		if (e.second == 0)
			e = { w.x0, w.x1 };
		e.first = std::min(e.first, w.x0);
		e.second = std::max(e.second, w.x1);
	}
	ASSERT_GE(lineExtent.size(), 3u);
	size_t i = 0;
	for (auto& [y, e] : lineExtent) {
		EXPECT_NEAR(e.first, L, 0.6) << "line at " << y;
		if (++i < lineExtent.size()) {
			EXPECT_NEAR(e.second, R, 0.6) << "line at " << y;
		} else {
			EXPECT_LT(e.second, R - 5) << "last line";
		}
	}
	double one = PDF_info_textline(p, "1", 0, "textwidth", "fontname=Helvetica encoding=unicode fontsize=12");
	double twelve = PDF_info_textline(p, "12", 0, "textwidth", "fontname=Helvetica encoding=unicode fontsize=12");
	double oneTwoThree = PDF_info_textline(p, "123", 0, "textwidth", "fontname=Helvetica encoding=unicode fontsize=12");
	double four = PDF_info_textline(p, "4", 0, "textwidth", "fontname=Helvetica encoding=unicode fontsize=12");
	struct expect_tab {
		const char* text;
		double dot;  // the full stop's position
		double before;
	};
	for (const expect_tab& t : { expect_tab { "1.5", 250, one }, expect_tab { "12.25", 350, twelve },
				 expect_tab { "123.75", 250, oneTwoThree }, expect_tab { "4.5", 350, four } }) {
		auto it = std::find_if(words.begin(), words.end(), [&](const word& w) { return w.text == t.text; });
		ASSERT_NE(it, words.end()) << t.text;
		EXPECT_NEAR(it->x0 + t.before, t.dot, 0.6) << t.text;
	}
}

TEST(PdfkitTextflow, WrapsIndentsAndOrientation)
{
	kitdoc d;
	PDF* p = d.p;
	std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=12";
	std::string text = story_words(200);
	// A triangle path wraps the text; a hanging indent on every paragraph.
	int path = PDF_add_path_point(p, -1, 0, 0, "move", "");
	PDF_add_path_point(p, path, 120, 0, "line", "");
	PDF_add_path_point(p, path, 60, 150, "line", "");
	struct row {
		const char* name;
		std::string fit;
		std::vector<std::pair<double, double>> clear;  // the polygon to keep clear
	};
	const std::vector<row> rows = {
		{ "rectangles", "wrap={boxes={{150 130 250 200} {60 300 120 330}}}",
				{ { 150, 130 }, { 250, 130 }, { 250, 200 }, { 150, 200 } } },
		{ "path", "wrap={paths={{path=" + std::to_string(path) + " refpoint={140 120}}}}",
				{ { 140, 120 }, { 260, 120 }, { 200, 270 } } },
	};
	auto inside = [](const std::vector<std::pair<double, double>>& poly, double x, double y) {
		bool in = false;
		for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
			auto [xi, yi] = poly[i];
			auto [xj, yj] = poly[j];
			if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
				in = !in;
		}
		return in;
	};
	std::string all;
	for (size_t i = 0; i < rows.size(); ++i) {
		if (i) {
			PDF_end_page_ext(p, "");
			PDF_begin_page_ext(p, 595, 842, "");
		}
		int tf = PDF_add_textflow(p, -1, text.c_str(), 0, (font + " leftindent=10 parindent=-10").c_str());
		EXPECT_STREQ(PDF_fit_textflow(p, tf, 50, 820, 350, 100, ("firstlinedist=ascender " + rows[i].fit).c_str()),
				"_stop")
				<< rows[i].name;
	}
	// Turned text: the box's height becomes the line length.
	int turned = PDF_add_textflow(p, -1, "Turned text in a narrow box", 0, font.c_str());
	EXPECT_STREQ(PDF_fit_textflow(p, turned, 400, 800, 430, 500, "orientate=west"), "_stop");
	EXPECT_NEAR(PDF_info_textflow(p, turned, "x1") - 400, 0, 30);
	d.finish();

	std::vector<word> words = words_of(d.dir, d.path);
	for (const word& w : words) {
		if (w.x0 > 390)
			continue;  // the turned text
		const row& r = rows[static_cast<size_t>(w.page - 1)];
		bool hit = false;
		for (int i = 0; i <= 6; ++i)
			for (int j = 0; j <= 6; ++j)
				hit = hit || inside(r.clear, w.x0 + 0.3 + (w.x1 - w.x0 - 0.6) * i / 6, w.y0 + 0.3 + (w.y1 - w.y0 - 0.6) * j / 6);
		EXPECT_FALSE(hit) << r.name << ": " << w.text << " at " << w.x0 << "," << w.y0;
		EXPECT_GE(w.x0, 49.4) << w.text;
	}
	// Text on a path: the chunks follow each other along the path.
	kitdoc e;
	int curve = PDF_add_path_point(e.p, -1, 0, 0, "move", "");
	PDF_add_path_point(e.p, curve, 400, 0, "line", "");
	std::string opts = "fontname=Helvetica encoding=unicode fontsize=14 textpath={path=" + std::to_string(curve) +
			" startoffset=10}";
	double end = PDF_info_textline(e.p, "Along ", 0, "pathlength", opts.c_str());
	EXPECT_NEAR(end, 10 + PDF_info_textline(e.p, "Along ", 0, "textwidth", opts.c_str()), 1e-9);
	PDF_fit_textline(e.p, "Along ", 0, 100, 300, opts.c_str());
	std::string next = "fontname=Helvetica encoding=unicode fontsize=14 textpath={path=" + std::to_string(curve) +
			" startoffset=" + std::to_string(end) + "}";
	PDF_fit_textline(e.p, "the path", 0, 100, 300, next.c_str());
	e.finish();
	EXPECT_EQ(squeeze(page_text(e.path, 1), false), "Alongthepath");
}

TEST(PdfkitTextflow, OptionErrors)
{
	kitdoc d;
	PDF* p = d.p;
	struct row {
		const char* options;
		const char* message;
	};
	const row rows[] = {
		{ "fontname={Helvetica} fontsize=0", "Option 'fontsize' must be above 0" },
		{ "fontname={Helvetica} fontsize=10 alignment=middle", "" },
		{ "fontname={Helvetica} fontsize=10 fillcolor={cmyk 1 0}", "" },
		{ "fontname={Helvetica} fontsize=10 matchbox={boxheight={1}}", "Option 'boxheight' needs two values" },
		{ "fontsize=10", "No font set for the text flow (option fontname or font)" },
		{ "fontname={Helvetica} fontsize=10 shrinklimit=120%", "Option 'shrinklimit' must lie between 1% and 100%" },
		{ "fontname={NoSuchFont-Bold} fontsize=10", "Font 'NoSuchFont-Bold' not found" },
	};
	for (const row& r : rows) {
		try {
			PDF_add_textflow(p, -1, "text", 0, r.options);
			ADD_FAILURE() << r.options << " was accepted";
		} catch (const pdfkit::error& e) {
			EXPECT_STREQ(e.apiname(), "PDF_add_textflow");
			if (*r.message) {
				EXPECT_STREQ(e.what(), r.message) << r.options;
			}
		}
	}
	// A failing chunk leaves an existing flow unchanged.
	int tf = PDF_add_textflow(p, -1, "kept", 0, "fontname={Helvetica} fontsize=10");
	EXPECT_THROW(PDF_add_textflow(p, tf, "lost", 0, "fontsize=-1"), pdfkit::error);
	PDF_fit_textflow(p, tf, 50, 200, 300, 100, "");
	EXPECT_THROW(PDF_fit_textflow(p, tf, 50, 200, 300, 100, "rewind=2"), pdfkit::error);
	EXPECT_THROW(PDF_fit_textflow(p, 99, 50, 200, 300, 100, ""), pdfkit::error);
	d.finish();
	EXPECT_EQ(squeeze(page_text(d.path, 1), false), "kept");
}

}  // namespace

namespace {

TEST(PdfkitTextflow, PercentRulersAndSpreadLimit)
{
	kitdoc d;
	PDF* p = d.p;
	std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=12 hortabmethod=ruler";
	// Boxes from x 100 to 500: percentages count against the width 400.
	struct row {
		const char* ruler;
		double b, c;      // where the words after the first and second tab begin
		bool cRight;      // c is right aligned: c is where it ends
	};
	const std::vector<row> rows = {
		{ "ruler={25% 50%}", 200, 300, false },
		{ "ruler={50 50%}", 150, 300, false },
		{ "ruler={30% 100}", 200, 220, false },
		{ "ruler={10% 75%} tabalignment={left right}", 140, 400, true },
	};
	for (size_t k = 0; k < rows.size(); ++k) {
		std::string text = "a" + std::to_string(k) + "\tb" + std::to_string(k) + "\tc" + std::to_string(k);
		int tf = PDF_add_textflow(p, -1, text.c_str(), 0, (font + " " + rows[k].ruler).c_str());
		double top = 100 + 40.0 * static_cast<double>(k);
		EXPECT_STREQ(PDF_fit_textflow(p, tf, 100, top, 500, top + 30, ""), "_stop") << rows[k].ruler;
	}
	for (const char* bad : { "ruler={60% 20%}", "ruler={-5}", "ruler={10 abc}" })
		EXPECT_THROW(PDF_add_textflow(p, -1, "x\ty", 0, (font + " " + bad).c_str()), pdfkit::error) << bad;

	// linespreadlimit: every vertical alignment takes it; only justify
	// spreads lines, by at most the limit (points or percent of the leading).
	auto fit = [&](const std::string& fitOptions, const char* key) {
		int tf = PDF_add_textflow(p, -1, "one\ntwo\nthree", 0,
				(std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=12").c_str());
		PDF_fit_textflow(p, tf, 0, 0, 300, 200, ("blind firstlinedist=ascender " + fitOptions).c_str());
		double v = PDF_info_textflow(p, tf, key);
		PDF_delete_textflow(p, tf);
		return v;
	};
	double plain = fit("", "textheight");
	struct spread {
		const char* valign;
		const char* limit;
		double textheight;  // -1: as without the limit
	};
	const std::vector<spread> spreads = {
		{ "top", "120%", -1 }, { "center", "120%", -1 }, { "bottom", "120%", -1 }, { "bottom", "5", -1 },
		{ "justify", "120%", plain + 2 * 14.4 }, { "justify", "5", plain + 2 * 5 }, { "justify", "0", plain },
		{ "justify", "1000%", 200 },
	};
	for (const spread& s : spreads) {
		std::string with = std::string("verticalalign=") + s.valign + " linespreadlimit=" + s.limit;
		std::string without = std::string("verticalalign=") + s.valign;
		if (s.textheight >= 0) {
			EXPECT_NEAR(fit(with, "textheight"), s.textheight, 1e-6) << with;
			continue;
		}
		for (const char* key : { "textheight", "textendy", "y2" }) {
			EXPECT_DOUBLE_EQ(fit(with, key), fit(without, key)) << with << ": " << key;
		}
	}
	EXPECT_THROW(fit("linespreadlimit=-1", "textheight"), pdfkit::error);
	d.finish();

	std::vector<word> words = words_of(d.dir, d.path);
	for (size_t k = 0; k < rows.size(); ++k) {
		auto find = [&](const std::string& t) {
			auto it = std::find_if(words.begin(), words.end(), [&](const word& w) { return w.text == t; });
			EXPECT_NE(it, words.end()) << t;
			return it == words.end() ? word {} : *it;
		};
		std::string n = std::to_string(k);
		EXPECT_NEAR(find("b" + n).x0, rows[k].b, 0.6) << rows[k].ruler;
		word c = find("c" + n);
		EXPECT_NEAR(rows[k].cRight ? c.x1 : c.x0, rows[k].c, 0.6) << rows[k].ruler;
	}
}

// A chunk that underlines or strikes out its text draws its line wherever
// it stands in the flow: first, last, after chunks of other styles or
// before chunks that switch the line off again. Each flow is drawn with
// and without its decoration options (DECO in the table).
TEST(PdfkitTextflow, DecorationsOfAnyChunkAreDrawn)
{
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=24 leading=120%";
	struct row {
		const char* what;
		std::vector<std::pair<std::string, std::string>> chunks;  // text, options
		const char* deco;
	};
	const std::vector<row> rows = {
		{ "none", { { "HHHH ", font }, { "HHHH", "fontsize=20 DECO" } }, "" },
		{ "underline last", { { "HHHH ", font }, { "HHHH", "fontsize=20 DECO" } }, "underline" },
		{ "strikeout first", { { "HHHH ", font + " DECO" }, { "HHHH", "fontsize=20 strikeout=false" } }, "strikeout" },
		{ "underline after many styles",
			{ { "HH", font }, { "H", "fontsize=21" }, { "H", "fontsize=22" }, { "H ", "fontsize=23" },
				{ "H", "fontsize=19" }, { "H", "fontsize=18" }, { "H", "fontsize=17" }, { "H", "fontsize=16" },
				{ "H", "fontsize=15" }, { "HHHH", "fontsize=20 DECO" } },
			"underline" },
	};
	auto dark_pixels = [](const row& r, const std::string& deco) {
		kitdoc d;
		int tf = -1;
		for (auto [t, o] : r.chunks) {
			const size_t at = o.find("DECO");
			if (at != std::string::npos)
				o.replace(at, 4, deco);
			tf = PDF_add_textflow(d.p, tf, t.c_str(), 0, o.c_str());
		}
		EXPECT_EQ(std::string(PDF_fit_textflow(d.p, tf, 60, 60, 500, 300, "")), "_stop");
		d.finish();
		const kittest::graymap page = kittest::render(d.path, d.dir.file("page"));
		return std::count_if(page.pixels.begin(), page.pixels.end(), [](unsigned char v) { return v < 128; });
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		const long plain = dark_pixels(r, ""), decorated = dark_pixels(r, r.deco);
		// A line under or through four 20 point capitals is some 50 pixels
		// long at 72 dpi.
		if (*r.deco)
			EXPECT_GT(decorated, plain + 30);
		else
			EXPECT_EQ(decorated, plain);
	}
}

// A line is as high as its highest character, wherever that stands among
// characters of other styles: the line of a few small and one large
// character measures as the large one alone, and a line of an inline box
// taller than its text as the box.
TEST(PdfkitTextflow, LineHeightOfItsHighestCharacter)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	const char* kBig = "fontsize=30 leading=120%";
	const char* kSmall = "fontsize=10 leading=120%";
	const char* kBox = "matchbox={boxwidth=20 boxheight={50 0}}";
	auto height = [&](const std::vector<std::pair<const char*, const char*>>& chunks) {
		int tf = PDF_add_textflow(p, -1, "", 0, font.c_str());
		for (auto& [t, o] : chunks)
			tf = PDF_add_textflow(p, tf, t, 0, o);
		const double box[4] = { 60, 60, 500, 300 };
		std::string r = fit_answer(p, tf, box, "blind firstlinedist=ascender lastlinedist=descender", { "textheight" });
		PDF_delete_textflow(p, tf);
		return r;
	};
	const std::string big = height({ { "B", kBig } });
	const std::vector<std::vector<std::pair<const char*, const char*>>> bigRows = {
		{ { "B", kBig }, { "aa", kSmall }, { "cc", kSmall } },
		{ { "aa", kSmall }, { "B", kBig }, { "cc", kSmall } },
		{ { "aa", kSmall }, { "cc", kSmall }, { "B", kBig } },
		{ { "a", kSmall }, { "B", kBig }, { "c", kSmall }, { "B", kBig }, { "c", kSmall } },
	};
	for (const auto& r : bigRows)
		EXPECT_EQ(height(r), big);
	EXPECT_NE(height({ { "aa", kSmall } }), big);
	const std::string boxed = height({ { "a", kSmall }, { "", kBox }, { "b", "matchbox=end" } });
	EXPECT_EQ(height({ { "aaa", kSmall }, { "", kBox }, { "b", "matchbox=end" }, { "cc", kSmall } }), boxed);
	EXPECT_NE(boxed, height({ { "ab", kSmall } }));
	d.finish();
}

TEST(PdfkitTextflow, MarkupInTextStaysText)
{
	// The text of PDF_add_textflow carries no inline option lists: "<...>"
	// is text; with charref, character references are resolved.
	kitdoc d;
	PDF* p = d.p;
	struct row {
		const char* text;
		const char* options;
		const char* shown;
	};
	const std::vector<row> rows = {
		{ "A <fontsize=30>B", "", "A<fontsize=30>B" },
		{ "C &lt;fontname=Courier&gt;D", "", "C&lt;fontname=Courier&gt;D" },
		{ "E &lt;fontname=Courier&gt;F &#x3C;G", "charref=true", "E<fontname=Courier>F<G" },
	};
	std::string shown;
	for (size_t k = 0; k < rows.size(); ++k) {
		std::string opts = std::string(kBase) + " fontname={Helvetica} fontsize=12 " + rows[k].options;
		int tf = PDF_add_textflow(p, -1, rows[k].text, 0, opts.c_str());
		double top = 100 + 40.0 * static_cast<double>(k);
		EXPECT_STREQ(PDF_fit_textflow(p, tf, 100, top, 500, top + 30, ""), "_stop") << rows[k].text;
		shown += rows[k].shown;
	}
	d.finish();
	EXPECT_EQ(squeeze(page_text(d.path, 1), false), shown);
	// "B" keeps the size of the flow.
	for (const word& w : words_of(d.dir, d.path))
		EXPECT_LT(w.y1 - w.y0, 16) << w.text;
}

}  // namespace

// A long flow (many paragraphs with all kinds of line ends and soft hyphens,
// some 20,000 characters in more than 15 boxes) goes box by box the same way
// on its first pass, again after rewind=1 with every box fitted twice
// (rewind=-1), and drawn; the drawn words come out once each and in order.
TEST(PdfkitTextflow, LongFlowTheSameOnEveryPass)
{
	kitdoc d;
	PDF* p = d.p;
	static const char* kEnds[] = { "\n", "\r\n", "\r", "\xE2\x80\xA9", "\x0B" };
	std::string text;
	int count = 0;
	for (int para = 0; para < 80; ++para) {
		for (int w = 0; w < 36; ++w) {
			char buf[16];
			std::snprintf(buf, sizeof buf, "w%05d ", ++count);
			text += buf;
			if (w == 17)
				text += "Sil\xC2\xAD" "ben\xC2\xAD" "tren\xC2\xAD" "nung ";
		}
		text += kEnds[para % 5];
	}
	int tf = PDF_add_textflow(p, -1, text.c_str(), 0,
			(std::string(kBase) + " fontname={Helvetica} fontsize=9 leading=120% alignment=justify").c_str());
	ASSERT_NE(tf, -1);
	struct result {
		std::string answer;
		double used, endx, endy, lines;
		bool operator==(const result& o) const
		{
			return answer == o.answer && used == o.used && endx == o.endx && endy == o.endy && lines == o.lines;
		}
	};
	auto fit = [&](const char* opts) {
		result r;
		r.answer = PDF_fit_textflow(p, tf, 60, 60, 300, 360, opts);
		r.used = PDF_info_textflow(p, tf, "used");
		r.endx = PDF_info_textflow(p, tf, "textendx");
		r.endy = PDF_info_textflow(p, tf, "textendy");
		r.lines = PDF_info_textflow(p, tf, "boxlinecount");
		return r;
	};
	std::vector<result> first;
	do
		first.push_back(fit("blind"));
	while (first.back().answer == "_boxfull" && first.size() < 2000);
	ASSERT_EQ(first.back().answer, "_stop");
	ASSERT_GT(first.size(), 15u);

	std::vector<result> twice;
	for (size_t i = 0; i < first.size(); ++i) {
		fit(i == 0 ? "blind rewind=1" : "blind");
		twice.push_back(fit("blind rewind=-1"));
	}
	EXPECT_TRUE(twice == first);

	std::vector<result> drawn;
	for (size_t i = 0; i < first.size(); ++i) {
		if (i > 0)
			PDF_begin_page_ext(p, 595, 842, "");
		drawn.push_back(fit(i == 0 ? "rewind=1" : ""));
		PDF_end_page_ext(p, "");
	}
	PDF_end_document(p, "");
	EXPECT_TRUE(drawn == first);
	int expect = 0;
	bool inOrder = true;
	for (const word& w : words_of(d.dir, d.path))
		if (w.text.size() == 6 && w.text[0] == 'w')
			inOrder = inOrder && std::stoi(w.text.substr(1)) == ++expect;
	EXPECT_TRUE(inOrder);
	EXPECT_EQ(expect, count);
}

// A flow of one-character chunks, each with options of its own, is placed
// and drawn as the same flow with few styles is: every chunk of the first
// has a tab size of its own (hundreds of styles within a few hundred
// characters, none of them seen), the second goes back and forth between
// two; both set their characters at 8 and 12 points in turn. "used" counts
// the bytes handed in (two for each "é") up to the end of each fit.
TEST(PdfkitTextflow, ChunkStylesAndUsedOverALongFlow)
{
	const std::string base = std::string(kBase) + " fontname={Helvetica} leading=120%";
	const int n = 3000;
	auto piece = [](int k) { return k % 7 == 6 ? std::string(" ") : k % 5 == 0 ? std::string("\xC3\xA9") : "a"; };
	long totalBytes = 0;
	std::vector<long> bytesBefore;  // bytes of the characters before each character
	for (int k = 0; k < n; ++k) {
		bytesBefore.push_back(totalBytes);
		totalBytes += static_cast<long>(piece(k).size());
	}
	struct result {
		std::string answer;
		double end, used;
	};
	// Fits the flow box by box into a grid on one page, drawn.
	auto place = [&](bool ownStyles, kittest::graymap& drawn) {
		kitdoc d;
		PDF* p = d.p;
		int tf = -1;
		for (int k = 0; k < n; ++k) {
			char opts[96];
			std::snprintf(opts, sizeof opts, " fontsize=%d tabsize=%.6f", k % 2 ? 8 : 12,
				ownStyles ? 7.5 + k * 1e-6 : k % 3 ? 7.5 : 9.0);
			tf = PDF_add_textflow(p, tf, piece(k).c_str(), 0, (base + opts).c_str());
		}
		std::vector<result> out;
		do {
			const double x = 20 + 140 * static_cast<double>(out.size() % 4), y = 20 + 70 * static_cast<double>(out.size() / 4);
			result r;
			r.answer = PDF_fit_textflow(p, tf, x, y, x + 130, y + 60, "");
			r.end = PDF_info_textflow(p, tf, "fitend");
			r.used = PDF_info_textflow(p, tf, "used");
			out.push_back(r);
		} while (out.back().answer == "_boxfull" && out.size() < 44);
		PDF_delete_textflow(p, tf);
		d.finish();
		drawn = kittest::render(d.path, d.dir.file("page"));
		return out;
	};
	kittest::graymap ownPage, fewPage;
	const std::vector<result> own = place(true, ownPage), few = place(false, fewPage);
	ASSERT_GT(own.size(), 5u);
	ASSERT_EQ(own.size(), few.size());
	EXPECT_EQ(own.back().answer, "_stop");
	for (size_t i = 0; i < own.size(); ++i) {
		EXPECT_EQ(own[i].answer, few[i].answer) << "box " << i;
		EXPECT_EQ(own[i].end, few[i].end) << "box " << i;
		const long end = static_cast<long>(own[i].end);
		const double bytes = end >= n ? totalBytes : bytesBefore[end];
		EXPECT_NEAR(own[i].used, 100.0 * bytes / totalBytes, 1e-9) << "box " << i;
		EXPECT_NEAR(few[i].used, own[i].used, 1e-9) << "box " << i;
	}
	EXPECT_TRUE(ownPage.pixels == fewPage.pixels);
}

// The same option list handed again reads against the style in force then:
// a relative size grows from the size reached, and a colour named by its
// spot name is the spot colour of the document the text goes into, also
// when the kit object wrote another document before.
// A flow made after others were deleted starts as new: no text, options,
// marks, boxes, cursor or laid out lines of the deleted ones show in it.
TEST(PdfkitTextflow, NewFlowAfterDeletedOnesStartsAfresh)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string font = std::string(kBase) + " fontname={Times-Roman} fontsize=11 leading=125%";
	const std::string text = story_words(40);
	const double box[4] = { 60, 60, 260, 160 };
	const auto keys = { "used", "textheight", "textwidth", "boxlinecount", "linecount", "textendx", "textendy",
		"rightlinex", "length", "fitstart", "fitend", "x1", "y3" };
	// The same flow fitted blind, drawn and blind again at another width.
	auto figures = [&](int tf) {
		std::string r = fit_answer(p, tf, box, "blind firstlinedist=ascender lastlinedist=0", keys);
		r += " | " + fit_answer(p, tf, box, "firstlinedist=ascender lastlinedist=0 rewind=1", keys);
		const double narrow[4] = { 60, 60, 160, 160 };
		return r + " | " + fit_answer(p, tf, narrow, "blind rewind=1 verticalalign=center", keys);
	};
	const int first = PDF_add_textflow(p, -1, text.c_str(), 0, font.c_str());
	const std::string fresh = figures(first);
	PDF_delete_textflow(p, first);

	struct deleted {
		const char* what;
		std::vector<std::pair<std::string, std::string>> chunks;  // text, options
		const char* fit;
	};
	const deleted rows[] = {
		{ "other styles", { { "Large right ", font + " fontsize=30 alignment=right charspacing=2" },
						 { "text", "underline fillcolor=red" } }, "blind" },
		{ "a mark and a return word", { { "one ", font }, { "", "mark=3" }, { "two ", "" }, { "", "return=stop" },
									  { "three", "" } }, "returnatmark=3" },
		{ "an open matchbox", { { "boxed ", font + " matchbox={name=mb fillcolor=blue}" }, { "on", "" } }, "" },
		{ "an inline box", { { "a ", font }, { "", "matchbox={boxwidth=20 boxheight={ascender descender}}" },
						   { "b", "matchbox=end" } }, "" },
		{ "options of empty chunks", { { "a ", font }, { "", "fontsize=20 charspacing=3" }, { "", "leading=40" } },
				"" },
		{ "the same text fitted blind", { { text, font } }, "blind firstlinedist=ascender lastlinedist=0" },
		{ "the same text half placed", { { text, font } }, "" },
	};
	for (const deleted& r : rows) {
		SCOPED_TRACE(r.what);
		int flows[3];
		for (int& tf : flows) {
			tf = -1;
			for (auto& [t, o] : r.chunks)
				tf = PDF_add_textflow(p, tf, t.c_str(), 0, o.c_str());
			PDF_fit_textflow(p, tf, box[0], box[1], box[2], box[3], r.fit);
		}
		for (int tf : flows)
			PDF_delete_textflow(p, tf);
		// Without options a new flow has no font.
		EXPECT_THROW(PDF_add_textflow(p, -1, "text", 0, ""), pdfkit::error);
		const int again = PDF_add_textflow(p, -1, text.c_str(), 0, font.c_str());
		EXPECT_EQ(again, first);
		EXPECT_EQ(figures(again), fresh);
		PDF_delete_textflow(p, again);
	}
	d.finish();
}

TEST(PdfkitTextflow, OptionListHandedAgainReadsAgainstItsPlace)
{
	kittest::tempdir dir;
	PDF* p = PDF_new();
	PDF_set_option(p, "topdown=true");
	const std::string font = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	const std::string spotted = "fillcolor={spotname {Plate B} 1}";
	for (int docNo = 0; docNo < 2; ++docNo) {
		const std::string path = dir.file("doc" + std::to_string(docNo) + ".pdf");
		ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1);
		PDF_begin_page_ext(p, 300, 300, "");
		PDF_save(p);
		// The second document defines another plate first: its handles differ.
		if (docNo == 1) {
			PDF_setcolor(p, "fill", "cmyk", 1, 0, 0, 0);
			PDF_makespotcolor(p, "Plate A", 0);
		}
		PDF_setcolor(p, "fill", "cmyk", 0, 0, 1, 0);
		PDF_makespotcolor(p, "Plate B", 0);
		PDF_restore(p);
		int tf = PDF_add_textflow(p, -1, "small ", 0, font.c_str());
		tf = PDF_add_textflow(p, tf, "larger ", 0, "fontsize=200%");
		tf = PDF_add_textflow(p, tf, "largest\n", 0, "fontsize=200%");
		tf = PDF_add_textflow(p, tf, "plate", 0, spotted.c_str());
		EXPECT_STREQ(PDF_fit_textflow(p, tf, 10, 10, 290, 290, ""), "_stop");
		PDF_delete_textflow(p, tf);
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");

		std::map<std::string, double> height;
		for (const word& w : words_of(dir, path))
			height[w.text] = w.y1 - w.y0;
		ASSERT_EQ(height.count("small") + height.count("larger") + height.count("largest"), 3u) << "document " << docNo;
		EXPECT_NEAR(height["larger"] / height["small"], 2.0, 0.05) << "document " << docNo;
		EXPECT_NEAR(height["largest"] / height["small"], 4.0, 0.1) << "document " << docNo;
		const std::string sep = dir.file("sep" + std::to_string(docNo) + ".tif");
		kittest::run_ok({ "gs", "-q", "-o", sep, "-sDEVICE=tiffsep", path });
		EXPECT_TRUE(std::filesystem::exists(dir.file("sep" + std::to_string(docNo) + "(Plate B).tif")))
			<< "document " << docNo;
	}
	PDF_delete(p);
}

TEST(PdfkitTextflow, ChunksReadAsTheirCharacters)
{
	// Each text added as one chunk and as chunks of one byte: ASCII,
	// sequences of two to four bytes, bytes that start no valid sequence
	// (a character each, read as Windows-1252), sequences cut short by the
	// chunk's end, and runs long enough to cross the blocks the flow keeps
	// its numbers in.
	const std::string longAscii(300, 'x');
	const struct {
		std::string text;
		int chars, bytewise;
	} rows[] = {
		{ "plain text", 10, 10 },
		{ "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!", 9, 15 },
		{ "a\x80" "b\xC3", 4, 4 },
		{ "\xE2\x82", 2, 2 },
		{ "\xC0\xAF\xED\xA0\x80", 5, 5 },
		{ longAscii + "\xC3\xA9" + longAscii, 601, 602 },
	};
	const std::string opts = std::string(kBase) + " fontname={Helvetica} fontsize=10";
	kittest::tempdir dir;
	PDF* p = PDF_new();
	ASSERT_EQ(PDF_begin_document(p, dir.file("chars.pdf").c_str(), 0, ""), 1);
	for (const auto& r : rows) {
		int whole = PDF_add_textflow(p, -1, r.text.c_str(), 0, opts.c_str());
		ASSERT_GE(whole, 0) << PDF_get_errmsg(p);
		EXPECT_EQ(PDF_info_textflow(p, whole, "length"), r.chars) << r.text;
		int bytewise = PDF_add_textflow(p, -1, "", 0, opts.c_str());
		for (char c : r.text)
			bytewise = PDF_add_textflow(p, bytewise, &c, 1, "");
		EXPECT_EQ(PDF_info_textflow(p, bytewise, "length"), r.bytewise) << r.text;
		PDF_delete_textflow(p, whole);
		PDF_delete_textflow(p, bytewise);
	}
	PDF_begin_page_ext(p, 100, 100, "");
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
}

TEST(PdfkitTextflow, AsciiChunksFitAsDecodedOnes)
{
	// ASCII chunks (read straight into the flow) place as the same bytes
	// decoded one by one do (textformat=bytes, a Windows-1252 font) and, with
	// an ampersand that starts no reference, as chunks whose references are
	// resolved: short and empty chunks, runs of whole words of eight bytes
	// and not, tabs and line ends, flows crossing the blocks the flow keeps
	// its numbers in, and chunks before and after one that is decoded.
	const std::string words = story_words(120);
	const std::string asciiWords = [&] {
		std::string out;
		for (char c : words)
			if (static_cast<unsigned char>(c) < 0x80)
				out += c;
		return out;
	}();
	const std::vector<std::vector<std::string>> flows = {
		{ "a" },
		{ "", "abc", "", "defghijk", "lmnopqrstuvw" },
		{ "left\tright\nnext line\rlast" },
		{ asciiWords },
		{ asciiWords.substr(0, 257), asciiWords.substr(257, 300), asciiWords.substr(557) },
		{ "R&D and T&C & more", " and; &amp without its end &" },
		{ "before ", "caf\xC3\xA9", " after", std::string(300, 'x') },
	};
	const std::string opts = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120% tabsize=30";
	const double box[4] = { 20, 20, 200, 120 };
	// The fits of the flow box by box, read as the chunks' options say.
	auto fits = [&](const std::vector<std::string>& chunks, const std::string& read) {
		kitdoc d;
		int tf = -1;
		for (const std::string& c : chunks) {
			const bool decoded = c.find('\xC3') != std::string::npos;
			tf = PDF_add_textflow(d.p, tf, c.c_str(), static_cast<int>(c.size()),
				(opts + (decoded ? " textformat=utf8 charref=false" : read)).c_str());
			EXPECT_GE(tf, 0) << PDF_get_errmsg(d.p);
		}
		std::vector<std::string> out;
		do
			out.push_back(fit_answer(d.p, tf, box, "", { "length", "fitend", "used", "textendx", "textendy" }));
		while (out.back().rfind("_boxfull", 0) == 0 && out.size() < 30);
		PDF_delete_textflow(d.p, tf);
		d.finish();
		return out;
	};
	for (size_t i = 0; i < flows.size(); ++i) {
		const auto straight = fits(flows[i], " textformat=utf8 charref=false");
		EXPECT_EQ(straight, fits(flows[i], " textformat=bytes charref=false normalize=nfkd")) << "flow " << i;
		EXPECT_EQ(straight, fits(flows[i], " textformat=utf8 charref=true")) << "flow " << i;
	}
}

TEST(PdfkitTextflow, PlaceOptionsKeepTheStyleInForce)
{
	// A chunk whose options only mark its place (a mark, a matchbox) leaves
	// the style as it was: text after it, with a size relative to the one in
	// force, sets as it sets without that chunk.
	const std::string base = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	const char* lists[] = { "", "mark=-5", "mark=7 mark=8", "matchbox={name=m}", "mark=3 matchbox={name=n}" };
	const double box[4] = { 20, 20, 300, 200 };
	auto fit = [&](const char* between) {
		kitdoc d;
		int tf = PDF_add_textflow(d.p, -1, "first words ", 0, (base + " fontsize=14 charspacing=1").c_str());
		if (between)
			tf = PDF_add_textflow(d.p, tf, "", 0, between);
		tf = PDF_add_textflow(d.p, tf, "words after", 0, "fontsize=150%");
		tf = PDF_add_textflow(d.p, tf, " and more", 0, "");
		const std::string r = fit_answer(d.p, tf, box, "", { "length", "fitend", "textendx", "textendy" });
		PDF_delete_textflow(d.p, tf);
		d.finish();
		return r;
	};
	const std::string without = fit(nullptr);
	for (const char* l : lists)
		EXPECT_EQ(fit(l), without) << l;
}

TEST(PdfkitTextflow, ListsOfEqualEntriesFitAsListsReadEachTime)
{
	// Option texts that differ in their spaces alone (parsed apart, of equal
	// entries, more of them than the parses kept) style the text as lists
	// read afresh for every chunk do (each made unlike the others by a mark
	// of its own): relative sizes and spacings read against the style in
	// force, in several orders.
	const char* lists[] = { "fontsize=125%", "fontsize=80%", "charspacing=1", "fontsize=125% charspacing=0",
		"fontsize=80%  wordspacing=2" };
	const int orders[][5] = { { 0, 1, 2, 3, 4 }, { 0, 2, 1, 4, 3 }, { 3, 4, 0, 1, 2 } };
	const std::string base = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%";
	const double box[4] = { 20, 20, 260, 90 };
	for (const auto& order : orders) {
		auto fits = [&](bool fresh) {
			kitdoc d;
			int tf = PDF_add_textflow(d.p, -1, "start ", 0, base.c_str());
			for (int i = 0; i < 150; ++i) {
				std::string opts = std::string(static_cast<size_t>(i / 5 % 9), ' ') + lists[order[i % 5]];
				if (fresh)
					opts += " mark=" + std::to_string(i + 1);
				const std::string text = "w" + std::to_string(i) + " ";
				tf = PDF_add_textflow(d.p, tf, text.c_str(), 0, opts.c_str());
				EXPECT_GE(tf, 0) << PDF_get_errmsg(d.p);
			}
			std::vector<std::string> out;
			do
				out.push_back(fit_answer(d.p, tf, box, "", { "fitend", "textendx", "textendy", "used" }));
			while (out.back().rfind("_boxfull", 0) == 0 && out.size() < 40);
			PDF_delete_textflow(d.p, tf);
			d.finish();
			return out;
		};
		const auto kept = fits(false);
		EXPECT_GT(kept.size(), 3u);
		EXPECT_EQ(kept, fits(true)) << order[0];
	}
}

TEST(PdfkitTextflow, BlockNumbersAppendAsTheyPushBack)
{
	// Runs of numbers appended in one go and pushed one by one read the
	// same: runs that start inside a block and cross several, values that
	// fall, and distances too far for an offset (kept aside).
	struct run {
		size_t count;
		uint32_t first, step;
	};
	const std::vector<std::vector<run>> cases = {
		{ { 10, 5, 1 } },
		{ { 300, 0, 1 }, { 700, 40, 0 } },
		{ { 255, 1, 0 }, { 2, 9, 0 }, { 600, 2, 3 } },
		{ { 100, 70000, 0 }, { 100, 3, 0 }, { 513, 0, 1000 } },
		{ { 256, 7, 0 }, { 256, 6, 0 }, { 1, 400000, 0 } },
	};
	for (size_t c = 0; c < cases.size(); ++c) {
		pdfkit::block_numbers<uint8_t> small, smallPushed;
		pdfkit::block_numbers<uint16_t> wide, widePushed;
		for (const run& r : cases[c]) {
			auto at = [&r](size_t k) { return r.first + static_cast<uint32_t>(k) * r.step; };
			if (r.step == 0) {
				small.append_same(r.count, r.first);
				wide.append_same(r.count, r.first);
			} else {
				small.append(r.count, at);
				wide.append(r.count, at);
			}
			for (size_t k = 0; k < r.count; ++k) {
				smallPushed.push_back(at(k));
				widePushed.push_back(at(k));
			}
		}
		ASSERT_EQ(small.size(), smallPushed.size());
		ASSERT_EQ(wide.size(), widePushed.size());
		for (size_t i = 0; i < small.size(); ++i) {
			ASSERT_EQ(small[i], smallPushed[i]) << "case " << c << " at " << i;
			ASSERT_EQ(wide[i], widePushed[i]) << "case " << c << " at " << i;
		}
	}
}

TEST(PdfkitTextflow, FitOptionTextsHandedAgainFitAsTextsReadEachTime)
{
	// Fit option texts handed again and again (more of them than the fits
	// keep read) measure as texts of the same options read afresh for every
	// fit (each made unlike the others by its spaces), in several orders; a
	// wrap among them shapes its own fits only.
	const char* lists[] = { "firstlinedist=ascender lastlinedist=0 blind rewind=1",
		"firstlinedist=capheight lastlinedist=descender blind rewind=1",
		"firstlinedist=leading lastlinedist=0 verticalalign=center blind rewind=1",
		"firstlinedist=7 lastlinedist=2 verticalalign=bottom blind rewind=1",
		"firstlinedist=ascender lastlinedist=0 verticalalign=justify linespreadlimit=3 blind rewind=1",
		"firstlinedist=xheight lastlinedist=fontsize blind rewind=1",
		"firstlinedist=capheight lastlinedist=0 verticalalign=bottom wrap={boxes={{60 40 120 80}}} blind rewind=1",
		"firstlinedist=12 lastlinedist=descender blind rewind=1",
		"firstlinedist=ascender lastlinedist=3 verticalalign=justify linespreadlimit=50% blind rewind=1",
		"firstlinedist=leading lastlinedist=fontsize verticalalign=center blind rewind=1" };
	constexpr int kLists = 10;
	const int orders[][kLists] = { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 0, 0, 1, 0, 5, 2, 9, 0, 7, 1 },
		{ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } };
	const double boxes[2][4] = { { 20, 20, 300, 200 }, { 20, 20, 140, 90 } };
	for (const auto& order : orders) {
		auto fits = [&](bool fresh) {
			kitdoc d;
			const std::string text = story_words(40);
			int tf = PDF_add_textflow(d.p, -1, text.c_str(), 0,
					(std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%").c_str());
			EXPECT_GE(tf, 0) << PDF_get_errmsg(d.p);
			std::vector<std::string> out;
			for (int i = 0; i < 60; ++i) {
				std::string opts = lists[order[i % kLists]];
				if (fresh)
					opts += std::string(static_cast<size_t>(i + 1), ' ');
				out.push_back(fit_answer(d.p, tf, boxes[i / kLists % 2], opts,
						{ "textheight", "boxlinecount", "x1", "y1", "y3", "rightlinex" }));
			}
			PDF_delete_textflow(d.p, tf);
			d.finish();
			return out;
		};
		EXPECT_EQ(fits(false), fits(true)) << order[1];
	}
	// The wrap shapes the fits of its list, kept or read afresh: the same
	// list without it fits otherwise.
	kitdoc d;
	const std::string text = story_words(40);
	int tf = PDF_add_textflow(d.p, -1, text.c_str(), 0,
			(std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=120%").c_str());
	ASSERT_GE(tf, 0) << PDF_get_errmsg(d.p);
	const std::string wrapped = lists[6];
	const std::string unwrapped = "firstlinedist=capheight lastlinedist=0 verticalalign=bottom blind rewind=1";
	const std::string plain = fit_answer(d.p, tf, boxes[0], unwrapped, { "used", "rightlinex", "textendx" });
	for (int i = 0; i < 3; ++i)
		EXPECT_NE(fit_answer(d.p, tf, boxes[0], wrapped, { "used", "rightlinex", "textendx" }), plain) << i;
	PDF_delete_textflow(d.p, tf);
	d.finish();
}

TEST(PdfkitTextflow, SpacingOfStylesInOneShapedRunAsEachAlone)
{
	// Chunks of one font shape as one run; the spacing and scaling each
	// style adds to its characters are its own, in whatever order the
	// styles come back: the line is as wide as its chunks in flows of
	// their own. Digits around each chunk keep kerning out of the joins.
	const char* lists[] = { "", "charspacing=1.5", "wordspacing=4", "horizscaling=80% charspacing=10%",
		"fontsize=14 wordspacing=20%", "charspacing=-0.5 wordspacing=2 horizscaling=120%" };
	const std::vector<std::vector<int>> orders = { { 0, 1, 2, 3, 4, 5 }, { 1, 1, 2, 2, 1, 1 },
		{ 3, 0, 3, 0, 3, 0 }, { 5, 4, 5, 2, 5, 1 }, { 2 }, { 4, 4, 4, 0, 0, 4 } };
	const std::string base = std::string(kBase) + " fontname={Helvetica} fontsize=12";
	kitdoc d;
	auto width = [&](const std::vector<std::pair<std::string, std::string>>& chunks) {
		const int tf = flow_of(d.p, base, chunks);
		PDF_fit_textflow(d.p, tf, 0, 0, 5000, 100, "blind");
		const double w = PDF_info_textflow(d.p, tf, "textwidth");
		PDF_delete_textflow(d.p, tf);
		return w;
	};
	for (size_t o = 0; o < orders.size(); ++o) {
		std::vector<std::pair<std::string, std::string>> chunks;
		double alone = 0;
		for (size_t k = 0; k < orders[o].size(); ++k) {
			const std::string text = std::to_string(k + 1) + " 0 " + std::to_string(k + 1);
			// Every chunk names all it sets, so that it reads the same in the
			// long flow as alone.
			const std::string opts = std::string("fontsize=12 charspacing=0 wordspacing=0 horizscaling=100% ") +
					lists[orders[o][k]];
			chunks.emplace_back(text, opts);
			alone += width({ { text, opts } });
		}
		EXPECT_NEAR(width(chunks), alone, 1e-9) << o;
	}
	d.finish();
}

TEST(PdfkitTextflow, LongGlyphGroupsShowTheirText)
{
	// Words of up to some hundred glyphs without a displacement between
	// them are shown as one group each, read back whole.
	for (const size_t len : { size_t(1), size_t(63), size_t(64), size_t(65), size_t(129), size_t(400) }) {
		kitdoc d;
		std::string word;
		for (size_t i = 0; i < len; ++i)
			word += static_cast<char>('a' + i % 26);
		int tf = PDF_add_textflow(d.p, -1, word.c_str(), 0,
				(std::string(kBase) + " fontname={DejaVuSans} fontsize=2 kerning=false").c_str());
		ASSERT_GE(tf, 0) << PDF_get_errmsg(d.p);
		PDF_fit_textflow(d.p, tf, 10, 10, 585, 100, "");
		PDF_delete_textflow(d.p, tf);
		d.finish();
		EXPECT_EQ(squeeze(page_text(d.path, 1), false), word) << len;
	}
}

// Every info key of a flow after a fit gives its figure of the fit (the
// text's extent and corners, where the text ends, counts and places), and a
// key that is none of them (a known key with one letter more, less or
// changed among them) fails naming the key.
TEST(PdfkitTextflow, InfoKeysGiveTheFiguresOfTheLastFit)
{
	kitdoc d;
	PDF* p = d.p;
	const std::string text = "one two three four five six seven eight nine ten";
	const int tf = PDF_add_textflow(p, -1, text.c_str(), 0,
			(std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=12").c_str());
	EXPECT_STREQ(PDF_fit_textflow(p, tf, 100, 100, 160, 400, "firstlinedist=ascender"), "_stop");
	auto info = [&](const char* key) { return PDF_info_textflow(p, tf, key); };
	const double lines = info("boxlinecount");
	EXPECT_GE(lines, 3);
	EXPECT_EQ(info("linecount"), lines);
	EXPECT_EQ(info("length"), static_cast<double>(text.size()));
	EXPECT_EQ(info("fitstart"), 0);
	EXPECT_EQ(info("fitend"), static_cast<double>(text.size()));
	EXPECT_DOUBLE_EQ(info("used"), 100.0);
	EXPECT_STREQ(PDF_get_string(p, static_cast<int>(info("returnreason")), ""), "_stop");
	EXPECT_GT(info("textwidth"), 20);
	EXPECT_LE(info("textwidth"), 60);
	EXPECT_NEAR(info("textheight"), 12 * (lines - 1) + 10 * 0.718 + 10 * 0.207, 2);
	EXPECT_NEAR(info("x2") - info("x1"), info("textwidth"), 1e-9);
	EXPECT_NEAR(info("x3"), info("x2"), 1e-9);
	EXPECT_NEAR(info("x4"), info("x1"), 1e-9);
	EXPECT_NEAR(std::fabs(info("y4") - info("y1")), info("textheight"), 1e-9);
	EXPECT_EQ(info("y2"), info("y1"));
	EXPECT_EQ(info("y3"), info("y4"));
	EXPECT_LE(info("rightlinex"), info("x2") + 1e-9);
	EXPECT_GT(info("textendx"), info("x1"));
	EXPECT_LE(info("textendx"), info("x2") + 1e-9);
	EXPECT_GT(info("textendy"), 100);
	EXPECT_LT(info("textendy"), 400);
	for (const char* bad : { "", "x", "x0", "x5", "z1", "y12", "use", "usedx", "lengthx", "fitstar", "textendz",
			 "textwidtH", "linecounts", "textheigh", "rightlinexx", "boxlinecoun", "returnreasons", "Textheight" }) {
		try {
			PDF_info_textflow(p, tf, bad);
			ADD_FAILURE() << "no failure for '" << bad << "'";
		} catch (const pdfkit::error&) {
			EXPECT_EQ(std::string(PDF_get_errmsg(p)),
					"Unknown keyword '" + std::string(bad) + "' for text flow information");
		}
	}
	EXPECT_THROW(PDF_info_textflow(p, tf, nullptr), pdfkit::error);
	EXPECT_EQ(std::string(PDF_get_errmsg(p)), "Keyword must not be null");
	PDF_delete_textflow(p, tf);
	d.finish();
}

TEST(PdfkitTextflow, EqualStylesOfOtherListsAreHeldOnce)
{
	// Lists that make equal styles (entries apart in their spaces, or other
	// entries to the same effect) are answered with one held style; a list of
	// another effect keeps a style of its own, of its own value.
	using pdfkit::flow_style;
	using pdfkit::flowstore;
	using pdfkit::optlist;
	const std::vector<std::string> path;
	struct made {
		const char* list;
		double size;
	};
	const made cases[] = { { "fontsize=12", 12 }, { "fontsize=12  ", 12 }, { "fontsize=14", 14 },
		{ "fontsize=120%", 12 }, { " fontsize=14", 14 } };
	flowstore::applied_styles store;
	const flow_style before = [] {
		flow_style st;
		st.size = 10;
		return st;
	}();
	std::vector<std::shared_ptr<const flow_style>> held;
	for (const made& c : cases) {
		const optlist opts = optlist::parse(c.list);
		flow_style after = before;
		after.size = c.size;
		store.keep(opts, before, 0, nullptr, nullptr, path, std::make_shared<flow_style>(after));
		uint64_t stamp = 0;
		const auto* found = store.find(opts, before, 0, nullptr, nullptr, path, stamp);
		ASSERT_NE(found, nullptr) << c.list;
		EXPECT_EQ((*found)->size, c.size) << c.list;
		held.push_back(*found);
	}
	for (size_t i = 0; i < held.size(); ++i)
		for (size_t k = 0; k < i; ++k)
			EXPECT_EQ(held[i] == held[k], cases[i].size == cases[k].size) << cases[i].list << " / " << cases[k].list;
}

TEST(PdfkitTextflow, StyleStampsAnswerAsComparedStyles)
{
	// Styles made by the kept option lists take stamps: an entry found by
	// the stamp of the style it was made of is the one a comparison of the
	// styles finds, also after its slot went to other lists and a style of
	// equal value was made again under another stamp.
	using pdfkit::flow_style;
	using pdfkit::flowstore;
	using pdfkit::optlist;
	const std::vector<std::string> path;
	const optlist lists[] = { optlist::parse("fontsize=12"), optlist::parse("fontsize=120%"),
		optlist::parse("charspacing=1"), optlist::parse("fontsize=12") };
	auto made_of = [](const flow_style& before, size_t list) {
		flow_style st = before;
		st.size = list == 1 ? st.size * 1.2 : list == 2 ? st.size + 1 : 12;
		return st;
	};
	flowstore::applied_styles stamped, compared;
	flow_style cur;
	uint64_t stamp = flowstore::applied_styles::kDefaultStamp;
	std::vector<uint64_t> stamps;
	for (int i = 0; i < 200; ++i) {
		const size_t list = static_cast<size_t>(i * 7 % 11 % 4);
		uint64_t found = 0, unused = 0;
		const auto* byStamp = stamped.find(lists[list], cur, stamp, nullptr, nullptr, path, found);
		const auto* byValue = compared.find(lists[list], cur, 0, nullptr, nullptr, path, unused);
		ASSERT_EQ(byStamp != nullptr, byValue != nullptr) << i;
		flow_style next = made_of(cur, list);
		if (byStamp) {
			EXPECT_TRUE(**byStamp == next) << i;
			EXPECT_TRUE(**byValue == next) << i;
			stamp = found;
		} else {
			stamp = stamped.keep(lists[list], cur, stamp, nullptr, nullptr, path, std::make_shared<flow_style>(next));
			compared.keep(lists[list], cur, 0, nullptr, nullptr, path, std::make_shared<flow_style>(next));
			// A new style's stamp is none taken before.
			EXPECT_EQ(std::count(stamps.begin(), stamps.end(), stamp), 0) << i;
			stamps.push_back(stamp);
		}
		cur = next;
		if (i % 50 == 49) {
			cur = flow_style();
			stamp = flowstore::applied_styles::kDefaultStamp;
			stamped.clear();
			compared.clear();
		}
	}
}
