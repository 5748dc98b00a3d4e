// Writing node trees and documents, escaping, and the blank markers.

#include <gtest/gtest.h>

#include "base/corestate.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "services/coreservices.h"
#include "xml/cxml.h"
#include "test_xmlstatement_util.h"
#include "xmltest_util.h"

namespace {

const std::string kFixtures = std::string(VOMRA_FIXTURES) + "/xml/";

std::string file_form(XMLNode* n, const xmltest::tempdir& dir)
{
	std::string path = dir.file("node.out");
	cfile f{cstring(path)};
	EXPECT_EQ(f.open(2, true, false), 0);
	n->write(&f, 0, true, false);
	f.close();
	return xmltest::read_file(path);
}

std::string string_form(XMLNode* n, bool compact = false)
{
	cstring out;
	n->write(out, 0, true, compact);
	return out;
}

// The document element of a parsed text, detached from nothing: the tree
// stays the document's.
XMLNode* parse_element(cxml& doc, const std::string& text)
{
	EXPECT_TRUE(doc.parse_text(cstring(text), "/data/w.xml", cxml::kParserOld)) << doc.err;
	return doc.root ? doc.root->fChildren->get_object(0) : nullptr;
}

}  // namespace

TEST(XMLWrite, FixtureRoundTrip)
{
	struct row {
		const char* input;
		const char* expected;
	};
	const std::vector<row> rows = {
		{"catalog.xml", "catalog.expected.xml"},
		{"latin1.xml", "latin1.expected.xml"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.input);
		xmltest::tempdir dir;
		cxml doc(nullptr, true);
		ASSERT_TRUE(doc.parse(cstring(kFixtures + r.input), nullptr, order(), order(), cxml::kParserOld)) << doc.err;
		std::string expected = xmltest::read_file(kFixtures + r.expected);
		EXPECT_EQ(std::string(doc.document_text()), expected);
		std::string out = dir.file("sub/folder/out.xml");
		EXPECT_EQ(doc.write(cstring(out), true, nullptr, cstring()), 0);
		EXPECT_EQ(xmltest::read_file(out), expected);

		// What was written reads back to the same text.
		cxml again(nullptr, true);
		ASSERT_TRUE(again.parse(cstring(out), nullptr, order(), order(), cxml::kParserOld)) << again.err;
		EXPECT_EQ(std::string(again.document_text()), expected);
	}

	// Typed attributes of the fixture.
	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse(cstring(kFixtures + "catalog.xml"), nullptr, order(), order(), cxml::kParserOld));
	XMLNode* catalog = doc.root->find_subnode("catalog");
	attribute* color = catalog->find_attr("color");
	ASSERT_NE(color, nullptr);
	EXPECT_EQ(color->type, attribute::kLong);
	EXPECT_EQ(color->Long, 0xFF0000);
	EXPECT_EQ(color->getValueAsString(), "#FF0000");
	XMLNode* item = doc.root->find_subnode("item");
	EXPECT_EQ(item->find_attr("price")->type, attribute::kDouble);
	EXPECT_EQ(item->find_attr("unit")->type, attribute::kString);
	EXPECT_EQ(item->find_attr("flag")->type, attribute::kString);
	EXPECT_EQ(item->find_attr("say")->String, "\"hi\"");

	// String forms of a subtree.
	EXPECT_EQ(string_form(item), "<item id=\"1\" price=\"12.50\" unit=\"12px\" flag=\"true\" say=\"&quot;hi&quot;\">\n"
								 " <name>Tea</name>\n"
								 " <?render mode=\"fast\"?>\n"
								 " <empty/>\n"
								 "</item>");
	EXPECT_EQ(string_form(item, true), "<item id=\"1\" price=\"12.50\" unit=\"12px\" flag=\"true\" say=\"&quot;hi&quot;\">"
									   "<name>Tea</name>\n <?render mode=\"fast\"?><empty/></item>");
}

