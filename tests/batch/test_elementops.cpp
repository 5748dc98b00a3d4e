// Operations on single page items of the brochure: moves, deletion,
// transforms, images and the operations not carried out.

#include <gtest/gtest.h>

#include <string>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "batch/elementops.h"
#include "brochure_doc.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"

namespace {

using C = CmdContext;
using batchtest::Brochure;

PMRect_ box(const Brochure& b, long uid) { return frame::get_bbox(b.ref(uid), 1); }

TEST(ElementOps, MoveRelativeAndAbsolute)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	Brochure b;
	const PMRect_ before = box(b, 202);
	auto rel = b.context(b.ref(202), C::kElement);
	EXPECT_EQ(0, server::element_move(*rel, 202, 10, 0));
	EXPECT_DOUBLE_EQ(ToDouble(before.left) + 10, ToDouble(box(b, 202).left));
	EXPECT_DOUBLE_EQ(ToDouble(before.top), ToDouble(box(b, 202).top));

	// Absolute in the spread scope: onto the spread's first page (page 2).
	auto abs = b.context(b.spread(1), C::kSpread, "move-relative:0");
	EXPECT_EQ(0, server::element_move(*abs, 220, 100, 50));
	EXPECT_EQ(2, page::get2(b.ref(220)));
	EXPECT_NEAR(100.0, ToDouble(box(b, 220).left), 1e-6);
	EXPECT_NEAR(50.0, ToDouble(box(b, 220).top), 1e-6);

	// Missing elements and elements on a hidden layer are out of scope.
	EXPECT_EQ(538638, server::element_move(*rel, 999, 1, 1));
	auto hidden = b.context(b.ref(202), C::kElement);
	hidden->hiddenLayers.Append(UID(111));
	const PMRect_ kept = box(b, 202);
	EXPECT_EQ(538638, server::element_move(*hidden, 202, 10, 0));
	EXPECT_DOUBLE_EQ(ToDouble(kept.left), ToDouble(box(b, 202).left));
}

struct TransformCase {
	const char* options;
	ErrorCode result;
};

const TransformCase kTransformCases[] = {
	{"scale-x:1;scale-y:1", 538648},
	{"width:0;height:0", 538648},
	{"", 538648},
	{"rotate:90", 0},
	{"width:50;height:40;reference-point:BR", 0},
	{"x:20;y:30", 0},
};

TEST(ElementOps, TransformSteps)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	for (const TransformCase& t : kTransformCases) {
		Brochure b;
		auto c = b.context(b.ref(220), C::kElement, t.options);
		EXPECT_EQ(t.result, server::element_transform(*c)) << t.options;
	}
	// Rotation about the centre, its sign reversed.
	{
		Brochure b;
		const PMRect_ before = box(b, 220);
		auto c = b.context(b.ref(220), C::kElement, "rotate:90");
		ASSERT_EQ(0, server::element_transform(*c));
		EXPECT_DOUBLE_EQ(-90.0, ToDouble(b.item(220)->GetRotationAngle()));
		const PMRect_ after = frame::get_bbox(b.ref(220), 2);
		EXPECT_NEAR(ToDouble(before.left + before.right) / 2, ToDouble(after.left + after.right) / 2, 1e-6);
		EXPECT_NEAR(ToDouble(before.top + before.bottom) / 2, ToDouble(after.top + after.bottom) / 2, 1e-6);
	}
	// A resize about the bottom right corner keeps that corner.
	{
		Brochure b;
		const PMRect_ before = box(b, 220);
		auto c = b.context(b.ref(220), C::kElement, "width:50;height:40;reference-point:BR");
		ASSERT_EQ(0, server::element_transform(*c));
		const PMRect_ after = box(b, 220);
		EXPECT_NEAR(ToDouble(before.right), ToDouble(after.right), 1e-6);
		EXPECT_NEAR(ToDouble(before.bottom), ToDouble(after.bottom), 1e-6);
		EXPECT_NEAR(50.0, ToDouble(after.Width()), 1e-6);
	}
	// A scale about the top left corner keeps it.
	{
		Brochure b;
		const PMRect_ before = frame::get_bbox(b.ref(220), 2);
		auto c = b.context(b.ref(220), C::kElement, "scale-x:2;scale-y:3;reference-point:tl");
		ASSERT_EQ(0, server::element_transform(*c));
		const PMRect_ after = frame::get_bbox(b.ref(220), 2);
		EXPECT_NEAR(ToDouble(before.left), ToDouble(after.left), 1e-6);
		EXPECT_NEAR(ToDouble(before.top), ToDouble(after.top), 1e-6);
		const PMPoint scaling = b.item(220)->get_scale(false);
		EXPECT_DOUBLE_EQ(2.0, ToDouble(scaling.x));
		EXPECT_DOUBLE_EQ(3.0, ToDouble(scaling.y));
	}
}

