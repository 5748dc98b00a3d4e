// The element index of the `vezi` reader (first of an id, members and
// dependants in file order, chains, master containers, missing ids) and the
// limit on the pages items may add to a document in one read, and the XML
// error of a file that cannot be parsed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "base/realtext.h"
#include "document/cdocument.h"
#include "document/vezi_index.h"
#include "document/vezi_internal.h"
#include "document/vezi_reader.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "document/interfaceptr.h"
#include "xml/cxml.h"
#include "../common/temp_dir.h"

namespace {

using testutil::Quiet;
using vezi::element_index;

std::string vezi_text(const std::string& body)
{
	return "<vkt:elementlist xmlns:vkt=\"urn:x\" version=\"4.1.6\" pluginRevision=\"24810\">" + body +
		   "</vkt:elementlist>";
}

std::string element(long id, const std::string& parents, const std::string& attrs = "", const std::string& w = "1")
{
	return "<element id=\"" + std::to_string(id) + "\" textmodel=\"0\" " + attrs + "><parents " + parents +
		   "/><properties><bbox x=\"0\" y=\"0\" w=\"" + w + "\" h=\"1\"/></properties></element>";
}

std::string on_page(long page) { return "idgroup=\"0\" pageID=\"" + std::to_string(page) + "\" textmodel=\"0\""; }

long id_of(XMLNode* n)
{
	long id = -1;
	if (n)
		n->attr_val("id", id, -1);
	return n ? id : -1;
}

std::string width_of(XMLNode* n)
{
	XMLNode* bbox = n ? n->find_subnode("bbox") : nullptr;
	attribute* w = bbox ? bbox->find_attr("w") : nullptr;
	return w ? std::string(w->String) : std::string();
}

// What the alerts shown while run runs print.
std::string alerts_of(const std::function<void()>& run)
{
	const bool16 shown = CAlert::GetShowAlerts(), logged = CAlert::GetLogAlerts();
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(false);
	testing::internal::CaptureStdout();
	run();
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(shown);
	CAlert::SetLogAlerts(logged);
	return out;
}

std::vector<long> ids(const std::vector<XMLNode*>& nodes)
{
	std::vector<long> out;
	for (XMLNode* n : nodes)
		out.push_back(id_of(n));
	return out;
}

}  // namespace

TEST(VeziIndex, Lookups)
{
	const std::string text = vezi_text(
		"<elements>" + element(5, on_page(0), "chainParentID=\"0\" seq=\"0\"", "10") +
		element(7, "idgroup=\"5\" pageID=\"0\" textmodel=\"0\"", "chainParentID=\"5\" seq=\"4\"") +
		element(5, on_page(0), "", "20") + element(8, "idgroup=\"5\" pageID=\"0\" textmodel=\"300\"",
											 "chainParentID=\"5\" seq=\"2\"") +
		element(6, "idgroup=\"5\" pageID=\"0\" textmodel=\"300\"") + "<element id=\"x\"/></elements>" +
		"<masters><master id=\"40\">" + element(41, on_page(0)) + "</master><master id=\"40\">" +
		element(42, on_page(0)) + "</master></masters>");
	cxml tree(nullptr, true);
	ASSERT_TRUE(tree.parse_text(cstring(text), "doc.vezi", cxml::kParserOld));
	element_index index(&tree);
	XMLNode* elements = index.container(cstring());
	ASSERT_NE(elements, nullptr);
	EXPECT_EQ(std::string(elements->fName), "elements");
	// A duplicate id gives the first element of it; a missing id nothing.
	EXPECT_EQ(width_of(index.element(elements, 5)), "10");
	EXPECT_EQ(id_of(index.element(elements, 6)), 6);
	EXPECT_EQ(index.element(elements, 9), nullptr);
	EXPECT_EQ(index.element(nullptr, 5), nullptr);
	// Members and dependants in file order.
	EXPECT_EQ(ids(index.group_members(elements, 5)), (std::vector<long>{7, 8, 6}));
	EXPECT_EQ(ids(index.group_members(elements, 0)), (std::vector<long>{5, 5}));
	EXPECT_TRUE(index.group_members(elements, 99).empty());
	EXPECT_EQ(ids(index.text_dependants(elements, 300)), (std::vector<long>{8, 6}));
	// Chain links in file order with their sequence numbers.
	const element_index::chain_links& chain = index.chain(elements, 5);
	ASSERT_EQ(chain.size(), 2u);
	EXPECT_EQ(chain[0], std::make_pair(4.0, 7L));
	EXPECT_EQ(chain[1], std::make_pair(2.0, 8L));
	EXPECT_TRUE(index.chain(elements, 7).empty());
	// Masters by the number from byte 48 of the prefix on; the first of an
	// id; the masters node itself for an unknown id.
	const std::string prefix = " node vkt:elementlist.masters.master where id = ";
	ASSERT_EQ(prefix.size(), 48u);
	XMLNode* master = index.container(cstring(prefix + "40 node "));
	EXPECT_EQ(id_of(index.element(master, 41)), 41);
	EXPECT_EQ(index.element(master, 42), nullptr);
	EXPECT_EQ(std::string(index.container(cstring(prefix + "77 node "))->fName), "masters");

	// The first node of a name, as the walk of find_subnode finds it, also for
	// names nested at several depths and names the walk does not collect.
	cxml nested(nullptr, true);
	ASSERT_TRUE(nested.parse_text(cstring("<r><a><elem id=\"1\"><guides id=\"2\"/></elem></a><guides id=\"3\"/>"
										  "<elem id=\"4\"/><x><masters id=\"5\"/></x></r>"),
		"n.vezi", cxml::kParserOld));
	element_index walked(&nested);
	for (XMLNode* from : {nested.root, nested.root->find_subnode("r"), nested.root->find_subnode("x")}) {
		for (const char* name : {"elem", "guides", "masters", "elements", "x", "nothing"})
			EXPECT_EQ(walked.first_named(from, name), from->find_subnode(name)) << name;
	}
	EXPECT_EQ(id_of(walked.first_named(nested.root, "guides")), 2);

	// A scope makes one index active for its tree; an inner scope of the same
	// tree keeps it.
	EXPECT_EQ(element_index::active(&tree), nullptr);
	{
		element_index::scope outer(&tree);
		element_index* active = element_index::active(&tree);
		ASSERT_NE(active, nullptr);
		element_index::scope inner(&tree);
		EXPECT_EQ(element_index::active(&tree), active);
		cxml other(nullptr, true);
		EXPECT_EQ(element_index::active(&other), nullptr);
	}
	EXPECT_EQ(element_index::active(&tree), nullptr);
}

