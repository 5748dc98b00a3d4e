// The text services: position normalisation (both forms and the script
// context), styles at a position and the textmodel:: rows through the frame
// form of a script run, tag stripping, fortune files, typographic
// replacement, the font database's rows and completion, text::format and the
// translation of pieces against a stand-in transport and over HTTP against
// the loopback service.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "edit/facerequests.h"
#include "edit/fontdb.h"
#include "edit/fortune.h"
#include "edit/parastyle.h"
#include "edit/striptags.h"
#include "edit/textstyles.h"
#include "edit/translate.h"
#include "edit/typografics.h"
#include "script/host/execscript.h"
#include "script/interpreter/cscript.h"
#include "script/text/textcontext.h"
#include "script/text/textrows.h"
#include "styles/cproperty.h"
#include "text/ctextmodel.h"

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../common/server_process.h"
#include "../common/temp_dir.h"

using namespace script;

namespace {

// A story whose table cells take extra positions behind the primary text.
class story_with_cells : public ctextmodel {
public:
	// Keeps only a count: no table is made and no cell text inserted, so a test gets positions
	// behind the primary text without building cells.
	story_with_cells(const UIDRef& ref, chierarchy* parent, int32 cells) : ctextmodel(ref, parent), fCells(cells) {}
	int32 TotalLength() const override { return ctextmodel::TotalLength() + fCells; }
	int32 fCells;
};

// A frame on a page of a document, its story holding text (tagged text when
// it starts with "%!TT"), and cells extra positions of table text.
struct frame_story {
	// Members are built in this order, and frame takes its item from doc, so doc has to stay
	// first. The story is a raw pointer that the destructor below frees while doc is still alive.
	itemtest::Doc doc;
	chierarchy* frame = doc.item(10);
	story_with_cells* story;
	explicit frame_story(const std::string& text, int32 cells = 0)
	{
		// The story takes its UID from the document's own database and names the frame as its
		// parent; linking it to frame->fTextData is what lets a script run on the frame reach the
		// text.
		story = new story_with_cells(UIDRef(doc.db(), doc.db()->get_next_uid()), frame, cells);
		frame->fTextData = story;
		story->fDB = doc.db();
		story->insert_text(cstring(text), 0, false, nullptr, false, cstring(), 0);
	}
	~frame_story()
	{
		// Unlinked before the delete because doc and its frame are destroyed only after this body
		// has run; until then the frame would hold a pointer to freed memory.
		frame->fTextData = nullptr;
		delete story;
	}
	// Runs body in the frame form of a script run on the frame.
	std::string run(const std::string& body)
	{
		// The script's printf output is the only result handed back. The status of
		// exec_script_frame is dropped, so a script that does not run shows up as text that
		// differs from the expected string.
		testing::internal::CaptureStdout();
		exec_script_frame("int main () { " + body + " return 0; }", 1, "", 0, nullptr, nullptr, frame->fUIDRef);
		return testing::internal::GetCapturedStdout();
	}
};

// One row of a position table. The script-context test reads only the first four values: the
// justify_index overload it calls has its return value ignored there, so result stays 0 in those
// rows.
struct range_case {
	int32 start, len;      // in
	int32 wantS, wantL;    // out
	int32 result;
};

}  // namespace

