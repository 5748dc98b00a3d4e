// The host's function table against the list of script function names that
// must be callable (src/script/runtime/rownames.txt): every listed name has a
// row, bound to its module's function or to an unsupported-function stub.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "script/interpreter/cscript.h"

TEST(ScriptRowTable, EveryListedNameHasARow)
{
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
