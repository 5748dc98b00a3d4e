#include "base/cregex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/clogfile.h"
#include "base/idtype.h"

namespace {

// The classic offset vector held 300 ints: the whole match and 99 groups.
constexpr int kOffsetInts = 300;
constexpr uint32_t kPairs = kOffsetInts / 3;

constexpr int kNewlineBits = 0x00700000;
constexpr int kBsrBits = PCRE_BSR_ANYCRLF | PCRE_BSR_UNICODE;

// Every bit the classic compile stage accepted.
constexpr int kCompileBits = PCRE_CASELESS | PCRE_MULTILINE | PCRE_DOTALL | PCRE_EXTENDED | PCRE_ANCHORED
	| PCRE_DOLLAR_ENDONLY | PCRE_EXTRA | PCRE_UNGREEDY | PCRE_UTF8 | PCRE_NO_AUTO_CAPTURE | PCRE_NO_UTF8_CHECK
	| PCRE_AUTO_CALLOUT | PCRE_NEVER_UTF | PCRE_NO_AUTO_POSSESS | PCRE_FIRSTLINE | PCRE_DUPNAMES | kNewlineBits
	| kBsrBits | PCRE_JAVASCRIPT_COMPAT | PCRE_NO_START_OPTIMIZE | PCRE_UCP;

// Every bit the classic execution stage accepted.
constexpr int kExecBits = PCRE_ANCHORED | PCRE_NOTBOL | PCRE_NOTEOL | PCRE_NOTEMPTY | PCRE_NOTEMPTY_ATSTART
	| PCRE_NO_UTF8_CHECK | PCRE_PARTIAL_SOFT | PCRE_PARTIAL_HARD | PCRE_NO_START_OPTIMIZE | kNewlineBits | kBsrBits;

constexpr int kStudyBits = PCRE_STUDY_JIT_COMPILE | PCRE_STUDY_JIT_PARTIAL_SOFT_COMPILE
	| PCRE_STUDY_JIT_PARTIAL_HARD_COMPILE | PCRE_STUDY_EXTRA_NEEDED;

// The classic result codes of the execution stage, as the log names them.
enum classic_code {
	kNoMatch = -1,
	kBadOption = -3,
	kBadUTF8 = -10,
	kBadNewline = -23,
};

struct flag_map {
	int classic;
	uint32_t current;
};

const flag_map stCompileFlags[] = {
	{PCRE_CASELESS, PCRE2_CASELESS},
	{PCRE_MULTILINE, PCRE2_MULTILINE},
	{PCRE_DOTALL, PCRE2_DOTALL},
	{PCRE_EXTENDED, PCRE2_EXTENDED},
	{PCRE_ANCHORED, PCRE2_ANCHORED},
	{PCRE_DOLLAR_ENDONLY, PCRE2_DOLLAR_ENDONLY},
	{PCRE_UNGREEDY, PCRE2_UNGREEDY},
	{PCRE_NO_AUTO_CAPTURE, PCRE2_NO_AUTO_CAPTURE},
	{PCRE_AUTO_CALLOUT, PCRE2_AUTO_CALLOUT},
	{PCRE_NEVER_UTF, PCRE2_NEVER_UTF},
	{PCRE_NO_AUTO_POSSESS, PCRE2_NO_AUTO_POSSESS},
	{PCRE_FIRSTLINE, PCRE2_FIRSTLINE},
	{PCRE_DUPNAMES, PCRE2_DUPNAMES},
	{PCRE_JAVASCRIPT_COMPAT, PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF},
	{PCRE_NO_START_OPTIMIZE, PCRE2_NO_START_OPTIMIZE},
};

const flag_map stExecFlags[] = {
	{PCRE_ANCHORED, PCRE2_ANCHORED},
	{PCRE_NOTBOL, PCRE2_NOTBOL},
	{PCRE_NOTEOL, PCRE2_NOTEOL},
	{PCRE_NOTEMPTY, PCRE2_NOTEMPTY},
	{PCRE_NOTEMPTY_ATSTART, PCRE2_NOTEMPTY_ATSTART},
	{PCRE_PARTIAL_SOFT, PCRE2_PARTIAL_SOFT},
	{PCRE_PARTIAL_HARD, PCRE2_PARTIAL_HARD},
};

uint32_t map_flags(int classic, const flag_map* table, size_t n)
{
	uint32_t result = 0;
	for (size_t i = 0; i < n; i++) {
		if (classic & table[i].classic)
			result |= table[i].current;
	}
	return result;
}

// The newline convention of a classic option word: 0 for none given, -1 for
// an invalid combination.
int map_newline(int classic)
{
	switch (classic & kNewlineBits) {
	case 0: return 0;
	case PCRE_NEWLINE_CR: return PCRE2_NEWLINE_CR;
	case PCRE_NEWLINE_LF: return PCRE2_NEWLINE_LF;
	case PCRE_NEWLINE_CRLF: return PCRE2_NEWLINE_CRLF;
	case PCRE_NEWLINE_ANY: return PCRE2_NEWLINE_ANY;
	case PCRE_NEWLINE_ANYCRLF: return PCRE2_NEWLINE_ANYCRLF;
	default: return -1;
	}
}

// The \R convention: 0 for none given, -1 for both bits at once.
int map_bsr(int classic)
{
	switch (classic & kBsrBits) {
	case 0: return 0;
	case PCRE_BSR_ANYCRLF: return PCRE2_BSR_ANYCRLF;
	case PCRE_BSR_UNICODE: return PCRE2_BSR_UNICODE;
	default: return -1;
	}
}

// The classic code of an execution result of the engine underneath; 0 for a
// code that has no classic counterpart.
int classic_exec_code(int rc)
{
	if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21)
		return kBadUTF8;
	switch (rc) {
	case PCRE2_ERROR_NOMATCH: return kNoMatch;
	case PCRE2_ERROR_NULL: return -2;
	case PCRE2_ERROR_BADOPTION: return kBadOption;
	case PCRE2_ERROR_BADMAGIC: return -4;
	case PCRE2_ERROR_NOMEMORY: return -6;
	case PCRE2_ERROR_NOSUBSTRING: return -7;
	case PCRE2_ERROR_MATCHLIMIT: return -8;
	case PCRE2_ERROR_CALLOUT: return -9;
	case PCRE2_ERROR_BADUTFOFFSET: return -11;
	case PCRE2_ERROR_PARTIAL: return -12;
	case PCRE2_ERROR_INTERNAL: return -14;
	case PCRE2_ERROR_INTERNAL_DUPMATCH: return -14;
	case PCRE2_ERROR_DFA_UITEM: return -16;
	case PCRE2_ERROR_DFA_UCOND: return -17;
	case PCRE2_ERROR_DFA_WSSIZE: return -19;
	case PCRE2_ERROR_DFA_RECURSE: return -20;
	// The heap limit took the place of the recursion limit.
	case PCRE2_ERROR_DEPTHLIMIT: return -21;
	case PCRE2_ERROR_HEAPLIMIT: return -21;
	case PCRE2_ERROR_BADOFFSET: return -24;
	case PCRE2_ERROR_RECURSELOOP: return -26;
	case PCRE2_ERROR_JIT_STACKLIMIT: return -27;
	case PCRE2_ERROR_BADMODE: return -28;
	case PCRE2_ERROR_DFA_BADRESTART: return -30;
	case PCRE2_ERROR_JIT_BADOPTION: return -31;
	case PCRE2_ERROR_UNSET: return -33;
	default: return 0;
	}
}

