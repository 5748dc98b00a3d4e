// Placing templates on pages of batch documents: the page-template element
// at a position, direct and snapped placement, spread positions, insertion
// beside a group and cropping.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../products/built_pool.h"
#include "batch/cmdcontext.h"
#include "batch/docsetup.h"
#include "batch/pagetemplatecalls.h"
#include "batch/placetemplate.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/foskhelper.h"
#include "products/pagetemplatelist.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"

namespace {

using C = CmdContext;

// Passed as the seventh argument of place_template where a test wants no new layout after the
// placement. The two tests at the end of this group pass 0x69515243 instead, which asks for one.
constexpr long kNone = 0x6951524E;  // 'iQRN'

// Follows the first spread and its first page without a null check, so the document needs a page
// before this is called.
UIDRef first_page(const testutil::built_document& b)
{
	return b.doc->fSpreads.get_object(0)->get_page(0)->fUIDRef;
}

// Returns a snapshot: a frame placed later is not in it, so two calls around a placement can be
// compared with added().
UIDList page_frames(const UIDRef& docRef, const UIDRef& page)
{
	UIDList frames(docRef.GetDataBase());
	FoskHelper().get_page_frames(docRef, page, frames, false);
	return frames;
}

// The frames of frames that are not in before.
UIDList added(const UIDList& before, const UIDList& frames)
{
	// The result carries the database of frames, so that GetRef() on it gives references the group
	// and box helpers can use.
	UIDList out(frames.GetDataBase());
	// Keeps the order of frames. With 5 in before and 5, 8, 9 in frames the result is 8, 9. A
	// frame that has gone since before was taken is not reported.
	for (int32 i = 0; i < frames.Length(); ++i) {
		bool old = false;
		for (int32 j = 0; j < before.Length() && !old; ++j)
			old = before[j] == frames[i];
		if (!old)
			out.push_back(frames[i]);
	}
	return out;
}

// Product 1 built onto page 1 of a new front document, and the frames
// that were on the page before a placement.
struct placed_page {
	// The order of these members matters, as they are initialised from top to bottom: the
	// environment has to stand before the document is built, page is read from b, and before is
	// taken from page. Destruction runs the other way, so the document goes before its
	// environment.
	testutil::build_env env;
	testutil::built_document b{1};
	UIDRef page = first_page(b);
	UIDList before = page_frames(b.docRef, page);
	// Looks at the page anew on each call and returns everything placed since construction, not
	// just the result of the last placement.
	UIDList placed() const { return added(before, page_frames(b.docRef, page)); }
};

}  // namespace

// The answer is the sequence number of the element, or 0 for no hit. The point 370.5/300.5 lies
// half a point beyond both the right and the bottom edge of element 1 and still hits it. Where one
// element holds the point, both values of nearest agree, as the two rows at 60/60 show.
TEST(PlaceTemplate, ElementAtAPosition)
{
	testutil::build_env env;
	testutil::built_document b(1);
	ASSERT_EQ(b.built, 0) << b.errmess.c_str();
	const UIDRef page = first_page(b);
	// Template 1: element 1 at 50/50 .. 370/300, element 2 at 50/400 .. 250/600.
	const struct {
		double x, y;
		bool nearest;
		int32 sequ;
	} cases[] = {
		{60, 60, false, 1},
		{60, 60, true, 1},
		{49.5, 60, false, 1},   // 0.5 pt outside counts
		{49, 60, false, 0},     // 1 pt outside does not
		{370.5, 300.5, true, 1},
		{371, 100, true, 0},
		{100, 450, true, 2},
		{100, 599.5, false, 2},
		{300, 350, true, 0},
	};
	for (const auto& k : cases)
		EXPECT_EQ(server::find_element_sequence(1, k.x, k.y, page, k.nearest), k.sequ) << k.x << "/" << k.y;
	// Template 77 yields 0 as well, so a caller cannot tell an unmatched template from a point
	// beside the elements.
	EXPECT_EQ(server::find_element_sequence(77, 60, 60, page, true), 0);
}

