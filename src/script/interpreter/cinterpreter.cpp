#include "script/interpreter/cinterpreter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/corestate.h"
#include "base/cstring.h"
#include "base/filebytes.h"
#include "script/interpreter/evalstack.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/scriptvalues.h"

namespace script {

int cinterpreter::stErr = 0;
std::string cinterpreter::stErrDescr;
int cinterpreter::stExitValue = 0;
cinterpreter::outer_globals cinterpreter::stOuterGlobals;
std::string cinterpreter::stExitDescr;
int64_t cinterpreter::stLevel = 0;
std::function<bool(std::string_view, cinterpreter::persistent_global&)> cinterpreter::persistent_lookup;

namespace {

constexpr size_t kReadBuffer = 512;   // part of the budget, as the read buffer of the work area
constexpr size_t kLineReserve = 256;  // room kept free at the end of the area while loading
// Bytes of the budget a running script function's call takes (its frame),
// so that recursion runs out of the work area (MEMERR) well before the
// nesting limit: a level of a small recursive function costs about 6 to 12
// nesting units, and the default area of 1 MB holds about 1,900 frames.
constexpr size_t kCallFrame = 512;
// Calls, blocks and expression levels together. A run evaluates on a
// stack of its own of kEvalStack bytes (evalstack.h; reserved, touched only
// as deep as it goes); a level costs at most about 2 KB there under the
// address sanitizer (a few hundred bytes without), so the limit stays below
// the stack's end in both.
// (The sanitizer mistrusts stacks above 64 MB when an error unwinds them.)
// Without that stack (it cannot be mapped) the run stays on the caller's
// stack with the small limit.
constexpr int kMaxDepth = 25000;
constexpr int kMaxDepthInline = 2500;

std::map<std::string, cinterpreter::persistent_global, std::less<>>& pinned()
{
	static auto* p = new std::map<std::string, cinterpreter::persistent_global, std::less<>>();
	return *p;
}

}  // namespace

// ---------------------------------------------------------------- persistent globals

cinterpreter::persistent_global cinterpreter::pinned_global(const std::string& name, uint8_t type, size_t textSize)
{
	scriptspace& sp = process_space();
	persistent_global& g = pinned()[name];
	if (sp.room(g.slot) < 8 || (type == char_ && sp.room(g.text) < 0) || g.type != type) {
		sp.release(g.slot);
		sp.release(g.text);
		g = persistent_global();
		g.slot = sp.pin(8);
		g.type = type;
		if (type == char_) {
			g.size = 1;
			g.ind = 1;
			g.text = sp.pin(textSize);
		}
	}
	// A string global's slot names its text entry again at every ask (a run
	// may have pointed it elsewhere, at storage that ended with that run).
	if (g.text)
		if (unsigned char* p = sp.resolve(g.slot, 8))
			memcpy(p, &g.text, 8);
	return g;
}

bool cinterpreter::pinned_visible(std::string_view name, persistent_global& out)
{
	const auto it = pinned().find(name);
	if (it == pinned().end() || process_space().room(it->second.slot) < 8)
		return false;
	out = pinned_global(it->first, it->second.type, process_space().size_of(it->second.text));
	return true;
}

namespace {
// The names a run's outside_misses holds at most.
constexpr size_t kOutsideMissesKept = 64;
}  // namespace

bool cinterpreter::outside_global_known(std::string_view name)
{
	persistent_global pg;
	if (persistent_lookup && persistent_lookup(name, pg) && process_space().room(pg.slot) >= 8)
		return true;
	const auto it = pinned().find(name);
	return it != pinned().end() && process_space().room(it->second.slot) >= 8;
}

void cinterpreter::unpin_global(const std::string& name)
{
	const auto it = pinned().find(name);
	if (it == pinned().end())
		return;
	process_space().release(it->second.slot);
	process_space().release(it->second.text);
	pinned().erase(it);
}

bool cinterpreter::global_text(const std::string& name, std::string& out)
{
	out.clear();
	const int g = global_of(name);
	if (g >= 0) {
		const symbol& s = fSyms[static_cast<size_t>(g)];
		const unsigned char* p = fSpace->resolve(s.storage, 8);
		int64_t v;
		if (!p)
			return false;
		memcpy(&v, p, 8);
		return fSpace->read_text(v, out);
	}
	return false;
}

int cinterpreter::value_of_global(const std::string& name, long& type, long long& value)
{
	type = -1;
	const int g = global_of(name);
	if (g < 0)
		return 1;
	const symbol& s = fSyms[static_cast<size_t>(g)];
	const unsigned char* p = fSpace->resolve(s.storage, 8);
	if (!p)
		return 1;
	int64_t v;
	memcpy(&v, p, 8);
	type = s.type;
	value = v;
	return 0;
}

namespace {
cinterpreter* stRunning = nullptr;
}  // namespace

cinterpreter* cinterpreter::running() { return stRunning; }

int cinterpreter::current_line() const
{
	if (fPos > fEndPos || fTok.empty())
		return 0;
	int line = 1;
	for (size_t p = 0; p < fPos && p < fEndPos;) {
		const unsigned char t = static_cast<unsigned char>(fTok[p++]);
		if (t == tok::kLine)
			++line;
		else if (t == tok::kPragma)
			line = fLineStart;
		else if (t == tok::kConst || t == tok::kIdent || t == tok::kString)
			p = fTok.find('\0', p) + 1;
	}
	return line;
}

void cinterpreter::error(int code, const std::string& detail)
{
	throw script_abort{code, error_message(code, detail), fLoading ? 0 : current_line()};
}

bool cinterpreter::run(const std::string& pathOrText, bool isFile, bool doExec, const std::string& function,
	const std::vector<runarg>& args)
{
	stErr = 0;
	stErrDescr.clear();
	stExitValue = 0;
	stExitDescr.clear();
	std::string fileText;
	if (isFile) {
		// The checked read: a FIFO or a device is a missing script file.
		if (!read_file_bytes(pathOrText, fileText))
			return false;
	}
	if ((isFile ? fileText : pathOrText).empty())
		return true;
	fScriptText = isFile ? std::move(fileText) : pathOrText;
	// The run reads the text kept, which nothing changes before the next run.
	const std::string& source = fScriptText;
	fScriptMax = static_cast<size_t>(fScriptMin);
	if (fScriptMax / 10 < source.size())
		fScriptMax = 10 * source.size();
	fCheckOnly = !doExec;
	fOutsideMisses.clear();
	fOutsideFound = false;
	clear_allocs();  // a run starts with no records
	fRunOwner = fSpace->new_owner();
	const uint32_t savedOwner = fSpace->set_owner(fRunOwner);
	fTok.clear();
	clear_symbols();
	fKeptGlobals.reset();
	fGlobalsMade = 0;
	fProgramsMade = 0;
	adopt_names();
	adopt_buffers();
	fPos = fEndPos = 0;
	fScope = fEndGlobals = 0;
	fUsed = kReadBuffer;
	skipping = 0;
	breaking = returning = false;
	frtn = 0;
	fDepth = 0;
	fArgDepth = 0;
	fSteps = 0;
	int64_t value = 1;
	const std::function<void()> job = [&]() {
		cinterpreter* const outer = stRunning;
		stRunning = this;
		struct restore {
			cinterpreter* outer;
			~restore() { stRunning = outer; }
		} restoreRunning{outer};
		try {
			load(source);
			value = static_cast<int16_t>(entry_call(function, args));
		} catch (const script_abort& e) {
			stErr = e.code;
			if (show_errors) {
				if (error_handler)
					error_handler(fName, fID, e.code, e.message, e.line);
				wlog("Scripterror %d at line %d : %s\n", e.code, e.line, e.message.c_str());
			}
			value = 1;
		}
		stExitValue = static_cast<int>(value);
		if (on_end)
			on_end(*this);
	};
	fMaxDepth = kMaxDepth;
	if (!run_on_eval_stack(job)) {
		fMaxDepth = kMaxDepthInline;
		job();
	}
	if (stOuterGlobals.leave)
		stOuterGlobals.leave(*this);
	// The end of the run: registered objects freed oldest first, then every
	// entry of the run.
	clear_allocs();
	keep_globals();
	keep_programs();
	keep_names();
	clear_symbols();
	fSpace->end_owner(fRunOwner);
	fSpace->set_owner(savedOwner);
	fRunOwner = 0;
	keep_buffers();
	return value == 0 || value == 256 || value == 257;
}

void cinterpreter::load(const std::string& source)
{
	fLoading = true;
	tokenizer t(fTok, fScriptMax > kLineReserve ? fScriptMax - kLineReserve : 0, include_handler);
	try {
		t.load(source);
	} catch (script_abort&) {
		fLoading = false;
		throw;
	}
	fLoading = false;
	fEndPos = fTok.size() - 1;
	fLineStart = t.line_start();
	fUsed += fTok.size();
	reserve_names(t.texts());
	fPlan.reset();
	fKeptMade = 0;
	if (!reuse_index()) {
		index_tokens(0);
		keep_index();
	}
	declarations();
	fPlan.reset();
}

// ---------------------------------------------------------------- tokens

void cinterpreter::missing(unsigned char t)
{
	std::string b(1, static_cast<char>(t));
	if (t == tok::kConst || t == tok::kIdent || t == tok::kString)
		b += std::string(1, '\0');
	error(MISSING, token2str(b, 0));
}

unsigned char cinterpreter::peek_past_lines()
{
	// (read through locals: a store of a byte could be any member)
	const char* const text = fTok.data();
	const size_t size = fTok.size();
	size_t at = fPos;
	while (at < size && static_cast<unsigned char>(text[at]) == tok::kLine)
		++at;
	fPos = at;
	return at < size ? static_cast<unsigned char>(text[at]) : tok::kEnd;
}

std::string cinterpreter::take_text()
{
	const size_t z = fTok.find('\0', fPos);
	std::string s = fTok.substr(fPos, z - fPos);
	fPos = z == std::string::npos ? fTok.size() : z + 1;
	return s;
}

uint32_t cinterpreter::declarator(int* ind)
{
	while (iftoken('*'))
		++*ind;
	if (peek() != tok::kIdent)
		error(MISSING, "IDENTIFIER");
	const size_t at = fPos++;
	if (at < fAux.size() && fAux[at]) {
		// Indexed: the name's number, and its text passed (code, text,
		// terminator).
		const uint32_t id = fAux[at] - 1;
		fPos = std::min(fTok.size(), at + fNames[id].name.size() + 2);
		return id;
	}
	return name_id(take_view());
}

std::string_view cinterpreter::take_view()
{
	const size_t z = fTok.find('\0', fPos);
	const size_t end = z == std::string::npos ? fTok.size() : z;
	const std::string_view v(fTok.data() + fPos, end - fPos);
	fPos = z == std::string::npos ? fTok.size() : z + 1;
	return v;
}

void cinterpreter::skip_text()
{
	const size_t z = fTok.find('\0', fPos);
	fPos = z == std::string::npos ? fTok.size() : z + 1;
}

void cinterpreter::skippair(unsigned char l, unsigned char r)
{
	if (peek() == l && fPos < fAux.size() && fAux[fPos]) {
		fPos = fAux[fPos];
		return;
	}
	needtoken(l);
	int depth = 1;
	for (;;) {
		const unsigned char t = nexttoken();
		if (t == tok::kEnd)
			error(MATCHERR, token2str(std::string(1, static_cast<char>(l)), 0));
		if (t == tok::kConst || t == tok::kIdent || t == tok::kString)
			skip_text();
		else if (t == l)
			++depth;
		else if (t == r && --depth == 0)
			return;
	}
}

bool cinterpreter::is_type(unsigned char t)
{
	return t == tok::kChar || t == tok::kInt || t == tok::kFloat || t == tok::kStringType;
}

uint8_t cinterpreter::tokentype(unsigned char t, int ind)
{
	switch (t) {
	case tok::kChar: return ind > 0 ? string_ : char_;
	case tok::kFloat: return float_;
	case tok::kStringType: return cstring_;
	default: return int_;
	}
}

// ---------------------------------------------------------------- symbols, storage

bool cinterpreter::host_global(std::string_view, int64_t&)
{
	return false;
}

int cinterpreter::findsymbol(size_t scope, uint32_t nameId)
{
	const int found = lookup_symbol(scope, nameId);
	// The host's globals (its text range, its document and frame objects)
	// are read from the host at every lookup.
	if (found != -1 && fNames[nameId].host) {
		const symbol& sy = sym(found);
		int64_t v = 0;
		if (sy.size == 8 && sy.ind == 0 && sy.type == int_ && host_global(fNames[nameId].name, v))
			store8(sy.storage, v);
	}
	return found;
}

namespace {

// The rows of a table by name; of two rows of one name the later wins.
// The rows of a table by name, with a filter of their names' hashes
// (std::hash<std::string_view>, the hash a run keeps with each name): a name
// whose bit is clear names no row, and is not looked for in the index.
struct row_table {
	std::unordered_map<std::string_view, size_t> names;
	std::vector<uint64_t> bits;