// The names of the classic execution errors -7 to -33 (-10 has its own report).
const char* const stExecErrorNames[] = {
	"PCRE_ERROR_NOSUBSTRING",     // -7
	"PCRE_ERROR_MATCHLIMIT",      // -8
	"PCRE_ERROR_CALLOUT",         // -9
	nullptr,                      // -10
	"PCRE_ERROR_BADUTF8/16",      // -11
	"PCRE_ERROR_PARTIAL",         // -12
	"PCRE_ERROR_BADPARTIAL",      // -13
	"PCRE_ERROR_INTERNAL",        // -14
	"PCRE_ERROR_BADCOUNT",        // -15
	"PCRE_ERROR_DFA_UITEM",       // -16
	"PCRE_ERROR_DFA_UCOND",       // -17
	"PCRE_ERROR_DFA_UMLIMIT",     // -18
	"PCRE_ERROR_DFA_WSSIZE",      // -19
	"PCRE_ERROR_DFA_RECURSE",     // -20
	"PCRE_ERROR_RECURSIONLIMIT",  // -21
	"PCRE_ERROR_NULLWSLIMIT",     // -22
	"PCRE_ERROR_BADNEWLINE",      // -23
	"PCRE_ERROR_BADOFFSET",       // -24
	"PCRE_ERROR_SHORTUTF8/16",    // -25
	"PCRE_ERROR_RECURSELOOP",     // -26
	"PCRE_ERROR_JIT_STACKLIMIT",  // -27
	"PCRE_ERROR_BADMODE",         // -28
	"PCRE_ERROR_BADENDIANNESS",   // -29
	"PCRE_ERROR_DFA_BADRESTART",  // -30
	"PCRE_ERROR_JIT_BADOPTION",   // -31
	"PCRE_ERROR_BADLENGTH",       // -32
	"PCRE_ERROR_UNSET",           // -33
};

