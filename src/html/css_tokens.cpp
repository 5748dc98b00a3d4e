/*
 * Turns the text of an inline style into a flat vector of typed tokens and measures UTF-8
 * sequences byte by byte. Tokenizer::tokenize strips comments first, then alternates between
 * skipping white space and asking Utils::pToken for one token, and gathers the bytes no scanner
 * takes into Unknown tokens. The scanners share one protocol: they move the caller's position by
 * reference, and a BackTrackGuard puts it back unless finish disarms it. In pToken the first
 * scanner that fits wins, so the order of its attempts is part of the grammar.
 */
#include "html/css_tokens.h"

#include <cstring>

#include "base/texthelpers.h"

namespace html {

// Works on raw bytes without decoding a code point. Callers add the result to their position and
// loop until it is 0, which stands for the end of the text, any other character and a sequence cut
// short.
size_t white_space_length(const char* p, const char* end)
{
	if (p >= end)
		return 0;
	const auto b0 = static_cast<unsigned char>(p[0]);
	if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D))
		return 1;
	const size_t left = static_cast<size_t>(end - p);
	// Must come before the three-byte length test below: a no-break space (C2 A0) as the last
	// character has left == 2 and would otherwise be missed.
	if (b0 == 0xC2 && left >= 2) {
		const auto b1 = static_cast<unsigned char>(p[1]);
		return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
	}
	if (left < 3)
		return 0;
	const auto b1 = static_cast<unsigned char>(p[1]);
	const auto b2 = static_cast<unsigned char>(p[2]);
	if (b0 == 0xE1)
		return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
	if (b0 == 0xE2 && b1 == 0x80)
		return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
	if (b0 == 0xE2 && b1 == 0x81)
		return b2 == 0x9F ? 3 : 0;  // U+205F
	if (b0 == 0xE3)
		return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;  // U+3000
	return 0;
}

// Stops at the first bad or truncated sequence, so the result falls on a character boundary. It
// equals end - begin exactly when the whole range is valid.
size_t valid_utf8_length(const char* begin, const char* end)
{
	const auto* p = reinterpret_cast<const unsigned char*>(begin);
	const auto* e = reinterpret_cast<const unsigned char*>(end);
	const auto* start = p;
	while (p < e) {
		const unsigned char b = *p;
		if (b < 0x80) {
			++p;
			continue;
		}
		int n;
		unsigned long cp;
		// n is the number of continuation bytes. C0 and C1 are left out because they could only
		// begin overlong forms, and F5 and above because they would exceed U+10FFFF.
		if (b >= 0xC2 && b <= 0xDF) {
			n = 1;
			cp = b & 0x1F;
		} else if (b >= 0xE0 && b <= 0xEF) {
			n = 2;
			cp = b & 0x0F;
		} else if (b >= 0xF0 && b <= 0xF4) {
			n = 3;
			cp = b & 0x07;
		} else {
			break;
		}
		// Keeps the loop below inside the range: with E2 82 at the end, e - p is 2 and n is 2, so
		// p[2] is not read.
		if (e - p <= n)
			break;
		bool ok = true;
		for (int i = 1; i <= n; ++i) {
			if ((p[i] & 0xC0) != 0x80) {
				ok = false;
				break;
			}
			cp = (cp << 6) | (p[i] & 0x3F);
		}
		// The lead byte alone does not rule these out: E0 80 80 decodes to 0 (overlong), ED A0 80
		// to D800 (a surrogate) and F4 90 80 80 to 110000 (too large).
		if (!ok || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
			(cp >= 0xD800 && cp <= 0xDFFF))
			break;
		p += n + 1;
	}
	return static_cast<size_t>(p - start);
}

}  // namespace html

