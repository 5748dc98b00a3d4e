#pragma once
// IDataBase: the object database of one document.
//
// It maps UIDs to the live objects of the document and hands out new UIDs.
// The map does not own the objects: every document object registers itself
// when it is built with a valid reference and unregisters when it dies
// (cdocobject), so the map never points at a destroyed object.
//
// The UID rule: a new database counts downwards (-1, -2, ...). The first
// set_last_uid call decides once: a value above 0 switches to counting upwards
// from it, anything else keeps the downward count; later calls change
// nothing. While counting upwards, registering an object whose UID is above
// the counter raises the counter to it. UID 0 is never registered.
//
// Failure: registering under an occupied UID shows the error alert
// "IDataBase::register_object : Conflicting UIDs <uid>, UID already registered
// with different object." and leaves the first object registered. Lookups of
// unknown UIDs or indexes give null.
//
// Threads: main thread only; nothing is locked.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/clist.h"
#include "sdk/uid.h"

class cdocument;

// No class derives from it: its calls are made directly (and its lookup by
// UID in line).
class IDataBase final {
public:
	cdocument* fDoc = nullptr;  // not owned; null for a stand-alone database
	UID fLastUsedUID;
	bool fHasLastUID = false;
	bool fLastUsedUIDSet = false;
	cfile fFile;

	IDataBase() = default;
	// Bound to doc; fFile is built from doc's path when that is not empty.
	explicit IDataBase(cdocument* doc);
	IDataBase(const IDataBase&) = delete;
	IDataBase& operator=(const IDataBase&) = delete;
	// Forgets all objects (none is deleted).
	virtual ~IDataBase();

	// Steps the counter (+1 counting upwards, -1 otherwise) and returns it.
	// At the end of the range it stays, and the free UIDs next to it are
	// handed out, each once.
	virtual UID get_next_uid();
	// Enters obj under its UID (see the UID rule); null is ignored.
	virtual void register_object(cdocobject* obj);
	// Removes obj's entry when the entry holds obj; null is ignored.
	virtual void object_released(cdocobject* obj);
	// The registered object; null for UID 0 or an unknown UID. The memo's
	// answer, which most lookups take, is read in line.
	virtual cdocobject* get_object(const UID& uid) const
	{
		if (uid.uid == 0)
			return nullptr;
		memo_slot& slot = fMemo[memo_index(uid.uid)];
		if (slot.uid == uid.uid)
			return slot.obj;
		return find_object(uid.uid, slot);
	}
	// The object at index in UID order (highest UID first); null outside.
	virtual cdocobject* get_object(int32 index) const;
	virtual int32 count_objects() const;
	// The lowest registered UID; 0 without objects.
	int32 lowest_uid() const;
	// Whether the database counts upwards from a stored last UID (only such
	// documents can be saved).
	virtual bool can_save() const;
	virtual void set_last_uid(int32 v);
	virtual UID get_last_uid() const;
	// Counting upwards: the UIDs up to uid are taken (the next new one is
	// above it). Counting downwards or uid not above the last one: nothing.
	void reserve_uids(const UID& uid);
	// Always 1, the document's own UID.
	virtual UID GetRootUID() const;
	// The document's file, rebuilt from its current path; null without a
	// document or with an empty path. Owned by the database.
	virtual cfile* GetSysFile();
	virtual bool IsConverted() const { return false; }
	virtual bool IsModified() const { return false; }
	virtual bool IsReadOnly() const { return false; }

	cdocument* get_document() const { return fDoc; }

private:
	// The registered objects by UID value. The order of the UIDs is made
	// only when asked for: by index (fOrder, highest UID first, while
	// fOrderValid) and for the lowest UID (fLowest, while fLowestValid).
	// (An entry is a node of the size of a list's: it takes its room from
	// the lists' store of nodes.)
	std::unordered_map<int32, cdocobject*, std::hash<int32>, std::equal_to<int32>,
		clist_node_allocator<std::pair<const int32, cdocobject*>>>
		fObjects;
	mutable std::vector<std::pair<int32, cdocobject*>> fOrder;
	mutable bool fOrderValid = false;
	mutable int32 fLowest = 0;
	mutable bool fLowestValid = true;

	// The objects last found by UID, one slot for each UID modulo
	// kMemoSlots: a slot holds a UID and its registered object, or UID 0.
	struct memo_slot {
		int32 uid = 0;
		cdocobject* obj = nullptr;
	};
	static constexpr size_t kMemoSlots = 256;
	mutable std::array<memo_slot, kMemoSlots> fMemo{};
	// Once the counter has reached the end of its range: the UID handed out
	// last, counting back from that end past the registered ones; 0 before.
	int32 fBeyondEnd = 0;
	// The object registered under uid, kept in slot (its memo slot) when found.
	cdocobject* find_object(int32 uid, memo_slot& slot) const;
	static size_t memo_index(int32 uid) { return static_cast<size_t>(static_cast<uint32_t>(uid)) % kMemoSlots; }
};
