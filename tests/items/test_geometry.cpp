// Page item geometry: boxes per path kind and stroke alignment, moving,
// resizing about reference points, scaling, rotating, skewing, groups that
// follow their members, corner records, and copies under new UIDs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geom_test_util.h"
#include "items/ccorner.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"

using namespace geomtest;

namespace {

std::string str(const PMRect_& r)
{
	char buf[160];
	snprintf(buf, sizeof(buf), "(%.4f %.4f %.4f %.4f)", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
		ToDouble(r.bottom));
	return buf;
}

}  // namespace

TEST(ItemGeometry, BoxesPerPathKind)
{
	using C = chierarchy;
	struct row {
		const char* what;
		int align;       // -1: no stroke weight; -2: a "Line" item with a stroke
		C::PathType kind;
		bool contour;
		PMRect_ expect;  // for the box (0, 0, 100, 100) and a 4 pt stroke
		int expectAlign; // what contourAlign holds afterwards (it starts at 7)
	};
	const std::vector<row> rows = {
		{"inside, inner", 1, C::kInnerPath, false, {4, 4, 96, 96}, 7},
		{"inside, outer", 1, C::kOuterPath, false, {0, 0, 100, 100}, 7},
		{"centre, inner", 0, C::kInnerPath, false, {2, 2, 98, 98}, 7},
		{"centre, outer", 0, C::kOuterPath, false, {-2, -2, 102, 102}, 7},
		{"centre, image", 0, C::kForImage, false, {-2, -2, 102, 102}, 7},
		{"outside, inner", 2, C::kInnerPath, false, {0, 0, 100, 100}, 7},
		{"outside, outer bbox", 2, C::kOuterBBOx, false, {-4, -4, 104, 104}, 7},
		{"stroke path", 2, C::kStrokePath, false, {0, 0, 100, 100}, 7},
		{"stroke path with contour", 2, C::kStrokePath, true, {0, 0, 100, 100}, 7},
		{"contour centre, outer", 0, C::kOuterPath, true, {-2, -2, 102, 102}, 0},
		{"contour centre, inner", 0, C::kInnerPath, true, {2, 2, 98, 98}, 0},
		{"contour outside, outer", 2, C::kOuterPath, true, {-4, -4, 104, 104}, 2},
		{"contour outside, inner", 2, C::kInnerPath, true, {4, 4, 96, 96}, 2},
		{"contour inside, outer", 1, C::kOuterPath, true, {0, 0, 100, 100}, 1},
		{"no weight", -1, C::kOuterPath, true, {0, 0, 100, 100}, 7},
		{"line item", -2, C::kOuterPath, true, {0, 0, 100, 100}, 7},
		{"line item, inner", -2, C::kInnerPath, false, {0, 0, 100, 100}, 7},
	};
	Doc doc;
	long uid = 100;
	for (const row& r : rows) {
		chierarchy* it = doc.item(++uid, PMRect_(0, 0, 100, 100));
		if (r.align >= 0)
			stroke(it, 4, r.align);
		if (r.align == -2) {
			stroke(it, 4, 2);
			it->fShapeType = "Line";
		}
		int32 align = 7;
		const PMRect_ got = it->get_bbox(r.kind, r.contour ? &align : nullptr);
		EXPECT_EQ(str(got), str(r.expect)) << r.what;
		EXPECT_EQ(align, r.expectAlign) << r.what;
	}
	// A stroke type without name is no stroke: the box stays.
	chierarchy* unnamed = doc.item(++uid, PMRect_(0, 0, 100, 100));
	stroke(unnamed, 4, 2, "");
	EXPECT_EQ(str(unnamed->get_bbox(C::kOuterPath, nullptr)), str(PMRect_(0, 0, 100, 100)));
}

