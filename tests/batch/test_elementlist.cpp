// The element-list writer: a written document reads back to the same
// document (its second writing equals the first but for the last used UID),
// the streamed save holds the same bytes as the text, style properties and
// the structure's root attributes survive, and a failed save keeps the old
// file.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../common/quiet_alerts.h"
#include "../common/temp_dir.h"
#include "base/safewrite.h"
#include "batch/elementlist.h"
#include "document/cdocument.h"
#include "document/vezi_reader.h"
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

struct Case {
	const char* name;
	std::string text;
	const char* expect;  // a piece of the written text
};

const Case kCases[] = {
	{"example", slurp(VOMRA_SOURCE_DIR "/examples/one-page.vezi"), "<parastyle uid=\"141\" name=\"Body\""},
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

TEST_P(ElementList, StreamedSaveHoldsTheTextsBytes)
{
	const Case& c = GetParam();
	Loaded doc(c.text);
	ASSERT_EQ(doc.result, 0);
	const testutil::temp_dir dir("elementlist");
	const std::string path = dir.file("s.vezi");
	ASSERT_EQ(batch::save_element_list(*doc.doc, path), 0);
	EXPECT_EQ(slurp(path), batch::element_list_text(*doc.doc));
}

INSTANTIATE_TEST_SUITE_P(Documents, ElementList, testing::ValuesIn(kCases),
	[](const testing::TestParamInfo<Case>& i) {
		std::string n = i.param.name;
		for (char& ch : n)
			if (!isalnum(static_cast<unsigned char>(ch)))
				ch = '_';
		return n;
	});

TEST(ElementListSave, LastUsedUIDIsOneMoreThanTheLastHandedOut)
{
	Loaded doc(kCases[3].text);
	const long last = doc.doc->fDB.get_last_uid().uid;
	const std::string text = batch::element_list_text(*doc.doc);
	EXPECT_NE(text.find(cstring(nullptr, "last_used_uid=\"%ld\"", last + 1)), std::string::npos);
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
