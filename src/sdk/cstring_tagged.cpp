// The members of cstring that meet tagged text and the layout-SDK string:
// pmstring, TaggedTextToPlainText and TaggedTextReplaceText.
//
// Tagged text here: an optional header ("<ASCII-WIN>", "<ASCII-MAC>" or a
// four-byte "%!xx" form), tags from an unescaped '<' to its matching '>',
// backslash-escaped brackets, and character escapes "<0x" + four hex digits +
// ">" which are text, not tags. All scanning is bounded by the string's length.

#include "base/asciicase.h"
#include "base/cstring.h"

#include <climits>
#include <string>

#include "base/textconv.h"
#include "sdk/pmstring.h"

namespace {

enum HeaderKind { kNoHeader, kLongHeader, kShortHeader };

const char* const kLongHeaders[] = { "<ASCII-WIN>", "<ASCII-MAC>" };
// The first six are the forms TaggedTextReplaceText knows.
const char* const kShortHeaders[] = { "%!TT", "%!DD", "%!DN", "%!ND", "%!NN", "%!XT", "%!PP", "%!CC",
	"%!P+", "%!T+" };
const int kAllShortHeaders = 10;
const int kReplaceShortHeaders = 6;

const size_t kLongHeaderLength = 11;
const size_t kShortHeaderLength = 4;

// Headers are ASCII, so upper-casing their ASCII letters compares them
// without regard to case; the text around them is never touched.
HeaderKind header_kind(const std::string& text, int shortForms)
{
	std::string head;
	if (text.size() >= kLongHeaderLength) {
		head = ascii_uppered(text.substr(0, kLongHeaderLength));
		for (const char* form : kLongHeaders)
			if (head == form)
				return kLongHeader;
	} else if (text.size() >= kShortHeaderLength) {
		head = ascii_uppered(text.substr(0, kShortHeaderLength));
	} else {
		return kNoHeader;
	}
	for (int i = 0; i < shortForms; ++i)
		if (head.compare(0, kShortHeaderLength, kShortHeaders[i]) == 0)
			return kShortHeader;
	return kNoHeader;
}

bool is_hex(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when the eight bytes at pos are "<0x" (or "<0X"), four hex digits and
// '>'. Checks the length first, so it never reads past the end.
bool is_char_escape(const std::string& s, size_t pos)
{
	if (pos + 8 > s.size())
		return false;
	if (s[pos] != '<' || s[pos + 1] != '0' || (s[pos + 2] != 'x' && s[pos + 2] != 'X') || s[pos + 7] != '>')
		return false;
	for (size_t i = pos + 3; i < pos + 7; ++i)
		if (!is_hex(s[i]))
			return false;
	return true;
}

// An opening bracket without a backslash right before it.
bool is_unescaped_open(const std::string& s, size_t pos)
{
	return s[pos] == '<' && (pos == 0 || s[pos - 1] != '\\');
}

}  // namespace

PMString cstring::pmstring(bool decodeEscapes) const
{
	cstring utf8 = *this;
	if (decodeEscapes) {
		long n = 0;
		const char* decoded = s_TaggedText2UTF8StrNoConv(c_str(), &n);
		utf8 = (decoded && n > 0) ? cstring(std::string(decoded, size_t(n))) : cstring();
	}
	long count = 0;
	const unsigned short* units = s_UTF8Str2UInt16Str(utf8.c_str(), &count);
	if (!units || count < 0)
		count = 0;
	// SetXString takes an int count; a text beyond that is cut there.
	if (count > INT_MAX)
		count = INT_MAX;
	PMString result;
	// The units lie in the shared 16-bit buffer; SetXString copies them before
	// any other conversion can reuse it.
	result.SetXString(units, int(count));
	result.SetTranslated();
	// One named result on the only return path: it is constructed in place
	// (a copy of a PMString would drop the translated flag).
	return result;
}

cstring cstring::TaggedTextToPlainText(bool convertUnicodes) const
{
	cstring work = convertUnicodes ? cstring(pmstring(false)) : *this;
	HeaderKind kind = header_kind(work, kAllShortHeaders);
	if (kind == kNoHeader)
		return work;

	cstring body;
	if (kind == kLongHeader) {
		body = cstring(work.substr(kLongHeaderLength));
	} else {
		body = cstring(work.substr(kShortHeaderLength));
		if (body.compare(0, 6, "_html_") == 0)
			body.erase(0, 6);
	}
	body.replace_all("<nl:>", "\r");
	body.replace_all("<snl:>", "\r");

	const std::string& b = body;
	const size_t n = b.size();
	std::string out;
	out.reserve(n);
	SInt32 depth = 0;
	size_t i = 0;
	while (i < n) {
		char c = b[i];
		if (is_unescaped_open(b, i)) {
			if (is_char_escape(b, i)) {
				// Escapes are text, inside a tag as well; written in one form.
				out += "<0x";
				out += ascii_uppered(b.substr(i + 3, 4));
				out += '>';
				i += 8;
			} else {
				++depth;
				++i;
			}
		} else if (c == '>' && depth > 0) {
			--depth;
			++i;
		} else if (depth == 0) {
			if (c == '\\' && i + 1 < n && (b[i + 1] == '>' || b[i + 1] == '<')) {
				out += b[i + 1];
				i += 2;
			} else {
				out += c;
				++i;
			}
		} else {
			++i;  // inside a tag
		}
	}
	return cstring(out);
}

cstring cstring::TaggedTextReplaceText(bool convertUnicodes, cstring strRepl) const
{
	cstring work = convertUnicodes ? cstring(pmstring(false)) : *this;
	if (work.size() <= 10)
		return strRepl;
	HeaderKind kind = header_kind(work, kReplaceShortHeaders);
	if (kind == kNoHeader)
		return strRepl;
	const size_t bodyStart = kind == kLongHeader ? kLongHeaderLength : kShortHeaderLength;

	work.replace_all("<nl:>", "\r");

	const std::string& w = work;
	const size_t n = w.size();
	SInt32 depth = 0;
	size_t i = bodyStart;
	while (i < n) {
		char c = w[i];
		// A line end right after a tag belongs to the markup, not to the text.
		// i >= bodyStart + 5 keeps i - 2 inside the string.
		if (c == '\r' && depth == 0 && i >= bodyStart + 5 && w[i - 1] == '>' && w[i - 2] != '\\') {
			++i;
			continue;
		}
		// At the body start the byte before is the header's last one, never a
		// backslash, so a '<' there always opens.
		bool open = is_unescaped_open(w, i);
		if (open && is_char_escape(w, i)) {
			if (depth > 0) {
				i += 8;  // part of a tag's content
				continue;
			}
			// A character escape is text: the run starts here.
		} else if (open) {
			++depth;
			++i;
			continue;
		} else if (c == '>' && depth > 0) {
			--depth;
			++i;
			continue;
		} else if (depth > 0) {
			++i;
			continue;
		}

		// The first text run: up to the next unescaped '<' that opens a tag, or
		// the end. Escaped brackets and character escapes belong to the run.
		size_t stop = i;
		while (stop < n) {
			if (is_unescaped_open(w, stop)) {
				if (!is_char_escape(w, stop))
					break;
				stop += 8;
			} else {
				++stop;
			}
		}
		work.replace(i, stop - i, strRepl);
		return work;
	}
	return work;
}
