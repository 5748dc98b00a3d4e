/*
 * Edits UID lists by position and combines two of them as sets. Position edits share one range
 * check, and each method picks its own fallback: Insert appends, Replace does nothing, Remove
 * gives -1. Difference and Join rewrite both arguments, so they filter from copies of the old
 * entries.
 */
#include "sdk/uid.h"

#include <algorithm>

const UIDRef UIDRef::gNull;

namespace {

bool inside(const std::vector<int32>& v, int32 index) { return index >= 0 && static_cast<size_t>(index) < v.size(); }

// Linear search, so Difference and Join cost about the product of the two lengths.
bool holds(const std::vector<int32>& v, int32 uid) { return std::find(v.begin(), v.end(), uid) != v.end(); }

// Appends the entries of from that pass keep at the time they are reached,
// in from's order (keep may look at into).
template <typename Keep>
void append_if(std::vector<int32>& into, const std::vector<int32>& from, Keep keep)
{
	// into must not be the same vector as from, because push_back may reallocate it during the
	// loop.
	for (int32 u : from) {
		if (keep(u))
			into.push_back(u);
	}
}

}  // namespace

void UIDList::Insert(UID uid, int32 before)
{
	if (!inside(fUIDs, before)) {
		fUIDs.push_back(uid.uid);
		return;
	}
	fUIDs.insert(fUIDs.begin() + before, uid.uid);
}

void UIDList::Insert(const UIDList& list, int32 before)
{
	// A copy first: list may be this list.
	const std::vector<int32> entries = list.fUIDs;
	if (!inside(fUIDs, before)) {
		fUIDs.insert(fUIDs.end(), entries.begin(), entries.end());
		return;
	}
	fUIDs.insert(fUIDs.begin() + before, entries.begin(), entries.end());
}

ErrorCode UIDList::Remove(int32 index)
{
	if (!inside(fUIDs, index))
		return -1;
	fUIDs.erase(fUIDs.begin() + index);
	return 0;
}

void UIDList::Replace(int32 index, UID uid)
{
	if (inside(fUIDs, index))
		fUIDs[static_cast<size_t>(index)] = uid.uid;
}

void Difference(UIDList& a, UIDList& b)
{
	const std::vector<int32> oldA = a.fUIDs;
	const std::vector<int32> oldB = b.fUIDs;
	a.Clear();
	b.Clear();
	// With a = 1, 2, 2, 3 and b = 2, 4, a becomes 1, 3 and b becomes 2.
	append_if(a.fUIDs, oldA, [&](int32 u) { return !holds(oldB, u); });
	append_if(b.fUIDs, oldB, [&](int32 u) { return holds(oldA, u); });
}

void Join(UIDList& a, UIDList& b)
{
	const std::vector<int32> oldA = a.fUIDs;
	const std::vector<int32> oldB = b.fUIDs;
	a.Clear();
	b.Clear();
	// Looks at a while it grows, which drops repeats: 3, 3, 1 joined with 1, 2, 2 gives 3, 1, 2.
	const auto new_in_a = [&](int32 u) { return !holds(a.fUIDs, u); };
	append_if(a.fUIDs, oldA, new_in_a);
	append_if(a.fUIDs, oldB, new_in_a);
	append_if(b.fUIDs, oldA, [&](int32 u) { return holds(oldB, u) && !holds(b.fUIDs, u); });
}
