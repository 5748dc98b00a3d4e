#pragma once
// The page items a batch call addresses: the items of its scope and target,
// filtered by visibility and hidden layers (CmdContext::isItemInScope); the
// per-item services the operations share (showing and hiding, the record id
// of a frame) and the stacking order of a list of items.
//
// Ownership: get_frames_in_scope returns a new list the caller deletes.
//
// Failure: get_frames_in_scope answers null with the error in result:
// 538644 for a missing page list or a target that is no spread, the page
// collector's 1116 or 1219, 538637 for a product group that does not exist
// or has no members. The other functions skip what is no page item.
//
// Threads: main thread only.

#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

// The page items of the call's scope: the top-level items of every page of
// the document, of the pages of the target spread or of the target page,
// the members of the target product group, or the target item (nothing for
// a placeholder scope, result untouched); groups replaced by their members,
// each item once, with onlyTagged only items with a record id, then
// filtered. An empty new list when nothing was collected.
UIDList* get_frames_in_scope(const CmdContext& cmdContext, ErrorCode& result, bool checkVisibility, bool onlyTagged);
// Removes the entries that are not in scope; the others keep their order.
void filter_frames(const CmdContext& cmdContext, UIDList* frames, bool checkVisibility);
// True when the item was not visible; its own visibility is switched on
// (an item of a hidden layer stays hidden).
bool show_if_hidden(const UIDRef& item);
// Switches the item's own visibility off.
void hide_frame(const UIDRef& item);
// The id the frame was built with, else the record id its tag carries; the
// empty id for a frame without tag or record.
idtype get_frame_recordID(const UIDRef& frame);
// No part of the record id is set (0, 0, 0, "").
bool empty_record(const idtype& id);

namespace server {
namespace utils {

// Fills members with the page items of product group groupID, each once
// (sub-groups included while "combine-groups", default on, is on, each group
// entered once; with onlyVisible only the members in scope, visibility
// tested) and firstPage with the page of the first member in page order.
// onlyFirstPage and onlyThisPage do not restrict the result. 0; 538637 for
// no document, an unknown group or one without (visible) members; 538644
// when the first member is no page item; -1 when it lies on no page.
ErrorCode find_groupmembers(const CmdContext& cmdContext, int32 groupID, UIDList& members, UIDRef& firstPage,
	bool onlyFirstPage, const UIDRef& onlyThisPage, bool onlyVisible);

// Sorts the list in place into stacking order, back to front (a stable
// merge sort; items of different spreads compare as equal).
void zsort(UIDList& list);
// a lies behind b: both page items of one spread, in stacking order.
int zcompare(const void* a, const void* b);

}  // namespace utils
}  // namespace server
