#pragma once
// shared_value: a record most objects hold with one of a few common contents
// (a page item's text wrap, for example). While it holds such a content it
// reads a shared immutable copy; edit() makes a copy of its own first, and
// set() goes back to the shared copy when the new content equals it.
//
// T answers same(other), whether two contents are exactly equal. The shared
// copies must outlive every holder (function-local statics).
// Threads: as the owner; the shared copies are never written.

template <class T>
class shared_value {
public:
	// Reads common until edited or set.
	explicit shared_value(const T& common) : fRead(&common) {}
	shared_value(const shared_value&) = delete;
	shared_value& operator=(const shared_value& other)
	{
		if (this != &other) {
			if (other.fOwn)
				edit() = *other.fOwn;
			else
				share(*other.fRead);
		}
		return *this;
	}
	~shared_value() { delete fOwn; }

	const T& operator*() const { return *fRead; }
	const T* operator->() const { return fRead; }
	// The content to change, made the holder's own first.
	T& edit()
	{
		if (!fOwn) {
			fOwn = new T(*fRead);
			fRead = fOwn;
		}
		return *fOwn;
	}
	// Holds value: reads common when value.same(common), else a copy of
	// its own.
	void set(const T& value, const T& common)
	{
		if (value.same(common))
			share(common);
		else
			edit() = value;
	}

private:
	void share(const T& common)
	{
		delete fOwn;
		fOwn = nullptr;
		fRead = &common;
	}

	const T* fRead;
	T* fOwn = nullptr;
};
