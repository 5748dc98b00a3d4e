#include "base/cscanner.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/asciicase.h"
#include "base/texthelpers.h"

// Every look-ahead below reads the byte after one that was checked to be
// non-zero, so it reads at most the input's terminator and never past it.

namespace {

constexpr bool is_letter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_octal(char c)
{
	return c >= '0' && c <= '7';
}

bool is_hex(char c)
{
	return hex_value(static_cast<unsigned char>(c)) >= 0;
}

bool is_ws(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool ident_start(char c, cscanner::ident_type itype, bool minusInIdent)
{
	if (is_letter(c) || c == '_')
		return true;
	if (minusInIdent && (c == '@' || c == '$'))
		return true;
	switch (itype) {
	case cscanner::sql:
		return false;
	case cscanner::xmlquery:
		return c == ':' || c == '.';
	default:
		return c == ':';
	}
}

constexpr bool ident_follow(char c, cscanner::ident_type itype, bool minusInIdent)
{
	if (is_letter(c) || (c >= '0' && c <= '9') || c == '_')
		return true;
	if (minusInIdent && c == '-')
		return true;
	switch (itype) {
	case cscanner::sql:
		return c == '.';
	case cscanner::xmlquery:
		return c == ':' || c == '.';
	default:
		return c == ':';
	}
}

// The identifier classes of every byte under each rule (3 identifier types,
// with and without minusInIdent): bit 1 may start an identifier, bit 2 may
// follow in one. An ident_type outside the three reads as cplus.
struct ident_classes {
	unsigned char of[6][256] = {};
	constexpr ident_classes()
	{
		for (int rule = 0; rule < 6; ++rule)
			for (int b = 0; b < 256; ++b) {
				const char c = static_cast<char>(b);
				const auto itype = static_cast<cscanner::ident_type>(rule / 2);
				const bool minus = rule % 2 == 1;
				of[rule][b] = static_cast<unsigned char>((ident_start(c, itype, minus) ? 1 : 0) |
					(ident_follow(c, itype, minus) ? 2 : 0));
			}
	}
};
constexpr ident_classes kIdentClasses;

const unsigned char* ident_class_row(cscanner::ident_type itype, bool minusInIdent)
{
	const int type = itype == cscanner::sql || itype == cscanner::xmlquery ? static_cast<int>(itype) : 0;
	return kIdentClasses.of[type * 2 + (minusInIdent ? 1 : 0)];
}

// The end of a white-space run starting at p (p itself when there is none).
char* ws_end(char* p)
{
	while (is_ws(*p))
		++p;
	return p;
}

// The end of a comment starting at p, or null when none starts there. An
// unclosed block comment runs to the end of the text; a line comment takes its
// line-end byte (of CR LF only the CR).
char* comment_end(char* p)
{
	if (p[0] != '/')
		return nullptr;
	if (p[1] == '*') {
		char* q = p + 2;
		while (*q && !(q[0] == '*' && q[1] == '/'))
			++q;
		return *q ? q + 2 : q;
	}
	if (p[1] == '/') {
		char* q = p + 2;
		while (*q && *q != '\n' && *q != '\r')
			++q;
		return *q ? q + 1 : q;
	}
	return nullptr;
}

bool is_ascii(const char* s)
{
	for (; *s; ++s)
		if (static_cast<unsigned char>(*s) >= 0x80)
			return false;
	return true;
}

// Compares an ASCII key with an identifier without regard to ASCII case.
bool equal_ascii_nocase(const char* key, const cstring& word)
{
	return ascii_iequals(key, word);
}

// Collects the content of a string literal; flushes into the target every 512
// bytes so that a long string costs one append per 512 bytes.
class string_collector {
public:
	explicit string_collector(cstring& target) : fTarget(target) {}

	void put(char c)
	{
		if (fUsed == sizeof fLocal)
			flush();
		fLocal[fUsed++] = c;
	}
	void flush()
	{
		fTarget.append(fLocal, fUsed);
		fUsed = 0;
	}
	// True when everything collected so far is exactly the n bytes of s.
	bool is_exactly(const char* s, size_t n) const
	{
		return fTarget.empty() && fUsed == n && std::memcmp(fLocal, s, n) == 0;
	}
	void replace_with(const char* s, size_t n)
	{
		fTarget.clear();
		fUsed = 0;
		for (size_t i = 0; i < n; ++i)
			put(s[i]);
	}

private:
	cstring& fTarget;
	char fLocal[512];
	size_t fUsed = 0;
};

// FNV-1a over the bytes of a word, each passed through fold.
template <class Fold>
UInt32 word_hash(const char* s, size_t n, Fold fold)
{
	UInt32 h = 2166136261u;
	for (size_t i = 0; i < n; ++i) {
		h ^= static_cast<unsigned char>(fold(s[i]));
		h *= 16777619u;
	}
	return h;
}

// The byte folds of the two hash sets.
struct same_byte {
	char operator()(char c) const { return c; }
};
struct lower_byte {
	char operator()(char c) const { return ascii_lower(c); }
};

// At most this many keyword tables get a searchable form; a scanner given
// yet another table walks its rows as before.
constexpr size_t kKeyTables = 64;

} // namespace

// The rows of one keyword table in two open-addressing hash sets: all keys
// by their exact bytes, and the ASCII keys by their bytes with 'A' to 'Z'
// lowered. Each set holds the first row of every key, so a lookup returns the
// row a walk from the top would stop at. Keys with other bytes are kept in
// row order and compared as the walk compares them (both sides lowered by the
// locale's rules at the time of the lookup), since such a key may match an
// ASCII identifier only through those rules.
class cscanner::keyindex {
public:
	explicit keyindex(const keymap* table)
	{
		for (const keymap* row = table; row->key; ++row)
			fRows.push_back(*row);
		size_t slots = 8;
		while (slots < 2 * fRows.size())
			slots *= 2;
		fMask = slots - 1;
		fExact.assign(slots, -1);
		fFolded.assign(slots, -1);
		for (size_t r = 0; r < fRows.size(); ++r) {
			const char* key = fRows[r].key;
			fLengths.push_back(std::strlen(key));
			add(fExact, static_cast<int>(r), same_byte());
			if (is_ascii(key))
				add(fFolded, static_cast<int>(r), lower_byte());
			else
				fOthers.push_back(static_cast<int>(r));
		}
	}

