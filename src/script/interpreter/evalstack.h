#pragma once
// The stacks script runs evaluate on: each has kEvalStack bytes (reserved,
// touched only as deep as a run goes), so that deep recursion in a script
// stays far from the end of a stack.

#include <cstddef>
#include <functional>

namespace script {

// Below 64 MB: the address sanitizer mistrusts larger stacks when an error
// unwinds them.
inline constexpr size_t kEvalStack = size_t{60} << 20;

// Runs job on a stack of kEvalStack bytes and waits for it; false when no
// such stack can be had. The job runs on the calling thread (its
// thread-local state is the caller's), except while the caller keeps its log
// lines private (clogfile::private_lines): then it runs on a thread of its
// own, whose lines reach the log.
bool run_on_eval_stack(const std::function<void()>& job);

}  // namespace script
