#include "base/textconverter.h"

#include <cstdio>
#include <string>

#include "base/bufferhandle.h"
#include "base/textconv.h"
#include "base/texthelpers.h"

namespace textconverter_impl {

constexpr const char* kTagged7Bit = "<0x%.4lX>";
constexpr const char* kEscapedHex = "\\%.4lX";
constexpr const char* kXMLHex = "&#x%lX;";

enum class escape_form { backslash, tagged, xml_hex, html_dec };

// Writes the four digits d of an escape "<dddd>" in the form of step 2.
void put_escape(std::string& out, const char* d, escape_form form)
{
	switch (form) {
	case escape_form::backslash:
		out += "\\\\";
		for (int i = 0; i < 4; ++i)
			out += static_cast<char>(d[i] >= 'A' && d[i] <= 'F' ? d[i] - 'A' + 'a' : d[i]);
		return;
	case escape_form::tagged:
	case escape_form::xml_hex:
		out += form == escape_form::tagged ? "<0x" : "&#x";
		for (int i = 0; i < 4; ++i)
			out += static_cast<char>(d[i] >= 'a' && d[i] <= 'f' ? d[i] - 'a' + 'A' : d[i]);
		out += form == escape_form::tagged ? ">" : ";";
		return;
	case escape_form::html_dec: {
		int v = 0;
		for (int i = 0; i < 4; ++i)
			v = v * 16 + hex_value(static_cast<unsigned char>(d[i]));
		char scratch[16];
		std::snprintf(scratch, sizeof scratch, "&#%d;", v);
		out += scratch;
		return;
	}
	}
}

bool is_hex_digit(char c) { return hex_value(static_cast<unsigned char>(c)) >= 0; }

// Step 2 over the text of step 1: each "<" + four hex digits + ">" replaced,
// the search going on behind the replacement.
void replace_escapes(cstring& s, escape_form form)
{
	std::string out;
	out.reserve(s.size());
	const size_t n = s.size();
	size_t i = 0;
	while (i < n) {
		if (s[i] == '<' && i + 5 < n && is_hex_digit(s[i + 1]) && is_hex_digit(s[i + 2]) && is_hex_digit(s[i + 3])
			&& is_hex_digit(s[i + 4]) && s[i + 5] == '>') {
			put_escape(out, s.data() + i + 1, form);
			i += 6;
			continue;
		}
		out += s[i++];
	}
	s.assign(out);
}

void convert(cstring& s, const char* format, bool bmpOnly, escape_form form)
{
	std::string step1;
	step1.reserve(s.size() + 16);
	append_utf8_escaped(step1, s.c_str(), format, bmpOnly);
	s.assign(step1);
	replace_escapes(s, form);
}

char* into_charbuffer(const char* src, long* rlen, mem_action delete_src, const char* format)
{
	if (!src)
		return nullptr;
	std::string text;
	append_utf8_escaped(text, src, format, true);
	buffer_handle<char>& out = cstring::get_charbuffer(true);
	out << text.c_str();
	if (rlen)
		*rlen = out.length();
	if (delete_src == release)
		delete[] src;
	return out.get_buffer();
}

}  // namespace textconverter_impl

using textconverter_impl::escape_form;

void textconverter::to_unistr(cstring& s)
{
	textconverter_impl::convert(s, textconverter_impl::kEscapedHex, true, escape_form::backslash);
}

void textconverter::to_unistr2(cstring& s)
{
	textconverter_impl::convert(s, textconverter_impl::kTagged7Bit, true, escape_form::tagged);
}

void textconverter::to_unistr3(cstring& s)
{
	textconverter_impl::convert(s, textconverter_impl::kXMLHex, false, escape_form::xml_hex);
}

void textconverter::to_html(cstring& s)
{
	textconverter_impl::convert(s, textconverter_impl::kXMLHex, false, escape_form::html_dec);
}

char* s_UTF8Str2TaggedText7Bit(const char* src, long* rlen, mem_action delete_src)
{
	return textconverter_impl::into_charbuffer(src, rlen, delete_src, textconverter_impl::kTagged7Bit);
}

char* s_UTF8Str2EscapedHex(const char* src, long* rlen, mem_action delete_src)
{
	return textconverter_impl::into_charbuffer(src, rlen, delete_src, textconverter_impl::kEscapedHex);
}
