#pragma once
// One script run: the source is tokenized once, the declarations entered,
// and the entry call evaluated by recursive descent over the token buffer.
//
// Every value is one 64-bit slot: ints, single floats in the low 32 bits,
// handles of the script space for texts, buffers, variables and functions
// (see scriptspace.h). Scripts never hold C++ pointers; every load, store,
// index and dereference is checked against its entry and fails with
// POINTERERR, so a forged or stale pointer ends the run cleanly.
//
// Failure: the first error ends the run (stErr set, exit value 1, the error
// handler called and "Scripterror %d at line %d : %s" logged while
// show_errors is set). Nesting of calls, blocks and expressions is bounded
// (MEMERR "nesting too deep"); symbols and stack storage share the budget
// SCRIPTMAX (TABLEOVERFLOW, MEMERR).
//
// Threads: one run at a time. A run evaluates on a thread of its own with a
// large stack while the caller waits, so built-ins run while the calling
// thread is blocked, never beside it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/interpreter/alloctypes.h"
#include "script/interpreter/scriptspace.h"
#include "script/interpreter/tokenizer.h"

namespace script {

// Type codes of values.
enum valtype : uint8_t { int_ = 0, float_ = 1, char_ = 2, string_ = 3, cstring_ = 4, none_ = 255 };


class cinterpreter;
class callargs;

// A built-in: its arguments only through args; its result one slot.
typedef int64_t (*builtin_fn)(cinterpreter& ip, callargs& args);

// One row of a built-in table: name, function, result type.
struct INTRINSIC {
	const char* name;
	builtin_fn fn;
	uint8_t type;
};

// One module's built-in table.
struct rowtable {
	const INTRINSIC* rows;
	size_t count;
};

// The arguments of one built-in call, bounded by their count: a missing
// argument reads as 0 and type none.
class callargs {
public:
	callargs(cinterpreter& ip, const std::vector<int64_t>& values, const std::vector<uint8_t>& types,
		const std::string& name)
		: fIp(ip), fValues(values), fTypes(types), fName(name)
	{
	}
	int count() const { return static_cast<int>(fValues.size()); }
	int64_t value(int i) const { return i >= 0 && i < count() ? fValues[static_cast<size_t>(i)] : 0; }
	uint8_t type(int i) const { return i >= 0 && i < count() ? fTypes[static_cast<size_t>(i)] : uint8_t{none_}; }
	float real(int i) const;
	// The text of argument i (a character buffer or a String object); false
	// for 0, a float, or a value that names no text.
	bool text(int i, std::string& out) const;
	// Writes s into the character buffer argument i names, as much as fits
	// (cut at a UTF-8 character boundary, terminator kept; a cut is logged);
	// a String argument takes all of it. The bytes written, -1 for no buffer.
	int64_t write_text(int i, const std::string& s) const;
	// The tracked object of that kind argument i names; null ("missing") for
	// another kind, an ended entry or a plain number.
	void* object(int i, int objectKind) const;
	const std::string& name() const { return fName; }
	cinterpreter& interpreter() const { return fIp; }

private:
	cinterpreter& fIp;
	const std::vector<int64_t>& fValues;
	const std::vector<uint8_t>& fTypes;
	const std::string& fName;
};

// An argument of the entry call: letter D (integer), F (float) or S (text).
struct runarg {
	char letter;
	int64_t i = 0;
	double f = 0;
	std::string s;
};

class cinterpreter {
public:
	// Handler of errors: script name and id, code, message, line.
	using err_func = std::function<void(const std::string& name, int32_t id, int code, const std::string& descr, int line)>;

	cinterpreter(int min_script_space, const std::string& name, int32_t id);
	virtual ~cinterpreter();
	cinterpreter(const cinterpreter&) = delete;
	cinterpreter& operator=(const cinterpreter&) = delete;

	// Runs a script text (isFile false) or file: loads it, then calls
	// function (main when empty) with args. True when the entry function
	// returned 0, 256 or 257 (low 16 bits) or the source was empty.
	bool run(const std::string& pathOrText, bool isFile, bool doExec = true, const std::string& function = std::string(),
		const std::vector<runarg>& args = {});

	void set_intrinsics(const INTRINSIC* rows, size_t count) { fRows = rows, fRowCount = count; }

	err_func error_handler;
	include_func include_handler;
	bool show_errors = true;
	// Statements a run may execute (0: no bound); beyond it the run ends
	// with MEMERR "step budget". Bounds runs of generated scripts.
	long max_steps = 0;
	// Called at the end of every run that loaded (also after an error),
	// while the run's globals still exist.
	std::function<void(cinterpreter&)> on_end;
	// The text a global variable's value names (a char array or pointer);
	// false for no such global or no text there.
	bool global_text(const std::string& name, std::string& out);
	// Receives one (name, values) entry per "var" pragma when set.
	std::vector<std::pair<std::string, std::vector<std::string>>>* pragma_vars = nullptr;

	std::string fName;
	int32_t fID;

	scriptspace& space() { return *fSpace; }
	// Sets the result type of the running built-in call (0..127).
	void override_return_type(uint8_t type) { fReturnOverride = type; }
	// The String object a handle names: its text; null for none.
	std::string* string_object(int64_t handle);
	// A new String object holding text; its handle.
	int64_t new_string(const std::string& text);

