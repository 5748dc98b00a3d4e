// Frame-info records: the text forms of their XML elements, the readers
// (missing elements, the template entry of a new data file, script tags
// merged, a key twice), the writer's and the updater's frameInfoId, the
// script tags as text, and the search flags' words, server tokens and
// conditions.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "services/coreservices.h"
#include "services/frameinfohandler.h"
#include "services/frameinfostores.h"
#include "services/frameinfos.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

// The tree of an XML text (the parser's pseudo root above it).
std::unique_ptr<cxml> parse(const cstring& text)
{
	// The caller has to hold the returned tree for as long as it uses nodes below root.
	auto doc = std::make_unique<cxml>(nullptr, true);
	// EXPECT, because the ASSERT macros return without a value and do not compile in a function
	// that returns one.
	EXPECT_TRUE(doc->parse_text(text, "t.xml", cxml::kParserDefault)) << text;
	return doc;
}

TEST(FrameInfos, TextForms)
{
	// Hexadecimal text is read with its prefix, decimals are cut towards zero (-3.7 gives -3, not
	// -4), and text without a number gives 0 instead of an error.
	const struct {
		const char* text;
		int32 number;
	} kInts[] = {{"0x1F", 31}, {"12.9", 12}, {"-3.7", -3}, {"letters", 0}, {"", 0}, {"77", 77}};
	for (const auto& c : kInts)
		EXPECT_EQ(FrameInfos::text_int(c.text), c.number) << c.text;
	EXPECT_EQ(FrameInfos::float_text(0.5f), "0.500000");
	EXPECT_EQ(FrameInfos::text_float("letters"), 0.0f);
	EXPECT_EQ(FrameInfos::text_float("12.25"), 12.25f);
	EXPECT_EQ(FrameInfos::int_text(-42), "-42");
	const datetime d(cstring("20200102030405"), yyyymmddhhmmss);
	EXPECT_EQ(FrameInfos::date_text(d), "20200102030405");
	// Text to date and back to text: the form has to keep all fourteen digits, or stored dates
	// would drift with each rewrite.
	EXPECT_EQ(FrameInfos::date_text(FrameInfos::text_date(FrameInfos::date_text(d))), "20200102030405");
}

TEST(FrameInfos, DefaultRecord)
{
	const FrameInfos r;
	EXPECT_EQ(r.placeholderId, 0);
	EXPECT_TRUE(r.frameLabel.empty());
	EXPECT_TRUE(r.scriptTags.empty());
	EXPECT_TRUE(r.valid);
	EXPECT_EQ(r.createdBy, r.updatedBy);
}

TEST(FrameInfos, WriterAndReaderAgree)
{
	FrameInfos r;
	r.placeholderId = 12;
	r.frameLabel = "O'Neil <&>";
	// 100.5 has an exact binary form, so it survives the text with six decimals and can be
	// compared with EXPECT_EQ later.
	r.width = 100.5f;
	r.createdOn = datetime(cstring("20200102030405"), yyyymmddhhmmss);
	r.scriptTags["a"] = "1";
	// The frameInfoId field stays empty here: the writer fills the element of that name from this
	// script tag, and the reader sets the field from the tag again.
	r.scriptTags["frameInfoId"] = "F-1";
	std::unique_ptr<XMLNode> n(r.asXMLNode());
	ASSERT_EQ(n->fChildren->length(), 62);
	EXPECT_EQ(n->find_subnode("frameInfoId")->content, "F-1");
	cstring text;
	n->write(text, 0, true, false);
	auto doc = parse(text);
	FrameInfos back;
	EXPECT_EQ(FrameInfos::fromXMLNode(*doc->root, back), 0);
	EXPECT_EQ(back.placeholderId, 12);
	EXPECT_EQ(back.frameLabel, "O'Neil <&>");
	EXPECT_EQ(back.width, 100.5f);
	EXPECT_EQ(FrameInfos::date_text(back.createdOn), "20200102030405");
	EXPECT_EQ(back.scriptTags.size(), 2u);
	EXPECT_EQ(back.frameInfoId, "F-1");
}

