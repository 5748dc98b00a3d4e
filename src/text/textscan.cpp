/*
 * Searches a text for substrings and tags, and keeps byte tables that tell whether a search is
 * worth making. find_text moves from single tries to ever smaller blocks, handing one position
 * from stage to stage so that no place is skipped. byte_screen is filled by fill_all, or by
 * look_for and look_behind; after that replaced only sets entries, so a clear entry still rules
 * out a pattern of the list. The other functions keep no state.
 */
#include "text/textscan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textscan {

size_t find_text(std::string_view s, std::string_view needle, size_t from)
{
	constexpr int kFewTries = 8;
	const size_t m = needle.size();
	const size_t n = s.size();
	// A one-byte needle has no second byte to screen by, and in the other cases n - m could wrap
	// or at start behind the last place; the library search answers them all.
	if (m < 2 || from > n || n - from < m)
		return s.find(needle, from);
	const char* const p = s.data();
	const char first = needle[0];
	const char second = needle[1];
	// Leaves the first byte unchecked: the caller must have compared it, and at must not exceed n
	// - m.
	auto matches = [&](size_t at) {
		return p[at + 1] == second && std::memcmp(p + at + 2, needle.data() + 2, m - 2) == 0;
	};
	size_t at = from;
	for (int tries = 0; tries < kFewTries; ++tries) {
		// Only starts with room for the whole needle count: with n = 10 and m = 3 the first call
		// covers places 0 to 7.
		const void* hit = std::memchr(p + at, first, n - m + 1 - at);
		if (!hit)
			return std::string_view::npos;
		at = static_cast<size_t>(static_cast<const char*>(hit) - p);
		if (matches(at))
			return at;
		if (++at > n - m)
			return std::string_view::npos;
	}
#if defined(__SSE2__)
	{
		const __m128i firsts = _mm_set1_epi8(first);
		const __m128i seconds = _mm_set1_epi8(second);
		auto pairs = [&](size_t from) {
			const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
			const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + 1));
			return _mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, seconds));
		};
		// Bit k of marks stands where both bytes stand at from + k and
		// from + k + 1; the lowest is the earliest place.
		auto first_match = [&](size_t from, __m128i both) {
			for (unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(both)); marks != 0; marks &= marks - 1) {
				const size_t k = static_cast<size_t>(std::countr_zero(marks));
				if (matches(from + k))
					return from + k;
			}
			return std::string_view::npos;
		};
		// Sixty-four places a step, gone through by sixteen where one holds
		// both bytes (a text dense with tags has few such places).
		for (; at + m - 1 + 64 <= n; at += 64) {
			// The loop bound keeps the last start, at + 63, a full needle away from the end. As m
			// is at least 2, byte at + 64, the last one loaded, is inside too.
			const __m128i q[4] = {pairs(at), pairs(at + 16), pairs(at + 32), pairs(at + 48)};
			if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(q[0], q[1]), _mm_or_si128(q[2], q[3]))) == 0)
				continue;
			for (size_t j = 0; j < 4; ++j) {
				if (const size_t hit = first_match(at + 16 * j, q[j]); hit != std::string_view::npos)
					return hit;
			}
		}
		for (; at + m - 1 + 16 <= n; at += 16) {
			if (const size_t hit = first_match(at, pairs(at)); hit != std::string_view::npos)
				return hit;
		}
	}