TEST(TextPositions, ClampingAndResolving)
{
	testutil::Quiet q;
	frame_story abc("abc");
	ctextmodel* tm = abc.story;
	// Clamping form.
	int32 s = -5, l = 2;
	// A negative start goes to the end of the text, and nothing is left to span there: -5, 2 in
	// "abc" becomes 3, 0.
	EXPECT_EQ(textmodel::justify_index(tm, &s, &l), 0);
	EXPECT_EQ(s, 3);
	EXPECT_EQ(l, 0);
	// The start is inside the text and stays; the length is cut to what follows it, 3 - 1 = 2.
	s = 1, l = 10;
	textmodel::justify_index(tm, &s, &l);
	EXPECT_EQ(l, 2);
	l = -1;
	// Without a start pointer the length counts from the beginning, so -1 gives all 3 characters.
	textmodel::justify_index(tm, nullptr, &l);
	EXPECT_EQ(l, 3);
	EXPECT_EQ(textmodel::justify_index(nullptr, &s, &l), 300);
	// Resolving form, without and with 5 positions of cell text.
	frame_story cells("abc", 5);
	// With a story, start -1 means the end and -7 the beginning. Length -1 runs to the end of the
	// primary text, while an explicit length may reach into the cell positions: with 3 + 5
	// positions, 0, -1 gives 3 but 0, 100 gives 8. Start -3 goes to 8 with length 0, yet to 3 with
	// length -1. Without a story the code depends on the start.
	const struct {
		ctextmodel* tm;
		range_case c;
	} rows[] = {
		{tm, {-1, -1, 3, 0, 0}},
		{tm, {0, -1, 0, 3, 0}},
		{tm, {-7, 2, 0, 2, 0}},
		{tm, {2, 5, 2, 1, 0}},
		{cells.story, {-3, 0, 8, 0, 0}},
		{cells.story, {-3, -1, 3, 0, 0}},
		{cells.story, {0, -1, 0, 3, 0}},
		{cells.story, {0, 100, 0, 8, 0}},
		{nullptr, {-2, 0, 77, 77, 313}},
		{nullptr, {0, 0, 77, 77, 200}},
	};
	for (const auto& r : rows) {
		// 77 is a value no row with a story expects, so the two rows without one prove that the
		// outputs are left untouched on an error.
		int32 os = 77, ol = 77;
		EXPECT_EQ(textmodel::justify_index(r.tm, r.c.start, r.c.len, os, ol), r.c.result) << r.c.start << "," << r.c.len;
		EXPECT_EQ(os, r.c.wantS) << r.c.start << "," << r.c.len;
		EXPECT_EQ(ol, r.c.wantL) << r.c.start << "," << r.c.len;
	}
	EXPECT_EQ(textmodel::get_story_length(tm, 0, nullptr), 3);
	EXPECT_EQ(textmodel::get_story_length(nullptr, 0, nullptr), -1);
	EXPECT_EQ(textmodel::get_visible_area(tm, 0, 1, 0), 0.0);
}

TEST(TextPositions, ScriptContext)
{
	testutil::Quiet q;
	frame_story twenty("abcdefghijklmnopqrst");
	frame_story withCells("abcdefghijklmnopqrst", 20);
	// Only the address is used, to give the context a non-null placeholder. There is no
	// placeholder object behind it, so the code under these rows may compare the pointer with null
	// but must not read through it.
	int tag = 0;
	const struct {
		ctextmodel* tm;
		bool placeholder;
		range_case c;
	} rows[] = {
		{twenty.story, true, {0, -1, 10, 5, 0}},
		{twenty.story, true, {2, 100, 12, 3, 0}},
		{twenty.story, true, {-1, 0, 15, 0, 0}},
		{twenty.story, true, {7, 1, 15, 0, 0}},
		{twenty.story, false, {-1, -1, 20, 0, 0}},
		{twenty.story, false, {-3, 0, 20, 0, 0}},
		{twenty.story, false, {5, -1, 5, 15, 0}},
		{twenty.story, false, {30, 2, 20, 0, 0}},
		{withCells.story, false, {25, -1, 25, 15, 0}},
		{withCells.story, false, {25, 100, 25, 15, 0}},
		{withCells.story, false, {-3, 0, 40, 0, 0}},
	};
	for (const auto& r : rows) {
		// The context's range is 10, 5. With a placeholder, positions count from 10 and end at 15:
		// 2, 100 becomes 12, 3, and 7, 1 would start at 17 and so becomes 15, 0. Without one, the
		// range plays no part and the story's limits hold: 5, -1 becomes 5, 15 of 20. A start
		// among the 20 cell positions runs to their end: 25, -1 becomes 25, 15.
		cscript host(nullptr, r.tm, 10, 5, 1 << 16,
			r.placeholder ? reinterpret_cast<IDataLinkDataTagTextAttr*>(&tag) : nullptr, "", 0);
		int32 p = r.c.start, l = r.c.len;
		textmodel::scriptable::justify_index(&host, p, l);
		EXPECT_EQ(p, r.c.wantS) << r.c.start << "," << r.c.len << " tag " << r.placeholder;
		EXPECT_EQ(l, r.c.wantL) << r.c.start << "," << r.c.len << " tag " << r.placeholder;
	}
	// The selection: the end of the primary text with a story, 200 without.
	cscript withStory(nullptr, twenty.story, 0, 0, 1 << 16, nullptr, "", 0);
	// The length starts at 9 so that the 0 expected below has to be written by the call.
	int32 i = textmodel::kSelection, l = 9;
	EXPECT_EQ(textmodel::scriptable::check_selection(&withStory, i, l), 0);
	EXPECT_EQ(i, -1);
	EXPECT_EQ(l, 0);
	cscript bare(1 << 16, "", 0);
	i = textmodel::kSelection, l = 9;
	EXPECT_EQ(textmodel::scriptable::check_selection(&bare, i, l), 200);
	// Without a story the call returns before it changes the position, which still holds the
	// selection constant.
	EXPECT_EQ(i, textmodel::kSelection);
	EXPECT_EQ(textmodel::scriptable::query_textmodel(&bare, nullptr), nullptr);
}

