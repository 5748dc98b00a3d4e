// System services: fixed answers, the program folder and its cache, the
// environment, host and hardware addresses (checked against /proc and /sys),
// the primary IPv4 address (checked against getifaddrs), the download folder
// from the user-folder settings, the desktop opener started without a shell,
// shell commands, random numbers, the clock, MD5 texts, dumps and the locale
// guard.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/csystem.h"
#include "base_test_util.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder, removed with everything in it at the end of the scope.
class TempDir : public temp_folder {
public:
	TempDir() : temp_folder("vomra-system") {}
};

// Sets an environment variable for one scope and restores the old value.
class ScopedEnv {
public:
	ScopedEnv(const char* name, const std::string& value) : fName(name)
	{
		const char* old = std::getenv(name);
		fHad = old != nullptr;
		if (fHad)
			fOld = old;
		setenv(name, value.c_str(), 1);
	}
	~ScopedEnv()
	{
		if (fHad)
			setenv(fName.c_str(), fOld.c_str(), 1);
		else
			unsetenv(fName.c_str());
	}

private:
	std::string fName;
	std::string fOld;
	bool fHad = false;
};

} // namespace

TEST(Csystem, FixedAnswers)
{
	EXPECT_EQ(csystem::decimal_sep(), '.');
	EXPECT_EQ(csystem::thousand_sep(), '.');
	EXPECT_EQ(csystem::date_sep(), '.');
	EXPECT_EQ(csystem::time_sep(), ':');
	EXPECT_EQ(csystem::app_type(), 0u);
	EXPECT_EQ(csystem::app_creator(), 0u);
	char path[] = "/bin/true";
	EXPECT_EQ(csystem::execute(order(), path), -1);

	const std::vector<std::pair<cstring, const char*>> rows = {
		{csystem::currency(), "e"},
		{csystem::am(), "am"},
		{csystem::pm(), "pm"},
		{csystem::get_mask_string(0), "255:255:255:255"},
		{csystem::get_broadcast_string(), "csystem::get_broadcast_string not implemented"},
		{csystem::get_gateway_string(), "csystem::get_gateway_string not implemented"},
		{csystem::get_domain(), "csystem::get_domain not implemented"},
		{csystem::get_icpref(cstring("any")), "Missing icpref"},
		{csystem::get_email(), "Missing email"},
		{csystem::get_ftphost(), "Missing ftphost"},
		{csystem::get_mailaccount(), "Missing mailacount"},
		{csystem::get_organization(), "Missing organization"},
		{csystem::get_realname(), "Missing realname"},
		{csystem::get_signature(), "Missing signature"},
		{csystem::get_homepage(), "Missing homepage"},
		{csystem::md5(cstring("")), "d41d8cd98f00b204e9800998ecf8427e"},
		{csystem::md5(cstring("abc")), "900150983cd24fb0d6963f7d28e17f72"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(std::string(r.first), r.second);
}

// The user name: the login name where the process has one, else the
// account of its user id (a run without a terminal has no login name).
TEST(Csystem, UserNameFallsBackToTheAccount)
{
	char login[256] = {0};
	const passwd* pw = getpwuid(getuid());
	ASSERT_NE(pw, nullptr);
	const std::string expected = getlogin_r(login, sizeof(login) - 1) == 0 ? login : pw->pw_name;
	EXPECT_EQ(std::string(csystem::user_name()), expected);
	EXPECT_FALSE(expected.empty());
}

TEST(Csystem, BundlePathIsEmptyBeforeAppPath)
{
	// Runs in a fresh process, where nothing has asked for the folder yet.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			bool before = csystem::bundle_path().empty();
			cstring folder = csystem::app_path();
			bool cached = std::string(csystem::bundle_path()) == std::string(folder);
			std::exit(before && cached ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}

TEST(Csystem, AppPathIsTheExecutablesFolderAndCached)
{
	fs::path exe = fs::read_symlink("/proc/self/exe");
	cstring folder = csystem::app_path();
	EXPECT_EQ(std::string(folder), exe.parent_path().string());
	EXPECT_NE(folder.back(), '/');
	EXPECT_EQ(std::string(csystem::app_path()), std::string(folder));
	EXPECT_EQ(std::string(csystem::bundle_path()), std::string(folder));
}

TEST(Csystem, EnvironmentAndNames)
{
	{
		ScopedEnv env("VOMRA_TEST_VALUE", "a b$c");
		EXPECT_EQ(std::string(csystem::getenv("VOMRA_TEST_VALUE")), "a b$c");
	}
	EXPECT_EQ(std::string(csystem::getenv("VOMRA_TEST_VALUE")), "");
	EXPECT_EQ(std::string(csystem::getenv(nullptr)), "");

	std::string host = slurp("/proc/sys/kernel/hostname");
	while (!host.empty() && host.back() == '\n')
		host.pop_back();
	EXPECT_EQ(std::string(csystem::gethostname()), host);

	char login[256] = {0};
	std::string expected = getlogin_r(login, sizeof(login) - 1) == 0 ? login : "";
	EXPECT_EQ(std::string(csystem::getlogin()), expected);
}

TEST(Csystem, HardwareAddressOfEth0)
{
	std::string expected = "00:00:00:00:00:00";
	if (fs::exists("/sys/class/net/eth0/address")) {
		expected = slurp("/sys/class/net/eth0/address").substr(0, 17);
		for (char& c : expected)
			c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
	}
	EXPECT_EQ(std::string(csystem::get_ethernetID(0)), expected);

	UInt32 e1 = 7, e2 = 7;
	EXPECT_TRUE(csystem::ethernetID(e1, e2, 3));
	char text[128];
	std::snprintf(text, sizeof(text), "%02lX:%02lX:%02lX:%02lX:%02lX:%02lX", e1 >> 8, e1 & 0xFF, e2 >> 24,
		(e2 >> 16) & 0xFF, (e2 >> 8) & 0xFF, e2 & 0xFF);
	EXPECT_EQ(std::string(text), expected);
}

TEST(Csystem, PrimaryAddress)
{
	// Every active IPv4 address of the machine, and whether any is not a
	// loopback address.
	std::set<std::string> addresses;
	bool nonLoopback = false;
	struct ifaddrs* list = nullptr;
	ASSERT_EQ(getifaddrs(&list), 0);
	for (struct ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
		if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !(ifa->ifa_flags & IFF_UP))
			continue;
		char text[INET_ADDRSTRLEN];
		inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(ifa->ifa_addr)->sin_addr, text, sizeof(text));
		addresses.insert(text);
		if (!(ifa->ifa_flags & IFF_LOOPBACK))
			nonLoopback = true;
	}
	freeifaddrs(list);

	std::string ip(csystem::get_tcpip_string(0));
	if (nonLoopback) {
		EXPECT_EQ(addresses.count(ip), 1u) << ip;
		EXPECT_NE(ip.rfind("127.", 0), 0u) << ip;
	}

	char small[15];
	std::memset(small, 'x', sizeof(small));
	EXPECT_FALSE(GetPrimaryIp(small, sizeof(small)));
	for (char c : small)
		EXPECT_EQ(c, 'x');
}

TEST(Csystem, DownloadFolder)
{
	struct Row {
		const char* settings; // nullptr: no settings file
		const char* expected; // after the home folder
	};
	const std::vector<Row> rows = {
		{nullptr, "/Downloads"},
		{"XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetch\"\n", "/Fetch"},
		{"# XDG_DOWNLOAD_DIR names the downloads\nXDG_DOWNLOAD_DIR=  \"$HOME/Fetch\" \t\n", "/Fetch"},
		{"XDG_DOWNLOAD_DIR=\"$HOME/a=b\"\n", "/a=b"},
		{"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/Downloads"},
		{"", "/Downloads"},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.settings ? r.settings : "(no file)");
		TempDir home;
		ScopedEnv env("HOME", home.path());
		if (r.settings) {
			fs::create_directories(home.path() + "/.config");
			put(home.path() + "/.config/user-dirs.dirs", r.settings);
		}
		EXPECT_EQ(std::string(csystem::get_downloadfolder().fullpath()), home.path() + r.expected);
	}
	{
		// A folder outside the home folder is taken as it stands.
		TempDir home;
		ScopedEnv env("HOME", home.path());
		fs::create_directories(home.path() + "/.config");
		put(home.path() + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/in\"\n");
		EXPECT_EQ(std::string(csystem::get_downloadfolder().fullpath()), "/srv/in");
	}
}

