#include "base/optquote.h"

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
