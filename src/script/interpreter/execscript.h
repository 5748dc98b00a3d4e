#pragma once
// Runs a script in a new host, for a frame or for a text range of a story: a
// generated preamble declares gStart, gLen, gDocument, gFrame, gItem, gRun and
// gOutFrame, then the caller's text follows. gStart and gLen read the host's
// range at every use (-1 without a story). Loads stored scripts (actions) of
// a data pool.
//
// gDocument, gFrame, gItem and gOutFrame name the run's document, frame and
// output frame as reference objects (kUIDRef) of the run, read from the host
// at every use like gStart and gLen; 0 where there is none.
//
// Failure: false when the run fails (cinterpreter::stErr holds a script
// error, 0 when main returned another value); the host shows the error.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/cscript.h"
#include "sdk/uid.h"

class ctextmodel;
class datapool;
class IDataLinkDataTagTextAttr;

namespace script {

// The value written between double quotes in generated script text:
// backslashes doubled, quotes escaped, control bytes (and DEL) as \xHH, so
// that the script reads back every byte as it was.
std::string literal_escape(const std::string& value);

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

// The frame form of a run: script with the preamble, counter as gRun, name
// and id for messages; atEnd is called at the end of the run while its
// globals exist. The host gets docRef, frame and the output record's frame
// list and rule context (null: a record of the run's own).
bool exec_script_frame(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd = nullptr, UIDRef* docRef = nullptr,
	const UIDRef& frame = UIDRef(), script_outdata* outData = nullptr);

// The text-range form: a run for the range pos, len of textModel (may be
// null: gStart and gLen are then -1) with the placeholder tag, the frame,
// the output record (null: one of the run's own) and the table cell (may be
// null); the caller's text follows the preamble directly (no pragma line);
// every byte 0xCA that is not part of a valid UTF-8 sequence (the
// non-breaking space of old Mac texts) becomes a blank.
bool exec_script_text(const std::string& script, UIDRef* docRef, ctextmodel* textModel, int32 pos, int32 len,
	IDataLinkDataTagTextAttr* currentTag, const UIDRef& frameUID, int counter, script_outdata* outData,
	const std::string& name, int32_t id, const script_tableinfo* tableInfo = nullptr);

// The text of the stored script (action) id of pool: the column statement of
// the table actions in a database pool, the enciphered script file
// actions/<id>.crpt in an XML or server pool. Empty for an id of 0 or below,
// no such script, a failed query or an unreadable file.
std::string load_script(int32_t id, const datapool& pool);

// text with every 0xCA byte outside valid UTF-8 sequences replaced by a blank.
std::string replace_mac_nbsp(const std::string& text);

// Collects the "#pragma var" lines of script (loaded, not run, errors not
// shown) into vars; true when the script loads. An empty script is true
// and leaves vars alone.
bool get_script_pragmavars(const std::string& script, std::vector<std::pair<std::string, std::vector<std::string>>>& vars);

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
