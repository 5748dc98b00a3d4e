// The XML form of script values: envelope, item texts, escaping and reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/typedlists.h"
#include "script/runtime/valuexml.h"
#include "xml/xmlnode.h"

using namespace valuexml;

namespace {

const std::string kEnv = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";

std::string one(XMLNode* n) { return write_root(n).c_str(); }

std::vector<std::string> item_texts(const std::string& xml, const char* child = "item")
{
	std::vector<std::string> v;
	read_items(cstring(xml), child, [&](XMLNode* c) { v.push_back(cstring_from_node(c).c_str()); });
	return v;
}

}  // namespace

TEST(ValueXml, Writers)
{
	struct {
		XMLNode* node;
		std::string text;
	} cases[] = {
		{int_to_node(-2, "item", true), "<item>-2</item>"},
		{int_to_node(7, "v", false), "<v xsi:type=\"xs:int\"" + kEnv + ">7</v>"},
		{int_to_boolean_node(5, "item", true), "<item>true</item>"},
		{int_to_boolean_node(0, "b", false), "<b xsi:type=\"xs:boolean\"" + kEnv + ">false</b>"},
		{float_to_node(0.1f, "item", true), "<item>0.100000</item>"},
		{float_to_node(1.5f, "f", false), "<f xsi:type=\"xs:float\"" + kEnv + ">1.500000</f>"},
		{cstring_to_node("a\n<b\t\"", "item", true), "<item>a&#xA;&lt;b&#x9;&quot;</item>"},
		{cstring_to_node("", "item", true), "<item></item>"},
		{cstring_to_node("\xc3\xa4\xe2\x82\xac", "item", true), "<item>\xc3\xa4\xe2\x82\xac</item>"},
		{cstring_to_node("x", "s", false), "<s xsi:type=\"xs:string\"" + kEnv + ">x</s>"},
		{keyvalue_to_node(KeyValue("k", ""), "keyvalue", true), "<keyvalue><key>k</key><value/></keyvalue>"},
		{keyvalue_to_node(KeyValue("a&", "1"), "kv", false),
			"<kv xsi:type=\"cscript-keyvalue\"" + kEnv + "><key>a&amp;</key><value>1</value></kv>"},
	};
	for (auto& c : cases)
		EXPECT_EQ(one(c.node), c.text);
	EXPECT_EQ(write_collection("integers", "cscript-integers", 0, nullptr).c_str(),
		"<integers xsi:type=\"cscript-integers\"" + kEnv + "/>");
}

TEST(ValueXml, Readers)
{
	struct {
		std::string xml;
		std::vector<std::string> texts;
	} cases[] = {
		{"<r><item>a</item><other>x</other><item/><b><item>deep</item></b></r>", {"a", ""}},
		{"<?xml version=\"1.0\"?><!-- c --><r a=\"1\">t<item>&lt;&#xA;</item></r>", {"<\n"}},
		{"<r item=\"attr\"><Item>case</Item></r>", {}},
		{"<r><item>\xc3\xa4</item></r>", {"\xc3\xa4"}},
		{"not xml", {}},
		{"", {}},
		{"<r><item>1</item>", {}},
	};
	for (auto& c : cases)
		EXPECT_EQ(item_texts(c.xml), c.texts) << c.xml;

	// Text written by the string writer reads back the same.
	const cstring odd("line\nfeed <&> 'q' \"d\"\ttab");
	const cstring xml = write_collection("strings", "cscript-strings", 1,
		[&](long) { return cstring_to_node(odd, "item", true); });
	EXPECT_EQ(item_texts(xml.c_str()), std::vector<std::string>{odd.c_str()});
}

TEST(ValueXml, ItemValues)
{
	struct {
		const char* text;
		SInt64 integer;
		SInt64 boolean;
		float real;
	} cases[] = {
		{"0x1F", 31, 0, 31.0f},  // "%lf" reads hexadecimal too
		{"12.7", 12, 0, 12.7f},
		{" 3", 0, 0, 3.0f},
		{"-2", -2, 0, -2.0f},
		{"True", 0, 1, 0.0f},
		{"TRUE", 0, 1, 0.0f},
		{"yes", 0, 0, 0.0f},
		{"1", 1, 0, 1.0f},
	};
	for (auto& c : cases) {
		XMLNode n("item", XMLNode::kNormal);
		n.content = c.text;
		EXPECT_EQ(int_from_node(&n), c.integer) << c.text;
		EXPECT_EQ(int_from_boolean_node(&n), c.boolean) << c.text;
		EXPECT_EQ(float_from_node(&n), c.real) << c.text;
	}
	XMLNode kv("keyvalue", XMLNode::kNormal);
	add_element(add_element(&kv, "wrap", cstring()), "value", cstring("v"));
	const KeyValue p = keyvalue_from_node(&kv);
	EXPECT_EQ(p.key, "");
	EXPECT_EQ(p.value, "v");
}
