// Writes the function list of docs/script.md from the program's function
// table, as the program has it after start-up:
//
//   script_functions <document>           rewrites the list in the document
//   script_functions --check <document>   writes nothing; exit 1 when the
//                                         document's list differs
//
// The list stands between the two marker lines of script/host/functionlist.h.
// Exit code 0, or 1 with a message naming the document.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/safewrite.h"
#include "driver/startup.h"
#include "script/host/functionlist.h"
#include "script/interpreter/cscript.h"

int main(int argc, char** argv)
{
	const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
	if (argc != 2 && !check) {
		std::fprintf(stderr, "usage: script_functions [--check] <document>\n");
		return 1;
	}
	const char* path = argv[argc - 1];
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	if (!in) {
		std::fprintf(stderr, "script_functions: cannot read %s\n", path);
		return 1;
	}
	driver::install_services();
	std::string doc;
	if (!script::with_function_list(text.str(), script::function_list(script::cscript::intrinsics()), doc)) {
		std::fprintf(stderr, "script_functions: %s has no function list markers\n", path);
		return 1;
	}
	if (check) {
		if (doc == text.str())
			return 0;
		std::fprintf(stderr, "script_functions: the function list of %s is not the program's\n", path);
		return 1;
	}
	if (doc != text.str() && safe_write_file(path, doc) != 0) {
		std::fprintf(stderr, "script_functions: cannot write %s\n", path);
		return 1;
	}
	return 0;
}
