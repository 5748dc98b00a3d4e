// The profiler: entries by domain, nesting, the values by selector, the
// reports and their order, resets and the trace list, and that nothing is
// recorded while the main log is off.

#include <gtest/gtest.h>

#include <string>

#include "base/corestate.h"
#include "base/profiler.h"
#include "base_test_util.h"

namespace {

// The main log switched on into a file of its own for one scope.
class main_log {
public:
	main_log() : fDir("vomra-prof")
	{
		fPath = fDir.path() + "/main.log";
		corestate::set_log_path(cstring(fPath));
		set_logstate(1);
	}
	~main_log()
	{
		corestate::set_log_path(cstring());
		set_logstate(-1);
	}
	std::string text() const { return slurp(fPath); }

private:
	temp_folder fDir;
	std::string fPath;
};

}  // namespace

TEST(Profiler, NothingWhileTheLogIsOff)
{
	corestate::set_log_path(cstring());
	profiler::start("off", profiler::kCscript);
	profiler::stop("off", profiler::kCscript);
	EXPECT_EQ(profiler::get("off", profiler::kCscript, 13), -10.0);
	EXPECT_FALSE(profiler::working());
}

TEST(Profiler, NestingAndValues)
{
	main_log log;
	profiler::start("A", profiler::kCscript);
	profiler::start("A", profiler::kCscript);
	EXPECT_EQ(profiler::get("A", profiler::kCscript, 15), 2.0);
	profiler::stop("A", profiler::kCscript);
	profiler::stop("A", profiler::kCscript);
	// A stop without an open run records a run of 0 seconds.
	profiler::stop("A", profiler::kCscript);
	struct {
		int what;
		double value;
	} rows[] = {{13, 2}, {14, 2}, {15, 0}, {1, 0}, {11, 0}, {16, -10}, {-1, -10}};
	for (const auto& r : rows)
		EXPECT_EQ(profiler::get("A", profiler::kCscript, r.what), r.value) << r.what;
	EXPECT_EQ(profiler::get("A", profiler::kAll, 13), -10.0);
	EXPECT_EQ(profiler::get("A", profiler::kPlugIn, 13), -10.0);
	EXPECT_GE(profiler::get("A", profiler::kCscript, 0), 0.0);
	profiler::reset("A", profiler::kCscript);
	EXPECT_EQ(profiler::get("A", profiler::kCscript, 13), -10.0);
}

TEST(Profiler, ReportsInDomainAndByteOrder)
{
	main_log log;
	profiler::reset(profiler::kCscript);
	profiler::reset(profiler::kPlugIn);
	for (const char* l : {"a", "B"}) {
		profiler::start(l, profiler::kCscript);
		profiler::stop(l, profiler::kCscript);
	}
	profiler::start("own", profiler::kPlugIn);
	profiler::dump(profiler::kAll);
	profiler::dump("missing", profiler::kCscript);
	profiler::dump("B", profiler::kCscript);
	const std::string t = log.text();
	const std::string sep(80, '=');
	const size_t b = t.find("\n* B:\nCalls:  \t1\n"), a = t.find("\n* a:\n"), own = t.find("\n* own:\n");
	const size_t myself = t.find("\n* PROFILING:\n");
	ASSERT_NE(b, std::string::npos) << t;
	EXPECT_LT(b, a);
	EXPECT_LT(a, own);
	EXPECT_LT(own, myself);
	EXPECT_EQ(t.find("PROFILING"), myself + 3);  // only the program's block ends with it
	EXPECT_NE(t.find("Max Rec:\t1\nStack:  \t1\n", own), std::string::npos);  // "own" is still open
	EXPECT_NE(t.find("\n" + sep + "\n"), std::string::npos);
	EXPECT_NE(t.find("* profiler: \"missing\" not found."), std::string::npos);
	EXPECT_NE(t.find("Fastest:\t0.0000 s (0.0000 s)\n"), std::string::npos);
	profiler::reset(profiler::kPlugIn);
}

TEST(Profiler, ResetEmptiesTheTraceList)
{
	main_log log;
	profiler::trace("f", profiler::kLog);
	ASSERT_NE(profiler::is_in_tracelist("f"), nullptr);
	EXPECT_EQ(profiler::is_in_tracelist("f")->mode, profiler::kLog);
	EXPECT_EQ(profiler::is_in_tracelist("g"), nullptr);
	profiler::reset(profiler::kAll);
	EXPECT_NE(profiler::is_in_tracelist("f"), nullptr);
	profiler::reset(profiler::kCscript);
	EXPECT_EQ(profiler::is_in_tracelist("f"), nullptr);
}
