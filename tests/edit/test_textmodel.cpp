// The text model operations: insertion with its header marks, reading in the
// export formats, the in-text tag scanner, inline frames from tagged text,
// the textmodel:: rows in a text-range run with a placeholder, frames in
// text, tables and overset.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/corestate.h"
#include "base/typedlists.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/parastyle.h"
#include "edit/text/mytag.h"
#include "facades/textwrapfacade.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/frameimage.h"
#include "items/frametags.h"
#include "items/placeholdertag.h"
#include "script/host/execscript.h"
#include "script/text/textmodel_rows.h"
#include "script/text/textrows.h"
#include "sdk/iids.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

#include "../common/cache_scope.h"
#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "../pdfkit/kit_test_util.h"
#include "../script/script_run.h"

using namespace script;

namespace {

constexpr const char* kZWSP = "\xE2\x80\x8B";

// A text frame on a page holding text; a placeholder over 10..14 when asked.
struct story_fixture {
	itemtest::Doc doc{600, 800};
	chierarchy* frame = doc.item(10, PMRect_(20, 30, 320, 330));
	ctextmodel* story = nullptr;
	// The frames of in-text tags come from the script's frame placement, as
	// the start-up hands it to the text operations.
	testutil::edit_hooks_scope editHooks;
	explicit story_fixture(const std::string& text = "0123456789ABCDEFGHIJ", bool placeholder = false)
	{
		// Set before any text goes in: a tag such as <in:> makes its frame during the insertion,
		// through this hook.
		editHooks.change([](edit::hooks& h) { h.inline_creator = &textmodel::create_inlines; });
		frame->convert_to_textframe();
		// Here the frame makes its story itself, so the fixture only borrows the pointer and does
		// not free it.
		story = frame->fTextData;
		std::string t = text;
		// The text is cut at bytes 10 and 15 and the tag put around the part between them. The
		// text must therefore be at least 15 bytes long; with less, substr throws.
		if (placeholder)
			t = "%!TT" + text.substr(0, 10) + "<qz: 7, 1, 0, 0, ''>" + text.substr(10, 5) + "<qz:>" + text.substr(15);
		story->insert_text(cstring(t), 0, false, nullptr, false, cstring(), 0);
	}
	// The whole primary text: start 0, and length -1 for everything behind it.
	std::string plain() { return textmodel::get(story, 0, -1, textmodel::kExportPlain); }
	// Looks from position 10, where the constructor opens the placeholder, and drops the range it
	// gets back. The pointer returned holds no reference of its own, so tests fetch it again for
	// each call instead of keeping it.
	IDataLinkDataTagTextAttr* tag()
	{
		int32 s = 0, l = 0;
		InterfacePtr<IDataLinkDataTagTextAttr> t = story->find_placeholder(10, s, l, ctextmodel::kForward);
		return t.get();
	}
	// A text-range run of body on the story's range start, len.
	std::string run(const std::string& body, int32 start, int32 len, bool withTag = true, const UIDRef& frame = UIDRef())
	{
		// The script's output is all that comes back; the status of the run is dropped. With
		// withTag off, the script gets the range but no placeholder. The frame argument hides the
		// member of the same name, and its default means a run without a frame.
		testing::internal::CaptureStdout();
		UIDRef docRef = doc.d->fUIDRef;
		exec_script_text("int main () { " + body + " return 0; }", &docRef, story, start, len,
			withTag ? tag() : nullptr, frame, 1, nullptr, "", 0);
		return testing::internal::GetCapturedStdout();
	}
};

}  // namespace

TEST(TextModelInsert, Marks)
{
	// One insertion into the 20 characters: len characters from pos are replaced by text, with or
	// without the placeholder passed along; want is the plain text afterwards.
	struct mark_case {
		const char* text;
		bool withTag;
		int32 pos, len;
		std::string want;
	};
	const mark_case cases[] = {
		// A bare mark over the whole placeholder keeps it as one U+200B.
		{"%!TT", true, 10, 5, std::string("0123456789") + kZWSP + "FGHIJ"},
		{"", true, 10, 5, std::string("0123456789") + kZWSP + "FGHIJ"},
		// Without a placeholder the range is emptied.
		{"%!TT", false, 10, 5, "0123456789FGHIJ"},
		// Part of the placeholder by "": no U+200B.
		{"", true, 11, 2, "0123456789ADEFGHIJ"},
		// "%?TT" reads as "%!TT".
		{"%?TTxy", false, 0, 0, "xy0123456789ABCDEFGHIJ"},
		{"%1TT<ParaStyle:>z", false, 20, 0, "0123456789ABCDEFGHIJz"},
		// A range up to the text's end is taken as it is; one running past
		// the end, or a position behind it, is clamped to the text.
		{"xy", false, 15, 5, "0123456789ABCDExy"},
		{"xy", false, 18, 10, "0123456789ABCDEFGHxy"},
		{"xy", false, 25, 0, "0123456789ABCDEFGHIJxy"},
		// The other marks are bare too; values of a mark's length are text.
		{"<ASCII-WIN>", true, 10, 5, std::string("0123456789") + kZWSP + "FGHIJ"},
		{"%!NN", true, 10, 5, std::string("0123456789") + kZWSP + "FGHIJ"},
		{"%!XT", false, 10, 5, "0123456789FGHIJ"},
		{"%?NN", false, 10, 5, "0123456789FGHIJ"},
		{"wxyz", true, 10, 5, "0123456789wxyzFGHIJ"},
		{"%!TX", false, 10, 5, "0123456789%!TXFGHIJ"},
		{"ASCII-WIN..", false, 0, 0, "ASCII-WIN..0123456789ABCDEFGHIJ"},
	};
	for (const mark_case& c : cases) {
		// A new story for each case, as each insertion changes both the text and the placeholder.
		story_fixture f("0123456789ABCDEFGHIJ", true);
		// The call gets a writable buffer, and the last check of the loop proves that it is left
		// alone even where a mark such as "%?TT" is read as another. A case must stay below 32
		// bytes, or snprintf cuts it.
		char buffer[32];
		std::snprintf(buffer, sizeof buffer, "%s", c.text);
		EXPECT_EQ(textmodel::insert(f.story, buffer, c.pos, c.len, c.withTag ? f.tag() : nullptr, false,
					  PMRect_(0, 0, 0, 0), true),
			0)
			<< c.text;
		EXPECT_EQ(f.plain(), c.want) << c.text << " " << c.pos;
		EXPECT_STREQ(buffer, c.text);
	}
	EXPECT_EQ(textmodel::insert(nullptr, "x", 0, 0, nullptr, false, PMRect_(0, 0, 0, 0), true), 300);
	// Only the second byte may change, and only when the whole mark is known: ?, 1, 2 and % become
	// an exclamation mark, 3 does not. The first byte has to be %, the letters count with their
	// case, and a mark of three bytes is too short.
	const std::pair<const char*, const char*> marks[] = {
		{"%2pp", "%!pp"},
		{"%?XY", "%?XY"},
		{"%%dn", "%!dn"},
		{"%1T+x", "%!T+x"},
		{"%?cC", "%!cC"},
		{"%3TT", "%3TT"},
		{"%!tt", "%!tt"},
		{"%?T", "%?T"},
		{"x?TT", "x?TT"},
		{"%?T-", "%?T-"},
	};
	for (const auto& [in, out] : marks)
		EXPECT_EQ(textmodel::normalise_mark(in), out) << in;
}

