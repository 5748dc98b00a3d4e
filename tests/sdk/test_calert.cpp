// Alerts: console lines with and without colours, the log copy, the switches,
// show-once warnings and the colour helpers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/calert.h"
#include "services/coreservices.h"
#include "settings/args.h"

namespace {

// The main log in a temporary folder, switched on for the test's duration;
// take() gives what was logged since the last take and empties the file.
class AlertLog {
public:
	AlertLog()
	{
		char tmpl[] = "/tmp/vomra-alert-XXXXXX";
		fDir = mkdtemp(tmpl);
		fMain = fDir + "/main.log";
		ICoreServiceUtils::set_log_path(cstring(fMain));
		set_logstate(1);
		std::filesystem::remove(fMain);
	}
	~AlertLog()
	{
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
		std::filesystem::remove_all(fDir);
	}
	std::string take()
	{
		std::ifstream in(fMain, std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		in.close();
		std::filesystem::remove(fMain);
		return ss.str();
	}

private:
	std::string fDir;
	std::string fMain;
};

// Runs f with standard output captured; returns what it wrote.
std::string console(const std::function<void()>& f)
{
	testing::internal::CaptureStdout();
	f();
	return testing::internal::GetCapturedStdout();
}

// Run settings for the test's duration, with colours on or off.
class Settings {
public:
	explicit Settings(bool noColors) { args::init(cstring("/tmp"))->no_bash_colors = noColors ? 1 : 0; }
	~Settings() { args::release(); }
};

}  // namespace

TEST(CAlert, LinesAndLog)
{
	AlertLog log;
	struct Row {
		const char* what;
		int settings;  // -1 none, 0 colours, 1 no colours
		std::function<void()> alert;
		std::string out;
		std::string logged;
	};
	const std::vector<Row> rows = {
		{"error, no settings", -1, [] { CAlert::ErrorAlert("x"); }, "\033[0;91mx\033[0m\n", "\nERROR\tx\n"},
		{"error, colours", 0, [] { CAlert::ErrorAlert(cstring("x")); }, "\033[0;91mx\033[0m\n", "\nERROR\tx\n"},
		{"warning, no colours", 1, [] { CAlert::WarningAlert(PMString("x")); }, "x\n", "\nWARNING\tx\n"},
		{"information", -1, [] { CAlert::InformationAlert("hi"); }, "\033[0;92mhi\033[0m\n", "\nINFO\thi\n"},
		{"free information", -1, [] { InformationAlert(cstring("hi")); }, "\033[0;92mhi\033[0m\n", "\nINFO\thi\n"},
		{"light blue", -1, [] { CAlert::DoAlert(PMString("lb"), CAlert::kLightblueAlert); }, "\033[0;36mlb\033[0m\n",
			"lb\n"},
		{"unknown type counts as information", -1,
			[] { CAlert::DoAlert(PMString("u"), static_cast<CAlert::AlertType>(9)); }, "\033[0;92mu\033[0m\n",
			"\nINFO\tu\n"},
		{"tagged escapes become UTF-8", 1, [] { CAlert::WarningAlert(PMString("A<0x00E4>")); }, "A\xC3\xA4\n",
			"\nWARNING\tA\xC3\xA4\n"},
		{"empty message", -1, [] { CAlert::ErrorAlert(""); }, "", ""},
		{"alerts off", -1,
			[] {
				CAlert::SetShowAlerts(false);
				CAlert::ErrorAlert("x");
				CAlert::DoAlert(PMString("x"), CAlert::kErrorAlert);
				CAlert::SetShowAlerts(true);
			},
			"", ""},
		{"log copy off", -1,
			[] {
				const bool16 old = CAlert::GetLogAlerts();
				CAlert::SetLogAlerts(false);
				CAlert::ErrorAlert("y");
				CAlert::SetLogAlerts(old);
			},
			"\033[0;91my\033[0m\n", ""},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		std::string out;
		if (r.settings < 0) {
			out = console(r.alert);
		} else {
			Settings s(r.settings == 1);
			out = console(r.alert);
		}
		EXPECT_EQ(out, r.out);
		EXPECT_EQ(log.take(), r.logged);
	}
	EXPECT_TRUE(CAlert::GetShowAlerts());
}

TEST(CAlert, ShowOnce)
{
	AlertLog log;
	std::string out = console([] {
		EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("msg"), 4711, 0, 0, PMString("Title"), PMString("OK"),
					  PMString("Cancel"), 3),
			3);
	});
	EXPECT_EQ(out, "\033[0;94mTitle : msg\033[0m\n");
	out = console([] {
		EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("other"), 4711, 1, 0, PMString("T"), PMString(),
					  PMString(), 9),
			3);
	});
	EXPECT_EQ(out, "");
	EXPECT_EQ(log.take(), "\nWARNING\tTitle : msg\n");

	// The record is made even while alerts are off.
	CAlert::SetShowAlerts(false);
	out = console([] {
		CAlert::WarningAlertWithDontShowAgain(PMString("m"), 4712, 0, 0, PMString("t"), PMString(), PMString(), 5);
	});
	CAlert::SetShowAlerts(true);
	EXPECT_EQ(out, "");
	out = console([] {
		EXPECT_EQ(CAlert::WarningAlertWithDontShowAgain(PMString("m"), 4712, 0, 0, PMString("t"), PMString(),
					  PMString(), 7),
			5);
	});
	EXPECT_EQ(out, "");
}

TEST(CAlert, Colours)
{
	EXPECT_FALSE(HasBashColors());
	EXPECT_EQ(console([] { set_color(col_error); }), "\033[0;32m");
	EXPECT_EQ(console([] { set_color(static_cast<EchoColor>(99)); }), "\033[0m");
	EXPECT_EQ(console([] { set_color(col_red_gray); }), "\033[41m\033[37m");
	EXPECT_EQ(console([] { PrintGray("p"); }), "\033[0;90mp\033[0m");
	EXPECT_EQ(console([] { PrintBlueBold("b"); }), "\033[0;36mb\033[0m");
	{
		Settings s(false);
		EXPECT_TRUE(HasBashColors());
	}
	Settings s(true);
	EXPECT_FALSE(HasBashColors());
	EXPECT_EQ(console([] { set_color(col_error); }), "");
	EXPECT_EQ(console([] { PrintGray("p"); }), "");
	EXPECT_EQ(console([] { PrintBlueBold("b"); }), "b");
}