	bool holds(std::string_view name, size_t hash) const
	{
		const size_t b = hash & (bits.size() * 64 - 1);
		return (bits[b >> 6] >> (b & 63) & 1) && names.count(name);
	}
};

const row_table& row_index(const INTRINSIC* rows, size_t count)
{
	static auto* cache = new std::map<std::pair<const INTRINSIC*, size_t>, row_table>();
	// The table asked for last on this thread (a run asks for its own one at
	// every global): its index is made once and never moves in the cache.
	thread_local std::pair<const INTRINSIC*, size_t> lastKey{nullptr, 0};
	thread_local const row_table* last = nullptr;
	if (last && lastKey.first == rows && lastKey.second == count)
		return *last;
	auto& m = (*cache)[{rows, count}];
	if (m.bits.empty()) {
		for (size_t i = 0; i < count && rows && rows[i].fn; ++i)
			m.names[rows[i].name] = i;
		// Sixteen bits a row (at least 64): few names of no row pass.
		m.bits.assign(std::bit_ceil(std::max<size_t>(64, 16 * m.names.size())) / 64, 0);
		const size_t mask = m.bits.size() * 64 - 1;
		for (const auto& [name, row] : m.names) {
			const size_t b = std::hash<std::string_view>()(name) & mask;
			m.bits[b >> 6] |= uint64_t{1} << (b & 63);
		}
	}
	if (!m.names.empty()) {
		lastKey = {rows, count};
		last = &m;
	}
	return m;
}

}  // namespace

int cinterpreter::outside_symbol(std::string_view name)
{
	const auto known = fOutsideIndex.find(name);
	if (known != fOutsideIndex.end())
		return known->second;
	symbol s;
	const auto& rows = row_index(fRows, fRowCount).names;
	const auto r = rows.find(name);
	persistent_global pg;
	if (r != rows.end()) {
		// A row becomes a symbol on its first use in a run: a slot holding
		// its function entry.
		s.size = 0;
		s.type = fRows[r->second].type;
		s.storage = fSpace->alloc(8);
		const int64_t fn = fSpace->alloc_object(kFunctionObject, -static_cast<int64_t>(r->second) - 1);
		if (!s.storage || !fn || fUsed + kSymbolCost > fScriptMax)
			error(TABLEOVERFLOW, std::string(name));
		fUsed += kSymbolCost;
		memcpy(fSpace->resolve(s.storage, 8), &fn, 8);
	} else if ((persistent_lookup && persistent_lookup(name, pg) && fSpace->room(pg.slot) >= 8) ||
		pinned_visible(name, pg)) {
		fOutsideFound = true;
		s.storage = pg.slot;
		s.size = pg.size;
		s.ind = pg.ind;
		s.type = pg.type;
	} else {
		if (fOutsideMisses.size() < kOutsideMissesKept)
			fOutsideMisses.emplace_back(name);
		else
			fOutsideFound = true;  // no longer told in full
		return -1;
	}
	const int idx = -static_cast<int>(fOutside.size()) - 2;
	s.outsideName = &fOutsideIndex.emplace(std::string(name), idx).first->first;
	fOutside.push_back(s);
	++fSymbolChanges;
	return idx;
}

int cinterpreter::global_of(std::string_view name) const
{
	size_t slot = 0;
	const uint32_t id = find_name(name, namehash()(name), slot);
	if (id == UINT32_MAX)
		return -1;
	const int g = fNames[id].global;
	return g >= 0 && static_cast<size_t>(g) < fSyms.size() ? g : -1;
}

int cinterpreter::addsymbol(size_t scope, const std::string& name, uint8_t size, uint8_t ind, uint8_t type)
{
	return addsymbol(scope, name_id(name), size, ind, type);
}

int cinterpreter::addsymbol(size_t scope, uint32_t nameId, uint8_t size, uint8_t ind, uint8_t type)
{
	// fNames does not change below: the reference stays good.
	const std::string& name = fNames[nameId].name;
	if (scope == 0) {
		// A global: no other global (released ones count) and no row of its
		// name.
		if (fNames[nameId].global >= 0 || row_index(fRows, fRowCount).holds(name, fNames[nameId].hash))
			error(DUPL_DECLARE, name);
	} else {
		for (size_t i = fSyms.size(); i > scope; --i)
			if (fSyms[i - 1].nameId == nameId)
				error(DUPL_DECLARE, name);
	}
	return push_symbol(scope, nameId, size, ind, type);
}

int64_t cinterpreter::symbol_storage(bool byte, uint32_t nameId, unsigned char** at)
{
	if (fUsed + kSymbolCost + (byte ? 1 : 8) > fScriptMax)
		error(TABLEOVERFLOW, fNames[nameId].name);
	const int64_t h = new_storage(byte ? 1 : 8, at);
	if (!h)
		error(TABLEOVERFLOW, fNames[nameId].name);
	return h;
}

namespace {

// The most ended locals' storage entries kept for new symbols, per size.
constexpr size_t kSpareStorage = 64;

}  // namespace

int64_t cinterpreter::new_storage(size_t size, unsigned char** bytes)
{
	std::vector<spare_storage>& spare = fSpareStorage[size == 1 ? 0 : 1];
	while (!spare.empty()) {
		const spare_storage e = spare.back();
		spare.pop_back();
		// (a built-in may have ended it through a forged address since;
		// while it lives its bytes stay where they were)
		const bool lives = e.bytes && (e.ended == fSpace->ended() || fSpace->lives(e.handle));
		unsigned char* p = lives ? e.bytes : fSpace->fixed_bytes(e.handle, size);
		if (p) {
			if (bytes)
				*bytes = p;
			else
				memset(p, 0, size);
			return e.handle;
		}
	}
	unsigned char* made = nullptr;
	const int64_t h = fSpace->alloc(size, &made);
	if (h && bytes && !(*bytes = made))
		return 0;
	return h;
}

int64_t cinterpreter::allocate(size_t size)
{
	size = (size + 1) & ~size_t{1};
	if (size > fScriptMax || fUsed + size > fScriptMax)
		error(MEMERR);
	const int64_t h = fSpace->alloc(size);
	if (!h)
		error(MEMERR);
	fUsed += size;
	fOwned.push_back(h);
	return h;
}

void cinterpreter::release_rest(size_t symbols, size_t owned)
{
	const size_t top = fSyms.size();
	if (top > symbols) {
		if (fEndedSyms.size() < top)
			fEndedSyms.resize(top);
		// (through locals: nothing below changes the tables, and a store of
		// a byte could be any member)
		const symbol* const syms = fSyms.data();
		ended_symbol* const ended = fEndedSyms.data();
		name_info* const names = fNames.data();
		const size_t nameCount = fNames.size();
		size_t used = fUsed;
		for (size_t at = top; at > symbols; --at) {
			const symbol& s = syms[at - 1];
			ended[at - 1] = {s.serial, at > 1 ? syms[at - 2].serial : 0, s.storage, s.nameId, s.older, s.size, s.ind, s.type};
			const bool byte = s.size == 1 && s.ind == 0;
			used -= kSymbolCost + (byte ? 1 : 8);
			// Its storage is kept for a new symbol unless a value holds its
			// address (one a built-in ended is passed over when a new symbol
			// asks).
			std::vector<spare_storage>& spare = fSpareStorage[byte ? 0 : 1];
			if (s.addressed || spare.size() >= kSpareStorage)
				fSpace->release(s.storage);
			else
				spare.push_back({s.storage, s.bytes, fSpace->ended()});
			// Symbols go newest first: s is the newest of its name.
			if (s.nameId < nameCount && names[s.nameId].newest >= 0)
				names[s.nameId].newest = s.older;
		}
		fUsed = used;
		fSyms.resize(symbols);
	}
	while (fOwned.size() > owned) {
		fUsed -= fSpace->size_of(fOwned.back());
		fSpace->release(fOwned.back());
		fOwned.pop_back();
	}
}

int64_t cinterpreter::literal(size_t pos, const std::string& text)
{
	auto it = fLiterals.find(pos);
	if (it != fLiterals.end())
		return it->second;
	const int64_t h = fSpace->alloc_text(text);
	if (!h)
		error(MEMERR);
	fLiterals.emplace(pos, h);
	return h;
}

// ---------------------------------------------------------------- memory

int64_t cinterpreter::load8(int64_t h)
{
	bool inside = false;
	const unsigned char* p = fSpace->resolve(h, 8, &inside);
	if (!p)
		error(POINTERERR, inside ? "outside its buffer" : "no script buffer at this address");
	int64_t v;
	memcpy(&v, p, 8);
	return v;
}

void cinterpreter::store8(int64_t h, int64_t v)
{
	bool inside = false;
	unsigned char* p = fSpace->resolve(h, 8, &inside);
	if (!p)
		error(POINTERERR, inside ? "outside its buffer" : "no script buffer at this address");
	memcpy(p, &v, 8);
}

int64_t cinterpreter::loadbyte(int64_t h)
{
	bool inside = false;
	const unsigned char* p = fSpace->resolve(h, 1, &inside);
	if (!p)
		error(POINTERERR, inside ? "outside its buffer" : "no script buffer at this address");
	return static_cast<signed char>(*p);
}

void cinterpreter::storebyte(int64_t h, int64_t v)
{
	bool inside = false;
	unsigned char* p = fSpace->resolve(h, 1, &inside);
	if (!p)
		error(POINTERERR, inside ? "outside its buffer" : "no script buffer at this address");
	*p = static_cast<unsigned char>(v);
}

std::string cinterpreter::text_at(int64_t h)
{
	std::string s;
	if (h == 0)
		return s;
	if (!fSpace->read_text(h, s))
		error(POINTERERR, "no script buffer at this address");
	return s;
}

void cinterpreter::rvalue(env& e)
{
	if (skipping) {
		e.value = 1;
		e.adr = 0;
		return;
	}
	if (!e.adr)
		return;
	if (e.size == 1 && e.ind == 0)
		e.value = loadbyte(e.value);
	else if (e.size == 0 || e.size == 8 || e.size == 1)
		e.value = load8(e.value);
	else
		error(SYNTAX);
	e.adr = 0;
}

void cinterpreter::store(env& e, int64_t v)
{
	if (skipping)
		return;
	if (!e.adr || (e.size != 1 && e.size != 8))
		error(SYNTAX);
	if (e.size == 1 && e.ind == 0)
		storebyte(e.value, v);
	else
		store8(e.value, v);
}

std::string cinterpreter::symname(const env& e) const
{
	if (e.sym >= 0)
		return static_cast<size_t>(e.sym) < fSyms.size() ? name_of(fSyms[static_cast<size_t>(e.sym)]) : std::string();
	return e.sym < -1 && static_cast<size_t>(-e.sym - 2) < fOutside.size()
		? name_of(fOutside[static_cast<size_t>(-e.sym - 2)])
		: std::string();
}

// ---------------------------------------------------------------- declarations

int64_t cinterpreter::declare_outer(const std::string& name, uint8_t type, uint8_t ind, int64_t value)
{
	symbol s;
	s.size = type == char_ || type == string_ ? 1 : 8;
	s.ind = ind;
	s.type = type;
	// A row of the name wins over it, as over any global kept outside.
	if (row_index(fRows, fRowCount).names.count(name) || fOutsideIndex.count(name))
		return 0;
	s.storage = fSpace->alloc(8);
	if (!s.storage)
		return 0;
	memcpy(fSpace->resolve(s.storage, 8), &value, 8);
	s.outsideName = &fOutsideIndex.emplace(name, -static_cast<int>(fOutside.size()) - 2).first->first;
	fOutside.push_back(s);
	++fSymbolChanges;
	return s.storage;
}

bool cinterpreter::find_by_addr(int64_t address, std::string* name, uint8_t* type) const
{
	if (address == 0)
		return false;
	for (const std::vector<symbol>* syms : {&fSyms, &fOutside})
		for (size_t i = syms->size(); i > 0; --i) {
			const symbol& s = (*syms)[i - 1];
			if (s.size == 0 || s.storage != address)
				continue;
			if (name)
				*name = name_of(s);
			if (type)
				*type = s.type;
			return true;
		}
	return false;
}

void cinterpreter::declarations()
{
	if (stOuterGlobals.enter)
		stOuterGlobals.enter(*this);
	// Rows enter on first use (outside_symbol).
	fEndGlobals = fSyms.size();
	++fSymbolChanges;
	// The depth a lone literal needs (see lone_literal and negated_literal) is there as it was.
	if (fPlan && fDepth + 4 <= fMaxDepth) {
		replay_globals(*fPlan);
		return;
	}
	// A buffer whose index was kept gets its plan.
	global_plan plan;
	fRecord = fKeptMade ? &plan : nullptr;
	struct record_end {
		global_plan*& record;
		~record_end() { record = nullptr; }
	} const ending{fRecord};
	fPos = 0;
	for (;;) {
		const size_t item = fPos, steps = plan.steps.size();
		fRecordMiss = false;
		const unsigned char t = nexttoken();
		if (t == tok::kEnd)
			break;
		declaration(t);
		if (fRecord && fRecordMiss) {
			// Parsed again where a replay comes to it.
			plan.steps.resize(steps);
			plan.steps.push_back({0, static_cast<uint32_t>(item), 0, 0, 0, 0, 0, 0, false, false, true});
		}
	}
	if (fRecord) {
		plan.end = fPos;
		plan.rows = fRows;
		plan.rowCount = fRowCount;
		keep_plan(std::move(plan));
	}
}

void cinterpreter::declaration(unsigned char t)
{
	{
		if (is_type(t)) {
			declarators(0, t, true);
		} else if (t == tok::kIdent) {
			// A function without a result type.
			const std::string name = take_text();
			const uint32_t nameId = name_id(name);
			if (fRecord)
				fRecord->steps.push_back({nameId, static_cast<uint32_t>(fPos), 0, 0, 0, 0, int_, int_, true, false, false});
			const int s = addsymbol(0, nameId, 0, 0, int_);
			store8(fSyms[static_cast<size_t>(s)].storage, fSpace->alloc_object(kFunctionObject, static_cast<int64_t>(fPos)));
			fEndGlobals = fSyms.size();
			++fSymbolChanges;
			skippair('(', ')');
			skippair('{', '}');
			if (fRecord)
				fRecord->steps.back().end = static_cast<uint32_t>(fPos);
		} else if (t == tok::kInclude) {
			if (peek() == tok::kString) {
				++fPos;
				skip_text();
			}
		} else if (t == tok::kPragma) {
			if (peek() == tok::kIdent) {
				++fPos;
				const std::string name = take_text();
				std::vector<std::string> values;
				while (peek() == tok::kString) {
					++fPos;
					values.push_back(take_text());
				}
				if (name == "var")
					fRecordMiss = true;
				if (name == "var" && !values.empty() && pragma_vars) {
					std::string var = values.front();
					values.erase(values.begin());
					if (values.empty())
						values.emplace_back();
					pragma_vars->emplace_back(var, values);
				}
			}
		} else {
			error(EARLYEOF, "SI_Load");
		}
	}
}

void cinterpreter::declarators(size_t scope, unsigned char typeTok, bool global)
{
	for (;;) {
		int ind = 0;
		const uint32_t name = declarator(&ind);
		global_step* step = nullptr;
		if (global && fRecord) {
			fRecord->steps.push_back({name, 0, 0, 0, 0, 0, 0, 0, false, false, false});
			step = &fRecord->steps.back();
		}
		if (global && peek() == '(') {
			// A function definition: the keyword and stars gave its type.
			if (step)
				*step = {name, static_cast<uint32_t>(fPos), 0, 0, 0, 0, tokentype(typeTok, ind), 0, true, false, false};
			const int s = addsymbol(scope, name, 0, 0, tokentype(typeTok, ind));
			store8(fSyms[static_cast<size_t>(s)].storage, fSpace->alloc_object(kFunctionObject, static_cast<int64_t>(fPos)));
			fEndGlobals = fSyms.size();
			++fSymbolChanges;
			skippair('(', ')');
			skippair('{', '}');
			if (step)
				step->end = static_cast<uint32_t>(fPos);
			return;
		}
		const bool array = peek() == '[';
		const uint8_t size = typeTok == tok::kChar && ind == 0 && !array ? 1 : 8;
		if (step) {
			step->at = static_cast<uint32_t>(fPos);
			step->size = typeTok == tok::kChar ? 1 : 8;
			step->ind = static_cast<uint8_t>(ind + (array ? 1 : 0));
			step->type = tokentype(typeTok, ind);
			step->byte = size == 1;
		}
		const int s = addsymbol(scope, name, typeTok == tok::kChar ? 1 : 8, static_cast<uint8_t>(ind + (array ? 1 : 0)),
			tokentype(typeTok, ind));
		if (global) {
			fEndGlobals = fSyms.size();
			++fSymbolChanges;
		}
		symbol* sym = &fSyms[static_cast<size_t>(s)];
		bool sized = false;
		if (iftoken('[')) {
			if (!iftoken(']')) {
				fRecordMiss = true;  // a sized array: parsed again
				step = nullptr;
				const int64_t n = expression(fScope);
				needtoken(']');
				const size_t elem = typeTok == tok::kChar && ind == 0 ? 1 : 8;
				if (n < 0 || static_cast<uint64_t>(n) > fScriptMax)
					error(MEMERR);
				const int64_t h = allocate(static_cast<size_t>(n) * elem);
				sym = &fSyms[static_cast<size_t>(s)];
				store8(sym->storage, h);
				sized = true;
			}
			sym->type = tokentype(typeTok, sym->ind);
			if (typeTok == tok::kChar)
				sym->type = char_;  // a char array is a text of type char
		}
		if (step)
			step->finalType = sym->type;
		if (iftoken('=')) {
			if (iftoken('{')) {
				fRecordMiss = true;  // a list: parsed again
				step = nullptr;
				std::vector<int64_t> vals;
				if (!iftoken('}')) {
					do
						vals.push_back(expression(fScope));
					while (iftoken(','));
					needtoken('}');
				}
				const int64_t h = allocate(8 * (vals.empty() ? 1 : vals.size()));
				for (size_t i = 0; i < vals.size(); ++i)
					store8(h + static_cast<int64_t>(8 * i), vals[i]);
				store8(fSyms[static_cast<size_t>(s)].storage, h);
			} else if (!sized && (lone_literal() || negated_literal())) {
				// What the whole expression gives for it, stored as below.
				if (step)
					step->literal = static_cast<uint32_t>(fPos);
				const int64_t v = lone_literal_value();
				sym = &fSyms[static_cast<size_t>(s)];
				if (size == 1)
					storebyte(sym->storage, v);
				else
					store8(sym->storage, v);
			} else {
				fRecordMiss = true;  // an expression: parsed again
				step = nullptr;
				env e;
				if (lone_literal())
					primary(fScope, e);  // what the whole expression gives for it
				else
					expression(fScope, e);
				rvalue(e);  // a variable initialiser gives its value, not its storage
				sym = &fSyms[static_cast<size_t>(s)];
				if (sized && typeTok == tok::kChar && sym->ind == 1 && is_text_type(e.type)) {
					// A sized char array gets a copy of its initialiser,
					// enlarged when the text is longer.
					const std::string text = e.hasTmp ? e.tmp : text_at(e.value);
					int64_t h = load8(sym->storage);
					// A zero-sized array has no bytes of its own (no room).
					const int64_t room = fSpace->room(h);
					if (room < 0 || static_cast<size_t>(room) < text.size() + 1) {
						h = allocate(text.size() + 1);
						store8(fSyms[static_cast<size_t>(s)].storage, h);
					}
					memcpy(fSpace->resolve(h, text.size() + 1), text.c_str(), text.size() + 1);
				} else if (size == 1) {
					storebyte(sym->storage, e.value);
				} else if (e.hasTmp && is_text_type(sym->type)) {
					// A joined text keeps its own buffer.
					const int64_t h = allocate(e.tmp.size() + 1);
					memcpy(fSpace->resolve(h, e.tmp.size() + 1), e.tmp.c_str(), e.tmp.size() + 1);
					store8(fSyms[static_cast<size_t>(s)].storage, h);
				} else {
					store8(sym->storage, e.value);
				}
			}
		}
		if (step)
			step->end = static_cast<uint32_t>(fPos);
		if (iftoken(';'))
			return;
		needtoken(',');
	}
}

// ---------------------------------------------------------------- statements

void cinterpreter::statements(size_t sp)
{
	if (peek() == '{')
		compound_statement(sp);
	else
		statement(sp);
}

void cinterpreter::skip_statements(size_t sp)
{
	++skipping;
	statements(sp);
	--skipping;
}

void cinterpreter::compound_statement(size_t sp)
{
	depth_guard g(*this);
	++stLevel;  // also for a block passed over
	if (skipping) {
		skippair('{', '}');
		return;
	}
	count_step();
	const size_t open = fPos;
	const size_t syms = fSyms.size(), owned = fOwned.size();
	needtoken('{');
	while (is_type(peek())) {
		const unsigned char t = nexttoken();
		declarators(syms, t, false);
	}
	(void)sp;
	for (unsigned char t = peek(); t != '}' && !breaking && !returning; t = peek()) {
		if (t == tok::kEnd)
			error(MATCHERR, "{");
		if (t == '{')
			compound_statement(fScope);
		else
			statement(fScope);
	}
	release_to(syms, owned);
	if (!breaking && !returning) {
		++fPos;  // every statement read: the '}' they stopped at is the block's
		return;
	}
	behind_block(open);
}

void cinterpreter::behind_block(size_t open)
{
	// At its '{' the index holds where it closes, or the scan finds it.
	if (open < fAux.size() && fTok[open] == '{' && fAux[open]) {
		fPos = fAux[open];
		return;
	}
	fPos = open;
	skippair('{', '}');
}

void cinterpreter::statement(size_t sp)
{
	depth_guard g(*this);
	count_step();
	const size_t at = fPos;
	const unsigned char t = nexttoken();
	// The commonest kinds here, the others (with more to hold) apart.
	switch (t) {
	case tok::kReturn:
		if (peek() != ';') {
			const int64_t v = expression(sp);
			if (!skipping)
				frtn = v;
		}
		needtoken(';');
		if (!skipping)
			returning = true;
		return;
	case '(':
	case '*':
	case tok::kInc:
	case tok::kDec:
	case tok::kIdent:
		fPos = at;
		expression(sp);
		needtoken(';');
		return;
	default: other_statement(sp, t, at);
	}
}

[[gnu::noinline]] void cinterpreter::other_statement(size_t sp, unsigned char t, size_t at)
{
	switch (t) {
	case tok::kIf: {
		needtoken('(');
		const int64_t c = expression(sp);
		needtoken(')');
		const bool yes = skipping ? false : c != 0;
		if (skipping || !yes)
			skip_statements(sp);
		else
			statements(sp);
		while (iftoken(tok::kElse)) {
			if (skipping || yes)
				skip_statements(sp);
			else
				statements(sp);
		}
		return;
	}
	case tok::kWhile: {
		const size_t cond = fPos;
		if (skipping) {
			skippair('(', ')');
			skip_statements(sp);
			return;
		}
		returning = breaking = false;
		for (;;) {
			count_step();
			fPos = cond;
			needtoken('(');
			const int64_t c = expression(sp);
			needtoken(')');
			if (c == 0) {
				skip_statements(sp);
				break;
			}
			statements(sp);
			if (breaking || returning)
				break;
		}
		if (breaking || returning) {
			// Pass over the rest of the body from the loop's start.
			const bool r = returning;
			fPos = cond;
			skippair('(', ')');
			skip_statements(sp);
			returning = r;
		}
		breaking = false;
		return;
	}
	case tok::kFor: {
		if (skipping) {
			skippair('(', ')');
			skip_statements(sp);
			return;
		}
		needtoken('(');
		if (peek() != ';')
			expression(sp);
		needtoken(';');
		const size_t cond = fPos;
		size_t body = 0;
		returning = breaking = false;
		for (;;) {
			count_step();
			fPos = cond;
			bool go = true;
			if (peek() != ';')
				go = expression(sp) != 0;
			needtoken(';');
			const size_t stepPos = fPos;
			// The step is read over once (its syntax checked before the
			// first turn); later turns go straight to the body.
			if (body == 0) {
				++skipping;
				if (peek() != ')')
					expression(sp);
				--skipping;
				needtoken(')');
				body = fPos;
			} else {
				fPos = body;
			}
			if (!go) {
				skip_statements(sp);
				break;
			}
			statements(sp);
			if (breaking || returning) {
				fPos = body;
				const bool r = returning;
				skip_statements(sp);
				returning = r;
				break;
			}
			fPos = stepPos;
			if (peek() != ')')
				expression(sp);
		}
		breaking = false;
		return;
	}
	case tok::kBreak:
		needtoken(';');
		if (!skipping)
			breaking = true;
		return;
	case ';':
		return;
	default:
		fPos = at;
		peek();
		error(OUTOFPLACE, token2str(fTok, fPos));
	}
}

// ---------------------------------------------------------------- calls

std::string cinterpreter::get_sym_name(int64_t functionValue)
{
	int64_t def = 0;
	if (!functionValue || !fSpace->object(functionValue, kFunctionObject, def))
		return std::string();
	for (size_t i = 0; i < fEndGlobals && i < fSyms.size(); ++i) {
		int64_t other = 0;
		const symbol& s = fSyms[i];
		if (s.storage && fSpace->resolve(s.storage, 8) && fSpace->object(load8(s.storage), kFunctionObject, other) &&
			other == def)
			return name_of(s);
	}
	return std::string();
}

size_t cinterpreter::declare_params(size_t scope, const int64_t* values, size_t count)
{
	const size_t def = fPos;
	auto store = [&](int s, const param_decl& d, int64_t v) {
		if (d.size == 1 && d.ind == 0)
			storebyte(fSyms[static_cast<size_t>(s)].storage, v);
		else
			store8(fSyms[static_cast<size_t>(s)].storage, v);
	};
	if (const param_plan* plan = param_plan_of(def, count)) {
		// The names were checked against each other when the plan was made,
		// and nothing else lies in the new scope.
		for (size_t i = 0; i < count; ++i) {
			const param_decl& d = plan->params[i];
			unsigned char* p = nullptr;
			push_symbol(scope, d.name, d.size, d.ind, d.type, &p);
			if (d.size == 1 && d.ind == 0)
				*p = static_cast<unsigned char>(values[i]);
			else
				memcpy(p, &values[i], 8);
		}
		fPos = plan->body;
		return plan->ret;
	}
	param_plan plan;
	plan.def = def;
	plan.args = count;
	needtoken('(');
	for (size_t i = 0; i < count; ++i) {
		const unsigned char t = nexttoken();
		if (!is_type(t))
			error(PARAMERR);
		int ind = 0;
		const uint32_t pname = declarator(&ind);
		const param_decl d{pname, static_cast<uint8_t>(t == tok::kChar ? 1 : 8), static_cast<uint8_t>(ind), tokentype(t, ind)};
		store(addsymbol(scope, pname, d.size, d.ind, d.type), d, values[i]);
		plan.params.push_back(d);
		if (i + 1 < count)
			needtoken(',');
	}
	needtoken(')');
	plan.body = fPos;
	// Kept for an indexed definition (the tokens there stay as they are
	// until the index goes).
	if (def < fAux.size() && fAux[def]) {
		plan.ret = return_value_at(plan.body);
		if (fParamPlanAt.size() < fAux.size())
			size_positions(fParamPlanAt, fAux.size());
		fParamPlans.push_back(std::move(plan));
		fParamPlanAt[def] = static_cast<uint32_t>(fParamPlans.size());
	}
	return 0;
}

size_t cinterpreter::return_value_at(size_t body) const
{
	// (as peek passes over line marks)
	const size_t size = fTok.size();
	auto past_lines = [&](size_t at) {
		while (at < size && static_cast<unsigned char>(fTok[at]) == tok::kLine)
			++at;
		return at;
	};
	if (body >= size || body >= fAux.size() || fTok[body] != '{' || !fAux[body])
		return 0;
	const size_t r = past_lines(body + 1);
	if (r >= size || static_cast<unsigned char>(fTok[r]) != tok::kReturn)
		return 0;
	const size_t v = past_lines(r + 1);
	return v < size && fTok[v] != ';' ? v : 0;
}

void cinterpreter::return_body(size_t sp, size_t ret)
{
	// compound_statement's steps for this body: the block, then its return
	// statement (no declaration, no other statement before it).
	const size_t open = fPos;
	{
		depth_guard g(*this);
		++stLevel;
		count_step();
		const size_t syms = fSyms.size(), owned = fOwned.size();
		{
			depth_guard gs(*this);
			count_step();
			fPos = ret;
			frtn = expression(sp);
			needtoken(';');
			returning = true;
		}
		release_to(syms, owned);
	}
	behind_block(open);
}

void cinterpreter::call_script(int64_t def, const int64_t* values, size_t count)
{
	if (fUsed + kCallFrame > fScriptMax)
		error(MEMERR);
	fUsed += kCallFrame;
	struct frame {
		size_t& used;
		~frame() { used -= kCallFrame; }
	} f{fUsed};
	fPos = static_cast<size_t>(def);
	const size_t scope = fSyms.size();
	const size_t at = scope ? resting_frame(fPos, count) : 0;
	const bool framed = at && enter_frame(at, values);
	const size_t ret = framed ? fParamPlans[at - 1].ret : declare_params(scope, values, count);
	const size_t savedScope = fScope;
	fScope = scope;
	if (ret && !skipping && !breaking && !returning)
		return_body(scope, ret);
	else
		compound_statement(scope);
	fScope = savedScope;
	leave_call(static_cast<size_t>(def), count, scope, framed ? at : 0);
	returning = breaking = false;
}

int64_t cinterpreter::pfunction(int64_t fn, size_t sp, std::string_view name, uint8_t& type)
{
	depth_guard g(*this);
	count_step();
	int64_t def = 0;
	if (!fSpace->object(fn, kFunctionObject, def))
		error(NOTFUNC, std::string(name));
	// A built-in's name, read before its arguments run.
	const std::string callee = def < 0 ? std::string(name) : std::string();
	needtoken('(');
	// The argument lists of each call depth are kept for the next call at
	// that depth (a deque: an inner call's lists never move an outer one's).
	if (fArgLists.size() <= fArgDepth)
		fArgLists.emplace_back();
	arglists& lists = fArgLists[fArgDepth];
	struct depth_hold {
		size_t& depth;
		~depth_hold() { --depth; }
	} hold{++fArgDepth};
	std::vector<int64_t>& values = lists.values;
	std::vector<uint8_t>& types = lists.types;
	values.clear();
	types.clear();
	std::vector<std::pair<size_t, std::string>> texts;  // temporary texts by argument index
	const size_t owned = fOwned.size();
	if (!iftoken(')')) {
		env e;
		for (;;) {
			int64_t v;
			uint8_t vt;
			if (!skipping && fast_expression(sp, v, &vt)) {
				values.push_back(v);
				types.push_back(vt);
			} else {
				e.reset();
				expression(sp, e);
				rvalue(e);
				if (e.hasTmp)
					texts.emplace_back(values.size(), e.tmp);
				values.push_back(e.value);
				types.push_back(e.type);
			}
			if (iftoken(')'))
				break;
			needtoken(',');
		}
	}
	const size_t after = fPos;
	// Argument slots and the call's copies of temporary texts.
	if (fUsed + 8 * values.size() > fScriptMax)
		error(MEMERR);
	for (auto& t : texts) {
		const int64_t h = allocate(t.second.size() + 1);
		memcpy(fSpace->resolve(h, t.second.size() + 1), t.second.c_str(), t.second.size() + 1);
		if (def >= 0)
			values[t.first] = h;  // a script function sees the joined text
	}
	type = 255;
	if (def >= 0) {
		call_script(def, values.data(), values.size());
	} else {
		const size_t row = static_cast<size_t>(-def - 1);
		if (!fCheckOnly) {
			const uint8_t savedOverride = fReturnOverride;
			fReturnOverride = 255;
			callargs a(*this, values, types, callee);
			const INTRINSIC& r = fRows[row];
			frtn = static_cast<int>(values.size()) < r.minArgs ? r.tooFew : r.fn(*this, a);
			if (fReturnOverride < 128)
				type = fReturnOverride;
			fReturnOverride = savedOverride;
		} else {
			frtn = 0;
		}
	}
	release_to(fSyms.size(), owned);
	fPos = after;
	return frtn;
}

int64_t cinterpreter::entry_call(const std::string& function, const std::vector<runarg>& args)
{
	// The call goes behind the end mark, where lines count as 0.
	std::string call;
	call += static_cast<char>(tok::kIdent);
	call += function.empty() ? "main" : function;
	call += '\0';
	call += '(';
	for (size_t i = 0; i < args.size(); ++i) {
		if (i)
			call += ',';
		const runarg& a = args[i];
		if (a.letter == 'D' || a.letter == 'd' || a.letter == 'I' || a.letter == 'i' || a.letter == 'L') {
			if (a.i < 0)
				call += '-';
			call += static_cast<char>(tok::kConst);
			call += x2str(a.i < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i));
			call += '\0';
		} else if (a.letter == 'F' || a.letter == 'f') {
			char b[64];
			snprintf(b, sizeof b, "%.4f", static_cast<double>(static_cast<float>(a.f < 0 ? -a.f : a.f)));
			if (a.f < 0)
				call += '-';
			call += static_cast<char>(tok::kConst);
			call += b;
			call += '\0';
		} else if (a.letter == 'S' || a.letter == 's') {
			call += static_cast<char>(tok::kString);
			call += a.s.substr(0, a.s.find_first_of(std::string("\t\0", 2)));
			call += '\0';
		}
	}
	call += ')';
	call += ';';
	fPos = fTok.size();
	fTok += call;
	index_tokens(fPos);
	call_programs(call);
	fScope = fSyms.size();
	skipping = 0;
	returning = breaking = false;
	return expression(fSyms.size());
}

}  // namespace script
