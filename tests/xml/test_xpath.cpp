// XPath statements of the statement engine: unions as columns, constant
// columns, the catch-all column, predicates and folded steps, evaluations,
// expression errors and walks that cannot place a node.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_xmlstatement_util.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

TEST(XMLXPath, Statements)
{
	// outputs is the number of columns bound for the statement, and expected holds one text per
	// row with its values joined by a bar. errnum is compared just for rows whose ok is false.
	struct row {
		const char* statement;
		int outputs;
		bool ok;
		std::vector<std::string> expected;
		long errnum;
	};
	// A union gives a row only when each path finds its node: Saw has no price, so name and price
	// yield Hammer|10 and Drill|30. A bar inside quotes is text, so static-value "a|b" is one
	// column and two outputs are bound. A path that matches nothing still succeeds, with no rows.
	const std::vector<row> rows = {
		{"//item/name", 1, true, {"Hammer", "Saw", "Drill"}, 0},
		{"/catalog/item/name | /catalog/item/price", 2, true, {"Hammer|10", "Drill|30"}, 0},
		{"/catalog/item/name | static-value 'X' | /catalog/item/price", 3, true, {"Hammer|X|10", "Drill|X|30"}, 0},
		{"/catalog/item/name | static-value \"a|b\"", 2, true, {"Hammer|a|b", "Saw|a|b", "Drill|a|b"}, 0},
		{"/catalog/item[@id='1']/name", 1, true, {"Hammer"}, 0},
		{"/catalog/item[price > 20]/name | /catalog/item[price > 20]/price", 2, true, {"Drill|30"}, 0},
		{"/catalog/shelf/../item/name", 1, true, {"Hammer", "Saw", "Drill"}, 0},
		{"/catalog/item/@id | /catalog/item/name", 2, true, {}, 0},
		{"catalog/item/name", 1, true, {}, 0},
		{"count(//item)", 1, true, {"3"}, 0},
		{"string-length('abc')", 1, true, {"3"}, 0},
		{"concat(/catalog/shelf/label, '-', count(//price))", 1, true, {"A-2"}, 0},
		{"/catalog/item[", 1, false, {}, 1401002},
		{"count(", 1, false, {}, 1401003},
		{"static-value 'X' | /catalog/item/name", 1, false, {}, 1401003},
	};
	xst::folder dir;
	// Declared ahead of the engines that receive its address, so it outlives them; the cached runs
	// of all rows share it.
	cxmls cache;
	for (const row& r : rows) {
		for (bool cached : {false, true}) {
			cxmltree t("catalog.xml", dir.pool(), false, cached ? &cache : nullptr, nullptr, nullptr, nullptr,
				cxml::kParserDefault);
			t.fQuiet = true;
			// Starts as the opposite of the expected result, so the check below cannot pass unless
			// rows() really stores one.
			bool ok = !r.ok;
			EXPECT_EQ(xst::rows(t, r.statement, r.outputs, &ok), r.expected) << r.statement;
			EXPECT_EQ(ok, r.ok) << r.statement;
			if (!r.ok) {
				// The failing statement is sent again with no outputs bound and must fail the same
				// way on the used engine.
				t.send(r.statement);
				EXPECT_FALSE(t.execute(false));
				EXPECT_EQ(std::string(t.get_errnum()), std::to_string(r.errnum)) << r.statement;
				// rfind from position 0 matches only at the start, making this a prefix check.
				EXPECT_EQ(std::string(t.get_error()).rfind("XPATH selection error : ", 0), 0u) << r.statement;
			}
		}
	}

	// The dropped round of an incomplete union is logged.
	xst::logcapture log;
	cxmltree t("catalog.xml", dir.pool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	EXPECT_EQ(xst::rows(t, "/catalog/item/name | /catalog/item/price", 2),
		(std::vector<std::string>{"Hammer|10", "Drill|30"}));
	EXPECT_NE(log.text().find("Node '/catalog/item/price' used in XPATH columns not found. 3\n"), std::string::npos)
		<< log.text();

	// Node statements and XPath statements share one engine and one cache.
	EXPECT_EQ(xst::rows(t, "xmlget name node catalog.item where @id = 3", 1), std::vector<std::string>{"Drill"});
	EXPECT_EQ(xst::rows(t, "//shelf/label", 1), std::vector<std::string>{"A"});
	EXPECT_EQ(cache.length(), 2);
}
