#pragma once
// A rectangle as "left top right bottom" with %g numbers, for comparisons
// in tests.

#include <cstdio>
#include <string>

#include "sdk/pmrect.h"

inline std::string rect_text(const PMRect_& r)
{
	char text[96];
	std::snprintf(text, sizeof(text), "%g %g %g %g", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
		ToDouble(r.bottom));
	return text;
}
