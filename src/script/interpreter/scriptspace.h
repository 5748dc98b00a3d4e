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
#include <map>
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
	// Ends the entry the handle names (any offset); nothing for others. A
	// tracked object's entry frees its object.
	void release(int64_t handle);

	// Tracked objects: an object of a kind, freed by deleter when its entry
	// ends (release, or the end of the space) unless handed over first. An
	// object keeps one handle while its entry lives: tracking it again
	// under the same kind answers that handle.
	typedef void (*deleter_fn)(void*);
	int64_t track(int objectKind, void* object, deleter_fn deleter);
	// The object of that kind the handle names; null for another kind, an
	// ended entry, an offset or a plain number.
	void* tracked(int64_t handle, int objectKind);
	// Ends the entry without freeing the object (its new owner frees it).
	void hand_over(int64_t handle);
	// The handle object is tracked under with that kind; 0 for none.
	int64_t handle_of(int objectKind, void* object) const;

	~scriptspace();
	scriptspace() = default;
	scriptspace(const scriptspace&) = delete;
	scriptspace& operator=(const scriptspace&) = delete;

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
		void* object = nullptr;
		deleter_fn deleter = nullptr;
		std::vector<unsigned char> bytes;
	};
	void end(entry* e, bool freeObject);
	entry* find(int64_t handle, uint32_t& offset);
	int64_t make(entry*& e);

	std::vector<entry> fEntries{1};  // slot 0 is never used
	std::vector<uint32_t> fFreeSlots;
	std::map<std::pair<void*, int>, int64_t> fTracked;  // (object, kind) -> handle
	size_t fLive = 0;
};

}  // namespace script