TEST(ElementOps, ReferencePoints)
{
	const struct {
		const char* word;
		int32 point;
	} kPoints[] = {{"BR", 8}, {"rightbottom", 8}, {"tc", 1}, {"C", 4}, {"cl", 3}, {"", 0}, {"middle", 0}};
	for (const auto& p : kPoints)
		EXPECT_EQ(p.point, server::utils::reference_point(p.word)) << p.word;
}

TEST(ElementOps, ImageCodes)
{
	Brochure b;
	const struct {
		const char* options;
		int32 code;
	} kCodes[] = {
		{"", 0xA000 + 10},
		{"image-scale:fitFrame", -0xA000},
		{"image-pos:topleft;image-scale:fitContent", 11},
		{"image-pos:TopLeft", 0xA000 + 10},
		{"image-pos:top-left", 0x2000 + 10},
		{"image-pos:bottomright;image-scale:bestcentered", 0x12000 + 35},
		{"image-scale:fit-frame-width", 0xA000 + 13},
	};
	for (const auto& k : kCodes) {
		auto c = b.context(b.ref(220), C::kElement, k.options);
		EXPECT_EQ(k.code, server::utils::image_code(*c)) << k.options;
	}
}

TEST(ElementOps, SetAndRemoveImage)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	Brochure b;
	auto c = b.context(b.ref(220), C::kElement);
	const cstring image((std::string(VOMRA_SOURCE_DIR) + "/examples/images/gray.png").c_str());
	EXPECT_EQ(0, server::element_setimage(*c, image));
	ASSERT_NE(nullptr, b.item(220)->fImageData);
	EXPECT_FALSE(b.item(220)->fImageData->get_path().empty());
	EXPECT_EQ(0, server::element_setimage(*c, cstring()));
	EXPECT_TRUE(!b.item(220)->fImageData || b.item(220)->fImageData->get_path().empty());
	EXPECT_EQ(-1, server::utils::remove_image(b.ref(999)));
}

TEST(ElementOps, Delete)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	Brochure b;
	auto c = b.context(b.ref(201), C::kElement);
	EXPECT_EQ(0, server::element_delete(*c));
	EXPECT_FALSE(b.ref(201).ExistsInDB());
	auto page = b.context(b.page(0), C::kElement);
	EXPECT_EQ(-1, server::element_delete(*page));
}

TEST(ElementOps, NotCarriedOutAlertsOnce)
{
	const bool16 old = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	C c(UIDRef::gNull, 0, C::kElement);
	testing::internal::CaptureStdout();
	EXPECT_EQ(-1199, server::element_setvalue(c, "x"));
	EXPECT_EQ(-1199, server::element_setvalue(c, "x"));
	EXPECT_EQ(-1199, server::element_insertpara(c, "x", true));
	EXPECT_EQ(-1199, server::element_deletepara(c));
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(old);
	const std::string message = "# Vomra API Call 'elementSetValue' not implemented for now.";
	const size_t first = out.find(message);
	EXPECT_NE(std::string::npos, first);
	EXPECT_EQ(std::string::npos, out.find(message, first + 1));
	EXPECT_NE(std::string::npos, out.find("'elementInsertPara'"));
	EXPECT_NE(std::string::npos, out.find("'deleteParagraph'"));
}

}  // namespace