	// Whether table holds exactly the rows this form was built from. Stops
	// at the first difference, so it never reads past either end row.
	bool same_rows(const keymap* table) const
	{
		for (const keymap& row : fRows) {
			if (table->key != row.key || table->token != row.token)
				return false;
			++table;
		}
		return table->key == nullptr;
	}

	// The keyword code of word, or ident_ when no row matches.
	int find(const cstring& word, bool exact) const
	{
		int row = exact ? lookup(fExact, word, same_byte()) : lookup(fFolded, word, lower_byte());
		if (!exact && !fOthers.empty()) {
			const cstring lowered = word.lower();
			for (int r : fOthers) {
				if (row >= 0 && r > row)
					break;
				if (cstring(fRows[static_cast<size_t>(r)].key).lower() == lowered) {
					row = r;
					break;
				}
			}
		}
		return row < 0 ? ident_ : fRows[static_cast<size_t>(row)].token;
	}

private:
	std::vector<keymap> fRows;
	std::vector<size_t> fLengths;
	std::vector<int> fExact;   // slots: a row number or -1
	std::vector<int> fFolded;  // the same for the ASCII keys, case folded
	std::vector<int> fOthers;  // the rows whose key has a non-ASCII byte
	size_t fMask = 0;

	template <class Fold>
	bool same_word(int r, const char* w, size_t n, Fold fold) const
	{
		if (fLengths[static_cast<size_t>(r)] != n)
			return false;
		const char* key = fRows[static_cast<size_t>(r)].key;
		for (size_t i = 0; i < n; ++i)
			if (fold(key[i]) != fold(w[i]))
				return false;
		return true;
	}

