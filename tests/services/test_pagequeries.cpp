// Page queries on a document of two spreads (a right page alone, then a
// left and a right page): page labels and numbers of frames, of a frame in a
// group and of a frame on no page, page rectangles with margins and bleed,
// and the last-loaded content as the text functions of scripts record it.

#include <gtest/gtest.h>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "script/host/execscript.h"
#include "services/datapanelservice.h"
#include "text/ctextmodel.h"

#include "../common/item_doc.h"

namespace {

std::string show(const PMRect_& r)
{
	char text[96];
	std::snprintf(text, sizeof(text), "%g %g %g %g", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
		ToDouble(r.bottom));
	return text;
}

// Pages of 600 x 800 with margins left 10, top 20, right 30, bottom 40 and
// bleed left 1, top 2, right 3, bottom 4; page 1 alone in the first spread.
struct TwoSpreads {
	testutil::Quiet quiet;
	cdocument* d = new cdocument(cstring(), PMPoint(600, 800), PMRect_(10, 20, 30, 40), kZeroRect, 2, true);
	TwoSpreads()
	{
		d->append_pages(3);
		for (int32 i = 0; i < 3; ++i)
			d->get_page(static_cast<uint32>(i))->fBleed = PMRect_(1, 2, 3, 4);
	}
	~TwoSpreads() { delete d; }
	cpage* page(int n) { return d->get_page(static_cast<uint32>(n - 1)); }
	chierarchy* frame(long uid, cdocobject* parent, double left = 100)
	{
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), parent, PMRect_(left, 100, left + 50, 150));
	}
};

}  // namespace

TEST(PageQueries, LabelsAndNumbers)
{
	TwoSpreads doc;
	ASSERT_EQ(2, doc.d->count_spreads());
	chierarchy* f3 = doc.frame(500, doc.page(3));
	EXPECT_EQ(std::string(IDataPanelServiceUtils::get_page(f3->fUIDRef)), "3");
	doc.page(3)->fTitle = "Back";
	EXPECT_EQ(std::string(IDataPanelServiceUtils::get_page(f3->fUIDRef)), "Back 3");
	UIDRef out;
	EXPECT_EQ(3, IDataPanelServiceUtils::get_pagenum(f3->fUIDRef, false, &out));
	EXPECT_TRUE(out == doc.page(3)->fUIDRef);
	EXPECT_TRUE(IDataPanelServiceUtils::get_pageref(f3->fUIDRef) == doc.page(3)->fUIDRef);

	// A member of a layout group answers for the group's page.
	chierarchy* g = doc.frame(501, doc.page(2));
	g->fGroupData = new cgroup(UIDRef(&doc.d->fDB, UID(502)), g);
	chierarchy* member = new chierarchy(UIDRef(&doc.d->fDB, UID(503)), nullptr, PMRect_(0, 0, 10, 10));
	g->fGroupData->add_child(member);
	EXPECT_EQ(2, IDataPanelServiceUtils::get_pagenum(member->fUIDRef));
	EXPECT_EQ(std::string(IDataPanelServiceUtils::get_page(member->fUIDRef)), "2");

	// A frame on no page (the pasteboard), the null reference, no page item.
	chierarchy* loose = doc.frame(504, nullptr);
	UIDRef untouched = doc.page(1)->fUIDRef;
	for (const UIDRef& ref : { loose->fUIDRef, UIDRef::gNull, UIDRef(&doc.d->fDB, UID(999)) }) {
		EXPECT_EQ(-1, IDataPanelServiceUtils::get_pagenum(ref, false, &untouched));
		EXPECT_TRUE(untouched == doc.page(1)->fUIDRef);
		EXPECT_EQ(std::string(IDataPanelServiceUtils::get_page(ref)), "");
		EXPECT_FALSE(IDataPanelServiceUtils::get_pageref(ref));
	}
	delete loose;
}

TEST(PageQueries, PageRectangles)
{
	TwoSpreads doc;
	ASSERT_EQ(kRightPage, doc.page(1)->get_pagetype());
	ASSERT_EQ(kLeftPage, doc.page(2)->get_pagetype());
	struct Row {
		int page;
		bool bleed, margins;
		const char* rect;
	} rows[] = {
		{ 2, false, true, "30 20 590 760" },   // left page: the margins swap sides
		{ 3, false, true, "10 20 570 760" },   // right page
		{ 2, false, false, "0 0 600 800" },
		{ 3, true, false, "-1 -2 603 804" },
		{ 3, true, true, "-1 -2 603 804" },    // bleed wins, margins ignored
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.rect, show(IDataPanelServiceUtils::get_page_rect(doc.page(row.page)->fUIDRef, row.bleed,
								row.margins)))
			<< row.page << row.bleed << row.margins;
	EXPECT_EQ("0 0 0 0", show(IDataPanelServiceUtils::get_page_rect(UIDRef::gNull, true, true)));
	chierarchy* f = doc.frame(600, doc.page(1));
	EXPECT_EQ("0 0 0 0", show(IDataPanelServiceUtils::get_page_rect(f->fUIDRef, false, true)));
}

TEST(PageQueries, LastLoadedContentAndImportHooks)
{
	cstring s;
	bool set = true;
	set_last_loaded_text("Hello", true);
	set_last_loaded_img("/pics/a.jpg", false);
	get_last_loaded_text(s, set);
	EXPECT_EQ(std::string(s), "Hello");
	EXPECT_TRUE(set);
	get_last_loaded_img(s, set);
	EXPECT_EQ(std::string(s), "/pics/a.jpg");
	EXPECT_FALSE(set);
	set_last_loaded_text("", false);
	EXPECT_FALSE(IDataPanelServiceUtils::import_supported());
}

// Replacing text and placing an image from a script record what they were
// given, also when the image cannot be placed; the reset forgets both.
TEST(PageQueries, ScriptTextFunctionsRecordTheLastLoadedContent)
{
	itemtest::Doc doc(600, 800);
	chierarchy* frame = doc.item(10, PMRect_(20, 30, 320, 330));
	frame->convert_to_textframe();
	ctextmodel* story = frame->fTextData;
	story->insert_text(cstring("0123456789"), 0, false, nullptr, false, cstring(), 0);
	ASSERT_EQ(IDataPanelServiceUtils::reset_last_loaded_content(), 0);
	UIDRef docRef = doc.d->fUIDRef;
	testing::internal::CaptureStdout();
	script::exec_script_text(R"(int main () { ItemRef f = item::alloc (); printf ("%d", textmodel::replace ("abc", 0, 2)); )"
					 R"(printf (" %d", frame::image (f, "/nowhere/x.jpg", 5)); return 0; })",
		&docRef, story, 0, -1, nullptr, UIDRef(), 1, nullptr, "", 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 212");
	EXPECT_EQ(std::string(story->get_text(0, 3, ctextmodel::kPlain)), "abc");
	cstring text, img;
	bool textSet = false, imgSet = false;
	EXPECT_EQ(IDataPanelServiceUtils::get_last_loaded_content(text, textSet, img, imgSet), 0);
	EXPECT_EQ(std::string(text), "abc");
	EXPECT_TRUE(textSet);
	EXPECT_EQ(std::string(img), "/nowhere/x.jpg");
	EXPECT_TRUE(imgSet);
	EXPECT_EQ(IDataPanelServiceUtils::reset_last_loaded_content(), 0);
	IDataPanelServiceUtils::get_last_loaded_content(text, textSet, img, imgSet);
	EXPECT_TRUE(text.empty() && img.empty() && !textSet && !imgSet);
}
