#pragma once
// The metadata archive that travels with a document to the publishing
// server: the XML reports of the document (spreads, product groups,
// placeholders, placed products, notes), a manifest listing every file,
// written into a working folder beside the archive and zipped into it.
//
// The working folder is the archive's path without its last extension
// ("<path>.meta" for a name without one). Only the files this run writes and
// the leftovers of an earlier run that the archive would hold are removed
// from it; the folder itself only when this run made it. The archive is
// zipped under a temporary name and renamed over an existing one only when
// complete, so a failed build keeps the old archive.
//
// Ownership: nothing survives a call.
//
// Failure: -1 when the stored statements of an XML-based pool cannot be
// queried (nothing written); -43 for a report path that is a folder; the
// error number of a write; the zip's answer. Production stops at the first
// failing file: files written so far stay, no manifest, no archive.
//
// Threads: main thread only.

#include "base/cfile.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"

namespace publication {

// The stored statements of the data pool: the batch options (135) and the
// report types (136) of metadata archives.
constexpr int32 kMetadataOptionsStatement = 135;
constexpr int32 kMetadataTypesStatement = 136;

// Builds the archive of the document at dest. type 7: the report types the
// pool's types statement answers (the standard set when it answers none);
// 8: only the manifest; 9 and any other: the standard set.
ErrorCode create_metadata_zip(const UIDRef& docRef, const cstring& options, cfile& dest, long type,
	bool deleteIntermediateFiles, bool zipResult);

}  // namespace publication

namespace publication {
// The script rows "dovant::create_metadata" and "dovant::upload_metadata".
extern const script::rowtable kMetadataRows;
}  // namespace publication

namespace batch {
// Hands the archive writer to the documents service and the metadata step
// to the PDF export of documents.
void install_metadata();
}  // namespace batch
