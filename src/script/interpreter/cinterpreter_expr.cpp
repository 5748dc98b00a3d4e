/*
 * Evaluates expressions straight from the token buffer, advancing fPos as it reads, with no tree
 * built in between. Control runs from assign through binary to unary, variable and primary, and
 * climb then folds in the operators that follow an operand. Results travel in an env: while adr is
 * set, value is a location that store can write, and rvalue turns it into a plain value, so
 * operands are loaded before apply combines them. Floats travel as their bit pattern in value.
 * While skipping is set, tokens are still consumed so that fPos ends in the right place, but
 * stores and calls are left out.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/scriptvalues.h"

// Expressions: the operator levels, operands, and apply.

namespace script {

// ---------------------------------------------------------------- expressions

int64_t cinterpreter::general_expression(size_t sp)
{
	env e;
	expression(sp, e);
	rvalue(e);
	return e.value;
}

void cinterpreter::expression(size_t sp, env& e)
{
	assign(sp, e);
}

// Computed text in tmp takes precedence over value, which may still refer to the old operand. A
// cstring_ handle without an object reads as empty text.
std::string cinterpreter::operand_text(env& e)
{
	if (e.hasTmp)
		return e.tmp;
	if (e.type == cstring_) {
		const std::string* s = string_object(e.value);
		return s ? *s : std::string();
	}
	return text_at(e.value);
}

// Calls itself for the right side, so a = b = 3 stores into b first and then hands 3 on to a. The
// left env must still be a location when the right side has been read.
void cinterpreter::assign(size_t sp, env& e)
{
	depth_guard g(*this);
	binary(0, sp, e);
	const unsigned char t = peek();
	if (t != '=' && t != tok::kAddSet && t != tok::kSubSet && t != tok::kMulSet && t != tok::kDivSet && t != tok::kModSet)
		return;
	++fPos;
	env r;
	assign(sp, r);
	rvalue(r);
	if (t == '=') {
		if (skipping)
			return;
		if (r.hasTmp || e.type == cstring_) {
			// Between two string variables only the handle is stored, so both then refer to the
			// same object. Computed text takes the path below and is copied into the object the
			// target already has.
			if (e.type == cstring_ && r.type == cstring_ && !r.hasTmp) {
				store(e, r.value);
				e.value = r.value;
				e.adr = 0;
				return;
			}
			const std::string text = r.hasTmp ? r.tmp : (r.value ? (r.type == cstring_ ? operand_text(r) : text_at(r.value)) : std::string());
			// The handle or buffer address is loaded in a copy because e is still needed for its
			// type and for the name in the error message.
			env target = e;
			rvalue(target);
			if (e.type == cstring_) {
				if (std::string* s = string_object(target.value))
					*s = text;
			} else if (target.value != 0) {
				// The negative result must be ruled out before the cast to size_t, which would
				// turn it into a huge size. The extra byte is the terminating zero: "abc" needs
				// room for 4. A target address of 0 skips the copy, yet the expression still
				// yields the text.
				const int64_t room = fSpace->room(target.value);
				if (room < 0)
					error(POINTERERR, "no script buffer at this address");
				if (static_cast<size_t>(room) < text.size() + 1)
					error(STRINGTOOLONG, symname(e));
				memcpy(fSpace->resolve(target.value, text.size() + 1), text.c_str(), text.size() + 1);
			}
			e = target;
			e.hasTmp = true;
			e.tmp = text;
			return;
		}
		store(e, r.value);
		e.value = r.value;
		e.adr = 0;
		return;
	}
	if (skipping)
		return;
	if (e.ind > 0) {
		if (t == tok::kMulSet || t == tok::kDivSet || t == tok::kModSet)
			error(POINTERERR, std::string("Operator ") + oper2str(t) + " not allowed for addresses");
		// Steps are 1 byte for a first-level character pointer and 8 otherwise. An address of 1000
		// with += 3 on 8-byte elements becomes 1024, and -= 3 gives 976. The sum is done unsigned
		// so that it wraps instead of overflowing.
		const int64_t elem = e.ind == 1 && (e.type == char_ || e.type == string_) ? 1 : 8;
		int64_t n = r.type == float_ ? float_to_int(ffrom(r.value)) : r.value;
		if (r.type == char_ || r.type == string_)
			n = 0;
		env cur = e;
		rvalue(cur);
		const int64_t v = static_cast<int64_t>(static_cast<uint64_t>(cur.value) +
			(t == tok::kAddSet ? 1 : static_cast<uint64_t>(-1)) * static_cast<uint64_t>(n) * static_cast<uint64_t>(elem));
		store(e, v);
		e.value = v;
		e.adr = 0;
		return;
	}
	if ((t == tok::kDivSet || t == tok::kModSet) && r.value == 0)
		error(DIVIDEERR);
	const int op = t == tok::kAddSet ? '+' : t == tok::kSubSet ? '-' : t == tok::kMulSet ? '*' : t == tok::kDivSet ? '/' : '%';
	// e is still a location here, so apply writes the result back to the variable; the rvalue
	// after it then loads that result for an enclosing expression.
	apply(op, e, r);
	rvalue(e);
}

namespace {

// The level of each binary operator token, from the loosest: ||, &&, == !=,
// < > <= >=, + - |, * / % &; -1 for every other token.
struct operator_levels {
	int8_t level[256];
	constexpr operator_levels() : level{}
	{
		// Zero is a real level, so the rest must be -1; otherwise climb would take a closing
		// bracket for the loosest operator.
		for (auto& l : level)
			l = -1;
		// A token's level is the index of its string, so '*' gets 5. Plain '|' and '&' are the
		// logical operators here; the bitwise ones have token values of their own in levels 4 and
		// 5.
		const char* const ops[] = {"|", "&", "EN", "<>LG", "+-H", "*/%@"};
		for (int8_t n = 0; n < 6; ++n)
			for (const char* o = ops[n]; *o; ++o)
				level[static_cast<unsigned char>(*o)] = n;
	}
};
constexpr operator_levels kLevels;

}  // namespace