TEST(XMLWrite, NodeForms)
{
	xmltest::tempdir dir;
	cxml doc(nullptr, true);

	XMLNode* a = parse_element(doc, "<a>x</a>");
	EXPECT_EQ(std::string(doc.document_text()), "<?xml version=\"1.0\"?><a>x</a>");
	EXPECT_EQ(file_form(a, dir), "<a>x</a>");

	a = parse_element(doc, "<a><b/><c/></a>");
	EXPECT_EQ(file_form(a, dir), "<a>\n <b></b>\n <c></c>\n</a>");
	EXPECT_EQ(string_form(a), "<a>\n <b/>\n <c/>\n</a>");
	EXPECT_EQ(string_form(a, true), "<a><b/><c/></a>");

	XMLNode e("e", XMLNode::kNormal);
	e.set_unicode_level(unicode_utf8);
	e.add_attr_child("k", "v");
	EXPECT_EQ(string_form(&e), "<e k=\"v\"/>");
	EXPECT_EQ(file_form(&e, dir), "<e k=\"v\"></e>");

	// In an attribute value a CDATA section means nothing: all is escaped.
	XMLNode v("v", XMLNode::kNormal);
	v.set_unicode_level(unicode_utf8);
	v.add_attr_child("a", "<![CDATA[x\"y]]>");
	EXPECT_EQ(string_form(&v), "<v a=\"&lt;![CDATA[x&quot;y]]&gt;\"/>");

	XMLNode p("p", XMLNode::kNormal);
	p.set_unicode_level(unicode_utf8);
	p.add_cdata_child("t<");
	EXPECT_EQ(string_form(&p), "<p>t&lt;</p>");
	EXPECT_EQ(file_form(&p, dir), "<p>t&lt;\n</p>");

	// A node that is not writable is missing with its subtree; a comment is
	// written as its markup.
	a = parse_element(doc, "<a><b><c>1</c></b><d>2</d></a>");
	a->find_subnode("b")->writable = false;
	a->add_comment("note");
	EXPECT_EQ(string_form(a), "<a>\n <d>2</d>\n<!-- note-->\n\n</a>");

	// A text child in CDATA form, and CDATA content holding "]]>".
	XMLNode q("q", XMLNode::kContent);
	q.set_unicode_level(unicode_utf8);
	q.content = "a]]>b<![CDATA[in]]>";
	q.isCDATA = true;
	EXPECT_EQ(string_form(&q), "<q><![CDATA[a]]]]><![CDATA[>bin]]></q>");

	// A node that is not UTF-8, or the tagged-text switch, writes escapes.
	XMLNode t("t", XMLNode::kContent);
	t.content = "\xC3\xA4";
	EXPECT_EQ(string_form(&t), "<t>&lt;0x00E4&gt;</t>");
	t.set_unicode_level(unicode_utf8);
	EXPECT_EQ(string_form(&t), "<t>\xC3\xA4</t>");
	set_write_xml_as_tt(true);
	EXPECT_EQ(string_form(&t), "<t>&lt;0x00E4&gt;</t>");
	set_write_xml_as_tt(false);

	// Read back with the "optimized" kind, the escapes become the character.
	cxml tagged(nullptr, true);
	ASSERT_TRUE(tagged.parse_text("<t>&lt;0x00E4&gt;</t>", "/data/t.xml", cxml::kParserFixed));
	EXPECT_EQ(tagged.root->find_subnode("t")->content, "\xC3\xA4");
}

TEST(XMLWrite, MixedContentIsKept)
{
	struct row {
		std::string input;
		std::string output;
	};
	const std::vector<row> rows = {
		{"<p>x<b/>y</p>", "<p>x<b></b>y</p>"},
		{"<r>\n  <p>Hello <b>big <i>world</i></b>!</p>\n</r>", "<r>\n <p>Hello <b>big <i>world</i></b>!</p>\n</r>"},
		{"<r><p><b>1</b>, <![CDATA[<2>]]> &amp; 3</p></r>", "<r>\n <p><b>1</b>, <![CDATA[<2>]]> &amp; 3</p>\n</r>"},
		{"<r><p>a<?pi x?>b</p></r>", "<r>\n <p>a<?pi x?>b</p>\n</r>"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.input);
		cxml doc(nullptr, true);
		ASSERT_TRUE(doc.parse_text(cstring(r.input), "/data/m.xml", cxml::kParserOld)) << doc.err;
		std::string written = doc.document_text();
		EXPECT_EQ(written, "<?xml version=\"1.0\"?>" + r.output);
		cxml again(nullptr, true);
		ASSERT_TRUE(again.parse_text(cstring(written), "/data/m.xml", cxml::kParserOld));
		EXPECT_EQ(xmltest::dump(again.root), xmltest::dump(doc.root));
	}
}

