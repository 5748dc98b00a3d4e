// The report helpers and the document set-up of batch calls: attribute and
// element forms with their flags, reading values back, record elements, the
// size flags, relative paths, the report root and the set-up of margins,
// bleed, slug and size.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "batch/docsetup.h"
#include "batch/reportutils.h"
#include "document/cpage.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;
namespace u = server::utils;

using batchtest::text;

// Owns the tree of one test. Nodes added below n are not deleted by the tests, which rely on this
// one delete.
struct Root {
	XMLNode* n = new XMLNode("r", XMLNode::kNormal);
	~Root() { delete n; }
};

// Numbers take two flags: the first writes a zero as an empty value, the second leaves the
// attribute out, and the second wins when both are set. Booleans and strings have just the flag
// that leaves out false or empty values. Doubles are written with six decimals.
TEST(ReportUtils, AttributeForms)
{
	struct {
		// The lambdas capture nothing, so they convert to this plain pointer. The type of the
		// value in each row picks the overload, hence the 0L and the casts to bool16.
		void (*write)(XMLNode*);
		const char* expect;
	} const cases[] = {
		{[](XMLNode* n) { u::add_attribute(n, "a", 0L, false, false); }, "<r a=\"0\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", 0L, true, false); }, "<r a=\"\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", 0L, false, true); }, "<r/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", 0L, true, true); }, "<r/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", -5, false, false); }, "<r a=\"-5\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", 12.0, false, false); }, "<r a=\"12.000000\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", 0.0, true, false); }, "<r a=\"\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", UID(0), false, true); }, "<r/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", UID(77), false, true); }, "<r a=\"77\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", static_cast<bool16>(false), false); }, "<r a=\"false\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", static_cast<bool16>(false), true); }, "<r/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", static_cast<bool16>(true), true); }, "<r a=\"true\"/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", cstring(), true); }, "<r/>"},
		{[](XMLNode* n) { u::add_attribute(n, "a", cstring(), false); }, "<r a=\"\"/>"},
		{[](XMLNode* n) {
			 // Writing an attribute again replaces its value but keeps its place: b ends up as 3
			 // and still stands before a.
			 u::add_attribute(n, "b", cstring("1"), false);
			 u::add_attribute(n, "a", cstring("2"), false);
			 u::add_attribute(n, "b", cstring("3"), false);
		 },
			"<r b=\"3\" a=\"2\"/>"},
	};
	for (const auto& c : cases) {
		// A new node for each row, so that no attribute of an earlier row shows up in the text.
		Root r;
		c.write(r.n);
		EXPECT_EQ(c.expect, text(r.n));
	}
}

TEST(ReportUtils, ElementsAndReadingBack)
{
	Root r;
	// An empty string gives an empty element, while a number is always written out, even 0.
	// Content goes into a CDATA section, so the "a<b" below needs no escaping.
	EXPECT_EQ("<e/>", text(u::add_element(r.n, "e", cstring())));
	EXPECT_EQ("<i><![CDATA[0]]></i>", text(u::add_element(r.n, "i", 0)));
	EXPECT_EQ("<d><![CDATA[1.500000]]></d>", text(u::add_element(r.n, "d", 1.5)));
	u::add_element(r.n, "t", cstring("a<b"));
	StringList values;
	values.insert(new cstring("x"));
	values.insert(new cstring(""));
	values.insert(new cstring("z"));
	XMLNode* list = u::add_element(r.n, "list", "item", &values);
	// A foreign child among the items, which reading back has to pass over: three values are
	// expected, not four.
	list->insert_child(new XMLNode("other", XMLNode::kNormal));
	// Deletes the strings before anything is read back, so the elements must hold copies of their
	// own.
	values.clear(true);
	// Without a parent nothing is created and the result is null.
	EXPECT_EQ(nullptr, u::add_element(nullptr, "x", cstring("y")));

	cstring s;
	// Both numbers start at 9, so that a result of 0 proves the call has written to them.
	long l = 9;
	double d = 9;
	EXPECT_EQ(0, u::get_element_value(r.n, "t", s));
	EXPECT_EQ("a<b", std::string(s));
	EXPECT_EQ(0, u::get_element_value(r.n, "i", l));
	EXPECT_EQ(0, l);
	EXPECT_EQ(0, u::get_element_value(r.n, "d", d));
	EXPECT_DOUBLE_EQ(1.5, d);
	// A missing element returns -1 and also resets the output: s held "a<b" and is now empty. As l
	// is 0 both for the stored 0 and for a missing element, the return code alone tells them
	// apart.
	EXPECT_EQ(-1, u::get_element_value(r.n, "missing", s));
	EXPECT_EQ("", std::string(s));
	EXPECT_EQ(-1, u::get_element_value(r.n, "missing", l));
	EXPECT_EQ(0, l);

	StringList back;
	EXPECT_EQ(0, u::get_element_values(r.n, "list", "item", &back));
	ASSERT_EQ(3, back.length());
	EXPECT_EQ("x", std::string(*back.get_object(0)));
	EXPECT_EQ("", std::string(*back.get_object(1)));
	EXPECT_EQ("z", std::string(*back.get_object(2)));
	// An element without items and a missing element both give -1. The three strings read before
	// stay in the list, so a failed call neither clears nor extends it.
	EXPECT_EQ(-1, u::get_element_values(r.n, "e", "item", &back));
	EXPECT_EQ(-1, u::get_element_values(r.n, "nolist", "item", &back));
	EXPECT_EQ(3, back.length());
	// The strings in the list belong to the caller and are deleted here.
	back.clear(true);
}

