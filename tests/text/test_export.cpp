// The story export's bookkeeping: indent-to-here names and positions, the
// placed text size, the passes that do no PDF work (and the export state
// they make and release), and the height of a story of one blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/cdocument.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "story_util.h"
#include "text/ctag.h"
#include "text/ctextvariable.h"
#include "text/storytext.h"
#include "../common/temp_dir.h"
#include "../common/hooks_scope.h"
#include "../common/settings_scope.h"

using storytest::Story;

TEST(StoryExport, IndentToHereNamesCountFromOne)
{
	Story s("a\x07" "b");
	ctextmodel& m = s.m;
	EXPECT_EQ(std::string(m.get_indent_to_here_name(ctextmodel::kNextIndex)), "indent_to_here_1");
	for (int i = 0; i < 3; ++i)
		m.set_indent_to_here(ctextmodel::kNextIndex, 0.0);
	// The writer's next name and the reader's names of the stored marks agree.
	EXPECT_EQ(std::string(m.get_indent_to_here_name(ctextmodel::kNextIndex)), "indent_to_here_4");
	EXPECT_EQ(std::string(m.get_indent_to_here_name(0)), "indent_to_here_1");
	EXPECT_EQ(std::string(m.get_indent_to_here_name(-1)), "indent_to_here_0");
	m.set_indent_to_here(1, 7.5);
	EXPECT_EQ(m.ex().fIndentsToHere.size(), 3u);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(1), 7.5);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(-1), 0.0);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(3), 0.0);
}

TEST(StoryExport, TextSizeGrows)
{
	Story s("x");
	s.m.update_textsize(10, 10, 50, 30);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.x), 40);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.y), 20);
	s.m.update_textsize(10, 10, 20, 0);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.x), 40);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.y), 20);
}

TEST(StoryExport, PassesWithoutPdfWork)
{
	Story s("text");
	// Reading the text leaves no export state behind.
	EXPECT_FALSE(s.m.has_export_state());
	EXPECT_EQ(s.m.export_(nullptr, cdocobject::kExport, true), -1);
	PDF* p = PDF_new();
	// Without a database nothing is built: no flow, nothing fitted.
	EXPECT_EQ(s.m.export_(p, cdocobject::kExport, true, true, false, ctextmodel::kStdWordSplitting), 0);
	EXPECT_EQ(s.m.fTextflow, -1);
	EXPECT_EQ(std::string(s.m.ex().fTextflowResult), "_boxempty");
	EXPECT_EQ(s.m.export_(p, cdocobject::kExportDone, false), 0);
	// The end of the export releases its state; reading it answers empty.
	EXPECT_FALSE(s.m.has_export_state());
	EXPECT_TRUE(std::as_const(s.m).ex().fTextflowResult.empty());
	PDF_delete(p);
}

