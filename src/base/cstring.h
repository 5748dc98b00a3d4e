#pragma once
// cstring: the string of the whole system.
//
// A byte string (std::string underneath, so every standard operation works on
// bytes) holding UTF-8 text by convention. It never checks or repairs its
// bytes. It adds construction from every source the system meets, numeric
// reading, byte access that never fails, concatenation with numbers, UTF-8
// position functions, editing (case maps, tokens, search and replace, record-id
// tokens, comparison keys, hashes) and the tagged-text helpers.
//
// Failure: no member reports an error; unreadable numbers read as 0, positions
// outside the string give empty strings or zero bytes, null C strings count as
// empty.
//
// Threads: a string object belongs to one thread at a time. The formatted
// constructor is the one member that touches shared state, and it is guarded by
// the string lock. The shared conversion buffers are not guarded: conversions
// run on one thread at a time.

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/bufferhandle.h"

class cstring;
class datetime;
class PMString;

typedef cstring* CFStringRef;

// Appends the UTF-8 form of the code point cp (U+FFFD beyond U+10FFFF;
// nothing for 0).
void put_utf8(std::string& out, unsigned long cp);

class cstring : public std::string {
public:
	// The separator of the three parts of a string record id: "|--|".
	static const cstring stStringIDDelim;
	// The separator of the fields of a publication record id: '#'.
	static const char stPubIDDelim;

	// --- construction ---
	cstring() = default;
	cstring(const char* str);
	cstring(const char* str, UInt32 len);
	// Copies every byte (zero bytes included) and the tag, as assignment does.
	cstring(const cstring& str) : std::string(str) {}
	cstring(cstring&& str) noexcept : std::string(std::move(str)) {}
	cstring(const cstring& str, UInt32 pos, UInt32 len);
	cstring(const std::string& str) : std::string(str) {}
	// printf-style, formatted into one process-wide growing buffer under the
	// string lock; mbuffer is ignored (no caller passes one). The text ends at
	// its first zero byte; a formatting error (vsnprintf < 0) gives an empty
	// string. Numbers use the process's numeric locale, which stays "C".
	cstring(char* mbuffer, const char* format, ...) __attribute__((format(printf, 3, 4)));
	// With enc == -2 the text is converted from UTF-8 to tagged text first.
	// With delete_str == release the source is deleted afterwards.
	cstring(const CFStringRef& str, mem_action delete_str, TextEncoding enc);
	explicit cstring(char ch);
	explicit cstring(short sh);
	explicit cstring(int sh);
	explicit cstring(SInt32 sh);
	explicit cstring(SInt64 sh);
	explicit cstring(double sh);
	explicit cstring(long double sh);
	cstring(const datetime& dt, short fmt);
	// 16-bit text to tagged text: units below 0x80 as bytes, the others as
	// "<0x%.4X>" escapes; a zero unit ends the text.
	cstring(UInt16* unistr, SInt32 len);
	cstring(const PMString& str);
	~cstring() = default;

	cstring& operator=(const cstring& str)
	{
		std::string::operator=(str);
		return *this;
	}
	cstring& operator=(cstring&& str) noexcept
	{
		std::string::operator=(std::move(str));
		return *this;
	}
	cstring& operator=(const char* str);

	// --- heap copies ---
	// A new heap string holding the C-string view; released with CFRelease.
	CFStringRef cfstring(TextEncoding enc = 0) const;
	// A new byte array (freed with delete[]) holding the C-string view and its
	// terminator. Returns 0.
	OSStatus_ to_utf8(CFStringBuiltInEncoding enc, UInt8*& utf8, CFIndex* olen = nullptr) const;

	// --- numbers ---
	// Read from the C-string view with '.' as the decimal point. short: "%ld"
	// scanning truncated to 16 bits. SInt32/SInt64: optional sign, then "0x"
	// hexadecimal, or a decimal floating-point number truncated toward zero
	// (saturating at the largest value); anything else reads as 0. double:
	// "%lf" scanning.
	operator short() const;
	operator SInt32() const;
	operator SInt64() const;
	operator double() const;

	// --- byte access ---
	operator const char*() const { return c_str(); }
	operator char*() { return data(); }
	char operator[](unsigned int pos) const { return pos < size() ? std::string::operator[](pos) : 0; }
	char CharAt(size_t pos) const { return pos < size() ? std::string::operator[](pos) : 0; }
	char FirstChar() const { return empty() ? 0 : front(); }
	operator char() const { return FirstChar(); }
	cstring copy(UInt32 pos, UInt32 len = static_cast<UInt32>(-1)) const;
	cstring operator()(size_t pos, size_t len = static_cast<size_t>(-1)) const;

	// --- concatenation ---
	// The three of text in line: option lists are built from many pieces,
	// and a literal's length is then known where it is written.
	cstring& operator<<(const cstring& s)
	{
		append(s);
		return *this;
	}
	cstring& operator<<(const char* s)
	{
		if (s)
			append(s);
		return *this;
	}
	cstring& operator<<(char c)
	{
		push_back(c);
		return *this;
	}
	cstring& operator<<(short n);
	cstring& operator<<(int n);
	cstring& operator<<(SInt32 n);
	cstring& operator<<(double n);
	cstring& Append(const cstring& s);
	void Translate() {}

	// --- UTF-8 positions ---
	SInt32 utf8_length(UInt32 realindex = static_cast<UInt32>(-1)) const;
	SInt32 get_utf8charpos(UInt32 realIndex) const;
	SInt32 get_realindex(UInt32 utf8charpos) const;