#endif
	// The lowest bits of a loaded word must be its earliest byte, or countr_zero would not find
	// the first place.
	if constexpr (std::endian::native == std::endian::little) {
		constexpr uint64_t kOnes = 0x0101010101010101ull;
		constexpr uint64_t kHighs = kOnes * 0x80;
		const uint64_t firsts = kOnes * static_cast<unsigned char>(first);
		const uint64_t seconds = kOnes * static_cast<unsigned char>(second);
		// Every byte where both stand is marked (a few others may be: they
		// fail the comparison); the lowest mark is the earliest place.
		for (; at + m - 1 + 8 <= n; at += 8) {
			uint64_t a;
			uint64_t b;
			std::memcpy(&a, p + at, 8);
			std::memcpy(&b, p + at + 1, 8);
			const uint64_t z = (a ^ firsts) | (b ^ seconds);
			for (uint64_t marks = (z - kOnes) & ~z & kHighs; marks != 0; marks &= marks - 1) {
				const size_t k = static_cast<size_t>(std::countr_zero(marks)) / 8;
				// The first byte is compared again because the subtraction can borrow out of a
				// zero byte and mark a 0x01 behind it. For the needle "<=x" in "<==x", place 1 is
				// marked that way and matches alone would accept it.
				if (p[at + k] == first && matches(at + k))
					return at + k;
			}
		}
	}
	return s.find(needle, at);
}

bool holds_text_from_end(std::string_view s, std::string_view needle)
{
	if (needle.size() > s.size())
		return false;
	if (needle.empty())
		return true;
	// end is one past the last start still to try; setting it to a failed place excludes that
	// place, so the loop shrinks to 0.
	for (size_t end = s.size() - needle.size() + 1; end > 0;) {
		const void* hit = memrchr(s.data(), needle[0], end);
		if (!hit)
			return false;
		const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - s.data());
		if (s.substr(at, needle.size()) == needle)
			return true;
		end = at;
	}
	return false;
}

void byte_screen::replaced(std::string_view to)
{
	for (size_t i = 0; i < to.size(); ++i) {
		fAny[static_cast<unsigned char>(to[i])] = true;
		if (const int b = bracket(to[i]); b >= 0 && i + 1 < to.size())
			fAfter[b][static_cast<unsigned char>(to[i + 1])] = true;
	}
	// What follows a doubled bracket is not followed through a replacement.
	for (bool(&after)[256] : fAfterDouble)
		std::fill(std::begin(after), std::end(after), true);
	// Covers the seams with the surrounding text. For "<b>", a "<" in front may now be followed by
	// "<", and since the replacement ends with ">", any byte may follow ">".
	for (int b = 0; b < 2; ++b) {
		if (to.empty() || bracket(to.back()) == b)
			std::fill(std::begin(fAfter[b]), std::end(fAfter[b]), true);
		else
			fAfter[b][static_cast<unsigned char>(to[0])] = true;
	}
}

void byte_screen::fill_all(const std::string& s)
{
	for (const char c : s)
		fAny[static_cast<unsigned char>(c)] = true;
	look_behind(s, 0);
	look_behind(s, 1);
}

void byte_screen::look_for(const std::string& s, char* firsts, size_t count)
{
	const char* const base = s.c_str();
	const size_t n = s.size();
	for (size_t i = 0; count > 0 && i < n; ++i) {
		i += std::strcspn(base + i, firsts);
		if (i >= n)
			break;
		const char c = base[i];
		// strcspn also stops at a NUL inside the text; the loop steps over it and goes on.
		if (c == '\0')
			continue;
		fAny[static_cast<unsigned char>(c)] = true;
		char* const hit = static_cast<char*>(std::memchr(firsts, c, count));
		// Drops the found byte so the scan no longer stops at it. The terminating NUL moves along:
		// "abc" without "b" becomes "ac".
		std::memmove(hit, hit + 1, static_cast<size_t>(firsts + count - hit));
		--count;
	}
}

