#include "pdfkit/kit_linebreak.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <array>
#include <bitset>
#include <limits>
#include <memory>

namespace pdfkit {

bool is_line_end(char32_t c)
{
	return c == 0x0A || c == 0x0D || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_paragraph_end(char32_t c)
{
	return is_line_end(c) && c != 0x0B && c != 0x2028;
}

namespace {

// What is left when ICU is not available: breaks after blanks and line ends.
void simple_breaks(std::u32string_view text, std::vector<uint8_t>& out)
{
	for (size_t i = 1; i < text.size(); ++i) {
		char32_t prev = text[i - 1];
		if (is_line_end(prev) && !(prev == 0x0D && text[i] == 0x0A))
			out[i] = kMustBreak;
		else if ((prev == ' ' || prev == '\t') && text[i] != ' ')
			out[i] = kMayBreak;
	}
}

// The normaliser of form (1 NFC, 2 NFD, 3 NFKC, any other NFKD), or null
// when ICU cannot give it.
const icu::Normalizer2* normalizer_for(int form)
{
	UErrorCode err = U_ZERO_ERROR;
	const icu::Normalizer2* n = nullptr;
	switch (form) {
	case 1: n = icu::Normalizer2::getNFCInstance(err); break;
	case 2: n = icu::Normalizer2::getNFDInstance(err); break;
	case 3: n = icu::Normalizer2::getNFKCInstance(err); break;
	default: n = icu::Normalizer2::getNFKDInstance(err); break;
	}
	return U_FAILURE(err) ? nullptr : n;
}

// The code points below this bound (the alphabetic scripts of Europe and
// the Middle East) are looked up in a table of the characters that leave
// text of a form as it is.
constexpr char32_t kSettledBound = 0x800;
using settled_set = std::bitset<kSettledBound>;

// The characters below kSettledBound whose quick check for the form of
// the property is yes and whose combining class is 0: text made only of
// them is normalised as it stands, so it needs no conversion to UTF-16 nor
// a call into the normaliser.
settled_set make_settled_set(UProperty quickCheck)
{
	settled_set out;
	for (char32_t c = 0; c < kSettledBound; ++c) {
		UChar32 u = static_cast<UChar32>(c);
		if (u_getCombiningClass(u) == 0 && u_getIntPropertyValue(u, quickCheck) == UNORM_YES)
			out.set(c);
	}
	return out;
}

// The table of form (1 NFC, 2 NFD, 3 NFKC, any other NFKD), made when
// first asked for.
const settled_set& settled_set_of(int form)
{
	switch (form) {
	case 1: {
		static const settled_set nfc = make_settled_set(UCHAR_NFC_QUICK_CHECK);
		return nfc;
	}
	case 2: {
		static const settled_set nfd = make_settled_set(UCHAR_NFD_QUICK_CHECK);
		return nfd;
	}
	case 3: {
		static const settled_set nfkc = make_settled_set(UCHAR_NFKC_QUICK_CHECK);
		return nfkc;
	}
	default: {
		static const settled_set nfkd = make_settled_set(UCHAR_NFKD_QUICK_CHECK);
		return nfkd;
	}
	}
}

// True when text is normalised in form for certain without asking the
// normaliser; false says nothing.
bool surely_normalized(std::u32string_view text, int form)
{
	// ASCII is normalised in every form; most text is ASCII throughout.
	char32_t any = 0;
	for (char32_t c : text)
		any |= c;
	if (any < 0x80)
		return true;
	const settled_set& set = settled_set_of(form);
	for (char32_t c : text)
		if (c >= kSettledBound || !set[c])
			return false;
	return true;
}

// The characters of plain words: ASCII letters and digits, the blank and
// the line feed (and full stops between digits, see plain_words).
constexpr std::array<bool, 0x80> kPlainWordChars = [] {
	std::array<bool, 0x80> set {};
	for (char32_t c = 0; c < 0x80; ++c)
		set[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\n';
	return set;
}();

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Whether text holds plain word characters only, and full stops with a
// digit on either side (decimal numbers hold together across them) or a
// full stop that ends the text behind a letter, a digit or a line feed (no
// break comes before it but the line feed's).
bool plain_words(std::u32string_view text)
{
	for (size_t i = 0; i < text.size(); ++i) {
		const char32_t c = text[i];
		if (c < 0x80 && kPlainWordChars[c])
			continue;
		if (c == '.' && i > 0 && i + 1 < text.size() && is_digit(text[i - 1]) && is_digit(text[i + 1]))
			continue;
		if (c == '.' && i > 0 && i + 1 == text.size() && text[i - 1] != ' ')
			continue;
		return false;
	}
	return true;
}

// The breaks of a text of plain words, as the line breaking rules give them
// for its characters: letters, digits and the full stops between digits or
// at the end hold together, no break comes before a blank or a line feed, a
// line may break behind blanks and must break behind a line feed.
void plain_word_breaks(std::u32string_view text, std::vector<uint8_t>& out)
{
	for (size_t i = 1; i < text.size(); ++i) {
		const char32_t prev = text[i - 1];
		if (prev == '\n')
			out[i] = kMustBreak;
		else if (prev == ' ' && text[i] != ' ' && text[i] != '\n')
			out[i] = kMayBreak;
	}
}

}  // namespace

namespace {

// What line breaking keeps from call to call on a thread: the UTF-16 units
// of the text, the character of each unit (made only for text with
// characters beyond the BMP, where units and characters differ) and the
// line iterator, made once: making one costs more than breaking the text of
// a table cell. The iterator is used only by line_breaks, each time on the
// units set just before; declared last, it goes first. Storage beyond
// kKeptUnits is given back after the call.
constexpr size_t kKeptUnits = 65536;
struct break_scratch {
	std::vector<UChar> units;
	std::vector<uint32_t> charAt;  // UTF-16 offset -> character index
	std::unique_ptr<icu::BreakIterator> lines;
};

}  // namespace

void line_breaks(std::u32string_view text, bool softHyphens, std::vector<uint8_t>& out)
{
	out.assign(text.size() + 1, kNoBreak);
	if (text.empty())
		return;
	static thread_local break_scratch st;
	if (!st.lines) {
		UErrorCode err = U_ZERO_ERROR;
		st.lines.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err));
		if (U_FAILURE(err))
			st.lines.reset();
	}
	// ICU works on UTF-16; its offsets are mapped back to character indexes.
	icu::BreakIterator* bi =
			text.size() < static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2) ? st.lines.get() : nullptr;
	// Text of plain words (most text of tables and catalogues) is broken
	// without ICU, as ICU breaks it.
	if (bi && plain_words(text)) {
		plain_word_breaks(text, out);
		return;
	}
	UErrorCode err = U_ZERO_ERROR;
	size_t len = 0;
	bool wide = false;  // a character takes two units
	if (bi) {
		std::vector<UChar>& units = st.units;
		if (units.size() < 2 * text.size())
			units.resize(2 * text.size());
		for (size_t i = 0; i < text.size(); ++i) {
			char32_t c = text[i];
			if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
				c = 0xFFFD;
			if (c >= 0x10000) {
				units[len++] = static_cast<UChar>(0xD7C0 + (c >> 10));
				units[len++] = static_cast<UChar>(0xDC00 | (c & 0x3FF));
				wide = true;
			} else {
				units[len++] = static_cast<UChar>(c);
			}
		}
		if (wide) {
			std::vector<uint32_t>& charAt = st.charAt;
			charAt.clear();
			for (size_t i = 0; i < text.size(); ++i) {
				charAt.push_back(static_cast<uint32_t>(i));
				if (text[i] >= 0x10000 && text[i] <= 0x10FFFF)
					charAt.push_back(static_cast<uint32_t>(i));
			}
			charAt.push_back(static_cast<uint32_t>(text.size()));
		}
		UText ut = UTEXT_INITIALIZER;
		utext_openUChars(&ut, units.data(), static_cast<int64_t>(len), &err);
		// The iterator takes its own (shallow) copy of ut.
		bi->setText(&ut, err);
		utext_close(&ut);
	}
	if (!bi || U_FAILURE(err)) {
		simple_breaks(text, out);
	} else {
		for (int32_t pos = bi->next(); pos != icu::BreakIterator::DONE; pos = bi->next()) {
			if (pos <= 0 || static_cast<size_t>(pos) > len)
				continue;
			const size_t ci = wide ? st.charAt[static_cast<size_t>(pos)] : static_cast<size_t>(pos);
			if (ci == 0 || ci > text.size())
				continue;
			out[ci] = bi->getRuleStatus() >= UBRK_LINE_HARD ? kMustBreak : kMayBreak;
		}
	}
	if (st.units.size() > kKeptUnits) {
		// The iterator is set on an empty text before the units it reads go.
		if (bi) {
			UErrorCode none = U_ZERO_ERROR;
			UText empty = UTEXT_INITIALIZER;
			utext_openUChars(&empty, nullptr, 0, &none);
			bi->setText(&empty, none);
			utext_close(&empty);
		}
		std::vector<UChar>().swap(st.units);
	}
	if (st.charAt.capacity() > kKeptUnits)
		std::vector<uint32_t>().swap(st.charAt);
	// The end of the text after a line end is no break of its own.
	out[text.size()] = kNoBreak;
	if (!softHyphens) {
		for (size_t i = 1; i < text.size(); ++i)
			if (text[i - 1] == 0xAD && out[i] == kMayBreak)
				out[i] = kNoBreak;
	}
}

