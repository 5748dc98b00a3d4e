#include "base/tempfiles.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tempfiles {

namespace {

// A slot is free (0), being filled (1) or holds a listed path (2); the path
// of a listed slot stays unchanged until the slot is freed and taken again.
enum : int { kFree, kFilling, kListed };
constexpr int kSlots = 32;
constexpr size_t kPathMax = 4096;
struct slot {
	std::atomic<int> state{ kFree };
	char path[kPathMax];
};
slot stSlots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers read the slots");

}  // namespace

int add(const std::string& path)
{
	if (path.empty() || path.size() >= kPathMax)
		return -1;
	for (int i = 0; i < kSlots; ++i) {
		int expected = kFree;
		if (!stSlots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
			continue;
		std::memcpy(stSlots[i].path, path.c_str(), path.size() + 1);
		stSlots[i].state.store(kListed, std::memory_order_release);
		return i;
	}
	return -1;
}

void remove(int slot)
{
	if (slot >= 0 && slot < kSlots)
		stSlots[slot].state.store(kFree, std::memory_order_release);
}

void unlink_all()
{
	for (auto& s : stSlots)
		if (s.state.load(std::memory_order_acquire) == kListed)
			::unlink(s.path);
}

}  // namespace tempfiles
