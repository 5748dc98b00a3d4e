// Hyperlinks: the definition text written and read back (directly and the
// way the tagged-text import hands it over), copies, page destinations,
// malformed definitions, and the start and end marks in a story.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "base/textconv.h"
#include "document/cdocument.h"
#include "text/chyperlink.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

// Every field but fOwner and fCreated, one per line.
std::string fields(const chyperlink& h)
{
	// The numbers go on one line of their own and doubles are cut to six decimals, so two zoom
	// factors that differ by less than that can compare equal. A new field of chyperlink has to be
	// added here, or the round trip and copy tests will not notice its loss.
	char buf[512];
	std::snprintf(buf, sizeof buf, "id=%ld type=%d key=%ld start=%ld len=%ld hidden=%d brdr=%d uid=%ld page=%ld f=%.6f",
		h.fID, static_cast<int>(h.fType), h.fHyperlinkDestKey, h.fHyperlinkStartOffset, h.fHyperlinkLength,
		h.fHidden, h.fBrdrVisible, h.fBrdrColorUID.Get(), h.fGotoPage, h.fGotoZoomFactor);
	std::string out = buf;
	// Strings are appended outside the fixed buffer, so their length does not matter. The brackets
	// keep an empty value visible, and a value that landed in the neighbouring field gives a
	// different text.
	for (const cstring* s : {&h.fName, &h.fHyperlinkDest, &h.fHyperlinkDestFile, &h.fCharStyleRef, &h.fBrdrWidth,
			 &h.fBrdrHilight, &h.fBrdrStyle, &h.fBrdrColor, &h.fDestName, &h.fDestURL, &h.fGotoPath, &h.fGotoZoom})
		out += "\n[" + static_cast<const std::string&>(*s) + "]";
	const PMRect_& r = h.fGotoZoomRect;
	std::snprintf(buf, sizeof buf, "\nrect=%g,%g,%g,%g", ToDouble(r.Left()), ToDouble(r.Top()), ToDouble(r.Right()),
		ToDouble(r.Bottom()));
	return out + buf;
}

// The definition as the tagged-text import hands it over: escaped backslashes
// and brackets protected as private-use characters, character escapes
// converted, the "<Hyperlink:=" head and the closing ">" taken off.
cstring through_import(const cstring& tag, const char* head)
{
	// The double backslash has to be replaced first. In the text \\< the pair is one escaped
	// backslash and the bracket is bare; replacing \< first would take the second backslash
	// together with the bracket. The inserted codes hold no backslash, so the later replacements
	// leave them alone.
	cstring t = tag;
	t.replace_all("\\\\", "<0xEF10>");
	t.replace_all("\\<", "<0xEF11>");
	t.replace_all("\\>", "<0xEF12>");
	const std::string converted = s_TaggedText2UTF8StrNoConv(t.c_str());
	const size_t h = std::string(head).size();
	EXPECT_EQ(converted.compare(0, h, head), 0) << converted;
	EXPECT_EQ(converted.back(), '>');
	// Takes off the head and one closing bracket: "<Hyperlink:=" is 12 characters, so a 14
	// character text leaves the single character at index 12.
	return cstring(converted.substr(h, converted.size() - h - 1));
}

// The caller owns the result. The id 7 is the one the round trip also gives its readers, because
// fields() compares fID.
chyperlink* make(chyperlink::Type type) { return new chyperlink(cstring(), type, 7, true); }

// Holds what the tag syntax itself uses (brackets, single and double backslashes, a colon),
// two-byte and four-byte UTF-8, and words in capitals that have to come back as ordinary text.
const char* const kAwkward = "Caf\xC3\xA9 <a> \\b\\\\ \xF0\x9F\x98\x80 _COLONCOLONCOLON_ BACKBACKBACKBACK x:y";

struct round_case {
	const char* what;
	// Runs on a fresh object from make(), so fields it does not touch keep the constructor's
	// values and are compared as well.
	std::function<void(chyperlink&)> set;
	chyperlink::Type type;
};

