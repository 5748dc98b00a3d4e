/*
 * Answers membership from a hash set copied once from the list; add keeps both in step.
 */
#include "sdk/uidlookup.h"

bool uid_lookup::in_set(UID uid) const
{
	if (!fSet)
		fSet = std::make_unique<std::unordered_set<int32>>(fList.fUIDs.begin(), fList.fUIDs.end());
	return fSet->count(uid.uid) != 0;
}
