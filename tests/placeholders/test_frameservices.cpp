// The frame services of the tag-link service on a document with one page:
// boxes, the page and its size, resizing with a kept side, the frame order,
// the frames below an item, the answers for null references and frames
// without image, and the order of the entries of one frame and owner story.

#include <gtest/gtest.h>

#include <vector>

#include "../common/item_doc.h"
#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/taglinkservice.h"
#include "text/ctextmodel.h"

TEST(FrameServices, BoxesPagesAndOrder)
{
	itemtest::Doc doc;
	doc.item(201, PMRect_(10, 20, 110, 70));
	doc.item(202, PMRect_(50, 10, 90, 40));
	doc.item(203, PMRect_(5, 10, 30, 40));
	const UIDRef a(doc.db(), UID(201)), b(doc.db(), UID(202)), c(doc.db(), UID(203));
	EXPECT_EQ(ITagLinkServiceUtils::get_frame_rect(a), PMRect_(10, 20, 110, 70));
	PMRect_ pageRect;
	EXPECT_EQ(DataLinkTagUtils::GetFrameRect(a, &pageRect), PMRect_(10, 20, 110, 70));
	EXPECT_EQ(pageRect, PMRect_(0, 0, 500, 700));
	EXPECT_EQ(ITagLinkServiceUtils::get_page_ref(a, false), doc.page->get_uidref());
	EXPECT_EQ(ITagLinkServiceUtils::frame_get_textmodel(a), nullptr);

	// A negative side is kept, the left top corner stays.
	ITagLinkServiceUtils::frame_resize(a, PMPoint(-1, 200));
	EXPECT_EQ(ITagLinkServiceUtils::get_frame_rect(a), PMRect_(10, 20, 110, 220));

	// Top first, then left.
	UIDList frames(doc.db());
	frames.push_back(UID(201));
	frames.push_back(UID(202));
	frames.push_back(UID(203));
	SortFrames(frames);
	ASSERT_EQ(frames.size(), 3);
	EXPECT_EQ(frames[0], UID(203));
	EXPECT_EQ(frames[1], UID(202));
	EXPECT_EQ(frames[2], UID(201));
	EXPECT_TRUE(sortFrames(const_cast<UIDRef*>(&c), const_cast<UIDRef*>(&b)));
	EXPECT_FALSE(sortFrames(const_cast<UIDRef*>(&a), const_cast<UIDRef*>(&b)));

	UIDList below;
	AddSubframes(below, a);
	ASSERT_EQ(below.size(), 1);
	EXPECT_EQ(below[0], UID(201));
	EXPECT_EQ(below.GetDataBase(), doc.db());

	// Frames without image.
	PMReal x = 7, y = 7;
	EXPECT_EQ(ITagLinkServiceUtils::image_getsize(a, &x, &y), -1);
	EXPECT_EQ(x, 7);
	EXPECT_EQ(ITagLinkServiceUtils::image_getscale(a, &x, &y), -1);
	EXPECT_EQ(ITagLinkServiceUtils::image_getrotation(a, &x, nullptr), -1);
	EXPECT_EQ(ITagLinkServiceUtils::image_getskew(a, &x, nullptr), -1);
	EXPECT_EQ(ITagLinkServiceUtils::image_scale(a, 1, 1), -1);
	EXPECT_EQ(ITagLinkServiceUtils::image_size(a, 0, 10), -1);

	// A frame without tag adds no record id.
	idlist ids;
	bool contin = true;
	EXPECT_EQ(ITagLinkServiceUtils::collect(a, contin, 0, &ids), 0);
	EXPECT_EQ(ids.length(), 0);
	EXPECT_TRUE(contin);
}

TEST(FrameServices, NullReferences)
{
	EXPECT_EQ(ITagLinkServiceUtils::get_frame_rect(UIDRef()), PMRect_(0, 0, 0, 0));
	EXPECT_EQ(ITagLinkServiceUtils::delete_frame(UIDRef()), -1);
	EXPECT_EQ(std::string(ITagLinkServiceUtils::get_frame_layer(UIDRef())), "");
	EXPECT_FALSE(ITagLinkServiceUtils::get_page_ref(UIDRef(), true));
	EXPECT_EQ(ITagLinkServiceUtils::frame_get_textmodel(UIDRef()), nullptr);
	EXPECT_FALSE(ITagLinkServiceUtils::frame_get_vomragroup_member(UIDRef(), "x"));
	PMReal x = 3;
	EXPECT_EQ(ITagLinkServiceUtils::image_getrotation(UIDRef(), &x, nullptr), -1);
	EXPECT_EQ(x, 3);
}

TEST(FrameServices, SortByOwner)
{
	itemtest::Doc doc;
	ctextmodel owner(UIDRef(), nullptr, nullptr), other(UIDRef(), nullptr, nullptr);
	const UIDRef f(doc.db(), UID(5)), g(doc.db(), UID(6));
	const auto entry = [](const UIDRef& frame, ctextmodel* story, bool isFrame) {
		tagref r;
		r.frameRef = frame;
		r.ownerTextModel = story;
		r.isFrame = isFrame;
		return r;
	};
	struct Case {
		tagref a, b;
		int expected;
	};
	const std::vector<Case> cases = {
		{entry(f, &owner, true), entry(f, &owner, false), 1},
		{entry(f, &owner, false), entry(f, &owner, true), 0},
		{entry(f, &owner, true), entry(f, &owner, true), 0},
		{entry(f, &owner, true), entry(g, &owner, false), 0},
		{entry(f, &owner, true), entry(f, &other, false), 0},
		{entry(f, nullptr, true), entry(f, nullptr, false), 0},
		{entry(UIDRef(), &owner, true), entry(UIDRef(), &owner, false), 0},
	};
	for (size_t i = 0; i < cases.size(); ++i)
		EXPECT_EQ(ITagLinkServiceUtils::sortByOwner(&cases[i].a, &cases[i].b), cases[i].expected) << "case " << i;
	EXPECT_EQ(ITagLinkServiceUtils::sortByOwner(nullptr, &cases[0].b), 0);
}
