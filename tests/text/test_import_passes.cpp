// The tagged-text import works on the runs around its insertion only while
// the story's runs are settled (ctext::Settled); these tests hold that the
// result is the one of the passes over all runs, on random imports at random
// positions, and that the hyperlink marks of one import go in as one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "text/ctextmodel.h"
#include "text_test_util.h"

namespace {

// Text and runs, with each run's flags, in list order.
std::string state_of(ctextmodel* m)
{
	if (!m->fText)
		return "";
	std::string out = std::string(m->fText->fText) + "|";
	clist_iterator<ctext::style> it(&m->fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		out += std::string(r->get_name()) + "=" + std::string(r->get_content()) + "@" + std::to_string(r->fPos) +
			(r->fIsNew ? "n" : "") + " ";
	return out;
}

// A random piece of tagged text: paragraphs named and unnamed, paragraph
// attributes (one or two, so that some stories do not settle), character
// runs, placeholders, hyperlinks (some placed away from their marker) and
// non-ASCII letters.
std::string random_tagged(std::mt19937& rng, bool attributes)
{
	static const char* const kPieces[] = {"<ParaStyle:Body>", "<ParaStyle:Head>", "word ", "\xC3\xA9t\xC3\xA9 ", "x",
		"<cColor:Red>", "<cColor:>", "<qz: 3, 5, 0, 0, '', created '20240131235959', modified '20240131235959'>v<qz:>",
		"<Hyperlink:=<HyperlinkName:l><HyperlinkDest:https://e.com><HyperlinkLength:3>>", "a<0x0009>b"};
	static const char* const kRare[] = {"<ParaStyle:>", "<0x000D>", "<pSpaceBefore:3>", "<pLeftIndent:2>",
		"<Hyperlink:=<HyperlinkName:m><HyperlinkLength:2><HyperlinkStartOffset:-4>>"};
	std::string out = "%!TT";
	const int n = 1 + static_cast<int>(rng() % 6);
	for (int i = 0; i < n; ++i) {
		if (rng() % 8 == 0) {
			const size_t k = rng() % (sizeof kRare / sizeof kRare[0]);
			if (attributes || k < 2 || k == 4)
				out += kRare[k];
		} else {
			out += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
		}
	}
	return out;
}

}  // namespace

TEST(TextImportPasses, AroundTheInsertionAsOverAllRuns)
{
	itemtest::Doc doc;
	long uid = 700;
	int aroundOnly = 0, calls = 0;
	for (unsigned seed = 1; seed <= 12; ++seed) {
		std::mt19937 rng(seed);
		// a: as the import does it; b: with what the last import left
		// forgotten before every call, so that the passes go over all runs.
		ctextmodel* a = texttest::text_frame(doc, uid++);
		ctextmodel* b = texttest::text_frame(doc, uid++);
		for (int step = 0; step < 60; ++step) {
			// Paragraph attributes in every other story (two in a paragraph
			// leave a story that the passes over all runs keep changing).
			const std::string tagged = random_tagged(rng, seed % 2 == 0);
			const int32 len = a->fText ? a->fText->length() : 0;
			const unsigned kind = rng() % 10;
			const int32 pos = kind < 4 ? -1 : kind < 6 ? len : kind < 7 ? 0 : static_cast<int32>(rng() % (len + 1));
			const bool lean = rng() % 4 == 0;
			const bool inDesign = rng() % 15 == 0;
			const bool ignPara = rng() % 15 == 0;
			if (rng() % 20 == 0 && len > 2) {
				// An edit in between: the next import goes over all runs.
				a->delete_text(1, 1);
				b->delete_text(1, 1);
			}
			if (b->fText)
				b->fText->fSettled.valid = false;
			aroundOnly += a->fText && a->fText->settled() && !inDesign && !ignPara;
			++calls;
			const cstring leanOn = lean ? cstring("x") : cstring();
			const int32 leanHere = rng() % 2 ? ctextmodel::kRight : ctextmodel::kLeft;
			ASSERT_EQ(a->insert_text(cstring(tagged), pos, inDesign, nullptr, ignPara, leanOn, leanHere),
				b->insert_text(cstring(tagged), pos, inDesign, nullptr, ignPara, leanOn, leanHere));
			ASSERT_EQ(state_of(a), state_of(b)) << "seed " << seed << " step " << step << ": " << tagged << " @ " << pos;
		}
	}
	// Most calls found their story settled (the check above is not empty).
	EXPECT_GT(aroundOnly, calls / 3);
}

TEST(TextImportPasses, HyperlinkMarksTogetherAsOneByOne)
{
	itemtest::Doc doc;
	std::mt19937 rng(7);
	for (int round = 0; round < 20; ++round) {
		ctextmodel* a = texttest::text_frame(doc, 800 + 2 * round);
		ctextmodel* b = texttest::text_frame(doc, 801 + 2 * round);
		std::string text = "%!TT";
		for (int i = 0; i < 8; ++i)
			text += "<ParaStyle:P>ab<cColor:Red>cd<cColor:>e";
		a->insert_text(cstring(text), -1, false, nullptr, false, cstring(), 0);
		b->insert_text(cstring(text), -1, false, nullptr, false, cstring(), 0);
		const int32 len = a->fText->length();
		for (int k = 0; k < 12; ++k) {
			chyperlink link(cstring("<HyperlinkName:h><HyperlinkLength:" + std::to_string(rng() % 4) + ">"),
				chyperlink::kTypeURL, k, true);
			const int32 start = static_cast<int32>(rng() % (len + 3)) - 1;
			link.fHyperlinkStartOffset = start;
			// a: the marks of all links at once; b: link by link.
			auto* h = new chyperlink(&link);
			h->fOwner = a;
			h->fHyperlinkStartOffset = start;
			a->links().fHyperlinksTT.insert(h);
			// As the marks went in before they went in together.
			const int32 from = std::clamp<int32>(start, 0, len);
			const int32 to = std::min<int32>(from + link.fHyperlinkLength, len);
			b->fText->insert_style(from, new chyperlink(b, &link, true), nullptr, ctext::kLeanRight);
			b->fText->insert_style(
				to, new chyperlink(b, &link, false), nullptr, to == from ? ctext::kLeanRight : ctext::kLeanDefault);
		}
		EXPECT_EQ(a->links().fHyperlinksTT.place_marks(), 12);
		EXPECT_EQ(texttest::runs_of(a), texttest::runs_of(b)) << "round " << round;
	}
}

TEST(TextImportPasses, ParagraphAttributesKeepTheirOrder)
{
	itemtest::Doc doc;
	ctextmodel* m = texttest::text_frame(doc, 10);
	m->insert_text("%!TT<ParaStyle:Body><pLeftIndent:5><pSpaceBefore:3>first", -1, false, nullptr, false, "",
		ctextmodel::kLeft);
	const std::string once = texttest::runs_of(m);
	EXPECT_EQ("ParaStyle=Body@0 pLeftIndent=5@0 pSpaceBefore=3@0 ", once);
	// Later imports anywhere leave the paragraph's attributes as they are.
	for (int i = 0; i < 3; ++i)
		m->insert_text("%!TTx", -1, false, nullptr, false, "", ctextmodel::kLeft);
	EXPECT_EQ(once, texttest::runs_of(m));
	EXPECT_TRUE(m->fText->fSettled.valid);
}
