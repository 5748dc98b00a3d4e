// The node tree: typed attributes, attaching, finding, names, paths, typed
// values with defaults, the element-list accessors and cloning.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xml/cxml.h"
#include "xml/cxmlentities.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"
#include "xmltest_util.h"

using xmltest::dump;

TEST(XMLAttribute, ClassifiesValues)
{
	struct row {
		const char* value;
		attribute::Type type;
		long long l;
		double d;
		bool ishex;
		const char* asString;
	};
	const std::vector<row> rows = {
		{"#FF0000", attribute::kLong, 16711680, 16711680.0, true, "#FF0000"},
		{"#00FF00", attribute::kLong, 65280, 65280.0, true, "#FF00"},
		{"#ff", attribute::kLong, 255, 255.0, true, "#FF"},
		{"0x1F", attribute::kLong, 31, 31.0, false, "31"},
		{" 42 ", attribute::kLong, 42, 42.0, false, "42"},
		{"-7", attribute::kLong, -7, -7.0, false, "-7"},
		{"1.5", attribute::kDouble, 0, 1.5, false, nullptr},
		{"1.", attribute::kDouble, 0, 1.0, false, nullptr},
		{".5", attribute::kDouble, 0, 0.5, false, nullptr},
		{"-2.5e2", attribute::kDouble, 0, -250.0, false, nullptr},
		{"12px", attribute::kString, 0, 0.0, false, "12px"},
		{"1 2", attribute::kString, 0, 0.0, false, "1 2"},
		{"1e5", attribute::kString, 0, 0.0, false, "1e5"},
		{"true", attribute::kString, 0, 0.0, false, "true"},
		{"#", attribute::kString, 0, 0.0, false, "#"},
		{"#GG", attribute::kString, 0, 0.0, false, "#GG"},
		{"", attribute::kString, 0, 0.0, false, ""},
		{"a<b & \"c\"", attribute::kString, 0, 0.0, false, "a&lt;b &amp; &quot;c&quot;"},
		{"caf\xC3\xA9", attribute::kString, 0, 0.0, false, "caf&#195;&#169;"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.value);
		attribute a("k", r.value);
		EXPECT_EQ(a.key, "k");
		EXPECT_EQ(a.type, r.type);
		EXPECT_EQ(a.String, r.value);
		EXPECT_EQ(a.ishex, r.ishex);
		EXPECT_FALSE(a.Bool);
		EXPECT_EQ(a.bool_type, 0);
		EXPECT_EQ(a.Long, r.type == attribute::kLong ? r.l : 0);
		EXPECT_DOUBLE_EQ(a.Double, r.d);
		if (r.asString) {
			EXPECT_EQ(a.getValueAsString(), r.asString);
		}
	}
	// A real gives the text of the double.
	EXPECT_EQ(attribute("k", "1.5").getValueAsString(), cstring(1.5));
}

TEST(XMLNode, AttributesAreHeldTwice)
{
	XMLNode n("e", XMLNode::kNormal);
	n.add_attr_child("k", "42");
	n.add_attr_child("s", "text");
	n.add_attr_child("c", "#FF0000");

	long l = 0;
	EXPECT_TRUE(n.attr_val("k", l, -1L));
	EXPECT_EQ(l, 42);
	long c = 0;
	EXPECT_TRUE(n.attr_val("c", c, -1L));
	EXPECT_EQ(c, 0xFF0000);
	cstring s;
	EXPECT_FALSE(n.attr_val("k", s, cstring("dflt")));
	EXPECT_EQ(s, "dflt");
	EXPECT_TRUE(n.node_val("k", s, cstring("dflt")));
	EXPECT_EQ(s, "42");
	EXPECT_TRUE(n.attr_val("s", s, cstring()));
	EXPECT_EQ(s, "text");
	bool b = true;
	EXPECT_FALSE(n.attr_val("s", b, false));
	EXPECT_FALSE(b);
	double d = 0;
	EXPECT_FALSE(n.attr_val("missing", d, 2.5));
	EXPECT_EQ(d, 2.5);

	// add_attr_child on an existing attribute child changes it in place.
	n.add_attr_child("k", "43");
	EXPECT_EQ(dump(&n), "e(@k='43' @s='text' @c='#FF0000')");
	// add_attr with an existing key leaves one attribute, now last.
	n.add_attr("k", "44");
	ASSERT_EQ(n.typed_attributes()->length(), 3);
	EXPECT_EQ(n.typed_attributes()->get_object(2)->key, "k");
	EXPECT_EQ(n.typed_attributes()->get_object(2)->Long, 44);
	// The hexadecimal colour writes back unchanged.
	cstring out;
	n.write(out, 0, true, false);
	EXPECT_EQ(out, "<e k=\"43\" s=\"text\" c=\"#FF0000\"/>");
}

