#include "db/condition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "base/asciicase.h"
#include "base/clogfile.h"
#include "base/datetime.h"

cscanner::keymap condition_keys[] = {
	{"or", 261},
	{"and", 262},
	{"not", 263},
	{"is", 264},
	{"like", 265},
	{"to_number", 266},
	{"instr", 267},
	{"upper", 268},
	{"lower", 269},
	{"substr", 270},
	{"to_char", 271},
	{"to_date", 272},
	{"null", 273},
	{"trim", 274},
	{"ascii", 275},
	{"atoi", 276},
	{"itoa", 277},
	{nullptr, 0},
};

namespace {

// --- the grammar ---------------------------------------------------------
//
// Terminals are numbered from 0 (the end of the text) so that a set of
// look-ahead terminals fits into one 64-bit mask.
enum terminal : int {
	T_END = 0,
	T_INTEGER,
	T_REAL,
	T_STRING,
	T_IDENT,
	T_OR,
	T_AND,
	T_NOT,
	T_IS,
	T_LIKE,
	T_TO_NUMBER,
	T_INSTR,
	T_UPPER,
	T_LOWER,
	T_SUBSTR,
	T_TO_CHAR,
	T_TO_DATE,
	T_NULL,
	T_TRIM,
	T_ASCII,
	T_ATOI,
	T_ITOA,
	T_LPAREN,
	T_RPAREN,
	T_COMMA,
	T_PLUS,
	T_MINUS,
	T_STAR,
	T_SLASH,
	T_LT,
	T_GT,
	T_EQ,
	T_BANG,
	T_BAR,
	kTerminals,
	// A token that no rule uses: always a syntax error.
	T_ERROR = kTerminals
};
static_assert(kTerminals <= 64, "look-ahead sets are 64-bit masks");

// Nonterminals follow the terminals in one symbol space.
enum nonterminal : int {
	N_ACCEPT = kTerminals,
	N_COND,
	N_CONJ,
	N_NEG,
	N_COMPARISON,
	N_RELOP,
	N_NUMEXPR,
	N_SUM,
	N_PRODUCT,
	N_NUMPRIMARY,
	N_REALVAL,
	N_TEXTEXPR,
	kSymbols
};
constexpr int kNonterminals = static_cast<int>(kSymbols) - static_cast<int>(kTerminals);

// The kind of an operand of a comparison.
enum operand_kind : int { K_NUM = 0, K_REAL = 1, K_TEXT = 2 };

enum action_kind : int {
	A_COPY1,      // $1
	A_OR,         // $1 or $3
	A_AND,        // $1 and $3
	A_NOT2,       // not $2
	A_COPY2,      // $2
	A_NOT_PAREN,  // not $3
	A_COMPARE,    // $1 $2 $3 compared; arg = 3 * kind of $1 + kind of $3
	A_LIKE,       // is_like($1, $3)
	A_NOT_LIKE,   // is_not_like($1, $4)
	A_PREFER,     // the preferred result
	A_RELOP,      // operator code arg
	A_ADD,
	A_SUB,
	A_MUL,
	A_DIV,
	A_INTEGER,
	A_TO_NUMBER,
	A_INSTR,
	A_ASCII,
	A_ATOI,
	A_UNDEF_NUMBER,
	A_REAL,
	A_STRING,
	A_NULL,
	A_CONCAT,
	A_UPPER,
	A_LOWER,
	A_TRIM,
	A_SUBSTR,
	A_TO_CHAR,    // arg = kind of $3
	A_TO_DATE,
	A_ITOA,
	A_UNDEF_TEXT
};

// Operator codes of relop.
enum : int { OP_GT = 1, OP_GE = 2, OP_LT = 3, OP_LE = 4, OP_EQ = 5, OP_NE = 6 };

constexpr int kMaxRhs = 8;

// One production. rhs ends at the first 0 (T_END, which no right side
// uses); the augmented rule 0 is reduced only to accept.
struct rule {
	int lhs;
	int action;
	int arg;
	int rhs[kMaxRhs];
};

#define CMP(x, kx, y, ky) {N_COMPARISON, A_COMPARE, 3 * (kx) + (ky), {x, N_RELOP, y}}

const rule stRules[] = {
	{N_ACCEPT, A_COPY1, 0, {N_COND}},

	{N_COND, A_OR, 0, {N_COND, T_OR, N_CONJ}},
	{N_COND, A_COPY1, 0, {N_CONJ}},
	{N_CONJ, A_AND, 0, {N_CONJ, T_AND, N_NEG}},
	{N_CONJ, A_COPY1, 0, {N_NEG}},
	{N_NEG, A_COPY1, 0, {N_COMPARISON}},
	{N_NEG, A_NOT2, 0, {T_NOT, N_COMPARISON}},
	{N_NEG, A_COPY2, 0, {T_LPAREN, N_COND, T_RPAREN}},
	{N_NEG, A_NOT_PAREN, 0, {T_NOT, T_LPAREN, N_COND, T_RPAREN}},

	CMP(N_NUMEXPR, K_NUM, N_NUMEXPR, K_NUM),
	CMP(N_NUMEXPR, K_NUM, N_REALVAL, K_REAL),
	CMP(N_NUMEXPR, K_NUM, N_TEXTEXPR, K_TEXT),
	CMP(N_REALVAL, K_REAL, N_REALVAL, K_REAL),
	CMP(N_REALVAL, K_REAL, N_NUMEXPR, K_NUM),
	CMP(N_REALVAL, K_REAL, N_TEXTEXPR, K_TEXT),
	CMP(N_TEXTEXPR, K_TEXT, N_TEXTEXPR, K_TEXT),
	CMP(N_TEXTEXPR, K_TEXT, N_NUMEXPR, K_NUM),
	CMP(N_TEXTEXPR, K_TEXT, N_REALVAL, K_REAL),
	{N_COMPARISON, A_LIKE, 0, {N_TEXTEXPR, T_LIKE, N_TEXTEXPR}},
	{N_COMPARISON, A_NOT_LIKE, 0, {N_TEXTEXPR, T_NOT, T_LIKE, N_TEXTEXPR}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, N_RELOP, N_NUMEXPR}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, N_RELOP, N_REALVAL}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, N_RELOP, N_TEXTEXPR}},
	{N_COMPARISON, A_PREFER, 0, {N_NUMEXPR, N_RELOP, T_IDENT}},
	{N_COMPARISON, A_PREFER, 0, {N_REALVAL, N_RELOP, T_IDENT}},
	{N_COMPARISON, A_PREFER, 0, {N_TEXTEXPR, N_RELOP, T_IDENT}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, N_RELOP, T_IDENT}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, T_LIKE, N_TEXTEXPR}},
	{N_COMPARISON, A_PREFER, 0, {T_IDENT, T_NOT, T_LIKE, N_TEXTEXPR}},
	{N_COMPARISON, A_PREFER, 0, {N_TEXTEXPR, T_LIKE, T_IDENT}},
	{N_COMPARISON, A_PREFER, 0, {N_TEXTEXPR, T_NOT, T_LIKE, T_IDENT}},

	{N_RELOP, A_RELOP, OP_GT, {T_GT}},
	{N_RELOP, A_RELOP, OP_GE, {T_GT, T_EQ}},
	{N_RELOP, A_RELOP, OP_LT, {T_LT}},
	{N_RELOP, A_RELOP, OP_LE, {T_LT, T_EQ}},
	{N_RELOP, A_RELOP, OP_EQ, {T_EQ}},
	{N_RELOP, A_RELOP, OP_EQ, {T_EQ, T_EQ}},
	{N_RELOP, A_RELOP, OP_EQ, {T_IS}},
	{N_RELOP, A_RELOP, OP_NE, {T_LT, T_GT}},
	{N_RELOP, A_RELOP, OP_NE, {T_BANG, T_EQ}},
	{N_RELOP, A_RELOP, OP_NE, {T_IS, T_NOT}},

	{N_NUMEXPR, A_COPY1, 0, {N_SUM}},
	{N_SUM, A_COPY1, 0, {N_PRODUCT}},
	{N_SUM, A_ADD, 0, {N_SUM, T_PLUS, N_PRODUCT}},
	{N_SUM, A_SUB, 0, {N_SUM, T_MINUS, N_PRODUCT}},
	{N_PRODUCT, A_COPY1, 0, {N_NUMPRIMARY}},
	{N_PRODUCT, A_MUL, 0, {N_PRODUCT, T_STAR, N_NUMPRIMARY}},
	{N_PRODUCT, A_DIV, 0, {N_PRODUCT, T_SLASH, N_NUMPRIMARY}},
	{N_NUMPRIMARY, A_INTEGER, 0, {T_INTEGER}},
	{N_NUMPRIMARY, A_COPY2, 0, {T_LPAREN, N_NUMEXPR, T_RPAREN}},
	{N_NUMPRIMARY, A_TO_NUMBER, 0, {T_TO_NUMBER, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_NUMPRIMARY, A_INSTR, 0, {T_INSTR, T_LPAREN, N_TEXTEXPR, T_COMMA, N_TEXTEXPR, T_RPAREN}},
	{N_NUMPRIMARY, A_ASCII, 0, {T_ASCII, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_NUMPRIMARY, A_ATOI, 0, {T_ATOI, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_NUMPRIMARY, A_UNDEF_NUMBER, 0, {T_TO_NUMBER, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_NUMPRIMARY, A_UNDEF_NUMBER, 0, {T_ASCII, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_NUMPRIMARY, A_UNDEF_NUMBER, 0, {T_ATOI, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_NUMPRIMARY, A_UNDEF_NUMBER, 0, {T_INSTR, T_LPAREN, T_IDENT, T_COMMA, N_TEXTEXPR, T_RPAREN}},

	{N_REALVAL, A_REAL, 0, {T_REAL}},

	{N_TEXTEXPR, A_STRING, 0, {T_STRING}},
	{N_TEXTEXPR, A_NULL, 0, {T_NULL}},
	{N_TEXTEXPR, A_CONCAT, 0, {N_TEXTEXPR, T_BAR, T_BAR, N_TEXTEXPR}},
	{N_TEXTEXPR, A_UPPER, 0, {T_UPPER, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_LOWER, 0, {T_LOWER, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_TRIM, 0, {T_TRIM, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_SUBSTR, 0, {T_SUBSTR, T_LPAREN, N_TEXTEXPR, T_COMMA, N_NUMEXPR, T_COMMA, N_NUMEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_TO_CHAR, K_NUM, {T_TO_CHAR, T_LPAREN, N_NUMEXPR, T_COMMA, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_TO_CHAR, K_REAL, {T_TO_CHAR, T_LPAREN, N_REALVAL, T_COMMA, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_TO_CHAR, K_TEXT, {T_TO_CHAR, T_LPAREN, N_TEXTEXPR, T_COMMA, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_TO_DATE, 0, {T_TO_DATE, T_LPAREN, N_TEXTEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_ITOA, 0, {T_ITOA, T_LPAREN, N_NUMEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_UPPER, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_LOWER, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_TRIM, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_TO_DATE, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_ITOA, T_LPAREN, T_IDENT, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_SUBSTR, T_LPAREN, T_IDENT, T_COMMA, N_NUMEXPR, T_COMMA, N_NUMEXPR, T_RPAREN}},
	{N_TEXTEXPR, A_UNDEF_TEXT, 0, {T_TO_CHAR, T_LPAREN, T_IDENT, T_COMMA, N_TEXTEXPR, T_RPAREN}},
};

#undef CMP

constexpr int kRules = static_cast<int>(sizeof stRules / sizeof stRules[0]);

int rule_length(int r)
{
	int n = 0;
	while (n < kMaxRhs && stRules[r].rhs[n] != T_END)
		++n;
	return n;
}

bool is_terminal(int symbol)
{
	return symbol < kTerminals;
}

// --- the LALR(1) tables ----------------------------------------------------
//
// Built once from stRules: the LR(0) automaton, then the look-ahead sets of
// its items by propagation until nothing changes (every rule has a non-empty
// right side, so no symbol derives the empty text). Conflicts are resolved as
// yacc does: shift before reduce, the earlier rule among reductions. The
// grammar has one conflict of that kind, the concatenation "||", whose
// grouping does not change its value.
class lalr_tables {
public:
	// action: 0 error; s + 1 shift to state s; -(r + 1) reduce by rule r
	// (rule 0: accept).
	std::vector<int> action;  // states x kTerminals
	std::vector<int> go;      // states x kNonterminals; -1 none
	std::vector<int> length;  // right side length per rule
	int states = 0;
	int shiftReduce = 0;
	int reduceReduce = 0;

	lalr_tables() { build(); }

	int act(int state, int term) const { return action[static_cast<size_t>(state) * kTerminals + term]; }
	int target(int state, int nonterm) const
	{
		return go[static_cast<size_t>(state) * kNonterminals + (nonterm - kTerminals)];
	}

private:
	// An item: rule * (kMaxRhs + 1) + dot.
	static int item(int r, int dot) { return r * (kMaxRhs + 1) + dot; }
	static int item_rule(int it) { return it / (kMaxRhs + 1); }
	static int item_dot(int it) { return it % (kMaxRhs + 1); }

	void build()
	{
		length.resize(kRules);
		for (int r = 0; r < kRules; ++r)
			length[static_cast<size_t>(r)] = rule_length(r);

		// FIRST sets of the symbols.
		std::vector<UInt64> first(kSymbols, 0);
		for (int t = 0; t < kTerminals; ++t)
			first[static_cast<size_t>(t)] = UInt64(1) << t;
		for (bool changed = true; changed;) {
			changed = false;
			for (int r = 0; r < kRules; ++r) {
				UInt64& f = first[static_cast<size_t>(stRules[r].lhs)];
				const UInt64 add = first[static_cast<size_t>(stRules[r].rhs[0])];
				if ((f | add) != f) {
					f |= add;
					changed = true;
				}
			}
		}

		// The LR(0) automaton: kernels, closures and transitions.
		std::map<std::vector<int>, int> ids;
		std::vector<std::vector<int>> closures;
		std::vector<size_t> kernelSize;          // number of kernel items (the first entries of the closure)
		std::vector<std::vector<int>> trans;       // per state, per symbol: state or -1
		std::vector<std::vector<int>> pending{{item(0, 0)}};
		ids[pending[0]] = 0;
		for (size_t s = 0; s < pending.size(); ++s) {
			std::vector<int> cl = pending[s];
			std::vector<bool> added(kNonterminals, false);
			for (size_t i = 0; i < cl.size(); ++i) {
				const int r = item_rule(cl[i]), d = item_dot(cl[i]);
				if (d >= length[static_cast<size_t>(r)])
					continue;
				const int x = stRules[r].rhs[d];
				if (is_terminal(x) || added[static_cast<size_t>(x - kTerminals)])
					continue;
				added[static_cast<size_t>(x - kTerminals)] = true;
				for (int r2 = 0; r2 < kRules; ++r2)
					if (stRules[r2].lhs == x)
						cl.push_back(item(r2, 0));
			}
			std::vector<int> row(kSymbols, -1);
			std::map<int, std::vector<int>> next;
			for (int it : cl) {
				const int r = item_rule(it), d = item_dot(it);
				if (d < length[static_cast<size_t>(r)])
					next[stRules[r].rhs[d]].push_back(item(r, d + 1));
			}
			for (auto& [symbol, kernel] : next) {
				std::sort(kernel.begin(), kernel.end());
				auto found = ids.find(kernel);
				int id;
				if (found == ids.end()) {
					id = static_cast<int>(pending.size());
					ids[kernel] = id;
					pending.push_back(kernel);
				} else {
					id = found->second;
				}
				row[static_cast<size_t>(symbol)] = id;
			}
			kernelSize.push_back(pending[s].size());
			closures.push_back(std::move(cl));
			trans.push_back(std::move(row));
		}
		states = static_cast<int>(closures.size());

		// Look-ahead sets of every closure item, by propagation.
		std::vector<std::vector<UInt64>> la(static_cast<size_t>(states));
		for (int s = 0; s < states; ++s)
			la[static_cast<size_t>(s)].assign(closures[static_cast<size_t>(s)].size(), 0);
		la[0][0] = UInt64(1) << T_END;
		for (bool changed = true; changed;) {
			changed = false;
			for (int s = 0; s < states; ++s) {
				const std::vector<int>& cl = closures[static_cast<size_t>(s)];
				std::vector<UInt64>& l = la[static_cast<size_t>(s)];
				const size_t kernels = kernelSize[static_cast<size_t>(s)];
				// Within the state: an item A -> x . B y passes FIRST(y), or
				// its own set when y is empty, to the items B -> . z.
				for (size_t k = kernels; k < l.size(); ++k)
					l[k] = 0;
				for (bool inner = true; inner;) {
					inner = false;
					for (size_t i = 0; i < cl.size(); ++i) {
						const int r = item_rule(cl[i]), d = item_dot(cl[i]);
						const int len = length[static_cast<size_t>(r)];
						if (d >= len || is_terminal(stRules[r].rhs[d]))
							continue;
						const int b = stRules[r].rhs[d];
						const UInt64 f =
							d + 1 < len ? first[static_cast<size_t>(stRules[r].rhs[d + 1])] : l[i];
						for (size_t j = kernels; j < cl.size(); ++j) {
							if (stRules[item_rule(cl[j])].lhs == b && (l[j] | f) != l[j]) {
								l[j] |= f;
								inner = true;
							}
						}
					}
				}
				// Across transitions: A -> x . X y passes its set to the
				// kernel item A -> x X . y of the target state.
				for (size_t i = 0; i < cl.size(); ++i) {
					const int r = item_rule(cl[i]), d = item_dot(cl[i]);
					if (d >= length[static_cast<size_t>(r)])
						continue;
					const int t = trans[static_cast<size_t>(s)][static_cast<size_t>(stRules[r].rhs[d])];
					const std::vector<int>& tcl = closures[static_cast<size_t>(t)];
					const size_t tk = kernelSize[static_cast<size_t>(t)];
					for (size_t j = 0; j < tk; ++j) {
						if (tcl[j] == item(r, d + 1)) {
							UInt64& target = la[static_cast<size_t>(t)][j];
							if ((target | l[i]) != target) {
								target |= l[i];
								changed = true;
							}
							break;
						}
					}
				}
			}
		}

		// The tables.
		action.assign(static_cast<size_t>(states) * kTerminals, 0);
		go.assign(static_cast<size_t>(states) * kNonterminals, -1);
		for (int s = 0; s < states; ++s) {
			const std::vector<int>& cl = closures[static_cast<size_t>(s)];
			for (int x = kTerminals; x < kSymbols; ++x)
				go[static_cast<size_t>(s) * kNonterminals + static_cast<size_t>(x - kTerminals)] =
					trans[static_cast<size_t>(s)][static_cast<size_t>(x)];
			int* row = &action[static_cast<size_t>(s) * kTerminals];
			for (int t = 0; t < kTerminals; ++t)
				if (trans[static_cast<size_t>(s)][static_cast<size_t>(t)] >= 0)
					row[t] = trans[static_cast<size_t>(s)][static_cast<size_t>(t)] + 1;
			for (size_t i = 0; i < cl.size(); ++i) {
				const int r = item_rule(cl[i]), d = item_dot(cl[i]);
				if (d < length[static_cast<size_t>(r)])
					continue;
				const UInt64 l = la[static_cast<size_t>(s)][i];
				for (int t = 0; t < kTerminals; ++t) {
					if (!(l & (UInt64(1) << t)))
						continue;
					if (row[t] > 0) {
						++shiftReduce;
					} else if (row[t] < 0) {
						++reduceReduce;
						if (-(row[t] + 1) > r)
							row[t] = -(r + 1);
					} else {
						row[t] = -(r + 1);
					}
				}
			}
		}
	}
};

const lalr_tables& tables()
{
	// Built on first use; the initialisation of a function-local static is
	// thread-safe, and the tables are only read afterwards.
	static const lalr_tables stTables;
	return stTables;
}

// The terminal of a token of the lexer.
int terminal_of(int token)
{
	switch (token) {
	case cscanner::eof_: return T_END;
	case cscanner::integer_: return T_INTEGER;
	case cscanner::real_: return T_REAL;
	case cscanner::string_: return T_STRING;
	case cscanner::ident_: return T_IDENT;
	case '(': return T_LPAREN;
	case ')': return T_RPAREN;
	case ',': return T_COMMA;
	case '+': return T_PLUS;
	case '-': return T_MINUS;
	case '*': return T_STAR;
	case '/': return T_SLASH;
	case '<': return T_LT;
	case '>': return T_GT;
	case '=': return T_EQ;
	case '!': return T_BANG;
	case '|': return T_BAR;
	default:
		break;
	}
	// The keywords 261 (or) to 277 (itoa) in table order.
	if (token >= 261 && token <= 277)
		return T_OR + (token - 261);
	return T_ERROR;
}

// v as a text literal that the lexer (with backslash escapes) reads back as
// exactly v: quotes doubled, backslashes doubled.
cstring text_literal(const cstring& v)
{
	cstring out("'");
	for (char c : v) {
		if (c == '\'')
			out += "''";
		else if (c == '\\')
			out += "\\\\";
		else
			out += c;
	}
	out += '\'';
	return out;
}

cstring format_long(SInt32 v)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%ld", v);
	return cstring(buf);
}

cstring format_double(double v)
{
	char buf[400];  // "%lf" of the largest double has 316 characters
	std::snprintf(buf, sizeof buf, "%lf", v);
	return cstring(buf);
}

// Integer arithmetic wraps around (two's complement) instead of overflowing.
SInt32 wrap(UInt64 v)
{
	return static_cast<SInt32>(v);
}

// A double truncated toward zero into the integer range (NaN gives 0).
SInt32 truncate(double v)
{
	if (std::isnan(v))
		return 0;
	if (v >= 9.2233720368547758e18)
		return std::numeric_limits<SInt32>::max();
	if (v <= -9.2233720368547758e18)
		return std::numeric_limits<SInt32>::min();
	return static_cast<SInt32>(v);
}

template <class T>
SInt32 apply_op(int op, const T& a, const T& b)
{
	switch (op) {
	case OP_GT: return a > b;
	case OP_GE: return a >= b;
	case OP_LT: return a < b;
	case OP_LE: return a <= b;
	case OP_EQ: return a == b;
	case OP_NE: return a != b;
	default: return 0;
	}
}

// Compares two defined operands by their kinds.
SInt32 compare(int kx, int ky, const yydata& x, int op, const yydata& y)
{
	switch (3 * kx + ky) {
	case 3 * K_NUM + K_NUM: return apply_op(op, x.Long, y.Long);
	case 3 * K_NUM + K_REAL: return apply_op(op, x.Long, truncate(y.Double));
	case 3 * K_NUM + K_TEXT: return apply_op(op, x.Long, static_cast<SInt32>(y.String));
	case 3 * K_REAL + K_REAL: return apply_op(op, x.Double, y.Double);
	case 3 * K_REAL + K_NUM: return apply_op(op, x.Double, static_cast<double>(y.Long));
	case 3 * K_REAL + K_TEXT: return apply_op(op, x.Double, static_cast<double>(y.String));
	case 3 * K_TEXT + K_TEXT: {
		// Byte by byte; a prefix is less than the longer text.
		const int c = x.String.compare(y.String);
		return apply_op(op, c, 0);
	}
	case 3 * K_TEXT + K_NUM: return apply_op(op, static_cast<SInt32>(x.String), y.Long);
	case 3 * K_TEXT + K_REAL: return apply_op(op, static_cast<double>(x.String), y.Double);
	default: return 0;
	}
}

// The lexer's input dies with the caller's copy of the text; without input
// the lexer only answers the end of the text.
void forget_input(cscanner& scanner)
{
	scanner.buffer_start = scanner.buffer = nullptr;
}

yydata undefined_value()
{
	yydata v;
	v.Okay = false;
	return v;
}

}  // namespace

condition::condition() = default;

condition::condition(const cstring& iorg) : org(iorg) {}

void condition::parse(const cstring& vorg, preferResult vprefer, bool minusInIdent_)
{
	org = vorg;
	current.clear();
	prefer = vprefer;
	minusInIdent = minusInIdent_;
}

void condition::define(const cstring& attr, const cstring& v, bool quote)
{
	// The lexer reads in place, and current is rebuilt while it reads.
	const cstring source = current.empty() ? org : current;
	scanner.minusInIdent = true;
	scanner.init(source, condition_keys, false, cscanner::xmlquery, true, false);
	current.clear();
	for (;;) {
		const int token = scanner.yylex(true, true);
		if (token == cscanner::eof_)
			break;
		if (token == cscanner::ident_ && ascii_iequals(scanner.yytext, attr.c_str()))
			current += quote ? text_literal(v) : v;
		else if (token == cscanner::string_)
			current += text_literal(scanner.yytext);
		else
			current += scanner.yytext;
		current += ' ';
	}
	forget_input(scanner);
}

void condition::define(const cstring& attr, SInt32 v)
{
	define(attr, format_long(v), false);
}

void condition::define(const cstring& attr, double v)
{
	define(attr, format_double(v), false);
}

bool condition::match()
{
	// A clause whose names were all left alone is evaluated too: its
	// comparisons with names give the preferred result, and one without any
	// name (such as 1 = 2) has its own value.
	const cstring text = current.empty() ? org : current;
	current.clear();

	scanner.init(text, condition_keys, false, cscanner::sql, true, false);
	if (scanner.yylex(true, true) == cscanner::eof_) {
		forget_input(scanner);
		yaccResult = 0;
		return true;  // no condition
	}

	result = 0;
	yaccResult = yyparse(text);
	forget_input(scanner);
	return yaccResult == 0 && result != 0;
}

void condition::next_terminal()
{
	const int token = scanner.yylex(true, true);
	yychar = terminal_of(token);
	yydata& v = yylval.yy;
	v.Okay = true;
	v.Long = 0;
	v.Double = 0.0;
	v.String.clear();
	switch (yychar) {
	case T_INTEGER:
		v.Long = scanner.yylong;
		break;
	case T_REAL:
		v.Double = scanner.yydouble;
		break;
	case T_STRING:
	case T_IDENT:
		v.String = scanner.yytext;
		break;
	default:
		break;
	}
}

SInt32 condition::yyparse(const cstring& text)
{
	const lalr_tables& t = tables();
	scanner.init(text, condition_keys, false, cscanner::sql, true, false);

	// The stacks are arrays of kStackSize entries; a larger limit is not
	// honoured.
	const SInt32 limit = std::min<SInt32>(yystacklimit, kStackSize);
	yyssTop = 0;
	yyss[0] = 0;
	yyvs[0].yy = yydata();
	yychar = -1;
	for (;;) {
		if (yychar < 0)
			next_terminal();
		const int state = static_cast<int>(yyss[yyssTop]);
		const int a = yychar < kTerminals ? t.act(state, static_cast<int>(yychar)) : 0;
		if (a > 0) {
			if (yyssTop + 1 >= limit) {
				++yyoverflows;
				yyerror("yacc stack overflow");
				return 1;
			}
			++yyssTop;
			yyss[yyssTop] = a - 1;
			yyvs[yyssTop] = yylval;
			yychar = -1;
		} else if (a < 0) {
			const int r = -(a + 1);
			if (r == 0)
				return 0;  // the whole text is a condition
			const int len = t.length[static_cast<size_t>(r)];
			const SInt32 first = yyssTop - len + 1;
			reduce(r, first, yyval.yy);
			if (stRules[r].lhs == N_COND)
				result = yyval.yy.Long;
			// Every rule has a non-empty right side, so the push below takes
			// the place of at least one popped entry.
			yyssTop = first;
			yyss[yyssTop] = t.target(static_cast<int>(yyss[yyssTop - 1]), stRules[r].lhs);
			yyvs[yyssTop] = yyval;
		} else {
			++yynerrs;
			yyerror("syntax error");
			return 1;
		}
	}
}

void condition::reduce(SInt32 r, SInt32 first, yydata& out)
{
	const rule& ru = stRules[r];
	// $k of the rule.
	auto at = [&](int k) -> const yydata& { return yyvs[first + k - 1].yy; };
	yydata v;
	switch (ru.action) {
	case A_COPY1:
		v = at(1);
		break;
	case A_OR:
		v.Long = (at(1).Long || at(3).Long) ? 1 : 0;
		break;
	case A_AND:
		v.Long = (at(1).Long && at(3).Long) ? 1 : 0;
		break;
	case A_NOT2:
		v.Long = at(2).Long ? 0 : 1;
		break;
	case A_COPY2:
		v = at(2);
		break;
	case A_NOT_PAREN:
		v.Long = at(3).Long ? 0 : 1;
		break;
	case A_COMPARE:
		if (!at(1).Okay || !at(3).Okay)
			v.Long = prefer;
		else
			v.Long = compare(ru.arg / 3, ru.arg % 3, at(1), static_cast<int>(at(2).Long), at(3));
		break;
	case A_LIKE:
		v.Long = (!at(1).Okay || !at(3).Okay) ? static_cast<SInt32>(prefer) : is_like(at(1).String, at(3).String);
		break;
	case A_NOT_LIKE:
		v.Long = (!at(1).Okay || !at(4).Okay) ? static_cast<SInt32>(prefer) : is_not_like(at(1).String, at(4).String);
		break;
	case A_PREFER:
		v.Long = prefer;
		break;
	case A_RELOP:
		v.Long = ru.arg;
		break;
	case A_ADD:
	case A_SUB:
	case A_MUL:
	case A_DIV: {
		const yydata& x = at(1);
		const yydata& y = at(3);
		if (!x.Okay || !y.Okay) {
			v = undefined_value();
			break;
		}
		const UInt64 a = static_cast<UInt64>(x.Long), b = static_cast<UInt64>(y.Long);
		if (ru.action == A_ADD) {
			v.Long = wrap(a + b);
		} else if (ru.action == A_SUB) {
			v.Long = wrap(a - b);
		} else if (ru.action == A_MUL) {
			v.Long = wrap(a * b);
		} else if (y.Long == 0) {
			v = undefined_value();
		} else if (y.Long == -1) {
			v.Long = wrap(0 - a);  // the one quotient that overflows wraps too
		} else {
			v.Long = x.Long / y.Long;
		}
		break;
	}
	case A_INTEGER:
		v.Long = at(1).Long;
		break;
	case A_TO_NUMBER:
		if (at(3).Okay)
			v.Long = static_cast<SInt32>(at(3).String);
		else
			v = undefined_value();
		break;
	case A_INSTR:
		if (at(3).Okay && at(5).Okay) {
			const size_t pos = at(3).String.find(at(5).String);
			v.Long = pos == cstring::npos ? -1 : static_cast<SInt32>(pos);
		} else {
			v = undefined_value();
		}
		break;
	case A_ASCII:
		if (at(3).Okay)
			v.Long = at(3).String.empty() ? 0 : static_cast<SInt32>(static_cast<signed char>(at(3).String[0u]));
		else
			v = undefined_value();
		break;
	case A_ATOI:
		if (at(3).Okay)
			v.Long = at(3).String.empty() ? 0 : static_cast<SInt32>(at(3).String);
		else
			v = undefined_value();
		break;
	case A_UNDEF_NUMBER:
		v = undefined_value();
		break;
	case A_REAL:
		v.Double = at(1).Double;
		break;
	case A_STRING:
		v.String = at(1).String;
		break;
	case A_NULL:
		break;
	case A_CONCAT:
		if (at(1).Okay && at(4).Okay)
			v.String = at(1).String + at(4).String;
		else
			v = undefined_value();
		break;
	case A_UPPER:
	case A_LOWER:
	case A_TRIM:
		if (!at(3).Okay)
			v = undefined_value();
		else if (ru.action == A_UPPER)
			v.String = at(3).String.upper();
		else if (ru.action == A_LOWER)
			v.String = at(3).String.lower();
		else
			v.String = at(3).String.trim(0);
		break;
	case A_SUBSTR: {
		const yydata& s = at(3);
		const yydata& start = at(5);
		const yydata& count = at(7);
		if (!s.Okay || !start.Okay || !count.Okay) {
			v = undefined_value();
			break;
		}
		// A start outside the text gives the empty text.
		if (start.Long >= 0 && static_cast<UInt64>(start.Long) <= s.String.size()) {
			const size_t n = count.Long < 0 ? cstring::npos : static_cast<size_t>(count.Long);
			v.String = cstring(s.String.substr(static_cast<size_t>(start.Long), n));
		}
		break;
	}
	case A_TO_CHAR: {
		const yydata& x = at(3);
		const yydata& fmt = at(5);
		if (!x.Okay || !fmt.Okay) {
			v = undefined_value();
			break;
		}
		if (ru.arg == K_NUM)
			to_char(v.String, x.Long, fmt.String);
		else if (ru.arg == K_REAL)
			to_char(v.String, x.Double, fmt.String);
		else
			to_char(v.String, x.String, fmt.String);
		break;
	}
	case A_TO_DATE:
		v = at(3);
		break;
	case A_ITOA:
		v.String = format_long(at(3).Long);
		break;
	case A_UNDEF_TEXT:
		v = undefined_value();
		break;
	default:
		break;
	}
	out = v;
}

void condition::to_char(cstring& res, SInt32 v, const cstring& fmt)
{
	res = format_long(v);
	if (ascii_iequals(fmt, "D"))
		res = res.substr(0, 1);
}

void condition::to_char(cstring& res, double v, const cstring&)
{
	res = format_double(v);
}

void condition::to_char(cstring& res, const cstring& v, const cstring& fmt)
{
	static const char* const parts[] = {"DAY", "MONTH", "YEAR", "MINUTE", "SECOND"};
	for (int i = 0; i < 5; ++i) {
		if (!ascii_iequals(fmt, parts[i]))
			continue;
		const datetime date(v, shortDateTime);
		const short values[] = {date.day(), date.month(), date.year(), date.minute(), date.second()};
		res = format_long(values[i]);
		return;
	}
	res = v;
}

SInt32 condition::is_like(const cstring& value, const cstring& check)
{
	cstring pattern = check;
	bool trailing = false, leading = false;
	if (!pattern.empty() && pattern.back() == '%') {
		pattern.pop_back();
		trailing = true;
	}
	if (!pattern.empty() && pattern.front() == '%') {
		pattern.erase(0, 1);
		leading = true;
	}
	if (trailing && leading)
		return value.find(pattern) != cstring::npos;
	if (trailing)
		return value.compare(0, pattern.size(), pattern) == 0;
	if (leading)
		return value.size() >= pattern.size() &&
			value.compare(value.size() - pattern.size(), pattern.size(), pattern) == 0;
	return value == pattern;
}

SInt32 condition::is_not_like(const cstring& value, const cstring& check)
{
	return is_like(value, check) ? 0 : 1;
}

void condition::yyerror(const char* s)
{
	clogfile::write("# Error in condition parser : '%s'\n", s);
}