void cinterpreter::binary(int level, size_t sp, env& e)
{
	depth_guard g(*this);  // the levels of one operand count once
	unary(sp, e);
	climb(level, sp, e);
}

// Takes operators of at least the given level and stops at a looser one. With 10 - 4 - 3, the
// inner call at level 4 first computes 4 - 3 = 1, so the result is 9; in 2 * 3 + 4 the inner call
// at level 5 leaves the plus alone, and the outer loop computes 6 + 4.
void cinterpreter::climb(int level, size_t sp, env& e)
{
	for (;;) {
		const unsigned char t = peek();
		const int at = kLevels.level[t];
		if (at < level)
			return;
		++fPos;
		depth_guard g(*this);
		// The left side is loaded before the right one runs, so an assignment on the right does
		// not change it. The right side is evaluated for || and && as well.
		rvalue(e);
		env r;
		unary(sp, r);
		climb(at, sp, r);  // the right operand takes the operators of its level too: every operator groups to the right
		rvalue(r);
		if (at == 4)
			plus(t, e, r);
		else if (at == 5 && !skipping && (t == '/' || t == '%') && r.value == 0)
			error(DIVIDEERR);
		else
			apply(t, e, r);
	}
}

// Handles pointer arithmetic and leaves the rest to apply. The scale comes from the left operand
// alone.
void cinterpreter::plus(unsigned char t, env& e, env& r)
{
	if (skipping)
		return;
	const int64_t scale = (e.ind == 1 && e.size == 8) || e.ind > 1 ? 8 : 1;
	if (t == '+' && scale == 8) {
		e.value = static_cast<int64_t>(static_cast<uint64_t>(e.value) + 8 * static_cast<uint64_t>(r.value));
		return;
	}
	if (t == '-' && e.ind > 0 && r.ind > 0) {
		if (e.ind != r.ind)
			error(POINTERERR);
		// Yields the distance in elements as a plain int: 1040 - 1000 with 8-byte elements is 5.
		e.value = static_cast<int64_t>(static_cast<uint64_t>(e.value) - static_cast<uint64_t>(r.value)) / scale;
		e.size = 8;
		e.ind = 0;
		e.type = int_;
		return;
	}
	if (t == '-' && scale == 8) {
		e.value = static_cast<int64_t>(static_cast<uint64_t>(e.value) - 8 * static_cast<uint64_t>(r.value));
		return;
	}
	apply(t, e, r);
}

