// Fuzz target of the escapes by which the HTML export writes a document's
// names (any bytes as a name): the text for a CSS string holds no quote,
// "<", ">" or control character, the text for a CSS comment no "*" either,
// the class name in a selector only letters, digits, "-", "_", escapes and
// bytes above 0x7F, and each gives the name back when its escapes are read;
// the class name in an attribute holds no quote or angle bracket.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "html/htmlout.h"
#include "html/stylename_css.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& name, const std::string& text)
{
	std::fprintf(stderr, "%s: name \"%s\" written \"%s\"\n", what, name.c_str(), text.c_str());
	abort();
}

int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// The text with its escapes "\HH " read; a backslash without hex digits
// and blank makes the whole text wrong (a marker no name holds).
std::string unescaped(const std::string& t)
{
	std::string out;
	for (size_t i = 0; i < t.size(); ++i) {
		if (t[i] != '\\') {
			out += t[i];
			continue;
		}
		int v = 0;
		size_t j = i + 1;
		for (; j < t.size() && j < i + 3 && hex_value(t[j]) >= 0; ++j)
			v = v * 16 + hex_value(t[j]);
		if (j == i + 1 || j >= t.size() || t[j] != ' ')
			return std::string("\x01 bad escape");
		out += static_cast<char>(v);
		i = j;
	}
	return out;
}

bool holds_any(const std::string& t, const char* chars, bool controls)
{
	for (char c : t) {
		const auto u = static_cast<unsigned char>(c);
		if ((controls && (u < 0x20 || u == 0x7F)) || (u != 0 && std::strchr(chars, c)))
			return true;
	}
	return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string name(reinterpret_cast<const char*>(data), size);
	const std::string str = html::css_string_text(cstring(name));
	if (holds_any(str, "\"'<>", true) || unescaped(str) != name)
		fail("CSS string", name, str);
	const std::string comment = html::css_comment_text(cstring(name));
	if (holds_any(comment, "\"'<>*", true) || unescaped(comment) != name)
		fail("CSS comment", name, comment);
	const std::string ident = html::css_ident_text(cstring(name));
	for (char c : ident) {
		const auto u = static_cast<unsigned char>(c);
		if (!(u >= 0x80 || std::isalnum(u) || c == '-' || c == '_' || c == '\\' || c == ' '))
			fail("CSS class name", name, ident);
	}
	if (unescaped(ident) != name)
		fail("CSS class name read back", name, ident);
	const std::string attr = html::escape_text(html::style_class_name(cstring(name)));
	if (holds_any(attr, "\"'<>", false))
		fail("class attribute", name, attr);
	return 0;
}
