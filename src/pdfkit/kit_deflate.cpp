#include "pdfkit/kit_deflate.h"

#include "pdfkit/kit_common.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <memory>

namespace pdfkit {

namespace {

std::atomic<uint64_t> stCalls{ 0 };

struct compressor_free {
	void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// A compressor holds about a megabyte of tables at the high levels; one per
// level is kept for the thread instead of one made per stream.
libdeflate_compressor& compressor(int level)
{
	thread_local std::unique_ptr<libdeflate_compressor, compressor_free> cache[10];
	auto& c = cache[level];
	if (!c) {
		c.reset(libdeflate_alloc_compressor(level));
		if (!c)
			fail(kErrMemory, "Out of memory (no compressor for level " + std::to_string(level) + ")");
	}
	return *c;
}

// zlib's deflate: level 6 of the kit, and the writer's own tables.
std::string zlib_deflate(std::string_view data, int level)
{
	uLongf n = compressBound(static_cast<uLong>(data.size()));
	std::string out(n, '\0');
	int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
		static_cast<uLong>(data.size()), level);
	if (rc == Z_MEM_ERROR)
		fail(kErrMemory, "Out of memory");
	if (rc != Z_OK)
		fail(kErrInternal, "Stream data could not be compressed");
	out.resize(n);
	return out;
}

// The libdeflate level that makes each of the kit's levels; 0 where zlib
// makes it (see kit_deflate.h for the measurement). For content that is
// mostly paths the second row.
constexpr int kLibdeflateLevel[10] = { 0, 1, 2, 3, 4, 5, 0, 7, 7, 7 };
constexpr int kLibdeflatePathsLevel[10] = { 0, 1, 2, 3, 4, 5, 0, 6, 6, 6 };

void check_level(int level)
{
	if (level < 1 || level > 9)
		fail(kErrInternal, "Compression level " + std::to_string(level) + " is not between 1 and 9");
}

}  // namespace

std::string deflate_bytes(std::string_view data, int level, deflate_content content)
{
	check_level(level);
	stCalls.fetch_add(1, std::memory_order_relaxed);
	const int made = (content == deflate_content::paths ? kLibdeflatePathsLevel : kLibdeflateLevel)[level];
	if (made == 0)
		return zlib_deflate(data, level);
	libdeflate_compressor& c = compressor(made);
	std::string out(libdeflate_zlib_compress_bound(&c, data.size()), '\0');
	size_t n = libdeflate_zlib_compress(&c, data.data(), data.size(), out.data(), out.size());
	// The bound holds for every input, so a zero answer is a library fault.
	if (n == 0)
		fail(kErrInternal, "Stream data could not be compressed");
	out.resize(n);
	return out;
}

std::string deflate_table(std::string_view data, int level)
{
	check_level(level);
	return zlib_deflate(data, level);
}

uint64_t deflate_calls()
{
	return stCalls.load(std::memory_order_relaxed);
}

void set_deflated(QPDFObjectHandle& stream, std::string_view data, int level)
{
	stream.replaceStreamData(deflate_bytes(data, level), QPDFObjectHandle::newName("/FlateDecode"),
		QPDFObjectHandle::newNull());
	keep_encoded(stream);
}

void keep_encoded(QPDFObjectHandle& stream)
{
	stream.setFilterOnWrite(false);
}

deflate_queue::~deflate_queue()
{
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fStop = true;
	}
	fWork.notify_one();
	if (fWorker.joinable())
		fWorker.join();
}

void deflate_queue::push(std::string data, int level, deflate_content content)
{
	bool wake = false;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fJobs.push_back({ std::move(data), level, content, false, nullptr });
		++fUntaken;
		wake = fWorkerAsleep && fUntaken >= kWakeBatch;
	}
	if (!fWorker.joinable())
		fWorker = std::thread([this] { work(); });
	else if (wake)
		fWork.notify_one();
}

std::string deflate_queue::pop()
{
	std::unique_lock<std::mutex> lock(fMutex);
	if (!fJobs.front().done) {
		// The owner waits for it: the worker takes what it has now.
		if (fWorkerAsleep)
			fWork.notify_one();
		fDone.wait(lock, [this] { return fJobs.front().done; });
	}
	job j = std::move(fJobs.front());
	fJobs.pop_front();
	lock.unlock();
	if (j.failure)
		std::rethrow_exception(j.failure);
	return std::move(j.data);
}

void deflate_queue::work()
{
	std::unique_lock<std::mutex> lock(fMutex);
	for (;;) {
		if (fUntaken == 0 && !fStop) {
			fWorkerAsleep = true;
			fWork.wait(lock, [this] { return fUntaken > 0 || fStop; });
			fWorkerAsleep = false;
		}
		if (fStop)
			return;
		// The owner only appends to the queue and takes items that are
		// done, so this item (a deque keeps its elements in place when
		// items are added at the back or taken at the front) is the
		// worker's alone until it is marked done.
		job& next = fJobs[fJobs.size() - fUntaken];
		--fUntaken;
		std::string in = std::move(next.data);
		const int level = next.level;
		const deflate_content content = next.content;
		lock.unlock();
		std::string out;
		std::exception_ptr failure;
		try {
			out = deflate_bytes(in, level, content);
		} catch (...) {
			failure = std::current_exception();
		}
		lock.lock();
		next.data = std::move(out);
		next.failure = failure;
		next.done = true;
		fDone.notify_one();
	}
}

}  // namespace pdfkit