namespace CSS {

// Type Unknown with empty text. tokenize emits an Unknown token only for non-empty text, so its
// results never compare equal to this one.
const CToken CToken::stInvalidToken;

cstring CToken::stringTokenRawContent(const CToken& stringToken)
{
	if (stringToken.fType == kTokenTypeString && stringToken.fParsedFrom.size() > 2)
		return cstring(stringToken.fParsedFrom.substr(1, stringToken.fParsedFrom.size() - 2));
	return stringToken.fParsedFrom;
}

namespace {

bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Ends a scan: keeps the moved position unless it is a look-ahead.
bool finish(BackTrackGuard<TextIt>& guard, bool forceBackTrack)
{
	if (!forceBackTrack)
		guard.noBackTrack();
	return true;
}

TextIt skip_digits(TextIt p, TextIt end)
{
	while (p < end && is_digit(*p))
		++p;
	return p;
}

}  // namespace

// A plain prefix comparison with no word boundary: "left" also matches the start of "leftover" and
// leaves "over" for the next scan.
bool Utils::pString(TextIt& it, TextIt end, const char* string, bool forceBackTrack)
{
	BackTrackGuard<TextIt> guard(&it);
	for (const char* s = string; *s; ++s) {
		if (it >= end || *it != *s)
			return false;
		++it;
	}
	return finish(guard, forceBackTrack);
}

bool Utils::pStringQuoted(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	if (it >= end || (*it != '\'' && *it != '"'))
		return false;
	const char quote = *it++;
	// The result is rebuilt rather than copied, because escapes are resolved on the way: 'a\'b'
	// comes out as 'a'b', so an inner quote no longer shows that it was escaped.
	std::string out(1, quote);
	bool escaped = false;
	while (it < end) {
		const char c = *it++;
		if (c == quote && !escaped) {
			out += c;
			oOutput = cstring(out);
			return finish(guard, forceBackTrack);
		}
		// The second of two backslashes arrives with escaped set, skips this branch and is kept as
		// text.
		if (c == '\\' && !escaped) {
			escaped = true;
			continue;
		}
		out += c;
		escaped = false;
	}
	oOutput.clear();
	return false;
}

bool Utils::pWhiteSpace(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	const TextIt start = it;
	// No bounds test is needed here, since white_space_length gives 0 at end.
	while (size_t n = html::white_space_length(it, end))
		it += n;
	if (it == start)
		return false;
	oOutput = cstring(std::string(start, it));
	return finish(guard, forceBackTrack);
}

// Works on a copy of the position and moves it only once digits are found on both sides of the
// point. "12px" and "1." fail here and are left to pInt. No sign is read: "-1.5" becomes a Minus
// token and a Double.
bool Utils::pDouble(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	const TextIt start = it;
	TextIt p = skip_digits(it, end);
	if (p == start || p >= end || *p != '.')
		return false;
	const TextIt fraction = p + 1;
	p = skip_digits(fraction, end);
	if (p == fraction)
		return false;
	it = p;
	oOutput = cstring(std::string(start, it));
	return finish(guard, forceBackTrack);
}

// The digits stay text, so a number of any length is taken without overflow.
bool Utils::pInt(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	const TextIt start = it;
	it = skip_digits(it, end);
	if (it == start)
		return false;
	oOutput = cstring(std::string(start, it));
	return finish(guard, forceBackTrack);
}

bool Utils::pHex(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	const TextIt start = it;
	if (it >= end || *it != '#')
		return false;
	++it;
	const TextIt digits = it;
	while (it < end && is_hex(*it))
		++it;
	if (it == digits)
		return false;
	oOutput = cstring(std::string(start, it));
	return finish(guard, forceBackTrack);
}

// Needs at least two characters, so a lone letter fails. Of the digits only 0 continues a name:
// "ab0-1" gives "ab0-" and leaves "1".
bool Utils::pIdent(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack)
{
	oOutput.clear();
	BackTrackGuard<TextIt> guard(&it);
	const TextIt start = it;
	if (it >= end || !is_alpha(*it))
		return false;
	++it;
	const TextIt rest = it;
	while (it < end && (is_alpha(*it) || *it == '0' || *it == '-'))
		++it;
	if (it == rest)
		return false;
	oOutput = cstring(std::string(start, it));
	return finish(guard, forceBackTrack);
}

bool Utils::pComment(TextIt& it, TextIt end, bool forceBackTrack)
{
	BackTrackGuard<TextIt> guard(&it);
	if (!pString(it, end, "/*", false))
		return false;
	// The search for the end starts behind the opening pair, so its star cannot serve as the star
	// of the closing pair too.
	while (it < end) {
		if (pString(it, end, "*/", false))
			return finish(guard, forceBackTrack);
		++it;
	}
	return false;
}

cstring Utils::stripComments(const cstring& input)
{
	std::string out;
	out.reserve(input.size());
	TextIt it = input.data();
	const TextIt end = it + input.size();
	while (it < end) {
		if (*it == '/' && it + 1 < end && it[1] == '*') {
			if (pComment(it, end, false))
				continue;
			// No "*/" follows: no later comment can end either.
			out.append(it, end);
			break;
		}
		// Nothing replaces a removed comment, so the text on either side of it joins and may form
		// one token.
		out += *it++;
	}
	return cstring(out);
}

namespace {

// literal_token takes the first entry that fits, so an entry that is the beginning of another must
// stand after it.
struct Literal {
	const char* text;
	IToken::Type type;
};

// The literal alternatives before the numbers (orders 1 to 28), and those
// between the numbers and the hexadecimal colour (31 to 41).
const Literal stLiteralsFirst[] = {
	{"font-size", IToken::kTokenTypeFontSize}, {"font-style", IToken::kTokenTypeFontStyle},
	{"font-weight", IToken::kTokenTypeFontWeight}, {"font-stretch", IToken::kTokenTypeFontStretch},
	{"font-family", IToken::kTokenTypeFontFamily}, {"width", IToken::kTokenTypeWidth},
	{"height", IToken::kTokenTypeHeight}, {"text-decoration", IToken::kTokenTypeTextDecoration},
	{"underline", IToken::kTokenTypeUnderline}, {"line-through", IToken::kTokenTypeLineThrough},
	{"text-align", IToken::kTokenTypeTextAlign}, {"left", IToken::kTokenTypeLeft},
	{"right", IToken::kTokenTypeRight}, {"center", IToken::kTokenTypeCenter},
	{"justify", IToken::kTokenTypeJustify}, {"color", IToken::kTokenTypeColor},
	{"letter-spacing", IToken::kTokenTypeLetterSpacing}, {",", IToken::kTokenTypeComma},
	{";", IToken::kTokenTypeSemicolon}, {":", IToken::kTokenTypeColon},
	{"(", IToken::kTokenTypeBraceOpen}, {")", IToken::kTokenTypeBraceClose},
	{"{", IToken::kTokenTypeCurlyBraceOpen}, {"}", IToken::kTokenTypeCurlyBraceClose},
	{"[", IToken::kTokenTypeSquareBraceOpen}, {"]", IToken::kTokenTypeSquareBraceClose},
	{"-", IToken::kTokenTypeMinus}, {"+", IToken::kTokenTypePlus},
};
// These words would also pass as identifiers, so they have to be tried before pIdent. As pString
// knows no word end, "bolder" reads as Bold followed by the identifier "er".
const Literal stLiteralsSecond[] = {
	{"pt", IToken::kTokenTypePt}, {"px", IToken::kTokenTypePx}, {"rgb", IToken::kTokenTypeRGB},
	{"inch", IToken::kTokenTypeInch}, {"cm", IToken::kTokenTypeCM}, {"mm", IToken::kTokenTypeMM},
	{"pc", IToken::kTokenTypePica}, {"italic", IToken::kTokenTypeItalic},
	{"normal", IToken::kTokenTypeNormal}, {"oblique", IToken::kTokenTypeOblique},
	{"bold", IToken::kTokenTypeBold},
};

template <size_t N>
bool literal_token(TextIt& it, TextIt end, const Literal (&list)[N], CToken** oToken, bool forceBackTrack)
{
	for (const Literal& l : list) {
		if (Utils::pString(it, end, l.text, forceBackTrack)) {
			*oToken = new CToken(cstring(l.text), l.type);
			return true;
		}
	}
	return false;
}

}  // namespace

// Double goes before Int, or "1.5" would split at the point. *oToken is set only on success, and a
// look-ahead allocates a token as well, which the caller still has to delete.
bool Utils::pToken(TextIt& it, TextIt end, CToken** oToken, bool forceBackTrack)
{
	if (it >= end)
		return false;
	if (literal_token(it, end, stLiteralsFirst, oToken, forceBackTrack))
		return true;
	cstring text;
	if (pDouble(it, end, text, forceBackTrack)) {
		*oToken = new CToken(text, IToken::kTokenTypeDouble);
		return true;
	}
	if (pInt(it, end, text, forceBackTrack)) {
		*oToken = new CToken(text, IToken::kTokenTypeInt);
		return true;
	}
	if (literal_token(it, end, stLiteralsSecond, oToken, forceBackTrack))
		return true;
	// Goes before the lone "#" further down, which would otherwise take the sign away from a
	// colour.
	if (pHex(it, end, text, forceBackTrack)) {
		*oToken = new CToken(text, IToken::kTokenTypeHex);
		return true;
	}
	if (pIdent(it, end, text, forceBackTrack)) {
		*oToken = new CToken(text, IToken::kTokenTypeIdent);
		return true;
	}
	if (pString(it, end, "#", forceBackTrack)) {
		*oToken = new CToken(cstring("#"), IToken::kTokenTypeHash);
		return true;
	}
	// Both quote tests are look-aheads, because pStringQuoted has to find the opening quote still
	// at the position.
	if ((pString(it, end, "'", true) || pString(it, end, "\"", true)) &&
		pStringQuoted(it, end, text, forceBackTrack)) {
		*oToken = new CToken(text, IToken::kTokenTypeString);
		return true;
	}
	return false;
}

std::vector<CToken> Tokenizer::tokenize() const
{
	std::vector<CToken> result;
	if (fSourceString.empty())
		return result;
	// it and end point into this string, so it has to live as long as the loop.
	const cstring clean = Utils::stripComments(fSourceString);
	TextIt it = clean.data();
	const TextIt end = it + clean.size();
	// Unrecognised bytes gather here (the pending token of type Unknown).
	std::string pendingText;
	cstring ignored;
	while (it < end) {
		// No complete comment is left after stripComments, so none is looked
		// for here: an unterminated "/*" would be searched to the end again
		// at every byte.
		Utils::pWhiteSpace(it, end, ignored, false);
		// Trailing white space may have used up the text; without this exit the fallback branch
		// below would read at end.
		if (it >= end)
			break;
		CToken* token = nullptr;
		if (Utils::pToken(it, end, &token, false)) {
			// Flushed before the new token is added, so the tokens keep the order of the text.
			if (!pendingText.empty()) {
				result.emplace_back(cstring(pendingText), IToken::kTokenTypeUnknown);
				pendingText.clear();
			}
			result.push_back(*token);
			delete token;
		} else {
			// Skipped white space does not end a pending run: "% &" becomes one Unknown token with
			// the text "%&".
			pendingText += *it++;
		}
	}
	if (!pendingText.empty())
		result.emplace_back(cstring(pendingText), IToken::kTokenTypeUnknown);
	return result;
}

}  // namespace CSS
