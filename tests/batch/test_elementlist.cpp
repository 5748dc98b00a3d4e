// The element-list writer: a written document reads back to the same
// document (its second writing equals the first but for the last used UID),
// the streamed save holds the same bytes as the text, style properties and
// the structure's root attributes survive, and a failed save keeps the old
// file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../common/temp_dir.h"
#include "base/idtype.h"
#include "base/safewrite.h"
#include "batch/cmdcontext.h"
#include "batch/elementlist.h"
#include "batch/elementsink.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/vezi_reader.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

using testutil::Quiet;

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

struct Loaded {
	Quiet quiet;
	cdocument* doc = new cdocument(cstring(), PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36), kZeroRect, 2, true);
	cxml tree{nullptr, true};
	cstring err;
	ErrorCode result = 0;
	explicit Loaded(const std::string& text, const char* path = "/a/b/doc.vezi")
	{
		doc->fPath = path;
		tree.parse_text(cstring(text), "doc.vezi", cxml::kParserOld);
		result = vezi_reader::read(*doc, &tree, err, false);
	}
	~Loaded() { delete doc; }
};

std::string without_last_uid(const std::string& s)
{
	return std::regex_replace(s, std::regex(" last_used_uid=\"[0-9]*\""), "");
}

const char* const kHead =
	"<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" pluginRevision=\"24810\" "
	"documentPath=\"/a/b\" documentName=\"doc.vezi\"><settings last_used_uid=\"900\" pageelements_shown=\"0\" "
	"rgb_colorprofile=\"\" cmyk_colorprofile=\"\" color_priority=\"\" default_pagewidth=\"300\" "
	"default_pageheight=\"400\" facing_pages=\"false\" first_page_type=\"right\"/><layers><layer name=\"L\" "
	"uid=\"7\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" uilayer=\"1\" colorindex=\"0\"/></layers>";

const char* const kOnePage = "<pages><page uid=\"5\" num=\"0\" width=\"300\" height=\"400\" pagetemplate=\"0\" "
							 "section_index=\"-1\"/></pages>";

// The text of a tree as the element-list text sink writes it.
std::string tree_text(const XMLNode* root)
{
	std::string out;
	const batch::text_sink receiver = [&out](const std::string& s) {
		out += s;
		return 0;
	};
	batch::text_element_sink sink(receiver);
	batch::emit_node(root, sink);
	sink.flush();
	return out;
}

// A text with the dates a tag without dates of its own gets at writing
// (the time of writing, to the second) masked.
std::string without_stamps(const std::string& s)
{
	return std::regex_replace(s, std::regex("&apos;[0-9]{14}&apos;"), "&apos;T&apos;");
}

// Two texts of one document made within one second of the clock: the
// scrambled action texts of frame-policy tags take their base value from the
// clock's second, so a pair made across a second boundary is made again.
template <class A, class B>
std::pair<std::string, std::string> same_second(const A& first, const B& second)
{
	std::pair<std::string, std::string> texts;
	for (int attempt = 0; attempt < 3; ++attempt) {
		const std::time_t before = std::time(nullptr);
		texts = {without_stamps(first()), without_stamps(second())};
		if (std::time(nullptr) == before)
			break;
	}
	return texts;
}

// The report of the whole document with the options documents are saved
// with, as text; "(no tree)" when there is none.
std::string saved_report_text(cdocument& doc)
{
	CmdContext c(doc.fUIDRef, UIDRef::gNull, CmdContext::kDocument);
	c.validateRequest(batch::kVeziOptions);
	c.parseOptions();
	std::unique_ptr<XMLNode> root(server::get_elements(c));
	return root ? tree_text(root.get()) : std::string("(no tree)");
}

struct Case {
	const char* name;
	std::string text;
	const char* expect;  // a piece of the written text
};

