// HTML to tagged text: one table of golden conversions (input, result, the
// log lines the conversion writes) and the bounds on hostile input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/main_log.h"
#include "html/html2tagged.h"

namespace {

// One conversion with everything it may be judged by. GoldenConversions runs each entry with
// default options and compares return code, output and log.
struct Golden {
	const char* name;
	std::string html;
	// 0 also covers input that was converted only in part, such as a table dropped with a log
	// message. 1 means that parsing failed, and then the output is empty.
	int rc;
	std::string tagged;
	std::string log;  // every line expected in the log, in order ("" for none)
};

// The mark that default options put before the result, even when the input is empty. Conversions
// that fail with 1 do not get it.
const std::string P = "%!TT";
// What a paragraph without a class starts with. A table cell without a paragraph of its own gets
// the empty "<ParaStyle:>" instead.
const std::string Para = "<ParaStyle:NormalParagraphStyle>";

std::vector<Golden> golden()
{
	// The opening of a table of two rows and two columns without class or widths. The numbers are
	// rows, columns and, third, head rows: the case with a thead has 2,2:1:0.
	const std::string table2 = "<TableStyle:\\[Basic Table\\]><TableStart:2,2:0:0<tCellDefaultCellType:Text>>"
							   "<ColStart:><ColStart:>";
	// Some results are calculated. A table of 300pt whose first column takes 100pt leaves 200 for
	// the second. An image height of 1in becomes 72. Character 128512 is 0x1F600, beyond 16 bits,
	// so it is written as the surrogate pair D83D and DE00. A slot covered by a rowspan still gets
	// an empty cell of its own, which keeps the number of cells the same in every row. The byte
	// position in the UTF-8 message counts from 0: the bad byte after "<p>" is byte 3.
	return {
		{"empty input gives the prefix", "", 0, P, ""},
		{"white space only", " \n\t\r\n ", 0, P, ""},
		{"paragraph without class", "<p>Hello <b>World</b></p>", 0,
			P + Para + "Hello <cTypeface:@Weight700>World<cTypeface:>", ""},
		{"paragraph with class", "<p class=\"dovant_Body\">x</p>", 0, P + "<ParaStyle:Body>x", ""},
		{"grouped class, hex escape and colon", "<p class=\"dovant_Heading0x00201 dovant_A:B,C\">x</p>", 0,
			P + "<ParaStyle:Heading 1\\:A\\\\\\:B\\,C>x", ""},
		{"strong then plain, next paragraph", "<p><strong>bold</strong> plain</p><p><em>it</em></p><p>up</p>", 0,
			P + Para + "<cTypeface:@Weight700>bold<cTypeface:> plain" + Para + "<cTypeface:@Italic>it" + Para + "up",
			""},
		{"character style span", "<p><span class=\"dovant_Em0x002Ex\">a</span>b</p>", 0,
			P + Para + "<CharStyle:Em.x>a<CharStyle:>b", ""},
		{"lists", "<ul><li>a</li></ul><ol><li class=\"dovant_N\">c</li></ol>", 0,
			P + Para + "<bnListType:Bullet>a<bnListType:><ParaStyle:N><bnListType:Numbered>c<bnListType:>", ""},
		{"span table: covered slot as a one-by-one cell",
			"<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>", 0,
			P + table2 + "<RowStart:><CellStart:2,1><ParaStyle:>a<CellEnd:><CellStart:1,1><ParaStyle:>b<CellEnd:>"
						 "<RowEnd:><RowStart:><CellStyle:\\[None\\]><CellStart:1,1><ParaStyle:><CellEnd:>"
						 "<CellStart:1,1><ParaStyle:>c<CellEnd:><RowEnd:><TableEnd:>",
			""},
		{"table with head, foot, widths and a p cell",
			"<table class=\"dovant_T\" style=\"width:300pt\"><thead><tr><td style=\"width:100pt\" "
			"class=\"dovant_H\">h</td><td>i</td></tr></thead><tbody><tr><td><p>b</p></td><td>c</td></tr>"
			"</tbody></table>",
			0,
			P + "<TableStyle:T><TableStart:2,2:1:0<tCellDefaultCellType:Text>><ColStart:<tColAttrWidth:100.000000>>"
				"<ColStart:<tColAttrWidth:200.000000>><RowStart:><CellStyle:H><CellStart:1,1><ParaStyle:>h<CellEnd:>"
				"<CellStart:1,1><ParaStyle:>i<CellEnd:><RowEnd:><RowStart:><CellStart:1,1>" +
				Para + "b<CellEnd:><CellStart:1,1><ParaStyle:>c<CellEnd:><RowEnd:><TableEnd:>",
			""},
		{"invalid table: a missing cell", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>x", 0,
			P + "<TableStyle:\\[Basic Table\\]>x",
			"# HTML to Tagged Text Error: Critical failure! Could not validate table matrix!\n"
			"# HTML to Tagged Text: Node path: <table>\n"},
		{"invalid table in a cell ends the outer table, which stands below the root",
			"<table><tr><td><table><tr></tr><tr><td>x</td></tr></table></td></tr></table>y", 0,
			P + "<TableStyle:\\[Basic Table\\]><TableStart:1,1:0:0<tCellDefaultCellType:Text>><ColStart:><RowStart:>"
				"<CellStart:1,1><ParaStyle:><TableStyle:\\[Basic Table\\]>y",
			"# HTML to Tagged Text: Node path: <table><tr><td><table>\n"},
		{"images", "<p><img src=\"x.png\" width=\"20pt\" height=\"1in\"/><img src=\"y.png\" width=\"2\"/><img/></p>", 0,
			P + Para + "<qzinline: 20.000000, 72.000000, \"x.png\">dovant_Image<qzinline:>"
					   "<qzinline: 10.000000, 10.000000, \"y.png\", 10, fitframe>dovant_Image<qzinline:>",
			"# HTML to Tagged Text Warning: Attributes 'height' and 'width' both have to be set on <img> tags. "
			"Using original image size...\n"
			"# HTML to Tagged Text Warning: Node path: <p><img src=\"y.png\" width=\"2\"/>\n"
			"# HTML to Tagged Text Warning: Missing attribute 'src' on node '<img/>' - skipping node\n"
			"# HTML to Tagged Text Warning: Node path: <p><img/>\n"},
		{"entities and character references", "&amp;&euro;&apos;&#65;&#x41;&#x4a;&#0;&#x0;&#99999999999;&bogus;", 0,
			P + "<0x0026><0x20AC><0x0027><0x0041><0x0041>&#x4a;&#0;&#x0;&#99999999999;&bogus;", ""},
		{"reference past the basic plane", "&#128512;", 0, P + "<0xD83D><0xDE00>", ""},
		{"'>' in text is text", "a > b", 0, P + "a <0x003E> b", ""},
		{"white space collapses, lines become runs", "<p>a  \t\xC2\xA0 b\n   c</p>", 0, P + Para + "a bc", ""},
		{"alignment", "<p style=\"text-align:center\">c</p><p>d</p>", 0,
			P + Para + "<pTextAlignment:Center>c<pTextAlignment:>" + Para + "d", ""},
		{"size and colour switch off", "<span style=\"color:#ff0000; font-size:12pt\">r</span>t", 0,
			P + "<cSize:12.000000><cColor:COLOR\\:RGB\\:Process\\:1.00000000\\,0.00000000\\,0.00000000>r<cSize:>"
				"<cColor:>t",
			""},
		{"font, underline, strike", "<u>a<s style=\"font-family:'Body Text', serif\">b</s></u>", 0,
			P + "<cUnderline:1>a<cStrikethru:1><cFont:Body Text>b",
			"# WARNING : Font 'Body Text' not found in font db. Please edit your $PREFS/davivod/fontdb.xml file.\n"},
		{"sup inside sub is subscript", "<sub><sup>x</sup></sub><sup>y</sup>", 0,
			P + "<cPosition:Subscript>x<cPosition:Superscript>y", ""},
		{"weight number and italic", "<em><span style=\"font-weight:300\">x</span></em>", 0,
			P + "<cTypeface:@ItalicWeight300>x", ""},
		{"normal style inside i is upright", "<i><span style=\"font-style:normal\">x</span></i>", 0,
			P + "x<cTypeface:>", ""},
		{"stretch alone", "<span style=\"font-stretch: condensed\">x</span>", 0, P + "<cTypeface:@Stretch-2>x", ""},
		{"size in em is no size", "<span style=\"font-size:2em\">x</span>", 0, P + "x", ""},
		{"processing instructions", "<?ACE 18?><?ACE 1F ?><?ACE 12345?><?IDTT  \\<CharStyle:X\\>y ?>", 0,
			P + "<0x0018><0x0001><CharStyle:X>y", ""},
		{"meta nodes skipped", "<head><title>T</title></head><!-- c --><p>x</p>", 0, P + Para + "x", ""},
		{"br without slash holds the rest", "<p>a<br>b</p>", 0, P + Para + "a\nb",
			"HTML to Tagged Text Warning: Node <br> was never closed. Implicitly closing...\n"},
		{"closing tag without opening", "</p>", 1, "",
			"# HTML to Tagged Text Error: Critical failure! No opening tag exists for tag </p>.\n"
			"# HTML to Tagged Text Error: Parsing of input (Stage 1/2) failed!\n"},
		{"bad UTF-8", "<p>\xFF</p>", 1, "",
			"# HTML to Tagged Text Error: Input is not valid UTF-8 at byte 3.\n"
			"# HTML to Tagged Text Error: Parsing of input (Stage 1/2) failed!\n"},
		{"a '<' without '>'", "a < b", 1, "", "# HTML to Tagged Text Error: Parsing of input (Stage 1/2) failed!\n"},
	};
}

}  // namespace