const round_case kRoundTrips[] = {
	{"url", [](chyperlink& h) { h.fHyperlinkDest = "https://example.com/?a=<b>&c=\\d"; }, chyperlink::kTypeURL},
	{"awkward values",
		[](chyperlink& h) {
			h.fName = kAwkward;
			h.fHyperlinkDest = "mailto:j\xC3\xB6rg@example.com";
			h.fHyperlinkDestFile = kAwkward;
			h.fCharStyleRef = "Link \xE2\x80\x94 <blue>";
			h.fBrdrColor = "0,0.5,1";
		},
		chyperlink::kTypeURL},
	{"flags and numbers",
		[](chyperlink& h) {
			h.fHidden = false;
			h.fBrdrVisible = true;
			h.fBrdrWidth = "Thick";
			h.fBrdrHilight = "Outline";
			h.fBrdrStyle = "Dashed";
			h.fHyperlinkDestKey = 42;
			h.fHyperlinkStartOffset = 3;
			h.fHyperlinkLength = -2;
		},
		chyperlink::kTypeURL},
	{"page in another file named with Page",
		[](chyperlink& h) {
			// The path contains " Page 2" itself, so the reader has to split at the last page mark
			// to get page 12. The destination text is spelled out to match what is written from
			// path, page and zoom, since fields() compares it too.
			h.fGotoPath = "/data/My Page 2/Pages.pdf";
			h.fGotoPage = 12;
			h.fGotoZoom = "Fit Width";
			h.fHyperlinkDest = "/data/My Page 2/Pages.pdf Page 12 [Fit Width]";
		},
		chyperlink::kTypePage},
	{"page of this document",
		[](chyperlink& h) {
			// With an empty path the text still starts with the space before "Page". The zoom is
			// not set here, so "Fixed" in the text relies on the default of fGotoZoom.
			h.fGotoPage = 3;
			h.fHyperlinkDest = " Page 3 [Fixed]";
		},
		chyperlink::kTypePage},
	{"page, non-ASCII path",
		[](chyperlink& h) {
			// The literal is split because a \x escape takes in every hex digit that follows:
			// without the break, the "be" of "bersicht" would become part of \x9C.
			h.fGotoPath = "Katalog \xC3\x9C" "bersicht Seite 9.pdf";
			h.fGotoPage = 2;
			h.fGotoZoom = "Inherit Zoom";
			h.fHyperlinkDest = "Katalog \xC3\x9C" "bersicht Seite 9.pdf Page 2 [Inherit Zoom]";
		},
		chyperlink::kTypePage},
	{"destination definition",
		[](chyperlink& h) {
			h.fDestName = "Ziel <1> \xC3\xA4";
			h.fDestURL = "https://example.com/\\x";
			h.fHyperlinkDestKey = 9;
			h.fHidden = false;
			h.fGotoPage = 7;
			h.fGotoZoom = "Fit Height";
			h.fGotoZoomFactor = 1.5;
		},
		chyperlink::kTypeDestDef},
};

TEST(Hyperlink, DefinitionTextRoundTrips)
{
	for (const round_case& c : kRoundTrips) {
		SCOPED_TRACE(c.what);
		std::unique_ptr<chyperlink> org(make(c.type));
		c.set(*org);
		org->fType = c.type;
		const cstring tag = org->write(cproperty::kAll);
		// The bytes are read as unsigned because a signed char above 0x7F is negative and would
		// pass the check. The written tag has to be plain ASCII, with other characters as escapes.
		for (unsigned char b : static_cast<const std::string&>(tag))
			ASSERT_LT(b, 0x80) << tag;
		const char* head = c.type == chyperlink::kTypeDestDef ? "<HyperlinkDestDefn:=" : "<Hyperlink:=";
		// Page links are deliberately read as kTypeURL: the reader must find the page type from
		// the destination text, and fields() shows it if it does not. A destination definition is
		// told its kind up front.
		const chyperlink::Type readAs = c.type == chyperlink::kTypeDestDef ? c.type : chyperlink::kTypeURL;

		// kContent leaves out the head and the closing bracket, so it can go straight to the
		// constructor; kAll includes them, and through_import() takes them off.
		const chyperlink direct(org->write(cproperty::kContent), readAs, 7, true);
		EXPECT_EQ(fields(direct), fields(*org));
		const chyperlink imported(through_import(tag, head), readAs, 7, true);
		EXPECT_EQ(fields(imported), fields(*org));
		EXPECT_EQ(imported.write(cproperty::kAll), tag);
	}
}

