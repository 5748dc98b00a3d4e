#pragma once
// The function list of docs/script.md, written from the host's function
// table (cscript::intrinsics, once start-up has added the layers' tables):
// one section a module (the name before "::"; names without one are the
// global functions), each function once, as the script calls it (of two rows
// of one name the later), with its result type, the fewest arguments it reads
// and the answer a call with fewer gets, and whether it is a stub of a
// function this system does not have; and, from the facts file
// docs/script_functions.tsv, its arguments and one line on what it does. The
// tool tools/script_functions writes the list into the document; a unit test
// compares the two and the table with the facts file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/interpreter/cinterpreter.h"

namespace script {

// The marker lines around the list in the document.
inline constexpr std::string_view kFunctionListBegin =
	"<!-- The function list: written by tools/script_functions from the program's function table. -->";
inline constexpr std::string_view kFunctionListEnd = "<!-- The end of the function list. -->";

// The module of a function name: the part before the first "::", or "" for
// a global function.
std::string function_module(std::string_view name);

// What the facts file says of one function.
struct FunctionFacts {
	std::string arguments;
	std::string line;
};

// The facts by function name.
using FunctionFactsMap = std::map<std::string, FunctionFacts>;

// Reads the facts file: lines "name<TAB>arguments<TAB>line", sorted by module
// and then name as the list is (byte order), each name once; lines starting
// with '#' and empty lines are skipped. 0, or 1 with error naming the line.
int read_function_facts(const std::string& text, FunctionFactsMap& out, std::string& error);

// The names the function table and the facts file do not share: the
// table's functions without facts, and the facts of no function of the table.
void facts_drift(const std::vector<INTRINSIC>& rows, const FunctionFactsMap& facts,
	std::vector<std::string>& without_facts, std::vector<std::string>& unknown);

// The list of the functions of rows, in Markdown (without the markers); a
// function without facts gets empty cells.
std::string function_list(const std::vector<INTRINSIC>& rows, const FunctionFactsMap& facts);

// The text of doc with the part between the markers replaced by list; false
// (and doc unchanged in out) when a marker is missing.
bool with_function_list(const std::string& doc, const std::string& list, std::string& out);

}  // namespace script
