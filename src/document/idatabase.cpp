#include "document/idatabase.h"

#include <iterator>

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

IDataBase::~IDataBase() { fRegisteredObjects.clear(); }

UID IDataBase::get_next_uid()
{
	fLastUsedUID.uid += fHasLastUID ? 1 : -1;
	return fLastUsedUID;
}

void IDataBase::register_object(cdocobject* obj)
{
	if (!obj)
		return;
	const UID uid = obj->fUIDRef.fUID;
	if (uid.uid == 0)
		return;
	// The entry's place, found once for the lookup and the insertion: a new
	// object's UID mostly sorts before the first entry or after the last (the
	// counter hands out the UIDs in order), and no walk down the map is needed.
	RegisteredMap& map = fRegisteredObjects;
	const RegisteredMap::key_compare before = map.key_comp();
	RegisteredMap::iterator at;
	if (map.empty() || before(uid, map.begin()->first))
		at = map.begin();
	else if (before(std::prev(map.end())->first, uid))
		at = map.end();
	else
		at = map.lower_bound(uid);
	if (at != map.end() && at->first.uid == uid.uid) {
		if (at->second == obj)
			return;
		CAlert::ErrorAlert(cstring(nullptr,
			"IDataBase::register_object : Conflicting UIDs %ld, UID already registered with different object.",
			uid.uid));
		return;
	}
	map.emplace_hint(at, uid, obj);
	fMemo[memo_index(uid.uid)] = memo_slot{uid.uid, obj};
	if (fHasLastUID && uid.uid > fLastUsedUID.uid)
		fLastUsedUID = uid;
}

void IDataBase::object_released(cdocobject* obj)
{
	if (!obj)
		return;
	auto it = fRegisteredObjects.find(obj->fUIDRef.fUID);
	if (it != fRegisteredObjects.end() && it->second == obj) {
		memo_slot& slot = fMemo[memo_index(it->first.uid)];
		if (slot.uid == it->first.uid)
			slot = memo_slot();
		fRegisteredObjects.erase(it);
	}
}

cdocobject* IDataBase::get_object(const UID& uid) const
{
	if (uid.uid == 0)
		return nullptr;
	memo_slot& slot = fMemo[memo_index(uid.uid)];
	if (slot.uid == uid.uid)
		return slot.obj;
	auto it = fRegisteredObjects.find(uid);
	if (it == fRegisteredObjects.end())
		return nullptr;
	slot = memo_slot{uid.uid, it->second};
	return it->second;
}

cdocobject* IDataBase::get_object(int32 index) const
{
	if (index < 0 || index >= count_objects())
		return nullptr;
	auto it = fRegisteredObjects.begin();
	for (int32 i = 0; i < index; ++i)
		++it;
	return it->second;
}

int32 IDataBase::count_objects() const { return static_cast<int32>(fRegisteredObjects.size()); }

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
