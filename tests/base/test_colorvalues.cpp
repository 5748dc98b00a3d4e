// Colour values: construction, shades, hex text, and the sRGB / XYZ / L*a*b*
// conversions against a direct double-precision computation of the formulas
// (D65, no chromatic adaptation, XYZ on a 0..100 scale).

#include "base/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The reference: every step in double precision, written out again here.
struct Ref {
	// Takes channels on the 0..255 scale and leaves XYZ on 0..100, because lin already multiplies
	// by 100. White therefore gives Y = 100 * (0.2126 + 0.7152 + 0.0722) = 100.
	static void rgb_to_xyz(double R, double G, double B, double& X, double& Y, double& Z)
	{
		auto lin = [](double v) {
			double c = v / 255.0;
			// Channel 10 is 10 / 255 = 0.0392 and takes the straight line, while channel 11 is
			// 0.0431 and takes the power.
			c = c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
			return c * 100.0;
		};
		double r = lin(R), g = lin(G), b = lin(B);
		X = 0.4124 * r + 0.3576 * g + 0.1805 * b;
		Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
		Z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
	}
	// Works on 0..1, so callers scale by 255 and round themselves. Negative input from
	// out-of-gamut colours falls into the linear branch, which keeps pow away from a negative base
	// and a NaN result.
	static double gamma(double c) { return c > 0.0031308 ? 1.055 * std::pow(c, 1.0 / 2.4) - 0.055 : 12.92 * c; }
	static void xyz_to_linear(double X, double Y, double Z, double& r, double& g, double& b)
	{
		double x = X / 100.0, y = Y / 100.0, z = Z / 100.0;
		r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
		g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
		b = 0.0557 * x - 0.2040 * y + 1.0570 * z;
	}
	// The straight part near black gives f(0) = 16 / 116, which makes L exactly the 0 expected for
	// black once 16 is subtracted.
	static double f(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }
	static void xyz_to_lab(double X, double Y, double Z, double& L, double& a, double& b)
	{
		double fx = f(X / 95.047), fy = f(Y / 100.0), fz = f(Z / 108.883);
		L = 116.0 * fy - 16.0;
		a = 500.0 * (fx - fy);
		b = 200.0 * (fy - fz);
	}
	// The inverse of f tests the cube of v, not v, so both directions switch branches at the same
	// ratio 0.008856. For v = 16 / 116 the cube is about 0.0026, so the line applies and returns
	// 0.
	static double finv(double v) { return v * v * v > 0.008856 ? v * v * v : (v - 16.0 / 116.0) / 7.787; }
	static void lab_to_xyz(double L, double a, double b, double& X, double& Y, double& Z)
	{
		// fy has to come first, since a and b only store the distances of fx and fz from it.
		double fy = (L + 16.0) / 116.0, fx = a / 500.0 + fy, fz = fy - b / 200.0;
		X = 95.047 * finv(fx);
		Y = 100.0 * finv(fy);
		Z = 108.883 * finv(fz);
	}
};

std::vector<SInt32> channel_values()
{
	std::vector<SInt32> v;
	// The grid stays coarse because the caller nests it three deep: 90 entries already make
	// 729,000 colours.
	for (SInt32 c = 0; c < 256; c += 3)
		v.push_back(c);
	v.push_back(10);
	v.push_back(11);  // around the companding threshold 0.04045 * 255 = 10.3
	v.push_back(254);
	v.push_back(255);
	return v;
}

}  // namespace

TEST(ColorValue, ConstructionCopyAndText)
{
	color white;
	EXPECT_EQ(white.ID, 0);
	EXPECT_EQ(std::string(white.name), "white");
	EXPECT_EQ(white.r, 255);
	EXPECT_EQ(white.g, 255);
	EXPECT_EQ(white.b, 255);

	struct Row {
		unsigned short r, g, b;
		// Expected channels after construction, where anything above 255 is stored as 255: 300 and
		// 65535 both become 255 instead of wrapping around.
		unsigned short er, eg, eb;
		const char* hex;
	};
	const std::vector<Row> rows = {
		{ 300, 0, 0, 255, 0, 0, "#ff0000" },
		{ 255, 128, 0, 255, 128, 0, "#ff8000" },
		{ 0, 0, 0, 0, 0, 0, "#000000" },
		{ 1, 65535, 171, 1, 255, 171, "#01ffab" },
		{ 256, 255, 254, 255, 255, 254, "#fffffe" },
	};
	for (const Row& r : rows) {
		color c(42, r.r, r.g, r.b, "name");
		EXPECT_EQ(c.ID, 42);
		EXPECT_EQ(c.r, r.er);
		EXPECT_EQ(c.g, r.eg);
		EXPECT_EQ(c.b, r.eb);
		EXPECT_EQ(std::string(c.hexstr()), r.hex);
		EXPECT_DOUBLE_EQ(c.red(), r.er / 255.0);
		EXPECT_DOUBLE_EQ(c.green(), r.eg / 255.0);
		EXPECT_DOUBLE_EQ(c.blue(), r.eb / 255.0);
	}

	color a(7, 1, 2, 3, "a");
	color b(a);
	EXPECT_EQ(b.ID, 7);
	EXPECT_EQ(std::string(b.name), "a");
	EXPECT_EQ(b.b, 3);
	// Going through a reference makes the next line a self-assignment, which must leave name and
	// channels intact.
	color& same = b;
	b = same;
	EXPECT_EQ(std::string(b.name), "a");
	EXPECT_EQ(b.g, 2);
	b = white;
	EXPECT_EQ(std::string(b.name), "white");
	EXPECT_EQ(b.r, 255);
	// Overwriting the copy b must not reach back into the name of a.
	EXPECT_EQ(std::string(a.name), "a");
}