TEST(Hyperlink, CopiesKeepEveryField)
{
	std::unique_ptr<chyperlink> org(make(chyperlink::kTypePage));
	org->fName = kAwkward;
	org->fHyperlinkDest = "x";  // not what the page fields would write
	org->fDestName = "d\\<";
	org->fDestURL = "u>";
	org->fGotoPath = "p \xE2\x82\xAC";
	org->fGotoPage = 4;
	org->fGotoZoomFactor = 2.25;
	org->fGotoZoomRect = PMRect_(1, 2, 3, 4);
	org->fBrdrColorUID = UID(77);
	org->fHyperlinkLength = 5;
	// Owner and created flag are set to values other than the expected ones, so the checks below
	// show that copying resets them.
	ctextmodel story(UIDRef::gNull, nullptr);
	org->fOwner = &story;
	org->fCreated = true;

	std::unique_ptr<cproperty> dup(org->duplicate(nullptr, nullptr));
	std::unique_ptr<cproperty> tag(org->duplicate_tag(nullptr));
	const chyperlink plain(org.get()), parented(&story, org.get()), start(org.get(), true), end(&story, org.get(), false);
	const cproperty* copies[] = {dup.get(), tag.get(), &plain, &parented, &start, &end};
	for (const cproperty* p : copies) {
		const auto* c = dynamic_cast<const chyperlink*>(p);
		ASSERT_NE(c, nullptr);
		EXPECT_EQ(fields(*c), fields(*org));
		// Holds for the copies built with &story too: passing a story to the constructor does not
		// make it the owner.
		EXPECT_EQ(c->fOwner, nullptr);
		EXPECT_FALSE(c->fCreated);
	}
	EXPECT_EQ(end.fInterfaceID, IID_IHYPERLINK_END);
	EXPECT_EQ(start.fInterfaceID, IID_IHYPERLINK_START);
	// The end mark still carries all the compared fields, as the loop has shown, but writes none
	// of them.
	EXPECT_EQ(end.write(cproperty::kContent), "");
	EXPECT_EQ(end.write(cproperty::kAll), "<Hyperlink:>");

	// The cast selects the constructor that copies from a pointer; a null source gives a default
	// object.
	const chyperlink none(static_cast<const chyperlink*>(nullptr));
	EXPECT_EQ(none.fID, 0);
	EXPECT_EQ(none.fType, chyperlink::kTypeUndef);
	EXPECT_EQ(none.fBrdrColor, "Black");
}

// All but the content are expected results; the type is what the reader arrives at, not what it is
// given.
struct read_case {
	const char* content;
	chyperlink::Type type;
	const char* name;
	const char* path;
	long page;
	const char* zoom;
};