TEST(TextModelInsert, LogLinesWhileTheLogIsOn)
{
	// The process number in the name keeps test runs at the same time from writing to one file.
	const std::string path =
		std::filesystem::temp_directory_path() / ("vomra-insertlog-" + std::to_string(getpid()) + ".log");
	corestate::set_log_path(cstring(path));
	// Logging on, then silenced: the silenced round writes no line.
	for (const int state : {1, 0}) {
		set_logstate(state);
		story_fixture f("abc");
		// Each round turns "abc" into "axybc" and then replaces "ax" with z, which gives "zybc".
		// The text has to come out the same whether the log is on or not.
		EXPECT_EQ(textmodel::insert(f.story, "xy", 1, 0, nullptr, true, PMRect_(0, 0, 0, 0), true), 0);
		EXPECT_EQ(textmodel::insert(f.story, "z", 0, 2, nullptr, false, PMRect_(0, 0, 0, 0), true), 0);
		EXPECT_EQ(f.plain(), "zybc");
	}
	// The log's path and state belong to the process, so both are put back before the file is read
	// and removed.
	corestate::set_log_path(cstring());
	set_logstate(-1);
	const std::string log = script_test::slurp_file(path);
	std::filesystem::remove(path);
	// Counts how often a text occurs. The lines are given with their line feed; without it "text
	// 1-3" would also be found in the longer line that reports success.
	const auto count = [&](const std::string& line) {
		int n = 0;
		for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
			++n;
		return n;
	};
	for (const char* line : {"# Inserting text at 1\n", "# Autoloading (tagged) text 1-3\n",
			 "# Autoloading (tagged) text 1-3 successfull done\n", "# (2) Inserting text at 1 done successfully\n",
			 "# Replacing text at [0, 2]\n", "# Replacing text at [0, 2] done successfully\n"})
		EXPECT_EQ(count(line), 1) << line;
}

TEST(TextModelInsert, StyleModes)
{
	// "%!PP" without a paragraph style: the paragraph's local overrides go.
	story_fixture f("%!TT<cSize:20.000000>abc<cSize:>");
	int32 s = -1, l = 0;
	// get_property hands back an object that the caller has to free, hence the unique_ptr. s and l
	// receive the range the value holds for.
	std::unique_ptr<crealval> before(f.story->get_property<crealval>(IID_IFONTSIZE, 1, true, s, l));
	ASSERT_TRUE(before);
	// The z goes in at 1, inside the text with the size of 20, so an override that stayed would be
	// found on it.
	EXPECT_EQ(textmodel::insert(f.story, "%!PPz", 1, 0, nullptr, false, PMRect_(0, 0, 0, 0), true), 0);
	std::unique_ptr<crealval> after(f.story->get_property<crealval>(IID_IFONTSIZE, 1, true, s, l));
	// Both outcomes count as gone: no value at all, or a value marked as invalid.
	EXPECT_FALSE(after && after->is_valid());
	EXPECT_EQ(f.plain(), "azbc");
	// "%!CC": the paragraph style tag becomes character tags (none for a
	// style the document does not know), never the paragraph's style.
	story_fixture g("abc");
	EXPECT_EQ(textmodel::insert(g.story, "%!CC<ParaStyle:Head>x<ParaStyle:Body>y", 3, 0, nullptr, false,
				  PMRect_(0, 0, 0, 0), true),
		0);
	EXPECT_EQ(g.plain(), "abcx\ny");
	// Reads only the three old characters. Their paragraph must not have taken over Head from the
	// inserted text.
	EXPECT_EQ(textmodel::get(g.story, 0, 3, textmodel::kExportTagged).find("Head"), std::string::npos);
	// Tag helpers.
	EXPECT_STREQ(textmodel::end_of_tag("a\\>b<0x00E9>c>d"), ">d");
	EXPECT_EQ(textmodel::end_of_tag("abc"), nullptr);
	// In the string itself three backslashes stand before the colons. Colons without them, or at
	// the start of the name, are refused.
	EXPECT_TRUE(textmodel::check_stylename("Group\\\\\\::Name"));
	EXPECT_FALSE(textmodel::check_stylename("Group::Name"));
	EXPECT_FALSE(textmodel::check_stylename(":x"));
	// A character outside ASCII is written as its code, as the tagged text has it.
	EXPECT_EQ(textmodel::fix_stylename("K\xc3\xa4se"), "K<0x00E4>se");
}

TEST(TextModelInsert, TextLogCutsOnACharacterBoundary)
{
	const std::string path =
		std::filesystem::temp_directory_path() / ("vomra-textlog-" + std::to_string(getpid()) + ".log");
	corestate::set_log_path(cstring(path));
	set_logstate(1);
	// The text log is switched on from a script, and off again the same way further down, before
	// the path is cleared.
	script_test::run("int main () { prefs::set_logstate (1, 3); return 0; }");
	// 4,999,999 ASCII bytes, then "é" across the 5,000,000 limit.
	std::string text(4999999, 'a');
	// The two bytes of this character are number 5,000,000 and 5,000,001, so a cut at the limit
	// would split it. The cut has to move in front of it, which leaves 2 + 1,000,000 = 1,000,002
	// bytes, the number the log line must give.
	text += "\xc3\xa9";
	text += std::string(1000000, 'b');
	textmodel::wlog_text("T", text.c_str());
	// Line feeds are written as a backslash and an n, so that a logged text stays on one line.
	textmodel::wlog_text("", "two\nlines");
	script_test::run("int main () { prefs::set_logstate (1, 0); return 0; }");
	corestate::set_log_path(cstring());
	set_logstate(-1);
	const std::string log = script_test::slurp_file(path);
	std::filesystem::remove(path);
	EXPECT_NE(log.find("aaa... and 1000002 bytes more"), std::string::npos);
	EXPECT_NE(log.find("two\\nlines### end of text"), std::string::npos);
}