TEST(TextStyles, ParagraphAndCharacterStylesThroughTheFrameForm)
{
	testutil::Quiet q;
	// Body from 0, Head from 30 (behind CR LF); Bold from 5 to 9 and again
	// from 10.
	const std::string body30 = "abcde<CharStyle:Bold>fghi<CharStyle:>j<CharStyle:Bold>klmnopqrstuvwxyz01\r";
	// The letters and digits fill 0 to 27 and the \r stands at 28. The Head tag opens a new
	// paragraph with one more break at 29, which is why Head begins at 30. Every position below
	// depends on this count.
	frame_story f("%!TT<ParaStyle:Body>" + body30 + "<ParaStyle:Head>Head line");
	int32 b = 0, l = 0;
	cstring name;
	// The calls below reuse name, b and l, so each one has to overwrite what the call before it
	// left there.
	ASSERT_EQ(textmodel::get_style(f.story, 10, true, name, b, l, true, true), 0);
	EXPECT_EQ(name, "Body");
	EXPECT_EQ(b, 0);
	EXPECT_EQ(l, 30);
	EXPECT_EQ(textmodel::get_style(f.story, 30, true, name, b, l, true, true), 0);
	EXPECT_EQ(name, "Head");
	EXPECT_EQ(b, 30);
	// The last paragraph has no break behind it; its length is the rest of the primary text's
	// span.
	EXPECT_EQ(l, f.story->GetPrimaryStoryThreadSpan() - 30);
	EXPECT_EQ(textmodel::get_style(f.story, 6, false, name, b, l, true, true), 0);
	EXPECT_EQ(name, "Bold");
	EXPECT_EQ(b, 5);
	// The stretch reported for position 6 is expected to end past 10, behind the unstyled j at 9.
	EXPECT_GT(b + l, 10);
	EXPECT_EQ(text::get_parastyle(f.story, 31, false), "Head");
	// The rows, with the frame of the run as their first argument.
	EXPECT_EQ(f.run("int b = 7, l = 7; char* s = textmodel::get_parastyle (gFrame, 0, &b, &l); printf (\"%s %d %d|\", s, b, l);"
					"s = textmodel::get_parastyle (gFrame, 30, &b, &l); printf (\"%s %d|\", s, b);"
					"s = textmodel::get_charstyle (gFrame, 6, &b, &l); printf (\"%s %d|\", s, b);"
					"l = 7; printf (\"%.1f %d|\", textmodel::get_fontsize (gFrame, 999, &l), l);"
					"printf (\"%d %d %d\", textmodel::get_parastyle (gFrame, -2) == 0, textmodel::available (), textmodel::fulllength ());"),
		"Body 0 30|Head 30|Bold 5|-1.0 0|1 0 " + std::to_string(f.story->GetPrimaryStoryThreadSpan() - 1));
}

