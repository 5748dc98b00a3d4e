// The supported tag list and the filter that strips the other tags from
// tagged text: line breaks taken along before the first paragraph style,
// character escapes kept, and the form of saved documents keeping every tag
// the text model reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "base/typedlists.h"
#include "batch/supportedtags.h"
#include "edit/textmodel.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

namespace {

TEST(SupportedTags, TheListOfNames)
{
	const std::vector<cstring>* tags = get_supported_tags();
	EXPECT_EQ(tags, get_supported_tags());
	ASSERT_EQ(272u, tags->size());
	EXPECT_EQ("qz", std::string((*tags)[0]));
	EXPECT_EQ("", std::string((*tags)[34]));
	EXPECT_EQ("pFirstLineIndent", std::string((*tags)[33]));
	EXPECT_EQ("cNextXChars", std::string(tags->back()));
	const auto count = [&](const char* name) { return std::count(tags->begin(), tags->end(), cstring(name)); };
	for (const char* name : {"ParaStyle", "CharStyle", "tCellLeftStrokeColor", "tCellAttrTopInset",
			 "tCellAttrRightInset", "tTablerColFillPatternEndValue", "cStrikethru", ""})
		EXPECT_EQ(1, count(name)) << name;
	for (const char* name : {"pStyle", "PARASTYLE", "cStrikethruTint"})
		EXPECT_EQ(0, count(name)) << name;
}

struct FilterCase {
	const char* in;
	bool forVEZI;
	const char* out;
};

const FilterCase kFilters[] = {
	{"<xUnknown:1>\r\n<ParaStyle:Body>text", false, "<ParaStyle:Body>text"},
	{"<ParaStyle:Body>a<xUnknown:1>\r\nb", false, "<ParaStyle:Body>a\r\nb"},
	{"<pStyle:Body>\r\na", false, "\r\na"},
	{"a<0x00E4>b<0x000A>", false, "a<0x00E4>b<0x000A>"},
	{"<cFont:Arial>x<cFont:>", false, "<cFont:Arial>x<cFont:>"},
	{"<cStrikethruTint:50>x", false, "x"},
	{"<cStrikethruTint:50>x", true, "<cStrikethruTint:50>x"},
	{"<numShouldRestart:1>x<nosuch:2>y", true, "<numShouldRestart:1>xy"},
	{"<nosuch:2>y", true, "y"},
	{"<>a<:x>b", false, "<>a<:x>b"},
	{"a\\<nosuch:1>b", false, "a\\<nosuch:1>b"},
	{"<outer<inner:1>:2>x", false, "x"},
	{"a>b<nosuch:1", false, "a>b<nosuch:1"},
	{"<nosuch:1><nosuch:2>\n\n<tab:>", false, "<tab:>"},
	{"", false, ""},
};

TEST(SupportedTags, FilterCases)
{
	for (const FilterCase& f : kFilters) {
		cstring text(f.in);
		server::remove_unsupported_tags(text, f.forVEZI);
		EXPECT_EQ(f.out, std::string(text)) << f.in << (f.forVEZI ? " (saved form)" : "");
	}
}

// The text of a story written into an element list goes through the tag
// filter in force, in the form of the call.
TEST(SupportedTags, StoryTextsGoThroughTheFilter)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(10, PMRect_(20, 30, 320, 330));
	frame->convert_to_textframe();
	frame->fTextData->insert_text(cstring("abc"), 0, false, nullptr, false, cstring(), 0);
	testutil::edit_hooks_scope hooks;
	hooks.change([](edit::hooks& h) {
		h.tag_filter = [](cstring& text, bool forVEZI) { text = cstring(forVEZI ? "<saved:>" : "<report:>") + text; };
	});
	LongintList formats;
	formats.insert(2);
	for (bool forVEZI : {true, false}) {
		std::unique_ptr<XMLNode> xml(textmodel::get_xml(frame->fTextData, 0, -1, &formats, nullptr, forVEZI, nullptr));
		ASSERT_TRUE(xml);
		XMLNode* content = xml->find_subnode("content");
		ASSERT_TRUE(content);
		// The text is the content's CDATA section.
		EXPECT_TRUE(content->isCDATA);
		const std::string text = content->content;
		EXPECT_EQ(forVEZI ? "<saved:>abc" : "<report:>abc", text);
	}
}

}  // namespace
