#include "script/interpreter/tokenizer.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "script/interpreter/scripterrors.h"

namespace script {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr size_t kMaxIncludePath = 1023;

struct keyword {
	const char* kw;
	unsigned char token;
};

constexpr keyword stKeywords[] = {
	{"\n", tok::kLine}, {"\r", tok::kLine}, {"break", tok::kBreak}, {"char", tok::kChar},
	{"double", tok::kFloat}, {"else", tok::kElse}, {"float", tok::kFloat}, {"for", tok::kFor},
	{"if", tok::kIf}, {"int", tok::kInt}, {"long", tok::kInt}, {"real", tok::kFloat},
	{"return", tok::kReturn}, {"short", tok::kInt}, {"while", tok::kWhile}, {"include", tok::kInclude},
	{"pragma", tok::kPragma}, {"Table", tok::kInt}, {"Image", tok::kInt}, {"DBC", tok::kInt},
	{"Query", tok::kInt}, {"XMLTree", tok::kInt}, {"Library", tok::kInt}, {"ItemRef", tok::kInt},
	{"Asset", tok::kInt}, {"List", tok::kInt}, {"List64", tok::kInt}, {"StringList", tok::kInt},
	{"ItemList", tok::kInt}, {"ItemListList", tok::kInt}, {"Link", tok::kInt}, {"LinkList", tok::kInt},
	{"ProductList", tok::kInt}, {"Product", tok::kInt}, {"String", tok::kStringType}, {"DataPool", tok::kInt},
	{"SOAP", tok::kInt}, {"IDType", tok::kInt}, {"IDTypeList", tok::kInt}, {"Scrap", tok::kInt},
	{"XMLElement", tok::kInt}, {"FloatList", tok::kInt}, {"Rect", tok::kInt}, {"RectList", tok::kInt},
	{"XMLNode", tok::kInt}, {"PublicationList", tok::kInt}, {"Publication", tok::kInt},
	{"ParameterList", tok::kInt}, {"Parameter", tok::kInt}, {"PublicationTypeList", tok::kInt},
	{"PublicationType", tok::kInt}, {"WorkflowStatusList", tok::kInt}, {"WorkflowStatus", tok::kInt},
	{"ElementList", tok::kInt}, {"Element", tok::kInt}, {"PlanningList", tok::kInt},
	{"Planning", tok::kInt}, {"KeyValues", tok::kInt},
};

// Whether a word's first byte may start a keyword (keyword_token looks up
// no other word).
constexpr bool may_start_keyword(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\n' || c == '\r';
}

constexpr bool keywords_start_as_looked_up()
{
	for (const keyword& k : stKeywords)
		if (!may_start_keyword(k.kw[0]))
			return false;
	return true;
}
static_assert(keywords_start_as_looked_up());

// The keywords grouped by their first byte: the entries of byte b are
// order[start[b]] to order[start[b + 1] - 1], indexes into stKeywords.
struct keyword_index {
	unsigned short start[257] = {};
	unsigned char order[std::size(stKeywords)] = {};
	unsigned char length[std::size(stKeywords)] = {};  // by stKeywords index
};

constexpr keyword_index make_keyword_index()
{
	keyword_index x;
	for (size_t i = 0; i < std::size(stKeywords); ++i) {
		++x.start[static_cast<unsigned char>(stKeywords[i].kw[0]) + 1];
		x.length[i] = static_cast<unsigned char>(std::char_traits<char>::length(stKeywords[i].kw));
	}
	for (size_t b = 1; b <= 256; ++b)
		x.start[b] = static_cast<unsigned short>(x.start[b] + x.start[b - 1]);
	unsigned short next[256] = {};
	for (size_t b = 0; b < 256; ++b)
		next[b] = x.start[b];
	for (size_t i = 0; i < std::size(stKeywords); ++i)
		x.order[next[static_cast<unsigned char>(stKeywords[i].kw[0])]++] = static_cast<unsigned char>(i);
	return x;
}

constexpr keyword_index stKeywordIndex = make_keyword_index();
static_assert(std::size(stKeywords) <= 256);

// The token of a keyword, 0 for another word (the whole word is compared).
unsigned char keyword_token(std::string_view word)
{
	// Operators and numbers need no lookup.
	if (word.empty() || !may_start_keyword(word[0]))
		return 0;
	const unsigned char first = static_cast<unsigned char>(word[0]);
	for (size_t i = stKeywordIndex.start[first]; i < stKeywordIndex.start[first + 1]; ++i) {
		const size_t n = stKeywordIndex.order[i];
		if (word.size() == stKeywordIndex.length[n] && std::memcmp(word.data(), stKeywords[n].kw, word.size()) == 0)
			return stKeywords[n].token;
	}
	return 0;
}

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The operator bytes, by byte value (a table instead of a search of the list).
struct operator_set {
	bool is[256] = {};
	constexpr operator_set()
	{
		for (const char* o = ",{}()=!*<>&|;[]/%+-~"; *o; ++o)
			is[static_cast<unsigned char>(*o)] = true;
	}
};
constexpr operator_set kOperators;

bool is_operator(int c) { return c > 0 && c < 256 && kOperators.is[c]; }

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The bytes a word goes on with, its dot aside: letters, digits, '_' and ':'.
struct word_bytes {
	bool is[256] = {};
	constexpr word_bytes()
	{
		for (int c = 0; c < 256; ++c)
			is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
	}
};
constexpr word_bytes kWordBytes;

// The end of the word bytes of s from p on, a dot among them while dots
// (those counted so far) is 0.
size_t word_end(const std::string& s, size_t p, int& dots)
{
	for (; p < s.size(); ++p) {
		const unsigned char e = static_cast<unsigned char>(s[p]);
		if (kWordBytes.is[e])
			continue;
		if (e != '.' || dots != 0)
			break;
		++dots;
	}
	return p;
}

// The end of the plain bytes of a string's text from p on: up to its quote,
// an escape, a zero byte, 255 or the end of s.
size_t plain_string_end(const std::string& s, size_t p)
{
	for (; p < s.size(); ++p) {
		const unsigned char b = static_cast<unsigned char>(s[p]);
		if (b == '"' || b == '\\' || b == 0 || b == 255)
			break;
	}
	return p;
}

// Whether the tokens of a line (its bytes up to and with its line feed) are
// those of its bytes alone when it is read from its start with no byte held
// back: no comment, directive, character constant, escape, carriage return,
// zero byte or 255 in it, and its strings closed in it.
bool line_stands_alone(std::string_view line)
{
	size_t quotes = 0;
	for (const char ch : line) {
		switch (static_cast<unsigned char>(ch)) {
		case '/': case '#': case '\'': case '\\': case '\r': case 0: case 255: return false;
		case '"': ++quotes; break;
		default: break;
		}
	}
	return quotes % 2 == 0;
}

// The tokens of the lines read last on this thread (the lines of a text's
// prolog come again from run to run, most of them unchanged), by their
// bytes, with the count of their tokens with a text. Two generations of at
// most kMemoLines lines: a line found in the older one moves to the newer;
// when the newer is full it becomes the older.
// The one decimal number of a line read from its text: where it lies in
// the line's bytes and where its constant (code, text, terminator) lies in
// the line's tokens; len 0 for a line with no such number or several.
struct line_number {
	size_t at = 0, len = 0;
	size_t tokenAt = 0, tokenLen = 0;
};

struct line_tokens {
	std::string tokens;
	text_tokens texts;
	line_number number;
};

class line_memo {
public:
	static constexpr size_t kMemoLines = 256;
	static constexpr size_t kMemoLineBytes = 512;  // longer lines are not kept