// Writes the new value through e but leaves e a location, so prefix ++ yields the new value once
// loaded, while the postfix form keeps a copy loaded beforehand.
void cinterpreter::step(env& e, bool up)
{
	env cur = e;
	rvalue(cur);
	if (skipping)
		return;
	int64_t v;
	if (e.type == float_ && e.ind == 0)
		v = fbits(ffrom(cur.value) + (up ? 1.0f : -1.0f));
	else {
		const int64_t s = (e.ind == 1 && e.size == 8) || e.ind > 1 ? 8 : 1;
		v = static_cast<int64_t>(static_cast<uint64_t>(cur.value) + static_cast<uint64_t>(up ? s : -s));
	}
	store(e, v);
}

void cinterpreter::unary(size_t sp, env& e)
{
	depth_guard g(*this);
	const size_t at = fPos;
	const unsigned char t = nexttoken();
	// A bracket counts as a cast only if a type token follows; otherwise fPos is set back below
	// and primary reads it as a grouped expression. Stars in the cast are consumed without effect,
	// and only conversions between int and float change the operand.
	if (t == '(' && is_type(peek())) {
		const unsigned char ty = nexttoken();
		while (iftoken('*'))
			;
		needtoken(')');
		unary(sp, e);
		rvalue(e);
		if (skipping)
			return;
		if (ty == tok::kInt && e.type == float_ && e.ind == 0) {
			e.value = float_to_int(ffrom(e.value));
			e.type = int_;
		} else if (ty == tok::kFloat && e.type == int_ && e.ind == 0) {
			e.value = fbits(static_cast<float>(e.value));
			e.type = float_;
		}
		return;
	}
	switch (t) {
	case tok::kInc:
	case tok::kDec:
		unary(sp, e);
		if (!e.adr && !skipping)
			error(SYNTAX);
		step(e, t == tok::kInc);
		return;
	case '!':
	case '~':
	case '-':
		unary(sp, e);
		rvalue(e);
		if (!skipping) {
			// A float stays a float: ! gives 1.0 or 0.0, and minus flips the sign bit. Integers
			// are negated unsigned, so the lowest value wraps to itself.
			if (t == '!')
				e.value = e.type == float_ ? fbits(ffrom(e.value) == 0.0f ? 1.0f : 0.0f) : e.value == 0;
			else if (t == '~')
				e.value = ~e.value;
			else
				e.value = e.type == float_ ? (e.value ^ 0x80000000LL) : static_cast<int64_t>(0 - static_cast<uint64_t>(e.value));
		}
		e.size = 8;
		e.ind = 0;
		return;
	case '*':
		unary(sp, e);
		rvalue(e);
		if (skipping)
			return;
		if (e.ind == 0)
			error(POINTERERR);
		// The loaded pointer becomes the location of what it points to, which makes *p assignable.
		// ind is known to be above zero here, so it cannot wrap.
		e.ind = static_cast<uint8_t>(e.ind - 1);
		if (e.size == 1)
			e.size = e.ind > 0 ? 8 : 1;
		else if (e.size != 8)
			error(SYNTAX);
		e.adr = 1;
		return;
	case tok::kAmp:
		unary(sp, e);
		if (skipping)
			return;
		if (!e.adr)
			error(SYNTAX);
		// The mark is set only while value is still the symbol's own storage, not after indexing
		// has moved it elsewhere. Clearing adr afterwards makes the location itself the value.
		if (e.sym != -1 && sym(e.sym).storage == e.value)
			sym(e.sym).addressed = true;
		e.adr = 0;
		e.size = 8;
		e.ind = 0;
		return;
	default:
		break;
	}
	fPos = at;
	variable(sp, e);
	const unsigned char p = peek();
	if (p == tok::kInc || p == tok::kDec) {
		++fPos;
		if (!e.adr && !skipping)
			error(SYNTAX);
		// The old value must be loaded before step overwrites it: with i at 5, i++ yields 5 and
		// leaves 6.
		env old = e;
		rvalue(old);
		step(e, p == tok::kInc);
		e = old;
	}
}

