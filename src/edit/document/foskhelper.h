#pragma once
// FoskHelper: the document and frame-list helpers the shared plug-in code
// calls. Documents: create, find, open (in place or as a further copy),
// bring to front and close; the save-as, save-a-copy and preview calls of a
// user interface are refused with an error alert. Temporary files: names in
// the tmp folder of the cache folder, a run-wide counter for numbered names,
// and the clearing of the cache's temporary folders. Frame lists: foskframes.cpp.
//
// The object carries no state; callers make one on the stack. The only state
// is the counter of numbered temporary names, which lives for the run.
//
// Ownership: documents created or opened here are kept by the document
// module (docopen.h) until close_document deletes them.
// Failure: result codes 0, -1 (failure or refused), 201 (no document for the
// reference), 1116 (empty reference), 400 (no database), 1219 (no page).
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class idlist;

namespace IOpenFileCmdData {
enum OpenFlags : int32 { kOpenDefault = 0, kOpenOriginal = 1, kOpenCopy = 2 };
enum LockFlags : int32 { kUseLockFile = 0, kNotUseLockFile = 1 };
}  // namespace IOpenFileCmdData
namespace IDocFileHandler {
enum CloseCmdMode : int32 { kProcess = 0, kSchedule = 1 };
}  // namespace IDocFileHandler

using UIFlags = int32;

class FoskHelper {
public:
	// Page size of new and opened documents, in points (A4 portrait).
	static constexpr double kDefaultWidth = 595.276;
	static constexpr double kDefaultHeight = 841.89;

	// A new, untitled document: a width or height of 0 (or less without a
	// front document) takes A4; a negative one takes the front document's;
	// a margin of -1000 takes a twentieth of the width (left, right) or of
	// the height (top, bottom). Only the size, the margins and pagesPerSpread
	// count.
	UIDRef create_document(UIFlags uiFlags, const PMReal& iwidth, const PMReal& iheight, int32 ipages,
		int32 pagesPerSpread, PMReal marginLeft, PMReal marginTop, PMReal marginRight, PMReal marginBottom,
		short orientation = 0, int32 columns = 1, const PMReal& gutter = 0, int32 verticalColumns = 0,
		int32 restartPagenumbering = 0, int32 bindingDirection = 0, int32 intent = 0);
	// The open document of that file (first opened first); the empty reference.
	UIDRef isopen(const cfile& sysFile);
	// Opens sysFile, or (unless openFlags is kOpenCopy) answers the document
	// already open for it; opened tells whether this call built a document.
	// Logs "# Opening file", then "# ... done successfully" or "# ... cannot
	// open file" (no opening line with kOpenCopy). resultCode becomes 0.
	UIDRef open_document(bool& opened, const cfile& sysFile, const cstring& message = cstring(),
		bool initPlaceholders = true, bool appendToRecent = false, UIFlags uiFlags = 0,
		IOpenFileCmdData::LockFlags lockFlags = IOpenFileCmdData::kUseLockFile, ErrorCode* resultCode = nullptr,
		IOpenFileCmdData::OpenFlags openFlags = IOpenFileCmdData::kOpenDefault, bool background = false,
		bool resaveOldCSFiles = false);
	// open_document as a further, separate document.
	UIDRef open_copy(bool& opened, const cfile& sysFile, const cstring& message = cstring(),
		bool initPlaceholders = true, bool appendToRecent = false, UIFlags uiFlags = 0,
		IOpenFileCmdData::LockFlags lockFlags = IOpenFileCmdData::kUseLockFile, ErrorCode* resultCode = nullptr);
	// Makes the document the front document: -1 empty, 201 no document, 0.
	ErrorCode show_document(const UIDRef& docRef);
	// Deletes the document without saving it: 1116 empty, 201 no document, 0.
	ErrorCode close_document(const UIDRef& documentUIDRef, bool16 saveOnClose = 0, UIFlags uiFlags = 0,
		bool8 allowCancel = 0, IDocFileHandler::CloseCmdMode cmdMode = IDocFileHandler::kProcess);
	// Refused: an error alert and -1.
	ErrorCode document_saveas(const UIDRef& documentUIDRef, const cfile& sysFile, UIFlags uiFlags = 0);
	ErrorCode document_saveacopy(const UIDRef& documentUIDRef, const cfile& sysFile, UIFlags uiFlags = 0);
	ErrorCode preview_frames(cfile& cfi, int size, const UIDList& in_itemList, int32 fmt, bool filterFrames,
		int32 quality, double resolution, bool createTmpFile);

