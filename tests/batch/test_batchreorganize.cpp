// Rebuilding documents from item lists and re-flowing their pages: the page
// template entry, unreadable lists (also the release of a list read on an
// error path), the levels of the re-flow, the start-frame search over pages
// without frames, and the page grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "../products/built_pool.h"
#include "batch/batchreorganize.h"
#include "batch/cmdcontext.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "batch/setitems.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/foskhelper.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "products/productsservice.h"
#include "sdk/calert.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;
using PS = IProductsServiceUtils;
using P = PS::product;
using server::ReorganizeLevel;

// The record ids of the products placed in the document.
std::vector<int32> placed(const UIDRef& docRef)
{
	// The ids keep the order in which the list hands them out, and the tests compare whole
	// vectors, so a changed order fails them just as a missing product does.
	std::vector<int32> ids;
	clist* got = PS::get_products_of_document(docRef, 1, UIDRef::gNull, true);
	// Entries of another type than kNormal, or without originals, are left out, so a page template
	// entry does not show up among the ids. A null list gives an empty vector.
	if (got)
		for (P* p : list_items(*static_cast<PS::products*>(got)))
			if (p->fType == P::kNormal && p->has_originals())
				ids.push_back(p->id.l1);
	// The ids are copied as plain numbers before this release, so the returned vector does not
	// refer to the list any more.
	PS::release_productlist(got, true);
	return ids;
}

using testutil::frame_of;
using testutil::left_top;

// The index counts from 0, and the page found is dereferenced at once, so the page must exist.
UIDRef page_ref(cdocument* doc, uint32 index) { return doc->get_page(index)->fUIDRef; }

// Counts the places where the text starts. The search goes on one character after each hit, so
// overlapping hits count too: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& s, const std::string& what)
{
	size_t n = 0;
	for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
		++n;
	return n;
}

}  // namespace

// The template entry and the first product share the ID 1, and the type field keeps them apart:
// the entry ends up as the template id of page 0, while the product list holds products 1 and 2.
// Product 3 is not named in the list and is gone afterwards.
TEST(SetItems, TheTemplateEntryAndTheProductsOfTheList)
{
	// Declared first in the tests that build, so that it is destroyed last, after the document and
	// the contexts that were made under it.
	testutil::build_env env;
	testutil::built_document built(3);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	C c(built.docRef, UIDRef::gNull, C::kDocument);
	const std::string xml = "<items><item><type>pagetemplate</type><ID>1</ID></item><item><ID>1</ID><pageitemID>101"
							"</pageitemID></item><item><ID>2</ID><pageitemID>102</pageitemID></item></items>";
	EXPECT_EQ(server::set_items(c, cstring(xml)), 0);
	EXPECT_EQ(server::get_template_id(page_ref(built.doc, 0)), 1);
	EXPECT_EQ(placed(built.docRef), (std::vector<int32>{1, 2}));
}

// The report of the document without product 3: 3 goes.
TEST(SetItems, TheReportWithoutAProduct)
{
	testutil::build_env env;
	testutil::built_document built(3);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	C c(built.docRef, UIDRef::gNull, C::kDocument);
	// The caller owns the node returned, hence the unique_ptr.
	std::unique_ptr<XMLNode> report(server::get_items(c));
	std::string xml = batchtest::text(report.get());
	const size_t third = xml.find("<item><ID>3</ID>");
	// 7 is the length of the closing tag, so the cut takes the tag along. Had the item not been
	// found, the sum would wrap round to a small number, but the assertion below ends the test
	// before the erase uses it.
	const size_t end = xml.find("</item>", third) + 7;
	ASSERT_NE(third, std::string::npos) << xml;
	xml.erase(third, end - third);
	// The report goes back in unchanged except for the item cut out, so this also shows that
	// set_items reads what get_items writes.
	EXPECT_EQ(server::set_items(c, cstring(xml)), 0);
	EXPECT_EQ(placed(built.docRef), (std::vector<int32>{1, 2}));
}