void log_bad_utf8(const char* expr, const cstring& subject)
{
	clogfile::write("# Cannot execute regular expression '%s', bad UTF-8 byte in string\n", expr);

	unsigned char ctx[6];
	size_t at = cregex::check_utf8(subject.c_str(), ctx);
	if (at == static_cast<size_t>(-1))
		return;

	cstring before(subject.c_str(), static_cast<UInt32>(at));
	clogfile::write("# Error at byte %d right behind\n%s......\n", static_cast<int>(at), before.c_str());
	clogfile::write("# Failed context :\n");
	char shown[6];
	for (int i = 0; i < 6; i++)
		shown[i] = ctx[i] ? static_cast<char>(ctx[i]) : '-';
	clogfile::write("# CHAR\t: %c %c %c %c %c %c\n", shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]);
	clogfile::write("# DEC\t: %d %d %d %d %d %d\n", ctx[0], ctx[1], ctx[2], ctx[3], ctx[4], ctx[5]);
	clogfile::write("# HEX \t: x%02X x%02X x%02X x%02X x%02X x%02X\n\n", ctx[0], ctx[1], ctx[2], ctx[3], ctx[4],
		ctx[5]);
}

// One log line (or report) for a classic execution code other than no-match;
// code 0 stands for an engine code without a classic name, written as is.
void log_exec_error(int code, int engineCode, const char* expr, const cstring& subject)
{
	// The codes -2 to -6, by what went wrong.
	static const char* const kWhat[] = {"Something was null", "A bad option was passed",
		"Magic number bad (compiled re corrupt?)", "Something kooky ", "Ran out of memory"};
	if (code <= -2 && code >= -6) {
		clogfile::write("# %s while executing regular expression '%s'\n", kWhat[-2 - code], expr);
		return;
	}
	if (code == kBadUTF8) {
		log_bad_utf8(expr, subject);
		return;
	}
	if (code <= -7 && code >= -33) {
		clogfile::write("# Error %s while executing regular expression '%s'\n", stExecErrorNames[-7 - code], expr);
		return;
	}
	clogfile::write("# Unknown error %d while executing regular expression '%s'\n", code ? code : engineCode, expr);
}