// A destination counts as a page when it ends in a bracketed zoom name. Text after the bracket
// leaves it a URL, and a zoom without a page number gives the page type with an empty path and
// page 0. Page words and zoom names are also read in other languages, but the zoom is stored in
// English: "Seite 4 [Höhe einpassen]" gives page 4 and "Fit Height".
TEST(Hyperlink, ReadsDefinitions)
{
	// Only the first colon separates name and value, so "a:b" stays whole. A backslash is dropped
	// and the character after it kept, even where no escape was needed: \c gives c. Balanced
	// brackets belong to the value, two surrogate escapes join into one character, and of two
	// equal tags the later one wins.
	const read_case cases[] = {
		{"<HyperlinkName:a:b>", chyperlink::kTypeURL, "a:b", "", 0, "Fixed"},
		{"<HyperlinkName>", chyperlink::kTypeURL, "", "", 0, "Fixed"},
		{"<HyperlinkName:a\\\\b\\c\\>>", chyperlink::kTypeURL, "a\\bc>", "", 0, "Fixed"},
		{"<HyperlinkName:caf<0x00E9><00FC>>", chyperlink::kTypeURL, "caf\xC3\xA9\xC3\xBC", "", 0, "Fixed"},
		{"<HyperlinkName:<0xD83D><0xDE00>>", chyperlink::kTypeURL, "\xF0\x9F\x98\x80", "", 0, "Fixed"},
		{"<HyperlinkName:a<b>c>", chyperlink::kTypeURL, "a<b>c", "", 0, "Fixed"},
		{"<HyperlinkName:x><HyperlinkName:y>", chyperlink::kTypeURL, "y", "", 0, "Fixed"},
		{"<HyperlinkDest:doc.indd Page 12 [Fit Width]>", chyperlink::kTypePage, "", "doc.indd", 12, "Fit Width"},
		{"<HyperlinkDest:Seite 4 [H\xC3\xB6he einpassen]>", chyperlink::kTypePage, "", "", 4, "Fit Height"},
		{"<HyperlinkDest:x Page 2 [Fixed] more>", chyperlink::kTypeURL, "", "", 0, "Fixed"},
		{"<HyperlinkDest:MyPages.pdf Page 2 [Fixed]>", chyperlink::kTypePage, "", "MyPages.pdf", 2, "Fixed"},
		{"<HyperlinkDest:Page one Page 5.pdf Page 3 [Contenu]>", chyperlink::kTypePage, "", "Page one Page 5.pdf", 3,
			"Fit Visible"},
		{"<HyperlinkDest:Page 8 [Fit View]>", chyperlink::kTypePage, "", "", 8, "Fit View"},
		{"<HyperlinkDest:a.pdf [Fixed]>", chyperlink::kTypePage, "", "", 0, "Fixed"},
		{"<HyperlinkDest:a.pdf \xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8 6 [\xE5\x9B\xBA\xE5\xAE\x9A]>",
			chyperlink::kTypePage, "", "a.pdf", 6, "Fixed"},
	};
	for (const read_case& c : cases) {
		SCOPED_TRACE(c.content);
		const chyperlink h(c.content, chyperlink::kTypeURL, 1, true);
		EXPECT_EQ(h.fType, c.type);
		EXPECT_EQ(h.fName, c.name);
		EXPECT_EQ(h.fGotoPath, c.path);
		EXPECT_EQ(h.fGotoPage, c.page);
		EXPECT_EQ(h.fGotoZoom, c.zoom);
	}

	// The Hidden tag is inverted: 0 means hidden and 1 means shown, and writing inverts it again.
	// BrdrVisible is not inverted, and "yes" counts as true.
	const chyperlink hidden("<Hidden:0><BrdrVisible:0>", chyperlink::kTypeURL, 1, true);
	EXPECT_TRUE(hidden.fHidden);
	EXPECT_FALSE(hidden.fBrdrVisible);
	const chyperlink shown("<Hidden:1><BrdrVisible:yes>", chyperlink::kTypeURL, 1, true);
	EXPECT_FALSE(shown.fHidden);
	EXPECT_TRUE(shown.fBrdrVisible);
	EXPECT_NE(std::string(hidden.write(cproperty::kContent)).find("<Hidden:0>"), std::string::npos);
	// A destination definition keeps its kind whatever its destination text.
	const chyperlink def("<HyperlinkDest:Page 2 [Fixed]><HyperlinkDestPage:5>", chyperlink::kTypeDestDef, 0, true);
	EXPECT_EQ(def.fType, chyperlink::kTypeDestDef);
	// The page comes from HyperlinkDestPage, not from the "Page 2" in the destination text.
	EXPECT_EQ(def.fGotoPage, 5);
	EXPECT_EQ(def.write(cproperty::kName), "HyperlinkDestDefn");
}