TEST(XMLNode, NodeValues)
{
	XMLNode root("-", XMLNode::kNormal);
	XMLNode* doc = new XMLNode("doc", XMLNode::kNormal);
	root.insert_child(doc);
	doc->add_child("n", "17");
	doc->add_child("r", "2.25");
	doc->add_child("w", "yes");
	doc->add_child("e", "");

	long l = 0;
	double d = 0;
	bool b = true;
	cstring s;
	EXPECT_TRUE(root.node_val("n", l, 0L));
	EXPECT_EQ(l, 17);
	EXPECT_FALSE(root.node_val("r", l, 5L));
	EXPECT_EQ(l, 5);
	EXPECT_TRUE(root.node_val("r", d, 0.0));
	EXPECT_EQ(d, 2.25);
	EXPECT_FALSE(root.node_val("w", b, false));
	EXPECT_FALSE(b);
	EXPECT_FALSE(root.node_val("e", l, 9L));
	EXPECT_EQ(l, 9);
	EXPECT_TRUE(root.node_val("e", s, cstring("x")));
	EXPECT_EQ(s, "");
	EXPECT_FALSE(root.node_val("none", s, cstring("x")));
	EXPECT_EQ(s, "x");
}

TEST(XMLNode, FindNamesAndPaths)
{
	XMLNode root("-", XMLNode::kNormal);
	XMLNode* doc = new XMLNode("doc", XMLNode::kNormal);
	root.insert_child(doc);
	XMLNode* a = new XMLNode("a", XMLNode::kNormal);
	doc->insert_child(a);
	a->add_attr_child("x", "attr");
	XMLNode* b = new XMLNode("b", XMLNode::kNormal);
	a->insert_child(b);
	XMLNode* deeper = new XMLNode("x", XMLNode::kContent);
	b->insert_child(deeper);

	EXPECT_EQ(b->path(), "doc.a.b");
	EXPECT_EQ(doc->path(), "doc");
	EXPECT_EQ(root.path(), "");
	XMLNode detached("d", XMLNode::kNormal);
	EXPECT_EQ(detached.path(), "");

	// The attribute child of a comes before the deeper element x.
	XMLNode* found = root.find_subnode("x");
	ASSERT_NE(found, nullptr);
	EXPECT_TRUE(found->write_as_attribute);
	EXPECT_EQ(found->atname(), "@x");
	EXPECT_EQ(found->dollarname(), "x");
	EXPECT_EQ(b->atname(), "b");
	EXPECT_EQ(b->dollarname(), "$b");
	EXPECT_EQ(root.find_subnode(""), nullptr);
	EXPECT_EQ(root.find_subnode("zz"), nullptr);
	EXPECT_EQ(doc->find_subnode("doc"), nullptr);

	XMLNode q("a:b:c", XMLNode::kNormal);
	EXPECT_EQ(q.name(XMLNode::kPrefix), "a");
	EXPECT_EQ(q.name(XMLNode::kName), "b:c");
	EXPECT_EQ(q.name(XMLNode::kQName), "a:b:c");
	XMLNode plain("abc", XMLNode::kNormal);
	EXPECT_EQ(plain.name(XMLNode::kPrefix), "");
	EXPECT_EQ(plain.name(XMLNode::kName), "abc");
	EXPECT_EQ(plain.name(static_cast<XMLNode::QNamePart>(7)), "");

	// find_errnode: the first leaf that is not closed.
	deeper->closed = true;
	EXPECT_EQ(root.find_errnode(), a->fChildren->get_object(0));
	EXPECT_EQ(deeper->find_errnode(), nullptr);

	EXPECT_EQ(b->GetXMLReference(), b);
	EXPECT_EQ(b->get_unicode_level(), no_unicode);
}

