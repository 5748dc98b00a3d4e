#include "tables/rowsform.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rowsform {
namespace {

void put_count(std::string& out, size_t n)
{
	while (n >= 0x80) {
		out += static_cast<char>(static_cast<unsigned char>(n & 0x7F) | 0x80);
		n >>= 7;
	}
	out += static_cast<char>(n);
}

// The count at p (p past it); false when the form ends inside it or it does
// not fit a size_t.
bool take_count(const char*& p, const char* end, size_t& n)
{
	n = 0;
	for (unsigned shift = 0; p < end && shift < 64; shift += 7) {
		const auto b = static_cast<unsigned char>(*p++);
		n |= static_cast<size_t>(b & 0x7F) << shift;
		if (!(b & 0x80))
			return true;
	}
	return false;
}

// How many bytes a and b start with alike, up to n.
size_t shared_head(const char* a, const char* b, size_t n)
{
	size_t i = 0;
#if defined(__SSE2__)
	for (; i + 16 <= n; i += 16) {
		const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
		const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
		const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
		if (same != 0xFFFF)
			return i + static_cast<size_t>(__builtin_ctz(~same));
	}
#endif
	for (; i + 8 <= n; i += 8) {
		uint64_t x = 0, y = 0;
		std::memcpy(&x, a + i, 8);
		std::memcpy(&y, b + i, 8);
		if (x != y) {
			while (a[i] == b[i])
				++i;
			return i;
		}
	}
	while (i < n && a[i] == b[i])
		++i;
	return i;
}

}  // namespace

std::string make(std::string_view text, const std::vector<uint32_t>& cuts)
{
	std::string out;
	out.reserve(text.size() / 4 + 64);
	size_t prevAt = 0, prevLen = 0, at = 0;
	auto piece = [&](size_t end) {
		const size_t len = end - at;
		const size_t shared = shared_head(text.data() + at, text.data() + prevAt, std::min(len, prevLen));
		put_count(out, shared);
		put_count(out, len - shared);
		out.append(text.data() + at + shared, len - shared);
		prevAt = at;
		prevLen = len;
		at = end;
	};
	for (const uint32_t cut : cuts) {
		if (cut > at && cut < text.size())
			piece(cut);
	}
	piece(text.size());
	return out;
}

bool read(std::string_view form, size_t size, std::string& out)
{
	out.clear();
	out.reserve(size);
	const char* p = form.data();
	const char* const end = p + form.size();
	size_t prevAt = 0, prevLen = 0;
	while (p < end) {
		size_t shared = 0, fresh = 0;
		if (!take_count(p, end, shared) || !take_count(p, end, fresh) || shared > prevLen ||
			fresh > static_cast<size_t>(end - p) || fresh > size - out.size() || shared > size - out.size() - fresh) {
			out.clear();
			return false;
		}
		const size_t at = out.size();
		out.append(out, prevAt, shared);
		out.append(p, fresh);
		p += fresh;
		prevAt = at;
		prevLen = shared + fresh;
	}
	if (out.size() != size) {
		out.clear();
		return false;
	}
	return true;
}

}  // namespace rowsform
