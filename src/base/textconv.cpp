#include "base/textconv.h"

#include <cstdio>
#include <cstring>

#include "base/charsets.h"
#include "base/cstring.h"

// Every decoder here reads its input only up to the terminating zero: a
// sequence or escape is tested byte by byte, and the test fails at the first
// zero byte, so nothing after the terminator is ever read.

namespace {

constexpr unsigned long kReplacementChar = 0xFFFD;
constexpr unsigned long kMaxCodePoint = 0x10FFFF;

// Lengths reported by decode_utf8 besides a sequence length.
constexpr int kSeqAtEnd = 0;     // the terminator
constexpr int kSeqBadLead = -1;  // 0xF8 to 0xFF start no sequence
constexpr int kSeqCut = -2;      // the terminator comes inside the sequence

inline bool is_high_surrogate(unsigned long v) { return v >= 0xD800 && v <= 0xDBFF; }
inline bool is_low_surrogate(unsigned long v) { return v >= 0xDC00 && v <= 0xDFFF; }

inline unsigned long join_surrogates(unsigned long hi, unsigned long lo)
{
	return 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
}

inline bool is_hex(char c) { return hex_value(static_cast<unsigned char>(c)) >= 0; }

// Four hexadecimal digits at s (stops at the first byte that is not one, so a
// terminator is never passed).
inline bool four_hex(const char* s) { return is_hex(s[0]) && is_hex(s[1]) && is_hex(s[2]) && is_hex(s[3]); }

unsigned long hex4(const char* s)
{
	unsigned long v = 0;
	for (int i = 0; i < 4; ++i)
		v = (v << 4) | static_cast<unsigned long>(hex_value(static_cast<unsigned char>(s[i])));
	return v;
}

// Decodes the UTF-8 sequence at p. The sequence length comes from the lead
// byte alone (0x80 to 0xDF two bytes, to 0xEF three, to 0xF7 four). A
// well-formed sequence gives the value it encodes (overlong forms and
// surrogates included); a stray continuation byte as lead or a continuation
// byte without the pattern 10xxxxxx gives U+FFFD with the same length.
int decode_utf8(const unsigned char* p, unsigned long* cp)
{
	unsigned b0 = p[0];
	if (b0 == 0) {
		*cp = 0;
		return kSeqAtEnd;
	}
	if (b0 < 0x80) {
		*cp = b0;
		return 1;
	}
	int len;
	unsigned long v;
	if (b0 <= 0xDF) {
		len = 2;
		v = b0 & 0x1F;
	} else if (b0 <= 0xEF) {
		len = 3;
		v = b0 & 0x0F;
	} else if (b0 <= 0xF7) {
		len = 4;
		v = b0 & 0x07;
	} else {
		*cp = kReplacementChar;
		return kSeqBadLead;
	}
	bool wellFormed = b0 >= 0xC0;
	for (int i = 1; i < len; ++i) {
		unsigned b = p[i];
		if (b == 0) {
			*cp = kReplacementChar;
			return kSeqCut;
		}
		if ((b & 0xC0) != 0x80)
			wellFormed = false;
		v = (v << 6) | (b & 0x3F);
	}
	*cp = wellFormed ? v : kReplacementChar;
	return len;
}

// Writes v (at most 0x10FFFF) as UTF-8 and a terminator; returns the byte
// count without the terminator.
short encode_utf8(unsigned long v, char* dest)
{
	short n;
	if (v < 0x80) {
		dest[0] = static_cast<char>(v);
		n = 1;
	} else if (v < 0x800) {
		dest[0] = static_cast<char>(0xC0 | (v >> 6));
		dest[1] = static_cast<char>(0x80 | (v & 0x3F));
		n = 2;
	} else if (v < 0x10000) {
		dest[0] = static_cast<char>(0xE0 | (v >> 12));
		dest[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
		dest[2] = static_cast<char>(0x80 | (v & 0x3F));
		n = 3;
	} else {
		dest[0] = static_cast<char>(0xF0 | (v >> 18));
		dest[1] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
		dest[2] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
		dest[3] = static_cast<char>(0x80 | (v & 0x3F));
		n = 4;
	}
	dest[n] = 0;
	return n;
}

// Number of bytes before the terminator, at most 4 (for a cut sequence).
short bytes_present(const char* p)
{
	short n = 0;
	while (n < 4 && p[n])
		++n;
	return n;
}

bool is_tagged_char1(const char* s)
{
	return s[0] == '<' && s[1] == '0' && (s[2] == 'x' || s[2] == 'X') && four_hex(s + 3) && s[7] == '>';
}

bool is_tagged_char2(const char* s) { return s[0] == '<' && four_hex(s + 1) && s[5] == '>'; }

bool is_tagged_char3(const char* s) { return s[0] == '\\' && four_hex(s + 1); }

bool is_tagged_char1(const char* s, char* result, short* byteOffset)
{
	if (!is_tagged_char1(s))
		return false;
	std::memcpy(result, s + 3, 4);
	*byteOffset = 8;
	return true;
}

bool is_tagged_char2(const char* s, char* result, short* byteOffset)
{
	if (!is_tagged_char2(s))
		return false;
	std::memcpy(result, s + 1, 4);
	*byteOffset = 6;
	return true;
}

// The backslash form is never decoded by the converters.
bool is_tagged_char3(const char*, char*, short*) { return false; }

// Reads a character escape (first or second form) at p. An escaped high
// surrogate followed directly by an escaped low surrogate is joined into one
// code point. Returns the bytes taken, 0 when no escape starts at p.
int read_tagged(const char* p, unsigned long* cp)
{
	char digits[5] = {0, 0, 0, 0, 0};
	short len = 0;
	if (!is_tagged_char(p, digits, &len))
		return 0;
	unsigned long v = hex4(digits);
	if (is_high_surrogate(v)) {
		// p[len] is at most the terminator: the escape held len non-zero bytes.
		short len2 = 0;
		if (is_tagged_char(p + len, digits, &len2)) {
			unsigned long lo = hex4(digits);
			if (is_low_surrogate(lo)) {
				*cp = join_surrogates(v, lo);
				return len + len2;
			}
		}
	}
	*cp = v;
	return len;
}

void put_escape(buffer_handle<char>& out, const char* format, unsigned long v)
{
	char scratch[24];  // the longest escape of any unsigned long: "&#x" 16 digits ";"
	std::snprintf(scratch, sizeof scratch, format, v);
	out << scratch;
}

// A character as tagged text: one escape in the 16-bit range, an escaped
// surrogate pair above it.
void put_tagged(buffer_handle<char>& out, unsigned long cp)
{
	if (cp > kMaxCodePoint)
		cp = kReplacementChar;
	if (cp > 0xFFFF) {
		cp -= 0x10000;
		put_escape(out, "<0x%.4lX>", 0xD800 + (cp >> 10));
		put_escape(out, "<0x%.4lX>", 0xDC00 + (cp & 0x3FF));
	} else {
		put_escape(out, "<0x%.4lX>", cp);
	}
}

// A character as UTF-8; the value 0 adds nothing.
void add_text(buffer_handle<char>& out, const char* s) { out << s; }
void add_text(std::string& out, const char* s) { out += s; }

// The UTF-8 form of cp (nothing for 0) added to out.
template <typename Out>
void add_utf8(Out& out, unsigned long cp)
{
	char tmp[8];
	if (cp == 0)
		return;
	if (cp <= 0xFFFF)
		uint16_to_utf8(static_cast<unsigned short>(cp), tmp);
	else
		wchar_to_utf8(static_cast<wchar_t>(cp > kMaxCodePoint ? kReplacementChar : cp), tmp);
	add_text(out, tmp);
}

void put_utf8(buffer_handle<char>& out, unsigned long cp) { add_utf8(out, cp); }

// A character as 16-bit units: a surrogate pair above 0xFFFF.
void put_uint16(buffer_handle<unsigned short>& out, unsigned long cp)
{
	if (cp > kMaxCodePoint)
		cp = kReplacementChar;
	if (cp > 0xFFFF) {
		cp -= 0x10000;
		out << static_cast<unsigned short>(0xD800 + (cp >> 10));
		out << static_cast<unsigned short>(0xDC00 + (cp & 0x3FF));
	} else {
		out << static_cast<unsigned short>(cp);
	}
}

template <typename Out, typename In>
Out* finish(buffer_handle<Out>& out, const In* src, long* rlen, mem_action delete_src)
{
	if (rlen)
		*rlen = out.length();
	if (delete_src == release)
		delete[] src;
	return out.get_buffer();
}

// The frame of every worker: nothing for no text; else the shared buffer
// buffer(true) is emptied, body fills it and the result is finished there.
template <typename Out, typename In, typename Body>
Out* convert(const In* src, long* rlen, mem_action delete_src, buffer_handle<Out>& (*buffer)(bool), Body body)
{
	if (!src)
		return nullptr;
	buffer_handle<Out>& out = buffer(true);
	body(out);
	return finish(out, src, rlen, delete_src);
}

// Walks tagged text: code(cp) for each escape "<0x...>" (its code point),
// stretch(from, n) for the bytes between escapes. Every escape starts with
// "<" and a hex digit, so the bytes up to the next escape are passed over in
// one step, other tags with them. len: strlen(src).
template <typename Code, typename Stretch>
void read_tagged_stretches(const char* src, size_t len, Code code, Stretch stretch)
{
	const char* const end = src + len;
	const char* p = src;
	const char* plain = src;  // where the bytes not yet handed on start
	while (p < end) {
		const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
		if (!lt)
			break;
		unsigned long cp = 0;
		const int n = is_hex(lt[1]) ? read_tagged(lt, &cp) : 0;
		if (n > 0) {
			if (lt > plain)
				stretch(plain, static_cast<size_t>(lt - plain));
			code(cp);
			plain = lt + n;
		}
		p = n > 0 ? lt + n : lt + 1;
	}
	if (end > plain)
		stretch(plain, static_cast<size_t>(end - plain));
}

// The same walk with plain(byte) for every byte that is not in an escape.
template <typename Code, typename Plain>
void read_tagged_text(const char* src, Code code, Plain plain)
{
	read_tagged_stretches(src, std::strlen(src), code, [&](const char* from, size_t n) {
		for (size_t i = 0; i < n; ++i)
			plain(static_cast<unsigned char>(from[i]));
	});
}

// The public form of a worker: a new terminated copy of the worker's result.
template <typename Out, typename In>
Out* owned_copy(Out* (*worker)(const In*, long*, mem_action), buffer_handle<Out>& buf, const In* src, long* rlen,
	mem_action delete_src)
{
	if (!src)
		return nullptr;
	worker(src, rlen, delete_src);
	return buf.copy_buffer();
}

// The UTF-8 readers U1 to U4: ASCII bytes are handed to `ascii`, decoded
// sequences to `other`; undecodable lead bytes are skipped, a sequence cut by
// the terminator ends the text.
template <typename Ascii, typename Other>
void read_utf8(const char* src, Ascii ascii, Other other)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
	while (*p) {
		if (*p < 0x80) {
			ascii(*p++);
			continue;
		}
		unsigned long cp;
		int n = decode_utf8(p, &cp);
		if (n == kSeqCut)
			break;
		if (n <= 0) {
			++p;
			continue;
		}
		other(cp);
		p += n;
	}
}

// The tagged-text readers T1 to T4: escapes become UTF-8, the stretches of
// other bytes go to `stretch`.
template <typename Stretch>
char* tagged_to_utf8(const char* src, long* rlen, mem_action delete_src, Stretch stretch)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		// Room for the text as it is in one step (growing by steps would copy
		// a long text over and over); escapes never come out longer.
		const size_t len = std::strlen(src);
		out.alloc(out.length() + static_cast<long>(len) + 2, true);
		read_tagged_stretches(src, len, [&](unsigned long cp) { put_utf8(out, cp); },
			[&](const char* from, size_t n) { stretch(out, from, n); });
	});
}

