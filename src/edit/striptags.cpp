/*
 * Copies the text in one pass, deciding at each backslash or "<" how much to keep and how far to
 * jump.
 */
#include "edit/striptags.h"

#include "base/textconv.h"

namespace tvtextadjust {

std::string str_strip_tags(const std::string& s)
{
	std::string out;
	out.reserve(s.size());
	for (size_t i = 0; i < s.size();) {
		const char c = s[i];
		if (c == '\\') {
			// Both characters are consumed together, so an escaped "<" never opens a tag: "\<b>"
			// gives "<b>", while "\n" keeps its backslash.
			if (i + 1 >= s.size() || (s[i + 1] != '<' && s[i + 1] != '>'))
				out += c;
			if (i + 1 < s.size())
				out += s[i + 1];
			i += 2;
		} else if (c == '<' && is_tagged_char(s.c_str() + i)) {
			const size_t e = s.find('>', i);
			out.append(s, i, e == std::string::npos ? std::string::npos : e + 1 - i);
			i = e == std::string::npos ? s.size() : e + 1;
		} else if (c == '<') {
			const bool para = s.compare(i, 11, "<ParaStyle:") == 0 && !out.empty();
			// Text before the tag may already end in a line feed.
			if (para && out.back() != '\n')
				out += '\n';
			const size_t e = s.find('>', i);
			if (e == std::string::npos)
				break;
			i = e + 1;
			if (para && i < s.size() && (s[i] == '\n' || s[i] == '\r'))
				++i;
		} else {
			out += c;
			++i;
		}
	}
	return out;
}

}  // namespace tvtextadjust