TEST(PlaceTemplate, TheNearestOfOverlappingElements)
{
	testutil::build_env env;
	// Template 9: element 1 at 0/0 .. 300/300 holds element 2 at
	// 100/100 .. 200/200; element 3 has element 2's top left corner.
	const std::string path = env.pool.dir.file("pagetemplates.xml");
	// The whole list is read first, because the test overwrites the file and has to write the same
	// text back at the end.
	std::ifstream in(path);
	std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	const auto element = [](int sequ, int l, int t, int r, int b) {
		return "<template><Name>E" + std::to_string(sequ) + "</Name><Active>1</Active><Sequ>" + std::to_string(sequ) +
			"</Sequ><Type>0</Type><BBox><Left>" + std::to_string(l) + "</Left><Top>" + std::to_string(t) +
			"</Top><Right>" + std::to_string(r) + "</Right><Bottom>" + std::to_string(b) + "</Bottom></BBox></template>";
	};
	std::string nested = xml;
	// Goes in front of the last closing tag, so the list stays well-formed. If the tag were not
	// there, rfind() would give npos and insert() would throw.
	nested.insert(nested.rfind("</pagetemplates>"),
		"<pagetemplate><ID><ID>9</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID><Name>Nested</Name>"
		"<DocName></DocName><PageType>0</PageType><Successor><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID>"
		"</Successor><Oposite><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite><PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active>"
		"<Barrier>0</Barrier><Masterpages></Masterpages><templates>" +
			element(1, 0, 0, 300, 300) + element(2, 100, 100, 200, 200) + element(3, 100, 100, 250, 250) +
			"</templates></pagetemplate>\n");
	// Writing the file is not enough, as the list is held in global buffers: both have to be
	// dropped before the new text is seen. The stream is a temporary, closed at the end of its
	// statement, so the text is on file before the resets.
	const auto use = [&path](const std::string& text) {
		std::ofstream(path) << text;
		ICoreServiceUtils::reset_global_buffers();
		IPageTemplatesUIServiceUtils::release_pagetemplates();
	};
	use(nested);
	cstring name;
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_page_info(9, "name", name));  // loads the list
	EXPECT_EQ(name, "Nested");
	// All three boxes hold 150/150. Without nearest the first in list order wins; with it the
	// distance to the top left corner decides: about 212 for element 1 and 71 for elements 2 and
	// 3. At 240/240 element 2 is out, as it ends at 200.
	EXPECT_EQ(server::find_element_sequence(9, 150, 150, UIDRef(), false), 1);
	EXPECT_EQ(server::find_element_sequence(9, 150, 150, UIDRef(), true), 2);  // 2 and 3 tie: the first
	EXPECT_EQ(server::find_element_sequence(9, 240, 240, UIDRef(), true), 3);
	EXPECT_EQ(server::find_element_sequence(9, 280, 280, UIDRef(), true), 1);
	// Restores the list and drops the buffers again, so that template 9 does not stay loaded for
	// later tests.
	use(xml);
}

TEST(PlaceTemplate, DirectPlacementAtAPosition)
{
	placed_page p;
	ASSERT_EQ(p.b.built, 0) << p.b.errmess.c_str();
	auto& b = p.b;
	const UIDRef page = p.page;
	C c(b.docRef, page, C::kPage);
	ASSERT_EQ(server::place_template(c, page, 101, idtype(7, 0, 0, ""), 300, 400, kNone, false), 0);
	// Taken before the edge cases below, which place further frames on the same page.
	const UIDList placed = p.placed();
	ASSERT_EQ(placed.Length(), 1);
	const PMRect_ box = server::utils::bbox2(placed, false);
	EXPECT_DOUBLE_EQ(ToDouble(box.Left()), 300);
	EXPECT_DOUBLE_EQ(ToDouble(box.Top()), 400);
	// Checked on its own, since two zeros would also pass the comparison that follows.
	EXPECT_NE(c.targetID, 0);
	EXPECT_EQ(c.targetID, DataPanelGroupServices::get_vomragroup(placed.GetRef(0)));

	// The far limits are inclusive: 600 and 800 are accepted, 601 and 801 refused with 538645. A
	// position left of and above the page is accepted too. An unknown page has its own code,
	// 538644.
	const struct {
		double x, y;
		ErrorCode code;
	} edges[] = {{600, 100, 0}, {100, 800, 0}, {-20, -20, 0}, {601, 100, 538645}, {100, 801, 538645}};
	for (const auto& k : edges)
		EXPECT_EQ(server::place_template(c, page, 101, idtype(7, 0, 0, ""), k.x, k.y, kNone, false), k.code)
			<< k.x << "/" << k.y;
	EXPECT_EQ(server::place_template(c, UIDRef(b.docRef.GetDataBase(), 99999), 101, idtype(), 1, 1, kNone, false),
		538644);
}

TEST(PlaceTemplate, SnappedPlacementGoesThroughTheEngine)
{
	placed_page p;
	ASSERT_EQ(p.b.built, 0) << p.b.errmess.c_str();
	C c(p.b.docRef, p.page, C::kPage);
	// The options must be validated and parsed before the placement, which reads them from the
	// context.
	c.validateRequest(cstring("snap-to-template:true"));
	c.parseOptions();
	ASSERT_EQ(server::place_template(c, p.page, 102, idtype(2, 0, 0, ""), 100, 450, kNone, false), 0);
	const UIDList placed = p.placed();
	ASSERT_EQ(placed.Length(), 1);
	// Element 2 holds (100, 450).
	EXPECT_GE(ToDouble(server::utils::bbox2(placed, false).Top()), 400.0);
	EXPECT_EQ(c.targetID, DataPanelGroupServices::get_vomragroup(placed.GetRef(0)));
}

