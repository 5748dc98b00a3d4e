// Colour definitions without a document: the fixed RGB/CMYK formulas, the
// Lab refusals with their once-per-run warning, the colour None.

#include <gtest/gtest.h>

#include <string>

#include "document/iapplication.h"
#include "edit/color/cscolor.h"
#include "sdk/calert.h"

namespace {

// Checks colour definitions while no document is in front. A getter converts the definition and
// hands the components back by reference; a refused conversion still returns 0 and is recognised
// by components of -1. The front document, the alert settings and the record of warnings given are
// shared between tests.
struct rgb_case {
	long space;
	float c, m, y, k;
	double r, g, b;
};

TEST(ColorDef, ConvertsBetweenRgbAndCmykByFormula)
{
	ASSERT_EQ(GetFrontDocument(), nullptr);
	// Each channel is (1 - ink) * (1 - k), so c and k of 0.5 give r = 0.25.
	const rgb_case cases[] = {
		{kSpaceCMYK, 0, 1, 1, 0, 1, 0, 0},
		{kSpaceCMYK, 0, 0, 0, 1, 0, 0, 0},
		{kSpaceCMYK, 0.5f, 0, 0, 0.5f, 0.25, 0.5, 0.5},
	};
	for (const rgb_case& t : cases) {
		cscolor_def d(t.space);
		d.c = t.c, d.m = t.m, d.y = t.y, d.k = t.k;
		double r, g, b;
		EXPECT_EQ(d.get_rgb(r, g, b), 0);
		EXPECT_DOUBLE_EQ(r, t.r);
		EXPECT_DOUBLE_EQ(g, t.g);
		EXPECT_DOUBLE_EQ(b, t.b);
		// Now an RGB definition: back by the RGB-to-CMYK formula.
		EXPECT_EQ(d.colorSpace, kSpaceRGB);
	}
	// k is 1 minus the largest channel and the inks are relative to that channel: 0.5, 0.25, 0.5
	// gives k = 0.5 and m = (0.5 - 0.25) / 0.5 = 0.5. Black, where the divisor would be 0, gets k
	// alone.
	struct cmyk_case {
		double r, g, b;
		float c, m, y, k;
	} const back[] = {{0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 1, 0}, {0.5, 0.25, 0.5, 0, 0.5f, 0, 0.5f}};
	for (const cmyk_case& t : back) {
		cscolor_def d(kSpaceRGB);
		d.r = t.r, d.g = t.g, d.b = t.b;
		float c, m, y, k;
		EXPECT_EQ(d.get_cmyk(c, m, y, k), 0);
		EXPECT_FLOAT_EQ(c, t.c);
		EXPECT_FLOAT_EQ(m, t.m);
		EXPECT_FLOAT_EQ(y, t.y);
		EXPECT_FLOAT_EQ(k, t.k);
	}
}

TEST(ColorDef, LabWithoutDocumentGivesMinusOneAndWarnsOnce)
{
	// The record of warnings outlives a definition, so one given by an earlier test would suppress
	// the one expected here.
	cscolor_def::reset_warnings();
	const bool shown = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(false);
	testing::internal::CaptureStdout();
	float l, a, b;
	for (int i = 0; i < 2; ++i) {
		cscolor_def d(kSpaceRGB);
		d.r = 1;
		EXPECT_EQ(d.get_lab(l, a, b), 0);
		EXPECT_EQ(l, -1);
		EXPECT_EQ(b, -1);
		EXPECT_EQ(d.colorSpace, kSpaceRGB);
	}
	cscolor_def lab(kSpaceLab);
	lab.ll = 50;
	double r, g, bb;
	EXPECT_EQ(lab.get_rgb(r, g, bb), 0);
	EXPECT_EQ(r, -1);
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(shown);
	const std::string rgbLab = "Cannot convert colors from RGB to Lab.";
	// First and last position are also equal when the text is missing; only together with the next
	// check does this prove exactly one warning.
	EXPECT_EQ(out.find(rgbLab), out.rfind(rgbLab)) << out;
	EXPECT_NE(out.find(rgbLab), std::string::npos) << out;
	EXPECT_NE(out.find("Cannot convert colors from Lab to RGB."), std::string::npos) << out;
}

TEST(ColorDef, NoneAndFactoriesWithoutDocument)
{
	cscolor_def none(nullptr, 1.0);
	EXPECT_EQ(none.colorSpace, kSpaceNone);
	cstring n;
	EXPECT_EQ(none.get_name(n), 0);
	EXPECT_EQ(n, "None");
	// Starting from 0 shows that the -1 is written by get_rgb.
	double r = 0, g = 0, b = 0;
	EXPECT_EQ(none.get_rgb(r, g, b), 0);
	EXPECT_EQ(r, -1);
	cscolor_def* d = cscolor_def::rgb_color("", 255L, 128L, 0L, true);
	EXPECT_DOUBLE_EQ(d->r, 1.0);
	EXPECT_DOUBLE_EQ(d->g, 128 / 255.0);
	EXPECT_EQ(d->colorId.uid, 0);
	EXPECT_EQ(d->get_name(n), -1);
	delete d;
	EXPECT_EQ(cscolor::get("schwarz"), UID());
	EXPECT_EQ(cscolor::count_swatches(UIDRef()), 0);
}

}  // namespace