// A reset pass leaves a story the same whether it held an export state or
// not: no flow, nothing over, no used space, every export field empty but
// the indents a closing pass is told to keep, and a state only where one
// was held and a preparing pass or kept indents keep it.
TEST(StoryExport, ResetPassesWithAndWithoutState)
{
	struct Case {
		cdocobject::ExportState pass;
		bool held;
		bool keepIndents;  // fMeasureIndentToHere false
	};
	const Case cases[] = {
		{ cdocobject::kExportPrepare, false, false },
		{ cdocobject::kExportPrepare, true, false },
		{ cdocobject::kExportPrepare, true, true },
		{ cdocobject::kExportDone, false, false },
		{ cdocobject::kExportDone, true, false },
		{ cdocobject::kExportDone, true, true },
	};
	PDF* p = PDF_new();
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "pass " << c.pass << " held " << c.held << " keep " << c.keepIndents);
		Story s("text");
		if (c.held) {
			ctextmodel::export_state& ex = s.m.ex();
			ex.fTextflowResult = "_stop";
			ex.fTextflowBytes = 4;
			ex.fIndentsToHere.push_back(3.0);
			ex.fLinkOrder.push_back(nullptr);
			ex.fLinkCursor = 2;
			ex.fLinkFitStart = 5.0;
			ex.fAnchoredRules.push_back(nullptr);
			ex.fNextAnchoredRule = 1;
			ex.fPlacedRules.push_back(nullptr);
			ex.fNoInlinesAt = 3;
		}
		s.m.fMeasureIndentToHere = !c.keepIndents;
		s.m.fHasOverset = true;
		s.m.fRewind = true;
		s.m.fUsedWhiteSpace = 50.0;
		EXPECT_EQ(s.m.export_(p, c.pass, false), 0);
		EXPECT_EQ(s.m.fState, c.pass);
		EXPECT_EQ(s.m.fTextflow, -1);
		EXPECT_FALSE(s.m.fHasOverset);
		EXPECT_FALSE(s.m.fRewind);
		EXPECT_DOUBLE_EQ(s.m.fUsedWhiteSpace, -1.0);
		const bool indentsKept = c.held && c.keepIndents && c.pass == cdocobject::kExportDone;
		EXPECT_EQ(std::as_const(s.m).ex().fIndentsToHere.size(), indentsKept ? 1u : 0u);
		if (!indentsKept) {
			EXPECT_TRUE(std::as_const(s.m).ex().is_empty());
		}
		EXPECT_EQ(s.m.has_export_state(), c.held && (c.pass == cdocobject::kExportPrepare || indentsKept));
	}
	PDF_delete(p);
}

namespace {

// A story of a document whose every font name answers the installed
// LiberationSans (the default font too), with a kit object.
// The settings a test reads (the walk's trace is asked for there): those
// standing, else ones made for the test and released behind it.
struct test_settings : settings_scope {
	test_settings() : settings_scope("/opt/vomra-text-tests") {}
};

struct font_story {
	font_story()
	{
		gDefaultFont = "LiberationSans";
		hooks.change([](text::hooks& h) {
			h.font_name = [](const cstring&, PDF*, int32&, ctextmodel*) { return cstring("LiberationSans"); };
			h.hyphenate = nullptr;
		});
		story->fDB = &doc->fDB;
	}
	~font_story()
	{
		PDF_delete(p);
		delete story;
		delete doc;
		gDefaultFont = oldFont;
	}
	// The story text built for text (hyphenated, letter runs broken) by
	// one export.
	std::string built(const std::string& text)
	{
		story->get_ctext()->fText = text;
		story->get_ctext()->fHyphenated.clear();
		story->export_(p, cdocobject::kExport, false, true, false, ctextmodel::kStdWordSplitting);
		const std::string hyphenated = story->get_ctext()->fHyphenated;
		story->export_(p, cdocobject::kExportDone, false);
		return hyphenated;
	}
	// The chunks of one export of the story as the trace of the walk names
	// them, "[from, to] 'text'" a line (the settings must stand).
	std::string traced_chunks()
	{
		const cstring oldVerbose = gArgs->verbose;
		gArgs->verbose = "x";
		testing::internal::CaptureStdout();
		story->export_(p, cdocobject::kExport, false, true, false, ctextmodel::kStdWordSplitting);
		const std::string printed = testing::internal::GetCapturedStdout();
		gArgs->verbose = oldVerbose;
		story->export_(p, cdocobject::kExportDone, false);
		std::string got;
		for (size_t at = 0; (at = printed.find("OPT [", at)) != std::string::npos;) {
			const size_t close = printed.find(']', at);
			const size_t txt = printed.find("\nTXT '", close);
			const size_t end = printed.find("'\n\n", txt + 6);
			if (end == std::string::npos) {
				ADD_FAILURE() << "a chunk's trace is cut short: " << printed.substr(at);
				break;
			}
			got += printed.substr(at + 4, close + 1 - (at + 4)) + " '" + printed.substr(txt + 6, end - (txt + 6)) + "'\n";
			at = end;
		}
		return got;
	}
	// Opens the kit's document in a scratch folder of that name; the file.
	std::string begin_document(const char* name)
	{
		scratch = std::make_unique<testutil::temp_dir>(name);
		const std::string out = scratch->file(std::string(name) + ".pdf");
		PDF_begin_document(p, out.c_str(), 0, "");
		return out;
	}
	const cstring oldFont = gDefaultFont;
	std::unique_ptr<testutil::temp_dir> scratch;
	testutil::text_hooks_scope hooks;
	cdocument* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	ctextmodel* story = new ctextmodel(GetNewUIDRef(doc), nullptr);
	PDF* p = PDF_new();
};

}  // namespace

