// The tagged-text import works on the runs around its insertion only while
// the story's runs are settled (ctext::Settled); these tests hold that the
// result is the one of the passes over all runs, on random imports at random
// positions, and that the hyperlink marks of one import go in as one by one.
// An import into a story without paragraph runs puts its runs into the list
// in place: the edits of a placeholder load (tagged values replacing the
// placeholders' texts from the last to the first) and random edits give the
// result of the passes over all runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "text/ctextmodel.h"
#include "text/importpasses.h"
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
		out += std::string(r->get_name()) + "=" + std::string(r->get_content()) + "@" + std::to_string(r->get_pos()) +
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

// b through the passes over all runs for as long as it lives.
struct WholeList {
	WholeList() { textimport::set_whole_list(true); }
	~WholeList() { textimport::set_whole_list(false); }
	WholeList(const WholeList&) = delete;
	WholeList& operator=(const WholeList&) = delete;
};

// One edit on a (with the shortcuts) and on b (over all runs); false, with a
// test failure, when the results differ.
struct Edit {
	enum Kind { kInsert, kReplace, kDelete } kind;
	std::string text;
	int32 pos;
	int32 len;
	bool inDesign;
	bool ignPara;
	bool leanRight;
};

ErrorCode apply(ctextmodel* m, const Edit& e)
{
	switch (e.kind) {
	case Edit::kInsert:
		return m->insert_text(cstring(e.text), e.pos, e.inDesign, nullptr, e.ignPara,
			e.leanRight ? cstring("x") : cstring(), e.leanRight ? ctextmodel::kRight : ctextmodel::kLeft);
	case Edit::kReplace:
		return m->replace_text(cstring(e.text), e.pos, e.len, e.ignPara, cstring(), ctextmodel::kRight);
	case Edit::kDelete:
		return m->delete_text(e.pos, e.len);
	}
	return -1;
}

// The runs of m in list order.
std::vector<ctext::style*> list_of(ctextmodel* m)
{
	std::vector<ctext::style*> out;
	if (!m->fText)
		return out;
	clist_iterator<ctext::style> it(&m->fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		out.push_back(r);
	return out;
}

// The searches over the placeholder list of m (as the edits left it) answer
// as a walk over all runs does: the runs at and between positions, the runs
// of a name, the last tagged run in front of a position.
::testing::AssertionResult searches_agree(ctextmodel* m)
{
	if (!m->fText)
		return ::testing::AssertionSuccess();
	static const char* const kNames[] = {"cColor", "qz", "cSize", "Hyperlink"};
	const std::vector<ctext::style*> all = list_of(m);
	for (const char* name : kNames) {
		std::vector<ctext::style*> want;
		for (ctext::style* r : all)
			if (r->fProperty && r->get_name() == name)
				want.push_back(r);
		if (m->runs_named(cstring(name)) != want)
			return ::testing::AssertionFailure() << "runs named " << name;
	}
	const int32 len = m->fText->length();
	for (int32 p = -1; p <= len + 1; ++p) {
		for (const int32 span : {int32{1}, int32{3}, len + 2}) {
			std::vector<ctext::style*> want;
			for (ctext::style* r : all)
				if (r->get_pos() >= p && r->get_pos() < p + span)
					want.push_back(r);
			if (m->runs_between(p, p + span) != want)
				return ::testing::AssertionFailure() << "runs between " << p << " and " << p + span;
		}
		int32 prev = -1;
		for (auto r = all.rbegin(); r != all.rend() && prev < 0; ++r)
			if ((*r)->get_pos() < p && (*r)->fProperty && (*r)->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR))
				prev = (*r)->get_pos();
		if (m->previous_placeholder_run(p) != prev)
			return ::testing::AssertionFailure() << "previous placeholder run of " << p;
	}
	return ::testing::AssertionSuccess();
}

