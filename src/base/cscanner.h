#pragma once
// cscanner: the system's one tokenizer.
//
// It cuts a text into tokens (identifiers and keywords, quoted strings,
// integers, reals, two-character comparison operators, single bytes and, on
// request, white space and comments). Every small language of the system is
// read with it; its token codes are shared by all their parsers.
//
// Ownership: the scanner does not copy its input. It reads the bytes of the
// cstring it was given in place, so that string must stay alive and unchanged
// while the scanner is used. The text ends at the string's terminator (the
// first zero byte). Keyword tables belong to their users and are only read.
//
// Failure: the scanner reports no errors. What it cannot read as a token comes
// back as a single byte, an unterminated string or comment ends the text, and
// a scanner without text returns eof_ at once.
//
// Threads: a scanner belongs to the code that created it; keyword tables are
// constant and may be shared.

#include "base/basetypes.h"
#include "base/cstring.h"

class cscanner {
public:
	// A keyword table row. A table is an array of rows ended by a row whose
	// key is null; the first matching row wins. An empty table (only the end
	// row) makes every identifier ident_.
	struct keymap {
		const char* key;
		int token;
	};

	// Identifier rules; any other value behaves as cplus.
	//   cplus:    first a letter, '_' or ':'; then letters, digits, '_', ':'
	//   sql:      first a letter or '_'; then letters, digits, '_', '.'
	//   xmlquery: first a letter, '_', ':' or '.'; then letters, digits, '_', ':', '.'
	// Letters are ASCII letters. With minusInIdent, '@' and '$' may also start
	// an identifier and '-' may follow.
	// The underlying type is fixed so that other values are valid (and read as cplus).
	enum ident_type : int { cplus = 0, sql = 1, xmlquery = 2 };

	// The codes yylex returns besides a keyword's own code and a single byte's
	// signed value ('(' is 40; bytes 0x80..0xFF give -128..-1).
	enum token_id {
		eof_ = 0,
		ws_ = -1,
		comment_ = -2,
		integer_ = 257,
		real_ = 258,
		string_ = 259,
		ident_ = 260,
		less_eq_ = 100000,
		gt_eq_ = 100001,
		eq_ = 100002,
		neq_ = 100003,
		ls_gt_ = 100004
	};

	cstring yytext;                  // text of the last token (strings: content, escapes resolved)
	SInt32 yylong = 0;               // value of the last integer token
	double yydouble = 0.0;           // value of the last real token
	keymap* keys = nullptr;          // keyword table or null; not owned
	bool case_sensitiv_keys = true;  // keywords compared exactly, else without regard to case
	bool hasOperators = false;       // "<=", ">=", "==", "!=", "<>" are single tokens
	bool hasComments = true;         // "/* */" and "//" comments are recognised
	ident_type itype = cplus;        // identifier rules
	bool digitSign = true;           // '+' or '-' directly before a number belongs to it
	bool minusInIdent = false;       // '-' inside identifiers, '@' and '$' may start them
	char* buffer_start = nullptr;    // start of the input text; never written through
	char* buffer = nullptr;          // current position in the input text

	// No input: yylex returns eof_.
	cscanner();
	// Scans input from its first byte. input must outlive the scanner's use.
	cscanner(const cstring& input, keymap* keys, bool case_sensitiv_keys, ident_type itype, bool digitSign,
		bool hasOperators, bool hasComments, bool minusInIdent);
	cscanner(const cscanner&) = default;
	cscanner(cscanner&&) = default;
	cscanner& operator=(const cscanner&) = default;
	// Takes over every member; the positions keep pointing into the other
	// scanner's input.
	cscanner& operator=(cscanner&&) = default;
	~cscanner() = default;

	// Restarts on vinput: yytext empty, both positions at its start, the given
	// settings taken over. hasComments and minusInIdent keep their values.
	void init(const cstring& vinput, keymap* vkeys, bool vcase_sensitiv_keys, ident_type vitype, bool vdigitSign,
		bool ihasOperators);

	// Reads the next token and returns its code. With skipWS, white space and
	// comments are passed over (and leave yytext alone); without it they come
	// back as ws_ and comment_. backslashEscapes switches the C-style escapes
	// in strings on. At the end of the text yytext keeps the previous token's
	// text; after an unterminated string it is empty and the position stays at
	// the end.
	int yylex(bool skipWS, bool backslashEscapes);
	// The next key=value pair of a tag string (white space skipped, escapes
	// on): key and the value's token code, its text, number or real in
	// yytext, yylong and yydouble. False at the end of the text and at a key
	// without "=" and a value.
	bool next_pair(cstring& key, int& token);
	// The code of the next token without consuming it: the position is
	// restored, but yytext, yylong and yydouble describe the token looked at.
	int yylook(bool skipWS, bool backslashEscapes);
	// The current position, so that a caller can take the rest unscanned.
	char* getbuffer() { return buffer; }

	// The steps of yylex. Each recognises its kind of token at the current
	// position (sets yytext, the value and the position after the token) or
	// leaves the position and yytext unchanged.
	bool read_ws();
	bool read_comments();
	// An unterminated string leaves yytext empty and the position at the end
	// of the text, and returns false.
	bool read_string(bool backslashEscapes);
	// Returns the keyword's code or ident_; 0 when no identifier starts here
	// (a keyword row may carry 0 too: the moved position tells them apart).
	int read_ident();
	bool read_real();
	// Sets yylong to 0 before it looks for digits, so that after any token
	// that reached the integer test (single bytes, operators) yylong is 0.
	bool read_integer();
	// Returns the operator's code, or 0 when none is at the position.
	int read_operator();

	// The searchable form of a keyword table (cscanner.cpp).
	class keyindex;

private:
	// The searchable form of keys, looked up on the first identifier after
	// keys was set (it is found again whenever keys points elsewhere). Such
	// forms are shared by all scanners and live until the program ends.
	const keyindex* fKeyIndex = nullptr;
	const keymap* fKeyIndexOf = nullptr;
	// The keyword code of yytext by a walk over the rows of keys (a table
	// for which no searchable form is kept).
	int scan_keys() const;
};

// The row and rule types under their plain names.
typedef cscanner::keymap keymap;
typedef cscanner::ident_type ident_type;