// A story of one blank needs the x-height and descender of its font; any
// other story answers -1.
TEST(StoryExport, HeightOfOneBlank)
{
	font_story fs;
	ctextmodel* story = fs.story;
	PDF* p = fs.p;
	EXPECT_EQ(story->get_height_of_whitespace(nullptr, cdocobject::kExport), -1.0);
	struct {
		const char* text;
		bool blank;
	} const cases[] = {{" ", true}, {"\xE2\x80\x83", true}, {"\xE2\x80\x8B", true}, {"a", false}, {"  ", false},
		{"", false}, {"\t", false}, {"\xE2\x80\x90", false}};
	const int font = PDF_load_font(p, "LiberationSans", 0, "auto", "");
	ASSERT_NE(font, -1);
	// The story has no runs: the default size.
	const cstring size(nullptr, "fontsize=%f", gDefaultFontSize);
	const double want = PDF_info_font(p, font, "xheight", size.c_str()) - PDF_info_font(p, font, "descender", size.c_str());
	EXPECT_GT(want, 0.5 * gDefaultFontSize);
	for (const auto& c : cases) {
		story->get_ctext()->fText = c.text;
		const double h = story->get_height_of_whitespace(p, cdocobject::kExport);
		if (c.blank)
			EXPECT_NEAR(h, want, 0.01) << c.text;
		else
			EXPECT_EQ(h, -1.0) << c.text;
	}
	// A measuring call takes the blank as placed, with its height.
	const testutil::temp_dir scratch("blank");
	const std::string out = scratch.file("blank.pdf");
	PDF_begin_document(p, out.c_str(), 0, "");
	story->get_ctext()->fText = " ";
	story->export_(p, cdocobject::kExport, false, true, true, ctextmodel::kStdWordSplitting);
	EXPECT_EQ(story->fUsedWhiteSpace, 100.0);
	EXPECT_NEAR(ToDouble(story->fTextSize.y), want, 0.01);
	story->export_(p, cdocobject::kExportDone, false);
	EXPECT_EQ(story->fUsedWhiteSpace, -1.0);
	std::remove(out.c_str());
}