TEST(VeziIndex, PagesAddedForItemsAreLimitedPerDocument)
{
	struct Row {
		std::string name;
		std::vector<long> pages;  // the page index of each item, in file order
		ErrorCode result;
		int32 count;
		int warnings;
	};
	// Items far out each stay within the limit, but not together.
	const std::vector<Row> rows = {
		{"within the limit", {1500, 1999}, 0, 2000, 0},
		{"several far out", {1500, 3000, 4500}, -1, 1501, 1},
		{"one past the limit", {2000}, -1, 0, 1},
		{"far out after near", {3, 2001}, -1, 4, 1},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.name);
		std::string items;
		long id = 100;
		for (long page : r.pages)
			items += element(id++, on_page(page));
		cxml tree(nullptr, true);
		ASSERT_TRUE(tree.parse_text(cstring(vezi_text("<elements>" + items + "</elements>")), "doc.vezi",
			cxml::kParserOld));
		auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 2, true);
		cstring err;
		ErrorCode result = 0;
		const std::string out = alerts_of([&] { result = vezi_reader::read(*doc, &tree, err); });
		EXPECT_EQ(result, r.result);
		EXPECT_EQ(doc->count_pages(), r.count);
		int warnings = 0;
		for (size_t at = out.find("items may add at most 2000 pages"); at != std::string::npos;
			 at = out.find("items may add at most 2000 pages", at + 1))
			++warnings;
		EXPECT_EQ(warnings, r.warnings) << out;
		EXPECT_TRUE(doc->page_index_matches_lists());
		delete doc;
	}
}

TEST(VeziIndex, ParseErrorNamesItsLine)
{
	const testutil::temp_dir scratch("vezi_parse_error");
	const std::string path = scratch.file("vezi_parse_error.vezi");
	{
		std::FILE* f = std::fopen(path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		std::fputs("<?xml version=\"1.0\"?>\n<vkt:elementlist version=\"4.1.6\" pluginRevision=\"24810\">\n"
				   " <pages>\n </page>\n</vkt:elementlist>\n",
			f);
		std::fclose(f);
	}
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 2, true);
	cfile file{cstring(path)};
	ErrorCode result = 0;
	const std::string out = alerts_of([&] { result = vezi_reader::read_file(*doc, file, false); });
	EXPECT_NE(result, 0);
	EXPECT_NE(out.find("XML error in line 4: Start-end tags mismatch (error 1109), near 'page>"), std::string::npos)
		<< out;
	// The reader's own guess is left out: the XML error is the cause.
	EXPECT_EQ(out.find("Cannot read version and revision number"), std::string::npos) << out;
	delete doc;
	std::remove(path.c_str());
}

