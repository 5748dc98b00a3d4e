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
// Threads: one run at a time. A run evaluates on the calling thread, switched
// to a large stack of its own (evalstack.h), so built-ins run in the caller's
// place, never beside it.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/interpreter/alloctypes.h"
#include "script/interpreter/intrinsic.h"
#include "script/interpreter/scriptspace.h"
#include "script/interpreter/tokenizer.h"

namespace script {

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
	// The row at index row of the table installed; null outside it.
	const INTRINSIC* intrinsic_at(size_t row) const { return row < fRowCount ? fRows + row : nullptr; }

	err_func error_handler;
	include_func include_handler;
	bool show_errors = true;
	// Messages of the run (showmessage, showerror, showhelp) go to the
	// error handler instead of the terminal (line -2 for messages and help,
	// -1 for errors; error number 0).
	bool silent_mode = false;
	// Steps a run may take (0: no bound): every statement, block, loop turn
	// (also of a loop with an empty body) and function call is one; beyond
	// it the run ends with MEMERR "step budget". Bounds runs of generated
	// scripts.
	long max_steps = 0;
	// Called at the end of every run that loaded (also after an error),
	// while the run's globals still exist.
	std::function<void(cinterpreter&)> on_end;
	// The text a global variable's value names (a char array or pointer);
	// false for no such global or no text there.
	bool global_text(const std::string& name, std::string& out);
	// A global variable of the run: 0 with its type (int_, float_, char_,
	// ...) and its value slot (the number, the float's bits, the text's
	// handle); 1 with type -1 and value untouched when there is none.
	int value_of_global(const std::string& name, long& type, long long& value);
	// The interpreter whose run is executing (the innermost of nested runs);
	// null between runs.
	static cinterpreter* running();
	// The source text of the latest run (as handed to run, or read from its
	// file).
	const std::string& get_scripttext() const { return fScriptText; }
	// The name of the script function a function value names; empty for
	// any other value.
	std::string get_sym_name(int64_t functionValue);
	// Receives one (name, values) entry per "var" pragma when set.
	std::vector<std::pair<std::string, std::vector<std::string>>>* pragma_vars = nullptr;

	std::string fName;
	int32_t fID;

	// The process-wide script space every run allocates in.
	scriptspace& space() { return *fSpace; }
	// Sets the result type of the running built-in call (0..127).
	void override_return_type(uint8_t type) { fReturnOverride = type; }
	// The String object (kString) a handle names: its text; null for none.
	std::string* string_object(int64_t handle);
	// A new String object holding text, registered with the run; its handle.
	int64_t new_string(const std::string& text);

	// Own results: a text a built-in answers from its own storage, one
	// holder per built-in name (args.name()), overwritten by its next call
	// and never freed. own_result answers the handle of the holder's text (a
	// view resolved at each access, so an old pointer into it reads the
	// current text or fails cleanly, never dangles); own_string the handle of
	// the built-in's own String object (not registered: releasing it does
	// nothing). Both keep one handle for the life of the process.
	int64_t own_result(const callargs& args, const std::string& text);
	// The same for a holder named by key instead of the running built-in
	// (a built-in name, or the name of a holder several built-ins share).
	int64_t own_text(const std::string& key, const std::string& text);
	int64_t own_string(const callargs& args, const std::string& text);

	// Objects built-ins hand to the script (registration records, oldest
	// first). alloc registers an object of a kind with the function that
	// frees it and answers its handle; an earlier record of the same kind and
	// object ends first without freeing it, and the object keeps its handle.
	// The run frees what is still registered when it ends, oldest first;
	// objects of kinds kNoType, kAppleScript, kScrap, kRectListList and
	// kAsset are never freed by the run (their records only disappear).
	// A record that cannot be made ends the run with MEMERR.
	typedef void (*DeallocFunction)(void*);
	int64_t alloc(alloc_type type, void* data, DeallocFunction freeit);
	template <class T>
	int64_t alloc(alloc_type type, T* data)
	{
		return alloc(type, data, [](void* p) { delete static_cast<T*>(p); });
	}
	// A typed registration: kind kTypedAlloc under a type name with its
	// release function; an earlier typed record of the object ends first.
	int64_t alloc(const std::string& typeID, void* data, DeallocFunction deallocFunc);
	// Ends the first record of that kind and object and its entry (handles
	// of it go stale): the object is freed unless suppressAutoDelete is set
	// (its new owner, or the code freeing it as a list element, frees it).
	// Nothing for null or an object not registered under that kind.
	void release(alloc_type type, void* data, bool mustDeleteData, bool suppressAutoDelete);
	// The same for a typed record of exactly that type name; its release
	// function is called only with mustDeleteData and without
	// suppressAutoDelete.
	void release(const std::string& typeID, void* data, bool mustDeleteData, bool suppressAutoDelete);
	// Ends the registration without freeing: the object outlives the run
	// and its handle stays valid for later runs. The new owner frees the
	// object itself and then calls forget (or a later run registers it
	// again and frees it with that run).
	void globalize(alloc_type type, void* data);
	// Ends the entry of a globalized object that its owner is freeing; its
	// handle goes stale.
	void forget(alloc_type type, void* data) { fSpace->end_object(type, data); }
	// Ends and frees every record made while stLevel was level, newest first.
	void release_allocs_of_level(int64_t level);
	// The handle data is registered under with that kind; 0 for none.
	int64_t handle_of(alloc_type type, void* data);
	// The kind of the object a handle names; kNoType for none.
	alloc_type alloc_type_of(int64_t handle);
	// The type name of the typed record of data; empty for none.
	std::string typed_name(void* data) const;
	// Records the run holds (tests, logs).
	size_t alloc_count() const { return fAllocs.size(); }
	// The block counter: every block a script enters (or passes over) adds
	// one, process-wide; records remember it.
	static int64_t stLevel;

