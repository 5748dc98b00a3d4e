#pragma once
// Placement of page templates ("page items" of the data pool): the choice of
// the left, right or inner variant of a page item, its page-item script (a
// script of the data pool run before the placement, which may redirect it to
// another page item or move the insert position), the copy of the template's
// frames onto a page of the front document, and the tags that mark the
// copies as one placed group of a product record.
//
// Templates are read from the current data pool (<xml folder>/pageitems/data
// /<id>.vezi, or the cached file of a database pool) and stay open for the
// rest of the run; the next placement of the same id copies from the open
// template again.
//
// Page-item scripts get a preamble of generated globals. Every text value in
// it is written as an escaped literal (see script::literal_escape), so ids
// and layer names reach the script byte for byte. The four answer cells
// (gPageitemID, gPositionX_out, gPositionY_out, gPosition_changed) are
// entries of exactly 8 bytes of the script space: a script that writes past
// one ends with a script error and the host's values stay as they were.
//
// Placeholder loading and the layout rules of placed frames belong to
// subsystems this program does not have: placements with autoload keep the
// template's texts and rule triggers run nothing.
//
// Codes: 400 no data pool, 1219 no page, 405 no query, 1246 the page-side
// query failed, 1247 no page item, -1 no template or a failed copy;
// exec_pageitemscript -1 for a failed pool read or script run.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/idtype.h"
#include "db/datapool.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace document {

// The data pool placements read (with its feature flags): the run's current
// pool, datapool::current().
datapool placement_pool();

// Runs the page-item script of pageitemID (see above). 0 when there is no
// script or it ran (pageitemID then holds the id the script left, newPos the
// position it set when it flagged a change; out_scriptID the script id);
// -1 otherwise, nothing changed.
ErrorCode exec_pageitemscript(datapool pool, int32& pageitemID, const idtype& objID, const UIDRef& pageRef,
	const cstring& layer, const PMPoint& pos, int32& out_scriptID, PMPoint& newPos);

// The preamble of a page-item script: the generated globals, the marker
// line and then script. cells are the handles of the four answer cells.
std::string pageitem_preamble(int32 pageNum, const cstring& layer, const PMPoint& pos, const int64_t cells[4],
	const idtype& objID, const cstring& documentID, const std::string& script);

// Flags of insert_macro.
enum : uint32 { kPlaceRunRules = 1, kPlaceUntagged = 8 };

// Places page item ID on page (1-based in the front document; below 1:
// originPage) at in_position (left top; (-1000, -1000) keeps the template's
// positions) for the record objID. callerFrame: the frame of the script that
// asks (its page-item id wins for the placed frames), or the null
// reference. tableIsPath: table names a stored layout file (a snippet)
// whose first page is copied instead of page item ID's (with attr empty no
// variant and no page-item script apply); -1 when it cannot be read.
// inserted_frames: a new list of the copies (the caller's) or null. The
// result is logged.
ErrorCode insert_macro(UIDList*& inserted_frames, datapool pool, const cstring& attr, const cstring& table,
	int32 ID, const idtype& objID, const PMPoint& in_position, int32 page, const cstring& layer,
	const UIDRef& originPage, bool checkPageType, bool execScript, bool autoLoad, int32 classID, uint32 flags,
	int32 orgTemplate, const UIDRef& callerFrame = UIDRef(), bool tableIsPath = false);

// The choice of a placement alone: the page item for the side of pageRef
// (checkPageType) and its script's answer (execScript); ID and position
// in/out. 0; -1 no pool or page, 1247 no page item, 405/1246 as above.
ErrorCode get_used_pageitem(datapool pool, const idtype& objID, const UIDRef& pageRef, const cstring& layer,
	int32& ID, PMPoint& position, bool checkPageType, bool execScript);

// The common box of the frames a placement of page item ID on pageRef
// copies, at the template's own positions: the variant for the page's side
// (checkPageType), without the page-item script. 0; -1 no pool, page,
// template or frames; 1247/405/1246 as above.
ErrorCode stored_pageitem_box(datapool pool, int32 ID, const UIDRef& pageRef, bool checkPageType, PMRect_& box);

// Copies frames onto page pgNum (0-based over all spreads) of docRef with
// their box at iLeftTop: 1116 null document reference, 201 no document,
// 1219 no page, else itemlist::duplicate's answer. resultFrames receives the
// copies.
ErrorCode copy_frames(const UIDList& frames, const UIDRef& docRef, int32 pgNum, const PMPoint& iLeftTop,
	UIDList& resultFrames);

}  // namespace document
