// The reference lists of the PDF calls, the page indexes of one spread of a
// registered document, found by path and by document id, and the page of a
// document index as the page and re-flow calls look it up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/typedlists.h"
#include "batch/dataprovider.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "batch/pagecalls.h"
#include "batch/vomraapi.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "services/docregistry.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// The first call element of a call file text.
struct OneCall {
	cxml tree{nullptr, true};
	XMLNode* call = nullptr;
	explicit OneCall(const std::string& text)
	{
		tree.parse_text(cstring(("<calls>" + text + "</calls>").c_str()), "calls.xml", cxml::kParserDefault);
		clist_iterator<XMLNode> top(tree.root ? tree.root->fChildren : nullptr);
		for (XMLNode* n = top.first(); n && !call; n = top.next()) {
			if (!vomraapi::counts(n))
				continue;
			clist_iterator<XMLNode> it(n->fChildren);
			for (XMLNode* c = it.first(); c && !call; c = it.next())
				if (vomraapi::counts(c))
					call = c;
		}
	}
};

long run(long eventID, const std::string& call)
{
	OneCall c(call);
	IScriptRequestData request(c.call);
	return handle_vomra_api_call(eventID, &request, nullptr);
}

// A copy of the example brochure (page 1 alone, pages 2 and 3 one spread)
// in dir, the services up while it is held.
struct brochure_copy {
	const testutil::services_scope services;
	testutil::temp_dir dir;
	const std::string path = dir.file("b.vezi");
	brochure_copy() { std::filesystem::copy_file(std::string(VOMRA_SOURCE_DIR) + "/examples/brochure.vezi", path); }
};
}  // namespace

TEST(PageCalls, ReferenceLists)
{
	struct Case {
		const char* input;
		std::vector<long> values;
	};
	const Case cases[] = {
		{"1, 2,3", {1, 2, 3}},
		{"0x10,-2", {16, -2}},
		{"1 2", {1}},
		{"1,,2", {1}},
		{"1.5", {}},
		{"", {}},
	};
	for (const Case& c : cases) {
		LongintList list;
		list.insert(SInt64(7));
		EXPECT_EQ(stDataPanelScriptProvider.parseRefList(UIDRef::gNull, c.input, list), 0) << c.input;
		std::vector<long> got;
		for (SInt32 i = 1; i < list.length(); ++i)
			got.push_back(static_cast<long>(list.get_object(i)));
		EXPECT_EQ(list.get_object(0), 7) << c.input;
		EXPECT_EQ(got, c.values) << c.input;
	}
}