	// Objects built-ins hand to the script. alloc registers an object of a
	// kind with the function that frees it and answers its handle (an object
	// already registered under that kind keeps its handle); the run frees
	// what is still registered when it ends.
	int64_t alloc(alloc_type type, void* data, scriptspace::deleter_fn freeit);
	template <class T>
	int64_t alloc(alloc_type type, T* data)
	{
		return alloc(type, data, [](void* p) { delete static_cast<T*>(p); });
	}
	// Ends the registration of data under that kind: the object is freed
	// unless suppressAutoDelete is set (its new owner frees it then).
	// Nothing for an object not registered under that kind.
	void release(alloc_type type, void* data, bool mustDeleteData, bool suppressAutoDelete);
	// Ends the registration without freeing: the object outlives the run.
	void globalize(alloc_type type, void* data);
	// The handle data is registered under with that kind; 0 for none.
	int64_t handle_of(alloc_type type, void* data);

	// Globals kept outside the runs (the persistent globals): enter is
	// called when a run starts its declarations and may declare them with
	// declare_outer; leave is called when a run that loaded ends (also after
	// an error), while they still exist. Null: none.
	struct outer_globals {
		void (*enter)(cinterpreter&) = nullptr;
		void (*leave)(cinterpreter&) = nullptr;
	};
	static outer_globals stOuterGlobals;
	// For enter: a global found after every built-in and script global,
	// outside the run's budget, its 8-byte slot holding value (a text global:
	// type string_ with ind 1, value the handle of its buffer); the slot's
	// handle (0 when the space is full).
	int64_t declare_outer(const std::string& name, uint8_t type, uint8_t ind, int64_t value);
	// The variable whose storage the handle names, newest first (locals, then
	// globals); false for none.
	bool find_by_addr(int64_t address, std::string* name, uint8_t* type) const;

	// The outcome of the latest run (process-wide).
	static int stErr;
	static std::string stErrDescr;
	static int stExitValue;

	// The error texts' lines: the current line of the token buffer.
	int current_line() const;

protected:
	// The host's value of a predefined global that is not a stored value
	// (gStart, gLen, gDocument, gFrame, gItem, gOutFrame): every lookup of
	// such an int-like symbol first stores v into it when this answers true.
	// A bare interpreter answers false.
	virtual bool host_global(std::string_view name, int64_t& v);

private:
	struct symbol {
		std::string name;
		int64_t storage = 0;  // handle of the value's storage
		uint8_t size = 8, ind = 0, type = int_;
	};
	struct env {
		int64_t value = 0;
		uint8_t size = 0, ind = 0, adr = 0, type = int_;
		bool hasTmp = false;
		std::string tmp;
		int sym = -1;  // the symbol an address operand names (messages)
	};
	struct depth_guard;

	[[noreturn]] void error(int code, const std::string& detail = std::string());
	void load(const std::string& source);
	void declarations();
	int64_t entry_call(const std::string& function, const std::vector<runarg>& args);

	// tokens
	unsigned char peek();
	unsigned char nexttoken();
	bool iftoken(unsigned char t);
	void needtoken(unsigned char t);
	std::string take_text();
	std::string_view take_view();  // valid until the buffer changes
	// A declarator: its stars (added to *ind), then its name.
	std::string declarator(int* ind);
	void skip_text();
	void skippair(unsigned char l, unsigned char r);
	static uint8_t tokentype(unsigned char t, int ind);
	static bool is_type(unsigned char t);

	// symbols and storage
	int addsymbol(size_t scope, const std::string& name, uint8_t size, uint8_t ind, uint8_t type);
	int findsymbol(size_t scope, std::string_view name);
	int64_t allocate(size_t size);
	int64_t literal(size_t pos, const std::string& text);
	void release_to(size_t symbols, size_t owned);

	// memory
	int64_t load8(int64_t h);
	void store8(int64_t h, int64_t v);
	int64_t loadbyte(int64_t h);
	void storebyte(int64_t h, int64_t v);
	std::string text_at(int64_t h);
	void rvalue(env& e);
	void store(env& e, int64_t v);

	// declarations, statements
	void declarators(size_t scope, unsigned char typeTok, bool global);
	void statements(size_t sp);
	void compound_statement(size_t sp);
	void statement(size_t sp);
	void skip_statements(size_t sp);
	int64_t pfunction(int64_t fn, size_t sp, const std::string& name, uint8_t& type);

	// expressions
	int64_t expression(size_t sp);
	void expression(size_t sp, env& e);
	void assign(size_t sp, env& e);
	void binary(int level, size_t sp, env& e);
	void plus(unsigned char t, env& e, env& r);
	void unary(size_t sp, env& e);
	void variable(size_t sp, env& e);
	void primary(size_t sp, env& e);
	void apply(int oper, env& x, env& y);
	void step(env& e, bool up);
	std::string operand_text(env& e);
	std::string symname(const env& e) const;

	const INTRINSIC* fRows = nullptr;
	size_t fRowCount = 0;
	int fScriptMin;
	size_t fScriptMax = 0;
	size_t fUsed = 0;  // token bytes + stack bytes + symbols, against fScriptMax

	std::unique_ptr<scriptspace> fSpace;
	std::string fTok;
	size_t fPos = 0;
	size_t fEndPos = 0;  // the end mark
	int fLineStart = 0;
	bool fLoading = false;
	bool fCheckOnly = false;

	std::vector<symbol> fSyms;
	size_t fEndGlobals = 0;
	size_t fOuterEnd = 0;  // the globals kept outside the run: below this
	size_t fScope = 0;  // the running call's first local
	std::vector<int64_t> fOwned;  // stack storage of active blocks and calls
	std::map<size_t, int64_t> fLiterals;
	std::vector<std::string> fStrings;  // String objects (payload: index)

	int skipping = 0;
	bool breaking = false, returning = false;
	int64_t frtn = 0;
	uint8_t fReturnOverride = 255;
	int fDepth = 0;
	int fMaxDepth = 0;
	long fSteps = 0;
};

}  // namespace script
