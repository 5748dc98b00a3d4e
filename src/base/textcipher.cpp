// textcipher: the byte substitution. The scrambled script files of a data pool
// are stored and loaded in db/scriptfiles.cpp.

#include "base/textcipher.h"

#include <ctime>
#include <set>
#include <string>

// Built in for good: every scrambled text stored anywhere restores only with
// this table (see the header: obfuscation, not encryption).
const unsigned char textcipher::chmap[255] = {
	0x89, 0xFB, 0xEF, 0xEC, 0x60, 0x49, 0x28, 0x9B, 0xB0, 0xA6, 0xE4, 0x30, 0xA3, 0xB6, 0x50, 0x88,
	0xE9, 0x7C, 0x09, 0x3E, 0x51, 0xA2, 0xC0, 0xF7, 0x84, 0xEB, 0xDE, 0x0A, 0x65, 0xD0, 0xA0, 0x47,
	0x57, 0xCB, 0xB7, 0x85, 0x22, 0x6E, 0x81, 0x0C, 0x03, 0xD7, 0x66, 0x3A, 0x43, 0xAB, 0xB2, 0xC7,
	0x5C, 0xB9, 0x7F, 0xA9, 0x10, 0xFC, 0x11, 0xB4, 0x56, 0x36, 0x71, 0x1E, 0xCC, 0x91, 0x8A, 0xD9,
	0x17, 0xE7, 0x4F, 0x7D, 0x0B, 0x54, 0x6F, 0x70, 0x75, 0x87, 0xCE, 0xA7, 0xDD, 0x8C, 0xFA, 0x20,
	0xC4, 0x04, 0xB3, 0xC2, 0x6C, 0x94, 0x58, 0x29, 0xBE, 0x0F, 0x42, 0x14, 0xBF, 0x76, 0xAE, 0x13,
	0x69, 0x1A, 0xE0, 0x1B, 0x83, 0x18, 0x3D, 0xDC, 0xB8, 0x63, 0x38, 0x79, 0x7A, 0x46, 0xCF, 0x67,
	0xB5, 0xF9, 0xE8, 0x34, 0x05, 0x02, 0x3B, 0x45, 0xF6, 0xE5, 0x59, 0xEE, 0x2E, 0xEA, 0xC3, 0x26,
	0x93, 0x9C, 0x5E, 0xA1, 0xBD, 0xDB, 0x2F, 0x82, 0xD4, 0xF3, 0xE3, 0x53, 0xC5, 0x77, 0xDF, 0x37,
	0x31, 0xD5, 0x23, 0x96, 0x9E, 0x9F, 0x64, 0x73, 0x55, 0x3F, 0x48, 0x32, 0xAD, 0x78, 0xBA, 0x06,
	0xBB, 0x08, 0x0E, 0x44, 0x2A, 0xDA, 0xD2, 0x90, 0x74, 0x25, 0x41, 0x01, 0x3C, 0x07, 0xF0, 0xFE,
	0x16, 0xB1, 0x4C, 0x2D, 0xD3, 0x1D, 0x27, 0xF5, 0xD1, 0x4A, 0x21, 0xC8, 0x40, 0xF1, 0x8F, 0xFF,
	0xED, 0xD6, 0x68, 0x98, 0x5A, 0x33, 0x39, 0x1C, 0x1F, 0x2B, 0xE2, 0x15, 0xCD, 0xAF, 0x4E, 0x92,
	0x5F, 0x99, 0x95, 0x62, 0xC6, 0x4D, 0x52, 0xA4, 0x8E, 0xE6, 0x8B, 0x72, 0xF8, 0x0D, 0xA8, 0x6A,
	0x7B, 0xF2, 0xAC, 0xC9, 0xAA, 0xF4, 0x9A, 0x97, 0xCA, 0x6D, 0x19, 0xFD, 0x80, 0x61, 0x5D, 0xE1,
	0xA5, 0xD8, 0x9D, 0x4B, 0x5B, 0x2C, 0x86, 0x8D, 0x24, 0x35, 0x7E, 0xC1, 0x12, 0xBC, 0x6B,
};

namespace {

// Where the base value stands in a scrambled text of more than six bytes.
constexpr size_t kBasePos = 6;

// The inverse of chmap: the index of every byte, 0 for the one byte (0) that
// is not in the table.
struct inverse_table {
	unsigned char v[256];
	// v() zeroes the array first; chmap has no zero byte, so v[0] is never filled by the loop and
	// keeps the 0 that find_index answers for it.
	inverse_table() : v()
	{
		for (int i = 0; i < 255; ++i)
			v[textcipher::chmap[i]] = static_cast<unsigned char>(i);
	}
};

// The table is built on the first call; C++ makes that initialisation of a local static
// thread-safe, and afterwards it is only read.
const inverse_table& inverse()
{
	static const inverse_table table;
	return table;
}

}  // namespace

