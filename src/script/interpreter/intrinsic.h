#pragma once
// The rows of the script's built-in tables: the type codes of values, a
// built-in's signature, a table row, and the arguments of one built-in call
// (callargs). A module that lists built-ins or implements them through
// callargs alone includes this; code that reaches into a run (its globals,
// registration records, own results, the script space) includes
// cinterpreter.h.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// Type codes of values.
enum valtype : uint8_t { int_ = 0, float_ = 1, char_ = 2, string_ = 3, cstring_ = 4, none_ = 255 };

class cinterpreter;
class callargs;

// A built-in: its arguments only through args; its result one slot.
typedef int64_t (*builtin_fn)(cinterpreter& ip, callargs& args);

// One row of a built-in table: name, function, result type, and the fewest
// arguments the built-in reads with the answer a call with fewer gets. The
// interpreter checks the count before the call: with fewer arguments the
// function is not called and the call answers tooFew (a float row's answer
// is a float slot: script::float_slot). Rows with minArgs 0 are always called.
struct INTRINSIC {
	const char* name;
	builtin_fn fn;
	uint8_t type;
	uint8_t minArgs = 0;
	int64_t tooFew = 0;
};

// One module's built-in table.
struct rowtable {
	const INTRINSIC* rows;
	size_t count;
};

// The bits of a single float as a value slot (a float result, a float row's
// answer for too few arguments).
constexpr int64_t float_slot(float f) { return static_cast<int64_t>(std::bit_cast<uint32_t>(f)); }

// The arguments of one built-in call, bounded by their count: a missing
// argument reads as 0 and type none.
//
// Conversions, one rule for every built-in: an integer read of a float
// argument converts as the interpreter converts a float assigned to an int
// (cut toward zero, NaN 0, beyond the range the nearest end); a float read of
// an integer argument widens it. Texts are read from character buffers and
// String objects; any other value is no text. Out-arguments (pointers to
// script variables) take the value converted to the variable's own type.
class callargs {
public:
	callargs(cinterpreter& ip, const std::vector<int64_t>& values, const std::vector<uint8_t>& types,
		const std::string& name)
		: fIp(ip), fValues(values), fTypes(types), fName(name)
	{
	}
	int count() const { return static_cast<int>(fValues.size()); }
	bool has(int i) const { return i >= 0 && i < count(); }
	int64_t value(int i) const { return has(i) ? fValues[static_cast<size_t>(i)] : 0; }
	uint8_t type(int i) const { return has(i) ? fTypes[static_cast<size_t>(i)] : uint8_t{none_}; }

	// --- reading arguments ---
	// Argument i as an integer (the rule above); def when missing.
	int64_t integer(int i, int64_t def = 0) const;
	// Argument i as a float (the rule above); def when missing.
	float number(int i, float def = 0.0f) const;
	// The raw float bits of argument i, whatever its type.
	float real(int i) const;
	// The text of argument i (a character buffer or a String object); false
	// for 0, a float, or a value that names no text.
	bool text(int i, std::string& out) const;
	// The same text in place, without a copy: valid until the script's
	// memory or that String changes (read it before writing anything).
	bool text_view(int i, std::string_view& out) const;
	// The text of argument i; def when it is missing, no text or empty.
	std::string str(int i, const char* def = "") const;
	// The tracked object of that kind argument i names; null ("missing") for
	// another kind, an ended entry or a plain number.
	void* object(int i, int objectKind) const;
	template <class T>
	T* object(int i, int objectKind) const
	{
		return static_cast<T*>(object(i, objectKind));
	}
	// The object of a typed registration of that exact type name argument i
	// names; null otherwise.
	void* typed_object(int i, const std::string& typeID) const;

	// --- writing out-arguments ---
	// Writes s into the character buffer argument i names, as much as fits
	// (cut at a UTF-8 character boundary, terminator kept; a cut is logged);
	// a String argument takes all of it. The bytes written, -1 for no buffer.
	int64_t write_text(int i, const std::string& s) const;
	// Stores v into the variable argument i points to (a float variable
	// gets it as a float); false for a missing, null or invalid address.
	bool put_int(int i, int64_t v) const;
	// Stores f into the variable argument i points to as a float (a variable
	// declared int gets it cut as the rule above says).
	bool put_real(int i, double f) const;
	// Reads the variable argument i points to as an integer (a float
	// variable's value cut as the rule above); false for a missing, null or
	// invalid address.
	bool get_int(int i, int64_t& v) const;

	// --- results ---
	// The slot of a float result.
	static int64_t real_result(double f) { return float_slot(static_cast<float>(f)); }
	// A text result held by the built-in until its next call
	// (cinterpreter::own_result).
	int64_t text_result(const std::string& s) const;

	const std::string& name() const { return fName; }
	cinterpreter& interpreter() const { return fIp; }

private:
	bool put_slot(int i, int64_t asInt, float asFloat, bool isFloat) const;

	cinterpreter& fIp;
	const std::vector<int64_t>& fValues;
	const std::vector<uint8_t>& fTypes;
	const std::string& fName;
};

}  // namespace script
