/*
 * Counts and times labelled sections of code and logs their figures. Starts and stops both go
 * through time_entry, which looks the label up in one of two maps and hands over to its
 * profile_data, where a stack of start times pairs a stop with the latest open start. Only a start
 * creates an entry, so it has to come first. fMyself times this work itself and supplies the
 * average cost that corrected figures subtract.
 */
#include "base/profiler.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/corestate.h"

namespace {

const char* const kSeparator =
	"\n================================================================================\n";

}  // namespace

// ---------------------------------------------------------------- profile_data

profile_data::profile_data(const char* label_) : label(label_ ? label_ : "") {}

void profile_data::start()
{
	++calls;
	startTimes.push_back(profiler::now());
	if (static_cast<SInt32>(startTimes.size()) > recursive)
		recursive = static_cast<SInt32>(startTimes.size());
}

void profile_data::stop()
{
	const SInt64 t = profiler::now();
	// Nested runs pair last in, first out: starts at 100 and 103 with stops at 105 and 109 give 2
	// and then 9 seconds, so sum grows by 11 and counts the inner time twice.
	const SInt64 from = startTimes.empty() ? t : startTimes.back();
	const double delta = static_cast<double>(t - from);
	if (fastest > delta || fastest < 0)
		fastest = delta;
	if (delta > slowest)
		slowest = delta;
	last = delta;
	if (first < 0)
		first = delta;
	// calls counts starts; a stop without a start must not divide by 0.
	if (calls > 0)
		average = ((calls - 1) * average + delta) / calls;
	sum += delta;
	if (!startTimes.empty())
		startTimes.pop_back();
}

// From 1 to 12 an odd selector gives the raw time and the next even one the same time less the
// average cost. Sum loses that cost once per call: 20 seconds over 10 calls at 0.5 give 15.
double profile_data::get(int what) const
{
	const double a = profiler::avgtime();
	switch (what) {
	case 0: return a;
	case 1: return fastest;
	case 2: return fastest - a;
	case 3: return slowest;
	case 4: return slowest - a;
	case 5: return average;
	case 6: return average - a;
	case 7: return first;
	case 8: return first - a;
	case 9: return last;
	case 10: return last - a;
	case 11: return sum;
	case 12: return sum - a * calls;
	case 13: return calls;
	case 14: return recursive;
	case 15: return static_cast<double>(startTimes.size());
	default: return -10.0;
	}
}

cstring profile_data::toString() const
{
	const double a = profiler::avgtime();
	const char* fmt = "%s:\nCalls:  \t%d\nFastest:\t%.4lf s (%.4lf s)\nSlowest:\t%.4lf s (%.4lf s)\n"
		"Average:\t%.4lf s (%.4lf s)\nFirst:  \t%.4lf s (%.4lf s)\nLast:   \t%.4lf s (%.4lf s)\n"
		"Sum:    \t%.4lf s (%.4lf s)\nMax Rec:\t%d\nStack:  \t%d\n";
	const int open = static_cast<int>(startTimes.size());
	const char* l = label;
	// This pass writes nothing and only measures, so a label of any length fits. Both calls must
	// be given the same arguments.
	const int n = snprintf(nullptr, 0, fmt, l, calls, fastest, fastest - a, slowest, slowest - a, average, average - a,
		first, first - a, last, last - a, sum, sum - a * calls, recursive, open);
	std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
	snprintf(out.data(), out.size(), fmt, l, calls, fastest, fastest - a, slowest, slowest - a, average, average - a,
		first, first - a, last, last - a, sum, sum - a * calls, recursive, open);
	out.resize(out.size() - 1);
	return cstring(out.c_str());
}

// ---------------------------------------------------------------- profiler

profiler::profiler() = default;

profiler* profiler::get_instance()
{
	// Set up once: is_enabled keeps the log state of that moment, while working() asks again each
	// time.
	static profiler* instance = [] {
		static profiler p;
		p.is_enabled = corestate::log_state() != 0;
		return &p;
	}();
	return instance;
}

bool profiler::working()
{
	// get_logstate is 0 when the log was silenced, -1 while unresolved.
	return get_logstate() != 0 && corestate::log_state() != 0;
}

profiler::entries* profiler::select(domain d)
{
	return d == kPlugIn ? &fPlugin : d == kCscript ? &fCscript : nullptr;
}

SInt64 profiler::now() { return static_cast<SInt64>(time(nullptr)); }

cstring profiler::since(SInt64 when)
{
	char b[64];
	snprintf(b, sizeof b, "%.4f", static_cast<double>(now() - when));
	return cstring(b);
}

double profiler::avgtime() { return get_instance()->fMyself.average; }

void profiler::start(const char* label, domain d) { time_entry(label, d, true); }

void profiler::stop(const char* label, domain d) { time_entry(label, d, false); }

void profiler::time_entry(const char* label, domain d, bool begin)
{
	profiler* p = get_instance();
	entries* e = p->select(d);
	if (!working() || !e || !label)
		return;
	// Begun only after the checks, so that no early return leaves this clock open; lookup,
	// insertion and the entry's own update fall inside it.
	p->fMyself.start();
	auto it = e->find(label);
	if (begin && it == e->end())
		it = e->emplace(label, std::make_unique<profile_data>(label)).first;
	if (it != e->end()) {
		if (begin)
			it->second->start();
		else
			it->second->stop();
	}
	p->fMyself.stop();
}

void profiler::dump(const char* label, domain d)
{
	profiler* p = get_instance();
	entries* e = p->select(d);
	if (!working() || !e || !label)
		return;
	auto it = e->find(label);
	if (it == e->end())
		wlog("* profiler: \"%s\" not found.", label);
	else
		wlog(it->second->toString());
}

void profiler::dump(domain d)
{
	if (!working())
		return;
	profiler* p = get_instance();
	entries* e = p->select(d);
	// select gives null for kAll, so each domain is written by a further call, which finds its map
	// and goes no deeper.
	if (!e) {
		dump(kCscript);
		dump(kPlugIn);
		return;
	}
	wlog(cstring(kSeparator));
	for (const auto& [key, entry] : *e) {
		wlog(cstring("\n* "));
		wlog(entry->toString());
		wlog(cstring("\n"));
	}
	if (d == kPlugIn) {
		wlog(cstring("\n* "));
		wlog(p->fMyself.toString());
	}
	wlog(cstring(kSeparator));
}

// Does not ask working(), so figures gathered earlier can still be read once the log is off.
double profiler::get(const char* label, domain d, int what)
{
	entries* e = get_instance()->select(d);
	if (!e || !label)
		return -10.0;
	auto it = e->find(label);
	return it == e->end() ? -10.0 : it->second->get(what);
}

void profiler::reset(const char* label, domain d)
{
	entries* e = get_instance()->select(d);
	if (working() && e && label)
		e->erase(label);
}

// Resetting either domain also empties the shared trace list; fMyself is kept, so the average cost
// survives.
void profiler::reset(domain d)
{
	profiler* p = get_instance();
	entries* e = p->select(d);
	if (!working() || !e)
		return;
	e->clear();
	p->fTraceList.clear();
}

void profiler::trace(const char* functionname, debugmode mode)
{
	if (working() && functionname)
		get_instance()->fTraceList.push_back({mode, cstring(functionname)});
}

// The pointer leads into the vector's storage: a later trace may move the entries and a domain
// reset destroys them.
profile_info* profiler::is_in_tracelist(const char* functionname)
{
	if (!working() || !functionname)
		return nullptr;
	for (profile_info& i : get_instance()->fTraceList)
		if (strcmp(i.functionname, functionname) == 0)
			return &i;
	return nullptr;
}
