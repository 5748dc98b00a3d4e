// Reading XML into node trees: tree building, header and DOCTYPE, encodings,
// errors, pre-replacements, replacements, dummies and the parser kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/cxml.h"
#include "xml/cxmlentities.h"
#include "xmltest_util.h"

using xmltest::dump;

namespace {

const std::string kTail = "\n\nError while reading xml data\n";

struct parsed {
	bool ok;
	std::string tree;
	std::string err;
	long errCode;
};

parsed parse_string(const std::string& text, cxmlentities* ents = nullptr, cxml::parse_type kind = cxml::kParserOld,
	const char* name = "/data/t.xml")
{
	cxml doc(ents, true);
	bool ok = doc.parse_text(cstring(text), name, kind);
	return {ok, dump(doc.root), std::string(doc.err), doc.errCode};
}

}  // namespace

TEST(XMLParse, TreeBuilding)
{
	struct row {
		const char* name;
		std::string input;
		std::string tree;
	};
	const std::vector<row> rows = {
		{"children", "<doc><b>x</b><c/></doc>", "-(doc(b:C='x' c:C))"},
		{"text only", "<a>hello</a>", "-(a:C='hello')"},
		{"empty", "<a/>", "-(a:C)"},
		{"attributes", "<r k=\"v\" n='1'/>", "-(r:C(@k='v' @n='1'))"},
		{"attributes and text", "<r k=\"v\">t</r>", "-(r:C='t'(@k='v'))"},
		{"indentation is not content", "<r>\n  <a>\n    <b>1</b>\n  </a>\n</r>\n", "-(r(a(b:C='1')))"},
		{"white space of a text-only element stays", "<r><a>  </a></r>", "-(r(a:C='  '))"},
		{"text keeps its line ends", "<r><a>x\r\n  y</a></r>", "-(r(a:C='x\n  y'))"},
		{"comments are not delivered", "<r><!-- c --><a/><!-- d --></r>", "-(r(a:C))"},
		{"comment splitting a text", "<a>x<!-- c -->y</a>", "-(a:C='xy')"},
		{"processing instructions", "<?xml-stylesheet href=\"s.css\"?><r><?pi some text?></r>",
			"-(xml-stylesheet:P[href=\"s.css\"] r(pi:P[some text]))"},
		{"CDATA only", "<r><a><![CDATA[x<y]]></a></r>", "-(r(a:C!='x<y'))"},
		{"text and CDATA", "<r><a>x<![CDATA[&]]>y</a></r>", "-(r(a:C!='x&y'))"},
		{"CDATA among elements", "<r><![CDATA[z]]>\n <a/></r>", "-(r!='z'(a:C))"},
		{"references", "<r>&lt;&amp;&gt;&quot;&apos;&#233;&#x20AC;</r>", "-(r:C='<&>\"'\xC3\xA9\xE2\x82\xAC')"},
		{"other entity references stay", "<r a='&nbsp;'>&nbsp;&unknown;</r>", "-(r:C='&nbsp;&unknown;'(@a='&nbsp;'))"},
		{"mixed content as document element", "<p>x<b/>y</p>", "-(p(#='x' b:C #='y'))"},
		{"mixed content below", "<r><p>Hello <b>world</b> and <i>more</i>!</p></r>",
			"-(r(p(#='Hello ' b:C='world' #=' and ' i:C='more' #='!')))"},
		{"mixed content starting with an element", "<r><p><b>1</b>, <![CDATA[<2>]]></p></r>",
			"-(r(p(b:C='1' #=', ' #!='<2>')))"},
		{"text before an instruction", "<r><a>x<?p i?>y</a></r>", "-(r(a(#='x' p:P[i] #='y')))"},
		{"white space before a CDATA section", "<r>\n <![CDATA[z]]></r>", "-(r:C!='\n z')"},
		{"text before an element, with attributes", "<r k='v'>t<b/></r>", "-(r(@k='v' #='t' b:C))"},
		{"a reference before an element", "<r>&amp;<b/>&lt;</r>", "-(r(#='&' b:C #='<'))"},
		{"white space and text around a comment", "<a> <!-- c -->x</a>", "-(a:C=' x')"},
		{"text and CDATA before an element", "<r>t<![CDATA[z]]><a/></r>", "-(r(#='t' #!='z' a:C))"},
		{"white space of a text-only element before indentation", "<r><a> </a>\n<b/></r>", "-(r(a:C=' ' b:C))"},
		{"several top-level elements", "<a/><b/>", "-(a:C b:C)"},
		{"namespaces are plain names", "<x:a xmlns:x='u'><x:b/></x:a>", "-(x:a(@xmlns:x='u' x:b:C))"},
		{"header only", "<?xml version=\"1.0\"?>", "-"},
		{"white space only", " \n\t ", "null"},
		{"comment only", "<!-- c -->", "null"},
		{"byte-order mark", "\xEF\xBB\xBF<a>x</a>", "-(a:C='x')"},
		{"control characters become markers", "<a>x\x03y\x1F\tz\x07</a>", "-(a:C='x[STYLE BREAK]y[ASCII_31]\tz\x07')"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		parsed p = parse_string(r.input);
		EXPECT_TRUE(p.ok) << p.err;
		EXPECT_EQ(p.tree, r.tree);
		EXPECT_EQ(p.errCode, 0);
	}
}

TEST(XMLParse, HeaderDoctypeAndCounters)
{
	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text("<?xml version=\"1.0\" standalone='yes'?>\n"
							   "<!DOCTYPE greeting SYSTEM \"hello.dtd\" [ <!ENTITY e \"expanded\"> ]>\n"
							   "<greeting><a>&e;</a><b>x</b><?p i?><c/></greeting>",
		"/data/g.xml", cxml::kParserOld));
	ASSERT_EQ(doc.processInfos.length(), 2);
	EXPECT_EQ(doc.processInfos.get_object(0)->key, "version");
	EXPECT_EQ(doc.processInfos.get_object(0)->value, "1.0");
	EXPECT_EQ(doc.processInfos.get_object(1)->key, "standalone");
	EXPECT_EQ(doc.processInfos.get_object(1)->value, "yes");
	// The DTD is kept as text; its entity is never expanded.
	EXPECT_EQ(doc.doctypeInfo.rootname, "greeting SYSTEM \"hello.dtd\" [ <!ENTITY e \"expanded\"> ]");
	EXPECT_EQ(doc.doctypeInfo.systemID, "");
	EXPECT_EQ(dump(doc.root), "-(greeting(a:C='&e;' b:C='x' p:P[i] c:C))");
	// Leaves: a, b and the instruction (c is an empty element, not a leaf).
	EXPECT_EQ(doc.lineno(), 3);
	EXPECT_EQ(doc.get_node_counter(), 3);
	EXPECT_TRUE(doc.fRapid);
	EXPECT_EQ(doc.root->encoding, kCFStringEncodingUTF8);
	XMLNode* a = doc.root->find_subnode("a");
	EXPECT_EQ(a->ucl, unicode_utf8);
	EXPECT_EQ(a->path(), "greeting.a");

	// A document without header and DOCTYPE keeps neither.
	ASSERT_TRUE(doc.parse_text("<a/>", "/data/g.xml", cxml::kParserOld));
	EXPECT_EQ(doc.processInfos.length(), 0);
	EXPECT_EQ(doc.doctypeInfo.rootname, "");
	EXPECT_EQ(doc.err, "");
}