// Writer and updater differ in their source for the frameInfoId element. Without a script tag of
// that name the writer leaves it empty even though the field is set, while the updater writes the
// field.
TEST(FrameInfos, FrameInfoIdOfWriterAndUpdater)
{
	FrameInfos r;
	r.frameInfoId = "field";
	std::unique_ptr<XMLNode> n(r.asXMLNode());
	EXPECT_EQ(n->find_subnode("frameInfoId")->content, "");
	n->find_subnode("createdBy")->content = "u-old";
	r.createdBy = "me";
	r.layer = "L2";
	EXPECT_EQ(r.updateXMLNode(n.get()), 0);
	EXPECT_EQ(n->find_subnode("frameInfoId")->content, "field");
	EXPECT_EQ(n->find_subnode("layer")->content, "L2");
	// The updater leaves the creator of an existing entry alone, although the record names another
	// one; layer shows that other elements are replaced.
	EXPECT_EQ(n->find_subnode("createdBy")->content, "u-old");
	FrameInfos back;
	back.frameInfoId = "before";
	EXPECT_EQ(FrameInfos::fromXMLNode(*n, back), 0);
	// The element now holds "field", but the reader does not take the id from it. Without a
	// frameInfoId script tag the earlier value of the record stays.
	EXPECT_EQ(back.frameInfoId, "before");
}

TEST(FrameInfos, MissingElementStopsTheReader)
{
	FrameInfos r;
	r.assortment = "as";
	r.language = "de";
	std::unique_ptr<XMLNode> n(r.asXMLNode());
	XMLNode* country = n->find_subnode("country");
	// Taken out of the child list before the delete, so that the tree does not keep a pointer to a
	// freed node.
	n->fChildren->remove(static_cast<void*>(country));
	delete country;
	FrameInfos back;
	back.language = "kept";
	// The elements are read in a fixed order and the first missing one ends the reading. What came
	// before country is already stored in the record, what follows keeps its old value, so after
	// -1 a record can be half filled.
	EXPECT_EQ(FrameInfos::fromXMLNode(*n, back), -1);
	EXPECT_EQ(back.assortment, "as");
	EXPECT_EQ(back.language, "kept");
	EXPECT_EQ(r.updateXMLNode(n.get()), -1);
}

TEST(FrameInfos, TemplateEntryReads)
{
	auto doc = parse(FrameInfoHandler::kFrameInfoXML);
	XMLNode* list = doc->root->find_subnode("layoutInfo");
	ASSERT_NE(list, nullptr);
	FrameInfos r;
	// The reader is given the layoutInfo element, not the frameInfo inside it, and still finds the
	// entry's elements.
	EXPECT_EQ(FrameInfos::fromXMLNode(*list, r), 0);
	EXPECT_EQ(r.placeholderId, 0);
	// The template holds one script tag with an empty key and value. The reader does not drop it,
	// so a record read from a new file has one entry under the empty key.
	ASSERT_EQ(r.scriptTags.size(), 1u);
	EXPECT_EQ(r.scriptTags.begin()->first, "");
	EXPECT_EQ(r.scriptTags.begin()->second, "");
	EXPECT_EQ(list->find_subnode("id")->content, "0");
	// Every element stands on a line of its own, tab-indented, no prolog.
	EXPECT_EQ(FrameInfoHandler::kFrameInfoXML.substr(0, 25), "<layoutInfo>\n\t<frameInfo>");
	EXPECT_NE(FrameInfoHandler::kFrameInfoXML.find("\n\t\t\t\t<key></key>\n"), std::string::npos);
}

TEST(FrameInfos, ScriptTagsAsText)
{
	FrameInfos r;
	EXPECT_EQ(r.scriptTagsAsXMLString(), "<scriptTags/>");
	r.scriptTags["k"] = "";
	r.scriptTags["a"] = "<&>";
	const cstring text = r.scriptTagsAsXMLString();
	// The tags come out in key order, not in the order they were added: "a" stands before "k".
	EXPECT_EQ(text.find("<scriptTags>\n <scriptTag>\n  <key>a</key>"), 0u) << text;
	EXPECT_NE(text.find("<value/>"), std::string::npos) << text;
	FrameInfos back;
	// The temporary tree lives until the end of this full expression, long enough for the reader
	// to copy the tags out of it.
	back.read_script_tags(*parse(text)->root->find_subnode("scriptTags"));
	EXPECT_EQ(back.scriptTags, r.scriptTags);
}

