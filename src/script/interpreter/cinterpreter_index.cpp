#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/texthelpers.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"

// The index of a run's token buffer (see fAux): made once at load and for the
// entry call, cleared with the run (its names kept for the next run); and the
// literals read through it.

namespace script {

void cinterpreter::clear_symbols()
{
	fSyms.clear();
	fEndedSyms.clear();
	fOwned.clear();
	fLiterals.clear();
	fOutside.clear();
	fOutsideIndex.clear();
	for (std::vector<spare_storage>& spare : fSpareStorage)
		spare.clear();  // ended with the run's entries
	++fSymbolChanges;
	clear_index();
}

void cinterpreter::clear_index()
{
	fAux.clear();
	fNames.clear();
	fNameSlots.clear();
	fNamesTable = 0;
	fConsts.clear();
	fStrings.clear();
	// The entries of the position tables set are the starts of the programs
	// and parameter lists made.
	for (const fast_expr& f : fFast)
		if (f.at < fFastAt.size())
			fFastAt[f.at] = 0;
	for (const param_plan& p : fParamPlans)
		if (p.def < fParamPlanAt.size())
			fParamPlanAt[p.def] = 0;
	fFast.clear();
	keep_positions(fFastAt);
	fParamPlans.clear();
	keep_positions(fParamPlanAt);
}

namespace {

// The most position tables kept, and the most entries of one.
constexpr size_t kPositionTablesKept = 4;
constexpr size_t kPositionTableMax = 80 * 1024;

struct position_tables {
	std::mutex lock;
	std::vector<std::vector<uint32_t>> tables;  // every entry zero
};

position_tables& kept_positions()
{
	static auto* t = new position_tables();  // lives until exit
	return *t;
}

}  // namespace

void cinterpreter::size_positions(std::vector<uint32_t>& table, size_t size)
{
	if (table.empty()) {
		position_tables& k = kept_positions();
		const std::lock_guard<std::mutex> hold(k.lock);
		if (!k.tables.empty()) {
			table.swap(k.tables.back());
			k.tables.pop_back();
		}
	}
	if (table.size() < size)
		table.resize(size);
}

void cinterpreter::keep_positions(std::vector<uint32_t>& table)
{
	if (!table.empty() && table.size() <= kPositionTableMax) {
		position_tables& k = kept_positions();
		const std::lock_guard<std::mutex> hold(k.lock);
		if (k.tables.size() < kPositionTablesKept) {
			k.tables.emplace_back();
			k.tables.back().swap(table);
		}
	}
	std::vector<uint32_t>().swap(table);
}

namespace {

// The most names (and name slots) kept from one run for the next.
constexpr size_t kKeptNames = 256;
constexpr size_t kKeptNameSlots = 8 * kKeptNames;

}  // namespace

struct cinterpreter::kept_names {
	std::mutex lock;
	bool on = true;
	std::vector<name_info> names;
	std::vector<uint32_t> slots;
	uint64_t table = 0;  // the number of the table kept
	uint64_t tables = 0;  // the tables numbered so far
};

void cinterpreter::keep_run_names(bool on)
{
	kept_names& k = names_kept();
	const std::lock_guard<std::mutex> hold(k.lock);
	k.on = on;
	k.names.clear();
	k.slots.clear();
}

cinterpreter::kept_names& cinterpreter::names_kept()
{
	static auto* k = new kept_names();  // lives until exit
	return *k;
}

void cinterpreter::adopt_names()
{
	kept_names& k = names_kept();
	{
		const std::lock_guard<std::mutex> hold(k.lock);
		if (!k.on || k.names.empty()) {
			fNamesTable = ++k.tables;
			return;
		}
		fNames.swap(k.names);
		fNameSlots.swap(k.slots);
		fNamesTable = k.table;
		k.names.clear();
		k.slots.clear();
	}
	// A kept name has no symbol in this run yet.
	for (name_info& n : fNames)
		n.newest = n.global = n.outside = -1;
}

void cinterpreter::keep_names()
{
	if (!fNames.empty() && fNames.size() <= kKeptNames && fNameSlots.size() <= kKeptNameSlots) {
		kept_names& k = names_kept();
		const std::lock_guard<std::mutex> hold(k.lock);
		// A run nested in this one may have left its names: this run's
		// take their place.
		if (k.on) {
			fNames.swap(k.names);
			fNameSlots.swap(k.slots);
			k.table = fNamesTable;
		}
	}
	fNames.clear();
	fNameSlots.clear();
}

namespace {

// The largest buffers kept: bytes of the token buffer (and entries of its
// index), and entries of the symbol, constant and string tables.
constexpr size_t kKeptTokenBytes = 64 * 1024;
constexpr size_t kKeptTableEntries = 4096;

}  // namespace

struct cinterpreter::kept_buffers {
	std::string tok;
	std::vector<uint32_t> aux;
	std::vector<symbol> syms;
	std::vector<const_info> consts;
	std::vector<string_info> strings;

