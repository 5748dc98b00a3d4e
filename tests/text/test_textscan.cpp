// The text search of the import passes: find_text gives the place of the
// first needle at or after from, as std::string_view::find does, wherever the
// needle stands (head, tail, every offset of a long text), among places that
// hold its first bytes only, and for needles of every length.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/textscan.h"

namespace {

// Every from up to past the end of text, compared with std::string_view::find.
void expect_as_find(std::string_view text, std::string_view needle, const std::string& what)
{
	for (size_t from = 0; from <= text.size() + 1; ++from)
		ASSERT_EQ(textscan::find_text(text, needle, from), text.find(needle, from))
			<< what << " needle \"" << needle << "\" from " << from;
}

TEST(TextScan, FindTextAgreesWithFind)
{
	const std::vector<std::string> needles = {"<T", "<Ta", "<TableEnd:>", "<CellStart:", "<0x000D>", "ab",
		"functionvariables '", "<tCellAttrLeftStrokeWeight:"};
	for (const std::string& needle : needles) {
		// A near miss: the needle's first two bytes (and all but its last).
		const std::string twoBytes = needle.substr(0, 2);
		const std::string allButLast = needle.substr(0, needle.size() - 1) + "#";
		for (size_t at = 0; at < 70; ++at) {
			// The needle alone at every offset of a text of dots, with text
			// after it and at the very end.
			const std::string head(at, '.');
			expect_as_find(head + needle + "....", needle, "after " + std::to_string(at));
			expect_as_find(head + needle, needle, "at the end after " + std::to_string(at));
			// Near misses in front of it, among the same first bytes.
			std::string crowded;
			for (size_t k = 0; k < at % 7 + 1; ++k)
				crowded += twoBytes + allButLast + ".";
			expect_as_find(crowded + head + needle + crowded, needle, "crowded " + std::to_string(at));
			// Two needles, overlapping where the needle allows it.
			expect_as_find(head + needle + needle.substr(1) + needle, needle, "twice " + std::to_string(at));
			// Near misses only.
			expect_as_find(crowded + head + allButLast, needle, "none " + std::to_string(at));
		}
	}
}

// A long text dense with the needle's first bytes (the tags of a ruled
// table): the needle at every place of a stretch longer than the steps of
// the search, behind near misses that fill whole steps, before and after it.
TEST(TextScan, FindTextInLongDenseText)
{
	const std::vector<std::string> needles = {"<CellStart:", "<TableEnd:>", "<C"};
	for (const std::string& needle : needles) {
		std::string dense;
		while (dense.size() < 700)
			dense += "<CellEnd:><tCellAttrTopStrokeWeight:0.5>" + needle.substr(0, 2) + "#";
		for (size_t at = 0; at < 140; ++at) {
			const std::string text = dense + std::string(at, '<') + needle + dense;
			for (const size_t from : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, dense.size(), text.size()})
				ASSERT_EQ(textscan::find_text(text, needle, from), std::string_view(text).find(needle, from))
					<< needle << " at " << at << " from " << from;
			const std::string misses = dense + std::string(at, '<') + needle.substr(0, needle.size() - 1);
			ASSERT_EQ(textscan::find_text(misses, needle), misses.find(needle)) << needle << " at " << at;
		}
	}
}

// Looked for from the end back, a needle is found wherever it stands, as a
// search from the front finds it.
TEST(TextScan, HoldsTextFromEndAgreesWithFind)
{
	const std::string table = "<TableStart:2,1><RowStart:><CellStart:1,1>a<CellEnd:><RowEnd:>";
	const struct {
		std::string text, needle;
	} cases[] = {
		{"", "<TableEnd:>"},
		{"<TableEnd:>", "<TableEnd:>"},
		{"<TableEnd:", "<TableEnd:>"},
		{table + "<TableEnd:>", "<TableEnd:>"},
		{table + "<TableEnd:>" + table, "<TableEnd:>"},
		{"<TableEnd:>" + table + table, "<TableEnd:>"},
		{table + "<TableEnd:" + "<<<", "<TableEnd:>"},
		{table + "<TableEnd:><", "<TableEnd:>"},
		{"<<TableEnd:>>", "<TableEnd:>"},
		{"abc", ""},
		{"abc", "c"},
		{"abc", "abcd"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(textscan::holds_text_from_end(c.text, c.needle), c.text.find(c.needle) != std::string::npos)
			<< c.text << " | " << c.needle;
}

TEST(TextScan, FindTextEdges)
{
	struct Case {
		std::string text, needle;
	};
	const std::vector<Case> cases = {
		{"", "<T"},
		{"<", "<T"},
		{"<T", "<T"},
		{"x<T", "<T"},
		{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "ab"},
		{"<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<TableEnd:>", "<TableEnd:>"},
		{std::string("a\0b<T\0x<T", 9), std::string("<T\0", 3)},
		{std::string(40, '\xFF') + "\xFF\xFE", "\xFF\xFE"},
		{"x", "x"},
		{"xyz", ""},
	};
	for (const Case& c : cases)
		expect_as_find(c.text, c.needle, "case \"" + c.text + "\"");
}

}  // namespace
