// The image in a graphic frame: placing files, fitting frame and image to
// each other, aligning to reference points (rotated images, rotated frames),
// the image geometry by frame reference and the reference points.

#include <gtest/gtest.h>

#include <cmath>

#include "../common/item_doc.h"
#include "base/corestate.h"
#include "items/framehandles.h"
#include "items/frameimage.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "../common/temp_dir.h"

using itemtest::Doc;

namespace {

// An image of natural size w x h shown at 100 %, its file not read.
cimg* give_image(Doc& doc, chierarchy* frame, double w, double h)
{
	auto* img = new cimg(UIDRef(doc.db(), doc.db()->get_next_uid()), frame, clipinfo());
	img->fPath = "/nowhere/picture.png";
	img->fImageSize = PMPoint(w, h);
	img->fSize = PMPoint(w, h);
	return img;
}

#define EXPECT_PT(expx, expy, pt)                             \
	do {                                                      \
		EXPECT_NEAR(expx, ToDouble((pt).x), 1e-4) << #pt;     \
		EXPECT_NEAR(expy, ToDouble((pt).y), 1e-4) << #pt;     \
	} while (0)

}  // namespace

TEST(ImagePlacement, FitContentAndAlign)
{
	Doc doc;
	chierarchy* f = doc.item(10, PMRect_(0, 0, 200, 200));
	EXPECT_EQ(noImageErr, f->fitcontent(true, 0));
	EXPECT_EQ(noImageErr, f->align_image(PMRect_::kCenterReferencePoint, 0));
	EXPECT_TRUE(f->get_imagerect() == PMRect_());
	cimg* img = give_image(doc, f, 100, 50);

	img->fPos = PMPoint(7, 9);
	EXPECT_EQ(0, f->fitcontent(true, 0));
	EXPECT_PT(200, 100, img->fSize);
	EXPECT_PT(0, 0, img->fPos);
	EXPECT_EQ(0, f->fitcontent(false, 10));
	EXPECT_PT(180, 180, img->fSize);
	img->fSize = PMPoint(0, 50);
	EXPECT_EQ(noImageErr, f->fitcontent(true, 0));

	struct Row {
		PMRect_::ReferencePointPosition ref;
		double inset, rotation, frameRotation;
		double x, y;
	} rows[] = {
		{ PMRect_::kBottomRightReferencePoint, 5, 0, 0, 95, 145 },
		{ PMRect_::kCenterReferencePoint, 5, 0, 0, 50, 75 },
		{ PMRect_::kTopRightReferencePoint, 5, 0, 0, 95, 5 },
		{ PMRect_::kLeftCenterReferencePoint, 5, 0, 0, 5, 75 },
		{ PMRect_::kOther, 0, 0, 0, 3, 4 },
		// Rotated by 90: 50 wide, 100 high, its corner 100 down.
		{ PMRect_::kTopLeftReferencePoint, 0, 90, 0, 0, 100 },
		{ PMRect_::kBottomRightReferencePoint, 0, 90, 0, 150, 200 },
		// The same angle written another way gives the same place.
		{ PMRect_::kBottomRightReferencePoint, 0, -270, 0, 150, 200 },
		{ PMRect_::kBottomRightReferencePoint, 0, 450, 0, 150, 200 },
		// A frame turned half round: the point is mirrored into the box.
		{ PMRect_::kTopRightReferencePoint, 5, 0, 180, 105, 195 },
	};
	for (const Row& r : rows) {
		img->fSize = PMPoint(100, 50);
		img->fPos = PMPoint(3, 4);
		img->fRotation = r.rotation;
		f->fRotation = r.frameRotation;
		EXPECT_EQ(0, f->align_image(r.ref, r.inset));
		EXPECT_NEAR(r.x, ToDouble(img->fPos.x), 1e-4) << r.ref << " rot " << r.rotation;
		EXPECT_NEAR(r.y, ToDouble(img->fPos.y), 1e-4) << r.ref << " rot " << r.rotation;
	}
	f->fRotation = 0;
	img->fRotation = 0;

	EXPECT_EQ(0, f->set_imagepos(PMPoint(10, 20), true));
	EXPECT_EQ(0, f->set_imagepos(PMPoint(1, 2), false));
	EXPECT_EQ(0, f->set_imagesize(PMPoint(30, 40)));
	const PMRect_ r = f->get_imagerect();
	EXPECT_PT(11, 22, PMPoint(r.left, r.top));
	EXPECT_PT(41, 62, PMPoint(r.right, r.bottom));
}

