// The HTML parser and its node tree: the shapes of the trees it builds, the
// kinds and scopes of tags, attribute values and the inherited lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/html_parser.h"
#include "html/html_utils.h"

namespace {

using HTML::Node;

// The log callback is a plain function, so its messages land in this global. Trees empties it
// before each parse, which makes its size the message count of that one case.
std::vector<cstring> gMessages;
void collect(const cstring& m) { gMessages.push_back(m); }

// The tree in one line: each node as kind[text]{children}; text nodes as "text".
std::string shape(const Node* n)
{
	std::string out;
	if (n->fType == Node::kNodeTypeRawText)
		return "\"" + std::string(n->fNodeText) + "\"";
	// The kind prints as its enum number, so the expected strings depend on the values of
	// Node::NodeType. Both the root and an unknown tag print -1; the unknown tag is told apart by
	// its text in brackets, since the root has no parent.
	out = std::to_string(n->fType);
	if (n->fParent)
		out += "[" + std::string(n->fNodeText) + "]";
	if (!n->fChildren.empty()) {
		out += "{";
		for (size_t i = 0; i < n->fChildren.size(); ++i)
			out += (i ? "," : "") + shape(n->fChildren[i]);
		out += "}";
	}
	return out;
}

}  // namespace

TEST(HtmlParser, Trees)
{
	// Return code and message count vary separately: the br left open gives code 0 with one
	// message and takes the following "b" as its child, while "a < b" gives code 1 with none. The
	// tree is compared after a failed parse too, so what was built up to the error is part of the
	// result.
	struct {
		const char* html;
		int rc;
		const char* tree;
		int messages;
	} cases[] = {
		{"<p>Hello <b>World</b></p>", 0, "-1{2[<p>]{\"Hello \",3[<b>]{\"World\"}}}", 0},
		{"<p>a<br>b</p>", 0, "-1{2[<p>]{\"a\",8[<br>]{\"b\"}}}", 1},
		{"<p>a<br/>b<br />c</p>", 0, "-1{2[<p>]{\"a\",8[<br/>],\"b\",8[<br />],\"c\"}}", 0},
		{"<P>x</P>", 0, "-1{-1[<P>]{\"x\"}}", 0},
		{"<h1>x</h2>", 0, "-1{24[<h1>]{\"x\"}}", 0},
		{"</p>", 1, "-1", 1},
		{"a > b", 0, "-1{\"a > b\"}", 0},
		{"a < b", 1, "-1{\"a \"}", 0},
		{"<img alt=\"a>b\">", 0, "-1{28[<img alt=\"a>]{\"b\">\"}}", 0},
		{"", 0, "-1", 0},
		{" \r\n\n\t", 0, "-1", 0},
		{"one\n   two", 0, "-1{\"one\",\"two\"}", 0},
		{"a \t\xC2\xA0 b", 0, "-1{\"a b\"}", 0},
		{"<p><!-- c --><b <!--x-->>y</b></p>", 0, "-1{2[<p>]{3[<b >]{\"y\"}}}", 0},
		{"<?ACE 7?><?IDTT <x>?>", 0, "-1{39[<?ACE 7?>],40[<?IDTT <x>?>]}", 0},
		// An unterminated comment is a standalone tag up to the next ">".
		{"<!-- open <p>x</p>", 1, "-1{-1[<!-- open <p>],\"x\"}", 1},
		{"<<>", 0, "-1{-1[<<>]}", 0},
		{"a<>", 1, "-1{\"a\"}", 0},
		{"<!doctype html><p>x</p>", 0, "-1{-1[<!doctype html>]{2[<p>]{\"x\"}}}", 0},
		{"<p>\xE2\x28\xA1</p>", 1, "-1", 1},
	};
	HTML::Parser::setLogCallBack(collect);
	for (const auto& c : cases) {
		gMessages.clear();
		HTML::Parser parser{cstring(c.html)};
		EXPECT_EQ(parser.parse(), c.rc) << c.html;
		EXPECT_EQ(shape(parser.getResult()), c.tree) << c.html;
		EXPECT_EQ(static_cast<int>(gMessages.size()), c.messages) << c.html;
	}
	// The callback is static and outlives this test; left set, it would go on collecting from
	// parsers in later tests.
	HTML::Parser::setLogCallBack(nullptr);
}

