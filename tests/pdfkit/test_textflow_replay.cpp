// A text flow fitted again: a blind fit that measures the text before the
// fit that draws it (the way a caller learns the height of a text, and a
// table the heights of its cells) leaves the drawing fit drawing what it
// draws without the measure, byte for byte, whatever width, height and
// options the measure took; and a drawing fit followed by further fits of
// the flow goes on as a flow that was drawn once.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kReplayBase =
		"encoding=unicode embedding textformat=utf8 fontname={Helvetica} fontsize=10 leading=120% normalize=nfc";

// One fit: the box's corners (llx lly urx ury) and the options.
struct replay_fit {
	double box[4];
	const char* opts;
};

// The pages' content streams, decoded (qpdf's QDF form writes each after a
// comment naming its page).
std::vector<std::string> page_contents(const kittest::tempdir& dir, const std::string& pdf)
{
	const std::string qdf = dir.file("contents.qdf");
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", pdf, qdf });
	const std::string text = kittest::slurp(qdf);
	std::vector<std::string> out;
	for (size_t at = text.find("%% Contents for page "); at != std::string::npos;
			at = text.find("%% Contents for page ", at + 1)) {
		const size_t from = text.find("stream\n", at) + 7;
		const size_t to = text.find("endstream", from);
		out.push_back(text.substr(from, to - from));
	}
	return out;
}

// A document of one page per text: each text's flow fitted in turn with
// fits, and the answers and info values of each fit.
std::string fit_pages(const std::string& path, const std::vector<std::string>& texts, const std::string& style,
		const std::vector<replay_fit>& fits)
{
	PDF* p = PDF_new();
	PDF_set_option(p, "topdown=true");
	EXPECT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1) << PDF_get_errmsg(p);
	std::string answers;
	for (const std::string& text : texts) {
		PDF_begin_page_ext(p, 595, 842, "");
		int tf = PDF_add_textflow(p, -1, "", 0, (std::string(kReplayBase) + " " + style).c_str());
		const size_t mark = text.find('|');
		tf = PDF_add_textflow(p, tf, text.substr(0, mark).c_str(), 0, "");
		if (mark != std::string::npos) {
			PDF_add_textflow(p, tf, "", 0, "mark=3");
			PDF_add_textflow(p, tf, text.substr(mark + 1).c_str(), 0, "");
		}
		EXPECT_GE(tf, 0) << PDF_get_errmsg(p);
		for (const replay_fit& f : fits) {
			answers += PDF_fit_textflow(p, tf, f.box[0], f.box[1], f.box[2], f.box[3], f.opts);
			for (const char* key : { "used", "textheight", "textwidth", "boxlinecount", "textendx",
					 "textendy", "rightlinex", "fitstart", "fitend", "x1", "y1", "x3", "y3" })
				answers += " " + std::to_string(PDF_info_textflow(p, tf, key));
			answers += "\n";
		}
		PDF_delete_textflow(p, tf);
		PDF_end_page_ext(p, "");
	}
	PDF_end_document(p, "");
	EXPECT_EQ(PDF_get_errnum(p), 0) << PDF_get_errmsg(p);
	PDF_delete(p);
	return answers;
}

const std::vector<std::string> kReplayTexts = {
	"13.07",
	"Item\n1007\n22.95",
	"a few words that wrap in a narrow box and go on over a few more lines of it",
	"Head\tprice\nextraordinarily long words",
	"before the mark|after the mark, which goes on",
};
const char* const kReplayStyles[] = { "", "alignment=center", "alignment=right rightindent=3",
	"alignment=justify", "hortabmethod=ruler ruler={50%} tabalignment={right}" };

// The drawing fits of a flow, and the same fits with measuring fits before
// them: each drawing fit of the second list stands where that of the first
// stands, and the fits after it go on from where it stopped.
struct replay_case {
	const char* name;
	std::vector<replay_fit> drawn, measured;
};

}  // namespace