	static kept_buffers& here()
	{
		thread_local kept_buffers kept;
		return kept;
	}
};

void cinterpreter::adopt_buffers()
{
	// (every one empty here and there: the run starts with none of them)
	kept_buffers& k = kept_buffers::here();
	fTok.swap(k.tok);
	fAux.swap(k.aux);
	fSyms.swap(k.syms);
	fConsts.swap(k.consts);
	fStrings.swap(k.strings);
}

void cinterpreter::keep_buffers()
{
	// A run nested in this one may have kept its own: this run's take
	// their place.
	kept_buffers& k = kept_buffers::here();
	const auto keep = [](auto& mine, auto& kept, size_t most) {
		mine.clear();
		if (mine.capacity() <= most)
			mine.swap(kept);
	};
	keep(fTok, k.tok, kKeptTokenBytes);
	keep(fAux, k.aux, kKeptTokenBytes);
	keep(fSyms, k.syms, kKeptTableEntries);
	keep(fConsts, k.consts, kKeptTableEntries);
	keep(fStrings, k.strings, kKeptTableEntries);
}

uint32_t cinterpreter::find_name(std::string_view name, size_t hash, size_t& slot) const
{
	if (fNameSlots.empty())
		return UINT32_MAX;
	const size_t mask = fNameSlots.size() - 1;
	for (slot = hash & mask;; slot = (slot + 1) & mask) {
		const uint32_t v = fNameSlots[slot];
		if (v == 0)
			return UINT32_MAX;
		const name_info& n = fNames[v - 1];
		if (n.hash == hash && n.name == name)
			return v - 1;
	}
}

void cinterpreter::name_slots(size_t least)
{
	// Twice the slots asked for (at least 64), every name put at its place
	// again.
	fNameSlots.assign(std::max<size_t>(64, std::bit_ceil(2 * least)), 0);
	const size_t mask = fNameSlots.size() - 1;
	for (size_t i = 0; i < fNames.size(); ++i) {
		size_t at = fNames[i].hash & mask;
		while (fNameSlots[at])
			at = (at + 1) & mask;
		fNameSlots[at] = static_cast<uint32_t>(i + 1);
	}
}

uint32_t cinterpreter::name_id(std::string_view name)
{
	const size_t hash = namehash()(name);
	size_t slot = 0;
	const uint32_t known = find_name(name, hash, slot);
	if (known != UINT32_MAX)
		return known;
	if (2 * (fNames.size() + 1) > fNameSlots.size()) {
		name_slots(2 * (fNames.size() + 1));
		find_name(name, hash, slot);
	}
	name_info n;
	n.name = std::string(name);
	n.hash = hash;
	n.host = name == "gStart" || name == "gLen" || name == "gDocument" || name == "gFrame" || name == "gItem" ||
		name == "gOutFrame";
	fNames.push_back(std::move(n));
	const auto id = static_cast<uint32_t>(fNames.size() - 1);
	fNameSlots[slot] = id + 1;
	return id;
}

void cinterpreter::reserve_names(const text_tokens& texts)
{
	fNames.reserve(texts.idents);
	if (fNameSlots.size() < 2 * (fNames.size() + texts.idents))
		name_slots(fNames.size() + texts.idents);
	// Every declared symbol is named by an identifier of the buffer.
	fSyms.reserve(texts.idents);
	fConsts.reserve(texts.consts);
	fStrings.reserve(texts.strings);
}

void cinterpreter::index_tokens(size_t from)
{
	// Positions are 32 bits wide; the token budget keeps buffers far below.
	fAux.resize(fTok.size());
	std::vector<size_t> braces, parens;
	size_t p = from;
	while (p < fTok.size()) {
		const unsigned char t = static_cast<unsigned char>(fTok[p]);
		const size_t at = p++;
		switch (t) {
		case tok::kConst:
		case tok::kIdent:
		case tok::kString: {
			const size_t z = fTok.find('\0', p);
			const size_t textEnd = z == std::string::npos ? fTok.size() : z;
			const std::string_view text(fTok.data() + p, textEnd - p);
			p = z == std::string::npos ? fTok.size() : z + 1;
			if (t == tok::kIdent) {
				fAux[at] = name_id(text) + 1;
			} else if (t == tok::kString) {
				fStrings.push_back({at + 1, textEnd, p, 0});
				fAux[at] = static_cast<uint32_t>(fStrings.size());
			} else if (t == tok::kConst) {
				fConsts.push_back(const_at(text, p));
				fAux[at] = static_cast<uint32_t>(fConsts.size());
			}
			break;
		}
		case '{': braces.push_back(at); break;
		case '(': parens.push_back(at); break;
		case '}':
			if (!braces.empty()) {
				fAux[braces.back()] = static_cast<uint32_t>(p);
				braces.pop_back();
			}
			break;
		case ')':
			if (!parens.empty()) {
				fAux[parens.back()] = static_cast<uint32_t>(p);
				parens.pop_back();
			}
			break;
		case tok::kEnd:
			// The scan of a pair stops at the end mark: nothing matches across it.
			braces.clear();
			parens.clear();
			break;
		default: break;
		}
	}
}

cinterpreter::const_info cinterpreter::const_at(std::string_view text, size_t end)
{
	const_info c{};
	if (text.find('.') != std::string_view::npos) {
		c.value = fbits(parse_float(std::string(text)));
		c.type = float_;
	} else {
		c.value = a2x(text);
		c.type = int_;
	}
	c.end = end;
	return c;
}

namespace {

// The most indexes kept, and the largest buffer whose index is kept.
constexpr size_t kIndexesKept = 4;
constexpr size_t kIndexKeptBytes = 64 * 1024;
// Room a taken index keeps for the tokens of an entry call.
constexpr size_t kCallRoom = 64;
// The texts that differ from a kept index's whose positions reuse_index
// keeps (with more, it compares every text again).
constexpr size_t kDifferingKept = 32;

}  // namespace

namespace {

// Off: a placeholder script's prolog carries the numbers of the lists its
// run makes (gFuncVarNames, gFuncVarValues), and entries kept across runs
// move the slots those lists get, so the prolog's length changes from run
// to run and its kept index is missed (a product build then indexes and
// declares most scripts again, costing more than the kept entries save).
bool stKeepGlobals = false;

}  // namespace

void cinterpreter::keep_run_globals(bool on) { stKeepGlobals = on; }

struct cinterpreter::kept_globals {
	// Per step of the plan (0: none kept).
	struct step {
		int64_t storage = 0;  // the variable's storage
		int64_t value = 0;  // its string literal's entry, or the function value
	};
	const global_plan* plan = nullptr;
	const INTRINSIC* rows = nullptr;  // the rows the globals were declared beside
	size_t rowCount = 0;
	std::vector<step> steps;
	kept_globals() = default;
	kept_globals(const kept_globals&) = delete;
	kept_globals& operator=(const kept_globals&) = delete;
	// Ends the entries still kept (a handle taken since is stale: nothing
	// ends there).
	void release()
	{
		for (step& s : steps) {
			process_space().release(s.storage);
			process_space().release(s.value);
			s = step();
		}
	}
	~kept_globals() { release(); }
};

struct cinterpreter::index_memo {
	// The text of a constant or string of the buffer: where it starts, its
	// terminator's position and the constant's number + 1 (0: a string).
	struct text_span {
		uint32_t start, end, constant;
	};
	struct entry {
		std::string tok;
		std::vector<uint32_t> aux;
		std::vector<const_info> consts;
		std::vector<string_info> strings;  // no handles
		std::vector<text_span> texts;  // in buffer order
		// An identifier: the position of its code and its text's length.
		struct ident {
			uint32_t at, len;
		};
		std::vector<ident> idents;
		std::shared_ptr<const kept_plan> plan;  // none until declarations made it
		std::shared_ptr<kept_globals> globals;  // of the plan's latest run (none while a run has them)
		std::vector<fast_expr> programs;  // of the latest run that gave them back (none while a run has them)
		std::string call;  // the tokens of that run's entry call
		uint64_t made = 0;  // the number of the index
		// The table of names whose numbers were found to be the index's
		// (0: none): a table of that number gives each the same number still.
		uint64_t namesTable = 0;
	};
	std::mutex lock;
	bool on = true;
	entry entries[kIndexesKept];
	size_t next = 0;  // the entry a new index takes
	uint64_t made = 0;  // the indexes kept so far
	size_t taken = 0;
	size_t plans = 0;
	size_t programs = 0;
};

cinterpreter::index_memo& cinterpreter::indexes_kept()
{
	static auto* m = new index_memo();  // lives until exit
	return *m;
}

size_t cinterpreter::kept_indexes_taken()
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	return m.taken;
}

