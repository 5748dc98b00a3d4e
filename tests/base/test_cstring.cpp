#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/cstring.h"
#include "base/optquote.h"

namespace {

std::string bytes(const cstring& s) { return static_cast<const std::string&>(s); }

}  // namespace

TEST(CString, Construction)
{
	EXPECT_EQ(bytes(cstring()), "");
	EXPECT_EQ(bytes(cstring(static_cast<const char*>(nullptr))), "");
	EXPECT_EQ(bytes(cstring("")), "");
	EXPECT_EQ(bytes(cstring("abc", 0UL)), "");
	EXPECT_EQ(bytes(cstring(nullptr, 0UL)), "");
	EXPECT_EQ(bytes(cstring("\0bc", 3UL)), "");
	EXPECT_EQ(bytes(cstring("abcdef", 2UL)), "ab");

	// Counted bytes keep zero bytes; copies keep every byte, as assignment.
	cstring withZero("a\0b", 3UL);
	EXPECT_EQ(withZero.size(), 3u);
	cstring copied(withZero);
	EXPECT_EQ(bytes(copied), std::string("a\0b", 3));
	cstring assigned;
	assigned = withZero;
	EXPECT_EQ(bytes(assigned), std::string("a\0b", 3));
	EXPECT_EQ(copied, assigned);
	// Operations that read the C-string view see the first byte only.
	EXPECT_EQ(bytes(withZero.copy(0)), "a");
	EXPECT_STREQ(static_cast<const char*>(withZero), "a");

	EXPECT_EQ(bytes(cstring('x')), "x");
	EXPECT_EQ(bytes(cstring('\0')), "");
	cstring z("a");
	z << '\0';
	EXPECT_EQ(bytes(z), std::string("a\0", 2));

	// Copies, moves and assignments carry the bytes; a string is no larger
	// than the standard one it is.
	static_assert(sizeof(cstring) == sizeof(std::string));
	cstring tagged("t");
	EXPECT_EQ(bytes(cstring(tagged)), "t");
	cstring t2;
	t2 = tagged;
	cstring moved(std::move(t2));
	EXPECT_EQ(bytes(moved), "t");
	t2 = "plain";
	EXPECT_EQ(bytes(t2), "plain");
	t2 = static_cast<const char*>(nullptr);
	EXPECT_EQ(bytes(t2), "");

	EXPECT_EQ(bytes(cstring::stStringIDDelim), "|--|");
	EXPECT_EQ(cstring::stPubIDDelim, '#');
}