TEST(TextServices, StripTags)
{
	// A tag goes as a whole and an escaped bracket loses its backslash. Character codes such as
	// <0x00E4> are text, not tags, and stay. Other backslashes stay as well, even a single one at
	// the end. A tag that is never closed takes the rest of the text with it: "ab<cFont:Arial"
	// gives "ab".
	const std::pair<std::string, std::string> rows[] = {
		{"<ParaStyle:Head>Title\n<ParaStyle:Body>Text <cFont:Arial>bold<cFont:> \\<x\\>", "Title\nText bold <x>"},
		{"A<ParaStyle:Body>\nC", "A\nC"},
		{"<ParaStyle:Body>\nC", "\nC"},
		{"<0x00E4>|<00E4>", "<0x00E4>|<00E4>"},
		{"a\\\\b\\n", "a\\\\b\\n"},
		{"ab<cFont:Arial", "ab"},
		{"ab\\", "ab\\"},
		{"", ""},
	};
	for (const auto& r : rows)
		EXPECT_EQ(tvtextadjust::str_strip_tags(r.first), r.second) << r.first;
}

TEST(TextServices, FortuneFiles)
{
	// A cookie counts only once a % line closes it, so "lost" is dropped, while a last % without a
	// line feed still closes "ends". A % where a cookie would begin cannot close an empty one and
	// becomes its text: the second of two marks in a row yields "%\ntwo".
	const std::pair<std::string, std::vector<std::string>> rows[] = {
		{"one\n%\ntwo\n%\n", {"one", "two"}},
		{"one\n%\nlost", {"one"}},
		{"one\n%\n%\ntwo\n%\n", {"one", "%\ntwo"}},
		{"%\none\n%\n", {"%\none"}},
		{"ends\n%", {"ends"}},
		{"", {}},
	};
	for (const auto& r : rows) {
		std::vector<std::string> out;
		text::split_cookies(r.first, out);
		EXPECT_EQ(out, r.second) << r.first;
	}
}

TEST(TextServices, Typografics)
{
	// Codes are matched with upper-case hex digits, with or without 0x: <0x201A> becomes an
	// apostrophe, <0x201a> stays. Double and quadruple primes become two and four apostrophes. A
	// prime written as a character stays, although its code <2032> is replaced. Codes of five
	// digits and of spaces are left alone.
	const std::pair<std::string, std::string> typos[] = {
		{"\xE2\x80\x9Ex\xE2\x80\x9C <0x2033> <2057> <0x201a> <0x201A> \xE2\x80\xB2 <2032>", "\"x\" '' '''' <0x201a> ' \xE2\x80\xB2 '"},
		{"<0x2003><0x201A0>", "<0x2003><0x201A0>"},
		{"\xC2\xAB<FF02>\xC2\xBB", "\"\"\""},
	};
	for (const auto& r : typos) {
		cstring c(r.first);
		text::replace_typografics(c);
		EXPECT_EQ(c, r.second) << r.first;
	}
	// Here only the coded spaces change. The same em space as a character stays, and so does the
	// code of a quotation mark, which belongs to replace_typografics.
	cstring w("a<0x2003>b<200B>c\xE2\x80\x83<0x201C>");
	text::replace_whitespaces(w);
	EXPECT_EQ(w, "a b c\xE2\x80\x83<0x201C>");
}

TEST(TextServices, FontDatabaseRowsAndCompletion)
{
	// The index is the weight rounded to hundreds, less one, and kept within 0 to 8: 650 rounds to
	// 700 and gives 6, 649 rounds to 600 and gives 5, 1200 ends at 8. Hexadecimal is read too:
	// 0x190 is 400, so 3.
	const std::pair<const char*, int> weights[] = {{"650", 6}, {"649", 5}, {"", 0}, {"50", 0}, {"1200", 8}, {"0x190", 3}};
	for (const auto& w : weights)
		EXPECT_EQ(text::fontdb_weight_index(cstring(w.first)), w.second) << w.first;
	// Values beyond either end of the scale are taken as its last step.
	EXPECT_EQ(text::fontdb_stretch_index(cstring("-7")), text::kUltraCondensed);
	EXPECT_EQ(text::fontdb_stretch_index(cstring("9")), text::kUltraExpanded);
	// A family with only a regular face: every slot holds "Regular".
	text::font_variants only(cstring("Only"));
	only.complete();
	for (int w = 0; w < text::kMaxFontWeight; ++w)
		for (int s = 0; s < text::kMaxFontStretch; ++s) {
			EXPECT_EQ(only.slot(w, s).fRegular, "Regular");
			EXPECT_EQ(only.slot(w, s).fItalic, "Regular");
		}
	// 400 and 700 defined: 600 comes from 400 (through 500), 800 from 700.
	text::font_variants fam(cstring("Fam"));
	// Index 3 is weight 400 and 6 is weight 700, both at stretch index 4. The third value marks
	// the slot as defined by hand, as opposed to filled by complete().
	fam.slot(3, 4) = {cstring("Regular"), cstring("Italic"), true};
	fam.slot(6, 4) = {cstring("Bold"), cstring("Bold Italic"), true};
	fam.complete();
	EXPECT_EQ(fam.slot(5, 4).fItalic, "Italic");
	EXPECT_EQ(fam.slot(7, 4).fRegular, "Bold");
	// A stretch nobody defined is filled from the same weight's defined stretch. The copy does not
	// take over the priority mark, so a real face can still be told from a filled slot.
	EXPECT_EQ(fam.slot(6, 0).fRegular, "Bold");
	EXPECT_FALSE(fam.slot(6, 0).fHighPrio);
}