TEST(ImagePlacement, SetImageAndFitFrame)
{
	Doc doc;
	// The scratch canvas that measures images lives in the cache folder.
	const cstring oldCache = corestate::cache_path();
	const testutil::temp_dir scratch("imageplacement_cache");
	const std::string cache = scratch.path();
	corestate::set_cache_path(cache);
	chierarchy* f = doc.item(10, PMRect_(10, 20, 110, 70));
	EXPECT_EQ(0, f->set_image("", PMPoint(), nullptr, 1, 0));
	EXPECT_EQ(nullptr, f->fImageData);
	EXPECT_EQ(noImageErr, f->fitframe());
	EXPECT_EQ(-48, f->set_image(VOMRA_FIXTURES "/images", PMPoint(), nullptr, 1, 0));

	// A text frame becomes an image frame; the clipping given is copied.
	f->convert_to_textframe();
	clipinfo clip;
	clip.pathname = "Path 1";
	clip.pathindex = 0;
	EXPECT_EQ(0, f->set_image(VOMRA_FIXTURES "/images/pixels.png", PMPoint(), &clip, 1, 0));
	EXPECT_EQ(nullptr, f->fTextData);
	ASSERT_NE(nullptr, f->fImageData);
	EXPECT_EQ(std::string("Path 1"), std::string(f->fImageData->fClipinfo.pathname));
	EXPECT_TRUE(f->fImageData->has_image());
	// An empty path drops the file, the image object stays.
	EXPECT_EQ(0, f->set_image("", PMPoint(), nullptr, 1, 0));
	EXPECT_FALSE(f->fImageData->has_image());
	close_canvas();
	corestate::set_cache_path(oldCache);

	// fitframe: the frame takes the image's size from its top left corner,
	// the image is centred.
	chierarchy* g = doc.item(11, PMRect_(10, 20, 110, 70));
	cimg* img = give_image(doc, g, 30, 40);
	img->fPos = PMPoint(5, 5);
	EXPECT_EQ(0, g->fitframe());
	EXPECT_PT(10, 20, PMPoint(g->fBBox.left, g->fBBox.top));
	EXPECT_PT(40, 60, PMPoint(g->fBBox.right, g->fBBox.bottom));
	EXPECT_PT(0, 0, img->fPos);

	// A rotated image: the frame takes the box around it.
	img->fRotation = 90;
	EXPECT_EQ(0, fitframe_to_image(g->fUIDRef, PMRect_::kTopLeftReferencePoint, false));
	EXPECT_PT(40, 30, g->fBBox.Dimensions());

	// An inline frame is fitted about its bottom right corner.
	auto* story = new ctextmodel(UIDRef(doc.db(), doc.db()->get_next_uid()), f);
	chierarchy* in = doc.item(12, PMRect_(10, 20, 110, 70), story);
	give_image(doc, in, 30, 40);
	EXPECT_EQ(0, fitframe_to_image(in->fUIDRef, PMRect_::kTopLeftReferencePoint, false));
	EXPECT_PT(80, 30, PMPoint(in->fBBox.left, in->fBBox.top));
	EXPECT_PT(110, 70, PMPoint(in->fBBox.right, in->fBBox.bottom));
	delete in;
	delete story;

	EXPECT_EQ(-1, fitframe_to_image(UIDRef::gNull, PMRect_::kTopLeftReferencePoint, false));
	EXPECT_EQ(-1, fitframe_to_image(UIDRef(doc.db(), UID(999)), PMRect_::kTopLeftReferencePoint, false));
	// An image object without a measured file stops at the rotation.
	chierarchy* h = doc.item(13);
	give_image(doc, h, 0, 0);
	EXPECT_EQ(-1, h->fitframe());
}

