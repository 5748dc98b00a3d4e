#pragma once
// kit_linebreak.h: where a text flow may break its lines, and the Unicode
// normalisation of flow text with the byte positions kept.
//
// Line breaks follow the Unicode line breaking algorithm (UAX #14) as ICU
// implements it, including dictionary breaks for Thai and similar scripts.
// A soft hyphen allows a break after it (the flow shows a hyphen there);
// with soft hyphens switched off that break is taken away.
//
// Ownership: plain values. Failure: never; when ICU cannot run, only the
// mandatory breaks and the breaks after blanks are given.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

enum breakkind : uint8_t {
	kNoBreak = 0,     // no line break before this character
	kMayBreak = 1,    // a line may break before this character
	kMustBreak = 2    // a line must break before this character (after a line end)
};

// One entry per character of text plus one for the end: entry i says whether
// a line may or must break before character i. Entry 0 is kNoBreak.
// softHyphens false removes the breaks that follow U+00AD.
// The entries go into out (its storage reused).
void line_breaks(std::u32string_view text, bool softHyphens, std::vector<uint8_t>& out);

// True for the characters that end a line: LF, CR, VT, FF, NEL, U+2028, U+2029.
bool is_line_end(char32_t c);
// True for the line ends that also end a paragraph (all but VT and U+2028).
bool is_paragraph_end(char32_t c);

// text normalised as a whole (form 1 NFC, 2 NFD, 3 NFKC, any other but 0
// NFKD; 0 leaves it); text as it was when ICU fails.
std::u32string normalize_text(const std::u32string& text, int form);

// Normalises text (form 1 NFC, 2 NFD, 3 NFKC, 4 NFKD; 0 leaves it). ends[i]
// is the byte position just behind character i in the caller's input; the
// characters a normalised segment gives all take the end of that segment, so
// a caller that counts placed bytes never counts half a segment.
void normalize_with_ends(std::u32string& text, std::vector<uint32_t>& ends, int form);

}  // namespace pdfkit
