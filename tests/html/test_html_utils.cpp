// The table matrix against html5lib's reading of the same tables, the span
// and width rules, the entity map against Python's, and class names.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "html/html_parser.h"
#include "html/html_utils.h"
#include "html/stylename_css.h"
#include "../common/temp_dir.h"

namespace {

// The output of a command (test code: the command is built from fixed paths).
std::string run(const std::string& command)
{
	std::string out;
	if (FILE* p = popen(command.c_str(), "r")) {
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof buf, p)) > 0)
			out.append(buf, n);
		// A failed command leaves a mark in the output, so a comparison fails even if the text
		// printed before the failure was right.
		if (pclose(p) != 0)
			out += "\n(command failed)";
	}
	return out;
}

std::string python()
{
	// Debian's interpreter carries the packaged html5lib.
	return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// A random grid of rows x columns tiled by cells of spans 1 to 3; each cell is
// written in the row of its top-left slot, its spans with varied quoting.
std::string random_table(std::mt19937& rng)
{
	// The order and number of the draws fix the tables: one draw more or less here changes every
	// table that follows from the same seed.
	const int rows = 1 + static_cast<int>(rng() % 6), cols = 1 + static_cast<int>(rng() % 6);
	// Slots already covered by a cell, including those reaching down from rows above. The scan
	// skips them, so the cells tile the grid without gap or overlap, and the test can expect each
	// matrix to be valid.
	std::vector<std::vector<bool>> used(rows, std::vector<bool>(cols, false));
	std::ostringstream html;
	html << "<table>";
	int id = 0;
	for (int r = 0; r < rows; ++r) {
		html << "<tr>";
		for (int c = 0; c < cols; ++c) {
			if (used[r][c])
				continue;
			int cs = 1;
			// The limit is drawn once, before the loop; the span then grows up to it but stops at
			// the right edge or at a covered slot.
			const int maxCs = 1 + static_cast<int>(rng() % 3);
			while (cs < maxCs && c + cs < cols && !used[r][c + cs])
				++cs;
			int rs = 1;
			const int maxRs = 1 + static_cast<int>(rng() % 3);
			for (; rs < maxRs && r + rs < rows; ++rs) {
				bool free = true;
				for (int j = 0; j < cs; ++j)
					free = free && !used[r + rs][c + j];
				if (!free)
					break;
			}
			for (int i = 0; i < rs; ++i)
				for (int j = 0; j < cs; ++j)
					used[r + i][c + j] = true;
			// A span of 1 is left out, which exercises the default. The others are written with
			// spaces around the equals sign or, for rowspan, a space inside the quotes, so that
			// reading them has to cope with both.
			html << "<td";
			if (cs > 1) {
				const char* q = rng() % 2 ? "\"" : "'";
				html << " colspan = " << q << cs << q;
			}
			if (rs > 1)
				html << " rowspan=\"" << rs << " \"";
			// The ids run in document order, which makes each cell recognisable in the dump.
			html << ">c" << id++ << "</td>";
		}
		html << "</tr>";
	}
	html << "</table>";
	return html.str();
}

// A cell is printed in each slot it covers, so a colspan of 2 gives "a a". A dash marks a slot
// without a cell, or a cell without children.
std::string dump(const HTML::TableMatrix& m)
{
	std::string out;
	for (SInt32 r = 0; r < m.getTotalRowCount(); ++r) {
		if (r)
			out += " | ";
		for (SInt32 c = 0; c < m.getColumnCount(); ++c) {
			if (c)
				out += " ";
			const HTML::Node* cell = m.getData(c, r);
			out += cell && !cell->fChildren.empty() ? cell->fChildren[0]->fNodeText : std::string("-");
		}
	}
	return out;
}

// Looks directly below the root, so a table inside a div is not found and the result is null.
HTML::Node* first_table(HTML::Node* root)
{
	auto t = root->getChildrenOfType(HTML::Node::kNodeTypeTable, 1);
	return t.empty() ? nullptr : t[0];
}

}  // namespace

TEST(TableMatrix, RandomSpanTablesMatchHtml5lib)
{
	// The fixed seed gives the same tables on each run, so a mismatch can be reproduced.
	std::mt19937 rng(39);
	const testutil::temp_dir scratch("span_grid");
	const std::string dir = scratch.path();
	std::filesystem::create_directories(dir);
	std::ofstream list(dir + "/tables.html");
	std::string ours;
	for (int i = 0; i < 30; ++i) {
		const std::string html = random_table(rng);
		list << html << "\n";
		HTML::Parser parser{cstring(html)};
		ASSERT_EQ(parser.parse(), HTML::Parser::kParseErrorSuccess) << html;
		HTML::TableMatrix m(first_table(parser.getResult()));
		EXPECT_TRUE(m.isValid()) << html;
		ours += dump(m) + "\n";
	}
	// Closing writes out what is still buffered; without it the script could read a file that
	// lacks the last tables.
	list.close();
	// The script has to print the format of dump, one line per table in file order, because both
	// outputs are compared as one string.
	const std::string theirs = run(python() + " " VOMRA_SOURCE_DIR "/tests/html/span_grid.py " + dir + "/tables.html");
	EXPECT_EQ(ours, theirs);
	std::filesystem::remove_all(dir);
}

