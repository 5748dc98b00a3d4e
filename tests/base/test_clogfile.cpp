// Log files: formatted, plain and record-id writes to the main log and to
// named logs, the banner, targets that switch a log off, logging off, the
// shared formatting buffer, and four threads appending 1,000 lines each
// without interleaving.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// A temporary folder holding the main log; the main log is switched on (or
// off) for the test's duration and starts as no file at all.
class LogFolder {
public:
	explicit LogFolder(bool on = true)
	{
		char tmpl[] = "/tmp/vomra-log-XXXXXX";
		fDir = mkdtemp(tmpl);
		fMain = fDir + "/main.log";
		ICoreServiceUtils::set_log_path(cstring(fMain));
		set_logstate(on ? 1 : 0);
		fs::remove(fMain);
	}
	~LogFolder()
	{
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
		fs::remove_all(fDir);
	}
	const std::string& dir() const { return fDir; }
	const std::string& main() const { return fMain; }
	// The main log's content, and the log removed again.
	std::string take()
	{
		std::string text = read_file(fMain);
		fs::remove(fMain);
		return text;
	}

private:
	std::string fDir;
	std::string fMain;
};

const char* const kNullFormat = nullptr;
const std::string kStars = "//***************************************************************************";

} // namespace

TEST(Clogfile, WritesToTheMainLog)
{
	struct Row {
		const char* what;
		std::function<void()> act;
		bool creates; // whether the main log file exists afterwards
		std::string expected;
	};
	const std::vector<Row> rows = {
		{"format", [] { clogfile::write("# %s %d\n\t%ld %lld %lf\n", "ab", 5, 6L, 7LL, 1.5); }, true,
			"# ab 5\n\t6 7 1.500000\n"},
		{"second name", [] { clogfile::write__("# %s\n", "x"); }, true, "# x\n"},
// (an empty format that is no literal, which clang warns of)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-security"
#endif
		{"empty format", [] { clogfile::write(std::string().c_str()); }, false, ""},
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
		{"null format", [] { clogfile::write(kNullFormat); }, true, "NULL"},
		{"empty result", [] { clogfile::write("%s", ""); }, true, ""},
		{"text", [] { clogfile::write(cstring("a b\n")); }, true, "a b\n"},
		{"empty text", [] { clogfile::write(cstring()); }, false, ""},
		{"writeb", [] { clogfile::writeb("# b\n"); }, true, "# b\n"},
		{"writeb null", [] { clogfile::writeb(nullptr); }, true, "NULL"},
		{"writeb empty", [] { clogfile::writeb(""); }, false, ""},
		{"no line end added", [] { clogfile::write("a"); clogfile::write("b"); }, true, "ab"},
		{"record id", [] { clogfile::write(idtype(1, 2, 3, cstring("O'Neil"))); }, true, "[1, 2, 3, 'O''Neil']"},
		{"record id, no fourth number", [] { clogfile::write(idtype(-1, 0, 9, 4)); }, true, "[-1, 0, 9, '']"},
		{"pwrite to the empty path", [] { clogfile::pwrite(cstring(), "# %d\n", 1); }, true, "# 1\n"},
		{"bytes unchanged", [] { clogfile::write(cstring("\xC3\xA4\r\n\t%")); }, true, "\xC3\xA4\r\n\t%"},
	};
	LogFolder log;
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		r.act();
		EXPECT_EQ(fs::exists(log.main()), r.creates);
		EXPECT_EQ(log.take(), r.expected);
	}
}