TEST(ReportUtils, RecordElements)
{
	Root r;
	C c(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ("<record id=\"0\" id2=\"0\" id3=\"0\" sid=\"\"/>",
		text(u::add_record_element(r.n, c, C::kDocument, UIDRef::gNull, idtype())));
	EXPECT_EQ("<record id=\"1\" id2=\"2\" id3=\"3\" sid=\"s\"/>",
		text(u::add_record_element(r.n, c, C::kDocument, UIDRef::gNull, idtype(1, 2, 3, "s"))));
	// This form carries the string part of the id alone. idtype(5) has none, so the 5 does not
	// appear.
	EXPECT_EQ("<ext id=\"\"/>", text(u::add_externalid_element(r.n, c, C::kDocument, UIDRef::gNull, idtype(5))));
}

TEST(ReportUtils, SizeFlags)
{
	// The default is 0x07, and turning off the three options of the third row clears exactly those
	// bits. Document scope adds 0x20. In the last row the two options and the spread scope
	// together add 0x38, giving 0x3f. The rows also show that no, 0 and off mean the same, as do 1
	// and yes.
	struct {
		const char* options;
		C::Scope scope;
		int32 flags;
	} const cases[] = {
		{"", C::kPage, 0x07},
		{"", C::kDocument, 0x27},
		{"size-useclips:no;size-allowholes:0;size-checktrans:off", C::kPage, 0x00},
		{"size-checkmargins:1;size-ignore-overlaps:yes", C::kSpread, 0x3f},
	};
	for (const auto& k : cases) {
		C c(UIDRef::gNull, 0, k.scope);
		c.validateRequest(k.options);
		c.parseOptions();
		EXPECT_EQ(k.flags, u::get_size_flags(c)) << k.options;
	}
}

TEST(ReportUtils, SplitAndRelativePaths)
{
	// Empty parts are dropped, so leading, doubled and trailing separators make no difference.
	EXPECT_EQ((std::vector<cstring>{"a", "b", "c"}), u::split(cstring("//a/b//c/"), '/'));
	EXPECT_TRUE(u::split(cstring(""), '/').empty());
	// The start is a folder. From /a/b/c to /a/b/d/e.png the common part is /a/b, so one step up
	// leaves c and d/e.png follows. A path that shares no first part with the start, or is
	// relative already, comes back unchanged, and equal paths give a single dot.
	struct {
		const char* dest;
		const char* start;
		const char* rel;
	} const cases[] = {
		{"/a/b/d/e.png", "/a/b/c", "../d/e.png"},
		{"/a/b", "/a/b/c", ".."},
		{"/a/b/c/e.png", "/a/b/c", "e.png"},
		{"/a//b/x.png", "/a/b/", "x.png"},
		{"/x/y.png", "/a/b", "/x/y.png"},
		{"rel/y.png", "/a/b", "rel/y.png"},
		{"/a/b", "/a/b", "."},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.rel, std::string(u::get_rel_path(c.dest, c.start))) << c.dest << " from " << c.start;
}

TEST(ReportUtils, FrameGeometry)
{
	itemtest::Doc doc;
	chierarchy* item = doc.item(701, PMRect_(10, 20, 110, 70));
	const UIDRef ref = item->fUIDRef;
	// Four different values, so that each change or swap shows.
	PMReal l = 1, t = 2, w = 3, h = 4;
	// An item that is not rotated leaves all four values as they are.
	u::note_rotation(ref, l, t, w, h);
	EXPECT_EQ(3.0, ToDouble(w));
	EXPECT_EQ(0.0, ToDouble(u::frame_get_rotate(ref)));
	// A null reference is answered with 0 instead of an error.
	EXPECT_EQ(0.0, ToDouble(u::frame_get_skew(UIDRef::gNull)));
	item->fRotation = 30.0;
	EXPECT_EQ(30.0, ToDouble(u::frame_get_rotate(ref)));
	// Once the item is rotated, width and height are replaced by its own size, 110 - 10 = 100 and
	// 70 - 20 = 50. Left and top keep the values of the caller.
	u::note_rotation(ref, l, t, w, h);
	EXPECT_EQ(100.0, ToDouble(w));
	EXPECT_EQ(50.0, ToDouble(h));
	EXPECT_EQ(1.0, ToDouble(l));
	EXPECT_EQ(2.0, ToDouble(t));
}

TEST(ReportRoot, AttributesByScopeAndSchema)
{
	itemtest::Doc doc;
	// The report splits this path at the last slash into documentPath and documentName.
	doc.d->fPath = "/w/docs/one.vezi";
	doc.d->fVomraVersion = "4.0.5";
	doc.d->fVomraRevision = "24810";
	// The target id 3 goes into the one attribute that fits the scope, and the other ids stay
	// empty. Turning the schema off removes the prefix and the namespace attributes. With the
	// content word "properties" the version and revision come from the document, 4.0.5 and 24810.
	// In the last row the blank after the comma spoils that word, so 4.1.6 and 25152 remain.
	struct {
		const char* options;
		C::Scope scope;
		const char* expect;
	} const cases[] = {
		{"documentId:D1", C::kPage,
			"<vkt:spreadlist xmlns:vkt=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
			"xsi:schemaLocation=\"urn:x vkt_spreads.xsd\" creator=\"vomra_pdf\" version=\"4.1.6\" "
			"pluginRevision=\"25152\" ref=\"page\" documentID=\"D1\" spreadID=\"\" pageID=\"3\" groupID=\"\" "
			"elementID=\"\" documentPath=\"/w/docs\" documentName=\"one.vezi\" isMissingPlugIns=\"false\" "
			"isConverted=\"false\" isModified=\"false\" isReadOnly=\"false\"/>"},
		{"xmlschema:off;content:tagged,properties", C::kSpread,
			"<spreadlist creator=\"vomra_pdf\" version=\"4.0.5\" pluginRevision=\"24810\" ref=\"spread\" "
			"documentID=\"\" spreadID=\"3\" pageID=\"\" groupID=\"\" elementID=\"\" documentPath=\"/w/docs\" "
			"documentName=\"one.vezi\" isMissingPlugIns=\"false\" isConverted=\"false\" isModified=\"false\" "
			"isReadOnly=\"false\"/>"},
		{"xmlschema:no;content:tagged, properties", C::kElement,
			"<spreadlist creator=\"vomra_pdf\" version=\"4.1.6\" pluginRevision=\"25152\" ref=\"element\" "
			"documentID=\"\" spreadID=\"\" pageID=\"\" groupID=\"\" elementID=\"3\" documentPath=\"/w/docs\" "
			"documentName=\"one.vezi\" isMissingPlugIns=\"false\" isConverted=\"false\" isModified=\"false\" "
			"isReadOnly=\"false\"/>"},
	};
	for (const auto& k : cases) {
		C c(doc.d->fUIDRef, 3, k.scope);
		c.validateRequest(k.options);
		c.parseOptions();
		XMLNode* root = u::create_rootnode(c, "vkt:spreadlist", "urn:x", "urn:x vkt_spreads.xsd");
		EXPECT_EQ(k.expect, text(root)) << k.options;
		EXPECT_EQ(unicode_utf8, root->get_unicode_level());
		// The root belongs to the caller, also in the case without a document below.
		delete root;
	}
	// Without a document the path and name are empty and the four state attributes are left out
	// altogether.
	C none(UIDRef::gNull, 4, C::kVomraGroup);
	none.validateRequest("xmlschema:0");
	none.parseOptions();
	XMLNode* root = u::create_rootnode(none, "vkt:elementlist", "urn:x", "urn:x e.xsd");
	EXPECT_EQ("<elementlist creator=\"vomra_pdf\" version=\"4.1.6\" pluginRevision=\"25152\" ref=\"vomragroup\" "
			  "documentID=\"\" spreadID=\"\" pageID=\"\" groupID=\"4\" elementID=\"\" documentPath=\"\" "
			  "documentName=\"\"/>",
		text(root));
	delete root;
	// A value outside the scopes has an empty name.
	EXPECT_EQ("", std::string(u::scope_name(static_cast<C::Scope>(9))));
}

TEST(ReportRoot, ContentWords)
{
	// Words are split at commas and compared exactly: a blank after the comma becomes part of the
	// word, which then does not match. Empty words are dropped, so the last row counts 2. Without
	// the option there is still one word.
	struct {
		const char* options;
		bool properties;
		size_t words;
	} const cases[] = {
		{"", false, 1},
		{"content:tagged,properties", true, 2},
		{"content:tagged, properties", false, 2},
		{"content:properties,,html", true, 2},
	};
	for (const auto& k : cases) {
		C c(UIDRef::gNull, 0, C::kDocument);
		c.validateRequest(k.options);
		c.parseOptions();
		EXPECT_EQ(k.properties, u::content_has_word(c, "properties")) << k.options;
		EXPECT_EQ(k.words, u::content_words(c).size()) << k.options;
	}
}

// A document of two pages with margins 10, 20, 30, 40 (left, top, right,
// bottom) on the first and 1, 2, 3, 4 on the second.
struct SetupDoc : itemtest::Doc {
	cpage* second;
	// The base class builds the document with its first page, so the second page can be added
	// here. The margins differ between the pages to show whether a setting is applied side by side
	// or copied over.
	SetupDoc() : itemtest::Doc(500, 700)
	{
		second = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), PMPoint(500, 700), kZeroRect, kZeroRect,
			UID());
		page->fMargins = PMRect_(10, 20, 30, 40);
		second->fMargins = PMRect_(1, 2, 3, 4);
		d->fBleed = PMRect_(5, 5, 5, 5);
	}
	// Each call has its own context, so options do not carry over, but changes to the document do:
	// later checks in a test build on earlier calls.
	ErrorCode setup(const char* options, bool adapt = false)
	{
		C c(d->fUIDRef, UIDRef::gNull, C::kDocument);
		c.validateRequest(options);
		c.parseOptions();
		return server::document_setup(c, adapt);
	}
};