TEST(XMLWrite, Documents)
{
	xmltest::tempdir dir;

	// A document that was never parsed writes only the fixed header.
	cxml empty(nullptr, true);
	EXPECT_EQ(std::string(empty.document_text()), "<?xml version=\"1.0\"?>");

	// DOCTYPE parts set by a caller.
	empty.doctypeInfo.systemID = "s.dtd";
	empty.doctypeInfo.publicID = "-//X//Y";
	EXPECT_EQ(std::string(empty.document_text()), "<?xml version=\"1.0\"?><!SYSTEM \"s.dtd\" PUBLIC \"-//X//Y\">\n");
	empty.doctypeInfo.rootname = "r";
	EXPECT_EQ(std::string(empty.document_text()),
		"<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"s.dtd\" PUBLIC \"-//X//Y\">\n");

	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text("<?xml version='1.0'?><a>new</a>", "/data/a.xml", cxml::kParserOld));

	// An existing file is replaced; no temporary file stays behind.
	std::string target = dir.file("a.xml");
	xmltest::write_file(target, "old content");
	EXPECT_EQ(doc.write(cstring(target), false, nullptr, cstring()), 0);
	EXPECT_EQ(xmltest::read_file(target), "<?xml version=\"1.0\"?>\n<a>new</a>");
	long entries = std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
	EXPECT_EQ(entries, 1);

	// A symbolic link is written through and stays a link.
	std::filesystem::create_directory(dir.file("real"));
	xmltest::write_file(dir.file("real/target.xml"), "old");
	std::filesystem::permissions(dir.file("real/target.xml"), std::filesystem::perms::owner_read |
		std::filesystem::perms::owner_write);
	std::filesystem::create_symlink(dir.file("real/target.xml"), dir.file("link.xml"));
	EXPECT_EQ(doc.write(cstring(dir.file("link.xml")), true, nullptr, cstring()), 0);
	EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.xml")));
	EXPECT_EQ(xmltest::read_file(dir.file("real/target.xml")), "<?xml version=\"1.0\"?>\n<a>new</a>");
	// The replaced file keeps its permissions.
	EXPECT_EQ(std::filesystem::status(dir.file("real/target.xml")).permissions(),
		std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

	// A folder at the path.
	EXPECT_EQ(doc.write(cstring(dir.path()), true, nullptr, cstring()), -48);

	// A failed write leaves the old file as it was.
	std::string blocker = dir.file("plainfile");
	xmltest::write_file(blocker, "x");
	EXPECT_EQ(doc.write(cstring(blocker + "/sub/a.xml"), true, nullptr, cstring()), ENOTDIR);
	EXPECT_EQ(xmltest::read_file(blocker), "x");

	// Server targets go through the data layer's hook; without it the
	// upload fails, nothing is written here and the caller is told.
	database* connection = reinterpret_cast<database*>(&doc);
	EXPECT_EQ(doc.write(cstring(dir.file("b.xml")), true, connection, cstring("id")), corestate::kServerUploadFailed);
	EXPECT_FALSE(std::filesystem::exists(dir.file("b.xml")));
}