// Bytes below 0x80 as they are, the others through `high`.
template <typename High>
auto high_bytes(High high)
{
	return [high](buffer_handle<char>& out, const char* from, size_t n) {
		for (size_t i = 0; i < n; ++i) {
			const unsigned char b = static_cast<unsigned char>(from[i]);
			if (b >= 0x80)
				put_utf8(out, high(b));
			else
				out << static_cast<char>(b);
		}
	};
}

// B3 into charbuffer.
void tagged_to_win(const char* src, buffer_handle<char>& out)
{
	read_tagged_text(src,
		[&](unsigned long cp) {
			if (cp != 0)
				out << static_cast<char>(win1252_byte(cp));
		},
		[&](unsigned char b) { out << static_cast<char>(b); });
}

// B1 from `src` into `out`.
void win_to_tagged(const char* src, buffer_handle<char>& out)
{
	for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
		if (*p >= 0xC0)
			put_escape(out, "<0x%.4lX>", *p);
		else
			out << static_cast<char>(*p);
	}
}

// U2 with the escape form of `xmlRefs` ("&#x%.4X;") or tagged text.
char* utf8_to_sys(const char* src, long* rlen, mem_action delete_src, bool xmlRefs)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		read_utf8(src, [&](unsigned char b) { out << static_cast<char>(b); },
			[&](unsigned long cp) {
				if (cp == 0)
					return;
				if (cp <= 0xFF) {
					unsigned char mac = win_to_mac(static_cast<unsigned char>(cp));
					if (mac != kNoMacChar) {
						out << static_cast<char>(mac);
						return;
					}
				}
				if (xmlRefs)
					put_escape(out, "&#x%.4lX;", cp > kMaxCodePoint ? kReplacementChar : cp);
				else
					put_tagged(out, cp);
			});
	});
}