TEST(ColorValue, ShadesMoveAllChannelsByOneStep)
{
	struct Row {
		unsigned short r, g, b;
		// A percentage of the full 255 range, not of the channel's own value. 10 gives 25.5,
		// truncated to a step of 25, so 100 becomes 125; a flip applies the same step in the
		// opposite direction.
		double percent;
		unsigned short er, eg, eb;
	};
	const std::vector<Row> rows = {
		{ 100, 100, 100, 10, 125, 125, 125 },
		{ 250, 250, 250, 10, 225, 225, 225 },  // near white: flips
		{ 245, 245, 245, 10, 220, 220, 220 },
		{ 244, 250, 250, 10, 255, 255, 255 },  // not all near white: no flip, clamped
		{ 5, 5, 5, -10, 30, 30, 30 },          // near black: flips
		{ 10, 10, 10, -10, 35, 35, 35 },
		{ 5, 5, 200, -10, 0, 0, 175 },         // not all near black
		{ 250, 250, 250, -10, 225, 225, 225 }, // darkening white does not flip
		{ 5, 5, 5, 10, 30, 30, 30 },           // lightening black does not flip
		{ 100, 100, 100, 0.3, 100, 100, 100 }, // step truncates to 0
		{ 100, 100, 100, -0.3, 100, 100, 100 },
		{ 100, 100, 100, 0.4, 101, 101, 101 }, // 1.02
		{ 100, 150, 200, 50, 227, 255, 255 },
		{ 100, 150, 200, -100, 0, 0, 0 },
		{ 100, 150, 200, 1e30, 255, 255, 255 },
		{ 100, 150, 200, -1e30, 0, 0, 0 },
		{ 100, 150, 200, NAN, 100, 150, 200 },
	};
	for (const Row& r : rows) {
		color c(3, r.r, r.g, r.b, "x");
		color m = c.move(r.percent);
		EXPECT_EQ(m.r, r.er) << r.percent;
		EXPECT_EQ(m.g, r.eg) << r.percent;
		EXPECT_EQ(m.b, r.eb) << r.percent;
		EXPECT_EQ(m.ID, 3);
		EXPECT_EQ(std::string(m.name), "x");
		EXPECT_EQ(c.r, r.r) << "move works on a copy";
	}
	color d = color(0, 100, 100, 100, "").darken(20);
	// 20 percent of 255 is 51, and 100 - 51 = 49.
	EXPECT_EQ(d.r, 49);
	EXPECT_EQ(d.g, 49);
	EXPECT_EQ(d.b, 49);
}

TEST(ColorValue, RgbXyzLabAgreeWithDoublePrecision)
{
	const std::vector<SInt32> values = channel_values();
	// Only the largest deviation is kept and checked once after the loops.
	double worstXYZ = 0, worstLab = 0;
	int roundTripMisses = 0;
	for (SInt32 R : values)
		for (SInt32 G : values)
			for (SInt32 B : values) {
				double X, Y, Z, eX, eY, eZ;
				color::RGBToXYZ(R, G, B, X, Y, Z);
				Ref::rgb_to_xyz(R, G, B, eX, eY, eZ);
				worstXYZ = std::max({ worstXYZ, std::fabs(X - eX), std::fabs(Y - eY), std::fabs(Z - eZ) });

				double L, a, b, eL, ea, eb;
				color::RGBToLAB(R, G, B, L, a, b);
				// Fed with the reference XYZ, so the expected Lab values owe nothing to the code
				// under test.
				Ref::xyz_to_lab(eX, eY, eZ, eL, ea, eb);
				worstLab = std::max({ worstLab, std::fabs(L - eL), std::fabs(a - ea), std::fabs(b - eb) });

				SInt32 r2, g2, b2;
				color::XYZToRGB(X, Y, Z, r2, g2, b2);
				roundTripMisses += (r2 != R || g2 != G || b2 != B);
				color::LABToRGB(L, a, b, r2, g2, b2);
				// The way back from Lab may miss by one step in a single channel, whereas the way
				// back from XYZ must hit exactly.
				EXPECT_LE(std::abs(r2 - R) + std::abs(g2 - G) + std::abs(b2 - B), 1) << R << " " << G << " " << B;
			}
	EXPECT_LT(worstXYZ, 1e-3);
	EXPECT_LT(worstLab, 1e-3);
	EXPECT_EQ(roundTripMisses, 0);
}

