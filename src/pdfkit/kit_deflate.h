#pragma once
// kit_deflate.h: the one deflate of the kit. Every stream the kit writes
// compressed is deflated here, once, when its data is final; the writer then
// copies the compressed bytes as they stand, also through the two passes of a
// linearized (optimized) file, and never inflates or deflates them again.
//
// The level keeps zlib's meaning (1 fastest ... 9 smallest, 0 not
// compressed). The data is a zlib stream (FlateDecode). Which library makes
// it, and at which of libdeflate's levels, was chosen per level by
// measurement (the 500 content streams of the 500-page job of bench/peers.sh,
// 21.15 MB in all; sizes in bytes, time on one core):
//
//   level | zlib              | libdeflate, same level | made by
//   1-5   |                   | smaller, 40-60 % less time | libdeflate
//   6     | 2,654,915 0.34 s  | 2,748,694 0.16 s       | zlib
//   7     | 2,579,598 0.46 s  | 2,562,613 0.26 s       | libdeflate 7
//   8     | 2,547,817 0.89 s  | 2,507,112 0.53 s       | libdeflate 7
//   9     | 2,547,486 1.12 s  | 2,500,307 0.68 s       | libdeflate 7
//
// So a level's output is at most the size of zlib's at that level, except
// at 8 and 9: they make what libdeflate's 7 makes, which is within 0.6 % of
// zlib's 8 and 9 in 29 % and 23 % of their time and half of libdeflate's 8.
// On pages of many short lines (a 2,000-row table with every cell side
// ruled, 2.35 MB of content) libdeflate's 7 is 1.3 % smaller than zlib's 9
// in 30 % of its time.
//
// Content that is mostly paths (three fifths or more of its bytes path
// construction and painting: ruled tables, barcodes, charts) is made at 7,
// 8 and 9 by libdeflate's 6, whose shorter search finds as much in lines of
// numbers that repeat a few lines apart (sizes against zlib's 9, time
// against libdeflate's 7, on one core):
//
//   content, raw bytes                          | libdeflate 7 | libdeflate 6
//   2,000-row 5-column ruled table, 2,346,599   | -1.3 % 35 ms | -4.3 % 21 ms
//   1,000-row 10-column ruled table, 2,194,270  | -0.3 % 43 ms | -3.7 % 24 ms
//   full-length grid lines and text, 278,900    | -4.4 %  3 ms | -4.4 %  2 ms
//   rows of varied heights, sides only, 752,352 | -0.6 % 12 ms | -0.9 %  8 ms
//   polyline charts, 2,039,800                  | -2.3 % 67 ms | -1.5 % 42 ms
//   barcode bars (re f), 760,920                | -3.0 % 13 ms | -1.3 %  9 ms
//   every cell's four sides in turn, 1,096,450  | -0.6 % 14 ms | +2.2 %  9 ms
//
// The last row is the one where it is larger than zlib's 9: a table whose
// cells are drawn one after the other, each with its four sides. The
// program's tables draw the sides of a row in one direction, then in the
// other (the first two rows). Other content (text, images, mixed pages
// under three fifths of paths) is made as the table above says.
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

// What a stream's data is, for the choice of the deflater (see above).
enum class deflate_content {
	any,
	paths,  // content three fifths or more of whose bytes are paths
};

// data deflated at level (1 to 9) as a zlib stream.
std::string deflate_bytes(std::string_view data, int level, deflate_content content = deflate_content::any);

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
// lays out its next pages while the last ones are compressed); the results
// come back in the order the data was handed in. The worker is started by
// the first push and ended by the destructor, which waits for the item in
// hand and drops the rest. A worker that has run out of data sleeps until
// kWakeBatch items wait for it, or until the owner waits for one: each wake
// costs the system a switch of threads. Not itself shared between threads:
// one owner calls push and pop.
class deflate_queue {
public:
	deflate_queue() = default;
	~deflate_queue();
	deflate_queue(const deflate_queue&) = delete;
	deflate_queue& operator=(const deflate_queue&) = delete;

	// Hands data over, to be deflated at level (1 to 9).
	void push(std::string data, int level, deflate_content content = deflate_content::any);
	// The deflated data of the oldest item not taken yet, waiting for it;
	// rethrows what the worker's deflate threw for it. Only when pending().
	std::string pop();
	size_t pending() const { return fJobs.size(); }

	// The items that wake a sleeping worker.
	static constexpr size_t kWakeBatch = 3;

private:
	struct job {
		std::string data;
		int level = 0;
		deflate_content content = deflate_content::any;
		bool done = false;
		std::exception_ptr failure;
	};
	void work();
	std::mutex fMutex;
	std::condition_variable fWork;  // the worker waits for items or the end
	std::condition_variable fDone;  // the owner waits for an item done
	std::deque<job> fJobs;          // oldest first; the last fUntaken are not taken yet
	size_t fUntaken = 0;
	bool fWorkerAsleep = false;
	bool fStop = false;
	std::thread fWorker;
};

}  // namespace pdfkit
