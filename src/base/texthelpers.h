#pragma once
// Small text helpers used across the program: decimal and hexadecimal digits, the
// percent-encoding of URLs and form values, the escaped literals of
// generated script text, the copy of a text into a
// fixed character array and the replacement of single bytes by a table. The PDF kit keeps its own (it includes nothing
// outside itself).

#include <cstdarg>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/basetypes.h"

// Each byte of text that a row of the table names (row.ch) replaced by
// replacement(row), the other bytes kept; text is left alone, not copied,
// when no byte is named.
template <typename Text, typename Row, std::size_t N, typename Replacement>
void replace_bytes(Text& text, const Row (&rows)[N], Replacement replacement)
{
	const auto row_of = [&](char c) -> const Row* {
		for (const Row& r : rows) {
			if (static_cast<unsigned char>(r.ch) == static_cast<unsigned char>(c))
				return &r;
		}
		return nullptr;
	};
	bool named = false;
	for (char c : text) {
		if (row_of(c)) {
			named = true;
			break;
		}
	}
	if (!named)
		return;
	Text out;
	out.reserve(text.size() + 64);
	for (char c : text) {
		if (const Row* r = row_of(c))
			out += replacement(*r);
		else
			out += c;
	}
	text = out;
}

// True for the ASCII digits "0" to "9".
inline bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit (either case); -1 for any other byte.
// (Inline: the readers of escapes ask it for every byte they look at.)
inline int hex_value(unsigned char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	// Only 'A' to 'F' and 'a' to 'f' fall on 'a' to 'f' with the case bit set.
	const unsigned char lower = static_cast<unsigned char>(c | 0x20);
	if (lower >= 'a' && lower <= 'f')
		return lower - 'a' + 10;
	return -1;
}

// Two hexadecimal digits per byte, upper or lower case ("0A1F" / "0a1f").
std::string hex_text(const unsigned char* bytes, size_t count, bool upper);

// Every byte but the ASCII letters and digits, "-._~" and those of keep
// becomes "%" and two upper-case hexadecimal digits.
std::string percent_encode(const std::string& text, const char* keep = "");

// One character and the text that stands for it in an escaped text.
struct char_escape {
	char c;
	const char* text;
};

// text with every character that escapes names replaced by its text (the
// first entry of a character counts); every other byte stays as it is.
std::string escape_chars(std::string_view text, std::initializer_list<char_escape> escapes);

// text with every search replaced by repl, left to right, going on behind
// each match (a replacement is never searched again); an empty search
// replaces nothing. Linear in the length of the text.
std::string replace_all(std::string_view text, std::string_view search, std::string_view repl);

// Every "%" followed by two hexadecimal digits (either case) becomes the byte
// they give; every other byte, a lone "%" included, stays as it is.
std::string percent_decode(const std::string& text);

// The value written between double quotes in generated script text:
// backslashes doubled, quotes escaped, control bytes (and DEL) as \xHH, so
// that the script reads back every byte as it was.
std::string literal_escape(const std::string& value);
// The same literal appended to out (no text of its own made).
void literal_escape(std::string& out, std::string_view value);

// The text printf makes of format and args, whole (a zero byte it makes
// stays in); empty when the formatter refuses it. args is read through a
// copy, so the caller's list is left as it was.
std::string vformat(const char* format, va_list args);

// Copies the length bytes at text into the character array dest of size
// bytes: at most size - 1 of them and a terminating zero. Nothing is written
// when size < 1.
void copy_text_cut(char* dest, SInt64 size, const char* text, size_t length);
inline void copy_text_cut(char* dest, SInt64 size, const std::string& text)
{
	copy_text_cut(dest, size, text.data(), text.size());
}

// The first of n places where a and b differ (how many bytes they start
// with alike); n for none.
size_t first_difference(const char* a, const char* b, size_t n);