void cinterpreter::variable(size_t sp, env& e)
{
	const size_t at = fPos;
	primary(sp, e);
	if (peek() == '(') {
		std::string_view name;
		if (static_cast<unsigned char>(fTok[at < fTok.size() ? at : 0]) == tok::kIdent || peek() == '(') {
			// The callee's name is the zero-terminated text behind its identifier token, after any
			// line tokens. The view points into fTok and holds only while that buffer is
			// unchanged. A callee that starts with something else, such as a bracket, gets an
			// empty name.
			size_t p = at;
			while (p < fTok.size() && static_cast<unsigned char>(fTok[p]) == tok::kLine)
				++p;
			if (p < fTok.size() && static_cast<unsigned char>(fTok[p]) == tok::kIdent)
				name = fTok.c_str() + p + 1;
		}
		if (skipping) {
			// Arguments are passed over by bracket matching alone, and the placeholder result is
			// nonzero.
			skippair('(', ')');
			e.reset();
			e.value = 1;
			return;
		}
		env f = e;
		rvalue(f);
		// 255 means that no result type was reported. Values from 128 up fall back to the type of
		// the callee's symbol, which is why the callee is loaded in a copy and not in e.
		uint8_t type = 255;
		const int64_t v = pfunction(f.value, sp, name, type);
		const uint8_t declared = e.type;
		e.reset();
		e.value = v;
		e.size = 8;
		e.type = type < 128 ? type : declared;
		return;
	}
	if (peek() == '[') {
		++fPos;
		// The index runs before the base is loaded, so a change it makes to the base pointer takes
		// effect.
		const int64_t i = expression(sp);
		needtoken(']');
		rvalue(e);
		if (skipping)
			return;
		if (e.ind == 0 || (e.size != 1 && e.size != 8))
			error(SYNTAX);
		e.ind = static_cast<uint8_t>(e.ind - 1);
		// Element size is settled after one level of indirection is removed: from base 1000, index
		// 3 gives 1024 for 8-byte elements and 1003 for single characters.
		const int64_t elem = e.size == 8 ? 8 : (e.ind > 0 ? 8 : 1);
		if (e.size == 1 && e.ind > 0)
			e.size = 8;
		e.value = static_cast<int64_t>(static_cast<uint64_t>(e.value) + static_cast<uint64_t>(i) * static_cast<uint64_t>(elem));
		e.adr = 1;
	}
}