// Three ways to fail while reading, then one that fails after reading. The two groups have
// different error codes, which tells at which stage set_items gave up.
TEST(SetItems, UnreadableListsAndADocumentWithoutPages)
{
	testutil::build_env env;
	testutil::built_document built(2);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	C c(built.docRef, UIDRef::gNull, C::kDocument);
	testutil::temp_dir dir{"vomra-setitems"};
	const struct {
		std::string items;
		ErrorCode result;
	} kCases[] = {
		{"<items><item><ID>1</ID></items>", server::kItemListUnreadableErr},  // XML text that does not run
		{"<a/>x", server::kItemListUnreadableErr},                            // five bytes: a file path
		{dir.file("none.xml"), server::kItemListUnreadableErr},
	};
	for (const auto& k : kCases)
		EXPECT_EQ(server::set_items(c, cstring(k.items)), k.result) << k.items;
	// A list that can't be read must leave the document untouched: both products are still placed
	// after three failed calls.
	EXPECT_EQ(placed(built.docRef), (std::vector<int32>{1, 2}));

	// The list read is released when the document has no page (the
	// sanitizer build sees a leak otherwise).
	cdocument empty(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	// A new document has no pages until some are appended. The case below rests on that, so it is
	// asserted first.
	ASSERT_EQ(empty.count_pages(), 0);
	C e(GetUIDRef(&empty), UIDRef::gNull, C::kDocument);
	// This text is well formed, so the call gets past the reading and stops at the missing pages,
	// with the list already in memory.
	EXPECT_EQ(server::set_items(e, cstring("<items><item><ID>1</ID></item><item><ID>2</ID></item></items>")),
		server::kNoPageListErr);
}

TEST(BatchReorganize, APageReflowsAfterAProductWentAway)
{
	testutil::build_env env;
	testutil::built_document built(5);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	const UIDRef page = page_ref(built.doc, 0);
	C c(built.docRef, page, C::kPage);
	// NONE does nothing at all.
	EXPECT_EQ(server::reorganize(c, page, UIDRef::gNull, ReorganizeLevel::NONE, false, false), 0);

	UIDRef f2 = frame_of(built.docRef, 2);
	const UIDRef f3 = frame_of(built.docRef, 3);
	ASSERT_TRUE(f2 && f3);
	// Taken before the frame is deleted, since this is the place that product 3 should move into.
	const PMPoint place2 = left_top(f2);
	ASSERT_EQ(place2, PMPoint(160, 50));
	ASSERT_EQ(PS::init()->delete_frame(f2), 0);
	// Capturing starts after the deletion, so the text holds what reorganize logs and nothing from
	// the steps before it.
	MainLog log;
	EXPECT_EQ(server::reorganize(c, page, UIDRef::gNull, ReorganizeLevel::PAGE, false, true), 0);
	const std::string text = log.take();
	// The gap is closed: frame 3 now stands at (160, 50), where frame 2 was.
	EXPECT_EQ(left_top(f3), place2);
	EXPECT_NE(text.find("# Reorganize starting at frame "), std::string::npos) << text;
	EXPECT_NE(text.find("# Reorganize done with result code 0\n"), std::string::npos) << text;
	// The empty default comes back, so a re-flow at PAGE level has not touched the option. This
	// has to be checked before the next call, which writes it into the same context.
	EXPECT_EQ(c.getOptionStringValue(C::kPreferExistingPages, ""), "");

	// SUBSEQUENT prefers existing pages from then on.
	EXPECT_EQ(server::reorganize(c, page, UIDRef::gNull, ReorganizeLevel::SUBSEQUENT, false, true), 0);
	EXPECT_EQ(c.getOptionStringValue(C::kPreferExistingPages, ""), "true");
}

TEST(BatchReorganize, PagesWithoutTemplateOrFrames)
{
	testutil::build_env env;
	testutil::Quiet alerts(true);
	CAlert::SetShowAlerts(true);  // shown alerts go to the log too
	// The flag outlives a single test. If an earlier one had left it set, the alert counted below
	// would not appear and the count would be 0 instead of 1.
	server::stNoTemplateAlerted = false;  // as at the start of a run
	cdocument doc(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	doc.append_pages(2);
	const UIDRef docRef = GetUIDRef(&doc);
	const UIDRef first = page_ref(&doc, 0);
	C c(docRef, first, C::kPage);
	// NONE succeeds even without a page template, so the level is looked at before the template
	// is.
	EXPECT_EQ(server::reorganize(c, first, UIDRef::gNull, ReorganizeLevel::NONE, false, false), 0);
	{
		MainLog log;
		// Both calls fail with -1, but the alert is logged for the first one alone.
		for (int i = 0; i < 2; ++i)
			EXPECT_EQ(server::reorganize(c, first, UIDRef::gNull, ReorganizeLevel::PAGE, false, false), -1);
		const std::string text = log.take();
		EXPECT_EQ(occurrences(text, "# Vomra API Call 'reorganize' can't reorgnize pages without page template.\nThis "
									"is a call to the Vomra 2 products building machine.\nThis MACHINE IS NOT "
									"SUPPORTED by vomra_pdf."),
			1u)
			<< text;
	}
	// No tagged frame for the grid.
	EXPECT_EQ(server::page_applygrid(c, first, 4, ReorganizeLevel::PAGE), -1);

	// With a template on the first page the refusal above no longer applies, and the search for a
	// start frame begins. The second page gets no template and is searched all the same.
	server::set_template_id(first, 1);
	ASSERT_EQ(server::get_template_id(first), 1);
	MainLog log;
	EXPECT_EQ(server::reorganize(c, first, UIDRef::gNull, ReorganizeLevel::FULL, false, false), 0);
	const std::string text = log.take();
	for (uint32 i = 0; i < 2; ++i) {
		const std::string line = "# No frames found on page " +
			std::to_string(page_ref(&doc, i).GetUID().uid) + ", trying next page ...\n";
		EXPECT_EQ(occurrences(text, line), 1u) << text;
	}
	// One line for each of the two pages and two lines in total, so no page is visited twice.
	EXPECT_EQ(occurrences(text, "# No frames found on page"), 2u) << text;
	EXPECT_NE(text.find("# Start frame is empty, skip reorganize\n"), std::string::npos) << text;
	// A skipped re-flow also returns 0, so the result code can't tell it from a finished one; the
	// absent closing line does.
	EXPECT_EQ(text.find("# Reorganize done"), std::string::npos) << text;
}

// Fourteen products run over onto a second page. With the first page emptied, the search has to
// pass it and start on the second.
TEST(BatchReorganize, TheSearchGoesOnToTheFirstPageWithFrames)
{
	testutil::build_env env;
	testutil::built_document built(14);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	ASSERT_EQ(built.doc->count_pages(), 2);
	const UIDRef first = page_ref(built.doc, 0), second = page_ref(built.doc, 1);
	UIDList frames(built.docRef.GetDataBase()), later(built.docRef.GetDataBase());
	ASSERT_EQ(FoskHelper().get_page_frames(built.docRef, first, frames, false), 0);
	ASSERT_EQ(PS::init()->delete_frames(frames), 0);
	// Read before the re-flow, which may move frames between pages.
	ASSERT_EQ(FoskHelper().get_page_frames(built.docRef, second, later, false), 0);
	ASSERT_GT(later.Length(), 0);
	UIDRefList sorted(later);
	// The start frame is expected to be the first by position, which need not be the first in the
	// list of the page's frames.
	const UIDList ordered = sorted.sortByPosition();
	C c(built.docRef, first, C::kPage);
	MainLog log;
	server::reorganize(c, first, UIDRef::gNull, ReorganizeLevel::FULL, false, false);
	const std::string text = log.take();
	// One such line and not two: the search ends at the second page, where it finds frames.
	EXPECT_EQ(occurrences(text, "# No frames found on page"), 1u) << text;
	EXPECT_NE(text.find("# No frames found on page " + std::to_string(first.GetUID().uid) + ", trying next page ...\n"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("# Reorganize starting at frame " + std::to_string(ordered.GetRef(0).GetUID().uid) + "\n"),
		std::string::npos)
		<< text;
}

TEST(BatchReorganize, TheGridGoesIntoTheTaggedFramesThenThePageReflows)
{
	testutil::build_env env;
	testutil::built_document built(5);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	const UIDRef page = page_ref(built.doc, 0);
	C c(built.docRef, page, C::kPage);
	UIDRef f2 = frame_of(built.docRef, 2);
	const UIDRef f3 = frame_of(built.docRef, 3);
	ASSERT_TRUE(f2 && f3);
	const PMPoint place2 = left_top(f2);
	ASSERT_EQ(PS::init()->delete_frame(f2), 0);
	// The grid id of every frame of the page (-1 for a frame without tag).
	const auto grids = [&] {
		std::vector<int32> ids;
		UIDList frames(built.docRef.GetDataBase());
		FoskHelper().get_page_frames(built.docRef, page, frames, false);
		for (int32 i = 0; i < frames.Length(); ++i) {
			auto* item = dynamic_cast<chierarchy*>(frames.GetRef(i).get_data());
			ids.push_back(item && item->fTag ? item->fTag->GetGridID() : -1);
		}
		return ids;
	};
	// Five products were built and one frame was deleted, which leaves four.
	ASSERT_EQ(grids().size(), 4u);

	// NONE stores the ids and leaves the page as it is.
	{
		// The inner scope ends this capture before the next one begins.
		MainLog log;
		EXPECT_EQ(server::page_applygrid(c, page, 8, ReorganizeLevel::NONE), 0);
		EXPECT_EQ(log.take().find("# Reorganize"), std::string::npos);
	}
	EXPECT_EQ(grids(), (std::vector<int32>{8, 8, 8, 8}));
	EXPECT_NE(left_top(f3), place2);

	MainLog log;
	// A different id from the 8 stored before, so the check below can't pass on the old values.
	EXPECT_EQ(server::page_applygrid(c, page, 7, ReorganizeLevel::FULL), 0);
	const std::string text = log.take();
	EXPECT_EQ(grids(), (std::vector<int32>{7, 7, 7, 7}));
	EXPECT_EQ(left_top(f3), place2);
	EXPECT_NE(text.find("# Reorganize starting at frame "), std::string::npos) << text;
	EXPECT_NE(text.find("# Reorganize done with result code 0\n"), std::string::npos) << text;
	// The re-flow moves the products that are left and loses none of them; the missing 2 is the
	// one deleted above.
	EXPECT_EQ(placed(built.docRef), (std::vector<int32>{1, 3, 4, 5}));
}
