// The document's XML structure and its page items: the element linked to a
// frame (first in document order, found again after the structure changes)
// and the "href" an image frame's element gets when a file is placed.

#include <gtest/gtest.h>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "base/corestate.h"
#include "edit/xmlscript.h"
#include "facades/cmdutils.h"
#include "facades/xmlfacades.h"
#include "items/cimg.h"
#include "text/scratchcanvas.h"
#include "../common/temp_dir.h"

using itemtest::Doc;

TEST(XMLStructure, ElementsOfFramesAndImageLinks)
{
	Doc doc;
	cdocument* d = doc.d;
	d->fXMLStructure = new XMLNode("elem", XMLNode::kNormal);
	XMLNode* root = d->fXMLStructure;
	root->add_attr_child("frameuid", "0");
	chierarchy* frame = doc.item(10);
	const UIDRef other(doc.db(), UID(11));
	EXPECT_EQ(nullptr, xmlscript::scriptable::get_xmlelement(frame->fUIDRef));

	Utils<IXMLUtils> xml;
	XMLNode *first = nullptr, *second = nullptr, *nested = nullptr;
	ASSERT_EQ(0, xml->CreateElement("figure", frame->fUIDRef, root, 0, &first));
	ASSERT_EQ(0, xml->CreateElement("figure", frame->fUIDRef, root, 0, &second));
	ASSERT_EQ(0, xml->CreateElement("caption", other, first, 0, &nested));
	// Parents before children, siblings in order: the first element wins.
	EXPECT_EQ(first, xmlscript::scriptable::get_xmlelement(frame->fUIDRef));
	EXPECT_EQ(nested, xmlscript::scriptable::get_xmlelement(other));
	EXPECT_EQ(nullptr, xmlscript::scriptable::get_xmlelement(UIDRef(doc.db(), UID(0))));
	EXPECT_EQ(nullptr, xmlscript::scriptable::get_xmlelement(UIDRef(nullptr, UID(10))));
	ASSERT_EQ(0, xml->DeleteElement(XMLReference(first)));
	EXPECT_EQ(second, xmlscript::scriptable::get_xmlelement(frame->fUIDRef));
	EXPECT_EQ(nullptr, xmlscript::scriptable::get_xmlelement(other));

	// Setting attributes: spaces become "_", a name set twice changes.
	EXPECT_EQ(-50, xmlscript::add_attribute(nullptr, "a", "b"));
	EXPECT_EQ(-50, xmlscript::add_attribute(second, "", "b"));
	EXPECT_EQ(0, xmlscript::add_attribute(second, "alt text", "one"));
	EXPECT_EQ(0, xmlscript::add_attribute(second, "alt text", nullptr));
	EXPECT_EQ(1, second->GetAttributeCount());
	EXPECT_EQ("", std::string(second->GetAttributeValue("alt_text")));

	// Placing a file links the element to it.
	const cstring oldCache = corestate::cache_path();
	const testutil::temp_dir cache("xmlstructure_cache");
	corestate::set_cache_path(cache.path());
	const testutil::services_scope services;
	EXPECT_EQ(0, frame->set_image(VOMRA_FIXTURES "/images/pixels.png", PMPoint(), nullptr, 1, 0));
	EXPECT_EQ("file://" VOMRA_FIXTURES "/images/pixels.png", std::string(second->GetAttributeValue("href")));
	// A frame without element: nothing happens.
	chierarchy* lone = doc.item(12);
	EXPECT_EQ(0, lone->set_image(VOMRA_FIXTURES "/images/pixel.gif", PMPoint(), nullptr, 1, 0));
	close_canvas();
	corestate::set_cache_path(oldCache);
}