TEST(ImagePlacement, ForwardingByReference)
{
	Doc doc;
	chierarchy* f = doc.item(10, PMRect_(0, 0, 200, 200));
	const UIDRef none(doc.db(), UID(77));
	using Op = std::function<ErrorCode(const UIDRef&)>;
	const struct {
		const char* name;
		Op op;
	} ops[] = {
		{ "cliptoimage", [](const UIDRef& r) { return cliptoimage(r); } },
		{ "fitframe", [](const UIDRef& r) { return fitframe(r); } },
		{ "fitcontent", [](const UIDRef& r) { return fitcontent(r, true, 0); } },
		{ "align_image", [](const UIDRef& r) { return align_image(r, PMRect_::kCenterReferencePoint, 0); } },
		{ "set_imagepos", [](const UIDRef& r) { return set_imagepos(r, PMPoint(1, 1), true); } },
		{ "set_imagesize", [](const UIDRef& r) { return set_imagesize(r, PMPoint(1, 1)); } },
	};
	for (const auto& o : ops) {
		EXPECT_EQ(itemEmptyErr, o.op(UIDRef::gNull)) << o.name;
		EXPECT_EQ(frameNotFoundErr, o.op(none)) << o.name;
		// Without image only cliptoimage succeeds.
		EXPECT_EQ(std::string(o.name) == "cliptoimage" ? ErrorCode(0) : ErrorCode(noImageErr), o.op(f->fUIDRef)) << o.name;
	}
	EXPECT_TRUE(f->fClipToImage);
	give_image(doc, f, 100, 50);
	EXPECT_EQ(0, fitcontent(f->fUIDRef, false, 0));
	EXPECT_PT(200, 200, get_imagerect(f->fUIDRef).Dimensions());
	EXPECT_TRUE(get_imagerect(none) == PMRect_());
	EXPECT_TRUE(get_imagerect(UIDRef::gNull) == PMRect_());
}

TEST(ImageGeometry, GettersAndSetters)
{
	Doc doc;
	chierarchy* bare = doc.item(9);
	float x = -5, y = -5;
	EXPECT_EQ(noImageErr, frame::image_pos(bare->fUIDRef, 1, 1));
	EXPECT_EQ(-1, frame::image_getpos(bare->fUIDRef, &x, &y));
	EXPECT_EQ(0.0f, x);
	EXPECT_EQ(0.0f, y);
	x = y = -5;
	EXPECT_EQ(-1, frame::image_getscale(bare->fUIDRef, &x, &y));
	EXPECT_EQ(-5.0f, x);
	EXPECT_EQ(-1, frame::image_getpos(UIDRef::gNull, &x, &y));
	EXPECT_EQ(-1, frame::image_scale(UIDRef::gNull, 1, 1, frame::refpoint_data(), false));

	chierarchy* f = doc.item(10, PMRect_(0, 0, 300, 300));
	cimg* img = give_image(doc, f, 200, 100);
	EXPECT_EQ(0, frame::image_getscale(f->fUIDRef, &x, &y));
	EXPECT_FLOAT_EQ(1.0f, x);
	EXPECT_EQ(0, frame::image_scale(f->fUIDRef, 0.5, 0.5, frame::refpoint_data(), false));
	EXPECT_PT(100, 50, img->fSize);
	EXPECT_PT(0, 0, img->fPos);
	EXPECT_EQ(0, frame::image_scale(f->fUIDRef, 1, 1, frame::refpoint_data(4), false));
	EXPECT_PT(-50, -25, img->fPos);
	EXPECT_EQ(-1, frame::image_scale(f->fUIDRef, 0, 1, frame::refpoint_data(), false));

	img->fPos = PMPoint();
	img->fRotation = 90;
	EXPECT_EQ(0, frame::image_getsize(f->fUIDRef, &x, &y, false));
	EXPECT_NEAR(100, x, 1e-3);
	EXPECT_NEAR(200, y, 1e-3);
	EXPECT_EQ(0, frame::image_getsize(f->fUIDRef, &x, &y, true));
	EXPECT_NEAR(200, x, 1e-3);
	EXPECT_NEAR(100, y, 1e-3);

	img->fRotation = 30;
	f->fRotation = 10;
	EXPECT_EQ(0, frame::image_getrotation(f->fUIDRef, &x, nullptr, false));
	EXPECT_FLOAT_EQ(40.0f, x);
	EXPECT_EQ(0, frame::image_getrotation(f->fUIDRef, &x, nullptr, true));
	EXPECT_FLOAT_EQ(30.0f, x);
	for (int i = 0; i < 2; ++i)
		EXPECT_EQ(0, frame::image_rotate(f->fUIDRef, 45, PMPoint(1, 2), Transform::InnerCoordinates(PMMatrix())));
	EXPECT_FLOAT_EQ(45.0f, ToFloat(img->fRotation));
	EXPECT_EQ(0, frame::image_skew(f->fUIDRef, 12, PMPoint(), 0));
	EXPECT_EQ(0, frame::image_getskew(f->fUIDRef, &x, nullptr));
	EXPECT_FLOAT_EQ(12.0f, x);

	EXPECT_EQ(-1, frame::image_size(f->fUIDRef, 0, 100, frame::refpoint_data()));
	EXPECT_EQ(0, frame::image_size(f->fUIDRef, 60, 70, frame::refpoint_data(0, 5, 6)));
	EXPECT_PT(60, 70, img->fSize);
	EXPECT_PT(5, 6, img->fPos);
	EXPECT_EQ(itemEmptyErr, frame::image_size(UIDRef::gNull, 1, 1, frame::refpoint_data()));
}

