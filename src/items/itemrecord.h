#pragma once
// item_record: a record a page item may carry (its placeholder tag, its
// frame policy), made on first use instead of with every item. Most items
// never carry one, so until then an item holds a null pointer.
//
// - find() answers the record or null and never makes one. Readers that
//   only need the values use it and take a missing record for the empty
//   values a new record answers.
// - Every other use (->, the conversion to a pointer, a test for null) makes
//   the record first, so code that sets values, hands the record on or
//   tests it finds one exactly as when every item had one from the start.
// - reset() puts another record (or none) in place and deletes the old one;
//   the owner calls it in its destructor (the wrapper deletes nothing itself,
//   so the record's type may stay incomplete where the owner is declared).
//
// Make is the function that makes the record for its owner.
//
// Threads: as the owner.

class cdocobject;

template <class T, T* (*Make)(cdocobject*)>
class item_record {
public:
	explicit item_record(cdocobject* owner) : fOwner(owner) {}
	item_record(const item_record&) = delete;
	item_record& operator=(const item_record&) = delete;

	T* find() const { return fRecord; }
	T* get() const
	{
		if (!fRecord)
			fRecord = Make(fOwner);
		return fRecord;
	}
	T* operator->() const { return get(); }
	operator T*() const { return get(); }
	// Deletes the record held and holds record (null: none).
	void reset(T* record = nullptr)
	{
		T* old = fRecord;
		fRecord = record;
		delete old;
	}

private:
	cdocobject* fOwner;
	mutable T* fRecord = nullptr;
};