// The placeholder ranges found in a and in b, whose list is made afresh
// (taking its last run off and putting it back moves the list's state).
::testing::AssertionResult same_placeholders(ctextmodel* a, ctextmodel* b)
{
	if (!a->fText || !b->fText)
		return ::testing::AssertionSuccess();
	if (ctext::style* last = b->fText->fStyles.remove_last())
		b->fText->fStyles.insert(last);
	const int32 len = a->fText->length();
	for (int32 p = 0; p <= len; ++p) {
		for (const auto dir : {ctextmodel::kForward, ctextmodel::kBackward}) {
			int32 sa = -1, la = -1, sb = -1, lb = -1;
			ctext::style* ea = nullptr;
			ctext::style* eb = nullptr;
			ctext::style* ra = a->find_style("qz", p, sa, la, ea, dir);
			ctext::style* rb = b->find_style("qz", p, sb, lb, eb, dir);
			if (!ra != !rb || sa != sb || la != lb || !ea != !eb)
				return ::testing::AssertionFailure() << "placeholder at " << p << ": " << sa << "+" << la << " against "
													 << sb << "+" << lb;
		}
	}
	return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_edit(ctextmodel* a, ctextmodel* b, const Edit& e)
{
	// The searches made the list of a before the edit, so that the edit
	// keeps it up to date.
	if (::testing::AssertionResult before = searches_agree(a); !before)
		return before;
	const ErrorCode ra = apply(a, e);
	ErrorCode rb = 0;
	{
		WholeList whole;
		if (b->fText)
			b->fText->fSettled.valid = false;
		rb = apply(b, e);
	}
	if (ra != rb)
		return ::testing::AssertionFailure() << "result " << ra << " against " << rb;
	if (state_of(a) != state_of(b))
		return ::testing::AssertionFailure() << state_of(a) << "\nagainst\n" << state_of(b);
	if (::testing::AssertionResult after = searches_agree(a); !after)
		return after;
	return same_placeholders(a, b);
}

// Placeholders with their dates given (a tag without takes the clock's).
std::string placeholders(int n)
{
	std::string t = "%!TT";
	for (int i = 0; i < n; ++i)
		t += "<qz: 7, " + std::to_string(i + 1) + ", 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0, created '20240131235959', "
			 "modified '20240131235959'>x<qz:> ";
	return t;
}

}  // namespace

TEST(TextImportPasses, PlaceholderLoadInPlaceAsOverAllRuns)
{
	// The values of a load: tagged, plain, empty placeholders, a table of
	// stories with and without paragraph runs (the second goes over all
	// runs either way).
	static const char* const kValues[] = {"%!TT<cColor:Red>value<cColor:>", "%!TTplain",
		"%!TT<0x200B>", "%!TT<cColor:Red>a<cColor:><cSize:9>b\xC3\xA9<cSize:>",
		"%!TT<qz: 8, 1, 0, 0, '', created '20240131235959', modified '20240131235959'>inner<qz:>", "%!TT<cColor:Red>two\rlines<cColor:>"};
	static const char* const kHeads[] = {"", "<ParaStyle:Body>"};
	itemtest::Doc doc;
	long uid = 900;
	for (const char* head : kHeads) {
		for (const char* value : kValues) {
			ctextmodel* a = texttest::text_frame(doc, uid++);
			ctextmodel* b = texttest::text_frame(doc, uid++);
			std::string story = placeholders(12);
			story.insert(4, head);
			ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, story, -1, 0, false, false, false}));
			// From the last placeholder to the first, as the load walks.
			for (int i = 11; i >= 0; --i) {
				// The range of the i-th placeholder start run.
				int32 at = -1, to = -1;
				int k = 0;
				clist_iterator<ctext::style> it(&a->fText->fStyles);
				for (ctext::style* r = it.first(); r && at < 0; r = it.next()) {
					ctext::style* partner = nullptr;
					if (r->get_name() == "qz" && r->is_start() && k++ == i)
						r->get_range_at(it, at, to, partner);
				}
				ASSERT_GE(at, 0);
				const int32 len = to - at;
				ASSERT_TRUE(same_edit(a, b, {Edit::kReplace, value, at, len, true, true, false}))
					<< value << " placeholder " << i;
			}
		}
	}
}

