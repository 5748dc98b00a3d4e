#include "text/textindex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "text/utf8words.h"

namespace {

// The bytes a character takes by its lead byte, as cstring steps over them.
inline size_t step_of(unsigned char b) { return b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4; }

// Steps i over the characters of text in front of byte end (eight ASCII
// ones at a time); the number of characters stepped over. i may stop behind
// end when a sequence reaches over it.
inline int32 step_to(const std::string& text, size_t& i, size_t end)
{
	int32 n = 0;
	while (i < end) {
		if (i + 8 <= end && utf8words::ascii8(text.data() + i)) {
			i += 8;
			n += 8;
		} else {
			i += step_of(static_cast<unsigned char>(text[i]));
			++n;
		}
	}
	return n;
}

// Whether every byte of s is ASCII.
inline bool all_ascii(std::string_view s)
{
	size_t i = 0;
	for (; i + 8 <= s.size(); i += 8) {
		if (!utf8words::ascii8(s.data() + i))
			return false;
	}
	for (; i < s.size(); ++i) {
		if (static_cast<unsigned char>(s[i]) >= 0x80)
			return false;
	}
	return true;
}

constexpr int32 kAllChars = std::numeric_limits<int32>::max();
constexpr size_t kAllBytes = std::numeric_limits<size_t>::max();

}  // namespace

void text_index::reset()
{
	fMarks.assign(1, mark{0, 0});
	fComplete = false;
	fTotal = 0;
	fEnd = 0;
	fSize = 0;
	fNulKnown = false;
}

size_t text_index::first_nul(const std::string& text)
{
	check(text);
	if (!fNulKnown) {
		const void* nul = std::memchr(text.data(), 0, text.size());
		fNul = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : std::string::npos;
		fNulKnown = true;
	}
	return fNul;
}

void text_index::check(const std::string& text)
{
	if (text.size() == fSize)
		return;
	reset();
	fSize = text.size();
}

void text_index::extend(const std::string& text, int32 pos, size_t at)
{
	if (fComplete)
		return;
	const mark last = fMarks.back();
	size_t i = last.bytes;
	int32 n = last.chars;
	int32 sinceMark = 0;
	const size_t size = text.size();
	while (n < pos && i < at) {
		if (i >= size) {
			fComplete = true;
			fTotal = n;
			fEnd = i;
			return;
		}
		if (sinceMark + 8 < kMarkStep && pos - n >= 8 && i + 8 <= std::min(at, size) &&
			utf8words::ascii8(text.data() + i)) {
			i += 8;
			n += 8;
			sinceMark += 8;
			continue;
		}
		i += step_of(static_cast<unsigned char>(text[i]));
		++n;
		if (++sinceMark == kMarkStep && i < size) {
			fMarks.push_back(mark{n, i});
			sinceMark = 0;
		}
	}
	if (i >= size) {
		fComplete = true;
		fTotal = n;
		fEnd = i;
	}
}

size_t text_index::mark_before_char(int32 pos) const
{
	const auto it = std::upper_bound(
		fMarks.begin(), fMarks.end(), pos, [](int32 p, const mark& m) { return p < m.chars; });
	return static_cast<size_t>(it - fMarks.begin()) - 1;
}

size_t text_index::mark_before_byte(size_t at) const
{
	const auto it = std::upper_bound(
		fMarks.begin(), fMarks.end(), at, [](size_t b, const mark& m) { return b < m.bytes; });
	return static_cast<size_t>(it - fMarks.begin()) - 1;
}

int32 text_index::count(const std::string& text)
{
	check(text);
	extend(text, kAllChars, kAllBytes);
	return fTotal;
}

bool text_index::aligned(const std::string& text)
{
	chars(text);
	return fEnd == text.size();
}

size_t text_index::byte_of(const std::string& text, int32 pos)
{
	if (pos <= 0)
		return 0;
	check(text);
	extend(text, pos, kAllBytes);
	if (fComplete && pos >= fTotal)
		return fEnd;
	// As many bytes as characters: every character is one byte.
	if (fComplete && fEnd == static_cast<size_t>(fTotal))
		return static_cast<size_t>(pos);
	const mark m = fMarks[mark_before_char(pos)];
	size_t i = m.bytes;
	const size_t size = text.size();
	for (int32 n = m.chars; n < pos && i < size;) {
		// Eight ASCII characters are eight bytes.
		if (pos - n >= 8 && i + 8 <= size && utf8words::ascii8(text.data() + i)) {
			i += 8;
			n += 8;
			continue;
		}
		i += step_of(static_cast<unsigned char>(text[i]));
		++n;
	}
	return i;
}