const Case kCases[] = {
	{"example", slurp(VOMRA_SOURCE_DIR "/examples/one-page.vezi"), "<parastyle name=\"Body\" uid=\"141\""},
	{"brochure", slurp(VOMRA_SOURCE_DIR "/examples/brochure.vezi"), "<master id="},
	{"style properties",
		std::string(kHead) +
			"<styles><parastyles><parastyle uid=\"140\" name=\"P\" is_root=\"1\" is_default=\"0\"><properties "
			"font=\"Arial\" size=\"12\" space_after=\"6\" underline=\"single\" trackkern=\"-0.02\"/></parastyle>"
			"</parastyles></styles><pages><page uid=\"5\" num=\"0\" width=\"300\" height=\"400\" pagetemplate=\"0\" "
			"section_index=\"-1\"/></pages></vkt:elementlist>",
		"font=\"Arial\""},
	{"structure root attribute",
		std::string(kHead) + "<Root documentId=\"D42\"/><pages><page uid=\"5\" num=\"0\" width=\"300\" height=\"400\" "
							 "pagetemplate=\"0\" section_index=\"-1\"/></pages></vkt:elementlist>",
		"documentId=\"D42\""},
	{"path and corners",
		std::string(kHead) +
			"<pages><page uid=\"5\" num=\"0\" width=\"300\" height=\"400\" pagetemplate=\"0\" section_index=\"-1\"/>"
			"</pages><elements><element id=\"20\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
			"pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"10\" y=\"10\" w=\"50\" h=\"50\" type=\"\" layer=\"0\" "
			"shape=\"Poly\" origin=\"lt\"/><paths><path index=\"0\" offsetx=\"1\" offsety=\"2\" points=\"2 0.0 0.0 0.0 "
			"0.0 0.0 0.0 2 40.0 0.0 40.0 0.0 40.0 0.0\"/></paths><corners><simple type=\"rounded\" radius=\"4\"/>"
			"</corners></properties></element></elements></vkt:elementlist>",
		"<path index=\"0\""},
	{"inline frame",
		std::string(kHead) + kOnePage +
			"<elements><element id=\"201\" textmodel=\"501\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
			"pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"50\" y=\"50\" w=\"200\" h=\"100\" "
			"type=\"TextFrame\" layer=\"7\" shape=\"Rectangle\" origin=\"lt\"/></properties><textcontent><paragraph>"
			"<content parastyle=\"\">ab inline_0000000301 cd</content></paragraph></textcontent></element>"
			"<element id=\"301\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
			"pageID=\"0\" textmodel=\"501\" inlinepos=\"3\"/><properties><bbox x=\"0\" y=\"0\" w=\"20\" "
			"h=\"10\" type=\"\" layer=\"7\" shape=\"Rectangle\" origin=\"lt\"/><inline type=\"anchored\" "
			"anchor_relative_x=\"page\" anchor_offset_x=\"10\" keep=\"0\"/></properties></element></elements>"
			"</vkt:elementlist>",
		"idgroup=\"0\" textmodel=\"501\" inlinepos=\"3\" table_idx=\"-1\""},
	{"table cell frame", slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/tables/graphic.vezi"),
		"textmodel=\"501\" inlinepos=\"-1\" table_idx=\"0\" table_row=\"1\" table_col=\"1\""},
	{"text chain", slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/story/chain.vezi"),
		"chainPrevious=\"201\" chainNext=\"0\" chainHasOverset=\"false\" chainParentID=\"201\" seq=\"1\""},
	{"record ids", slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/layoutrules/rules.vezi"),
		"<record id=\"5\" id2=\"6\" id3=\"7\""},
	{"notes", slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/notes/notes.vezi"), "<notes><note id=\"1\""},
	{"link, labels, fitting, image",
		std::string(kHead) + kOnePage +
			"<elements><element id=\"20\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\" locked=\"1\" "
			"uitype=\"checkbox\"><parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/><properties><bbox "
			"x=\"10\" y=\"10\" w=\"50\" h=\"50\" type=\"GraphicFrame\" layer=\"7\" shape=\"Rectangle\" "
			"origin=\"lt\"/><hyperlink UID=\"44\" name=\"L\" dest_name=\"D\" dest_type=\"URL\" "
			"dest_info=\"http://x.org/a%20b\" visible=\"1\" borderwidth=\"2\" style=\"1\" hilight=\"2\" "
			"color=\"0\" zoom_type=\"0\" zoom_percent=\"1\" zoom_left=\"0\" zoom_top=\"0\" zoom_right=\"0\" "
			"zoom_bottom=\"0\"/><formedit taborder=\"3\" tooltip=\"Tip\" required=\"1\"/></properties>"
			"<imagecontent><path>/nowhere/x.png</path><pos blue_x=\"5\" blue_y=\"6\" blue_w=\"70\" "
			"blue_h=\"80\"/><transform rot=\"30\" rotX=\"1\" rotY=\"2\"/><clippings clipindex=\"0\" "
			"clippath=\"Inner\" alphaindex=\"-5\"/></imagecontent><idlabels><idlabel key=\"k\" value=\"v\"/>"
			"</idlabels><fitting_options autofit=\"1\" refpoint=\"4\" fitting=\"2\" crop_left=\"1\" "
			"crop_top=\"2\" crop_right=\"3\" crop_bottom=\"4\"/></element></elements></vkt:elementlist>",
		"<idlabels><idlabel key=\"k\" value=\"v\"/></idlabels>"},
	// A numbering list keeps whether it counts across stories and documents.
	{"numbering list",
		std::string(kHead) +
			"<styles><numberinglists><numberinglist uid=\"150\" name=\"L1\" acrossStories=\"1\" "
			"acrossDocuments=\"0\"/></numberinglists></styles>" +
			kOnePage + "</vkt:elementlist>",
		"<numberinglist name=\"L1\" uid=\"150\" acrossStories=\"1\" acrossDocuments=\"0\"/>"},
	// Names beyond ASCII are written as their UTF-8 bytes and read back the
	// same.
	{"non-ASCII names",
		std::regex_replace(std::string(kHead), std::regex("layer name=\"L\""), "layer name=\"Gr\u00fc\u00dfe \u2713\"") +
			kOnePage + "</vkt:elementlist>",
		"<layer name=\"Gr\u00fc\u00dfe \u2713\" uid=\"7\""},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ElementList : public testing::TestWithParam<Case> {};

TEST_P(ElementList, ReadsBackToTheSameDocument)
{
	const Case& c = GetParam();
	Loaded first(c.text);
	ASSERT_EQ(first.result, 0) << first.err;
	const std::string once = batch::element_list_text(*first.doc);
	EXPECT_EQ(once.compare(0, 16, "<vkt:elementlist"), 0);
	EXPECT_NE(once.find(c.expect), std::string::npos) << once;
	Loaded second(once);
	ASSERT_EQ(second.result, 0) << second.err;
	const std::string twice = batch::element_list_text(*second.doc);
	EXPECT_EQ(without_last_uid(once), without_last_uid(twice));
}

// The batch report of the complete list, written as text, holds the bytes
// of the saved document.
TEST_P(ElementList, ReportTreeHoldsTheSavedBytes)
{
	Loaded doc(GetParam().text);
	ASSERT_EQ(doc.result, 0);
	const auto texts = same_second([&] { return saved_report_text(*doc.doc); },
		[&] { return batch::element_list_text(*doc.doc); });
	EXPECT_EQ(texts.first, texts.second);
}

TEST_P(ElementList, StreamedSaveHoldsTheTextsBytes)
{
	const Case& c = GetParam();
	Loaded doc(c.text);
	ASSERT_EQ(doc.result, 0);
	const testutil::temp_dir dir("elementlist");
	const std::string path = dir.file("s.vezi");
	const auto texts = same_second(
		[&] {
			EXPECT_EQ(batch::save_element_list(*doc.doc, path), 0);
			return slurp(path);
		},
		[&] { return batch::element_list_text(*doc.doc); });
	EXPECT_EQ(texts.first, texts.second);
}

INSTANTIATE_TEST_SUITE_P(Documents, ElementList, testing::ValuesIn(kCases),
	[](const testing::TestParamInfo<Case>& i) {
		std::string n = i.param.name;
		for (char& ch : n)
			if (!isalnum(static_cast<unsigned char>(ch)))
				ch = '_';
		return n;
	});

const Case& case_named(const char* name)
{
	for (const Case& c : kCases)
		if (std::string(c.name) == name)
			return c;
	return kCases[0];
}

// The values of one item as its element carries them.
TEST(ElementListItems, WrittenValues)
{
	Loaded doc(case_named("link, labels, fitting, image").text);
	ASSERT_EQ(doc.result, 0);
	const std::string text = batch::element_list_text(*doc.doc);
	const char* const pieces[] = {
		"<element id=\"20\" idGroupID=\"\" objectstyle=\"0\" uitype=\"checkbox\" interactive=\"20\"",
		"type=\"imageframe\" origin=\"page\" visible=\"true\" origin_uid=\"\" origin_in_master=\"\" locked=\"1\">",
		"<ext id=\"\"/><record id=\"0\" id2=\"0\" id3=\"0\" sid=\"\"/><parents groupID=\"\" pageID=\"0\"",
		"<paths><path index=\"-1\" points=\"\"/></paths>",
		"<fillcolor name=\"\" type=\"\" c1=\"-1.000000\" c2=\"-1.000000\" c3=\"-1.000000\" c4=\"-1.000000\" "
		"tint=\"100.000000\"/>",
		"<corners><simple type=\"nothing\" radius=\"0.000000\"/><lefttop ",
		"<rightbottom type=\"nothing\" radius=\"0.000000\"/></corners>",
		" required=\"1\" ",
		" taborder=\"3\" articleorder=\"-1\" tooltip=\"Tip\"><actions/></formedit>",
		"<hyperlink UID=\"44\" name=\"L\" dest_name=\"D\" dest_type=\"URL\" dest_info=\"http://x.org/a b\" "
		"visible=\"1\" borderwidth=\"2\" style=\"1\" hilight=\"2\" color=\"0\" zoom_type=\"0\"",
		"<brelk2><placeholder/><adjust/></brelk2><username/>"
		"<startBracket>0.000000</startBracket><endBracket>0.000000</endBracket></properties>",
		"<imagecontent path=\"/nowhere/x.png\" relpath=\"\" embedded=\"\" embedded_fmt=\"\">",
		"blue_x=\"5.0000\" blue_y=\"6.0000\" blue_w=\"70.0000\" blue_h=\"80.0000\" opacity=\"100.000000\"/>",
		"rot=\"30.000000\" rotX=\"1.000000\" rotY=\"2.000000\" skew=\"\" skewX=\"\" skewY=\"\"/>",
		"<clippings clipindex=\"0\" clippath=\"Inner\" alphaindex=",
		"<idtag name=\"\"/><fitting_options autofit=\"1\" refpoint=\"4\" crop_left=\"1.000000\" "
		"crop_top=\"2.000000\" crop_right=\"3.000000\" crop_bottom=\"4.000000\" fitting=\"2\"/></element>",
	};
	for (const char* p : pieces)
		EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
}

// The anchor settings of an inline frame in their words, and no anchor for
// a top-level item or a cell frame.
TEST(ElementListItems, AnchorsOfNestedItems)
{
	Loaded inl(case_named("inline frame").text);
	const std::string text = batch::element_list_text(*inl.doc);
	EXPECT_NE(text.find("<inline><type>anchored</type><spine>0</spine><object_reference>topleft</object_reference>"
						"<anchor_reference>topleft</anchor_reference><anchor_relative_x>page</anchor_relative_x>"
						"<anchor_offset_x>10.000000</anchor_offset_x>"),
		std::string::npos)
		<< text;
	EXPECT_EQ(text.find("<inline>"), text.rfind("<inline>"));
	Loaded cell(case_named("table cell frame").text);
	EXPECT_EQ(batch::element_list_text(*cell.doc).find("<inline>"), std::string::npos);
}

// Each of several inline frames of one story gets the anchor of its own
// inline, in text order, and so does each one's SVG geometry as an inline.
TEST(ElementListItems, EveryInlineFrameHasItsOwnAnchor)
{
	std::string story = "<element id=\"201\" textmodel=\"501\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
						"pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"50\" y=\"50\" w=\"200\" h=\"100\" "
						"type=\"TextFrame\" layer=\"7\" shape=\"Rectangle\" origin=\"lt\"/></properties><textcontent>"
						"<paragraph><content parastyle=\"\">a inline_0000000301 b inline_0000000302 c "
						"inline_0000000303 d</content></paragraph></textcontent></element>";
	const char* const types[] = {"anchored", "inline", "above_line"};
	for (int k = 0; k < 3; ++k)
		story += "<element id=\"30" + std::to_string(k + 1) +
				 "\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" pageID=\"0\" "
				 "textmodel=\"501\" inlinepos=\"" +
				 std::to_string(2 + 4 * k) +
				 "\"/><properties><bbox x=\"0\" y=\"0\" w=\"" + std::to_string(10 * (k + 1)) +
				 "\" h=\"10\" type=\"\" layer=\"7\" shape=\"Rectangle\" origin=\"lt\"/><inline type=\"" + types[k] +
				 "\" anchor_relative_x=\"page\" anchor_offset_x=\"" + std::to_string(10 * (k + 1)) +
				 "\" keep=\"0\"/></properties></element>";
	Loaded doc(std::string(kHead) + kOnePage + "<elements>" + story + "</elements></vkt:elementlist>");
	ASSERT_EQ(doc.result, 0) << doc.err;
	const std::string text = batch::element_list_text(*doc.doc);
	size_t last = 0;
	for (int k = 0; k < 3; ++k) {
		const std::string id = "30" + std::to_string(k + 1);
		const size_t at = text.find("<element id=\"" + id + "\"");
		ASSERT_NE(at, std::string::npos) << id;
		EXPECT_GT(at, last) << id;
		last = at;
		const std::string element = text.substr(at, text.find("</element>", at) - at);
		EXPECT_NE(element.find("<inline><type>" + std::string(types[k]) + "</type>"), std::string::npos) << element;
		EXPECT_NE(element.find("<anchor_offset_x>" + std::to_string(10 * (k + 1)) + ".000000</anchor_offset_x>"),
			std::string::npos)
			<< element;
		EXPECT_NE(element.find("width=\"" + std::to_string(10 * (k + 1)) + ".0000\""), std::string::npos) << element;
	}
	size_t inlines = 0;
	for (size_t at = text.find("<inline>"); at != std::string::npos; at = text.find("<inline>", at + 1))
		++inlines;
	EXPECT_EQ(inlines, 3u);
	Loaded again(text);
	ASSERT_EQ(again.result, 0) << again.err;
	EXPECT_EQ(without_last_uid(batch::element_list_text(*again.doc)), without_last_uid(text));
}

// An image the document held embedded is written with its bytes, without
// path; a linked image that is there gets its path relative to the folder
// written to.
TEST(ElementListItems, EmbeddedAndRelativeImages)
{
	const testutil::temp_dir dir("elementlist");
	cache_scope cache(dir.path());
	const std::string image = dir.file("pic.png");
	ASSERT_EQ(safe_write_file(image, std::string("hello")), 0);
	auto frame = [](const std::string& id, const std::string& content) {
		return "<element id=\"" + id + "\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" "
			   "pageID=\"0\" textmodel=\"0\"/><properties><bbox x=\"10\" y=\"10\" w=\"50\" h=\"50\" "
			   "type=\"GraphicFrame\" layer=\"7\" shape=\"Rectangle\" origin=\"lt\"/></properties>" +
			content + "</element>";
	};
	Loaded doc(std::string(kHead) + kOnePage + "<elements>" +
		frame("20", "<imagecontent><path>/gone/x.png</path><embedded>aGVsbG8=</embedded><embedded_fmt>png"
					"</embedded_fmt><pos blue_x=\"0\" blue_y=\"0\" blue_w=\"9\" blue_h=\"9\"/></imagecontent>") +
		frame("21", "<imagecontent><path>" + image + "</path><pos blue_x=\"0\" blue_y=\"0\" blue_w=\"9\" "
					"blue_h=\"9\"/></imagecontent>") +
		"</elements></vkt:elementlist>");
	ASSERT_EQ(doc.result, 0) << doc.err;
	std::string text;
	batch::write_element_list(*doc.doc, [&text](const std::string& s) {
		text += s;
		return 0;
	}, dir.file("out"));
	EXPECT_NE(text.find("<imagecontent path=\"\" relpath=\"\" embedded=\"aGVsbG8=\" embedded_fmt=\"png\">"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("relpath=\"../pic.png\" embedded=\"\" embedded_fmt=\"\">"), std::string::npos) << text;
}

TEST(ElementListSave, LastUsedUIDIsOneMoreThanTheLastHandedOut)
{
	Loaded doc(kCases[3].text);
	const long last = doc.doc->fDB.get_last_uid().uid;
	const std::string text = batch::element_list_text(*doc.doc);
	EXPECT_NE(text.find(cstring(nullptr, "last_used_uid=\"%ld\"", last + 1)), std::string::npos);
}

// The tables of a story read whole keep their rows as text; saving the
// document writes their rows and cell texts as when the rows are the
// tables' own, leaves them kept, and makes no placeholder tag for an item
// that carries none.
TEST(ElementListSave, KeptTableRowsStayKept)
{
	const std::string vezi = slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/tables/widths.vezi");
	Loaded kept(vezi), made(vezi);
	ASSERT_EQ(kept.result, 0) << kept.err.c_str();
	ASSERT_EQ(made.result, 0) << made.err.c_str();
	const auto tables_of = [](Loaded& d) {
		auto* frame = dynamic_cast<chierarchy*>(d.doc->fDB.get_object(UID(201)));
		std::vector<ctablemodel*> out;
		for (int32 t = 0; frame && frame->fTextData && t < frame->fTextData->fTableModels.GetModelCount(false); ++t)
			out.push_back(frame->fTextData->fTableModels.QueryNthModel(t));
		return out;
	};
	const std::vector<ctablemodel*> lazy = tables_of(kept);
	ASSERT_EQ(lazy.size(), 2u);
	for (ctablemodel* t : lazy)
		EXPECT_TRUE(t->rows_kept());
	// Asked for outside an export, the rows become the tables' own.
	for (ctablemodel* t : tables_of(made)) {
		t->GetRows();
		EXPECT_FALSE(t->rows_kept());
	}
	auto* frame = dynamic_cast<chierarchy*>(kept.doc->fDB.get_object(UID(201)));
	ASSERT_NE(frame, nullptr);
	ASSERT_EQ(frame->fTag.find(), nullptr);

	const auto [saved, wanted] = same_second([&] { return batch::element_list_text(*kept.doc); },
		[&] { return batch::element_list_text(*made.doc); });
	EXPECT_EQ(saved, wanted);
	for (const char* cell : {"w0a", "w1b", "w1c"})
		EXPECT_NE(saved.find(std::string("<CellStart:1,1>") + cell + "<CellEnd:>"), std::string::npos) << cell;
	for (ctablemodel* t : lazy)
		EXPECT_TRUE(t->rows_kept());
	EXPECT_EQ(frame->fTag.find(), nullptr);
}

// A save that cannot be made answers the error and leaves what was there.
TEST(ElementListSave, FailureKeepsTheOldFile)
{
	Loaded doc(kCases[0].text);
	const testutil::temp_dir dir("elementlist");
	const std::string old = dir.file("old.vezi");
	ASSERT_EQ(safe_write_file(old, std::string("older")), 0);
	struct Row {
		std::string path;
		int err;
	} rows[] = {{dir.file("missing/x.vezi"), ENOENT}, {old + "/x.vezi", ENOTDIR}, {"/dev/full", EINVAL},
		{dir.path(), EISDIR}};
	for (const Row& r : rows)
		EXPECT_EQ(batch::save_element_list(*doc.doc, r.path), r.err) << r.path;
	EXPECT_EQ(slurp(old), "older");
}

}  // namespace

namespace {

// Every example and fixture document that reads: the report's tree holds
// the saved bytes.
TEST(ElementListReport, EveryExampleTreeHoldsTheSavedBytes)
{
	int compared = 0;
	for (const char* folder : {VOMRA_SOURCE_DIR "/examples", VOMRA_SOURCE_DIR "/tests/fixtures"}) {
		for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
			if (entry.path().extension() != ".vezi")
				continue;
			Loaded doc(slurp(entry.path().string()), entry.path().string().c_str());
			if (doc.result != 0)
				continue;
			const auto texts = same_second([&] { return saved_report_text(*doc.doc); },
				[&] { return batch::element_list_text(*doc.doc); });
			EXPECT_EQ(texts.first, texts.second)
				<< entry.path();
			++compared;
		}
	}
	EXPECT_GT(compared, 100);
}

// The words of "content": "plain" lists the items only; a blank after the
// comma makes an unknown word, which stops the walk.
TEST(ElementListReport, ContentWords)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	struct Row {
		const char* options;
		bool tree;
		ErrorCode error;
		const char* children;  // the root's children, by name
	};
	const Row rows[] = {
		{"content:plain", true, 0, "elements"},
		{"", true, 0, "elements"},
		{"content:tagged, properties", false, 0x83823, ""},
		{"content:html", false, 0x83823, ""},
		{"content:tagged,properties", true, 0,
			"settings metadata xml_tags Root swatches uicolors styles layers pages sections uidtranstable masters "
			"elements guides notes"},
	};
	for (const Row& r : rows) {
		CmdContext c(doc.doc->fUIDRef, UIDRef::gNull, CmdContext::kDocument);
		c.validateRequest(r.options);
		c.parseOptions();
		std::unique_ptr<XMLNode> root(server::get_elements(c));
		EXPECT_EQ(root != nullptr, r.tree) << r.options;
		EXPECT_EQ(c.error, r.error) << r.options;
		if (!root)
			continue;
		std::string names;
		clist_iterator<XMLNode> it(root->fChildren);
		for (XMLNode* n = it.first(); n; n = it.next())
			if (!n->write_as_attribute)
				names += (names.empty() ? "" : " ") + std::string(n->fName);
		EXPECT_EQ(names, r.children) << r.options;
	}
}