TEST(Html2Tagged, GoldenConversions)
{
	MainLog log;
	for (const Golden& g : golden()) {
		SCOPED_TRACE(g.name);
		// Drops whatever is still in the log, so that the take after the conversion returns the
		// lines of this case only.
		log.take();
		// Starting from a non-empty text shows that the conversion replaces the output and does
		// not append to it. The failing cases depend on this, as they expect an empty result.
		cstring out("stale");
		const int rc = html::to_tagged(cstring(g.html), out, HTML2TT::Options());
		EXPECT_EQ(rc, g.rc);
		EXPECT_EQ(std::string(out), g.tagged);
		const std::string written = log.take();
		// A case without expected lines demands a silent conversion. Otherwise the expected lines
		// must occur as one unbroken block, with other messages allowed before and after it.
		if (g.log.empty())
			EXPECT_EQ(written, "");
		else
			EXPECT_NE(written.find(g.log), std::string::npos) << written;
	}
}

TEST(Html2Tagged, PrefixAndUnescapeModes)
{
	// The class name holds one space as 0x0020 and one as %20, so the result shows which notation
	// was decoded. Mode -1 decodes both, 0 only the 0x form, 1 only the percent form, and 7
	// neither. A percent sign that stays is written with a backslash before it. An empty prefix
	// leaves the mark out altogether.
	struct {
		int mode;
		const char* prefix;
		const char* expected;
	} cases[] = {
		{-1, "", "<ParaStyle:A B >x"},
		{0, "%!TT", "%!TT<ParaStyle:A B\\%20>x"},
		{1, "%!TT", "%!TT<ParaStyle:A0x0020B >x"},
		{7, "", "<ParaStyle:A0x0020B\\%20>x"},
	};
	for (const auto& c : cases) {
		HTML2TT::Options o;
		o.fCSSUnescapeMode = c.mode;
		o.fPrefix = c.prefix;
		cstring out;
		EXPECT_EQ(html::to_tagged(cstring("<p class=\"dovant_A0x0020B%20\">x</p>"), out, o), 0);
		EXPECT_EQ(std::string(out), c.expected) << c.mode;
	}
	// Pins the defaults on which the golden table depends: both notations are decoded and the mark
	// is written.
	EXPECT_EQ(std::string(HTML2TT::Options().toString()), "CSSUnescapeMode: -1\nPrefix: %!TT");
}

