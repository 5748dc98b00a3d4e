/*
 * Builds CSS class names from style names. style_class_name adjusts colons, backslashes and dots
 * around a call to escape_style_name, which walks the UTF-8 bytes, keeps plain ASCII and escapes
 * other ASCII by mode. Most multi-byte characters pass through unchanged.
 */
#include "html/stylename_css.h"

#include <cstdio>

#include "html/css_tokens.h"

namespace html {

namespace {

// Four digits are a minimum width: a space gives 0x0020. The callers pass at most 0x200F, so buf
// has room to spare.
void append_hex(std::string& out, unsigned long code)
{
	char buf[16];
	std::snprintf(buf, sizeof buf, "0x%.4lX", code);
	out += buf;
}

bool is_plain(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

cstring escape_style_name(const cstring& name, bool forCSSDefinition, CSSEscapeMode mode)
{
	std::string out = "dovant_";
	const auto* p = reinterpret_cast<const unsigned char*>(name.data());
	const auto* const end = p + name.size();
	while (p < end && *p) {
		const unsigned char b = *p;
		if (b > 0x7E) {
			size_t len;
			if (b == 0x7F)
				len = 1;
			else if (b < 0xE0)
				len = 2;
			else if (b < 0xF0)
				len = 3;
			else if (b <= 0xF7)
				len = 4;
			else {
				++p;  // not a lead byte of any length
				continue;
			}
			// A sequence cut short by the end of the name is copied as it stands, so p[1] and p[2]
			// are never read past the end.
			if (static_cast<size_t>(end - p) < len) {
				out.append(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
				break;
			}
			unsigned long cp = 0;
			if (len == 3)
				cp = ((b & 0x0FUL) << 12) | ((p[1] & 0x3FUL) << 6) | (p[2] & 0x3FUL);
			// U+2000 to U+200F, various spaces and invisible marks, become hexadecimal in both
			// modes: E2 80 83 decodes to 0x2003 and is written "0x2003".
			if (len == 3 && cp >= 0x2000 && cp <= 0x200F)
				append_hex(out, cp);
			else
				out.append(reinterpret_cast<const char*>(p), len);
			p += len;
			continue;
		}
		++p;
		if (is_plain(b)) {
			out += static_cast<char>(b);
		} else if (mode == kCSSEscapeModeHex) {
			if (b == '&' && forCSSDefinition)
				out += '&';
			else if (b == '&')
				out += "&amp;";
			else
				append_hex(out, b);
		} else if (b == ' ') {
			// In a stylesheet the backslash makes the percent sign literal, so the selector \%20
			// matches the class %20.
			out += forCSSDefinition ? "\\%20" : "%20";
		} else if (b == '%') {
			out += forCSSDefinition ? "\\%25" : "%25";
		} else if (b == '&') {
			out += forCSSDefinition ? "&" : "&amp;";
		} else if (forCSSDefinition) {
			out += '\\';
			out += static_cast<char>(b);
		} else if (b == '<') {
			out += "&lt;";
		} else if (b == '>') {
			out += "&gt;";
		} else if (b == '"') {
			out += "&quot;";
		} else {
			out += static_cast<char>(b);
		}
	}
	return cstring(out);
}

cstring style_class_name(const cstring& styleName, CSSEscapeMode mode)
{
	std::string s = replace_all(styleName, ":", "myquangwpiuez");
	// Doubled backslashes are parked first, otherwise the next step would delete them along with
	// the single ones.
	s = replace_all(s, "\\\\", "myquyengwpiuez");
	s = replace_all(s, "\\", "");
	s = replace_all(s, "myquyengwpiuez", "\\");
	s = escape_style_name(cstring(s), true, mode);
	s = replace_all(s, "myquangwpiuez", "_");
	// In hexadecimal mode a dot has already become 0x002E, so this finds dots only in slash mode.
	return cstring(replace_all(s, ".", "_"));
}

}  // namespace html
