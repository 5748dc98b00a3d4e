/*
 * Collects the text of the HTML export and turns foreign text into forms that fit HTML, script and
 * CSS. Both stream operators and printf end in put, which sends the bytes to the innermost open
 * capture or, with none open, to the temporary file. Therefore open comes before the first write
 * and commit after the last one. Captured text reaches the file only when the caller writes it out
 * again.
 */
#include "html/htmlout.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "base/cfile.h"
#include "base/texthelpers.h"

namespace html {

int htmlout::open(const cstring& fullPath)
{
	fPath = fullPath;
	int err = fWriter.open(fullPath);
	if (err != 0)
		return err;
	fStream = fWriter.stream("wb");
	// A missing stream counts as a failure even when the writer holds no error number; EIO then
	// takes its place.
	return fStream ? 0 : (fWriter.error() ? fWriter.error() : EIO);
}

cstring htmlout::folder() const { return cfile(fPath).path(); }

cstring htmlout::basename() const { return cfile(fPath).shortname(); }

void htmlout::put(const char* data, size_t size)
{
	if (!fCaptures.empty())
		fCaptures.back().append(data, size);
	else
		fWriter.write(data, size);
}

void htmlout::begin_capture() { fCaptures.emplace_back(); }

cstring htmlout::end_capture()
{
	if (fCaptures.empty())
		return cstring();
	cstring text(fCaptures.back());
	fCaptures.pop_back();
	return text;
}

htmlout& htmlout::operator<<(const char* text)
{
	if (text && *text)
		put(text, std::strlen(text));
	return *this;
}

htmlout& htmlout::operator<<(const std::string& text)
{
	if (!text.empty())
		put(text.data(), text.size());
	return *this;
}

void htmlout::printf(const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	char small[512];
	va_list copy;
	va_copy(copy, ap);
	// The first pass runs on a copy of the arguments, because formatting uses them up and a text
	// of 512 bytes or more needs ap for a second pass. A negative result writes nothing.
	const int n = std::vsnprintf(small, sizeof small, format, copy);
	va_end(copy);
	if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
		put(small, static_cast<size_t>(n));
	} else if (n > 0) {
		std::string big(static_cast<size_t>(n) + 1, '\0');
		std::vsnprintf(big.data(), big.size(), format, ap);
		put(big.data(), static_cast<size_t>(n));
	}
	va_end(ap);
}

int htmlout::commit()
{
	fStream = nullptr;
	return fWriter.commit();
}

cstring script_text(const cstring& text)
{
	cstring out;
	out.reserve(text.size());
	for (char c : text) {
		const auto u = static_cast<unsigned char>(c);
		// Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole; "it's" becomes
		// "it\x27s".
		if (u >= 0x80 || std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.')
			out += c;
		else
			out += cstring(nullptr, "\\x%02X", u);
	}
	return out;
}

namespace {

// The bytes below 0x80 for which keep is false as CSS escapes "\HH ".
template <typename Keep>
cstring css_escaped(const cstring& text, Keep keep)
{
	cstring out;
	out.reserve(text.size());
	for (char c : text) {
		const auto u = static_cast<unsigned char>(c);
		// The blank ends the escape, so that a hex digit after it is not read as part of the
		// number: "'b" gives "\27 b", not "\27b".
		if (u >= 0x80 || keep(u))
			out += c;
		else
			out += cstring(nullptr, "\\%X ", u);
	}
	return out;
}

bool css_string_char(unsigned char u)
{
	return u >= 0x20 && u != 0x7F && u != '"' && u != '\'' && u != '\\' && u != '<' && u != '>';
}

}  // namespace

cstring css_string_text(const cstring& text) { return css_escaped(text, css_string_char); }

cstring css_comment_text(const cstring& text)
{
	return css_escaped(text, [](unsigned char u) { return u != '*' && css_string_char(u); });
}

cstring css_ident_text(const cstring& text)
{
	return css_escaped(text, [](unsigned char u) { return std::isalnum(u) || u == '-' || u == '_'; });
}

cstring escape_text(const cstring& text)
{
	return cstring(escape_chars(text, {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}}));
}

cstring fmt4(double v) { return cstring(nullptr, "%.4lf", v); }

}  // namespace html