// Reads a numeric character reference at p ("&#" known to be there). The
// value is the full code point (values past U+10FFFF read as U+FFFD when
// written). Returns the bytes taken.
int read_xml_ref(const char* p, unsigned long* cp)
{
	const char* q = p + 2;
	bool hex = *q == 'x' || *q == 'X';
	if (hex)
		++q;
	unsigned long v = 0;
	for (;;) {
		int d = hex ? hex_value(static_cast<unsigned char>(*q)) : (*q >= '0' && *q <= '9' ? *q - '0' : -1);
		if (d < 0)
			break;
		v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
		if (v > kMaxCodePoint)
			v = kMaxCodePoint + 1;
		++q;
	}
	if (*q == ';')
		++q;
	*cp = v;
	return static_cast<int>(q - p);
}

}  // namespace

// --- single characters ---

void syschar_to_utf8(unsigned char c, char* dest, short* bytesWritten) { uint16_to_utf8(c, dest, bytesWritten); }

void uint16_to_utf8(unsigned short uint16, char* dest, short* bytesWritten)
{
	short n = encode_utf8(uint16 == 0xFFFF ? kReplacementChar : uint16, dest);
	if (bytesWritten)
		*bytesWritten = n;
}

void wchar_to_utf8(wchar_t wchar, char* dest, short* bytesWritten)
{
	unsigned long v = static_cast<uint32_t>(wchar);
	short n = encode_utf8(v > kMaxCodePoint ? kReplacementChar : v, dest);
	if (bytesWritten)
		*bytesWritten = n;
}

