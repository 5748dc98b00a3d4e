// Jobs through script::run_on_eval_stack (onto a stack of kEvalStack bytes
// and back): n jobs in a row, each doing nothing or spinning for a given
// number of microseconds (about what a product's table script takes), and
// the same jobs run in place. Prints the time of each run, the time
// run_on_eval_stack adds to a job and the context switches a job; exits 1
// when a job could not be run there.
//
//   bench_evalstack [jobs, 10000] [microseconds a job, 0]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "script/interpreter/evalstack.h"

namespace {

using bench_clock = std::chrono::steady_clock;

void spin_for(long micros)
{
	const auto end = bench_clock::now() + std::chrono::microseconds(micros);
	while (micros > 0 && bench_clock::now() < end) {
	}
}

long context_switches()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_nvcsw + ru.ru_nivcsw;
}

}  // namespace

int main(int argc, char** argv)
{
	const long jobs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
	const long micros = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
	long ran = 0;
	const std::function<void()> job = [&] {
		spin_for(micros);
		++ran;
	};
	if (!script::run_on_eval_stack(job))  // the first stack made before the clock
		return 1;
	auto start = bench_clock::now();
	for (long i = 0; i < jobs; ++i)
		job();
	const double inPlace = std::chrono::duration<double>(bench_clock::now() - start).count();
	const long switches = context_switches();
	start = bench_clock::now();
	for (long i = 0; i < jobs; ++i)
		if (!script::run_on_eval_stack(job))
			return 1;
	const double onStack = std::chrono::duration<double>(bench_clock::now() - start).count();
	const long stackSwitches = context_switches() - switches;
	if (ran != 2 * jobs + 1)
		return 1;
	std::printf("%ld jobs of %ld us: in place %.3f s, on the eval stack %.3f s: %.2f us added a job, "
				"%.2f context switches a job\n",
		jobs, micros, inPlace, onStack, jobs > 0 ? 1e6 * (onStack - inPlace) / jobs : 0.0,
		jobs > 0 ? double(stackSwitches) / jobs : 0.0);
	return 0;
}
