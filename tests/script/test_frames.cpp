// The two ways a script function's parameters are made (a frame the next
// call fills, or a symbol each) and the two ways a rerun of the same
// compiled script gets its globals (the entries of the run before it, or new
// ones): each program runs both ways, and both give the same output, error,
// line, exit value and error text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/interpreter/cscript.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/scriptspace.h"
#include "sdk/calert.h"

using namespace script;

namespace {

// Everything a run tells: output | ok | error | line | exit value | text.
std::string frame_outcome(const std::string& text, long steps = 0)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	static int line;
	static std::string descr;
	line = 0;
	descr.clear();
	cscript s(1 << 16, "", -2100);
	s.max_steps = steps;
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int l) {
		descr = d;
		line = l;
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run(text, false);
	const std::string out = testing::internal::GetCapturedStdout();
	return out + "|" + std::to_string(ok) + "|" + std::to_string(cinterpreter::stErr) + "|" + std::to_string(line) + "|" +
		std::to_string(cinterpreter::stExitValue) + "|" + descr;
}

struct frame_case {
	const char* what;
	std::string text;
	long steps = 0;
};

}  // namespace

TEST(ParamFrames, EveryProgramGivesWhatSymbolsGive)
{
	const frame_case cases[] = {
		{"recursion", "int fib (int n) { if (n < 2) return n; return fib (n - 1) + fib (n - 2); }\n"
					  "int main () { int i; for (i = 0; i < 12; i++) printf (\"%d \", fib (i)); return 0; }"},
		{"mutual recursion",
			"int even (int n) { if (n == 0) return 1; return odd (n - 1); }\n"
			"int odd (int n) { if (n == 0) return 0; return even (n - 1); }\n"
			"int main () { int i; for (i = 0; i < 9; i++) printf (\"%d\", even (i)); return 0; }"},
		{"a parameter hides a global",
			"int a = 100;\nint f (int a, int b) { a = a + b; return a; }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 50; i++) s = f (s, i); printf (\"%d %d\", s, a); return 0; }"},
		{"pointers written through",
			"int put (int* p, int v) { *p = *p + v; return 0; }\n"
			"int main () { int x = 1; int i; for (i = 0; i < 20; i++) put (&x, i); printf (\"%d\", x); return 0; }"},
		{"arrays written through",
			"int fill (int* a, int n) { int i; for (i = 0; i < n; i++) a[i] = a[i] + i * n; return n; }\n"
			"int main () { int b[8]; int k; for (k = 0; k < 8; k++) b[k] = 0; for (k = 1; k < 9; k++) fill (b, k);\n"
			"for (k = 0; k < 8; k++) printf (\"%d \", b[k]); return 0; }"},
		{"char and float parameters",
			"int c (char x) { return x; }\nfloat h (float f, int n) { return f * n + 0.5; }\n"
			"int main () { int i; float s = 0.0; for (i = 250; i < 262; i++) printf (\"%d \", c (i));\n"
			"for (i = 0; i < 10; i++) s = s + h (1.25, i); printf (\"%f\", s); return 0; }"},
		{"an early return inside loops",
			"int first (int n) { int i; int j; for (i = 0; i < n; i++) { for (j = 0; j < n; j++) { if (i * j == 12) return i * 100 + j; } } return -1; }\n"
			"int main () { int k; for (k = 1; k < 9; k++) printf (\"%d \", first (k)); return 0; }"},
		{"break inside a called loop",
			"int upto (int n) { int i = 0; while (1) { if (i >= n) break; i++; } return i; }\n"
			"int main () { int k; int s = 0; for (k = 0; k < 30; k++) s += upto (k); printf (\"%d\", s); return 0; }"},
		{"an error at its line on a later call",
			"int d (int a,\n int b)\n{\n\treturn a / b;\n}\n"
			"int main () { int k; int s = 0; for (k = 3; k > -3; k--) s += d (60, k); printf (\"%d\", s); return 0; }"},
		{"a parameter's address kept past the call",
			"int* keep;\nint f (int a) { keep = &a; return a; }\n"
			"int main () { f (1); f (2); printf (\"%d\", *keep); return 0; }"},
		{"an address taken in one call of many",
			"int* keep;\nint f (int a, int take) { if (take) keep = &a; return a; }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 10; i++) s += f (i, i == 4); printf (\"%d \", s);"
			" printf (\"%d\", *keep); return 0; }"},
		{"nested calls in arguments",
			"int add (int a, int b) { return a + b; }\nint twice (int a) { return add (a, a); }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 40; i++) s = add (twice (i), add (s, twice (1))); printf (\"%d\", s); return 0; }"},
		{"another count of arguments",
			"int f (int a, int b) { return a + b; }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 5; i++) s = f (s, i); printf (\"%d\", s); s = f (1); return 0; }"},
		{"locals beside the parameters",
			"int f (int a) { int t = a * 2; { int u = t + 1; a = u; } return a + t; }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 25; i++) s += f (i); printf (\"%d\", s); return 0; }"},
		{"the step budget in a called loop",
			"int add (int a, int b) { return a + b; }\n"
			"int main () { int i; int s = 0; for (i = 0; i < 100000; i++) s = add (s, i); printf (\"%d\", s); return 0; }",
			5000},
		{"a text parameter", "int len (char* t, int n) { return strlen (t) + n; }\n"
							 "int main () { int i; int s = 0; for (i = 0; i < 10; i++) s += len (\"abc\", i); printf (\"%d\", s); return 0; }"},
	};
	for (const frame_case& c : cases) {
		cinterpreter::use_param_frames(false);
		const std::string general = frame_outcome(c.text, c.steps);
		cinterpreter::use_param_frames(true);
		// Twice: the second run's calls fill frames from its first call on.
		EXPECT_EQ(frame_outcome(c.text, c.steps), general) << c.what;
		EXPECT_EQ(frame_outcome(c.text, c.steps), general) << c.what;
	}
	cinterpreter::use_param_frames(true);
	EXPECT_EQ(frame_outcome(cases[0].text), "0 1 1 2 3 5 8 13 21 34 55 89 |1|0|0|0|");
	EXPECT_EQ(frame_outcome(cases[1].text), "101010101|1|0|0|0|");
	EXPECT_EQ(frame_outcome(cases[2].text), "1225 100|1|0|0|0|");
	EXPECT_EQ(frame_outcome(cases[5].text), "-6 -5 -4 -3 -2 -1 0 1 2 3 4 5 61.2500|1|0|0|0|");
	EXPECT_EQ(frame_outcome(cases[14].text, 5000).substr(0, 5), "|0|5|");  // the budget, nothing printed
	EXPECT_EQ(frame_outcome(cases[9].text).substr(0, 6), "|0|14|");  // a stale address
	EXPECT_EQ(frame_outcome(cases[8].text).find("|0|"), 0u);  // a division by zero, no output
	EXPECT_NE(frame_outcome(cases[8].text).find("|4|"), std::string::npos);  // at the division's line
}

