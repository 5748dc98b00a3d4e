#pragma once
// The script space: every byte a script can reach lies in one of its
// entries, and every value that names memory is a handle, never a C++
// pointer.
//
// A handle: bit 63 clear, bits 43..62 the entry slot, bits 32..42 its
// generation, bits 0..31 a byte offset; 0 is null. Arithmetic on handles is
// plain 64-bit arithmetic, so pointers into one entry compare and subtract as
// addresses do; only an access checks the offset against the entry's exact
// size. A released entry's slot is reused with the next generation, and
// only after 1,024 other freed slots (oldest first), so a stale handle
// resolves to nothing for millions of allocations.
//
// Owners: every entry belongs to the owner current when it was made (a run,
// see set_owner) or to the process (kProcess: pinned entries, own results,
// objects handed over). end_owner ends all entries of one owner; entries of
// the process stay until they are released.
//
// Views: an entry whose bytes are those of a text kept elsewhere (a String
// object's text, a built-in's own result), resolved at every access, so a
// view never dangles while its text changes.
//
// Failure: resolve answers null for a handle that names no live entry or
// reaches outside it; alloc answers 0 when the table is full.
//
// Threads: one process-wide space (process_space), used by one run at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script {

class scriptspace {
public:
	enum kind : uint8_t { kFree = 0, kMemory = 1, kObject = 2, kView = 3 };
	static constexpr uint32_t kProcess = 0;

	// A memory entry of size zeroed bytes; its handle (0 when full).
	int64_t alloc(size_t size);
	// The same with the entry's bytes in *bytes (null for none, as when
	// full): they stay where they are while it lives, as fixed_bytes
	// answers them.
	int64_t alloc(size_t size, unsigned char** bytes);
	// A memory entry holding text and a terminator.
	int64_t alloc_text(std::string_view text);
	// An object entry of a kind with a payload (for functions: their
	// definition); its handle.
	int64_t alloc_object(int objectKind, int64_t payload);
	// A memory entry of the process of size zeroed bytes (no run ends it).
	int64_t pin(size_t size);
	// A view of text: its bytes and terminator, resolved at each access
	// (text must outlive the entry); owned like any entry.
	int64_t view(std::string* text);
	// Ends the entry the handle names (any offset); nothing for others. A
	// tracked object's entry frees its object.
	void release(int64_t handle);

	// Tracked objects: an object of a kind, freed by deleter when its entry
	// ends (release, end_owner, or the end of the space) unless handed over
	// first. An object keeps one handle while its entry lives: tracking it
	// again under the same kind answers that handle (and makes the current
	// owner its owner).
	typedef void (*deleter_fn)(void*);
	int64_t track(int objectKind, void* object, deleter_fn deleter);
	// The object of that kind the handle names; null for another kind (save
	// one accepted as it, see accept_as), an ended entry, an offset or a
	// plain number.
	void* tracked(int64_t handle, int objectKind);
	// Ends the entry without freeing the object (its new owner frees it).
	void hand_over(int64_t handle);
	// The entry passes to the process without freeing or ending: the handle
	// stays valid for later runs until end_object (its new owner calls that
	// when it frees the object).
	void keep(int64_t handle);
	// A memory entry or an object entry without a tracked object, of that
	// owner, passes to the process as it is (no run ends it); false for any
	// other handle.
	bool hold(int64_t handle, uint32_t owner);
	// An entry held so (handle at its start) becomes the current owner's
	// under a new handle, its bytes as they are: the old handle is stale
	// from now on, as that of an ended entry. 0 for any other handle.
	int64_t renew(int64_t handle);
	// renew for a memory entry of exactly size bytes: its bytes (they stay
	// where they are while it lives), handle set to the new one; null (the
	// handle unchanged) for any other handle.
	unsigned char* renew_memory(int64_t& handle, size_t size);
	// Ends the entry of the object under that kind without freeing it (the
	// object is being freed by its owner); nothing when there is none.
	void end_object(int objectKind, void* object);
	// The handle object is tracked under with that kind; 0 for none.
	int64_t handle_of(int objectKind, void* object) const;
	// An object inside a tracked object (a member handed to scripts as an
	// object of its own kind, e.g. an element's frame reference): tracked
	// without a deleter, its entry ends with the parent's; 0 when parent
	// names no tracked object.
	int64_t track_inside(int64_t parent, int objectKind, void* object);
	// The kind of the tracked object the handle names; -1 for none.
	int kind_of(int64_t handle);
	// The one view of a tracked object's text (made on first ask, ended with
	// the object's entry); 0 when the handle names no tracked object.
	int64_t object_view(int64_t handle, std::string* text);

	// Asking for kind asked accepts an object of kind given, converted by
	// convert (null: the same address). Process-wide.
	static void accept_as(int asked, int given, void* (*convert)(void*) = nullptr);

	// The owner of entries made from now on; answers the previous one.
	uint32_t set_owner(uint32_t owner);
	uint32_t owner() const { return fOwner; }
	// Whether n more entries can be made now (none of them answers 0).
	bool can_make(size_t n) const;
	// A new owner number (never kProcess).
	uint32_t new_owner() { return ++fLastOwner ? fLastOwner : ++fLastOwner; }
	// Ends every entry of the owner (tracked objects still there are freed).
	void end_owner(uint32_t owner);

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
	// The same text in place: valid until the entry's bytes (or the text a
	// view shows) change or the entry ends.
	bool text_view(int64_t handle, std::string_view& out);
	// The payload of an object entry of that kind; false otherwise.
	bool object(int64_t handle, int objectKind, int64_t& payload);
	// The exact size of the entry the handle names; 0 for none.
	size_t size_of(int64_t handle);