TEST(XMLParse, EncodingsBecomeUTF8)
{
	struct row {
		const char* name;
		std::string input;
		std::string tree;
		const char* declared;  // the encoding pseudo-attribute after reading; null: none
	};
	const std::vector<row> rows = {
		{"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a k='\xE9'>caf\xE9 \xFF</a>",
			"-(a:C='caf\xC3\xA9 \xC3\xBF'(@k='\xC3\xA9'))", "UTF-8"},
		{"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><a>\x80 \x93q\x94</a>",
			"-(a:C='\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D')", "UTF-8"},
		{"UTF-16LE with mark", std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18), "-(a:C='\xC3\xA9')", nullptr},
		{"UTF-16BE without mark", std::string("\0<\0?\0x\0m\0l\0 \0?\0>\0<\0a\0/\0>", 24), "-(a:C)", nullptr},
		{"utf-8 stays", "<?xml version='1.0' encoding='utf-8'?><a>\xC3\xA9</a>", "-(a:C='\xC3\xA9')", "utf-8"},
		{"UTF-16 named in 8-bit text", "<?xml version='1.0' encoding='UTF-16'?><a>\xC3\xA9</a>", "-(a:C='\xC3\xA9')",
			"UTF-8"},
		{"UTF-8 mark outweighs the header", "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>",
			"-(a:C='\xC3\xA9')", "UTF-8"},
		{"header target in capitals", "<?XML version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>", "-(a:C='\xC3\xA9')",
			"UTF-8"},
		{"header after white space", "\n <?xml version='1.0' encoding='latin1'?><a>\xE9</a>", "-(a:C='\xC3\xA9')",
			"UTF-8"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		cxml doc(nullptr, true);
		ASSERT_TRUE(doc.parse_text(cstring(r.input), "/d/e.xml",
			cxml::kParserOld))
			<< doc.err;
		EXPECT_EQ(dump(doc.root), r.tree);
		EXPECT_EQ(doc.root->ucl, unicode_utf8);
		cstring enc;
		clist_iterator<cxml::procinfo> it(&doc.processInfos);
		for (cxml::procinfo* p = it.first(); p; p = it.next()) {
			if (p->key == "encoding")
				enc = p->value;
		}
		EXPECT_EQ(enc, r.declared ? r.declared : "");
	}
}

