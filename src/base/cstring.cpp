#include "base/cstring.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/optquote.h"
#include "base/textconv.h"
#include "base/texthelpers.h"

// --- class-wide data ---

const cstring cstring::stStringIDDelim("|--|");
const char cstring::stPubIDDelim = '#';

buffer_handle<char> cstring::charbuffer;
buffer_handle<char> cstring::charbuffer2;
buffer_handle<wchar_t> cstring::wcharbuffer;
buffer_handle<unsigned short> cstring::uint16buffer;

namespace {

// The string lock (acquireStringLock).
std::mutex stStringLocked;

constexpr unsigned long kReplacementChar = 0xFFFD;
constexpr unsigned long kMaxCodePoint = 0x10FFFF;

// Numbers are read and written with '.' as the decimal point whatever locale
// the process runs under: the calling thread uses the C locale for the scope.
locale_t c_locale()
{
	static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	return loc;
}

class c_numeric_scope {
public:
	c_numeric_scope() : fOld(c_locale() ? uselocale(c_locale()) : nullptr) {}
	~c_numeric_scope()
	{
		if (fOld)
			uselocale(fOld);
	}
	c_numeric_scope(const c_numeric_scope&) = delete;
	c_numeric_scope& operator=(const c_numeric_scope&) = delete;

private:
	locale_t fOld;
};

// printf of one number into a string of any length.
template <typename T>
std::string format_number(const char* format, T value)
{
	c_numeric_scope scope;
	char small[64];
	int n = std::snprintf(small, sizeof small, format, value);
	if (n < 0)
		return std::string();
	if (static_cast<size_t>(n) < sizeof small)
		return std::string(small, static_cast<size_t>(n));
	std::string out(static_cast<size_t>(n), '\0');
	std::snprintf(out.data(), out.size() + 1, format, value);
	return out;
}

double read_double(const char* s)
{
	c_numeric_scope scope;
	return std::strtod(s, nullptr);
}

// The integer reading of operator SInt32 and operator SInt64: an optional sign,
// then "0x" hexadecimal or a decimal floating-point number truncated toward
// zero. Arithmetic is unsigned so that no value overflows.
unsigned long long read_integer(const char* p)
{
	bool negative = false;
	if (*p == '+' || *p == '-') {
		negative = *p == '-';
		++p;
	}
	if (*p < '0' || *p > '9')
		return 0;
	unsigned long long v = 0;
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
		v = std::strtoull(p, nullptr, 16);
	} else {
		// Up to 15 digits not followed by a fraction or an exponent: the
		// number the floating-point reading gives, exactly.
		const char* end = p;
		while (end - p < 16 && *end >= '0' && *end <= '9')
			v = v * 10 + static_cast<unsigned long long>(*end++ - '0');
		if (end - p <= 15 && *end != '.' && *end != 'e' && *end != 'E')
			return negative ? 0ULL - v : v;
		double d = read_double(p);
		// Digits only here, so d >= 0; values past the range saturate.
		if (!(d >= 0))
			v = 0;
		else if (d >= 9223372036854775808.0)
			v = 0x7FFFFFFFFFFFFFFFULL;
		else
			v = static_cast<unsigned long long>(d);
	}
	return negative ? 0ULL - v : v;
}

// Bytes taken by the UTF-8 sequence that starts with b (from the lead byte
// alone).
inline UInt32 sequence_length(unsigned char b)
{
	if (b < 0x80)
		return 1;
	if (b <= 0xDF)
		return 2;
	if (b <= 0xEF)
		return 3;
	return 4;
}

// Steps of the UTF-8 iterator (from the bits of the lead byte).
inline long iterator_step(unsigned char b)
{
	if (b < 0x80)
		return 1;
	if ((b & 0x20) && (b & 0x10))
		return 4;
	if (b & 0x20)
		return 3;
	return 2;
}

