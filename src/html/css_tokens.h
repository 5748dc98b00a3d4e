#pragma once
// The tokens of an inline style attribute and the small scanners that read
// them. A closed vocabulary: the property names, keywords, units and
// punctuation the inline-style parser understands, numbers, hexadecimal
// colours, identifiers and quoted strings; every other byte travels in a token
// of type kTokenTypeUnknown. White space and comments never become tokens.
//
// Every scan step is all-or-nothing: it holds a BackTrackGuard on the caller's
// position and keeps the new position only on success; with forceBackTrack a
// successful step is a pure look-ahead. Every scanner is anchored at the
// position and looks no further than the text it accepts, so a scan over a
// text is linear in its length.
//
// Numbers and identifiers are ASCII (digits 0-9, letters A-Z and a-z); white
// space is Unicode white space (see html::white_space_length).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/cstring.h"
#include "base/texthelpers.h"

// Restores a position variable when the scope ends, unless told not to.
template <typename T>
class BackTrackGuard {
public:
	explicit BackTrackGuard(T* position) : fPosition(position), fStart(*position) {}
	~BackTrackGuard()
	{
		if (fDoBackTrack)
			*fPosition = fStart;
	}
	BackTrackGuard(const BackTrackGuard&) = delete;
	BackTrackGuard& operator=(const BackTrackGuard&) = delete;
	void noBackTrack() { fDoBackTrack = false; }

private:
	bool fDoBackTrack = true;
	T* fPosition;
	T fStart;
};

namespace html {
// The byte length of the Unicode white-space character at p (tab, LF, VT,
// FF, CR, space, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000), or 0. Never reads at or past end.
size_t white_space_length(const char* p, const char* end);
// The length of the valid UTF-8 prefix of [begin, end) (overlong forms,
// surrogates and values above U+10FFFF are invalid).
size_t valid_utf8_length(const char* begin, const char* end);
using ::replace_all;
}  // namespace html

namespace CSS {

class IToken {
public:
	enum Type {
		kTokenTypeUnknown = 0, kTokenTypeSingleQuote, kTokenTypeDoubleQuote, kTokenTypeComma,
		kTokenTypeSemicolon, kTokenTypeColon, kTokenTypeBraceOpen, kTokenTypeBraceClose,
		kTokenTypeCurlyBraceOpen, kTokenTypeCurlyBraceClose, kTokenTypeSquareBraceOpen,
		kTokenTypeSquareBraceClose, kTokenTypeEm, kTokenTypePt, kTokenTypePx, kTokenTypeMinus,
		kTokenTypePlus, kTokenTypeFontSize, kTokenTypeFontWeight, kTokenTypeFontStyle,
		kTokenTypeFontFamily, kTokenTypeFontStretch, kTokenTypeWidth, kTokenTypeHeight,
		kTokenTypeNormal, kTokenTypeItalic, kTokenTypeOblique, kTokenTypeBold,
		kTokenTypeLetterSpacing, kTokenTypeTextDecoration, kTokenTypeUnderline,
		kTokenTypeLineThrough, kTokenTypeTextAlign, kTokenTypeLeft, kTokenTypeRight,
		kTokenTypeCenter, kTokenTypeJustify, kTokenTypeColor, kTokenTypeBackgroundColor,
		kTokenTypeRGB, kTokenTypeString, kTokenTypeInt, kTokenTypeDouble, kTokenTypeHash,
		kTokenTypeHex, kTokenTypeIdent, kTokenTypeInch, kTokenTypeCM, kTokenTypeMM,
		kTokenTypePica
	};
	virtual Type getType() const = 0;

protected:
	~IToken() = default;  // tokens are values, never deleted through the interface
};

class CToken : public IToken {
public:
	CToken() = default;
	CToken(const cstring& parsedFrom, Type type) : fType(type), fParsedFrom(parsedFrom) {}
	CToken(const CToken&) = default;
	CToken& operator=(const CToken&) = default;
	virtual ~CToken() = default;

	bool operator==(const CToken& o) const { return fType == o.fType && fParsedFrom == o.fParsedFrom; }
	bool operator!=(const CToken& o) const { return !(*this == o); }
	Type getType() const override { return fType; }
	cstring getParsedFrom() const { return fParsedFrom; }
	void setParsedFrom(const cstring& text) { fParsedFrom = text; }

	// The content of a string token without its quotes; any other token, and
	// an empty quoted string, give their text unchanged.
	static cstring stringTokenRawContent(const CToken& stringToken);

	static const CToken stInvalidToken;

private:
	Type fType = kTokenTypeUnknown;
	cstring fParsedFrom;
};

using TextIt = const char*;
using TokenIt = std::vector<CToken>::const_iterator;

class Utils {
public:
	// The literal at it (case-sensitive); an empty literal always succeeds.
	static bool pString(TextIt& it, TextIt end, const char* string, bool forceBackTrack);
	// A quoted string, its text with both quotes in oOutput; a backslash makes
	// the next byte literal and is dropped. Unterminated: fails.
	static bool pStringQuoted(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	// A run of white space.
	static bool pWhiteSpace(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	// The anchored patterns: "\d+\.\d+", "\d+", "#[0-9A-Fa-f]+" and
	// "[a-zA-Z][a-zA-Z0-]+" (a letter, then one or more letters, zeros or minus
	// signs).
	static bool pDouble(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	static bool pInt(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	static bool pHex(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	static bool pIdent(TextIt& it, TextIt end, cstring& oOutput, bool forceBackTrack);
	// One complete "/* ... */" comment (no nesting).
	static bool pComment(TextIt& it, TextIt end, bool forceBackTrack);
	// One token; *oToken receives a new token the caller deletes.
	static bool pToken(TextIt& it, TextIt end, CToken** oToken, bool forceBackTrack);
	// The input without its complete comments.
	static cstring stripComments(const cstring& input);
};

class Tokenizer {
public:
	explicit Tokenizer(const cstring& input) : fSourceString(input) {}
	std::vector<CToken> tokenize() const;

private:
	cstring fSourceString;
};

}  // namespace CSS