TEST(XMLNode, AddChildByKindAndLists)
{
	XMLNode n("e", XMLNode::kNormal);
	EXPECT_FALSE(n.insert_child(nullptr));
	n.add_child(nullptr, nullptr);

	// kContent, kEntityReference and instructions are not attached: their name
	// becomes text.
	XMLNode text("abc", XMLNode::kContent);
	n.add_child(&text, nullptr);
	XMLNode ref("&x;", XMLNode::kEntityReference);
	n.add_child(&ref, nullptr);
	XMLNode comment("c", XMLNode::kComment);
	n.add_child(&comment, nullptr);
	EXPECT_EQ(n.content, "abc&x;");
	EXPECT_EQ(n.fChildren, nullptr);
	XMLNode pi("target", XMLNode::kProcessingInstruction);
	pi.set_pitarget("data");
	n.add_child(&pi, nullptr);
	EXPECT_EQ(n.type, XMLNode::kProcessingInstruction);
	EXPECT_EQ(n.pitarget(), "data");

	XMLNode p("p", XMLNode::kNormal);
	p.set_unicode_level(unicode_utf8);
	p.add_cdata_child("t");
	p.add_comment("note");
	XMLNode* child = new XMLNode("k", XMLNode::kNormal);
	p.add_child(child, nullptr);
	EXPECT_EQ(child->parent, &p);
	EXPECT_EQ(child->ucl, unicode_utf8);
	EXPECT_EQ(dump(&p), "p(#='t' <!--:M='\n<!-- note-->\n' k)");

	// Removing a child by the list hands it back to the caller.
	p.fChildren->remove_object(child);
	EXPECT_EQ(p.fChildren->length(), 2);
	delete child;
	p.delete_children();
	EXPECT_EQ(p.fChildren, nullptr);

	// XMLNodes::find with a typed comparison on a sorted list.
	XMLNodes list;
	std::vector<std::unique_ptr<XMLNode>> owned;
	for (const char* name : {"a", "c", "e", "g"}) {
		owned.emplace_back(new XMLNode(name, XMLNode::kNormal));
		list.insert(owned.back().get());
	}
	auto cmp = [](const void* key, const XMLNode* node) {
		return static_cast<const cstring*>(key)->compare(node->fName);
	};
	cstring key("e");
	EXPECT_EQ(list.find(&key, +cmp), owned[2].get());
	cstring absent("d");
	EXPECT_EQ(list.find(&absent, +cmp), nullptr);
	// Every element is found, and a key past either end is not; a missing
	// comparison finds nothing.
	for (size_t i = 0; i < owned.size(); ++i) {
		cstring name(owned[i]->fName);
		EXPECT_EQ(list.find(&name, +cmp), owned[i].get()) << i;
	}
	for (const char* outside : {"0", "z"}) {
		cstring k(outside);
		EXPECT_EQ(list.find(&k, +cmp), nullptr) << outside;
	}
	EXPECT_EQ(list.find(&key, XMLNodes::node_compare_function(nullptr)), nullptr);
	XMLNodes empty;
	EXPECT_EQ(empty.find(&key, +cmp), nullptr);
}

TEST(XMLNode, ElementListForm)
{
	XMLNode n("item", XMLNode::kNormal);
	n.add_child("elem", "1");
	n.add_child("elem", "2");
	n.add_child("other", "3");
	XMLNode* attrs = new XMLNode("attributes", XMLNode::kNormal);
	n.insert_child(attrs);
	for (const char* pair : {"color=red", "size=12"}) {
		std::string s(pair);
		XMLNode* a = new XMLNode("attribute", XMLNode::kNormal);
		a->add_child("name", cstring(s.substr(0, s.find('='))));
		a->add_child("value", cstring(s.substr(s.find('=') + 1)));
		attrs->insert_child(a);
	}
	EXPECT_EQ(n.GetChildCount(), 2);
	EXPECT_EQ(n.GetAttributeCount(), 2);
	EXPECT_TRUE(n.HasAttribute("size"));
	EXPECT_FALSE(n.HasAttribute("weight"));
	EXPECT_EQ(n.GetAttributeNameAt(1), "size");
	EXPECT_EQ(n.GetAttributeNameAt(5), "");
	EXPECT_EQ(n.GetAttributeValue("color"), "red");
	EXPECT_EQ(n.GetAttributeValue("weight"), "");

	// GetAttributeCount looks at direct children only; the others search.
	XMLNode outer("outer", XMLNode::kNormal);
	XMLNode* wrap = new XMLNode("wrap", XMLNode::kNormal);
	outer.insert_child(wrap);
	wrap->insert_child(n.clone());
	EXPECT_EQ(outer.GetAttributeCount(), 0);
	EXPECT_TRUE(outer.HasAttribute("color"));
	EXPECT_EQ(outer.GetAttributeValue("size"), "12");
}

