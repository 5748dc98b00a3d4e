#pragma once
// Inside the interpreter: the single-float bits of values, text numbers,
// type tests and the guard of the nesting depth, shared by its files.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/tokenizer.h"

namespace script {

inline int64_t fbits(float f)
{
	uint32_t u;
	memcpy(&u, &f, 4);
	return static_cast<int64_t>(u);
}

inline float ffrom(int64_t v)
{
	const uint32_t u = static_cast<uint32_t>(v);
	float f;
	memcpy(&f, &u, 4);
	return f;
}

// A float cut toward zero to an integer; NaN gives 0, values beyond the
// range the nearest end.
inline int64_t float_to_int(float f)
{
	if (f != f)
		return 0;
	if (f >= 9.2233720e18f)
		return INT64_MAX;
	if (f <= -9.2233720e18f)
		return INT64_MIN;
	return static_cast<int64_t>(f);
}

inline float parse_float(const std::string& s)
{
	float f = 0;
	const char* b = s.c_str();
	while (*b == ' ' || *b == '\t')
		++b;
	std::from_chars(b, s.c_str() + s.size(), f);
	return f;
}

// The comparisons and logic operators on integers or floats (1 or 0); done
// false for another operator.
template <class T>
inline int64_t compare(int oper, T a, T b, bool& done)
{
	done = true;
	switch (oper) {
	case tok::kOrOr: return (a != 0 || b != 0) ? 1 : 0;
	case tok::kAndAnd: return (a != 0 && b != 0) ? 1 : 0;
	case tok::kEq: return a == b;
	case tok::kNe: return a != b;
	case tok::kLe: return a <= b;
	case tok::kGe: return a >= b;
	case '<': return a < b;
	case '>': return a > b;
	default: done = false; return 0;
	}
}

// 64-bit integer operation (wrap-around, signed comparison); false for an
// operator it does not know. divide is set for a division by zero.
inline bool int_op(int oper, int64_t a, int64_t b, int64_t& r, bool& divide)
{
	bool cmp = false;
	divide = false;
	r = compare(oper, a, b, cmp);
	if (cmp)
		return true;
	const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
	switch (oper) {
	case '+': r = static_cast<int64_t>(ua + ub); return true;
	case '-': r = static_cast<int64_t>(ua - ub); return true;
	case '*': r = static_cast<int64_t>(ua * ub); return true;
	case '/':
	case '%':
		divide = b == 0;
		r = divide ? 0 : b == -1 ? (oper == '/' ? static_cast<int64_t>(0 - ua) : 0) : (oper == '/' ? a / b : a % b);
		return true;
	case tok::kBar: r = a | b; return true;
	default: return false;
	}
}

inline bool is_text_type(uint8_t t) { return t == char_ || t == string_ || t == cstring_; }

inline unsigned char cinterpreter::peek()
{
	const size_t at = fPos;
	if (at < fTok.size()) {
		const auto t = static_cast<unsigned char>(fTok[at]);
		if (t != tok::kLine)
			return t;
	}
	return peek_past_lines();
}

inline unsigned char cinterpreter::nexttoken()
{
	const unsigned char t = peek();
	if (fPos < fTok.size())
		++fPos;
	return t;
}

inline bool cinterpreter::iftoken(unsigned char t)
{
	if (peek() != t)
		return false;
	++fPos;
	return true;
}

inline void cinterpreter::needtoken(unsigned char t)
{
	if (peek() != t)
		missing(t);
	++fPos;
}

inline void cinterpreter::count_step()
{
	if (max_steps > 0 && ++fSteps > max_steps)
		error(MEMERR, "step budget");
}

inline void cinterpreter::release_to(size_t symbols, size_t owned)
{
	if (fSyms.size() > symbols || fOwned.size() > owned)
		release_rest(symbols, owned);
}

// (in place at every caller: a statement's expression is most often a
// program's, and a call here costs as much as running a short one)
[[gnu::always_inline]] inline int64_t cinterpreter::expression(size_t sp)
{
	int64_t v;
	if (!skipping && fast_expression(sp, v))
		return v;
	if (skipping && fast_skip(sp))
		return 1;  // as rvalue answers while passing over code
	return general_expression(sp);
}

inline int cinterpreter::lookup_symbol(size_t scope, uint32_t nameId)
{
	// The running call's locals, innermost first (the newest symbol of the
	// name, when it lies in the call's range: every other local of the name
	// is older); then the globals; then the rows and persistent globals,
	// which stay for the run once entered.
	const int own = own_symbol(scope, nameId);
	if (own != -1)
		return own;
	name_info& n = fNames[nameId];
	if (n.outside != -1)
		return n.outside;
	const int o = outside_symbol(n.name);
	fNames[nameId].outside = o;
	return o;
}

inline int cinterpreter::own_symbol(size_t scope, uint32_t nameId) const
{
	const name_info& n = fNames[nameId];
	if (n.newest >= 0) {
		const auto top = static_cast<size_t>(n.newest);
		if (top >= scope && top >= fEndGlobals)
			return n.newest;
	}
	if (n.global >= 0 && static_cast<size_t>(n.global) < fSyms.size())
		return n.global;
	return -1;
}

// (in place: a call's parameters are made here)
[[gnu::always_inline]] inline int cinterpreter::push_symbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind,
	uint8_t type, unsigned char** bytes)
{
	const bool byte = size == 1 && ind == 0;
	const size_t storage = byte ? 1 : 8;
	unsigned char* at = nullptr;
	int64_t h;
	// The newest spare entry while no entry ended since it was kept (its
	// bytes where they were); any other case through symbol_storage.
	std::vector<spare_storage>& spare = fSpareStorage[byte ? 0 : 1];
	if (fUsed + kSymbolCost + storage <= fScriptMax && !spare.empty() && spare.back().bytes &&
		spare.back().ended == fSpace->ended()) {
		h = spare.back().handle;
		at = spare.back().bytes;
		spare.pop_back();
	} else {
		h = symbol_storage(byte, nameId, &at);
	}
	if (bytes)
		*bytes = at;
	else
		memset(at, 0, storage);
	return enter_symbol(scope, nameId, size, ind, type, h, at);
}

