// Writes the function list of docs/script.md from the program's function
// table, as the program has it after start-up, and the facts file
// docs/script_functions.tsv (each function's arguments and what it does):
//
//   script_functions <document> <facts>           rewrites the list in the
//                                                 document
//   script_functions --check <document> <facts>   writes nothing; exit 1 when
//                                                 the document's list differs
//
// Either way exit 1 when a function of the table has no facts or the facts
// name a function the table lacks.
// The list stands between the two marker lines of script/host/functionlist.h.
// Exit code 0, or 1 with a message naming the document.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/safewrite.h"
#include "driver/startup.h"
#include "script/host/functionlist.h"
#include "script/interpreter/cscript.h"

namespace {

// The text of the file at path; false when it cannot be read.
bool read_text(const char* path, std::string& out)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	out = text.str();
	if (in)
		return true;
	std::fprintf(stderr, "script_functions: cannot read %s\n", path);
	return false;
}

// 0 when the facts of facts_path are those of the function table's
// functions; 1 with a message naming each name they do not share.
int read_facts(const char* facts_path, script::FunctionFactsMap& facts)
{
	std::string text;
	std::string error;
	if (!read_text(facts_path, text))
		return 1;
	if (script::read_function_facts(text, facts, error) != 0) {
		std::fprintf(stderr, "script_functions: %s: %s\n", facts_path, error.c_str());
		return 1;
	}
	std::vector<std::string> without_facts;
	std::vector<std::string> unknown;
	script::facts_drift(script::cscript::intrinsics(), facts, without_facts, unknown);
	for (const std::string& name : without_facts)
		std::fprintf(stderr, "script_functions: %s has no line for %s\n", facts_path, name.c_str());
	for (const std::string& name : unknown)
		std::fprintf(stderr, "script_functions: %s names %s, which is not a function\n", facts_path, name.c_str());
	return without_facts.empty() && unknown.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
	const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
	if (argc != 3 && !check) {
		std::fprintf(stderr, "usage: script_functions [--check] <document> <facts>\n");
		return 1;
	}
	const char* path = argv[argc - 2];
	std::string text_of_doc;
	if (!read_text(path, text_of_doc))
		return 1;
	driver::install_services();
	script::FunctionFactsMap facts;
	if (read_facts(argv[argc - 1], facts) != 0)
		return 1;
	std::string doc;
	if (!script::with_function_list(
			text_of_doc, script::function_list(script::cscript::intrinsics(), facts), doc)) {
		std::fprintf(stderr, "script_functions: %s has no function list markers\n", path);
		return 1;
	}
	if (check) {
		if (doc == text_of_doc)
			return 0;
		std::fprintf(stderr, "script_functions: the function list of %s is not the program's\n", path);
		return 1;
	}
	if (doc != text_of_doc && safe_write_file(path, doc) != 0) {
		std::fprintf(stderr, "script_functions: cannot write %s\n", path);
		return 1;
	}
	return 0;
}
