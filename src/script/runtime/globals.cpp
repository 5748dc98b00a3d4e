#include "script/runtime/globals.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/corestate.h"
#include "db/database.h"
#include "db/query.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"
#include "xmldb/cxmltree.h"

namespace script {

namespace {

constexpr size_t kCapacity = 8192;
constexpr size_t kNameMax = 255;
constexpr size_t kTextMax = 8191;
constexpr size_t kTextBuffer = kTextMax + 1;

// Kinds of entries; kNoKind for a record whose id names no kind (it keeps
// its name, is never written back and is not seen by scripts).
enum kind : int { kInt = 0, kFloat = 1, kText = 2, kNoKind = -1 };

struct entry {
	std::string name;  // empty: removed
	int kind = kNoKind;
	// The storage scripts and built-ins share: pinned entries of the script
	// space. slot holds the integer, the float's bits, or for a string the
	// handle of its text (its buffer unless a run pointed it elsewhere).
	int64_t slot = 0;
	int64_t text = 0;  // a string's buffer of kTextBuffer bytes
};

// Oldest first: the newest entry is the last.
std::vector<entry> stTable;
bool stLoaded = false;
// Storage of entries that left the table, by name and kind: a run may still
// read and write it, and the next entry of that name and kind takes it over.
std::multimap<std::pair<std::string, int>, std::pair<int64_t, int64_t>> stRetired;

scriptspace& space() { return process_space(); }

// s cut to at most max bytes, never inside a UTF-8 character.
std::string cut(const std::string& s, size_t max)
{
	if (s.size() <= max)
		return s;
	size_t n = max;
	while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
		--n;
	return s.substr(0, n);
}

entry* find(std::string_view name)
{
	if (name.empty())
		return nullptr;
	for (auto it = stTable.rbegin(); it != stTable.rend(); ++it)
		if (it->name == name)
			return &*it;
	return nullptr;
}

int64_t load(int64_t h)
{
	int64_t v = 0;
	if (const unsigned char* p = space().resolve(h, 8))
		memcpy(&v, p, 8);
	return v;
}

void store(int64_t h, int64_t v)
{
	if (unsigned char* p = space().resolve(h, 8))
		memcpy(p, &v, 8);
}

// The integer, or the float's bits (the low 32 bits of the slot).
int64_t number(const entry& e)
{
	const int64_t v = load(e.slot);
	return e.kind == kFloat ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
}

// A string's text: where its slot points, or its buffer when that is gone.
std::string text_of(const entry& e)
{
	std::string t;
	const int64_t at = load(e.slot);
	if (at == e.text || !space().read_text(at, t))
		space().read_text(e.text, t);
	return cut(t, kTextMax);
}

void put_text(const entry& e, const std::string& text)
{
	const std::string t = cut(text, kTextMax);
	if (unsigned char* p = space().resolve(e.text, t.size() + 1))
		memcpy(p, t.c_str(), t.size() + 1);
	store(e.slot, e.text);
}

void set_value(entry& e, const cstring& value)
{
	switch (e.kind) {
	case kText: put_text(e, value); break;
	case kFloat: store(e.slot, fbits(static_cast<float>(static_cast<double>(value)))); break;
	case kInt: store(e.slot, static_cast<SInt64>(value)); break;
	default: break;
	}
}

// The record text of a value: integers with all 64 bits.
std::string value_text(const entry& e)
{
	char b[64];
	switch (e.kind) {
	case kText: return text_of(e);
	case kFloat: snprintf(b, sizeof b, "%.4f", static_cast<double>(ffrom(number(e)))); return b;
	case kInt: snprintf(b, sizeof b, "%lld", static_cast<long long>(number(e))); return b;
	default: return std::string();
	}
}

// Storage for a new entry: a retired one of the same name and kind, else
// new pinned entries. False when the space is full.
bool take_storage(entry& e)
{
	const auto it = stRetired.find({e.name, e.kind});
	if (it != stRetired.end()) {
		e.slot = it->second.first;
		e.text = it->second.second;
		stRetired.erase(it);
		store(e.slot, 0);
		return true;
	}
	e.slot = space().pin(8);
	e.text = e.kind == kText ? space().pin(kTextBuffer) : 0;
	return e.slot && (e.kind != kText || e.text);
}

void retire(entry& e)
{
	if (e.slot)
		stRetired.emplace(std::make_pair(e.name, e.kind), std::make_pair(e.slot, e.text));
	e.slot = e.text = 0;
}

// The persistent globals as the runs find them (the third stage of their
// name lookup): the newest entry of the name.
bool lookup(std::string_view name, cinterpreter::persistent_global& out)
{
	const entry* e = stLoaded ? find(name) : nullptr;
	if (!e || e->kind == kNoKind || !e->slot)
		return false;
	out = cinterpreter::persistent_global();
	out.slot = e->slot;
	if (e->kind == kText) {
		out.text = e->text;
		out.size = 1;
		out.ind = 1;
		out.type = char_;
	} else {
		out.type = e->kind == kFloat ? float_ : int_;
	}
	return true;
}

// At the end of a run: a string global the run pointed at a text of its own
// (a literal, a local buffer) takes that text into its buffer before the
// run's storage ends.
void leave_run(cinterpreter&)
{
	for (const entry& e : stTable)
		if (e.kind == kText && e.slot && load(e.slot) != e.text)
			put_text(e, text_of(e));
}

void start_table()
{
	stLoaded = true;
	cinterpreter::persistent_lookup = lookup;
	cinterpreter::stOuterGlobals.leave = leave_run;
}

// False when the space has no room for its storage.
bool add(const cstring& name, int kind, const cstring& value)
{
	entry e;
	e.name = cut(name, kNameMax);
	e.kind = kind;
	if (!take_storage(e))
		return false;
	set_value(e, value);
	stTable.push_back(std::move(e));
	return true;
}

int kind_of_record(SInt32 id) { return id == -1 ? kText : id == -2 ? kFloat : id == -3 ? kInt : kNoKind; }

struct record {
	SInt32 id;
	cstring alias, path;
};

// The global records of pool; false when the statement fails.
bool fetch_records(datapool& pool, std::vector<record>& out)
{
	SInt32 id = 0;
	cstring alias, path;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		q->send("select id, alias, path from globals where id < 0");
		*q >> id >> alias >> path;
		if (!q->execute())
			return false;
		while (q->fetch())
			out.push_back({id, alias, path});
		return true;
	}
	if (!pool.xmlbased())
		return false;
	cxmltree engine("datafiles.xml", pool, false, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	engine.send("select id, alias, path node datafiles.datafile where id < 0");
	engine >> id >> alias >> path;
	if (!engine.execute(true))
		return false;
	while (engine.fetch())
		out.push_back({id, alias, path});
	return true;
}

}  // namespace

int read_globals(datapool pool)
{
	delete_globals();
	if (!pool.defined())
		return 1;
	if (!pool.fInfos.hasGlobals)
		return 0;
	std::vector<record> records;
	if (!fetch_records(pool, records))
		return 1;
	start_table();
	for (const record& r : records) {
		if (stTable.size() >= kCapacity)
			break;
		add(r.alias, kind_of_record(r.id), r.path);
	}
	return 0;
}

int write_globals(datapool pool, bool canDelete, const cstring& onlyThis)
{
	if (!pool.fInfos.hasGlobals || !pool.defined()) {
		if (canDelete)
			delete_globals();
		return 0;
	}
	std::unique_ptr<database::query> q;
	std::unique_ptr<cxmltree> tree;
	if (pool.dbased())
		q.reset(pool.dbc()->new_query());
	else if (pool.xmlbased())
		tree = std::make_unique<cxmltree>("datafiles.xml", pool, false, nullptr, nullptr, nullptr, nullptr,
			cxml::kParserDefault);
	const std::string& only = onlyThis;
	for (auto it = stTable.rbegin(); it != stTable.rend(); ++it) {
		if (it->name.empty() || it->kind == kNoKind || (!only.empty() && it->name != only))
			continue;
		const cstring text(value_text(*it)), name(it->name);
		if (q) {
			q->send("update globals set path = ? where alias = ? and id < 0");
			*q << text << name;
			q->execute();
		} else if (tree) {
			tree->send("update path = ? node datafiles.datafile where alias = ? and id < 0");
			*tree << text << name;
			tree->execute(true);
		}
	}
	if (tree)
		tree->commit(pool.soap(), cstring());
	if (canDelete)
		delete_globals();
	return 0;
}

int value_of_global(const cstring& name, int& type, int64_t& value)
{
	const entry* e = find(name);
	if (!e) {
		type = -1;
		value = 0;
		return 1;
	}
	type = e->kind == kNoKind ? kInt : e->kind;
	value = e->kind == kText || e->kind == kNoKind ? 0 : number(*e);
	return 0;
}

cstring get_global(const cstring& name)
{
	const entry* e = find(name);
	if (!e)
		return cstring();
	if (e->kind == kFloat) {
		char b[512];
		snprintf(b, sizeof b, "%lf", static_cast<double>(ffrom(number(*e))));
		return cstring(b);
	}
	return cstring(value_text(*e));
}

int set_global(const cstring& name, const cstring& value)
{
	if (!stLoaded)
		return 1;
	return global_changed(name, value, -1, find(name) ? 1 : 3);
}

int global_changed(const cstring& name, const cstring& value, int type, int what)
{
	static const char* const kNot[] = {"string", "float", "integer"};
	switch (what) {
	case 1: {
		entry* e = find(name);
		if (!e || type > -1 || type < -3)
			return 1;
		const int want = type == -1 ? kText : type == -2 ? kFloat : kInt;
		if (e->kind != want) {
			wlog("# Cannot change value of '%s' to %s, its not a %s.\n", name.c_str(), value.c_str(), kNot[-type - 1]);
			return 1;
		}
		set_value(*e, value);
		return 0;
	}
	case 2: {
		if (entry* e = find(name)) {
			retire(*e);
			e->name.clear();
		}
		return 1;
	}
	case 3:
		if (!stLoaded)
			start_table();
		if (stTable.size() >= kCapacity || std::string(name).empty())
			return 1;
		return add(name, type == -2 ? kFloat : type == -3 ? kInt : kText, value) ? 0 : 1;
	default:
		return 1;
	}
}

void delete_globals()
{
	for (entry& e : stTable)
		retire(e);
	stTable.clear();
	stTable.shrink_to_fit();
	stLoaded = false;
}

bool globals_loaded() { return stLoaded; }

}  // namespace script