// Outside the saved form the items of the pages in scope are the children
// of "elements"; group members stand apart.
TEST(ElementListReport, PlainListsThePageItems)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	CmdContext c(doc.doc->fUIDRef, UIDRef::gNull, CmdContext::kDocument);
	std::unique_ptr<XMLNode> root(server::get_elements(c));
	ASSERT_TRUE(root);
	XMLNode* elements = root->find_child("elements");
	ASSERT_TRUE(elements);
	std::string ids;
	clist_iterator<XMLNode> it(elements->fChildren);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		EXPECT_EQ(std::string(n->fName), "element");
		ids += std::string(ids.empty() ? "" : " ") + std::string(n->find_attr("id")->String);
	}
	EXPECT_EQ(ids, "201 202");
	EXPECT_EQ(std::string(root->find_attr("ref")->String), "document");
}

// The request's scope and target: an index past the spreads or pages, or an
// unknown scope, finds nothing; a valid one gives the tree.
TEST(ElementListReport, ScopesAndTargets)
{
	Loaded doc(case_named("brochure").text, "/w/brochure.vezi");
	ASSERT_EQ(doc.result, 0);
	const int32 spreads = doc.doc->fDocSpreads->GetSpreadCount();
	const int32 pages = doc.doc->count_pages();
	struct Row {
		int32 scope;
		int32 parent;
		ErrorCode result;
		bool tree;
	};
	const Row rows[] = {
		{0, 0, 0, true},
		{1, spreads, -1, false},
		{1, -1, -1, false},
		{1, spreads - 1, 0, true},
		{2, pages, -1, false},
		{2, 0, 0, true},
		{4, 0, -1, false},
		{7, 0, -1, false},
	};
	for (const Row& r : rows) {
		XMLNode* root = nullptr;
		EXPECT_EQ(batch::element_list_request(root, doc.doc->fUIDRef, r.scope, r.parent, ""), r.result)
			<< r.scope << " " << r.parent;
		EXPECT_EQ(root != nullptr, r.tree) << r.scope << " " << r.parent;
		delete root;
	}
	XMLNode* root = nullptr;
	EXPECT_EQ(batch::element_list_request(root, UIDRef::gNull, 0, 0, ""), 201);
	EXPECT_EQ(root, nullptr);
}