// The full constructor from a stored row: script tags parsed in memory.
FrameInfos from_row(const cstring& scriptTags, const cstring& frameInfoId)
{
	const datetime now;
	return FrameInfos(1, 2, 3, 4, "label", "", "d.vezi", "/f", scriptTags, frameInfoId, 1, "L", 5, 6, 7, "s", "", "",
		"", "", "", "", "", "", "i1", "i2", 8, 9, 10, "b", "", "", "", "", "", "", "", "", "as", "co", "la", "we",
		1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, "graphic", "style", 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f,
		now, now, "c", "u");
}

TEST(FrameInfos, FullConstructorReadsScriptTags)
{
	// For a key given twice the later value wins and one entry remains. A frameInfoId tag
	// overrides the constructor argument. Empty, cut-off or foreign XML gives no tags, keeps the
	// argument and leaves the record valid.
	const struct {
		const char* text;
		size_t tags;
		const char* frameInfoId;
		const char* valueOfK;
	} kRows[] = {
		{"<scriptTags><scriptTag><key>k</key><value>1</value></scriptTag>"
		 "<scriptTag><key>k</key><value>2</value></scriptTag></scriptTags>",
			1, "arg", "2"},
		{"<scriptTags><scriptTag><key>frameInfoId</key><value>F-9</value></scriptTag></scriptTags>", 1, "F-9", ""},
		{"<scriptTags/>", 0, "arg", ""},
		{"", 0, "arg", ""},
		{"<scriptTags><scriptTag><key>k</key>", 0, "arg", ""},
		{"<other/>", 0, "arg", ""},
	};
	for (const auto& row : kRows) {
		const FrameInfos r = from_row(row.text, "arg");
		EXPECT_EQ(r.scriptTags.size(), row.tags) << row.text;
		EXPECT_EQ(r.frameInfoId, row.frameInfoId) << row.text;
		// Rows without a value for k skip this check, as at() throws for a key that is not in the
		// map.
		if (*row.valueOfK) {
			EXPECT_EQ(r.scriptTags.at("k"), row.valueOfK) << row.text;
		}
		EXPECT_TRUE(r.valid);
	}
	// The last float, the last string and a string from the middle are checked, so an argument
	// shifted in the long list would show up.
	const FrameInfos r = from_row("", "");
	EXPECT_EQ(r.imageSkew, 14.0f);
	EXPECT_EQ(r.updatedBy, "u");
	EXPECT_EQ(r.well, "we");
}

TEST(FrameInfoHandler, SearchFlagWords)
{
	// Bit 1 gives two words, the other named bits one each, and 2048 gives none. So 3 = 1 + 2
	// yields three words.
	const struct {
		int32 flags;
		const char* words;
	} kRows[] = {
		{0, ""},
		{1, "kUseDefault+kUseTemplateId"},
		{64, "kUseScriptTags"},
		{144, "kUsePlaceholderId+kUseFrameUID"},
		{2048, ""},
		{15, "kUseDefault+kUseTemplateId+kUseFrameLabel+kUseRecordStringId+kUseBuildByRecordStringId"},
		{3, "kUseDefault+kUseTemplateId+kUseFrameLabel"},
		{1024 + 32, "kUseFrameType+kUseFrameInfoId"},
	};
	for (const auto& row : kRows) {
		// The old content has to be replaced, also by the empty text of flags 0.
		cstring words = "old";
		EXPECT_EQ(FrameInfoHandler::getFrameSearchFlagsString(row.flags, words), 0);
		EXPECT_EQ(words, row.words) << row.flags;
	}
}

TEST(FrameInfoHandler, ServerTokens)
{
	FrameInfos a, b;
	a.templateId = b.templateId = 77;
	a.frameLabel = "Price";
	b.frameLabel = "O'Neil";
	a.placeholderId = 12;
	const std::vector<FrameInfos> records = {a, b};
	// The tokens of all records go into one set, so the shared templateId 77 appears once. Zero
	// numbers and empty strings still give a token, and the quote in O'Neil is not doubled.
	const struct {
		int32 flags;
		std::set<cstring> tokens;
	} kRows[] = {
		{1, {"templateId=77"}},
		{3, {"frameLabel=O'Neil", "frameLabel=Price", "templateId=77"}},
		{2048 + 4096, {}},
		{16, {"placeholderId=0", "placeholderId=12"}},
		{4 + 8, {"builtByRecordStringId=", "recordStringId="}},
	};
	for (const auto& row : kRows) {
		std::set<cstring> tokens;
		EXPECT_EQ(FrameInfoHandler::getDozUdidavFrameTokens(UIDRef(), row.flags, records, tokens), 0);
		EXPECT_EQ(tokens, row.tokens) << row.flags;
	}
	// The function does not clear the caller's set: flags without a token leave it as it was.
	std::set<cstring> kept = {"x"};
	FrameInfoHandler::getDozUdidavFrameTokens(UIDRef(), 2048, records, kept);
	EXPECT_EQ(kept, std::set<cstring>{"x"});
}