TEST(KeptGlobals, RerunsGiveWhatFreshRunsGive)
{
	const auto prolog = [](const std::string& id, const std::string& name) {
		return "int gRecordID = " + id + ";\nint gCount;\nchar gName[] = \"" + name +
			"\";\nchar gLink[] = \"\";\nchar gFlag = 65;\nfloat gF = 1.5;\nint* gP = 0;\n"
			"int twice (int a) { return a + a; }\n#pragma _start_\n";
	};
	// Each changes globals and their texts, so that a rerun shows what it
	// started with.
	const std::string body = "int main ()\n{\n\tprintf (\"%d %d %s [%s] %d %f %d|\", gRecordID, gCount, gName, gLink, gFlag, gF, "
							 "twice (gRecordID));\n\tgCount = gCount + 7;\n\tgRecordID = 0;\n\tstrcpy (gName, \"xy\");\n"
							 "\tgFlag = 66;\n\tgF = 2.5;\n\treturn 0;\n}\n";
	const std::string failing = "int main ()\n{\n\tgCount = 9;\n\tstrcpy (gLink, \"\");\n\n\tgCount = gCount / 0;\n\treturn 0;\n}\n";
	const std::string other = "int gOther = 3;\nchar gText[] = \"other\";\nint main () { printf (\"%d %s|\", gOther, gText); gOther = 5; return 0; }\n";
	const std::string pointer = "int gKeep;\nint main () { printf (\"%d|\", gKeep); return 0; }\n";
	const std::vector<std::string> runs = {
		prolog("1", "abc") + body,
		prolog("2", "abd") + body,
		prolog("3", "abe") + failing,
		prolog("4", "abf") + failing,
		prolog("5", "abg") + body,
		other,
		prolog("6", "abh") + body,
		other,
		prolog("7", "abi") + body,
		pointer,
		prolog("8", "abj") + body,
		prolog("9", "abj") + body,
	};
	cinterpreter::keep_run_globals(false);
	std::vector<std::string> fresh;
	for (const std::string& r : runs)
		fresh.push_back(frame_outcome(r));
	cinterpreter::keep_run_globals(true);
	for (size_t i = 0; i < runs.size(); ++i)
		EXPECT_EQ(frame_outcome(runs[i]), fresh[i]) << i << "\n" << runs[i];
	// Interleaved again, every script now with entries kept.
	for (size_t i = 0; i < runs.size(); ++i)
		EXPECT_EQ(frame_outcome(runs[i]), fresh[i]) << i << "\n" << runs[i];
	cinterpreter::keep_run_globals(false);
	EXPECT_EQ(fresh[1], "2 0 abd [] 65 1.5000 4||1|0|0|0|");
	EXPECT_EQ(fresh[2].substr(0, 6), "|0|13|");
	EXPECT_NE(fresh[2].find("|6|"), std::string::npos);  // the division's line
	EXPECT_EQ(fresh[5], "3 other||1|0|0|0|");
}