	// The live entries, those held for a later run (see hold) not counted.
	size_t live() const { return fLive - fHeld; }
	// The entries ended so far: while the count is the same, every entry
	// found earlier still lives, and the bytes of a memory entry (see
	// fixed_bytes) are where they were.
	uint64_t ended() const { return fEnded; }
	// len bytes at the handle as resolve, but only in a memory entry (not a
	// view, whose text may move): they stay where they are while it lives.
	unsigned char* fixed_bytes(int64_t handle, size_t len);
	// Whether the handle names a live memory entry: the bytes fixed_bytes
	// answered for it are still where they were.
	bool lives(int64_t handle) const
	{
		const uint64_t u = static_cast<uint64_t>(handle);
		const uint64_t slot = u >> (32 + kHandleGenBits);
		if (handle <= 0 || slot == 0 || slot >= fEntries.size())
			return false;
		const entry& e = fEntries[slot];
		return e.k == kMemory && e.gen == ((u >> 32) & ((1u << kHandleGenBits) - 1));
	}
	static constexpr unsigned kHandleGenBits = 11;  // the generation's bits of a handle

private:
	// The bytes of a memory entry: on the heap, so that they stay where they
	// are while the entry lives; the room of an ended entry (up to a size,
	// see free_slot) serves the next entry of its slot. Zero bytes have no
	// room at all (data is null).
	struct entry_bytes {
		std::unique_ptr<unsigned char[]> room;
		size_t count = 0, capacity = 0;
		unsigned char* data() const { return room.get(); }
		size_t size() const { return count; }
		// size bytes, their values left to the caller; null for zero.
		unsigned char* take(size_t size)
		{
			if (size > capacity || size == 0) {
				room.reset(size ? new unsigned char[size] : nullptr);
				capacity = size;
			}
			count = size;
			return room.get();
		}
		// No bytes; the room kept while it is at most keep bytes.
		void clear(size_t keep)
		{
			count = 0;
			if (capacity > keep) {
				room.reset();
				capacity = 0;
			}
		}
	};
	struct entry {
		kind k = kFree;
		uint16_t gen = 0;
		uint32_t owner = kProcess;
		int objectKind = 0;
		int64_t payload = 0;  // objects: their payload; tracked objects: their view
		void* object = nullptr;
		deleter_fn deleter = nullptr;
		std::string* text = nullptr;  // views
		std::vector<int64_t>* inside = nullptr;  // entries of objects inside this one
		entry_bytes bytes;
		bool held = false;  // passed to the process by hold, not renewed since
	};
	void end(entry* e, bool freeObject);
	// The last step of end: the slot (the entry's place in the table) free
	// and waiting for its reuse (a memory entry of a run has nothing else
	// to end).
	void free_slot(entry* e, uint32_t slot);
	// renew for a held entry: its new handle.
	int64_t renewed(entry* e);
	entry* find(int64_t handle, uint32_t& offset);
	int64_t make(entry*& e);
	// The bytes of a memory entry or view.
	static unsigned char* data_of(entry& e, size_t& size);

	std::vector<entry> fEntries{1};  // slot 0 is never used
	// The slots an owner's entries have had, from the lowest to the highest
	// (every entry the owner has lies between them), for each owner that
	// was given an entry and has not ended: end_owner walks those slots
	// only. A handful at a time (runs nest), so they are looked up in turn.
	struct owner_span {
		uint32_t owner;
		uint32_t low, high;
	};
	std::vector<owner_span> fSpans;
	size_t fSpanAt = 0;  // where the current owner's span was found last (checked before use)
	// An entry at slot is the current owner's from now on: in the span found
	// last when it is the current owner's, else through find_span.
	void owned_at(uint32_t slot)
	{
		if (fOwner == kProcess)
			return;
		if (fSpanAt < fSpans.size() && fSpans[fSpanAt].owner == fOwner) {
			owner_span& s = fSpans[fSpanAt];
			s.low = slot < s.low ? slot : s.low;
			s.high = slot > s.high ? slot : s.high;
			return;
		}
		find_span(slot);
	}
	void find_span(uint32_t slot);
	// The freed slots in line, oldest first: a ring whose size is a power
	// of two, grown when full.
	struct slot_line {
		std::vector<uint32_t> ring;
		size_t head = 0, count = 0;
		size_t mask = 0;  // ring.size() - 1 (0 while it has no room)
		size_t size() const { return count; }
		bool empty() const { return count == 0; }
		uint32_t front() const { return ring[head]; }
		void pop_front()
		{
			head = (head + 1) & mask;
			--count;
		}
		void push_back(uint32_t slot)
		{
			if (count == ring.size())
				grow();
			ring[(head + count) & mask] = slot;
			++count;
		}
		[[gnu::cold]] void grow();
	};
	slot_line fFreeSlots;
	std::map<std::pair<void*, int>, int64_t> fTracked;  // (object, kind) -> handle
	size_t fLive = 0;
	size_t fHeld = 0;
	uint64_t fEnded = 0;
	uint32_t fOwner = kProcess;
	uint32_t fLastOwner = 0;
};

// The space every run allocates in (made on first use, lives until exit).
scriptspace& process_space();

}  // namespace script
