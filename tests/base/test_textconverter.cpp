/*
 * Checks the text converters against tables of UTF-8 input and expected output. The four methods
 * of textconverter change a cstring in place and go through one helper, so a single row covers
 * them all. The two free functions work on raw character buffers and are tested apart, with the
 * length they report. A last test runs one method on several threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/cstring.h"
#include "base/textconverter.h"

namespace {

struct converter_row {
	const char* name;
	std::string in;
	const char* unistr;
	const char* unistr2;
	const char* unistr3;
	const char* html;
};

// The method comes in as a member pointer. It works on a local copy, so the caller's text stays
// unchanged for the next method.
std::string run_converter(void (textconverter::*op)(cstring&), const std::string& in)
{
	textconverter conv;
	cstring s(in);
	(conv.*op)(s);
	return s;
}

TEST(TextConverter, FourNotations)
{
	// An escape in the input needs exactly four hex digits: <0E4> and <000E4> stay as they are.
	// to_html writes such an escape in decimal (00E4 gives 228) but a UTF-8 character in hex (C3
	// A4 gives &#xE4;). A stray 80 takes the following byte with it, so 80 41 42 becomes U+FFFD
	// and B.
	const converter_row rows[] = {
		{ "ascii", "It''s plain <b> & \\ text", "It''s plain <b> & \\ text", "It''s plain <b> & \\ text",
			"It''s plain <b> & \\ text", "It''s plain <b> & \\ text" },
		{ "empty", "", "", "", "", "" },
		{ "a umlaut", "\xC3\xA4", "\\00E4", "<0x00E4>", "&#xE4;", "&#xE4;" },
		{ "words", "It''s Gr\xC3\xBC\xC3\x9F" "e", "It''s Gr\\00FC\\00DFe", "It''s Gr<0x00FC><0x00DF>e",
			"It''s Gr&#xFC;&#xDF;e", "It''s Gr&#xFC;&#xDF;e" },
		{ "euro", "\xE2\x82\xAC", "\\20AC", "<0x20AC>", "&#x20AC;", "&#x20AC;" },
		{ "escape", "<00E4>", "\\\\00e4", "<0x00E4>", "&#x00E4;", "&#228;" },
		{ "escape lower case", "x<00e4>y", "x\\\\00e4y", "x<0x00E4>y", "x&#x00E4;y", "x&#228;y" },
		{ "escapes side by side", "<0041><20ac>", "\\\\0041\\\\20ac", "<0x0041><0x20AC>", "&#x0041;&#x20AC;",
			"&#65;&#8364;" },
		{ "three digits", "<0E4>", "<0E4>", "<0E4>", "<0E4>", "<0E4>" },
		{ "five digits", "<000E4>", "<000E4>", "<000E4>", "<000E4>", "<000E4>" },
		{ "not hex", "<00G4>", "<00G4>", "<00G4>", "<00G4>", "<00G4>" },
		{ "tagged escape stays", "<0x00E4>", "<0x00E4>", "<0x00E4>", "<0x00E4>", "<0x00E4>" },
		{ "open at the end", "a<00E4", "a<00E4", "a<00E4", "a<00E4", "a<00E4" },
		{ "lead byte above F7 dropped", "a\xF8" "b\xFF", "ab", "ab", "ab", "ab" },
		// Step 1 drops the byte, step 2 then finds the escape it leaves.
		{ "dropped byte joins an escape", "<00\xF9" "E4>", "\\\\00e4", "<0x00E4>", "&#x00E4;", "&#228;" },
		{ "stray continuation byte takes two", "\x80" "AB", "\\FFFDB", "<0xFFFD>B", "&#xFFFD;B", "&#xFFFD;B" },
		{ "four bytes", "\xF0\x9F\x98\x80!", "\\FFFD!", "<0xFFFD>!", "&#x1F600;!", "&#x1F600;!" },
		{ "cut four bytes", "ab\xF0\x9F\x98", "ab", "ab", "ab", "ab" },
		{ "cut two bytes", "ab\xC3", "ab", "ab", "ab", "ab" },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.name);
		EXPECT_EQ(run_converter(&textconverter::to_unistr, r.in), r.unistr);
		EXPECT_EQ(run_converter(&textconverter::to_unistr2, r.in), r.unistr2);
		EXPECT_EQ(run_converter(&textconverter::to_unistr3, r.in), r.unistr3);
		EXPECT_EQ(run_converter(&textconverter::to_html, r.in), r.html);
	}
}

// The source lies in a buffer of exactly its size: a walk past the terminator
// shows under the address sanitizer.
TEST(TextConverter, SharedBufferFormsStopAtTheTerminator)
{
	// Unlike the methods above, these functions leave <00E4> as it stands.
	const struct {
		const char* in;
		const char* tagged;
		const char* hex;
	} rows[] = {
		{ "ab\xF0\x9F\x98", "ab", "ab" },
		{ "\xF0", "", "" },
		{ "x\xC3\xA4y", "x<0x00E4>y", "x\\00E4y" },
		{ "<00E4>", "<00E4>", "<00E4>" },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.in);
		const size_t n = std::strlen(r.in);
		for (bool tagged : { true, false }) {
			// Each call gets its own array, because it is passed release and src is not used again
			// afterwards.
			char* src = new char[n + 1];
			std::memcpy(src, r.in, n + 1);
			// No strlen result equals -1, so a length left unset fails the last check.
			long len = -1;
			char* out = tagged ? s_UTF8Str2TaggedText7Bit(src, &len, release) : s_UTF8Str2EscapedHex(src, &len, release);
			ASSERT_NE(out, nullptr);
			EXPECT_EQ(std::string(out), tagged ? r.tagged : r.hex);
			EXPECT_EQ(len, static_cast<long>(std::strlen(out)));
		}
	}
	EXPECT_EQ(s_UTF8Str2TaggedText7Bit(nullptr), nullptr);
	EXPECT_EQ(s_UTF8Str2EscapedHex(nullptr), nullptr);
}

// Converters keep no state of their own: threads converting different texts
// at once each get their own result.
TEST(TextConverter, ThreadsGetTheirOwnResults)
{
	const std::string texts[] = { "\xC3\xA4<00E4>", "\xE2\x82\xAC<20AC>x", "\xC3\x9F<00DF>yy", "plain<0041>" };
	const char* expected[] = { "&#xE4;&#228;", "&#x20AC;&#8364;x", "&#xDF;&#223;yy", "plain&#65;" };
	// Each thread counts in its own element, and the counts are read only after the joins.
	std::vector<int> wrong(4, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
		threads.emplace_back([&, t] {
			for (int i = 0; i < 2000; ++i)
				if (run_converter(&textconverter::to_html, texts[t]) != expected[t])
					++wrong[t];
		});
	for (auto& th : threads)
		th.join();
	for (int t = 0; t < 4; ++t)
		EXPECT_EQ(wrong[t], 0) << texts[t];
}

}  // namespace