TEST(XMLParse, Errors)
{
	struct row {
		const char* name;
		std::string input;
		std::string errStart;  // err after the file name
		std::string near;      // the text after "Near", when the error has a position
	};
	std::string deep;
	for (int i = 0; i < 600; ++i)
		deep += "<e>";
	for (int i = 0; i < 600; ++i)
		deep += "</e>";
	const std::vector<row> rows = {
		{"mismatched end tag", "<a><b></a>", "Error while reading XML :  Start-end tags mismatch", "a>"},
		{"unclosed element", "<a>text", "Error while reading XML :  Start-end tags mismatch", ""},
		{"bad attribute", "<a x=1/>", "Error while reading XML :  Error parsing element attribute", "1/>"},
		{"NUL byte", std::string("<a>x\0y</a>", 10), "Error while reading XML :  NUL byte in the XML data", "y</a>"},
		{"text outside the document element", "<a/>trailing", "Error while reading XML :  Text outside the document element",
			"trailing"},
		{"plain text", "abc", "Error while reading XML :  Text outside the document element", "abc"},
		{"unknown encoding", "<?xml version='1.0' encoding='x-none'?><a/>",
			"Error while reading XML :  Unsupported encoding 'x-none'", std::string()},
		{"encoding name with other characters", "<?xml version='1.0' encoding='windows-1\xFF" "252'?><a/>",
			"Error while reading XML :  Unsupported encoding 'windows-1\xFF" "252'", std::string()},
		{"byte not in the encoding", "<?xml version='1.0' encoding='US-ASCII'?><a>\xE9</a>",
			"Error while reading XML :  Invalid byte sequence for the encoding 'US-ASCII'", "\xE9</a>"},
		{"nested too deeply", deep, "Error while reading XML :  nesting deeper than 512", ""},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		cxml doc(nullptr, true);
		EXPECT_FALSE(doc.parse_text(cstring(r.input), "/in/bad.xml",
			cxml::kParserOld));
		EXPECT_EQ(doc.errCode, 1109);
		std::string expected = "bad.xml\n\n" + r.errStart;
		EXPECT_EQ(std::string(doc.err).substr(0, expected.size()), expected);
		if (!r.near.empty()) {
			std::string near = "\n\nNear\n\n" + r.near;
			EXPECT_NE(std::string(doc.err).find(near), std::string::npos) << doc.err;
		}
		EXPECT_EQ(std::string(doc.err).substr(doc.err.size() - kTail.size()), kTail);
		// No tree is built from a text with an error.
		EXPECT_TRUE(doc.root == nullptr || doc.root->fChildren == nullptr);
	}

	// The "Near" text is at most 511 bytes.
	cxml doc(nullptr, true);
	std::string longText = "<a></b>" + std::string(2000, 'x');
	EXPECT_FALSE(doc.parse_text(cstring(longText), "/in/bad.xml", cxml::kParserOld));
	size_t near = doc.err.find("\n\nNear\n\n");
	ASSERT_NE(near, std::string::npos);
	EXPECT_EQ(doc.err.size() - near - 8 - kTail.size(), 511u);

	// An empty text fails without a message of its own.
	EXPECT_FALSE(doc.parse_text(cstring(), "/in/bad.xml", cxml::kParserOld));
	EXPECT_EQ(doc.err, "\n\nError while reading xml data\n");
	EXPECT_EQ(doc.errCode, 0);
}