TEST(ItemGeometry, ChangesTable)
{
	using P = PMRect_;
	struct row {
		const char* what;
		std::function<void(chierarchy*)> change;
		PMRect_ box;  // expected box after the change; start (10, 10, 110, 60)
	};
	const std::vector<row> rows = {
		{"resize bottom right", [](chierarchy* i) { i->resize(PMPoint(200, 100), P::kBottomRightReferencePoint); },
			{-90, -40, 110, 60}},
		{"resize top left", [](chierarchy* i) { i->resize(PMPoint(200, 100), P::kTopLeftReferencePoint); },
			{10, 10, 210, 110}},
		{"resize, no reference point", [](chierarchy* i) { i->resize(PMPoint(200, 100), P::kOther); },
			{10, 10, 210, 110}},
		{"resize bottom centre", [](chierarchy* i) { i->resize(PMPoint(50, 100), P::kBottomCenterReferencePoint); },
			{35, -40, 85, 60}},
		{"resize centre, keep width", [](chierarchy* i) { i->resize(PMPoint(-1, 100), P::kCenterReferencePoint); },
			{10, -15, 110, 85}},
		{"resize top centre", [](chierarchy* i) { i->resize(PMPoint(50, -1), P::kTopCenterReferencePoint); },
			{35, 10, 85, 60}},
		{"resize right centre", [](chierarchy* i) { i->resize(PMPoint(50, 10), P::kRightCenterReferencePoint); },
			{60, 30, 110, 40}},
		{"resize bottom centre", [](chierarchy* i) { i->resize(PMPoint(120, 60), P::kBottomCenterReferencePoint); },
			{0, 0, 120, 60}},
		{"resize, other reference", [](chierarchy* i) { i->resize(PMPoint(20, 20), P::kNone); }, {10, 10, 30, 30}},
		{"resize rotated by 90",
			[](chierarchy* i) {
				i->rotate(90, PMPoint(0, 0), false, false);
				i->resize(PMPoint(200, 100), P::kBottomRightReferencePoint);
			},
			{-40, 110, 160, 210}},
		{"resize rotated by 45.9 uses 45",
			[](chierarchy* i) {
				i->rotate(45.9, PMPoint(0, 0), false, false);
				i->resize(PMPoint(100 + 20 * std::sqrt(2.0), 50), P::kTopRightReferencePoint);
			},
			{-10, 30, 110 + 20 * std::sqrt(2.0) - 20, 80}},
		{"move to", [](chierarchy* i) { i->MoveTo(PMPoint(0, 0)); }, {0, 0, 100, 50}},
		{"move by", [](chierarchy* i) { i->MoveRel(PMPoint(5, -5)); }, {15, 5, 115, 55}},
		{"set box", [](chierarchy* i) { i->set_bbox(PMRect_(1, 2, 3, 4)); }, {1, 2, 3, 4}},
		{"rotate about a point",
			[](chierarchy* i) { i->rotate(90, PMPoint(10, 0), false, false); }, {20, 20, 120, 70}},
		{"scale keeps the box", [](chierarchy* i) { i->scale(2, 0, false); }, {10, 10, 110, 60}},
		{"skew keeps the box", [](chierarchy* i) { i->skew(15, false); }, {10, 10, 110, 60}},
	};
	Doc doc;
	long uid = 200;
	for (const row& r : rows) {
		chierarchy* it = doc.item(++uid, PMRect_(10, 10, 110, 60));
		it->fFitted = true;
		it->fConstantWidth = false;
		r.change(it);
		const PMRect_& b = it->fBBox;
		EXPECT_NEAR(ToDouble(b.left), ToDouble(r.box.left), 1e-4) << r.what << " " << str(b);
		EXPECT_NEAR(ToDouble(b.top), ToDouble(r.box.top), 1e-4) << r.what << " " << str(b);
		EXPECT_NEAR(ToDouble(b.right), ToDouble(r.box.right), 1e-4) << r.what << " " << str(b);
		EXPECT_NEAR(ToDouble(b.bottom), ToDouble(r.box.bottom), 1e-4) << r.what << " " << str(b);
		if (std::string(r.what) == "set box") {
			EXPECT_FALSE(it->fFitted);
			EXPECT_TRUE(it->fConstantWidth);
		}
	}
}

