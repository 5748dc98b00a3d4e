#pragma once
// list_index: lookups of a typed list's elements by key that answer what a
// walk of the list from its front would, without the walk.
//
// The index holds, per key, the first element in list order with that key,
// of the elements before the first null element (a walk ends there). It is
// made from the list when first asked, grows with appends the owner reports
// (appended), and is made again after any other change of the list (told by
// clist::changes) or after renames, a number the owner keeps and moves on
// whenever a key of a listed element changes. A copied index starts empty
// and is made at its first use.
//
// Key and keys: keys(element, add) calls add(key) for each key the element
// is found under (none, one or several). No locks: one thread at a time.

#include <unordered_map>

#include "base/clist.h"

template <typename T, typename Key>
class list_index {
public:
	list_index() = default;
	list_index(const list_index&) {}
	list_index& operator=(const list_index&)
	{
		fBuilt = false;
		return *this;
	}

	// The first element under key, the index made again for list when it
	// no longer answers for it; null.
	template <typename Keys>
	T* find(clist& list, UInt32 renames, const Key& key, Keys keys)
	{
		sync(list, renames, keys);
		auto it = fFirst.find(key);
		return it == fFirst.end() ? nullptr : it->second;
	}

	// Whether the index answers for every element of list: none is null.
	template <typename Keys>
	bool whole(clist& list, UInt32 renames, Keys keys)
	{
		sync(list, renames, keys);
		return !fEnded;
	}

	// element was appended to list, which had changesBefore changes when
	// the append began.
	template <typename Keys>
	void appended(clist& list, UInt32 renames, T* element, UInt32 changesBefore, Keys keys)
	{
		if (!fBuilt || fChanges != changesBefore || fRenames != renames)
			return;
		add(element, keys);
		fChanges = list.changes();
	}

private:
	std::unordered_map<Key, T*> fFirst;
	bool fBuilt = false;
	bool fEnded = false;  // a null element was met: later appends stay out
	UInt32 fChanges = 0;
	UInt32 fRenames = 0;

	template <typename Keys>
	void add(T* element, Keys& keys)
	{
		if (fEnded || !element) {
			fEnded = true;
			return;
		}
		keys(element, [this, element](const Key& key) { fFirst.emplace(key, element); });
	}

	template <typename Keys>
	void sync(clist& list, UInt32 renames, Keys& keys)
	{
		if (fBuilt && fChanges == list.changes() && fRenames == renames)
			return;
		fFirst.clear();
		fEnded = false;
		SInt32 walked = 0;
		clist_iterator<T> it(&list);
		for (T* e = it.first(); e; e = it.next(), ++walked)
			add(e, keys);
		fEnded = walked < list.length();
		fBuilt = true;
		fChanges = list.changes();
		fRenames = renames;
	}
};
