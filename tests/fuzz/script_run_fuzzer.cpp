// Fuzz target of script evaluation with the host's built-ins. Goal: any
// source text, loaded and run twice with a step budget (output discarded),
// ends with a result or a script error, without crash, leak or hang; every
// entry and registered object of a run ends with it, so the second run finds
// the script space as the first left it, save the built-ins' own results.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/interpreter/cscript.h"
#include "script/interpreter/scripterrors.h"
#include "sdk/calert.h"

namespace {

size_t run_once(const std::string& src)
{
	script::cscript s(1 << 16, "fuzz", 1);
	s.include_handler = [](const std::string&, std::string&, std::string& err) {
		err = "no includes here";
		return 1;
	};
	s.show_errors = false;
	s.max_steps = 5000;
	s.run(src, false);
	if (script::cinterpreter::stErr < 0 || script::cinterpreter::stErr > script::UNSUPPORTED_CHAR_USE)
		abort();
	if (s.alloc_count() != 0)
		abort();  // the end of the run leaves no record
	return script::process_space().live();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const std::string src(reinterpret_cast<const char*>(data), size);
	FILE* saved = stdout;
	FILE* sink = fopen("/dev/null", "w");
	if (sink)
		stdout = sink;
	run_once(src);  // makes the own results the text uses
	const size_t before = script::process_space().live();
	const size_t after = run_once(src);
	stdout = saved;
	if (sink)
		fclose(sink);
	if (after != before) {
		fprintf(stderr, "script space grew from %zu to %zu entries over a run\n", before, after);
		abort();
	}
	return 0;
}
