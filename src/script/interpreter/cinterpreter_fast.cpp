#include <algorithm>
#include <cstring>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/scriptvalues.h"

// Number expressions run from a program made on their first evaluation.
//
// The program is postfix: operands are pushed in the order the general
// evaluation reads them (a left operand is read before its right operand is
// evaluated, a step stores before the next operand is read), so side effects
// and errors come in the same order. The type of every operand is known when
// the program is made: a name takes the type (int or float) of the variable
// it names at that evaluation, and each operator is the one the general
// evaluation applies to operands of those types. Every name is looked up
// again at each evaluation, before anything runs, and must name a plain
// variable of its type (8 bytes, no pointer level, not a host global);
// otherwise the general evaluation runs, which also reports an undeclared
// name as it always does.

namespace script {

namespace {

enum : uint8_t {
	kPushConst,
	kPushVar,
	kVarConst,  // oper: the binary operator of the variable and the constant
	kBinary,  // oper: the operator token (two ints)
	kConstRight,  // kBinary whose right operand is the constant value
	kVarRight,  // kBinary whose right operand is the variable of slot
	kMixed,  // oper: the operator token; slot: the operands' kFloatLeft, kFloatRight
	kUnary,  // oper: '-', '!' or '~'; value: 1 for a float
	kPreStep,  // oper: kInc or kDec; pushes the new value; value: 1 for a float
	kPostStep,  // pushes the old value
	kAssign,  // oper: '=' or an assignment operator token; value: as slot of kMixed
	kConvert,  // oper: kInt (a float cut to an int) or kFloat (an int made a float)
	kArgInt,  // the value on the stack is the next argument (oper: its type)
	kArgVar,  // the variable's value is the next argument, with its type
	kArgText,  // value: the string literal (fStrings index) is the next argument
	kCall,  // the built-in of the name is called with the arguments
	kScriptEnter,  // a script function's call starts (its step and depth), its arguments follow
	kScriptCall,  // value: the arguments on the stack; calls the script function of the name
};

enum : uint8_t { kIntName = 0, kAnyName = 1, kCallName = 2, kFloatName = 3, kScriptName = 4 };
enum : uint8_t { kFloatLeft = 1, kFloatRight = 2 };

constexpr size_t kMaxOps = 64;
constexpr size_t kMaxNames = 8;
constexpr int kMaxNesting = 16;

// The level of a binary operator token (as the general evaluation's table),
// -1 for other tokens.
int level_of(unsigned char t)
{
	switch (t) {
	case tok::kOrOr: return 0;
	case tok::kAndAnd: return 1;
	case tok::kEq:
	case tok::kNe: return 2;
	case '<':
	case '>':
	case tok::kLe:
	case tok::kGe: return 3;
	case '+':
	case '-':
	case tok::kBar: return 4;
	case '*':
	case '/':
	case '%':
	case tok::kAmp: return 5;
	default: return -1;
	}
}

bool is_assign(unsigned char t)
{
	return t == '=' || t == tok::kAddSet || t == tok::kSubSet || t == tok::kMulSet || t == tok::kDivSet ||
		t == tok::kModSet;
}

// The integer operation of the general evaluation: false for a division by
// zero.
[[gnu::always_inline]] inline bool int_binary(unsigned char oper, int64_t a, int64_t b, int64_t& r)
{
	// The commonest operators first, as int_op does them.
	switch (oper) {
	case '+': r = static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); return true;
	case '-': r = static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); return true;
	case '*': r = static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); return true;
	case '<': r = a < b; return true;
	case '>': r = a > b; return true;
	case tok::kEq: r = a == b; return true;
	case tok::kNe: r = a != b; return true;
	case tok::kAmp: r = a & b; return true;
	case '%':
		// (as int_op: a remainder by -1 is 0, by 0 an error)
		if (b > 0) {
			r = a % b;
			return true;
		}
		break;
	default: break;
	}
	bool divide = false;
	if (!int_op(oper, a, b, r, divide))
		r = a;  // as apply: an operator it does not know leaves the left value
	return !divide;
}

