// The script job of an action id: the stored script of the current XML data
// pool runs like a script file; a missing one gives 404.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "base/corestate.h"
#include "base/textcipher.h"
#include "db/datapool.h"
#include "driver/jobs.h"
#include "driver_test_util.h"
#include "settings/args.h"

using namespace driver_test;

TEST(ScriptJob, ActionsOfTheDataPool)
{
	testutil::Quiet quiet;
	ProgramFolder pf;
	const std::string folder = pf.str() + "/pool";
	fs::create_directories(folder);
	// A data folder is one with a statements file.
	std::ofstream(folder + "/panelstatements.xml") << "<panelstatements/>\n";
	cstring old;
	corestate::set_xmlpath(cstring(folder), &old);
	datapool pool = datapool::current();
	ASSERT_TRUE(pool.xmled());
	ASSERT_EQ(textcipher::crypt_script("int main () { return 0; }", 12, "actions", "statement", pool), 0);
	ASSERT_EQ(textcipher::crypt_script("int main () { return x; }", 14, "actions", "statement", pool), 0);
	struct Row {
		const char* what;
		int32 actionID;
		ErrorCode expected;
	} rows[] = {
		{"stored script", 12, 0},
		{"no such action", 13, 404},
		{"failing action: its error code", 14, 6},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		gArgs->actionID = r.actionID;
		gArgs->actionPath = cstring();
		clock_t spent = 0;
		EXPECT_EQ(exec_script(nullptr, spent), r.expected);
	}
	gArgs->actionID = 0;
	corestate::set_xmlpath(old, nullptr);
}