size_t cinterpreter::kept_plans_taken()
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	return m.plans;
}

size_t cinterpreter::kept_programs_taken()
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	return m.programs;
}

void cinterpreter::keep_run_indexes(bool on)
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	m.on = on;
	for (index_memo::entry& e : m.entries)
		e = index_memo::entry();
}

bool cinterpreter::reuse_index()
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	if (!m.on)
		return false;
	const char* const now = fTok.data();
	for (index_memo::entry& e : m.entries) {
		if (e.tok.size() != fTok.size() || e.tok.empty())
			continue;
		const char* const was = e.tok.data();
		// Equal bytes around the texts; in them no terminator (each text ends
		// where the kept one ends, as it does when its bytes are the same).
		// From each byte that differs to the text it lies in, and on from
		// that text's terminator.
		bool same = true;
		size_t t = 0;
		// The texts found to differ, in order (while they fit).
		std::array<uint32_t, kDifferingKept> differing;
		size_t differ = 0;
		for (size_t from = 0;;) {
			const size_t at = from + first_difference(was + from, now + from, fTok.size() - from);
			if (at == fTok.size())
				break;
			while (t < e.texts.size() && e.texts[t].end <= at)
				++t;
			if (t == e.texts.size() || at < e.texts[t].start ||
				std::memchr(now + at, 0, e.texts[t].end - at) != nullptr) {
				same = false;
				break;
			}
			if (differ < differing.size())
				differing[differ] = static_cast<uint32_t>(t);
			++differ;
			from = e.texts[t++].end;
		}
		if (!same)
			continue;
		// Each name has the number the index gives it (names are unique),
		// as it had in this table of names before.
		const bool numbered = fNamesTable && e.namesTable == fNamesTable;
		for (size_t i = 0; !numbered && i < e.idents.size(); ++i) {
			const index_memo::entry::ident& n = e.idents[i];
			const uint32_t id = e.aux[n.at] - 1;
			if (id >= fNames.size() || fNames[id].name.size() != n.len ||
				std::memcmp(fNames[id].name.data(), now + n.at + 1, n.len) != 0) {
				same = false;
				break;
			}
		}
		if (!same)
			continue;
		// (with room for the entry call's tokens, indexed behind them)
		fAux.reserve(e.aux.size() + kCallRoom);
		fAux.assign(e.aux.begin(), e.aux.end());
		fConsts = e.consts;
		fStrings = e.strings;
		// The constants among the texts that differ, read anew.
		const auto reread = [&](const index_memo::text_span& span) {
			if (span.constant)
				fConsts[span.constant - 1] =
					const_at(std::string_view(now + span.start, span.end - span.start), span.end + 1);
		};
		if (differ <= differing.size()) {
			for (size_t i = 0; i < differ; ++i)
				reread(e.texts[differing[i]]);
		} else {
			for (const index_memo::text_span& span : e.texts)
				if (std::memcmp(was + span.start, now + span.start, span.end - span.start) != 0)
					reread(span);
		}
		e.namesTable = fNamesTable;
		fPlan = e.plan;
		++m.taken;
		fProgramsAt = static_cast<size_t>(&e - m.entries);
		fProgramsMade = e.made;
		fProgramsEnd = fTok.size();
		// (none over a constant read anew: a program holds its value)
		bool programs = fFast.empty() && differ <= differing.size();
		for (size_t i = 0; programs && i < differ; ++i)
			for (const fast_expr& f : e.programs)
				if (e.texts[differing[i]].start < f.end && e.texts[differing[i]].end >= f.at)
					programs = false;
		if (programs && !e.programs.empty()) {
			fFast.swap(e.programs);
			m.programs += fFast.size();
			fProgramsCall.swap(e.call);
			size_positions(fFastAt, fTok.size());
			for (size_t i = 0; i < fFast.size(); ++i)
				if (fFast[i].end <= fTok.size())
					fFastAt[fFast[i].at] = static_cast<uint32_t>(i + 1);
		}
		if (fPlan) {
			++m.plans;
			fGlobalsAt = static_cast<size_t>(&e - m.entries);
			fGlobalsMade = e.made;
			if (stKeepGlobals)
				fKeptGlobals = std::move(e.globals);
		}
		return true;
	}
	return false;
}

