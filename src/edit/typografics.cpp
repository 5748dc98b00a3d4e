/*
 * Runs fixed replacement lists over one string in place, with a full replace_all pass for each
 * row. kDirect holds the UTF-8 bytes of marks, while kEscaped holds code points whose escape text
 * is printed at run time. replace_typografics uses both lists, replace_typografic_escapes only the
 * second, and replace_whitespaces counts through a range instead.
 */
#include "edit/typografics.h"

#include <cstdio>
#include <iterator>

namespace text {

namespace {

// Characters written directly, in the order they are replaced.
const char* const kDirect[][2] = {
	{"\xE2\x80\x9E", "\""}, {"\xE2\x80\x9C", "\""}, {"\xE2\x80\x9D", "\""}, {"\xE2\x80\x9A", "'"},
	{"\xE2\x80\x98", "'"}, {"\xE2\x80\x99", "'"}, {"\xC2\xAB", "\""}, {"\xC2\xBB", "\""},
	{"\xE2\x80\xB9", "'"}, {"\xE2\x80\xBA", "'"}, {"\xE2\x9D\xAE", "'"}, {"\xE2\x9D\xAF", "'"},
	{"\xE2\x9D\x9B", "'"}, {"\xE2\x9D\x9C", "'"}, {"\xE2\x9D\x9D", "\""}, {"\xE2\x9D\x9E", "\""},
};

// Code points written as escapes, in the order they are replaced.
struct escaped {
	unsigned code;
	const char* with;
};
// A multiple prime becomes that many apostrophes, not a quotation mark: U+2033 gives two, U+2057
// four.
const escaped kEscaped[] = {
	{0x2018, "'"}, {0x2019, "'"}, {0x201A, "'"}, {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""},
	{0x201E, "\""}, {0x201F, "\""}, {0x275B, "'"}, {0x275C, "'"}, {0x275D, "\""}, {0x275E, "\""},
	{0x2039, "'"}, {0x203A, "'"}, {0x276E, "'"}, {0x276F, "'"}, {0x2032, "'"}, {0x2033, "''"},
	{0x2034, "'''"}, {0x2057, "''''"}, {0x2035, "'"}, {0x2036, "''"}, {0x2037, "'''"}, {0x301D, "\""},
	{0x301E, "\""}, {0x301F, "\""}, {0xFF02, "\""},
};

// Both escape forms of code, the short one first.
void replace_escapes(cstring& str, unsigned code, const char* with)
{
	// The longest text from the list, "<0xFF02>", takes 9 bytes with its terminator.
	char form[16];
	snprintf(form, sizeof form, "<%.4X>", code);
	str.replace_all(form, with);
	snprintf(form, sizeof form, "<0x%.4X>", code);
	str.replace_all(form, with);
}

}  // namespace

void replace_typografics(cstring& str)
{
	for (const auto& d : kDirect)
		str.replace_all(d[0], d[1]);
	for (const escaped& e : kEscaped)
		replace_escapes(str, e.code, e.with);
}

void replace_typografic_escapes(cstring& str)
{
	char form[16];
	for (const escaped& e : kEscaped) {
		snprintf(form, sizeof form, "<0x%.4X>", e.code);
		str.replace_all(form, e.with);
	}
}

void replace_whitespaces(cstring& str)
{
	// Both ends are included. The zero-width and direction marks U+200B to U+200F thus become a
	// real blank too.
	for (unsigned code = 0x2000; code <= 0x200F; ++code)
		replace_escapes(str, code, " ");
}

}  // namespace text
