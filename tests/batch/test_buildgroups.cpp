// Building products onto batch documents: the start page under a spread
// position, the items list, the snippet-match bits and the refused build
// without page template.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "../products/built_pool.h"
#include "batch/buildgroups.h"
#include "batch/cmdcontext.h"
#include "batch/docsetup.h"
#include "batch/pagetemplatecalls.h"
#include "batch/placetemplate.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/foskhelper.h"
#include "facades/layoutfacades.h"
#include "products/productsservice.h"
#include "sdk/calert.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

using C = CmdContext;
using PS = IProductsServiceUtils;

// A new front document of one spread with two 600 x 800 pages, both bound
// to page template 1 (unless told not to); the old front document comes
// back at the end.
struct spread_document {
	// Members are initialised before the constructor body runs, so this still reads the former
	// front document and not the new one.
	cdocument* oldFront = GetFrontDocument();
	cdocument* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	UIDRef docRef;
	explicit spread_document(bool withTemplate = true)
	{
		doc->append_pages(2);
		// Brings the two appended pages onto one spread; the tests rely on page 0 and page 1 lying
		// side by side, 600 wide each.
		doc->reshuffle_pages(true);
		doc->find_layer("Layer 1", true);
		SetFrontDocument(doc);
		docRef = GetUIDRef(doc);
		// page() dereferences the spread without a check, so the templates are set only when the
		// spread is there and has both pages.
		if (withTemplate && spread() && spread()->count_pages() == 2)
			for (int32 i = 0; i < 2; ++i)
				server::set_template_id(page(i), 1);
	}
	~spread_document()
	{
		// The front document is switched back before the deletion, so it does not point at a
		// deleted document in between.
		SetFrontDocument(oldFront);
		delete doc;
	}
	spread_document(const spread_document&) = delete;
	spread_document& operator=(const spread_document&) = delete;
	cspread* spread() const { return doc->fSpreads.length() > 0 ? doc->fSpreads.get_object(0) : nullptr; }
	// Needs a spread and an index below its page count.
	UIDRef page(int32 i) const { return spread()->get_page(static_cast<uint32>(i))->fUIDRef; }
	int32 frames_on(int32 i) const
	{
		UIDList frames(docRef.GetDataBase());
		FoskHelper().get_page_frames(docRef, page(i), frames, false);
		return frames.Length();
	}
};

// Has no elementID, so the position passed to build decides which template element the item gets.
const char* kOneItem = "<items><item><ID>1</ID><pageitemID>101</pageitemID></item></items>";

// Parses an items text and keeps the tree together with the list read from it. The destructor
// releases the list first; the tree goes after it, as a member.
struct ItemsText {
	cxml tree{nullptr, true};
	clist* list = nullptr;
	ItemsText(const std::string& xml, int32 sequ)
	{
		tree.parse_text(cstring(xml), "items.xml", cxml::kParserOld);
		list = server::read_build_items(tree.root, sequ);
	}
	~ItemsText()
	{
		if (list)
			PS::release_productlist(list, true);
	}
	ItemsText(const ItemsText&) = delete;
	ItemsText& operator=(const ItemsText&) = delete;
	// -1 stands for no list at all, which keeps it apart from a list of length 0.
	int32 count() const { return list ? list->length() : -1; }
	// The list must exist and hold the index, so tests check count() before they read values.
	int32 number(SInt32 i, PS::value_selector sel) const { return PS::productvalue_number(list->get_object(i), sel); }
	cstring text(SInt32 i, PS::value_selector sel) const { return PS::productvalue_text(list->get_object(i), sel); }
};

}  // namespace

// The spread is 1200 wide, with the page edge at 600. That edge belongs to the right page: x 600
// is 0 on page 1. x 1300 lies 100 past the right edge and gives 100 on page 1, so the offset is
// 1200 there and not 600. y 801 is below the page height of 800 and is refused.
TEST(BuildGroups, SpreadPositionChoosesThePage)
{
	testutil::build_env env;
	spread_document d;
	ASSERT_EQ(d.doc->fSpreads.length(), 1);
	ASSERT_EQ(d.spread()->count_pages(), 2);
	const struct {
		double x, y;
		ErrorCode code;
		int32 page;
		double x_on_page;
	} cases[] = {
		{100, 100, 0, 0, 100},
		{700, 100, 0, 1, 100},
		{600, 100, 0, 1, 0},
		{1300, 100, 0, 1, 100},  // past the last page: from the spread's right edge
		{100, 801, 538645, -1, 0},
	};
	for (const auto& k : cases) {
		UIDRef page;
		double offset = 0;
		EXPECT_EQ(server::utils::page_at_spread_position(d.spread(), k.x, k.y, page, offset), k.code) << k.x;
		// After an error the page and the offset are not looked at.
		if (k.code != 0)
			continue;
		EXPECT_EQ(page, d.page(k.page)) << k.x;
		EXPECT_DOUBLE_EQ(k.x - offset, k.x_on_page) << k.x;
	}
}