std::u32string normalize_text(const std::u32string& text, int form)
{
	if (form == 0 || text.empty() || surely_normalized(text, form))
		return text;
	const icu::Normalizer2* n = normalizer_for(form);
	if (!n)
		return text;
	UErrorCode err = U_ZERO_ERROR;
	icu::UnicodeString in = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
			static_cast<int32_t>(text.size()));
	icu::UnicodeString out = n->normalize(in, err);
	if (U_FAILURE(err))
		return text;
	std::u32string result(static_cast<size_t>(out.countChar32()), U'\0');
	out.toUTF32(reinterpret_cast<UChar32*>(result.data()), static_cast<int32_t>(result.size()), err);
	return U_FAILURE(err) ? text : result;
}

void normalize_with_ends(std::u32string& text, std::vector<uint32_t>& ends, int form)
{
	if (form <= 0 || text.empty() || surely_normalized(text, form))
		return;
	const icu::Normalizer2* n = normalizer_for(form);
	if (!n)
		return;
	UErrorCode err = U_ZERO_ERROR;
	auto to_u16 = [](const char32_t* s, size_t len) {
		return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s), static_cast<int32_t>(len));
	};
	// Most text is normalised already; checking is much cheaper than the work.
	icu::UnicodeString whole = to_u16(text.data(), text.size());
	if (n->quickCheck(whole, err) == UNORM_YES && U_SUCCESS(err))
		return;
	err = U_ZERO_ERROR;
	std::u32string outText;
	std::vector<uint32_t> outEnds;
	outText.reserve(text.size());
	outEnds.reserve(text.size());
	size_t start = 0;
	for (size_t i = 1; i <= text.size(); ++i) {
		if (i < text.size() && !n->hasBoundaryBefore(static_cast<UChar32>(text[i])))
			continue;
		// Segment [start, i) normalises on its own.
		icu::UnicodeString seg = to_u16(text.data() + start, i - start);
		UErrorCode e = U_ZERO_ERROR;
		icu::UnicodeString norm = n->normalize(seg, e);
		if (U_FAILURE(e))
			norm = seg;
		for (int32_t k = 0; k < norm.length();) {
			UChar32 c = norm.char32At(k);
			outText.push_back(static_cast<char32_t>(c));
			outEnds.push_back(ends[i - 1]);
			k += U16_LENGTH(c);
		}
		start = i;
	}
	text.swap(outText);
	ends.swap(outEnds);
}

}  // namespace pdfkit