void cinterpreter::keep_index()
{
	if (fTok.size() > kIndexKeptBytes || fAux.size() != fTok.size())
		return;
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	if (!m.on)
		return;
	index_memo::entry& e = m.entries[m.next];
	m.next = (m.next + 1) % kIndexesKept;
	e.tok = fTok;
	e.aux = fAux;
	e.consts = fConsts;
	e.strings = fStrings;
	e.texts.clear();
	e.idents.clear();
	e.plan.reset();
	e.globals.reset();
	e.namesTable = fNamesTable;
	e.programs.clear();
	e.made = ++m.made;
	fKeptAt = static_cast<size_t>(&e - m.entries);
	fKeptMade = e.made;
	fProgramsAt = fKeptAt;
	fProgramsMade = e.made;
	fProgramsEnd = fTok.size();
	for (size_t p = 0; p < fTok.size();) {
		const unsigned char t = static_cast<unsigned char>(fTok[p]);
		const size_t at = p++;
		if (t != tok::kConst && t != tok::kIdent && t != tok::kString)
			continue;
		const size_t z = fTok.find('\0', p);
		if (z == std::string::npos) {
			// A text without its terminator: no index kept.
			e = index_memo::entry();
			fKeptMade = 0;
			fProgramsMade = 0;
			return;
		}
		if (t == tok::kIdent)
			e.idents.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(z - p)});
		else
			e.texts.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(z), t == tok::kConst ? fAux[at] : 0});
		p = z + 1;
	}
}

