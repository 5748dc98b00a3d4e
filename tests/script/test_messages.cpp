// Messages of a silent run go to the run's error handler, not the terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/interpreter/cscript.h"
#include "sdk/calert.h"

namespace {

struct delivered {
	std::string name;
	int32_t id;
	int code;
	std::string text;
	int line;
};

// Runs body with alerts shown; what the handler got, and the terminal text.
std::vector<delivered> run(bool silent, const std::string& body, std::string& printed)
{
	const bool16 oldShow = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(false);
	std::vector<delivered> got;
	script::cscript s(1 << 16, "watcher", 77);
	s.silent_mode = silent;
	s.error_handler = [&](const std::string& name, int32_t id, int code, const std::string& d, int line) {
		got.push_back({name, id, code, d, line});
	};
	testing::internal::CaptureStdout();
	EXPECT_TRUE(s.run("int main () { " + body + " return 0; }", false));
	printed = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(oldShow);
	return got;
}

TEST(ScriptMessages, SilentRunsHandTheirMessagesToTheHandler)
{
	const std::string body = "showmessage (\"n=%d\", 5); showerror (\"bad %s\", \"x\"); showhelp (); printf (\"end\");";
	std::string printed;
	const std::vector<delivered> got = run(true, body, printed);
	EXPECT_EQ(printed, "end");
	ASSERT_EQ(got.size(), 3u);
	const struct {
		const char* text;
		int line;
	} want[] = {{"n=5", -2}, {"bad x", -1}, {"showhelp", -2}};
	for (size_t i = 0; i < 3; ++i) {
		EXPECT_EQ(got[i].text, want[i].text);
		EXPECT_EQ(got[i].line, want[i].line);
		EXPECT_EQ(got[i].code, 0);
		EXPECT_EQ(got[i].name, "watcher");
		EXPECT_EQ(got[i].id, 77);
	}
	// Not silent: shown on the terminal, nothing handed over.
	EXPECT_TRUE(run(false, body, printed).empty());
	EXPECT_NE(printed.find("n=5"), std::string::npos) << printed;
	EXPECT_NE(printed.find("bad x"), std::string::npos) << printed;
}

}  // namespace