void utf8_to_wchar(const char* utf8, wchar_t* dest, short* bytesRead)
{
	unsigned long cp = 0;
	int n = utf8 ? decode_utf8(reinterpret_cast<const unsigned char*>(utf8), &cp) : kSeqAtEnd;
	// A sequence cut by the terminator reads as U+FFFD and covers the bytes
	// up to the terminator, so a caller stepping on stops there.
	if (n == kSeqCut)
		n = bytes_present(utf8);
	if (dest)
		*dest = static_cast<wchar_t>(cp);
	if (bytesRead)
		*bytesRead = static_cast<short>(n);
}

void utf8_to_uint16(const char* utf8, unsigned short* dest, short* bytesRead)
{
	wchar_t w = 0;
	utf8_to_wchar(utf8, &w, bytesRead);
	unsigned long v = static_cast<uint32_t>(w);
	// One 16-bit unit cannot hold a character beyond the BMP.
	if (dest)
		*dest = static_cast<unsigned short>(v > 0xFFFF ? kReplacementChar : v);
}

void append_utf8_escaped(std::string& out, const char* src, const char* format, bool bmpOnly)
{
	if (!src)
		return;
	read_utf8(src, [&](unsigned char b) { out += static_cast<char>(b); },
		[&](unsigned long cp) {
			if (cp == 0)
				return;
			if (cp > (bmpOnly ? 0xFFFFUL : kMaxCodePoint))
				cp = kReplacementChar;
			char scratch[24];
			std::snprintf(scratch, sizeof scratch, format, cp);
			out += scratch;
		});
}

