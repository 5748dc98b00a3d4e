// Base64 encoding and decoding.

#include "base/base64.h"

#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value 0..63 of every alphabet byte, -1 for all others.
struct decode_table {
	signed char v[256];
	constexpr decode_table() : v()
	{
		for (int i = 0; i < 256; ++i)
			v[i] = -1;
		for (int i = 0; i < 64; ++i)
			v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
	}
};

constexpr decode_table kDecode;

// The six bits of one character as an unsigned word; a byte outside the
// alphabet gives all bits set, which then spills into the neighbouring bits of
// the bytes it is part of.
inline unsigned int sextet(unsigned char c)
{
	return static_cast<unsigned int>(static_cast<int>(kDecode.v[c]));
}

}  // namespace

std::string Base64Encode(const unsigned char* bytes_to_encode, unsigned int in_len)
{
	std::string out;
	if (!bytes_to_encode || in_len == 0)
		return out;
	out.reserve((static_cast<size_t>(in_len) + 2) / 3 * 4);
	unsigned int i = 0;
	for (; i + 3 <= in_len; i += 3) {
		unsigned int n = (unsigned(bytes_to_encode[i]) << 16) | (unsigned(bytes_to_encode[i + 1]) << 8) |
			unsigned(bytes_to_encode[i + 2]);
		out += kAlphabet[(n >> 18) & 63];
		out += kAlphabet[(n >> 12) & 63];
		out += kAlphabet[(n >> 6) & 63];
		out += kAlphabet[n & 63];
	}
	unsigned int rest = in_len - i;
	if (rest) {
		unsigned int n = unsigned(bytes_to_encode[i]) << 16;
		if (rest == 2)
			n |= unsigned(bytes_to_encode[i + 1]) << 8;
		out += kAlphabet[(n >> 18) & 63];
		out += kAlphabet[(n >> 12) & 63];
		out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
		out += '=';
	}
	return out;
}

unsigned char* Base64Decode(const unsigned char* sString, unsigned int& len)
{
	unsigned int inLen = sString ? len : 0;
	// Every group of up to four characters gives at most as many bytes as it
	// has characters, so len bytes always suffice; one more holds the zero.
	unsigned char* out = new unsigned char[static_cast<size_t>(inLen) + 1];
	std::memset(out, 0, static_cast<size_t>(inLen) + 1);
	unsigned int o = 0;
	for (unsigned int i = 0; i < inLen; i += 4) {
		unsigned int left = inLen - i;
		unsigned int c0 = sextet(sString[i]);
		unsigned int c1 = left > 1 ? sextet(sString[i + 1]) : 0;
		out[o++] = static_cast<unsigned char>((c0 << 2) | ((c1 >> 4) & 0x03));
		if (left > 2) {
			if (sString[i + 2] == '=')
				break;
			unsigned int c2 = sextet(sString[i + 2]);
			out[o++] = static_cast<unsigned char>(((c1 & 0x0F) << 4) | ((c2 >> 2) & 0x0F));
			if (left > 3) {
				if (sString[i + 3] == '=')
					break;
				unsigned int c3 = sextet(sString[i + 3]);
				out[o++] = static_cast<unsigned char>(((c2 & 0x03) << 6) | (c3 & 0x3F));
			}
		}
	}
	len = o;
	return out;
}
