#pragma once
// The character table that links Mac Roman, Windows-1252 and Unicode, and the
// lookup tables derived from it.
//
// Row i (0 to 127) of `mac_win` describes the Mac Roman byte 0x80 + i; a row of
// zeros ends the table. The `unicode` column is Apple's Mac Roman mapping except
// that 0xF6, 0xF7 and 0xFA stand for the ASCII circumflex, tilde and apostrophe.
// `win` holds the Windows-1252 byte of the character Apple's mapping gives the
// Mac byte, valid where `win_defined`; Mac 0xDA (fraction slash) maps to the
// ASCII slash 0x2F.
//
// The derived tables are built once, on first use, and kept for the rest of the
// run; building them is thread-safe, reading them needs no lock.

#include <cstdint>
#include <map>

struct mac_win_ascii {
	uint8_t mac;
	uint8_t win;
	uint32_t unicode;
	bool mac_defined;
	bool win_defined;
};

extern const mac_win_ascii mac_win[129];

// Plain "less than" on two code points.
struct cmp_ulong {
	bool operator()(unsigned long a, unsigned long b) const { return a < b; }
};

// Code point to 8-bit byte.
typedef std::map<unsigned long, uint8_t, cmp_ulong> charmap;

// Windows byte that win_to_mac gives for a byte without a Mac Roman equivalent.
// It is the Mac byte of U+F8FF, which no Windows byte maps to.
constexpr unsigned char kNoMacChar = 0xF0;
// Mac to Windows result for a byte without a Windows equivalent (inverted '?').
constexpr unsigned char kNoWinChar = 0xBF;

// The Windows-1252 byte of a code point, as the conversions to that code page
// write it: below 0x80 and U+00A0 to U+00FE the code point itself, the 27
// characters the code page puts at 0x80 to 0x9F (the euro sign, the curly
// quotes, ...) their byte; everything else, the controls U+0080 to U+009F and
// U+00FF included, the inverted question mark 0xBF.
unsigned char win1252_byte(unsigned long cp);

// The derived lookup tables (built on the first call).
const unsigned char* mactowin_transition();
const unsigned char* wintomac_transition();
const charmap& unitomac_transition();
const charmap& unitowin_transition();