	const line_tokens* find(std::string_view line)
	{
		if (const auto it = fNew.find(line); it != fNew.end())
			return &it->second;
		const auto old = fOld.find(line);
		if (old == fOld.end())
			return nullptr;
		auto node = fOld.extract(old);
		return &make_room().insert(std::move(node)).position->second;
	}

	// The same, first asking the line kept at this place of a text (its
	// number among the lines read from their start): the lines of a prolog
	// stand where they stood in the text before, and are found there by
	// their bytes alone.
	const line_tokens* find_at(size_t at, std::string_view line)
	{
		if (at < fAt.size() && fAt[at].first == line)
			return &fAt[at].second;
		if (renumber_at(at, line))
			return &fAt[at].second;
		const line_tokens* tokens = find(line);
		if (tokens)
			keep_at(at, line, *tokens);
		return tokens;
	}

	void keep(size_t at, std::string_view line, std::string_view tokens, const text_tokens& texts,
		const line_number& number)
	{
		if (line.size() > kMemoLineBytes)
			return;
		const auto kept = make_room().emplace(std::string(line), line_tokens{std::string(tokens), texts, number});
		keep_at(at, line, kept.first->second);
	}

	static line_memo& here()
	{
		thread_local line_memo memo;
		return memo;
	}

private:
	struct bytes_hash {
		using is_transparent = void;
		size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
	};
	using lines = std::unordered_map<std::string, line_tokens, bytes_hash, std::equal_to<>>;

	lines& make_room()
	{
		if (fNew.size() >= kMemoLines) {
			fOld = std::move(fNew);
			fNew = lines();
		}
		return fNew;
	}

	void keep_at(size_t at, std::string_view line, const line_tokens& tokens)
	{
		if (at >= kMemoLines)
			return;
		if (fAt.size() <= at)
			fAt.resize(at + 1);
		fAt[at].first.assign(line);
		fAt[at].second.tokens.assign(tokens.tokens);
		fAt[at].second.texts = tokens.texts;
		fAt[at].second.number = tokens.number;
	}