TEST(ItemGeometry, TransformationAttributes)
{
	Doc doc;
	chierarchy* rect = doc.item(1, PMRect_(0, 0, 10, 10));
	EXPECT_EQ(rect->scale(2, 0, false), 0);
	EXPECT_EQ(rect->get_scale(false), PMPoint(2, 2));
	rect->scale(-1, 0.5, false);
	EXPECT_EQ(rect->get_scale(false), PMPoint(-2, 1));
	EXPECT_EQ(rect->get_scale(true), PMPoint(-1, 1));
	rect->fShapeType = "Poly";
	EXPECT_EQ(rect->get_scale(true), PMPoint(-2, 1));

	// Angles are absolute.
	EXPECT_EQ(rect->rotate(30, PMPoint(0, 0), false, false), 0);
	rect->rotate(30, PMPoint(0, 0), false, false);
	EXPECT_DOUBLE_EQ(ToDouble(rect->get_rotate()), 30);
	EXPECT_EQ(rect->skew(12, true), 0);
	rect->skew(-5, false);
	EXPECT_DOUBLE_EQ(ToDouble(rect->get_skew()), -5);

	// scale with recalcImagePos moves the image along; rotating there and
	// back keeps the image where it was relative to the frame.
	chierarchy* frame = doc.item(2, PMRect_(0, 0, 100, 50));
	frame->fImageData = new cimg(GetNewUIDRef(frame), frame, clipinfo());
	frame->fImageData->set_pos(PMPoint(7, 3));
	frame->scale(2, 3, true);
	EXPECT_EQ(frame->fImageData->get_pos(), PMPoint(14, 9));
	frame->scale(0.5, 1.0 / 3.0, true);
	frame->rotate(30, PMPoint(0, 0), true, false);
	EXPECT_DOUBLE_EQ(ToDouble(frame->get_rotate()), 30);
	const PMPoint turned = frame->fImageData->get_pos();
	EXPECT_FALSE(std::fabs(ToDouble(turned.x) - 7) < 1e-6 && std::fabs(ToDouble(turned.y) - 3) < 1e-6);
	frame->rotate(0, PMPoint(0, 0), true, false);
	// (The matrices take pi as 3.1415926, the turn back a full pi.)
	EXPECT_NEAR(ToDouble(frame->fImageData->get_pos().x), 7, 1e-6);
	EXPECT_NEAR(ToDouble(frame->fImageData->get_pos().y), 3, 1e-6);
}

TEST(ItemGeometry, GroupsFollowTheirMembers)
{
	Doc doc;
	chierarchy* group = doc.item(10, PMRect_(0, 0, 1, 1));
	group->fGroupData = new cgroup(GetNewUIDRef(group), group);
	chierarchy* m1 = doc.item(11, PMRect_(0, 0, 10, 10));
	chierarchy* m2 = doc.item(12, PMRect_(20, 30, 40, 50));
	group->fGroupData->add_child(m1);
	group->fGroupData->add_child(m2);
	stroke(m2, 4, 0);

	// The group's boxes are unions of its members' boxes, whatever it stores.
	EXPECT_EQ(str(group->get_bbox(chierarchy::kStrokePath, nullptr)), str(PMRect_(0, 0, 40, 50)));
	EXPECT_EQ(str(group->get_bbox(chierarchy::kOuterPath, nullptr)), str(PMRect_(0, 0, 42, 52)));
	int32 align = 9;
	group->get_bbox(chierarchy::kOuterPath, &align);
	EXPECT_EQ(align, 0);

	group->MoveRel(PMPoint(5, 0));
	EXPECT_EQ(str(m1->fBBox), str(PMRect_(5, 0, 15, 10)));
	EXPECT_EQ(str(m2->fBBox), str(PMRect_(25, 30, 45, 50)));
	// Each moved member has the group recompute its box from the members.
	EXPECT_EQ(str(group->fBBox), str(PMRect_(5, 0, 45, 50)));

	group->MoveTo(PMPoint(0, 100));
	EXPECT_EQ(str(m1->fBBox), str(PMRect_(0, 100, 10, 110)));
	EXPECT_EQ(str(m2->fBBox), str(PMRect_(20, 130, 40, 150)));

	// A member's new box makes the group's box the union of all members.
	m1->set_bbox(PMRect_(-10, 90, 0, 95));
	EXPECT_EQ(str(group->fBBox), str(PMRect_(-10, 90, 40, 150)));
	m2->MoveRel(PMPoint(10, 10));
	EXPECT_EQ(str(group->fBBox), str(PMRect_(-10, 90, 50, 160)));

	// scale, rotate and skew change the group item only.
	group->rotate(45, PMPoint(0, 0), false, false);
	group->scale(2, 0, false);
	EXPECT_DOUBLE_EQ(ToDouble(m1->get_rotate()), 0);
	EXPECT_EQ(m1->get_scale(false), PMPoint(1, 1));
}

