/*
 * Keeps the override pairs in a vector searched from the front, which suffices because a master
 * item occurs at most once.
 */
#include "document/cmasteroverridelist.h"

#include "document/idatabase.h"

namespace {

UIDRef new_ref(IDataBase* db) { return db ? UIDRef(db, db->get_next_uid()) : UIDRef(); }

}  // namespace

cmasteroverridelist::cmasteroverridelist(IDataBase* db) : cdocobject(new_ref(db), IID_IMASTEROVERRIDELIST, false) {}

cmasteroverridelist::~cmasteroverridelist() { RemoveAllOverrides(); }

void cmasteroverridelist::AddOverride(UID masterItem, UID pageItem)
{
	for (auto& pair : fOverrides) {
		if (pair.first == masterItem) {
			// Overwriting in place keeps the pair's index: with (5,20), (6,21), adding (5,30)
			// gives (5,30), (6,21).
			pair.second = pageItem;
			return;
		}
	}
	fOverrides.emplace_back(masterItem, pageItem);
}

void cmasteroverridelist::RemoveOverride(UID masterItem)
{
	for (auto it = fOverrides.begin(); it != fOverrides.end(); ++it) {
		if (it->first == masterItem) {
			fOverrides.erase(it);
			return;
		}
	}
}

void cmasteroverridelist::GetOverridePair(int32 index, UID* masterItem, UID* pageItem) const
{
	// Both start as UID 0, so a bad index still writes defined values to the outputs.
	UID m, p;
	if (index >= 0 && index < OverrideCount()) {
		m = fOverrides[static_cast<size_t>(index)].first;
		p = fOverrides[static_cast<size_t>(index)].second;
	}
	if (masterItem)
		*masterItem = m;
	if (pageItem)
		*pageItem = p;
}
