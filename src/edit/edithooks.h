#pragma once
// edit::hooks: what the operations on documents need of the layers above
// them (HTML conversion, the placeholder loader, the file import of images
// and its placement codes, URL images, the frames of in-text tags, the tag
// filter of element lists, the link states of URL frames, the frame-info
// store, the master items' placeholders, the records of link lists, the
// notes of PDF files, the placeholders and page templates of the frames of
// in-text tags).
// The driver hands them down in one piece at start-up (driver/startup.h).
//
// Every member may be empty; an empty member keeps the fallback written
// beside it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any script runs.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/datapool.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ctextmodel;
class clipinfo;
class PMRect_;
class IDataLinkDataTagTextAttr;
class cxml;

namespace edit {

// The frame-info store of the services layer (records of built frames kept
// in the data pool). Empty: writing, deleting and restoring answer -1, and no
// frame has a record (-1).
struct frameinfo_services {
	// Stores (write), deletes (remove) the records of the frames under the
	// search flags, document type and conflict behaviour, or deletes every
	// record of the document (remove_document): the store's result.
	ErrorCode (*write)(const UIDRef& docRef, const UIDList& frames, uint32 searchFlags, uint32 documentType,
		uint32 conflict) = nullptr;
	ErrorCode (*remove)(const UIDRef& docRef, UIDList& frames, uint32 searchFlags, uint32 documentType,
		uint32 conflict) = nullptr;
	ErrorCode (*remove_document)(const UIDRef& docRef) = nullptr;
	// Loads the frames' stored records and puts the properties of the
	// property flags back onto the frames: the store's result.
	ErrorCode (*restore)(const UIDRef& docRef, const UIDList& frames, uint32 propertyFlags, uint32 searchFlags,
		uint32 documentType, uint32 conflict) = nullptr;
	// The frame type ("graphic", "text" or "undefined") and record id of
	// the frame's record; -1 (outputs untouched) when it has none.
	ErrorCode (*frame_record)(const UIDRef& docRef, const UIDRef& frame, cstring& frameType, idtype& recordId) =
		nullptr;
};

struct hooks {
	// HTML (UTF-8) to tagged text beginning with "%!TT"; unescapeMode is the
	// CSS unescape mode (-1 any, 0 hex, 1 slash). Empty: text insertion
	// leaves the text as it is.
	int (*html_converter)(const cstring& html, cstring& tagged, int unescapeMode) = nullptr;
	// Loads the placeholders of [pos, pos + len) of story (current: the
	// placeholder being set, may be null). Empty: nothing is loaded.
	ErrorCode (*placeholder_loader)(ctextmodel* story, int32 pos, int32 len, IDataLinkDataTagTextAttr* current) =
		nullptr;
	// Imports a local image file into a frame. Empty: the item layer's own
	// image placement places it.
	ErrorCode (*image_importer)(const UIDRef& frame, const cstring& fullpath, int32 align, float size,
		const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32 pdfPage, int32 pdfCropto,
		int32 flags) = nullptr;
	// Links a URL image into a frame. Empty: -43 (nothing downloaded).
	ErrorCode (*url_linker)(const UIDRef& frame, const cstring& url, int32 align, float size) = nullptr;
	// Applies a placement code and size to the image already in a frame, the
	// image scale capped at maxScale, through the file import. Empty: the
	// item layer's own scaling and alignment (maxScale ignored).
	ErrorCode (*content_placer)(const UIDRef& frameRef, int32 align, float size, float maxScale) = nullptr;
	// Reads the in-text tags of [pos, pos + len) of story that have no frame
	// yet and makes their frames (the script's frame placement). Empty: the
	// tags stay without frames.
	void (*inline_creator)(ctextmodel* story, int32 pos, int32 len) = nullptr;
	// Removes the tags the element list does not support from a story's
	// tagged text, in place; forVEZI for the text of a saved document.
	// Empty: the text keeps every tag.
	void (*tag_filter)(cstring& text, bool forVEZI) = nullptr;
	// The link states of URL frames (states gets one per frame) and their
	// update from the links. Empty: 1295 (no link state) for URL frames.
	void (*url_check)(const UIDList& frames, int32 flags, std::vector<int32>& states) = nullptr;
	ErrorCode (*url_update)(const UIDList& frames, int32 flags) = nullptr;
	frameinfo_services frameinfo;
	// Overrides the master items of page pageNumber (negative: of all pages)
	// of the front document onto their pages and loads their placeholders
	// (classID 0: every class). Empty: every master item is overridden, no
	// placeholder is loaded.
	ErrorCode (*masteritems_loader)(int32 classID, int32 pageNumber) = nullptr;
	// The record ids of the links of a script link list (the object a script
	// holds as kLinklist), in list order. Empty: the list yields no record.
	void (*linklist_records)(void* list, std::vector<idtype>& records) = nullptr;
	// The HTML of a PDF note's rich text to tagged text: 0 with the tagged
	// text, else non-zero. Empty: a rich text gives its plain text only.
	int (*rich_text_converter)(const cstring& html, cstring& tagged) = nullptr;
	// Completes a parsed notes XML tree for the document before its notes
	// are read (0, else the answer the notes import gives). Empty: the tree
	// is read as it is (0).
	ErrorCode (*notes_repair)(const UIDRef& docRef, cxml* tree, uint32 flags) = nullptr;
	// The placeholders of the frames of in-text tags, through the
	// placeholder services. Empty: the frames keep what their tag holds (0),
	// no sub-frames (null), nothing written (0).
	struct tag_frames {
		// The frame placeholder of one frame with the image placement of the
		// tag (frame becomes the null reference when its load removed it).
		ErrorCode (*load_frame)(UIDRef& frame, int32 imagePos, float imageSize, bool overridePos, bool overrideSize,
			const PMRect_& cellFrame, clipinfo* clip) = nullptr;
		// Gives a frame's tag the definition of a frame placeholder of the
		// data pool and the record id.
		ErrorCode (*define_tag)(IDataLinkDataTagTextAttr* tag, int32 placeholderID, const idtype& id) = nullptr;
		// sub_frames: a new list (the caller's) of the frames and their
		// sub-frames (tagged ones only with taggedOnly), no groups;
		// clean_frames: the list without the frames another one holds;
		// set_record: the record id of class classID into the frames' text
		// placeholders and then their frame tags (the frame tags' answer);
		// change_frame_tags / change_text_tags: the text value of slot into
		// the frame tags / the text placeholders of the frames.
		UIDList* (*sub_frames)(UIDList* frames, bool taggedOnly) = nullptr;
		void (*clean_frames)(UIDList& frames) = nullptr;
		ErrorCode (*set_record)(const idtype& id, int32 classID, UIDList* frames) = nullptr;
		ErrorCode (*change_frame_tags)(int slot, const cstring& value, UIDList* frames) = nullptr;
		ErrorCode (*change_text_tags)(int slot, const cstring& value, UIDList* frames) = nullptr;
	} frames;
	// Places the page template of an in-text tag (the template placement of
	// the script folder, which runs the template's page-item scripts;
	// arguments as document::insert_macro). Empty: nothing is placed (-1).
	ErrorCode (*template_placer)(UIDList*& inserted_frames, datapool pool, const cstring& attr,
		const cstring& table, int32 ID, const idtype& objID, const PMPoint& in_position, int32 page,
		const cstring& layer, const UIDRef& originPage, bool checkPageType, bool execScript, bool autoLoad,
		int32 classID, uint32 flags, int32 orgTemplate, const UIDRef& callerFrame, bool tableIsPath) = nullptr;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace edit
