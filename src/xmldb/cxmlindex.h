#pragma once
// cxmlindex: the index definitions of an XML data folder (the enabled entries
// of xindex.xml): which node paths of which files the statement engine keeps
// sorted value indexes of. The core services hold one list for the current
// folder; every engine on the folder borrows it.
//
// The indexes themselves (cxml::index) are built by the engine when it loads
// a file whose full path equals an entry's filePath, and live with the parsed
// document.
//
// Ownership: the list owns its entries (the destructor deletes them).
// Failure: load answers false when the statement over the index file fails;
// the list is then empty.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"

class datapool;

class cxmlindex {
public:
	// One index definition.
	class entry {
	public:
		cstring alias;     // the file as written in the index file
		cstring filePath;  // full path worked out from alias
		cstring nodePath;  // dotted node path from the root to the key nodes
		bool unique = false;

		// Stores the three values and runs calcpath(pool).
		entry(const datapool& pool, const cstring& alias, const cstring& nodePath, bool unique);
		entry(const entry&) = delete;
		entry& operator=(const entry&) = delete;
		virtual ~entry() {}

		// filePath = alias; in an XML-folder pool a non-empty alias is resolved
		// through the pool's own data-file list against the folder.
		virtual void calcpath(const datapool& pool);
	};

	// The owning list of entries (clear(true) deletes them).
	class entries : public typedlist<entry> {
	};

	entries fEntries;

	cxmlindex() = default;
	cxmlindex(const cxmlindex&) = delete;
	cxmlindex& operator=(const cxmlindex&) = delete;
	virtual ~cxmlindex() { fEntries.clear(true); }

	// Replaces the list by the enabled entries of the index file name in the
	// pool's folder. False when the statement fails; true otherwise (also when
	// the pool has no XML folder and nothing was read).
	virtual bool load(datapool pool, const cstring& name);
	// Empties the list, deleting the entries.
	virtual void clear() { fEntries.clear(true); }
};