bool parse_xml_entity(const char* entity, wchar_t& result, bool fullEntity)
{
	if (!entity || !*entity)
		return false;
	const char* p = entity;
	if (fullEntity) {
		if (*p != '&')
			return false;
		++p;
	}
	if (*p != '#')
		return false;
	++p;
	bool hex = *p == 'x' || *p == 'X';
	if (hex)
		++p;
	// Accumulated with the wrap-around of a 32-bit value (no signed overflow).
	uint32_t v = 0;
	for (;;) {
		int d = hex ? hex_value(static_cast<unsigned char>(*p)) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
		if (d < 0)
			break;
		v = v * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
		++p;
	}
	result = static_cast<wchar_t>(static_cast<int32_t>(v));
	return fullEntity ? *p == ';' : true;
}

char* strmycpy(char* dest, const char* src, long maxlen)
{
	if (!dest || maxlen <= 0)
		return dest;
	if (!src || !*src || maxlen == 1) {
		dest[0] = 0;
		return dest;
	}
	long i = 0;
	for (; i < maxlen - 1 && src[i]; ++i)
		dest[i] = src[i];
	dest[i] = 0;
	return dest;
}

// --- escape recognisers ---

bool is_tagged_char(const char* str, char* result, short* byteOffset)
{
	if (!str || !result || !byteOffset)
		return false;
	if (is_tagged_char1(str, result, byteOffset) || is_tagged_char2(str, result, byteOffset)
		|| is_tagged_char3(str, result, byteOffset)) {
		result[4] = 0;
		return true;
	}
	return false;
}

bool is_tagged_char(const char* str)
{
	return str && (is_tagged_char1(str) || is_tagged_char2(str) || is_tagged_char3(str));
}

bool is_tagged_nonprintable(const char* s, char* result, short* byteOffset)
{
	if (!s || s[0] != '<')
		return false;
	short start;
	if (s[1] == '0' && s[2] == 'x' && s[3] == '0' && s[4] == '0')
		start = 5;
	else if (s[1] == '0' && s[2] == '0')
		start = 3;
	else
		return false;
	char d1 = s[start];
	char d2 = d1 ? s[start + 1] : 0;
	bool digitsOk = (d1 == '0' || d1 == '1') && ((d2 >= '0' && d2 <= '9') || (d2 >= 'A' && d2 <= 'F'))
		&& !(d1 == '0' && d2 == '0');
	if (!digitsOk || s[start + 2] != '>')
		return false;
	if (result) {
		result[0] = d1;
		result[1] = d2;
		result[2] = 0;
	}
	if (byteOffset)
		*byteOffset = static_cast<short>(start + 3);
	return true;
}

// --- from UTF-8 ---

char* s_UTF8Str2TaggedText(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		read_utf8(src, [&](unsigned char b) { out << static_cast<char>(b); },
			[&](unsigned long cp) {
				if (cp == 0)
					return;
				if (cp <= 0x7F)
					out << static_cast<char>(cp);
				else
					put_tagged(out, cp);
			});
	});
}

char* s_UTF8Str2SysStr(const char* src, long* rlen, mem_action delete_src)
{
	return utf8_to_sys(src, rlen, delete_src, true);
}

char* s_UTF8Str2SysStrDB(const char* src, long* rlen, mem_action delete_src)
{
	return utf8_to_sys(src, rlen, delete_src, false);
}

unsigned short* s_UTF8Str2UInt16Str(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_uint16buffer, [&](buffer_handle<unsigned short>& out) {
		read_utf8(src, [&](unsigned char b) { out << static_cast<unsigned short>(b); },
			[&](unsigned long cp) {
				if (cp != 0)
					put_uint16(out, cp);
			});
	});
}

wchar_t* s_UTF8Str2WCharStr(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_wcharbuffer, [&](buffer_handle<wchar_t>& out) {
		read_utf8(src, [&](unsigned char b) { out << static_cast<wchar_t>(b); },
			[&](unsigned long cp) {
				if (cp != 0)
					out << static_cast<wchar_t>(cp);
			});
	});
}

