#include "base/optquote.h"

#include <charconv>

bool braces_balance(const cstring& s)
{
	int depth = 0;
	for (char c : s) {
		if (c == '{')
			++depth;
		else if (c == '}' && --depth < 0)
			return false;
	}
	return depth == 0;
}

cstring quoted_value(const cstring& s)
{
	const char* ends = braces_balance(s) ? "{}" : s.find('"') == std::string::npos ? "\"\"" :
		s.find('\'') == std::string::npos ? "''" : nullptr;
	cstring out;
	if (!ends)
		return out;
	// Built in one piece: the option lists of every text run quote a name.
	std::string& o = out;
	o.reserve(s.size() + 2);
	o += ends[0];
	o += s;
	o += ends[1];
	return out;
}

void append_decimal(cstring& out, long long v)
{
	char buf[24];
	const auto r = std::to_chars(buf, buf + sizeof buf, v);
	static_cast<std::string&>(out).append(buf, r.ptr);
}

void append_fixed6(cstring& out, double v)
{
	// Room for the largest double in fixed notation with six decimals.
	char buf[320];
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
	static_cast<std::string&>(out).append(buf, r.ec == std::errc() ? r.ptr : buf);
}