TEST(XMLNode, CloneIsDeep)
{
	XMLNode n("e", XMLNode::kContent);
	n.content = "text";
	n.isCDATA = true;
	n.ucl = unicode_16bit;
	n.encoding = kCFStringEncodingUnicode;
	n.add_attr_child("k", "v");
	XMLNode* pi = new XMLNode("t", XMLNode::kProcessingInstruction);
	pi->set_pitarget("instr");
	n.insert_child(pi);
	XMLNode* dummy = new XMLNode("id", XMLNode::kNormal);
	dummy->closed = true;
	dummy->writable = false;
	n.insert_child(dummy);
	dummy->ucl = unicode_utf8;

	std::unique_ptr<XMLNode> c(n.clone());
	EXPECT_EQ(dump(c.get()), "e:C!='text'(@k='v' t:P[] id)");
	EXPECT_EQ(c->parent, nullptr);
	EXPECT_EQ(c->ucl, unicode_16bit);
	EXPECT_EQ(c->encoding, kCFStringEncodingUnicode);
	ASSERT_EQ(c->typed_attributes()->length(), 1);
	EXPECT_NE(c->typed_attributes()->get_object(0), n.typed_attributes()->get_object(0));
	EXPECT_EQ(c->typed_attributes()->get_object(0)->String, "v");
	XMLNode* cd = c->fChildren->get_object(2);
	EXPECT_EQ(cd->parent, c.get());
	EXPECT_TRUE(cd->writable);
	EXPECT_FALSE(cd->closed);
	EXPECT_EQ(cd->ucl, unicode_utf8);
}

// An instruction's target and its typed attributes are independent: each
// keeps its value while the other is set, dropped or copied.
TEST(XMLNode, InstructionTargetBesideTypedAttributes)
{
	XMLNode pi("t", XMLNode::kProcessingInstruction);
	EXPECT_EQ(pi.pitarget(), "");
	EXPECT_EQ(pi.typed_attributes(), nullptr);
	pi.set_pitarget("");
	EXPECT_EQ(pi.typed_attributes(), nullptr);
	pi.set_pitarget("run now");
	EXPECT_EQ(pi.typed_attributes(), nullptr);
	pi.add_attr("k", "7");
	ASSERT_NE(pi.find_attr("k"), nullptr);
	EXPECT_EQ(pi.find_attr("k")->Long, 7);
	EXPECT_EQ(pi.pitarget(), "run now");
	std::unique_ptr<XMLNode> copy(pi.clone());
	EXPECT_EQ(copy->pitarget(), "");
	ASSERT_NE(copy->find_attr("k"), nullptr);
	pi.delete_subtree();
	EXPECT_EQ(pi.find_attr("k"), nullptr);
	EXPECT_EQ(pi.typed_attributes(), nullptr);
	EXPECT_EQ(pi.pitarget(), "run now");
	pi.set_pitarget("");
	EXPECT_EQ(pi.pitarget(), "");
	pi.remove_attr("k");
	EXPECT_EQ(copy->find_attr("k")->Long, 7);
}

namespace {

// The typed attribute key of n as attr_val of each type reads it, then the
// text of the attribute child of that name ("-" when there is none).
std::string typed(XMLNode* n, const char* key)
{
	long l = 0;
	double d = 0;
	cstring s;
	std::string out = "none";
	if (n->attr_val(key, l, -1))
		out = "long " + std::to_string(l);
	else if (n->attr_val(key, d, -1.0))
		out = "double " + std::to_string(d);
	else if (n->attr_val(key, s, cstring()))
		out = "string " + std::string(s);
	XMLNode* child = n->find_subnode(key);
	return out + " / " + (child && child->write_as_attribute ? std::string(child->content) : std::string("-"));
}

// A parsed document with one element e carrying attributes of every kind.
struct parsed_attrs {
	cxmlentities ents;
	cxml doc{&ents, true};
	XMLNode* e = nullptr;
	parsed_attrs()
	{
		ents.insert(new cxmlentity(cxmlentity::replacer, "@R@", "replaced", ""));
		doc.parse_text("<top><e i='42' h='#FF' d='1.5' s='a word' amp='x &amp; y' r='@R@' n='7' n='8' g='1'/></top>",
			"/mem/a.xml", cxml::kParserOld);
		e = doc.root ? doc.root->find_subnode("e") : nullptr;
	}
	~parsed_attrs() { ents.clear(true); }
	// Runs a changing statement of the data engine on the tree; the changed rows.
	SInt32 change(const char* stmt)
	{
		cxmltree t(doc.root);
		t.fQuiet = true;
		t.send(cstring(stmt));
		return t.execute(false) ? t.fChangedRows : -1;
	}
};

}  // namespace

