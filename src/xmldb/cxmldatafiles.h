#pragma once
// cxmldatafile: one entry of the data-file list of an XML data folder
// (datafiles.xml): a data file known by an alias, written "$alias" in place of
// a file name. cxmldatafiles: the owning list of entries that the core
// services hold for the current folder.
//
// Ownership: an entry owns its onOpen order (deleted with the entry); the list
// owns its entries only through clear(true), its destructor deletes nothing.
// Failure: load_all answers 1 when the list is missing or the statement
// fails; query_path never fails (an unknown alias resolves as a plain name).

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "base/order.h"

class cxmldatafiles;
class cxmltree;
class datapool;

class cxmldatafile {
public:
	idtype id;                // first number: the entry's id
	cstring path;             // absolute or relative to the data folder
	cstring alias;            // without the leading "$"
	cstring description;
	bool enabled = false;
	cstring serviceDescFile;  // import service description; empty when none
	SInt32 serviceId = -1;
	SInt32 sourceId = -1;
	datetime mtime;           // modification date of the list file; zero when not known
	order* onOpen = nullptr;  // owned; run before a tree of this file is taken from the cache

	// enabled is true when greater than 0.
	cxmldatafile(SInt32 id, SInt32 enabled, const cstring& path, const cstring& alias, const cstring& description,
		const cstring& serviceDescFile, SInt32 serviceId, SInt32 sourceId);
	cxmldatafile(const cxmldatafile&) = delete;
	cxmldatafile& operator=(const cxmldatafile&) = delete;
	virtual ~cxmldatafile() { delete onOpen; }

	// Fills dfs (cleared with deletion first) from datafiles.xml of the pool's
	// folder: every entry with id > 0 and enabled != 0. 0 on success, 1 when
	// dfs is null or the statement fails.
	static int load_all(datapool pool, cxmldatafiles* dfs);

	// The path for a file name: an absolute name unchanged; "$alias" of an
	// enabled entry (exact, case-sensitive) its path, setting target's onOpen
	// and *isAlias; then an absolute path is normalised (macros, ".."), a
	// relative one put behind basePath when that is not empty.
	static cstring query_path(cxmldatafiles* datafiles, const cstring& basePath, const cstring& name,
		cxmltree* target, bool* isAlias);
};

class cxmldatafiles : public typedlist<cxmldatafile> {
};

class cxmlentities;
class cxmlentity;

// Works the entity's file path out again from the file name written in its
// definition, through the pool's data-file list against its folder (as the
// loader does); a definition without a file name keeps its path.
void calc_entity_path(cxmlentity& entity, const datapool& pool);

// Replaces the list by the definitions of the entities file name in the
// pool's folder. Nothing happens for a pool that is not defined or is a
// database pool; false when the file or one of its statements fails (the
// definitions read before stay).
bool load_entities(cxmlentities& list, datapool pool, const cstring& name);