// The resource sections into a caller's element.
TEST(ElementListReport, StylesSwatchesLayersAndStructure)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	const UIDRef ref = doc.doc->fUIDRef;
	XMLNode parent("styles", XMLNode::kNormal);
	EXPECT_EQ(server::get_styles(ref, &parent, IID_IPARASTYLEGROUPMANAGER), -1);
	EXPECT_EQ(server::get_styles(ref, nullptr, IID_IPARASTYLEGROUPMANAGER), -1);
	EXPECT_EQ(server::get_styles(UIDRef::gNull, &parent, IID_IPARASTYLEGROUPMANAGER), -1);
	// The related styles by name and UID, empty and 0 for none.
	EXPECT_NE(tree_text(&parent).find("<parastyle name=\"[No paragraph style]\" uid=\"140\" is_default=\"0\" "
									  "is_root=\"1\"><based_on name=\"\" uid=\"0\"/><next name=\"\" uid=\"0\"/>"
									  "<charstyle name=\"\" uid=\"0\"/><properties "),
		std::string::npos)
		<< tree_text(&parent);
	EXPECT_NE(tree_text(&parent).find("<parastyle name=\"Body\" uid=\"141\" is_default=\"1\" is_root=\"0\">"
									  "<based_on name=\"[No paragraph style]\" uid=\"140\"/>"),
		std::string::npos);
	XMLNode other("styles", XMLNode::kNormal);
	server::get_styles(ref, &other, 1234);
	EXPECT_EQ(tree_text(&other), "<styles><styles/></styles>");

	XMLNode colors("swatches", XMLNode::kNormal), ui("uicolors", XMLNode::kNormal);
	EXPECT_EQ(server::get_swatches(ref, &colors, &ui), 0);
	EXPECT_EQ(server::get_swatches(ref, &colors, nullptr), -1);
	const std::string saved = batch::element_list_text(*doc.doc);
	// The report's process flag is 1 for a process colour, the saved one 0.
	const auto flipped = [](std::string s) {
		s = std::regex_replace(s, std::regex("is_process=\"0\""), "is_process=\"x\"");
		s = std::regex_replace(s, std::regex("is_process=\"1\""), "is_process=\"0\"");
		return std::regex_replace(s, std::regex("is_process=\"x\""), "is_process=\"1\"");
	};
	EXPECT_NE(saved.find(flipped(tree_text(&colors))), std::string::npos);
	EXPECT_NE(saved.find(tree_text(&ui)), std::string::npos);

	XMLNode layers("layers", XMLNode::kNormal);
	EXPECT_EQ(server::get_layers(ref, &layers), 0);
	EXPECT_EQ(server::get_layers(ref, nullptr), -1);
	EXPECT_NE(saved.find(tree_text(&layers)), std::string::npos);
	EXPECT_NE(tree_text(&layers).find("<layer "), std::string::npos);

	XMLNode holder("x", XMLNode::kNormal);
	EXPECT_EQ(server::wdocxml(&holder, ref), 0);
	EXPECT_EQ(server::wdocxml(&holder, UIDRef::gNull), -1);
	ASSERT_TRUE(holder.find_child("Root"));
	EXPECT_EQ(server::welem(&holder, nullptr), -1);
	EXPECT_EQ(server::welem(nullptr, &holder), -1);
}

