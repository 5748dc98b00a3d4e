#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/charsets.h"
#include "base/cstring.h"
#include "base/textconv.h"

namespace {

typedef char* (*CharConv)(const char*, long*, mem_action);

// Runs the public form of a conversion, checks it against its worker and the
// reported length, and returns the result as bytes.
std::string run(CharConv pub, CharConv worker, const std::string& in)
{
	long wlen = -1;
	const char* w = worker(in.c_str(), &wlen, retain);
	std::string fromWorker(w, static_cast<size_t>(wlen));
	long plen = -1;
	char* p = pub(in.c_str(), &plen, retain);
	std::string fromPublic(p, static_cast<size_t>(plen));
	EXPECT_EQ(p[plen], 0);
	delete[] p;
	EXPECT_EQ(fromWorker, fromPublic);
	EXPECT_EQ(static_cast<size_t>(wlen), std::strlen(w)) << "length must match the text";
	return fromPublic;
}

// One conversion of one byte with glibc's iconv; empty when it fails.
std::string iconv_convert(const char* from, const char* to, const std::string& in)
{
	iconv_t cd = iconv_open(to, from);
	if (cd == reinterpret_cast<iconv_t>(-1))
		return std::string();
	std::string src = in;
	char out[16];
	char* inp = src.data();
	size_t inleft = src.size();
	char* outp = out;
	size_t outleft = sizeof out;
	size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
	iconv_close(cd);
	if (r == static_cast<size_t>(-1) || inleft != 0)
		return std::string();
	return std::string(out, sizeof out - outleft);
}

std::string byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

// UTF-8 of a code point, written out by hand for the expectations.
std::string utf8(unsigned long cp)
{
	std::string s;
	if (cp < 0x80) {
		s += static_cast<char>(cp);
	} else if (cp < 0x800) {
		s += static_cast<char>(0xC0 | (cp >> 6));
		s += static_cast<char>(0x80 | (cp & 0x3F));
	} else if (cp < 0x10000) {
		s += static_cast<char>(0xE0 | (cp >> 12));
		s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
		s += static_cast<char>(0x80 | (cp & 0x3F));
	} else {
		s += static_cast<char>(0xF0 | (cp >> 18));
		s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
		s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
		s += static_cast<char>(0x80 | (cp & 0x3F));
	}
	return s;
}

#define CONV(name) #name, &name, &s_##name
#define RUN(name, in) run(&name, &s_##name, in)

const std::string kAUmlaut = "\xC3\xA4";
const std::string kEuro = "\xE2\x82\xAC";
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600

}  // namespace

