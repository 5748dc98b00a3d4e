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
// A new placement goes first; the old group is deleted only after the new
// frames are there, so a failed placement leaves the group as it was.
//
// Ownership: nothing is kept; the id lists handed in stay the caller's.
//
// Failure: 538637 no document, target item missing, master group item
// missing or group without members; 538644 "add" with subgroups cannot make
// the nested group; 538648 unknown command word; -1 reorganizing a page
// without page template or a placement that made no frames; other codes of
// the item-list, placeholder, product or placement services.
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
// level reorg.
ErrorCode delete_vomragroup(CmdContext& cmdContext, long groupID, long reorg);
// Marks the spreads of the members of group groupID (a persistent id) as
// changed; failures are ignored.
void invalidate_group(CmdContext& cmdContext, long groupID);
// Replaces group groupID (a document UID): an empty record changes only its
// template, templateID -1 loads its placeholders for recordID, any other
// template is placed for recordID at the group's left-top. targetID gets
// the persistent id of the resulting group.
ErrorCode replace_vomragroup(CmdContext& cmdContext, long groupID, long templateID, const idtype& recordID,
	long reorg);

}  // namespace server
