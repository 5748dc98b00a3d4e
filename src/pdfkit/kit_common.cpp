#include "pdfkit/kit_common.h"

#include <charconv>
#include <cstring>
#include <cstdint>
#include <cmath>

namespace pdfkit {

void fail(int errnum, const std::string& message)
{
	throw kit_failure { errnum, message };
}

namespace {

// The decimal digits of n (one for 0).
int digit_count(uint64_t n)
{
	int d = 1;
	for (uint64_t bound = 10; n >= bound && d < 20; bound *= 10)
		++d;
	return d;
}

// The two digits of each number below 100, in turn.
struct digit_pairs {
	char c[200];
	constexpr digit_pairs() : c()
	{
		for (int i = 0; i < 100; ++i) {
			c[2 * i] = static_cast<char>('0' + i / 10);
			c[2 * i + 1] = static_cast<char>('0' + i % 10);
		}
	}
};
constexpr digit_pairs kPairs;

// Writes the two digits of r (below 100) in front of end.
char* put_pair(char* end, uint64_t r)
{
	end -= 2;
	std::memcpy(end, kPairs.c + 2 * r, 2);
	return end;
}

// Writes the digits of n in front of end, two at a time; answers where they
// begin.
char* put_digits(char* end, uint64_t n)
{
	while (n >= 100) {
		end = put_pair(end, n % 100);
		n /= 100;
	}
	if (n >= 10)
		return put_pair(end, n);
	*--end = static_cast<char>('0' + n);
	return end;
}

}  // namespace

char* write_num(char* out, double value, int decimals)
{
	if (!std::isfinite(value))
		value = 0;
	const double kLimit = 32767.0 * 1024.0;
	if (value > kLimit)
		value = kLimit;
	if (value < -kLimit)
		value = -kLimit;
	// Most numbers are written from their value scaled to an integer: only
	// a value that lies too near the middle between two outputs for the
	// scaling to tell goes the exact way.
	static const double kScale[] = { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 };
	// The clamped value and its scaled magnitude stay far below 2^63: their
	// whole parts are their conversions to integers.
	if (decimals >= 0 && decimals <= 6 && value == static_cast<double>(static_cast<int64_t>(value))) {
		// A whole number (the 0s and 1s of matrices, most sizes) is its digits.
		const uint64_t n = static_cast<uint64_t>(std::fabs(value));
		if (value < 0)
			*out++ = '-';
		char* end = out + digit_count(n);
		put_digits(end, n);
		return end;
	}
	if (decimals >= 0 && decimals <= 6) {
		const double scaled = std::fabs(value) * kScale[decimals];
		const double whole = static_cast<double>(static_cast<uint64_t>(scaled));
		const double frac = scaled - whole;
		if (std::fabs(frac - 0.5) > scaled * 1e-15 + 1e-9) {
			uint64_t n = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
			int d = decimals;
			// The decimals, trailing zeros dropped.
			while (d > 0 && n % 10 == 0) {
				n /= 10;
				--d;
			}
			// A value that rounds to 0 is written without its sign.
			if (value < 0 && n != 0)
				*out++ = '-';
			static const uint64_t kPow10[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
			const uint64_t intPart = n / kPow10[d];
			uint64_t fracPart = n - intPart * kPow10[d];
			char* end = out + digit_count(intPart) + (d > 0 ? 1 + d : 0);
			char* b = end;
			// The decimals, zeros after the point kept.
			int k = d;
			for (; k >= 2; k -= 2) {
				b = put_pair(b, fracPart % 100);
				fracPart /= 100;
			}
			if (k == 1)
				*--b = static_cast<char>('0' + fracPart);
			if (d > 0)
				*--b = '.';
			put_digits(b, intPart);
			return end;
		}
	}
	char buf[64];
	auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
	// The buffer holds any clamped value with up to 20 decimals.
	char* end = res.ptr;
	char* dot = nullptr;
	for (char* c = buf; c < end; ++c)
		if (*c == '.')
			dot = c;
	if (dot) {
		while (end > dot + 1 && end[-1] == '0')
			--end;
		if (end == dot + 1)
			end = dot;
	}
	std::string_view text(buf, static_cast<size_t>(end - buf));
	if (text == "-0")
		text = "0";
	std::memcpy(out, text.data(), text.size());
	return out + text.size();
}

void append_num(std::string& out, double value, int decimals)
{
	char buf[kNumChars];
	out.append(buf, static_cast<size_t>(write_num(buf, value, decimals) - buf));
}

std::string num(double value, int decimals)
{
	std::string out;
	append_num(out, value, decimals);
	return out;
}

std::string pdf_name(std::string_view text)
{
	std::string out = "/";
	append_escaped(out, text, '#', [](unsigned char c) {
		return c > 0x20 && c < 0x7F && c != '#' && c != '/' && c != '%' && c != '(' && c != ')' && c != '<' &&
			c != '>' && c != '[' && c != ']' && c != '{' && c != '}';
	});
	return out;
}

bool parse_number(std::string_view text, double& value)
{
	if (text.empty())
		return false;
	const char* b = text.data();
	const char* e = b + text.size();
	if (*b == '+')
		++b;
	if (b == e)
		return false;
	auto res = std::from_chars(b, e, value);
	return res.ec == std::errc() && res.ptr == e && std::isfinite(value);
}

namespace {

// Decodes one UTF-8 sequence at text[i]; answers the code point and moves i,
// or answers -1 (and moves i by one) for an invalid sequence.
long decode_utf8(std::string_view text, size_t& i)
{
	unsigned char c = text[i];
	if (c < 0x80) {
		++i;
		return c;
	}
	int len = 0;
	long cp = 0;
	if ((c & 0xE0) == 0xC0) {
		len = 2;
		cp = c & 0x1F;
	} else if ((c & 0xF0) == 0xE0) {
		len = 3;
		cp = c & 0x0F;
	} else if ((c & 0xF8) == 0xF0) {
		len = 4;
		cp = c & 0x07;
	} else {
		++i;
		return -1;
	}
	if (i + len > text.size()) {
		++i;
		return -1;
	}
	for (int k = 1; k < len; ++k) {
		unsigned char cc = text[i + k];
		if ((cc & 0xC0) != 0x80) {
			++i;
			return -1;
		}
		cp = (cp << 6) | (cc & 0x3F);
	}
	static const long kMin[5] = { 0, 0, 0x80, 0x800, 0x10000 };
	if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
		++i;
		return -1;
	}
	i += len;
	return cp;
}

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
const char32_t kCp1252High[32] = {
	0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
	0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
	0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
	0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char32_t cp1252_char(unsigned char c)
{
	if (c >= 0x80 && c < 0xA0) {
		char32_t u = kCp1252High[c - 0x80];
		return u ? u : 0xFFFD;
	}
	return c;
}

// Hands every character of the UTF-8 text to add: its code point and first
// byte, or -1 and the byte for a byte that starts no UTF-8 character (that
// byte alone is passed over).
template <typename Add>
void for_each_utf8(std::string_view text, Add add)
{
	size_t i = 0;
	while (i < text.size()) {
		const size_t at = i;
		const long cp = decode_utf8(text, i);
		add(cp, static_cast<unsigned char>(text[at]));
	}
}

}  // namespace

std::u32string cp1252_to_utf32(std::string_view text)
{
	std::u32string out;
	out.reserve(text.size());
	for (unsigned char c : text)
		out += cp1252_char(c);
	return out;
}

std::u32string utf8_to_utf32(std::string_view text)
{
	std::u32string out;
	out.reserve(text.size());
	for_each_utf8(text, [&out](long cp, unsigned char byte) {
		out += cp < 0 ? cp1252_char(byte) : static_cast<char32_t>(cp);
	});
	return out;
}

std::u16string utf8_to_utf16(std::string_view text)
{
	std::u16string out;
	out.reserve(text.size());
	for_each_utf8(text, [&out](long cp, unsigned char) {
		if (cp < 0)
			cp = 0xFFFD;
		if (cp >= 0x10000) {
			cp -= 0x10000;
			out += static_cast<char16_t>(0xD800 + (cp >> 10));
			out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
		} else {
			out += static_cast<char16_t>(cp);
		}
	});
	return out;
}

std::string utf32_to_utf8(std::u32string_view text)
{
	std::string out;
	for (char32_t c : text) {
		if (c < 0x80) {
			out += static_cast<char>(c);
		} else if (c < 0x800) {
			out += static_cast<char>(0xC0 | (c >> 6));
			out += static_cast<char>(0x80 | (c & 0x3F));
		} else if (c < 0x10000) {
			out += static_cast<char>(0xE0 | (c >> 12));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		} else {
			out += static_cast<char>(0xF0 | (c >> 18));
			out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
	}
	return out;
}

std::string utf16be_hex(std::u32string_view text)
{
	static const char* kHex = "0123456789ABCDEF";
	std::string out;
	auto unit = [&](unsigned u) {
		for (int shift = 12; shift >= 0; shift -= 4)
			out += kHex[(u >> shift) & 15];
	};
	for (char32_t c : text) {
		if (c >= 0x10000) {
			unsigned v = c - 0x10000;
			unit(0xD800 + (v >> 10));
			unit(0xDC00 + (v & 0x3FF));
		} else {
			unit(c);
		}
	}
	return out;
}

}  // namespace pdfkit