TEST(XMLWrite, Escape)
{
	struct row {
		std::string in;
		bool escapeAll;
		bool utf8;
		std::string out;
	};
	const std::vector<row> rows = {
		{"a&b<c>d\"e'f", true, true, "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
		{"l1\nl2\tx\ry", true, true, "l1&#xA;l2&#x9;x&#xD;y"},
		{"l1\nl2", false, false, "l1&#xA;l2"},
		{"&amp;", false, true, "&amp;amp;"},
		{"<![CDATA[x<y]]>", true, true, "<![CDATA[x<y]]>"},
		{"<![CDATA[x<y]]>", false, true, "<![CDATA[x<y]]>"},
		{"a<<![CDATA[&]]>&<![CDATA[<]]>", true, true, "a&lt;<![CDATA[&]]>&amp;<![CDATA[<]]>"},
		{"<![CDATA[open", true, true, "&lt;![CDATA[open"},
		{"caf\xE9", true, false, "caf&#233;"},
		// Not UTF-8 where the text is said to be: left out.
		{"caf\xE9", true, true, "caf"},
		{"caf\xE9", false, false, "caf\xE9"},
		{std::string("a\x01z\x1F", 4), true, true, "a&lt;0x0001&gt;z&lt;0x001F&gt;"},
		// Controls XML cannot hold are left out where nothing escapes them.
		{std::string("a\x01z", 3), false, true, "az"},
		{std::string("a\x01z\xEF\xBF\xBE", 6), false, false, "az\xEF\xBF\xBE"},
		{"", true, true, ""},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.in);
		cstring in(r.in);
		EXPECT_EQ(std::string(cxml::escape(in, r.escapeAll, true, r.utf8)), r.out);
		EXPECT_EQ(std::string(cxml::escape(in, r.escapeAll, false, r.utf8)), r.out);
	}
	EXPECT_EQ(cxml::descape("&amp;"), "&amp;");
}

TEST(XMLWrite, NonSkipableSpaces)
{
	const std::string m = "<nonskipablespace:>";
	struct row {
		std::string in;
		std::string out;
	};
	const std::vector<row> rows = {
		{">   <", ">" + m + m + m + "<"},
		{"a  \tb", "a" + m + m + "\tb"},
		{"a b  c", "a b  c"},
		{"<x> y </x>", "<x> y </x>"},
		{"> <> <", ">" + m + "<>" + m + "<"},
		{"x >  \t<", "x >" + m + m + "\t<"},
		{"", ""},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.in);
		cstring s(r.in);
		cxml::set_non_skipable_spaces(s);
		EXPECT_EQ(std::string(s), r.out);
		cxml::replace_non_skipable_spaces(s);
		EXPECT_EQ(std::string(s), r.in);
	}
	// Stored in an element, the markers are escaped and come back.
	cstring text("a  \tb");
	cxml::set_non_skipable_spaces(text);
	EXPECT_EQ(std::string(cxml::escape(text, true, true, true)),
		"a&lt;nonskipablespace:&gt;&lt;nonskipablespace:&gt;&#x9;b");
}

