// The host's function table against the list of script function names that
// must be callable (src/script/runtime/rownames.txt): every listed name has a
// row, bound to its module's function or to an unsupported-function stub.
// Tables of the layers above the script host join the table at start-up.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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
