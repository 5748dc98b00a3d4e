#include "base/texthelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kUpperDigits[] = "0123456789ABCDEF";
const char kLowerDigits[] = "0123456789abcdef";

bool unreserved(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
		c == '_' || c == '~';
}

}  // namespace

std::string hex_text(const unsigned char* bytes, size_t count, bool upper)
{
	const char* digits = upper ? kUpperDigits : kLowerDigits;
	std::string out;
	out.reserve(2 * count);
	for (size_t i = 0; i < count; ++i) {
		out += digits[bytes[i] >> 4];
		out += digits[bytes[i] & 15];
	}
	return out;
}

std::string replace_all(std::string_view text, std::string_view search, std::string_view repl)
{
	if (search.empty())
		return std::string(text);
	std::string out;
	out.reserve(text.size());
	size_t from = 0;
	for (size_t at; (at = text.find(search, from)) != std::string_view::npos; from = at + search.size())
		out.append(text, from, at - from).append(repl);
	out.append(text, from, std::string_view::npos);
	return out;
}

std::string escape_chars(std::string_view text, std::initializer_list<char_escape> escapes)
{
	std::string out;
	out.reserve(text.size());
	for (const char c : text) {
		const auto e = std::find_if(escapes.begin(), escapes.end(), [c](const char_escape& x) { return x.c == c; });
		if (e == escapes.end())
			out += c;
		else
			out += e->text;
	}
	return out;
}

std::string literal_escape(const std::string& value)
{
	std::string r;
	r.reserve(value.size());
	literal_escape(r, value);
	return r;
}

void literal_escape(std::string& out, std::string_view value)
{
	for (const char c : value) {
		const unsigned char u = static_cast<unsigned char>(c);
		if (c == '\\' || c == '"') {
			out += '\\';
			out += c;
		} else if (u < 32 || u == 127) {
			char b[8];
			std::snprintf(b, sizeof b, "\\x%02X", u);
			out += b;
		} else {
			out += c;
		}
	}
}

std::string percent_encode(const std::string& text, const char* keep)
{
	std::string out;
	out.reserve(text.size());
	for (unsigned char c : text) {
		if (unreserved(c) || (c && keep && std::strchr(keep, c))) {
			out += static_cast<char>(c);
		} else {
			out += '%';
			out += kUpperDigits[c >> 4];
			out += kUpperDigits[c & 15];
		}
	}
	return out;
}

std::string percent_decode(const std::string& text)
{
	std::string out;
	out.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		const int hi = text[i] == '%' && i + 2 < text.size() ? hex_value(static_cast<unsigned char>(text[i + 1])) : -1;
		const int lo = hi >= 0 ? hex_value(static_cast<unsigned char>(text[i + 2])) : -1;
		if (lo >= 0) {
			out += static_cast<char>(hi * 16 + lo);
			i += 2;
		} else {
			out += text[i];
		}
	}
	return out;
}

void copy_text_cut(char* dest, SInt64 size, const char* text, size_t length)
{
	if (!dest || size < 1)
		return;
	const size_t n = text ? std::min(length, static_cast<size_t>(size - 1)) : 0;
	if (n > 0)
		std::memcpy(dest, text, n);
	dest[n] = 0;
}

std::string vformat(const char* format, va_list args)
{
	va_list measure;
	va_copy(measure, args);
	const int n = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (n <= 0)
		return std::string();
	std::string out(static_cast<size_t>(n), '\0');
	va_list fill;
	va_copy(fill, args);
	std::vsnprintf(out.data(), out.size() + 1, format, fill);
	va_end(fill);
	return out;
}
