// The small value records of page items (corner text form, transparency
// tests, wrap and inline defaults, captured shapes, single accessors) and the
// functions that reach page items by reference, text chains included.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../common/item_doc.h"
#include "document/clayer.h"
#include "items/framehandles.h"
#include "text/ctextmodel.h"

using itemtest::Doc;

namespace {

ccorner corners(const char* tl, double rtl, const char* tr, double rtr, const char* rest, double rrest)
{
	ccorner_data d;
	d.set_type(1, tl);
	d.set_radius(1, rtl);
	d.set_type(2, tr);
	d.set_radius(2, rtr);
	for (int32 i : {3, 4}) {
		d.set_type(i, rest);
		d.set_radius(i, rrest);
	}
	return ccorner(d);
}

chierarchy::effects fx(double opacity, int32 blend, int32 overprint, int32 knockout, int32 isolation)
{
	chierarchy::effects e;
	e.opacity = opacity;
	e.blendmode = blend;
	e.overprint = overprint;
	e.knockout = knockout;
	e.isolation = isolation;
	return e;
}

std::string tests_of(const chierarchy::effects& e)
{
	return std::string(e.has_opacity() ? "o" : "-") + (e.has_gstate_prop() ? "g" : "-") +
		   (e.has_template_prop() ? "t" : "-");
}

}  // namespace

TEST(FrameValues, Cases)
{
	Doc doc;
	chierarchy* frame = doc.item(10, PMRect_(0, 0, 40, 20));
	frame->fScaling = PMPoint(2, 3);
	frame->fRotation = 15;
	frame->set_insets(PMRect_(1, 2, 3, 4));
	ccorner rounded = corners("rounded", 5, "bevel", 5, "rounded", 5);
	chierarchy::inline_infos inl;
	inl.fFontname = "Serif";
	inl.fFontsize = 9;
	inl.fLineHeight = 12;
	inl.reset();
	chierarchy::shape captured(frame);
	const ctextwrap wrap;
	chierarchy::effects cleared = fx(0.5, 3, 1, 1, 1);
	cleared.clear();

	struct {
		const char* name;
		std::string actual, expected;
	} cases[] = {
		{"corner complexity stops at the first difference",
			std::to_string(corners("nothing", 0, "rounded", 0, "rounded", 10).get_complexity()), "0"},
		{"corner text of mixed corners", std::string(rounded.write(cproperty::kAll)),
			"corner_type=\"rounded\" corner_radius=\"5.000000\" corner_type_tr=\"bevel\" "
			"corner_radius_tr=\"5.000000\" corner_type_bl=\"rounded\" corner_radius_bl=\"5.000000\" "
			"corner_type_br=\"rounded\" corner_radius_br=\"5.000000\""},
		{"corner content text equals all", std::string(rounded.write(cproperty::kContent)),
			std::string(rounded.write(cproperty::kAll))},
		{"no corner text without effect", std::string(corners("nothing", 12, "nothing", 12, "nothing", 12).write(cproperty::kAll)), ""},
		{"corner name", std::string(corners("nothing", 0, "nothing", 0, "nothing", 0).write(cproperty::kName)), "corners"},
		{"opacity 1", tests_of(fx(1.0, -1, -1, -1, -1)), "---"},
		{"opacity 0", tests_of(fx(0.0, -1, -1, -1, -1)), "ogt"},
		{"blend mode", tests_of(fx(-1, 2, -1, -1, -1)), "-gt"},
		{"overprint only", tests_of(fx(-1, -1, 1, -1, -1)), "---"},
		{"knockout only", tests_of(fx(-1, -1, -1, 1, -1)), "--t"},
		{"isolation only", tests_of(fx(-1, -1, -1, -1, 1)), "--t"},
		{"cleared", tests_of(cleared), "---"},
		{"inline reset", std::to_string(inl.fLineHeight) + " " + inl.fFontname.c_str() + " " + std::to_string(inl.fFontsize),
			"-1.000000 Serif 9.000000"},
		{"wrap defaults",
			std::to_string(wrap.fPathIndex) + " " + std::to_string(wrap.fAlphaIndex) + " " + std::to_string(wrap.fType) +
				" " + std::to_string(wrap.fMode) + " " + std::to_string(wrap.fSide),
			"-4 -4 -1 0 0"},
		{"shape without a shape: paths, scale, rotation",
			std::to_string(captured.fPaths.length()) + " " + std::to_string(ToDouble(captured.fScale.x)) + " " +
				std::to_string(ToDouble(captured.fScale.y)) + " " + std::to_string(ToDouble(captured.fRotation)),
			"0 " + std::to_string(ToDouble(frame->get_scale(true).x)) + " " +
				std::to_string(ToDouble(frame->get_scale(true).y)) + " 15.000000"},
		{"rect inset of a plain frame", std::to_string(ToDouble(frame->GetRectInset().bottom)), "4.000000"},
		{"stroke box", std::to_string(ToDouble(frame->GetStrokeBoundingBox(PMMatrix()).right)), "40.000000"},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.expected, c.actual) << c.name;

	frame->lock(true);
	EXPECT_TRUE(frame->is_locked());
	EXPECT_EQ(frame->fRotation, frame->GetRotationAngle());
	EXPECT_EQ(captured.fBBox, frame->fBBox);

	// Labels: remove_object takes every occurrence out without deleting.
	auto* label = new chierarchy::ScriptLabel("k", "v");
	frame->fScriptLabels.insert(label);
	frame->fScriptLabels.insert(label);
	EXPECT_EQ(label, frame->fScriptLabels.remove_object(label));
	EXPECT_EQ(0, frame->fScriptLabels.length());
	frame->fScriptLabels.insert(label);  // the frame deletes it
}

