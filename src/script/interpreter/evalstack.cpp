#include "script/interpreter/evalstack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include <mutex>
#include <vector>

#include "base/clogfile.h"
#include "base/sanitizers.h"
#include "base/watchedstat.h"

#ifdef VOMRA_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef VOMRA_TSAN
#include <sanitizer/tsan_interface.h>
#endif
#ifndef __x86_64__
#include <ucontext.h>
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

struct eval_stack;
void eval_loop(eval_stack* s);

#ifdef __x86_64__

// A context is the stack pointer it was left at. Switching pushes the
// registers a call keeps (rbx, rbp, r12 to r15) and the floating-point
// control words (MXCSR and the x87 control word) on the stack left, and pops
// those of the stack resumed: the signal mask stays as it is (no system
// call), as nothing that runs on these stacks changes it. Both sides of a
// switch stand at the same place of the same frame, so one unwind table
// describes either.
struct context {
	void* sp = nullptr;
};

extern "C" void vomra_eval_switch(void** from, void* to);
extern "C" void vomra_eval_start();

asm(R"(
	.text
	.globl	vomra_eval_switch
	.hidden	vomra_eval_switch
	.type	vomra_eval_switch, @function
	.p2align 4
vomra_eval_switch:
	.cfi_startproc
	pushq	%rbp
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %rbp, 0
	pushq	%rbx
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %rbx, 0
	pushq	%r12
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %r12, 0
	pushq	%r13
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %r13, 0
	pushq	%r14
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %r14, 0
	pushq	%r15
	.cfi_adjust_cfa_offset 8
	.cfi_rel_offset %r15, 0
	subq	$16, %rsp
	.cfi_adjust_cfa_offset 16
	stmxcsr	8(%rsp)
	fnstcw	12(%rsp)
	movq	%rsp, (%rdi)
	movq	%rsi, %rsp
	ldmxcsr	8(%rsp)
	fldcw	12(%rsp)
	addq	$16, %rsp
	.cfi_adjust_cfa_offset -16
	popq	%r15
	.cfi_adjust_cfa_offset -8
	.cfi_restore %r15
	popq	%r14
	.cfi_adjust_cfa_offset -8
	.cfi_restore %r14
	popq	%r13
	.cfi_adjust_cfa_offset -8
	.cfi_restore %r13
	popq	%r12
	.cfi_adjust_cfa_offset -8
	.cfi_restore %r12
	popq	%rbx
	.cfi_adjust_cfa_offset -8
	.cfi_restore %rbx
	popq	%rbp
	.cfi_adjust_cfa_offset -8
	.cfi_restore %rbp
	ret
	.cfi_endproc
	.size	vomra_eval_switch, .-vomra_eval_switch

	.globl	vomra_eval_start
	.hidden	vomra_eval_start
	.type	vomra_eval_start, @function
	.p2align 4
vomra_eval_start:
	.cfi_startproc
	.cfi_undefined %rip
	movq	%rbx, %rdi
	call	*%r12
	ud2
	.cfi_endproc
	.size	vomra_eval_start, .-vomra_eval_start
)");

// The frame a switch pops, at the stack pointer of a context.
struct switch_frame {
	uint64_t pad;
	uint32_t mxcsr;
	uint16_t x87;
	uint16_t pad2;
	uint64_t r15, r14, r13, r12, rbx, rbp;
	uint64_t ret;
};
static_assert(sizeof(switch_frame) == 72);

// Saves the running context in from and resumes to; returns when from is
// resumed.
void switch_context(context* from, const context* to)
{
	vomra_eval_switch(&from->sp, to->sp);
}

// Makes c start eval_loop(s) on the stack of size bytes at low at the first
// switch to it, with the floating-point control words of the caller. Its
// frame ends the stack: the start address hands eval_loop its call with the
// stack aligned as a call expects (a return address below a 16-byte
// boundary), and unwinding stops there.
bool start_context(context* c, char* low, size_t size, eval_stack* s)
{
	const auto top = reinterpret_cast<uintptr_t>(low + size) & ~uintptr_t{15};
	// The start's stack pointer (after the frame's return) is 16-byte aligned.
	auto* f = reinterpret_cast<switch_frame*>(top - 16 - sizeof(switch_frame));
#ifdef VOMRA_ASAN
	// The room of a stack mapped again may keep the poison of frames of the
	// stack that was there.
	__asan_unpoison_memory_region(f, sizeof *f);
#endif
	std::memset(f, 0, sizeof *f);
	uint32_t mxcsr = 0;
	uint16_t x87 = 0;
	asm volatile("stmxcsr %0" : "=m"(mxcsr));
	asm volatile("fnstcw %0" : "=m"(x87));
	f->mxcsr = mxcsr;
	f->x87 = x87;
	f->r12 = reinterpret_cast<uint64_t>(&eval_loop);
	f->rbx = reinterpret_cast<uint64_t>(s);
	f->ret = reinterpret_cast<uint64_t>(&vomra_eval_start);
	c->sp = f;
	return true;
}

#else

// Elsewhere: the system's contexts (getcontext, setcontext and
// makecontext).
struct context {
	ucontext_t uc;
};

// Saves the running context in from and resumes to; returns when from is
// resumed. (Not swapcontext: the address sanitizer warns at its first call.)
[[gnu::noinline]] void switch_context(context* from, const context* to)
{
	volatile bool resumed = false;
	getcontext(&from->uc);
	if (resumed)
		return;
	resumed = true;
	setcontext(&to->uc);
}

thread_local eval_stack* tlStarting = nullptr;

void start_loop()
{
	eval_loop(tlStarting);
}

[[gnu::noinline]] bool start_context(context* c, char* low, size_t size, eval_stack* s)
{
	if (getcontext(&c->uc) != 0)
		return false;
	c->uc.uc_stack.ss_sp = low;
	c->uc.uc_stack.ss_size = size;
	c->uc.uc_link = nullptr;
	makecontext(&c->uc, start_loop, 0);
	tlStarting = s;
	return true;
}

#endif

// A stack and the contexts of its loop and of the run it was handed to.
// A stack stays where it was made.
struct eval_stack {
	char* base = nullptr;  // the guard page, then kEvalStack bytes
	bool started = false;  // the loop runs (and waits in self)
	context self;
	context caller;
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

// A stack's loop. Between two jobs it waits in switch_context, and the next
// job may come from another thread: nothing thread-local is read in the loop.
void eval_loop(eval_stack* const s)
{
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
bool start_loop(eval_stack* s)
{
	if (!start_context(&s->self, s->base + guard_bytes(), kEvalStack, s))
		return false;
#ifdef VOMRA_TSAN
	s->fiber = __tsan_create_fiber(0);
#endif
	s->started = true;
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
	if (started) {
		pthread_join(th, nullptr);
		// What the job changed in the files is seen at the next look.
		watched_stat_take_news();
	}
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