void cinterpreter::keep_plan(global_plan&& plan)
{
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	index_memo::entry& e = m.entries[fKeptAt];
	if (m.on && e.made == fKeptMade) {
		kept_plan kept;
		static_cast<global_plan&>(kept) = std::move(plan);
		plan_totals(kept);
		e.plan = std::make_shared<const kept_plan>(std::move(kept));
		fGlobalsAt = fKeptAt;
		fGlobalsMade = fKeptMade;
	}
}

bool cinterpreter::kept_symbol(size_t i, const global_step& d, size_t& s)
{
	if (!fKeptGlobals)
		return false;
	int64_t& kept = fKeptGlobals->steps[i].storage;
	const size_t size = d.size == 1 && d.ind == 0 ? 1 : 8;
	// (a global of the name, or the budget spent, goes the general way,
	// which reports it)
	if (!kept || fNames[d.name].global >= 0 || fUsed + kSymbolCost + size > fScriptMax)
		return false;
	int64_t h = kept;
	kept = 0;
	unsigned char* const at = fSpace->renew_memory(h, size);
	if (!at)
		return false;
	memset(at, 0, size);
	s = static_cast<size_t>(enter_symbol(0, d.name, d.size, d.ind, d.type, h, at));
	return true;
}

bool cinterpreter::kept_literal(size_t i, int64_t& value)
{
	const size_t at = fPos;
	if (!fKeptGlobals || skipping || !fLiterals.empty() || at >= fAux.size() || !fAux[at] ||
		static_cast<unsigned char>(fTok[at]) != tok::kString)
		return false;
	int64_t& kept = fKeptGlobals->steps[i].value;
	string_info& si = fStrings[fAux[at] - 1];
	const size_t len = si.textEnd - si.textStart;
	if (!kept || si.handle)
		return false;
	int64_t h = kept;
	kept = 0;
	unsigned char* const p = fSpace->renew_memory(h, len + 1);
	if (!p)
		return false;
	// The bytes alloc_text gives the text.
	memcpy(p, fTok.data() + si.textStart, len);
	p[len] = 0;
	si.handle = h;
	fPos = si.end;
	value = h;
	return true;
}

