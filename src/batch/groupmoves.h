#pragma once
// Product-group moves: the member search shared by the group operations,
// moving a group by an offset or to a position on a page, the group import
// (not carried out) and the layout grid of the tagged frames of a page.
//
// A group's members come from the whole document (nested groups included
// with "combine-groups", each group entered once, so that groups whose
// stored parent ids name each other still end); its first page is the page
// of the first member in page order.
//
// Ownership: nothing is kept.
//
// Failure: result codes only (below); a refused move leaves every frame
// where it was.
//
// Threads: main thread only.

#include "batch/cmdcontext.h"

class chierarchy;

namespace server {
namespace utils {

// The member search (find_groupmembers) is in framescope.h.
// Whether the item carries a placeholder tag of its own: a placeholder, a
// record, a product group or a valid table name. An item without one is
// stored without tag.
bool carries_tag(const chierarchy& item);
// Writes gridID into the tag of every frame of the page that carries one
// (master items not included): 0 when one frame was changed, else -1.
ErrorCode set_pagegrid(const UIDRef& docRef, const UIDRef& pageRef, long gridID);

}  // namespace utils

// Moves every member of the group (a member inside another member once, with
// it) by (x, y) points: the search's code, else 0 or the move's code.
ErrorCode move_vomragroup_by(CmdContext& cmdContext, long groupID, double x, double y);
// Moves the members lying on the spread of the group's first page so that
// their common box starts at (x, y) on the target page (spread scope: the
// first page of the target spread): 538637 no members, 538636 no first page,
// 201 no document, 1219 no first page, spread or target page; move codes
// mapped by get_api_error.
ErrorCode move_vomragroup_to(CmdContext& cmdContext, long groupID, double x, double y);
// Not carried out: the first call of a run alerts "# Vomra API Call
// 'importGroup' not implemented for now."; the context's error becomes
// -1199 and the answer (the new group id) is 0.
int32 import_vomragroup_to(CmdContext& cmdContext, long groupID, double x, double y, const UIDRef& fromDocRef);

}  // namespace server
