#pragma once
// Frame lists of documents and the operations around them (the rows in
// script/document/docframes_rows.cpp): the frames of a document under a kind
// and a page filter, the distinct group ids of a document, the page of a
// frame, the label order of frames, and the calls of the frame-info store,
// whose records the services layer keeps (edit::hooks frameinfo).

#include "base/typedlists.h"
#include "sdk/uid.h"

namespace document {

// The document's frames, sub-frames of groups included, in page order: kind
// 1 text frames only, 2 graphic frames only, other values all; page -2
// every page and the pasteboard, else only frames whose owner page is page n
// (1-based) and that touch it (a frame wholly beside it lies on the
// pasteboard). placeholders, when given, is a script link list (the object
// a script holds as a link list): only frames whose placeholder tag has the
// record id of one of its links are kept. -1 when docRef names no document,
// else 0.
ErrorCode get_frames(const UIDRef& docRef, UIDList& frames, int32 frameType, int32 page,
	void* placeholders = nullptr);
// The distinct non-zero group ids of the document's frames, ascending; a new
// list (the caller's), null when docRef names no document.
LongintList* get_vomragroups(const UIDRef& docRef);
// The number (1-based) of the page a frame lies on; 0 when it lies on none
// or wholly beside its page (on the pasteboard), and for no page item.
int32 frame_page(const UIDRef& frameRef);
// Label order of frames: true when a goes before b. Frames of one document
// go by the index of their pages' spreads (a frame without page counts as
// the null page), others by their smart-item labels; false for a null
// reference or UID 0 on either side.
bool sort_by_kennung(const UIDRef& a, const UIDRef& b);

// The frame-info store (edit::hooks frameinfo; -1 without it, else the
// store's answer): the records of the frames written or deleted under the
// search flags, document type and conflict behaviour, every record of the
// document deleted, or the stored records put back onto the frames for the
// property flags.
ErrorCode write_frame_infos(const UIDRef& docRef, const UIDList& frames, uint32 searchFlags, uint32 documentType,
	uint32 conflict);
ErrorCode remove_frame_infos(const UIDRef& docRef, UIDList& frames, uint32 searchFlags, uint32 documentType,
	uint32 conflict);
ErrorCode remove_document_frame_infos(const UIDRef& docRef);
ErrorCode restore_frame_infos(const UIDRef& docRef, const UIDList& frames, uint32 propertyFlags, uint32 searchFlags,
	uint32 documentType, uint32 conflict);

}  // namespace document
