// cxml::prepare_working_text: a document's text made the text the tree parser
// takes: its byte-order mark or declared encoding read and the text converted
// to UTF-8, the pre-replacements made, escaped tagged-text characters written
// as UTF-8 for kind "optimized", and a NUL byte refused.

#include "xml/cxml.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

#include "xml/cxmlparse.h"

namespace {

// The 16-bit code of an escaped tagged-text character "&lt;0x" + four digits
// (0-9, A-F) + "&gt;" at text[i], or -1. Reads only inside the text.
long escaped_code_at(const cstring& text, size_t i)
{
	static const char kHead[] = "&lt;0";
	static const char kTail[] = "&gt;";
	if (i + 14 > text.size() || text.compare(i, 5, kHead) != 0)
		return -1;
	if (text[static_cast<unsigned>(i + 5)] != 'x' && text[static_cast<unsigned>(i + 5)] != 'X')
		return -1;
	long code = 0;
	for (size_t k = i + 6; k < i + 10; ++k) {
		char c = text[static_cast<unsigned>(k)];
		if (c >= '0' && c <= '9')
			code = code * 16 + (c - '0');
		else if (c >= 'A' && c <= 'F')
			code = code * 16 + (c - 'A' + 10);
		else
			return -1;
	}
	if (text.compare(i + 10, 4, kTail) != 0)
		return -1;
	return code;
}

// Kind "optimized": every escaped tagged-text character becomes its UTF-8
// bytes. A surrogate pair written as two escapes is joined into one character;
// a lone surrogate becomes U+FFFD. The code 0 stays as written, since a NUL
// byte cannot stand in XML text.
void escaped_tagged_to_utf8(cstring& text)
{
	if (text.find("&lt;0") == std::string::npos)
		return;
	cstring out;
	out.reserve(text.size());
	size_t i = 0;
	while (i < text.size()) {
		long code = escaped_code_at(text, i);
		if (code <= 0) {
			out += text[static_cast<unsigned>(i)];
			++i;
			continue;
		}
		i += 14;
		if (code >= 0xD800 && code <= 0xDBFF) {
			long low = escaped_code_at(text, i);
			if (low >= 0xDC00 && low <= 0xDFFF) {
				i += 14;
				out += cstring::fromUnicode(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
			} else {
				out += cstring::fromUnicode(0xFFFD);
			}
		} else if (code >= 0xDC00 && code <= 0xDFFF) {
			out += cstring::fromUnicode(0xFFFD);
		} else {
			out += cstring::fromUnicode(static_cast<UInt32>(code));
		}
	}
	text = out;
}

// Converts len bytes of data from the encoding `from` to UTF-8. False when
// the encoding is unknown (badOffset -1) or a byte sequence is not valid in
// it (badOffset: its offset).
bool iconv_to_utf8(const char* from, const char* data, size_t len, cstring& out, long& badOffset)
{
	badOffset = -1;
	iconv_t cd = iconv_open("UTF-8", from);
	if (cd == reinterpret_cast<iconv_t>(-1))
		return false;
	out.clear();
	std::vector<char> chunk(4096);
	char* in = const_cast<char*>(data);
	size_t inLeft = len;
	bool ok = true;
	while (inLeft > 0) {
		char* dst = chunk.data();
		size_t dstLeft = chunk.size();
		size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
		out.append(chunk.data(), chunk.size() - dstLeft);
		if (r == static_cast<size_t>(-1) && errno != E2BIG) {
			badOffset = static_cast<long>(in - data);
			ok = false;
			break;
		}
	}
	iconv_close(cd);
	return ok;
}

// An encoding name as XML allows it: a letter, then letters, digits, ".",
// "_" and "-".
bool is_encoding_name(const cstring& enc)
{
	if (enc.empty())
		return false;
	for (size_t i = 0; i < enc.size(); ++i) {
		char c = enc[static_cast<unsigned>(i)];
		bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
		bool other = (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
		if (!letter && (i == 0 || !other))
			return false;
	}
	return true;
}


// A 16- or 32-bit encoding named in a header that was read as 8-bit text
// (no byte-order mark, no zero bytes around the first characters): the
// header is wrong, and the text is read as UTF-8.
bool is_wide_name(const cstring& enc)
{
	cstring up = enc.toupper();
	for (const char* prefix : {"UTF-16", "UTF16", "UTF-32", "UTF32", "UCS-2", "UCS2", "UCS-4", "UCS4"}) {
		if (up.compare(0, strlen(prefix), prefix) == 0)
			return true;
	}
	return false;
}

}  // namespace

bool cxml::prepare_working_text(cstring& text, const parse_type& kind, cstring& declared, bool& converted)
{

	// Input in another encoding becomes UTF-8 before anything looks at it.
	converted = false;
	declared = cstring();
	{
		const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data());
		size_t n = text.size();
		const char* from = nullptr;
		size_t skip = 0;
		bool utf8Mark = false;
		if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
			text.erase(0, 3);
			utf8Mark = true;
		} else if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
			from = "UTF-32BE";
			skip = 4;
		} else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
			from = "UTF-32LE";
			skip = 4;
		} else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
			from = "UTF-16BE";
			skip = 2;
		} else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
			from = "UTF-16LE";
			skip = 2;
		} else if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == '<') {
			from = "UTF-32BE";
		} else if (n >= 4 && b[0] == '<' && b[1] == 0 && b[2] == 0 && b[3] == 0) {
			from = "UTF-32LE";
		} else if (n >= 4 && b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?') {
			from = "UTF-16BE";
		} else if (n >= 4 && b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) {
			from = "UTF-16LE";
		}
		if (!from) {
			declared = cxmlparse::declared_encoding(text);
			if (!declared.empty() && !is_encoding_name(declared)) {
				report_syntax_error(cstring("Unsupported encoding '") + declared + "'", text, -1);
				return false;
			}
			// A UTF-8 byte-order mark outweighs the header.
			if (!declared.empty() && !cxmlparse::is_utf8_name(declared)) {
				if (utf8Mark || is_wide_name(declared))
					converted = true;
				else
					from = declared.c_str();
			}
		}
		if (from) {
			cstring out;
			long badOffset = -1;
			if (!iconv_to_utf8(from, text.data() + skip, text.size() - skip, out, badOffset)) {
				if (badOffset < 0)
					report_syntax_error(cstring("Unsupported encoding '") + from + "'", text, -1);
				else
					report_syntax_error(cstring("Invalid byte sequence for the encoding '") + from + "'", text,
						badOffset + static_cast<long>(skip));
				return false;
			}
			text = out;
			converted = true;
		}
	}

	prereplace(text);
	if (kind == kParserFixed)
		escaped_tagged_to_utf8(text);
	fRapid = true;

	size_t nul = text.find('\0');
	if (nul != std::string::npos) {
		report_syntax_error(cstring("NUL byte in the XML data"), text, static_cast<long>(nul));
		return false;
	}
	return true;
}