	// Whether line is the line kept at this place with its one decimal
	// number changed to another run of digits; its tokens are then the kept
	// ones with that number's constant, as reading it gives them (the bytes
	// before the number and behind it are the same and read the same, the
	// digits end where the number ended), and the place keeps line.
	bool renumber_at(size_t at, std::string_view line)
	{
		if (at >= fAt.size() || fAt[at].second.number.len == 0 || line.size() > kMemoLineBytes)
			return false;
		std::string& kept = fAt[at].first;
		line_tokens& t = fAt[at].second;
		line_number& n = t.number;
		const size_t tail = kept.size() - n.at - n.len;
		if (line.size() <= n.at + tail)
			return false;
		const size_t len = line.size() - n.at - tail;
		const std::string_view was(kept);
		if (line.substr(0, n.at) != was.substr(0, n.at) || line.substr(n.at + len) != was.substr(n.at + n.len))
			return false;
		uint64_t v = 0;
		for (size_t i = n.at; i < n.at + len; ++i) {
			const unsigned char d = static_cast<unsigned char>(line[i]);
			if (!is_digit(d))
				return false;
			v = v * 10 + static_cast<uint64_t>(d - '0');
		}
		const std::string digits = x2str(v);
		std::string tokens;
		tokens.reserve(t.tokens.size() - n.tokenLen + digits.size() + 2);
		tokens.append(t.tokens, 0, n.tokenAt + 1);
		tokens += digits;
		tokens += '\0';
		tokens.append(t.tokens, n.tokenAt + n.tokenLen, std::string::npos);
		t.tokens.swap(tokens);
		kept.assign(line);
		n.len = len;
		n.tokenLen = digits.size() + 2;
		return true;
	}