TEST(PdfkitTextflowReplay, AMeasuredFitDrawsAsTheFitAlone)
{
	const replay_case cases[] = {
		{ "measured in the same box",
			{ { { 50, 200, 250, 50 }, "firstlinedist=ascender lastlinedist=0" } },
			{ { { 0, 0, 200, 150 }, "firstlinedist=ascender lastlinedist=0 blind" },
				{ { 50, 200, 250, 50 }, "firstlinedist=ascender lastlinedist=0 rewind=1" } } },
		{ "measured twice, in a tall box and at a narrower width (a table cell)",
			{ { { 60, 300, 120, 50 }, "firstlinedist=ascender lastlinedist=0" } },
			{ { { 0, 0, 90, 1000 }, "firstlinedist=ascender lastlinedist=0 blind" },
				{ { 0, 0, 60, 250 }, "firstlinedist=ascender lastlinedist=0 blind rewind=1" },
				{ { 60, 300, 120, 50 }, "firstlinedist=ascender lastlinedist=0 rewind=1" } } },
		{ "measured wider than drawn",
			{ { { 50, 400, 110, 50 }, "" } },
			{ { { 0, 0, 400, 1000 }, "blind" }, { { 50, 400, 110, 50 }, "rewind=1" } } },
		{ "measured narrower than drawn",
			{ { { 50, 400, 450, 50 }, "" } },
			{ { { 0, 0, 40, 1000 }, "blind" }, { { 50, 400, 450, 50 }, "rewind=1" } } },
		{ "measured taller, drawn into a low box and going on",
			{ { { 50, 80, 150, 50 }, "" }, { { 200, 400, 300, 50 }, "" } },
			{ { { 0, 0, 100, 1000 }, "blind" }, { { 50, 80, 150, 50 }, "rewind=1" },
				{ { 200, 400, 300, 50 }, "" } } },
		{ "measured lower, drawn taller",
			{ { { 50, 400, 150, 50 }, "verticalalign=center" } },
			{ { { 0, 0, 100, 25 }, "blind" }, { { 50, 400, 150, 50 }, "rewind=1 verticalalign=center" } } },
		{ "measured with other line options",
			{ { { 50, 400, 150, 50 }, "firstlinedist=capheight lastlinedist=descender" } },
			{ { { 0, 0, 100, 1000 }, "blind firstlinedist=ascender lastlinedist=0" }, { { 50, 400, 150, 50 },
				"rewind=1 firstlinedist=capheight lastlinedist=descender" } } },
		{ "measured up to the mark, drawn to the mark and on",
			{ { { 50, 400, 150, 50 }, "returnatmark=3" }, { { 200, 400, 300, 50 }, "" } },
			{ { { 0, 0, 100, 1000 }, "blind returnatmark=3" }, { { 50, 400, 150, 50 }, "rewind=-1 returnatmark=3" },
				{ { 200, 400, 300, 50 }, "" } } },
		{ "drawn, then measured and drawn again from the start",
			{ { { 50, 400, 150, 50 }, "" }, { { 200, 400, 300, 50 }, "rewind=1 verticalalign=bottom" } },
			{ { { 50, 400, 150, 50 }, "" }, { { 0, 0, 100, 1000 }, "blind rewind=1" },
				{ { 200, 400, 300, 50 }, "rewind=1 verticalalign=bottom" } } },
	};
	kittest::tempdir dir;
	for (const replay_case& c : cases) {
		for (const char* style : kReplayStyles) {
			SCOPED_TRACE(std::string(c.name) + " | " + style);
			const std::string alone = dir.file("alone.pdf"), measured = dir.file("measured.pdf");
			const std::string answersAlone = fit_pages(alone, kReplayTexts, style, c.drawn);
			const std::string answersMeasured = fit_pages(measured, kReplayTexts, style, c.measured);
			// The drawing fits answer and tell as they do alone.
			std::string drawnAnswers;
			size_t at = 0;
			for (size_t t = 0; t < kReplayTexts.size(); ++t) {
				for (const replay_fit& f : c.measured) {
					const size_t end = answersMeasured.find('\n', at) + 1;
					if (std::string(f.opts).find("blind") == std::string::npos)
						drawnAnswers += answersMeasured.substr(at, end - at);
					at = end;
				}
			}
			EXPECT_EQ(drawnAnswers, answersAlone);
			const std::vector<std::string> a = page_contents(dir, alone), m = page_contents(dir, measured);
			ASSERT_EQ(a.size(), kReplayTexts.size());
			ASSERT_EQ(m.size(), a.size());
			for (size_t i = 0; i < a.size(); ++i) {
				EXPECT_NE(a[i].find("TJ"), std::string::npos) << i;
				EXPECT_EQ(m[i], a[i]) << kReplayTexts[i];
			}
		}
	}
}

// A fit at another width lays the text out at that width: the measure at
// one width and the fit at another draw the lines of the second width,
// which differ from those of the first.
TEST(PdfkitTextflowReplay, AFitAtAnotherWidthLaysOutAgain)
{
	kittest::tempdir dir;
	const std::vector<std::string> texts = { kReplayTexts[2] };
	const std::string wide = dir.file("wide.pdf"), narrow = dir.file("narrow.pdf"),
					  both = dir.file("both.pdf");
	const std::string aw = fit_pages(wide, texts, "", { { { 50, 400, 450, 50 }, "" } });
	const std::string an = fit_pages(narrow, texts, "", { { { 50, 400, 110, 50 }, "" } });
	const std::string ab = fit_pages(both, texts, "",
			{ { { 50, 400, 450, 50 }, "blind" }, { { 50, 400, 110, 50 }, "rewind=1" } });
	EXPECT_NE(aw, an);
	EXPECT_EQ(ab.substr(ab.find('\n') + 1), an);
	EXPECT_EQ(ab.substr(0, ab.find('\n') + 1), aw);
	const std::vector<std::string> w = page_contents(dir, wide), n = page_contents(dir, narrow), b = page_contents(dir, both);
	ASSERT_EQ(w.size(), 1u);
	ASSERT_EQ(n.size(), 1u);
	ASSERT_EQ(b.size(), 1u);
	EXPECT_NE(w[0], n[0]);
	EXPECT_EQ(b[0], n[0]);
	// One line wide, several narrow.
	auto count = [](const std::string& s) {
		size_t k = 0;
		for (size_t at = s.find("Tm"); at != std::string::npos; at = s.find("Tm", at + 2))
			++k;
		return k;
	};
	EXPECT_LT(count(w[0]), count(n[0]));
}
