#pragma once
// profiler: the process-wide counter and timer of named code sections.
//
// Two domains keep their entries apart: kPlugIn for the program's own code
// (batch calls timed under their method names, frame-record deletions) and
// kCscript for the sections scripts time with the timer built-ins. An entry is
// created by its first start and lives until a reset or the end of the
// process; counts and times add up across the whole run. Entries are kept in
// byte order of their labels, which is the order of the reports.
//
// The profiler works only while the main log is written: with the log off,
// start, stop, dump, reset and trace do nothing and the queries answer as for
// an entry that does not exist. Time stamps are the wall clock in whole
// seconds, so durations are whole seconds; every start and stop is itself
// timed (the entry "PROFILING"), and the corrected values subtract that
// average cost.
//
// Failure: nothing is reported except by the one-entry dump of a missing
// label, which logs "* profiler: "<label>" not found.". get answers -10.0 for
// an unknown domain, label or selector.
//
// Threads: main thread only; nothing is locked.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"

// One timed section.
class profile_data {
public:
	explicit profile_data(const char* label);

	void start();
	// Ends the most recent open run (a run of 0 seconds when none is open).
	void stop();
	// The report: label, calls, each time with its corrected value in
	// brackets, deepest nesting and open runs (see the file comment).
	cstring toString() const;
	// One value by selector (0..15); -10.0 for others.
	double get(int what) const;

	cstring label;
	std::vector<SInt64> startTimes;  // open runs, most recent last
	SInt32 calls = 0;
	double first = -1.0;
	double last = 0.0;
	double slowest = -1.0;
	double fastest = -1.0;
	double average = 0.0;
	double sum = 0.0;
	SInt32 recursive = 0;
};

// One entry of the trace list.
struct profile_info {
	int mode;
	cstring functionname;
};

class profiler {
public:
	enum domain { kPlugIn = 0, kCscript = 1, kAll = 2 };
	enum debugmode { kNone = 0, kProfile = 1, kLog = 2, kMonitor = 3, kInteractive = 4 };

	// The process-wide profiler (never null); its enabled flag tells whether
	// the main log was on when it was first asked for.
	static profiler* get_instance();

	static void start(const char* label, domain d);
	static void stop(const char* label, domain d);
	// Writes one entry's report to the main log.
	static void dump(const char* label, domain d);
	// Writes a domain's report block (kAll: the script domain, then the
	// program's own, which ends with the "PROFILING" entry).
	static void dump(domain d);
	// One value of an entry (selectors as profile_data::get); -10.0 when the
	// domain or the entry does not exist.
	static double get(const char* label, domain d, int what);
	// Removes one entry; reset(d) removes a domain's entries and empties the
	// trace list (kAll: nothing).
	static void reset(const char* label, domain d);
	static void reset(domain d);
	static void trace(const char* functionname, debugmode mode);
	// The first trace entry of that name; null when none.
	static profile_info* is_in_tracelist(const char* functionname);
	// The average cost of one profiler operation in seconds.
	static double avgtime();
	// Wall-clock seconds since the epoch.
	static SInt64 now();
	// "%.4f" of the seconds from when to now.
	static cstring since(SInt64 when);

	// Whether the profiler records: while the main log is written.
	static bool working();

	bool is_enabled = false;

private:
	profiler();
	using entries = std::map<std::string, std::unique_ptr<profile_data>>;
	// The entries of a domain; null for kAll and unknown values.
	entries* select(domain d);
	// Starts (begin, making the entry when new) or stops an entry's clock,
	// the profiler's own cost measured around it.
	static void time_entry(const char* label, domain d, bool begin);

	entries fPlugin;
	entries fCscript;
	std::vector<profile_info> fTraceList;
	profile_data fMyself{"PROFILING"};
};