// The binary operation of the general evaluation on operands of which one
// at least is a float (types: kFloatLeft, kFloatRight): false for a division
// by zero (a right operand of no bits, before anything is converted).
inline bool mixed_binary(unsigned char oper, uint8_t types, int64_t a, int64_t b, int64_t& r)
{
	if ((oper == '/' || oper == '%') && b == 0)
		return false;
	if (!(types & kFloatLeft)) {
		if (oper == tok::kAmp) {
			r = a & b;
			return true;
		}
		bool divide = false;
		if (!int_op(oper, a, float_to_int(ffrom(b)), r, divide))
			r = a;
		return !divide;
	}
	const float fa = ffrom(a);
	const float fb = types & kFloatRight ? ffrom(b) : static_cast<float>(b);
	switch (oper) {
	case '+': r = fbits(fa + fb); break;
	case '-': r = fbits(fa - fb); break;
	case '*': r = fbits(fa * fb); break;
	case '/': r = fbits(fa / fb); break;
	default: {
		bool done = false;
		r = compare(oper, fa, fb, done);
		if (!done)
			r = a;  // not compiled
		break;
	}
	}
	return true;
}

// The operator an assignment operator applies.
inline unsigned char assigned_operator(unsigned char t)
{
	return t == tok::kAddSet ? '+' : t == tok::kSubSet ? '-' : t == tok::kMulSet ? '*' : t == tok::kDivSet ? '/' : '%';
}

// Whether a float left operand's binary operator gives an int (1 or 0).
bool compares(unsigned char t)
{
	return level_of(t) >= 0 && level_of(t) <= 3;
}

}  // namespace

// Reads one expression with the grammar of the general evaluation, giving
// up at anything that is not integer-only (calls, indexes, casts, texts,
// floats, pointers).
struct cinterpreter::fast_compiler {
	cinterpreter& ip;
	size_t sp;
	fast_expr& out;
	int depth = 0;
	std::vector<uint8_t> types;  // the type of each value the program has pushed so far

	// The type of the variable a name stands for: float for a plain float
	// variable the scope sees now, int otherwise (checked at each evaluation).
	uint8_t name_kind(uint32_t id) const
	{
		const int s = ip.own_symbol(sp, id);
		if (s < 0 || ip.fNames[id].host)
			return kIntName;
		const symbol& y = ip.fSyms[static_cast<size_t>(s)];
		return y.size == 8 && y.ind == 0 && y.type == float_ ? kFloatName : kIntName;
	}
	uint8_t type_of(uint8_t slot) const { return out.kinds[slot] == kFloatName ? uint8_t{float_} : uint8_t{int_}; }

	bool emit(uint8_t code, uint8_t oper, uint8_t slot, int64_t value = 0, size_t pos = 0)
	{
		if (out.ops.size() >= kMaxOps)
			return false;
		out.ops.push_back({code, oper, slot, value, pos});
		return true;
	}
	bool name_slot(size_t at, uint8_t& slot, uint8_t kind = kIntName)
	{
		if (at >= ip.fAux.size() || !ip.fAux[at])
			return false;
		const uint32_t id = ip.fAux[at] - 1;
		ip.fPos = std::min(ip.fTok.size(), at + ip.fNames[id].name.size() + 2);
		if (kind == kIntName)
			kind = name_kind(id);
		for (size_t i = 0; i < out.names.size(); ++i)
			if (out.names[i] == id && out.kinds[i] == kind) {
				slot = static_cast<uint8_t>(i);
				return true;
			}
		if (out.names.size() >= kMaxNames)
			return false;
		out.names.push_back(id);
		out.kinds.push_back(kind);
		slot = static_cast<uint8_t>(out.names.size() - 1);
		return true;
	}

