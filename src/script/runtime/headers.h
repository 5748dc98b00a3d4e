#pragma once
// The built-in script headers: constant declarations that a script includes
// as "internal/<name>" to name the codes the built-ins take and return.
// The texts are generated into headers_text.cpp from the tables in
// headers/ (see headers/gen_headers.py).

#include <cstddef>
#include <string>

namespace script {

struct builtin_header {
	const char* name;   // "types.h", ...
	const char* text;   // one "\t<int|float> name = value;" line per constant
	int constants;      // the number of declarations in text
};

extern const builtin_header kBuiltinHeaders[];
extern const size_t kBuiltinHeaderCount;

// The header of that name ("products.h" and "publications.h" share one
// text); null when there is none.
const builtin_header* find_builtin_header(const std::string& name);

}  // namespace script
