#pragma once
// The threads script runs evaluate on: each has a stack of kEvalStack bytes
// (reserved, touched only as deep as a run goes), so that deep recursion in
// a script stays far from the end of a stack.

#include <cstddef>
#include <functional>

namespace script {

// Below 64 MB: the address sanitizer mistrusts larger stacks when an error
// unwinds them.
inline constexpr size_t kEvalStack = size_t{60} << 20;

// Runs job on a thread with a stack of kEvalStack bytes and waits for it;
// false when no such thread can be started.
bool run_on_eval_stack(const std::function<void()>& job);

}  // namespace script