// The tree sink keeps what the text sink writes: texts between elements,
// CDATA sections, comments and instructions replay to the same bytes.
TEST(ElementSink, TreeReplaysToTheSameText)
{
	auto write = [](batch::element_sink& sink) {
		sink.open("a", {{"k", "v & \"w\""}, {"k", "second"}});
		sink.text("one <");
		sink.empty("b", {});
		sink.text("two");
		sink.cdata("x ]]> y");
		sink.comment("<!-- c -->");
		sink.instruction("pi", "t");
		sink.open("c", {});
		sink.cdata("only");
		sink.close();
		sink.text_element("d", "");
		sink.close();
	};
	std::string direct;
	const batch::text_sink receiver = [&direct](const std::string& s) {
		direct += s;
		return 0;
	};
	batch::text_element_sink text(receiver);
	write(text);
	text.flush();
	EXPECT_EQ(direct, "<a k=\"v &amp; &quot;w&quot;\" k=\"second\">one &lt;<b/>two<![CDATA[x ]]]]><![CDATA[> y]]>"
					  "<!-- c --><?pi t?><c><![CDATA[only]]></c><d/></a>");
	batch::tree_element_sink tree;
	write(tree);
	std::unique_ptr<XMLNode> root(tree.release());
	ASSERT_TRUE(root);
	EXPECT_EQ(tree_text(root.get()), direct);
}

// A receiver's error stops the text sink; nothing after it is handed on.
TEST(ElementSink, FirstErrorStops)
{
	int calls = 0;
	const batch::text_sink receiver = [&calls](const std::string&) {
		++calls;
		return 28;
	};
	batch::text_element_sink sink(receiver);
	sink.open("a", {});
	sink.text(std::string(100000, 'x'));
	sink.close();
	EXPECT_EQ(sink.error(), 28);
	EXPECT_EQ(sink.flush(), 28);
	EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// The children and attributes of the first element a plain report lists for
// the options.
struct PlainElement {
	std::unique_ptr<XMLNode> root;
	XMLNode* first = nullptr;
	std::string names;  // child element names of the first element
	int count = 0;
	PlainElement(cdocument& doc, const char* options, CmdContext::PageScope pageScope = CmdContext::kAllPages)
	{
		CmdContext c(doc.fUIDRef, UIDRef::gNull, CmdContext::kDocument);
		c.validateRequest(options);
		c.parseOptions();
		c.pageScope = pageScope;
		root.reset(server::get_elements(c));
		XMLNode* elements = root ? root->find_child("elements") : nullptr;
		clist_iterator<XMLNode> it(elements ? elements->fChildren : nullptr);
		for (XMLNode* n = it.first(); n; n = it.next(), ++count)
			if (!first)
				first = n;
		clist_iterator<XMLNode> cit(first ? first->fChildren : nullptr);
		for (XMLNode* n = cit.first(); n; n = cit.next())
			if (!n->write_as_attribute)
				names += (names.empty() ? "" : " ") + std::string(n->fName);
	}
	bool has(const char* attr) const { return first && first->find_attr(attr) != nullptr; }
};

// Outside the saved form an element has no properties; the SVG options
// decide "bbox" and "area"; the sizes come only with "calc-sizes".
TEST(ElementListReport, PlainElementsBySvgAndSizeOptions)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	struct Row {
		const char* options;
		const char* children;
		bool sizes;
	};
	const Row rows[] = {
		{"", "ext record parents bbox area", false},
		{"svg-frame:bbox", "ext record parents bbox", false},
		{"svg-frame:none", "ext record parents", false},
		{"svg-frame:none;calc-sizes:true", "ext record parents", true},
		{"svg-frame:none;calc-sizes-rel:true", "ext record parents", false},
	};
	for (const Row& r : rows) {
		PlainElement e(*doc.doc, r.options);
		ASSERT_TRUE(e.first) << r.options;
		EXPECT_EQ(e.names.substr(0, std::string(r.children).size()), r.children) << r.options;
		EXPECT_EQ(e.names.find("properties"), std::string::npos) << r.options;
		EXPECT_FALSE(e.has("objectstyle")) << r.options;
		EXPECT_FALSE(e.has("locked")) << r.options;
		EXPECT_TRUE(e.has("origin")) << r.options;
		for (const char* a : {"visible-size-relative", "size-relative", "visible-size-absolute", "size-absolute"})
			EXPECT_EQ(e.has(a), r.sizes) << r.options << " " << a;
	}
}

