// The style and swatch reports: full style paths, the properties of a style
// under their text attribute names with "corners" split into its pairs,
// tint swatches shown by their base swatch, colours outside rgb, cmyk and
// lab left out; the saved form keeps names and swatches as they are.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/quiet_alerts.h"
#include "batch/elementlist.h"
#include "batch/stylereport.h"
#include "document/cdocument.h"
#include "document/vezi_reader.h"
#include "items/ccorner.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using batchtest::text;

// "Body" U+E00B "Text": a style inside the style group Body.
const std::string kGrouped = "Body\xEE\x80\x8BText";

const std::string kDocument =
	"<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" "
	"pluginRevision=\"24810\"><settings last_used_uid=\"900\" default_pagewidth=\"300\" "
	"default_pageheight=\"400\"/><swatches>"
	"<swatch name=\"Red\" uid=\"130\" space=\"cmyk\" c1=\"0\" c2=\"1\" c3=\"1\" c4=\"0\" is_process=\"0\" "
	"is_visible=\"1\"/>"
	"<swatch name=\"Red__TINT:40\" uid=\"131\" space=\"cmyk\" c1=\"0\" c2=\"0.4\" c3=\"0.4\" c4=\"0\" "
	"is_process=\"0\" is_visible=\"0\"/>"
	"<swatch name=\"Grey\" uid=\"132\" space=\"gray\" c1=\"0.5\" c2=\"0\" c3=\"0\" c4=\"0\" is_process=\"0\" "
	"is_visible=\"1\"/>"
	"<swatch name=\"Sky\" uid=\"133\" space=\"rgb\" c1=\"0.2\" c2=\"0.4\" c3=\"1\" c4=\"0\" is_process=\"1\" "
	"is_visible=\"1\"/></swatches>"
	"<styles><parastyles><parastyle uid=\"140\" name=\"" +
	kGrouped +
	"\" is_root=\"0\" is_default=\"0\"><properties font=\"Arial\"/></parastyle>"
	"<parastyle uid=\"141\" name=\"Next\" is_root=\"0\" is_default=\"0\"><based_on uid=\"140\" name=\"" +
	kGrouped +
	"\"/></parastyle></parastyles></styles>"
	"<pages><page uid=\"5\" num=\"0\" width=\"300\" height=\"400\" pagetemplate=\"0\" section_index=\"-1\"/></pages>"
	"</vkt:elementlist>";

struct Loaded {
	testutil::Quiet quiet;
	cdocument* doc = new cdocument(cstring(), PMPoint(300, 400), kZeroRect, kZeroRect, 1, false);
	cxml tree{nullptr, true};
	cstring err;
	ErrorCode result = 0;
	Loaded()
	{
		doc->fPath = "/a/doc.vezi";
		tree.parse_text(cstring(kDocument.c_str()), "doc.vezi", cxml::kParserOld);
		result = vezi_reader::read(*doc, &tree, err, false);
	}
	~Loaded() { delete doc; }
	Loaded(const Loaded&) = delete;
	Loaded& operator=(const Loaded&) = delete;
};

TEST(StyleReport, StylePath)
{
	EXPECT_EQ(std::string(style_path(cstring(kGrouped.c_str()))), "Body:Text");
	EXPECT_EQ(std::string(style_path(cstring("A\xEE\x80\x8B" "B\xEE\x80\x8B" "C"))), "A:B:C");
	EXPECT_EQ(std::string(style_path(cstring("Plain"))), "Plain");
	EXPECT_EQ(std::string(style_path(cstring(""))), "");
}

TEST(StyleReport, AttributeOfAProperty)
{
	cstringval font(cstring("Arial"), IID_IFONTNAME);
	crealval size(12.5, IID_IFONTSIZE);
	struct Row {
		ClassID id;
		cdocobject* property;
		const char* name;
		const char* value;
	};
	const Row rows[] = {
		{IID_IFONTNAME, &font, "font", "Arial"},
		{IID_IFONTSIZE, &size, "size", "12.500000"},
		// Without class id or property both stay as they were.
		{0, &font, "old", "was"},
		{IID_IFONTNAME, nullptr, "old", "was"},
	};
	for (const Row& r : rows) {
		cstring name("old"), value("was");
		EXPECT_EQ(reportAttribute2(r.id, r.property, nullptr, nullptr, name, value), 0);
		EXPECT_EQ(std::string(name), r.name) << r.id;
		EXPECT_EQ(std::string(value), r.value) << r.id;
	}
}

