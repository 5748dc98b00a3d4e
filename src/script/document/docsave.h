#pragma once
// Saving documents (docsave.cpp): save to the document's own file, save
// under a new path (always with the extension ".vezi", its folders made).
//
// Failure: 114 without document, -1 for a missing path or a folder that
// cannot be made, else the document writer's answer (-1 with an alert for
// a document that cannot be saved).

#include "base/cstring.h"
#include "sdk/uid.h"

class datapool;

namespace document {

// Writes the document (the front document for the null reference) to
// destPath; usedPath receives the path used.
ErrorCode save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath);
// The file a save-as to path writes: path's folder, its base name, ".vezi".
cstring saveas_target(const cstring& path);
ErrorCode save(const UIDRef& docRef);
ErrorCode saveas(const UIDRef& docRef, const cstring& path);

}  // namespace document

// Storing a document file in the data pool is not carried out here: 0,
// nothing read or written.
ErrorCode store_vezi(datapool pool, const UIDRef& docRef, int32 id);
