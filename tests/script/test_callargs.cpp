// The one argument API of the built-ins: reading arguments by one conversion
// rule, out-arguments, the count check of the row table, and plain functions
// bound as rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/interpreter/cscript.h"
#include "script/interpreter/rowbind.h"
#include "script_run.h"
#include "sdk/calert.h"

namespace {

using script::callargs;
using script::cinterpreter;

int gCalls = 0;

// Prints how it reads argument 0 as an integer and as a float.
int64_t probe(cinterpreter&, callargs& a)
{
	++gCalls;
	printf("%lld %.2f|", static_cast<long long>(a.integer(0, -7)), a.number(0, -7.5f));
	fflush(stdout);
	return 0;
}

// Writes 2.75 and 9 into its two out-arguments.
int64_t outs(cinterpreter&, callargs& a)
{
	a.put_real(0, 2.75);
	a.put_int(1, 9);
	return 0;
}

int64_t twice(int64_t v) { return 2 * v; }
float half(float v) { return v / 2; }
std::string joined(cinterpreter&, const std::string& a, int n) { return a + "#" + std::to_string(n); }
bool is_empty(const std::string& s) { return s.empty(); }

std::string run_rows(const std::string& body)
{
	std::vector<script::INTRINSIC> rows = script::cscript::intrinsics();
	rows.push_back({"probe", probe, script::int_});
	rows.push_back({"needs2", probe, script::int_, 2, 1115});
	rows.push_back({"needs1f", probe, script::float_, 1, script::float_slot(-1.5f)});
	rows.push_back({"outs", outs, script::int_});
	rows.push_back({"twice", script::bind<&twice>, script::int_, 1, -1});
	rows.push_back({"half", script::bind<&half>, script::float_});
	rows.push_back({"joined", script::bind<&joined>, script::char_});
	rows.push_back({"is_empty", script::bind<&is_empty>, script::int_});
	CAlert::SetShowAlerts(false);
	script::cscript s(1 << 16, "", -2000);
	s.set_intrinsics(rows.data(), rows.size());
	testing::internal::CaptureStdout();
	const bool ok = s.run(script_test::M(body), false);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(ok) << body;
	return out;
}

}  // namespace

// One rule for a float given where an integer is read (cut toward zero as
// the interpreter converts), an integer where a float is read (widened), and
// missing arguments (the default).
TEST(CallArgs, OneConversionRule)
{
	const struct {
		const char* call;
		const char* out;
	} cases[] = {
		{"probe (2.7);", "2 2.70|"},
		{"probe (-2.7);", "-2 -2.70|"},
		{"probe (5);", "5 5.00|"},
		{"probe ();", "-7 -7.50|"},
		{"float f = 3.99; probe (f);", "3 3.99|"},
		{"int i = -4; probe (i);", "-4 -4.00|"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(run_rows(c.call), c.out) << c.call;
}

// The count check runs before the call: a row with fewer arguments than it
// needs is not called and answers its row's value.
TEST(CallArgs, TooFewArgumentsAnswerTheRowsValue)
{
	gCalls = 0;
	EXPECT_EQ(run_rows("printf (\"%d|\", needs2 (1)); printf (\"%.1f|\", needs1f ());"), "1115|-1.5|");
	EXPECT_EQ(gCalls, 0);
	EXPECT_EQ(run_rows("needs2 (1, 2);"), "1 1.00|");
	EXPECT_EQ(gCalls, 1);
}

// Out-arguments take the value in the variable's own type.
TEST(CallArgs, OutArgumentsFollowTheVariablesType)
{
	EXPECT_EQ(run_rows("float f; int i; outs (&f, &i); printf (\"%.2f %d\", f, i);"), "2.75 9");
	EXPECT_EQ(run_rows("int i; float f; outs (&i, &f); printf (\"%d %.2f\", i, f);"), "2 9.00");
	EXPECT_EQ(run_rows("outs (0, 0); printf (\"ok\");"), "ok");
}

// Plain functions bound as rows.
TEST(CallArgs, BoundFunctions)
{
	EXPECT_EQ(run_rows("printf (\"%d %d %d\", twice (21), twice (2.9), twice ());"), "42 4 -1");
	EXPECT_EQ(run_rows("printf (\"%.2f %.2f\", half (3), half (1.5));"), "1.50 0.75");
	// A text result is the built-in's own until its next call.
	EXPECT_EQ(run_rows("printf (\"%s|\", joined (\"ab\", 3.5)); printf (\"%s\", joined ());"), "ab#3|#0");
	EXPECT_EQ(run_rows("printf (\"%d %d\", is_empty (\"\"), is_empty (\"x\"));"), "1 0");
}
