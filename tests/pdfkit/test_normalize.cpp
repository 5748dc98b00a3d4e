// Unicode normalisation and line breaks of text flow and text line content:
// the normalised results equal the normaliser's for every form, with the
// byte positions kept, and code points that are no characters are replaced
// as the normaliser does; text beyond the BMP breaks as its line breaking
// class says.

#include "pdfkit/kit_linebreak.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The normaliser's own result for text in form (1 NFC, 2 NFD, 3 NFKC, 4 NFKD).
std::u32string reference_form(const std::u32string& text, int form)
{
	UErrorCode err = U_ZERO_ERROR;
	const icu::Normalizer2* n = form == 1 ? icu::Normalizer2::getNFCInstance(err)
			: form == 2 ? icu::Normalizer2::getNFDInstance(err)
			: form == 3 ? icu::Normalizer2::getNFKCInstance(err)
						: icu::Normalizer2::getNFKDInstance(err);
	icu::UnicodeString in = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
			static_cast<int32_t>(text.size()));
	icu::UnicodeString out = n->normalize(in, err);
	std::u32string result(static_cast<size_t>(out.countChar32()), U'\0');
	out.toUTF32(reinterpret_cast<UChar32*>(result.data()), static_cast<int32_t>(result.size()), err);
	EXPECT_TRUE(U_SUCCESS(err));
	return result;
}

// Byte positions one per character: the end of character i is i + 1.
std::vector<uint32_t> unit_ends(size_t n)
{
	std::vector<uint32_t> ends;
	for (size_t i = 0; i < n; ++i)
		ends.push_back(static_cast<uint32_t>(i + 1));
	return ends;
}

}  // namespace

TEST(PdfkitNormalize, EveryCharacterOfTheCommonScriptsInEveryForm)
{
	for (int form = 1; form <= 4; ++form) {
		for (char32_t c = 0; c < 0x3400; ++c) {
			if (c >= 0xD800 && c <= 0xDFFF)
				continue;
			// The character alone, behind a letter, and before a combining
			// acute (which composes with some and reorders with others).
			for (const std::u32string& text : { std::u32string(1, c), std::u32string { U'a', c },
						 std::u32string { c, 0x0301 }, std::u32string { 0x0327, c } }) {
				const std::u32string want = reference_form(text, form);
				ASSERT_EQ(pdfkit::normalize_text(text, form), want) << "form " << form << " U+" << std::hex
																	<< static_cast<uint32_t>(c);
				std::u32string flow = text;
				std::vector<uint32_t> ends = unit_ends(text.size());
				pdfkit::normalize_with_ends(flow, ends, form);
				ASSERT_EQ(flow, want) << "form " << form << " U+" << std::hex << static_cast<uint32_t>(c);
				ASSERT_EQ(ends.size(), flow.size());
				ASSERT_EQ(ends.back(), text.size());
			}
		}
	}
}

TEST(PdfkitNormalize, FormsCodePointsAndPositions)
{
	struct row {
		int form;
		std::u32string in;
		std::u32string text;          // normalize_text
		std::u32string flow;          // normalize_with_ends
		std::vector<uint32_t> ends;   // after normalize_with_ends
	};
	const std::vector<row> rows = {
		{ 0, U"e\u0301", U"e\u0301", U"e\u0301", { 1, 2 } },
		{ 1, U"Caf\u00e9", U"Caf\u00e9", U"Caf\u00e9", { 1, 2, 3, 4 } },
		{ 1, U"Cafe\u0301!", U"Caf\u00e9!", U"Caf\u00e9!", { 1, 2, 3, 5, 6 } },
		{ 2, U"\u00e9t\u00e9", U"e\u0301te\u0301", U"e\u0301te\u0301", { 1, 1, 2, 3, 3 } },
		{ 1, U"\u212b", U"\u00c5", U"\u00c5", { 1 } },
		{ 3, U"\ufb01n\u00a0", U"fin ", U"fin ", { 1, 1, 2, 3 } },
		{ 4, U"x\u00b5", U"x\u03bc", U"x\u03bc", { 1, 2 } },
		// A surrogate or a value beyond U+10FFFF is no character: text
		// that is normalised keeps it in a flow, the other results take
		// U+FFFD in its place.
		{ 1, std::u32string { U'a', 0xD800 }, U"a\ufffd", std::u32string { U'a', 0xD800 }, { 1, 2 } },
		{ 1, std::u32string { U'a', 0x110000 }, U"a\ufffd", std::u32string { U'a', 0x110000 }, { 1, 2 } },
		{ 1, std::u32string { U'e', 0x0301, 0xDC00 }, U"\u00e9\ufffd", U"\u00e9\ufffd", { 2, 3 } },
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.form);
		EXPECT_EQ(pdfkit::normalize_text(r.in, r.form), r.text);
		std::u32string flow = r.in;
		std::vector<uint32_t> ends = unit_ends(r.in.size());
		pdfkit::normalize_with_ends(flow, ends, r.form);
		EXPECT_EQ(flow, r.flow);
		EXPECT_EQ(ends, r.ends);
	}
}

