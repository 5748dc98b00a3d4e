#pragma once
// buffer_handle<T>: a growable, always terminated array of T, used as the
// shared result buffer of the text conversions so that a conversion allocates
// only when a buffer must grow. The handle owns its array; it grows by at
// least `prealloc` units and at least doubles, so that appending a long text
// unit by unit stays linear, and it never shrinks.

#include <algorithm>
#include <cstring>

template <typename T>
class buffer_handle {
public:
	T* buffer = nullptr;   // owned; null until the first allocation
	long size = -1;        // capacity in units; -1 until the first allocation
	long c = 0;            // units in use; buffer[c] is always zero once allocated
	long prealloc = 4096;  // growth step in units

	buffer_handle() = default;
	buffer_handle(const buffer_handle&) = delete;
	buffer_handle& operator=(const buffer_handle&) = delete;
	~buffer_handle() { delete[] buffer; }

	// Grows the array to newSize units; keeps the content when asked.
	void alloc(long newSize, bool copyOldContent = true)
	{
		if (size >= newSize)
			return;
		T* fresh = new T[newSize];
		std::fill(fresh, fresh + newSize, T(0));
		if (copyOldContent && buffer && size > 0)
			std::copy(buffer, buffer + size, fresh);
		delete[] buffer;
		buffer = fresh;
		size = newSize;
	}

	long length() const { return c; }

	void length(long s)
	{
		c = s;
		if (size - 1 < s)
			alloc(std::max(s + prealloc, 2 * size), true);
		buffer[s] = T(0);
	}

	void reset() { length(0); }

	buffer_handle& cat(T t)
	{
		if (c >= size - 2)
			alloc(std::max(c + prealloc, 2 * size), true);
		buffer[c++] = t;
		buffer[c] = T(0);
		return *this;
	}
	buffer_handle& operator<<(T t) { return cat(t); }

	// Appends str[from] .. up to the terminator of str, or up to and including
	// the unit at from + theLength; theLength -1 means up to the terminator.
	buffer_handle& cat(const T* str, long from = 0, long theLength = -1)
	{
		if (!str)
			return *this;
		for (long i = from; theLength < 0 || i <= from + theLength; ++i) {
			if (str[i] == T(0))
				break;
			cat(str[i]);
		}
		if (size < 0)
			reset();
		terminate();
		return *this;
	}
	buffer_handle& operator<<(const T* str) { return cat(str, 0, -1); }

	T* get_buffer() const { return buffer; }

	// A new array of c + 1 units holding the text and a terminator; the caller
	// frees it with delete[].
	T* copy_buffer() const
	{
		T* out = new T[c + 1];
		if (c > 0)
			std::copy(buffer, buffer + c, out);
		out[c] = T(0);
		return out;
	}

	void terminate()
	{
		if (buffer)
			buffer[c] = T(0);
	}

	buffer_handle& copy(const T* str)
	{
		reset();
		*this << str;
		terminate();
		return *this;
	}
	buffer_handle& operator=(const T* str) { return copy(str); }
};