TEST(TableMatrix, Rules)
{
	// Rows outside thead, tbody and tfoot count as body rows. A rowspan of 5 is cut at the last
	// row, giving "a | a". Counts and grid are checked for invalid tables too: a short second row
	// keeps its two body rows and shows a dash, whereas an empty tbody leaves all counts at 0.
	struct {
		const char* html;
		bool valid;
		SInt32 head, body, foot;
		const char* grid;
	} cases[] = {
		{"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", true, 0, 2, 0, "a b | c d"},
		{"<table><tr><td colspan=\"2\">a</td></tr></table>", true, 0, 1, 0, "a a"},
		// The second row's second cell finds no free column and is dropped.
		{"<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", true, 0, 2, 0,
			"a b | a c"},
		{"<table><tr><td rowspan=\"5\">a</td></tr><tr></tr></table>", true, 0, 2, 0, "a | a"},
		{"<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr><tr><td>c</td></tr></tbody>"
		 "<tfoot><tr><td>f</td></tr></tfoot></table>",
			true, 1, 2, 1, "h | b | c | f"},
		{"<table><tbody><tr><td>a</td></tr></tbody><tbody></tbody></table>", false, 0, 0, 0, ""},
		{"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", false, 0, 2, 0, "a b | c -"},
		// A span of 0 covers nothing; the next cell starts its search at its own
		// position and finds no column.
		{"<table><tr><td colspan=\"0\">a</td><td>b</td></tr></table>", false, 0, 1, 0, "-"},
		{"<table><tr><td colspan=\"-3\">a</td></tr></table>", true, 0, 1, 0, ""},
	};
	for (const auto& c : cases) {
		HTML::Parser parser{cstring(c.html)};
		ASSERT_EQ(parser.parse(), HTML::Parser::kParseErrorSuccess) << c.html;
		HTML::TableMatrix m(first_table(parser.getResult()));
		EXPECT_EQ(m.isValid(), c.valid) << c.html;
		EXPECT_EQ(m.getHeadRowCount(), c.head) << c.html;
		EXPECT_EQ(m.getBodyRowCount(), c.body) << c.html;
		EXPECT_EQ(m.getFootRowCount(), c.foot) << c.html;
		EXPECT_EQ(dump(m), c.grid) << c.html;
	}
}

TEST(TableMatrix, SpansAndWidths)
{
	// Quoted values are read as numbers and brought into range: "2.9" is cut to 2, "ab" and "-2"
	// give 0, hexadecimal is accepted, and 0x7fffffff is held at 1000 for columns and at
	// kMaxRowSpan for rows.
	struct {
		const char* value;
		SInt32 span;
	} spans[] = {{" 3 ", 3}, {"2.9", 2}, {"ab", 0}, {"0x10", 16}, {"0x7fffffff", 1000}, {"-2", 0}};
	for (const auto& s : spans) {
		HTML::Node td{cstring("<td colspan=\"") + s.value + "\" rowspan='0x7fffffff'>"};
		// No case expects -9, so a span that the call fails to set shows up.
		SInt32 cs = -9, rs = -9;
		HTML::getSpanDimensions(&td, cs, rs);
		EXPECT_EQ(cs, s.span) << s.value;
		EXPECT_EQ(rs, HTML::kMaxRowSpan);
	}
	HTML::Node plain{cstring("<td colspan=2>")};
	SInt32 cs, rs;
	HTML::getSpanDimensions(&plain, cs, rs);
	EXPECT_EQ(cs, 1);  // unquoted values are not read

	// A width of -1 means that none is known. In the second table, 300 across both columns less
	// 100 for the second leaves 200 for the first. In the third, the div's 400 less 100 leaves
	// 300, shared as 150 for each of the two open columns.
	struct {
		const char* html;
		std::vector<double> widths;
	} widths[] = {
		{"<table><tr><td style=\"width:100pt\">a</td><td style=\"width:150pt\">b</td><td>c</td></tr></table>",
			{100, 150, -1}},
		{"<table><tr><td colspan=\"2\" style=\"width:300pt\">a</td></tr><tr><td>b</td><td style=\"width:100pt\">c"
		 "</td></tr></table>",
			{200, 100}},
		{"<div style=\"width:400pt\"><table><tr><td style=\"width:100pt\">a</td><td>b</td><td>c</td></tr></table>"
		 "</div>",
			{100, 150, 150}},
	};
	for (const auto& w : widths) {
		HTML::Parser parser{cstring(w.html)};
		ASSERT_EQ(parser.parse(), HTML::Parser::kParseErrorSuccess);
		// A limit of 2 also reaches the table inside the div.
		auto tables = parser.getResult()->getChildrenOfType(HTML::Node::kNodeTypeTable, 2);
		ASSERT_EQ(tables.size(), 1u);
		EXPECT_EQ(HTML::TableMatrix(tables[0]).getColumnWidths(), w.widths) << w.html;
	}
}

