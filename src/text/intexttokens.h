#pragma once
// The token stream of an in-text tag's attribute text and the value words
// its grammars share (reference points, yes/no flags, word lists). Used by
// the inline frame's anchor reader (cinline.cpp) and by the full in-text tag
// scanner of the script layer.
//
// The text is read with the system's tokenizer: no keywords, exact case,
// C-style identifiers, a sign belongs to the number behind it, comments
// skipped. A number without a decimal point is an integer.

#include <initializer_list>

#include "base/cscanner.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

struct intext_tokens {
	cstring text;  // the scanner reads this copy in place
	cscanner sc;
	int tok = cscanner::eof_;

	explicit intext_tokens(const cstring& t) : text(t), sc(text, nullptr, true, cscanner::cplus, true, false, true, false)
	{
	}
	int next(bool escapes = true) { return tok = sc.yylex(true, escapes); }
	bool eof() const { return tok == cscanner::eof_; }
	bool is_int() const { return tok == cscanner::integer_; }
	bool is_real() const { return tok == cscanner::real_; }
	bool is_num() const { return is_int() || is_real(); }
	bool is_str() const { return tok == cscanner::string_; }
	bool is_word() const { return tok == cscanner::ident_; }
	bool is_word(const char* w) const { return is_word() && sc.yytext == w; }
	bool is_comma() const { return tok == ','; }
	int32 i() const { return static_cast<int32>(sc.yylong); }
	double num() const { return is_int() ? static_cast<double>(sc.yylong) : sc.yydouble; }
	// num() cut towards zero to a whole number within the 32-bit range (a
	// larger one gives the largest).
	int32 whole_num() const { return saturated_int32(num()); }
	// The next token; true when it has that kind.
	bool next_int() { return next(), is_int(); }
	bool next_real() { return next(), is_real(); }
	bool next_num() { return next(), is_num(); }
	bool next_str() { return next(), is_str(); }
	bool next_word() { return next(), is_word(); }
};

// The number of the current word among words; -1 for another word or token.
inline int32 intext_word_index(const intext_tokens& t, std::initializer_list<const char*> words)
{
	if (!t.is_word())
		return -1;
	int32 n = 0;
	for (const char* w : words) {
		if (t.sc.yytext == w)
			return n;
		++n;
	}
	return -1;
}

// A reference point: an INT, or a word ("topleft" or "lefttop" 0 ...
// "rightbottom" or "bottomright" 8); -1 for anything else.
inline int32 intext_refpoint(const intext_tokens& t)
{
	if (t.is_int())
		return t.i();
	static const char* const kWords[][2] = { { "topleft", "lefttop" }, { "topcenter", "centertop" },
		{ "topright", "righttop" }, { "leftcenter", "centerleft" }, { "center", "center" },
		{ "centerright", "rightcenter" }, { "bottomleft", "leftbottom" }, { "centerbottom", "bottomcenter" },
		{ "rightbottom", "bottomright" } };
	if (!t.is_word())
		return -1;
	for (int32 n = 0; n < 9; ++n)
		if (t.sc.yytext == kWords[n][0] || t.sc.yytext == kWords[n][1])
			return n;
	return -1;
}

// INT (true when not 0), "no" or "yes": 1 or 0; -1 for anything else.
inline int32 intext_flag(const intext_tokens& t)
{
	if (t.is_int())
		return t.i() != 0 ? 1 : 0;
	return t.is_word("yes") ? 1 : t.is_word("no") ? 0 : -1;
}

// The value of "align" into halign and spine2: an INT is taken as it is; a
// word ("right" 0, "center" 1, "left" 2, "text" 3, "torwards_spine",
// "away_from_spine") clears spine2, and the two spine words give right (0)
// and left (2) with spine2 set; another word changes nothing.
inline void intext_align(const intext_tokens& t, int32& halign, bool& spine2)
{
	if (t.is_int()) {
		halign = t.i();
		return;
	}
	const int32 v = intext_word_index(t, { "right", "center", "left", "text", "torwards_spine", "away_from_spine" });
	if (v < 0)
		return;
	halign = v == 4 ? 0 : v == 5 ? 2 : v;
	spine2 = v == 4 || v == 5;
}