void cinterpreter::primary(size_t sp, env& e)
{
	const unsigned char t = nexttoken();
	switch (t) {
	case '(': {
		depth_guard g(*this);
		expression(sp, e);
		needtoken(')');
		return;
	}
	case tok::kConst: {
		const size_t at = fPos - 1;
		// fAux runs parallel to fTok. A nonzero entry is an index plus one into the prepared
		// table, and zero means the text must be parsed here.
		if (at < fAux.size() && fAux[at]) {
			const const_info& c = fConsts[fAux[at] - 1];
			e.reset();
			e.size = 8;
			e.value = c.value;
			e.type = c.type;
			fPos = c.end;
			return;
		}
		const std::string text = take_text();
		e.reset();
		e.size = 8;
		if (text.find('.') != std::string::npos) {
			e.value = fbits(parse_float(text));
			e.type = float_;
		} else {
			e.value = a2x(text);
			e.type = int_;
		}
		return;
	}
	case tok::kIdent: {
		const size_t at = fPos - 1;
		uint32_t id;
		if (at < fAux.size() && fAux[at]) {
			id = fAux[at] - 1;
			// Skips the token byte, the name and its terminating zero: a three-letter name at 10
			// continues at 15. The clamp keeps fPos inside the buffer.
			fPos = std::min(fTok.size(), at + fNames[id].name.size() + 2);
		} else {
			id = name_id(take_view());
		}
		const int s = findsymbol(sp, id);
		// Raised while skipping too, so a name must be declared even in a branch that does not
		// run.
		if (s == -1)
			error(UNDECLARED, fNames[id].name);
		const symbol& sym = this->sym(s);
		e.reset();
		e.value = sym.storage;
		e.size = sym.size;
		e.ind = sym.ind;
		e.type = sym.type;
		e.adr = 1;
		e.sym = s;
		return;
	}
	case tok::kString: {
		const size_t at = fPos;
		if (at - 1 < fAux.size() && fAux[at - 1]) {
			string_info& si = fStrings[fAux[at - 1] - 1];
			// The literal is created when first evaluated and its handle is reused on later
			// passes, so a loop does not create it again.
			if (!skipping && !si.handle)
				make_literal(si);
			e.reset();
			e.value = skipping ? 1 : si.handle;
			e.type = char_;
			e.size = 8;
			fPos = si.end;
			return;
		}
		const std::string text = take_text();
		e.reset();
		e.value = skipping ? 1 : literal(at, text);
		e.type = char_;
		e.size = 8;
		return;
	}
	default:
		// Steps back so that the message names the token that did not fit.
		--fPos;
		error(OUTOFPLACE, token2str(fTok, fPos));
	}
}

// ---------------------------------------------------------------- apply


