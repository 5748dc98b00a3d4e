// Fuzz target of script loading and running. Goal: any source text
// tokenizes within its buffer limit or ends with a script error, and a run
// of it (bounded in steps, output discarded) ends with a result or a script
// error, without crash, leak or hang; includes of "inc.h" resolve to a fixed
// text, others fail.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/interpreter/cscript.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/tokenizer.h"
#include "sdk/calert.h"

namespace {

int include(const std::string& path, std::string& text, std::string& err)
{
	if (path == "inc.h") {
		text = "int a = 'x'; /* c */ #include \"inc.h\"";
		return 0;
	}
	err = "not found";
	return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const std::string src(reinterpret_cast<const char*>(data), size);
	const size_t limit = 4096;
	std::string out;
	script::tokenizer t(out, limit, include);
	try {
		t.load(src);
		if (out.empty() || static_cast<unsigned char>(out.back()) != script::tok::kEnd)
			abort();
	} catch (const script::script_abort& e) {
		if (e.code <= 0 || e.code > script::UNSUPPORTED_CHAR_USE || e.message.size() > 4095)
			abort();
	}
	if (out.size() > limit) {
		fprintf(stderr, "token buffer of %zu bytes over its limit\n", out.size());
		abort();
	}
	// The run: printing goes to a discarded stream.
	FILE* saved = stdout;
	FILE* sink = fopen("/dev/null", "w");
	if (sink)
		stdout = sink;
	{
		script::cscript s(4096, "fuzz", 1);
		s.include_handler = include;
		s.show_errors = false;
		s.max_steps = 2000;
		s.run(src, false);
		if (script::cinterpreter::stErr < 0 || script::cinterpreter::stErr > script::UNSUPPORTED_CHAR_USE)
			abort();
	}
	stdout = saved;
	if (sink)
		fclose(sink);
	return 0;
}