TEST(XMLWrite, WhatXMLCannotHoldIsLeftOut)
{
	// The input; what a CDATA section gives back; what element text and an
	// attribute value give back (documents are written with every escape on,
	// so a control character there becomes its tagged-text escape).
	struct row {
		std::string in;
		std::string cdata;
		std::string text;
	};
	const std::string valid = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"  // é € U+1F600
				  "\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80"    // U+FFFD U+D7FF U+E000
				  "\xF4\x8F\xBF\xBF\x7F\xC2\x85";           // U+10FFFF DEL NEL
	const std::vector<row> rows = {
		{"a\x04" "b", "ab", "a<0x0004>b"},
		{std::string("[\x00\x07\x08\x1F]", 6), "[]", "[<0x0000><0x0007><0x0008><0x001F>]"},
		{"a\tb\nc", "a\tb\nc", "a\tb\nc"},
		{"p\xEF\xBF\xBEq\xEF\xBF\xBFr", "pqr", "pqr"},
		{"s\xED\xA0\x80t\xED\xBF\xBFu", "stu", "stu"},
		{"v\xC3(w\xC0\xAFx\xE0\x80\xAFy\xF4\x90\x80\x80z\x80\xFF\xE2\x82", "v(wxyz", "v(wxyz"},
		{valid, valid, valid},
		{"a]]>b", "a]]>b", "a]]>b"},
	};
	const bool haveXmllint = ::access("/usr/bin/xmllint", X_OK) == 0;
	if (!haveXmllint)
		std::printf("xmllint missing: written files not checked by it\n");
	for (const row& r : rows) {
		SCOPED_TRACE(testing::PrintToString(r.in));
		xmltest::tempdir dir;
		xst::logcapture log;
		cxml doc(nullptr, true);
		ASSERT_TRUE(doc.parse_text("<r a=\"\"><c><![CDATA[x]]></c><t>x</t></r>", "/data/n.xml", cxml::kParserOld));
		XMLNode* root = doc.root->find_subnode("r");
		root->find_subnode("a")->content = r.in;
		root->find_subnode("c")->content = r.in;
		root->find_subnode("t")->content = r.in;
		std::string path = dir.file("n.xml");
		ASSERT_EQ(doc.write(cstring(path), true, nullptr, cstring()), 0);

		// One log line for the write when anything was left out.
		std::string text = log.text();
		size_t lines = 0;
		for (size_t at = 0; (at = text.find("characters that XML cannot hold were left out", at)) != std::string::npos;
			++at)
			++lines;
		EXPECT_EQ(lines, r.cdata == r.in ? 0u : 1u) << text;

		cxml back(nullptr, true);
		ASSERT_TRUE(back.parse(cstring(path), nullptr, order(), order(), cxml::kParserOld)) << back.err;
		XMLNode* again = back.root->find_subnode("r");
		ASSERT_NE(again, nullptr);
		EXPECT_EQ(std::string(again->find_subnode("c")->content), r.cdata);
		EXPECT_EQ(std::string(again->find_subnode("t")->content), r.text);
		EXPECT_EQ(std::string(again->find_subnode("a")->content), r.text);
		if (haveXmllint) {
			tool_run lint;
			lint.argv = {"/usr/bin/xmllint", "--noout", path};
			EXPECT_EQ(run_tool(lint), 0) << xmltest::read_file(path);
		}
	}

	// The file form without escapes, and the string form, leave them out too.
	xmltest::tempdir dir;
	XMLNode raw("e", XMLNode::kContent);
	raw.set_unicode_level(unicode_utf8);
	raw.content = "a\x04" "b\xEF\xBF\xBF";
	raw.add_attr_child("k", "\x01v");
	std::string path = dir.file("raw.xml");
	cfile f{cstring(path)};
	ASSERT_EQ(f.open(2, true, false), 0);
	raw.write(&f, 0, false, false);
	f.close();
	EXPECT_EQ(xmltest::read_file(path), "<e k=\"v\">ab</e>");
	cstring target("<x/>");
	raw.write(target, 0, false, true);
	EXPECT_EQ(std::string(target), "<x/><e k=\"v\">ab</e>");
}

