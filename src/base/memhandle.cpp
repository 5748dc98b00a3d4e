#include "base/memhandle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

OSErr BoostHandle::lastError = 0;

namespace {

// No object can be larger than the largest pointer difference; such sizes
// fail at once instead of reaching the allocator.
bool possible(Size pSize)
{
	return pSize <= static_cast<Size>(PTRDIFF_MAX);
}

} // namespace

BoostHandle::BoostHandle(Size pSize)
{
	allocate(pSize);
}

BoostHandle::~BoostHandle()
{
	free();
}

void BoostHandle::allocate(Size pSize)
{
	free();
	if (pSize == 0)
		return;
	// calloc gives the zero fill the contract promises and reports failure by
	// null instead of throwing.
	void* block = possible(pSize) ? std::calloc(pSize, 1) : nullptr;
	if (!block) {
		lastError = 1;
		return;
	}
	data = block;
	fSize = pSize;
}

void BoostHandle::realloc(Size pSize)
{
	if (fSize == 0) {
		allocate(pSize);
		return;
	}
	if (pSize == 0) {
		free();
		return;
	}
	if (pSize == fSize)
		return;
	// Always a fresh block: callers rely on the move to notice stale pointers,
	// and the old block must survive a failed allocation untouched.
	void* block = possible(pSize) ? std::malloc(pSize) : nullptr;
	if (!block) {
		lastError = 1;
		return;
	}
	if (pSize > fSize) {
		std::memcpy(block, data, fSize);
		std::memset(static_cast<char*>(block) + fSize, 0, pSize - fSize);
	} else
		std::memcpy(block, data, pSize);
	free();
	data = block;
	fSize = pSize;
}

void BoostHandle::free()
{
	std::free(data);
	data = nullptr;
	fSize = 0;
	lastError = 0;
}

Handle NewHandle(Size byteCount)
{
	return new BoostHandle(byteCount);
}

void DisposeHandle(Handle h)
{
	delete h;
}

void SetHandleSize(Handle h, Size s)
{
	if (h)
		h->realloc(s);
}

Size GetHandleSize(Handle h)
{
	return h ? h->size() : 0;
}

void HLock(Handle h)
{
	if (h)
		h->setLock(true);
}

void HUnlock(Handle h)
{
	if (h)
		h->setLock(false);
}

OSErr MemError()
{
	return BoostHandle::lastError;
}
