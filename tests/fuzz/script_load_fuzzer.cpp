// Fuzz target of script loading. Goal: any source text tokenizes within its
// buffer limit or ends with a script error, without crash, leak or hang;
// includes of "inc.h" resolve to a fixed text, others fail.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/interpreter/scripterrors.h"
#include "script/interpreter/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string src(reinterpret_cast<const char*>(data), size);
	const size_t limit = 4096;
	std::string out;
	script::tokenizer t(out, limit, [](const std::string& path, std::string& text, std::string& err) {
		if (path == "inc.h") {
			text = "int a = 'x'; /* c */ #include \"inc.h\"";
			return 0;
		}
		err = "not found";
		return 1;
	});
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
	return 0;
}