TEST(KeptGlobals, OldHandlesOfAKeptGlobalAreStale)
{
	// A persistent global keeps the address of a run's global: the next run
	// of the same script finds it stale, as when every run makes its globals.
	const std::string text = "int gA = 5;\nint main () { int* p = gSaved; if (p) printf (\"%d\", *p); gSaved = &gA; return 0; }\n";
	cinterpreter::pinned_global("gSaved", int_);
	for (const bool keep : {false, true}) {
		cinterpreter::keep_run_globals(keep);
		const int64_t slot = cinterpreter::pinned_global("gSaved", int_).slot;
		const int64_t zero = 0;
		memcpy(process_space().resolve(slot, 8), &zero, 8);
		EXPECT_EQ(frame_outcome(text), "|1|0|0|0|") << keep;
		const std::string second = frame_outcome(text);
		EXPECT_EQ(second.substr(0, 6), "|0|14|") << keep << " " << second;  // POINTERERR, nothing printed
	}
	cinterpreter::keep_run_globals(false);
	cinterpreter::unpin_global("gSaved");
}

TEST(KeptGlobals, RerunsLeaveTheSpaceAsTheyFoundIt)
{
	const std::string text = "int gA = 5;\nchar gB[] = \"abc\";\nint main () { printf (\"%d%s\", gA, gB); return 0; }\n";
	cinterpreter::keep_run_globals(true);
	frame_outcome(text);
	const size_t before = process_space().live();
	EXPECT_EQ(frame_outcome(text), "5abc|1|0|0|0|");
	EXPECT_EQ(frame_outcome(text), "5abc|1|0|0|0|");
	EXPECT_EQ(process_space().live(), before);
	cinterpreter::keep_run_globals(false);
}

TEST(KeptGlobals, ManyRerunsKeepTakingTheirIndex)
{
	// A product build reruns its placeholder script once a product: the
	// five-thousandth rerun takes the kept index and plan as the second did,
	// past every wrap of the handle numbers of entries made again.
	const auto text = [](int id) {
		return "int gRecordID = " + std::to_string(id) +
			";\nchar gName[] = \"abc\";\nint main () { printf (\"%d%s\", gRecordID, gName); return 0; }\n";
	};
	for (const bool keep : {false, true}) {
		cinterpreter::keep_run_globals(keep);
		frame_outcome(text(1000));
		frame_outcome(text(1001));
		const size_t before = cinterpreter::kept_plans_taken();
		constexpr int kRuns = 5000;
		for (int i = 0; i < kRuns; ++i)
			ASSERT_EQ(frame_outcome(text(1000 + i % 9000)), std::to_string(1000 + i % 9000) + "abc|1|0|0|0|") << i;
		// (the first rerun after the warm-up may still make its plan)
		EXPECT_GE(cinterpreter::kept_plans_taken() - before, static_cast<size_t>(kRuns - 1)) << keep;
	}
	cinterpreter::keep_run_globals(false);
}

TEST(PositionTables, RunsOfOtherScriptsFindNoProgramOfAnother)
{
	// Each script has programs (number expressions, calls) and parameter
	// lists where the others have other tokens; a run takes the tables of
	// positions an earlier run of another script left, so each must find
	// only its own programs there, whatever ran before it.
	const std::pair<std::string, std::string> runs[] = {
		{"int f (int a) { return a * 3; }\nint main () { int i; int s = 0; for (i = 0; i < 5; i++) s += f (i); "
		 "printf (\"%d\", s); return 0; }\n",
			"30|1|0|0|0|"},
		{"int main () { int i; int s = 1; for (i = 0; i < 4; i++) s = s * 2; printf (\"%d\", s); return 0; }\n",
			"16|1|0|0|0|"},
		{"int g (int a, int b) { return a - b; }\nint main () { printf (\"%d\", g (7, 2) + g (1, 1)); return 0; }\n",
			"5|1|0|0|0|"},
		{"float h (float x) { return x / 2.0; }\nint main () { float y = h (5.0); printf (\"%f\", y + h (1.0)); return 0; }\n",
			"3.0000|1|0|0|0|"},
		{"int gN = 4;\nint main () { int k = gN * gN - 1; printf (\"%d\", k); return 0; }\n", "15|1|0|0|0|"},
	};
	for (int turn = 0; turn < 3; ++turn)
		for (size_t i = 0; i < std::size(runs); ++i) {
			const auto& [text, outcome] = runs[(i * (turn + 2)) % std::size(runs)];
			EXPECT_EQ(frame_outcome(text), outcome) << turn << "\n" << text;
		}
}

TEST(KeptGlobals, NegatedConstantsInitialiseAsTheirExpressions)
{
	// The first run declares them, the next ones replay its declarations.
	const std::string text = "int gA = -2;\nfloat gF = -1.5;\nchar gC = -1;\nint gB = -0, gD = -7;\nint gE = - 3 ;\n"
							 "int gG = -\n4;\nint gH = -2 * 3;\nint main () { printf (\"%d %f %d %d %d %d %d %d\", gA, gF, "
							 "gC, gB, gD, gE, gG, gH); return 0; }\n";
	for (int run = 0; run < 3; ++run)
		EXPECT_EQ(frame_outcome(text), "-2 -1.5000 -1 0 -7 -3 -4 -6|1|0|0|0|") << run;
}