// The story text is built with a soft hyphen behind the second letter of
// every run of four equal letters (ASCII or not); the rest of the text goes
// over unchanged, whatever its characters.
TEST(StoryExport, LetterRunsTakeASoftHyphen)
{
	font_story fs;
	const std::string out = fs.begin_document("letterruns");
	const std::string shy = "\xC2\xAD";
	const std::string ae = "\xC3\xA4";
	struct {
		std::string text, built;
	} const cases[] = {
		{ "plain text", "plain text" },
		{ "aaaa", "aa" + shy + "aa" },
		{ "aaa bbb", "aaa bbb" },
		{ "Commmmmmand", "Comm" + shy + "mm" + shy + "mmand" },
		{ ae + ae + ae + ae + " x", ae + ae + shy + ae + ae + " x" },
		{ "1111 ....", "1111 ...." },
		{ "\xE2\x80\x83" "zzzz\xE2\x80\x83", "\xE2\x80\x83" "zz" + shy + "zz\xE2\x80\x83" },
		// Runs at every place of the text read eight letters at a time.
		{ "abcdefgaaaa", "abcdefgaa" + shy + "aa" },
		{ "abcdefghiiii", "abcdefghii" + shy + "ii" },
		{ "abcdefghhhhh xyz", "abcdefghh" + shy + "hhh xyz" },
		{ "xaaaabcdefghijkl", "xaa" + shy + "aabcdefghijkl" },
		{ "aaaaaaaa", "aa" + shy + "aa" + shy + "aa" + shy + "aa" },
		{ "abababababababab", "abababababababab" },
		{ "zzzabcdefghijzzz", "zzzabcdefghijzzz" },
		{ "the quick brown fooooox", "the quick brown foo" + shy + "ooox" },
		{ "abcdefg" + ae + ae + ae + ae, "abcdefg" + ae + ae + shy + ae + ae },
		{ "abcdefgh" + ae + "bbbb", "abcdefgh" + ae + "bb" + shy + "bb" },
		// Pairs inside and at the end of eight letters, runs starting
		// right behind them.
		{ "abccdeffgg", "abccdeffgg" },
		{ "abcdeffgggg", "abcdeffgg" + shy + "gg" },
		{ "abcdefgghhhh", "abcdefgghh" + shy + "hh" },
		{ "abcdefgggg", "abcdefgg" + shy + "gg" },
		{ "abcdefghhhh", "abcdefghh" + shy + "hh" },
		{ "abcdefgghh ab", "abcdefgghh ab" },
		{ "aabbccddeeffgghhiijj", "aabbccddeeffgghhiijj" },
		{ "aabbccddeeeeffgghh", "aabbccddee" + shy + "eeffgghh" },
		{ "abcdef11 1111 ....", "abcdef11 1111 ...." },
		// Short texts, as in most table cells.
		{ "r12c3", "r12c3" },
		{ "baaaa", "baa" + shy + "aa" },
		{ "1111x", "1111x" },
		{ "a" + ae + ae + ae + ae, "a" + ae + ae + shy + ae + ae },
		{ "b" + ae + "c", "b" + ae + "c" },
		// Texts the hyphenator is not asked for: shorter than four bytes,
		// or without a letter.
		{ "a", "a" },
		{ "aaa", "aaa" },
		{ ae, ae },
		{ "9999", "9999" },
		{ "0000 1111 ....", "0000 1111 ...." },
	};
	for (const auto& c : cases)
		EXPECT_EQ(fs.built(c.text), c.built) << c.text;
	std::remove(out.c_str());
}

// The soft hyphens of the letter runs stand where the rule puts them in
// texts made of a few letters, a letter outside ASCII and other characters
// in every order: in each run of equal letters behind its second, fourth,
// ... letter while two more of the run follow.
TEST(StoryExport, LetterRunsFollowTheRuleInAnyText)
{
	font_story fs;
	const std::string out = fs.begin_document("letterrule");
	const std::string pieces[] = { "a", "b", "A", " ", "1", ".", "\xC3\xA4" };
	// The text cut into characters, and the rule applied to them.
	auto built = [](const std::vector<std::string>& chars) {
		auto letter = [](const std::string& c) { return c.size() > 1 || std::isalpha(static_cast<unsigned char>(c[0])); };
		std::string text;
		for (size_t i = 0; i < chars.size();) {
			size_t end = i + 1;
			while (letter(chars[i]) && end < chars.size() && chars[end] == chars[i])
				++end;
			for (size_t k = i; k < end; ++k) {
				text += chars[k];
				const size_t nth = k - i + 1;
				if (nth % 2 == 0 && nth + 2 <= end - i)
					text += "\xC2\xAD";
			}
			i = end;
		}
		return text;
	};
	uint32_t seed = 12345;
	for (int round = 0; round < 400; ++round) {
		std::vector<std::string> chars;
		const size_t length = 1 + round % 97;
		for (size_t i = 0; i < length; ++i) {
			seed = seed * 1103515245u + 12345u;
			// Mostly repeats of the character before, so that runs of every
			// length stand at every place.
			const bool repeat = !chars.empty() && (seed >> 16) % 3 != 0;
			chars.push_back(repeat ? chars.back() : pieces[(seed >> 20) % std::size(pieces)]);
		}
		std::string text;
		for (const std::string& c : chars)
			text += c;
		EXPECT_EQ(fs.built(text), built(chars)) << text;
	}
	std::remove(out.c_str());
}

