#pragma once
// Small helpers over a story's UTF-8 text shared by the extraction, dump and
// search code of the text model.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/cstring.h"
#include "base/keptanswers.h"
#include "text/ctext.h"
#include "text/utf8words.h"

namespace storytext {

// The characters from..to (exclusive) of text of n characters, the byte
// index of a character position given by byte_of, the byte index of the
// text's first NUL in front of byte index b by nul_before(b) (b or more
// when there is none); positions are clamped to the text, an empty or
// reversed range gives "".
template <typename ByteOf, typename NulBefore>
cstring chars_of_text(const std::string& text, int32 n, int32 from, int32 to, ByteOf byte_of, NulBefore nul_before)
{
	from = std::clamp<int32>(from, 0, n);
	to = std::clamp<int32>(to, 0, n);
	if (to <= from)
		return cstring();
	const size_t b0 = std::min<size_t>(static_cast<size_t>(byte_of(from)), text.size());
	const size_t b1 = std::min<size_t>(static_cast<size_t>(byte_of(to)), text.size());
	if (b1 <= b0)
		return cstring();
	// As a cstring cut from text reads it: up to the text's first NUL.
	const size_t end = std::min(nul_before(b1), b1);
	return end > b0 ? cstring(text.data() + b0, static_cast<UInt32>(end - b0)) : cstring();
}

// chars_of_text of any text, counted from its start.
inline cstring chars(const cstring& text, int32 from, int32 to)
{
	return chars_of_text(
		text, text.utf8_length(), from, to, [&](int32 p) { return text.get_realindex(static_cast<UInt32>(p)); },
		[&](size_t b) {
			const void* nul = std::memchr(text.data(), 0, b);
			return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : b;
		});
}

// The same for the text of a story, from its character index.
inline cstring chars(const ctext& text, int32 from, int32 to)
{
	return chars_of_text(
		text.fText, text.length(), from, to, [&](int32 p) { return text.byte_of(p); },
		[&](size_t) { return text.first_nul(); });
}

// Whether character at of the story's text is a line feed, as
// chars(text, at, at + 1) == "\n" answers, without making the text.
inline bool is_lf_at(const ctext& text, int32 at)
{
	if (at < 0 || at >= text.length())
		return false;
	const size_t b0 = text.byte_of(at);
	if (b0 >= text.fText.size() || text.fText[b0] != '\n')
		return false;
	// A line feed is one byte: the next character starts at b0 + 1 (the
	// index steps over the text in one way), so only a NUL in front of the
	// line feed cuts the text before it (npos: no NUL).
	return text.first_nul() > b0;
}

// Whether the characters at..to (exclusive) of the story's text are line
// feeds and not none, as chars(text, at, to) answers (positions clamped to
// the text), with one walk of the index, to at.
inline bool only_lf_between(const ctext& text, int32 at, int32 to)
{
	const int32 n = text.length();
	at = std::clamp<int32>(at, 0, n);
	to = std::clamp<int32>(to, 0, n);
	if (to <= at)
		return false;
	const size_t b0 = text.byte_of(at);
	// A line feed is one byte and one character: while the bytes from b0 on
	// are line feeds, character at + k starts at b0 + k. The cut text ends
	// at the text's end and at its first NUL (npos: none).
	const size_t end = std::min({text.fText.size(), text.first_nul(), b0 + static_cast<size_t>(to - at)});
	return end > b0 && std::all_of(text.fText.begin() + static_cast<std::ptrdiff_t>(b0),
						   text.fText.begin() + static_cast<std::ptrdiff_t>(end), [](char c) { return c == '\n'; });
}

// Every occurrence of from replaced by to, in one walk (the replacement is
// not searched again); whether there was one. first is where from first
// stands when the caller has found it already.
inline bool replace_every(std::string& s, std::string_view from, std::string_view to,
	size_t first = std::string::npos)
{
	size_t at = first != std::string::npos ? first : from.empty() ? std::string::npos : s.find(from);
	if (at == std::string::npos)
		return false;
	std::string out;
	out.reserve(s.size());
	size_t copied = 0;
	for (; at != std::string::npos; at = s.find(from, copied)) {
		out.append(s, copied, at - copied);
		out.append(to);
		copied = at + from.size();
	}
	out.append(s, copied, std::string::npos);
	s.swap(out);
	return true;
}

// The byte index count characters behind byte index from, counted as
// cstring::get_realindex counts them (clamped to the text's size).
inline size_t byte_after(const std::string& text, size_t from, int32 count)
{
	size_t i = from;
	for (int32 k = 0; k < count && i < text.size(); ++k) {
		const unsigned char b = static_cast<unsigned char>(text[i]);
		i += b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4;
	}
	return std::min(i, text.size());
}

// The runs of li in list order (slots without a run included as null), so
// that a search can go by index without walking the list each time.
// runs_into fills out (emptied first; its room is kept) with them.
inline void runs_into(ctext::styles* li, std::vector<ctext::style*>& out)
{
	out.clear();
	if (!li)
		return;
	const size_t n = static_cast<size_t>(li->length());
	out.reserve(n);
	clist_iterator<ctext::style> it(li);
	for (ctext::style* r = it.first(); out.size() < n; r = it.next())
		out.push_back(r);
}

inline std::vector<ctext::style*> runs(ctext::styles* li)
{
	std::vector<ctext::style*> out;
	runs_into(li, out);
	return out;
}

// The first index of [0, n) at which at_or_behind(i) holds (which holds
// from some index on); n when none.
template <typename Test>
size_t first_where(size_t n, Test at_or_behind)
{
	size_t lo = 0;
	for (size_t count = n; count > 0;) {
		const size_t half = count / 2;
		if (!at_or_behind(lo + half)) {
			lo += half + 1;
			count -= half + 1;
		} else {
			count = half;
		}
	}
	return lo;
}

// The index of the first run of runs (the runs of list in list order, in
// position order) at or behind position from.
inline size_t first_at_or_behind(const ctext::styles& list, const std::vector<ctext::style*>& runs, int32 from)
{
	return first_where(runs.size(), [&](size_t i) { return list.pos_at(static_cast<SInt32>(i), runs[i]) >= from; });
}

// The list li made to hold runs (null slots left out), in that order; no run
// is deleted. With runs, a pass that works by index walks the list once.
inline void set_runs(ctext::styles* li, const std::vector<ctext::style*>& runs)
{
	li->clear(false);
	for (ctext::style* r : runs) {
		if (r)
			li->insert(r);
	}
}

// Text that enters a story is well-formed UTF-8, so that every character
// count agrees however the text is cut: a byte that does not start a complete
// sequence becomes U+FFFD.
inline void make_valid_utf8(std::string& s)
{
	auto cont = [&](size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
	// The length of the complete sequence at i; 0 where there is none.
	auto sequence = [&](size_t i) {
		const unsigned char b = static_cast<unsigned char>(s[i]);
		size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
		for (size_t k = 1; k < n; ++k) {
			if (!cont(i + k))
				n = 0;
		}
		return n;
	};
	// Up to the first byte that starts no complete sequence, the text stays.
	// (Thirty-two ASCII bytes a step where the text is plain, eight near its
	// end or a sequence.)
	size_t i = 0;
	while (i < s.size()) {
		if (i + 32 <= s.size() && utf8words::ascii32(s.data() + i)) {
			i += 32;
			continue;
		}
		if (i + 8 <= s.size() && utf8words::ascii8(s.data() + i)) {
			i += 8;
			continue;
		}
		const size_t n = sequence(i);
		if (n == 0)
			break;
		i += n;
	}
	if (i >= s.size())
		return;
	std::string out(s, 0, i);
	out.reserve(s.size() + 8);
	while (i < s.size()) {
		const size_t n = sequence(i);
		if (n == 0) {
			out += "\xEF\xBF\xBD";
			++i;
			continue;
		}
		out.append(s, i, n);
		i += n;
	}
	s.swap(out);
}

// Whether an option list holds "Dingbats" or "dings" (what every symbol
// font's name holds). Both hold "ing": only the places of a 'g' (found by
// memchr) are looked at around.
inline bool names_symbol_font(std::string_view opts)
{
	for (size_t g = opts.find('g', 3); g != std::string_view::npos; g = opts.find('g', g + 1)) {
		const std::string_view before = opts.substr(g - 3, 3), after = opts.substr(g + 1, 4);
		if ((before == "Din" && after == "bats") || (before == "din" && !after.empty() && after[0] == 's'))
			return true;
	}
	return false;
}

// names_symbol_font with the answers for the last lists asked kept (eight a
// thread).
inline bool names_symbol_font_kept(std::string_view opts)
{
	// The chunks of a page go back and forth between a few lists (a text
	// frame's runs and line ends, the cells of its tables).
	thread_local kept_answers<std::string, bool, 8> kept;
	return kept.get(opts, [](std::string_view o) { return names_symbol_font(o); });
}

// The byte offset of the next table anchor ("TTT" and eight digits) at or
// behind from; npos when none.
inline size_t find_table_anchor(const std::string& s, size_t from)
{
	for (size_t at = s.find("TTT", from); at != std::string::npos; at = s.find("TTT", at + 1)) {
		if (at + 11 > s.size())
			return std::string::npos;
		bool digits = true;
		for (size_t i = at + 3; i < at + 11 && digits; ++i)
			digits = s[i] >= '0' && s[i] <= '9';
		if (digits)
			return at;
	}
	return std::string::npos;
}

}  // namespace storytext
