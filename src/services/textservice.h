#pragma once
// The text, image and frame entries of the data-panel services: inserting
// text into a story (the road of every text placeholder), loading an image
// into an image placeholder, restoring a text placeholder from a stored page
// item, HTML-marked values into tagged text, the frame showing a text
// position, frame sizes and copies of image content.
//
// html_to_tagged and import_image are what the script's text functions get
// of this layer (the start-up hands them down through script::hooks);
// install() sets restore_text's template source; the program calls it once
// at start-up.
//
// Failure: error codes as listed; the entries this system does not support
// show their alert once per run and answer 0.
//
// Threads: main thread only; the warn-once flags are process-wide.

#include <functional>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/datapool.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ctextmodel;
class clipinfo;
class cdocument;
class IDataLinkDataTagTextAttr;

namespace textservice {

// Sets restore_text's template source (open_template); called by the
// start-up (driver/startup.h).
void install();
// HTML (UTF-8) to tagged text; unescapeMode is the CSS unescape mode (-1
// any, 0 hex, 1 slash). 0 on success.
int html_to_tagged(const cstring& html, cstring& tagged, int unescapeMode);
// Image placeholders and script images: the file goes through the image
// import (fitting codes, the placeholder tag, the record/playback copy).
ErrorCode import_image(const UIDRef& frame, const cstring& fullpath, int32 align, float size, const PMRect_& cell,
	clipinfo* clip, int32 pdfPage, int32 pdfCropto, int32 flags);

// textmodel::insert with range clamping on and an empty table-cell frame.
ErrorCode insert_text(ctextmodel* story, const char* str, int32 pos, int32 len, IDataLinkDataTagTextAttr* currentTag,
	bool autoLoad);
// Loads path into the image frame ref unless it already shows that path (0).
// The caller's flags are not passed on.
ErrorCode insert_image(const UIDRef& ref, const cstring& path, int32 align, float size,
	const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32 flags);
// Images as text background: not supported (alert once), 0.
ErrorCode insert_image(ctextmodel* story, const cstring& path, int32 align, float size, clipinfo* clip, int32 flags);

// Where restore_text finds the document of a stored page item: doc becomes
// the open document of page item id of pool, made when needed for the page
// originPage (null doc: nothing to restore). Non-zero when the stored item
// cannot be opened. install() sets the temporary macro documents'
// (open_template); not set: restore_text answers 0 and changes nothing.
typedef std::function<ErrorCode(datapool& pool, int32 id, const UIDRef& originPage, cdocument*& doc)>
	TemplateSource;
void set_template_source(TemplateSource source);
// Closes the open documents of page items (template id above 0): the core
// services call it at every login, logout and change of the XML data
// folder, after which a page item is read again from the pool then in force
// and not taken from a document of the pool before.
void forget_templates();
// The open document of page item id (found by its template id; not for an
// XML data folder, whose kept page items give the document of the item's
// file while the file is unchanged), else the item read from pool's
// "pageitems" as a temporary macro document for originPage (without one:
// page 1 of the front document), which stays open until forget_templates. 0 with doc null without document list or for an
// id of 0 or less; -1 when the item cannot be opened.
ErrorCode open_template(datapool& pool, int32 id, const UIDRef& originPage, cdocument*& doc);
// Replaces [start, start + len) of story by the text of the first frame of
// the first page of page item id's document. 200 no story, 400 pool not
// defined, -1 no database, a stored item that cannot be opened or a template
// document in an error state.
ErrorCode restore_text(ctextmodel* story, int32 start, int32 len, datapool pool, int32 id,
	IDataLinkDataTagTextAttr* currentTag, bool autoLoad);
// The same from a template document at hand (null: 0, nothing changed).
ErrorCode restore_text_from(ctextmodel* story, int32 start, int32 len, cdocument* templ,
	IDataLinkDataTagTextAttr* currentTag, bool autoLoad);

// A value "%!TT_html_..." (characters 4 to 7 "_htm") with the HTML from
// position 10 converted into tagged text; any other value unchanged.
cstring html2tagged(const cstring& input, int32 unescapeMode);

// The frame showing startPos of story (textmodel::text_query_frame).
UIDRef text_query_frame(ctextmodel* story, int32 startPos);
// Width and height of the frame: 1112 null frame, 1116 a side of 0 (the
// values are set), 1244 no page item.
ErrorCode frame_getsize(const UIDRef& frameRef, PMReal& w, PMReal& h);
// destRef gets a copy of sourceRef's image (its own image and text go); -1
// for a null reference, a destination without page item, or a source
// without image (the destination is then left without image).
ErrorCode copy_image(const UIDRef& sourceRef, const UIDRef& destRef, bool applyLayoutRules);

}  // namespace textservice
