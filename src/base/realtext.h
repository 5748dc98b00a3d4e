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

// A plain decimal of at most 15 digits: its digits as a whole number and
// the power of ten of its fraction are exact doubles, and their quotient is
// rounded once, to the nearest double, as strtod rounds the decimal.
inline double short_decimal(const cstring& s, bool& done)
{
	static constexpr double kPowers[] = {
		1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
	constexpr int kMaxDigits = 15;
	const bool negative = s[0] == '-';
	unsigned long long digits = 0;
	int count = 0;
	int fraction = -1;  // the digits behind the '.' once it is passed
	for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
		if (s[i] == '.') {
			fraction = 0;
			continue;
		}
		if (++count > kMaxDigits) {
			done = false;
			return 0.0;
		}
		digits = digits * 10 + static_cast<unsigned long long>(s[i] - '0');
		if (fraction >= 0)
			++fraction;
	}
	done = true;
	const double d = static_cast<double>(digits) / kPowers[fraction < 0 ? 0 : fraction];
	return negative ? -d : d;
}

// "%lf" reading; 0 for a text that is no number.
inline double to_real(const cstring& s)
{
	if (is_plain_decimal(s)) {
		bool done = false;
		const double d = short_decimal(s, done);
		return done ? d : std::strtod(s.c_str(), nullptr);
	}
	double d = 0.0;
	return std::sscanf(s.c_str(), "%lf", &d) == 1 ? d : 0.0;
}
