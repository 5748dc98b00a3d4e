// Placing a frame's image again (method 5 of frame::fit_image) through the
// file import: the stored image-info value or the given placement, and the
// maximum scale.

#include <gtest/gtest.h>

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../pdfkit/kit_test_util.h"
#include "edit/frame/frameimage_place.h"
#include "items/cimg.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"

namespace {

TEST(FrameImageService, PlacedAgainByTheStoredOrGivenPlacement)
{
	testutil::Quiet quiet;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	const std::string png = dir.file("100x50.png");
	kittest::run_ok({"convert", "-size", "100x50", "xc:gray50", "-units", "PixelsPerInch", "-density", "72",
		"PNG24:" + png});
	const testutil::services_scope services;
	itemtest::Doc doc(600, 800);
	chierarchy* f = doc.item(100, PMRect_(50, 50, 250, 150));
	ASSERT_EQ(f->set_image(cstring(png.c_str()), PMPoint(0, 0), nullptr, 1, 0), 0);
	ASSERT_TRUE(f->fTag);
	auto width = [&] { return ToDouble(f->get_imagerect().Width()); };

	// Code 17 fills the frame (twice the image), the stored way capped at
	// 100 %; a size without a decimal point does not read.
	struct again_case {
		const char* stored;
		bool given;
		float maxScale;
		ErrorCode result;
		double width;
	} cases[] = {
		{"17 40", false, 0, kParameterMissingErr, 100},
		{"17", false, 0, kParameterMissingErr, 100},
		{"x 4.0", false, 0, kParameterMissingErr, 100},
		{"17 0.000000 0 0 0 0", false, 0, 0, 100},
		{"", true, 2.0f, 0, 200},
		{"", true, 1.5f, 0, 150},
	};
	for (const again_case& c : cases) {
		f->fTag->SetImageInfos(c.stored);
		EXPECT_EQ(frame::place_again(f->fUIDRef, c.given, 17, 0.0f, c.maxScale), c.result) << c.stored;
		EXPECT_NEAR(width(), c.width, 0.01) << c.stored;
	}
	// The import writes the placement it applied into the value.
	EXPECT_EQ(std::string(f->fTag->GetImageInfos().c_str()), "17 0.000000");
	EXPECT_EQ(frame::place_again(UIDRef(doc.db(), UID(999)), false, 0, 0, 0), 1244);
}

}  // namespace
