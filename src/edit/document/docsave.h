#pragma once
// Saving documents (docsave.cpp): save to the document's own file, save
// under a new path (always with the extension ".vezi", its folders made).
//
// Failure: 114 without document, -1 for a missing path or a folder that
// cannot be made, else the document writer's answer (-1 with an alert for
// a document that cannot be saved).

#include "base/cfile.h"
#include "base/cstring.h"
#include "base/order.h"
#include "sdk/uid.h"

class database;
class datapool;
class PMRect_;

namespace document {

// Writes the document (the front document for the null reference) to
// destPath; usedPath receives the path used.
ErrorCode save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath);
// The file a save-as to path writes: path's folder, its base name, ".vezi".
cstring saveas_target(const cstring& path);
ErrorCode save(const UIDRef& docRef);
ErrorCode saveas(const UIDRef& docRef, const cstring& path);

}  // namespace document

// docsave: closes a document and then stores the document's file in the
// current data pool under a record id: in a database pool the file goes
// into one column of one table (update TABLE set COLUMN = ? where ID = ?,
// content and id bound; table and column must be plain names of letters,
// digits, "_" and "."), in a publishing-server pool it is uploaded under
// the server path idpath (without its first character). ID 0 stores
// nothing.
//
// Lifecycle: closedoc() registers afterclose as an internal document action
// and deletes the document; afterclose, run for the after-close signal,
// logs and stores the file and then frees the docsave (it must have been
// made with new). A docsave deleted before that takes its action back.
//
// Failure: a failed store (or a table or column that is no plain name)
// sets errcode to -1; nothing is shown.
class docsave : public service {
public:
	ErrorCode errcode = 0;
	UIDRef docRef;
	int32 ID = 0;
	cfile fi;
	bool deleteFi = false;
	cstring table;
	cstring attr;
	cstring idpath;

	docsave(const UIDRef& doc, int32 id, const cfile& file, bool deleteFile, const cstring& table,
		const cstring& attr, const cstring& idpath);
	docsave(const UIDRef& doc, const cfile& file, bool deleteFile);
	docsave(const docsave&) = delete;
	docsave& operator=(const docsave&) = delete;
	// Takes back a registered action; deletes fi when deleteFi is set and
	// fi is a file.
	~docsave();

	// Forgets the document's reference, registers afterclose and deletes
	// the document: 1. The docsave may be freed when this returns.
	SInt32 closedoc();
	// Run as a document action: data points to the signal's service id. For
	// the after-close signal: logs the closed file, stores it (ID > 0), then
	// frees this docsave and answers 2. Any other signal: 0.
	SInt32 afterclose(void* doc, void* data);

	// Whether name may stand as a table or column name: not empty, letters,
	// digits, "_" and "." only.
	static bool plain_name(const cstring& name);

private:
	bool fRegistered = false;
	ErrorCode store();
};

// Destroys and frees the docsave given as an untyped pointer: 0.
int32 delete_docsaver(void* saver);

// Storing a document file in the data pool is not carried out here: 0,
// nothing read or written.
ErrorCode store_vezi(datapool pool, const UIDRef& docRef, int32 id);

namespace document {

// Storing page items as a template or snippet is not carried out here: the
// error alert "Do NOT use store_macro in vomra_pdf." and -1; nothing read
// or written.
ErrorCode store_macro(datapool pool, const cstring& attr, const cstring& table, int32 ID, const cstring& prv,
	int32 prv_size, const cstring& left, const cstring& top, const cstring& right, const cstring& bottom, int32& type,
	UIDList* iiframes, const UIDRef& ruleRef, int32 iformatID, bool resetPlaceholders);
ErrorCode store_macro(database* dbc, const cstring& stmt, int32 ID, int32 prv_size, int32& type, UIDList* iiframes,
	const UIDRef& ruleRef, int32 iformatID, bool resetPlaceholders);
// The same alert and -1; the outputs are left as they are.
ErrorCode store_items(datapool ipool, const cstring& dbcmd, int32 ID, int32 previewSize, cfile& indd, cfile& gif,
	PMRect_& bbox, int32& type, UIDList* iiframes, int32& hasMagnets, const UIDRef& ruleRef, int32 iformatID,
	bool resetPlaceholders);
// Updating, exporting and importing stored page items are not carried out
// either: -1, nothing read or written; export_pageitem shows the error alert
// "Do NOT use document::export_pageitem in vomra_pdf." first.
ErrorCode update_pageitem(datapool pool, const cstring& attr, const cstring& table, int32 ID);
ErrorCode export_pageitem(datapool pool, const cstring& attr, const cstring& table, int32 ID, int32 iformatID,
	const cstring& folder);
ErrorCode import_pageitems(datapool pool, const cstring& attr, const cstring& table, const cstring& folder);

}  // namespace document
