#pragma once
// FrameInfoHandler: the service of the frame-info records (FrameInfos,
// services/frameinfos.h). It reads the record of a frame from the frame, its
// placeholder tag and its document, and writes and deletes records in the
// current data pool:
//  - a database connection: the table vomra_frameinfo, one row per record
//    (id, a key the database assigns, and the 62 columns of the record);
//    every value is bound, none is written into the statement text;
//  - the publishing server of the newer generation (subtype above 3): one
//    upload per call, the server matches the records itself;
//  - an XML data folder (or an older server): the data file frameinfo.xml,
//    a layoutInfo list of frameInfo elements each with an id (the template
//    entry has id 0). The file is loaded once per call, matched through an
//    index built once per call, and written back once through the safe-write
//    helper; an existing file that does not load is left alone.
//
// Search flags (FrameInfos::frameSearchFlags) choose the fields a stored
// record must share with the frame's record; kUseScriptTags takes part only
// when records are loaded.
//
// All members are static; main thread only. Results: 0 success, -1 failure,
// other codes as each member says. Log lines go to the main log (wlog).

#include <set>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "services/frameinfos.h"

class FrameInfoHandler {
public:
	// "frameinfo.xml", the data file of an XML folder.
	static const cstring kFileName;
	// The text a new data file starts with: the layoutInfo list with the
	// empty template entry (id 0), tab-indented, no prolog.
	static const cstring kFrameInfoXML;

	// Fills infos from the frame of the document; fields it cannot learn
	// keep the caller's values. Assortment, country, language and well come
	// from the placeholder's load statement on a publishing server of the
	// newer generation, unless supressDozUdidavParameters. -1 (without a
	// message) when the document, the page item or its placeholder tag is
	// missing.
	static ErrorCode getFrameInfo(const UIDRef& docRef, const UIDRef& frameRef, FrameInfos& infos,
		bool16 supressDozUdidavParameters);
	// The document's file name, its folder (forward slashes) and its
	// documentId root attribute; -1 (all empty) without document.
	static ErrorCode getDocumentInfo(const UIDRef& docRef, cstring& documentName, cstring& documentPath,
		cstring& publicationPlannerDocumentId);
	// The words of the set flags joined by "+"; always 0.
	static ErrorCode getFrameSearchFlagsString(int32 frameSearchFlags, cstring& resultString);
	// Adds the server tokens of every record (template id, label, record
	// string ids, placeholder id; texts unescaped); always 0.
	static ErrorCode getDozUdidavFrameTokens(const UIDRef& docRef, int32 frameSearchFlags,
		const std::vector<FrameInfos>& frameInfos, std::set<cstring>& resultTokens);

	// Stores the records of the frames: an update of the matching stored
	// record, else a new one. 0 when the call ran to its end; -1 without a
	// data pool, or when the data file or the upload failed; 401 when the
	// data file's ids cannot be read; the file error of a new data file.
	static ErrorCode writeFrameInfo(const UIDRef& docRef, const UIDList& frames, uint32 frameSearchFlags,
		uint32 documentType, uint32 conflictBehavior);
	// Deletes the stored records matching the frames' records. 0 after a
	// deletion and when no frame had a record; -1 without data pool, when
	// the data file or the request failed or nothing was deleted; 401 when
	// a delete statement failed.
	static ErrorCode deleteFrameInfo(const UIDRef& docRef, UIDList& frames, uint32 frameSearchFlags,
		uint32 documentType, uint32 conflictBehavior);
	// Deletes every stored record of the document. 0, -1 or 401 as above.
	static ErrorCode deleteFrameInfo(const UIDRef& docRef);

	// Appends one entry per frame (in frame order, up to the first frame
	// whose record cannot be read): the stored record that matches the
	// frame's record, or an invalid entry when none or (with kThrowError)
	// several match. Records of any document match. 0 when loading ran; -1
	// without a data pool or when the server's answer cannot be fetched.
	static ErrorCode loadFrameInfo(const UIDRef& docRef, const UIDList& frames, std::vector<FrameInfos>& infoList,
		uint32 frameSearchFlags, uint32 documentType, uint32 conflictBehavior);
	// Loads the frames' records and applies them: the result of
	// applyFrameInfo, -1 when loading failed or found no entry.
	static ErrorCode restoreFrameInfo(const UIDRef& docRef, const UIDList& frames, uint32 propertyFlags,
		uint32 frameSearchFlags, uint32 documentType, uint32 conflictBehavior);
	// Puts the properties the flags choose (FrameInfos::propertyFlags) from
	// record k back onto frame k. -1 (nothing changed) when the counts
	// differ; else 0. Invalid records are skipped with a log line; a frame
	// without placeholder tag ends the work; relative positions need the
	// frame's product group and are skipped (with a log line) without one.
	static ErrorCode applyFrameInfo(const UIDRef& docRef, const UIDList& frames, std::vector<FrameInfos>& infoList,
		int32 propertyFlags);
};

// The pieces the three stores share.
namespace frameinfo_store {

// One condition of a search: a field of the record that a stored record
// must share, as a number or a text.
struct term {
	const char* column;
	bool number;
	int32 n;
	cstring s;
};
// The conditions of the set flags in flag order (kUseScriptTags gives none).
std::vector<term> search_terms(const FrameInfos& r, uint32 frameSearchFlags);
// The earliest date against which stored dates are compared (14 January
// 1961, 00:00:00).
datetime earliest_date();

}  // namespace frameinfo_store