	// Behind an argument: 1 when ')' ends the list, 0 when ',' comes before
	// the next one (either taken), -1 for anything else.
	int arg_end()
	{
		if (ip.peek() == ')') {
			++ip.fPos;
			return 1;
		}
		if (ip.peek() != ',')
			return -1;
		++ip.fPos;
		return 0;
	}
	// A statement that calls a built-in: NAME ( ARG, ... ) ; where each
	// argument is a variable alone, a string literal or an integer
	// expression. fPos is left on the semicolon.
	bool call()
	{
		if (ip.peek() != tok::kIdent)
			return false;
		const size_t name = ip.fPos;
		++ip.fPos;
		uint8_t fn;
		if (!name_slot(name, fn, kCallName) || ip.peek() != '(')
			return false;
		++ip.fPos;
		if (ip.peek() == ')') {
			++ip.fPos;
		} else {
			for (;;) {
				ip.peek();
				const size_t at = ip.fPos;
				const unsigned char t = ip.nexttoken();
				bool done = false;
				if (t == tok::kIdent && at < ip.fAux.size() && ip.fAux[at]) {
					// A variable alone: the next token closes the argument.
					size_t q = std::min(ip.fTok.size(), at + ip.fNames[ip.fAux[at] - 1].name.size() + 2);
					while (q < ip.fTok.size() && static_cast<unsigned char>(ip.fTok[q]) == tok::kLine)
						++q;
					if (q < ip.fTok.size() && (ip.fTok[q] == ',' || ip.fTok[q] == ')')) {
						uint8_t slot;
						if (!name_slot(at, slot, kAnyName) || !emit(kArgVar, 0, slot))
							return false;
						done = true;
					}
				} else if (t == tok::kString && at < ip.fAux.size() && ip.fAux[at]) {
					ip.fPos = ip.fStrings[ip.fAux[at] - 1].end;
					if ((ip.peek() != ',' && ip.peek() != ')') || !emit(kArgText, 0, 0, ip.fAux[at] - 1))
						return false;
					done = true;
				}
				if (!done) {
					ip.fPos = at;
					if (!assign() || !emit(kArgInt, types.back(), 0))
						return false;
					types.pop_back();
				}
				const int e = arg_end();
				if (e < 0)
					return false;
				if (e)
					break;
			}
		}
		return ip.peek() == ';' && emit(kCall, 0, fn);
	}
	// A variable and a constant with their operator become one step (the
	// variable read first, as before).
	// Else a binary operator whose right operand is a constant or a
	// variable read just before it takes that operand itself.
	void fuse()
	{
		const size_t n = out.ops.size();
		fast_op f = out.ops[n - 1];
		if (n >= 3 && out.ops[n - 3].code == kPushVar && out.ops[n - 2].code == kPushConst) {
			f.code = kVarConst;
			f.slot = out.ops[n - 3].slot;
			f.value = out.ops[n - 2].value;
			out.ops.resize(n - 3);
		} else if (n >= 3 && (out.ops[n - 2].code == kPushConst || out.ops[n - 2].code == kPushVar)) {
			f.code = out.ops[n - 2].code == kPushConst ? kConstRight : kVarRight;
			f.slot = out.ops[n - 2].slot;
			f.value = out.ops[n - 2].value;
			out.ops.resize(n - 2);
		} else {
			return;
		}
		out.ops.push_back(f);
	}
	// An operand may not be followed by a call or an index.
	bool plain_after() { return ip.peek() != '(' && ip.peek() != '['; }