TEST(ColorValue, LabToXyzAndXyzToRgbAgreeWithDoublePrecision)
{
	double worstXYZ = 0;
	// Steps of 2.5 and 7.5 are exact in binary, so the loops really reach 100 and 127. Many of
	// these points lie outside sRGB.
	for (double L = 0; L <= 100; L += 2.5)
		for (double a = -128; a <= 127; a += 7.5)
			for (double b = -128; b <= 127; b += 7.5) {
				double X, Y, Z, eX, eY, eZ;
				color::LABToXYZ(L, a, b, X, Y, Z);
				Ref::lab_to_xyz(L, a, b, eX, eY, eZ);
				worstXYZ = std::max({ worstXYZ, std::fabs(X - eX), std::fabs(Y - eY), std::fabs(Z - eZ) });
				double L2, a2, b2;
				color::XYZToLAB(X, Y, Z, L2, a2, b2);
				EXPECT_NEAR(L2, L, 1e-3);
				EXPECT_NEAR(a2, a, 1e-3);
				EXPECT_NEAR(b2, b, 1e-3);

				// XYZ to RGB, unclamped: the float power may move a value that
				// sits within rounding of a half step, never more than one.
				double lr, lg, lb;
				// Starts from the tested X, Y, Z rather than eX, eY, eZ, so that only the error of
				// XYZToRGB is measured.
				Ref::xyz_to_linear(X, Y, Z, lr, lg, lb);
				SInt32 R, G, B;
				color::XYZToRGB(X, Y, Z, R, G, B);
				// floor(v + 0.5) also rounds negative channels to the nearest step, where a plain
				// cast would truncate towards zero.
				EXPECT_LE(std::fabs(R - std::floor(255 * Ref::gamma(lr) + 0.5)), 1);
				EXPECT_LE(std::fabs(G - std::floor(255 * Ref::gamma(lg) + 0.5)), 1);
				EXPECT_LE(std::fabs(B - std::floor(255 * Ref::gamma(lb) + 0.5)), 1);
			}
	EXPECT_LT(worstXYZ, 1e-3);
}

TEST(ColorValue, AnchorsAndOutOfGamut)
{
	double X, Y, Z;
	color::RGBToXYZ(255, 255, 255, X, Y, Z);
	EXPECT_NEAR(X, 95.05, 1e-9);
	EXPECT_NEAR(Y, 100.0, 1e-9);
	EXPECT_NEAR(Z, 108.9, 1e-9);
	SInt32 R, G, B;
	color::XYZToRGB(X, Y, Z, R, G, B);
	EXPECT_EQ(R, 255);
	EXPECT_EQ(G, 255);
	EXPECT_EQ(B, 255);

	double L, a, b;
	color::RGBToLAB(0, 0, 0, L, a, b);
	EXPECT_EQ(L, 0.0);
	EXPECT_EQ(a, 0.0);
	EXPECT_EQ(b, 0.0);
	color::RGBToLAB(255, 255, 255, L, a, b);
	// The rounded matrix gives white as 95.05 / 100 / 108.9, a hair off the
	// reference white 95.047 / 100 / 108.883.
	EXPECT_NEAR(L, 100.0, 1e-4);
	// Y is exactly 100, so fy is 1 and only the X and Z ratios remain: a is about 0.005 and b
	// about -0.010.
	EXPECT_NEAR(a, 500.0 * (std::cbrt(95.05 / 95.047) - 1.0), 1e-4);
	EXPECT_NEAR(b, 200.0 * (1.0 - std::cbrt(108.9 / 108.883)), 1e-4);

	// pure blue XYZ lies outside sRGB: red below 0, blue above 255
	color::XYZToRGB(0, 0, 100, R, G, B);
	EXPECT_EQ(R, -1643);  // floor(255 * 12.92 * -0.4986 + 0.5)
	EXPECT_GT(B, 255);
	color::LABToRGB(50, 120, -120, R, G, B);
	// It is enough that one channel leaves 0..255, which shows that the result is not clamped.
	EXPECT_TRUE(R > 255 || G < 0 || B > 255);
	// values no colour gives stay defined
	color::XYZToRGB(NAN, INFINITY, -INFINITY, R, G, B);
	// The NaN in X spreads into the red sum. Converting NaN to an integer is undefined in C++, so
	// the conversion has to catch it first, and 0 is the agreed result.
	EXPECT_EQ(R, 0);
}