TEST(FrameInfoHandler, SearchTermsInFlagOrder)
{
	FrameInfos r;
	r.templateId = 77;
	r.frameLabel = "O'Neil";
	r.frameUID = 100;
	r.recordId3 = 7;
	// Five flags but four terms: 64, the script tags, has no column to compare and is passed over,
	// as the call with 64 alone confirms.
	const auto terms = frameinfo_store::search_terms(r, 1 | 2 | 64 | 128 | 8192);
	ASSERT_EQ(terms.size(), 4u);
	EXPECT_STREQ(terms[0].column, "templateId");
	EXPECT_TRUE(terms[0].number);
	EXPECT_EQ(terms[0].n, 77);
	EXPECT_STREQ(terms[1].column, "frameLabel");
	EXPECT_EQ(terms[1].s, "O'Neil");
	EXPECT_STREQ(terms[2].column, "frameUID");
	EXPECT_STREQ(terms[3].column, "recordId3");
	EXPECT_TRUE(frameinfo_store::search_terms(r, 64).empty());
	EXPECT_EQ(FrameInfos::date_text(frameinfo_store::earliest_date()), "19610114000000");
}

}  // namespace

// The frame infos of an XML folder are written into the cached tree of their
// file: a statement on the file afterwards answers what the file holds, also
// after an earlier statement had the engine index the entries.
TEST(FrameInfoStore, StatementsAfterAWriteOrADeleteAnswerWhatTheFileHolds)
{
	testutil::temp_dir dir("vomra-fistore");
	datapool pool(nullptr, cstring(dir.path().c_str()), datetime::now(), cstring(), nullptr);
	const uint32 flags = FrameInfos::kUseFrameUID;
	const auto records = [](int32 uid) {
		std::vector<FrameInfos> r(1);
		r[0].frameUID = uid;
		return r;
	};
	// Each call opens a tree of its own on the shared pool, so an answer can only reflect an
	// earlier write through the pool's cache or the file.
	const auto uids = [&](int32 uid) {
		cxmltree t(FrameInfoHandler::kFileName, pool, false, ICoreServiceUtils::get_treebuffer(), nullptr, nullptr,
			nullptr, cxml::kParserDefault);
		t.fQuiet = true;
		t.send(cstring(nullptr, "xmlget frameUID node layoutInfo.frameInfo where frameUID = %d", static_cast<int>(uid)));
		cstring value;
		// The variable is bound once before the statement runs; each fetch refills it, which is
		// why the loop copies it.
		t >> value;
		std::vector<std::string> out;
		if (t.execute(false)) {
			while (t.fetch())
				out.push_back(std::string(value));
		}
		return out;
	};
	for (int32 uid : {7, 8}) {
		std::vector<FrameInfos> r = records(uid);
		ASSERT_EQ(frameinfo_store::xml_write(pool, r, flags, FrameInfos::kThrowError), 0);
	}
	// This statement comes between the writes on purpose: the entry 9 added next must be found
	// although the entries have been queried before.
	EXPECT_EQ(uids(8), std::vector<std::string>{"8"});
	std::vector<FrameInfos> added = records(9);
	ASSERT_EQ(frameinfo_store::xml_write(pool, added, flags, FrameInfos::kThrowError), 0);
	EXPECT_EQ(uids(9), std::vector<std::string>{"9"});
	EXPECT_EQ(frameinfo_store::xml_delete(pool, records(8), flags, FrameInfos::kLocalDoc), 0);
	EXPECT_EQ(uids(8), std::vector<std::string>{});
	// The delete matches by frameUID alone and must take only entry 8 with it.
	EXPECT_EQ(uids(7), std::vector<std::string>{"7"});
}
