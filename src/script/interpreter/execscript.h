#pragma once
// Runs a script for a frame in a new host: a generated preamble declares
// gStart, gLen (-1), gDocument, gFrame, gItem, gRun and gOutFrame, a pragma
// line restarts the line count, then the caller's text follows.
//
// Document and frame objects are not handed to scripts yet: gDocument,
// gFrame, gItem and gOutFrame are 0.
//
// Failure: false when the run fails (cinterpreter::stErr holds a script
// error, 0 when main returned another value); the host shows the error.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script/interpreter/cinterpreter.h"

namespace script {

// The value written between double quotes in generated script text:
// backslashes doubled, quotes escaped, control bytes (and DEL) as \xHH, so
// that the script reads back every byte as it was.
std::string literal_escape(const std::string& value);

// The work-space size of script runs.
constexpr int kScriptBufferSize = 1 << 20;

// The frame form of a run: script with the preamble, counter as gRun, name
// and id for messages; atEnd is called at the end of the run while its
// globals exist.
bool exec_script_frame(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd = nullptr);

// The text-range form: gStart and gLen are pos and len when hasText, else
// -1; the caller's text follows the preamble directly (no pragma line); every
// byte 0xCA that is not part of a valid UTF-8 sequence (the non-breaking
// space of old Mac texts) becomes a blank.
bool exec_script_text(const std::string& script, bool hasText, int32_t pos, int32_t len, int counter,
	const std::string& name, int32_t id);

// text with every 0xCA byte outside valid UTF-8 sequences replaced by a blank.
std::string replace_mac_nbsp(const std::string& text);

// Collects the "#pragma var" lines of script (loaded, not run, errors not
// shown) into vars; true when the script loads. An empty script is true
// and leaves vars alone.
bool get_script_pragmavars(const std::string& script, std::vector<std::pair<std::string, std::vector<std::string>>>& vars);

}  // namespace script
