// color: shades, colour text and the sRGB / XYZ / L*a*b* conversions.

#include "base/color.h"

#include <cmath>

namespace {

// The D65 reference white on the 0..100 scale.
constexpr double kWhiteX = 95.047;
constexpr double kWhiteY = 100.0;
constexpr double kWhiteZ = 108.883;

// Takes the wide signed sum so that a negative value is still negative when tested; narrowed
// first, -5 would become 65531 and clamp to 255 instead of 0.
unsigned short clamp_channel(SInt64 v)
{
	return static_cast<unsigned short>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The single-precision power the stored colour values were computed with.
double powf_wide(double base, double exponent)
{
	return static_cast<double>(std::pow(static_cast<float>(base), static_cast<float>(exponent)));
}

double lab_f(double t)
{
	// The straight line replaces the cube root near 0, and both give about 0.2069 at the
	// threshold, so the curve has no jump. At t = 0 it yields 16/116, which makes L exactly the 0
	// of black.
	return t > 0.008856 ? powf_wide(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

double lab_finv(double f)
{
	double f3 = powf_wide(f, 3.0);
	// The threshold applies to the cube, not to f: 0.5 gives 0.125 and is kept, while 0.1 gives
	// 0.001 and takes the line, ending near -0.0049.
	return f3 > 0.008856 ? f3 : (f - 16.0 / 116.0) / 7.787;
}

double expand(SInt32 v)
{
	double c = static_cast<double>(v) / 255.0;
	// The threshold lies at about 10.3 of 255, so channels up to 10 take the linear part. Negative
	// input does too, which keeps a negative base away from pow.
	c = c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
	return c * 100.0;
}

SInt32 compress(double c)
{
	// Negative channels stay on the linear branch, since a fractional power of them would be NaN:
	// -0.01 becomes -0.1292 and ends as -33.
	c = c > 0.0031308 ? 1.055 * powf_wide(c, 1.0 / 2.4) - 0.055 : 12.92 * c;
	double v = std::floor(255.0 * c + 0.5);
	// Out-of-gamut values pass unclamped; only values no colour can give
	// (NaN, infinities, beyond 32 bits) are held at the ends so that the
	// conversion to an integer stays defined.
	return saturated_int32(v);
}

}  // namespace

color::color() : ID(0), name("white"), r(255), g(255), b(255) {}

color::color(SInt32 theID, unsigned short ir, unsigned short ig, unsigned short ib, const cstring& theName)
	: ID(theID), name(theName), r(ir > 255 ? 255 : ir), g(ig > 255 ? 255 : ig), b(ib > 255 ? 255 : ib)
{
}

double color::red() const
{
	return r / 255.0;
}

double color::green() const
{
	return g / 255.0;
}

double color::blue() const
{
	return b / 255.0;
}

color color::move(double percent) const
{
	color c(*this);
	// The turn keeps a shade distinguishable at the ends of the scale: white moved by 10 gets step
	// -25 and becomes 230, where clamping alone would leave it at 255.
	if (percent > 0 && r >= 245 && g >= 245 && b >= 245)
		percent = -percent;
	else if (percent < 0 && r <= 10 && g <= 10 && b <= 10)
		percent = -percent;
	// std::trunc first: a huge percent must not overflow the integer.
	double stepReal = std::trunc(255.0 * percent / 100.0);
	if (std::isnan(stepReal))
		stepReal = 0;
	// Beyond 255 either way every channel is already at an end, so this bound changes no result;
	// it only keeps the cast defined for huge or infinite values.
	SInt64 step = stepReal > 1000.0 ? 1000 : (stepReal < -1000.0 ? -1000 : static_cast<SInt64>(stepReal));
	c.r = clamp_channel(SInt64(r) + step);
	c.g = clamp_channel(SInt64(g) + step);
	c.b = clamp_channel(SInt64(b) + step);
	return c;
}

color color::darken(double percent) const
{
	// The turn in move applies here too: black darkened by 10 comes out as 25/25/25.
	return move(-percent);
}

cstring color::hexstr() const
{
	// The width 2 is a minimum, so the six digits rest on channels of at most 255; 9 is written as
	// 09.
	return cstring(nullptr, "#%02x%02x%02x", unsigned(r), unsigned(g), unsigned(b));
}

void color::RGBToXYZ(const SInt32& R, const SInt32& G, const SInt32& B, double& X, double& Y, double& Z)
{
	double cr = expand(R), cg = expand(G), cb = expand(B);
	// The Y weights sum to 1, so white gives Y = 100; X and Z come to 95.05 and 108.9, close to
	// the reference white, which leaves a and b of greys near 0.
	X = cr * 0.4124 + cg * 0.3576 + cb * 0.1805;
	Y = cr * 0.2126 + cg * 0.7152 + cb * 0.0722;
	Z = cr * 0.0193 + cg * 0.1192 + cb * 0.9505;
}

void color::XYZToRGB(const double& X, const double& Y, const double& Z, SInt32& R, SInt32& G, SInt32& B)
{
	double x = X / 100.0, y = Y / 100.0, z = Z / 100.0;
	double cr = x * 3.2406 + y * -1.5372 + z * -0.4986;
	double cg = x * -0.9689 + y * 1.8758 + z * 0.0415;
	double cb = x * 0.0557 + y * -0.204 + z * 1.057;
	R = compress(cr);
	G = compress(cg);
	B = compress(cb);
}

void color::XYZToLAB(const double& X, const double& Y, const double& Z, double& L, double& a, double& b)
{
	double fx = lab_f(X / kWhiteX), fy = lab_f(Y / kWhiteY), fz = lab_f(Z / kWhiteZ);
	L = 116.0 * fy - 16.0;
	a = 500.0 * (fx - fy);
	b = 200.0 * (fy - fz);
}

void color::LABToXYZ(const double& L, const double& a, const double& b, double& X, double& Y, double& Z)
{
	// Solved for fy first, because a and b are stored as differences from it.
	double fy = (L + 16.0) / 116.0;
	double fx = a / 500.0 + fy;
	double fz = fy - b / 200.0;
	X = kWhiteX * lab_finv(fx);
	Y = kWhiteY * lab_finv(fy);
	Z = kWhiteZ * lab_finv(fz);
}

void color::RGBToLAB(const SInt32& R, const SInt32& G, const SInt32& B, double& L, double& a, double& b)
{
	double X, Y, Z;
	RGBToXYZ(R, G, B, X, Y, Z);
	XYZToLAB(X, Y, Z, L, a, b);
}

void color::LABToRGB(const double& L, const double& a, const double& b, SInt32& R, SInt32& G, SInt32& B)
{
	double X, Y, Z;
	LABToXYZ(L, a, b, X, Y, Z);
	XYZToRGB(X, Y, Z, R, G, B);
}
