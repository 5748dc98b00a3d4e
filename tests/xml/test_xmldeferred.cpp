// Children left in the file: the scan that finds a container's children,
// and parse_deferring, whose tree with its children built again is the tree
// parse builds, node for node, and whose refusals and errors are parse's.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "xml/cxml.h"
#include "xml/xmlscan.h"
#include "xmltest_util.h"

namespace {

// Everything a node carries that a reader may look at: name, kind, flags,
// encoding, content, typed attributes and children, and whether each
// child's parent is the node. At the container, the children built again
// from the file follow its own.
std::string full_dump(XMLNode* n, cxml* deferred = nullptr)
{
	std::string s = std::string(n->fName) + "{" + std::to_string(n->type) + std::to_string(n->isCDATA) +
		std::to_string(n->write_as_attribute) + std::to_string(n->write_as_cdata) + std::to_string(n->writable) +
		std::to_string(n->closed) + std::to_string(n->attr_pending) + std::to_string(n->ucl) + "/" +
		std::to_string(n->encoding) + "}";
	if (!n->content.empty())
		s += "='" + std::string(n->content) + "'";
	if (n->typed_attributes()) {
		clist_iterator<attribute> it(n->typed_attributes());
		for (attribute* a = it.first(); a; a = it.next())
			s += "[" + std::string(a->key) + "=" + std::string(a->String) + "]";
	}
	std::vector<std::string> kids;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		kids.push_back((c->parent == n ? "" : "^") + full_dump(c, deferred));
	if (deferred && deferred->deferred_container() == n) {
		for (size_t k = 0; k < deferred->deferred_count(); ++k) {
			XMLNode* c = deferred->build_deferred(k);
			kids.push_back(c ? (c->parent == n ? "" : "^") + full_dump(c) : "unbuilt");
			delete c;
			// The first build may hand over one kept from the scan; the
			// next reads the file.
			c = deferred->build_deferred(k);
			EXPECT_EQ(c ? (c->parent == n ? "" : "^") + full_dump(c) : "unbuilt", kids.back());
			delete c;
		}
	}
	if (!kids.empty()) {
		s += "(";
		for (const std::string& k : kids)
			s += k + " ";
		s += ")";
	}
	return s;
}

struct both {
	bool fullOk = false, deferredOk = false;
	bool deferred = false;  // children were left in the file
	size_t looked = 0;
	std::string fullTree, deferredTree;
	cxml full{nullptr, true}, lazy{nullptr, true};
};

// Parses bytes from a file both ways.
void parse_both(const std::string& bytes, both& b, bool refuse = false)
{
	xmltest::tempdir dir;
	const std::string path = dir.file("doc.xml");
	xmltest::write_file(path, bytes);
	b.fullOk = b.full.parse(cstring(path), nullptr, order(), order(), cxml::kParserOld);
	cxml::deferral how;
	how.rootName = "doc";
	how.containerName = "items";
	// The children are handed to look in part: what is left out is still
	// checked as the whole build checks it.
	how.readChildren = {"q"};
	how.markedNames = {"m"};
	how.look = [&b, refuse](XMLNode* child, size_t position, bool) {
		EXPECT_EQ(position, b.looked);
		EXPECT_EQ(child->fName, "item");
		++b.looked;
		return !refuse;
	};
	b.deferredOk = b.lazy.parse_deferring(cstring(path), how);
	b.deferred = b.lazy.deferred_container() != nullptr;
	b.fullTree = b.full.root ? full_dump(b.full.root) : "null";
	b.deferredTree = b.lazy.root ? full_dump(b.lazy.root, &b.lazy) : "null";
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc a=\"1\">\n <first/>\n";

// The body of a child long enough to be built whole as the scan passes it:
// elements with attributes, text, mixed content and CDATA.
std::string long_body()
{
	std::string body;
	for (int i = 0; body.size() < cxml::kWholeMinBytes; ++i)
		body += "<p n=\"" + std::to_string(i) + "\" s='a&amp;b'>text &lt; " + std::to_string(i) +
			"</p>mixed<q/><![CDATA[<c>]]>\n";
	return body;
}

}  // namespace

TEST(XMLScan, ContainerChildren)
{
	struct row {
		const char* name;
		std::string text;
		std::vector<std::string> children;  // empty: refused
	};
	const std::vector<row> rows = {
		{"plain", "<doc><items><item/>\n <item a='>'>x</item></items></doc>", {"<item/>", "<item a='>'>x</item>"}},
		{"nested, markup inside", "<doc><x/><items k=\"v\"><item><i><!-- </item> --><![CDATA[</item>]]><?p ?></i></item>"
			"</items></doc>", {"<item><i><!-- </item> --><![CDATA[</item>]]><?p ?></i></item>"}},
		{"quotes hold slashes", "<doc><items><item b=\"/\">t</item></items></doc>", {"<item b=\"/\">t</item>"}},
		{"end tag with blanks", "<doc><items><item></item ></items ></doc>", {"<item></item >"}},
		{"no children", "<doc><items> </items></doc>", {}},
		{"empty container", "<doc><items/></doc>", {}},
		{"text between", "<doc><items><item/>x<item/></items></doc>", {}},
		{"comments between", "<doc><items> <!-- <item/> --><item/>\n<!--c--> <item/><!-- c --></items></doc>",
			{"<item/>", "<item/>"}},
		{"only comments", "<doc><items><!-- <item/> --></items></doc>", {}},
		{"comment of a control character", "<doc><items><item/><!-- \x01 --></items></doc>", {}},
		{"comment of a NUL", "<doc><items><item/><!-- " + std::string(1, '\0') + " --></items></doc>", {}},
		{"comment not ended", "<doc><items><item/><!-- c -></items></doc>", {}},
		{"doctype", "<!DOCTYPE doc><doc><items><item/></items></doc>", {}},
		{"other root", "<other><items><item/></items></other>", {}},
		{"second root", "<doc/><doc><items><item/></items></doc>", {}},
		{"deeper first", "<doc><a><items/></a><items><item/></items></doc>", {}},
		{"not ended", "<doc><items><item><i></item></items></doc>", {}},
		{"cut short", "<doc><items><item a=\"x", {}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		std::vector<std::string> got;
		xml_container_scan found;
		const bool ok = scan_container_children(r.text.data(), r.text.size(), "doc", "items",
			[&](size_t offset, size_t length) {
				got.push_back(r.text.substr(offset, length));
				return true;
			},
			found);
		EXPECT_EQ(ok, !r.children.empty());
		if (ok) {
			EXPECT_EQ(got, r.children);
			EXPECT_EQ(r.text.compare(found.contentEnd, 7, "</items"), 0);
			EXPECT_EQ(r.text[found.contentBegin - 1], '>');
		}
	}
	// A refusal of the caller ends the scan.
	const std::string text = "<doc><items><item/><item/></items></doc>";
	xml_container_scan found;
	int calls = 0;
	EXPECT_FALSE(scan_container_children(text.data(), text.size(), "doc", "items",
		[&](size_t, size_t) { return ++calls < 1; }, found));
	EXPECT_EQ(calls, 1);
}

TEST(XMLDeferred, TreeAsParseBuildsIt)
{
	struct row {
		const char* name;
		std::string text;
		bool deferred;
	};
	const std::vector<row> rows = {
		{"elements and attributes",
			kHead + "<items n=\"2\">\n  <item id=\"1\" v='a&amp;b'><p x=\"1\"/><q>t</q></item>\n  <item id=\"2\"/>\n"
				"  <item id=\"3\">text &lt; only</item>\n</items>\n<last k=\"v\">z</last>\n</doc>\n",
			true},
		{"mixed content, CDATA, instructions, comments",
			kHead + "<items><item>a<b/>c<![CDATA[<d>]]><?pi x?><!-- gone --></item><item><![CDATA[only]]></item>"
				"</items></doc>",
			true},
		{"repeated attributes and control characters",
			kHead + "<items><item k=\"1\" k=\"2\">\x01\x1f</item></items></doc>", true},
		{"line ends", std::string("<doc>\r\n<items>\r\n<item a=\"x\r\ny\">l\r\nm</item>\r\n</items></doc>"), true},
		{"no header", "<doc><items><item/></items></doc>", true},
		{"a long child among short ones",
			kHead + "<items><item id=\"1\"/>\n<item id=\"2\">" + long_body() + "</item><item id=\"3\">t</item>"
				"</items></doc>",
			true},
		{"a container that is text", "<doc><items>t</items></doc>", false},
		{"an encoding of its own",
			"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc><items><item>\xe9</item></items></doc>", false},
		{"comments among the children",
			kHead + "<items>\n <!-- one -->\n <item id=\"1\"/>\n <!-- two\n lines --> <!----><item id=\"2\">t</item>"
				"<!-- <item id=\"3\"/> --><!-- tab\tand \r\n line ends -->\n</items>\n<last/></doc>\n",
			true},
		{"a comment that holds markup and dashes", "<doc><items><item/><!-- <a> -- &amp; ]]> ?> --><item/></items></doc>",
			true},
		{"a comment of a control character", "<doc><items><item/><!-- \x01 --><item/></items></doc>", false},
		{"a comment of BEL and BS", "<doc><items><item/><!-- \x07\x08 --><item/></items></doc>", false},
		{"an instruction among the children", "<doc><items><item/><?pi x?><item/></items></doc>", false},
		{"the container's name met first inside another", "<doc><x items=\"1\"/><items><item/></items></doc>", false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		both b;
		parse_both(r.text, b);
		ASSERT_TRUE(b.fullOk) << b.full.err;
		EXPECT_TRUE(b.deferredOk);
		EXPECT_EQ(b.deferred, r.deferred);
		EXPECT_EQ(b.deferredTree, b.fullTree);
		EXPECT_EQ(b.lazy.processInfos.length(), b.full.processInfos.length());
	}
}

// A UTF-8 byte-order mark goes before the parse of the rest of the document;
// the children are left in the file behind it as without it. Other marks
// behind it have the whole tree built, whose parse says what it says.
TEST(XMLDeferred, ByteOrderMarks)
{
	struct row {
		const char* name;
		std::string text;
		bool deferred;
	};
	const std::vector<row> rows = {
		{"a byte-order mark", "\xEF\xBB\xBF<doc><items><item/></items></doc>", true},
		{"a byte-order mark and a header", "\xEF\xBB\xBF" + kHead + "<items><item id=\"1\">\xc3\xa9</item></items></doc>",
			true},
		{"a byte-order mark and a header of another encoding",
			"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc><items><item>\xc3\xa9</item></items></doc>",
			false},
		{"a byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF<doc><items><item/></items></doc>", false},
		{"a UTF-16 mark after a UTF-8 one", "\xEF\xBB\xBF\xFF\xFE<doc><items><item/></items></doc>", false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		both b;
		parse_both(r.text, b);
		EXPECT_EQ(b.deferredOk, b.fullOk);
		EXPECT_EQ(b.deferred, r.deferred);
		EXPECT_EQ(b.deferredTree, b.fullTree);
		EXPECT_EQ(b.lazy.err, b.full.err);
		EXPECT_EQ(b.lazy.errCode, b.full.errCode);
		EXPECT_EQ(b.lazy.processInfos.length(), b.full.processInfos.length());
	}
}

TEST(XMLDeferred, RefusedByTheCaller)
{
	both b;
	parse_both(kHead + "<items><item id=\"1\"/><item id=\"2\"/></items></doc>", b, true);
	EXPECT_TRUE(b.deferredOk);
	EXPECT_FALSE(b.deferred);
	EXPECT_EQ(b.looked, 1u);
	EXPECT_EQ(b.deferredTree, b.fullTree);
	EXPECT_EQ(b.lazy.build_deferred(0), nullptr);
}

TEST(XMLDeferred, ErrorsAsParseReportsThem)
{
	std::string open, close;
	for (int i = 0; i < 600; ++i) {
		open += "<d>";
		close += "</d>";
	}
	const std::vector<std::pair<const char*, std::string>> rows = {
		{"mismatch in a child", kHead + "<items>\n<item><a></b></item>\n</items></doc>"},
		{"child not ended", kHead + "<items>\n<item><a></item>\n</items></doc>"},
		{"error after the container", kHead + "<items><item/></items>\n<bad x=1/></doc>"},
		{"error before it", kHead + "<bad x=1/><items><item/></items></doc>"},
		{"NUL in a child", kHead + "<items><item>a" + std::string(1, '\0') + "b</item></items></doc>"},
		{"NUL in a comment between children",
			kHead + "<items><item/><!-- a" + std::string(1, '\0') + "b --><item/></items></doc>"},
		{"reference to NUL", kHead + "<items><item>&#0;</item></items></doc>"},
		{"too deep", kHead + "<items><item>" + open + close + "</item></items></doc>"},
		{"bad name below a child", kHead + "<items><item><p><b\xff/></p></item></items></doc>"},
		{"bad attribute name below a child", kHead + "<items><item><p><b a\xff=\"1\"/></p></item></items></doc>"},
		{"bad instruction below a child", kHead + "<items><item><p><?pi \xfe?></p></item></items></doc>"},
		{"bad name below a long child", kHead + "<items><item>" + long_body() + "<p><b\xff/></p></item></items></doc>"},
		{"too deep in a long child", kHead + "<items><item>" + long_body() + open + close + "</item></items></doc>"},
		{"bad attribute name below a long child",
			kHead + "<items><item>" + long_body() + "<p><b a\xff=\"1\"/></p></item></items></doc>"},
		{"bad instruction below a long child",
			kHead + "<items><item>" + long_body() + "<p><?pi \xfe?></p></item></items></doc>"},
		{"error after a long child", kHead + "<items><item>" + long_body() + "</item><item><a></b></item></items></doc>"},
	};
	for (const auto& [name, text] : rows) {
		SCOPED_TRACE(name);
		both b;
		parse_both(text, b);
		EXPECT_FALSE(b.fullOk);
		EXPECT_FALSE(b.deferredOk);
		EXPECT_FALSE(b.deferred);
		EXPECT_EQ(b.lazy.err, b.full.err);
		EXPECT_EQ(b.lazy.errLine, b.full.errLine);
		EXPECT_EQ(b.lazy.errCode, b.full.errCode);
	}
}

TEST(XMLDeferred, FileChangedAfterTheParse)
{
	xmltest::tempdir dir;
	const std::string path = dir.file("doc.xml");
	xmltest::write_file(path, "<doc><items><item id=\"1\"/></items></doc>");
	cxml doc(nullptr, true);
	cxml::deferral how{"doc", "items", {}, {}, [](XMLNode*, size_t, bool) { return true; }};
	ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
	ASSERT_NE(doc.deferred_container(), nullptr);
	EXPECT_EQ(doc.deferred_count(), 1u);
	XMLNode* again = doc.build_deferred(0);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->parent, doc.deferred_container());
	delete again;
	EXPECT_EQ(doc.build_deferred(1), nullptr);
	// Cut short, the file no longer holds the child: nothing is built.
	xmltest::write_file(path, "<doc>");
	EXPECT_EQ(doc.build_deferred(0), nullptr);
	doc.clean(true);
	EXPECT_EQ(doc.deferred_container(), nullptr);
	EXPECT_EQ(doc.build_deferred(0), nullptr);
}

// Handed to look, a child holds its attributes, its instructions and the
// children look reads, each whole; marked tells of a name anywhere in it.
TEST(XMLDeferred, WhatLookIsHanded)
{
	struct row {
		const char* name;
		std::string item;
		std::string handed;  // the child as look is handed it
		bool marked;
	};
	const std::vector<row> rows = {
		{"attributes and read children", "<item b=\"1\" a='2'>t<q x=\"1\">in<i/></q><p/><q/>u</item>",
			"item{00001001/134217984}(b{00101011/134217984}='1' a{00101011/134217984}='2' q{00001001/134217984}"
			"(x{00101011/134217984}='1' [!CDATA{00011001/134217984}='in' i{10001001/134217984} ) "
			"q{10001001/134217984} )",
			false},
		{"text only", "<item k=\"v\">some &amp; text</item>", "item{10001001/134217984}(k{00101010/0}='v' )", false},
		{"instruction kept, marked below", "<item><?q z?><p><m/></p></item>",
			"item{00001001/134217984}(q{30001001/134217984} )", true},
		{"marked attribute", "<item><p m=\"1\"/></item>", "item{00001001/134217984}", true},
		{"marked instruction", "<item><?m ?></item>", "item{00001001/134217984}(m{30001001/134217984} )", true},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		xmltest::tempdir dir;
		const std::string path = dir.file("doc.xml");
		xmltest::write_file(path, "<doc><items>" + r.item + "</items></doc>");
		std::string handed;
		bool marked = false;
		cxml doc(nullptr, true);
		cxml::deferral how{"doc", "items", {"q"}, {"m"}, [&](XMLNode* child, size_t, bool m) {
							   handed = full_dump(child);
							   marked = m;
							   return true;
						   }};
		ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
		EXPECT_EQ(handed, r.handed);
		EXPECT_EQ(marked, r.marked);
	}
}

// A long child is built once for look and the read: the first build hands
// it over, counted as a build from the file counts; later ones read the file.
TEST(XMLDeferred, LongChildHandedOverOnce)
{
	xmltest::tempdir dir;
	const std::string path = dir.file("doc.xml");
	const std::string text = "<doc><items><item id=\"1\">" + long_body() + "</item><item/></items></doc>";
	xmltest::write_file(path, text);
	cxml doc(nullptr, true);
	cxml::deferral how{"doc", "items", {"q"}, {"m"}, [](XMLNode*, size_t, bool) { return true; }};
	ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
	ASSERT_NE(doc.deferred_container(), nullptr);
	const long nodes0 = doc.get_node_counter(), lines0 = doc.lineno();
	XMLNode* first = doc.build_deferred(0);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->parent, doc.deferred_container());
	const long nodes1 = doc.get_node_counter(), lines1 = doc.lineno();
	XMLNode* again = doc.build_deferred(0);
	ASSERT_NE(again, nullptr);
	const std::string built = full_dump(first);
	EXPECT_EQ(built, full_dump(again));
	EXPECT_EQ(nodes1 - nodes0, doc.get_node_counter() - nodes1);
	EXPECT_EQ(lines1 - lines0, doc.lineno() - lines1);
	EXPECT_GT(nodes1, nodes0);
	delete first;
	delete again;
	// The kept child is the file as it was parsed; once handed over, the
	// file is read again.
	ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
	xmltest::write_file(path, "<doc>");
	XMLNode* kept = doc.build_deferred(0);
	ASSERT_NE(kept, nullptr);
	EXPECT_EQ(full_dump(kept), built);
	delete kept;
	EXPECT_EQ(doc.build_deferred(0), nullptr);
}

// A name is marked only when it is one of the names, also among names of
// the same first byte or length.
TEST(XMLDeferred, MarkedOnlyByWholeNames)
{
	const std::vector<std::pair<std::string, bool>> rows = {
		{"<p><ele/><elemx/><e/><elementz/></p>", false},
		{"<p><elem/></p>", true},
		{"<p tablestylez=\"1\" tablestyle=\"2\" mm=\"3\"/>", false},
		{"<p tablestyles=\"1\"/>", true},
		{"<p><?elements ?></p>", true},
		{"<p><?element ?><n/></p>", false},
		{"<p><q m=\"1\"/></p>", true},
	};
	for (const auto& [body, expected] : rows) {
		for (bool longChild : {false, true}) {
			SCOPED_TRACE(body + (longChild ? ", long" : ", short"));
			xmltest::tempdir dir;
			const std::string path = dir.file("doc.xml");
			xmltest::write_file(
				path, "<doc><items><item>" + body + (longChild ? long_body() : "") + "</item></items></doc>");
			bool marked = !expected;
			cxml doc(nullptr, true);
			cxml::deferral how{"doc", "items", {"q"}, {"elem", "elements", "m", "tablestyles"},
				[&](XMLNode*, size_t, bool m) {
					marked = m;
					return true;
				}};
			ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
			EXPECT_EQ(marked, expected);
		}
	}
}

// A long child is checked and marked by its whole build as a short one is
// by the walk beside its build for look.
TEST(XMLDeferred, LongChildMarkedAsShort)
{
	struct row {
		const char* name;
		std::string body;
		bool marked;
	};
	const std::vector<row> rows = {
		{"nothing marked", "<p a=\"1\"><?pi x?></p>", false},
		{"marked element below", "<p><r><m/></r></p>", true},
		{"marked attribute below", "<p><r m=\"1\"/></p>", true},
		{"marked instruction below", "<p><?m ?></p>", true},
		{"marked text only", "<p>m</p>", false},
	};
	for (const row& r : rows) {
		for (bool longChild : {false, true}) {
			SCOPED_TRACE(std::string(r.name) + (longChild ? ", long" : ", short"));
			xmltest::tempdir dir;
			const std::string path = dir.file("doc.xml");
			xmltest::write_file(path,
				"<doc><items><item>" + r.body + (longChild ? long_body() : "") + "</item></items></doc>");
			bool marked = !r.marked;
			cxml doc(nullptr, true);
			cxml::deferral how{"doc", "items", {"q"}, {"m"}, [&](XMLNode*, size_t, bool m) {
								   marked = m;
								   return true;
							   }};
			ASSERT_TRUE(doc.parse_deferring(cstring(path), how));
			EXPECT_EQ(marked, r.marked);
		}
	}
}