TEST(ItemGeometry, CopiesGetNewUids)
{
	Doc doc;
	chierarchy* org = doc.item(50, PMRect_(10, 20, 60, 80));
	stroke(org, 3, 2);
	ccorner_data cd;
	cd.set_type(1, "rounded");
	cd.set_radius(1, 5);
	org->add_property(new ccorner(cd));
	org->rotate(15, PMPoint(0, 0), false, false);
	org->skew(5, false);
	org->scale(-2, 3, false);

	idlist map;
	auto* copy = new chierarchy(org, doc.page, &map);
	EXPECT_NE(copy->fUIDRef.fUID, org->fUIDRef.fUID);
	EXPECT_NE(copy->fUIDRef.fUID.uid, 0);
	EXPECT_EQ(map.length(), 1);
	EXPECT_EQ(str(copy->fBBox), str(org->fBBox));
	EXPECT_EQ(str(copy->get_bbox(chierarchy::kOuterPath, nullptr)), str(PMRect_(7, 17, 63, 83)));
	EXPECT_DOUBLE_EQ(ToDouble(copy->get_rotate()), 15);
	EXPECT_DOUBLE_EQ(ToDouble(copy->get_skew()), 5);
	EXPECT_EQ(copy->get_scale(false), PMPoint(-1, 1));
	auto* corners = dynamic_cast<ccorner*>(copy->QueryInterface(IID_ICORNERS));
	ASSERT_NE(corners, nullptr);
	EXPECT_NE(corners, org->QueryInterface(IID_ICORNERS));
	EXPECT_EQ(std::string(corners->get_type(CornerEntries::kLiveTopLeftCorner)), "rounded");

	// A second copy again gets a UID of its own; moving it leaves the
	// original alone.
	auto* again = new chierarchy(org, doc.page, &map);
	EXPECT_NE(again->fUIDRef.fUID, copy->fUIDRef.fUID);
	again->MoveRel(PMPoint(100, 0));
	EXPECT_EQ(str(org->fBBox), str(PMRect_(10, 20, 60, 80)));
	EXPECT_EQ(map.length(), 2);
	map.clear(true);
}

TEST(ItemGeometry, CornerRecords)
{
	using G = CornerEntries;
	struct row {
		const char* what;
		const char* types[5];
		double radii[5];
		ccorner::CornerComplexity complexity;
	};
	const std::vector<row> rows = {
		{"all empty", {"", "", "", "", ""}, {0, 0, 0, 0, 0}, ccorner::kNothing},
		{"all rounded 5", {"", "rounded", "rounded", "rounded", "rounded"}, {0, 5, 5, 5, 5}, ccorner::kHeavy},
		{"all fancy 5", {"", "fancy", "fancy", "fancy", "fancy"}, {0, 5, 5, 5, 5}, ccorner::kHeavy},
		{"all rounded 0", {"", "rounded", "rounded", "rounded", "rounded"}, {0, 0, 0, 0, 0}, ccorner::kNothing},
		{"same unknown kind", {"", "wavy", "wavy", "wavy", "wavy"}, {0, 5, 5, 5, 5}, ccorner::kNothing},
		{"one differs", {"", "rounded", "rounded", "bevel", "rounded"}, {0, 5, 5, 5, 5}, ccorner::kHeavy},
		{"radius differs", {"", "nothing", "nothing", "nothing", "nothing"}, {0, 0, 3, 0, 0}, ccorner::kHeavy},
		{"negative radius", {"", "inset", "inset", "inset", "inset"}, {0, -4, -4, -4, -4}, ccorner::kHeavy},
		{"simple corner only", {"rounded", "", "", "", ""}, {9, 0, 0, 0, 0}, ccorner::kNothing},
	};
	for (const row& r : rows) {
		ccorner_data d;
		for (int32 i = 0; i < 5; ++i) {
			d.set_type(i, r.types[i]);
			d.set_radius(i, r.radii[i]);
		}
		ccorner c(d);
		EXPECT_EQ(c.get_complexity(), r.complexity) << r.what;
	}

	ccorner_data d;
	const char* kinds[5] = {"nothing", "rounded", "bevel", "inverse", "fancy"};
	for (int32 i = 0; i < 5; ++i) {
		d.set_type(i, kinds[i]);
		d.set_radius(i, 30);
	}
	ccorner c(d);
	EXPECT_EQ(std::string(c.get_type(G::kLiveTopRightCorner)), "bevel");
	struct rrow {
		G::CornerType corner;
		double max, delta, expect;
	};
	const std::vector<rrow> radii = {
		{G::kSimpleCorner, 100, 2, 0},                        // "nothing"
		{G::kLiveTopLeftCorner, 100, 2, 32},                  // rounded adds the delta
		{G::kLiveTopLeftCorner, 40, 0, 20},                   // at most half the limit
		{G::kLiveTopRightCorner, 100, 4, 30 + 4 - 0.414213562373095 * 4},
		{G::kLiveTopRightCorner, 100, 0, 30},
		{G::kLiveBottomLeftCorner, 100, 4, 30},               // inverse ignores it
		{G::kLiveBottomRightCorner, 50, -3, 25},              // fancy too
	};
	for (const rrow& r : radii)
		EXPECT_NEAR(ToDouble(c.get_real_radius(r.corner, r.max, r.delta)), r.expect, 1e-12) << r.corner;
}