	bool assign()
	{
		if (++depth > kMaxNesting)
			return false;
		const size_t first = out.ops.size();
		if (!binary())
			return false;
		const unsigned char t = ip.peek();
		if (!is_assign(t)) {
			--depth;
			return true;
		}
		// The target: exactly one variable read.
		if (out.ops.size() != first + 1 || out.ops.back().code != kPushVar)
			return false;
		const uint8_t slot = out.ops.back().slot;
		out.ops.pop_back();
		types.pop_back();
		++ip.fPos;
		if (!assign())
			return false;
		// '=' stores the value's bits whatever the types; the value has the
		// target's type.
		const uint8_t mixed = (type_of(slot) == float_ ? kFloatLeft : 0) | (types.back() == float_ ? kFloatRight : 0);
		if (t != '=' && (mixed & kFloatLeft) && t == tok::kModSet)
			return false;
		if (!emit(kAssign, t, slot, t == '=' ? 0 : mixed, ip.fPos))
			return false;
		types.back() = type_of(slot);
		--depth;
		return true;
	}
	bool binary()
	{
		return unary() && climb(0);
	}
	bool climb(int level)
	{
		for (;;) {
			const unsigned char t = ip.peek();
			const int at = level_of(t);
			if (at < 0 || at < level)
				return true;
			++ip.fPos;
			if (++depth > kMaxNesting || !unary() || !climb(at))
				return false;
			--depth;
			const uint8_t right = types.back();
			types.pop_back();
			const uint8_t left = types.back();
			if (left == int_ && right == int_) {
				if (!emit(kBinary, t, 0, 0, ip.fPos))
					return false;
				fuse();
				continue;
			}
			// A float's %, | and & are errors or keep the left value: the
			// general evaluation does them.
			if (left == float_ && (t == '%' || t == tok::kBar || t == tok::kAmp))
				return false;
			const uint8_t mixed = (left == float_ ? kFloatLeft : 0) | (right == float_ ? kFloatRight : 0);
			if (!emit(kMixed, t, mixed, 0, ip.fPos))
				return false;
			types.back() = left == float_ && !compares(t) ? float_ : int_;
		}
	}
	bool unary()
	{
		ip.peek();
		const size_t at = ip.fPos;
		const unsigned char t = ip.nexttoken();
		switch (t) {
		case '(':
			if (is_type(ip.peek()))
				return cast();
			if (!assign() || ip.peek() != ')')
				return false;
			++ip.fPos;
			return plain_after() && ip.peek() != tok::kInc && ip.peek() != tok::kDec;
		case tok::kInc:
		case tok::kDec: {
			uint8_t slot;
			if (ip.peek() != tok::kIdent)
				return false;
			const size_t name = ip.fPos;
			++ip.fPos;
			if (!name_slot(name, slot) || !plain_after() || ip.peek() == tok::kInc || ip.peek() == tok::kDec)
				return false;
			types.push_back(type_of(slot));
			return emit(kPreStep, t, slot, types.back() == float_);
		}
		case '-':
		case '!':
		case '~':
			if (++depth > kMaxNesting || !unary())
				return false;
			--depth;
			return emit(kUnary, t, 0, types.back() == float_);
		case tok::kIdent: {
			uint8_t slot;
			if (called(at))
				return script_call(at);
			if (!name_slot(at, slot) || !plain_after())
				return false;
			const unsigned char p = ip.peek();
			types.push_back(type_of(slot));
			if (p == tok::kInc || p == tok::kDec) {
				++ip.fPos;
				return emit(kPostStep, p, slot, types.back() == float_);
			}
			return emit(kPushVar, 0, slot);
		}
		case tok::kConst: {
			if (at >= ip.fAux.size() || !ip.fAux[at])
				return false;
			const const_info& c = ip.fConsts[ip.fAux[at] - 1];
			if (c.type != int_ && c.type != float_)
				return false;
			types.push_back(c.type);
			ip.fPos = c.end;
			return plain_after() && ip.peek() != tok::kInc && ip.peek() != tok::kDec && emit(kPushConst, 0, 0, c.value);
		}
		default: return false;
		}
	}
	// Whether the name at at is followed by a call's '('.
	bool called(size_t at) const
	{
		if (at >= ip.fAux.size() || !ip.fAux[at])
			return false;
		size_t q = std::min(ip.fTok.size(), at + ip.fNames[ip.fAux[at] - 1].name.size() + 2);
		while (q < ip.fTok.size() && static_cast<unsigned char>(ip.fTok[q]) == tok::kLine)
			++q;
		return q < ip.fTok.size() && ip.fTok[q] == '(';
	}
	// A call of the script function the name at at names now (of type int
	// or float), its arguments number expressions without a call: the only
	// call of the program, after which only plain assignments of its value
	// may follow (see compile_fast).
	bool script_call(size_t at)
	{
		const uint32_t id = ip.fAux[at] - 1;
		const int s = ip.own_symbol(sp, id);
		if (s < 0 || ip.fNames[id].host)
			return false;
		const symbol& y = ip.fSyms[static_cast<size_t>(s)];
		int64_t fn = 0, def = 0;
		const unsigned char* p = ip.fSpace->fixed_bytes(y.storage, 8);
		if (y.size != 0 || y.ind != 0 || (y.type != int_ && y.type != float_) || !p)
			return false;
		memcpy(&fn, p, 8);
		if (!ip.fSpace->object(fn, kFunctionObject, def) || def < 0)
			return false;
		for (const fast_op& op : out.ops)
			if (op.code == kScriptEnter)
				return false;
		const uint8_t type = y.type;
		uint8_t slot;
		if (!name_slot(at, slot, kScriptName) || ip.peek() != '(' || !emit(kScriptEnter, 0, slot))
			return false;
		out.scriptType = type;
		++ip.fPos;
		int64_t args = 0;
		if (ip.peek() == ')') {
			++ip.fPos;
		} else {
			for (;;) {
				if (!assign())
					return false;
				types.pop_back();
				++args;
				const int e = arg_end();
				if (e < 0)
					return false;
				if (e)
					break;
			}
		}
		types.push_back(type);
		return plain_after() && ip.peek() != tok::kInc && ip.peek() != tok::kDec && emit(kScriptCall, 0, slot, args, ip.fPos);
	}
	// A cast to int or float (its '(' taken) of the operand behind it: a
	// float cut to an int, an int made a float, any other value as it is.
	bool cast()
	{
		const unsigned char ty = ip.nexttoken();
		if ((ty != tok::kInt && ty != tok::kFloat) || ip.peek() != ')')
			return false;
		++ip.fPos;
		if (++depth > kMaxNesting || !unary())
			return false;
		--depth;
		const uint8_t to = ty == tok::kInt ? int_ : float_;
		if (types.back() == to)
			return true;
		types.back() = to;
		return emit(kConvert, ty, 0);
	}
};