TEST(XMLNode, TypedAttributesOfParsedElements)
{
	struct row {
		const char* key;
		std::string answer;
	};
	const std::vector<row> parsed = {
		{"i", "long 42 / 42"},
		{"h", "long 255 / #FF"},
		{"d", "double 1.500000 / 1.5"},
		{"s", "string a word / a word"},
		{"amp", "string x & y / x & y"},
		// The typed value is the text before the entity replacement.
		{"r", "string @R@ / replaced"},
		// A repeated attribute: the last value is typed, the first child is found.
		{"n", "long 8 / 7"},
		{"g", "long 1 / 1"},
		{"missing", "none / -"},
	};
	auto check = [](XMLNode* n, const std::vector<row>& rows, const char* when) {
		for (const row& r : rows)
			EXPECT_EQ(typed(n, r.key), r.answer) << when << ": " << r.key;
	};

	// Copies made before and after the first reading answer alike.
	parsed_attrs p;
	ASSERT_NE(p.e, nullptr);
	std::unique_ptr<XMLNode> early(p.e->clone());
	check(p.e, parsed, "parsed");
	check(p.e, parsed, "read again");
	check(early.get(), parsed, "copied before reading");
	std::unique_ptr<XMLNode> late(p.e->clone());
	check(late.get(), parsed, "copied after reading");

	// Changes through the node and through the data engine.
	p.e->add_attr("i", "7");
	p.e->add_attr_child("s", "2.5");
	p.e->add_attr_child("new", "#10");
	p.e->add_attr("only", "typed");
	EXPECT_EQ(p.change("xmlset @d = 'text' node top.e"), 1);
	check(p.e,
		{{"i", "long 7 / 42"}, {"s", "double 2.500000 / 2.5"}, {"new", "long 16 / #10"}, {"only", "string typed / -"},
			{"d", "string text / text"}, {"h", "long 255 / #FF"}},
		"changed");

	// Deleting attributes through the data engine drops the typed value too,
	// whether it was read before or not.
	parsed_attrs q;
	ASSERT_NE(q.e, nullptr);
	EXPECT_EQ(typed(q.e, "g"), "long 1 / 1");
	EXPECT_EQ(q.change("xmldelete node top.e.@g"), 1);
	EXPECT_EQ(q.change("xmldelete node top.e.@h"), 1);
	EXPECT_EQ(q.change("xmldelete node top.e.@n"), 2);
	check(q.e, {{"g", "none / -"}, {"h", "none / -"}, {"n", "none / -"}, {"i", "long 42 / 42"}}, "deleted");
	q.e->add_attr("h", "#20");
	EXPECT_EQ(typed(q.e, "h"), "long 32 / -");
	// Deleting the children keeps the typed attributes.
	q.e->delete_children();
	check(q.e, {{"d", "double 1.500000 / -"}, {"r", "string @R@ / -"}, {"h", "long 32 / -"}, {"g", "none / -"}},
		"without children");
	// Deleting the subtree takes the typed attributes too, pending or made;
	// the node stays where it is with its name and text.
	parsed_attrs whole;
	ASSERT_NE(whole.e, nullptr);
	EXPECT_EQ(typed(whole.e, "g"), "long 1 / 1");
	whole.e->content = "text";
	whole.e->delete_subtree();
	EXPECT_EQ(whole.e->fChildren, nullptr);
	EXPECT_EQ(whole.e->typed_attributes(), nullptr);
	check(whole.e, {{"g", "none / -"}, {"i", "none / -"}, {"r", "none / -"}}, "without subtree");
	EXPECT_EQ(whole.doc.root->find_subnode("e"), whole.e);
	EXPECT_EQ(std::string(whole.e->content), "text");

	// The element-list form reads its attributes from child elements.
	cxml list(nullptr, true);
	ASSERT_TRUE(list.parse_text("<x><attributes><a name='k' value='1'/><a name='m' value='v'/></attributes></x>",
		"/mem/l.xml", cxml::kParserOld));
	XMLNode* x = list.root->find_subnode("x");
	ASSERT_NE(x, nullptr);
	EXPECT_EQ(x->GetAttributeCount(), 2);
	EXPECT_EQ(x->GetAttributeNameAt(1), "m");
	EXPECT_EQ(x->GetAttributeValue("k"), "1");
	EXPECT_TRUE(x->HasAttribute("m"));
	EXPECT_FALSE(x->HasAttribute("v"));
}
