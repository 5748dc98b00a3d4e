#pragma once
// Record ids.
//
// idtype identifies a data record: up to four integer ids l1..l4, a string id
// s1, and `compares`, the number of integer ids that take part in equality and
// ordering. Ids with different `compares` are never equal. The text form is up
// to three comma-separated integers followed by a quoted string, e.g.
// 12, 5, 7, "abc". A plain value; nothing is reported, a text that does not
// parse gives what was read so far (the empty id with compares 0 at worst).
//
// idtype2 extends a record id with the fields of a placed placeholder and owns
// an opaque frame reference block (frameRef2).
//
// idlist is a set-like list of heap record ids: adding skips ids already
// present, membership is record-id equality. The entries are owned by the
// list while they are in it; like every typed list its destructor does not
// delete them, so an owner clears it with clear(true) first.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"

class idtype {
public:
	SInt32 l1 = 0;
	SInt32 l2 = 0;
	SInt32 l3 = 0;
	SInt32 l4 = 0;
	cstring s1;
	int compares = 0;

	idtype() = default;
	idtype(SInt32 l1);
	idtype(SInt32 l1, SInt32 l2);
	idtype(SInt32 l1, SInt32 l2, SInt32 l3, const cstring& is1);
	idtype(SInt32 l1, SInt32 l2, SInt32 l3, SInt32 l4);
	// Parses the text form: an integer gives l1 (compares 1); then a comma
	// and an integer give l2 (2); then a comma and an integer give l3 (3);
	// then a comma and a quoted string (single or double quotes, backslash
	// escapes) give s1. The first token that does not fit ends the parse.
	// A fourth integer is never read.
	explicit idtype(const cstring& csv_id);
	idtype(const idtype& org) = default;
	idtype& operator=(const idtype& org) = default;

	// Same `compares`; equal l1; l2, l3, l4 equal as far as `compares` says
	// (l2 when > 1, l3 when > 2, l4 when > 3); s1 equal byte for byte.
	// In line: the attributes of every cell and placeholder compare their
	// ids at each setting.
	bool operator==(const idtype& theId) const
	{
		if (compares != theId.compares || l1 != theId.l1)
			return false;
		if (compares > 1 && l2 != theId.l2)
			return false;
		if (compares > 2 && l3 != theId.l3)
			return false;
		if (compares > 3 && l4 != theId.l4)
			return false;
		return s1 == theId.s1;
	}
	bool operator!=(const idtype& theId) const { return !(*this == theId); }

	// -1, 0 or 1 as this id sorts before, with or after theId, decided by the
	// first difference of: compares; l1; l2 unless compares is 1; l3 unless
	// compares is 1 or 2; l4 only when compares is 4 or more; s1 byte-wise.
	// For compares 0 this looks at l2 and l3 while equality does not, so two
	// equal ids may still compare unequal. Values are compared, never
	// subtracted, so extreme ids cannot overflow the result.
	SInt32 compare(const idtype& theId) const;
	bool operator<(const idtype& theId) const { return compare(theId) < 0; }
	bool operator<=(const idtype& theId) const { return compare(theId) <= 0; }
};

// Releases the frame reference block of an idtype2; null does nothing. The
// block is one object allocated with new whose type has a trivial destructor
// (the frame reference of a placed placeholder), so releasing its storage is
// all there is to do.
void DeleteIDTypeFrame(void* frameRef2);

// The fields of an idtype2 besides its frame block: plain values that copy
// and move as they are.
struct idtype2_fields {
	idtype id;
	SInt32 classid = 0;
	SInt32 placeholderid = 0;
	SInt32 state = -6;
	cstring content;
	SInt32 pos = -1;
	SInt32 len = -1;
	SInt32 pgnum = -1;
	cstring pg;
	SInt32 isframe = 0;
	SInt32 maxlen = 0;
	cstring layer;
	double l = 0.0;
	double t = 0.0;
	double r = 0.0;
	double b = 0.0;
};

class idtype2 : public idtype2_fields {
public:
	// Owned from the moment it is set; released with DeleteIDTypeFrame.
	void* frameRef2 = nullptr;

	idtype2(const idtype& id, SInt32 classid, SInt32 maxlen);
	// The id is 0, 0, 0 and an empty string (compares 3).
	idtype2(SInt32 plid, SInt32 maxlen);
	// The block in frameRef2 has one owner: copying is refused, moving hands
	// the block over and leaves the source without one.
	idtype2(const idtype2&) = delete;
	idtype2& operator=(const idtype2&) = delete;
	idtype2(idtype2&& other) noexcept;
	idtype2& operator=(idtype2&& other) noexcept;
	~idtype2();
};

// The typed list of record ids; clear(true) deletes each id.
class idtypeList : public typedlist<idtype> {
};

class idlist : public idtypeList {
public:
	idlist() = default;
	// Holds one heap copy of id.
	explicit idlist(const idtype& id);
	// Shallow: the entries are shared with other.
	idlist(const idlist& other) = default;
	idlist& operator=(const idlist& other) = default;
	virtual ~idlist() {}

	// Index of the first entry equal to cmp, or kNoPosition; walks with the
	// list's cursor, which ends on the match or past the end. A null cmp
	// gives kNoPosition.
	virtual UInt32 operator()(const idtype& cmp);
	virtual UInt32 operator()(idtype* cmp);
	// A null id changes nothing. When no entry equals *id, the pointer itself
	// is appended and the list owns it; otherwise nothing is added and id
	// stays the caller's.
	virtual idlist& operator+=(idtype* id);
	// Adds a heap copy unless an equal entry exists.
	virtual idlist& operator+=(const idtype& id);
	// Unlinks the first entry equal to *id without deleting it; the caller
	// takes it back (pass the entry pointer itself, e.g. from first/next).
	// A null id changes nothing.
	virtual idlist& operator-=(idtype* id);
	// Unlinks and deletes the first entry equal to id.
	virtual idlist& operator-=(const idtype& id);
	virtual bool contains(const idtype& id);
};
