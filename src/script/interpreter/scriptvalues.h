#pragma once
// Inside the interpreter: the single-float bits of values, text numbers,
// type tests and the guard of the nesting depth, shared by its files.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripterrors.h"

namespace script {

inline int64_t fbits(float f)
{
	uint32_t u;
	memcpy(&u, &f, 4);
	return static_cast<int64_t>(u);
}

inline float ffrom(int64_t v)
{
	const uint32_t u = static_cast<uint32_t>(v);
	float f;
	memcpy(&f, &u, 4);
	return f;
}

// A float cut toward zero to an integer; NaN gives 0, values beyond the
// range the nearest end.
inline int64_t float_to_int(float f)
{
	if (f != f)
		return 0;
	if (f >= 9.2233720e18f)
		return INT64_MAX;
	if (f <= -9.2233720e18f)
		return INT64_MIN;
	return static_cast<int64_t>(f);
}

inline float parse_float(const std::string& s)
{
	float f = 0;
	const char* b = s.c_str();
	while (*b == ' ' || *b == '\t')
		++b;
	std::from_chars(b, s.c_str() + s.size(), f);
	return f;
}

inline bool is_text_type(uint8_t t) { return t == char_ || t == string_ || t == cstring_; }

struct cinterpreter::depth_guard {
	cinterpreter& ip;
	explicit depth_guard(cinterpreter& i) : ip(i)
	{
		if (++ip.fDepth > ip.fMaxDepth)
			ip.error(MEMERR, "nesting too deep");
	}
	~depth_guard() { --ip.fDepth; }
};

}  // namespace script
