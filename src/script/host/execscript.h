#pragma once
// Runs a script in a new host, for a frame or for a text range of a story: a
// generated preamble declares gStart, gLen, gDocument, gFrame, gItem, gRun and
// gOutFrame, then the caller's text follows. gStart and gLen read the host's
// range at every use (-1 without a story). What callers of runs share besides
// (literals, the output record, stored scripts, the latest outcome) is in
// script/runtime/scriptruns.h, which this header includes.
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

#include "script/interpreter/intrinsic.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/scriptruns.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;

namespace script {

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

// While one stands (a product build runs), a script that ends (either form
// above) leaves the front document as it found it: a script the build runs
// may open another document (document::open, open_copy), which comes to
// front, and the rest of the build finds its pages, page items and layers in
// the front document. A script that ends outside every scope leaves the
// document it brought to front. Scopes nest. Main thread only.
class front_kept {
public:
	front_kept() { ++stDepth; }
	~front_kept() { --stDepth; }
	front_kept(const front_kept&) = delete;
	front_kept& operator=(const front_kept&) = delete;
	static bool stands() { return stDepth > 0; }

private:
	static int stDepth;
};

// Collects the "#pragma var" lines of script (loaded, not run, errors not
// shown) into vars; true when the script loads. An empty script is true
// and leaves vars alone.
bool get_script_pragmavars(const std::string& script, std::vector<std::pair<std::string, std::vector<std::string>>>& vars);

}  // namespace script