struct code_deleter {
	void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct ccontext_deleter {
	void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct mdata_deleter {
	void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

// The compiled patterns of this thread by expression and options: a pattern
// is compiled (and studied) once, then its code is reused. At most
// kCachedPatterns are kept; the cache starts again when it is full. A
// pattern that fails to compile or study is not kept, so each use reports
// its error as before.
constexpr size_t kCachedPatterns = 128;

pcre2_code* compiled(const char* expr, uint32_t flags, int newline, int bsr, int studyOpts)
{
	thread_local std::unordered_map<std::string, std::unique_ptr<pcre2_code, code_deleter>> cache;
	std::string key;
	key.reserve(std::strlen(expr) + 24);
	key += std::to_string(flags);
	key += ',';
	key += std::to_string(newline);
	key += ',';
	key += std::to_string(bsr);
	key += ',';
	key += std::to_string(studyOpts);
	key += ':';
	key += expr;
	if (const auto found = cache.find(key); found != cache.end())
		return found->second.get();

	std::unique_ptr<pcre2_compile_context, ccontext_deleter> cctx(pcre2_compile_context_create(nullptr));
	if (!cctx) {
		clogfile::write("# Cannot compile regular expression '%s' : '%s'.\n", expr, "failed to get memory");
		return nullptr;
	}
	if (newline > 0)
		pcre2_set_newline(cctx.get(), static_cast<uint32_t>(newline));
	if (bsr > 0)
		pcre2_set_bsr(cctx.get(), static_cast<uint32_t>(bsr));

	int errcode = 0;
	PCRE2_SIZE erroffset = 0;
	std::unique_ptr<pcre2_code, code_deleter> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expr),
		PCRE2_ZERO_TERMINATED, flags, &errcode, &erroffset, cctx.get()));
	if (!code) {
		PCRE2_UCHAR message[256];
		if (pcre2_get_error_message(errcode, message, sizeof(message)) < 0)
			message[0] = 0;
		clogfile::write("# Cannot compile regular expression '%s' : '%s'.\n", expr,
			reinterpret_cast<const char*>(message));
		return nullptr;
	}

	// Study: what is left of it is the optional JIT compilation. A pattern the
	// JIT cannot take runs in the interpreter, which is no error.
	if (studyOpts & ~kStudyBits) {
		clogfile::write("# Cannot study regular expression '%s' : '%s'.\n", expr,
			"unknown or incorrect option bit(s) set");
		return nullptr;
	}
	uint32_t jit = 0;
	if (studyOpts & PCRE_STUDY_JIT_COMPILE)
		jit |= PCRE2_JIT_COMPLETE;
	if (studyOpts & PCRE_STUDY_JIT_PARTIAL_SOFT_COMPILE)
		jit |= PCRE2_JIT_PARTIAL_SOFT;
	if (studyOpts & PCRE_STUDY_JIT_PARTIAL_HARD_COMPILE)
		jit |= PCRE2_JIT_PARTIAL_HARD;
	if (jit)
		pcre2_jit_compile(code.get(), jit);

	if (cache.size() >= kCachedPatterns)
		cache.clear();
	pcre2_code* raw = code.get();
	cache.emplace(std::move(key), std::move(code));
	return raw;
}

} // namespace

cregex::cregex(const char* pattern, int, int, const char*) : fPattern(pattern) {}

cregex::~cregex() {}

int cregex::search(const cstring& str, int& matchlen, int startpos, int* options) const
{
	size_t len = 0;
	// A negative start becomes a huge offset, which counts as past the end.
	size_t pos = pcre(fPattern, str, static_cast<size_t>(static_cast<SInt32>(startpos)), len, nullptr, options);
	if (pos == static_cast<size_t>(-1) || len == 0) {
		matchlen = 0;
		return -2;
	}
	matchlen = static_cast<int>(len);
	return static_cast<int>(pos);
}

int cregex::match(const cstring& str, int startpos, int* options) const
{
	int len = 0;
	return search(str, len, startpos, options);
}

size_t cregex::pcre(const cstring& expression, const cstring& str, size_t startPos, size_t& matchLen,
	idlist* matches, int* options)
{
	return pcre_in(expression, std::string_view(str.data(), str.size()), startPos, matchLen, matches, options, false);
}

