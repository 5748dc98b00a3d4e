// Fuzz target of the statements a publishing server hands out for
// placeholders: the context reader and the parameter scanner. Any text ends
// without a crash, leak or hang; a parameter's end never lies before its
// start or past the text, and a statement without a placeholder load
// declaration gives an empty context.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "placeholders/pscontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	std::unique_ptr<placeholder::PSContext> ctx(placeholder::PSContext::create_from_statement(text));
	if (text.find("placeholder#") == std::string::npos &&
		!(ctx->getAssortment().empty() && ctx->getCountry().empty() && ctx->getLanguage().empty() &&
			ctx->getWell().empty())) {
		std::fprintf(stderr, "a context without a placeholder\n");
		abort();
	}
	for (long from = 0; from <= static_cast<long>(size) && from < 64; ++from) {
		const long end = placeholder::skip_parameter(text, from);
		if (end < from || end > static_cast<long>(size)) {
			std::fprintf(stderr, "parameter from %ld ends at %ld of %zu\n", from, end, size);
			abort();
		}
	}
	for (long n = 0; n < 16; ++n)
		placeholder::get_nth_parameter(text, n);
	placeholder::quote_value(text);
	return 0;
}