// The chunks of a story are cut at its runs, wherever they stand in long
// stretches of ASCII, next to characters of two and three bytes and behind
// the soft hyphens of letter runs (a run at the letter behind one stands in
// front of it); each chunk holds the characters between its cuts.
TEST(StoryExport, ChunksCutAtTheRunsThroughLongTexts)
{
	// The chunks are read in the trace of the walk, which the settings ask for.
	const test_settings settings;
	font_story fs;
	ctextmodel* story = fs.story;
	const std::string out = fs.begin_document("chunkcuts");
	const std::string shy = "\xC2\xAD";
	std::string ascii;
	for (int i = 0; i < 8; ++i)
		ascii += "abcdefghijklmnopqrstuvwxyz";
	// The text's characters; the soft hyphens the text takes stand behind
	// the characters hyphenAfter names.
	struct row {
		std::vector<std::string> chars;
		std::vector<size_t> hyphenAfter;
	};
	auto chars_of = [](const std::string& text) {
		std::vector<std::string> chars;
		for (const char c : text)
			chars.push_back(std::string(1, c));
		return chars;
	};
	std::vector<row> rows;
	rows.push_back({ chars_of(ascii), {} });
	rows.push_back({ chars_of(ascii), {} });
	rows.back().chars[3] = "\xC3\xA9";
	rows.back().chars[50] = "\xE2\x82\xAC";
	rows.back().chars[97] = "\xC3\xA9";
	rows.back().chars[160] = "\xF0\x9F\x98\x80";
	rows.push_back({ chars_of(ascii), {} });
	for (size_t i = 30; i < 34; ++i)
		rows.back().chars[i] = "q";
	rows.back().hyphenAfter = { 31 };
	rows.push_back({ chars_of(ascii), {} });
	for (size_t i = 60; i < 66; ++i)
		rows.back().chars[i] = "x";
	rows.back().hyphenAfter = { 61, 63 };
	// Some far apart: the walk steps over many characters at once there.
	const int32 cutsAt[] = { 1, 5, 8, 9, 45, 46, 61, 62, 63, 64, 65, 110, 150, 151, 190, 207 };
	for (const row& r : rows) {
		std::string text;
		for (const std::string& c : r.chars)
			text += c;
		story->get_ctext()->fText = text;
		story->get_ctext()->fHyphenated.clear();
		story->get_ctext()->fStyles.clear(true);
		auto* runs = story->get_ctext();
		bool big = false;
		for (const int32 at : cutsAt) {
			auto* run = new ctext::style(at);
			run->fProperty = new ctaggedval("cSize", (big = !big) ? "12" : "10", IID_IDEFAULTIID);
			run->fIsNew = false;
			runs->fStyles.insert(run);
		}
		// The walk's text: the characters with the soft hyphens behind
		// those named; a run's place in it counts the hyphens in front.
		std::vector<std::string> walk;
		std::vector<int32> placeOf(r.chars.size() + 1);
		for (size_t i = 0; i <= r.chars.size(); ++i) {
			placeOf[i] = static_cast<int32>(walk.size());
			if (i == r.chars.size())
				break;
			walk.push_back(r.chars[i]);
			if (std::find(r.hyphenAfter.begin(), r.hyphenAfter.end(), i) != r.hyphenAfter.end())
				walk.push_back(shy);
		}
		std::vector<int32> cuts = { 0 };
		for (const int32 at : cutsAt)
			cuts.push_back(at > 0 && r.chars.size() > size_t(at) && placeOf[at] > placeOf[at - 1] + 1
					? placeOf[at] - 1
					: placeOf[std::min(size_t(at), r.chars.size())]);
		cuts.push_back(static_cast<int32>(walk.size()));
		std::string expected;
		for (size_t k = 0; k + 1 < cuts.size(); ++k) {
			std::string chunk;
			for (int32 c = cuts[k]; c < cuts[k + 1]; ++c)
				chunk += walk[static_cast<size_t>(c)];
			expected += "[" + std::to_string(cuts[k]) + ", " + std::to_string(cuts[k + 1]) + "] '" + chunk + "'\n";
		}
		EXPECT_EQ(fs.traced_chunks(), expected) << text;
	}
	std::remove(out.c_str());
}