namespace {

// The compiled form of expression with the classic options (null: all 0),
// as pcre compiles it, and the engine's execution flags; null (after one
// log line) for options that do not fit or an expression that does not
// compile.
pcre2_code* compiled_for(const char* expr, int* options, uint32_t& execFlags)
{
	int compileOpts = options ? options[0] : 0;
	int studyOpts = options ? options[1] : 0;
	int execOpts = options ? options[2] : 0;

	// Compile. Newline and \R conventions and the start optimisation belong to
	// the compiled pattern here; an execution setting overrides the compile
	// one, as it did in the classic interface.
	const char* optionError = nullptr;
	int newline = map_newline(compileOpts);
	int bsr = map_bsr(compileOpts);
	if (compileOpts & ~kCompileBits)
		optionError = "unknown option bit(s) set";
	else if (newline < 0 || bsr < 0)
		optionError = "inconsistent NEWLINE options";
	if (optionError) {
		clogfile::write("# Cannot compile regular expression '%s' : '%s'.\n", expr, optionError);
		return nullptr;
	}
	int execNewline = map_newline(execOpts);
	int execBsr = map_bsr(execOpts);
	if (execNewline > 0)
		newline = execNewline;
	if (execBsr > 0)
		bsr = execBsr;

	uint32_t flags = map_flags(compileOpts, stCompileFlags, std::size(stCompileFlags)) | PCRE2_UTF | PCRE2_UCP;
	if (execOpts & PCRE_NO_START_OPTIMIZE)
		flags |= PCRE2_NO_START_OPTIMIZE;
	execFlags = map_flags(execOpts, stExecFlags, std::size(stExecFlags));
	return compiled(expr, flags, newline, bsr, studyOpts);
}

}  // namespace

int cregex::lookbehind(const cstring& expression, int* options)
{
	if (expression.empty())
		return -1;
	uint32_t execFlags = 0;
	pcre2_code* code = compiled_for(expression.c_str(), options, execFlags);
	uint32_t chars = 0;
	if (!code || pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &chars) != 0)
		return -1;
	return static_cast<int>(chars);
}

size_t cregex::pcre_in(const cstring& expression, std::string_view str, size_t startPos, size_t& matchLen,
	idlist* matches, int* options, bool validUtf8)
{
	const size_t kNone = static_cast<size_t>(-1);
	matchLen = 0;
	if (matches)
		matches->clear(true);
	if (startPos >= str.size() || expression.empty())
		return kNone;

	const char* expr = expression.c_str();
	const int execOpts = options ? options[2] : 0;
	uint32_t execFlags = 0;
	pcre2_code* code = compiled_for(expr, options, execFlags);
	if (!code)
		return kNone;

	// Execute. The subject's UTF-8 is checked unless the caller knows it is
	// valid.
	const auto subject = [&str] { return cstring(std::string(str)); };
	if (execOpts & ~kExecBits) {
		log_exec_error(kBadOption, 0, expr, subject());
		return kNone;
	}
	if (map_newline(execOpts) < 0 || map_bsr(execOpts) < 0) {
		log_exec_error(kBadNewline, 0, expr, subject());
		return kNone;
	}
	thread_local std::unique_ptr<pcre2_match_data, mdata_deleter> mdata(pcre2_match_data_create(kPairs, nullptr));
	if (!mdata) {
		log_exec_error(-6, 0, expr, subject());
		return kNone;
	}
	if (validUtf8)
		execFlags |= PCRE2_NO_UTF_CHECK;
	int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(str.data()), str.size(), startPos, execFlags,
		mdata.get(), nullptr);
	if (rc < 0) {
		int classic = classic_exec_code(rc);
		if (classic != kNoMatch)
			log_exec_error(classic, rc, expr, subject());
		return kNone;
	}
	if (rc == 0) {
		clogfile::write("# More than %d substrings (!!) in regular expression '%s', can only read %d!\n", kOffsetInts,
			expr, kOffsetInts);
		rc = static_cast<int>(kPairs);
	}

	const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(mdata.get());
	size_t start = ov[0];
	matchLen = ov[1] > ov[0] ? ov[1] - ov[0] : 0;

	if (matches) {
		// Every group of the pattern gets its entry, so that entry i is group i
		// also when the last groups took no part.
		uint32_t groups = 0;
		pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
		size_t count = static_cast<size_t>(rc);
		if (groups + 1 > count)
			count = groups + 1;
		if (count > kPairs)
			count = kPairs;
		for (size_t i = 0; i < count; i++) {
			PCRE2_SIZE s = ov[2 * i];
			PCRE2_SIZE e = ov[2 * i + 1];
			idtype* id;
			if (i >= static_cast<size_t>(rc) || s == PCRE2_UNSET || s > str.size()) {
				id = new idtype(-1, 0, 0, cstring());
			} else {
				// \K can put the start behind the end; such a group reads empty.
				SInt32 len = e > s && e <= str.size() ? static_cast<SInt32>(e - s) : 0;
				id = new idtype(static_cast<SInt32>(s), len, 0, cstring(str.data() + s, static_cast<UInt32>(len)));
			}
			// Appended as they come: the list's set semantics would merge equal
			// groups and shift the numbering.
			matches->idtypeList::insert(id, kNoPosition);
		}
	}
	return start;
}

