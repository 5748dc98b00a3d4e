#pragma once
// UTF-8 text eight bytes at a time: the walks over a story's text take a
// stretch of plain ASCII in one step instead of a byte at a step.
//
// The caller makes sure the bytes read are there; nothing is allocated.

#include <cstdint>
#include <cstring>

namespace utf8words {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The eight bytes from p on, as one word.
inline uint64_t word_at(const char* p)
{
	uint64_t w;
	std::memcpy(&w, p, sizeof w);
	return w;
}

// Whether the eight bytes from p on are all ASCII (eight characters).
inline bool ascii8(const char* p) { return (word_at(p) & kHighBits) == 0; }

// Whether the thirty-two bytes from p on are all ASCII (four words tested
// together).
inline bool ascii32(const char* p)
{
	return ((word_at(p) | word_at(p + 8) | word_at(p + 16) | word_at(p + 24)) & kHighBits) == 0;
}

// How many of the eight bytes from p on continue a sequence (high bit set,
// the one below it clear): the marks moved to the low bit of each byte are
// summed into the top byte by one multiplication (no count instruction is
// assumed).
inline int continuing8(const char* p)
{
	const uint64_t w = word_at(p);
	const uint64_t marks = (w & ~(w << 1) & kHighBits) >> 7;
	return static_cast<int>((marks * 0x0101010101010101ull) >> 56);
}

// Whether any of the eight bytes of w is zero.
inline bool has_zero_byte(uint64_t w) { return ((w - 0x0101010101010101ull) & ~w & kHighBits) != 0; }

// Whether each of the eight bytes from p on differs from the byte behind it
// (nine bytes are read).
inline bool no_repeat8(const char* p) { return !has_zero_byte(word_at(p) ^ word_at(p + 1)); }

}  // namespace utf8words
