// Script runs with generated preambles, entry calls with arguments, check
// runs with pragma variables, and the escaping of generated literals.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "script/host/execscript.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripterrors.h"
#include "script/runtime/scriptruns.h"
#include "sdk/calert.h"

#include "../common/quiet_alerts.h"

using namespace script;

TEST(ExecScript, EntryCallArguments)
{
	testutil::Quiet q;
	cscript s(1 << 16, "", 0);
	const std::string f = "int f (int a, char* b, float c) { printf (\"%d %s %f\", a, b, c); return 0; }";
	testing::internal::CaptureStdout();
	EXPECT_TRUE(s.run(f, false, true, "f", {{'D', -5, 0, ""}, {'s', 0, 0, "abc\tdef"}, {'F', 0, 2.5, ""}}));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "-5 abc 2.5000");
	EXPECT_FALSE(s.run(f, false, true, "f", {{'X', 0, 0, ""}, {'D', 1, 0, ""}}));
	EXPECT_EQ(cinterpreter::stErr, OUTOFPLACE);
	EXPECT_FALSE(s.run("int main () { return 1; }", false));
	EXPECT_EQ(cinterpreter::stErr, 0);
	EXPECT_EQ(cinterpreter::stExitValue, 1);
	EXPECT_TRUE(s.run("int main () { return 65536; }", false));
	EXPECT_TRUE(s.run("", false));
	EXPECT_FALSE(s.run("/nonexistent/x.c", true));
	EXPECT_EQ(cinterpreter::stErr, 0);
}

TEST(ExecScript, PragmaVarsAndCheckRun)
{
	testutil::Quiet q;
	std::vector<std::pair<std::string, std::vector<std::string>>> vars;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(get_script_pragmavars(
		"#pragma var \"a\" \"1\" \"2\"\n#pragma var \"b\"\nint main () { printf (\"x\"); return gRun; }", vars));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // built-ins are not entered
	ASSERT_EQ(vars.size(), 2u);
	EXPECT_EQ(vars[0].first, "a");
	EXPECT_EQ(vars[0].second, (std::vector<std::string>{"1", "2"}));
	EXPECT_EQ(vars[1].second, (std::vector<std::string>{""}));
}

// A check asked again for the same text answers as the first one (pragma
// lines appended to what the caller holds, the answer, the error state),
// also once a name the text missed exists among the pinned globals.
TEST(ExecScript, PragmaChecksAskedAgain)
{
	testutil::Quiet q;
	const std::string text = "#pragma var \"v\" \"1\"\nint main () { gLaterGlobal = 2; return 0; }";
	struct round {
		bool pinned;
		bool ok;
		int error;
	};
	for (const round r : {round{false, false, UNDECLARED}, round{false, false, UNDECLARED}, round{true, true, 0},
			 round{true, true, 0}, round{false, false, UNDECLARED}}) {
		if (r.pinned)
			cinterpreter::pinned_global("gLaterGlobal", int_);
		else
			cinterpreter::unpin_global("gLaterGlobal");
		std::vector<std::pair<std::string, std::vector<std::string>>> vars = {{"held", {}}};
		cinterpreter::stErr = -1;
		EXPECT_EQ(get_script_pragmavars(text, vars), r.ok);
		EXPECT_EQ(cinterpreter::stErr, r.error);
		EXPECT_EQ(cinterpreter::stExitValue, r.ok ? 0 : 1);
		ASSERT_EQ(vars.size(), 2u);
		EXPECT_EQ(vars[1].first, "v");
		EXPECT_EQ(vars[1].second, (std::vector<std::string>{"1"}));
	}
	cinterpreter::unpin_global("gLaterGlobal");
}

TEST(ExecScript, Preambles)
{
	testutil::Quiet q;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(exec_script_text("int main () { printf (\"%d %d %d|%s\", gStart, gLen, gRun, \"a\xca" "b \xc3\x8a\"); return 0; }",
		nullptr, nullptr, 3, 4, nullptr, UIDRef(), 2, nullptr, "", 0));
	EXPECT_TRUE(exec_script_frame("int main () { printf (\"%d %d %d\", gStart, gLen, gRun); return 0; }", 7, "", 0));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "-1 -1 2|a b \xc3\x8a-1 -1 7");
	EXPECT_EQ(replace_mac_nbsp("\xca\xc3\x8a\xe2\x82\xca\xca"), " \xc3\x8a\xe2\x82  ");
	// Generated literals give back every byte.
	const std::string value = "a\\b\"c\n\x01\x7f\xc3\xa4 x";
	testing::internal::CaptureStdout();
	EXPECT_TRUE(exec_script_frame("char v[] = \"" + literal_escape(value) + "\"; int main () { printf (\"%s\", v); return 0; }",
		1, "", 0));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), value);
}

