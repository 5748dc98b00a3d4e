// Reference paths of the script XML functions on a small structure: step
// kinds, relative starts, creation with and without multiples, the bound on
// what one path makes, and the attribute readers and quote replacement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/cdocument.h"
#include "edit/xmlplus.h"
#include "facades/xmlfacades.h"
#include "sdk/calert.h"
#include "xml/xmlnode.h"

namespace {

// Root > items > (item a, item b, price p, item c), and root > other.
struct structure {
	bool16 oldShow = CAlert::GetShowAlerts();
	cdocument* doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
	XMLNode* root = doc->fXMLStructure = new XMLNode("Root", XMLNode::kNormal);  // owned by the document
	XMLNode* items = nullptr;
	XMLNode* other = nullptr;
	std::vector<XMLNode*> kids;
	structure()
	{
		CAlert::SetShowAlerts(false);
		items = make(root, "items");
		for (const char* t : {"item", "item", "price", "item"})
			kids.push_back(make(items, t));
		other = make(root, "other");
	}
	~structure()
	{
		delete doc;
		CAlert::SetShowAlerts(oldShow);
	}
	structure(const structure&) = delete;
	structure& operator=(const structure&) = delete;
	XMLNode* make(XMLNode* parent, const char* tag)
	{
		XMLNode* made = nullptr;
		IXMLUtils().CreateElement(PMString(tag), UIDRef(&doc->fDB, UID()), parent, -1, &made);
		return made;
	}
	long count(XMLNode* parent, const char* tag)
	{
		long n = 0;
		for (SInt32 i = 0; parent->fChildren && i < parent->fChildren->length(); ++i) {
			XMLNode* c = parent->fChildren->get_object(i, false);
			cstring name;
			if (c->fName == "elem" && c->attr_val("name", name, cstring()) && name == tag)
				++n;
		}
		return n;
	}
};

TEST(XmlPlus, Steps)
{
	structure s;
	ASSERT_NE(s.root, nullptr);
	ASSERT_EQ(s.kids.size(), 4u);
	xmlplus x(s.kids[1], &s.doc->fDB);
	struct row {
		const char* path;
		XMLNode* want;
	} rows[] = {
		{"", s.kids[1]},
		{"#self", s.kids[1]},
		{"/", s.root},
		{"/items//item", s.items},
		{"/items/item[2]", s.kids[1]},
		{"/items/item[0]", s.kids[0]},
		{"/items/item[1]", s.kids[0]},
		{"/items/item[3]", s.kids[3]},
		{"/items/item[4]", nullptr},
		{"next", s.kids[1]},
		{"next+1", s.kids[2]},
		{"prev-1", s.kids[0]},
		{"first+2", s.kids[2]},
		{"last-1", s.kids[2]},
		{"last+5", s.kids[3]},
		{"next<item>", s.kids[3]},
		{"prev<price>", nullptr},
		{"last<price>", s.kids[2]},
		{"parent", s.items},
		{"..", s.items},
		{"../price", s.kids[2]},
		{"../../other", s.other},
		{"../../../x", nullptr},
		{"/items/next+1", s.other},
		{"next+99999999999999999999", nullptr},
		{"/items/item[x]", nullptr},
		{"/items/my-tag", nullptr},
		{"/items/item/..", nullptr},  // ".." only in front: a child named ".."
	};
	for (const row& r : rows)
		EXPECT_EQ(x.get_ref(r.path, false, false), r.want) << r.path;
	EXPECT_EQ(xmlplus(s.kids[0], nullptr).get_ref("next", false, false), nullptr);
	EXPECT_EQ(xmlplus(nullptr, &s.doc->fDB).get_ref("", false, false), nullptr);
}

TEST(XmlPlus, Creation)
{
	structure s;
	xmlplus x(s.root, &s.doc->fDB);
	// Missing elements along the path.
	XMLNode* b = x.get_ref("a/b", true, false);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(x.get_ref("a/b", false, false), b);
	// Multiples: the last step appends each time; with an index as many as
	// it names.
	XMLNode* i1 = x.get_ref("/items/item", true, true);
	XMLNode* i2 = x.get_ref("/items/item", true, true);
	EXPECT_NE(i1, i2);
	EXPECT_EQ(s.count(s.items, "item"), 5);
	XMLNode* third = x.get_ref("/c/d[3]", true, true);
	ASSERT_NE(third, nullptr);
	EXPECT_EQ(x.get_ref("/c/d[3]", true, true), third);
	EXPECT_EQ(s.count(x.get_ref("/c", false, false), "d"), 3);
	// Multiples alone create nothing before the last step.
	EXPECT_EQ(x.get_ref("/none/item", false, true), nullptr);
	EXPECT_EQ(x.get_ref("/none", false, false), nullptr);
	// The bound: no step makes more than one path may.
	EXPECT_EQ(x.get_ref("/z/item[100000000]", true, true), nullptr);
	ASSERT_NE(x.get_ref("/z", false, false), nullptr);  // made on the way
	EXPECT_EQ(s.count(x.get_ref("/z", false, false), "item"), 0);
	EXPECT_EQ(x.get_ref("/y/item[6000]/sub[6000]", true, true), nullptr);
	EXPECT_LE(s.count(x.get_ref("/y", false, false), "item"), kMaxXMLStepElements);
	// 10,000 steps: creation stops at the nesting bound.
	std::string deep;
	for (int i = 0; i < 10000; ++i)
		deep += "/q";
	EXPECT_EQ(x.get_ref(deep, true, false), nullptr);
	EXPECT_EQ(x.get_ref("/items/item[x]", true, true), nullptr);
	EXPECT_EQ(x.get_ref("/items/my-tag", true, true), nullptr);
}

TEST(XmlPlus, AttributesAndQuotes)
{
	structure s;
	IXMLAttributeCommands commands;
	commands.CreateAttribute(s.kids[0], "n", "1");
	commands.CreateAttribute(s.kids[0], "m", "2");
	xmlplus x(s.kids[0], &s.doc->fDB);
	EXPECT_EQ(std::string(x.get_xml_attribute(PMString("m"))), "2");
	EXPECT_EQ(std::string(x.get_xml_attribute(PMString("none"))), "");
	EXPECT_TRUE(x.get_xml_has_attribute(PMString("n")));
	EXPECT_FALSE(x.get_xml_has_attribute(PMString("")));
	PMString name("x");
	EXPECT_EQ(std::string(x.get_xml_attribute(1, name)), "2");
	EXPECT_EQ(std::string(name), "m");
	EXPECT_EQ(std::string(x.get_xml_attribute(-1, name)), "");
	EXPECT_EQ(std::string(name), "");
	EXPECT_EQ(std::string(x.get_xml_attribute(2, name)), "");
	EXPECT_EQ(std::string(xmlplus(nullptr, nullptr).get_xml_attribute(PMString("n"))), "");

	cstring q("\xE2\x80\x9Eword\xE2\x80\x9C \xE2\x80\x9Aw\xE2\x80\x98 \xE2\x80\x9D");
	xmlplus::replace_quotas(q);
	EXPECT_EQ(std::string(q), "\"word\" 'w' \xE2\x80\x9D");
}

}  // namespace
