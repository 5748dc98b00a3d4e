// The host's function table against the list of script function names that
// must be callable (src/script/runtime/rownames.txt): every listed name has a
// row, bound to its module's function or to an unsupported-function stub.
// Tables of the layers above the script host join the table at start-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/tsv_rows.h"
#include "html/scripthtml.h"
#include "placeholders/framerows.h"
#include "placeholders/placeholderrows.h"
#include "placeholders/psload.h"
#include "placeholders/sclinklist.h"
#include "products/productrows.h"
#include "script/host/rows.h"
#include "script/interpreter/cscript.h"
#include "script_run.h"
#include "services/dovantprefs.h"
#include "services/dovantrows.h"
#include "services/publicationrows.h"

namespace {

// The host's table as the run has it: start-up adds the HTML tools' and the
// placeholder services' rows.
void start_up_rows()
{
	script::add_rows(html::kScriptRows);
	script::add_rows(placeholder::kScriptRows);
	script::add_rows(placeholder::kFrameRows);
	script::add_rows(sclinks::kLinkRows);
	script::add_rows(sclinklists::kListRows);
	script::add_rows(placeholder::kServerRows);
	script::add_rows(product::kProductRows);
	script::add_rows(product::kProductListRows);
	script::add_rows(publication::kPrefRows);
	script::add_rows(publication::kQueryRows);
	script::add_rows(publication::kDovantRows);
}

int64_t seven(script::cinterpreter&, script::callargs&)
{
	return 7;
}

}  // namespace

TEST(ScriptRowTable, EveryListedNameHasARow)
{
	start_up_rows();
	std::ifstream in(VOMRA_SOURCE_DIR "/src/script/runtime/rownames.txt");
	ASSERT_TRUE(in.good());
	std::set<std::string> registered;
	for (const script::INTRINSIC& r : script::cscript::intrinsics())
		registered.insert(r.name);
	size_t listed = 0;
	std::string missing;
	for (std::string line; std::getline(in, line);) {
		line.erase(line.find_last_not_of(" \t\r") + 1);
		if (line.empty() || line[0] == '#')
			continue;
		++listed;
		if (!registered.count(line))
			missing += "\n  " + line;
	}
	EXPECT_GT(listed, 1000u);
	EXPECT_TRUE(missing.empty()) << "names without a row:" << missing;
}

// An added table joins once, after the rows there are, and its rows are
// called like the modules' own.
TEST(ScriptRowTable, AddedTablesJoinOnceAtTheEnd)
{
	static const script::INTRINSIC kRows[] = {{"rowtable_test::seven", seven, script::int_}};
	static const script::rowtable kTable = {kRows, std::size(kRows)};
	const size_t before = script::cscript::intrinsics().size();
	script::add_rows(kTable);
	script::add_rows(kTable);
	ASSERT_EQ(script::cscript::intrinsics().size(), before + 1);
	EXPECT_STREQ(script::cscript::intrinsics().back().name, "rowtable_test::seven");
	const script_test::outcome o = script_test::run(script_test::M("printf (\"%d\", rowtable_test::seven ());"));
	EXPECT_TRUE(o.ok) << script::cinterpreter::stErrDescr;
	EXPECT_EQ(o.out, "7");
}

// No module row shares a name with the HTML tools' rows: a name finds the
// same row wherever their table joins.
TEST(ScriptRowTable, HtmlRowsNameNoOtherRow)
{
	start_up_rows();
	for (size_t i = 0; i < html::kScriptRows.count; ++i) {
		const char* name = html::kScriptRows.rows[i].name;
		size_t found = 0;
		for (const script::INTRINSIC& r : script::cscript::intrinsics())
			found += std::strcmp(r.name, name) == 0;
		EXPECT_EQ(found, 1u) << name;
	}
}

namespace {

// One row of the built-in description: what the host's row must carry.
struct described_row {
	std::string table;
	std::string name;
	uint8_t type = 0;
	int minArgs = 0;
	int line = 0;
};

std::vector<described_row> described_rows()
{
	static const std::map<std::string, uint8_t> kTypes = {{"int_", script::int_}, {"float_", script::float_},
		{"char_", script::char_}, {"string_", script::string_}, {"cstring_", script::cstring_}};
	std::ifstream in(VOMRA_SOURCE_DIR "/src/script/builtins.tsv");
	std::vector<described_row> rows;
	for (const testutil::tsv_row& line : testutil::tsv_rows(in)) {
		const std::vector<std::string>& f = line.cells;
		if (!f.empty() && f[0] == "table")
			continue;
		if (f.size() != 4 && f.size() != 6) {
			ADD_FAILURE() << "line " << line.line << ": " << f.size() << " columns";
			continue;
		}
		const auto type = kTypes.find(f[3]);
		if (type == kTypes.end()) {
			ADD_FAILURE() << "line " << line.line << ": no such type " << f[3];
			continue;
		}
		described_row r;
		r.line = line.line;
		r.table = f[0];
		r.name = f[1];
		r.type = type->second;
		r.minArgs = f.size() == 6 ? std::stoi(f[4]) : 0;
		rows.push_back(r);
	}
	return rows;
}

bool same_row(const script::INTRINSIC& row, const described_row& d)
{
	return d.name == row.name && row.type == d.type && row.minArgs == d.minArgs;
}

}  // namespace

// The module tables are the described ones: each table of the description
// stands whole and in its order in the module rows (between rows made by the
// list templates), and the description names them in the order they join.
TEST(ScriptRowTable, DescribedTablesStandWholeAndInOrder)
{
	std::vector<script::INTRINSIC> modules;
	for (const script::rowtable* t : script::module_rows())
		modules.insert(modules.end(), t->rows, t->rows + t->count);
	const std::vector<described_row> rows = described_rows();
	ASSERT_GT(rows.size(), 1800u);
	size_t from = 0, tables = 0;
	for (size_t first = 0; first < rows.size();) {
		size_t end = first;
		while (end < rows.size() && rows[end].table == rows[first].table)
			++end;
		const size_t n = end - first;
		size_t at = from;
		for (; at + n <= modules.size(); ++at) {
			size_t k = 0;
			while (k < n && same_row(modules[at + k], rows[first + k]))
				++k;
			if (k == n)
				break;
		}
		ASSERT_LE(at + n, modules.size()) << "table " << rows[first].table << " (line " << rows[first].line
										  << ") is not whole in the module rows after row " << from;
		from = at + n;
		first = end;
		++tables;
	}
	std::set<std::string> names;
	for (const described_row& r : rows)
		names.insert(r.table);
	EXPECT_EQ(names.size(), tables) << "a table's rows stand apart in the description";
}

// Every row of the host's table calls a function and answers a known type.
TEST(ScriptRowTable, EveryRowNamesAFunction)
{
	start_up_rows();
	const std::set<uint8_t> types = {script::int_, script::float_, script::char_, script::string_, script::cstring_};
	for (const script::INTRINSIC& r : script::cscript::intrinsics()) {
		ASSERT_NE(r.name, nullptr);
		EXPECT_NE(r.name[0], '\0');
		EXPECT_NE(r.fn, nullptr) << r.name;
		EXPECT_TRUE(types.count(r.type)) << r.name;
	}
}
