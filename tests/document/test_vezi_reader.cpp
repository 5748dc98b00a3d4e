// The `vezi` reader: the sample documents, the revision gate, value groups,
// pages and sections, masters and overrides, page items with their
// properties, paths, images, text, groups and inline frames, notes, and
// malformed files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "text/awesomeicons.h"
#include "text/ctextvariable.h"
#include "xml/cxml.h"

namespace {

using testutil::Quiet;

// A new empty document with the driver's defaults.
cdocument* new_doc()
{
	// The caller owns the document. SettingsGroups relies on these values staying in place when a
	// group of settings is incomplete: margins of 36 on each side, two pages per spread and a
	// start on a right page.
	return new cdocument(cstring(), PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36), kZeroRect, 2, true);
}

// Reads text as a `vezi` document into a new empty document.
struct Loaded {
	// Members are built in this order and destroyed in the reverse one, so the alerts are quiet
	// before the document exists and stay quiet until it has been deleted in the destructor.
	Quiet quiet;
	cdocument* doc = new_doc();
	cxml tree{nullptr, true};
	cstring err;
	ErrorCode result = 0;
	explicit Loaded(const std::string& text, const char* path = "/a/b/doc.vezi", bool release = false)
	{
		// The path has to be set before the read, because relative image paths are resolved
		// against the folder of the document (see ImageContent).
		doc->fPath = path;
		// The result of the parse is not checked here on purpose of the callers with broken texts:
		// RevisionGate and MalformedFiles look at what the read makes of the tree such a parse
		// leaves behind.
		tree.parse_text(cstring(text), "doc.vezi", cxml::kParserOld);
		result = vezi_reader::read(*doc, &tree, err, release);
	}
	// Read as the program reads a document: from a file.
	struct from_file {};
	Loaded(const std::string& text, from_file)
	{
		// mkdtemp writes the name it chose over the X's, so this has to be a writable array, and
		// the same array names the folder when it is removed below.
		char dir[] = "/tmp/vezi_reader_XXXXXX";
		const std::string path = std::string(mkdtemp(dir)) + "/doc.vezi";
		// The unnamed stream is closed when the statement ends, so the whole text is in the file
		// before cfile opens it. Binary mode keeps the bytes as they are in the string.
		std::ofstream(path, std::ios::binary) << text;
		doc->fPath = path;
		cfile file{cstring(path)};
		// This way in leaves the members tree and err untouched; a test that uses it can check the
		// result and the document, but not the message or the tree.
		result = vezi_reader::read_file(*doc, file, false);
		// The file goes first, since std::remove takes away a folder only when it is empty.
		std::remove(path.c_str());
		std::remove(dir);
	}
	// Pointers obtained through item() belong to the document and must not be used after this.
	~Loaded() { delete doc; }
	chierarchy* item(long uid)
	{
		// Looks the id up in the database of the document and gives null when the read made no
		// item of that id, which several tests check for. The raw pointer outlives the local
		// InterfacePtr, because the document keeps the item.
		InterfacePtr<chierarchy> p(UIDRef(&doc->fDB, UID(uid)), IID_IHIERARCHY);
		return p.get();
	}
};

// A document with a header, the given revision and body.
std::string vezi(const std::string& body, const std::string& rev = "24810")
{
	// The default revision lies above every limit the tests below try (4444, 4616, 5678, 9824 and
	// 20011), so a test that passes no revision sees the behaviour for newer files.
	return "<vkt:elementlist xmlns:vkt=\"urn:x\" version=\"4.1.6\" pluginRevision=\"" + rev + "\">" + body +
		   "</vkt:elementlist>";
}

// One page element with properties (and more children).
std::string element(long id, const std::string& props, const std::string& more = "", const std::string& attrs = "",
	const std::string& parents = "idgroup=\"0\" pageID=\"0\" textmodel=\"0\"")
{
	// The parents given by default put the item straight on page 0, in no group and in no story.
	// The element's own textmodel is fixed at 0, so items that own a numbered story, such as 30
	// with story 500, are written out by hand in their tests.
	return "<element id=\"" + std::to_string(id) + "\" textmodel=\"0\" " + attrs + "><parents " + parents +
		   "/><properties>" + props + "</properties>" + more + "</element>";
}

std::string elements(const std::string& items) { return "<elements>" + items + "</elements>"; }

double real_prop(chierarchy* item, PMIID iid)
{
	// dynamic_cast of a null pointer gives null, so a property that is absent and one of another
	// type both end up as -999. No test expects -999 as a real value.
	auto* p = dynamic_cast<crealval*>(item->QueryInterface(iid));
	return p ? p->fValue : -999.0;
}

long int_prop(chierarchy* item, PMIID iid)
{
	// Answers -999 for an absent property just as real_prop does, so that a stored 0 and no
	// property at all can be told apart.
	auto* p = dynamic_cast<cint32val*>(item->QueryInterface(iid));
	return p ? static_cast<long>(p->fValue) : -999;
}

std::string story_text(chierarchy* item)
{
	// An item without a story answers a text of its own, so it cannot be mistaken for one whose
	// story is empty.
	InterfacePtr<ctextmodel> story(item, IID_ITEXTMODEL);
	return story ? std::string(story->get_text(0, -1, ctextmodel::kPlain)) : std::string("<no story>");
}

}  // namespace

TEST(VeziReader, OnePageSample)
{
	std::ifstream in(std::string(VOMRA_SOURCE_DIR) + "/examples/one-page.vezi");
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	Loaded l(text);
	// An ASSERT, because the lines below follow pointers that a failed read would not have set up.
	ASSERT_EQ(l.result, 0) << l.err;
	cdocument* d = l.doc;
	EXPECT_EQ(std::string(d->fVomraVersion), "4.1.6");
	// This is the path the file itself records, not the "/a/b/doc.vezi" that Loaded puts into
	// fPath.
	EXPECT_EQ(std::string(d->fIDPath), "/srv/layouts/one-page.vezi");
	// 595.275591 by 841.889764 points is A4: 210 mm / 25.4 * 72 = 595.2756. The tolerance allows
	// for the decimal text in the file.
	EXPECT_NEAR(ToDouble(d->fPageSize.x), 595.275591, 1e-9);
	EXPECT_NEAR(ToDouble(d->fPageSize.y), 841.889764, 1e-9);
	EXPECT_EQ(d->fPagesPerSpread, 1u);
	EXPECT_EQ(d->fIntention, 0);
	EXPECT_EQ(d->fPagebinding, 1);
	EXPECT_NEAR(ToDouble(d->fBleed.left), 3.0, 1e-9);
	EXPECT_EQ(std::string(d->fMeta_title), "One page");
	ASSERT_EQ(d->count_layer(), 1);
	EXPECT_EQ(d->get_nth_layer(0).uid, 120);
	EXPECT_EQ(d->fFrontLayer.uid, 120);
	ASSERT_EQ(d->fColors.length(), 2);
	EXPECT_EQ(std::string(d->fColors.get_object(1)->fName), "Red");
	EXPECT_TRUE(d->fColors.get_object(1)->isProcess);
	EXPECT_EQ(d->fParastyles.length(), 2);
	EXPECT_EQ(d->fSections->GetSectionCount(), 1);
	ASSERT_EQ(d->count_pages(), 1);
	cpage* page = d->get_page(0);
	EXPECT_EQ(page->fUIDRef.fUID.uid, 160);
	EXPECT_EQ(page->fSectionIndex, 0);
	ASSERT_EQ(page->count_children(), 2);

	chierarchy* rect = page->get_nth(0);
	EXPECT_EQ(rect->fUIDRef.fUID.uid, 201);
	EXPECT_EQ(l.item(201), rect);
	// PMRect_ holds the four edges, not a size: this is a box at 72, 72 that is 200 wide and 100
	// high.
	EXPECT_EQ(rect->fBBox, PMRect_(72, 72, 272, 172));
	EXPECT_EQ(rect->fLayerUID.uid, 120);
	auto* fill = dynamic_cast<ccolor*>(rect->QueryInterface(IID_IFILLCOLOR));
	ASSERT_NE(fill, nullptr);
	EXPECT_EQ(std::string(fill->fName), "Red");
	EXPECT_EQ(fill->fSwatchUID.uid, 131);
	// Full opacity is stored as no property at all, so the absence is what has to be checked;
	// ItemEffects shows the same for a written value of 100.
	EXPECT_EQ(rect->QueryInterface(IID_IFRAMEOPACITY), nullptr);
	EXPECT_DOUBLE_EQ(ToDouble(rect->get_strokewidth()), 2.0);
	auto* stroke = dynamic_cast<ccolor*>(rect->QueryInterface(IID_ISTROKECOLOR));
	ASSERT_NE(stroke, nullptr);
	EXPECT_EQ(std::string(stroke->fName), "Black");
	// The tint of a stroke is asked of the colour object, not of the item that carries the colour.
	EXPECT_EQ(stroke->QueryInterface(IID_ISTROKETINT), nullptr);

	chierarchy* frame = page->get_nth(1);
	EXPECT_EQ(frame->get_type(), chierarchy::kTypeText);
	EXPECT_DOUBLE_EQ(ToDouble(frame->get_rotate()), 15.0);
	EXPECT_EQ(std::string(frame->GetUserAssignedPageItemName()), "Greeting");
	EXPECT_EQ(std::string(frame->fTextStyle), "Body");
	// The two paragraphs are joined by one "\n", and the last character before the full stop is
	// the UTF-8 form of a u with two dots.
	EXPECT_EQ(story_text(frame), "Hello, world!\nSecond paragraph with \xC3\xBC.");
	InterfacePtr<ctextmodel> story(frame, IID_ITEXTMODEL);
	EXPECT_EQ(story->fVerticalJustification, Text::kVJCenter);
	ASSERT_NE(story->fText, nullptr);
	ASSERT_EQ(story->fText->fStyles.length(), 2);
	EXPECT_EQ(std::string(story->fText->fStyles.first()->get_content()), "Body");
	// "Hello, world!" fills positions 0 to 12 and the break takes 13, so the run of the second
	// paragraph starts at 14.
	EXPECT_EQ(story->fText->fStyles.get_object(1)->get_pos(), 14);

	// Objects made without a file UID count on from last_used_uid.
	EXPECT_GT(d->fDB.get_next_uid().uid, 500);
}