TEST(HtmlParser, KindsAndScopes)
{
	// Both functions judge the text of the tag alone, without a tree. A closing tag has the kind
	// of its opening tag, and a tag of invalid kind can still have a scope, as the ACE tag with x
	// for its number shows.
	struct {
		const char* tag;
		Node::NodeType type;
		HTML::Parser::NodeScope scope;
	} cases[] = {
		{"<td colspan='2'>", Node::kNodeTypeTd, HTML::Parser::kOpening},
		{"</td>", Node::kNodeTypeTd, HTML::Parser::kClosing},
		{"<br/>", Node::kNodeTypeBr, HTML::Parser::kOpeningClosing},
		{"<h2x>", Node::kNodeTypeH, HTML::Parser::kOpening},
		{"<h7>", Node::kNodeTypeInvalid, HTML::Parser::kOpening},
		{"<header>", Node::kNodeTypeInvalid, HTML::Parser::kOpening},
		{"<!DOCTYPE html>", Node::kNodeTypeDocType, HTML::Parser::kOpeningClosing},
		{"<!-- x -->", Node::kNodeTypeComment, HTML::Parser::kOpeningClosing},
		{"<![CDATA[x]]>", Node::kNodeTypeCData, HTML::Parser::kOpeningClosing},
		{"<?ACE  1F ?>", Node::kNodeTypeACE, HTML::Parser::kOpeningClosing},
		{"<?ACE x?>", Node::kNodeTypeInvalid, HTML::Parser::kOpeningClosing},
		{"<>", Node::kNodeTypeInvalid, HTML::Parser::kNodeTypeInvalid},
		{"< p>", Node::kNodeTypeP, HTML::Parser::kOpening},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(HTML::Parser::nodeToType(cstring(c.tag)), c.type) << c.tag;
		EXPECT_EQ(HTML::Parser::getNodeScope(cstring(c.tag)), c.scope) << c.tag;
	}
	// The cast picks the overload that takes a node; the loop above uses the one that takes text.
	EXPECT_EQ(HTML::Parser::getNodeScope(static_cast<const Node*>(nullptr)), HTML::Parser::kNodeTypeInvalid);
}

