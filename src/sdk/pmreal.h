#pragma once
// PMReal and PMPoint: the real number and the point of the layout SDK.
//
// PMReal wraps one double. Its comparison operators are tolerant: values that
// differ by less than kPMRealEpsilon (1e-8) are equal, and the ordering
// operators compare against the other value moved by the tolerance (the bound
// b - eps or b + eps is formed first, then compared). A NaN operand makes ==,
// <, >, <= and >= false and != true. Arithmetic is plain double arithmetic
// without checks (division by zero gives the IEEE result). Code that needs
// exact comparisons compares ToDouble values.
//
// PMPoint is (x, y) with tolerant equality. x grows to the right, y downward.
//
// Both are plain values, copied freely; nothing fails.

#include <cmath>

#include "sdk/sdktypes.h"

constexpr double kPMRealEpsilon = 1e-8;

class PMReal {
public:
	double fRealValue = 0.0;

	constexpr PMReal() = default;
	constexpr PMReal(double v) : fRealValue(v) {}
	constexpr PMReal(const PMReal&) = default;
	constexpr PMReal& operator=(const PMReal&) = default;

	PMReal operator-() const { return PMReal(-fRealValue); }
	PMReal& operator+=(const PMReal& o)
	{
		fRealValue += o.fRealValue;
		return *this;
	}
	PMReal& operator-=(const PMReal& o)
	{
		fRealValue -= o.fRealValue;
		return *this;
	}
	PMReal& operator*=(const PMReal& o)
	{
		fRealValue *= o.fRealValue;
		return *this;
	}
	PMReal& operator/=(const PMReal& o)
	{
		fRealValue /= o.fRealValue;
		return *this;
	}
};

inline PMReal operator+(const PMReal& a, const PMReal& b) { return PMReal(a.fRealValue + b.fRealValue); }
inline PMReal operator-(const PMReal& a, const PMReal& b) { return PMReal(a.fRealValue - b.fRealValue); }
inline PMReal operator*(const PMReal& a, const PMReal& b) { return PMReal(a.fRealValue * b.fRealValue); }
inline PMReal operator/(const PMReal& a, const PMReal& b) { return PMReal(a.fRealValue / b.fRealValue); }

inline bool operator==(const PMReal& a, const PMReal& b)
{
	return std::fabs(a.fRealValue - b.fRealValue) < kPMRealEpsilon;
}
inline bool operator!=(const PMReal& a, const PMReal& b) { return !(a == b); }
// The bound is formed first as its own double and then compared, so that the
// rounding of b +/- eps is the one every caller sees.
inline bool operator<(const PMReal& a, const PMReal& b)
{
	const double bound = b.fRealValue - kPMRealEpsilon;
	return a.fRealValue < bound;
}
inline bool operator>(const PMReal& a, const PMReal& b)
{
	const double bound = b.fRealValue + kPMRealEpsilon;
	return a.fRealValue > bound;
}
inline bool operator<=(const PMReal& a, const PMReal& b)
{
	const double bound = b.fRealValue + kPMRealEpsilon;
	return a.fRealValue <= bound;
}
inline bool operator>=(const PMReal& a, const PMReal& b)
{
	const double bound = b.fRealValue - kPMRealEpsilon;
	return a.fRealValue >= bound;
}

inline double ToDouble(const PMReal& r) { return r.fRealValue; }
// Rounded to single precision.
float ToFloat(const PMReal& r);
// Truncated toward zero. NaN gives 0; values beyond the integer range give
// the nearest representable value (the conversion itself would be undefined).
int32 ToInt32(const PMReal& r);
int16 ToInt16(const PMReal& r);

class PMPoint {
public:
	PMReal x;
	PMReal y;

	constexpr PMPoint() = default;
	constexpr PMPoint(const PMReal& xv, const PMReal& yv) : x(xv), y(yv) {}
	constexpr PMPoint(const PMPoint&) = default;
	constexpr PMPoint& operator=(const PMPoint&) = default;

	PMReal& X() { return x; }
	const PMReal& X() const { return x; }
	PMReal& Y() { return y; }
	const PMReal& Y() const { return y; }
	void X(const PMReal& v) { x = v; }
	void Y(const PMReal& v) { y = v; }

	PMPoint& operator+=(const PMPoint& p)
	{
		x += p.x;
		y += p.y;
		return *this;
	}
	PMPoint& operator-=(const PMPoint& p)
	{
		x -= p.x;
		y -= p.y;
		return *this;
	}

	// True when each coordinate equals 1 or 0 (tolerant).
	bool IsDefaultScale() const;
};

inline constexpr PMPoint kZeroPoint{};

inline bool operator==(const PMPoint& a, const PMPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const PMPoint& a, const PMPoint& b) { return a.x != b.x || a.y != b.y; }
inline PMPoint operator+(const PMPoint& a, const PMPoint& b) { return PMPoint(a.x + b.x, a.y + b.y); }
inline PMPoint operator-(const PMPoint& a, const PMPoint& b) { return PMPoint(a.x - b.x, a.y - b.y); }
inline PMPoint operator*(const PMPoint& a, const PMPoint& b) { return PMPoint(a.x * b.x, a.y * b.y); }
inline PMPoint operator-(const PMPoint& p) { return PMPoint(-p.x, -p.y); }

// The Euclidean distance of two points.
PMReal distanceBetweenPoints(const PMPoint& p1, const PMPoint& p2);