size_t cregex::check_utf8(const char* src, unsigned char* failed)
{
	if (!src)
		return static_cast<size_t>(-1);
	const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
	size_t i = 0;
	while (s[i]) {
		unsigned char c = s[i];
		if (c < 0x80) {
			i++;
			continue;
		}
		int more = 0;
		unsigned char lo = 0x80, hi = 0xBF; // the allowed range of the second byte
		if (c >= 0xC2 && c <= 0xDF) {
			more = 1;
		} else if (c >= 0xE0 && c <= 0xEF) {
			more = 2;
			if (c == 0xE0)
				lo = 0xA0; // overlong
			else if (c == 0xED)
				hi = 0x9F; // surrogates
		} else if (c >= 0xF0 && c <= 0xF4) {
			more = 3;
			if (c == 0xF0)
				lo = 0x90; // overlong
			else if (c == 0xF4)
				hi = 0x8F; // above U+10FFFF
		}
		bool ok = more > 0;
		// Each byte is read only after the one before it was a continuation
		// byte, so the terminator stops the walk and nothing past it is read.
		for (int k = 1; ok && k <= more; k++) {
			unsigned char b = s[i + k];
			if (k == 1)
				ok = b >= lo && b <= hi;
			else
				ok = b >= 0x80 && b <= 0xBF;
		}
		if (!ok) {
			if (failed) {
				bool ended = false;
				for (int k = 0; k < 6; k++) {
					ended = ended || s[i + k] == 0;
					failed[k] = ended ? 0 : s[i + k];
				}
			}
			return i;
		}
		i += static_cast<size_t>(more) + 1;
	}
	return static_cast<size_t>(-1);
}

std::vector<cstring> cstring::split(const cstring& splitBy) const
{
	std::vector<cstring> result;
	if (empty() || splitBy.empty()) {
		result.push_back(*this);
		return result;
	}
	// Only non-empty separators are taken, so every round makes progress even
	// for an expression that could match the empty string.
	int options[3] = {0, 0, PCRE_NOTEMPTY};
	cstring work(*this);
	while (true) {
		size_t len = 0;
		size_t pos = cregex::pcre(splitBy, work, 0, len, nullptr, options);
		if (pos == static_cast<size_t>(-1) || len == 0) {
			if (!work.empty())
				result.push_back(work);
			break;
		}
		if (pos > 0)
			result.push_back(cstring(work.substr(0, pos)));
		work = cstring(work.substr(pos + len));
	}
	return result;
}
