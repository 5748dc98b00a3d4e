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
	if (braces_balance(s))
		return "{" + s + "}";
	if (s.find('"') == std::string::npos)
		return "\"" + s + "\"";
	if (s.find('\'') == std::string::npos)
		return "'" + s + "'";
	return cstring();
}

void append_fixed6(cstring& out, double v)
{
	// Room for the largest double in fixed notation with six decimals.
	char buf[320];
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
	static_cast<std::string&>(out).append(buf, r.ec == std::errc() ? r.ptr : buf);
}