TEST(StyleReport, AttributePairs)
{
	struct Row {
		const char* text;
		const char* pairs;  // key=value, separated by "|"
	};
	const Row rows[] = {
		{"corner_type=\"rounded\" corner_radius=\"4.000000\"", "corner_type=rounded|corner_radius=4.000000|"},
		{"  a=\"\"   b=\"x y\"", "a=|b=x y|"},
		// The first token that does not fit ends the list.
		{"a=\"1\" b c=\"3\"", "a=1|"},
		{"a=1 b=\"2\"", ""},
		{"a=\"open", ""},
		{"", ""},
	};
	for (const Row& r : rows) {
		std::string got;
		for (const auto& p : attribute_pairs(r.text))
			got += p.first + "=" + p.second + "|";
		EXPECT_EQ(got, r.pairs) << r.text;
	}
}

// The report writes the full path of every style and the properties under
// their text attribute names, "corners" as one attribute per pair.
TEST(StyleReport, StylesReportPathsAndSplitCorners)
{
	Loaded doc;
	ASSERT_EQ(doc.result, 0) << doc.err;
	auto* style = dynamic_cast<cstyle*>(doc.doc->fDB.get_object(UID(140)));
	ASSERT_TRUE(style);
	ccorner_data corners;
	corners.set_type(CornerEntries::kLiveTopLeftCorner, "rounded");
	corners.set_radius(CornerEntries::kLiveTopLeftCorner, 4.0);
	style->fProperties.insert(new ccorner(corners));

	XMLNode parent("styles", XMLNode::kNormal);
	EXPECT_EQ(server::get_styles(doc.doc->fUIDRef, &parent, IID_IPARASTYLEGROUPMANAGER), -1);
	const std::string out = text(&parent);
	EXPECT_NE(out.find("<parastyle name=\"Body:Text\" uid=\"140\""), std::string::npos) << out;
	EXPECT_NE(out.find("<based_on name=\"Body:Text\" uid=\"140\"/>"), std::string::npos) << out;
	EXPECT_NE(out.find("font=\"Arial\""), std::string::npos) << out;
	EXPECT_NE(out.find("corner_type=\"rounded\" corner_radius=\"4.000000\" corner_type_tr=\"\""), std::string::npos)
		<< out;
	EXPECT_EQ(out.find("corners="), std::string::npos) << out;

	// The saved form keeps the name the text refers to the style by.
	const std::string saved = batch::element_list_text(*doc.doc);
	EXPECT_NE(saved.find("<parastyle name=\"" + kGrouped + "\" uid=\"140\""), std::string::npos);
	EXPECT_EQ(saved.find("Body:Text"), std::string::npos);
}

// A tint swatch is shown by its base swatch (but for its own UID), a grey
// swatch is left out, "c4" of an RGB swatch is 0 and a process swatch has
// "is_process" 1, a spot swatch 0; the saved form keeps every swatch and
// its stored process flag (0 for process).
TEST(StyleReport, SwatchesOfTheReport)
{
	Loaded doc;
	ASSERT_EQ(doc.result, 0) << doc.err;
	XMLNode colors("swatches", XMLNode::kNormal), ui("uicolors", XMLNode::kNormal);
	ASSERT_EQ(server::get_swatches(doc.doc->fUIDRef, &colors, &ui), 0);
	EXPECT_EQ(text(&colors),
		"<swatches>"
		"<swatch name=\"Red\" uid=\"130\" space=\"cmyk\" is_process=\"1\" is_visible=\"1\" c1=\"0.000000\" "
		"c2=\"1.000000\" c3=\"1.000000\" c4=\"0.000000\"/>"
		"<swatch name=\"Red\" uid=\"131\" space=\"cmyk\" is_process=\"1\" is_visible=\"1\" c1=\"0.000000\" "
		"c2=\"1.000000\" c3=\"1.000000\" c4=\"0.000000\"/>"
		"<swatch name=\"Sky\" uid=\"133\" space=\"rgb\" is_process=\"0\" is_visible=\"1\" c1=\"0.200000\" "
		"c2=\"0.400000\" c3=\"1.000000\" c4=\"0.000000\"/>"
		"</swatches>");
	EXPECT_EQ(text(&ui), "<uicolors/>");

	const std::string saved = batch::element_list_text(*doc.doc);
	EXPECT_NE(saved.find("<swatch name=\"Red\" uid=\"130\" space=\"cmyk\" is_process=\"0\""), std::string::npos);
	EXPECT_NE(saved.find("<swatch name=\"Red__TINT:40\" uid=\"131\""), std::string::npos);
	EXPECT_NE(saved.find("<swatch name=\"Grey\" uid=\"132\" space=\"gray\""), std::string::npos);
}

}  // namespace
