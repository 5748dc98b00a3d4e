#pragma once
// Document-wide services around frames: text variables added to a
// document's variable table, and the URL links of a document (frames whose
// image is linked to or embedded from a URL, see script/frame/frameimage_url).
//
// The URL-link service of the publishing server is not part of this program:
// checking and updating documents that hold URL frames answers its "no link
// state" code 1295; listing, removing and the image folder work.
//
// Failure: -1 or null for no document; the rows answer 114 without one.

#include "base/cstring.h"
#include "sdk/uid.h"

namespace document {

// Adds a text variable to the document's table: 0 when added, and for the
// cross-reference base types ("xref_page_number", "xref_chpater_number"),
// which add nothing; -1 for no document, an unknown base type or formatter
// (a variable named "Inline-Placeholder" takes an empty base type as custom
// text and any formatter not in the tables as the date formatter).
ErrorCode create_text_variable(const UIDRef& docRef, const cstring& name, const cstring& basetype,
	const cstring& content, const cstring& text_before, const cstring& text_after, const cstring& scope,
	const cstring& use, bool delete_end_punct, bool incl_extension, bool incl_path, bool emperor_date,
	const cstring& formatter, const UIDRef& styleRef);

// The document's frames with a URL-linked (embedded) image; a new list of
// the caller's, null for none or no document.
UIDList* linked_urls(const UIDRef& docRef);
UIDList* embedded_urls(const UIDRef& docRef);
// Both lists are emptied and filled with the frames to update and the
// frames whose link is broken; -1 (lists untouched) for no document, -1 for
// a document without URL frames.
ErrorCode check_url_links(const UIDRef& docRef, UIDList* outdated, UIDList* missing, int32 flags);
// Files the entry of a checked list by its link state: one to update into
// outdated, one with any state but ok into failed (either list may be
// null).
void file_by_link_state(int32 state, UID entry, UIDList* outdated, UIDList* failed);
// 0 without URL frames; -1 for no document.
ErrorCode update_url_links(const UIDRef& docRef, int32 flags);
// The same for the frames of a list: -1 for an empty list (the lists
// untouched) in the check, 0 in the update. A frame the link service gives
// no state counts as failed; without the service a frame with a link tag
// counts as failed (the others as fine) and the update answers 1295 when
// the list holds one, else 0.
ErrorCode check_url_list(const UIDList& frames, UIDList* outdated, UIDList* failed, int32 flags);
ErrorCode update_url_list(const UIDList& frames, int32 flags);
// "<folder>/<name without extension>_Links" of the document's file; empty
// for no document or a document without file.
cstring get_image_url_folder(const UIDRef& docRef);

}  // namespace document