TEST(FrameHandles, ReferencesAndChains)
{
	Doc doc;
	chierarchy* a = doc.item(10);
	chierarchy* b = doc.item(11);
	chierarchy* c = doc.item(12);
	for (chierarchy* f : {a, b, c})
		f->convert_to_textframe();
	ASSERT_EQ(0, link_frames(a->fUIDRef, b->fUIDRef));
	ASSERT_EQ(0, link_frames(b->fUIDRef, c->fUIDRef));
	EXPECT_EQ(nullptr, b->fTextData);  // its own story went
	const UIDRef none(doc.db(), UID(77));

	struct {
		const char* name;
		UIDRef actual, expected;
	} refs[] = {
		{"anchor of the third frame", get_link_in(c->fUIDRef, true), a->fUIDRef},
		{"anchor of the first frame", get_link_in(a->fUIDRef, true), a->fUIDRef},
		{"previous of the first frame", get_link_in(a->fUIDRef, false), UIDRef::gNull},
		{"previous of the second frame", get_link_in(b->fUIDRef, false), a->fUIDRef},
		{"next of the first frame", get_link(a->fUIDRef), b->fUIDRef},
		{"next of the last frame", get_link(c->fUIDRef), UIDRef::gNull},
		{"next of no page item", get_link(none), UIDRef::gNull},
		{"anchor of no page item", get_link_in(none, true), UIDRef::gNull},
	};
	for (auto& r : refs)
		EXPECT_EQ(r.expected, r.actual) << r.name;

	EXPECT_EQ(itemEmptyErr, cliptoimage(UIDRef::gNull));
	EXPECT_EQ(frameNotFoundErr, cliptoimage(none));
	EXPECT_EQ(0, cliptoimage(a->fUIDRef));
	EXPECT_TRUE(a->fClipToImage);
	EXPECT_EQ(-1, link_frames(UIDRef::gNull, a->fUIDRef));
	EXPECT_EQ(-1, link_frames(c->fUIDRef, none));
	EXPECT_EQ(-1, link_frames(c->fUIDRef, a->fUIDRef));  // no ring

	// Links that run in a ring (not made by link_frames): walks stop.
	c->fNext = a;
	a->fPrev = c;
	EXPECT_EQ(c->fUIDRef, get_link_in(c->fUIDRef, true));
	EXPECT_EQ(nullptr, chain_first(b));
	EXPECT_EQ(3, c->get_chain().Length());
	c->fNext = nullptr;
	a->fPrev = nullptr;

	a->fRotation = 30;
	EXPECT_TRUE(InnerToPasteboardMatrix(a) == PMMatrix());
	EXPECT_EQ("\t\t\t", std::string(chierarchy::stHtmlIndent3));

	doc.d->add_layer("Pictures", UIDRef::gNull);
	clayer* layer = doc.d->fLayers.first();
	ASSERT_NE(nullptr, layer);
	a->fLayerUID = layer->fUIDRef.fUID;
	EXPECT_EQ(std::string(layer->GetName()), std::string(get_layer(a->fUIDRef)));
	EXPECT_EQ("", std::string(get_layer(none)));
}
