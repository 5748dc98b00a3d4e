#pragma once
// The text converter: UTF-8 text into one of four 7-bit notations in which
// every character outside ASCII is an escape. Each operation rewrites, in two
// steps, the text it is given:
//  1. every non-ASCII character becomes an escape (to_unistr "\%.4X",
//     to_unistr2 "<0x%.4X>", to_unistr3 and to_html "&#x%X;");
//  2. every escape the text already holds in the form "<" + four hex digits +
//     ">" becomes (to_unistr) two backslashes and the digits in lower case,
//     (to_unistr2) "<0x" + the digits in upper case + ">", (to_unistr3)
//     "&#x" + the digits in upper case + ";", (to_html) "&#" + their value in
//     decimal + ";".
// An escape of step 1 never takes part in step 2. to_unistr and to_unistr2
// write the 16-bit value of a character (U+FFFD beyond U+FFFF), to_unistr3
// and to_html the full code point. A lead byte 0xF8 to 0xFF is dropped and a
// character cut short by the end of the text is left out.
//
// The converters keep no state and work on the caller's strings only, so they
// may run on several threads and inside each other.

#include "base/basetypes.h"
#include "base/cstring.h"

class textconverter {
public:
	virtual ~textconverter() = default;
	virtual void to_unistr(cstring& s);
	virtual void to_unistr2(cstring& s);
	virtual void to_unistr3(cstring& s);
	virtual void to_html(cstring& s);
};

// Step 1 of to_unistr2 ("<0x%.4X>") and of to_unistr ("\%.4X") with the
// signature of the base library's converters: the result is written into the
// shared conversion buffer (cstring::get_charbuffer, emptied first) and is
// valid until the next conversion; rlen (may be null) receives its length;
// with release the source, allocated with new[], is freed. A null source
// gives a null result.
char* s_UTF8Str2TaggedText7Bit(const char* src, long* rlen = nullptr, mem_action delete_src = retain);
char* s_UTF8Str2EscapedHex(const char* src, long* rlen = nullptr, mem_action delete_src = retain);
