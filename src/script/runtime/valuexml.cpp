#include "script/runtime/valuexml.h"

#include <cstdio>
#include <memory>

#include "base/asciicase.h"
#include "base/corestate.h"
#include "base/typedlists.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace valuexml {

const char* const kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsNamespace = "http://www.w3.org/2001/XMLSchema";

void add_envelope(XMLNode* node, const cstring& typeName)
{
	node->add_attr_child("xsi:type", typeName);
	node->add_attr_child("xmlns:xsi", kXsiNamespace);
	node->add_attr_child("xmlns:xs", kXsNamespace);
}

XMLNode* new_element(const cstring& name, const cstring& typeName, bool suppressType)
{
	XMLNode* node = new XMLNode(name, XMLNode::kNormal);
	node->set_unicode_level(unicode_utf8);
	if (!suppressType)
		add_envelope(node, typeName);
	return node;
}

XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& text)
{
	XMLNode* node = new XMLNode(name, XMLNode::kNormal);
	node->content = text;
	target->insert_child(node);
	return node;
}

XMLNode* add_element(XMLNode* target, const cstring& name, SInt64 value)
{
	char b[32];
	snprintf(b, sizeof b, "%lld", static_cast<long long>(value));
	return add_element(target, name, cstring(b));
}

namespace {

XMLNode* text_node(const cstring& text, const cstring& name, const char* typeName, bool suppressType)
{
	XMLNode* node = new_element(name, typeName, suppressType);
	node->content = text;
	return node;
}

}  // namespace

XMLNode* int_to_node(SInt64 value, const cstring& name, bool suppressType)
{
	char b[32];
	snprintf(b, sizeof b, "%lld", static_cast<long long>(value));
	return text_node(b, name, "xs:int", suppressType);
}

XMLNode* int_to_boolean_node(SInt64 value, const cstring& name, bool suppressType)
{
	return text_node(value ? "true" : "false", name, "xs:boolean", suppressType);
}

XMLNode* float_to_node(float value, const cstring& name, bool suppressType)
{
	char b[512];  // "%lf" of the largest float is 46 characters
	snprintf(b, sizeof b, "%lf", static_cast<double>(value));
	return text_node(b, name, "xs:float", suppressType);
}

XMLNode* cstring_to_node(const cstring& value, const cstring& name, bool suppressType)
{
	XMLNode* node = new_element(name, "xs:string", suppressType);
	node->add_cdata_child(value);
	return node;
}

XMLNode* keyvalue_to_node(const KeyValue& pair, const cstring& name, bool suppressType)
{
	XMLNode* node = new_element(name, "cscript-keyvalue", suppressType);
	add_element(node, "key", pair.key);
	add_element(node, "value", pair.value);
	return node;
}

bool is_element(const XMLNode* node)
{
	return node && (node->type == XMLNode::kNormal || node->type == XMLNode::kContent) && !node->write_as_attribute &&
	       !node->write_as_cdata && !node->write_as_comment;
}

XMLNode* find_element(XMLNode* node, const cstring& name)
{
	clist_iterator<XMLNode> it(node ? node->fChildren : nullptr);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (!is_element(c))
			continue;
		if (c->fName == name)
			return c;
		if (XMLNode* found = find_element(c, name))
			return found;
	}
	return nullptr;
}

cstring node_text(XMLNode* node)
{
	if (!node)
		return cstring();
	cstring text = node->get_cdata();
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->write_as_cdata)
			text += c->content;
	return text;
}

SInt64 int_from_node(XMLNode* node) { return static_cast<SInt64>(node_text(node)); }

SInt64 int_from_boolean_node(XMLNode* node)
{
	return ascii_uppered(node_text(node)) == "TRUE" ? 1 : 0;
}

float float_from_node(XMLNode* node)
{
	double d = 0;
	if (sscanf(node_text(node).c_str(), "%lf", &d) != 1)
		d = 0;
	return static_cast<float>(d);
}

cstring cstring_from_node(XMLNode* node) { return node_text(node); }

KeyValue keyvalue_from_node(XMLNode* node)
{
	KeyValue pair;
	if (node) {
		pair.key = node_text(find_element(node, "key"));
		pair.value = node_text(find_element(node, "value"));
	}
	return pair;
}

cstring write_root(XMLNode* root)
{
	cstring out;
	root->write(out, 0, true, true);
	delete root;
	return out;
}

cstring write_collection(const cstring& rootName, const cstring& typeName, long count,
	const std::function<XMLNode*(long)>& make)
{
	XMLNode* root = new_element(rootName, typeName, false);
	for (long i = 0; i < count; ++i)
		root->insert_child(make(i));
	return write_root(root);
}

bool read_document(const cstring& xml, const std::function<void(XMLNode*)>& each)
{
	// Parsed in memory: nothing is written to the cache folder.
	auto doc = std::make_unique<cxml>(nullptr, true);
	if (xml.empty() || !doc->parse_text(xml, "value.xml", cxml::kParserOld) || !doc->root) {
		wlog("# XML text of a script value not valid: %s\n", doc->err.c_str());
		return false;
	}
	clist_iterator<XMLNode> it(doc->root->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (is_element(c)) {
			each(c);
			return true;
		}
	}
	return false;
}

void read_items(const cstring& xml, const char* childName, const std::function<void(XMLNode*)>& each)
{
	read_document(xml, [&](XMLNode* top) {
		clist_iterator<XMLNode> it(top->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (is_element(c) && c->fName == childName)
				each(c);
	});
}

}  // namespace valuexml
