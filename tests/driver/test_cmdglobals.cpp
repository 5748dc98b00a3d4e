// The script globals of -g: type words, the kind of an existing global,
// skipped pairs, name order and the printed lines.

#include <gtest/gtest.h>

#include <string>

#include "driver/cmdglobals.h"
#include "script/runtime/globals.h"
#include "sdk/calert.h"

#include "../common/quiet_alerts.h"

namespace {

std::string defined_globals(const StringMap& pairs, ErrorCode* result = nullptr)
{
	testing::internal::CaptureStdout();
	const ErrorCode r = set_cmdline_globals(pairs);
	if (result)
		*result = r;
	return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(CmdGlobals, Define)
{
	testutil::Quiet quiet;
	script::delete_globals();
	EXPECT_EQ(defined_globals({}), "");
	EXPECT_FALSE(script::globals_loaded());
	struct {
		StringMap pairs;
		const char* out;
	} rows[] = {
		{{{"int count", "5"}, {"float f", "1.5"}}, "  float\tf = 1.500000;\n  int\tcount = 5;\n"},
		// The existing kind wins over the type word.
		{{{"float count", "7"}}, "  int\tcount = 7;\n"},
		{{{"B", "1"}, {"a", "x\"y"}}, "  char*\tB = \"1\";\n  char*\ta = \"x\\\"y\";\n"},
		{{{"char*s", "t"}, {"char name", "skipped"}, {"int", "1"}, {"  ", "2"}}, "  char*\ts = \"t\";\n"},
		{{{"int big", "-9223372036854775807"}}, "  int\tbig = -9223372036854775807;\n"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(defined_globals(r.pairs), r.out);
	EXPECT_EQ(std::string(script::get_global("name")), "");
	script::delete_globals();
}
