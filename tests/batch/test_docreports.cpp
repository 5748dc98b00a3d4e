// The notes, guides and tag reports of a document and the notes call that
// is not carried out.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "batch/cmdcontext.h"
#include "batch/docreports.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/vezi_reader.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;

using batchtest::text;

// Builds a small document, asks the server calls for its reports and compares the returned trees
// as text, with a null document reference as the counter-case. The notes, guides and tags reports
// are compared whole; the larger spread list is searched for expected pieces, on a document loaded
// through the reader and then changed by hand. The last test covers a call that returns an error
// code and prints its message once for two calls.
TEST(DocReports, NotesGuidesAndTags)
{
	itemtest::Doc doc;
	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	std::unique_ptr<XMLNode> notes(server::get_notes(c));
	ASSERT_TRUE(notes);
	EXPECT_EQ("<notes/>", text(notes.get()));
	std::unique_ptr<XMLNode> guides(server::get_guides(c));
	ASSERT_TRUE(guides);
	EXPECT_EQ("<guides/>", text(guides.get()));
	std::unique_ptr<XMLNode> noTags(server::get_tags(c));
	EXPECT_EQ("<xml_tags/>", text(noTags.get()));

	doc.d->fGuideLines = new XMLNode("guides", XMLNode::kNormal);
	XMLNode* guide = new XMLNode("guide", XMLNode::kNormal);
	guide->add_attr_child("position", "72");
	doc.d->fGuideLines->insert_child(guide);
	// The caller owns the returned tree and deletes it here, so the report must be a copy: handing
	// out fGuideLines itself would destroy the document's own guides.
	std::unique_ptr<XMLNode> copy(server::get_guides(c));
	EXPECT_EQ("<guides><guide position=\"72\"/></guides>", text(copy.get()));
	EXPECT_NE(copy.get(), doc.d->fGuideLines);

	// The entries hold tag UID, colour UID, name, while the report writes the name before the
	// colour: {40, 41, "Root"} becomes uid 40, name Root, coloruid 41. A colour of 0 is still
	// written.
	doc.d->fXMLTags.push_back({UID(40), UID(41), "Root"});
	doc.d->fXMLTags.push_back({UID(42), UID(0), "a&b"});
	std::unique_ptr<XMLNode> tags(server::get_tags(c));
	EXPECT_EQ("<xml_tags><xml_tag uid=\"40\" name=\"Root\" coloruid=\"41\"/><xml_tag uid=\"42\" name=\"a&amp;b\" "
			  "coloruid=\"0\"/></xml_tags>",
		text(tags.get()));

	// No document gives a null pointer, unlike a document without entries, which gives an empty
	// element.
	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(nullptr, server::get_notes(none));
	EXPECT_EQ(nullptr, server::get_guides(none));
	EXPECT_EQ(nullptr, server::get_tags(none));
}

// One page of the example document, read as the program reads it, with a
// used and an unused master spread.
struct ExampleDoc {
	// Declared first, so it is constructed before the document and destroyed after the destructor
	// has deleted it.
	testutil::Quiet quiet;
	// The width given here is only a start value: the report shows 595.275591 after reading, not
	// 595.276000.
	cdocument* doc = new cdocument(cstring(), PMPoint(595.276, 841.89), kZeroRect, kZeroRect, 1, false);
	cxml tree{nullptr, true};
	explicit ExampleDoc()
	{
		std::ifstream in(VOMRA_SOURCE_DIR "/examples/one-page.vezi", std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		doc->fPath = "/w/one-page.vezi";
		tree.parse_text(cstring(s.str()), "one-page.vezi", cxml::kParserOld);
		cstring err;
		vezi_reader::read(*doc, &tree, err, false);
	}
	~ExampleDoc() { delete doc; }
};

TEST(DocReports, SpreadList)
{
	ExampleDoc ex;
	cdocument* d = ex.doc;
	IDataBase* db = &d->fDB;
	auto* used = new cmasterspread(UIDRef(db, UID(9901)), "A", "Used", PMPoint(500, 700), 1, UID());
	// The pointer is not kept; constructing the spread with a UIDRef is enough for the list to
	// find it.
	new cmasterspread(UIDRef(db, UID(9905)), "B", "Unused", PMPoint(500, 700), 1, UID());
	cpage* page = d->get_page(0);
	ASSERT_TRUE(page);
	// This reference alone makes the report say used="true" for 9901; 9905 has none and gets
	// "false".
	page->fMasterSpread = used;
	page->fMargins = PMRect_(10, 20, 30, 40);
	C c(d->fUIDRef, UIDRef::gNull, C::kDocument);
	c.validateRequest("xmlschema:off");
	c.parseOptions();
	std::unique_ptr<XMLNode> list(server::get_spreads(c));
	ASSERT_TRUE(list);
	const std::string out = text(list.get());
	EXPECT_EQ(0u, out.find("<spreadlist creator=\"vomra_pdf\"")) << out;
	EXPECT_NE(std::string::npos,
		out.find("<masterspread name=\"A-Used\" id=\"9901\" used=\"true\"/><masterspread name=\"B-Unused\" "
				 "id=\"9905\" used=\"false\"/></masterspreads><spreads><spread id=\"0\""))
		<< out;
	const std::string pageText = "<pages><page id=\"0\" uid=\"160\" prefix=\"\" number=\"1\" integer=\"1\" "
		"ordinal=\"0\"><record id=\"0\" id2=\"0\" id3=\"0\" sid=\"\"/><type><![CDATA[right]]></type>";
	EXPECT_NE(std::string::npos, out.find(pageText)) << out;
	// The page is a right page: its inside margin shows on the left.
	const std::string margins = "<masterpage><![CDATA[A-Used]]></masterpage><pagetemplate id=\"0\" name=\"\"/>"
		"<dimensions><size width=\"595.275591\" height=\"841.889764\"/><margins left=\"10.000000\" "
		"top=\"20.000000\" right=\"30.000000\" bottom=\"40.000000\" inside=\"10.000000\" "
		"outside=\"30.000000\"/></dimensions></page></pages>";
	EXPECT_NE(std::string::npos, out.find(margins)) << out;

	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(nullptr, server::get_spreads(none));
}

TEST(DocReports, SetNotesIsNotCarriedOut)
{
	const bool16 old = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	C c(UIDRef::gNull, 0, C::kDocument);
	testing::internal::CaptureStdout();
	EXPECT_EQ(-1199, server::set_notes(c, "<notes/>"));
	EXPECT_EQ(-1199, server::set_notes(c, "<notes/>"));
	const std::string out = testing::internal::GetCapturedStdout();
	// Put back before the checks, so the setting is restored whatever they find.
	CAlert::SetShowAlerts(old);
	const std::string message = "# Vomra API Call 'setNotes' not implemented for now.";
	EXPECT_NE(std::string::npos, out.find(message));
	// Equal first and last positions mean one occurrence; the check before is needed because both
	// would also be npos if the message were absent.
	EXPECT_EQ(out.find(message), out.rfind(message));
}

}  // namespace