// A vertical justification outside the known values reads as invalid.
TEST(VeziReader, UnknownVerticalJustification)
{
	std::ifstream in(std::string(VOMRA_SOURCE_DIR) + "/examples/one-page.vezi");
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// One value above the known ones, one below zero and the largest a signed 32-bit number can
	// hold.
	for (const char* value : { "99", "-7", "2147483647" }) {
		std::string changed = text;
		const std::string at = "vjust=\"1\"";
		// If the sample no longer held this attribute, find would give npos and replace would
		// throw, so the test cannot pass by reading an unchanged text.
		changed.replace(changed.find(at), at.size(), std::string("vjust=\"") + value + "\"");
		Loaded l(changed);
		ASSERT_EQ(l.result, 0) << l.err;
		// Item 202 is the text frame of the sample. With the unchanged value 1 its story reads as
		// kVJCenter, as OnePageSample checks.
		InterfacePtr<ctextmodel> story(l.item(202), IID_ITEXTMODEL);
		ASSERT_NE(story.get(), nullptr);
		EXPECT_EQ(story->fVerticalJustification, Text::kVJInvalid) << value;
	}
}

// A paragraph ending in a return keeps its break before the next paragraph,
// with or without a paragraph-style tag at the next one's start.
TEST(VeziReader, ParagraphBreaksBetweenContents)
{
	struct Case {
		std::vector<std::string> paragraphs;
		std::string expected;
	};
	// "&#xD;" is the XML form of a carriage return. Before plain content it stays "\r"; before
	// content that starts with a paragraph style the first return of the two becomes "\n", as in
	// "One\n\rTwo". Contents without a return are joined directly, and a return at the very end is
	// dropped: "One" and "Two\r" give "OneTwo".
	const Case cases[] = {
		{{"One&#xD;", "Two&#xD;", "Three"}, "One\rTwo\rThree"},
		{{"One&#xD;&#xD;", "Two"}, "One\r\rTwo"},
		{{"&lt;ParaStyle:Body&gt;One&#xD;", "&lt;ParaStyle:Body&gt;Two"}, "One\nTwo"},
		{{"One&#xD;&#xD;", "%!TT&lt;ParaStyle:Body&gt;Two"}, "One\n\rTwo"},
		{{"One", "Two&#xD;"}, "OneTwo"},
	};
	for (const Case& c : cases) {
		std::string content;
		for (const std::string& p : c.paragraphs)
			content += "<paragraph><content>" + p + "</content></paragraph>";
		Loaded l(vezi(elements(element(10, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>",
			"<textcontent>" + content + "</textcontent>"))));
		ASSERT_EQ(l.result, 0) << l.err;
		EXPECT_EQ(story_text(l.item(10)), c.expected) << content;
	}
}

// Each row goes through the whole read, so a refused file shows both as -1 and as the message for
// its cause, and an accepted one as 0 with an empty message.
TEST(VeziReader, RevisionGate)
{
	struct Row {
		std::string text;
		ErrorCode result;
		std::string message;
	};
	// The limit is 4444: 4443 is refused and 4444 accepted. Only the leading digits count, so
	// "9999abc" passes as 9999 and "12abc" fails as 12, while the message quotes the attribute as
	// written. Messages are compared whole, so a change of wording in the reader has to be made
	// here as well.
	const std::vector<Row> rows = {
		{vezi("", "4443"), -1,
			"This file was created by dovant.vomra plugins prior v3.3.1 R4444. Your revision is 4443.\n"},
		{vezi("", ""), -1, "This file was created by dovant.vomra plugins prior v3.3.1 R4444. Your revision is empty.\n"},
		{"<vkt:elementlist version=\"1\"/>", -1,
			"File does not contain any version or revision info. Please use vomra plugins v3.3.1 R4444 at least.\n"},
		{"<other version=\"1\" pluginRevision=\"9000\"/>", -1,
			"Cannot read version and revision number of file. May by the file is empty or not valid.\n"},
		{"<vkt:elementlist version=\"1\" pluginRevision=\"900", -1,
			"Cannot read version and revision number of file. May by the file is empty or not valid.\n"},
		{vezi("", "4444"), 0, ""},
		{vezi("", "9999abc"), 0, ""},
		{vezi("", "12abc"), -1,
			"This file was created by dovant.vomra plugins prior v3.3.1 R4444. Your revision is 12abc.\n"},
	};
	for (const Row& r : rows) {
		Loaded l(r.text);
		EXPECT_EQ(l.result, r.result) << r.text;
		EXPECT_EQ(std::string(l.err), r.message) << r.text;
	}
	Loaded empty("");
	// Starts out filled, so that the check below sees the read empty it even when there is no tree
	// to read.
	cstring message = "old";
	EXPECT_EQ(vezi_reader::read(*empty.doc, nullptr, message), -1);
	EXPECT_EQ(std::string(message), "");
}

TEST(VeziReader, SettingsGroups)
{
	// A group whose node lacks one attribute gives none of its values.
	{
		// The node has a colour profile, but other values of the same group are not there.
		Loaded l(vezi("<settings rgb_colorprofile=\"sRGB\" cmyk_colorprofile=\"x\" color_priority=\"y\" "
					  "pageelements_shown=\"1\"/>"));
		EXPECT_EQ(l.doc->fDB.get_last_uid().uid, 0);
		// "sRGB" stands in the text and is still not taken over; the two page settings below keep
		// what new_doc gave them.
		EXPECT_EQ(std::string(l.doc->fRGB_colorprofile), "");
		EXPECT_EQ(l.doc->fPagesPerSpread, 2u);
		EXPECT_TRUE(l.doc->fStartWithRightPage);
	}
	// Bleed read between 5678 and 9824: the later values take their defaults.
	{
		// The revision passed is 9000, so the bleed group applies, while what came in with later
		// revisions does not, even where the text gives it.
		Loaded l(vezi("<settings last_used_uid=\"10\" default_pagewidth=\"100\" default_pageheight=\"200\" "
					  "facing_pages=\"false\" first_page_type=\"left\" bleed_top=\"1\" bleed_bottom=\"2\" "
					  "bleed_inner=\"3\" bleed_outer=\"4\" blendingspace=\"rgb\"/>",
			"9000"));
		EXPECT_EQ(l.doc->fPageSize, PMPoint(100, 200));
		EXPECT_EQ(l.doc->fPagesPerSpread, 1u);
		EXPECT_FALSE(l.doc->fStartWithRightPage);
		// The edges are in the order left, top, right, bottom: inner 3 becomes left, top is 1,
		// outer 4 becomes right, bottom is 2.
		EXPECT_EQ(l.doc->fBleed, PMRect_(3, 1, 4, 2));
		// The text says blendingspace="rgb", but at revision 9000 that attribute is not looked at.
		EXPECT_EQ(std::string(l.doc->fBlendingSpace), "");
		EXPECT_EQ(l.doc->fIntention, 1);
		EXPECT_EQ(l.doc->fPagebinding, -1);
		EXPECT_DOUBLE_EQ(ToDouble(l.doc->fColumnsGutter), 12.0);
		EXPECT_EQ(std::string(l.doc->fXMLStructure->name()), "Root");
	}
	// The default page margins: all four or none; the pages take them.
	{
		// A width and height of 0 make the page take the size of the document, which leaves the
		// margins as the point of this case.
		const std::string pages = "<pages><page uid=\"20\" num=\"0\" width=\"0\" height=\"0\" pagetemplate=\"0\" section_index=\"0\"/></pages>";
		Loaded l(vezi("<settings last_used_uid=\"30\" default_pagewidth=\"600\" default_pageheight=\"800\" "
					  "margin_left=\"10\" margin_top=\"20\" margin_right=\"30\" margin_bottom=\"40\"/>" + pages));
		EXPECT_EQ(l.doc->fMargins, PMRect_(10, 20, 30, 40));
		ASSERT_NE(l.doc->get_page(0), nullptr);
		EXPECT_EQ(l.doc->get_page(0)->fMargins, PMRect_(10, 20, 30, 40));
		// margin_bottom is left out, so the three values that are given are dropped together and
		// the 36 from new_doc stays on each side.
		Loaded m(vezi("<settings default_pagewidth=\"600\" default_pageheight=\"800\" margin_left=\"10\" "
					  "margin_top=\"20\" margin_right=\"30\"/>"));
		EXPECT_EQ(m.doc->fMargins, PMRect_(36, 36, 36, 36));
	}
	// Empty documentPath: no leading "/".
	{
		// Written out in full because vezi() writes no documentPath or documentName.
		Loaded m("<vkt:elementlist version=\"1\" pluginRevision=\"9000\" documentPath=\"\" documentName=\"a.vezi\"/>");
		EXPECT_EQ(std::string(m.doc->fIDPath), "a.vezi");
	}
}

// Layers and swatches are read whole or not at all: an entry that lacks one of its attributes is
// left out, and the reading goes on with the next one.
TEST(VeziReader, LayersAndSwatches)
{
	Loaded l(vezi("<layers>"
				  "<layer name=\"pages\" uid=\"10\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" uilayer=\"0\" "
				  "colorindex=\"0\"/>"
				  "<layer name=\"A\" uid=\"11\" visible=\"0\" printable=\"1\" locked=\"1\" selected=\"1\" uilayer=\"1\" "
				  "colorindex=\"3\"/>"
				  "<layer name=\"B\" uid=\"12\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"0\" uilayer=\"1\"/>"
				  "</layers><swatches>"
				  "<swatch name=\"S1\" uid=\"20\" space=\"rgb\" c1=\"1\" c2=\"0\" c3=\"0\" c4=\"0\" is_process=\"1\" "
				  "is_visible=\"0\"/>"
				  "<swatch name=\"S2\" uid=\"21\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\" is_process=\"0\"/>"
				  "</swatches><uicolors>"
				  "<uicolor name=\"U\" uid=\"22\" space=\"lab\" c1=\"50\" c2=\"1\" c3=\"2\" c4=\"0\" is_process=\"0\" "
				  "is_visible=\"1\"/></uicolors>"));
	ASSERT_EQ(l.result, 0);
	ASSERT_EQ(l.doc->count_layer(), 1);  // uilayer 0 skipped, B lacks colorindex
	clayer* a = l.doc->find_layer(UID(11), nullptr);
	ASSERT_NE(a, nullptr);
	EXPECT_FALSE(a->fVisible);
	EXPECT_TRUE(a->fLocked);
	EXPECT_EQ(a->fColorIndex, 3);
	// The skipped "pages" layer is marked as selected too, and it must not become the front layer.
	EXPECT_EQ(l.doc->fFrontLayer.uid, 11);
	ASSERT_EQ(l.doc->fColors.length(), 2);  // S2 lacks is_visible
	ccolor* s1 = l.doc->fColors.get_object(0);
	// The flag is not a plain copy of the attribute: S1 is written with is_process="1" and the
	// space rgb, and still reads as no process colour.
	EXPECT_FALSE(s1->isProcess);
	EXPECT_FALSE(s1->swatchIsVisible);
	EXPECT_EQ(l.doc->find_swatch(UID(20)), s1);
	// Colours of the uicolors list are added to the same list as the swatches, behind them, and
	// only this flag tells the two kinds apart. Index 1 is "U", since S2 was left out.
	EXPECT_TRUE(l.doc->fColors.get_object(1)->isUIColor);
}

