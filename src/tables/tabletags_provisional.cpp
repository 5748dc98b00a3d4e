// provisional: p2import replaces this file (the flattening of table tags
// belongs to the tagged-text import, which calls the table reader).

#include <string>

#include "tables/tabletags.h"
#include "text/ctextmodel.h"

namespace {

// Puts ">" after every "<" head whose following text matches the digit
// groups of shape (a run of digits after each separator) and which is
// followed by "<".
void close_after_numbers(std::string& s, const std::string& head, const std::string& seps)
{
	for (size_t at = s.find(head); at != std::string::npos; at = s.find(head, at + 1)) {
		size_t i = at + head.size();
		bool ok = true;
		for (size_t k = 0; k <= seps.size() && ok; ++k) {
			if (k > 0) {
				ok = i < s.size() && s[i] == seps[k - 1];
				++i;
			}
			const size_t digits = i;
			while (ok && i < s.size() && s[i] >= '0' && s[i] <= '9')
				++i;
			ok = ok && i > digits;
		}
		if (ok && i < s.size() && s[i] == '<')
			s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), '>');
	}
}

// ">>" + head + a character of [0-9a-zA-Z:] loses its first ">".
void drop_double_before(std::string& s, const std::string& head)
{
	const std::string pat = ">>" + head;
	for (size_t at = s.find(pat); at != std::string::npos; at = s.find(pat, at + 1)) {
		const size_t next = at + pat.size();
		const char c = next < s.size() ? s[next] : '\0';
		if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':')
			s.erase(at, 1);
	}
}

}  // namespace

// provisional: p2import replaces this (ctextmodel::transform_table_tags).
void tables_provisional_flatten(cstring& txt)
{
	std::string s = txt;
	if (s.find("<TableStart:") == std::string::npos || s.find("<TableEnd:>") == std::string::npos)
		return;
	close_after_numbers(s, "<TableStart:", ",::");
	close_after_numbers(s, "<CellStart:", ",");
	cstring out(s);
	out.replace_all(">><ColStart:<tColAttrWidth:", "><ColStart:><tColAttrWidth:");
	out.replace_all(">><ColStart:", "><ColStart:");
	out.replace_all("<ColStart:<", "<ColStart:><");
	out.replace_all(">><RowStart:<tRowAttrHeight", "><RowStart:><tRowAttrHeight");
	out.replace_all("<RowStart:<tRowAttrHeight", "<RowStart:><tRowAttrHeight");
	out.replace_all(">><CellStyle:", "><CellStyle:");
	out.replace_all(">><ParaStyle:", "><ParaStyle:");
	out.replace_all(">><CellEnd:>", "><CellEnd:>");
	s = out;
	drop_double_before(s, "c");
	drop_double_before(s, "p");
	txt = cstring(s);
}