TEST(TextImportPasses, PlainTextsAsThroughAllPasses)
{
	// Plain texts, behind a paragraph tag and in front of character tags or
	// not (the first ones), go to the tag scan as they stand; each of the
	// others holds a byte or a tag some pass may change and goes through the
	// passes.
	static const char* const kTexts[] = {"%!TTitem1", "A1007", "%!TT%!TTx", "two words, 1.95 & 3% (a; b) = c!", "%!TT  ",
		"<ParaStyle:>some words", "%!TT<ParaStyle:Body>x y", "<ParaStyle:Head>", "<ParaStyle:a b>c",
		"<ParaStyle:[No paragraph style]>so to<cNextXChars:Column>", "%!TTx<cNextXChars:Column>", "<cColor:Red>",
		"<ParaStyle:B>x<cColor:Red><cSize:12><cTracking:>", "x<cFont:a:b>", "x<cNextXChars:Box>", "x<cNextXChars:Page>",
		"<ParaStyle:>x<cNextXChars:OddPage>", "x<cNextXChars:EvenPage>", "x<cstyle:Bold>", "x<cafe>", "x<cABCD>",
		"x<c:Red>", "x<cColor:Red>y", "x<cColor:Red", "x<cColor:it's>", "x<cColor:<0x0041>>", "x<CColor:Red>",
		"x<cColor:Red><ParaStyle:>", "x<cNextXChars:Column>\r\n", "x<cColor:a\\b>",
		"<ParaStyle:QZAUTODETECT>x", "<ParaStyle:>a<ParaStyle:>b", "x<ParaStyle:>y", "<ParaStyle:x", "<ParaStyle:>it's",
		"<ParaStyle:a\"b>c", "%!TT", "%!TTa<b", "a>b", "a\\b", "\"q\"", "it's", "a\rb", "a\nb", "a\tb", "\xC3\xA9t\xC3\xA9", "a\x01" "b",
		"a\x03" "b", "a\x08" "b", "%!TTfunctionvariables 'x'", "x<0x0041>"};
	static const char* const kStories[] = {"", "%!TTold text", "%!TT<ParaStyle:Body>one<ParaStyle:Head>two",
		"%!TT<cColor:Red>red<cColor:> plain",
		"%!TT<Hyperlink:=<HyperlinkName:l><HyperlinkDest:https://e.com><HyperlinkLength:3>>abc"};
	itemtest::Doc doc;
	long uid = 3000;
	for (const char* story : kStories) {
		for (const char* text : kTexts) {
			for (const int32 pos : {-1, 0, 2}) {
				for (const int flags : {0, 1, 2, 3}) {
					ctextmodel* a = texttest::text_frame(doc, uid++);
					ctextmodel* b = texttest::text_frame(doc, uid++);
					if (*story) {
						ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, story, -1, 0, false, false, false}));
					}
					const bool inDesign = flags & 1;
					const bool ignPara = flags & 2;
					ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, text, pos, 0, inDesign, ignPara, pos == 0}))
						<< text << " into " << story << " at " << pos;
					EXPECT_EQ(a->has_links(), b->has_links()) << text << " into " << story;
				}
			}
		}
	}
}

TEST(TextImportPasses, PlaceholderTextsAsThroughAllPasses)
{
	// Placeholder tags with plain values among plain text (the first ones)
	// go to the tag scan as they stand; each of the others holds a byte, a
	// quote or a tag some pass may change and goes through the passes. Every
	// tag carries its dates (one without takes the clock's).
	const auto q = [](const std::string& more) {
		return "<qz: 15, 7, 0, 0, '', created '20240131235959', modified '20240131235959'" + more + ">";
	};
	const std::string tag = q(", definition 0 1 15 0 0 0 0 0 0 0, infos1 '', prefix 'p', functionvariables '', "
							  "valuehashes ''");
	const std::vector<std::string> texts = {"%!TT" + tag + "1<qz:>", tag + "13.07<qz:>",
		"%!TT<ParaStyle:Body>" + tag + "x<qz:>", "a " + tag + "b<qz:> c", tag + "<qz:>",
		"%!TT" + q("") + "v<qz:>x" + q(", prefix 'a'") + "w<qz:>", tag + "1<qz:><cColor:Red>", q("") + "x<qz:>",
		tag + "it's<qz:>", tag + "a\"b<qz:>", q(", infos1 'a\"b'") + "x<qz:>", q(", infos1 'a\\b'") + "x<qz:>",
		q(", infos1 '<0x0041>'") + "x<qz:>", q(", infos1 'x'") + "a<0x0041><qz:>",
		q(", functionvariables 'a'") + "x<qz:>", q(", functionvariables 'a''b'") + "x<qz:>",
		q(", functionvariables 'a") + "x<qz:>", q(", functionvariables '") + "x<qz:>y'",
		q(", infos1 'functionvariables '") + "x<qz:>", q(", infos1 ''''") + "x<qz:>", q("") + "x\r\n<qz:>",
		q("") + "x<qz:>\r\n", q("") + "x<ParaStyle:Head>y<qz:>", q("") + "x<cColor:Red><qz:>",
		q(", infos1 '\xC3\xA9'") + "x<qz:>", q(", infos1 'a\tb'") + "x<qz:>", "<qz: 3", "x<qz:", q("") + "x</qz>",
		"<qzinline: 3>", "<qzTable: 3, 'a'>x<qz:>", q("") + "x<nl:>y<qz:>",
		"<ParaStyle:QZAUTODETECT>" + q("") + "x<qz:>", "<ParaStyle:>a<ParaStyle:>" + tag + "b<qz:>",
		q(", prefix '%!TT'") + "%!TT<qz:>", q("<0x0041") + "x<qz:>", q("<0x0041") + "x<qz:>y" + q("<cafe") + "z<qz:>"};
	const std::string stories[] = {"", "%!TTold text", "%!TT<ParaStyle:Body>one<ParaStyle:Head>two",
		"%!TT" + q("") + "v<qz:> plain"};
	itemtest::Doc doc;
	long uid = 90000;
	for (const std::string& story : stories) {
		for (const std::string& text : texts) {
			for (const int32 pos : {-1, 0, 2}) {
				for (const int flags : {0, 1, 2, 3, 4}) {
					ctextmodel* a = texttest::text_frame(doc, uid++);
					ctextmodel* b = texttest::text_frame(doc, uid++);
					if (!story.empty()) {
						ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, story, -1, 0, false, false, false}));
					}
					a->fTypographicQuotas = b->fTypographicQuotas = flags == 4;
					const bool inDesign = flags & 1;
					const bool ignPara = flags & 2;
					ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, text, pos, 0, inDesign, ignPara, pos == 0}))
						<< text << " into " << story << " at " << pos;
					EXPECT_EQ(a->has_links(), b->has_links()) << text << " into " << story;
				}
			}
		}
	}
}