[[gnu::always_inline]] inline int cinterpreter::enter_symbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind,
	uint8_t type, int64_t h, unsigned char* at)
{
	fUsed += kSymbolCost + (size == 1 && ind == 0 ? 1 : 8);
	const size_t index = fSyms.size();
	name_info& n = fNames[nameId];
	const int older = n.newest;
	// A local takes the number of the one ended last at its place when it
	// makes the table as it was then (see ended_symbol).
	uint64_t serial = 0;
	if (scope && index < fEndedSyms.size()) {
		const ended_symbol& e = fEndedSyms[index];
		if (e.serial && e.storage == h && e.nameId == nameId && e.older == older && e.size == size && e.ind == ind &&
			e.type == type && e.below == (index ? fSyms[index - 1].serial : 0))
			serial = e.serial;
	}
	// Named by its number alone.
	fSyms.push_back({.storage = h,
		.bytes = at,
		.serial = serial ? serial : ++fSymbolSerial,
		.nameId = nameId,
		.older = older,
		.size = size,
		.ind = ind,
		.type = type});
	n.newest = static_cast<int>(index);
	if (scope == 0)
		n.global = static_cast<int>(index);
	return static_cast<int>(index);
}

struct cinterpreter::depth_guard {
	cinterpreter& ip;
	explicit depth_guard(cinterpreter& i) : ip(i)
	{
		if (++ip.fDepth > ip.fMaxDepth)
			ip.error(MEMERR, "nesting too deep");
	}
	~depth_guard() { --ip.fDepth; }
};

}  // namespace script
