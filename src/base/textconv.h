#pragma once
// Text encodings and conversions between UTF-8, 16-bit text, wide text, Mac
// Roman, Windows-1252, tagged text (8-bit text with "<0x%.4X>" character
// escapes), tagged non-printables and XML character references.
//
// Every whole-text conversion exists twice:
//  - Name(src, rlen, delete_src): returns a new terminated array that the
//    caller owns and frees with delete[]; a null src gives null.
//  - s_Name(src, rlen, delete_src): writes into one of the shared buffers of
//    cstring (emptied first) and returns a pointer into it, valid until the
//    next conversion into the same buffer.
// rlen (may be null) receives the result length in units without the
// terminator. With delete_src == release the input, allocated with new[], is
// freed after converting.
//
// Conversions never fail. Characters outside the Basic Multilingual Plane are
// carried as UTF-16 surrogate pairs in 16-bit text and as a pair of escapes in
// tagged text; readers join a high and a low surrogate that follow each other
// (units or escapes) back into one character, and keep a lone surrogate as it
// is. XML character references carry the full code point ("&#x1F600;").
//
// UTF-8 input is read only up to its terminator: a sequence cut by it ends the
// text. A sequence that is not well-formed (a continuation byte in lead
// position, a continuation byte without the pattern 10xxxxxx) keeps the length
// its lead byte gives and reads as U+FFFD; a lead byte 0xF8 to 0xFF is
// dropped. Code points above U+10FFFF are written as U+FFFD. An escape or
// reference of value 0 adds nothing to any result.
//
// Threads: the shared buffers and the lazily built tables are not locked; run
// conversions on one thread at a time.

#include <cstddef>
#include <string>

#include "base/basetypes.h"
#include "base/texthelpers.h"

// --- single characters ---
unsigned char mac_to_win(unsigned char macchar);
unsigned char win_to_mac(unsigned char winchar);
unsigned long mac_to_unicode(unsigned char macchar);
unsigned char uni_to_mac(unsigned long uni);
unsigned char uni_to_win(unsigned long uni);
unsigned char uni_to_syschar(unsigned long uni);
void syschar_to_utf8(unsigned char c, char* dest, short* bytesWritten = nullptr);
// Encode one value as UTF-8 and a terminator (dest: 4 resp. 5 bytes).
// uint16_to_utf8 writes U+FFFD for 0xFFFF, wchar_to_utf8 for values above
// U+10FFFF; surrogate values are encoded one by one.
void uint16_to_utf8(unsigned short uint16, char* dest, short* bytesWritten = nullptr);
void wchar_to_utf8(wchar_t wchar, char* dest, short* bytesWritten = nullptr);
// Decode the one UTF-8 sequence at utf8. bytesRead: 0 at the terminator, -1
// for a lead byte 0xF8 to 0xFF (value U+FFFD), else the length from the lead
// byte; a sequence cut by the terminator reads as U+FFFD covering the bytes up
// to it. utf8_to_uint16 gives U+FFFD for a character beyond U+FFFF, which one
// unit cannot hold.
void utf8_to_uint16(const char* utf8, unsigned short* dest, short* bytesRead = nullptr);
void utf8_to_wchar(const char* utf8, wchar_t* dest, short* bytesRead = nullptr);
// Appends the UTF-8 text src (up to its terminator) to out: bytes below 0x80
// as they are, every other character as `format` (printf with one unsigned
// long) of its value. With bmpOnly the value is the 16-bit unit of
// utf8_to_uint16 (U+FFFD beyond U+FFFF), else the code point (U+FFFD past
// U+10FFFF). A lead byte 0xF8 to 0xFF is dropped, a sequence cut by the
// terminator ends the text and a value of 0 adds nothing. Touches no shared
// buffer.
void append_utf8_escaped(std::string& out, const char* src, const char* format, bool bmpOnly);
bool parse_xml_entity(const char* entity, wchar_t& result, bool fullEntity);
char* strmycpy(char* dest, const char* src, long maxlen);

// --- escape recognisers ---
// is_tagged_char(str, result, byteOffset): "<0x" or "<0X" + four hex digits +
// ">" (8 bytes) or "<" + four hex digits + ">" (6 bytes); the digits go to
// result (at least 5 bytes, terminated). is_tagged_char(str) also accepts a
// backslash and four hex digits, which no converter decodes.
// is_tagged_nonprintable: "<0x00" or "<00", two upper-case hex digits 01 to 1F,
// ">"; the digits go to result (at least 3 bytes).
bool is_tagged_char(const char* str, char* result, short* byteOffset);
bool is_tagged_char(const char* str);
bool is_tagged_nonprintable(const char* s, char* result, short* byteOffset);

// --- whole-text conversions ---
// Each row: the result's unit, the source's unit, the name, and the shared
// buffer of cstring that s_Name writes into.
#define VOMRA_WHOLE_TEXT_CONVERSIONS(X) \
	X(char, char, UTF8Str2TaggedText, charbuffer) \
	X(char, char, TaggedText2UTF8Str, charbuffer) \
	X(char, char, TaggedText2UTF8StrNoConv, charbuffer) \
	X(char, wchar_t, WCharStr2TaggedText, charbuffer) \
	X(wchar_t, char, TaggedText2WCharStr, wcharbuffer) \
	X(char, unsigned short, UInt16Str2TaggedText, charbuffer) \
	X(unsigned short, char, TaggedText2UInt16Str, uint16buffer) \
	X(char, char, CStr2TaggedNonPrintables, charbuffer2) \
	X(char, char, TaggedNonPrintables2CStr, charbuffer2) \
	X(char, char, MacStr2TaggedText, charbuffer) \
	X(char, char, TaggedText2MacStr, charbuffer) \
	X(char, char, WinStr2TaggedText, charbuffer) \
	X(char, char, TaggedText2WinStr, charbuffer) \
	X(char, char, SysStr2TaggedText, charbuffer) \
	X(char, char, TaggedText2SysStr, charbuffer) \
	X(char, char, UTF8Str2SysStr, charbuffer) \
	X(char, char, UTF8Str2SysStrDB, charbuffer) \
	X(char, char, SysStr2UTF8Str, charbuffer) \
	X(char, char, MacStr2UTF8Str, charbuffer) \
	X(char, char, WinStr2UTF8Str, charbuffer) \
	X(char, unsigned short, UInt16Str2UTF8Str, charbuffer) \
	X(unsigned short, char, UTF8Str2UInt16Str, uint16buffer) \
	X(char, wchar_t, WCharStr2UTF8Str, charbuffer) \
	X(wchar_t, char, UTF8Str2WCharStr, wcharbuffer) \
	X(char, char, CompactTaggedChars, charbuffer) \
	X(char, char, UTF8Str2XMLEntities, charbuffer) \
	X(char, char, XMLEntities2UTF8Str, charbuffer)

#define VOMRA_DECLARE_CONVERSION(Out, In, Name, Buffer)                           \
	Out* Name(const In* src, long* rlen = nullptr, mem_action delete_src = retain); \
	Out* s_##Name(const In* src, long* rlen = nullptr, mem_action delete_src = retain);
VOMRA_WHOLE_TEXT_CONVERSIONS(VOMRA_DECLARE_CONVERSION)
#undef VOMRA_DECLARE_CONVERSION

// What s_TaggedText2UTF8StrNoConv makes of src (null: nothing), in a string
// of its own rather than the shared buffer.
std::string tagged_text_to_utf8_no_conv(const char* src);