	// The six list kinds with an element kind: how to list a list's
	// elements (set by the module that owns the list type). Freeing such a
	// list first ends the records and entries of its elements without
	// freeing them, so each element is freed once, by its list.
	typedef void (*elements_fn)(void* list, std::vector<void*>& out);
	static void set_list_elements(alloc_type listKind, elements_fn fn);
	// The element kind of a list kind; kNoType for other kinds.
	static alloc_type element_kind(alloc_type listKind);

	// Persistent globals (process-wide): the third stage of the name lookup
	// after a run's locals and globals. The lookup hook (when set) answers
	// the storage of global NAME (an 8-byte slot entry) with its
	// declaration; otherwise a global made by pinned_global is found by its
	// name (for example a host's "gOutput" of 4,096 bytes).
	struct persistent_global {
		int64_t slot = 0;  // the variable's storage
		int64_t text = 0;  // a string global's text entry (the slot holds it)
		uint8_t size = 8, ind = 0, type = int_;
	};
	static std::function<bool(std::string_view name, persistent_global& out)> persistent_lookup;
	// The pinned entries of global NAME: type int_ or float_ gives an 8-byte
	// slot; char_ a string global (a text entry of textSize zeroed bytes,
	// 8,192 by default, and the slot holding its handle, as a char array).
	// Made on first ask; the same handles while they live, across runs; a
	// string global's slot is pointed at its text entry again at every ask.
	static persistent_global pinned_global(const std::string& name, uint8_t type, size_t textSize = 8192);
	// The pinned text entry of string global NAME (see pinned_global).
	static int64_t pinned_text_entry(const std::string& name) { return pinned_global(name, char_).text; }
	// Ends NAME's pinned entries: old handles of it go stale.
	static void unpin_global(const std::string& name);
	// The pinned global of that name; false for none.
	static bool pinned_visible(std::string_view name, persistent_global& out);
	// Whether a run would find NAME among the persistent or pinned globals
	// (nothing is made or changed).
	static bool outside_global_known(std::string_view name);
	// The names the latest run looked for among the persistent and pinned
	// globals without finding them (the first 64), and whether it found
	// one there (or missed more names than are kept).
	const std::vector<std::string>& outside_misses() const { return fOutsideMisses; }
	bool outside_found() const { return fOutsideFound; }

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

	// Whether a run starts with the names a run before it kept (see
	// keep_names; on unless a test compares the runs without it).
	static void keep_run_names(bool on);
	// Whether a load takes the index of a buffer kept from an earlier load
	// (see reuse_index; on unless a test compares the loads without it).
	static void keep_run_indexes(bool on);
	// Whether a call of a script function fills its parameters' frame (see
	// param_frame), and whether a run takes the entries of the globals an
	// earlier run of its plan kept (see kept_globals). Parameter frames are
	// on unless a test compares the runs without them; kept globals are off
	// unless a test turns them on (see stKeepGlobals).
	static void use_param_frames(bool on);
	static void keep_run_globals(bool on);
	// The loads that took a kept index so far, those that took its
	// declarations with it, and the programs loads took with it.
	static size_t kept_indexes_taken();
	static size_t kept_plans_taken();
	static size_t kept_programs_taken();

