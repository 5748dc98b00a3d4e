#pragma once
// condition: the evaluator of the where conditions of the XML statement
// engine, a small SQL-like boolean language.
//
// Comparisons of integers, reals and texts (">", ">=", "<", "<=", "=", "==",
// "is", "<>", "!=", "is not", "like", "not like") are joined by "and", "or"
// and "not"; numbers take "+", "-", "*", "/" and parentheses; texts take the
// concatenation "||" and the functions upper, lower, trim, substr, to_char,
// to_date and itoa; numbers come from to_number, instr, ascii and atoi.
//
// Use: parse(text, prefer, true) stores the text; define(name, value, quote)
// once per name puts the value of a name into the text; match() evaluates it.
// A name that no define replaced makes each comparison it takes part in give
// the preferred result (preferTrue or preferFalse), and a function applied to
// it gives an undefined value, which does the same.
//
// The evaluator is an LALR(1) parser over the grammar listed in condition.cpp.
// Its tables are built from that grammar once per process, on first use, and
// are read-only afterwards. The parser keeps a state stack and a value stack
// of kStackSize entries inside the object; they do not grow.
//
// Failure: nothing throws. A text that is not a sentence of the grammar is
// logged to the main log as "# Error in condition parser : 'syntax error'",
// and one nested too deeply for the stacks as "... 'yacc stack overflow'";
// match() is false for both. Integer division by zero gives an undefined
// value (the comparison then gives the preferred result); integer arithmetic
// wraps around; a substr start outside the text gives the empty text.
//
// Ownership: a condition owns its texts and stacks only. It is not copied
// (the lexer points into the texts it reads).

#include "base/basetypes.h"
#include "base/cscanner.h"
#include "base/cstring.h"

// The semantic value of every grammar symbol.
struct yydata {
	bool Okay = true;      // the value is defined
	SInt32 Long = 0;       // integer value, truth value or operator code
	double Double = 0.0;   // real value
	cstring String;        // text value
};

// The parser's value type: yydata wrapped once.
struct YYSTYPE {
	yydata yy;
};

// The keywords of the condition grammar (tokens 261 to 277), matched without
// regard to case; the table ends with a null row.
extern cscanner::keymap condition_keys[];

class condition {
public:
	enum preferResult { preferFalse = 0, preferTrue = 1 };
	enum { kStackSize = 500 };

	cstring org;             // the condition text given to the constructor or to parse
	cstring current;         // the text with substituted values, built by define
	SInt32 result = 0;       // truth value of the condition last reduced
	SInt32 yaccResult = 0;   // result of the last parse: 0 accepted, 1 rejected
	cscanner scanner;        // the lexer shared by define and match
	preferResult prefer = preferTrue;
	bool minusInIdent = false;  // stored by parse; not read

	// Parser state. The stacks hold kStackSize entries and do not grow.
	SInt32 yynerrs = 0;      // syntax errors since construction
	SInt32 yyoverflows = 0;  // stack overflows since construction
	SInt32 yychar = -1;      // the look-ahead token (a grammar terminal), -1 for none
	YYSTYPE yylval;          // the look-ahead's value
	YYSTYPE yyval;           // the value of the last reduction
	SInt32 yyssTop = 0;      // index of the top entry of both stacks
	SInt32 yystacklimit = kStackSize;
	SInt32 yyss[kStackSize];
	YYSTYPE yyvs[kStackSize];  // every slot starts defined, 0, 0.0, empty

	// Empty texts, preferTrue.
	condition();
	// The same with org = iorg.
	explicit condition(const cstring& iorg);
	condition(const condition&) = delete;
	condition& operator=(const condition&) = delete;
	~condition() = default;

	// org = vorg, current emptied, prefer = vprefer, the flag stored.
	void parse(const cstring& vorg, preferResult vprefer = preferTrue, bool minusInIdent_ = false);

	// Rebuilds current from current (or from org when current is empty),
	// token by token, each piece followed by one blank: every identifier
	// equal to attr without regard to case becomes v, with quote written as
	// a text literal; strings are written again as text literals; every
	// other token as it was written. A text literal is v between single
	// quotes with every single quote and every backslash doubled, so that it
	// reads back as exactly v. Switches "-" inside names on in the lexer.
	void define(const cstring& attr, const cstring& v, bool quote);
	// The same with the decimal text of v ("%ld"), unquoted.
	void define(const cstring& attr, SInt32 v);
	// The same with the "%lf" text of v, unquoted.
	void define(const cstring& attr, double v);

	// Evaluates current, or org when no define was made since parse or the
	// last match. A text without tokens holds. A text that does not parse is
	// false; otherwise the value of the condition. Empties current, so that
	// the next define starts again from org.
	bool match();

	// to_char of the grammar. Integer: decimal text; with the format "D"
	// (any case) only its first character. Double: the "%lf" text. Text: an
	// empty format gives v; "DAY", "MONTH", "YEAR", "MINUTE" or "SECOND" (any
	// case) read v as a date and give that part in decimal; any other
	// format gives v.
	static void to_char(cstring& res, SInt32 v, const cstring& fmt);
	static void to_char(cstring& res, double v, const cstring& fmt);
	static void to_char(cstring& res, const cstring& v, const cstring& fmt);

	// The "like" test: a "%" at the end of check means "begins with", one at
	// its start "ends with", both "contains", none "equals"; 1 or 0.
	static SInt32 is_like(const cstring& value, const cstring& check);
	// The exact negation of is_like.
	static SInt32 is_not_like(const cstring& value, const cstring& check);

	// Writes "# Error in condition parser : '<s>'\n" to the main log.
	void yyerror(const char* s);

private:
	// Parses text with the grammar; 0 when accepted, 1 when rejected.
	SInt32 yyparse(const cstring& text);
	// Reads the next token of the text as a grammar terminal into yychar and
	// its value into yylval.
	void next_terminal();
	// The value of a reduction by rule r whose right side lies in
	// yyvs[first] and the entries above it.
	void reduce(SInt32 r, SInt32 first, yydata& out);
};