int64_t cinterpreter::kept_function(size_t i, const global_step& d)
{
	if (!fKeptGlobals)
		return 0;
	int64_t& kept = fKeptGlobals->steps[i].value;
	int64_t def = 0;
	if (!kept || !fSpace->object(kept, kFunctionObject, def) || def != static_cast<int64_t>(d.at))
		return 0;
	const int64_t h = fSpace->renew(kept);
	kept = 0;
	return h;
}

void cinterpreter::keep_globals()
{
	// What the run took and left (entries of an earlier run) ends here.
	std::shared_ptr<kept_globals> k = std::move(fKeptGlobals);
	if (k)
		k->release();
	const uint64_t made = fGlobalsMade;
	fGlobalsMade = 0;
	if (!made || !stKeepGlobals)
		return;
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	index_memo::entry& e = m.entries[fGlobalsAt];
	// (a run nested in this one may have kept its own)
	if (!m.on || e.made != made || !e.plan || e.globals)
		return;
	if (!k)
		k = std::make_shared<kept_globals>();
	k->plan = e.plan.get();
	k->rows = fRows;
	k->rowCount = fRowCount;
	k->steps.resize(e.plan->steps.size());
	for (size_t i = 0; i < k->steps.size(); ++i) {
		const global_step& d = e.plan->steps[i];
		const int g = d.parse || d.name >= fNames.size() ? -1 : fNames[d.name].global;
		if (g < 0 || static_cast<size_t>(g) >= fSyms.size())
			continue;  // not declared (the run ended before)
		const symbol& y = fSyms[static_cast<size_t>(g)];
		kept_globals::step& ks = k->steps[i];
		int64_t v = 0, def = 0;
		if (d.function) {
			const unsigned char* p = fSpace->resolve(y.storage, 8);
			if (p)
				memcpy(&v, p, 8);
			if (!fSpace->object(v, kFunctionObject, def) || def != static_cast<int64_t>(d.at))
				v = 0;
		} else if (d.literal && d.literal < fAux.size() && fAux[d.literal] &&
			static_cast<unsigned char>(fTok[d.literal]) == tok::kString) {
			v = fStrings[fAux[d.literal] - 1].handle;
		}
		if (v && fSpace->hold(v, fRunOwner))
			ks.value = v;
		if (fSpace->hold(y.storage, fRunOwner))
			ks.storage = y.storage;
	}
	e.globals = std::move(k);
}

void cinterpreter::call_programs(const std::string& call)
{
	// The programs taken behind the buffer serve this call when it is the
	// one they were made for and its function's name (the call's one name)
	// has the number it had then: the buffer's names were found numbered as
	// then, but a table of names made since may number the call's own
	// otherwise. Else they go.
	if (!fProgramsMade || fPos != fProgramsEnd)
		return;
	const bool same = call == fProgramsCall;
	const uint32_t name = fPos < fAux.size() && fAux[fPos] ? fAux[fPos] - 1 : UINT32_MAX;
	if (fFastAt.size() < fTok.size())
		size_positions(fFastAt, fTok.size());
	for (size_t i = 0; i < fFast.size(); ++i) {
		fast_expr& f = fFast[i];
		if (f.at < fPos)
			continue;
		if (same && std::all_of(f.names.begin(), f.names.end(), [name](uint32_t n) { return n == name; }))
			fFastAt[f.at] = static_cast<uint32_t>(i + 1);
		else
			f.end = SIZE_MAX;
	}
}