TEST(ExecScript, BoundedFormats)
{
	testutil::Quiet q;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(exec_script_frame("int main () { printf (\"%99999999d|%.99999f|%s\", 1, 1.5, 99); return 0; }", 1, "", 0));
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out.size(), 32767u + 1 + 2 + 1000 + 1 + 4);
	EXPECT_EQ(out.substr(out.size() - 5), "|NULL");
}

// The layers below the host run frame scripts through the runner the host
// hands down: without one nothing runs and the run fails with its error;
// every host installs exec_script_frame when it is made.
TEST(ExecScript, FrameScriptsFromBelowTheHost)
{
	testutil::Quiet q;
	set_frame_runner(nullptr);
	EXPECT_FALSE(run_frame_script("int main () { return 0; }", 0, "below", 7));
	EXPECT_EQ(cinterpreter::stErr, -1);
	EXPECT_NE(cinterpreter::stErrDescr.find("below"), std::string::npos);

	static std::string seen;
	set_frame_runner([](const std::string& script, int counter, const std::string& name, int32_t id,
						 const std::function<void(cinterpreter&)>&, UIDRef*, const UIDRef&, script_outdata*) {
		seen = script + "|" + std::to_string(counter) + "|" + name + "|" + std::to_string(id);
		return true;
	});
	EXPECT_TRUE(run_frame_script("x", 3, "handed", 9));
	EXPECT_EQ(seen, "x|3|handed|9");

	{
		cscript host(1 << 16, "", 0);
	}
	testing::internal::CaptureStdout();
	EXPECT_TRUE(run_frame_script("int main () { printf (\"%d\", gRun); return 0; }", 5, "run", 1));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "5");
	EXPECT_FALSE(run_frame_script("int main () { return 2; }", 0, "run", 1));
	EXPECT_EQ(cinterpreter::stExitValue, 2);
	EXPECT_EQ(seen, "x|3|handed|9");
}

namespace {

// The byte-wise UTF-8 walk: each valid sequence is passed over whole, each
// other byte alone, and a lone 0xCA becomes a blank.
std::string walked_nbsp(std::string r)
{
	const size_t n = r.size();
	for (size_t i = 0; i < n;) {
		const unsigned char c = static_cast<unsigned char>(r[i]);
		size_t len = 0;
		if (c >= 0xC2 && c <= 0xDF)
			len = 2;
		else if (c >= 0xE0 && c <= 0xEF)
			len = 3;
		else if (c >= 0xF0 && c <= 0xF4)
			len = 4;
		bool valid = len > 0 && i + len <= n;
		for (size_t k = 1; valid && k < len; ++k)
			valid = (static_cast<unsigned char>(r[i + k]) & 0xC0) == 0x80;
		if (valid && len == 3) {
			const unsigned char d = static_cast<unsigned char>(r[i + 1]);
			valid = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d > 0x9F);
		} else if (valid && len == 4) {
			const unsigned char d = static_cast<unsigned char>(r[i + 1]);
			valid = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d > 0x8F);
		}
		if (valid) {
			i += len;
			continue;
		}
		if (c == 0xCA)
			r[i] = ' ';
		++i;
	}
	return r;
}

}  // namespace

TEST(ExecScript, MacBlanksAsTheUtf8Walk)
{
	const std::string cases[] = {"", "\xca", "\xca\x80", "\xca\xbf", "\xca\xc0", "\xca\xca\x8a", "a\xca", "\xe2\x82\xca",
		"\xf0\x9f\xca\x80", "\xe0\x80\xca", "\xed\xa0\xca\xa0", "\xf4\x90\xca", "\xc3\xca\xca\xbf\xca",
		"int main () { return 0; }\xca"};
	for (const std::string& c : cases)
		EXPECT_EQ(replace_mac_nbsp(c), walked_nbsp(c)) << c;
	// Texts drawn from the bytes that start, continue or break sequences.
	const unsigned char bytes[] = {'a', 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc2, 0xca, 0xdf, 0xe0, 0xed, 0xef,
		0xf0, 0xf4, 0xf5, 0xff};
	std::mt19937 gen(7);
	std::uniform_int_distribution<size_t> pick(0, sizeof bytes - 1), length(0, 12);
	for (int round = 0; round < 20000; ++round) {
		std::string t(length(gen), ' ');
		for (char& ch : t)
			ch = static_cast<char>(bytes[pick(gen)]);
		ASSERT_EQ(replace_mac_nbsp(t), walked_nbsp(t));
	}
}