unsigned char textcipher::base_value(int sec)
{
	// Integer division spreads the seconds over the range: 30 gives 127, 59 gives 249 and 60, a
	// leap second, gives 254.
	int b = sec * 254 / 60;
	if (b < 1)
		b = 1;
	if (b > 254)
		b = 254;
	return static_cast<unsigned char>(b);
}

int textcipher::find_index(unsigned char ch)
{
	return inverse().v[ch];
}

cstring textcipher::crypt(const cstring& org, unsigned char additionalShift)
{
	// The base follows the clock, so the same text scrambled in two different seconds usually
	// gives different bytes; compare restored texts, not scrambled ones. If the time cannot be
	// split up, second 0 is used, which gives base 1.
	std::time_t now = std::time(nullptr);
	std::tm parts;
	int sec = ::gmtime_r(&now, &parts) ? parts.tm_sec : 0;
	return crypt(org, additionalShift, base_value(sec));
}

cstring textcipher::crypt(const cstring& org, unsigned char additionalShift, unsigned char base)
{
	cstring result;
	if (org.empty())
		return result;
	// The base is stored as it is, so a 0 here would put a zero byte into the scrambled text.
	if (base < 1)
		base = 1;
	if (base > 254)
		base = 254;
	// A plain text of 10 bytes gets the base at index 6, one of 4 bytes at index 4, the last of
	// its 5 scrambled bytes.
	size_t basePos = org.size() > kBasePos ? kBasePos : org.size();
	result.reserve(org.size() + 1);
	result.append(org, 0, basePos);
	result.push_back(static_cast<char>(base));
	result.append(org, basePos, std::string::npos);
	unsigned int s = (unsigned(base) + additionalShift) % 255;
	// Taken only after the last append, since growing the string could move its bytes.
	char* bytes = result.data();
	for (size_t i = 0; i < result.size(); ++i) {
		// The base stays in clear because decrypt must read it before it can work out the shift.
		if (i == basePos)
			continue;
		unsigned int plain = static_cast<unsigned char>(bytes[i]);
		// With base 200 and shift 101, s is 301 % 255 = 46; a plain byte 250 then takes entry 296
		// % 255 = 41.
		bytes[i] = static_cast<char>(chmap[(plain + s) % 255]);
	}
	return result;
}

cstring textcipher::decrypt(const cstring& org, unsigned char additionalShift)
{
	cstring text;
	if (org.empty())
		return text;
	// Measured on the scrambled length, one more than the plain one: 7 bytes give index 6 by
	// either branch, 5 bytes give 4. The empty text has to be gone by here, or size() - 1 would
	// wrap around.
	size_t basePos = org.size() > kBasePos ? kBasePos : org.size() - 1;
	unsigned int base = static_cast<unsigned char>(org[basePos]);
	text.reserve(org.size() - 1);
	text.append(org, 0, basePos);
	text.append(org, basePos + 1, std::string::npos);
	int s = static_cast<int>((base + additionalShift) % 255);
	for (char& c : text) {
		// Undoes the example in crypt: index 41 less 46 is -5, and adding 255 gives 250. Both
		// numbers lie in 0 to 254, so one addition is enough.
		int v = find_index(static_cast<unsigned char>(c)) - s;
		if (v < 0)
			v += 255;
		c = static_cast<char>(v);
	}
	return text;
}

namespace {

// UTF-8 of printable characters, tabs and line ends only (no other control
// character, no broken sequence).
bool printable_utf8(std::string_view s)
{
	for (size_t i = 0; i < s.size();) {
		const unsigned char b = static_cast<unsigned char>(s[i]);
		if (b < 0x80) {
			if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
				return false;
			++i;
			continue;
		}
		// The length comes from the lead byte's top bits; 0 marks a stray continuation byte or a
		// lead from 0xF8 up. Overlong forms and surrogates pass, as only bit patterns are tested.
		const size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
		if (len == 0 || i + len > s.size())
			return false;
		for (size_t k = 1; k < len; ++k)
			if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
				return false;
		i += len;
	}
	return true;
}

}  // namespace

bool textcipher::unscrambled(std::string_view bytes, unsigned char additionalShift)
{
	if (bytes.empty() || !printable_utf8(bytes))
		return false;
	const cstring restored = decrypt(cstring(std::string(bytes)), additionalShift);
	// A single byte restores to an empty text, which counts as printable, so such a file is not
	// reported as plain.
	return !printable_utf8(std::string_view(restored.data(), restored.size()));
}

cstring textcipher::unscrambled_message(const cstring& path)
{
	return cstring(nullptr,
		"The action file '%s' is not scrambled: it holds plain text. Scramble it with make_pool "
		"(make_pool <folder> <output folder> writes <folder>/actions/<id>.txt or <id>.c scrambled as "
		"<output folder>/pool/actions/<id>.crpt; see examples/datapool).",
		path.c_str());
}

cstring textcipher::unscrambled_report(const cstring& path)
{
	static std::set<std::string> stReported;
	// insert tells whether the path is new. Paths are compared as text, so two spellings of one
	// file are reported separately.
	return stReported.insert(std::string(path)).second ? unscrambled_message(path) : cstring();
}