TEST(TextModelGet, Formats)
{
	story_fixture f("x'\xc3\xa9y");
	struct get_case {
		int32 fmt;
		const char* want;
	};
	// The forms differ in two points. The apostrophe is doubled in the four unitext forms but not
	// in plain text or HTML. The é stays only in plain text and is otherwise written as \00E9,
	// <0x00E9> or &#xE9;.
	const get_case cases[] = {
		{textmodel::kExportPlain, "x'\xc3\xa9y"},
		{textmodel::kExportUnitext, "x''\\00E9y"},
		{textmodel::kExportXUnitext, "x''<0x00E9>y"},
		{textmodel::kExportXMLUnitext, "x''&#xE9;y"},
		{textmodel::kExportHTML, "x'&#xE9;y"},
		{textmodel::kExportPlusUnitext, "x''\\00E9y"},
	};
	for (const get_case& c : cases) {
		EXPECT_EQ(textmodel::get(f.story, 0, -1, c.fmt), c.want) << c.fmt;
		// Length 0 is an empty range and gives nothing in every form; only -1 means the rest of
		// the text.
		EXPECT_EQ(textmodel::get(f.story, 1, 0, c.fmt), "") << c.fmt;
	}
	EXPECT_EQ(textmodel::get(nullptr, 0, -1, 0), "");
	// A forced line break.
	story_fixture b("a\x06" "b");
	// The text of b is written as two literals because \x06b would be read as a single hex number.
	// Its character 6 comes out as the code of a line feed.
	EXPECT_EQ(textmodel::get(b.story, 0, -1, textmodel::kExportPlain), "a<0x000A>b");
	LongintList formats;
	formats.insert(2);
	// The list names the forms wanted: with 2 the caller gets a node it has to free, with 1 alone,
	// as tested below, it gets null.
	std::unique_ptr<XMLNode> xml(textmodel::get_xml(b.story, 0, -1, &formats, nullptr, true, nullptr));
	ASSERT_TRUE(xml);
	XMLNode* content = xml->find_subnode("content");
	ASSERT_TRUE(content);
	// The text may sit in the content node itself or be spread over its children, so both are
	// joined before the search.
	std::string all = content->content;
	if (content->fChildren)
		for (XMLNode* n = content->fChildren->first(); n; n = content->fChildren->next())
			all += n->content;
	EXPECT_NE(all.find("<snl:>"), std::string::npos) << all;
	LongintList other;
	other.insert(1);
	EXPECT_EQ(textmodel::get_xml(b.story, 0, -1, &other, nullptr, true, nullptr), nullptr);
	// Placeholder tags: in the tagged form, not in kExportTT.
	story_fixture p("0123456789ABCDEFGHIJ", true);
	EXPECT_NE(textmodel::get(p.story, 0, -1, textmodel::kExportTagged).find("<qz:"), std::string::npos);
	EXPECT_EQ(textmodel::get(p.story, 0, -1, textmodel::kExportTT).find("<qz:"), std::string::npos);
}

TEST(InTextTags, Scanner)
{
	// One tag value with the code its scan must return. check looks at the fields read and is null
	// where the scan fails, as there is nothing to look at.
	struct scan_case {
		const char* value;
		ErrorCode result;
		std::function<void(const mytag&)> check;
	};
	// Sizes need a decimal point, so "100, 50" fails, and so does a list of numbers that breaks
	// off after two. Later keywords are more lenient: the scan still returns 0, but one without
	// its values stops the reading. "wrap, oval" leaves the shape at 0, while "wrap ignore, oval"
	// sets it to 1. Values of a keyword are separated by spaces: "color 1, 2, 3" reads only the
	// red and stays inactive.
	const scan_case cases[] = {
		{"100.0, 50.5", 0, [](const mytag& m) { EXPECT_EQ(m.width, 100.0); EXPECT_EQ(m.height, 50.5); }},
		{"100, 50", 802, nullptr},
		{"1.0, 2.0, 4, 5, 6, 7, 'sid', 3, 2.5, fitframe", 0,
			[](const mytag& m) {
				EXPECT_EQ(m.placeHolderID, 4);
				EXPECT_EQ(m.recordID3, 7);
				EXPECT_EQ(m.recordSID, "sid");
				EXPECT_EQ(m.image_pos, 3);
				EXPECT_TRUE(m.has_image_size);
				EXPECT_TRUE(m.fit_frame);
			}},
		{"1.0, 1.0, 4, 5", 802, nullptr},
		{"1.0, 1.0, color 1 2 3", 0,
			[](const mytag& m) { EXPECT_TRUE(m.color.active); EXPECT_EQ(m.color.blue, 3); }},
		{"1.0, 1.0, color 1, 2, 3", 0,
			[](const mytag& m) { EXPECT_FALSE(m.color.active); EXPECT_EQ(m.color.red, 1); }},
		{"1.0, 1.0, wrap ignore, oval", 0,
			[](const mytag& m) { EXPECT_EQ(m.vwrap.ignore, 0); EXPECT_EQ(m.shape.type, 1); }},
		{"1.0, 1.0, wrap -2 1.0 2.0 3.0 4.0", 0,
			[](const mytag& m) { EXPECT_EQ(m.vwrap.mode, -2); EXPECT_EQ(m.vwrap.b, 4.0); }},
		{"1.0, 1.0, wrap, oval", 0, [](const mytag& m) { EXPECT_EQ(m.shape.type, 0); }},
		{"1.0, 1.0, i_final_align center", 0,
			[](const mytag& m) { EXPECT_EQ(m.vimage.i_final_align, 5); }},
		{"1.0, 1.0, i_final_align fitframe", 0,
			[](const mytag& m) {
				EXPECT_EQ(m.vimage.i_final_align_method, 3);
				EXPECT_EQ(m.vimage.i_final_align, 1);
			}},
		{"1.0, 1.0, align torwards_spine", 0,
			[](const mytag& m) { EXPECT_EQ(m.vanchor.halign, 0); EXPECT_TRUE(m.vanchor.spine2); }},
		{"1.0, 1.0, align 4", 0,
			[](const mytag& m) { EXPECT_EQ(m.vanchor.halign, 4); EXPECT_FALSE(m.vanchor.spine2); }},
		{"1.0, 1.0, content 'a\\\\<b\\\\>'", 0, [](const mytag& m) { EXPECT_EQ(m.content, "a<b>"); }},
		{"1.0, 1.0, spline -1000000.1 1.0 2.0 3.0 4.0 5.0 6.0", 0,
			[](const mytag& m) { EXPECT_EQ(m.shape.type, 4); EXPECT_EQ(m.shape.points.size(), 1u); }},
		{"1.0, 1.0, spline 1.0 2.0 3.0, oval", 0, [](const mytag& m) { EXPECT_EQ(m.shape.type, 0); }},
		{"1.0, 1.0, i_size_prio 5, i_size_width 20.0", 0,
			[](const mytag& m) { EXPECT_EQ(m.vimage.size.prio, 5); EXPECT_EQ(m.vimage.size.active, 1); }},
		// A priority is whole and within int32.
		{"1.0, 1.0, i_scale_prio 2.7, i_rotate_prio 33333333333333333333333.5, i_skew_prio -99999999999.0", 0,
			[](const mytag& m) {
				EXPECT_EQ(m.vimage.scale.prio, 2);
				EXPECT_EQ(m.vimage.rotate.prio, 2147483647);
				EXPECT_EQ(m.vimage.skew.prio, -2147483647 - 1);
			}},
	};
	for (const scan_case& c : cases) {
		mytag m("in", c.value, -1, -1);
		EXPECT_EQ(m.scan(), c.result) << c.value;
		// A tag counts as scanned only after success, which is what lets a second scan return at
		// once.
		EXPECT_EQ(m.is_scanned(), c.result == 0) << c.value;
		if (c.check)
			c.check(m);
	}
	// A second scan reads nothing again.
	mytag m("in", "1.0, 2.0", -1, -1);
	EXPECT_EQ(m.scan(), 0);
	// A new value after a successful scan is ignored: the second call returns 0 and the width
	// stays at 1.0. A tag with another value needs an object of its own.
	m.value = "garbage";
	EXPECT_EQ(m.scan(), 0);
	EXPECT_EQ(m.width, 1.0);
	// The other grammars.
	mytag qz("qz", "3, 4, 5, 6, 'x', definition 1 2 3 4 5 6 7 8 9 10, infos1 'i'", -1, -1);
	EXPECT_EQ(qz.scan(), 0);
	EXPECT_EQ(qz.recordSID, "x");
	EXPECT_TRUE(qz.definitions.active);
	EXPECT_EQ(qz.info1, "i");
	mytag bad("qz", "3", -1, -1);
	EXPECT_EQ(bad.scan(), 802);
	// The values of this kind are separated by spaces only, and the border style comes as a word:
	// Inset is read as 1.
	mytag cross("qzcross", "'n' 1 2 3 4 's' 5 1 2 Inset", -1, -1);
	EXPECT_EQ(cross.scan(), 0);
	EXPECT_EQ(cross.vhyperlink.borderHilite, 2);
	EXPECT_EQ(cross.vhyperlink.borderStyle, 1);
	mytag other("xyz", "", -1, -1);
	// A name without a grammar gives -1, which keeps it apart from a known tag with bad values.
	EXPECT_EQ(other.scan(), -1);
	// Kinds that place nothing.
	story_fixture f("abc");
	// Refusing to insert has to leave the list of placed items empty as well, since a caller may
	// go by either.
	for (const char* name : {"floating", "qz", "qzcross"}) {
		mytag t(name, "1.0, 1.0", -1, -1);
		EXPECT_EQ(t.insert(f.story, 0, 0), -1) << name;
		EXPECT_EQ(t.placed_items.Length(), 0) << name;
	}
	mytag fl("floating", "100, 1", -1, -1);
	EXPECT_EQ(fl.insert_len(), 0);
}