// The parser works in the text itself (escapes, line ends); an error found
// afterwards still names the line and shows the text as it was given, for a
// text and for a file.
TEST(XMLParse, ErrorShowsTheTextAsGiven)
{
	const std::string input = "<a t='x&amp;y'>\r\n<b>&lt;&lt;&lt;\r\n</a>";
	cxml doc(nullptr, true);
	EXPECT_FALSE(doc.parse_text(cstring(input), "/in/bad.xml", cxml::kParserOld));
	EXPECT_EQ(doc.errLine, 3);
	EXPECT_NE(std::string(doc.err).find("\n\nNear\n\na>"), std::string::npos) << doc.err;

	xmltest::tempdir dir;
	xmltest::write_file(dir.file("crlf.xml"), input);
	cxml fromFile(nullptr, true);
	EXPECT_FALSE(fromFile.parse(cstring(dir.file("crlf.xml")), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_EQ(fromFile.errLine, 3);
	EXPECT_EQ(std::string(fromFile.err).substr(std::string(fromFile.err).find("Near")),
		std::string(doc.err).substr(std::string(doc.err).find("Near")));
}

// A large document gives the memory of its converted text back while its
// tree is built: every part of the tree is still read right, mixed content
// and attributes late in the text included, and an error found late in the
// conversion still names its line.
TEST(XMLParse, LargeDocumentReadWhole)
{
	const int kItems = 60000;  // about 9 MB of text
	std::string text = "<list n='1'>\n";
	for (int i = 0; i < kItems; ++i) {
		text += "  <item id='" + std::to_string(i) + "' note='a note long enough to need its own memory'>";
		text += "<name>item &amp; " + std::to_string(i) + "</name><p>before <b>bold</b> after</p></item>\n";
	}
	text += "</list>";
	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text(cstring(text), "/data/big.xml", cxml::kParserOld)) << doc.err;
	XMLNode* list = doc.root->fChildren->get_object(0);
	ASSERT_EQ(list->fChildren->length(), kItems + 1);
	clist_iterator<XMLNode> it(list->fChildren);
	int i = -1;
	for (XMLNode* item = it.first(); item; item = it.next(), ++i) {
		if (i < 0)
			continue;
		const std::string expected = "item(@id='" + std::to_string(i) +
			"' @note='a note long enough to need its own memory' name:C='item & " + std::to_string(i) +
			"' p(#='before ' b:C='bold' #=' after'))";
		if (dump(item) != expected) {
			ADD_FAILURE() << "item " << i << ": " << dump(item);
			break;
		}
	}

	std::string deep = text.substr(0, text.size() - 7) + "<e>";
	for (int i = 0; i < 600; ++i)
		deep += "<e>";
	for (int i = 0; i < 601; ++i)
		deep += "</e>";
	deep += "</list>";
	const long line = 2 + kItems;
	cxml bad(nullptr, true);
	EXPECT_FALSE(bad.parse_text(cstring(deep), "/data/big.xml", cxml::kParserOld));
	EXPECT_EQ(bad.errLine, line);
	EXPECT_NE(std::string(bad.err).find("\n\nNear\n\ne>"), std::string::npos) << bad.err.substr(0, 200);
}

// A document shorter than the steps in which a large one gives its text
// back keeps its parsed nodes until the tree is built; a large one drops
// each converted node at once. Both build the same tree and report the
// same errors: each piece is read once alone and once with a comment after
// it that makes the text large.
TEST(XMLParse, SmallAndLargeDocumentsBuildAlike)
{
	std::string deep;
	for (int i = 0; i < 600; ++i)
		deep += "<e>";
	for (int i = 0; i < 600; ++i)
		deep += "</e>";
	// Elements of many children: values, empty elements, text pieces and
	// instructions among containers, the children past the first few
	// dropped at once.
	std::string many = "<r>";
	std::string mixed = "<p>";
	for (int i = 0; i < 80; ++i) {
		const std::string n = std::to_string(i);
		many += "<v>" + n + "</v><w/>\n<?p " + n + "?>" + (i % 7 == 0 ? "<s><t>" + n + "</t></s>" : "");
		mixed += "t" + n + "<b>" + n + "</b><![CDATA[" + n + "]]>";
	}
	many += "</r>";
	mixed += "</p>";
	const std::vector<std::string> pieces = {
		many,
		mixed,
		many + "<bad\x01name/>",
		"<a x='1' y='2'>t</a><b/><c></c>",
		"<p>before <b>bold</b> after<![CDATA[c]]> tail</p><q><![CDATA[x]]><r>1</r></q>",
		"<?pi data?><c><?q r?><d>v</d></c>",
		"<d k='1' k='2'>w</d>",
		"<r><s><t>1</t><u>2</u></s>\n  <s><t>3</t><w/></s></r><r n='2'><s><t>4</t></s></r>",
		"<m>a &amp; b<n>c</n></m>",
		"<f><g>1</g></f><bad\x01name/>",
		"<h><i>1</i></h>" + deep,
	};
	const std::string padding(5 << 20, 'p');
	for (const std::string& piece : pieces) {
		SCOPED_TRACE(piece.substr(0, 80));
		const std::string small = "<list>" + piece + "</list>";
		const std::string large = "<list>" + piece + "<!--" + padding + "--></list>";
		cxml one(nullptr, true);
		cxml other(nullptr, true);
		const bool okOne = one.parse_text(cstring(small), "/data/s.xml", cxml::kParserOld);
		const bool okOther = other.parse_text(cstring(large), "/data/s.xml", cxml::kParserOld);
		EXPECT_EQ(okOne, okOther);
		EXPECT_EQ(dump(one.root), dump(other.root));
		EXPECT_EQ(one.errLine, other.errLine);
		EXPECT_EQ(one.get_node_counter(), other.get_node_counter());
		EXPECT_EQ(std::string(one.err).substr(0, 60), std::string(other.err).substr(0, 60));
	}
}

TEST(XMLParse, Files)
{
	xmltest::tempdir dir;
	cxml doc(nullptr, true);

	// A syntax error names the file.
	xmltest::write_file(dir.file("broken.xml"), "<a>\n<b></a>");
	EXPECT_FALSE(doc.parse(cstring(dir.file("broken.xml")), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_EQ(doc.errCode, 1109);
	EXPECT_EQ(std::string(doc.err).rfind("broken.xml\n\nError while reading XML :  Start-end tags mismatch\n\nNear\n\n", 0),
		0u)
		<< doc.err;

	EXPECT_FALSE(doc.parse(cstring(dir.file("missing.xml")), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_EQ(doc.err, "\n\nFile not found.\n\nError while reading xml data\n");
	EXPECT_EQ(doc.errCode, 0);

	EXPECT_FALSE(doc.parse(cstring(dir.path()), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_EQ(doc.err, "\n\nPath must not point to a folder.\n\nError while reading xml data\n");

	xmltest::write_file(dir.file("empty.xml"), "");
	EXPECT_FALSE(doc.parse(cstring(dir.file("empty.xml")), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_EQ(doc.err, "\n\nError while reading xml data\n");

	// A NUL byte does not cut the text short: the rest is not silently lost.
	std::string withNul = "<a>" + std::string(1500, 'x') + std::string(1, '\0') + "y</a>";
	xmltest::write_file(dir.file("nul.xml"), withNul);
	EXPECT_FALSE(doc.parse(cstring(dir.file("nul.xml")), nullptr, order(), order(), cxml::kParserOld));
	EXPECT_NE(doc.err.find("NUL byte in the XML data"), std::string::npos);

	// A large file is read whole.
	std::string big = "<r>";
	for (int i = 0; i < 5000; ++i)
		big += "<i n='" + std::to_string(i) + "'>v</i>";
	big += "</r>";
	xmltest::write_file(dir.file("big.xml"), big);
	ASSERT_TRUE(doc.parse(cstring(dir.file("big.xml")), nullptr, order(), order(), cxml::kParserOld)) << doc.err;
	EXPECT_EQ(doc.root->fChildren->get_object(0)->fChildren->length(), 5000);
	EXPECT_EQ(doc.lineno(), 5000);
	EXPECT_EQ(doc.fPath, cstring(dir.file("big.xml")));

	// The XPath kind builds a pugixml document and no tree.
	EXPECT_TRUE(doc.parse(cstring(dir.file("big.xml")), nullptr, order(), order(), cxml::kParserPugi));
	EXPECT_EQ(doc.root, nullptr);
	EXPECT_NE(doc.pugiDoc, nullptr);
	EXPECT_FALSE(doc.parse(cstring(dir.file("broken.xml")), nullptr, order(), order(), cxml::kParserPugi));
	EXPECT_EQ(doc.pugiDoc, nullptr);
	EXPECT_EQ(doc.err, "Start-end tags mismatch\n\nError while reading xml data\n");

	// Downloads need the connection layer, which is not part of this build:
	// the document answers as for a connection that is not logged in and
	// never touches the (opaque) connection object.
	database* connection = reinterpret_cast<database*>(&doc);
	EXPECT_FALSE(doc.parse("id", connection, order(), order(), cxml::kParserOld));
	EXPECT_EQ(doc.err, "\n\nService not connected.\n\nError while reading xml data\n");
}

TEST(XMLParse, OptimizedKindReadsEscapedTaggedText)
{
	const std::string input = "<a k='&lt;0x00E4&gt;'>&lt;0x00E4&gt;&lt;0X20AC&gt;&lt;0xD83D&gt;&lt;0xDE00&gt;"
							  "&lt;0x0000&gt;&lt;0x00e4&gt;&lt;0xDC00&gt;</a>";
	parsed fixed = parse_string(input, nullptr, cxml::kParserFixed);
	ASSERT_TRUE(fixed.ok) << fixed.err;
	EXPECT_EQ(fixed.tree,
		"-(a:C='\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80<0x0000><0x00e4>\xEF\xBF\xBD'(@k='\xC3\xA4'))");
	parsed classic = parse_string("<a>&lt;0x00E4&gt;</a>", nullptr, cxml::kParserOld);
	EXPECT_EQ(classic.tree, "-(a:C='<0x00E4>')");
}

// The text of an element of one text piece is taken as it stands; split
// into pieces (here by a comment, which is not kept) it is joined again, and
// both give the same content, with and without replacements.
TEST(XMLParse, OneTextPieceReadsAsSeveral)
{
	cxmlentities ents;
	ents.insert(new cxmlentity(cxmlentity::replacer, "@FILE@", "$NAME", ""));
	ents.insert(new cxmlentity(cxmlentity::replacer, "@L@", "line $LINE", ""));
	const std::vector<std::pair<std::string, std::string>> splits = {
		{"x", "y"},
		{"  ", "\t "},
		{"&lt;a&gt;", "&amp;&#233;"},
		{"\xC3\xA9t\xC3\xA9 ", "long text of more than sixteen bytes"},
		{"@FILE@ and ", "@L@"},
		{"@FI", "LE@"},
	};
	for (cxmlentities* e : {static_cast<cxmlentities*>(nullptr), &ents}) {
		for (const auto& [first, second] : splits) {
			SCOPED_TRACE(first + "|" + second + (e ? " replacing" : ""));
			const std::string attrs = " k='v'";
			parsed whole = parse_string("<r><a" + attrs + ">" + first + second + "</a><b/></r>", e);
			parsed pieces = parse_string("<r><a" + attrs + ">" + first + "<!-- c -->" + second + "</a><b/></r>", e);
			ASSERT_TRUE(whole.ok) << whole.err;
			ASSERT_TRUE(pieces.ok) << pieces.err;
			// A replacement never spans two pieces.
			if (first == "@FI" && e) {
				EXPECT_EQ(pieces.tree, "-(r(a:C='@FILE@'(@k='v') b:C))");
			} else {
				EXPECT_EQ(whole.tree, pieces.tree);
			}
		}
	}
	ents.clear(true);
}

// Names and instruction texts are refused for a byte XML cannot hold and
// taken for every other, whether they hold printable ASCII only or not, and
// wherever the byte stands.
TEST(XMLParse, NameAndInstructionBytes)
{
	const std::string longBody(20, 'x');
	for (int b = 1; b < 0x100; ++b) {
		const auto u = static_cast<unsigned char>(b);
		const std::string byte(1, static_cast<char>(u));
		// Tab, line feed and carriage return stand in XML; the other
		// control characters but BEL and BS become markers first; a lone
		// byte from 0x80 on is no UTF-8.
		const bool held = (u >= 0x20 && u < 0x80) || u == '\t' || u == '\n' || u == '\r';
		const bool marked = u < 0x20 && !held && u != 0x07 && u != 0x08;
		for (const std::string& body : {"x" + byte + "y", longBody + byte, byte + longBody}) {
			SCOPED_TRACE(std::to_string(b) + " in " + std::to_string(body.size()));
			cxml doc(nullptr, true);
			const bool ok = doc.parse_text(cstring("<a><?p " + body + "?></a>"), "/data/c.xml", cxml::kParserOld);
			EXPECT_EQ(ok, held || marked) << doc.err;
			if (!ok) {
				EXPECT_NE(std::string(doc.err).find("Processing instruction with a character XML cannot hold"),
					std::string::npos)
					<< doc.err;
			}
		}
	}
	// Characters of more than one byte are held in names and instructions.
	parsed wide = parse_string("<r\xC3\xA9 \xE2\x82\xACk='1'><?p\xC3\xA9 a\xF0\x9F\x98\x80" "b?></r\xC3\xA9>");
	EXPECT_TRUE(wide.ok) << wide.err;
	EXPECT_EQ(wide.tree, "-(r\xC3\xA9(@\xE2\x82\xACk='1' p\xC3\xA9:P[a\xF0\x9F\x98\x80" "b]))");
	// A character XML cannot hold (U+FFFE) is refused also after printable
	// bytes.
	parsed bad = parse_string("<abcdefgh\xEF\xBF\xBE/>");
	EXPECT_FALSE(bad.ok);
	EXPECT_NE(bad.err.find("Name with a character XML cannot hold"), std::string::npos) << bad.err;

	// Wherever a character stands in an element's or an attribute's name,
	// and whatever follows the name in the document: a name of printable
	// ASCII is kept whole, one with a character XML holds too, one with a
	// character it cannot hold is refused.
	struct inner {
		const char* bytes;
		bool held;
	};
	const inner inners[] = {{"", true}, {"\xC3\xA9", true}, {"\xEF\xBF\xBE", false}};
	for (const inner& in : inners) {
		for (size_t before = 0; before <= 18; ++before) {
			for (size_t after = 0; after <= 10; ++after) {
				const std::string name = "n" + std::string(before, 'b') + in.bytes + std::string(after, 'a');
				SCOPED_TRACE(name);
				for (const bool asAttribute : {false, true}) {
					const parsed p = asAttribute ? parse_string("<r " + name + "='1'/>")
												 : parse_string("<r><" + name + "/></r>");
					EXPECT_EQ(p.ok, in.held) << p.err;
					if (!in.held) {
						EXPECT_NE(p.err.find("Name with a character XML cannot hold"), std::string::npos) << p.err;
						continue;
					}
					EXPECT_EQ(p.tree, asAttribute ? "-(r:C(@" + name + "='1'))" : "-(r(" + name + ":C))");
				}
			}
		}
	}
}

TEST(XMLParse, PrereplacementsAndReplacements)
{
	cxmlentities ents;
	ents.insert(new cxmlentity(cxmlentity::prereplacer, "OLD", "NEW", ""));
	ents.insert(new cxmlentity(cxmlentity::prereplacer, "<gone/>", "", "/other/file.xml"));
	ents.insert(new cxmlentity(cxmlentity::replacer, "@FILE@", "$NAME in $PATH", ""));
	ents.insert(new cxmlentity(cxmlentity::replacer, "@L@", "line $LINE", "/data/t.xml"));
	ents.insert(new cxmlentity(cxmlentity::replacer, "@X@", "never", "/other/file.xml"));

	parsed p = parse_string("<r k='@L@'><a>OLD @FILE@</a><gone/><b>@L@ @X@</b><c><![CDATA[@L@]]></c>"
							"<d>@L@</d></r>",
		&ents);
	ASSERT_TRUE(p.ok) << p.err;
	EXPECT_EQ(p.tree, "-(r(@k='line 0' a:C='NEW t.xml in /data' gone:C b:C='line 1 @X@' c:C!='@L@' d:C='line 3'))");
	EXPECT_EQ(ents.get_object(2)->get_local_replace(), "t.xml in /data");

	// The entities file itself is not pre-replaced; control characters are.
	parsed own = parse_string("<a>OLD\x04</a>", &ents, cxml::kParserOld, "/data/xentities.xml");
	EXPECT_EQ(own.tree, "-(a:C='OLD[MISSING FOOTNOTE]')");
	ents.clear(true);
}

TEST(XMLParse, Dummies)
{
	cxmlentities ents;
	ents.insert(new cxmlentity(cxmlentity::dummy, 3, "", "products.product", "id", "dummycounter", 1));
	ents.insert(new cxmlentity(cxmlentity::dummy, -1, "", "x.products.product", "key", "name sku", 1));
	ents.insert(new cxmlentity(cxmlentity::dummy, -1, "", "products.product", "hash", "#sku", 0));
	ents.insert(new cxmlentity(cxmlentity::dummy, -1, "", "products.product", "fixed", "@const", 1));
	ents.insert(new cxmlentity(cxmlentity::dummy, 1, "", "products", "line", "lineno", 1));
	ents.insert(new cxmlentity(cxmlentity::dummy, 2, "", "product", "never", "nodecounter", 1));
	ents.insert(new cxmlentity(cxmlentity::dummy, 6, "/other.xml", "products.product", "never2", "p", 1));

	parsed p = parse_string("<products>"
							"<product><sku>S1</sku></product>"
							"<product/>"
							"<product>text</product>"
							"<product><id>own</id><name>N</name></product>"
							"</products>",
		&ents);
	ASSERT_TRUE(p.ok) << p.err;
	EXPECT_EQ(p.tree,
		"-(products("
		"product(sku:C='S1' id='1' key='" + std::string(cstring(cstring("S1").hashpjw())) + "' hash='S1' fixed='const') "
		"product:C(id='2' key hash fixed='const') "
		"product:C='text' "
		"product(id:C='own' name:C='N' key='" + std::string(cstring(cstring("N").hashpjw())) + "' hash fixed='const') "
		"line='4'))");

	// Dummies are closed; their writable flag comes from the definition.
	cxml doc(&ents, true);
	ASSERT_TRUE(doc.parse_text("<products><product/></products>", "/data/t.xml", cxml::kParserOld));
	XMLNode* product = doc.root->find_subnode("product");
	XMLNode* id = product->find_subnode("id");
	ASSERT_NE(id, nullptr);
	EXPECT_TRUE(id->closed);
	EXPECT_TRUE(id->writable);
	EXPECT_FALSE(product->find_subnode("hash")->writable);
	// Every child is closed, so the product itself is the node to report.
	EXPECT_EQ(product->find_errnode(), product);
	EXPECT_EQ(id->find_errnode(), nullptr);
	ents.clear(true);

	// Time stamps.
	cxmlentities times;
	times.insert(new cxmlentity(cxmlentity::dummy, 4, "", "a", "tick", "tick", 1));
	times.insert(new cxmlentity(cxmlentity::dummy, 5, "", "a", "now", "now", 1));
	cxml tdoc(&times, true);
	ASSERT_TRUE(tdoc.parse_text("<a/>", "/data/t.xml", cxml::kParserOld));
	EXPECT_EQ(tdoc.root->find_subnode("tick")->content.size(), 14u);
	EXPECT_EQ(tdoc.root->find_subnode("now")->content.size(), 19u);
	times.clear(true);
}

TEST(XMLParse, EnteredHookAndLeft)
{
	struct counter : service {
		long entered = 0;
		SInt32 count(void* caller, void* node)
		{
			EXPECT_NE(caller, nullptr);
			if (static_cast<XMLNode*>(node)->type == XMLNode::kNormal)
				++entered;
			return 1;
		}
	};
	counter c;
	cxml doc(nullptr, true);
	doc.entered_order = order(&c, &counter::count);
	doc.left_order = order(&c, &counter::count);
	ASSERT_TRUE(doc.parse_text("<r><?pi x?><a>1</a></r>", "/d.xml", cxml::kParserOld));
	// Leaves are kContent nodes and instructions: the hook sees no kNormal.
	EXPECT_EQ(c.entered, 0);
	XMLNode* extra = new XMLNode("x", XMLNode::kNormal);
	doc.root->fChildren->get_object(0)->insert_child(extra);
	doc.entered(extra);
	EXPECT_EQ(c.entered, 1);
	// left: the order answers 1, so the node leaves the tree and is deleted.
	doc.left(extra);
	EXPECT_EQ(dump(doc.root), "-(r(pi:P[x] a:C='1'))");
	doc.left(new XMLNode("c", XMLNode::kContent));
	doc.left(nullptr);
}

TEST(XMLEntities, Queries)
{
	cxmlentities ents;
	EXPECT_FALSE(ents.has_placeholderrel(5));
	EXPECT_TRUE(cxmlentities::classid_maps(nullptr, 0, 5));
	EXPECT_TRUE(cxmlentities::classid_maps(nullptr, 7, 7));
	EXPECT_FALSE(cxmlentities::classid_maps(nullptr, 7, 8));
	ents.insert(new cxmlentity(cxmlentity::placeholderreltype, 12, "s", "r"));
	cxmlentity* map = new cxmlentity(7, cxmlentity::classmap);
	map->insert_classid(8);
	map->insert_classid(9);
	ents.insert(map);
	ents.insert(new cxmlentity(cxmlentity::coltype, "price", "float", ""));
	EXPECT_TRUE(ents.has_placeholderrel(12));
	EXPECT_FALSE(ents.has_placeholderrel(0));
	EXPECT_TRUE(cxmlentities::classid_maps(&ents, 7, 9));
	EXPECT_FALSE(cxmlentities::classid_maps(&ents, 7, 10));
	cxmlentity* col = ents.get_object(2);
	EXPECT_EQ(col->get_attr(), "price");
	EXPECT_EQ(col->get_coltype(), "float");
	EXPECT_EQ(col->get_search(), "");
	EXPECT_EQ(map->get_coltype(), "string");
	EXPECT_EQ(ents.get_object(0)->get_search(), "s");
	ents.clear(true);
}

// A control character is found wherever it stands in the text (the search
// tests several bytes at once), and only the marked ones change the text;
// bytes above 0x7F never count as one.
TEST(XMLParse, ControlMarkersAtEveryPosition)
{
	cxml doc(nullptr, true);
	// Lengths with blocks of several words, single words and single bytes
	// behind them; a kept control character (a tab) may stand in front.
	for (const size_t len : {19, 70, 150}) {
		for (int c = 1; c < 0x20; ++c) {
			const bool kept = c == 0x07 || c == 0x08 || c == '\t' || c == '\n' || c == '\r';
			for (size_t at = 0; at < len; ++at) {
				for (const bool tab : {false, true}) {
					std::string bytes(len, '\x9f');
					if (tab && at > 0)
						bytes[at / 2] = '\t';
					bytes[at] = static_cast<char>(c);
					cstring text(bytes);
					const cstring before = text;
					doc.prereplace(text);
					EXPECT_EQ(text == before, kept) << c << " at " << at << " of " << len;
				}
			}
		}
	}
	cstring high(std::string("\x80\xa0\xff\x7f\x20\x9f\xe0\xc0\x81"));
	const cstring before = high;
	doc.prereplace(high);
	EXPECT_EQ(high, before);
}
