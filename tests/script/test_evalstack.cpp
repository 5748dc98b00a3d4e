// Jobs run on a stack of kEvalStack bytes: recursion deeper than a thread's
// usual stack, jobs nested in jobs, exceptions thrown and caught inside a
// job, signals handled inside a job, the caller's signal mask and
// floating-point modes, many jobs in a row, jobs from two threads at once,
// and the log privacy a job sees.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/clogfile.h"
#include "script/interpreter/evalstack.h"

using namespace script;

namespace {

// Recursion with a frame of about 4 KB: depth levels take depth * 4 KB of
// stack.
[[gnu::noinline]] long deep(long depth)
{
	volatile char frame[4096];
	frame[0] = static_cast<char>(depth);
	frame[sizeof frame - 1] = 1;
	if (depth == 0)
		return frame[sizeof frame - 1];
	return deep(depth - 1) + frame[0] - static_cast<char>(depth) + frame[sizeof frame - 1];
}

[[gnu::noinline]] void throw_at(int depth)
{
	if (depth == 0)
		throw std::runtime_error("deep");
	volatile int keep = depth;
	throw_at(keep - 1);
}

// Runs job on an eval stack; false when it could not be run there.
bool run(const std::function<void()>& job)
{
	return run_on_eval_stack(job);
}

}  // namespace

TEST(EvalStack, RecursionDeeperThanAThreadStack)
{
	// 40 MB: five times the usual main thread's stack, within kEvalStack.
	const long levels = static_cast<long>((size_t{40} << 20) / 4096);
	ASSERT_LT(static_cast<size_t>(levels) * 4096 + (size_t{1} << 20), kEvalStack);
	// The second round on a kept stack, the third from a caller whose log
	// lines are private (on a thread of the job's own).
	for (int round = 0; round < 3; ++round) {
		long got = 0;
		std::optional<clogfile::private_lines> quiet;
		if (round == 2)
			quiet.emplace();
		ASSERT_TRUE(run([&] { got = deep(levels); }));
		EXPECT_EQ(got, levels + 1) << round;
	}
}

TEST(EvalStack, NestedJobsRunInOrderEachOnAStackOfItsOwn)
{
	std::vector<int> order;
	std::function<void(int)> nest = [&](int level) {
		order.push_back(level);
		if (level < 6) {
			EXPECT_TRUE(run([&] { nest(level + 1); }));
			// The nested job ran to its end before the outer one goes on.
			EXPECT_EQ(order.back(), -(level + 1));
			// A deep run inside a nested job still has the whole stack.
			if (level == 3) {
				EXPECT_EQ(deep(4096), 4097);
			}
		}
		order.push_back(-level);
	};
	ASSERT_TRUE(run([&] { nest(1); }));
	const std::vector<int> want = {1, 2, 3, 4, 5, 6, -6, -5, -4, -3, -2, -1};
	EXPECT_EQ(order, want);
	// More nested jobs than stacks are kept: every level still runs.
	int depth = 0;
	std::function<void()> down = [&] {
		if (++depth < 12) {
			EXPECT_TRUE(run(down));
		}
	};
	ASSERT_TRUE(run(down));
	EXPECT_EQ(depth, 12);
}

TEST(EvalStack, ExceptionsThrownAndCaughtInsideAJob)
{
	for (const int depth : {0, 1, 50, 20000}) {
		std::string caught;
		bool after = false;
		ASSERT_TRUE(run([&] {
			try {
				throw_at(depth);
			} catch (const std::runtime_error& e) {
				caught = e.what();
			}
			after = true;
		}));
		EXPECT_EQ(caught, "deep") << depth;
		EXPECT_TRUE(after) << depth;
	}
	// An exception caught in a nested job leaves the outer job running, and
	// one thrown in the outer job after the nested one is caught there.
	int steps = 0;
	ASSERT_TRUE(run([&] {
		EXPECT_TRUE(run([&] {
			try {
				throw_at(10);
			} catch (const std::runtime_error&) {
				++steps;
			}
		}));
		try {
			throw std::logic_error("outer");
		} catch (const std::logic_error&) {
			++steps;
		}
	}));
	EXPECT_EQ(steps, 2);
	// The caller's own handlers are not disturbed by jobs run in its try.
	try {
		ASSERT_TRUE(run([] {}));
		throw std::runtime_error("caller");
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "caller");
	}
}

