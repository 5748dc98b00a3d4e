// The two built-in `vezi` documents: 'hello' (a one-page sample with 21 page
// items, held as consecutive pieces joined in order) and 'awesome' (the
// catalogue of the icon font under test: one text in the icon font through
// a chain of frames).

#include <string>

#include "document/vezi_reader.h"
#include "text/awesomeicons.h"

namespace {

// Entries are taken by position: hello() below reads indexes 0 to 4 and 8 and puts strings of its
// own where 5 to 7 stand empty, so a piece inserted or dropped here shifts what it picks up. The
// pieces also refer to each other by number and name: items name layers 201 to 203 and the
// swatches by name, the text frame names the style "Body", and the master is used by page index 0.
const char* const kHelloPieces[9] = {
	// 1: root, settings, metadata
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"3.3.1\" pluginRevision=\"9200\" "
	"documentPath=\"\" documentName=\"hello.indd\">\n"
	" <settings last_used_uid=\"1000\" default_pagewidth=\"595.275591\" default_pageheight=\"841.889764\" "
	"facing_pages=\"true\" first_page_type=\"right\" bleed_top=\"0\" bleed_bottom=\"0\" bleed_inner=\"0\" "
	"bleed_outer=\"0\"/>\n"
	" <metadata title=\"Hello\" author=\"vomra\" description=\"The built-in sample\" description_author=\"\" "
	"keys=\"hello\" copyright=\"\"/>\n",
	// 2: layers
	" <layers>\n"
	"  <layer name=\"Background\" uid=\"201\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"0\" uilayer=\"1\" "
	"colorindex=\"0\"/>\n"
	"  <layer name=\"Images\" uid=\"202\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"0\" uilayer=\"1\" "
	"colorindex=\"1\"/>\n"
	"  <layer name=\"Text\" uid=\"203\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" uilayer=\"1\" "
	"colorindex=\"2\"/>\n"
	"  <layer name=\"Notes\" uid=\"204\" visible=\"0\" printable=\"0\" locked=\"0\" selected=\"0\" uilayer=\"1\" "
	"colorindex=\"3\"/>\n"
	"  <layer name=\"Guides\" uid=\"205\" visible=\"1\" printable=\"0\" locked=\"1\" selected=\"0\" uilayer=\"1\" "
	"colorindex=\"4\"/>\n"
	" </layers>\n",
	// 3: swatches
	" <swatches>\n"
	"  <swatch name=\"Black\" uid=\"301\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\"/>\n"
	"  <swatch name=\"Paper\" uid=\"302\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"0\"/>\n"
	"  <swatch name=\"Cyan\" uid=\"303\" space=\"cmyk\" c1=\"1\" c2=\"0\" c3=\"0\" c4=\"0\"/>\n"
	"  <swatch name=\"Magenta\" uid=\"304\" space=\"cmyk\" c1=\"0\" c2=\"1\" c3=\"0\" c4=\"0\"/>\n"
	"  <swatch name=\"Yellow\" uid=\"305\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"1\" c4=\"0\"/>\n"
	"  <swatch name=\"Red\" uid=\"306\" space=\"cmyk\" c1=\"0\" c2=\"1\" c3=\"1\" c4=\"0\"/>\n"
	"  <swatch name=\"Green\" uid=\"307\" space=\"cmyk\" c1=\"1\" c2=\"0\" c3=\"1\" c4=\"0\"/>\n"
	"  <swatch name=\"Blue\" uid=\"308\" space=\"cmyk\" c1=\"1\" c2=\"1\" c3=\"0\" c4=\"0\"/>\n"
	"  <swatch name=\"Gray\" uid=\"309\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"0.5\"/>\n"
	"  <swatch name=\"Orange\" uid=\"310\" space=\"cmyk\" c1=\"0\" c2=\"0.5\" c3=\"1\" c4=\"0\"/>\n"
	" </swatches>\n",
	// 4: style lists and text variables
	" <styles>\n"
	"  <parastyles><parastyle uid=\"401\" name=\"[No paragraph style]\" is_root=\"1\" is_default=\"0\"/>"
	"<parastyle uid=\"402\" name=\"Body\" is_root=\"0\" is_default=\"1\"><based_on name=\"[No paragraph style]\" "
	"uid=\"401\"/></parastyle></parastyles>\n"
	"  <charstyles><charstyle uid=\"411\" name=\"[No character style]\" is_root=\"1\" is_default=\"1\"/>"
	"</charstyles>\n"
	"  <tablestyles><tablestyle uid=\"421\" name=\"[Basic Table]\" is_root=\"1\" is_default=\"1\"/></tablestyles>\n"
	"  <cellstyles><cellstyle uid=\"431\" name=\"[None]\" is_root=\"1\" is_default=\"1\"/></cellstyles>\n"
	"  <numberinglists><numberinglist uid=\"441\" name=\"[Standard]\" acrossStories=\"0\" acrossDocuments=\"0\"/>"
	"</numberinglists>\n"
	"  <textvariables><textvariable uid=\"451\" name=\"File name\" type=\"File name\" styleuid=\"0\" content=\"\" "
	"text_before=\"\" text_after=\"\" scope=\"\" use=\"\" delete_end_punct=\"0\" incl_extension=\"1\" "
	"incl_path=\"0\" emperor_date=\"0\" basetype=\"filename\" formatter=\"\" defaultvalue=\"hello\"/>"
	"</textvariables>\n"
	" </styles>\n",
	// 5: sections and pages
	" <sections><section index=\"0\" uid=\"501\" name=\"\" marker=\"\" type=\"arabic\" continue_num=\"0\" "
	"start_num=\"1\" offset_num=\"0\" include_prefix=\"0\"/></sections>\n"
	" <pages><page uid=\"601\" num=\"0\" width=\"595.275591\" height=\"841.889764\" pagetemplate=\"0\" "
	"section_index=\"0\"/></pages>\n",
	// 6 to 8: the page items, made by hello() below (ten rectangles; seven
	// ovals, a line and a group of one rectangle; the text frame).
	"",
	"",
	"",
	// 9: masters
	" <masters><master id=\"801\" prefix=\"A\" name=\"Master\" width=\"595.275591\" height=\"841.889764\" "
	"pagenum=\"2\" parentid=\"0\"><used_in><page id=\"0\"/></used_in></master></masters>\n"
	"</vkt:elementlist>\n"};

// Gives one page item as XML text, on page index 0 and with no text or chain of its own (textmodel
// and chainParentID are fixed at 0). The strings go in as they are, without escaping, so type,
// shape, fill and extra must already be valid XML; extra lands inside the properties, after the
// fill colour.
cstring element(long id, const char* type, const char* shape, double x, double y, double w, double h, long layer,
	const char* fill, long idgroup, const char* extra)
{
	// The arguments follow the order of the format, not that of the parameters: idgroup comes
	// second, and layer stands between type and shape. Each must also match its conversion, long
	// for %ld and double for %.2f, because positions are written with two decimals.
	return cstring(nullptr,
		"  <element id=\"%ld\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"%ld\" pageID=\"0\" "
		"textmodel=\"0\"/><properties><bbox x=\"%.2f\" y=\"%.2f\" w=\"%.2f\" h=\"%.2f\" type=\"%s\" layer=\"%ld\" "
		"shape=\"%s\" origin=\"lt\"/><fillcolor name=\"%s\" type=\"\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"0\" "
		"tint=\"-1\"/>%s</properties></element>\n",
		id, idgroup, x, y, w, h, type, layer, shape, fill, extra);
}

cstring hello()
{
	// Ten names for the ten rectangles; the ovals use the first seven. Each has to match a swatch
	// name in the third piece.
	static const char* const kFills[] = {"Cyan", "Magenta", "Yellow", "Red", "Green", "Blue", "Gray", "Orange",
		"Black", "Paper"};
	cstring items = " <elements>\n";
	// Ids 701 to 710. The step of 52 is the width of 48 plus a gap of 4, so the last one starts at
	// 36 + 52 * 9 = 504 and ends at 552, inside the page width of about 595.
	for (long i = 0; i < 10; ++i)
		items += element(701 + i, "", "Rectangle", 36 + 52 * i, 36, 48, 48, 201, kFills[i], 0, "");
	cstring more;
	// Ids 711 to 717, continuing after the rectangles. The last oval starts at 36 + 74 * 6 = 480
	// and ends at 544.
	for (long i = 0; i < 7; ++i)
		more += element(711 + i, "", "Oval", 36 + 74 * i, 100, 64, 64, 201, kFills[i], 0, "");
	// A horizontal line is a box of height 0. It names no fill; its colour comes from the stroke
	// passed as extra.
	more += element(718, "", "Line", 36, 180, 523, 0, 201, "", 0,
		"<stroke width=\"1\" type=\"solid\"><color name=\"Black\" type=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\" "
		"tint=\"-1\"/></stroke>");
	more += element(719, "Group", "Group", 36, 200, 200, 100, 202, "", 0, "");
	// The idgroup 719 makes this rectangle a member of the group written just before. Its box is
	// given in page coordinates like the group's and covers the left half of it, x from 36 to 136
	// of 36 to 236.
	more += element(720, "", "Rectangle", 36, 200, 100, 100, 202, "Red", 719, "");
	// The opening elements tag is at the start of items and the closing one at the end of the text
	// frame, so these three strings must stay together and in this order. The frame is written out
	// by hand because element() can set neither a textmodel nor a textcontent after the
	// properties.
	const cstring pieces[9] = {kHelloPieces[0], kHelloPieces[1], kHelloPieces[2], kHelloPieces[3], kHelloPieces[4],
		items, more,
		cstring("  <element id=\"721\" textmodel=\"901\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
				"pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"36\" y=\"320\" w=\"523\" h=\"200\" "
				"type=\"TextFrame\" layer=\"203\" shape=\"Rectangle\" origin=\"lt\"/></properties><textcontent>"
				"<paragraph><content parastyle=\"Body\">Hello world!</content></paragraph></textcontent></element>\n"
				" </elements>\n"),
		kHelloPieces[8]};
	cstring out;
	for (const cstring& p : pieces)
		out += p;
	return out;
}

// The icon catalogue: one text in the icon font, flowing through a chain of
// three-column frames, one a page, enough for the run's icon list (a page
// holds about 170 catalogue lines).
cstring awesome()
{
	// Rounds up to whole pages of 160 icons, a little below what a page holds: 160 icons give 319
	// / 160 = 1 page, 161 give 2. An empty list gives 0 pages, and then neither a page nor a frame
	// is written.
	const long pages = (static_cast<long>(awesome_list().size()) + 159) / 160;
	cstring out =
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" "
		"pluginRevision=\"24810\" documentPath=\"\" documentName=\"awesome.indd\">\n"
		" <settings last_used_uid=\"5000\" default_pagewidth=\"595.275591\" default_pageheight=\"841.889764\" "
		"facing_pages=\"false\" first_page_type=\"right\"/>\n"
		" <layers><layer name=\"Layer 1\" uid=\"201\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" "
		"uilayer=\"1\" colorindex=\"0\"/></layers>\n"
		" <swatches><swatch name=\"Black\" uid=\"301\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\" "
		"is_process=\"0\" is_visible=\"1\"/></swatches>\n"
		" <pages>\n";
	for (long p = 0; p < pages; ++p) {
		// The first page alone names section index 0; the later ones carry -1. That value is an
		// int and so takes %d, while the uid and number are long.
		out += cstring(nullptr,
			"  <page uid=\"%ld\" num=\"%ld\" width=\"595.275591\" height=\"841.889764\" pagetemplate=\"0\" "
			"section_index=\"%d\"/>\n",
			601 + p, p, p == 0 ? 0 : -1);
	}
	out += " </pages>\n <elements>\n";
	for (long p = 0; p < pages; ++p) {
		// The first frame, id 701, owns story 901 and its text; each later one has textmodel 0 and
		// names 701 as its chain parent, with its page index as seq. For p = 2 that gives id 703,
		// chain parent 701, seq 2, page 2. The box is the page less 36 on every side. The tags in
		// the content are escaped so that the XML parser hands them on as text, and the icon list
		// itself is not written here: it only sets the number of frames.
		out += cstring(nullptr,
			"  <element id=\"%ld\" textmodel=\"%ld\" chainParentID=\"%ld\" seq=\"%ld\" columns=\"3\" gutter=\"12\">"
			"<parents idgroup=\"0\" pageID=\"%ld\" textmodel=\"0\"/><properties><bbox x=\"36\" y=\"36\" "
			"w=\"523.275591\" h=\"769.889764\" type=\"TextFrame\" layer=\"201\" shape=\"Rectangle\" "
			"origin=\"lt\"/></properties>%s</element>\n",
			701 + p, p == 0 ? 901L : 0L, p == 0 ? 0L : 701L, p, p,
			p == 0 ? "<textcontent><paragraph><content>&lt;cFont:FontAwesome&gt;&lt;cTypeface:Regular&gt;icons&lt;cTypeface:&gt;&lt;cFont:&gt;</content>"
					 "</paragraph></textcontent>"
				   : "");
	}
	out += " </elements>\n</vkt:elementlist>\n";
	return out;
}

}  // namespace

// Builds the text anew at each call and returns it by value, so nothing is cached between calls.
cstring vezi_reader::builtin_document(const cstring& name)
{
	if (name == "hello")
		return hello();
	if (name == "awesome")
		return awesome();
	// An unknown name is answered with an empty text, not with a warning; a caller has to test for
	// that.
	return cstring();
}
