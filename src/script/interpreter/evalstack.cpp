#include "script/interpreter/evalstack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "base/clogfile.h"
#include "base/sanitizers.h"

#ifdef VOMRA_ASAN
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef VOMRA_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace script {

namespace {

// A job runs on the caller's thread, on a stack of kEvalStack bytes that the
// thread switches to and back from: no other thread wakes up for it (a
// hand-over to a waiting thread and back costs two wake-ups), and the job
// finds the caller's data in the caller's caches. Each stack has a loop of
// its own that runs the job it is handed and switches back; a stack whose
// job is done waits for the next one (of any thread), so that a run does not
// map (and page in) a stack of its own. At most kIdleEvalStacks wait, a run
// that finds none waiting maps one (a run nested in a job included).
constexpr size_t kIdleEvalStacks = 4;

// The unmapped page below a stack: a run that goes past the end faults
// there instead of writing over what lies below.
size_t guard_bytes()
{
	static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	return page;
}

// A stack and the contexts of its loop and of the run it was handed to.
// Contexts point into themselves: a stack stays where it was made.
struct eval_stack {
	char* base = nullptr;  // the guard page, then kEvalStack bytes
	bool started = false;  // the loop runs (and waits in self)
	ucontext_t self;
	ucontext_t caller;
	const std::function<void()>* job = nullptr;
#ifdef VOMRA_ASAN
	void* fake = nullptr;
	const void* callerBottom = nullptr;
	size_t callerSize = 0;
#endif
#ifdef VOMRA_TSAN
	void* fiber = nullptr;
	void* callerFiber = nullptr;
#endif
};

eval_stack* map_stack()
{
	void* p = mmap(nullptr, guard_bytes() + kEvalStack, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
	if (p == MAP_FAILED)
		return nullptr;
	if (mprotect(p, guard_bytes(), PROT_NONE) != 0) {
		munmap(p, guard_bytes() + kEvalStack);
		return nullptr;
	}
	auto* s = new eval_stack;
	s->base = static_cast<char*>(p);
	return s;
}

// Drops a stack whose loop waits (or never ran).
void unmap_stack(eval_stack* s)
{
#ifdef VOMRA_TSAN
	if (s->fiber)
		__tsan_destroy_fiber(s->fiber);
#endif
	munmap(s->base, guard_bytes() + kEvalStack);
	delete s;
}

std::mutex stEvalIdleLock;
std::vector<eval_stack*>& idle_eval_stacks()
{
	static auto* v = new std::vector<eval_stack*>();  // lives until exit
	return *v;
}

// A stack that waits, or a new one; null when none can be mapped.
eval_stack* take_stack()
{
	{
		const std::lock_guard<std::mutex> lock(stEvalIdleLock);
		auto& idle = idle_eval_stacks();
		if (!idle.empty()) {
			eval_stack* s = idle.back();
			idle.pop_back();
			return s;
		}
	}
	return map_stack();
}

// Keeps s for the next run, or drops it when kIdleEvalStacks wait.
void give_back(eval_stack* s)
{
	{
		const std::lock_guard<std::mutex> lock(stEvalIdleLock);
		auto& idle = idle_eval_stacks();
		if (idle.size() < kIdleEvalStacks) {
			idle.push_back(s);
			return;
		}
	}
	unmap_stack(s);
}

// Saves the running context in from and resumes to; returns when from is
// resumed. (Not swapcontext: the address sanitizer warns at its first call.)
[[gnu::noinline]] void switch_context(ucontext_t* from, const ucontext_t* to)
{
	volatile bool resumed = false;
	getcontext(from);
	if (resumed)
		return;
	resumed = true;
	setcontext(to);
}

thread_local eval_stack* tlStarting = nullptr;

// A stack's loop. Between two jobs it waits in switch_context, and the next
// job may come from another thread: nothing thread-local is read in the loop.
void eval_loop()
{
	eval_stack* const s = tlStarting;
#ifdef VOMRA_ASAN
	__sanitizer_finish_switch_fiber(nullptr, &s->callerBottom, &s->callerSize);
#endif
	for (;;) {
		// An exception the job lets out ends the program, as it would a thread.
		[s]() noexcept { (*s->job)(); }();
#ifdef VOMRA_ASAN
		__sanitizer_start_switch_fiber(&s->fake, s->callerBottom, s->callerSize);
#endif
#ifdef VOMRA_TSAN
		__tsan_switch_to_fiber(s->callerFiber, 0);
#endif
		switch_context(&s->self, &s->caller);
#ifdef VOMRA_ASAN
		__sanitizer_finish_switch_fiber(s->fake, &s->callerBottom, &s->callerSize);
#endif
	}
}

// Makes the context that starts s's loop at the first switch to it.
[[gnu::noinline]] bool start_loop(eval_stack* s)
{
	if (getcontext(&s->self) != 0)
		return false;
	s->self.uc_stack.ss_sp = s->base + guard_bytes();
	s->self.uc_stack.ss_size = kEvalStack;
	s->self.uc_link = nullptr;
	makecontext(&s->self, eval_loop, 0);
#ifdef VOMRA_TSAN
	s->fiber = __tsan_create_fiber(0);
#endif
	s->started = true;
	tlStarting = s;
	return true;
}

void* own_thread_main(void* job)
{
	(*static_cast<const std::function<void()>*>(job))();
	return nullptr;
}

// Runs job on a thread of its own with a stack of kEvalStack bytes.
bool run_on_own_thread(const std::function<void()>& job)
{
	pthread_attr_t attr;
	if (pthread_attr_init(&attr) != 0)
		return false;
	pthread_t th;
	const bool started = pthread_attr_setstacksize(&attr, kEvalStack) == 0 &&
		pthread_create(&th, &attr, own_thread_main, const_cast<std::function<void()>*>(&job)) == 0;
	pthread_attr_destroy(&attr);
	if (started)
		pthread_join(th, nullptr);
	return started;
}

}  // namespace

bool run_on_eval_stack(const std::function<void()>& job)
{
	// The caller's log lines are private, the job's are not.
	if (clogfile::in_private())
		return run_on_own_thread(job);
	eval_stack* const s = take_stack();
	if (!s)
		return false;
	if (!s->started && !start_loop(s)) {
		unmap_stack(s);
		return false;
	}
	s->job = &job;
#ifdef VOMRA_ASAN
	void* callerFake = nullptr;
	__sanitizer_start_switch_fiber(&callerFake, s->base + guard_bytes(), kEvalStack);
#endif
#ifdef VOMRA_TSAN
	s->callerFiber = __tsan_get_current_fiber();
	__tsan_switch_to_fiber(s->fiber, 0);
#endif
	switch_context(&s->caller, &s->self);
#ifdef VOMRA_ASAN
	__sanitizer_finish_switch_fiber(callerFake, nullptr, nullptr);
#endif
	give_back(s);
	return true;
}

}  // namespace script