void append_utf8(std::string& out, unsigned long cp)
{
	if (cp == 0)
		return;
	if (cp > kMaxCodePoint)
		cp = kReplacementChar;
	if (cp < 0x80) {
		out += static_cast<char>(cp);
	} else if (cp < 0x800) {
		out += static_cast<char>(0xC0 | (cp >> 6));
		out += static_cast<char>(0x80 | (cp & 0x3F));
	} else if (cp < 0x10000) {
		out += static_cast<char>(0xE0 | (cp >> 12));
		out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (cp & 0x3F));
	} else {
		out += static_cast<char>(0xF0 | (cp >> 18));
		out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (cp & 0x3F));
	}
}

}  // namespace

void put_utf8(std::string& out, unsigned long cp) { append_utf8(out, cp); }

void acquireStringLock() { stStringLocked.lock(); }

void releaseStringLock() { stStringLocked.unlock(); }

// --- construction ---

// Built in place: assigning after an empty construction would cost a second
// pass through the string's replace path.
cstring::cstring(const char* str) : std::string(str ? str : "") {}

cstring::cstring(const char* str, UInt32 len)
{
	if (str && len > 0 && str[0] != 0)
		assign(str, len);
}

cstring::cstring(const cstring& str, UInt32 pos, UInt32 len)
{
	const char* view = str.c_str();
	size_t viewLength = std::strlen(view);
	if (pos < viewLength)
		assign(view + pos, std::min<size_t>(len, viewLength - pos));
}

namespace {

// The formats of one number alone that the program writes most ("%f" and
// "%lf" for a double, "%d" for an int, "%ld" for a long); other for any
// other format.
enum class one_number { other, fixed, integer, longInteger };

one_number one_number_format(const char* f)
{
	if (f[0] != '%')
		return one_number::other;
	const std::string_view rest(f + 1);
	if (rest == "f" || rest == "lf")
		return one_number::fixed;
	if (rest == "d")
		return one_number::integer;
	return rest == "ld" ? one_number::longInteger : one_number::other;
}

}  // namespace

cstring::cstring(char* mbuffer, const char* format, ...)
{
	// A caller's buffer is not used: its size is unknown.
	(void)mbuffer;
	if (!format || !*format)
		return;
	va_list args;
	va_start(args, format);
	// One number alone is written as printf writes it, without its cost.
	switch (one_number_format(format)) {
	case one_number::fixed:
		append_fixed6(*this, va_arg(args, double));
		va_end(args);
		return;
	case one_number::integer:
		append_decimal(*this, va_arg(args, int));
		va_end(args);
		return;
	case one_number::longInteger:
		append_decimal(*this, va_arg(args, long));
		va_end(args);
		return;
	case one_number::other:
		break;
	}
	std::lock_guard<std::mutex> lock(stStringLocked);
	// A formatting error (bad wide character, text over INT_MAX bytes)
	// leaves the string empty; the text ends at a zero byte it makes.
	assign(vformat(format, args).c_str());
	va_end(args);
}

cstring::cstring(const CFStringRef& str, mem_action delete_str, TextEncoding enc)
{
	if (!str)
		return;
	if (enc == -2) {
		const char* tagged = s_UTF8Str2TaggedText(str->c_str());
		if (tagged)
			assign(tagged);
	} else {
		std::string::operator=(*str);
	}
	if (delete_str == release)
		CFRelease(str);
}

cstring::cstring(char ch)
{
	if (ch)
		push_back(ch);
}

cstring::cstring(short sh) : std::string(format_number("%d", static_cast<int>(sh))) {}

cstring::cstring(int sh) : std::string(format_number("%d", sh)) {}

cstring::cstring(SInt32 sh) : std::string(format_number("%ld", sh)) {}

cstring::cstring(SInt64 sh) : std::string(format_number("%lld", sh)) {}

cstring::cstring(double sh) : std::string(format_number("%lf", sh)) {}

cstring::cstring(long double sh) : std::string(format_number("%Lg", sh)) {}

cstring::cstring(UInt16* unistr, SInt32 len)
{
	if (!unistr || len <= 0)
		return;
	char escape[20];
	for (SInt32 i = 0; i < len && unistr[i] != 0; ++i) {
		if (unistr[i] < 0x80) {
			push_back(static_cast<char>(unistr[i]));
		} else {
			std::snprintf(escape, sizeof escape, "<0x%.4X>", static_cast<unsigned>(unistr[i]));
			append(escape);
		}
	}
}