// Hostile shapes end cleanly (their memory budget is checked by
// bench_html_tagged).
TEST(Html2Tagged, HostileInputEndsBounded)
{
	MainLog log;
	std::string divs;
	// All openings come first and all closings after them, which nests the elements 100000 deep. A
	// walk that used call stack for each level would be at risk here.
	for (int i = 0; i < 100000; ++i)
		divs += "<div>x";
	for (int i = 0; i < 100000; ++i)
		divs += "</div>";
	cstring out;
	ASSERT_EQ(html::to_tagged(cstring(divs), out, HTML2TT::Options()), 0);
	// The div elements write nothing themselves, so the result is the 4 characters of the mark and
	// one x per level.
	EXPECT_EQ(out.size(), 4u + 100000u);

	// Unclosed: the implicit closes are never reached; the walk still ends.
	cstring open;
	// An opening "<div>x" and a closing "</div>" are 6 characters each, so half of the text is
	// exactly the openings without a single closing tag. The leading blanks add a long run of
	// white space in front.
	ASSERT_EQ(html::to_tagged(cstring(std::string(200000, ' ') + divs.substr(0, divs.size() / 2)), open,
				  HTML2TT::Options()),
		0);

	// A colspan of 0x7fffffff is read as 1000 columns.
	cstring wide;
	ASSERT_EQ(html::to_tagged(cstring("<table><tr><td colspan=\"0x7fffffff\" rowspan=\"0x7fffffff\">a</td></tr>"
									  "</table>"),
				  wide, HTML2TT::Options()),
		0);
	EXPECT_NE(std::string(wide).find("<TableStart:1,1000:0:0"), std::string::npos);
	// The row span has a limit of its own, 65534, and is written although the table has just one
	// row. The row count in TableStart is not raised by it.
	EXPECT_NE(std::string(wide).find("<CellStart:65534,1000>"), std::string::npos);

	// Many rows of such cells: the grid would be too large and is refused.
	std::string rows = "<table>";
	// Each row counts as 1000 columns after the limit, so 2000 rows ask for a grid of 2000000
	// slots from a rather short input.
	for (int i = 0; i < 2000; ++i)
		rows += "<tr><td colspan=\"0x7fffffff\">a</td></tr>";
	cstring refused;
	// A refused table is no failure of the whole conversion: the return code stays 0 and only the
	// log tells of it.
	ASSERT_EQ(html::to_tagged(cstring(rows + "</table>"), refused, HTML2TT::Options()), 0);
	// Taking the log here also empties it, so the search after the nested tables cannot find
	// messages from earlier inputs.
	EXPECT_NE(log.take().find("Could not validate table matrix"), std::string::npos);

	// Tables nested deeper than the limit are refused, not recursed into.
	std::string nested;
	// The tables are left open on purpose, which makes the depth the only thing that grows. Here
	// too the conversion returns 0 and reports the refusal in the log.
	for (int i = 0; i < 1000; ++i)
		nested += "<table><tr><td>";
	cstring deep;
	EXPECT_EQ(html::to_tagged(cstring(nested), deep, HTML2TT::Options()), 0);
	EXPECT_NE(log.take().find("Tables are nested too deep"), std::string::npos);
}
