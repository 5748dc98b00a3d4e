#pragma once
// The documents the operations act on: the front rule (which document a
// reference names), the identity of a document (name, path, folder) and the
// registry of open documents. The script rows over them (the query rule,
// the identity, display-name and command-sequence rows) are in
// script/document/docscript_rows.h.
//
// Failure: integer codes (-1 not supported); names are empty without
// document.

#include "base/clist.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "sdk/uid.h"

class cdocument;

namespace document {

// The front rule: the document docRef names (the run's document when docRef
// is null), the front document when that reference is the null reference or
// names no document; null for no reference at all or no document.
cdocument* front(const UIDRef* docRef);
// The document ref names when its database is that of an open document
// (a closed document's database is gone); null otherwise.
cdocument* doc_of(const UIDRef& ref);
// Names of a document (front rule); empty without document.
cstring name(const UIDRef* docRef);
cstring path(const UIDRef* docRef);
cstring pathX(const UIDRef* docRef);
cstring folder(const UIDRef* docRef);
cstring folderX(const UIDRef* docRef);
// The product name.
cstring plugin();
// Not supported: an alert once per run; always -1.
ErrorCode set_display_name(const UIDRef* docRef, const cstring& name);

// A registered document of the module's registry.
struct open_doc {
	UIDRef docRef;
	cstring path;          // the document's file path, or a label
	int32 counter = 1;     // lookups that found the record, 1 when made
	datetime start = datetime::now();
	int32 type = 0;
	bool watch_off = false;
	bool saveOnClose = false;
	bool docOnly = false;  // made from a document alone
};
// The registry: records in registration order, owned by their registering
// callers (cleared without deleting at exit). Nothing registers yet.
class open_docs : public typedlist<open_doc> {
};
open_docs& docrefs();
// The first record whose path is the file's full path (its counter raised);
// the null reference for an empty path or none.
UIDRef find_open(const cstring& file);

}  // namespace document
