#pragma once
// items::hooks: what the page items (placed images and their metadata) need
// of the layers above them: the PostScript converter, the external metadata
// reader, the document's XML structure told of a placed file, the language
// registry's texts for the metadata, and what placeholder tags ask of
// frames, data pools and stories. The driver hands them down in
// one piece at start-up (driver/startup.h).
//
// Every member may be empty; an empty member keeps the fallback written
// beside it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any item is placed or drawn.

#include <functional>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class IDataLinkDataTagTextAttr;

namespace items {

struct hooks {
	// Converts the PostScript file src into the PDF file dst; 0 on success.
	// Empty: PostScript files are not converted.
	std::function<int32(const cstring& src, const cstring& dst)> ps2pdf;
	// The external metadata reader: fills keys and values pair by pair for
	// the file at path; true when it delivered metadata. Empty: the built-in
	// reader answers.
	std::function<bool(const cstring& path, StringList& keys, StringList& values)> exif_script;
	// Told the frame and the new full path after a file was placed (the
	// frame's element in the document's XML structure links to the file).
	// Empty: nobody is told.
	std::function<void(const UIDRef& frame, const cstring& fullPath)> placed;
	// The language's word for "unknown" (empty: "unknown") and its locale
	// name (empty: the C library's own locale).
	cstring (*unknown_word)(const cstring& language) = nullptr;
	cstring (*locale_name)(const cstring& language) = nullptr;
	// For placeholder tags: the inner-stroke bounding box of the frame ref
	// (empty: (0, 0, 0, 0)); the string-id rule of the current data pool, 1
	// when a pool is defined and keeps string ids, 0 when it keeps none, -1
	// without pool (empty: -1); the tag that the story textModel holds at
	// pos (empty: no story tag is found).
	std::function<PMRect_(const UIDRef& ref)> frame_bbox;
	std::function<int(void)> keeps_string_ids;
	std::function<IDataLinkDataTagTextAttr*(const UIDRef& textModel, int32 pos)> story_tag;
	// The link state of a URL-linked image for its badge: 1 it needs an
	// update, -1 its link is in error, 0 otherwise (empty: 1).
	std::function<int(const UIDRef& frame)> url_state;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace items
