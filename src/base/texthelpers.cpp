#include "base/texthelpers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

size_t first_difference(const char* a, const char* b, size_t n)
{
	constexpr size_t kBlock = 64;
	size_t at = 0;
#if defined(__SSE2__)
	// Sixteen bytes at a step, four steps a block: a mask bit per equal
	// byte, the first clear one the first difference.
	const auto equal16 = [&](size_t i) {
		const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
		const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
		return _mm_cmpeq_epi8(x, y);
	};
	for (; n - at >= kBlock; at += kBlock) {
		const __m128i e0 = equal16(at), e1 = equal16(at + 16), e2 = equal16(at + 32), e3 = equal16(at + 48);
		if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) != 0xFFFF)
			break;
	}
	for (; n - at >= 16; at += 16) {
		const auto same = static_cast<unsigned>(_mm_movemask_epi8(equal16(at)));
		if (same != 0xFFFF)
			return at + static_cast<size_t>(std::countr_zero(~same));
	}
#else
	// Equal blocks passed as the library compares them, many bytes at a
	// step; in the block that differs, eight bytes at a time.
	while (n - at >= kBlock && std::memcmp(a + at, b + at, kBlock) == 0)
		at += kBlock;
#endif
	for (; at + 8 <= n; at += 8) {
		uint64_t x, y;
		std::memcpy(&x, a + at, 8);
		std::memcpy(&y, b + at, 8);
		if (x != y) {
			const uint64_t d = x ^ y;
			const int bit = std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
			return at + static_cast<size_t>(bit) / 8;
		}
	}
	for (; at < n; ++at)
		if (a[at] != b[at])
			return at;
	return n;
}
