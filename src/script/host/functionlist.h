#pragma once
// The function list of docs/script.md, written from the host's function
// table (cscript::intrinsics, once start-up has added the layers' tables):
// one section a module (the name before "::"; names without one are the
// global functions), each function once, as the script calls it (of two rows
// of one name the later), with its result type, the fewest arguments it reads
// and the answer a call with fewer gets, and whether it is a stub of a
// function this system does not have. The tool tools/script_functions writes
// the list into the document; a unit test compares the two.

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

// The list of the functions of rows, in Markdown (without the markers).
std::string function_list(const std::vector<INTRINSIC>& rows);

// The text of doc with the part between the markers replaced by list; false
// (and doc unchanged in out) when a marker is missing.
bool with_function_list(const std::string& doc, const std::string& list, std::string& out);

}  // namespace script
