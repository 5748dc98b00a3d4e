#pragma once
// What the callers of script runs share below the host: the escaped
// literals of generated script text, the work-space size of runs, the output
// record and table cell handed to a run, the stored scripts (actions) of a
// data pool, the outcome of the latest run, and a way to run a frame script
// from the layers below the host (the host hands its runner down).
//
// Threads: main thread only, like every script run.

#include <cstdint>
#include <functional>
#include <string>

#include "base/texthelpers.h"
#include "script/interpreter/intrinsic.h"
#include "script/interpreter/cscript.h"
#include "sdk/uid.h"

class datapool;

namespace script {

// The escaped literals of generated script text (base/texthelpers.h).
using ::literal_escape;

// The work-space size of script runs.
constexpr int kScriptBufferSize = 1 << 20;


// What a caller hands to a run beside the script: the frame the script may
// report back (fFrame), the caller's frame list and its rule context. The
// pointers are the caller's.
struct script_outdata : rule_context {
	UIDRef fFrame;
	UIDList* fPassengers = nullptr;
	script_outdata(const UIDRef& frame = UIDRef(), UIDList* passengers = nullptr)
		: fFrame(frame), fPassengers(passengers)
	{
	}
};

// The table cell a text-range run belongs to.
struct script_tableinfo {
	UIDRef fTableRef;
	int32 fTableColumn = -1;
	int32 fTableRow = -1;
	int32 fTableSlotType = 0;
};

// The text of the stored script (action) id of pool: the column statement of
// the table actions in a database pool, the enciphered script file
// actions/<id>.crpt in an XML or server pool. Empty for an id of 0 or below,
// no such script, a failed query or an unreadable file.
std::string load_script(int32_t id, const datapool& pool);

// text with every 0xCA byte outside valid UTF-8 sequences replaced by a blank.
std::string replace_mac_nbsp(std::string text);

// Runs a frame script from a layer below the host (exec_script_frame of
// script/host/execscript.h, with its arguments), through the runner the host
// hands down: every script host installs it when it is made, and start-up
// does before any run. Without a runner no script runs: false, with the
// script error -1 and its text.
using frame_runner = bool (*)(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd, UIDRef* docRef, const UIDRef& frame, script_outdata* outData);
void set_frame_runner(frame_runner runner);
bool run_frame_script(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd = nullptr, UIDRef* docRef = nullptr,
	const UIDRef& frame = UIDRef(), script_outdata* outData = nullptr);

// The outcome of the latest run, for the callers of runs: the script error
// (code and error text) set or read; the exit value of main with the text
// "Error %d" of it (also for 0). The getters answer true.
void set_global_scripterror(int res, const std::string& descr);
bool get_global_scripterror(int& res, std::string& descr);
bool get_script_exitvalue(int& res, std::string& descr);
// "Error %d".
std::string serror(int64_t res);
// Compiling scripts ahead is not supported: the first call of the process
// shows an error alert saying so; every call answers true.
bool compile_script(const std::string& script);

}  // namespace script