TEST(TextServices, FormatNames)
{
	testutil::Quiet q;
	frame_story f("abc");
	// The missing story is reported ahead of anything about the name, which is a usable one here.
	EXPECT_EQ(text::format(nullptr, 0, 0, "Body", true, 0), 105);
	// Three backslashes: a name made of nothing else counts as no name, with the same code as a
	// null one.
	EXPECT_EQ(text::format(f.story, 0, 0, "\\\\\\", true, 0), 307);
	EXPECT_EQ(text::format(f.story, 0, 0, "", true, 0), 307);
	EXPECT_EQ(text::format(f.story, 0, 0, nullptr, true, 0), 307);
}

namespace {
// Every request body the two services below receive. They are plain functions, so what they record
// has to live outside them; the size tells how many requests really went out.
std::vector<std::string> stBodies;
// Answers with two translations for one piece. The test expects the text of the second, so the
// first must not end up in the result.
int fake_service(const std::string&, const std::string& body, std::string& answer)
{
	stBodies.push_back(body);
	// The placeholder of a tag at byte 6 stays in the answer.
	answer = "{\"translations\":[{\"text\":\"x\"},{\"text\":\"Hello T14016K world\"}]}";
	return 0;
}
// Records the body before it fails, so that failed attempts are counted like the others. Any code
// but 0 means failure to the caller.
int failing_service(const std::string&, const std::string& body, std::string&)
{
	stBodies.push_back(body);
	return 7;
}
}  // namespace

TEST(TextServices, TranslatePieces)
{
	testutil::Quiet q;
	text::set_translation_transport(fake_service);
	stBodies.clear();
	// The cache is shared by the whole process; entries of an earlier test would answer in place
	// of the service and upset the counts below.
	text::clear_translations();
	// Only the first line is sent. "12,5 - 3" and the single letter x come back as they are, and
	// so do the line feeds between the pieces. The two spaces at the end of the first line survive
	// although the answer lacks them.
	EXPECT_EQ(text::translate(cstring("Hallo <cColor:Red>Welt  \n\n12,5 - 3\nx"), cstring("k&y"), cstring("DE")),
		"Hello <cColor:Red> world  \n\n12,5 - 3\nx");
	ASSERT_EQ(stBodies.size(), 1u);
	EXPECT_EQ(stBodies[0], "auth_key=k%26y&text=Hallo%20T14016KWelt%20%20&target_lang=DE&preserve_formatting=1");
	// Answered from the cache until it is emptied; a piece of other tags at
	// the same places keeps its own tags.
	text::translate(cstring("Hallo <cColor:Red>Welt  "), cstring("k"), cstring("DE"));
	// The cache is looked up with the placeholder in place of the tag, so Red and Blue share one
	// entry and the tag is put back afterwards. The key differs from the first call's too, without
	// causing a request.
	EXPECT_EQ(std::string(text::translate(cstring("Hallo <cColor:Blue>Welt  "), cstring("k"), cstring("DE"))),
		"Hello <cColor:Blue> world  ");
	EXPECT_EQ(stBodies.size(), 1u);
	text::clear_translations();
	text::translate(cstring("Hallo <cColor:Red>Welt  "), cstring("k"), cstring("DE"));
	EXPECT_EQ(stBodies.size(), 2u);
	// A failed transfer: untranslated, and not asked again in this export.
	text::set_translation_transport(failing_service);
	EXPECT_EQ(text::deepl(cstring(",Guten Tag"), cstring("k"), cstring("DE")), ",Guten Tag");
	EXPECT_EQ(text::deepl(cstring(",Guten Tag"), cstring("k"), cstring("DE")), ",Guten Tag");
	EXPECT_EQ(text::deepl(cstring("<b>Guten Tag"), cstring("k"), cstring("DE")), "<b>Guten Tag");
	EXPECT_EQ(text::deepl(cstring("<i>Guten Tag"), cstring("k"), cstring("DE")), "<i>Guten Tag");
	// Two bodies were there before. ",Guten Tag" adds one and is not sent again, "<b>Guten Tag"
	// adds another, and the <i> piece looks the same once its tag is a placeholder: 2 + 1 + 1 = 4.
	EXPECT_EQ(stBodies.size(), 4u);
	// Transport and cache outlive the test, so both are put back for the tests that follow in this
	// process.
	text::set_translation_transport(nullptr);
	text::clear_translations();
}

