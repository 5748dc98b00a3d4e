// The notes, guides and tag reports of a document and the notes call that
// is not carried out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "batch/cmdcontext.h"
#include "batch/docreports.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;

using batchtest::text;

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
	std::unique_ptr<XMLNode> copy(server::get_guides(c));
	EXPECT_EQ("<guides><guide position=\"72\"/></guides>", text(copy.get()));
	EXPECT_NE(copy.get(), doc.d->fGuideLines);

	doc.d->fXMLTags.push_back({UID(40), UID(41), "Root"});
	doc.d->fXMLTags.push_back({UID(42), UID(0), "a&b"});
	std::unique_ptr<XMLNode> tags(server::get_tags(c));
	EXPECT_EQ("<xml_tags><xml_tag uid=\"40\" name=\"Root\" coloruid=\"41\"/><xml_tag uid=\"42\" name=\"a&amp;b\" "
			  "coloruid=\"0\"/></xml_tags>",
		text(tags.get()));

	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(nullptr, server::get_notes(none));
	EXPECT_EQ(nullptr, server::get_guides(none));
	EXPECT_EQ(nullptr, server::get_tags(none));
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
	CAlert::SetShowAlerts(old);
	const std::string message = "# Vomra API Call 'setNotes' not implemented for now.";
	EXPECT_NE(std::string::npos, out.find(message));
	EXPECT_EQ(out.find(message), out.rfind(message));
}

}  // namespace
