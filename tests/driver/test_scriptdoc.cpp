// docs/script.md against the program's function table: its function list is
// the one tools/script_functions writes from the table after start-up, and its
// table of modules names each module of the function table once. The list
// itself: one section a module, each name once (the later of two rows),
// result types, the fewest arguments with the answer a call with fewer gets,
// and the stubs of functions this system does not have.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/startup.h"
#include "script/host/functionlist.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/unsupported.h"

namespace {

std::string script_doc()
{
	std::ifstream in(VOMRA_SOURCE_DIR "/docs/script.md", std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

int64_t some_function(script::cinterpreter&, script::callargs&) { return 0; }

}  // namespace

TEST(ScriptDoc, FunctionListIsTheProgramsTable)
{
	driver::install_services();
	const std::string doc = script_doc();
	ASSERT_FALSE(doc.empty());
	std::string written;
	ASSERT_TRUE(script::with_function_list(doc, script::function_list(script::cscript::intrinsics()), written));
	// On a difference: cmake --build build --target script_doc writes the list.
	EXPECT_TRUE(written == doc) << "docs/script.md's function list is not the program's table";
}

TEST(ScriptDoc, ModuleTableNamesEveryModuleOnce)
{
	driver::install_services();
	std::set<std::string> modules;
	for (const script::INTRINSIC& r : script::cscript::intrinsics())
		if (r.name && *r.name && !script::function_module(r.name).empty())
			modules.insert(script::function_module(r.name));
	const std::string doc = script_doc();
	const size_t from = doc.find("\n## The function modules\n");
	const size_t to = doc.find(script::kFunctionListBegin);
	ASSERT_NE(from, std::string::npos);
	ASSERT_NE(to, std::string::npos);
	std::istringstream lines(doc.substr(from, to - from));
	const std::regex row("^\\| `([a-z_0-9]+)` \\| .*[a-z].* \\|$");
	std::multiset<std::string> described;
	std::smatch m;
	for (std::string line; std::getline(lines, line);)
		if (std::regex_match(line, m, row))
			described.insert(m[1]);
	EXPECT_EQ(std::set<std::string>(described.begin(), described.end()), modules);
	for (const std::string& name : modules)
		EXPECT_EQ(described.count(name), 1u) << name;
}

TEST(ScriptDoc, ListShowsEachFunctionOnce)
{
	const std::vector<script::INTRINSIC> rows = {
		{"zeta::last", some_function, script::int_},
		{"alpha::stub", script::SI_missing_int_, script::int_},
		{"alpha::twice", some_function, script::int_},
		{"alpha::twice", some_function, script::string_, 2, -5},
		{"plain", some_function, script::float_, 1, script::float_slot(1.5f)},
		{"alpha::none", script::SI_nop_int_, script::cstring_},
	};
	const std::string list = script::function_list(rows);
	const std::string want =
		"\n### Global functions (1)\n\n| function | result | fewest arguments | not in this system |\n|---|---|---|---|\n"
		"| `plain` | float | 1 (fewer: 1.5) |  |\n"
		"\n### `alpha` (3)\n\n| function | result | fewest arguments | not in this system |\n|---|---|---|---|\n"
		"| `alpha::none` | String |  | no effect: 0 |\n"
		"| `alpha::stub` | int |  | missing: -1199 and an error message |\n"
		"| `alpha::twice` | char* | 2 (fewer: -5) |  |\n"
		"\n### `zeta` (1)\n\n| function | result | fewest arguments | not in this system |\n|---|---|---|---|\n"
		"| `zeta::last` | int |  |  |\n";
	EXPECT_EQ(list, want);
}

TEST(ScriptDoc, ListGoesBetweenTheMarkers)
{
	const std::string doc = "# T\n\n" + std::string(script::kFunctionListBegin) + "\nold\n" +
		std::string(script::kFunctionListEnd) + "\nafter\n";
	std::string out;
	ASSERT_TRUE(script::with_function_list(doc, "new\n", out));
	EXPECT_EQ(out, "# T\n\n" + std::string(script::kFunctionListBegin) + "\nnew\n\n" +
		std::string(script::kFunctionListEnd) + "\nafter\n");
	EXPECT_FALSE(script::with_function_list("# no markers\n", "new\n", out));
	EXPECT_EQ(out, "# no markers\n");
}
