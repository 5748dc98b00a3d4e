/*
 * Holds the run's limits as a table of variable names and defaults, which the first limit_of call
 * turns into final values. Both functions index by the enumerator's position, without a range
 * check.
 */
#include "base/runlimits.h"

#include <cstdlib>

namespace {

struct setting {
	const char* variable;
	int64_t value;
};

constexpr int64_t kMiB = int64_t(1) << 20;

// In the order of run_limit.
constexpr setting kDefaults[] = {
	{"VOMRA_LIMIT_CONNECT_SECONDS", 30},
	{"VOMRA_LIMIT_TRANSFER_SECONDS", 120},
	{"VOMRA_LIMIT_LOGIN_SECONDS", 120},
	{"VOMRA_LIMIT_ANSWER_BYTES", 64 * kMiB},
	{"VOMRA_LIMIT_DOWNLOAD_BYTES", 256 * kMiB},
	{"VOMRA_LIMIT_XML_BYTES", 1024 * kMiB},
	{"VOMRA_LIMIT_PRESET_BYTES", 4 * kMiB},
	{"VOMRA_LIMIT_IMAGE_BYTES", 1024 * kMiB},
	{"VOMRA_LIMIT_DOCUMENT_URL_SECONDS", 170},
	{"VOMRA_LIMIT_CONVERSION_SECONDS", 60},
	{"VOMRA_LIMIT_RUN_CONVERSION_SECONDS", 150},
	{"VOMRA_LIMIT_PREVIEW_PAGE_SECONDS", 20},
	{"VOMRA_LIMIT_CALL_FILE_PAGES", 2000},
	{"VOMRA_LIMIT_DOCUMENT_MARKS", 20000},
	{"VOMRA_LIMIT_DOCUMENT_REPEATS", 2000000},
	{"VOMRA_LIMIT_DOCUMENT_WARNINGS", 100},
	{"VOMRA_LIMIT_TIDY_NESTING", 256},
};
constexpr size_t kCount = sizeof kDefaults / sizeof kDefaults[0];
// Catches a row missing or added at the end of either list, but not two rows swapped: the order
// must be kept by hand.
static_assert(kCount == static_cast<size_t>(run_limit::tidy_nesting) + 1);

// A whole positive number, or the default.
int64_t read_setting(const setting& s)
{
	const char* text = std::getenv(s.variable);
	if (!text || !*text)
		return s.value;
	char* end = nullptr;
	// The whole text must be used up: "45" gives 45, while "45s", "0" and "-5" give the default. A
	// number too large for long long is clamped by strtoll to the largest value and accepted.
	const long long v = std::strtoll(text, &end, 10);
	return end && !*end && v > 0 ? static_cast<int64_t>(v) : s.value;
}

struct values {
	int64_t v[kCount];
	values()
	{
		for (size_t i = 0; i < kCount; ++i)
			v[i] = read_setting(kDefaults[i]);
	}
};

}  // namespace

int64_t limit_of(run_limit which)
{
	static const values stValues;
	return stValues.v[static_cast<size_t>(which)];
}

const char* limit_variable(run_limit which) { return kDefaults[static_cast<size_t>(which)].variable; }