namespace {

volatile sig_atomic_t stHandled = 0;

void on_signal(int)
{
	// The handler runs on the job's stack, deep enough to use some of it.
	stHandled = stHandled + static_cast<sig_atomic_t>(deep(8) - 8);
}

}  // namespace

TEST(EvalStack, SignalsHandledInsideAJob)
{
	struct sigaction act {}, old {};
	act.sa_handler = on_signal;
	sigemptyset(&act.sa_mask);
	ASSERT_EQ(sigaction(SIGUSR1, &act, &old), 0);
	stHandled = 0;
	sigset_t before, inside, after;
	ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
	for (int round = 0; round < 3; ++round) {
		long got = 0;
		ASSERT_TRUE(run([&] {
			pthread_sigmask(SIG_SETMASK, nullptr, &inside);
			raise(SIGUSR1);
			got = deep(64);
			EXPECT_TRUE(run([&] { raise(SIGUSR1); }));
		}));
		EXPECT_EQ(got, 65);
		// The job runs with the caller's mask, and leaves it as it was.
		for (int sig = 1; sig < 32; ++sig)
			EXPECT_EQ(sigismember(&inside, sig), sigismember(&before, sig)) << sig;
		ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
		for (int sig = 1; sig < 32; ++sig)
			EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
	}
	EXPECT_EQ(stHandled, 6);
	sigaction(SIGUSR1, &old, nullptr);
}

TEST(EvalStack, TheCallersRoundingModeComesBackAfterAJob)
{
	const int saved = std::fegetround();
	for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
		ASSERT_EQ(std::fesetround(mode), 0);
		volatile double x = 2.5;
		ASSERT_TRUE(run([&] {
			// The job's mode changes, not the caller's. (The stack keeps the
			// mode its job left for its next job: this one leaves its own.)
			const int own = std::fegetround();
			std::fesetround(mode == FE_UPWARD ? FE_DOWNWARD : FE_UPWARD);
			EXPECT_EQ(std::nearbyint(x), mode == FE_UPWARD ? 2.0 : 3.0);
			std::fesetround(own);
		}));
		EXPECT_EQ(std::fegetround(), mode);
		EXPECT_EQ(std::nearbyint(x), mode == FE_UPWARD ? 3.0 : 2.0) << mode;
	}
	std::fesetround(saved);
}

TEST(EvalStack, ManyJobsInARow)
{
	long ran = 0;
	for (int i = 0; i < 20000; ++i)
		ASSERT_TRUE(run([&] { ++ran; }));
	EXPECT_EQ(ran, 20000);
}

TEST(EvalStack, JobsFromTwoThreadsAtOnce)
{
	constexpr int kJobs = 3000;
	std::atomic<int> ready{0};
	auto work = [&](long& sum) {
		++ready;
		while (ready.load() < 2) {
		}
		for (int i = 0; i < kJobs; ++i) {
			EXPECT_TRUE(run([&] {
				sum += i;
				if (i % 100 == 0) {
					EXPECT_TRUE(run([&] { sum += deep(256) - 257; }));
				}
			}));
		}
	};
	long a = 0, b = 0;
	std::thread ta(work, std::ref(a));
	std::thread tb(work, std::ref(b));
	ta.join();
	tb.join();
	const long want = long{kJobs} * (kJobs - 1) / 2;
	EXPECT_EQ(a, want);
	EXPECT_EQ(b, want);
}

TEST(EvalStack, AJobsLogLinesAreNotPrivate)
{
	// A job's lines reach the log, wherever it was started from (as they did
	// from a thread of the job's own).
	const struct {
		bool privateCaller;
		bool nested;
	} cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
	for (const auto& c : cases) {
		std::vector<bool> seen;
		auto job = [&] {
			seen.push_back(clogfile::in_private());
			if (c.nested) {
				const clogfile::private_lines quiet;
				EXPECT_TRUE(run([&] { seen.push_back(clogfile::in_private()); }));
				seen.push_back(clogfile::in_private());
			}
		};
		if (c.privateCaller) {
			const clogfile::private_lines quiet;
			ASSERT_TRUE(run(job));
			EXPECT_TRUE(clogfile::in_private());
		} else {
			ASSERT_TRUE(run(job));
		}
		EXPECT_FALSE(clogfile::in_private());
		const std::vector<bool> want = c.nested ? std::vector<bool>{false, false, true} : std::vector<bool>{false};
		EXPECT_EQ(seen, want) << c.privateCaller << c.nested;
	}
}
