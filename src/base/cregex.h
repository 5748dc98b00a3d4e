#pragma once
// cregex: the system's single entry to regular expressions.
//
// Perl-compatible expressions, always compiled in UTF-8 mode with Unicode
// character properties (\w, \d, \s, \b and the POSIX classes follow Unicode;
// \p{L} and friends are available). Each thread keeps up to 128 compiled
// expressions (with their options).
//
// Options: callers pass an optional array of three ints, {compile, study,
// execution}, holding the classic option bits below (the PCRE_* names). They
// are translated onto the engine underneath; bits that are not defined for a
// stage make the call fail with a log line, as they always did. A null array
// means 0 for all three. The bit that skips the UTF-8 check of the subject or
// the pattern is accepted and ignored: the check always runs, so invalid UTF-8
// is reported instead of being read past its bounds (pcre_in skips it for a
// subject its caller has had checked).
//
// Offsets and lengths are byte offsets in the UTF-8 subject.
//
// Failure: nothing is reported to the caller beyond a no-match result (-1 from
// pcre, -2 from search and match); every failure writes one report to the
// main log in the "# " line style (compile and study errors, execution
// errors, bad UTF-8 with the failing byte, too many substrings).
//
// Threads: no shared state of its own; any thread may call. Log writes are
// serialised by clogfile.

#include <cstddef>
#include <string_view>

#include "base/basetypes.h"
#include "base/cstring.h"

class idlist;

// --- the classic option bits, compile stage ---
constexpr int PCRE_CASELESS = 0x00000001;
constexpr int PCRE_MULTILINE = 0x00000002;
constexpr int PCRE_DOTALL = 0x00000004;
constexpr int PCRE_EXTENDED = 0x00000008;
constexpr int PCRE_ANCHORED = 0x00000010;          // compile and execution
constexpr int PCRE_DOLLAR_ENDONLY = 0x00000020;
constexpr int PCRE_EXTRA = 0x00000040;             // always in effect: unknown escapes are errors
constexpr int PCRE_UNGREEDY = 0x00000200;
constexpr int PCRE_UTF8 = 0x00000800;              // always added
constexpr int PCRE_NO_AUTO_CAPTURE = 0x00001000;
constexpr int PCRE_NO_UTF8_CHECK = 0x00002000;     // accepted and ignored (see above)
constexpr int PCRE_AUTO_CALLOUT = 0x00004000;
constexpr int PCRE_NEVER_UTF = 0x00010000;         // conflicts with the UTF-8 mode: compile error
constexpr int PCRE_NO_AUTO_POSSESS = 0x00020000;
constexpr int PCRE_FIRSTLINE = 0x00040000;
constexpr int PCRE_DUPNAMES = 0x00080000;
constexpr int PCRE_NEWLINE_CR = 0x00100000;        // compile and execution
constexpr int PCRE_NEWLINE_LF = 0x00200000;
constexpr int PCRE_NEWLINE_CRLF = 0x00300000;
constexpr int PCRE_NEWLINE_ANY = 0x00400000;
constexpr int PCRE_NEWLINE_ANYCRLF = 0x00500000;
constexpr int PCRE_BSR_ANYCRLF = 0x00800000;       // compile and execution
constexpr int PCRE_BSR_UNICODE = 0x01000000;
constexpr int PCRE_JAVASCRIPT_COMPAT = 0x02000000;
constexpr int PCRE_NO_START_OPTIMIZE = 0x04000000; // compile and execution
constexpr int PCRE_UCP = 0x20000000;               // always added

// --- execution stage ---
constexpr int PCRE_NOTBOL = 0x00000080;
constexpr int PCRE_NOTEOL = 0x00000100;
constexpr int PCRE_NOTEMPTY = 0x00000400;
constexpr int PCRE_PARTIAL_SOFT = 0x00008000;
constexpr int PCRE_PARTIAL = PCRE_PARTIAL_SOFT;
constexpr int PCRE_PARTIAL_HARD = 0x08000000;
constexpr int PCRE_NOTEMPTY_ATSTART = 0x10000000;

// --- study stage ---
constexpr int PCRE_STUDY_JIT_COMPILE = 0x0001;
constexpr int PCRE_STUDY_JIT_PARTIAL_SOFT_COMPILE = 0x0002;
constexpr int PCRE_STUDY_JIT_PARTIAL_HARD_COMPILE = 0x0004;
constexpr int PCRE_STUDY_EXTRA_NEEDED = 0x0008;

class cregex {
public:
	// Stores the pattern (UTF-8). The three further arguments are accepted for
	// the callers' sake and ignored.
	cregex(const char* pattern, int = 0, int = 0, const char* = nullptr);
	~cregex();

	// The start offset of the first match at or after startpos and its length
	// in matchlen; -2 when there is none. A match of length 0 counts as none
	// (-2, matchlen 0).
	int search(const cstring& str, int& matchlen, int startpos = 0, int* options = nullptr) const;
	// As search, without the length.
	int match(const cstring& str, int startpos = 0, int* options = nullptr) const;

	// The general operation: the start offset of the whole match, or -1 (all
	// bits set) when there is none or an error occurred. matchLen receives the
	// match length (0 when there is none). When matches is given it is emptied
	// (its ids deleted) and receives one heap idtype per substring: entry 0 the
	// whole match, then the groups in order, each as (start, length, 0, text);
	// a group that took no part is (-1, 0, 0, ""). The list owns the entries.
	// A startPos not below the subject's length and an empty expression give -1
	// without compiling or logging.
	static size_t pcre(const cstring& expression, const cstring& str, size_t startPos, size_t& matchLen,
		idlist* matches = nullptr, int* options = nullptr);
	// As pcre on the bytes of str; with validUtf8 the subject's UTF-8 is not
	// checked: for a caller that knows it to be valid (it matched the same
	// bytes before), and whose startPos is the start of a character.
	static size_t pcre_in(const cstring& expression, std::string_view str, size_t startPos, size_t& matchLen,
		idlist* matches, int* options, bool validUtf8);
	// The most characters a match of expression (with the classic options)
	// may read before its start position: its longest lookbehind, 1 for \b,
	// \B and \A; -1 when it does not compile (logged as pcre logs it).
	static int lookbehind(const cstring& expression, int* options);

	// The byte offset of the first byte of src at which it stops being valid
	// UTF-8 (a bad lead byte, a bad or missing continuation byte, an overlong
	// form, a surrogate, a value above U+10FFFF), or -1 (all bits set) when all
	// of it is valid or src is null. On failure the six bytes from that offset
	// go to failed (room for six); bytes beyond the terminator count as 0 and
	// are never read.
	static size_t check_utf8(const char* src, unsigned char* failed);

	// The expression text.
	cstring fPattern;
};

// Predefined expressions (one object each for the whole program).
inline const cregex cregex_white("[ \n\t\r\v\f]+");
inline const cregex cregex_int("-?[0-9]+");
inline const cregex cregex_double("-?[0-9]*\\.[0-9]+([eE][+-][0-9]+)?");
inline const cregex cregex_alpha("[A-Za-z]+");
inline const cregex cregex_lowercase("[a-z]+");
inline const cregex cregex_uppercase("[A-Z]+");
inline const cregex cregex_alphanum("[0-9A-Za-z]+");
inline const cregex cregex_identifier("[A-Za-z_][A-Za-z0-9_]*");
