#pragma once
// cmasteroverridelist: the master items overridden on one page, as pairs
// (master item UID, page item UID), at most one pair per master item, in the
// order the pairs were first added. Every page embeds one; it takes a UID of
// its own from the page's database and registers there (IID 22).

#include <utility>
#include <vector>

#include "document/cdocobject.h"

class cmasteroverridelist : public cdocobject {
public:
	std::vector<std::pair<UID, UID>> fOverrides;

	// Takes a new UID from db and registers there; without db the UID is 0.
	explicit cmasteroverridelist(IDataBase* db);
	~cmasteroverridelist() override;

	virtual int32 OverrideCount() const { return static_cast<int32>(fOverrides.size()); }
	// Replaces the page item of masterItem's pair, or appends a new pair.
	virtual void AddOverride(UID masterItem, UID pageItem);
	// Removes the pair of masterItem, if any.
	virtual void RemoveOverride(UID masterItem);
	virtual void RemoveAllOverrides() { fOverrides.clear(); }
	// The pair at index (UID 0 twice outside the list); null outputs are
	// skipped.
	virtual void GetOverridePair(int32 index, UID* masterItem, UID* pageItem) const;
};
