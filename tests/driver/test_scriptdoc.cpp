// docs/script.md against the program's function table: its function list is
// the one tools/script_functions writes from the table after start-up and the
// facts file docs/script_functions.tsv, which has a line for each function of
// the table and for no other name, and its table of modules names each module
// of the function table once. The list itself: one section a module, each
// name once (the later of two rows), its arguments and line, result types,
// the fewest arguments with the answer a call with fewer gets, and the stubs
// of functions this system does not have.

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

// Compares the script documentation in the source tree with the function table of the running
// program, then checks the code that produces the list on small hand-made tables. The tests on the
// real table call install_services first, since the table is read after start-up. From there the
// facts file is parsed into a map, the map and the table give the list, and the list is put
// between the markers of the document, which must not change it. The later tests need no start-up:
// they pass their own rows, facts and texts.
std::string source_file(const char* path)
{
	std::ifstream in(std::string(VOMRA_SOURCE_DIR "/") + path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

std::string script_doc() { return source_file("docs/script.md"); }

std::string joined(const std::vector<std::string>& names)
{
	std::string out;
	for (const std::string& n : names)
		out += n + " ";
	return out;
}

// Gives the hand-made rows a function that is neither a missing nor a no-effect one, so that their
// last column stays empty.
int64_t some_function(script::cinterpreter&, script::callargs&) { return 0; }

}  // namespace

TEST(ScriptDoc, FactsFileHasEachFunctionOfTheTable)
{
	driver::install_services();
	script::FunctionFactsMap facts;
	std::string error;
	ASSERT_EQ(script::read_function_facts(source_file("docs/script_functions.tsv"), facts, error), 0) << error;
	std::vector<std::string> without_facts;
	std::vector<std::string> unknown;
	// The comparison goes both ways: functions lacking a line go into the first list, lines
	// lacking a function into the second.
	script::facts_drift(script::cscript::intrinsics(), facts, without_facts, unknown);
	EXPECT_TRUE(without_facts.empty()) << "docs/script_functions.tsv has no line for " << joined(without_facts);
	EXPECT_TRUE(unknown.empty()) << "docs/script_functions.tsv names what is no function: " << joined(unknown);
	for (const auto& [name, f] : facts)
		EXPECT_FALSE(f.line.empty()) << name << " has an empty line";
}

TEST(ScriptDoc, FunctionListIsTheProgramsTable)
{
	driver::install_services();
	const std::string doc = script_doc();
	// A file that cannot be read comes back as an empty string, and this stops the test before the
	// comparison with a clearer failure.
	ASSERT_FALSE(doc.empty());
	script::FunctionFactsMap facts;
	std::string error;
	ASSERT_EQ(script::read_function_facts(source_file("docs/script_functions.tsv"), facts, error), 0) << error;
	std::string written;
	ASSERT_TRUE(
		script::with_function_list(doc, script::function_list(script::cscript::intrinsics(), facts), written));
	// On a difference: cmake --build build --target script_doc writes the list.
	EXPECT_TRUE(written == doc) << "docs/script.md's function list is not the program's table";
}

TEST(ScriptDoc, ModuleTableNamesEveryModuleOnce)
{
	driver::install_services();
	std::set<std::string> modules;
	// Rows without a name and global functions, whose module is empty, do not belong in the table
	// of modules.
	for (const script::INTRINSIC& r : script::cscript::intrinsics())
		if (r.name && *r.name && !script::function_module(r.name).empty())
			modules.insert(script::function_module(r.name));
	const std::string doc = script_doc();
	// The search is limited to the text from this heading to the start of the generated list, so
	// rows of the generated tables are not taken for module rows.
	const size_t from = doc.find("\n## The function modules\n");
	const size_t to = doc.find(script::kFunctionListBegin);
	ASSERT_NE(from, std::string::npos);
	ASSERT_NE(to, std::string::npos);
	std::istringstream lines(doc.substr(from, to - from));
	// A row is a name in backquotes and a description with at least one lower-case letter, as in |
	// `alpha` | some text |. The heading and the dashed line have no backquotes and fall through.
	const std::regex row("^\\| `([a-z_0-9]+)` \\| .*[a-z].* \\|$");
	// A multiset keeps repeated names. The comparison as sets finds missing and surplus modules,
	// and the count per name then finds a module described twice.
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
	// The order is deliberately not the order of the list, and alpha::twice occurs twice with
	// different results. The last two values of a row are the fewest arguments and the answer to a
	// call with fewer; a float answer is passed through float_slot.
	const std::vector<script::INTRINSIC> rows = {
		{"zeta::last", some_function, script::int_},
		{"alpha::stub", script::SI_missing_int_, script::int_},
		{"alpha::twice", some_function, script::int_},
		{"alpha::twice", some_function, script::string_, 2, -5},
		{"plain", some_function, script::float_, 1, script::float_slot(1.5f)},
		{"alpha::none", script::SI_nop_int_, script::cstring_},
	};
	// alpha::none and zeta::last have no facts here; they still get a row, with empty cells.
	const script::FunctionFactsMap facts = {
		{"plain", {"float x", "x, or 0.0"}},
		{"alpha::twice", {"int a, int b", "a | b, or -5"}},
		{"alpha::stub", {"", "not in this system"}},
	};
	const std::string list = script::function_list(rows, facts);
	const std::string head =
		"| function | arguments | result | what it does | fewest arguments | not in this system |\n"
		"|---|---|---|---|---|---|\n";
	// Global functions come first, then the modules by name, with sorted names inside. The four
	// alpha rows count as 3, and the later alpha::twice wins with char*, 2 and -5. The bar in its
	// description is escaped, as it would otherwise end the table cell.
	const std::string want = "\n### Global functions (1)\n\n" + head +
		"| `plain` | float x | float | x, or 0.0 | 1 (fewer: 1.5) |  |\n"
		"\n### `alpha` (3)\n\n" +
		head +
		"| `alpha::none` |  | String |  |  | no effect: 0 |\n"
		"| `alpha::stub` |  | int | not in this system |  | missing: -1199 and an error message |\n"
		"| `alpha::twice` | int a, int b | char* | a \\| b, or -5 | 2 (fewer: -5) |  |\n"
		"\n### `zeta` (1)\n\n" +
		head + "| `zeta::last` |  | int |  |  |  |\n";
	EXPECT_EQ(list, want);
}

TEST(ScriptDoc, FactsFileIsReadOrRefusedWithItsLine)
{
	struct Case {
		const char* text;
		int rc;
		const char* error;
		size_t count;
	};
	const Case cases[] = {
		{"# comment\n\nabs\tint v\tthe value\na::b\t\tnone\n", 0, "", 2},
		{"abs\tint v\n", 1, "line 1: not \"name<TAB>arguments<TAB>line\"", 0},
		{"abs\ta\tb\tc\n", 1, "line 1: not \"name<TAB>arguments<TAB>line\"", 0},
		{"\tx\ty\n", 1, "line 1: not \"name<TAB>arguments<TAB>line\"", 0},
		{"a::b\tx\ty\nabs\tx\ty\n", 1, "line 2: abs is not after a::b (module, then name, each once)", 0},
		{"abs\tx\ty\n# c\nabs\tx\ty\n", 1, "line 3: abs is not after abs (module, then name, each once)", 0},
	};
	for (const Case& c : cases) {
		script::FunctionFactsMap facts;
		std::string error;
		EXPECT_EQ(script::read_function_facts(c.text, facts, error), c.rc) << c.text;
		EXPECT_EQ(error, c.error) << c.text;
		if (c.rc == 0) {
			EXPECT_EQ(facts.size(), c.count) << c.text;
		}
	}
}

TEST(ScriptDoc, DriftNamesFunctionsWithoutFactsAndFactsWithoutFunction)
{
	const std::vector<script::INTRINSIC> rows = {
		{"a::one", some_function, script::int_},
		{"a::two", some_function, script::int_},
		{"a::two", some_function, script::int_},
	};
	const script::FunctionFactsMap facts = {{"a::one", {"", "x"}}, {"a::gone", {"", "y"}}};
	std::vector<std::string> without_facts;
	std::vector<std::string> unknown;
	script::facts_drift(rows, facts, without_facts, unknown);
	// a::two stands in the table twice but is reported once.
	EXPECT_EQ(without_facts, std::vector<std::string>{"a::two"});
	EXPECT_EQ(unknown, std::vector<std::string>{"a::gone"});
}

TEST(ScriptDoc, ListGoesBetweenTheMarkers)
{
	const std::string doc = "# T\n\n" + std::string(script::kFunctionListBegin) + "\nold\n" +
		std::string(script::kFunctionListEnd) + "\nafter\n";
	std::string out;
	ASSERT_TRUE(script::with_function_list(doc, "new\n", out));
	// The old text between the markers is gone, and a blank line separates the new list from the
	// end marker. The text before and after stays as it was.
	EXPECT_EQ(out, "# T\n\n" + std::string(script::kFunctionListBegin) + "\nnew\n\n" +
		std::string(script::kFunctionListEnd) + "\nafter\n");
	// Without markers the answer is false, and the output receives the document unchanged.
	EXPECT_FALSE(script::with_function_list("# no markers\n", "new\n", out));
	EXPECT_EQ(out, "# no markers\n");
}
