#include "script/interpreter/evalstack.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace script {

namespace {

// Threads with a stack of kEvalStack bytes that run one job at a time. A
// thread whose job is done waits for the next one, so that a run does not
// start (and page in the stack of) a thread of its own; at most
// kIdleEvalThreads wait, a run that finds none waiting starts one (a run
// nested in a job included).
constexpr size_t kIdleEvalThreads = 4;

struct eval_thread {
	std::mutex m;
	std::condition_variable cv;
	const std::function<void()>* job = nullptr;
	bool done = false;
	bool quit = false;
};

std::mutex stEvalIdleLock;
std::vector<eval_thread*>& idle_eval_threads()
{
	static auto* v = new std::vector<eval_thread*>();  // lives until exit, as its threads do
	return *v;
}

void* eval_thread_main(void* p)
{
	auto* t = static_cast<eval_thread*>(p);
	std::unique_lock<std::mutex> lock(t->m);
	for (;;) {
		t->cv.wait(lock, [t] { return t->job || t->quit; });
		if (!t->job)
			break;
		const std::function<void()>* job = t->job;
		lock.unlock();
		(*job)();
		lock.lock();
		t->job = nullptr;
		t->done = true;
		t->cv.notify_all();
	}
	lock.unlock();
	delete t;
	return nullptr;
}

eval_thread* start_eval_thread()
{
	pthread_attr_t attr;
	if (pthread_attr_init(&attr) != 0)
		return nullptr;
	auto* t = new eval_thread;
	pthread_t th;
	const bool started = pthread_attr_setstacksize(&attr, kEvalStack) == 0 &&
		pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0 &&
		pthread_create(&th, &attr, eval_thread_main, t) == 0;
	pthread_attr_destroy(&attr);
	if (!started) {
		delete t;
		return nullptr;
	}
	return t;
}

}  // namespace

bool run_on_eval_stack(const std::function<void()>& job)
{
	eval_thread* t = nullptr;
	{
		const std::lock_guard<std::mutex> lock(stEvalIdleLock);
		auto& idle = idle_eval_threads();
		if (!idle.empty()) {
			t = idle.back();
			idle.pop_back();
		}
	}
	if (!t)
		t = start_eval_thread();
	if (!t)
		return false;
	{
		std::unique_lock<std::mutex> lock(t->m);
		t->done = false;
		t->job = &job;
		t->cv.notify_all();
		t->cv.wait(lock, [t] { return t->done; });
	}
	bool kept = false;
	{
		const std::lock_guard<std::mutex> lock(stEvalIdleLock);
		auto& idle = idle_eval_threads();
		if (idle.size() < kIdleEvalThreads) {
			idle.push_back(t);
			kept = true;
		}
	}
	if (!kept) {
		const std::lock_guard<std::mutex> lock(t->m);
		t->quit = true;
		t->cv.notify_all();
	}
	return true;
}

}  // namespace script