bool cinterpreter::compile_fast(size_t sp, fast_expr& out)
{
	static_assert(fast_expr::kNames == kMaxNames);
	const size_t start = fPos;
	fast_compiler c{*this, sp, out, 0, {}};
	bool ok = c.assign();
	if (ok) {
		out.type = c.types.back();
	} else {
		out = fast_expr();
		fPos = start;
		fast_compiler d{*this, sp, out, 0, {}};
		ok = d.call();
	}
	out.end = fPos;
	fPos = start;
	out.usable = ok && !out.ops.empty();
	// After a script function's call only its value is stored (by the
	// variables' storage, looked up before the call): nothing the call may
	// have moved is read.
	bool called = false, script = false, builtin = false;
	for (const fast_op& op : out.ops) {
		if (called && (op.code != kAssign || op.oper != '='))
			out.usable = false;
		called = called || op.code == kScriptCall;
		script = script || op.code == kScriptEnter;
		builtin = builtin || op.code == kCall;
	}
	if (script && builtin)
		out.usable = false;
	out.builtinCall = out.usable && out.ops.back().code == kCall;
	if (out.builtinCall)
		out.calleeName = fNames[out.names[out.ops.back().slot]].name;
	for (const fast_op& op : out.ops) {
		out.args += op.code == kArgInt || op.code == kArgVar || op.code == kArgText;
		out.calls = out.calls || op.code == kCall || op.code == kScriptEnter;
	}
	out.storage.assign(out.names.size(), 0);
	out.bytes.assign(out.names.size(), nullptr);
	return out.usable;
}