// The walk prints a text variable where its start run stands, in front of
// the chunk there; the variable's inner runs, its end and a variable name
// met anywhere print nothing, and every run cuts the chunks.
TEST(StoryExport, TextVariablesPrintedAtTheirStart)
{
	const test_settings settings;
	font_story fs;
	auto* v = new ctextvariable(GetNewUIDRef(fs.doc));
	v->SetName("A");
	v->SetBaseTypeID("text");
	v->SetContents("val");
	v->SetTextBefore("(");
	v->SetTextAfter(")");
	fs.doc->fTextVariables->AddVariable(v);
	const std::string out = fs.begin_document("textvars");
	ctext* runs = fs.story->get_ctext();
	const struct {
		const char* text;
		std::vector<std::pair<int32, std::pair<const char*, const char*>>> runs;
		const char* chunks;
	} cases[] = {
		{ "xyz", { { 1, { "cPageNumType", "TextVariable" } }, { 1, { "TextVarName", "A" } }, { 1, { "cPageNumType", "" } } },
			"[0, 1] 'x'\n[1, 3] '(val)yz'\n" },
		{ "xyz", { { 1, { "cSize", "14" } }, { 2, { "cPageNumType", "TextVariable" } }, { 2, { "TextVarName", "A" } },
					 { 2, { "cPageNumType", "" } } },
			"[0, 1] 'x'\n[1, 2] 'y'\n[2, 3] '(val)z'\n" },
		{ "xyz", { { 1, { "TextVarName", "A" } }, { 2, { "cPageNumType", "" } } },
			"[0, 1] 'x'\n[1, 2] 'y'\n[2, 3] 'z'\n" },
		{ "xy", { { 2, { "cPageNumType", "TextVariable" } }, { 2, { "TextVarName", "A" } }, { 2, { "cPageNumType", "" } } },
			"[0, 2] 'xy'\n[2, 2] '(val)'\n" },
	};
	for (const auto& c : cases) {
		runs->fText = c.text;
		runs->fHyphenated.clear();
		runs->fStyles.clear(true);
		for (const auto& [at, tag] : c.runs) {
			auto* run = new ctext::style(at);
			run->fProperty = new ctaggedval(tag.first, tag.second, IID_IDEFAULTIID);
			run->fIsNew = false;
			runs->fStyles.insert(run);
		}
		EXPECT_EQ(fs.traced_chunks(), c.chunks) << c.text << " " << c.runs.size();
	}
	std::remove(out.c_str());
}

// The hyphenator is asked for the texts it could change: four bytes or
// more holding a letter (ASCII or not). Shorter texts and texts without a
// letter, such as the numbers of table cells, are built as they are.
TEST(StoryExport, HyphenatorAskedForTextsWithLetters)
{
	font_story fs;
	static int asked = 0;
	fs.hooks.change([](text::hooks& h) {
		h.hyphenate = [](const cstring&, const cstring& text) {
			++asked;
			return cstring("[" + std::string(text) + "]");
		};
	});
	const std::string out = fs.begin_document("hyphenator");
	struct {
		const char* text;
		bool asks;
	} const cases[] = {{"12.34", false}, {"100", false}, {"abc", false}, {"1,000.50 %", false}, {"\t\r-+=", false},
		{"ab 1", true}, {"Product 7", true}, {"12 Z", true}, {"\xC3\xA4 12", true}};
	for (const auto& c : cases) {
		asked = 0;
		EXPECT_EQ(fs.built(c.text), c.asks ? "[" + std::string(c.text) + "]" : std::string(c.text)) << c.text;
		EXPECT_EQ(asked > 0, c.asks) << c.text;
	}
	std::remove(out.c_str());
}

