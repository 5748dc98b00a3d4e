/*
 * Packs a text by shared prefixes: make writes each piece as two counts and its fresh bytes, and
 * read copies the shared start from the text it has rebuilt so far.
 */
#include "tables/rowsform.h"

#include <algorithm>

#include "base/texthelpers.h"

namespace rowsform {
namespace {

// Seven bits a byte, lowest first, the high bit marking that more follow: 300 becomes AC 02.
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


}  // namespace

// The text abcabd cut at 3 becomes 0 3 abc, then 2 1 d.
std::string make(std::string_view text, const std::vector<uint32_t>& cuts)
{
	std::string out;
	out.reserve(text.size() / 4 + 64);
	size_t prevAt = 0, prevLen = 0, at = 0;
	auto piece = [&](size_t end) {
		const size_t len = end - at;
		const size_t shared = first_difference(text.data() + at, text.data() + prevAt, std::min(len, prevLen));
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
	// Runs for an empty text too, giving two zero counts.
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
		// fresh is held to the room left before being subtracted from it, so the last test cannot
		// wrap.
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
	// A form that ends early between two pieces is caught only here.
	if (out.size() != size) {
		out.clear();
		return false;
	}
	return true;
}

}  // namespace rowsform