	// The outcome of the latest run (process-wide).
	static int stErr;
	static std::string stErrDescr;
	static int stExitValue;
	static std::string stExitDescr;  // emptied by every run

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
		// An outside symbol's name (the key of its fOutsideIndex entry, which
		// stays while the symbol does); a run's symbol is named by nameId.
		const std::string* outsideName = nullptr;
		int64_t storage = 0;  // handle of the value's storage
		unsigned char* bytes = nullptr;  // its storage's bytes (null: not known)
		uint64_t serial = 0;  // its number among every symbol the interpreter made (from 1)
		uint32_t nameId = UINT32_MAX;  // its entry in fNames (symbols of the run)
		int older = -1;  // the symbol of the same name declared before it (-1: none)
		uint8_t size = 8, ind = 0, type = int_;
		// A value holds the address of its storage (unary &): the storage
		// ends with the symbol, so that the value goes stale.
		bool addressed = false;
	};
	struct env {
		int64_t value = 0;
		uint8_t size = 0, ind = 0, adr = 0, type = int_;
		bool hasTmp = false;
		std::string tmp;
		int sym = -1;  // the symbol an address operand names (messages)
		// As a new env, keeping the text buffer for later use.
		void reset()
		{
			value = 0;
			size = ind = adr = 0;
			type = int_;
			hasTmp = false;
			tmp.clear();
			sym = -1;
		}
	};
	struct depth_guard;

	[[noreturn]] void error(int code, const std::string& detail = std::string());
	void load(const std::string& source);
	void declarations();
	// One item of them, its first token t taken.
	void declaration(unsigned char t);
	int64_t entry_call(const std::string& function, const std::vector<runarg>& args);

	// tokens
	unsigned char peek();
	// peek at line marks (or the end): fPos moved past the marks.
	unsigned char peek_past_lines();
	unsigned char nexttoken();
	bool iftoken(unsigned char t);
	void needtoken(unsigned char t);
	[[noreturn]] void missing(unsigned char t);
	std::string take_text();
	std::string_view take_view();  // valid until the buffer changes
	// A declarator: its stars (added to *ind), then its name's number in
	// fNames.
	uint32_t declarator(int* ind);
	void skip_text();
	void skippair(unsigned char l, unsigned char r);
	// Indexes the token buffer from position from on (see fAux).
	void index_tokens(size_t from);
	// Makes room in the name, constant and string tables for the tokens of
	// the buffer (texts, as the tokenizer counted them), so that indexing it
	// grows none of them.
	void reserve_names(const text_tokens& texts);
	// The number of a name in fNames, entered on first ask.
	uint32_t name_id(std::string_view name);
	static uint8_t tokentype(unsigned char t, int ind);
	static bool is_type(unsigned char t);

	// symbols and storage; a symbol index below -1 names an outside symbol
	// (a row or a persistent global, entered on first use)
	int addsymbol(size_t scope, const std::string& name, uint8_t size, uint8_t ind, uint8_t type);
	// The same for the name of that number in fNames.
	int addsymbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind, uint8_t type);
	// The same without the check for an earlier symbol of the name; with
	// bytes, its storage's bytes there (not zeroed: the caller stores its
	// value at once).
	int push_symbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind, uint8_t type,
		unsigned char** bytes = nullptr);
	// The symbol push_symbol makes once it has its storage h (its bytes at,
	// as the symbol's value starts).
	int enter_symbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind, uint8_t type, int64_t h,
		unsigned char* at);
	// The storage of a new symbol (one byte or eight) when no spare entry
	// serves, its bytes at *at: TABLEOVERFLOW beyond the budget or the space.
	int64_t symbol_storage(bool byte, uint32_t nameId, unsigned char** at);
	static constexpr size_t kSymbolCost = 32;  // bytes of the budget one symbol takes
	int findsymbol(size_t scope, uint32_t nameId);
	// The global symbol of name still declared, or -1.
	int global_of(std::string_view name) const;
	int lookup_symbol(size_t scope, uint32_t nameId);
	// The run's own symbol of the name as lookup_symbol finds it (a local of
	// the running call, else a global), or -1; no outside symbol is asked for.
	int own_symbol(size_t scope, uint32_t nameId) const;
	symbol& sym(int s) { return s >= 0 ? fSyms[static_cast<size_t>(s)] : fOutside[static_cast<size_t>(-s - 2)]; }
	int outside_symbol(std::string_view name);
	// The name of a symbol of the run or an outside symbol.
	const std::string& name_of(const symbol& s) const
	{
		static const std::string none;
		return s.nameId < fNames.size() ? fNames[s.nameId].name : s.outsideName ? *s.outsideName : none;
	}
	int64_t allocate(size_t size);
	int64_t literal(size_t pos, const std::string& text);
	void release_to(size_t symbols, size_t owned);
	void release_rest(size_t symbols, size_t owned);
	// The storage of ended locals whose address no value holds, by its size
	// (1 or 8 bytes), newest last: a new symbol of that size takes the newest
	// (its bytes zeroed) instead of a new entry. No value can tell the
	// entry from a new one, and a call's parameters get the storage their
	// names had in the call before, so the number expressions that read
	// them find it where it was. Emptied with the symbols.
	struct spare_storage {
		int64_t handle;
		unsigned char* bytes;  // where they were while it lived (null: not known)
		uint64_t ended;  // the space's ended entries then (the same: it lives)
	};
	std::vector<spare_storage> fSpareStorage[2];
	int64_t new_storage(size_t size, unsigned char** bytes = nullptr);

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
	// Whether the initialiser at fPos is one indexed constant or string
	// literal and nothing else (a ';' or ',' follows it), so that its value
	// is the literal's own.
	bool lone_literal();
	// The same for a '-' and one indexed number constant right behind it
	// (the value unary minus gives it).
	bool negated_literal();
	// The value of that literal as primary and rvalue give it (a string
	// literal's handle, made on its first evaluation; a negated constant as
	// unary negates it), fPos moved behind it.
	int64_t lone_literal_value();
	void statements(size_t sp);
	void compound_statement(size_t sp);
	// fPos behind the block whose '{' is at open (its statements left
	// early).
	void behind_block(size_t open);
	// Counts one step against max_steps.
	void count_step();
	void statement(size_t sp);
	// The statement kinds statement leaves to it (t its first token, at
	// where the statement starts).
	void other_statement(size_t sp, unsigned char t, size_t at);
	void skip_statements(size_t sp);
	// A call of the function value fn at fPos (its '('); name is the
	// callee's identifier (messages, a built-in's own results).
	int64_t pfunction(int64_t fn, size_t sp, std::string_view name, uint8_t& type);
	// The parameter declarations of a script function, read once per
	// definition and number of arguments: each parameter's name and symbol
	// fields, and the position of the body's '{'. A call with that many
	// arguments declares them from here instead of reading the tokens
	// again (they never change while the index holds).
	struct param_decl {
		uint32_t name;
		uint8_t size, ind, type;
	};
	// The frame of a plan's parameters: the storage their symbols have,
	// kept while no call of the plan runs (resting), so that the next call
	// fills it instead of making the symbols' storage again. Its symbols are
	// made as push_symbol makes them, with the numbers they had when the
	// table below them is as it was (the names resolve as they did), and
	// ended as release_rest ends them. A recursive call (the frame in use)
	// and a frame whose storage a value holds the address of go the general
	// way.
	struct param_frame {
		// The symbols of the latest call (their storage, numbers and older
		// symbols as they were then).
		std::vector<symbol> syms;
		uint64_t below = 0;  // the number of the symbol below them then
		size_t index = 0;  // and their place in the table
		size_t cost = 0;  // the budget the symbols take
		uint64_t ended = 0;  // the space's ended entries when it came to rest
		bool resting = false;  // it holds the storage, no call of it runs
		bool inUse = false;  // a call runs in it
	};
	struct param_plan {
		size_t def = 0;  // the position of the parameter list's '('
		size_t args = 0;
		size_t body = 0;
		// A body whose first statement returns a value ('{' at body, then
		// 'return'): where the value's expression starts (0: another body).
		size_t ret = 0;
		std::vector<param_decl> params;
		param_frame frame;
	};
	std::vector<param_plan> fParamPlans;
	std::vector<uint32_t> fParamPlanAt;  // per buffer byte: fParamPlans index + 1 of the list starting there
	// The plan of the definition at def for args arguments; null for none.
	const param_plan* param_plan_of(size_t def, size_t args) const
	{
		if (def >= fParamPlanAt.size() || !fParamPlanAt[def])
			return nullptr;
		const param_plan& p = fParamPlans[fParamPlanAt[def] - 1];
		return p.args == args ? &p : nullptr;
	}
	// Declares the parameters of a call from the definition at fPos (its
	// '('), each holding its argument, fPos left on the body; through the
	// definition's plan when it has one for that many arguments (then the
	// plan's ret, else 0).
	size_t declare_params(size_t scope, const int64_t* values, size_t count);
	// The body at fPos as compound_statement runs it when its first
	// statement returns the value of the expression at ret.
	void return_body(size_t sp, size_t ret);
	// Where the value's expression of the body at body starts when its
	// first statement returns one (the plan's ret), else 0.
	size_t return_value_at(size_t body) const;
	// The plan of the definition at def for count arguments whose frame
	// rests (its number in fParamPlans + 1); 0 for none.
	size_t resting_frame(size_t def, size_t count) const
	{
		if (!stParamFrames || def >= fParamPlanAt.size() || !fParamPlanAt[def])
			return 0;
		const param_plan& p = fParamPlans[fParamPlanAt[def] - 1];
		return p.args == count && p.frame.resting ? fParamPlanAt[def] : 0;
	}
	static inline bool stParamFrames = true;  // see use_param_frames
	// Makes the parameters' symbols of plan number at - 1 in its resting
	// frame, each holding its value, fPos on the body: false (nothing
	// changed) when the frame's storage no longer serves or the budget is
	// short (the general way then reports it).
	bool enter_frame(size_t at, const int64_t* values);
	// Ends the symbols above scope of a call of the definition at def with
	// count arguments (framedAt: the fParamPlans index + 1 of the plan whose
	// frame the call entered, else 0): into the plan's frame when they are its parameters
	// alone and nothing holds their addresses, else as release_to does.
	void leave_call(size_t def, size_t count, size_t scope, size_t framedAt);
	// The body of the script function at def run with the arguments' values
	// (its frame counted, its parameters and locals gone afterwards); frtn
	// holds its result.
	void call_script(int64_t def, const int64_t* values, size_t count);

	// expressions
	int64_t expression(size_t sp);
	int64_t general_expression(size_t sp);
	void expression(size_t sp, env& e);
	void assign(size_t sp, env& e);
	void binary(int level, size_t sp, env& e);
	// The operators after an operand that bind at least as tight as level,
	// each with its right operand at its own level (right grouping).
	void climb(int level, size_t sp, env& e);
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

	scriptspace* fSpace;
	std::string fScriptText;
	uint32_t fRunOwner = 0;  // the owner of the running run's entries
	std::string fTok;
	size_t fPos = 0;
	size_t fEndPos = 0;  // the end mark
	int fLineStart = 0;
	bool fLoading = false;
	bool fCheckOnly = false;
	std::vector<std::string> fOutsideMisses;  // see outside_misses
	bool fOutsideFound = false;

	std::vector<symbol> fSyms;
	size_t fEndGlobals = 0;
	size_t fScope = 0;  // the running call's first local
	std::vector<int64_t> fOwned;  // stack storage of active blocks and calls
	std::map<size_t, int64_t> fLiterals;
	struct namehash {
		using is_transparent = void;
		size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
	};
	std::vector<symbol> fOutside;
	std::unordered_map<std::string, int, namehash, std::equal_to<>> fOutsideIndex;

	// The run's index of its token buffer, made once at load (and for the
	// entry call), so that a loop turn neither scans for a closing bracket
	// nor looks a name up by its text. One entry per buffer byte, read only
	// at token codes: at '{' and '(' the position behind the matching close
	// (0: none, the scan reports the error); at an identifier its number in
	// fNames + 1; at a constant its number in fConsts + 1.
	std::vector<uint32_t> fAux;
	// The names of the run: the newest symbol of each name (shadowing; the
	// older ones follow from symbol::older), its global (the first one of
	// the name, kept until clear_symbols) and its outside symbol once found.
	struct name_info {
		std::string name;
		size_t hash = 0;  // of name (namehash)
		int newest = -1;
		int global = -1;
		int outside = -1;
		bool host = false;  // one of the host's globals (see host_global)
	};
	std::vector<name_info> fNames;
	// The names by their hash, open addressing: a slot holds the number of a
	// name + 1 (0: free); a name sits at the slot of its hash or after it,
	// every slot between them taken. At most half the slots are taken, so a
	// look-up ends at a free slot. The names keep their only copy of the text.
	std::vector<uint32_t> fNameSlots;
	// The number of name (its hash given) in fNames; UINT32_MAX for none,
	// slot then the free slot where it would go.
	uint32_t find_name(std::string_view name, size_t hash, size_t& slot) const;
	// Makes room for least names at most half the slots and enters the
	// names again.
	void name_slots(size_t least);
	// The names of a finished run (with their slots), kept for the next run
	// of any interpreter: a run starts with them, each without its symbols,
	// so that a name the runs share (the globals every prolog declares) is
	// found, not made again. Numbers of names never leave a run, so which
	// names it starts with shows nowhere. At most kKeptNames names.
	struct kept_names;
	static kept_names& names_kept();
	// At a run's start: the kept names, if any, become the run's (else an
	// empty table of a new number).
	void adopt_names();
	// At a run's end: the run's names are kept (fNames and fNameSlots are
	// left empty).
	void keep_names();
	// The storage of the token buffer, its index and the tables of symbols,
	// constants and strings of a finished run, every one empty, kept on the
	// thread for the next run of any interpreter (each interpreter is made
	// for a run): at a run's start its own empty ones are swapped for them,
	// at its end they are kept again (up to a size each), so that a run
	// does not allocate them anew.
	struct kept_buffers;
	void adopt_buffers();
	void keep_buffers();
	// The constants of the run: value, type and the position behind the text.
	struct const_info {
		int64_t value;
		uint8_t type;
		size_t end;
	};
	std::vector<const_info> fConsts;
	// The string literals: where the text ends, the position behind it and
	// its handle once made (literal).
	struct string_info {
		size_t textStart;
		size_t textEnd;
		size_t end;
		int64_t handle;
	};
	std::vector<string_info> fStrings;
	// Makes the handle of an indexed string literal on its first
	// evaluation (si.handle holds it from then on); through fLiterals when
	// that holds literals, so that a text found there keeps its handle.
	void make_literal(string_info& si);
	// The constant of a constant's text (the bytes up to its terminator or
	// the buffer's end), end behind it.
	static const_info const_at(std::string_view text, size_t end);
	// The indexes of the buffers loaded last, each with the buffer it was
	// made of (at most kIndexesKept, of buffers up to kIndexKeptBytes).
	struct index_memo;
	static index_memo& indexes_kept();
	// At load, for the buffer from position 0: a kept index of a buffer that
	// differs from this one only inside the texts of constants and strings,
	// each text of the same length, with every name of it numbered as in
	// this run, becomes the run's index, the values of those constants read
	// anew; false (nothing changed) for none.
	bool reuse_index();
	// After the buffer was indexed from position 0: its index is kept.
	void keep_index();
	// What declarations did for each global of a buffer, in order: a
	// variable without initialiser or with a lone literal, or a function.
	// Kept with the buffer's index and replayed by a load that takes it (the
	// tokens the same, the literals read anew).
	struct global_step {
		uint32_t name;  // in fNames
		uint32_t at;  // fPos when the symbol is added
		uint32_t literal;  // the literal's position (0: none)
		uint32_t end;  // fPos behind the declarator
		uint8_t size, ind, type;  // as added
		uint8_t finalType;  // the variable's type behind its brackets
		bool function;
		bool byte;  // the literal stored as one byte
		bool parse;  // the item at at parsed as at first (any other kind)
	};
	struct global_plan {
		std::vector<global_step> steps;
		size_t end = 0;  // fPos behind the end mark
		// The rows its globals were declared beside: a replay beside them
		// needs no check of a name against them (nor against the plan's
		// other globals, which were checked when it was made).
		const INTRINSIC* rows = nullptr;
		size_t rowCount = 0;
	};
	// A plan kept with its index, with its totals: whether no step is
	// parsed again, and then the entries its steps make (each symbol's
	// storage, string literals, function values) and the budget its
	// symbols take.
	struct kept_plan : global_plan {
		bool plain = false;
		size_t entries = 0;
		size_t cost = 0;
	};
	std::shared_ptr<const kept_plan> fPlan;  // of the kept index taken
	global_plan* fRecord = nullptr;  // made by the declarations running
	bool fRecordMiss = false;  // the item parsed is not replayed
	// The entry keep_index filled and its number (0: none).
	size_t fKeptAt = 0;
	uint64_t fKeptMade = 0;
	void replay_globals(const kept_plan& plan);
	// The totals of a plan made (plain, entries, cost).
	[[gnu::cold]] void plan_totals(kept_plan& plan) const;
	// replay_globals for a plain plan on an empty table beside the rows it
	// was made beside, with no kept entries or spare storage, its budget
	// and entries at hand: every step makes its entries in the order the
	// general replay makes them, none of which can fail.
	void replay_plain(const global_plan& plan);
	// The entries the globals of a plan's latest run had (its variables'
	// storage, its string literals and function values), kept by the
	// process with the plan's index once that run ended: a later run of the
	// plan takes them (under new handles, so that old ones are stale) and
	// sets their bytes as a new entry's would be, instead of making them.
	// Taken by one run at a time; given back at its end as its own globals.
	struct kept_globals;
	std::shared_ptr<kept_globals> fKeptGlobals;  // taken by this run
	size_t fGlobalsAt = 0;  // the kept index whose plan this run replayed or made
	uint64_t fGlobalsMade = 0;  // and its number (0: none)
	// For step i of the plan: the global's symbol in the kept storage; false
	// (nothing made) when there is none or it no longer serves.
	bool kept_symbol(size_t i, const global_step& d, size_t& s);
	// The kept entry of the string literal at fPos made the literal's
	// (fPos behind it); false (nothing changed) when it no longer serves.
	bool kept_literal(size_t i, int64_t& value);
	// The kept function value of step i; 0 when it no longer serves.
	int64_t kept_function(size_t i, const global_step& d);
	// At a run's end: its globals' entries are kept with the plan's index.
	void keep_globals();
	// After declarations made plan for a buffer whose index keep_index
	// kept: the plan goes with that index (unless it was replaced since).
	void keep_plan(global_plan&& plan);
	void clear_index();
	// Empties the symbols, owned texts, literals and outside names of a run
	// and their indexes (at its start and its end).
	void clear_symbols();
	struct arglists {
		std::vector<int64_t> values;
		std::vector<uint8_t> types;
	};
	std::deque<arglists> fArgLists;
	size_t fArgDepth = 0;

	// Number expressions: an expression made only of int and float
	// variables, number constants, parentheses, casts to int or float, the
	// binary, unary, step and assignment operators is turned into a short
	// program on its first evaluation (each name with the type its variable
	// has then) and run from it afterwards (cinterpreter_fast.cpp); so is a
	// statement that
	// calls a built-in with such expressions, variables and string literals
	// as its arguments. The program does
	// exactly what the general evaluation does, in the same order; whenever a
	// name it uses is not a plain variable of its type at the moment (or the
	// run is passing over code), the general evaluation runs instead.
	struct fast_op {
		uint8_t code;
		uint8_t oper;
		uint8_t slot;  // the operand's name, an index into fast_expr::names
		int64_t value;
		size_t pos;  // where a division's error is reported
	};
	struct fast_expr {
		std::vector<fast_op> ops;
		std::vector<uint32_t> names;
		// Per name: 0 a plain int variable, 1 a variable of any type read as
		// a call's argument, 2 the built-in a call statement calls, 3 a plain
		// float variable.
		std::vector<uint8_t> kinds;
		// The storage each name had at the latest evaluation and its bytes
		// (a live memory entry keeps its bytes where they are).
		std::vector<int64_t> storage;
		std::vector<unsigned char*> bytes;
		uint64_t ended = 0;  // the space's ended entries when they were found
		// The outcome of the latest check of the names (while neither the
		// symbols, the scope nor the space's entries changed since, it holds):
		// each name's bytes, whether an argument is read as a byte and its
		// type, the callee's name slot (or kNoCallee) and its row.
		static constexpr size_t kNames = 8;
		static constexpr uint8_t kNoCallee = 255;
		uint64_t checkedSymbols = 0;
		uint64_t checkedTop = 0;
		uint64_t checkedEnded = 0;
		size_t checkedScope = 0;
		unsigned char* vars[kNames] = {};
		bool byteVar[kNames] = {};
		uint8_t argTypes[kNames] = {};
		uint8_t calleeSlot = kNoCallee;
		// A call of a script function: the name's slot (or kNoCallee), the
		// function value and definition found at the latest check, and the
		// function's type (the call's).
		uint8_t scriptSlot = kNoCallee;
		uint8_t scriptType = int_;
		int64_t scriptFn = 0;
		int64_t scriptDef = 0;
		int64_t callee = 0;  // a call's function value at the latest evaluation, and its row
		size_t calleeRow = 0;
		std::string calleeName;
		size_t args = 0;  // the arguments a call passes
		size_t end = 0;
		size_t at = 0;  // where it starts (its entry of fFastAt)
		uint8_t type = int_;  // the type of an expression's value (int_ or float_)
		bool usable = false;
		bool calls = false;  // it calls a built-in or a script function
		bool builtinCall = false;  // a statement's call of a built-in
		// The callee's slot (or kNoCallee) and the function value it held at
		// the latest check: another value there, and the check runs again.
		uint8_t watchSlot = kNoCallee;
		int64_t watchFn = 0;
	};
	std::vector<fast_expr> fFast;
	// What a name resolves to, and with which fields, follows from the
	// symbols (a stack: each symbol made has a number of its own, so the
	// newest one's number names all of them) and from the changes that are
	// not a symbol made or ended: outside symbols entered, the end of the
	// globals moved, the table emptied, counted by fSymbolChanges.
	uint64_t fSymbolChanges = 1;
	uint64_t fSymbolSerial = 0;
	uint64_t symbols_top() const { return fSyms.empty() ? 0 : fSyms.back().serial; }
	// The latest symbol ended at each place of the table, with the number
	// of the one below it then: a local made there again with the same
	// fields and storage, on the same symbols, makes the table as it was
	// and takes that number again (the names resolve as they did).
	struct ended_symbol {
		uint64_t serial = 0, below = 0;
		int64_t storage = 0;
		uint32_t nameId = 0;
		int older = -1;
		uint8_t size = 0, ind = 0, type = 0;
	};
	std::vector<ended_symbol> fEndedSyms;
	std::vector<uint32_t> fFastAt;  // per buffer byte: fFast index + 1 of the expression starting there
	// The per-byte tables of positions (fFastAt, fParamPlanAt) of finished
	// runs, every entry zero again, kept for the next run of any interpreter
	// (at most a few, of buffers up to kIndexKeptBytes), so that a run
	// neither makes nor zeroes a table of its buffer's size. size_positions
	// makes table at least size entries (a kept one when it has none yet),
	// the new ones zero; keep_positions keeps a table whose every entry is
	// zero (table is left empty).
	static void size_positions(std::vector<uint32_t>& table, size_t size);
	static void keep_positions(std::vector<uint32_t>& table);
	struct fast_compiler;
	// The value of the number expression at fPos, fPos moved behind it;
	// false (nothing evaluated, fPos unchanged) when it has no program. With
	// type (an argument of a call) also the value's type, and false for a
	// call statement's program.
	// (the loops of every program run here: it starts on a cache line, so
	// that their place does not move with the code around it)
	[[gnu::aligned(64)]] bool fast_expression(size_t sp, int64_t& value, uint8_t* type = nullptr);
	// Makes the program of the expression at fPos (fPos unchanged).
	[[gnu::noinline]] void add_fast(size_t sp);
	// Runs a program whose names hold: its value, fPos behind it (Calls: a
	// program that calls, with the call's levels, step and arguments).
	template <bool Calls>
	[[gnu::always_inline]] inline void run_fast(fast_expr& f, int64_t& value);
	// A program's call of its built-in with the arguments made; its result.
	int64_t fast_builtin(const fast_expr& f, std::vector<int64_t>& values, std::vector<uint8_t>& types);
	// A program's call of the script function at def with count arguments;
	// its result.
	int64_t fast_script_call(int64_t def, const int64_t* args, size_t count);
	bool compile_fast(size_t sp, fast_expr& out);
	// Passes over the expression at fPos while the run passes over code
	// (fPos behind it): true when it has a program whose names all are what
	// it needs (so the general evaluation would read it without an error);
	// false (fPos unchanged) otherwise.
	bool fast_skip(size_t sp);
	// Whether the names of a program are what it needs for the scope (see
	// check_fast_names), checked again only when something changed.
	bool fast_names_hold(size_t sp, fast_expr& f);
	// Checks and finds the names of a program for the scope; false when one
	// is not what the program needs.
	bool check_fast_names(size_t sp, fast_expr& f);

	// registration records, oldest first
	struct allocrec {
		alloc_type type;
		void* data;
		bool delete_data = true;
		int64_t level = 0;
		DeallocFunction dealloc = nullptr;
		std::string typeID;  // typed records
	};
	struct allockey_hash {
		size_t operator()(const std::pair<void*, int>& k) const
		{
			return std::hash<void*>()(k.first) ^ (static_cast<size_t>(k.second) * 0x9E3779B97F4A7C15ull);
		}
	};
	std::list<allocrec> fAllocs;
	std::unordered_map<std::pair<void*, int>, std::list<allocrec>::iterator, allockey_hash> fAllocIndex;
	int64_t track_record(alloc_type type, void* data, DeallocFunction freeit, const std::string* typeID);
	// Ends a record: frees its object when freeit (list kinds: their elements'
	// records and entries end first); the entry ends, or with keepEntry
	// passes to the process.
	void end_record(std::list<allocrec>::iterator it, bool freeit, bool keepEntry);
	void end_elements(const allocrec& r);
	void clear_allocs();

	int skipping = 0;
	bool breaking = false, returning = false;
	int64_t frtn = 0;
	uint8_t fReturnOverride = 255;
	int fDepth = 0;
	int fMaxDepth = 0;
	long fSteps = 0;
	// The table of names a run has (0: none known yet): a table that passes
	// from run to run keeps its number, and a table only grows while it has
	// one, so that a name keeps its number in it (see adopt_names).
	uint64_t fNamesTable = 0;
	// The kept index whose programs (fFast) this run took or makes, its
	// number (0: none) and the size of its buffer. A run that takes a kept
	// index takes the programs an earlier run left with it when none lies
	// over a text that differs from the index's (and those of the entry
	// call when its call is the same); each names its variables again at
	// its first evaluation. At the run's end its programs over the index's
	// own texts and those of its entry call go back with the index.
	size_t fProgramsAt = 0;
	uint64_t fProgramsMade = 0;
	size_t fProgramsEnd = 0;
	std::string fProgramsCall;  // the entry call the programs taken behind the buffer are of
	// For the entry call whose tokens start at fPos: the programs taken
	// behind the buffer when they are of that call, else none of them.
	void call_programs(const std::string& call);
	void keep_programs();
};

}  // namespace script