TEST(ImageGeometry, ReferencePointsAndResize)
{
	Doc doc;
	chierarchy* f = doc.item(10, PMRect_(10, 20, 110, 70));
	const struct {
		int pos;
		float ox, oy;
		double sx, sy;
		double x, y;
	} rows[] = {
		{ 4, 0, 0, 1, 1, 60, 45 },
		{ 7, 0, 0, 1, 1, 60, 70 },
		{ 9, 0, 0, 1, 1, 10, 20 },
		{ -1, 0, 0, 1, 1, 10, 20 },
		{ 8, 0, 0, 1, 1, 110, 70 },
		{ 0, 10, 10, 2, 0, 10, 20 },
		{ 0, 10, 10, 2, 4, 15, 22.5 },
	};
	for (const auto& r : rows)
		EXPECT_PT(r.x, r.y, frame::refpoint_data(r.pos, r.ox, r.oy).calculate(f->fUIDRef, r.sx, r.sy));
	EXPECT_EQ(PMRect_::kTopLeftReferencePoint, frame::refpoint_data(PMRect_::kNone).pos);
	EXPECT_PT(0, 0, frame::refpoint_data(4).calculate(UIDRef::gNull, 1, 1));

	// Lines keep a zero height; a negative width keeps the width.
	chierarchy* line = doc.item(11, PMRect_(0, 50, 100, 50));
	line->fShapeType = "Line";
	EXPECT_EQ(0, frame::resize(line->fUIDRef, PMPoint(-1, 50), 0, frame::refpoint_data(), false,
					 Geometry::OuterStrokeBounds()));
	EXPECT_PT(100, 0, line->fBBox.Dimensions());
	EXPECT_EQ(0, frame::resize(f->fUIDRef, PMPoint(200, 100), 0, frame::refpoint_data(8), false,
					 Geometry::OuterStrokeBounds()));
	EXPECT_PT(-90, -30, PMPoint(f->fBBox.left, f->fBBox.top));
	EXPECT_EQ(-1, frame::resize(UIDRef::gNull, PMPoint(1, 1), 0, frame::refpoint_data(), false,
					  Geometry::OuterStrokeBounds()));
	EXPECT_EQ(frameNotFoundErr, frame::resize(UIDRef(doc.db(), UID(99)), PMPoint(1, 1), 0, frame::refpoint_data(),
									false, Geometry::OuterStrokeBounds()));
}
