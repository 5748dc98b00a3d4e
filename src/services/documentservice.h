#pragma once
// Document-level services of the data panel: the element list of a document,
// recognising and exporting vezi files, the document ids of the publishing
// server and the batch calls, opening and closing document files for the
// metadata and check-in code, the metadata archive, the destination folders
// of URL-linked images, the asset download, and the document-watch state of
// the synchronisation service. IDataPanelServiceUtils
// (services/datapanelservice.h) inherits these members.
//
// get_elements builds the element list through the builder the batch layer
// installs (without one: -1 and no tree). export_vezi writes the element
// list through the document writer (the old file stays on failure).
//
// Failure codes: 201 (no document), 114 (no document for the API id), -1
// (null document, no tree), the file and save codes passed through.
//
// Threads: main thread only; the watch state is process-wide.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "services/syncservice.h"

class cxmltree;
class XMLNode;

class DataPanelDocumentServices {
public:
	enum : ErrorCode { kNoVeziWriterErr = -1199 };

	// The element list of the document (idocRef, else the front document)
	// for scope (0 document, 1 spread, 2 page, 3 product group, 4 element)
	// and parentID (spread or page index, group id, element UID): 0 and a
	// new tree over its root that the caller deletes (null when the list
	// could not be made); 201 without document; -1 for a scope or target not
	// found or without builder, out_tree null then.
	static ErrorCode get_elements(cxmltree*& out_tree, const UIDRef& idocRef, int32 scope, int32 parentID,
		const cstring& options);
	typedef ErrorCode (*element_list_builder)(XMLNode*& root, const UIDRef& docRef, int32 scope, int32 parentID,
		const cstring& options);
	static void set_element_list_builder(element_list_builder builder);
	static element_list_builder get_element_list_builder();
	// Whether the file's content begins with "<vkt:elementlist" (at byte 0:
	// a file starting with an XML header does not count). -1 when fi is no
	// file; 0 otherwise (also when it cannot be read; isVEZI false then).
	static ErrorCode is_vezi(cfile& fi, bool& isVEZI);
	// The document as `vezi` to path (missing folders made), placeholder
	// texts in their safe form; -1 for the null reference, a reference that
	// is no document or no installed writer, else the writer's answer.
	static ErrorCode export_vezi(const UIDRef& docRef, const cstring& path);
	// The document's XML attribute "documentId"; "" for none.
	static cstring get_document_id(const UIDRef& docRef);
	// The run's --docid when set (the document is not looked at); else the
	// "documentId" attribute of docRef or the front document; 114 without.
	static ErrorCode get_api_document_id(cstring& result, const UIDRef& docRef);
	// Opens the document file (an open document of it is answered again)
	// as the front document; the null reference when it cannot be opened.
	static UIDRef openfile(const cstring& path, const PMReal& xScaleFactor = PMReal(1.0),
		const PMReal& yScaleFactor = PMReal(1.0));
	// Closes the open document of the file (its full path): 201 when none
	// is open, else as the reference form.
	static ErrorCode closefile(const cstring& path, bool saveOnClose, bool allowCancel = false,
		bool deleteAfter = false);
	// -1 for no document. With saveOnClose the document is first saved as
	// vezi under its own name (a failed save answers its code and leaves the
	// document open). Documents opened through openfile (or the script
	// document functions) are deleted: 0; another owner's document is left
	// open: -1.
	static ErrorCode closefile(const UIDRef& docRef, bool saveOnClose, bool allowCancel = false,
		bool deleteAfter = false);

	// The metadata archive of a document (reports, manifest), built by the
	// writer the batch layer installs, with intermediate files deleted and
	// zipping on; without a writer kNoMetadataArchiveErr, nothing written.
	enum : ErrorCode { kNoMetadataArchiveErr = -1199 };
	static ErrorCode create_doc_metadata(const UIDRef& docRef, const cstring& options, cfile destFile, int32 type);
	typedef ErrorCode (*metadata_writer)(const UIDRef& docRef, const cstring& options, cfile& dest, long type,
		bool deleteIntermediateFiles, bool zipResult);
	static void set_metadata_writer(metadata_writer writer);
	static metadata_writer get_metadata_writer();

	// Fetches an asset of the asset store into destPath (and destString);
	// receivedBytes: the length of the answer. Codes of script::fetch_asset
	// (script/runtime/assets.h).
	static OSStatus_ aem_get_asset(const cstring& iurl, const cstring& user, const cstring& password,
		const cstring& iasset, const cstring& destPath, cstring& destString, size_t& receivedBytes);
};