// The example brochure: page 1 alone, pages 2 and 3 one spread.
TEST(PageCalls, PagesOfASpread)
{
	brochure_copy copy;
	testutil::temp_dir& dir = copy.dir;
	const std::string& path = copy.path;
	cdocument* front = GetFrontDocument();
	ASSERT_EQ(run(event_id("iQCC"), "<call><path>" + path +
										  "</path><openOriginal>1</openOriginal><cacheOptions><a>x</a></cacheOptions>"
										  "<options/></call>"),
		0);
	cdocument* doc = GetFrontDocument();
	ASSERT_NE(doc, front);
	DocumentInfo* info = DocumentInfo::get_info(cstring(path.c_str()));
	ASSERT_NE(info, nullptr);
	info->set_document_id("D7");

	std::vector<long> pages;
	EXPECT_EQ(spread_page_indexes(*doc, 1, pages), 0);
	EXPECT_EQ(pages, (std::vector<long>{1, 2}));
	EXPECT_EQ(spread_page_indexes(*doc, 0, pages), 0);
	EXPECT_EQ(pages, (std::vector<long>{0}));
	EXPECT_EQ(spread_page_indexes(*doc, 2, pages), kApiNoSpread);
	EXPECT_TRUE(pages.empty());
	EXPECT_EQ(spread_page_indexes(*doc, -1, pages), kApiNoSpread);

	// Index 2 is the second page of the second spread; a failed lookup
	// leaves the reference alone.
	UIDRef page;
	EXPECT_EQ(page_at_index(GetUIDRef(doc), 2, page), 0);
	EXPECT_EQ(page, doc->get_spread(1)->get_page(1)->fUIDRef);
	for (long index : {3L, -1L, 99L}) {
		UIDRef kept = page;
		EXPECT_EQ(page_at_index(GetUIDRef(doc), index, kept), kApiNoPage) << index;
		EXPECT_EQ(kept, page) << index;
	}
	EXPECT_EQ(page_at_index(UIDRef::gNull, 0, page), kApiNoLists);

	// The re-flow calls on the brochure (no page template): NONE answers
	// true, any other level fails; a page that is not there ends the call.
	struct Reflow {
		long eventID;
		std::string call;
		long result;
	};
	const std::string resultFile = dir.file("r/flag");
	const Reflow reflows[] = {
		{event_id("iQdr"), "<pageIndex>2</pageIndex><reorganize>NONE</reorganize><options/><resultPath/>", 0},
		{event_id("iQdr"), "<pageIndex>2</pageIndex><reorganize>full</reorganize><options/><resultPath/>", -1},
		{event_id("iQdr"), "<pageIndex>3</pageIndex><reorganize>NONE</reorganize><options/><resultPath/>", kApiNoPage},
		{event_id("iQdr"), "<pageIndex>0</pageIndex><options/>", kApiMissingArgument},
		{event_id("iQag"), "<scope>SPREAD</scope><parent>2</parent><gridId>1</gridId><options/><resultPath/>",
			kApiNoSpread},
		{event_id("iQag"), "<parent>3</parent><gridId>1</gridId><options/><resultPath/>", kApiNoPage},
		{event_id("iQag"), "<parent>0</parent><options/><resultPath/>", kApiMissingArgument},
		{event_id("iQdr"),
			"<pageIndex>0</pageIndex><reorganize>SPREAD</reorganize><options/><resultPath>" + resultFile +
				"</resultPath>",
			0},
	};
	for (const Reflow& r : reflows)
		EXPECT_EQ(run(r.eventID, "<call><path/>" + r.call + "</call>"), r.result) << r.call;
	std::ifstream written(resultFile);
	std::string flag;
	written >> flag;
	EXPECT_EQ(flag, "0");

	struct Case {
		std::string call;
		long result;
	};
	const Case cases[] = {
		{"<path>" + path + "</path><spreadUID>1</spreadUID><options/>", 0},
		{"<path/><spreadUID>1</spreadUID><options>documentId:D7</options>", 0},
		{"<path>" + path + "</path><spreadUID>3</spreadUID><options/>", kApiNoSpread},
		{"<path>" + dir.file("none.vezi") + "</path><spreadUID>0</spreadUID><options/>", kApiNoDocument},
		{"<path/><spreadUID>0</spreadUID><options>documentId:nobody</options>", kApiNoDocument},
		{"<path>" + path + "</path><options/>", kApiMissingArgument},
	};
	for (const Case& c : cases) {
		OneCall call("<call>" + c.call + "</call>");
		IScriptRequestData request(call.call);
		EXPECT_EQ(stDataPanelScriptProvider.SpreadGetPageUIDs(0, &request, nullptr), c.result) << c.call;
	}
	EXPECT_EQ(run(event_id("iQdC"), "<call><path>" + path + "</path><options/></call>"), 0);
	SetFrontDocument(front);
}

// A close closes the front document whatever path it names; that document
// opened cached again is the one its path finds, whether the close named it
// or another path.
TEST(PageCalls, PagesOfADocumentOpenedAgain)
{
	brochure_copy copy;
	testutil::temp_dir& dir = copy.dir;
	const std::string& path = copy.path;
	cdocument* front = GetFrontDocument();
	const std::string open = "<call><path>" + path +
		"</path><openOriginal>1</openOriginal><cacheOptions/><options/></call>";
	const std::string pages = "<call><path>" + path + "</path><spreadUID>1</spreadUID><options/></call>";
	for (const std::string& closed : {dir.file("other.vezi"), path}) {
		ASSERT_EQ(run(event_id("iQCC"), open), 0) << closed;
		ASSERT_NE(GetFrontDocument(), front) << closed;
		ASSERT_EQ(run(event_id("iQdC"), "<call><path>" + closed + "</path><options/></call>"), 0) << closed;
		ASSERT_EQ(GetFrontDocument(), front) << closed;
		ASSERT_EQ(run(event_id("iQCC"), open), 0) << closed;
		OneCall call(pages);
		IScriptRequestData request(call.call);
		EXPECT_EQ(stDataPanelScriptProvider.SpreadGetPageUIDs(0, &request, nullptr), 0) << closed;
		EXPECT_EQ(run(event_id("iQdC"), "<call><path>" + path + "</path><options/></call>"), 0) << closed;
	}
	SetFrontDocument(front);
	DocumentInfo::reset();
}
