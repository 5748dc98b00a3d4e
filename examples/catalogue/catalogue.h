#pragma once
// A product catalogue of any length as a vezi document: one product a page
// (A5). The master page draws a band in the spot colour "Catalogue Green",
// the logo (PNG, on every page), the running head (a text variable taking
// the first product heading of the page) and the page number. Each page
// holds one story through two linked columns: the product heading with a
// rule below it, a picture (one of six JPEGs, each on every sixth page) that
// the text wraps around, a paragraph with character styles, a bulleted and
// a numbered list, and a price table whose header row repeats in the second
// column. Every third page carries a badge (PNG) in its footer. Hyphenation
// is off, so every word of the text shows whole in the PDF.
//
// Used by examples/catalogue/make_catalogue.cpp (the generator) and by the
// catalogue benchmark (which also lays the same text and pictures out with
// the PDF kit alone).

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace catalogue {

constexpr double kPageW = 420, kPageH = 595;
// The two columns of a page's story, and the product picture at the top of
// the first (its wrap keeps the text 8 pt below it).
constexpr double kColY = 70, kColW = 168, kColH = 480, kCol1X = 36, kCol2X = 216;
constexpr double kPicY = 102, kPicH = 126;
constexpr int kPictures = 6;
constexpr int kRows = 20;  // body rows of a price table

inline const char* const kNouns[] = { "Chair", "Table", "Lamp", "Shelf", "Bench", "Stool", "Desk", "Cabinet",
	"Sofa", "Mirror", "Rug", "Planter" };
inline const char* const kAdjectives[] = { "Garden", "Oak", "Nordic", "Compact", "Folding", "Classic", "Urban",
	"Rustic", "Modern", "Coastal" };
inline const char* const kMaterials[] = { "solid oak", "powder coated steel", "woven rattan", "recycled aluminium",
	"beech plywood", "tempered glass" };
inline const char* const kSizes[] = { "small", "medium", "large", "extra" };

// One product: page i (0-based) shows product i.
struct Product {
	std::string name, material, price, code;
	int picture = 0;  // 1..kPictures
	bool badge = false;
};

inline Product product(int i)
{
	Product p;
	char code[16];
	std::snprintf(code, sizeof code, "%05d", i + 1);
	p.code = code;
	p.name = std::string(kAdjectives[i % 10]) + " " + kNouns[(i / 10 + i) % 12] + " " + p.code;
	p.material = kMaterials[i % 6];
	char price[24];
	std::snprintf(price, sizeof price, "EUR %d.%02d", 20 + (i * 37) % 400, (i * 13) % 100);
	p.price = price;
	p.picture = i % kPictures + 1;
	p.badge = i % 3 == 0;
	return p;
}

// A price table row: article, size, price.
inline std::vector<std::string> row(const Product& p, int r)
{
	char article[32], price[24];
	std::snprintf(article, sizeof article, "A%s-%02d", p.code.c_str(), r + 1);
	std::snprintf(price, sizeof price, "EUR %d.%02d", 20 + r * 5 + (std::stoi(p.code) % 7), (r * 29) % 100);
	return { article, kSizes[r % 4], price };
}

// The paragraphs of a product's story as plain text (list labels left out),
// in story order; the table follows them.
inline std::vector<std::string> paragraphs(const Product& p)
{
	return {
		p.name,
		"The " + p.name + " is made of " + p.material + " and finished by hand in our own workshop. It is "
			"delivered flat packed with all fittings and a printed guide, and it comes with a five year "
			"guarantee. Prices start at " + p.price + " including delivery.",
		"Frame of " + p.material,
		"Weatherproof finish in four colours",
		"Replacement parts for ten years",
		"Unpack the parts and check them against the list",
		"Join the frame with the fittings supplied",
		"Tighten every screw after one week of use",
	};
}

// The styles of the story's paragraphs, as paragraphs() lists them.
inline const char* const kParaStyles[] = { "Product", "Body", "Feature", "Feature", "Feature", "Step", "Step", "Step" };

// The words a page shows, in no particular order, as pdftotext reads them:
// running head, page number, story (with list labels), the table with its
// header row twice (once per column), the page label.
inline std::string page_text(int i)
{
	const Product p = product(i);
	std::string t = p.name + "\nPage " + std::to_string(i + 1) + "\n";
	const std::vector<std::string> paras = paragraphs(p);
	for (size_t k = 0; k < paras.size(); ++k) {
		const std::string style = kParaStyles[k];
		if (style == "Feature")
			t += "\xE2\x80\xA2 ";
		else if (style == "Step")
			t += std::to_string(k - 4) + ". ";
		t += paras[k] + "\n";
	}
	t += "Article Size Price\nArticle Size Price\n";
	for (int r = 0; r < kRows; ++r) {
		const std::vector<std::string> cells = row(p, r);
		t += cells[0] + " " + cells[1] + " " + cells[2] + "\n";
	}
	return t;
}

inline std::string xml_escape(const std::string& s)
{
	std::string out;
	for (char c : s)
		out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
	return out;
}

// The story of product i as tagged text, one entry a paragraph.
inline std::vector<std::string> tagged_story(const Product& p)
{
	std::vector<std::string> out;
	const std::vector<std::string> paras = paragraphs(p);
	for (size_t k = 0; k < paras.size(); ++k) {
		std::string t = std::string("<ParaStyle:") + kParaStyles[k] + ">";
		if (k == 1) {
			// The body paragraph with its character styles: the material in
			// Emphasis, the price in the spot colour.
			std::string body = paras[k];
			const size_t m = body.find(p.material);
			body.replace(m, p.material.size(), "<CharStyle:Emphasis>" + p.material + "<CharStyle:>");
			const size_t pr = body.rfind(p.price);
			body.replace(pr, p.price.size(), "<CharStyle:Price>" + p.price + "<CharStyle:>");
			t += body;
		} else {
			t += paras[k];
		}
		out.push_back(t);
	}
	std::string table = "<ParaStyle:Cell><TableStart:" + std::to_string(kRows + 1) + ",3:1:0>"
		"<ColStart:><tColAttrWidth:60><ColStart:><tColAttrWidth:44><ColStart:><tColAttrWidth:64>"
		"<RowStart:><CellStart:1,1>Article<CellEnd:><CellStart:1,1>Size<CellEnd:><CellStart:1,1>Price<CellEnd:><RowEnd:>";
	for (int r = 0; r < kRows; ++r) {
		table += "<RowStart:>";
		for (const std::string& c : row(p, r))
			table += "<CellStart:1,1>" + c + "<CellEnd:>";
		table += "<RowEnd:>";
	}
	out.push_back(table + "<TableEnd:>");
	return out;
}

// Where the pictures are: an absolute folder, or empty for the folder
// examples/catalogue/images seen from a document in examples/.
inline std::string image_element(int id, int page, const std::string& imageDir, const std::string& file, double x,
	double y, double w, double h, bool wrap)
{
	std::string e = "  <element id=\"" + std::to_string(id) + "\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\">\n"
		"   <parents idgroup=\"0\" pageID=\"" + std::to_string(page) + "\" textmodel=\"0\"/>\n   <properties>\n"
		"    <bbox x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" + std::to_string(w) +
		"\" h=\"" + std::to_string(h) + "\" type=\"GraphicFrame\" layer=\"111\" shape=\"Rectangle\" origin=\"lt\"/>\n";
	if (wrap)
		e += "    <textwrap mode=\"boundingbox\" left=\"0\" top=\"0\" right=\"0\" bottom=\"8\" side=\"both\"/>\n";
	e += "   </properties>\n   <imagecontent>";
	if (imageDir.empty())
		e += "<path>/Volumes/Catalogue/images/" + file + "</path><relpath>../examples/catalogue/images/" + file +
			"</relpath>";
	else
		e += "<path>" + xml_escape(imageDir + "/" + file) + "</path>";
	return e + "<pos blue_x=\"0\" blue_y=\"0\" blue_w=\"" + std::to_string(w) + "\" blue_h=\"" + std::to_string(h) +
		"\"/></imagecontent>\n  </element>\n";
}

inline std::string text_frame(int id, int page, int textmodel, int chainParent, int seq, double x, double y,
	double w, double h, const std::vector<std::string>& tagged)
{
	std::string e = "  <element id=\"" + std::to_string(id) + "\" textmodel=\"" + std::to_string(textmodel) +
		"\" chainParentID=\"" + std::to_string(chainParent) + "\" seq=\"" + std::to_string(seq) +
		"\" inset-left=\"0\" inset-top=\"0\" inset-right=\"0\" inset-bottom=\"0\">\n"
		"   <parents idgroup=\"0\" pageID=\"" + std::to_string(page) + "\" textmodel=\"0\"/>\n   <properties>\n"
		"    <bbox x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" + std::to_string(w) +
		"\" h=\"" + std::to_string(h) + "\" type=\"TextFrame\" layer=\"111\" shape=\"Rectangle\" origin=\"lt\"/>\n"
		"   </properties>\n";
	if (!tagged.empty()) {
		e += "   <textcontent>\n";
		for (size_t k = 0; k < tagged.size(); ++k)
			e += "    <paragraph><content>" + xml_escape(tagged[k]) + (k + 1 < tagged.size() ? "&#xD;" : "") +
				"</content></paragraph>\n";
		e += "   </textcontent>\n";
	}
	return e + "  </element>\n";
}

// Writes the catalogue of `pages` pages to out.
inline void write_vezi(std::ostream& out, int pages, const std::string& imageDir)
{
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<!-- A product catalogue written by examples/catalogue/make_catalogue: one product a page. -->\n"
		"<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" pluginRevision=\"24810\" "
		"documentPath=\"\" documentName=\"catalogue.vezi\">\n"
		" <settings last_used_uid=\"900\" default_pagewidth=\"420\" default_pageheight=\"595\" facing_pages=\"false\" "
		"first_page_type=\"right\" startpage=\"1\"/>\n"
		" <metadata title=\"Catalogue\" author=\"vomra\" description=\"Products with pictures and price tables\" "
		"description_author=\"\" keys=\"sample\" copyright=\"\"/>\n"
		" <layers>\n"
		"  <layer name=\"Background\" uid=\"110\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"0\" uilayer=\"1\" colorindex=\"0\"/>\n"
		"  <layer name=\"Content\" uid=\"111\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" uilayer=\"1\" colorindex=\"1\"/>\n"
		" </layers>\n"
		" <swatches>\n"
		"  <swatch name=\"Black\" uid=\"120\" space=\"cmyk\" c1=\"0\" c2=\"0\" c3=\"0\" c4=\"1\" is_process=\"0\" is_visible=\"1\"/>\n"
		"  <swatch name=\"Catalogue Green\" uid=\"121\" space=\"cmyk\" c1=\"0.8\" c2=\"0\" c3=\"0.9\" c4=\"0.1\" is_process=\"1\" is_visible=\"1\"/>\n"
		" </swatches>\n"
		" <styles>\n  <parastyles>\n"
		"   <parastyle uid=\"130\" name=\"[No paragraph style]\" is_root=\"1\" is_default=\"0\"><properties font=\"Arial\" "
		"style=\"Regular\" size=\"9\" leading=\"11\" hyphen_method=\"off\"/></parastyle>\n"
		"   <parastyle uid=\"131\" name=\"Body\" is_root=\"0\" is_default=\"1\"><based_on name=\"[No paragraph style]\" uid=\"130\"/>"
		"<properties space_after=\"4\"/></parastyle>\n"
		"   <parastyle uid=\"132\" name=\"Product\" is_root=\"0\" is_default=\"0\"><based_on name=\"Body\" uid=\"131\"/>"
		"<properties style=\"Bold\" size=\"13\" leading=\"16\" belowline_on=\"1\" belowline_offset=\"4\" "
		"belowline_width=\"1.5\" belowline_color=\"Catalogue Green\"/></parastyle>\n"
		"   <parastyle uid=\"133\" name=\"Feature\" is_root=\"0\" is_default=\"0\"><based_on name=\"Body\" uid=\"131\"/>"
		"<properties list_type=\"bullet\" indent_left=\"12\" indent_first=\"-12\" space_after=\"1\"/></parastyle>\n"
		"   <parastyle uid=\"134\" name=\"Step\" is_root=\"0\" is_default=\"0\"><based_on name=\"Body\" uid=\"131\"/>"
		"<properties list_type=\"numbered\" indent_left=\"12\" indent_first=\"-12\" space_after=\"1\"/></parastyle>\n"
		"   <parastyle uid=\"135\" name=\"Cell\" is_root=\"0\" is_default=\"0\"><based_on name=\"[No paragraph style]\" uid=\"130\"/>"
		"<properties size=\"8\" leading=\"10\"/></parastyle>\n"
		"   <parastyle uid=\"136\" name=\"Head\" is_root=\"0\" is_default=\"0\"><based_on name=\"[No paragraph style]\" uid=\"130\"/>"
		"<properties alignment=\"right\" color=\"Black\"/></parastyle>\n"
		"  </parastyles>\n  <charstyles>\n"
		"   <charstyle uid=\"140\" name=\"[No character style]\" is_root=\"1\" is_default=\"1\"><properties/></charstyle>\n"
		"   <charstyle uid=\"141\" name=\"Emphasis\" is_root=\"0\" is_default=\"0\"><based_on name=\"[No character style]\" uid=\"140\"/>"
		"<properties style=\"Italic\"/></charstyle>\n"
		"   <charstyle uid=\"142\" name=\"Price\" is_root=\"0\" is_default=\"0\"><based_on name=\"[No character style]\" uid=\"140\"/>"
		"<properties style=\"Bold\" color=\"Catalogue Green\"/></charstyle>\n"
		"  </charstyles>\n  <textvariables>\n"
		"   <textvariable uid=\"150\" name=\"Product\" type=\"Running Header\" styleuid=\"132\" content=\"\" text_before=\"\" "
		"text_after=\"\" scope=\"\" use=\"first_in_page\" delete_end_punct=\"0\" incl_extension=\"0\" incl_path=\"0\" "
		"emperor_date=\"0\" basetype=\"column_title (parastyle)\" formatter=\"\" defaultvalue=\"\"/>\n"
		"  </textvariables>\n </styles>\n"
		" <sections>\n  <section index=\"0\" uid=\"160\" name=\"\" marker=\"\" type=\"arabic\" continue_num=\"0\" start_num=\"1\" "
		"offset_num=\"0\" include_prefix=\"0\"/>\n </sections>\n <pages>\n";
	for (int i = 0; i < pages; ++i)
		out << "  <page uid=\"" << 1000 + i << "\" num=\"" << i << "\" width=\"420\" height=\"595\" pagetemplate=\"0\" "
			"section_index=\"" << (i ? -1 : 0) << "\"/>\n";
	out << " </pages>\n <elements>\n";
	for (int i = 0; i < pages; ++i) {
		const Product p = product(i);
		const int base = 100000 + i * 10;
		out << image_element(base + 1, i, imageDir, "product" + std::to_string(p.picture) + ".jpg", kCol1X, kPicY, kColW,
			kPicH, true);
		out << text_frame(base + 2, i, base + 5, 0, 0, kCol1X, kColY, kColW, kColH, tagged_story(p));
		out << text_frame(base + 3, i, 0, base + 2, 1, kCol2X, kColY, kColW, kColH, {});
		if (p.badge)
			out << image_element(base + 4, i, imageDir, "badge.png", kCol1X, 556, 30, 30, false);
	}
	out << " </elements>\n <masters>\n"
		"  <master id=\"400\" prefix=\"A\" name=\"Catalogue\" width=\"420\" height=\"595\" pagenum=\"1\" parentid=\"0\">\n"
		"   <used_in>";
	for (int i = 0; i < pages; ++i)
		out << "<page id=\"" << i << "\"/>";
	out << "</used_in>\n"
		"  <element id=\"410\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\">\n"
		"   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>\n   <properties>\n"
		"    <bbox x=\"0\" y=\"0\" w=\"420\" h=\"52\" type=\"\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/>\n"
		"    <fillcolor name=\"Catalogue Green\" type=\"cmyk\" c1=\"0.8\" c2=\"0\" c3=\"0.9\" c4=\"0.1\" tint=\"25\"/>\n"
		"   </properties>\n  </element>\n"
		<< image_element(411, 0, imageDir, "logo.png", 36, 10, 90, 30, false)
		<< text_frame(412, 0, 612, 0, 0, 140, 22, 244, 16,
			   { "<ParaStyle:Head><cPageNumType:TextVariable><TextVarName:Product><cPageNumType:>" })
		<< text_frame(413, 0, 613, 0, 0, 244, 562, 140, 16, { "<ParaStyle:Head>Page <0x0018>" })
		<< "  </master>\n </masters>\n</vkt:elementlist>\n";
}

}  // namespace catalogue
