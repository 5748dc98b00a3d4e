#pragma once
// Product-group changes in place: showing, hiding, adding, removing,
// resolving and joining group members by command word; deleting a group;
// marking a group's spreads as changed; replacing a group by the same
// template for another record, by another template for its data, or by a
// new placement of another template.
//
// Reorganize levels are the four-character codes 'iQRF' (full), 'iQRC'
// (page), 'iQRS' (subsequent) and 'iQRN' (none). A page is reorganized only
// when it carries a page template.
//
// A new placement goes first, at the left-top of the old group's box on the
// spread of its first page; the old group is deleted only after the new
// frames are there, so a failed placement leaves the group as it was, and
// the failing step's code is the answer.
//
// Ownership: nothing is kept; the id lists handed in stay the caller's.
//
// Failure: 538637 no document, target item missing, master group item
// missing or group without members; 538644 "add" with subgroups cannot make
// the nested group, or a group whose first frame is no page item; 538645 a
// first page that cannot be read; 538636 a first page without spread;
// 538648 unknown command word; -1 reorganizing a page without page
// template, a group id that names no group, or a placement that made no
// group; other codes of the item-list, placeholder, product or placement
// services.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"

namespace server {

// Applies cmd ("show", "hide", "add", "remove", "resolve", "join") to the
// listed page items (document UIDs) and the context's target item.
ErrorCode modify_vomragroup(CmdContext& cmdContext, long* elementIDs, long elementCount, const cstring& cmd);
// Removes group groupID (a document UID) and reorganizes its first page at
// level reorg; nothing is removed or re-flowed for an id that names no
// group (the listing's code), a group without members or one whose first
// frame is no page item.
ErrorCode delete_vomragroup(CmdContext& cmdContext, long groupID, long reorg);
// Marks the spreads of the members of group groupID (a persistent id) as
// changed; failures are ignored.
void invalidate_group(CmdContext& cmdContext, long groupID);
// Replaces group groupID (a document UID): the record 0, 0, 0 (three
// numbers, no string) changes only its template, templateID -1 loads its
// placeholders for recordID, any other template is placed for recordID
// (also a record read from an empty text) at the group's left-top. targetID gets
// the persistent id of the resulting group.
ErrorCode replace_vomragroup(CmdContext& cmdContext, long groupID, long templateID, const idtype& recordID,
	long reorg);

namespace utils {
// Places templateID for recordID through the spread placement at (x, y) of
// pageRef (page coordinates) on pageRef's spread, which becomes the
// context's target, and re-flows at level reorg: 538645 for a page that
// cannot be read, 538636 for a page without spread, else the placement's
// code.
ErrorCode place_at_page_position(CmdContext& cmdContext, const UIDRef& pageRef, double x, double y, long templateID,
	const idtype& recordID, long reorg);
}  // namespace utils

}  // namespace server
