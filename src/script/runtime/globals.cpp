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
	int64_t value = 0;  // integer, or the float's bits
	std::string text;
};

// Oldest first: the newest entry is the last.
std::vector<entry> stTable;
bool stLoaded = false;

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

entry* find(const cstring& name)
{
	const std::string& n = name;
	if (n.empty())
		return nullptr;
	for (auto it = stTable.rbegin(); it != stTable.rend(); ++it)
		if (it->name == n)
			return &*it;
	return nullptr;
}

void set_value(entry& e, const cstring& value)
{
	switch (e.kind) {
	case kText: e.text = cut(value, kTextMax); break;
	case kFloat: e.value = fbits(static_cast<float>(static_cast<double>(value))); break;
	case kInt: e.value = static_cast<SInt64>(value); break;
	default: break;
	}
}

// The record text of a value: integers with all 64 bits.
std::string value_text(const entry& e)
{
	char b[64];
	switch (e.kind) {
	case kText: return e.text;
	case kFloat: snprintf(b, sizeof b, "%.4f", static_cast<double>(ffrom(e.value))); return b;
	case kInt: snprintf(b, sizeof b, "%lld", static_cast<long long>(e.value)); return b;
	default: return std::string();
	}
}

// --- the runs' view: every run declares the table's entries as its
// outermost globals and hands back what it changed.

struct declared {
	size_t index;
	std::string name;
	int kind;
	int64_t slot;
	int64_t before;
	std::string beforeText;
};

// Each run gets a copy of the globals and hands back what it changed (the
// pinned entries of the process-wide space could hold them instead).
std::map<const cinterpreter*, std::vector<declared>> stRuns;

void enter_run(cinterpreter& ip)
{
	stRuns.erase(&ip);
	if (!stLoaded)
		return;
	std::vector<declared>& list = stRuns[&ip];
	for (size_t i = 0; i < stTable.size(); ++i) {
		const entry& e = stTable[i];
		if (e.name.empty() || e.kind == kNoKind)
			continue;
		int64_t slot = 0;
		if (e.kind == kText) {
			const int64_t buffer = ip.space().alloc(kTextBuffer);
			if (!buffer)
				continue;
			memcpy(ip.space().resolve(buffer, e.text.size() + 1), e.text.c_str(), e.text.size() + 1);
			slot = ip.declare_outer(e.name, string_, 1, buffer);
		} else {
			slot = ip.declare_outer(e.name, e.kind == kFloat ? float_ : int_, 0, e.value);
		}
		if (slot)
			list.push_back({i, e.name, e.kind, slot, e.value, e.text});
	}
}

void leave_run(cinterpreter& ip)
{
	auto run = stRuns.find(&ip);
	if (run == stRuns.end())
		return;
	for (const declared& d : run->second) {
		if (d.index >= stTable.size() || stTable[d.index].name != d.name || stTable[d.index].kind != d.kind)
			continue;  // the table changed under the run
		const unsigned char* p = ip.space().resolve(d.slot, 8);
		if (!p)
			continue;
		int64_t v;
		memcpy(&v, p, 8);
		entry& e = stTable[d.index];
		if (d.kind == kText) {
			std::string text;
			if (v != 0 && !ip.space().read_text(v, text))
				continue;
			text = cut(text, kTextMax);
			if (text != d.beforeText)
				e.text = text;
		} else {
			if (d.kind == kFloat)
				v = static_cast<int64_t>(static_cast<uint32_t>(v));
			if (v != d.before)
				e.value = v;
		}
	}
	stRuns.erase(run);
}

void start_table()
{
	stLoaded = true;
	cinterpreter::stOuterGlobals.enter = enter_run;
	cinterpreter::stOuterGlobals.leave = leave_run;
}

void add(const cstring& name, int kind, const cstring& value)
{
	entry e;
	e.name = cut(name, kNameMax);
	e.kind = kind;
	set_value(e, value);
	stTable.push_back(std::move(e));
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
	value = e->kind == kText ? 0 : e->value;
	return 0;
}

cstring get_global(const cstring& name)
{
	const entry* e = find(name);
	if (!e)
		return cstring();
	if (e->kind == kFloat) {
		char b[512];
		snprintf(b, sizeof b, "%lf", static_cast<double>(ffrom(e->value)));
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
		entry* e = find(name);
		if (e) {
			e->name.clear();
			e->text.clear();
		}
		return 1;
	}
	case 3:
		if (!stLoaded)
			start_table();
		if (stTable.size() >= kCapacity || std::string(name).empty())
			return 1;
		add(name, type == -2 ? kFloat : type == -3 ? kInt : kText, value);
		return 0;
	default:
		return 1;
	}
}

void delete_globals()
{
	stTable.clear();
	stTable.shrink_to_fit();
	stLoaded = false;
}

bool globals_loaded() { return stLoaded; }

}  // namespace script
