// The options in force in text flows of the PDF kit: chunks that change a
// few options measure as chunks that name all of them.

#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char* kBase = "encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc";

TEST(PdfkitTextflow, StylesInForceAsChunksNamingThemAll)
{
	// Chunks whose lists change a few options (or none, or only mark the
	// text), some of them empty, measure as the same texts each handed the
	// options of all lists up to it: the options in force carry over from
	// chunk to chunk, whichever lists come back.
	const char* styles[] = { "", "fontsize=14", "charspacing=1.5", "fontname={DejaVuSans}", "underline=true",
		"horizscaling=80%", "leading=20", "fontname={Helvetica} fontsize=9" };
	const char* extras[] = { "", "", "mark=3" };
	const char* texts[] = { "ab 12", "", "Wo\n", "xyz ", "", "1.5\n" };
	constexpr int kStyles = 8, kTexts = 6, kSteps = 14;
	const std::string base = std::string(kBase) + " fontname={Helvetica} fontsize=10 leading=12";
	kittest::kitdoc d;
	auto measure = [&](const std::vector<std::pair<std::string, std::string>>& chunks) {
		const int tf = kittest::flow_of(d.p, base, chunks);
		std::string out = PDF_fit_textflow(d.p, tf, 0, 0, 5000, 1000, "blind");
		for (const char* key : { "textwidth", "textheight", "linecount", "textendx", "textendy" })
			out += " " + std::to_string(PDF_info_textflow(d.p, tf, key));
		PDF_delete_textflow(d.p, tf);
		return out;
	};
	for (int seq = 0; seq < 8; ++seq) {
		std::vector<std::pair<std::string, std::string>> chunks, named;
		std::string all;
		for (int k = 0; k < kSteps; ++k) {
			// Lists come back and repeat; every third step keeps the one before.
			const int st = k % 3 == 2 ? (seq + (k - 1) * (seq + 3)) % kStyles : (seq + k * (seq + 3)) % kStyles;
			const std::string text = texts[(seq * 5 + k * 7) % kTexts];
			const std::string extra = extras[(seq + k) % 3];
			all += std::string(" ") + styles[st];
			chunks.emplace_back(text, std::string(styles[st]) + " " + extra);
			named.emplace_back(text, all + " " + extra);
		}
		EXPECT_EQ(measure(chunks), measure(named)) << seq;
	}
	d.finish();
}

}  // namespace