// One document takes pages, a master and overrides through the read together, because the last two
// refer to pages by index and so depend on the order the pages end up in.
TEST(VeziReader, PagesSectionsAndMasters)
{
	std::string pages = "<pages>";
	struct P {
		int uid, num, section;
		double w;
	};
	// The pages are listed with num 2, 1, 0, so keeping the order of the file would give the wrong
	// result.
	for (const P& p : std::vector<P>{{31, 2, 1, 100}, {30, 1, 0, 0}, {32, 0, 0, 300}})
		pages += "<page uid=\"" + std::to_string(p.uid) + "\" num=\"" + std::to_string(p.num) + "\" width=\"" +
				 std::to_string(p.w) + "\" height=\"500\" pagetemplate=\"0\" section_index=\"" +
				 std::to_string(p.section) + "\"/>";
	pages += "</pages>";
	// Each reference comes once with a target that exists and once without: used_in names page 1
	// and page 7, the items sit on master pages 1 and 5 of a master with two pages, and the
	// overrides name pages 2 and 9. The ones without a target must be passed over and leave the
	// result at 0.
	const std::string masters =
		"<masters><master id=\"40\" prefix=\"A\" name=\"M\" width=\"300\" height=\"400\" pagenum=\"2\" parentid=\"0\">"
		"<used_in><page id=\"1\"/><page id=\"7\"/></used_in>" +
		element(50, "<bbox x=\"1\" y=\"2\" w=\"3\" h=\"4\"/>", "", "", "idgroup=\"0\" pageID=\"1\" textmodel=\"0\"") +
		element(51, "<bbox x=\"1\" y=\"2\" w=\"3\" h=\"4\"/>", "", "", "idgroup=\"0\" pageID=\"5\" textmodel=\"0\"") +
		"</master><overrides><override page=\"2\" master=\"50\" local=\"60\"/><override page=\"9\" master=\"1\" "
		"local=\"2\"/></overrides></masters>";
	Loaded l(vezi(pages + masters));
	ASSERT_EQ(l.result, 0);
	cdocument* d = l.doc;
	ASSERT_EQ(d->count_pages(), 3);
	// Added in num order, section indexes 0, 0, 1 give 0, -1, 1.
	EXPECT_EQ(d->get_page(0)->fUIDRef.fUID.uid, 32);
	EXPECT_EQ(d->get_page(1)->fUIDRef.fUID.uid, 30);
	EXPECT_EQ(d->get_page(2)->fUIDRef.fUID.uid, 31);
	EXPECT_EQ(d->get_page(0)->fSectionIndex, 0);
	// Page 1 names section 0 again, as page 0 did before it, so it starts no section and gets -1.
	EXPECT_EQ(d->get_page(1)->fSectionIndex, -1);
	EXPECT_EQ(d->get_page(2)->fSectionIndex, 1);
	EXPECT_EQ(d->get_page(1)->fSize, d->fPageSize);  // width 0
	ASSERT_EQ(d->count_masterspreads(), 1);
	cmasterspread* m = d->get_masterspread(0);
	// used_in counts pages from 0 in their final order, so id 1 means the page with uid 30.
	EXPECT_EQ(d->get_page(1)->get_masterspread(), m);
	EXPECT_EQ(d->get_page(0)->get_masterspread(), nullptr);
	// What used_in says is found on the pages after the read; the spread keeps no entries of its
	// own.
	EXPECT_EQ(m->fUsedIn.length(), 0);
	// The master item lands on master page 1; the one on page 5 is skipped.
	EXPECT_EQ(m->get_page(1)->count_children(), 1);
	EXPECT_EQ(l.item(51), nullptr);
	UID master, local;
	// The override was written for page="2", which is the index of the page after sorting, the one
	// with uid 31.
	d->get_page(2)->fMasterOverrideList.GetOverridePair(0, &master, &local);
	EXPECT_EQ(master.uid, 50);
	EXPECT_EQ(local.uid, 60);
}

// For each effect the rows check both what is stored and when nothing is stored, since an absent
// property and a neutral value mean different things to whoever asks the item later.
TEST(VeziReader, ItemEffects)
{
	struct Row {
		std::string props;
		PMIID iid;
		double expected;  // -999: no such property
	};
	// Opacity and tint are percentages in the file and fractions in the item: 50 gives 0.5 and 40
	// gives 0.4. An opacity of -1 or 100 and an overprint of 0 leave no property, while blend mode
	// 0 is a value and is stored.
	const std::vector<Row> rows = {
		{"<opacity object=\"-1\"/>", IID_IFRAMEOPACITY, -999},
		{"<opacity object=\"100\"/>", IID_IFRAMEOPACITY, -999},
		{"<opacity object=\"50\"/>", IID_IFRAMEOPACITY, 0.5},
		// An opacity element without `object` is no opacity, not 0.
		{"<opacity face=\"20\"/>", IID_IFRAMEOPACITY, -999},
		{"<opacity face=\"20\"/>", IID_IFACEOPACITY, 0.2},
		{"<fillcolor name=\"X\" type=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\"/>", IID_ICOLORTINT, -999},
		{"<fillcolor name=\"X\" type=\"cmyk\" tint=\"40\"/>", IID_ICOLORTINT, 0.4},
		{"<opacity blendmode=\"-1\"/>", IID_IBLENDMODE, -999},
		{"<opacity blendmode=\"0\"/>", IID_IBLENDMODE, 0},
		{"<overprint>0</overprint>", IID_IOVERPRINT, -999},
		{"<overprint>1</overprint>", IID_IOVERPRINT, 1},
		{"<formedit taborder=\"3\" readonly=\"1\"/>", IID_IFORM_READONLY, 1},
		{"<formedit fontsize=\"9.5\"/>", IID_IFORM_FONTSIZE, 9.5},
	};
	// Read from properties of few children and of many: a value list looks
	// past the names a node of few children does not hold.
	std::string many;
	for (int k = 0; k < 9; ++k)
		many += "<other" + std::to_string(k) + "/>";
	for (const Row& r : rows) {
		for (const std::string& more : {std::string(), many}) {
			SCOPED_TRACE(more.empty() ? "few children" : "many children");
			Loaded l(vezi(elements(element(7, "<bbox x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>" + r.props + more))));
			chierarchy* item = l.item(7);
			ASSERT_NE(item, nullptr) << r.props;
			cdocobject* p = item->QueryInterface(r.iid);
			// The comparison of doubles is exact here because -999 comes straight from the row.
			if (r.expected == -999) {
				EXPECT_EQ(p, nullptr) << r.props;
			} else if (auto* rv = dynamic_cast<crealval*>(p)) {
				EXPECT_NEAR(rv->fValue, r.expected, 1e-12) << r.props;
			} else if (auto* iv = dynamic_cast<cint32val*>(p)) {
				EXPECT_EQ(iv->fValue, static_cast<int32>(r.expected)) << r.props;
			} else {
				// Reached when the property is absent or of neither type. Without this branch a
				// row that expects a value would pass in silence when there is none.
				ADD_FAILURE() << "no property for " << r.props;
			}
		}
	}
}

TEST(VeziReader, ItemColoursWrapStroke)
{
	// The bbox has an origin of its own, "rb", and the element below gets origin="master". They
	// are two separate values: the first ends up in fOrigin, the second decides IID_UID_IN_MASTER.
	const std::string props =
		"<bbox x=\"10\" y=\"20\" w=\"30\" h=\"40\" type=\"\" layer=\"5\" shape=\"Rectangle\" origin=\"rb\"/>"
		"<transform scaleX=\"2\" scaleY=\"-1\" rot=\"30\" skew=\"5\"/>"
		"<fillcolor name=\"\" type=\"rgb\" c1=\"255\" c2=\"128\" c3=\"0\" c4=\"0\"/>"
		"<textwrap mode=\"none\" side=\"both\" left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"/>"
		"<stroke width=\"0.5\" type=\"solid\"><gapcolor name=\"None\" type=\"\"/></stroke>";
	Loaded l(vezi(elements(element(8, props, "", "visible=\"FALSE\" uitype=\"checkbox\" columns=\"3\" origin=\"master\""))));
	chierarchy* item = l.item(8);
	ASSERT_NE(item, nullptr);
	// Position and size become edges: 10 + 30 = 40 on the right and 20 + 40 = 60 at the bottom.
	EXPECT_EQ(item->fBBox, PMRect_(10, 20, 40, 60));
	EXPECT_EQ(item->fLayerUID.uid, 5);
	EXPECT_EQ(std::string(item->fOrigin), "rb");
	EXPECT_EQ(item->get_scale(false), PMPoint(2, -1));
	EXPECT_DOUBLE_EQ(ToDouble(item->get_skew()), 5.0);
	auto* fill = dynamic_cast<ccolor*>(item->QueryInterface(IID_IFILLCOLOR));
	ASSERT_NE(fill, nullptr);
	EXPECT_EQ(std::string(fill->colspace), "rgb");
	// Components of an rgb colour are divided by 255: 255 gives 1.0 and 128 gives about 0.502.
	EXPECT_DOUBLE_EQ(fill->c1, 1.0);
	EXPECT_DOUBLE_EQ(fill->c2, 128.0 / 255.0);
	EXPECT_EQ(item->fTextWrap->fMode, 0);
	EXPECT_EQ(item->fTextWrap->fSide, 0);
	// The textwrap node has no type, and -1 says so; mode "none" and side "both" are known words
	// that both read as 0.
	EXPECT_EQ(item->fTextWrap->fType, -1);
	EXPECT_EQ(item->fTextWrap->fMargins, PMRect_(1, 2, 3, 4));
	EXPECT_EQ(int_prop(item, IID_IVISIBLE), 1);  // only the exact "false" hides
	// With origin="master" the item answers its own id, 8, as its id in the master.
	EXPECT_EQ(int_prop(item, IID_UID_IN_MASTER), 8);
	EXPECT_EQ(item->fUIType, 10002);
	EXPECT_EQ(item->fColumns, 3);
	// Stroke type and width given, no stroke list: the stroke values read as
	// their defaults.
	EXPECT_DOUBLE_EQ(real_prop(item, IID_ISTROKEWIDTH), 0.5);
	EXPECT_EQ(int_prop(item, IID_ISTROKE_ALIGNMENT), 0);
	EXPECT_EQ(int_prop(item, IID_ISTROKELINESTART), 0);
	EXPECT_EQ(item->QueryInterface(IID_ISTROKECOLOR), nullptr);
	EXPECT_EQ(item->QueryInterface(IID_ISTROKEGAPCOLOR), nullptr);  // empty gap type
	// Every item of a file above 4616 gets a corner property.
	EXPECT_NE(item->QueryInterface(IID_ICORNERS), nullptr);
}

