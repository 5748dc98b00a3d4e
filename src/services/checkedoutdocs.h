#pragma once
// The list of documents checked out of the publishing server: for each local
// document file the server's document id, the connection it was checked out
// over, the open document bound to it and a copy of its documents-list entry.
//
// XML form of one entry (toXml writes it, create reads it back):
//   <document id="_<documentID>" path="..." date="YYYY-MM-DDTHH:MM:SS">
//     <connection id="<connectID>"/>
//     <obj id1=".." id2=".." id3=".." stringid="_<string id>" name=".." ...
//          docType="unknown|inDesign|vezi"/>
//   </document>
// The two ids carry one leading underscore, which the reader strips (once), so
// an id that itself begins with "_" comes back unchanged. Texts are read as
// written, whatever they look like; integers must be integers.
//
// Paths are compared by the path rule: folder and file name without its last
// extension, so "x.indd" and "x.vezi" in one folder name one entry.
//
// Every add or update does nothing (null) while
// SQLObject::hasCheckinCheckout is false; removals are not gated.
//
// Ownership: an entry owns its entry object (obj); the lists hold entry
// pointers and delete them only when cleared with true (or in a removal).
// The one cursor of a list is shared by all its operations: a walk with
// first/next must not call a lookup of the same list inside it.
//
// Threads: main thread only.

#include "base/cfile.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "sdk/uid.h"

class SQLObject;
class XMLNode;

class checkedout_doc {
public:
	// obj is copied (null: none); checkoutdate is now.
	checkedout_doc(const UIDRef& docRef, const cstring& documentID, const cstring& connectID, const cstring& path,
		SQLObject* obj);
	~checkedout_doc();
	checkedout_doc(const checkedout_doc&) = delete;
	checkedout_doc& operator=(const checkedout_doc&) = delete;

	// A new "document" element; the caller owns it.
	XMLNode* toXml();
	// A new entry read from a "document" element (its name is not checked);
	// null when a required value is missing or of the wrong kind.
	static checkedout_doc* create(XMLNode* element);
	// The service has checked its connection and this entry belongs to it.
	bool serviceIsOnline() const;
	// Replaces the entry object by a copy of o (null: none).
	void set_obj(SQLObject* o);

	UIDRef docRef;
	cstring path;
	cstring connectID;
	cstring documentID;
	SQLObject* obj = nullptr;  // owned
	datetime checkoutdate;
};

class checkedout_docs_ : public typedlist<checkedout_doc> {};

class checkedout_docs : public checkedout_docs_ {
public:
	checkedout_doc* find(const UIDRef& docRef);
	checkedout_doc* find(const cstring& path);
	checkedout_doc* find(const cstring& path, const cstring& connectID);
	checkedout_doc* find(SQLObject* obj);
	checkedout_doc* find(const idtype& id);
	checkedout_doc* find_by_id(const cstring& documentID);
	// Takes the entry out without deleting it; the caller owns it.
	checkedout_doc* remove_by_id(const cstring& documentID);

	checkedout_doc* addOrUpdate(const cstring& documentID, const cstring& connectID, cfile& file);
	checkedout_doc* addOrUpdate(cfile& file, SQLObject* obj);
	checkedout_doc* addOrUpdate(const UIDRef& docRef);
	checkedout_doc* addOrUpdate(const UIDRef& docRef, SQLObject* obj);

	void remove(const cstring& documentID, const cstring& connectID, cfile& file);
	void remove(const UIDRef& docRef);
	void remove(SQLObject* obj);

	// Stable, by connectID as byte strings.
	void sortByConnectionID();

	// The path rule of the lookups.
	static bool same_path(const cstring& a, const cstring& b);

private:
	void drop(checkedout_doc* d);
};