// With the master page scope only master items are listed, each as
// "master"; with the regular scope none of them.
TEST(ElementListReport, MasterItemsOfThePages)
{
	Loaded doc(case_named("brochure").text, "/w/brochure.vezi");
	ASSERT_EQ(doc.result, 0);
	PlainElement masters(*doc.doc, "svg-frame:none", CmdContext::kMasterPages);
	ASSERT_GT(masters.count, 0);
	XMLNode* elements = masters.root->find_child("elements");
	clist_iterator<XMLNode> it(elements->fChildren);
	for (XMLNode* n = it.first(); n; n = it.next())
		EXPECT_EQ(std::string(n->find_attr("origin")->String), "master");
	// Master item 410 is overridden on page 0 by its local copy: not listed
	// there, but on the other pages of its master.
	int onFirstPage = 0, elsewhere = 0;
	for (XMLNode* n = it.first(); n; n = it.next()) {
		if (std::string(n->find_attr("id")->String) != "410")
			continue;
		XMLNode* parents = n->find_child("parents");
		ASSERT_TRUE(parents);
		(std::string(parents->find_attr("pageID")->String) == "0" ? onFirstPage : elsewhere)++;
	}
	EXPECT_EQ(onFirstPage, 0);
	EXPECT_GT(elsewhere, 0);
	PlainElement own(*doc.doc, "svg-frame:none", CmdContext::kRegularPages);
	PlainElement all(*doc.doc, "svg-frame:none", CmdContext::kAllPages);
	EXPECT_EQ(all.count, masters.count + own.count);
}

}  // namespace

