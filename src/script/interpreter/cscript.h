#pragma once
// The script host: an interpreter with the table of script built-ins, the
// host's error handler (the error text stored and shown as an error alert)
// and include handler, and the process-wide current host gScript.
//
// Failure: as cinterpreter; a failed run leaves its error text in
// cinterpreter::stErrDescr.

#include <string>
#include <vector>

#include "script/interpreter/cinterpreter.h"

namespace script {

class cscript : public cinterpreter {
public:
	cscript(int min_script_space, const std::string& name, int32_t id);
	~cscript() override;

	// The error text of a failed run: "Error while executing script :",
	// the script line, "Error %d - %s", "Line %d".
	static std::string errstring(const std::string& scriptName, int32_t scriptID, int errn, const std::string& descr,
		int linenum, const std::string& lineText = std::string(), const std::string& nearby = std::string());

	// The script dump: switched on when "$DESKTOP/_cscripts_123.cpp" exists
	// at the first call of the process (the file then starts anew); every
	// call appends a header line and either the content wrapped in a
	// numbered namespace block or, for the content "EXIT VALUE :...", the
	// outcome of the latest run. id -120456 marks an include.
	static void dump_script(int32_t id, const std::string& name, const std::string& content);

	// The table of built-ins every host installs: the rows of every script
	// module, in module order (of two rows of one name the later wins).
	static const std::vector<INTRINSIC>& intrinsics();

private:
	cscript* fLastGScript;
};

// The current host; null when no script runs.
extern cscript* gScript;

}  // namespace script