char* s_UTF8Str2XMLEntities(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		read_utf8(src, [&](unsigned char b) { out << static_cast<char>(b); },
			[&](unsigned long cp) {
				if (cp != 0)
					put_escape(out, "&#x%lX;", cp > kMaxCodePoint ? kReplacementChar : cp);
			});
	});
}

// --- from tagged and 8-bit text ---

char* s_SysStr2UTF8Str(const char* src, long* rlen, mem_action delete_src)
{
	return tagged_to_utf8(src, rlen, delete_src, high_bytes([](unsigned char b) { return b; }));
}

char* s_TaggedText2UTF8Str(const char* src, long* rlen, mem_action delete_src)
{
	return s_SysStr2UTF8Str(src, rlen, delete_src);
}

char* s_WinStr2UTF8Str(const char* src, long* rlen, mem_action delete_src)
{
	// Read as ISO 8859-1: 0x80 to 0x9F are not the Windows-1252 characters.
	return s_SysStr2UTF8Str(src, rlen, delete_src);
}

char* s_MacStr2UTF8Str(const char* src, long* rlen, mem_action delete_src)
{
	return tagged_to_utf8(src, rlen, delete_src, high_bytes([](unsigned char b) { return mac_to_unicode(b); }));
}

char* s_TaggedText2UTF8StrNoConv(const char* src, long* rlen, mem_action delete_src)
{
	return tagged_to_utf8(src, rlen, delete_src, [](buffer_handle<char>& out, const char* from, size_t n) {
		const long at = out.length();
		out.length(at + static_cast<long>(n));
		std::memcpy(out.get_buffer() + at, from, n);
	});
}

std::string tagged_text_to_utf8_no_conv(const char* src)
{
	std::string out;
	if (!src)
		return out;
	const size_t len = std::strlen(src);
	out.reserve(len);
	read_tagged_stretches(src, len, [&](unsigned long cp) { add_utf8(out, cp); },
		[&](const char* from, size_t n) { out.append(from, n); });
	return out;
}

wchar_t* s_TaggedText2WCharStr(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_wcharbuffer, [&](buffer_handle<wchar_t>& out) {
		read_tagged_text(src,
			[&](unsigned long cp) {
				if (cp != 0)
					out << static_cast<wchar_t>(cp);
			},
			[&](unsigned char b) { out << static_cast<wchar_t>(mac_to_unicode(b)); });
	});
}

unsigned short* s_TaggedText2UInt16Str(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_uint16buffer, [&](buffer_handle<unsigned short>& out) {
		read_tagged_text(src,
			[&](unsigned long cp) {
				if (cp != 0)
					put_uint16(out, cp);
			},
			[&](unsigned char b) { out << static_cast<unsigned short>(mac_to_unicode(b)); });
	});
}

char* s_TaggedText2WinStr(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		tagged_to_win(src, out);
	});
}

char* s_TaggedText2MacStr(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		tagged_to_win(src, out);
		char* buf = out.get_buffer();
		for (long i = 0; i < out.length(); ++i)
			buf[i] = static_cast<char>(win_to_mac(static_cast<unsigned char>(buf[i])));
	});
}

char* s_TaggedText2SysStr(const char* src, long* rlen, mem_action delete_src)
{
	return s_TaggedText2MacStr(src, rlen, delete_src);
}

char* s_WinStr2TaggedText(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		win_to_tagged(src, out);
	});
}

char* s_MacStr2TaggedText(const char* src, long* rlen, mem_action delete_src)
{
	if (!src)
		return nullptr;
	buffer_handle<char>& win = cstring::get_charbuffer2(true);
	for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p)
		win << static_cast<char>(mac_to_win(*p));
	buffer_handle<char>& out = cstring::get_charbuffer(true);
	win_to_tagged(win.get_buffer(), out);
	return finish(out, src, rlen, delete_src);
}

char* s_SysStr2TaggedText(const char* src, long* rlen, mem_action delete_src)
{
	return s_MacStr2TaggedText(src, rlen, delete_src);
}

char* s_CompactTaggedChars(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		const char* p = src;
		while (*p) {
			if (is_tagged_char1(p)) {
				out << '<' << p[3] << p[4] << p[5] << p[6] << '>';
				p += 8;
				continue;
			}
			out << *p++;
		}
	});
}

