#pragma once
// cdocobject: the base of every object of the document model (documents,
// spreads, pages, page items, stories, tables, styles, colours, layers,
// sections and the interface list objects).
//
// It carries the object's identity (fUIDRef: its UID and the database of its
// document), the interface ID it answers for and its auto-delete flag. An
// object built with a valid reference (database set, UID not 0) and an
// interface ID other than IID_IDOCUMENT registers itself in that database;
// the document registers itself once its own reference is set. Every object
// with a database unregisters itself when it dies, so references to a dead
// object find nothing.
//
// Ownership: the database is not owned. Objects with fAutoDelete set are
// destroyed by the InterfacePtr that releases them; registered document
// objects never are. Derived destructors release what the object holds first;
// the cdocobject part unregisters last.
//
// Failure: nothing throws; lookups give null or UID 0.

#include "base/cstring.h"
#include "sdk/iids.h"
#include "sdk/uid.h"

class cdocument;
class idlist;
typedef struct PDF_s PDF;

class cdocobject {
public:
	enum Format { kFormatDebug = 0, kFormatPDF = 1, kFormatTEX = 2 };
	enum ExportState { kExportPrepare = 0, kExportBlind = 1, kExport = 2, kExportDone = 3 };

	UIDRef fUIDRef;
	PMIID fInterfaceID = IID_IUNDEF;
	bool fAutoDelete = false;

	// Made in place (most objects are values without a database: the
	// properties of every text state).
	cdocobject(const UIDRef& ref, PMIID iid, bool autoDelete)
		: fUIDRef(ref), fInterfaceID(iid), fAutoDelete(autoDelete)
	{
		if (ref && iid != IID_IDOCUMENT)
			register_in(ref);
	}
	cdocobject(const cdocobject&) = delete;
	cdocobject& operator=(const cdocobject&) = delete;
	// Unregisters the object from its database (when it has one).
	virtual ~cdocobject()
	{
		if (fUIDRef.fDB)
			release_from_db();
	}

	PMIID get_interfaceID() const { return fInterfaceID; }
	void set_interfaceID(const PMIID& iid) { fInterfaceID = iid; }
	bool get_autodelete() const { return fAutoDelete; }
	// Appends a new (org UID, copy UID) record to li when all three are given.
	static void add_mapping(idlist* li, cdocobject* org, cdocobject* copy);

	virtual UIDRef get_uidref() const { return fUIDRef; }
	// The document of the object's database; null without a database.
	virtual cdocument* get_document() const;
	// In the base the document (through the virtual get_document).
	virtual cdocobject* get_parent() const;
	// The object that answers for iid besides the object itself; null here.
	virtual cdocobject* QueryInterface(PMIID iid);
	// The UID of the parent's reference; 0 without a parent.
	virtual UID GetRootUID() const;
	// Nothing in the base; 0.
	virtual ErrorCode write_to_string(cstring& out, Format format);
	virtual ErrorCode export_(PDF* pdf, ExportState state, bool doDraw);

private:
	// ref's database registers the object; the object's forgets it.
	void register_in(const UIDRef& ref);
	void release_from_db();
};

// obj's reference, or a copy of UIDRef::gNull for null.
UIDRef GetUIDRef(const cdocobject* obj);
// A new reference in obj's database with the next UID of that database (not
// registered until an object is built with it); the null reference when obj
// is null or has no database.
UIDRef GetNewUIDRef(cdocobject* obj);
// obj's database when its reference is valid, else null.
IDataBase* GetDataBase(cdocobject* obj);

// The object that answers for iid: obj itself for IID_IDEFAULTIID, for its own
// interface ID, for IID_ISPREAD on a master spread and for IID_ISTYLEINFO on
// a style or numbering list; otherwise obj's own QueryInterface. Null for a
// null obj.
cdocobject* QueryInterface(cdocobject* obj, PMIID iid);
// The same for the object registered under ref, provided ref is valid, its
// database belongs to a document that is open in the application's document
// list and the UID is registered; null otherwise.
cdocobject* QueryInterface(const UIDRef& ref, PMIID iid);