TEST(VeziReader, HyperlinkValuesAreTheirOwn)
{
	// The hyperlink's `visible` is not the item's.
	Loaded l(vezi(elements(element(9,
		"<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/><hyperlink UID=\"77\" name=\"L\" visible=\"false\" dest_name=\"d\"/>"))));
	chierarchy* item = l.item(9);
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(int_prop(item, IID_IVISIBLE), 1);
	EXPECT_NE(item->QueryInterface(IID_IHYPERLINK_START), nullptr);
	// A hyperlink with UID 0 counts as none, even though it has a name.
	Loaded none(vezi(elements(element(9, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/><hyperlink UID=\"0\" name=\"L\"/>"))));
	EXPECT_EQ(none.item(9)->QueryInterface(IID_IHYPERLINK_START), nullptr);
}

TEST(VeziReader, LabelsAndFitting)
{
	const std::string more = "<idlabels><idlabel key=\"a\" value=\"1\"/><idlabel key=\"b\"/></idlabels>"
							 "<fitting_options autofit=\"1\" refpoint=\"4\" fitting=\"2\" crop_left=\"1\"/>";
	// The two revisions lie on either side of the limit for fitting options: 20010 leaves them at
	// 0 and off, 20011 reads them. The labels are read at both.
	for (const char* rev : {"20010", "20011"}) {
		Loaded l(vezi(elements(element(9, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>", more)), rev));
		chierarchy* item = l.item(9);
		ASSERT_NE(item, nullptr);
		ASSERT_EQ(item->fScriptLabels.length(), 2);
		EXPECT_EQ(std::string(item->fScriptLabels.get_object(1)->fKey), "b");
		// The second label has no value attribute, and it answers "1", the value of the label
		// before it.
		EXPECT_EQ(std::string(item->fScriptLabels.get_object(1)->fValue), "1");
		EXPECT_EQ(item->fFitting_refPoint, std::string(rev) == "20011" ? 4 : 0);
		EXPECT_EQ(static_cast<bool>(item->fFitting_autoFit), std::string(rev) == "20011");
	}
}

// The points of a path are one string: for each point a type and then six coordinates, two each
// for the left direction, the anchor and the right direction. The rows check which strings give
// points, and the item below them checks where the points land.
TEST(VeziReader, PathsAndCorners)
{
	struct Row {
		std::string paths;
		std::string rev;
		int numPaths;
		int numPoints;
	};
	// Coordinates need a decimal point and the type must not have one: "2 0 0 10 20 0 0" and "2.0
	// 1.0 ..." both make a path without points. In the last row the first point is complete and
	// the second breaks off after its first values, so one point remains. An index of -1 makes no
	// path, and asking for the points of path 0 then gives 0.
	const std::vector<Row> rows = {
		{"<path index=\"-1\" points=\"2 0.0 0.0 1.0 1.0 0.0 0.0\"/>", "24810", 0, 0},
		{"<path index=\"0\" offsetx=\"5\" offsety=\"7\" points=\"2 0.0 0.0 10.0 20.0 0.0 0.0\"/>", "24810", 1, 1},
		{"<path index=\"0\" points=\"2 0 0 10 20 0 0\"/>", "24810", 1, 0},
		{"<path index=\"0\" points=\"2.0 1.0 1.0 1.0 1.0 1.0 1.0\"/>", "24810", 1, 0},
		{"<path index=\"0\" points=\"1 0.0 0.0 1.0 1.0 2.0 2.0 0 1.5 -2.5e1\"/>", "24810", 1, 1},
	};
	for (const Row& r : rows) {
		Loaded l(vezi(elements(element(9, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" shape=\"Poly\"/><paths>" + r.paths +
												"</paths>")),
			r.rev));
		chierarchy* item = l.item(9);
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->GetNumPaths(), r.numPaths) << r.paths;
		EXPECT_EQ(item->GetNumPoints(0), r.numPoints) << r.paths;
	}
	Loaded l(vezi(elements(element(9, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" shape=\"Oval\"/><paths>"
									  "<path index=\"0\" offsetx=\"5\" offsety=\"7\" points=\"2 0.0 0.0 10.0 20.0 0.0 0.0\"/>"
									  "<path index=\"1\" points=\"0 1.0 1.0 1.0 1.0 1.0 1.0\"/></paths>"
									  "<corners><simple type=\"rounded\" radius=\"4\"/></corners>"))));
	chierarchy* item = l.item(9);
	ASSERT_EQ(item->GetNumPaths(), 2);
	const PMPathPoint p = item->GetNthPoint(0, 0);
	EXPECT_EQ(p.GetAnchorType(), kL);
	// The offset of the path, 5 and 7, is added to direction points as well as to anchors: 0, 0
	// becomes 5, 7 and 10, 20 becomes 15, 27.
	EXPECT_EQ(p.GetLeftDirPoint(), PMPoint(5, 7));
	EXPECT_EQ(p.GetAnchorPoint(), PMPoint(15, 27));
	// The second path has no offset attributes, so 1, 1 moves to 1 + 5 and 1 + 7.
	EXPECT_EQ(item->GetNthPoint(1, 0).GetAnchorPoint(), PMPoint(6, 8));  // offset of path 0
	auto* corners = dynamic_cast<ccorner*>(item->QueryInterface(IID_ICORNERS));
	ASSERT_NE(corners, nullptr);
	EXPECT_EQ(std::string(corners->get_value()->get_type(0)), "rounded");
	EXPECT_DOUBLE_EQ(ToDouble(corners->get_value()->get_radius(0)), 4.0);
	// 4616 is the last revision at which an item gets no corner property from an empty corners
	// node; the limit itself still belongs to the old side.
	Loaded old(vezi(elements(element(9, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/><corners/>")), "4616"));
	EXPECT_EQ(old.item(9)->QueryInterface(IID_ICORNERS), nullptr);
}

// Sharing saves a record for each plain item, but it is only right as long as a change to one item
// never shows in another. The test checks both halves: first that the records are the same, then
// that a write parts them.
TEST(VeziReader, PlainItemsShareTheirUnsetWrapAndCorners)
{
	const std::string box = "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" shape=\"Rectangle\"/>";
	Loaded l(vezi(elements(element(9, box) + element(10, box) +
						   element(11, box + "<textwrap mode=\"none\" pathindex=\"-4\"/>"
											 "<corners><lefttop type=\"rounded\" radius=\"3\"/></corners>"))));
	chierarchy* a = l.item(9);
	chierarchy* b = l.item(10);
	chierarchy* c = l.item(11);
	ASSERT_TRUE(a && b && c);
	// Items that give no wrap values answer the values not given, and share
	// one record of them; so do their corners without effect.
	for (chierarchy* item : {a, b}) {
		EXPECT_EQ(item->fTextWrap->fMode, 0);
		EXPECT_EQ(item->fTextWrap->fSide, 0);
		EXPECT_EQ(item->fTextWrap->fPathIndex, 0);
		EXPECT_EQ(item->fTextWrap->fAlphaIndex, 0);
		EXPECT_EQ(item->fTextWrap->fMargins, PMRect_(0, 0, 0, 0));
	}
	// The addresses of the records are compared, not their values; equal values in two records
	// would not show any sharing.
	EXPECT_EQ(&*a->fTextWrap, &*b->fTextWrap);
	auto* ka = dynamic_cast<ccorner*>(a->QueryInterface(IID_ICORNERS));
	auto* kb = dynamic_cast<ccorner*>(b->QueryInterface(IID_ICORNERS));
	auto* kc = dynamic_cast<ccorner*>(c->QueryInterface(IID_ICORNERS));
	ASSERT_TRUE(ka && kb && kc);
	EXPECT_EQ(ka->data(), kb->data());
	// A value of its own makes a record of its own.
	EXPECT_NE(&*c->fTextWrap, &*a->fTextWrap);
	// Mode "none" gives the same 0 as no textwrap node, so the path index is what sets this item
	// apart from the other two.
	EXPECT_EQ(c->fTextWrap->fPathIndex, -4);
	EXPECT_EQ(std::string(kc->data()->get_type(CornerEntries::kLiveTopLeftCorner)), "rounded");
	EXPECT_NE(kc->data(), ka->data());
	// Changing one item's wrap leaves the others as they were.
	a->fTextWrap.edit().fMode = ctextwrap::kBoundingBox;
	// edit() has given this item a record of its own before the write, while b still points to the
	// shared one.
	EXPECT_EQ(a->fTextWrap->fMode, ctextwrap::kBoundingBox);
	EXPECT_EQ(b->fTextWrap->fMode, 0);
}

// Does for single integer properties what the test above does for wrap and corners. Here the
// properties also sit in an ordered list, so replacing a shared value has to put the new one in
// the same place.
TEST(VeziReader, PlainItemsShareTheirCommonIntegerValues)
{
	const std::string box = "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" shape=\"Rectangle\"/>";
	// Item 11 differs in blend mode, visibility and both master ids. Its blendmode_face of -1
	// means no property, which the rows below show as -999.
	Loaded l(vezi(elements(element(9, box) + element(10, box) +
						   element(11, box + "<opacity blendmode=\"2\" blendmode_face=\"-1\"/>", "",
							   "visible=\"false\" origin_uid=\"44\" origin_in_master=\"45\""))));
	chierarchy* a = l.item(9);
	chierarchy* b = l.item(10);
	chierarchy* c = l.item(11);
	ASSERT_TRUE(a && b && c);
	struct Row {
		PMIID iid;
		long plain, own;  // the values of a and b, and of c
	};
	const Row rows[] = {{IID_IBLENDMODE, 0, 2}, {IID_IBLENDMODE_STROKE, 0, 0}, {IID_IBLENDMODE_FACE, 0, -999},
		{IID_IBLENDMODE_TEXT, 0, 0}, {IID_IVISIBLE, 1, 0}, {IID_IMASTERPAGE_UID, 0, 44}, {IID_UID_IN_MASTER, 0, 45}};
	for (const Row& r : rows) {
		EXPECT_EQ(int_prop(a, r.iid), r.plain) << r.iid;
		EXPECT_EQ(int_prop(b, r.iid), r.plain) << r.iid;
		EXPECT_EQ(int_prop(c, r.iid), r.own) << r.iid;
		// The common values are one shared value for every item.
		EXPECT_EQ(a->QueryInterface(r.iid), b->QueryInterface(r.iid)) << r.iid;
	}
	EXPECT_NE(a->QueryInterface(IID_IBLENDMODE), c->QueryInterface(IID_IBLENDMODE));
	// The place of each property in the list, as the writers walk it.
	auto order = [](chierarchy* item) {
		std::vector<PMIID> out;
		for (int32 n = 0; n < item->fProperties.CountBosses(); ++n)
			out.push_back(item->fProperties.GetClassN(n));
		return out;
	};
	// Taken before any value is changed, as the order to compare with afterwards.
	const std::vector<PMIID> before = order(a);
	EXPECT_EQ(before, order(b));

	// Changing one item's value leaves the others as they were.
	a->fProperties.set_property<cint32val>(IID_IBLENDMODE, 5L);
	a->fProperties.set_property<cint32val>(IID_IVISIBLE, 0L);
	EXPECT_EQ(int_prop(a, IID_IBLENDMODE), 5);
	EXPECT_EQ(int_prop(a, IID_IVISIBLE), 0);
	EXPECT_EQ(int_prop(b, IID_IBLENDMODE), 0);
	EXPECT_EQ(int_prop(b, IID_IVISIBLE), 1);
	// Each changed value keeps its place.
	EXPECT_EQ(order(a), before);

	// A copy answers the same values; deleting it or the original leaves
	// the others whole.
	auto* copy = new chierarchy(b, b->fParent, nullptr);
	for (const Row& r : rows)
		EXPECT_EQ(int_prop(copy, r.iid), r.plain) << r.iid;
	delete copy;
	// The original goes while the document still lives, and b must then still find the shared
	// values whole.
	delete a;
	for (const Row& r : rows)
		EXPECT_EQ(int_prop(b, r.iid), r.plain) << r.iid;
}

// The image path can come from path or from relpath. The first part has a file that really exists
// at path; the rows after it have none there, so the reader turns to relpath and resolves it
// against the folder of the document.
TEST(VeziReader, ImageContent)
{
	char tmpl[] = "/tmp/vezi-img-XXXXXX";
	ASSERT_NE(mkdtemp(tmpl), nullptr);
	// Copied only after mkdtemp has replaced the X's, otherwise it would hold the pattern and not
	// the folder.
	const std::string base = tmpl;
	const std::string existing = base + "/x.psd";
	std::ofstream(existing) << "psd";
	auto image = [](const std::string& content, const std::string& props = "") {
		return vezi(elements(element(9,
			"<bbox x=\"0\" y=\"0\" w=\"10\" h=\"10\" type=\"GraphicFrame\"/>" + props,
			"<imagecontent>" + content + "</imagecontent>")));
	};
	{
		Loaded l(image(""));
		// An imagecontent node without anything in it makes no image data, so users of an item
		// have to allow for null here.
		EXPECT_EQ(l.item(9)->fImageData, nullptr);
	}
	{
		Loaded l(image("<path>" + existing + "</path><relpath>../y.jpg</relpath><clippings alphaindex=\"3\"/>",
			"<opacity object=\"50\"/>"));
		cimg* img = l.item(9)->fImageData;
		ASSERT_NE(img, nullptr);
		// The file is there, so path wins and the relative path plays no part. The alpha index is
		// kept, and the opacity of the item, 50 percent, is handed on to the image.
		EXPECT_EQ(std::string(img->get_path()), existing);
		EXPECT_EQ(img->fClipinfo.alphaIndex, 3);
		EXPECT_DOUBLE_EQ(img->fOpacity, 0.5);
	}
	struct Row {
		std::string relpath, docPath, expected;
	};
	// Each leading "../" takes one folder off "/a/b": one leaves "/a", two leave the root, and a
	// third has nothing left to take, so path is used as it stands. The same happens when ".."
	// comes up again later in the path, or when there is no "../" at the start. The resolved files
	// do not have to exist.
	const std::vector<Row> rows = {
		{"../img/x.jpg", "/a/b/doc.vezi", "/a/img/x.jpg"},
		{"../../img/x.jpg", "/a/b/doc.vezi", "/img/x.jpg"},
		{"../../../img/x.jpg", "/a/b/doc.vezi", "/missing/x.tif"},  // climbs past the root
		{"../img/../../etc/x", "/a/b/doc.vezi", "/missing/x.tif"},  // climbs again inside
		{"img/x.jpg", "/a/b/doc.vezi", "/missing/x.tif"},
	};
	for (const Row& r : rows) {
		Quiet q;
		cdocument* doc = new_doc();
		doc->fPath = r.docPath;
		cxml tree(nullptr, true);
		tree.parse_text(image("<path>/missing/x.tif</path><relpath>" + r.relpath +
							  "</relpath><clippings alphaindex=\"3\"/><pos blue_x=\"10\" blue_y=\"10\"/>",
							  "<stroke width=\"4\" type=\"solid\"/>"),
			"d", cxml::kParserOld);
		cstring err;
		vezi_reader::read(*doc, &tree, err);
		InterfacePtr<chierarchy> item(UIDRef(&doc->fDB, UID(9)), IID_IHIERARCHY);
		ASSERT_TRUE(item);
		ASSERT_NE(item->fImageData, nullptr);
		EXPECT_EQ(std::string(item->fImageData->get_path()), r.expected) << r.relpath;
		// Unlike in the case above, the file at path is not there, and the alpha index of 3 from
		// the file gives way to 0.
		EXPECT_EQ(item->fImageData->fClipinfo.alphaIndex, 0);
		// The stroke is 4 wide, so 2 is taken off each coordinate: 10 - 2 = 8.
		EXPECT_EQ(item->fImageData->get_pos(), PMPoint(8, 8));  // half the stroke off
		delete doc;
	}
	// The file has to go first; rmdir removes only an empty folder.
	std::remove(existing.c_str());
	rmdir(tmpl);
}

// Covers the links between items, which the reader has to resolve over the whole list: the frames
// of a chain, the members of a group and a frame anchored in the text of another one.
TEST(VeziReader, TextChainsGroupsAndInlines)
{
	const std::string items =
		// A chain of three frames, listed out of order (seq 9, 3, 6).
		element(10, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>",
			"<textcontent><paragraph><content>Chained</content></paragraph>"
			"<paragraph><content>, more</content></paragraph><paragraph/>"
			"<paragraph><content>dropped</content></paragraph></textcontent>",
			"chainParentID=\"0\" seq=\"0\"") +
		element(13, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>", "", "chainParentID=\"10\" seq=\"9\"") +
		element(11, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>", "", "chainParentID=\"10\" seq=\"3\"") +
		element(12, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>", "", "chainParentID=\"10\" seq=\"6\"") +
		// A group whose members come after it; one member lacks pageID.
		element(20, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"Group\"/>") +
		element(21, "<bbox x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>", "", "", "idgroup=\"20\" pageID=\"0\" textmodel=\"0\"") +
		element(22, "<bbox x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>", "", "", "idgroup=\"20\" textmodel=\"0\"") +
		// A text frame with its own story 500 and an inline frame in it.
		"<element id=\"30\" textmodel=\"500\" chainParentID=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
		"textmodel=\"0\"/><properties><bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/></properties>"
		"<textcontent><paragraph><content>0123456789</content></paragraph></textcontent></element>"
		"<element id=\"31\" textmodel=\"0\"><parents idgroup=\"0\" pageID=\"0\" textmodel=\"500\" inlinepos=\"4\"/>"
		"<properties><bbox x=\"0\" y=\"0\" w=\"3\" h=\"3\"/><inline keep=\"1\" align=\"right\"/></properties></element>";
	Loaded l(vezi(elements(items)));
	ASSERT_EQ(l.result, 0);
	chierarchy* first = l.item(10);
	ASSERT_NE(first, nullptr);
	// The contents are joined until the first paragraph without a content node; the one behind it
	// is not read any more.
	EXPECT_EQ(story_text(first), "Chained, more");
	// Asked of the last frame on purpose: each frame of a chain answers the whole chain, head
	// included, so the three links and frame 10 make 4. The links are in the order of seq, 3, 6,
	// 9, which gives 11, 12, 13.
	const UIDList chain = l.item(13)->get_chain();
	ASSERT_EQ(chain.Length(), 4);
	EXPECT_EQ(chain[1].uid, 11);
	EXPECT_EQ(chain[2].uid, 12);
	EXPECT_EQ(chain[3].uid, 13);
	// A linked frame does not become a text item of its own, although its bbox says TextFrame.
	EXPECT_EQ(l.item(11)->get_type(), chierarchy::kTypeUndef);

	chierarchy* group = l.item(20);
	ASSERT_NE(group, nullptr);
	// Only 21 is a member. Item 22 names the group too, but without a pageID it is not read at
	// all, as the check for null below shows.
	EXPECT_EQ(group->GetChildCount(), 1);
	EXPECT_EQ(group->GetChildUID(0).uid, 21);
	EXPECT_EQ(l.item(21)->fParent, group);
	EXPECT_EQ(l.item(22), nullptr);
	// A member hangs on its group and must not be listed on the page as well, or it would appear
	// twice.
	EXPECT_EQ(l.doc->get_page(0)->get_pageframes().Contains(UID(21)), false);

	InterfacePtr<ctextmodel> story(l.item(30), IID_ITEXTMODEL);
	ASSERT_TRUE(story);
	// The start run at the anchor, the end run behind it.
	ASSERT_EQ(story->fText->fStyles.length(), 2);
	ctext::style* run = story->fText->fStyles.first();
	// inlinepos="4" puts the start at 4. The anchor takes up one position, so the run that ends it
	// sits at 5.
	EXPECT_EQ(run->get_pos(), 4);
	EXPECT_EQ(story->fText->fStyles.last()->get_pos(), 5);
	EXPECT_TRUE(story->fText->fStyles.last()->is_end());
	auto* in = dynamic_cast<cinline*>(run->fProperty);
	ASSERT_NE(in, nullptr);
	EXPECT_EQ(in->get_frame(), l.item(31));
	// An inline frame answers the page of the frame that holds its story.
	EXPECT_EQ(in->get_frame()->get_page(), l.doc->get_page(0));
	// The inline node of the file gives only keep and align; the remaining entries are filled in
	// by the reader. The string is compared whole, so the order and the number format count as
	// well.
	EXPECT_EQ(std::string(in->get_value()->value),
		"10.0, 10.0, type inline, spine 0, object_reference topleft, anchor_reference topleft, anchor_relative_x "
		"frame, anchor_offset_x 0.000000, anchor_relative_y baseline, anchor_offset_y 0.000000, yoffset 0.000000, "
		"keep 1, lock 1, align right, above 0.000000, below 0.000000");
}

// Frames in table cells hang on the story's table by table index, row and
// column; records naming no table or cell are not read.
TEST(VeziReader, TableCellFrames)
{
	// The table is written in the tagged text of the story, with its angle brackets escaped for
	// XML. It has one row with two cells: the first holds "a", the second is empty and is where
	// the frame goes.
	const std::string table = "%!TT&lt;TableStart:1,2:0:0&gt;&lt;RowStart:&gt;&lt;CellStart:1,1&gt;a&lt;CellEnd:&gt;"
							  "&lt;CellStart:1,1&gt;&lt;CellEnd:&gt;&lt;RowEnd:&gt;&lt;TableEnd:&gt;";
	const auto cellFrame = [](long id, const char* where) {
		return "<element id=\"" + std::to_string(id) + "\" textmodel=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
			"textmodel=\"500\" " + where + "/><properties><bbox x=\"0\" y=\"0\" w=\"3\" h=\"3\" "
			"type=\"GraphicFrame\"/></properties></element>";
	};
	// The parents of the cell frames name story 500, the one of frame 30. Frame 32 points to a
	// cell that exists, 33 to a sixth table where there is only one, and 34 to row 3 of a table
	// with a single row.
	const std::string items =
		"<element id=\"30\" textmodel=\"500\" chainParentID=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
		"textmodel=\"0\"/><properties><bbox x=\"0\" y=\"0\" w=\"100\" h=\"100\" type=\"TextFrame\"/></properties>"
		"<textcontent><paragraph><content>" + table + "</content></paragraph></textcontent></element>" +
		cellFrame(32, "table_idx=\"0\" table_row=\"0\" table_col=\"1\"") +
		cellFrame(33, "table_idx=\"5\" table_row=\"0\" table_col=\"0\"") +
		cellFrame(34, "table_idx=\"0\" table_row=\"3\" table_col=\"0\"");
	Loaded l(vezi(elements(items)));
	ASSERT_EQ(l.result, 0);
	InterfacePtr<ctextmodel> story(l.item(30), IID_ITEXTMODEL);
	ASSERT_TRUE(story);
	ctablemodel* t = story->fTableModels.QueryNthModel(0);
	ASSERT_NE(t, nullptr);
	chierarchy* framed = l.item(32);
	ASSERT_NE(framed, nullptr);
	// The link is kept on both sides and in two forms: the cell refers to the frame, the frame's
	// fTableRef to the table. Whoever moves a frame to another cell has to keep them in step.
	EXPECT_EQ(t->GetCell(0, 1)->get_frameref(), framed->get_uidref());
	EXPECT_EQ(t->GetCellGraphicContent(GridAddress(0, 1)), framed->get_uidref());
	EXPECT_EQ(framed->fTableRef, t->get_uidref().fUID);
	// The neighbouring cell has only text, so it must answer no frame.
	EXPECT_FALSE(t->GetCell(0, 0)->get_frameref());
	EXPECT_EQ(l.item(33), nullptr);
	EXPECT_EQ(l.item(34), nullptr);
}

namespace {

// What the read made of the items of these ids: parent, box, group
// members, chain, story and inline frames.
std::string summary(Loaded& l, std::initializer_list<long> ids)
{
	// The result is plain text so that two reads can be compared in one check, and a failure shows
	// which item differs and how.
	std::string out;
	for (long id : ids) {
		chierarchy* item = l.item(id);
		out += std::to_string(id) + ":";
		// A missing item gets a line of its own, so an item that only one of two reads has made
		// shows up as a difference.
		if (!item) {
			out += " none\n";
			continue;
		}
		const PMRect_ box = item->fBBox;
		out += " parent " + std::to_string(item->fParent ? item->fParent->fUIDRef.fUID.uid : -1);
		out += " box " + std::to_string(ToDouble(box.left)) + " " + std::to_string(ToDouble(box.right));
		out += " members";
		for (int32 k = 0; k < item->GetChildCount(); ++k)
			out += " " + std::to_string(item->GetChildUID(k).uid);
		out += " chain";
		const UIDList chain = item->get_chain();
		for (int32 k = 0; k < chain.Length(); ++k)
			out += " " + std::to_string(chain[k].uid);
		out += " text " + story_text(item);
		InterfacePtr<ctextmodel> story(item, IID_ITEXTMODEL);
		// An item without a story counts -1 runs, which keeps it apart from a story with no runs.
		out += " runs " + std::to_string(story ? story->fText->fStyles.length() : -1) + "\n";
	}
	return out + "pages " + std::to_string(l.doc->count_pages()) + "\n";
}

// The elements of the list that still hold anything.
long filled_elements(cxml& tree)
{
	// Only the list directly below the root is counted, not a node of the same name deeper in the
	// tree.
	XMLNode* elements = find_direct_subnode(vezi_root(&tree), "elements", 0);
	long n = 0;
	clist_iterator<XMLNode> it(elements ? elements->fChildren : nullptr);
	// An element that was released stays in the list as a node without children, so the length of
	// the list alone would say nothing.
	for (XMLNode* c = it.first(); c; c = it.next())
		n += c->fChildren && c->fChildren->length() > 0 ? 1 : 0;
	return n;
}

}  // namespace

// With the release flag the reader empties elements of the tree once it has read them, which must
// not take away anything a later lookup needs. The same items are therefore arranged with heads,
// groups and stories before, after and among what depends on them, and each order is read with and
// without releasing.
TEST(VeziReader, ReleasingReadElementsReadsTheSame)
{
	const std::string frame = "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"TextFrame\"/>";
	const std::string head = element(10, frame, "<textcontent><paragraph><content>Chained</content></paragraph>"
												"</textcontent>", "chainParentID=\"0\" seq=\"0\"");
	const std::string links = element(13, frame, "", "chainParentID=\"10\" seq=\"9\"") +
							  element(11, frame, "", "chainParentID=\"10\" seq=\"3\"");
	const std::string group = element(20, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\" type=\"Group\"/>");
	// Member 22 is a group of its own.
	const std::string m21 =
		element(21, "<bbox x=\"2\" y=\"0\" w=\"5\" h=\"5\"/>", "", "", "idgroup=\"20\" pageID=\"0\" textmodel=\"0\"");
	const std::string m22 = element(22, "<bbox x=\"3\" y=\"0\" w=\"5\" h=\"5\" type=\"Group\"/>", "", "",
		"idgroup=\"20\" pageID=\"0\" textmodel=\"0\"");
	const std::string m23 =
		element(23, "<bbox x=\"4\" y=\"0\" w=\"5\" h=\"5\"/>", "", "", "idgroup=\"22\" pageID=\"0\" textmodel=\"0\"");
	const std::string story = "<element id=\"30\" textmodel=\"500\" chainParentID=\"0\"><parents idgroup=\"0\" "
							  "pageID=\"1\" textmodel=\"0\"/><properties>" + frame + "</properties><textcontent>"
							  "<paragraph><content>0123456789</content></paragraph></textcontent></element>";
	const std::string dependant = "<element id=\"31\" textmodel=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
								  "textmodel=\"500\" inlinepos=\"4\"/><properties><bbox x=\"0\" y=\"0\" w=\"3\" "
								  "h=\"3\"/><inline keep=\"1\"/></properties></element>";
	// Two elements of one id: both entries read the first.
	const std::string twice = element(40, "<bbox x=\"6\" y=\"0\" w=\"1\" h=\"1\"/>") +
							  element(40, "<bbox x=\"7\" y=\"0\" w=\"1\" h=\"1\"/>");
	// The first "masters" in the file, where master items are looked up, sits
	// inside an element.
	const std::string hidden = element(60, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>",
		"<masters><master id=\"70\">" +
			element(71, "<bbox x=\"8\" y=\"0\" w=\"1\" h=\"1\"/>", "", "",
				"idgroup=\"0\" pageID=\"0\" textmodel=\"0\"") +
			"</master></masters>");
	const std::string masters = "<masters><master id=\"70\" prefix=\"A\" name=\"M\" width=\"300\" height=\"400\" "
								"pagenum=\"1\" parentid=\"0\">" +
								element(71, "<bbox x=\"9\" y=\"0\" w=\"1\" h=\"1\"/>", "", "",
									"idgroup=\"0\" pageID=\"0\" textmodel=\"0\"") +
								"</master></masters>";
	// Up to revision 4616 members and dependants are entries of their own
	// as well.
	const struct {
		const char* name;
		std::string items;
		const char* rev;
	} cases[] = {
		{"after", head + links + group + m21 + m22 + m23 + story + dependant + twice + hidden, "24810"},
		{"before", links + m23 + m22 + m21 + dependant + twice + hidden + head + group + story, "24810"},
		{"mixed", m23 + links + story + group + m21 + dependant + head + m22 + hidden + twice, "24810"},
		{"before, old", links + m23 + m22 + m21 + dependant + twice + hidden + head + group + story, "4616"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::string text = vezi(elements(c.items) + masters, c.rev);
		Loaded kept(text);
		// The list has 12 elements. Emptied are 10, 11, 13, 20 and 30, five in number; the seven
		// that stay filled are 21, 22, 23, 31, both of id 40, and 60.
		Loaded released(text, "/a/b/doc.vezi", true);
		ASSERT_EQ(kept.result, 0);
		EXPECT_EQ(released.result, kept.result);
		// The suffix L matters: it makes this a list of long, the type summary takes.
		const auto ids = {10L, 11L, 13L, 20L, 21L, 22L, 23L, 30L, 31L, 40L, 60L, 71L};
		EXPECT_EQ(summary(released, ids), summary(kept, ids));
		if (std::string(c.rev) == "24810") {
			// Two summaries would also agree if both said "none" for the master item, so its
			// presence is checked separately.
			EXPECT_NE(summary(kept, ids).find("71: parent"), std::string::npos);
		}
		// Only the elements nothing later needs were emptied: members,
		// dependants, both of id 40 and the one holding the masters stay.
		EXPECT_EQ(filled_elements(kept.tree), filled_elements(released.tree) + 5);
		// Read from a file, the elements are built one at a time (the one
		// holding the masters keeps them all in the tree): the same read.
		const std::string unhidden = vezi(elements(std::string(c.items).replace(c.items.find(hidden), hidden.size(),
			element(60, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"))) + masters, c.rev);
		// The first text keeps the masters inside an item, the second has a plain item in that
		// place, and the third adds an XML declaration before the root.
		for (const std::string& t : {text, unhidden, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + unhidden}) {
			Loaded whole(t);
			Loaded fromFile(t, Loaded::from_file{});
			EXPECT_EQ(fromFile.result, whole.result);
			EXPECT_EQ(summary(fromFile, ids), summary(whole, ids));
		}
	}
}

// Both ways of reading must agree on a larger file and also on files that fail, where the read
// from a file may have met items before it comes to the error.
TEST(VeziReader, FromAFileAsFromTheTree)
{
	// Many items of every kind on several pages, and files that are not
	// well-formed or not documents.
	std::string items;
	// Makes 100 sets of three: a group, a member of it and a text frame. Each text frame names the
	// one of the set before as its chain parent, so 105 names 102; the very first has 0, which
	// starts the chain.
	for (long id = 100; id < 400; id += 3) {
		// The remainder spreads the sets over pages 0 to 6. The file lists only one page, so the
		// other six come from the items, and 7 are expected at the end.
		const std::string page = std::to_string(id % 7);
		items += element(id, "<bbox x=\"" + std::to_string(id % 50) + "\" y=\"0\" w=\"10\" h=\"5\" type=\"Group\"/>",
			"", "", "idgroup=\"0\" pageID=\"" + page + "\" textmodel=\"0\"");
		items += element(id + 1, "<bbox x=\"1\" y=\"1\" w=\"2\" h=\"2\"/>", "", "",
			"idgroup=\"" + std::to_string(id) + "\" pageID=\"" + page + "\" textmodel=\"0\"");
		items += element(id + 2, "<bbox x=\"3\" y=\"1\" w=\"2\" h=\"2\" type=\"TextFrame\"/>",
			"<textcontent><paragraph><content>Item " + std::to_string(id) + "</content></paragraph></textcontent>",
			"chainParentID=\"" + std::to_string(id == 100 ? 0 : id - 1) + "\" seq=\"" + std::to_string(id) + "\"",
			"idgroup=\"0\" pageID=\"" + page + "\" textmodel=\"0\"");
	}
	std::vector<long> ids;
	// The items run from 100 to 399; 99 and 400 lie just outside and should be absent in both
	// reads.
	for (long id = 99; id < 401; ++id)
		ids.push_back(id);
	const std::string good = vezi("<pages><page uid=\"90\" num=\"0\" width=\"300\" height=\"400\" "
								  "pagetemplate=\"0\" section_index=\"0\"/></pages>\n<elements>\n" + items +
								  "\n</elements>");
	// The second text ends in the middle of the items. The third takes off the closing tag of the
	// root, 18 characters, and 2 more from the end of the list, so the error comes only after the
	// last complete item. The fourth is well-formed but has no revision.
	const std::vector<std::pair<const char*, std::string>> rows = {
		{"good", good},
		{"cut short", good.substr(0, good.size() / 2)},
		{"bad after the items", good.substr(0, good.size() - 20) + "<x y=1/></vkt:elementlist>"},
		{"no revision", "<vkt:elementlist><elements>" + element(5, "<bbox/>") + "</elements></vkt:elementlist>"},
	};
	for (const auto& [name, text] : rows) {
		SCOPED_TRACE(name);
		Loaded whole(text);
		Loaded fromFile(text, Loaded::from_file{});
		EXPECT_EQ(fromFile.result, whole.result);
		std::string a, b;
		// summary takes an initializer list, which cannot be made from a vector, so it is called
		// for one id at a time.
		for (long id : ids) {
			a += summary(fromFile, {id});
			b += summary(whole, {id});
		}
		EXPECT_EQ(a, b);
	}
	Loaded fromFile(good, Loaded::from_file{});
	EXPECT_EQ(fromFile.doc->count_pages(), 7);
	// Comparing two reads says nothing about either being right, so one group and its member are
	// checked directly.
	ASSERT_NE(fromFile.item(101), nullptr);
	EXPECT_EQ(fromFile.item(101)->fParent, fromFile.item(100));
}

TEST(VeziReader, PagesOfItemsAndGuides)
{
	Loaded l(vezi(elements(element(5, "<bbox x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>", "", "",
							   "idgroup=\"0\" pageID=\"3\" textmodel=\"0\"") +
						   element(6, "<bbox type=\"Guide\"/>"))));
	EXPECT_EQ(l.result, 0);
	// The file has no pages node. An item on page index 3 makes the reader add pages 0 to 3, which
	// are four.
	EXPECT_EQ(l.doc->count_pages(), 4);
	EXPECT_EQ(l.doc->get_page(3)->count_children(), 1);
	// A guide in the item list is no page item and gets no object under its id.
	EXPECT_EQ(l.item(6), nullptr);
	// An id with trailing letters names no element.
	Loaded m(vezi(elements("<element id=\"5x\" textmodel=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
						   "textmodel=\"0\"/><properties><bbox x=\"1\"/></properties></element>")));
	// The element names page 0, but as it is not read, no page is made for it either.
	EXPECT_EQ(m.doc->count_pages(), 0);
}

// Besides the result, each row checks that the read comes to an end: several of these files refer
// to themselves and could keep a careless walk going for ever.
TEST(VeziReader, MalformedFiles)
{
	struct Row {
		std::string name;
		std::string text;
		ErrorCode result;
	};
	// Rings through groups and inline frames are errors, and so are page numbers that are negative
	// or far too large, while a chain that names itself, unreadable numbers and a huge page count
	// of a master are read with the result 0. The last text is cut after 120 characters, inside
	// the parents tag of its item, so the root with its revision is still complete.
	const std::vector<Row> rows = {
		// A group that lists itself among its members (a cycle in parents).
		{"self group",
			vezi(elements(element(1, "<bbox type=\"Group\"/>") +
						  element(1, "<bbox type=\"Group\"/>", "", "", "idgroup=\"1\" pageID=\"0\" textmodel=\"0\""))),
			-1},
		// An inline frame anchored in the story it has itself.
		{"self inline",
			vezi(elements("<element id=\"2\" textmodel=\"9\" chainParentID=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
						  "textmodel=\"0\"/><properties><bbox type=\"TextFrame\"/></properties></element>"
						  "<element id=\"2\" textmodel=\"9\" chainParentID=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
						  "textmodel=\"9\"/><properties><bbox type=\"TextFrame\"/></properties></element>")),
			-1},
		// A chain that names its own first frame.
		{"chain ring", vezi(elements(element(3, "<bbox type=\"TextFrame\"/>", "", "chainParentID=\"3\" seq=\"1\""))), 0},
		{"bad numbers",
			vezi(elements(element(4, "<bbox x=\"abc\" y=\"1e999\" w=\"-\" h=\"0x10\" layer=\"zz\"/>", "",
				"columns=\"9999999999999999999999\""))),
			0},
		{"page far away",
			vezi(elements(element(5, "<bbox/>", "", "", "idgroup=\"0\" pageID=\"99999999999\" textmodel=\"0\""))), -1},
		{"negative page", vezi(elements(element(6, "<bbox/>", "", "", "idgroup=\"0\" pageID=\"-1\" textmodel=\"0\""))),
			-1},
		{"huge master", vezi("<masters><master id=\"7\" prefix=\"A\" name=\"M\" width=\"1\" height=\"1\" "
							 "pagenum=\"999999999\" parentid=\"7\"/></masters>"),
			0},
		{"truncated", vezi(elements(element(8, "<bbox/>"))).substr(0, 120), -1},
	};
	for (const Row& r : rows) {
		Loaded l(r.text);
		EXPECT_EQ(l.result, r.result) << r.name;
	}
}

// The one note of a document; null (and a failure) for another count.
cannotation* only_note(const Loaded& l)
{
	// ADD_FAILURE does not end the calling test, so a caller has to check for null with an ASSERT
	// before it uses the note. The note belongs to the document.
	if (l.doc->fAnnotations.length() != 1) {
		ADD_FAILURE() << l.doc->fAnnotations.length() << " notes";
		return nullptr;
	}
	return l.doc->fAnnotations.first();
}

// The note has most of its parts, some of them incomplete, to show that one part lacking values
// does not stop the others from being read.
TEST(VeziReader, Notes)
{
	const std::string note =
		"<notes><note id=\"5\" type=\"todo\" show_title=\"1\" title=\"T\">"
		"<changed state=\"request\" user=\"u\" role=\"proof_reader\" on=\"2024\"/>"
		"<parentUIDs frame=\"1\" group=\"2\" page=\"3\" spread=\"4\"/><comments/>"
		"<reference type=\"pageindex\" uid=\"9\"><area>"
		"<pathpoint num=\"0\" type=\"start\" t1_x=\"0.0\" t1_y=\"0.0\" x=\"1.0\" y=\"1.0\" t2_x=\"0.0\" t2_y=\"0.0\"/>"
		"<pathpoint num=\"1\" type=\"corner\" t1_x=\"0\" t1_y=\"0\" x=\"2\" y=\"2\" t2_x=\"0\" t2_y=\"0\"/>"
		"<pathpoint num=\"2\" type=\"corner\" t1_x=\"0\" t1_y=\"0\" x=\"3\" y=\"3\" t2_x=\"0\" t2_y=\"0\"/>"
		"<pathpoint num=\"6\" type=\"tangent\" t1_x=\"0\" t1_y=\"0\" x=\"4\" y=\"4\" t2_x=\"0\" t2_y=\"0\"/>"
		"<pathpoint num=\"5\" type=\"corner\" t1_x=\"0\" t1_y=\"0\" x=\"5\" y=\"5\" t2_x=\"0\" t2_y=\"0\"/>"
		"</area></reference></note></notes>";
	Loaded l(vezi(note));
	cannotation* n = only_note(l);
	ASSERT_NE(n, nullptr);
	EXPECT_EQ(n->id, 5);
	EXPECT_EQ(std::string(n->type), "todo");
	EXPECT_EQ(n->show_title, 1);
	EXPECT_EQ(n->changedRole, 1);
	// The parent UIDs come without a layer here; the next test has the form with one.
	EXPECT_EQ(n->parentUIDsPage, 3);
	EXPECT_EQ(n->commentsShowTitles, 0);
	EXPECT_EQ(n->referenceType, -1);  // the reference lacks most of its values
	// Five points make two lists: the numbers 0, 1 and 2 go into the first, 5 and 6, which do not
	// follow on, into the second.
	ASSERT_EQ(n->pathPointLists.length(), 2);
	EXPECT_EQ(n->pathPointLists.get_object(0)->length(), 3);
	EXPECT_EQ(n->pathPointLists.get_object(1)->length(), 2);
	EXPECT_EQ(n->pathPointLists.get_object(0)->get_object(0)->GetAnchorType(), kCK);
	EXPECT_EQ(n->pathPointLists.get_object(1)->get_object(1)->GetAnchorType(), kCS);
}

// The long form of the parent UIDs (with the comments' title flag and the
// layer) wins over the short form; a comment is read only whole.
TEST(VeziReader, NoteParentsWithLayerAndComments)
{
	// Image values have a point in some places and none in others, and each is different enough to
	// show a mix-up. The second comment lacks only its tagged text.
	const std::string note = R"(<notes><note id="5" title="T">
<parentUIDs frame="11" group="12" page="13" spread="14" layer="15" layer_name="L"/>
<comments show_titles="2">
<comment num="1" user="a" role="operator" on="d" plain="x" tagged="y">
<image path="p.png" content="c" x="1.5" y="2" scale_x="1" scale_y="1" angle="30" angle_ref_x="0" angle_ref_y="0"
 skew="0" skew_ref_x="0" skew_ref_y="7.25"/>
</comment>
<comment num="2" user="b" role="operator" on="d" plain="x"/>
</comments></note></notes>)";
	Loaded l(vezi(note));
	cannotation* n = only_note(l);
	ASSERT_NE(n, nullptr);
	// The file says show_titles="2"; what is kept is a flag, so it reads as 1.
	EXPECT_EQ(n->commentsShowTitles, 1);
	// The note has no show_title attribute. The flag falls back to 0 and the title is still read.
	EXPECT_EQ(n->show_title, 0);
	EXPECT_EQ(std::string(n->title), "T");
	EXPECT_EQ(n->parentUIDsFrame, 11);
	EXPECT_EQ(n->parentUIDsSpread, 14);
	EXPECT_EQ(n->parentUIDsLayer, 15);
	EXPECT_EQ(std::string(n->parentUIDsLayerName), "L");
	// Only the first comment is complete; the second is left out altogether, not added with an
	// empty text.
	ASSERT_EQ(n->comments.size(), 1u);
	const cannotation::comment& c = n->comments[0];
	EXPECT_EQ(c.num, 1);
	EXPECT_EQ(c.role, 2);
	EXPECT_EQ(std::string(c.tagged), "y");
	EXPECT_EQ(std::string(c.imagePath), "p.png");
	EXPECT_DOUBLE_EQ(c.imageX, 1.5);
	EXPECT_DOUBLE_EQ(c.imageAngle, 30.0);
	// The last attribute of the image node. If the values and their targets were out of step by
	// one, it would show here.
	EXPECT_DOUBLE_EQ(c.imageSkewRefY, 7.25);
}

// Checks the helpers the reader is built on directly: the lookup of a child by name and index, the
// reading of several values in one call, and the codes of line ends.
TEST(VeziReader, SharedReaders)
{
	cxml tree(nullptr, true);
	ASSERT_TRUE(tree.parse_text("<r><p a=\"1\"><b c=\"2\"><x c=\"3\"/></b></p><p a=\"4\"/></r>", "t",
		cxml::kParserOld));
	XMLNode* r = tree.root->find_subnode("r");
	// The index counts from 0 among the direct children of that name, so 1 is the second p and 2
	// is past the end.
	EXPECT_EQ(find_direct_subnode(r, "p", 1)->find_attr("a")->String, "4");
	EXPECT_EQ(find_direct_subnode(r, "p", 2), nullptr);
	EXPECT_EQ(find_direct_subnode(r, "", 0), nullptr);
	EXPECT_EQ(find_direct_subnode(nullptr, "p", 0), nullptr);
	cstringval a, c;
	// The names are relative to the node the path leads to, with one pointer for each name in the
	// same order; "b.c" is the attribute c of the child b.
	EXPECT_EQ(get_node_values(r, "p", 0, "a, b.c", &a, &c), 0);
	EXPECT_EQ(std::string(a.fValue), "1");
	EXPECT_EQ(std::string(c.fValue), "2");
	cstringval none;
	// The result is 0 as soon as one value could be stored and -1 when none could. Here a exists
	// but has no pointer to go to, and b.zz does not exist, so nothing is stored.
	EXPECT_EQ(get_node_values(r, "p", 0, "a, b.zz", nullptr, &none), -1);
	EXPECT_EQ(get_node_values(r, "q", 0, "a", &a), -1);
	// Paths and names taken apart: the index-th node of the last step, white
	// space around names, empty names and steps (which name nothing but
	// still take their pointer).
	struct V {
		const char* path;
		long index;
		const char* names;
		long result;
		const char* first;
		const char* second;
	};
	// An empty path means the node itself, so " p.a\t, p.b.x.c " reads from r. An empty step, as
	// in "p." or "p..b", matches nothing. An empty name still uses up its pointer: with ",a" the
	// first value is left alone and the second gets "1".
	for (const V& v : std::vector<V>{{"p.b", 0, "c ,x.c", 0, "2", "3"}, {"p", 1, "a,b.c", 0, "4", "-"},
			 {"", 0, " p.a\t, p.b.x.c ", 0, "1", "3"}, {"p", 0, ",a", 0, "-", "1"}, {"p", 0, "b., b..c", -1, "-", "-"},
			 {"p.", 0, "a,a", -1, "-", "-"}, {"p..b", 0, "c,c", -1, "-", "-"}, {".p", 0, "a,a", -1, "-", "-"},
			 // Names side by side with the same steps, and with other ones.
			 {"p", 0, "b.c,b.c", 0, "2", "2"}, {"p", 0, "b.x.c,b.c", 0, "3", "2"}, {"p", 0, "b.c, b.x.c", 0, "2", "3"},
			 {"p", 0, "zz.c,zz.a", -1, "-", "-"}, {"p", 0, "zz.c,b.c", 0, "-", "2"}, {"p", 0, "b.zz,b.c", 0, "-", "2"}}) {
		// Both start as "-", so a value that was not found can be seen to be left as it was.
		cstringval one("-", 0), two("-", 0);
		EXPECT_EQ(get_node_values(r, v.path, v.index, v.names, &one, &two), v.result) << v.path << " " << v.names;
		EXPECT_EQ(std::string(one.fValue), v.first) << v.path << " " << v.names;
		EXPECT_EQ(std::string(two.fValue), v.second) << v.path << " " << v.names;
	}
	struct L {
		const char* name;
		int32 code;
	};
	// The names have to match exactly: "solid sqare" is the spelling that has a code, while "solid
	// square" gives 0 like an empty name.
	for (const L& e : std::vector<L>{{"arrow", 1}, {"simple arrow", 1}, {"solid sqare", 10}, {"solid square", 0},
			 {"bar", 11}, {"", 0}})
		EXPECT_EQ(lineendToInt32(e.name), e.code) << e.name;
}

// The built-in documents take the same way in as any text, so this also shows that they satisfy
// the revision limit.
TEST(VeziReader, BuiltInDocuments)
{
	for (const char* name : {"hello", "awesome"}) {
		Loaded l(std::string(vezi_reader::builtin_document(name)));
		ASSERT_EQ(l.result, 0) << name << l.err;
		if (std::string(name) == "hello") {
			EXPECT_EQ(l.doc->count_pages(), 1);
			EXPECT_EQ(l.doc->fColors.length(), 10);
			EXPECT_EQ(l.doc->count_layer(), 5);
			EXPECT_EQ(l.doc->get_page(0)->get_masterspread(), l.doc->get_masterspread(0));
			int items = 0;
			// 701 to 721, both included, are 21 ids; the count of items found must be the same.
			for (long uid = 701; uid <= 721; ++uid)
				items += l.item(uid) != nullptr;
			EXPECT_EQ(items, 21);
		} else {
			// The icon catalogue: one text in the icon font through a chain
			// of three-column frames, enough pages for the built-in icons.
			const int32 pages = static_cast<int32>((kAwesomeIconCount + 159) / 160);
			EXPECT_EQ(l.doc->count_pages(), pages);
			// The frames are numbered from 701, one for each page, so 700 + pages is the last one,
			// and the chain it answers has as many frames as there are pages.
			EXPECT_EQ(l.item(700 + pages)->get_chain().Length(), pages);
			EXPECT_EQ(l.item(701)->fColumns, 3);
			EXPECT_EQ(story_text(l.item(701)), "icons");
			EXPECT_EQ(l.doc->fColors.length(), 1);
		}
	}
}

TEST(VeziReader, BrochureSample)
{
	// The sample names its image relative to a document in a sibling folder
	// of examples/, so it is read as if it lived in VOMRA_SOURCE_DIR/docs.
	std::ifstream in(std::string(VOMRA_SOURCE_DIR) + "/examples/brochure.vezi");
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// Only the folder matters: image paths are resolved from the text of this path, and no
	// document has to exist there.
	const std::string docPath = std::string(VOMRA_SOURCE_DIR) + "/docs/brochure.vezi";
	Loaded l(text, docPath.c_str());
	ASSERT_EQ(l.result, 0) << l.err;
	cdocument* d = l.doc;
	ASSERT_EQ(d->count_pages(), 3);
	EXPECT_EQ(d->get_page(0)->fUIDRef.fUID.uid, 160);
	EXPECT_EQ(d->get_page(2)->fUIDRef.fUID.uid, 162);
	EXPECT_EQ(d->count_spreads(), 2);
	EXPECT_EQ(d->count_layer(), 2);
	EXPECT_EQ(d->fFrontLayer.uid, 111);
	ASSERT_EQ(d->count_masterspreads(), 2);
	EXPECT_EQ(d->get_page(0)->get_masterspread()->fUIDRef.fUID.uid, 400);
	EXPECT_EQ(d->get_page(2)->get_masterspread()->fUIDRef.fUID.uid, 401);
	// The second master is based on the first, which it names by uid, 400, and not by index.
	EXPECT_EQ(d->get_masterspread(1)->fParent.uid, 400);
	EXPECT_EQ(d->get_masterspread(0)->get_page(1)->count_children(), 1);
	EXPECT_EQ(d->get_page(0)->fMasterOverrideList.OverrideCount(), 1);

	chierarchy* group = l.item(210);
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->get_type(), chierarchy::kTypeGroup);
	EXPECT_EQ(group->GetChildCount(), 2);
	EXPECT_EQ(l.item(211)->GetNumPoints(0), 4);
	EXPECT_NEAR(real_prop(l.item(211), IID_ICOLORTINT), 0.6, 1e-12);
	EXPECT_EQ(d->get_page(1)->count_children(), 2);  // the group and a text frame

	cimg* img = l.item(220)->fImageData;
	ASSERT_NE(img, nullptr);
	// The "../" of the image path leads from docs up to VOMRA_SOURCE_DIR and from there into
	// examples.
	EXPECT_EQ(std::string(img->get_path()), std::string(VOMRA_SOURCE_DIR) + "/examples/images/gray.png");
	EXPECT_EQ(img->get_pos(), PMPoint(-0.5, -0.5));

	const UIDList chain = l.item(202)->get_chain();
	// The chain is 202, 213 and 221, and the story is asked of its first frame, which holds the
	// text for all three.
	ASSERT_EQ(chain.Length(), 3);
	EXPECT_EQ(chain[1].uid, 213);
	EXPECT_EQ(chain[2].uid, 221);
	EXPECT_EQ(story_text(l.item(202)),
		"Welcome\nThis story runs through three frames, one on each page.\nThe second page holds a group and the third "
		"an image.");
	EXPECT_EQ(d->fTextVariables->GetNumVariables(), 1);
}