TEST(TextConv, ByteConversions)
{
	struct Row {
		const char* name;
		CharConv pub;
		CharConv worker;
		std::string in;
		std::string out;
	};
	const std::vector<Row> rows = {
		// UTF-8 to tagged text, Mac Roman, XML references.
		{CONV(UTF8Str2TaggedText), "x" + kAUmlaut + "y", "x<0x00E4>y"},
		{CONV(UTF8Str2TaggedText), kGrin, "<0xD83D><0xDE00>"},
		{CONV(UTF8Str2TaggedText), "\xC1\x81", "A"},  // overlong form of 'A'
		{CONV(UTF8Str2TaggedText), "a\xFF" "b", "ab"},  // undecodable lead dropped
		{CONV(UTF8Str2TaggedText), "a\xE2\x82", "a"},   // cut sequence ends the text
		{CONV(UTF8Str2TaggedText), "\xC3(", "<0xFFFD>"},  // bad continuation, length kept
		{CONV(UTF8Str2TaggedText), "", ""},
		{CONV(UTF8Str2SysStr), kAUmlaut, "\x8A"},
		{CONV(UTF8Str2SysStr), kEuro, "&#x20AC;"},
		{CONV(UTF8Str2SysStr), "\xC2\x80", "\xDB"},  // U+0080 read as the Windows euro
		{CONV(UTF8Str2SysStr), "\xC3\xB0", "&#x00F0;"},  // eth: no Mac Roman byte
		{CONV(UTF8Str2SysStr), kGrin, "&#x1F600;"},
		{CONV(UTF8Str2SysStrDB), kEuro, "<0x20AC>"},
		{CONV(UTF8Str2SysStrDB), kGrin, "<0xD83D><0xDE00>"},
		{CONV(UTF8Str2SysStrDB), "a&<>", "a&<>"},
		{CONV(UTF8Str2XMLEntities), kAUmlaut, "&#xE4;"},
		{CONV(UTF8Str2XMLEntities), "<&\"" + kEuro, "<&\"&#x20AC;"},
		{CONV(UTF8Str2XMLEntities), kGrin, "&#x1F600;"},
		// Tagged text to UTF-8.
		{CONV(TaggedText2UTF8Str), "<0x00E4>", kAUmlaut},
		{CONV(TaggedText2UTF8Str), "<0X00e4>", kAUmlaut},
		{CONV(TaggedText2UTF8Str), "<00E4>", kAUmlaut},
		{CONV(TaggedText2UTF8Str), "\\00E4", "\\00E4"},
		{CONV(TaggedText2UTF8Str), "<cafe>", utf8(0xCAFE)},
		{CONV(TaggedText2UTF8Str), "\xE4", kAUmlaut},  // Latin-1 byte
		{CONV(TaggedText2UTF8Str), "<0xD83D><0xDE00>", kGrin},
		{CONV(TaggedText2UTF8Str), "<D83D><0xDE00>!", kGrin + "!"},
		{CONV(TaggedText2UTF8Str), "<0xD83D>x", "\xED\xA0\xBDx"},  // lone surrogate kept
		{CONV(TaggedText2UTF8Str), "<0xDE00><0xD83D>", "\xED\xB8\x80\xED\xA0\xBD"},
		{CONV(TaggedText2UTF8Str), "a<0x0000>b", "ab"},
		{CONV(TaggedText2UTF8Str), "<0xFFFF>", utf8(0xFFFD)},
		{CONV(TaggedText2UTF8Str), "<0x00E", "<0x00E"},  // cut escape stays text
		{CONV(TaggedText2UTF8StrNoConv), kAUmlaut + "<0x20AC>", kAUmlaut + kEuro},
		{CONV(TaggedText2UTF8StrNoConv), "\xE4\x8A", "\xE4\x8A"},  // other bytes as they are
		{CONV(TaggedText2UTF8StrNoConv), "<0x0041>bc<0042>", "AbcB"},
		{CONV(TaggedText2UTF8StrNoConv), "a<b<<0x0041><", "a<b<A<"},
		{CONV(TaggedText2UTF8StrNoConv), "x<0x00E", "x<0x00E"},  // cut escape stays text
		{CONV(TaggedText2UTF8StrNoConv), "<ParaStyle:Body>a\\00E4", "<ParaStyle:Body>a\\00E4"},
		{CONV(TaggedText2UTF8StrNoConv), "<0xD83D><0xDE00>z", kGrin + "z"},
		{CONV(TaggedText2UTF8StrNoConv), "a<0x0000>b", "ab"},
		{CONV(TaggedText2UTF8StrNoConv), "<", "<"},
		// Tags stay text between escapes, those whose name starts with hex
		// letters too; four hex digits in brackets are an escape.
		{CONV(TaggedText2UTF8StrNoConv), "<CellStart:1,1><0x0041><tCellAttrLeftStrokeWeight:0.5>b<CellEnd:>",
			"<CellStart:1,1>A<tCellAttrLeftStrokeWeight:0.5>b<CellEnd:>"},
		{CONV(TaggedText2UTF8StrNoConv), "<Face><Fade:><0x0041", "\xEF\xAB\x8E<Fade:><0x0041"},
		{CONV(TaggedText2UTF8StrNoConv), "<<0x0041>><0042>", "<A>B"},
		{CONV(TaggedText2UTF8StrNoConv), "", ""},
		{CONV(SysStr2UTF8Str), "a<b\xE4<0x0041>", "a<b" + kAUmlaut + "A"},
		{CONV(MacStr2UTF8Str), "<x\x8A", "<x" + kAUmlaut},
		{CONV(SysStr2UTF8Str), "\x80", "\xC2\x80"},
		{CONV(MacStr2UTF8Str), "\x8A<0x20AC>", kAUmlaut + kEuro},
		{CONV(MacStr2UTF8Str), "\xDB", kEuro},
		{CONV(WinStr2UTF8Str), "\x80\xE4", "\xC2\x80" + kAUmlaut},
		// 8-bit charsets and tagged text.
		{CONV(TaggedText2MacStr), "a/b", "a/b"},
		{CONV(TaggedText2MacStr), "<0x00E4>", "\x8A"},
		{CONV(TaggedText2MacStr), "<0x2206>", "\xC0"},  // 0xBF, then the Mac inverted '?'
		{CONV(TaggedText2MacStr), "<0x20AC>", "\xDB"},  // the euro sign of both code pages
		{CONV(TaggedText2SysStr), "<0x00E4>", "\x8A"},
		{CONV(TaggedText2WinStr), "<0x20AC><0x00FF><0x00E4>", "\x80\xBF\xE4"},
		{CONV(TaggedText2WinStr), "<0xD83D><0xDE00>", "\xBF"},  // one character, one byte
		{CONV(WinStr2TaggedText), "\x80\xE4", "\x80<0x00E4>"},
		{CONV(MacStr2TaggedText), "\xA5\x8A", "\x95<0x00E4>"},
		{CONV(SysStr2TaggedText), "\xA5\x8A", "\x95<0x00E4>"},
		{CONV(MacStr2TaggedText), "\xF0", "\xBF"},
		// Non-printables and compaction.
		{CONV(CStr2TaggedNonPrintables), "a\x1B" "b\tc\r\n\x01", "a<0x001B>b\tc\r\n<0x0001>"},
		{CONV(TaggedNonPrintables2CStr), "a<0x001B>b\tc", "a\x1B" "b\tc"},
		{CONV(TaggedNonPrintables2CStr), "<001B><0x001f><0x0020><0X001B><0x0000>",
			"\x1B<0x001f><0x0020><0X001B><0x0000>"},
		{CONV(CompactTaggedChars), "x<0x00E4>y<00E4><0X0041>", "x<00E4>y<00E4><0041>"},
		// XML references.
		{CONV(XMLEntities2UTF8Str), "AT&T &amp; &#228;&#xE4", "AT&T & " + kAUmlaut + kAUmlaut},
		{CONV(XMLEntities2UTF8Str), "&lt;&gt;&quot;&apos;&nbsp;", "<>\"&apos;&nbsp;"},
		{CONV(XMLEntities2UTF8Str), "&#128512;&#x1f600;", kGrin + kGrin},
		{CONV(XMLEntities2UTF8Str), "&#xD83D;&#xDE00;", kGrin},
		{CONV(XMLEntities2UTF8Str), "&#;&#x;&#0;z", "z"},
		{CONV(XMLEntities2UTF8Str), "&#99999999999;", utf8(0xFFFD)},
		{CONV(XMLEntities2UTF8Str), "&", "&"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(run(r.pub, r.worker, r.in), r.out) << r.name << " of [" << r.in << "]";
}

// Long texts keep every byte and every escape, wherever the buffer grows.
TEST(TextConv, LongTaggedTextToUTF8)
{
	std::string in, out;
	for (int i = 0; i < 3000; ++i) {
		in += "word <0x00E4> <x ";
		out += "word " + kAUmlaut + " <x ";
	}
	EXPECT_EQ(RUN(TaggedText2UTF8StrNoConv, in), out);
	const std::string plain(20000, 'q');
	EXPECT_EQ(RUN(TaggedText2UTF8StrNoConv, plain), plain);
}

// The conversion into a string of its own makes what the shared buffer's
// makes: escapes as UTF-8 (none for U+0000), every other byte as it stands,
// up to the first NUL.
TEST(TextConv, TaggedTextToUTF8InItsOwnString)
{
	const struct {
		std::string in, out;
	} rows[] = {
		{kAUmlaut + "<0x20AC>", kAUmlaut + kEuro},
		{"\xE4\x8A", "\xE4\x8A"},
		{"<0x0041>bc<0042>", "AbcB"},
		{"a<b<<0x0041><", "a<b<A<"},
		{"x<0x00E", "x<0x00E"},
		{"<0xD83D><0xDE00>z", kGrin + "z"},
		{"<0xD83D>x", "\xED\xA0\xBDx"},
		{"<0xFFFF>", utf8(0xFFFD)},
		{"a<0x0000>b", "ab"},
		{"<CellStart:1,1><0x0041><tCellAttrLeftStrokeWeight:0.5>b<CellEnd:>",
			"<CellStart:1,1>A<tCellAttrLeftStrokeWeight:0.5>b<CellEnd:>"},
		{"<Face><Fade:><0x0041", "\xEF\xAB\x8E<Fade:><0x0041"},
		{std::string("ab\0<0x0041>", 10), "ab"},
		{"", ""},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(tagged_text_to_utf8_no_conv(r.in.c_str()), r.out) << r.in;
		EXPECT_EQ(tagged_text_to_utf8_no_conv(r.in.c_str()), RUN(TaggedText2UTF8StrNoConv, r.in)) << r.in;
	}
	std::string in, out;
	for (int i = 0; i < 3000; ++i) {
		in += "word <0x00E4> <x ";
		out += "word " + kAUmlaut + " <x ";
	}
	EXPECT_EQ(tagged_text_to_utf8_no_conv(in.c_str()), out);
	EXPECT_EQ(tagged_text_to_utf8_no_conv(nullptr), "");
}

TEST(TextConv, UnitConversions)
{
	// UTF-8 to 16-bit text: a character beyond the BMP becomes a surrogate pair.
	long len = -1;
	unsigned short* u = UTF8Str2UInt16Str(("a" + kAUmlaut + kGrin + "\xFF\xE2\x82").c_str(), &len);
	ASSERT_EQ(len, 4);
	const std::vector<unsigned short> units(u, u + 5);
	EXPECT_EQ(units, (std::vector<unsigned short>{'a', 0xE4, 0xD83D, 0xDE00, 0}));
	// ... and back: the pair joins into one four-byte character.
	char* back = UInt16Str2UTF8Str(u, &len);
	EXPECT_EQ(std::string(back), "a" + kAUmlaut + kGrin);
	EXPECT_EQ(len, 7);
	delete[] back;
	char* tagged = UInt16Str2TaggedText(u);
	EXPECT_STREQ(tagged, "a<0x00E4><0xD83D><0xDE00>");
	delete[] tagged;
	delete[] u;

	// Lone surrogates and 0xFFFF in 16-bit text keep the old encoding.
	const unsigned short lone[] = {0xD83D, 'x', 0xDE00, 0xFFFF, 0};
	EXPECT_EQ(std::string(s_UInt16Str2UTF8Str(lone)), "\xED\xA0\xBDx\xED\xB8\x80" + utf8(0xFFFD));

	// Tagged text to 16-bit text: escapes as units, bytes from 0x80 as Mac Roman.
	u = TaggedText2UInt16Str("<0xD83D><0xDE00>\x8A<0x0000>b", &len);
	ASSERT_EQ(len, 4);
	EXPECT_EQ((std::vector<unsigned short>(u, u + 4)), (std::vector<unsigned short>{0xD83D, 0xDE00, 0xE4, 'b'}));
	delete[] u;

	// Wide text.
	wchar_t* w = UTF8Str2WCharStr(("a" + kAUmlaut + kGrin).c_str(), &len);
	EXPECT_EQ(std::wstring(w), std::wstring(L"a\u00E4\U0001F600"));
	EXPECT_EQ(len, 3);
	delete[] w;
	w = TaggedText2WCharStr("<0xD83D><0xDE00><0x00E4>\x8A<0xDE00>", &len);
	EXPECT_EQ(std::wstring(w), std::wstring(L"\U0001F600\u00E4\u00E4") + wchar_t(0xDE00));
	delete[] w;
	const wchar_t wide[] = {L'a', 0xE4, 0x1F600, 0x110000, 0xFFFF, 0};
	EXPECT_EQ(std::string(s_WCharStr2UTF8Str(wide)), "a" + kAUmlaut + kGrin + utf8(0xFFFD) + "\xEF\xBF\xBF");
	EXPECT_EQ(std::string(s_WCharStr2TaggedText(wide)), "a<0x00E4><0xD83D><0xDE00><0xFFFD><0xFFFF>");
}

TEST(TextConv, NullEmptyAndRelease)
{
	long len = 7;
	EXPECT_EQ(UTF8Str2TaggedText(nullptr, &len), nullptr);
	EXPECT_EQ(s_UTF8Str2TaggedText(nullptr, &len), nullptr);
	EXPECT_EQ(UInt16Str2UTF8Str(nullptr), nullptr);
	EXPECT_EQ(UTF8Str2WCharStr(nullptr), nullptr);
	EXPECT_EQ(XMLEntities2UTF8Str(nullptr, nullptr, release), nullptr);
	EXPECT_EQ(len, 7);

	char* empty = TaggedText2UTF8Str("", &len);
	EXPECT_STREQ(empty, "");
	EXPECT_EQ(len, 0);
	delete[] empty;

	// release frees the input (the leak checker of the sanitizer build sees a
	// missing delete); the result does not depend on it.
	char* in = new char[4];
	std::strcpy(in, "\xC3\xA4z");
	char* out = UTF8Str2TaggedText(in, &len, release);
	EXPECT_STREQ(out, "<0x00E4>z");
	delete[] out;
	unsigned short* units = new unsigned short[2]{0xE4, 0};
	EXPECT_STREQ(s_UInt16Str2UTF8Str(units, nullptr, release), "\xC3\xA4");
	char* mac = new char[2]{'\x8A', 0};
	EXPECT_STREQ(s_MacStr2TaggedText(mac, nullptr, release), "<0x00E4>");
	char* tt = new char[9];
	std::strcpy(tt, "<0x2206>");
	EXPECT_STREQ(s_TaggedText2MacStr(tt, nullptr, release), "\xC0");

	// A worker result lives in its shared buffer until the next conversion.
	const char* shared = s_UTF8Str2TaggedText("\xC3\xA4");
	EXPECT_EQ(shared, cstring::get_charbuffer(false).get_buffer());
	const char* shared2 = s_CStr2TaggedNonPrintables("\x01");
	EXPECT_EQ(shared2, cstring::get_charbuffer2(false).get_buffer());
	const wchar_t* sharedWide = s_UTF8Str2WCharStr("a");
	EXPECT_EQ(sharedWide, cstring::get_wcharbuffer(false).get_buffer());
	const unsigned short* sharedUnits = s_UTF8Str2UInt16Str("a");
	EXPECT_EQ(sharedUnits, cstring::get_uint16buffer(false).get_buffer());
}

TEST(TextConv, SingleCharacters)
{
	struct Row {
		std::string in;
		unsigned long wide;
		unsigned short unit;
		short read;
	};
	const std::vector<Row> rows = {
		{"", 0, 0, 0},
		{"A", 'A', 'A', 1},
		{kAUmlaut, 0xE4, 0xE4, 2},
		{kEuro, 0x20AC, 0x20AC, 3},
		{kGrin, 0x1F600, 0xFFFD, 4},  // one unit cannot hold it
		{"\xFF", 0xFFFD, 0xFFFD, -1},
		{"\xF8\x80\x80\x80", 0xFFFD, 0xFFFD, -1},
		{"\x80\x80", 0xFFFD, 0xFFFD, 2},      // stray continuation as lead
		{"\xC3(", 0xFFFD, 0xFFFD, 2},         // bad continuation byte
		{"\xC0\x80", 0, 0, 2},                // overlong zero
		{"\xED\xA0\xBD", 0xD83D, 0xD83D, 3},  // surrogate code point not refused
		{"\xE2\x82", 0xFFFD, 0xFFFD, 2},      // cut: U+FFFD up to the terminator
		{"\xF0", 0xFFFD, 0xFFFD, 1},
	};
	for (const Row& r : rows) {
		wchar_t w = 1;
		unsigned short u = 1;
		short n1 = 9, n2 = 9;
		utf8_to_wchar(r.in.c_str(), &w, &n1);
		utf8_to_uint16(r.in.c_str(), &u, &n2);
		EXPECT_EQ(static_cast<unsigned long>(w), r.wide) << r.in;
		EXPECT_EQ(u, r.unit) << r.in;
		EXPECT_EQ(n1, r.read) << r.in;
		EXPECT_EQ(n2, r.read) << r.in;
	}

	struct Enc {
		unsigned long v;
		std::string u16;
		std::string wide;
	};
	const std::vector<Enc> enc = {
		{0x41, "A", "A"},
		{0xE4, kAUmlaut, kAUmlaut},
		{0x20AC, kEuro, kEuro},
		{0xFFFF, utf8(0xFFFD), "\xEF\xBF\xBF"},
		{0x1F600, "", kGrin},
		{0x110000, "", utf8(0xFFFD)},
	};
	for (const Enc& e : enc) {
		char buf[8];
		short n = 0;
		if (e.v <= 0xFFFF) {
			uint16_to_utf8(static_cast<unsigned short>(e.v), buf, &n);
			EXPECT_EQ(std::string(buf), e.u16);
			EXPECT_EQ(n, static_cast<short>(e.u16.size()));
		}
		wchar_to_utf8(static_cast<wchar_t>(e.v), buf, &n);
		EXPECT_EQ(std::string(buf), e.wide);
		EXPECT_EQ(n, static_cast<short>(e.wide.size()));
	}
	char buf[8];
	syschar_to_utf8(0xE4, buf);
	EXPECT_EQ(std::string(buf), kAUmlaut);

	struct Entity {
		const char* text;
		bool full;
		bool ok;
		long value;
	};
	const std::vector<Entity> entities = {
		{"&#228;", true, true, 228}, {"&#xE4;", true, true, 0xE4}, {"&#XfF;", true, true, 0xFF},
		{"&#228", true, false, 228}, {"#228", false, true, 228},   {"#x", false, true, 0},
		{"228", false, false, 0},    {"#1", true, false, 0},       {"", false, false, 0},
		{"&amp;", true, false, 0},
	};
	for (const Entity& e : entities) {
		wchar_t v = 0;
		EXPECT_EQ(parse_xml_entity(e.text, v, e.full), e.ok) << e.text;
		if (e.ok) {
			EXPECT_EQ(static_cast<long>(v), e.value) << e.text;
		}
	}
	wchar_t v = 0;
	EXPECT_FALSE(parse_xml_entity(nullptr, v, false));

	struct Copy {
		const char* src;
		long maxlen;
		const char* expected;
	};
	const std::vector<Copy> copies = {
		{"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 1, ""}, {nullptr, 4, ""}, {"", 4, ""}, {"abcd", 4, "abc"},
	};
	for (const Copy& c : copies) {
		char dest[8] = "zzzzzzz";
		EXPECT_EQ(strmycpy(dest, c.src, c.maxlen), dest);
		EXPECT_STREQ(dest, c.expected);
	}
	char untouched[4] = "xyz";
	strmycpy(untouched, "abc", 0);
	EXPECT_STREQ(untouched, "xyz");
	EXPECT_EQ(strmycpy(nullptr, "abc", 4), nullptr);
}

TEST(TextConv, EscapeRecognisers)
{
	struct Row {
		const char* text;
		bool decoded;     // is_tagged_char(str, result, offset)
		bool recognised;  // is_tagged_char(str)
		short offset;
		const char* digits;
	};
	const std::vector<Row> rows = {
		{"<0x00E4>", true, true, 8, "00E4"}, {"<0X00e4>z", true, true, 8, "00e4"}, {"<00E4>", true, true, 6, "00E4"},
		{"<cafe>", true, true, 6, "cafe"},   {"\\00E4", false, true, 0, ""},      {"<0x00E4", false, false, 0, ""},
		{"<0x0E4>", false, false, 0, ""},    {"<0y00E4>", false, false, 0, ""},   {"", false, false, 0, ""},
		{"<", false, false, 0, ""},
	};
	for (const Row& r : rows) {
		char result[5] = {0, 0, 0, 0, 0};
		short offset = 0;
		EXPECT_EQ(is_tagged_char(r.text, result, &offset), r.decoded) << r.text;
		EXPECT_EQ(is_tagged_char(r.text), r.recognised) << r.text;
		if (r.decoded) {
			EXPECT_EQ(offset, r.offset) << r.text;
			EXPECT_STREQ(result, r.digits) << r.text;
		}
	}
	EXPECT_FALSE(is_tagged_char(nullptr));

	struct NP {
		const char* text;
		bool ok;
		short offset;
		const char* digits;
	};
	const std::vector<NP> nps = {
		{"<0x001B>", true, 8, "1B"}, {"<001B>", true, 6, "1B"},  {"<0x0001>", true, 8, "01"},
		{"<0x001F>", true, 8, "1F"}, {"<0x0000>", false, 0, ""}, {"<0x0020>", false, 0, ""},
		{"<0X001B>", false, 0, ""},  {"<0x001b>", false, 0, ""}, {"<0x001B", false, 0, ""},
		{"<00", false, 0, ""},
	};
	for (const NP& n : nps) {
		char result[3] = {0, 0, 0};
		short offset = 0;
		EXPECT_EQ(is_tagged_nonprintable(n.text, result, &offset), n.ok) << n.text;
		if (n.ok) {
			EXPECT_EQ(offset, n.offset);
			EXPECT_STREQ(result, n.digits);
		}
	}
}

// The character table against glibc's iconv ("MACINTOSH", "CP1252").
// Entries that differ by definition:
//  - Mac 0xF6, 0xF7, 0xFA: read as the ASCII ^, ~ and ' (not U+02C6, U+02DC,
//    U+02D9).
//  - Mac 0xC6 and 0xF0: the table follows Apple's published mapping (U+2206,
//    U+F8FF); glibc has the older U+0394 and a private-use U+E01E.
//  - Mac 0xDA (fraction slash) maps to the Windows slash 0x2F.
//  - Windows 0x80 to 0x9F are read as ISO 8859-1 by WinStr2UTF8Str.
//  - Windows 0x81, 0x8D, 0x8F, 0x90, 0x9D are undefined in CP1252; iconv
//    refuses them and win_to_mac gives 0xF0 (no Mac byte).
TEST(TextConv, CharsetTablesAgreeWithIconv)
{
	const std::vector<unsigned> macByDefinition = {0xF6, 0xF7, 0xFA};
	const std::vector<unsigned> macAppleVsGlibc = {0xC6, 0xF0};
	auto among = [](const std::vector<unsigned>& v, unsigned b) { return std::find(v.begin(), v.end(), b) != v.end(); };

	ASSERT_FALSE(iconv_convert("MACINTOSH", "UTF-8", "\x8A").empty()) << "glibc iconv must know MACINTOSH";
	int winDefined = 0;
	for (unsigned b = 1; b < 256; ++b) {
		const std::string in = byte(b);
		const std::string viaIconv = iconv_convert("MACINTOSH", "UTF-8", in);
		const std::string ours = RUN(MacStr2UTF8Str, in);
		if (among(macByDefinition, b)) {
			EXPECT_EQ(ours, std::string(1, b == 0xF6 ? '^' : b == 0xF7 ? '~' : '\'')) << std::hex << b;
		} else if (among(macAppleVsGlibc, b)) {
			EXPECT_EQ(ours, utf8(b == 0xC6 ? 0x2206 : 0xF8FF)) << std::hex << b;
		} else {
			EXPECT_EQ(ours, viaIconv) << "Mac byte " << std::hex << b;
		}
		// Mac to Windows: the byte of the same character, 0xBF when CP1252
		// lacks it.
		if (b >= 0x80) {
			const std::string win = iconv_convert("MACINTOSH", "CP1252", in);
			unsigned expected = win.empty() ? 0xBF : static_cast<unsigned char>(win[0]);
			if (b == 0xDA)
				expected = 0x2F;
			EXPECT_EQ(mac_to_win(static_cast<unsigned char>(b)), expected) << "Mac byte " << std::hex << b;
			winDefined += mac_win[b - 0x80].win_defined;
			EXPECT_EQ(mac_win[b - 0x80].mac, b);
			EXPECT_EQ(mac_to_unicode(static_cast<unsigned char>(b)), mac_win[b - 0x80].unicode);
			EXPECT_EQ(uni_to_mac(mac_win[b - 0x80].unicode), b);
			EXPECT_EQ(uni_to_syschar(mac_win[b - 0x80].unicode), b);
		} else {
			EXPECT_EQ(mac_to_win(static_cast<unsigned char>(b)), b);
			EXPECT_EQ(win_to_mac(static_cast<unsigned char>(b)), b);
		}
	}
	EXPECT_EQ(winDefined, 104);
	EXPECT_FALSE(mac_win[128].mac_defined);
	EXPECT_EQ(uni_to_mac(0x1F600), 0);
	EXPECT_EQ(uni_to_win(0x20AC), 0x80);
	EXPECT_EQ(uni_to_win(0x2206), 0);

	const std::vector<unsigned> winUndefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
	for (unsigned b = 0x80; b < 256; ++b) {
		const std::string in = byte(b);
		const std::string cp1252 = iconv_convert("CP1252", "UTF-8", in);
		EXPECT_EQ(cp1252.empty(), among(winUndefined, b)) << std::hex << b;
		// Windows to Mac: the Mac byte of the same character, 0xF0 for none.
		const std::string mac = iconv_convert("CP1252", "MACINTOSH", in);
		unsigned expected = mac.empty() ? 0xF0 : static_cast<unsigned char>(mac[0]);
		EXPECT_EQ(win_to_mac(static_cast<unsigned char>(b)), expected) << "Windows byte " << std::hex << b;
		// WinStr2UTF8Str reads ISO 8859-1, which agrees with CP1252 from 0xA0.
		const std::string ours = RUN(WinStr2UTF8Str, in);
		EXPECT_EQ(ours, iconv_convert("ISO-8859-1", "UTF-8", in));
		if (b >= 0xA0) {
			EXPECT_EQ(ours, cp1252) << std::hex << b;
		}
		// UTF-8 to the system charset: the Mac byte of the Windows character,
		// or its reference when Mac Roman lacks it.
		if (!cp1252.empty()) {
			const std::string sys = RUN(UTF8Str2SysStr, utf8(b));
			if (expected != 0xF0) {
				EXPECT_EQ(sys, byte(expected)) << std::hex << b;
			} else {
				char ref[16];
				std::snprintf(ref, sizeof ref, "&#x%.4X;", b);
				EXPECT_EQ(sys, ref) << std::hex << b;
			}
		}
		// Tagged text of a Windows byte to the Windows byte.
		char esc[16];
		std::snprintf(esc, sizeof esc, "<0x%.4X>", b);
		EXPECT_EQ(RUN(TaggedText2WinStr, esc), byte(b == 0xFF || b < 0xA0 ? 0xBF : b)) << std::hex << b;
		// Tagged text of the code page's character at that byte to the byte.
		if (!cp1252.empty() && b < 0xFF) {
			EXPECT_EQ(RUN(TaggedText2WinStr, RUN(UTF8Str2TaggedText, cp1252)), byte(b)) << std::hex << b;
		}
	}
	for (unsigned b = 0x80; b < 256; ++b) {
		if (mac_win[b - 0x80].win_defined) {
			EXPECT_EQ(uni_to_win(mac_win[b - 0x80].unicode), mac_win[b - 0x80].win);
		}
	}
}

// a-umlaut in every form and back.
TEST(TextConv, Windows1252Row80To9F)
{
	// The 27 characters Windows-1252 puts at 0x80 to 0x9F become their byte;
	// the five bytes the code page leaves undefined, and the control
	// characters U+0080 to U+009F (not characters of the code page), become
	// the inverted question mark.
	const struct {
		unsigned byte;
		unsigned long cp;  // 0: undefined
	} row[] = {{0x80, 0x20AC}, {0x81, 0}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
		{0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0},
		{0x8E, 0x017D}, {0x8F, 0}, {0x90, 0}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
		{0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
		{0x9C, 0x0153}, {0x9D, 0}, {0x9E, 0x017E}, {0x9F, 0x0178}};
	int mapped = 0;
	for (const auto& r : row) {
		char esc[32];
		if (r.cp) {
			++mapped;
			std::snprintf(esc, sizeof esc, "<0x%.4lX>", r.cp);
			EXPECT_EQ(RUN(TaggedText2WinStr, esc), byte(r.byte)) << esc;
			EXPECT_EQ(win1252_byte(r.cp), r.byte) << esc;
		}
		std::snprintf(esc, sizeof esc, "<0x%.4X>", r.byte);
		EXPECT_EQ(RUN(TaggedText2WinStr, esc), byte(0xBF)) << esc;
		EXPECT_EQ(win1252_byte(r.byte), 0xBF) << esc;
	}
	EXPECT_EQ(mapped, 27);
	EXPECT_EQ(win1252_byte('a'), 'a');
	EXPECT_EQ(win1252_byte(0xE4), 0xE4);
	EXPECT_EQ(win1252_byte(0xFF), 0xBF);  // the limit of the escapes is 0xFE
	EXPECT_EQ(win1252_byte(0x2206), 0xBF);
}

TEST(TextConv, AUmlautRoundTrips)
{
	EXPECT_EQ(RUN(UTF8Str2TaggedText, kAUmlaut), "<0x00E4>");
	EXPECT_EQ(RUN(TaggedText2UTF8Str, "<0x00E4>"), kAUmlaut);
	EXPECT_EQ(RUN(UTF8Str2SysStr, kAUmlaut), "\x8A");
	EXPECT_EQ(RUN(MacStr2UTF8Str, "\x8A"), kAUmlaut);
	EXPECT_EQ(RUN(TaggedText2MacStr, "<0x00E4>"), "\x8A");
	EXPECT_EQ(RUN(MacStr2TaggedText, "\x8A"), "<0x00E4>");
	EXPECT_EQ(RUN(UTF8Str2XMLEntities, kAUmlaut), "&#xE4;");
	EXPECT_EQ(RUN(XMLEntities2UTF8Str, "&#xE4;"), kAUmlaut);
	// Characters beyond the BMP survive every round trip.
	EXPECT_EQ(RUN(TaggedText2UTF8Str, RUN(UTF8Str2TaggedText, kGrin)), kGrin);
	EXPECT_EQ(RUN(XMLEntities2UTF8Str, RUN(UTF8Str2XMLEntities, kGrin)), kGrin);
	EXPECT_EQ(RUN(TaggedText2UTF8Str, RUN(UTF8Str2SysStrDB, kGrin)), kGrin);
}
