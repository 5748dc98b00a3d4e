#pragma once
// edit::hooks: what the operations on documents need of the layers above
// them (HTML conversion, the placeholder loader, the file import of images
// and its placement codes, URL images, the frames of in-text tags, the tag filter of element lists).
// The driver hands them down in one piece at start-up (driver/startup.h).
//
// Every member may be empty; an empty member keeps the fallback written
// beside it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any script runs.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ctextmodel;
class clipinfo;
class PMRect_;
class IDataLinkDataTagTextAttr;

namespace edit {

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
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace edit