TEST(TextImportPasses, RandomEditsInPlaceAsOverAllRuns)
{
	itemtest::Doc doc;
	long uid = 1000;
	for (unsigned seed = 1; seed <= 10; ++seed) {
		std::mt19937 rng(seed);
		ctextmodel* a = texttest::text_frame(doc, uid++);
		ctextmodel* b = texttest::text_frame(doc, uid++);
		for (int step = 0; step < 50; ++step) {
			// Paragraph tags only in every third story.
			std::string tagged = random_tagged(rng, seed % 2 == 0);
			if (seed % 3 != 0) {
				for (size_t p; (p = tagged.find("<ParaStyle:")) != std::string::npos;)
					tagged.erase(p, tagged.find('>', p) - p + 1);
			}
			const int32 len = a->fText ? a->fText->length() : 0;
			const int32 pos = static_cast<int32>(rng() % (len + 2)) - (rng() % 6 == 0 ? 1 : 0);
			const int32 count = static_cast<int32>(rng() % 4);
			const unsigned kind = rng() % 6;
			const Edit e{kind < 3 ? Edit::kInsert : kind < 5 ? Edit::kReplace : Edit::kDelete,
				kind == 4 ? std::string("plain\xC3\xA9") : tagged, pos, count, rng() % 3 == 0, rng() % 3 == 0,
				rng() % 2 == 0};
			ASSERT_TRUE(same_edit(a, b, e)) << "seed " << seed << " step " << step << ": " << e.text << " @ " << pos;
		}
	}
}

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