TEST(Csystem, LaunchRunsTheOpenerWithoutAShell)
{
	TempDir dir;
	std::string record = dir.path() + "/record";
	std::string opener = dir.path() + "/xdg-open";
	// The stand-in opener records its argument count and arguments, writes
	// noise to both output streams and ends with the status 3.
	put(opener,
		"#!/bin/sh\n"
		"printf '%s\\n' \"$#\" \"$1\" > \"$VOMRA_TEST_RECORD\"\n"
		"echo noise; echo noise >&2\n"
		"exit 3\n");
	chmod(opener.c_str(), 0755);

	ScopedEnv path("PATH", dir.path() + ":/usr/bin:/bin");
	ScopedEnv rec("VOMRA_TEST_RECORD", record);
	std::string target = dir.path() + "/my file; touch " + dir.path() + "/pwned $(touch " + dir.path()
		+ "/pwned2) `x` \"q\" 'r'.pdf";
	EXPECT_EQ(csystem::launch(cstring(target)), 3 * 256);
	EXPECT_EQ(slurp(record), "1\n" + target + "\n");
	EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
	EXPECT_FALSE(fs::exists(dir.path() + "/pwned2"));

	// No opener to be found: it cannot be started.
	TempDir empty;
	ScopedEnv nopath("PATH", empty.path());
	EXPECT_EQ(csystem::launch(cstring("/tmp/x.pdf")), -1);
}