TEST(Hyperlink, MalformedDefinitionsEndCleanly)
{
	// With the tag's own bracket there are 100001 opening and 99999 closing ones, so the value
	// never ends. A reader that called itself for each bracket would go that deep on the stack.
	// The string has to outlive the array, which keeps only its c_str().
	const std::string deep = "<HyperlinkName:" + std::string(100000, '<') + std::string(99999, '>');
	const char* const cases[] = {"", "<", ">", "<<<<", "\\", "<HyperlinkName:abc", "<HyperlinkName:a<b>",
		"<:x>", "<HyperlinkName:<0x12", "<HyperlinkName:\\", "<HyperlinkName:\xE0>", "<HyperlinkName:<0xD800>>",
		"<HyperlinkLength:99999999999999999999999><HyperlinkStartOffset:-99999999999999999999>",
		"<HyperlinkDestPageZoomFactor:nan>", deep.c_str()};
	for (const char* text : cases) {
		SCOPED_TRACE(std::string(text).substr(0, 40));
		const chyperlink h(text, chyperlink::kTypeURL, 1, true);
		const chyperlink again(h.write(cproperty::kContent), chyperlink::kTypeURL, 1, true);
		// What each text reads as is left open here; the rule is that writing, reading and writing
		// again gives the same text.
		EXPECT_EQ(again.write(cproperty::kContent), h.write(cproperty::kContent));
	}
	// An unclosed tag sets nothing, a lone surrogate becomes U+FFFD, and a number too large is
	// held at 2 to the power 53.
	const chyperlink cut("<HyperlinkName:abc", chyperlink::kTypeURL, 1, true);
	EXPECT_EQ(cut.fName, "");
	const chyperlink lone("<HyperlinkName:<0xD800>>", chyperlink::kTypeURL, 1, true);
	EXPECT_EQ(lone.fName, "\xEF\xBF\xBD");
	const chyperlink big("<HyperlinkLength:99999999999999999999999>", chyperlink::kTypeURL, 1, true);
	EXPECT_EQ(big.fHyperlinkLength, 1L << 53);
}

// Runs of the story as "position:name:kind" (kind s/e for hyperlink marks).
std::string runs(ctextmodel& story)
{
	std::string out;
	clist_iterator<ctext::style> it(&story.get_ctext()->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		const char* kind = r->fProperty->fInterfaceID == IID_IHYPERLINK_START ? "s"
			: r->fProperty->fInterfaceID == IID_IHYPERLINK_END                ? "e"
																			   : "";
		// Runs appear in list order, so the text also fixes which of several runs at one position
		// comes first.
		out += std::to_string(r->get_pos()) + ":" + std::string(r->get_name()) + ":" + kind + " ";
	}
	return out;
}

