#pragma once
// The progress:: built-ins and the process-wide progress tracker. This
// program shows no progress: start records the start time and the number of
// steps, the other rows do nothing; the tracker's estimate is there for the
// code that asks for it.
//
// Failure: none; every row answers 0.
//
// Threads: main thread only.

#include <cstdint>
#include <ctime>

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kProgressRows;

}  // namespace script

class progress {
public:
	// Nothing for tasks 0; otherwise the start time becomes now, the total
	// tasks and the steps done and current 0. The title is not kept.
	void start(const char* title, int32_t tasks, bool showCancel);
	void stop() {}
	bool canceled() const { return false; }
	bool isvisible() const { return false; }
	int32_t max_step() const { return m; }
	void extent(int32_t more) { m += more; }
	// Adds to the current step, never beyond the total.
	void move(int32_t steps);
	// Milliseconds per remaining step: 0 at the end, at least 10.
	int64_t time_per_step() const;

	int32_t m = 0;
	time_t tc = 0;
	int32_t sp = 0;
	int32_t sb = 0;
};

// The process-wide tracker.
progress& gProgress();
