#pragma once
// Opening and creating documents: the implementation functions behind the
// rows document::open, open_copy and create (docopen.cpp).
//
// Failure: the null reference (no file, a folder, an unreadable file);
// open(UIDRef) answers 1116 for the null reference and 201 for a reference
// that names no open document.

#include <memory>

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class cdocument;
class database;

namespace document {

// The file an open reads: an ".indd" path (any case) names the ".vezi" file
// of the same folder and base name; other paths stay.
cstring open_path(const cstring& ipath);
// Opens the document file (the path as passed must exist and be a file);
// an open document of that file is answered again unless openCopy. With
// visible the document becomes the front document.
UIDRef open(const cstring& ipath, int32 visible, bool openCopy, bool* wasOpen);
// Makes an open document the front document.
ErrorCode open(const UIDRef& docRef, int32 visible);
// A new empty document "Untitled <n>" (not the front document); margins
// with left and top -1 become 36 points on every side.
UIDRef create(PMReal iwidth, PMReal iheight, int32 pagesPerSpread, PMRect_ margins);
// A document stored in the column attr of the record ID of table: the
// column of every row found is written into path (its folders made), or into
// a new temporary ".vezi" file of the cache folder for an empty path, and the
// file is opened as the front document. attr and table must be plain names
// (letters, digits, "_" and "."): names cannot be bound, so nothing else
// reaches the statement. The null reference without connection, for other
// names, without a row, for a file that cannot be written or a document that
// cannot be read (its file is removed then).
UIDRef load(database* dbc, const cstring& attr, const cstring& table, int32 ID, const cstring& path);
// Deletes a document built here (after its close).
void release_document(cdocument* doc);
// Whether doc was built here (release_document deletes it); documents of
// other owners, such as the driver's input document, are not.
bool is_kept(const cdocument* doc);
// Keeps a new document until release_document; its reference.
UIDRef keep(std::unique_ptr<cdocument> doc);
// A new document read from the file at fullPath (A4, margins 36, two pages
// per spread; the file's settings replace these), kept here; the null
// reference, with nothing left behind, when the file cannot be read.
UIDRef read_new(const cstring& fullPath);

}  // namespace document
