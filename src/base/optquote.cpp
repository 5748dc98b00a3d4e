#include "base/optquote.h"

#include <bit>
#include <charconv>
#include <cstdint>

bool braces_balance(const cstring& s)
{
	int depth = 0;
	for (char c : s) {
		if (c == '{')
			++depth;
		else if (c == '}' && --depth < 0)
			return false;
	}
	return depth == 0;
}

cstring quoted_value(const cstring& s)
{
	const char* ends = braces_balance(s) ? "{}" : s.find('"') == std::string::npos ? "\"\"" :
		s.find('\'') == std::string::npos ? "''" : nullptr;
	cstring out;
	if (!ends)
		return out;
	// Built in one piece: the option lists of every text run quote a name.
	std::string& o = out;
	o.reserve(s.size() + 2);
	o += ends[0];
	o += s;
	o += ends[1];
	return out;
}

void append_decimal(cstring& out, long long v)
{
	char buf[24];
	const auto r = std::to_chars(buf, buf + sizeof buf, v);
	// Appended by pointer and length: the pair of pointers would take the
	// string's general replace path.
	static_cast<std::string&>(out).append(buf, static_cast<size_t>(r.ptr - buf));
}

namespace {

__extension__ typedef unsigned __int128 wide_uint;

// The millionths of |v| (v = m * 2^e exactly), rounded to the nearest with
// ties to the even one, as a correctly rounded fixed formatting rounds them.
// Exact integer arithmetic: m < 2^53 and a million < 2^20, so m * 10^6 fits.
// Only for finite |v| below 2^43, where e is negative and the millionths
// fit in 64 bits.
unsigned long long millionths(uint64_t bits)
{
	const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7ff;
	const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
	const uint64_t m = exponent ? fraction | (uint64_t(1) << 52) : fraction;
	const unsigned shift = exponent ? 1075 - exponent : 1074;
	// Below 2^73 * 2^-75: less than half a millionth.
	if (shift >= 75)
		return 0;
	const wide_uint n = static_cast<wide_uint>(m) * 1000000u;
	const wide_uint half = wide_uint(1) << (shift - 1);
	const wide_uint rest = n & ((half << 1) - 1);
	unsigned long long q = static_cast<unsigned long long>(n >> shift);
	if (rest > half || (rest == half && (q & 1)))
		++q;
	return q;
}

} // namespace

void append_fixed6(cstring& out, double v)
{
	const uint64_t bits = std::bit_cast<uint64_t>(v);
	// +0.0, the size or cell of most values written, as it is.
	if (bits == 0) {
		static_cast<std::string&>(out).append("0.000000", 8);
		return;
	}
	if ((bits >> 52 & 0x7ff) < 1023 + 43) {
		// The integer part, the point and six digits, written by hand.
		const unsigned long long q = millionths(bits);
		char buf[32];
		char* p = buf;
		if (bits >> 63)
			*p++ = '-';
		p = std::to_chars(p, buf + 24, q / 1000000).ptr;
		*p++ = '.';
		unsigned d = static_cast<unsigned>(q % 1000000);
		for (int i = 5; i >= 0; --i, d /= 10)
			p[i] = static_cast<char>('0' + d % 10);
		static_cast<std::string&>(out).append(buf, static_cast<size_t>(p + 6 - buf));
		return;
	}
	// Room for the largest double in fixed notation with six decimals.
	char buf[320];
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
	static_cast<std::string&>(out).append(buf, r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0);
}