// The hyphenator is asked once for each stretch of one language and method:
// a run that changes either starts the next stretch, while runs that change
// neither (placeholders' text forms, a size) cut nothing. The text in front
// of the first run is in the language and method before any run.
TEST(StoryExport, HyphenatorAskedPerStretchOfOneLanguage)
{
	font_story fs;
	static std::string asked;
	fs.hooks.change([](text::hooks& h) {
		h.hyphenate = [](const cstring& language, const cstring& text) {
			asked += std::string(language) + ":" + std::string(text) + "|";
			return text;
		};
	});
	const std::string out = fs.begin_document("stretches");
	struct run {
		int32 at;
		const char* name;
		const char* value;
	};
	struct {
		std::vector<run> runs;
		const char* asked;
	} const cases[] = {
		{{{0, "qz", "x"}, {6, "qz", ""}, {11, "qz", "y"}}, ":Alpha beta gamma delta|"},
		{{{0, "qz", "x"}, {6, "cSize", "12"}, {11, "qz", ""}}, ":Alpha beta gamma delta|"},
		{{{0, "qz", "x"}, {6, "cLanguage", "French"}, {11, "qz", ""}, {17, "cLanguage", ""}},
			":Alpha |French:beta gamma |:delta|"},
		{{{0, "qz", "x"}, {6, "cLanguage", "French"}, {6, "qz", ""}, {17, "cLanguage", "French"}},
			":Alpha |French:beta gamma delta|"},
		{{{0, "cLanguage", "German"}, {11, "qz", "x"}, {11, "cLanguage", "French"}},
			"German:Alpha beta |French:gamma delta|"},
		// The text in front of the first run is in the language before any.
		{{{6, "cLanguage", "French"}}, ":Alpha |French:beta gamma delta|"},
		{{{6, "cSize", "12"}, {11, "cLanguage", "French"}}, ":Alpha beta |French:gamma delta|"},
	};
	for (const auto& c : cases) {
		ctext* text = fs.story->get_ctext();
		text->fStyles.clear(true);
		for (const run& r : c.runs) {
			auto* st = new ctext::style(r.at);
			st->fProperty = new ctaggedval(r.name, r.value, IID_IDEFAULTIID);
			st->fIsNew = false;
			text->fStyles.insert(st);
		}
		asked.clear();
		fs.built("Alpha beta gamma delta");
		EXPECT_EQ(asked, c.asked) << c.asked;
	}
	fs.story->get_ctext()->fStyles.clear(true);
	std::remove(out.c_str());
}

// The dot behind a paragraph that ends at a table's place is written in the
// base options and default font standing at the time of each build.
TEST(StoryExport, TableEndDotInTheDefaultFontOfNow)
{
	const test_settings settings;
	font_story fs;
	const std::string out = fs.begin_document("enddot");
	const cstring oldFont = ctextmodel::stDefaultFont;
	const cstring oldVerbose = gArgs->verbose;
	gArgs->verbose = "a";
	for (const char* font : {"LiberationSans", "DejaVuSans", "LiberationSans"}) {
		ctextmodel::stDefaultFont = font;
		testing::internal::CaptureStdout();
		fs.built("ab\r");
		const std::string printed = testing::internal::GetCapturedStdout();
		const size_t at = printed.find("(c - end of table)");
		ASSERT_NE(at, std::string::npos) << font;
		const std::string dot = printed.substr(at, printed.find('\n', printed.find("\n\t(", at + 20) + 2) - at);
		const std::string expected = std::string(ctextmodel::stBasePDFTextOptions) + " fontname={" + font +
			"} fontsize=0.010000 leading=100%";
		EXPECT_NE(dot.find("\t(" + expected + ")"), std::string::npos) << font << ": " << dot;
	}
	gArgs->verbose = oldVerbose;
	ctextmodel::stDefaultFont = oldFont;
	std::remove(out.c_str());
}