TEST(CString, NumbersToText)
{
	struct Row {
		cstring value;
		const char* text;
	};
	const std::vector<Row> rows = {
		{cstring(1.5), "1.500000"},
		{cstring(0.1), "0.100000"},
		{cstring(-2.0), "-2.000000"},
		{cstring(1e20), "100000000000000000000.000000"},
		{cstring(static_cast<long double>(0.1)), "0.1"},
		{cstring(static_cast<long double>(1234567)), "1.23457e+06"},
		{cstring(static_cast<long double>(1.5)), "1.5"},
		{cstring(static_cast<long double>(0.0001)), "0.0001"},
		{cstring(static_cast<long double>(0.00001)), "1e-05"},
		{cstring(static_cast<short>(-12)), "-12"},
		{cstring(42), "42"},
		{cstring(static_cast<SInt32>(-9000000000L)), "-9000000000"},
		{cstring(static_cast<SInt64>(9000000000000000000LL)), "9000000000000000000"},
		{cstring("n=") << static_cast<short>(3) << ' ' << static_cast<SInt32>(4) << ' ' << 2.5, "n=3 4 2.500000"},
		{cstring("a") + cstring("b") + "c" + 'd' + static_cast<short>(1) + 2 + static_cast<SInt32>(3) + 0.5,
			"abcd1230.500000"},
		{"x" + cstring("y"), "xy"},
		{cstring("p").Append(cstring("q")), "pq"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(bytes(r.value), r.text);
	// A double of any size is written whole.
	EXPECT_EQ(cstring(1e300).size(), 301u + 7u);
}

// Text is appended byte for byte: a null C string adds nothing, a C string
// ends at its first zero byte, a zero char and the zero bytes of a string
// are kept.
TEST(CString, TextConcatenation)
{
	const char* none = nullptr;
	const std::string zeroInside("b\0c", 3);
	struct Row {
		cstring value;
		std::string bytes;
	};
	const std::vector<Row> rows = {
		{cstring("a") << none, "a"},
		{cstring("a") << "", "a"},
		{cstring("a") << "b\0c", "ab"},
		{cstring("a") << '\0', std::string("a\0", 2)},
		{cstring("a") << cstring(zeroInside), std::string("ab\0c", 4)},
		{cstring() << cstring() << "" << 'x', "x"},
		{cstring("a") << cstring("b") << "c" << 'd', "abcd"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(bytes(r.value), r.bytes);
	// Onto itself: the text is doubled.
	cstring self("ab");
	self << self;
	EXPECT_EQ(bytes(self), "abab");
}

// Option numbers of every size and rounding case: exact ties at the sixth
// decimal (odd multiples of 1/128), neighbours of halves, the largest values
// written by hand and the smallest, infinities and NaN, and a spread of
// pseudo-random bit patterns, against printf's "%f".
TEST(CString, OptionNumbersRoundAsPrintfDoes)
{
	std::vector<double> values = {0.0, -0.0, 9.0, 11.5, -12.0, 1.0 / 3.0, 2.0 / 3.0, 123456789.125, 1e20, 1e300,
		0.5, -0.5, 1e-6, 5e-7, 4.9999999999999998e-7, 1.5e-6, 2.5e-6, 999999.9999995,
		0.9999995, -0.9999995, 8796093022207.999, 8796093022208.0, -8796093022208.0, 1e15, 999999999999999.9,
		4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
		-1.7976931348623157e308, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
	for (int k = -4096; k <= 4096; ++k) {
		values.push_back(k / 128.0);
		values.push_back(k / 1e6 + 5e-7);
		values.push_back(std::nextafter(k / 1e6 + 5e-7, 1e300));
		values.push_back(std::nextafter(k / 1e6 + 5e-7, -1e300));
		values.push_back(k * 1234.567891 / 7.0);
	}
	for (int e = -30; e <= 60; ++e) {
		values.push_back(std::ldexp(1.0, e));
		values.push_back(std::nextafter(std::ldexp(1.0, e), 0.0));
		values.push_back(-std::ldexp(3.0, e));
	}
	uint64_t x = 0x9E3779B97F4A7C15ull;
	for (int i = 0; i < 200000; ++i) {
		x ^= x << 13;
		x ^= x >> 7;
		x ^= x << 17;
		// Exponents around the range written by hand, where rounding matters.
		const uint64_t bits = (x & 0x800FFFFFFFFFFFFFull) | (uint64_t(990 + (x >> 52) % 90) << 52);
		double v;
		std::memcpy(&v, &bits, sizeof v);
		values.push_back(v);
	}
	char want[400];
	for (double v : values) {
		std::snprintf(want, sizeof want, "%f", v);
		cstring got("x=");
		append_fixed6(got, v);
		ASSERT_EQ(bytes(got), std::string("x=") + want) << std::hexfloat << v;
	}
}

// A whole number is appended in decimal after what the string holds, as
// printf's "%lld" writes it, the ends of the range included.
TEST(CString, AppendDecimalWritesAsPrintf)
{
	char want[32];
	for (long long v : {0LL, 7LL, -7LL, 10LL, -10LL, 123456789LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
		std::snprintf(want, sizeof want, "%lld", v);
		cstring got("n=");
		append_decimal(got, v);
		EXPECT_EQ(bytes(got), std::string("n=") + want) << v;
	}
}

// The formats of one number alone, written without printf, give what printf
// gives; a format with more in it goes through printf.
TEST(CString, OneNumberFormatsAsPrintf)
{
	char want[400];
	for (double v : {0.0, -0.0, 9.0, -12.5, 1.0 / 3.0, 1.0 / 128.0, 3.0 / 128.0, -5.0 / 128.0, 0.0000005, 123456789.125,
			 1e20, 2.2250738585072014e-308, 1e300, -1e300}) {
		for (const char* format : {"%f", "%lf", "%.2f", "%f mm", "%8f"}) {
			std::snprintf(want, sizeof want, format, v);
			EXPECT_EQ(std::string(cstring(nullptr, format, v)), want) << format << " " << v;
		}
	}
	for (long v : {0L, -1L, 7L, 2147483647L, -2147483647L - 1, 9223372036854775807L, -9223372036854775807L - 1}) {
		std::snprintf(want, sizeof want, "%ld", v);
		EXPECT_EQ(std::string(cstring(nullptr, "%ld", v)), want) << v;
		const int i = static_cast<int>(v);
		for (const char* format : {"%d", "%5d", "%d%%"}) {
			std::snprintf(want, sizeof want, format, i);
			EXPECT_EQ(std::string(cstring(nullptr, format, i)), want) << format << " " << i;
		}
	}
}

TEST(CString, TextToNumbers)
{
	struct Row {
		const char* text;
		SInt32 asLong;
		short asShort;
		double asDouble;
	};
	const std::vector<Row> rows = {
		{"42", 42, 42, 42.0},
		{"-0x1F", -31, 0, -31.0},
		{"0X10", 16, 0, 16.0},
		{"0x", 0, 0, 0.0},
		{"+7.9", 7, 7, 7.9},
		{"-7.9", -7, -7, -7.9},
		{" 42", 0, 42, 42.0},
		{"\t-3", 0, -3, -3.0},
		{"abc", 0, 0, 0.0},
		{"", 0, 0, 0.0},
		{"-", 0, 0, 0.0},
		{"+-5", 0, 0, 0.0},
		{".5", 0, 0, 0.5},
		{"12.9", 12, 12, 12.9},
		{"1e3", 1000, 1, 1000.0},
		{"2.5e-1", 0, 2, 0.25},
		{"70000", 70000, 4464, 70000.0},
		{"9007199254740993", 9007199254740992L, static_cast<short>(9007199254740993L & 0xFFFF), 9007199254740992.0},
		{"0x7FFFFFFFFFFFFFFF", 0x7FFFFFFFFFFFFFFFL, 0, static_cast<double>(0x7FFFFFFFFFFFFFFFL)},
		{"1e400", 0x7FFFFFFFFFFFFFFFL, 1, HUGE_VAL},
		{" 2.5e2x", 0, 2, 250.0},
		{"0x1p4", 1, 0, 16.0},
	};
	for (const Row& r : rows) {
		cstring s(r.text);
		EXPECT_EQ(static_cast<SInt32>(s), r.asLong) << r.text;
		EXPECT_EQ(static_cast<SInt64>(s), static_cast<SInt64>(r.asLong)) << r.text;
		EXPECT_EQ(static_cast<short>(s), r.asShort) << r.text;
		EXPECT_DOUBLE_EQ(static_cast<double>(s), r.asDouble) << r.text;
	}
	EXPECT_EQ(static_cast<SInt64>(cstring("0xFFFFFFFFFFFFFFFF")), -1LL);
	EXPECT_EQ(static_cast<SInt32>(cstring("-0x8000000000000000")), static_cast<SInt32>(0x8000000000000000UL));
}

// The decimal integers read at once give what the floating-point reading
// gives, truncated: every length up to past the exact range, signs and the
// bytes that may follow.
TEST(CString, DecimalIntegersAsTheFloatingPointReading)
{
	const char* const tails[] = {"", " ", "x", ",5", ".", ".5", "e2", "E1", "-3", "\n"};
	std::string digits;
	for (int n = 1; n <= 18; ++n) {
		digits += static_cast<char>('0' + (n * 7) % 10);
		for (const char* sign : {"", "-", "+"}) {
			for (const char* tail : tails) {
				const std::string text = std::string(sign) + digits + tail;
				const double d = std::strtod((digits + tail).c_str(), nullptr);
				const unsigned long long v = d >= 9223372036854775808.0 ? 0x7FFFFFFFFFFFFFFFULL
																		: static_cast<unsigned long long>(d);
				const SInt64 want = static_cast<SInt64>(*sign == '-' ? 0ULL - v : v);
				EXPECT_EQ(static_cast<SInt64>(cstring(text.c_str())), want) << text;
				EXPECT_EQ(static_cast<SInt32>(cstring(text.c_str())), static_cast<SInt32>(want)) << text;
			}
		}
	}
}

TEST(CString, FormattedConstruction)
{
	struct Row {
		cstring value;
		std::string text;
	};
	const std::vector<Row> rows = {
		{cstring(nullptr, "%d-%s", 5, "x"), "5-x"},
		{cstring(nullptr, "%x|%X|%#x", 255, 255, 255), "ff|FF|0xff"},
		{cstring(nullptr, "[%5d][%-3d][%+d][%05.1f]", 42, 7, 3, 2.25), "[   42][7  ][+3][002.2]"},
		{cstring(nullptr, "%ld %lld %lf", 9000000000L, -1LL, 0.5), "9000000000 -1 0.500000"},
		{cstring(nullptr, "a%cb", 0), "a"},
		{cstring(nullptr, "%s", ""), ""},
		{cstring(nullptr, "plain"), "plain"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(bytes(r.value), r.text);
	const char* noFormat = nullptr;
	const char* emptyFormat = "";
	EXPECT_EQ(bytes(cstring(nullptr, noFormat, 1)), "");
	EXPECT_EQ(bytes(cstring(nullptr, emptyFormat, 1)), "");
	// A caller's buffer is not written.
	char mine[4] = "zzz";
	EXPECT_EQ(bytes(cstring(mine, "%s", "longer than four")), "longer than four");
	EXPECT_STREQ(mine, "zzz");

	// Texts of growing length through the shared buffer, across its growth
	// steps (each size n + 1 fits a buffer of exactly n + 1 bytes).
	for (int n = 1; n < 3000; n += 37) {
		std::string expected(static_cast<size_t>(n), 'q');
		EXPECT_EQ(bytes(cstring(nullptr, "%s", expected.c_str())), expected);
		EXPECT_EQ(bytes(cstring(nullptr, "%*s", n, "")), std::string(static_cast<size_t>(n), ' '));
	}
	std::string big(1 << 20, 'b');
	EXPECT_EQ(bytes(cstring(nullptr, "<%s>", big.c_str())), "<" + big + ">");

	// The lock is a plain mutex that callers can take and give back.
	acquireStringLock();
	releaseStringLock();
}

TEST(CString, FormattedConstructionFromTwoThreads)
{
	auto worker = [](char fill, std::vector<std::string>* out) {
		for (int i = 0; i < 400; ++i) {
			int len = 1 + (i * 53) % 5000;
			out->push_back(bytes(cstring(nullptr, "%c%0*d%c", fill, len, i, fill)));
		}
	};
	std::vector<std::string> a, b;
	std::thread ta(worker, 'A', &a);
	std::thread tb(worker, 'B', &b);
	ta.join();
	tb.join();
	for (int i = 0; i < 400; ++i) {
		int len = 1 + (i * 53) % 5000;
		char digits[16];
		std::snprintf(digits, sizeof digits, "%d", i);
		std::string number = std::string(static_cast<size_t>(len) > std::strlen(digits) ? len - std::strlen(digits) : 0, '0') + digits;
		EXPECT_EQ(a[static_cast<size_t>(i)], "A" + number + "A");
		EXPECT_EQ(b[static_cast<size_t>(i)], "B" + number + "B");
	}
}

TEST(CString, AccessAndSubstrings)
{
	const cstring abc("abc");
	struct Row {
		UInt32 pos, len;
		const char* text;
	};
	const std::vector<Row> rows = {
		{0, static_cast<UInt32>(-1), "abc"}, {2, 10, "c"}, {5, 1, ""}, {3, 1, ""}, {1, 1, "b"}, {0, 0, ""},
	};
	for (const Row& r : rows) {
		EXPECT_EQ(bytes(cstring(abc, r.pos, r.len)), r.text);
		EXPECT_EQ(bytes(abc.copy(r.pos, r.len)), r.text);
		EXPECT_EQ(bytes(abc(r.pos, r.len)), r.text);
	}
	EXPECT_EQ(bytes(abc.copy(1)), "bc");
	EXPECT_EQ(abc[0u], 'a');
	EXPECT_EQ(abc[3u], 0);
	EXPECT_EQ(abc.CharAt(2), 'c');
	EXPECT_EQ(abc.CharAt(99), 0);
	EXPECT_EQ(abc.FirstChar(), 'a');
	EXPECT_EQ(static_cast<char>(abc), 'a');
	EXPECT_EQ(cstring().FirstChar(), 0);
	EXPECT_EQ(cstring("\xE4").CharAt(0), static_cast<char>(-28));

	cstring editable("xyz");
	char* raw = static_cast<char*>(editable);
	raw[1] = 'Y';
	EXPECT_EQ(bytes(editable), "xYz");
	editable.Translate();
	EXPECT_EQ(bytes(editable), "xYz");

	// Heap copies of the C-string view.
	cstring* heap = cstring("a\0b", 3UL).cfstring();
	EXPECT_EQ(bytes(*heap), "a");
	CFRelease(heap);
	CFRelease(nullptr);
	UInt8* utf8 = nullptr;
	CFIndex untouched = 77;
	EXPECT_EQ(cstring("h\xC3\xA4").to_utf8(0, utf8, &untouched), 0);
	EXPECT_STREQ(reinterpret_cast<char*>(utf8), "h\xC3\xA4");
	EXPECT_EQ(untouched, 77);
	delete[] utf8;
	EXPECT_EQ(cstring().to_utf8(0, utf8), 0);
	EXPECT_EQ(utf8[0], 0);
	delete[] utf8;

	// From a heap string: unchanged, or converted to tagged text with -2.
	CFStringRef src = new cstring("\xC3\xA4!");
	EXPECT_EQ(bytes(cstring(src, release, -2)), "<0x00E4>!");
	src = new cstring("\xC3\xA4!");
	EXPECT_EQ(bytes(cstring(src, retain, 0)), "\xC3\xA4!");
	delete src;
	CFStringRef none = nullptr;
	EXPECT_EQ(bytes(cstring(none, release, -2)), "");
}

TEST(CString, SixteenBitText)
{
	UInt16 text[] = {'A', 0x00E4, 0, 'B'};
	EXPECT_EQ(bytes(cstring(text, 3)), "A<0x00E4>");
	EXPECT_EQ(bytes(cstring(text, 4)), "A<0x00E4>");
	EXPECT_EQ(bytes(cstring(text, 1)), "A");
	EXPECT_EQ(bytes(cstring(text, 0)), "");
	EXPECT_EQ(bytes(cstring(text, -1)), "");
	EXPECT_EQ(bytes(cstring(static_cast<UInt16*>(nullptr), 3)), "");
	UInt16 pair[] = {0xD83D, 0xDE00, 0xabcd, 0x7F};
	EXPECT_EQ(bytes(cstring(pair, 4)), "<0xD83D><0xDE00><0xABCD>\x7F");
}

TEST(CString, Utf8Positions)
{
	const cstring s("a\xC3\xA4" "b");
	struct Row {
		UInt32 arg;
		SInt32 length, charpos, realindex;
	};
	// utf8_length(arg), get_utf8charpos(arg), get_realindex(arg)
	const std::vector<Row> rows = {
		{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 3}, {3, 2, 2, 4}, {4, 3, 3, 4}, {10, 3, 3, 4},
		{static_cast<UInt32>(-1), 3, 3, 4},
	};
	for (const Row& r : rows) {
		EXPECT_EQ(s.utf8_length(r.arg), r.length) << r.arg;
		EXPECT_EQ(s.get_utf8charpos(r.arg), r.charpos) << r.arg;
		EXPECT_EQ(s.get_realindex(r.arg), r.realindex) << r.arg;
	}
	EXPECT_EQ(s.utf8_length(), 3);
	// A cut-off sequence counts with its full length.
	const cstring cut("a\xF0\x9F");
	EXPECT_EQ(cut.utf8_length(), 2);
	EXPECT_EQ(cut.get_realindex(2), 5);
	EXPECT_EQ(cstring("\x80\x80\x80").utf8_length(), 2);
}

TEST(CString, CodePointsAndIterator)
{
	const std::vector<unsigned long> cps = {0x48, 0xE4, 0x20AC, 0x1F600};
	const cstring text = cstring::fromUnicode(cps);
	EXPECT_EQ(bytes(text), "H\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
	EXPECT_EQ(cstring::toUnicode(text), cps);
	EXPECT_EQ(bytes(cstring::fromUnicode(0UL)), "");
	EXPECT_EQ(bytes(cstring::fromUnicode(0xD800UL)), "\xED\xA0\x80");
	EXPECT_EQ(bytes(cstring::fromUnicode(0x110000UL)), "\xEF\xBF\xBD");
	EXPECT_EQ(bytes(cstring::fromUnicode(std::vector<unsigned long>{0x61, 0, 0x62})), "ab");

	// Walk forward and back with the steps 1, 2, 3, 4.
	const cstring walk = cstring::fromUnicode(std::vector<unsigned long>{0x61, 0xE4, 0x20AC, 0x1F600});
	cstring::utf8_iterator it(walk.begin());
	const cstring::utf8_iterator end(walk.end());
	std::vector<unsigned long> forward;
	std::vector<long> steps;
	while (it != end) {
		forward.push_back(*it);
		auto before = *it.internal();
		++it;
		steps.push_back(*it.internal() - before);
	}
	EXPECT_EQ(forward, (std::vector<unsigned long>{0x61, 0xE4, 0x20AC, 0x1F600}));
	EXPECT_EQ(steps, (std::vector<long>{1, 2, 3, 4}));
	std::vector<unsigned long> backward;
	cstring::utf8_iterator back(walk.end());
	const cstring::utf8_iterator begin(walk.begin());
	while (back != begin)
		backward.push_back(*--back);
	EXPECT_EQ(backward, (std::vector<unsigned long>{0x1F600, 0x20AC, 0xE4, 0x61}));
	cstring::utf8_iterator post(walk.begin());
	EXPECT_EQ(*post++, 0x61u);
	EXPECT_EQ(*post--, 0xE4u);
	EXPECT_EQ(*post, 0x61u);

	// Broken text: never read or stepped past the end; U+FFFD for broken
	// sequences.
	struct Row {
		std::string text;
		std::vector<unsigned long> cps;
	};
	const std::vector<Row> rows = {
		{"a\xE2\x82", {0x61, 0xFFFD}},
		{"\xF0\x9F\x98", {0xFFFD}},
		{"\xC3(", {0xFFFD}},
		{"\x80" "a", {0xFFFD}},          // stray continuation stepped as two bytes
		{"\xF8\x80\x80\x80z", {0xFFFD, 0x7A}},
		{"\xC3\xA4\xC3", {0xE4, 0xFFFD}},
		{std::string("\xE2\0a", 3), {0xFFFD, 0, 0x61}},  // a zero byte ends a sequence
		{"", {}},
	};
	for (const Row& r : rows) {
		const cstring s(r.text.data(), r.text.size());
		const cstring copy(s);
		EXPECT_EQ(cstring::toUnicode(copy), r.cps) << r.text;
		// Without an end the string's terminator stops the same walk.
		std::vector<unsigned long> noEnd;
		for (cstring::utf8_iterator i(copy.begin()); i != cstring::utf8_iterator(copy.end()); ++i)
			noEnd.push_back(*i);
		EXPECT_EQ(noEnd, r.cps) << r.text;
	}
	// Stepping back from a stray continuation stops at the begin.
	const cstring stray("\x80\x80");
	cstring::utf8_iterator b(stray.end(), stray.begin(), stray.end());
	--b;
	EXPECT_TRUE(b == cstring::utf8_iterator(stray.begin()));
	--b;
	EXPECT_TRUE(b == cstring::utf8_iterator(stray.begin()));
	cstring::utf8_iterator e(stray.end(), stray.end());
	++e;
	EXPECT_TRUE(e == cstring::utf8_iterator(stray.end()));
	EXPECT_EQ(*e, 0u);
}

TEST(CString, SharedBuffers)
{
	buffer_handle<char>& c = cstring::get_charbuffer(true);
	EXPECT_EQ(&c, &cstring::charbuffer);
	EXPECT_EQ(c.length(), 0);
	ASSERT_NE(c.get_buffer(), nullptr);
	c << "kept";
	EXPECT_STREQ(cstring::get_charbuffer(false).get_buffer(), "kept");
	EXPECT_STREQ(cstring::get_charbuffer(true).get_buffer(), "");
	EXPECT_EQ(&cstring::get_charbuffer2(true), &cstring::charbuffer2);
	EXPECT_EQ(&cstring::get_wcharbuffer(true), &cstring::wcharbuffer);
	EXPECT_EQ(&cstring::get_uint16buffer(true), &cstring::uint16buffer);
	EXPECT_GE(cstring::get_uint16buffer(false).size, 4096);
}