TEST(BuildGroups, BuildsOntoThePageUnderTheSpreadPosition)
{
	testutil::build_env env;
	// A fresh document for each position, so the frame counts start from 0 both times.
	for (const double x : {700.0, 1300.0}) {
		spread_document d;
		C c(d.docRef, d.spread()->fUIDRef, C::kSpread);
		// Starts at -1, so the 0 expected below must have been written by build.
		long generated = -1;
		EXPECT_EQ(server::build(c, kOneItem, x, 100, &generated), 0) << x;
		EXPECT_EQ(generated, 0);
		EXPECT_EQ(d.frames_on(0), 0) << x;
		EXPECT_EQ(d.frames_on(1), 1) << x;
	}
	{
		// No position: the spread's first page, whatever the other value.
		spread_document d;
		C c(d.docRef, d.spread()->fUIDRef, C::kSpread);
		// y -1000 means no position. x 900 would pick the second page if it were used, yet the
		// item lands on the first.
		EXPECT_EQ(server::build(c, kOneItem, 900, -1000, nullptr), 0);
		EXPECT_EQ(d.frames_on(0), 1);
		EXPECT_EQ(d.frames_on(1), 0);
	}
	spread_document d;
	C c(d.docRef, d.spread()->fUIDRef, C::kSpread);
	// y 900 is below the 800 high pages: the build fails and places nothing on either page.
	EXPECT_EQ(server::build(c, kOneItem, 100, 900, nullptr), 538645);
	EXPECT_EQ(d.frames_on(0) + d.frames_on(1), 0);
	// The scope says spread but the target is a page, which has an error code of its own.
	C noSpread(d.docRef, d.page(0), C::kSpread);
	EXPECT_EQ(server::build(noSpread, kOneItem, 100, 100, nullptr), 538636);
	// The items as the path of a file.
	const std::string path = env.cacheDir.file("items.xml");
	// The temporary stream is closed at the end of this statement, so the file is complete before
	// build opens it.
	std::ofstream(path) << kOneItem;
	C page(d.docRef, d.page(0), C::kPage);
	long generated = -1;
	EXPECT_EQ(server::build(page, cstring(path), 100, 450, &generated), 0);
	EXPECT_EQ(generated, 0);
	// Exactly one frame, so the two refused builds before left nothing behind on this page.
	EXPECT_EQ(d.frames_on(0), 1);
}

TEST(BuildGroups, TheFirstItemGetsTheElementAtThePosition)
{
	testutil::build_env env;
	spread_document d;
	C c(d.docRef, d.page(0), C::kPage);
	// (100, 450) lies in element 2 ("Single", 50/400 .. 250/600).
	ASSERT_EQ(server::find_element_sequence(1, 100, 450, d.page(0), true), 2);
	EXPECT_EQ(server::build(c, kOneItem, 100, 450, nullptr), 0);
	UIDList frames(d.docRef.GetDataBase());
	FoskHelper().get_page_frames(d.docRef, d.page(0), frames, false);
	ASSERT_EQ(frames.Length(), 1);
	const PMRect_ box = server::utils::bbox2(frames, false);
	// Element 2 starts at y 400, so a frame at or below that line was placed into it and not into
	// an element further up.
	EXPECT_GE(ToDouble(box.Top()), 400.0);
}