	lines fNew, fOld;
	// By place: at most kMemoLines lines (an empty one is no line).
	std::vector<std::pair<std::string, line_tokens>> fAt;
};

// Eight bytes of a text as one number, the first byte lowest (for the
// steps below, which read eight digits at a time on little-endian
// machines only).
constexpr bool kEightAtOnce = std::endian::native == std::endian::little;

uint64_t eight_bytes(const char* p)
{
	uint64_t x;
	std::memcpy(&x, p, 8);
	return x;
}

// Whether all eight bytes are decimal digits: each byte's high half is 3,
// and stays 3 with 6 added (a carry out of a byte comes only from a byte
// that fails already).
constexpr bool eight_decimal_digits(uint64_t x)
{
	return ((x & 0xF0F0F0F0F0F0F0F0ULL) | (((x + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) ==
		0x3333333333333333ULL;
}

// The value of eight decimal digits: pairs, then fours, then all eight
// (no step carries into the next byte or half).
constexpr uint64_t eight_decimal_value(uint64_t x)
{
	x -= 0x3030303030303030ULL;
	x = x * 10 + (x >> 8);
	constexpr uint64_t kPairs = 0x000000FF000000FFULL;
	return (((x & kPairs) * (100 + (1000000ULL << 32))) + (((x >> 16) & kPairs) * (1 + (10000ULL << 32)))) >> 32;
}

// The run of decimal digits of s from at, its end into end: its value
// taken modulo 2^64, as adding digit after digit to ten times the value
// takes it (eight at a step give the same: v * 10^8 + their value).
uint64_t read_decimal(const std::string& s, size_t at, size_t& end)
{
	uint64_t v = 0;
	if constexpr (kEightAtOnce)
		for (uint64_t x; s.size() - at >= 8 && eight_decimal_digits(x = eight_bytes(s.data() + at)); at += 8)
			v = v * 100000000 + eight_decimal_value(x);
	for (; at < s.size() && is_digit(static_cast<unsigned char>(s[at])); ++at)
		v = v * 10 + static_cast<uint64_t>(s[at] - '0');
	end = at;
	return v;
}

// Appends the constant text of num (see x2str).
void append_x(std::string& out, uint64_t num)
{
	// The digits from the lowest up, written from the end of the room.
	char digits[16];
	size_t at = sizeof digits;
	for (; num != 0; num >>= 4)
		digits[--at] = static_cast<char>('0' + (num & 15));
	out.append(digits + at, sizeof digits - at);
}

// The token buffers of the whole texts read last on this thread (a run's
// text is a prolog and a script, read again and again with a few numbers of
// the prolog changed), each with the lines of it that were read from their
// start and whose one decimal number was read in place. A text that is a
// kept one with other digits in those numbers' places has the kept tokens
// with those numbers' constants: it reads line by line as the kept text did,
// each such line as line_memo::renumber_at tells, every other line being the
// same bytes read from the same state. A text that includes a file is not
// kept (the file may change).
class text_memo {
public:
	static constexpr size_t kTexts = 4;
	static constexpr size_t kTextBytes = 64 * 1024;  // longer texts are not kept

	// The tokens of text into out (empty) from a kept text, with the counts
	// of tokens with a text and the line reached; false (out left empty) for
	// a text none answers or whose tokens pass limit.
	bool take(const std::string& text, std::string& out, size_t limit, text_tokens& texts, int& line) const
	{
		for (size_t i = 1; i <= kTexts; ++i) {
			const entry& e = fEntries[(fNext + kTexts - i) % kTexts];
			if (!e.kept)
				continue;
			if (renumbered(e, text, out) && out.size() <= limit) {
				texts = e.texts;
				line = e.line;
				return true;
			}
			out.clear();
		}
		return false;
	}

	// Keeps text with its tokens and its numbers (four values each, see
	// tokenizer::note_number), which it takes.
	void keep(const std::string& text, const std::string& tokens, std::vector<size_t>& numbers,
		const text_tokens& texts, int line)
	{
		if (text.size() > kTextBytes)
			return;
		entry& e = fEntries[fNext];
		fNext = (fNext + 1) % kTexts;
		e.text.assign(text);
		e.tokens.assign(tokens);
		e.numbers.swap(numbers);
		e.texts = texts;
		e.line = line;
		e.kept = true;
	}

	// Room for the numbers of the next text read (handed to keep).
	std::vector<size_t> spare;

	static text_memo& here()
	{
		thread_local text_memo memo;
		return memo;
	}

private:
	struct entry {
		std::string text, tokens;
		// Of each number: its place and length in text, the place of its
		// constant's code and the constant's length (code, digits,
		// terminator) in tokens.
		std::vector<size_t> numbers;
		text_tokens texts;
		int line = 0;
		bool kept = false;
	};

	static bool renumbered(const entry& e, const std::string& text, std::string& out)
	{
		out.reserve(e.tokens.size() + 16);
		const char* const was = e.text.data();
		const char* const now = text.data();
		size_t from = 0, at = 0, tokensFrom = 0;  // in e.text, text and e.tokens
		// From each byte that differs to the number it lies in (or behind,
		// where the text's digits go on), whose digits the text then has
		// in its place; the bytes before the number are the same.
		for (size_t i = 0;; i += 4) {
			const size_t keptRest = e.text.size() - from, rest = text.size() - at;
			const size_t same = first_difference(was + from, now + at, std::min(keptRest, rest));
			if (same == keptRest && same == rest)
				break;
			const size_t p = from + same;
			while (i + 4 <= e.numbers.size() && e.numbers[i] + e.numbers[i + 1] < p)
				i += 4;
			if (i + 4 > e.numbers.size() || p < e.numbers[i])
				return false;
			const size_t numberAt = e.numbers[i], tokenAt = e.numbers[i + 2];
			const size_t start = at + (numberAt - from);
			// The value taken modulo 2^64, as the reading takes it.
			size_t end = start;
			const uint64_t v = read_decimal(text, start, end);
			if (end == start)
				return false;
			out.append(e.tokens, tokensFrom, tokenAt + 1 - tokensFrom);
			append_x(out, v);
			out.push_back('\0');
			tokensFrom = tokenAt + e.numbers[i + 3];
			from = numberAt + e.numbers[i + 1];
			at = end;
		}
		out.append(e.tokens, tokensFrom, std::string::npos);
		return true;
	}

	entry fEntries[kTexts];
	size_t fNext = 0;  // the entry the next text kept takes
};

}  // namespace


std::string x2str(uint64_t num)
{
	std::string s;
	append_x(s, num);
	return s;
}

int64_t a2x(const char* s) { return a2x(std::string_view(s)); }

int64_t a2x(std::string_view s)
{
	uint64_t v = 0;
	size_t at = 0;
	while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\v' || s[at] == '\f'))
		++at;
	// Eight digits at a step (each byte 0x30 to 0x3F): their low halves,
	// the first one highest, joined in pairs, fours and all eight.
	if constexpr (kEightAtOnce)
		for (uint64_t x; s.size() - at >= 8 && ((x = eight_bytes(s.data() + at)) & 0xF0F0F0F0F0F0F0F0ULL) ==
		                 0x3030303030303030ULL;
			at += 8) {
			x &= 0x0F0F0F0F0F0F0F0FULL;
			x = ((x << 4) | (x >> 8)) & 0x00FF00FF00FF00FFULL;
			x = ((x << 8) | (x >> 16)) & 0x0000FFFF0000FFFFULL;
			x = ((x << 16) | (x >> 32)) & 0x00000000FFFFFFFFULL;
			v = (v << 32) | x;
		}
	for (; at < s.size() && s[at] >= '0' && s[at] <= '?'; ++at)
		v = (v << 4) | static_cast<uint64_t>(s[at] & 15);
	return static_cast<int64_t>(v);
}

std::string oper2str(int oper)
{
	switch (oper) {
	case '+': case '-': case '*': case '/': case '%': case '<': case '>':
		return std::string(1, static_cast<char>(oper));
	case tok::kOrOr: return "||";
	case tok::kAndAnd: return "&&";
	case tok::kEq: return "==";
	case tok::kNe: return "!=";
	case tok::kLe: return "<=";
	case tok::kGe: return ">=";
	case tok::kInc: return "++";
	case tok::kDec: return "--";
	case tok::kAddSet: return "+=";
	case tok::kSubSet: return "-=";
	case tok::kMulSet: return "*=";
	case tok::kDivSet: return "/=";
	case tok::kModSet: return "%=";
	case tok::kAmp: return "&";
	case tok::kBar: return "|";
	default: {
		char b[40];
		snprintf(b, sizeof b, "Unknown operator %d", oper);
		return b;
	}
	}
}

std::string token2str(const std::string& buf, size_t pos)
{
	if (pos >= buf.size())
		return std::string();
	const unsigned char t = static_cast<unsigned char>(buf[pos]);
	const char* text = buf.c_str() + pos + 1;
	char b[200];
	switch (t) {
	case tok::kPragma: return "#pragma";
	case tok::kInclude: return "#include";
	case tok::kAndAnd: return "&&";
	case tok::kAmp: return "&";
	case tok::kOrOr: return "||";
	case tok::kAddSet: return "+=";
	case tok::kSubSet: return "-=";
	case tok::kMulSet: return "*=";
	case tok::kDivSet: return "/=";
	case tok::kInc: return "++";
	case tok::kDec: return "--";
	case tok::kEq: return "==";
	case tok::kNe: return "!=";
	case tok::kLe: return "<=";
	case tok::kGe: return ">=";
	case tok::kIdent: return "IDENTIFIER";
	case tok::kString: return std::string("\"") + text + "\"";
	case tok::kBreak: return "break";
	case tok::kChar: return "char";
	case tok::kFloat: return "float";
	case tok::kElse: return "else";
	case tok::kFor: return "for";
	case tok::kIf: return "if";
	case tok::kStringType: return "String";
	case tok::kReturn: return "return";
	case tok::kInt: return "int";
	case tok::kWhile: return "while";
	case tok::kConst: {
		if (strchr(text, '.'))
			return text;
		const long long v = a2x(text);
		if (v >= 32 && v <= 127)
			snprintf(b, sizeof b, "%lld | 0x%.2llX | '%c'", v, static_cast<unsigned long long>(v), static_cast<char>(v));
		else if (v <= 31)
			snprintf(b, sizeof b, "%lld | 0x%.2llX", v, static_cast<unsigned long long>(v));
		else
			snprintf(b, sizeof b, "%lld | 0x%.8llX", v, static_cast<unsigned long long>(v));
		return b;
	}
	default: return std::string(1, static_cast<char>(t));
	}
}

tokenizer::tokenizer(std::string& out, size_t limit, include_func includes)
	: fOut(out), fLimit(limit), fIncludes(std::move(includes))
{
}

void tokenizer::fail(int code, const std::string& detail)
{
	throw script_abort{code, error_message(code, detail), fLine};
}

int tokenizer::get_source()
{
	if (fSrc.unget >= 0) {
		const int c = fSrc.unget;
		fSrc.unget = -1;
		return c;
	}
	if (fSrc.pos >= fSrc.text->size())
		return -1;
	const unsigned char c = static_cast<unsigned char>((*fSrc.text)[fSrc.pos]);
	// The text ends at its first zero byte; a byte 255 reads as the end too.
	if (c == 0 || c == 255) {
		fSrc.pos = fSrc.text->size();
		return -1;
	}
	++fSrc.pos;
	return c;
}

void tokenizer::unget_source(int c) { fSrc.unget = c; }

int tokenizer::getcx()
{
	const int c = get_source();
	if (c < 0)
		fail(EARLYEOF, "getcx");
	return c;
}

int tokenizer::getok()
{
	for (;;) {
		const int c = get_source();
		if (c != '/')
			return c;
		const int n = get_source();
		if (n == '/') {
			for (;;) {
				const int e = get_source();
				if (e < 0)
					return -1;
				if (e == '\n' || e == '\r') {
					++fPendingLines;
					break;
				}
			}
			continue;
		}
		if (n == '*') {
			for (;;) {
				int e = getcx();
				if (e == '\n' || e == '\r')
					++fPendingLines;
				if (e == '*') {
					e = getcx();
					if (e == '/')
						break;
					if (e == '\n' || e == '\r')
						++fPendingLines;
				}
			}
			continue;
		}
		if (n >= 0)
			unget_source(n);
		return '/';
	}
}

int tokenizer::escseq()
{
	const int c = getcx();
	switch (c) {
	case '0': return 0;
	case 'x':
	case 'X': {
		int v = 0;
		for (int i = 0; i < 2; ++i) {
			const int d = getcx();
			const int h = hex_value(static_cast<unsigned char>(d));
			if (h < 0)
				fail(OUTOFPLACE, std::string(1, static_cast<char>(d)));
			v = v * 16 + h;
		}
		return v;
	}
	case 'a': return 7;
	case 'b': return 8;
	case 'f': return 12;
	case 'n': return 10;
	case 'r': return 13;
	case 't': return 9;
	case 'v': return 11;
	default: return c;
	}
}

unsigned char tokenizer::getword(std::string& word)
{
	word.clear();
	if (fSrc.unget < 0) {
		// The blanks taken from the text at once: getok hands each of them
		// over as it is (none can open a comment or end the text).
		const std::string& text = *fSrc.text;
		size_t p = fSrc.pos;
		while (p < text.size() && is_blank(static_cast<unsigned char>(text[p])))
			++p;
		fSrc.pos = p;
	}
	int c;
	do
		c = getok();
	while (is_blank(c));
	if (c < 0)
		return tok::kEnd;
	if (c == '\'') {
		int64_t v = 0;
		int n = 0;
		for (;;) {
			int e = getcx();
			if (e == '\'')
				break;
			if (e == '\\')
				e = escseq();
			if (++n > 4)
				fail(MISSING, "'");
			v = static_cast<int64_t>(static_cast<uint64_t>(v) << 8) | static_cast<int64_t>(static_cast<signed char>(e));
		}
		word = x2str(static_cast<uint64_t>(v));
		return tok::kConst;
	}
	if (c == '"') {
		bool ended = false;  // an escaped zero ends the stored text
		for (;;) {
			if (fSrc.unget < 0 && !ended) {
				// The run of plain bytes up to the next quote, escape or end
				// of the text taken at once; the byte that ends it is read below.
				const std::string& text = *fSrc.text;
				const size_t p = plain_string_end(text, fSrc.pos);
				word.append(text, fSrc.pos, p - fSrc.pos);
				fSrc.pos = p;
			}
			int e = getcx();
			if (e == '"')
				break;
			if (e == '\\') {
				e = escseq();
				if (e == 0)
					ended = true;
			}
			if (!ended)
				word += static_cast<char>(e);
		}
		return tok::kString;
	}
	if (c == '#') {
		c = getok();
		if (c < 0)
			return tok::kEnd;
	}
	word += static_cast<char>(c);
	if (is_alpha(c) || is_digit(c) || c == '_' || c == ':' || c == '.') {
		int dots = 0;
		const auto word_byte = [&dots](int e) {
			return (e >= 0 && e < 256 && kWordBytes.is[e]) || (e == '.' && dots == 0);
		};
		if (fSrc.unget < 0) {
			// The run of word bytes taken from the text at once. The byte
			// that ends it stays in the text, to be read next as the loop
			// below would hand it back (a zero byte or 255 is no word byte:
			// reading it ends the text then as it would now).
			const std::string& text = *fSrc.text;
			const size_t p = word_end(text, fSrc.pos, dots);
			word.append(text, fSrc.pos, p - fSrc.pos);
			fSrc.pos = p;
		} else {
			for (;;) {
				const int e = get_source();
				if (word_byte(e)) {
					if (e == '.')
						++dots;
					word += static_cast<char>(e);
					continue;
				}
				if (e >= 0)
					unget_source(e);
				break;
			}
		}
	}
	if (word == "include")
		return tok::kInclude;
	if (word == "pragma")
		return tok::kPragma;
	return 0;
}

unsigned char tokenizer::gettoken(std::string& word)
{
	const unsigned char w = getword(word);
	if (w != 0)
		return w;
	if (const unsigned char k = keyword_token(word))
		return k;
	const unsigned char c = static_cast<unsigned char>(word[0]);
	if (word.size() == 1 && is_operator(c)) {
		if (c == ';' || c == '}')
			return c;
		// The next byte: looked at in the text when no byte is held back and
		// it is there (getcx would read it), taken only for a two-byte
		// operator; otherwise read, and handed back when not taken.
		const std::string& text = *fSrc.text;
		const bool inText = fSrc.unget < 0 && fSrc.pos < text.size() &&
			static_cast<unsigned char>(text[fSrc.pos]) != 0 && static_cast<unsigned char>(text[fSrc.pos]) != 255;
		const int n = inText ? static_cast<unsigned char>(text[fSrc.pos]) : getcx();
		auto take = [&](unsigned char two) -> unsigned char {
			if (inText)
				++fSrc.pos;
			return two;
		};
		auto leave = [&](unsigned char one) -> unsigned char {
			if (!inText)
				unget_source(n);
			return one;
		};
		auto pick = [&](int second, unsigned char two, unsigned char one) -> unsigned char {
			return n == second ? take(two) : leave(one);
		};
		switch (c) {
		case '&': return pick('&', tok::kAndAnd, tok::kAmp);
		case '|': return pick('|', tok::kOrOr, tok::kBar);
		case '+':
			if (n == '+')
				return take(tok::kInc);
			return pick('=', tok::kAddSet, '+');
		case '-':
			if (n == '-')
				return take(tok::kDec);
			return pick('=', tok::kSubSet, '-');
		case '!': return pick('=', tok::kNe, '!');
		case '%': return pick('=', tok::kModSet, '%');
		case '*': return pick('=', tok::kMulSet, '*');
		case '/': return pick('=', tok::kDivSet, '/');
		case '<': return pick('=', tok::kLe, '<');
		case '=': return pick('=', tok::kEq, '=');
		case '>': return pick('=', tok::kGe, '>');
		default: return leave(c);
		}
	}
	if (is_alpha(c) || c == '_' || c == ':')
		return tok::kIdent;
	if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
		uint64_t v = 0;
		bool ok = true;
		for (size_t i = 2; i < word.size() && ok; ++i) {
			const int h = hex_value(static_cast<unsigned char>(word[i]));
			ok = h >= 0;
			v = (v << 4) | static_cast<uint64_t>(h < 0 ? 0 : h);
		}
		if (ok) {
			word = x2str(v);
			return tok::kConst;
		}
	}
	size_t digits = 0, dots = 0;
	bool number = true;
	for (const char ch : word) {
		if (is_digit(static_cast<unsigned char>(ch)))
			++digits;
		else if (ch == '.')
			++dots;
		else
			number = false;
	}
	if (number && digits > 0 && dots <= 1) {
		if (dots == 1)
			return tok::kConst;
		uint64_t v = 0;
		for (const char ch : word)
			v = v * 10 + static_cast<uint64_t>(ch - '0');
		word = x2str(v);
		return tok::kConst;
	}
	fail(UNRECOGNIZED, word);
}

void tokenizer::put(unsigned char code, const std::string* text)
{
	const size_t need = 1 + (text ? text->size() + 1 : 0);
	if (fOut.size() + need > fLimit)
		fail(BUFFULL, std::string());
	fOut.push_back(static_cast<char>(code));
	if (text)
		fOut.append(text->c_str(), text->size() + 1);  // with its terminator
	fTexts.count(code);
}

void tokenizer::include(const std::string& requested)
{
	std::string path = requested == "internal/publications.h" ? "internal/products.h" : requested;
	if (fIncluded.count(path))
		return;
	fIncluded.insert(path);
	if (fDepth >= kMaxIncludeDepth)
		fail(MEMERR, "nesting too deep");
	std::string text, errmess;
	const int rc = fIncludes ? fIncludes(path, text, errmess) : -1;
	if (rc != 0) {
		wlog("#\tinclude failed : \"%s\"\n", path.c_str());
		wlog("#\t\t%s\n", errmess.c_str());
		fail(FNFERR, path + " (" + errmess + ")");
	}
	text += "\n#pragma _start_\n";
	const source saved = fSrc;
	const int savedLine = fLine;
	const int savedPending = fPendingLines;
	fLineStart = fLine;
	fLine = 1;
	fPendingLines = 0;
	++fDepth;
	load_source(text, false);
	--fDepth;
	fSrc = saved;
	fLine = savedLine;
	fPendingLines = savedPending;
}

void tokenizer::put_view(unsigned char code, std::string_view v)
{
	if (fOut.size() + v.size() + 2 > fLimit)
		fail(BUFFULL, std::string());
	fOut.push_back(static_cast<char>(code));
	fOut.append(v.data(), v.size());
	fOut.push_back('\0');
	fTexts.count(code);
}

bool tokenizer::take_include(bool endMark)
{
	std::string path;
	const unsigned char n = gettoken(path);
	if (n == tok::kString) {
		if (path.size() > kMaxIncludePath)
			path.resize(kMaxIncludePath);
		include(path);
		return true;
	}
	put(tok::kInclude, nullptr);
	if (n != tok::kEnd)
		return true;
	if (endMark)
		put(tok::kEnd, nullptr);
	return false;
}

void tokenizer::load_source(const std::string& text, bool endMark)
{
	fSrc = source{&text, 0, -1};
	// The line being read from its start (see line_stands_alone): its end
	// (the line feed) and where its tokens start in fOut; npos for none. The
	// decimal numbers read in it and the latest one.
	constexpr size_t kNone = std::string::npos;
	size_t lineFrom = 0, lineEnd = kNone, tokensFrom = 0, lineAt = 0, keepAt = 0;
	text_tokens textsFrom;
	size_t lineNumbers = 0;
	line_number lineNumber;
	// The tokens most texts are made of, read in place while no byte is held
	// back, as gettoken reads them: a word (a name or a keyword), a decimal
	// number, a line break, a string without escapes and the operators ; } ,
	// { ( ) [ ] ~ = * with the byte after them in the text. False for
	// anything else (also the words include and pragma), which gettoken then
	// reads from the same place (the blanks before it passed, as gettoken
	// passes them).
	const auto quick = [&]() -> bool {
		if (fSrc.unget >= 0)
			return false;
		const std::string& s = *fSrc.text;
		size_t p = fSrc.pos;
		while (p < s.size() && is_blank(static_cast<unsigned char>(s[p])))
			++p;
		fSrc.pos = p;
		if (p >= s.size())
			return false;
		const unsigned char b = static_cast<unsigned char>(s[p]);
		if (is_alpha(b) || b == '_' || b == ':') {
			int dots = 0;  // a word takes one dot
			const size_t q = word_end(s, p + 1, dots);
			const std::string_view w(s.data() + p, q - p);
			if (w == "include" || w == "pragma")
				return false;
			if (const unsigned char k = keyword_token(w))
				put(k, nullptr);
			else
				put_view(tok::kIdent, w);
			fSrc.pos = q;
			return true;
		}
		if (is_digit(b)) {
			// A decimal number: a run of digits that no other word byte or
			// dot goes on (the value taken modulo 2^64, as gettoken takes it).
			int dots = 0;
			const size_t q = word_end(s, p + 1, dots);
			uint64_t v = 0;
			for (size_t i = p; i < q; ++i) {
				const unsigned char d = static_cast<unsigned char>(s[i]);
				if (!is_digit(d))
					return false;
				v = v * 10 + static_cast<uint64_t>(d - '0');
			}
			const std::string digits = x2str(v);
			put_view(tok::kConst, digits);
			if (lineEnd != kNone) {
				++lineNumbers;
				lineNumber = {p - lineFrom, q - p, fOut.size() - tokensFrom - digits.size() - 2, digits.size() + 2};
			}
			fSrc.pos = q;
			return true;
		}
		if (b == '\n' || b == '\r') {
			put(tok::kLine, nullptr);
			++fLine;
			fSrc.pos = p + 1;
			return true;
		}
		if (b == ';' || b == '}') {
			put(b, nullptr);
			fSrc.pos = p + 1;
			return true;
		}
		if (b == '"') {
			const size_t q = plain_string_end(s, p + 1);
			if (q >= s.size() || s[q] != '"')
				return false;
			put_view(tok::kString, std::string_view(s.data() + p + 1, q - p - 1));
			fSrc.pos = q + 1;
			return true;
		}
		// The other operators look at the byte after them, which must be
		// in the text.
		if (p + 1 >= s.size())
			return false;
		const unsigned char n = static_cast<unsigned char>(s[p + 1]);
		if (n == 0 || n == 255)
			return false;
		unsigned char t = 0;
		size_t len = 1;
		switch (b) {
		case ',': case '{': case '(': case ')': case '[': case ']': case '~': t = b; break;
		case '=':
		case '*':
			// With a second '=': == or *=.
			t = n != '=' ? b : b == '=' ? tok::kEq : tok::kMulSet;
			len = n == '=' ? 2 : 1;
			break;
		default: return false;
		}
		put(t, nullptr);
		fSrc.pos = p + len;
		return true;
	};
	line_memo& memo = line_memo::here();
	const auto line_start = [&]() {
		lineEnd = kNone;
		if (fSrc.unget >= 0 || fPendingLines != 0 || fSrc.pos != lineFrom)
			return false;
		const size_t at = lineAt++;
		const std::string& s = *fSrc.text;
		const size_t e = s.find('\n', fSrc.pos);
		if (e == std::string::npos)
			return false;
		const std::string_view line(s.data() + fSrc.pos, e + 1 - fSrc.pos);
		if (const line_tokens* tokens = memo.find_at(at, line); tokens && fOut.size() + tokens->tokens.size() <= fLimit) {
			const line_number& n = tokens->number;
			note_number(fSrc.pos, fOut.size(), n.at, n.len, n.tokenAt, n.tokenLen);
			fOut.append(tokens->tokens);
			fTexts += tokens->texts;
			++fLine;
			fSrc.pos = lineFrom = e + 1;
			return true;
		}
		if (line_stands_alone(line)) {
			lineEnd = e;
			tokensFrom = fOut.size();
			textsFrom = fTexts;
			keepAt = at;
			lineNumbers = 0;
		}
		return false;
	};
	// After a token: the line read from its start kept when it has ended.
	const auto line_read = [&](unsigned char t) {
		if (t == tok::kLine && lineEnd != kNone && fSrc.pos == lineEnd + 1 && fSrc.unget < 0 && fPendingLines == 0) {
			const std::string& s = *fSrc.text;
			memo.keep(keepAt, std::string_view(s.data() + lineFrom, lineEnd + 1 - lineFrom),
				std::string_view(fOut.data() + tokensFrom, fOut.size() - tokensFrom), fTexts - textsFrom,
				lineNumbers == 1 ? lineNumber : line_number());
			if (lineNumbers == 1)
				note_number(lineFrom, tokensFrom, lineNumber.at, lineNumber.len, lineNumber.tokenAt,
					lineNumber.tokenLen);
		}
		if (t == tok::kLine || lineEnd == kNone) {
			lineFrom = t == tok::kLine ? fSrc.pos : kNone;
			lineEnd = kNone;
		}
	};
	std::string word;
	for (;;) {
		if (fSrc.pos == lineFrom && line_start())
			continue;
		if (quick()) {
			line_read(static_cast<unsigned char>(fOut.back()));
			continue;
		}
		const unsigned char t = gettoken(word);
		if (t == tok::kEnd) {
			if (endMark)
				put(tok::kEnd, nullptr);
			return;
		}
		if (t == tok::kInclude) {
			if (!take_include(endMark))
				return;
		} else if (t == tok::kConst || t == tok::kIdent || t == tok::kString) {
			put(t, &word);
		} else {
			put(t, nullptr);
			if (t == tok::kLine)
				++fLine;
			else if (t == tok::kPragma)
				fLine = fLineStart;  // counting restarts as it does at run time
		}
		for (; fPendingLines > 0; --fPendingLines) {
			put(tok::kLine, nullptr);
			++fLine;
		}
		if (t == tok::kInclude || t == tok::kPragma)
			lineFrom = lineEnd = kNone;  // the line's tokens are not its bytes' alone
		else
			line_read(t);
	}
}

void tokenizer::note_number(size_t lineAt, size_t tokensAt, size_t numberAt, size_t numberLen, size_t tokenAt,
	size_t tokenLen)
{
	if (fNumbers && fDepth == 0 && numberLen != 0)
		fNumbers->insert(fNumbers->end(), {lineAt + numberAt, numberLen, tokensAt + tokenAt, tokenLen});
}

void tokenizer::load(const std::string& source)
{
	fLine = 1;
	fPendingLines = 0;
	// A text read before, or read before with other numbers, into a buffer
	// of its own.
	text_memo& texts = text_memo::here();
	const bool whole = fOut.empty();
	if (whole && texts.take(source, fOut, fLimit, fTexts, fLine))
		return;
	// Room for the usual buffer of a text (a code byte and a terminator
	// around most words), so that it is not grown byte by byte; never beyond
	// the limit.
	fOut.reserve(std::min(fLimit, fOut.size() + 2 * source.size() + 16));
	std::vector<size_t> numbers;
	numbers.swap(texts.spare);
	numbers.clear();
	fNumbers = whole ? &numbers : nullptr;
	load_source(source, true);
	fNumbers = nullptr;
	if (whole && fIncluded.empty())
		texts.keep(source, fOut, numbers, fTexts, fLine);
	numbers.swap(texts.spare);
}

}  // namespace script