// --- non-printables ---

char* s_CStr2TaggedNonPrintables(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer2, [&](buffer_handle<char>& out) {
		for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
			if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
				put_escape(out, "<0x%.4lX>", *p);
			else
				out << static_cast<char>(*p);
		}
	});
}

char* s_TaggedNonPrintables2CStr(const char* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer2, [&](buffer_handle<char>& out) {
		const char* p = src;
		while (*p) {
			char digits[3];
			short len = 0;
			if (is_tagged_nonprintable(p, digits, &len)) {
				out << static_cast<char>(hex_value(static_cast<unsigned char>(digits[0])) * 16
					+ hex_value(static_cast<unsigned char>(digits[1])));
				p += len;
				continue;
			}
			out << *p++;
		}
	});
}

// --- from 16-bit and wide text ---

char* s_UInt16Str2UTF8Str(const unsigned short* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		for (const unsigned short* p = src; *p; ++p) {
			if (*p < 0x80) {
				out << static_cast<char>(*p);
			} else if (is_high_surrogate(*p) && is_low_surrogate(p[1])) {
				put_utf8(out, join_surrogates(p[0], p[1]));
				++p;
			} else {
				put_utf8(out, *p);
			}
		}
	});
}

char* s_WCharStr2UTF8Str(const wchar_t* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		for (const wchar_t* p = src; *p; ++p) {
			unsigned long v = static_cast<uint32_t>(*p);
			if (v < 0x80) {
				out << static_cast<char>(v);
			} else {
				char tmp[8];
				wchar_to_utf8(*p, tmp);
				out << tmp;
			}
		}
	});
}

char* s_UInt16Str2TaggedText(const unsigned short* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		for (const unsigned short* p = src; *p; ++p) {
			if (*p > 0x7F)
				put_escape(out, "<0x%.4lX>", *p);
			else
				out << static_cast<char>(*p);
		}
	});
}

char* s_WCharStr2TaggedText(const wchar_t* src, long* rlen, mem_action delete_src)
{
	return convert(src, rlen, delete_src, &cstring::get_charbuffer, [&](buffer_handle<char>& out) {
		for (const wchar_t* p = src; *p; ++p) {
			unsigned long v = static_cast<uint32_t>(*p);
			if (v > 0x7F)
				put_tagged(out, v);
			else
				out << static_cast<char>(v);
		}
	});
}

// --- XML character references ---

char* s_XMLEntities2UTF8Str(const char* src, long* rlen, mem_action delete_src)
{
	if (!src)
		return nullptr;
	static const struct {
		const char* name;
		char ch;
	} named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}};
	buffer_handle<char>& out = cstring::get_charbuffer(true);
	const char* p = src;
	while (*p) {
		if (p[0] == '&' && p[1] == '#') {
			unsigned long cp;
			p += read_xml_ref(p, &cp);
			if (is_high_surrogate(cp) && p[0] == '&' && p[1] == '#') {
				unsigned long lo;
				int n = read_xml_ref(p, &lo);
				if (is_low_surrogate(lo)) {
					cp = join_surrogates(cp, lo);
					p += n;
				}
			}
			put_utf8(out, cp);
			continue;
		}
		if (*p == '&') {
			bool done = false;
			for (const auto& ref : named) {
				size_t len = std::strlen(ref.name);
				if (std::strncmp(p + 1, ref.name, len) == 0) {
					out << ref.ch;
					p += 1 + len;
					done = true;
					break;
				}
			}
			if (done)
				continue;
		}
		out << *p++;
	}
	return finish(out, src, rlen, delete_src);
}

// --- the public forms: a new array copy of the worker's result ---

#define VOMRA_OWNED_CONVERSION(Out, In, Name, Buffer)                                           \
	Out* Name(const In* src, long* rlen, mem_action delete_src)                              \
	{                                                                                        \
		return owned_copy<Out, In>(&s_##Name, cstring::Buffer, src, rlen, delete_src);       \
	}

VOMRA_WHOLE_TEXT_CONVERSIONS(VOMRA_OWNED_CONVERSION)
#undef VOMRA_OWNED_CONVERSION

