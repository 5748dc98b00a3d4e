#pragma once
// Object identity: UID, UIDRef and UIDList.
//
// Every object of a document is named by a UID, an integer unique within the
// document's object database (IDataBase). UID 0 means "no object"; positive
// values are identities stored in documents, negative ones are handed out in
// documents that carry no last used UID. A UIDRef is a UID together with the
// database it belongs to; a UIDList an ordered list of UIDs (duplicates
// allowed) bound to one database. Nothing here checks that a UID exists.
//
// Ownership: the database pointers are never owned. All three are cheap
// values, passed and returned by copy.
//
// Failure: nothing is reported except by UIDList::Remove; invalid input gives
// UID 0, the null reference or position -1.

#include <algorithm>
#include <vector>

#include "sdk/sdktypes.h"

class IDataBase;
class cdocobject;

class UID {
public:
	int32 uid = 0;

	constexpr UID() = default;
	constexpr UID(int32 v) : uid(v) {}
	int32 Get() const { return uid; }
	bool operator==(const UID& o) const { return uid == o.uid; }
	bool operator!=(const UID& o) const { return uid != o.uid; }
	bool operator<(const UID& o) const { return uid < o.uid; }
};

constexpr UID kInvalidUID = UID(0);

class UIDRef {
public:
	UID fUID;
	IDataBase* fDB = nullptr;  // not owned

	// The null reference: UID 0, no database. Every "no object" result is a
	// copy of it.
	static const UIDRef gNull;

	UIDRef() = default;
	UIDRef(IDataBase* db, UID uid) : fUID(uid), fDB(db) {}
	UIDRef(const UIDRef&) = default;
	UIDRef& operator=(const UIDRef&) = default;

	IDataBase* GetDataBase() const { return fDB; }
	UID GetUID() const { return fUID; }
	void ResetUID(const UID& uid) { fUID = uid; }

	// The object registered under the UID in the database; null without a
	// database or for an unregistered UID. Defined with the database
	// (document/idatabase.cpp).
	cdocobject* get_data() const;
	bool ExistsInDB() const { return get_data() != nullptr; }

	// Valid: a database is set and the UID is not 0.
	explicit operator bool() const { return fDB && fUID.uid != 0; }
	bool operator!() const { return !fDB || fUID.uid == 0; }
	// Equal UIDs and the same database object.
	bool operator==(const UIDRef& o) const { return fUID == o.fUID && fDB == o.fDB; }
	bool operator!=(const UIDRef& o) const { return !(*this == o); }
};

class UIDList {
public:
	IDataBase* fDB = nullptr;  // not owned
	std::vector<int32> fUIDs;

	UIDList() = default;
	explicit UIDList(IDataBase* db) : fDB(db) {}
	UIDList(IDataBase* db, UID uid) : fDB(db), fUIDs{uid.uid} {}
	// The reference's database and one entry with its UID (also UID 0).
	explicit UIDList(const UIDRef& ref) : fDB(ref.fDB), fUIDs{ref.fUID.uid} {}
	UIDList(const UIDList&) = default;
	UIDList& operator=(const UIDList&) = default;
	~UIDList() { fUIDs.clear(); }

	// Same database, same entries in the same order.
	bool operator==(const UIDList& o) const { return fDB == o.fDB && fUIDs == o.fUIDs; }
	bool operator!=(const UIDList& o) const { return !(*this == o); }

	void Insert(UID uid) { fUIDs.push_back(uid.uid); }
	void Append(UID uid) { fUIDs.push_back(uid.uid); }
	void push_back(UID uid) { fUIDs.push_back(uid.uid); }
	// Inserts in front of the entry at before; a position below 0 or at or
	// past the end appends.
	void Insert(UID uid, int32 before);
	// Inserts the entries of list, in their order, in front of the entry at
	// before (appends for a position outside the list). Inserting a list into
	// itself inserts a copy of the old entries.
	void Insert(const UIDList& list, int32 before);
	// Appends the entries of list in their order.
	void Append(const UIDList& list) { Insert(list, static_cast<int32>(kNoPosition)); }

	// Removes the entry at index and gives 0; an index outside the list
	// removes nothing and gives -1.
	ErrorCode Remove(int32 index);
	// Overwrites the entry at index; an index outside the list changes
	// nothing.
	void Replace(int32 index, UID uid);

	// Position of the first entry equal to uid, or -1.
	int32 Location(UID uid) const
	{
		const auto it = std::find(fUIDs.begin(), fUIDs.end(), uid.uid);
		return it == fUIDs.end() ? -1 : static_cast<int32>(it - fUIDs.begin());
	}
	bool Contains(UID uid) const { return Location(uid) != -1; }
	bool DoesNotContain(UID uid) const { return Location(uid) == -1; }

	// UIDRef(fDB, entry); a copy of UIDRef::gNull outside the list.
	UIDRef GetRef(int32 index) const
	{
		return holds_index(index) ? UIDRef(fDB, UID(fUIDs[static_cast<size_t>(index)])) : UIDRef::gNull;
	}
	// The UID of GetRef(index): 0 outside the list.
	UID operator[](int32 index) const { return GetRef(index).fUID; }
	// The UID at index; UID 0 outside the list (callers pass positions
	// inside it).
	UID At(int32 index) const { return holds_index(index) ? UID(fUIDs[static_cast<size_t>(index)]) : UID(); }

	int32 Length() const { return static_cast<int32>(fUIDs.size()); }
	int32 size() const { return Length(); }
	bool IsEmpty() const { return fUIDs.empty(); }
	// The last UID; 0 for an empty list.
	UID Last() const { return fUIDs.empty() ? UID() : UID(fUIDs.back()); }
	// Removes all entries, keeps the database.
	void Clear() { fUIDs.clear(); }
	IDataBase* GetDataBase() const { return fDB; }

private:
	// Whether index is a position inside the list.
	bool holds_index(int32 index) const { return index >= 0 && static_cast<size_t>(index) < fUIDs.size(); }
};

// Afterwards a holds the entries of the old a that do not occur in the old b
// (old order, duplicates kept); b holds the entries of the old b that occur in
// the old a (b's old order). The databases stay.
void Difference(UIDList& a, UIDList& b);
// Afterwards a holds the union without duplicates (old a first, then the new
// entries of the old b); b the intersection without duplicates in the old a's
// order. The databases stay.
void Join(UIDList& a, UIDList& b);
