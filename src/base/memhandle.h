#pragma once
// Memory handles: growable byte blocks in the classic handle style.
//
// A BoostHandle owns one heap block (or none) and can be resized; a Handle is a
// pointer to one. The free functions create, resize, measure, lock and dispose
// of handles and report the last memory error.
//
// Ownership: the handle owns its block; the block is released when the handle
// is resized to 0, freed or destroyed. A resize to a new size always moves the
// block, so a pointer taken from the handle is good only until the next size
// change.
//
// Failure: the only failure is a block that cannot be obtained. MemError()
// (the class-wide lastError) is then 1 and the handle is left empty (allocate)
// or unchanged (realloc). Every free function ignores a null handle.
//
// Threads: lastError is one process-wide value without a lock; it means
// something only on the thread that made the last handle call, right after it.

#include <cstddef>

typedef short OSErr;
typedef std::size_t Size;

class BoostHandle {
public:
	explicit BoostHandle(Size pSize);
	~BoostHandle();
	BoostHandle(const BoostHandle&) = delete;
	BoostHandle& operator=(const BoostHandle&) = delete;

	// Releases any old block; then, for a non-zero size, a zero-filled block of
	// pSize bytes. On failure the handle stays empty and lastError is 1.
	void allocate(Size pSize);
	// Resizes keeping the leading bytes; new bytes are zero. An empty handle is
	// allocated; size 0 frees; the same size changes nothing (lastError kept).
	// On failure the old block stays and lastError is 1.
	void realloc(Size pSize);
	// Releases the block; data null, fSize 0, lastError 0.
	void free();

	Size size() const { return fSize; }
	operator char*() const { return static_cast<char*>(data); }
	void setLock(bool) {}

	static OSErr getLastError() { return lastError; }

	void* data = nullptr;  // owned; null exactly when fSize is 0
	Size fSize = 0;

	static OSErr lastError;
};

typedef BoostHandle* Handle;

// A new handle of byteCount zero bytes; never null (with 0 bytes it holds no
// block; when the block cannot be had it holds none and MemError() is 1).
// Released with DisposeHandle.
Handle NewHandle(Size byteCount);
void DisposeHandle(Handle h);
void SetHandleSize(Handle h, Size s);
Size GetHandleSize(Handle h);
void HLock(Handle h);
void HUnlock(Handle h);
OSErr MemError();
