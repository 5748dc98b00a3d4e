/*
 * Writes and reads lists kept as one text: append and list_of build on quoted, while names and
 * member step through one shared scanner set-up, so both readers split a text alike.
 */
#include "tables/tablelists.h"

namespace tablelists {

cscanner scanner(const cstring& text)
{
	return cscanner(text, nullptr, true, cscanner::cplus, true, false, true, false);
}

std::vector<cstring> names(const cstring& list)
{
	std::vector<cstring> out;
	cscanner sc = scanner(list);
	while (sc.yylex(true, true) != cscanner::eof_)
		out.push_back(sc.yytext);
	return out;
}

bool member(const cstring& list, const cstring& name)
{
	// Compares whole decoded tokens, so "ab" is not found in a list holding only "abc".
	cscanner sc = scanner(list);
	while (sc.yylex(true, true) != cscanner::eof_)
		if (sc.yytext == name)
			return true;
	return false;
}

cstring quoted(const cstring& name)
{
	std::string out = "\"";
	for (char c : static_cast<const std::string&>(name)) {
		if (c == '"' || c == '\\')
			out += c;
		out += c;
	}
	out += '"';
	return cstring(out);
}

void append(cstring& list, const cstring& name)
{
	// An empty name still adds a pair of quotes, so the next name gets its blank.
	if (!list.empty())
		list += " ";
	list += quoted(name);
}

cstring list_of(const std::vector<cstring>& names)
{
	cstring list;
	for (const cstring& n : names)
		append(list, n);
	return list;
}

cstring escaped(const cstring& text)
{
	const std::string& s = text;
	if (s.find('\\') == std::string::npos)
		return text;
	std::string out;
	out.reserve(s.size() + 8);
	for (char c : s) {
		if (c == '\\')
			out += c;
		out += c;
	}
	return cstring(out);
}

cstring cut_utf8(const cstring& text, size_t maxBytes)
{
	const std::string& s = text;
	if (s.size() <= maxBytes)
		return text;
	// s[n] is the first byte dropped, and it exists because s is longer than maxBytes. Bytes 61 C3
	// A9 cut to 2 step back from A9 to C3, leaving 61.
	size_t n = maxBytes;
	// Back over the continuation bytes of a character the cut would split.
	while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
		--n;
	return cstring(s.substr(0, n));
}

}  // namespace tablelists
