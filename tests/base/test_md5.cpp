// MD5 core: RFC 1321 test suite, block-boundary lengths and feeding in chunks.
// Expected digests beyond the RFC's own list come from python3 hashlib.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/md5.h"

namespace {

// Feeds data in pieces of at most chunk bytes, the last one shorter: 65 bytes with chunk 64 go in
// as 64, then 1. chunk must not be 0, or pos would never advance. Empty data skips the loop, so
// the digest comes from init and finish alone.
std::string hex_digest(const std::string& data, size_t chunk)
{
	md5_state_s st;
	md5_init(&st);
	for (size_t pos = 0; pos < data.size(); pos += chunk) {
		size_t n = std::min(chunk, data.size() - pos);
		// The count is an int; n never exceeds chunk, whose largest value here, 1 << 30, still
		// fits.
		md5_append(&st, data.data() + pos, int(n));
	}
	unsigned char d[16];
	md5_finish(&st, d);
	static const char* digits = "0123456789abcdef";
	std::string out;
	for (unsigned char b : d) {
		// High half first, so 0x0c gives "0c" with its leading zero kept.
		out += digits[b >> 4];
		out += digits[b & 15];
	}
	return out;
}

// 5 * 256 = 1280 bytes, exactly 20 blocks of 64.
std::string all_bytes_five_times()
{
	std::string s;
	for (int r = 0; r < 5; ++r)
		for (int b = 0; b < 256; ++b)
			s += char(b);
	return s;
}

}  // namespace

TEST(Md5, KnownDigestsInAnyChunks)
{
	struct Row {
		std::string data;
		const char* digest;
	};
	// MD5 padding adds one byte and an 8-byte length: 55 + 9 = 64 fills one block, 56 spills into
	// a second; 119 and 120 repeat that edge one block later.
	const std::vector<Row> rows = {
		// RFC 1321, appendix A.5
		{ "", "d41d8cd98f00b204e9800998ecf8427e" },
		{ "a", "0cc175b9c0f1b6a831c399e269772661" },
		{ "abc", "900150983cd24fb0d6963f7d28e17f72" },
		{ "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
		{ "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
		{ "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
			"d174ab98d277d9f5a5611c2c9f419d9f" },
		{ "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
			"57edf4a22be3c955ac49da2e2107b67a" },
		// padding edges: one block or two
		{ std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72" },
		{ std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b" },
		{ std::string(57, 'x'), "693037871c4a9d3d8685018905cb530a" },
		{ std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981" },
		{ std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456" },
		{ std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6" },
		{ std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f" },
		{ std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5" },
		{ std::string(128, 'x'), "d69cb61a6ee87200676eb0d4b90edbcb" },
		// every byte value, zero included
		{ all_bytes_five_times(), "82829f1f3f2bb0f18b25f278e5bba8bd" },
		{ std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21" },
	};
	// 63 and 65 shift each piece against the 64-byte blocks; 1 << 30 exceeds every row, giving a
	// single append.
	const size_t chunks[] = { 1, 3, 63, 64, 65, 1000, 1u << 30 };
	for (const Row& r : rows) {
		for (size_t chunk : chunks) {
			// Only the million-byte row is skipped, sparing a million one-byte appends.
			if (chunk == 1 && r.data.size() > 10000)
				continue;
			EXPECT_EQ(hex_digest(r.data, chunk), r.digest) << "length " << r.data.size() << " chunk " << chunk;
		}
	}
}

TEST(Md5, EmptyAndNegativeCountsAddNothing)
{
	md5_state_s st;
	md5_init(&st);
	md5_append(&st, "abc", 0);
	md5_append(&st, "abc", -5);
	// A null pointer must add nothing even with a positive count.
	md5_append(&st, nullptr, 3);
	md5_append(&st, "abc", 3);
	md5_append(&st, "zzz", 0);
	// Only the three bytes of the one effective append count: 3 * 8 = 24.
	EXPECT_EQ(st.count[0], 24u);  // the message length in bits
	EXPECT_EQ(st.count[1], 0u);
	unsigned char d[16];
	md5_finish(&st, d);
	// The digest of "abc", as in the table above.
	const unsigned char expect[16] = { 0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
		0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72 };
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(d[i], expect[i]) << i;
}