TEST(DocumentSetup, MarginsSideBySide)
{
	SetupDoc doc;
	EXPECT_EQ(0, doc.setup("margin-top:7"));
	EXPECT_EQ(PMRect_(10, 7, 30, 40), doc.page->fMargins);
	// Just the top changes, and each page keeps its own other three sides.
	EXPECT_EQ(PMRect_(1, 7, 3, 4), doc.second->fMargins);
	// The -1000 counts as not given: the left margin stays 10 while the right one becomes 9.
	EXPECT_EQ(0, doc.setup("margin-left:-1000;margin-right:9"));
	EXPECT_EQ(PMRect_(10, 7, 9, 40), doc.page->fMargins);
	// The short form sets all four sides on both pages.
	EXPECT_EQ(0, doc.setup("margin:6"));
	EXPECT_EQ(PMRect_(6, 6, 6, 6), doc.second->fMargins);
}

TEST(DocumentSetup, BleedSlugAndSize)
{
	SetupDoc doc;
	MainLog log;
	// Three of four offsets are not enough. The call still returns 0, leaves the bleed at 5 and
	// tells so in the log alone.
	EXPECT_EQ(0, doc.setup("bleed-top:1;bleed-bottom:2;bleed-left:3"));
	EXPECT_EQ(PMRect_(5, 5, 5, 5), doc.d->fBleed);
	EXPECT_NE(std::string::npos,
		log.take().find("Currently all bleed offsets must be supplied, ignore bleed settings"));
	EXPECT_EQ(0, doc.setup("bleed-top:1;bleed-bottom:2;bleed-left:3;bleed-right:4;slug-top:1"));
	// The rectangle is in the order left, top, right, bottom, so top 1, bottom 2, left 3 and right
	// 4 become 3, 1, 4, 2. The incomplete slug does not keep the bleed from being set.
	EXPECT_EQ(PMRect_(3, 1, 4, 2), doc.d->fBleed);
	EXPECT_NE(std::string::npos,
		log.take().find("Currently all slug offsets must be supplied, silently ignoring slug options"));
	EXPECT_EQ(0, doc.setup("slug:8"));
	EXPECT_EQ(PMRect_(8, 8, 8, 8), doc.d->fSlug);

	// A negative width is ignored and the page keeps its 500.
	EXPECT_EQ(0, doc.setup("width:-1"));
	EXPECT_EQ(500.0, ToDouble(doc.page->fSize.x));
	// With the width alone the height is taken from the document, so 400 by 700 is set, on the
	// second page too.
	EXPECT_EQ(0, doc.setup("width:400"));
	EXPECT_NE(std::string::npos, log.take().find("Resize document to 400.0000, 700.0000 without page adaption"));
	EXPECT_EQ(400.0, ToDouble(doc.second->fSize.x));
	EXPECT_EQ(700.0, ToDouble(doc.second->fSize.y));
	PMPoint size;
	EXPECT_EQ(0, u::get_pagesize(doc.second->fUIDRef, size));
	EXPECT_EQ(400.0, ToDouble(size.x));
	PMRect_ margins;
	// A null reference gives 1219, whereas a reference to something other than a page, here the
	// document, gives -1.
	EXPECT_EQ(1219, u::get_pagemargins(UIDRef::gNull, margins));
	EXPECT_EQ(-1, u::get_pagemargins(doc.d->fUIDRef, margins));
}

