#include "script/runtime/progress.h"

#include <iterator>
#include <string>

namespace {

constexpr int32_t kDefaultSteps = 24;
constexpr int64_t kMinStepMs = 10;

}  // namespace

void progress::start(const char*, int32_t tasks, bool)
{
	if (tasks == 0)
		return;
	tc = time(nullptr);
	m = tasks;
	sp = sb = 0;
}

void progress::move(int32_t steps)
{
	sb += steps;
	if (sb > m)
		sb = m;
}

int64_t progress::time_per_step() const
{
	if (sb >= m)
		return 0;
	if (sp == 0)
		return kMinStepMs;
	const double e = static_cast<double>(time(nullptr) - tc);
	const double ms = (static_cast<double>(m) * e / sp - e) / (m - sb) * 1000.0;
	return ms < kMinStepMs ? kMinStepMs : static_cast<int64_t>(ms);
}

progress& gProgress()
{
	static progress stProgress;
	return stProgress;
}

namespace script {

namespace {

int64_t SI_start(cinterpreter&, callargs& args)
{
	std::string title;
	const bool titled = args.text(0, title);
	const int32_t steps = args.count() > 1 ? static_cast<int32_t>(args.integer(1)) : kDefaultSteps;
	gProgress().start(titled ? title.c_str() : "Progress", steps, !titled);
	return 0;
}

int64_t SI_nothing(cinterpreter&, callargs&) { return 0; }

}  // namespace

#include "builtin_table_progress.inc"

}  // namespace script