TEST(Hyperlink, MarksStandWhereTheStoryPositionSays)
{
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	EXPECT_EQ(doc->get_next_hyperlink_id(), 1);
	EXPECT_EQ(doc->get_next_hyperlink_id(), 2);
	// Taken before the story exists, so that the later counts are relative to the bare document.
	const int32 before = doc->fDB.count_objects();
	auto* storyPtr = new ctextmodel(GetNewUIDRef(doc), nullptr);
	ctextmodel& story = *storyPtr;
	// The first paragraph with its line end takes positions 0 to 5, the second starts at 6, and
	// the text ends at 22.
	story.get_ctext()->fText = "first\nsecond paragraph";
	auto* para = new ctext::style(6);
	para->fProperty = new ctaggedval("ParaStyle", "Body", IID_IPARASTYLE);
	story.get_ctext()->fStyles.insert(para);

	// A link of 8 characters at the start of the second paragraph, one at
	// its end, an empty one, and one whose numbers lie outside the text.
	const char* const defs[] = {"<HyperlinkLength:8>", "<HyperlinkLength:2>", "<HyperlinkLength:0>",
		"<HyperlinkStartOffset:-4><HyperlinkLength:99999999999999999999>"};
	for (long id = 1; id <= 4; ++id)
		story.links().fHyperlinksTT.insert(new chyperlink(defs[id - 1], chyperlink::kTypeURL, id, true));
	// Link 1 covers 6 to 14 and link 2 covers 20 to 22, the end of the text. Link 3 is empty, with
	// both marks at 3. Link 4 reaches past both ends of the text, so its marks stand at 0 and 22.
	story.links().fHyperlinksTT.update_start(1, &story, 6);
	story.links().fHyperlinksTT.update_start(2, &story, 20);
	story.links().fHyperlinksTT.update_start(3, &story, 3);
	story.links().fHyperlinksTT.update_start(4, &story, 1);
	// No link has the id 99; the call changes nothing.
	story.links().fHyperlinksTT.update_start(99, &story, 1);
	// The result counts links, not marks, and placing them empties the list.
	EXPECT_EQ(story.links().fHyperlinksTT.place_marks(), 4);
	EXPECT_EQ(story.links().fHyperlinksTT.length(), 0);
	EXPECT_EQ(runs(story),
		"0:Hyperlink:s 3:Hyperlink:s 3:Hyperlink:e 6:ParaStyle: 6:Hyperlink:s 14:Hyperlink:e 20:Hyperlink:s "
		"22:Hyperlink:e 22:Hyperlink:e ");

	// The marks carry the definition; the start mark's text reads back.
	ctext::style* first = story.get_ctext()->fStyles.get_object(4);
	const auto* mark = dynamic_cast<chyperlink*>(first->fProperty);
	ASSERT_NE(mark, nullptr);
	EXPECT_EQ(mark->fHyperlinkStartOffset, 6);
	EXPECT_EQ(mark->get_matchbox(), "Hyperlink_1");
	EXPECT_TRUE(first->is_start());
	EXPECT_TRUE(story.get_ctext()->fStyles.get_object(5)->is_end());
	// The marks are registered in the story's database, and leave it with
	// the story.
	EXPECT_EQ(doc->fDB.count_objects(), before + 1 + 8);
	EXPECT_EQ(mark->fUIDRef.get_data(), mark);
	// The story goes first, as the count is read from the document's database. From here on story,
	// first and mark are dangling.
	delete storyPtr;
	EXPECT_EQ(doc->fDB.count_objects(), before);
	delete doc;
}

TEST(Hyperlink, ConversionsAndTheDocumentReadersHyperlink)
{
	EXPECT_EQ(chyperlink::Width2String(1), "Thin");
	EXPECT_EQ(chyperlink::Width2String(2), "Medium");
	EXPECT_EQ(chyperlink::Width2String(4), "Thick");
	EXPECT_EQ(chyperlink::String2ZoomType("Inherit Zoom"), chyperlink::DestXYZ);
	// Two zoom types share the name "Fit Visible": DestFitBV writes it, but it reads back as
	// DestFitBH, so the conversion does not always return the type it started from.
	EXPECT_EQ(chyperlink::String2ZoomType("Fit Visible"), chyperlink::DestFitBH);
	EXPECT_EQ(chyperlink::ZoomType2String(chyperlink::DestFitBV), "Fit Visible");
	EXPECT_EQ(chyperlink::String2Hilight("Inset"), chyperlink::kInsetHyperlinkHilight);

	// The id is taken from the UID, here 12, and the page number from the text "5", which
	// GetInfo() returns unchanged. The border colour name stays empty instead of the "Black" of a
	// default object.
	const chyperlink frame(UIDRef(nullptr, UID(12)), "n", "dn", "Page", "5", 1, 3, 1, 9, UID(4), 2, 0.5,
		PMRect_(0, 0, 10, 10));
	EXPECT_EQ(frame.fID, 12);
	EXPECT_EQ(frame.fType, chyperlink::kTypePage);
	EXPECT_EQ(frame.fGotoPage, 5);
	EXPECT_FALSE(frame.fHidden);
	EXPECT_EQ(frame.fBrdrWidth, "Medium");
	EXPECT_EQ(frame.fBrdrStyle, "Dashed");
	EXPECT_EQ(frame.fBrdrHilight, "None");
	EXPECT_EQ(frame.fBrdrColor, "");
	EXPECT_EQ(frame.fGotoZoom, "Fit Width");
	cstring info, type;
	frame.GetInfo(&info);
	frame.GetType(&type);
	EXPECT_EQ(info, "5");
	EXPECT_EQ(type, "Page");
	EXPECT_EQ(frame.get_matchbox(), "Hyperlink_12");
}

}  // namespace