TEST(InTextTags, InlineFrameFromTaggedText)
{
	story_fixture f("ab");
	// The tag's content goes into the story of the new frame, while x, z and w stay in the outer
	// text around its anchor.
	EXPECT_EQ(textmodel::insert(f.story, "%!TTx<in:50.0, 30.0, content 'y'>z<in:>w", 1, 0, nullptr, false,
				  PMRect_(0, 0, 0, 0), true),
		0);
	// The search covers the whole primary text, so a second frame made by mistake would be seen
	// too.
	const UIDList inl = f.story->get_inlines(0, f.story->GetPrimaryStoryThreadSpan());
	ASSERT_EQ(inl.Length(), 1);
	chierarchy* frame = frame_of(inl.GetRef(0));
	ASSERT_TRUE(frame);
	const PMRect_ box = frame->get_bbox(chierarchy::kStrokePath, nullptr);
	EXPECT_EQ(ToDouble(box.Width()), 50.0);
	EXPECT_EQ(ToDouble(box.Height()), 30.0);
	ASSERT_TRUE(frame->fTextData);
	// Read from the frame's own story, which shows that the content did not land in the outer
	// text.
	EXPECT_EQ(textmodel::get(frame->fTextData, 0, -1, 0), "y");
}

// The placeholder texts of a new frame's tag come in UTF-8 as the story
// holds them, character escapes decoded; the texts written between
// apostrophes have them doubled, the others not.
TEST(InTextTags, PlaceholderTextsKeepTheStorysCharacters)
{
	story_fixture f("ab");
	// Two apostrophes in a row stand for one in the value. The infos and the texts for empty
	// values keep them doubled: 'ß''' is held as ß''. The function variables do not: 'vä''' is
	// held as vä'. The mix of typed characters and codes such as <0x20AC> shows that both arrive
	// as the same UTF-8.
	const std::string tag =
		"%!TT<in:50.0, 30.0, 5, 7, 8, 9, definition 1 0 0 0 0 0 0 0 0 0, infos1 'aäb€', infos2 'x<0x00E4>''y', "
		"prefix 'pä€', postfix '<0x20AC>ö', prefixifempty 'ü', postfixifempty 'ß''', functionvariables 'vä''', "
		"rules 'é', valuehashes '<0x00FC>'><in:>";
	ASSERT_EQ(textmodel::insert(f.story, tag.c_str(), 1, 0, nullptr, false, PMRect_(0, 0, 0, 0), true), 0);
	const UIDList inl = f.story->get_inlines(0, f.story->GetPrimaryStoryThreadSpan());
	ASSERT_EQ(inl.Length(), 1);
	chierarchy* frame = frame_of(inl.GetRef(0));
	// Both are checked at once because the reference below is taken from the frame's tag and needs
	// it to exist.
	ASSERT_TRUE(frame && frame->fTag);
	const DataLinkDataTagTextAttr& t = *frame->fTag;
	const struct {
		const char* name;
		// A string of its own, so that each value is copied while the table is built and does not
		// depend on how long the getter's result lives.
		std::string got;
		const char* want;
	} rows[] = {
		{"infos1", t.GetInfos1().c_str(), "aäb€"},
		{"infos2", t.GetInfos2().c_str(), "xä''y"},
		{"prefix", t.GetPrefix().c_str(), "pä€"},
		{"postfix", t.GetPostfix().c_str(), "€ö"},
		{"prefixifempty", t.GetPrefixIfEmpty().c_str(), "ü"},
		{"postfixifempty", t.GetPostfixIfEmpty().c_str(), "ß''"},
		{"functionvariables", t.GetFunctionVariables().c_str(), "vä'"},
		{"rules", t.GetLayoutRules().c_str(), "é"},
		{"valuehashes", t.GetValueHashes().c_str(), "ü"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(TextModelRows, PlaceholderRange)
{
	story_fixture f("0123456789ABCDEFGHIJ", true);
	// Without a range gettext reads the placeholder's 5 characters. The longer form with 0, -1 and
	// the last argument 1 leaves the placeholder aside and reads the whole story.
	EXPECT_EQ(f.run(R"(String s = string::alloc (); textmodel::gettext (s); printf ("%s|", s);)"
					R"(textmodel::gettext (s, 0, -1, 0, 0, 1); printf ("%s", s);)",
				  10, 5),
		"ABCDE|0123456789ABCDEFGHIJ");
	// Position 0 is the start of the placeholder, that is 10 in the story. The three new
	// characters belong to it, so its length grows from 5 to 8, both in the row and in gLen.
	EXPECT_EQ(f.run(R"(printf ("%d %d %d", textmodel::insert ("xyz", 0), textmodel::length (), gLen);)", 10, 5),
		"0 8 8");
	EXPECT_EQ(f.plain(), "0123456789xyzABCDEFGHIJ");
	// An empty text is a valid insertion, while a call without any argument is an error with a
	// code of its own.
	EXPECT_EQ(f.run(R"(printf ("%d %d", textmodel::insert (""), textmodel::insert ());)", 10, 5), "0 1115");
	// No placeholder is found for these arguments, and the variables keep their 7.
	EXPECT_EQ(f.run(R"(int s = 7, l = 7, p = 7; printf ("%d %d %d %d", textmodel::get_placeholder (0, 2, &s, &l, &p), s, l, p);)",
				  10, 5),
		"-1 7 7 7");
	// All three variables start at 1.0, so the zeros printed were written by the call.
	EXPECT_EQ(f.run(R"(float x = 1.0, y = 1.0, h = 1.0; printf ("%d %f %f %f", textmodel::coordinates (0, 3, &x, &y, &h), x, y, h);)",
				  10, 5),
		"0 0.0000 0.0000 0.0000");
	// A run without any story: insert reports 200, while gettext gives 0.
	const script_test::outcome o = script_test::run(
		script_test::M(R"(printf ("%d %d", textmodel::insert ("x"), textmodel::gettext (0));)"));
	EXPECT_EQ(o.out, "200 0");
}

TEST(TextModelRows, InlinesMoveTheRange)
{
	// The expected output is the result of inline_, then gStart and gLen, then 1 if gFrame is
	// still item 50.
	struct case_ {
		int32 at;
		std::string want;
	};
	// One anchor character at 3 moves the range, at 12 lengthens it, at 20
	// leaves it.
	const case_ cases[] = {{3, "0 11 5 1"}, {12, "0 10 6 1"}, {20, "0 10 5 1"}};
	// The range covers 10 to 14 before the anchor goes in. At 3 it pushes the range to 11, at 12
	// it falls inside and makes it 6 long, at 20 it lies behind and changes nothing.
	for (const case_& c : cases) {
		story_fixture f("0123456789ABCDEFGHIJ", true);
		// The run's frame is the frame to anchor (it has no story of its
		// own, so the rows work on the run's story).
		chierarchy* item = f.doc.item(50, PMRect_(0, 0, 20, 20));
		EXPECT_EQ(f.run("printf (\"%d\", textmodel::inline_ (" + std::to_string(c.at) +
							", gFrame)); printf (\" %d %d %d\", gStart, gLen, item::getint (gFrame) == 50);",
					  10, 5, true, item->fUIDRef),
			c.want)
			<< c.at;
		// The script's own numbers could be right without an anchor, so the story is asked as
		// well.
		EXPECT_EQ(f.story->get_inline_pos(UIDRef(f.doc.db(), UID(50))), c.at);
	}
	// Nothing to anchor.
	story_fixture g("0123456789ABCDEFGHIJ", true);
	// The run has no frame, so gFrame names nothing. The call fails and must not move the range.
	EXPECT_EQ(g.run("printf (\"%d %d %d\", textmodel::inline_ (3), gStart, gLen);", 10, 5), "-1 10 5");
}

TEST(TextModelRows, OutArgumentsAndBuffers)
{
	// The placeholder lies at 10 with length 5. That length is printed from the float as 5.0000,
	// while p keeps its 7. The buffer b has 4 bytes, which leaves room for three characters and
	// the closing zero: "012".
	story_fixture f("0123456789ABCDEFGHIJ", true);
	// A float variable where an integer is written takes it as a float (the
	// out-argument rule of every built-in).
	EXPECT_EQ(f.run(R"(int s = 7, p = 7; float l = 1.5; printf ("%d %d %f %d", textmodel::get_placeholder (0, 12, &s, &l, &p), s, l, p);)",
				  0, 0, false),
		"0 10 5.0000 7");
	// A caller buffer takes what fits, cut on a character boundary.
	EXPECT_EQ(f.run(R"(char b[4]; textmodel::gettext (b, 0, -1, 0, 0, 1); printf ("%s", b);)", 0, 0, false), "012");
}

TEST(TextModelFrames, AnchorsRoundTrip)
{
	story_fixture f("0123456789");
	chierarchy* a = f.doc.item(60, PMRect_(0, 0, 20, 20));
	chierarchy* b = f.doc.item(61, PMRect_(0, 0, 20, 20));
	UIDRef ra = a->fUIDRef, rb = b->fUIDRef;
	// The numbers differ from one another where they can, so that the checks below would notice
	// two arguments that were swapped on the way.
	EXPECT_EQ(textmodel::anchor(f.story, ra, textmodel::kAnchoredObject, 4, 1, true, 2, 6, 3, 1.5, 4, 2.5, false,
				  false, 3, false, 0, 0, 0),
		0);
	UIDRef got;
	int32 index = 0;
	cinline::anchor_v v;
	// Starts at 0 and, with length -1, searches the rest of the text for the first anchor.
	EXPECT_EQ(textmodel::get_anchor(f.story, got, index, -1, v), 0);
	EXPECT_EQ(got, ra);
	EXPECT_EQ(v.type, 1);
	EXPECT_TRUE(v.spine);
	EXPECT_EQ(v.refpoint_obj, 2);
	EXPECT_EQ(v.refpoint_pt, 6);
	EXPECT_EQ(v.xrel, 3);
	EXPECT_EQ(v.yrel, 4);
	EXPECT_EQ(v.xoff, 1.5);
	EXPECT_FALSE(v.keepWithin);
	// flag 0 puts a new inline in front, 2 rewrites, 3 fails.
	EXPECT_EQ(textmodel::anchor(f.story, rb, textmodel::kStandardInline, 4, 0, false, 10, 10, 0, 0, 0, 0, false,
				  false, 3, false, 0, 0, 0),
		0);
	EXPECT_EQ(f.story->get_inlines(0, 20).Length(), 2);
	// The new anchor takes position 4 and pushes the first one to 5.
	EXPECT_EQ(f.story->get_inline_pos(rb), 4);
	EXPECT_EQ(f.story->get_inline_pos(ra), 5);
	UIDRef none;
	const int32 len = f.story->TotalLength();
	// An empty reference is enough here, since the anchor already at 4 is changed in place; the
	// length of the text shows that none was added.
	EXPECT_EQ(textmodel::anchor(f.story, none, textmodel::kAboveLine, 4, 2, false, 10, 10, 0, 0, 0, 0, false, false,
				  1, true, 3, 4, 0),
		0);
	EXPECT_EQ(f.story->TotalLength(), len);
	EXPECT_EQ(textmodel::anchor(f.story, none, 0, 4, 3, false, 10, 10, 0, 0, 0, 0, false, false, 1, true, 3, 4, 0),
		-1);
	// flag 1: the inline there goes with its frame, the new one stays.
	chierarchy* c = f.doc.item(62, PMRect_(0, 0, 20, 20));
	UIDRef rc = c->fUIDRef;
	EXPECT_EQ(textmodel::anchor(f.story, rc, textmodel::kStandardInline, 4, 1, false, 10, 10, 0, 0, 0, 0, false,
				  false, 3, false, 0, 0, 0),
		0);
	// Still two anchors: c has taken the place of b, whose position is now -1, and a stays at 5.
	EXPECT_EQ(f.story->get_inlines(0, 20).Length(), 2);
	EXPECT_EQ(f.story->get_inline_pos(rc), 4);
	EXPECT_EQ(f.story->get_inline_pos(rb), -1);
	// With length 1 only position 8 is searched, and it holds no anchor. Position 50 lies behind
	// the text and is an error of its own, not just a search without a result.
	index = 8;
	EXPECT_EQ(textmodel::get_anchor(f.story, got, index, 1, v), -1);
	index = 50;
	EXPECT_EQ(textmodel::get_anchor(f.story, got, index, 1, v), 106);
	EXPECT_EQ(f.story->get_inline_pos(ra), 5);
	// Images.
	chierarchy* d = f.doc.item(63, PMRect_(0, 0, 20, 20));
	// An empty path is no error by itself. The flag in the next call turns the same path into -43.
	EXPECT_EQ(textmodel::image(d->fUIDRef, cstring(), 5, 0, PMRect_(0, 0, 0, 0), nullptr, 1, 0, 1), 0);
	EXPECT_EQ(textmodel::image(d->fUIDRef, cstring(), textmodel::kPlaceRemoveIfNoExist | 5, 0, PMRect_(0, 0, 0, 0),
				  nullptr, 1, 0, 1),
		-43);
	// The missing frame is reported here, whereas the form that takes a story ends with -1199 for
	// the same file name.
	EXPECT_EQ(textmodel::image(UIDRef::gNull, cstring("x"), 5, 0, PMRect_(0, 0, 0, 0), nullptr, 1, 0, 1), 602);
	EXPECT_EQ(textmodel::image(f.story, cstring("x"), 5, 0, nullptr, 0), -1199);
	EXPECT_EQ(textmodel::set_insets(UIDRef::gNull, 0, PMRect_(1, 2, 3, 4)), 1244);
	EXPECT_EQ(textmodel::set_insets(d->fUIDRef, 0, PMRect_(1, 2, 3, 4)), 0);
}

TEST(TextModelRows, GetTableInPrimaryText)
{
	story_fixture f("0123456789ABCDEFGHIJ");
	testing::internal::CaptureStdout();
	// Position 5 lies in the primary text, so there is no table to report. The column is set to -1
	// all the same, which is why c starts at 7.
	exec_script_text("int main () { int c = 7; ItemRef t = item::alloc (); printf (\"%d %d\", "
					 "textmodel::get_table (0, 5, t, &c), c); return 0; }",
		nullptr, f.story, 0, 0, nullptr, UIDRef(), 1, nullptr, "", 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "13 -1");
}

namespace {

// Every document font as DejaVu Sans while it lives (the program maps fonts
// through its font-name registry, which these tests do not load).
struct dejavu_fonts {
	// Held as a member so that the changed hook lasts as long as this object; a test creates it
	// before it lays out or exports any text.
	testutil::text_hooks_scope hooks;
	// Static because its address is given to the hook. It ignores the font asked for and gives the
	// same name for each, so the layout does not depend on the fonts of a document.
	static cstring dejavu(const cstring&, PDF*, int32& level, ctextmodel*)
	{
		level = 0;
		return cstring("DejaVuSans");
	}
	dejavu_fonts()
	{
		hooks.change([](text::hooks& h) { h.font_name = &dejavu; });
	}
};

// The document exported to a PDF in a fresh folder; pdftotext -bbox of it.
std::string export_bbox(cdocument* d, const kittest::tempdir& dir)
{
	const std::string out = dir.file("out.pdf");
	// A function that returns a value cannot use the ASSERT forms. After a failed export the test
	// still goes on to pdftotext.
	EXPECT_EQ(d->export_to_doc(cstring(out), cstring(), nullptr), 0);
	// With -bbox each word is an element of its own, so the tests search for ">word<". The
	// pdftotext program has to be installed.
	return kittest::run_ok({"pdftotext", "-bbox", out, "-"});
}

}  // namespace

TEST(InTextTags, InlineFrameVisibleInThePdf)
{
	dejavu_fonts fonts;
	kittest::tempdir dir;
	story_fixture f("ab");
	// The frame comes between two words, so the PDF must show both the text inside it and the text
	// that follows its anchor.
	ASSERT_EQ(textmodel::insert(f.story, "%!TTBefore <in:50.0, 30.0, content 'Inside'><in:> After", 2, 0, nullptr,
				  false, PMRect_(0, 0, 0, 0), true),
		0);
	const std::string text = export_bbox(f.doc.d, dir);
	EXPECT_NE(text.find(">Inside<"), std::string::npos) << text;
	EXPECT_NE(text.find(">After<"), std::string::npos) << text;
}

TEST(TextModelOverset, CopyAndMarginsMethods)
{
	dejavu_fonts fonts;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	std::string words;
	// About 400 words are far more than the frame of 300 by 300 holds. Numbering them, with a last
	// word of its own, lets the PDF show whether both the start and the end of the text arrived.
	for (int i = 0; i < 400; ++i)
		words += "word" + std::to_string(i) + " ";
	words += "LASTWORD";
	{
		// A story that fits: nothing is made.
		story_fixture fits("short");
		EXPECT_EQ(textmodel::overset(fits.story), 0);
		EXPECT_EQ(textmodel::solve_overset(fits.story, 1), 0);
		EXPECT_EQ(fits.doc.d->count_pages(), 1);
	}
	story_fixture f(words);
	EXPECT_NE(textmodel::overset(f.story), 0);
	// The sides are given as left, top, right and bottom. On a page of 600 by 800 they leave 600 -
	// 20 - 40 = 540 in width and 800 - 30 - 50 = 720 in height, the size expected of the new
	// frames.
	f.doc.d->fMargins = PMRect_(20, 30, 40, 50);
	EXPECT_EQ(textmodel::solve_overset(f.story, 0), 0);
	EXPECT_EQ(textmodel::overset(f.story), 0);
	const UIDList chain = f.story->QueryFrameList();
	ASSERT_GE(chain.Length(), 2);
	// Starts at 1 because the first frame of the chain is the original one, which keeps its own
	// size.
	for (int32 i = 1; i < chain.Length(); ++i) {
		const PMRect_ b = frame_of(chain.GetRef(i))->get_bbox(chierarchy::kStrokePath, nullptr);
		EXPECT_EQ(ToDouble(b.left), 20.0);
		EXPECT_EQ(ToDouble(b.top), 30.0);
		EXPECT_EQ(ToDouble(b.Width()), 540.0);
		EXPECT_EQ(ToDouble(b.Height()), 720.0);
	}
	// Each new frame stands on a page of its own, so pages and frames come to the same number.
	EXPECT_EQ(f.doc.d->count_pages(), chain.Length());
	const std::string text = export_bbox(f.doc.d, dir);
	EXPECT_NE(text.find(">LASTWORD<"), std::string::npos);
	EXPECT_NE(text.find(">word0<"), std::string::npos);
}

TEST(TextModelOverset, AFrameThatTakesNothingStops)
{
	// A frame lower than any line: its copies take no text either, so
	// solving gives up instead of adding pages without end.
	dejavu_fonts fonts;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	itemtest::Doc doc{600, 800};
	// 200 wide but only 2 high, too low for a line of any usual size.
	chierarchy* frame = doc.item(10, PMRect_(20, 30, 220, 32));
	frame->convert_to_textframe();
	frame->fTextData->insert_text(cstring("Unbreakableword"), 0, false, nullptr, false, cstring(), 0);
	EXPECT_NE(textmodel::overset(frame->fTextData), 0);
	EXPECT_EQ(textmodel::solve_overset(frame->fTextData, 1), -1);
	// Giving up must not leave anything behind: there is still one page, and one frame in the
	// chain.
	EXPECT_EQ(doc.d->count_pages(), 1);
	EXPECT_EQ(frame->fTextData->QueryFrameList().Length(), 1);
}

TEST(TextModelRows, GetTableInACell)
{
	story_fixture f("0123456789");
	// Two rows and three columns of empty cells.
	const UIDRef table = f.story->create_table(-1, 2, 3, 0, 0, PMReal(60), PMReal(20), cstring());
	ASSERT_NE(table, UIDRef::gNull);
	// Positions of the table and of its cell in row 1, column 2, counted from 0. They are taken
	// from the story, not written as numbers, so the test does not depend on how cell text is laid
	// out behind the primary text.
	const int32 start = f.story->id_index_of_table(table);
	int32 cellLen = 0;
	const int32 cell = f.story->id_index_of_cell(table, 1, 2, cellLen);
	ASSERT_GE(start, f.story->GetPrimaryStoryThreadSpan());
	// The row reports the column before the row and the number of columns before that of the rows,
	// hence 2 1 and 3 2 for the cell 1, 2 of a table of 2 by 3. The variables ap, al and tl are
	// passed but not printed.
	const std::string want = "0 2 1 3 2 " + std::to_string(start) + " " + std::to_string(cell) + " " +
		std::to_string(cellLen);
	EXPECT_EQ(f.run("int c, r, ca, ra, ap, al, ts, tl, cs, cl; ItemRef t = item::alloc (); printf (\"%d %d %d %d %d %d %d %d\", "
					"textmodel::get_table (0, " +
						std::to_string(cell) + ", t, &c, &r, &ca, &ra, &ap, &al, &ts, &tl, &cs, &cl), c, r, ca, ra, ts, cs, cl);",
				  0, 0, false),
		want);
}

TEST(TextModelInsert, CharacterCopyOfAParagraphStyle)
{
	// "%!CC" of two paragraphs whose first style is Head: Head's attributes
	// as start and end tags around the first paragraph, the second keeps its
	// own paragraph style, and the paragraph at the insertion point keeps
	// its style (text::format is not called).
	story_fixture f("%!TT<ParaStyle:Body>abc");
	// Both styles have to be in the document, as an unknown one yields no character tags. Only
	// Head gets a property, so its size is the one thing that can turn into a tag.
	for (const char* name : {"Head", "Body"}) {
		auto* st = new cstyle(UIDRef(f.doc.db(), f.doc.db()->get_next_uid()), name, IID_IPARASTYLE);
		if (std::string(name) == "Head")
			st->fProperties.insert(new crealval(17.0, IID_IFONTSIZE));
		f.doc.d->find_style_list(IID_IPARASTYLE)->insert(st);
	}
	cstring start, end;
	// The end string shows that the size is the only tag made. The start is searched just for its
	// first digits, which leaves the number of decimals open.
	textmodel::para_style_2_char_style(f.story, "Head", start, end);
	EXPECT_EQ(std::string(end), "<cSize:>");
	EXPECT_NE(start.find("<cSize:17"), std::string::npos) << start;
	EXPECT_EQ(textmodel::insert(f.story, "%!CC<ParaStyle:Head>x<ParaStyle:Body>y", 3, 0, nullptr, false,
				  PMRect_(0, 0, 0, 0), true),
		0);
	EXPECT_EQ(f.plain(), "abcx\ny");
	int32 s = -1, l = 0;
	// Position 3 is the x that came in as Head. It must look like Head through its own size, while
	// the paragraph it now stands in remains Body.
	std::unique_ptr<crealval> size(f.story->get_property<crealval>(IID_IFONTSIZE, 3, true, s, l));
	ASSERT_TRUE(size);
	EXPECT_EQ(size->get_value(), 17.0);
	EXPECT_EQ(std::string(text::get_parastyle(f.story, 0, true)), "Body");
}

TEST(InTextTags, ImageStepsAndFitting)
{
	// Scale by width alone keeps the proportions (prio 1), the rotation runs
	// in pass 0, a skew of prio 5 never runs; fitframe fits the frame to
	// its text.
	dejavu_fonts fonts;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	story_fixture f("ab");
	// The image comes from the fixtures folder named at build time. The first tag holds the image
	// with its steps, the second only text.
	const std::string tag = std::string("%!TT<in:50.0, 30.0, '") + VOMRA_FIXTURES +
		"/images/pixels.png', i_scale_width 2.0, i_scale_prio 1, i_rotate 30.0, i_skew 10.0, i_skew_prio 5>"
		"<in:><in:50.0, 30.0, content 'y', fitframe><in:>";
	ASSERT_EQ(textmodel::insert(f.story, tag.c_str(), 1, 0, nullptr, false, PMRect_(0, 0, 0, 0), true), 0);
	const UIDList inl = f.story->get_inlines(0, f.story->GetPrimaryStoryThreadSpan());
	ASSERT_EQ(inl.Length(), 2);
	float x = 0, y = 0;
	EXPECT_EQ(frame::image_getscale(inl.GetRef(0), &x, &y), 0);
	// Only the width was given; y has to follow it to 2.0.
	EXPECT_FLOAT_EQ(x, 2.0f);
	EXPECT_FLOAT_EQ(y, 2.0f);
	float angle = 0;
	PMPoint at;
	EXPECT_EQ(frame::image_getrotation(inl.GetRef(0), &angle, &at, true), 0);
	// Compared with a tolerance, as the angle need not come back as exactly 30.
	EXPECT_NEAR(angle, 30.0f, 0.01);
	// angle still holds 30 from the call before, so the 0 expected here has to be written by this
	// one.
	EXPECT_EQ(frame::image_getskew(inl.GetRef(0), &angle, &at), 0);
	EXPECT_EQ(angle, 0.0f);
	chierarchy* fitted = frame_of(inl.GetRef(1));
	ASSERT_TRUE(fitted);
	const PMRect_ box = fitted->get_bbox(chierarchy::kStrokePath, nullptr);
	// The fitting changes the height alone: the width stays at 50, and one line of text needs less
	// than the 30 the tag asked for.
	EXPECT_EQ(ToDouble(box.Width()), 50.0);
	EXPECT_GT(ToDouble(box.Height()), 0.0);
	EXPECT_LT(ToDouble(box.Height()), 30.0);
}

TEST(InTextTags, FrameAttributes)
{
	// Each tag's frame: stroke weight, style, alignment and colour, wrap
	// mode, offsets, inversion and ignore flag. Shapes and shadows are not
	// built, and the attributes after them are still applied.
	struct attr_case {
		// The attributes are put behind the size in the tag, so each row must continue that list.
		// An empty type and an align of -1 mean that the property is not set at all.
		const char* attrs;
		double weight;  // -1: no stroke set
		const char* type;
		int32 align;
		bool strokeColour;
		int32 wrapMode;
		double wrapLeft, wrapBottom;
		bool invert, ignore;
	};
	// A wrap gives its mode and then four offsets, of which the first is the left and the last the
	// bottom one: "1 1.0 2.0 3.0 4.0" gives 1.0 and 4.0. A negative mode is the same mode
	// inverted, so -2 is stored as 2 with the invert flag. In "stroke_type 1 2 4.0" the second
	// number is the alignment.
	const attr_case cases[] = {
		{"stroke 255 0 0 2.5", 2.5, "solid", -1, true, IStandOff::kNone, 0, 0, false, false},
		{"stroke 'Nowhere' 1.5, stroke_type 1 2 4.0", 1.5, "dashed", 2, true, IStandOff::kNone, 0, 0, false, false},
		{"wrap 1 1.0 2.0 3.0 4.0", -1, "", -1, false, 1, 1.0, 4.0, false, false},
		{"wrap -2 5.0 6.0 7.0 8.0", -1, "", -1, false, 2, 5.0, 8.0, true, false},
		{"wrap ignore", -1, "", -1, false, IStandOff::kNone, 0, 0, false, true},
		{"oval, shadow 0 0 0 50.0 0 2.0 2.0 1.0, wrap 1 1.0 1.0 1.0 1.0", -1, "", -1, false, 1, 1.0, 1.0, false, false},
		{"polygon 6, stroke 0 0 255 3.0", 3.0, "solid", -1, true, IStandOff::kNone, 0, 0, false, false},
	};
	Facade::ITextWrapFacade wraps;
	for (const attr_case& c : cases) {
		story_fixture f("ab");
		// Swatches are looked up in the front document.
		cdocument* oldFront = GetFrontDocument();
		SetFrontDocument(f.doc.d);
		const std::string tag = std::string("%!TT<in:50.0, 30.0, ") + c.attrs + "><in:>";
		const ErrorCode inserted =
			textmodel::insert(f.story, tag.c_str(), 1, 0, nullptr, false, PMRect_(0, 0, 0, 0), true);
		// Put back before the first ASSERT. A failing ASSERT leaves the test at once, and the
		// front document would then be one that the fixture has already destroyed.
		SetFrontDocument(oldFront);
		ASSERT_EQ(inserted, 0) << c.attrs;
		const UIDList inl = f.story->get_inlines(0, f.story->GetPrimaryStoryThreadSpan());
		ASSERT_EQ(inl.Length(), 1) << c.attrs;
		const UIDRef ref = inl.GetRef(0);
		chierarchy* frame = frame_of(ref);
		ASSERT_TRUE(frame) << c.attrs;
		EXPECT_EQ(frame->fShapeType, "") << c.attrs;
		// A property that is not there gives null, and the cast passes that on, so a missing
		// stroke reads as -1 and not as a weight of 0.
		auto* weight = dynamic_cast<crealval*>(frame->fProperties.find(IID_ISTROKEWIDTH));
		EXPECT_EQ(weight ? weight->fValue : -1.0, c.weight) << c.attrs;
		auto* type = dynamic_cast<cstringval*>(frame->fProperties.find(IID_ISTROKETYPE));
		EXPECT_EQ(type ? std::string(type->fValue.c_str()) : std::string(), c.type) << c.attrs;
		auto* align = dynamic_cast<cint32val*>(frame->fProperties.find(IID_ISTROKE_ALIGNMENT));
		EXPECT_EQ(align ? static_cast<int32>(align->fValue) : -1, c.align) << c.attrs;
		EXPECT_EQ(frame->fProperties.find(IID_ISTROKECOLOR) != nullptr, c.strokeColour) << c.attrs;
		EXPECT_EQ(wraps.GetMode(ref), c.wrapMode) << c.attrs;
		PMReal top, left, bottom, right;
		bool8 single = false;
		ASSERT_EQ(wraps.GetMargins(ref, &top, &left, &bottom, &right, &single), 0) << c.attrs;
		EXPECT_EQ(ToDouble(left), c.wrapLeft) << c.attrs;
		EXPECT_EQ(ToDouble(bottom), c.wrapBottom) << c.attrs;
		bool8 flag = false;
		EXPECT_EQ(wraps.GetInvert(ref, &flag), 0);
		EXPECT_EQ(bool(flag), c.invert) << c.attrs;
		// Reset between the two calls, so that a true left over from the inversion cannot pass for
		// the ignore flag.
		flag = false;
		EXPECT_EQ(wraps.GetIgnoreWrap(ref, &flag), 0);
		EXPECT_EQ(bool(flag), c.ignore) << c.attrs;
	}
}