bool cinterpreter::check_fast_names(size_t sp, fast_expr& f)
{
	f.checkedSymbols = 0;
	// The bytes of a storage found at an earlier check are still its bytes
	// while no entry has ended since, or while its entry lives.
	if (f.ended != fSpace->ended()) {
		for (int64_t& s : f.storage)
			if (s && !fSpace->lives(s))
				s = 0;
		f.ended = fSpace->ended();
	}
	unsigned char** vars = f.vars;
	bool* byteVar = f.byteVar;
	uint8_t* argTypes = f.argTypes;
	const size_t names = f.names.size();
	for (size_t i = 0; i < names; ++i) {
		const int s = lookup_symbol(sp, f.names[i]);
		if (s == -1)
			return false;
		const symbol& sy = sym(s);
		if (f.kinds[i] == kScriptName) {
			// The script function the name holds now, of the call's type.
			int64_t fn = 0, def = 0;
			unsigned char* p = fSpace->fixed_bytes(sy.storage, 8);
			if (fNames[f.names[i]].host || sy.size != 0 || sy.ind != 0 || sy.type != f.scriptType || !p)
				return false;
			memcpy(&fn, p, 8);
			if (!fSpace->object(fn, kFunctionObject, def) || def < 0)
				return false;
			vars[i] = p;
			f.scriptSlot = static_cast<uint8_t>(i);
			f.scriptFn = fn;
			f.scriptDef = def;
			continue;
		}
		if (f.kinds[i] != kIntName && f.kinds[i] != kFloatName) {
			if (fNames[f.names[i]].host || (sy.size != 0 && sy.size != 1 && sy.size != 8))
				return false;
			if (f.kinds[i] == kAnyName) {
				// A call's argument read as the general evaluation reads a
				// variable: a char alone as its byte, anything else as 8.
				byteVar[i] = sy.size == 1 && sy.ind == 0;
				argTypes[i] = sy.type;
				if (sy.storage != f.storage[i]) {
					unsigned char* p = fSpace->fixed_bytes(sy.storage, byteVar[i] ? 1 : 8);
					if (!p)
						return false;  // the general evaluation reads it
					f.storage[i] = sy.storage;
					f.bytes[i] = p;
				}
				vars[i] = f.bytes[i];
			} else {
				// The function value of the name (its slot can be assigned):
				// the built-in it names.
				int64_t fn = 0, def = 0;
				unsigned char* p = fSpace->fixed_bytes(sy.storage, 8);
				if (!p)
					return false;
				memcpy(&fn, p, 8);
				if (!fSpace->object(fn, kFunctionObject, def) || def >= 0)
					return false;
				vars[i] = p;
				f.calleeSlot = static_cast<uint8_t>(i);
				f.callee = fn;
				f.calleeRow = static_cast<size_t>(-def - 1);
			}
			continue;
		}
		// (a symbol may have the storage an ended one had: its fields count)
		const uint8_t type = f.kinds[i] == kFloatName ? float_ : int_;
		if (sy.size != 8 || sy.ind != 0 || sy.type != type || fNames[f.names[i]].host)
			return false;
		if (sy.storage != f.storage[i]) {
			unsigned char* p = fSpace->fixed_bytes(sy.storage, 8);
			if (!p)
				return false;
			f.storage[i] = sy.storage;
			f.bytes[i] = p;
		}
		vars[i] = f.bytes[i];
	}
	// (a program calls one function at most: a built-in or a script function)
	f.watchSlot = f.calleeSlot != fast_expr::kNoCallee ? f.calleeSlot : f.scriptSlot;
	f.watchFn = f.calleeSlot != fast_expr::kNoCallee ? f.callee : f.scriptFn;
	f.checkedSymbols = fSymbolChanges;
	f.checkedTop = symbols_top();
	f.checkedEnded = fSpace->ended();
	f.checkedScope = sp;
	return true;
}

inline bool cinterpreter::fast_names_hold(size_t sp, fast_expr& f)
{
	// Every name what the program needs now, before anything runs: a plain
	// variable of its type, a variable (any type but a host global), a
	// built-in; checked again when the symbols, the scope or the space's
	// entries changed since the latest check, or the callee's slot holds
	// another function.
	bool checked = f.checkedSymbols == fSymbolChanges && f.checkedTop == symbols_top() &&
		f.checkedEnded == fSpace->ended() && f.checkedScope == sp;
	if (checked && f.watchSlot != fast_expr::kNoCallee) {
		int64_t fn;
		memcpy(&fn, f.vars[f.watchSlot], 8);
		checked = fn == f.watchFn;
	}
	return checked || check_fast_names(sp, f);
}

bool cinterpreter::fast_skip(size_t sp)
{
	if (fPos >= fFastAt.size() || !fFastAt[fPos])
		return false;
	fast_expr& f = fFast[fFastAt[fPos] - 1];
	if (!f.usable || !fast_names_hold(sp, f))
		return false;
	fPos = f.end;
	return true;
}

int64_t cinterpreter::fast_builtin(const fast_expr& f, std::vector<int64_t>& values, std::vector<uint8_t>& types)
{
	const size_t owned = fOwned.size();
	if (fUsed + 8 * values.size() > fScriptMax)
		error(MEMERR);
	if (!fCheckOnly) {
		const uint8_t savedOverride = fReturnOverride;
		fReturnOverride = 255;
		// (no code a built-in can reach adds programs: f stays)
		callargs a(*this, values, types, f.calleeName);
		const INTRINSIC& r = fRows[f.calleeRow];
		frtn = static_cast<int>(values.size()) < r.minArgs ? r.tooFew : r.fn(*this, a);
		fReturnOverride = savedOverride;
	} else {
		frtn = 0;
	}
	if (fOwned.size() > owned)
		release_to(fSyms.size(), owned);
	return frtn;
}

