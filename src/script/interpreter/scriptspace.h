#pragma once
// The script space: every byte a script can reach lies in one of its
// entries, and every value that names memory is a handle, never a C++
// pointer.
//
// A handle: bit 63 clear, bits 43..62 the entry slot, bits 32..42 its
// generation, bits 0..31 a byte offset; 0 is null. Arithmetic on handles is
// plain 64-bit arithmetic, so pointers into one entry compare and subtract as
// addresses do; only an access checks the offset against the entry's exact
// size. A released entry's slot is reused with the next generation, so a
// stale handle resolves to nothing.
//
// Failure: resolve answers null for a handle that names no live entry or
// reaches outside it; alloc answers 0 when the table is full.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace script {

class scriptspace {
public:
	enum kind : uint8_t { kFree = 0, kMemory = 1, kObject = 2 };

	// A memory entry of size zeroed bytes; its handle (0 when full).
	int64_t alloc(size_t size);
	// A memory entry holding text and a terminator.
	int64_t alloc_text(const std::string& text);
	// An object entry of a kind with a payload (for functions: their
	// definition); its handle.
	int64_t alloc_object(int objectKind, int64_t payload);
	// Ends the entry the handle names (any offset); nothing for others.
	void release(int64_t handle);

	// len bytes at the handle, or null when they do not lie inside one live
	// memory entry; outside (when given) tells whether the entry exists.
	unsigned char* resolve(int64_t handle, size_t len, bool* outside = nullptr);
	// Bytes from the handle to its entry's end; -1 for no live memory entry.
	int64_t room(int64_t handle);
	// The text at the handle up to its terminator or the entry's end; false
	// for no live memory entry.
	bool read_text(int64_t handle, std::string& out);
	// The payload of an object entry of that kind; false otherwise.
	bool object(int64_t handle, int objectKind, int64_t& payload);
	// The exact size of the entry the handle names; 0 for none.
	size_t size_of(int64_t handle);

	size_t live() const { return fLive; }

private:
	struct entry {
		kind k = kFree;
		uint16_t gen = 0;
		int objectKind = 0;
		int64_t payload = 0;
		std::vector<unsigned char> bytes;
	};
	entry* find(int64_t handle, uint32_t& offset);
	int64_t make(entry*& e);

	std::vector<entry> fEntries{1};  // slot 0 is never used
	std::vector<uint32_t> fFreeSlots;
	size_t fLive = 0;
};

}  // namespace script