namespace {
// The runs of a story as "pos name=content" lines.
std::string runs_of(ctextmodel* story)
{
	std::string out;
	// Walks the list in its stored order; the expectations on several runs at one position rely on
	// that.
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* st = it.first(); st; st = it.next())
		out += std::to_string(st->get_pos()) + " " + std::string(st->get_name()) + "=" + std::string(st->get_content()) +
			"\n";
	return out;
}
}  // namespace

TEST(TextServices, FaceRequests)
{
	testutil::Quiet q;
	int weight, italic, stretch;
	// Weights are rounded to hundreds and kept within 100 to 900, stretches within -4 to 4. The
	// values 1000 and 5 lie outside these ranges and stand for a weight or a stretch the request
	// does not give.
	const struct {
		const char* request;
		int w, i, s;
	} requests[] = {{"@Weight 650 Italic", 700, 1, 5}, {"@Weight 30", 100, 0, 5}, {"@Weight 980 Stretch 9", 900, 0, 4},
		{"@Stretch -7", 1000, 0, -4}};
	for (const auto& r : requests) {
		text::parse_face_request(cstring(r.request), weight, italic, stretch);
		EXPECT_EQ(weight, r.w) << r.request;
		EXPECT_EQ(italic, r.i) << r.request;
		EXPECT_EQ(stretch, r.s) << r.request;
	}
	// A family with 400, 700 and their italics in the font database; a
	// request in another family gets the fallback face and the marks.
	text::reset_font_db();
	// Set by hand because the family pushed below is to be the whole content of the database.
	text::stMapsRead = true;
	auto fam = std::make_unique<text::font_variants>(cstring("Fam"));
	fam->slot(3, 4) = {cstring("Regular"), cstring("Italic"), true};
	fam->slot(6, 4) = {cstring("Bold"), cstring("Bold Italic"), true};
	fam->complete();
	text::stFontsDB.push_back(std::move(fam));
	frame_story f("%!TT<cFont:Fam><cTypeface:@Weight 650 Italic>ab<cTypeface:>c<cTypeface:Bold>d<cTypeface:@>e"
				  "<cTypeface:><cFont:Nofam><cTypeface:@Weight 400>fg<cTypeface:><cFont:>");
	text::gMarkMissingStyle = 2;
	// The message is expected on standard output, so the alerts silenced at the top are switched
	// on just for this call.
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	text::resolve_face_requests(f.story, cstring());
	const std::string shown = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	text::gMarkMissingStyle = 0;
	// The range 5, 7 is "fg": ab, c, d and e take the positions 0 to 4. The message is compared
	// letter by letter, so a change of its wording has to be made here as well.
	EXPECT_NE(shown.find("No font face found for 'Nofam' with weihgt 400 and stretch 5 at text pos [5, 7], using outer "
						 "face 'Bold'."),
		std::string::npos)
		<< shown;
	const std::string runs = runs_of(f.story);
	// 650 rounds to 700, and with Italic that is the family's "Bold Italic". The bare @ at 4 is
	// expected to end as Bold, the face set on the d before it.
	EXPECT_NE(runs.find("0 cTypeface=Bold Italic\n"), std::string::npos) << runs;
	EXPECT_NE(runs.find("4 cTypeface=Bold\n"), std::string::npos) << runs;
	EXPECT_NE(runs.find("5 cColorTint=50.000000\n5 cColor=COLOR\\:RGB\\:Process\\:1.000000\\,0.266667\\,0.611765\n"
						"5 cTypeface=\n5 cFont=Nofam\n5 cTypeface=Bold\n"),
		std::string::npos)
		<< runs;
	// The marks opened at 5 are closed at 7, behind the end of the font.
	EXPECT_NE(runs.find("7 cFont=\n7 cColor=\n7 cColorTint=\n"), std::string::npos) << runs;
	text::reset_font_db();
}