void cinterpreter::apply(int oper, env& x, env& y)
{
	if (skipping)
		return;
	env cur = x;
	rvalue(cur);
	const int64_t a = cur.value;
	// A location is written through, as compound assignment needs; a loaded operand just has its
	// value replaced.
	auto write = [&](int64_t v) {
		if (x.adr)
			store(x, v);
		else
			x.value = v;
	};
	bool cmp = false;
	switch (x.type) {
	case int_: {
		int64_t b = 0;
		if (y.type == int_)
			b = y.value;
		else if (y.type == float_)
			b = float_to_int(ffrom(y.value));
		else if (y.type == char_ || y.type == string_) {
			// Text counts as its first digit only: "42" gives 4, and text that is empty or starts
			// with anything else gives 0.
			const std::string s = y.hasTmp ? y.tmp : text_at(y.value);
			b = !s.empty() && s[0] >= '0' && s[0] <= '9' ? s[0] - '0' : 0;
		}
		if (oper == tok::kAmp) {
			write(a & y.value);
			return;
		}
		int64_t r;
		bool divide;
		if (int_op(oper, a, b, r, divide)) {
			if (divide)
				error(DIVIDEERR);
			write(r);
		}
		return;
	}
	case float_: {
		const float fa = ffrom(a);
		float fb = 0;
		if (y.type == int_)
			fb = static_cast<float>(y.value);
		else if (y.type == float_)
			fb = ffrom(y.value);
		else if (y.type == char_ || y.type == string_)
			fb = parse_float(y.hasTmp ? y.tmp : text_at(y.value));
		switch (oper) {
		case '+': write(fbits(fa + fb)); return;
		case '-': write(fbits(fa - fb)); return;
		case '*': write(fbits(fa * fb)); return;
		case '/': write(fbits(fa / fb)); return;
		case '%': {
			char b[64];
			snprintf(b, sizeof b, "%.4f", static_cast<double>(fa));
			error(FLOATOPERR, b);
		}
		case tok::kBar: error(FLOATOPERR, "No bitwise OR (|) on floats.");
		case tok::kAmp: return;
		default: break;
		}
		const int64_t r = compare(oper, fa, fb, cmp);
		if (!cmp)
			return;
		write(r);
		// A comparison yields an integer, so the type must change or the result would be read as
		// float bits.
		x.type = int_;
		return;
	}
	case char_:
	case string_: {
		// Joining builds the text in tmp and writes no script memory; assign copies it when it is
		// stored.
		if (oper == tok::kBar && is_text_type(y.type)) {
			const std::string left = x.hasTmp ? x.tmp : text_at(a);
			x.tmp = left + operand_text(y);
			x.hasTmp = true;
			return;
		}
		if (y.type == float_ || (x.type == char_ && !(y.type == int_ || y.type == char_ || y.type == string_)))
			error(STRINGOPERR, x.type == char_ ? "No direct operations for floats on char." : "No direct operations for floats on char*.");
		const bool singleChar = x.adr && x.size == 1 && x.ind == 0;
		if (x.type == char_ && oper == '+' && y.type == int_) {
			// A character changed in place stays within a byte, so 127 + 1 becomes -128. Otherwise
			// the sum keeps its full width, since a may be an address.
			write(singleChar ? static_cast<int64_t>(static_cast<signed char>(a + y.value)) : static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(y.value)));
			return;
		}
		if (x.type == string_ && x.ind > 0) {
			int64_t r;
			bool divide;
			if (oper != tok::kAmp && int_op(oper, a, y.value, r, divide)) {
				if (divide)
					error(DIVIDEERR);
				write(r);
			}
			return;
		}
		// Single bytes: signed for char, unsigned for a character behind a char*.
		const bool sign = x.type == char_;
		// Byte 200 counts as -56 for char_ and as 200 for string_.
		const int64_t ba = sign ? static_cast<signed char>(a) : static_cast<unsigned char>(a);
		const int64_t bb = sign ? static_cast<signed char>(y.value) : static_cast<unsigned char>(y.value);
		int64_t r;
		const int64_t c = compare(oper, ba, bb, cmp);
		if (cmp)
			r = c;
		else {
			switch (oper) {
			case '+': r = ba + bb; break;
			case '-': r = ba - bb; break;
			case '*': r = ba * bb; break;
			case '/':
			case '%':
				// Checked again on the low byte, because a divisor of 256 passes the callers' test
				// for zero but is 0 here.
				if (bb == 0)
					error(DIVIDEERR);
				r = oper == '/' ? ba / bb : ba % bb;
				break;
			case tok::kBar: r = ba | bb; break;
			default: r = ba; break;
			}
			r = sign ? static_cast<signed char>(r) : static_cast<unsigned char>(r);
		}
		// Writes one byte only, so the neighbouring characters stay intact.
		if (singleChar)
			storebyte(x.value, r);
		else
			write(r);
		return;
	}
	case cstring_: {
		if (y.type == float_)
			error(STRINGOPERR, "No direct operations for floats on strings.");
		if (y.type == int_) {
			if (oper == tok::kBar || oper == tok::kAmp)
				error(STRINGOPERR, "Do not use " + oper2str(oper) + " directly for string address.");
			int64_t r;
			bool divide;
			if (int_op(oper, a, y.value, r, divide)) {
				if (divide)
					error(DIVIDEERR);
				write(r);
			}
			return;
		}
		if (oper == tok::kBar) {
			// The text is read through cur, which holds the loaded handle, as x may still be a
			// location.
			const std::string left = x.hasTmp ? x.tmp : operand_text(cur);
			x.tmp = left + operand_text(y);
			x.hasTmp = true;
			return;
		}
		// Compares handles, not characters, so equal texts in two different objects count as
		// different.
		const int64_t c = compare(oper, a, y.value, cmp);
		if (cmp) {
			write(c);
			return;
		}
		error(STRINGOPERR, "Do not use " + oper2str(oper) +
			" directly for strings. Please use appropriate string operations instead.");
	}
	default:
		return;
	}
}

}  // namespace script