	// --- code points ---
	// fromUnicode: the UTF-8 form of each code point; 0 adds nothing, values
	// above U+10FFFF give U+FFFD. toUnicode: the code points of the text,
	// read with utf8_iterator (U+FFFD for broken sequences).
	static cstring fromUnicode(const std::vector<unsigned long>& codePoints);
	static cstring fromUnicode(UInt32 codePoint);
	static std::vector<unsigned long> toUnicode(const cstring& input);

	// --- case mapping (per character: upper-casing keeps ß) ---
	cstring tolower() const;
	cstring toupper() const;
	cstring lower(TextEncoding encoding = 0) const;
	cstring upper(TextEncoding encoding = 0) const;
	cstring& to_lower(TextEncoding encoding = 0);
	cstring& to_upper(TextEncoding encoding = 0);
	cstring word_upper() const;
	cstring sentence_upper() const;

	// --- trimming and reversing ---
	cstring trim(char ch = 0) const;
	cstring& reverse();

	// --- tokens by a delimiter byte (fields counted from 0) ---
	SInt32 get_token_count(char delimiter) const;
	cstring get_token(UInt32 n, char delimiter) const;

	// --- splitting by a regular expression; never yields empty pieces ---
	std::vector<cstring> split(const cstring& splitBy) const;

	// --- search and replace ---
	cstring& replace_all(const cstring& search, const cstring& repl);
	cstring& replace_qu(const cstring& search, const cstring& repl);
	cstring replace_tag(const cstring& tag);
	cstring& replace_stringid(const cstring& s);
	cstring& replace_pubid(const cstring& sid);

	// --- record ids ---
	void get_stringid_tokens(cstring& s1, cstring& s2, cstring& s3) const;
	cstring get_stringid_token(SInt32 tk, bool replaceQuotas = false) const;
	void get_pubid_tokens(cstring& recordId, cstring& groupId, cstring& entityId, cstring& entityClass,
		cstring& parentRecordId, cstring& parentGroupId, cstring& parentEntityId,
		cstring& parentEntityClass) const;
	static const char* next_token(const char* in, char delimiter, cstring& out);

	// --- ordering ---
	cstring comprehensive(bool caseSensitive) const;
	bool less(const cstring& s2, bool caseSensitive) const;
	bool greater(const cstring& s2, bool caseSensitive) const;

	// --- hashes ---
	SInt32 hashpjw() const;
	cstring md5hash(bool doUpper) const;

	// --- tagged text ---
	// Defined beside the SDK string they meet (sdk/cstring_tagged.cpp, and
	// the constructor from PMString in sdk/pmstring.cpp).
	PMString pmstring(bool decodeEscapes = false) const;
	cstring TaggedTextToPlainText(bool convertUnicodes) const;
	cstring TaggedTextReplaceText(bool convertUnicodes, cstring strRepl) const;

	// --- the shared conversion buffers (not locked; see the file comment) ---
	static buffer_handle<char> charbuffer;
	static buffer_handle<char> charbuffer2;
	static buffer_handle<wchar_t> wcharbuffer;
	static buffer_handle<unsigned short> uint16buffer;
	static buffer_handle<char>& get_charbuffer(bool reset);
	static buffer_handle<char>& get_charbuffer2(bool reset);
	static buffer_handle<wchar_t>& get_wcharbuffer(bool reset);
	static buffer_handle<unsigned short>& get_uint16buffer(bool reset);

	// Walks UTF-8 text code point by code point. Built on a byte iterator of a
	// string. Given the string's end it never reads or steps past it; given its
	// begin too it never steps back before it. Without them it relies on the
	// terminator after the bytes of a std::string: a sequence cut by a zero
	// byte is not read or stepped over beyond that byte. A sequence that is not
	// well-formed (cut short, stray continuation byte, bad continuation, lead
	// 0xF8 to 0xFF) reads as U+FFFD; the step lengths follow the lead byte.
	class utf8_iterator {
	public:
		using iterator_category = std::bidirectional_iterator_tag;
		using value_type = unsigned long;
		using difference_type = long;
		using pointer = unsigned long*;
		using reference = unsigned long;

		utf8_iterator() = default;
		explicit utf8_iterator(std::string::const_iterator it);
		utf8_iterator(std::string::const_iterator it, std::string::const_iterator end);
		utf8_iterator(std::string::const_iterator it, std::string::const_iterator begin,
			std::string::const_iterator end);

		unsigned long operator*() const;
		utf8_iterator& operator++();
		utf8_iterator operator++(int);
		utf8_iterator& operator--();
		utf8_iterator operator--(int);
		bool operator==(const utf8_iterator& o) const { return fIterator == o.fIterator; }
		bool operator!=(const utf8_iterator& o) const { return fIterator != o.fIterator; }
		std::string::const_iterator* internal() { return &fIterator; }

	private:
		std::string::const_iterator fIterator;
		std::string::const_iterator fEnd;
		bool fHasEnd = false;
		std::string::const_iterator fBegin;
		bool fHasBegin = false;

		long available(long want) const;
	};
};

// cstring + x: a new string; numbers formatted as by the constructors.
cstring operator+(const cstring& a, const cstring& b);
cstring operator+(const cstring& a, const char* b);
cstring operator+(const cstring& a, char b);
cstring operator+(const cstring& a, short b);
cstring operator+(const cstring& a, int b);
cstring operator+(const cstring& a, SInt32 b);
cstring operator+(const cstring& a, double b);
cstring operator+(const char* a, const cstring& b);

// Deletes a heap string made by new (cfstring); null is allowed.
void CFRelease(cstring* s);

// Installs the process's default locale once (the environment's locale).
void set_global_locale();

// The string lock that guards the formatted constructor's shared buffer.
void acquireStringLock();
void releaseStringLock();