// Leaving out what XML cannot hold never changes the rest of the tree: a
// CDATA section whose left-out characters stood between "]]" and ">" is split
// where they would join, and a document read back gives the tree that was
// read, less those characters.
TEST(XMLWrite, LeavingOutKeepsTheTree)
{
	static const char kUTF16[] = "\xFF\xFE<\0a\0>\0<\0!\0[\0C\0D\0A\0T\0A\0[\0p\0]\0]\0\x07\0>\0q\0]\0]\0>\0<\0/\0a\0>\0";
	struct row {
		const char* name;
		std::string input;
		std::string tree;  // of the document read back
	};
	const std::vector<row> rows = {
		{"stray byte", "<a><![CDATA[a]]\xFF>b]]></a>", "-(a:C!='a]]>b')"},
		{"between the brackets", "<a><![CDATA[x]\xFF]>y]]></a>", "-(a:C!='x]]>y')"},
		{"cut sequence", "<a><![CDATA[p]]\xC3>q]]></a>", "-(a:C!='p]]>q')"},
		{"non-characters", "<a><![CDATA[p]]\xEF\xBF\xBE\xEF\xBF\xBF>q]]></a>", "-(a:C!='p]]>q')"},
		{"encoded surrogate", "<a><![CDATA[]]\xED\xA0\x80>z]]></a>", "-(a:C!=']]>z')"},
		{"controls", "<a><![CDATA[p]]\x07\x08>q]]></a>", "-(a:C!='p]]>q')"},
		{"twice", "<a><![CDATA[]]]]\xF4\x90\x80\x80>>]]><![CDATA[]\xC0\xAF]>]]></a>", "-(a:C!=']]]]>>]]>')"},
		{"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><![CDATA[\xE9]]\x08>\xE8]]></a>",
			"-(a:C!='\xC3\xA9]]>\xC3\xA8')"},
		{"UTF-16", std::string(kUTF16, sizeof kUTF16 - 1), "-(a:C!='p]]>q')"},
		{"mixed content", "<p>t<b/><![CDATA[u]]\xFF>v]]>w</p>", "-(p(#='t' b:C #!='u]]>v' #='w'))"},
		{"split sections in mixed content", "<p>t<b/><![CDATA[u]]]]><![CDATA[>v]]>w</p>",
			"-(p(#='t' b:C #!='u]]>v' #='w'))"},
		{"carriage return from a reference", "<a><![CDATA[x]]>&#13;y\r\n</a>", "-(a:C!='x\ry\n')"},
		{"text around comments", "<p>a<!--c-->b<x/><![CDATA[1]]><!--d--><![CDATA[2]]>c</p>",
			"-(p(#='ab' x:C #!='12' #='c'))"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		cxml doc(nullptr, true);
		ASSERT_TRUE(doc.parse_text(cstring(r.input), "/data/c.xml", cxml::kParserOld)) << doc.err;
		const std::string written = doc.document_text();
		cxml again(nullptr, true);
		ASSERT_TRUE(again.parse_text(cstring(written), "/data/c.xml", cxml::kParserOld)) << written;
		EXPECT_EQ(xmltest::dump(again.root), r.tree) << written;
	}
	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text("<a><![CDATA[a]]\xFF>b]]></a>", "/data/c.xml", cxml::kParserOld));
	EXPECT_EQ(std::string(doc.document_text()), "<?xml version=\"1.0\"?><a><![CDATA[a]]]]><![CDATA[>b]]></a>");

	// A header value left empty is not written (reading ignores it): from
	// the second writing on the text stays the same.
	cxml header(nullptr, true);
	ASSERT_TRUE(header.parse_text("<?xml key=\"\xC4\"?><a>c</a>", "/data/c.xml", cxml::kParserOld));
	const std::string first = header.document_text();
	EXPECT_EQ(first, "<?xml version=\"1.0\"?><a>c</a>");
	std::string text = first;
	for (int round = 0; round < 2; ++round) {
		cxml again(nullptr, true);
		ASSERT_TRUE(again.parse_text(cstring(text), "/data/c.xml", cxml::kParserOld)) << text;
		const std::string next = again.document_text();
		if (round == 1) {
			EXPECT_EQ(next, text);
		}
		text = next;
	}

	// Header values read back as they were read: references, both quote
	// kinds and a carriage return (which reading turns into a line feed
	// unless it stands as a reference).
	auto header_values = [](cxml& doc) {
		std::string all;
		clist_iterator<cxml::procinfo> it(&doc.processInfos);
		for (cxml::procinfo* p = it.first(); p; p = it.next())
			all += std::string(p->key) + "=[" + std::string(p->value) + "]";
		return all;
	};
	cxml values(nullptr, true);
	ASSERT_TRUE(values.parse_text("<?xml version='1.0' z=\"a&#13;b&amp;lt;c&#10;d\" y='say \"hi\" &apos;x&apos;'?><a/>",
		"/data/c.xml", cxml::kParserOld));
	EXPECT_EQ(header_values(values), "version=[1.0]z=[a\rb&lt;c\nd]y=[say \"hi\" 'x']");
	const std::string written = values.document_text();
	cxml back(nullptr, true);
	ASSERT_TRUE(back.parse_text(cstring(written), "/data/c.xml", cxml::kParserOld)) << written;
	EXPECT_EQ(header_values(back), header_values(values)) << written;
}