TEST(TextImportPasses, ReplacementsFromTheBackAsOverAllRuns)
{
	// A replacement imports, then deletes, the runs behind moving once for
	// both. Each case: the story, then replacements (position, length,
	// value) from its back to its front, as a placeholder load makes them.
	const std::string two = placeholders(2).substr(4);
	const struct {
		const char* name;
		std::string story;
		std::vector<Edit> edits;
	} cases[] = {
		{"tagged values", placeholders(3),
			{{Edit::kReplace, "%!TT<cColor:Red>value<cColor:>", 4, 1, true, true, false},
				{Edit::kReplace, "%!TT<cColor:Red>v<cColor:>", 2, 1, true, true, false},
				{Edit::kReplace, "%!TT<cSize:9>w\xC3\xA9<cSize:>", 0, 1, true, true, false}}},
		{"plain and empty values", placeholders(3),
			{{Edit::kReplace, "%!TTplain", 4, 1, true, true, false}, {Edit::kReplace, "%!TT<0x200B>", 2, 1, true, true, false},
				{Edit::kReplace, "no tags", 0, 1, true, true, false}}},
		{"placeholders side by side",
			"%!TT<qz: 7, 1, 0, 0, '', created '20240131235959', modified '20240131235959'>ab<qz:><qz: 7, 2, 0, 0, '', "
			"created '20240131235959', modified '20240131235959'>cd<qz:><cColor:Red>e<cColor:>",
			{{Edit::kReplace, "%!TT<cColor:Red>x<cColor:>", 2, 2, true, true, false},
				{Edit::kReplace, "%!TT<cColor:Blue>yz<cColor:>", 0, 2, true, true, false}}},
		{"values at paragraph ends", "%!TTa\n" + two + "\nb\n" + two,
			{{Edit::kReplace, "%!TT<cColor:Red>one\rtwo<cColor:>", 9, 1, true, true, false},
				{Edit::kReplace, "%!TT<cColor:Red>v<cColor:>", 4, 2, true, true, false},
				{Edit::kReplace, "%!TTlast\r", 2, 1, true, true, false}}},
		{"nothing deleted and all deleted", placeholders(2),
			{{Edit::kReplace, "%!TT<cColor:Red>in<cColor:>", 2, 0, true, true, false},
				{Edit::kReplace, "%!TT<cColor:Red>all<cColor:>", 0, 40, true, true, false}}},
		{"a range of runs deleted", "%!TTab<cColor:Red>cd<cColor:>ef<cSize:9>gh<cSize:>" + two,
			{{Edit::kReplace, "%!TT<cColor:Red>x<cColor:>", 7, 4, true, true, false},
				{Edit::kReplace, "%!TT<cSize:3>y<cSize:>", 1, 4, true, true, false}}},
		{"a run reaching out of the range", "%!TTab<cColor:Red>cd<cColor:>ef<cSize:9>gh<cSize:>ij",
			{{Edit::kReplace, "%!TT<cColor:Blue>XYZ<cColor:>", 5, 2, true, true, false},
				{Edit::kReplace, "%!TTUVW", 1, 2, true, true, false}}},
	};
	itemtest::Doc doc;
	long uid = 1400;
	for (const auto& c : cases) {
		ctextmodel* a = texttest::text_frame(doc, uid++);
		ctextmodel* b = texttest::text_frame(doc, uid++);
		ASSERT_TRUE(same_edit(a, b, {Edit::kInsert, c.story, -1, 0, false, false, false})) << c.name;
		for (size_t i = 0; i < c.edits.size(); ++i)
			ASSERT_TRUE(same_edit(a, b, c.edits[i])) << c.name << " edit " << i;
	}
}

TEST(TextImportPasses, PlainTextIntoAnEmptyStoryAsOverAllRuns)
{
	// Each case: the first import into an empty story (plain text, as a
	// table cell's), then edits behind it.
	const struct {
		const char* name;
		Edit first;
		std::vector<Edit> then;
	} cases[] = {
		{"a cell's number", {Edit::kInsert, "%!TTh0", 0, 0, true, false, true},
			{{Edit::kInsert, "%!TT<ParaStyle:Body>x", -1, 0, false, false, false},
				{Edit::kInsert, "%!TTab", 1, 0, true, false, true}}},
		{"without the head", {Edit::kInsert, "1234", 0, 0, false, false, false},
			{{Edit::kInsert, "%!TT<cColor:Red>r<cColor:>", 2, 0, false, false, false}, {Edit::kDelete, "", 1, 2, false, false, false}}},
		{"longer than a mark step", {Edit::kInsert, "%!TT" + std::string(300, 'a'), 0, 0, false, false, false},
			{{Edit::kInsert, "%!TT\xC3\xA9", 150, 0, false, false, false},
				{Edit::kReplace, "%!TTb", 10, 140, false, false, false}}},
		{"at a position behind the end", {Edit::kInsert, "%!TTa b c", 7, 0, false, true, true},
			{{Edit::kInsert, "%!TTd", -1, 0, false, false, false}}},
		{"nothing", {Edit::kInsert, "%!TT", 0, 0, false, false, false}, {{Edit::kInsert, "%!TTq", 0, 0, false, false, false}}},
	};
	for (const auto& c : cases) {
		itemtest::Doc doc;
		ctextmodel* a = texttest::text_frame(doc, 10);
		ctextmodel* b = texttest::text_frame(doc, 11);
		ASSERT_TRUE(same_edit(a, b, c.first)) << c.name;
		// The story counts its characters and stands settled.
		ASSERT_TRUE(a->fText) << c.name;
		EXPECT_EQ(a->fText->fSettled.chars, cstring(a->fText->fText).utf8_length()) << c.name;
		EXPECT_EQ(a->fText->settled(), !a->fText->fText.empty()) << c.name;
		for (const Edit& e : c.then)
			ASSERT_TRUE(same_edit(a, b, e)) << c.name << ": " << e.text;
	}
}