namespace {

// text with its capital Latin letters and its U+4E00 turned into characters
// beyond the BMP of the same line breaking class (mathematical bold
// capitals, U+20000) and surrogates and values beyond U+10FFFF into U+FFFD,
// which they read as.
std::u32string beyond_bmp(const std::u32string& text)
{
	std::u32string out;
	for (char32_t c : text)
		out.push_back(c >= U'A' && c <= U'Z' ? 0x1D400 + (c - U'A') : c == 0x4E00 ? 0x20000 : c);
	return out;
}

std::u32string as_read(const std::u32string& text)
{
	std::u32string out;
	for (char32_t c : text)
		out.push_back(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
	return out;
}

// The breaks of ICU's line iterator (root locale) for text of characters
// of one UTF-16 unit each: a hard break's status is a must, any other a
// may; none at the start or at the end.
std::vector<uint8_t> icu_breaks(const std::u32string& text)
{
	UErrorCode err = U_ZERO_ERROR;
	std::unique_ptr<icu::BreakIterator> bi(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err));
	EXPECT_TRUE(U_SUCCESS(err));
	std::vector<uint8_t> out(text.size() + 1, pdfkit::kNoBreak);
	if (!bi)
		return out;
	bi->setText(icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
			static_cast<int32_t>(text.size())));
	for (int32_t pos = bi->next(); pos != icu::BreakIterator::DONE; pos = bi->next())
		if (pos > 0 && static_cast<size_t>(pos) < text.size())
			out[static_cast<size_t>(pos)] =
					bi->getRuleStatus() >= UBRK_LINE_HARD ? pdfkit::kMustBreak : pdfkit::kMayBreak;
	return out;
}

}  // namespace

// Text of ASCII letters, digits, blanks, line feeds and full stops breaks
// as ICU breaks it: every pair of those characters, every text of up to six
// of a letter, a capital, a digit, a blank, a line feed and a full stop, and
// long random texts, with a full stop at their end too; texts with one other
// character among them as well.
TEST(PdfkitLineBreaks, PlainWordsBreakAsIcuBreaksThem)
{
	std::u32string chars = U" \n.";
	for (char32_t c = 0; c < 0x80; ++c)
		if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
			chars += c;
	std::vector<std::u32string> rows;
	for (char32_t a : chars)
		for (char32_t b : chars)
			rows.push_back({ a, b });
	const std::u32string few = U"aQ7 \n.";
	std::vector<std::u32string> level = { U"" };
	for (int len = 1; len <= 6; ++len) {
		std::vector<std::u32string> next;
		for (const std::u32string& t : level)
			for (char32_t c : few)
				next.push_back(t + c);
		rows.insert(rows.end(), next.begin(), next.end());
		level.swap(next);
	}
	std::mt19937 rng(7);
	for (int i = 0; i < 200; ++i) {
		std::u32string t;
		const size_t len = 1 + rng() % 300;
		for (size_t k = 0; k < len; ++k)
			t += rng() % 3 == 0 ? few[rng() % few.size()] : chars[rng() % chars.size()];
		rows.push_back(t);
		// A full stop at its end.
		rows.push_back(t + U".");
		// One character of another kind anywhere in it.
		std::u32string other = t;
		other.insert(rng() % (t.size() + 1), 1, U",-(\t\r\u00AD\u4E00"[rng() % 8]);
		rows.push_back(other);
	}
	std::vector<uint8_t> out;
	for (const std::u32string& text : rows) {
		pdfkit::line_breaks(text, true, out);
		ASSERT_EQ(out, icu_breaks(text)) << std::string(text.begin(), text.end());
	}
}

// Text of characters that take two UTF-16 units each breaks where the same
// text of one unit a character breaks, short and long texts in turn.
TEST(PdfkitLineBreaks, CharactersBeyondTheBmpBreakAsTheirClass)
{
	std::u32string longText;
	for (int i = 0; i < 400; ++i)
		longText += U"Word ONE\u4E00\u4E00 two-THREE\u00ADFOUR ";
	const std::vector<std::u32string> rows = {
		U"AB CD", U"A\nB\r\nC\u2029D", U"\u4E00\u4E00\u4E00 X", longText, U"ZZ\u00ADZZ ZZ",
		U"(A) [B] \"C\" D-E F/G", std::u32string { U'A', 0xD800, U' ', 0x110000, U'B' }, U"Q", longText + U"END",
		// Past the units kept from call to call (their room is given back).
		longText + longText + longText, U"AB CD",
	};
	for (bool soft : { true, false }) {
		for (const std::u32string& text : rows) {
			SCOPED_TRACE(text.size());
			std::vector<uint8_t> narrow, wide;
			pdfkit::line_breaks(as_read(text), soft, narrow);
			pdfkit::line_breaks(beyond_bmp(text), soft, wide);
			ASSERT_EQ(narrow.size(), text.size() + 1);
			EXPECT_EQ(wide, narrow);
			std::vector<uint8_t> again;
			pdfkit::line_breaks(text, soft, again);
			EXPECT_EQ(again, narrow);
		}
	}
	std::vector<uint8_t> out;
	pdfkit::line_breaks(U"ab cd", true, out);
	EXPECT_EQ(out, (std::vector<uint8_t> { 0, 0, 0, 1, 0, 0 }));
	pdfkit::line_breaks(U"a\nb\U0001D400 c", true, out);
	EXPECT_EQ(out, (std::vector<uint8_t> { 0, 0, 2, 0, 0, 1, 0 }));
	pdfkit::line_breaks(U"ab\u00ADcd", false, out);
	EXPECT_EQ(out, (std::vector<uint8_t> { 0, 0, 0, 0, 0, 0 }));
	pdfkit::line_breaks(U"", true, out);
	EXPECT_EQ(out, (std::vector<uint8_t> { 0 }));
}