// An element of the item list that holds (or is) a node of a name the reader
// finds by walking the tree has to stay in the tree; other names, however
// close, do not keep it there.
TEST(VeziIndex, LookedForNamesAnywhereInAnElement)
{
	const struct {
		const char* xml;
		bool holds;
	} rows[] = {
		{"<element><properties><bbox/></properties></element>", false},
		{"<element><elements/></element>", true},
		{"<element><masters/></element>", true},
		{"<element><elem/></element>", true},
		{"<element><a><b><guides/></b></a></element>", true},
		{"<element><parastyles/></element>", true},
		{"<element><x/><charstyles/></element>", true},
		{"<element><tablestyles/></element>", true},
		{"<element><p><cellstyles/></p></element>", true},
		{"<element><objectstyles/></element>", true},
		{"<element><numberinglists/></element>", true},
		{"<guides/>", true},
		{"<element><element/><el/><elemen/></element>", false},
		{"<element><Masters/><mastersx/><numberinglist/></element>", false},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.xml);
		cxml tree(nullptr, true);
		ASSERT_TRUE(tree.parse_text(cstring(std::string("<root>") + row.xml + "</root>"), "t.xml", cxml::kParserOld));
		XMLNode* root = tree.root ? tree.root->find_subnode("root") : nullptr;
		ASSERT_NE(root, nullptr);
		clist_iterator<XMLNode> it(root->fChildren);
		XMLNode* item = it.first();
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(vezi::element_facts::holds_looked_for_name(item), row.holds);
	}
}