int64_t cinterpreter::fast_script_call(int64_t def, const int64_t* args, size_t count)
{
	// As pfunction, the argument slots counted; the arguments are read
	// where they are (the parameters hold them before the body runs).
	const size_t owned = fOwned.size();
	if (fUsed + 8 * count > fScriptMax)
		error(MEMERR);
	call_script(def, args, count);
	release_to(fSyms.size(), owned);
	return frtn;
}

namespace {

// The levels of the general evaluation's depth a program took (as
// depth_guard takes one), given back at its end.
struct levels_held {
	int& depth;
	int n = 0;
	~levels_held() { depth -= n; }
};

}  // namespace

void cinterpreter::add_fast(size_t sp)
{
	fast_expr f;
	compile_fast(sp, f);
	f.at = fPos;
	fFast.push_back(std::move(f));
	fFastAt[fPos] = static_cast<uint32_t>(fFast.size());
}

bool cinterpreter::fast_expression(size_t sp, int64_t& value, uint8_t* type)
{
	if (fFastAt.size() < fTok.size())
		size_positions(fFastAt, fTok.size());
	if (fPos >= fTok.size())
		return false;
	if (!fFastAt[fPos])
		add_fast(sp);
	// A script function's call may add programs (fFast moves; the ops stay
	// where they are) and evaluate this one again in another scope: what
	// the rest needs is read before.
	fast_expr& f = fFast[fFastAt[fPos] - 1];
	if (!f.usable || (type && f.builtinCall) || !fast_names_hold(sp, f))
		return false;
	if (type)
		*type = f.type;
	if (f.calls)
		run_fast<true>(f, value);
	else
		run_fast<false>(f, value);
	return true;
}