// A story holding a paragraph of more characters than the limit is not laid
// out and names the paragraph's characters; texts longer than the limit in
// bytes or in all are laid out while each paragraph stays within it.
TEST(StoryExport, OverlongParagraphNotLaidOut)
{
	font_story fs;
	ctextmodel* story = fs.story;
	PDF* p = fs.p;
	const std::string out = fs.begin_document("overlong");
	const size_t limit = 1000000;
	const std::string ae = "\xC3\xA4";
	std::string wideAtLimit;
	for (size_t i = 0; i < limit; ++i)
		wideAtLimit += ae;
	struct {
		const char* what;
		std::string text;
		size_t reported;  // 0: laid out
	} const cases[] = {
		{ "short paragraphs", std::string(limit / 2, 'a') + "\n" + std::string(limit / 2, 'b') + "\r" + "cc", 0 },
		{ "at the limit", std::string(limit, 'a') + "\n" + std::string(limit, 'b'), 0 },
		{ "two-byte characters at the limit", "x\r" + wideAtLimit, 0 },
		{ "one behind the limit", "ab\n" + std::string(limit + 1, 'a') + "\nc", limit + 1 },
		{ "the first long one", std::string(limit + 5, 'a') + "\r" + std::string(limit + 9, 'b'), limit + 5 },
		{ "two-byte characters behind the limit", wideAtLimit + ae + ae, limit + 2 },
	};
	for (const auto& c : cases) {
		fs.doc->fExportErrors.clear(true);
		story->get_ctext()->fText = c.text;
		story->get_ctext()->fHyphenated.clear();
		story->export_(p, cdocobject::kExportBlind, false, false, false, ctextmodel::kStdWordSplitting);
		std::string messages;
		for (idtype* rec = fs.doc->fExportErrors.first(); rec; rec = fs.doc->fExportErrors.next())
			messages += std::string(rec->s1) + "|";
		if (c.reported == 0) {
			EXPECT_EQ(messages, "") << c.what;
		} else {
			EXPECT_NE(messages.find("a paragraph of " + std::to_string(c.reported) + " characters"), std::string::npos)
				<< c.what << ": " << messages;
		}
		story->export_(p, cdocobject::kExportDone, false);
	}
	std::remove(out.c_str());
}

// An option list is screened for symbol font names as a search for
// "Dingbats" and "dings" answers, wherever the words stand and whatever
// stands around them.
TEST(StoryExport, SymbolFontNamesScreenedAsSearched)
{
	const char* const cases[] = {"", "g", "ing", "dings", "Dingbats", "fontname={ZapfDingbats} fontsize=10",
		"fontname={Wingdings 2}", "fontname={Webdings}", "leading=120% fontname={Verdana}", "Dingbat", "dingbats",
		"Ding", "xdings", "Dingb", "dingDingbats", "ddings", "DDingbats", "ingbats", "dinG", "gggg", "din gs",
		" encoding=unicode fontname={Helvetica}", "Wingding", "Dingbatsx"};
	for (const char* c : cases) {
		const std::string_view opts(c);
		const bool searched =
			opts.find("Dingbats") != std::string_view::npos || opts.find("dings") != std::string_view::npos;
		EXPECT_EQ(storytext::names_symbol_font(opts), searched) << c;
	}
	// The answer kept for the last list asked answers as screening each
	// list does: repeated, alternating and sharing their fronts.
	const char* const asked[] = {"fontname={ZapfDingbats}", "fontname={ZapfDingbats}", "fontname={Verdana}",
		"fontname={ZapfDingbats}", "fontname={ZapfDingbats} x", "fontname={ZapfDingbats}", "", "dings", "ding",
		"ding", "dings", "dings"};
	for (const char* c : asked)
		EXPECT_EQ(storytext::names_symbol_font_kept(c), storytext::names_symbol_font(c)) << c;
	// More lists in turn than are kept: each answers as screened, whether it
	// is still kept or was put aside for a later one.
	std::vector<std::string> many;
	for (int i = 0; i < 11; ++i)
		many.push_back(std::string(i % 3 == 0 ? "fontname={Wingdings} " : "fontname={Verdana} ") + std::to_string(i));
	for (int round = 0; round < 3; ++round)
		for (size_t i = 0; i < many.size(); i += round == 1 ? 2 : 1)
			EXPECT_EQ(storytext::names_symbol_font_kept(many[i]), i % 3 == 0) << many[i];
}
