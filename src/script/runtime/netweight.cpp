#include "script/runtime/netweight.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/cregex.h"
#include "base/textconv.h"
#include "edit/typografics.h"
#include "settings/stringkeys.h"

namespace text {

namespace {

const char* const kParaTag = "<ParaStyle:";
const char* const kParaMarker = "___PARA_BLOP___";
const char* const kBreakMarker = "___PARA_BLUBB___";

const cregex& para_exp()
{
	static const cregex exp("<ParaStyle:(<0x[0-9A-F]{4,4}>|\\\\>|\\\\<|[^<>])*>");
	return exp;
}

const cregex& para_exp_x()
{
	static const cregex exp("(\\r)?(\\n)?___PARA_BLOP___");
	return exp;
}

// Every escape "<0x" code ">" of the table by its plain text, one pass a
// row, in table order.
struct escape_row {
	unsigned code;
	const char* with;
};

void replace_rows(cstring& s, const escape_row* rows, size_t n)
{
	char form[16];
	for (size_t i = 0; i < n; ++i) {
		std::snprintf(form, sizeof form, "<0x%.4X>", rows[i].code);
		s.replace_all(form, rows[i].with);
	}
}

const escape_row kWhitespaces[] = {
	{0x2000, " "}, {0x2001, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
	{0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "}, {0x200B, " "}, {0x200C, " "}, {0x200D, " "},
	{0x200E, " "}, {0x200F, " "},
};
const escape_row kHyphens[] = {
	{0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2016, "-"},
};

// The next occurrence of literal after c that no backslash stands before.
size_t next_unescaped(const std::string& s, const char* literal, size_t c)
{
	size_t next = s.find(literal, c + 1);
	while (next != std::string::npos && s[next - 1] == '\\')
		next = s.find(literal, next + 1);
	return next;
}

// Where a search of exp from offset from finds its first match (false for
// none). Every match of the two expressions contains the literal, at most
// `before` bytes after its start, and no other occurrence of it unless a
// backslash stands before that one (an escaped bracket of a paragraph tag):
// so only the text from each occurrence of the literal to the next unescaped
// one is handed to the expression. Each byte is searched a bounded number of
// times, which keeps a text of many tags linear (the expression library
// checks the whole subject it is given on every call).
bool find_match(const cregex& exp, const std::string& s, size_t from, const char* literal, size_t before,
	size_t& at, size_t& len)
{
	const size_t n = std::strlen(literal);
	for (size_t c = s.find(literal, from); c != std::string::npos;) {
		const size_t next = next_unescaped(s, literal, c);
		const size_t start = c - std::min(before, c - from);
		const size_t end = next == std::string::npos ? s.size() : std::max(next, c + n);
		int mlen = 0;
		const int m = exp.search(cstring(s.substr(start, end - start)), mlen, 0);
		if (m >= 0 && mlen > 0) {
			at = start + static_cast<size_t>(m);
			len = static_cast<size_t>(mlen);
			return true;
		}
		c = next;
	}
	return false;
}

// Replaces every match of exp from offset from on by with, each search
// starting where the previous match began. Neither replacement can start a
// new match, so searching the original behind each match is the same; the
// result is built in one pass.
void replace_matches(cstring& s, const cregex& exp, size_t from, const char* literal, size_t before,
	const char* with)
{
	const std::string& text = s;
	size_t at = 0, len = 0;
	if (!find_match(exp, text, from, literal, before, at, len))
		return;
	std::string out;
	size_t rest = 0;
	do {
		out.append(text, rest, at - rest);
		out += with;
		rest = at + len;
	} while (find_match(exp, text, rest, literal, before, at, len));
	out.append(text, rest, std::string::npos);
	static_cast<std::string&>(s) = std::move(out);
}

}  // namespace

cstring get_netweight_string(const cstring& str, bool doConvertUnitgas, bool replace_typos)
{
	const cstring start = str.empty() ? kZeroWidthSpace : str;
	const char* tagged = s_UTF8Str2TaggedText(start.c_str());
	cstring s = tagged ? cstring(tagged) : cstring();
	size_t first = 0, len = 0;
	const bool found = find_match(para_exp(), s, 0, kParaTag, 0, first, len);
	if (found && first == 4)
		static_cast<std::string&>(s).erase(4, len);
	if (found)
		replace_matches(s, para_exp(), first, kParaTag, 0, kParaMarker);
	s = s.TaggedTextToPlainText(doConvertUnitgas);
	if (replace_typos) {
		s.replace_all("<0x000A>", "\n");
		s.replace_all("<0x000D>", "\r");
		s.replace_all("<000A>", "\n");
		s.replace_all("<000D>", "\r");
		s.replace_all("\\00D", "\n");
		s.replace_all("\\00A", "\r");
		replace_typografic_escapes(s);
		replace_rows(s, kWhitespaces, std::size(kWhitespaces));
		replace_rows(s, kHyphens, std::size(kHyphens));
	}
	replace_matches(s, para_exp_x(), 0, kParaMarker, 2, kBreakMarker);
	s.replace_all(kBreakMarker, "\r");
	return s;
}

int compare_netweight_strings(const cstring& ivalue, const cstring& idoctext, int maxlen)
{
	const cstring doc = get_netweight_string(idoctext, false, true);
	const cstring value = get_netweight_string(ivalue, false, true);
	if (maxlen > 0)
		return std::strncmp(doc.c_str(), value.c_str(), static_cast<size_t>(maxlen));
	return std::strcmp(doc.c_str(), value.c_str());
}

}  // namespace text