template <bool Calls>
void cinterpreter::run_fast(fast_expr& f, int64_t& value)
{
	unsigned char* const* vars = f.vars;
	const bool* byteVar = f.byteVar;
	const uint8_t* argTypes = f.argTypes;
	const fast_op* const ops = f.ops.data();
	const size_t count = f.ops.size();
	const size_t end = f.end;
	const size_t names = f.names.size();
	const int64_t* const storage = f.storage.data();
	unsigned char* const* const bytesOf = f.bytes.data();
	// A built-in's call counts its step and holds its argument lists (those
	// of its depth, as a call of the general evaluation) before its
	// arguments run; a script function's call at kScriptEnter.
	const bool isCall = Calls && ops[count - 1].code == kCall;
	levels_held levels{fDepth};
	auto take_level = [&]() {
		if (++fDepth > fMaxDepth)
			error(MEMERR, "nesting too deep");
		++levels.n;
	};
	std::vector<int64_t>* values = nullptr;
	std::vector<uint8_t>* types = nullptr;
	int64_t* argValue = nullptr;
	uint8_t* argType = nullptr;
	if (isCall) {
		take_level();
		count_step();
		if (fArgLists.size() <= fArgDepth)
			fArgLists.emplace_back();
		values = &fArgLists[fArgDepth].values;
		types = &fArgLists[fArgDepth].types;
		values->resize(f.args);
		types->resize(f.args);
		argValue = values->data();
		argType = types->data();
		++fArgDepth;
	}
	struct depth_hold {
		size_t* depth;
		~depth_hold()
		{
			if (depth)
				--*depth;
		}
	} hold{isCall ? &fArgDepth : nullptr};
	auto load = [&](uint8_t slot) {
		int64_t v;
		memcpy(&v, vars[slot], 8);
		return v;
	};
	auto put = [&](uint8_t slot, int64_t v) { memcpy(vars[slot], &v, 8); };
	int64_t stack[kMaxOps];
	int64_t held[fast_expr::kNames];  // the variables' storage, kept over a script function's call
	unsigned char* heldBytes[fast_expr::kNames];  // and their bytes (an assigned one's: its 8)
	uint64_t heldEnded = 0;  // the space's ended entries before the call
	bool called = false;
	size_t n = 0;
	for (size_t k = 0; k < count; ++k) {
		const fast_op& op = ops[k];
		switch (op.code) {
		case kPushConst: stack[n++] = op.value; break;
		case kPushVar: stack[n++] = load(op.slot); break;
		case kVarConst: {
			int64_t& a = stack[n++];
			if (!int_binary(op.oper, load(op.slot), op.value, a)) {
				fPos = op.pos;
				error(DIVIDEERR);
			}
			break;
		}
		case kBinary: {
			const int64_t b = stack[--n];
			int64_t& a = stack[n - 1];
			if (!int_binary(op.oper, a, b, a)) {
				fPos = op.pos;
				error(DIVIDEERR);
			}
			break;
		}
		case kConstRight:
		case kVarRight: {
			int64_t& a = stack[n - 1];
			if (!int_binary(op.oper, a, op.code == kConstRight ? op.value : load(op.slot), a)) {
				fPos = op.pos;
				error(DIVIDEERR);
			}
			break;
		}
		case kMixed: {
			const int64_t b = stack[--n];
			int64_t& a = stack[n - 1];
			if (!mixed_binary(op.oper, op.slot, a, b, a)) {
				fPos = op.pos;
				error(DIVIDEERR);
			}
			break;
		}
		case kUnary: {
			int64_t& a = stack[n - 1];
			if (op.value)
				a = op.oper == '!' ? fbits(ffrom(a) == 0.0f ? 1.0f : 0.0f) : op.oper == '~' ? ~a : (a ^ 0x80000000LL);
			else
				a = op.oper == '!' ? (a == 0) : op.oper == '~' ? ~a : static_cast<int64_t>(0 - static_cast<uint64_t>(a));
			break;
		}
		case kConvert: {
			int64_t& a = stack[n - 1];
			a = op.oper == tok::kInt ? float_to_int(ffrom(a)) : fbits(static_cast<float>(a));
			break;
		}
		case kPreStep:
		case kPostStep: {
			const int64_t old = load(op.slot);
			const bool up = op.oper == tok::kInc;
			const int64_t now = op.value ? fbits(ffrom(old) + (up ? 1.0f : -1.0f))
				: static_cast<int64_t>(static_cast<uint64_t>(old) + (up ? 1 : static_cast<uint64_t>(-1)));
			put(op.slot, now);
			stack[n++] = op.code == kPreStep ? now : old;
			break;
		}
		case kAssign: {
			int64_t& r = stack[n - 1];
			if (Calls && called) {
				// (the call may have ended it: its bytes are where they
				// were while it lives)
				if (fSpace->ended() == heldEnded || fSpace->lives(held[op.slot]))
					memcpy(heldBytes[op.slot], &r, 8);
				else
					store8(held[op.slot], r);
				break;
			}
			if (op.oper == '=') {
				put(op.slot, r);
				break;
			}
			const unsigned char oper = assigned_operator(op.oper);
			int64_t v;
			if (!(op.value ? mixed_binary(oper, static_cast<uint8_t>(op.value), load(op.slot), r, v)
					: int_binary(oper, load(op.slot), r, v))) {
				fPos = op.pos;
				error(DIVIDEERR);
			}
			put(op.slot, v);
			r = v;
			break;
		}
		default:
			if constexpr (Calls) {
				switch (op.code) {
				case kArgInt:
					*argValue++ = stack[--n];
					*argType++ = op.oper;
					break;
				case kArgVar: {
					*argValue++ = byteVar[op.slot] ? static_cast<signed char>(*vars[op.slot]) : load(op.slot);
					*argType++ = argTypes[op.slot];
					break;
				}
				case kArgText: {
					string_info& si = fStrings[static_cast<size_t>(op.value)];
					if (!si.handle)
						make_literal(si);
					*argValue++ = si.handle;
					*argType++ = char_;
					break;
				}
				case kCall: stack[n++] = fast_builtin(f, *values, *types); break;
				case kScriptEnter:
					// The general evaluation's depth for the call's levels, and its step.
					take_level();
					take_level();
					count_step();
					break;
				case kScriptCall: {
					const auto args = static_cast<size_t>(op.value);
					for (size_t i = 0; i < names; ++i) {
						held[i] = storage[i];
						heldBytes[i] = bytesOf[i];
					}
					heldEnded = fSpace->ended();
					const int64_t def = f.scriptDef;
					called = true;
					n -= args;
					stack[n] = fast_script_call(def, stack + n, args);
					++n;
					break;
				}
				default: break;
				}
			}
			break;
		}
	}
	value = n ? stack[n - 1] : 0;
	fPos = end;
}

}  // namespace script