	// The full path "$CACHE/tmp/_davivod_" + (the next number with autoCount,
	// else part) + "." + ext; the tmp folder is made. Part and ext cannot
	// leave the tmp folder: path delimiters in them become "_".
	cstring tmpfilename(const char* ext, bool autoCount, const cstring& part = cstring());
	// Reserves such a name: whatever stands there is removed (a link only
	// as a link, never what it points to), fi becomes the file; 0, or -1
	// (fi untouched) when the folder of the name is missing.
	ErrorCode tmpfile(cfile& fi, const char* ext, bool autoCount, const cstring& part = cstring());
	// Deletes "$CACHE/vezi_tmp", "$CACHE/BuildTrace" and "$CACHE/tmp" (each
	// logged); always 0.
	ErrorCode delete_xcache_tmp_files();

	// --- frame lists (foskframes.cpp) ---
	// No selection in this program: an error alert, an empty list, -1.
	ErrorCode get_selected_frames(UIDList& frames);
	// The items directly on the document's pages, page by page in child
	// order (never the pasteboard); -1 (frames untouched) without document.
	ErrorCode get_all_frames(const UIDRef& docRef, UIDList& frames, bool16 includePasteboard = 0);
	// The items directly on one page, with collectSubframes also those inside
	// groups; 1116 empty reference, 1219 no page.
	ErrorCode get_page_frames(const UIDRef& docRef, const UIDRef& pageRef, UIDList& frames, bool collectSubframes);
	// Copies onto the first page of another document (front layer, at
	// iLeftTop): 0 for no frames, 1116, 201, 1219, else the copy's result.
	ErrorCode copy_frames(const UIDList& frames, const UIDRef& destinationDocumentUIDRef, UIDList& resultFrames,
		bool reconnectFloatings, const PMPoint& iLeftTop);
	// Copies onto page pageNum (1-based) of the frames' document (or of
	// hierarchyUIDRef's): 0 for no frames, 400 no database, 201 no
	// document, 1219 no page, else the copy's result; on 0 inserted gets a
	// new list of the copies (the caller's).
	ErrorCode copy_frames(const UIDList& frames, int32 pageNum, const cstring& layer_name, const PMPoint& position,
		bool doSelect, UIDList*& inserted, bool forInline = false, const UIDRef& hierarchyUIDRef = UIDRef(),
		bool useHierarchyFoPage = false, const UIDRef& pageRefForMoves = UIDRef());
	// The frames whose placeholder tag does not mark them built (usage 1),
	// last first; all frames in order when none is left.
	UIDList filter_visibles(const UIDList& frames);
	// Threads among the copies dest the text links the sources org have
	// among themselves; always 0.
	ErrorCode relink_frames(const UIDList& org, const UIDList& dest, bool alreadySorted);
	// The frame a frame's text continues in: none in this program (the
	// copies get their chains from the item copy itself).
	UIDRef get_linked_frame(const UIDRef& frameRef, int32& fromPos, int32& toPos);
	// Stable sorts: top then left (1e-8 tolerant); by UID; copies by the
	// UIDs of their sources in mappings (l1 source, l2 copy; unmapped first).
	void sort_frames(UIDList& list);
	void sort_frames_by_uid(UIDList& list);
	void sort_frames_by_mapping(UIDList& list, idlist* mappings);
	// After org_frames were copied (mappings: source l1, copy l2), the copies
	// of each group's members form a new group, and with newFrames the
	// copies' text links are threaded again. 0 only for no org_frames,
	// otherwise -1 (callers do not use it).
	ErrorCode reconstruct_vomra_data(const UIDList& org_frames, const UIDRef& docRef, idlist* mappings,
		const UIDList& newFrames, bool withStoredUIDs);
};

// The frame's inner-stroke bounds in pasteboard coordinates; zeros for an
// empty reference.
PMRect_ GetFrameRect(const UIDRef& frameRef, bool pasteBoardRel = true);
