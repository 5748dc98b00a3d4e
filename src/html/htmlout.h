#pragma once
// htmlout: the open HTML file of one document export. Every writer appends
// to it in document order; nothing is read back. The bytes go to a temporary
// file beside the HTML file (safewrite.h) that commit() renames over it, so
// a failed or abandoned export keeps the old file.
//
// Failure: a failed write is remembered and later writes do nothing; commit
// answers the first error.

#include <cstdio>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "base/safewrite.h"

namespace html {

class htmlout {
public:
	htmlout() = default;
	htmlout(const htmlout&) = delete;
	htmlout& operator=(const htmlout&) = delete;

	// Makes the temporary file for the HTML file at fullPath. 0 or the error
	// number.
	int open(const cstring& fullPath);
	// The HTML file's full path, its folder and its name without extension.
	const cstring& path() const { return fPath; }
	cstring folder() const;
	cstring basename() const;

	htmlout& operator<<(const char* text);
	htmlout& operator<<(const std::string& text);
	// printf-style (C locale numbers).
	void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

	// Writes go into a text instead of the file until end_capture, which
	// answers that text (captures nest): for content that must be escaped
	// as a whole, such as the page of an inline frame's srcDoc attribute.
	void begin_capture();
	cstring end_capture();

	// Renames the finished file over the HTML file. 0 or the error number.
	int commit();

private:
	safe_writer fWriter;
	void put(const char* data, size_t size);

	FILE* fStream = nullptr;
	cstring fPath;
	std::vector<std::string> fCaptures;
};

// Text for an element's content or a quoted attribute value: "&", "<", ">",
// double and single quotes as entities.
cstring escape_text(const cstring& text);

// Text for the inside of a single-quoted string of a script element: every
// byte below 0x80 other than letters, digits, blanks, "-", "_" and "." as a
// \xHH escape, so that it can end neither the string nor the element.
cstring script_text(const cstring& text);

// Text for the inside of a quoted CSS string (a font family): quotes,
// backslash, "<", ">" and control characters in the CSS form "\HH " (hex
// digits and a blank), so that it can end neither the string nor a style
// element; a reader of the CSS gets the text back unchanged.
cstring css_string_text(const cstring& text);

// Text for the inside of a CSS comment (a swatch's name): as css_string_text,
// and "*" as "\2A " too, so that it holds no "*/" (nor any "</style").
cstring css_comment_text(const cstring& text);

// A class name in a CSS selector: every byte below 0x80 other than letters,
// digits, "-" and "_" in the CSS form "\HH ", so that the selector names
// exactly that class and nothing can leave the rule.
cstring css_ident_text(const cstring& text);

// "%.4lf" of v (four decimals).
cstring fmt4(double v);

}  // namespace html