TEST(DocumentSetup, WithoutDocumentAndStubs)
{
	C c(UIDRef::gNull, 0, C::kDocument);
	c.validateRequest("margin:5");
	c.parseOptions();
	// The missing document is reported with 538642 whether or not there are options to apply.
	EXPECT_EQ(538642, server::document_setup(c, false));
	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(538642, server::document_setup(none, false));
	EXPECT_FALSE(server::findInDocList(UIDRef::gNull));
	{
		// The document is in the list while it lives, hence the block around it.
		itemtest::Doc doc;
		EXPECT_TRUE(server::findInDocList(doc.d->fUIDRef));
	}
	// Saving a null reference counts as success.
	EXPECT_EQ(0, u::save_document(UIDRef::gNull, true));
	EXPECT_EQ(0, server::run_panel_action(c, 1, ""));
	EXPECT_EQ(nullptr, server::get_docstyles(c));
	EXPECT_EQ(kEmptyRect, u::bbox2(UIDList(), false));
}

TEST(DocumentSetup, DocumentCreateAlertsOncePerRun)
{
	// The alert setting is global; it is switched on so the message can appear, and set back
	// before the checks.
	const bool16 old = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	C c(UIDRef::gNull, 0, C::kDocument);
	testing::internal::CaptureStdout();
	// Both calls return -1199; the message alone is limited to once.
	EXPECT_EQ(-1199, server::document_create(c, "/x/y.vezi"));
	EXPECT_EQ(-1199, server::document_create(c, "/x/y.vezi"));
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(old);
	const std::string message = "# Vomra API Call 'documentCreate' not implemented for now.";
	// Once per process: a call of an earlier test may have shown it.
	const size_t first = out.find(message);
	// Passes with no message or one. The second search starts behind the first hit and must find
	// nothing.
	EXPECT_TRUE(first == std::string::npos || out.find(message, first + 1) == std::string::npos) << out;
}

}  // namespace
