#include "document/idatabase.h"

#include <algorithm>
#include <limits>

#include "document/cdocobject.h"
#include "document/cdocument.h"
#include "sdk/calert.h"

// The reference's lookup is the database's: it is defined here, with the
// database, not with the plain identity types (sdk/uid.h).
cdocobject* UIDRef::get_data() const
{
	if (!fDB)
		return nullptr;
	return fDB->get_object(fUID);
}

IDataBase::IDataBase(cdocument* doc) : fDoc(doc)
{
	if (doc && !doc->fPath.empty())
		fFile = cfile(doc->fPath);
}

IDataBase::~IDataBase() { fObjects.clear(); }

UID IDataBase::get_next_uid()
{
	constexpr int32 kTop = std::numeric_limits<int32>::max();
	constexpr int32 kBottom = std::numeric_limits<int32>::min();
	if (fHasLastUID ? fLastUsedUID.uid < kTop : fLastUsedUID.uid > kBottom) {
		fLastUsedUID.uid += fHasLastUID ? 1 : -1;
		return fLastUsedUID;
	}
	// The counter stands at the end of the range (a file named the largest
	// UID there is): the UIDs handed out from then on are the free ones next
	// to it, each once, and the counter stays.
	if (fBeyondEnd == 0)
		fBeyondEnd = fLastUsedUID.uid;
	do
		fBeyondEnd += fHasLastUID ? -1 : 1;
	while (fObjects.count(fBeyondEnd) > 0);
	return UID(fBeyondEnd);
}

void IDataBase::register_object(cdocobject* obj)
{
	if (!obj)
		return;
	const UID uid = obj->fUIDRef.fUID;
	if (uid.uid == 0)
		return;
	auto [at, made] = fObjects.try_emplace(uid.uid, obj);
	if (!made) {
		if (at->second == obj)
			return;
		CAlert::ErrorAlert(cstring(nullptr,
			"IDataBase::register_object : Conflicting UIDs %ld, UID already registered with different object.",
			uid.uid));
		return;
	}
	fOrderValid = false;
	if (fObjects.size() == 1) {
		fLowest = uid.uid;
		fLowestValid = true;
	} else if (fLowestValid && uid.uid < fLowest)
		fLowest = uid.uid;
	fMemo[memo_index(uid.uid)] = memo_slot{uid.uid, obj};
	if (fHasLastUID && uid.uid > fLastUsedUID.uid)
		fLastUsedUID = uid;
}

void IDataBase::object_released(cdocobject* obj)
{
	if (!obj)
		return;
	const int32 uid = obj->fUIDRef.fUID.uid;
	auto it = fObjects.find(uid);
	if (it != fObjects.end() && it->second == obj) {
		memo_slot& slot = fMemo[memo_index(uid)];
		if (slot.uid == uid)
			slot = memo_slot();
		fObjects.erase(it);
		fOrderValid = false;
		if (fObjects.empty()) {
			fLowest = 0;
			fLowestValid = true;
		} else if (uid == fLowest) {
			fLowestValid = false;
		}
	}
}

// Out of line: the memo's answer, read in line by get_object, stays a few
// instructions.
[[gnu::noinline]] cdocobject* IDataBase::find_object(int32 uid, memo_slot& slot) const
{
	const auto it = fObjects.find(uid);
	if (it == fObjects.end())
		return nullptr;
	slot = memo_slot{uid, it->second};
	return it->second;
}

cdocobject* IDataBase::get_object(int32 index) const
{
	if (index < 0 || index >= count_objects())
		return nullptr;
	if (!fOrderValid) {
		fOrder.assign(fObjects.begin(), fObjects.end());
		std::sort(fOrder.begin(), fOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
		fOrderValid = true;
	}
	return fOrder[static_cast<size_t>(index)].second;
}

int32 IDataBase::count_objects() const { return static_cast<int32>(fObjects.size()); }

int32 IDataBase::lowest_uid() const
{
	if (!fLowestValid) {
		fLowest = fObjects.begin()->first;
		for (const auto& [uid, obj] : fObjects)
			fLowest = std::min(fLowest, uid);
		fLowestValid = true;
	}
	return fLowest;
}

bool IDataBase::can_save() const { return fHasLastUID; }

void IDataBase::reserve_uids(const UID& uid)
{
	if (fHasLastUID && uid.uid > fLastUsedUID.uid)
		fLastUsedUID = uid;
}

void IDataBase::set_last_uid(int32 v)
{
	if (fLastUsedUIDSet)
		return;
	fLastUsedUIDSet = true;
	if (v > 0) {
		fHasLastUID = true;
		fLastUsedUID = UID(v);
	} else {
		fHasLastUID = false;
	}
}

UID IDataBase::get_last_uid() const { return fLastUsedUID; }

UID IDataBase::GetRootUID() const { return UID(1); }

cfile* IDataBase::GetSysFile()
{
	if (!fDoc || fDoc->fPath.empty())
		return nullptr;
	fFile = cfile(fDoc->fPath);
	return &fFile;
}
