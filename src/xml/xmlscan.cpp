#include "xml/xmlscan.h"

#include <cstring>

namespace {

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class markup_kind { start, end, empty, other, unknown };

struct markup {
	markup_kind kind = markup_kind::unknown;
	std::string_view name;    // of a start, end or empty-element tag
	const char* next = nullptr;  // just past the markup
};

// Just past the first `what` at or after from; null when there is none.
const char* past(const char* from, const char* end, std::string_view what)
{
	const std::string_view rest(from, static_cast<size_t>(end - from));
	const size_t at = rest.find(what);
	return at == std::string_view::npos ? nullptr : from + at + what.size();
}

// The markup that starts at s (a '<'). Unknown for a declaration other
// than a comment or CDATA section, a tag without a name and markup that
// does not end before end.
markup read_markup(const char* s, const char* end)
{
	markup m;
	if (end - s < 2)
		return m;
	if (s[1] == '!') {
		if (end - s >= 4 && std::memcmp(s, "<!--", 4) == 0)
			m.next = past(s + 4, end, "-->");
		else if (end - s >= 9 && std::memcmp(s, "<![CDATA[", 9) == 0)
			m.next = past(s + 9, end, "]]>");
		m.kind = m.next ? markup_kind::other : markup_kind::unknown;
		return m;
	}
	if (s[1] == '?') {
		m.next = past(s + 2, end, "?>");
		m.kind = m.next ? markup_kind::other : markup_kind::unknown;
		return m;
	}
	const bool closing = s[1] == '/';
	const char* q = s + (closing ? 2 : 1);
	const char* const nameBegin = q;
	while (q < end && !is_space(*q) && *q != '>' && *q != '/')
		++q;
	if (q == nameBegin || q >= end)
		return m;
	const std::string_view name(nameBegin, static_cast<size_t>(q - nameBegin));
	if (closing) {
		// Only white space may follow the name of an end tag; the parser
		// refuses anything else, so the scan need not look for quotes.
		const char* close = static_cast<const char*>(std::memchr(q, '>', static_cast<size_t>(end - q)));
		if (!close)
			return m;
		m.kind = markup_kind::end;
		m.name = name;
		m.next = close + 1;
		return m;
	}
	// Attribute values are quoted and may hold '>' and '/'.
	char last = 0;
	while (q < end) {
		const char c = *q;
		if (c == '"' || c == '\'') {
			const char* close = static_cast<const char*>(std::memchr(q + 1, c, static_cast<size_t>(end - q - 1)));
			if (!close)
				return m;
			q = close + 1;
			last = c;
			continue;
		}
		if (c == '>') {
			m.kind = last == '/' ? markup_kind::empty : markup_kind::start;
			m.name = name;
			m.next = q + 1;
			return m;
		}
		last = c;
		++q;
	}
	return m;
}

// The markup at the next '<' at or after p; unknown when there is none.
markup next_markup(const char* p, const char* end)
{
	const char* lt = p < end ? static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))) : nullptr;
	return lt ? read_markup(lt, end) : markup();
}

// Whether m (read at s) is a comment that the parser drops without a trace:
// one without control characters (a NUL ends the parser's text, and the
// others are replaced by markers before it parses).
bool is_plain_comment(const markup& m, const char* s)
{
	if (m.kind != markup_kind::other || s[1] != '!' || s[2] != '-')
		return false;
	for (const char* c = s; c < m.next; ++c) {
		if (static_cast<unsigned char>(*c) < 0x20 && !is_space(*c))
			return false;
	}
	return true;
}

}  // namespace

bool scan_container_children(const char* text, size_t size, std::string_view rootName,
	std::string_view containerName, const std::function<bool(size_t offset, size_t length)>& child,
	xml_container_scan& found)
{
	if (!text || rootName.empty() || containerName.empty() || rootName == containerName)
		return false;
	const char* const end = text + size;
	const char* p = text;
	// Up to the container's start tag.
	int depth = 0;
	bool rootSeen = false;
	for (;;) {
		const markup m = next_markup(p, end);
		if (m.kind == markup_kind::unknown)
			return false;
		p = m.next;
		if (m.kind == markup_kind::other)
			continue;
		if (m.kind == markup_kind::end) {
			if (--depth < 0)
				return false;
			continue;
		}
		if (m.name == containerName) {
			if (depth != 1 || m.kind != markup_kind::start)
				return false;
			break;
		}
		if (depth == 0) {
			if (rootSeen || m.name != rootName)
				return false;
			rootSeen = true;
		}
		if (m.kind == markup_kind::start)
			++depth;
	}
	found.contentBegin = static_cast<size_t>(p - text);
	// The children, each to the end tag that closes it.
	size_t children = 0;
	for (;;) {
		while (p < end && is_space(*p))
			++p;
		if (p >= end || *p != '<')
			return false;
		const char* const begin = p;
		markup m = read_markup(p, end);
		if (is_plain_comment(m, begin)) {
			p = m.next;
			continue;
		}
		if (m.kind == markup_kind::end) {
			if (m.name != containerName || children == 0)
				return false;
			found.contentEnd = static_cast<size_t>(begin - text);
			return true;
		}
		if (m.kind != markup_kind::start && m.kind != markup_kind::empty)
			return false;
		p = m.next;
		for (int open = m.kind == markup_kind::start ? 1 : 0; open > 0;) {
			m = next_markup(p, end);
			if (m.kind == markup_kind::unknown)
				return false;
			if (m.kind == markup_kind::start)
				++open;
			else if (m.kind == markup_kind::end)
				--open;
			p = m.next;
		}
		++children;
		if (!child(static_cast<size_t>(begin - text), static_cast<size_t>(p - begin)))
			return false;
	}
}
