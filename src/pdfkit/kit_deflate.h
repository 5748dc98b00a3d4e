#pragma once
// kit_deflate.h: the one deflate of the kit. Every stream the kit writes
// compressed is deflated here, once, when its data is final; the writer then
// copies the compressed bytes as they stand, also through the two passes of a
// linearized (optimized) file, and never inflates or deflates them again.
//
// The level keeps zlib's meaning (1 fastest ... 9 smallest, 0 not
// compressed); the data is a zlib stream (FlateDecode). Which library makes
// it was chosen per level by measurement (the page content of the 500-page
// job of bench/peers.sh, 14 MB): libdeflate gives smaller output in less time
// at every level but 6 (9: 1.0 % smaller, 17 % less time; 1: 9 % smaller,
// 54 % less time), where zlib's output is 0.7 % smaller (libdeflate's takes
// 48 % less time) and zlib is kept.
//
// Failure: kit_failure (kErrMemory when no compressor can be made).
// Threads: a compressor per thread and level; the call count is atomic.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class QPDFObjectHandle;

namespace pdfkit {

// data deflated at level (1 to 9) as a zlib stream.
std::string deflate_bytes(std::string_view data, int level);

// data deflated by zlib at level (1 to 9), not counted by deflate_calls: for
// the tables the writer makes itself (a linearized file's hint stream).
std::string deflate_table(std::string_view data, int level);

// The number of deflate_bytes calls in this process (for tests that prove a
// stream is deflated once per write).
uint64_t deflate_calls();

// Gives stream the data deflated at level with /Filter /FlateDecode (and no
// /DecodeParms), and tells the writer to copy it as it stands.
void set_deflated(QPDFObjectHandle& stream, std::string_view data, int level);

// Tells the writer to copy the stream's data as it stands: the data is final
// and already encoded by the filters its dictionary names.
void keep_encoded(QPDFObjectHandle& stream);

// Deflates data on a worker thread while its owner goes on (a document
// lays out its next page while the last one is compressed); the results
// come back in the order the data was handed in. The worker is started by
// the first push and ended by the destructor, which waits for the item in
// hand and drops the rest. Not itself shared between threads: one owner
// calls push and pop.
class deflate_queue {
public:
	deflate_queue() = default;
	~deflate_queue();
	deflate_queue(const deflate_queue&) = delete;
	deflate_queue& operator=(const deflate_queue&) = delete;

	// Hands data over, to be deflated at level (1 to 9).
	void push(std::string data, int level);
	// The deflated data of the oldest item not taken yet, waiting for it;
	// rethrows what the worker's deflate threw for it. Only when pending().
	std::string pop();
	size_t pending() const { return fJobs.size(); }

private:
	struct job {
		std::string data;
		int level = 0;
		bool done = false;
		std::exception_ptr failure;
	};
	void work();
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::deque<job> fJobs;  // oldest first; the worker takes the first not done
	bool fStop = false;
	std::thread fWorker;
};

}  // namespace pdfkit