void cinterpreter::keep_programs()
{
	const uint64_t made = fProgramsMade;
	fProgramsMade = 0;
	for (const fast_expr& f : fFast)
		if (f.at < fFastAt.size())
			fFastAt[f.at] = 0;
	// (the programs of another entry call than this run's are not kept)
	std::erase_if(fFast, [&](const fast_expr& f) { return f.end > fTok.size(); });
	if (!made || fFast.empty())
		return;
	index_memo& m = indexes_kept();
	const std::lock_guard<std::mutex> hold(m.lock);
	index_memo::entry& e = m.entries[fProgramsAt];
	// (a run nested in this one may have given back its own)
	if (!m.on || e.made != made || !e.programs.empty() || e.tok.size() != fProgramsEnd)
		return;
	// A program holds the constants it was made of: one over texts that
	// differ from the index's is not kept (a run whose texts are the
	// index's would take it).
	std::erase_if(fFast, [&](const fast_expr& f) {
		return f.at < fProgramsEnd &&
			(f.end > fProgramsEnd || std::memcmp(fTok.data() + f.at, e.tok.data() + f.at, f.end - f.at) != 0);
	});
	for (fast_expr& k : fFast) {
		// What the evaluations of this run found goes: the names are found
		// again as for a program just made.
		std::fill(k.storage.begin(), k.storage.end(), 0);
		std::fill(k.bytes.begin(), k.bytes.end(), nullptr);
		k.ended = 0;
		k.checkedSymbols = k.checkedTop = k.checkedEnded = 0;
		k.checkedScope = 0;
		std::fill(std::begin(k.vars), std::end(k.vars), nullptr);
		std::fill(std::begin(k.byteVar), std::end(k.byteVar), false);
		std::fill(std::begin(k.argTypes), std::end(k.argTypes), uint8_t{0});
		k.calleeSlot = k.scriptSlot = fast_expr::kNoCallee;
		k.scriptFn = k.scriptDef = k.callee = 0;
		k.calleeRow = 0;
		k.watchSlot = fast_expr::kNoCallee;
		k.watchFn = 0;
	}
	e.programs.swap(fFast);
	fFast.clear();
	e.call.assign(fTok, std::min(fProgramsEnd, fTok.size()));
}

void cinterpreter::plan_totals(kept_plan& plan) const
{
	plan.plain = true;
	plan.entries = plan.cost = 0;
	for (const global_step& d : plan.steps) {
		if (d.parse) {
			plan.plain = false;
			return;
		}
		plan.cost += kSymbolCost + (d.size == 1 && d.ind == 0 ? 1 : 8);
		const bool text = d.literal && d.literal < fTok.size() && static_cast<unsigned char>(fTok[d.literal]) == tok::kString;
		plan.entries += 1 + (d.function || text ? 1 : 0);
	}
}

// (the literals' values read in line: a prolog has dozens of them)
[[gnu::flatten]] void cinterpreter::replay_plain(const global_plan& plan)
{
	for (const global_step& d : plan.steps) {
		// The storage push_symbol makes (zeroed), then the value's entry.
		const bool byte = d.size == 1 && d.ind == 0;
		unsigned char* at = nullptr;
		const int64_t h = fSpace->alloc(byte ? 1 : 8, &at);
		// (a variable's symbol with the type behind its brackets at once: a
		// global's type is not compared with an ended symbol's)
		enter_symbol(0, d.name, d.size, d.ind, d.function ? d.type : d.finalType, h, at);
		int64_t v = 0;
		if (d.function) {
			v = fSpace->alloc_object(kFunctionObject, static_cast<int64_t>(d.at));
		} else {
			if (!d.literal)
				continue;
			fPos = d.literal;
			v = lone_literal_value();
		}
		if (byte)
			*at = static_cast<unsigned char>(v);
		else
			memcpy(at, &v, 8);
	}
	fEndGlobals = fSyms.size();
	++fSymbolChanges;
	fPos = plan.end;
}