TEST(BuildGroups, ItemsListReading)
{
	// Three entries count, as Item, item and ITEM are read alike. The comment, the loose text and
	// the element named other are passed over, so ID 8 turns up nowhere. The first entry has its
	// ID inside a nested element, where it is still found.
	const ItemsText items(
		"<items><Item><x><id>9</id><ID>4</ID></x><ID2>5</ID2><stringID>s</stringID><pageitemID>0x66</pageitemID>"
		"<needsRequest>7</needsRequest><depth>2</depth><panelID>3</panelID><status>moved</status></Item>"
		"<!-- c --><other><ID>8</ID></other>text<item><ID>6</ID><elementID>1</elementID><type>pagetemplate</type>"
		"<status>removed</status><layout_layers>L1</layout_layers></item><ITEM><ID>-3</ID><status>odd</status>"
		"</ITEM></items>",
		2);
	// An assertion, since the reads below index the list without a check.
	ASSERT_EQ(items.count(), 3);
	EXPECT_EQ(items.number(0, PS::id), 4);  // "id" is no ID field
	EXPECT_EQ(items.number(0, PS::id2), 5);
	EXPECT_EQ(items.text(0, PS::stringid), "s");
	EXPECT_EQ(items.number(0, PS::pageitemid), 0x66);
	// Any request becomes a plain flag: the 7 in the text is read as 1.
	EXPECT_EQ(items.number(0, PS::needsrequest), 1);
	EXPECT_EQ(items.number(0, PS::level), 2);
	EXPECT_EQ(items.number(0, PS::substatement), 3);
	EXPECT_EQ(items.number(0, PS::type), PS::product::kMoved);
	EXPECT_EQ(items.number(0, PS::elementid), 2);  // the element at the position
	EXPECT_EQ(items.number(1, PS::id), 6);
	EXPECT_EQ(items.number(1, PS::elementid), 1);  // its own field only
	// The type field wins over the status: this entry also says removed, and is still a page
	// template.
	EXPECT_EQ(items.number(1, PS::type), PS::product::kPageTemplate);
	EXPECT_EQ(items.text(1, PS::row2), "L1");
	EXPECT_EQ(items.number(2, PS::id), -3);
	// The element at the position, 2, goes to the first entry alone. Later entries keep their own
	// field, or 0 without one.
	EXPECT_EQ(items.number(2, PS::elementid), 0);
	// An unknown status counts as a normal product.
	EXPECT_EQ(items.number(2, PS::type), PS::product::kNormal);

	// Without a single item there is no list, rather than an empty one.
	EXPECT_EQ(ItemsText("<items/>", 1).count(), -1);
	EXPECT_EQ(ItemsText("<!-- only -->", 1).count(), -1);
}

// Words in a comma list add up: document is 4 and with fallback-allowed it makes 12. A value of
// strict alone gives 7, but inside a list the word adds nothing, so strict,document is 4 and not
// 7.
TEST(BuildGroups, SnippetMatchBits)
{
	const struct {
		const char* value;
		uint32 bits;
	} cases[] = {{"never", 0}, {"strict", 7}, {"tolerant", 3}, {"document,fallback-allowed", 12},
		{"product", 1}, {"template,product", 3}, {"strict,document", 4}};
	for (const auto& k : cases)
		EXPECT_EQ(server::snippet_match_bits(k.value), k.bits) << k.value;
}

TEST(BuildGroups, FailuresReleaseWhatTheyMade)
{
	testutil::build_env env;
	spread_document d;
	C c(d.docRef, d.page(0), C::kPage);
	// Broken XML text and a path that leads nowhere share one code; a readable list without items
	// has the next one.
	EXPECT_EQ(server::build(c, "<items><item>", 100, 100, nullptr), 538632);
	EXPECT_EQ(server::build(c, "/no/such/items.xml", 100, 100, nullptr), 538632);
	EXPECT_EQ(server::build(c, "<items/>", 100, 100, nullptr), 538633);
	EXPECT_EQ(d.frames_on(0), 0);
	// Without a page list the list made is released too (the leak check
	// of the sanitizer build watches this path).
	C s(d.docRef, d.spread()->fUIDRef, C::kSpread);
	// Takes the page list out of the document for one call, so that build fails after it has read
	// the items.
	auto pages = std::move(d.doc->fDocPages);
	EXPECT_EQ(server::build(s, kOneItem, 100, 100, nullptr), -1);
	// Put back before the document is used again and finally deleted.
	d.doc->fDocPages = std::move(pages);
	EXPECT_EQ(d.frames_on(0), 0);
}

TEST(BuildGroups, WithoutPageTemplateTheBuildIsRefusedAndAlertedOnce)
{
	testutil::build_env env;
	spread_document d(false);
	C c(d.docRef, d.page(0), C::kPage);
	// The alert setting is shared by the whole test program, so it is kept here and restored once
	// the output has been captured.
	const bool16 old = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	EXPECT_EQ(server::build(c, kOneItem, 100, 100, nullptr), -1199);
	EXPECT_EQ(server::build(c, kOneItem, 100, 100, nullptr), -1199);
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(old);
	const std::string alert = "# Vomra API Call 'build' called without a page template.";
	size_t n = 0;
	for (size_t at = out.find(alert); at != std::string::npos; at = out.find(alert, at + 1))
		++n;
	// Both builds are refused with -1199, but the alert text is printed once.
	EXPECT_EQ(n, 1u) << out;
	EXPECT_EQ(d.frames_on(0), 0);
}
