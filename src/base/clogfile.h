#pragma once
// clogfile: the system's text log writer (class-level functions only).
//
// Every call opens its file, appends and closes it again, so a log is complete
// after every call even when the run ends abruptly. The writer adds nothing of
// its own: no level, no time stamp, no line end. By convention callers write
// lines that begin with "# " and end with "\n", details indented by a tab.
//
// Targets: an empty path means the main log, which is written only while the
// core services report a log state above 0 (get_logstate) and lies at their
// main-log path (get_stdlog). A named path is written whatever the log state.
// A target that begins with "--" is never written (a log option given such a
// value switches that log off). Paths go through cfile, so path macros expand.
//
// Failure: nothing is reported; logging off, a "--" target or a file that
// cannot be opened write nothing. A formatting buffer that cannot be had
// writes the single line "# ERROR while creating log message buffer!\n".
//
// Threads: one process-wide recursive mutex, the log lock, serialises every
// write and guards the shared formatting buffer; the text of one call (a
// formatted line, a record id, a banner) is never interleaved with another's.
// Lock order: the core services' own log lock first, then this one.

#include <cstddef>
#include <cstdio>

#include "base/basetypes.h"
#include "base/cstring.h"

class idtype;

class clogfile {
public:
	// Opens the target for appending ("ab+", created when missing); null when
	// nothing is to be written or the file cannot be opened. The caller closes
	// the stream.
	static FILE* open(const cstring& path);

	// The low-level write: hands a non-empty m to the information hook and
	// writes its bytes unchanged to refnum (when both are given), under the
	// log lock, flushed before the lock is released.
	static void write(FILE* refnum, const char* m);

	// printf-style text to the main log. A format that is an empty text
	// returns at once (the file is not even created); a null format writes
	// "NULL"; a result of length 0 writes nothing.
	static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
	static void write__(const char* format, ...) __attribute__((format(printf, 1, 2)));
	// The text's bytes to the main log; an empty text writes nothing.
	static void write(const cstring& m);
	// A null text writes "NULL", an empty one nothing.
	static void writeb(const char* m);
	// A record id as [l1, l2, l3, 's1'] with the quotes of s1 doubled.
	static void write(const idtype& id);

	// The same, to the file path.
	static void pwrite(const cstring& path, const char* format, ...) __attribute__((format(printf, 2, 3)));
	static void pwrite(const cstring& path, const cstring& m);
	static void pwriteb(const cstring& path, const char* m);
	static void pwrite(const cstring& path, const idtype& id);

	// The log banner (CR LF line ends): a line of asterisks, the message, the
	// login name, the local date and time, and the asterisk line again.
	static void init(const cstring& mess);
	static void pinit(const cstring& path, const cstring& mess);

	// Stores state when it differs from the core services' log state. Opening
	// the main log does not read it.
	static void set_state(int state, bool = false);
	static int get_state();

	// While an object of this class lives, nothing the creating thread writes
	// through clogfile reaches any log; the lines of other threads still do.
	// Used around statements whose text carries credentials. Nests.
	class private_lines {
	public:
		private_lines();
		~private_lines();
		private_lines(const private_lines&) = delete;
		private_lines& operator=(const private_lines&) = delete;
	};
	// True while the calling thread is inside a private_lines scope.
	static bool in_private();

private:
	static int state;
};

// The shared formatting buffer, grown to hold at least need bytes (the text
// and its terminator); null when it cannot be had. Call under the log lock.
char* vbuffer_adjust(size_t need);
// The current size of the shared formatting buffer (0 before the first use).
size_t vbuffer_size();

// The log lock (recursive).
void acquireLock();
void releaseLock();
