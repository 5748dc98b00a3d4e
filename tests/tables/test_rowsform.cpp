// The pieces form of kept table rows: every text reads back byte for byte
// whatever the cuts, similar pieces make a short form, and forms that are
// not whole or not of the size asked for read back to nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/rowsform.h"

namespace {

// Only the number differs from cell to cell: cells(2, "H") gives "Hr0<CellEnd:>Hr1<CellEnd:>".
std::string cells(int n, const std::string& head)
{
	std::string text;
	for (int k = 0; k < n; ++k)
		text += head + "r" + std::to_string(k) + "<CellEnd:>";
	return text;
}

// Offsets come out ascending, and the search goes on one byte after each hit, so overlapping hits
// count too.
std::vector<uint32_t> starts_of(const std::string& text, const std::string& head)
{
	std::vector<uint32_t> at;
	for (size_t p = text.find(head); p != std::string::npos; p = text.find(head, p + 1))
		at.push_back(static_cast<uint32_t>(p));
	return at;
}

TEST(RowsForm, ReadsBackWhateverTheCuts)
{
	const std::string ruled = cells(40, "<CellStart:1,1><tCellAttrLeftStrokeWeight:0.5><tCellAttrTopStrokeWeight:0.5>");
	std::string binary;
	// 37 is odd, so 256 bytes in a row hold each byte value once, zero included; from byte 256 on
	// the sequence repeats.
	for (int k = 0; k < 600; ++k)
		binary += static_cast<char>((k * 37) % 256);
	// Cuts may be unsorted, repeated, zero or past the end: for "x", cut 1 is the end and 5 lies
	// beyond it.
	const struct {
		const char* what;
		std::string text;
		std::vector<uint32_t> cuts;
	} cases[] = {
		{"empty text", "", {}},
		{"one byte", "x", {0, 1, 5}},
		{"no cuts", ruled, {}},
		{"at the cells", ruled, starts_of(ruled, "<CellStart:")},
		{"every byte", "abcabcabd", {1, 2, 3, 4, 5, 6, 7, 8}},
		{"unordered, repeated and outside", ruled, {90, 30, 30, 0, 4000000, 200, 199}},
		{"pieces alike to their end", std::string(300, 'a'), {100, 200}},
		{"a piece longer than the one before", "ab" + std::string(200, 'b'), {1, 2}},
		{"bytes of every value", binary, {0, 128, 256, 300, 301}},
	};
	for (const auto& c : cases) {
		const std::string form = rowsform::make(c.text, c.cuts);
		// Filled beforehand, so the empty text shows that reading replaces the old content.
		std::string back = "left over";
		EXPECT_TRUE(rowsform::read(form, c.text.size(), back)) << c.what;
		EXPECT_EQ(back, c.text) << c.what;
	}
}

TEST(RowsForm, PiecesAlikeMakeAShortForm)
{
	const std::string text = cells(500, "<CellStart:1,1><tCellAttrLeftStrokeWeight:0.5><tCellAttrTopStrokeWeight:0.5>"
										"<tCellAttrRightStrokeWeight:0.5><tCellAttrBottomStrokeWeight:0.5>>");
	// A cell's own bytes are at most 13, as in "499<CellEnd:>", which leaves room below 20 for the
	// counts.
	const std::string form = rowsform::make(text, starts_of(text, "<CellStart:"));
	// Each cell's own bytes (its number and end) and two counts.
	EXPECT_LT(form.size(), 500u * 20);
	// Without cuts there is no earlier piece to share with, so the counts come on top of the whole
	// text.
	EXPECT_GT(rowsform::make(text, {}).size(), text.size());
}

TEST(RowsForm, BrokenFormsReadBackToNothing)
{
	const std::string text = cells(20, "<CellStart:1,1><tCellAttrLeftStrokeWeight:0.5>");
	const std::string form = rowsform::make(text, starts_of(text, "<CellStart:"));
	// The hand-made forms ask for the size their counts add up to (2 + 5 = 7), so a size check
	// alone would not refuse them. Their lengths are given because a leading zero byte would end
	// the literal.
	const struct {
		const char* what;
		std::string form;
		size_t size;
	} cases[] = {
		{"cut short", form.substr(0, form.size() - 3), text.size()},
		{"a count cut off", form + "\x85", text.size()},
		{"size too small", form, text.size() - 1},
		{"size too large", form, text.size() + 1},
		{"more bytes taken from the piece before than it has", std::string("\x00\x02" "ab" "\x05\x00", 6), 7},
		{"more fresh bytes than the form holds", std::string("\x00\x09" "ab", 4), 9},
		{"a count beyond any size", std::string(12, '\xFF'), 5},
	};
	for (const auto& c : cases) {
		// A refused form must also clear what the caller's string held.
		std::string back = "left over";
		EXPECT_FALSE(rowsform::read(c.form, c.size, back)) << c.what;
		EXPECT_TRUE(back.empty()) << c.what;
	}
}

}  // namespace