TEST(TextStyles, StyleProperties)
{
	testutil::Quiet q;
	itemtest::Doc doc;
	cstyle style(UIDRef::gNull, cstring("Big"), IID_ICHARSTYLE);
	style.fProperties.insert(new crealval(12.0, IID_IFONTSIZE));
	cstring start, end;
	// The calls add to the same two strings. The style has no font name, and the last call has no
	// style at all, so neither may add anything to the tags of the first.
	textmodel::get_style_prop<crealval>(&style, IID_IFONTSIZE, start, end);
	textmodel::get_style_prop<cstringval>(&style, IID_IFONTNAME, start, end);
	textmodel::get_style_prop<crealval>(nullptr, IID_IFONTSIZE, start, end);
	EXPECT_EQ(start, "<cSize:12.000000>");
	EXPECT_EQ(end, "<cSize:>");
}

namespace {
// The transport is a plain function that cannot carry the port with it, so the address is left
// here before the transport is set.
std::string stLoopbackURL;
// Drops the address it is given and sends the body unchanged to the local service through the real
// HTTP code.
int loopback(const std::string&, const std::string& body, std::string& answer)
{
	return text::post_translation_request(stLoopbackURL, body, answer);
}
}  // namespace

// A piece with a tag travels to the loopback service as its placeholder and
// comes back with the tag; the service sees the form fields percent-encoded.
TEST(TextServices, TranslateOverHTTP)
{
	testutil::Quiet q;
	// A folder of this run's own: parallel runs of the suite must not share
	// the port file.
	const testutil::temp_dir scratch("translate");
	const std::string& dir = scratch.path();
	ASSERT_FALSE(dir.empty());
	const std::string script = std::string(VOMRA_SOURCE_DIR) + "/tests/e2e/lib/translate_server.py";
	const std::string portFile = dir + "/port", logFile = dir + "/requests";
	testutil::server_process server({testutil::python(), script, portFile, logFile}, dir + "/server.log");
	const int port = server.wait_port(portFile);
	// Without a port the requests below have nowhere to go, so the test ends here.
	ASSERT_GT(port, 0);
	stLoopbackURL = "http://127.0.0.1:" + std::to_string(port) + "/v2/translate";
	text::set_translation_transport(loopback);
	text::clear_translations();
	// The service puts [DE] in front of the text and leaves the placeholder alone, so the tag
	// returns to its old place.
	EXPECT_EQ(text::translate(cstring("Hallo <ParaStyle:Body>Welt"), cstring("k y"), cstring("DE")),
		"[DE]Hallo <ParaStyle:Body>Welt");
	text::set_translation_transport(nullptr);
	text::clear_translations();
	// Stopped before the log is read, so that the service is no longer writing to it.
	server.stop();
	std::ifstream in(logFile);
	std::string line;
	std::getline(in, line);
	// The space in the key arrives as %20, not as a plus sign. "Hallo " is six bytes long, as in
	// TranslatePieces, so the tag has the same placeholder here.
	EXPECT_EQ(line, "application/x-www-form-urlencoded /v2/translate auth_key=k%20y&text=Hallo%20T14016KWelt&target_lang=DE"
					"&preserve_formatting=1");
}
