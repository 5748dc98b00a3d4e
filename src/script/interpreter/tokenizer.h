#pragma once
// The script tokenizer: turns a whole script source, with its include
// directives resolved, into one token buffer before anything runs.
//
// Buffer encoding: one code byte per token; a constant ('C'), identifier
// ('I') or string ('S') is followed by its text and a zero byte. Integer
// constants are written as hexadecimal digits '0'..'?' from the most
// significant non-zero one (0 has the empty text); float constants keep
// their source text. Line marks (127) stand for every line break outside
// comments and literals (and after a token, for those passed in comments
// before it); the pragma mark (31) restarts line counting.
//
// Failure: every lexical error throws script_abort (EARLYEOF, UNRECOGNIZED,
// MISSING, OUTOFPLACE, BUFFULL, FNFERR, MEMERR) with the line being loaded.
// The buffer never grows beyond the limit given.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// Token codes that are not the operator's own character.
namespace tok {
constexpr unsigned char kConst = 'C', kIdent = 'I', kString = 'S';
constexpr unsigned char kBreak = 'b', kChar = 'c', kFloat = 'd', kElse = 'e', kFor = 'f', kIf = 'i';
constexpr unsigned char kStringType = 'j', kReturn = 'r', kInt = 's', kWhile = 'w';
constexpr unsigned char kInclude = 'a', kPragma = 31, kLine = 127, kEnd = 255;
constexpr unsigned char kAndAnd = '&', kAmp = '@', kOrOr = '|', kBar = 'H';
constexpr unsigned char kInc = 'P', kDec = 'D';
constexpr unsigned char kAddSet = 'A', kSubSet = 'B', kMulSet = 'M', kDivSet = 'V', kModSet = 'Q';
constexpr unsigned char kEq = 'E', kNe = 'N', kLe = 'L', kGe = 'G';
}  // namespace tok

// The tokens with a text (constants, identifiers, strings) of a buffer.
struct text_tokens {
	size_t idents = 0, consts = 0, strings = 0;

	void count(unsigned char code)
	{
		idents += code == tok::kIdent;
		consts += code == tok::kConst;
		strings += code == tok::kString;
	}
	text_tokens& operator+=(const text_tokens& o)
	{
		idents += o.idents, consts += o.consts, strings += o.strings;
		return *this;
	}
	text_tokens operator-(const text_tokens& o) const
	{
		return {idents - o.idents, consts - o.consts, strings - o.strings};
	}
};

// Resolves an include path: 0 and the text to include, or non-zero and a
// description in errmess.
using include_func = std::function<int(const std::string& path, std::string& text, std::string& errmess)>;

// Writes the constant text of num (see above).
std::string x2str(uint64_t num);
// Reads a constant text back: blanks skipped, then digits '0'..'?'.
int64_t a2x(const char* s);
// The same for a text of a known length (read no further).
int64_t a2x(std::string_view s);
// The printable form of the token at pos of buf, for messages.
std::string token2str(const std::string& buf, size_t pos);
// The spelling of an operator code in messages of the String rules.
std::string oper2str(int oper);

class tokenizer {
public:
	// Tokens go to out (appended); out never grows beyond limit bytes.
	tokenizer(std::string& out, size_t limit, include_func includes);

	// Tokenizes source and stores the end mark. Throws script_abort.
	void load(const std::string& source);

	// The loader's current line (for messages of the caller).
	int line() const { return fLine; }
	// The line a pragma restarts counting at (the includer's line of the
	// latest text include, else 0).
	int line_start() const { return fLineStart; }
	// The tokens with a text written so far (every one the buffer holds when
	// it was empty at the start).
	const text_tokens& texts() const { return fTexts; }

private:
	struct source {
		const std::string* text = nullptr;
		size_t pos = 0;
		int unget = -1;
	};

	int get_source();
	void unget_source(int c);
	int getcx();
	int getok();
	unsigned char getword(std::string& word);
	unsigned char gettoken(std::string& word);
	int escseq();
	void put(unsigned char code, const std::string* text);
	// A token with its text, from where it lies.
	void put_view(unsigned char code, std::string_view v);
	void load_source(const std::string& text, bool endMark);
	// After an include token: the included file's tokens, or the token
	// alone when no path follows. False when the text ended there.
	bool take_include(bool endMark);
	// A line of the outer text read from its start whose one decimal number
	// was read in place: its place in the text and in the buffer.
	void note_number(size_t lineAt, size_t tokensAt, size_t numberAt, size_t numberLen, size_t tokenAt,
		size_t tokenLen);
	void include(const std::string& path);
	[[noreturn]] void fail(int code, const std::string& detail);

	std::string& fOut;
	size_t fLimit;
	include_func fIncludes;
	source fSrc;
	int fLine = 1;
	int fLineStart = 0;
	int fPendingLines = 0;
	int fDepth = 0;
	std::set<std::string> fIncluded;
	text_tokens fTexts;
	// The numbers note_number was given (four values each), null while none
	// are asked for.
	std::vector<size_t>* fNumbers = nullptr;
};

}  // namespace script