TEST(Entities, MapEqualsPythonHtml4PlusApos)
{
	const auto* map = HTML::getHTMLEntities();
	// HTML 4 defines 252 names; apos makes 253.
	ASSERT_EQ(map->size(), 253u);
	std::string ours;
	// The order counts as well as the content: the map has to iterate as Python's sorted does, by
	// character code, with capitals before small letters.
	for (const auto& [name, code] : *map)
		ours += std::string(name) + " " + std::to_string(code) + "\n";
	const std::string theirs = run(python() +
		" -c \"import html.entities as e; m = dict(e.name2codepoint); m['apos'] = 39; "
		"print(''.join('%s %d\\n' % (k, m[k]) for k in sorted(m)), end='')\"");
	EXPECT_EQ(ours, theirs);
	// The HTML5 table differs for lang and rang (U+27E8, U+27E9).
	EXPECT_EQ(map->at(cstring("lang")), 9001);
	EXPECT_EQ(map->at(cstring("rang")), 9002);

	cstring s("a & b \xE2\x82\xAC \xC3\xA9 <x>");
	HTML::escapeHTMLEntities(s);
	EXPECT_EQ(std::string(s), "a &amp; b &euro; &eacute; &lt;x&gt;");
}

TEST(ClassNames, EscapeAndDecode)
{
	// The way back is not always exact. A colon becomes an underscore and stays one, and "Heading
	// 1" shares its class with a style literally named "Heading0x00201". An escape has four hex
	// digits, so in 0x00201 the 0x0020 is the space and the final 1 is text.
	struct {
		const char* style;
		const char* cls;
		const char* back;
	} cases[] = {
		{"Heading 1", "dovant_Heading0x00201", "Heading 1"},
		{"Group:Body.Text", "dovant_Group_Body0x002EText", "Group_Body.Text"},
		{"Q&A", "dovant_Q&A", "Q&A"},
		{"50%", "dovant_500x0025", "50%"},
		{"\xC3\x9C" "ber", "dovant_\xC3\x9C" "ber", "\xC3\x9C" "ber"},
		{"a\xE2\x80\x89" "b", "dovant_a0x2009b", "a\xE2\x80\x89" "b"},
		{"a\\\\b\\c", "dovant_a0x005Cbc", "a\\bc"},
		{"Heading0x00201", "dovant_Heading0x00201", "Heading 1"},
		{"A:B", "dovant_A_B", "A_B"},
		{"A_B", "dovant_A_B", "A_B"},
	};
	for (const auto& c : cases) {
		const cstring cls = html::style_class_name(cstring(c.style));
		EXPECT_EQ(std::string(cls), c.cls) << c.style;
		EXPECT_EQ(std::string(HTML::unescapeClassName(cls, HTML::kCSSUnescapeModeAny)), c.back) << c.style;
	}
	// With the flag false, quotes, brackets and ampersands become entities; with it true, the
	// percent sign of %20 and the dot get a backslash instead.
	EXPECT_EQ(std::string(html::escape_style_name(cstring("a b%<\"&"), false, html::kCSSEscapeModeSlash)),
		"dovant_a%20b%25&lt;&quot;&amp;");
	EXPECT_EQ(std::string(html::escape_style_name(cstring("a b."), true, html::kCSSEscapeModeSlash)),
		"dovant_a\\%20b\\.");
	// Decoded characters that form a new escape are decoded again.
	EXPECT_EQ(std::string(HTML::decodeHexEscapes(cstring("0x0030x0041"))), "A");
	// Slash mode strips the prefix but leaves 0x0020 alone; hex mode, in the next check, leaves
	// %20 alone but still turns the entity into an ampersand.
	EXPECT_EQ(std::string(HTML::unescapeClassName(cstring("dovant_A0x0020B"), HTML::kCSSUnescapeModeSlashMode)),
		"A0x0020B");
	EXPECT_EQ(std::string(HTML::unescapeClassName(cstring("A%20B&amp;C"), HTML::kCSSUnescapeModeHexMode)),
		"A%20B&C");
}
