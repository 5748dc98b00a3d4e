// Fuzz target of the XML statement language: xmlget, xmlset, xmlinsert,
// xmldelete, xmlcommit and XPath statements, run against a small data file
// held in memory. Goal: any statement ends, at worst, in a statement error;
// nothing crashes, leaks or hangs, and the tree stays whole for the next
// statement.
//
// Input: up to kStatements statements, one per line, run in order against
// the same tree, so that a change is seen by the statements after it. A "?"
// in a statement takes a text with the characters a literal must escape. The
// input is also handed in whole as the value of a "where name = ?" statement,
// which must select exactly the items of that name.
// xmlcommit writes into a private temporary folder, removed at exit.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "xml/cxml.h"
#include "xmldb/cxmltree.h"

namespace {

constexpr int kStatements = 8;
constexpr int kBindings = 6;
constexpr int kRows = 10000;

const char kData[] =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<items>\n"
	"\t<item type=\"tool\"><id>1</id><name>item10</name><price>1,50</price>"
	"<date>2020-03-02 00:00:00</date><group>2</group><code>007</code><qty>5</qty><note>2 b</note>"
	"<path>/data/img/a.tif</path></item>\n"
	"\t<item type=\"fruit\"><id>2</id><name>item2</name><price>12,00</price>"
	"<date>2019-12-31 00:00:00</date><group>1</group><code>010</code><qty>3</qty><note>10 a</note></item>\n"
	"\t<item type=\"toy\"><id>3</id><name>it's</name><price>7</price><date>2021-01-15</date>"
	"<group>3</group><code>x\"y</code><qty>0</qty><tags><tag>a</tag><tag>b</tag></tags></item>\n"
	"\t<item type=\"tool\"><id>4</id><name>Äpfel €</name><price>-0.75</price><qty>9</qty>"
	"<sub><item><id>40</id><name>inner</name></item></sub></item>\n"
	"\t<group id=\"g1\"><title>Tools</title></group>\n"
	"</items>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static scratch_dir stScratch;
	if (stScratch.file("items.xml").empty())
		abort();
	// XPath statements read the document and never change it: it is read once.
	static cxml* stPugi = [] {
		auto* x = new cxml(nullptr, true);
		if (!x->parse_text(cstring(kData), "items.xml", cxml::kParserPugi) || !x->pugiDoc)
			abort();
		return x;
	}();

	cxml tree(nullptr, true);
	if (!tree.parse_text(cstring(kData), "items.xml", cxml::kParserOld) || !tree.root)
		abort();
	cxmltree engine(tree.root);
	engine.fQuiet = true;
	engine.parser = &tree;  // borrowed: xmlcommit writes through it
	engine.pugiDoc = stPugi->pugiDoc;
	engine.xml_path = cstring(stScratch.file("items.xml"));

	const std::string input(reinterpret_cast<const char*>(data), size);

	// A value handed in for "?" stays a value whatever it holds: it selects
	// the items of exactly that name, and no statement text inside it runs.
	{
		std::string value = input.substr(0, 200);
		value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
		int expected = 0;
		for (const char* name : {"item10", "item2", "it's", "\xC3\x84pfel \xE2\x82\xAC"})
			expected += value == name ? 1 : 0;
		cstring id;
		engine.send("xmlget id node items.item where name = ?");
		engine << cstring(value);
		engine >> id;
		int rows = 0;
		if (engine.execute(false)) {
			while (rows <= expected && engine.fetch())
				++rows;
		}
		engine.reset();
		if (rows != expected)
			abort();
	}
	size_t start = 0;
	for (int n = 0; n < kStatements && start <= input.size(); ++n) {
		size_t end = input.find('\n', start);
		if (end == std::string::npos)
			end = input.size();
		const cstring statement(input.substr(start, end - start));
		start = end + 1;

		std::vector<cstring> values(kBindings);
		engine.send(statement);
		engine << cstring("it's \"q\" \\ ?");
		for (cstring& v : values)
			engine >> v;
		if (engine.execute(false)) {
			for (int rows = 0; rows < kRows && engine.fetch(); ++rows) {
			}
			engine.count_columns();
			engine.get_column_name(0);
		}
		engine.reset();
	}
	return 0;
}
