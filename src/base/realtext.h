#pragma once
// Reading a real number from text as the "%lf" scan reads it, with a
// shortcut for the plain decimals most values are.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "base/cstring.h"

// Whether s is a plain decimal: an optional '-', digits, and at most one
// '.' with digits on both sides. strtod reads such a text exactly as the
// "%lf" scan does.
inline bool is_plain_decimal(const cstring& s)
{
	size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
	const size_t first = i;
	while (i < s.size() && s[i] >= '0' && s[i] <= '9')
		++i;
	if (i == first)
		return false;
	if (i == s.size())
		return true;
	if (s[i] != '.')
		return false;
	const size_t fraction = ++i;
	while (i < s.size() && s[i] >= '0' && s[i] <= '9')
		++i;
	return i > fraction && i == s.size();
}

// "%lf" reading; 0 for a text that is no number.
inline double to_real(const cstring& s)
{
	if (is_plain_decimal(s))
		return std::strtod(s.c_str(), nullptr);
	double d = 0.0;
	return std::sscanf(s.c_str(), "%lf", &d) == 1 ? d : 0.0;
}
