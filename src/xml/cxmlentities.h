#pragma once
// cxmlentity: one entity definition of an XML data folder (the entries of
// xentities.xml): text replacements applied while files are parsed, column
// types, placeholder relations, computed dummy elements and class maps.
// cxmlentities: the list of them that the core services hold for the current
// folder and every document of the folder borrows.
//
// The parser (cxml) reads the replacer, prereplacer and dummy kinds through
// the accessors below; the other kinds are read by the statement executor.
// A definition applies to every file when its path is empty, otherwise to the
// file whose parse path equals it.
//
// Ownership: cxmlentities owns its definitions only through clear(true); its
// destructor deletes nothing (the owner clears it). Loading the list from
// xentities.xml, and working out `path` from the alias through the folder's
// data-file list, belong to the data-folder layer, which builds on the
// statement engine.
//
// Failure: nothing is reported; accessors of another kind give empty texts.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/typedlists.h"

class cxmlentity {
public:
	enum type {
		replacer = 1,
		coltype = 2,
		placeholderreltype = 3,
		dummy = 4,
		prereplacer = 5,
		classmap = 6,
		nodemap = 7
	};

	type typ;
	SInt32 dummy_type = 0;    // dummy: 1 lineno, 2 nodecounter, 3 dummycounter, 4 tick, 5 now, -1 other
	bool writable = false;    // dummy: the generated element is written
	SInt32 id = 0;            // placeholder id or class id
	LongintList classIDs;     // classmap: the ids the class maps to
	cstring search;           // replacer kinds: text to replace; coltype and dummy: the node path
	cstring replace;          // replacer kinds: replacement; coltype: type name; dummy: element name
	cstring path;             // full path of the file it applies to; empty: every file
	cstring alias;            // the file as written in the definitions
	cstring parname;          // dummy: the kind word or parameter text as written
	StringList nodes;         // nodemap: node names; owned
	cstring base;             // nodemap: base node
	cstring local_replace;    // the replacement prepared for the current file by the parser

	// replacer, prereplacer, coltype. `file` is both the alias and the path
	// (as for a data pool without an XML folder).
	cxmlentity(type kind, const cstring& search, const cstring& replace, const cstring& file);
	// placeholderreltype.
	cxmlentity(type kind, SInt32 plid, const cstring& search, const cstring& replace);
	// dummy: node path (attr), element name, kind word or parameter text,
	// writable when greater than 0.
	cxmlentity(type kind, SInt32 dummyType, const cstring& file, const cstring& attr, const cstring& name,
		const cstring& kindWord, int writable);
	// classmap.
	cxmlentity(SInt32 id, type kind);
	cxmlentity(const cxmlentity&) = delete;
	cxmlentity& operator=(const cxmlentity&) = delete;
	virtual ~cxmlentity();

	virtual void insert_classid(SInt32 classid) { classIDs.insert(static_cast<SInt64>(classid)); }
	virtual void set_path(const cstring& p) { path = p; }
	virtual void set_attr(const cstring& a) { search = a; }

	type get_type() const { return typ; }
	SInt32 get_dummytype() const { return dummy_type; }
	SInt32 get_id() const { return id; }
	bool get_writable() const { return writable; }
	LongintList& get_classids() { return classIDs; }
	cstring get_search() const { return replacing() ? search : cstring(); }
	cstring get_replace() const { return replacing() ? replace : cstring(); }
	cstring get_local_replace() const { return replacing() ? local_replace : cstring(); }
	cstring get_attr() const { return (typ == coltype || typ == dummy) ? search : cstring(); }
	cstring get_name() const { return typ == dummy ? replace : cstring(); }
	cstring get_paraname() const { return typ == dummy ? parname : cstring(); }
	cstring get_coltype() const { return typ == coltype ? replace : cstring("string"); }
	cstring get_path() const { return path; }
	void set_local_replace(const cstring& r) { local_replace = r; }

private:
	bool replacing() const { return typ == replacer || typ == placeholderreltype || typ == prereplacer; }
};

class datapool;

class cxmlentities_imp : public typedlist<cxmlentity> {
};

class cxmlentities : public cxmlentities_imp {
public:
	cxmlentities() = default;
	// Defined in cxmlentities.cpp: the class's table of virtual functions
	// belongs to this layer, whichever layer defines load.
	virtual ~cxmlentities();

	// Filled from an entities file by load_entities (xmldb/cxmldatafiles.h),
	// which reads it with the statement engine of the layer above.

	// False for an empty list or a plid of 0 or less; otherwise whether a
	// placeholderreltype definition has that id.
	virtual bool has_placeholderrel(SInt32 plid);
	// True when mainid is 0 or equals mapid, or a classmap definition of
	// mainid lists mapid.
	virtual bool classid_maps(SInt32 mainid, SInt32 mapid);
	// The same first answer; then asks ents, false when it is null.
	static bool classid_maps(cxmlentities* ents, SInt32 mainid, SInt32 mapid);
};