TEST(PlaceTemplate, SpreadPlacementAndInsertionBesideAGroup)
{
	testutil::build_env env;
	testutil::built_document b(1);
	ASSERT_EQ(b.built, 0) << b.errmess.c_str();
	const UIDRef page = first_page(b);
	const UIDList first = page_frames(b.docRef, page);
	// Exactly one frame is required, because its box stands for the box of the whole group below.
	ASSERT_EQ(first.Length(), 1);
	const PMRect_ groupBox = server::utils::bbox2(first, false);
	const int32 group = DataPanelGroupServices::get_vomragroup(first.GetRef(0));
	ASSERT_NE(group, 0);

	// The scope says spread while the target is a page, which is refused with 538636.
	C wrong(b.docRef, page, C::kSpread);
	EXPECT_EQ(server::spread_place_template(wrong, 101, idtype(), 10, 10, kNone), 538636);

	for (const bool before : {true, false}) {
		// Taken again in each round; otherwise the frame of the first round would count as placed
		// in the second.
		const UIDList had = page_frames(b.docRef, page);
		C c(b.docRef, page, C::kPage);
		ASSERT_EQ(server::insert_template(c, group, 102, idtype(5, 0, 0, ""), kNone, before), 0) << before;
		const UIDList placed = added(had, page_frames(b.docRef, page));
		ASSERT_EQ(placed.Length(), 1) << before;
		const PMRect_ box = server::utils::bbox2(placed, false);
		EXPECT_DOUBLE_EQ(ToDouble(box.Left()), ToDouble(groupBox.Left())) << before;
		// The new frame keeps the left edge of the group and is moved by one point: for a group
		// top of 50 it lies at 49 when inserted before and at 51 when inserted after.
		EXPECT_DOUBLE_EQ(ToDouble(box.Top()), ToDouble(groupBox.Top()) + (before ? -1 : 1)) << before;
	}
	C c(b.docRef, page, C::kPage);
	// A group id that is not in the document gives 538637.
	EXPECT_EQ(server::insert_template(c, 987654, 102, idtype(), kNone, true), 538637);
}

TEST(PlaceTemplate, CropWithAGivenWidthTakesOnlyTheHeight)
{
	testutil::build_env env;
	testutil::built_document b(1);
	ASSERT_EQ(b.built, 0) << b.errmess.c_str();
	const UIDRef page = first_page(b);
	C c(b.docRef, page, C::kPage);
	c.validateRequest(cstring("crop:true;width:300"));
	c.parseOptions();
	ASSERT_EQ(server::place_template(c, page, 101, idtype(3, 0, 0, ""), 10, 10, kNone, false), 0);
	PMPoint size;
	ASSERT_EQ(server::utils::get_pagesize(page, size), 0);
	// The width is the 300 of the option, whereas the height shrinks to the 40 that the crop works
	// out.
	EXPECT_DOUBLE_EQ(ToDouble(size.X()), 300);
	EXPECT_DOUBLE_EQ(ToDouble(size.Y()), 40);
}

TEST(PlaceTemplate, ThePageIsLaidOutAgainAfterThePlacement)
{
	placed_page p;
	ASSERT_EQ(p.b.built, 0) << p.b.errmess.c_str();
	C c(p.b.docRef, p.page, C::kPage);
	// Unlike C::kPage above, which is the scope of the context, this is the layout request.
	constexpr long kPage = 0x69515243;  // 'iQRC'
	EXPECT_EQ(server::place_template(c, p.page, 102, idtype(2, 0, 0, ""), 300, 700, kPage, false), 0);
	EXPECT_EQ(p.placed().Length(), 1);
}

TEST(PlaceTemplate, APageWithoutPageTemplateIsNotLaidOutAgain)
{
	testutil::build_env env;
	// The front document is global state, so it is kept here and set back at the end, before the
	// new document is deleted. Otherwise it would point to freed memory.
	cdocument* oldFront = GetFrontDocument();
	auto* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	doc->append_pages(1);
	doc->find_layer("Layer 1", true);
	SetFrontDocument(doc);
	const UIDRef docRef = GetUIDRef(doc);
	const UIDRef page = doc->fSpreads.get_object(0)->get_page(0)->fUIDRef;
	C c(docRef, page, C::kPage);
	// The -1 comes from the layout, not from the placement: the frame stays on the page. That is
	// why two frames are counted after the second call, which asks for no layout and returns 0.
	EXPECT_EQ(server::place_template(c, page, 103, idtype(3, 0, 0, ""), 300, 100, 0x69515243, false), -1);
	EXPECT_EQ(server::place_template(c, page, 103, idtype(3, 0, 0, ""), 300, 300, kNone, false), 0);
	EXPECT_EQ(page_frames(docRef, page).Length(), 2);
	SetFrontDocument(oldFront);
	delete doc;
}