int32 text_index::char_of(const std::string& text, size_t at)
{
	const size_t limit = std::min(at, text.size());
	if (limit == 0)
		return 0;
	check(text);
	extend(text, kAllChars, limit);
	const mark m = fMarks[mark_before_byte(limit)];
	size_t i = m.bytes;
	int32 n = m.chars;
	n += step_to(text, i, limit);
	return n;
}

void text_index::splice(std::string& text, size_t from, size_t len, std::string_view with)
{
	check(text);
	from = std::min(from, text.size());
	len = std::min(len, text.size() - from);

	// Where the edit starts: a step boundary, reached from the mark in front;
	// where the steps over the whole text end there (an append), that is
	// their end.
	size_t i = from;
	// (The steps over an empty text end at its start.)
	if (text.empty() && !fComplete) {
		fComplete = true;
		fTotal = 0;
		fEnd = 0;
	}
	// Fewer ASCII bytes than a mark step behind a text whose steps reach its
	// end: as many characters more, the marks as they stand.
	if (fComplete && fEnd == text.size() && from == text.size() && with.size() < static_cast<size_t>(kMarkStep) &&
		all_ascii(with)) {
		fNulKnown = fNulKnown && (fNul != std::string::npos || with.find('\0') == std::string_view::npos);
		text.append(with.data(), with.size());
		fSize = text.size();
		fTotal += static_cast<int32>(with.size());
		fEnd = text.size();
		return;
	}
	int32 atChar = fTotal;
	if (!fComplete || fEnd != from) {
		extend(text, kAllChars, from);
		const size_t k = mark_before_byte(from);
		i = fMarks[k].bytes;
		atChar = fMarks[k].chars + step_to(text, i, from);
	}
	bool exact = i == from;

	// The characters removed and inserted, each stepped over within itself.
	size_t j = from;
	const int32 removed = exact ? step_to(text, j, from + len) : 0;
	exact = exact && j == from + len;
	std::vector<mark> inner;
	// A mark behind every kMarkStep characters but the last: no more than
	// the bytes give.
	if (exact && with.size() > static_cast<size_t>(kMarkStep))
		inner.reserve((with.size() - 1) / kMarkStep);
	int32 inserted = 0;
	j = 0;
	// Fewer ASCII bytes than a mark step: as many characters, no mark
	// between them.
	if (exact && with.size() < static_cast<size_t>(kMarkStep) && all_ascii(with)) {
		inserted = static_cast<int32>(with.size());
		j = with.size();
	}
	for (; exact && j < with.size(); ++inserted) {
		const int32 sinceMark = inserted % kMarkStep;
		if (inserted > 0 && sinceMark == 0)
			inner.push_back(mark{atChar + inserted, from + j});
		// ASCII characters, eight at a time, up to the next mark: steps of eight.
		int32 plain = 0;
		while (sinceMark + plain + 8 <= kMarkStep && j + 8 <= with.size() && utf8words::ascii8(with.data() + j)) {
			j += 8;
			plain += 8;
		}
		if (plain > 0) {
			inserted += plain - 1;
			continue;
		}
		j += step_of(static_cast<unsigned char>(with[j]));
	}
	exact = exact && j == with.size();

	// A NUL in front of the edit stays the first; a text without one stays
	// so unless the edit brings one.
	fNulKnown = fNulKnown && (fNul == std::string::npos ? with.find('\0') == std::string_view::npos : fNul < from);
	if (from == text.size())
		text.append(with.data(), with.size());
	else
		text.replace(from, len, with.data(), with.size());
	fSize = text.size();
	// The marks in front of the edit stay good; in the removed bytes they go.
	auto behind = std::upper_bound(
		fMarks.begin(), fMarks.end(), from, [](size_t b, const mark& m) { return b < m.bytes; });
	if (!exact) {
		fMarks.erase(behind, fMarks.end());
		fComplete = false;
		return;
	}
	auto tail = std::lower_bound(fMarks.begin(), fMarks.end(), from + std::max<size_t>(len, 1),
		[](const mark& m, size_t b) { return m.bytes < b; });
	const int32 dc = inserted - removed;
	const ptrdiff_t db = static_cast<ptrdiff_t>(with.size()) - static_cast<ptrdiff_t>(len);
	for (auto it = tail; it != fMarks.end(); ++it) {
		it->chars += dc;
		it->bytes = static_cast<size_t>(static_cast<ptrdiff_t>(it->bytes) + db);
	}
	if (behind != tail)
		behind = fMarks.erase(behind, tail);
	if (!inner.empty())
		fMarks.insert(behind, inner.begin(), inner.end());
	if (fComplete) {
		fTotal += dc;
		fEnd = static_cast<size_t>(static_cast<ptrdiff_t>(fEnd) + db);
	}
}