	template <class Fold>
	void add(std::vector<int>& set, int r, Fold fold)
	{
		const char* key = fRows[static_cast<size_t>(r)].key;
		const size_t n = fLengths[static_cast<size_t>(r)];
		for (size_t i = word_hash(key, n, fold) & fMask;; i = (i + 1) & fMask) {
			if (set[i] < 0) {
				set[i] = r;
				return;
			}
			if (same_word(set[i], key, n, fold))
				return;  // an earlier row has this key already
		}
	}

	// The table is at most half full, so every probe ends at an empty slot.
	template <class Fold>
	int lookup(const std::vector<int>& set, const cstring& word, Fold fold) const
	{
		const char* w = word.c_str();
		const size_t n = word.size();
		for (size_t i = word_hash(w, n, fold) & fMask; set[i] >= 0; i = (i + 1) & fMask)
			if (same_word(set[i], w, n, fold))
				return set[i];
		return -1;
	}
};

namespace {

// The searchable forms made so far; a form is never changed or freed, so a
// scanner may keep a pointer to it. A table whose rows differ from the form
// made for its address (another table in the same place) gets a new form.
struct key_indexes {
	std::mutex lock;
	std::vector<std::pair<const cscanner::keymap*, std::unique_ptr<cscanner::keyindex>>> forms;
};

key_indexes& all_key_indexes()
{
	static key_indexes* indexes = new key_indexes;  // never freed: scanners may run during exit
	return *indexes;
}

// The searchable form of table, or null when kKeyTables forms exist already.
const cscanner::keyindex* key_index_of(const cscanner::keymap* table)
{
	key_indexes& all = all_key_indexes();
	std::lock_guard<std::mutex> guard(all.lock);
	for (auto it = all.forms.rbegin(); it != all.forms.rend(); ++it)
		if (it->first == table && it->second->same_rows(table))
			return it->second.get();
	if (all.forms.size() >= kKeyTables)
		return nullptr;
	all.forms.emplace_back(table, std::make_unique<cscanner::keyindex>(table));
	return all.forms.back().second.get();
}

} // namespace

cscanner::cscanner() = default;

cscanner::cscanner(const cstring& input, keymap* vkeys, bool vcase_sensitiv_keys, ident_type vitype, bool vdigitSign,
	bool vhasOperators, bool vhasComments, bool vminusInIdent)
	: keys(vkeys), case_sensitiv_keys(vcase_sensitiv_keys), hasOperators(vhasOperators), hasComments(vhasComments),
	  itype(vitype), digitSign(vdigitSign), minusInIdent(vminusInIdent)
{
	// The scanner only reads through these pointers.
	buffer_start = buffer = const_cast<char*>(input.c_str());
}

void cscanner::init(const cstring& vinput, keymap* vkeys, bool vcase_sensitiv_keys, ident_type vitype, bool vdigitSign,
	bool ihasOperators)
{
	yytext.clear();
	buffer_start = buffer = const_cast<char*>(vinput.c_str());
	keys = vkeys;
	fKeyIndexOf = nullptr;  // looked up again, with the rows checked
	case_sensitiv_keys = vcase_sensitiv_keys;
	itype = vitype;
	digitSign = vdigitSign;
	hasOperators = ihasOperators;
}

bool cscanner::next_pair(cstring& key, int& token)
{
	if (yylex(true, true) == eof_)
		return false;
	key = yytext;
	if (yylex(true, true) != '=')
		return false;
	token = yylex(true, true);
	return token != eof_;
}

int cscanner::yylex(bool skipWS, bool backslashEscapes)
{
	if (!buffer)
		return eof_;

	for (;;) {
		if (is_ws(*buffer)) {
			if (!skipWS) {
				read_ws();
				return ws_;
			}
			buffer = ws_end(buffer);
			continue;
		}
		if (hasComments) {
			char* end = comment_end(buffer);
			if (end) {
				if (!skipWS) {
					read_comments();
					return comment_;
				}
				buffer = end;
				continue;
			}
		}
		break;
	}

	if (!*buffer)
		return eof_;

	char* start = buffer;
	if (read_string(backslashEscapes))
		return string_;
	if (!*buffer)
		return eof_;  // an unterminated string ran to the end of the text

	int code = read_ident();
	if (buffer != start)
		return code;
	if (read_real())
		return real_;
	if (read_integer())
		return integer_;
	if (hasOperators) {
		code = read_operator();
		if (buffer != start)
			return code;
	}

	char c = *buffer++;
	yytext.assign(1, c);
	return static_cast<signed char>(c);
}

int cscanner::yylook(bool skipWS, bool backslashEscapes)
{
	char* saved = buffer;
	int code = yylex(skipWS, backslashEscapes);
	buffer = saved;
	return code;
}

bool cscanner::read_ws()
{
	if (!buffer)
		return false;
	char* end = ws_end(buffer);
	if (end == buffer)
		return false;
	yytext.assign(buffer, static_cast<size_t>(end - buffer));
	buffer = end;
	return true;
}

bool cscanner::read_comments()
{
	if (!buffer || !hasComments)
		return false;
	char* end = comment_end(buffer);
	if (!end)
		return false;
	yytext.assign(buffer, static_cast<size_t>(end - buffer));
	buffer = end;
	return true;
}

bool cscanner::read_string(bool backslashEscapes)
{
	if (!buffer)
		return false;
	const char quote = *buffer;
	if (quote != '"' && quote != '\'')
		return false;

	yytext.clear();
	string_collector out(yytext);
	char* p = buffer + 1;
	bool escapes = backslashEscapes;
	int steps = 0;

	for (;;) {
		const char c = *p;
		if (!c)
			break;
		if (c == quote) {
			if (p[1] != quote) {
				out.flush();
				buffer = p + 1;
				return true;
			}
			out.put(quote);
			p += 2;
		} else if (c == '\\' && escapes) {
			const char e = p[1];
			if (!e) {
				++p;  // a backslash at the very end: the text ends inside the string
				break;
			}
			switch (e) {
			case '"':
			case '\'':
			case '\\':
				out.put(e);
				p += 2;
				break;
			case 'b': out.put('\b'); p += 2; break;
			case 'f': out.put('\f'); p += 2; break;
			case 'n': out.put('\n'); p += 2; break;
			case 'r': out.put('\r'); p += 2; break;
			case 't': out.put('\t'); p += 2; break;
			case '0':
			case '1':
			case '2':
			case '3':
			case 'x':
			case 'X': {
				// A byte by its code: three octal digits (the first 0 to 3) or
				// "x" and two hexadecimal digits; the code 0 adds nothing. An
				// incomplete code passes over the backslash and its letter.
				const bool octal = e != 'x' && e != 'X';
				if (octal ? !is_octal(p[2]) || !is_octal(p[3]) : !is_hex(p[2]) || !is_hex(p[3])) {
					p += 2;
					break;
				}
				unsigned v = 0;
				if (octal)
					v = (static_cast<unsigned>(e - '0') << 6) | (static_cast<unsigned>(p[2] - '0') << 3) |
						static_cast<unsigned>(p[3] - '0');
				else
					v = static_cast<unsigned>(hex_value(static_cast<unsigned char>(p[2])) * 16 +
						hex_value(static_cast<unsigned char>(p[3])));
				if (v)
					out.put(static_cast<char>(v));
				p += 4;
				break;
			}
			default:
				out.put('\\');
				out.put(e);
				p += 2;
				break;
			}
		} else {
			out.put(c);
			++p;
		}

		// An RTF document written as a literal: the escapes turned {\rtf into
		// '{', CR, 't', 'f'. Restore the backslash and keep every further
		// backslash of this string, so the control words survive. Without
		// escapes the backslash was never taken, so there is nothing to undo.
		if (++steps == 4 && escapes && out.is_exactly("{\rtf", 4)) {
			out.replace_with("{\\rtf", 5);
			escapes = false;
		}
	}

	// Unterminated: no token; the position stays at the end of the text.
	yytext.clear();
	buffer = p;
	return false;
}

int cscanner::read_ident()
{
	if (!buffer)
		return 0;
	const unsigned char* classes = ident_class_row(itype, minusInIdent);
	if (!(classes[static_cast<unsigned char>(*buffer)] & 1))
		return 0;
	char* p = buffer + 1;
	while (classes[static_cast<unsigned char>(*p)] & 2)
		++p;
	yytext.assign(buffer, static_cast<size_t>(p - buffer));
	buffer = p;

	if (!keys)
		return ident_;
	if (fKeyIndexOf != keys) {
		fKeyIndex = key_index_of(keys);
		fKeyIndexOf = keys;
	}
	return fKeyIndex ? fKeyIndex->find(yytext, case_sensitiv_keys) : scan_keys();
}

int cscanner::scan_keys() const
{
	cstring lowered;
	bool haveLowered = false;
	for (const keymap* row = keys; row->key; ++row) {
		bool match;
		if (case_sensitiv_keys) {
			match = std::strcmp(row->key, yytext.c_str()) == 0;
		} else if (is_ascii(row->key)) {
			// Identifiers are ASCII, so for an ASCII key the case-insensitive
			// comparison is the ASCII one, whatever the process locale says
			// about 'I'.
			match = equal_ascii_nocase(row->key, yytext);
		} else {
			if (!haveLowered) {
				lowered = yytext.lower();
				haveLowered = true;
			}
			match = cstring(row->key).lower() == lowered;
		}
		if (match)
			return row->token;
	}
	return ident_;
}

bool cscanner::read_real()
{
	if (!buffer)
		return false;
	char* p = buffer;
	if (digitSign && (*p == '+' || *p == '-') && (is_digit(p[1]) || p[1] == '.'))
		++p;
	char* digits = p;
	while (is_digit(*p))
		++p;
	bool any = p != digits;
	if (*p != '.')
		return false;
	++p;
	digits = p;
	while (is_digit(*p))
		++p;
	any = any || p != digits;
	if (!any)
		return false;
	if (*p == 'e' || *p == 'E') {
		char* q = p + 1;
		if (*q == '+' || *q == '-')
			++q;
		if (!is_digit(*q))
			return false;
		while (is_digit(*q))
			++q;
		p = q;
	}
	yytext.assign(buffer, static_cast<size_t>(p - buffer));
	double value = 0.0;
	if (std::sscanf(yytext.c_str(), "%lg", &value) == 1)
		yydouble = value;
	buffer = p;
	return true;
}

bool cscanner::read_integer()
{
	yylong = 0;
	if (!buffer)
		return false;
	char* p = buffer;
	bool negative = false;
	if (digitSign && (*p == '+' || *p == '-') && is_digit(p[1])) {
		negative = *p == '-';
		++p;
	}
	if (!is_digit(*p))
		return false;

	// Accumulated unsigned so that overflow wraps instead of being undefined.
	UInt64 value = 0;
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
		if (!is_hex(p[2]))
			return false;
		p += 2;
		while (is_hex(*p))
			value = value * 16 + static_cast<UInt64>(hex_value(static_cast<unsigned char>(*p++)));
	} else {
		while (is_digit(*p))
			value = value * 10 + static_cast<UInt64>(*p++ - '0');
	}
	if (negative)
		value = 0 - value;

	yytext.assign(buffer, static_cast<size_t>(p - buffer));
	yylong = static_cast<SInt32>(value);
	buffer = p;
	return true;
}

int cscanner::read_operator()
{
	static const struct {
		char first;
		char second;
		int code;
	} operators[] = {
		{'<', '=', less_eq_}, {'>', '=', gt_eq_}, {'=', '=', eq_}, {'!', '=', neq_}, {'<', '>', ls_gt_},
	};
	if (!buffer)
		return 0;
	for (const auto& op : operators) {
		if (buffer[0] == op.first && buffer[1] == op.second) {
			yytext.assign(buffer, 2);
			buffer += 2;
			return op.code;
		}
	}
	return 0;
}
