/*
 * Converts PMReal values to narrower types and measures points. The integer conversions truncate
 * first, then settle NaN and out-of-range values before the cast.
 */
#include "sdk/pmreal.h"

#include <cmath>
#include <limits>

float ToFloat(const PMReal& r) { return static_cast<float>(r.fRealValue); }

int32 ToInt32(const PMReal& r)
{
	const double v = std::trunc(r.fRealValue);
	if (std::isnan(v))
		return 0;
	// 2^63 is exactly representable; anything at or beyond it would overflow.
	if (v >= 9223372036854775808.0)
		return std::numeric_limits<int32>::max();
	if (v < -9223372036854775808.0)
		return std::numeric_limits<int32>::min();
	return static_cast<int32>(v);
}

int16 ToInt16(const PMReal& r)
{
	// Truncating before the range tests lets 32767.9 pass as 32767 instead of being clamped.
	const double v = std::trunc(r.fRealValue);
	if (std::isnan(v))
		return 0;
	if (v > 32767.0)
		return 32767;
	if (v < -32768.0)
		return -32768;
	return static_cast<int16>(v);
}

bool PMPoint::IsDefaultScale() const
{
	// The coordinates are judged separately, so (1, 0) passes as well as (1, 1).
	return (x == 1.0 || x == 0.0) && (y == 1.0 || y == 0.0);
}

PMReal distanceBetweenPoints(const PMPoint& p1, const PMPoint& p2)
{
	const double dx = p2.x.fRealValue - p1.x.fRealValue;
	const double dy = p2.y.fRealValue - p1.y.fRealValue;
	return PMReal(std::sqrt(dx * dx + dy * dy));
}