TEST(Csystem, SystemReturnsTheRawStatus)
{
	TempDir dir;
	EXPECT_EQ(csystem::system(cstring("exit 0")), 0);
	EXPECT_EQ(csystem::system(cstring("exit 3"), true), 3 * 256);
	EXPECT_EQ(csystem::system(cstring("echo hi > " + dir.path() + "/out")), 0);
	EXPECT_EQ(slurp(dir.path() + "/out"), "hi\n");
}

TEST(Csystem, RandomNumbers)
{
	// A range of 0 or less neither seeds nor draws.
	srand(7);
	int first = rand();
	srand(7);
	EXPECT_EQ(csystem::random(0), 0);
	EXPECT_EQ(csystem::random(-5), 0);
	EXPECT_EQ(rand(), first);

	for (int i = 0; i < 200; i++) {
		EXPECT_EQ(csystem::random(1), 0);
		short r = csystem::random(6);
		EXPECT_GE(r, 0);
		EXPECT_LT(r, 6);
	}
}

TEST(Csystem, ClockAndSleep)
{
	struct timeval before, after;
	gettimeofday(&before, nullptr);
	SInt32 tick = csystem::get_tick_count();
	gettimeofday(&after, nullptr);
	EXPECT_GE(tick, static_cast<SInt32>(before.tv_sec) * 1000 + before.tv_usec / 1000);
	EXPECT_LE(tick, static_cast<SInt32>(after.tv_sec) * 1000 + after.tv_usec / 1000);
	EXPECT_GT(tick, 0xFFFFFFFFL); // 64 bits wide

	csystem::sleep(0);
	csystem::sleep(-3);
	csystem::sleep(1);
	EXPECT_GE(csystem::get_tick_count(), tick + 1);
}

TEST(Csystem, DumpAppendsLines)
{
	TempDir dir;
	std::string file = dir.path() + "/dump.txt";
	csystem::dump(file.c_str(), "first");
	csystem::dump(file.c_str(), "");
	csystem::dump(file.c_str(), "second");
	EXPECT_EQ(slurp(file), "first\n\nsecond\n");
	std::string missing = dir.path() + "/no/such/folder/dump.txt";
	csystem::dump(missing.c_str(), "x");
	EXPECT_FALSE(fs::exists(missing));
}

TEST(Csystem, SaveLocaleRestoresTheCategory)
{
	std::string start = std::setlocale(LC_NUMERIC, nullptr);
	std::setlocale(LC_NUMERIC, "C");
	{
		csystem::save_locale guard(LC_NUMERIC);
		EXPECT_STREQ(guard.fLocale, "C");
		std::setlocale(LC_NUMERIC, "C.UTF-8");
		std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
	}
	EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
	std::setlocale(LC_NUMERIC, start.c_str());
}