TEST(Clogfile, NamedTargetsAndLoggingOff)
{
	LogFolder log(false);
	const std::string named = log.dir() + "/named.log";

	// With the main log off nothing reaches it and no file appears...
	clogfile::write("# %d\n", 1);
	clogfile::write(cstring("x"));
	clogfile::writeb("x");
	clogfile::write(idtype(1));
	clogfile::init(cstring("banner"));
	EXPECT_EQ(clogfile::open(cstring()), nullptr);
	EXPECT_FALSE(fs::exists(log.main()));

	// ...while named logs are still written.
	clogfile::pwrite(cstring(named), "# %s\n", "one");
	clogfile::pwrite(cstring(named), cstring("two"));
	clogfile::pwriteb(cstring(named), nullptr);
	clogfile::pwrite(cstring(named), idtype(4, 5, 6, cstring("s")));
	EXPECT_EQ(read_file(named), "# one\ntwoNULL[4, 5, 6, 's']");

	// Targets beginning with two hyphens are never written.
	for (const char* off : {"--", "--x", "--/tmp/vomra-log-never"}) {
		clogfile::pwrite(cstring(off), "# %d\n", 1);
		clogfile::pinit(cstring(off), cstring("m"));
		EXPECT_EQ(clogfile::open(cstring(off)), nullptr);
		EXPECT_FALSE(fs::exists(off));
	}

	// A single hyphen is an ordinary (relative) file name.
	fs::path old = fs::current_path();
	fs::current_path(log.dir());
	clogfile::pwrite(cstring("-"), "# %s\n", "hyphen");
	fs::current_path(old);
	EXPECT_EQ(read_file(log.dir() + "/-"), "# hyphen\n");

	// Path macros expand.
	const char* home = std::getenv("HOME");
	std::string oldHome = home ? home : "";
	setenv("HOME", log.dir().c_str(), 1);
	clogfile::pwrite(cstring("$HOME/macro.log"), "# %s\n", "home");
	if (home)
		setenv("HOME", oldHome.c_str(), 1);
	else
		unsetenv("HOME");
	EXPECT_EQ(read_file(log.dir() + "/macro.log"), "# home\n");

	// A file that cannot be opened writes nothing.
	std::string missing = log.dir() + "/no/folder/x.log";
	clogfile::pwrite(cstring(missing), "# %d\n", 1);
	EXPECT_FALSE(fs::exists(missing));

	// open hands its stream to the caller.
	FILE* f = clogfile::open(cstring(named));
	ASSERT_NE(f, nullptr);
	clogfile::write(f, "!");
	fclose(f);
	EXPECT_EQ(read_file(named), "# one\ntwoNULL[4, 5, 6, 's']!");
}

TEST(Clogfile, Banner)
{
	LogFolder log;
	const std::string named = log.dir() + "/banner.log";
	for (int main = 0; main < 2; main++) {
		SCOPED_TRACE(main ? "main log" : "named log");
		std::string before(datetime::now().write(longDateLongTime));
		if (main)
			clogfile::init(cstring("Hello log"));
		else
			clogfile::pinit(cstring(named), cstring("Hello log"));
		std::string after(datetime::now().write(longDateLongTime));
		std::string text = main ? log.take() : read_file(named);

		std::string login(csystem::getlogin());
		auto banner = [&](const std::string& date) {
			return "\r\n" + kStars + "\r\n//\r\n// Hello log\r\n// " + login + "\r\n// " + date + "\r\n//\r\n" + kStars
				+ "\r\n\r\n";
		};
		EXPECT_TRUE(text == banner(before) || text == banner(after)) << text;
	}
}

TEST(Clogfile, FormattingBufferGrowsAndIsReused)
{
	LogFolder log;
	std::string big(5000, 'x');
	clogfile::write("%s", big.c_str());
	size_t grown = vbuffer_size();
	EXPECT_GE(grown, big.size() + 1);
	clogfile::write("%s", "short");
	EXPECT_EQ(vbuffer_size(), grown);
	std::string bigger(grown + 10, 'y');
	clogfile::write("%s", bigger.c_str());
	EXPECT_GE(vbuffer_size(), bigger.size() + 1);
	EXPECT_EQ(log.take(), big + "short" + bigger);
}

TEST(Clogfile, FourThreadsNeverInterleave)
{
	LogFolder log;
	const int kThreads = 4;
	const int kLines = 1000;
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([t, &log] {
			for (int i = 0; i < kLines; i++) {
				// Every 97th line is far longer than a stream buffer.
				std::string pad(i % 97 == 0 ? 20000 : 40 + i % 50, static_cast<char>('a' + t));
				if (t % 2)
					clogfile::write("# thread %d line %d %s\n", t, i, pad.c_str());
				else
					clogfile::pwrite(cstring(log.main()), "# thread %d line %d %s\n", t, i, pad.c_str());
			}
		});
	}
	for (std::thread& th : threads)
		th.join();

	std::istringstream in(log.take());
	std::string line;
	std::map<int, int> next;
	int total = 0;
	while (std::getline(in, line)) {
		int t = -1, i = -1, used = 0;
		ASSERT_EQ(std::sscanf(line.c_str(), "# thread %d line %d %n", &t, &i, &used), 2) << line.substr(0, 80);
		ASSERT_TRUE(t >= 0 && t < kThreads);
		std::string pad(i % 97 == 0 ? 20000 : 40 + i % 50, static_cast<char>('a' + t));
		ASSERT_EQ(line.substr(static_cast<size_t>(used)), pad) << "thread " << t << " line " << i;
		EXPECT_EQ(i, next[t]) << "thread " << t;
		next[t] = i + 1;
		total++;
	}
	EXPECT_EQ(total, kThreads * kLines);
}

TEST(Clogfile, StateIsStoredWhenItDiffersFromTheLogState)
{
	LogFolder log;
	clogfile::set_state(7);
	EXPECT_EQ(clogfile::get_state(), 7);
	clogfile::set_state(get_logstate(), true);
	EXPECT_EQ(clogfile::get_state(), 7);
	clogfile::set_state(0);
	EXPECT_EQ(clogfile::get_state(), 0);
}