namespace {

// The elements of a report tree by id (the first of each id), and the text
// of one of their direct children.
std::map<std::string, XMLNode*> elements_by_id(XMLNode* root)
{
	std::map<std::string, XMLNode*> out;
	std::vector<XMLNode*> pending{root};
	while (!pending.empty()) {
		XMLNode* n = pending.back();
		pending.pop_back();
		if (!n)
			continue;
		if (std::string(n->fName) == "element" && n->find_attr("id"))
			out.emplace(std::string(n->find_attr("id")->String), n);
		clist_iterator<XMLNode> it(n->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (!c->write_as_attribute)
				pending.push_back(c);
	}
	return out;
}

std::string child_text(XMLNode* element, const char* name)
{
	XMLNode* c = element ? element->find_child(name) : nullptr;
	return c ? tree_text(c) : std::string("(none)");
}

// The "x" or "y" of the first rectangle of an element's SVG bounding box.
double svg_rect(XMLNode* element, const char* attr)
{
	XMLNode* bbox = element ? element->find_child("bbox") : nullptr;
	XMLNode* rect = bbox ? bbox->find_child("rect") : nullptr;
	auto* a = rect ? rect->find_attr(attr) : nullptr;
	return a ? std::stod(std::string(a->String)) : -1e9;
}

std::unique_ptr<XMLNode> report_tree(cdocument& doc, const char* options, CmdContext::Scope scope = CmdContext::kDocument,
	int32 target = 0, CmdContext::PageScope pageScope = CmdContext::kAllPages)
{
	CmdContext c(doc.fUIDRef, target, scope);
	c.validateRequest(options);
	c.parseOptions();
	c.pageScope = pageScope;
	return std::unique_ptr<XMLNode>(server::get_elements(c));
}

}  // namespace

// The saved form gives every element its SVG geometry ("svg-frame" is
// "full" by default): "bbox" and "area" after "parents", measured with the
// page's offset in its spread as the page-by-page report measures it.
TEST(ElementListSave, ElementsCarryTheirSvgGeometry)
{
	Loaded one(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(one.result, 0);
	const std::string saved = batch::element_list_text(*one.doc);
	const size_t at = saved.find("<element id=\"201\"");
	ASSERT_NE(at, std::string::npos);
	const std::string element = saved.substr(at, saved.find("</element>", at) - at);
	EXPECT_NE(element.find("table_col=\"-1\"/><bbox><rect x=\"71.0000\" y=\"71.0000\" width=\"202.0000\""),
		std::string::npos)
		<< element;
	EXPECT_LT(element.find("</bbox><area><rect "), element.find("<properties>")) << element;

	Loaded brochure(case_named("brochure").text, "/w/brochure.vezi");
	ASSERT_EQ(brochure.result, 0);
	const auto savedTree = report_tree(*brochure.doc, batch::kVeziOptions);
	const auto plainTree =
		report_tree(*brochure.doc, "content:plain", CmdContext::kDocument, 0, CmdContext::kRegularPages);
	ASSERT_TRUE(savedTree && plainTree);
	const auto saved_ = elements_by_id(savedTree->find_child("elements"));
	const auto plain = elements_by_id(plainTree->find_child("elements"));
	ASSERT_GE(plain.size(), 5u);
	for (const auto& [id, e] : plain) {
		ASSERT_TRUE(saved_.count(id)) << id;
		EXPECT_EQ(child_text(saved_.at(id), "bbox"), child_text(e, "bbox")) << id;
		EXPECT_EQ(child_text(saved_.at(id), "area"), child_text(e, "area")) << id;
	}
	// 220 lies on the right page of the second spread.
	PMPoint size = brochure.doc->get_page(1)->fSize;
	EXPECT_GT(svg_rect(saved_.at("220"), "x"), ToDouble(size.x));
}

// The two rectangles of an item's SVG bounding box, worked out by hand: the
// outer stroke bounds, then the path box placed about the centre of those
// bounds (turned about that centre for a rotated item); page coordinates
// moved by the widths of the pages before the item's page in its spread.
TEST(ElementListSave, SvgRectanglesLieWhereTheItemLies)
{
	Loaded one(case_named("example").text, "/w/one-page.vezi");
	Loaded brochure(case_named("brochure").text, "/w/brochure.vezi");
	ASSERT_EQ(one.result, 0);
	ASSERT_EQ(brochure.result, 0);
	const std::string oneText = batch::element_list_text(*one.doc);
	const std::string brochureText = batch::element_list_text(*brochure.doc);
	const std::string opts = " fill=\"#ccffcc\" stroke=\"#669966\" stroke-width=\"0.2\" opacity=\"0.5\"";
	struct Row {
		const char* what;
		const std::string* text;
		const char* id;
		std::string boxes;
	};
	const Row rows[] = {
		// 72,72 200 x 100, a stroke of 2 on the path: 71,71 202 x 102.
		{"page 1, stroked", &oneText, "201",
			"<rect x=\"71.0000\" y=\"71.0000\" width=\"202.0000\" height=\"102.0000\"" + opts +
				"/><rect x=\"72.0000\" y=\"72.0000\" width=\"200.0000\" height=\"100.0000\"" + opts + "/>"},
		// 36,36 200 x 150, a stroke of 1, on the right page of the second
		// spread: the left page's 420.944882 before it.
		{"right page of a facing spread", &brochureText, "220",
			"<rect x=\"456.4449\" y=\"35.5000\" width=\"201.0000\" height=\"151.0000\"" + opts +
				"/><rect x=\"456.9449\" y=\"36.0000\" width=\"200.0000\" height=\"150.0000\"" + opts + "/>"},
		// 72,200 300 x 150 turned by 15 degrees about its top left corner:
		// the bounds run from 72 to 72 + 300 cos 15 + 150 sin 15 = 400.6006
		// and from 200 - 300 sin 15 = 122.3543 to 200 + 150 cos 15 =
		// 344.8889; their centre 236.3003,233.6216 less half the path box.
		{"rotated", &oneText, "202",
			"<rect x=\"72.0000\" y=\"122.3543\" width=\"328.6006\" height=\"222.5346\"" + opts +
				"/><rect x=\"86.3003\" y=\"158.6216\" width=\"300.0000\" height=\"150.0000\"" + opts +
				" transform=\"rotate(15.0000,236.3003,233.6216)\"/>"},
	};
	for (const Row& r : rows) {
		const size_t at = r.text->find("<element id=\"" + std::string(r.id) + "\"");
		ASSERT_NE(at, std::string::npos) << r.what;
		const size_t from = r.text->find("<bbox>", at);
		ASSERT_NE(from, std::string::npos) << r.what;
		const std::string boxes = r.text->substr(from + 6, r.text->find("</bbox>", from) - from - 6);
		EXPECT_EQ(boxes, r.boxes) << r.what;
	}
	// Reported with the page alone, the page lies at the origin: page
	// coordinates.
	CmdContext c(brochure.doc->fUIDRef, brochure.doc->get_page(2)->fUIDRef, CmdContext::kPage);
	c.validateRequest("svg-frame:bbox");
	c.parseOptions();
	const std::unique_ptr<XMLNode> page(server::get_elements(c));
	ASSERT_TRUE(page);
	const auto alone = elements_by_id(page->find_child("elements"));
	ASSERT_TRUE(alone.count("220"));
	EXPECT_DOUBLE_EQ(svg_rect(alone.at("220"), "x"), 35.5);
	EXPECT_DOUBLE_EQ(svg_rect(alone.at("220"), "y"), 35.5);
}

// Outside properties mode a text frame has no text content; in properties
// mode it has.
TEST(ElementListReport, TextContentOnlyWithProperties)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	for (const char* options : {"content:plain", "content:tagged", "content:plain,properties"}) {
		const auto root = report_tree(*doc.doc, options, CmdContext::kPage, 0);
		ASSERT_TRUE(root) << options;
		const auto elements = elements_by_id(root->find_child("elements"));
		ASSERT_TRUE(elements.count("202")) << options;
		const bool properties = std::string(options).find("properties") != std::string::npos;
		EXPECT_EQ(child_text(elements.at("202"), "textcontent") != "(none)", properties) << options;
	}
}

// A chain of three frames: the first names its successor and carries the
// whole story; each later frame names its predecessor and the first frame,
// with its place in the chain, and carries no text of its own (its text is
// the first frame's story flowing on), in the saved form as in a report.
TEST(ElementListReport, FollowersOfAChainCarryNoText)
{
	Loaded doc(case_named("text chain").text, "/w/chain.vezi");
	ASSERT_EQ(doc.result, 0);
	struct Row {
		const char* id;
		const char* chain;  // chainPrevious chainNext chainParentID seq
		bool text;
	};
	const Row rows[] = {
		{"201", "0 202 0 -1", true},
		{"202", "201 0 201 1", false},
		{"203", "202 0 201 2", false},
	};
	for (const char* options : {batch::kVeziOptions, "content:plain"}) {
		const auto root = report_tree(*doc.doc, options);
		ASSERT_TRUE(root) << options;
		const auto elements = elements_by_id(root->find_child("elements"));
		const bool saved = std::string(options) == batch::kVeziOptions;
		for (const Row& r : rows) {
			ASSERT_TRUE(elements.count(r.id)) << options << " " << r.id;
			XMLNode* e = elements.at(r.id);
			std::string chain;
			for (const char* a : {"chainPrevious", "chainNext", "chainParentID", "seq"}) {
				auto* v = e->find_attr(a);
				chain += (chain.empty() ? "" : " ") + (v ? std::string(v->String) : std::string("(none)"));
			}
			// Outside the saved form the first frame's place is not written.
			EXPECT_EQ(chain, saved || !r.text ? std::string(r.chain) : std::string("0 202 (none) (none)"))
				<< options << " " << r.id;
			const std::string text = child_text(e, "textcontent");
			EXPECT_EQ(text != "(none)", saved && r.text) << options << " " << r.id << "\n" << text;
			if (saved && r.text) {
				EXPECT_NE(text.find("w001 w002"), std::string::npos) << text;
				EXPECT_NE(text.find("w179 w180"), std::string::npos) << text;
			}
		}
	}
}

// With "calc-sizes" the text content carries the areas of the text (not
// measured here: 0, so the absolute sizes are empty).
TEST(ElementListReport, TextContentSizes)
{
	Loaded doc(case_named("example").text, "/w/one-page.vezi");
	ASSERT_EQ(doc.result, 0);
	struct Row {
		const char* options;
		const char* relative;  // "visible-size-relative", null for none
		const char* absolute;  // "visible-size-absolute", null for none
	};
	const Row rows[] = {
		{"content:tagged,properties", nullptr, nullptr},
		{"content:tagged,properties;calc-sizes:true", "0.00%", ""},
		{"content:tagged,properties;calc-sizes:true;calc-sizes-abs:false", "0.00%", nullptr},
		{"content:tagged,properties;calc-sizes-rel:true", nullptr, nullptr},
	};
	for (const Row& r : rows) {
		const auto root = report_tree(*doc.doc, r.options, CmdContext::kPage, 0);
		ASSERT_TRUE(root) << r.options;
		const auto elements = elements_by_id(root->find_child("elements"));
		ASSERT_TRUE(elements.count("202")) << r.options;
		XMLNode* content = elements.at("202")->find_child("textcontent");
		ASSERT_TRUE(content) << r.options;
		for (const auto& [name, expect] : {std::pair{"visible-size-relative", r.relative},
				 std::pair{"size-relative", r.relative}, std::pair{"visible-size-absolute", r.absolute},
				 std::pair{"size-absolute", r.absolute}}) {
			auto* a = content->find_attr(name);
			ASSERT_EQ(a != nullptr, expect != nullptr) << r.options << " " << name;
			if (a) {
				EXPECT_EQ(std::string(a->String), expect) << r.options << " " << name;
			}
		}
	}
}

// A nested item names the story that holds it and its place there: an
// inline position, or the table, row and column of a graphic cell.
TEST(ElementListReport, NestedItemsNameTheirStoryAndPlace)
{
	Loaded doc(case_named("inline frame").text);
	ASSERT_EQ(doc.result, 0);
	CmdContext c(doc.doc->fUIDRef, UIDRef::gNull, CmdContext::kDocument);
	c.validateRequest("content:tagged,properties");
	c.parseOptions();
	const UIDRef page = doc.doc->get_page(0)->fUIDRef;
	const UIDRef spread = doc.doc->get_spread(0)->fUIDRef;
	const UIDRef frame(&doc.doc->fDB, UID(301));
	const UIDRef story(&doc.doc->fDB, UID(501));
	const idtype inlinePos(3);
	const idtype cell(0, 1, 1, cstring("cellframe"));
	struct Row {
		UIDRef story;
		const idtype* pos;
		const char* parents;
		bool anchor;
	};
	const Row rows[] = {
		{UIDRef::gNull, nullptr, "textmodel=\"0\" inlinepos=\"-1\" table_idx=\"-1\" table_row=\"-1\" table_col=\"-1\"",
			false},
		{story, &inlinePos, "textmodel=\"501\" inlinepos=\"3\" table_idx=\"-1\" table_row=\"-1\" table_col=\"-1\"",
			true},
		{story, &cell, "textmodel=\"501\" inlinepos=\"-1\" table_idx=\"0\" table_row=\"1\" table_col=\"1\"", false},
	};
	for (const Row& r : rows) {
		std::unique_ptr<XMLNodes> nodes(server::create_element_node(c, spread, 0, page, 0, frame, 0, false, 0,
			nullptr, 0.0, 0.0, r.story, r.pos));
		ASSERT_TRUE(nodes && nodes->length() > 0) << r.parents;
		XMLNode* e = nodes->first();
		EXPECT_NE(child_text(e, "parents").find(r.parents), std::string::npos) << child_text(e, "parents");
		XMLNode* properties = e->find_child("properties");
		ASSERT_TRUE(properties);
		EXPECT_EQ(properties->find_child("inline") != nullptr, r.anchor) << r.parents;
		nodes->clear(true);
	}
}

// Items 10 and 11 in product group 10, item 12 outside; the group's id.
int32 group_two_of_three(itemtest::Doc& doc)
{
	doc.item(10, PMRect_(10, 20, 110, 70));
	doc.item(11, PMRect_(200, 40, 300, 90));
	doc.item(12, PMRect_(50, 300, 80, 330));
	UIDList members(doc.db());
	members.Append(UID(10));
	members.Append(UID(11));
	return itemlist::create_vomragroup(members, 0);
}

// In a product-group report the SVG geometry is measured from the box of
// the group's visible members.
TEST(ElementListReport, ProductGroupSvgIsMeasuredFromTheGroup)
{
	itemtest::Doc doc;
	ASSERT_EQ(group_two_of_three(doc), 10);
	const auto whole = report_tree(*doc.d, "svg-frame:bbox");
	const auto group = report_tree(*doc.d, "svg-frame:bbox", CmdContext::kVomraGroup, 10);
	ASSERT_TRUE(whole && group);
	const auto w = elements_by_id(whole->find_child("elements"));
	const auto g = elements_by_id(group->find_child("elements"));
	EXPECT_EQ(g.count("12"), 0u);
	for (const char* id : {"10", "11"}) {
		ASSERT_TRUE(w.count(id) && g.count(id)) << id;
		EXPECT_DOUBLE_EQ(svg_rect(g.at(id), "x"), svg_rect(w.at(id), "x") - 10.0) << id;
		EXPECT_DOUBLE_EQ(svg_rect(g.at(id), "y"), svg_rect(w.at(id), "y") - 20.0) << id;
	}
}

// "parents" names the item's product group by its persistent id: through
// the document's translation table, else the group id itself; empty for an
// item outside any group.
TEST(ElementListReport, ParentsNameThePersistentProductGroup)
{
	itemtest::Doc doc;
	ASSERT_EQ(group_two_of_three(doc), 10);
	struct Row {
		bool translated;
		const char* grouped;
	};
	for (const Row& r : {Row{false, "10"}, Row{true, "77"}}) {
		doc.d->fUIDTranstable.clear();
		if (r.translated)
			doc.d->fUIDTranstable.push_back({77, 10});
		const auto root = report_tree(*doc.d, "svg-frame:none");
		ASSERT_TRUE(root);
		const auto e = elements_by_id(root->find_child("elements"));
		ASSERT_EQ(e.size(), 3u);
		for (const char* id : {"10", "11"})
			EXPECT_EQ(std::string(e.at(id)->find_child("parents")->find_attr("groupID")->String), r.grouped) << id;
		EXPECT_EQ(std::string(e.at("12")->find_child("parents")->find_attr("groupID")->String), "");
	}
}

// A member of a product group whose tag holds nothing but its group keeps
// the tag in the saved form, and with it its group on reading.
TEST(ElementListSave, ProductGroupMembersKeepTheirGroup)
{
	Loaded first(slurp(VOMRA_SOURCE_DIR "/tests/fixtures/vezi/batch/groups.vezi"));
	ASSERT_EQ(first.result, 0) << first.err;
	auto* member = dynamic_cast<chierarchy*>(first.doc->fDB.get_object(UID(301)));
	ASSERT_TRUE(member);
	ASSERT_EQ(member->vomra_group(), 300);
	const std::string once = batch::element_list_text(*first.doc);
	Loaded second(once);
	ASSERT_EQ(second.result, 0) << second.err;
	for (long id : {301L, 310L}) {
		auto* again = dynamic_cast<chierarchy*>(second.doc->fDB.get_object(UID(id)));
		ASSERT_TRUE(again) << id;
		EXPECT_EQ(again->vomra_group(), 300) << id;
	}
	EXPECT_EQ(without_last_uid(batch::element_list_text(*second.doc)), without_last_uid(once));
}