// The facts of an element of the item list, and whether it holds a name the
// reader looks for, are the same taken from the element as parse_deferring
// hands it over (attributes and a few children only) as from the element
// of the whole tree, whatever the file's entities, CDATA sections,
// comments, white space, attribute order, repeated names or bytes.
TEST(VeziIndex, FactsTakenWhileDeferringAreTheTreesFacts)
{
	const std::vector<std::string> rows = {
		"<element id=\"5\" textmodel=\"7\" chainParentID=\"3\" seq=\"2.5\"><parents idgroup=\"1\" pageID=\"2\" "
		"textmodel=\"4\"/></element>",
		"<element\n\tseq = '1'  chainParentID=\"0\"\r\n id=\"0x1F\" textmodel=\"#A\"><parents\n pageID='3'   "
		"idgroup=\"0\"/></element>",
		"<element id=\"&#49;2\" textmodel=\"&#x31;\" seq=\"&amp;\" chainParentID=\"&lt;\"><parents pageID=\"&#50;\" "
		"idgroup=\"1&#48;\"/></element>",
		"<element id=\"1\" id=\"2\" seq=\"1\" seq=\"2\" chainParentID=\"4\"><parents pageID=\"1\" pageID=\"x\"/>"
		"</element>",
		"<element id=\"9\"><chainParentID>4</chainParentID><seq> 3 </seq><id><![CDATA[9]]></id><parents "
		"pageID=\"1\"/></element>",
		"<element id=\"2\">text<!-- c --><parents pageID=\"1\"><!-- x --></parents>more<seq>1<b/>2</seq>"
		"<chainParentID/><id>&#55;</id></element>",
		"<element id=\"3\"><?parents x?><parents pageID=\"1\"/><?seq 1?><seq>2</seq></element>",
		"<element parents=\"1\" id=\"3\" seq=\"4\"><parents pageID=\"1\"/><seq>5</seq></element>",
		"<element id=\"4\" textmodel=\"\xff\"><parents pageID=\"\xc3\" idgroup=\"\xe2\x82\"/>\xfe<x a=\"\xff\"/>"
		"</element>",
		"<frame id=\"6\" chainParentID=\"1\" seq=\"1\"><parents pageID=\"1\"/></frame>",
		"<element id=\"abc\" textmodel=\"1.5\"><parents pageID=\" 2\" idgroup=\"2 \"/></element>",
		"<element id=\"1\"><![CDATA[<parents pageID=\"1\"/>]]><parents><![CDATA[x]]><parents pageID=\"7\"/>"
		"</parents></element>",
		"<element id=\"7\"><a><guides/></a></element>",
		"<element id=\"8\"><p elem=\"1\"/></element>",
		"<element id=\"8\"><?masters ?><parents pageID=\"1\"/></element>",
		"<element id=\"9\"><textcontent><paragraph><content parastyle=\"x\">&lt;b&gt; y</content></paragraph>"
		"</textcontent><parents pageID=\"1\" idgroup=\"0\" textmodel=\"0\"/></element>",
	};
	auto text_of = [](const vezi::element_facts& f, bool marked) {
		return std::to_string(f.has) + " " + std::to_string(f.chainParent) + " " + std::to_string(f.chainID) + " " +
			   std::to_string(f.id) + " " + std::to_string(f.textmodel) + " " + std::to_string(f.page) + " " +
			   std::to_string(f.group) + " " + std::to_string(f.parentText) + " " + std::to_string(f.seq) +
			   (marked ? " marked" : "");
	};
	testutil::temp_dir dir;
	for (const std::string& row : rows) {
		SCOPED_TRACE(row);
		const std::string path = dir.path() + "/items.vezi";
		std::FILE* f = std::fopen(path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		const std::string text = vezi_text("<elements>\n" + row + "\n</elements>");
		std::fwrite(text.data(), 1, text.size(), f);
		std::fclose(f);
		cxml whole(nullptr, true);
		ASSERT_TRUE(whole.parse(cstring(path), nullptr, order(), order(), cxml::kParserOld));
		XMLNode* elements = whole.root->find_subnode("elements");
		ASSERT_NE(elements, nullptr);
		clist_iterator<XMLNode> it(elements->fChildren);
		XMLNode* item = it.first();
		ASSERT_NE(item, nullptr);
		const std::string expected =
			text_of(vezi::element_facts::of(item), vezi::element_facts::holds_looked_for_name(item));
		std::string got;
		cxml::deferral how{"vkt:elementlist", "elements", vezi::element_facts::read_children(),
			vezi::element_facts::looked_for_names(), [&](XMLNode* child, size_t, bool marked) {
				got = text_of(vezi::element_facts::of(child), marked);
				return true;
			}};
		cxml deferred(nullptr, true);
		ASSERT_TRUE(deferred.parse_deferring(cstring(path), how));
		EXPECT_EQ(got, expected);
	}
}

// Numbers read by the shortcut for plain decimals and by the scan agree.
TEST(VeziIndex, RealValuesAsScanned)
{
	for (const char* text : {"0", "12", "-3", "1.5", "-0.25", "728.504", "007.10", "123456789012345678901234567890.5",
			 "0.1000000000000000055511151231257827", "1.", ".5", "-", "-.5", "1e3", "1.5e-2", " 4", "4 ", "+4", "0x10",
			 "1,5", "1.2.3", "nan", "inf", "", "abc", "5abc", "--1", "9.99999999999999999999999", "-0", "-0.0", "0.000",
			 "999999999999999", "9999999999999999", "99999999999999.9", "0.123456789012345", "0.1234567890123456",
			 "-12345.6789", "0.3", "2.675", "1.005", "4.35", "0.1", "100000000000000.1", "000000000000001.5"}) {
		double scanned = 0.0;
		if (std::sscanf(text, "%lf", &scanned) != 1)
			scanned = 0.0;
		const double read = to_real(cstring(text));
		if (std::isnan(scanned))
			EXPECT_TRUE(std::isnan(read)) << text;
		else
			EXPECT_EQ(std::memcmp(&read, &scanned, sizeof read), 0) << text << " " << read << " " << scanned;
	}
}

// Random plain decimals of up to 18 digits, read by the shortcuts and by the
// scan, agree to the bit.
TEST(VeziIndex, RandomDecimalsAsScanned)
{
	std::mt19937_64 random(17);
	for (int n = 0; n < 20000; ++n) {
		const int whole = static_cast<int>(random() % 10);
		const int part = static_cast<int>(random() % 9);
		std::string text = random() % 3 == 0 ? "-" : "";
		for (int i = 0; i <= whole; ++i)
			text += static_cast<char>('0' + random() % 10);
		if (part > 0) {
			text += '.';
			for (int i = 0; i < part; ++i)
				text += static_cast<char>('0' + random() % 10);
		}
		double scanned = 0.0;
		ASSERT_EQ(std::sscanf(text.c_str(), "%lf", &scanned), 1) << text;
		const double read = to_real(cstring(text));
		ASSERT_EQ(std::memcmp(&read, &scanned, sizeof read), 0) << text << " " << read << " " << scanned;
	}
}