cstring& cstring::operator=(const char* str)
{
	if (str)
		assign(str);
	else
		clear();
	return *this;
}

void CFRelease(cstring* s) { delete s; }

// --- heap copies ---

CFStringRef cstring::cfstring(TextEncoding) const { return new cstring(c_str()); }

OSStatus_ cstring::to_utf8(CFStringBuiltInEncoding, UInt8*& utf8, CFIndex*) const
{
	size_t n = std::strlen(c_str());
	utf8 = new UInt8[n + 1];
	std::memcpy(utf8, c_str(), n + 1);
	return 0;
}

// --- numbers ---

cstring::operator short() const
{
	long v = std::strtol(c_str(), nullptr, 10);
	return static_cast<short>(static_cast<unsigned short>(static_cast<unsigned long>(v) & 0xFFFF));
}

cstring::operator SInt32() const { return static_cast<SInt32>(read_integer(c_str())); }

cstring::operator SInt64() const { return static_cast<SInt64>(read_integer(c_str())); }

cstring::operator double() const { return read_double(c_str()); }

// --- byte access ---

cstring cstring::copy(UInt32 pos, UInt32 len) const { return cstring(*this, pos, len); }

cstring cstring::operator()(size_t pos, size_t len) const { return cstring(*this, pos, len); }

// --- concatenation ---

cstring& cstring::operator<<(short n)
{
	append(format_number("%d", static_cast<int>(n)));
	return *this;
}

cstring& cstring::operator<<(int n)
{
	append(format_number("%d", n));
	return *this;
}

cstring& cstring::operator<<(SInt32 n)
{
	append(format_number("%ld", n));
	return *this;
}

cstring& cstring::operator<<(double n)
{
	append(format_number("%lf", n));
	return *this;
}

cstring& cstring::Append(const cstring& s)
{
	append(s);
	return *this;
}

cstring operator+(const cstring& a, const cstring& b)
{
	cstring r(a);
	r.append(b);
	return r;
}

namespace {

// a followed by b in the form operator<< gives it.
template <class T>
cstring joined(const cstring& a, T b)
{
	cstring r(a);
	return r << b;
}

}  // namespace

cstring operator+(const cstring& a, const char* b) { return joined(a, b); }
cstring operator+(const cstring& a, char b) { return joined(a, b); }
cstring operator+(const cstring& a, short b) { return joined(a, b); }
cstring operator+(const cstring& a, int b) { return joined(a, b); }
cstring operator+(const cstring& a, SInt32 b) { return joined(a, b); }
cstring operator+(const cstring& a, double b) { return joined(a, b); }

cstring operator+(const char* a, const cstring& b)
{
	cstring r(a);
	r.append(b);
	return r;
}

// --- UTF-8 positions ---

SInt32 cstring::utf8_length(UInt32 realindex) const
{
	UInt32 limit = std::min<UInt32>(realindex, size());
	SInt32 count = 0;
	for (UInt32 i = 0; i < limit; i += sequence_length(static_cast<unsigned char>(data()[i])))
		++count;
	return count;
}

SInt32 cstring::get_utf8charpos(UInt32 realIndex) const { return utf8_length(realIndex); }

SInt32 cstring::get_realindex(UInt32 utf8charpos) const
{
	UInt32 i = 0;
	for (UInt32 n = 0; n < utf8charpos && i < size(); ++n)
		i += sequence_length(static_cast<unsigned char>(data()[i]));
	return static_cast<SInt32>(i);
}

// --- code points ---

cstring cstring::fromUnicode(const std::vector<unsigned long>& codePoints)
{
	cstring out;
	for (unsigned long cp : codePoints)
		append_utf8(out, cp);
	return out;
}

cstring cstring::fromUnicode(UInt32 codePoint)
{
	cstring out;
	append_utf8(out, codePoint);
	return out;
}

std::vector<unsigned long> cstring::toUnicode(const cstring& input)
{
	std::vector<unsigned long> out;
	utf8_iterator it(input.begin(), input.begin(), input.end());
	utf8_iterator end(input.end(), input.begin(), input.end());
	for (; it != end; ++it)
		out.push_back(*it);
	return out;
}