TEST(HtmlNode, AttributesAndLookups)
{
	// An empty result stands alike for a missing attribute, an unquoted value and a name in
	// another case. A value ends at the kind of quote that opened it, so the apostrophe in "it's"
	// does not close the title.
	struct {
		const char* tag;
		const char* name;
		const char* value;
	} cases[] = {
		{"<td colspan=\"2\">", "colspan", "2"},
		{"<td colspan = '3'>", "colspan", "3"},
		{"<td colspan=2>", "colspan", ""},
		{"<p title=\"it's\">", "title", "it's"},
		{"<p data-style=\"a\" style=\"b\">", "style", "a"},
		{"<p STYLE=\"b\">", "style", ""},
		{"<p title=\"open>", "title", "open>"},
		{"<p>", "title", ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(std::string(Node(cstring(c.tag)).getAttribute(cstring(c.name))), c.value) << c.tag;

	HTML::Parser parser{cstring("<p style=\"color:#ff0000;\"><span>x</span><span style=\"color:#00ff00;\">y</span></p>"
								"<table><tbody><tr><td>a</td></tr></tbody></table><b>only</b>")};
	ASSERT_EQ(parser.parse(), HTML::Parser::kParseErrorSuccess);
	Node* root = parser.getResult();
	Node* p = root->fChildren[0];
	const Node* x = p->fChildren[0]->fChildren[0];
	const Node* y = p->fChildren[1]->fChildren[0];
	// Pointers are compared, not colours: the lookup returns the attribute object of the nearest
	// node that has one. The first span has no style, so x gets that of p, while y finds its own
	// span's first.
	EXPECT_EQ(x->getCSSAttribute(CSS::IAttribute::kTypeColor), p->fCSSAttributes[0]);
	EXPECT_EQ(y->getCSSAttribute(CSS::IAttribute::kTypeColor), p->fChildren[1]->fCSSAttributes[0]);
	EXPECT_EQ(x->getCSSAttribute(CSS::IAttribute::kTypeWidth), nullptr);
	EXPECT_EQ(root->getDepth(), 0);
	EXPECT_EQ(x->getDepth(), 3);
	Node* table = root->fChildren[1];
	// The second argument limits the depth: tr lies two levels below table, under tbody, so a
	// limit of 1 finds nothing.
	EXPECT_TRUE(table->getChildrenOfType(Node::kNodeTypeTr, 1).empty());
	EXPECT_EQ(table->getChildrenOfType(Node::kNodeTypeTr, 2).size(), 1u);
	Node* td = table->getChildrenOfType(Node::kNodeTypeTd, 3)[0];
	EXPECT_EQ(td->findParent(Node::kNodeTypeTable), table);
	// The search starts above the node, so a table does not find itself.
	EXPECT_EQ(table->findParent(Node::kNodeTypeTable), nullptr);
	EXPECT_EQ(std::string(td->fChildren[0]->dumpPath()), "<table><tbody><tr><td>a");
	Node* only = root->fChildren[2]->fChildren[0];
	EXPECT_TRUE(only->getSiblings(false).empty());
	EXPECT_EQ(only->getSiblings(true).size(), 1u);

	const HTML::FontAttributes bold = HTML::getFontAttributes(only);
	EXPECT_EQ(bold.fFontWeight, 700);
	EXPECT_TRUE(HTML::getFontAttributes(x).isDefault());
	HTML::Parser css{cstring("<p style=\"font-weight:400\"><b><em>z</em></b></p>")};
	ASSERT_EQ(css.parse(), HTML::Parser::kParseErrorSuccess);
	// The text z lies below p, b and em. The weight 400 set in CSS on the outer p wins over the
	// 700 that b gives by itself, and em supplies the italic because no CSS sets a font style.
	const HTML::FontAttributes f = HTML::getFontAttributes(css.getResult()->fChildren[0]->fChildren[0]->fChildren[0]->fChildren[0]);
	EXPECT_EQ(f.fFontWeight, 400);
	EXPECT_EQ(f.fFontStyle, CSS::CAttributeFontStyle::kStyleTypeItalic);
}

// A tree of any depth is freed without recursion; the path printed for
// messages stays short.
TEST(HtmlNode, DeepTree)
{
	std::string html;
	for (int i = 0; i < 200000; ++i)
		html += "<div>";
	// Allocated with new so that the delete below frees the 200000 levels at a known point inside
	// the test.
	auto* parser = new HTML::Parser(cstring(html + "x"));
	ASSERT_EQ(parser->parse(), HTML::Parser::kParseErrorSuccess);
	const Node* n = parser->getResult();
	while (!n->fChildren.empty())
		n = n->fChildren[0];
	// The innermost 16 nodes: 15 divs and the text.
	EXPECT_EQ(std::string(n->dumpPath()), "..." + html.substr(0, 15 * 5) + "x");
	delete parser;
	// The tag is 10 + 100 + 2 = 112 characters long, so the path keeps its first 64 and adds three
	// dots.
	const std::string tag = "<p title=\"" + std::string(100, 'a') + "\">";
	EXPECT_EQ(std::string(Node(cstring(tag)).dumpPath()), tag.substr(0, 64) + "...");
}
