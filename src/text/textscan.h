#pragma once

// The searches the tagged-text import makes over its working text: a
// substring search that passes quickly over texts dense with tags, and the
// fixed lists of replacements with a screen that leaves out the searches a
// text cannot answer.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/storytext.h"

namespace textscan {

// One replacement of a list: every from becomes to.
struct text_rewrite {
	std::string_view from, to;
};

// Where needle first stands in s from from on (npos when nowhere). The
// places of its first byte are tried one by one while they are few; where
// that byte is frequent (the tags of a table), sixteen places at a time (eight
// without SSE2) are screened for the needle's first two bytes together (behind
// a "<" the name of the tag), and only the places with both are compared.
size_t find_text(std::string_view s, std::string_view needle, size_t from = 0);

inline bool holds_text(std::string_view s, std::string_view needle)
{
	return find_text(s, needle) != std::string_view::npos;
}

// Whether needle stands in s, as holds_text, looked for from the end back:
// quick for a needle that ends the text or stands near its end (the close of
// a table), one step for each place of its first byte otherwise.
bool holds_text_from_end(std::string_view s, std::string_view needle);

// What a text may hold of the patterns of a rewrite list: which of their
// first bytes it holds, which bytes follow a "<" or a ">" in it and which
// follow a doubled one ("<<", ">>"). A pattern whose first byte (or, behind
// a "<" or a ">", second byte, behind a doubled one third byte) is not
// among them is not in the text, so its search can be left out. Only the
// first bytes of the list are looked for; a replacement adds what it may
// have made (never taking away what it removed), so the screen stays a
// superset of what the text holds.
class byte_screen {
public:
	template <size_t N>
	byte_screen(const std::string& s, const text_rewrite (&list)[N])
	{
		// A short text is read whole: fewer steps than looking for each of
		// the first bytes.
		if (s.size() < kShortText) {
			fill_all(s);
			return;
		}
		char firsts[N + 1];
		size_t count = 0;
		bool brackets[2] = {false, false};
		for (const text_rewrite& r : list) {
			if (r.from.empty())
				continue;
			const char c = r.from[0];
			if (c == '\0') {
				fill_all(s);
				return;
			}
			if (const int b = bracket(c); b >= 0)
				brackets[b] = true;
			else if (std::find(firsts, firsts + count, c) == firsts + count)
				firsts[count++] = c;
		}
		firsts[count] = '\0';
		look_for(s, firsts, count);
		for (int b = 0; b < 2; ++b) {
			if (brackets[b])
				look_behind(s, b);
		}
	}
	bool may_hold(std::string_view p) const
	{
		if (p.empty() || !fAny[static_cast<unsigned char>(p[0])])
			return false;
		const int b = bracket(p[0]);
		if (p.size() < 2 || b < 0)
			return true;
		if (!fAfter[b][static_cast<unsigned char>(p[1])])
			return false;
		return p.size() < 3 || p[1] != p[0] || fAfterDouble[b][static_cast<unsigned char>(p[2])];
	}
	// Every occurrence of some pattern was replaced by to: its bytes are
	// added, and the bytes that may now follow a bracket (any byte where the
	// replacement ends with one or leaves nothing between two others).
	void replaced(std::string_view to);

private:
	static constexpr size_t kShortText = 256;
	static constexpr char kBrackets[2] = {'<', '>'};
	static int bracket(char c) { return c == '<' ? 0 : c == '>' ? 1 : -1; }
	void fill_all(const std::string& s);
	// The bytes of firsts (count of them, none a NUL) the text holds; each is
	// looked for until it is found.
	void look_for(const std::string& s, char* firsts, size_t count);
	// The bytes behind the bracket b and behind it doubled, from one to the
	// next.
	void look_behind(const std::string& s, int b);

	bool fAny[256] = {};
	bool fAfter[2][256] = {};  // behind a "<", behind a ">"
	bool fAfterDouble[2][256] = {};  // behind "<<", behind ">>"
};

// The rewrites of list, in order; the screen of the text they leave.
template <size_t N>
byte_screen rewrite(std::string& s, const text_rewrite (&list)[N])
{
	byte_screen screen(s, list);
	for (const text_rewrite& r : list) {
		if (!screen.may_hold(r.from))
			continue;
		const size_t at = find_text(s, r.from);
		if (at != std::string_view::npos && storytext::replace_every(s, r.from, r.to, at))
			screen.replaced(r.to);
	}
	return screen;
}

// Whether the written form of a tag, "<" name ":" value ">" with the value
// in tagged-text form (ctaggedval::write), starts with prefix, told from
// name and value where the bytes of the value the prefix reaches are plain
// ASCII (written as they stand); nullopt where only the written form tells.
std::optional<bool> tag_text_starts_with(std::string_view name, std::string_view value, std::string_view prefix);

// Whether head stands in s at at.
inline bool starts(std::string_view s, size_t at, std::string_view head)
{
	return at <= s.size() && s.size() - at >= head.size() &&
		std::char_traits<char>::compare(s.data() + at, head.data(), head.size()) == 0;
}

// The byte ranges of the outermost tables of s: from a "<TableStart:" to
// the end of its matching "<TableEnd:" tag (to the end of s when it has
// none), in text order.
std::vector<std::pair<size_t, size_t>> table_spans(const std::string& s);

// Behind the ">" that closes the hyperlink tag whose head of headLen bytes
// starts at at ("<" opens a level, ">" closes one, a backslash makes the
// next byte plain); npos when the text ends first.
size_t hyperlink_tag_end(const std::string& s, size_t at, size_t headLen);

}  // namespace textscan