void cinterpreter::replay_globals(const kept_plan& plan)
{
	// The kept entries serve the plan they were kept for, beside the same rows.
	if (fKeptGlobals && (fKeptGlobals->plan != &plan || fKeptGlobals->rows != fRows ||
							fKeptGlobals->rowCount != fRowCount || fKeptGlobals->steps.size() != plan.steps.size()))
		fKeptGlobals.reset();
	fSyms.reserve(fSyms.size() + plan.steps.size());
	const bool sameRows = plan.rows == fRows && plan.rowCount == fRowCount;
	// (no name has a global, no step can fail)
	if (plan.plain && sameRows && !fKeptGlobals && fSyms.empty() && fSpareStorage[0].empty() &&
		fSpareStorage[1].empty() && fLiterals.empty() && !skipping && fUsed + plan.cost <= fScriptMax &&
		fSpace->can_make(plan.entries)) {
		replay_plain(plan);
		return;
	}
	// The steps declarators takes for each, at the same positions.
	for (size_t i = 0; i < plan.steps.size(); ++i) {
		const global_step& d = plan.steps[i];
		fPos = d.at;
		if (d.parse) {
			declaration(nexttoken());
			continue;
		}
		size_t s = 0;
		if (!kept_symbol(i, d, s))
			s = static_cast<size_t>(sameRows && fNames[d.name].global < 0 ? push_symbol(0, d.name, d.size, d.ind, d.type)
			                                                               : addsymbol(0, d.name, d.size, d.ind, d.type));
		if (d.function) {
			int64_t fn = kept_function(i, d);
			if (!fn)
				fn = fSpace->alloc_object(kFunctionObject, static_cast<int64_t>(d.at));
			store8(fSyms[s].storage, fn);
			fEndGlobals = fSyms.size();
			++fSymbolChanges;
			fPos = d.end;
			continue;
		}
		fEndGlobals = fSyms.size();
		++fSymbolChanges;
		fSyms[s].type = d.finalType;
		if (d.literal) {
			fPos = d.literal;
			int64_t v = 0;
			if (!kept_literal(i, v))
				v = lone_literal_value();
			// (the bytes of the storage just made, where it has 8 for an 8-byte value)
			const symbol& y = fSyms[s];
			if (d.byte)
				y.bytes ? void(*y.bytes = static_cast<unsigned char>(v)) : storebyte(y.storage, v);
			else if (y.bytes && !(d.size == 1 && d.ind == 0))
				memcpy(y.bytes, &v, 8);
			else
				store8(y.storage, v);
		}
		fPos = d.end;
	}
	fPos = plan.end;
}

void cinterpreter::make_literal(string_info& si)
{
	const std::string_view text(fTok.data() + si.textStart, si.textEnd - si.textStart);
	if (!fLiterals.empty()) {
		si.handle = literal(si.textStart, std::string(text));
		return;
	}
	// No literal was made outside the index: none has this position, and
	// the index answers for it from now on.
	si.handle = fSpace->alloc_text(text);
	if (!si.handle)
		error(MEMERR);
}

bool cinterpreter::lone_literal()
{
	// An expression's levels (assign, binary, unary) guard the depth three
	// times before they reach its operand; with less room than that the
	// expression reports the nesting.
	if (fDepth + 3 > fMaxDepth)
		return false;
	const unsigned char t = peek();
	if ((t != tok::kConst && t != tok::kString) || fPos >= fAux.size() || !fAux[fPos])
		return false;
	const size_t end = t == tok::kConst ? fConsts[fAux[fPos] - 1].end : fStrings[fAux[fPos] - 1].end;
	size_t p = end;
	while (p < fTok.size() && static_cast<unsigned char>(fTok[p]) == tok::kLine)
		++p;
	// No operator, call, index or step can follow: the literal is all.
	return p < fTok.size() && (fTok[p] == ';' || fTok[p] == ',');
}

bool cinterpreter::negated_literal()
{
	// (one level more than lone_literal: the unary minus)
	if (fDepth + 4 > fMaxDepth || peek() != '-')
		return false;
	const size_t c = fPos + 1;
	if (c >= fTok.size() || c >= fAux.size() || static_cast<unsigned char>(fTok[c]) != tok::kConst || !fAux[c])
		return false;
	size_t p = fConsts[fAux[c] - 1].end;
	while (p < fTok.size() && static_cast<unsigned char>(fTok[p]) == tok::kLine)
		++p;
	return p < fTok.size() && (fTok[p] == ';' || fTok[p] == ',');
}

int64_t cinterpreter::lone_literal_value()
{
	const size_t at = fPos++;
	if (fTok[at] == '-') {
		const const_info& c = fConsts[fAux[fPos] - 1];
		fPos = c.end;
		if (skipping)
			return 1;
		return c.type == float_ ? (c.value ^ 0x80000000LL) : static_cast<int64_t>(0 - static_cast<uint64_t>(c.value));
	}
	if (static_cast<unsigned char>(fTok[at]) == tok::kConst) {
		const const_info& c = fConsts[fAux[at] - 1];
		fPos = c.end;
		return skipping ? 1 : c.value;
	}
	string_info& si = fStrings[fAux[at] - 1];
	if (!skipping && !si.handle)
		make_literal(si);
	fPos = si.end;
	return skipping ? 1 : si.handle;
}

}  // namespace script