void byte_screen::look_behind(const std::string& s, int b)
{
	constexpr int kNearTries = 8;  // brackets close one behind the other
	constexpr ptrdiff_t kNear = 64;
	const char c = kBrackets[b];
	const char* const begin = s.data();
	const char* const end = begin + s.size();
	const char* at = static_cast<const char*>(std::memchr(begin, c, s.size()));
	if (at)
		fAny[static_cast<unsigned char>(c)] = true;
	auto mark = [&](const char* hit) {
		fAfter[b][static_cast<unsigned char>(hit[1])] = true;
		// In "<<T" the first bracket records "T" behind the doubled one, the second records "T"
		// behind a single one.
		if (hit[1] == c && hit + 2 != end)
			fAfterDouble[b][static_cast<unsigned char>(hit[2])] = true;
	};
	int near = 0;
	for (const char* last = at; at && at + 1 != end && near < kNearTries;) {
		mark(at);
		last = at;
		at = static_cast<const char*>(std::memchr(at + 1, c, static_cast<size_t>(end - at - 1)));
		// Counts close gaps in a row; a gap of 64 or more starts over. The bracket at which the
		// loop stops is not marked yet, so the next stage begins with it.
		near = at && at - last < kNear ? near + 1 : 0;
	}
#if defined(__SSE2__)
	// Where the bracket is frequent (the tags of a table), sixteen places a
	// step, each with a byte behind it.
	if (at) {
		const __m128i brackets = _mm_set1_epi8(c);
		for (; end - at > 16; at += 16) {
			const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
			for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, brackets))); hits != 0;
				hits &= hits - 1)
				mark(at + std::countr_zero(hits));
		}
		// Between 1 and 16 bytes remain and at need not be a bracket, so the search includes at
		// itself.
		at = static_cast<const char*>(std::memchr(at, c, static_cast<size_t>(end - at)));
	}
#endif
	for (; at && at + 1 != end;
		at = static_cast<const char*>(std::memchr(at + 1, c, static_cast<size_t>(end - at - 1))))
		mark(at);
}

std::optional<bool> tag_text_starts_with(std::string_view name, std::string_view value, std::string_view prefix)
{
	if (prefix.empty())
		return true;
	if (prefix[0] != '<')
		return false;
	prefix.remove_prefix(1);
	// The prefix ends within the name, so the value does not matter.
	if (prefix.size() <= name.size())
		return name.starts_with(prefix);
	if (!prefix.starts_with(name))
		return false;
	prefix.remove_prefix(name.size());
	if (prefix[0] != ':')
		return false;
	prefix.remove_prefix(1);
	// A shorter value leaves the prefix to its end and the closing bracket.
	if (value.size() < prefix.size())
		return std::nullopt;
	// With name "b" and value "12", the prefix "<b:1" gives true, while "<b:123" has already
	// returned nullopt above.
	for (size_t i = 0; i < prefix.size(); ++i) {
		const unsigned char c = static_cast<unsigned char>(value[i]);
		if (c == 0 || c >= 0x80 || c == '<' || c == '>' || c == '\\')
			return std::nullopt;
	}
	return value.starts_with(prefix);
}

std::vector<std::pair<size_t, size_t>> table_spans(const std::string& s)
{
	std::vector<std::pair<size_t, size_t>> spans;
	int depth = 0;
	size_t start = 0;
	// An end tag in front of the first start is passed over; from then on the shared beginning
	// finds both kinds in one pass.
	for (size_t at = s.find("<TableStart:"); at != std::string::npos; at = s.find("<Table", at + 1)) {
		if (starts(s, at, "<TableStart:")) {
			if (depth++ == 0)
				start = at;
		} else if (depth > 0 && starts(s, at, "<TableEnd:")) {
			// Nested tables take depth through 1, 2, 1, 0 and give one span, closed at the outer
			// end tag.
			if (--depth == 0) {
				const size_t close = s.find('>', at);
				spans.emplace_back(start, close == std::string::npos ? s.size() : close + 1);
			}
		}
	}
	if (depth > 0)
		spans.emplace_back(start, s.size());
	return spans;
}

size_t hyperlink_tag_end(const std::string& s, size_t at, size_t headLen)
{
	int depth = 1;
	size_t i = at + headLen;
	for (; i < s.size() && depth > 0; ++i) {
		// Together with the loop's own step this passes the escaped byte. A backslash at the very
		// end takes i beyond the size, but depth is then still positive and npos is returned.
		if (s[i] == '\\')
			++i;
		else if (s[i] == '<')
			++depth;
		else if (s[i] == '>')
			--depth;
	}
	return depth > 0 ? std::string::npos : i;
}

}  // namespace textscan
