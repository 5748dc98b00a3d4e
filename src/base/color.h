#pragma once
// color: a small named RGB colour value with a record id (placeholder tag
// colours, SVG defaults, fractions of local text styles, note repair), its
// lighter and darker shades and its hexadecimal text; and the static
// conversions between 8-bit sRGB, CIE XYZ (0 to 100) and CIE L*a*b* under the
// D65 white point, without chromatic adaptation.
//
// Invariant: every constructor and move() keep each channel within 0..255.
//
// Precision: the powers 1/3, 3 and 1/2.4 are taken in single precision (the
// argument narrowed to float, the power in float, the result widened back),
// the power 2.4 of the sRGB companding in double. Results agree with a
// double-precision computation to about seven significant digits.
//
// Failure: nothing fails. XYZToRGB does not clamp: colours outside the sRGB
// gamut give channels below 0 or above 255.
//
// Threads: a plain value; the conversions touch no shared state.

#include "base/basetypes.h"
#include "base/cstring.h"

class color {
public:
	// ID 0, name "white", 255/255/255.
	color();
	// Channels above 255 become 255.
	color(SInt32 theID, unsigned short ir, unsigned short ig, unsigned short ib, const cstring& theName);
	color(const color& other) = default;
	color& operator=(const color& other) = default;

	// The channel as a fraction 0..1 (channel / 255).
	double red() const;
	double green() const;
	double blue() const;

	// A copy shifted by percent of the scale: the same step,
	// trunc(255 * percent / 100), added to all three channels and clamped.
	// Raising a near-white colour (all channels >= 245) or lowering a
	// near-black one (all channels <= 10) goes the other way instead.
	color move(double percent) const;
	// move(-percent).
	color darken(double percent) const;
	// "#rrggbb" in lower-case hex digits.
	cstring hexstr() const;

	// 8-bit sRGB to XYZ on a 0..100 scale.
	static void RGBToXYZ(const SInt32& R, const SInt32& G, const SInt32& B, double& X, double& Y, double& Z);
	// XYZ (0..100) to sRGB, each channel floor(255 * c + 0.5), not clamped.
	static void XYZToRGB(const double& X, const double& Y, const double& Z, SInt32& R, SInt32& G, SInt32& B);
	// XYZ to L*a*b* with the reference white 95.047 / 100 / 108.883.
	static void XYZToLAB(const double& X, const double& Y, const double& Z, double& L, double& a, double& b);
	static void LABToXYZ(const double& L, const double& a, const double& b, double& X, double& Y, double& Z);
	static void RGBToLAB(const SInt32& R, const SInt32& G, const SInt32& B, double& L, double& a, double& b);
	static void LABToRGB(const double& L, const double& a, const double& b, SInt32& R, SInt32& G, SInt32& B);

	SInt64 ID;
	cstring name;
	unsigned short r;
	unsigned short g;
	unsigned short b;
};
