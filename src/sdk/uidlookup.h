#pragma once
// uid_lookup: whether UIDs are in a list that may grow long.

#include <cstddef>
#include <memory>
#include <unordered_set>

#include "base/basetypes.h"
#include "sdk/uid.h"

// Whether UIDs are in a list that may grow long (the frames of a page that
// holds many products): the list is searched in place while it is short, a
// hash set of its UIDs is made once it is long. The list outlives the lookup
// and changes meanwhile only through add (of a lookup made on a list that
// may change).
class uid_lookup {
public:
	explicit uid_lookup(UIDList& list) : fList(list), fGrowing(&list) {}
	explicit uid_lookup(const UIDList& list) : fList(list) {}
	bool contains(UID uid) const
	{
		return fList.fUIDs.size() < kSearchedInPlace ? fList.Contains(uid) : in_set(uid);
	}
	// Appends uid unless the list holds it; whether it was appended.
	bool add(UID uid)
	{
		if (contains(uid) || !fGrowing)
			return false;
		fGrowing->Append(uid);
		if (fSet)
			fSet->insert(uid.uid);
		return true;
	}

private:
	static constexpr size_t kSearchedInPlace = 32;
	// The set lookup of a long list (the set made on first use).
	bool in_set(UID uid) const;
	const UIDList& fList;
	UIDList* fGrowing = nullptr;
	mutable std::unique_ptr<std::unordered_set<int32>> fSet;
};