// Names and processing instructions are written as they stand, so one that
// holds a character XML cannot hold is refused when read; an instruction
// without a target is never written.
TEST(XMLWrite, NamesAndInstructionsAreWholeOrRefused)
{
	struct row {
		const char* name;
		std::string input;
		std::string error;
	};
	const std::vector<row> rows = {
		{"instruction target", "<a><?\xFF?></a>", "Processing instruction with a character XML cannot hold"},
		{"cut instruction target", "<?\xC3 x?><a/>", "Processing instruction with a character XML cannot hold"},
		{"instruction body", "<a><?p x?\xFF>y?></a>", "Processing instruction with a character XML cannot hold"},
		{"element", "<\xFF/>", "Name with a character XML cannot hold"},
		{"element ending in a stray byte", "<a><b\xFF>1</b\xFF></a>", "Name with a character XML cannot hold"},
		{"attribute", "<a \xFE=\"1\"/>", "Name with a character XML cannot hold"},
		{"header", "<?xml version=\"1.0\" \xFF=\"1\"?><a/>", "Name with a character XML cannot hold"},
		{"character reference to U+0000", "<a>x&#0;y<![CDATA[&#0;]]></a>",
			"Character reference to U+0000, which XML cannot hold"},
		{"hexadecimal reference to U+0000", "<a k=\"&#x00;\"/>", "Character reference to U+0000, which XML cannot hold"},
		{"document type", "<!DOCTYPE a [\n <!\xE2\xE2[ x=\"1\">\n]><a/>",
			"Document type declaration with a character XML cannot hold"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		cxml doc(nullptr, true);
		EXPECT_FALSE(doc.parse_text(cstring(r.input), "/data/c.xml", cxml::kParserOld));
		EXPECT_EQ(doc.errCode, 1109);
		EXPECT_NE(std::string(doc.err).find("Error while reading XML :  " + r.error), std::string::npos) << doc.err;
	}

	// In a section, a comment or an instruction it is text, not a reference.
	cxml kept(nullptr, true);
	EXPECT_TRUE(kept.parse_text("<a><![CDATA[&#0;]]><!--&#0;--><?p &#0;?></a>", "/data/c.xml", cxml::kParserOld))
		<< kept.err;

	// A reference to U+0000 is found wherever it stands outside sections,
	// comments and instructions, also right behind one or at the very end.
	const std::vector<std::pair<std::string, bool>> refs = {
		{"<a>&#0;</a>", true},
		{"<a>&amp;&#00;</a>", true},
		{"<a>&lt;&#x0000;&gt;</a>", true},
		{"<a><!--x--><?p?>&#0;</a>", true},
		{"<a><![CDATA[<&#0;]]>&#0;</a>", true},
		{"<a>&#10;&#x20;&#0100;</a>", false},
		{"<a><!--&#0;--><?p &#0;?><![CDATA[&#0;]]></a>", false},
		{"<a>&amp;#0;&amp;#x0;</a>", false},
	};
	for (const auto& [text, refused] : refs) {
		SCOPED_TRACE(text);
		cxml r(nullptr, true);
		EXPECT_EQ(r.parse_text(cstring(text), "/data/c.xml", cxml::kParserOld), !refused);
		EXPECT_EQ(std::string(r.err).find("Character reference to U+0000") != std::string::npos, refused) << r.err;
	}

	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text("<a><?p x?><b/></a>", "/data/c.xml", cxml::kParserOld));
	XMLNode* a = doc.root->find_subnode("a");
	a->find_subnode("p")->fName = "\xFF";
	EXPECT_EQ(std::string(doc.document_text()), "<?xml version=\"1.0\"?><a>\n <b></b>\n</a>");
	EXPECT_EQ(string_form(a, true), "<a><b/></a>");
}