// --- the shared conversion buffers ---

buffer_handle<char>& cstring::get_charbuffer(bool reset)
{
	if (reset)
		charbuffer.reset();
	return charbuffer;
}

buffer_handle<char>& cstring::get_charbuffer2(bool reset)
{
	if (reset)
		charbuffer2.reset();
	return charbuffer2;
}

buffer_handle<wchar_t>& cstring::get_wcharbuffer(bool reset)
{
	if (reset)
		wcharbuffer.reset();
	return wcharbuffer;
}

buffer_handle<unsigned short>& cstring::get_uint16buffer(bool reset)
{
	if (reset)
		uint16buffer.reset();
	return uint16buffer;
}

// --- utf8_iterator ---
//
// Without an end the iterator relies on the terminator that every std::string
// keeps after its bytes: it never reads or steps past a zero byte inside a
// sequence. With an end it never reads or steps past the end; with a begin it
// never steps back before it.

cstring::utf8_iterator::utf8_iterator(std::string::const_iterator it) : fIterator(it) {}

cstring::utf8_iterator::utf8_iterator(std::string::const_iterator it, std::string::const_iterator end)
	: fIterator(it), fEnd(end), fHasEnd(true)
{
}

cstring::utf8_iterator::utf8_iterator(
	std::string::const_iterator it, std::string::const_iterator begin, std::string::const_iterator end)
	: fIterator(it), fEnd(end), fHasEnd(true), fBegin(begin), fHasBegin(true)
{
}

// The bytes of the current sequence that may be read: the step length,
// cut at the end and at a zero byte after the lead.
long cstring::utf8_iterator::available(long want) const
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(std::to_address(fIterator));
	long limit = fHasEnd ? std::min<long>(want, fEnd - fIterator) : want;
	long n = 0;
	while (n < limit && (n == 0 || p[n] != 0))
		++n;
	return n;
}

unsigned long cstring::utf8_iterator::operator*() const
{
	if (fHasEnd && fIterator >= fEnd)
		return 0;
	const unsigned char* p = reinterpret_cast<const unsigned char*>(std::to_address(fIterator));
	unsigned char b0 = p[0];
	if (b0 < 0x80)
		return b0;
	long len = iterator_step(b0);
	if (available(len) < len || b0 < 0xC0 || b0 > 0xF7)
		return kReplacementChar;
	for (long i = 1; i < len; ++i)
		if ((p[i] & 0xC0) != 0x80)
			return kReplacementChar;
	if (len == 4)
		return ((b0 & 0x07UL) << 18) + ((p[1] & 0x3FUL) << 12) + ((p[2] & 0x3FUL) << 6) + (p[3] & 0x3FUL);
	if (len == 3)
		return ((b0 & 0x0FUL) << 12) + ((p[1] & 0x3FUL) << 6) + (p[2] & 0x3FUL);
	return ((b0 & 0x1FUL) << 6) + (p[1] & 0x3FUL);
}

cstring::utf8_iterator& cstring::utf8_iterator::operator++()
{
	if (fHasEnd && fIterator >= fEnd)
		return *this;
	unsigned char b0 = static_cast<unsigned char>(*fIterator);
	fIterator += available(iterator_step(b0));
	return *this;
}

cstring::utf8_iterator cstring::utf8_iterator::operator++(int)
{
	utf8_iterator before(*this);
	++*this;
	return before;
}

cstring::utf8_iterator& cstring::utf8_iterator::operator--()
{
	// At most four bytes back: past continuation bytes to a lead byte.
	for (int back = 1; back <= 4; ++back) {
		if (fHasBegin && fIterator == fBegin)
			break;
		--fIterator;
		unsigned char b = static_cast<unsigned char>(*fIterator);
		if (back == 1 ? b < 0x80 : (b & 0x40) != 0)
			break;
	}
	return *this;
}

cstring::utf8_iterator cstring::utf8_iterator::operator--(int)
{
	utf8_iterator before(*this);
	--*this;
	return before;
}
