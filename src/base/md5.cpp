#include "base/md5.h"

#include <cstring>

namespace {

// The sine table of RFC 1321, section 3.4: T[i] = floor(2^32 * |sin(i + 1)|).
const uint32_t kSine[64] = {
	0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
	0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
	0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
	0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
	0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
	0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
	0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
	0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
	0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
	0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
	0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
	0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
	0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
	0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
	0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
	0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Per-round rotation amounts, four per round.
const int kShift[4][4] = {
	{ 7, 12, 17, 22 },
	{ 5, 9, 14, 20 },
	{ 4, 11, 16, 23 },
	{ 6, 10, 15, 21 },
};

inline uint32_t rotl(uint32_t x, int n)
{
	return (x << n) | (x >> (32 - n));
}

// One 64-byte block into A to D. The words are read least significant byte
// first whatever the host's byte order.
void process_block(md5_state_s* pms, const unsigned char* block)
{
	uint32_t x[16];
	for (int i = 0; i < 16; ++i) {
		const unsigned char* p = block + 4 * i;
		x[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
	}

	uint32_t a = pms->abcd[0], b = pms->abcd[1], c = pms->abcd[2], d = pms->abcd[3];
	for (int i = 0; i < 64; ++i) {
		int round = i / 16;
		uint32_t f;
		int k;
		switch (round) {
		case 0:
			f = (b & c) | (~b & d);
			k = i;
			break;
		case 1:
			f = (b & d) | (c & ~d);
			k = (5 * i + 1) % 16;
			break;
		case 2:
			f = b ^ c ^ d;
			k = (3 * i + 5) % 16;
			break;
		default:
			f = c ^ (b | ~d);
			k = (7 * i) % 16;
			break;
		}
		uint32_t t = d;
		d = c;
		c = b;
		b = b + rotl(a + f + x[k] + kSine[i], kShift[round][i % 4]);
		a = t;
	}
	pms->abcd[0] += a;
	pms->abcd[1] += b;
	pms->abcd[2] += c;
	pms->abcd[3] += d;
}

}  // namespace

void md5_init(md5_state_s* pms)
{
	pms->count[0] = pms->count[1] = 0;
	pms->abcd[0] = 0x67452301;
	pms->abcd[1] = 0xefcdab89;
	pms->abcd[2] = 0x98badcfe;
	pms->abcd[3] = 0x10325476;
	std::memset(pms->buf, 0, sizeof pms->buf);
}

void md5_append(md5_state_s* pms, const void* data, int nbytes)
{
	if (nbytes <= 0 || !data)
		return;
	const unsigned char* p = static_cast<const unsigned char*>(data);
	size_t left = size_t(nbytes);
	// Bytes already waiting in buf: the bit count modulo 512, in bytes.
	size_t offset = (pms->count[0] >> 3) & 63;

	// The bit count is 64 bits wide across two words; nbytes < 2^31, so its
	// bit count fits in 34 bits and the carry into the high word is exact.
	uint64_t bits = uint64_t(nbytes) << 3;
	uint32_t low = pms->count[0] + uint32_t(bits);
	pms->count[1] += uint32_t(bits >> 32) + (low < pms->count[0] ? 1 : 0);
	pms->count[0] = low;

	if (offset) {
		size_t take = 64 - offset < left ? 64 - offset : left;
		std::memcpy(pms->buf + offset, p, take);
		if (offset + take < 64)
			return;
		p += take;
		left -= take;
		process_block(pms, pms->buf);
	}
	for (; left >= 64; p += 64, left -= 64)
		process_block(pms, p);
	if (left)
		std::memcpy(pms->buf, p, left);
}

void md5_finish(md5_state_s* pms, unsigned char digest[16])
{
	static const unsigned char pad[64] = { 0x80 };
	unsigned char length[8];
	for (int i = 0; i < 8; ++i)
		length[i] = (unsigned char)(pms->count[i >> 2] >> ((i & 3) * 8));

	// Pad to 56 bytes modulo 64, then the 64-bit bit count of the message
	// (taken before padding), least significant byte first.
	size_t offset = (pms->count[0] >> 3) & 63;
	size_t padlen = offset < 56 ? 56 - offset : 120 - offset;
	md5_append(pms, pad, int(padlen));
	md5_append(pms, length, 8);

	for (int i = 0; i < 16; ++i)
		digest[i] = (unsigned char)(pms->abcd[i >> 2] >> ((i & 3) * 8));
}
